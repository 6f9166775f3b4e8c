// The editor opens Tidewell on its own link (the unit on the pseudo-terminal):
// steps run inside the tool's modal loop from a timer, as a player's clicks
// would, and the unit's state tells what arrived.
#include "ApplicationFixture.h"

#include <juce_cryptography/juce_cryptography.h>

#include <chrono>
#include <sstream>

#include "app/MainContentComponent.h"
#include "sim/DumpBuilders.h"
#include "sim/SimReleases.h"
#include "sim/SimUpdates.h"
#include "support/FrameworkMenus.h"
#include "support/MessageLoop.h"
#include "support/Screenshot.h"
#include "tool/window/TidewellDialog.h"
#include "tool/panels/twMultiFirmwarePanel.h"
#include "tool/panels/twSheet.h"
#include "updates/UpdateFeeds.h"
#include "updates/UpdateTestSupport.h"
#include "../tool/ToolSendSupport.h"
#include "../tool/ToolTestSupport.h"

namespace
{
/** Runs one step after another inside whatever modal loop is running; a
    step returns true when it is done. The last one closes the tool. */
struct ToolScript : juce::Timer
{
    explicit ToolScript (MainContentComponent& c) : content (c) { startTimer (20); }
    ~ToolScript() override { stopTimer(); }

    TidewellDialog* Tool() { return dynamic_cast<TidewellDialog*> (content.m_firmwareTool.get()); }

    void timerCallback() override
    {
        auto* tool = Tool();
        if (tool == nullptr || next >= steps.size())
            return;
        if (juce::Time::getMillisecondCounter() > deadline)
        {
            failed = "step " + juce::String ((int) next) + " timed out";
            Close (*tool);
            return;
        }
        if (steps[next] (*tool))
        {
            ++next;
            deadline = juce::Time::getMillisecondCounter() + 30000;
            if (next == steps.size())
                Close (*tool);
        }
    }

    static void Close (TidewellDialog& tool)
    {
        if (auto* w = tool.findParentComponentOfClass<juce::DialogWindow>())
            w->exitModalState (0);
    }

    MainContentComponent& content;
    std::vector<std::function<bool (TidewellDialog&)>> steps;
    size_t next = 0;
    juce::uint32 deadline = juce::Time::getMillisecondCounter() + 60000;
    juce::String failed;
};

class ToolEndToEnd : public tk7test::ApplicationEndToEnd
{
};

using tooltest::SheetRecorder;

/** The script has run and the tool has closed; or, after a firmware send,
    the unit's restart closed the tool (with the unit gone and no panel open
    the editor closes it) before the script's last look at the ended send,
    once the sheet that tells of its end (the `told`th) was shown. */
bool RanOrClosedByTheRestart (const ToolScript& script, MainContentComponent& content, const SheetRecorder& sheets, size_t told)
{
    const bool ended = script.next == script.steps.size() || (script.next + 1 == script.steps.size() && sheets.texts.size() == told);
    return ended && content.m_firmwareTool == nullptr;
}

bool SendEnded (TidewellDialog& t)
{
    return ! t.IsBusy() && t.GetTransport()->GetMultiMsgSender().GetState() == MULTIMSG_IDLE && ! t.IsResultPending();
}
} // namespace

TEST_F (ToolEndToEnd, TidewellSendsABankAndTheEditorRefreshesItsNamesOnce)
{
    ASSERT_TRUE (Start());
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return Identified(); }, 120000));
    tooltest::ScriptedSendDialogs sendDialogs;
    SheetRecorder sheets;
    sendDialogs.chosenBank = 2;
    const auto bankFile = temp.dir.getChildFile ("bank.syx");
    const auto bank = tooltest::PresetFile (3, 17, 0, 400);
    bankFile.replaceWithData (bank.data(), bank.size());
    unit.WithState ([] (tk7sim::UnitState& s) { s.streamLog.clear(); return 0; });

    auto& content = *Window().m_content;
    ToolScript script (content);
    script.steps = {
        [] (TidewellDialog& t) { return t.IsIdentityMatched() && t.IsSystemInfoValid(); },
        [&] (TidewellDialog& t) { t.OpenFile (bankFile.getFullPathName()); return t.GetFileKind() == twDevice::FT_PRESET_BANK; },
        [] (TidewellDialog& t) { t.BeginTransfer(); return true; },
        [] (TidewellDialog& t) { return SendEnded (t) && t.GetChanges().presets; },
    };
    content.OpenFirmwareTool ({});
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return script.next == script.steps.size() && content.m_firmwareTool == nullptr; }, 120000))
        << script.failed;
    EXPECT_TRUE (script.failed.isEmpty()) << script.failed;

    int headers = 0;
    unit.WithState ([&] (tk7sim::UnitState& s) {
        for (auto& m : s.streamLog)
            headers += m.message[5] == 0x77 && m.message[6] == 2 ? 1 : 0; // bank C
        return 0;
    });
    EXPECT_EQ (headers, 3);
    EXPECT_TRUE (Dm().opRefreshPresetNames.active || Dm().opRefreshPresetNames.result == OPERATION_DONE);
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return Identified() && ! Dm().opRefreshPresetNames.active; }, 60000));
}

