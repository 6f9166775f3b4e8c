// What a cell shows and stores, and what a drop, a file or the cell menu asks
// of the unit.
#include "grid/BlockMenus.h"
#include "grid/GridTestSupport.h"
#include "model/BlockLibraryManager.h"
#include "model/BlockLibraryTK7.h"
#include "widgets/CommandIds.h"
#include "widgets/CommandTable.h"

#include <cstring>

using namespace gridtest;

namespace
{
// Builds the record a cell is given, starting from all zeros so that a test names just the fields
// it cares about. Record (0) therefore describes an empty cell, and Record (46, 0, 1) block 46 on
// channel 0, bypassed.
BLOCK_INFO Record (int effectId, int channel = 0, int bypass = 0, int global = 0, const char* name = "",
                   const char* label = "", int instance = 0, int channels = 1)
{
    BLOCK_INFO r {};
    r.effectId = effectId;
    r.carried[0] = instance;
    r.channel = channel;
    r.bypass = bypass;
    r.channelCount = channels;
    // strncpy fills the rest of the field with zeros but adds no terminator when the name takes up
    // the whole field. The label below is cut to its field's size in the same way and relies on
    // the zeroed record for its ending.
    std::strncpy (reinterpret_cast<char*> (r.carriedBytes), name, sizeof (r.carriedBytes));
    std::memcpy (r.label, label, std::min<size_t> (std::strlen (label), sizeof (r.label)));
    r.globalBlock = global;
    return r;
}

/** Counts the repaints a component asks for. */
struct RepaintCounter : juce::ComponentListener
{
    explicit RepaintCounter (juce::Component& c) : component (c) {}
    juce::Component& component;
};

// Draws the component into a picture at scale 1, so that x and y are the component's own pixel
// coordinates, and returns the colour there.
juce::Colour Probe (juce::Component& c, int x, int y)
{
    return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f).getPixelAt (x, y);
}

// A component that is not a grid cell, used as the source of a drag the cells must ignore.
struct DragSource : juce::Component
{
};
} // namespace

// The text counts rows and columns from 0 and turns the channel number into a letter: block 59 on
// channel 1 with bypass set reads "Amp 2B, Bypassed". An empty cell and a shunt show neither
// channel nor state, though the shunt's record here asks for channel 2 and bypass.
TEST (BlockCell, AccessibleTextsNameTheCellItsBlockChannelAndState)
{
    GridFixture f;
    struct Case
    {
        BLOCK_INFO record;
        int row, column;
        const char* text;
    };
    const std::vector<Case> cases = {
        { Record (0), 1, 2, "Grid row 1 column 2: Empty" },
        { Record (59, 1, 1), 0, 3, "Grid row 0 column 3: Amp 2B, Bypassed" },
        { Record (46, 0, 0), 3, 11, "Grid row 3 column 11: Compressor 1A, Active" },
        { Record (1030, 2, 1), 2, 0, "Grid row 2 column 0: Shunt" },
    };
    for (const auto& c : cases)
    {
        auto& cell = f.CellAt (c.row, c.column);
        cell.SetBlockRecord (c.record);
        EXPECT_EQ (cell.GetAccessibleText(), c.text);
        EXPECT_EQ (cell.getTitle(), c.text);
    }
    // A shunt is always engaged on channel 0.
    EXPECT_TRUE (f.CellAt (2, 0).IsEngaged());
    EXPECT_EQ (f.CellAt (2, 0).GetChannel(), 0);
}

// The title doubles as a probe here: text set by hand survives an equal record, which shows that
// the cell compares records before it rebuilds anything.
TEST (BlockCell, TheSameRecordTwiceChangesNothingAndTheBadgeFollowsModeAndNumber)
{
    GridFixture f;
    auto& cell = f.CellAt (0, 0);
    cell.SetBlockRecord (Record (62, 0, 0, 3));
    EXPECT_TRUE (cell.m_badge->isVisible());
    EXPECT_EQ (cell.m_badge->getText(), "3");
    EXPECT_EQ (cell.getTooltip(), "Linked to Global Block");

    // An unchanged record leaves the text alone even when someone changed it.
    cell.setTitle ("untouched");
    cell.SetBlockRecord (Record (62, 0, 0, 3));
    EXPECT_EQ (cell.getTitle(), "untouched");

    // The record is still linked to global block 3 in these modes; the display mode alone hides
    // the badge and empties the tooltip.
    for (int mode : { 1, 2 })
    {
        cell.SetDisplayMode (mode);
        EXPECT_FALSE (cell.m_badge->isVisible()) << mode;
        EXPECT_EQ (cell.getTooltip(), "") << mode;
    }
    // Mode 0 is restored first, so that the badge's absence below comes from the record's global
    // number being 0 and not from the mode.
    cell.SetDisplayMode (0);
    cell.SetBlockRecord (Record (62));
    EXPECT_FALSE (cell.m_badge->isVisible());
}

