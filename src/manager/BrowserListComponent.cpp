/*
 * Keeps one array of entries per browser mode and shows the current mode's array as rows in a
 * list, filtered by search text and favourites. The entries are the master copy; RebuildList turns
 * them into rows, and a row finds its entry again through sequenceId. Input from the list, the
 * search field, keys and the context menu leads to methods that change the entries and then
 * rebuild or patch the rows. New entries come from the scan dialog through CollectScanResults,
 * which takes over their ownership. Methods that index m_entries first check the mode.
 */
#include "manager/BrowserListComponent.h"

#include "commands/CommandTables.h"
#include "commands/KeyBindings.h"
#include "manager/BrowserChooserDlg.h"
#include "media/NamModel.h"
#include "media/NamSysex.h"
#include "skin/DesktopOpener.h"
#include "skin/DialogService.h"
#include "skin/GlobalConfiguration.h"
#include "skin/LocalizedText.h"
#include "skin/OrnUtilities.h"
#include "skin/ProductName.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"
#include "widgets/KorFxReadout.h"
#include "widgets/ORNDrawableButton.h"
#include "widgets/OrnScrollableListCtrl.h"
#include "widgets/WidgetProperties.h"

#include <algorithm>
#include <set>
#include <vector>

namespace
{
constexpr const char* kSectionName = "BrowserList";
constexpr const char* kRefusalText = "Dragging from the memory locations to the Browser is not currently supported.";
constexpr int kImportPresetText = 22;
constexpr int kSaveBankTitleText = 115;
constexpr int kBankTooLargeText = 116;
constexpr uint8_t kDefaultNamModelByte = 16;
constexpr int kNumberGap = 2; // blanks after a row's number
// The list's looks when the skin leaves them out.
const juce::Colour kDefaultNumberColour (0xFF808080), kDefaultNameColour (0xFF000000), kDefaultCellColour (0xFF0000FF);

/** The context menu's rows: command id, its text when the menu bar's table lacks it. */
struct ContextRow
{
    int id;
    const char* text;
};
// Menu item ids in JUCE must not be 0, so this value cannot collide with a command.
constexpr int kSeparatorRow = 0;
// These ids serve three purposes: the lookup in the command table, the default shortcut and the
// menu's return value. A changed number must fit all of them.
enum ContextCommand
{
    cmdMarkFavorite = 2207,
    cmdUnmarkFavorite = 2208,
    cmdToggleFavorite = 2209,
    cmdAudition = 2213,
    cmdClearSelected = 2215,
    cmdShowInFolder = 2224
};
const ContextRow kContextRows[] = {
    { cmdMarkFavorite, "Mark Selected as Favorite(s)" },
    { cmdUnmarkFavorite, "Unmark Selected as Favorite(s)" },
    { cmdToggleFavorite, "Toggle Mark/Unmark Favorites" },
    { kSeparatorRow, nullptr },
    { cmdAudition, "Audition" },
    { kSeparatorRow, nullptr },
    { cmdClearSelected, "Clear Selected Entries" },
    { kSeparatorRow, nullptr },
    { cmdShowInFolder, "Show in Folder" },
};

// Builds the favourite mark as a vector outline of ten points, alternating between tips and inner
// corners, in a space about 11 wide and 10 high.
std::unique_ptr<juce::Drawable> MakeStar (juce::Colour colour)
{
    static const float points[][2] = { { 5.5f, 0.0f },       { 6.9107f, 3.5584f }, { 10.7308f, 3.8004f },
                                       { 7.7825f, 6.2416f }, { 8.7328f, 9.9496f }, { 5.5f, 7.9f },
                                       { 2.2672f, 9.9496f }, { 3.2175f, 6.2416f }, { 0.2692f, 3.8004f },
                                       { 4.0893f, 3.5584f } };
    juce::Path star;
    star.startNewSubPath (points[0][0], points[0][1]);
    for (size_t i = 1; i < std::size (points); ++i)
        star.lineTo (points[i][0], points[i][1]);
    // Joins the last inner corner to the top tip.
    star.closeSubPath();
    auto drawable = std::make_unique<juce::DrawablePath>();
    drawable->setPath (star);
    drawable->setFill (colour);
    return drawable;
}

// Picks singular or plural for the first part of a sentence: 1 gives "1 item does not contain
// ...", 3 gives "3 items do not contain ...". Zero would take the plural.
juce::String CountMessage (int count, const char* one, const char* several, const char* rest)
{
    return juce::String (count) + (count == 1 ? one : several) + rest;
}
} // namespace

BrowserListComponent::BrowserListComponent (LocalizedText* texts, GlobalConfiguration* settings)
    : m_texts (texts), m_settings (settings)
{
    setWantsKeyboardFocus (true);
}

BrowserListComponent::~BrowserListComponent()
{
    // The callbacks are removed while both widgets still exist, so neither can call into a
    // half-destroyed component.
    if (m_list != nullptr)
        m_list->removeChangeListener (this);
    if (m_searchField != nullptr)
        m_searchField->removeChangeListener (this);
}

