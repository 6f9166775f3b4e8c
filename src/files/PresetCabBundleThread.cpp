/*
 * Copies the unit's current preset together with the user IRs and NAM models it uses into a
 * bundle, or writes such a bundle back to the unit. A start call fills the shared m_bundle and
 * sets the direction before the job begins, and run() then picks the export or the import path.
 * Export walks the preset's grid cells, reads the cab, IR player and NAM player blocks channel by
 * channel and adds an item per slot found. Import writes the NAM models, then the preset with its
 * references redirected to the chosen places, then the IRs. A stop request is checked between
 * steps and is reported as stopped rather than failed.
 */
#include "files/PresetCabBundleThread.h"

#include "device/CabBanks.h"
#include "device/DeviceManagerThreadOwner.h"
#include "device/IrNamConversion.h"
#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "files/PresetBundleFile.h"
#include "link/CabTransfer.h"
#include "link/DeviceMessage.h"
#include "link/MidiProcessing.h"
#include "link/PresetDump.h"
#include "media/NamSysex.h"
#include "model/EffectManager.h"
#include "model/EffectTypes.h"
#include "device/PresetNumbers.h"

namespace
{
constexpr int32_t kCabType = 11;
constexpr int32_t kIrPlayerType = 55;
constexpr int32_t kNamPlayerType = 60;
constexpr uint16_t kVarioboxEffectId = 62;
constexpr int32_t kVarioboxNameParam = 85;
constexpr int kNamMetadataSize = 272;

// ReadBackNamModel copies a reply of this many bytes straight into the struct, so a change in the
// struct's layout has to stop the build here.
static_assert (sizeof (ORN_NAM::NAM_METADATA) == kNamMetadataSize);

bool IsEmptyName (const juce::String& name)
{
    return name.isEmpty() || name == "<EMPTY>";
}

// Reads a fixed-size text field that may fill its whole width without a terminating zero: the loop
// ends at the first zero byte or at size, whichever comes first. Bytes are taken one by one as
// characters, with no UTF-8 decoding, and padding blanks are trimmed.
juce::String FieldText (const void* bytes, size_t size)
{
    const auto* b = static_cast<const uint8_t*> (bytes);
    juce::String text;
    for (size_t i = 0; i < size && b[i] != 0; ++i)
        text += juce::String::charToString ((juce::juce_wchar) b[i]);
    return text.trim();
}

// Entry names already taken under "cabs/", passed to MakeUniqueBundleEntryName so that two
// different IRs with the same name do not share a file.
juce::StringArray CabFiles (const PRESET_BUNDLE& bundle)
{
    juce::StringArray files;
    for (auto* item : bundle.cabItems)
        files.add (item->file);
    return files;
}

juce::StringArray NamFiles (const PRESET_BUNDLE& bundle)
{
    juce::StringArray files;
    for (auto* item : bundle.namItems)
        files.add (item->file);
    return files;
}

// Channel numbers count from 0 and are shown as letters: "Cab" with channel 2 gives "Preset
// Bundle: Read Cab channel C".
juce::String ChannelText (const char* what, int32_t channel)
{
    return juce::String ("Preset Bundle: Read ") + what + " channel "
           + juce::String::charToString ((juce::juce_wchar) ('A' + channel));
}
} // namespace

//==============================================================================
PresetCabBundleThread::PresetCabBundleThread (const DeviceThreadContext& context, const DEVICE_INFO& identity)
    : DeviceManagerThread (context, identity, "PresetCabBundleThread")
{
}

PresetCabBundleThread::~PresetCabBundleThread()
{
    // The run works on this object's bundle and converter: it must be over
    // before they go.
    StopJob (-1);
}

void PresetCabBundleThread::StartExport()
{
    // While a job runs, m_bundle belongs to the worker, so a second start is ignored without any
    // report to the caller.
    if (isThreadRunning())
        return;
    // Mode and bundle must be complete before StartJob, since run() reads both on the other
    // thread. The bundle is stamped with this unit's model, which AcceptsPresetFrom compares on a
    // later import.
    m_exportMode = true;
    m_bundle.Clear();
    m_bundle.deviceId = m_deviceInfo.modelId;
    m_bundle.deviceMajor = (int32_t) m_deviceInfo.firmwareMajor;
    m_bundle.deviceMinor = (int32_t) m_deviceInfo.firmwareMinor;
    StartJob (0, 0);
}

