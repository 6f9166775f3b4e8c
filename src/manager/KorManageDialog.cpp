#include "manager/KorManageDialog.h"

#include "controls/OstraControlManager.h"
#include "controls/nam/NamMetadataPanels.h"
#include "controls/nam/NamModelDropdown.h"
#include "controls/widgets/Z7DropDownCtrl.h"
#include "device/DeviceEvents.h"
#include "device/DeviceManagerThreadOwner.h"
#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "manager/BrowserChooserDlg.h"
#include "manager/TK7KorManageThread.h"
#include "manager/Z7BrowserList.h"
#include "media/IrSysex.h"
#include "media/NamModel.h"
#include "media/NamSysex.h"
#include "model/ORNEffectParam.h"
#include "model/PresetTranslator.h"
#include "commands/CommandTables.h"
#include "widgets/CommandTable.h"
#include "panels/PanelServices.h"
#include "skin/DialogService.h"
#include "skin/ImageDepot.h"
#include "skin/LocalizedText.h"
#include "skin/ProductName.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"
#include "widgets/CachedImageDrawable.h"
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
#include "device/PresetNumbers.h"

#include <algorithm>
#include <cmath>
#include <set>

bool KorManageDialog::s_firstOpeningShown = false;

namespace
{
constexpr const char* kSectionName = "Kor-Manage-Dialog";
constexpr const char* kCellDrag = BrowserListComponent::kDeviceCellsDrag;
constexpr const char* kBrowserDrag = BrowserListComponent::kBrowserRowsDrag;
constexpr const char* kGearColumnSample = "amp_pedal_cab";
constexpr int kGearColumnGap = 8;
constexpr int kTabGap = 20;
constexpr int kMinimumStatusWidth = 11;
constexpr int kStatusPanelGap = 10;
constexpr uint8_t kFamilyHeader[] = { 0xF0, 0x00, 0x01, 0x74 };
constexpr int kModelIdByte = 4;
// Texts of the catalogue the window shows, with their built-in wording.
enum ManagerText
{
    textDropTooLong = 57,
    textSaveQuestion = 60,
    textDontAskAgain = 61,
    textNothingToSave = 62,
    textCloseQuestion = 56,
    textRevertQuestion = 69,
    textStopSave = 70,
    textStopRead = 71,
    textStopReset = 72,
    textUnreadItems = 75,
    textFirstOpening = 54,
    textTitlePresets = 99,
    textTitleCabs = 100
};

// The colour-assignment lists of the modes.
constexpr int kPresetColourList = 0, kCabColourList = 11, kNamColourList = 60;

int ColourListOfMode (int32_t mode)
{
    return mode == ManagerModePresets ? kPresetColourList
           : mode == ManagerModeNamModels ? kNamColourList
                                          : kCabColourList;
}

bool IsCabMode (int32_t mode) { return mode == ManagerModeUserCabs || mode == ManagerModeLongformCabs; }

void ShowIf (juce::Component* c, bool show)
{
    if (c != nullptr)
    {
        c->setVisible (show);
        c->setEnabled (show);
    }
}

juce::String Padded (int value, int digits)
{
    return juce::String (value).paddedLeft ('0', digits);
}

int DigitsOf (int count) { return juce::jmax (1, (int) juce::String (juce::jmax (0, count)).length()); }

const char* const kHelpPresets[] = {
    "Drag and drop files or folders here, or use the Browser menu (above) to select and open preset banks or folders.",
    "Drag and drop presets from this browser panel into the preset memory slots (right).",
    "You can also copy/paste, reorder, delete, alphabetize, and more.",
    "Press SAVE to commit your changes or CLOSE to cancel."
};
const char* const kHelpCabs[] = {
    "Drag and drop files or folders here, or use the Browser menu (above) to load IRs into this panel. Only those IRs "
    "that match the current tab (Standard/Finepoint or Longform) will be loaded.",
    "Drag and drop IRs loaded here to into the \"User Cab\" memory slots (right).",
    "You can also copy/paste, re-order, or delete IRs in the User Cab memory slots.",
    "Press SAVE to commit your changes or CLOSE to cancel."
};
const char* const kHelpNam[] = {
    "Drag and drop files or folders here, or use the Browser menu (above) to load NAM Captures into this panel.",
    "Drag and drop from this panel into the NAM memory slots (right).",
    "You can also copy/paste, re-order, or delete entries in the memory slots.",
    "Press SAVE to commit your changes to the hardware or CLOSE to cancel."
};

template <size_t N>
juce::String JoinParagraphs (const char* const (&paragraphs)[N])
{
    juce::StringArray lines;
    for (auto* p : paragraphs)
        lines.add (p);
    return lines.joinIntoString ("\n\n");
}

std::unique_ptr<juce::Drawable> CopyOf (const juce::Drawable* d)
{
    return d != nullptr ? d->createCopy() : nullptr;
}

/** The window talks to the unit through its device manager's transport. */
ComponentCommContext CommContextOf (const MANAGER_SERVICES& services)
{
    ComponentCommContext context;
    context.deviceManager = services.deviceManager;
    context.configuration = services.settings;
    if (auto* dm = services.deviceManager)
    {
        context.transport = dm->transport;
        context.effectManager = dm->effectManager;
    }
    return context;
}
} // namespace

//==============================================================================
int32_t PRESET_COUNT_BY_MODEL (uint8_t modelId, uint32_t major, uint32_t minor, int32_t reported)
{
    switch (modelId)
    {
        case 3: return 384;
        case 5:
        case 10: return 128;
        case 6:
        case 7: return (major > 15 || (major == 15 && minor > 3)) ? 768 : 512;
        case 8:
        case 17:
        case 18: return 512;
        case 16: return reported != 0 ? reported : 512;
        default: return reported;
    }
}

//==============================================================================
KorManageDialog::KorManageDialog (const MANAGER_SERVICES& services)
    : Z7ComponentComm (CommContextOf (services)), m_services (services)
{
    wakeOnRequest = &m_tickWake;
    setComponentID ("KorManageDialog");
    setName ("KorManageDialog");
    setSize (kDesignWidth, kDesignHeight);
    for (int m = 0; m < ManagerModeCount; ++m)
        m_modes[m].slotStates.mode = m;
    m_modes[ManagerModeUserCabs].emptyItemData = MakeEmptyCabData (false);
    m_modes[ManagerModeLongformCabs].emptyItemData = MakeEmptyCabData (true);
    BuildEmptyNamModel();
    InitializeSkinComponents();
    setWantsKeyboardFocus (true);
    setVisible (false);
}

void KorManageDialog::StopWorkers()
{
    stopTimer();
    // Asked to stop and joined, never killed, before the records they fill go.
    if (m_thread != nullptr)
    {
        m_thread->Stop();
        m_thread->stopThread (-1);
        m_thread.reset();
    }
    if (m_irImport != nullptr)
    {
        m_irImport->stopThread (-1);
        m_irImport.reset();
    }
}

KorManageDialog::~KorManageDialog()
{
    if (isVisible())
        SetBulkTransfer (false);
    StopWorkers();
    if (m_lookWearer != nullptr)
        TakePopupLookOff (*m_lookWearer);
    if (m_deviceList != nullptr)
        m_deviceList->removeChangeListener (this);
    if (m_browser != nullptr)
        m_browser->m_popupLookAndFeel = nullptr;
    m_browser.reset();
    m_deviceList.reset();
}

std::unique_ptr<KorManageThread> KorManageDialog::CreateManageThread (const DEVICE_INFO& identity)
{
    if (m_services.deviceManager == nullptr)
        return nullptr;
    return std::make_unique<KorManageThread> (MakeDeviceThreadContext (*m_services.deviceManager), identity);
}

TK7KorManageDialog::TK7KorManageDialog (const MANAGER_SERVICES& services) : KorManageDialog (services) {}

std::unique_ptr<KorManageThread> TK7KorManageDialog::CreateManageThread (const DEVICE_INFO& identity)
{
    if (m_services.deviceManager == nullptr)
        return nullptr;
    return MakeTK7KorManageThread (*m_services.deviceManager, identity);
}

void KorManageDialog::ApplyScale (bool setTransform)
{
    ApplyScaleTo (*this, setTransform);
}

juce::String KorManageDialog::CatalogueText (int textId, const char* fallback) const
{
    juce::String text;
    if (m_services.texts != nullptr)
        m_services.texts->GetText (textId, text);
    return text.isNotEmpty() ? text : juce::String (fallback);
}

void KorManageDialog::visibilityChanged()
{
    auto* mainWindow = m_services.host != nullptr ? m_services.host->GetMainWindow() : nullptr;
    if (mainWindow == nullptr || m_popupLook == nullptr)
        return;
    if (! isVisible())
    {
        TakePopupLookOff (*mainWindow);
        return;
    }
    // A top-level window that wears no look of its own shows the default one.
    if (auto* worn = &mainWindow->getLookAndFeel(); worn != m_popupLook.get())
    {
        // The title bar's connection text comes from the look it is drawn with.
        if (auto* appLook = dynamic_cast<OrnLookAndFeel*> (worn))
            m_popupLook->SetConnected (appLook->IsConnected());
        mainWindow->setLookAndFeel (m_popupLook.get()); // tells its components
    }
    m_lookWearer = mainWindow;
}

void KorManageDialog::TakePopupLookOff (juce::Component& mainWindow)
{
    if (&mainWindow.getLookAndFeel() != m_popupLook.get())
        return;
    mainWindow.setLookAndFeel (nullptr); // tells its components
    // A link change while the popup look was worn reached only it.
    if (auto* appLook = dynamic_cast<OrnLookAndFeel*> (&mainWindow.getLookAndFeel()))
        appLook->SetConnected (m_popupLook->IsConnected());
}

void KorManageDialog::ApplyAlertLook (juce::AlertWindow& alert, const juce::String& buttonName) const
{
    ::ApplyAlertLook (m_popupLook.get(), m_popupColours, alert, buttonName);
}

void KorManageDialog::Warn (const juce::String& message)
{
    DialogService::Get().ShowAlertAsync (juce::MessageBoxIconType::WarningIcon, m_caption, message);
}

void KorManageDialog::WarnText (int textId, const char* fallback)
{
    Warn (CatalogueText (textId, fallback));
}

//==============================================================================
std::unique_ptr<juce::Drawable> CreateMarkDrawable (const juce::Path& path, juce::Colour colour)
{
    auto composite = std::make_unique<juce::DrawableComposite>();
    auto square = std::make_unique<juce::DrawablePath>();
    juce::Path box;
    box.addRectangle (0.0f, 0.0f, 10.0f, 10.0f);
    square->setPath (box);
    square->setFill (juce::Colours::transparentBlack);
    composite->addAndMakeVisible (square.release());
    auto shape = std::make_unique<juce::DrawablePath>();
    shape->setPath (path);
    shape->setFill (colour);
    composite->addAndMakeVisible (shape.release());
    composite->setContentArea (juce::Rectangle<float> (0.0f, 0.0f, 10.0f, 10.0f));
    composite->setBoundingBox (juce::Rectangle<float> (0.0f, 0.0f, 10.0f, 10.0f));
    return composite;
}

