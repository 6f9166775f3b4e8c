// The software update: the check thread's decision and its run, the update
// dialog's views and texts, the installer's file name, the container and the
// installer download.
#include "updates/AutoUpdate.h"

#include "support/RecordingDialogs.h"
#include "support/Screenshot.h"
#include "updates/UpdateTestSupport.h"
#include "widgets/ORNDrawableButton.h"
#include "widgets/ORNLabelComponent.h"

#include <juce_cryptography/juce_cryptography.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using tk7test::RecordingDialogs;
using updatetest::Served;

namespace
{
// The installed version that offers are measured against; the expected texts spell it as 1.7.18 or
// 1.07.18.
constexpr UpdateVersion kRunning { 1, 7, 18 };

// An offer that is not compatible is one the user has to install by hand. The firmware fields keep
// their defaults here, and a test that needs a requirement sets it afterwards.
ORNAutoUpdateFeed::PROPERTIES Offer (int major, int minor, int revision, bool compatible = true)
{
    ORNAutoUpdateFeed::PROPERTIES p;
    p.major = major;
    p.minor = minor;
    p.revision = revision;
    p.isCompatible = compatible;
    return p;
}

// Writes the most significant byte first, whatever the machine's own order. The caller has to
// provide four writable bytes at p.
void PutBigEndian (uint8_t* p, uint32_t v)
{
    p[0] = (uint8_t) (v >> 24);
    p[1] = (uint8_t) (v >> 16);
    p[2] = (uint8_t) (v >> 8);
    p[3] = (uint8_t) v;
}

/** A container as the update server makes it: the head processed with the
    private key, then the rest as it is. */
juce::MemoryBlock MakeContainer (const juce::RSAKey& privateKey, const juce::MemoryBlock& head,
                                 const juce::MemoryBlock& rest, uint32_t markerValue = 1, int checkDelta = 0)
{
    // The head is treated as one large number, because RSA works on numbers and not on bytes.
    juce::BigInteger value;
    value.loadFromMemoryBlock (head);
    privateKey.applyToValue (value);
    auto payload = value.toMemoryBlock();
    // Trims the block to the bytes the number really uses. With the highest bit at 511 that is
    // (511 + 8) / 8 = 64 bytes. The length field and the check value are taken from this size, so
    // the trimming has to come first.
    payload.setSize ((size_t) (value.getHighestBit() + 8) / 8);
    juce::MemoryBlock out (INSTALLER_CONTAINER::headerBytes);
    // Points into out, so the header has to be complete before the appends below, which may move
    // the block's memory.
    auto* h = static_cast<uint8_t*> (out.getData());
    // The header is three big-endian words: the marker at 0, the payload length at 4 and the check
    // value at 8.
    PutBigEndian (h, markerValue);
    PutBigEndian (h + 4, (uint32_t) payload.getSize());
    // Calculated over the processed payload, not over the original head, so it can be checked
    // before the key is used. A checkDelta other than 0 spoils it on purpose.
    PutBigEndian (h + 8, INSTALLER_CONTAINER::CheckValue (static_cast<const uint8_t*> (payload.getData()), payload.getSize())
                             + (uint32_t) checkDelta);
    out.append (payload.getData(), payload.getSize());
    out.append (rest.getData(), rest.getSize());
    return out;
}

// The pair is random and differs from run to run, so tests may compare restored content but not
// the bytes of a container.
struct KeyPair
{
    juce::RSAKey publicKey, privateKey;
    KeyPair() { juce::RSAKey::createKeyPair (publicKey, privateKey, 512); }
};

// Made on the first call and shared by the tests of the process, since searching for primes takes
// time and both container tests need a matching pair.
const KeyPair& TestKeys()
{
    static const KeyPair keys;
    return keys;
}

// Leaves out the terminating zero. The length comes from strlen, so anything after a zero byte in
// the text is left out too.
juce::MemoryBlock Text (const char* text) { return { text, std::strlen (text) }; }
} // namespace

