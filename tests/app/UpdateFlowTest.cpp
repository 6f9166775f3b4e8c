// The main window's update flows against the loopback service: the
// software-update command, the download and its hand-off, the background
// check through the window's own task carrier, and the firmware and
// factory-preset prompts.
#include "app/MainAppWindow.h"
#include "app/ShellTestSupport.h"
#include "skin/DesktopOpener.h"
#include "updates/AutoUpdate.h"
#include "updates/FirmwareUpdate.h"
#include "updates/UpdateTestSupport.h"

#include <gtest/gtest.h>

using updatetest::Served;

namespace
{
// Has no leading slash, as Put() is given it; the tests put a "/" in front when they ask Count()
// how often the feed was read.
const char* const kFeedPath = "rss/access/TK7-Raze/tk7-edit.xml";

// A shell window whose update addresses point at a loopback service, with the dialogs answered
// from queues and launches recorded instead of carried out. The lambdas set in the constructor
// hold this, so the object has to stay where it was built; the unique_ptr member and the declared
// destructor rule out copying and moving it.
struct UpdateFlow
{
    tk7test::ShellFixture s;
    Served served;
    std::unique_ptr<SkinManager> skin = updatetest::LoadSkin (false);
    updatetest::Folder downloads;
    // One argument list for each launch; the last argument is the thing to be opened.
    std::vector<juce::StringArray> launched;

    UpdateFlow()
    {
        auto& c = s.f.config;
        const auto endpoints = served.Endpoints();
        c.m_updateFeedBase = endpoints.feedBase;
        c.m_firmwareFeedUrl = endpoints.firmwareFeedUrl;
        c.m_httpsCaFile = endpoints.caFile;
        // The .invalid domain is reserved and does not resolve. The address only has to turn up in
        // the texts that send the user to the support page.
        c.m_supportPageUrl = "https://support.example.invalid/";
        s.window->m_skinManager = skin.get();
        // A window shown without waiting is on screen until its content closes it.
        s.f.dialogs.onWindow = [this] (const ComponentWindowOptions& o) {
            // Relies on the window being recorded before this hook is called, so that back() is
            // the one now opening. Modal windows need no place on the desktop: their result comes
            // from windowAnswers.
            if (s.f.dialogs.windows.back().modal)
                return;
            o.content->addToDesktop (0);
            o.content->setVisible (true);
        };
        // Returning true reports a successful launch, so the flow carries on as if the desktop had
        // opened the file or page.
        DesktopOpener::SetLauncher ([this] (const juce::StringArray& a) {
            launched.push_back (a);
            return true;
        });
    }
    // The launcher is set for the whole process and its lambda refers to this object, so it has to
    // go before the object does.
    ~UpdateFlow() { DesktopOpener::SetLauncher (nullptr); }

    // The version text is pasted in as ready-made attributes: major="1" minor="8" revision="0"
    // lands unchanged inside the VERSION element, ahead of the compatibility attribute. The
    // installer path, by contrast, is a path on the service and is turned into a full address
    // here. A later call replaces the feed, which the background test uses to withdraw an offer
    // and make it again.
    void Feed (const juce::String& version, bool compatible, const juce::String& installerPath = "/dl/tk7-raze_1.08.deb")
    {
        served.Put (kFeedPath, "<feed><VERSION " + version + " compatibility=\"" + (compatible ? "1" : "0") + "\">"
                                   "<URL linuxDeb=\"" + served.Url (installerPath) + "\"/></VERSION>"
                                   "<RELEASENOTES url=\"" + served.Url ("/notes.txt") + "\"/></feed>");
        served.Put ("notes.txt", juce::String ("Faster preset loads."));
    }