void KorManageDialog::InitializeSkinComponents()
{
    auto* skin = m_services.skin;
    if (skin == nullptr)
        return;
    auto* section = skin->FindSection (kSectionName);
    if (section == nullptr)
        return;
    using namespace SkinAttributes;
    const auto& s = *section;

    auto hex = [&s] (const char* name, juce::uint32 fallback) {
        const auto text = s.getStringAttribute (name).trim();
        return text.isEmpty() ? fallback : (juce::uint32) text.getHexValue64();
    };
    auto named = [&s] (const char* name, juce::uint32 fallback) {
        const auto text = s.getStringAttribute (name).trim();
        return text.isEmpty() ? fallback : ColourFromSkinName (text).getARGB();
    };
    auto font = [&] (const char* name, float height) {
        const auto text = s.getStringAttribute (name).trim();
        auto f = text.isEmpty() ? juce::Font() : SkinAttributes::Font (*skin, text);
        return height > 0.0f ? f.withHeight (height) : f;
    };

    if (Text (s, "imageRedDot").isNotEmpty())
        m_redDot = skin->GetImage (Text (s, "imageRedDot"));
    const float numbersSize = (float) Real (s, "numbersFontSize");
    const float namesSize = (float) Real (s, "namesFontSize");
    const auto numberFont = font ("fontNumber", numbersSize);
    const juce::Font nameFonts[4] = { font ("fontPresetName", namesSize), font ("fontBold", namesSize),
                                      font ("fontItalic", namesSize), font ("fontItalicBold", namesSize) };
    const bool badges = Text (s, "fontBadge").isNotEmpty();
    const float badgeSize = badges ? (float) Real (s, "badgeFontSize", 12.0) : 12.0f;
    const auto badgeFont = badges ? font ("fontBadge", badgeSize > 0.0f ? badgeSize : 12.0f) : juce::Font();
    m_cellHeight = Int (s, "cellHeight");
    m_cellWidth = Int (s, "cellWidth");
    m_columnSpacer = Int (s, "columnWidthSpacer");
    const auto mouseOver = hex ("mouseOverColor", 0xFF0000FF);
    const auto selection = hex ("selectionColor", 0xFF0000FF);
    const auto overlapping = hex ("overlappingColor", 0xFF0000FF);
    m_numbersColor = hex ("numbersColor", 0xFF808080);
    m_nameSearchMatchColor = hex ("nameSearchMatchColor", 0xFF0000FF);
    m_stripeColor = hex ("stripeColor", 0xFFD3D3D3);
    m_namesColor = named ("namesColor", 0xFF000000);
    m_namesColorSelected = named ("namesColorSelected", 0x00000000);
    m_titleBarColor = named ("titleBarColor", 0xFFCCCCCC);
    m_viewportColor = named ("viewportColor", 0xFFF5F5F5);
    m_overlayColor = named ("overlayColor", 0x7F000000);
    const bool hoverOverlay = Bool (s, "hoverOverlay");
    const bool nameOnly = Bool (s, "inplaceEditNameOnly");
    const auto unfocused = named ("selectionColorUnfocused", 0);
    const auto accent = named ("selectionAccentColor", 0);
    const int accentWidth = Int (s, "selectionAccentWidth");
    m_emptyNameColor = named ("emptyNameColor", 0xFF666666);
    m_pendingColorGiven = Text (s, "pendingColor").isNotEmpty();
    m_pendingColor = named ("pendingColor", 0xFFFF0000);
    m_savedColor = named ("savedColor", 0xFF008000);
    m_bankOutlineColor = named ("bankOutlineColor", 0);
    m_bankOutlineRadius = (float) Real (s, "bankOutlineRadius", 4.0);
    m_hintHighlightColor = named ("hintHighlightColor", 0);
    const auto dividerColour = named ("columnDividerColor", 0);
    const int dividerWidth = juce::jmax (1, Int (s, "columnDividerWidth", 1));
    const int badgeArea = juce::jmax (0, Int (s, "badgeAreaWidth"));
    m_browserXOffset = Int (s, "browserXOffset");
    m_browserYOffset = Int (s, "browserYOffset");

    if (m_pendingColorGiven)
    {
        juce::Path dot;
        dot.addEllipse (1.0f, 1.0f, 8.0f, 8.0f);
        m_pendingMark = std::make_unique<CachedImageDrawable> (CreateMarkDrawable (dot, juce::Colour (m_pendingColor)));
        juce::Path tick;
        tick.startNewSubPath (1.5f, 5.5f);
        tick.lineTo (4.0f, 8.0f);
        tick.lineTo (8.5f, 2.0f);
        juce::Path stroked;
        juce::PathStrokeType (1.75f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
            .createStrokedPath (stroked, tick);
        m_savedMark = std::make_unique<CachedImageDrawable> (CreateMarkDrawable (stroked, juce::Colour (m_savedColor)));
    }

    if (m_lookWearer != nullptr)
        TakePopupLookOff (*m_lookWearer); // the look it wears goes now
    m_popupLook = ManagePopupLookAndFeel::Create (skin, section, m_popupColours);

    // The device memory list.
    m_deviceList = std::make_unique<OrnScrollableListCtrl> (m_deviceListBounds.getX(), m_deviceListBounds.getY(),
                                                            m_deviceListBounds.getWidth(), m_deviceListBounds.getHeight());
    m_deviceList->setName ("DeviceMemoryListCtrl");
    m_deviceList->m_layoutMode = 0;
    m_deviceList->m_layoutCount = 1;
    m_deviceList->m_minColumnWidth = m_cellWidth;
    m_deviceList->m_minRowHeight = m_cellHeight;
    m_deviceList->m_leadingWidth = m_columnSpacer;
    m_deviceList->m_dividerColour = dividerColour;
    m_deviceList->m_dividerWidth = dividerWidth;
    m_deviceList->m_fillBackground = true;
    m_deviceList->m_backgroundColour = m_viewportColor;
    m_deviceList->SetCellFont (&numberFont, m_numbersColor, numbersSize);
    m_deviceList->SetCellFonts (&nameFonts[0], &nameFonts[1], &nameFonts[2], &nameFonts[3], m_namesColor, namesSize,
                                m_namesColorSelected != 0 ? m_namesColorSelected : m_namesColor);
    m_deviceList->SetAltCellFont (&numberFont, m_numbersColor, numbersSize);
    m_deviceList->m_useExtraColumnFont = true;
    m_deviceList->m_extraColumnFont = numberFont;
    m_deviceList->m_extraColumnFontHeight = numbersSize;
    m_deviceList->m_extraColumnGap = kGearColumnGap;
    m_deviceList->m_minExtraColumnWidths.clear();
    m_deviceList->m_minExtraColumnWidths.add ((int) std::ceil (numberFont.withHeight (numbersSize > 0 ? numbersSize : 12.0f)
                                                                   .getStringWidthFloat (kGearColumnSample)));
    m_deviceList->SetCellColours (mouseOver, selection, overlapping);
    m_deviceList->m_hoverOverlay = hoverOverlay;
    m_deviceList->m_useUnfocusedSelectionColour = true;
    m_deviceList->m_unfocusedSelectionColour = unfocused;
    m_deviceList->m_accentColour = accent;
    m_deviceList->m_accentWidth = accentWidth;
    if (badges)
    {
        m_deviceList->m_useBadgeFont = true;
        m_deviceList->m_badgeFont = badgeFont;
        m_deviceList->m_badgeFontHeight = badgeSize;
    }
    m_deviceList->m_badgeAreaWidth = badgeArea;
    m_deviceList->m_renameNameOnly = nameOnly;
    m_deviceList->m_maxRenameLength = kMaxNameLength;
    m_deviceList->m_renameCharacters = READOUT_PROPERTIES::PrintableAscii();
    if (m_popupColours.read)
    {
        KorFxReadout* none = nullptr;
        juce::ignoreUnused (none);
        OrnScrollableListCtrl::SetIdValue (m_deviceList->m_editorColours, juce::TextEditor::backgroundColourId,
                                           m_popupColours.editBackground);
        OrnScrollableListCtrl::SetIdValue (m_deviceList->m_editorColours, juce::TextEditor::textColourId,
                                           m_popupColours.editText);
        OrnScrollableListCtrl::SetIdValue (m_deviceList->m_editorColours, juce::TextEditor::highlightedTextColourId,
                                           m_popupColours.editText);
        OrnScrollableListCtrl::SetIdValue (m_deviceList->m_editorColours, juce::CaretComponent::caretColourId,
                                           m_popupColours.editText);
        OrnScrollableListCtrl::SetIdValue (m_deviceList->m_editorColours, juce::TextEditor::highlightColourId,
                                           m_popupColours.editHighlight);
        OrnScrollableListCtrl::SetIdValue (m_deviceList->m_editorColours, juce::TextEditor::outlineColourId,
                                           m_popupColours.editBorder);
        m_deviceList->m_editorOutlineColour = m_popupColours.editBorder;
    }
    m_deviceList->m_dragEnabled = true;
    m_deviceList->m_dragDescription = kCellDrag;
    m_deviceList->m_acceptedDragDescriptions.add (kCellDrag);
    m_deviceList->m_acceptedDragDescriptions.add (kBrowserDrag);
    m_deviceList->m_multiSelect = true;
    m_deviceList->addChangeListener (this);
    addAndMakeVisible (*m_deviceList);

    // The side-panel browser, collapsed until the splitter opens it.
    m_browser = std::make_unique<Z7BrowserList> (m_services.texts, m_services.settings);
    m_browser->InitializeSkinComponents (skin);
    m_browser->setBounds (m_deviceListBounds.getX() + m_browserXOffset, m_deviceListBounds.getY() + m_browserYOffset, 0,
                          m_deviceListBounds.getHeight() - 2 * m_browserYOffset);
    m_browser->m_listener = this;
    m_browser->m_acceptedDragDescriptions.add (kCellDrag);
    m_browser->m_popupLookAndFeel = m_popupLook.get();
    m_browser->m_rowFormatter = [this] (BROWSER_DATA& entry, SLC_ITEM& item) { DecorateBrowserItem (entry, item); };
    if (auto* list = m_browser->GetList())
    {
        if (m_namesColorSelected != 0)
            list->m_nameColourSelected = m_namesColorSelected;
        list->m_hoverOverlay = hoverOverlay;
        list->m_useUnfocusedSelectionColour = true;
        list->m_unfocusedSelectionColour = unfocused;
        list->m_accentColour = accent;
        list->m_accentWidth = accentWidth;
        if (m_hintHighlightColor != 0)
        {
            list->m_highlightWords = juce::StringArray { "SAVE", "CLOSE" };
            list->m_highlightColour = m_hintHighlightColor;
        }
    }
    addAndMakeVisible (*m_browser);

    // The widgets, each placed by the content origin.
    const auto origin = m_contentOrigin;
    auto place = [this, origin] (juce::Component& c) {
        c.setTopLeftPosition (c.getPosition() + origin);
        addAndMakeVisible (c);
    };
    auto label = [&] (const juce::XmlElement* e) {
        WIDGET_PROPERTIES p;
        ORNLabelComponent::ReadProperties (skin, e, &p);
        auto l = ORNLabelComponent::Create (p);
        place (*l);
        return l;
    };
    // A button the window listens to, labelled for accessibility and placed.
    auto wired = [&] (auto button, const juce::XmlElement* e, const char* accessibility) {
        if (button != nullptr)
        {
            button->addListener (this);
            ApplyAccessibilityLabel (button.get(), e, accessibility);
            place (*button);
        }
        return button;
    };
    auto painted = [&] (const juce::XmlElement* e, const char* accessibility) {
        return wired (CreateSkinPaintedButton (skin, e), e, accessibility);
    };
    auto skinButton = [&] (const juce::XmlElement* e, const char* accessibility) {
        return wired (CreateSkinButton (skin, e), e, accessibility);
    };
    auto shape = [&] (const juce::XmlElement* e, RECT_SHAPE& r, bool& has) {
        ReadRectShapeProperties (e, &r);
        r.bounds = r.bounds.withPosition (std::round (r.bounds.getX()), std::round (r.bounds.getY()))
                       .translated ((float) origin.x, (float) origin.y);
        has = true;
    };
    auto arrow = [&] (const juce::XmlElement* e, const char* name, float direction, const char* accessibility) {
        auto b = std::make_unique<juce::ArrowButton> (name, direction, juce::Colours::white);
        b->setBounds (ReadBounds (*e));
        b->setTooltip (Text (*e, "tooltip"));
        b->addListener (this);
        ApplyAccessibilityLabel (b.get(), e, accessibility);
        place (*b);
        return b;
    };

    for (auto* e : s.getChildWithTagNameIterator ("Widget"))
    {
        const auto name = e->getStringAttribute ("name");
        if (name == "fieldSearch")
            shape (e, m_searchPill, m_hasSearchPill);
        else if (name == "editSearch")
        {
            READOUT_PROPERTIES p;
            KorFxReadout::ReadProperties (skin, e, &p);
            p.editable = true;
            p.lengthRestricted = true;
            p.maxLength = BrowserListComponent::kMaxSearchLength;
            m_editSearch = KorFxReadout::Create (p);
            m_editSearch->SetInputRestrictions (BrowserListComponent::kMaxSearchLength, READOUT_PROPERTIES::PrintableAscii());
            m_editSearch->ApplyEditorSkin (e);
            if (Text (*e, "overlay").isNotEmpty())
            {
                m_editSearch->m_overlayImage = skin->GetImage (Text (*e, "overlay"));
                m_editSearch->m_overlayRect = ParseRectangle (Text (*e, "overlayBounds"));
            }
            m_placeholderPresets = Text (*e, "placeholderText");
            m_placeholderCabs = Text (*e, "placeholderTextCabs", m_placeholderPresets);
            m_placeholderNam = Text (*e, "placeholderTextNAM", m_placeholderPresets);
            m_placeholderColor = ColourFromSkinName (Text (*e, "placeholderColor", "ff999999")).getARGB();
            ApplyAccessibilityLabel (m_editSearch.get(), e, "Search");
            m_editSearch->addChangeListener (this);
            place (*m_editSearch);
        }
        else if (name == "btnSearchClear")
        {
            m_btnSearchClear = ORNDrawableButton::CreateFromSkin (skin, e, name, this, false);
            if (m_btnSearchClear != nullptr)
            {
                ApplyAccessibilityLabel (m_btnSearchClear.get(), e, "Clear search");
                m_hideClearWhenEmpty = Bool (*e, "hideWhenEmpty");
                place (*m_btnSearchClear);
                if (m_hideClearWhenEmpty)
                    m_btnSearchClear->setVisible (false);
            }
        }
        else if (name == "btnSearchPrevious")
            m_btnSearchPrevious = arrow (e, "Previous", 0.75f, "Find previous");
        else if (name == "btnSearchNext")
            m_btnSearchNext = arrow (e, "Next", 0.25f, "Find next");
        else if (name == "labelSearchStatus")
            m_labelSearchStatus = label (e);
        else if (name == "labelStatusBar")
        {
            m_labelStatusBar = label (e);
            m_statusBarBounds = m_labelStatusBar->getBounds();
        }
        else if (name == "statusLine")
        {
            m_statusLine = std::make_unique<SLCStatusLine>();
            const auto fontName = Text (*e, "font");
            m_statusLine->m_font = fontName.isNotEmpty() ? SkinAttributes::Font (*skin, fontName) : juce::Font();
            m_statusLine->m_fontHeight = (float) Real (*e, "fontSize", 16.0);
            m_statusLine->m_rightFontHeight = (float) Real (*e, "descriptionFontSize", 13.0);
            m_statusLine->m_leftColour = ColourFromSkinName (Text (*e, "numberColor", "ff8c8c8c")).getARGB();
            m_statusLine->m_middleColour = ColourFromSkinName (Text (*e, "nameColor", "ffe4e4e4")).getARGB();
            m_statusLine->m_rightColour = ColourFromSkinName (Text (*e, "descriptionColor", "ff6f6f6f")).getARGB();
            m_statusLine->m_overrideColour = ColourFromSkinName (Text (*e, "emptyColor", "ff8c8c8c")).getARGB();
            m_statusLine->m_gap = Int (*e, "gap", 10);
            m_statusLine->setBounds (ReadBounds (*e));
            place (*m_statusLine);
            m_statusBarBounds = m_statusLine->getBounds();
        }
        else if (name == "labelSearchIcon")
        {
            m_labelSearchIcon = label (e);
            m_labelSearchIcon->setInterceptsMouseClicks (false, false);
            m_labelSearchIcon->setAccessible (false);
        }
        else if (name == "btnRefresh")
        {
            m_btnRefresh = skinButton (e, "Refresh");
            if (m_btnRefresh != nullptr)
                m_btnRefresh->setMouseClickGrabsKeyboardFocus (false);
        }
        else if (name == "btnCloseSmallX")
            m_btnCloseSmallX = skinButton (e, "Close");
        else if (name == "slotSaveButton")
            shape (e, m_saveSlot, m_hasSaveSlot);
        else if (name == "btnSave")
        {
            m_btnSave = painted (e, "Save");
            if (m_btnSave != nullptr)
                m_btnSave->setWantsKeyboardFocus (true);
        }
        else if (name == "slotCancelButton")
            shape (e, m_cancelSlot, m_hasCancelSlot);
        else if (name == "btnCancel")
        {
            m_btnCancel = painted (e, "Cancel");
            if (m_btnCancel != nullptr)
                m_btnCancel->setWantsKeyboardFocus (true);
        }
        else if (name == "windowSplitter")
        {
            m_splitter = ORNWindowSplitter::CreateFromSkin (e);
            if (m_splitter != nullptr)
            {
                m_splitter->setBounds (m_deviceListBounds.getX(), m_deviceListBounds.getY(), m_splitter->getWidth(),
                                       m_deviceListBounds.getHeight());
                m_splitter->m_window = m_deviceListBounds;
                m_splitter->addChangeListener (this);
                addAndMakeVisible (*m_splitter);
            }
        }
        else if (name == "btnBrowserPanel")
            m_btnBrowserPanel = skinButton (e, "Show computer browser");
        else if (name == "btnBrowserMenu")
            m_btnBrowserMenu = skinButton (e, "Browser menu");
        else if (name == "btnAutoAudition")
        {
            m_btnAutoAudition = painted (e, "Auto audition");
            if (m_btnAutoAudition != nullptr)
                m_btnAutoAudition->setClickingTogglesState (true);
        }
        else if (name == "btnHelp")
        {
            if (e->getNumChildElements() > 0)
            {
                auto b = skinButton (e, "Help");
                if (b != nullptr)
                    b->setWantsKeyboardFocus (false);
                m_btnHelp = std::move (b);
            }
            else
            {
                auto b = ORNDrawableButton::CreateFromSkin (skin, e, name, this, false);
                if (b != nullptr)
                {
                    ApplyAccessibilityLabel (b.get(), e, "Help");
                    place (*b);
                }
                m_btnHelp = std::move (b);
            }
        }
        else if (name == "cab_AuditionLabel")
            m_cabAuditionLabel = label (e);
        else if (name == "cab_scratchpad")
            m_cabScratchpad = painted (e, "Scratchpad");
        else if (name == "cab_arrowScratchpad")
        {
            m_cabArrowScratchpad = label (e);
            m_cabArrowScratchpad->setText (juce::String::charToString (kArrowMark), juce::dontSendNotification);
            m_cabArrowScratchpad->setAlwaysOnTop (true);
            m_cabArrowScratchpad->m_notifyListeners = true; // a press reports, as a click on the choice does
            m_cabArrowScratchpad->addChangeListener (this);
        }
        else if (name == "dropdownJumpTo")
        {
            DROPDOWN_PROPERTIES p;
            DropDownCtrl::ReadProperties (skin, e, &p);
            p.bounds += origin;
            m_dropdownJumpTo = Z7DropDownCtrl::Create (p);
            m_dropdownJumpTo->setTooltip ("Select an item to jump to that position in the list.");
            m_dropdownJumpTo->setTitle ("Jump to");
            m_dropdownJumpTo->m_notifySynchronously = true;
            m_dropdownJumpTo->addChangeListener (this);
            addChildComponent (*m_dropdownJumpTo);
        }
        else if (name == "progressBar")
        {
            m_progressBar = std::make_unique<ORNProgressBar>();
            m_progressBar->setColour (juce::ProgressBar::foregroundColourId,
                                      juce::Colour ((juce::uint32) Text (*e, "foregroundColor").getHexValue64()));
            m_progressBar->setColour (juce::ProgressBar::backgroundColourId,
                                      juce::Colour ((juce::uint32) Text (*e, "backgroundColor").getHexValue64()));
            m_progressBar->setBounds (ReadBounds (*e) + origin);
            addChildComponent (*m_progressBar);
        }
        else if (name == "btnPbBank")
        {
            m_btnPbBank = painted (e, "PB Banks");
            if (m_btnPbBank != nullptr)
            {
                m_btnPbBank->setClickingTogglesState (true);
                m_btnPbBank->setTooltip ("PB Banks");
            }
        }
        else if (name == "tabPresets")
            m_tabPresets = painted (e, "Presets");
        else if (name == "tabCabs")
            m_tabCabs = painted (e, "User Cabs");
        else if (name == "tabCabsLF")
            m_tabCabsLF = painted (e, "Longform User Cabs");
        else if (name == "tabNAMProfiles")
            m_tabNam = painted (e, "NAM");
        else if (name == "labelTitleBarTabCover")
        {
            m_labelTitleBarTabCover = label (e);
            m_labelTitleBarTabCover->setAlwaysOnTop (true);
            m_labelTitleBarTabCover->setInterceptsMouseClicks (false, false);
        }
        else if (name == "namMetadataPanel")
        {
            m_namPanelBounds = ReadBounds (*e);
            m_namPanelHeight = Int (*e, "panelHeight");
            m_statusBarOffsetY = Int (*e, "statusBarOffsetY");
            m_namPanelEnabled = m_namPanelHeight >= kNamePanelMinHeight;
            if (m_namPanelEnabled)
            {
                NAM_METADATA_INFO_PROPERTIES p;
                NamMetadataInfo::ReadProperties (skin, e, p);
                m_namPanel = NamMetadataInfo::Create (p);
                addChildComponent (*m_namPanel);
                m_namPanel->toBack();
            }
            else
                m_namPanel.reset();
        }
    }

    // The marks beside two tab labels ride on their tabs, placed in the tab's own frame.
    for (auto* e : s.getChildWithTagNameIterator ("Widget"))
    {
        const auto name = e->getStringAttribute ("name");
        auto* tab = name == "tabCabsEP" ? m_tabCabs.get() : name == "tabCabsLFEP" ? m_tabCabsLF.get() : nullptr;
        if (tab == nullptr)
            continue;
        WIDGET_PROPERTIES p;
        ORNLabelComponent::ReadProperties (skin, e, &p);
        auto mark = ORNLabelComponent::Create (p);
        mark->setAlwaysOnTop (true);
        mark->setAccessible (false);
        mark->setInterceptsMouseClicks (false, false);
        tab->addAndMakeVisible (*mark);
        (name == "tabCabsEP" ? m_tabCabsEP : m_tabCabsLFEP) = std::move (mark);
    }
}

//==============================================================================
void KorManageDialog::BuildEmptyNamModel()
{
    auto model = std::make_unique<NAM_MODEL>();
    const juce::String name (kEmptySlotName);
    std::memset (model->metadata.texts[0], 0, sizeof (model->metadata.texts[0]));
    for (int i = 0; i < name.length() && i < kMaxNameLength; ++i)
    {
        const auto c = name[i];
        model->metadata.texts[0][i] = (c >= 1 && c <= 127) ? (char) c : '?';
    }
    juce::OwnedArray<juce::MemoryBlock> messages;
    BuildNamSysex (*model, 0, 0, m_modelId, messages);
    auto& out = m_modes[ManagerModeNamModels].emptyItemData;
    out.reset();
    for (auto* m : messages)
        out.append (m->getData(), m->getSize());
}

void KorManageDialog::SetScratchpadIndex (int index)
{
    if (m_browser != nullptr)
        m_browser->m_scratchpadIndex = juce::jmax (0, index);
    if (m_cabScratchpad == nullptr)
        return;
    const auto text = juce::String::formatted (" Scratchpad %d", juce::jmax (0, index) + 1);
    if (m_cabScratchpad->getButtonText() != text)
    {
        m_cabScratchpad->setButtonText (text);
        m_cabScratchpad->UpdateAccessibilityTitle();
    }
}

void KorManageDialog::UpdateTabs()
{
    auto set = [] (ORNPaintedButton* tab, bool on, bool pressedColours) {
        if (tab == nullptr)
            return;
        tab->setToggleState (on, juce::dontSendNotification);
        tab->m_usePressedColours = pressedColours;
        tab->repaint();
    };
    const int m = m_mode;
    const bool known = m >= 0 && m < ManagerModeCount;
    set (m_tabPresets.get(), m == ManagerModePresets, ! known || m != ManagerModePresets);
    set (m_tabCabs.get(), m == ManagerModeUserCabs, ! known || m != ManagerModeUserCabs);
    set (m_tabCabsLF.get(), m == ManagerModeLongformCabs, ! known || m != ManagerModeLongformCabs);
    set (m_tabNam.get(), m == ManagerModeNamModels, false);
    auto* dm = m_services.deviceManager;
    if (m_tabCabsLF != nullptr)
        m_tabCabsLF->setVisible (dm != nullptr && dm->SupportsLongformCabs());
    if (m_tabNam != nullptr)
        m_tabNam->setVisible (dm != nullptr && dm->SupportsNamModels());
}

juce::Component* KorManageDialog::MainContentAncestor() const
{
    return getParentComponent();
}

void KorManageDialog::RebuildModeRows()
{
    auto& state = *m_current;
    state.items.clear();
    state.jumpEntries.clear();
    auto* dm = m_services.deviceManager;
    auto* settings = m_services.settings;
    const int colourList = ColourListOfMode (m_mode);
    const auto printable = READOUT_PROPERTIES::PrintableAscii(); // built once: every row shares the text
    auto addRow = [&] (int id, const juce::String& number, const juce::String& rawName) {
        auto* item = state.items.add (new SLC_ITEM());
        item->id = id;
        item->numberText = number;
        item->name = rawName.trim();
        item->renamable = true;
        item->useOwnEditLimits = true;
        item->maxNameLength = kMaxNameLength;
        item->allowedNameCharacters = printable;
        if (settings != nullptr)
        {
            const auto colour = settings->m_colorAssignments.FindColorIndex (colourList, item->name);
            item->useNumberBox = colour != 0;
            item->numberBoxColour = (juce::uint32) colour;
        }
        return item;
    };

    m_countMismatch = false;
    if (m_mode == ManagerModePresets)
    {
        juce::StringArray names;
        if (dm != nullptr)
            dm->GetPresetNames (names, false);
        const int offset = FirstPresetNumber (settings);
        const int digits = DigitsOf (names.size());
        for (int i = 0; i < names.size(); ++i)
            addRow (i, Padded (offset + i, digits) + " ", names[i]);
        if (names.size() != m_presetCount && m_listener != nullptr)
        {
            m_countMismatch = true;
            m_listener->manageDialogRequest (0);
        }
    }
    else if (IsCabMode (m_mode) && dm != nullptr)
    {
        juce::Array<int32_t> banks, chosen;
        dm->AddCabBanks (true, false, false, banks);
        for (auto bank : banks)
            if (dm->IsUserCabBank (bank) && dm->IsLongIrBank (bank) == (m_mode == ManagerModeLongformCabs))
                chosen.add (bank);
        const bool several = chosen.size() > 1;
        for (int p = 0; p < chosen.size(); ++p)
        {
            juce::StringArray names;
            juce::Array<int32_t> formats, ids;
            const int count = dm->GetBankItems (chosen[p], names, formats, ids);
            const int digits = DigitsOf (count);
            const juce::String prefix = m_mode == ManagerModeUserCabs ? "U" + juce::String (p + 1) + "."
                                        : several                     ? "ULF" + juce::String (p + 1) + "."
                                                                      : juce::String ("ULF.");
            const int firstRow = state.items.size();
            for (int i = 0; i < names.size(); ++i)
            {
                auto* item = addRow (chosen[p] * kCabSlotsPerBank + i, prefix + Padded (i + 1, digits) + "  ", names[i]);
                if (m_mode == ManagerModeUserCabs && dm->SupportsFw303() && item->name != kEmptySlotName
                    && m_services.controlManager != nullptr && i < formats.size())
                    m_services.controlManager->ApplyIrTypeBadge (item, formats[i]);
            }
            if (m_mode == ManagerModeUserCabs)
            {
                const int quarters[] = { 1, 256, 512, 768, 1024 };
                const int shown = several ? 4 : 5;
                for (int q = 0; q < shown; ++q)
                    if (quarters[q] <= names.size())
                        state.jumpEntries.push_back (
                            { prefix + Padded (quarters[q], 4), firstRow + quarters[q] - 1 });
            }
        }
        if (m_mode == ManagerModeUserCabs && chosen.size() > 1)
        {
            // The last bank ends with its last slot.
            const int last = state.items.size() - 1;
            state.jumpEntries.push_back ({ "U" + juce::String (chosen.size()) + ".1024", last });
        }
    }
    else if (m_mode == ManagerModeNamModels && dm != nullptr)
    {
        juce::Array<ORN_NAM::NAM_METADATA> models;
        dm->CopyNamModels (models);
        if (dm->GetNamSlotCount() != models.size() && m_listener != nullptr)
            m_listener->manageDialogRequest (4);
        const int digits = DigitsOf (models.size());
        for (int i = 0; i < models.size(); ++i)
        {
            const auto& meta = models.getReference (i);
            const juce::String name (juce::CharPointer_UTF8 (meta.texts[0]),
                                     juce::CharPointer_UTF8 (meta.texts[0] + strnlen (meta.texts[0], sizeof (meta.texts[0]))));
            auto* item = addRow (i, Padded (i + 1, digits) + " ", name);
            const auto gear = NamRecordText (meta, namTextGearType);
            SLC_ITEM_LINE first, second;
            BuildGearTypeLines (gear, item->name.isNotEmpty() && item->name != kEmptySlotName, first, second);
            item->extraColumns.push_back (std::move (first));
            item->extraColumns.push_back (std::move (second));
        }
    }

    state.slotStates.Reset (m_mode, state.items.size());
    for (int i = 0; i < state.items.size(); ++i)
    {
        auto* slot = state.slotStates.GetSlot (i);
        const auto* item = state.items[i];
        slot->name = item->name;
        slot->hasColour = item->useNumberBox;
        slot->colour = (int32_t) item->numberBoxColour;
        slot->irType = item->showBadge ? item->badgeType : -1;
    }
}

GEAR_TYPE_ICONS KorManageDialog::GearTypeIconsOf (const ImageDepot* depot)
{
    GEAR_TYPE_ICONS icons;
    if (depot == nullptr)
        return icons;
    icons.amp = depot->m_namGearImages[ImageDepot::gearAmp];
    icons.cab = depot->m_namGearImages[ImageDepot::gearCab];
    icons.pedal = depot->m_namGearImages[ImageDepot::gearPedal];
    icons.other = depot->m_namGearImages[ImageDepot::gearOther];
    icons.iconSize = depot->m_namGearIconSize;
    icons.iconGap = depot->m_namGearIconGap;
    return icons;
}

void KorManageDialog::BuildGearTypeLines (const juce::String& gearType, bool valid, SLC_ITEM_LINE& first,
                                          SLC_ITEM_LINE& second) const
{
    const auto* depot = m_services.controlManager != nullptr ? m_services.controlManager->m_services.imageDepot : nullptr;
    NamModelDropdown::BuildGearTypeIcons (gearType, valid, GearTypeIconsOf (depot), first, second);
}

void KorManageDialog::SetMode (Listener* listener, int32_t mode)
{
    BrowserChooserDlg* scanDialog = m_services.host != nullptr ? m_services.host->GetScanDialog() : nullptr;
    m_mode = mode;
    DropAudition();
    const bool known = mode >= 0 && mode < ManagerModeCount;
    m_current = &m_modes[known ? mode : ManagerModePresets];

    static const char* const titles[] = { "Presets on device", "User cabs on device", "Longform user cabs on device",
                                          "NAM models on device" };
    if (m_deviceList != nullptr)
        m_deviceList->setTitle (titles[known ? mode : 0]);
    if (m_browser != nullptr && m_browser->GetList() != nullptr)
        m_browser->GetList()->setTitle ("Computer browser");
    if (m_editSearch != nullptr)
    {
        m_editSearch->m_placeholderText = mode == ManagerModeNamModels ? m_placeholderNam
                                          : IsCabMode (mode)           ? m_placeholderCabs
                                                                       : m_placeholderPresets;
        m_editSearch->m_placeholderColour = juce::Colour (m_placeholderColor);
        m_editSearch->repaint();
    }

    auto* dm = m_services.deviceManager;
    if (dm != nullptr)
    {
        const auto state = dm->GetDeviceState();
        m_device = state.deviceInfo;
        m_modelId = state.deviceInfo.modelId;
        m_presetCount = PRESET_COUNT_BY_MODEL (m_modelId, state.FirmwareMajor(), state.deviceInfo.firmwareMinor,
                                               dm->GetPresetCount());
    }
    m_listener = listener;
    m_caption = mode == ManagerModePresets ? CatalogueText (textTitlePresets, "Manage Presets")
                : IsCabMode (mode)         ? CatalogueText (textTitleCabs, "Manage Cabs")
                : mode == ManagerModeNamModels ? juce::String ("Manage NAM")
                                               : juce::String (kProductName);

    // The empty preset of the connected model.
    auto& presetEmpty = m_modes[ManagerModePresets].emptyItemData;
    const auto* bytes = static_cast<const uint8_t*> (presetEmpty.getData());
    const bool ofModel = presetEmpty.getSize() >= 6 && std::memcmp (bytes, kFamilyHeader, 4) == 0
                         && bytes[kModelIdByte] == m_modelId;
    if (! ofModel && m_services.translator != nullptr)
    {
        // Checked: a failed translation leaves no empty preset, so a clear is refused
        // rather than writing whatever the translator held before.
        auto* t = m_services.translator;
        presetEmpty.reset();
        if (! (t->InitTarget (m_modelId) && t->Convert (m_modelId) && t->BuildSysex (presetEmpty)))
            presetEmpty.reset();
    }
    BuildEmptyNamModel();
    if (known)
        RebuildModeRows();
    FillJumpEntries();

    const bool cab = IsCabMode (mode);
    ShowIf (m_cabAuditionLabel.get(), cab);
    ShowIf (m_cabScratchpad.get(), cab);
    ShowIf (m_cabArrowScratchpad.get(), cab);
    const bool namAudition = dm != nullptr && dm->AllowsManagerNamFiles();
    const bool audition = mode != ManagerModeNamModels || namAudition;
    ShowIf (m_btnAutoAudition.get(), audition);
    ShowIf (m_btnHelp.get(), audition);
    if (m_browser != nullptr)
        m_browser->m_namAuditionAllowed = mode == ManagerModeNamModels && namAudition;

    // Tabs side by side after the presets tab.
    int x = m_tabPresets != nullptr ? m_tabPresets->getRight() + kTabGap : 0;
    if (m_tabCabs != nullptr)
    {
        m_tabCabs->setTopLeftPosition (x, m_tabCabs->getY());
        x += m_tabCabs->getWidth() + kTabGap;
    }
    if (m_tabCabsLF != nullptr && dm != nullptr && dm->SupportsLongformCabs())
    {
        m_tabCabsLF->setTopLeftPosition (x, m_tabCabsLF->getY());
        x += m_tabCabsLF->getWidth() + kTabGap;
    }
    if (m_tabNam != nullptr && dm != nullptr && dm->SupportsNamModels())
        m_tabNam->setTopLeftPosition (x, m_tabNam->getY());
    UpdateTabs();

    EnableControls (true);
    if (m_countMismatch)
        EnableControls (false);
    setWantsKeyboardFocus (true);
    setVisible (true);
    if (isShowing())
        grabKeyboardFocus();

    if (m_browser != nullptr)
    {
        m_browser->m_mode = known ? mode : ManagerModePresets;
        m_browser->m_device = m_device;
        m_browser->m_modelId = m_modelId;
        m_browser->m_scanDialog = scanDialog;
        m_browser->m_presetNumberBase = FirstPresetNumber (m_services.settings);
    }
    SetScratchpadIndex (m_services.settings != nullptr ? m_services.settings->m_browserScratchpad : 0);
    if (m_browser != nullptr)
    {
        m_browser->m_favoritesOnly = false;
        m_browser->RebuildList (BrowserListComponent::sortNone);
        if (auto* list = m_browser->GetList())
        {
            list->m_emptyText = mode == ManagerModePresets     ? JoinParagraphs (kHelpPresets)
                                : cab                          ? JoinParagraphs (kHelpCabs)
                                : mode == ManagerModeNamModels ? JoinParagraphs (kHelpNam)
                                                               : juce::String();
            list->repaint();
        }
        m_browser->m_autoAudition = false;
    }
    if (m_btnAutoAudition != nullptr)
        m_btnAutoAudition->setToggleState (false, juce::dontSendNotification);

    // The NAM layout gives the metadata panel the bottom of the content.
    const bool namLayout = m_namPanelEnabled && mode == ManagerModeNamModels;
    const int panelTop = m_content.getBottom() - m_namPanelHeight;
    m_deviceListBounds.setHeight (namLayout ? panelTop - m_deviceListBounds.getY() : kListHeight);
    if (m_splitter != nullptr)
    {
        m_splitter->setBounds (m_splitter->getX(), m_deviceListBounds.getY(), m_splitter->getWidth(),
                               m_deviceListBounds.getHeight());
        m_splitter->m_window = m_deviceListBounds;
    }
    if (m_namPanel != nullptr)
    {
        if (namLayout)
        {
            m_namPanel->setBounds (m_content.getX() + m_namPanelBounds.getX(), panelTop + m_namPanelBounds.getY(),
                                   m_namPanelBounds.getWidth(), m_namPanelBounds.getHeight());
            m_namPanel->Clear();
            m_namShownValid = false; // the tick fills it again
        }
        m_namPanel->setVisible (namLayout);
    }
    if (auto* status = m_statusLine != nullptr ? (juce::Component*) m_statusLine.get() : m_labelStatusBar.get())
    {
        auto r = m_statusBarBounds;
        if (namLayout)
        {
            r.setY (panelTop + m_statusBarOffsetY);
            const int room = m_content.getX() + m_namPanelBounds.getX() - r.getX() - kStatusPanelGap;
            r.setWidth (room < kMinimumStatusWidth ? 0 : room);
        }
        status->setBounds (r);
    }
    LayoutPanes();
    repaint();

    // The splitter where the player left it for this kind of slot.
    double proportion = m_splitterPosition;
    if (m_services.settings != nullptr && known)
        proportion = mode == ManagerModePresets ? m_services.settings->m_browserSplitterPreset
                     : cab                      ? m_services.settings->m_browserSplitterCab
                                                : m_services.settings->m_browserSplitterNam;
    m_splitterPosition = proportion;
    if (m_splitter != nullptr)
        m_splitter->SetPosition (proportion, false);
    LayoutPanes();

    if (m_deviceList != nullptr)
    {
        m_deviceList->m_groupSize = 0;
        m_deviceList->m_groupOutlineColour = 0;
        m_deviceList->m_groupOutlineRadius = 0.0f;
        m_appliedGroupSize = 0;
        m_deviceList->m_layoutMode = 0;
        m_deviceList->m_layoutCount = 1;
        m_deviceList->SetReorderMode (mode == ManagerModeNamModels);
        juce::Array<SLC_ITEM*> items;
        for (auto* item : m_current->items)
        {
            item->useStripe = false;
            items.add (item);
        }
        m_deviceList->SetItems (items);
        for (int i = 0; i < m_deviceList->GetCellCount(); ++i)
        {
            auto* cell = m_deviceList->GetCell (i);
            cell->m_reservedNames.clear();
            if (cab)
                cell->m_reservedNames.add (kEmptySlotName);
        }
        SearchSlots ({});
        for (int i = 0; i < m_current->slotStates.GetSize(); ++i)
            UpdateCellLook (i, lookNormal);
        if (mode == ManagerModePresets && dm != nullptr)
        {
            int current = 0;
            {
                const juce::ScopedLock lock (dm->statusLock);
                if (dm->statusValid)
                    current = dm->status.presetNumber;
            }
            if (m_deviceList->GetCell (current) != nullptr)
            {
                m_deviceList->m_currentItemId = current;
                m_deviceList->GetCell (current)->SetCurrent (true); // the new cells carry no mark yet
                m_deviceList->SetItemSelected (current, true, true, false);
                m_deviceList->ScrollCellIntoView (m_deviceList->GetCell (current));
            }
        }
    }
    if (m_btnPbBank != nullptr)
    {
        m_btnPbBank->setToggleState (false, juce::dontSendNotification);
        m_btnPbBank->setVisible (mode == ManagerModePresets);
    }
    if (m_deviceList != nullptr && isShowing())
        m_deviceList->grabKeyboardFocus();

    if (! s_firstOpeningShown)
    {
        s_firstOpeningShown = true;
        if (m_services.settings != nullptr && m_services.settings->m_promptManagerLoad && m_services.texts != nullptr)
            DialogService::Get().ShowAlertAsync (juce::MessageBoxIconType::NoIcon, m_caption,
                                                 m_services.texts->GetText (textFirstOpening));
    }
    SetPollingHolds (dm, true);
    UpdateSelectionStatus();
}

//==============================================================================
void KorManageDialog::EnableControls (bool enable)
{
    m_controlsEnabled = enable;
    // Cancel, Jump to, the search arrows, the pane's buttons and the splitter stay
    // usable: a running job can be stopped and the pane looked through meanwhile.
    for (juce::Component* c : { (juce::Component*) m_deviceList.get(), (juce::Component*) m_editSearch.get(),
                                (juce::Component*) m_btnSearchClear.get(), (juce::Component*) m_btnCloseSmallX.get(),
                                (juce::Component*) m_btnRefresh.get(), (juce::Component*) m_btnSave.get(),
                                (juce::Component*) m_browser.get(), (juce::Component*) m_btnAutoAudition.get(),
                                (juce::Component*) m_btnHelp.get(), (juce::Component*) m_cabScratchpad.get(),
                                (juce::Component*) m_cabArrowScratchpad.get(), (juce::Component*) m_btnPbBank.get(),
                                (juce::Component*) m_tabPresets.get(), (juce::Component*) m_tabCabs.get(),
                                (juce::Component*) m_tabCabsLF.get(), (juce::Component*) m_tabNam.get() })
        if (c != nullptr)
            c->setEnabled (enable);
}

bool KorManageDialog::IsJobRunning() const
{
    return (m_thread != nullptr && m_thread->isThreadRunning()) || (m_irImport != nullptr && m_irImport->isThreadRunning());
}

void KorManageDialog::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (m_overlayColor));
    // Title strip above the lists, then the list area.
    g.setColour (juce::Colour (m_titleBarColor));
    g.fillRect (juce::Rectangle<int> (m_deviceListBounds.getX(), m_contentOrigin.y, m_deviceListBounds.getWidth(),
                                      m_deviceListBounds.getY() - m_contentOrigin.y));
    g.setColour (juce::Colour (m_viewportColor));
    g.fillRect (m_deviceListBounds);
    if (m_hasSearchPill)
        DrawRectShape (g, m_searchPill);
    if (m_hasSaveSlot)
        DrawRectShape (g, m_saveSlot);
    if (m_hasCancelSlot)
        DrawRectShape (g, m_cancelSlot);
}

