// The firmware-update object: its decisions, the feed through the network,
// the firmware download and its two pages.
#include "updates/FirmwareUpdate.h"

#include "support/RecordingDialogs.h"
#include "support/Screenshot.h"
#include "updates/UpdateTestSupport.h"
#include "widgets/ORNDrawableButton.h"
#include "widgets/ORNLabelComponent.h"
#include "widgets/ORNMultiLineLabelComponent.h"

#include <gtest/gtest.h>

using tk7test::RecordingDialogs;
using updatetest::Served;

namespace
{
// Fills a release record by hand, so a test can set m_release without fetching a feed. The
// final-release notes are filled in even when eol is false, so their presence alone must not bring
// up the notice. The address ends in .invalid, a reserved name that never resolves, so a stray
// download from it cannot reach a real host.
FIRMWARE_RELEASE_INFO Release (int model, int major, int minor, bool compatible, bool eol)
{
    FIRMWARE_RELEASE_INFO r;
    r.modelId = (int16_t) model;
    r.major = major;
    r.minor = minor;
    r.isCompatible = compatible;
    r.isEol = eol;
    r.eolNotes = "Thanks for all the gigs.";
    r.firmwareUrl = "https://fw.example.invalid/tk7.syx";
    return r;
}

/** Runs the download thread alone to its end. */
int DownloadWith (const Served& served, const juce::String& path, juce::MemoryBlock& data)
{
    // Declared before the thread, which keeps a plain pointer to it. Locals go in reverse order,
    // so the thread is gone before its control is.
    UpdateNet::DownloadControl control;
    ORNFirmwareUpdateDownloadThread thread;
    thread.m_url = served.Url (path);
    thread.m_caFile = tk7test::HttpsTestService::CaFile().getFullPathName();
    thread.m_control = &control;
    thread.startThread();
    // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void. The
    // result and the bytes are read after this wait, when the thread no longer writes them.
    EXPECT_TRUE (thread.waitForThreadToExit (20000));
    // The bytes are swapped out before the thread object goes out of scope and takes its buffer
    // with it.
    data.swapWith (thread.m_data);
    return thread.m_result;
}
} // namespace