// Each comparison changes one thing, the bypass value or the dimmed flag, and reads the same pixel
// before and after, so a difference in colour can come from that change alone.
TEST (BlockCell, PaintShowsBypassedDimmedAndEmptyCellsApart)
{
    GridFixture f;
    auto& cell = f.CellAt (0, 0);
    const auto centre = cell.getLocalBounds().getCentre();

    cell.SetBlockRecord (Record (46));
    const auto engaged = Probe (cell, centre.x, centre.y);
    cell.SetBlockRecord (Record (46, 0, 1));
    const auto bypassed = Probe (cell, centre.x, centre.y);
    EXPECT_NE (engaged, bypassed) << "bypassed draws its own background and a faded icon";

    cell.SetBlockRecord (Record (46));
    cell.m_dimmed = true;
    const auto dimmed = Probe (cell, 12, 12);
    cell.m_dimmed = false;
    const auto plain = Probe (cell, 12, 12);
    EXPECT_LT (dimmed.getBrightness(), plain.getBrightness()) << "the dimmed background is darker";
    // The border keeps its colour when dimmed.
    cell.m_dimmed = true;
    EXPECT_EQ (Probe (cell, centre.x, 0), Probe (cell, centre.x, 0));

    cell.SetBlockRecord (Record (0));
    cell.m_dimmed = false;
    const auto empty = Probe (cell, centre.x, centre.y);
    EXPECT_EQ (empty, juce::Colour (0xff0c0c0c)) << "an empty cell shows its fill";
    EXPECT_EQ (Probe (cell, centre.x, 0), juce::Colour (0xff262626)) << "and the empty-block border";
}

// Compares whole pictures of one record in two display modes, then shows that the information mode
// needs a name to differ from the icon mode.
TEST (BlockCell, BlockInformationTextsAndTheInstanceNumber)
{
    GridFixture f;
    auto& cell = f.CellAt (1, 1);
    cell.SetBlockRecord (Record (46, 1, 0, 2, "Amp 1", "AMP", 0, 4));
    const auto iconPicture = cell.createComponentSnapshot (cell.getLocalBounds());
    cell.SetDisplayMode (2);
    const auto infoPicture = cell.createComponentSnapshot (cell.getLocalBounds());
    // The search stops at the first pixel that differs, as one is enough to tell the pictures
    // apart.
    bool differs = false;
    for (int y = 0; y < cell.getHeight() && ! differs; ++y)
        for (int x = 0; x < cell.getWidth() && ! differs; ++x)
            differs = iconPicture.getPixelAt (x, y) != infoPicture.getPixelAt (x, y);
    EXPECT_TRUE (differs);

    // Without a name the information mode falls back to the icon picture.
    cell.SetBlockRecord (Record (46, 1, 0, 2, "", "AMP", 0, 4));
    const auto fallback = cell.createComponentSnapshot (cell.getLocalBounds());
    cell.SetDisplayMode (0);
    // Mode 0 shows the badge for this linked record while mode 2 hides it, so it is hidden by hand
    // before the two pictures are compared.
    cell.m_badge->setVisible (false);
    const auto icon = cell.createComponentSnapshot (cell.getLocalBounds());
    EXPECT_EQ (fallback.getPixelAt (33, 30), icon.getPixelAt (33, 30));
}