// Checks the decision alone, without a thread or a server. The results are 0 for nothing to offer,
// 1 for an installable update, 3 for one to install by hand and 4 for firmware that is too old.
TEST (AutoUpdateCheck, DecidesByVersionCompatibilityAndFirmware)
{
    const UpdateVersion unknown { (int32_t) ORNAutoUpdateThread::unknownFirmware, 0, 0 };
    // Takes the offer by value and returns the changed copy, so a requirement can be added inside
    // a table row.
    auto needs = [] (ORNAutoUpdateFeed::PROPERTIES p, int major, int minor, int revision) {
        p.firmwareMajor = major;
        p.firmwareMinor = minor;
        p.firmwareRevision = revision;
        return p;
    };
    struct Case
    {
        const char* what;
        ORNAutoUpdateFeed::PROPERTIES offer;
        UpdateVersion firmware;
        int expected;
    };
    // The parts are compared from the major down, so 1.6.99 is older than 1.7.18. An offer to
    // install by hand gives 3 even with a requirement of 99, so that answer comes before the
    // firmware check. Unknown firmware does not block: the same requirement of 99 then gives 1.
    const Case cases[] = {
        { "the running version", Offer (1, 7, 18), { 6, 1, 0 }, 0 },
        { "one revision newer", Offer (1, 7, 19), { 6, 1, 0 }, 1 },
        { "older", Offer (1, 6, 99), { 6, 1, 0 }, 0 },
        { "by hand, whatever the firmware", needs (Offer (2, 0, 0, false), 99, 0, 0), { 6, 1, 0 }, 3 },
        { "firmware met", needs (Offer (1, 8, 0), 6, 1, 0), { 6, 1, 0 }, 1 },
        { "firmware short by a minor", needs (Offer (1, 8, 0), 6, 2, 0), { 6, 1, 0 }, 4 },
        { "the unit's revision counts as 0", needs (Offer (1, 8, 0), 6, 1, 1), { 6, 1, 0 }, 4 },
        { "unknown firmware", needs (Offer (1, 8, 0), 99, 0, 0), unknown, 1 },
        { "a major of minus one is newest", Offer (-1, 0, 0), { 6, 1, 0 }, 1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (ORNAutoUpdateThread::Decide (c.offer, kRunning, c.firmware), c.expected) << c.what;
}

// Runs the same decision through the real thread and a local server, including a feed that cannot
// be found and a server that stops answering.
TEST (AutoUpdateCheck, RunsOnItsOwnThreadAgainstTheFeed)
{
    Served served;
    ASSERT_TRUE (served.Started());
    // The thread adds the product's path to the feed base, so the file has to lie at exactly this
    // path below /rss/access/.
    served.Put ("rss/access/TK7-Raze/tk7-edit.xml",
                juce::String ("<feed><VERSION major=\"1\" minor=\"8\" revision=\"0\" compatibility=\"1\">"
                              "<URL linuxDeb=\"https://dl.example.invalid/tk7-raze_1.08.deb\"/></VERSION>"
                              "<FIRMWARE major=\"6\" minor=\"2\" revision=\"0\"/></feed>"));
    struct Case
    {
        const char* what;
        juce::String feedBase;
        UpdateVersion firmware;
        int result;
        bool ready;
    };
    // The feed asks for firmware 6.2.0, so 6.2.0 gives 1 and 6.1.0 gives 4. When no feed is found
    // the result is 0, but it is not marked ready, which tells a failed check from one that found
    // nothing newer.
    const Case cases[] = {
        { "offered", served.Url ("/rss/access/"), { 6, 2, 0 }, 1, true },
        { "needs firmware", served.Url ("/rss/access/"), { 6, 1, 0 }, 4, true },
        { "no feed there", served.Url ("/rss/other/"), { 6, 2, 0 }, 0, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TK7AutoUpdateThread thread;
        // A copy for each case, so the changed feed base does not reach the next one.
        auto endpoints = served.Endpoints();
        endpoints.feedBase = c.feedBase;
        thread.StartCheck (0, nullptr, kRunning, c.firmware, {}, endpoints);
        thread.StartCheck (0, nullptr, { 9, 9, 9 }, c.firmware, {}, endpoints); // ignored while it runs
        ASSERT_TRUE (thread.waitForThreadToExit (20000));
        // The members are read after the thread has ended, so no lock is needed for them.
        EXPECT_EQ (thread.m_result, c.result);
        EXPECT_EQ (thread.m_resultReady, c.ready);
        // Still the major of the first call. Had the second call been taken, this would be 9 and
        // the offer of 1.8.0 would count as older.
        EXPECT_EQ (thread.m_currentVersion.major, 1);
        if (c.ready)
        {
            EXPECT_EQ (thread.m_properties.firmwareMinor, 2);
        }
    }

    // A check held up by a stalled server is ended without a kill when deleted.
    auto endpoints = served.Endpoints();
    // The base ends inside a query, so the path that the thread adds becomes part of the query and
    // the request still reaches the stalling route.
    endpoints.feedBase = served.Url ("/mode/stall?feed=");
    const auto start = juce::Time::getMillisecondCounter();
    {
        TK7AutoUpdateThread thread;
        thread.StartCheck (0, nullptr, kRunning, { 6, 2, 0 }, {}, endpoints);
        // Waits until the server has seen the request. Otherwise the thread might be deleted
        // before it had begun to wait for the reply, and the test would show nothing.
        ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return served.Count ("/mode/stall") > 0; }));
    }
    // Covers the whole block, including the destructor that has to end the held-up request.
    EXPECT_LT (juce::Time::getMillisecondCounter() - start, 4000u);
}

