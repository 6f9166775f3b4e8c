#pragma once
// What the grid tests share: the editor's own skin and image depot, a device
// manager of the edited model with a polled status set by the test, and a host
// that records the commands, inserts and editor selections the grid asks for.
#include "commands/CommandTables.h"
#include "device/DeviceManagerTestSupport.h"
#include "grid/BlockMenus.h"
#include "grid/GridCommands.h"
#include "grid/GridUnitContent.h"
#include "skin/ImageDepot.h"
#include "skin/ResourceArchive.h"
#include "skin/SkinManager.h"
#include "sim/LoopbackUnit.h"
#include "sim/SimulatedUnit.h"
#include "sim/Waiting.h"

#include <gtest/gtest.h>

#include <vector>

namespace gridtest
{
/** A left-button mouse event on a component (its own coordinates). */
inline juce::MouseEvent Mouse (juce::Component& c, juce::Point<float> position = { 5, 5 }, int clicks = 1,
                               juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods, 0.0f, 0.0f, 0.0f, 0.0f,
                             0.0f, &c, &c, now, position, now, clicks, false);
}

/** A cell word: effect id and input-row mask. */
constexpr uint32_t Word (uint32_t effectId, uint32_t mask = 0)
{
    return effectId | (mask << 16);
}
constexpr int Cell (int row, int column)
{
    return column * 4 + row;
}

struct EditorRecorder : GridBlockSelection
{
    void SelectBlock (uint16_t effectId, bool) override { selected.push_back (effectId); }
    std::vector<uint16_t> selected;
};

struct Host : GridHost
{
    bool PerformCommand (int commandId) override
    {
        commands.push_back (commandId);
        if (! performCommands)
            return performResult;
        return PerformGridCommand (grid, dm, commandId);
    }
    void InsertBlock (uint16_t effectId) override
    {
        inserts.push_back (effectId);
        const auto id = ResolveInsertBlockId (dm, effectId);
        if (id >= 0)
            PerformCommand (Cmd::WithArgument (Cmd::insertBlock, (int) id));
    }
    bool IsBlockingDialogVisible() override { return dialogVisible; }
    int GetPauseNotice() override { return pauseNotice; }
    std::unique_ptr<juce::PopupMenu> CreateInsertBlockMenu (juce::PopupMenu* into) override
    {
        return ::CreateInsertBlockMenu (menuContext, into);
    }
    std::unique_ptr<juce::PopupMenu> CreateBlockLibraryMenu() override { return ::CreateBlockLibraryMenu (menuContext); }
    juce::ApplicationCommandManager* GetCommandManager() override { return menuContext.commandManager; }
    GridBlockSelection* GetEffectEditor() override { return &editor; }
    const COMMAND_TABLE_ENTRY* GetCommandTable (GridMenuTable which) override
    {
        return which == GridMenuTable::cellMenu ? GridBlockCommandTable : LibrarySubmenuCommandTable;
    }

    GridUnitContent* grid = nullptr;
    OstraDeviceManager* dm = nullptr;
    bool performCommands = true;
    bool performResult = true;
    bool dialogVisible = false;
    int pauseNotice = 0;
    BlockMenuContext menuContext;
    EditorRecorder editor;
    std::vector<int> commands;
    std::vector<uint16_t> inserts;
};

/** The grid built from the shipped skin on a connected device manager. */
struct GridFixture
{
    explicit GridFixture (bool withDevice = true)
    {
        archive = ResourceArchive::OpenEditorArchive();
        EXPECT_EQ (ResourceArchive::LoadSkin (&skin, *archive), "");
        devices.Identify (6, 1);
        devices.dm->MarkAllEffectsAvailable();
        GridContext context;
        context.deviceManager = withDevice ? devices.dm.get() : nullptr;
        context.imageDepot = &depot;
        context.skinManager = &skin;
        context.host = &host;
        context.transport = &devices.transport;
        context.pauseBroadcaster = &pauseBroadcaster;
        host.dm = context.deviceManager;
        host.menuContext.deviceManager = context.deviceManager;
        host.menuContext.imageDepot = &depot;
        host.menuContext.libraryCommands = LibrarySubmenuCommandTable;
        grid = std::make_unique<GridUnitContent> (context);
        grid->m_asyncClicks = false;
        host.grid = grid.get();
        devices.dm->addChangeListener (grid.get());
        pauseBroadcaster.addChangeListener (grid.get());
    }

    ~GridFixture()
    {
        devices.dm->removeChangeListener (grid.get());
        pauseBroadcaster.removeChangeListener (grid.get());
        grid.reset();
    }