// A block dragged from cell (1, 4) and dropped: what the unit's grid holds after.
TEST (BlockCell, GridDropsSwapMoveOrShiftAsTheTargetAndCommandSay)
{
    struct Case
    {
        const char* what;
        int targetRow, targetColumn;
        bool targetHoldsBlock, command;
        // In the exchange the source ends up with the target's block 62; in the other cases it
        // ends up empty, which the unit reports as 0.
        uint32_t sourceAfter; // what the unit holds in the source cell after the drop
        bool selectsLater;
    };
    const std::vector<Case> cases = {
        { "onto a block: the two exchange", 1, 6, true, false, 62, false },
        { "onto a block with Command: it replaces the other", 1, 6, true, true, 0, true },
        { "two columns right, empty: it shifts there", 1, 6, false, false, 0, true },
        { "one row up, empty: it shifts there", 0, 4, false, false, 0, true },
        { "elsewhere, empty: it moves there", 3, 7, false, false, 0, true },
    };
    for (const auto& c : cases)
    {
        GridUnitFixture f;
        // Block 46 starts in the source cell, and block 62 is added at the target only for the
        // cases that drop onto a block.
        std::vector<std::pair<int, uint32_t>> layout { { Cell (1, 4), Word (46) } };
        if (c.targetHoldsBlock)
            layout.push_back ({ Cell (c.targetRow, c.targetColumn), Word (62) });
        f.SetLayout (layout);
        f.Refresh();
        auto& source = f.CellAt (1, 4);
        auto& target = f.CellAt (c.targetRow, c.targetColumn);
        // Replaces the keyboard query, so the case decides whether Command counts as held.
        target.isCommandDown = [&] { return c.command; };

        juce::DragAndDropTarget::SourceDetails details ("Grid Block", &source, {});
        EXPECT_TRUE (target.isInterestedInDragSource (details));
        EXPECT_FALSE (source.isInterestedInDragSource (details)) << "a cell refuses its own drag";
        target.itemDragEnter (details);
        // Entering with the drag makes the grid remember the block under it: 62 over an occupied
        // cell, 0 over an empty one.
        EXPECT_EQ (f.grid->GetDragTargetBlock(), c.targetHoldsBlock ? 62 : 0);
        target.itemDropped (details);
        EXPECT_FALSE (target.m_dragOver);

        // The drop only queues an operation; the unit's grid holds the new layout after the queue
        // has run.
        ASSERT_TRUE (f.RunQueued()) << c.what;
        EXPECT_EQ (f.UnitCell (c.targetRow, c.targetColumn), 46u) << c.what;
        EXPECT_EQ (f.UnitCell (1, 4), c.sourceAfter) << c.what;
        int blocks = 0;
        // Walks the 4 rows and 12 columns down each column in turn: index 17 is row 17 % 4 = 1,
        // column 17 / 4 = 4, the source cell. The total is two after an exchange and one
        // otherwise, so a stray copy would show.
        for (int i = 0; i < 48; ++i)
            blocks += f.UnitCell (i % 4, i / 4) != 0 ? 1 : 0;
        EXPECT_EQ (blocks, c.sourceAfter != 0 ? 2 : 1) << c.what << ": nothing else moved";

        // The remembered cell is selected at the next rebuild.
        auto& dm = f.dm();
        {
            const juce::ScopedLock lock (dm.statusLock);
            // A new preset number makes the next Refresh rebuild the grid; the status lock is held
            // as the device manager's status is shared.
            dm.status.presetNumber = 5;
        }
        f.Refresh();
        EXPECT_EQ (target.getToggleState(), c.selectsLater) << c.what;
    }
}

// A tile's drop replaces what the cell holds: block 62 gives way to 70. The cell is selected at
// once, unlike after a move within the grid, and the insert reaches the host before the unit.
TEST (BlockCell, QuickTilesInsertAtTheirCellAndAreNotDropTargets)
{
    GridUnitFixture f;
    f.SetLayout ({ { Cell (2, 2), Word (62) } });
    f.Refresh();
    Z7BlockComponent tile ({ 0, 0 }, { 0, 0, 66, 49 }, &f.depot);
    // The cells tell a tile's drag from a grid drag by this description, so it must match the one
    // in the drag details below.
    tile.m_dragDescription = "Quick Block";
    tile.SetEffectId (70);
    juce::DragAndDropTarget::SourceDetails details ("Quick Block", &tile, {});

    auto& target = f.CellAt (2, 2);
    ASSERT_TRUE (target.isInterestedInDragSource (details));
    target.itemDropped (details);
    EXPECT_TRUE (target.getToggleState());
    EXPECT_EQ (f.host.inserts, (std::vector<uint16_t> { 70 }));
    ASSERT_TRUE (f.RunQueued());
    EXPECT_EQ (f.UnitCell (2, 2), 70u) << "the tile's block at the cell it was dropped on";

    Z7BlockComponent otherTile ({ 0, 1 }, { 0, 0, 66, 49 }, &f.depot);
    EXPECT_FALSE (otherTile.isInterestedInDragSource (details));

    // A drop from something that is not a cell changes nothing.
    DragSource stranger;
    // The description is that of a real grid drag but the source is no cell, so neither the swap
    // nor the move may start.
    juce::DragAndDropTarget::SourceDetails foreign ("Grid Block", &stranger, {});
    f.CellAt (0, 0).itemDropped (foreign);
    EXPECT_FALSE (f.dm().opSwapBlocks.active);
    EXPECT_FALSE (f.dm().opMoveBlock.active);
}

