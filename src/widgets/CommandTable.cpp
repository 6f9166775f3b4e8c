/*
 * Walks constant command tables to build a nested pop-up menu, to collect the distinct command ids
 * or to look up one row's texts. No walk knows a row count: each goes on until it meets an end
 * row, so every table has to finish with CMD_TABLE_END. Row texts are converted by CommandRowText,
 * which also copes with a field filled to its last byte.
 */
#include "widgets/CommandTable.h"

#include <vector>

juce::String CommandRowText (const char* text, size_t size)
{
    // The size bound matters when a text fills its field and leaves no room for a terminating
    // zero.
    size_t length = 0;
    while (length < size && text[length] != 0)
        ++length;
    // One byte is one character (Latin-1).
    juce::String out;
    // The cast keeps bytes above 127 positive where char is signed: 0xE9 becomes character 233,
    // not a negative number.
    for (size_t i = 0; i < length; ++i)
        out += (juce::juce_wchar) (uint8_t) text[i];
    return out;
}

namespace
{
juce::String RowText (const char* text, size_t size)
{
    return CommandRowText (text, size);
}

bool IsStructureRow (int32_t id)
{
    return id == CMD_SEPARATOR || id == CMD_SUBMENU_START || id == CMD_SUBMENU_END;
}

// A nested submenu counts as an item, a separator does not.
bool HasItems (const juce::PopupMenu& menu)
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (! it.getItem().isSeparator)
            return true;
    return false;
}
} // namespace

void BuildPopupMenuFromTable (juce::PopupMenu& menu, const COMMAND_TABLE_ENTRY* table,
                              juce::ApplicationCommandManager* commandManager, const CommandItemFilter& filter)
{
    if (table == nullptr)
        return;

    // Works as a stack with titles in step: a start row pushes, an end row pops, and top() is the
    // innermost open menu. A submenu B inside A is added to A when B ends, and A to `menu` when A
    // ends.
    std::vector<std::unique_ptr<juce::PopupMenu>> open; // submenus below `menu`
    std::vector<juce::String> titles;
    auto top = [&]() -> juce::PopupMenu& { return open.empty() ? menu : *open.back(); };

    for (const auto* row = table;; ++row)
    {
        const auto text = RowText (row->text, sizeof (row->text));
        switch (row->id)
        {
            case CMD_SEPARATOR:
                top().addSeparator();
                break;
            case CMD_SUBMENU_START:
                open.push_back (std::make_unique<juce::PopupMenu>());
                titles.push_back (text);
                break;
            case CMD_SUBMENU_END:
            case CMD_TABLE_END:
            {
                // Either kind of end row closes an open submenu and walks on, so starts and ends
                // must balance before the table's last row.
                if (open.empty())
                    return; // the end row at top level ends the walk
                auto sub = std::move (open.back());
                open.pop_back();
                const auto title = titles.back();
                titles.pop_back();
                // addSubMenu takes the menu by value, so a submenu is attached only once its rows
                // are complete.
                if (! filter || HasItems (*sub))
                    top().addSubMenu (title, *sub);
                break;
            }
            default:
                if (filter && ! filter (row->id))
                    break;
                // addCommandItem adds nothing for an id the manager does not know, so commands
                // must be registered before the menu is built.
                if (commandManager != nullptr)
                    top().addCommandItem (commandManager, row->id, text);
                else
                    top().addItem (row->id, text, row->flag == 1);
                break;
        }
    }
}

void CollectMenuTableCommands (const COMMAND_TABLE_ENTRY* table, juce::Array<juce::CommandID>* ids)
{
    if (table == nullptr || ids == nullptr)
        return;
    for (const auto* row = table; row->id != CMD_TABLE_END; ++row)
        if (! IsStructureRow (row->id))
            ids->addIfNotAlreadyThere (row->id);
}

bool FindMenuTableCommandInfo (const COMMAND_TABLE_ENTRY* table, int32_t commandId, juce::String& text,
                               juce::String& description, juce::String& category)
{
    if (table == nullptr || commandId == CMD_TABLE_END)
        return false;
    for (const auto* row = table; row->id != CMD_TABLE_END; ++row)
        if (row->id == commandId)
        {
            text = RowText (row->text, sizeof (row->text));
            description = RowText (row->description, sizeof (row->description));
            category = RowText (row->category, sizeof (row->category));
            return true;
        }
    return false;
}
