// The tool window's firmware offer against the loopback HTTPS service and the
// simulated unit: the feed read with its cache, the skip list and the forced
// offer; the notice and its panel; the download into memory with its ends; a
// zip release's panel; the save of the downloaded firmware; and pictures.
#include "ToolSendSupport.h"
#include "ToolTestSupport.h"

#include "sim/LoopbackUnit.h"
#include "sim/SimUpdates.h"
#include "sim/SimulatedUnit.h"
#include "support/MessageLoop.h"
#include "support/Screenshot.h"
#include "support/TestSupport.h"
#include "tool/transfer/TK7Device.h"
#include "tool/window/TidewellDialog.h"
#include "updates/UpdateTestSupport.h"
#include "widgets/ORNLabelComponent.h"
#include "widgets/RectTextButton.h"

#include <juce_cryptography/juce_cryptography.h>

namespace
{
const juce::String portName = "TK7 Firmware Offer";
const juce::String feedPath = "/rss/firmware/firmware.xml";
const juce::String notesText = "Tighter low end.\nFaster preset changes.";

juce::MemoryBlock Block (const tk7sim::Bytes& bytes) { return juce::MemoryBlock (bytes.data(), bytes.size()); }

/** Firmware the simulated unit installs (13.02 unless told otherwise). */
tk7sim::Bytes Firmware (uint8_t major = 13, uint8_t minor = 2)
{
    return tk7sim::BuildUpdateImageFile (17, tk7sim::firmwareBase, major, minor, tk7sim::MakeImage (2000, 7));
}

using tooltest::SheetRecorder;

struct FirmwareOffer : ::testing::Test
{
    void SetUp() override
    {
        ASSERT_TRUE (served.Started());
        PutFeed (13, 2, "/fw/tk7-13.02.syx");
        served.Put ("fw/tk7-13.02.syx", Block (Firmware()));
        served.Put ("notes/tk7.txt", notesText);

        link.RefreshDeviceLists (false, false);
        ASSERT_TRUE (link.ConnectByNames (portName, portName, false));
        look.LoadSkin();
        device.CreatePanels (&tooltest::ToolSkin());
        OpenWindow();
    }

    void OpenWindow()
    {
        window = std::make_unique<TidewellDialog> (&link, &tooltest::ToolSkin(), temp.dir.getChildFile ("Tidewell.settings"));
        window->setLookAndFeel (&look);
        window->SetUpdateEndpoints (served.Endpoints());
        window->SetClock ([this] { return juce::Time::getMillisecondCounter() + clockOffset; });
        window->SetCommandHeld ([this] { return commandHeld; });
        window->AddDevice (device);
        window->ResetConnection (true);
        window->SetEditorPortNames (portName, portName);
        window->SelectDeviceByHardwareId (kTK7ModelId, {}, {}, false);
        window->SetToolVersion (3, 1, 1); // as the launch sets it
    }

    void TearDown() override
    {
        if (window != nullptr)
        {
            if (window->isOnDesktop())
                window->removeFromDesktop();
            window->setLookAndFeel (nullptr);
        }
        window.reset();
        CurrentModelId = 3;
    }

    void PutFeed (int major, int minor, const juce::String& firmwarePath, const juce::String& firmwareExtras = {})
    {
        served.Put ("rss/firmware/firmware.xml",
                    "<firmware><PRODUCT modelID=\"17\" name=\"TK7\"><VERSION major=\"" + juce::String (major)
                        + "\" revision=\"" + juce::String (minor) + "\" compatibility=\"1\"><FIRMWARE url=\""
                        + served.Url (firmwarePath) + "\"" + (firmwareExtras.isEmpty() ? juce::String ("/>") : firmwareExtras)
                        + "<RELEASENOTES url=\""
                        + served.Url ("/notes/tk7.txt") + "\"/></VERSION></PRODUCT></firmware>");
    }

    /** Waits until the feed's result for the identified unit was handled. */
    bool Handled()
    {
        return tk7test::RunMessageLoopUntil ([this] { return window->IsFeedDeferred() && ! window->IsFeedReading(); }, 20000);
    }

    /** As a reconnection does: the unit is identified again, and its firmware looked up again. */
    bool CheckAgain (bool fresh)
    {
        window->ClearDeviceInfo();
        if (fresh)
            window->ForgetRelease();
        return Handled();
    }

    /** The offer's panel from the notice, then its Download; true once the download ended. */
    bool DownloadFromTheNotice()
    {
        window->Poll();
        if (window->GetUpdateNotice() == nullptr || ! window->GetUpdateNotice()->isVisible())
            return false;
        window->GetUpdateNotice()->m_onClick();
        if (window->GetFirmwarePanel() == nullptr)
            return false;
        window->GetFirmwarePanel()->buttonClicked (window->GetFirmwarePanel()->m_download.get());
        return tk7test::RunMessageLoopUntil ([this] { return ! window->IsDownloadStarted(); }, 30000);
    }

    void ShowWindow()
    {
        window->addToDesktop (0);
        window->setVisible (true);
    }

