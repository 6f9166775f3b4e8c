#include "skin/DesktopOpener.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
DesktopOpener::Launcher& CurrentLauncher()
{
    static DesktopOpener::Launcher launcher;
    return launcher;
}

/** The full path of the first executable of that name on PATH; empty when
    there is none. Looked up here, before forking, so that the child only
    has to execute. */
std::string FindOnPath (const juce::String& name)
{
    if (name.containsChar ('/'))
        return ::access (name.toRawUTF8(), X_OK) == 0 ? name.toStdString() : std::string();
    const char* path = std::getenv ("PATH");
    for (const auto& folder : juce::StringArray::fromTokens (path != nullptr ? path : "/usr/bin:/bin", ":", {}))
    {
        const auto candidate = (folder.isEmpty() ? juce::String (".") : folder) + "/" + name;
        if (::access (candidate.toRawUTF8(), X_OK) == 0 && ! juce::File (candidate).isDirectory())
            return candidate.toStdString();
    }
    return {};
}

/** Starts the program with the arguments, detached: a middle child starts
    it and ends at once and is waited for here, so the handler (which may
    live as long as the browser it starts) belongs to the system's reaper
    and no finished child of ours stays behind as a defunct process. The
    handler gets none of our descriptors: the unit's port, pipes and lock
    stay ours. True when the handler was started. */
bool StartDetached (const juce::StringArray& arguments)
{
    const auto program = FindOnPath (arguments[0]);
    if (program.empty())
        return false;
    std::vector<std::string> words;
    for (const auto& a : arguments)
        words.push_back (a.toStdString());
    std::vector<char*> argv;
    for (auto& w : words)
        argv.push_back (w.data());
    argv.push_back (nullptr);
    const long openMax = ::sysconf (_SC_OPEN_MAX);
    const int lastDescriptor = openMax > 0 && openMax < 65536 ? (int) openMax : 65536;

    const int devNull = ::open ("/dev/null", O_RDWR | O_CLOEXEC);
    if (devNull < 0)
        return false;
    const pid_t middle = ::fork();
    if (middle == 0)
    {
        // Only async-signal-safe calls from here on: the parent has threads.
        const pid_t handler = ::fork();
        if (handler == 0)
        {
            ::dup2 (devNull, STDIN_FILENO);
            ::dup2 (devNull, STDOUT_FILENO);
            ::dup2 (devNull, STDERR_FILENO);
            if (::close_range (3, ~0U, 0) != 0)
                for (int fd = 3; fd < lastDescriptor; ++fd)
                    ::close (fd);
            ::execv (program.c_str(), argv.data());
            ::_exit (127);
        }
        ::_exit (handler > 0 ? 0 : 1);
    }
    ::close (devNull);
    if (middle < 0)
        return false;
    int status = 0;
    pid_t waited;
    do
        waited = ::waitpid (middle, &status, 0);
    while (waited < 0 && errno == EINTR);
    // With children set to be ignored there is nothing to wait for; the
    // start itself still happened.
    return waited < 0 || (WIFEXITED (status) && WEXITSTATUS (status) == 0);
}

bool Launch (const juce::String& target)
{
    const juce::StringArray arguments { "xdg-open", target };
    if (auto& launcher = CurrentLauncher())
        return launcher (arguments);
    return StartDetached (arguments);
}
} // namespace

namespace DesktopOpener
{
bool IsAcceptableUrl (const juce::String& url)
{
    const juce::URL parsed (url);
    return url.startsWithIgnoreCase ("https://") && parsed.getDomain().isNotEmpty()
           && ! url.containsAnyOf ("\r\n\t ");
}

bool OpenFile (const juce::File& target)
{
    if (! target.exists())
        return false;
    return Launch (target.getFullPathName());
}

bool RevealInFolder (const juce::File& target)
{
    if (! target.exists())
        return false;
    return Launch ((target.isDirectory() ? target : target.getParentDirectory()).getFullPathName());
}

bool OpenUrl (const juce::String& url)
{
    if (! IsAcceptableUrl (url))
        return false;
    return Launch (url);
}

void SetLauncher (Launcher launcher)
{
    CurrentLauncher() = std::move (launcher);
}
} // namespace DesktopOpener
