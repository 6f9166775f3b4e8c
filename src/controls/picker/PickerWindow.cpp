/*
 * Shows a list of items with search, bank, colour, sort and filter choices and reports what the
 * user picks to one owner. The constructor builds the widgets from a skin section; one that the
 * skin lacks stays null, hence the many null checks. ShowItems copies the items, installs the
 * owner and defers the first fill, so settings made right after it share one refill. Widget events
 * arrive in changeListenerCallback or buttonClicked, which refill the list or call SetResult. The
 * owner is then notified asynchronously and fetches the outcome with GetResult or GetResultValues.
 */
#include "controls/picker/PickerWindow.h"

#include "controls/widgets/DropDownCtrl.h"
#include "device/OstraGlobalConfiguration.h"
#include "skin/DialogService.h"
#include "skin/ProductName.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"
#include "widgets/KorFxReadout.h"
#include "widgets/ORNDrawableButton.h"
#include "widgets/ORNLabelComponent.h"
#include "widgets/ORNPaintedButton.h"
#include "widgets/RectTextButton.h"
#include "widgets/SLCStatusLine.h"
#include "widgets/SkinButtonFactory.h"

namespace
{
// Serves as the title label's height when the skin gives none, and as the strip in which mouseDown
// accepts the export shortcut.
constexpr int kTitleBarHeight = 57;
// CommitSelection ignores choices up to and including this long after opening: with m_showTime at
// 1000, a click at 1200 is dropped and one at 1201 counts.
constexpr juce::uint32 kChoiceGuardMs = 200;

juce::uint32 Argb (const juce::XmlElement& e, const char* name, juce::uint32 fallback = 0)
{
    // The fallback applies only when the attribute is absent. Its default of 0 is fully
    // transparent, which several users of these colours treat as "off".
    return SkinAttributes::Has (e, name) ? ColourFromSkinName (e.getStringAttribute (name)).getARGB() : fallback;
}

// Takes null so that callers need not know which widgets the skin defined.
void ShowIf (juce::Component* c, bool show)
{
    if (c != nullptr)
        c->setVisible (show);
}

void EnableIf (juce::Component* c, bool enable)
{
    if (c != nullptr)
        c->setEnabled (enable);
}

/** The widgets made the same way by kind: the element's name, the member it
    fills and the name a screen reader says. */
struct SKIN_BUTTON_ROW
{
    const char* name;
    // A pointer to member lets one table row name the PickerWindow field that CreateWidget fills.
    std::unique_ptr<RectTextButton> PickerWindow::*slot;
    const char* access;
    // When false, a mouse click leaves the keyboard focus where it was, usually on the list; the
    // button can still be reached by keyboard.
    bool clickFocus;
};
struct PAINTED_ROW
{
    const char* name;
    std::unique_ptr<ORNPaintedButton> PickerWindow::*slot;
    const char* access;
};
struct DROPDOWN_ROW
{
    const char* name;
    std::unique_ptr<DropDownCtrl> PickerWindow::*slot;
    const char* access;
};

const SKIN_BUTTON_ROW kSkinButtons[] = {
    { "btnRefresh", &PickerWindow::m_refresh, "Refresh", false },
    { "btnPushpin", &PickerWindow::m_pin, "Pin window open", false },
    { "btnClose", &PickerWindow::m_close, "Close", true },
};
const PAINTED_ROW kPaintedButtons[] = {
    { "btnManage", &PickerWindow::m_manage, "Manage" },
    { "btnSave", &PickerWindow::m_save, "Save" },
    { "btnCancel", &PickerWindow::m_cancel, "Cancel" },
    { "btnSortAlpha", &PickerWindow::m_sortAlpha, "Sort A to Z" },
    { "btnPbBank", &PickerWindow::m_pbBanks, "PB Banks" },
};
const DROPDOWN_ROW kDropDowns[] = {
    { "dropdownBank", &PickerWindow::m_bankDropDown, "Bank" },
    { "dropdownSort", &PickerWindow::m_sortDropDown, "Sort by" },
    { "dropdownFilter", &PickerWindow::m_filterDropDown, "Filter" },
};

// Returns a pointer into the static table, or null for a name it does not hold. The comparison is
// by text, since a juce::String is compared with the C string.
template <typename Row, size_t N>
const Row* FindRow (const Row (&rows)[N], const juce::String& name)
{
    for (auto& row : rows)
        if (name == row.name)
            return &row;
    return nullptr;
}
} // namespace

// The escaped bytes go through CharPointer_UTF8 because juce::String's plain char constructor
// expects ASCII only.
const juce::String PickerWindow::multiSelectTooltip = juce::String ("MULTI-SELECT MODE") + "\n"
    + "Toggle to enable multiple selections for the purpose of assigning colors."
    + "\n\n" + juce::String (juce::CharPointer_UTF8 ("\xe2\x80\xa2")) + " Click to select, shift-click to select a range."
    + "\n\n" + juce::String (juce::CharPointer_UTF8 ("\xe2\x80\xa2")) + " Hold Control to select non-adjacent entries."
    + "\n\n" + juce::String (juce::CharPointer_UTF8 ("\xe2\x80\xa2")) + " Right-click any selected item to assign a color to all.";

PickerWindow::PickerWindow (int width, int height, const juce::String& skinSection, SkinManager* skin,
                            OstraGlobalConfiguration* configuration, ImageDepot* colorMenu)
    : m_configuration (configuration), m_colorMenu (colorMenu), m_skin (skin), m_skinSection (skinSection)
{
    setSize (width, height);
    // Must come first: the calls below act on the widgets made here, and skip those that are still
    // null.
    InitializeSkinComponents();
    ShowIf (m_manage.get(), true);
    ShowIf (m_refresh.get(), true);
    EnableIf (m_pin.get(), true);
    ShowIf (m_pin.get(), true);
    ShowQuickJump (true);
    ShowIf (m_save.get(), false);
    ShowIf (m_cancel.get(), false);
    if (m_list != nullptr)
        m_list->m_multiSelect = false;
    ShowIf (m_sortAlpha.get(), false);
    ShowIf (m_pbBanks.get(), false);
    ShowIf (m_title.get(), false);
    // An empty text selects the placeholder that the skin gave for the search field.
    SetSearchPlaceholder ({});
    FillSortFilterDropDowns();
    setVisible (false);
}

PickerWindow::~PickerWindow()
{
    // A refill that is still queued must not run on a destroyed window.
    cancelPendingUpdate();
    removeAllChangeListeners();
}

//==============================================================================
void PickerWindow::InitializeSkinComponents()
{
    // Without a skin or its section the window has no widgets and no list, and the other methods
    // then do nothing to them.
    if (m_skin == nullptr)
        return;
    auto* section = m_skin->FindSection (m_skinSection);
    if (section == nullptr)
        return;
    // The order is required: CreateList places the list at m_viewportBounds, and the widgets are
    // shifted by m_dlgBounds, both read here. Widgets are added after the list and so lie in front
    // of it.
    ReadWindowStyle (*section);
    CreateList (*section);
    for (auto* e : section->getChildWithTagNameIterator ("Widget"))
        CreateWidget (*e);
}