void PresetCabBundleThread::StartImport (const PRESET_BUNDLE& source)
{
    if (isThreadRunning())
        return;
    m_exportMode = false;
    // The job works on its own member, not on the caller's bundle. The targets and selections have
    // to be set in source before this call.
    m_bundle = source;
    StartJob (0, 0);
}

void PresetCabBundleThread::run()
{
    if (m_transport == nullptr)
    {
        SetJobResult (JOB_RESULT_NO_TRANSPORT);
        return;
    }
    const bool done = m_exportMode ? ExportBundle() : ImportBundle();
    // The stop check comes first because a cut-short job may return either true or false:
    // PointPresetAtCabs, for one, leaves its loop and returns true on a stop.
    if (threadShouldExit())
        SetJobResult (JOB_RESULT_STOPPED);
    else
        SetJobResult (done ? JOB_RESULT_DONE : JOB_RESULT_FAILED);
}

// The relation is not symmetric, so the argument order matters: unit 6 takes a preset from model
// 3, but unit 3 falls to the default and takes only its own. Models 16, 17 and 18 take one
// another's.
bool PresetCabBundleThread::AcceptsPresetFrom (int unit, int source) noexcept
{
    if (unit == source)
        return true;
    switch (unit)
    {
        case 5: return source == 10;
        case 6: return source == 3 || source == 7;
        case 7: return source == 3 || source == 6;
        case 10: return source == 5;
        case 16: return source == 17 || source == 18;
        case 17: return source == 16 || source == 18;
        case 18: return source == 16 || source == 17;
        default: return false;
    }
}

// Decides both which IRs are exported with their data and which are written on import. Without a
// device manager no bank qualifies.
bool PresetCabBundleThread::IsBundleCabBank (int32_t bank)
{
    // The user bank and the scratchpad hold the unit's own IRs.
    return m_deviceManager != nullptr
           && (m_deviceManager->IsUserCabBank (bank) || m_deviceManager->IsScratchpadBank (bank));
}

int32_t PresetCabBundleThread::GetCabSlotCount()
{
    if (m_deviceManager == nullptr)
        return 4;
    // The device state is fetched once, so the identified flag and the model id come from the same
    // reading. A result of 0 makes ReadBundleCab turn down every slot.
    const auto unit = m_deviceManager->GetDeviceState();
    if (! unit.identified)
        return 0;
    switch (unit.deviceInfo.modelId)
    {
        case 8: case 17: case 18: case 20: return 2;
        case 16: return 4;
        default: return 0;
    }
}