TEST_F (ToolEndToEnd, TidewellInstallsFirmwareAfterAnUnplugMidStream)
{
    ASSERT_TRUE (Start());
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return Identified(); }, 120000));
    tooltest::ScriptedSendDialogs sendDialogs;
    SheetRecorder sheets;
    const auto fwFile = temp.dir.getChildFile ("fw.syx");
    const auto firmware = tk7sim::BuildUpdateImageFile (17, tk7sim::firmwareBase, 13, 1, tk7sim::MakeImage (4000, 3));
    fwFile.replaceWithData (firmware.data(), firmware.size());
    unit.WithState ([] (tk7sim::UnitState& s) { s.streamLog.clear(); s.unplugAtStreamMessage = 5; return 0; });
    auto& content = *Window().m_content;

    // The cable comes out at message 5: the kind's cancelled text, nothing
    // installed, and the tool closes with the unit gone.
    {
        ToolScript script (content);
        script.steps = {
            [] (TidewellDialog& t) { return t.IsIdentityMatched() && t.IsSystemInfoValid(); },
            [&] (TidewellDialog& t) { t.OpenFile (fwFile.getFullPathName()); return t.GetFileKind() == twDevice::FT_FIRMWARE; },
            [] (TidewellDialog& t) { t.BeginTransfer(); return true; },
            [&] (TidewellDialog&) { return sheets.texts.size() == 1; },
        };
        content.OpenFirmwareTool ({});
        // The tool closes itself once the unit has gone, which on a loaded
        // machine can come before the script's next look at the sheet.
        ASSERT_TRUE (tk7test::RunMessageLoopUntil (
            [&] {
                const bool sheetSeen = script.next == script.steps.size()
                                       || (script.next + 1 == script.steps.size() && sheets.texts.size() == 1);
                return sheetSeen && content.m_firmwareTool == nullptr;
            },
            120000))
            << script.failed << " (step " << (int) script.next << ", " << (int) sheets.texts.size() << " sheets)";
        EXPECT_TRUE (script.failed.isEmpty()) << script.failed;
    }
    ASSERT_EQ (sheets.texts.size(), 1u);
    const auto seen = unit.WithState ([] (tk7sim::UnitState& s) {
        std::ostringstream o;
        o << "the unit saw " << s.streamLog.size() << " stream messages:";
        if (s.streamLog.empty())
            return o.str();
        for (auto& m : s.streamLog)
            o << " " << std::chrono::duration_cast<std::chrono::milliseconds> (m.at - s.streamLog.front().at).count() << " ms";
        return o.str();
    });
    EXPECT_TRUE (sheets.texts[0].contains ("TRANSFER CANCELLED")) << sheets.texts[0] << "\n" << seen;
    EXPECT_TRUE (sheets.texts[0].contains ("Reboot your TK7 before trying the update again.")) << sheets.texts[0];
    EXPECT_EQ (unit.WithState ([] (tk7sim::UnitState& s) { return s.updates.firmwareInstalls; }), 0);

    // Plugged in again: the old version; a resend installs the new one.
    unit.WithState ([] (tk7sim::UnitState& s) { s.unplugAtStreamMessage = -1; return 0; });
    ASSERT_TRUE (endpoint->PlugIn());
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return Identified(); }, 120000));
    {
        ToolScript script (content);
        script.steps = {
            [] (TidewellDialog& t) { return t.IsIdentityMatched() && t.GetUnitFirmwareText() == "12.00"; },
            [&] (TidewellDialog& t) { t.OpenFile (fwFile.getFullPathName()); return t.GetFileKind() == twDevice::FT_FIRMWARE; },
            [] (TidewellDialog& t) { t.BeginTransfer(); return true; },
            [&] (TidewellDialog& t) { return SendEnded (t) && t.GetChanges().unitUpdated && sheets.texts.size() == 2; },
        };
        content.OpenFirmwareTool ({});
        ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return RanOrClosedByTheRestart (script, content, sheets, 2); }, 180000))
            << script.failed << " (step " << (int) script.next << ")";
        EXPECT_TRUE (script.failed.isEmpty()) << script.failed;
    }
    ASSERT_EQ (sheets.texts.size(), 2u);
    EXPECT_TRUE (sheets.texts[1].contains ("will continue the installation.")) << sheets.texts[1];
    EXPECT_EQ (unit.WithState ([] (tk7sim::UnitState& s) { return s.updates.firmwareInstalls; }), 1);
    EXPECT_EQ (unit.WithState ([] (tk7sim::UnitState& s) { return (int) s.firmwareMajor * 100 + s.firmwareMinor; }), 1301);
    // The unit restarts with it and is identified anew, with its new version.
    ASSERT_TRUE (tk7test::RunMessageLoopUntil (
        [&] { return Identified() && Dm().deviceInfo.firmwareMajor == 13 && Dm().deviceInfo.firmwareMinor == 1; }, 120000))
        << "the editor shows firmware " << (int) Dm().deviceInfo.firmwareMajor << "." << (int) Dm().deviceInfo.firmwareMinor;
    EXPECT_EQ (unit.WithState ([] (tk7sim::UnitState& s) { return s.updates.restarts; }), 1);
}

