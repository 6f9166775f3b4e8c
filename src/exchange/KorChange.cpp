/*
 * Builds a preset and cab search dialog from a skin section and runs its searches, downloads,
 * auditions and saves. Search state, totals and results live in m_search, while the widgets are
 * looked up by skin name and any of them may be absent. User input arrives through the listener
 * callbacks, which change m_search and call Search; that fills the table of the searched kind and
 * sets up the page bar. Table notices then lead to the details, the position label and perhaps an
 * audition. The current tab, the active table and the bar's page must be set before the position
 * label and details are refreshed, because those read all three.
 */
#include "exchange/KorChange.h"

#include "link/DeviceIdentity.h"
#include "link/SysExFraming.h"
#include "skin/DialogService.h"
#include "skin/GlobalConfiguration.h"
#include "skin/OrnUtilities.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"
#include "widgets/ORNDrawableButton.h"
#include "widgets/ORNLabelComponent.h"
#include "widgets/ORNPaginationComponent.h"
#include "widgets/ORNPaintedButton.h"
#include "widgets/ORNWindowSplitter.h"
#include "widgets/RectTextButton.h"
#include "widgets/SkinButtonFactory.h"
#include "widgets/SkinTextEditor.h"

using namespace KorChangeProtocol;

namespace
{
constexpr const char* kSectionName = "KorChangeDlg";
// Values of m_search.m_currentTab. CurrentKind turns them into the result kinds, and any value
// other than kTabCabs counts as presets.
constexpr int kTabPresets = 0, kTabCabs = 1;

// Paragraphs of the setup help, shown in this order by the helpSearch button with a blank line
// between them.
const char* const kSetupHelp[] = {
    "The \"Setup\" filter helps you to focus on those presets best-suited for how you use your Orbis.",
    "Direct/FRFR presets (like all of the Factory presets) are designed for \"full-range flat-response\" systems such as "
    "studio monitors, PAs, headphones, etc.",
    "Power Amp + Cab presets use real power amps and guitar speakers.",
    "4-Cable Method (aka, 4CM) presets require a special setup with connectors both in front of and in the effects loop "
    "of a real amp.",
    "FX Loop presets in the loop of a real amp. A loop may be SERIES or PARALLEL and the preset needs to be built "
    "accordingly.",
    "Guitar Amp Input presets should be used in front of a (real) head or combo. Guitar->Orbis->Amp Input.",
    "Other setups also exist (e.g. combinations of the above).",
    "The Orbis Two manual (chapter three) includes more information about setups.",
    "\"Cab\" search results ignore the settings of this filter.",
};

// The widgets by kind, as the skin names them.
const char* const kDrawableButtons[] = { "closeSmallX",   "helpSearch",   "searchBackground", "tabPreset",
                                         "tabPresetBack", "tabCab",       "tabCabBack",       "iconPresets",
                                         "iconCabs",      "filterBackground", "searchFieldsBackground",
                                         "searchSetupsBackground", "searchProductsBackground" };
// The start state matches what ShowTab (false) leaves: the presets tab in front, the cabs tab at
// the back. The two editors appear only in StartEditing, and the header overlay only while the
// controls are disabled.
const char* const kStartHidden[] = { "tabPresetBack", "tabCab", "editSearchTerms", "editFilterTerms",
                                     "labelTableListBoxHeaderOverlay" };
// Labels that report a click to the dialog (as a change notice and a mouse-down).
const char* const kClickLabels[] = { "labelSearchText", "labelClearSearchText", "labelFilterText", "labelClearFilterText",
                                     "labelTabOverlayPreset", "labelTabOverlayCab", "labelSearchFields",
                                     "labelSearchSetups", "labelSearchProducts" };

// Exact, case-sensitive lookup. The array size is deduced, so the name lists can grow without a
// count to keep in step.
template <size_t N>
bool In (const char* const (&names)[N], const juce::String& name)
{
    for (auto* n : names)
        if (name == n)
            return true;
    return false;
}

// Accepts null and components that are not labels and does nothing for them, so callers can pass
// the result of Widget unchecked. No notification is sent, which keeps a text set by code from
// looking like an edit.
void SetText (juce::Component* c, const juce::String& text)
{
    if (auto* label = dynamic_cast<juce::Label*> (c))
        label->setText (text, juce::dontSendNotification);
}
} // namespace

// The search state is reset before any widget exists, so the display half of the reset finds
// nothing to update here. The bounds come last because InitializeSkinComponents reads m_skinBounds
// from the skin.
KorChange::KorChange (KorChangeClient& client, SkinManager* skin, GlobalConfiguration* configuration)
    : m_search (client), m_configuration (configuration), m_skin (skin)
{
    ResetSearch (true);
    InitializeSkinComponents();
    SetActive (false);
    setBounds (m_skinBounds);
}

// Detaches the dialog from its larger parts before the members are destroyed, so that nothing they
// broadcast during teardown calls back into it. Each part is tested because the skin may not have
// supplied it.
KorChange::~KorChange()
{
    for (auto* table : { m_tablePresets.get(), m_tableCabs.get() })
        if (table != nullptr)
            table->removeChangeListener (this);
    if (m_detailsComponent != nullptr)
        m_detailsComponent->removeChangeListener (this);
    if (m_pagination != nullptr)
        m_pagination->removeChangeListener (this);
    if (m_splitter != nullptr)
        m_splitter->removeChangeListener (this);
}

// Returns null for a name the skin did not define. The map keeps ownership, so the pointer must
// not be kept past a replacement of that name in Add.
juce::Component* KorChange::Widget (const juce::String& name) const
{
    const auto it = m_widgets.find (name);
    return it == m_widgets.end() ? nullptr : it->second.get();
}

// Any kind other than kindCabs gives the presets table, including kindOfCurrentTab. Resolve that
// value first, as Search does with the kind m_search returns.
KorChangeTableListBox* KorChange::Table (int kind) const
{
    return kind == kindCabs ? m_tableCabs.get() : m_tablePresets.get();
}

// Takes ownership and makes the widget a child of the dialog. A null widget is dropped, so a
// factory that produced nothing just leaves the name undefined.
void KorChange::Add (const juce::String& name, std::unique_ptr<juce::Component> widget, bool visible)
{
    if (widget == nullptr)
        return;
    addChildComponent (*widget);
    widget->setVisible (visible);
    // Remembers the bounds the widget was created with, before anything else can move or resize
    // it.
    if (auto* r = dynamic_cast<ORNResizableComponent*> (widget.get()))
        r->m_designBounds = widget->getBounds();
    m_widgets[name] = std::move (widget);   // a second element of the name replaces the first
}