//==============================================================================
std::unique_ptr<BUNDLE_CAB_ITEM> PresetCabBundleThread::ReadBundleCab (const juce::Array<uint32_t>& words,
                                                                       const CAB_SLOT_REF& ref, bool& failed)
{
    // An empty result means the slot contributes nothing to the bundle and is not an error; a
    // failed transfer is reported through the failed flag instead. The caller fills in cabId,
    // channel and slotIndex, as they depend on the block being walked.
    if (ref.slot >= GetCabSlotCount())
        return {};

    // Indexes of -1 stand for values the block does not have, and a short dump can end before an
    // index. Both give the fallback: a Variobox slot with bankIndex -1 gets bank -1, and an IR
    // player slot with muteIndex -1 gets mute 0.
    auto word = [&words] (int32_t index, int32_t absent) {
        return juce::isPositiveAndBelow (index, words.size()) ? (int32_t) words.getUnchecked (index) : absent;
    };
    const int32_t bank = word (ref.bankIndex, -1);
    const int32_t number = word (ref.numberIndex, 0);
    const int32_t mute = word (ref.muteIndex, 0);

    juce::String name;
    if (! ref.userIr)
    {
        const bool variobox = m_deviceManager != nullptr && m_deviceManager->SupportsFw7OnModel17();
        if (! variobox || ref.slot >= 4)
            return {};
        PARAM_DEFINITION_SNAPSHOT definition;
        // A Variobox selection has a number but no bank, so its name is looked up in the
        // parameter's value list, with one parameter per slot: slot 2 uses parameter 87. If the
        // definition is not found or the number lies outside the list, the item is still made,
        // with an empty name.
        if (m_effectManager != nullptr
            && m_effectManager->CopyParamDefinition (kVarioboxEffectId, (uint16_t) (kVarioboxNameParam + ref.slot),
                                                     definition)
            && juce::isPositiveAndBelow (number, definition.valueNames.size()))
            name = definition.valueNames[number];
    }
    else
    {
        int32_t format = 0;
        if (m_deviceManager == nullptr || ! m_deviceManager->GetCabName (bank, number, name, format))
            return {};
    }

    // An IR used in several slots is read from the unit once. The copy keeps the earlier item's
    // file and data, so both slots refer to one bundle entry, but takes this slot's own mute
    // value.
    for (auto* earlier : m_bundle.cabItems)
        if (earlier->bank == bank && earlier->number == number)
        {
            auto copy = std::make_unique<BUNDLE_CAB_ITEM> (*earlier);
            copy->duplicate = true;
            copy->muteValue = mute;
            return copy;
        }

    auto item = std::make_unique<BUNDLE_CAB_ITEM>();
    item->bank = bank;
    item->number = number;
    item->name = name;
    item->muteValue = mute;
    if (! ref.userIr || ! IsBundleCabBank (bank))
        return item; // factory IRs and Variobox selections travel by name only

    // The item is not in the bundle yet, so CabFiles lists only the names given to earlier items.
    // From here on the device manager is known to exist, because IsBundleCabBank returns false
    // without one.
    item->file = MakeUniqueBundleEntryName ("cabs/", name, CabFiles (m_bundle));

    auto request = std::make_unique<DeviceMessage> (m_longRequestTimeoutMs);
    CAB_DUMP cab;
    bool parsed = false;
    // Long IR banks use a different request and a matching parser; the two must be changed
    // together. The short form addresses the IR by one combined number, the long form by bank and
    // number.
    if (m_deviceManager->IsLongIrBank (bank))
    {
        BuildHiResCabRequest (request.get(), bank, number, m_modelId);
        m_transport->SendMessage (request.get());
        parsed = WaitForReply (request.get()) == MESSAGE_COMPLETE && ParseHiResCabReplies (request.get(), cab);
    }
    else
    {
        BuildCabDumpRequest (request.get(), CabDumpNumber (bank, number), m_modelId);
        m_transport->SendMessage (request.get());
        parsed = WaitForReply (request.get()) == MESSAGE_COMPLETE && ParseCabDumpReplies (request.get(), cab);
    }
    // The parsed cab only proves that the reply is readable. What the bundle keeps is the raw
    // reply bytes, which WriteBundleIr later loads as sysex.
    if (parsed)
        request->GetAllReplies (item->data);
    else
        failed = true;
    return item;
}

// Returns false both for a slot with nothing to export and for a failed read; failed is set only
// in the second case, and that flag is what the export acts on.
bool PresetCabBundleThread::ReadNamItem (int32_t slot, int32_t namId, int32_t channel, bool& failed)
{
    // Two blocks or channels can play the same NAM slot. The later one gets a copy with its own
    // block id and channel, because import must redirect each place separately, and no second
    // transfer is made.
    for (auto* earlier : m_bundle.namItems)
        if (earlier->slot == slot)
        {
            auto* copy = m_bundle.namItems.add (new BUNDLE_NAM_ITEM (*earlier));
            copy->duplicate = true;
            copy->namId = namId;
            copy->channel = channel;
            return true;
        }

    ORN_NAM::NAM_METADATA entry;
    entry.Clear();
    if (! m_deviceManager->GetNamModel (slot, entry))
        return false;
    // The name held by the device manager is checked first, which saves a long request for an
    // empty slot. The name inside the received model is checked again below, since that is the one
    // stored in the bundle.
    if (IsEmptyName (FieldText (entry.texts[0], sizeof (entry.texts[0]))))
        return false;

    auto request = std::make_unique<DeviceMessage> (m_longRequestTimeoutMs);
    BuildNamReadRequest (request.get(), 0, slot, m_modelId);
    m_transport->SendMessage (request.get());
    if (WaitForReply (request.get()) != MESSAGE_COMPLETE)
    {
        failed = true;
        return false;
    }
    juce::MemoryBlock data;
    request->GetAllReplies (data);
    NAM_MODEL model;
    uint8_t bank = 0;
    uint16_t parsedSlot = 0;
    if (! ParseNamSysex (data.getData(), data.getSize(), model, bank, parsedSlot))
    {
        failed = true;
        return false;
    }
    const auto name = FieldText (model.metadata.texts[0], sizeof (model.metadata.texts[0]));
    if (IsEmptyName (name))
        return false;

    auto* item = m_bundle.namItems.add (new BUNDLE_NAM_ITEM());
    item->slot = slot;
    item->name = name;
    item->data = data;
    item->file = MakeUniqueBundleEntryName ("nam/", name, NamFiles (m_bundle));
    item->namId = namId;
    item->channel = channel;
    return true;
}