TEST_F (ToolEndToEnd, TidewellOffersTheServedFirmwareDownloadsItFromTheNoticeAndInstallsIt)
{
    updatetest::Served served;
    ASSERT_TRUE (served.Started());
    const auto firmware = tk7sim::BuildUpdateImageFile (17, tk7sim::firmwareBase, 13, 4, tk7sim::MakeImage (4000, 5));
    served.Put ("fw/tk7-13.04.syx", juce::MemoryBlock (firmware.data(), firmware.size()));
    served.Put ("notes/tk7.txt", juce::String ("Brighter cleans."));
    served.Put ("rss/firmware/firmware.xml",
                "<firmware><PRODUCT modelID=\"17\" name=\"TK7\"><VERSION major=\"13\" revision=\"4\" compatibility=\"1\">"
                "<FIRMWARE url=\"" + served.Url ("/fw/tk7-13.04.syx") + "\"/><RELEASENOTES url=\""
                    + served.Url ("/notes/tk7.txt") + "\"/></VERSION></PRODUCT></firmware>");
    // The editor's settings point the firmware feed at the loopback service.
    auto settings = juce::parseXML (tk7test::AppSettingsFile());
    ASSERT_NE (settings, nullptr);
    const auto endpoints = served.Endpoints();
    for (const auto& [key, value] : { std::pair<const char*, juce::String> ("FIRMWARE_FEED_URL", endpoints.firmwareFeedUrl),
                                      std::pair<const char*, juce::String> ("HTTPS_CA_FILE", endpoints.caFile) })
    {
        auto* e = settings->createNewChildElement ("VALUE");
        e->setAttribute ("name", key);
        e->setAttribute ("val", value);
    }
    ASSERT_TRUE (settings->writeTo (tk7test::AppSettingsFile()));

    ASSERT_TRUE (Start());
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return Identified(); }, 120000));
    SheetRecorder sheets;
    unit.WithState ([] (tk7sim::UnitState& s) { s.streamLog.clear(); return 0; });
    auto& content = *Window().m_content;
    ToolScript script (content);
    const auto noticeShown = [] (TidewellDialog& t) {
        return t.GetUpdateNotice() != nullptr && t.GetUpdateNotice()->isShowing();
    };
    script.steps = {
        // The offer reaches the notice; a click opens its panel, whose Download fetches it.
        [&] (TidewellDialog& t) { return noticeShown (t) && t.GetUpdateNotice()->m_title == "13.04 is available."; },
        [] (TidewellDialog& t) { t.GetUpdateNotice()->m_onClick(); return t.GetFirmwarePanel() != nullptr && t.GetFirmwarePanel()->isShowing(); },
        [] (TidewellDialog& t) { t.GetFirmwarePanel()->m_download->triggerClick(); return true; },
        [] (TidewellDialog& t) { return t.IsFileFromDownload() && ! t.IsDownloadStarted(); },
        [&] (TidewellDialog& t) { return noticeShown (t) && t.GetUpdateNotice()->m_title == "13.04 downloaded."; },
        [] (TidewellDialog& t) { t.GetBeginButton()->triggerClick(); return true; },
        [] (TidewellDialog& t) { return SendEnded (t) && t.GetChanges().unitUpdated && ! t.IsAwaitingRestart(); },
    };
    content.OpenFirmwareTool ({});
    // Programmed, the firmware restarts the unit: with it gone and no panel
    // open the editor closes the tool, which can come before the script's
    // last look at the ended send (the sheet told of it then).
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return RanOrClosedByTheRestart (script, content, sheets, 1); }, 180000))
        << script.failed << " (step " << (int) script.next << ")";
    EXPECT_TRUE (script.failed.isEmpty()) << script.failed;
    // Back, the unit is identified anew and reports its new version.
    ASSERT_TRUE (tk7test::RunMessageLoopUntil (
        [&] { return Identified() && Dm().deviceInfo.firmwareMajor == 13 && Dm().deviceInfo.firmwareMinor == 4; }, 120000))
        << "the editor shows firmware " << (int) Dm().deviceInfo.firmwareMajor << "." << (int) Dm().deviceInfo.firmwareMinor;
    EXPECT_EQ (unit.WithState ([] (tk7sim::UnitState& s) { return s.updates.restarts; }), 1);
    EXPECT_EQ (served.Count ("/rss/firmware/firmware.xml"), 1);
    EXPECT_EQ (served.Count ("/fw/tk7-13.04.syx"), 1);
    ASSERT_EQ (sheets.texts.size(), 1u);
    EXPECT_TRUE (sheets.texts[0].contains ("will continue the installation.")) << sheets.texts[0];
    EXPECT_EQ (unit.WithState ([] (tk7sim::UnitState& s) { return s.updates.firmwareInstalls; }), 1);
    EXPECT_EQ (unit.WithState ([] (tk7sim::UnitState& s) { return (int) s.firmwareMajor * 100 + s.firmwareMinor; }), 1304);
}