TEST (FirmwareUpdate, PrepareUpdateInfoWeighsTheReleaseAgainstTheInstalledFirmware)
{
    struct Case
    {
        const char* what;
        int model, installedMajor, installedMinor;
        FIRMWARE_RELEASE_INFO release;
        int expected;
    };
    // The expected codes are 0 for nothing to offer, 1 for an installable update, 2 for the
    // final-release notice and 3 for a newer release the user must install by hand. On model 17
    // the bit 0x40 in the major marks a beta: 0x45 is beta 5, so 5.01 beta against 5.01 final
    // gives 1. On model 19 the same 0x45 is plain 69, which is above 5 and gives 0. The
    // end-of-life flag counts only once nothing newer is left: 12.05 on 12.05 gives 2, but 12.05
    // on 12.04 still gives 1.
    const Case cases[] = {
        { "newer, installable", 17, 12, 4, Release (17, 12, 5, true, false), 1 },
        { "newer, by hand", 17, 12, 4, Release (17, 12, 5, false, false), 3 },
        { "the same", 17, 12, 5, Release (17, 12, 5, true, false), 0 },
        { "older", 17, 13, 0, Release (17, 12, 5, true, false), 0 },
        { "beta of the release (model 17)", 17, 0x45, 1, Release (17, 5, 1, true, false), 1 },
        { "the bit is a number on model 19", 19, 0x45, 1, Release (19, 5, 1, true, false), 0 },
        { "the final release installed", 17, 12, 5, Release (17, 12, 5, true, true), 2 },
        { "a final release that is newer is offered", 17, 12, 4, Release (17, 12, 5, true, true), 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A new recorder for each case, so that the alert count below starts from zero. It is
        // declared before the update object and outlives it.
        RecordingDialogs dialogs;
        ORNFirmwareUpdate update (nullptr, c.model, c.installedMajor, c.installedMinor, nullptr);
        update.m_release = c.release;
        FIRMWARE_RELEASE_INFO copy;
        // The record is copied out whatever the verdict: the two checks below hold for result 0 as
        // well as for an offered update.
        EXPECT_EQ (update.PrepareUpdateInfo (&copy), c.expected);
        EXPECT_EQ (copy.major, c.release.major);
        EXPECT_EQ (copy.eolNotes, c.release.eolNotes);
        // Without a skin the final-release notice is a plain message.
        ASSERT_EQ (dialogs.alerts.size(), c.expected == 2 ? 1u : 0u);
        if (c.expected == 2)
        {
            EXPECT_EQ (dialogs.alerts[0].title, "Firmware Update");
            // The minor number is padded to two digits, so 12 and 5 read as 12.05 and cannot be
            // taken for 12.5. Only the start is compared, because the release's own notes follow
            // in the same message.
            EXPECT_TRUE (dialogs.alerts[0].message.startsWith (
                "12.05 is the final firmware version. No future updates are planned."));
            EXPECT_TRUE (dialogs.alerts[0].message.contains ("Thanks for all the gigs."));
        }
    }
}

TEST (FirmwareUpdate, LatestVersionAndSettings)
{
    // The update object gets a pointer to these settings and writes to them, so they are declared
    // first and outlive it.
    juce::PropertySet settings;
    settings.setValue ("FIRMWARE_UPDATE_DIR", "/no/such/folder");
    settings.setValue ("FIRMWARE_UPDATE_SKIP_CHECK", true);
    // 0x4C is 0x40 + 12. On model 17 the constructor splits it into major 12 and the beta mark, so
    // m_installedMajor no longer carries the bit.
    ORNFirmwareUpdate update (nullptr, 17, 0x4C, 5, &settings);
    EXPECT_EQ (update.m_installedMajor, 12);
    EXPECT_TRUE (update.m_installedBeta);
    EXPECT_TRUE (update.IsSkipCheck());
    // A folder that is gone is replaced by the home folder, and stored.
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName();
    EXPECT_EQ (update.GetDownloadFolder(), home);
    EXPECT_EQ (settings.getValue ("FIRMWARE_UPDATE_DIR"), home);

    // The text and the numbers are separate results: the text pads the minor to "7.03", while
    // minor itself comes back as plain 3.
    update.m_release = Release (17, 7, 3, true, false);
    juce::String text;
    int major = 0, minor = 0;
    update.GetLatestVersion (text, major, minor);
    EXPECT_EQ (text, "7.03");
    EXPECT_EQ (major, 7);
    EXPECT_EQ (minor, 3);
}

TEST (FirmwareUpdate, FetchesTheFeedAndItsNotesOverVerifiedHttps)
{
    Served served;
    ASSERT_TRUE (served.Started());
    const auto notes = served.Url ("/notes/tk7.txt");
    served.Put ("notes/tk7.txt", juce::String ("Tighter low end."));
    // The feed's addresses point back at the same local service, so one fetch makes two requests:
    // the feed, then the notes it names. releaseNotes therefore ends up holding the served text
    // and not its address. The feed's revision attribute is what lands in minor, here 6.
    served.Put ("rss/firmware/firmware.xml",
                "<firmware><PRODUCT modelID=\"17\" name=\"TK7\"><VERSION major=\"12\" revision=\"6\" compatibility=\"1\">"
                "<FIRMWARE url=\"" + served.Url ("/fw/tk7.syx") + "\"/><RELEASENOTES url=\"" + notes + "\"/>"
                "</VERSION></PRODUCT></firmware>");

    FIRMWARE_RELEASE_INFO info;
    ASSERT_TRUE (ORNFirmwareUpdate::FetchFirmwareFeed (served.Endpoints(), 17, info, 0));
    EXPECT_EQ (info.major, 12);
    EXPECT_EQ (info.minor, 6);
    EXPECT_EQ (info.releaseNotes, "Tighter low end.");
    EXPECT_EQ (info.firmwareUrl, served.Url ("/fw/tk7.syx"));

    // Another model, a missing feed, bytes that are no feed and an untrusted
    // peer all read nothing; only another model's feed was a check made.
    FIRMWARE_RELEASE_INFO untouched;
    // One failure record serves all four calls below, so each call has to replace what the one
    // before it left. After the 404, for example, the page that is no feed must be described by
    // its own reason.
    UpdateNet::ReadFailure failure;
    EXPECT_FALSE (ORNFirmwareUpdate::FetchFirmwareFeed (served.Endpoints(), 18, untouched, 10000, nullptr, &failure));
    EXPECT_FALSE (failure.Failed());
    auto missing = served.Endpoints();
    missing.firmwareFeedUrl = served.Url ("/rss/firmware/none.xml");
    EXPECT_FALSE (ORNFirmwareUpdate::FetchFirmwareFeed (missing, 17, untouched, 0, nullptr, &failure));
    EXPECT_EQ (failure.transport, net::FetchFailure::status);
    EXPECT_EQ (failure.status, 404);
    // The br element is never closed, so this is not well-formed XML. It arrives as a normal
    // reply, which makes the failure one of reading and not of transport.
    served.Put ("rss/firmware/page.xml", juce::String ("<p>Maintenance<br></p>"));
    missing.firmwareFeedUrl = served.Url ("/rss/firmware/page.xml");
    EXPECT_FALSE (ORNFirmwareUpdate::FetchFirmwareFeed (missing, 17, untouched, 0, nullptr, &failure));
    EXPECT_TRUE (failure.notAFeed);
    EXPECT_EQ (UpdateNet::DescribeFailure (failure), "the update service's answer could not be read");
    // This service shows a certificate from another authority. The failure kind is what counts
    // here, as it tells a refused connection apart from a feed that merely lacks the model.
    Served other (tk7test::ServiceCertificate::otherCa);
    ASSERT_TRUE (other.Started());
    other.Put ("rss/firmware/firmware.xml", juce::String ("<firmware/>"));
    EXPECT_FALSE (ORNFirmwareUpdate::FetchFirmwareFeed (other.Endpoints(), 17, untouched, 0, nullptr, &failure));
    EXPECT_EQ (failure.transport, net::FetchFailure::tls);
    // The same record went through all four failing calls, so a zero model shows that none of them
    // wrote its id.
    EXPECT_EQ (untouched.modelId, 0);
}

TEST (FirmwareUpdate, DownloadThreadEndsInTheResultOfItsTransfer)
{
    Served served;
    ASSERT_TRUE (served.Started());
    const auto file = updatetest::Pattern (10000);
    served.Put ("fw/tk7.syx", file);

    struct Case
    {
        const char* path;
        int expected;
    };
    // Result 1 means the whole file arrived, also when the reply gives no length or comes after
    // three redirects. Result 3 covers a missing file, a body that breaks off and a redirect that
    // leaves https. Result 2, a cancelled transfer, is left to the next test.
    const Case cases[] = {
        { "/fw/tk7.syx", 1 },
        { "/nolength/fw/tk7.syx", 1 },
        { "/redirect/3/fw/tk7.syx", 1 },
        { "/fw/none.syx", 3 },
        { "/mode/cut", 3 },
        { "/mode/redirect-http", 3 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.path);
        juce::MemoryBlock data;
        EXPECT_EQ (DownloadWith (served, c.path, data), c.expected);
        if (c.expected == 1)
        {
            EXPECT_EQ (data, file);
        }
        else
        {
            // A failed transfer hands over no bytes at all, not even those received before the
            // break, so part of a firmware file cannot pass for a whole one.
            EXPECT_EQ (data.getSize(), 0u);
        }
    }
}

TEST (FirmwareUpdate, CancelAndDeletionEndAStalledDownloadAtOnce)
{
    Served served;
    ASSERT_TRUE (served.Started());
    {
        UpdateNet::DownloadControl control;
        ORNFirmwareUpdateDownloadThread thread;
        thread.m_url = served.Url ("/mode/stall");
        thread.m_caFile = tk7test::HttpsTestService::CaFile().getFullPathName();
        thread.m_control = &control;
        thread.startThread();
        // Cancelled once the request is on its way, in whatever phase it is.
        control.Cancel();
        // The time limit is part of the test: the body never completes, so the thread can end this
        // soon only because the cancel reached it.
        EXPECT_TRUE (thread.waitForThreadToExit (3000));
        EXPECT_EQ (thread.m_result, 2);
    }
    // Deleting a download that waits inside the stalled body ends it without a kill, and soon.
    auto update = std::make_unique<ORNFirmwareUpdate> (nullptr, 17, 12, 0, nullptr, served.Endpoints());
    update->m_release.firmwareUrl = served.Url ("/mode/stall");
    ASSERT_TRUE (update->StartDownload());
    // A known length means the reply's headers have been read and the thread is now waiting for
    // the body. Deleting the object earlier could catch it while it is still connecting.
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return update->m_control.length.load() == 1000; }));
    const auto start = juce::Time::getMillisecondCounter();
    update.reset();
    // Both readings are unsigned 32-bit values, so the difference stays right even if the counter
    // wraps between them.
    EXPECT_LT (juce::Time::getMillisecondCounter() - start, 3000u);
}

