// The tool window on the pseudo-terminal while the unit drops the link at one
// request after another of a preset-bank send, a firmware send and a bank
// backup: the window never reports success, a backup keeps only whole files,
// the step controls come back, and the unit, back, is identified and takes
// the whole transfer.
#include "link/DeviceIdentity.h"
#include "sim/PtyUnit.h"
#include "sim/SimUpdates.h"
#include "support/MessageLoop.h"
#include "support/RecordingDialogs.h"
#include "support/TestSupport.h"
#include "tool/panels/TK7BackupDialog.h"
#include "tool/transfer/TK7Device.h"
#include "tool/window/TidewellDialog.h"
#include "tool/core/twFirmwareArchive.h"
#include "../tool/ToolSendSupport.h"
#include "../tool/ToolTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
using tk7sim::Bytes;

// Fixture for the sweeps: one simulated unit behind a pseudo-terminal, one link and one tool
// window, rebuilt for each test. Within a test they live through all the drops, so counters in the
// unit's state add up from round to round.
struct ToolFaultSweep : ::testing::Test
{
    void SetUp() override
    {
        ::setenv ("TK7_EXTRA_SERIAL_PORTS", linkPath.toRawUTF8(), 1);
        // The variable above is set before the port lists are refreshed, so the refresh can
        // include this path. The same path then serves as both input and output name.
        endpoint = std::make_unique<tk7sim::PtyUnit> (unit, linkPath);
        ASSERT_TRUE (endpoint->IsOpen());
        link = std::make_unique<MidiProcessing>();
        link->RefreshDeviceLists (true, false);
        ASSERT_TRUE (link->ConnectByNames (linkPath, linkPath, false));
        look.LoadSkin();
        window = std::make_unique<TidewellDialog> (link.get(), &tooltest::ToolSkin(), temp.dir.getChildFile ("Tidewell.settings"));
        window->setLookAndFeel (&look);
        device.CreatePanels (&tooltest::ToolSkin()); // as the launch does
        window->AddDevice (device);
        juce::String in, out;
        link->GetPortHardwareId (true, in);
        link->GetPortHardwareId (false, out);
        window->ResetConnection (true);
        window->SetEditorPortNames (linkPath, linkPath);
        window->SelectDeviceByHardwareId (kTK7ModelId, in, out, false);
        // Sweep needs a connected, identified window at its start, so setup waits for that here.
        ASSERT_TRUE (Identified());
    }

    void TearDown() override
    {
        // The window was given raw pointers to the look and the link. It lets go of the look and
        // is destroyed first, then the link, and the endpoint last.
        window->setLookAndFeel (nullptr);
        window.reset();
        link.reset();
        endpoint.reset();
        ::unsetenv ("TK7_EXTRA_SERIAL_PORTS");
        // This is not a member of the fixture, so a value left by the test would carry over to the
        // next one in the same process.
        CurrentModelId = 3;
    }

    bool Identified()
    {
        // Runs the message loop until the identity matches and the system info is valid. One
        // without the other doesn't count, and a timeout gives false.
        return tk7test::RunMessageLoopUntil ([this] { return window->IsIdentityMatched() && window->IsSystemInfoValid(); }, 30000);
    }

    static void Click (juce::Button* button)
    {
        ASSERT_NE (button, nullptr);
        // triggerClick only posts the click, so the messages are delivered here. Without that,
        // callers would look at the window before the button's handler had run.
        button->triggerClick();
        tk7test::DeliverPostedMessages();
    }

    /** Browse and Begin, as the player sends a file. */
    void SendThroughTheWindow (const juce::File& file)
    {
        // The answer is queued before the click, because Browse asks for a file while the click is
        // being delivered.
        dialogs.openAnswers.push_back (file);
        Click (window->GetBrowseButton());
        ASSERT_FALSE (window->GetFileData().isEmpty()) << file.getFileName();
        window->Poll(); // the tick that enables Begin for the loaded file
        Click (window->GetBeginButton());
    }

