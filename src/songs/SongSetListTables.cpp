// The set-list table (a drop target for songs and for its own slots), its
// model, the songs table's model with the search filter, the song picker and
// the deletion of a slot.
#include "songs/SongSetListDlg.h"

#include "controls/picker/PickerWindow.h"
#include "skin/DialogService.h"
#include "widgets/SLC_ITEM.h"

namespace
{
// The picker's stripes in ShowSongPicker use the odd and even colours too, so a change here shows
// in all three lists.
constexpr juce::uint32 kSelectedRow = 0xffa7bbdc, kOddRow = 0xffd5d5d5, kEvenRow = 0xffe2e2e2;
constexpr juce::uint32 kGripColour = 0xff9d9d9d;
constexpr int kCellTextInset = 3;
constexpr float kDropLineThickness = 2.0f;
constexpr int kDropLineInset = 2;
/** Where in a row a drag counts as before it and as after it. */
constexpr double kBeforeBelow = 0.33, kAfterAbove = 0.66;
// Only shown in place of a blank text; the stored texts stay blank.
const char* const kEmptyText = "<Empty>";
/** The slot menu. */
constexpr int kMenuDelete = 1, kMenuSelectSong = 2;
constexpr juce::uint32 kPickerMark = 0xffff0000;
constexpr juce::int32 kPickerListMode = 1;

void PaintRowBackground (juce::Graphics& g, int row, bool selected)
{
    // Selection takes precedence over the stripes. Rows count from 0, so the top row has the even
    // colour.
    g.fillAll (juce::Colour (selected ? kSelectedRow : row % 2 != 0 ? kOddRow : kEvenRow));
}

bool IsPopupClick (const juce::MouseEvent& e)
{
    // True for the platform's context-menu click, which is the right button and on macOS also Ctrl
    // with the left one.
    return e.mods.isPopupMenu();
}
} // namespace

//==============================================================================
SetListTable::SetListModel* SetListTable::Model() const
{
    // Gives null when no model is set or when it is of another type, which is why callers test the
    // result.
    return dynamic_cast<SetListModel*> (getModel());
}

// Splits a row into three zones. With a row height of 26, an offset of 8 gives 0.31 and means
// before, 9 to 17 give 0.35 to 0.65 and mean onto, and 18 gives 0.69 and means after.
juce::int32 SetListTable::DropModeOf (int offsetInRow, int rowHeight, int row)
{
    // Keeps the division below from running with a height of zero.
    if (rowHeight <= 0)
        return SETLIST_DROP_NONE;
    const double at = (double) offsetInRow / (double) rowHeight;
    if (at < kBeforeBelow)
        return SETLIST_DROP_BEFORE;
    // Nothing can follow the last slot, so its lower part counts as onto. itemDropped relies on
    // this when it selects row + 1.
    if (at > kAfterAbove)
        return row == kSetListSlots - 1 ? SETLIST_DROP_ONTO : SETLIST_DROP_AFTER;
    return SETLIST_DROP_ONTO;
}

void SetListTable::FindDropTarget (juce::Point<int> position, juce::int32& row, juce::int32& mode)
{
    // Both results are set before the first return, so callers may pass uninitialized variables
    // and read row -1 as "no target".
    row = -1;
    mode = SETLIST_DROP_NONE;
    if (position.x < 0 || position.x >= getWidth())
        return;
    auto* viewport = getViewport();
    const int top = viewport != nullptr ? viewport->getY() : 0;
    const int scroll = viewport != nullptr ? viewport->getViewPositionY() : 0;
    const int height = getRowHeight();
    // Takes off the viewport's top and adds what is scrolled away: y 100 with top 0, scroll 52 and
    // height 26 gives 152 / 26 = row 5. The jmax prevents a division by zero.
    const int r = (position.y - top + scroll) / juce::jmax (1, height);
    // The negative case needs its own test because integer division rounds toward zero: -5 / 26
    // would give row 0.
    if (position.y - top + scroll < 0 || r >= getNumRows())
        return;
    row = r;
    // A row has a component only while the list shows it. Without one, row is set but mode stays
    // SETLIST_DROP_NONE.
    if (auto* rowComponent = getComponentForRowNumber (r))
    {
        const auto local = rowComponent->getLocalPoint (this, position);
        mode = DropModeOf (local.y, height, r);
    }
}

bool SetListTable::isInterestedInDragSource (const SourceDetails& details)
{
    const auto source = details.description.toString();
    // The descriptions are the constant strings returned by the two models'
    // getDragSourceDescription; drags from elsewhere are refused.
    return source == kSongSource || source == kSetListSource;
}