bool PresetCabBundleThread::ExportBundle()
{
    SetProgressText ("Preset Bundle: initializing");
    const bool variobox = m_deviceManager != nullptr && m_deviceManager->SupportsFw7OnModel17();

    {
        // The held status is wiped before the request so that the m_statusValid test further down
        // cannot pass on values from an earlier one. The lock is released before waiting for the
        // reply.
        const juce::ScopedLock sl (m_statusLock);
        m_statusValid = false;
        std::memset (&m_status, 0, sizeof (m_status));
    }
    if (! RequestStatus (true) || threadShouldExit())
        return false;

    SetProgressText ("Preset Bundle: Reading current preset data");
    {
        auto request = std::make_unique<DeviceMessage> (m_longRequestTimeoutMs);
        const PRESET_LOCATION current { 127, 0, 0 };
        BuildPresetDumpRequest (request.get(), &current, m_modelId);
        m_transport->SendMessage (request.get());
        if (WaitForReply (request.get()) != MESSAGE_COMPLETE)
            return false;
        PRESET_DUMP dump;
        // The parsed dump is used only as a check that the reply is a readable preset; the bundle
        // stores the raw reply bytes.
        if (! ParsePresetDumpReplies (request.get(), dump))
            return false;
        request->GetAllReplies (m_bundle.presetData);
    }

    DEVICE_STATUS status;
    {
        // Works from a local copy, so the lock is not held through the long block reads below and
        // the cells cannot change during the walk.
        const juce::ScopedLock sl (m_statusLock);
        if (! m_statusValid)
            return false;
        status = m_status;
    }
    m_bundle.presetLocation = status.presetNumber;
    m_bundle.presetName = FieldText (status.presetName, sizeof (status.presetName));
    m_bundle.presetFile = MakeBundleLegalName (m_bundle.presetName) + ".syx";

    bool failed = false;
    const int32_t namSlots = m_deviceManager != nullptr ? m_deviceManager->GetNamSlotCount() : 0;
    for (int cell = 0; cell < 48 && ! threadShouldExit() && ! failed; ++cell)
    {
        // The effect id is the low 16 bits of the cell. Cells whose id lies outside 1 to 1023,
        // empty ones with 0 among them, are passed over.
        const auto effectId = (uint16_t) (status.cells[cell] & 0xFFFF);
        if (effectId < 1 || effectId > 1023)
            continue;
        const int32_t type = EffectIdToTypeIndex (effectId);
        if (type != kCabType && type != kIrPlayerType && type != kNamPlayerType)
            continue;

        BLOCK_INFO info {};
        BLOCK_DUMP dump;
        if (! GetBlockInfo (effectId, info) || threadShouldExit() || ! ReadBlockData (effectId, dump))
        {
            // A read cut short by a stop request is not a failure, so the flag is set only when no
            // stop was asked for.
            failed = ! threadShouldExit();
            break;
        }
        const auto& words = dump.words;
        const int32_t perChannel = info.paramCount;

        for (int32_t channel = 0; channel < info.channelCount && ! threadShouldExit(); ++channel)
        {
            // The block's words hold one channel after another, paramCount words each, so w is
            // where this channel starts. With 100 parameters, channel 2 starts at word 200.
            const int32_t w = channel * perChannel;
            auto add = [&] (const CAB_SLOT_REF& ref) {
                if (auto item = ReadBundleCab (words, ref, failed))
                {
                    item->cabId = effectId;
                    item->channel = channel;
                    item->slotIndex = ref.slot;
                    m_bundle.cabItems.add (item.release());
                }
            };

            if (type == kCabType)
            {
                SetProgressText (ChannelText ("Cab", channel));
                // The mode is read from the channel's own words, so one channel of a cab can use
                // Variobox while the next uses IR slots.
                const bool varioboxMode = variobox && juce::isPositiveAndBelow (w + 31, words.size())
                                          && words.getUnchecked (w + 31) != 0;
                for (int32_t s = 0; s < 4 && ! threadShouldExit(); ++s)
                {
                    // Normal mode keeps the four banks first and the four numbers after them. For
                    // w = 200 and slot 1 the bank is word 201, the number word 205 and the mute
                    // word 225; in Variobox mode the number is word 286 and there is no bank.
                    // CabSlotParams uses the same offsets when writing back.
                    CAB_SLOT_REF ref;
                    ref.slot = s;
                    ref.muteIndex = w + 24 + s;
                    ref.userIr = ! varioboxMode;
                    ref.bankIndex = varioboxMode ? -1 : w + s;
                    ref.numberIndex = varioboxMode ? w + 85 + s : w + 4 + s;
                    add (ref);
                }
            }
            else if (type == kIrPlayerType)
            {
                SetProgressText (ChannelText ("IR Player", channel));
                // An IR player has two slots, with bank and number at words 0 and 1 and at words
                // 11 and 12 of the channel, and no mute word.
                add ({ 0, -1, true, w, w + 1 });
                if (! threadShouldExit())
                    add ({ 1, -1, true, w + 11, w + 12 });
            }
            else
            {
                SetProgressText (ChannelText ("NAM Player", channel));
                if (juce::isPositiveAndBelow (w, words.size()))
                {
                    const auto slot = (int32_t) words.getUnchecked (w);
                    // The result is not needed here: an empty slot adds nothing, and a real read
                    // error arrives through failed, which ends the cell loop.
                    if (slot < namSlots)
                        ReadNamItem (slot, effectId, channel, failed);
                }
            }
        }
    }
    return ! failed && ! threadShouldExit();
}

