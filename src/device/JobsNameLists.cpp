// Name lists: job 4 (preset names), job 5 (cab names, through RefreshNameLists
// and ReadCabinetNames), job 12 (the block library) and job 34 (NAM models).
#include "device/CabBanks.h"
#include "device/JobsInternal.h"

#include "device/OstraDeviceManager.h"
#include "model/BlockLibraryManager.h"
#include "model/EffectManager.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

namespace jobs
{
namespace
{
constexpr uint16_t kPresetNameParam = 0xFFFF; // of effect 1
constexpr uint16_t kNamNameBlock = 206;

// The row index is the bank number that ReadCabinetNames takes, so the order of the table matters:
// row 2 is the user bank and row 4 the scratchpad that RefreshNameLists asks for.
struct CAB_BANK_READ
{
    const char* name;
    int32_t slots; // -1: the third system-information value
};
constexpr CAB_BANK_READ kCabBankReads[] = {
    { "Factory 1", 1024 }, { "Factory 2", 1024 }, { "User", -1 }, { "Legacy", 189 }, { "Scratchpad", 16 }
};

/** Empties the value names (and, with integers, the integer list) of a name store. */
void EmptyStore (EffectManager& manager, uint16_t effectId, uint16_t paramId, bool integers)
{
    // The lock is re-entrant, so a caller that already holds it, such as ReadPresetNames, can
    // empty and refill the store in one locked stretch. A parameter without a definition is left
    // alone.
    const juce::ScopedLock sl (manager.GetDefinitionsLock());
    if (auto* store = manager.FindParamDefinition (effectId, paramId))
    {
        store->ClearValueNames();
        if (integers)
            store->ClearIntegers();
    }
}

/** The bank a cab's format flags name, by the device manager's cab model; 255 without one. */
int32_t BankOfFlags (const DeviceManagerThread& t, juce::uint32 flags)
{
    return t.m_deviceManager != nullptr ? t.m_deviceManager->BankFromFlags ((int32_t) flags) : 255;
}

/** Trims a 32-byte name in place, byte for byte; an empty one becomes "<EMPTY>". */
void TrimName (char (&name)[32])
{
    // std::isspace needs a value in the range of unsigned char; a name byte of 0x80 or above could
    // be negative as a plain char.
    auto* bytes = reinterpret_cast<unsigned char*> (name);
    size_t end = 0;
    while (end < sizeof (name) && bytes[end] != 0)
        ++end;
    size_t start = 0;
    while (start < end && std::isspace (bytes[start]))
        ++start;
    while (end > start && std::isspace (bytes[end - 1]))
        --end;
    // The two ranges can overlap, hence memmove. With two leading blanks, "Lead" and one trailing
    // blank, start is 2 and end is 6: four bytes move to the front and the other 28 become zero. A
    // name that fills all 32 bytes ends up without a closing zero, so a reader has to pass the
    // length along, as ReadNamModelNames does.
    std::memmove (name, name + start, end - start);
    std::memset (name + (end - start), 0, sizeof (name) - (end - start));
    if (end == start)
        std::strcpy (name, kEmptyName);
}

/** Job 4. */
bool ReadPresetNames (DeviceManagerThread& t, juce::uint32)
{
    // The list is first cut or padded to the preset count, so that a preset number can index it
    // directly. Names from an earlier run stay in place until their new answer arrives.
    const int32_t n = PresetCount (t);
    auto& names = t.m_presetNames;
    names.removeRange (n, names.size());
    while (names.size() < n)
        names.add ({});

    RetryPacing pacing;
    // Marks the presets answered in this run. The names cannot tell that, because old entries
    // survive the resizing.
    std::vector<bool> read ((size_t) n, false);
    for (int32_t i = 0; i < n && ! t.threadShouldExit(); ++i)
    {
        t.SetProgressText (juce::String::formatted ("Reading preset name %d of %d...", i + 1, n));
        const auto result = AskWithRetries (t, GENERIC_GET_PRESET_NAME, 0, 0, (juce::uint32) i, pacing,
                                            [&] (const juce::MidiMessage& reply) {
                                                juce::uint32 number = 0;
                                                juce::String name;
                                                if (ParseGenericBlockReply (t.m_codec, reply, number, name) != 0
                                                    || number >= (juce::uint32) n)
                                                    return false;
                                                // A late answer for another preset is kept, but only
                                                // the answer for this one counts as reading it.
                                                names.set ((int) number, name);
                                                // If preset 4 timed out and was given the unknown
                                                // name, its answer may still come in while 5 is
                                                // asked: names[4] is then corrected and read[4]
                                                // turns true, but 5 still counts as unanswered.
                                                read[number] = true;
                                                return number == (juce::uint32) i;
                                            });
        if (result == ASK_STOPPED)
            break;
        if (result != ASK_READ && ! read[(size_t) i])
            names.set (i, kUnknownName);
    }

    // After a stop the store keeps its former list, while m_presetNames may hold a mix of old and
    // new names.
    if (t.threadShouldExit() || t.m_effectManager == nullptr)
        return false;

    // The store changes whole, under the definitions lock, so a list control
    // never sees it half filled.
    auto& manager = *t.m_effectManager;
    const juce::ScopedLock sl (manager.GetDefinitionsLock());
    EmptyStore (manager, 1, kPresetNameParam, false);
    for (auto& name : names)
        manager.AddParamValueName (1, kPresetNameParam, name);
    // One unread preset is enough to report failure, although the list has been published with the
    // unknown name in its place.
    return std::find (read.begin(), read.end(), false) == read.end();
}

/** Job 34. */
bool ReadNamModelNames (DeviceManagerThread& t, juce::uint32)
{
    t.m_namModels.clearQuick();
    auto* dm = t.m_deviceManager;
    // Without a device manager the count is 0 and no slot is asked for.
    const int32_t count = dm != nullptr ? juce::jlimit (0, kMaxBankSlots, (int) dm->GetNamSlotCount()) : 0;
    if (t.m_effectManager != nullptr)
        EmptyStore (*t.m_effectManager, kNamNameBlock, 0, false);

    const auto subFunction = (juce::uint32) GetModelSubFunction (SUBFUNCTION_NAM_NAME_READ, t.m_modelId);
    bool allRead = true;

    // One record per slot; `label` decides what an unusable answer leaves.
    auto readSlot = [&] (int32_t slot, bool label) {
        ORN_NAM::NAM_METADATA record;
        record.Clear();
        int wait = 0;
        const bool completed = t.Exchange (subFunction, 0, 0, (juce::uint32) slot, nullptr, 0, wait);
        const auto& reply = t.m_genericRecord->reply;
        // The bytes are copied straight over the record, so the length must match exactly. A
        // completed reply with another length or a non-zero status leaves the cleared record and
        // does not fail the job; an exchange that did not complete does.
        if (completed && reply.status == 0 && reply.dataLength == (int) sizeof (record))
        {
            std::memcpy (&record, reply.data, sizeof (record));
            if (label)
                TrimName (record.texts[0]);
        }
        else if (! completed)
        {
            allRead = false;
            if (label)
                std::strcpy (record.texts[0], kUnknownName);
        }
        // A record is added whatever the answer was, so that the index in m_namModels stays equal
        // to the slot number.
        t.m_namModels.add (record);
        if (t.m_effectManager != nullptr)
            t.m_effectManager->AddParamValueName (kNamNameBlock, 0, Latin1ToString (record.texts[0], 32));
    };

    for (int32_t slot = 0; slot < count && ! t.threadShouldExit(); ++slot)
    {
        t.SetProgressText (juce::String::formatted ("Reading NAM Model name %d of %d...", slot + 1, count));
        readSlot (slot, true);
    }

    // The scratchpad sits directly behind the numbered slots: with a count of 64 it is requested
    // as slot 64 and lands at index 64. Its name is not trimmed, and a failed read leaves it empty
    // instead of marked unknown.
    if (! t.threadShouldExit() && dm != nullptr && dm->IsNamSupported())
    {
        t.SetProgressText ("Reading NAM Scratchpad name...");
        readSlot (count, false);
    }
    return allRead && ! t.threadShouldExit();
}

/** Job 12. */
bool LoadBlockLibrary (DeviceManagerThread& t, juce::uint32)
{
    auto* library = t.m_blockLibraryManager;
    if (library == nullptr)
        return false;
    bool first = true;
    library->LoadLibrary ([&t] { return t.threadShouldExit(); },
                          [&t, &first] (const juce::String& text) {
                              // Nothing is shown before the first file.
                              if (! first)
                                  t.SetProgressText (text);
                              first = false;
                          });
    return ! t.threadShouldExit();
}
} // namespace

void RegisterNameListJobs()
{
    OfferJob (DEVICE_JOB_PRESET_NAMES, ReadPresetNames);
    OfferJob (DEVICE_JOB_BLOCK_LIBRARY_READ, LoadBlockLibrary);
    OfferJob (DEVICE_JOB_NAM_NAMES, ReadNamModelNames);
}
} // namespace jobs