// Goes through the answers of the information window. The return value depends on both the offer
// and the button: OK gives 1 for an installable update and 3 for one by hand, while Escape gives
// 2.
TEST (AutoUpdateDialog, ShowUpdateInfoAsksAndAnswersByTheOffer)
{
    auto skin = updatetest::LoadSkin (false);
    struct Case
    {
        const char* what;
        int product;
        ORNAutoUpdateFeed::PROPERTIES offer;
        bool eol;
        int windowAnswer; // 1 OK, 0 Escape or the close button
        int expected;
        bool window;
    };
    // When nothing is newer no window opens, so the queued OK stays unused and the answer is 0. An
    // end of life opens the window although the offered version is the running one.
    const Case cases[] = {
        { "nothing newer", 0, Offer (1, 7, 18), false, 1, 0, false },
        { "end of life", 0, Offer (1, 7, 18), true, 0, 2, true },
        { "newer, installable, OK", 0, Offer (1, 8, 0), false, 1, 1, true },
        { "newer, by hand, OK", 0, Offer (1, 8, 0, false), false, 1, 3, true },
        { "newer, Escape", 0, Offer (1, 8, 0), false, 0, 2, true },
        { "another product", 1, Offer (1, 8, 0), false, 1, 1, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        RecordingDialogs dialogs;
        // Queued before the dialog is shown, because ShowUpdateInfo opens its window and returns
        // the answer in the same call.
        dialogs.windowAnswers.push_back (c.windowAnswer);
        // Product 0 uses the derived class, which puts the hardware warning before the version
        // text. The last case uses the base class and expects the text without that warning.
        std::unique_ptr<ORNAutoUpdate> dialog;
        if (c.product == 0)
            dialog = std::make_unique<TK7AutoUpdate> (skin.get(), kRunning, nullptr, juce::String(), UpdateEndpoints());
        else
            dialog = std::make_unique<ORNAutoUpdate> (skin.get(), c.product, kRunning, nullptr, juce::String(),
                                                      UpdateEndpoints());
        // Filled in by hand in place of a finished check, so no network is involved.
        dialog->m_properties = c.offer;
        dialog->m_properties.isEol = c.eol;
        dialog->m_properties.releaseNotes = "Faster preset loads.";
        dialog->m_properties.eolNotes = "Thanks.";
        EXPECT_EQ (dialog->ShowUpdateInfo(), c.expected);
        // An ASSERT, because the checks below read windows[0].
        ASSERT_EQ (dialogs.windows.size(), c.window ? 1u : 0u);
        if (! c.window)
            continue;
        EXPECT_EQ (dialogs.windows[0].options.title, "Software Update");
        EXPECT_TRUE (dialogs.windows[0].modal);
        // The window shows the dialog's own view and not a copy, so the labels read below are the
        // ones the user would see.
        EXPECT_EQ (dialogs.windows[0].options.content, dialog->m_infoView.get());
        EXPECT_EQ (dialogs.windows[0].options.background, juce::Colour (0xffd3d3d3));
        const auto label = dialog->m_infoLabel->getText();
        if (c.eol)
        {
            EXPECT_EQ (label, "1.7.18 is the final version of TK7-Raze. No future updates are planned.");
            EXPECT_EQ (dialog->m_infoNotes->getText(), "Thanks.");
            EXPECT_FALSE (dialog->m_infoCancelButton->isVisible());
            // OK is centred on the notice.
            EXPECT_NEAR (dialog->m_infoOkayButton->getBounds().getCentreX(), 275, 1);
            // The rest concerns an offer: its version text, a visible Cancel and the OK button in
            // its place beside it.
            continue;
        }
        // Minor and revision are padded to two digits here, so 1.8.0 reads 1.08.00. The
        // end-of-life text above uses the plain form, 1.7.18.
        const juce::String version = "Version 1.08.00 is available. You have version 1.07.18 installed.";
        const juce::String warning = c.product == 0 ? "IMPORTANT!\nBefore clicking OK to install this update, please review "
                                                      "the notes below to ensure your hardware has the required firmware "
                                                      "version!\n\n"
                                                    : "";
        EXPECT_EQ (label, warning + version);
        EXPECT_EQ (dialog->m_infoNotes->getText(), "Faster preset loads.");
        EXPECT_TRUE (dialog->m_infoCancelButton->isVisible());
        // The skin's own position. OK moves to the centre just for the end-of-life notice.
        EXPECT_EQ (dialog->m_infoOkayButton->getX(), 192);
    }
}

// Takes one dialog through its offer, its end-of-life notice and its download. The order matters,
// since later parts change the properties, the labels and the buttons of the same object.
TEST (AutoUpdateDialog, ViewsFromTheSkinAndTheirPictures)
{
    RecordingDialogs dialogs;
    auto skin = updatetest::LoadSkin (false);
    TK7AutoUpdate dialog (skin.get(), kRunning, nullptr, juce::String(), UpdateEndpoints());
    ASSERT_NE (dialog.m_infoView, nullptr);
    EXPECT_EQ (dialog.m_infoView->getName(), "Update Info");
    EXPECT_EQ (dialog.m_infoView->getBounds(), juce::Rectangle<int> (0, 0, 550, 475));
    EXPECT_EQ (dialog.getBounds(), juce::Rectangle<int> (0, 0, 400, 145));
    ASSERT_NE (dialog.m_progressBar, nullptr);
    EXPECT_EQ (dialog.m_progressBar->getBounds(), juce::Rectangle<int> (15, 70, 370, 20));
    EXPECT_EQ (dialog.m_progressDownloadLabel->getText(), "Downloading update...");
    EXPECT_EQ (dialog.m_infoOkayButton->getBounds(), juce::Rectangle<int> (192, 440, 80, 26));
    EXPECT_EQ (dialog.m_infoCancelButton->getBounds(), juce::Rectangle<int> (280, 440, 80, 26));
    EXPECT_EQ (dialog.m_progressCancelButton->getBounds(), juce::Rectangle<int> (160, 100, 80, 26));
    EXPECT_EQ (dialog.m_noCheckOnStartupToggle, nullptr); // the editor's skin has none
    // The information view and the dialog itself, which holds the progress controls. The cast
    // gives the list a single pointer type. A child that reaches past its view would be cut off on
    // screen.
    for (auto* view : { dialog.m_infoView.get(), (juce::Component*) &dialog })
        for (auto* child : view->getChildren())
            EXPECT_TRUE (view->getLocalBounds().contains (child->getBounds())) << child->getName();

    // The offer.
    dialog.m_properties = Offer (1, 8, 0);
    dialog.m_properties.releaseNotes = "1.08.00\n- Faster preset loads.\n- The tuner follows drop tunings.";
    // Supplies the yes for this dialog, so no window answer has to be queued in this test.
    dialog.m_confirmUpdate = [] { return true; };
    EXPECT_EQ (dialog.ShowUpdateInfo(), 1);
    auto offer = tk7test::SaveScreenshot (*dialog.m_infoView, "update-offer", 1.0f, juce::Colour (0xffd3d3d3));
    EXPECT_TRUE (tk7test::HasInk (offer, dialog.m_infoLabel->getBounds()));
    // Reduced by 4 pixels, so that the frame of the field does not count as ink and the text has
    // to be there.
    EXPECT_TRUE (tk7test::HasInk (offer, dialog.m_infoNotes->getBounds().reduced (4)));
    const auto amber = juce::Colour (0xffffbc00);
    EXPECT_GT (tk7test::ShareNear (offer, dialog.m_infoOkayButton->getBounds().reduced (6), amber, 60), 0.3f);
    EXPECT_TRUE (tk7test::HasInk (offer, dialog.m_infoCancelButton->getBounds().reduced (4)));

    // The end-of-life notice.
    dialog.m_properties = Offer (1, 7, 18);
    dialog.m_properties.isEol = true;
    dialog.m_properties.eolNotes = "This is the last release of the editor.";
    dialog.ShowUpdateInfo();
    auto eol = tk7test::SaveScreenshot (*dialog.m_infoView, "update-end-of-life", 1.0f, juce::Colour (0xffd3d3d3));
    EXPECT_GT (tk7test::ShareNear (eol, dialog.m_infoOkayButton->getBounds().reduced (6), amber, 60), 0.3f);
    // Cancel covered x from 280 to 360. The centred OK ends near 315, so the strip from 320 to 360
    // belonged to Cancel alone and must be empty now.
    EXPECT_FALSE (tk7test::HasInk (eol, { 320, 442, 40, 22 })); // where Cancel was

    // The progress view at 40 % and while the installer is processed, on
    // screen so that the bar follows its value.
    Served served;
    ASSERT_TRUE (served.Started());
    dialog.m_endpoints = served.Endpoints();
    // The stalled transfer keeps the progress view open for as long as the pictures need it.
    dialog.m_properties.installerUrl = served.Url ("/mode/stall");
    updatetest::Folder chosen;
    // Queued before StartDownload, which asks for the folder; with no answer it would return false
    // and start nothing.
    dialogs.folderAnswers.push_back (chosen.dir);
    dialog.addToDesktop (0);
    dialog.setVisible (true);
    ASSERT_TRUE (dialog.StartDownload());
    // The stalled reply's length reached the thread, and so its share (0 of 1000 bytes).
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return dialog.m_control.length.load() == 1000; }));

    const auto orange = juce::Colour (0xffdf7824), track = juce::Colour (0xffe4e4e4);
    const auto bar = dialog.m_progressBar->getBounds();
    // The bar is 370 wide from x = 15, so 40 % ends at 163. This strip runs from 19 to 130, well
    // inside the fill.
    const juce::Rectangle<int> done { bar.getX() + 4, bar.getCentreY(), bar.getWidth() * 3 / 10, 1 };
    // Runs from 237 to 329, well past the 40 % mark, so it shows the bare track now and the fill
    // once the installer is processed.
    const juce::Rectangle<int> left { bar.getX() + bar.getWidth() * 6 / 10, bar.getCentreY(), bar.getWidth() / 4, 1 };
    dialog.m_control.progress = 0.4; // as the thread writes it
    juce::Image progress;
    // The timer callback is called by hand so that the bar takes over the new value at once. The
    // picture is taken again on each turn, as the bar needs some time to move.
    EXPECT_TRUE (tk7test::RunMessageLoopUntil ([&] {
        dialog.timerCallback();
        progress = tk7test::Photograph (dialog, 1.0f, juce::Colour (0xffd3d3d3));
        return tk7test::ShareNear (progress, done, orange, 40) > 0.8f;
    }, 5000));
    // The bar moves towards its value in steps: it has arrived once the fill reaches just short of 40 %.
    const juce::Rectangle<int> arrived { bar.getX() + bar.getWidth() * 37 / 100, bar.getCentreY(), 2, 1 };
    EXPECT_TRUE (tk7test::RunMessageLoopUntil ([&] {
        return tk7test::ShareNear (tk7test::Photograph (dialog, 1.0f, juce::Colour (0xffd3d3d3)), arrived, orange, 40) == 1.0f;
    }, 5000));
    progress = tk7test::SaveScreenshot (dialog, "update-progress-40", 1.0f, juce::Colour (0xffd3d3d3));
    EXPECT_GT (tk7test::ShareNear (progress, left, track, 24), 0.6f);
    EXPECT_TRUE (tk7test::HasInk (progress, dialog.m_progressDownloadLabel->getBounds()));
    EXPECT_TRUE (tk7test::HasInk (progress, dialog.m_progressCancelButton->getBounds().reduced (4)));

    // A full share means that the bytes have arrived and the installer is being processed. From
    // then on the label changes and Cancel is disabled.
    dialog.m_control.progress = 1.0;
    dialog.timerCallback();
    EXPECT_EQ (dialog.m_progressDownloadLabel->getText(), "Processing...");
    EXPECT_FALSE (dialog.m_progressCancelButton->isEnabled());
    juce::Image processing;
    // The strip that was bare track at 40 % has to turn orange.
    EXPECT_TRUE (tk7test::RunMessageLoopUntil ([&] {
        processing = tk7test::Photograph (dialog, 1.0f, juce::Colour (0xffd3d3d3));
        return tk7test::ShareNear (processing, left, orange, 40) > 0.8f;
    }, 5000));
    tk7test::SaveScreenshot (dialog, "update-progress-processing", 1.0f, juce::Colour (0xffd3d3d3));
    // The server and the folder are declared after the dialog and so are destroyed before it. The
    // cancel tells the stalled transfer to end before they go.
    dialog.m_control.Cancel();
}

