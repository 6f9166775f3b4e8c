// IRs and NAM models end to end over the serial path (a pseudo-terminal):
// a sox-made WAV converted to the normal and the Finepoint form, imported
// into a user and a scratchpad slot, named by Refresh Cabinet Names and read
// back byte for byte; a .nam file sent by the download operation and read
// back equal; a .nam file dropped on the NAM model drop-down through a
// window's peer, confirmed, and read back from the slot the drop-down shows.
#include "controls/OstraControlManager.h"
#include "controls/cab/CabNameLabel.h"
#include "device/ExecutorBench.h"
#include "device/FootControllerJobs.h"
#include "device/Jobs.h"
#include "device/CabBanks.h"
#include "link/CabTransfer.h"
#include "media/IrConverter.h"
#include "media/IrSysex.h"
#include "media/NamModel.h"
#include "media/NamSysex.h"
#include "model/EffectManager.h"
#include "model/LayoutNameTables.h"
#include "model/LayoutRecords.h"
#include "sim/PtyUnit.h"
#include "sim/Waiting.h"
#include "sim/IrFixtures.h"
#include "support/InstalledIrNamConversion.h"
#include "support/MessageLoop.h"
#include "support/RecordingDialogs.h"
#include "support/SoxFiles.h"
#include "support/TestSupport.h"
#include "../media/NamTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

namespace
{
/** The device manager, ticked as the main window ticks it, on the serial path to the unit. */
struct PtyBench
{
    explicit PtyBench (const DeviceBench::MakeManager& make = {})
    {
        RegisterFootControllerJobs();
        RegisterStandardDeviceJobs();
        ::setenv ("TK7_EXTRA_SERIAL_PORTS", linkPath.toRawUTF8(), 1);
        unit.WithState ([] (tk7sim::UnitState& s) { s.firmwareMajor = 12; });
        endpoint = std::make_unique<tk7sim::PtyUnit> (unit, linkPath);
        transport.RefreshDeviceLists (true, false);
        connected = transport.ConnectByNames (linkPath, linkPath, false);
        bench = std::make_unique<DeviceBench> (transport, nullptr, make);
        bench->dm->effectManager = &effects;
    }

    ~PtyBench()
    {
        bench.reset();
        endpoint.reset();
        ::unsetenv ("TK7_EXTRA_SERIAL_PORTS");
    }

    OstraDeviceManager& dm() { return *bench->dm; }

    void Tick()
    {
        bench->harness->Tick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }

    bool RunToEnd (PresetStateMachine& machine, int limitMs = 60000)
    {
        const auto start = juce::Time::getMillisecondCounter();
        while (machine.active || dm().operationQueue.contains (&machine))
        {
            if ((int) (juce::Time::getMillisecondCounter() - start) > limitMs)
                return false;
            Tick();
        }
        Tick();
        return true;
    }

    bool Identify()
    {
        Tick();
        return RunToEnd (dm().opQueryDeviceVersion) && dm().opQueryDeviceVersion.result == OPERATION_DONE;
    }

    /** The replies to a NAM read of one slot, straight from the unit. */
    bool ReadNamSlot (int bank, int slot, uint8_t modelId, juce::MemoryBlock& replies)
    {
        DeviceMessage read (kNamReadTimeoutMs);
        BuildNamReadRequest (&read, bank, slot, modelId);
        transport.SendMessage (&read);
        if (tk7sim::WaitForEnd (read) != MESSAGE_COMPLETE)
            return false;
        read.GetAllReplies (replies);
        return true;
    }

    bool RefreshCabNames()
    {
        auto& op = dm().opRefreshCabinetNames;
        dm().PushOperation (&op);
        op.jobArgument = -1; // the user bank and the scratchpad
        return RunToEnd (op) && op.result == OPERATION_DONE;
    }