    tk7test::TempFolder temp;
    tk7test::RecordingDialogs dialogs;
    updatetest::Served served;
    tk7sim::SimulatedUnit unit;
    tk7sim::LoopbackUnit endpoint { unit, portName };
    MidiProcessing link;
    TidewellLookAndFeel look { &tooltest::ToolSkin() };
    TK7Device device;
    std::unique_ptr<TidewellDialog> window;
    juce::uint32 clockOffset = 0;
    bool commandHeld = false;
};
} // namespace

TEST_F (FirmwareOffer, TheFeedIsCachedAndTheSkipListAndSettingsDecideTheNotice)
{
    ASSERT_TRUE (Handled());
    EXPECT_TRUE (window->IsReleaseOffered());
    EXPECT_EQ (window->GetFirmwareVersionText(), "13.02");
    EXPECT_EQ (window->GetOfferedRelease().releaseNotes, notesText);
    EXPECT_EQ (served.Count (feedPath), 1);
    window->Poll();
    ASSERT_NE (window->GetUpdateNotice(), nullptr);
    EXPECT_TRUE (window->GetUpdateNotice()->isVisible());
    EXPECT_EQ (window->GetUpdateNotice()->GetState(), twUpdateNotice::kAvailable);
    EXPECT_EQ (window->GetUpdateNotice()->m_title, "13.02 is available.");
    EXPECT_EQ (window->GetUpdateNotice()->m_text, "Click for details.");
    // Receive mode shows no notice.
    window->SetSendMode (false);
    window->Poll();
    EXPECT_FALSE (window->GetUpdateNotice()->isVisible());
    window->SetSendMode (true);

    struct Case
    {
        const char* what;
        int major, minor;
        juce::Array<SKIPPED_FIRMWARE> skipped;
        bool fresh, forced, skipCheck;
        juce::uint32 advanceMs;
        bool offered;
        int reads; // feed reads this case adds
    };
    const Case cases[] = {
        { "within 30 minutes the cached release answers", 13, 2, {}, false, false, false, 0, true, 0 },
        { "after 30 minutes the feed is read again", 13, 2, {}, false, false, false, 1800000, true, 1 },
        { "a skipped release is not offered", 13, 2, juce::Array<SKIPPED_FIRMWARE> { SKIPPED_FIRMWARE { 17, 13, 2 } }, true, false, false, 0, false, 1 },
        { "a skip of an older release leaves the offer", 13, 2, juce::Array<SKIPPED_FIRMWARE> { SKIPPED_FIRMWARE { 17, 13, 1 } }, true, false, false, 0, true, 1 },
        { "a skip of another model leaves the offer", 13, 2, juce::Array<SKIPPED_FIRMWARE> { SKIPPED_FIRMWARE { 18, 99, 0 } }, true, false, false, 0, true, 1 },
        { "the installed version is not offered", 12, 0, {}, true, false, false, 0, false, 1 },
        { "the installed version is offered when forced", 12, 0, {}, true, true, false, 0, true, 1 },
        { "the skip-check setting reads nothing and offers nothing", 13, 2, {}, true, false, true, 0, false, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        PutFeed (c.major, c.minor, "/fw/tk7-13.02.syx");
        window->SetSkippedFirmware (c.skipped);
        window->WriteSetting ("FIRMWARE_UPDATE_SKIP_CHECK", c.skipCheck ? "1" : "0");
        clockOffset += c.advanceMs;
        const int before = served.Count (feedPath);
        window->ClearDeviceInfo();
        if (c.fresh)
            window->ForgetRelease();
        window->SetForceFirmwareOffer (c.forced);
        ASSERT_TRUE (Handled());
        EXPECT_EQ (window->IsReleaseOffered(), c.offered);
        EXPECT_EQ (served.Count (feedPath) - before, c.reads);
        window->Poll();
        EXPECT_EQ (window->GetUpdateNotice()->isVisible(), c.offered);
    }

    // Choosing the unit with Command held forgets its skipped release and
    // offers the published one even when it is not newer.
    PutFeed (12, 0, "/fw/tk7-13.02.syx");
    window->WriteSetting ("FIRMWARE_UPDATE_SKIP_CHECK", "0");
    window->SetSkippedFirmware ({ SKIPPED_FIRMWARE { 17, 12, 0 }, SKIPPED_FIRMWARE { 18, 1, 0 } });
    window->ForgetRelease();
    window->SelectDeviceByHardwareId (kTK7ModelId, {}, {}, true);
    ASSERT_TRUE (Handled());
    EXPECT_TRUE (window->IsReleaseOffered());
    ASSERT_EQ (window->GetSkippedFirmware().size(), 1);
    EXPECT_EQ (window->GetSkippedFirmware()[0].modelId, 18);
}

TEST_F (FirmwareOffer, TheNoticeOpensThePanelWhoseSkipBoxEditsTheStoredSkipList)
{
    ASSERT_TRUE (Handled());
    window->Poll();
    ASSERT_TRUE (window->GetUpdateNotice()->isVisible());
    window->GetUpdateNotice()->m_onClick();
    ASSERT_NE (window->GetFirmwarePanel(), nullptr);
    auto* panel = window->GetFirmwarePanel();
    EXPECT_EQ (panel->getParentComponent(), window.get());
    EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (229, 8, 610, 502));
    EXPECT_EQ (panel->m_versionText, "Firmware 13.02 is available. You have 12.00 installed.");
    ASSERT_NE (panel->m_releaseNotes, nullptr);
    EXPECT_EQ (panel->m_releaseNotes->getText(), notesText);
    EXPECT_FALSE (panel->IsSkipTicked());
    // The panel covers the steps: their controls and the notice go.
    EXPECT_FALSE (window->GetBeginButton()->isVisible());
    EXPECT_FALSE (window->GetDeviceDropDown()->isVisible());
    window->Poll();
    EXPECT_FALSE (window->GetUpdateNotice()->isVisible());

    // Ticked and cancelled: the release is skipped from now on.
    panel->m_skipBox->setToggleState (true, juce::dontSendNotification);
    panel->buttonClicked (panel->m_skip.get());
    EXPECT_EQ (window->GetFirmwarePanel(), nullptr);
    EXPECT_TRUE (window->GetBeginButton()->isVisible());
    ASSERT_EQ (window->GetSkippedFirmware().size(), 1);
    EXPECT_EQ (window->GetSkippedFirmware()[0], (SKIPPED_FIRMWARE { 17, 13, 2 }));

    // Opened again: a new panel with the same texts; cancelled unticked, the entry goes.
    window->GetUpdateNotice()->m_onClick();
    ASSERT_NE (window->GetFirmwarePanel(), nullptr);
    EXPECT_EQ (window->GetFirmwarePanel()->m_versionText, "Firmware 13.02 is available. You have 12.00 installed.");
    EXPECT_FALSE (window->GetFirmwarePanel()->IsSkipTicked());
    window->panelCancel();
    EXPECT_TRUE (window->GetSkippedFirmware().isEmpty());

    // Ticked once more, then the window closes: the list is stored, and the
    // next window offers nothing.
    window->GetUpdateNotice()->m_onClick();
    window->GetFirmwarePanel()->m_skipBox->setToggleState (true, juce::dontSendNotification);
    window->panelCancel();
    window->setLookAndFeel (nullptr);
    window.reset();
    auto stored = juce::parseXML (temp.dir.getChildFile ("Tidewell.settings"));
    ASSERT_NE (stored, nullptr);
    juce::String skipList;
    for (auto* e : stored->getChildIterator())
        if (e->getStringAttribute ("name") == "SKIP_FW")
            skipList = e->getStringAttribute ("val");
    EXPECT_EQ (skipList, "[17,13,2];");
    OpenWindow();
    ASSERT_TRUE (Handled());
    EXPECT_FALSE (window->IsReleaseOffered());
}

