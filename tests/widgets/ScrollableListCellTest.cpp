// One cell: what it paints in each state, which cell reasons its events
// record, its drag modes and insert zones, renames and accessibility.
#include "ScrollableListTestSupport.h"
#include "support/RecordingDialogs.h"
#include "widgets/ScrollableListCellAccessibilityHandler.h"

using namespace listtest;

namespace
{
// The colours all differ and are opaque, so a probed pixel identifies the setting it came from.
constexpr juce::uint32 hoverC = 0xFF3366CC, selectionC = 0xFF113355, overlapC = 0xFF884488;
constexpr juce::uint32 unfocusedC = 0xFF555555, accentC = 0xFFFFBC00;

// One row gives the state of a cell and the colours expected at two probe points. An expected
// value of 0 is a transparent pixel, meaning that nothing was painted there.
struct PaintCase
{
    const char* what;
    bool selected, hover, drop, overlay, unfocused;
    int insertPosition;
    juce::uint32 fillAtRight; // probe near the right edge, clear of the text
    juce::uint32 atAccent;    // probe inside the accent bar
};

// Paints the cell and its children into a cleared, transparent image without needing a window. A
// pixel that nothing touched keeps alpha 0, which the tests use as proof that nothing was drawn.
juce::Image RenderCell (ScrollableListCell& cell)
{
    juce::Image image (juce::Image::ARGB, cell.getWidth(), cell.getHeight(), true);
    juce::Graphics g (image);
    cell.paintEntireComponent (g, false);
    return image;
}

TEST (ScrollableListCell, PaintStatesByProbes)
{
    // Hover on a selected cell gives the overlap colour, or the hover colour when the list is in
    // overlay mode; the accent bar stays in both cases. The unfocused selection colour also
    // replaces the accent bar. A drop highlight looks like hover, and the insert position changes
    // an edge of the cell but not its fill.
    const PaintCase cases[] = {
        { "normal", false, false, false, false, false, 0, 0, 0 },
        { "hovered", false, true, false, false, false, 0, hoverC, hoverC },
        { "selected", true, false, false, false, false, 0, selectionC, accentC },
        { "hovered while selected", true, true, false, false, false, 0, overlapC, accentC },
        { "hovered while selected, overlay mode", true, true, false, true, false, 0, hoverC, accentC },
        { "selected, list unfocused", true, false, false, false, true, 0, unfocusedC, unfocusedC },
        { "drop highlight", false, false, true, false, false, 0, hoverC, hoverC },
        { "drop highlight before", false, false, true, false, false, 1, hoverC, hoverC },
        { "drop highlight after", false, false, true, false, false, 2, hoverC, hoverC },
    };
    for (auto& c : cases)
    {
        OrnScrollableListCtrl list (0, 0, 200, 100);
        list.m_layoutMode = 1;
        list.m_layoutCount = 1;
        list.m_minRowHeight = 20;
        list.m_minColumnWidth = 120;
        list.m_leadingWidth = 10; // keeps the number clear of the accent probe
        list.m_accentColour = accentC;
        list.m_accentWidth = 3;
        list.m_hoverOverlay = c.overlay;
        list.m_useUnfocusedSelectionColour = c.unfocused;
        list.m_unfocusedSelectionColour = unfocusedC;
        list.m_hasFocus = ! c.unfocused;
        list.SetCellColours (hoverC, selectionC, overlapC);
        std::vector<SLC_ITEM> items { MakeItem (1, "") };
        list.SetItems (Ptrs (items));
        auto& cell = *list.GetCell (0);
        // The states are written straight into the cell, without mouse or drag events. That has to
        // come after SetItems, since the cell is fetched from the filled list.
        cell.m_selected = c.selected;
        cell.m_hover = c.hover;
        cell.m_dropHighlight = c.drop;
        cell.m_insertPosition = c.insertPosition;

        const auto image = RenderCell (cell);
        const int w = cell.getWidth(), h = cell.getHeight();
        EXPECT_EQ (image.getPixelAt (w - 4, h / 2).getARGB(), c.fillAtRight) << c.what;
        // Column 2 lies inside an accent bar 3 wide that begins after the blank first column.
        EXPECT_EQ (image.getPixelAt (2, h / 2).getARGB(), c.atAccent) << c.what;
        // Nothing is drawn in the first pixel column (the fill is inset by one).
        EXPECT_EQ (image.getPixelAt (0, h / 2).getAlpha(), 0) << c.what;
        // The insert line darkens the top or bottom edge.
        EXPECT_EQ (image.getPixelAt (w - 4, 1).getARGB() != c.fillAtRight, c.insertPosition == 1) << c.what;
        // Comparing two truth values tests both directions: a line must appear for its own insert
        // position and must be absent for the others. In the "normal" row fill and edge are both
        // 0, so they count as equal.
        EXPECT_EQ (image.getPixelAt (w - 4, h - 1).getARGB() != c.fillAtRight, c.insertPosition == 2) << c.what;
    }
}

TEST (ScrollableListCell, EmptyCellPaintsNothingUnlessSelectedAndIgnoresInput)
{
    ScrollableListCell cell;
    cell.setBounds (0, 0, 60, 20);
    cell.m_hover = true;
    // Neither hover nor a background colour of its own makes a cell without an item paint.
    cell.m_item.useBackgroundColour = true;
    cell.m_item.backgroundColour = 0xFFFF0000;
    EXPECT_EQ (RenderCell (cell).getPixelAt (30, 10).getAlpha(), 0);
    cell.m_selected = true; // selected and hovered: the overlap colour
    EXPECT_EQ (RenderCell (cell).getPixelAt (30, 10).getARGB(), 0xFFEE82EEu);

    Click (cell);
    cell.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_FALSE (cell.isInterestedInFileDrag ({ "/tmp/a.wav" }));
    // Starting from -1 shows that GetEvent really writes a reason; an untouched variable could not
    // pass for the expected 0.
    int reason = -1;
    bool onIcon = true;
    cell.GetEvent (reason, onIcon);
    EXPECT_EQ (reason, 0);
}

TEST (ScrollableListCell, EventsRecordTheirCellReasons)
{
    struct Case
    {
        const char* what;
        std::function<void (ScrollableListCell&)> act;
        int reason;
        bool onIcon;
    };
    // The icon area set below is 16 wide, so x 5 falls on it and x 60 does not.
    const auto centre = juce::Point<int> (60, 10), onIcon = juce::Point<int> (5, 10);
    // Activation is recorded as 3 when the second press arrives, or on Return. The release that
    // ends a double click records nothing, so it does not replace the 3 with an ordinary release.
    // A pop-up click has its own pair, 6 for the press and 7 for the release. A drop without files
    // and a release outside the cell leave the reason at 0.
    const Case cases[] = {
        { "single press", [&] (auto& c) { c.mouseDown (Event (c, centre, leftButton)); }, 1, false },
        { "single press on the icon", [&] (auto& c) { c.mouseDown (Event (c, onIcon, leftButton)); }, 1, true },
        { "release over the cell", [&] (auto& c) { c.mouseUp (Event (c, centre, {})); }, 2, false },
        { "release outside records nothing", [&] (auto& c) { c.mouseUp (Event (c, { 500, 10 }, {})); }, 0, false },
        { "double-click press", [&] (auto& c) { c.mouseDown (Event (c, centre, leftButton, 2)); }, 3, false },
        { "double-click release records nothing", [&] (auto& c) { c.mouseUp (Event (c, centre, {}, 2)); }, 0, false },
        { "Return", [&] (auto& c) { c.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)); }, 3, false },
        { "files dropped", [&] (auto& c) { c.filesDropped ({ "/tmp/a.syx" }, 3, 3); }, 4, false },
        { "no files dropped", [&] (auto& c) { c.filesDropped ({}, 3, 3); }, 0, false },
        { "renamed", [&] (auto& c) { c.RenameLabel().setText ("New", juce::sendNotificationSync); }, 5, false },
        { "pop-up press", [&] (auto& c) { c.mouseDown (Event (c, centre, rightButton)); }, 6, false },
        { "pop-up release", [&] (auto& c) { c.mouseUp (Event (c, centre, rightButton)); }, 7, false },
    };
    for (auto& c : cases)
    {
        // Without a list the cell still records its events.
        ScrollableListCell cell;
        cell.setBounds (0, 0, 120, 20);
        cell.m_item = MakeItem (3, "Name");
        cell.m_icon = std::make_unique<juce::DrawableRectangle>();
        cell.m_iconRect = { 0, 0, 16, 20 };
        c.act (cell);
        int reason = -1;
        bool icon = false;
        cell.GetEvent (reason, icon);
        EXPECT_EQ (reason, c.reason) << c.what;
        EXPECT_EQ (icon, c.onIcon) << c.what;
    }
    // Drag auto-repeat is one setting for the whole process, not for a component. Switching it off
    // here keeps the presses above from affecting later tests.
    juce::Component::beginDragAutoRepeat (0);
}