void PickerWindow::ReadWindowStyle (const juce::XmlElement& s)
{
    using namespace SkinAttributes;
    // dlgBounds and viewportBounds are both in window coordinates, while widget bounds in the skin
    // are relative to the dialog and get shifted later.
    m_dlgBounds = ParseRectangle (s.getStringAttribute ("dlgBounds"));
    m_viewportBounds = ParseRectangle (s.getStringAttribute ("viewportBounds"));
    m_overlayColor = Argb (s, "overlayColor");
    m_titleBarColor = Argb (s, "titleBarColor");
    m_viewportColor = Argb (s, "viewportColor");
    // Colours that pass their own member as fallback keep its initial value when the skin is
    // silent; those without a fallback become transparent.
    m_dialogOutlineColor = Argb (s, "dialogOutlineColor", m_dialogOutlineColor);
    m_barEdgeColor = Argb (s, "barEdgeColor", m_barEdgeColor);
    m_viewportPaddingY = Int (s, "viewportPaddingY");
    m_columnDividerColor = Argb (s, "columnDividerColor");
    m_assignedNumberColor = Argb (s, "assignedNumberColor", m_assignedNumberColor);
    m_stripeColor = Argb (s, "stripeColor", m_stripeColor);
    m_bankOutlineColor = Argb (s, "bankOutlineColor", m_bankOutlineColor);
    m_bankOutlineRadius = (float) Real (s, "bankOutlineRadius", 4.0);
}

void PickerWindow::CreateList (const juce::XmlElement& s)
{
    using namespace SkinAttributes;
    const auto numbersSize = (float) Real (s, "numbersFontSize");
    const auto namesSize = (float) Real (s, "namesFontSize");
    // The height is raised to at least 1, so a missing or zero size in the skin still gives a
    // usable font.
    auto font = [&] (const char* name, float size) {
        return Font (*m_skin, s.getStringAttribute (name), juce::Font()).withHeight (juce::jmax (1.0f, size));
    };
    const auto numberFont = font ("fontNumber", numbersSize);
    const auto regular = font ("fontPresetName", namesSize), bold = font ("fontBold", namesSize);
    const auto italic = font ("fontItalic", namesSize), boldItalic = font ("fontItalicBold", namesSize);

    const auto& vb = m_viewportBounds;
    m_list = std::make_unique<OrnScrollableListCtrl> (vb.getX(), vb.getY(), vb.getWidth(), vb.getHeight());
    auto& list = *m_list;
    list.m_minColumnWidth = Int (s, "cellWidth") + Int (s, "columnWidthSpacer");
    list.m_minRowHeight = Int (s, "cellHeight");
    list.SetCellFont (&numberFont, Argb (s, "numbersColor"), numbersSize);
    list.SetAltCellFont (&numberFont, Argb (s, "numbersColor"), numbersSize);
    const auto namesColor = Argb (s, "namesColor", 0xFF000000);
    // A selected colour of 0, whether absent or written so, means that selected names keep the
    // normal colour.
    const auto namesSelected = Argb (s, "namesColorSelected");
    list.SetCellFonts (&regular, &bold, &italic, &boldItalic, namesColor, namesSize, namesSelected != 0 ? namesSelected : namesColor);
    list.SetCellColours (Argb (s, "mouseOverColor"), Argb (s, "selectionColor"), Argb (s, "overlappingColor"));
    list.m_hoverOverlay = Bool (s, "hoverOverlay");
    // The same convention as above: 0 turns the separate colour for an unfocused selection off.
    const auto unfocused = Argb (s, "selectionColorUnfocused");
    list.m_useUnfocusedSelectionColour = unfocused != 0;
    list.m_unfocusedSelectionColour = unfocused;
    list.m_accentColour = Argb (s, "selectionAccentColor");
    list.m_accentWidth = Int (s, "selectionAccentWidth");
    list.m_fillInset = juce::jmax (0, Int (s, "cellFillInset"));
    list.m_fillRadius = (float) Real (s, "cellFillRadius");
    list.m_rightPadding = juce::jmax (0, Int (s, "cellRightPadding"));
    list.m_boldCurrentItem = Bool (s, "boldCurrentItem", true);
    list.m_underlineCurrentItem = Bool (s, "underlineCurrentItem", true);
    list.m_badgeAreaWidth = juce::jmax (0, Int (s, "badgeAreaWidth"));
    const auto badgeSize = (float) Real (s, "badgeFontSize");
    // The badge size doubles as the switch: at 0 or less no badges are shown and the list's badge
    // font is left alone.
    m_showBadges = badgeSize > 0.0f;
    if (m_showBadges)
    {
        list.m_useBadgeFont = true;
        list.m_badgeFont = font ("fontBadge", badgeSize);
        list.m_badgeFontHeight = badgeSize;
    }
    if (Has (s, "cellIcon"))
        list.SetDefaultCellIcon (m_skin->GetImage (s.getStringAttribute ("cellIcon")));
    list.SetScrollBarThickness();
    // Clicks, activations and drags in the list reach changeListenerCallback through this
    // registration.
    list.addChangeListener (this);
    addAndMakeVisible (list);
}

void PickerWindow::CreateWidget (const juce::XmlElement& e)
{
    // The tables are searched first, then the search widgets, then the rest; an unknown name is
    // ignored. The arrow binds tighter than the member pointer operator, so the row's slot is read
    // before it is applied to this window.
    const auto name = e.getStringAttribute ("name");
    if (auto* row = FindRow (kSkinButtons, name))
        this->*row->slot = CreateButton (e, row->access, row->clickFocus);
    else if (auto* painted = FindRow (kPaintedButtons, name))
        this->*painted->slot = CreatePainted (e, painted->access);
    else if (auto* dropDown = FindRow (kDropDowns, name))
        this->*dropDown->slot = CreateDropDown (e, dropDown->access);
    else if (! CreateSearchWidget (e, name))
        CreateOtherWidget (e, name);
}