//==============================================================================
void KorManageDialog::LayoutPanes()
{
    const auto area = m_deviceListBounds;
    int sx = area.getX(), se = area.getX();
    if (m_splitter != nullptr)
    {
        sx = m_splitter->getX();
        se = m_splitter->getRight();
    }
    if (m_deviceList != nullptr)
        m_deviceList->setBounds (se, area.getY(), area.getRight() - se, area.getHeight());
    if (m_browser != nullptr)
        m_browser->setBounds (area.getX() + m_browserXOffset, area.getY() + m_browserYOffset,
                              juce::jmax (0, sx - area.getX() - 2 * m_browserXOffset),
                              area.getHeight() - 2 * m_browserYOffset);
}

void KorManageDialog::ApplyBrowserPaneWidth()
{
    if (m_browser == nullptr || m_splitter == nullptr)
        return;
    if (m_browser->getWidth() > 0)
    {
        m_splitterPosition = m_splitter->GetPosition();
        m_splitter->SetPosition (0.0, false);
        LayoutPanes();
        return;
    }
    double proportion = m_splitterPosition > 0.0 && m_splitterPosition <= 1.0 ? m_splitterPosition : 0.0;
    if (proportion == 0.0)
        proportion = m_splitter->m_defaultPosition;
    if (proportion <= 0.0 || proportion > 1.0)
        proportion = 1.0 / 3.0;
    m_splitter->SetPosition (proportion, false);
    LayoutPanes();
}