//==============================================================================
namespace
{
/** A selected NAM item before this one already goes to the same slot from the same file. */
bool RepeatsEarlierNam (const PRESET_BUNDLE& bundle, int index)
{
    const auto* item = bundle.namItems.getUnchecked (index);
    for (int j = 0; j < index; ++j)
    {
        const auto* earlier = bundle.namItems.getUnchecked (j);
        // Only selected items count, because an unselected one is not written and so cannot stand
        // in for this one. If items 1 and 3 both send the same file to slot 12, item 3 is skipped;
        // a different file for slot 12 is not a repeat.
        if (earlier->selected && earlier->slot == item->slot && earlier->file == item->file)
            return true;
    }
    return false;
}

/** A selected IR item before this one already goes to the same bank and number from the same file. */
bool RepeatsEarlierCab (const PRESET_BUNDLE& bundle, int index)
{
    const auto* item = bundle.cabItems.getUnchecked (index);
    for (int j = 0; j < index; ++j)
    {
        const auto* earlier = bundle.cabItems.getUnchecked (j);
        if (earlier->selected && earlier->bank == item->bank && earlier->number == item->number
            && earlier->file == item->file)
            return true;
    }
    return false;
}

/** The bank and number parameters of the item's IR slot in its block; false for a block that holds no IR. */
bool CabSlotParams (const BUNDLE_CAB_ITEM& item, int32_t& bankId, int32_t& numberId)
{
    const int32_t type = EffectIdToTypeIndex ((uint16_t) item.cabId);
    if (type == kCabType)
    {
        // Turns the slot index into parameter ids: cab slot 2 has its bank in parameter 2 and its
        // number in parameter 6. An index outside 1 to 3 is treated as slot 0, which gives 0 and
        // 4.
        const bool other = item.slotIndex >= 1 && item.slotIndex <= 3;
        bankId = other ? item.slotIndex : 0;
        numberId = other ? item.slotIndex + 4 : 4;
        return true;
    }
    if (type == kIrPlayerType)
    {
        bankId = item.slotIndex == 1 ? 11 : 0;
        numberId = item.slotIndex == 1 ? 12 : 1;
        return true;
    }
    return false;
}
} // namespace

bool PresetCabBundleThread::ImportBundle()
{
    bool allDone = WriteBundleNamModels();
    // The call stands to the left of && so that it runs even after an earlier part failed.
    // Swapping the operands would skip the preset and the IRs after one bad NAM model.
    allDone = WriteBundlePreset() && allDone;
    allDone = WriteBundleIrs() && allDone;
    return allDone;
}

