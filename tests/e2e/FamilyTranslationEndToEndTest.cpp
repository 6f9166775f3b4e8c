// Presets and library blocks of the flagship model reach the TK7 through the
// family translator that start-up installs: the editor's device manager talks
// to the simulated unit over the pseudo-terminal, as with a real unit.
#include "device/ExecutorBench.h"

#include "support/FamilyPresets.h"
#include "device/Jobs.h"
#include "files/FamilyTranslatorSetup.h"
#include "link/BlockDataTransfer.h"
#include "model/BlockLibraryFile.h"
#include "model/BlockLibraryTK7.h"
#include "model/EffectManager.h"
#include "sim/PtyUnit.h"
#include "sim/Waiting.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tk7test;

namespace
{
// Both folders hang off one directory: library files go into its "library" child, while the
// translation log lies in the directory itself, where LogText looks for it.
struct Folders : BlockLibraryConfiguration
{
    explicit Folders (const juce::File& d) : dir (d) {}
    juce::File GetBlockLibraryFolder() const override { return dir.getChildFile ("library"); }
    juce::File GetTranslationLogFolder() const override { return dir; }
    juce::File dir;
};

// Joins a simulated unit, the MIDI transport, the block library and the device manager for one
// test. The constructor only records whether the link came up, because a fatal gtest assertion
// cannot be used there; a test therefore asserts connected first, then Identify(), and only then
// starts a paste.
struct FamilyBench
{
    FamilyBench()
    {
        RegisterStandardDeviceJobs();
        ::setenv ("TK7_EXTRA_SERIAL_PORTS", linkPath.toRawUTF8(), 1);
        // Set before the pseudo-terminal exists, so the first version query already meets 12.0,
        // the same version that SetDevice gives the library below.
        unit.WithState ([] (tk7sim::UnitState& s) {
            s.firmwareMajor = 12;
            s.firmwareMinor = 0;
        });
        endpoint = std::make_unique<tk7sim::PtyUnit> (unit, linkPath);
        // The port list is read after setenv has named the extra port and the endpoint has created
        // it; ConnectByNames then uses that one path for both directions.
        transport.RefreshDeviceLists (true, false);
        connected = endpoint->IsOpen() && transport.ConnectByNames (linkPath, linkPath, false);

        library.SetConfiguration (&folders);
        library.SetDevice (17, 12, 0);
        library.AddDefaultCompatibility (kDeviceCompatibilityRows); // as the application registers them
        library.AddDefaultCompatibility (kFamilyCompatibilityRows);
        // The callback stores its results in members of this bench, so library, effects and
        // folders must be ready by now. The translator is kept in shared so that a test can
        // compare it with the one the manager uses.
        bench = std::make_unique<DeviceBench> (transport, [this] (OstraDeviceContext& context) {
            shared = InstallFamilyTranslator (context, &library, temp.dir);
            context.blockLibraryManager = &library;
            context.effectManager = &effects;
        });
    }

    // The device manager goes first, while the transport, library and translator it works with
    // still exist. Clearing the variable keeps later tests in the process from seeing a port in a
    // deleted folder.
    ~FamilyBench()
    {
        bench.reset();
        ::unsetenv ("TK7_EXTRA_SERIAL_PORTS");
    }

    OstraDeviceManager& dm() { return *bench->dm; }

    void Tick()
    {
        bench->harness->Tick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }

    // True means that the machine has ended, not that it succeeded, so callers check its result
    // too. A queued machine is not active yet, hence the test of both conditions. The unsigned
    // subtraction keeps the 30 second limit right when the millisecond counter wraps.
    bool RunToEnd (PresetStateMachine& machine)
    {
        const auto start = juce::Time::getMillisecondCounter();
        while (machine.active || dm().operationQueue.contains (&machine))
        {
            if (juce::Time::getMillisecondCounter() - start > 30000)
                return false;
            Tick();
        }
        Tick();
        return true;
    }

    // RunToEnd returns true at once for a machine that is neither queued nor active, so a tick
    // comes first and the result is checked as well.
    bool Identify()
    {
        Tick();
        return RunToEnd (dm().opQueryDeviceVersion) && dm().opQueryDeviceVersion.result == OPERATION_DONE;
    }

    // The order of the members matters: linkPath and folders are built from temp, and bench stands
    // last so that it is destroyed before everything it refers to.
    TempFolder temp;
    juce::String linkPath = temp.dir.getChildFile ("tk7-unit").getFullPathName();
    tk7sim::SimulatedUnit unit;
    std::unique_ptr<tk7sim::PtyUnit> endpoint;
    MidiProcessing transport;
    bool connected = false;
    Folders folders { temp.dir };
    TK7BlockLibraryManager library;
    TK7EffectManager effects;
    std::unique_ptr<PresetTranslatorOstra> shared;
    std::unique_ptr<DeviceBench> bench;
};

juce::String LogText (const FamilyBench& b)
{
    return b.temp.dir.getChildFile ("preset_translator.log").loadFileAsString();
}
} // namespace