void KorManageDialog::ClearSearch()
{
    if (m_editSearch != nullptr)
        m_editSearch->SetValueText ({});
    if (m_btnSearchClear != nullptr)
        m_btnSearchClear->setVisible (! m_hideClearWhenEmpty);
    SearchSlots ({});
}

void KorManageDialog::ShowBrowserMenu()
{
    const COMMAND_TABLE_ENTRY* table = m_mode == ManagerModePresets || m_mode == ManagerModeNamModels
                                           ? BrowserPresetCommandTable
                                       : IsCabMode (m_mode) ? BrowserCabCommandTable
                                                            : nullptr;
    if (table == nullptr || m_btnBrowserMenu == nullptr)
        return;
    auto* commands = m_services.host != nullptr ? m_services.host->GetCommandManager() : nullptr;
    juce::PopupMenu menu;
    BuildPopupMenuFromTable (menu, table, commands);
    // The command manager gives the items their texts, enabling and ticks; the
    // chosen one is performed below, once, whoever ran the menu.
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        it.getItem().commandManager = nullptr;
    if (m_popupLook != nullptr)
        menu.setLookAndFeel (m_popupLook.get());
    const int chosen = DialogService::Get().ShowMenu (menu, juce::PopupMenu::Options().withTargetComponent (m_btnBrowserMenu.get()));
    if (chosen > 0 && m_services.host != nullptr)
        m_services.host->PerformCommand (chosen);
}

