// The manager window built from its skin section: the device list, the
// browser pane and every widget the section names, and what it paints.
#include "manager/KorManageDialog.h"
#include "manager/KorManageDialogParts.h"

#include "commands/CommandTables.h"
#include "commands/KeyBindings.h"
#include "controls/OstraControlManager.h"
#include "controls/nam/NamMetadataPanels.h"
#include "controls/nam/NamModelDropdown.h"
#include "controls/widgets/Z7DropDownCtrl.h"
#include "device/DeviceEvents.h"
#include "device/DeviceManagerThreadOwner.h"
#include "device/IrNamConversion.h"
#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "device/PresetNumbers.h"
#include "files/PresetCabBundleThread.h"
#include "link/DeviceIdentity.h"
#include "link/SysExFileKinds.h"
#include "manager/BrowserChooserDlg.h"
#include "manager/TK7KorManageThread.h"
#include "manager/Z7BrowserList.h"
#include "media/IrSysex.h"
#include "media/NamModel.h"
#include "media/NamSysex.h"
#include "model/ORNEffectParam.h"
#include "model/PresetTranslator.h"
#include "panels/PanelServices.h"
#include "skin/DialogService.h"
#include "skin/ImageDepot.h"
#include "skin/LocalizedText.h"
#include "skin/OrnUtilities.h"
#include "skin/ProductName.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"
#include "widgets/CachedImageDrawable.h"
#include "widgets/CommandTable.h"
#include "widgets/KorFxReadout.h"
#include "widgets/ORNDrawableButton.h"
#include "widgets/ORNLabelComponent.h"
#include "widgets/ORNPaintedButton.h"
#include "widgets/ORNProgressBar.h"
#include "widgets/ORNWindowSplitter.h"
#include "widgets/OrnScrollableListCtrl.h"
#include "widgets/RectTextButton.h"
#include "widgets/SLCStatusLine.h"
#include "widgets/SkinButtonFactory.h"
#include "widgets/WidgetProperties.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <set>

using namespace ManagerWindow;
using namespace SkinAttributes;

namespace
{
constexpr const char* kSectionName = "Kor-Manage-Dialog";
constexpr const char* kCellDrag = BrowserListComponent::kDeviceCellsDrag;
constexpr const char* kBrowserDrag = BrowserListComponent::kBrowserRowsDrag;
// Measured in BuildDeviceList to give the extra column its least width.
constexpr const char* kGearColumnSample = "amp_pedal_cab";
constexpr int kGearColumnGap = 8;

// Reads the digits as they stand, alpha first. FF0000FF gives an opaque blue, while 0000FF leaves
// the top byte at 0 and gives a fully transparent colour. An absent or blank attribute takes the
// fallback.
juce::uint32 HexAttribute (const juce::XmlElement& s, const char* name, juce::uint32 fallback)
{
    const auto text = s.getStringAttribute (name).trim();
    return text.isEmpty() ? fallback : (juce::uint32) text.getHexValue64();
}

// The same fallback rule, for attributes read through ColourFromSkinName. Some callers pass 0 as
// the fallback and later test for 0 as not given.
juce::uint32 NamedColour (const juce::XmlElement& s, const char* name, juce::uint32 fallback)
{
    const auto text = s.getStringAttribute (name).trim();
    return text.isEmpty() ? fallback : ColourFromSkinName (text).getARGB();
}

// The section's numbers: an empty attribute takes the default as an absent one does.
double NumberAttribute (const juce::XmlElement& s, const char* name, double fallback = 0.0)
{
    return s.getStringAttribute (name).trim().isEmpty() ? fallback : Real (s, name, fallback);
}

int IntegerAttribute (const juce::XmlElement& s, const char* name, int fallback = 0)
{
    return s.getStringAttribute (name).trim().isEmpty() ? fallback : Int (s, name, fallback);
}

// A height of 0 or less keeps the height the font came with, so a section without a size attribute
// leaves the size to the font. An absent name gives the JUCE default font.
juce::Font FontAttribute (const SkinManager& skin, const juce::XmlElement& s, const char* name, float height)
{
    const auto text = s.getStringAttribute (name).trim();
    auto f = text.isEmpty() ? juce::Font() : SkinAttributes::Font (skin, text);
    return height > 0.0f ? f.withHeight (height) : f;
}
} // namespace

/** The cell style the section gives the device list and the browser's list. */
struct MANAGER_LIST_LOOK
{
    // Both are 0 when the section gives no size; FontAttribute then leaves the font's own height
    // alone.
    float numbersSize = 0.0f, namesSize = 0.0f;
    juce::Font numberFont;
    // In the order SetCellFonts takes them: plain, bold, italic, bold italic.
    juce::Font nameFonts[4];
    bool badges = false;
    float badgeSize = 12.0f;
    juce::Font badgeFont;
    juce::uint32 mouseOver = 0, selection = 0, overlapping = 0, unfocused = 0, accent = 0, dividerColour = 0;
    bool hoverOverlay = false, nameOnly = false;
    int accentWidth = 0, dividerWidth = 1, badgeArea = 0;
};

/** Places the section's widgets by the content origin; the window hears their buttons. */
struct ManagerSkinPlacer
{
    // The window and the skin are held by reference, so a placer is made on the stack for one
    // build and not kept.
    KorManageDialog& window;
    SkinManager& skin;
    juce::Point<int> origin;

    // Adds the origin to the position the component already has, so its bounds must be set first
    // and it must be placed once. At 20, 10 with an origin of 100, 40 it lands at 120, 50; a
    // second call would move it to 220, 90. The window gets it as a child but does not own it: the
    // caller keeps the pointer.
    void Place (juce::Component& c) const
    {
        c.setTopLeftPosition (c.getPosition() + origin);
        window.addAndMakeVisible (c);
    }

