// The built editor as a player drives it: the real TK7-Raze program against
// the simulated unit program on a pseudo-terminal, on an X server of its own,
// driven from outside by synthetic mouse and keys (xdotool) and pictured with
// screenshots (player-*.png), once on a bare server and once under a light
// window manager (openbox), which moves the keyboard focus between windows as
// a desktop does. What it checks is what the unit received (its request log)
// and how the editor ended: exit status 0, nothing on stderr. Every wait is
// on a condition with a limit, never a fixed pause.
#include "PlayerDriver.h"
#include "sim/SimPackedPreset.h"
#include "support/FamilyPresets.h"
#include "support/Screenshot.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace
{
using namespace tk7player;

constexpr uint32_t kAmp = 58, kDrive = 7, kTunerBlock = 35;

/** Places of the main window the player uses, from its top-left corner at
    design size: the Amp's grid cell, the Drive knob of the Amp's first page
    and its readout, the preset name field, and a quiet spot of the grid. */
constexpr juce::Point<int> kAmpCell { 266, 222 }, kDriveKnob { 346, 630 }, kDriveReadout { 346, 584 },
    kPresetName { 758, 84 }, kQuiet { 900, 262 };

/** Requests per second, idle (status, the shown block's value and watch
    polls), and what the scene manager's rows may add: 8 rows, 4 columns,
    3 requests each every 100 ms. */
constexpr double kIdleBound = 250.0, kSceneRowsBound = 8 * 4 * 3 * 10.0;

/** The parameter: whether a window manager runs on the test's display. */
class PlayerEndToEnd : public ::testing::TestWithParam<bool>, protected PlayerSession
{
protected:
    PlayerEndToEnd() : PlayerSession (GetParam() ? "-wm" : "") {}
};
} // namespace

