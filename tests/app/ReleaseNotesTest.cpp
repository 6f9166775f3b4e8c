// The release notes shipped in the editor's archive tell the truth: the
// version the About box shows, menu paths that exist in the menus, and as
// many things not done yet as the README lists. Help > View Release Notes...
// reads them once per run and shows one line per line of the text.
#include "app/AppCommandShell.h"
#include "app/ShellTestSupport.h"
#include "app/TK7RazeApplication.h"
#include "commands/CommandTables.h"
#include "commands/OstraCommandTarget.h"
#include "panels/PanelCommands.h"
#include "skin/ResourceArchive.h"
#include "support/MessageLoop.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace
{
juce::String ShippedNotes()
{
    auto archive = ResourceArchive::OpenEditorArchive();
    if (archive == nullptr)
        return {};
    const auto* entry = archive->getEntry ("TK7-Raze-Release-Notes.txt");
    if (entry == nullptr)
        return {};
    std::unique_ptr<juce::InputStream> in (archive->createStreamForEntry (*entry));
    return in != nullptr ? in->readEntireStreamAsString() : juce::String();
}

/** The "- " entries of the list that follows the first line starting with
    `heading`, up to the next line that is neither an entry nor its
    continuation (an indented or blank line). */
juce::StringArray ListAfter (const juce::String& text, const juce::String& heading)
{
    juce::StringArray lines, entries;
    lines.addLines (text);
    int i = 0;
    while (i < lines.size() && ! lines[i].startsWith (heading))
        ++i;
    for (++i; i < lines.size(); ++i)
    {
        const auto line = lines[i].trim();
        if (line.startsWith ("- "))
            entries.add (line.substring (2));
        else if (line.isEmpty() && entries.isEmpty())
            continue;
        else if (line.isEmpty() || ! lines[i].startsWithChar (' '))
            break;
    }
    return entries;
}

/** Whether "Menu > Sub > Item" names rows of a registered menu table: the
    menu is the table's category, each further name a submenu or command row
    within the one before. */
bool MenuPathExists (const std::vector<std::string>& path)
{
    for (const auto* table : RegisteredCommandTables)
    {
        if (table == nullptr || table[0].id == CMD_TABLE_END || path.front() != table[0].category)
            continue;
        const COMMAND_TABLE_ENTRY* row = table;
        int depth = 0; // submenus entered below the menu
        size_t matched = 1;
        for (; row->id != CMD_TABLE_END && matched < path.size(); ++row)
        {
            if (row->id == CMD_SUBMENU_END)
            {
                if (--depth < (int) matched - 1)
                    break; // left the submenu that matched
                continue;
            }
            const bool here = depth == (int) matched - 1 && path[matched] == row->text;
            if (row->id == CMD_SUBMENU_START)
            {
                ++depth;
                if (here)
                    ++matched;
            }
            else if (here)
                ++matched;
        }
        if (matched == path.size())
            return true;
    }
    return false;
}
/** The main content with its command target, as the Help menu reaches it. */
struct HelpMenu
{
    HelpMenu()
    {
        target.SetShell (s.content->m_commandShell.get());
        s.window->m_commandTarget = &target;
    }
    ~HelpMenu()
    {
        Close();
        s.window->m_commandTarget = nullptr;
        target.SetShell (nullptr);
    }

    PanelCommands& Commands() { return *s.content->m_panelCommands; }
    ReleaseNotesView& View() { return *Commands().m_releaseNotesView; }
    juce::DialogWindow* Dialog() { return View().findParentComponentOfClass<juce::DialogWindow>(); }

    bool Open()
    {
        if (! target.Perform (Cmd::viewReleaseNotes))
            return false;
        return tk7test::RunMessageLoopUntil ([this] { return Dialog() != nullptr && Dialog()->isShowing(); });
    }

    /** Escape, as the player closes the page; true once its window is gone. */
    bool Close()
    {
        if (Commands().m_releaseNotesView == nullptr || Dialog() == nullptr)
            return true;
        static_cast<juce::Component*> (Dialog())->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
        return tk7test::RunMessageLoopUntil ([this] { return Dialog() == nullptr; });
    }

    tk7test::ShellFixture s;
    OstraCommandTarget target { &s.f.transport, &s.f.config, s.f.dm.get() };
};
} // namespace

