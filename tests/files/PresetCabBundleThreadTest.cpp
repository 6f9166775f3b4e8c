// The bundle thread against the simulated unit on its loopback port: a preset
// with its IRs read into a bundle, and bundles written back into other slots.
#include "../device/JobsTestSupport.h"

#include "device/CabBanks.h"
#include "files/FamilyTranslatorSetup.h"
#include "files/PresetCabBundleThread.h"
#include "media/NamSysex.h"
#include "support/FamilyPresets.h"
#include "support/InstalledIrNamConversion.h"

using namespace jobstest;

namespace
{
// Also the step between channels in the words of a stored Cab block: parameter p of channel c is
// word c * 106 + p.
constexpr int kParams = 106; // per channel of a Cab block

// Connects a real transport to the simulated unit and gives the thread a device manager that is
// filled by hand instead of by the identification and name jobs. Retargeted, Export and Import
// drive the thread; StoredCabWords and HasCab look at what reached the unit.
class BundleThreadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The loopback port has to exist before the device lists are refreshed, or the connection
        // by name would not find it.
        loopback = std::make_unique<tk7sim::LoopbackUnit> (unit, "TK7 Bundle Loopback");
        transport = std::make_unique<MidiProcessing>();
        transport->RefreshDeviceLists (false, false);
        ASSERT_TRUE (transport->ConnectByNames ("TK7 Bundle Loopback", "TK7 Bundle Loopback", false));
        sender = std::make_unique<TransportStreamSender> (*transport);

        OstraDeviceContext context;
        // The context passes through the translator setup before the device manager is built from
        // it. The fixture keeps the translator, which is declared before the device manager and so
        // outlives it.
        translator = InstallFamilyTranslator (context, nullptr, temp.dir);
        dm = std::make_unique<TK7DeviceManager> (context);
        dm->identified = true;
        dm->sysInfoValid = true;
        dm->deviceInfo = UnitIdentity();
        unit.WithState ([this] (tk7sim::UnitState& s) {
            for (int i = 0; i < 5; ++i)
                dm->sysInfo.values[i] = s.systemInfo[(size_t) i];
        });
        // The cab names as the name jobs leave them.
        dm->effectManager = &effects;
        // Names are appended, so the loop index is the slot number. Slot 5 is the "Room" that the
        // preset below refers to twice, and the type 0 stands for a standard IR.
        for (int n = 0; n < 32; ++n)
        {
            effects.AddParamValueName (62, 0xFFF3, n == 5 ? "Room" : "User " + juce::String (n));
            effects.AddCabinetParamValue (0xFFF3, 0);
        }
        for (int n = 0; n < 16; ++n)
            dm->scratchpadCabNames.slots.add ({ n == 2 ? "Pad" : "Scratch " + juce::String (n), 0 });
        config.m_irProcessingMode = 1;
        config.m_irOutputFormat = 1;

        // The Variobox names of the first two slots.
        for (int p : { 85, 86 })
        {
            // The definition comes from the simulator's own description, and its value names are
            // then replaced by ones that spell out parameter and value. An exported name like
            // "Vario 85.3" thus shows which parameter it was read from.
            tk7sim::ParamDescription d;
            ASSERT_TRUE (tk7sim::DescribeParam (11, p, d));
            const auto data = tk7sim::DefinitionData (d, 32);
            ASSERT_TRUE (effects.SetParamDefinition (62, (uint16_t) p, juce::MemoryBlock (data.data(), data.size())));
            auto* definition = effects.FindParamDefinition (62, (uint16_t) p);
            ASSERT_NE (definition, nullptr);
            definition->ClearValueNames();
            for (int v = 0; v < 4; ++v)
                definition->AddValueName ("Vario " + juce::String (p) + "." + juce::String (v));
        }