TEST (FirmwareUpdate, TheDownloadEndsWithOneChangeMessageAndItsBytes)
{
    Served served;
    ASSERT_TRUE (served.Started());
    const auto file = updatetest::Pattern (50000);
    served.Put ("fw/tk7.syx", file);

    // Reads the result inside the callback, which shows that it is already set when the message
    // arrives. It starts at -1, a value that none of the results use. The cast holds because the
    // listener is added to nothing but a firmware update.
    struct Listener : juce::ChangeListener
    {
        int calls = 0, result = -1;
        void changeListenerCallback (juce::ChangeBroadcaster* source) override
        {
            ++calls;
            result = static_cast<ORNFirmwareUpdate*> (source)->GetDownloadResult();
        }
    } listener;

    // The update object takes a plain pointer to the skin, so the skin is declared first and
    // destroyed last.
    auto skin = updatetest::LoadSkin (true);
    ORNFirmwareUpdate update (skin.get(), 17, 12, 0, nullptr, served.Endpoints());
    update.addChangeListener (&listener);
    update.m_release.firmwareUrl = served.Url ("/slow/fw/tk7.syx");
    // The page has to be showing while it downloads: the timer cancels the transfer of a page that
    // is not, and the result would then not be 1.
    update.addToDesktop (0);
    update.setVisible (true);
    ASSERT_TRUE (update.StartDownload());
    // Change messages are delivered on the message thread, which is this one, so the loop has to
    // run for the listener to be called.
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return listener.calls > 0; }, 15000));
    EXPECT_EQ (listener.calls, 1);
    EXPECT_EQ (listener.result, 1);
    ASSERT_NE (update.GetDownloadedData(), nullptr);
    EXPECT_EQ (*update.GetDownloadedData(), file);
    EXPECT_DOUBLE_EQ (update.m_progress, 1.0);
    update.removeChangeListener (&listener);
}