    /** Receive mode, Begin, bank A alone in the chooser, OK. */
    void BackUpBankA (const juce::File& folder)
    {
        // The window keeps its mode between rounds, so the tab is clicked only when it is still in
        // send mode.
        if (window->IsSendMode())
            Click (window->GetReceiveTab());
        window->SaveFolder (false, folder.getFullPathName());
        window->Poll();
        Click (window->GetBeginButton());
        auto* chooser = device.GetBackupPanel();
        ASSERT_NE (chooser, nullptr);
        ASSERT_TRUE (chooser->isShowing() || chooser->getParentComponent() == window.get());
        // Cleared first, so that the one click on bank A leaves it alone selected, whatever was
        // chosen before.
        chooser->SetAllOptions (0);
        Click (chooser->m_bankA.get());
        Click (chooser->m_btnOkay.get());
    }

    bool Ended()
    {
        // A transfer is over only when all four agree: window not busy, no result waiting, no
        // backup request held and the sender idle.
        return ! window->IsBusy() && ! window->IsResultPending() && window->GetBackupRequest() == nullptr
               && link->GetMultiMsgSender().GetState() == MULTIMSG_IDLE;
    }

    /** The unit drops the link at the k-th request of each start, for each k;
        afterwards it comes back and is identified. */
    void Sweep (const char* what, const std::vector<int>& indices, const char* told, const std::function<void()>& start,
                const std::function<void (int)>& check = {})
    {
        for (int k : indices)
        {
            SCOPED_TRACE (juce::String (what) + ", drop at request " + juce::String (k));
            dialogs.alerts.clear();
            // Set before start(), so the count covers the requests of this round; k = 1 drops the
            // link at the first one.
            unit.WithState ([k] (tk7sim::UnitState& s) { s.unplugInMessages = k; return 0; });
            start();
            // Waiting for the drop on its own tells two failures apart. If start() makes fewer
            // than k requests, this wait fails; if the window doesn't wind down after the drop,
            // the next one does.
            ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return ! endpoint->IsOpen(); }, 60000)) << "the unit never dropped";
            ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return ! window->IsConnected() && Ended(); }, 60000))
                << "the window stays busy: " << (window->IsBusy() ? "busy" : "idle");
            // The search is case-sensitive, so both spellings are tried: "TRANSFER COMPLETE" holds
            // one, "Backup complete." the other.
            for (const auto& alert : dialogs.alerts)
                EXPECT_FALSE (alert.message.contains ("COMPLETE") || alert.message.contains ("complete")) << alert.message;
            // With a null text neither the number nor the wording of the alerts is checked beyond
            // the loop above. Otherwise exactly one alert is expected, and the size assertion
            // guards the index.
            if (told != nullptr)
            {
                ASSERT_EQ (dialogs.alerts.size(), 1u);
                EXPECT_TRUE (dialogs.alerts[0].message.contains (told)) << dialogs.alerts[0].message;
            }
            // The step controls are back while the unit is away.
            window->Poll();
            EXPECT_TRUE (window->GetSendTab()->isEnabled() && window->GetReceiveTab()->isEnabled());
            EXPECT_TRUE (window->GetDeviceDropDown()->isEnabled());
            EXPECT_FALSE (window->GetCancelButton()->isEnabled());
            if (check)
                check (k);
            // Plugging in comes after check, which therefore sees the state as the drop left it.
            // Identification then restores the starting condition for the next k.
            ASSERT_TRUE (endpoint->PlugIn());
            ASSERT_TRUE (Identified()) << "the unit is not identified again";
        }
    }

    // Members are built in this order and destroyed in reverse: linkPath is made from temp, and
    // window comes last because it uses the ones before it.
    tk7test::TempFolder temp;
    juce::String linkPath = temp.dir.getChildFile ("tk7-unit").getFullPathName();
    tk7test::RecordingDialogs dialogs;
    tooltest::ScriptedSendDialogs sendDialogs;
    tk7sim::SimulatedUnit unit;
    std::unique_ptr<tk7sim::PtyUnit> endpoint;
    std::unique_ptr<MidiProcessing> link;
    TidewellLookAndFeel look { &tooltest::ToolSkin() };
    TK7Device device;
    std::unique_ptr<TidewellDialog> window;
};

std::vector<int> Every (int count)
{
    // Request numbers start at 1, so Every (3) gives 1, 2, 3. A count of 0 gives an empty list,
    // and a sweep over it checks nothing.
    std::vector<int> all;
    for (int k = 1; k <= count; ++k)
        all.push_back (k);
    return all;
}
} // namespace