bool KorManageDialog::TakesBulkTransferFlag() const
{
    const uint32_t major = m_device.firmwareMajor & ~(uint32_t) kBetaFirmwareBit;
    return m_modelId == 18 || (m_modelId == 16 && (major > 1 || (major == 1 && m_device.firmwareMinor >= 14)));
}

void KorManageDialog::SetBulkTransfer (bool on)
{
    if (! TakesBulkTransferFlag())
        return;
    // Global effect, parameter 114, written as a plain value.
    PARAM_SET write { 1, 114, 9, on ? 1.0f : 0.0f };
    SetParameter (write, false, nullptr);
}

void KorManageDialog::ClearAuditionMarks()
{
    if (m_deviceList == nullptr)
        return;
    m_deviceList->m_currentItemId = -1;
    for (int i = 0; i < m_deviceList->GetCellCount(); ++i)
        if (auto* cell = m_deviceList->GetCell (i); cell->m_current)
        {
            cell->SetCurrent (false);
            cell->repaint();
        }
}

void KorManageDialog::SetAutoAudition (bool on)
{
    auto* dm = m_services.deviceManager;
    bool effective = on && (m_mode == ManagerModePresets || IsCabMode (m_mode));
    if (on && m_mode == ManagerModeNamModels)
        effective = dm != nullptr && dm->AllowsManagerNamFiles();
    if (m_browser != nullptr)
        m_browser->m_autoAudition = effective;
    if (m_btnAutoAudition != nullptr)
        m_btnAutoAudition->setToggleState (effective, juce::dontSendNotification);
}

void KorManageDialog::ShowScratchpadMenu()
{
    if (m_cabScratchpad == nullptr)
        return;
    for (juce::Component* c = m_cabScratchpad.get(); c != nullptr; c = c->getParentComponent())
        if (! c->isEnabled())
            return;
    juce::PopupMenu menu;
    if (m_popupLook != nullptr)
        menu.setLookAndFeel (m_popupLook.get());
    for (int k = 1; k <= kScratchpadCount; ++k)
        menu.addItem (k, juce::String::formatted (" Scratchpad %d", k));
    const auto options = juce::PopupMenu::Options()
                             .withTargetComponent (m_cabScratchpad.get())
                             .withMinimumWidth (m_cabScratchpad->getWidth());
    const int chosen = DialogService::Get().ShowMenu (menu, options);
    if (chosen <= 0 || m_services.host == nullptr)
        return;
    // Scratchpads 1-4 are commands 2217-2220, 5-16 are 2497-2508.
    constexpr int kFirstFour = 2217, kFromFifth = 2497;
    m_services.host->PerformCommand (chosen <= 4 ? kFirstFour + chosen - 1 : kFromFifth + chosen - 5);
}

void KorManageDialog::ApplySlotGroupButton()
{
    SetSlotGroupMarks (m_btnPbBank != nullptr && m_btnPbBank->getToggleState());
}