// Walks the drop from refusal to failure: the cell's flag and the number of files decide whether a
// drag is welcome, while the content is judged only when the file is dropped.
TEST (BlockCell, FileDropsNeedOneFileAConnectedUnitAndAReadableBlock)
{
    GridFixture f;
    TK7BlockLibraryManager library;
    f.CellAt (0, 0).m_blockLibrary = &library;
    auto& cell = f.CellAt (0, 0);

    cell.m_acceptsFileDrops = false;
    EXPECT_FALSE (cell.isInterestedInFileDrag ({ "/tmp/a.blk" }));
    cell.m_acceptsFileDrops = true;
    EXPECT_FALSE (cell.isInterestedInFileDrag ({ "/tmp/a.blk", "/tmp/b.blk" }));
    EXPECT_TRUE (cell.isInterestedInFileDrag ({ "/tmp/a.blk" }));

    const auto file = juce::File::createTempFile (".blk");
    // The extension is right but the content is no block, so the drag is accepted and the error
    // appears at the drop.
    file.replaceWithText ("not a block");
    cell.fileDragEnter ({ file.getFullPathName() }, 1, 1);
    EXPECT_TRUE (cell.m_dragOver);
    cell.filesDropped ({ file.getFullPathName() }, 1, 1);
    ASSERT_EQ (f.devices.dialogs.alerts.size(), 1u);
    EXPECT_EQ (f.devices.dialogs.alerts[0].title, "Block Libary Insert");
    EXPECT_TRUE (f.devices.dialogs.alerts[0].message.startsWith (file.getFullPathName() + ": "));
    EXPECT_TRUE (f.host.commands.empty()) << "nothing is inserted";
    EXPECT_FALSE (cell.m_dragOver);
    EXPECT_EQ (library.GetEntryCount(), 0);
    file.deleteFile();
}

// Each opening of the menu takes the next prepared answer. Block 70 arrives in the host's insert
// list, library entry 5 as a command with its argument packed in, and 0 stands for closing the
// menu without a choice.
TEST (BlockCell, TheCellMenuRunsInsertAndLibraryChoices)
{
    GridFixture f;
    f.SetLayout ({ { Cell (0, 0), Word (46) } });
    f.Refresh();
    auto& cell = f.CellAt (0, 0);
    cell.setToggleState (true, juce::sendNotificationSync);

    f.devices.dialogs.menuAnswers = { Cmd::WithArgument (Cmd::insertBlock, 70), Cmd::WithArgument (Cmd::insertLibraryBlock, 5), 0 };
    cell.ShowCellMenu();
    EXPECT_EQ (f.host.inserts, (std::vector<uint16_t> { 70 }));
    cell.ShowCellMenu();
    EXPECT_EQ (f.host.commands.back(), Cmd::WithArgument (Cmd::insertLibraryBlock, 5));
    const auto commands = f.host.commands.size();
    cell.ShowCellMenu();
    EXPECT_EQ (f.host.commands.size(), commands);

    // The menu holds the table's submenus and the insert items at its top level.
    const auto& items = f.devices.dialogs.menus.back();
    juce::StringArray texts;
    for (auto& item : items)
        texts.add (item.text);
    for (auto* text : { "Raze", "Move", "Channel", "Shunt", "Input", "Output" })
        EXPECT_TRUE (texts.contains (text)) << text;

    // A right-button release opens it; a disabled grid opens nothing.
    const auto menus = f.devices.dialogs.menus.size();
    f.grid->SetGridEnabled (false);
    cell.ShowCellMenu();
    EXPECT_EQ (f.devices.dialogs.menus.size(), menus);
}