TEST (FirmwareUpdate, ProgressPageShowsTheTransferThenProcessing)
{
    Served served;
    ASSERT_TRUE (served.Started());
    auto skin = updatetest::LoadSkin (true);
    ORNFirmwareUpdate update (skin.get(), 17, 12, 0, nullptr, served.Endpoints());
    ASSERT_EQ (update.getBounds(), juce::Rectangle<int> (0, 0, 300, 84));
    ASSERT_NE (update.m_progressDownloadLabel, nullptr);
    ASSERT_NE (update.m_progressBar, nullptr);
    EXPECT_EQ (update.m_progressDownloadLabel->getText(), "Downloading update...");
    // Both sit inside the page, the bar in the download popup's well (20, 44, 260, 26).
    EXPECT_TRUE (juce::Rectangle<int> (20, 44, 260, 26).contains (update.m_progressBar->getBounds()));
    EXPECT_FALSE (update.m_progressDownloadLabel->getBounds().intersects (update.m_progressBar->getBounds()));

    update.addToDesktop (0);
    update.setVisible (true);
    update.m_release.firmwareUrl = served.Url ("/mode/stall");
    ASSERT_TRUE (update.StartDownload());

    // The stalled reply's length reached the thread, and so its share (0 of 1000 bytes).
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return update.m_control.length.load() == 1000; }));

    // The thread's share, as it would write it, reaches the bar on the message thread.
    const auto bar = update.m_progressBar->getBounds();
    const auto green = juce::Colour (0xff28614c);
    // Both strips are one pixel high, at the bar's middle. With a bar 200 pixels wide, this one
    // runs from 2 to 62 and the next from 120 to 180. A fill of 40 % ends at 80, so the first is
    // covered, the second is clear, and neither touches the moving edge.
    const juce::Rectangle<int> done { bar.getX() + 2, bar.getCentreY(), bar.getWidth() * 3 / 10, 1 };
    const juce::Rectangle<int> left { bar.getX() + bar.getWidth() * 6 / 10, bar.getCentreY(), bar.getWidth() * 3 / 10, 1 };
    // Stands in for the download thread's write. The stalled transfer receives no more bytes, so
    // nothing replaces the value before the page's timer picks it up.
    update.m_control.progress = 0.4;
    juce::Image picture;
    EXPECT_TRUE (tk7test::RunMessageLoopUntil ([&] {
        picture = tk7test::Photograph (update, 1.0f, juce::Colours::black);
        return tk7test::ShareNear (picture, done, green, 40) > 0.8f;
    }, 5000));
    // The bar moves towards its value in steps: it has arrived once the fill reaches just short of 40 %.
    const juce::Rectangle<int> arrived { bar.getX() + bar.getWidth() * 37 / 100, bar.getCentreY(), 2, 1 };
    EXPECT_TRUE (tk7test::RunMessageLoopUntil ([&] {
        return tk7test::ShareNear (tk7test::Photograph (update, 1.0f, juce::Colours::black), arrived, green, 40) == 1.0f;
    }, 5000));
    // The value behind the bar takes the share exactly and at once. Only the drawn fill lags,
    // which is why the pictures are polled and this is not.
    EXPECT_DOUBLE_EQ (update.m_progress, 0.4);
    picture = tk7test::SaveScreenshot (update, "firmware-update-progress", 1.0f, juce::Colours::black);
    EXPECT_LT (tk7test::ShareNear (picture, left, green, 40), 0.2f);
    EXPECT_TRUE (tk7test::HasInk (picture, update.m_progressDownloadLabel->getBounds()));

    update.m_control.progress = 1.0;
    // Calling the timer by hand makes the label change before the next line, without waiting for a
    // tick. A full share means that all bytes are in, and the page goes over to its processing
    // state.
    update.timerCallback (ORNFirmwareUpdate::downloadTimer);
    EXPECT_EQ (update.m_progressDownloadLabel->getText(), "Processing...");
    EXPECT_TRUE (tk7test::RunMessageLoopUntil ([&] {
        picture = tk7test::Photograph (update, 1.0f, juce::Colours::black);
        return tk7test::ShareNear (picture, left, green, 40) > 0.8f;
    }, 5000));
    tk7test::SaveScreenshot (update, "firmware-update-processing", 1.0f, juce::Colours::black);

    // A page that stops showing cancels its download at the next look.
    update.setVisible (false);
    update.timerCallback (ORNFirmwareUpdate::downloadTimer);
    EXPECT_TRUE (update.m_control.cancel.load());
}

