// A player with two simulated units: the quick start's run (scripts/simulated.sh)
// with a second unit's port given by the caller in TK7_EXTRA_SERIAL_PORTS, on an
// X server of its own, driven with the mouse and keys through xdotool. Both
// units are listed in the device picker at start; Cancel leaves the editor on
// the run's unit; Ctrl+K opens the picker again, and the second row chosen
// with Connect moves the editor to the second unit, which its own request log
// shows, and whose port the settings keep. Every wait is on a condition with a
// limit.
#include "PlayerDriver.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{
using namespace tk7player;

/** The picker's places in the main window at design size: the dialog is
    centred in the 1280 x 932 content below the window's own title bar (30
    high), its list's rows (24 high) start inside the list's border at 25,66,
    its buttons sit on its bottom row. */
constexpr juce::Point<int> kDialog { (1280 - 650) / 2, 30 + (932 - 400) / 2 };
const juce::Rectangle<int> kFirstRow = juce::Rectangle<int> (25, 66, 600, 24) + kDialog;
const juce::Rectangle<int> kSecondRow = kFirstRow.translated (0, 24);
constexpr juce::Point<int> kCancel = juce::Point<int> (450 + 40, 355 + 15) + kDialog;
constexpr juce::Point<int> kConnect = juce::Point<int> (545 + 40, 355 + 15) + kDialog;
/** A selected row's fill; a row's text is black. */
constexpr juce::uint32 kSelectedFill = 0xffadd8e6;

class PlayerSecondUnit : public ::testing::Test, protected PlayerSession
{
protected:
    /** The second unit, on a link path of this test's that holds "TK7", logging to its own file. */
    ::testing::AssertionResult StartSecondUnit()
    {
        int out[2];
        if (::pipe (out) != 0)
            return ::testing::AssertionFailure() << "no pipe";
        const bool started = second.Start ({ Binary ("tk7_sim_unit").getFullPathName().toStdString(), "--link",
                                             temp.dir.getChildFile ("TK7-Second").getFullPathName().toStdString(),
                                             "--name", "Second Rig", "--log", secondLog.getFullPathName().toStdString() },
                                           {}, out[1], -1);
        ::close (out[1]);
        std::string line;
        for (int i = 0; started && i < 5 && line.rfind ("PORT ", 0) != 0; ++i)
            line = ReadLine (out[0], 20000);
        ::close (out[0]);
        if (line.rfind ("PORT ", 0) != 0)
            return ::testing::AssertionFailure() << "the second unit did not start: " << line;
        secondPort = line.substr (5);
        return ::testing::AssertionSuccess();
    }

    /** The pixels of an area of the window in a colour, or (with `dark`) near black. */
    int Count (const juce::Image& screen, juce::Rectangle<int> area, juce::uint32 argb, bool dark = false) const
    {
        int n = 0;
        // Clear of the row's edges, which the anti-aliasing blends with its neighbours.
        area = area.reduced (4, 3);
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto px = screen.getPixelAt (contentX + x, contentY + y);
                n += dark ? (px.getBrightness() < 0.25f ? 1 : 0) : (px.getARGB() == argb ? 1 : 0);
            }
        return n;
    }

    /** The picker shown with two units listed, the first chosen: a selected first row and a second row of text. */
    bool SeeTwoUnitsListed (const std::string& name) const
    {
        return SeeUntil (
            name,
            [&] (const juce::Image& screen) {
                return Count (screen, kFirstRow, kSelectedFill) > 1000 && Count (screen, kSecondRow, 0, true) > 20;
            },
            60000);
    }

    /** How many requests of a sub-function the second unit has answered. */
    int SecondUnitAnswered (uint32_t sub) const
    {
        int n = 0;
        for (auto& r : ReadLog (secondLog))
            n += r.sub == sub ? 1 : 0;
        return n;
    }

    juce::File secondLog = temp.dir.getChildFile ("second-requests.log");
    std::string secondPort;
    Program second;
};
} // namespace

TEST_F (PlayerSecondUnit, TheQuickStartListsASecondUnitTheCallerNamesAndConnectsItFromThePicker)
{
    ASSERT_TRUE (StartDesktop (false));
    ASSERT_TRUE (StartSecondUnit());
    ASSERT_TRUE (WriteSettings());
    ASSERT_TRUE (StartSimulatedRun ({}, {}, { "TK7_EXTRA_SERIAL_PORTS=" + secondPort }));
    // The service's request log is there before any request.
    EXPECT_TRUE (serviceLog.existsAsFile()) << serviceLog.getFullPathName();

    // Two units named for the model: the picker opens at start and its scan asks each for its name.
    ASSERT_TRUE (SeeTwoUnitsListed ("player-second-unit-at-start")) << "the picker at start does not list two units";
    EXPECT_GT (SecondUnitAnswered (26), 0) << "the scan did not reach the second unit";

    // Cancel: the editor goes on to the run's unit, which its settings name.
    Click (kCancel.x, kCancel.y);
    ASSERT_TRUE (WaitForConnected());
    EXPECT_EQ (SecondUnitAnswered (46), 0) << "the second unit was polled before it was chosen";

    // Ctrl+K: the picker again, both units listed; the second row, then Connect.
    Key ("ctrl+k");
    ASSERT_TRUE (SeeTwoUnitsListed ("player-second-unit-picker")) << "Ctrl+K did not list both units";
    Click (kSecondRow.getCentreX(), kSecondRow.getCentreY());
    ASSERT_TRUE (SeeUntil ("player-second-unit-chosen", [&] (const juce::Image& screen) {
        return Count (screen, kSecondRow, kSelectedFill) > 1000 && Count (screen, kFirstRow, kSelectedFill) == 0;
    })) << "the second row was not chosen";
    Click (kConnect.x, kConnect.y);

    // The editor polls the second unit, and at its end keeps that unit's port for the next start.
    EXPECT_TRUE (WaitFor ([&] { return SecondUnitAnswered (46) >= 3; }, 60000)) << "the second unit is not polled";
    Screenshot ("player-second-unit-connected");
    ASSERT_TRUE (Quit());
    EXPECT_EQ (Setting ("MIDI_IN"), juce::String (secondPort));
    EXPECT_EQ (Setting ("MIDI_OUT"), juce::String (secondPort));
}
