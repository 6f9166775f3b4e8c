// The release notes shipped in the editor's archive tell the truth: the
// version the About box shows, menu paths that exist in the menus, and as
// many things not done yet as the README lists.
#include "app/TK7RazeApplication.h"
#include "commands/CommandTables.h"
#include "skin/ResourceArchive.h"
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
} // namespace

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