    // The numbers are written unpadded: 12 and 6 become major="12" and revision="6", which the
    // window shows as 12.06. The presets text is a complete address used as it stands; when it is
    // empty the element is left out, so the feed offers no presets.
    void Firmware (int major, int minor, bool compatible, bool eol, const juce::String& presets = {})
    {
        served.Put ("rss/firmware/firmware.xml",
                    "<firmware><PRODUCT modelID=\"17\" name=\"TK7\"><VERSION major=\"" + juce::String (major)
                        + "\" revision=\"" + juce::String (minor) + "\" compatibility=\"" + (compatible ? "1" : "0")
                        + "\" eol=\"" + (eol ? "1" : "0") + "\">"
                        + (presets.isNotEmpty() ? "<FACTORYPRESETS url=\"" + presets + "\"/>" : juce::String())
                        + "</VERSION></PRODUCT></firmware>");
    }

    // Compares addresses without touching the content, so it also works for a component that has
    // been deleted since. Only a window that ended with result 0 counts.
    bool Closed (juce::Component* content) const
    {
        for (auto& [c, result] : s.f.dialogs.closedWindows)
            if (c == content && result == 0)
                return true;
        return false;
    }
};
} // namespace

TEST (UpdateFlow, TheCommandAnswersByWhatTheFeedOffers)
{
    struct Case
    {
        const char* what;
        juce::String version; // empty: no feed at all
        bool compatible;
        int infoAnswer; // 1 OK, 0 Escape
        // An empty text means that no alert may appear at all.
        juce::String alert;
        bool progressShown;
    };
    // Version 1.7.18 counts as nothing newer and 1.8.0 as an update. With an update on offer, the
    // compatibility flag chooses between installing it and the notice to do so by hand.
    const Case cases[] = {
        { "nothing newer", "major=\"1\" minor=\"7\" revision=\"18\"", true, 1, "No update available.", false },
        { "by hand", "major=\"1\" minor=\"8\" revision=\"0\"", false, 1,
          "The available update must be installed manually.\n\nPlease contact the support team at "
          "https://support.example.invalid/ to download the latest version.",
          false },
        { "declined with Escape", "major=\"1\" minor=\"8\" revision=\"0\"", true, 0, {}, false },
        { "accepted, chooser cancelled", "major=\"1\" minor=\"8\" revision=\"0\"", true, 1, {}, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        UpdateFlow flow;
        ASSERT_TRUE (flow.served.Started());
        if (c.version.isNotEmpty())
            flow.Feed (c.version, c.compatible);
        auto& dialogs = flow.s.f.dialogs;
        // Queued beforehand because the information window is answered inside
        // CheckForSoftwareUpdate(), before that call returns.
        dialogs.windowAnswers.push_back (c.infoAnswer);
        // Starting from a task other than 0 gives the check below its meaning: every way out of
        // the command has to reset the task.
        flow.s.window->m_uiTask = 2;
        flow.s.window->CheckForSoftwareUpdate();
        EXPECT_EQ (flow.s.window->m_uiTask, 0);
        ASSERT_EQ (dialogs.alerts.size(), c.alert.isEmpty() ? 0u : 1u);
        if (c.alert.isNotEmpty())
        {
            EXPECT_EQ (dialogs.alerts[0].title, "Software Update");
            EXPECT_EQ (dialogs.alerts[0].message, c.alert);
            EXPECT_EQ (dialogs.alerts[0].icon, juce::MessageBoxIconType::InfoIcon);
        }
        // The dialog object exists in all four cases, even when nothing was offered, so its
        // presence proves nothing. Whether progress was shown is found by looking for a recorded
        // window that has it as content.
        auto* dialog = flow.s.window->m_updateDialog.get();
        ASSERT_NE (dialog, nullptr);
        bool progress = false;
        for (auto& w : dialogs.windows)
            if (w.options.content == dialog)
            {
                progress = true;
                EXPECT_EQ (w.options.title, "TK7-Raze Update");
                EXPECT_FALSE (w.modal);
            }
        EXPECT_EQ (progress, c.progressShown);
        // No folder answer was queued, so the chooser comes back as cancelled and the flow ends
        // before a download thread is made.
        if (c.progressShown)
        {
            // The cancelled chooser closes the progress window again, quietly.
            EXPECT_EQ (dialogs.folderChoosers.size(), 1u);
            EXPECT_TRUE (flow.Closed (dialog));
            EXPECT_EQ (dialog->m_downloadThread, nullptr);
        }
    }
}

TEST (UpdateFlow, ACheckThatCouldNotBeMadeSaysWhyAndAFeedWithNothingNewSaysSo)
{
    // A service that has ended leaves its port closed.
    juce::String closed;
    {
        // The inner block ends the service before its address is used; only the copied text
        // outlives it.
        tk7test::HttpsTestService ended;
        ASSERT_TRUE (ended.IsRunning()) << ended.Error();
        closed = ended.Url ("/rss/");
    }
    struct Case
    {
        const char* what;
        juce::String base; // under the service, or a whole origin; empty: a feed that offers nothing new
        tk7test::ServiceCertificate certificate;
        juce::String reason; // empty: the check was made
    };
    const auto trusted = tk7test::ServiceCertificate::trusted;
    const Case cases[] = {
        { "no connection", closed, trusted, "no connection to the update service" },
        { "refused", "/mode/404/", trusted, "the update service refused the request (HTTP 404)" },
        { "not answering", "/mode/stall/", trusted, "the update service did not answer in time" },
        { "garbage", "/mode/badjson/", trusted, "the update service's answer could not be read" },
        { "another's certificate", "/rss/", tk7test::ServiceCertificate::otherCa,
          "the update service's certificate could not be verified" },
        { "a feed with nothing new", {}, trusted, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        tk7test::ShellFixture s;
        Served served (c.certificate);
        ASSERT_TRUE (served.Started());
        auto& config = s.f.config;
        // A base that starts with "/" is a path on this case's service, while the closed port's
        // base is already a full address. For an empty base the origin is not used.
        const auto origin = c.base.startsWith ("/") ? served.Url (c.base) : c.base;
        config.m_updateFeedBase = c.base.isEmpty() ? served.Endpoints().feedBase : origin;
        // Both feeds fail in the same way: "/mode/404/" gives an address ending in
        // "/mode/404/firmware.xml" for the firmware, so one reason fits all three checks below.
        config.m_firmwareFeedUrl = c.base.isEmpty() ? served.Endpoints().firmwareFeedUrl : origin + "firmware.xml";
        config.m_httpsCaFile = served.Endpoints().caFile;
        // The limit of one read, short here so that a silent service is given up soon.
        config.m_updateCheckTimeoutMs = 1000;
        if (c.base.isEmpty())
        {
            served.Put (kFeedPath, juce::String ("<feed><VERSION major=\"1\" minor=\"7\" revision=\"18\"/></feed>"));
            // Lists product 18 only, while Firmware() describes the TK7 as 17, so the feed can be
            // read but holds nothing for this unit.
            served.Put ("rss/firmware/firmware.xml", juce::String ("<firmware><PRODUCT modelID=\"18\"/></firmware>"));
        }
        s.f.Identify (12, 5);
        auto& window = *s.window;
        auto& dialogs = s.f.dialogs;
        // Checks the single alert of the check just made, then clears the list so that the next
        // check starts from none. A failure message is put together from its parts, as in "Could
        // not check for updates: no connection to the update service." An ASSERT_ in here leaves
        // only the lambda, not the test.
        const auto expect = [&] (const char* title, const juce::String& what, const juce::String& nothing) {
            ASSERT_EQ (dialogs.alerts.size(), 1u);
            const auto& alert = dialogs.alerts[0];
            EXPECT_EQ (alert.title, title);
            if (c.reason.isEmpty())
            {
                EXPECT_EQ (alert.message, nothing);
                EXPECT_EQ (alert.icon, juce::MessageBoxIconType::InfoIcon);
            }
            else
            {
                EXPECT_EQ (alert.message, "Could not check for " + what + ": " + c.reason + ".");
                EXPECT_EQ (alert.icon, juce::MessageBoxIconType::WarningIcon);
            }
            EXPECT_EQ (window.m_uiTask, 0);
            dialogs.alerts.clear();
        };

        window.m_uiTask = 2;
        window.CheckForSoftwareUpdate();
        expect ("Software Update", "updates", "No update available.");
        // The firmware check's boxes are modal: a second check waits for the first box.
        window.m_uiTask = 3;
        window.CheckForFirmwareUpdate (true, false);
        // The modal flag has to be read before expect() runs, because that clears the alerts. The
        // count is asserted first, as alerts[0] must exist.
        ASSERT_EQ (dialogs.alerts.size(), 1u);
        EXPECT_TRUE (dialogs.alerts[0].modal);
        expect ("Firmware Update", "firmware updates", "No firmware updates available.");
        window.m_uiTask = 4;
        window.CheckForFirmwareUpdate (false, false);
        ASSERT_EQ (dialogs.alerts.size(), 1u);
        EXPECT_TRUE (dialogs.alerts[0].modal);
        expect ("Firmware Update", "factory presets", "No factory preset updates available.");
        // The quiet checks stay quiet either way.
        window.m_uiTask = 6;
        window.CheckForFirmwareUpdate (true, true);
        window.CheckForFirmwareUpdate (false, true);
        EXPECT_TRUE (dialogs.alerts.empty());
        EXPECT_EQ (window.m_uiTask, 0);
    }
}

// A read that fails after one that succeeded: presets the last read offered
// are still offered; with nothing to offer the check says it could not be made
// instead of that there is nothing new.
TEST (UpdateFlow, AFactoryPresetCheckThatCannotReadTheFeedDecidesOnTheLastReadOne)
{
    struct Case
    {
        const char* what;
        int ignoredMajor; // 7: the presets of the feed are ignored
        bool offered;
    };
    for (const auto& c : { Case { "nothing left to offer", 7, false }, Case { "presets still to offer", 0, true } })
    {
        SCOPED_TRACE (c.what);
        UpdateFlow flow;
        ASSERT_TRUE (flow.served.Started());
        flow.Firmware (7, 0, true, false, "https://presets.example.invalid/tk7");
        flow.s.f.Identify (7, 1);
        auto& config = flow.s.f.config;
        // With version 7 ignored, the first check reads the feed and its presets but offers
        // nothing. That gives both cases the same starting point: a successful read to fall back
        // on.
        config.m_presetsVersionMajor = 7; // already ignored at the first read
        auto& window = *flow.s.window;
        auto& dialogs = flow.s.f.dialogs;
        window.m_uiTask = 4;
        window.CheckForFirmwareUpdate (false, false);
        ASSERT_EQ (dialogs.alerts.size(), 1u);
        EXPECT_EQ (dialogs.alerts[0].message, "No factory preset updates available.");
        dialogs.alerts.clear();

        // The feed refuses now.
        config.m_presetsVersionMajor = c.ignoredMajor;
        config.m_firmwareFeedUrl = flow.served.Url ("/mode/404/firmware.xml");
        dialogs.threeButtonAnswers.push_back (0); // Cancel
        window.m_uiTask = 4;
        window.CheckForFirmwareUpdate (false, false);
        EXPECT_EQ (window.m_uiTask, 0);
        // Either the question or the failure notice appears, not both: an offer that can still be
        // made hides the failed read.
        EXPECT_EQ (dialogs.threeButtonTexts.size(), c.offered ? 1u : 0u);
        ASSERT_EQ (dialogs.alerts.size(), c.offered ? 0u : 1u);
        if (! c.offered)
        {
            EXPECT_EQ (dialogs.alerts[0].title, "Firmware Update");
            EXPECT_EQ (dialogs.alerts[0].message,
                       "Could not check for factory presets: the update service refused the request (HTTP 404).");
            EXPECT_EQ (dialogs.alerts[0].icon, juce::MessageBoxIconType::WarningIcon);
        }
        // Quiet, the failed check says nothing.
        window.CheckForFirmwareUpdate (false, true);
        // The count is the one from before the quiet call, not zero: where nothing was offered,
        // the alert from the loud check is still in the list.
        EXPECT_EQ (dialogs.alerts.size(), c.offered ? 0u : 1u);
    }
}

TEST (UpdateFlow, AnAcceptedUpdateIsDownloadedHandedOnAndTheEditorQuits)
{
    UpdateFlow flow;
    ASSERT_TRUE (flow.served.Started());
    // 64 * 1024 + 17 is 65553 bytes, which is no multiple of 64 KiB, so a reader working in blocks
    // of a power of two (two bytes or more) ends on a partial one.
    const auto installer = updatetest::Pattern (64 * 1024 + 17);
    flow.served.Put ("dl/tk7-raze_1.08.deb", installer);
    flow.Feed ("major=\"1\" minor=\"8\" revision=\"0\"", true);
    auto& dialogs = flow.s.f.dialogs;
    // The three answers are used up in the order of the flow: accept the offer, choose the folder,
    // agree to open the installer. Each has a queue of its own, so a missing one does not shift
    // the others.
    dialogs.windowAnswers.push_back (1);
    dialogs.folderAnswers.push_back (flow.downloads.dir);
    dialogs.answers.push_back (true); // open the installer
    // A package goes to the desktop's handler (the recorded launcher here).
    flow.s.window->m_openInstaller = [] (const juce::File& f) { return DesktopOpener::OpenFile (f); };

    flow.s.window->CheckForSoftwareUpdate();
    ASSERT_TRUE (flow.s.window->m_updateDialogShowing());
    // The request to quit comes at the end of the flow, so once it is seen the file, the launch
    // and the question can be checked without further waiting.
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return flow.s.quitRequests > 0; }, 20000));
    const auto file = flow.downloads.dir.getChildFile ("tk7-raze_1.08.deb");
    juce::MemoryBlock written;
    ASSERT_TRUE (file.loadFileAsData (written));
    EXPECT_EQ (written, installer);
    ASSERT_EQ (flow.launched.size(), 1u);
    // Only the last argument is compared; what comes before it is up to the opener.
    EXPECT_EQ (flow.launched[0][flow.launched[0].size() - 1], file.getFullPathName());
    ASSERT_EQ (dialogs.questions.size(), 1u);
    EXPECT_TRUE (dialogs.questions[0].message.contains (file.getFullPathName()));
    EXPECT_EQ (flow.s.f.config.getUserSettings()->getValue ("AUTO_UPDATE_DIR"), flow.downloads.dir.getFullPathName());
}