    std::unique_ptr<ORNLabelComponent> Label (const juce::XmlElement& e) const
    {
        WIDGET_PROPERTIES p;
        ORNLabelComponent::ReadProperties (&skin, &e, &p);
        auto l = ORNLabelComponent::Create (p);
        Place (*l);
        return l;
    }

    /** A button the window listens to, labelled for accessibility and placed. */
    template <typename ButtonType>
    std::unique_ptr<ButtonType> Wired (std::unique_ptr<ButtonType> button, const juce::XmlElement& e,
                                       const char* accessibility) const
    {
        // When the factory makes no button, the null is passed through, so the member it is
        // assigned to ends up empty and has to be tested before use.
        if (button != nullptr)
        {
            button->addListener (&window);
            ApplyAccessibilityLabel (button.get(), &e, accessibility);
            Place (*button);
        }
        return button;
    }

    std::unique_ptr<ORNPaintedButton> Painted (const juce::XmlElement& e, const char* accessibility) const
    {
        return Wired (CreateSkinPaintedButton (&skin, &e), e, accessibility);
    }

    std::unique_ptr<RectTextButton> SkinButton (const juce::XmlElement& e, const char* accessibility) const
    {
        return Wired (CreateSkinButton (&skin, &e), e, accessibility);
    }

    void Shape (const juce::XmlElement& e, RECT_SHAPE& r, bool& has) const
    {
        ReadRectShapeProperties (&e, &r);
        r.bounds = Placed (r.bounds);
        has = true;
    }

    void Frame (const juce::XmlElement& e, ROUND_RECT& r, bool& has) const
    {
        r = ROUND_RECT(); // a later element of the same name replaces the earlier one whole
        ReadRoundRectProperties (&e, &r);
        r.bounds = Placed (r.bounds);
        has = true;
    }

    /** A skin rectangle in the window: its corner on whole pixels, moved by the origin. */
    juce::Rectangle<float> Placed (juce::Rectangle<float> r) const
    {
        // Width and height keep their fractions. With an origin of 100, 40 a corner at 10.4, 7.6
        // becomes 110, 48.
        return r.withPosition (std::round (r.getX()), std::round (r.getY())).translated ((float) origin.x, (float) origin.y);
    }

    std::unique_ptr<juce::ArrowButton> Arrow (const juce::XmlElement& e, const char* name, float direction,
                                              const char* accessibility) const
    {
        auto b = std::make_unique<juce::ArrowButton> (name, direction, juce::Colours::white);
        b->setBounds (ReadBounds (e));
        b->setTooltip (Text (e, "tooltip"));
        b->addListener (&window);
        ApplyAccessibilityLabel (b.get(), &e, accessibility);
        Place (*b);
        return b;
    }
};

//==============================================================================
std::unique_ptr<juce::Drawable> CreateMarkDrawable (const juce::Path& path, juce::Colour colour)
{
    // The transparent square keeps both marks on the same 10 by 10 ground. Without it the
    // drawable's extent would follow the shape alone, and the dot and the tick would be scaled
    // differently in the same space.
    auto composite = std::make_unique<juce::DrawableComposite>();
    auto square = std::make_unique<juce::DrawablePath>();
    juce::Path box;
    box.addRectangle (0.0f, 0.0f, 10.0f, 10.0f);
    square->setPath (box);
    square->setFill (juce::Colours::transparentBlack);
    // The pointer is released because a DrawableComposite deletes its children when it is
    // destroyed; the shape below is handed over the same way.
    composite->addAndMakeVisible (square.release());
    auto shape = std::make_unique<juce::DrawablePath>();
    shape->setPath (path);
    shape->setFill (colour);
    composite->addAndMakeVisible (shape.release());
    composite->setContentArea (juce::Rectangle<float> (0.0f, 0.0f, 10.0f, 10.0f));
    composite->setBoundingBox (juce::Rectangle<float> (0.0f, 0.0f, 10.0f, 10.0f));
    return composite;
}

// The values go in by position, so their order has to match WIDGETS. The pointers are borrowed and
// are null for widgets that were not built. Running InitializeSkinComponents again replaces the
// widgets, so the set has to be fetched anew afterwards.
KorManageDialog::WIDGETS KorManageDialog::Widgets() const
{
    return { m_deviceList.get(),        m_browser.get(),           m_editSearch.get(),
             m_btnSearchClear.get(),    m_btnSearchPrevious.get(), m_btnSearchNext.get(),
             m_labelSearchStatus.get(), m_labelStatusBar.get(),    m_labelSearchIcon.get(),
             m_cabAuditionLabel.get(),  m_cabArrowScratchpad.get(), m_labelTitleBarTabCover.get(),
             m_tabCabsEP.get(),         m_tabCabsLFEP.get(),       m_statusLine.get(),
             m_btnRefresh.get(),        m_btnCloseSmallX.get(),    m_btnBrowserPanel.get(),
             m_btnBrowserMenu.get(),    m_btnHelp.get(),           m_btnSave.get(),
             m_btnCancel.get(),         m_btnAutoAudition.get(),   m_cabScratchpad.get(),
             m_btnPbBank.get(),         m_tabPresets.get(),        m_tabCabs.get(),
             m_tabCabsLF.get(),         m_tabNam.get(),            m_splitter.get(),
             m_progressBar.get(),       m_namPanel.get(),          m_dropdownJumpTo.get() };
}

// A copy filled by position, like Widgets. The last two values are set in BuildNamPanel, whether
// or not the panel itself is enabled.
KorManageDialog::GEOMETRY KorManageDialog::Geometry() const
{
    return { m_content, m_deviceListBounds, m_namPanelHeight, m_statusBarOffsetY };
}

KorManageDialog::LIST_LOOK KorManageDialog::ListLook() const
{
    return { m_cellHeight, m_cellWidth, m_columnSpacer, m_pendingColor, m_nameSearchMatchColor, m_stripeColor, m_bankOutlineColor };
}