        // The preset on the unit that the export reads. In a Cab block parameters 0 and 1 are the
        // banks of the first two slots, 4 and 5 their numbers, and 24 the mute of the first.
        // Channel D is left unset and reads as factory IR 0 in both slots.
        unit.WithState ([] (tk7sim::UnitState& s) {
            s.currentPreset = 3;
            // The blanks around the name have to be gone from the bundle's preset name and from
            // the file name made of it.
            s.presetNames[3] = "  Bundle Me ";
            s.grid = {};
            s.grid[0] = 37;  // not an IR block: skipped
            s.grid[1] = 62;
            auto& a = s.parameters;     // channel A, the selected one
            a[{ 62, 0 }] = 2, a[{ 62, 4 }] = 5, a[{ 62, 24 }] = 1;
            a[{ 62, 1 }] = 2, a[{ 62, 5 }] = 5;  // the same user IR again
            a[{ 62, 2 }] = 2, a[{ 62, 6 }] = 9;  // slot 2: not on this unit
            auto& b = s.otherChannels[{ 62, 1 }]; // Variobox
            b[31] = 1, b[85] = 3, b[86] = 0;
            auto& c = s.otherChannels[{ 62, 2 }];
            c[0] = 0, c[4] = 7;   // factory
            c[1] = 4, c[5] = 2;   // scratchpad
        });
        NewThread();
    }

    void TearDown() override
    {
        if (thread != nullptr)
        {
            // The job must have ended before the objects it works with are destroyed below. The
            // resets then go from user to used: thread, device manager, transport, port.
            EXPECT_TRUE (thread->StopJob (5000));
        }
        thread.reset();
        dm.reset();
        transport.reset();
        loopback.reset();
    }

    // Replaces the thread, so a reference obtained from the old one's GetBundle ends here. The
    // time-outs are short because several tests let requests go unanswered and wait for them to
    // run out.
    void NewThread()
    {
        DeviceThreadContext context;
        context.transport = transport.get();
        context.streamSender = sender.get();
        context.effectManager = &effects;
        context.deviceManager = dm.get();
        context.configuration = &config;
        thread = std::make_unique<PresetCabBundleThread> (context, UnitIdentity());
        thread->m_requestTimeoutMs = 300;
        thread->m_longRequestTimeoutMs = 500;
    }

    // Runs on the thread that is there and waits for its end before reading the result, since the
    // job works in the background.
    DEVICE_JOB_RESULT Export()
    {
        thread->StartExport();
        EXPECT_TRUE (Ends (*thread, 60000));
        return thread->GetJobResult();
    }

    DEVICE_JOB_RESULT Import (const PRESET_BUNDLE& bundle)
    {
        // An import gets a thread of its own, so after the call GetBundle returns the imported
        // bundle and not the exported one.
        NewThread();
        thread->StartImport (bundle);
        EXPECT_TRUE (Ends (*thread, 60000));
        return thread->GetJobResult();
    }

    /** An exported bundle with its IRs aimed at user slot 10 and scratchpad slot 3, preset 9. */
    PRESET_BUNDLE Retargeted()
    {
        EXPECT_EQ (Export(), JOB_RESULT_DONE);
        // A copy, because Import replaces the thread that owns the exported bundle.
        PRESET_BUNDLE b = thread->GetBundle();
        for (auto* item : b.cabItems)
        {
            // Items without data, the factory IRs and the Variobox ones, stay unselected, so the
            // import must leave their references as they are.
            item->selected = ! item->data.isEmpty();
            // Both references to "Room" move to slot 10 together, as they share one IR.
            if (item->bank == 2)
                item->number = 10;
            else if (item->bank == 4)
                item->number = 3;
        }
        b.presetSelected = true;
        b.presetLocation = 9;
        return b;
    }

    /** Block 62's words in a stored preset. */
    std::vector<uint16_t> StoredCabWords (int preset)
    {
        // The stored preset is loaded into a separate unit state, so looking at it does not
        // disturb the simulated unit's current preset. An empty result means that nothing was
        // stored there.
        return unit.WithState ([preset] (tk7sim::UnitState& s) {
            auto it = s.storedPresets.find (preset);
            if (it == s.storedPresets.end())
                return std::vector<uint16_t>();
            tk7sim::UnitState copy;
            tk7sim::LoadPresetContent (copy, it->second);
            return tk7sim::CabBlockWords (copy);
        });
    }

    // Cabs are looked up by the single number that CabIdOf makes of bank and slot.
    bool HasCab (int cab)
    {
        return unit.WithState ([cab] (tk7sim::UnitState& s) { return s.cabData.count (cab) != 0; });
    }

    tk7test::TempFolder temp;
    tk7test::InstalledIrNamConversion conversion;
    // Declared before the port, transport and thread, and so destroyed after them. The same order
    // keeps config and effects alive for the device manager and the thread, which hold plain
    // pointers to them.
    SilentUnit unit;
    std::unique_ptr<tk7sim::LoopbackUnit> loopback;
    std::unique_ptr<MidiProcessing> transport;
    std::unique_ptr<TransportStreamSender> sender;
    std::unique_ptr<PresetTranslatorOstra> translator;
    TK7GlobalConfiguration config;
    TK7EffectManager effects;
    std::unique_ptr<TK7DeviceManager> dm;
    std::unique_ptr<PresetCabBundleThread> thread;
};
} // namespace

