// A player moves a microphone on the Cab block's IR page of the built editor,
// against the simulated unit program, on an X server of its own, with the
// mouse through xdotool: the marker is found on the screen, dragged, and the
// unit's request log shows both of its coordinates as the fractions of where
// the hand let go; a double-click resets both and the marker follows the
// unit's values. The same page names the cabs the unit plays, a number
// typed into a slot's readout reaches the unit and renames the slot, and the
// first cab's Browse button opens the cab picker, whose clicked cab reaches
// the unit as that slot's bank and number. Every wait is on a condition with
// a limit.
#include "PlayerDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace
{
using namespace tk7player;

constexpr uint32_t kCab = 62, kMic1X = 93, kMic1Y = 97, kBank2 = 1, kNumber2 = 5;

/** Places of the main window at design size: the Cab's grid cell (the fourth
    of the unit's first row) and the editor's eighth page tab, "IR". */
constexpr juce::Point<int> kCabCell { 372, 222 }, kIrTab { 245, 836 };
/** Where the first pad's marker may stand: its travel area in the window. */
const juce::Rectangle<int> kMic1Travel { 430, 857, 118, 84 };
/** The marker's colour. */
constexpr juce::uint32 kMarkerColour = 0xFF00CCFF;
/** The two cab name labels in the window, one above the other, and the second slot's number box. */
const juce::Rectangle<int> kCabName1 { 305, 619, 240, 24 }, kCabName2 { 305, 709, 240, 24 };
constexpr juce::Point<int> kNumber2Box { 607, 721 };
/** The first cab's Browse button, and the fourth cab of the picker's first column (the picker
    opens below the menu bar with the cab the slot plays, the first factory cab, on top). */
constexpr juce::Point<int> kBrowse1 { 521, 592 }, kFourthCab { 160, 221 };
constexpr uint32_t kBank1 = 0, kNumber1 = 4;
// How long an opened picker takes no choice (the picker's own guard).
constexpr int kPickerChoiceGuardMs = 200;
/** The colour of a standard-resolution cab's name. */
constexpr juce::uint32 kStandardName = 0xFF008000;

class PlayerCab : public ::testing::Test, protected PlayerSession
{
protected:
    /** The centre of the marker's dot (its pixels of the marker's own colour) on the screen, in design
        coordinates, when it is drawn in the travel area. */
    std::optional<juce::Point<int>> MarkerOn (const juce::Image& screen) const
    {
        juce::Rectangle<int> found;
        bool any = false;
        const auto area = kMic1Travel.expanded (8);
        for (int y = area.getY(); y <= area.getBottom(); ++y)
            for (int x = area.getX(); x <= area.getRight(); ++x)
                if (screen.getPixelAt (contentX + x, contentY + y).getARGB() == kMarkerColour)
                {
                    found = any ? found.getUnion ({ x, y, 1, 1 }) : juce::Rectangle<int> (x, y, 1, 1);
                    any = true;
                }
        if (! any || found.getWidth() > 14 || found.getHeight() > 14)
            return std::nullopt;
        return found.getCentre(); // the dot's full pixels lie from 3 before its centre to 2 after
    }

    /** Waits until the marker is seen within a pixel of a point. */
    bool SeeMarkerAt (const std::string& name, juce::Point<int> p)
    {
        return SeeUntil (name, [&] (const juce::Image& screen) {
            const auto at = MarkerOn (screen);
            return at.has_value() && std::abs (at->x - p.x) <= 1 && std::abs (at->y - p.y) <= 1;
        });
    }

    void Move (juce::Point<int> p) const
    {
        Xdo ({ "mousemove", std::to_string (contentX + p.x), std::to_string (contentY + p.y) });
    }

    /** The pixels of an area drawn in a colour (within the anti-aliasing's reach), as a set of points. */
    std::vector<juce::Point<int>> Drawn (const juce::Image& screen, juce::Rectangle<int> area, juce::uint32 argb) const
    {
        const juce::Colour want (argb);
        std::vector<juce::Point<int>> out;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto px = screen.getPixelAt (contentX + x, contentY + y);
                if (std::abs (px.getRed() - want.getRed()) + std::abs (px.getGreen() - want.getGreen())
                        + std::abs (px.getBlue() - want.getBlue()) < 60)
                    out.push_back ({ x, y });
            }
        return out;
    }

    /** Waits for a write of the Cab's parameter by that function (9 a plain set, 82 a float) with the value, after a time of the log. */
    bool WroteCab (uint32_t param, uint32_t sub, float value, double after)
    {
        return WaitForRequest (
            [&] (const Request& r) { return r.effect == kCab && r.param == param && r.sub == sub && std::abs (r.value - value) < 1.0e-4f; },
            after, 20000);
    }

    /** The Cab's writes by that function after a time of the log, as " param=value@ms". */
    std::string CabWrites (uint32_t sub, double after)
    {
        std::string out;
        for (auto& r : Log())
            if (r.ms >= after && r.effect == kCab && r.sub == sub)
                out += " " + std::to_string (r.param) + "=" + std::to_string (r.value) + "@" + std::to_string ((int) r.ms);
        return out;
    }

    /** Shows the Cab and its IR page, clicking the tab again when a loaded desktop lost the first click. */
    ::testing::AssertionResult ShowIrPage (uint32_t polledParam)
    {
        double t = LastMs();
        Click (kCabCell.x, kCabCell.y);
        // Its page is live once the editor asks which of its knobs carry a modifier.
        if (! WaitForRequest ([] (const Request& r) { return r.effect == kCab && r.sub == 57; }, t, 20000))
            return ::testing::AssertionFailure() << "the Cab was not shown";
        for (int attempt = 0; attempt < 2; ++attempt)
        {
            t = LastMs();
            Click (kIrTab.x, kIrTab.y);
            if (WaitForRequest ([polledParam] (const Request& r) { return r.effect == kCab && r.param == polledParam && r.sub == 26; }, t, 10000))
                return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "the IR page did not poll parameter " << polledParam;
    }
};
} // namespace