bool PresetCabBundleThread::WriteBundleNamModels()
{
    const int32_t namSlots = m_deviceManager != nullptr ? m_deviceManager->GetNamSlotCount() : 0;
    bool allDone = true;
    for (int i = 0; i < m_bundle.namItems.size() && ! threadShouldExit(); ++i)
    {
        const auto* item = m_bundle.namItems.getUnchecked (i);
        // Items passed over here do not count as failures: the user left them out, their target
        // does not exist on this unit, or the same write has been made already.
        if (! item->selected || item->slot < 0 || item->slot >= namSlots || RepeatsEarlierNam (m_bundle, i))
            continue;

        SetProgressText ("Writing NAM model \"" + item->name + "\"");
        juce::MemoryBlock sysex;
        // The stored sysex still names the slot it was exported from, so it is rebuilt for the
        // chosen slot and this unit's model. A refusal marks the import as failed but the
        // remaining models are still tried.
        if (! IrNamConversion::Get().RetargetNamSysex (item->data.getData(), item->data.getSize(), 0, item->slot,
                                                       m_modelId, sysex))
        {
            allDone = false;
            continue;
        }
        if (! SendSysexStream (sysex))
        {
            allDone = false;
            continue;
        }
        if (threadShouldExit())
            break;
        // The read must follow the write: it fetches the metadata the unit now holds for the slot
        // and updates the device manager's entry with it.
        if (! ReadBackNamModel (item->slot))
            allDone = false;
    }
    return allDone;
}

bool PresetCabBundleThread::ReadBackNamModel (int32_t slot)
{
    int wait = 0;
    const auto subFunction = (juce::uint32) GetModelSubFunction (SUBFUNCTION_NAM_NAME_READ, m_modelId);
    // This refers to the shared record that Exchange fills, so its fields are looked at only after
    // Exchange has succeeded. The exact length test is what allows the fixed-size copy below.
    const auto& reply = m_genericRecord->reply;
    if (! Exchange (subFunction, 0, 0, (juce::uint32) slot, nullptr, 0, wait) || reply.status != 0
        || reply.dataLength != kNamMetadataSize)
        return false;
    ORN_NAM::NAM_METADATA entry;
    std::memcpy (&entry, reply.data, sizeof (entry));
    m_deviceManager->ReplaceNamModel (slot, entry);
    return true;
}

bool PresetCabBundleThread::WriteBundlePreset()
{
    // A preset of a model the unit does not take is left out (nothing is tried);
    // one the translator refuses is not written either, and that counts as a
    // failure: its data would reach the unit as another model's.
    const bool presetFits = m_deviceManager != nullptr && AcceptsPresetFrom (m_modelId, m_bundle.deviceId);
    if (! presetFits || ! m_bundle.presetSelected || threadShouldExit())
        return true;

    const int offset = FirstPresetNumber (m_configuration);
    // The offset affects only the number shown: with an offset of 1, location 41 is shown as 42.
    // The calls to the unit use the bare location.
    SetProgressText ("Writing preset " + juce::String (offset + m_bundle.presetLocation));
    // Conversion and retargeting change the data in place, so they work on a copy and the bundle
    // keeps the preset as it was read.
    auto data = m_bundle.presetData;
    bool ok = m_deviceManager->AcceptForeignPreset (data) && m_deviceManager->RetargetPresetDump (127, 127, data);
    // The unit is switched to the target location before the data is sent. StorePreset comes last,
    // after both reference passes, so that what it stores includes the new IR and NAM places; if
    // any step before it fails, nothing is stored.
    ok = ok && ChangePreset (m_bundle.presetLocation);
    if (ok && ! threadShouldExit())
        ok = SendSysexStream (data);

    SetProgressText ("Updating the preset's cabinet locations...");
    ok = ok && PointPresetAtCabs();
    SetProgressText ("Updating the preset's NAM model locations...");
    ok = ok && PointPresetAtNamModels();

    if (ok && ! threadShouldExit())
        ok = StorePreset (m_bundle.presetLocation);
    return ok;
}

bool PresetCabBundleThread::PointPresetAtCabs()
{
    // Repeated items are not skipped here, unlike in WriteBundleIrs: an IR shared by two slots is
    // written once, but both slots need their bank and number set.
    for (auto* item : m_bundle.cabItems)
    {
        if (threadShouldExit())
            break;
        int32_t bankId = 0, numberId = 0;
        // An item whose block holds no IR writes nothing into another block.
        if (! item->selected || ! CabSlotParams (*item, bankId, numberId))
            continue;
        if (! WriteInChannel ((uint16_t) item->cabId, item->channel,
                              { { (uint16_t) bankId, (float) item->bank }, { (uint16_t) numberId, (float) item->number } }))
            return false;
    }
    return true;
}