// Turns each Widget element into a component, choosing the factory by the element's name; a name
// that matches no branch is ignored. Without a skin or section the dialog stays empty, and the
// methods that use widgets have to cope with that.
void KorChange::InitializeSkinComponents()
{
    auto* section = m_skin != nullptr ? m_skin->FindSection (kSectionName, false) : nullptr;
    if (section == nullptr)
        return;
    using namespace SkinAttributes;
    const auto& s = *section;
    m_skinBounds = ParseRectangle (s.getStringAttribute ("backgroudBounds"));
    if (Has (s, "backgroundKorChange"))
        m_background = m_skin->GetImage (Text (s, "backgroundKorChange"));
    if (Has (s, "logoKorChange"))
    {
        m_logo = m_skin->GetImage (Text (s, "logoKorChange"));
        m_logoBounds = { Int (s, "logoPositionX"), Int (s, "logoPositionY"), Int (s, "logoWidth"), Int (s, "logoHeight") };
    }

    for (auto* e : s.getChildWithTagNameIterator ("Widget"))
    {
        const auto name = e->getStringAttribute ("name");
        const bool visible = ! In (kStartHidden, name);
        // Drawable buttons get this dialog as their listener at creation, so their clicks arrive
        // in buttonClicked. The painted buttons further down report through changeListenerCallback
        // instead.
        if (In (kDrawableButtons, name))
            Add (name, ORNDrawableButton::CreateFromSkin (m_skin, e, name, this, false), visible);
        else if (name == "editSearchTerms" || name == "editFilterTerms")
        {
            auto editor = CreateSkinTextEditor (m_skin, e, name);
            if (editor != nullptr)
            {
                editor->addListener (this);
                // Return and Escape end the typing here; Escape passed on
                // would close the whole window.
                editor->setEscapeAndReturnKeysConsumed (true);
            }
            Add (name, std::move (editor), false);
        }
        else if (name.startsWith ("label"))
        {
            WIDGET_PROPERTIES p;
            ORNLabelComponent::ReadProperties (m_skin, e, &p);
            auto label = ORNLabelComponent::Create (p);
            if (In (kClickLabels, name))
            {
                // A click label needs both routes: the field, setup and product labels are handled
                // in changeListenerCallback, while the search, filter, clear and tab labels are
                // handled in mouseDown.
                label->m_notifyListeners = true;
                label->addChangeListener (this);
                label->addMouseListener (this, false);
            }
            if (name == "labelSearchText")
            {
                // The search label carries the placeholder text and both text colours. ShowTerms
                // and SetFilterLabel switch between these colours later, so they are kept in
                // members rather than only set on the label.
                m_placeholderColour = Colour (*e, "defaultTextColor");
                m_textColour = Colour (*e, "fontColor");
                m_placeholderText = Text (*e, "defaultText");
                label->setColour (juce::Label::textColourId, m_placeholderColour);
                label->setText (m_placeholderText, juce::dontSendNotification);
            }
            // Uses the colour read from labelSearchText, so the result depends on that element
            // standing earlier in the skin section.
            if (name == "labelFilterText")
                label->setColour (juce::Label::textColourId, m_placeholderColour);
            Add (name, std::move (label), visible);
        }
        else if (name == "btnResultsPerPage" || name == "btnSearch")
        {
            auto button = CreateSkinPaintedButton (m_skin, e);
            if (button != nullptr)
                button->addChangeListener (this);
            Add (name, std::move (button), true);
            // Must follow Add, because SetResultsPerPageText finds the button by name in
            // m_widgets.
            if (name == "btnResultsPerPage")
                SetResultsPerPageText (kDefaultItemsPerPage);
        }
        else if (name == "ddResultsPerPage")
        {
            auto button = CreateSkinButton (m_skin, e);
            if (button != nullptr)
                button->addListener (this);
            Add (name, std::move (button), true);
            SetResultsPerPageText (kDefaultItemsPerPage);
        }
        else if (name == "searchHeader")
        {
            m_header = m_skin->GetImage (Text (*e, "image"));
            m_headerBounds = { Int (*e, "positionX"), Int (*e, "positionY"), Int (*e, "width"), Int (*e, "height") };
        }
        else if (name == "scrollbarBackground")
        {
            m_scrollbarBackground = ParseRectangle (e->getStringAttribute ("bounds"));
            m_scrollbarBackgroundColour = Colour (*e, "color", m_scrollbarBackgroundColour);
        }
        else if (name == "tableListBoxPresets" || name == "tableListBoxCabs")
        {
            auto table = std::make_unique<KorChangeTableListBox> (e, m_skin);
            table->setBounds (ParseRectangle (e->getStringAttribute ("bounds")));
            if (auto* viewport = table->getViewport())
                viewport->setScrollBarThickness (Int (*e, "scrollbarThickness"));
            table->SetViewportStepSizes (Int (*e, "scrollbarStepSizeX"), Int (*e, "scrollbarStepSizeY"));
            if (Has (*e, "backgroundColor"))
                table->setColour (juce::ListBox::backgroundColourId, Colour (*e, "backgroundColor"));
            // Both tables report here, but changeListenerCallback acts only on the one that is
            // m_activeTable. A search that fills the hidden table therefore does not disturb the
            // details on screen.
            table->addChangeListener (this);
            addAndMakeVisible (*table);
            (name == "tableListBoxPresets" ? m_tablePresets : m_tableCabs) = std::move (table);
        }
        else if (name == "windowSplitter")
        {
            m_splitter = ORNWindowSplitter::CreateFromSkin (e);
            if (m_splitter != nullptr)
            {
                // Puts the splitter at its default position before the dialog starts listening to
                // it, so this first placement is not taken for a drag.
                m_splitter->SetPosition (m_splitter->m_defaultPosition, false);
                m_splitter->addChangeListener (this);
                addAndMakeVisible (*m_splitter);
            }
        }
        else if (name == "detailsComponent")
        {
            m_detailsComponent = std::make_unique<KorChangeDetailsComponent> (m_skin);
            m_detailsComponent->setBounds (ParseRectangle (e->getStringAttribute ("bounds")));
            m_detailsComponent->m_designBounds = m_detailsComponent->getBounds();
            m_detailsComponent->addChangeListener (this);
            m_detailsComponent->ShowAuditionTarget (false);
            addAndMakeVisible (*m_detailsComponent);
        }
    }
    // A plain pointer into one of the two owned tables. ShowTab moves it along with the visible
    // tab, and it is null when the skin has no table for that tab.
    m_activeTable = m_tablePresets.get();
    // Both tables share one place; only the current tab's is shown.
    if (m_tableCabs != nullptr && m_tablePresets != nullptr)
        m_tableCabs->setVisible (false);

    if (auto* bar = s.getChildByName ("PaginationWidget"))
    {
        m_pagination = ORNPaginationComponent::CreateFromSkin (m_skin, bar);
        if (m_pagination != nullptr)
        {
            // Added hidden; SetupPagination shows the bar once there is more than one page.
            addChildComponent (*m_pagination);
            m_pagination->addChangeListener (this);
        }
    }
    // The overlays lie above the tabs and the header.
    for (auto* name : { "labelTabOverlayPreset", "labelTabOverlayCab", "labelTableListBoxHeaderOverlay" })
        if (auto* c = Widget (name))
            c->toFront (false);
}

