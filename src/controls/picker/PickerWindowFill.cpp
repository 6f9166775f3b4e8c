// Filling the picker's list (bank range, search, filters, sorting, bank
// stripes), the quick jump, the status line, colour marks and the export.
#include "controls/picker/PickerWindow.h"

#include "controls/widgets/DropDownCtrl.h"
#include "device/OstraGlobalConfiguration.h"
#include "skin/DialogService.h"
#include "skin/ImageDepot.h"
#include "skin/OrnUtilities.h"
#include "skin/ProductName.h"
#include "widgets/KorFxReadout.h"
#include "widgets/ORNDrawableButton.h"
#include "widgets/ORNLabelComponent.h"
#include "widgets/ORNPaintedButton.h"
#include "widgets/RectTextButton.h"
#include "widgets/SLCStatusLine.h"

#include <algorithm>
#include <unordered_map>

namespace
{
// Besides matching the drop-down's own entry, this id stands in when there is no drop-down or no
// selected entry, so FillList then keeps the whole of m_items.
constexpr int kAllBanksId = 0xFFFF;
// The colour entry at index i gets the menu id base + i, and the handler subtracts the base again:
// 1319 means entry 2. A result below the base, such as 0, turns negative and is rejected.
constexpr int kAssignColorBaseId = 1317;

// The placeholder counts as no name, so such slots sort together with the blank ones. The match is
// exact and case-sensitive, after trimming.
juce::String TrimmedName (const SLC_ITEM& item)
{
    auto name = item.name.trim();
    return name == "<EMPTY>" ? juce::String() : name;
}
} // namespace

// Nameless items go last whichever side they are on, and two of them compare equal. Named ones
// compare naturally and without regard to case, so "Pad 2" comes before "pad 10".
juce::int32 CompareItemNames (const SLC_ITEM& a, const SLC_ITEM& b)
{
    const auto na = TrimmedName (a), nb = TrimmedName (b);
    if (na.isEmpty() || nb.isEmpty())
        return na.isEmpty() == nb.isEmpty() ? 0 : (na.isEmpty() ? 1 : -1);
    return na.compareNatural (nb, false);
}

int PickerWindow::SelectedBankId() const
{
    if (m_bankDropDown == nullptr)
        return kAllBanksId;
    auto* item = m_bankDropDown->m_items[m_bankDropDown->m_selectedIndex];
    return item != nullptr ? item->id : kAllBanksId;
}

// Blank cells are left out of the count. JumpTo takes the count less one as its last position,
// which fits as long as blank cells only follow the filled ones.
int PickerWindow::CountTextCells() const
{
    int cells = 0;
    if (m_list != nullptr)
        for (int i = 0; i < m_list->GetCellCount(); ++i)
            if (m_list->GetCell (i)->HasText())
                ++cells;
    return cells;
}

void PickerWindow::RefreshList()
{
    FillList (SearchText(), ActiveColorFilter());
    FocusList();
}

