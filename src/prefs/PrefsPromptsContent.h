#pragma once
// The Options page: one check box per switch of the editor (warnings and
// confirmations the user may silence, tooltips, update checks, search and
// picker defaults, what to read at start-up). Each box writes its setting at
// once; only the tooltips follow at once, the others are read when their
// feature next runs.
#include "prefs/PreferencesCategory.h"

#include <array>
#include <memory>

class ORNCheckBox;
class ORNLabelComponent;

class PrefsPromptsContent : public PreferencesCategory,
                            public juce::Button::Listener,
                            public juce::ChangeListener
{
public:
    /** The command that makes the tooltips follow their setting. */
    static constexpr int tooltipCommand = 1408;

    PrefsPromptsContent (const juce::String& name, PreferencesDialog* dialog);
    ~PrefsPromptsContent() override;

    /** Texts from the message catalogue (each box as wide as its text), then
        the ticks from the settings, without notification. */
    void LoadSettings() override;
    /** The check boxes; the notes stay as they are. */
    void EnableControls (bool enabled) override;
    void ApplyScale (bool setTransform) override;
    void buttonClicked (juce::Button* button) override;
    /** The version query and the initialisation disable the boxes while they run. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** One widget of the page, in member order: a note or a check box. */
    struct Widget
    {
        std::unique_ptr<ORNLabelComponent> note;
        std::unique_ptr<ORNCheckBox> box;
    };
    static constexpr int widgetCount = 17;
    std::array<Widget, widgetCount> m_widgets;

    /** The check box of a skin element name, or none. */
    ORNCheckBox* FindBox (const juce::String& name) const;

private:
    void BuildWidget (const juce::XmlElement& element, const juce::String& name);
};