TEST (ScrollableListCell, DragModeFollowsItemFlagsAndKeys)
{
    const int shift = juce::ModifierKeys::shiftModifier, command = juce::ModifierKeys::commandModifier;
    struct Case
    {
        bool canCopy, canMove, canSwap;
        int none, shiftAlone, commandAlone, both;
    };
    // Mode 3 needs canCopy, 1 needs canMove and 2 needs canSwap; 0 means no drag. Without keys the
    // first permitted one is taken in the order copy, move, swap. Shift asks for swap and Command
    // for move. If that mode is not permitted, or both keys are held, the choice without keys
    // applies: with copy and swap permitted, Command finds no move and gives 3.
    const Case cases[] = {
        { true, true, true, 3, 2, 1, 3 },
        { true, true, false, 3, 3, 1, 3 },
        { true, false, true, 3, 2, 3, 3 },
        { false, true, true, 1, 2, 1, 1 },
        { false, true, false, 1, 1, 1, 1 },
        { false, false, true, 2, 2, 2, 2 },
        { false, false, false, 0, 0, 0, 0 },
    };
    for (auto& c : cases)
    {
        ScrollableListCell cell;
        cell.m_item.canCopy = c.canCopy;
        cell.m_item.canMove = c.canMove;
        cell.m_item.canSwap = c.canSwap;
        const auto label = juce::String ("copy ") + (c.canCopy ? "1" : "0") + " move " + (c.canMove ? "1" : "0") + " swap " + (c.canSwap ? "1" : "0");
        EXPECT_EQ (cell.DragModeFor (juce::ModifierKeys()), c.none) << label;
        EXPECT_EQ (cell.DragModeFor (juce::ModifierKeys (shift)), c.shiftAlone) << label;
        EXPECT_EQ (cell.DragModeFor (juce::ModifierKeys (command)), c.commandAlone) << label;
        EXPECT_EQ (cell.DragModeFor (juce::ModifierKeys (shift | command)), c.both) << label;
    }
}