//==============================================================================
int KorChange::CurrentKind() const noexcept
{
    // The tab decides the kind, not the table on screen, so m_currentTab has to be changed before
    // anything that asks for the current kind.
    return m_search.m_currentTab == kTabCabs ? kindCabs : kindPresets;
}

// Gives the row within the page shown, not within the whole result, and -1 when there is no active
// table or no selection. A result of 0 or more thus also proves that m_activeTable is not null.
int KorChange::SelectedRow() const
{
    return m_activeTable != nullptr && m_activeTable->getNumSelectedRows() > 0 ? m_activeTable->getSelectedRow (0) : -1;
}

// Reads the editor even while it is hidden, so the terms are at hand for searches started
// elsewhere. Without an editor the terms are empty.
juce::String KorChange::Terms() const
{
    auto* editor = WidgetAs<juce::TextEditor> ("editSearchTerms");
    return editor != nullptr ? editor->getText() : juce::String();
}

// Null means there is no filter field at all, while a pointer to an empty string means the field
// is blank. The pointer refers to a member that the next call overwrites, so use it at once.
juce::String* KorChange::FilterText()
{
    auto* editor = WidgetAs<juce::TextEditor> ("editFilterTerms");
    if (editor == nullptr)
        return nullptr;
    m_filterText = editor->getText();
    return &m_filterText;
}

// Scope guard that can be nested: only the outermost one switches the cursor. In
// ChooseResultsPerPage, for example, the depth goes 0, 1, then 2 inside Search, back to 1 and
// finally to 0, so the cursor changes once each way without flicker. The callback is optional.
KorChange::WaitCursor::WaitCursor (KorChange& owner) : m_owner (owner)
{
    if (m_owner.m_waitDepth++ == 0 && m_owner.m_showWaitCursor)
        m_owner.m_showWaitCursor (true);
}

KorChange::WaitCursor::~WaitCursor()
{
    if (--m_owner.m_waitDepth == 0 && m_owner.m_showWaitCursor)
        m_owner.m_showWaitCursor (false);
}

// Runs one search with the current terms and filter, installs its results and sets up the page
// bar. A negative page is ignored. It does not move the bar to the searched page; a caller that
// needs this follows with SetPaginationPage.
void KorChange::Search (int page, int kind, bool selectFirst)
{
    if (page < 0)
        return;
    const WaitCursor wait (*this);
    // The kind passed in may be kindOfCurrentTab, and m_search returns the actual one. The lines
    // below need that answer to pick the right table and state.
    kind = m_search.Search (page, kind, Terms(), FilterText());
    InstallResults (kind, selectFirst);
    // The totals are those of the current tab, whichever kind was searched. When all results are
    // wanted, the total itself serves as the page size, so 300 results make a page of 300 and no
    // bar is needed.
    const auto perPage = m_search.State (kind).itemsPerPage;
    SetupPagination (m_search.Total (CurrentKind()), perPage == kAllResults ? m_search.Total (CurrentKind()) : perPage,
                     true);
}

// Hands the results of one kind to its table and refreshes the count on that tab. The tab count is
// updated even when there is no table.
void KorChange::InstallResults (int kind, bool selectFirst)
{
    if (auto* table = Table (kind))
    {
        {
            // The lock covers only the reading of the results. Selecting a row and giving notice
            // come after it is released, so that what they set off does not run under it.
            const juce::ScopedLock lock (m_search.ResultsLock());
            table->InstallResults (m_search.Results (kind));
        }
        // New results under a row that stays selected change no selection,
        // yet the details must show the row's new result.
        const bool unchanged = ! selectFirst || table->getSelectedRow() == 0;
        if (selectFirst)
            table->selectRow (0);
        if (unchanged)
            table->SetChangeNotice (KorChangeTableListBox::noticeSelectionChanged);
    }
    SetText (Widget (kind == kindCabs ? "labelTabNumCabs" : "labelTabNumPresets"),
             "(" + juce::String (m_search.Total (kind)) + ")");
}

// Refreshes the bar for a new total or page size. A page size of 0, which arises when all of 0
// results are wanted, hides the bar, as does a single page. A hidden bar goes back to page 1 even
// if keepPage is set, so position texts count from the start.
void KorChange::SetupPagination (int total, int pageSize, bool keepPage)
{
    if (m_pagination == nullptr)
        return;
    auto& bar = *m_pagination;
    bar.m_totalItems = total;
    bar.m_itemsPerPage = pageSize;
    bar.m_pageCount = KorChangeProtocol::PageCount (total, pageSize);
    const bool shown = pageSize > 0 && bar.m_pageCount > 1;
    bar.setVisible (shown);
    if (! shown || ! keepPage)
        bar.m_currentPage = 1;
    // Marked anew for the new count: the numbers around the current page,
    // laid out for their widths, and no button past the last page enabled
    // (also when the kept page lies past it, which leaves the numbers as they are).
    bar.ShowPageNumbers();
    bar.ArrangeButtons();
    bar.UpdateNavigation();
}

// Only moves the marks of the bar to a page; it starts no search. Callers use it after Search, and
// before UpdatePositionLabel, which takes its page from the bar.
void KorChange::SetPaginationPage (int page)
{
    if (m_pagination == nullptr)
        return;
    m_pagination->m_currentPage = page;
    m_pagination->ShowPageNumbers();
    m_pagination->ArrangeButtons();
}