TEST_F (ToolEndToEnd, TidewellSendsACabToUserSlotSevenAndTheEditorRereadsItsCabNames)
{
    ASSERT_TRUE (Start());
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return Identified(); }, 120000));
    tooltest::ScriptedSendDialogs sendDialogs;
    SheetRecorder sheets;
    sendDialogs.cabChoice = { 0, 7, true }; // the user bank, slot 7
    juce::MemoryBlock words (2048 * 4, true);
    std::memcpy (words.getData(), "Slot Seven", 10);
    for (size_t i = 32; i < words.getSize(); ++i)
        static_cast<char*> (words.getData())[i] = (char) (i * 7);
    juce::MemoryBlock cab;
    sim::BuildCabDumpStream (cab, 2048, words, 17);
    const auto cabFile = temp.dir.getChildFile ("seven.syx");
    cabFile.replaceWithData (cab.getData(), cab.getSize());
    constexpr int userSlotSeven = 2 * 1024 + 6; // the user bank, counted from 0
    unit.WithState ([&] (tk7sim::UnitState& s) { s.streamLog.clear(); s.cabData.erase (userSlotSeven); return 0; });

    auto& content = *Window().m_content;
    ToolScript script (content);
    script.steps = {
        [] (TidewellDialog& t) { return t.IsIdentityMatched() && t.IsSystemInfoValid(); },
        [&] (TidewellDialog& t) { t.OpenFile (cabFile.getFullPathName()); return t.GetFileKind() == twDevice::FT_CAB; },
        [] (TidewellDialog& t) { t.BeginTransfer(); return true; },
        [&] (TidewellDialog& t) { return SendEnded (t) && t.GetChanges().cabs && ! sheets.texts.empty(); },
    };
    content.OpenFirmwareTool ({});
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return script.next == script.steps.size() && content.m_firmwareTool == nullptr; }, 120000))
        << script.failed;
    EXPECT_TRUE (script.failed.isEmpty()) << script.failed;
    ASSERT_EQ (sendDialogs.cabDialogSlots.size(), 1u);
    ASSERT_EQ (sheets.texts.size(), 1u);
    EXPECT_FALSE (sheets.texts[0].contains ("error")) << sheets.texts[0];

    // The unit holds the cab in user slot 7, word for word; no other slot was written.
    std::vector<uint32_t> stored;
    int written = 0;
    unit.WithState ([&] (tk7sim::UnitState& s) {
        if (auto it = s.cabData.find (userSlotSeven); it != s.cabData.end())
            stored = it->second;
        for (auto& m : s.streamLog)
            written += m.message[5] == 0x7A ? 1 : 0;
        return 0;
    });
    EXPECT_EQ (written, 1);
    ASSERT_EQ (stored.size(), 2048u);
    EXPECT_EQ (std::memcmp (stored.data(), words.getData(), words.getSize()), 0);
    // Closing the tool queued the editor's cab-name refresh once.
    EXPECT_TRUE (Dm().opRefreshCabinetNames.active || Dm().opRefreshCabinetNames.result == OPERATION_DONE);
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return Identified() && ! Dm().opRefreshCabinetNames.active; }, 120000));
}

namespace
{
using tk7sim::Block;
using tk7sim::ReleaseZip;

/** A click as the player makes it: pressed and released inside. */
void ClickOn (juce::Component& c)
{
    const juce::Point<float> centre ((float) c.getWidth() / 2.0f, (float) c.getHeight() / 2.0f);
    c.mouseDown (tooltest::MouseAt (c, centre));
    c.mouseUp (tooltest::MouseAt (c, centre));
}

/** Serves the zip as the unit's firmware 13.01 release (main.syx, then
    data.syx, with notes) through the simulated run's firmware feed, and names
    the feed in the editor's settings. */
::testing::AssertionResult OfferRelease (updatetest::Served& served, const juce::MemoryBlock& zip)
{
    served.Put (tk7sim::kReleaseZipPath, zip);
    served.Put (tk7sim::kReleaseNotesPath, juce::String ("Two files."));
    served.Put (juce::String (UpdateFeeds::kFirmwareFeedPath).substring (1), tk7sim::FirmwareFeed (served.Url ("")));
    auto settings = juce::parseXML (tk7test::AppSettingsFile());
    if (settings == nullptr)
        return ::testing::AssertionFailure() << "the settings cannot be read";
    const auto endpoints = served.Endpoints();
    for (const auto& [key, value] : { std::pair<const char*, juce::String> ("FIRMWARE_FEED_URL", endpoints.firmwareFeedUrl),
                                      std::pair<const char*, juce::String> ("HTTPS_CA_FILE", endpoints.caFile) })
    {
        auto* e = settings->createNewChildElement ("VALUE");
        e->setAttribute ("name", key);
        e->setAttribute ("val", value);
    }
    if (! settings->writeTo (tk7test::AppSettingsFile()))
        return ::testing::AssertionFailure() << "the settings cannot be written";
    return ::testing::AssertionSuccess();
}

/** The messages of the update streams the unit received, in order. */
std::vector<tk7sim::Bytes> StreamLog (tk7sim::SimulatedUnit& unit)
{
    return unit.WithState ([] (tk7sim::UnitState& s) {
        std::vector<tk7sim::Bytes> log;
        for (auto& m : s.streamLog)
            log.push_back (m.message);
        return log;
    });
}
} // namespace