TEST_F (FirmwareOffer, TheDownloadBecomesTheFileToInstallAndItsEndsAreTold)
{
    ShowWindow(); // the download's page cancels itself when it is not on screen
    SheetRecorder sheets;
    ASSERT_TRUE (Handled());
    ASSERT_TRUE (window->IsReleaseOffered());
    window->Poll();
    window->GetUpdateNotice()->m_onClick();
    ASSERT_NE (window->GetFirmwarePanel(), nullptr);
    window->GetFirmwarePanel()->buttonClicked (window->GetFirmwarePanel()->m_download.get());
    EXPECT_EQ (window->GetFirmwarePanel(), nullptr);
    EXPECT_TRUE (window->IsDownloadStarted());
    ASSERT_NE (window->GetDownloadPopup(), nullptr);
    EXPECT_EQ (window->GetDownloadPopup()->m_content, window->GetFirmwareUpdate());
    ASSERT_NE (window->GetFirmwareUpdate()->m_progressDownloadLabel, nullptr);
    EXPECT_EQ (window->GetFirmwareUpdate()->m_progressDownloadLabel->getText(),
               juce::String::fromUTF8 ("Downloading TK7 firmware 13.02\xe2\x80\xa6"));
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([this] { return ! window->IsDownloadStarted(); }, 30000));
    EXPECT_EQ (window->GetDownloadPopup(), nullptr);
    EXPECT_TRUE (sheets.texts.empty()) << (sheets.texts.empty() ? juce::String() : sheets.texts.front());
    EXPECT_EQ (served.Count ("/fw/tk7-13.02.syx"), 1);

    // The downloaded firmware is the file to send: the notice says so.
    EXPECT_TRUE (window->IsFileFromDownload());
    EXPECT_EQ (window->GetFileKind(), twDevice::FT_FIRMWARE);
    EXPECT_EQ (window->GetFileData(), Block (Firmware()));
    window->Poll();
    EXPECT_EQ (window->GetUpdateNotice()->GetState(), twUpdateNotice::kDone);
    EXPECT_EQ (window->GetUpdateNotice()->m_title, "13.02 downloaded.");
    EXPECT_EQ (window->GetUpdateNotice()->m_text, "Begin Step 3 to install.");
    EXPECT_EQ (window->GetDirectoryField()->getText(), "13.02 (downloaded)");
    // A click in the done state without Command changes nothing.
    window->GetUpdateNotice()->m_onClick();
    EXPECT_EQ (window->GetFirmwarePanel(), nullptr);
    EXPECT_TRUE (dialogs.saveChoosers.empty());

    // Begin installs it; the unit reports its new version.
    juce::Image installPicture;
    juce::Rectangle<int> installBox;
    sheets.onSheet = [&] (twSheet& sheet, const juce::String& text) {
        if (! text.contains ("will continue the installation."))
            return;
        installBox = sheet.GetBox();
        installPicture = tk7test::SaveScreenshot (*window, "tool-firmware-install");
    };
    window->BeginTransfer();
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([this] { return window->GetChanges().unitUpdated && ! window->IsBusy() && ! window->IsResultPending(); }, 30000));
    EXPECT_EQ (unit.WithState ([] (tk7sim::UnitState& s) { return (int) s.firmwareMajor * 100 + s.firmwareMinor; }), 1302);
    ASSERT_EQ (sheets.texts.size(), 1u);
    EXPECT_TRUE (sheets.texts[0].contains ("will continue the installation.")) << sheets.texts[0];
    ASSERT_TRUE (installPicture.isValid());
    EXPECT_TRUE (window->getLocalBounds().contains (installBox));
    EXPECT_TRUE (tk7test::HasInk (installPicture, installBox.reduced (20, 10).withHeight (30)));
    sheets.onSheet = nullptr;

    // How other downloads end: each told once, nothing loaded.
    auto spoilt = Firmware (13, 3);
    spoilt[spoilt.size() / 2] ^= 0x01;
    served.Put ("fw/spoilt.syx", Block (spoilt));
    served.Put ("fw/slow.syx", updatetest::Pattern (2 * 1024 * 1024));
    struct Case
    {
        const char* what;
        const char* path;
        bool cancel;
        const char* text;
    };
    const Case cases[] = {
        { "a missing file", "/mode/404/tk7.syx", false, "Download error." },
        { "a corrupt file is refused before anything is sent", "/fw/spoilt.syx", false, "checksum" },
        { "cancelled from the popup", "/slow/fw/slow.syx", true, "Update canceled." },
    };
    unit.WithState ([] (tk7sim::UnitState& s) { s.streamLog.clear(); return 0; });
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        sheets.texts.clear();
        PutFeed (14, 0, c.path);
        ASSERT_TRUE (CheckAgain (true));
        ASSERT_TRUE (window->IsReleaseOffered());
        window->Poll();
        window->GetUpdateNotice()->m_onClick();
        ASSERT_NE (window->GetFirmwarePanel(), nullptr);
        window->GetFirmwarePanel()->buttonClicked (window->GetFirmwarePanel()->m_download.get());
        if (c.cancel)
        {
            ASSERT_NE (window->GetDownloadPopup(), nullptr);
            EXPECT_TRUE (window->GetDownloadPopup()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
        }
        ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return ! window->IsDownloadStarted() && ! sheets.texts.empty(); }, 30000));
        tk7test::DeliverPostedMessages(); // a second text would have been posted by now
        ASSERT_EQ (sheets.texts.size(), 1u);
        EXPECT_TRUE (sheets.texts[0].contains (c.text)) << sheets.texts[0];
        EXPECT_TRUE (window->GetFileData().isEmpty());
        EXPECT_FALSE (window->IsFileFromDownload());
        EXPECT_EQ (window->GetDownloadPopup(), nullptr);
    }
    EXPECT_TRUE (unit.WithState ([] (tk7sim::UnitState& s) { return s.streamLog.empty(); }));
}

