// The songs window built from the skin section "SongSetListDlg" (its four
// groups), plus what is fixed in code: the tables, the slot numbers, the
// dividers and the song picker.
#include "songs/SongSetListDlg.h"

#include "controls/OstraControlManager.h"
#include "controls/picker/PickerWindow.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"
#include "widgets/KorFxReadout.h"
#include "widgets/ORNControlField.h"
#include "widgets/ORNDrawableButton.h"
#include "widgets/ORNLabelComponent.h"
#include "widgets/ORNLine.h"
#include "widgets/ORNPaintedButton.h"
#include "widgets/ORNProgressBar.h"

namespace
{
/** The single character the skin's font draws as the menu arrow. */
const juce::String kMenuArrow = juce::String::charToString ((juce::juce_wchar) 0x00C9);

constexpr int kSlotNumberX = 120, kSlotNumberY = 71, kSlotNumberWidth = 27;
const juce::Rectangle<int> kSetListTableBounds { 147, 71, 232, 832 };
const juce::Rectangle<int> kSongsTableBounds { 441, 71, 232, 832 };
const juce::Rectangle<int> kDividerBounds[2] { { 397, 36, 2, 880 }, { 691, 36, 2, 880 } };
constexpr juce::uint32 kDividerColour = 0xff949494;
const juce::Point<int> kActiveSetButtons[kSetListCount] { { 38, 91 }, { 71, 91 }, { 38, 123 }, { 71, 123 } };
constexpr int kActiveSetButtonWidth = 27, kActiveSetButtonHeight = 26;
const juce::Point<int> kClosePosition { 1238, 21 };
constexpr int kHelpRight = 1248, kHelpTop = 31;
/** The songs table's colours. */
constexpr juce::uint32 kSongsListBackground = 0xffc6c6c6, kSongsScrollThumb = 0xff999999;
/** The search box's hint, outlines and indents. */
constexpr juce::uint32 kSearchHintColour = 0x66000000, kSearchOutline = 0xff303030, kSearchFocusedOutline = 0x66000000;
constexpr int kSearchIndentLeft = 4, kSearchIndentTop = 6;
/** The text a songs number and name field may take. */
const char* const kDigits = "0123456789";
const char* const kSetListDigits = "1234";
constexpr int kSongNumberLength = 3;

juce::Font FontOf (const SkinManager* skin, const juce::XmlElement& e, const char* attribute, float height)
{
    if (skin != nullptr)
        if (auto face = skin->GetFont (e.getStringAttribute (attribute)))
            return juce::Font (face).withHeight (height);
    return juce::Font (height);
}
} // namespace

