#pragma once
// The Cabinet Import page: how an imported impulse response is processed,
// which of the unit's IR formats it becomes and which channels of a stereo
// WAV file are taken. Each is a button showing the current choice that opens
// a menu of the choices; the cab import reads the setting when it next runs.
#include "prefs/PreferencesCategory.h"

#include <memory>
#include <tuple>

class ORNDrawableButton;
class ORNLabelComponent;

class PrefsCabImport : public PreferencesCategory, public juce::Button::Listener
{
public:
    PrefsCabImport (const juce::String& name, PreferencesDialog* dialog);
    ~PrefsCabImport() override;

    /** The three buttons show the stored choices. */
    void LoadSettings() override;
    /** The three buttons; captions and notes stay as they are. */
    void EnableControls (bool enabled) override;
    void ApplyScale (bool setTransform) override;
    void buttonClicked (juce::Button* button) override;

    /** The table as a menu on the button; the chosen id, 0 when dismissed or
        when there is no settings store. */
    int ShowChoiceMenu (ORNDrawableButton& button, const ID_STRING* table);

    // Widgets in member order; any may be absent.
    std::unique_ptr<ORNLabelComponent> m_labelCabImport, m_labelIrProcessing;
    std::unique_ptr<ORNDrawableButton> m_btnIrProcessing;
    std::unique_ptr<ORNLabelComponent> m_notesIrProcessing, m_labelIrOutput;
    std::unique_ptr<ORNDrawableButton> m_btnIrOutput;
    std::unique_ptr<ORNLabelComponent> m_notesIrOutput, m_labelWavImport;
    std::unique_ptr<ORNDrawableButton> m_btnWavImport;
    std::unique_ptr<ORNLabelComponent> m_notesWavImport;

private:
    void BuildWidget (const juce::XmlElement& element, const juce::String& name);
};
