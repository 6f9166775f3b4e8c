// The desktop opener's own start of the handler: a stand-in xdg-open on PATH
// records what it was given, and the test looks at the process table for
// what is left of it once it has ended.
#include "skin/DesktopOpener.h"

#include "support/MessageLoop.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace
{
/** A process's parent and state from /proc; false once it is gone. */
bool ReadProcess (int pid, int& parent, char& state)
{
    const auto stat = juce::File ("/proc/" + juce::String (pid) + "/stat").loadFileAsString();
    // "pid (name) state ppid ...": the name may hold anything, so read after its last ')'.
    const auto rest = stat.fromLastOccurrenceOf (")", false, false).trim();
    if (rest.isEmpty())
        return false;
    const auto fields = juce::StringArray::fromTokens (rest, " ", {});
    if (fields.size() < 2)
        return false;
    state = (char) fields[0][0];
    parent = fields[1].getIntValue();
    return true;
}

/** Our finished children that nobody has waited for. */
juce::StringArray DefunctChildren()
{
    juce::StringArray found;
    for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc"), false, "*", juce::File::findDirectories))
    {
        const int pid = entry.getFile().getFileName().getIntValue();
        int parent = 0;
        char state = 0;
        if (pid > 0 && ReadProcess (pid, parent, state) && parent == (int) ::getpid() && state == 'Z')
            found.add (juce::String (pid));
    }
    return found;
}

/** PATH with a folder in front for the object's life. */
struct PathInFront
{
    juce::String old { std::getenv ("PATH") != nullptr ? std::getenv ("PATH") : "" };
    explicit PathInFront (const juce::File& folder)
    {
        ::setenv ("PATH", (folder.getFullPathName() + ":" + old).toRawUTF8(), 1);
    }
    ~PathInFront() { ::setenv ("PATH", old.toRawUTF8(), 1); }
};
} // namespace

TEST (DesktopOpener, TheHandlerGetsTheTargetAloneAndLeavesNoChildOfOursBehind)
{
    tk7test::TempFolder dir;
    const auto folder = dir.dir;
    // The stand-in writes its process id, its arguments one a line and the
    // places its open descriptors lead to, then ends at once.
    const auto script = folder.getChildFile ("xdg-open");
    const auto ran = folder.getChildFile ("ran");
    ASSERT_TRUE (script.replaceWithText ("#!/bin/sh\n"
                                         "out='" + ran.getFullPathName() + "'\n"
                                         "{ echo \"$$\"; printf '%s\\n' \"$#\" \"$@\"; "
                                         "for f in /proc/$$/fd/*; do readlink \"$f\"; done; } > \"$out.part\"\n"
                                         "mv \"$out.part\" \"$out\"\n",
                                         false, false, "\n"));
    ASSERT_TRUE (script.setExecutePermission (true));
    PathInFront path (folder);

    // A descriptor of ours that the handler must not get.
    const auto secret = folder.getChildFile ("held-by-the-editor");
    ASSERT_TRUE (secret.replaceWithText ("port"));
    const int held = ::open (secret.getFullPathName().toRawUTF8(), O_RDONLY);
    ASSERT_GE (held, 0);

    const auto target = folder.getChildFile ("notes; $(touch pwned) 'quoted' & more.pdf");
    ASSERT_TRUE (target.replaceWithText ("%PDF"));
    const auto before = DefunctChildren();
    ASSERT_TRUE (DesktopOpener::OpenFile (target));

    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return ran.existsAsFile(); }, 10000));
    ::close (held);
    juce::StringArray lines;
    lines.addLines (ran.loadFileAsString());
    ASSERT_GE (lines.size(), 3);
    const int pid = lines[0].getIntValue();
    EXPECT_EQ (lines[1], "1");
    EXPECT_EQ (lines[2], target.getFullPathName());
    EXPECT_FALSE (folder.getChildFile ("pwned").exists());
    for (int i = 3; i < lines.size(); ++i)
        EXPECT_NE (lines[i], secret.getFullPathName()) << "the handler got one of our descriptors";

    // Once the handler has ended (gone, or defunct if it were ours) it is no
    // child of ours, and no new defunct child of ours has appeared.
    int parent = 0;
    char state = 0;
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return ! ReadProcess (pid, parent, state) || state == 'Z'; }, 10000));
    if (ReadProcess (pid, parent, state))
    {
        EXPECT_NE (parent, (int) ::getpid()) << "the handler stays a defunct child of ours";
    }
    EXPECT_EQ (DefunctChildren().joinIntoString (" "), before.joinIntoString (" "));
}

TEST (DesktopOpener, NoHandlerOnPathIsAFailedStart)
{
    tk7test::TempFolder dir;
    const auto saved = juce::String (std::getenv ("PATH") != nullptr ? std::getenv ("PATH") : "");
    ::setenv ("PATH", dir.dir.getFullPathName().toRawUTF8(), 1);
    const bool started = DesktopOpener::OpenFile (dir.dir);
    ::setenv ("PATH", saved.toRawUTF8(), 1);
    EXPECT_FALSE (started);
    EXPECT_FALSE (DesktopOpener::OpenUrl ("http://example.invalid/"));
}

// Showing a file in the file browser opens the folder that holds it, never
// the file with its own handler; a folder opens itself; nothing missing opens.
TEST (DesktopOpener, RevealShowsTheFolderThatHoldsAFile)
{
    tk7test::TempFolder temp;
    const auto folder = temp.dir.getChildFile ("blocks");
    ASSERT_TRUE (folder.createDirectory());
    const auto file = folder.getChildFile ("Lead.blk");
    ASSERT_TRUE (file.replaceWithText ("x"));
    juce::StringArray launched;
    DesktopOpener::SetLauncher ([&] (const juce::StringArray& arguments) {
        launched.add (arguments.joinIntoString ("|"));
        return true;
    });
    EXPECT_TRUE (DesktopOpener::RevealInFolder (file));
    EXPECT_TRUE (DesktopOpener::RevealInFolder (folder));
    EXPECT_FALSE (DesktopOpener::RevealInFolder (folder.getChildFile ("gone.blk")));
    DesktopOpener::SetLauncher (nullptr);
    const auto shown = "xdg-open|" + folder.getFullPathName();
    EXPECT_EQ (launched.joinIntoString ("\n"), shown + "\n" + shown);
}