TEST (UpdateFlow, ClosingTheProgressWindowCancelsAndTheCommandOnlyBringsItForward)
{
    UpdateFlow flow;
    ASSERT_TRUE (flow.served.Started());
    // The installer's address is one that stalls, so the download cannot finish by itself and the
    // progress window stays up until the test closes it.
    flow.Feed ("major=\"1\" minor=\"8\" revision=\"0\"", true, "/mode/stall/tk7-raze_1.08.deb");
    auto& dialogs = flow.s.f.dialogs;
    dialogs.windowAnswers.push_back (1);
    dialogs.folderAnswers.push_back (flow.downloads.dir);
    flow.s.window->CheckForSoftwareUpdate();
    auto* dialog = flow.s.window->m_updateDialog.get();
    ASSERT_TRUE (dialog->IsShowing());

    // While the progress window shows, the command starts no second check.
    const int feedReads = flow.served.Count ("/" + juce::String (kFeedPath));
    const auto windows = dialogs.windows.size();
    flow.s.window->CheckForSoftwareUpdate();
    EXPECT_EQ (flow.s.window->m_updateDialog.get(), dialog);
    EXPECT_EQ (flow.served.Count ("/" + juce::String (kFeedPath)), feedReads);
    EXPECT_EQ (dialogs.windows.size(), windows);

    // Escape closes the window: the download is cancelled and the user told so.
    dialog->removeFromDesktop();
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return ! dialogs.alerts.empty(); }, 5000));
    EXPECT_EQ (dialogs.alerts[0].message, "Update canceled.");
    EXPECT_EQ (dialogs.alerts[0].icon, juce::MessageBoxIconType::WarningIcon);
    EXPECT_EQ (flow.s.quitRequests, 0);
    EXPECT_FALSE (flow.downloads.dir.getChildFile ("tk7-raze_1.08.deb").exists());
}