//==============================================================================
void BrowserListComponent::InitializeSkinComponents (SkinManager* skin)
{
    if (skin == nullptr)
        return;
    auto* section = skin->FindSection (kSectionName);
    if (section == nullptr)
        return;
    using namespace SkinAttributes;

    // Widgets may come in any order in the skin, so no branch relies on another having run.
    // SetClearButton copes with the search field not existing yet.
    for (auto* e : section->getChildWithTagNameIterator ("Widget"))
    {
        const auto name = e->getStringAttribute ("name");
        if (name == "backgroundFill")
            m_backgroundColour = SkinAttributes::Colour (*e, "color").getARGB();
        else if (name == "searchBackground")
        {
            m_bandColour = SkinAttributes::Colour (*e, "color").getARGB();
            m_bandHeight = Int (*e, "height");
        }
        else if (name == "searchClear")
        {
            auto button = ORNDrawableButton::CreateFromSkin (skin, e, name, this, false);
            if (button != nullptr)
            {
                ApplyAccessibilityLabel (button.get(), e, "Clear browser search");
                SetClearButton (std::move (button), m_hideClearWhenEmpty);
            }
        }
        else if (name == "searchField")
        {
            READOUT_PROPERTIES p;
            KorFxReadout::ReadProperties (skin, e, &p);
            // Set after the skin's properties are read, so the skin cannot make the field
            // read-only or lift the length limit.
            p.editable = true;
            p.lengthRestricted = true;
            p.maxLength = kMaxSearchLength;
            m_searchField = KorFxReadout::Create (p);
            // Typing happens over the text's columns, clear of the magnifier beside them.
            m_searchField->SetTextArea (m_searchField->m_textRect);
            m_searchField->SetInputRestrictions (kMaxSearchLength, READOUT_PROPERTIES::PrintableAscii());
            m_searchField->ApplyEditorSkin (e);
            if (Has (*e, "background"))
                m_searchField->m_backgroundImage = skin->GetImage (e->getStringAttribute ("background"));
            if (Has (*e, "overlay"))
            {
                m_searchField->m_overlayImage = skin->GetImage (e->getStringAttribute ("overlay"));
                m_searchField->m_overlayRect = ParseRectangle (e->getStringAttribute ("overlayBounds"));
            }
            ApplyAccessibilityLabel (m_searchField.get(), e, "Search browser");
            m_searchField->addChangeListener (this);
            addAndMakeVisible (*m_searchField);
        }
        else if (name == "list")
        {
            const auto r = ParseRectangle (e->getStringAttribute ("viewportRect"));
            m_list = std::make_unique<OrnScrollableListCtrl> (r.getX(), r.getY(), r.getWidth(), r.getHeight());
            auto& list = *m_list;
            list.setComponentID ("BrowserListCtrl");
            list.m_minColumnWidth = Int (*e, "cellWidth") + Int (*e, "columnWidthSpacer");
            list.m_minRowHeight = Int (*e, "cellHeight");
            list.m_leadingWidth = Int (*e, "columnWidthSpacer");
            // Sizes below 1 are raised to 1, since a font needs a positive height.
            const auto numbersSize = juce::jmax (1.0f, (float) Real (*e, "numbersFontSize"));
            const auto namesSize = juce::jmax (1.0f, (float) Real (*e, "namesFontSize"));
            auto font = [&] (const char* attribute, float size) {
                return Font (*skin, e->getStringAttribute (attribute), juce::Font()).withHeight (size);
            };
            const auto numberFont = font ("fontNumber", numbersSize);
            const auto numbersColour = Colour (*e, "numbersColor", kDefaultNumberColour).getARGB();
            list.SetCellFont (&numberFont, numbersColour, numbersSize);
            list.SetAltCellFont (&numberFont, numbersColour, numbersSize);
            const auto regular = font ("fontPresetName", namesSize), bold = font ("fontBold", namesSize);
            const auto italic = font ("fontItalic", namesSize), boldItalic = font ("fontItalicBold", namesSize);
            const auto namesColour = Colour (*e, "namesColor", kDefaultNameColour).getARGB();
            // Without its own colour a selected name is drawn like an unselected one.
            const auto selectedColour = Colour (*e, "namesColorSelected", juce::Colour (namesColour)).getARGB();
            list.SetCellFonts (&regular, &bold, &italic, &boldItalic, namesColour, namesSize, selectedColour);
            list.m_numberColourSelected = selectedColour; // numbers stay readable on the selection
            list.SetCellColours (Colour (*e, "mouseOverColor", kDefaultCellColour).getARGB(),
                                 Colour (*e, "selectionColor", kDefaultCellColour).getARGB(),
                                 Colour (*e, "overlappingColor", kDefaultCellColour).getARGB());
            list.m_stretchSingleColumn = Bool (*e, "fullWidthCells");
            // One column of rows that scrolls down, as a side pane reads.
            list.m_layoutMode = 1;
            list.m_layoutCount = 1;
            list.m_insertLineColour = Colour (*e, "insertLineColor", juce::Colour (list.m_insertLineColour)).getARGB();
            // A colour gives a drawn star and takes precedence over an image. With neither
            // attribute there is no mark, and rows get no icon.
            if (Has (*e, "likeColor"))
                m_favoriteMark = MakeStar (ColourFromSkinName (e->getStringAttribute ("likeColor")));
            else if (Has (*e, "imageLike"))
            {
                auto image = std::make_unique<juce::DrawableImage>();
                image->setImage (skin->GetImage (e->getStringAttribute ("imageLike")));
                m_favoriteMark = std::move (image);
            }
            list.m_dragEnabled = true;
            list.m_dragDescription = BrowserListComponent::kBrowserRowsDrag;
            // Cells dragged from the device list may land here, but OnListReason answers a drop
            // that is not internal with ShowRefusal and leaves the entries alone.
            list.m_acceptedDragDescriptions.add (BrowserListComponent::kDeviceCellsDrag);
            list.m_multiSelect = true;
            list.m_iconClickNotifies = true;
            list.SetScrollBarThickness();
            list.addChangeListener (this);
            addAndMakeVisible (list);
        }
    }
    // The search field may have been added after the button and would then lie over it.
    if (m_clearButton != nullptr)
        m_clearButton->toFront (false);
}

