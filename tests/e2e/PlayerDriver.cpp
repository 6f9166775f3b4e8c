// The shared driver of the tests that play the built editor from outside.
#include "PlayerDriver.h"

#include "support/Screenshot.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <dlfcn.h>

#include <X11/Xlib.h>

#include <fstream>
#include <map>
#include <sstream>

// Starts the programs of an end-to-end test, plays the editor through xdotool and Xlib, and judges
// the outcome from files the programs write. A session goes in order: StartDesktop brings up the X
// server and sets the display, then either StartUnit, WriteSettings and StartEditor or
// StartSimulatedRun bring up the rest, and Quit ends the editor and checks how it ended. The two
// ways of starting both end in WaitForMainWindow, which sets the window id and the content origin
// that Click and Quit depend on. Request times come from the unit's log and are in the unit's
// clock, while the limits of the waits run on this process's steady clock.
extern char** environ;

namespace tk7player
{
// Builds the child's environment and descriptors, then spawns it and keeps its pid for WaitForExit
// and Stop. The pid is overwritten, so a program still running in this object has to be stopped
// before another start.
bool Program::Start (const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv, int outFd, int errFd,
                     int passFd)
{
    // The child gets this process's environment, minus the entries that extraEnv sets anew, so
    // that a name is not there twice with the inherited value first.
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e)
    {
        const std::string entry (*e);
        bool replaced = false;
        // Names are compared with their '=' included: "HOME=/a" gives way to "HOME=/b", but
        // "HOMEPAGE=x" stays. Each extra entry must therefore hold an '='; without one the
        // compared length wraps round to 0 and every inherited entry counts as replaced.
        for (auto& x : extraEnv)
            replaced = replaced || entry.compare (0, x.find ('=') + 1, x, 0, x.find ('=') + 1) == 0;
        if (! replaced)
            env.push_back (entry);
    }
    env.insert (env.end(), extraEnv.begin(), extraEnv.end());
    // These arrays point into the strings of argv and env, so env must be complete before they are
    // filled and must outlive the spawn. Both end in a null pointer, as exec expects.
    std::vector<char*> args, envp;
    for (auto& a : argv)
        args.push_back (const_cast<char*> (a.c_str()));
    args.push_back (nullptr);
    for (auto& e : env)
        envp.push_back (const_cast<char*> (e.c_str()));
    envp.push_back (nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    const int devNull = ::open ("/dev/null", O_RDWR);
    // The actions run in the child in the order they are added. Descriptors 1 and 2 are set before
    // 3, so an outFd or errFd that is itself 3 is copied before passFd takes its place.
    posix_spawn_file_actions_adddup2 (&actions, devNull, 0);
    posix_spawn_file_actions_adddup2 (&actions, outFd >= 0 ? outFd : devNull, 1);
    posix_spawn_file_actions_adddup2 (&actions, errFd >= 0 ? errFd : devNull, 2);
    if (passFd >= 0)
        posix_spawn_file_actions_adddup2 (&actions, passFd, 3);
    // Nothing else of the test's is inherited: a program left behind by a test
    // that crashed would otherwise hold the test runner's output pipe open,
    // and the runner would wait on it until its own time limit.
    posix_spawn_file_actions_addclosefrom_np (&actions, passFd >= 0 ? 4 : 3);
    // posix_spawn does not search PATH, so argv must start with the path of the program. It
    // returns the error number itself instead of setting errno.
    const int rc = posix_spawn (&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy (&actions);
    ::close (devNull);
    // After a failed spawn the value of pid is unspecified; -1 keeps WaitForExit and Stop from
    // acting on some unrelated process.
    if (rc != 0)
        pid = -1;
    return pid > 0;
}

// Polls with waitpid, which also reaps the child. With no program running it returns true at once
// and leaves status as it was; a limit of 0 serves as a quick check whether the program has ended.
bool Program::WaitForExit (int ms)
{
    const auto end = Clock::now() + std::chrono::milliseconds (ms);
    while (pid > 0)
    {
        int s = 0;
        const auto r = ::waitpid (pid, &s, WNOHANG);
        if (r == pid)
        {
            // The raw wait status is kept, to be read with WIFEXITED and its relatives as Quit
            // does. Clearing pid matters: once reaped, the number may be given to another process,
            // which Stop would then signal.
            status = s;
            pid = -1;
            return true;
        }
        if (Clock::now() > end)
            return false;
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
    }
    return true;
}

void Program::Stop()
{
    // Makes Stop harmless on a program that never started or was already reaped, which is what the
    // destructor often meets.
    if (pid <= 0)
        return;
    ::kill (pid, SIGTERM);
    // The program has ten seconds to end by itself after SIGTERM before SIGKILL, and five more to
    // be reaped, so the destructor can take up to about fifteen seconds.
    if (! WaitForExit (10000))
    {
        ::kill (pid, SIGKILL);
        WaitForExit (5000);
    }
}

// Returns the text without its newline. At the time limit or at the end of the input it returns
// what has come so far, so an empty result may mean an empty line, a timeout or a closed pipe.
std::string ReadLine (int fd, int ms)
{
    std::string line;
    const auto end = Clock::now() + std::chrono::milliseconds (ms);
    while (Clock::now() < end)
    {
        pollfd p { fd, POLLIN, 0 };
        // Waits in slices of 50 ms, so the time limit is looked at again even when nothing
        // arrives.
        if (::poll (&p, 1, 50) <= 0)
            continue;
        char c = 0;
        // Reads one byte at a time, so nothing after the newline is taken from the pipe: StartUnit
        // calls this again on the same descriptor for the next line. A closed pipe also wakes
        // poll, and the read then gives 0 and ends the loop.
        if (::read (fd, &c, 1) != 1)
            break;
        if (c == '\n')
            return line;
        line += c;
    }
    return line;
}

// Gives back standard output alone: standard error goes to /dev/null and the exit status is not
// reported. A command that could not start looks like one that printed nothing.
std::string RunCommand (const std::vector<std::string>& argv, const std::vector<std::string>& env)
{
    int out[2];
    if (::pipe (out) != 0)
        return {};
    Program p;
    const bool started = p.Start (argv, env, out[1], -1);
    ::close (out[1]);
    std::string text;
    if (started)
    {
        char buffer[256];
        // Reading to the end comes before waiting for the exit, since a child with more output
        // than the pipe holds would block on its write and never end. The end is seen because this
        // process has closed its own copy of the write end.
        for (ssize_t n; (n = ::read (out[0], buffer, sizeof (buffer))) > 0;)
            text.append (buffer, (size_t) n);
        p.WaitForExit (20000);
    }
    ::close (out[0]);
    return text;
}

// Takes one snapshot of all processes, then adds up the times of root and its descendants. The
// time of a child that has ended drops out, so the sum can fall as well as rise; WaitWhileWorking
// therefore looks for any change, not for growth.
long long CpuTicksOfTree (pid_t root)
{
    // Every process's parent and times, from /proc; the tree is walked from the root down.
    std::map<pid_t, std::pair<pid_t, long long>> processes;
    for (const auto& entry : juce::File ("/proc").findChildFiles (juce::File::findDirectories, false))
    {
        // Names in /proc that do not start with a number, such as "self", give 0 and are skipped.
        const auto pid = (pid_t) entry.getFileName().getIntValue();
        if (pid <= 0)
            continue;
        std::ifstream in ((entry.getFullPathName() + "/stat").toStdString());
        std::string stat;
        // A process may end between the listing and this read; it is then left out.
        if (! std::getline (in, stat))
            continue;
        // The command's name, in parentheses, may hold spaces: the fields after it are counted.
        const auto close = stat.rfind (')');
        if (close == std::string::npos)
            continue;
        // Skips the parenthesis and the space after it, so the first word read is field 3. In "42
        // (my prog) S 7 ..." that is "S", and field 4 is the parent, 7.
        std::istringstream fields (stat.substr (close + 2));
        std::string field;
        pid_t parent = 0;
        long long utime = 0, stime = 0;
        for (int i = 3; i <= 15 && fields >> field; ++i)
        {
            if (i == 4)
                parent = (pid_t) std::atoi (field.c_str());
            else if (i == 14)
                utime = std::atoll (field.c_str());
            else if (i == 15)
                stime = std::atoll (field.c_str());
        }
        processes[pid] = { parent, utime + stime };
    }
    // A negative result means that root is not among the processes, which WaitWhileWorking takes
    // as a failure.
    if (processes.count (root) == 0)
        return -1;
    long long total = 0;
    std::vector<pid_t> open { root };
    while (! open.empty())
    {
        const auto pid = open.back();
        open.pop_back();
        total += processes[pid].second;
        // Children are found by their parent number. A process whose parent has ended is handed to
        // another parent and leaves this tree.
        for (auto& [child, info] : processes)
            if (info.first == pid)
                open.push_back (child);
    }
    return total;
}

// Reads the request rows of the log and skips the rest. A missing file gives an empty list.
std::vector<Request> ReadLog (const juce::File& file)
{
    std::vector<Request> out;
    std::ifstream in (file.getFullPathName().toStdString());
    std::string line;
    while (std::getline (in, line))
    {
        std::istringstream row (line);
        Request r;
        std::string bits;
        // The sixth field is read just to prove the row complete, so a last line cut off before it
        // is passed over while the unit is still writing. A row such as "12.5 W preset 7" fails at
        // sub, because "W" is not a number.
        if (row >> r.ms >> r.sub >> r.effect >> r.param >> r.value >> bits)
            out.push_back (r);
    }
    return out;
}

std::vector<Write> ReadWrites (const juce::File& file)
{
    std::vector<Write> out;
    std::ifstream in (file.getFullPathName().toStdString());
    std::string line;
    while (std::getline (in, line))
    {
        std::istringstream row (line);
        Write w;
        std::string mark;
        // The counterpart of ReadLog on the same file: "12.5 W preset 7" gives ms 12.5, kind
        // "preset" and number 7. A request row can parse this far too, so the mark has to be
        // compared.
        if (row >> w.ms >> mark >> w.kind >> w.number && mark == "W")
            out.push_back (w);
    }
    return out;
}

double RateOver (const std::vector<Request>& log, double fromMs, double toMs)
{
    int n = 0;
    // The start counts and the end does not, so a request on the border of two adjoining spans is
    // counted once. Ten requests from 1000 to 3000 ms give 10 * 1000 / 2000 = 5 per second; toMs
    // must be greater than fromMs.
    for (auto& r : log)
        n += r.ms >= fromMs && r.ms < toMs ? 1 : 0;
    return n * 1000.0 / (toMs - fromMs);
}

bool RequestClose (const std::string& display, unsigned long window)
{
    // Xlib is loaded at run time and its functions are looked up by name; the header supplies the
    // types and constants. The casts must match Xlib's own signatures, as the compiler cannot
    // check them here.
    auto* lib = ::dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr)
        return false;
    auto open = (Display * (*) (const char*)) ::dlsym (lib, "XOpenDisplay");
    auto intern = (Atom (*) (Display*, const char*, Bool)) ::dlsym (lib, "XInternAtom");
    auto send = (Status (*) (Display*, Window, Bool, long, XEvent*)) ::dlsym (lib, "XSendEvent");
    auto flush = (int (*) (Display*)) ::dlsym (lib, "XFlush");
    auto close = (int (*) (Display*)) ::dlsym (lib, "XCloseDisplay");
    if (open == nullptr || intern == nullptr || send == nullptr || flush == nullptr || close == nullptr)
        return false;
    auto* d = open (display.c_str());
    if (d == nullptr)
        return false;
    XEvent e {};
    // A WM_PROTOCOLS message carries its data as 32-bit items: first the atom of the protocol
    // meant, then a time stamp.
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = intern (d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = (long) intern (d, "WM_DELETE_WINDOW", False);
    e.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the event goes to the client that created the window. A nonzero
    // result says that the event was sent, not that the window acted on it.
    const auto ok = send (d, window, False, NoEventMask, &e);
    flush (d);
    close (d);
    return ok != 0;
}

// Any failure here returns with connection still null, which is how StartDesktop learns of it.
WindowManagerAtoms::WindowManagerAtoms (const std::string& display)
{
    lib = ::dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr)
        return;
    auto open = (Display * (*) (const char*)) ::dlsym (lib, "XOpenDisplay");
    auto intern = (Atom (*) (Display*, const char*, Bool)) ::dlsym (lib, "XInternAtom");
    auto sync = (int (*) (Display*, Bool)) ::dlsym (lib, "XSync");
    if (open == nullptr || intern == nullptr || sync == nullptr || (connection = open (display.c_str())) == nullptr)
        return;
    for (auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE", "WM_STATE",
                        "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "_NET_FRAME_EXTENTS",
                        "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_SUPPORTED", "_NET_WM_ICON",
                        "_NET_WM_PID", "_NET_ACTIVE_WINDOW", "_MOTIF_WM_HINTS", "XdndAware", "_NET_WM_NAME", "UTF8_STRING" })
        intern (connection, name, False);
    sync (connection, False);
}

