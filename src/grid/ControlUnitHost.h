#pragma once
// What the control bar needs from the application above it: the command
// target, the main window's panels and pop-ups, and the bundle export dialog.
// The bar sits below the application layer, so it reaches all of them through
// this one interface; every answer has a neutral default for a bar that runs
// without an application (tests, a bar built before the shell exists).
#include "grid/GridServices.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class LocalizedText;
class SkinManager;
struct STRING_PAIR_LIST;
struct PRESET_BUNDLE;

/** Which panels of the main window are shown, for the bar's panel buttons. */
struct CONTROL_UNIT_PANELS
{
    bool quickBuild = false;
    bool performance = false;
    bool switchEditor = false;
    bool perPresetSwitchEditor = false;
    bool sceneManager = false;
    bool songs = false;
    int editorBlockId = 0;       // the block the effect editor shows, 0 without one
    bool blockInfoMode = false;  // the grid's block-information mode
    bool operator== (const CONTROL_UNIT_PANELS&) const = default;
};

/** One position of a row of the bundle export dialog as the bar fills it. */
struct BUNDLE_EXPORT_ITEM
{
    juce::String text;
    bool ticked = false;
    bool enabled = false;
    bool locked = false;
};

/** One row of the bundle export dialog: an IR or NAM block and its positions,
    counted channel by channel and slot by slot. */
struct BUNDLE_EXPORT_ROW
{
    int effectId = 0;
    bool nam = false;
    int channelCount = 0;
    int slotCount = 0;
    std::vector<BUNDLE_EXPORT_ITEM> items;
};

/** Everything the bundle export dialog shows after the bar has filled it. */
struct BUNDLE_EXPORT_VIEW
{
    std::vector<BUNDLE_EXPORT_ROW> rows;
    int usedCabCount = 0;
    juce::String presetLabel;
    juce::String cabsLabel;
};

/** The bundle export dialog as the bar drives it; the dialog itself owns the
    components and applies a filled view to them. */
class BundleExportDialogAccess
{
public:
    virtual ~BundleExportDialogAccess() = default;

    /** The skin section the dialog was last built from. */
    virtual juce::String GetSection() const = 0;
    /** Clears the rows and builds the dialog again from another section. */
    virtual void Rebuild (const juce::String& section) = 0;
    /** The dialog's rows (effect id, NAM flag, channel and slot counts); items empty. */
    virtual std::vector<BUNDLE_EXPORT_ROW> GetRowLayout() const = 0;
    /** Whether the section has a `labelChannel` / a `labelLocked` element. */
    virtual bool HasChannelLabels() const = 0;
    virtual bool HasLockedLabels() const = 0;
    /** The dialog's own copy of the bundle, which the bar replaces. */
    virtual PRESET_BUNDLE& GetBundle() = 0;
    /** Applies a filled view: check buttons, locked indicators, labels, summary. */
    virtual void Apply (const BUNDLE_EXPORT_VIEW& view) = 0;
    /** Shows the dialog and gives keyboard focus to its focus component. */
    virtual void ShowAndFocus() = 0;
};

class ControlUnitHost
{
public:
    virtual ~ControlUnitHost() = default;

    /** Performs a command through the command target (from-menu, no component). */
    virtual void PerformCommand (int commandId) = 0;
    /** Hands a dropped file to the command target's import dispatcher. */
    virtual void ImportFile (const juce::String& path, bool rememberFolder) = 0;

    /** The command manager's text of a command; empty when it does not know it. */
    virtual juce::String GetCommandText (int /*commandId*/) { return {}; }
    /** Whether the command target marks a command enabled. */
    virtual bool IsCommandEnabled (int /*commandId*/) { return true; }
    /** The tooltip of a command; empty keeps the skin's own. */
    virtual juce::String GetCommandTooltip (int /*commandId*/) { return {}; }
    /** Drops the menu bar's cached menus so that they are built again with fresh enabling. */
    virtual void ClearCachedMenus() {}
    /** One of the bar's menu tables (scene, save, snapshot); none leaves the menu without its rows. */
    virtual const COMMAND_TABLE_ENTRY* GetCommandTable (GridMenuTable /*which*/) { return nullptr; }
    /** The application's command manager, through which table menus take their
        items' texts and states; none builds plain items from the tables. */
    virtual juce::ApplicationCommandManager* GetCommandManager() { return nullptr; }
    /** The application's menu bar model, which the bar owns and shows; none
        leaves the bar without a menu bar. */
    virtual std::unique_ptr<juce::MenuBarModel> CreateMenuBarModel() { return nullptr; }
    /** The menu bar's rectangle in the bar; false leaves it as the caller set it. */
    virtual bool GetMenuBarBounds (juce::Rectangle<int>& /*bounds*/) { return false; }

    virtual bool IsTunerVisible() { return false; }
    /** The main window's pause notice (1: communication paused or resumed). */
    virtual int GetPauseNotice() { return 0; }
    virtual CONTROL_UNIT_PANELS GetPanels() { return {}; }

    virtual bool IsAmpInfoPopupVisible() { return false; }
    virtual void SetAmpInfoPopupVisible (bool /*visible*/) {}
    virtual void RefreshAmpInfoPopup() {}

    /** Switches the character mask of the editor's name fields and the scene manager's rows. */
    virtual void SetNameMasking (bool /*masked*/) {}

    /** The bundle export dialog, or null while it does not exist. */
    virtual BundleExportDialogAccess* GetBundleExportDialog() { return nullptr; }
};

/** The objects the bar is built with; each may be null. None is owned. */
struct CONTROL_UNIT_SERVICES
{
    SkinManager* skin = nullptr;
    LocalizedText* texts = nullptr;
    STRING_PAIR_LIST* snapshots = nullptr;
    ControlUnitHost* host = nullptr;
};
