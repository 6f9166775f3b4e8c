#include "commands/MenuBarModel.h"

#include "commands/CommandTables.h"
#include "commands/OstraCommandTarget.h"
#include "device/OstraDeviceManager.h"

TK7MenuBarModel::TK7MenuBarModel (OstraCommandTarget* target, OstraDeviceManager* deviceManager)
    : m_commandTarget (target), m_deviceManager (deviceManager)
{
}

TK7MenuBarModel::~TK7MenuBarModel()
{
    setApplicationCommandManagerToWatch (nullptr);
    ClearCachedMenus();
}

juce::StringArray TK7MenuBarModel::getMenuBarNames()
{
    return { "Preset", "Block", "Tools", "Settings", "Help" };
}

juce::PopupMenu TK7MenuBarModel::getMenuForIndex (int index, const juce::String& name)
{
    if (name.isEmpty() || index < 0 || index >= (int) m_menus.size())
        return m_emptyMenu;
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
    CommandItemFilter filter;
    CommandShell* shell = nullptr;
    if (m_commandTarget != nullptr)
    {
        filter = m_commandTarget->GetMenuFilter();
        shell = m_commandTarget->GetShell();
    }
    auto* commands = shell != nullptr ? shell->GetCommandManager() : nullptr;

    static const COMMAND_TABLE_ENTRY* const tables[] = { PresetCommandTable, BlockCommandTable, ToolsCommandTable,
                                                         SettingsCommandTable, HelpCommandTable };
    auto menu = std::make_unique<juce::PopupMenu>();
    BuildPopupMenuFromTable (*menu, tables[index], commands, filter);
    if (index == 0 && m_deviceManager != nullptr)
    {
        juce::PopupMenu recent;
        m_deviceManager->BuildRecentPresetsMenu (recent);
        menu->addSeparator();
        menu->addSubMenu ("Recent Presets", recent);
    }
    if (index == 1 && shell != nullptr)
    {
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
    m_menus[(size_t) index] = std::move (menu);
}

void TK7MenuBarModel::GetMenuBarBounds (juce::Rectangle<int>& bounds)
{
    if (m_commandTarget != nullptr)
        if (auto* shell = m_commandTarget->GetShell())
            shell->GetMenuBarBounds (bounds);
}

void TK7MenuBarModel::menuItemSelected (int itemId, int topLevelIndex)
{
    const int command = itemId & 0xFFFF;
    const int argument = (int) ((uint32_t) itemId >> 16);
    if (topLevelIndex == 0 && m_deviceManager != nullptr)
    {
        if (command == 2546)
            m_deviceManager->recentPresets.presets.clear();
        else if (command == 2545)
            m_deviceManager->ChangePreset (argument, true);
    }
    else if (topLevelIndex == 1 && m_commandTarget != nullptr)
    {
        if (command == 2002)
        {
            juce::ApplicationCommandTarget::InvocationInfo info (itemId);
            info.invocationMethod = juce::ApplicationCommandTarget::InvocationInfo::fromMenu;
            m_commandTarget->perform (info);
        }
        else if (command == 2000)
            m_commandTarget->InsertBlock ((uint16_t) argument);
    }
}