WindowManagerAtoms::~WindowManagerAtoms()
{
    if (connection != nullptr)
        if (auto close = (int (*) (Display*)) ::dlsym (lib, "XCloseDisplay"))
            close (connection);
}

bool WindowManagerRunning (const std::string& display)
{
    auto* lib = ::dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr)
        return false;
    auto open = (Display * (*) (const char*)) ::dlsym (lib, "XOpenDisplay");
    auto intern = (Atom (*) (Display*, const char*, Bool)) ::dlsym (lib, "XInternAtom");
    auto owner = (Window (*) (Display*, Atom)) ::dlsym (lib, "XGetSelectionOwner");
    auto close = (int (*) (Display*)) ::dlsym (lib, "XCloseDisplay");
    if (open == nullptr || intern == nullptr || owner == nullptr || close == nullptr)
        return false;
    auto* d = open (display.c_str());
    if (d == nullptr)
        return false;
    // A selection without an owner gives None. WM_S0 is the manager selection of screen 0, so a
    // window manager on another screen would not be seen.
    const bool running = owner (d, intern (d, "WM_S0", False)) != None;
    close (d);
    return running;
}

juce::File PlayerDriver::Binary (const char* name) const
{
    const auto dir = juce::SystemStats::getEnvironmentVariable ("TK7_BINARY_DIR", {});
    const auto base = dir.isNotEmpty() ? juce::File (dir)
                                       : juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();
    return base.getChildFile (name);
}