TEST_F (FirmwareOffer, AZipReleaseListsItsFilesInTheMultiFilePanel)
{
    ShowWindow();
    SheetRecorder sheets;
    const auto main = Block (Firmware (13, 2));
    const auto dsp = Block (tk7sim::BuildUpdateImageFile (17, tk7sim::dataUpdateBase, 3, 1, tk7sim::MakeImage (600, 2)));
    juce::ZipFile::Builder builder;
    for (auto [name, data] : { std::pair<juce::String, juce::MemoryBlock> { "TK7/main.syx", main },
                               { "TK7/main.syx.sha256", juce::MemoryBlock() }, { "TK7/dsp.syx", dsp },
                               { "TK7/dsp.syx.sha256", juce::MemoryBlock() } })
    {
        if (name.endsWith (".sha256"))
        {
            const auto digest = juce::SHA256 (name.startsWith ("TK7/main") ? main : dsp).toHexString();
            data = juce::MemoryBlock (digest.toRawUTF8(), digest.getNumBytesAsUTF8());
        }
        builder.addEntry (new juce::MemoryInputStream (data, true), 0, name, juce::Time());
    }
    juce::MemoryOutputStream zip;
    builder.writeToStream (zip, nullptr);
    served.Put ("fw/tk7-13.02.zip", zip.getMemoryBlock());
    PutFeed (13, 2, "/fw/tk7-13.02.zip",
             " isZip=\"1\"><zipAsset filename=\"TK7/main.syx\" name=\"Main firmware 13.02\" description=\"The main "
             "processor's firmware.\"/><zipAsset filename=\"TK7/dsp.syx\" name=\"DSP firmware 3.01\" "
             "description=\"The sound processor's firmware.\"/></FIRMWARE>");
    ASSERT_TRUE (CheckAgain (true));
    ASSERT_TRUE (window->GetOfferedRelease().isZip);
    ASSERT_TRUE (DownloadFromTheNotice());
    EXPECT_TRUE (sheets.texts.empty());

    auto* panel = dynamic_cast<twMultiFirmwarePanel*> (window->GetMultiFirmwarePanel());
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (panel->getParentComponent(), window.get());
    EXPECT_EQ (panel->GetListener(), window.get());
    EXPECT_EQ (panel->GetSummary(), "TK7 firmware 13.02 contains 2 files. Install them in order.");
    EXPECT_EQ (panel->GetRowCount(), 2);
    EXPECT_TRUE (window->GetFileData().isEmpty()); // the archive is the panel's, not the file to send
    EXPECT_FALSE (window->GetBeginButton()->isVisible());
    window->Poll();
    EXPECT_FALSE (window->GetUpdateNotice()->isVisible());
    const auto picture = tk7test::SaveScreenshot (*window, "tool-firmware-multi-file");
    EXPECT_TRUE (tk7test::HasInk (picture, { 254, 28, 300, 22 }));                            // the heading
    EXPECT_TRUE (tk7test::HasInk (picture, panel->getBounds().withTop (152).withHeight (96))); // two rows

    // Closed, the steps come back.
    window->panelCancel();
    EXPECT_EQ (window->GetMultiFirmwarePanel(), nullptr);
    EXPECT_TRUE (window->GetBeginButton()->isVisible());

    // Shown again, it goes with a return to send mode from receive mode (the
    // panel covers the mode tabs, so this comes from the window's own code).
    window->Poll();
    ASSERT_TRUE (DownloadFromTheNotice());
    auto* again = window->GetMultiFirmwarePanel();
    ASSERT_NE (again, nullptr);
    window->SetSendMode (false);
    window->SetSendMode (true);
    EXPECT_EQ (window->GetMultiFirmwarePanel(), nullptr);
    EXPECT_FALSE (window->getChildren().contains (again));
    EXPECT_TRUE (window->GetBeginButton()->isVisible());
}