TEST (FirmwareUpdate, FinalReleaseNoticeOnItsOwnPage)
{
    // Takes the place of the real dialogs, so windows are recorded with their options and never
    // open on the screen.
    RecordingDialogs dialogs;
    auto skin = updatetest::LoadSkin (true);
    UpdateEndpoints endpoints;
    endpoints.supportPageUrl = "https://support.example.invalid/";
    ORNFirmwareUpdate update (skin.get(), 17, 12, 5, nullptr, endpoints);
    update.m_release = Release (17, 12, 5, true, true);
    auto* page = update.GetInfoPage();
    ASSERT_NE (page, nullptr);
    ASSERT_NE (update.m_btnOkay, nullptr);
    ASSERT_NE (update.m_btnCancel, nullptr);
    EXPECT_FALSE (update.m_btnOkay->isEnabled()); // dimmed until the notice shows

    // Installed and released are both 12.05 and the release is final, hence 2. With a skin the
    // notice goes into a window around the info page, not into an alert.
    EXPECT_EQ (update.PrepareUpdateInfo(), 2);
    ASSERT_EQ (dialogs.windows.size(), 1u);
    EXPECT_EQ (dialogs.windows[0].options.title, "Firmware Update");
    EXPECT_EQ (dialogs.windows[0].options.content, page);
    // The window is not modal, so PrepareUpdateInfo returns while the notice is still up and the
    // answer comes later, through the button.
    EXPECT_FALSE (dialogs.windows[0].modal);
    EXPECT_EQ (update.m_infoLabel->getText(), "12.05 is the final firmware version. No future updates are planned.");
    EXPECT_EQ (update.m_infoNotes->getText(), "Thanks for all the gigs.");
    EXPECT_EQ (update.m_additionalInfoLinkLabel->getText(), "https://support.example.invalid/");
    EXPECT_TRUE (update.m_additionalInfoLabel->getText().startsWith ("To view release note history"));
    EXPECT_FALSE (update.m_btnCancel->isVisible());
    EXPECT_TRUE (update.m_btnOkay->isEnabled());
    // OK sits in the middle of the page.
    EXPECT_NEAR (update.m_btnOkay->getBounds().getCentreX(), page->getWidth() / 2, 1);

    auto picture = tk7test::SaveScreenshot (*page, "firmware-update-final", 1.0f, juce::Colour (0xFFD3D3D3));
    EXPECT_TRUE (tk7test::HasInk (picture, update.m_infoLabel->getBounds()));
    EXPECT_TRUE (tk7test::HasInk (picture, update.m_btnOkay->getBounds()));
    EXPECT_TRUE (tk7test::HasInk (picture, update.m_additionalInfoLabel->getBounds()));
    // The notes' bounds are relative to their own parent, so they are converted to the page's
    // coordinates first. Taking 2 pixels off each side keeps the edge from counting as text.
    EXPECT_TRUE (tk7test::HasInk (picture, tk7test::AreaIn (*page, *update.m_infoNotes).reduced (2)));
    for (auto* child : page->getChildren())
        EXPECT_TRUE (page->getLocalBounds().contains (child->getBounds())) << child->getName();

    // triggerClick posts the click as a message, so nothing has closed until the posted messages
    // are delivered.
    update.m_btnOkay->triggerClick();
    tk7test::DeliverPostedMessages();
    ASSERT_EQ (dialogs.closedWindows.size(), 1u);
    EXPECT_EQ (dialogs.closedWindows[0], std::make_pair (page, 1));
}