TEST (ScrollableListCell, InsertZoneSwitchesAtAThirdAndTwoThirds)
{
    // With a height of 30 the borders are at 10 and 20. Below 10 the zone is 1, from 20 on it is
    // 2, and the middle third gives 0. The border rows themselves belong to the zone that follows
    // them.
    const std::pair<int, int> cases[] = { { 0, 1 }, { 9, 1 }, { 10, 0 }, { 15, 0 }, { 19, 0 }, { 20, 2 }, { 29, 2 } };
    for (auto [y, zone] : cases)
        EXPECT_EQ (ScrollableListCell::InsertZoneFor (y, 30), zone) << "y " << y;
    // A height of 0 has no thirds, and the answer is the neutral zone 0.
    EXPECT_EQ (ScrollableListCell::InsertZoneFor (5, 0), 0);
}

TEST (ScrollableListCell, DropTargetAcceptsCellsByDescription)
{
    OrnScrollableListCtrl list (0, 0, 300, 200);
    list.m_layoutMode = 1;
    list.m_layoutCount = 1;
    list.m_dragDescription = "presets";
    list.m_acceptedDragDescriptions = { "cabs" };
    auto items = MakeItems (3);
    // The flag governs receiving as well: this cell later refuses a drag that the first cell
    // accepts.
    items[2].canDrag = false;
    list.SetItems (Ptrs (items));
    auto& target = *list.GetCell (0);
    juce::Component stranger;
    using Details = juce::DragAndDropTarget::SourceDetails;
    struct Case
    {
        const char* what;
        ScrollableListCell* onto;
        juce::String description;
        juce::Component* source;
        bool interested;
    };
    // The list's own description is accepted from another cell but not from a plain component,
    // while a description in the accepted list is taken from a plain component too. A cell refuses
    // itself as source, and the text must match in case.
    const Case cases[] = {
        { "a cell with the list's description", &target, "presets", list.GetCell (1), true },
        { "another component with the list's description", &target, "presets", &stranger, false },
        { "an accepted description", &target, "cabs", &stranger, true },
        { "descriptions compare with case", &target, "Cabs", &stranger, false },
        { "the cell itself", &target, "presets", &target, false },
        { "a cell that cannot drag", list.GetCell (2), "presets", list.GetCell (1), false },
    };
    for (auto& c : cases)
        EXPECT_EQ (c.onto->isInterestedInDragSource (Details (c.description, c.source, {})), c.interested) << c.what;
}