void KorManageDialog::SetSlotGroupMarks (bool on)
{
    const int n = m_services.settings != nullptr ? m_services.settings->m_footControllerBankSize : 0;
    const bool apply = on && n != 0;
    m_appliedGroupSize = apply ? n : 0;
    auto& items = m_current->items;
    for (int i = 0; i < items.size(); ++i)
    {
        items[i]->useStripe = apply && m_bankOutlineColor == 0 && (i / n) % 2 == 0;
        items[i]->stripeColour = m_stripeColor;
    }
    if (m_deviceList == nullptr)
        return;
    if (! apply)
    {
        m_deviceList->m_layoutMode = 0;
        m_deviceList->m_layoutCount = 1;
        m_deviceList->m_groupSize = 0;
    }
    else
    {
        const int visible = m_deviceList->GetViewport().getMaximumVisibleHeight();
        int e = m_cellHeight > 0 ? visible / m_cellHeight : 1;
        if (e >= n)
            e -= e % n;
        m_deviceList->m_layoutMode = 2;
        m_deviceList->m_layoutCount = juce::jmax (1, e);
        m_deviceList->m_groupSize = m_bankOutlineColor != 0 ? n : 0;
        m_deviceList->m_groupOutlineColour = m_bankOutlineColor;
        m_deviceList->m_groupOutlineRadius = m_bankOutlineRadius;
    }
    // The cells are made again for the new grouping: what the player sees in them
    // (pending and saved looks, colours, the selection, the current row and where
    // the list was scrolled to) is put back.
    const auto selected = SelectedIndices();
    const auto viewPosition = m_deviceList->GetViewport().getViewPosition();
    const auto looks = m_cellLooks;
    juce::Array<SLC_ITEM*> list;
    for (auto* item : items)
        list.add (item);
    m_deviceList->SetItems (list);
    for (int i = 0; i < m_current->slotStates.GetSize(); ++i)
    {
        const int kept = i < (int) looks.size() ? looks[(size_t) i] : lookNormal;
        ShowSlot (i, m_current->slotStates.GetSlot (i)->IsPending() ? lookPending : kept == lookSaved ? lookSaved : lookNormal);
    }
    for (int i = 0; i < m_deviceList->GetCellCount(); ++i)
        m_deviceList->GetCell (i)->SetCurrent (i == m_deviceList->m_currentItemId);
    for (auto r : selected)
        m_deviceList->SetItemSelected (r, true, false, false);
    m_deviceList->GetViewport().setViewPosition (viewPosition);
    m_deviceList->repaint();
}

//==============================================================================
bool KorManageDialog::CloseManager (bool ask)
{
    auto* dm = m_services.deviceManager;
    if (auto* scan = m_services.host != nullptr ? m_services.host->GetScanDialog() : nullptr; scan != nullptr && scan->isVisible())
        scan->Close();

    // Nothing is asked of, or sent to, a unit that is not there.
    const bool connected = dm != nullptr && dm->IsDeviceConnected();
    if (connected)
    {
        if (m_thread != nullptr && m_thread->isThreadRunning())
        {
            m_thread->SetPaused (true);
            SetBulkTransfer (false);
            if (ask && m_services.texts != nullptr)
            {
                const int job = m_thread->GetJobNumber();
                const juce::String question = job <= MANAGE_JOB_WRITE_NAM_MODELS
                                                  ? CatalogueText (textStopSave, "Save operation in progress.\nDo you want to stop operations and close now?")
                                              : job <= MANAGE_JOB_EXPORT_NAM_MODELS
                                                  ? CatalogueText (textStopRead, "Read operation in progress.\nDo you want to stop operations and close now?")
                                                  : CatalogueText (textStopReset, "Amp Reset operation in progress.\nDo you want to stop operations and close now?");
                if (! DialogService::Get().AskOkCancel (juce::MessageBoxIconType::WarningIcon, m_caption, question))
                {
                    SetBulkTransfer (true);
                    m_thread->SetPaused (false);
                    return false;
                }
            }
            m_thread->SetPaused (false);
            m_thread->Stop();
        }
        else if (ask && m_services.texts != nullptr && AnyPending()
                 && ! DialogService::Get().AskOkCancel (juce::MessageBoxIconType::WarningIcon, m_caption,
                                                        CatalogueText (textCloseQuestion, "Warning: your unsaved changes will be discarded.\n\nDo you want to close?")))
            return false;
    }

    StopWorkers();
    EnableControls (true);
    if (m_progressBar != nullptr)
        m_progressBar->setVisible (false);

    if (m_browser != nullptr)
    {
        if (IsCabMode (m_mode) && m_services.settings != nullptr)
            m_services.settings->m_browserScratchpad = m_browser->m_scratchpadIndex;
        m_browser->ClearSearch (false);
        m_browser->ClearEntries();
        m_browser->RebuildList (BrowserListComponent::sortNone);
    }
    if (m_splitter != nullptr && m_services.settings != nullptr)
    {
        const double proportion = m_splitter->GetPosition();
        if (m_mode == ManagerModePresets)
            m_services.settings->m_browserSplitterPreset = proportion;
        else if (IsCabMode (m_mode))
            m_services.settings->m_browserSplitterCab = proportion;
        else if (m_mode == ManagerModeNamModels)
            m_services.settings->m_browserSplitterNam = proportion;
    }
    for (int m = 0; m < ManagerModeCount; ++m)
    {
        m_modes[m].slotStates.Reset (m, 0);
        m_modes[m].clipboard.clear(); // a paste after reopening must not write slots of an earlier visit
    }
    ClearSearch();
    for (auto& state : m_modes)
        state.items.clear();
    if (m_deviceList != nullptr)
        m_deviceList->SetItems ({});
    for (auto& state : m_modes)
    {
        const juce::ScopedLock lock (state.slotStates.lock);
        state.operationPending = false;
        state.queryList.clear();
        state.operationKind = ManagerOpReadOnly;
        state.sourceList.clear();
        state.targetIndex = -1;
    }
    DropAudition();
    setWantsKeyboardFocus (false);
    setVisible (false);

    if (connected)
    {
        SetBulkTransfer (false);
        if (m_modes[ManagerModePresets].written && ! dm->opRefreshPresetNames.active && dm->identified)
            dm->PushOperation (&dm->opRefreshPresetNames);
        if (m_modes[ManagerModeNamModels].written)
            dm->QueueRefreshNamModels();
    }
    for (auto& state : m_modes)
        state.written = false;
    if (m_listener != nullptr)
        m_listener->manageDialogClosed();
    SetPollingHolds (dm, false);
    return true;
}

bool KorManageDialog::AnyPending()
{
    auto& list = m_current->slotStates;
    const juce::ScopedLock lock (list.lock);
    for (auto* slot : list.slots)
        if (slot->IsPending())
            return true;
    return false;
}

//==============================================================================
bool KorManageDialog::LookupCell (int32_t listIndex, MANAGER_CELL& cell) const
{
    if (m_deviceList == nullptr)
        return false;
    auto* c = m_deviceList->GetCell (listIndex);
    if (c == nullptr)
        return false;
    cell.slotNumber = c->m_item.id;
    cell.shownName = c->m_item.name;
    return true;
}

CellLookup KorManageDialog::Cells() const
{
    return [this] (int32_t r, MANAGER_CELL& cell) { return LookupCell (r, cell); };
}

bool KorManageDialog::IsCabSlotEmpty (int listIndex)
{
    return IsCabMode (m_mode) && IsModeSlotEmpty (*m_current, listIndex, Cells());
}

bool KorManageDialog::IsNamSlotEmpty (int listIndex)
{
    return m_mode == ManagerModeNamModels && IsModeSlotEmpty (*m_current, listIndex, Cells());
}

void KorManageDialog::UpdateCellLook (int listIndex, int look)
{
    if (m_deviceList == nullptr)
        return;
    auto* cell = m_deviceList->GetCell (listIndex);
    if (cell == nullptr)
        return;
    if ((int) m_cellLooks.size() <= listIndex)
        m_cellLooks.resize ((size_t) listIndex + 1, lookNormal);
    m_cellLooks[(size_t) listIndex] = look;
    auto& item = cell->m_item;
    item.useNumberColour = true;
    item.numberColour = look == lookPending ? m_pendingColor
                        : look == lookSaved ? m_savedColor
                        : look == lookNormal ? m_numbersColor
                                             : 0;
    const juce::Drawable* mark = look == lookPending ? m_pendingMark.get() : look == lookSaved ? m_savedMark.get() : nullptr;
    if (mark == nullptr && look == lookPending && ! m_pendingColorGiven && m_redDot.isValid())
    {
        auto image = std::make_unique<juce::DrawableImage>();
        image->setImage (m_redDot);
        item.icon = std::move (image);
    }
    else
        item.icon = CopyOf (mark);
    item.showIcon = item.icon != nullptr;
    cell->m_icon = CopyOf (item.icon.get());
    cell->m_iconIsDefault = false;
    // The mark sits in the gutter left of the number, at its own 10 x 10 size.
    constexpr int kMarkSize = 10;
    cell->m_iconSlotWidth = m_columnSpacer;
    cell->m_iconSize = kMarkSize;
    // A search match keeps its colour; else "<EMPTY>" is dimmed.
    const bool matched = std::find (m_matchList.begin(), m_matchList.end(), listIndex) != m_matchList.end();
    const bool empty = item.name.trim() == kEmptySlotName;
    cell->m_nameColour = matched ? m_nameSearchMatchColor : empty ? m_emptyNameColor : m_namesColor;
    cell->m_nameColourSelected = matched ? m_nameSearchMatchColor
                                 : empty ? m_emptyNameColor
                                 : m_namesColorSelected != 0 ? m_namesColorSelected
                                                             : m_namesColor;
    cell->m_numberColour = item.numberColour;
    cell->m_numberColourSelected = item.numberColour;
    cell->repaint();

    // A NAM row's gear-type lines follow what the slot now holds (an import, a cut, a move).
    if (m_mode == ManagerModeNamModels)
    {
        ORN_NAM::NAM_METADATA meta {};
        const bool found = GetSlotNamMetadata (listIndex, meta);
        SLC_ITEM_LINE first, second;
        BuildGearTypeLines (found ? NamRecordText (meta, namTextGearType) : juce::String(), found, first, second);
        cell->SetExtraColumn (0, first);
        cell->SetExtraColumn (1, second);
    }
}

void KorManageDialog::UpdateCabBadge (int listIndex)
{
    if (m_mode != ManagerModeUserCabs || m_deviceList == nullptr || m_services.controlManager == nullptr)
        return;
    auto* cell = m_deviceList->GetCell (listIndex);
    auto* slot = m_current->slotStates.GetSlot (listIndex);
    if (cell == nullptr || slot == nullptr)
        return;
    if (slot->irType == -1 && slot->data.getSize() > 0)
        slot->irType = m_current->slotStates.IsFinepointIr (listIndex) ? 1 : 0;
    cell->m_item.showBadge = false;
    const bool marked = cell->m_item.icon != nullptr;
    cell->m_item.showIcon = marked;
    if (slot->irType >= 0 && slot->name != kEmptySlotName)
        m_services.controlManager->ApplyIrTypeBadge (&cell->m_item, slot->irType);
    // The badge sits beside the number, the pending or saved mark in the gutter: both show.
    if (cell->m_item.showBadge)
        cell->m_item.showIcon = marked;
    cell->repaint();
}

void KorManageDialog::ShowSlot (int listIndex, int look)
{
    if (m_deviceList == nullptr)
        return;
    auto* cell = m_deviceList->GetCell (listIndex);
    auto* slot = m_current->slotStates.GetSlot (listIndex);
    if (cell == nullptr || slot == nullptr)
        return;
    cell->m_item.useNumberBox = slot->hasColour && slot->colour != 0;
    cell->m_item.numberBoxColour = (juce::uint32) slot->colour;
    cell->SetTexts (cell->m_item.numberText, slot->name);
    UpdateCellLook (listIndex, look);
    UpdateCabBadge (listIndex);
}

bool KorManageDialog::SetSlotData (const juce::MemoryBlock& data, int listIndex)
{
    if (data.getSize() == 0 || m_deviceList == nullptr || m_deviceList->GetCell (listIndex) == nullptr)
        return false;
    juce::String name;
    if (IsCabMode (m_mode))
        GetIrHeaderName (data.getData(), data.getSize(), name);
    else if (m_mode == ManagerModeNamModels)
        GetNamSysexName (data.getData(), data.getSize(), name);
    else if (m_services.translator != nullptr && m_services.translator->LoadSysex (data, m_modelId))
        m_services.translator->GetPresetName (name);
    if (! PutSlotData (m_current->slotStates, listIndex, data, name.trim()))
        return false;
    auto* slot = m_current->slotStates.GetSlot (listIndex);
    slot->hasColour = false;
    slot->colour = 0;
    ShowSlot (listIndex, lookPending);
    return true;
}