//==============================================================================
void TK7DeviceManagerThread::RefreshNameLists (bool userBank, bool scratchpad)
{
    using namespace jobs;
    if (userBank)
    {
        // ReadCabinetNames appends to this list, so it has to be emptied before a bank is read.
        m_cabinetNames.slots.clear();
        ReadCabinetNames (2);
        // The slow exchanges run before the lock is taken. A stop during them leaves the store
        // with its earlier names.
        if (! threadShouldExit() && m_effectManager != nullptr)
        {
            auto& manager = *m_effectManager;
            const juce::ScopedLock sl (manager.GetDefinitionsLock());
            EmptyStore (manager, kFirstCabBlock, kCabListParam[2], true);
            for (auto& slot : m_cabinetNames.slots)
            {
                // Name and integer are added as a pair, so one index finds a cab's name and its
                // bank in the two lists.
                manager.AddParamValueName (kFirstCabBlock, kCabListParam[2], slot.name);
                manager.AddCabinetParamValue (kCabListParam[2], slot.value);
            }
        }
    }
    if (scratchpad)
    {
        // Both banks are read into the same list, so the user bank has to be copied to the store
        // before this point.
        m_cabinetNames.slots.clear();
        ReadCabinetNames (4); // stays here for the device manager
    }
}

void TK7DeviceManagerThread::ReadCabinetNames (int32_t bank)
{
    using namespace jobs;
    if (bank < 0 || bank >= (int32_t) std::size (kCabBankReads))
        return;
    const auto& read = kCabBankReads[bank];
    // A row with -1 takes its size from the system information, which gives 0, and so no requests,
    // without a device manager.
    const int32_t slots = read.slots >= 0 ? read.slots
                                          : juce::jlimit (0, kMaxBankSlots, (int) SystemValue (*this, 2));

    for (int32_t slot = 0; slot < slots && ! threadShouldExit(); ++slot)
    {
        SetProgressText (juce::String ("Reading cabinet names (") + read.name
                         + juce::String::formatted (", slot %d)...", slot + 1));
        // These values stand when the exchange fails or is refused. The entry is added either way,
        // so position and slot number stay equal.
        NameSlotArray::Slot entry { kUnknownName, 255 };
        int wait = 0;
        juce::MidiMessage reply;
        if (Exchange (m_codec.GateSubFunction (GENERIC_GET_CAB_NAME), 0, 0, (juce::uint32) CabIdOf (bank, slot),
                      nullptr, 0, wait, &reply)
            && m_genericRecord->reply.status == 0)
        {
            juce::String name;
            juce::uint32 flags = 0;
            ParseGenericNameReply (m_codec, reply, name, flags);
            entry.name = name;
            entry.value = BankOfFlags (*this, flags);
        }
        m_cabinetNames.slots.add (entry);
    }
}