// Fetches the selected item's data and file name, then repeats the current search. Both outputs
// are filled before the repeat search, so they belong to the row that was selected at the call. On
// failure nothing is searched again and callers must stop.
bool KorChange::DownloadItem (int kind, juce::MemoryBlock& data, juce::String& fileName)
{
    // The repeat search below keeps the selection and so gives a selection notice. While auto
    // audition is ticked, only m_suppressNextAudition keeps that notice from starting another
    // download.
    const bool autoAudition = m_detailsComponent != nullptr && m_detailsComponent->IsAutoAuditionTicked();
    if (! m_search.DownloadItem (kind, SelectedRow(), data, fileName, autoAudition))
        return false;
    // The service's counts changed, and its total may have: the current tab's
    // page is searched again, its page bar set up anew with it.
    Search (m_search.State (kind).pageNumber, kindOfCurrentTab, false);
    return true;
}

// Combines the total, the bar's page and the selected row into one text. The page is read from the
// bar rather than from the search state, and counts as 1 without a bar. Total and results are read
// under one lock so that they agree with each other.
void KorChange::UpdatePositionLabel()
{
    if (m_detailsComponent == nullptr)
        return;
    const auto kind = CurrentKind();
    const juce::ScopedLock lock (m_search.ResultsLock());
    const int barPage = m_pagination != nullptr ? m_pagination->m_currentPage : 1;
    m_detailsComponent->SetPositionText (PositionText (m_search.Total (kind), barPage, m_search.State (kind).itemsPerPage,
                                                       SelectedRow(), m_search.Results (kind).size()));
}

// Shows the result behind the selected row, or clears the details when m_search has no row for it,
// as after a search without results.
void KorChange::ShowSelectedDetails()
{
    if (m_detailsComponent == nullptr)
        return;
    if (const auto* row = m_search.RowAt (CurrentKind(), SelectedRow()))
        m_detailsComponent->ShowDetails (row, m_search.m_currentTab);
    else
        m_detailsComponent->ClearDetails();
}

//==============================================================================
void KorChange::Show (const DEVICE_INFO*, int auditionTargets, int16_t)
{
    // A product chosen earlier is kept; only the value 0, meaning none chosen, is replaced by the
    // current model.
    if (m_search.m_productModelId == 0)
        m_search.m_productModelId = CurrentModelId;
    // The product filter appears only if there are models to choose from. Close empties that list,
    // so it must be filled again before each Show that should offer the filter.
    for (auto* name : { "searchProductsBackground", "labelSearchProducts" })
        if (auto* c = Widget (name))
            c->setVisible (! m_productModelIds.isEmpty());
    SetText (Widget ("labelSearchProducts"), LookupIdString (MODEL_NAME_TABLE, m_search.m_productModelId));
    // The opening searches run only while m_searchedOnce is unset; otherwise the results already
    // present are shown as they are. Presets are searched after cabs, so the page bar is last set
    // up with the page size of the presets.
    if (! m_search.m_searchedOnce)
    {
        Search (1, kindCabs, true);
        Search (1, kindPresets, true);
        for (auto* table : { m_tablePresets.get(), m_tableCabs.get() })
            if (table != nullptr)
                table->selectRow (0);
        ShowSelectedDetails();
        UpdatePositionLabel();
    }
    if (m_detailsComponent != nullptr)
        m_detailsComponent->m_auditionTargetCount = auditionTargets;
    SetActive (true);
}

// Hides the dialog without destroying it. The search is reset with false, so the widgets are not
// put back to their start state here.
void KorChange::Close()
{
    SetActive (false);
    ResetSearch (false);
    m_productModelIds.clear();
}

// With true the screen is brought in line with the reset values as well; with false only m_search
// is touched.
void KorChange::ResetSearch (bool reset)
{
    m_search.ResetSearch (reset);
    if (reset)
        ShowResetState();
}

void KorChange::ShowResetState()
{
    // The values alone would leave the cabs tab showing over a presets state:
    // the details, the audition and the saves would then take preset rows for
    // the cab rows on screen.
    ShowTab (false);
    SetText (Widget ("labelSearchFields"), kSearchFieldItems[0].text);
    SetText (Widget ("labelSearchSetups"), kSetupItems[0].text);
    // Every search reads the filter field: a filter left in it would come back.
    if (auto* editor = WidgetAs<juce::TextEditor> ("editFilterTerms"))
        editor->setText ({}, false);
    for (const auto kind : { kindPresets, kindCabs })
        SetText (Widget (kind == kindCabs ? "labelTabNumCabs" : "labelTabNumPresets"),
                 "(" + juce::String (m_search.Total (kind)) + ")");
    // Comes after ShowTab and before the label and details: it sets the bar's page, which the
    // position label reads, while ShowTab has set the table whose selected row both of them read.
    RestoreTabState();
    UpdatePositionLabel();
    ShowSelectedDetails();
}

// Enabled state, visibility and keyboard focus change together, so a hidden dialog does not take
// keys such as Escape.
void KorChange::SetActive (bool active)
{
    setEnabled (active);
    setVisible (active);
    setWantsKeyboardFocus (active);
}

void KorChange::ApplyScale (bool setTransform)
{
    ApplyScaleTo (*this, setTransform);
}

//==============================================================================
void KorChange::ShowTerms()
{
    // With no terms the label shows the placeholder in its own colour. The placeholder lives only
    // in the label, never in the editor, so it cannot be searched for by accident.
    auto* label = WidgetAs<juce::Label> ("labelSearchText");
    if (label == nullptr)
        return;
    const auto terms = Terms();
    label->setColour (juce::Label::textColourId, terms.isEmpty() ? m_placeholderColour : m_textColour);
    label->setText (terms.isEmpty() ? m_placeholderText : terms, juce::dontSendNotification);
}

void KorChange::SetFilterLabel (const juce::String& text)
{
    if (auto* label = WidgetAs<juce::Label> ("labelFilterText"))
    {
        label->setColour (juce::Label::textColourId, text.isEmpty() ? m_placeholderColour : m_textColour);
        label->setText (text, juce::dontSendNotification);
    }
}

// Swaps the label and its clear label for the editor. The editor has to be visible before it asks
// for the focus, since a hidden component cannot take it.
void KorChange::StartEditing (juce::TextEditor* editor, const char* label, const char* clearLabel)
{
    if (editor == nullptr)
        return;
    for (auto* name : { label, clearLabel })
        if (auto* c = Widget (name))
            c->setVisible (false);
    editor->setVisible (true);
    editor->grabKeyboardFocus();
}