// Returns whether the name belongs to the search group, not whether a widget was made: a clear
// button that could not be created still gives true, so CreateOtherWidget is not tried.
bool PickerWindow::CreateSearchWidget (const juce::XmlElement& e, const juce::String& name)
{
    using namespace SkinAttributes;
    const auto origin = m_dlgBounds.getPosition();
    if (name == "fieldSearch")
    {
        // The search field's frame is a shape drawn by paint and not a component, so its bounds
        // are shifted here instead of by MoveToDialog.
        ReadRectShapeProperties (&e, &m_fieldSearch);
        m_fieldSearch.bounds.translate ((float) origin.x, (float) origin.y);
    }
    else if (name == "editSearch")
    {
        READOUT_PROPERTIES p;
        KorFxReadout::ReadProperties (m_skin, &e, &p);
        // The limit of 31 characters and the character set are given twice: in the properties
        // before creation, and to the finished control below. Keep both in step.
        p.lengthRestricted = true;
        p.maxLength = 31;
        p.allowedChars = READOUT_PROPERTIES::PrintableAscii();
        p.editable = true;
        m_search = KorFxReadout::Create (p);
        m_search->SetInputRestrictions (31, READOUT_PROPERTIES::PrintableAscii());
        m_search->ApplyEditorSkin (&e);
        MoveToDialog (m_search.get());
        m_search->addChangeListener (this);
        ApplyAccessibilityLabel (m_search.get(), &e, "Search");
        m_placeholderText = e.getStringAttribute ("placeholderText");
        m_placeholderColor = ColourFromSkinName (Text (e, "placeholderColor", "ff999999")).getARGB();
        addAndMakeVisible (*m_search);
    }
    else if (name == "btnSearchClear")
    {
        // This button reports through buttonClicked, as this window is passed as its listener.
        m_searchClear = ORNDrawableButton::CreateFromSkin (m_skin, &e, name, this, false);
        if (m_searchClear != nullptr)
        {
            MoveToDialog (m_searchClear.get());
            m_hideClearWhenEmpty = Bool (e, "hideWhenEmpty");
            ApplyAccessibilityLabel (m_searchClear.get(), &e, "Clear search");
            addAndMakeVisible (*m_searchClear);
        }
    }
    else if (name == "labelSearchIcon")
    {
        m_searchIcon = CreateLabel (e);
        // The icon is decoration: mouse clicks pass through to what lies beneath, and screen
        // readers skip it.
        m_searchIcon->setInterceptsMouseClicks (false, false);
        m_searchIcon->setAccessible (false);
    }
    else
        return false;
    return true;
}

void PickerWindow::CreateOtherWidget (const juce::XmlElement& e, const juce::String& name)
{
    using namespace SkinAttributes;
    const auto origin = m_dlgBounds.getPosition();
    if (name == "labelColorFilter")
    {
        m_colorFilterCaption = CreateLabel (e);
        m_colorFilterCaption->setInterceptsMouseClicks (false, false);
    }
    else if (name == "statusLine")
        CreateStatusLine (e);
    else if (name == "labelTitle")
    {
        WIDGET_PROPERTIES p;
        ORNLabelComponent::ReadProperties (m_skin, &e, &p);
        // The height is filled in before creation, so a title without one spans the whole title
        // bar.
        if (p.bounds.getHeight() == 0)
            p.bounds.setHeight (kTitleBarHeight);
        m_title = ORNLabelComponent::Create (p);
        MoveToDialog (m_title.get());
        addAndMakeVisible (*m_title);
        // Kept because ShowTitle sets the colour again each time, and ShowStatusMessage borrows it
        // for its own label.
        m_titleTextColor = m_title->findColour (juce::Label::textColourId).getARGB();
    }
    else if (name == "labelJump")
        m_jumpLabel = CreateLabel (e);
    else if (name == "slotJumpButton")
    {
        // CreateJumpButtons reads the step deltaX from this shape, so the skin must list
        // slotJumpButton before btnJump.
        ReadRoundRectProperties (&e, &m_slotJump);
        m_slotJump.bounds.translate ((float) origin.x, (float) origin.y);
    }
    else if (name == "btnJump")
        CreateJumpButtons (e, Int (e, "selectionWidth"));
    else if (name == "slotManageButton" || name == "slotSaveButton" || name == "slotCancelButton")
    {
        // These shapes are drawn behind their buttons by paint, and only while the button is
        // visible.
        auto& slot = name == "slotManageButton" ? m_slotManage : name == "slotSaveButton" ? m_slotSave : m_slotCancel;
        ReadRoundRectProperties (&e, &slot);
        slot.bounds.translate ((float) origin.x, (float) origin.y);
    }
    else if (name == "labelFilterColor")
    {
        m_colorFilterButton = CreateButton (e, "Filter by color", true);
        m_colorFilterTextAny = e.getStringAttribute ("colorFilterTextAny");
    }
    else if (name == "btnMultiSelection")
    {
        m_multiSelect = CreateButton (e, "Multi-select for colors", true);
        if (m_multiSelect != nullptr)
            m_multiSelect->setTooltip (multiSelectTooltip);
    }
}

void PickerWindow::CreateStatusLine (const juce::XmlElement& e)
{
    using namespace SkinAttributes;
    m_status = std::make_unique<SLCStatusLine>();
    // This is the line's full place. LayOutStatusLine starts from it each time, so repeated
    // narrowing does not add up.
    m_statusBounds = ReadBounds (e) + m_dlgBounds.getPosition();
    m_status->setBounds (m_statusBounds);
    m_status->m_font = Font (*m_skin, e.getStringAttribute ("font"), juce::Font());
    m_status->m_fontHeight = (float) Real (e, "fontSize", 16.0);
    m_status->m_rightFontHeight = (float) Real (e, "descriptionFontSize", 13.0);
    m_status->m_leftColour = ColourFromSkinName (Text (e, "numberColor", "ff8c8c8c")).getARGB();
    m_status->m_middleColour = ColourFromSkinName (Text (e, "nameColor", "ffe4e4e4")).getARGB();
    m_status->m_rightColour = ColourFromSkinName (Text (e, "descriptionColor", "ff6f6f6f")).getARGB();
    m_status->m_overrideColour = ColourFromSkinName (Text (e, "emptyColor", "ff8c8c8c")).getARGB();
    m_status->m_gap = Int (e, "gap", 10);
    m_emptyStatusText = Text (e, "emptyText", "Nothing selected");
    m_status->SetText (m_emptyStatusText);
    addAndMakeVisible (*m_status);
}

void PickerWindow::MoveToDialog (juce::Component* c) const
{
    // Turns dialog coordinates into window coordinates: with the dialog at (100, 50), a widget at
    // (10, 8) goes to (110, 58). Call it once for each widget, since a second call would shift it
    // again.
    if (c != nullptr)
        c->setTopLeftPosition (c->getPosition() + m_dlgBounds.getPosition());
}

std::unique_ptr<ORNLabelComponent> PickerWindow::CreateLabel (const juce::XmlElement& e)
{
    WIDGET_PROPERTIES p;
    ORNLabelComponent::ReadProperties (m_skin, &e, &p);
    auto l = ORNLabelComponent::Create (p);
    MoveToDialog (l.get());
    addAndMakeVisible (*l);
    return l;
}