TEST (AutoUpdateDialog, SettingsFolderAndToggle)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto downloads = home.getChildFile ("Downloads");
    // createDirectory also succeeds when the folder is already there, so the test can be run again
    // in the same home folder.
    ASSERT_TRUE (downloads.createDirectory());
    const auto kept = home.getChildFile ("installers");
    ASSERT_TRUE (kept.createDirectory());
    struct Case
    {
        juce::String stored;
        juce::File expected;
    };
    // A stored folder is used if it still exists and is not the home folder itself. An empty
    // setting, the home folder and a folder that is gone all lead to Downloads.
    const Case cases[] = {
        { {}, downloads },
        { home.getFullPathName(), downloads },
        { home.getChildFile ("gone").getFullPathName(), downloads },
        { kept.getFullPathName(), kept },
    };
    for (const auto& c : cases)
    {
        juce::PropertySet settings;
        // Set before the dialog is made, because its constructor already chooses the folder.
        settings.setValue ("AUTO_UPDATE_DIR", c.stored);
        ORNAutoUpdate dialog (nullptr, 0, kRunning, &settings, {}, {});
        EXPECT_EQ (dialog.m_installerFolder, c.expected) << c.stored;
    }

    // The chooser's answer is remembered; a cancelled chooser starts nothing.
    RecordingDialogs dialogs;
    juce::PropertySet settings;
    ORNAutoUpdate dialog (nullptr, 0, kRunning, &settings, {}, {});
    dialog.m_properties.installerUrl = "https://dl.example.invalid/tk7.deb";
    // No folder answer is queued, which stands for a cancelled chooser.
    EXPECT_FALSE (dialog.StartDownload());
    ASSERT_EQ (dialogs.folderChoosers.size(), 1u);
    EXPECT_EQ (dialogs.folderChoosers[0].title, "Save installer to...");
    EXPECT_EQ (dialogs.folderChoosers[0].initial, downloads);
    // A cancelled chooser must leave no trace: no thread is made, and the setting checked below
    // stays unwritten.
    EXPECT_EQ (dialog.m_downloadThread, nullptr);
    EXPECT_EQ (settings.getValue ("AUTO_UPDATE_DIR"), "");
}