TEST (ScrollableListCell, ReservedNameIsRefusedWithAWarningAndTheEditorOpensAgain)
{
    // Declared before the list, so it is in place when the rename raises its alert and is
    // destroyed after the list.
    tk7test::RecordingDialogs dialogs;
    ShownList shown (300, 200);
    shown.list->m_layoutMode = 1;
    shown.list->m_layoutCount = 1;
    shown.Fill (3);
    ReasonRecorder recorder (*shown.list);
    auto& cell = *shown.list->GetCell (1);
    cell.m_reservedNames = { "<EMPTY>" };

    // The synchronous notification runs the rename handling inside setText, so the alert and the
    // reopened editor can be checked on the next lines. The reserved name matches although its
    // case differs.
    cell.RenameLabel().setText ("<empty>", juce::sendNotificationSync);
    ASSERT_EQ (dialogs.alerts.size(), 1u);
    EXPECT_EQ (dialogs.alerts[0].icon, juce::MessageBoxIconType::WarningIcon);
    EXPECT_EQ (dialogs.alerts[0].title, "Warning");
    EXPECT_EQ (dialogs.alerts[0].message, "This name is reserved.\nPlease enter a different name.");
    EXPECT_EQ (cell.m_item.name, "Item 1");
    EXPECT_TRUE (cell.RenameLabel().isBeingEdited());
    // The refused text stays in the editor for correction, while the item keeps its old name and
    // the list reports nothing.
    EXPECT_EQ (cell.RenameLabel().getText(), "<empty>");
    EXPECT_TRUE (recorder.Take().empty());

    // Passing true discards the editor's content. Otherwise closing it would commit the reserved
    // text again.
    cell.RenameLabel().hideEditor (true);
    cell.RenameLabel().setText ("Lead", juce::sendNotificationSync);
    EXPECT_EQ (cell.m_item.name, "Lead");
    // Reason 9 is delivered synchronously, before the call returns.
    ASSERT_EQ (recorder.reasons.size(), 1u);
    EXPECT_EQ (recorder.reasons[0], OrnScrollableListCtrl::reasonRenamed);
}

