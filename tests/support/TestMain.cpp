// Test entry point: every test binary runs with the framework initialised,
// with HOME pointing at a private temporary folder, so no test ever reads or
// writes the real user's settings, and on an X server of its own.
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tk7test { void InternWindowManagerAtoms(); }

namespace
{
/** Starts a virtual X server of this process's own and points DISPLAY at it.
    The test processes run side by side; on one shared server any window
    another test shows can take the keyboard focus, or the pointer's and keys'
    state, between two steps of a test. Returns the server's process, or 0 when
    none could be started (the test then runs on the shared server). */
pid_t StartPrivateDisplay()
{
    int fds[2];
    if (::pipe (fds) != 0)
        return 0;
    const pid_t pid = ::fork();
    if (pid < 0)
    {
        ::close (fds[0]);
        ::close (fds[1]);
        return 0;
    }
    if (pid == 0)
    {
        ::close (fds[0]);
        // A test killed at its time limit takes its server with it.
        ::prctl (PR_SET_PDEATHSIG, SIGTERM);
        const auto fd = std::to_string (fds[1]);
        ::execlp ("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1200x24", "-nolisten", "tcp",
                  (char*) nullptr);
        ::_exit (127);
    }
    ::close (fds[1]);
    // The server writes its display number once it accepts connections.
    std::string number;
    for (;;)
    {
        pollfd p { fds[0], POLLIN, 0 };
        if (::poll (&p, 1, 10000) <= 0)
            break;
        char c = 0;
        if (::read (fds[0], &c, 1) != 1 || c == '\n')
            break;
        number += c;
    }
    ::close (fds[0]);
    if (number.empty())
    {
        ::kill (pid, SIGTERM);
        ::waitpid (pid, nullptr, 0);
        return 0;
    }
    ::setenv ("DISPLAY", (":" + number).c_str(), 1);
    return pid;
}
} // namespace

int main (int argc, char** argv)
{
    std::string home = "/tmp/tk7-test-home-XXXXXX";
    if (::mkdtemp (home.data()) != nullptr)
        ::setenv ("HOME", home.c_str(), 1);

    const pid_t privateDisplay = std::getenv ("DISPLAY") != nullptr ? StartPrivateDisplay() : 0;
    tk7test::InternWindowManagerAtoms(); // before the framework connects to the X server
    ::testing::InitGoogleTest (&argc, argv);
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }
    juce::File (juce::String (home)).deleteRecursively();
    if (privateDisplay != 0)
    {
        ::kill (privateDisplay, SIGTERM);
        ::waitpid (privateDisplay, nullptr, 0);
    }
    return result;
}