TEST_F (ToolEndToEnd, TidewellInstallsTheFilesOfAReleaseInOrderAndShowsTheUnitsNewVersion)
{
    // The simulated run's release: the unit's firmware (with its digest), a
    // data update (without one) and the firmware's notes.
    const auto firmware = tk7sim::ReleaseFirmwareFile();
    const auto data = tk7sim::ReleaseDataFile();
    updatetest::Served served;
    ASSERT_TRUE (served.Started());
    ASSERT_TRUE (OfferRelease (served, tk7sim::TwoFileReleaseZip()));

    ASSERT_TRUE (Start());
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return Identified(); }, 120000));
    SheetRecorder sheets;
    // Programming the firmware restarts the unit: its link drops and comes back.
    unit.WithState ([] (tk7sim::UnitState& s) { s.streamLog.clear(); return 0; });
    auto& content = *Window().m_content;

    const auto panelOf = [] (TidewellDialog& t) { return dynamic_cast<twMultiFirmwarePanel*> (t.GetMultiFirmwarePanel()); };
    // Which rows' Begin the player can press, as "0" / "1" / "-" per row.
    const auto enabledRows = [&] (TidewellDialog& t) {
        juce::String rows;
        if (auto* p = panelOf (t))
            for (int i = 0; i < p->GetRowCount(); ++i)
                rows << (p->GetRow (i)->m_begin->isEnabled() && p->GetRow (i)->m_begin->isShowing() ? juce::String (i) : "-");
        return rows;
    };
    const auto done = [&] (TidewellDialog& t, int row) { return panelOf (t) != nullptr && panelOf (t)->GetRow (row)->m_done; };
    const juce::String connectedNew = juce::String::fromUTF8 ("Connected \xe2\x80\x94 TK7 firmware 13.01");
    juce::String statusBeforeInstall, statusAfterRestart, seen;

    ToolScript script (content);
    script.steps = {
        [] (TidewellDialog& t) { return t.GetUpdateNotice() != nullptr && t.GetUpdateNotice()->isShowing() && t.GetUpdateNotice()->m_title == "13.01 is available."; },
        [] (TidewellDialog& t) { ClickOn (*t.GetUpdateNotice()); return t.GetFirmwarePanel() != nullptr && t.GetFirmwarePanel()->isShowing(); },
        [] (TidewellDialog& t) { t.GetFirmwarePanel()->m_download->triggerClick(); return true; },
        // The release fills the panel: only row 1 may begin.
        [&] (TidewellDialog& t) {
            if (panelOf (t) == nullptr || ! panelOf (t)->isShowing() || enabledRows (t) != "0-")
                return false;
            statusBeforeInstall = panelOf (t)->GetStatus();
            return true;
        },
        [&] (TidewellDialog& t) { panelOf (t)->GetRow (0)->m_begin->triggerClick(); return true; },
        // Sent and programmed, row 1 is done; the unit restarts with its new
        // version, and then row 2 alone may begin.
        [&] (TidewellDialog& t) {
            seen = juce::String (done (t, 0) ? "row 1 done" : "row 1 not done") + ", rows " + enabledRows (t) + ", "
                   + panelOf (t)->GetStatus() + (t.IsConnected() ? ", connected" : ", ports gone")
                   + (t.IsIdentityMatched() ? ", identified" : "") + (t.IsBusy() ? ", busy" : "");
            if (! done (t, 0) || enabledRows (t) != "-1" || panelOf (t)->GetStatus() != connectedNew)
                return false;
            statusAfterRestart = panelOf (t)->GetStatus();
            return true;
        },
        [&] (TidewellDialog& t) { panelOf (t)->GetRow (1)->m_begin->triggerClick(); return true; },
        [&] (TidewellDialog& t) { return done (t, 1) && enabledRows (t) == "--" && SendEnded (t); },
        // Every file installed, Close takes the panel away.
        [&] (TidewellDialog& t) { panelOf (t)->GetCloseButton()->triggerClick(); return true; },
        [] (TidewellDialog& t) { return t.GetMultiFirmwarePanel() == nullptr; },
    };
    content.OpenFirmwareTool ({});
    const auto told = [&] {
        juce::String all;
        for (const auto& text : sheets.texts)
            all << "[" << text.trim() << "] ";
        return all;
    };
    // Ends when the script has run, or failed and closed the tool.
    ASSERT_TRUE (tk7test::RunMessageLoopUntil (
        [&] { return (script.next == script.steps.size() || script.failed.isNotEmpty()) && content.m_firmwareTool == nullptr; }, 240000))
        << script.failed << "; told: " << told() << "; seen: " << seen;
    EXPECT_TRUE (script.failed.isEmpty()) << script.failed << "; told: " << told();
    EXPECT_EQ (statusBeforeInstall, juce::String::fromUTF8 ("Connected \xe2\x80\x94 TK7 firmware 12.00"));
    EXPECT_EQ (statusAfterRestart, connectedNew);
    EXPECT_EQ (served.Count ("/fw/tk7-13.01.zip"), 1);

    // The unit received the firmware, then the data update, byte for byte.
    std::vector<tk7sim::Bytes> expected = tooltest::Messages (firmware.data(), firmware.size());
    for (auto& m : tooltest::Messages (data.data(), data.size()))
        expected.push_back (m);
    const auto received = StreamLog (unit);
    EXPECT_TRUE (received == expected) << received.size() << " messages received, " << expected.size() << " sent";
    EXPECT_EQ (unit.WithState ([] (tk7sim::UnitState& s) { return s.updates.firmwareInstalls * 10 + s.updates.dataUpdates; }), 11);
    for (const auto& text : sheets.texts)
        EXPECT_FALSE (text.containsIgnoreCase ("error") || text.contains ("CANCELLED")) << text;
}