// Works in a fixed order: cut the range to the bank, copy the items that pass, sort the copies,
// mark the bank stripes, then hand them to the list. The copies keep match colours and stripes out
// of m_items. They are freed when this function returns, so their pointers must not be used after
// it.
void PickerWindow::FillList (const juce::String& searchText, juce::uint32 colorFilter)
{
    // A filter or sort counts only when it has both a function and names to choose from; otherwise
    // its index is not used.
    const bool filterActive = m_sortFilter.filter != nullptr && ! m_sortFilter.filterNames.isEmpty();
    const bool sortActive = m_sortFilter.compare != nullptr && ! m_sortFilter.sortNames.isEmpty();

    int start = 0, count = m_items.size();
    const int bankId = SelectedBankId();
    // Banks lie end to end in m_items, so a bank starts at the sum of the counts before it. With
    // counts 128, 128 and 64, id 2 gives start 256 and count 64. An id outside the banks empties
    // the list.
    if (! m_banks.isEmpty() && bankId != kAllBanksId)
    {
        if (bankId >= 0 && bankId < m_banks.size())
        {
            for (int b = 0; b < bankId; ++b)
                start += juce::jmax (0, m_banks[b].count);
            count = juce::jmax (0, m_banks[bankId].count);
        }
        else
            count = 0;
    }
    // Bank counts may add up to more than there are items: with 300 items, start 256 and count 64
    // become 256 and 44. The start is limited first, so that the subtraction for the count cannot
    // go negative.
    start = juce::jmin (start, m_items.size());
    count = juce::jmin (count, m_items.size() - start);

    const bool numberAndName = m_configuration == nullptr || m_configuration->m_searchNumberAndName;
    juce::OwnedArray<SLC_ITEM> copies;
    for (int i = start; i < start + count; ++i)
    {
        auto* item = m_items[i];
        if (item == nullptr)
            continue;
        // Zero means no colour filter, so it must not match items whose background colour is zero.
        const bool colourMatch = colorFilter != 0 && item->useBackgroundColour && item->backgroundColour == colorFilter;
        const bool searchMatch = searchText.isNotEmpty()
                                 && ((numberAndName && item->numberText.containsIgnoreCase (searchText))
                                     || item->name.containsIgnoreCase (searchText));
        // This runs before the match mode is looked at, so a rejected item is missing in both
        // modes.
        const bool accepted = filterActive ? m_sortFilter.filter (*item, m_sortFilter.filterIndex) : true;
        if (! accepted)
            continue;
        // In this mode the search hides nothing: accepted items all stay and hits get the match
        // colour on their name. A text hit or a colour hit is enough here, while the mode below
        // needs both when both are set.
        if (m_matchMode == 1)
        {
            auto* copy = copies.add (new SLC_ITEM (*item));
            if (searchMatch || colourMatch)
            {
                copy->useNameColour = true;
                copy->nameColour = m_matchColor;
            }
            continue;
        }
        if ((searchText.isEmpty() || searchMatch) && (colorFilter == 0 || colourMatch))
            copies.add (new SLC_ITEM (*item));
    }

    // Stays false after either sort, because a position then no longer tells which bank an item
    // belongs to.
    bool naturalOrder = false;
    if (sortActive)
    {
        const auto& compare = m_sortFilter.compare;
        const auto index = m_sortFilter.sortIndex;
        // Only the pointers change places. The stable sort leaves items that compare equal in
        // their m_items order; the alphabetical sort below gives no such promise for equal names.
        std::stable_sort (copies.begin(), copies.end(),
                          [&] (const SLC_ITEM* a, const SLC_ITEM* b) { return compare (*a, *b, index) < 0; });
    }
    else if (m_sortAlpha != nullptr && m_sortAlpha->getToggleState())
        std::sort (copies.begin(), copies.end(), [] (const SLC_ITEM* a, const SLC_ITEM* b) { return CompareItemNames (*a, *b) < 0; });
    else
        naturalOrder = true;

    // Borrowed pointers in their final order; copies remains the owner.
    juce::Array<SLC_ITEM*> listed;
    for (auto* c : copies)
    {
        // A badge without the section's size would be drawn in the list's stand-in
        // font, half outside its cell: the cell shows no badge and keeps no room for one.
        if (! m_showBadges)
            c->showBadge = false;
        listed.add (c);
    }
    // There is at most one copy per item, so equal sizes prove that bank, search and filters
    // dropped nothing. The call comes before SetItems because it writes the stripe flags into the
    // copies.
    ApplyBankGrouping (listed, naturalOrder && listed.size() == m_items.size());

    if (m_list != nullptr)
    {
        m_list->SetItems (listed);
        m_list->SelectItemById (m_currentValue, true);
    }
    // Both calls read the list's cells, so they must follow SetItems.
    UpdateQuickJumpButtons();
    UpdateSelectionStatus();
}

// With resetColorFilter false only the text goes and m_colorFilter is kept. The reset has to come
// before the refill, which asks for the active colour.
void PickerWindow::ClearSearch (bool resetColorFilter)
{
    if (m_search != nullptr)
        m_search->SetValueText ({});
    UpdateClearButton();
    if (resetColorFilter)
        m_colorFilter = 0;
    FillList ({}, ActiveColorFilter());
}