TEST (ScrollableListCell, RenameEditorHonoursTheLimits)
{
    ShownList shown (300, 200);
    auto& list = *shown.list;
    list.m_layoutMode = 1;
    list.m_layoutCount = 1;
    list.m_maxRenameLength = 4;
    list.m_renameCharacters = "abc";
    auto items = MakeItems (2);
    // The first item follows the list's limits, 4 characters out of "abc". This one brings its
    // own, 6 out of "xyz", and they replace the list's limits instead of adding to them.
    items[1].useOwnEditLimits = true;
    items[1].maxNameLength = 6;
    items[1].allowedNameCharacters = "xyz";
    list.SetItems (Ptrs (items));

    const std::pair<int, juce::String> cases[] = { { 0, "abca" }, { 1, "xyzxyz" } };
    for (auto& [index, expected] : cases)
    {
        auto& label = list.GetCell (index)->RenameLabel();
        // Clears the text without a notification, so the editor starts empty and no rename is
        // handled.
        label.setText ({}, juce::dontSendNotification);
        label.setVisible (true);
        label.showEditor();
        ASSERT_NE (label.getCurrentTextEditor(), nullptr);
        EXPECT_TRUE (label.isVisible());
        // Characters are filtered before the length is counted. For the second item the refused
        // "abca" uses up none of the 6 places, so "xyzxyz" fits; cutting to 6 first would have
        // left only "xy".
        label.getCurrentTextEditor()->insertTextAtCaret ("abcaxyzxyzq");
        EXPECT_EQ (label.getCurrentTextEditor()->getText(), expected) << index;
        label.hideEditor (true);
        // The rename label is visible just for the time of the edit, so closing the editor must
        // hide it again.
        EXPECT_FALSE (label.isVisible());
    }
}

TEST (ScrollableListCell, InPlaceTextChangesAskForARelayoutOnlyWhenTheyNoLongerFit)
{
    OrnScrollableListCtrl list (0, 0, 300, 200);
    list.m_layoutMode = 1;
    list.m_layoutCount = 1;
    // Lets a cell ask its list for a new layout when its changed texts need more room.
    list.m_relayoutOnGrowth = true;
    auto items = MakeItems (3);
    list.SetItems (Ptrs (items));
    list.SetItemSelected (2, true, true, false);
    const int width = list.m_columnWidth;

    // "Item" is shorter than the old name. The column neither grows nor shrinks, so a text that
    // fits costs no relayout.
    list.GetCell (1)->SetTexts ("1", "Item");
    EXPECT_EQ (list.m_columnWidth, width); // still fits
    EXPECT_EQ (list.GetCell (1)->m_item.name, "Item");

    list.GetCell (1)->SetTexts ("1", "A far longer name than before");
    // The list answered by rebuilding: wider column, the texts kept, the selection kept.
    EXPECT_GT (list.m_columnWidth, width);
    // The cell is fetched again by index after the change, because a rebuilt list need not keep
    // the same cell object.
    EXPECT_EQ (list.GetCell (1)->m_item.name, "A far longer name than before");
    EXPECT_EQ (SelectedIndexes (list), std::vector<int> { 2 });

    const int wider = list.m_columnWidth;
    SLC_ITEM_LINE column;
    column.text = "Extra column text";
    list.GetCell (0)->SetExtraColumn (1, column);
    EXPECT_GT (list.m_columnWidth, wider);
    // Setting the column at index 1 leaves two columns, so index 0 exists as well. The relayout
    // must give one rectangle for each, as the last check shows.
    ASSERT_EQ (list.GetCell (0)->m_item.extraColumns.size(), 2u);
    EXPECT_EQ (list.GetCell (0)->m_item.extraColumns[1].text, "Extra column text");
    EXPECT_EQ (list.GetCell (0)->m_extraColumnRects.size(), 2u);
}

