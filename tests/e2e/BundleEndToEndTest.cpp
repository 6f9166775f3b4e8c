// Preset bundles end to end over the pseudo-terminal: the current preset and
// its user IRs exported through the device manager's operation, written to a
// bundle file, read back and imported into other slots, as with a real unit.
#include "device/ExecutorBench.h"

#include "device/CabBanks.h"
#include "files/FamilyTranslatorSetup.h"
#include "files/PresetBundleFile.h"
#include "model/EffectManager.h"
#include "sim/PtyUnit.h"
#include "support/InstalledIrNamConversion.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tk7test;

namespace
{
// Unpacks the 31-character name at the start of an IR's data, four characters to a word with the
// lowest byte first: character 5 is in word 1, shifted down by 8 bits. Needs at least eight words,
// so check that the IR exists before calling it.
std::string CabName (const std::vector<uint32_t>& words)
{
    std::string name;
    for (size_t i = 0; i < 31; ++i)
        name += (char) ((words[i / 4] >> (8 * (i % 4))) & 0xFF);
    return juce::String (name).trim().toStdString();
}

// Joins the simulated unit, the serial transport and the device manager without the application's
// window. Tests must check connected first, as the constructor only records a failed connection.
struct BundleBench
{
    BundleBench()
    {
        ::setenv ("TK7_EXTRA_SERIAL_PORTS", linkPath.toRawUTF8(), 1);
        // Only channel A plays user IRs. Parameter 0 holds the bank and 4 the number of its first
        // slot, 1 and 5 those of its second, which gives bank 2 with slots 5 and 6.
        unit.WithState ([] (tk7sim::UnitState& s) {
            s.grid = {};
            s.grid[0] = tk7sim::cabBlockId;
            s.parameters[{ 62, 0 }] = 2, s.parameters[{ 62, 4 }] = 5;
            s.parameters[{ 62, 1 }] = 2, s.parameters[{ 62, 5 }] = 6;
            for (int slot : { 5, 6 })
            {
                auto words = tk7sim::SyntheticCab (CabIdOf (2, slot));
                tk7sim::SetCabHeaderName (words, "Cab " + std::to_string (slot));
                s.cabData[CabIdOf (2, slot)] = words;
            }
        });
        endpoint = std::make_unique<tk7sim::PtyUnit> (unit, linkPath);
        transport.RefreshDeviceLists (true, false);
        connected = endpoint->IsOpen() && transport.ConnectByNames (linkPath, linkPath, false);
        // The callback fills the context the device manager is built with. The translator and the
        // effect manager stay owned by this struct, so both have to outlive the bench.
        bench = std::make_unique<DeviceBench> (transport, [this] (OstraDeviceContext& context) {
            shared = InstallFamilyTranslator (context, nullptr, temp.dir);
            context.effectManager = &effects;
        });
        bench->config.m_irProcessingMode = 1;
        bench->config.m_irOutputFormat = 1;
        // The user bank's names as the name jobs leave them.
        for (int n = 0; n < 16; ++n)
        {
            effects.AddParamValueName (62, 0xFFF3, "Cab " + juce::String (n));
            effects.AddCabinetParamValue (0xFFF3, 0);
        }
    }

    ~BundleBench()
    {
        // The device manager goes first, while the transport and the unit it talks to still exist.
        bench.reset();
        ::unsetenv ("TK7_EXTRA_SERIAL_PORTS");
    }

    OstraDeviceManager& dm() { return *bench->dm; }

    /** Runs an operation to its end, ticking as the main window does; the
        message loop drives the stream sender. */
    bool Run (PresetStateMachine& machine)
    {
        dm().PushOperation (&machine);
        const auto start = juce::Time::getMillisecondCounter();
        // A pushed operation may wait in the queue before it becomes active, so both are checked;
        // testing active alone could end the loop before the operation has begun.
        while (machine.active || dm().operationQueue.contains (&machine))
        {
            // Gives up after 60 seconds. The unsigned difference stays right even if the
            // millisecond counter wraps in between.
            if (juce::Time::getMillisecondCounter() - start > 60000)
                return false;
            bench->harness->Tick();
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        }
        bench->harness->Tick();
        return machine.result == OPERATION_DONE;
    }

    // Declaration order matters: linkPath is built from temp, and members are destroyed in
    // reverse, so what the bench points to must stand above it.
    TempFolder temp;
    juce::String linkPath = temp.dir.getChildFile ("tk7-unit").getFullPathName();
    InstalledIrNamConversion conversion;
    tk7sim::SimulatedUnit unit;
    std::unique_ptr<tk7sim::PtyUnit> endpoint;
    MidiProcessing transport;
    bool connected = false;
    TK7EffectManager effects;
    std::unique_ptr<PresetTranslatorOstra> shared;
    std::unique_ptr<DeviceBench> bench;
};
} // namespace

TEST (BundleEndToEnd, ExportedToAFileAndImportedIntoOtherSlots)
{
    BundleBench b;
    ASSERT_TRUE (b.connected);
    ASSERT_TRUE (b.bench->Identify());

    ASSERT_TRUE (b.Run (b.dm().opExportPresetBundle));
    ASSERT_EQ (b.dm().bundle->cabItems.size(), 8); // four channels of two slots
    EXPECT_EQ (b.dm().bundle->cabItems[0]->file, "cabs/Cab 5.syx");
    EXPECT_EQ (b.dm().bundle->cabItems[1]->file, "cabs/Cab 6.syx");

    const auto file = b.temp.dir.getChildFile ("Exported.ornBundle");
    ASSERT_EQ (WritePresetBundle (*b.dm().bundle, file), "");
    // Read into a fresh bundle, so that the import works from what the file holds and not from
    // what the export left in memory.
    PRESET_BUNDLE read;
    ASSERT_EQ (ReadPresetBundle (file, read), "");
    ASSERT_EQ (read.cabItems.size(), 2); // the empty factory slots of channels B to D stay behind
    for (auto* item : read.cabItems)
    {
        // The IRs came from slots 5 and 6, so adding 5 gives two slots that the bench left without
        // IR data.
        item->number += 5; // slots 10 and 11
        item->selected = true;
    }
    read.presetSelected = true;
    read.presetLocation = 12;
    *b.dm().bundle = read;

    ASSERT_TRUE (b.Run (b.dm().opImportPresetBundle));
    b.unit.WithState ([] (tk7sim::UnitState& s) {
        for (int slot : { 10, 11 })
        {
            ASSERT_EQ (s.cabData.count (CabIdOf (2, slot)), 1u) << slot;
            // The name travels in the IR's own data: slot 10 must now hold "Cab 5" and slot 11
            // "Cab 6".
            EXPECT_EQ (CabName (s.cabData[CabIdOf (2, slot)]), "Cab " + std::to_string (slot - 5));
        }
        ASSERT_EQ (s.storedPresets.count (12), 1u);
        // The stored preset is loaded into a separate state, because the unit's current one was
        // set up by the bench and would not show what the import wrote.
        tk7sim::UnitState stored;
        tk7sim::LoadPresetContent (stored, s.storedPresets[12]);
        const auto words = tk7sim::CabBlockWords (stored);
        // The import has to redirect the preset to the new places: the banks in words 0 and 1 stay
        // 2, while the numbers in words 4 and 5 go from 5 and 6 to 10 and 11.
        EXPECT_EQ (words[0], 2);
        EXPECT_EQ (words[4], 10);
        EXPECT_EQ (words[1], 2);
        EXPECT_EQ (words[5], 11);
    });
    EXPECT_TRUE (b.bench->dialogs.alerts.empty());
}
