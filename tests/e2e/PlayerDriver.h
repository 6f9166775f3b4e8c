#pragma once
// What the tests that drive the built editor from outside share: started
// programs (an X server of its own, a window manager, the simulated unit, the
// editor), synthetic mouse and keys through xdotool, screenshots of the whole
// screen, and the unit's request log. Every wait is on a condition with a
// limit, never a fixed pause.
#include "support/HttpsTestService.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <string>
#include <thread>
#include <vector>

struct _XDisplay;

namespace tk7player
{
using Clock = std::chrono::steady_clock;

/** A started program; ended with SIGTERM (and waited for) when the object goes. */
struct Program
{
    pid_t pid = -1;
    int status = -1;

    Program() = default;
    Program (const Program&) = delete;
    ~Program() { Stop(); }

    /** Starts argv with extra environment entries; the child's standard
        output and error go to the given descriptors (-1: /dev/null), and
        `passFd`, when set, is handed on as descriptor 3. */
    bool Start (const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv, int outFd, int errFd,
                int passFd = -1);

    /** Waits up to `ms` for the program to end; true when it did. */
    bool WaitForExit (int ms);

    void Stop();
};

/** Reads one line from a descriptor, waiting at most `ms`. */
std::string ReadLine (int fd, int ms);

/** Runs a command, returns what it printed. */
std::string RunCommand (const std::vector<std::string>& argv, const std::vector<std::string>& env);

template <typename Condition>
bool WaitFor (Condition c, int ms)
{
    const auto end = Clock::now() + std::chrono::milliseconds (ms);
    while (! c())
    {
        if (Clock::now() > end)
            return false;
        std::this_thread::sleep_for (std::chrono::milliseconds (50));
    }
    return true;
}

/** The processor time, in clock ticks, that a process and every process it started have used so far. */
long long CpuTicksOfTree (pid_t root);

/** Waits for a condition as long as the program started as `root` keeps working towards it: it
    fails once the program has ended, once its processes used no processor time for `stallMs`,
    or after `capMs` in all. A start on a loaded machine under a sanitizer may take minutes; a
    program that hangs or waits for nothing shows within `stallMs`. */
template <typename Condition>
bool WaitWhileWorking (Condition c, pid_t root, int stallMs, int capMs)
{
    const auto start = Clock::now();
    auto lastWork = start;
    long long ticks = CpuTicksOfTree (root);
    while (! c())
    {
        const auto now = Clock::now();
        if (const auto t = CpuTicksOfTree (root); t != ticks)
            ticks = t, lastWork = now;
        if (ticks < 0 || now - lastWork > std::chrono::milliseconds (stallMs)
            || now - start > std::chrono::milliseconds (capMs))
            return false;
        std::this_thread::sleep_for (std::chrono::milliseconds (50));
    }
    return true;
}

/** One generic request as the unit logged it. */
struct Request
{
    double ms = 0.0;
    uint32_t sub = 0, effect = 0, param = 0;
    float value = 0.0f;
};

std::vector<Request> ReadLog (const juce::File& file);

/** A preset the editor wrote, as the unit logged it: "preset" (stored, its
    number) or "edit-buffer" (the current preset's number). */
struct Write
{
    double ms = 0.0;
    std::string kind;
    int number = -1;
};

std::vector<Write> ReadWrites (const juce::File& file);

/** Requests per second between two times of the unit's clock. */
double RateOver (const std::vector<Request>& log, double fromMs, double toMs);

/** The window manager's close request (WM_DELETE_WINDOW) sent to a window, as
    a title bar's close button sends it. */
bool RequestClose (const std::string& display, unsigned long window);

/** A bare X server lacks atoms of a window manager that the framework asks
    for; a connection that interns them and stays open until the object goes
    keeps the server from forgetting them. */
struct WindowManagerAtoms
{
    explicit WindowManagerAtoms (const std::string& display);
    ~WindowManagerAtoms();
    WindowManagerAtoms (const WindowManagerAtoms&) = delete;
    void* lib = nullptr;
    ::_XDisplay* connection = nullptr;
};

/** True once a window manager owns the screen's manager selection (WM_S0). */
bool WindowManagerRunning (const std::string& display);

constexpr const char* kWindowManager = "/usr/bin/openbox";

/** One driven desktop: its display, the unit's log and the editor's window
    origin, with the player's hands (clicks, keys) and eyes (screenshots). */
class PlayerDriver
{
public:
    /** `screenshotSuffix` tells apart the pictures of runs on different desktops. */
    explicit PlayerDriver (std::string screenshotSuffix = {}) : suffix (std::move (screenshotSuffix)) {}
    virtual ~PlayerDriver() = default;

    /** A program of the build: in TK7_BINARY_DIR, else beside the test binary. */
    juce::File Binary (const char* name) const;

    std::vector<std::string> XEnv() const { return { "DISPLAY=" + display }; }

    /** xdotool with the arguments, on this test's display. */
    std::string Xdo (std::vector<std::string> args) const;

    /** The whole screen as <name><suffix>.png in the screenshot folder. Taken
        into a file of this process's own and renamed into place, so a test run
        beside it that takes a picture of the same name never reads a half-written
        one. Returns the picture as taken. */
    juce::Image Screenshot (const std::string& name) const;

    /** A point of the editor's content, by its design coordinates. */
    void Click (int x, int y, int button = 1, int repeat = 1) const;