TEST_P (PlayerEndToEnd, ConnectEditRenameOpenPanelsPauseAndQuit)
{
    ASSERT_TRUE (StartDesktop (GetParam()));
    ASSERT_TRUE (WriteSettings());
    ASSERT_TRUE (StartSimulatedRun());
    ASSERT_TRUE (WaitForConnected());
    Screenshot ("player-connected");
    // Requests per second idle, with the Amp on show.
    auto anyWrite = [] (const Request& r) {
        return r.effect != 1 && (r.sub == 9 || r.sub == 82 || (r.sub >= 10 && r.sub <= 22) || (r.sub >= 35 && r.sub <= 39));
    };

    // Select the Amp on the grid: the editor asks for its values.
    double t = LastMs();
    Click (kAmpCell.x, kAmpCell.y);
    // Its page is live once the editor asks which of its knobs carry a modifier.
    ASSERT_TRUE (WaitForRequest ([] (const Request& r) { return r.effect == kAmp && r.sub == 57; }, t, 20000))
        << "the Amp was not shown";
    Screenshot ("player-amp");

    // Drag the Drive knob up: normalised values on the wire.
    t = LastMs();
    Xdo ({ "mousemove", std::to_string (contentX + kDriveKnob.x), std::to_string (contentY + kDriveKnob.y) });
    Xdo ({ "mousedown", "1" });
    for (int step = 1; step <= 6; ++step)
        Xdo ({ "mousemove", std::to_string (contentX + kDriveKnob.x), std::to_string (contentY + kDriveKnob.y - 6 * step) });
    Xdo ({ "mouseup", "1" });
    ASSERT_TRUE (WaitForRequest ([] (const Request& r) { return r.effect == kAmp && r.param == kDrive && r.sub == 82; }, t, 20000))
        << "the drag sent nothing";

    // Type 5 into the Drive readout: the unit receives a half, as the 0-10 scale says.
    // On a loaded desktop the first click can land before the readout takes clicks; the player clicks again.
    const auto typedHalf = [] (const Request& r) {
        return r.effect == kAmp && r.param == kDrive && r.sub == 82 && std::abs (r.value - 0.5f) < 1.0e-4f;
    };
    bool typed = false;
    for (int attempt = 0; attempt < 2 && ! typed; ++attempt)
    {
        t = LastMs();
        Click (kDriveReadout.x, kDriveReadout.y);
        Xdo ({ "type", "--delay", "40", "5" });
        Xdo ({ "key", "Return" });
        typed = WaitForRequest (typedHalf, t, 10000);
    }
    ASSERT_TRUE (typed) << "the typed value did not reach the unit as 0.5";
    Screenshot ("player-typed");

    // The leveling window opens and closes from its key; the main window takes
    // the keyboard back, so the name typed next goes into the name field.
    Xdo ({ "key", "ctrl+l" });
    ASSERT_TRUE (WaitFor ([&] { return ! Windows ("Preset Leveling").empty(); }, 20000)) << "no leveling window";
    Screenshot ("player-leveling");
    Xdo ({ "key", "ctrl+l" });
    ASSERT_TRUE (WaitFor ([&] { return Windows ("Preset Leveling").empty(); }, 20000)) << "the leveling window stayed";

    // Rename the preset: the name goes to the unit and no key runs a command.
    t = LastMs();
    Click (kPresetName.x, kPresetName.y);
    Xdo ({ "type", "--delay", "40", "Crunch Rhythm" });
    Xdo ({ "key", "Return" });
    ASSERT_TRUE (WaitForRequest ([] (const Request& r) { return r.sub == 40; }, t, 20000)) << "the name was not sent";
    for (auto& r : Log())
        EXPECT_FALSE (r.ms >= t && anyWrite (r)) << "a key ran a command: sub-function " << r.sub << " effect " << r.effect;
    Screenshot ("player-renamed");

    // Idle, then with the scene manager open: the rows poll every 100 ms
    // (three requests per column of each of the eight rows at most).
    Xdo ({ "mousemove", std::to_string (contentX + kQuiet.x), std::to_string (contentY + kQuiet.y) });
    t = LastMs();
    const double idleEnd = Span (t, 3000.0);
    const double idle = RateOver (Log(), t, idleEnd);
    EXPECT_LT (idle, kIdleBound) << "requests per second, idle";
    Xdo ({ "key", "s" });
    ASSERT_TRUE (WaitForRequest ([] (const Request& r) { return r.sub == 88; }, idleEnd, 20000)) << "no scene manager";
    t = LastMs();
    const double scenesEnd = Span (t, 3000.0);
    const double scenes = RateOver (Log(), t, scenesEnd);
    EXPECT_LE (scenes, idle + kSceneRowsBound) << "requests per second with the scene manager open";
    Screenshot ("player-scenes");
    Xdo ({ "key", "s" });
    ASSERT_TRUE (WaitFor (
        [&] {
            const auto log = Log();
            const double now = log.empty() ? 0.0 : log.back().ms;
            for (auto it = log.rbegin(); it != log.rend() && it->ms > now - 1000.0; ++it)
                if (it->sub == 88 || it->sub == 90)
                    return false;
            return now > scenesEnd + 1000.0;
        },
        20000))
        << "the scene manager did not close";

    // The tuner reads its values while open.
    t = LastMs();
    Xdo ({ "key", "ctrl+t" });
    ASSERT_TRUE (WaitForRequest ([] (const Request& r) { return r.sub == 25 && r.effect == kTunerBlock; }, t, 20000)) << "no tuner";
    Screenshot ("player-tuner");
    Xdo ({ "key", "Escape" });

    // Paused, the link falls silent; resumed, polling comes back.
    Xdo ({ "key", "F8" });
    ASSERT_TRUE (WaitFor (
        [&] {
            const auto before = Log().size();
            std::this_thread::sleep_for (std::chrono::milliseconds (1500));
            return Log().size() == before;
        },
        30000))
        << "pausing did not stop the traffic";
    Screenshot ("player-paused");
    t = LastMs();
    Xdo ({ "key", "F8" });
    ASSERT_TRUE (WaitForRequest ([] (const Request& r) { return r.sub == 46; }, t + 0.01, 20000)) << "resuming did not poll";

    // Quit as the title bar's close button does.
    ASSERT_TRUE (Quit());
}