TEST_F (ToolEndToEnd, TidewellStopsAReleaseAtAFileThatFailsItsChecksAndSendsNothingMore)
{
    // The release's second file comes with a digest that does not match it.
    const auto firmware = tk7sim::ReleaseFirmwareFile();
    const auto data = tk7sim::ReleaseDataFile();
    const juce::String wrongDigest = juce::SHA256 (Block (firmware)).toHexString() + "  data.syx\n";
    const auto zip = ReleaseZip ({ { "TK7/main.syx", Block (firmware) },
                                   { "TK7/data.syx", Block (data) },
                                   { "TK7/data.syx.sha256", juce::MemoryBlock (wrongDigest.toRawUTF8(), wrongDigest.getNumBytesAsUTF8()) },
                                   { "TK7/notes.pdf", juce::MemoryBlock ("%PDF-1.4 notes", 14) } });
    updatetest::Served served;
    ASSERT_TRUE (served.Started());
    ASSERT_TRUE (OfferRelease (served, zip));

    ASSERT_TRUE (Start());
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return Identified(); }, 120000));
    SheetRecorder sheets;
    unit.WithState ([] (tk7sim::UnitState& s) { s.streamLog.clear(); return 0; });
    auto& content = *Window().m_content;

    const auto panelOf = [] (TidewellDialog& t) { return dynamic_cast<twMultiFirmwarePanel*> (t.GetMultiFirmwarePanel()); };
    const auto done = [&] (TidewellDialog& t, int row) { return panelOf (t) != nullptr && panelOf (t)->GetRow (row)->m_done; };
    const auto refused = [&] {
        for (const auto& text : sheets.texts)
            if (text.contains ("\"TK7/data.syx\"") && text.contains ("cannot be used") && text.contains ("Nothing was sent"))
                return true;
        return false;
    };
    const juce::String connectedNew = juce::String::fromUTF8 ("Connected \xe2\x80\x94 TK7 firmware 13.01");
    size_t streamAfterRow1 = 0;
    bool row1StayedDone = false, row2Done = true;

    ToolScript script (content);
    script.steps = {
        [] (TidewellDialog& t) { return t.GetUpdateNotice() != nullptr && t.GetUpdateNotice()->isShowing(); },
        [] (TidewellDialog& t) { ClickOn (*t.GetUpdateNotice()); return t.GetFirmwarePanel() != nullptr && t.GetFirmwarePanel()->isShowing(); },
        [] (TidewellDialog& t) { t.GetFirmwarePanel()->m_download->triggerClick(); return true; },
        [&] (TidewellDialog& t) { return panelOf (t) != nullptr && panelOf (t)->isShowing() && panelOf (t)->GetRowCount() == 2; },
        [&] (TidewellDialog& t) { panelOf (t)->GetRow (0)->m_begin->triggerClick(); return true; },
        // Row 1 installed, and the unit back with its new version.
        [&] (TidewellDialog& t) {
            if (! done (t, 0) || panelOf (t)->GetStatus() != connectedNew || ! SendEnded (t)
                || ! panelOf (t)->GetRow (1)->m_begin->isEnabled())
                return false;
            streamAfterRow1 = StreamLog (unit).size();
            return true;
        },
        // Row 2's Begin: the player is told which file cannot be used.
        [&] (TidewellDialog& t) { panelOf (t)->GetRow (1)->m_begin->triggerClick(); return true; },
        [&] (TidewellDialog& t) {
            if (! refused() || ! SendEnded (t))
                return false;
            row1StayedDone = done (t, 0);
            row2Done = done (t, 1);
            return true;
        },
    };
    content.OpenFirmwareTool ({});
    ASSERT_TRUE (tk7test::RunMessageLoopUntil (
        [&] { return (script.next == script.steps.size() || script.failed.isNotEmpty()) && content.m_firmwareTool == nullptr; }, 240000))
        << script.failed;
    juce::String told;
    for (const auto& text : sheets.texts)
        told << "[" << text.trim() << "] ";
    ASSERT_TRUE (script.failed.isEmpty()) << script.failed << "; told: " << told;
    EXPECT_TRUE (row1StayedDone);
    EXPECT_FALSE (row2Done);
    // The unit holds the firmware's stream alone: nothing followed the refused file.
    EXPECT_EQ (streamAfterRow1, tooltest::Messages (firmware.data(), firmware.size()).size());
    EXPECT_TRUE (StreamLog (unit) == tooltest::Messages (firmware.data(), firmware.size()));
    EXPECT_EQ (unit.WithState ([] (tk7sim::UnitState& s) { return s.updates.firmwareInstalls * 10 + s.updates.dataUpdates; }), 10);
}