// Changes the window's own values. The device list took its row height in BuildDeviceList and is
// not touched here, nor is anything repainted.
void KorManageDialog::SetBankMarkLook (juce::uint32 outlineColour, int cellHeight) noexcept
{
    m_bankOutlineColor = outlineColour;
    m_cellHeight = cellHeight;
}

//==============================================================================
void KorManageDialog::InitializeSkinComponents()
{
    // The order matters. ReadSkinStyle fills the colours and sizes that the marks and the lists
    // use. The popup look comes before the two lists, because one takes its colours and the other
    // a pointer to it. The tab marks come last, since they need the finished tabs. Without a skin
    // or the section, nothing is built.
    auto* skin = m_services.skin;
    if (skin == nullptr)
        return;
    auto* section = skin->FindSection (kSectionName);
    if (section == nullptr)
        return;

    MANAGER_LIST_LOOK look;
    ReadSkinStyle (*skin, *section, look);
    BuildSlotMarks();
    if (m_lookWearer != nullptr)
        TakePopupLookOff (*m_lookWearer); // the look it wears goes now
    m_popupLook = ManagePopupLookAndFeel::Create (skin, section, m_popupColours);
    BuildDeviceList (look);
    BuildBrowserPane (*skin, look);

    // The widgets are built in the section's order. JUCE draws later children over earlier ones,
    // so that order also settles which of two overlapping widgets is in front.
    const ManagerSkinPlacer placer { *this, *skin, m_contentOrigin };
    for (auto* e : section->getChildWithTagNameIterator ("Widget"))
        BuildSkinWidget (placer, *e);
    BuildTabMarks (*skin, *section);
}

// Values the lists need just while they are built go into look; those the window uses afterwards,
// such as the paint colours, go into members. A missing number or colour takes the default given
// beside it.
void KorManageDialog::ReadSkinStyle (const SkinManager& skin, const juce::XmlElement& s, MANAGER_LIST_LOOK& look)
{
    if (Text (s, "imageRedDot").isNotEmpty())
        m_redDot = skin.GetImage (Text (s, "imageRedDot"));
    look.numbersSize = (float) NumberAttribute (s, "numbersFontSize");
    look.namesSize = (float) NumberAttribute (s, "namesFontSize");
    look.numberFont = FontAttribute (skin, s, "fontNumber", look.numbersSize);
    look.nameFonts[0] = FontAttribute (skin, s, "fontPresetName", look.namesSize);
    look.nameFonts[1] = FontAttribute (skin, s, "fontBold", look.namesSize);
    look.nameFonts[2] = FontAttribute (skin, s, "fontItalic", look.namesSize);
    look.nameFonts[3] = FontAttribute (skin, s, "fontItalicBold", look.namesSize);
    // The font name is the switch: without it badgeFontSize is not read, and BuildDeviceList
    // leaves the list's badge font as it is.
    look.badges = Text (s, "fontBadge").isNotEmpty();
    look.badgeSize = look.badges ? (float) NumberAttribute (s, "badgeFontSize", 12.0) : 12.0f;
    if (look.badges)
        look.badgeFont = FontAttribute (skin, s, "fontBadge", look.badgeSize > 0.0f ? look.badgeSize : 12.0f);
    m_cellHeight = IntegerAttribute (s, "cellHeight");
    m_cellWidth = IntegerAttribute (s, "cellWidth");
    m_columnSpacer = IntegerAttribute (s, "columnWidthSpacer");
    look.mouseOver = HexAttribute (s, "mouseOverColor", 0xFF0000FF);
    look.selection = HexAttribute (s, "selectionColor", 0xFF0000FF);
    look.overlapping = HexAttribute (s, "overlappingColor", 0xFF0000FF);
    m_numbersColor = HexAttribute (s, "numbersColor", 0xFF808080);
    m_nameSearchMatchColor = HexAttribute (s, "nameSearchMatchColor", 0xFF0000FF);
    m_stripeColor = HexAttribute (s, "stripeColor", 0xFFD3D3D3);
    m_namesColor = NamedColour (s, "namesColor", 0xFF000000);
    // The fallback of 0 stands for not given. BuildDeviceList then uses m_namesColor for selected
    // rows too, and BuildBrowserPane leaves its list's own colour in place.
    m_namesColorSelected = NamedColour (s, "namesColorSelected", 0x00000000);
    m_titleBarColor = NamedColour (s, "titleBarColor", 0xFFCCCCCC);
    m_viewportColor = NamedColour (s, "viewportColor", 0xFFF5F5F5);
    m_overlayColor = NamedColour (s, "overlayColor", 0x7F000000);
    look.hoverOverlay = Bool (s, "hoverOverlay");
    look.nameOnly = Bool (s, "inplaceEditNameOnly");
    look.unfocused = NamedColour (s, "selectionColorUnfocused", 0);
    look.accent = NamedColour (s, "selectionAccentColor", 0);
    look.accentWidth = IntegerAttribute (s, "selectionAccentWidth");
    m_emptyNameColor = NamedColour (s, "emptyNameColor", 0xFF666666);
    // Presence is noted apart from the colour, because m_pendingColor is red by default and can
    // not say whether the section chose it. BuildSlotMarks goes by this flag.
    m_pendingColorGiven = Text (s, "pendingColor").isNotEmpty();
    m_pendingColor = NamedColour (s, "pendingColor", 0xFFFF0000);
    m_savedColor = NamedColour (s, "savedColor", 0xFF008000);
    m_bankOutlineColor = NamedColour (s, "bankOutlineColor", 0);
    m_bankOutlineRadius = (float) NumberAttribute (s, "bankOutlineRadius", 4.0);
    m_hintHighlightColor = NamedColour (s, "hintHighlightColor", 0);
    look.dividerColour = NamedColour (s, "columnDividerColor", 0);
    // Held at 1 or more, so 0 or -3 becomes 1. Without columnDividerColor the divider's colour is
    // 0, which is fully transparent whatever the width.
    look.dividerWidth = juce::jmax (1, IntegerAttribute (s, "columnDividerWidth", 1));
    look.badgeArea = juce::jmax (0, IntegerAttribute (s, "badgeAreaWidth"));
    m_browserXOffset = IntegerAttribute (s, "browserXOffset");
    m_browserYOffset = IntegerAttribute (s, "browserYOffset");
}