// A failing xdotool is not reported: its error text is dropped and the result is what it printed,
// often an empty string.
std::string PlayerDriver::Xdo (std::vector<std::string> args) const
{
    args.insert (args.begin(), "/usr/bin/xdotool");
    return RunCommand (args, XEnv());
}

juce::Image PlayerDriver::Screenshot (const std::string& name) const
{
    const auto file = tk7test::ScreenshotFolder().getChildFile (name + suffix + ".png");
    // import picks the format by the extension: the own file ends in .png too.
    const auto own = file.getSiblingFile ("." + std::to_string (::getpid()) + "-" + name + suffix + ".png");
    // A leftover of the same name would make a failed import pass the check below, so it goes
    // first.
    own.deleteFile();
    RunCommand ({ "/usr/bin/import", "-display", display, "-window", "root", own.getFullPathName().toStdString() }, XEnv());
    EXPECT_TRUE (own.existsAsFile()) << name;
    // The picture is loaded from the own file before the move, because another run may replace the
    // shared one at any moment. When import failed the test is marked as failed but goes on, and
    // the image returned is not valid.
    auto image = juce::ImageFileFormat::loadFrom (own);
    own.moveFileTo (file);
    return image;
}

void PlayerDriver::Click (int x, int y, int button, int repeat) const
{
    // The content origin is added to reach screen coordinates: with contentX at 100, x = 40 clicks
    // at 140. The origin is 0, 0 until WaitForMainWindow has set it.
    Xdo ({ "mousemove", std::to_string (contentX + x), std::to_string (contentY + y) });
    Xdo ({ "click", "--repeat", std::to_string (repeat), std::to_string (button) });
}

