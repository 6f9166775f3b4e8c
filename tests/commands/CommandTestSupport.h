#pragma once
// A command target on a grid and a device manager, with a shell whose
// dialogs, panels and editor a test sets by hand.
#include "commands/CommandShell.h"
#include "commands/CommandTables.h"
#include "commands/OstraCommandTarget.h"
#include "grid/GridTestSupport.h"
#include "skin/OrnUtilities.h"

#include <map>
#include <string>
#include <vector>

namespace tk7test
{
// Actions are logged as text in call order, so one comparison checks both which calls were made
// and their sequence. Queries answer from the fields below.
struct FakeEditor : CommandEditorAccess
{
    uint16_t GetShownEffectId() const override { return shown; }
    juce::String GetChannelName (uint16_t effectId, int channel) const override
    {
        // A channel without an entry yields an empty name, and find avoids adding one, which the
        // const method could not do anyway.
        auto it = channelNames.find ({ effectId, channel });
        return it != channelNames.end() ? it->second : juce::String();
    }
    bool HasLibrarySelection() const override { return librarySelection; }
    void SelectAdjacentPage (bool next) override { calls.push_back (next ? "next page" : "previous page"); }
    void SaveToLibrary (int mode) override { calls.push_back ("save " + std::to_string (mode)); }
    void RenameLibraryEntry() override { calls.push_back ("rename"); }
    void DeleteLibraryEntry() override { calls.push_back ("delete"); }
    void ShowLibraryFolder() override { calls.push_back ("show folder"); }
    void AddPerformControl (int slot, bool global, int effectId, int paramId) override
    {
        // Slot 2, not global, effect 58 and parameter 7 are logged as "perform 2 preset 58 7".
        calls.push_back ("perform " + std::to_string (slot) + (global ? " global " : " preset ") + std::to_string (effectId)
                         + " " + std::to_string (paramId));
    }

    std::vector<std::string> calls;
    uint16_t shown = 0;
    std::map<std::pair<int, int>, juce::String> channelNames;
    bool librarySelection = false;
};

struct FakeBrowser : CommandBrowserAccess
{
    void StartFolderScan (bool recursive) override { scans.push_back (recursive); }
    bool IsFavoritesOnly() const override { return favoritesOnly; }
    // The counter rises on every call, even when the value stays the same, so a test can spot a
    // needless rebuild.
    void SetFavoritesOnly (bool on) override { favoritesOnly = on, ++rebuilds; }
    bool IsAutoAudition() const override { return autoAudition; }
    // With allowsAudition false a request to switch on is refused and the flag reads back as off,
    // so callers must query the state instead of assuming it.
    void SetAutoAudition (bool on) override { autoAudition = on && allowsAudition; }

    std::vector<bool> scans;
    bool favoritesOnly = false, autoAudition = false, allowsAudition = true;
    int rebuilds = 0;
};

struct FakeShell : CommandShell
{
    CommandBrowserAccess* GetBrowser() override { return withBrowser ? &browser : nullptr; }
    bool HasMainWindow() const override { return true; }
    bool IsAnyDialogVisible() const override { return dialogOpen; }
    // Both arguments are ignored. With refusesToClose set, the call returns false and a dialog
    // counts as open afterwards, which lets a test check that a command stops there.
    bool HideAllDialogs (bool, bool) override
    {
        ++hides;
        dialogOpen = refusesToClose;
        return ! refusesToClose;
    }
    void PostCommandMessage (int id) override { posted.push_back (id); }
    juce::UndoManager* GetActiveUndoClient() override { return undo; }
    bool IsPerformPanelVisible() const override { return performVisible; }
    bool IsManagerVisible() const override { return managerVisible; }
    GridUnitContent* GetGrid() override { return grid; }
    CommandEditorAccess* GetEffectEditor() override { return withEditor ? &editor : nullptr; }
    void RequestPauseToggle() override { ++pauseToggles; }
    // Window size changes are logged in the same list as posted messages, so their order relative
    // to those can be checked.
    void SetFullScreen() override { posted.push_back (Cmd::fullScreen); }
    void SetNormalSize() override { posted.push_back (Cmd::normalSize); }
    void OpenManager (KorManageDialogListener*, int mode) override { openedModes.push_back (mode); }
    void RefreshManagerNames() override { ++managerRefreshes; }
    bool GetBrowserCommandState (int id, bool& enabled, bool& ticked) const override
    {
        // Just the one id in paneCommand is answered for. For others the result is false and the
        // two output values stay untouched.
        if (id != paneCommand)
            return false;
        enabled = paneEnabled;
        ticked = paneTicked;
        return true;
    }

