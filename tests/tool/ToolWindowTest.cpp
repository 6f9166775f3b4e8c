// The tool window on a real transport and the simulated unit: identification,
// intake, sends and how each ends, byte for byte at the unit.
#include "ToolSendSupport.h"
#include "ToolTestSupport.h"

#include "sim/LoopbackUnit.h"
#include "sim/SimulatedUnit.h"
#include "support/MessageLoop.h"
#include "support/RecordingDialogs.h"
#include "support/TestSupport.h"
#include "tool/transfer/TK7Device.h"
#include "tool/window/TidewellDialog.h"

#include <gtest/gtest.h>

using namespace tooltest;

namespace
{
// The simulated unit's endpoint and both directions of the link use this one name, so connecting
// by it joins the window to the unit.
const juce::String portName = "TK7 Tool Window";

// Starts each test with a window whose identification has been asked for but not awaited, so a
// test can also act before the unit has answered. Member order matters because destruction runs in
// reverse: the window goes before the device and link it was given, the link before the endpoint,
// and the endpoint before the unit it refers to.
struct ToolWindow : ::testing::Test
{
    void SetUp() override
    {
        // The endpoint is a member and so exists before this runs; the lists must be refreshed
        // before a port can be found by name.
        link.RefreshDeviceLists (false, false);
        ASSERT_TRUE (link.ConnectByNames (portName, portName, false));
        window = std::make_unique<TidewellDialog> (&link, nullptr, temp.dir.getChildFile ("Tidewell.settings"));
        window->AddDevice (device);
        // The hardware ids are read only once the ports are connected, and then go with the model
        // id into the selection below.
        juce::String in, out;
        link.GetPortHardwareId (true, in);
        link.GetPortHardwareId (false, out);
        window->ResetConnection (true);
        window->SetEditorPortNames (portName, portName);
        window->SelectDeviceByHardwareId (kTK7ModelId, in, out, false);
    }

    void TearDown() override
    {
        window.reset();
        // The model id is a global that identification changes, so it is put back to a fixed value
        // and no test inherits the model of the one before.
        CurrentModelId = 3;
    }

    bool Identified()
    {
        // Both conditions are needed, because the matched identity and the system information are
        // separate states. False means the wait ran out.
        return tk7test::RunMessageLoopUntil ([this] { return window->IsIdentityMatched() && window->IsSystemInfoValid(); });
    }

    /** Loads the bytes as a file of that name and sends it; true once the send has ended. */
    bool Send (const Bytes& bytes, const juce::String& name = "file.syx")
    {
        const auto file = temp.dir.getChildFile (name);
        file.replaceWithData (bytes.data(), bytes.size());
        window->OpenFile (file.getFullPathName());
        // A file that was refused, or that still waits for the identity, leaves no data. Callers
        // therefore need Identified() first, or this returns false without starting a transfer.
        if (window->GetFileData().isEmpty())
            return false;
        window->BeginTransfer();
        // Ended once the poll has taken the sender's end (it is idle again)
        // and its text has been shown.
        return tk7test::RunMessageLoopUntil ([this] {
            // An idle sender alone is not enough, since the result text may still be due. True
            // says only that the send is over: a refused or unanswered send ends the same way, so
            // callers must check the alerts and the unit's state themselves.
            return link.GetMultiMsgSender().GetState() == MULTIMSG_IDLE && ! window->IsBusy() && ! window->IsResultPending();
        }, 20000);
    }

    std::vector<Bytes> StreamLog()
    {
        // The messages are copied out inside the state callback, so the caller can go through them
        // while the unit carries on.
        return unit.WithState ([] (tk7sim::UnitState& s) {
            std::vector<Bytes> log;
            for (auto& m : s.streamLog)
                log.push_back (m.message);
            return log;
        });
    }

    tk7test::TempFolder temp;
    tk7test::RecordingDialogs dialogs;
    ScriptedSendDialogs sendDialogs;
    tk7sim::SimulatedUnit unit;
    tk7sim::LoopbackUnit endpoint { unit, portName };
    MidiProcessing link;
    TK7Device device;
    std::unique_ptr<TidewellDialog> window;
};
} // namespace

