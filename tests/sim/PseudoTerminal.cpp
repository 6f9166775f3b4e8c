/*
 * Makes a terminal pair and moves raw bytes over its master end, with an optional symbolic link as
 * the slave's stable name. The constructor and Reopen both go through OpenPair, which undoes
 * partial work with Close, so `master` alone tells whether the pair is open. The master is
 * non-blocking, and Read and Write do their waiting in poll. Nothing here locks: callers on
 * several threads must serialise their calls.
 */
#include "sim/PseudoTerminal.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace tk7sim
{
PseudoTerminal::PseudoTerminal (const juce::String& link) : linkPath (link)
{
    OpenPair();
}

PseudoTerminal::~PseudoTerminal()
{
    Close();
}

bool PseudoTerminal::OpenPair()
{
    master = ::posix_openpt (O_RDWR | O_NOCTTY);
    if (master < 0)
        return false;
    char name[128] = {};
    if (::grantpt (master) != 0 || ::unlockpt (master) != 0 || ::ptsname_r (master, name, sizeof (name)) != 0)
    {
        Close();
        return false;
    }
    slavePath = name;

    // Raw in both directions: the line discipline must pass SysEx bytes as
    // they are, whatever the opener sets later.
    termios t {};
    if (::tcgetattr (master, &t) == 0)
    {
        ::cfmakeraw (&t);
        ::tcsetattr (master, TCSANOW, &t);
    }
    // Held open but never read from; UnreadBySlave also needs this descriptor to ask how much
    // input is still queued on the slave's side.
    slaveKeepAlive = ::open (name, O_RDWR | O_NOCTTY | O_NONBLOCK);
    ::fcntl (master, F_SETFL, ::fcntl (master, F_GETFL) | O_NONBLOCK);

    if (linkPath.isNotEmpty())
    {
        // Only a link of ours is replaced, never a file that happens to sit there.
        struct stat st {};
        if (::lstat (linkPath.toRawUTF8(), &st) == 0 && S_ISLNK (st.st_mode))
            ::unlink (linkPath.toRawUTF8());
        if (::symlink (name, linkPath.toRawUTF8()) != 0)
        {
            Close();
            return false;
        }
    }
    return true;
}

void PseudoTerminal::Close()
{
    // The link goes only while the master is open, so a second Close cannot remove a link made at
    // that path since.
    struct stat st {};
    if (linkPath.isNotEmpty() && master >= 0 && ::lstat (linkPath.toRawUTF8(), &st) == 0 && S_ISLNK (st.st_mode))
        ::unlink (linkPath.toRawUTF8());
    if (slaveKeepAlive >= 0)
        ::close (slaveKeepAlive);
    if (master >= 0)
        ::close (master);
    slaveKeepAlive = master = -1;
}

bool PseudoTerminal::Reopen()
{
    Close();
    return OpenPair();
}

bool PseudoTerminal::Write (const uint8_t* bytes, size_t size)
{
    // Nobody may be reading the slave: give up rather than wait for ever.
    const auto deadline = juce::Time::getMillisecondCounter() + 1000;
    size_t done = 0;
    while (done < size)
    {
        // The signed difference survives the counter's wrap: a start at 4294967000 gives the
        // deadline 704, and the first difference reads as -1000, not as overdue.
        if ((int) (juce::Time::getMillisecondCounter() - deadline) > 0)
            return false;
        if (master < 0)
            return false;
        const auto n = ::write (master, bytes + done, size - done);
        if (n > 0)
        {
            done += (size_t) n;
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        pollfd p { master, POLLOUT, 0 };
        ::poll (&p, 1, 10);
    }
    return true;
}

int PseudoTerminal::UnreadBySlave() const
{
    int n = 0;
    if (slaveKeepAlive < 0 || ::ioctl (slaveKeepAlive, FIONREAD, &n) != 0)
        return -1;
    return n;
}

int PseudoTerminal::Read (uint8_t* buffer, size_t size, int timeoutMs)
{
    if (master < 0)
        return -1;
    pollfd p { master, POLLIN, 0 };
    const int rc = ::poll (&p, 1, timeoutMs);
    // An interrupted wait counts as a time-out, so the caller simply asks again.
    if (rc <= 0)
        return rc < 0 && errno != EINTR ? -1 : 0;
    const auto n = ::read (master, buffer, size);
    if (n < 0)
        return errno == EAGAIN || errno == EINTR ? 0 : -1;
    return (int) n;
}
} // namespace tk7sim
