/*
 * Builds the menus from command tables, the menu bar model and the editor's channel and block
 * menus, and checks their rows, states and ids. Items turns one menu level into plain records and
 * SubMenu finds a nested menu by its title, so the tests can inspect menus without showing them.
 * Selections are fed straight to the model, and their effect is read from the pending operations
 * of the device manager. MenuPicture draws menus into an ordinary component for the gallery image.
 */
#include "commands/CommandTables.h"
#include "commands/CommandTestSupport.h"
#include "commands/EditorMenus.h"
#include "commands/MenuBarModel.h"
#include "support/EditorLook.h"
#include "support/Screenshot.h"

#include <gtest/gtest.h>

using tk7test::CommandFixture;

namespace
{
struct Item
{
    juce::String text;
    int id;
    bool enabled, ticked, separator, submenu;
};

// Reads the top level only: a submenu counts as one row, and its contents need a second call on
// the nested menu. The values are copied so that they outlive the iterator.
std::vector<Item> Items (const juce::PopupMenu& menu)
{
    std::vector<Item> out;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        auto& i = it.getItem();
        out.push_back ({ i.text, i.itemID, i.isEnabled, i.isTicked, i.isSeparator, i.subMenu != nullptr });
    }
    return out;
}

// Returns the submenu of the first row with this text, or null when there is no such row or it
// opens nothing. The pointer belongs to the menu and dies with it or when another menu is assigned
// to it.
const juce::PopupMenu* SubMenu (const juce::PopupMenu& menu, const juce::String& title)
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().text == title)
            return it.getItem().subMenu.get();
    return nullptr;
}

/** A pop-up menu drawn as the look-and-feel draws it, top level only, with
    the chosen submenu drawn beside it. */
struct MenuPicture : juce::Component
{
    MenuPicture (const juce::PopupMenu& m, const juce::String& open = {}) : menu (m), childTitle (open)
    {
        // The child must exist before Measure runs, since openTitle is empty without it and the
        // row to open at would not be found. A title that matches no submenu leaves the picture
        // with the one menu.
        if (open.isNotEmpty())
            if (auto* sub = SubMenu (m, open))
                child = std::make_unique<MenuPicture> (*sub);
        int w = 0, h = 0;
        Measure (w, h);
        // The child stands two pixels to the right of this menu and starts near its parent row, so
        // the height has to cover whichever reaches further down.
        setSize (w + (child != nullptr ? child->getWidth() + 2 : 0),
                 juce::jmax (h, child != nullptr ? openTop + child->getHeight() : 0));
        if (child != nullptr)
        {
            addAndMakeVisible (*child);
            child->setTopLeftPosition (w + 2, openTop);
        }
    }

    void Measure (int& w, int& h)
    {
        // The component has no parent during construction, so this yields the default look and
        // feel, and the look has to be in place before a picture is made.
        auto& lnf = getLookAndFeel();
        w = 60;
        h = 8;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            int iw = 0, ih = 0;
            auto& i = it.getItem();
            lnf.getIdealPopupMenuItemSize (i.text, i.isSeparator, -1, iw, ih);
            // The height summed up so far is the offset of the row whose submenu is drawn open.
            if (i.text == openTitle())
                openTop = h;
            const bool hasKey = i.commandManager != nullptr
                                && ! i.commandManager->getKeyMappings()->getKeyPressesAssignedToCommand (i.itemID).isEmpty();
            // Rows with a shortcut get 150 extra pixels instead of 40 to make room for the key
            // text.
            w = juce::jmax (w, iw + (hasKey ? 150 : 40));
            h += ih;
        }
        h += 8;
        menuWidth = w;
        menuHeight = h;
    }

    // Gives the title only when its submenu was really found, so a wrong title opens nothing.
    juce::String openTitle() const { return child != nullptr ? childTitle : juce::String(); }

    void paint (juce::Graphics& g) override
    {
        auto& lnf = getLookAndFeel();
        int y = 4;
        g.saveState();
        // Keeps the drawing inside this menu's own area; the child paints itself as a component
        // beside it.
        g.reduceClipRegion (0, 0, menuWidth, menuHeight);
        lnf.drawPopupMenuBackground (g, menuWidth, menuHeight);
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            auto& i = it.getItem();
            int iw = 0, ih = 0;
            lnf.getIdealPopupMenuItemSize (i.text, i.isSeparator, -1, iw, ih);
            const juce::Rectangle<int> area (0, y, menuWidth, ih);
            juce::String keys;
            // Shortcuts are known only through a command manager, so rows built without one are
            // drawn with no key text. Several keys are joined by commas.
            if (i.commandManager != nullptr)
                for (auto& k : i.commandManager->getKeyMappings()->getKeyPressesAssignedToCommand (i.itemID))
                    keys << (keys.isEmpty() ? "" : ", ") << k.getTextDescription();
            lnf.drawPopupMenuItem (g, area, i.isSeparator, i.isEnabled, false, i.isTicked, i.subMenu != nullptr, i.text,
                                   keys, i.image.get(), nullptr);
            y += ih;
        }
        g.restoreState();
    }

    juce::PopupMenu menu;
    juce::String childTitle;
    std::unique_ptr<MenuPicture> child;
    int menuWidth = 0, menuHeight = 0, openTop = 0;
};
} // namespace