void SetListTable::ShowDrag (const SourceDetails& details)
{
    auto* model = Model();
    const auto source = details.description.toString();
    if (model != nullptr && (source == kSongSource || source == kSetListSource))
    {
        juce::int32 row, mode;
        FindDropTarget (details.localPosition, row, mode);
        // Between or outside rows the previous mark is left as it is; itemDragExit clears it once
        // the drag leaves the table.
        if (row < 0)
            return;
        model->dropMode = mode;
        model->hoverRow = row;
        // A song comes from the other table, so no row here is its origin. For a slot, the origin
        // is the selected row, which paintRowBackground leaves unmarked.
        model->draggedRow = source == kSongSource ? -1 : getSelectedRow (0);
    }
    repaint();
}

void SetListTable::itemDragEnter (const SourceDetails& details)
{
    ShowDrag (details);
}

void SetListTable::itemDragMove (const SourceDetails& details)
{
    ShowDrag (details);
}

void SetListTable::itemDragExit (const SourceDetails&)
{
    if (auto* model = Model())
    {
        // Clears the three fields that ShowDrag sets, so the next repaint draws no drop mark.
        model->dropMode = SETLIST_DROP_NONE;
        model->hoverRow = model->draggedRow = -1;
    }
    repaint();
}

void SetListTable::itemDropped (const SourceDetails& details)
{
    // Read first, because selectRow below changes the selection and the slot's origin would be
    // lost.
    const int dragged = getSelectedRow (0);
    juce::int32 row, mode;
    FindDropTarget (details.localPosition, row, mode);
    // A drop outside the rows tells the listener nothing and keeps the selection, but the marks
    // are still cleared below.
    if (row >= 0)
    {
        const auto source = details.description.toString();
        if (m_listener != nullptr)
        {
            if (source == kSongSource)
                m_listener->SongDropped (mode, row);
            else if (source == kSetListSource)
                m_listener->SlotMoved (mode, dragged, row);
        }
        // Selects the place the item was dropped at: after row 4 means row 5. This comes after the
        // listener's call. The two flags stop the list from scrolling and drop the former
        // selection.
        selectRow (mode == SETLIST_DROP_AFTER ? row + 1 : row, true, true);
    }
    if (auto* model = Model())
    {
        model->dropMode = SETLIST_DROP_NONE;
        model->hoverRow = model->draggedRow = -1;
    }
    repaint();
}

//==============================================================================
juce::String SetListTable::SetListModel::GetCellText (int row) const
{
    // A row outside the slots gives an empty string, while a blank slot within range gives the
    // placeholder.
    if (row < 0 || row >= kSetListSlots)
        return {};
    const auto text = slotTexts[(size_t) row].trim();
    return text.isEmpty() ? juce::String (kEmptyText) : text;
}

void SetListTable::SetListModel::paintRowBackground (juce::Graphics& g, int row, int width, int height, bool selected)
{
    PaintRowBackground (g, row, selected);
    // A slot hovering over its own row gets no mark.
    if (dropMode == SETLIST_DROP_NONE || row != hoverRow || row == draggedRow)
        return;
    g.setColour (juce::Colours::black);
    // The line lies 2 pixels inside the row's edge: in a row 26 high, y 2 to 4 for before and 22
    // to 24 for after. Onto is shown as a frame around the whole row.
    if (dropMode == SETLIST_DROP_BEFORE)
        g.fillRect (0.0f, (float) kDropLineInset, (float) width, kDropLineThickness);
    else if (dropMode == SETLIST_DROP_AFTER)
        g.fillRect (0.0f, (float) (height - kDropLineInset) - kDropLineThickness, (float) width, kDropLineThickness);
    else
        g.drawRect (0, 0, width, height, 1);
}

void SetListTable::SetListModel::paintCell (juce::Graphics& g, int row, int column, int width, int height, bool)
{
    if (column == 1)
    {
        g.setFont (font);
        g.setColour (juce::Colour (textColour));
        // The width is reduced by the inset, so that long text is cut with an ellipsis at the
        // cell's right edge and does not run past it.
        g.drawText (GetCellText (row), kCellTextInset, 0, width - kCellTextInset, height,
                    juce::Justification::centredLeft, true);
    }
    else if (column == 2)
    {
        g.setColour (juce::Colour (kGripColour));
        // Three lines at the quarters of the height, over the middle half of the width. A height
        // of 26 puts them at y 6, 13 and 19.
        for (int i = 1; i <= 3; ++i)
            g.drawHorizontalLine (height * i / 4, (float) width / 4.0f, (float) width * 3.0f / 4.0f);
    }
}

