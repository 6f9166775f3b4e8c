/*
 * Answers accessibility queries about one list cell by reading the cell's current item and its
 * list at the moment of the call, so no text or state is cached here. The press registered in the
 * constructor takes another path: PressAction turns the cell's row and column into an item index,
 * selects that item in the list and then passes the cell a Return key.
 */
#include "widgets/ScrollableListCellAccessibilityHandler.h"

#include "widgets/OrnScrollableListCtrl.h"
#include "widgets/ScrollableListCell.h"

ScrollableListCellAccessibilityHandler::ScrollableListCellAccessibilityHandler (ScrollableListCell& cell)
    : juce::AccessibilityHandler (cell, juce::AccessibilityRole::listItem,
                                  juce::AccessibilityActions().addAction (juce::AccessibilityActionType::press,
                                                                          [&cell] { PressAction (cell); })),
      m_cell (cell)
{
}

// Blank parts are skipped, so no stray separators are spoken for them: number "12", name "Lead"
// and badge "New" give "12 Lead, New", and without the number "Lead, New".
juce::String ScrollableListCellAccessibilityHandler::getTitle() const
{
    const auto& item = m_cell.m_item;
    juce::String title = item.numberText.trim();
    const auto name = item.name.trim();
    if (name.isNotEmpty())
        title += (title.isNotEmpty() ? " " : "") + name;
    if (item.showBadge)
    {
        const auto badge = (item.badgeAccessibleText.isNotEmpty() ? item.badgeAccessibleText : item.badgeText).trim();
        if (badge.isNotEmpty())
            title += ", " + badge;
    }
    for (auto& column : item.extraColumns)
    {
        const auto text = column.text.trim();
        if (text.isNotEmpty())
            title += ", " + text;
    }
    return title;
}

juce::String ScrollableListCellAccessibilityHandler::getHelp() const
{
    return m_cell.m_item.tooltip;
}

juce::AccessibleState ScrollableListCellAccessibilityHandler::getCurrentState() const
{
    // A cell without text is reported as ignored, which keeps unused cells out of what a screen
    // reader walks through; PressAction refuses them too.
    if (! m_cell.HasText())
        return juce::AccessibleState().withIgnored();
    juce::AccessibleState state;
    if (! m_cell.isCurrentlyBlockedByAnotherModalComponent())
    {
        state = state.withFocusable();
        // Passing false counts focus on the cell itself, not focus held by a child.
        if (hasFocus (false))
            state = state.withFocused();
    }
    auto* list = m_cell.GetList();
    state = list != nullptr && list->m_multiSelect ? state.withMultiSelectable() : state.withSelectable();
    state = state.withAccessibleOffscreen();
    if (m_cell.m_selected)
        state = state.withSelected();
    return state;
}

void ScrollableListCellAccessibilityHandler::PressAction (ScrollableListCell& cell)
{
    auto* list = cell.GetList();
    if (list == nullptr || ! cell.HasText() || ! cell.isEnabled())
        return;
    // A row at or past the column's length would otherwise yield the index of an item in the next
    // column.
    if (cell.m_row < 0 || cell.m_column < 0 || cell.m_row >= list->m_rowsPerColumn || cell.m_column >= list->m_columnCount)
        return;
    // Items run down a column before moving right: with 10 rows per column, row 3 of column 2 is 3
    // + 10 * 2 = 23.
    const int index = cell.m_row + list->m_rowsPerColumn * cell.m_column;
    if (index < 0)
        return;
    // Selecting sends a message whose handlers may delete the cell, so the key press below goes
    // ahead only if it still exists.
    juce::Component::SafePointer<ScrollableListCell> alive (&cell);
    list->SetItemSelected (index, true, true, true);
    if (alive != nullptr)
        cell.keyPressed (juce::KeyPress (juce::KeyPress::returnKey, juce::ModifierKeys(), 0));
}