std::unique_ptr<RectTextButton> PickerWindow::CreateButton (const juce::XmlElement& e, const char* access,
                                                            bool clickFocus)
{
    // The result may be null when the skin element yields no button; it is passed on as it is and
    // the field stays empty.
    auto b = CreateSkinButton (m_skin, &e);
    if (b != nullptr)
    {
        MoveToDialog (b.get());
        b->setWantsKeyboardFocus (true);
        b->setMouseClickGrabsKeyboardFocus (clickFocus);
        b->addListener (this);
        ApplyAccessibilityLabel (b.get(), &e, access);
        addAndMakeVisible (*b);
    }
    return b;
}

std::unique_ptr<ORNPaintedButton> PickerWindow::CreatePainted (const juce::XmlElement& e, const char* access)
{
    auto b = CreateSkinPaintedButton (m_skin, &e);
    if (b != nullptr)
    {
        MoveToDialog (b.get());
        b->setWantsKeyboardFocus (true);
        // Painted buttons report as change broadcasters and so arrive in changeListenerCallback,
        // unlike those of CreateButton, which use buttonClicked.
        b->addChangeListener (this);
        ApplyAccessibilityLabel (b.get(), &e, access);
        addAndMakeVisible (*b);
    }
    return b;
}

std::unique_ptr<DropDownCtrl> PickerWindow::CreateDropDown (const juce::XmlElement& e, const char* access)
{
    DROPDOWN_PROPERTIES p;
    DropDownCtrl::ReadProperties (m_skin, &e, &p);
    auto d = DropDownCtrl::Create (p);
    MoveToDialog (d.get());
    d->addChangeListener (this);
    ApplyAccessibilityLabel (d.get(), &e, access);
    addAndMakeVisible (*d);
    return d;
}

// Makes six buttons from one skin element. The first five jump to fixed positions and the sixth to
// the current selection; their component IDs carry the target that changeListenerCallback passes
// to JumpTo.
void PickerWindow::CreateJumpButtons (const juce::XmlElement& style, int selectionWidth)
{
    PAINTED_BUTTON_PROPERTIES p;
    ORNPaintedButton::ReadProperties (m_skin, &style, &p);
    if (! p.valid)
        return;
    const auto origin = m_dlgBounds.getPosition();
    for (int i = 0; i < 6; ++i)
    {
        auto q = p;
        // Each button sits i steps right of the first: with deltaX 60 the third is moved by 120.
        // The origin is added here, so MoveToDialog must not be called for these buttons.
        q.bounds = q.bounds.translated (i * m_slotJump.deltaX, 0) + origin;
        if (i < 5)
        {
            // The fixed jumps show a text in place of the skin's images, while the sixth button
            // keeps the images and drops the text.
            q.imageNormal = q.imageOver = q.imageDown = nullptr;
            // The labels come out as 000, 127, 255, 383 and 511: for i = 0 the -1 is raised to 0,
            // and the format pads to three digits. The IDs set below are 0, 128, 256, 384 and 512.
            q.labelText = juce::String::formatted ("%0.3d", juce::jmax (i * 128 - 1, 0));
        }
        else
        {
            q.labelText = {};
            q.toolTip = "Jump to current selection";
            if (selectionWidth > 0)
                q.bounds.setWidth (selectionWidth);
        }
        auto button = ORNPaintedButton::Create (q);
        if (button == nullptr)
            continue;
        if (i < 5)
            button->setComponentID (juce::String (i * 128));
        else
        {
            // -1 stands for the current selection and cannot clash with the other IDs, which are 0
            // or more.
            button->setComponentID ("-1");
            button->setDescription ("Jump to current selection");
        }
        button->setWantsKeyboardFocus (true);
        button->addChangeListener (this);
        addAndMakeVisible (*button);
        // The array takes over ownership, so the pointer is released from the unique_ptr.
        m_jumpButtons.add (button.release());
    }
}

//==============================================================================
void PickerWindow::paint (juce::Graphics& g)
{
    // Child components are painted after this method, so all it draws lies behind the list, the
    // buttons and the search text.
    g.fillAll (juce::Colour (m_overlayColor));
    const auto dlg = m_dlgBounds.toFloat();
    g.setColour (juce::Colour (m_titleBarColor));
    g.fillRoundedRectangle (dlg, 6.0f);
    g.setColour (juce::Colour (m_dialogOutlineColor));
    g.drawRoundedRectangle (dlg, 6.0f, 0.5f);
    if (m_list != nullptr)
    {
        const auto lb = m_list->getBounds();
        // The band behind the list is taller than the list by the padding at both ends: a list at
        // y 100 with height 400 and padding 4 gives a band from 96 with height 408.
        const juce::Rectangle<int> area (lb.getX(), lb.getY() - m_viewportPaddingY, juce::jmax (0, lb.getWidth()),
                                         juce::jmax (0, lb.getHeight() + 2 * m_viewportPaddingY));
        g.setColour (juce::Colour (m_viewportColor));
        g.fillRect (area);
        if (juce::Colour (m_barEdgeColor).getAlpha() != 0)
        {
            g.setColour (juce::Colour (m_barEdgeColor));
            // The two edge lines lie inside the band, in its first and last pixel row.
            g.fillRect (area.getX(), area.getY(), area.getWidth(), 1);
            g.fillRect (area.getX(), area.getBottom() - 1, area.getWidth(), 1);
        }
    }
    // Shapes follow the state of their widgets, which is why the methods that show or hide the
    // search, Manage, Save or jump buttons also call repaint.
    if (m_searchVisible)
        DrawRectShape (g, m_fieldSearch);
    if (m_manage != nullptr && m_manage->isVisible())
        DrawRoundRect (g, m_slotManage);
    if (m_save != nullptr && m_save->isVisible())
        DrawRoundRect (g, m_slotSave);
    if (m_cancel != nullptr && m_cancel->isVisible())
        DrawRoundRect (g, m_slotCancel);
    // The label's visibility stands for the whole jump row. There are five frames for six buttons,
    // as the one for the current selection has none, and they use the same step as
    // CreateJumpButtons.
    if (m_jumpLabel != nullptr && m_jumpLabel->isVisible())
        for (int i = 0; i < 5; ++i)
        {
            auto slot = m_slotJump;
            slot.bounds.translate ((float) (i * m_slotJump.deltaX), 0.0f);
            DrawRoundRect (g, slot);
        }
}

void PickerWindow::ApplyScale (bool setTransform)
{
    ApplyScaleTo (*this, setTransform);
}