// Takes ownership of the button and drops the previous one. Passing null simply removes the
// button; the remaining code tests for that.
void BrowserListComponent::SetClearButton (std::unique_ptr<ORNDrawableButton> button, bool hideWhenEmpty)
{
    if (m_clearButton != nullptr)
        removeChildComponent (m_clearButton.get());
    m_clearButton = std::move (button);
    m_hideClearWhenEmpty = hideWhenEmpty;
    if (m_clearButton == nullptr)
        return;
    // Removing first leaves exactly one registration, even if the button was created with this
    // component as its listener.
    m_clearButton->removeListener (this);
    m_clearButton->addListener (this);
    addAndMakeVisible (*m_clearButton);
    UpdateClearButton();
}

juce::Button* BrowserListComponent::GetClearButton() const
{
    return m_clearButton.get();
}

juce::String BrowserListComponent::GetSearchText() const
{
    return m_searchField != nullptr ? m_searchField->GetShownText() : juce::String();
}

// The button is hidden only when both hold: hiding is switched on and the search text is empty.
void BrowserListComponent::UpdateClearButton()
{
    if (m_clearButton != nullptr)
        m_clearButton->setVisible (! (m_hideClearWhenEmpty && GetSearchText().isEmpty()));
}

void BrowserListComponent::FocusList()
{
    if (m_list != nullptr && m_list->isShowing())
        m_list->grabKeyboardFocus();
}

//==============================================================================
juce::String BrowserListComponent::GetDisplayName (const BROWSER_DATA& entry)
{
    // A file of its own shows its file name without extension, so "Amps/Clean.nam" appears as
    // "Clean". An entry inside a bank shows its stored name, because the path there names the bank
    // and not the entry.
    if (! entry.inBank && entry.path.isNotEmpty())
        return juce::File (entry.path).getFileNameWithoutExtension();
    return entry.name;
}

// Parses the entry's stored data, not the file on disk. Entries of other kinds are refused, and
// out is written only on success, so a caller's value survives a failure.
bool GetNamMetadataFromItem (const BROWSER_DATA& entry, ORN_NAM::NAM_METADATA& out)
{
    if (entry.kind != BrowserKindNamSysex && entry.kind != BrowserKindNamFile)
        return false;
    auto model = std::make_unique<NAM_MODEL>(); // large: keep it off the stack
    bool read = false;
    if (entry.kind == BrowserKindNamSysex)
    {
        uint8_t bank = 0;
        uint16_t slot = 0;
        // Parsing alone is not enough for sysex: the model must also be marked valid.
        read = ParseNamSysex (entry.data.getData(), entry.data.getSize(), *model, bank, slot) && model->valid != 0;
    }
    else
        read = model->Deserialise (entry.data.getData(), entry.data.getSize());
    if (read)
        out = model->metadata;
    return read;
}

// Parses the model at the first request and remembers the answer in the entry, because the search
// asks for it on each rebuild. The known flag tells an empty gear type from one that could not be
// read.
const juce::String& BrowserListComponent::GetNamGearType (BROWSER_DATA& entry, bool* known)
{
    if (! entry.gearTypeRead)
    {
        ORN_NAM::NAM_METADATA meta;
        if (GetNamMetadataFromItem (entry, meta))
        {
            const auto& field = meta.texts[4]; // gear_type
            juce::String text;
            // Stops at a zero byte or at the end of the field, so a completely filled field
            // without a terminator is read correctly.
            for (size_t i = 0; i < sizeof (field) && field[i] != 0; ++i)
                text += juce::String::charToString ((juce::juce_wchar) (uint8_t) field[i]);
            entry.gearType = text;
            entry.gearTypeKnown = true;
        }
    }
    // Set after a failure too, so an unreadable entry is parsed once and not again at each search.
    entry.gearTypeRead = true;
    if (known != nullptr)
        *known = entry.gearTypeKnown;
    return entry.gearType;
}

void BrowserListComponent::SortEntries (juce::OwnedArray<BROWSER_DATA>& entries, int32_t order)
{
    // An order outside this range leaves the entries as they are.
    if (order < sortByName || order > sortByFileName)
        return;
    // One key per entry, read once (a file that has gone gives 0 or an empty
    // name), then a stable sort: every entry stays exactly once, ties keep
    // their order.
    struct Keyed
    {
        BROWSER_DATA* entry;
        juce::String text;
        juce::int64 number;
    };
    std::vector<Keyed> keyed;
    keyed.reserve ((size_t) entries.size());
    for (auto* e : entries)
    {
        Keyed k { e, {}, 0 };
        // Sorts by the same name the rows show, so in NAM mode the file name is used.
        if (order == sortByName)
            k.text = m_mode == BrowserModeNamModels ? GetDisplayName (*e) : e->name;
        else if (order == sortByOrderAdded)
            k.number = e->sequenceId;
        else if (e->path.isNotEmpty())
        {
            // Entries from the same bank file get the same date or file name, so they stay
            // together in their previous order.
            const juce::File file (e->path);
            if (order == sortByDate)
                k.number = file.getLastModificationTime().toMilliseconds(); // 0 when it cannot be read
            else if (file.existsAsFile())
                k.text = file.getFileName();
        }
        keyed.push_back (std::move (k));
    }
    const bool byText = order == sortByName || order == sortByFileName;
    std::stable_sort (keyed.begin(), keyed.end(), [byText] (const Keyed& a, const Keyed& b) {
        // Natural comparison ignores case here and puts "Amp 2" before "Amp 10"; plain comparison
        // would reverse them.
        return byText ? a.text.compareNatural (b.text, false) < 0 : a.number < b.number;
    });
    // Releases the pointers without deleting the entries. Until the loop below has added them
    // back, keyed is the only thing that knows them.
    entries.clear (false);
    for (auto& k : keyed)
        entries.add (k.entry);
    ++m_entryChanges;
}

