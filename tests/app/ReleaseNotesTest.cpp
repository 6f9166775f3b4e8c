// The release notes shipped in the editor's archive tell the truth: the
// version the About box shows, and menu paths that exist in the menus.
#include "app/TK7RazeApplication.h"
#include "commands/CommandTables.h"
#include "skin/ResourceArchive.h"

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
    // a command's "..." included.
    const std::string text = notes.toStdString();
    const std::regex name (R"([A-Z][A-Za-z/&-]*(?: [A-Z][A-Za-z/&-]*)*(?:\.\.\.)?)");
    const std::regex path (R"([A-Z][A-Za-z/&-]*(?: [A-Z][A-Za-z/&-]*)*(?: > [A-Z][A-Za-z/&-]*(?: [A-Z][A-Za-z/&-]*)*(?:\.\.\.)?)+)");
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
}
