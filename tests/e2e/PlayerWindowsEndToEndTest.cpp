// The librarian's and the tools' windows as a player reaches them: the real
// TK7-Raze program against the simulated unit program on an X server of its
// own, opened from the editor's menus and keys by synthetic mouse and keys
// from outside the process, used, and closed; the effect is checked on the
// unit's request log or on disk, and what the player sees on screenshots
// (player-prefs-*.png, player-exchange-*.png, player-update-*.png, player-tool-*.png).
#include "PlayerDriver.h"

#include "link/PresetDump.h"
#include "sim/ExchangeCorpus.h"
#include "sim/SimulatedUnit.h"
#include "support/HttpsTestService.h"
#include "support/Screenshot.h"
#include "updates/UpdateTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tk7player;

namespace
{
/** Where the editor's content puts what the player uses, at design size. */
namespace at
{
// The menu bar's Tools menu and its Kor-Change item.
constexpr juce::Point<int> toolsMenu { 431, 48 }, korChangeItem { 456, 128 };
// The preferences overlay: a blank part of its light panel, the General page's refresh-rate
// selector, the "Options" category, its edited-preset tick and the close button.
const juce::Rectangle<int> prefsBlank { 820, 630, 220, 70 };
const juce::Colour prefsGround { 0xFFEDEDED };
constexpr juce::Point<int> refreshRate { 657, 599 }, optionsCategory { 260, 403 }, promptEdited { 415, 496 },
    prefsClose { 1049, 269 };
} // namespace at

/** Requests per second over a span of the unit's clock, once the log has grown past it. */
double RateFrom (const PlayerSession& s, double spanMs)
{
    const double from = s.LastMs();
    const double to = s.Span (from, spanMs);
    return RateOver (s.Log(), from, to);
}

class PlayerWindows : public ::testing::Test, protected PlayerSession
{
protected:
    /** The desktop, the unit and the editor, connected, with the given settings. */
    void Begin (const std::vector<std::pair<std::string, std::string>>& settings = {},
                const std::vector<std::string>& arguments = {})
    {
        ASSERT_TRUE (StartDesktop (false));
        ASSERT_TRUE (StartUnit());
        ASSERT_TRUE (WriteSettings (settings));
        ASSERT_TRUE (StartEditor (arguments));
        ASSERT_TRUE (WaitForConnected());
    }

    /** A picture of the screen taken until the probe holds, within a limit. */
    bool SeeUntil (const std::string& name, std::function<bool (const juce::Image&)> probe, int limitMs = 20000)
    {
        return WaitFor (
            [&] {
                const auto image = Grab (name);
                return image.isValid() && probe (image);
            },
            limitMs);
    }

    /** Opens a menu of the menu bar and, once it shows, clicks one of its items. */
    void ChooseFromMenu (juce::Point<int> title, juce::Point<int> item, const std::string& picture)
    {
        const auto itemArea = OnScreen ({ item.x - 10, item.y - 6, 60, 12 });
        const auto closed = Grab (picture).getClippedImage (itemArea);
        Click (title.x, title.y);
        ASSERT_TRUE (SeeUntil (picture, [&] (const juce::Image& image) {
            return tk7test::LargestDifference (image.getClippedImage (itemArea), closed) > 64;
        })) << "the menu did not open";
        Click (item.x, item.y);
    }

    /** An area of the editor's content on the screen. */
    juce::Rectangle<int> OnScreen (juce::Rectangle<int> area) const { return area + juce::Point<int> (contentX, contentY); }
};
} // namespace