TEST (FamilyTranslationEndToEnd, APastedFlagshipPresetReadsBackAsAValidTK7PresetWithTheTranslatedGrid)
{
    FamilyBench b;
    ASSERT_TRUE (b.connected);
    ASSERT_TRUE (b.Identify());
    ASSERT_EQ (b.dm().presetTranslator, b.shared.get());

    auto p = FamilyPreset (16, "From The Flagship", 328);
    // The flagship's grid runs down the columns with six rows each, so index 6 is column 1, row 0
    // and 13 * 6 is column 13, row 0.
    p.grid[0] = Cell (37);
    p.grid[6] = Cell (58, 1);     // column 1, row 0
    p.grid[4] = Cell (62, 1);     // row 4: moves into the first empty cell
    p.grid[13 * 6] = Cell (1024); // a shunt outside the TK7's grid
    p.records = { Record (2, 178, 4), Record (58, 142, 4), Record (62, 106, 4) };
    ASSERT_TRUE (b.dm().ImportPreset (0, 20, DumpOf (tk7sim::EncodeSimPreset (p), 16)));
    ASSERT_TRUE (b.RunToEnd (b.dm().opPastePreset));
    ASSERT_EQ (b.dm().opPastePreset.result, OPERATION_DONE);
    EXPECT_TRUE (b.bench->dialogs.alerts.empty());

    // Read back through the link as any preset of the unit.
    DeviceMessage request;
    const auto location = PRESET_LOCATION::storedPreset (20);
    BuildPresetDumpRequest (&request, &location, 0x11);
    // The transport is handed the address of this local message, so the test waits for its end
    // before it reads the replies.
    b.transport.SendMessage (&request);
    ASSERT_EQ (tk7sim::WaitForEnd (request), MESSAGE_COMPLETE);
    PRESET_DUMP dump;
    ASSERT_TRUE (ParsePresetDumpReplies (&request, dump));
    const auto block = BytesOf (dump.data);
    ASSERT_EQ (block.size(), 16384u);
    EXPECT_TRUE (tk7sim::SimChecksumHolds (block));
    tk7sim::SimPreset back;
    ASSERT_TRUE (tk7sim::DecodeSimPreset (block, 17, back));
    EXPECT_EQ (back.name, "From The Flagship");
    EXPECT_EQ (back.version, 327);
    // The TK7's 48 cells are 12 columns of four rows. Column 1, row 0 therefore moves from index 6
    // to 4, row 4 of column 0 no longer exists, and column 13 falls away; the comparison of the
    // whole grid also proves that the shunt left nothing behind.
    std::vector<uint32_t> grid (48, 0);
    grid[0] = Cell (37);
    grid[1] = Cell (62); // moved, its connections cleared
    grid[4] = Cell (58, 1);
    EXPECT_EQ (back.grid, grid);
    ASSERT_EQ (back.records.size(), 3u);
    EXPECT_EQ (back.records[0].params, 130); // controllers in the TK7's numbering
    EXPECT_TRUE (LogText (b).contains ("Translating Orbis Neo preset: From The Flagship"));
}

TEST (FamilyTranslationEndToEnd, AFlagshipLibraryBlockLoadsIntoTheUnit)
{
    FamilyBench b;
    ASSERT_TRUE (b.connected);
    ASSERT_TRUE (b.Identify());

    // Amp 1 saved on the flagship: four channels of 142 values.
    juce::Array<uint32_t> words;
    // Each value names its origin: 1000 times the channel plus the parameter, so 1021 can only be
    // parameter 21 of channel 1.
    for (uint32_t k = 0; k < 4; ++k)
        for (uint32_t j = 0; j < 142; ++j)
            words.add (1000 * k + j);
    juce::MemoryBlock data;
    ASSERT_TRUE (BuildBlockDataStream (data, 58, words, 16));
    BLOCK_DATA record;
    record.modelId = 16;
    record.firmwareMajor = 0x21;
    record.firmwareMinor = 2;
    record.effectType = 10;
    record.name = "Flagship Amp";
    record.AddChannel (data, false);
    const auto file = b.folders.GetBlockLibraryFolder().getChildFile ("Amplifier/Flagship Amp.blk");
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE (file.replaceWithData (BuildBlockFileImage (record).getData(), BuildBlockFileImage (record).getSize()));

    int32_t code = -1;
    juce::String message;
    ASSERT_EQ (b.library.ReadBlockFile (file.getFullPathName(), code, message), 1) << code << " " << message;
    auto* entry = b.library.GetEntry (0);
    ASSERT_NE (entry, nullptr);

    b.dm().PasteBlock (58, entry, false);
    ASSERT_TRUE (b.RunToEnd (b.dm().opBlockPaste));
    ASSERT_EQ (b.dm().opBlockPaste.result, OPERATION_DONE);

    std::vector<uint16_t> stored;
    b.unit.WithState ([&] (tk7sim::UnitState& s) { stored = s.blockData[58]; });
    // The flagship's 142 values per channel become 144, so channel 1 starts at index 144 and its
    // parameter 1 is at 145.
    ASSERT_EQ (stored.size(), 4u * 144u);
    EXPECT_EQ (stored[1], 21);              // the flagship's parameter 21 is the TK7's 1
    EXPECT_EQ (stored[144 + 1], 1000 + 21); // in every channel
    EXPECT_TRUE (LogText (b).contains ("- Approximating Amp 1: parameter map not supplied."));
}