// Works in two passes: the first numbers and filters all entries, the second builds rows for the
// visible ones. Cells are replaced, so callers that want to keep the scroll position save it
// beforehand and restore it afterwards.
void BrowserListComponent::RebuildList (int32_t sortOrder)
{
    if (m_list == nullptr)
        return;
    if (! IsBrowserMode (m_mode))
    {
        // Outside a known mode there is no array to index, so the list is emptied.
        m_list->SetItems ({});
        return;
    }
    auto& entries = m_entries[m_mode];
    if (entries.size() >= 2)
        SortEntries (entries, sortOrder);

    const auto search = GetSearchText();
    // Presets count from a base that can be set; the other modes start at 1.
    const int base = m_mode == BrowserModePresets ? m_presetNumberBase : 1;
    int largest = 0;
    for (int p = 0; p < entries.size(); ++p)
    {
        auto& e = *entries.getUnchecked (p);
        // Numbers follow the position among all entries, hidden ones included, so filtering does
        // not renumber the rows.
        e.number = p + base;
        bool matches = search.isEmpty();
        if (! matches)
        {
            matches = (m_mode == BrowserModeNamModels ? GetDisplayName (e) : e.name).containsIgnoreCase (search);
            // The gear type is tried only when the name does not match, which saves parsing the
            // model where possible.
            if (! matches && m_mode == BrowserModeNamModels)
                matches = GetNamGearType (e).containsIgnoreCase (search);
        }
        e.visible = matches && (! m_favoritesOnly || e.favorite);
        if (e.visible)
            largest = juce::jmax (largest, e.number);
    }
    // Digits needed for the largest visible number. If entries 3 and 12 are visible, the width is
    // 2 and the rows read "03" and "12", followed by the gap.
    const int width = largest == 0 ? 1 : juce::String (largest).length();

    juce::OwnedArray<SLC_ITEM> rows;
    rows.ensureStorageAllocated (entries.size());
    int activeId = -1;
    bool hasActive = false;
    for (auto* e : entries)
    {
        if (! e->visible)
            continue;
        auto* row = rows.add (new SLC_ITEM());
        row->tooltip = e->path;
        // The link from a row back to its entry; FindEntry looks for this value.
        row->id = e->sequenceId;
        row->numberText = juce::String (e->number).paddedLeft ('0', width) + juce::String::repeatedString (" ", kNumberGap);
        row->name = m_mode == BrowserModeNamModels ? GetDisplayName (*e) : e->name;
        row->showBadge = false;
        row->showIcon = e->favorite;
        // A copy per row, so m_favoriteMark itself stays here for the next rebuild.
        if (m_favoriteMark != nullptr)
            row->icon = m_favoriteMark->createCopy();
        row->canDrag = true;
        row->canCopy = false;
        row->canSwap = false;
        row->canMove = true;
        row->insertOnMove = true;
        row->userFlag = true;
        // Runs after the defaults are set, so the formatter can override any of them.
        if (m_rowFormatter)
            m_rowFormatter (*e, *row);
        if (e->active)
        {
            activeId = e->sequenceId;
            hasActive = true;
        }
    }
    // The rows belong to the local array and are deleted on return, so these pointers must not be
    // kept beyond this call.
    juce::Array<SLC_ITEM*> items;
    items.addArray (rows.data(), rows.size());
    m_list->SetItems (items);
    // New rows start without the former selection, so the active entry is selected again if the
    // filter still shows it.
    if (hasActive)
        m_list->SelectItemById (activeId, true);
}

// Deletes the current mode's entries and leaves the other modes alone. It does not touch the rows,
// so a rebuild has to follow.
void BrowserListComponent::ClearEntries()
{
    if (IsBrowserMode (m_mode))
        m_entries[m_mode].clear();
    ++m_entryChanges;
}

// With rebuild false the field is emptied but the rows still reflect the old search, so the caller
// must rebuild.
void BrowserListComponent::ClearSearch (bool rebuild)
{
    if (m_searchField != nullptr)
        m_searchField->SetValueText ({});
    if (m_clearButton != nullptr)
        m_clearButton->setVisible (! m_hideClearWhenEmpty);
    if (rebuild)
        RebuildList (sortNone);
}

// Searches the current mode only and returns the first match. The pointer stays owned by the array
// and is invalid once the entry is removed.
BROWSER_DATA* BrowserListComponent::FindEntry (int32_t sequenceId) const
{
    if (! IsBrowserMode (m_mode))
        return nullptr;
    for (auto* e : m_entries[m_mode])
        if (e->sequenceId == sequenceId)
            return e;
    return nullptr;
}

// Returns the entries in the order of their rows, not in the order they were clicked;
// ReorderSelected relies on this. Cells without a matching entry are left out.
juce::Array<BROWSER_DATA*> BrowserListComponent::GetSelectedEntries() const
{
    juce::Array<BROWSER_DATA*> out;
    if (m_list == nullptr || ! IsBrowserMode (m_mode))
        return out;
    for (int i = 0; i < m_list->GetCellCount(); ++i)
        if (auto* cell = m_list->GetCell (i); cell != nullptr && cell->m_selected)
            if (auto* e = FindEntry (cell->m_item.id))
                out.add (e);
    return out;
}