TEST_F (ToolWindow, IdentifiesTheUnitThroughItsQueue)
{
    ASSERT_TRUE (Identified());
    EXPECT_EQ (window->GetUnitFirmwareText(), "12.00");
    EXPECT_EQ (window->GetSystemInfo().values[2], 16);
    EXPECT_EQ (CurrentModelId.load(), kTK7ModelId);
    // Exactly one request of each kind: waiting for the answers must not make the window ask
    // again.
    EXPECT_EQ (unit.ReceivedCount (0x08), 1);
    EXPECT_EQ (unit.ReceivedCount (0x47), 1);
    EXPECT_TRUE (dialogs.alerts.empty());
}

TEST_F (ToolWindow, AFileOpenedBeforeTheIdentityWaitsForIt)
{
    // Identified() is deliberately not called here, so the file is opened while the identity is
    // still outstanding.
    const auto file = temp.dir.getChildFile ("bank.syx");
    const auto bank = PresetFile (4);
    file.replaceWithData (bank.data(), bank.size());
    window->OpenFile (file.getFullPathName());
    EXPECT_TRUE (window->IsFilePending());
    EXPECT_TRUE (window->GetFileData().isEmpty());
    // The file is not opened a second time; the pending one must load by itself once the identity
    // arrives during this wait.
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([this] { return ! window->GetFileData().isEmpty(); }));
    EXPECT_TRUE (window->IsIdentityMatched());
    EXPECT_EQ (window->GetFileKind(), twDevice::FT_PRESET_BANK);
    EXPECT_EQ (window->GetFileName(), "bank.syx");
}

TEST_F (ToolWindow, ABankGoesToBankCAndEndsComplete)
{
    ASSERT_TRUE (Identified());
    // Banks count from zero, so 2 is bank C. With 128 slots to a bank its first slot is 2 * 128 +
    // 0 = 256, where the count below starts.
    sendDialogs.chosenBank = 2;
    const auto bank = PresetFile (3, 17, 0, 500);
    ASSERT_TRUE (Send (bank, "bank.syx"));
    const auto log = StreamLog();
    // The unit must have received as many messages as the file holds, none dropped and none added.
    ASSERT_EQ (log.size(), Messages (bank.data(), bank.size()).size());
    int expected = 256;
    for (const auto& m : log)
        if (m[5] == PresetHeaderFunction)
        {
            // Only header messages name a place. Each must parse and be one slot after the last,
            // 256, then 257 and so on, so a gap, a repeat or a change of order fails.
            PRESET_HEADER h;
            ASSERT_TRUE (ParsePresetHeader (m.data(), (int) m.size(), h));
            EXPECT_EQ (h.bank * 128 + h.slot, expected++);
        }
    ASSERT_EQ (dialogs.alerts.size(), 1u);
    EXPECT_TRUE (dialogs.alerts[0].message.startsWith ("[[heading]]TRANSFER COMPLETE"));
    EXPECT_TRUE (dialogs.alerts[0].message.contains ("bank.syx"));
    EXPECT_TRUE (window->GetChanges().presets);
    // Writing presets must not count as an update of the unit; that flag is expected after a
    // firmware install.
    EXPECT_FALSE (window->GetChanges().unitUpdated);
    EXPECT_EQ (link.GetMultiMsgSender().GetState(), MULTIMSG_IDLE);
}

TEST_F (ToolWindow, EndsAreToldTruthfully)
{
    ASSERT_TRUE (Identified());
    struct Case
    {
        const char* what;
        // The status the unit answers with: 26 is reported as "Command not supported", and the
        // silent case leaves it at 0.
        uint8_t result;
        // How many messages are accepted before that status is returned; 0 refuses the very first.
        int resultAfter;
        // How many messages are acknowledged before the unit falls silent; -1 sets no limit.
        int ackLimit;
        const char* text;
        // One accepted message is enough to make this true even though the send fails, because the
        // unit's presets may already differ from what the editor last read.
        bool presetsChanged;
    };
    const std::vector<Case> cases {
        { "refused at the first message", 26, 0, -1,
          "The connected device returned the following error status:\nCommand not supported", false },
        { "refused after one was accepted", 26, 1, -1,
          "The connected device returned the following error status:\nCommand not supported", true },
        { "silent after one", 0, 0, 1,
          "No response received.\nPlease ensure the device is connected and powered on, then try again.", true },
    };
    for (const auto& c : cases)
    {
        // One window and one unit serve all the cases, so what the previous case left is cleared
        // first; otherwise the alert count below would include earlier alerts.
        dialogs.alerts.clear();
        window->TakeChanges();
        unit.WithState ([&] (tk7sim::UnitState& s) {
            s.streamResult = c.result;
            s.streamResultAfter = c.resultAfter;
            s.streamAckLimit = c.ackLimit;
            s.streamLog.clear();
            return 0;
        });
        ASSERT_TRUE (Send (PresetFile (2), "bank.syx")) << c.what;
        ASSERT_EQ (dialogs.alerts.size(), 1u) << c.what;
        EXPECT_EQ (dialogs.alerts[0].message, c.text) << c.what;
        EXPECT_EQ (window->GetChanges().presets, c.presetsChanged) << c.what;
        EXPECT_FALSE (window->IsBusy()) << c.what;
        EXPECT_FALSE (window->IsAwaitingRestart()) << c.what;
        EXPECT_EQ (link.GetMultiMsgSender().GetState(), MULTIMSG_IDLE) << c.what;
    }
}