// Either sets up the bank layout or takes back one set up earlier. m_groupingSize remembers
// between calls whether there is anything to take back.
void PickerWindow::ApplyBankGrouping (const juce::Array<SLC_ITEM*>& items, bool complete)
{
    const int size = m_configuration != nullptr ? (int) m_configuration->m_footControllerBankSize : 0;
    if (m_list != nullptr && m_pbBanks != nullptr && m_pbBanks->getToggleState() && complete && size > 0)
    {
        // Without an outline colour the banks are told apart by striping every second one. With
        // size 5, positions 0 to 4 and 10 to 14 get the stripe and 5 to 9 do not.
        if (m_bankOutlineColor == 0)
            for (int i = 0; i < items.size(); ++i)
                if ((i / size) % 2 == 0)
                {
                    items[i]->useStripe = true;
                    items[i]->stripeColour = m_stripeColor;
                }
        // A row height below 1 gives 0 rows instead of a division by zero.
        const int cellHeight = m_list->m_minRowHeight;
        // The horizontal scroll bar covers the bottom of the view.
        int rows = cellHeight < 1 ? 0 : juce::jmax (0, m_list->getHeight() - 18) / cellHeight;
        // Rounds down to whole banks, so that the layout count does not cut through one: 20 rows
        // with size 6 become 18. When fewer rows than one bank fit, the number stays as it is.
        if (rows >= size)
            rows -= rows % size;
        rows = juce::jmax (1, rows);
        m_list->m_layoutMode = 2;
        m_list->m_layoutCount = rows;
        if (m_bankOutlineColor != 0)
        {
            m_list->m_groupSize = size;
            m_list->m_groupOutlineColour = m_bankOutlineColor;
            m_list->m_groupOutlineRadius = m_bankOutlineRadius;
            m_list->repaint();
        }
        m_groupingSize = size;
        return;
    }
    // The layout is reset only if this method had set it, so any other layout mode of the list is
    // left alone.
    if (m_groupingSize > 0 && m_list != nullptr)
    {
        m_list->m_layoutMode = 0;
        m_list->m_layoutCount = 0;
        m_list->m_groupSize = 0;
        m_list->repaint();
    }
    m_groupingSize = 0;
}

// Gives each button a label for the user and a component ID for the position. The two differ when
// numbering starts at 1: target 128 is labelled "129" but keeps the ID "128".
void PickerWindow::UpdateQuickJumpButtons()
{
    const int cells = CountTextCells();
    const bool zeroBased = m_presetsMode && m_configuration != nullptr && m_configuration->m_presetNumberOffset == 0;
    static const int smallTargets[] = { 0, 128, 256, 384, 511 };
    static const int largeTargets[] = { 0, 255, 511, 767, 1023 };
    // The wide targets are used only from 1024 filled cells on, where the last one, 1023, exists.
    // In shorter lists a target may lie past the end, and JumpTo pulls it back.
    const int* targets = cells > 1023 ? largeTargets : smallTargets;
    for (int i = 0; i < juce::jmin (5, m_jumpButtons.size()); ++i)
    {
        const int target = targets[i];
        // Labels are the numbers users see: the position itself when numbering starts at 0.
        const int number = zeroBased ? target : target + 1;
        const auto label = juce::String::formatted ("%03d", number);
        auto* b = m_jumpButtons[i];
        b->setButtonText (label);
        b->SetParamName (label); // what the painted button draws
        b->repaint();
        b->setDescription ("Quick jump to " + label);
        b->setComponentID (juce::String (target));
    }
    // This is the value JumpTo takes as "go to the current cell" rather than as a position.
    if (m_jumpButtons.size() > 5)
        m_jumpButtons[5]->setComponentID ("-1");
}