// The file name comes from a URL sent by a server, so it has to be reduced to a plain name before
// it is joined to the folder the user chose.
TEST (AutoUpdateDialog, InstallerFileStaysInsideTheChosenFolder)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("chosen");
    struct Case
    {
        const char* url;
        const char* extension;
        juce::String name; // empty: no file
    };
    // A query is dropped, and a name without an extension gets the given one, or .pkg if that is
    // empty or contains a path. Encoded slashes are decoded and then removed, so
    // ..%2F..%2Fevil.deb becomes ....evil.deb, one odd but harmless name. A last part that is
    // empty or just two dots gives no file.
    const Case cases[] = {
        { "https://dl.example.invalid/linux/tk7-raze_1.08.deb", ".deb", "tk7-raze_1.08.deb" },
        { "https://dl.example.invalid/TK7-Raze.AppImage?token=1", ".AppImage", "TK7-Raze.AppImage" },
        { "https://dl.example.invalid/mac/TK7-Raze", "", "TK7-Raze.pkg" },
        { "https://dl.example.invalid/mac/TK7-Raze", ".dmg", "TK7-Raze.dmg" },
        { "https://dl.example.invalid/TK7-Raze", "/../../.profile", "TK7-Raze.pkg" },
        { "https://dl.example.invalid/..%2F..%2Fevil.deb", ".deb", "....evil.deb" },
        { "https://dl.example.invalid/a/..", ".deb", "" },
        { "https://dl.example.invalid/", ".deb", "" },
    };
    for (const auto& c : cases)
    {
        const auto file = ORNAutoUpdate::InstallerFileIn (folder, c.url, c.extension);
        if (c.name.isEmpty())
        {
            // An empty File is how InstallerFileIn refuses a URL, so a caller has to check for it
            // before writing.
            EXPECT_EQ (file, juce::File()) << c.url;
        }
        else
        {
            // The parent is checked apart from the name, because a name with a path in it could
            // still end in the expected file name.
            EXPECT_EQ (file.getParentDirectory(), folder) << c.url;
            EXPECT_EQ (file.getFileName(), c.name) << c.url;
        }
    }
}