    tk7test::TempFolder temp;
    juce::String linkPath = temp.dir.getChildFile ("tk7-unit").getFullPathName();
    tk7test::InstalledIrNamConversion conversion;
    tk7sim::SimulatedUnit unit;
    std::unique_ptr<tk7sim::PtyUnit> endpoint;
    MidiProcessing transport;
    bool connected = false;
    TK7EffectManager effects;
    std::unique_ptr<DeviceBench> bench;
};

/** A member of the family that takes NAM models (the edited model does not):
    everything else is the edited model's device manager. */
struct NamTakingManager : TK7DeviceManager
{
    using TK7DeviceManager::TK7DeviceManager;
    bool IsNamSupported() override { return true; }
};

std::unique_ptr<TK7DeviceManager> MakeNamTakingManager (const OstraDeviceContext& context)
{
    return std::make_unique<NamTakingManager> (context);
}

/** The NAM model drop-down as the control factory makes it for a page entry of
    its type, in a window of its own on the desktop. The embedded skin has no
    template of the type, so the drop-down gets the size a page would give it. */
struct NamDropWindow
{
    explicit NamDropWindow (OstraDeviceManager& dm)
    {
        CONTROL_MANAGER_CONTEXT services;
        services.deviceManager = &dm;
        controls = std::make_unique<TK7ControlManager> (services);
        Z7EditorControl entry;
        for (const ID_STRING* row = kControlTypeNames; row->id != -1; ++row)
            if (juce::String ("dropdownNamType") == row->text)
                entry.m_controlType = row->id;
        entry.m_hasParameter = true;
        entry.m_label = "Model";
        control = controls->CreateParameterCtrl (0, &entry, nullptr, false, nullptr);
        dropDown = dynamic_cast<NamModelDropdown*> (GetControlComponent (control.get()));
        if (dropDown == nullptr)
            return;
        // Eight slots; the block plays slot 6.
        dropDown->SetPickerItems (nullptr, {}, { "A", "B", "C", "D", "E", "F", "G", "H" }, { 0, 1, 2, 3, 4, 5, 6, 7 }, {}, 5);
        dropDown->setBounds (40, 30, 220, 24);
        window.setSize (300, 90);
        window.addChildComponent (*dropDown);
        dropDown->setVisible (true);
        window.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        window.setVisible (true);
    }

    ~NamDropWindow()
    {
        window.removeFromDesktop();
        window.removeAllChildren();
    }

    /** The drag over the drop-down and the drop, as the platform layer hands an
        external file drop to the window's peer; the drop's answer. */
    bool Drop (const juce::File& file)
    {
        auto* peer = window.getPeer();
        if (peer == nullptr)
            return false;
        juce::ComponentPeer::DragInfo info;
        info.files = { file.getFullPathName() };
        info.position = dropDown->getBounds().getCentre();
        peer->handleDragMove (info);
        return peer->handleDragDrop (info);
    }

    std::unique_ptr<TK7ControlManager> controls;
    std::unique_ptr<ORNEffectParam> control;
    NamModelDropdown* dropDown = nullptr;
    juce::Component window;
};

std::map<std::pair<int, int>, std::vector<uint32_t>> NamBlocksOf (tk7sim::SimulatedUnit& unit)
{
    return unit.WithState ([] (tk7sim::UnitState& s) { return s.namBlocks; });
}

/** How many NAM write messages (start, data, end) the unit received. */
size_t NamWritesTo (const tk7sim::SimulatedUnit& unit)
{
    size_t n = 0;
    for (const auto& m : unit.ReceivedMessages())
        if (m.size() > 5 && m[5] >= 0x54 && m[5] <= 0x56)
            ++n;
    return n;
}
} // namespace