// Takes a zero-based cell position, or -1 for the cell marked as current. A position past the end
// lands on the last filled one: 511 with 200 filled cells becomes 199.
void PickerWindow::JumpTo (int target)
{
    if (m_list == nullptr)
        return;
    const int cells = CountTextCells();
    int position = -1;
    if (target == -1)
    {
        for (int i = 0; i < m_list->GetCellCount(); ++i)
            if (m_list->GetCell (i)->m_current)
            {
                position = i;
                break;
            }
        // The current cell can be absent because a bank, search or filter has left it out of the
        // list, so the user is told instead of nothing happening.
        if (position < 0)
        {
            DialogService::Get().ShowAlertAsync (juce::MessageBoxIconType::NoIcon, kProductName,
                                                 "The selected value is not in the current view.\n"
                                                 "Please change the bank and/or search criteria.");
            return;
        }
    }
    else
        position = juce::jmin (target, cells - 1);
    auto* cell = m_list->GetCell (position);
    // With no filled cells the position works out as -1 and the jump ends silently. A blank cell
    // is not selected either.
    if (position < 0 || cell == nullptr || ! cell->HasText())
        return;
    m_list->SetItemSelected (position, true, true, false);
    m_list->ScrollCellIntoView (cell);
    UpdateSelectionStatus();
}

void PickerWindow::ShowStatusFor (const SLC_ITEM& item)
{
    if (m_status != nullptr)
        m_status->SetTexts (item.numberText, item.name, item.showDescription ? item.description : juce::String());
}

// Shows the count for several multi-selected cells, otherwise the first selected item. With
// nothing selected, multi-selection shows the empty text, while single selection falls back to the
// current value.
void PickerWindow::UpdateSelectionStatus()
{
    if (m_status == nullptr || m_list == nullptr)
        return;
    // Only the colour multi-selection counts cells; a save mode's selection shows its first cell.
    const bool multi = m_multiSelect != nullptr && m_multiSelect->getToggleState();
    const int selected = m_list->GetSelectedCount();
    auto* first = m_list->GetFirstSelectedCell();
    // A selected blank cell is treated like no selection.
    if (first != nullptr && ! first->HasText())
        first = nullptr;
    if (multi && selected > 1)
        m_status->SetText (juce::String (selected) + " items selected");
    else if (multi && first == nullptr)
        m_status->SetText (m_emptyStatusText);
    else if (first != nullptr)
    {
        // The cell's copy lacks the match colour's meaning; the picker's own item carries the description.
        const SLC_ITEM* shown = &first->m_item;
        // If no item has this id, the cell's own copy is shown.
        for (auto* item : m_items)
            if (item->id == first->m_item.id)
            {
                shown = item;
                break;
            }
        ShowStatusFor (*shown);
    }
    else
    {
        // Searches m_items and not the cells, so the current value is still described when the
        // filters hide it.
        for (auto* item : m_items)
            if (item->id == m_currentValue)
            {
                ShowStatusFor (*item);
                return;
            }
        m_status->SetText (m_emptyStatusText);
    }
}

void PickerWindow::ToggleSortAlpha()
{
    if (m_sortAlpha == nullptr)
        return;
    m_sortAlpha->setToggleState (! m_sortAlpha->getToggleState(), juce::dontSendNotification);
    // Must come before the refill: it can switch the bank toggle off, and ApplyBankGrouping reads
    // that toggle.
    UpdatePbBankEnabling();
    RefreshList();
}

void PickerWindow::TogglePbBanks()
{
    if (m_pbBanks == nullptr)
        return;
    m_pbBanks->setToggleState (! m_pbBanks->getToggleState(), juce::dontSendNotification);
    RefreshList();
}

// Alphabetical order and bank grouping exclude each other. Leaving alphabetical order enables the
// button again but does not restore its toggle, and a hidden button stays disabled.
void PickerWindow::UpdatePbBankEnabling()
{
    if (m_pbBanks == nullptr)
        return;
    if (m_sortAlpha != nullptr && m_sortAlpha->getToggleState())
    {
        m_pbBanks->setToggleState (false, juce::dontSendNotification);
        m_pbBanks->setEnabled (false);
    }
    else
        m_pbBanks->setEnabled (m_pbBanks->isVisible());
}

