// The manager's export jobs: presets (4), cabs (5) and NAM models (6) read
// into the items as the unit's own replies, and the blocks of presets (9)
// saved into the block library, one folder per preset below one per run.
#include "manager/KorManageThread.h"

#include "device/CabBanks.h"
#include "device/IrNamConversion.h"
#include "device/PollingRecords.h"
#include "link/CabTransfer.h"
#include "link/DeviceMessage.h"
#include "link/GenericRequest.h"
#include "link/PresetDump.h"
#include "media/NamSysex.h"
#include "model/BlockLibraryManager.h"
#include "model/EffectTypes.h"
#include "skin/OrnUtilities.h"

#include <cstring>

namespace
{
constexpr uint16_t kControlBlock = 2;
constexpr uint16_t kPerformanceBlock = 201;
constexpr int kGenericFunction = 0x01;
constexpr int kShortestGenericReply = 9;

juce::String InstanceName (int effectId)
{
    juce::String name;
    GetEffectInstanceName (effectId, name);
    return name;
}

/** A generic reply's sub-function: bytes 6 and 7, low septet first. */
int ReplySubFunction (const juce::MidiMessage& reply)
{
    const auto* d = reply.getRawData();
    return (d[6] & 0x7F) | ((d[7] & 0x7F) << 7);
}

bool IsGenericReply (const juce::MidiMessage& reply)
{
    const auto* d = reply.getRawData();
    return reply.getRawDataSize() >= kShortestGenericReply && d[0] == 0xF0 && d[5] == kGenericFunction;
}
} // namespace

//==============================================================================
void KorManageThread::RunExportPresets()
{
    PRESET_DUMP dump; // one block for every preset of the bank
    ReadEachItem (
        [this] (int, int, const MANAGE_ITEM& item) { return "Exporting preset " + juce::String (ShownPreset (item.slotNumber)); },
        [this] (const MANAGE_ITEM& item, DeviceMessage* m) {
            const auto where = PRESET_LOCATION::storedPreset (juce::jmax (0, item.slotNumber));
            BuildPresetDumpRequest (m, &where, m_modelId);
            return true;
        },
        [&dump] (const DeviceMessage* m) { return ParsePresetDumpReplies (m, dump); });
}

void KorManageThread::RunExportCabs()
{
    CAB_DUMP cab;
    ReadEachItem (
        [] (int i, int count, const MANAGE_ITEM&) {
            return "Exporting cabinet " + juce::String (i + 1) + " of " + juce::String (count);
        },
        [this] (const MANAGE_ITEM& item, DeviceMessage* m) {
            // A bank the unit has no dump number for is not asked: the item fails.
            const auto number = CabDumpNumber (LocationBank (item.slotNumber), LocationSlot (item.slotNumber));
            if (number < 0)
                return false;
            BuildCabDumpRequest (m, number, m_modelId);
            return true;
        },
        [&cab] (const DeviceMessage* m) { return ParseCabDumpReplies (m, cab); });
}

void KorManageThread::RunExportNamModels()
{
    auto model = std::make_unique<NAM_MODEL>();
    ReadEachItem (
        [] (int i, int count, const MANAGE_ITEM&) {
            return "Exporting NAM model " + juce::String (i + 1) + " of " + juce::String (count);
        },
        [this] (const MANAGE_ITEM& item, DeviceMessage* m) {
            BuildNamReadRequest (m, LocationBank (item.slotNumber) & 0xFF, LocationSlot (item.slotNumber), m_modelId);
            return true;
        },
        [&model] (const DeviceMessage* m) {
            juce::MemoryBlock replies;
            m->GetAllReplies (replies);
            uint8_t parsedBank = 0;
            uint16_t parsedSlot = 0;
            return ParseNamSysex (replies.getData(), replies.getSize(), *model, parsedBank, parsedSlot);
        });
}

//==============================================================================
void KorManageThread::RunExportPresetBlocks()
{
    const auto runStamp = juce::Time::getCurrentTime().formatted ("%Y%m%d-%H%M%S");
    SetProgress (0.0, "Exporting Preset Blocks: Initializing...");

    std::vector<std::unique_ptr<BLOCK_DATA>> blocks;
    ForEachItem ([&] (int i, int count, MANAGE_ITEM& item) {
        if (ExportPresetBlocks (i, count, item.slotNumber, runStamp, blocks))
            MarkDone (item);
    });

    // What was read goes to the library also after a stop.
    if (m_blockLibraryManager == nullptr)
        return;
    for (auto& block : blocks)
        m_blockLibraryManager->AddEntry (std::move (block));
    m_blockLibraryManager->WriteBlockFile();
}

bool KorManageThread::ExportPresetBlocks (int index, int count, int32_t preset, const juce::String& runStamp,
                                          std::vector<std::unique_ptr<BLOCK_DATA>>& blocks)
{
    if (threadShouldExit() || ! ChangePreset (preset) || threadShouldExit())
        return false;

    // The status names the preset and its grid. One that does not come, or is
    // not a generic reply, fails the preset: a grid read as empty would be
    // exported as a preset without blocks.
    std::memset (&m_statusSnapshot, 0, sizeof (m_statusSnapshot));
    juce::MidiMessage reply;
    int wait = 0;
    if (! Exchange (m_codec.GateSubFunction (GENERIC_GET_STATUS), 0, 0, 0, nullptr, 0, wait, &reply)
        || ! IsGenericReply (reply))
        return false;
    const auto& status = m_genericRecord->reply;
    if (ReplySubFunction (reply) == GENERIC_GET_STATUS && status.status == 0 && status.dataLength == kDeviceStatusSize)
        std::memcpy (&m_statusSnapshot, status.data, sizeof (m_statusSnapshot));

    if (threadShouldExit())
        return true;

    const auto presetName = Latin1ToString (m_statusSnapshot.presetName, (int) sizeof (m_statusSnapshot.presetName)).trim();
    const auto folderName = juce::String::formatted ("%0.4d_", (int) ShownPreset (preset)) + presetName;
    const auto prefix = "Exporting Blocks: " + folderName + ": ";
    // The preset's name comes from the unit: it makes one folder, never a path.
    const auto blockFolder = runStamp + "/" + juce::File::createLegalFileName (folderName);
    const double fraction = BatchFraction (index, count);

    auto exportBlock = [&] (uint16_t effectId) {
        auto& block = *blocks.emplace_back (std::make_unique<BLOCK_DATA>());
        const auto instance = InstanceName (effectId);
        SetProgress (fraction, prefix + instance);
        ReadBlock (block, effectId); // a block that cannot be read is kept as its type and id
        block.name = folderName + "-" + instance;
        block.folder = blockFolder;
        block.stampFileName = false;
    };

    for (int cell = 0; cell < kGridCellCount && ! threadShouldExit(); ++cell)
        if (const auto id = GetCellEffectId (m_statusSnapshot, cell); id != 0)
            exportBlock (id);
    if (! threadShouldExit())
        exportBlock (kControlBlock);
    if (! threadShouldExit())
        exportBlock (kPerformanceBlock);
    return true;
}