TEST (CabNamEndToEnd, ASoxWavBecomesNormalAndFinepointCabsOnTheUnit)
{
    PtyBench d;
    ASSERT_TRUE (d.connected);
    ASSERT_TRUE (d.Identify());

    const auto wav = d.temp.dir.getChildFile ("Studio Room.wav");
    ASSERT_TRUE (tk7test::MakeSoxWav (wav, { "-r", "44100", "-b", "24", "-c", "1" },
                                      { "synth", "12000s", "pinknoise", "fade", "q", "0", "12000s", "11000s", "vol", "0.6" }));
    IrConverter converter;
    IR_ITEM item;
    converter.LoadWavFile (wav, &item);
    ASSERT_EQ (item.status, 1);
    item.sourceKind = IrSourceWavFile;
    item.channelChoice = 1;
    juce::MemoryBlock normal, finepoint;
    ASSERT_TRUE (converter.ConvertIr (&item, IrProcessMinimumPhase, IrOutputNormal, normal));
    ASSERT_TRUE (converter.ConvertIr (&item, IrProcessAutoTrim, IrOutputFinepoint, finepoint));

    const struct
    {
        int bank, slot;
        const juce::MemoryBlock& block;
        int32_t format;
    } cases[] = { { CabBankUser, 4, normal, 0 }, { CabBankScratchpad, 2, finepoint, 1 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.bank);
        ASSERT_TRUE (d.dm().QueueImportUserCab (c.bank, c.slot, c.block));
        ASSERT_TRUE (d.RunToEnd (d.dm().opImportUserCab));
        ASSERT_EQ (d.dm().opImportUserCab.result, OPERATION_DONE);

        // The unit stored the block where the header addressed it.
        const auto stored = d.unit.WithState ([&] (tk7sim::UnitState& s) { return s.cabData[CabIdOf (c.bank, c.slot)]; });
        ASSERT_EQ (stored.size() * 4, c.block.getSize());
        EXPECT_EQ (std::memcmp (stored.data(), c.block.getData(), c.block.getSize()), 0);

        ASSERT_TRUE (d.RefreshCabNames());
        juce::String name;
        int32_t format = -1;
        ASSERT_TRUE (d.dm().GetCabName (c.bank, c.slot, name, format));
        EXPECT_EQ (name, "Studio Room");
        EXPECT_EQ (format, c.format);

        ASSERT_TRUE (d.dm().ExportUserCab (c.bank, c.slot));
        ASSERT_TRUE (d.RunToEnd (d.dm().opExportUserCab));
        const auto file = d.temp.dir.getChildFile ("exported.syx");
        ASSERT_EQ (d.dm().WriteExportedUserCab (file), "");
        juce::MemoryBlock exported, joined;
        ASSERT_TRUE (file.loadFileAsData (exported));
        ASSERT_TRUE (ParseIrSysex (exported.getData(), exported.getSize(), joined));
        EXPECT_EQ (joined, c.block);
    }
}

TEST (CabNamEndToEnd, ANamModelSentByTheDownloadReadsBackEqual)
{
    PtyBench d;
    ASSERT_TRUE (d.connected);
    ASSERT_TRUE (d.Identify());

    const auto file = d.temp.dir.getChildFile ("Crunch.nam");
    ASSERT_TRUE (file.replaceWithText (namtest::FullModel()));
    auto model = std::make_unique<NAM_MODEL>();
    ASSERT_TRUE (ReadNamModel (file.loadFileAsString(), *model));

    juce::MemoryBlock stream;
    int32_t result = -1;
    ASSERT_TRUE (ConvertNamFileToSysex (file, 3, 0x11, stream, &result));
    ASSERT_TRUE (d.dm().QueueSysexDownload (stream));
    ASSERT_TRUE (d.RunToEnd (d.dm().opDownload));
    ASSERT_EQ (d.dm().opDownload.result, OPERATION_DONE);

    juce::MemoryBlock replies;
    ASSERT_TRUE (d.ReadNamSlot (3, 0, 0x11, replies));

    auto back = std::make_unique<NAM_MODEL>();
    uint8_t bank = 0;
    uint16_t slot = 9;
    ASSERT_TRUE (ParseNamSysex (replies.getData(), replies.getSize(), *back, bank, slot));
    EXPECT_EQ (bank, 3);
    EXPECT_EQ (slot, 0);
    EXPECT_EQ (back->valid, 1);
    juce::MemoryBlock a, b;
    model->Serialise (a);
    back->Serialise (b);
    EXPECT_EQ (a, b);

    // A slot nothing was written to reads as an empty one.
    replies.reset();
    ASSERT_TRUE (d.ReadNamSlot (3, 1, 0x11, replies));
    juce::String name;
    ASSERT_TRUE (GetNamSysexName (replies.getData(), replies.getSize(), name));
    EXPECT_EQ (name, "<EMPTY>");
}