//==============================================================================
void PickerWindow::ShowItems (juce::ChangeListener* listener, const juce::Array<SLC_ITEM*>& items,
                              const juce::Array<PICKER_BANK>& banks, juce::int32 currentValue, bool presetsMode,
                              const juce::String& searchText)
{
    // The modifier keys are read before any other work, so that they are those held when the
    // picker was opened.
    const auto mods = m_modifiers();
    juce::MouseCursor::showWaitCursor();
    // From here until handleAsyncUpdate runs, RequestRefill only queues. The owner can call
    // SetSortFilter and similar setters after this method without filling the list several times.
    m_refreshDeferred = true;

    // There is one owner at a time. Dropping the earlier one keeps it from receiving results meant
    // for the new caller.
    removeAllChangeListeners();
    m_owner = listener;
    if (listener != nullptr)
        addChangeListener (listener);

    m_currentValue = currentValue;
    // The caller may pass m_banks itself, in which case there is nothing to copy.
    if (&banks != &m_banks)
        m_banks = banks;
    m_presetsMode = presetsMode;
    SetListTitle (presetsMode ? "Presets" : "Items");

    // The sort and filter choice of the previous caller is discarded, so SetSortFilter must be
    // called after ShowItems to have an effect.
    m_sortFilter = {};
    FillSortFilterDropDowns();

    // The window keeps its own copies and the caller still owns its items. As the old copies are
    // deleted first, the passed pointers must not come from m_items.
    m_items.clear();
    for (auto* item : items)
        if (item != nullptr)
            m_items.add (new SLC_ITEM (*item));

    ShowPbBankButton (false, false);
    // Opening the picker with the command key held starts it pinned.
    if (mods.isCommandDown())
        SetPinned (true);

    setWantsKeyboardFocus (true);
    setVisible (true);
    // The shared picker sits among the content's overlays: opened from one
    // added after it (the songs window), it must come in front of that one.
    toFront (false);
    m_multiSelectHidden = false;
    SetColorAssignMode (false, 0);
    // Besides hiding an old message, this makes the search row visible again, which the bank
    // drop-down below depends on through m_searchVisible.
    ShowStatusMessage (false, {});

    if (m_bankDropDown != nullptr)
    {
        int position = -1;
        for (int i = 0; i < m_items.size(); ++i)
            if (m_items[i]->id == currentValue)
            {
                position = i;
                break;
            }
        int bank = 0;
        // The items are taken to lie in bank order, so the bank is found by adding up the counts.
        // With banks of 128 items, position 130 is not below 128, then is below 256, which gives
        // bank 1. If the value is not among the items, bank 0 is used.
        for (int b = 0, start = 0; position >= 0 && b < m_banks.size(); ++b)
        {
            if (position < start + m_banks[b].count)
            {
                bank = b;
                break;
            }
            start += m_banks[b].count;
        }
        juce::StringArray names, texts;
        juce::Array<int32_t> ids;
        for (int b = 0; b < m_banks.size(); ++b)
        {
            names.add ({});
            texts.add (m_banks[b].name);
            ids.add (b);
        }
        // The entry for all banks follows the real ones, so its index equals m_banks.size(), the
        // value selected below when the configuration asks for it.
        names.add ({});
        texts.add ("<All Banks>");
        ids.add (0xFFFF);
        const bool allBanks = m_configuration != nullptr && m_configuration->m_defaultAllBanks;
        m_bankDropDown->SetItems (names, texts, ids, {}, allBanks ? m_banks.size() : bank);
        // Hidden when the caller gave no banks, since only the entry for all banks would be left.
        m_bankDropDown->setVisible (m_searchVisible && ! m_banks.isEmpty());
    }

    ShowQuickJump (presetsMode);

    if (m_search != nullptr)
        m_search->SetValueText (searchText);
    // Comes after the search text is set, because the clear button's visibility depends on it.
    UpdateClearButton();

    RequestRefill();

    FocusList();
    if (m_list != nullptr)
        m_list->m_multiSelect = false;
    // Saving becomes possible once the list reports a selection; changeListenerCallback enables
    // the button then.
    EnableIf (m_save.get(), false);

    // Taken at the end, so the guard time of CommitSelection starts when the window is ready and
    // is not used up by a slow setup.
    m_showTime = m_clock();
    juce::MouseCursor::hideWaitCursor();
}

void PickerWindow::FreeItemLists (juce::Array<SLC_ITEM*>& items, juce::Array<PICKER_BANK>& banks)
{
    // For callers that own the item lists they gave to ShowItems. The window holds copies, so the
    // originals may be deleted even while it is open.
    for (auto* item : items)
        delete item;
    items.clear();
    banks.clear();
}

void PickerWindow::Close()
{
    // A second call does nothing, so a reset by a closed picker cannot disturb its state.
    if (! isVisible())
        return;
    // A queued refill is dropped before the items go, and the flags are cleared so that the next
    // opening starts afresh.
    cancelPendingUpdate();
    m_refreshDeferred = m_refreshPending = false;
    m_items.clear();
    ClearSearch (true);
    // With the owner gone, no further result is sent. The last result itself is kept and can still
    // be read.
    removeAllChangeListeners();
    m_owner = nullptr;
    SetPinned (false);
    // From here on the controls return to the state the constructor left, undoing what the owner
    // changed through the setters for this one use.
    ShowIf (m_manage.get(), true);
    ShowIf (m_save.get(), false);
    ShowIf (m_cancel.get(), false);
    if (m_list != nullptr)
    {
        m_list->m_multiSelect = false;
        m_list->m_dividerColour = 0;
        m_list->m_dividerWidth = 1;
        m_list->SetReorderMode (false);
    }
    ShowIf (m_refresh.get(), true);
    EnableIf (m_pin.get(), true);
    ShowIf (m_pin.get(), true);
    ShowQuickJump (true);
    ShowSortAlphaButton (false, false);
    ShowTitle (false, {});
    SetSearchPlaceholder ({});
    m_sortFilter = {};
    ShowIf (m_sortDropDown.get(), false);
    ShowIf (m_filterDropDown.get(), false);
    setWantsKeyboardFocus (false);
    setVisible (false);
    // Called after the window is hidden, because ShowPbBankButton asks for a refill when the
    // toggle changes on a visible window.
    ShowPbBankButton (false, false);
    // The list's layout fields are reset only if a grouping was set; the size is cleared last
    // because this test reads it.
    if (m_list != nullptr && m_groupingSize > 0)
    {
        m_list->m_layoutMode = 0;
        m_list->m_layoutCount = 0;
        m_list->m_groupSize = 0;
        m_list->repaint();
    }
    m_groupingSize = 0;
}

juce::int32 PickerWindow::GetResult (juce::int32& firstValue) const
{
    std::lock_guard<std::recursive_mutex> lock (m_resultLock);
    // An empty result gives 0, which may also be a real item id, so callers must look at the
    // returned code first.
    firstValue = m_resultValues.isEmpty() ? 0 : m_resultValues.getFirst();
    return m_resultCode;
}

juce::Array<juce::int32> PickerWindow::GetResultValues() const
{
    std::lock_guard<std::recursive_mutex> lock (m_resultLock);
    return m_resultValues;
}

