#pragma once
// The application's menu bar: Preset, Block, Tools, Settings and Help, each
// built from its command table every time it opens, with the recent presets
// and the Insert and Library submenus that no table holds.
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class OstraCommandTarget;
class OstraDeviceManager;

class OstraMenuBarModel : public juce::MenuBarModel
{
public:
    ~OstraMenuBarModel() override = default;
    virtual void ClearCachedMenus() = 0;
    virtual void CreateMenu (int index) = 0;
    /** The menu bar's rectangle; left as the caller set it without an application. */
    virtual void GetMenuBarBounds (juce::Rectangle<int>& bounds) = 0;
};

class TK7MenuBarModel : public OstraMenuBarModel
{
public:
    /** Both borrowed; either may be null. */
    TK7MenuBarModel (OstraCommandTarget* target, OstraDeviceManager* deviceManager);
    ~TK7MenuBarModel() override;

    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex (int index, const juce::String& name) override;
    void menuItemSelected (int itemId, int topLevelIndex) override;

    void ClearCachedMenus() override;
    void CreateMenu (int index) override;
    void GetMenuBarBounds (juce::Rectangle<int>& bounds) override;

    OstraCommandTarget* m_commandTarget = nullptr;
    OstraDeviceManager* m_deviceManager = nullptr;
    std::array<std::unique_ptr<juce::PopupMenu>, 5> m_menus;
    juce::PopupMenu m_emptyMenu;

private:
    JUCE_DECLARE_NON_COPYABLE (TK7MenuBarModel)
};