TEST (ReleaseNotes, TheHelpCommandReadsThemOncePerRunOneLineForEachLineOfTheText)
{
    {
        // An archive without notes: an empty page, and the next opening looks again.
        HelpMenu help;
        int reads = 0;
        juce::String notes;
        help.Commands().m_readReleaseNotes = [&] { ++reads; return notes; };
        ASSERT_TRUE (help.Open());
        EXPECT_EQ (help.View().m_text.getHeight(), 8);
        ASSERT_TRUE (help.Close());
        notes = "Written later\n";
        ASSERT_TRUE (help.Open());
        EXPECT_EQ (reads, 2);
        EXPECT_EQ (help.View().m_text.m_lineTops.size(), 1u);
        EXPECT_EQ (help.View().m_text.m_notes, notes);
        // Found, they are not read again.
        ASSERT_TRUE (help.Close());
        ASSERT_TRUE (help.Open());
        EXPECT_EQ (reads, 2);
    }

    // A text ending in a line break ends with its last line; CR, LF and CR LF each end one.
    struct Case { const char* text; size_t lines; };
    for (const auto& c : { Case { "First\n\nThird\n", 3 }, Case { "First\r\nSecond\rThird", 3 },
                           Case { "First\n\n", 2 }, Case { "\n", 1 } })
    {
        HelpMenu help;
        help.Commands().m_readReleaseNotes = [&] { return juce::String (c.text); };
        ASSERT_TRUE (help.Open());
        const auto& text = help.View().m_text;
        ASSERT_EQ (text.m_lineTops.size(), c.lines) << c.text;
        EXPECT_EQ (text.getHeight(), text.m_lineTops.back() + text.m_lineHeights.back() + 4) << c.text;
    }

    // The shipped notes, read from the archive: one line on the page per line of the file.
    HelpMenu help;
    ASSERT_TRUE (help.Open());
    const auto notes = ShippedNotes();
    ASSERT_TRUE (notes.endsWithChar ('\n'));
    EXPECT_EQ ((int) help.View().m_text.m_lineTops.size(), juce::StringArray::fromLines (notes.trimCharactersAtEnd ("\n")).size());
}

TEST (ReleaseNotes, GiveTheAboutBoxVersionAndMenuPathsThatExist)
{
    const auto notes = ShippedNotes();
    ASSERT_TRUE (notes.isNotEmpty());
    const auto version = juce::String::formatted ("Version %d.%0.2d.%0.2d", OstraApplication::versionMajor,
                                                  OstraApplication::versionMinor, OstraApplication::versionRevision);
    EXPECT_TRUE (notes.contains (version + "\n") || notes.contains (version + "\r")) << notes;

    // Every "A > B > C" of the notes; a name is one or more capitalised words,
    // joined by a small word between two of them ("Check for Editor Updates"),
    // a command's "..." included.
    const std::string text = notes.toStdString();
    const std::string word = R"([A-Z][A-Za-z/&-]*)";
    const std::string words = word + "(?: (?:(?:for|to|a|from|of) )?" + word + ")*";
    const std::regex name (words + R"((?:\.\.\.)?)");
    const std::regex path (words + "(?: > " + words + R"((?:\.\.\.)?)+)");
    int paths = 0;
    for (std::sregex_iterator it (text.begin(), text.end(), path), end; it != end; ++it, ++paths)
    {
        std::vector<std::string> parts;
        const auto whole = it->str();
        for (std::sregex_iterator n (whole.begin(), whole.end(), name), e; n != e; ++n)
            parts.push_back (n->str());
        EXPECT_TRUE (MenuPathExists (parts)) << "no menu path " << whole;
    }
    EXPECT_GT (paths, 0);

    // A path that names a menu wrongly is found out.
    EXPECT_FALSE (MenuPathExists ({ "Device", "Show Available Devices..." }));
    EXPECT_TRUE (MenuPathExists ({ "Tools", "Show Available Devices..." }));
    EXPECT_TRUE (MenuPathExists ({ "Help", "Check for Editor Updates..." }));
}

TEST (ReleaseNotes, ListAsManyThingsNotDoneYetAsTheReadme)
{
    const auto notes = ShippedNotes();
    ASSERT_TRUE (notes.isNotEmpty());
    const auto readme = tk7test::sourceDir().getChildFile ("README.md").loadFileAsString();
    ASSERT_TRUE (readme.isNotEmpty());
    const auto limits = ListAfter (readme, "## What the system does not do yet");
    ASSERT_FALSE (limits.isEmpty());
    EXPECT_EQ (ListAfter (notes, "What this version does not do yet").size(), limits.size())
        << "the README lists:\n" << limits.joinIntoString ("\n");
}