void SetListTable::SetListModel::cellClicked (int, int, const juce::MouseEvent& e)
{
    if (owner == nullptr || table == nullptr || ! IsPopupClick (e))
        return;
    // The selected row is used and not the clicked one passed in, because both menu actions work
    // on the selection.
    const int row = table->getSelectedRow (0);
    auto* rowComponent = row >= 0 ? table->getComponentForRowNumber (row) : nullptr;
    // The menu is attached to the row's component, so there has to be one on screen.
    if (rowComponent == nullptr || ! rowComponent->isShowing())
        return;
    juce::PopupMenu menu;
    menu.addItem (kMenuDelete, "Delete");
    menu.addItem (kMenuSelectSong, "Select Song...");
    const int chosen = DialogService::Get().ShowMenu (menu, juce::PopupMenu::Options().withTargetComponent (rowComponent));
    // Closing the menu without a choice matches neither branch and changes nothing.
    if (chosen == kMenuDelete)
        owner->DeleteSelectedSlot();
    else if (chosen == kMenuSelectSong)
        owner->ShowSongPicker();
}

void SetListTable::SetListModel::cellDoubleClicked (int, int, const juce::MouseEvent& e)
{
    // A double click with the menu button is left out, as cellClicked already answers that button
    // with the menu.
    if (owner != nullptr && ! IsPopupClick (e))
        owner->ShowSongPicker();
}

void SetListTable::SetListModel::deleteKeyPressed (int)
{
    // The row passed in is ignored; DeleteSelectedSlot looks up the selection itself.
    if (owner != nullptr)
        owner->DeleteSelectedSlot();
}

void SetListTable::SetListModel::returnKeyPressed (int)
{
    if (owner != nullptr)
        owner->ShowSongPicker();
}

juce::var SetListTable::SetListModel::getDragSourceDescription (const juce::SparseSet<int>&)
{
    // Names only the kind of source, not the slot. The drop code therefore takes the dragged slot
    // from the table's selection.
    return SetListTable::kSetListSource;
}

//==============================================================================
int SongSetListDlg::SongsModel::getNumRows()
{
    // The filter is on exactly when searchText is not empty. The row count and SongOfRow must use
    // the same test, or rows would map to the wrong songs.
    return searchText.isNotEmpty() ? matches.size() : kSongCount;
}

int SongSetListDlg::SongsModel::SongOfRow (int row) const
{
    // Without a filter, row and song are the same and no range check is made, so callers have to
    // check the result.
    if (searchText.isEmpty())
        return row;
    // With matches 4 and 17, row 1 is song 17. A row outside the matches gives song 0.
    return juce::isPositiveAndBelow (row, matches.size()) ? matches[row] : 0;
}

juce::String SongSetListDlg::SongsModel::GetRowNumberText (int row) const
{
    // Shows the song's own number, not its place among the matches: song 4 reads "005" even as the
    // first row found.
    return juce::String (SongOfRow (row) + 1).paddedLeft ('0', 3);
}

juce::String SongSetListDlg::SongsModel::GetRowNameText (int row) const
{
    const int song = SongOfRow (row);
    // Needed because SongOfRow passes an unfiltered row through unchecked, and the result is used
    // as an index.
    if (! songparams::ValidSong (song))
        return {};
    const auto name = songNames[(size_t) song].trim();
    return name.isEmpty() ? juce::String (kEmptyText) : name;
}

void SongSetListDlg::SongsModel::SetSearchText (const juce::String& text)
{
    // Text of spaces alone becomes empty and so turns the filter off.
    searchText = text.trim();
    matches.clearQuick();
    // Collects the songs in ascending order from the names as they are now. If names change later,
    // the search text must be set again. Only the model changes here; the table has to be told to
    // update its content.
    for (int s = 0; s < kSongCount; ++s)
        if (songNames[(size_t) s].containsIgnoreCase (searchText))
            matches.add (s);
}

void SongSetListDlg::SongsModel::paintRowBackground (juce::Graphics& g, int row, int, int, bool selected)
{
    PaintRowBackground (g, row, selected);
}