TEST (Menus, FiltersDropEmptiedSubmenusAndFlagsHoldWithoutACommandManager)
{
    // The inner submenu holds one command, so filtering out id 12 leaves nothing in it that can be
    // chosen.
    const COMMAND_TABLE_ENTRY table[] = {
        { 10, "Ten", "", "T", 1 },
        { 11, "Eleven", "", "T", 0 },
        { CMD_SEPARATOR, "", "", "", 0 },
        { CMD_SUBMENU_START, "Inner", "", "T", 1 },
        { CMD_SEPARATOR, "", "", "", 0 },
        { 12, "Twelve", "", "T", 1 },
        { CMD_SUBMENU_END, "", "", "", 0 },
        { CMD_TABLE_END, "", "", "", 0 },
    };
    juce::PopupMenu plain;
    BuildPopupMenuFromTable (plain, table, nullptr);
    auto items = Items (plain);
    // Rows 10 and 11, the separator and the submenu make four; the submenu's own contents are not
    // counted.
    ASSERT_EQ (items.size(), 4u);
    EXPECT_TRUE (items[0].enabled);
    EXPECT_FALSE (items[1].enabled) << "flag 0";
    EXPECT_TRUE (items[3].submenu);

    juce::PopupMenu filtered;
    BuildPopupMenuFromTable (filtered, table, nullptr, [] (int32_t id) { return id != 12; });
    items = Items (filtered);
    // Rows 10 and 11 and the separator before the dropped submenu remain.
    ASSERT_EQ (items.size(), 3u) << "a submenu left with its separator alone goes";
    juce::PopupMenu unfiltered;
    const COMMAND_TABLE_ENTRY emptySub[] = { { CMD_SUBMENU_START, "Empty", "", "T", 1 }, { CMD_SUBMENU_END, "", "", "", 0 },
                                             { CMD_TABLE_END, "", "", "", 0 } };
    BuildPopupMenuFromTable (unfiltered, emptySub, nullptr);
    EXPECT_EQ (Items (unfiltered).size(), 1u) << "without a filter an empty submenu stays";
}

TEST (Menus, EmptyRowsShowTheCommandsShortNameAndTheManagerDecidesState)
{
    CommandFixture f;
    // Scenes count from 0, so the last argument 1 makes the second scene current, which the menu
    // shows as scene 2.
    f.Place (0, 0, 37, 1, 0, 1);
    {
        const juce::ScopedLock lock (f.dm().statusLock);
        // Only the five letters are copied, without a terminating zero, so the end of the name
        // depends on what the buffer already holds.
        std::memcpy (f.dm().status.sceneNames[0], "Intro", 5);
    }
    juce::ApplicationCommandManager commands;
    commands.registerAllCommandsForTarget (f.target.get());
    // Names and states of command rows are asked from this target while the menu is built.
    // Registration alone does not supply it.
    commands.setFirstCommandTarget (f.target.get());
    juce::PopupMenu menu;
    BuildPopupMenuFromTable (menu, SceneCommandTable, &commands, f.target->GetMenuFilter());
    auto items = Items (menu);
    EXPECT_EQ (items[0].text, "Scene 1: Intro");
    EXPECT_TRUE (items[1].ticked) << "the current scene, 2";
    // A scene without a name keeps its prefix, trailing space included.
    EXPECT_EQ (items[7].text, "Scene 8: ");

    // With a manager, flag 0 rows take their state from command information.
    juce::PopupMenu save;
    BuildPopupMenuFromTable (save, SaveCommandTable, &commands);
    EXPECT_TRUE (Items (save)[0].enabled);
    // The manager outlives this line but must not keep pointing to the fixture's target.
    commands.setFirstCommandTarget (nullptr);
}