std::vector<std::string> PlayerDriver::Windows (const std::string& name) const
{
    // xdotool reads the name as a regular expression, so characters such as '(' or '.' have their
    // special meaning. It prints one window id per line, and nothing when no window matches.
    std::istringstream ids (Xdo ({ "search", "--onlyvisible", "--name", name }));
    std::vector<std::string> out;
    for (std::string id; ids >> id;)
        out.push_back (id);
    return out;
}

bool PlayerDriver::WaitForRequest (std::function<bool (const Request&)> match, double afterMs, int limitMs) const
{
    return WaitFor (
        [&] {
            for (auto& r : Log())
                if (r.ms >= afterMs && match (r))
                    return true;
            return false;
        },
        limitMs);
}

double PlayerDriver::LastMs() const
{
    const auto log = Log();
    // This is the time of the newest request, not of now: it stands still while the editor sends
    // nothing, and is 0 for an empty log.
    return log.empty() ? 0.0 : log.back().ms;
}

double PlayerDriver::Span (double fromMs, double ms) const
{
    // The limit allows four times the span plus five seconds: 2000 ms gives 13000. The outcome of
    // the wait is not passed on, so after a timeout the returned time is below fromMs + ms; a rate
    // should be taken up to the returned time.
    WaitFor ([&] { return LastMs() >= fromMs + ms; }, (int) ms * 4 + 5000);
    return LastMs();
}