TEST (ScrollableListCell, ExtraColumnIconThatDoesNotFitIsSkippedButKeepsItsSpace)
{
    ScrollableListCell cell;
    cell.setBounds (0, 0, 100, 20);
    cell.m_item = MakeItem (1, "");
    SLC_ITEM_LINE line;
    line.iconSize = 10;
    line.iconGap = 2;
    for (auto colour : { juce::Colours::red, juce::Colours::lime, juce::Colours::blue })
    {
        auto icon = std::make_unique<juce::DrawableRectangle>();
        icon->setRectangle (juce::Parallelogram<float> (juce::Rectangle<float> (0, 0, 10, 10)));
        icon->setFill (colour);
        line.icons.push_back (std::move (icon));
    }
    line.icons[1] = nullptr; // missing: its space stays empty
    cell.m_item.extraColumns.push_back (line);
    cell.m_extraColumnRects = { { 40, 0, 30, 20 } }; // room for two icons and a gap, not three

    const auto image = RenderCell (cell);
    // The places are 10 wide with gaps of 2, starting at x 40: 40 to 50, 52 to 62 and 64 to 74.
    // The content ends at 70, so the third icon is left out whole, not clipped. Column 57 is in
    // the middle of the missing icon, and it stays empty because the third icon does not move up.
    EXPECT_EQ (image.getPixelAt (45, 10), juce::Colours::red);
    EXPECT_EQ (image.getPixelAt (57, 10).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (69, 10).getAlpha(), 0); // the blue icon ran past the content width
}

//==============================================================================
// Accessibility

TEST (ScrollableListCellAccessibility, TitleJoinsTheTexts)
{
    struct Case
    {
        const char* what;
        juce::String number, name;
        bool showBadge;
        juce::String badge, badgeSpoken;
        juce::StringArray extras;
        juce::String title;
    };
    // Number and name are trimmed and joined by a blank; further parts follow after a comma. A
    // badge counts just when it is shown, and its spoken text is preferred to the visible one: "U"
    // with "user" gives "3 Lead, user". Empty extra columns leave no double comma, but a column
    // after an item without texts keeps its separator.
    const Case cases[] = {
        { "number and name", " 12 ", " Clean ", false, "U", "", {}, "12 Clean" },
        { "name alone, no leading blank", "", "Crunch", false, "", "", {}, "Crunch" },
        { "badge spoken text", "3", "Lead", true, "U", "user", {}, "3 Lead, user" },
        { "visible badge without spoken text", "3", "Lead", true, "U", "", {}, "3 Lead, U" },
        { "extra columns, empty ones left out", "4", "Amp", false, "", "", { "Drive", "", "Verb" }, "4 Amp, Drive, Verb" },
        { "extra column after an empty item", "", "", false, "", "", { "x" }, ", x" },
    };
    for (auto& c : cases)
    {
        ScrollableListCell cell;
        cell.m_item.numberText = c.number;
        cell.m_item.name = c.name;
        cell.m_item.showBadge = c.showBadge;
        cell.m_item.badgeText = c.badge;
        cell.m_item.badgeAccessibleText = c.badgeSpoken;
        // The tooltip is reported as the help text and stays out of the title.
        cell.m_item.tooltip = "tip";
        for (auto& e : c.extras)
        {
            SLC_ITEM_LINE line;
            line.text = e;
            cell.m_item.extraColumns.push_back (line);
        }
        auto handler = cell.createAccessibilityHandler();
        EXPECT_EQ (handler->getRole(), juce::AccessibilityRole::listItem) << c.what;
        EXPECT_EQ (handler->getTitle(), c.title) << c.what;
        EXPECT_EQ (handler->getHelp(), "tip") << c.what;
    }
}