TEST_F (PlayerWindows, PreferencesRefreshRateAndAPromptReachTheSettingsAndThePoller)
{
    Begin();
    Xdo ({ "mousemove", std::to_string (contentX + 900), std::to_string (contentY + 262) });
    const double fast = RateFrom (*this, 3000.0);

    // Ctrl+P opens the preferences over the editor.
    Key ("ctrl+p");
    const auto ground = [&] (const juce::Image& image) { return tk7test::ShareNear (image, OnScreen (at::prefsBlank), at::prefsGround, 4); };
    ASSERT_TRUE (SeeUntil ("player-prefs-general", [&] (const juce::Image& image) { return ground (image) > 0.9f; }))
        << "no preferences";

    // The refresh rate: its menu, the third choice ("Slow").
    Click (at::refreshRate.x, at::refreshRate.y);
    Key ("Down Down Down Return");
    // The selector shows the short "Slow" where "Fast (Default)" was.
    ASSERT_TRUE (SeeUntil ("player-prefs-slow", [&] (const juce::Image& image) {
        return tk7test::HasInk (image, OnScreen ({ 522, 591, 34, 16 }), 64, 10)
               && ! tk7test::HasInk (image, OnScreen ({ 562, 591, 80, 16 }), 64, 10);
    })) << "the refresh rate did not change";
    // The options page: the edited-preset prompt ticked.
    Click (at::optionsCategory.x, at::optionsCategory.y);
    const auto tick = OnScreen ({ at::promptEdited.x - 6, at::promptEdited.y - 6, 12, 12 });
    // Ticked, the box holds a dark check mark; unticked, only its grey ring.
    const auto ticked = [&] (const juce::Image& image) { return tk7test::ShareNear (image, tick, juce::Colours::black, 70) > 0.05f; };
    ASSERT_TRUE (SeeUntil ("player-prefs-options", [&] (const juce::Image& image) { return ! ticked (image); }))
        << "the options page did not show its edited-preset prompt off";
    Click (at::promptEdited.x, at::promptEdited.y);
    ASSERT_TRUE (SeeUntil ("player-prefs-options", ticked)) << "the tick did not show";
    Click (at::prefsClose.x, at::prefsClose.y);
    ASSERT_TRUE (SeeUntil ("player-prefs-closed", [&] (const juce::Image& image) { return ground (image) < 0.1f; }))
        << "the preferences stayed";

    // The poller follows at once: the slow rate stretches every periodic request.
    const double slow = RateFrom (*this, 3000.0);
    EXPECT_LT (slow, fast * 0.8) << "requests per second, fast " << fast << ", slow " << slow;

    ASSERT_TRUE (Quit());
    EXPECT_EQ (Setting ("GLOBAL_REFRESH_RATE"), juce::String ("3"));
    EXPECT_EQ (Setting ("PROMPT_EDITED"), juce::String ("1"));
}

