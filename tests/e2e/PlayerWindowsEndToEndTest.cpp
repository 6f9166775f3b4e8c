// The librarian's and the tools' windows as a player reaches them: the real
// TK7-Raze program against the simulated unit program on an X server of its
// own, opened from the editor's menus and keys by synthetic mouse and keys
// from outside the process, used, and closed; the effect is checked on the
// unit's request log or on disk, and what the player sees on screenshots
// (player-prefs-*.png, player-exchange-*.png, player-update-*.png, player-tool-*.png,
// player-songs-*.png, player-switch-*.png).
#include "PlayerDriver.h"

#include "device/FootControllerIds.h"
#include "footctl/PbLayoutFile.h"
#include "link/PresetDump.h"
#include "sim/DemoUnit.h"
#include "sim/DumpBuilders.h"
#include "sim/SimReleases.h"
#include "sim/SimulatedUnit.h"
#include "support/Screenshot.h"
#include "sim/SimUpdates.h"
#include "songs/SongParams.h"
#include "updates/UpdateFeeds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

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
    /** The desktop and the simulated run, connected, with the given settings. */
    void Begin (const std::vector<std::pair<std::string, std::string>>& settings = {},
                const std::vector<std::string>& arguments = {})
    {
        ASSERT_TRUE (StartDesktop (false));
        ASSERT_TRUE (WriteSettings (settings));
        ASSERT_TRUE (StartSimulatedRun (arguments));
        ASSERT_TRUE (WaitForConnected());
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
    // The simulated run's loopback exchange with its recorded pages, named in the settings.
    Begin();
    const auto searches = [&] (const juce::String& needle) {
        int n = 0;
        for (auto& r : ServiceRequests())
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

namespace
{
/** The messages of a SysEx stream, each from F0 to F7. */
std::vector<tk7sim::Bytes> MessagesOf (const juce::MemoryBlock& data)
{
    std::vector<tk7sim::Bytes> out;
    const auto* b = static_cast<const uint8_t*> (data.getData());
    for (size_t i = 0; i < data.getSize(); ++i)
        if (b[i] == 0xF0)
        {
            size_t end = i;
            while (end < data.getSize() && b[end] != 0xF7)
                ++end;
            if (end == data.getSize())
                break;
            out.emplace_back (b + i, b + end + 1);
            i = end;
        }
    return out;
}

/** The dumps of the unit's first bank as the unit program serves them. */
std::vector<tk7sim::Bytes> FirstBankOfTheUnit()
{
    tk7sim::SimulatedUnit unit;
    unit.KeepMessageLog (false);
    unit.WithState ([] (tk7sim::UnitState& s) { tk7sim::SeedDemonstration (s); tk7sim::SeedCabResolutions (s); });
    std::vector<tk7sim::Bytes> out;
    for (int p = 0; p < 128; ++p)
    {
        const auto request = tk7sim::Frame (17, 0x03, { 0, (uint8_t) p, 1 });
        for (auto& m : unit.Answer (request.data(), request.size()))
            out.push_back (m);
    }
    return out;
}

/** Tidewell's places, from its window's top-left corner (its title bar included). */
namespace tw
{
constexpr juce::Point<int> browse { 331, 357 }, begin { 331, 469 }, sheetOk { 535, 357 }, receiveTab { 481, 113 },
    deselectAll { 676, 103 }, bankA { 287, 141 }, backupOk { 581, 503 }, notice { 696, 201 }, download { 581, 503 },
    userCab { 365, 271 }, cabSend { 580, 386 };
const juce::Rectangle<int> noticeArea { 573, 177, 246, 48 }, notes { 260, 180, 540, 250 }, row1Begin { 536, 194, 10, 16 },
    row2Begin { 536, 242, 10, 16 };
const juce::Colour beginEnabled { 0xFF265D49 };
constexpr juce::Point<int> panelClose { 534, 502 };
const juce::Rectangle<int> connected { 579, 147, 230, 20 }, heading { 300, 60, 230, 24 }, device { 291, 144, 249, 26 },
    progress { 380, 456, 324, 26 };
// The release panel's connection line ("Connected — TK7 firmware 12.00").
const juce::Rectangle<int> panelStatus { 400, 450, 270, 24 };
// The update notice (noticeArea: the skin's bounds of it under the title bar):
// its fill and outline, which nothing else in its place draws.
const juce::Colour noticeFill { 0xFF000000 }, noticeOutline { 0xFF33FFFF };

/** The update notice shows in its area: its fill under its icon and text,
    its outline along its top (a pixel in from the area's edge). */
bool NoticeShown (const juce::Image& image, juce::Rectangle<int> area)
{
    const auto inside = area.reduced (8);
    const auto top = area.withHeight (4).reduced (12, 0);
    return tk7test::ShareNear (image, inside, noticeFill, 4) > 0.5f && tk7test::HasInk (image, inside)
           && tk7test::ShareNear (image, top, noticeOutline, 16) > 0.2f;
}
} // namespace tw

class PlayerTool : public PlayerWindows
{
protected:
    /** The editor started as Tidewell alone, its window connected to the unit. */
    void OpenTool (const std::vector<std::pair<std::string, std::string>>& settings = {})
    {
        ASSERT_TRUE (StartDesktop (false));
        ASSERT_TRUE (WriteSettings (settings));
        ASSERT_TRUE (StartSimulatedRun ({ "--tool" }, { "--user-cabs", "16" }));
        tool = WaitForWindow ("Tidewell", 90000);
        ASSERT_FALSE (tool.empty()) << "no Tidewell window";
        box = Geometry (tool);
        ASSERT_TRUE (SeeUntil ("player-tool-open", [&] (const juce::Image& image) { return tk7test::HasInk (image, At (tw::connected)); }, 30000));
    }

    void Press (juce::Point<int> p) const { ClickAt (box.getX() + p.x, box.getY() + p.y); }
    juce::Rectangle<int> At (juce::Rectangle<int> r) const { return r + box.getPosition(); }

    /** Browse: the framework's chooser shows inside the tool (600 x 500,
        centred, its file list white); the path typed into its name field, seen
        there, then Open. */
    void Choose (const juce::File& file, const std::string& picture)
    {
        const auto area = juce::Rectangle<int> (600, 500).withCentre (box.getCentre());
        const auto list = juce::Rectangle<int> (20, 90, 560, 300) + area.getPosition();
        const auto shown = [&] (const juce::Image& image) { return tk7test::ShareNear (image, list, juce::Colours::white, 8) > 0.9f; };
        // Browse stays off for a tick after a transfer's word is dismissed; a
        // press it did not take is made again, as a player would.
        bool chooser = false;
        for (int attempt = 0; attempt < 3 && ! chooser; ++attempt)
        {
            Press (tw::browse);
            chooser = SeeUntil (picture, shown, 10000);
        }
        ASSERT_TRUE (chooser) << "no file chooser";
        const auto field = juce::Rectangle<int> (20, 426, 480, 20) + area.getPosition();
        // On a loaded machine the field shows the first keys while the rest are
        // still on their way, and Open then takes part of the path (a folder the
        // chooser goes into): the path is typed again and Open pressed again, as
        // a player would once the chooser stays.
        bool closed = false;
        for (int attempt = 0; attempt < 3 && ! closed; ++attempt)
        {
            ClickAt (area.getX() + 320, area.getY() + 436);
            Key ("ctrl+a");
            const auto before = Grab (picture + "-field").getClippedImage (field);
            Type (file.getFullPathName().toStdString());
            ASSERT_TRUE (SeeUntil (picture + "-typed", [&] (const juce::Image& image) {
                return tk7test::LargestDifference (image.getClippedImage (field), before) > 64;
            })) << "the path never showed in the chooser";
            ClickAt (area.getX() + 543, area.getY() + 473);
            closed = SeeUntil (picture + "-closed", [&] (const juce::Image& image) { return ! shown (image); }, 10000);
        }
        ASSERT_TRUE (closed) << "the chooser stayed";
    }

    /** Begin, once it is drawn enabled: a file chosen enables it at the
        tool's next tick, and a press before that is lost. */
    void PressBegin (const std::string& picture)
    {
        const auto button = juce::Rectangle<int> (305, 459, 52, 20);
        ASSERT_TRUE (SeeUntil (picture, [&] (const juce::Image& image) {
            return tk7test::ShareNear (image, At (button), tw::beginEnabled, 12) > 0.3f;
        })) << "Begin stayed disabled";
        Press (tw::begin);
    }

    /** A sheet over the tool dims all of it: the first step's heading, bright
        otherwise, is then grey. */
    bool SheetShown (const juce::Image& image) const
    {
        float brightest = 0.0f;
        const auto area = At (tw::heading).getIntersection (image.getBounds());
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                brightest = juce::jmax (brightest, image.getPixelAt (x, y).getBrightness());
        return ! area.isEmpty() && brightest < 0.6f;
    }

    /** A sheet shown, then taken away by the button at `ok` (the sheet's Return when none is given). */
    void AcknowledgeSheet (const std::string& picture, std::optional<juce::Point<int>> ok = {})
    {
        ASSERT_TRUE (SeeUntil (picture, [&] (const juce::Image& image) { return SheetShown (image); }, 60000))
            << "no word of the transfer";
        // A press the sheet did not take yet (it takes them once it has the
        // keyboard) is made again, as a player would.
        bool gone = false;
        for (int attempt = 0; attempt < 2 && ! gone; ++attempt)
        {
            if (ok)
                Press (*ok);
            else
                Key ("Return");
            gone = SeeUntil (picture + "-done", [&] (const juce::Image& image) { return ! SheetShown (image); }, 10000);
        }
        ASSERT_TRUE (gone) << "the sheet stayed";
    }

    /** Closed, the editor quits cleanly. */
    void CloseTool()
    {
        ASSERT_TRUE (RequestClose (display, std::stoul (tool)));
        ASSERT_TRUE (WaitFor ([&] { return Windows ("Tidewell").empty(); }, 20000)) << "the tool stayed";
        ASSERT_TRUE (Quit());
    }

    std::vector<Write> WritesOf (const std::string& kind) const
    {
        std::vector<Write> out;
        for (auto& w : Writes())
            if (w.kind == kind)
                out.push_back (w);
        return out;
    }

    std::string tool;
    juce::Rectangle<int> box;
};
} // namespace

TEST_F (PlayerTool, TidewellSendsAPresetAndACabAndBacksUpTheFirstBank)
{
    OpenTool();
    if (HasFatalFailure())
        return;

    // A preset of the unit's own kind, dumped for slot 020: it lands in the
    // edit buffer, as the tool's closing words say (the player stores it).
    const auto words = tk7sim::SyntheticPreset (7);
    juce::MemoryBlock data (words.size() * 2), stream;
    for (size_t i = 0; i < words.size(); ++i)
    {
        static_cast<uint8_t*> (data.getData())[2 * i] = (uint8_t) words[i];
        static_cast<uint8_t*> (data.getData())[2 * i + 1] = (uint8_t) (words[i] >> 8);
    }
    ASSERT_TRUE (BuildPresetDumpStream (stream, 0, 20, data, 17));
    const auto presetFile = temp.dir.getChildFile ("Slot 20.syx");
    ASSERT_TRUE (presetFile.replaceWithData (stream.getData(), stream.getSize()));
    Choose (presetFile, "player-tool-chooser");
    if (HasFatalFailure())
        return;
    const auto written = Writes().size();
    PressBegin ("player-tool-chosen");
    if (HasFatalFailure())
        return;
    ASSERT_TRUE (WaitFor ([&] { return Writes().size() > written; }, 60000)) << "the preset never reached the unit";
    EXPECT_EQ (Writes().back().kind, "edit-buffer") << "a preset file sent from the tool was stored";
    AcknowledgeSheet ("player-tool-sent", tw::sheetOk);
    if (HasFatalFailure())
        return;

    // A cab for the user bank: the tool asks where it goes; Send puts it in user slot 1.
    juce::MemoryBlock cabWords (2048 * 4, true), cab;
    std::memcpy (cabWords.getData(), "Player Cab", 10);
    for (size_t i = 32; i < cabWords.getSize(); ++i)
        static_cast<char*> (cabWords.getData())[i] = (char) (i * 7);
    sim::BuildCabDumpStream (cab, 2048, cabWords, 17);
    const auto cabFile = temp.dir.getChildFile ("Player Cab.syx");
    ASSERT_TRUE (cabFile.replaceWithData (cab.getData(), cab.getSize()));
    Choose (cabFile, "player-tool-cab-chooser");
    if (HasFatalFailure())
        return;
    PressBegin ("player-tool-cab-chosen");
    if (HasFatalFailure())
        return;
    ASSERT_TRUE (SeeUntil ("player-tool-cab-where", [&] (const juce::Image& image) { return SheetShown (image); }))
        << "the tool did not ask where the cab goes";
    Press (tw::userCab);
    Screenshot ("player-tool-cab-user");
    Press (tw::cabSend);
    ASSERT_TRUE (WaitFor ([&] { return ! WritesOf ("cab").empty(); }, 60000)) << "the cab never reached the unit";
    EXPECT_EQ (WritesOf ("cab").front().number, 2048) << "not user slot 1";
    AcknowledgeSheet ("player-tool-cab-sent");
    if (HasFatalFailure())
        return;

    // Receive mode, a folder, Begin: the chooser of what to back up; the first bank alone.
    const auto folder = temp.dir.getChildFile ("Backups");
    ASSERT_TRUE (folder.createDirectory());
    Press (tw::receiveTab);
    Choose (folder, "player-tool-folder");
    if (HasFatalFailure())
        return;
    const auto steps = Grab ("player-tool-receive").getClippedImage (At (tw::device));
    Press (tw::begin);
    ASSERT_TRUE (SeeUntil ("player-tool-backup-choice", [&] (const juce::Image& image) {
        return tk7test::LargestDifference (image.getClippedImage (At (tw::device)), steps) > 64;
    })) << "no backup chooser";
    Press (tw::deselectAll);
    Press (tw::bankA);
    const auto idle = Grab ("player-tool-backup-bank-a").getClippedImage (At (tw::progress));
    Press (tw::backupOk);
    ASSERT_TRUE (SeeUntil ("player-tool-backing-up", [&] (const juce::Image& image) {
        return tk7test::LargestDifference (image.getClippedImage (At (tw::progress)), idle) > 64;
    }, 30000)) << "no progress shown";
    AcknowledgeSheet ("player-tool-backed-up");
    if (HasFatalFailure())
        return;

    // The folder holds the bank, dump for dump as the unit serves it.
    const auto files = folder.findChildFiles (juce::File::findFiles, false, "*.syx");
    ASSERT_EQ (files.size(), 1) << "files in the backup folder";
    juce::MemoryBlock backup;
    ASSERT_TRUE (files[0].loadFileAsData (backup));
    std::vector<tk7sim::Bytes> dumps;
    for (auto& m : MessagesOf (backup))
        if (m.size() > 6 && (m[5] == 0x77 || m[5] == 0x78 || m[5] == 0x79))
            dumps.push_back (m);
    const auto expected = FirstBankOfTheUnit();
    ASSERT_EQ (dumps.size(), expected.size()) << files[0].getFileName();
    for (size_t i = 0; i < dumps.size(); ++i)
        ASSERT_EQ (dumps[i], expected[i]) << "message " << i;

    CloseTool();
}

TEST_F (PlayerTool, TidewellInstallsTheSimulatedRunsTwoFileReleaseRowByRow)
{
    // The simulated run's firmware feed offers the unit's release: its
    // firmware (with its digest) and a data update, with the firmware's notes.
    OpenTool();
    if (HasFatalFailure())
        return;
    const juce::String releasePath = juce::String ("/") + tk7sim::kReleaseZipPath;

    // The notice of the offer, its panel, Download: the release fills the multi-file panel.
    const auto opened = Grab ("player-tool-open");
    const auto steps = opened.getClippedImage (At (tw::device)), connectedBefore = opened.getClippedImage (At (tw::connected));
    ASSERT_TRUE (SeeUntil ("player-tool-offer", [&] (const juce::Image& image) { return tw::NoticeShown (image, At (tw::noticeArea)); }, 30000))
        << "no update notice";
    Press (tw::notice);
    ASSERT_TRUE (SeeUntil ("player-tool-offer-panel", [&] (const juce::Image& image) { return tk7test::HasInk (image, At (tw::notes)); }))
        << "no offer panel";
    const auto offer = Grab ("player-tool-offer-panel").getClippedImage (At (tw::notes));
    Press (tw::download);
    ASSERT_TRUE (WaitFor ([&] { return ServiceCount (releasePath) > 0; }, 30000)) << "the release was not downloaded";
    ASSERT_TRUE (SeeUntil ("player-tool-release", [&] (const juce::Image& image) {
        return tk7test::LargestDifference (image.getClippedImage (At (tw::device)), steps) > 64;
    }, 30000)) << "no release panel";
    // Only row 1 may begin.
    const auto may = [&] (const juce::Image& image, juce::Rectangle<int> begin) {
        return tk7test::ShareNear (image, At (begin), tw::beginEnabled, 12) > 0.3f;
    };
    ASSERT_TRUE (SeeUntil ("player-tool-release", [&] (const juce::Image& image) {
        return may (image, tw::row1Begin) && ! may (image, tw::row2Begin) && tk7test::HasInk (image, At (tw::panelStatus));
    })) << "row 1 alone may not begin";
    const auto oldVersion = Grab ("player-tool-release").getClippedImage (At (tw::panelStatus));
    Press (tw::row1Begin.getCentre());
    ASSERT_TRUE (WaitFor ([&] { return ! WritesOf ("firmware").empty(); }, 60000)) << "the firmware was not installed";
    AcknowledgeSheet ("player-tool-row1-sent");
    if (HasFatalFailure())
        return;
    // Programmed, the firmware restarts the unit: it goes, comes back, and is
    // identified anew with its new version; then row 2 alone may begin.
    ASSERT_TRUE (WaitFor ([&] { return ! WritesOf ("restart").empty(); }, 60000)) << "the unit did not restart";
    ASSERT_TRUE (SeeUntil ("player-tool-row1-done", [&] (const juce::Image& image) {
        return ! may (image, tw::row1Begin) && may (image, tw::row2Begin)
               && tk7test::LargestDifference (image.getClippedImage (At (tw::panelStatus)), oldVersion) > 64;
    }, 60000)) << "row 2 did not become the one to begin with the unit back";
    Press (tw::row2Begin.getCentre());
    ASSERT_TRUE (WaitFor ([&] { return ! WritesOf ("data-update").empty(); }, 60000)) << "the data update was not installed";
    AcknowledgeSheet ("player-tool-row2-sent");
    if (HasFatalFailure())
        return;
    ASSERT_TRUE (SeeUntil ("player-tool-row2-done", [&] (const juce::Image& image) {
        return ! may (image, tw::row1Begin) && ! may (image, tw::row2Begin);
    })) << "a row may still begin";
    // The unit programmed the firmware, then the data, once each.
    const auto firmwareWrites = WritesOf ("firmware"), dataWrites = WritesOf ("data-update");
    ASSERT_EQ (firmwareWrites.size(), 1u);
    ASSERT_EQ (dataWrites.size(), 1u);
    EXPECT_LT (firmwareWrites[0].ms, dataWrites[0].ms) << "the data update went first";
    EXPECT_EQ (ServiceCount (releasePath), 1);

    // Close takes the panel away: the tool's connection line shows the
    // unit's new version, and the release is offered no more.
    const auto panel = Grab ("player-tool-row2-done").getClippedImage (At (tw::device));
    Press (tw::panelClose);
    ASSERT_TRUE (SeeUntil ("player-tool-installed", [&] (const juce::Image& image) {
        return tk7test::LargestDifference (image.getClippedImage (At (tw::device)), panel) > 64
               && tk7test::LargestDifference (image.getClippedImage (At (tw::connected)), connectedBefore) > 64;
    })) << "the panel stayed, or the tool shows the old version";
    EXPECT_FALSE (tw::NoticeShown (Grab ("player-tool-installed"), At (tw::noticeArea))) << "the release is offered again";
    EXPECT_EQ (WritesOf ("restart").size(), 1u);
    // The tool closes and the editor quits cleanly.
    CloseTool();
}

TEST_F (PlayerWindows, UpdateOffersForTheEditorAndTheFirmware)
{
    // The simulated run's feeds offer an editor and a firmware newer than these;
    // the editor checks at its start.
    ASSERT_TRUE (StartDesktop (false));
    ASSERT_TRUE (WriteSettings ({ { "CHECK_FOR_UPDATE", "1" } }));
    ASSERT_TRUE (StartSimulatedRun());
    const auto installers = [&] {
        int n = 0;
        for (const auto& r : ServiceRequests())
            n += r.path.startsWith ("/dl/") ? 1 : 0;
        return n;
    };
    // The editor's offer: its text over the notes, OK and Cancel.
    const auto offer = WaitForWindow ("Software Update", 90000);
    ASSERT_FALSE (offer.empty()) << "no editor update offer";
    const auto box = Geometry (offer);
    const auto line = juce::Rectangle<int> (60, 72, 430, 20) + box.getPosition();
    ASSERT_TRUE (SeeUntil ("player-update-editor", [&] (const juce::Image& image) { return tk7test::HasInk (image, line); }))
        << "the offer shows no version line";
    ClickAt (box.getX() + 320, box.getY() + 453); // Cancel
    ASSERT_TRUE (WaitFor ([&] { return Windows ("Software Update").empty(); }, 20000)) << "the offer stayed";
    EXPECT_EQ (installers(), 0) << "declined, yet downloaded";
    // Help > Check for Firmware Updates, once connected: the feed is read and its offer shown.
    ASSERT_TRUE (WaitForConnected());
    ChooseFromMenu ({ 553, 48 }, { 631, 100 }, "player-update-helpmenu");
    ASSERT_TRUE (WaitFor ([&] { return ServiceCount (UpdateFeeds::kFirmwareFeedPath) > 0; }, 30000)) << "the firmware feed was not read";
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
    // Tidewell shows the offer as its update notice, under its connection
    // line: it reads the feed itself once the unit has answered, so a moment
    // after its window.
    const auto notice = tw::noticeArea + toolArea.getPosition();
    ASSERT_TRUE (SeeUntil ("player-update-tool", [&] (const juce::Image& image) { return tw::NoticeShown (image, notice); }, 30000))
        << "Tidewell shows no update notice";
    ASSERT_TRUE (RequestClose (display, std::stoul (tool)));
    ASSERT_TRUE (WaitFor ([&] { return Windows ("Tidewell").empty(); }, 20000)) << "the tool stayed";
    ASSERT_TRUE (Quit());
}

namespace
{
/** The songs window's places, in the editor's content at design size. */
namespace songs
{
constexpr juce::Point<int> toolbarButton { 1224, 156 }, section1Preset { 1038, 330 }, preset7 { 105, 349 }, section1 { 727, 345 }, name { 971, 265 }, menu { 524, 53 };
const juce::Rectangle<int> blank { 760, 722, 440, 160 }, progress { 760, 922, 440, 20 }, nameField { 920, 253, 110, 22 };
const juce::Colour ground { 0xFFDEDEDE }, outerGround { 0xFFD5D5D5 };
} // namespace songs

/** The two characters a song name parameter holds, the first in the low byte. */
constexpr int NamePair (char first, char second) { return (unsigned char) first | ((unsigned char) second << 8); }
} // namespace

TEST_F (PlayerWindows, SongsRenameRecallExportAndImport)
{
    Begin();
    if (HasFatalFailure())
        return;
    const auto nameWritten = [&] (int pair, double after) {
        return WaitForRequest ([&] (const Request& r) {
            return r.sub == 9 && r.effect == 1 && r.param == songparams::kSongNames && (int) r.value == pair;
        }, after, 20000);
    };
    // Return only once the typed name shows: keys sent before the field took
    // them would be lost on a busy machine.
    const auto typeName = [&] (const std::string& text) {
        Click (songs::name.x, songs::name.y);
        Key ("ctrl+a");
        const auto before = Grab ("player-songs-name").getClippedImage (OnScreen (songs::nameField));
        Type (text);
        EXPECT_TRUE (SeeUntil ("player-songs-typed", [&] (const juce::Image& image) {
            return tk7test::LargestDifference (image.getClippedImage (OnScreen (songs::nameField)), before) > 64;
        })) << "the typed name never showed";
        Key ("Return");
    };

    // The Sets/Songs button opens the window over the editor.
    Click (songs::toolbarButton.x, songs::toolbarButton.y);
    ASSERT_TRUE (SeeUntil ("player-songs-open", [&] (const juce::Image& image) {
        return tk7test::ShareNear (image, OnScreen (songs::blank), songs::ground, 4) > 0.95f;
    })) << "no songs window";
    // The unit's songs are in: the first one's name shows in its field.
    ASSERT_TRUE (SeeUntil ("player-songs-named", [&] (const juce::Image& image) {
        return tk7test::HasInk (image, OnScreen (songs::nameField));
    })) << "the song's name never showed";

    // Song 1 renamed: its name reaches the unit two characters to a parameter.
    double t = LastMs();
    typeName ("Encore");
    ASSERT_TRUE (nameWritten (NamePair ('E', 'n'), t)) << "the name was not written";
    Screenshot ("player-songs-renamed");

    // Section 1's preset: the picker opens over the window.
    Click (songs::section1Preset.x, songs::section1Preset.y);
    ASSERT_TRUE (SeeUntil ("player-songs-picker", [&] (const juce::Image& image) {
        return tk7test::ShareNear (image, OnScreen (songs::blank), songs::ground, 4) < 0.5f;
    })) << "no preset picker over the songs window";
    // Preset 007 chosen: the section holds it (stored as its number + 1) and the picker goes.
    t = LastMs();
    Click (songs::preset7.x, songs::preset7.y);
    ASSERT_TRUE (WaitForRequest ([] (const Request& r) {
        return r.sub == 9 && r.effect == 1 && r.param == songparams::kSectionPresets && (int) r.value == 8;
    }, t, 20000)) << "the section's preset was not written";
    ASSERT_TRUE (SeeUntil ("player-songs-section", [&] (const juce::Image& image) {
        return tk7test::ShareNear (image, OnScreen (songs::blank), songs::ground, 4) > 0.95f;
    })) << "the picker stayed";

    // Section 1's number recalls it on the unit.
    t = LastMs();
    Click (songs::section1.x, songs::section1.y);
    ASSERT_TRUE (WaitForRequest ([] (const Request& r) {
        uint32_t bits = 0;
        std::memcpy (&bits, &r.value, sizeof (bits));
        return r.sub == 39 && bits == 7;
    }, t, 20000)) << "the section's preset was not recalled";
    Screenshot ("player-songs-recalled");

    // Songs menu > Export All Songs...: the save chooser, a path typed, Save.
    const auto file = temp.dir.getChildFile ("Player.orn-songs");
    Click (songs::menu.x, songs::menu.y);
    Key ("Down Return");
    const auto save = WaitForWindow ("Export Songs", 30000);
    ASSERT_FALSE (save.empty()) << "no export chooser";
    auto box = Geometry (save);
    ASSERT_TRUE (SeeUntil ("player-songs-export", [&] (const juce::Image& image) { return tk7test::HasInk (image, box.reduced (20)); }));
    ClickAt (box.getX() + 320, box.getY() + 436);
    Key ("ctrl+a");
    Type (file.getFullPathName().toStdString());
    ClickAt (box.getX() + 543, box.getY() + 473);
    ASSERT_TRUE (WaitFor ([&] { return file.loadFileAsString().contains ("Encore"); }, 60000)) << "the songs file holds no Encore";

    // Renamed again, then the file imported: the unit gets the exported name back.
    t = LastMs();
    typeName ("Changed");
    ASSERT_TRUE (nameWritten (NamePair ('C', 'h'), t)) << "the second name was not written";
    const auto changed = Grab ("player-songs-changed").getClippedImage (OnScreen (songs::nameField));
    t = LastMs();
    Click (songs::menu.x, songs::menu.y);
    Key ("Down Down Return");
    const auto open = WaitForWindow ("Import Songs", 30000);
    ASSERT_FALSE (open.empty()) << "no import chooser";
    box = Geometry (open);
    ASSERT_TRUE (SeeUntil ("player-songs-import", [&] (const juce::Image& image) { return tk7test::HasInk (image, box.reduced (20)); }));
    ClickAt (box.getX() + 320, box.getY() + 436);
    Key ("ctrl+a");
    Type (file.getFullPathName().toStdString());
    ClickAt (box.getX() + 543, box.getY() + 473);
    ASSERT_TRUE (WaitFor ([&] { return Windows ("Import Songs").empty(); }, 20000)) << "the chooser stayed";
    Screenshot ("player-songs-overwrite");
    Key ("Return"); // the overwrite question's OK
    ASSERT_TRUE (nameWritten (NamePair ('E', 'n'), t)) << "the import did not write the exported name";
    // The import's progress shown, then gone, and the field shows the imported name.
    const auto progressGone = [&] (const juce::Image& image) {
        return tk7test::ShareNear (image, OnScreen (songs::progress), songs::outerGround, 4) > 0.95f;
    };
    ASSERT_TRUE (SeeUntil ("player-songs-importing", [&] (const juce::Image& image) { return ! progressGone (image); }, 20000))
        << "no progress shown";
    ASSERT_TRUE (SeeUntil ("player-songs-imported", [&] (const juce::Image& image) {
        return progressGone (image) && tk7test::LargestDifference (image.getClippedImage (OnScreen (songs::nameField)), changed) > 64;
    }, 120000)) << "the import did not end with the exported name shown";

    // Closed with its button, then the editor quits cleanly.
    Key ("Escape");
    ASSERT_TRUE (Quit());
}

namespace
{
/** The foot-controller editors' places, in the editor's content at design size. */
namespace layout
{
constexpr juce::Point<int> toolbarButton { 1056, 156 }, layout2 { 297, 204 }, master { 312, 263 }, editMenu { 157, 205 },
    red { 220, 587 }, green { 245, 612 }, tapCategory { 498, 595 }, tapFunction { 498, 627 };
// The Functions pane, blank in the editor's grid and drawn in the layout editor.
const juce::Rectangle<int> colours { 205, 575, 30, 110 };
// A bare part of the Layouts field, the second layout's button, and the footswitches' field.
const juce::Rectangle<int> layoutsBlank { 20, 230, 100, 40 }, layout2Button { 287, 194, 21, 21 }, masterButton { 258, 253, 108, 21 },
    switches { 10, 296, 1260, 224 }, tapFunctionField { 430, 618, 136, 18 };
const juce::Colour fieldGround { 0xFF191919 }, ringRed { 0xFFCC0000 }, ornYellow { 0xFFFFBC00 };
// The per-preset editor's Overrides page: a bare part of it, and layout 1 switch 1's override field.
const juce::Rectangle<int> overridesBlank { 20, 880, 200, 30 }, override11 { 226, 237, 60, 16 };
// Its two page tabs, Overrides and Definitions.
const juce::Rectangle<int> overridesTab { 1045, 182, 64, 22 }, definitionsTab { 1168, 182, 64, 22 };
const juce::Colour overrideGreen { 0xFF66CC33 };
// Where the layout editor's menu opens, over the Layouts field.
const juce::Rectangle<int> menuArea { 140, 230, 140, 160 };
} // namespace layout

/** The nine layouts' effect and the per-preset switches' (with the layouts' overrides). */
constexpr uint32_t kLayouts = kFootControllerEffectId, kPresetSwitches = kPresetPbEffectId;
// Layout 2 switch 1 (n = 12): its tap category, function and ring colour; layout 1 switch 1's override.
constexpr uint32_t kTapCategory = PB_PARAM_TAP_CATEGORY + 12, kTapFunction = PB_PARAM_TAP_FUNCTION + 12,
                   kRingColour = PB_PARAM_RING_COLOUR + 12, kOverride11 = PP_PARAM_OVERRIDE;

class PlayerSwitches : public PlayerWindows
{
protected:
    /** A set of one parameter to one value, logged after `after`. */
    bool WaitForSet (uint32_t effect, uint32_t param, int value, double after, int limitMs = 20000) const
    {
        return WaitForRequest ([=] (const Request& r) {
            return r.sub == 9 && r.effect == effect && r.param == param && (int) std::lround (r.value) == value;
        }, after, limitMs);
    }

    /** The last value set to a parameter after `after`; none without one. */
    std::optional<int> LastSet (uint32_t effect, uint32_t param, double after) const
    {
        std::optional<int> value;
        for (auto& r : Log())
            if (r.ms >= after && r.sub == 9 && r.effect == effect && r.param == param)
                value = (int) std::lround (r.value);
        return value;
    }

    /** The sets logged after `after`, for a failure's message. */
    std::string SetsAfter (double after) const
    {
        std::string text;
        for (auto& r : Log())
            if (r.ms >= after && r.sub == 9)
                text += " " + std::to_string (r.effect) + ":" + std::to_string (r.param) + "=" + std::to_string ((int) std::lround (r.value));
        return text.empty() ? " none" : text;
    }

    /** Tools > PB Controllers > its `item`th entry (0 the switch-layout editor), by keys once the menu shows. */
    void ChooseFootControllerEditor (int item, const std::string& picture)
    {
        const auto menuArea = OnScreen ({ 400, 60, 200, 200 });
        const auto closed = Grab (picture).getClippedImage (menuArea);
        Click (at::toolsMenu.x, at::toolsMenu.y);
        ASSERT_TRUE (SeeUntil (picture, [&] (const juce::Image& image) {
            return tk7test::LargestDifference (image.getClippedImage (menuArea), closed) > 64;
        })) << "the Tools menu did not open";
        // Tidewell, Manage, Kor-Change, Utilities, PB Controllers; into it, then down to the item.
        std::string keys = "Down Down Down Down Down Right";
        for (int k = 0; k < item; ++k)
            keys += " Down";
        Key (keys + " Return");
    }

    /** Opens a drop-down of the layout editor and takes its `downs`th entry by keys. */
    void ChooseFromDropDown (juce::Point<int> field, int downs, const std::string& picture)
    {
        // The list opens under the field with no entry lit: the first Down lights its first one.
        // Keys go only once it shows; sent before, they would reach the editor.
        const auto below = OnScreen ({ field.x - 40, field.y + 16, 80, 40 });
        const auto closed = Grab (picture).getClippedImage (below);
        Click (field.x, field.y);
        ASSERT_TRUE (SeeUntil (picture, [&] (const juce::Image& image) {
            return tk7test::LargestDifference (image.getClippedImage (below), closed) > 64;
        })) << "the drop-down's list did not open";
        std::string keys;
        for (int k = 0; k < downs; ++k)
            keys += "Down ";
        Key (keys + "Return");
    }

    /** The framework's file chooser named `title`: the path typed into its
        name box once the box is drawn, then its button once the path shows. */
    void UseChooser (const std::string& title, const juce::File& file, const std::string& picture)
    {
        const auto chooser = WaitForWindow (title, 30000);
        ASSERT_FALSE (chooser.empty()) << "no chooser \"" << title << "\"";
        const auto box = Geometry (chooser);
        const auto nameBox = juce::Rectangle<int> (box.getX() + 120, box.getY() + 428, 400, 16);
        ASSERT_TRUE (SeeUntil (picture, [&] (const juce::Image& image) { return tk7test::HasInk (image, box.reduced (20)); }))
            << "the chooser was never drawn";
        ClickAt (box.getX() + 320, box.getY() + 436);
        Key ("ctrl+a BackSpace");
        const auto empty = Grab (picture + "-name").getClippedImage (nameBox);
        Type (file.getFullPathName().toStdString());
        ASSERT_TRUE (SeeUntil (picture + "-typed", [&] (const juce::Image& image) {
            return tk7test::LargestDifference (image.getClippedImage (nameBox), empty) > 64;
        })) << "the path never showed in the chooser";
        ClickAt (box.getX() + 543, box.getY() + 473);
        ASSERT_TRUE (WaitFor ([&] { return Windows (title).empty(); }, 20000)) << "the chooser stayed";
    }

    /** The layout editor's menu, its `downs`th entry, once the menu shows. */
    void ChooseFromLayoutMenu (int downs, const std::string& picture) { ChooseFromDropDown (layout::editMenu, downs, picture); }

    /** Answers the OK/Cancel question that shows over the editor with its OK. */
    /** Answers the OK/Cancel question that shows over the editor with its OK, once it is
        drawn over what the screen showed (`screenBefore`) while `windowsBefore` were open,
        and the menu that asked for it is gone from `menuArea` (of the editor's content). */
    void ConfirmQuestion (const std::vector<std::string>& windowsBefore, const juce::Image& screenBefore,
                          juce::Rectangle<int> menuArea, const std::string& picture)
    {
        const auto menu = OnScreen (menuArea);
        std::string question;
        ASSERT_TRUE (WaitFor ([&] {
            for (auto& w : Windows ("TK7-Raze"))
                if (std::find (windowsBefore.begin(), windowsBefore.end(), w) == windowsBefore.end())
                    question = w;
            return ! question.empty();
        }, 20000)) << "no question";
        const auto box = Geometry (question).reduced (8);
        ASSERT_FALSE (box.isEmpty()) << "the question has no size";
        ASSERT_TRUE (SeeUntil (picture, [&] (const juce::Image& image) {
            return tk7test::LargestDifference (image.getClippedImage (box), screenBefore.getClippedImage (box)) > 64
                   && tk7test::LargestDifference (image.getClippedImage (menu), screenBefore.getClippedImage (menu)) <= 16;
        })) << "the question was never drawn alone";
        Key ("Return");
        ASSERT_TRUE (WaitFor ([&] { return Windows ("TK7-Raze").size() == windowsBefore.size(); }, 20000)) << "the question stayed";
    }

    /** Layout 2's switch 1 as a file holds it. */
    static std::optional<PB_SWITCH> FirstSwitchOf (const juce::File& file)
    {
        PbLayoutFile::CONTENT content;
        if (PbLayoutFile::Read (file, content).isNotEmpty() || content.layouts.GetCount() != 1)
            return std::nullopt;
        return content.layouts.Get (0)->switches[0];
    }
};
} // namespace

TEST_F (PlayerSwitches, SwitchLayoutEditorEditsASwitchAndKeepsItsLayoutInAFile)
{
    Begin();
    if (HasFatalFailure())
        return;
    const auto grid = Grab ("player-switch-editor").getClippedImage (OnScreen (layout::colours));

    // Tools > PB Controllers > PB Raze opens the layout editor in place of the grid.
    ChooseFootControllerEditor (0, "player-switch-menu");
    if (HasFatalFailure())
        return;
    ASSERT_TRUE (SeeUntil ("player-switch-open", [&] (const juce::Image& image) {
        return tk7test::LargestDifference (image.getClippedImage (OnScreen (layout::colours)), grid) > 64
               && tk7test::ShareNear (image, OnScreen (layout::layoutsBlank), layout::fieldGround, 4) > 0.95f;
    })) << "no layout editor";

    // Layout 2 chosen: its button lights and the editor reads its switches.
    double t = LastMs();
    Click (layout::layout2.x, layout::layout2.y);
    ASSERT_TRUE (WaitForRequest ([] (const Request& r) {
        return r.effect == kLayouts && (r.sub == 26 || r.sub == 27) && r.param == kTapCategory;
    }, t, 20000)) << "layout 2's switches were not read";
    ASSERT_TRUE (SeeUntil ("player-switch-layout2", [&] (const juce::Image& image) {
        return tk7test::ShareNear (image, OnScreen (layout::layout2Button), layout::ornYellow, 24) > 0.03f;
    })) << "layout 2's button did not light";

    // Red for switch 1's ring: the unit receives the colour and the switch shows a red ring.
    const auto redShare = [&] (const juce::Image& image) { return tk7test::ShareNear (image, OnScreen (layout::switches), layout::ringRed, 30); };
    const float redBefore = redShare (Grab ("player-switch-unringed"));
    t = LastMs();
    Click (layout::red.x, layout::red.y);
    ASSERT_TRUE (WaitForSet (kLayouts, kRingColour, 1, t)) << "the ring colour was not written; sets:" << SetsAfter (t);
    ASSERT_TRUE (SeeUntil ("player-switch-red", [&] (const juce::Image& image) { return redShare (image) > redBefore + 0.0003f; }))
        << "switch 1 shows no red ring";

    // Its tap function: category Scene, then, once the function field shows the category's
    // first function, the second one.
    const auto functionField = OnScreen (layout::tapFunctionField);
    const auto noFunction = Grab ("player-switch-nofunction").getClippedImage (functionField);
    t = LastMs();
    ChooseFromDropDown (layout::tapCategory, 4, "player-switch-category");
    if (HasFatalFailure())
        return;
    ASSERT_TRUE (WaitForSet (kLayouts, kTapCategory, 3, t)) << "the tap category was not written; sets:" << SetsAfter (t);
    ASSERT_TRUE (SeeUntil ("player-switch-scene", [&] (const juce::Image& image) {
        return tk7test::LargestDifference (image.getClippedImage (functionField), noFunction) > 64;
    })) << "the function field did not follow the category";
    const auto firstFunction = Grab ("player-switch-firstfunction").getClippedImage (functionField);
    t = LastMs();
    ChooseFromDropDown (layout::tapFunction, 2, "player-switch-functions");
    if (HasFatalFailure())
        return;
    ASSERT_TRUE (WaitForSet (kLayouts, kTapFunction, 1, t)) << "the tap function was not written; sets:" << SetsAfter (t);
    // Once the unit confirms it, the field names the function chosen.
    ASSERT_TRUE (SeeUntil ("player-switch-function", [&] (const juce::Image& image) {
        return tk7test::LargestDifference (image.getClippedImage (functionField), firstFunction) > 64;
    })) << "the function field does not show the function chosen";

    // Layout menu > Export Layout...: the layout read from the unit goes to the file.
    const auto exported = temp.dir.getChildFile ("Player.pblayout");
    ChooseFromLayoutMenu (6, "player-switch-layout-menu");
    if (HasFatalFailure())
        return;
    UseChooser ("Export Layout", exported, "player-switch-export");
    if (HasFatalFailure())
        return;
    ASSERT_TRUE (WaitFor ([&] { return exported.existsAsFile(); }, 30000)) << "no layout file";
    const auto saved = FirstSwitchOf (exported);
    ASSERT_TRUE (saved.has_value()) << exported.loadFileAsString();
    EXPECT_TRUE (saved->tap.valid);
    EXPECT_EQ (saved->tap.ringColour, 1);
    EXPECT_EQ (saved->tap.category, 3);
    EXPECT_EQ (saved->tap.function, 1);

    // Green for the ring, then the file imported: the unit gets red back, and the switch shows it.
    t = LastMs();
    Click (layout::green.x, layout::green.y);
    ASSERT_TRUE (WaitForSet (kLayouts, kRingColour, 4, t)) << "green was not written; sets:" << SetsAfter (t);
    ASSERT_TRUE (SeeUntil ("player-switch-green", [&] (const juce::Image& image) { return redShare (image) <= redBefore + 0.0001f; }))
        << "the red ring stayed";
    t = LastMs();
    const auto windows = Windows ("TK7-Raze");
    const auto screen = Grab ("player-switch-before-import");
    ChooseFromLayoutMenu (5, "player-switch-layout-menu-import");
    if (HasFatalFailure())
        return;
    ConfirmQuestion (windows, screen, layout::menuArea, "player-switch-import-question");
    if (HasFatalFailure())
        return;
    UseChooser ("Import Layout", exported, "player-switch-import");
    if (HasFatalFailure())
        return;
    ASSERT_TRUE (WaitForSet (kLayouts, kRingColour, 1, t, 60000)) << "the import did not write red back; sets:" << SetsAfter (t);
    EXPECT_EQ (LastSet (kLayouts, kTapCategory, t), 3);
    EXPECT_EQ (LastSet (kLayouts, kTapFunction, t), 1);
    ASSERT_TRUE (SeeUntil ("player-switch-imported", [&] (const juce::Image& image) { return redShare (image) > redBefore + 0.0003f; }))
        << "switch 1 does not show its imported red ring";

    // Exported again, the unit's layout reads back as the first file, byte for byte.
    const auto again = temp.dir.getChildFile ("Again.pblayout");
    ChooseFromLayoutMenu (6, "player-switch-layout-menu-again");
    if (HasFatalFailure())
        return;
    UseChooser ("Export Layout", again, "player-switch-export-again");
    if (HasFatalFailure())
        return;
    ASSERT_TRUE (WaitFor ([&] { return again.existsAsFile(); }, 30000)) << "no second layout file";
    EXPECT_EQ (again.loadFileAsString(), exported.loadFileAsString());

    // Layout 9, the master layout menu, asks before it shows, and asks again
    // when it is chosen while it is shown; OK goes there.
    for (const char* round : { "player-switch-master-question", "player-switch-master-again" })
    {
        const auto windowsBefore = Windows ("TK7-Raze");
        const auto screenBefore = Grab (round);
        Click (layout::master.x, layout::master.y);
        ConfirmQuestion (windowsBefore, screenBefore, layout::layoutsBlank, round);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE (SeeUntil (std::string (round) + "-shown", [&] (const juce::Image& image) {
            return tk7test::ShareNear (image, OnScreen (layout::masterButton), layout::ornYellow, 24) > 0.03f;
        })) << "layout 9's button did not light";
    }
    Click (layout::layout2.x, layout::layout2.y);
    ASSERT_TRUE (SeeUntil ("player-switch-layout2-again", [&] (const juce::Image& image) {
        return tk7test::ShareNear (image, OnScreen (layout::layout2Button), layout::ornYellow, 24) > 0.03f;
    })) << "layout 2's button did not light again";

    // The toolbar button closes the editor again: the grid is back.
    Click (layout::toolbarButton.x, layout::toolbarButton.y);
    ASSERT_TRUE (SeeUntil ("player-switch-closed", [&] (const juce::Image& image) {
        return tk7test::LargestDifference (image.getClippedImage (OnScreen (layout::colours)), grid) <= 16;
    })) << "the layout editor stayed";
    // And opens it again, on the layout it showed.
    Click (layout::toolbarButton.x, layout::toolbarButton.y);
    ASSERT_TRUE (SeeUntil ("player-switch-reopened", [&] (const juce::Image& image) {
        return tk7test::LargestDifference (image.getClippedImage (OnScreen (layout::colours)), grid) > 64
               && tk7test::ShareNear (image, OnScreen (layout::layout2Button), layout::ornYellow, 24) > 0.03f;
    })) << "the toolbar button did not open the layout editor on layout 2";
    ASSERT_TRUE (Quit());
}

TEST_F (PlayerSwitches, PerPresetSwitchEditorSetsAnOverride)
{
    Begin();
    if (HasFatalFailure())
        return;
    // Tools > PB Controllers > PB Per-Preset opens the per-preset editor on its Definitions page.
    ChooseFootControllerEditor (1, "player-switch-pp-menu");
    if (HasFatalFailure())
        return;
    const auto lit = [&] (const juce::Image& image, juce::Rectangle<int> tab) {
        return tk7test::ShareNear (image, OnScreen (tab), layout::ornYellow, 24) > 0.02f;
    };
    ASSERT_TRUE (SeeUntil ("player-switch-pp-open", [&] (const juce::Image& image) {
        return lit (image, layout::definitionsTab) && ! lit (image, layout::overridesTab);
    })) << "no per-preset editor";

    // Its Overrides tab lights and shows the layouts' override fields.
    Click (layout::overridesTab.getCentreX(), layout::overridesTab.getCentreY());
    ASSERT_TRUE (SeeUntil ("player-switch-pp-overrides", [&] (const juce::Image& image) {
        return lit (image, layout::overridesTab) && ! lit (image, layout::definitionsTab)
               && tk7test::ShareNear (image, OnScreen (layout::overridesBlank), layout::fieldGround, 4) > 0.95f
               && tk7test::HasInk (image, OnScreen (layout::override11), 32, 6);
    })) << "the Overrides page did not show";

    // Layout 1 switch 1 overridden by per-preset switch 1: the unit receives it, and once it
    // confirms, the field names the switch in the overridden colour.
    const auto overridden = [&] (const juce::Image& image) {
        return tk7test::ShareNear (image, OnScreen (layout::override11), layout::overrideGreen, 40) > 0.015f;
    };
    ASSERT_FALSE (overridden (Grab ("player-switch-pp-none"))) << "the field shows an override before any was set";
    const double t = LastMs();
    ChooseFromDropDown (layout::override11.getCentre(), 2, "player-switch-pp-list");
    if (HasFatalFailure())
        return;
    ASSERT_TRUE (WaitForSet (kPresetSwitches, kOverride11, 0, t)) << "the override was not written; sets:" << SetsAfter (t);
    ASSERT_TRUE (SeeUntil ("player-switch-pp-override", overridden)) << "the field does not show the override";
    ASSERT_TRUE (Quit());
}