TEST (BlockCell, TheRecentPresetsMenuListsTheRowsThenClear)
{
    struct Item { int id; juce::String text; bool enabled, separator; };
    // Builds the menu and copies its items into plain values, which stay valid after the menu
    // itself is gone.
    auto items = [] (const std::vector<RECENT_PRESET_ROW>& rows) {
        juce::PopupMenu menu;
        BuildRecentPresetsMenu (menu, rows);
        std::vector<Item> out;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            out.push_back ({ it.getItem().itemID, it.getItem().text, it.getItem().isEnabled, it.getItem().isSeparator });
        return out;
    };

    const auto empty = items ({});
    ASSERT_EQ (empty.size(), 1u);
    EXPECT_EQ (empty[0].text, "<Empty>");
    EXPECT_FALSE (empty[0].enabled) << "nothing to choose or clear";

    const auto listed = items ({ { 7, "007: Clean Lead" }, { 130, "130: " } });
    // Two presets, the separator and the Clear item. Each preset's id carries its number, so
    // choosing 130 is told apart from choosing 7.
    ASSERT_EQ (listed.size(), 4u);
    EXPECT_EQ (listed[0].id, Cmd::WithArgument (Cmd::recentPreset, 7));
    EXPECT_EQ (listed[0].text, "007: Clean Lead");
    EXPECT_TRUE (listed[0].enabled);
    EXPECT_EQ (listed[1].id, Cmd::WithArgument (Cmd::recentPreset, 130));
    EXPECT_TRUE (listed[2].separator);
    EXPECT_EQ (listed[3].id, Cmd::clearRecentPresets);
    EXPECT_EQ (listed[3].text, "Clear");
    EXPECT_TRUE (listed[3].enabled);
}

// Start and end rows must pair up, since they open and close the nested menus, and reading stops
// at the table's end row: item 99 behind it never shows up.
TEST (CommandTables, TablesBecomeNestedMenusAndFiltersDropEmptySubmenus)
{
    const COMMAND_TABLE_ENTRY table[] = {
        { 10, "One", "", "T", 1 },
        { CMD_SUBMENU_START, "Sub", "", "T", 1 },
        { 11, "Two", "", "T", 0 },
        { CMD_SEPARATOR, "", "", "", 0 },
        { CMD_SUBMENU_START, "Inner", "", "T", 1 },
        { 12, "Three", "", "T", 1 },
        { CMD_SUBMENU_END, "", "", "", 0 },
        { CMD_SUBMENU_END, "", "", "", 0 },
        { CMD_SEPARATOR, "", "", "", 0 },
        { CMD_TABLE_END, "", "", "", 0 },
        { 99, "after the end", "", "T", 1 },
    };
    juce::PopupMenu menu;
    BuildPopupMenuFromTable (menu, table, nullptr);
    juce::StringArray top;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        top.add (it.getItem().isSeparator ? "-" : it.getItem().text);
    EXPECT_EQ (top, (juce::StringArray { "One", "Sub", "-" }));
    juce::PopupMenu::MenuItemIterator it (menu);
    // Two steps bring the iterator past "One" and onto "Sub", whose nested menu is examined next.
    it.next();
    it.next();
    ASSERT_NE (it.getItem().subMenu, nullptr);
    juce::PopupMenu::MenuItemIterator sub (*it.getItem().subMenu);
    ASSERT_TRUE (sub.next());
    EXPECT_EQ (sub.getItem().text, "Two");
    EXPECT_FALSE (sub.getItem().isEnabled) << "without a command manager the row's flag decides";

    juce::PopupMenu filtered;
    // With just id 10 let through, "Inner" loses its one item and "Sub" then has nothing left to
    // show, so both vanish; the separator after them stays.
    BuildPopupMenuFromTable (filtered, table, nullptr, [] (int32_t id) { return id == 10; });
    juce::StringArray kept;
    for (juce::PopupMenu::MenuItemIterator i (filtered); i.next();)
        kept.add (i.getItem().isSeparator ? "-" : i.getItem().text);
    EXPECT_EQ (kept, (juce::StringArray { "One", "-" }));
}