TEST_F (PlayerWindows, ExchangeSearchPageAuditionAndSave)
{
    // The loopback exchange with its recorded pages, named in the settings.
    tk7test::TempFolder corpus;
    ASSERT_TRUE (tk7sim::WriteExchangeCorpus (corpus.dir));
    tk7test::HttpsTestService service (tk7test::ServiceCertificate::trusted, corpus.dir);
    ASSERT_TRUE (service.IsRunning()) << service.Error();
    Begin ({ { "KORCHANGE_ORIGIN", service.Url ("/").toStdString() },
             { "HTTPS_CA_FILE", tk7test::HttpsTestService::CaFile().getFullPathName().toStdString() } });
    const auto searches = [&] (const juce::String& needle) {
        int n = 0;
        for (auto& r : service.Requests())
            n += r.path == "/kor-edit/search2.php" && r.body.contains (needle) ? 1 : 0;
        return n;
    };

    // Tools > Kor-Change: the window opens over the editor, its rows filled.
    ChooseFromMenu (at::toolsMenu, at::korChangeItem, "player-exchange-menu");
    const auto exchange = WaitForWindow ("Kor-Change", 30000);
    ASSERT_FALSE (exchange.empty()) << "no exchange window";
    const auto place = Geometry (exchange);
    const auto editor = Geometry (window);
    EXPECT_LE (place.getCentre().getDistanceFrom (editor.getCentre()), 40) << place.toString() << " over " << editor.toString();
    ASSERT_TRUE (WaitFor ([&] { return searches ("preset") > 0; }, 30000)) << "no search";
    // The dialog inside the window's frame and title bar.
    const juce::Point<int> dialog = place.getPosition() + juce::Point<int> (1, 27);
    const auto inDialog = [&] (juce::Rectangle<int> r) { return r + dialog; };
    const auto click = [&] (int x, int y) { ClickAt (dialog.x + x, dialog.y + y); };
    const auto firstName = inDialog ({ 70, 141, 180, 20 }), detailsName = inDialog ({ 27, 520, 340, 30 });
    ASSERT_TRUE (SeeUntil ("player-exchange-first", [&] (const juce::Image& image) {
        return tk7test::HasInk (image, firstName) && tk7test::HasInk (image, detailsName);
    })) << "the first page shows no rows or no details";
    // The next page of results.
    click (944, 101);
    ASSERT_TRUE (WaitFor ([&] { return searches ("pageNumber=2") > 0; }, 30000)) << "no second page was asked for";
    ASSERT_TRUE (SeeUntil ("player-exchange-page2", [&] (const juce::Image& image) { return tk7test::HasInk (image, firstName); }));
    const auto before = Grab ("player-exchange-page2").getClippedImage (detailsName);

    // A new search: its first row selected and its result in the details.
    click (400, 24);
    Type ("jazz");
    Key ("Return");
    ASSERT_TRUE (WaitFor ([&] { return searches ("jazz") >= 2; }, 30000)) << "the search was not sent";
    ASSERT_TRUE (SeeUntil ("player-exchange-search", [&] (const juce::Image& image) {
        return tk7test::LargestDifference (image.getClippedImage (detailsName), before) > 64;
    })) << "the details still show the previous search's result";


    // Audition: the result goes to the unit's edit buffer, the controls wait meanwhile.
    const auto written = Writes().size();
    click (714, 492);
    ASSERT_TRUE (WaitFor ([&] {
        const auto w = Writes();
        return w.size() > written && w.back().kind == "edit-buffer";
    }, 30000)) << "the audition never reached the unit";
    Screenshot ("player-exchange-audition");

    // Save to disk: the save chooser, a name typed, the file written.
    click (824, 492);
    const auto chooser = WaitForWindow ("Save Preset to Disk", 20000);
    ASSERT_FALSE (chooser.empty()) << "no save chooser";
    const auto box = Geometry (chooser);
    ASSERT_TRUE (SeeUntil ("player-exchange-chooser", [&] (const juce::Image& image) { return tk7test::HasInk (image, box.reduced (20)); }));
    const auto saved = temp.dir.getChildFile ("Iron Jazz.syx");
    // The chooser's file name field, its proposal replaced by a full path.
    ClickAt (box.getX() + 320, box.getY() + 436);
    Key ("ctrl+a");
    Type (saved.getFullPathName().toStdString());
    Screenshot ("player-exchange-chooser-typed");
    ClickAt (box.getX() + 543, box.getY() + 473); // Save
    ASSERT_TRUE (WaitFor ([&] { return saved.getSize() > 1000; }, 20000)) << "nothing was saved";
    Screenshot ("player-exchange-saved");

    // Save to the device: the preset picker, a slot chosen, the preset written there.
    // The picker covers the details with its own Save and Cancel; a click the
    // dialog did not take yet (its controls come back after the save) is made again.
    const auto pickerButtons = inDialog ({ 700, 590, 120, 24 });
    const auto details = Grab ("player-exchange-saved").getClippedImage (pickerButtons);
    bool picker = false;
    for (int attempt = 0; attempt < 2 && ! picker; ++attempt)
    {
        click (946, 492);
        picker = SeeUntil ("player-exchange-picker", [&] (const juce::Image& image) {
            return tk7test::LargestDifference (image.getClippedImage (pickerButtons), details) > 64;
        }, 10000);
    }
    ASSERT_TRUE (picker) << "no preset picker";
    click (75, 164);
    click (755, 602); // Save
        ASSERT_TRUE (WaitFor ([&] {
        for (auto& w : Writes())
            if (w.kind == "preset" && w.number == 5)
                return true;
        return false;
    }, 30000)) << "the preset was not stored in slot 005";
    Screenshot ("player-exchange-stored");

    // Closed from its title bar, then the editor quits cleanly.
    ASSERT_TRUE (RequestClose (display, std::stoul (exchange)));
    ASSERT_TRUE (WaitFor ([&] { return Windows ("Kor-Change").empty(); }, 20000)) << "the exchange window stayed";
    ASSERT_TRUE (Quit());
}