namespace
{
/** The first descendant of that class, depth first. */
template <typename T>
T* FindDescendant (juce::Component& c)
{
    for (auto* child : c.getChildren())
    {
        if (auto* t = dynamic_cast<T*> (child))
            return t;
        if (auto* deeper = FindDescendant<T> (*child))
            return deeper;
    }
    return nullptr;
}
} // namespace

TEST_F (ToolEndToEnd, TidewellsWindowItsMenusAndItsTipsAreDrawnInItsOwnLook)
{
    ASSERT_TRUE (tk7test::WriteAppSettings (linkPath, { { "SHOW_TOOLTIPS", "1" } })); // the player shows tips
    ASSERT_TRUE (Start());
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return Identified(); }, 120000));
    ASSERT_NE (app->m_tooltipWindow, nullptr);
    // The look as the tool's skin gives it, to draw what the screen must show.
    TidewellLookAndFeel look (&tooltest::ToolSkin());
    look.LoadSkin();
    ASSERT_NE (look.m_closeDrawable, nullptr);
    const juce::Colour bar (0xff161616);

    auto& content = *Window().m_content;
    juce::Image windowPicture, tipPicture, menuPicture;
    juce::Rectangle<int> titleArea, closeArea, menuArea;
    juce::String closeTip;
    ToolScript script (content);
    script.steps = {
        [] (TidewellDialog& t) { return t.IsIdentityMatched() && t.isShowing(); },
        [&] (TidewellDialog& t) {
            auto* window = t.findParentComponentOfClass<juce::DialogWindow>();
            if (window == nullptr || window->getCloseButton() == nullptr)
                return false;
            titleArea = window->getTitleBarArea();
            closeArea = window->getCloseButton()->getBounds();
            closeTip = window->getCloseButton()->getTooltip();
            windowPicture = tk7test::SaveScreenshot (*window, "tool-window-title-bar");
            return true;
        },
        [&] (TidewellDialog& t) {
            // The tip of the close button, where the pointer would rest.
            auto* window = t.findParentComponentOfClass<juce::DialogWindow>();
            auto& tips = *app->m_tooltipWindow;
            tips.displayTip (window->getCloseButton()->getScreenBounds().getCentre(), closeTip);
            if (! tips.isVisible())
                return false;
            tipPicture = tk7test::SaveScreenshot (tips, "tool-window-tooltip");
            tips.hideTip();
            return true;
        },
        [] (TidewellDialog& t) { t.GetDeviceDropDown()->triggerClick(); return true; },
        [&] (TidewellDialog&) { return ! dialogs.menus.empty(); },
        [&] (TidewellDialog&) {
            // The menu as the framework opens it, here inside the editor's
            // window, whose look it would take unless it carries its own.
            auto& editor = Window();
            const auto before = tk7test::ChildrenOf (editor);
            juce::PopupMenu shown (dialogs.lastMenu);
            shown.showMenuAsync (juce::PopupMenu::Options().withParentComponent (&editor).withTargetScreenArea (
                editor.getScreenBounds().withSize (200, 20).translated (40, 80)));
            auto* menu = tk7test::WaitForMenuWindow (editor, before);
            if (menu == nullptr)
                return false;
            menuArea = menu->getBounds();
            menuPicture = tk7test::Photograph (editor).getClippedImage (menuArea).createCopy();
            tk7test::SaveScreenshot (*menu, "tool-window-device-menu-window");
            juce::PopupMenu::dismissAllActiveMenus();
            return true;
        },
    };
    content.OpenFirmwareTool ({});
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return script.next == script.steps.size() && content.m_firmwareTool == nullptr; }, 120000))
        << script.failed << " (step " << (int) script.next << ")";
    ASSERT_TRUE (script.failed.isEmpty()) << script.failed;

    // The title bar: the tool's dark bar, its name centred in the title font,
    // and the skin's close picture 26 px from the right edge.
    ASSERT_TRUE (windowPicture.isValid());
    EXPECT_EQ (closeArea, juce::Rectangle<int> (titleArea.getRight() - 26, titleArea.getY() + 2, 20, 20));
    EXPECT_EQ (closeTip, "Close");
    EXPECT_GT (tk7test::ShareNear (windowPicture, titleArea, bar, 2), 0.8f);
    const auto nameArea = titleArea.withSizeKeepingCentre (200, titleArea.getHeight());
    EXPECT_LE (tooltest::DifferenceFromDrawn (windowPicture, nameArea, bar, [&] (juce::Graphics& g) {
                   g.setColour (look.m_titleTextColour);
                   g.setFont (look.m_titleFont);
                   g.drawText ("Tidewell", 0, 0, nameArea.getWidth(), nameArea.getHeight(), juce::Justification::centred, true);
               }), 8);
    EXPECT_LE (tooltest::DifferenceFromDrawn (windowPicture, closeArea, bar, [&] (juce::Graphics& g) {
                   look.m_closeDrawable->drawWithin (g, { 0.0f, 0.0f, 20.0f, 20.0f }, juce::RectanglePlacement::stretchToFit,
                                                    look.m_closeOpacityNormal);
               }), 8);

    // The tip: the tool's black rounded box, 22 px high, its text in the tool's font.
    ASSERT_TRUE (tipPicture.isValid());
    EXPECT_EQ (tipPicture.getHeight(), 22);
    EXPECT_LE (tooltest::DifferenceFromDrawn (tipPicture, tipPicture.getBounds(), juce::Colour (0xFF1E1F22), [&] (juce::Graphics& g) {
                   look.drawTooltip (g, "Close", tipPicture.getWidth(), tipPicture.getHeight());
               }), 8);
    // Back in the editor, its tips take the editor's look again.
    auto& tips = *app->m_tooltipWindow;
    tips.displayTip (Window().getScreenBounds().getCentre(), "Close");
    const auto editorTip = tk7test::Photograph (tips);
    tips.hideTip();
    EXPECT_GT (tooltest::DifferenceFromDrawn (editorTip, editorTip.getBounds(), juce::Colour (0xFF1E1F22), [&] (juce::Graphics& g) {
                   look.drawTooltip (g, "Close", editorTip.getWidth(), editorTip.getHeight());
               }), 32);

    // The device menu: the tool's near-black ground inside its grey border.
    ASSERT_TRUE (menuPicture.isValid());
    EXPECT_GT (tk7test::ShareNear (menuPicture, { 6, 6, menuArea.getWidth() - 12, 2 }, juce::Colour (0xff0c0c0c), 2), 0.9f);
    EXPECT_GT (tk7test::ShareNear (menuPicture, { 8, 0, menuArea.getWidth() - 16, 1 }, juce::Colour (0xff444444), 24), 0.8f);
}

