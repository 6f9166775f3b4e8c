// The running editor's notice socket: what a second copy sends arrives on
// the message thread; anything else that connects is ignored; nobody else
// may connect; nothing is left behind.
#include "app/SecondInstanceNotice.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{
juce::File SocketFile()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Kelvane Audio/TK7-Raze")
        .getChildFile (SecondInstanceNotice::GetPipeName() + ".sock");
}

/** Connects as any program could and sends the bytes as they are. */
void SendRaw (const std::string& bytes)
{
    const int fd = ::socket (AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE (fd, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const auto path = SocketFile().getFullPathName();
    std::memcpy (address.sun_path, path.toRawUTF8(), path.getNumBytesAsUTF8());
    ASSERT_EQ (::connect (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)), 0);
    ASSERT_EQ (::send (fd, bytes.data(), bytes.size(), 0), (ssize_t) bytes.size());
    ::close (fd);
}
} // namespace

TEST (SecondInstanceNotice, NoticesArriveOnTheMessageThreadAndStrayConnectionsAreIgnored)
{
    juce::StringArray received;
    bool onMessageThread = true;
    {
        SecondInstanceNotice notice ([&] (const juce::String& line) {
            onMessageThread = onMessageThread && juce::MessageManager::getInstance()->isThisTheMessageThread();
            received.add (line);
        });
        ASSERT_TRUE (notice.IsListening());
        struct stat info {};
        ASSERT_EQ (::stat (SocketFile().getFullPathName().toRawUTF8(), &info), 0);
        EXPECT_EQ (info.st_mode & 0077, 0u) << "other users could reach the socket";

        SendRaw ("hello"); // not a notice
        EXPECT_TRUE (SecondInstanceNotice::SendToRunningInstance ("--open \"my preset.syx\""));
        EXPECT_TRUE (SecondInstanceNotice::SendToRunningInstance ({}));
        // A last notice: whatever the raw text would have given arrives before it.
        EXPECT_TRUE (SecondInstanceNotice::SendToRunningInstance ("--last"));
        ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return received.contains ("--last"); }, 5000));
        EXPECT_EQ (received, (juce::StringArray { "--open \"my preset.syx\"", "", "--last" }));
        EXPECT_TRUE (onMessageThread);
    }
    // Gone with the listener: a later copy finds no one.
    EXPECT_FALSE (SocketFile().exists());
    EXPECT_FALSE (SecondInstanceNotice::SendToRunningInstance ("x"));
}
