// User cabs and downloads against the simulated unit on a loopback port, the
// device manager run by the main window's tick: a cab exported to a file and
// imported back, a download the unit refuses, and free slots found from the
// names the unit reports.
#include "device/CabBanks.h"
#include "device/OperationBench.h"
#include "support/FakeIrNamConversion.h" // the test blocks and their reader

#include <gtest/gtest.h>

namespace
{
std::vector<uint32_t> WordsOf (const juce::MemoryBlock& block)
{
    std::vector<uint32_t> words (block.getSize() / 4);
    std::memcpy (words.data(), block.getData(), words.size() * 4); // little-endian host
    return words;
}

/** The loopback bench with the application's IR conversion. */
struct CabDevice : OperationBench
{
    /** Reads the user and scratchpad names from the unit, as the commands do. */
    bool RefreshCabNames()
    {
        auto& op = dm().opRefreshCabinetNames;
        dm().PushOperation (&op);
        op.jobArgument = -1; // the user bank and the scratchpad
        return RunToEnd (op) && op.result == OPERATION_DONE;
    }
};
} // namespace

TEST (UserCabTransfer, ACabExportedAndImportedBackIsByteIdentical)
{
    CabDevice d;
    ASSERT_TRUE (d.connected);
    ASSERT_TRUE (d.Identify());
    tk7test::TempFolder temp;

    for (const auto& [bank, slot] : { std::pair { (int) CabBankUser, 6 }, std::pair { (int) CabBankScratchpad, 2 } })
    {
        SCOPED_TRACE (bank);
        const int cab = CabIdOf (bank, slot);
        const auto stored = WordsOf (tk7test::MakeIrBlock ("Room " + juce::String (cab), 0x80, 2048, (uint32_t) cab));
        d.unit.WithState ([&] (tk7sim::UnitState& s) { s.cabData[cab] = stored; return 0; });
        ASSERT_TRUE (d.RefreshCabNames());

        const auto first = temp.dir.getChildFile ("first.syx"), second = temp.dir.getChildFile ("second.syx");
        juce::MemoryBlock exported, again;
        ASSERT_TRUE (d.dm().ExportUserCab (bank, slot));
        ASSERT_TRUE (d.RunToEnd (d.dm().opExportUserCab));
        ASSERT_EQ (d.dm().opExportUserCab.result, OPERATION_DONE);
        ASSERT_EQ (d.dm().WriteExportedUserCab (first), "");

        // The slot is overwritten on the unit, then the exported file goes back in.
        d.unit.WithState ([&] (tk7sim::UnitState& s) { s.cabData[cab] = { 1, 2, 3 }; return 0; });
        ASSERT_TRUE (first.loadFileAsData (exported));
        ASSERT_TRUE (d.dm().QueueImportUserCab (bank, slot, tk7test::IrBlockOfCabFile (exported)));
        ASSERT_TRUE (d.RunToEnd (d.dm().opImportUserCab));
        EXPECT_EQ (d.dm().opImportUserCab.result, OPERATION_DONE);
        EXPECT_EQ (d.unit.WithState ([&] (tk7sim::UnitState& s) { return s.cabData[cab]; }), stored);

        ASSERT_TRUE (d.dm().ExportUserCab (bank, slot));
        ASSERT_TRUE (d.RunToEnd (d.dm().opExportUserCab));
        ASSERT_EQ (d.dm().WriteExportedUserCab (second), "");
        ASSERT_TRUE (second.loadFileAsData (again));
        EXPECT_EQ (again, exported);

        // What the editor now shows for the slot is what the unit reports.
        juce::String shown;
        int32_t format = -1;
        ASSERT_TRUE (d.dm().GetCabName (bank, slot, shown, format));
        EXPECT_EQ (shown, "Room " + juce::String (cab));
        EXPECT_EQ (format, 0);
    }
}

TEST (UserCabTransfer, ARefusedStreamFailsItsOperationAndStoresNothing)
{
    CabDevice d;
    ASSERT_TRUE (d.connected);
    ASSERT_TRUE (d.Identify());
    const auto before = d.unit.WithState ([] (tk7sim::UnitState& s) { return s.cabData; });

    // A download the unit refuses from its second message on.
    juce::MemoryBlock stream;
    sim::BuildCabDumpStream (stream, CabIdOf (CabBankScratchpad, 2), tk7test::MakeIrBlock ("Refused", 0x80), 0x11);
    d.unit.WithState ([] (tk7sim::UnitState& s) { s.streamResult = 26; s.streamResultAfter = 1; return 0; });
    ASSERT_TRUE (d.dm().QueueSysexDownload (stream));
    ASSERT_TRUE (d.RunToEnd (d.dm().opDownload));
    EXPECT_EQ (d.dm().opDownload.result, OPERATION_FAILED);
    EXPECT_FALSE (d.dm().IsDownloadActive());

    // An import into a slot the unit does not have is refused by the unit itself.
    d.unit.WithState ([] (tk7sim::UnitState& s) { s.streamResult = 0; s.streamLog.clear(); return 0; });
    ASSERT_TRUE (d.dm().QueueImportUserCab (CabBankUser, 200, tk7test::MakeIrBlock ("Too far", 0x80)));
    ASSERT_TRUE (d.RunToEnd (d.dm().opImportUserCab));
    EXPECT_EQ (d.dm().opImportUserCab.result, OPERATION_FAILED);

    EXPECT_EQ (d.unit.WithState ([] (tk7sim::UnitState& s) { return s.cabData; }), before);
}

TEST (UserCabTransfer, FreeSlotsComeFromTheNamesTheUnitReports)
{
    CabDevice d;
    ASSERT_TRUE (d.connected);
    ASSERT_TRUE (d.Identify());
    d.unit.WithState ([] (tk7sim::UnitState& s) {
        for (int slot = 0; slot < 16; ++slot)
            if (slot != 3 && slot != 12)
                s.cabNames[CabIdOf (CabBankUser, slot)] = "User " + std::to_string (slot);
        for (int slot = 0; slot < 16; ++slot)
            s.cabNames[CabIdOf (CabBankScratchpad, slot)] = "Scratch " + std::to_string (slot);
        return 0;
    });
    ASSERT_TRUE (d.RefreshCabNames());

    EXPECT_EQ (d.dm().FindEmptyCabSlot (CabBankUser, 0), 3);
    EXPECT_EQ (d.dm().FindEmptyCabSlot (CabBankScratchpad, 0), -1);

    // A cab imported into the free slot takes it, on the unit and in the names.
    ASSERT_TRUE (d.dm().QueueImportUserCab (CabBankUser, 3, tk7test::MakeIrBlock ("Filled", 0xA0)));
    ASSERT_TRUE (d.RunToEnd (d.dm().opImportUserCab));
    ASSERT_EQ (d.dm().opImportUserCab.result, OPERATION_DONE);
    EXPECT_EQ (d.dm().FindEmptyCabSlot (CabBankUser, 0), 12);

    juce::StringArray names;
    juce::Array<int32_t> formats, ids;
    d.dm().GetBankItems (CabBankUser, names, formats, ids);
    const auto cached = std::make_pair (names[3], formats[3]);
    ASSERT_TRUE (d.RefreshCabNames());
    names.clearQuick();
    formats.clearQuick();
    d.dm().GetBankItems (CabBankUser, names, formats, ids);
    EXPECT_EQ (std::make_pair (names[3], formats[3]), cached);
    EXPECT_EQ (names[3], "Filled");
    EXPECT_EQ (formats[3], 1);
}