std::vector<int32_t> KorManageDialog::SelectedIndices() const
{
    std::vector<int32_t> out;
    if (m_deviceList == nullptr)
        return out;
    for (int i = 0; i < m_deviceList->GetCellCount(); ++i)
        if (auto* cell = m_deviceList->GetCell (i); cell->m_selected && cell->GetIndex() >= 0)
            out.push_back (cell->GetIndex());
    return out;
}

void KorManageDialog::UpdateSelectionStatus()
{
    // The list counted is the browser's while it shows and holds the focus, else the device list.
    auto* browserList = m_browser != nullptr ? m_browser->GetList() : nullptr;
    auto* counted = browserList != nullptr && m_browser->isVisible() && m_browser->hasKeyboardFocus (true)
                        ? browserList
                        : m_deviceList.get();
    if (m_deviceList == nullptr || (m_statusLine == nullptr && m_labelStatusBar == nullptr))
        return;
    int selected = 0;
    const SLC_ITEM* only = nullptr;
    for (int i = 0; i < counted->GetCellCount(); ++i)
        if (auto* cell = counted->GetCell (i); cell != nullptr && cell->m_selected && cell->GetIndex() >= 0)
        {
            ++selected;
            only = &cell->m_item;
        }
    const auto text = SelectionStatusText (selected);
    if (m_statusLine == nullptr)
        m_labelStatusBar->setText (text, juce::dontSendNotification);
    else if (selected == 1 && (only->numberText.isNotEmpty() || only->name.isNotEmpty()))
        m_statusLine->SetTexts (only->numberText, only->name, only->showBadge ? only->badgeText : juce::String());
    else
        m_statusLine->SetText (text);
}

bool KorManageDialog::GetSlotNamMetadata (int listIndex, ORN_NAM::NAM_METADATA& out)
{
    if (m_mode != ManagerModeNamModels || IsNamSlotEmpty (listIndex))
        return false;
    if (const auto* slot = m_current->slotStates.GetSlot (listIndex); slot != nullptr && ! slot->data.isEmpty())
    {
        // A pending or read slot shows what Save would write, not what the unit holds.
        auto model = std::make_unique<NAM_MODEL>(); // large: keep it off the stack
        uint8_t bank = 0;
        uint16_t number = 0;
        if (! ParseNamSysex (slot->data.getData(), slot->data.getSize(), *model, bank, number))
            return false;
        out = model->metadata;
        return true;
    }
    auto* dm = m_services.deviceManager;
    return dm != nullptr && dm->GetNamModel (listIndex, out);
}

void KorManageDialog::FillJumpEntries()
{
    if (m_dropdownJumpTo == nullptr)
        return;
    m_dropdownJumpTo->ClearItems();
    const auto& entries = m_current->jumpEntries;
    for (size_t i = 0; i < entries.size(); ++i)
        m_dropdownJumpTo->AddItem (juce::String ((int) i + 1), entries[i].label, entries[i].position);
    m_dropdownJumpTo->SetSelectedIndex (0, false);
    m_dropdownJumpTo->setVisible (! entries.empty());
}

void KorManageDialog::JumpToChosen()
{
    if (m_dropdownJumpTo == nullptr)
        return;
    // The drop-down reports a choice without showing it: show it, then go there.
    if (m_dropdownJumpTo->m_numericMode == 0 && juce::isPositiveAndBelow (m_dropdownJumpTo->m_chosenIndex, m_dropdownJumpTo->m_items.size()))
        m_dropdownJumpTo->SetSelectedIndex (m_dropdownJumpTo->m_chosenIndex, false);
    JumpTo (m_dropdownJumpTo->GetSelectedId());
}

void KorManageDialog::JumpTo (int32_t value)
{
    if (m_deviceList == nullptr)
        return;
    ScrollableListCell* target = nullptr;
    if (value == -1)
    {
        // The row the unit is on; when the view does not hold it there is nowhere to go.
        for (int i = 0; i < m_deviceList->GetCellCount() && target == nullptr; ++i)
            if (auto* cell = m_deviceList->GetCell (i); cell != nullptr && cell->m_current)
                target = cell;
        if (target == nullptr)
        {
            DialogService::Get().ShowAlertModal (juce::MessageBoxIconType::NoIcon, "TK7-Raze",
                                                 "The chosen value is not in the current view.\nPlease change the bank "
                                                 "and/or search criteria.",
                                                 [this] (juce::AlertWindow& box) { ApplyAlertLook (box, {}); });
            return;
        }
    }
    else
    {
        int shown = 0;
        for (int i = 0; i < m_deviceList->GetCellCount(); ++i)
            if (auto* cell = m_deviceList->GetCell (i); cell != nullptr && cell->HasText())
                ++shown;
        const int row = juce::jmin (value, shown - 1);
        if (row < 0)
            return;
        target = m_deviceList->GetCell (row);
    }
    // The row jumped to becomes the one the keys and menus work on.
    if (target != nullptr && target->HasText())
    {
        SelectOnly (target->GetIndex());
        UpdateSelectionStatus();
    }
}

void KorManageDialog::SelectOnly (int listIndex)
{
    if (m_deviceList == nullptr || m_deviceList->GetCell (listIndex) == nullptr)
        return;
    m_deviceList->SetItemSelected (listIndex, true, true, false);
    m_deviceList->ScrollCellIntoView (m_deviceList->GetCell (listIndex));
}

//==============================================================================
void KorManageDialog::SaveChanges()
{
    auto& state = *m_current;
    if (! AnyPending())
    {
        DialogService::Get().ShowAlertModal (juce::MessageBoxIconType::WarningIcon, m_caption,
                                             CatalogueText (textNothingToSave, "Nothing to save."),
                                             [this] (juce::AlertWindow& box) { ApplyAlertLook (box, {}); });
        return;
    }
    auto* settings = m_services.settings;
    if (settings == nullptr || settings->m_promptManagerSave)
    {
        bool dontAsk = false;
        const auto question = CatalogueText (textSaveQuestion,
                                    "Are you sure you want to save the changes?\n\nWARNING!\nTo avoid data loss, do not "
                                    "operate the TK7 front panel or a connected foot controller/MIDI device during Manage "
                                    "save operations.");
        if (! DialogService::Get().AskOkCancelWithToggle (juce::MessageBoxIconType::WarningIcon, m_caption, question,
                                                          CatalogueText (textDontAskAgain, "Don't show this message again"), dontAsk,
                                                          [this] (juce::AlertWindow& box) { ApplyAlertLook (box, "OK"); }))
            return;
        if (dontAsk && settings != nullptr)
            settings->m_promptManagerSave = false;
    }
    // A cleared preset needs the empty preset of the unit's model.
    if (m_mode == ManagerModePresets && state.emptyItemData.getSize() == 0)
    {
        bool cleared = false;
        for (auto* slot : state.slotStates.slots)
            cleared = cleared || (slot->flags & SLOT_CLEAR) != 0;
        if (cleared)
        {
            Warn ("The empty preset of this unit could not be made; cleared presets can not be saved.");
            return;
        }
    }
    // The items take over the names typed in place and moved with their slots.
    if (m_deviceList != nullptr)
        for (int i = 0; i < m_deviceList->GetCellCount() && i < state.items.size(); ++i)
            state.items[i]->name = m_deviceList->GetCell (i)->m_item.name;
    if (m_thread != nullptr)
    {
        // Job still held: say so rather than dropping the save silently.
        Warn ("A manager operation is still in progress. Please wait until it has finished and save again.");
        return;
    }
    std::vector<MANAGE_ITEM> items;
    std::vector<int32_t> unread;
    CollectSaveItems (state, Cells(), items, unread);
    if (! unread.empty())
        WarnText (textUnreadItems, "The operation was not completed because one or more items could not be read from the device.");
    if (items.empty())
        return;
    m_thread = CreateManageThread (m_device);
    if (m_thread == nullptr)
        return;
    m_thread->ClearItems();
    for (auto& item : items)
        m_thread->AddItem (item.listIndex, item.slotNumber, item.data, item.rename, item.name);
    StartJob (SaveJobForMode (m_mode));
}

void KorManageDialog::StartJob (int32_t job)
{
    startTimer (kTimerPeriodMs);
    if (m_thread != nullptr && ! m_thread->isThreadRunning())
    {
        m_thread->SetJobNumber (job);
        if (m_progressBar != nullptr)
        {
            m_progressBar->SetProgressValue (0.0);
            m_progressBar->setVisible (true);
        }
        EnableControls (false);
        SetBulkTransfer (true);
        m_thread->Start();
    }
}

void KorManageDialog::RevertSlots (bool allSlots, bool ask)
{
    auto& state = *m_current;
    std::vector<int32_t> indices;
    if (allSlots)
    {
        if (! AnyPending())
            return;
        if (ask
            && ! DialogService::Get().AskOkCancel (juce::MessageBoxIconType::WarningIcon, m_caption,
                                                   CatalogueText (textRevertQuestion, "Are you sure you want to undo all unsaved changes?")))
            return;
        for (int i = 0; m_deviceList != nullptr && i < m_deviceList->GetCellCount(); ++i)
            indices.push_back (i);
    }
    else
    {
        indices = SelectedIndices();
        bool pending = false;
        for (auto r : indices)
            if (auto* slot = state.slotStates.GetSlot (r); slot != nullptr && slot->IsPending())
                pending = true;
        if (! pending)
            return;
        if (ask
            && ! DialogService::Get().AskOkCancel (juce::MessageBoxIconType::WarningIcon, m_caption,
                                                   CatalogueText (textRevertQuestion, "Are you sure you want to undo all unsaved changes?")))
            return;
    }
    for (auto r : indices)
    {
        if (r >= state.items.size())
            continue;
        auto* slot = state.slotStates.GetSlot (r);
        if (slot == nullptr)
            continue;
        {
            const juce::ScopedLock lock (state.slotStates.lock);
            slot->Reset();
            const auto* item = state.items[r];
            slot->name = item->name;
            slot->hasColour = item->useNumberBox;
            slot->colour = (int32_t) item->numberBoxColour;
            slot->irType = item->showBadge ? item->badgeType : -1;
        }
        ShowSlot (r, lookNormal);
    }
}

//==============================================================================
void KorManageDialog::timerCallback()
{
    if (m_irImport != nullptr)
    {
        const int count = m_irImport->m_items.size();
        const int progress = m_irImport->m_progress.load();
        if (m_progressBar != nullptr)
        {
            m_progressBar->SetProgressValue (count > 0 ? (double) progress / count : 1.0);
            m_progressBar->SetDisplayText (juce::String::formatted ("Converting IR %d of %d", juce::jmin (progress + 1, count), count));
        }
        if (! m_irImport->isThreadRunning())
            CollectIrImport();
        return;
    }
    if (m_thread == nullptr)
    {
        stopTimer();
        return;
    }
    const bool running = m_thread->isThreadRunning();
    if (running)
    {
        if (m_controlsEnabled)
            EnableControls (false);
        double fraction = 0.0;
        juce::String text;
        m_thread->GetProgress (fraction, text);
        if (m_progressBar != nullptr)
        {
            m_progressBar->SetProgressValue (fraction);
            m_progressBar->SetDisplayText (text);
        }
    }
    const int job = m_thread->GetJobNumber();
    const bool writes = job <= MANAGE_JOB_WRITE_NAM_MODELS || job >= MANAGE_JOB_UPDATE_AMP_CHANNELS;
    if (writes)
    {
        // Done items leave the pending state as soon as they are written.
        auto& state = *m_current;
        m_thread->TakeNewlyDone (m_doneRows);
        for (const int r : m_doneRows)
        {
            auto* slot = state.slotStates.GetSlot (r);
            if (slot == nullptr || ! slot->IsPending())
                continue;
            {
                const juce::ScopedLock lock (state.slotStates.lock);
                if ((slot->flags & SLOT_NAME_CHANGED) != 0 && slot->hasColour && m_services.settings != nullptr)
                    m_services.settings->m_colorAssignments.AddName (ColourListOfMode (m_mode), slot->name, slot->colour);
                slot->flags = SLOT_UNCHANGED;
            }
            if (r < state.items.size())
                state.items[r]->name = slot->name;
            UpdateCellLook (r, lookSaved);
            state.written = true;
        }
    }
    if (! running)
        CollectFinishedJob();
}