// Each row of a release is told by its own file when it has been sent, and
// what the rows loaded to send goes with the panel: the main page then offers
// no Begin on what the panel installed.
TEST_F (FirmwareOffer, AReleaseRowIsToldByItsFileAndItsFileGoesWithThePanel)
{
    ShowWindow();
    SheetRecorder sheets;
    juce::ZipFile::Builder builder;
    for (auto [name, minor] : { std::pair<const char*, uint8_t> { "TK7/sound-1.syx", 1 }, { "TK7/sound-2.syx", 2 } })
        builder.addEntry (new juce::MemoryInputStream (
                              Block (tk7sim::BuildUpdateImageFile (17, tk7sim::dataUpdateBase, 3, minor, tk7sim::MakeImage (600, minor))), true),
                          0, name, juce::Time());
    juce::MemoryOutputStream zip;
    builder.writeToStream (zip, nullptr);
    served.Put ("fw/tk7-13.02.zip", zip.getMemoryBlock());
    PutFeed (13, 2, "/fw/tk7-13.02.zip",
             " isZip=\"1\"><zipAsset filename=\"TK7/sound-1.syx\" name=\"Sound data 3.01\" description=\"Amps.\"/>"
             "<zipAsset filename=\"TK7/sound-2.syx\" name=\"Sound data 3.02\" description=\"Cabs.\"/></FIRMWARE>");
    ASSERT_TRUE (CheckAgain (true));
    ASSERT_TRUE (DownloadFromTheNotice());
    auto* panel = dynamic_cast<twMultiFirmwarePanel*> (window->GetMultiFirmwarePanel());
    ASSERT_NE (panel, nullptr);
    ASSERT_EQ (panel->GetRowCount(), 2);

    for (int row = 0; row < 2; ++row)
    {
        SCOPED_TRACE (row);
        auto& begin = *panel->GetRow (row)->m_begin;
        ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return begin.isEnabled() && begin.isShowing(); }, 10000));
        begin.triggerClick();
        ASSERT_TRUE (tk7test::RunMessageLoopUntil (
            [&] { return panel->GetRow (row)->m_done && ! window->IsBusy() && ! window->IsResultPending() && sheets.texts.size() == (size_t) row + 1; },
            30000));
        const auto& told = sheets.texts.back();
        EXPECT_TRUE (told.contains ("{{The file was sent successfully}}\nsound-" + juce::String (row + 1) + ".syx\n")) << told;
        EXPECT_FALSE (told.contains ("firmware 13.02")) << told;
    }
    EXPECT_EQ (unit.WithState ([] (tk7sim::UnitState& s) { return s.updates.dataUpdates; }), 2);

    // Close: the steps come back with nothing loaded to begin.
    panel->GetCloseButton()->triggerClick();
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return window->GetMultiFirmwarePanel() == nullptr; }, 10000));
    EXPECT_TRUE (window->GetFileData().isEmpty());
    EXPECT_TRUE (tk7test::RunMessageLoopUntil (
        [&] { return window->GetBeginButton()->isShowing() && ! window->GetBeginButton()->isEnabled(); }, 10000))
        << "Begin is offered on the installed release";
    EXPECT_NE (window->GetDirectoryField()->getText(), "13.02 (downloaded)");
}

