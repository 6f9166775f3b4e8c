/*
 * Builds the five top-level menus on demand and carries out choices from the Preset and Block
 * menus. JUCE asks for a menu by its index, CreateMenu fills the slot of that index from a command
 * table plus submenus made at that moment, and getMenuForIndex moves the result out to the caller.
 * The index is the link between the names, the tables, the slots and menuItemSelected, so their
 * orders must agree.
 */
#include "commands/MenuBarModel.h"

#include "commands/CommandTables.h"
#include "commands/OstraCommandTarget.h"
#include "device/OstraDeviceManager.h"
#include "grid/BlockMenus.h"

TK7MenuBarModel::TK7MenuBarModel (OstraCommandTarget* target, OstraDeviceManager* deviceManager)
    : m_commandTarget (target), m_deviceManager (deviceManager)
{
}

TK7MenuBarModel::~TK7MenuBarModel()
{
    // Stops watching the command manager before the menus are released.
    setApplicationCommandManagerToWatch (nullptr);
    ClearCachedMenus();
}

juce::StringArray TK7MenuBarModel::getMenuBarNames()
{
    // The position of a name here is the index that the other methods receive: 0 is Preset, 1 is
    // Block.
    return { "Preset", "Block", "Tools", "Settings", "Help" };
}

juce::PopupMenu TK7MenuBarModel::getMenuForIndex (int index, const juce::String& name)
{
    // An empty name or an index outside the five slots gets the empty menu, and nothing is built.
    if (name.isEmpty() || index < 0 || index >= (int) m_menus.size())
        return m_emptyMenu;
    // Built anew for each request, so the recent presets and the filter's answers are current.
    CreateMenu (index);
    // The built menu goes to the caller; the cached object stays, emptied.
    juce::PopupMenu out (std::move (*m_menus[(size_t) index]));
    *m_menus[(size_t) index] = juce::PopupMenu();
    return out;
}

void TK7MenuBarModel::ClearCachedMenus()
{
    for (auto& menu : m_menus)
        menu.reset();
}

void TK7MenuBarModel::CreateMenu (int index)
{
    if (index < 0 || index >= (int) m_menus.size())
        return;
    // Without a target the filter stays default-constructed and the command manager null; the
    // table is still built with these.
    CommandItemFilter filter;
    CommandShell* shell = nullptr;
    if (m_commandTarget != nullptr)
    {
        filter = m_commandTarget->GetMenuFilter();
        shell = m_commandTarget->GetShell();
    }
    auto* commands = shell != nullptr ? shell->GetCommandManager() : nullptr;

    // Same order as getMenuBarNames: a menu moved there has to move here too.
    static const COMMAND_TABLE_ENTRY* const tables[] = { PresetCommandTable, BlockCommandTable, ToolsCommandTable,
                                                         SettingsCommandTable, HelpCommandTable };
    auto menu = std::make_unique<juce::PopupMenu>();
    BuildPopupMenuFromTable (*menu, tables[index], commands, filter);
    if (index == 0 && m_deviceManager != nullptr)
    {
        juce::PopupMenu recent;
        BuildRecentPresetsMenu (recent, m_deviceManager->GetRecentPresetRows());
        menu->addSeparator();
        menu->addSubMenu ("Recent Presets", recent);
    }
    if (index == 1 && shell != nullptr)
    {
        // The separator is added only with a submenu, so a shell that returns none leaves no stray
        // line.
        if (auto insert = shell->CreateInsertBlockMenu())
        {
            menu->addSeparator();
            menu->addSubMenu ("Insert", *insert);
        }
        if (auto library = shell->CreateBlockLibraryMenu())
        {
            menu->addSeparator();
            menu->addSubMenu ("Library", *library);
        }
    }
    // Stored once complete, replacing whatever the slot held.
    m_menus[(size_t) index] = std::move (menu);
}

void TK7MenuBarModel::GetMenuBarBounds (juce::Rectangle<int>& bounds)
{
    if (m_commandTarget != nullptr)
        if (auto* shell = m_commandTarget->GetShell())
            shell->GetMenuBarBounds (bounds);
}

// The item id packs a command and its argument. Choices from Tools, Settings and Help have no
// effect here.
void TK7MenuBarModel::menuItemSelected (int itemId, int topLevelIndex)
{
    const int command = Cmd::IdOf (itemId);
    const int argument = Cmd::ArgumentOf (itemId);
    // The whole item id goes on, not the split command, whichever Preset item was chosen.
    if (topLevelIndex == 0 && m_deviceManager != nullptr)
        PerformRecentPresetsChoice (*m_deviceManager, itemId);
    else if (topLevelIndex == 1 && m_commandTarget != nullptr)
    {
        if (command == Cmd::insertLibraryBlock)
        {
            // Carries the unsplit id, because Perform separates command and argument itself.
            juce::ApplicationCommandTarget::InvocationInfo info (itemId);
            info.invocationMethod = juce::ApplicationCommandTarget::InvocationInfo::fromMenu;
            m_commandTarget->perform (info);
        }
        else if (command == Cmd::insertBlock)
            m_commandTarget->InsertBlock ((uint16_t) argument);
    }
}
