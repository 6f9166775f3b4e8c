#pragma once
// The tool's device object for the TK7: decides which kind of file it was
// given and refuses the ones the unit cannot take, confirms each kind of send
// and builds the bytes actually sent (presets renumbered into the chosen bank,
// a single preset pointed at the current preset, cabs moved to the chosen
// location, foot-controller firmware readdressed), with each kind's time-outs.
#include "tool/panels/TK7BackupDialog.h"
#include "tool/transfer/twDevice.h"

#include <functional>

class TK7Device : public twDevice
{
public:
    /** Presets per bank and the slots a cab bank addresses per bank. */
    static constexpr int presetsPerBank = 128;
    static constexpr int cabSlotsPerBank = 1024;
    static constexpr int maxCabsInBank = 1024;
    static constexpr int scratchpadSlots = 16;
    static constexpr int presetTimeoutMs = 10000;
    static constexpr int updateTimeoutMs = 120000;
    static constexpr int footControllerLeadWaitMs = 3000;

    TK7Device();
    ~TK7Device() override;

    void CreatePanels (SkinManager* skin) override;
    void SetDeviceInfo (juce::uint8 model, const DEVICE_INFO& info, const SYSTEM_INFO& system) override;
    FILE_TYPE ValidateFile (const juce::MemoryBlock& data, juce::String& message) override;
    bool ConfirmSendFile (const juce::String& fileName, const juce::MemoryBlock& data, SEND_REQUEST& request) override;
    void GetInstallText (juce::String& out) override;

    // Backups
    TK7BackupDialog* GetBackupPanel() override { return backupPanel.get(); }
    void StartBackup() override;
    DeviceMessage* NextBackupStep (juce::String& namePrefix, juce::String& fileName, juce::String& stepText,
                                   double& progress, bool& itemDone) override;
    /** The steps of a backup, in the order they run. */
    enum BACKUP_STEP : int
    {
        BS_BANK_A = 1,
        BS_BANK_B = 2,
        BS_BANK_C = 3,
        BS_BANK_D = 4,
        BS_ONE_PRESET = 5,
        BS_CURRENT_PRESET = 6,
        BS_SYSTEM = 7,
        BS_USER_CAB_BANK = 8,
        BS_SINGLE_CAB = 9
    };
    static constexpr int backupRequestTimeoutMs = 3000;
    static constexpr int firstUserCab = 2048;
    /** The user-cab-bank progress counts against a full bank of 1024 slots. */
    static constexpr int userCabProgressSlots = 1024;
    /** Wall clock of the backup stamp, in ms (tests set their own). */
    std::function<juce::int64()> backupClock = [] { return juce::Time::currentTimeMillis(); };
    const BACKUP_SELECTION& GetBackupSelection() const noexcept { return backupSelection; }
    const juce::Array<int>& GetBackupSteps() const noexcept { return backupSteps; }
    const juce::String& GetBackupStamp() const noexcept { return backupStamp; }

    /** A copy of `source` whose preset headers carry the locations from
        `firstPreset` on, one per header; each header keeps its word count. A
        header too close to the end to be rewritten whole is left as it is. */
    static void RenumberPresetBank (juce::uint8 model, const juce::MemoryBlock& source, int firstPreset,
                                    juce::MemoryBlock& out);

    const juce::StringArray& GetCabBankFileNames() const noexcept { return cabBankFileNames; }
    bool IsVarioboxSupported() const noexcept { return varioboxSupported; }

private:
    int CountOf (juce::uint8 functionId);
    juce::String UpdateStreamFault (const juce::MemoryBlock& data, FILE_TYPE kind) const;
    bool ConfirmCab (const juce::String& fileName, const juce::MemoryBlock& data, SEND_REQUEST& request);
    bool ConfirmCabBank (const juce::String& fileName, const juce::MemoryBlock& data, SEND_REQUEST& request);
    void PointAtCurrentPreset (juce::MemoryBlock& data) const;
    void ReaddressFootControllerFirmware (const juce::MemoryBlock& data, SEND_REQUEST& request) const;
    int UserCabSlots() const { return systemInfo.values[2]; }

    juce::StringArray presetBankNames, cabBankNames, cabBankFileNames;
    std::unique_ptr<TK7BackupDialog> backupPanel;
    BACKUP_SELECTION backupSelection;
    juce::String backupStamp;
    juce::Array<int> backupSteps;
    juce::uint16 stepPosition = 0;
    DLG_CAB_DATA cabChoice;
    bool varioboxSupported = false;
};
