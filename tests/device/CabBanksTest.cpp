// The cab bank model: where each bank's names and formats live, how a free
// slot is found, and how an IR block becomes the SysEx that stores it.
#include "device/CabBanks.h"
#include "device/DeviceManagerTestSupport.h"
#include "model/EffectManager.h"
#include "support/FakeIrNamConversion.h"
#include "support/InstalledIrNamConversion.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using tk7test::FakeIrNamConversion;
using tk7test::MakeIrBlock;

namespace
{
/** A device manager whose effect manager holds cab lists of the given banks. */
struct CabFixture : DeviceManagerFixture
{
    CabFixture() { dm->effectManager = &effects; }
    // Members of this struct are destroyed before those of the base, so without the reset dm would
    // outlive effects and hold a dangling pointer.
    ~CabFixture() { dm.reset(); } // before the effect manager it points to

    // Gives the parameter under which effect 62 keeps the list of a bank. The bank must be 0 to 3;
    // the scratchpad, bank 4, has its own store in the device manager. The values do not rise with
    // the bank: bank 2 has 0xFFF3 and bank 3 has 0xFFF2.
    static uint16_t ListParam (int bank)
    {
        static constexpr uint16_t params[] = { 0xFFF0, 0xFFF1, 0xFFF3, 0xFFF2 };
        return params[bank];
    }

    /** Names and formats as the name jobs leave them. */
    void FillBank (int bank, const juce::StringArray& names, const juce::Array<int32_t>& formats)
    {
        // Names and formats are separate lists in the definition, so a test can store fewer
        // formats than names.
        for (const auto& n : names)
            effects.AddParamValueName (62, ListParam (bank), n);
        for (auto f : formats)
            effects.AddCabinetParamValue (ListParam (bank), f);
    }

    // Call this after FillBank has stored something for the bank, since the tests use the pointer
    // without checking it.
    PARAM_DEFINITION* List (int bank) { return effects.FindParamDefinition (62, ListParam (bank)); }

    void FillScratchpad (const juce::StringArray& names)
    {
        // Formats follow from the position: slots 0, 1, 2 and 3 get 0, 1, 2 and 0.
        for (int i = 0; i < names.size(); ++i)
            dm->scratchpadCabNames.slots.add ({ names[i], i % 3 });
    }

    TK7EffectManager effects;
};

// Holds the outcome of one GetCabName call and serves as the expected value in the table below.
struct CabName
{
    juce::String name;
    int32_t format;
    bool known;
};

CabName CabNameOf (TK7DeviceManager& dm, int bank, int slot)
{
    // These start values are not expected from any bank, so an output that the call left unwritten
    // shows up in the comparison.
    CabName out { "untouched", -7, false };
    out.known = dm.GetCabName (bank, slot, out.name, out.format);
    return out;
}
} // namespace

TEST (CabBanks, NamesAndFormatsComeFromEachBanksStore)
{
    CabFixture f;
    f.FillBank (CabBankFactory1, { "  Brit 4x12 ", "" }, { 0, 1 });
    f.FillBank (CabBankUser, { "Mine", "EMPTY" }, { 2 }); // one format fewer than names
    f.FillScratchpad ({ "Scratch A", "  " });

    // A missing slot still counts as known and reads <EMPTY>; only a bank outside 0 to 4 gives
    // false. The format of a missing slot depends on the store: 0 past the end of a list that was
    // read, 255 for a bank without a list or past the scratchpad entries. Blank names are
    // replaced, but a stored EMPTY comes back as it is.
    const struct
    {
        int bank, slot;
        CabName expected;
    } cases[] = {
        { 0, 0, { "Brit 4x12", 0, true } },   // trimmed
        { 0, 1, { "<EMPTY>", 1, true } },     // blank name
        { 2, 1, { "EMPTY", 0, true } },       // no format stored: 0
        { 2, 9, { "<EMPTY>", 0, true } },     // past the list
        { 1, 0, { "<EMPTY>", 255, true } },   // no list read yet
        { 4, 0, { "Scratch A", 0, true } },
        { 4, 1, { "<EMPTY>", 1, true } },
        { 4, 3, { "<EMPTY>", 255, true } },   // past the scratchpad entries
        { 5, 0, { "", 255, false } },
        { -1, 0, { "", 255, false } },
    };
    for (const auto& c : cases)
    {
        const auto got = CabNameOf (*f.dm, c.bank, c.slot);
        EXPECT_EQ (got.known, c.expected.known) << c.bank << ":" << c.slot;
        EXPECT_EQ (got.name, c.expected.name) << c.bank << ":" << c.slot;
        EXPECT_EQ (got.format, c.expected.format) << c.bank << ":" << c.slot;
    }

    EXPECT_TRUE (f.dm->HasUserCabList());
    EXPECT_FALSE (CabFixture().dm->HasUserCabList());
    juce::String bankName = "untouched";
    EXPECT_TRUE (f.dm->GetBankName (3, false, bankName));
    EXPECT_EQ (bankName, "Legacy");
    EXPECT_TRUE (f.dm->GetBankName (4, true, bankName));
    EXPECT_EQ (bankName, "S");
    // An unknown bank leaves the string as the previous call set it, whereas GetCabName clears its
    // name.
    EXPECT_FALSE (f.dm->GetBankName (5, false, bankName));
    EXPECT_EQ (bankName, "S");
}

