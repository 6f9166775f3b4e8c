// The cab bank model of the edited model, and the user cab transfer.
#include "device/CabBanks.h"

#include "device/IrNamConversion.h"
#include "device/OstraDeviceManager.h"
#include "link/CabTransfer.h"
#include "model/EffectManager.h"
#include "skin/OrnUtilities.h"

namespace
{
/** The first cab block; its parameters 0xFFF0 to 0xFFF3 exist only as name lists. */
constexpr uint16_t kCabListEffectId = 62;

struct BANK_NAMES
{
    const char* longName;
    const char* shortName;
};
// Indexed directly by CAB_BANK, so the rows must stay in the order of that enum: bank 2 gives
// "User" and "U".
constexpr BANK_NAMES kBankNames[kCabBankCount] = {
    { "Factory 1", "F1" }, { "Factory 2", "F2" }, { "User", "U" }, { "Legacy", "L" }, { "Scratchpad", "S" },
};

/** A name as every list shows it: trimmed, "<EMPTY>" when nothing is left. */
juce::String ShownCabName (const juce::String& name)
{
    auto trimmed = name.trim();
    return trimmed.isEmpty() ? juce::String ("<EMPTY>") : trimmed;
}

// A blank name counts as empty too, because ShownCabName turns it into "<EMPTY>" first. The
// comparison is case-sensitive, so a cab called "Empty" is a used slot.
bool IsEmptyCabName (const juce::String& name)
{
    const auto shown = ShownCabName (name);
    return shown == "EMPTY" || shown == "<EMPTY>";
}

bool IsAddressableSlot (int32_t slot) noexcept
{
    return slot >= 0 && slot < kCabSlotsPerBank;
}
} // namespace

// Maps a bank to the parameter whose value names are its cab names: bank 2 gives 0xFFF3 and bank 3
// gives 0xFFF2. The scratchpad has no such list, which is why its callers branch off before coming
// here. Null means no effect manager, a bank outside 0 to 3, or a definition that was not found.
PARAM_DEFINITION* TK7DeviceManager::FindCabList (int32_t bank)
{
    // The user bank's list came later than the legacy one, hence the order.
    static constexpr uint16_t listParams[] = { 0xFFF0, 0xFFF1, 0xFFF3, 0xFFF2 };
    if (effectManager == nullptr || bank < 0 || bank > CabBankLegacy)
        return nullptr;
    return effectManager->FindParamDefinition (kCabListEffectId, listParams[bank]);
}

bool TK7DeviceManager::HasUserCabList()
{
    return FindCabList (CabBankUser) != nullptr;
}

// False means only that the bank number is out of range. For a valid bank the result is true even
// when the list or the slot does not exist; the name then ends up as "<EMPTY>".
bool TK7DeviceManager::GetCabName (int32_t bank, int32_t slot, juce::String& name, int32_t& format)
{
    name.clear();
    format = kCabFormatUnknown;
    if (bank < 0 || bank >= kCabBankCount)
        return false;

    if (bank == CabBankScratchpad)
    {
        const juce::ScopedLock sl (cabNameLock);
        if (slot >= 0 && slot < scratchpadCabNames.GetCount())
        {
            const auto& pair = scratchpadCabNames.slots.getReference (slot);
            name = pair.name;
            format = pair.value;
        }
    }
    else if (auto* list = FindCabList (bank))
    {
        list->GetValueName (slot, name);
        const juce::ScopedLock sl (list->integerLock);
        // A slot past the end of the format list reads as 0, normal, whereas a bank without any
        // list keeps kCabFormatUnknown from above.
        format = slot >= 0 && slot < list->integers.size() ? list->integers[slot] : 0;
    }

    name = ShownCabName (name);
    return true;
}

// Appends to the three arrays without clearing them, so a caller can gather several banks in a
// row. The return value counts this bank's entries alone.
int32_t TK7DeviceManager::GetBankItems (int32_t bank, juce::StringArray& names, juce::Array<int32_t>& formats,
                                        juce::Array<int32_t>& ids)
{
    if (bank == CabBankScratchpad)
    {
        // Held over the whole loop, so that the rows and the count returned describe the same
        // state of the list.
        const juce::ScopedLock sl (cabNameLock);
        for (int i = 0; i < scratchpadCabNames.GetCount(); ++i)
        {
            const auto& pair = scratchpadCabNames.slots.getReference (i);
            names.add (ShownCabName (pair.name));
            formats.add (pair.value);
            // The id is the packed one: scratchpad slot 2 gives 4 * 1024 + 2 = 4098.
            ids.add (CabIdOf (bank, i));
        }
        return scratchpadCabNames.GetCount();
    }

    auto* list = FindCabList (bank);
    if (list == nullptr)
        return 0;

    const auto listNames = list->GetValueNames();
    for (int i = 0; i < listNames.size(); ++i)
    {
        names.add (ShownCabName (listNames[i]));
        ids.add (CabIdOf (bank, i));
    }
    const auto listFormats = list->GetIntegers();
    formats.addArray (listFormats);
    return listFormats.size();
}

