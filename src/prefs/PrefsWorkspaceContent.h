#pragma once
// The Workspace page: the four folders the editor works with. Three of them
// (snapshots, block library, preset templates) are chosen with the folder
// chooser; a new library folder has the block library read again at once.
// The settings folder is shown read-only and can be opened in the desktop's
// file browser.
#include "prefs/PreferencesCategory.h"

#include <memory>

class ORNLabelComponent;
class ORNPaintedButton;

class PrefsWorkspaceContent : public PreferencesCategory, public juce::ChangeListener
{
public:
    PrefsWorkspaceContent (const juce::String& name, PreferencesDialog* dialog);
    ~PrefsWorkspaceContent() override;

    /** The four text boxes show the four folders. */
    void LoadSettings() override;
    /** The four buttons. */
    void EnableControls (bool enabled) override;
    void ApplyScale (bool setTransform) override { ScalePage (setTransform); }
    /** The buttons' clicks. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** A plain single-line, read-only text box without a caret, from its
        element: bounds, colours, font. None without the element or the skin. */
    std::unique_ptr<juce::TextEditor> CreateTextBox (const juce::XmlElement* element, const juce::String& name) const;
    /** Asks for a folder, starting at the given one; true with the chosen
        folder's full path in `chosen`, false (chosen unchanged) when cancelled. */
    static bool ChooseDirectory (const juce::String& title, const juce::String& start, juce::String& chosen);

    // Widgets in member order; any may be absent.
    std::unique_ptr<ORNLabelComponent> m_snapshotsLabel;
    std::unique_ptr<ORNPaintedButton> m_snapshotsBrowse;
    std::unique_ptr<juce::TextEditor> m_snapshotEditBox;
    std::unique_ptr<ORNLabelComponent> m_blockLibLabel;
    std::unique_ptr<ORNPaintedButton> m_blockLibBrowse;
    std::unique_ptr<juce::TextEditor> m_blockLibEditBox;
    std::unique_ptr<ORNLabelComponent> m_blockLibNotes, m_templatesLabel;
    std::unique_ptr<ORNPaintedButton> m_templatesBrowse;
    std::unique_ptr<juce::TextEditor> m_templatesEditBox;
    std::unique_ptr<ORNLabelComponent> m_templatesNotes, m_settingsLabel;
    std::unique_ptr<ORNPaintedButton> m_settingsShow;
    std::unique_ptr<juce::TextEditor> m_settingsEditBox;
    std::unique_ptr<ORNLabelComponent> m_settingsNotes;

private:
    void BuildWidget (const juce::XmlElement& element, const juce::String& name);
    /** Lets the user choose the folder of one setting; true when it changed. */
    bool BrowseFor (int titleId, juce::String& folder);
};