TEST (ScrollableListCellAccessibility, StatesFollowSelectionAndSelectionMode)
{
    OrnScrollableListCtrl list (0, 0, 300, 200);
    list.m_layoutMode = 1;
    list.m_layoutCount = 2;
    auto items = MakeItems (3); // four places: the last one is empty
    list.SetItems (Ptrs (items));
    ASSERT_EQ (list.GetCellCount(), 4);

    // Builds a new handler at each call, so the state reflects the list at that moment.
    auto stateOf = [&] (int index) { return list.GetCell (index)->createAccessibilityHandler()->getCurrentState(); };
    // A place without an item is hidden from accessibility clients and cannot take the focus.
    EXPECT_TRUE (stateOf (3).isIgnored());
    EXPECT_FALSE (stateOf (3).isFocusable());

    auto s = stateOf (0);
    EXPECT_FALSE (s.isIgnored());
    EXPECT_TRUE (s.isFocusable());
    EXPECT_TRUE (s.isSelectable());
    EXPECT_FALSE (s.isMultiSelectable());
    // Cells scrolled out of view must stay reachable for a screen reader.
    EXPECT_TRUE (s.isAccessibleOffscreen());
    EXPECT_FALSE (s.isSelected());

    list.m_multiSelect = true;
    list.SetItemSelected (0, true, false, false);
    s = stateOf (0);
    // The flag comes from the list's selection mode, so it changes for a cell that is already
    // there.
    EXPECT_TRUE (s.isMultiSelectable());
    EXPECT_TRUE (s.isSelected());

    EXPECT_EQ (list.createAccessibilityHandler()->getRole(), juce::AccessibilityRole::list);
    // The area between list and cells is marked as ignored, so clients see the cells as belonging
    // to the list.
    EXPECT_EQ (list.GetListArea().createAccessibilityHandler()->getRole(), juce::AccessibilityRole::ignored);
}

/** Records, at each activation, which cells were selected. */
struct ActionList : OrnScrollableListCtrl
{
    ActionList() : OrnScrollableListCtrl (0, 0, 300, 200) {}
    void NotifyCellAction (ScrollableListCell* cell, int reason) override
    {
        // The selection is copied before the base class handles the action, so the record shows
        // what was selected on arrival and not what the handling may change.
        actions.push_back ({ cell->GetIndex(), reason, SelectedIndexes (*this) });
        OrnScrollableListCtrl::NotifyCellAction (cell, reason);
    }
    struct Action
    {
        int index, reason;
        std::vector<int> selected;
    };
    std::vector<Action> actions;
};

TEST (ScrollableListCellAccessibility, PressSelectsFirstThenActivates)
{
    // Runs once with the list handling the Return key as reason 2 and once with that handling
    // switched off by 0. The action reported to the list is the same in both runs; the event kept
    // by the cell differs.
    for (int returnReason : { 2, 0 })
    {
        ActionList list;
        list.m_layoutMode = 1;
        list.m_layoutCount = 1;
        list.m_multiSelect = true;
        list.m_returnKeyReason = returnReason;
        auto items = MakeItems (4);
        list.SetItems (Ptrs (items));
        // Two other cells are selected beforehand, so the recorded { 2 } proves that the press
        // replaces the selection, even in multi-select mode, before it activates.
        list.SetItemSelected (0, true, false, false);
        list.SetItemSelected (1, true, false, false);

        auto* cell = list.GetCell (2);
        auto handler = cell->createAccessibilityHandler();
        ASSERT_TRUE (handler->getActions().invoke (juce::AccessibilityActionType::press));
        ASSERT_EQ (list.actions.size(), 1u) << returnReason;
        EXPECT_EQ (list.actions[0].index, 2);
        EXPECT_EQ (list.actions[0].reason, 2);
        EXPECT_EQ (list.actions[0].selected, std::vector<int> { 2 });
        EXPECT_EQ (list.GetNotifyReason(), 2);
        int reason = 0;
        bool onIcon = true;
        cell->GetEvent (reason, onIcon);
        // Without the list's own Return handling the cell itself records the activation.
        EXPECT_EQ (reason, returnReason == 0 ? 3 : 0);

        // An empty or disabled cell does nothing.
        list.actions.clear();
        cell->setEnabled (false);
        // The handler was made while the cell was enabled. Using it again shows that the condition
        // is checked when the action runs, not when the handler is built.
        handler->getActions().invoke (juce::AccessibilityActionType::press);
        EXPECT_TRUE (list.actions.empty());
    }
}
} // namespace