bool PresetCabBundleThread::PointPresetAtNamModels()
{
    for (auto* item : m_bundle.namItems)
    {
        if (threadShouldExit())
            break;
        // Parameter 0 of a NAM player channel holds the model's slot, the same word that
        // ExportBundle reads at the start of the channel.
        if (item->selected && ! WriteInChannel ((uint16_t) item->namId, item->channel, { { 0, (float) item->slot } }))
            return false;
    }
    return true;
}

// Sets parameters in one channel of a block and then returns the block to the channel it was on.
// The steps depend on one another: the old channel must be known before switching, and the
// parameters are sent only once the switch has succeeded.
bool PresetCabBundleThread::WriteInChannel (uint16_t effectId, int32_t channel,
                                            std::initializer_list<std::pair<uint16_t, float>> params)
{
    int32_t previous = 0;
    bool ok = ReadBlockChannel (effectId, previous);
    if (ok && ! threadShouldExit())
        ok = SetChannel (effectId, channel);
    for (const auto& [paramId, value] : params)
        if (ok && ! threadShouldExit())
            ok = SendParamAndWait (effectId, paramId, 9, value);
    if (ok && ! threadShouldExit())
        ok = SetChannel (effectId, previous);
    return ok;
}

bool PresetCabBundleThread::WriteBundleIrs()
{
    // Takes the user's current IR settings once, so all IRs of one import are converted alike.
    // Without a configuration the members keep the values they had.
    if (m_configuration != nullptr)
    {
        m_irProcessing = m_configuration->m_irProcessingMode;
        m_irFormat = m_configuration->m_irOutputFormat;
    }
    IR_ITEM work;
    bool allDone = true;
    for (int i = 0; i < m_bundle.cabItems.size() && ! threadShouldExit(); ++i)
    {
        const auto* item = m_bundle.cabItems.getUnchecked (i);
        // Factory IRs and Variobox selections carry no data, so they are left out here;
        // PointPresetAtCabs has already set their references in the preset.
        if (! item->selected || ! IsBundleCabBank (item->bank) || RepeatsEarlierCab (m_bundle, i))
            continue;
        SetProgressText ("Writing IR \"" + item->name + "\"");
        if (! WriteBundleIr (*item, work))
            allDone = false;
    }
    return allDone;
}

bool PresetCabBundleThread::WriteBundleIr (const BUNDLE_CAB_ITEM& item, IR_ITEM& work)
{
    // The work item is shared by the whole loop, so it is cleared first; otherwise a status or
    // error from the previous IR could decide this one.
    work.Reset();
    m_converter.LoadSysexIr (item.data, &work);
    // The outcome of loading is read from the work item. Status 0 ends the write, except with the
    // IrErrorFinepoint code, where conversion still goes ahead.
    if (work.status == 0 && work.errorCode != IrErrorFinepoint)
        return false;
    // A long IR bank takes the long form, which is never made minimum phase.
    int processing = m_irProcessing;
    int format = m_irFormat;
    // The target bank overrides the configured format, and minimum phase becomes auto trim. The
    // changes are made to locals, so the next IR, perhaps for a short bank, starts from the user's
    // settings again.
    if (m_deviceManager->IsLongIrBank (item.bank))
    {
        format = IrOutputLongform;
        if (processing == IrProcessMinimumPhase)
            processing = IrProcessAutoTrim;
    }
    juce::MemoryBlock block, sysex;
    // The order of the chain matters: ConvertIr fills block, WriteUserCab turns it into sysex for
    // the target place, and that is what gets sent. The first step to fail ends the chain and
    // makes the result false.
    return m_converter.ConvertIr (&work, processing, format, block)
           && m_deviceManager->WriteUserCab (item.bank, item.number, block, true, sysex) && SendSysexStream (sysex);
}

//==============================================================================
std::unique_ptr<juce::Thread> MakePresetCabBundleThread (OstraDeviceManager& dm, const DEVICE_INFO& identity)
{
    return std::make_unique<PresetCabBundleThread> (MakeDeviceThreadContext (dm), identity);
}

void InstallPresetBundleThread()
{
    // Registers the maker as a plain function, so code that needs a bundle thread can get one
    // without including this class.
    SetPresetBundleThreadMaker (MakePresetCabBundleThread);
}