// Restore has to give back the head followed by the unprocessed rest, or fail and leave its output
// alone.
TEST (InstallerContainer, RestoresOnlyWhatItsChecksAndKeyAllow)
{
    const auto& keys = TestKeys();
    const auto head = Text ("#!installer head: the part the server processes");
    const auto rest = Text ("...and the rest of the installer, unprocessed.");
    // The expected result. Only the head went through the key; the rest is carried along as it is.
    auto joined = head;
    joined.append (rest.getData(), rest.getSize());
    struct Case
    {
        const char* what;
        juce::MemoryBlock container;
        juce::String key;
        bool ok;
        juce::MemoryBlock expected;
    };
    const auto good = MakeContainer (keys.privateKey, head, rest);
    auto pastEnd = good;
    // Puts the size of the whole container into the length field. Counted from the end of the
    // header, the payload would then reach past the data by the length of the header.
    PutBigEndian (static_cast<uint8_t*> (pastEnd.getData()) + 4, (uint32_t) good.getSize());
    // The marker, the check value and the length are each spoiled in a container that is otherwise
    // good, so a failure points to the one check concerned.
    const Case cases[] = {
        { "restored", good, keys.publicKey.toString(), true, joined },
        { "nothing after the payload", MakeContainer (keys.privateKey, head, {}), keys.publicKey.toString(), true, head },
        { "the editor's empty key", good, {}, false, {} },
        { "a key without a comma", good, "10001", false, {} },
        { "the wrong key", good, keys.privateKey.toString(), false, {} },
        { "marker 2", MakeContainer (keys.privateKey, head, rest, 2), keys.publicKey.toString(), false, {} },
        { "wrong check value", MakeContainer (keys.privateKey, head, rest, 1, 1), keys.publicKey.toString(), false, {} },
        { "a length past the data", pastEnd, keys.publicKey.toString(), false, {} },
        { "shorter than its header", Text ("\x00\x00\x00\x01"), keys.publicKey.toString(), false, {} },
    };
    for (const auto& c : cases)
    {
        // Filled beforehand, so that a failed Restore that had cleared or partly written its
        // output would be noticed.
        juce::MemoryBlock out = Text ("untouched");
        const bool ok = INSTALLER_CONTAINER::Restore (c.container, c.key, out);
        // Found by its text, so renaming the case means changing this line too. It needs its own
        // check, because the header is intact and decoding with another key may still give some
        // bytes.
        if (std::strcmp (c.what, "the wrong key") == 0)
        {
            // The wrong key may yield bytes, never the installer.
            EXPECT_TRUE (! ok || out != joined) << c.what;
            continue;
        }
        EXPECT_EQ (ok, c.ok) << c.what;
        EXPECT_EQ (out, c.ok ? c.expected : Text ("untouched")) << c.what;
    }

    // The check value leaves an odd last byte out.
    const uint8_t odd[] = { 0x01, 0x02, 0x10, 0x20, 0xFF };
    // The bytes are added up as 16-bit words with the low byte first: 0x0201 + 0x2010 = 0x2211.
    // The header's own words are big-endian, so the two orders must not be mixed up. The fifth
    // byte has no partner and is skipped, which is why 4 bytes give the same sum and a single byte
    // gives 0.
    EXPECT_EQ (INSTALLER_CONTAINER::CheckValue (odd, 5), 0x2211u);
    EXPECT_EQ (INSTALLER_CONTAINER::CheckValue (odd, 4), 0x2211u);
    EXPECT_EQ (INSTALLER_CONTAINER::CheckValue (odd, 1), 0u);
}

