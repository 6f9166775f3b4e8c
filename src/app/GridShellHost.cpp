/*
 * Answers the routing grid's requests by passing each to the object that can serve it, holding no
 * grid state of its own beyond the pointers. The window, the command target and the application
 * object may each be missing; the grid then gets a neutral answer such as false, 0 or null. The
 * content is held by reference, so it must outlive this host.
 */
#include "app/GridShellHost.h"

#include "app/MainAppWindow.h"
#include "app/MainContentComponent.h"
#include "commands/OstraCommandTarget.h"
#include "app/TK7RazeApplication.h"
#include "commands/CommandTables.h"

GridShellHost::GridShellHost (MainContentComponent& content, MainAppWindow* window, OstraCommandTarget* target)
    : m_content (content), m_window (window), m_target (target)
{
}

bool GridShellHost::PerformCommand (int commandId)
{
    return m_target != nullptr && m_target->Perform (commandId);
}

void GridShellHost::InsertBlock (uint16_t effectId)
{
    if (m_target != nullptr)
        m_target->InsertBlock (effectId);
}

bool GridShellHost::IsBlockingDialogVisible()
{
    return m_content.IsPauseBlockingDialogVisible();
}

int GridShellHost::GetPauseNotice()
{
    return m_window != nullptr ? m_window->GetPauseNotice() : 0;
}

std::unique_ptr<juce::PopupMenu> GridShellHost::CreateInsertBlockMenu (juce::PopupMenu* into)
{
    auto* app = TK7RazeApplication::GetInstance();
    if (app == nullptr)
        return {};
    // With a menu passed in, the entries land in that menu and the caller keeps it; a unique_ptr
    // to it would delete it a second time.
    auto* menu = app->CreateInsertBlockMenu (into);
    // The application returns the given menu when one is given; only a new one is handed over.
    if (menu == nullptr || menu == into)
        return {};
    return std::unique_ptr<juce::PopupMenu> (menu);
}

std::unique_ptr<juce::PopupMenu> GridShellHost::CreateBlockLibraryMenu()
{
    auto* app = TK7RazeApplication::GetInstance();
    return app != nullptr ? std::unique_ptr<juce::PopupMenu> (app->CreateBlockLibraryMenu()) : nullptr;
}

juce::ApplicationCommandManager* GridShellHost::GetCommandManager()
{
    auto* app = TK7RazeApplication::GetInstance();
    return app != nullptr ? &app->m_commandManager : nullptr;
}

// A value without a case gives null, so a new kind of menu needs its case here.
const COMMAND_TABLE_ENTRY* GridShellHost::GetCommandTable (GridMenuTable which)
{
    switch (which)
    {
        case GridMenuTable::cellMenu: return GridBlockCommandTable;
        case GridMenuTable::librarySubmenu: return LibrarySubmenuCommandTable;
        case GridMenuTable::sceneMenu: return SceneCommandTable;
        case GridMenuTable::saveMenu: return SaveCommandTable;
        case GridMenuTable::snapshotMenu: return SnapshotCommandTable;
    }
    return nullptr;
}