TEST_F (FirmwareOffer, AZipReleaseWithNoDeviceToInstallItOnSaysSo)
{
    ShowWindow();
    SheetRecorder sheets;
    juce::ZipFile::Builder builder;
    builder.addEntry (new juce::MemoryInputStream (Block (Firmware (13, 2)), true), 0, "TK7/main.syx", juce::Time());
    juce::MemoryOutputStream zip;
    builder.writeToStream (zip, nullptr);
    served.Put ("fw/tk7-13.02.zip", zip.getMemoryBlock());
    PutFeed (13, 2, "/fw/tk7-13.02.zip", " isZip=\"1\"><zipAsset filename=\"TK7/main.syx\" name=\"Main firmware 13.02\"/></FIRMWARE>");
    ASSERT_TRUE (CheckAgain (true));
    window->Poll();
    ASSERT_TRUE (window->GetUpdateNotice()->isVisible());
    window->GetUpdateNotice()->m_onClick();
    ASSERT_NE (window->GetFirmwarePanel(), nullptr);
    window->GetFirmwarePanel()->buttonClicked (window->GetFirmwarePanel()->m_download.get());
    // The device goes while the archive arrives.
    window->UseDevice (nullptr);
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return ! window->IsDownloadStarted() && ! sheets.texts.empty(); }, 30000));
    EXPECT_EQ (window->GetMultiFirmwarePanel(), nullptr);
    ASSERT_EQ (sheets.texts.size(), 1u);
    EXPECT_TRUE (sheets.texts[0].contains ("no device is chosen to install it on")) << sheets.texts[0];
    EXPECT_TRUE (sheets.texts[0].contains ("Nothing will be installed.")) << sheets.texts[0];
    window->UseDevice (&device);
}