// Checks the thread as a whole: its status, the file afterwards, the alert and what is left in the
// folder. Status 1 means that the installer was written, 2 that the container could not be
// restored and 3 that the transfer failed.
TEST (InstallerDownload, WritesTheInstallerOrKeepsTheOldFile)
{
    Served served;
    ASSERT_TRUE (served.Started());
    const auto& keys = TestKeys();
    const auto installer = updatetest::Pattern (10000);
    served.Put ("dl/tk7.deb", installer);
    const auto head = Text ("head of the package");
    const auto rest = Text ("rest of the package");
    auto restored = head;
    restored.append (rest.getData(), rest.getSize());
    // Lies on the server like any other file. It is the thread's m_isEncrypted flag that makes it
    // a container.
    served.Put ("dl/tk7-container.deb", MakeContainer (keys.privateKey, head, rest));

    updatetest::Folder chosen;
    const auto folder = chosen.dir;
    const auto old = Text ("the installer of last time, which is longer than the new one would be if appended....");

    struct Case
    {
        const char* what;
        juce::String path;
        bool encrypted;
        juce::String key;
        int status;
        juce::MemoryBlock written; // empty: the old file stays
    };
    // An empty last column means that the old file must survive. This covers a transfer that
    // breaks off half way as well as a redirect that leaves https.
    const Case cases[] = {
        { "known length, replacing the old file", "/dl/tk7.deb", false, {}, 1, installer },
        { "no length", "/nolength/dl/tk7.deb", false, {}, 1, installer },
        { "through redirects", "/redirect/2/dl/tk7.deb", false, {}, 1, installer },
        { "a container restored", "/dl/tk7-container.deb", true, keys.publicKey.toString(), 1, restored },
        { "a container with the empty key", "/dl/tk7-container.deb", true, {}, 2, {} },
        { "cut short", "/mode/cut", false, {}, 3, {} },
        { "not found", "/dl/none.deb", false, {}, 3, {} },
        { "redirected to http", "/mode/redirect-http", false, {}, 3, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        RecordingDialogs dialogs;
        const auto target = folder.getChildFile ("tk7.deb");
        // Written anew for each case, since a case that succeeds replaces it.
        ASSERT_TRUE (target.replaceWithData (old.getData(), old.getSize()));
        // Declared outside the block because the thread holds a pointer to it, and because its
        // progress is read after the thread is gone.
        UpdateNet::DownloadControl control;
        {
            ORNAutoUpdateDownloadThread thread;
            thread.m_url = juce::URL (served.Url (c.path));
            thread.m_caFile = tk7test::HttpsTestService::CaFile().getFullPathName();
            thread.m_control = &control;
            thread.m_file = target;
            thread.m_isEncrypted = c.encrypted;
            thread.m_installerKey = c.key;
            // The fields are set before the start, as the running thread reads them.
            thread.startThread();
            ASSERT_TRUE (thread.waitForThreadToExit (20000));
            EXPECT_EQ (thread.m_status, c.status);
        }
        // The thread cannot show an alert itself and posts it to the message thread. Without this
        // call the count of alerts below would be taken too early.
        tk7test::DeliverPostedMessages();
        juce::MemoryBlock now;
        ASSERT_TRUE (target.loadFileAsData (now));
        EXPECT_EQ (now, c.written.getSize() > 0 ? c.written : old);
        if (c.status == 1)
        {
            EXPECT_DOUBLE_EQ (control.progress.load(), 1.0);
        }
        // Only a container that cannot be restored says so.
        const bool processingError = c.encrypted && c.status == 2;
        ASSERT_EQ (dialogs.alerts.size(), processingError ? 1u : 0u);
        if (processingError)
        {
            EXPECT_EQ (dialogs.alerts[0].title, "");
            EXPECT_EQ (dialogs.alerts[0].message, "An error was encountered while processing the installer.");
            EXPECT_EQ (dialogs.alerts[0].icon, juce::MessageBoxIconType::WarningIcon);
        }
        // The target is the one file allowed, so a partly written download left beside it fails
        // the case, even when the download itself succeeded.
        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 1) << "no temporary file left";
    }

    // A peer the fetcher does not trust gives no connection.
    Served other (tk7test::ServiceCertificate::otherCa);
    // Its certificate comes from another authority than the one in the CA file given to Download,
    // so the file on offer is the same and the trust alone decides.
    ASSERT_TRUE (other.Started());
    other.Put ("dl/tk7.deb", installer);
    UpdateNet::DownloadControl control;
    juce::MemoryBlock data;
    EXPECT_EQ (UpdateNet::Download (other.Url ("/dl/tk7.deb"), tk7test::HttpsTestService::CaFile().getFullPathName(),
                                    UpdateNet::kInstallerCap, control, data),
               UpdateNet::failed);
}