INSTANTIATE_TEST_SUITE_P (Desktops, PlayerEndToEnd, ::testing::Values (false, true),
                          [] (const ::testing::TestParamInfo<bool>& info) { return info.param ? "WindowManager" : "BareServer"; });

namespace
{
/** The manager's places at design size: its Browser menu button, the scan dialog's
    Browse and OK, the first row of the browser pane, slot 9 of the device list
    with the pane open, and Save. */
constexpr juce::Point<int> kBrowserMenu { 84, 145 }, kScanBrowse { 882, 437 }, kScanOk { 882, 611 }, kScanOkFill { 916, 611 },
    kFirstBrowserRow { 150, 226 }, kSlot9 { 520, 422 }, kManagerSave { 1196, 896 }, kManagerRefresh { 1236, 147 };
/** The unit's sub-function that reads one preset name. */
constexpr uint32_t kReadPresetName = 42;
/** The framework's folder chooser, centred over the editor: its file box and its Open button. */
constexpr juce::Point<int> kChooserFile { 664, 667 }, kChooserOpen { 883, 705 };

/** The unit's sub-function that stores a preset. */
constexpr uint32_t kStorePreset = 38;

/** The player's manager session: one desktop is enough (the bare server). */
class PlayerManagerEndToEnd : public ::testing::TestWithParam<bool>, protected PlayerSession
{
protected:
    /** The X server, the logging unit and the editor on it, connected with every definition read. */
    void Begin()
    {
        ASSERT_TRUE (StartDesktop (false));
        ASSERT_TRUE (WriteSettings ({ { "PROMPT_MANAGER_LOAD", "0" } }));
        ASSERT_TRUE (StartSimulatedRun());
        ASSERT_TRUE (WaitForConnected());
    }

    /** The colour of a design point of the editor's content on the screen now. */
    juce::Colour PixelAt (juce::Point<int> p) const
    {
        const auto file = temp.dir.getChildFile ("probe.png");
        RunCommand ({ "/usr/bin/import", "-display", display, "-window", "root", file.getFullPathName().toStdString() }, XEnv());
        const auto image = juce::ImageFileFormat::loadFrom (file);
        return image.isValid() ? image.getPixelAt (contentX + p.x, contentY + p.y) : juce::Colour();
    }

    /** The slots the unit was asked to store into after `afterMs`: a store's slot is its raw value word. */
    std::vector<uint32_t> StoredSlots (double afterMs) const { return ValueWords (kStorePreset, afterMs); }

    /** The presets whose names the unit was asked for after `afterMs`. */
    std::vector<uint32_t> NamesRead (double afterMs) const { return ValueWords (kReadPresetName, afterMs); }

    /** The raw value words of one sub-function's requests after `afterMs`, in order. */
    std::vector<uint32_t> ValueWords (uint32_t subFunction, double afterMs) const
    {
        std::vector<uint32_t> out;
        std::ifstream in (logFile.getFullPathName().toStdString());
        for (std::string line; std::getline (in, line);)
        {
            std::istringstream row (line);
            double ms = 0.0, value = 0.0;
            uint32_t sub = 0, effect = 0, param = 0;
            std::string bits;
            if (row >> ms >> sub >> effect >> param >> value >> bits && ms >= afterMs && sub == subFunction)
                out.push_back ((uint32_t) std::stoul (bits, nullptr, 16));
        }
        return out;
    }
};
} // namespace