// Copies the text back to the label and swaps the editor out again. It starts no search itself;
// that is up to the callers.
void KorChange::EndEditing (juce::TextEditor& editor)
{
    const bool search = &editor == Widget ("editSearchTerms");
    if (search)
        ShowTerms();
    else
        SetFilterLabel (editor.getText());
    const char* const searchLabels[] = { "labelSearchText", "labelClearSearchText" };
    const char* const filterLabels[] = { "labelFilterText", "labelClearFilterText" };
    // The conditional picks one of two arrays, which works in a range loop only while both have
    // the same length.
    for (auto* name : search ? searchLabels : filterLabels)
        if (auto* c = Widget (name))
            c->setVisible (true);
    // Hiding the editor makes it give up the keyboard focus, which brings on textEditorFocusLost.
    // The editor already counts as hidden by then, so that handler does not end the editing a
    // second time.
    editor.setVisible (false);
}

// The current kind is searched last. Each Search sets up the shared page bar with the page size of
// the kind it searched, so the other order would leave the bar with the hidden tab's page size.
void KorChange::SearchBothKinds()
{
    const auto current = CurrentKind();
    Search (1, current == kindCabs ? kindPresets : kindCabs, true);
    Search (1, current, true);
    SetPaginationPage (1);
    UpdatePositionLabel();
}

// Return in the terms field searches both kinds at once. Return in the filter field only ends the
// editing; its search follows from the loss of focus.
void KorChange::textEditorReturnKeyPressed (juce::TextEditor& editor)
{
    const bool search = &editor == Widget ("editSearchTerms");
    EndEditing (editor);
    if (search)
        SearchBothKinds();
}

// Escape keeps the typed text, as it ends the editing in the same way as Return. For the terms no
// search is started; a changed filter is still applied when the focus is lost.
void KorChange::textEditorEscapeKeyPressed (juce::TextEditor& editor)
{
    EndEditing (editor);
}

void KorChange::textEditorFocusLost (juce::TextEditor& editor)
{
    // Still visible means the user left the field by clicking elsewhere; after Return or Escape
    // EndEditing has already run.
    if (editor.isVisible())
        EndEditing (editor);
    if (&editor != Widget ("editFilterTerms"))
        return;
    // A filter is searched once, when the field is left with a text not applied yet.
    const auto text = editor.getText();
    // Leaving the field with an unchanged text costs no search and keeps the page and selection.
    if (text != m_search.m_lastAppliedFilter)
    {
        Search (1, kindOfCurrentTab, true);
        SetPaginationPage (1);
        m_search.m_lastAppliedFilter = text;
    }
}

//==============================================================================
int KorChange::ShowMenuAt (const juce::PopupMenu& menu, juce::Component* anchor)
{
    // Returns the id of the chosen item, or 0 when the menu is dismissed or has no anchor. The
    // item ids must therefore not be 0.
    if (anchor == nullptr)
        return 0;
    return DialogService::Get().ShowMenu (menu, juce::PopupMenu::Options().withTargetComponent (anchor));
}

// Stores the choice and shows its text, but starts no search. A dismissed menu gives 0, which
// matches no item, so the old choice stays.
void KorChange::ChooseSearchField()
{
    juce::PopupMenu menu;
    for (const auto& item : kSearchFieldItems)
        menu.addItem (item.id, item.text);
    const int chosen = ShowMenuAt (menu, Widget ("labelSearchFields"));
    for (const auto& item : kSearchFieldItems)
        if (item.id == chosen)
        {
            m_search.m_fieldItemId = chosen;
            SetText (Widget ("labelSearchFields"), item.text);
        }
}

void KorChange::ChooseSetup()
{
    juce::PopupMenu menu;
    for (const auto& item : kSetupItems)
        menu.addItem (item.id, item.text);
    const int chosen = ShowMenuAt (menu, Widget ("labelSearchSetups"));
    for (const auto& item : kSetupItems)
        if (item.id == chosen)
        {
            m_search.m_setupItemId = chosen;
            SetText (Widget ("labelSearchSetups"), item.text);
        }
}

// Offers only the models that have a name in the table; if none is left, no menu opens. The item
// id is the model id itself, so the choice can be stored directly.
void KorChange::ChooseProduct()
{
    juce::PopupMenu menu;
    for (const auto id : m_productModelIds)
        if (const auto name = LookupIdString (MODEL_NAME_TABLE, id); name.isNotEmpty())
            menu.addItem (id, name);
    if (menu.getNumItems() == 0)
        return;
    const int chosen = ShowMenuAt (menu, Widget ("labelSearchProducts"));
    if (chosen > 0)
    {
        m_search.m_productModelId = chosen;
        SetText (Widget ("labelSearchProducts"), LookupIdString (MODEL_NAME_TABLE, chosen));
    }
}

// Changes the page size of the current tab while trying to keep the selected result selected. The
// chosen item id is itself used as the number of results per page.
void KorChange::ChooseResultsPerPage()
{
    juce::PopupMenu menu;
    for (const auto& item : kResultsPerPageItems)
        menu.addItem (item.id, item.text);
    // A skin may offer either of two buttons for this menu; the painted one takes precedence as
    // the anchor.
    auto* anchor = Widget ("btnResultsPerPage") != nullptr ? Widget ("btnResultsPerPage") : Widget ("ddResultsPerPage");
    const int chosen = ShowMenuAt (menu, anchor);
    if (chosen <= 0)
        return;
    auto& state = m_search.State (kindOfCurrentTab);
    const int barPage = m_pagination != nullptr ? m_pagination->m_currentPage : 1;
    // Has to be worked out before the state changes, because it needs the old page size together
    // with the old page and row.
    const auto keep = KeepSelectionInView (SelectedRow(), barPage, state.itemsPerPage, chosen);
    state.itemsPerPage = chosen;
    state.pageNumber = keep.page;
    SetResultsPerPageText (chosen);
    // Before the first search there is nothing to load again; the stored size is used when that
    // search comes.
    if (! m_search.m_searchedOnce)
        return;
    // The search below gives a selection notice although the user picked no new item. The flag
    // makes ApplyAutoAuditionRule swallow one such notice instead of sending the item to the unit
    // again.
    if (m_detailsComponent != nullptr && m_detailsComponent->IsAutoAuditionTicked())
        m_search.m_suppressNextAudition = true;
    // Search sets this guard too; the outer one keeps the wait cursor on until the row is selected
    // and the labels are up to date.
    const WaitCursor wait (*this);
    Search (keep.page, kindOfCurrentTab, false);
    if (m_activeTable != nullptr)
    {
        m_activeTable->selectRow (keep.row);
        if (chosen == kDefaultItemsPerPage)
            m_activeTable->scrollToEnsureRowIsOnscreen (0);
    }
    ShowSelectedDetails();
    // The bar takes the new page before the label counts from it; the other
    // way round the label would count the new page size from the old page.
    SetPaginationPage (keep.page);
    UpdatePositionLabel();
}