TEST_F (ToolWindow, FirmwareInstallsAndBadFirmwareSendsNothing)
{
    ASSERT_TRUE (Identified());
    auto good = tk7sim::BuildUpdateImageFile (17, tk7sim::firmwareBase, 13, 2, tk7sim::MakeImage (2000, 7));
    auto bad = good;
    // Flipping a single bit keeps the file's length and structure, so only the checksum can give
    // it away.
    bad[bad.size() / 2] ^= 0x01; // one data byte: its message's checksum no longer holds

    const auto file = temp.dir.getChildFile ("bad.syx");
    file.replaceWithData (bad.data(), bad.size());
    window->OpenFile (file.getFullPathName());
    EXPECT_TRUE (window->GetFileData().isEmpty());
    ASSERT_EQ (dialogs.alerts.size(), 1u);
    EXPECT_TRUE (dialogs.alerts[0].message.contains ("checksum"));
    // The file was refused on opening, so Begin is called with nothing loaded and must send
    // nothing.
    window->BeginTransfer();
    // A request sent after Begin reaches the unit behind anything Begin sent.
    const int asked = unit.ReceivedCount (0x08);
    window->RequestDeviceInfo();
    // Waiting for this request to arrive gives the empty log below its meaning: checked at once,
    // it could be empty merely because nothing had arrived yet.
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return unit.ReceivedCount (0x08) > asked; }));
    EXPECT_TRUE (StreamLog().empty());

    // The alert about the bad file has to go, or the count of one after the good send would be
    // two.
    dialogs.alerts.clear();
    ASSERT_TRUE (Send (good, "fw.syx"));
    // Major and minor are folded into one number: version 13.02 gives 13 * 100 + 2 = 1302.
    EXPECT_EQ (unit.WithState ([] (tk7sim::UnitState& s) { return (int) s.firmwareMajor * 100 + s.firmwareMinor; }), 1302);
    EXPECT_EQ (unit.WithState ([] (tk7sim::UnitState& s) { return s.updates.firmwareInstalls; }), 1);
    ASSERT_EQ (dialogs.alerts.size(), 1u);
    EXPECT_TRUE (dialogs.alerts[0].message.contains ("will continue the installation."));
    EXPECT_TRUE (window->GetChanges().unitUpdated);

    // The unit restarts to run it: the window loses it and identifies it anew, with the new version.
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([this] { return ! window->IsConnected(); }, 30000)) << "the unit did not restart";
    // The new version is part of the condition, so an identity still showing 12.00 cannot end the
    // wait.
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([this] { return window->IsIdentityMatched() && window->GetUnitFirmwareText() == "13.02"; }, 30000))
        << "identified as " << window->GetUnitFirmwareText();
    EXPECT_EQ (unit.WithState ([] (tk7sim::UnitState& s) { return s.updates.restarts; }), 1);
    // Still the one alert from the install: losing the unit during its expected restart must not
    // raise another.
    EXPECT_EQ (dialogs.alerts.size(), 1u);
}