TEST (CabNamEndToEnd, TheCabNameLabelImportsADroppedFileAndExportsTheUnitsBytes)
{
    PtyBench d;
    ASSERT_TRUE (d.connected);
    ASSERT_TRUE (d.Identify());
    tk7test::RecordingDialogs dialogs;
    d.unit.WithState ([] (tk7sim::UnitState& s) { tk7sim::SeedCabResolutions (s); return 0; });
    ASSERT_TRUE (d.RefreshCabNames());

    WIDGET_PROPERTIES style;
    style.valid = true;
    style.bounds = { 0, 0, 250, 24 };
    CAB_LABEL_SERVICES services { &d.dm(), &d.bench->config, nullptr };
    auto label = CabNameLabel::Create (style, services);
    label->m_bank = CabBankUser;
    label->m_cabNumber = 1;
    label->UpdateCabName();
    EXPECT_EQ (label->getText(), "Fine Vintage");
    EXPECT_EQ (label->findColour (juce::Label::textColourId), juce::Colour (0xFF9361E6));
    EXPECT_EQ (label->getTooltip(), "Finepoint (tm)");

    // A raw .ir file dropped on slot 5: the unit stores it and names it anew.
    std::vector<float> samples (2048);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = (float) (0.8 * std::exp (-(double) i / 250.0));
    const auto ir = d.temp.dir.getChildFile ("Plate.ir");
    const auto bytes = tk7sim::MakeRawIrFile ("Plate Hall", samples, 0);
    ir.replaceWithData (bytes.data(), bytes.size());
    label->m_cabNumber = 5;
    label->filesDropped ({ ir.getFullPathName() }, 1, 1);
    EXPECT_TRUE (dialogs.alerts.empty());
    ASSERT_TRUE (d.RunToEnd (d.dm().opImportUserCab));
    ASSERT_EQ (d.dm().opImportUserCab.result, OPERATION_DONE);
    ASSERT_TRUE (d.RefreshCabNames());
    label->UpdateCabName();
    EXPECT_EQ (label->getText(), "Plate Hall");

    // Export from the menu: the file holds exactly the unit's reply bytes.
    const auto chosen = d.temp.dir.getChildFile ("Hall copy.SYX");
    dialogs.menuAnswers = { 2 };
    dialogs.saveAnswers = { chosen };
    label->m_cabNumber = 0;
    label->mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 2, 2 },
                                        juce::ModifierKeys::rightButtonModifier, 0, 0, 0, 0, 0, label.get(), label.get(),
                                        juce::Time::getCurrentTime(), { 2, 2 }, juce::Time::getCurrentTime(), 1, false));
    ASSERT_TRUE (label->IsWaitingForExport());
    ASSERT_TRUE (d.RunToEnd (d.dm().opExportUserCab));
    ASSERT_EQ (dialogs.saveChoosers.size(), 1u);
    EXPECT_EQ (dialogs.saveChoosers[0].initial.getFileName(), "Green Back 412");
    EXPECT_FALSE (label->IsWaitingForExport());
    juce::MemoryBlock written;
    ASSERT_TRUE (chosen.loadFileAsData (written)); // the upper-case extension is kept
    EXPECT_EQ (written, d.dm().lastCabDump);
    juce::MemoryBlock joined;
    ASSERT_TRUE (ParseIrSysex (written.getData(), written.getSize(), joined));
    juce::String name;
    GetIrHeaderName (joined.getData(), joined.getSize(), name);
    EXPECT_EQ (name, "Green Back 412");

    // An export that stops after its header writes nothing, and the label stops waiting.
    d.unit.WithState ([] (tk7sim::UnitState& s) { s.truncatedCabDumps = 10; return 0; });
    d.bench->CapTimeouts (300);
    dialogs.menuAnswers = { 2 };
    dialogs.saveAnswers = { d.temp.dir.getChildFile ("half.syx") };
    label->mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 2, 2 },
                                        juce::ModifierKeys::rightButtonModifier, 0, 0, 0, 0, 0, label.get(), label.get(),
                                        juce::Time::getCurrentTime(), { 2, 2 }, juce::Time::getCurrentTime(), 1, false));
    ASSERT_TRUE (d.RunToEnd (d.dm().opExportUserCab));
    EXPECT_NE (d.dm().opExportUserCab.result, OPERATION_DONE);
    EXPECT_FALSE (label->IsWaitingForExport());
    EXPECT_EQ (dialogs.saveChoosers.size(), 1u);
    EXPECT_FALSE (d.temp.dir.getChildFile ("half.syx").exists());
}