TEST_F (FirmwareOffer, CommandClickOnTheDoneNoticeSavesTheDownloadedFirmware)
{
    // The release's address is no file name: the saved file gets a safe one.
    PutFeed (13, 2, "/fw/TK7:fw*13.02?token=1");
    ASSERT_TRUE (Handled());
    ASSERT_EQ (window->GetOfferedRelease().firmwareUrl, served.Url ("/fw/TK7:fw*13.02?token=1"));
    window->SetFileData (Block (Firmware()), {}, true);
    ASSERT_TRUE (window->IsFileFromDownload());
    window->Poll();
    ASSERT_EQ (window->GetUpdateNotice()->GetState(), twUpdateNotice::kDone);

    // Without Command the click does nothing.
    window->GetUpdateNotice()->m_onClick();
    EXPECT_TRUE (dialogs.saveChoosers.empty());
    commandHeld = true;

    const auto folder = temp.dir.getChildFile ("saved");
    folder.createDirectory();
    folder.getChildFile ("old.syx").replaceWithText ("old");
    folder.getChildFile ("taken.syx").createDirectory();
    struct Case
    {
        const char* what;
        const char* answer;
        std::deque<bool> replace; // answers to the overwrite question
        const char* written;      // the file the firmware lands in, or none
        int questions;
        bool error;
    };
    const Case cases[] = {
        { "a name without extension gets .syx", "fw", {}, "fw.syx", 0, false },
        { "a name with .syx is kept", "kept.syx", {}, "kept.syx", 0, false },
        { "adding .syx onto an existing file asks first; declined", "old", { false }, nullptr, 1, false },
        { "adding .syx onto an existing file asks first; replaced", "old", { true }, "old.syx", 1, false },
        { "a folder in the way is an error", "taken.syx", {}, nullptr, 0, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        window->SaveFolder (false, temp.dir.getFullPathName());
        dialogs.saveChoosers.clear();
        dialogs.questions.clear();
        dialogs.alerts.clear();
        dialogs.saveAnswers = { folder.getChildFile (c.answer) };
        dialogs.answers = c.replace;
        window->GetUpdateNotice()->m_onClick();
        ASSERT_EQ (dialogs.saveChoosers.size(), 1u);
        EXPECT_EQ (dialogs.saveChoosers[0].title, "Save Firmware");
        EXPECT_EQ (dialogs.saveChoosers[0].patterns, "*.syx");
        // The address's last segment, made legal, in the receive folder.
        EXPECT_EQ (dialogs.saveChoosers[0].initial, temp.dir.getChildFile ("TK7fw13.02"));
        EXPECT_EQ ((int) dialogs.questions.size(), c.questions);
        if (c.questions > 0)
        {
            EXPECT_TRUE (dialogs.questions[0].message.startsWith ("\"old.syx\" already exists."));
        }
        if (c.written != nullptr)
        {
            juce::MemoryBlock written;
            ASSERT_TRUE (folder.getChildFile (c.written).loadFileAsData (written));
            EXPECT_EQ (written, window->GetFileData());
            EXPECT_EQ (window->GetReceiveFolder(), folder.getFullPathName());
        }
        else
            EXPECT_EQ (window->GetReceiveFolder(), temp.dir.getFullPathName());
        EXPECT_EQ (dialogs.alerts.size(), c.error ? 1u : 0u);
    }
    EXPECT_EQ (folder.getChildFile ("old.syx").getSize(), (juce::int64) Firmware().size());
    EXPECT_FALSE (folder.getChildFile ("kept.syx.syx").exists());
    EXPECT_FALSE (folder.getChildFile ("taken.syx.syx").exists());
}

TEST_F (FirmwareOffer, TheSaveChooserKeepsTheDownloadWhenTheUnitGoesMeanwhile)
{
    ShowWindow(); // the download's page cancels itself when it is not on screen
    SheetRecorder sheets;
    ASSERT_TRUE (Handled());
    ASSERT_TRUE (DownloadFromTheNotice());
    ASSERT_TRUE (window->IsFileFromDownload());
    const auto firmware = Block (Firmware());
    ASSERT_EQ (window->GetFileData(), firmware);

    // The player's own file, which the save is to replace.
    const auto target = temp.dir.getChildFile ("mine.syx");
    ASSERT_TRUE (target.replaceWithText ("the player's own file"));
    dialogs.saveAnswers = { target };
    bool emptied = false;
    dialogs.onSaveChooser = [&] {
        // The cable comes out while the chooser waits for the player; the
        // poll goes on and lets go of the loaded file.
        endpoint.PullCable();
        emptied = tk7test::RunMessageLoopUntil ([this] { return window->GetFileData().isEmpty(); }, 20000);
    };
    commandHeld = true;
    auto& notice = *window->GetUpdateNotice();
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return notice.GetState() == twUpdateNotice::kDone; }));
    notice.mouseDown (tooltest::MouseAt (notice, { 10.0f, 10.0f }, juce::ModifierKeys::commandModifier));
    notice.mouseUp (tooltest::MouseAt (notice, { 10.0f, 10.0f }, juce::ModifierKeys::commandModifier));
    ASSERT_EQ (dialogs.saveChoosers.size(), 1u);
    ASSERT_TRUE (emptied);

    // The download clicked is the one written, whole; no error was told.
    juce::MemoryBlock written;
    ASSERT_TRUE (target.loadFileAsData (written));
    EXPECT_EQ (written, firmware);
    EXPECT_TRUE (dialogs.alerts.empty());
    EXPECT_TRUE (sheets.texts.empty()) << (sheets.texts.empty() ? juce::String() : sheets.texts.front());
    EXPECT_EQ (window->GetReceiveFolder(), temp.dir.getFullPathName());
}