TEST_P (PlayerManagerEndToEnd, OpenAFolderInTheManagerDragAPresetOntoASlotAndSave)
{
    Begin();
    if (HasFatalFailure())
        return;
    // A folder holding one preset of the unit's model, as a player keeps them.
    tk7test::TempFolder folder;
    const auto dump = tk7test::DumpOf (tk7sim::EncodeSimPreset (tk7test::FamilyPreset (17, "Folder Lead", 327)), 17, 0, 3);
    ASSERT_TRUE (folder.dir.getChildFile ("folder-lead.syx").replaceWithData (dump.getData(), dump.getSize()));

    // The manager, from its key; its browser pane shows the help text.
    const auto editorAt = PixelAt (kBrowserMenu);
    Xdo ({ "key", "ctrl+m" });
    ASSERT_TRUE (WaitFor ([&] { return PixelAt (kBrowserMenu) != editorAt; }, 20000)) << "no manager";
    const auto empty = PixelAt (kFirstBrowserRow);
    const auto managerAt = PixelAt (kScanOkFill);
    Screenshot ("player-manager-open");

    // Browser menu > Open Folder...: the scan dialog; Browse opens the framework's folder chooser.
    Click (kBrowserMenu.x, kBrowserMenu.y);
    Xdo ({ "key", "Down" });
    Xdo ({ "key", "Down" });
    Xdo ({ "key", "Return" });
    ASSERT_TRUE (WaitFor ([&] { return PixelAt (kScanOkFill) != managerAt; }, 20000)) << "no scan dialog";
    const auto okDisabled = PixelAt (kScanOkFill);
    // The chooser's window can show before it is drawn: its name box is
    // clicked once it is there, and Open once the typed path shows in it.
    const auto nameBox = juce::Rectangle<int> (kChooserFile.x - 200, kChooserFile.y - 8, 400, 16) + juce::Point<int> (contentX, contentY);
    const auto underChooser = Grab ("player-manager-browse").getClippedImage (nameBox);
    Click (kScanBrowse.x, kScanBrowse.y);
    ASSERT_TRUE (WaitFor ([&] { return ! Windows ("Choose a folder").empty(); }, 20000)) << "no folder chooser";
    ASSERT_TRUE (SeeUntil ("player-manager-chooser", [&] (const juce::Image& image) {
        return tk7test::LargestDifference (image.getClippedImage (nameBox), underChooser) > 32;
    })) << "the folder chooser was never drawn";
    Click (kChooserFile.x, kChooserFile.y);
    const auto emptyBox = Grab ("player-manager-chooser-name").getClippedImage (nameBox);
    Xdo ({ "type", "--delay", "10", folder.dir.getFullPathName().toStdString() });
    ASSERT_TRUE (SeeUntil ("player-manager-typed", [&] (const juce::Image& image) {
        return tk7test::LargestDifference (image.getClippedImage (nameBox), emptyBox) > 64;
    })) << "the path never showed in the chooser";
    Click (kChooserOpen.x, kChooserOpen.y);
    ASSERT_TRUE (WaitFor ([&] { return Windows ("Choose a folder").empty(); }, 20000)) << "the chooser stayed";
    // The scan ends with OK enabled; OK hands the entries to the pane.
    ASSERT_TRUE (WaitFor ([&] { return PixelAt (kScanOkFill) != okDisabled; }, 20000)) << "the scan did not end";
    Screenshot ("player-manager-scanned");
    Click (kScanOk.x, kScanOk.y);

    // Rows where the help text was: a click selects the first one.
    ASSERT_TRUE (WaitFor (
        [&] {
            Click (kFirstBrowserRow.x, kFirstBrowserRow.y);
            return PixelAt (kFirstBrowserRow) != empty;
        },
        20000))
        << "the pane holds no rows";
    Screenshot ("player-manager-listed");

    // Dragged onto slot 9, then Save and the question's OK: the unit stores it there.
    const auto moveTo = [&] (int x, int y) { Xdo ({ "mousemove", std::to_string (contentX + x), std::to_string (contentY + y) }); };
    moveTo (kFirstBrowserRow.x, kFirstBrowserRow.y);
    Xdo ({ "mousedown", "1" });
    for (int step = 1; step <= 4; ++step) // the drag starts inside the pane
        moveTo (kFirstBrowserRow.x + 4 * step, kFirstBrowserRow.y);
    const juce::Point<int> from { kFirstBrowserRow.x + 16, kFirstBrowserRow.y };
    for (int step = 1; step <= 20; ++step)
        moveTo (from.x + (kSlot9.x - from.x) * step / 20, from.y + (kSlot9.y - from.y) * step / 20);
    for (int step = 1; step <= 3; ++step) // over the slot, as a hand settles
        moveTo (kSlot9.x + step, kSlot9.y);
    Xdo ({ "mouseup", "1" });
    Screenshot ("player-manager-dropped");

    // Refresh with the dropped preset pending asks first; Escape (Cancel) leaves it pending
    // and asks the unit for nothing.
    const auto saveEnabled = PixelAt (kManagerSave);
    const auto question = [&] (const char* picture) {
        const bool asked = WaitFor ([&] { return ! Windows ("Manage Presets").empty(); }, 20000);
        if (asked)
            Screenshot (picture);
        return asked;
    };
    double t = LastMs();
    Click (kManagerRefresh.x, kManagerRefresh.y);
    ASSERT_TRUE (question ("player-manager-refresh-question")) << "Refresh asked nothing";
    Xdo ({ "key", "Escape" });
    ASSERT_TRUE (WaitFor ([&] { return Windows ("Manage Presets").empty(); }, 20000)) << "the question stayed";

    // Save and the question's OK: the unit stores the pending preset in slot 9, and read no names before.
    Click (kManagerSave.x, kManagerSave.y);
    ASSERT_TRUE (question ("player-manager-question")) << "Save asked nothing";
    Xdo ({ "key", "Return" }); // OK
    EXPECT_TRUE (WaitFor ([&] { return StoredSlots (t) == std::vector<uint32_t> { 9 }; }, 30000))
        << "the unit stored into " << StoredSlots (t).size() << " slots, not slot 9 alone";
    // The save reads back the stored slot's name; a refresh would have read every name.
    for (auto n : NamesRead (t))
        EXPECT_EQ (n, 9u) << "the refresh was cancelled, yet the name of preset " << n << " was read";
    Screenshot ("player-manager-saved");

    // Slot 9 cleared (pending again), then Refresh and Return (OK): the unit's names are read,
    // the manager stays open with its browser rows, and nothing is left to save.
    moveTo (kSlot9.x, kSlot9.y); // off the button, which lights under the pointer
    ASSERT_TRUE (WaitFor ([&] { return PixelAt (kManagerSave) == saveEnabled; }, 30000)) << "Save never came back";
    Click (kSlot9.x, kSlot9.y);
    Xdo ({ "key", "Delete" });
    t = LastMs();
    Click (kManagerRefresh.x, kManagerRefresh.y);
    ASSERT_TRUE (question ("player-manager-refresh-question-2")) << "Refresh asked nothing";
    Xdo ({ "key", "Return" }); // OK
    ASSERT_TRUE (WaitFor (
        [&] {
            const auto read = NamesRead (t);
            return std::find (read.begin(), read.end(), 511u) != read.end();
        },
        60000))
        << "the unit's names were not read again: " << NamesRead (t).size() << " read";
    ASSERT_TRUE (WaitFor ([&] { return PixelAt (kManagerSave) == saveEnabled; }, 30000)) << "the controls did not come back";
    EXPECT_NE (PixelAt (kFirstBrowserRow), empty) << "the browser pane lost its rows";
    EXPECT_TRUE (Windows ("Manage Presets").empty()) << "a question is open";
    Screenshot ("player-manager-refreshed");
    t = LastMs();
    Click (kManagerSave.x, kManagerSave.y);
    ASSERT_TRUE (question ("player-manager-nothing-to-save")) << "Save said nothing: the manager is not open";
    Xdo ({ "key", "Return" });
    ASSERT_TRUE (WaitFor ([&] { return Windows ("Manage Presets").empty(); }, 20000)) << "the box stayed";
    EXPECT_TRUE (StoredSlots (t).empty()) << "a slot the refresh discarded was stored";
}

INSTANTIATE_TEST_SUITE_P (BareServer, PlayerManagerEndToEnd, ::testing::Values (false));