TEST (CabNamEndToEnd, ANamFileDroppedOnTheModelDropDownLandsInItsSlot)
{
    PtyBench d (MakeNamTakingManager);
    ASSERT_TRUE (d.connected);
    ASSERT_TRUE (d.Identify());
    auto& dialogs = d.bench->dialogs;
    NamDropWindow w (d.dm());
    ASSERT_NE (w.dropDown, nullptr);

    const auto file = d.temp.dir.getChildFile ("Crunch.nam");
    ASSERT_TRUE (file.replaceWithText (namtest::FullModel()));
    dialogs.answers = { true };
    ASSERT_TRUE (w.Drop (file));

    // The question comes once the drop is delivered; OK starts the transfer.
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return ! dialogs.questions.empty(); }, 60000));
    ASSERT_EQ (dialogs.questions.size(), 1u);
    EXPECT_EQ (dialogs.questions[0].title, "Install NAM Model?");
    EXPECT_EQ (dialogs.questions[0].message, "Model: Clean\nInstall to slot 6?");
    EXPECT_TRUE (dialogs.alerts.empty());
    ASSERT_TRUE (d.RunToEnd (d.dm().opDownload));
    ASSERT_EQ (d.dm().opDownload.result, OPERATION_DONE);

    // The unit holds the model in that slot of the first bank, and only there.
    const auto blocks = NamBlocksOf (d.unit);
    ASSERT_EQ (blocks.size(), 1u);
    EXPECT_EQ (blocks.begin()->first, std::make_pair (0, 5));

    juce::MemoryBlock replies;
    ASSERT_TRUE (d.ReadNamSlot (0, 5, d.dm().GetModelId(), replies));
    auto back = std::make_unique<NAM_MODEL>();
    uint8_t bank = 9;
    uint16_t slot = 9;
    ASSERT_TRUE (ParseNamSysex (replies.getData(), replies.getSize(), *back, bank, slot));
    EXPECT_EQ (bank, 0);
    EXPECT_EQ (slot, 5);
    auto sent = std::make_unique<NAM_MODEL>();
    ASSERT_TRUE (ReadNamModel (file.loadFileAsString(), *sent));
    juce::MemoryBlock a, b;
    sent->Serialise (a);
    back->Serialise (b);
    EXPECT_EQ (a, b);
    juce::String name;
    ASSERT_TRUE (GetNamSysexName (replies.getData(), replies.getSize(), name));
    EXPECT_EQ (name, "Clean");
}

TEST (CabNamEndToEnd, AFileTheModelDropDownRefusesSendsNothing)
{
    tk7test::TempFolder temp;
    const auto json = temp.dir.getChildFile ("Crunch.json");
    const auto good = temp.dir.getChildFile ("Crunch.nam");
    const auto notA2 = temp.dir.getChildFile ("Plain.nam");
    ASSERT_TRUE (json.replaceWithText (namtest::FullModel()));
    ASSERT_TRUE (good.replaceWithText (namtest::FullModel()));
    ASSERT_TRUE (notA2.replaceWithText (
        namtest::NamText ({ { "1", namtest::Weights (12146, 1) } }, "{\"loudness\": 1}", "\"WaveNet\"")));

    const struct
    {
        const char* what;
        juce::File file;
        bool namTaking;   // false: the edited model, which takes no NAM models
        bool dropTaken;   // the peer hands the drop to the drop-down
        juce::String alert; // the message shown, none when empty
    } cases[] = {
        { "another kind of file", json, true, false, {} },
        { "a model file that is not A2", notA2, true, true, MakeNotNamA2Message (notA2) },
        { "a model for a unit that takes none", good, false, false, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        PtyBench d (c.namTaking ? DeviceBench::MakeManager (MakeNamTakingManager) : DeviceBench::MakeManager());
        ASSERT_TRUE (d.connected);
        ASSERT_TRUE (d.Identify());
        auto& dialogs = d.bench->dialogs;
        NamDropWindow w (d.dm());
        ASSERT_NE (w.dropDown, nullptr);

        EXPECT_EQ (w.Drop (c.file), c.dropTaken);
        if (c.alert.isNotEmpty())
        {
            ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return ! dialogs.alerts.empty(); }, 60000));
        }
        ASSERT_TRUE (tk7test::DeliverPostedMessages (60000));
        d.Tick();
        if (c.alert.isNotEmpty())
        {
            ASSERT_EQ (dialogs.alerts.size(), 1u);
            EXPECT_EQ (dialogs.alerts[0].message, c.alert);
        }
        else
        {
            EXPECT_TRUE (dialogs.alerts.empty());
        }
        EXPECT_TRUE (dialogs.questions.empty());
        EXPECT_FALSE (d.dm().IsDownloadActive());
        EXPECT_EQ (NamWritesTo (d.unit), 0u);
        EXPECT_TRUE (NamBlocksOf (d.unit).empty());
    }
}
