/*
 * Passes one string between two processes over a Unix domain socket in the user's settings folder.
 * Both sides derive the same path from that folder, so they meet without any other arrangement.
 * The sender connects, writes the prefix and the command line, and closes; the close marks the end
 * of the notice. The listener's thread reads it and posts the handler to the message thread.
 * Constructing the object replaces a socket already at the path, so a copy has to try
 * SendToRunningInstance first.
 */
#include "app/SecondInstanceNotice.h"

#include "skin/ProductName.h"

#include <juce_cryptography/juce_cryptography.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{
constexpr int kConnectTimeoutMs = 300;
constexpr int kReadTimeoutMs = 1000;
constexpr size_t kMaxNoticeBytes = 16384;
// Every notice starts with the product name and a colon, so that a stray
// connection is not taken for one.
juce::String Prefix()
{
    return juce::String (kProductName) + ":";
}

/** The socket's path: in the user's own settings folder, so no other user can
    reach or take it; empty when the path does not fit a socket address. */
juce::String SocketPath()
{
    const auto folder = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                            .getChildFile (juce::String (kMakerName) + "/" + kProductName);
    const auto path = folder.getChildFile (SecondInstanceNotice::GetPipeName() + ".sock").getFullPathName();
    // Strictly less, which leaves a byte for the terminating zero: with the 108 bytes of Linux the
    // longest path is 107.
    return path.getNumBytesAsUTF8() < sizeof (sockaddr_un::sun_path) ? path : juce::String();
}

bool MakeAddress (const juce::String& path, sockaddr_un& address)
{
    std::memset (&address, 0, sizeof (address));
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || path.getNumBytesAsUTF8() >= sizeof (address.sun_path))
        return false;
    std::memcpy (address.sun_path, path.toRawUTF8(), path.getNumBytesAsUTF8());
    return true;
}
} // namespace

/** Sleeps in poll() until a copy connects or the listener is stopped: no
    periodic wake while the editor idles. */
class SecondInstanceNotice::Listener : private juce::Thread
{
public:
    explicit Listener (std::function<void (const juce::String&)> handler)
        : juce::Thread ("TK7 notice"), received (std::move (handler))
    {
        if (::pipe2 (wake, O_CLOEXEC) != 0)
            wake[0] = wake[1] = -1;
        path = SocketPath();
        sockaddr_un address;
        if (wake[0] < 0 || ! MakeAddress (path, address))
            return;
        // bind() does not create missing folders.
        juce::File (path).getParentDirectory().createDirectory();
        socketFd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (socketFd < 0)
            return;
        // A socket left behind by a copy that ended without cleaning up.
        struct stat info {};
        // bind() fails on an existing path. Anything but a socket is left in place, and the
        // listener then stays off.
        if (::lstat (path.toRawUTF8(), &info) == 0 && S_ISSOCK (info.st_mode))
            ::unlink (path.toRawUTF8());
        // The mask makes the socket file accessible to its owner alone. It belongs to the whole
        // process, so it is put back right after bind().
        const auto oldMask = ::umask (0077);
        const bool bound = ::bind (socketFd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) == 0;
        ::umask (oldMask);
        if (! bound || ::listen (socketFd, 4) != 0)
        {
            ::close (socketFd);
            socketFd = -1;
            return;
        }
        // Written before the thread starts and not changed later, so it can be read without a
        // lock.
        listening = true;
        startThread();
    }

    ~Listener() override
    {
        if (wake[1] >= 0)
        {
            const char byte = 0;
            // The byte is never read, so wake[0] stays readable and ends both a notice being read
            // and the loop's next poll. The descriptors are closed after stopThread because the
            // thread polls them.
            [[maybe_unused]] const auto written = ::write (wake[1], &byte, 1);
        }
        stopThread (2000);
        if (socketFd >= 0)
        {
            ::close (socketFd);
            ::unlink (path.toRawUTF8());
        }
        for (int fd : wake)
            if (fd >= 0)
                ::close (fd);
    }

