#pragma once
// The shell's side of the routing grid: commands go to the shell's command
// target, menus come from the application object, the pause notice from the
// main window and the dialogs that take the keys from the content.
#include "grid/GridServices.h"

class MainAppWindow;
class MainContentComponent;
class OstraCommandTarget;

class GridShellHost : public GridHost
{
public:
    GridShellHost (MainContentComponent& content, MainAppWindow* window, OstraCommandTarget* target);

    bool PerformCommand (int commandId) override;
    void InsertBlock (uint16_t effectId) override;
    bool IsBlockingDialogVisible() override;
    int GetPauseNotice() override;
    std::unique_ptr<juce::PopupMenu> CreateInsertBlockMenu (juce::PopupMenu* into) override;
    std::unique_ptr<juce::PopupMenu> CreateBlockLibraryMenu() override;
    juce::ApplicationCommandManager* GetCommandManager() override;
    GridBlockSelection* GetEffectEditor() override { return m_effectEditor; }
    const COMMAND_TABLE_ENTRY* GetCommandTable (GridMenuTable which) override;

    /** The effect editor, once it exists. */
    GridBlockSelection* m_effectEditor = nullptr;

private:
    MainContentComponent& m_content;
    MainAppWindow* m_window;
    OstraCommandTarget* m_target;
};