bool TK7DeviceManager::GetBankName (int32_t bank, bool shortName, juce::String& out)
{
    if (bank < 0 || bank >= kCabBankCount)
        return false;
    out = shortName ? kBankNames[bank].shortName : kBankNames[bank].longName;
    return true;
}

bool TK7DeviceManager::IsWritableCabBank (int32_t bank)
{
    return bank == CabBankUser || bank == CabBankScratchpad;
}

bool TK7DeviceManager::IsUserCabBank (int32_t bank)
{
    return bank == CabBankUser;
}

bool TK7DeviceManager::IsScratchpadBank (int32_t bank)
{
    return bank == CabBankScratchpad;
}

void TK7DeviceManager::AddCabBanks (bool user, bool, bool scratchpad, juce::Array<int32_t>& banks)
{
    if (user)
        banks.add (CabBankUser);
    if (scratchpad)
        banks.add (CabBankScratchpad);
}

// Changes the lists held here and sends nothing to the unit. A format or scratchpad entry is
// replaced in place; a slot outside the list is dropped there and never makes it grow.
void TK7DeviceManager::SetCabName (int32_t bank, int32_t slot, const juce::String& name, int32_t format)
{
    if (bank == CabBankScratchpad)
    {
        const juce::ScopedLock sl (cabNameLock);
        if (slot >= 0 && slot < scratchpadCabNames.GetCount())
            scratchpadCabNames.slots.set (slot, { name, format });
        return;
    }

    auto* list = FindCabList (bank);
    if (list == nullptr)
        return;

    list->SetValueName (slot, name);
    const juce::ScopedLock sl (list->integerLock);
    if (slot >= 0 && slot < list->integers.size())
    {
        list->integers.set (slot, format);
        list->changed = true;
    }
}

// Gives the first empty slot at or after firstSlot, or -1. It does not wrap round: with slot 3
// empty and a start of 10, slot 3 is not found. Banks that cannot be written give -1 at once.
int32_t TK7DeviceManager::FindEmptyCabSlot (int32_t bank, int32_t firstSlot)
{
    juce::StringArray names;
    if (bank == CabBankUser)
    {
        auto* list = FindCabList (bank);
        if (list == nullptr)
            return -1;
        names = list->GetValueNames();
    }
    else if (bank == CabBankScratchpad)
    {
        // The names are copied out under the lock, so the search below runs without holding it.
        const juce::ScopedLock sl (cabNameLock);
        for (const auto& pair : scratchpadCabNames.slots)
            names.add (pair.name);
    }
    else
    {
        return -1;
    }

    for (int slot = juce::jmax (0, firstSlot); slot < names.size(); ++slot)
        if (IsEmptyCabName (names[slot]))
            return slot;
    return -1;
}

int32_t TK7DeviceManager::BankFromFlags (int32_t flags)
{
    if (! IsDeviceReady())
        return kCabFormatUnknown;
    // Either bit of 0x30 is enough for 1, so 0x10, 0x20 and 0x31 all give 1. No flags at all give
    // 0, and any other value, such as 0x01, gives kCabFormatUnknown.
    if ((flags & 0x30) != 0)
        return 1;
    return flags == 0 ? 0 : kCabFormatUnknown;
}