TEST_F (PlayerWindows, TidewellSendsAPresetFile)
{
    ASSERT_TRUE (StartDesktop (false));
    ASSERT_TRUE (StartUnit());
    ASSERT_TRUE (WriteSettings());
    ASSERT_TRUE (StartEditor ({ "--tool" }));
    const auto tool = WaitForWindow ("Tidewell", 90000);
    ASSERT_FALSE (tool.empty()) << "no Tidewell window";
    const auto box = Geometry (tool);
    const auto connected = juce::Rectangle<int> (579, 147, 230, 20) + box.getPosition();
    ASSERT_TRUE (SeeUntil ("player-tool-open", [&] (const juce::Image& image) { return tk7test::HasInk (image, connected); }, 30000));

    // A preset of the unit's own kind, dumped for slot 020.
    const auto words = tk7sim::SyntheticPreset (7);
    juce::MemoryBlock data (words.size() * 2), stream;
    for (size_t i = 0; i < words.size(); ++i)
    {
        static_cast<uint8_t*> (data.getData())[2 * i] = (uint8_t) words[i];
        static_cast<uint8_t*> (data.getData())[2 * i + 1] = (uint8_t) (words[i] >> 8);
    }
    ASSERT_TRUE (BuildPresetDumpStream (stream, 0, 20, data, 17));
    const auto file = temp.dir.getChildFile ("Slot 20.syx");
    ASSERT_TRUE (file.replaceWithData (stream.getData(), stream.getSize()));

    // Browse: the chooser, the file's path typed into its name field, Open.
    // The chooser (600 x 500) shows inside the tool, centred, its file list white.
    const auto begin = juce::Rectangle<int> (305, 459, 52, 20) + box.getPosition();
    const auto beginDisabled = Grab ("player-tool-begin-disabled").getClippedImage (begin);
    ClickAt (box.getX() + 331, box.getY() + 357);
    const auto area = juce::Rectangle<int> (600, 500).withCentre (box.getCentre());
    const auto list = juce::Rectangle<int> (20, 90, 560, 300) + area.getPosition();
    const auto chooserShown = [&] (const juce::Image& image) { return tk7test::ShareNear (image, list, juce::Colours::white, 8) > 0.9f; };
    ASSERT_TRUE (SeeUntil ("player-tool-chooser", chooserShown)) << "no file chooser";
    ClickAt (area.getX() + 320, area.getY() + 436);
    Key ("ctrl+a");
    Type (file.getFullPathName().toStdString());
    ClickAt (area.getX() + 543, area.getY() + 473);
    ASSERT_TRUE (SeeUntil ("player-tool-chooser-closed", [&] (const juce::Image& image) { return ! chooserShown (image); }))
        << "the chooser stayed";
    Screenshot ("player-tool-chosen");

    // Begin, once the file has enabled it: the preset goes to the unit, and the tool says so.
    ASSERT_TRUE (SeeUntil ("player-tool-begin-enabled", [&] (const juce::Image& image) {
        return tk7test::LargestDifference (image.getClippedImage (begin), beginDisabled) > 32;
    })) << "Begin stayed disabled";
    const auto written = Writes().size();
    ClickAt (box.getX() + 331, box.getY() + 469);
    ASSERT_TRUE (WaitFor ([&] { return Writes().size() > written; }, 60000)) << "the preset never reached the unit";
    const auto sheet = juce::Rectangle<int> (360, 200, 340, 130) + box.getPosition();
    ASSERT_TRUE (SeeUntil ("player-tool-sent", [&] (const juce::Image& image) { return tk7test::HasInk (image, sheet); }, 20000))
        << "no word of the transfer";
    const auto covered = Grab ("player-tool-sent").getClippedImage (sheet);
    ClickAt (box.getX() + 535, box.getY() + 357); // OK
    ASSERT_TRUE (SeeUntil ("player-tool-done", [&] (const juce::Image& image) {
        return tk7test::LargestDifference (image.getClippedImage (sheet), covered) > 64;
    })) << "the transfer's sheet stayed";

    // Closed, the editor takes the link back and quits cleanly.
    ASSERT_TRUE (RequestClose (display, std::stoul (tool)));
    ASSERT_TRUE (WaitFor ([&] { return Windows ("Tidewell").empty(); }, 20000)) << "the tool stayed";
    ASSERT_TRUE (WaitForRequest ([] (const Request& r) { return r.sub == 46; }, LastMs() + 0.01, 60000)) << "the editor did not poll again";
    ASSERT_TRUE (Quit());
}

