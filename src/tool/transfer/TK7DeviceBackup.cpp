// The TK7's backup steps: which requests a backup sends, in which order, and
// the names of the files their replies make.
#include "tool/transfer/TK7Device.h"

#include "link/CabTransfer.h"
#include "link/PresetDump.h"
#include "link/SysExFraming.h"

namespace
{
const juce::String filePrefix = "TK7-";
const juce::String fileSuffix = ".syx";
constexpr int bankCount = 4;
} // namespace

// Queues the chosen steps. They run in the order they are added here, not by their enum numbers:
// BS_SYSTEM is 7 but comes before BS_BANK_A, which is 1.
void TK7Device::StartBackup()
{
    if (backupPanel == nullptr)
        return;
    backupPanel->GetSelection (backupSelection);
    // The clock is read once, so date and time in the stamp belong to the same moment, and all
    // files named with the stamp in one backup share it.
    const juce::Time now (backupClock());
    backupStamp = now.formatted ("%y%m%d") + "-" + now.formatted ("%H%M%S");
    // A backup that was broken off may have left steps and a position behind; without this reset
    // the first bank could start in its middle.
    backupSteps.clearQuick();
    stepPosition = 0;

    const auto& s = backupSelection;
    if (s.system)
        backupSteps.add (BS_SYSTEM);
    if (s.currentPreset)
        backupSteps.add (BS_CURRENT_PRESET);
    const bool banks[bankCount] = { s.bankA, s.bankB, s.bankC, s.bankD };
    // Relies on the four bank steps having consecutive values: b = 2 gives BS_BANK_C.
    for (int b = 0; b < bankCount; ++b)
        if (banks[b])
            backupSteps.add (BS_BANK_A + b);
    if (s.userCabBank)
        backupSteps.add (BS_USER_CAB_BANK);
    if (s.onePreset)
        backupSteps.add (BS_ONE_PRESET);
    if (s.singleCab)
        backupSteps.add (BS_SINGLE_CAB);
}

// Each call hands out one request, which the caller then owns, or null when no step is left. The
// position moves on as the request is built, not when its reply arrives, so calling again gives
// the next request and never repeats the last.
DeviceMessage* TK7Device::NextBackupStep (juce::String& namePrefix, juce::String& fileName, juce::String& stepText,
                                          double& progress, bool& itemDone)
{
    namePrefix.clear();
    fileName.clear();
    stepText.clear();
    // Stays at -1 for the steps that consist of a single request.
    progress = -1.0;
    itemDone = false;
    if (backupSteps.isEmpty() || backupSteps[0] < BS_BANK_A || backupSteps[0] > BS_SINGLE_CAB)
        return nullptr;

    const int step = backupSteps[0];
    auto request = std::make_unique<DeviceMessage> (backupRequestTimeoutMs);
    bool finished = true;
    const auto named = [this] (const juce::String& suffix) { return filePrefix + backupStamp + suffix + fileSuffix; };
    switch (step)
    {
        case BS_BANK_A: case BS_BANK_B: case BS_BANK_C: case BS_BANK_D:
        {
            const int bank = step - BS_BANK_A;
            const PRESET_LOCATION location { bank, stepPosition, 0 };
            BuildPresetDumpRequest (request.get(), &location);
            const char letter = (char) ('A' + bank);
            fileName = named (juce::String::formatted ("-bank-%c", letter));
            // Bank C at position 5 reads "patch 261 (6 of 128)": 2 * 128 + 5 counts from 0, the
            // position in the bank from 1.
            stepText = juce::String::formatted ("Bank %c, patch %d (%d of %d)", letter, bank * presetsPerBank + stepPosition,
                                                stepPosition + 1, presetsPerBank);
            ++stepPosition;
            progress = (double) stepPosition / presetsPerBank;
            // The position was already raised, so this becomes true with the 128th request, when
            // progress is 1.0.
            finished = stepPosition > presetsPerBank - 1;
            break;
        }
        case BS_ONE_PRESET:
        {
            const auto location = PRESET_LOCATION::storedPreset (backupSelection.presetNumber);
            BuildPresetDumpRequest (request.get(), &location);
            // Only the prefix is set and fileName stays empty, unlike the bank and system steps,
            // which give a complete name.
            namePrefix = filePrefix;
            stepText = "Preset";
            break;
        }
        case BS_CURRENT_PRESET:
        {
            const auto location = PRESET_LOCATION::currentPreset();
            BuildPresetDumpRequest (request.get(), &location);
            namePrefix = filePrefix;
            stepText = "Preset";
            break;
        }
        case BS_SYSTEM:
            BuildSysEx (request->m_request, kSystemBackupFunction, nullptr, 0, CurrentModelId);
            fileName = named ("-system+gb+pb");
            stepText = "System + Global Blocks + PB";
            break;
        case BS_USER_CAB_BANK:
        {
            const int slots = UserCabSlots();
            // User cabs are requested by running number: position 0 asks for 2048 and position 2
            // for 2050.
            BuildCabDumpRequest (request.get(), firstUserCab + stepPosition);
            fileName = named (juce::String::formatted ("-user-cab-bank-%d", 1));
            stepText = juce::String::formatted ("User Cab Bank %d: slot %d of %d", 1, stepPosition + 1, slots);
            ++stepPosition;
            progress = (double) stepPosition / userCabProgressSlots;
            finished = stepPosition >= slots; // a unit without slots still gets one request
            break;
        }
        case BS_SINGLE_CAB:
            // The selected id counts from 1 and the request from 0, so id 2049 asks for 2048, the
            // first user cab.
            BuildCabDumpRequest (request.get(), backupSelection.cabId - 1);
            namePrefix = filePrefix;
            stepText = "User Cab";
            break;
        default:
            return nullptr;
    }
    // Reached with an item's last request. Taking the step off the front and zeroing the position
    // lets the next call begin the following item at its start.
    if (finished)
    {
        backupSteps.remove (0);
        stepPosition = 0;
        itemDone = true;
    }
    return request.release();
}