// Marks, unmarks or toggles the selected rows. Toggling works per entry, so a mixed selection
// comes out inverted rather than uniform.
void BrowserListComponent::SetSelectedFavorite (int32_t how)
{
    if (m_list == nullptr || how < favoriteClear || how > favoriteToggle)
        return;
    const auto scroll = m_list->GetViewport().getViewPosition();
    for (int i = 0; i < m_list->GetCellCount(); ++i)
    {
        auto* cell = m_list->GetCell (i);
        if (cell == nullptr || ! cell->m_selected)
            continue;
        auto* e = FindEntry (cell->m_item.id);
        if (e == nullptr)
            continue;
        e->favorite = how == favoriteToggle ? ! e->favorite : how == favoriteSet;
        // The cell is patched in place, which avoids a rebuild and keeps selection and scroll
        // position.
        cell->m_item.showIcon = e->favorite;
        cell->repaint();
    }
    // With the favourites filter on, an unmarked row has to disappear, and only a rebuild does
    // that. The scroll position is put back afterwards.
    if (m_favoritesOnly)
    {
        RebuildList (sortNone);
        m_list->GetViewport().setViewPosition (scroll);
    }
}

// Deletes the entries from the browser only; the files on disk are not touched.
void BrowserListComponent::RemoveSelectedEntries()
{
    if (m_list == nullptr || ! IsBrowserMode (m_mode))
        return;
    const auto scroll = m_list->GetViewport().getViewPosition();
    for (int i = m_list->GetCellCount(); --i >= 0;)
        if (auto* cell = m_list->GetCell (i); cell != nullptr && cell->m_selected)
            if (auto* e = FindEntry (cell->m_item.id))
                m_entries[m_mode].removeObject (e);
    ++m_entryChanges;
    RebuildList (sortNone);
    m_list->GetViewport().setViewPosition (scroll);
}

void BrowserListComponent::RevealSelectedFiles()
{
    // The file's folder, opened by the desktop with the path as one argument.
    std::set<juce::String> opened;
    for (auto* e : GetSelectedEntries())
    {
        if (e->path.isEmpty())
            continue;
        const auto folder = juce::File (e->path).getParentDirectory();
        // The insert succeeds only for a folder not seen before, so three files from two folders
        // open two windows.
        if (opened.insert (folder.getFullPathName()).second)
            DesktopOpener::OpenFile (folder);
    }
}

// Opens or closes the editor of the search field. The clear button is hidden while typing and
// comes back through changeListenerCallback or ClearSearch.
void BrowserListComponent::SetSearchEditing (bool start)
{
    if (m_searchField == nullptr)
        return;
    if (start)
    {
        m_searchField->ShowEditor();
        if (m_clearButton != nullptr)
            m_clearButton->setVisible (false);
        return;
    }
    if (m_searchField->IsEditingText())
    {
        m_searchField->HideEditor();
        m_searchField->repaint();
    }
}

// Takes over the entries the scan dialog has found, replacing the current ones unless the scan was
// started for appending.
void BrowserListComponent::CollectScanResults()
{
    if (m_scanDialog == nullptr || ! IsBrowserMode (m_mode))
        return;
    // Remembers the tick box as the default for the next drop or file import.
    if (m_settings != nullptr)
        m_settings->m_browserRecurseDirectories = m_scanDialog->IsRecursive();
    if (! m_scanDialog->IsAppend())
        ClearEntries();
    auto& found = m_scanDialog->GetResults();
    auto& entries = m_entries[m_mode];
    entries.ensureStorageAllocated (entries.size() + found.size());
    for (int i = 0; i < found.size(); ++i)
        entries.add (found.getUnchecked (i));
    // The entries now belong to m_entries, so the dialog's array is emptied without deleting them.
    // Otherwise both arrays would free the same objects.
    found.clear (false);
    ++m_entryChanges;
    // An old search text could hide the new entries, so it is cleared together with the rebuild.
    ClearSearch (true);
}

// Makes the first selected entry the active one and tells the listener. Nothing changes unless its
// file still exists on disk.
void BrowserListComponent::AuditionSelected()
{
    if (m_list == nullptr || ! IsBrowserMode (m_mode))
        return;
    if (m_mode == BrowserModeNamModels && ! m_namAuditionAllowed)
        return;
    auto* cell = m_list->GetFirstSelectedCell();
    if (cell == nullptr)
        return;
    auto* entry = FindEntry (cell->m_item.id);
    if (entry == nullptr || entry->path.isEmpty() || ! juce::File (entry->path).existsAsFile())
        return;
    // Sets the flag on one entry and clears it on the others, so a mode has at most one active
    // entry after this.
    for (auto* e : m_entries[m_mode])
        e->active = e == entry;
    // Reduces a multiple selection to the entry being auditioned, before the listener is told.
    m_list->SelectItemById (entry->sequenceId, true);
    if (m_listener != nullptr)
        m_listener->browserEntryActivated();
}