// Updates whichever of the two buttons exists, and only if the text differs, which saves needless
// repaints.
void KorChange::SetResultsPerPageText (int count)
{
    if (auto* b = WidgetAs<ORNPaintedButton> ("btnResultsPerPage"))
        if (const auto text = ResultsPerPageButtonText (count); b->GetParamName() != text)
        {
            b->SetParamName (text);
            b->repaint();
        }
    if (auto* b = WidgetAs<RectTextButton> ("ddResultsPerPage"))
        if (const auto text = ResultsPerPageText (count); b->getButtonText() != text)
            b->SetText (text);
}

// The bar already stands on the page it reports, so only the search and the position label follow.
// The caller has checked that m_pagination exists.
void KorChange::OnPageChosen()
{
    const WaitCursor wait (*this);
    Search (m_pagination->GetReasonPage(), kindOfCurrentTab, true);
    UpdatePositionLabel();
}

void KorChange::OnSplitterMoved()
{
    LayoutBelowSplitter (m_tablePresets.get());
    LayoutBelowSplitter (m_tableCabs.get());
}

// The table keeps its top and ends at the splitter; the details keep their bottom edge and start
// below it. With a table at y 100, a splitter from 400 to 410 and details ending at 700, the table
// gets a height of 300 and the details 290. Heights stop at 0 when the splitter passes an edge.
void KorChange::LayoutBelowSplitter (KorChangeTableListBox* table)
{
    if (table == nullptr || table->getViewport() == nullptr || m_splitter == nullptr)
        return;
    table->setBounds (table->getX(), table->getY(), table->getWidth(), juce::jmax (0, m_splitter->getY() - table->getY()));
    if (m_detailsComponent != nullptr)
    {
        const int bottom = m_detailsComponent->getBottom();
        const int top = m_splitter->getBottom();
        m_detailsComponent->setBounds (m_detailsComponent->getX(), top, m_detailsComponent->getWidth(),
                                       juce::jmax (0, bottom - top));
        m_detailsComponent->FitToHeight (m_detailsComponent->getHeight());
    }
}

// Downloads the selected item and sends it to the unit for listening. It returns false if the
// download fails, and the controls then stay as they were. The true passed to the send calls marks
// an audition; saving to the device passes false.
bool KorChange::AuditionSelected (int kind)
{
    juce::MemoryBlock data;
    juce::String name;
    if (! DownloadItem (kind, data, name))
        return false;
    // Controls stay off until the subclass hears that the unit has finished.
    SetControlsEnabled (false);
    if (kind == kindCabs)
        SendCabToUnit (data, true, m_detailsComponent != nullptr ? m_detailsComponent->m_auditionTarget : 0);
    else
        SendPresetToUnit (data, true);
    return true;
}

void KorChange::SaveSelectedToDisk()
{
    // The kind is read once, so the download and the dialog title refer to the same one.
    const auto kind = CurrentKind();
    juce::MemoryBlock data;
    juce::String name;
    // The download comes before the file dialog because it supplies the proposed name. Cancelling
    // the dialog discards the data, but the search has been repeated by then.
    if (! DownloadItem (kind, data, name))
        return;
    juce::String folder = m_configuration != nullptr ? m_configuration->m_lastFileFolder : juce::String();
    GetExistingFolderOrDocuments (folder);
    const juce::File proposed (juce::File::addTrailingSeparator (folder) + ProposedFileName (name));
    juce::File chosen;
    if (! DialogService::Get().ChooseFileToSave (kind == kindCabs ? "Save Cab to Disk" : "Save Preset to Disk", proposed,
                                                 "*.syx", chosen))
        return;
    if (! chosen.hasFileExtension (kFileExtension))
    {
        // The chooser asked about the name as typed; the one written is asked about here.
        chosen = chosen.withFileExtension (chosen.getFileExtension() + kFileExtension);
        if (chosen.existsAsFile()
            && ! DialogService::Get().AskOkCancel (juce::MessageBoxIconType::WarningIcon, kTitle,
                                                   chosen.getFileName() + " already exists.\nDo you want to replace it?"))
            return;
    }
    // An empty text means success. Only then is the folder remembered, so a failed or cancelled
    // save does not change where the next dialog opens.
    const auto error = WriteFileData (chosen, data);
    if (error.isNotEmpty())
        DialogService::Get().ShowAlertAsync (juce::MessageBoxIconType::WarningIcon, kTitle, error);
    else if (m_configuration != nullptr)
        m_configuration->m_lastFileFolder = juce::File::addTrailingSeparator (chosen.getParentDirectory().getFullPathName());
}

// Switches all controls off while the unit is busy and on again afterwards. The close button stays
// usable throughout, and the header overlay is left out because it works the other way round.
void KorChange::SetControlsEnabled (bool enabled)
{
    m_controlsEnabled = enabled;
    for (auto& [name, widget] : m_widgets)
        if (name != "labelTableListBoxHeaderOverlay" && name != "closeSmallX")
            widget->setEnabled (enabled);
    for (juce::Component* c : { (juce::Component*) m_pagination.get(), (juce::Component*) m_tablePresets.get(),
                                (juce::Component*) m_tableCabs.get() })
        if (c != nullptr)
            c->setEnabled (enabled);
    if (m_detailsComponent != nullptr)
        m_detailsComponent->SetButtonsEnabled (enabled);
    // Shown only while the controls are off, when it lies over the table header and takes the
    // clicks meant for it.
    if (auto* overlay = Widget ("labelTableListBoxHeaderOverlay"))
        overlay->setVisible (! enabled);
}

// Brings the clicked tab to the front without searching, since each kind keeps its own results and
// state.
void KorChange::SwitchTab (juce::Component* clicked)
{
    const bool cabs = clicked == Widget ("labelTabOverlayCab");
    // A click on the tab already in front changes nothing, so its page and filter text are not set
    // anew.
    if (auto* front = Widget (cabs ? "tabCab" : "tabPreset"); front != nullptr && front->isVisible())
        return;
    // Must come first, because RestoreTabState, the position label and the details all work on the
    // kind this value selects.
    m_search.m_currentTab = cabs ? kTabCabs : kTabPresets;
    RestoreTabState();
    ShowTab (cabs);
    UpdatePositionLabel();
    ShowSelectedDetails();
}