void KorManageDialog::CollectFinishedJob()
{
    stopTimer();
    EnableControls (! m_countMismatch);
    SetBulkTransfer (false);
    if (m_progressBar != nullptr)
        m_progressBar->setVisible (false);
    auto& state = *m_current;
    const int job = m_thread->GetJobNumber();
    if (job >= MANAGE_JOB_EXPORT_PRESETS && job <= MANAGE_JOB_EXPORT_NAM_MODELS)
    {
        std::set<int32_t> read;
        for (int i = 0; i < m_thread->GetItemCount(); ++i)
        {
            const auto* item = m_thread->GetItem (i);
            if (item == nullptr || ! item->done)
                continue;
            auto* slot = state.slotStates.GetSlot (item->listIndex);
            if (slot == nullptr)
                continue;
            juce::MemoryBlock data;
            if (job == MANAGE_JOB_EXPORT_CABS)
            {
                if (! ParseIrSysex (item->data.getData(), item->data.getSize(), data))
                    continue;
            }
            else
                CopyData (data, item->data);
            CopyData (slot->data, data);
            read.insert (item->listIndex);
        }
        bool complete = true;
        for (auto r : state.queryList)
            complete = complete && read.count (r) > 0;
        m_thread.reset();
        if (! complete)
        {
            // Nothing completes without the data it needs.
            state.queryList.clear();
            state.operationPending = false;
            WarnText (textUnreadItems,
                      "The operation was not completed because one or more items could not be read from the device.");
            return;
        }
        ApplyPendingOperation();
        return;
    }
    if (job == MANAGE_JOB_EXPORT_PRESET_BLOCKS && m_listener != nullptr)
        m_listener->manageDialogRequest (3);
    // Slots the job could not write stay pending (only done items were
    // marked saved); the user must hear that the save did not finish.
    const bool failed = m_thread->GetJobResult() == JOB_RESULT_FAILED;
    m_thread.reset();
    if (failed && job >= MANAGE_JOB_WRITE_PRESETS && job <= MANAGE_JOB_WRITE_NAM_MODELS)
        Warn ("One or more items could not be written to the device.\nThey are still pending: save again to retry.");
    else if (failed && (job == MANAGE_JOB_UPDATE_AMP_CHANNELS || job == MANAGE_JOB_SOFT_RESET_AMP_CHANNELS))
        Warn ("One or more presets could not be updated on the device.");
    UpdateSelectionStatus();
}

//==============================================================================
void KorManageDialog::browserEntryActivated()
{
    DropAudition();
    if (m_browser == nullptr)
        return;
    const auto selected = m_browser->GetSelectedEntries();
    if (selected.isEmpty())
        return;
    m_auditionEntry = selected.getFirst()->sequenceId;
    m_auditionRequested = true;
    m_tickWake.Wake(); // the tick serves it, shown or not
}

void KorManageDialog::DecorateBrowserItem (BROWSER_DATA& entry, SLC_ITEM& item)
{
    if (m_browser == nullptr || (entry.kind != BrowserKindNamFile && entry.kind != BrowserKindNamSysex))
        return;
    bool known = false;
    const auto gear = BrowserListComponent::GetNamGearType (entry, &known);
    SLC_ITEM_LINE first, second;
    BuildGearTypeLines (gear, known, first, second);
    item.extraColumns.push_back (std::move (first));
    item.extraColumns.push_back (std::move (second));
}

//==============================================================================
void KorManageDialog::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* dm = m_services.deviceManager;
    if (dm != nullptr && source == static_cast<juce::ChangeBroadcaster*> (dm))
    {
        // A refresh of the cab names or a preset change holds the controls while it runs.
        if (! isVisible())
            return;
        const int32_t event = dm->GetEvent();
        if (event == DeviceEvent::refreshCabinetNamesStarted || event == DeviceEvent::changePresetStarted)
            EnableControls (false);
        else if (event == DeviceEvent::refreshCabinetNamesDone || event == DeviceEvent::changePresetDone)
            EnableControls (! m_countMismatch);
        return;
    }
    auto* scan = m_services.host != nullptr ? m_services.host->GetScanDialog() : nullptr;
    if (scan != nullptr && source == static_cast<juce::ChangeBroadcaster*> (scan))
    {
        switch (scan->GetResult())
        {
            case BrowserChooserDlg::resultScanning: EnableControls (false); break;
            case BrowserChooserDlg::resultAccepted:
                EnableControls (! m_countMismatch);
                if (m_browser != nullptr)
                    m_browser->CollectScanResults();
                break;
            case BrowserChooserDlg::resultClosed: EnableControls (! m_countMismatch); break;
            default: break;
        }
        return;
    }
    if (m_cabArrowScratchpad != nullptr && source == static_cast<juce::ChangeBroadcaster*> (m_cabArrowScratchpad.get()))
    {
        if (m_cabArrowScratchpad->GetNotifyReason() == kNotifyFocus)
        {
            const bool showing = isShowing();
            ShowScratchpadMenu();
            if (showing && m_deviceList != nullptr && m_deviceList->isShowing())
                m_deviceList->grabKeyboardFocus();
        }
        return;
    }
    if (m_deviceList != nullptr && source == m_deviceList.get())
    {
        using L = OrnScrollableListCtrl;
        bool focus = true;
        switch (m_deviceList->GetNotifyReason())
        {
            case L::reasonActivated: LoadSelectedPreset(); break;
            case L::reasonSwapDropped:
            case L::reasonMoveDropped:
            case L::reasonCopyDropped: HandleSlotDrop (m_deviceList->GetNotifyReason()); break;
            case L::reasonFilesDroppedOnCell:
            case L::reasonFilesDroppedOnList: ImportFiles(); break;
            case L::reasonRenameRequest: focus = ! BeginRename(); break;
            case L::reasonRenamed: CommitRename(); break;
            case L::reasonPopupReleased: focus = ShowSlotMenu(); break;
            default: break;
        }
        UpdateSelectionStatus();
        if (focus && isShowing() && m_deviceList->isShowing())
            m_deviceList->grabKeyboardFocus();
        return;
    }
    if (m_editSearch != nullptr && source == static_cast<juce::ChangeBroadcaster*> (m_editSearch.get()))
    {
        const int reason = m_editSearch->GetNotifyReason();
        if (reason == kNotifyValueTyped)
        {
            SearchSlots (m_editSearch->GetShownText());
            UpdateSearchClearButton (false);
        }
        else
            UpdateSearchClearButton (reason == kNotifyFocus);
        return;
    }
    if (m_dropdownJumpTo != nullptr && source == static_cast<juce::ChangeBroadcaster*> (m_dropdownJumpTo.get()))
    {
        const int reason = m_dropdownJumpTo->GetNotifyReason();
        if (reason == kNotifyValueChanged)
        {
            const bool showing = isShowing();
            JumpToChosen();
            if (showing && m_deviceList != nullptr && m_deviceList->isShowing())
                m_deviceList->grabKeyboardFocus();
        }
        else if (reason == kNotifyFocus && m_dropdownJumpTo->isEnabled())
            m_dropdownJumpTo->ShowPopup(); // a click on the arrow mark opens the entries as one on the value does
        return;
    }
    if (m_splitter != nullptr && source == m_splitter.get())
    {
        LayoutPanes();
        return;
    }
}

void KorManageDialog::buttonClicked (juce::Button* button)
{
    if (button == nullptr)
        return;
    if (button == m_btnSave.get())
        SaveChanges();
    else if (button == m_btnCancel.get() || button == m_btnCloseSmallX.get())
        CloseManager();
    else if (button == m_btnAutoAudition.get())
        SetAutoAudition (button->getToggleState());
    else if (button == m_cabScratchpad.get())
        ShowScratchpadMenu();
    else if (button == m_btnPbBank.get())
        ApplySlotGroupButton();
    else if (button == m_btnSearchClear.get())
    {
        ClearSearch();
        FocusDeviceList();
    }
    else if (button == m_btnSearchPrevious.get() || button == m_btnSearchNext.get())
    {
        JumpToMatch (button == m_btnSearchNext.get());
        FocusDeviceList();
    }
    else if (button == m_btnHelp.get())
    {
        if (m_services.host != nullptr)
            m_services.host->PerformCommand (Cmd::browserHelp);
    }
    else if (button == m_btnRefresh.get())
    {
        // The names come back through the listener; their end event, or the mode
        // switch it leads to, enables the controls again.
        if (m_listener != nullptr)
        {
            static const int kinds[] = { 0, 1, 2, 4 };
            EnableControls (false);
            m_listener->manageDialogRequest (kinds[juce::jlimit (0, ManagerModeCount - 1, (int) m_mode)]);
        }
    }
    else if (button == m_btnBrowserPanel.get())
    {
        ApplyBrowserPaneWidth();
        FocusDeviceList();
    }
    else if (button == m_btnBrowserMenu.get())
    {
        ShowBrowserMenu();
        FocusDeviceList();
    }
    else
    {
        const ORNPaintedButton* tabs[] = { m_tabPresets.get(), m_tabCabs.get(), m_tabCabsLF.get(), m_tabNam.get() };
        for (int m = 0; m < ManagerModeCount; ++m)
        {
            if (button != tabs[m])
                continue;
            if (m != m_mode)
            {
                if (AnyPending())
                {
                    if (! DialogService::Get().AskOkCancel (
                            juce::MessageBoxIconType::WarningIcon, m_caption,
                            "Warning: your unsaved changes will be discarded when switching tabs.\n\nDo you want to switch tabs?"))
                    {
                        UpdateTabs();
                        return;
                    }
                    RevertSlots (true, false);
                }
                SetMode (m_listener, m);
            }
            UpdateTabs();
            return;
        }
    }
}

void KorManageDialog::FocusDeviceList()
{
    if (m_deviceList != nullptr && m_deviceList->isShowing())
        m_deviceList->grabKeyboardFocus();
}

bool KorManageDialog::keyPressed (const juce::KeyPress& key)
{
    using KP = juce::KeyPress;
    const int code = key.getKeyCode();
    if (code == KP::escapeKey)
    {
        CloseManager();
        return true;
    }
    // A job owns the window: every other key is swallowed.
    if (m_thread != nullptr)
        return true;
    const auto mods = key.getModifiers();
    const bool command = mods.isCommandDown(), shift = mods.isShiftDown();
    const int selected = (int) SelectedIndices().size();
    const int letter = code >= 'a' && code <= 'z' ? code - 'a' + 'A' : code;
    if (code == KP::F2Key && ! command && ! shift)
    {
        if (selected != 1)
            return false;
        BeginRename();
        return true;
    }
    if (code == KP::F3Key && ! command)
    {
        if (! shift)
        {
            if (m_editSearch == nullptr)
                return false;
            if (m_browser != nullptr)
                m_browser->SetSearchEditing (false);
            m_editSearch->ShowEditor();
            if (m_btnSearchClear != nullptr)
                m_btnSearchClear->setVisible (false);
            return true;
        }
        if (m_browser == nullptr)
            return false;
        if (m_editSearch != nullptr && m_editSearch->IsEditingText())
            m_editSearch->HideEditor();
        m_browser->SetSearchEditing (true);
        return true;
    }
    if ((code == KP::backspaceKey || code == KP::deleteKey) && ! command)
    {
        if (selected < 1)
            return false;
        ClearSelected();
        UpdateSelectionStatus();
        return true;
    }
    if (! command)
        return false;
    auto needs = [&] (bool condition, auto&& action) {
        if (! condition)
            return false;
        action();
        UpdateSelectionStatus();
        return true;
    };
    switch (letter)
    {
        case 'C': return ! shift && needs (selected >= 1, [this] { CopySelected (true); });
        case 'X': return ! shift && needs (selected >= 1, [this] { CopySelected (false); });
        case 'E': return ! shift && needs (selected >= 1, [this] { ExportSelected(); });
        case 'I': return ! shift && needs (selected == 1, [this] { ImportIntoSelected(); });
        case 'V': return ! shift && needs (! m_current->clipboard.isEmpty(), [this] { PasteClipboard(); });
        case 'S':
            if (shift)
                return false;
            SaveChanges();
            return true;
        case 'Z':
            RevertSlots (shift, true);
            return true;
        default: return false;
    }
}