// Makes a dot for pending slots and a tick for saved ones. A section without pendingColor gets
// neither, even if it gives savedColor, so both pointers may be null.
void KorManageDialog::BuildSlotMarks()
{
    if (! m_pendingColorGiven)
        return;
    juce::Path dot;
    dot.addEllipse (1.0f, 1.0f, 8.0f, 8.0f);
    m_pendingMark = std::make_unique<CachedImageDrawable> (CreateMarkDrawable (dot, juce::Colour (m_pendingColor)));
    juce::Path tick;
    tick.startNewSubPath (1.5f, 5.5f);
    tick.lineTo (4.0f, 8.0f);
    tick.lineTo (8.5f, 2.0f);
    // CreateMarkDrawable fills its path, and filling the bare tick would give a triangle between
    // its three points. So the stroke is turned into an outline first. At 1.75 wide it reaches
    // 0.875 past the line: the left end at 1.5 stops at 0.625, still inside the square.
    juce::Path stroked;
    juce::PathStrokeType (1.75f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
        .createStrokedPath (stroked, tick);
    m_savedMark = std::make_unique<CachedImageDrawable> (CreateMarkDrawable (stroked, juce::Colour (m_savedColor)));
}

// Makes a new list and passes the look on to it. A list from an earlier build is deleted by the
// assignment, which also takes it out of the window.
void KorManageDialog::BuildDeviceList (const MANAGER_LIST_LOOK& look)
{
    m_deviceList = std::make_unique<OrnScrollableListCtrl> (m_deviceListBounds.getX(), m_deviceListBounds.getY(),
                                                            m_deviceListBounds.getWidth(), m_deviceListBounds.getHeight());
    auto& list = *m_deviceList;
    list.setName ("DeviceMemoryListCtrl");
    list.m_layoutMode = 0;
    list.m_layoutCount = 1;
    list.m_minColumnWidth = m_cellWidth;
    list.m_minRowHeight = m_cellHeight;
    list.m_leadingWidth = m_columnSpacer;
    list.m_dividerColour = look.dividerColour;
    list.m_dividerWidth = look.dividerWidth;
    // The window's panel is the list's ground: a fill of its own would square off
    // the panel's rounded foot.
    list.m_fillBackground = false;
    list.SetCellFont (&look.numberFont, m_numbersColor, look.numbersSize);
    list.SetCellFonts (&look.nameFonts[0], &look.nameFonts[1], &look.nameFonts[2], &look.nameFonts[3], m_namesColor,
                       look.namesSize, m_namesColorSelected != 0 ? m_namesColorSelected : m_namesColor);
    list.SetAltCellFont (&look.numberFont, m_numbersColor, look.numbersSize);
    list.m_useExtraColumnFont = true;
    list.m_extraColumnFont = look.numberFont;
    list.m_extraColumnFontHeight = look.numbersSize;
    list.m_extraColumnGap = kGearColumnGap;
    list.m_minExtraColumnWidths.clear();
    // The sample text sets the least width of the extra column. It is rounded up, so a measured
    // 70.2 gives 71 pixels and the text still fits. When the section gives no size, the text is
    // measured at a height of 12.
    list.m_minExtraColumnWidths.add (
        (int) std::ceil (look.numberFont.withHeight (look.numbersSize > 0 ? look.numbersSize : 12.0f)
                             .getStringWidthFloat (kGearColumnSample)));
    list.SetCellColours (look.mouseOver, look.selection, look.overlapping);
    list.m_hoverOverlay = look.hoverOverlay;
    list.m_useUnfocusedSelectionColour = true;
    list.m_unfocusedSelectionColour = look.unfocused;
    list.m_accentColour = look.accent;
    list.m_accentWidth = look.accentWidth;
    if (look.badges)
    {
        list.m_useBadgeFont = true;
        list.m_badgeFont = look.badgeFont;
        list.m_badgeFontHeight = look.badgeSize;
    }
    list.m_badgeAreaWidth = look.badgeArea;
    list.m_renameNameOnly = look.nameOnly;
    list.m_maxRenameLength = kMaxNameLength;
    list.m_renameCharacters = READOUT_PROPERTIES::PrintableAscii();
    // The flag tells whether the popup look came with colours of its own; without them the rename
    // editor keeps the list's defaults. Text, highlighted text and caret share one colour.
    if (m_popupColours.read)
    {
        auto& colours = list.m_editorColours;
        OrnScrollableListCtrl::SetIdValue (colours, juce::TextEditor::backgroundColourId, m_popupColours.editBackground);
        OrnScrollableListCtrl::SetIdValue (colours, juce::TextEditor::textColourId, m_popupColours.editText);
        OrnScrollableListCtrl::SetIdValue (colours, juce::TextEditor::highlightedTextColourId, m_popupColours.editText);
        OrnScrollableListCtrl::SetIdValue (colours, juce::CaretComponent::caretColourId, m_popupColours.editText);
        OrnScrollableListCtrl::SetIdValue (colours, juce::TextEditor::highlightColourId, m_popupColours.editHighlight);
        OrnScrollableListCtrl::SetIdValue (colours, juce::TextEditor::outlineColourId, m_popupColours.editBorder);
        list.m_editorOutlineColour = m_popupColours.editBorder;
    }
    // Rows can be dragged from this list, and it takes drops of its own rows as well as of browser
    // rows; the drag description tells the two apart.
    list.m_dragEnabled = true;
    list.m_dragDescription = kCellDrag;
    list.m_acceptedDragDescriptions.add (kCellDrag);
    list.m_acceptedDragDescriptions.add (kBrowserDrag);
    list.m_multiSelect = true;
    list.addChangeListener (this);
    addAndMakeVisible (list);
}

void KorManageDialog::BuildBrowserPane (SkinManager& skin, const MANAGER_LIST_LOOK& look)
{
    // Collapsed until the splitter opens it.
    m_browser = std::make_unique<Z7BrowserList> (m_services.texts, m_services.settings);
    m_browser->InitializeSkinComponents (&skin);
    // The height loses the offset twice, so the gap at the foot equals the one at the top: a list
    // 600 high with an offset of 4 gives a pane of 592.
    m_browser->setBounds (m_deviceListBounds.getX() + m_browserXOffset, m_deviceListBounds.getY() + m_browserYOffset, 0,
                          m_deviceListBounds.getHeight() - 2 * m_browserYOffset);
    m_browser->m_listener = this;
    m_browser->m_acceptedDragDescriptions.add (kCellDrag);
    // A borrowed pointer: m_popupLook stays the owner, so the look has to exist before this pane
    // is built and must not be replaced while the pane still uses it.
    m_browser->m_popupLookAndFeel = m_popupLook.get();
    m_browser->m_rowFormatter = [this] (BROWSER_DATA& entry, SLC_ITEM& item) { DecorateBrowserItem (entry, item); };
    if (auto* list = m_browser->GetList())
    {
        if (m_namesColorSelected != 0)
            list->m_nameColourSelected = m_namesColorSelected;
        list->m_hoverOverlay = look.hoverOverlay;
        list->m_useUnfocusedSelectionColour = true;
        list->m_unfocusedSelectionColour = look.unfocused;
        list->m_accentColour = look.accent;
        list->m_accentWidth = look.accentWidth;
        if (m_hintHighlightColor != 0)
        {
            list->m_highlightWords = juce::StringArray { "SAVE", "CLOSE" };
            list->m_highlightColour = m_hintHighlightColor;
        }
    }
    addAndMakeVisible (*m_browser);
}

// Looks for the element's name in one table after another and builds the widget the way that table
// prescribes. A name found in none is ignored, which is how the two tab marks pass through here
// before BuildTabMarks picks them up. A new widget needs a row in one table; a name in two of them
// would be taken by the first.
void KorManageDialog::BuildSkinWidget (const ManagerSkinPlacer& placer, const juce::XmlElement& e)
{
    // These are bits, so one row can combine them: ignoresMouse with notAccessible is 32 + 64 =
    // 96, and each test below masks out its own bit.
    enum Options
    {
        none = 0,
        wantsFocus = 1,       // takes the keyboard focus
        noClickFocus = 2,     // a click leaves the focus where it is
        togglesState = 4,     // a click toggles it
        tooltipIsTitle = 8,   // its accessibility text is its tooltip too
        alwaysOnTop = 16,
        ignoresMouse = 32,
        notAccessible = 64
    };
    struct PaintedRow
    {
        const char* name;
        // A pointer to the member rather than to a widget, so a row holds for any window and the
        // tables can be static.
        std::unique_ptr<ORNPaintedButton> KorManageDialog::*member;
        const char* accessibility;
        int options;
    };
    struct SkinButtonRow
    {
        const char* name;
        std::unique_ptr<RectTextButton> KorManageDialog::*member;
        const char* accessibility;
        int options;
    };
    struct LabelRow
    {
        const char* name;
        std::unique_ptr<ORNLabelComponent> KorManageDialog::*member;
        int options;
    };
    struct ShapeRow
    {
        const char* name;
        RECT_SHAPE KorManageDialog::*shape;
        bool KorManageDialog::*has;
    };
    struct FrameRow
    {
        const char* name;
        ROUND_RECT KorManageDialog::*frame;
        bool KorManageDialog::*has;
    };
    struct ArrowRow
    {
        const char* name;
        std::unique_ptr<juce::ArrowButton> KorManageDialog::*member;
        const char* buttonName;
        // JUCE counts the direction in turns, clockwise from pointing right: 0.25 points down and
        // 0.75 up.
        float direction;
        const char* accessibility;
    };
    struct StepRow
    {
        const char* name;
        void (KorManageDialog::*build) (const ManagerSkinPlacer&, const juce::XmlElement&);
    };
    static const PaintedRow painted[] = {
        { "btnSave", &KorManageDialog::m_btnSave, "Save", wantsFocus },
        { "btnCancel", &KorManageDialog::m_btnCancel, "Cancel", wantsFocus },
        { "btnAutoAudition", &KorManageDialog::m_btnAutoAudition, "Auto audition", togglesState },
        { "cab_scratchpad", &KorManageDialog::m_cabScratchpad, "Scratchpad", none },
        { "btnPbBank", &KorManageDialog::m_btnPbBank, "PB Banks", togglesState | tooltipIsTitle },
        { "tabPresets", &KorManageDialog::m_tabPresets, "Presets", none },
        { "tabCabs", &KorManageDialog::m_tabCabs, "User Cabs", none },
        { "tabCabsLF", &KorManageDialog::m_tabCabsLF, "Longform User Cabs", none },
        { "tabNAMProfiles", &KorManageDialog::m_tabNam, "NAM", none },
    };
    static const SkinButtonRow skinButtons[] = {
        { "btnRefresh", &KorManageDialog::m_btnRefresh, "Refresh", noClickFocus },
        { "btnCloseSmallX", &KorManageDialog::m_btnCloseSmallX, "Close", none },
        { "btnBrowserPanel", &KorManageDialog::m_btnBrowserPanel, "Show computer browser", none },
        { "btnBrowserMenu", &KorManageDialog::m_btnBrowserMenu, "Browser menu", none },
    };
    static const LabelRow labels[] = {
        { "labelSearchStatus", &KorManageDialog::m_labelSearchStatus, none },
        { "labelSearchIcon", &KorManageDialog::m_labelSearchIcon, ignoresMouse | notAccessible },
        { "cab_AuditionLabel", &KorManageDialog::m_cabAuditionLabel, none },
        { "labelTitleBarTabCover", &KorManageDialog::m_labelTitleBarTabCover, alwaysOnTop },
    };
    static const ShapeRow shapes[] = {
        { "fieldSearch", &KorManageDialog::m_searchPill, &KorManageDialog::m_hasSearchPill },
    };
    static const FrameRow frames[] = {
        { "slotSaveButton", &KorManageDialog::m_saveSlot, &KorManageDialog::m_hasSaveSlot },
        { "slotCancelButton", &KorManageDialog::m_cancelSlot, &KorManageDialog::m_hasCancelSlot },
    };
    static const ArrowRow arrows[] = {
        { "btnSearchPrevious", &KorManageDialog::m_btnSearchPrevious, "Previous", 0.75f, "Find previous" },
        { "btnSearchNext", &KorManageDialog::m_btnSearchNext, "Next", 0.25f, "Find next" },
    };
    static const StepRow steps[] = {
        { "editSearch", &KorManageDialog::BuildSearchEditor },
        { "btnSearchClear", &KorManageDialog::BuildSearchClearButton },
        { "labelStatusBar", &KorManageDialog::BuildStatusBarLabel },
        { "statusLine", &KorManageDialog::BuildStatusLine },
        { "windowSplitter", &KorManageDialog::BuildSplitter },
        { "btnHelp", &KorManageDialog::BuildHelpButton },
        { "cab_arrowScratchpad", &KorManageDialog::BuildScratchpadArrow },
        { "dropdownJumpTo", &KorManageDialog::BuildJumpTo },
        { "progressBar", &KorManageDialog::BuildProgressBar },
        { "namMetadataPanel", &KorManageDialog::BuildNamPanel },
    };

    const auto name = e.getStringAttribute ("name");
    // Generic, because each table has its own row type. The result points into a static table, so
    // it stays valid after the call; null means the name is not in that table.
    auto find = [&name] (const auto& rows) -> decltype (&rows[0]) {
        for (const auto& row : rows)
            if (name == row.name)
                return &row;
        return nullptr;
    };
    if (auto* row = find (painted))
    {
        // A reference to the member itself. Assigning through it deletes the button of an earlier
        // build, and its address is what the test for Save and Cancel below compares.
        auto& button = this->*(row->member);
        button = placer.Painted (e, row->accessibility);
        if (button == nullptr)
            return;
        if ((row->options & wantsFocus) != 0)
            button->setWantsKeyboardFocus (true);
        if ((row->options & togglesState) != 0)
            button->setClickingTogglesState (true);
        if ((row->options & tooltipIsTitle) != 0)
            button->setTooltip (row->accessibility);
        // The frames round these two buttons are painted by the window, so it has to hear when
        // either button is shown or hidden.
        if (&button == &m_btnSave || &button == &m_btnCancel)
            button->addComponentListener (&m_frameFollower);
    }
    else if (auto* buttonRow = find (skinButtons))
    {
        auto& button = this->*(buttonRow->member);
        button = placer.SkinButton (e, buttonRow->accessibility);
        if (button != nullptr && (buttonRow->options & noClickFocus) != 0)
            button->setMouseClickGrabsKeyboardFocus (false);
    }
    else if (auto* labelRow = find (labels))
    {
        auto& label = this->*(labelRow->member);
        label = placer.Label (e);
        if ((labelRow->options & alwaysOnTop) != 0)
            label->setAlwaysOnTop (true);
        if ((labelRow->options & ignoresMouse) != 0)
            label->setInterceptsMouseClicks (false, false);
        if ((labelRow->options & notAccessible) != 0)
            label->setAccessible (false);
    }
    else if (auto* shapeRow = find (shapes))
        placer.Shape (e, this->*(shapeRow->shape), this->*(shapeRow->has));
    else if (auto* frameRow = find (frames))
        placer.Frame (e, this->*(frameRow->frame), this->*(frameRow->has));
    else if (auto* arrowRow = find (arrows))
        this->*(arrowRow->member) = placer.Arrow (e, arrowRow->buttonName, arrowRow->direction, arrowRow->accessibility);
    else if (auto* step = find (steps))
        (this->*(step->build)) (placer, e);
}

void KorManageDialog::BuildSearchEditor (const ManagerSkinPlacer& placer, const juce::XmlElement& e)
{
    auto& skin = placer.skin;
    READOUT_PROPERTIES p;
    KorFxReadout::ReadProperties (&skin, &e, &p);
    // Set after ReadProperties, so they win over what the section says: the search field is
    // editable and its length is limited in any skin.
    p.editable = true;
    p.lengthRestricted = true;
    p.maxLength = BrowserListComponent::kMaxSearchLength;
    m_editSearch = KorFxReadout::Create (p);
    m_editSearch->SetInputRestrictions (BrowserListComponent::kMaxSearchLength, READOUT_PROPERTIES::PrintableAscii());
    m_editSearch->ApplyEditorSkin (&e);
    if (Text (e, "overlay").isNotEmpty())
    {
        m_editSearch->m_overlayImage = skin.GetImage (Text (e, "overlay"));
        m_editSearch->m_overlayRect = ParseRectangle (Text (e, "overlayBounds"));
    }
    // The preset text is read first because it stands in for the other two. With placeholderText
    // alone, cabs and NAM models get the same text.
    m_placeholderPresets = Text (e, "placeholderText");
    m_placeholderCabs = Text (e, "placeholderTextCabs", m_placeholderPresets);
    m_placeholderNam = Text (e, "placeholderTextNAM", m_placeholderPresets);
    m_placeholderColor = ColourFromSkinName (Text (e, "placeholderColor", "ff999999")).getARGB();
    ApplyAccessibilityLabel (m_editSearch.get(), &e, "Search");
    m_editSearch->addChangeListener (this);
    placer.Place (*m_editSearch);
}

void KorManageDialog::BuildSearchClearButton (const ManagerSkinPlacer& placer, const juce::XmlElement& e)
{
    m_btnSearchClear = ORNDrawableButton::CreateFromSkin (&placer.skin, &e, e.getStringAttribute ("name"), this, false);
    if (m_btnSearchClear == nullptr)
        return;
    ApplyAccessibilityLabel (m_btnSearchClear.get(), &e, "Clear search");
    m_hideClearWhenEmpty = Bool (e, "hideWhenEmpty");
    placer.Place (*m_btnSearchClear);
    // Place makes the button visible, so hiding it has to come afterwards.
    if (m_hideClearWhenEmpty)
        m_btnSearchClear->setVisible (false);
}

void KorManageDialog::BuildStatusBarLabel (const ManagerSkinPlacer& placer, const juce::XmlElement& e)
{
    m_labelStatusBar = placer.Label (e);
    // Read after placing, so the bounds include the origin. BuildStatusLine writes the same
    // member; in a section with both elements the later one counts.
    m_statusBarBounds = m_labelStatusBar->getBounds();
}

void KorManageDialog::BuildStatusLine (const ManagerSkinPlacer& placer, const juce::XmlElement& e)
{
    m_statusLine = std::make_unique<SLCStatusLine>();
    const auto fontName = Text (e, "font");
    m_statusLine->m_font = fontName.isNotEmpty() ? SkinAttributes::Font (placer.skin, fontName) : juce::Font();
    m_statusLine->m_fontHeight = (float) NumberAttribute (e, "fontSize", 16.0);
    m_statusLine->m_rightFontHeight = (float) NumberAttribute (e, "descriptionFontSize", 13.0);
    m_statusLine->m_leftColour = ColourFromSkinName (Text (e, "numberColor", "ff8c8c8c")).getARGB();
    m_statusLine->m_middleColour = ColourFromSkinName (Text (e, "nameColor", "ffe4e4e4")).getARGB();
    m_statusLine->m_rightColour = ColourFromSkinName (Text (e, "descriptionColor", "ff6f6f6f")).getARGB();
    m_statusLine->m_overrideColour = ColourFromSkinName (Text (e, "emptyColor", "ff8c8c8c")).getARGB();
    m_statusLine->m_gap = IntegerAttribute (e, "gap", 10);
    m_statusLine->setBounds (ReadBounds (e));
    placer.Place (*m_statusLine);
    m_statusBarBounds = m_statusLine->getBounds();
}

void KorManageDialog::BuildSplitter (const ManagerSkinPlacer&, const juce::XmlElement& e)
{
    m_splitter = ORNWindowSplitter::CreateFromSkin (&e);
    if (m_splitter == nullptr)
        return;
    // The width comes from the skin, the position and height from the device list. Those bounds
    // are already in window coordinates, so the origin is not added and the placer goes unused.
    m_splitter->setBounds (m_deviceListBounds.getX(), m_deviceListBounds.getY(), m_splitter->getWidth(),
                           m_deviceListBounds.getHeight());
    m_splitter->m_window = m_deviceListBounds;
    m_splitter->addChangeListener (this);
    addAndMakeVisible (*m_splitter);
}

void KorManageDialog::BuildHelpButton (const ManagerSkinPlacer& placer, const juce::XmlElement& e)
{
    // A skin button when the section gives it a face, else a drawable one.
    if (e.getNumChildElements() > 0)
    {
        auto b = placer.SkinButton (e, "Help");
        if (b != nullptr)
            b->setWantsKeyboardFocus (false);
        m_btnHelp = std::move (b);
        return;
    }
    auto b = ORNDrawableButton::CreateFromSkin (&placer.skin, &e, e.getStringAttribute ("name"), this, false);
    if (b != nullptr)
    {
        ApplyAccessibilityLabel (b.get(), &e, "Help");
        placer.Place (*b);
    }
    // The pointer may be null here, so a failed build clears an earlier help button rather than
    // leaving it in place.
    m_btnHelp = std::move (b);
}

void KorManageDialog::BuildScratchpadArrow (const ManagerSkinPlacer& placer, const juce::XmlElement& e)
{
    m_cabArrowScratchpad = placer.Label (e);
    // The text is set before FitWidthToText, which measures it; the other way round the width
    // would fit whatever text the skin had given.
    m_cabArrowScratchpad->setText (juce::String::charToString (kArrowMark), juce::dontSendNotification);
    m_cabArrowScratchpad->FitWidthToText();
    m_cabArrowScratchpad->setAlwaysOnTop (true);
    m_cabArrowScratchpad->m_notifyListeners = true; // a press reports, as a click on the choice does
    m_cabArrowScratchpad->addChangeListener (this);
}

void KorManageDialog::BuildJumpTo (const ManagerSkinPlacer& placer, const juce::XmlElement& e)
{
    DROPDOWN_PROPERTIES p;
    DropDownCtrl::ReadProperties (&placer.skin, &e, &p);
    // The origin goes into the properties before the control is created, so the control is added
    // as it is; Place would shift it a second time.
    p.bounds += placer.origin;
    m_dropdownJumpTo = Z7DropDownCtrl::Create (p);
    m_dropdownJumpTo->setTooltip ("Select an item to jump to that position in the list.");
    // Spoken as the skin labels it, with the entry it shows.
    m_dropdownJumpTo->SetDisplayName (p.accessibilityLabel.isNotEmpty() ? p.accessibilityLabel : juce::String ("Jump to"));
    m_dropdownJumpTo->m_notifySynchronously = true;
    m_dropdownJumpTo->addChangeListener (this);
    addAndMakeVisible (*m_dropdownJumpTo);
}

void KorManageDialog::BuildProgressBar (const ManagerSkinPlacer& placer, const juce::XmlElement& e)
{
    m_progressBar = std::make_unique<ORNProgressBar>();
    // There is no default here: an absent colour reads as 0 and is fully transparent. As in
    // HexAttribute, the alpha digits have to be given.
    m_progressBar->setColour (juce::ProgressBar::foregroundColourId,
                              juce::Colour ((juce::uint32) Text (e, "foregroundColor").getHexValue64()));
    m_progressBar->setColour (juce::ProgressBar::backgroundColourId,
                              juce::Colour ((juce::uint32) Text (e, "backgroundColor").getHexValue64()));
    m_progressBar->setBounds (ReadBounds (e) + placer.origin);
    // Added hidden, and so not through Place, which would show it. StartJob makes it visible and
    // the end of the job hides it again.
    addChildComponent (*m_progressBar);
}

void KorManageDialog::BuildNamPanel (const ManagerSkinPlacer& placer, const juce::XmlElement& e)
{
    // These values are stored even when the panel turns out too low to use, since Geometry hands
    // out the height and the offset either way.
    m_namPanelBounds = ReadBounds (e);
    m_namPanelHeight = IntegerAttribute (e, "panelHeight");
    m_statusBarOffsetY = IntegerAttribute (e, "statusBarOffsetY");
    // A skin turns the panel off by giving a panelHeight below kNamePanelMinHeight; a panel left
    // from an earlier build is then deleted.
    m_namPanelEnabled = m_namPanelHeight >= kNamePanelMinHeight;
    if (! m_namPanelEnabled)
    {
        m_namPanel.reset();
        return;
    }
    NAM_METADATA_INFO_PROPERTIES p;
    NamMetadataInfo::ReadProperties (&placer.skin, &e, p);
    m_namPanel = NamMetadataInfo::Create (p);
    addChildComponent (*m_namPanel);
    // Put behind the window's other children, so it does not cover the widgets it overlaps once it
    // is shown.
    m_namPanel->toBack();
}

void KorManageDialog::BuildTabMarks (const SkinManager& skin, const juce::XmlElement& section)
{
    // The marks beside two tab labels ride on their tabs, placed in the tab's own frame.
    for (auto* e : section.getChildWithTagNameIterator ("Widget"))
    {
        const auto name = e->getStringAttribute ("name");
        // This reads the tab members, so it has to run after the widget loop. A mark whose tab was
        // not built is skipped.
        auto* tab = name == "tabCabsEP" ? m_tabCabs.get() : name == "tabCabsLFEP" ? m_tabCabsLF.get() : nullptr;
        if (tab == nullptr)
            continue;
        WIDGET_PROPERTIES p;
        ORNLabelComponent::ReadProperties (&skin, e, &p);
        auto mark = ORNLabelComponent::Create (p);
        mark->setAlwaysOnTop (true);
        mark->setAccessible (false);
        // Clicks on the mark go through to the tab under it, so the whole tab stays clickable.
        mark->setInterceptsMouseClicks (false, false);
        // As a child of the tab, the mark moves and hides with it. Its bounds are relative to the
        // tab, so the content origin is not added.
        tab->addAndMakeVisible (*mark);
        (name == "tabCabsEP" ? m_tabCabsEP : m_tabCabsLFEP) = std::move (mark);
    }
}

void KorManageDialog::paint (juce::Graphics& g)
{
    // Painting goes from back to front: the overlay, the panel, the title strip, then the search
    // field's shape and the button frames. JUCE draws the child widgets after this method, so they
    // end up on top.
    g.fillAll (juce::Colour (m_overlayColor));
    // The panel runs from the title strip to the foot of the lists with rounded
    // corners; the strip is drawn square over its top, so only the foot is rounded.
    const juce::Rectangle<int> strip (m_deviceListBounds.getX(), m_contentOrigin.y, m_deviceListBounds.getWidth(),
                                      m_deviceListBounds.getY() - m_contentOrigin.y);
    // The strip and the list bounds are joined into one panel. With the origin at y 40 and a list
    // from 90 to 590, the strip covers 40 to 90 and the panel 40 to 590.
    g.setColour (juce::Colour (m_viewportColor));
    g.fillRoundedRectangle (strip.getUnion (m_deviceListBounds).toFloat(), kPanelCornerSize);
    g.setColour (juce::Colour (m_titleBarColor));
    g.fillRect (strip);
    if (m_hasSearchPill)
        DrawRectShape (g, m_searchPill);
    // The frame is drawn while its button shows; otherwise an empty frame would remain where a
    // hidden button was.
    if (m_hasSaveSlot && m_btnSave != nullptr && m_btnSave->isVisible())
        DrawRoundRect (g, m_saveSlot);
    if (m_hasCancelSlot && m_btnCancel != nullptr && m_btnCancel->isVisible())
        DrawRoundRect (g, m_cancelSlot);
}

// The frame belongs to the window, while showing or hiding a button redraws just the button's own
// area. The frame's bounds are repainted here, so its edge comes and goes with the button.
void KorManageDialog::FrameFollower::componentVisibilityChanged (juce::Component& button)
{
    const bool save = &button == window.m_btnSave.get();
    if (! save && &button != window.m_btnCancel.get())
        return;
    const auto& frame = save ? window.m_saveSlot : window.m_cancelSlot;
    // The frame's size may have fractions, so the smallest whole rectangle round it is used: a
    // right edge at 20.2 is repainted up to 21.
    window.repaint (frame.bounds.getSmallestIntegerContainer());
}