// Builds the message that writes a cab and leaves it in out; sending is up to the caller. With
// updateName the name list is changed as well, as soon as the message is built.
bool TK7DeviceManager::WriteUserCab (int32_t bank, int32_t slot, const juce::MemoryBlock& block, bool updateName,
                                     juce::MemoryBlock& out)
{
    // The length test has to come first, because byte 31 of the block is read below.
    if (block.isEmpty() || block.getSize() < kMinimumIrBlockSize)
        return false;

    // Only the writable banks take a cab; a factory or legacy slot is never
    // overwritten, whatever form the block has.
    if (! (IsWritableCabBank (bank) || IsFinepointBank (bank)) || ! IsAddressableSlot (slot))
        return false;

    auto& conversion = IrNamConversion::Get();
    // Also called by the bundle thread: the unit's state through one copy.
    const auto unit = GetDeviceState();
    bool built;
    // Full-length cabs and finepoint banks go by the real bank number, the other forms by a
    // destination code.
    if (IsFinepointBank (bank) || static_cast<const uint8_t*> (block.getData())[31] == IrFormatFullLength)
        built = conversion.BuildBankedIrSysex (block.getData(), block.getSize(), unit.deviceInfo.modelId, bank, slot, out);
    else
    {
        // The bank check above lets just the user bank and the scratchpad get this far, so
        // whatever is not the user bank is the scratchpad.
        const int32_t destination = bank == CabBankUser ? 2 : 1;
        built = conversion.BuildIrSysex (block.getData(), block.getSize(), destination, (uint16_t) slot,
                                         unit.deviceInfo, unit.sysInfo, out);
    }

    if (! built || ! updateName)
        return built;

    // Reached only with a finished message, so a block that could not be converted leaves the old
    // name in the list.
    NameUserCab (bank, slot, block);
    return true;
}

void TK7DeviceManager::NameUserCab (int32_t bank, int32_t slot, const juce::MemoryBlock& block)
{
    if (block.getSize() < kMinimumIrBlockSize)
        return;
    juce::String name;
    IrNamConversion::Get().GetIrHeaderName (block.getData(), block.getSize(), name);
    // A finepoint bank holds the full-length form whatever the header says.
    auto formatByte = static_cast<const uint8_t*> (block.getData())[31];
    if (IsFinepointBank (bank))
        formatByte = IrFormatFullLength;
    // The header byte becomes a list format here: 0xA0 is stored as 1, and a byte that is not
    // known as 255.
    SetCabName (bank, slot, name, CabFormatFromHeaderByte (formatByte));
}

// Queues a read of one cab. The true returned means queued, not read; WriteExportedUserCab checks
// later how the operation ended.
bool TK7DeviceManager::ExportUserCab (int32_t bank, int32_t slot)
{
    if (opExportUserCab.active || ! IsWritableCabBank (bank) || ! IsAddressableSlot (slot))
        return false;

    // The dump names the cab in the unit's own numbering, which differs from
    // the packed ids its names are read by.
    PushOperation (&opExportUserCab);
    // For scratchpad slot 5 this is 3072 + 5 = 3077, while its packed id would be 4101.
    // WriteExportedUserCab compares the dump with this same number.
    opExportUserCab.intArgument = CabDumpNumber (bank, slot);
    return true;
}

//==============================================================================
bool OstraDeviceManager::QueueImportUserCab (int32_t bank, int32_t slot, const juce::MemoryBlock& block)
{
    // There is a single import record, and its data still belongs to the transfer that is under
    // way.
    if (opImportUserCab.active)
        return false;

    // The message is built before anything is queued, so a refused cab leaves no operation behind.
    juce::MemoryBlock sysex;
    if (! WriteUserCab (bank, slot, block, true, sysex))
        return false;

    PushOperation (&opImportUserCab);
    opImportUserCab.data = std::move (sysex);
    return true;
}

// Returns a text for the user when the dump is refused, and otherwise whatever WriteFileData
// reports.
juce::String OstraDeviceManager::WriteExportedUserCab (const juce::File& file) const
{
    // The last cab dump belongs to this export only when the export ended
    // well and the dump names the cab it asked for; anything else would save
    // another slot's cab under the user's new name.
    if (opExportUserCab.active || opExportUserCab.result != OPERATION_DONE)
        return "The cab has not been read from the unit.";

    // The -1 can never match by chance: a number that ExportUserCab asked for is at least 2048.
    int number = -1, size = 0;
    SysExStream stream;
    stream.Load (lastCabDump.getData(), lastCabDump.getSize(), kSelectAnyModel);
    juce::MemoryBlock message;
    bool headerFound = false;
    // Stops at the first message that parses as a cab header, since that one carries the number;
    // messages ahead of it are skipped.
    while (! headerFound && stream.ReadNext (message))
    {
        headerFound = ParseCabHeader (juce::MidiMessage (message.getData(), (int) message.getSize()), number, size);
        message.reset();
    }
    if (! headerFound || number != opExportUserCab.intArgument)
        return "The cab read from the unit is not the one asked for.";

    // The file gets the whole dump as received, not just the header message found above.
    return WriteFileData (file, lastCabDump);
}