//==============================================================================
bool BrowserListComponent::ShowContextMenu()
{
    const int selected = m_list != nullptr ? m_list->GetSelectedCount() : 0;
    juce::PopupMenu menu;
    if (m_popupLookAndFeel != nullptr)
        menu.setLookAndFeel (m_popupLookAndFeel);
    // A separator is held back until another item follows, so none appears at the top, at the end
    // or twice in a row. If Audition is left out, the separators on either side of it merge into
    // one.
    bool pendingSeparator = false;
    for (const auto& row : kContextRows)
    {
        if (row.id == kSeparatorRow)
        {
            pendingSeparator = menu.getNumItems() > 0;
            continue;
        }
        if (row.id == cmdAudition && m_mode == BrowserModeNamModels && ! m_namAuditionAllowed)
            continue;
        if (pendingSeparator)
            menu.addSeparator();
        pendingSeparator = false;
        juce::String text (row.text), description, category;
        FindMenuTableCommandInfo (BrowserPresetCommandTable, row.id, text, description, category);
        juce::PopupMenu::Item item (text);
        item.itemID = row.id;
        // Audition and Show in Folder need exactly one selected row; the others need at least one.
        item.isEnabled = (row.id == cmdAudition || row.id == cmdShowInFolder) ? selected == 1 : selected > 0;
        juce::KeyPress key;
        if (GetDefaultKeyPress (row.id, key))
            item.shortcutKeyDescription = key.getTextDescriptionWithIcons();
        menu.addItem (std::move (item));
    }
    switch (DialogService::Get().ShowMenu (menu, juce::PopupMenu::Options().withTargetComponent (m_list.get())))
    {
        case cmdMarkFavorite: SetSelectedFavorite (favoriteSet); break;
        case cmdUnmarkFavorite: SetSelectedFavorite (favoriteClear); break;
        case cmdToggleFavorite: SetSelectedFavorite (favoriteToggle); break;
        case cmdAudition: AuditionSelected(); break;
        case cmdClearSelected: RemoveSelectedEntries(); break;
        case cmdShowInFolder: RevealSelectedFiles(); break;
        // Closing the menu without a choice ends here.
        default: break;
    }
    return true;
}

void BrowserListComponent::ShowRefusal()
{
    DialogService::Get().ShowAlertAsync (juce::MessageBoxIconType::WarningIcon, kProductName, kRefusalText);
}

void BrowserListComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (m_list != nullptr && source == m_list.get())
    {
        OnListReason (m_list->GetNotifyReason());
        return;
    }
    if (m_searchField != nullptr && source == static_cast<juce::ChangeBroadcaster*> (m_searchField.get()))
    {
        const int reason = m_searchField->GetNotifyReason();
        // The field has just got the focus and typing begins, so the clear button makes room and
        // nothing else happens yet.
        if (reason == kNotifyFocus)
        {
            if (m_clearButton != nullptr)
                m_clearButton->setVisible (false);
            return;
        }
        // Only typed text changes the filter. For other reasons the rows stay, but the button is
        // updated and the focus returns to the list.
        if (reason == kNotifyValueTyped)
            RebuildList (sortNone);
        UpdateClearButton();
        FocusList();
    }
}

void BrowserListComponent::OnListReason (int reason)
{
    using L = OrnScrollableListCtrl;
    switch (reason)
    {
        case L::reasonClicked:
        case L::reasonSelectionChanged:
            // Auditions on a plain selection are optional; an activated row is auditioned either
            // way.
            if (m_autoAudition)
                AuditionSelected();
            break;
        case L::reasonActivated: AuditionSelected(); break;
        case L::reasonSwapDropped:
        case L::reasonMoveDropped:
        case L::reasonCopyDropped:
            // Rows moved within this list are reordered, while swap and copy drops inside it have
            // no effect.
            if (! m_list->m_internalDrop)
                ShowRefusal();
            else if (reason == L::reasonMoveDropped)
                ReorderSelected (m_list->m_dropIndex, m_list->m_dropPosition);
            break;
        case L::reasonFilesDroppedOnCell:
        // Returns instead of breaking, because the scan dialog may now be open and FocusList would
        // take the focus from it.
        case L::reasonFilesDroppedOnList: ScanDroppedPaths (m_list->m_droppedFiles); return;
        case L::reasonPopupReleased: ShowContextMenu(); break;
        case L::reasonIconOrSpace: SetSelectedFavorite (favoriteToggle); break;
        default: break;
    }
    FocusList();
}

// Moves the selected entries next to the target row as one block, keeping their order. A
// dropPosition of 0 means no place to insert, 2 means after the target, and other values mean
// before it.
void BrowserListComponent::ReorderSelected (int targetRow, int dropPosition)
{
    if (m_list == nullptr || ! IsBrowserMode (m_mode) || dropPosition == 0)
        return;
    auto* cell = m_list->GetCell (targetRow);
    auto* target = cell != nullptr ? FindEntry (cell->m_item.id) : nullptr;
    const auto dragged = GetSelectedEntries();
    // A target inside the dragged block would vanish with it, leaving no position to insert at.
    if (target == nullptr || dragged.isEmpty() || dragged.contains (target))
        return;
    auto& entries = m_entries[m_mode];
    for (auto* e : dragged)
        entries.removeObject (e, false);
    // Looked up after the removal, since positions have shifted. Dragging A and B behind D in A B
    // C D E leaves C D E, so t is 1, insert is 2 and the result is C D A B E.
    const int t = entries.indexOf (target);
    const int insert = juce::jlimit (0, entries.size(), dropPosition == 2 ? t + 1 : t);
    for (int k = 0; k < dragged.size(); ++k)
        entries.insert (insert + k, dragged[k]);
    ++m_entryChanges;
    // Rebuilding renumbers the entries to match their new positions.
    RebuildList (sortNone);
}

