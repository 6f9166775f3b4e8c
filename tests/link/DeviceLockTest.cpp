/*
 * Checks that a device lock is named after the model and the port pair, and that a unit held by
 * another process is refused until that process lets go. The tests work out the path of the lock
 * file from GetDeviceLockFileName and LockFileFor, then have a forked child lock that file while
 * they call AcquireDeviceLock. Holders are reset before the files are deleted.
 */
#include "link/DeviceLock.h"
#include "support/RecordingDialogs.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// Lock names carry a fresh suffix so that tests running side by side never meet.
juce::String UniquePort (const char* base)
{
    return juce::String (base) + " " + juce::Uuid().toString().substring (0, 8);
}

juce::File LockFileFor (const juce::String& lockName)
{
    // The child process only blocks AcquireDeviceLock if both open the same path, so this choice
    // of folder has to match the one the lock itself makes.
    juce::File folder ("/var/tmp");
    if (! folder.isDirectory())
        folder = juce::File ("/tmp");
    return folder.getChildFile (lockName);
}

/** Holds the same file lock from a second process until it is told to stop. */
class OtherProcessLock
{
public:
    explicit OtherProcessLock (const juce::File& file)
    {
        auto path = file.getFullPathName().toStdString();
        if (::pipe (ready) != 0 || ::pipe (release) != 0)
            return;
        // POSIX record locks belong to a process: a second F_SETLK from this process would simply
        // succeed. Only a real child can make the file look taken.
        child = ::fork();
        if (child == 0)
        {
            int fd = ::open (path.c_str(), O_RDWR | O_CREAT, 0644);
            // The empty braces zero l_start and l_len, which with SEEK_SET means the whole file.
            // F_SETLK returns at once when the lock is taken, so the child reports 0 instead of
            // blocking.
            struct flock fl {};
            fl.l_type = F_WRLCK;
            fl.l_whence = SEEK_SET;
            char ok = (fd >= 0 && ::fcntl (fd, F_SETLK, &fl) == 0) ? 1 : 0;
            (void) ! ::write (ready[1], &ok, 1);
            // The child sleeps in this read and keeps the lock meanwhile. It leaves through _exit,
            // so the exit handlers and stream buffers copied from the parent do not run twice.
            char dummy;
            (void) ! ::read (release[0], &dummy, 1);
            ::_exit (0);
        }
        // Blocks until the child has reported, so held is settled when the constructor returns.
        char ok = 0;
        held = child > 0 && ::read (ready[0], &ok, 1) == 1 && ok == 1;
    }

    ~OtherProcessLock()
    {
        if (child > 0)
        {
            char go = 1;
            (void) ! ::write (release[1], &go, 1);
            // Waiting for the child's end guarantees that its lock is gone when the destructor
            // returns; the test acquires the same unit right after that.
            int status = 0;
            ::waitpid (child, &status, 0);
        }
        for (int fd : { ready[0], ready[1], release[0], release[1] })
            if (fd >= 0)
                ::close (fd);
    }

    bool held = false;

private:
    pid_t child = -1;
    int ready[2] { -1, -1 };
    int release[2] { -1, -1 };
};
} // namespace

TEST (DeviceLockName, FollowsTheFamilyRuleAndHashesIt)
{
    EXPECT_EQ (BuildDeviceLockName (0x11, "TK7 Port 1", "TK7 Port 2"), "ORN.11.TK7-Port-1.TK7-Port-2");
    EXPECT_EQ (BuildDeviceLockName (0x11, "  TK7 Port 1\t", " TK7 Port 2 "), "ORN.11.TK7-Port-1.TK7-Port-2");
    EXPECT_EQ (GetDeviceLockFileName (0x11, " TK7 Port 1 ", "TK7 Port 2"),
               GetDeviceLockFileName (0x11, "TK7 Port 1", "TK7 Port 2"));
    EXPECT_NE (GetDeviceLockFileName (0x11, "TK7 Port 1", "TK7 Port 2"),
               GetDeviceLockFileName (0x12, "TK7 Port 1", "TK7 Port 2"));

    // Port names are outside input: whatever they hold, the lock is one plain file name.
    for (auto* port : { "/dev/ttyACM0", "../../../home/x/.bashrc", "a/b\\c d" })
    {
        // The length is the "ORN." prefix of 4 plus 64 hex digits, whatever the port name's own
        // length.
        auto name = GetDeviceLockFileName (0x11, port, port);
        EXPECT_TRUE (name.startsWith ("ORN."));
        EXPECT_EQ (name.length(), 4 + 64);
        EXPECT_TRUE (name.substring (4).containsOnly ("0123456789abcdef")) << name;
    }
}

TEST (DeviceLock, SameHolderTakesItAgain)
{
    tk7test::RecordingDialogs dialogs;
    auto in = UniquePort ("TK7 In");
    auto out = UniquePort ("TK7 Out");
    DeviceLockHolder holder;

    EXPECT_TRUE (AcquireDeviceLock (holder, 0x11, in, out, true));
    EXPECT_NE (holder, nullptr);
    EXPECT_TRUE (AcquireDeviceLock (holder, 0x11, in, out, true));
    EXPECT_NE (holder, nullptr);
    EXPECT_TRUE (dialogs.alerts.empty());

    holder.reset();
    LockFileFor (GetDeviceLockFileName (0x11, in, out)).deleteFile();
}

TEST (DeviceLock, UnitHeldByAnotherProcessIsRefused)
{
    tk7test::RecordingDialogs dialogs;
    auto in = UniquePort ("TK7 In");
    auto out = UniquePort ("TK7 Out");
    auto lockFile = LockFileFor (GetDeviceLockFileName (0x11, in, out));
    DeviceLockHolder holder;

    {
        OtherProcessLock other (lockFile);
        ASSERT_TRUE (other.held);

        // With the last argument false the refusal is silent; with true the same refusal raises
        // one alert.
        EXPECT_FALSE (AcquireDeviceLock (holder, 0x11, in, out, false));
        EXPECT_EQ (holder, nullptr);
        EXPECT_TRUE (dialogs.alerts.empty());

        EXPECT_FALSE (AcquireDeviceLock (holder, 0x11, in, out, true));
        EXPECT_EQ (holder, nullptr);
        ASSERT_EQ (dialogs.alerts.size(), 1u);
        EXPECT_EQ (dialogs.alerts[0].icon, juce::MessageBoxIconType::InfoIcon);
        EXPECT_EQ (dialogs.alerts[0].title, "TK7-Raze");
        EXPECT_EQ (dialogs.alerts[0].message,
                   "The device you selected is in use by another Kelvane Audio application.\n\n"
                   "Please quit that application before continuing with TK7-Raze.");

        // Other ports are another unit.
        EXPECT_TRUE (AcquireDeviceLock (holder, 0x11, in, out + "x", false));
        holder.reset();
        LockFileFor (GetDeviceLockFileName (0x11, in, out + "x")).deleteFile();
    }

    // Once the other application has gone, the unit is free.
    EXPECT_TRUE (AcquireDeviceLock (holder, 0x11, in, out, true));
    holder.reset();
    lockFile.deleteFile();
}