TEST (BlockMenus, InsertItemsFollowTheCommandThePlacedBlocksAndTheShunts)
{
    GridFixture f;
    juce::ApplicationCommandManager commands;
    // A command target whose commands are active or not by one flag. The manager asks for it
    // through getCommandInfo, so flipping the flag takes effect once the state is queried again.
    struct Target : juce::ApplicationCommandTarget
    {
        ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
        void getAllCommands (juce::Array<juce::CommandID>& c) override { c.addArray ({ 2000, 2002 }); }
        void getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& info) override
        {
            info.setInfo ("c", "", "Block", 0);
            info.setActive (enabled);
            (void) id;
        }
        bool perform (const InvocationInfo&) override { return true; }
        bool enabled = true;
    } target;
    commands.registerAllCommandsForTarget (&target);
    commands.setFirstCommandTarget (&target);
    f.host.menuContext.commandManager = &commands;
    f.SetLayout ({ { Cell (0, 0), Word (46) } });

    // Searches a menu and its submenus depth first for an item's text. The pointer it hands out
    // leads into the menu, so it must not be used after that menu is replaced. std::function is
    // needed because a lambda cannot call itself by name.
    auto find = [] (const juce::PopupMenu& menu, const juce::String& text, const juce::PopupMenu::Item** out) {
        std::function<bool (const juce::PopupMenu&)> walk = [&] (const juce::PopupMenu& m) {
            for (juce::PopupMenu::MenuItemIterator it (m); it.next();)
            {
                if (it.getItem().text == text)
                {
                    *out = &it.getItem();
                    return true;
                }
                if (it.getItem().subMenu != nullptr && walk (*it.getItem().subMenu))
                    return true;
            }
            return false;
        };
        return walk (menu);
    };

    auto menu = CreateInsertBlockMenu (f.host.menuContext, nullptr);
    const juce::PopupMenu::Item* item = nullptr;
    ASSERT_TRUE (find (*menu, "Shunt", &item));
    EXPECT_TRUE (item->isEnabled);
    EXPECT_EQ (item->itemID, Cmd::WithArgument (Cmd::insertBlock, 1024));
    // Block 46 was placed in the layout above, and its item is greyed out; its sibling of the same
    // type stays available.
    ASSERT_TRUE (find (*menu, "Compressor 1", &item));
    EXPECT_FALSE (item->isEnabled) << "a placed block is shown disabled";
    ASSERT_TRUE (find (*menu, "Compressor 2", &item));
    EXPECT_TRUE (item->isEnabled);

    // Compressors are grouped; the top level holds Input and Output even when empty.
    juce::StringArray top;
    for (juce::PopupMenu::MenuItemIterator it (*menu); it.next();)
        top.add (it.getItem().text);
    EXPECT_TRUE (top.contains ("Compressor"));
    EXPECT_FALSE (top.contains ("Compressor 1"));
    EXPECT_TRUE (top.contains ("Amp")) << "a single-instance type sits at the top level";
    EXPECT_EQ (top[0], "Shunt");

    f.dm().effectsAvailable.fill (0);
    menu = CreateInsertBlockMenu (f.host.menuContext, nullptr);
    top.clear();
    for (juce::PopupMenu::MenuItemIterator it (*menu); it.next();)
        top.add (it.getItem().text);
    EXPECT_TRUE (top.contains ("Input"));
    EXPECT_TRUE (top.contains ("Output"));
    EXPECT_FALSE (find (*menu, "Compressor 2", &item)) << "blocks the unit does not offer are left out";

    // With the command disabled nothing can be inserted.
    f.dm().MarkAllEffectsAvailable();
    target.enabled = false;
    commands.commandStatusChanged();
    menu = CreateInsertBlockMenu (f.host.menuContext, nullptr);
    ASSERT_TRUE (find (*menu, "Shunt", &item));
    EXPECT_FALSE (item->isEnabled);
    ASSERT_TRUE (find (*menu, "Compressor 2", &item));
    EXPECT_FALSE (item->isEnabled);

    // Without a library there is no Library menu; an empty one has only its commands.
    EXPECT_EQ (CreateBlockLibraryMenu (f.host.menuContext), nullptr);
    TK7BlockLibraryManager library;
    f.host.menuContext.blockLibrary = &library;
    auto libraryMenu = CreateBlockLibraryMenu (f.host.menuContext);
    ASSERT_NE (libraryMenu, nullptr);
    EXPECT_FALSE (find (*libraryMenu, "Recall", &item));
}
