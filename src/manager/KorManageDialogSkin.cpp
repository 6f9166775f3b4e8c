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

namespace
{
constexpr const char* kSectionName = "Kor-Manage-Dialog";
constexpr const char* kCellDrag = BrowserListComponent::kDeviceCellsDrag;
constexpr const char* kBrowserDrag = BrowserListComponent::kBrowserRowsDrag;
constexpr const char* kGearColumnSample = "amp_pedal_cab";
constexpr int kGearColumnGap = 8;
} // namespace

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