TEST_F (PlayerWindows, UpdateOffersForTheEditorAndTheFirmware)
{
    // The loopback feeds offer an editor and a firmware newer than these.
    updatetest::Served served;
    ASSERT_TRUE (served.Started());
    served.Put ("dl/tk7-raze_99.0.deb", updatetest::Pattern (1024));
    served.Put ("rss/access/TK7-Raze/tk7-edit.xml",
                "<feed><VERSION major=\"99\" minor=\"0\" revision=\"0\" compatibility=\"1\"><URL linuxDeb=\""
                    + served.Url ("/dl/tk7-raze_99.0.deb") + "\"/></VERSION></feed>");
    served.Put ("notes/tk7.txt", juce::String ("Brighter cleans."));
    served.Put ("rss/firmware/firmware.xml",
                "<firmware><PRODUCT modelID=\"17\" name=\"TK7\"><VERSION major=\"13\" revision=\"4\" compatibility=\"1\">"
                "<FIRMWARE url=\"" + served.Url ("/fw/tk7-13.04.syx") + "\"/><RELEASENOTES url=\""
                    + served.Url ("/notes/tk7.txt") + "\"/></VERSION></PRODUCT></firmware>");
    const auto endpoints = served.Endpoints();
    ASSERT_TRUE (StartDesktop (false));
    ASSERT_TRUE (StartUnit());
    ASSERT_TRUE (WriteSettings ({ { "CHECK_FOR_UPDATE", "1" },
                                  { "UPDATE_FEED_BASE", endpoints.feedBase.toStdString() },
                                  { "FIRMWARE_FEED_URL", endpoints.firmwareFeedUrl.toStdString() },
                                  { "HTTPS_CA_FILE", endpoints.caFile.toStdString() } }));
    ASSERT_TRUE (StartEditor());
    // The editor's offer: its text over the notes, OK and Cancel.
    const auto offer = WaitForWindow ("Software Update", 90000);
    ASSERT_FALSE (offer.empty()) << "no editor update offer";
    const auto box = Geometry (offer);
    const auto line = juce::Rectangle<int> (60, 72, 430, 20) + box.getPosition();
    ASSERT_TRUE (SeeUntil ("player-update-editor", [&] (const juce::Image& image) { return tk7test::HasInk (image, line); }))
        << "the offer shows no version line";
    ClickAt (box.getX() + 320, box.getY() + 453); // Cancel
    ASSERT_TRUE (WaitFor ([&] { return Windows ("Software Update").empty(); }, 20000)) << "the offer stayed";
    EXPECT_EQ (served.Count ("/dl/tk7-raze_99.0.deb"), 0) << "declined, yet downloaded";
    // Help > Check for Firmware Updates, once connected: the feed is read and its offer shown.
    ASSERT_TRUE (WaitForConnected());
    ChooseFromMenu ({ 553, 48 }, { 631, 100 }, "player-update-helpmenu");
    ASSERT_TRUE (WaitFor ([&] { return served.Count ("/rss/firmware/firmware.xml") > 0; }, 30000)) << "the firmware feed was not read";
    const auto firmware = WaitForWindow ("Firmware Update", 20000);
    ASSERT_FALSE (firmware.empty()) << "no firmware offer";
    const auto question = Geometry (firmware);
    const auto text = juce::Rectangle<int> (90, 40, 240, 14) + question.getPosition();
    ASSERT_TRUE (SeeUntil ("player-update-firmware", [&] (const juce::Image& image) { return tk7test::HasInk (image, text); }))
        << "the firmware offer shows no text";

    // Its OK opens Tidewell; closed, the editor quits cleanly.
    ClickAt (question.getX() + 130, question.getY() + 136);
    const auto tool = WaitForWindow ("Tidewell", 30000);
    ASSERT_FALSE (tool.empty()) << "the firmware offer did not open Tidewell";
    ASSERT_TRUE (WaitFor ([&] { return Windows ("Firmware Update").empty(); }, 20000)) << "the offer stayed";
    const auto toolArea = Geometry (tool);
    // Tidewell shows the offer as its update notice.
    const auto notice = juce::Rectangle<int> (573, 151, 246, 48) + toolArea.getPosition();
    ASSERT_TRUE (SeeUntil ("player-update-tool", [&] (const juce::Image& image) { return tk7test::HasInk (image, notice); }))
        << "Tidewell shows no update notice";
    ASSERT_TRUE (RequestClose (display, std::stoul (tool)));
    ASSERT_TRUE (WaitFor ([&] { return Windows ("Tidewell").empty(); }, 20000)) << "the tool stayed";
    ASSERT_TRUE (Quit());
}