TEST_F (ToolEndToEnd, TidewellSendsNothingAndSaysSoWhenTheUnitGoesDuringTheBankSheet)
{
    ASSERT_TRUE (Start());
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return Identified(); }, 120000));
    const auto bankFile = temp.dir.getChildFile ("bank.syx");
    const auto bank = tooltest::PresetFile (3, 17, 0, 400);
    bankFile.replaceWithData (bank.data(), bank.size());
    unit.WithState ([] (tk7sim::UnitState& s) { s.streamLog.clear(); return 0; });

    auto& content = *Window().m_content;
    // The tool's own bank sheet: while it waits for the player the cable
    // comes out; the player then picks bank C and clicks Send.
    SheetRecorder sheets;
    bool emptied = false;
    sheets.onSheet = [&] (twSheet& sheet, const juce::String& text) {
        if (! text.contains ("SEND BANK FILE"))
            return;
        endpoint->Unplug();
        emptied = tk7test::RunMessageLoopUntil ([&] {
            auto* tool = dynamic_cast<TidewellDialog*> (content.m_firmwareTool.get());
            return tool != nullptr && tool->GetFileData().isEmpty();
        }, 60000);
        if (auto* box = FindDescendant<juce::ComboBox> (sheet))
            box->setSelectedItemIndex (2, juce::sendNotificationSync);
    };
    ToolScript script (content);
    script.steps = {
        [] (TidewellDialog& t) { return t.IsIdentityMatched() && t.IsSystemInfoValid(); },
        [&] (TidewellDialog& t) { t.OpenFile (bankFile.getFullPathName()); return t.GetFileKind() == twDevice::FT_PRESET_BANK; },
        [] (TidewellDialog& t) { return t.GetBeginButton()->isEnabled(); },
        [] (TidewellDialog& t) { t.GetBeginButton()->triggerClick(); return true; },
        [&] (TidewellDialog&) { return sheets.texts.size() >= 2; },
    };
    content.OpenFirmwareTool ({});
    // With the unit gone the editor closes the tool once the player has been told.
    ASSERT_TRUE (tk7test::RunMessageLoopUntil (
        [&] { return (script.next + 1 >= script.steps.size() && sheets.texts.size() >= 2) && content.m_firmwareTool == nullptr; }, 120000))
        << script.failed << " (step " << (int) script.next << ", " << (int) sheets.texts.size() << " sheets)";
    EXPECT_TRUE (emptied);
    ASSERT_EQ (sheets.texts.size(), 2u);
    EXPECT_TRUE (sheets.texts[1].contains ("Nothing was sent: the TK7 was disconnected while the send waited for your answer."))
        << sheets.texts[1];
    EXPECT_TRUE (sheets.texts[1].contains ("Connect it again, then choose the file again.")) << sheets.texts[1];
    EXPECT_TRUE (unit.WithState ([] (tk7sim::UnitState& s) { return s.streamLog.empty(); }));
}
