#pragma once
// The exchange dialog of this device family: a downloaded preset or cab is
// auditioned (the edit buffer, or a scratchpad) or stored in a slot the user
// picks. The dialog's controls stay off from an audition until the device
// manager reports that the paste or import it queued has ended.
#include "controls/picker/PickerWindow.h"
#include "exchange/KorChange.h"

class OstraDeviceManager;
class OstraControlManager;
class OstraGlobalConfiguration;

class Z7KorChangeDlg : public KorChange
{
public:
    /** The edit buffer's address: a preset pasted there is auditioned, not stored. */
    static constexpr uint8_t kEditBufferBank = 127, kEditBufferSlot = 127;
    /** The scratchpad bank a cab is auditioned into. */
    static constexpr int32_t kScratchpadBank = 4;

    Z7KorChangeDlg (KorChangeClient& client, SkinManager* skin, OstraGlobalConfiguration* configuration,
                    OstraDeviceManager* deviceManager, OstraControlManager* controlManager);
    ~Z7KorChangeDlg() override;

    void SendPresetToUnit (const juce::MemoryBlock& data, bool audition) override;
    void SendCabToUnit (const juce::MemoryBlock& data, bool audition, uint16_t target) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void SetActive (bool active) override;
    void ResetSearch (bool reset) override;

    /** Imports a cab into a slot (a store picked in the picker). */
    void StoreCabInSlot (int32_t bank, int32_t slot, const juce::MemoryBlock& data);

    PickerWindow* GetPicker() const noexcept { return m_picker.get(); }

    bool m_waitingForPresetPaste = false;
    bool m_waitingForCabImport = false;
    juce::MemoryBlock m_presetData, m_cabData;

private:
    void OpenPresetPicker();
    void OpenCabPicker();
    void ResumeAfterClose();

    OstraDeviceManager* m_deviceManager;
    OstraControlManager* m_controlManager;
    OstraGlobalConfiguration* m_ostraConfiguration;
    std::unique_ptr<PickerWindow> m_picker;
    bool m_listening = false;
};