void BrowserListComponent::ScanDroppedPaths (const juce::StringArray& dropped)
{
    auto paths = dropped;
    // Sorted naturally, so the scan does not depend on the order in which the desktop delivers the
    // files.
    paths.sortNatural();
    // A single dropped .nam file is checked before the scan, so the user gets a specific message
    // for this one failure. Other read results, and drops of several files, go on to the dialog.
    if (m_mode == BrowserModeNamModels && paths.size() == 1)
    {
        const juce::File file (paths[0]);
        if (file.existsAsFile() && file.getFileExtension().equalsIgnoreCase (".nam"))
        {
            auto model = std::make_unique<NAM_MODEL>();
            int32_t result = NamReadOk;
            ReadNamModel (file.loadFileAsString(), *model, &result);
            if (result == NamReadNotContainer)
            {
                DialogService::Get().ShowAlertAsync (juce::MessageBoxIconType::WarningIcon, kProductName,
                                                     MakeNotNamA2Message (file));
                return;
            }
        }
    }
    if (m_scanDialog == nullptr)
        return;
    // Without settings, subfolders are included.
    const bool recursive = m_settings == nullptr || m_settings->m_browserRecurseDirectories;
    // Holding Shift while dropping adds to the current entries instead of replacing them.
    m_scanDialog->StartScan (m_device, m_modelId, m_mode, paths, recursive, m_modifiers().isShiftDown());
}

//==============================================================================
void BrowserListComponent::RemoveEntries (bool all)
{
    if (! all)
    {
        RemoveSelectedEntries();
        return;
    }
    ClearEntries();
    RebuildList (sortNone);
}

int BrowserListComponent::GetEntryCount (bool selectedOnly) const
{
    if (m_list == nullptr)
        return 0;
    if (selectedOnly)
        return m_list->GetSelectedCount();
    int rows = 0; // the list fills its view with empty cells: rows are the cells with text
    for (int i = 0; i < m_list->GetCellCount(); ++i)
        if (auto* cell = m_list->GetCell (i); cell != nullptr && cell->HasText())
            ++rows;
    return rows;
}

// 1 selects and 0 deselects; any other value inverts the selection. When inverting, the empty
// filler cells come out unselected.
void BrowserListComponent::SetSelection (int how)
{
    if (m_list == nullptr)
        return;
    for (int i = 0; i < m_list->GetCellCount(); ++i)
    {
        auto* cell = m_list->GetCell (i);
        if (cell == nullptr)
            continue;
        const bool selected = how == 1 ? true : how == 0 ? false : (cell->HasText() && ! cell->m_selected);
        cell->SetSelected (selected);
    }
}

void BrowserListComponent::ClearFavorites()
{
    if (! IsBrowserMode (m_mode))
        return;
    for (auto* e : m_entries[m_mode])
        e->favorite = false;
    if (m_list != nullptr)
        for (int i = 0; i < m_list->GetCellCount(); ++i)
            if (auto* cell = m_list->GetCell (i); cell != nullptr && cell->m_item.showIcon)
            {
                cell->m_item.showIcon = false;
                cell->repaint();
            }
    // With no favourites left this filter would show an empty list, so it is switched off and the
    // rows are rebuilt.
    if (m_favoritesOnly)
    {
        m_favoritesOnly = false;
        RebuildList (sortNone);
    }
}

void BrowserListComponent::BrowseForFiles()
{
    juce::String title;
    if (m_texts != nullptr)
        m_texts->GetText (kImportPresetText, title);
    juce::String start = m_settings != nullptr ? m_settings->m_lastImportFolder : juce::String();
    GetExistingFolderOrDocuments (start);
    juce::File chosen;
    // Returns before the dialog is shown if the chooser is dismissed. Unlike a drop, a file chosen
    // here replaces the current entries, because append is passed as false.
    if (! DialogService::Get().ChooseFileToOpen (title, juce::File (start), "*.syx", chosen))
        return;
    if (m_scanDialog == nullptr)
        return;
    const bool recursive = m_settings == nullptr || m_settings->m_browserRecurseDirectories;
    m_scanDialog->StartScan (m_device, m_modelId, m_mode, { chosen.getFullPathName() }, recursive, false);
}