TEST (UpdateFlow, TheBackgroundCheckRunsThroughTheWindowsOwnCarrier)
{
    UpdateFlow flow;
    ASSERT_TRUE (flow.served.Started());
    flow.Feed ("major=\"1\" minor=\"8\" revision=\"0\"", true);
    auto& window = *flow.s.window;
    window.UseOwnUpdateTasks();
    // 0x40 | 6 is 0x46: major version 6 with the beta mark set. The check has to be handed plain
    // 6.
    flow.s.f.Identify (0x40 | 6, 1);
    flow.s.f.dialogs.windowAnswers.push_back (0); // the offer is declined

    // Queueing starts nothing yet. The next tick creates the thread and sets task 5, and a later
    // tick collects the result, so the thread is kept after it has ended.
    window.QueueUpdateCheck();
    flow.s.Tick();
    ASSERT_NE (window.m_updateCheckThread, nullptr);
    EXPECT_EQ (window.m_uiTask, 5);
    EXPECT_EQ (window.m_updateCheckThread->m_deviceFirmware.major, 6); // the beta mark is not part of it
    auto* first = window.m_updateCheckThread.get();
    ASSERT_TRUE (first->waitForThreadToExit (20000));
    // Task 5 again while a check is held starts no second one.
    window.StartUpdateCheck (6, 1);
    EXPECT_EQ (window.m_updateCheckThread.get(), first);

    flow.s.Tick(); // collects result 1: the command reads the feed again and asks
    EXPECT_EQ (window.m_updateCheckThread, nullptr);
    EXPECT_EQ (window.m_uiTask, 0);
    // One read was made by the background thread and one by the command that the collected result
    // set off.
    EXPECT_EQ (flow.served.Count ("/" + juce::String (kFeedPath)), 2);
    ASSERT_EQ (flow.s.f.dialogs.windows.size(), 1u);
    EXPECT_EQ (flow.s.f.dialogs.windows[0].options.title, "Software Update");

    // A feed that no longer offers anything newer: the check ends quietly;
    // so does one that cannot be read at all.
    auto& config = flow.s.f.config;
    // The list holds copies of both addresses, so assigning m_updateFeedBase in the loop does not
    // alter the round still to come. The first round keeps the working address and the second gets
    // a refusing one.
    for (const auto& base : { config.m_updateFeedBase, flow.served.Url ("/mode/404/") })
    {
        SCOPED_TRACE (base);
        flow.Feed ("major=\"1\" minor=\"7\" revision=\"18\"", true);
        config.m_updateFeedBase = base;
        window.QueueUpdateCheck();
        flow.s.Tick();
        ASSERT_NE (window.m_updateCheckThread, nullptr);
        ASSERT_TRUE (window.m_updateCheckThread->waitForThreadToExit (20000));
        flow.s.Tick();
        EXPECT_EQ (window.m_uiTask, 0);
        EXPECT_TRUE (flow.s.f.dialogs.alerts.empty());
    }

    // An offer found in the background whose feed cannot be read again when
    // the command asks: the command says why, not that nothing is newer.
    config.m_updateFeedBase = flow.served.Endpoints().feedBase;
    flow.Feed ("major=\"1\" minor=\"8\" revision=\"0\"", true);
    window.QueueUpdateCheck();
    flow.s.Tick();
    ASSERT_NE (window.m_updateCheckThread, nullptr);
    ASSERT_TRUE (window.m_updateCheckThread->waitForThreadToExit (20000));
    // Switched between the end of the thread and the tick that collects it: the background read
    // has found the offer, and only the command's own read meets the unreadable answer.
    config.m_updateFeedBase = flow.served.Url ("/mode/badjson/");
    flow.s.Tick();
    EXPECT_EQ (window.m_uiTask, 0);
    ASSERT_EQ (flow.s.f.dialogs.alerts.size(), 1u);
    EXPECT_EQ (flow.s.f.dialogs.alerts[0].message,
               "Could not check for updates: the update service's answer could not be read.");
}