TEST_F (ToolWindow, TheDeviceMenuListsLegacyModelsApartAndReopensTheLaunchPorts)
{
    ASSERT_TRUE (Identified());
    // The entries are given out of menu order on purpose. The menu must move DW4, whose last field
    // is 1, under the legacy heading, put id 255 at the end and leave out id 0.
    juce::Array<DEVICE_CHOICE> choices;
    for (const DEVICE_CHOICE& c : { DEVICE_CHOICE { 17, "TK7", "TK7", "TK7", 0, 0, 0 },
                                    DEVICE_CHOICE { 255, "Other Device", "", "", 0, 0, 0 },
                                    DEVICE_CHOICE { 5, "DW4", "", "", 1, 0, 1 },
                                    DEVICE_CHOICE { 0, "never listed", "", "", 0, 0, 0 } })
        choices.add (c);
    window->SetDeviceChoices (choices);
    using Item = std::pair<juce::String, int>;
    const auto shown = [this] {
        std::vector<Item> items; // rows that cannot be chosen (separators, the heading) as id 0
        for (const auto& i : dialogs.menus.back())
            items.emplace_back (i.text, i.id > 0 ? i.id : 0);
        return items;
    };
    window->ShowDeviceMenu();
    EXPECT_EQ (shown(), (std::vector<Item> { { "TK7", 17 }, { "", 0 }, { "LEGACY", 0 }, { "DW4", 5 }, { "", 0 }, { "Other Device", 255 } }));
    EXPECT_TRUE (dialogs.menus.back()[0].ticked);

    window->SetSendMode (false);
    window->ShowDeviceMenu();
    // Receive mode drops "Other Device" together with the separator above it, so six rows become
    // four.
    EXPECT_EQ (shown(), (std::vector<Item> { { "TK7", 17 }, { "", 0 }, { "LEGACY", 0 }, { "DW4", 5 } }));
    window->SetSendMode (true);

    // Choosing the TK7 again reopens the ports the launch opened (the entry's
    // "TK7" names no port here) and the unit is identified anew.
    const int asked = unit.ReceivedCount (0x08);
    // The scripted answer picks the row with id 17 when the menu is next shown.
    dialogs.menuAnswers = { 17 };
    window->ShowDeviceMenu();
    EXPECT_TRUE (link.IsInputOpen() && link.IsOutputOpen());
    ASSERT_TRUE (Identified());
    // Identified() could be satisfied by the first identification, so the higher request count is
    // what proves the unit was asked again.
    EXPECT_GT (unit.ReceivedCount (0x08), asked);
}

TEST_F (ToolWindow, TheConnectionLineKeepsItsOwnColoursWhereTheSkinGivesNone)
{
    // The tool's skin with a connection line that names no colours.
    auto root = std::make_unique<juce::XmlElement> (*ToolSkin().GetSkinRoot());
    // The root is a deep copy, so removing attributes here leaves the shared skin as it is for
    // other tests.
    auto* section = root->getChildByName ("TidewellDialog");
    ASSERT_NE (section, nullptr);
    juce::XmlElement* line = nullptr;
    for (auto* w : section->getChildIterator())
        if (w->getStringAttribute ("name") == "labelConnected")
            line = w;
    ASSERT_NE (line, nullptr);
    line->removeAttribute ("fontColor");
    line->removeAttribute ("fontColorAlert");
    SkinManager skin;
    // The tree is handed over to the skin here, so the section and line pointers must not be used
    // afterwards. An empty result means it loaded without an error.
    ASSERT_TRUE (skin.LoadFromXmlRoot (std::move (root)).isEmpty());

    // The old window is destroyed first, because plain assignment would build the new one while
    // the old still used the same link.
    window.reset();
    // A settings file of its own keeps anything the first window stored out of this one.
    window = std::make_unique<TidewellDialog> (&link, &skin, temp.dir.getChildFile ("Other.settings"));
    window->AddDevice (device);
    juce::String in, out;
    link.GetPortHardwareId (true, in);
    link.GetPortHardwareId (false, out);
    window->ResetConnection (true);
    window->SetEditorPortNames (portName, portName);
    window->SelectDeviceByHardwareId (kTK7ModelId, in, out, false);
    auto* label = window->GetConnectedLabel();
    ASSERT_NE (label, nullptr);
    // Text and colour must match at the same moment; the wait allows for the label being updated
    // only as the message loop runs.
    const auto shows = [&] (const juce::String& text, juce::uint32 colour) {
        return tk7test::RunMessageLoopUntil ([&] {
            return label->getText() == text && label->findColour (juce::Label::textColourId) == juce::Colour (colour);
        });
    };
    EXPECT_TRUE (shows (juce::String::fromUTF8 ("Connected \xe2\x80\x94 Firmware 12.00"), 0xffaaaaaa))
        << label->getText() << " in " << label->findColour (juce::Label::textColourId).toDisplayString (true);
    // Losing the unit switches the line to its alert state, which tests the fallback for the
    // second removed attribute, fontColorAlert.
    endpoint.PullCable();
    EXPECT_TRUE (shows ("Check ports.", 0xfff47125))
        << label->getText() << " in " << label->findColour (juce::Label::textColourId).toDisplayString (true);
}
