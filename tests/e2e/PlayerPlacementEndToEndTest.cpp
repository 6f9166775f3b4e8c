// Where the editor's questions, choosers and windows open, as a player meets
// them: the real TK7-Raze program against the simulated unit program, on a
// bare X server and under a window manager, driven from outside with xdotool.
// The player first drags the editor away from the screen's centre, so that
// "over the editor" and "centred on the screen" are told apart
// (player-place-*.png, with -wm under the window manager).
#include "PlayerDriver.h"

#include "support/Screenshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace tk7player;

namespace
{
namespace at
{
// The editor's title bar (a part clear of its buttons), at design size.
constexpr juce::Point<int> titleBar { 700, 12 };
// The manager's slot 0 with the browser pane open, its Save, close (X) and Refresh buttons.
constexpr juce::Point<int> slot0 { 520, 190 }, managerSave { 1196, 896 }, managerClose { 1244, 100 }, managerRefresh { 1236, 149 };
// The menu bar's Tools menu and its Kor-Change item.
constexpr juce::Point<int> toolsMenu { 431, 48 }, korChangeItem { 456, 128 };
} // namespace at

/** How far the player drags the editor from where it opens. */
constexpr juce::Point<int> kEditorDrag { 300, 80 };
/** How far a box's centre may lie from its window's (the window manager's frame and rounding). */
constexpr int kCentreSlack = 40;

class PlayerPlacement : public ::testing::TestWithParam<bool>, protected PlayerSession
{
protected:
    PlayerPlacement() : PlayerSession (GetParam() ? "-wm" : "") {}

    void Begin()
    {
        ASSERT_TRUE (StartDesktop (GetParam()));
        ASSERT_TRUE (StartUnit());
        ASSERT_TRUE (WriteSettings ({ { "PROMPT_MANAGER_LOAD", "0" } }));
        StartConnected();
    }

    /** The editor, connected; after a restart, on requests of its own (the log holds the earlier run's). */
    void StartConnected()
    {
        const double since = logFile.existsAsFile() ? LastMs() : 0.0;
        ASSERT_TRUE (StartEditor());
        if (since <= 0.0)
        {
            ASSERT_TRUE (WaitForConnected());
            return;
        }
        ASSERT_TRUE (WaitForRequest ([] (const Request& r) { return r.sub == 46; }, since, 100000)) << "never connected again";
        // What the start reads from the unit, then two seconds of polling alone.
        ASSERT_TRUE (WaitFor (
            [&] {
                const auto log = Log();
                if (log.empty() || log.back().ms < since + 2000.0)
                    return false;
                for (auto it = log.rbegin(); it != log.rend() && it->ms > log.back().ms - 2000.0; ++it)
                    if (it->sub == 28 || it->sub == 31 || it->sub == 75)
                        return false;
                return true;
            },
            100000))
            << "the start's reading never ended";
    }

    /** The player drags a window by its title bar, a point at `grip` inside it, by `by`. */
    void Drag (const std::string& id, juce::Point<int> grip, juce::Point<int> by)
    {
        const auto start = Geometry (id).getPosition();
        const auto from = start + grip;
        Xdo ({ "mousemove", std::to_string (from.x), std::to_string (from.y) });
        Xdo ({ "mousedown", "1" });
        // At a player's pace: each step once the window has followed the last,
        // so no step's pointer position is reported against a place the
        // window has already left.
        for (int step = 1; step <= 12; ++step)
        {
            const auto p = from + by * step / 12;
            Xdo ({ "mousemove", std::to_string (p.x), std::to_string (p.y) });
            ASSERT_TRUE (WaitFor ([&] { return Geometry (id).getPosition() == start + by * step / 12; }, 20000))
                << "the window did not follow step " << step << " of the drag: " << Geometry (id).toString();
        }
        Xdo ({ "mouseup", "1" });
        ASSERT_TRUE (WaitFor ([&] { return Geometry (id).getPosition() == start + by; }, 20000))
            << "the window did not follow the drag: " << Geometry (id).toString();
    }

    /** The editor where the player put it: the driver's design points follow it. */
    void FollowEditor()
    {
        const auto area = Geometry (window);
        contentX = area.getX();
        contentY = area.getY();
    }

    /** The shown windows with a name, but the editor's and the window manager's own. */
    std::set<std::string> OtherWindows() const
    {
        std::set<std::string> out;
        for (auto& id : Windows (""))
        {
            const auto name = juce::String (Xdo ({ "getwindowname", id })).trim();
            if (id != window && name.isNotEmpty() && name != "Openbox")
                out.insert (id);
        }
        return out;
    }