TEST (CabBanks, BankItemsCarryTheCabIdsOfTheirBank)
{
    CabFixture f;
    f.FillBank (CabBankLegacy, { "L1", " ", "L3" }, { 0, 255 });
    f.FillScratchpad ({ "S1", "S2" });

    juce::StringArray names;
    juce::Array<int32_t> formats, ids;
    EXPECT_EQ (f.dm->GetBankItems (CabBankLegacy, names, formats, ids), 2); // the count of formats
    EXPECT_EQ (names, juce::StringArray ({ "L1", "<EMPTY>", "L3" }));
    // A cab id is the bank times 1024 plus the slot. Bank 3 starts at 3 * 1024 = 3072, and the
    // scratchpad, bank 4, at 4096.
    EXPECT_EQ (ids, juce::Array<int32_t> ({ 3072, 3073, 3074 }));
    // The blank third format is not filled in, so the returned count can be smaller than the
    // number of names and ids added.
    EXPECT_EQ (formats, juce::Array<int32_t> ({ 0, 255 }));

    EXPECT_EQ (f.dm->GetBankItems (CabBankScratchpad, names, formats, ids), 2); // appended
    EXPECT_EQ (names.size(), 5);
    EXPECT_EQ (ids.getLast(), 4097);
    EXPECT_EQ (ids[3], 4096);

    // Neither an unread bank nor an unknown one touches the lists, so the five names of the two
    // calls above remain.
    EXPECT_EQ (f.dm->GetBankItems (CabBankFactory2, names, formats, ids), 0); // no list read
    EXPECT_EQ (f.dm->GetBankItems (7, names, formats, ids), 0);
    EXPECT_EQ (names.size(), 5);
}