void SongSetListDlg::InitializeSkinComponents()
{
    auto* skin = m_services.skin;
    const auto origin = kPanel.getPosition();
    auto* section = skin != nullptr ? skin->FindSection ("SongSetListDlg") : nullptr;

    auto place = [&] (juce::Component& c, juce::Rectangle<int> bounds, bool moved = true) {
        c.setBounds (moved ? bounds + origin : bounds);
        addAndMakeVisible (c);
    };
    auto label = [&] (const juce::XmlElement* e, int dy = 0) {
        WIDGET_PROPERTIES p;
        ORNLabelComponent::ReadProperties (skin, e, &p);
        auto l = ORNLabelComponent::Create (p);
        l->setName (e->getStringAttribute ("name"));
        place (*l, p.bounds.translated (0, dy));
        return l;
    };
    auto arrowLabel = [&] (const juce::XmlElement* e, int dy = 0) {
        auto l = label (e, dy);
        l->setText (kMenuArrow, juce::dontSendNotification);
        l->m_notifyListeners = true;
        l->m_notifySynchronously = true; // its menu is shown at once
        l->setEditable (false, false, false);
        l->setAlwaysOnTop (true);
        l->addChangeListener (this);
        return l;
    };
    auto editableLabel = [&] (const juce::XmlElement* e, int maxLength, const juce::String& allowed, int dy = 0) {
        auto l = label (e, dy);
        l->setEditable (true, false, false);
        l->m_restrictInput = true;
        l->m_maxLength = maxLength;
        l->m_allowedChars = allowed;
        l->m_notifyListeners = true;
        l->addChangeListener (this);
        return l;
    };
    auto field = [&] (const juce::XmlElement* e) {
        CONTROL_FIELD_PROPERTIES p;
        ORNControlField::ReadProperties (skin, e, &p);
        auto f = std::make_unique<ORNControlField> (p);
        place (*f, p.bounds);
        f->toBack();
        return f;
    };
    auto readout = [&] (const juce::XmlElement* e, int maxLength, const juce::String& allowed) {
        READOUT_PROPERTIES p;
        KorFxReadout::ReadProperties (skin, e, &p);
        p.lengthRestricted = true;
        p.maxLength = maxLength;
        p.allowedChars = allowed;
        auto r = KorFxReadout::Create (p);
        r->setName (e->getStringAttribute ("name"));
        r->addChangeListener (this);
        place (*r, p.bounds);
        return r;
    };
    auto paintedButton = [&] (const juce::XmlElement* e, juce::Rectangle<int> bounds, const juce::String& text) {
        PAINTED_BUTTON_PROPERTIES p;
        ORNPaintedButton::ReadProperties (skin, e, &p);
        p.labelText = text;
        auto b = ORNPaintedButton::Create (p);
        b->setName (e->getStringAttribute ("name"));
        b->SetParamName (text);
        b->addChangeListener (this);
        place (*b, bounds);
        return b;
    };
    auto drawableButton = [&] (const juce::XmlElement* e) {
        DRAWABLE_BUTTON_PROPERTIES p;
        ORNDrawableButton::ReadProperties (skin, e, &p);
        auto b = ORNDrawableButton::Create (p);
        b->setName (e->getStringAttribute ("name"));
        b->addListener (this);
        b->setWantsKeyboardFocus (false);
        b->setAlwaysOnTop (true);
        return b;
    };
    auto sixLines = [&] (const juce::XmlElement* e, std::array<std::unique_ptr<ORNLine>, kSongSections>& rows) {
        for (int k = 0; k < kSongSections; ++k)
        {
            LINE_PROPERTIES p;
            ORNLine::ReadProperties (skin, e, &p);
            rows[(size_t) k] = ORNLine::Create (p);
            place (*rows[(size_t) k], p.bounds.translated (0, k * kSectionRowStep));
        }
    };

    auto readGroup = [&] (const char* tag, const std::function<void (const juce::XmlElement&, const juce::String&)>& take) {
        if (section == nullptr)
            return;
        for (auto* group : section->getChildWithTagNameIterator (tag))
            for (auto* e : group->getChildIterator())
                take (*e, e->getStringAttribute ("name"));
    };

    readGroup ("Widget", [&] (const juce::XmlElement& e, const juce::String& name) {
        if (name == "btnClose")
        {
            btnClose = drawableButton (&e);
            place (*btnClose, btnClose->getBounds().withPosition (kClosePosition), false);
        }
        else if (name == "progressBar")
        {
            progressBar = std::make_unique<ORNProgressBar>();
            progressBar->setColour (juce::ProgressBar::foregroundColourId,
                                    SkinAttributes::Colour (e, "foregroundColor", juce::Colours::darkgrey));
            progressBar->setColour (juce::ProgressBar::backgroundColourId,
                                    SkinAttributes::Colour (e, "backgroundColor", juce::Colours::lightgrey));
            progressBar->SetProgressValue (1.0);
            place (*progressBar, SkinAttributes::ReadBounds (e), false);
            progressBar->setVisible (false);
        }
        else if (name == "svgHelpText")
        {
            // The picture is a vector drawing or an image of the skin.
            const auto image = e.getStringAttribute ("image");
            std::unique_ptr<juce::Drawable> drawing (skin != nullptr ? skin->GetDrawable (image, true) : nullptr);
            if (drawing == nullptr && skin != nullptr && skin->GetImage (image).isValid())
                drawing = std::make_unique<juce::DrawableImage> (skin->GetImage (image));
            if (drawing != nullptr)
            {
                const auto box = drawing->getDrawableBounds();
                drawing->setTransform (juce::AffineTransform::translation (kHelpRight - box.getRight(), kHelpTop - box.getY()));
                addAndMakeVisible (*drawing);
                svgHelpText = std::move (drawing);
            }
        }
        else if (name == "svgHelpTextLink")
        {
            svgHelpTextLink = drawableButton (&e);
            svgHelpTextLink->setMouseCursor (juce::MouseCursor::PointingHandCursor);
            place (*svgHelpTextLink, svgHelpTextLink->getBounds());
        }
    });

    readGroup ("Widget-SetLists", [&] (const juce::XmlElement& e, const juce::String& name) {
        if (name == "tableFont")
        {
            m_setListModel.font = FontOf (skin, e, "font", (float) e.getDoubleAttribute ("fontSize", 14.0));
            m_setListModel.textColour = SkinAttributes::Colour (e, "fontColor", juce::Colours::black).getARGB();
        }
        else if (name == "labelTitle")
            labelSetListTitle = label (&e);
        else if (name == "labelTitleArrow")
            labelSetListTitleArrow = arrowLabel (&e);
        else if (name == "labelSetListItem")
        {
            WIDGET_PROPERTIES p;
            ORNLabelComponent::ReadProperties (skin, &e, &p);
            for (int i = 0; i < kSetListSlots; ++i)
            {
                p.text = juce::String (i + 1).paddedLeft ('0', 2);
                auto l = ORNLabelComponent::Create (p);
                l->setText (p.text, juce::dontSendNotification);
                place (*l, { kSlotNumberX, kSlotNumberY + SetListTable::kRowHeight * i, kSlotNumberWidth,
                             SetListTable::kRowHeight }, false);
                m_slotNumbers[(size_t) i] = std::move (l);
            }
        }
        else if (name == "fieldSetLists")
            fieldSetLists = field (&e);
        else if (name == "editNumber")
            editNumber = readout (&e, 1, kSetListDigits);
        else if (name == "labelNumberArrow")
            labelNumberArrow = arrowLabel (&e);
        else if (name == "editName")
            editName = readout (&e, kSongNameLength, READOUT_PROPERTIES::PrintableAscii());
        else if (name == "groupActiveSet")
            groupActiveSet = field (&e);
        else if (name == "btnActiveSetList")
            for (int i = 0; i < kSetListCount; ++i)
                btnActiveSetList[(size_t) i] =
                    paintedButton (&e, { kActiveSetButtons[i].x, kActiveSetButtons[i].y, kActiveSetButtonWidth,
                                         kActiveSetButtonHeight }, juce::String (i + 1));
    });

    readGroup ("Widget-Songs", [&] (const juce::XmlElement& e, const juce::String& name) {
        if (name == "tableFont")
        {
            const auto height = (float) e.getDoubleAttribute ("fontSize", 14.0);
            m_songsModel.font = FontOf (skin, e, "font", height);
            m_songsModel.boldFont = FontOf (skin, e, "fontBold", height);
            m_songsModel.textColour = SkinAttributes::Colour (e, "fontColor", juce::Colours::black).getARGB();
        }
        else if (name == "labelTitle")
            labelSongsTitle = label (&e);
        else if (name == "labelTitleArrow")
            labelSongsTitleArrow = arrowLabel (&e);
        else if (name == "editSearch")
        {
            editSearch = std::make_unique<juce::TextEditor> (name);
            editSearch->setFont (FontOf (skin, e, "font", (float) e.getDoubleAttribute ("fontSize", 14.0)));
            editSearch->setIndents (kSearchIndentLeft, kSearchIndentTop);
            editSearch->setTextToShowWhenEmpty (e.getStringAttribute ("emptyText"), juce::Colour (kSearchHintColour));
            editSearch->setColour (juce::TextEditor::outlineColourId, juce::Colour (kSearchOutline));
            editSearch->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (kSearchFocusedOutline));
            editSearch->setColour (juce::TextEditor::backgroundColourId,
                                   SkinAttributes::Colour (e, "normalBgColor", juce::Colours::white));
            editSearch->setColour (juce::TextEditor::textColourId,
                                   SkinAttributes::Colour (e, "normalTextColor", juce::Colours::black));
            editSearch->addListener (this);
            place (*editSearch, SkinAttributes::ReadBounds (e));
        }
        else if (name == "btnSearchClear")
        {
            btnSearchClear = drawableButton (&e);
            place (*btnSearchClear, btnSearchClear->getBounds(), false);
        }
    });

    readGroup ("Widget-Sections", [&] (const juce::XmlElement& e, const juce::String& name) {
        auto sixLabels = [&] (std::array<std::unique_ptr<ORNLabelComponent>, kSongSections>& rows) {
            for (int k = 0; k < kSongSections; ++k)
                rows[(size_t) k] = label (&e, k * kSectionRowStep);
        };
        if (name == "group")
            groupSections = field (&e);
        else if (name == "labelHeaderArrow")
            labelHeaderArrow = arrowLabel (&e);
        else if (name == "labelHeaderHelp")
            labelHeaderHelp = label (&e);
        else if (name == "lineHeader")
        {
            LINE_PROPERTIES p;
            ORNLine::ReadProperties (skin, &e, &p);
            lineHeader = ORNLine::Create (p);
            place (*lineHeader, p.bounds);
        }
        else if (name == "labelSongNum")
            labelSongNum = label (&e);
        else if (name == "editSongNum")
            editSongNum = editableLabel (&e, kSongNumberLength, kDigits);
        else if (name == "labelSongName")
            labelSongName = label (&e);
        else if (name == "editSongName")
            editSongName = editableLabel (&e, kSongNameLength, READOUT_PROPERTIES::PrintableAscii());
        else if (name == "labelSectionNum")
            labelSectionNum = label (&e);
        else if (name == "labelSectionName")
            labelSectionName = label (&e);
        else if (name == "labelSectionPreset")
            labelSectionPreset = label (&e);
        else if (name == "lineSongSection")
            sixLines (&e, lineSongSection);
        else if (name == "btns")
        {
            const auto bounds = SkinAttributes::ReadBounds (e);
            for (int k = 0; k < kSongSections; ++k)
                btns[(size_t) k] = paintedButton (&e, bounds.translated (0, k * kSectionRowStep), juce::String (k + 1));
        }
        else if (name == "arrows")
            for (int k = 0; k < kSongSections; ++k)
                arrows[(size_t) k] = arrowLabel (&e, k * kSectionRowStep);
        else if (name == "editSectionName")
            for (int k = 0; k < kSongSections; ++k)
                editSectionName[(size_t) k] =
                    editableLabel (&e, kSongNameLength, READOUT_PROPERTIES::PrintableAscii(), k * kSectionRowStep);
        else if (name == "labelPresetTag")
            sixLabels (labelPresetTag);
        else if (name == "labelSceneTag")
            sixLabels (labelSceneTag);
        else if (name == "labelPresetName")
            sixLabels (labelPresetName);
        else if (name == "labelSceneName")
            sixLabels (labelSceneName);
        else if (name == "ddPreset" || name == "ddScene")
        {
            DROPDOWN_PROPERTIES p;
            DropDownCtrl::ReadProperties (skin, &e, &p);
            auto& rows = name == "ddPreset" ? ddPreset : ddScene;
            for (int k = 0; k < kSongSections; ++k)
            {
                auto dd = Z7DropDownCtrl::Create (p);
                dd->setName (name);
                dd->m_notifySynchronously = true;
                dd->addChangeListener (this);
                if (name == "ddScene")
                    dd->m_listener = this;
                place (*dd, p.bounds.translated (0, k * kSectionRowStep));
                rows[(size_t) k] = std::move (dd);
            }
        }
    });

    // Fixed in code, whatever the skin holds.
    m_setListTable = std::make_unique<SetListTable>();
    m_setListModel.table = m_setListTable.get();
    m_setListTable->setModel (&m_setListModel);
    m_setListTable->setRowHeight (SetListTable::kRowHeight);
    m_setListTable->setHeaderHeight (0);
    auto& setListHeader = m_setListTable->getHeader();
    const int fixed = juce::TableHeaderComponent::notResizableOrSortable;
    setListHeader.addColumn ("NAME", 1, 185, 185, 185, fixed);
    setListHeader.addColumn ("DRAGGER", 2, 46, 46, 46, fixed);
    m_setListTable->m_listener = this;
    place (*m_setListTable, kSetListTableBounds, false);

    m_songsTable = std::make_unique<juce::TableListBox> ("songs", &m_songsModel);
    m_songsTable->setRowHeight (SetListTable::kRowHeight);
    m_songsTable->setHeaderHeight (0);
    m_songsTable->getHeader().addColumn ("NUM", 1, 58, 58, 58, fixed);
    m_songsTable->getHeader().addColumn ("NAME", 2, 156, 156, 156, fixed);
    m_songsModel.lookAndFeel.setColour (juce::ListBox::backgroundColourId, juce::Colour (kSongsListBackground));
    m_songsModel.lookAndFeel.setColour (juce::ScrollBar::thumbColourId, juce::Colour (kSongsScrollThumb));
    m_songsTable->setColour (juce::ListBox::backgroundColourId, juce::Colour (kSongsListBackground));
    m_songsTable->setLookAndFeel (&m_songsModel.lookAndFeel);
    place (*m_songsTable, kSongsTableBounds, false);

    for (size_t i = 0; i < m_dividers.size(); ++i)
    {
        m_dividers[i] = std::make_unique<juce::Label>();
        m_dividers[i]->setColour (juce::Label::backgroundColourId, juce::Colour (kDividerColour));
        place (*m_dividers[i], kDividerBounds[i], false);
    }

    m_songPicker = std::make_unique<PickerWindow> (kWidth, kHeight, "SetListSongsPicker", skin,
                                                   m_services.comm.configuration, nullptr);
    m_songPicker->setAlwaysOnTop (true);
    addChildComponent (*m_songPicker);
}