TEST_F (ToolFaultSweep, ADroppedLinkEndsEverySendAndTheUnitIsTakenBackAfterwards)
{
    const auto bankFile = temp.dir.getChildFile ("bank.syx");
    const auto bank = tooltest::PresetFile (2, 17, 0, 300);
    bankFile.replaceWithData (bank.data(), bank.size());
    const auto fwFile = temp.dir.getChildFile ("fw.syx");
    // The image fills 16 messages and the whole file has 18, as asserted below. The 13 and 1
    // return as the version "13.01" at the end.
    const auto firmware = tk7sim::BuildUpdateImageFile (17, tk7sim::firmwareBase, 13, 1, tk7sim::MakeImage (16 * tk7sim::imageBytesPerMessage, 3));
    fwFile.replaceWithData (firmware.data(), firmware.size());
    const int bankMessages = (int) tooltest::Messages (bank.data(), bank.size()).size();
    const int firmwareMessages = (int) tooltest::Messages (firmware.data(), firmware.size()).size();
    ASSERT_EQ (firmwareMessages, 18);

    Sweep ("a preset bank", Every (bankMessages), "TRANSFER CANCELLED", [&] { SendThroughTheWindow (bankFile); });
    Sweep ("firmware", Every (firmwareMessages), "TRANSFER CANCELLED", [&] { SendThroughTheWindow (fwFile); }, [&] (int) {
        // The count is never reset between rounds, so 0 here also covers the earlier drops.
        EXPECT_EQ (unit.WithState ([] (tk7sim::UnitState& s) { return s.updates.firmwareInstalls; }), 0);
    });

    // Back, the unit takes both whole. Programmed, the firmware restarts the
    // unit: the window loses it and identifies it anew, with its new version.
    dialogs.alerts.clear();
    SendThroughTheWindow (fwFile);
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return window->GetChanges().unitUpdated && Ended(); }, 60000));
    EXPECT_EQ (unit.WithState ([] (tk7sim::UnitState& s) { return s.updates.firmwareInstalls; }), 1);
    // The loss must be seen first. Identified() could otherwise return at once on the identity
    // held from before the restart.
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return ! window->IsConnected(); }, 60000)) << "the unit did not restart";
    ASSERT_TRUE (Identified());
    EXPECT_EQ (window->GetUnitFirmwareText(), "13.01");
    EXPECT_EQ (unit.WithState ([] (tk7sim::UnitState& s) { return s.updates.restarts; }), 1);
    SendThroughTheWindow (bankFile);
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return window->GetChanges().presets && Ended(); }, 60000));
    ASSERT_FALSE (dialogs.alerts.empty());
    // The list was cleared before the firmware send, so only the last alert belongs to the bank.
    EXPECT_TRUE (dialogs.alerts.back().message.contains ("TRANSFER COMPLETE")) << dialogs.alerts.back().message;
}

TEST_F (ToolFaultSweep, ADroppedLinkEndsABackupWithOnlyWholeFiles)
{
    // A bank is 128 requests: a spread over all of them.
    std::vector<int> indices;
    // Gives 1, 7, 13 and so on up to 127, which is 22 drop points.
    for (int k = 1; k <= 128; k += 6)
        indices.push_back (k);
    ASSERT_GE (indices.size(), 20u);
    int round = 0;
    juce::File folder;
    // Each round writes to its own folder, backup-1 for k = 1 and backup-2 for k = 7, so the check
    // sees only that round's files. An empty folder passes.
    Sweep ("a bank backup", indices, nullptr, [&] { folder = temp.dir.getChildFile ("backup-" + juce::String (++round)); BackUpBankA (folder); },
           [&] (int) {
               // Whatever was kept is whole SysEx, as written.
               for (const auto& file : folder.findChildFiles (juce::File::findFiles, false))
               {
                   juce::MemoryBlock bytes;
                   ASSERT_TRUE (file.loadFileAsData (bytes)) << file.getFileName();
                   EXPECT_TRUE (twFirmwareArchive::IsValidSysEx (bytes.getData(), bytes.getSize())) << file.getFileName();
               }
           });

    // Back, the whole bank is backed up.
    dialogs.alerts.clear();
    folder = temp.dir.getChildFile ("backup-whole");
    BackUpBankA (folder);
    // Also waits for an alert, since the last one is read right after.
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return Ended() && ! dialogs.alerts.empty(); }, 120000));
    EXPECT_EQ (dialogs.alerts.back().message, "Backup complete.");
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles, "*.syx"), 1);
}