//==============================================================================
void PickerWindow::SetColorAssignMode (bool on, juce::int32 effectType)
{
    // Compared before the fields are overwritten. An unchanged call still resets the filter and
    // rereads the marks, but does not refill the list.
    const bool changed = on != m_colorAssignMode || effectType != m_colorEffectType;
    m_colorAssignMode = on;
    m_colorEffectType = effectType;
    m_colorFilter = 0;
    for (juce::Component* c : { (juce::Component*) m_colorFilterButton.get(), (juce::Component*) m_multiSelect.get() })
        if (c != nullptr)
        {
            // The multi-selection button can be hidden for good by its own flag, even while the
            // mode is on.
            const bool shown = on && ! (c == m_multiSelect.get() && m_multiSelectHidden);
            c->setEnabled (shown);
            c->setVisible (shown);
        }
    if (m_colorFilterCaption != nullptr)
        m_colorFilterCaption->setVisible (on);
    SetColorFilterLabel (0, {});
    if (m_multiSelect != nullptr)
        m_multiSelect->setToggleState (false, juce::dontSendNotification);

    // The store's marks of the list, read once for the whole list: a name shows the mark the
    // store keeps for exactly that name, so that another's mark never shows on it and "None"
    // given to it sticks.
    std::unordered_map<juce::String, juce::int32> marked;
    if (m_configuration != nullptr && on)
        marked = m_configuration->m_colorAssignments.ColorsOfList (effectType);
    if (m_configuration != nullptr)
        for (auto* item : m_items)
        {
            item->useBackgroundColour = on;
            if (! on)
                continue;
            const auto found = marked.find (item->name);
            // Zero stands for "no mark", both for a name the store lacks and for one stored with
            // zero.
            const auto colour = found != marked.end() ? (juce::uint32) found->second : 0u;
            item->backgroundColour = colour;
            item->useNumberColour = colour != 0;
            if (colour != 0)
                item->numberColour = m_assignedNumberColor;
        }
    if (changed)
    {
        // The direct fill passes 0 as the colour because the filter was reset above.
        if (m_refreshDeferred)
            RequestRefill();
        else
            FillList (SearchText(), 0);
    }
}

// The button shows its filter in one of two ways: as text when a text for "any colour" is set,
// otherwise by tinting its first shape and label. Colour 0 then makes both transparent.
void PickerWindow::SetColorFilterLabel (juce::uint32 colour, const juce::String& name)
{
    if (m_colorFilterButton == nullptr)
        return;
    if (m_colorFilterTextAny.isNotEmpty())
        m_colorFilterButton->SetText (colour == 0 || name.isEmpty() ? m_colorFilterTextAny : name);
    else
    {
        auto& look = m_colorFilterButton->m_normal;
        if (! look.shapes.isEmpty())
            look.shapes.getReference (0).colour = juce::Colour (colour);
        look.label.colour = juce::Colour (colour);
    }
    m_colorFilterButton->repaint();
}

namespace
{
// Entries get consecutive ids from firstId, which must not be 0, since a popup menu returns that
// when dismissed. The menu only refers to the entry components, so the depot must outlive it.
void AddColourEntries (juce::PopupMenu& menu, ImageDepot* depot, int firstId)
{
    if (depot == nullptr)
        return;
    for (int i = 0; i < depot->m_colorFilterItems.size(); ++i)
    {
        auto* entry = depot->m_colorFilterItems[i];
        menu.addCustomItem (firstId + i, *entry, depot->m_colorFilterItemWidth, depot->m_colorFilterItemHeight, true, nullptr,
                            entry->GetText());
    }
}
} // namespace

void PickerWindow::ShowColorFilterMenu()
{
    juce::PopupMenu menu;
    AddColourEntries (menu, m_colorMenu, 1);
    auto options = juce::PopupMenu::Options();
    if (m_colorFilterButton != nullptr)
        options = options.withTargetComponent (m_colorFilterButton.get());
    // The window may be deleted while the menu is open, so self has to be tested before any member
    // is touched.
    juce::Component::SafePointer<PickerWindow> self (this);
    const int result = DialogService::Get().ShowMenu (menu, options);
    if (self == nullptr || m_colorMenu == nullptr || result < 1 || result > m_colorMenu->m_colorFilterItems.size())
        return;
    auto* entry = m_colorMenu->m_colorFilterItems[result - 1];
    // Ids start at 1, so result 3 picks entry 2. An entry with colour 0 removes the filter.
    m_colorFilter = entry->GetColour().getARGB();
    SetColorFilterLabel (m_colorFilter, entry->GetText());
    FillList (SearchText(), m_colorFilter);
}