    /** Waits for a window that was not shown before; "" when none came. */
    std::string NewWindow (const std::set<std::string>& before, int limitMs = 20000) const
    {
        std::string found;
        WaitFor (
            [&] {
                for (auto& id : OtherWindows())
                    if (before.count (id) == 0)
                        return ! (found = id).empty();
                return false;
            },
            limitMs);
        return found;
    }

    /** A window asked for by `ask` opens over the editor and goes with Escape. */
    void ExpectOverTheEditor (const char* what, const std::function<void()>& ask)
    {
        SCOPED_TRACE (what);
        const auto before = OtherWindows();
        ask();
        const auto shown = NewWindow (before);
        ASSERT_FALSE (shown.empty()) << "nothing opened";
        Screenshot (std::string ("player-place-") + what);
        const auto box = Geometry (shown), editor = Geometry (window);
        const auto screen = juce::Rectangle<int> (0, 0, 1920, 1200);
        EXPECT_LE (box.getCentre().getDistanceFrom (editor.getCentre()), kCentreSlack)
            << box.toString() << " over the editor at " << editor.toString();
        EXPECT_GT (box.getCentre().getDistanceFrom (screen.getCentre()), 150) << box.toString() << " centred on the screen";
        Key ("Escape");
        ASSERT_TRUE (WaitFor ([&] { return OtherWindows().count (shown) == 0; }, 20000)) << "Escape left it open";
    }
};
} // namespace

TEST_P (PlayerPlacement, TheManagersQuestionsAndChooserOpenOverTheEditor)
{
    Begin();
    if (HasFatalFailure())
        return;
    Drag (window, at::titleBar, kEditorDrag);
    if (HasFatalFailure())
        return;
    FollowEditor();

    // The manager, and a slot renamed from its context menu: a pending change.
    Key ("ctrl+m");
    const auto slotArea = juce::Rectangle<int> (at::slot0.x - 40, at::slot0.y - 8, 160, 16) + juce::Point<int> (contentX, contentY);
    const auto before = Grab ("player-place-editor").getClippedImage (slotArea);
    ASSERT_TRUE (SeeUntil ("player-place-manager", [&] (const juce::Image& image) {
        return tk7test::LargestDifference (image.getClippedImage (slotArea), before) > 64;
    })) << "no manager";
    Click (at::slot0.x, at::slot0.y);
    const auto named = Grab ("player-place-selected").getClippedImage (slotArea);
    Key ("F2");
    Type ("Moved Name");
    Key ("Return");
    ASSERT_TRUE (SeeUntil ("player-place-renamed", [&] (const juce::Image& image) {
        return tk7test::LargestDifference (image.getClippedImage (slotArea), named) > 64;
    })) << "the slot was not renamed";

    // Import... from the slot's context menu: the chooser opens after the menu
    // has taken the system's focus from the editor.
    ExpectOverTheEditor ("import-chooser", [&] {
        Click (at::slot0.x, at::slot0.y, 3);
        // Cut, Copy, Clear, Rename, Import... (Paste and Alphabetize are off).
        Key ("Down Down Down Down Down Return");
    });
    ExpectOverTheEditor ("save-question", [&] { Click (at::managerSave.x, at::managerSave.y); });
    ExpectOverTheEditor ("close-question", [&] { Click (at::managerClose.x, at::managerClose.y); });
    ExpectOverTheEditor ("refresh-question", [&] { Click (at::managerRefresh.x, at::managerRefresh.y); });
}