TEST_F (PlayerCab, DraggingAMicrophoneSendsBothCoordinatesAndADoubleClickResetsThem)
{
    ASSERT_TRUE (StartDesktop (false));
    ASSERT_TRUE (WriteSettings());
    ASSERT_TRUE (StartSimulatedRun());
    ASSERT_TRUE (WaitForConnected());

    // The Cab, then its IR page: the editor asks the unit where both microphones are, with their texts.
    ASSERT_TRUE (ShowIrPage (kMic1Y));
    for (auto& r : Log())
        EXPECT_FALSE (r.effect == kCab && r.param == kMic1Y && r.sub == 27) << "the pad's second coordinate asked as an index";

    // The unit holds the microphone at the top-left corner of its travel.
    ASSERT_TRUE (SeeMarkerAt ("player-cab-ir", kMic1Travel.getPosition()))
        << "no marker where the unit has the microphone; seen at "
        << MarkerOn (Grab ("player-cab-ir")).value_or (juce::Point<int> (-1, -1)).toString() << " content " << contentX << "," << contentY;
    const auto marker = *MarkerOn (Grab ("player-cab-ir"));

    // Dragged down and across; let go inside the travel.
    const juce::Point<int> end { kMic1Travel.getX() + 30, kMic1Travel.getY() + 63 };
    const float across = 30.0f / (float) kMic1Travel.getWidth(), down = 63.0f / (float) kMic1Travel.getHeight();
    double t = LastMs();
    Move (marker);
    Xdo ({ "mousedown", "1" });
    for (int step = 1; step <= 6; ++step)
        Move (marker + (end - marker) * step / 6);
    Xdo ({ "mouseup", "1" });
    EXPECT_TRUE (WroteCab (kMic1X, 82, across, t)) << "the across coordinate did not reach the unit:" << CabWrites (82, t);
    EXPECT_TRUE (WroteCab (kMic1Y, 82, down, t)) << "the up-and-down coordinate did not reach the unit:" << CabWrites (82, t);
    for (auto& r : Log())
        EXPECT_FALSE (r.ms >= t && r.effect == kCab && r.sub == 9) << "a plain set of parameter " << r.param;
    EXPECT_TRUE (SeeMarkerAt ("player-cab-mic-moved", end)) << "the marker did not stay where the unit has it";

    // A double-click on the marker: both back to the unit's defaults, the middle, where the marker goes.
    t = LastMs();
    Move (end);
    Xdo ({ "click", "--repeat", "2", "--delay", "80", "1" });
    for (auto param : { kMic1X, kMic1Y })
        EXPECT_TRUE (WaitForRequest ([&] (const Request& r) { return r.effect == kCab && r.param == param && r.sub == 15; }, t, 20000))
            << "no reset of parameter " << param;
    EXPECT_TRUE (SeeMarkerAt ("player-cab-mic-reset", kMic1Travel.getCentre())) << "the marker did not follow the unit's reset";

    ASSERT_TRUE (Quit());
}