// Stores the outcome and tells the owner. The change message is delivered later from the message
// loop, and several sent before then arrive as one, so the owner sees the latest result.
void PickerWindow::SetResult (juce::int32 code, const juce::Array<juce::int32>& values)
{
    {
        // Code and values change under one lock, so a reader cannot get the code of one choice
        // with the values of another. The lock is released before the message is sent.
        std::lock_guard<std::recursive_mutex> lock (m_resultLock);
        m_resultCode = code;
        m_resultValues = values;
    }
    // The owner runs after this handler has returned.
    if (m_owner != nullptr)
        sendChangeMessage();
}

void PickerWindow::RequestRefill()
{
    // While the window is being set up the request is noted and left to handleAsyncUpdate, so any
    // number of requests lead to one fill. Later requests are served at once.
    if (m_refreshDeferred)
    {
        m_refreshPending = true;
        triggerAsyncUpdate();
    }
    else
        RefreshList();
}

void PickerWindow::handleAsyncUpdate()
{
    const bool pending = m_refreshPending;
    // The flags are cleared before filling, so requests from now on go straight to RefreshList.
    m_refreshDeferred = m_refreshPending = false;
    if (pending && isVisible())
    {
        juce::MouseCursor::showWaitCursor();
        FillList (SearchText(), ActiveColorFilter());
        juce::MouseCursor::hideWaitCursor();
    }
}

//==============================================================================
void PickerWindow::SetSortFilter (const PICKER_SORT_FILTER& sortFilter)
{
    m_sortFilter = sortFilter;
    // An index that does not fit the names falls back to 0: a sort index of 2 with two names
    // becomes 0, and so does any index with an empty list.
    if (! juce::isPositiveAndBelow (m_sortFilter.sortIndex, m_sortFilter.sortNames.size()))
        m_sortFilter.sortIndex = 0;
    if (! juce::isPositiveAndBelow (m_sortFilter.filterIndex, m_sortFilter.filterNames.size()))
        m_sortFilter.filterIndex = 0;
    FillSortFilterDropDowns();
    if (isVisible())
        RequestRefill();
}

void PickerWindow::FillSortFilterDropDowns()
{
    if (m_sortDropDown != nullptr)
    {
        m_sortDropDown->SetItemTexts (m_sortFilter.sortNames, m_sortFilter.sortIndex);
        // An empty list of names is how a caller says that it offers no such choice.
        m_sortDropDown->setVisible (m_searchVisible && ! m_sortFilter.sortNames.isEmpty());
    }
    if (m_filterDropDown != nullptr)
    {
        m_filterDropDown->SetItemTexts (m_sortFilter.filterNames, m_sortFilter.filterIndex);
        m_filterDropDown->setVisible (m_searchVisible && ! m_sortFilter.filterNames.isEmpty());
    }
}

void PickerWindow::ShowSortAlphaButton (bool show, bool on)
{
    if (m_sortAlpha != nullptr)
    {
        // A hidden button is never left switched on, whatever the second argument says.
        m_sortAlpha->setToggleState (show && on, juce::dontSendNotification);
        m_sortAlpha->setEnabled (true);
        m_sortAlpha->setVisible (show);
    }
    UpdatePbBankEnabling();
    // The status line shares its row with this button and gives up or regains the space.
    LayOutStatusLine();
}

void PickerWindow::ShowPbBankButton (bool show, bool on)
{
    bool changed = false;
    if (m_pbBanks != nullptr)
    {
        // Compared before the state is written, since a refill is needed only if the toggle really
        // changes. Merely showing the button in the off state leaves the list alone.
        changed = m_pbBanks->getToggleState() != (show && on);
        m_pbBanks->setToggleState (show && on, juce::dontSendNotification);
        m_pbBanks->setVisible (show);
    }
    UpdatePbBankEnabling();
    LayOutStatusLine();
    if (isVisible() && changed)
        RequestRefill();
}

void PickerWindow::LayOutStatusLine()
{
    if (m_status == nullptr)
        return;
    // The line starts 16 pixels after the rightmost visible button while its right end stays put:
    // a place at x 20 with width 600 and a button ending at 100 give x 116 and width 504. Without
    // a visible button it gets its full place back.
    int x = m_statusBounds.getX();
    for (auto* b : { m_sortAlpha.get(), m_pbBanks.get() })
        if (b != nullptr && b->isVisible())
            x = juce::jmax (x, b->getRight() + 16);
    const int shift = x - m_statusBounds.getX();
    m_status->setBounds (x, m_statusBounds.getY(), juce::jmax (0, m_statusBounds.getWidth() - shift), m_statusBounds.getHeight());
}

void PickerWindow::ShowTitle (bool show, const juce::String& text)
{
    if (m_title != nullptr)
    {
        m_title->setText (text, juce::dontSendNotification);
        m_title->setColour (juce::Label::textColourId, juce::Colour (m_titleTextColor));
        m_title->setVisible (show);
    }
    // The title and the jump row exclude each other; showing one hides the other.
    ShowQuickJump (! show);
}

void PickerWindow::SetSearchVisible (bool visible)
{
    // Stored first because UpdateClearButton and FillSortFilterDropDowns read it. Making the row
    // visible does not force its parts: drop-downs without entries stay hidden.
    m_searchVisible = visible;
    ShowIf (m_search.get(), visible);
    ShowIf (m_searchIcon.get(), visible);
    UpdateClearButton();
    if (m_bankDropDown != nullptr)
        m_bankDropDown->setVisible (visible && ! m_banks.isEmpty());
    FillSortFilterDropDowns();
    repaint();
}

void PickerWindow::ShowStatusMessage (bool show, const juce::String& text)
{
    // The label is made on the first message, and a call that hides creates nothing.
    if (show && m_statusMessage == nullptr)
    {
        m_statusMessage = std::make_unique<juce::Label>();
        m_statusMessage->setInterceptsMouseClicks (false, false);
        m_statusMessage->setJustificationType (juce::Justification::centredLeft);
        m_statusMessage->setFont (juce::Font (16.0f));
        addChildComponent (*m_statusMessage);
    }
    if (m_statusMessage != nullptr)
    {
        // The row's place: from the search field to the end of the bank drop-down.
        auto area = m_fieldSearch.bounds.toNearestInt();
        if (m_bankDropDown != nullptr)
            area = area.getUnion (m_bankDropDown->getBounds());
        m_statusMessage->setBounds (area);
        // A fully transparent title colour would make the message invisible, so a light grey
        // replaces it.
        const auto colour = juce::Colour (m_titleTextColor).getAlpha() != 0 ? juce::Colour (m_titleTextColor)
                                                                             : juce::Colour (0xFFE4E4E4);
        m_statusMessage->setColour (juce::Label::textColourId, colour);
        m_statusMessage->setText (show ? text : juce::String(), juce::dontSendNotification);
        m_statusMessage->setVisible (show);
    }
    // The message takes the place of the search row, so exactly one of the two is shown.
    SetSearchVisible (! show);
}