// The pin follows the multi-selection in both directions, so switching it off also unpins the
// window.
void PickerWindow::ToggleMultiSelection()
{
    if (m_list == nullptr || m_pin == nullptr || m_multiSelect == nullptr || ! m_colorAssignMode)
        return;
    const bool m = ! m_multiSelect->getToggleState();
    m_multiSelect->setToggleState (m, juce::dontSendNotification);
    m_list->m_multiSelect = m;
    SetPinned (m);
    UpdateSelectionStatus();
}

void PickerWindow::ShowColorAssignMenu()
{
    if (! m_colorAssignMode || m_list == nullptr)
        return;
    juce::PopupMenu sub;
    AddColourEntries (sub, m_colorMenu, kAssignColorBaseId);
    juce::PopupMenu menu;
    menu.addSubMenu ("Assign Color", sub);
    juce::Component::SafePointer<PickerWindow> self (this);
    const int result = DialogService::Get().ShowMenu (menu, juce::PopupMenu::Options().withMousePosition());
    if (self == nullptr || m_colorMenu == nullptr)
        return;
    const int index = result - kAssignColorBaseId;
    // Only the first ten entries are accepted, however many the depot holds.
    if (index < 0 || index > 9 || index >= m_colorMenu->m_colorFilterItems.size())
        return;
    const auto colour = m_colorMenu->m_colorFilterItems[index]->GetColour().getARGB();
    const bool marked = colour != 0;

    // Each mark is written to three places: the cell, so it shows at once; the item, so the next
    // FillList copies it; and the store, from which SetColorAssignMode reads it back.
    for (int i = 0; i < m_list->GetCellCount(); ++i)
    {
        auto* cell = m_list->GetCell (i);
        if (cell == nullptr || ! cell->m_selected)
            continue;
        cell->m_item.useBackgroundColour = marked;
        cell->m_item.backgroundColour = colour;
        cell->m_item.useNumberColour = marked;
        cell->m_item.numberColour = m_assignedNumberColor;
        cell->SetSelected (false);
        cell->repaint();
        for (auto* item : m_items)
            if (item->id == cell->m_item.id)
            {
                item->useBackgroundColour = marked;
                item->backgroundColour = colour;
                item->useNumberColour = marked;
                item->numberColour = m_assignedNumberColor;
                break;
            }
        // The store goes by name, not id, so items that share a name share the mark the next time
        // the marks are read. Colour 0 is stored too.
        if (m_configuration != nullptr)
            m_configuration->m_colorAssignments.AddName (m_colorEffectType, cell->m_item.name, (juce::int32) colour);
    }
    // Under a colour filter, cells given another colour no longer belong in the view. Those given
    // the filter's own colour still do, so no refill is needed.
    if (m_colorFilter != 0 && m_colorFilter != colour)
        FillList (SearchText(), m_colorFilter);
    UpdateSelectionStatus();
}

// Writes m_items in their own order, regardless of bank, search, filter or sorting, one
// "number,name" line per item.
void PickerWindow::ExportList()
{
    juce::String startFolder;
    if (m_configuration != nullptr)
    {
        GetExistingFolderOrDocuments (m_configuration->m_lastFileFolder);
        startFolder = m_configuration->m_lastFileFolder;
        if (! startFolder.endsWith (juce::File::getSeparatorString()))
            startFolder += juce::File::getSeparatorString();
    }
    juce::File chosen;
    DialogService::Get().ChooseFileToSave ("Export List Items", juce::File (startFolder), "*.txt", chosen);
    // An empty file means that nothing was chosen.
    if (chosen == juce::File() || chosen.isDirectory())
        return;

    juce::MemoryOutputStream text;
    for (auto* item : m_items)
        text << item->numberText.trim() << "," << item->name.trim() << "\n";
    // The list replaces the old file only once it is written whole.
    const auto error = WriteFileData (chosen, text.getMemoryBlock());
    if (error.isNotEmpty())
        DialogService::Get().ShowAlertAsync (juce::MessageBoxIconType::WarningIcon, kProductName,
                                             "The list could not be exported to " + chosen.getFullPathName() + ".\n" + error);
}
