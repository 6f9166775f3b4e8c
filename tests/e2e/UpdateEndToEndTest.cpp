// The software update end to end: the editor identifies the simulated unit
// over the pseudo-terminal, its background check finds a newer version on the
// loopback service, the user accepts it, the installer is downloaded into the
// chosen folder and handed to the desktop (a recorded launcher), and the
// editor asks to quit. And the Help menu's checks against a service that
// does not answer: each says the check could not be made, and why.
#include "ApplicationFixture.h"
#include "commands/CommandTables.h"
#include "commands/OstraCommandTarget.h"
#include "skin/DesktopOpener.h"
#include "support/MessageLoop.h"
#include "updates/AutoUpdate.h"
#include "updates/UpdateTestSupport.h"

namespace
{
class UpdateEndToEnd : public tk7test::ApplicationEndToEnd
{
};
} // namespace

TEST_F (UpdateEndToEnd, IdentifyingTheUnitLeadsToOfferDownloadAndHandOff)
{
    updatetest::Served served;
    ASSERT_TRUE (served.Started());
    const auto installer = updatetest::Pattern (300 * 1024);
    served.Put ("dl/tk7-raze_1.08.deb", installer);
    served.Put ("rss/access/TK7-Raze/tk7-edit.xml",
                "<feed><VERSION major=\"1\" minor=\"8\" revision=\"0\" compatibility=\"1\"><URL linuxDeb=\""
                    + served.Url ("/dl/tk7-raze_1.08.deb") + "\"/></VERSION></feed>");
    updatetest::Folder chosen;

    // The settings of the fixture, with the check on and the service as the update server.
    auto settings = juce::parseXML (tk7test::AppSettingsFile());
    ASSERT_NE (settings, nullptr);
    for (auto* e : settings->getChildIterator())
        if (e->getStringAttribute ("name") == "CHECK_FOR_UPDATE")
            e->setAttribute ("val", "1");
    const auto endpoints = served.Endpoints();
    for (const auto& [key, value] : { std::pair<const char*, juce::String> ("UPDATE_FEED_BASE", endpoints.feedBase),
                                      std::pair<const char*, juce::String> ("HTTPS_CA_FILE", endpoints.caFile) })
    {
        auto* e = settings->createNewChildElement ("VALUE");
        e->setAttribute ("name", key);
        e->setAttribute ("val", value);
    }
    ASSERT_TRUE (settings->writeTo (tk7test::AppSettingsFile()));

    std::vector<juce::StringArray> launched;
    DesktopOpener::SetLauncher ([&] (const juce::StringArray& a) {
        launched.push_back (a);
        return true;
    });
    dialogs.windowAnswers.push_back (1); // OK on the offer
    dialogs.folderAnswers.push_back (chosen.dir);
    dialogs.answers.push_back (true); // open the installer
    dialogs.onWindow = [this] (const ComponentWindowOptions& o) {
        if (! dialogs.windows.back().modal)
        {
            o.content->addToDesktop (0);
            o.content->setVisible (true);
        }
    };

    ASSERT_TRUE (Start());
    EXPECT_TRUE (tk7test::RunMessageLoopUntil ([&] { return ! launched.empty(); }, 60000));
    DesktopOpener::SetLauncher (nullptr);

    ASSERT_GE (dialogs.windows.size(), 2u);
    EXPECT_EQ (dialogs.windows[0].options.title, "Software Update");
    EXPECT_EQ (dialogs.windows[1].options.title, "TK7-Raze Update");
    const auto file = chosen.dir.getChildFile ("tk7-raze_1.08.deb");
    juce::MemoryBlock written;
    ASSERT_TRUE (file.loadFileAsData (written));
    EXPECT_EQ (written, installer);
    ASSERT_EQ (launched.size(), 1u);
    EXPECT_EQ (launched[0][launched[0].size() - 1], file.getFullPathName());
    EXPECT_EQ (served.Count ("/rss/access/TK7-Raze/tk7-edit.xml"), 2); // the check, then the command
    EXPECT_TRUE (tk7test::RunMessageLoopUntil ([&] { return quitRequested; }, 20000));
}

TEST_F (UpdateEndToEnd, TheHelpChecksSayWhenTheServiceDoesNotAnswer)
{
    updatetest::Served served;
    ASSERT_TRUE (served.Started());
    // A service that takes the request and then says nothing; the settings
    // give a read a second before the check is given up.
    const auto silent = served.Url ("/mode/stall/");
    ASSERT_TRUE (tk7test::WriteAppSettings (linkPath, { { "SHOW_TOOLTIPS", "0" },
                                                        { "UPDATE_FEED_BASE", silent },
                                                        { "FIRMWARE_FEED_URL", silent + "firmware.xml" },
                                                        { "HTTPS_CA_FILE", served.Endpoints().caFile },
                                                        { "UPDATE_CHECK_TIMEOUT_MS", "1000" } }));
    ASSERT_TRUE (Start());
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return Identified(); }, 60000));
    auto& target = *app->m_singletons.m_commandTarget;

    struct Check
    {
        int command;
        const char* title;
        const char* message;
    };
    const Check checks[] = {
        { Cmd::checkForEditorUpdates, "Software Update",
          "Could not check for updates: the update service did not answer in time." },
        { Cmd::checkForFirmwareUpdates, "Firmware Update",
          "Could not check for firmware updates: the update service did not answer in time." },
    };
    for (const auto& check : checks)
    {
        SCOPED_TRACE (check.title);
        dialogs.alerts.clear();
        ASSERT_TRUE (target.Perform (check.command));
        ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return ! dialogs.alerts.empty(); }, 30000));
        EXPECT_EQ (dialogs.alerts[0].title, check.title);
        EXPECT_EQ (dialogs.alerts[0].message, check.message);
        EXPECT_EQ (dialogs.alerts[0].icon, juce::MessageBoxIconType::WarningIcon);
    }
    EXPECT_GE (served.Count ("/mode/stall/TK7-Raze/tk7-edit.xml"), 1);
    EXPECT_GE (served.Count ("/mode/stall/firmware.xml"), 1);
}