// Changes only what is visible and which table is active; m_currentTab is the caller's business.
// The audition target belongs to cabs and the product filter to presets, so they swap with the
// tab.
void KorChange::ShowTab (bool cabs)
{
    const auto show = [this] (const char* name, bool visible) {
        if (auto* c = Widget (name))
            c->setVisible (visible);
    };
    show ("tabPreset", ! cabs);
    show ("tabCabBack", ! cabs);
    show ("tabPresetBack", cabs);
    show ("tabCab", cabs);
    if (m_detailsComponent != nullptr)
        m_detailsComponent->ShowAuditionTarget (cabs);
    if (m_tableCabs != nullptr)
        m_tableCabs->setVisible (cabs);
    if (m_tablePresets != nullptr)
        m_tablePresets->setVisible (! cabs);
    m_activeTable = cabs ? m_tableCabs.get() : m_tablePresets.get();
    show ("searchProductsBackground", ! cabs);
    show ("labelSearchProducts", ! cabs);
}

// Loads the current tab's filter, page size and page into the widgets that both tabs share. The
// editor is set without notification, as this is not typing.
void KorChange::RestoreTabState()
{
    const auto& state = m_search.State (kindOfCurrentTab);
    if (auto* editor = WidgetAs<juce::TextEditor> ("editFilterTerms"))
        editor->setText (state.filterText, false);
    SetFilterLabel (state.filterText);
    SetResultsPerPageText (state.itemsPerPage);
    const auto total = m_search.Total (kindOfCurrentTab);
    SetupPagination (total, state.itemsPerPage == kAllResults ? total : state.itemsPerPage, true);
    // The bar may still hold the other tab's page, so it is set here; a page number below 1 is
    // shown as page 1.
    SetPaginationPage (juce::jmax (1, state.pageNumber));
}

//==============================================================================
void KorChange::ApplyAutoAuditionRule()
{
    // Called after a change of selection or sort order. Without the tick a leftover suppression is
    // dropped, so it cannot swallow an audition after the box is ticked later.
    const bool ticked = m_detailsComponent != nullptr && m_detailsComponent->IsAutoAuditionTicked();
    if (! ticked)
    {
        m_search.m_suppressNextAudition = false;
        return;
    }
    // The flag works once: it skips this audition and is cleared, and the next change auditions
    // again.
    if (m_search.m_suppressNextAudition)
        m_search.m_suppressNextAudition = false;
    else
        AuditionSelected (CurrentKind());
}

void KorChange::OnDetailsNotice (int reason)
{
    auto& state = m_search.State (kindOfCurrentTab);
    const int row = SelectedRow();
    switch (reason)
    {
        case KorChangeDetailsComponent::noticePrevious:
        {
            // No selection means there is nothing to step from. It also covers a missing active
            // table, for which SelectedRow gives -1.
            if (row < 0)
                return;
            // Within a page only the selection moves; the table's own notice then refreshes the
            // details and the position label.
            if (row > 0)
            {
                m_activeTable->selectRow (row - 1);
                return;
            }
            // Stepping back from row 0 of page 3 loads page 2. From page 1 the number would become
            // 0, so it is put back to 1 and nothing is searched.
            if (--state.pageNumber < 1)
            {
                state.pageNumber = 1;
                return;
            }
            const WaitCursor wait (*this);
            Search (state.pageNumber, kindOfCurrentTab, true);
            SetPaginationPage (state.pageNumber);
            // Search has selected row 0, but stepping backwards should land on the end of the
            // previous page, so the last row is selected: row 49 for a page size of 50.
            m_activeTable->selectRow (m_search.PageSize (kindOfCurrentTab) - 1);
            if (state.itemsPerPage == kDefaultItemsPerPage)
                m_activeTable->scrollToEnsureRowIsOnscreen (0);
            UpdatePositionLabel();
            return;
        }
        case KorChangeDetailsComponent::noticeNext:
        {
            if (row < 0)
                return;
            // Uses the number of results actually on the page, which can be smaller than the page
            // size on the last page.
            const int lastResultRow = m_activeTable->GetModel() != nullptr ? m_activeTable->GetModel()->m_resultCount - 1 : -1;
            if (row < lastResultRow)
            {
                m_activeTable->selectRow (row + 1);
                return;
            }
            const int pages = m_pagination != nullptr ? m_pagination->m_pageCount : 1;
            // On the last result of page 3 of 3 the number becomes 4, is put back to 3, and the
            // selection stays. Without a bar there is just one page.
            if (++state.pageNumber > pages)
            {
                state.pageNumber = pages;
                return;
            }
            const WaitCursor wait (*this);
            Search (state.pageNumber, kindOfCurrentTab, true);
            SetPaginationPage (state.pageNumber);
            UpdatePositionLabel();
            return;
        }
        case KorChangeDetailsComponent::noticeAudition:
            // An audition asked for by button also uses up a pending suppression, in which case
            // nothing is sent this time.
            if (m_search.m_suppressNextAudition)
                m_search.m_suppressNextAudition = false;
            else
                AuditionSelected (CurrentKind());
            return;
        case KorChangeDetailsComponent::noticeSaveToDisk:
            SaveSelectedToDisk();
            return;
        case KorChangeDetailsComponent::noticeSaveToDevice:
        {
            juce::MemoryBlock data;
            juce::String name;
            // Downloads as for an audition, but sends with false so the item is saved rather than
            // auditioned, and leaves the controls enabled.
            if (! DownloadItem (CurrentKind(), data, name))
                return;
            if (CurrentKind() == kindCabs)
                SendCabToUnit (data, false, 0);
            else
                SendPresetToUnit (data, false);
            return;
        }
        default:
            return;
    }
}

void KorChange::OnTableNotice (int reason)
{
    if (reason == KorChangeTableListBox::noticeDoubleClicked || reason == KorChangeTableListBox::noticeSelectionChanged)
    {
        ShowSelectedDetails();
        UpdatePositionLabel();
        // A changed selection auditions only while auto audition is ticked; a double click asks
        // for it outright and ignores the tick, though a pending suppression still cancels it
        // once.
        if (reason == KorChangeTableListBox::noticeSelectionChanged)
            ApplyAutoAuditionRule();
        else if (m_search.m_suppressNextAudition)
            m_search.m_suppressNextAudition = false;
        else
            AuditionSelected (CurrentKind());
    }
    else if (reason == KorChangeTableListBox::noticeSortRequested)
    {
        // The table writes the requested column and direction straight into m_search, where the
        // next search finds them. A new order makes the old page meaningless, so the search starts
        // again at page 1.
        m_activeTable->GetChangeNotice (&m_search.m_sortBy, &m_search.m_sortForwards);
        Search (1, kindOfCurrentTab, true);
        SetPaginationPage (1);
        ApplyAutoAuditionRule();
    }
}