void PickerWindow::ShowQuickJump (bool show)
{
    ShowIf (m_jumpLabel.get(), show);
    for (auto* b : m_jumpButtons)
        b->setVisible (show);
    // The frames of the jump buttons are drawn by paint and would otherwise stay behind.
    repaint();
}

void PickerWindow::SetSaveMode (bool on)
{
    ShowIf (m_save.get(), on);
    ShowIf (m_cancel.get(), on);
    // Saving allows several selected items. It also changes what a click means: CommitSelection
    // looks at the Save button's visibility.
    if (m_list != nullptr)
        m_list->m_multiSelect = on;
    repaint();
}

void PickerWindow::ShowManageButton (bool show)
{
    ShowIf (m_manage.get(), show);
    repaint();
}

void PickerWindow::ShowRefreshButton (bool show)
{
    ShowIf (m_refresh.get(), show);
}

void PickerWindow::ShowColorControls (bool show)
{
    ShowIf (m_colorFilterButton.get(), show);
    ShowIf (m_colorFilterCaption.get(), show);
}

void PickerWindow::HideMultiSelectButton()
{
    // Remembered even when the skin has no such button. ShowItems clears the flag, so this must be
    // called again after each opening.
    m_multiSelectHidden = true;
    if (m_multiSelect == nullptr)
        return;
    m_multiSelect->setToggleState (false, juce::dontSendNotification);
    m_multiSelect->setVisible (false);
    m_multiSelect->setEnabled (false);
}

void PickerWindow::HidePushpinButton()
{
    // Lasts until Close, which enables and shows the pin again.
    EnableIf (m_pin.get(), false);
    ShowIf (m_pin.get(), false);
}

void PickerWindow::SetPinned (bool pinned)
{
    m_pinned = pinned;
    if (m_pin != nullptr)
        m_pin->setToggleState (pinned, juce::dontSendNotification);
    if (m_list != nullptr)
        m_list->repaint();
}

void PickerWindow::SetMatchMode (juce::int32 mode, juce::uint32 colour)
{
    // Only stores the values; a caller that wants them in a list already shown has to cause a
    // refill.
    m_matchMode = mode;
    m_matchColor = colour;
}

void PickerWindow::SetSearchPlaceholder (const juce::String& text)
{
    if (m_search == nullptr)
        return;
    // An empty text returns to the skin's own placeholder.
    m_search->m_placeholderText = text.isNotEmpty() ? text : m_placeholderText;
    m_search->m_placeholderColour = juce::Colour (m_placeholderColor);
    m_search->repaint();
}

void PickerWindow::SetListTitle (const juce::String& text)
{
    if (m_list != nullptr)
        m_list->setTitle (text);
}

void PickerWindow::SetColumnDividers (bool on)
{
    if (m_list == nullptr)
        return;
    // A colour of 0 switches the dividers off.
    m_list->m_dividerColour = on ? m_columnDividerColor : 0;
    m_list->m_dividerWidth = 1;
    m_list->repaint();
}

void PickerWindow::SetControlsEnabled (bool enabled)
{
    for (juce::Component* c : std::initializer_list<juce::Component*> {
             m_list.get(), m_manage.get(), m_save.get(), m_cancel.get(), m_bankDropDown.get(), m_sortDropDown.get(),
             m_filterDropDown.get(), m_search.get(), m_searchClear.get(), m_refresh.get(), m_pin.get(), m_close.get(),
             m_multiSelect.get(), m_colorFilterButton.get(), m_pbBanks.get() })
        EnableIf (c, enabled);
    for (auto* b : m_jumpButtons)
        b->setEnabled (enabled);
    // Enabling above covers all listed controls alike; the PB Banks button has a condition of its
    // own, which is applied again afterwards.
    if (enabled)
        UpdatePbBankEnabling();
}

//==============================================================================
void PickerWindow::FocusList()
{
    // JUCE expects a component to be on screen when it grabs the focus, so a list in a hidden
    // window is skipped.
    if (m_list != nullptr && m_list->isShowing())
        m_list->grabKeyboardFocus();
}

juce::String PickerWindow::SearchText() const
{
    return m_search != nullptr ? m_search->GetShownText() : juce::String();
}

void PickerWindow::UpdateClearButton()
{
    // The clear button goes with the search row. Only a skin that sets hideWhenEmpty also removes
    // it when there is no text.
    if (m_searchClear != nullptr)
        m_searchClear->setVisible (m_searchVisible && ! (m_hideClearWhenEmpty && SearchText().isEmpty()));
}