void SongSetListDlg::SongsModel::paintCell (juce::Graphics& g, int row, int column, int width, int height, bool)
{
    if (row > kSongCount - 1)
        return;
    g.setFont (font);
    g.setColour (juce::Colour (textColour));
    if (column == 1)
        g.drawText (GetRowNumberText (row), 0, 0, width, height, juce::Justification::centred, true);
    else if (column == 2)
        g.drawText (GetRowNameText (row), 0, 0, width, height, juce::Justification::centredLeft, true);
}

void SongSetListDlg::SongsModel::cellClicked (int, int, const juce::MouseEvent& e)
{
    // The menu needs both tables, so nothing happens until they exist.
    if (owner == nullptr || owner->m_setListTable == nullptr || owner->m_songsTable == nullptr || ! IsPopupClick (e))
        return;
    auto& table = *owner->m_songsTable;
    const int row = table.getSelectedRow (0);
    auto* rowComponent = row >= 0 ? table.getComponentForRowNumber (row) : nullptr;
    // The row is turned into a song first, because under a filter the two differ.
    if (rowComponent != nullptr && rowComponent->isShowing())
        owner->ShowSongMenu (SongOfRow (row), rowComponent);
}

void SongSetListDlg::SongsModel::selectedRowsChanged (int)
{
    // The selection can change before the dialog has stored its table pointer, so both are tested.
    if (owner == nullptr || owner->m_songsTable == nullptr)
        return;
    // When the selection is cleared, GetSelectedSong gives -1 and that value is passed on.
    owner->SetCurrentSong (owner->GetSelectedSong());
}

juce::var SongSetListDlg::SongsModel::getDragSourceDescription (const juce::SparseSet<int>&)
{
    // Carries no song number. SongDropped receives only the mode and the row, so the song has to
    // come from the selection in this table.
    return SetListTable::kSongSource;
}

//==============================================================================
int SongSetListDlg::GetSelectedSong() const
{
    // The check must come before SongOfRow, which under a filter would turn the row -1 into song
    // 0.
    if (m_songsTable == nullptr || m_songsTable->getNumSelectedRows() == 0)
        return -1;
    return m_songsModel.SongOfRow (m_songsTable->getSelectedRow (0));
}

int SongSetListDlg::GetSelectedSlot() const
{
    // Gives -1 when the table does not exist or nothing is selected; ShowSongPicker tests for this
    // with ValidSlot.
    return m_setListTable != nullptr && m_setListTable->getNumSelectedRows() > 0 ? m_setListTable->getSelectedRow (0) : -1;
}

void SongSetListDlg::ShowSongPicker()
{
    if (m_songPicker == nullptr)
        return;
    const int slot = GetSelectedSlot();
    // The slot stores its song counted from 1, the picker's ids count from 0: 5 becomes 4. A
    // stored 0 becomes -1, the same as when no slot is selected.
    const int current = songparams::ValidSlot (slot) ? m_slots[(size_t) slot].current - 1 : -1;

    // Owns the items and deletes them when this method returns; the array below only lends their
    // pointers to ShowItems.
    juce::OwnedArray<SLC_ITEM> owned;
    juce::Array<SLC_ITEM*> items;
    for (int i = 0; i < kSongCount; ++i)
    {
        auto* item = owned.add (new SLC_ITEM());
        // The id is the song counted from 0, in line with the current value computed above, while
        // the number shown beside it counts from 1.
        item->id = i;
        item->numberText = juce::String (i + 1).paddedLeft ('0', 3) + "  ";
        // Only trailing spaces go, so a name that begins with spaces keeps them here, unlike in
        // the tables, which trim both ends.
        item->name = m_songNames[(size_t) i].text1.trimEnd();
        // The rows alternate as the tables' rows do. The picker drops an item's own
        // background (its colour-assign marks own that) but paints its stripe.
        item->useStripe = true;
        item->stripeColour = i % 2 != 0 ? kOddRow : kEvenRow;
        items.add (item);
    }
    m_songPicker->ShowItems (this, items, {}, current, false, {});
    m_songPicker->ShowStatusMessage (true, "Select a song to add to the set list:");
    m_songPicker->SetMatchMode (kPickerListMode, kPickerMark);
}

void SongSetListDlg::DeleteSelectedSlot()
{
    // The lambda fills in the job's target from the active set list and the selection at the
    // moment it runs. With nothing selected, t.slot is -1.
    StartJob (SONG_JOB_DELETE_SLOT, [this] (SongSetListThread& t) {
        t.setList = m_activeSetList.current;
        t.slot = GetSelectedSlot();
    });
}