//==============================================================================
::testing::AssertionResult PlayerSession::StartDesktop (bool withWindowManager)
{
    for (auto* tool : { "/usr/bin/xdotool", "/usr/bin/import", "/usr/bin/Xvfb" })
        if (! juce::File (tool).existsAsFile())
            return ::testing::AssertionFailure() << tool << " is missing: scripts/deps.sh installs xdotool, imagemagick and xvfb";
    // The server's display number comes back on descriptor 3.
    int displayPipe[2];
    if (::pipe (displayPipe) != 0)
        return ::testing::AssertionFailure() << "no pipe";
    // With -displayfd the server picks a free display number itself, so desktops of tests that run
    // side by side do not collide. It writes the number once it is ready for clients.
    const bool started = xServer.Start ({ "/usr/bin/Xvfb", "-displayfd", "3", "-screen", "0", "1920x1200x24", "-nolisten", "tcp" },
                                        {}, -1, -1, displayPipe[1]);
    ::close (displayPipe[1]);
    // The write end is already closed here, so a server that dies at once ends the read instead of
    // using up the thirty seconds.
    const auto number = started ? ReadLine (displayPipe[0], 30000) : std::string();
    ::close (displayPipe[0]);
    if (number.empty())
        return ::testing::AssertionFailure() << "the X server did not start";
    display = ":" + number;
    // Must come before the window manager and the editor, so that the atoms are there when the
    // first of them connects.
    atoms = std::make_unique<WindowManagerAtoms> (display);
    if (atoms->connection == nullptr)
        return ::testing::AssertionFailure() << "no connection to " << display;
    if (! withWindowManager)
        return ::testing::AssertionSuccess();
    if (! juce::File (kWindowManager).existsAsFile())
        return ::testing::AssertionFailure() << "scripts/deps.sh installs openbox";
    // A started process is not yet a working window manager, so the wait goes on until it owns the
    // manager selection.
    if (! windowManager.Start ({ kWindowManager, "--sm-disable" }, XEnv(), -1, -1)
        || ! WaitFor ([&] { return WindowManagerRunning (display); }, 30000))
        return ::testing::AssertionFailure() << "the window manager did not start";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult PlayerSession::StartUnit (const std::vector<std::string>& extraArguments)
{
    int unitOut[2];
    if (::pipe (unitOut) != 0)
        return ::testing::AssertionFailure() << "no pipe";
    const auto link = temp.dir.getChildFile ("TK7-Player").getFullPathName().toStdString();
    std::vector<std::string> argv { Binary ("tk7_sim_unit").getFullPathName().toStdString(), "--link", link, "--log",
                                    logFile.getFullPathName().toStdString() };
    argv.insert (argv.end(), extraArguments.begin(), extraArguments.end());
    const bool started = unit.Start (argv, {}, unitOut[1], -1);
    ::close (unitOut[1]);
    std::string line;
    // Up to five lines are read, so that other output before the port line does no harm. "PORT
    // abc" makes the port "abc". A unit that has ended closes the pipe, and the remaining reads
    // return at once.
    for (int i = 0; started && i < 5 && line.rfind ("PORT ", 0) != 0; ++i)
        line = ReadLine (unitOut[0], 20000);
    ::close (unitOut[0]);
    if (line.rfind ("PORT ", 0) != 0)
        return ::testing::AssertionFailure() << "the unit did not start: " << line;
    port = line.substr (5);
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult PlayerSession::WriteSettings (const std::vector<std::pair<std::string, std::string>>& entries)
{
    const auto settings = SettingsFile();
    settings.getParentDirectory().createDirectory();
    std::vector<std::pair<std::string, std::string>> all { { "CHECK_FOR_UPDATE", "0" }, { "SHOW_TOOLTIPS", "0" } };
    // Without a known port the two MIDI entries are left out, so StartUnit has to run before this
    // for the editor to be pointed at the unit.
    if (! port.empty())
        all.insert (all.begin(), { { "MIDI_IN", port }, { "MIDI_OUT", port } });
    for (auto& entry : entries)
    {
        bool replaced = false;
        for (auto& known : all)
            if (known.first == entry.first)
                known.second = entry.second, replaced = true;
        if (! replaced)
            all.push_back (entry);
    }
    // The layout is that of a JUCE properties file, and Setting reads the same one. The file is
    // written whole, so values the editor stored earlier are lost.
    juce::XmlElement root ("PROPERTIES");
    for (auto& [key, value] : all)
    {
        auto* e = root.createNewChildElement ("VALUE");
        e->setAttribute ("name", juce::String (key));
        e->setAttribute ("val", juce::String (value));
    }
    return root.writeTo (settings) ? ::testing::AssertionSuccess()
                                   : ::testing::AssertionFailure() << "could not write " << settings.getFullPathName();
}

::testing::AssertionResult PlayerSession::StartEditor (const std::vector<std::string>& arguments,
                                                       const std::vector<std::string>& extraEnv)
{
    if (! Binary ("TK7-Raze").existsAsFile())
        return ::testing::AssertionFailure() << Binary ("TK7-Raze").getFullPathName() << " is missing";
    // Emptied at each start, so Quit judges what this editor said and not an earlier one.
    const int errFd = ::open (stderrFile.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> argv { Binary ("TK7-Raze").getFullPathName().toStdString() };
    argv.insert (argv.end(), arguments.begin(), arguments.end());
    // HOME points into the test's temporary folder, which keeps the editor away from the real
    // user's settings and makes it find the file WriteSettings wrote.
    std::vector<std::string> env { "DISPLAY=" + display, "HOME=" + home.getFullPathName().toStdString(),
                                   "TK7_EXTRA_SERIAL_PORTS=" + port };
    env.insert (env.end(), extraEnv.begin(), extraEnv.end());
    const bool started = editor.Start (argv, env, -1, errFd);
    ::close (errFd);
    if (! started)
        return ::testing::AssertionFailure() << "the editor did not start";
    return WaitForMainWindow();
}

::testing::AssertionResult PlayerSession::WaitForMainWindow()
{
    // As long as the editor works on its start: under the thread checker on a busy machine
    // that has taken over a minute. An editor that has ended or stopped working fails here.
    window.clear();
    // Thirty seconds without processor time or three minutes in all end the wait. After
    // StartSimulatedRun the pid is that of the script, and the editor is covered as part of its
    // process tree.
    const bool shown = WaitWhileWorking (
        [&] {
            const auto shownWindows = Windows ("TK7-Raze");
            if (! shownWindows.empty())
                window = shownWindows.front();
            return ! window.empty();
        },
        editor.pid, 30000, 180000);
    if (! shown)
    {
        juce::StringArray errors;
        stderrFile.readLines (errors);
        // The zero wait tells an ended editor from one that hangs, and reaps it in the first case.
        return ::testing::AssertionFailure() << "no editor window (" << (editor.WaitForExit (0) ? "it ended" : "it stopped working")
                                             << "): " << errors.joinIntoString (" / ");
    }
    const auto area = Geometry (window);
    contentX = area.getX();
    contentY = area.getY();
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult PlayerSession::StartSimulatedRun (const std::vector<std::string>& arguments,
                                                             const std::vector<std::string>& unitArguments,
                                                             const std::vector<std::string>& extraEnv)
{
    const auto script = tk7test::sourceDir().getChildFile ("scripts/simulated.sh");
    if (! script.existsAsFile())
        return ::testing::AssertionFailure() << script.getFullPathName() << " is missing";
    std::vector<std::string> argv { "/bin/bash", script.getFullPathName().toStdString() };
    argv.insert (argv.end(), arguments.begin(), arguments.end());
    if (! unitArguments.empty())
    {
        // What follows "--" is meant for the unit, what comes before it for the editor.
        argv.push_back ("--");
        argv.insert (argv.end(), unitArguments.begin(), unitArguments.end());
    }
    std::vector<std::string> env { "DISPLAY=" + display,
                                   "TK7_BUILD_DIR=" + Binary ("TK7-Raze").getParentDirectory().getFullPathName().toStdString(),
                                   "TK7_RUN_DIR=" + temp.dir.getFullPathName().toStdString() };
    env.insert (env.end(), extraEnv.begin(), extraEnv.end());
    const int outFd = ::open (runOutput.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int errFd = ::open (stderrFile.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The editor member holds the script here, so Quit and the destructor wait for the script and
    // signal it, not the editor directly.
    const bool started = editor.Start (argv, env, outFd, errFd);
    ::close (outFd);
    ::close (errFd);
    if (! started)
        return ::testing::AssertionFailure() << "the simulated run did not start";

    // What the script says once the unit and the service answer: where
    // each of them is, and where each logs the requests it answered.
    const auto said = [this] (const char* lead, const char* middle, juce::String& place, juce::File& log) {
        // Cuts the place and the log path out of one line: "The simulated unit answers on P; its
        // request log: L" gives P and L. The file is read again on each call, as the script is
        // still adding to it.
        juce::StringArray lines;
        runOutput.readLines (lines);
        for (const auto& line : lines)
            if (line.startsWith (lead) && line.contains (middle) && line.contains ("; its request log: "))
            {
                place = line.fromFirstOccurrenceOf (middle, false, false).upToFirstOccurrenceOf ("; its request log: ", false, false);
                log = juce::File (line.fromFirstOccurrenceOf ("; its request log: ", false, false));
                return true;
            }
        return false;
    };
    juce::String unitPort;
    const bool announced = WaitFor (
        [&] {
            // The end of the script also ends this wait, which saves the two minutes when it fails
            // early. announced is then true as well, so the check below looks at the two places
            // too.
            return (said ("The simulated unit", " answers on ", unitPort, logFile)
                    && said ("The loopback service", " answers at ", serviceOrigin, serviceLog))
                   || editor.WaitForExit (0);
        },
        120000);
    if (! announced || unitPort.isEmpty() || serviceOrigin.isEmpty())
    {
        juce::StringArray errors;
        stderrFile.readLines (errors);
        return ::testing::AssertionFailure() << "the simulated run did not say where its unit and service are: "
                                             << errors.joinIntoString (" / ");
    }
    port = unitPort.toStdString();
    // Without the trailing slash, a path that starts with one can be appended directly.
    serviceOrigin = serviceOrigin.trimCharactersAtEnd ("/");
    return WaitForMainWindow();
}

std::vector<tk7test::LoggedRequest> PlayerSession::ServiceRequests() const
{
    std::vector<tk7test::LoggedRequest> out;
    juce::StringArray lines;
    serviceLog.readLines (lines);
    for (const auto& line : lines)
    {
        const auto entry = juce::JSON::parse (line);
        // One JSON object is expected per line; a line that is not yet complete does not parse to
        // an object and is passed over.
        if (entry.isObject())
            out.push_back ({ entry["method"].toString(), entry["path"].toString(), entry["body"].toString() });
    }
    return out;
}

int PlayerSession::ServiceCount (const juce::String& path) const
{
    int n = 0;
    // The path must match exactly once the query is cut off: "/a?x=1" counts for "/a", "/a/b" does
    // not.
    for (const auto& r : ServiceRequests())
        n += r.path.upToFirstOccurrenceOf ("?", false, false) == path ? 1 : 0;
    return n;
}

::testing::AssertionResult PlayerSession::WaitForConnected (int limitMs)
{
    // The limit applies to each of the two waits, so with the default of 100000 ms the whole can
    // take up to 200 seconds.
    if (! WaitForRequest ([] (const Request& r) { return r.sub == 46; }, 0.0, limitMs))
        return ::testing::AssertionFailure() << "never connected";
    // The first connection reads every definition, value name and cab name;
    // then none for two seconds of the unit's clock.
    const bool settled = WaitFor (
        [&] {
            const auto log = Log();
            if (log.empty())
                return false;
            bool read = false;
            for (auto& r : log)
                read = read || r.sub == 28;
            // Walks back from the newest request over the last two seconds: with the newest at
            // 9000, the rows later than 7000 are checked. That clock moves with logged requests
            // alone, so the editor must go on sending others for this to come true.
            for (auto it = log.rbegin(); it != log.rend() && it->ms > log.back().ms - 2000.0; ++it)
                if (it->sub == 28 || it->sub == 31 || it->sub == 75)
                    return false;
            // At least one read of sub 28 must be in the log, or a quiet moment before the reading
            // begins would pass for its end.
            return read;
        },
        limitMs);
    return settled ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "the definitions were never all read";
}

::testing::AssertionResult PlayerSession::Quit()
{
    // xdotool gives window ids as decimal text, which stoul turns into the X id. Needs the id that
    // WaitForMainWindow stored.
    if (window.empty() || ! RequestClose (display, std::stoul (window)))
        return ::testing::AssertionFailure() << "no close request could be sent";
    // The checks below need the program to have ended: the status is set on reaping, and stderr is
    // complete by then. On a timeout the program keeps running until Stop ends it.
    if (! editor.WaitForExit (60000))
        return ::testing::AssertionFailure() << "the editor did not quit";
    if (! WIFEXITED (editor.status))
        return ::testing::AssertionFailure() << "the editor ended by signal " << WTERMSIG (editor.status);
    if (WEXITSTATUS (editor.status) != 0)
        return ::testing::AssertionFailure() << "the editor ended with status " << WEXITSTATUS (editor.status)
                                             << "; on stderr:\n" << stderrFile.loadFileAsString().substring (0, 20000);
    // Debug builds of the framework announce its version; nothing else may be said.
    juce::StringArray errors;
    stderrFile.readLines (errors);
    errors.removeEmptyStrings();
    for (auto& line : errors)
        if (! line.startsWith ("JUCE v"))
            return ::testing::AssertionFailure() << "on stderr: " << line;
    return ::testing::AssertionSuccess();
}

juce::String PlayerSession::Setting (const juce::String& name) const
{
    // A file that is missing or does not parse gives a null pointer and so an empty string, the
    // same as an absent or an empty value.
    if (auto xml = juce::parseXML (SettingsFile()))
        for (auto* e : xml->getChildWithTagNameIterator ("VALUE"))
            if (e->getStringAttribute ("name") == name)
                return e->getStringAttribute ("val");
    return {};
}

std::string PlayerSession::WaitForWindow (const std::string& name, int limitMs) const
{
    std::string found;
    WaitFor (
        [&] {
            const auto shown = Windows (name);
            if (shown.empty())
                return false;
            found = shown.front();
            return true;
        },
        limitMs);
    return found;
}

juce::Rectangle<int> PlayerSession::Geometry (const std::string& id) const
{
    juce::Rectangle<int> area;
    // With --shell the answer comes as lines such as "X=12", and value() takes the number after
    // the '='. Other names are ignored; for a window that is gone nothing is printed and the
    // rectangle stays empty at 0, 0.
    std::istringstream lines (Xdo ({ "getwindowgeometry", "--shell", id }));
    for (std::string line; std::getline (lines, line);)
    {
        const auto value = [&] { return std::stoi (line.substr (line.find ('=') + 1)); };
        if (line.rfind ("X=", 0) == 0)
            area.setX (value());
        else if (line.rfind ("Y=", 0) == 0)
            area.setY (value());
        else if (line.rfind ("WIDTH=", 0) == 0)
            area.setWidth (value());
        else if (line.rfind ("HEIGHT=", 0) == 0)
            area.setHeight (value());
    }
    return area;
}

juce::Image PlayerSession::Grab (const std::string& name) const { return Screenshot (name); }

void PlayerSession::ClickAt (int x, int y, int button) const
{
    // Screen coordinates, without the content origin that Click adds; this reaches other windows
    // such as dialogs and menus.
    Xdo ({ "mousemove", std::to_string (x), std::to_string (y) });
    Xdo ({ "click", std::to_string (button) });
}

// The pause of 40 ms between keystrokes gives the receiving program time to handle them one by
// one.
void PlayerSession::Type (const std::string& text) const { Xdo ({ "type", "--delay", "40", text }); }

void PlayerSession::Key (const std::string& keys) const
{
    // Each word becomes an argument of its own and is pressed after the one before: "alt+t Down"
    // is a chord followed by a single key.
    std::vector<std::string> args { "key", "--delay", "60" };
    std::istringstream words (keys);
    for (std::string key; words >> key;)
        args.push_back (key);
    Xdo (args);
}
} // namespace tk7player