TEST (UpdateFlow, FirmwarePromptsByResultAndQuiet)
{
    struct Case
    {
        const char* what;
        int major, minor;
        bool compatible, eol, quiet;
        juce::String question, alert;
    };
    const juce::String manual = "The available firmware update must be installed manually.\n\nPlease contact the support "
                                "team at https://support.example.invalid/ to download the latest version.";
    // The installed firmware is 12.05 throughout. Quiet suppresses notices but not the question:
    // an installable 12.06 is still offered, whereas one to be installed by hand passes without a
    // word.
    const Case cases[] = {
        { "newer, installable", 12, 6, true, false, false,
          "Firmware update 12.06 is available.\nClick OK to open Tidewell and update the device.", {} },
        { "newer, installable, quiet", 12, 6, true, false, true,
          "Firmware update 12.06 is available.\nClick OK to open Tidewell and update the device.", {} },
        { "newer, by hand", 12, 6, false, false, false, {}, manual },
        { "newer, by hand, quiet", 12, 6, false, false, true, {}, {} },
        { "nothing newer", 12, 5, true, false, false, {}, "No firmware updates available." },
        { "nothing newer, quiet", 12, 5, true, false, true, {}, {} },
        { "the final release", 12, 5, true, true, false, {}, "12.05 is the final firmware version. No future updates are planned." },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        UpdateFlow flow;
        ASSERT_TRUE (flow.served.Started());
        flow.Firmware (c.major, c.minor, c.compatible, c.eol);
        flow.s.f.Identify (12, 5);
        auto& dialogs = flow.s.f.dialogs;
        dialogs.answers.push_back (false); // Cancel
        auto& window = *flow.s.window;
        window.m_uiTask = c.quiet ? 6 : 3;
        window.CheckForFirmwareUpdate (true, c.quiet);
        EXPECT_EQ (window.m_uiTask, 0);
        // The text is set from the feed whether or not it is newer, with the minor number padded
        // to two digits: 12 and 5 give "12.05".
        EXPECT_EQ (window.m_latestVersionText, juce::String::formatted ("%d.%02d", c.major, c.minor));
        ASSERT_EQ (dialogs.questions.size(), c.question.isEmpty() ? 0u : 1u);
        if (c.question.isNotEmpty())
        {
            EXPECT_EQ (dialogs.questions[0].title, "Firmware Update");
            EXPECT_EQ (dialogs.questions[0].message, c.question);
        }
        ASSERT_EQ (dialogs.alerts.size(), c.alert.isEmpty() ? 0u : 1u);
        if (c.alert.isNotEmpty())
        {
            EXPECT_EQ (dialogs.alerts[0].title, "Firmware Update");
            // Compares the beginning only, so a notice may carry more text after the expected
            // part.
            EXPECT_TRUE (dialogs.alerts[0].message.startsWith (c.alert));
            if (! c.eol) // the final release's notice is the firmware-update object's own
            {
                EXPECT_TRUE (dialogs.alerts[0].modal);
            }
        }
    }

    // OK asks for the tool; the task waits for it and ends when it does not come.
    UpdateFlow flow;
    ASSERT_TRUE (flow.served.Started());
    flow.Firmware (12, 6, true, false);
    flow.s.f.Identify (12, 5);
    auto& window = *flow.s.window;
    window.m_uiTask = 3;
    // No answer is queued this time, and the question then counts as accepted. Unlike in the cases
    // above, the task is still 3 when the call returns.
    window.CheckForFirmwareUpdate (true, false);
    EXPECT_TRUE (window.m_firmwareToolLaunched);
    EXPECT_EQ (window.m_uiTask, 3);
    // Gives up after 200 ticks, so a task that does not end fails the check below instead of
    // hanging the test.
    for (int i = 0; i < 200 && window.m_uiTask == 3; ++i)
        flow.s.Tick();
    EXPECT_EQ (window.m_uiTask, 0);
    EXPECT_FALSE (window.m_firmwareToolLaunched);
}