    GridUnitContent* grid = nullptr;
    FakeEditor editor;
    bool withEditor = true;
    bool dialogOpen = false, performVisible = false, managerVisible = false;
    bool refusesToClose = false; // an open dialog that its listeners keep open
    FakeBrowser browser;
    bool withBrowser = true;
    juce::UndoManager* undo = nullptr;
    std::vector<int> posted;
    int hides = 0, pauseToggles = 0;
    std::vector<int> openedModes;
    int managerRefreshes = 0; // names shown in the open manager
    int paneCommand = 0;
    bool paneEnabled = false, paneTicked = false;
};

// The objects the target points to live in this struct, which therefore has to stay in place while
// the target exists.
struct CommandFixture
{
    explicit CommandFixture (bool withTransport = false)
    {
        // The transport is passed only on request, so by default commands run against a target
        // that has none.
        target = std::make_unique<OstraCommandTarget> (withTransport ? &g.devices.transport : nullptr, &g.devices.config,
                                                       g.devices.dm.get());
        shell.grid = g.grid.get();
        target->SetShell (&shell);
        target->m_snapshotList = &snapshots;
        target->m_identity = { true, true, 17, 6, 1, 0 };
        g.devices.Identify (6, 1);
    }

    ~CommandFixture()
    {
        // The shell is detached first and the target destroyed next, while the grid, shell and
        // snapshot list it refers to are still alive.
        target->SetShell (nullptr);
        target.reset();
    }

    OstraDeviceManager& dm() { return g.dm(); }

    /** A placed block at a cell (column * 4 + row) with its record's channels. */
    void Place (int row, int column, uint16_t effectId, int channelCount = 4, int channel = 0, int scene = 0)
    {
        // Cells add up over several calls, and the whole list is laid out again each time. Row 1,
        // column 2 becomes cell 2 * 4 + 1 = 9, with the effect id beside it.
        cells.emplace_back (column * 4 + row, (uint32_t) effectId);
        g.SetLayout (cells, 0, scene);
        {
            // The block records are written under their lock, which is released before Refresh
            // runs.
            const juce::ScopedLock lock (dm().blockLock);
            auto& record = dm().blocks[column * 4 + row];
            record.channelCount = channelCount;
            record.channel = channel;
        }
        g.Refresh();
    }

    // The synchronous notification runs the cell's listeners before this returns, so the selection
    // is in effect for the next line of a test.
    void Select (int row, int column) { g.CellAt (row, column).setToggleState (true, juce::sendNotificationSync); }

    bool Enabled (int id)
    {
        // A new info starts with no flags, so an id the target leaves unfilled reads as enabled
        // and not ticked.
        juce::ApplicationCommandInfo info (id);
        target->getCommandInfo (id, info);
        return (info.flags & juce::ApplicationCommandInfo::isDisabled) == 0;
    }

    bool Ticked (int id)
    {
        juce::ApplicationCommandInfo info (id);
        target->getCommandInfo (id, info);
        return (info.flags & juce::ApplicationCommandInfo::isTicked) != 0;
    }

    juce::ApplicationCommandInfo Info (int id)
    {
        juce::ApplicationCommandInfo info (id);
        target->getCommandInfo (id, info);
        return info;
    }

    RecordingDialogs& dialogs() { return g.devices.dialogs; }

    gridtest::GridFixture g;
    FakeShell shell;
    STRING_PAIR_LIST snapshots;
    // Layout so far as pairs of cell index and effect id.
    std::vector<std::pair<int, uint32_t>> cells;
    std::unique_ptr<OstraCommandTarget> target;
};
} // namespace tk7test