// Cancels both a transfer that delivers nothing and one that delivers slowly, since the thread may
// be waiting for data in one and writing it in the other.
TEST (InstallerDownload, CancelEndsTheTransferAndKeepsTheOldFile)
{
    Served served;
    ASSERT_TRUE (served.Started());
    // 1,638,400 bytes, enough for the slow route to be still sending when the cancel comes.
    served.Put ("dl/big.deb", updatetest::Pattern (400 * 4096));
    updatetest::Folder chosen;
    const auto target = chosen.dir.getChildFile ("tk7.deb");
    ASSERT_TRUE (target.replaceWithText ("old"));
    for (const juce::String path : { "/mode/stall", "/slow/dl/big.deb" })
    {
        SCOPED_TRACE (path);
        // Declared before the thread, so it is destroyed after the thread that points to it.
        UpdateNet::DownloadControl control;
        ORNAutoUpdateDownloadThread thread;
        thread.m_url = juce::URL (served.Url (path));
        thread.m_caFile = tk7test::HttpsTestService::CaFile().getFullPathName();
        thread.m_control = &control;
        thread.m_file = target;
        thread.startThread();
        // Cancelled once the request is on its way, in whatever phase it is.
        control.Cancel();
        // Taken after the cancel, so what is measured is the time the thread needs to end.
        const auto start = juce::Time::getMillisecondCounter();
        ASSERT_TRUE (thread.waitForThreadToExit (3000));
        EXPECT_LT (juce::Time::getMillisecondCounter() - start, 2500u);
        // The same status as for a container that could not be restored. Both leave the old file
        // as it was.
        EXPECT_EQ (thread.m_status, 2);
        EXPECT_EQ (target.loadFileAsString(), "old");
        // What had been written while the bytes arrived goes with the cancel.
        EXPECT_EQ (chosen.dir.getNumberOfChildFiles (juce::File::findFiles), 1) << "no temporary file left";
    }
}

// Calls Download directly, without the thread, to see each share in turn. With no length there is
// no share to calculate, so the progress stays at 0 and goes to 1 at the end.
TEST (InstallerDownload, ProgressFollowsTheChunksAndJumpsToTheEndWithoutALength)
{
    Served served;
    ASSERT_TRUE (served.Started());
    served.Put ("dl/tk7.deb", updatetest::Pattern (10000));
    struct Case
    {
        const char* path;
        std::vector<double> expected; // the values seen, in order
    };
    // The slow route sends 4096, 4096 and 1808 bytes with pauses between them.
    const Case cases[] = {
        { "/slow/dl/tk7.deb", { 4096.0 / 10000, 8192.0 / 10000, 1.0 } },
        { "/nolength/dl/tk7.deb", { 1.0 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.path);
        UpdateNet::DownloadControl control;
        juce::MemoryBlock data;
        std::vector<double> seen;
        // Read at every chunk, as the chunk arrives (the share before it) and
        // once at the end: every value the transfer wrote, in order.
        auto sample = [&] {
            // Read once into a local, so that the test and the stored value agree. A 0 is left out
            // because it means that nothing has been counted yet, and a repeated value is left out
            // because it is no new step.
            const double p = control.progress;
            if (p > 0.0 && (seen.empty() || seen.back() != p))
                seen.push_back (p);
        };
        const auto status = UpdateNet::Download (served.Url (c.path), tk7test::HttpsTestService::CaFile().getFullPathName(),
                                                 UpdateNet::kInstallerCap, control,
                                                 [&] (const uint8_t* bytes, size_t size, int64_t) {
                                                     // Sampled before the bytes are added. With the slow
                                                     // route the first chunk sees 0, the second 0.4096
                                                     // and the third 0.8192.
                                                     sample();
                                                     data.append (bytes, size);
                                                     return true;
                                                 });
        // The last value is set after the last chunk has been handed over, so 1.0 can be seen only
        // once Download has returned.
        sample();
        EXPECT_EQ (status, UpdateNet::done);
        EXPECT_EQ (data.getSize(), 10000u);
        // An ASSERT, because the loop below uses one index for both lists.
        ASSERT_EQ (seen.size(), c.expected.size());
        for (size_t i = 0; i < seen.size(); ++i)
            EXPECT_NEAR (seen[i], c.expected[i], 1e-9) << i;
    }
}