TEST (UpdateFlow, FactoryPresetsAreOfferedUntilIgnored)
{
    struct Case
    {
        const char* what;
        uint32_t installedMajor, installedMinor;
        int ignoredMajor, ignoredMinor;
        bool command, quiet;
        int answer; // 1 Get Presets, 2 Ignore, 0 Cancel
        bool offered;
        // The ignored major version after the check, which may differ from the one the case
        // started with.
        int storedMajor;
    };
    // The feed's presets are for firmware 7.00. A beta, 0x40 | 7, counts as 7 and gets the offer;
    // 6.05 is too old. Get Presets and Ignore both store version 7, while Cancel leaves the stored
    // value alone. With Command held an ignored version is forgotten and offered again, so that
    // case ends at 0 even though it is cancelled.
    const Case cases[] = {
        { "a beta of the preset firmware", 0x40 | 7, 0, 0, 0, false, false, 1, true, 7 },
        { "ignored: Ignore stores the version", 7, 1, 0, 0, false, false, 2, true, 7 },
        { "Cancel stores nothing", 7, 1, 0, 0, false, false, 0, true, 0 },
        { "already ignored", 7, 0, 7, 0, false, false, 0, false, 7 },
        { "already ignored, Command held", 7, 0, 7, 0, true, false, 0, true, 0 },
        { "older firmware than the presets", 6, 5, 0, 0, false, false, 0, false, 0 },
        { "nothing offered, quiet", 6, 5, 0, 0, false, true, 0, false, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        UpdateFlow flow;
        ASSERT_TRUE (flow.served.Started());
        flow.Firmware (7, 0, true, false, "https://presets.example.invalid/tk7");
        flow.s.f.Identify (c.installedMajor, c.installedMinor);
        auto& config = flow.s.f.config;
        config.m_presetsVersionMajor = c.ignoredMajor;
        config.m_presetsVersionMinor = c.ignoredMinor;
        auto& window = *flow.s.window;
        // Stands in for the keyboard, so the keys really held during a test run have no influence.
        window.m_modifierSource = [&] { return c.command ? juce::ModifierKeys::commandModifier : 0; };
        auto& dialogs = flow.s.f.dialogs;
        // Queued in the cases without an offer too, where it is left unused.
        dialogs.threeButtonAnswers.push_back (c.answer);
        window.m_uiTask = c.quiet ? 7 : 4;
        window.CheckForFirmwareUpdate (false, c.quiet);
        EXPECT_EQ (window.m_uiTask, 0);
        ASSERT_EQ (dialogs.threeButtonTexts.size(), c.offered ? 1u : 0u);
        if (c.offered)
        {
            EXPECT_EQ (dialogs.threeButtonTexts[0], (juce::StringArray { "Get Presets", "Ignore", "Cancel" }));
            EXPECT_EQ (dialogs.questions[0].title, "Factory Presets Update");
            EXPECT_EQ (dialogs.questions[0].message,
                       "Factory Presets for firmware 7.00 or greater are available for the installed firmware.\n\n"
                       "Click GET PRESETS to go to the web page for instructions on downloading and installing.\n\n"
                       "Click IGNORE to not be prompted for this factory preset version.\n\n"
                       "Click CANCEL to close dialog.");
        }
        else
        {
            ASSERT_EQ (dialogs.alerts.size(), c.quiet ? 0u : 1u);
            if (! c.quiet)
            {
                EXPECT_EQ (dialogs.alerts[0].message, "No factory preset updates available.");
                EXPECT_TRUE (dialogs.alerts[0].modal);
            }
        }
        EXPECT_EQ (config.m_presetsVersionMajor, c.storedMajor);
        // Get Presets is the one answer that opens the web page, so a launch is expected only
        // where the presets were offered and that button was chosen.
        EXPECT_EQ (flow.launched.size(), c.answer == 1 && c.offered ? 1u : 0u);
    }
}