TEST (Menus, TheMenuBarBuildsItsFiveMenusWithTheRunTimeSubmenus)
{
    CommandFixture f;
    TK7MenuBarModel model (f.target.get(), f.g.devices.dm.get());
    EXPECT_EQ (model.getMenuBarNames(), (juce::StringArray { "Preset", "Block", "Tools", "Settings", "Help" }));
    // The name selects the menu, not the index: index 0 with an empty name gives an empty menu
    // too.
    EXPECT_EQ (Items (model.getMenuForIndex (5, "Other")).size(), 0u);
    EXPECT_EQ (Items (model.getMenuForIndex (0, "")).size(), 0u);

    // No remembered preset: "Recent Presets" holds the disabled "<Empty>".
    auto preset = model.getMenuForIndex (0, "Preset");
    auto* recent = SubMenu (preset, "Recent Presets");
    ASSERT_NE (recent, nullptr);
    auto recentItems = Items (*recent);
    ASSERT_EQ (recentItems.size(), 1u);
    EXPECT_EQ (recentItems[0].text, "<Empty>");
    EXPECT_FALSE (recentItems[0].enabled);

    for (int p : { 7, 130, 12 })
        f.dm().recentPresets.Add (p);
    // Menus are built afresh on each request, so the added presets appear only in a new one. The
    // assignment also ends the life of the submenu that recent points to, which is why it is
    // looked up again below.
    preset = model.getMenuForIndex (0, "Preset");
    auto items = Items (preset);
    EXPECT_TRUE (items[items.size() - 2].separator);
    recentItems = Items (*SubMenu (preset, "Recent Presets"));
    // Three presets and two further rows, the last of which clears the list.
    ASSERT_EQ (recentItems.size(), 5u);
    EXPECT_EQ (recentItems.back().text, "Clear");

    // The preset number travels in the high half of the item id, so one command serves all recent
    // presets.
    model.menuItemSelected (Cmd::WithArgument (Cmd::recentPreset, 130), 0);
    ASSERT_TRUE (f.dm().opChangePreset.active);
    EXPECT_EQ (f.dm().opChangePreset.intArgument, 130);
    model.menuItemSelected (Cmd::clearRecentPresets, 0);
    EXPECT_TRUE (f.dm().recentPresets.presets.isEmpty());

    // The Tools menu keeps every item on this unit: no table lists a NAM command.
    juce::PopupMenu unfiltered;
    BuildPopupMenuFromTable (unfiltered, ToolsCommandTable, nullptr);
    EXPECT_EQ (Items (model.getMenuForIndex (2, "Tools")).size(), Items (unfiltered).size());

    // Insert from the Block menu places the block at the selected cell.
    f.dm().MarkAllEffectsAvailable();
    f.Select (2, 2);
    model.menuItemSelected (Cmd::WithArgument (Cmd::insertBlock, 70), 1);
    ASSERT_TRUE (f.dm().opInsertBlock.active);
    // Column 2, row 2 is cell 2 * 4 + 2 = 10. The entry holds the effect id in the high 16 bits
    // and the cell in the low ones.
    EXPECT_EQ (f.dm().opInsertBlock.insertList[0], (70 << 16) | 10);
}

TEST (Menus, PicturesOfTheMenuBarsMenusAndTheSixChannelMenu)
{
    CommandFixture f;
    tk7test::EditorLook look (f.g.skin);
    // Six channels with index 2 current, so C is the source channel whose copy submenu is opened
    // for the last picture.
    f.Place (1, 2, 58, 6, 2, 2);
    f.Select (1, 2);
    f.shell.editor.shown = 58;
    f.dm().recentPresets.Add (12);
    juce::ApplicationCommandManager commands;
    commands.registerAllCommandsForTarget (f.target.get());
    commands.setFirstCommandTarget (f.target.get());
    // Loads the default shortcuts so that the pictures show key texts.
    commands.getKeyMappings()->resetToDefaultMappings();

    struct Shell : tk7test::FakeShell
    {
        juce::ApplicationCommandManager* GetCommandManager() override { return manager; }
        juce::ApplicationCommandManager* manager = nullptr;
    } shell;
    shell.grid = f.g.grid.get();
    shell.editor.shown = 58;
    shell.manager = &commands;
    f.target->SetShell (&shell);

    TK7MenuBarModel model (f.target.get(), f.g.devices.dm.get());
    // One submenu title for each menu of the bar, matched by index. A sixth menu would need an
    // entry here, or the loop would read past the end.
    const char* open[] = { "Recent Presets", "Channel", "Utilities", "View", "View Log" };
    juce::OwnedArray<MenuPicture> pictures;
    juce::Array<juce::Component*> shown;
    const auto names = model.getMenuBarNames();
    for (int i = 0; i < names.size(); ++i)
    {
        // The owned array keeps the pictures alive while the list for the gallery holds bare
        // pointers to them.
        shown.add (pictures.add (new MenuPicture (model.getMenuForIndex (i, names[i]), open[i])));
    }
    juce::PopupMenu channel;
    BuildPopupMenuFromTable (channel, ChannelCommandTable, &commands, f.target->GetMenuFilter());
    auto* channelPicture = pictures.add (new MenuPicture (channel, "Copy Channel C to"));
    shown.add (channelPicture);
    // Captions must stay in the order of the components, with the extra channel menu last in both.
    auto captions = names;
    captions.add ("Channel menu, six channels");
    const auto image = tk7test::SaveGallery (shown, captions, "command_menus", 3);
    EXPECT_GT (image.getWidth(), 600);
    // The local shell is destroyed before the fixture, so the target is pointed back to the
    // fixture's own shell first.
    f.target->SetShell (&f.shell);
    commands.setFirstCommandTarget (nullptr);
}

