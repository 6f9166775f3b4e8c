// The built editor as a player drives it: the real TK7-Raze program against
// the simulated unit program on a pseudo-terminal, on an X server of its own,
// driven from outside by synthetic mouse and keys (xdotool) and pictured with
// screenshots (player-*.png), once on a bare server and once under a light
// window manager (openbox), which moves the keyboard focus between windows as
// a desktop does. What it checks is what the unit received (its request log)
// and how the editor ended: exit status 0, nothing on stderr. Every wait is
// on a condition with a limit, never a fixed pause.
#include "PlayerDriver.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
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
class PlayerEndToEnd : public ::testing::TestWithParam<bool>, protected PlayerDriver
{
protected:
    PlayerEndToEnd() : PlayerDriver (GetParam() ? "-wm" : "") {}
};
} // namespace

TEST_P (PlayerEndToEnd, ConnectEditRenameOpenPanelsPauseAndQuit)
{
    ASSERT_TRUE (Binary ("TK7-Raze").existsAsFile()) << Binary ("TK7-Raze").getFullPathName();
    ASSERT_TRUE (juce::File ("/usr/bin/xdotool").existsAsFile() && juce::File ("/usr/bin/import").existsAsFile()
                 && juce::File ("/usr/bin/Xvfb").existsAsFile())
        << "scripts/deps.sh installs xdotool, imagemagick and xvfb";

    // An X server of its own: its display number comes back on descriptor 3.
    int displayPipe[2];
    ASSERT_EQ (::pipe (displayPipe), 0);
    Program server;
    ASSERT_TRUE (server.Start ({ "/usr/bin/Xvfb", "-displayfd", "3", "-screen", "0", "1920x1200x24", "-nolisten", "tcp" }, {}, -1,
                               -1, displayPipe[1]));
    ::close (displayPipe[1]);
    const auto number = ReadLine (displayPipe[0], 30000);
    ::close (displayPipe[0]);
    ASSERT_FALSE (number.empty()) << "the X server did not start";
    display = ":" + number;
    WindowManagerAtoms atoms (display);
    ASSERT_NE (atoms.connection, nullptr);
    Program windowManager;
    if (GetParam())
    {
        ASSERT_TRUE (juce::File (kWindowManager).existsAsFile()) << "scripts/deps.sh installs openbox";
        ASSERT_TRUE (windowManager.Start ({ kWindowManager, "--sm-disable" }, XEnv(), -1, -1));
        ASSERT_TRUE (WaitFor ([&] { return WindowManagerRunning (display); }, 30000)) << "the window manager did not start";
    }

    // The unit, logging every request.
    int unitOut[2];
    ASSERT_EQ (::pipe (unitOut), 0);
    Program unit;
    const auto link = temp.dir.getChildFile ("TK7-Player").getFullPathName().toStdString();
    ASSERT_TRUE (unit.Start ({ Binary ("tk7_sim_unit").getFullPathName().toStdString(), "--link", link, "--log",
                               logFile.getFullPathName().toStdString() },
                             {}, unitOut[1], -1));
    ::close (unitOut[1]);
    std::string portLine;
    for (int i = 0; i < 5 && portLine.rfind ("PORT ", 0) != 0; ++i)
        portLine = ReadLine (unitOut[0], 20000);
    ASSERT_EQ (portLine.rfind ("PORT ", 0), 0u) << portLine;
    const auto port = portLine.substr (5);

    // A player's own settings folder naming the unit's port.
    const auto home = temp.dir.getChildFile ("home");
    const auto settings = home.getChildFile (".config/Kelvane Audio/TK7-Raze/TK7-Raze.settings");
    settings.getParentDirectory().createDirectory();
    juce::XmlElement root ("PROPERTIES");
    for (auto [key, value] : { std::pair<const char*, std::string> { "MIDI_IN", port }, { "MIDI_OUT", port },
                               { "CHECK_FOR_UPDATE", "0" }, { "SHOW_TOOLTIPS", "0" } })
    {
        auto* e = root.createNewChildElement ("VALUE");
        e->setAttribute ("name", key);
        e->setAttribute ("val", juce::String (value));
    }
    ASSERT_TRUE (root.writeTo (settings));

    const auto stderrFile = temp.dir.getChildFile ("editor-stderr.txt");
    const int errFd = ::open (stderrFile.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    Program editor;
    ASSERT_TRUE (editor.Start ({ Binary ("TK7-Raze").getFullPathName().toStdString() },
                               { "DISPLAY=" + display, "HOME=" + home.getFullPathName().toStdString(),
                                 "TK7_EXTRA_SERIAL_PORTS=" + port },
                               -1, errFd));
    ::close (errFd);

    // The main window, and where its content starts.
    std::string window;
    ASSERT_TRUE (WaitFor (
        [&] {
            std::istringstream ids (Xdo ({ "search", "--onlyvisible", "--name", "TK7-Raze" }));
            return static_cast<bool> (ids >> window);
        },
        60000))
        << "no editor window";
    {
        const auto geometry = Xdo ({ "getwindowgeometry", "--shell", window });
        std::istringstream lines (geometry);
        for (std::string line; std::getline (lines, line);)
        {
            if (line.rfind ("X=", 0) == 0)
                contentX = std::stoi (line.substr (2));
            if (line.rfind ("Y=", 0) == 0)
                contentY = std::stoi (line.substr (2));
        }
    }

    // Connected: the editor polls the unit's status, and once the definitions
    // are in it polls the values of the block it shows.
    ASSERT_TRUE (WaitForRequest ([] (const Request& r) { return r.sub == 46; }, 0.0, 60000)) << "never connected";
    ASSERT_TRUE (WaitFor (
        [&] {
            const auto log = Log();
            if (log.empty())
                return false;
            // The first connection reads every definition, value name and cab
            // name; then none for two seconds of the unit's clock.
            bool read = false;
            for (auto& r : log)
                read = read || r.sub == 28;
            for (auto it = log.rbegin(); it != log.rend() && it->ms > log.back().ms - 2000.0; ++it)
                if (it->sub == 28 || it->sub == 31 || it->sub == 75)
                    return false;
            return read;
        },
        100000))
        << "the definitions were never all read";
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
    ASSERT_TRUE (RequestClose (display, std::stoul (window)));
    ASSERT_TRUE (editor.WaitForExit (60000)) << "the editor did not quit";
    ASSERT_TRUE (WIFEXITED (editor.status)) << "ended by a signal";
    EXPECT_EQ (WEXITSTATUS (editor.status), 0);

    // Debug builds of the framework announce its version; nothing else may be said.
    juce::StringArray errors;
    stderrFile.readLines (errors);
    errors.removeEmptyStrings();
    for (auto& line : errors)
        EXPECT_TRUE (line.startsWith ("JUCE v")) << "on stderr: " << line;
}

INSTANTIATE_TEST_SUITE_P (Desktops, PlayerEndToEnd, ::testing::Values (false, true),
                          [] (const ::testing::TestParamInfo<bool>& info) { return info.param ? "WindowManager" : "BareServer"; });