TEST (CabBanks, EmptySlotIsFoundFromTheFirstSlotOnInTheWritableBanks)
{
    CabFixture f;
    juce::StringArray user;
    for (int i = 0; i < 16; ++i)
        user.add ("Cab " + juce::String (i));
    user.set (9, "EMPTY");
    user.set (11, "empty"); // a name, not an empty slot
    // This one counts as empty although it has spaces around it.
    user.set (12, " <EMPTY> ");
    f.FillBank (CabBankUser, user, {});
    // The factory bank gets an empty entry on purpose: its -1 below then comes from the bank being
    // refused and not from a full list.
    f.FillBank (CabBankFactory1, { "EMPTY" }, {});
    f.FillScratchpad ({ "A", "", "C" });

    // The search includes the first slot and does not wrap: from 10 it passes the name in 11 and
    // finds 12, and from 13 it gives -1 although 9 is empty. Slots after the 16 stored names are
    // not offered as free. A negative start, such as -5, searches from slot 0.
    const struct
    {
        int bank, first, expected;
    } cases[] = {
        { 2, 0, 9 }, { 2, 10, 12 }, { 2, 13, -1 }, { 2, -5, 9 },
        { 4, 0, 1 }, { 4, 2, -1 },
        { 0, 0, -1 }, // factory banks take no cabs
        { 3, 0, -1 }, { 9, 0, -1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (f.dm->FindEmptyCabSlot (c.bank, c.first), c.expected) << c.bank << " from " << c.first;

    CabFixture withoutLists;
    EXPECT_EQ (withoutLists.dm->FindEmptyCabSlot (CabBankUser, 0), -1);
}

TEST (CabBanks, FormatOfTheUnitsFlagsNeedsAReadyDevice)
{
    CabFixture f;
    // Before the device is identified even flags of 0 give 255; afterwards the same flags give
    // format 0.
    EXPECT_EQ (f.dm->BankFromFlags (0), 255);
    f.Identify (12, 0);
    // In these rows 0x10 or 0x20 gives format 1, also with a low bit beside them as in 0x31. Flags
    // of 0 give 0, while 1 or 0x40 alone give 255.
    const struct
    {
        int32_t flags, format;
    } cases[] = { { 0, 0 }, { 0x10, 1 }, { 0x20, 1 }, { 0x31, 1 }, { 1, 255 }, { 0x40, 255 } };
    for (const auto& c : cases)
        EXPECT_EQ (f.dm->BankFromFlags (c.flags), c.format) << c.flags;
}

TEST (CabBanks, SetCabNameChangesOnlySlotsThatExist)
{
    CabFixture f;
    f.FillBank (CabBankUser, { "A", "B" }, { 0 });
    f.FillScratchpad ({ "S1" });
    // Cleared so that the check below sees only a change made by SetCabName.
    f.List (CabBankUser)->changed = false;

    f.dm->SetCabName (CabBankUser, 1, "New", 2); // a name, but no format slot
    EXPECT_TRUE (f.List (CabBankUser)->changed.load());
    EXPECT_EQ (f.List (CabBankUser)->GetValueNames(), juce::StringArray ({ "A", "New" }));
    // Slot 1 has no entry in the format list, so the 2 is dropped and the list does not grow.
    EXPECT_EQ (f.List (CabBankUser)->GetIntegers(), juce::Array<int32_t> ({ 0 }));

    f.dm->SetCabName (CabBankScratchpad, 0, "S-new", 1);
    // Slot 1 lies past the single entry, so nothing is added and the count stays 1.
    f.dm->SetCabName (CabBankScratchpad, 1, "beyond", 1);
    ASSERT_EQ (f.dm->scratchpadCabNames.GetCount(), 1);
    EXPECT_EQ (f.dm->scratchpadCabNames.slots[0].name, "S-new");
    EXPECT_EQ (f.dm->scratchpadCabNames.slots[0].value, 1);
}

TEST (CabBanks, WriteUserCabChoosesTheFormByBankAndHeader)
{
    const struct
    {
        const char* what;
        int bank, slot;
        // The form byte decides the stored format: 0x80 gives 0, 0xA0 gives 1 and 0xB0 gives 2
        // together with the banked form. The unlisted 0x12 is still written, with format 255.
        uint8_t form;
        // A block of 2048 bytes is accepted and one of 2047 is refused.
        size_t bytes;
        bool ok, banked;
        // Without banking this is a destination, 2 for the user bank and 1 for the scratchpad. In
        // the banked form it is the bank number itself, so the scratchpad is 4 there.
        int32_t destinationOrBank, format;
    } cases[] = {
        { "user slot, normal IR", 2, 5, 0x80, 8192, true, false, 2, 0 },
        { "scratchpad, high resolution", 4, 3, 0xA0, 8192, true, false, 1, 1 },
        { "full length goes banked", 4, 3, 0xB0, 8192, true, true, 4, 2 },
        { "unknown form byte", 2, 0, 0x12, 2048, true, false, 2, 255 },
        { "one byte short", 2, 0, 0x80, 2047, false, false, 0, 0 },
        { "factory bank", 0, 0, 0x80, 8192, false, false, 0, 0 },
        { "factory bank, full length", 1, 0, 0xB0, 8192, false, false, 0, 0 },
        { "slot of another bank", 2, 1024, 0x80, 8192, false, false, 0, 0 },
    };

    for (const auto& c : cases)
    {
        // Fixture and conversion are made anew for each row, so builds holds only this row's calls
        // and the names start out as old.
        CabFixture f;
        FakeIrNamConversion conversion;
        f.Identify (12, 0);
        juce::StringArray user;
        for (int i = 0; i < 16; ++i)
            user.add ("old");
        // Each of the 16 names needs a format entry here, or the format of the written cab would
        // have no place to be stored.
        f.FillBank (CabBankUser, user, juce::Array<int32_t> ({ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 }));
        f.FillScratchpad ({ "old", "old", "old", "old" });

        juce::MemoryBlock out;
        // The block is made in whole 32-bit words and then cut to the exact size: 2047 bytes round
        // up to 512 words, which is 2048 bytes, and the copy below keeps 2047 of them.
        const auto block = MakeIrBlock ("  Fresh Cab  ", c.form, (c.bytes + 3) / 4);
        juce::MemoryBlock exact (block.getData(), c.bytes);
        EXPECT_EQ (f.dm->WriteUserCab (c.bank, c.slot, exact, true, out), c.ok) << c.what;

        const auto name = CabNameOf (*f.dm, c.bank, c.slot);
        if (! c.ok)
        {
            // A refused write must have no effect: nothing is converted, the output stays empty
            // and the name is not replaced.
            EXPECT_TRUE (conversion.builds.empty()) << c.what;
            EXPECT_TRUE (out.isEmpty()) << c.what;
            EXPECT_NE (name.name, "Fresh Cab") << c.what;
            continue;
        }
        ASSERT_EQ (conversion.builds.size(), 1u) << c.what;
        EXPECT_EQ (conversion.builds[0].banked, c.banked) << c.what;
        EXPECT_EQ (conversion.builds[0].bankOrDestination, c.destinationOrBank) << c.what;
        EXPECT_EQ (conversion.builds[0].slot, c.slot) << c.what;
        EXPECT_FALSE (out.isEmpty()) << c.what;
        // The name in the block has spaces around it, which are trimmed before it is stored.
        EXPECT_EQ (name.name, "Fresh Cab") << c.what;
        EXPECT_EQ (name.format, c.format) << c.what;
    }
}

TEST (CabBanks, WriteWithoutNameUpdateOrConversionLeavesTheNames)
{
    CabFixture f;
    f.FillScratchpad ({ "old" });
    juce::MemoryBlock out;
    const auto block = MakeIrBlock ("New", 0x80);

    EXPECT_FALSE (f.dm->WriteUserCab (CabBankScratchpad, 0, block, true, out)); // no conversion installed
    {
        // The conversion is installed for this scope only. The write now succeeds, but it is asked
        // not to update the name.
        tk7test::InstalledIrNamConversion conversion;
        EXPECT_TRUE (f.dm->WriteUserCab (CabBankScratchpad, 0, block, false, out));
    }
    // The old name has to survive both a failed write with the update on and a successful one with
    // it off.
    EXPECT_EQ (CabNameOf (*f.dm, CabBankScratchpad, 0).name, "old");
}

TEST (CabBanks, ImportAndExportQueueTheirOperations)
{
    CabFixture f;
    tk7test::InstalledIrNamConversion conversion;
    f.FillScratchpad ({ "old" });
    const auto block = MakeIrBlock ("Imported", 0x80);

    EXPECT_FALSE (f.dm->QueueImportUserCab (CabBankFactory1, 0, block));
    EXPECT_TRUE (f.dm->operationQueue.isEmpty());

    ASSERT_TRUE (f.dm->QueueImportUserCab (CabBankScratchpad, 0, block));
    juce::MemoryBlock expected;
    // Builds the same cab directly for comparison. The name update is off, so the name checked
    // below can only come from the import.
    ASSERT_TRUE (f.dm->WriteUserCab (CabBankScratchpad, 0, block, false, expected));
    EXPECT_EQ (f.dm->opImportUserCab.data, expected);
    EXPECT_TRUE (f.dm->opImportUserCab.progressComplete);
    EXPECT_EQ (CabNameOf (*f.dm, CabBankScratchpad, 0).name, "Imported");
    // A second import while the first is queued is refused and names nothing.
    EXPECT_FALSE (f.dm->QueueImportUserCab (CabBankScratchpad, 0, MakeIrBlock ("Second", 0x80)));
    EXPECT_EQ (CabNameOf (*f.dm, CabBankScratchpad, 0).name, "Imported");

    const struct
    {
        int bank, slot;
        bool queued;
        // These numbers differ from the cab ids of GetBankItems for the scratchpad, which counts
        // from 3072 here and from 4096 there: slot 3 is 3072 + 3 = 3075. The user bank counts from
        // 2048 in both, so slot 5 is 2053. Slots run from 0 to 1023, hence the refusal of -1 and
        // 1024.
        int32_t cab;
    } exports[] = { { 2, 5, true, 2053 }, { 4, 3, true, 3075 }, // the dump's own numbers
                    { 3, 5, false, 0 }, { 0, 1, false, 0 },
                    { 2, -1, false, 0 }, { 2, 1024, false, 0 } };
    for (const auto& e : exports)
    {
        // Back to idle before each row, because an export that is still active makes the next one
        // fail, and the queue would still hold the entry of the row before.
        f.dm->opExportUserCab.active = false;
        f.dm->operationQueue.clearQuick();
        EXPECT_EQ (f.dm->ExportUserCab (e.bank, e.slot), e.queued) << e.bank << ":" << e.slot;
        EXPECT_EQ (f.dm->operationQueue.size(), e.queued ? 1 : 0);
        if (e.queued)
        {
            EXPECT_EQ (f.dm->opExportUserCab.intArgument, e.cab);
        }
    }
    // The last row queued nothing, so no export is active and this one is accepted.
    ASSERT_TRUE (f.dm->ExportUserCab (CabBankUser, 0));
    EXPECT_FALSE (f.dm->ExportUserCab (CabBankUser, 1)); // the first is still active
    // The refused second export must not overwrite the cab number of the first.
    EXPECT_EQ (f.dm->opExportUserCab.intArgument, 2048);
}

TEST (CabBanks, ExportedCabIsSavedOnlyWhenItIsTheOneAskedFor)
{
    CabFixture f;
    tk7test::TempFolder temp;
    // Nothing in this test creates the cabs folder, so saving has to do it.
    const auto file = temp.dir.getChildFile ("cabs").getChildFile ("U0006.syx");
    const auto words = MakeIrBlock ("Exported", 0x80, 300);

    EXPECT_EQ (f.dm->WriteExportedUserCab (file), "The cab has not been read from the unit.");

    ASSERT_TRUE (f.dm->ExportUserCab (CabBankUser, 5));
    // The dump already matches the requested slot, so the two refusals that follow come from the
    // state of the operation: first still running, then failed.
    sim::BuildCabDumpStream (f.dm->lastCabDump, 2048 + 5, words, 0x11);
    EXPECT_EQ (f.dm->WriteExportedUserCab (file), "The cab has not been read from the unit."); // still running
    f.dm->opExportUserCab.Finish (OPERATION_FAILED);
    EXPECT_EQ (f.dm->WriteExportedUserCab (file), "The cab has not been read from the unit.");
    EXPECT_FALSE (file.exists());

    // Only the result changes here. Dump and requested slot are the same as in the refused calls,
    // so this field alone lets the save through.
    f.dm->opExportUserCab.result = OPERATION_DONE;
    ASSERT_EQ (f.dm->WriteExportedUserCab (file), "");
    juce::MemoryBlock written;
    ASSERT_TRUE (file.loadFileAsData (written));
    EXPECT_EQ (written, f.dm->lastCabDump);
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles), 1); // no temporary left

    // A dump left from another slot is not saved under this export's name.
    f.dm->lastCabDump.reset();
    // The operation still counts as done and the dump is complete; only its cab number, 2054 in
    // place of 2053, leads to the refusal.
    sim::BuildCabDumpStream (f.dm->lastCabDump, 2048 + 6, words, 0x11);
    EXPECT_EQ (f.dm->WriteExportedUserCab (file), "The cab read from the unit is not the one asked for.");
    ASSERT_TRUE (file.loadFileAsData (written));
    EXPECT_NE (written, f.dm->lastCabDump); // the earlier file is untouched
}