TEST_F (PlayerCab, TheIrPageNamesTheUnitsCabsAndATypedNumberRenamesItsSlot)
{
    ASSERT_TRUE (StartDesktop (false));
    ASSERT_TRUE (WriteSettings());
    ASSERT_TRUE (StartSimulatedRun());
    ASSERT_TRUE (WaitForConnected());

    // The page has no bank control, yet the editor asks the unit which bank each slot plays.
    ASSERT_TRUE (ShowIrPage (kNumber2));
    EXPECT_TRUE (WaitForRequest ([] (const Request& r) { return r.effect == kCab && r.param == kBank2 && r.sub == 26; }, 0, 10000))
        << "the second slot's bank was not asked";

    // Both slots play the first factory cab, a standard one: both names are drawn in its colour.
    std::vector<juce::Point<int>> before;
    ASSERT_TRUE (SeeUntil ("player-cab-ir-names", [&] (const juce::Image& screen) {
        before = Drawn (screen, kCabName2, kStandardName);
        return Drawn (screen, kCabName1, kStandardName).size() > 20 && before.size() > 20;
    })) << "the cab names are not shown";

    // The player types 12 into the second slot's number: the unit is told cab 12 (11 counted
    // from 0) with a plain set, and the slot's label shows that cab's name.
    double t = LastMs();
    Click (kNumber2Box.x, kNumber2Box.y);
    Key ("ctrl+a");
    Type ("12");
    Key ("Return");
    EXPECT_TRUE (WroteCab (kNumber2, 9, 11.0f, t)) << "the typed number did not reach the unit:" << CabWrites (9, t);
    EXPECT_TRUE (SeeUntil ("player-cab-ir-renamed", [&] (const juce::Image& screen) {
        const auto now = Drawn (screen, kCabName2, kStandardName);
        return now.size() > 20 && now != before;
    })) << "the second slot's name did not change";

    ASSERT_TRUE (Quit());
}

TEST_F (PlayerCab, TheBrowseButtonOpensTheCabPickerAndTheClickedCabReachesTheUnit)
{
    ASSERT_TRUE (StartDesktop (false));
    ASSERT_TRUE (WriteSettings());
    ASSERT_TRUE (StartSimulatedRun());
    ASSERT_TRUE (WaitForConnected());
    ASSERT_TRUE (ShowIrPage (kNumber1));
    std::vector<juce::Point<int>> before;
    ASSERT_TRUE (SeeUntil ("player-cab-browse", [&] (const juce::Image& screen) {
        before = Drawn (screen, kCabName1, kStandardName);
        return before.size() > 20;
    })) << "the first cab's name is not shown";

    // Browse: the picker covers the page, the cabs listed by their numbers and names.
    Click (kBrowse1.x, kBrowse1.y);
    ASSERT_TRUE (SeeUntil ("player-cab-picker", [&] (const juce::Image& screen) {
        return Drawn (screen, kCabName1, kStandardName).size() < before.size() / 3;
    })) << "the picker did not open over the page";

    // The picker takes no choice in its first moments, which belong to the click that opened
    // it; the player's next click comes after them.
    juce::Thread::sleep (2 * kPickerChoiceGuardMs);

    // A click on the fourth factory cab (number 3 counted from 0, bank 0): the first slot's bank,
    // then its number, each with a plain set.
    const double t = LastMs();
    Click (kFourthCab.x, kFourthCab.y);
    ASSERT_TRUE (WroteCab (kNumber1, 9, 3.0f, t)) << "the chosen cab did not reach the unit:" << CabWrites (9, 0)
                                                  << " (click at " << (int) t << ")";
    EXPECT_TRUE (WroteCab (kBank1, 9, 0.0f, t)) << "the bank was not written";
    std::vector<uint32_t> order;
    for (auto& r : Log())
        if (r.ms >= t && r.effect == kCab && r.sub == 9)
            order.push_back (r.param);
    EXPECT_EQ (order, (std::vector<uint32_t> { kBank1, kNumber1 })) << "bank, then number, once each";

    // The picker closes and the slot's label names the chosen cab.
    EXPECT_TRUE (SeeUntil ("player-cab-chosen", [&] (const juce::Image& screen) {
        const auto now = Drawn (screen, kCabName1, kStandardName);
        return now.size() > 20 && now != before;
    })) << "the first slot's name did not change";

    ASSERT_TRUE (Quit());
}