// Finds the sender by comparing addresses, in the order list, jump buttons, painted buttons,
// search field, drop-downs. Most branches end by giving the keyboard focus back to the list, so
// the arrow keys keep working there.
void PickerWindow::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (m_list != nullptr && source == m_list.get())
    {
        // Messages from the list can arrive after Close, since change messages are delivered
        // later; they must not produce a result.
        if (! isVisible())
            return;
        if (m_list->GetSelectedCount() > 0)
            EnableIf (m_save.get(), true);
        // The reasons tell a single click from an activation, and CommitSelection decides which of
        // the two counts as a choice at the moment.
        switch (m_list->GetNotifyReason())
        {
            case OrnScrollableListCtrl::reasonClicked: CommitSelection (commitClick); break;
            case OrnScrollableListCtrl::reasonActivated: CommitSelection (commitDoubleClick); break;
            case OrnScrollableListCtrl::reasonFilesDroppedOnCell:
            case OrnScrollableListCtrl::reasonSwapDropped:
            case OrnScrollableListCtrl::reasonMoveDropped:
            case OrnScrollableListCtrl::reasonCopyDropped:
                // The picker never reorders; whatever the list's reorder mode, a drag gets this answer.
                DialogService::Get().ShowAlertAsync (juce::MessageBoxIconType::InfoIcon, kProductName,
                                                     "Drag and drop is not supported in the Picker.\n"
                                                     "To use drag and drop, first click Manage below.");
                break;
            case OrnScrollableListCtrl::reasonPopupReleased:
                // The colour menu belongs to the colour assign mode; outside it a popup click does
                // nothing.
                if (m_colorAssignMode)
                    ShowColorAssignMenu();
                break;
            default: break;
        }
        UpdateSelectionStatus();
        FocusList();
        return;
    }

    for (int i = 0; i < m_jumpButtons.size(); ++i)
        if (source == static_cast<juce::ChangeBroadcaster*> (m_jumpButtons[i]))
        {
            // The component ID holds the target as text: "256" jumps to 256 and "-1" to the
            // current selection. Other notifications only move the focus.
            if (m_jumpButtons[i]->GetNotifyReason() == kNotifyActivated)
                JumpTo (m_jumpButtons[i]->getComponentID().getIntValue());
            FocusList();
            return;
        }

    auto isButton = [source] (const std::unique_ptr<ORNPaintedButton>& b) {
        // The button has several base classes, so its address as a broadcaster can differ from its
        // own. The cast compares like with like.
        return b != nullptr && source == static_cast<juce::ChangeBroadcaster*> (b.get());
    };
    auto pressed = [] (const std::unique_ptr<ORNPaintedButton>& b) { return b->GetNotifyReason() == kNotifyActivated; };
    // Any message from these buttons is consumed here, but only an activation triggers an action.
    if (isButton (m_cancel) || isButton (m_manage) || isButton (m_save) || isButton (m_sortAlpha) || isButton (m_pbBanks))
    {
        if (isButton (m_cancel) && pressed (m_cancel))
            SetResult (resultClosed, {});
        else if (isButton (m_manage) && pressed (m_manage))
            SetResult (resultManage, {});
        else if (isButton (m_save) && pressed (m_save))
            SaveSelection();
        else if (isButton (m_sortAlpha) && pressed (m_sortAlpha))
            ToggleSortAlpha();
        else if (isButton (m_pbBanks) && pressed (m_pbBanks))
            TogglePbBanks();
        FocusList();
        return;
    }

    if (m_search != nullptr && source == static_cast<juce::ChangeBroadcaster*> (m_search.get()))
    {
        const int reason = m_search->GetNotifyReason();
        // The user has entered the field, so the clear button gives way to the editor. The early
        // return leaves the focus there, as FocusList would end the typing.
        if (reason == kNotifyFocus)
        {
            ShowIf (m_searchClear.get(), false);
            return;
        }
        // Typed text fills the list directly and does not go through the deferred path.
        if (reason == kNotifyValueTyped)
            FillList (SearchText(), ActiveColorFilter());
        UpdateClearButton();
        FocusList();
        return;
    }

    auto isDropDown = [source] (const std::unique_ptr<DropDownCtrl>& d) {
        return d != nullptr && source == static_cast<juce::ChangeBroadcaster*> (d.get());
    };
    for (auto* d : { &m_bankDropDown, &m_sortDropDown, &m_filterDropDown })
    {
        // A drop-down also reports other events; they are passed over, and the loop ends without a
        // refill.
        if (! isDropDown (*d) || (*d)->GetNotifyReason() != kNotifyValueChanged)
            continue;
        if (d == &m_bankDropDown)
        {
            // The choice becomes the shown bank: the fill reads it.
            (*d)->SetSelectedIndex ((*d)->m_chosenIndex, false);
        }
        else
        {
            auto& dd = **d;
            // The drop-down reports the pick in m_chosenIndex but does not select it itself. The
            // selection has to be made before the id is read, or the old choice would be stored.
            dd.SetSelectedIndex (dd.m_chosenIndex, false);
            const auto index = dd.GetSelectedId();
            (d == &m_sortDropDown ? m_sortFilter.sortIndex : m_sortFilter.filterIndex) = index;
            // Both indexes are passed even though one changed, so the receiver can store the pair
            // without knowing which it was.
            if (m_sortFilter.choiceChanged)
                m_sortFilter.choiceChanged (m_sortFilter.sortIndex, m_sortFilter.filterIndex);
        }
        RefreshList();
        return;
    }
}

void PickerWindow::buttonClicked (juce::Button* button)
{
    if (button == nullptr)
        return;
    if (button == m_searchClear.get())
        ClearSearch (false);
    else if (button == m_close.get())
        SetResult (resultClosed, {});
    else if (button == m_refresh.get())
        SetResult (resultRefresh, {});
    else if (button == m_pin.get())
    {
        // The new state is the opposite of what the button shows now, and SetPinned writes it back
        // to the button.
        m_pinned = ! m_pin->getToggleState();
        SetPinned (m_pinned);
    }
    else if (button == m_colorFilterButton.get())
        ShowColorFilterMenu();
    else if (button == m_multiSelect.get())
        ToggleMultiSelection();
}

bool PickerWindow::keyPressed (const juce::KeyPress& key)
{
    // Returning true marks the key as used. Other keys return false and travel on to the parent.
    if (key == juce::KeyPress::escapeKey)
    {
        SetResult (resultClosed, {});
        return true;
    }
    if (key == juce::KeyPress::F3Key)
    {
        // Without a search field F3 is left for others to handle.
        if (m_search == nullptr)
            return false;
        m_search->ShowEditor();
        ShowIf (m_searchClear.get(), false);
        return true;
    }
    return false;
}

void PickerWindow::mouseDown (const juce::MouseEvent& e)
{
    const auto p = e.getPosition();
    const auto& mods = e.mods;
    // A click on the dialog that no child took never closes the picker. In the title bar, Shift,
    // Command and Alt held together export the list.
    if (m_dlgBounds.contains (p))
    {
        if (p.y < m_dlgBounds.getY() + kTitleBarHeight && mods.isShiftDown() && mods.isCommandDown() && mods.isAltDown())
            ExportList();
        return;
    }
    if (m_closeOnOutsideClick)
        SetResult (resultClosed, {});
}

//==============================================================================
void PickerWindow::CommitSelection (int how)
{
    // The click that opened the picker, or the rest of a double click, cannot choose.
    if (m_clock() - m_showTime <= kChoiceGuardMs)
        return;
    if (m_list == nullptr)
        return;
    auto* first = m_list->GetFirstSelectedCell();
    // A cell without text is a blank place in the list and cannot be chosen.
    const bool counts = first != nullptr && first->HasText();

    if (how == commitMultiple)
    {
        // Collects the ids in list order and leaves out blank cells, even if they are selected.
        // This path does not change m_currentValue.
        juce::Array<juce::int32> values;
        for (int i = 0; i < m_list->GetCellCount(); ++i)
            if (auto* cell = m_list->GetCell (i); cell != nullptr && cell->m_selected && cell->HasText())
                values.add (cell->m_item.id);
        SetResult (resultChosen, values);
        return;
    }
    // The Save button decides which gesture chooses. Without it a single click does and a double
    // click adds nothing; with it a single click only selects and a double click chooses.
    const bool saveVisible = m_save != nullptr && m_save->isVisible();
    if (! counts || (how == commitClick && saveVisible) || (how == commitDoubleClick && ! saveVisible))
        return;
    // Only the low 16 bits of the id are kept: 5 stays 5, and -1 becomes 65535. The multiple
    // choice above passes ids unchanged.
    m_currentValue = (juce::int32) (juce::uint16) first->m_item.id;
    SetResult (resultChosen, { m_currentValue });
    // Still valid here, because SetResult only queues its message and the owner cannot have closed
    // the window yet.
    m_list->SelectItemById (m_currentValue, true);
}

void PickerWindow::SaveSelection()
{
    // Save with an empty selection explains itself to the user and sends no result, so the picker
    // stays open.
    if (m_list != nullptr && m_list->GetSelectedCount() > 0)
        CommitSelection (commitMultiple);
    else
        DialogService::Get().ShowAlertAsync (juce::MessageBoxIconType::NoIcon, kProductName, "You must select an item from the list.");
}