TEST_P (PlayerPlacement, WindowsKeepThePlaceTheEditorGaveOrThePlayerChoseNotOneNobodyAskedFor)
{
    Begin();
    if (HasFatalFailure())
        return;
    Drag (window, at::titleBar, kEditorDrag);
    if (HasFatalFailure())
        return;
    FollowEditor();
    const auto editorPlace = Geometry (window);

    // The exchange opens over the editor; moved with no button held (as a
    // window manager places a window), closed, and the editor quits.
    // Tools > Kor-Change; the item waits (disabled) while the start's work
    // runs, so the menu is opened again until the window shows.
    juce::Image lastBeneath; // the screen as it stood before the last click on the item
    const auto openExchange = [&] {
        const auto menuArea = juce::Rectangle<int> (at::korChangeItem.x - 10, at::korChangeItem.y - 6, 60, 12)
                              + juce::Point<int> (contentX, contentY);
        std::string shown;
        for (int attempt = 0; attempt < 8 && shown.empty(); ++attempt)
        {
            const auto closed = Grab ("player-place-menu").getClippedImage (menuArea);
            Click (at::toolsMenu.x, at::toolsMenu.y);
            if (! SeeUntil ("player-place-menu", [&] (const juce::Image& image) {
                    return tk7test::LargestDifference (image.getClippedImage (menuArea), closed) > 64;
                }))
                continue;
            lastBeneath = Grab ("player-place-menu");
            Click (at::korChangeItem.x, at::korChangeItem.y);
            shown = WaitForWindow ("Kor-Change", 8000);
            if (shown.empty())
                Key ("Escape"); // a menu left open by a click on a disabled item
        }
        // The player moves it once they see it: the framework puts a window
        // back where it stood when it first draws itself.
        if (! shown.empty())
        {
            const auto inside = Geometry (shown).reduced (40);
            EXPECT_TRUE (SeeUntil ("player-place-exchange", [&] (const juce::Image& image) {
                return tk7test::LargestDifference (image.getClippedImage (inside), lastBeneath.getClippedImage (inside)) > 64;
            })) << "the exchange window never drew itself";
        }
        return shown;
    };
    auto exchange = openExchange();
    ASSERT_FALSE (exchange.empty()) << "no exchange window";
    const auto given = Geometry (exchange);
    EXPECT_LE (given.getCentre().getDistanceFrom (editorPlace.getCentre()), kCentreSlack) << given.toString();
    Xdo ({ "windowmove", exchange, "50", "50" });
    ASSERT_TRUE (WaitFor ([&] { return Geometry (exchange).getPosition() == juce::Point<int> (50, 50); }, 20000))
        << "the exchange stands at " << Geometry (exchange).toString();
    ASSERT_TRUE (RequestClose (display, std::stoul (exchange)));
    ASSERT_TRUE (WaitFor ([&] { return Windows ("Kor-Change").empty(); }, 20000)) << "the exchange window stayed";
    // The editor too, moved with no button held before it quits.
    Xdo ({ "windowmove", window, "5", "5" });
    ASSERT_TRUE (WaitFor ([&] { return Geometry (window).getPosition() == juce::Point<int> (5, 5); }, 20000));
    ASSERT_TRUE (Quit());
    const auto placeOf = [] (const juce::String& state) {
        const auto words = juce::StringArray::fromTokens (state, false);
        return juce::Point<int> (words[0].getIntValue(), words[1].getIntValue());
    };
    EXPECT_EQ (placeOf (Setting ("KORCHANGE_WINDOW_STATE")), given.getPosition()) << Setting ("KORCHANGE_WINDOW_STATE");
    EXPECT_EQ (placeOf (Setting ("MAIN_WINDOW_STATE")), editorPlace.getPosition()) << Setting ("MAIN_WINDOW_STATE");

    // The next start: the editor where the player dragged it, the exchange where the editor put it.
    StartConnected();
    if (HasFatalFailure())
        return;
    EXPECT_EQ (Geometry (window).getPosition(), editorPlace.getPosition());
    FollowEditor();
    exchange = openExchange();
    ASSERT_FALSE (exchange.empty()) << "no exchange window after the restart";
    EXPECT_EQ (Geometry (exchange).getPosition(), given.getPosition());

    // Dragged by the player by its title bar: that place is kept and used next time.
    Drag (exchange, { 300, 12 }, { -120, -90 });
    if (HasFatalFailure())
        return;
    const auto chosen = Geometry (exchange).getPosition();
    Screenshot ("player-place-exchange-moved");
    ASSERT_TRUE (RequestClose (display, std::stoul (exchange)));
    ASSERT_TRUE (WaitFor ([&] { return Windows ("Kor-Change").empty(); }, 20000));
    ASSERT_TRUE (Quit());
    EXPECT_EQ (placeOf (Setting ("KORCHANGE_WINDOW_STATE")), chosen) << Setting ("KORCHANGE_WINDOW_STATE");
    StartConnected();
    if (HasFatalFailure())
        return;
    FollowEditor();
    exchange = openExchange();
    ASSERT_FALSE (exchange.empty());
    EXPECT_EQ (Geometry (exchange).getPosition(), chosen);
    ASSERT_TRUE (Quit());
}

INSTANTIATE_TEST_SUITE_P (Desktops, PlayerPlacement, ::testing::Values (false, true),
                          [] (const ::testing::TestParamInfo<bool>& info) { return info.param ? "WindowManager" : "BareServer"; });