// Sorts out which part reported a change. The larger parts are compared first by pointer and asked
// for their reason; the remaining sources are skin widgets found by name.
void KorChange::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == nullptr)
        return;
    if (m_detailsComponent != nullptr && source == m_detailsComponent.get())
        return OnDetailsNotice (m_detailsComponent->GetChangeNotice());
    // Notices from the hidden table match no branch and are dropped, which is what allows both
    // kinds to be searched together.
    if (m_activeTable != nullptr && source == m_activeTable)
        return OnTableNotice (m_activeTable->GetChangeNotice());
    if (m_pagination != nullptr && source == m_pagination.get())
    {
        const auto reason = m_pagination->GetReason();
        if (reason >= 1 && reason <= 5)
            OnPageChosen();
        return;
    }
    if (m_splitter != nullptr && source == m_splitter.get())
    {
        const auto reason = m_splitter->GetNotifyReason();
        if (reason == ORNWindowSplitter::kReasonDragging || reason == ORNWindowSplitter::kReasonSettled)
            OnSplitterMoved();
        return;
    }
    // A widget is stored as a Component, whose address can differ from that of its
    // ChangeBroadcaster part. It is therefore cast to the parameter class and from there to the
    // broadcaster before comparing.
    const auto isSource = [this, source] (const char* name) {
        auto* param = dynamic_cast<ORNEffectParam_Impl*> (Widget (name));
        return param != nullptr && static_cast<juce::ChangeBroadcaster*> (param) == source;
    };
    // Does not check for null, so it may only be called after isSource has confirmed the same
    // name, as the conditions below do.
    const auto reasonOf = [this] (const char* name) { return WidgetAs<ORNEffectParam_Impl> (name)->GetNotifyReason(); };
    if (isSource ("btnSearch") && reasonOf ("btnSearch") == kNotifyActivated)
        SearchBothKinds();
    else if (isSource ("btnResultsPerPage") && reasonOf ("btnResultsPerPage") == kNotifyActivated)
        ChooseResultsPerPage();
    else if (isSource ("labelSearchFields") && reasonOf ("labelSearchFields") == kNotifyFocus)
        ChooseSearchField();
    else if (isSource ("labelSearchSetups") && reasonOf ("labelSearchSetups") == kNotifyFocus)
        ChooseSetup();
    else if (isSource ("labelSearchProducts") && reasonOf ("labelSearchProducts") == kNotifyFocus)
        ChooseProduct();
}

void KorChange::buttonClicked (juce::Button* button)
{
    // The null test matters: Widget gives null for a name missing from the skin, so a null button
    // would otherwise match it.
    const auto is = [this, button] (const char* name) { return button != nullptr && button == Widget (name); };
    if (is ("closeSmallX"))
    {
        // Inside a window, closing is left to that window's own handler; the dialog hides itself
        // only when it has no such parent. keyPressed does the same for Escape.
        if (auto* window = findParentComponentOfClass<juce::DocumentWindow>())
            window->closeButtonPressed();
        else
            Close();
    }
    else if (is ("searchBackground"))
        StartEditing (WidgetAs<juce::TextEditor> ("editSearchTerms"), "labelSearchText", "labelClearSearchText");
    else if (is ("filterBackground"))
        StartEditing (WidgetAs<juce::TextEditor> ("editFilterTerms"), "labelFilterText", "labelClearFilterText");
    else if (is ("searchFieldsBackground"))
        ChooseSearchField();
    else if (is ("searchSetupsBackground"))
        ChooseSetup();
    else if (is ("searchProductsBackground"))
        ChooseProduct();
    else if (is ("ddResultsPerPage"))
        ChooseResultsPerPage();
    else if (is ("helpSearch"))
    {
        juce::StringArray paragraphs (kSetupHelp, (int) std::size (kSetupHelp));
        DialogService::Get().ShowAlertAsync (juce::MessageBoxIconType::InfoIcon, "Determining Your Setup",
                                             paragraphs.joinIntoString ("\n\n"));
    }
}

// Receives the clicks on the labels registered as mouse listeners, and on the dialog itself, which
// match no label and are ignored.
void KorChange::mouseDown (const juce::MouseEvent& e)
{
    auto* under = e.eventComponent;
    if (under == Widget ("labelSearchText"))
        StartEditing (WidgetAs<juce::TextEditor> ("editSearchTerms"), "labelSearchText", "labelClearSearchText");
    else if (under == Widget ("labelFilterText"))
        StartEditing (WidgetAs<juce::TextEditor> ("editFilterTerms"), "labelFilterText", "labelClearFilterText");
    else if (under == Widget ("labelClearSearchText"))
    {
        // Clearing the terms only updates the field and its label; the results stay until the next
        // search. Clearing the filter, further down, searches the current tab at once.
        if (auto* editor = WidgetAs<juce::TextEditor> ("editSearchTerms"))
            editor->setText ({}, false);
        ShowTerms();
    }
    else if (under == Widget ("labelClearFilterText"))
    {
        if (auto* editor = WidgetAs<juce::TextEditor> ("editFilterTerms"))
            editor->setText ({}, false);
        SetFilterLabel ({});
        Search (1, kindOfCurrentTab, true);
        SetPaginationPage (1);
    }
    else if (under != nullptr && (under == Widget ("labelTabOverlayPreset") || under == Widget ("labelTabOverlayCab")))
        SwitchTab (under);
}

// Only Escape is handled; returning false for other keys lets them travel on to the parent.
bool KorChange::keyPressed (const juce::KeyPress& key)
{
    if (key != juce::KeyPress::escapeKey)
        return false;
    if (auto* window = findParentComponentOfClass<juce::DocumentWindow>())
        window->closeButtonPressed();
    else
        Close();
    return true;
}

// Draws from back to front: the background stretched over the whole dialog, then the logo and
// header fitted into their bounds with their proportions kept, then the strip behind the
// scrollbar. Images the skin did not supply are skipped, and the child widgets are painted on top
// afterwards.
void KorChange::paint (juce::Graphics& g)
{
    if (m_background.isValid())
        g.drawImage (m_background, getLocalBounds().toFloat());
    const auto fit = juce::RectanglePlacement (juce::RectanglePlacement::centred);
    if (m_logo.isValid())
        g.drawImage (m_logo, m_logoBounds.toFloat(), fit);
    if (m_header.isValid())
        g.drawImage (m_header, m_headerBounds.toFloat(), fit);
    g.setColour (m_scrollbarBackgroundColour);
    g.fillRect (m_scrollbarBackground);
}