    bool listening = false;

private:
    void run() override
    {
        while (! threadShouldExit())
        {
            pollfd fds[2] { { socketFd, POLLIN, 0 }, { wake[0], POLLIN, 0 } };
            if (::poll (fds, 2, -1) < 0)
            {
                if (errno == EINTR)
                    continue;
                return;
            }
            if ((fds[1].revents & POLLIN) != 0 || threadShouldExit())
                return;
            if ((fds[0].revents & POLLIN) == 0)
                continue;
            const int client = ::accept4 (socketFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            const auto text = ReadNotice (client);
            ::close (client);
            // A notice that timed out comes back empty and fails this test; one with an empty
            // command line passes and still reaches the handler.
            if (text.startsWith (Prefix()) && received)
            {
                // The message holds its own copy of the handler, so it does not need this listener
                // to exist when it runs; whatever the handler refers to still has to.
                auto handler = received;
                const auto commandLine = text.substring (Prefix().length());
                juce::MessageManager::callAsync ([handler, commandLine] { handler (commandLine); });
            }
        }
    }

    /** The whole notice up to the sender's close, bounded in size and time. */
    juce::String ReadNotice (int client)
    {
        juce::MemoryBlock data;
        char buffer[1024];
        // The size is tested before each read of up to 1024 bytes, so a notice can reach 16383 +
        // 1024 = 17407 bytes. The timeout applies to each wait, not to the whole notice.
        while (data.getSize() < kMaxNoticeBytes)
        {
            pollfd fds[2] { { client, POLLIN, 0 }, { wake[0], POLLIN, 0 } };
            if (::poll (fds, 2, kReadTimeoutMs) <= 0 || (fds[1].revents & POLLIN) != 0)
                return {};
            const auto n = ::read (client, buffer, sizeof (buffer));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            data.append (buffer, (size_t) n);
        }
        return juce::String::fromUTF8 (static_cast<const char*> (data.getData()), (int) data.getSize());
    }

    std::function<void (const juce::String&)> received;
    juce::String path;
    int socketFd = -1;
    int wake[2] { -1, -1 };
};

SecondInstanceNotice::SecondInstanceNotice (std::function<void (const juce::String&)> received)
    : listener (std::make_unique<Listener> (std::move (received)))
{
}

// Defined here, where Listener is a complete type, as unique_ptr needs to delete it.
SecondInstanceNotice::~SecondInstanceNotice() = default;

bool SecondInstanceNotice::IsListening() const
{
    return listener != nullptr && listener->listening;
}

juce::String SecondInstanceNotice::GetPipeName()
{
    const auto folder = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getFullPathName();
    const auto digest = juce::SHA256 (folder.toUTF8()).toHexString().substring (0, 16);
    return juce::String (kProductName) + "-" + digest;
}

bool SecondInstanceNotice::SendToRunningInstance (const juce::String& commandLine)
{
    sockaddr_un address;
    if (! MakeAddress (SocketPath(), address))
        return false;
    const int fd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    bool connected = ::connect (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) == 0;
    if (! connected && (errno == EINPROGRESS || errno == EAGAIN))
    {
        pollfd p { fd, POLLOUT, 0 };
        int error = 0;
        socklen_t length = sizeof (error);
        connected = ::poll (&p, 1, kConnectTimeoutMs) == 1 && ::getsockopt (fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0
                    && error == 0;
    }
    bool sent = connected;
    if (connected)
    {
        const auto text = (Prefix() + commandLine).toStdString();
        size_t done = 0;
        while (sent && done < text.size())
        {
            // MSG_NOSIGNAL turns a closed receiver into an error return, where SIGPIPE would by
            // default end the process. One call may take only part of the text, so the next goes
            // on from the count in done.
            const auto n = ::send (fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
            if (n > 0)
                done += (size_t) n;
            else if (n < 0 && (errno == EAGAIN || errno == EINTR))
            {
                pollfd p { fd, POLLOUT, 0 };
                sent = ::poll (&p, 1, kConnectTimeoutMs) == 1;
            }
            else
                sent = false;
        }
    }
    ::close (fd);
    // True means that the socket took every byte, not that the handler has run.
    return sent;
}