    /** The shown windows whose name holds `name`. */
    std::vector<std::string> Windows (const std::string& name) const;

    std::vector<Request> Log() const { return ReadLog (logFile); }
    std::vector<Write> Writes() const { return ReadWrites (logFile); }

    /** Waits for a request the predicate matches, logged after `afterMs`. */
    bool WaitForRequest (std::function<bool (const Request&)> match, double afterMs, int limitMs) const;

    double LastMs() const;

    /** Waits until the unit's clock has moved on by `ms` (the log keeps
        growing while the editor polls). */
    double Span (double fromMs, double ms) const;

    tk7test::TempFolder temp;
    juce::File logFile = temp.dir.getChildFile ("requests.log");
    std::string display;
    int contentX = 0, contentY = 0;

protected:
    std::string suffix;
};

/** A whole run as a player has it: an X server of its own (under the window
    manager when asked), and the quick start's simulated run on it (the unit
    logging every request, the loopback service, a settings folder naming
    them, and the editor). Its programs end in the reverse order they started. */
class PlayerSession : public PlayerDriver
{
public:
    using PlayerDriver::PlayerDriver;

    /** The X server, the atoms a bare one lacks, and the window manager when asked. */
    ::testing::AssertionResult StartDesktop (bool withWindowManager);
    // StartUnit, WriteSettings and StartEditor make a run of the test's own:
    // for a test whose settings name services the simulated run's entries
    // would replace, or whose unit outlives an editor it starts again; every
    // other test starts the simulated run.

    /** The unit, logging to logFile; its port is then known. */
    ::testing::AssertionResult StartUnit (const std::vector<std::string>& extraArguments = {});
    /** The player's settings: the unit's port for both directions (once it
        is known), no update check and no tooltips, then the given entries
        (replacing those). */
    ::testing::AssertionResult WriteSettings (const std::vector<std::pair<std::string, std::string>>& entries = {});
    /** The editor with the given arguments, until its main window shows. */
    ::testing::AssertionResult StartEditor (const std::vector<std::string>& arguments = {},
                                            const std::vector<std::string>& extraEnv = {});

    /** The simulated run of the quick start (scripts/run.sh --simulated) on
        this build's programs: scripts/simulated.sh with this test's folder
        as its run folder starts the unit (with `unitArguments`), the loopback
        service with the exchange's pages and the update feeds, puts the
        run's entries into the settings (over those WriteSettings wrote) and
        starts the editor with `arguments`, until its main window shows. The
        unit's port, its request log (logFile) and the service's address and
        log are those the script announces. Quit then ends the script, whose
        standard error is the editor's. */
    ::testing::AssertionResult StartSimulatedRun (const std::vector<std::string>& arguments = {},
                                                  const std::vector<std::string>& unitArguments = {},
                                                  const std::vector<std::string>& extraEnv = {});
    /** Every request the simulated run's loopback service answered, oldest first. */
    std::vector<tk7test::LoggedRequest> ServiceRequests() const;
    /** How many of them asked for the path (query ignored). */
    int ServiceCount (const juce::String& path) const;
    /** The editor's main window shown: its place is the content's origin. */
    ::testing::AssertionResult WaitForMainWindow();
    /** Connected: the status polls run and every definition has been read. */
    ::testing::AssertionResult WaitForConnected (int limitMs = 100000);
    /** Quits as the title bar's close button does: the editor ends with
        status 0 and says nothing on stderr but the framework's version. */
    ::testing::AssertionResult Quit();

    /** The settings file the editor reads and writes. */
    juce::File SettingsFile() const { return home.getChildFile (".config/Kelvane Audio/TK7-Raze/TK7-Raze.settings"); }
    /** A value of the settings file as it is on disk now (empty when absent). */
    juce::String Setting (const juce::String& name) const;

    /** The shown window whose name holds `name` (waiting up to `limitMs`), "" without one. */
    std::string WaitForWindow (const std::string& name, int limitMs = 20000) const;
    /** A window's place and size on the screen. */
    juce::Rectangle<int> Geometry (const std::string& window) const;
    /** The screen as a picture, read back from a screenshot taken now. */
    juce::Image Grab (const std::string& name) const;
    /** A picture of the screen taken until the probe holds, within a limit. */
    bool SeeUntil (const std::string& name, std::function<bool (const juce::Image&)> probe, int limitMs = 20000) const
    {
        return WaitFor (
            [&] {
                const auto image = Grab (name);
                return image.isValid() && probe (image);
            },
            limitMs);
    }
    /** Clicks a point of the screen. */
    void ClickAt (int x, int y, int button = 1) const;
    /** Types text, and presses keys (names apart by spaces: "alt+t Down Return"). */
    void Type (const std::string& text) const;
    void Key (const std::string& keys) const;

    juce::File home = temp.dir.getChildFile ("home");
    juce::File stderrFile = temp.dir.getChildFile ("editor-stderr.txt");
    std::string port, window;
    /** The simulated run's: what the script said, the service's address and its log. */
    juce::File runOutput = temp.dir.getChildFile ("run-stdout.txt");
    juce::String serviceOrigin;
    juce::File serviceLog;

    Program xServer;
    std::unique_ptr<WindowManagerAtoms> atoms;
    Program windowManager, unit, editor;
};
} // namespace tk7player
