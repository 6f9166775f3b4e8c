#pragma once
// The offer of newer firmware (heading, version line, warning, release notes,
// a "don't ask again" box, Cancel and Download) and the small box that shows
// a running download's progress over the tool window.
#include "tool/panels/twPanel.h"

#include <functional>

class twFirmwarePanel : public twPanel, public juce::Button::Listener
{
public:
    /** Builds every child once from the tool skin's "twFirmwarePanel" section;
        the notice's click handler only fills it. */
    twFirmwarePanel();
    ~twFirmwarePanel() override;

    /** The version line, the release notes and a cleared check box. */
    void Fill (const juce::String& availableVersion, const juce::String& installedVersion,
               const juce::String& releaseNotes);
    /** "Firmware <available> is available. You have <installed> installed." */
    static juce::String MakeVersionText (const juce::String& availableVersion, const juce::String& installedVersion);

    juce::Font GetFont (int typefaceIndex, float height) const;
    /** Whether the user ticked "don't ask again"; false without the box. */
    bool IsSkipTicked() const;

    bool CanOkay() override { return true; }
    bool CanCancel() override { return true; }
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void buttonClicked (juce::Button* button) override;

    static constexpr const char* kHeading = "NEW FIRMWARE AVAILABLE";
    static constexpr const char* kImportant = "Important:";
    static constexpr const char* kWarning = "New features and fixes can change the sound of existing presets.";
    static constexpr const char* kReadNotes = "Read the notes below before deciding whether to install this update.";

    juce::Typeface::Ptr m_typefaces[2];
    juce::String m_versionText;
    std::unique_ptr<juce::TextEditor> m_releaseNotes;
    std::unique_ptr<RectTextButton> m_download;
    std::unique_ptr<RectTextButton> m_skip;
    std::unique_ptr<juce::ToggleButton> m_skipBox;
};

/** A dark box in the middle of the tool window holding a download's progress
    component (not owned); Escape asks to cancel. */
class twDownloadPopup : public juce::Component
{
public:
    /** The box and where the content goes, in the tool window's coordinates. */
    static constexpr int kBoxX = 384, kBoxY = 217, kBoxWidth = 300, kBoxHeight = 84;

    explicit twDownloadPopup (juce::Component* content);
    ~twDownloadPopup() override;

    /** Shows a new popup with the content over the window, in place of the
        one `slot` held (which is deleted without deleting its content). */
    static void Show (std::unique_ptr<twDownloadPopup>& slot, juce::Component& window, juce::Component* content,
                      std::function<void()> onCancel);

    void parentHierarchyChanged() override;
    void parentSizeChanged() override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;

    std::function<void()> m_onCancel;
    juce::Component* m_content = nullptr;
};