TEST_F (BundleThreadTest, ExportReadsThePresetAndEachUserIrOnce)
{
    ASSERT_EQ (Export(), JOB_RESULT_DONE);
    const auto& b = thread->GetBundle();
    EXPECT_EQ (b.deviceId, tk7sim::unitModel);
    EXPECT_EQ (b.deviceMajor, 12);
    EXPECT_EQ (b.presetLocation, 3);
    EXPECT_EQ (b.presetName, "Bundle Me");
    EXPECT_EQ (b.presetFile, "Bundle Me.syx");
    PRESET_DUMP dump;
    EXPECT_TRUE (ParsePresetDumpStream (b.presetData.getData(), b.presetData.getSize(), dump));

    struct Expected
    {
        // A bank of -1 marks a Variobox slot, whose number is the value of its parameter. A null
        // name is not compared, and data also says whether a file name is expected.
        int channel, slot, bank, number, mute;
        const char* name;
        bool data, duplicate;
    };
    // Four channels of two slots. The third slot set in channel A is missing because this unit
    // does not have it. In channel D both slots are factory IR 0, so the second is a duplicate
    // although neither has data.
    const Expected expected[] = {
        { 0, 0, 2, 5, 1, "Room", true, false },   { 0, 1, 2, 5, 0, "Room", true, true },
        { 1, 0, -1, 3, 0, "Vario 85.3", false, false }, { 1, 1, -1, 0, 0, "Vario 86.0", false, false },
        { 2, 0, 0, 7, 0, nullptr, false, false }, { 2, 1, 4, 2, 0, "Pad", true, false },
        { 3, 0, 0, 0, 0, nullptr, false, false }, { 3, 1, 0, 0, 0, nullptr, false, true },
    };
    // An assertion, because the loop uses the item index for the table of expected rows.
    ASSERT_EQ (b.cabItems.size(), (int) std::size (expected));
    for (int i = 0; i < b.cabItems.size(); ++i)
    {
        const auto& e = expected[i];
        const auto* item = b.cabItems[i];
        SCOPED_TRACE (i);
        EXPECT_EQ (item->cabId, 62);
        EXPECT_EQ (item->channel, e.channel);
        EXPECT_EQ (item->slotIndex, e.slot);
        EXPECT_EQ (item->bank, e.bank);
        EXPECT_EQ (item->number, e.number);
        EXPECT_EQ (item->muteValue, e.mute);
        if (e.name != nullptr)
        {
            EXPECT_EQ (item->name, e.name);
        }
        EXPECT_EQ (! item->data.isEmpty(), e.data);
        EXPECT_EQ (item->file.isNotEmpty(), e.data);
        EXPECT_EQ (item->duplicate, e.duplicate);
    }
    EXPECT_EQ (b.cabItems[1]->file, "cabs/Room.syx");
    // The duplicate got its data from the first item and not from another request, as the dump
    // count below shows.
    EXPECT_EQ (b.cabItems[1]->data, b.cabItems[0]->data);
    EXPECT_EQ (b.cabItems[5]->file, "cabs/Pad.syx");
    // Three references carry data, "Room" twice and "Pad" once, and that takes two dumps.
    EXPECT_EQ (unit.ReceivedCount (0x19), 2); // one dump per distinct user IR
    EXPECT_TRUE (b.namItems.isEmpty());       // this unit has no NAM slots
}