    OstraDeviceManager& dm() { return *devices.dm; }

    /** Makes the status valid with these cell words (all others empty) and the
        matching block records, and marks the unit connected. */
    void SetLayout (const std::vector<std::pair<int, uint32_t>>& words, int preset = 0, int scene = 0)
    {
        auto& d = dm();
        d.SetConnectedFlag (true);
        const juce::ScopedLock lock (d.statusLock);
        d.statusValid = true;
        d.status = {};
        d.status.presetNumber = preset;
        d.status.scene = scene;
        const juce::ScopedLock blocks (d.blockLock);
        for (auto& b : d.blocks)
            b = {};
        for (auto& [cell, word] : words)
        {
            d.status.cells[cell] = word;
            auto& record = d.blocks[cell];
            record.effectId = (int32_t) (word & 0xFFFF);
        }
    }

    /** One refresh as the device tick runs it. */
    void Refresh (juce::ModifierKeys mods = {}) { grid->RefreshFromDevice (mods); }

    Z7BlockComponent& CellAt (int row, int column) { return *grid->GetCell (row, column); }

    /** Posts a device event and delivers it to the grid. */
    void Event (int code, uint8_t flagA = 0, uint8_t flagB = 0)
    {
        dm().PostEvent (code, flagA, flagB);
        dm().DeliverEvent();
    }

    DeviceManagerFixture devices;
    std::unique_ptr<juce::ZipFile> archive;
    SkinManager skin;
    TK7ImageDepot depot;
    Host host;
    juce::ChangeBroadcaster pauseBroadcaster;
    std::unique_ptr<GridUnitContent> grid;
};

/** The grid fixture with the simulated unit behind the device manager's
    transport on a loopback port: the layout the test sets is the unit's too,
    and the operations the grid queues run against it. */
struct GridUnitFixture : GridFixture
{
    GridUnitFixture()
    {
        unit.WithState ([] (tk7sim::UnitState& s) { s.logGeneric = true; s.grid.fill (0); });
        devices.transport.RefreshDeviceLists (false, false);
        EXPECT_TRUE (devices.transport.ConnectByNames ("TK7 Grid", "TK7 Grid", false));
        dm().codec.m_modelId = 17; // as the identification leaves it
    }

    ~GridUnitFixture() { devices.transport.Stop(); }

    /** The layout in the device manager's status and on the unit. */
    void SetLayout (const std::vector<std::pair<int, uint32_t>>& words, int preset = 0, int scene = 0)
    {
        GridFixture::SetLayout (words, preset, scene);
        unit.WithState ([&] (tk7sim::UnitState& s) {
            s.grid.fill (0);
            for (auto& [cell, word] : words)
                s.grid[(size_t) cell] = word;
        });
    }

    /** Plays the device tick (the waiting event, the queue, the replies)
        until every queued operation has run. */
    bool RunQueued (int limitMs = 20000)
    {
        return tk7sim::Eventually (
            [this] {
                dm().DeliverEvent();
                dm().ProcessOperationQueue (true);
                dm().ProcessReplies();
                if (! dm().operationQueue.isEmpty())
                    return false;
                dm().DeliverEvent(); // the last operation's end
                return true;
            },
            limitMs);
    }

    /** The effect id the unit holds in a cell. */
    uint32_t UnitCell (int row, int column)
    {
        return unit.WithState ([&] (tk7sim::UnitState& s) { return s.grid[(size_t) Cell (row, column)] & 0xFFFF; });
    }

    /** The unit's input-row mask of a cell. */
    uint32_t UnitInputs (int row, int column)
    {
        return unit.WithState ([&] (tk7sim::UnitState& s) { return s.grid[(size_t) Cell (row, column)] >> 16; });
    }

    /** "action:from>to" of every connection request the unit received, in order. */
    std::vector<std::string> UnitConnections()
    {
        std::vector<std::string> out;
        for (auto& c : unit.WithState ([] (tk7sim::UnitState& s) { return s.connections; }))
            out.push_back (std::to_string (c.value) + ":" + std::to_string (c.from) + ">" + std::to_string (c.to));
        return out;
    }

    tk7sim::SimulatedUnit unit;
    tk7sim::LoopbackUnit endpoint { unit, "TK7 Grid" };
};

/** "action:from>to" of a cable word, as GridUnitFixture::UnitConnections gives them. */
inline std::string Cable (int from, int to, int action = 1)
{
    return std::to_string (action) + ":" + std::to_string (from) + ">" + std::to_string (to);
}
} // namespace gridtest