TEST (EditorMenus, ChannelMenuFormsAndTheClipboardHeader)
{
    CHANNEL_MENU_STATE four;
    four.channelCount = 4;
    juce::PopupMenu menu;
    BuildEditorChannelMenu (menu, four, nullptr, {});
    auto items = Items (menu);
    EXPECT_EQ (items[0].id, Cmd::channelA);
    EXPECT_EQ (items[3].id, Cmd::channelD);
    EXPECT_EQ (items.back().text, "[Clipboard empty]");
    EXPECT_NE (SubMenu (menu, "Copy Channel D to"), nullptr);
    // With four channels the copy submenus stop at D.
    EXPECT_EQ (SubMenu (menu, "Copy Channel E to"), nullptr);

    CHANNEL_MENU_STATE six;
    six.channelCount = 6;
    six.softReset = true;
    six.clipboardFull = true;
    six.clipboardEffectId = 70;
    six.clipboardChannel = 1;
    juce::PopupMenu big;
    BuildEditorChannelMenu (big, six, nullptr, {});
    items = Items (big);
    EXPECT_EQ (items[0].id, Cmd::copyChannelToClipboard) << "no channel items in the six-channel form";
    auto* f = SubMenu (big, "Copy Channel F to");
    ASSERT_NE (f, nullptr);
    EXPECT_EQ (Items (*f).size(), 5u);
    // F's targets are A to E in order, so the fifth item copies to E.
    EXPECT_EQ (Items (*f)[4].id, Cmd::copyChannelFToE);
    EXPECT_EQ (items[items.size() - 3].id, Cmd::softResetAmpChannel);
    // Effect 70 is shown by its block name and channel index 1 as the letter B.
    EXPECT_EQ (items.back().text, "[Clipboard: Delay 1-B]");
}

TEST (EditorMenus, BlockMenuSortsTheBlocksAndRunsOnlyPlacedOnes)
{
    juce::Array<int32_t> cells;
    // Each value has the effect id in its low 16 bits and a 1 above them, so the menu must strip
    // the high half to get names. Id 70 occurs twice on purpose.
    for (int id : { 70, 42, 1024, 46, 37, 70 })
        cells.add (id | (1 << 16));
    juce::PopupMenu menu;
    BuildEditorBlockMenu (menu, cells, 46);
    auto items = Items (menu);
    // Four blocks in ascending id order (37, 42, 46, 70) fill rows 0 to 3, whatever their order in
    // the grid.
    ASSERT_EQ (items.size(), 7u);
    EXPECT_EQ (items[0].text, "Input 1");
    EXPECT_EQ (items[1].text, "Output 1");
    EXPECT_EQ (items[2].text, "Compressor 1");
    EXPECT_FALSE (items[2].enabled) << "the block being edited";
    EXPECT_EQ (items[3].text, "Delay 1");
    // The last two rows share command id 2004 with different arguments: 2 * 65536 + 2004 = 133076
    // and 65536 + 2004 = 67540.
    EXPECT_EQ (items[5].id, 133076);
    EXPECT_EQ (items[6].id, 67540);
    EXPECT_EQ (GetEditorBlockMenuCommand (67540, cells), 67540);
    EXPECT_EQ (GetEditorBlockMenuCommand (Cmd::WithArgument (Cmd::selectEffect, 70), cells), Cmd::WithArgument (Cmd::selectEffect, 70));
    // The chosen id is checked against the cells again after the menu closes. Block 71 is not
    // among them, so the result is 0, meaning no command.
    EXPECT_EQ (GetEditorBlockMenuCommand (Cmd::WithArgument (Cmd::selectEffect, 71), cells), 0) << "gone from the preset meanwhile";
    // Only block selections are checked this way; the argument 3 here is no effect id, and the
    // command passes through unchanged.
    EXPECT_EQ (GetEditorBlockMenuCommand (Cmd::WithArgument (Cmd::loadSnapshot, 3), cells), Cmd::WithArgument (Cmd::loadSnapshot, 3));
}