TEST_F (BundleThreadTest, ExportFailuresLeaveWhatWasGatheredAndFail)
{
    struct Case
    {
        const char* what;
        std::function<void (tk7sim::UnitState&)> fault;
        // How far the export gets before the fault: the preset dump is fetched first, then the
        // block is read and its items listed, and the IR dumps come last. A missing IR dump
        // therefore still leaves all 8 items and the preset.
        int cabItems;
        bool preset;
    };
    const Case cases[] = {
        { "preset dump unanswered", [] (tk7sim::UnitState& s) { s.unanswered[0x03] = 1; }, 0, false },
        { "block read unanswered", [] (tk7sim::UnitState& s) { s.unanswered[0x1F] = 3; }, 0, true },
        { "status refused", [] (tk7sim::UnitState& s) { s.failNext[GENERIC_GET_STATUS] = 1; }, 0, false },
        { "cab dump unanswered", [] (tk7sim::UnitState& s) { s.unanswered[0x19] = 1; }, 8, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        unit.WithState (c.fault);
        NewThread();
        EXPECT_EQ (Export(), JOB_RESULT_FAILED);
        const auto& b = thread->GetBundle();
        EXPECT_EQ (b.deviceId, tk7sim::unitModel);
        EXPECT_EQ (b.cabItems.size(), c.cabItems);
        EXPECT_EQ (b.presetData.isEmpty(), ! c.preset);
        // Takes back what is left of the fault, so that the next case meets a unit that answers
        // everything but its own fault.
        unit.WithState ([] (tk7sim::UnitState& s) { s.unanswered.clear(); s.failNext.clear(); });
    }
    // The unanswered cab dump leaves its item without data.
    EXPECT_TRUE (thread->GetBundle().cabItems[0]->data.isEmpty());
}

TEST_F (BundleThreadTest, ImportWritesTheIrsIntoTheirNewSlotsAndPointsThePresetAtThem)
{
    const auto b = Retargeted();
    // The unit counts over the whole test, so the difference shows what this import sent.
    const int irWrites = unit.ReceivedCount (0x7A);
    ASSERT_EQ (Import (b), JOB_RESULT_DONE);

    EXPECT_TRUE (HasCab (CabIdOf (2, 10)));
    EXPECT_TRUE (HasCab (CabIdOf (4, 3)));
    EXPECT_EQ (unit.ReceivedCount (0x7A) - irWrites, 2); // the shared IR is written once

    const auto words = StoredCabWords (9);
    ASSERT_EQ (words.size(), (size_t) (4 * kParams));
    // Words 0 and 4 are bank and number of channel A's first slot, 1 and 5 those of its second.
    // Both now point at user slot 10, although the IR was sent once.
    EXPECT_EQ (words[0], 2);
    EXPECT_EQ (words[4], 10);
    EXPECT_EQ (words[1], 2);
    EXPECT_EQ (words[5], 10);
    // Channel C starts at word 2 * 106 = 212, so its second slot has its bank in word 213 and its
    // number in word 217.
    EXPECT_EQ (words[2 * kParams + 1], 4);
    EXPECT_EQ (words[2 * kParams + 5], 3);
    EXPECT_EQ (words[2 * kParams + 4], 7); // the factory IR was not selected and keeps its place
    unit.WithState ([] (tk7sim::UnitState& s) {
        EXPECT_EQ (s.currentPreset, 9);
        // Pointing the references in other channels needs the block switched to those channels. It
        // must end on channel A again, where the preset had it.
        EXPECT_EQ (s.channels[62], 0u); // each channel change was undone
    });
}

TEST_F (BundleThreadTest, PresetsOfOtherModels)
{
    auto b = Retargeted();

    // A sibling's preset is translated before it goes in.
    auto p = tk7test::FamilyPreset (16, "From The Flagship", 328);
    // The smallest preset that will do: one Cab block in the grid and one record with 106
    // parameters in 4 channels.
    p.grid[0] = tk7test::Cell (62);
    p.records = { tk7test::Record (62, 106, 4) };
    b.deviceId = 16;
    b.presetData = tk7test::DumpOf (tk7sim::EncodeSimPreset (p), 16);
    const int headers = unit.ReceivedCount (0x77);
    ASSERT_EQ (Import (b), JOB_RESULT_DONE);
    const auto sent = unit.ReceivedMessages();
    int translatedHeaders = 0;
    for (const auto& m : sent)
        if (m.size() > 5 && m[5] == 0x77 && m[4] == tk7sim::unitModel)
            ++translatedHeaders;
    EXPECT_EQ (unit.ReceivedCount (0x77) - headers, 1);
    EXPECT_GE (translatedHeaders, 1);
    EXPECT_FALSE (StoredCabWords (9).empty());

    // A preset of an unrelated model is not written; its IRs still go.
    const int changes = unit.ReceivedGenericCount (GENERIC_PRESET_CHANGE);
    const int stores = unit.ReceivedGenericCount (GENERIC_PRESET_SAVE);
    const int irWrites = unit.ReceivedCount (0x7A);
    b.deviceId = 5;
    // Leaving out a preset of an unrelated model does not count as a failure, unlike the refused
    // translation further down.
    EXPECT_EQ (Import (b), JOB_RESULT_DONE);
    EXPECT_EQ (unit.ReceivedGenericCount (GENERIC_PRESET_CHANGE), changes);
    EXPECT_EQ (unit.ReceivedGenericCount (GENERIC_PRESET_SAVE), stores);
    EXPECT_EQ (unit.ReceivedCount (0x7A) - irWrites, 2);

    // A sibling's preset the translator refuses is not written either, and the import fails.
    b.deviceId = 16;
    // Wrapped as a dump of model 16, but the 64 equal bytes inside are no preset the translator
    // can read.
    b.presetData = tk7test::DumpOf (std::vector<uint8_t> (64, 0x11), 16);
    EXPECT_EQ (Import (b), JOB_RESULT_FAILED);
    EXPECT_EQ (unit.ReceivedGenericCount (GENERIC_PRESET_CHANGE), changes);
    EXPECT_EQ (unit.ReceivedGenericCount (GENERIC_PRESET_SAVE), stores);
    // Still counted from before the previous import: two IRs from that one and two from this.
    EXPECT_EQ (unit.ReceivedCount (0x7A) - irWrites, 4);
}

TEST_F (BundleThreadTest, RefusalsAndTimeOutsStopTheReferencesButNotTheIrs)
{
    const auto b = Retargeted();
    struct Case
    {
        const char* what;
        std::function<void()> fault;
        // The IRs still arrive when just the preset change fails. When the unit refuses the
        // streams themselves, no IR arrives either.
        bool irsLand;
    };
    const Case cases[] = {
        { "preset change refused",
          [this] { unit.WithState ([] (tk7sim::UnitState& s) { s.failNext[GENERIC_PRESET_CHANGE] = 1; }); }, true },
        { "preset change unanswered", [this] { unit.silent[{ GENERIC_PRESET_CHANGE, 0, 0, 9 }] = 1; }, true },
        { "stream refused", [this] { unit.WithState ([] (tk7sim::UnitState& s) { s.streamResult = 5; }); }, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Removes the IRs and the preset an earlier case may have left, which would otherwise pass
        // for this case's result. It has to come before the fault, because it also resets the
        // stream result that one of the faults sets.
        unit.WithState ([] (tk7sim::UnitState& s) {
            s.cabData.clear();
            s.storedPresets.erase (9);
            s.streamResult = 0;
        });
        c.fault();
        const int sets = unit.ReceivedGenericCount (GENERIC_SET_PARAM);
        EXPECT_EQ (Import (b), JOB_RESULT_FAILED);
        // No parameter was set: with the preset change failed, the references would have been
        // written into whatever preset was current.
        EXPECT_EQ (unit.ReceivedGenericCount (GENERIC_SET_PARAM), sets);
        EXPECT_TRUE (StoredCabWords (9).empty());
        EXPECT_EQ (HasCab (CabIdOf (2, 10)), c.irsLand);
    }
}

TEST_F (BundleThreadTest, StartExportDuringAnImportDoesNothing)
{
    auto b = Retargeted();
    // The last number is the target preset, so just the change to preset 9 goes unanswered. The
    // import is then still waiting when the export is requested.
    unit.silent[{ GENERIC_PRESET_CHANGE, 0, 0, 9 }] = 1; // holds the import for a time-out
    NewThread();
    thread->StartImport (b);
    ASSERT_TRUE (thread->isThreadRunning());
    thread->StartExport();
    EXPECT_FALSE (thread->IsExportMode());
    ASSERT_TRUE (Ends (*thread, 60000));
    EXPECT_EQ (thread->GetBundle().presetLocation, 9); // still the bundle it was given
    EXPECT_EQ (thread->GetBundle().cabItems.size(), b.cabItems.size());
}

namespace
{
/** The edited model's device manager for a unit that takes NAM models. */
struct NamSlotsDeviceManager : TK7DeviceManager
{
    using TK7DeviceManager::TK7DeviceManager;
    // Slots 0 to 3 exist, which puts slot 7 of the test below out of range.
    int32_t GetNamSlotCount() override { return 4; }
};
} // namespace

TEST_F (BundleThreadTest, NamModelsGoIntoTheirSlotsOnceAndTheListFollows)
{
    unit.WithState ([] (tk7sim::UnitState& s) {
        s.namSlots = 4;
        s.namNames[2] = "Plexi";
    });
    // The thread holds a pointer to the device manager that is replaced below, so it has to go
    // first. Import makes a new one with the new manager.
    thread.reset();
    auto nam = std::make_unique<NamSlotsDeviceManager> (OstraDeviceContext {});
    nam->identified = nam->sysInfoValid = true;
    nam->deviceInfo = UnitIdentity();
    // The list starts with four cleared entries, so the name found in slot 2 at the end must have
    // come in through the import.
    for (int i = 0; i < 4; ++i)
    {
        ORN_NAM::NAM_METADATA entry;
        entry.Clear();
        nam->namModels.add (entry);
    }
    dm = std::move (nam);

    auto model = std::make_unique<NAM_MODEL>();
    std::strcpy (model->metadata.texts[0], "Plexi");
    model->valid = 1;
    // A plain ramp from 0 upwards in steps of 1/2000, so that the model has weights that differ
    // from one another.
    for (int i = 0; i < NAM_MODEL::smallWeightCount; ++i)
        model->smallWeights[i] = (float) i / 2000.0f;
    juce::OwnedArray<juce::MemoryBlock> messages;
    BuildNamSysex (*model, 0, 0, tk7sim::unitModel, messages);
    juce::MemoryBlock stream;
    // One model can take several messages; joined in order they form the stream that an entry of a
    // bundle holds.
    for (auto* m : messages)
        stream.append (m->getData(), m->getSize());

    PRESET_BUNDLE b;
    b.deviceId = tk7sim::unitModel;
    for (int slot : { 2, 2, 7 }) // the same model twice, then a slot the unit does not have
    {
        auto* item = b.namItems.add (new BUNDLE_NAM_ITEM());
        item->slot = slot;
        item->name = "Plexi";
        item->file = "nam/Plexi.syx";
        item->data = stream;
        item->selected = true;
    }
    ASSERT_EQ (Import (b), JOB_RESULT_DONE);
    // The repeat for slot 2 is not sent again and slot 7 is skipped, yet the import as a whole
    // still succeeds.
    EXPECT_EQ (unit.ReceivedCount (0x54), 1);
    unit.WithState ([] (tk7sim::UnitState& s) {
        EXPECT_EQ (s.namBlocks.count ({ 0, 2 }), 1u);
        EXPECT_EQ (s.namBlocks.size(), 1u);
    });
    ORN_NAM::NAM_METADATA entry;
    ASSERT_TRUE (dm->GetNamModel (2, entry));
    EXPECT_STREQ (entry.texts[0], "Plexi"); // the unit's own record of the slot
}
