// A player moves a microphone on the Cab block's IR page of the built editor,
// against the simulated unit program, on an X server of its own, with the
// mouse through xdotool: the marker is found on the screen, dragged, and the
// unit's request log shows both of its coordinates as the fractions of where
// the hand let go; a double-click resets both and the marker follows the
// unit's values. Every wait is on a condition with a limit.
#include "PlayerDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace
{
using namespace tk7player;

constexpr uint32_t kCab = 62, kMic1X = 93, kMic1Y = 97;

/** Places of the main window at design size: the Cab's grid cell (the fourth
    of the unit's first row) and the editor's eighth page tab, "IR". */
constexpr juce::Point<int> kCabCell { 372, 222 }, kIrTab { 245, 836 };
/** Where the first pad's marker may stand: its travel area in the window. */
const juce::Rectangle<int> kMic1Travel { 430, 741, 118, 84 };
/** The marker's colour. */
constexpr juce::uint32 kMarkerColour = 0xFF00CCFF;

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
};
} // namespace

TEST_F (PlayerCab, DraggingAMicrophoneSendsBothCoordinatesAndADoubleClickResetsThem)
{
    ASSERT_TRUE (StartDesktop (false));
    ASSERT_TRUE (StartUnit());
    ASSERT_TRUE (WriteSettings());
    ASSERT_TRUE (StartEditor());
    ASSERT_TRUE (WaitForConnected());

    // The Cab, then its IR page: the editor asks the unit where both microphones are, with their texts.
    double t = LastMs();
    Click (kCabCell.x, kCabCell.y);
    // Its page is live once the editor asks which of its knobs carry a modifier.
    ASSERT_TRUE (WaitForRequest ([] (const Request& r) { return r.effect == kCab && r.sub == 57; }, t, 20000)) << "the Cab was not shown";
    // On a loaded desktop the first click can land before the tab takes clicks; the player clicks again.
    bool shown = false;
    for (int attempt = 0; attempt < 2 && ! shown; ++attempt)
    {
        t = LastMs();
        Click (kIrTab.x, kIrTab.y);
        shown = WaitForRequest ([] (const Request& r) { return r.effect == kCab && r.param == kMic1Y && r.sub == 26; }, t, 10000);
    }
    ASSERT_TRUE (shown) << "the IR page's pad was not polled";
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
    t = LastMs();
    Move (marker);
    Xdo ({ "mousedown", "1" });
    for (int step = 1; step <= 6; ++step)
        Move (marker + (end - marker) * step / 6);
    Xdo ({ "mouseup", "1" });
    const auto wrote = [&] (uint32_t param, float value) {
        return WaitForRequest (
            [&] (const Request& r) { return r.effect == kCab && r.param == param && r.sub == 82 && std::abs (r.value - value) < 1.0e-4f; },
            t, 20000);
    };
    const auto writes = [&] {
        std::string out;
        for (auto& r : Log())
            if (r.ms >= t && r.effect == kCab && r.sub == 82)
                out += " " + std::to_string (r.param) + "=" + std::to_string (r.value);
        return out;
    };
    EXPECT_TRUE (wrote (kMic1X, across)) << "the across coordinate did not reach the unit:" << writes();
    EXPECT_TRUE (wrote (kMic1Y, down)) << "the up-and-down coordinate did not reach the unit:" << writes();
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