// Joins the entries of the current mode into one sysex file. All entries are written in their
// array order, including those the filters hide, and entries that cannot be stored are counted and
// reported.
void BrowserListComponent::SaveAsBank()
{
    if (! IsBrowserMode (m_mode))
        return;
    auto& dialogs = DialogService::Get();
    auto text = [this] (int id) { return m_texts != nullptr ? m_texts->GetText (id) : juce::String(); };
    const auto& entries = m_entries[m_mode];
    // The size limit can be passed on purpose by holding Shift.
    if (entries.size() > kMaxBankEntries && ! m_modifiers().isShiftDown())
    {
        dialogs.ShowAlertAsync (juce::MessageBoxIconType::WarningIcon, kProductName, text (kBankTooLargeText));
        return;
    }

    juce::String start = m_settings != nullptr ? m_settings->m_lastFileFolder : juce::String();
    GetExistingFolderOrDocuments (start);
    juce::File chosen;
    if (! dialogs.ChooseFileToSave (text (kSaveBankTitleText), juce::File (start), "*.syx", chosen))
        return;
    // The chooser asked about the name as typed; with the extension added the
    // file written is another one, so ask about that one.
    auto target = chosen;
    if (! target.getFileExtension().equalsIgnoreCase (".syx"))
    {
        // The extension is appended, not exchanged: "Lead" becomes "Lead.syx" and "Lead.v2"
        // becomes "Lead.v2.syx".
        target = chosen.getSiblingFile (chosen.getFileName() + ".syx");
        if (target.exists()
            && ! dialogs.AskOkCancel (juce::MessageBoxIconType::WarningIcon, kProductName,
                                      "The file \"" + target.getFileName() + "\" already exists.\nDo you want to replace it?"))
            return;
    }

    juce::MemoryBlock bank;
    int invalidNam = 0, notSysex = 0;
    if (m_mode == BrowserModeNamModels)
    {
        // Uses the connected device's model id, or a default when that id is 0.
        const uint8_t modelByte = m_device.modelId != 0 ? m_device.modelId : kDefaultNamModelByte;
        // Counts the models placed so far, not the entries. A valid, a broken and a valid entry
        // get slot 0, none and slot 1, so the bank has no gaps.
        uint16_t slot = 0;
        for (auto* e : entries)
        {
            bool placed = false;
            if (e->kind == BrowserKindNamSysex)
            {
                juce::MemoryBlock headed;
                // Entries that are already sysex are given a new header for bank 0 and the current
                // slot; the stored data stays unchanged.
                placed = RetargetNamSysex (e->data.getData(), e->data.getSize(), 0, slot, modelByte, headed);
                if (placed)
                    bank.append (headed.getData(), headed.getSize());
            }
            else if (e->kind == BrowserKindNamFile)
            {
                auto model = std::make_unique<NAM_MODEL>();
                if (model->Deserialise (e->data.getData(), e->data.getSize()))
                {
                    juce::OwnedArray<juce::MemoryBlock> messages;
                    // A model file becomes a series of messages, all appended for the same slot.
                    // An empty series counts as not placed.
                    BuildNamSysex (*model, 0, slot, modelByte, messages);
                    for (auto* m : messages)
                        bank.append (m->getData(), m->getSize());
                    placed = ! messages.isEmpty();
                }
            }
            if (placed)
                ++slot;
            else
                ++invalidNam;
        }
    }
    else
    {
        for (auto* e : entries)
        {
            // Impulse and wave kinds lie in this range and hold raw data, which has no place in a
            // sysex file. Entries without data are counted with them.
            if (e->data.getSize() > 0 && (e->kind < BrowserKindIrFile || e->kind > BrowserKindRightWav))
                bank.append (e->data.getData(), e->data.getSize());
            else
                ++notSysex;
        }
    }

    // The reports do not stop the save: the entries that could be used are still written below.
    if (invalidNam > 0)
        dialogs.ShowAlertAsync (juce::MessageBoxIconType::WarningIcon, kProductName,
                                CountMessage (invalidNam, " item does", " items do",
                                              " not contain a valid NAM model and will not be saved."));
    if (notSysex > 0)
        dialogs.ShowAlertAsync (juce::MessageBoxIconType::WarningIcon, kProductName,
                                CountMessage (notSysex, " item is", " items are",
                                              " not a sysex file (.ir or .wav) and will not be saved in the bank."));

    // An empty error text means success, and only then is the folder remembered for the next save.
    const auto error = WriteFileData (target, bank);
    if (error.isNotEmpty())
        dialogs.ShowAlertAsync (juce::MessageBoxIconType::WarningIcon, kProductName, error);
    else if (m_settings != nullptr)
        m_settings->m_lastFileFolder = target.getParentDirectory().getFullPathName();
}

//==============================================================================
void BrowserListComponent::ApplyScale (bool setTransform)
{
    ApplyScaleTo (*this, setTransform);
    // The children are passed false whatever the caller asked for, since JUCE draws them through
    // this component's transform already.
    ScalePart (m_searchField.get(), false);
    ScalePart (m_clearButton.get(), false);
    ScalePart (m_list.get(), false);
}

void BrowserListComponent::buttonClicked (juce::Button* button)
{
    // Ignores other buttons; the null test also keeps a null button from matching an absent clear
    // button.
    if (button == nullptr || button != m_clearButton.get())
        return;
    ClearSearch (true);
    FocusList();
}

// Only drags with a known description are considered, so other drags pass over the component
// without a reaction.
bool BrowserListComponent::isInterestedInDragSource (const SourceDetails& details)
{
    return details.sourceComponent != nullptr
           && m_acceptedDragDescriptions.contains (details.description.toString());
}

// A drop accepted on the component itself is answered with the message and changes nothing.
void BrowserListComponent::itemDropped (const SourceDetails&)
{
    ShowRefusal();
}

// Paints the background and then the search band across the top; list and search field lie above
// both.
void BrowserListComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (m_backgroundColour));
    g.setColour (juce::Colour (m_bandColour));
    g.fillRect (0, 0, getWidth(), m_bandHeight);
}

bool BrowserListComponent::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::backspaceKey || key == juce::KeyPress::deleteKey)
    {
        // Without a selection the key is not consumed, so a parent component can still handle it.
        if (m_list == nullptr || m_list->GetSelectedCount() == 0)
            return false;
        RemoveSelectedEntries();
        return true;
    }
    // Matches F3 with Shift only; plain F3 falls through and returns false.
    if (key == juce::KeyPress (juce::KeyPress::F3Key, juce::ModifierKeys::shiftModifier, 0))
    {
        SetSearchEditing (true);
        return true;
    }
    return false;
}

// Only the width follows this component; position and height of the list stay as they were.
void BrowserListComponent::resized()
{
    if (m_list != nullptr)
        m_list->setBounds (m_list->getX(), m_list->getY(), getWidth(), m_list->getHeight());
}