TEST_F (FirmwareOffer, PicturesOfTheNoticeThePanelAndTheDownload)
{
    ASSERT_TRUE (Handled());
    served.Put ("fw/slow.syx", updatetest::Pattern (2 * 1024 * 1024));
    PutFeed (13, 2, "/slow/fw/slow.syx");
    ASSERT_TRUE (CheckAgain (true));
    const auto file = temp.dir.getChildFile ("Crunch Bank.syx");
    const auto bank = tooltest::PresetFile (4);
    file.replaceWithData (bank.data(), bank.size());
    window->OpenFile (file.getFullPathName());
    window->Poll();

    // Send mode with a file and the notice beside the connection line.
    auto picture = tk7test::SaveScreenshot (*window, "tool-window-send-notice");
    const auto notice = window->GetUpdateNotice()->getBounds();
    EXPECT_EQ (notice, juce::Rectangle<int> (573, 151, 246, 48));
    EXPECT_GT (tk7test::ShareNear (picture, notice.withHeight (1).reduced (10, 0), juce::Colour (0xff33ffff), 40), 0.8f);
    EXPECT_TRUE (tk7test::HasInk (picture, { notice.getX() + 43, notice.getY() + 6, 180, 18 }));
    EXPECT_TRUE (tk7test::HasInk (picture, { notice.getX() + 43, notice.getY() + 24, 140, 18 }));
    EXPECT_FALSE (window->GetBufferDelaySlider() != nullptr && window->GetBufferDelaySlider()->isVisible()); // nothing under it
    EXPECT_FALSE (notice.intersects (window->GetConnectedLabel()->getBounds()));
    // The title fits its line.
    EXPECT_LE (window->GetUpdateNotice()->m_font.getStringWidthFloat (window->GetUpdateNotice()->m_title),
               window->GetUpdateNotice()->m_line1Area.getWidth());

    // The panel from the notice: heading, notes, the two buttons, nothing of the steps.
    window->GetUpdateNotice()->m_onClick();
    window->Poll();
    picture = tk7test::SaveScreenshot (*window, "tool-firmware-panel");
    EXPECT_TRUE (tk7test::HasInk (picture, { 254, 28, 300, 22 }));
    EXPECT_TRUE (tk7test::HasInk (picture, { 254, 160, 300, 40 })); // the notes' first lines
    // The two faces' top bands, above their labels.
    EXPECT_GT (tk7test::ShareNear (picture, { 229 + 318, 8 + 459, 68, 3 }, juce::Colour (0xff28614c), 24), 0.6f); // Download
    EXPECT_GT (tk7test::ShareNear (picture, { 229 + 224, 8 + 459, 68, 3 }, juce::Colour (0xff444444), 24), 0.6f); // Cancel
    // Step 2's marker is gone from under the notes.
    EXPECT_LT (tk7test::ShareNear (picture, { 262, 284, 14, 14 }, juce::Colour (0xffd2d2d2), 16), 0.05f);

    // The download's popup over the window, its bar part way.
    window->GetFirmwarePanel()->buttonClicked (window->GetFirmwarePanel()->m_download.get());
    ASSERT_NE (window->GetDownloadPopup(), nullptr);
    // The bar held part way for the picture (the page's own watch resumes after).
    auto& update = *window->GetFirmwareUpdate();
    update.stopTimer (ORNFirmwareUpdate::downloadTimer);
    update.stopTimer (ORNFirmwareUpdate::progressTimer);
    update.m_progress = 0.4;
    const juce::Rectangle<int> box (twDownloadPopup::kBoxX, twDownloadPopup::kBoxY, twDownloadPopup::kBoxWidth,
                                    twDownloadPopup::kBoxHeight);
    // The bar moves to its value: the picture once it has filled its part.
    EXPECT_TRUE (tk7test::RunMessageLoopUntil ([&] {
        return tk7test::ShareNear (tk7test::Photograph (*window), { box.getX() + 30, box.getY() + 52, 70, 10 },
                                   juce::Colour (0xff28614c), 30) > 0.6f;
    }, 5000));
    picture = tk7test::SaveScreenshot (*window, "tool-firmware-download");
    EXPECT_TRUE (tk7test::HasInk (picture, { box.getX() + 20, box.getY() + 12, 240, 24 })); // "Downloading ..."
    EXPECT_GT (tk7test::ShareNear (picture, { box.getX() + 30, box.getY() + 52, 70, 10 }, juce::Colour (0xff28614c), 30), 0.6f);
    EXPECT_LT (tk7test::ShareNear (picture, { box.getX() + 200, box.getY() + 52, 60, 10 }, juce::Colour (0xff28614c), 30), 0.2f);
    window->GetDownloadPopup()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    update.startTimer (ORNFirmwareUpdate::downloadTimer, ORNFirmwareUpdate::downloadTimerMs);
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([this] { return ! window->IsDownloadStarted(); }, 30000));
}

TEST_F (FirmwareOffer, ClosingTheWindowDuringAStalledFeedReadEndsTheRead)
{
    ASSERT_TRUE (Handled());
    auto endpoints = window->GetUpdateEndpoints();
    endpoints.firmwareFeedUrl = served.Url ("/mode/stall/firmware.xml");
    window->SetUpdateEndpoints (endpoints);
    window->ClearDeviceInfo();
    window->ForgetRelease();
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([this] { return window->IsFeedReading(); }));
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return served.Count ("/mode/stall/firmware.xml") > 0; })); // waiting on the stalled body
    ASSERT_TRUE (window->IsFeedReading());
    const auto started = juce::Time::getMillisecondCounter();
    window->setLookAndFeel (nullptr);
    window.reset();
    // The read ends on its cancel, long before its own 10 s limit would.
    EXPECT_LT (juce::Time::getMillisecondCounter() - started, (juce::uint32) twFirmwareScriptThread::feedTimeoutMs - 1000);
}

TEST (FirmwareOfferPages, ClosingAPageInsideAWindowLeavesThatWindowOpen)
{
    // The download's page sits in the tool window's popup; when it ends it
    // closes the window it fills, and only that one.
    juce::DialogWindow window ("Tidewell", juce::Colours::black, true, false);
    juce::Component content, page;
    content.setSize (200, 100);
    content.addAndMakeVisible (page);
    window.setContentNonOwned (&content, true);
    window.enterModalState (false);
    EXPECT_FALSE (DialogService::Get().CloseComponentWindow (page, 0));
    EXPECT_TRUE (window.isCurrentlyModal());
    EXPECT_TRUE (DialogService::Get().CloseComponentWindow (content, 0));
    EXPECT_FALSE (window.isCurrentlyModal());
    window.clearContentComponent();
}
