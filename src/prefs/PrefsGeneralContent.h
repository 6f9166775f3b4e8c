#pragma once
// The General page: the port the editor talks to the unit through, a way back
// to the default port, and four display and timing settings (knob drag mode,
// ring brightness, mouse-wheel action, parameter refresh rate). Every choice
// is written into the settings store and acts at once: ports are reopened,
// the polling periods follow the refresh rate, and the effect editor re-applies
// a display setting on the dialog's change notice.
#include "prefs/PreferencesCategory.h"

#include <memory>

class ORNDrawableButton;
class ORNLabelComponent;
class ORNPaintedButton;

class PrefsGeneralContent : public PreferencesCategory,
                            public juce::Button::Listener,
                            public juce::ChangeListener
{
public:
    /** Command ids of the two port reopenings the page runs. */
    static constexpr int reopenInputCommand = 1406, reopenOutputCommand = 1407;

    PrefsGeneralContent (const juce::String& name, PreferencesDialog* dialog);
    ~PrefsGeneralContent() override;

    void LoadSettings() override;
    /** The six selectors; labels, check marks and the reset button stay as they are. */
    void EnableControls (bool enabled) override;
    void ApplyScale (bool setTransform) override;
    void buttonClicked (juce::Button* button) override;
    /** A click of the reset button returns to the default ports. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    /** The input-port choice: a menu of "<< none >>" and the input ports. */
    virtual void ShowInputPortMenu();
    virtual void ShowOutputPortMenu();

    /** Both port names become the default ones; the ports are reopened. */
    void ResetPorts();
    /** The table as a menu on the selector; the chosen id, 0 when dismissed. */
    int ShowChoiceMenu (ORNDrawableButton& selector, const ID_STRING* table);
    /** Each check mark is shown while its port is open. */
    void ShowCheckMarks (bool inputOpen, bool outputOpen);

    static constexpr const char* noPortName = "<< none >>";

    // Widgets in member order; any may be absent. Destroyed in reverse order,
    // the reset button first.
    std::unique_ptr<ORNLabelComponent> m_labelPorts, m_labelMidiIn, m_labelMidiOut;
    std::unique_ptr<ORNDrawableButton> m_btnMidiIn, m_btnMidiOut, m_midiInCheck, m_midiOutCheck;
    std::unique_ptr<ORNLabelComponent> m_labelPortsNotes, m_labelControls, m_labelKnobControl;
    std::unique_ptr<ORNDrawableButton> m_btnKnobControl;
    std::unique_ptr<ORNLabelComponent> m_labelKnobNotes, m_labelKnobRing;
    std::unique_ptr<ORNDrawableButton> m_btnKnobRing;
    std::unique_ptr<ORNLabelComponent> m_labelKnobRingNotes, m_labelMouseWheel;
    std::unique_ptr<ORNDrawableButton> m_btnMouseWheel;
    std::unique_ptr<ORNLabelComponent> m_labelParameterRefresh;
    std::unique_ptr<ORNDrawableButton> m_btnParameterRefresh;
    std::unique_ptr<ORNLabelComponent> m_labelParameterRefreshNotes;
    std::unique_ptr<ORNPaintedButton> m_btnResetPort;

protected:
    /** Shows the port menu of one direction; false when it was dismissed,
        else the chosen entry's display text (what the selector shows) and the
        name it is stored under. */
    bool ChoosePort (bool input, ORNDrawableButton& selector, juce::String& displayText, juce::String& name);
    /** The port choice of one direction: the selector shows it, the setting
        stores its name (or, with storeDisplayName, its display text), the port
        is reopened, and with outputFollows the output takes the same name and
        is reopened too. A dismissed menu changes nothing. */
    void ShowPortMenu (bool input, bool storeDisplayName, bool outputFollows);
    /** The check marks from the transport's open ports (hidden without one). */
    void UpdateCheckMarks();
    /** Whether the output port follows every change of the input port's name. */
    virtual bool OutputFollowsInput() const { return false; }

private:
    void BuildWidget (const juce::XmlElement& element, const juce::String& name);
};

/** The edited model's General page: one selector serves both directions, so
    the chosen port's display name is stored for the input and, without an
    output selector, for the output as well, and both ports are reopened. */
class TK7PrefsGeneralContent : public PrefsGeneralContent
{
public:
    using PrefsGeneralContent::PrefsGeneralContent;
    void ShowInputPortMenu() override;

protected:
    bool OutputFollowsInput() const override { return m_btnMidiOut == nullptr; }
};
