#pragma once
// Sets one block parameter to one value in many presets at once: offers the
// unit's presets in the picker with multi-selection and, on confirmation,
// queues the device manager's batch operation with the chosen presets.
#include "device/ParamSet.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class EffectEditorContent;
class ORNEffectParam;
class OstraDeviceManager;
class OstraGlobalConfiguration;
class PickerWindow;

class ParamBatchSetter : public juce::ChangeListener
{
public:
    /** None of the three is owned; the configuration may be null. */
    ParamBatchSetter (OstraDeviceManager* deviceManager, OstraGlobalConfiguration* configuration, PickerWindow* picker);
    ~ParamBatchSetter() override;

    /** The pop-up's start: keeps the write and the channel (-1: every channel),
        listens to the device manager and shows the picker at once when every
        preset name is held, else after the names have been refreshed. */
    void Begin (const PARAM_SET& write, int32_t channel);

    /** The pop-up of one control of the editor: with Shift, the batch items per
        channel and, with a modifier, "Raze Modifier..."; without Shift, the
        modifier editor when a modifier is attached. */
    static void ShowMenu (EffectEditorContent& editor, ORNEffectParam* control);
    /** The modifier keys the pop-up reads; tests put their own in. */
    static std::function<juce::ModifierKeys()> modifiers;

    /** Fills the picker with the unit's presets and shows it for choosing several. */
    void PrepareBatch (bool refreshNames);

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** The 95 characters a preset name may hold, in the unit's order. */
    static const juce::String presetNameCharacters;

    /** The number of presets the connected unit holds (0 before it is known). */
    static int32_t GetUnitPresetCount (const OstraDeviceManager& deviceManager);

    bool IsPickerShown() const noexcept { return m_pickerShown; }
    bool IsWaitingForNames() const noexcept { return m_waitingForNames; }
    const juce::StringArray& GetPresetNames() const noexcept { return m_presetNames; }

    OstraDeviceManager* m_deviceManager = nullptr;
    OstraGlobalConfiguration* m_configuration = nullptr;
    PickerWindow* m_picker = nullptr;
    bool m_pickerShown = false;
    bool m_waitingForNames = false;
    juce::StringArray m_presetNames;
    PARAM_SET m_write;
    int32_t m_channel = -1;

private:
    JUCE_DECLARE_NON_COPYABLE (ParamBatchSetter)
};
