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

// These and the bounds below are in the dialog's own coordinates, not the panel's. The numbers end
// at 120 + 27 = 147, which is exactly where the set-list table begins, and both start at y 71, so
// each number stands beside its row.
constexpr int kSlotNumberX = 120, kSlotNumberY = 71, kSlotNumberWidth = 27;
// The columns added in CreateSetListTable take 185 + 46 = 231 of these 232 pixels, so a change of
// width here has to be matched there.
const juce::Rectangle<int> kSetListTableBounds { 147, 71, 232, 832 };
// Top and height equal the set-list table's, which together with the shared row height keeps the
// rows of the two tables level. The columns take 58 + 156 = 214 of the 232 pixels.
const juce::Rectangle<int> kSongsTableBounds { 441, 71, 232, 832 };
// The first divider stands between the tables, which end at x 379 and begin at x 441. The second
// stands right of the songs table, which ends at x 673.
const juce::Rectangle<int> kDividerBounds[2] { { 397, 36, 2, 880 }, { 691, 36, 2, 880 } };
constexpr juce::uint32 kDividerColour = 0xff949494;
// A two by two grid in set-list order: entry 0 is the button "1" at the top left, entry 3 the
// button "4" at the bottom right. The steps of 33 and 32 pixels leave a gap of 6 between buttons
// of 27 by 26.
const juce::Point<int> kActiveSetButtons[kSetListCount] { { 38, 91 }, { 71, 91 }, { 38, 123 }, { 71, 123 } };
constexpr int kActiveSetButtonWidth = 27, kActiveSetButtonHeight = 26;
// Replaces the position the skin gives the close button; its size still comes from the skin.
const juce::Point<int> kClosePosition { 1238, 21 };
// The help picture is placed by its right edge, so its left edge depends on its width: a picture
// 200 wide starts at x 1048.
constexpr int kHelpRight = 1248, kHelpTop = 31;
/** The songs table's colours. */
constexpr juce::uint32 kSongsListBackground = 0xffc6c6c6, kSongsScrollThumb = 0xff999999;
/** The search box's hint, outlines and indents. */
constexpr juce::uint32 kSearchHintColour = 0x66000000, kSearchOutline = 0xff303030, kSearchFocusedOutline = 0x66000000;
constexpr int kSearchIndentLeft = 4, kSearchIndentTop = 6;
/** The text a songs number and name field may take. */
const char* const kDigits = "0123456789";
// Used with a length of 1, so the number field takes a single digit from 1 to 4. It has to change
// together with kSetListCount and the button positions above.
const char* const kSetListDigits = "1234";
constexpr int kSongNumberLength = 3;

// Looks up the face named by the attribute and gives it the wanted height. Without a skin, or when
// the skin has no such face, the result is the default font at the same height, so callers get a
// usable font either way.
juce::Font FontOf (const SkinManager* skin, const juce::XmlElement& e, const char* attribute, float height)
{
    if (skin != nullptr)
        if (auto face = skin->GetFont (e.getStringAttribute (attribute)))
            return juce::Font (face).withHeight (height);
    return juce::Font (height);
}

/** Calls `take` with every element of the section's groups of the tag, and its name. */
template <typename Take>
void ReadGroup (const juce::XmlElement* section, const char* tag, Take take)
{
    // Without a section no callback runs, and the members which that group would have filled stay
    // null.
    if (section == nullptr)
        return;
    // Groups sharing the tag are read one after another in document order. When two elements have
    // the same name, the later one replaces what the earlier one made.
    for (auto* group : section->getChildWithTagNameIterator (tag))
        for (auto* e : group->getChildIterator())
            take (*e, e->getStringAttribute ("name"));
}

using SixLabels = std::array<std::unique_ptr<ORNLabelComponent>, kSongSections>;

/** The sections group's plain labels: one, or one per section row. */
const struct
{
    // Compared with the element's "name" attribute, so it must be spelled as in the skin. A
    // further plain label needs just a new row in this table, as CreateSectionsWidget loops over
    // it.
    const char* name;
    std::unique_ptr<ORNLabelComponent> SongSetListDlg::*label;
} kSectionLabels[] = {
    { "labelHeaderHelp", &SongSetListDlg::labelHeaderHelp },
    { "labelSongNum", &SongSetListDlg::labelSongNum },
    { "labelSongName", &SongSetListDlg::labelSongName },
    { "labelSectionNum", &SongSetListDlg::labelSectionNum },
    { "labelSectionName", &SongSetListDlg::labelSectionName },
    { "labelSectionPreset", &SongSetListDlg::labelSectionPreset },
};
const struct
{
    // One skin element of this name yields a whole array: CreateSectionsWidget makes a label for
    // each section and moves each one down by a further row step.
    const char* name;
    SixLabels SongSetListDlg::*labels;
} kSectionLabelRows[] = {
    { "labelPresetTag", &SongSetListDlg::labelPresetTag },
    { "labelSceneTag", &SongSetListDlg::labelSceneTag },
    { "labelPresetName", &SongSetListDlg::labelPresetName },
    { "labelSceneName", &SongSetListDlg::labelSceneName },
};
} // namespace

// Reads the four skin groups first and then builds the parts fixed in code. The slot numbers have
// to wait for the "Widget-SetLists" group, because their style element is found there.
void SongSetListDlg::InitializeSkinComponents()
{
    auto* skin = m_services.skin;
    // Stays null without a skin or without the section. The groups are then skipped, but the slot
    // numbers, tables, dividers and picker below are still created.
    auto* section = skin != nullptr ? skin->FindSection ("SongSetListDlg") : nullptr;
    ReadGroup (section, "Widget", [this] (auto& e, auto& name) { CreateFrameWidget (e, name); });
    // Points into the skin's own XML and is used only during this call. The element is held back
    // because it describes a style for many labels, not one widget to place.
    const juce::XmlElement* slotNumberStyle = nullptr;
    ReadGroup (section, "Widget-SetLists", [&] (auto& e, auto& name) {
        if (name == "labelSetListItem")
            slotNumberStyle = &e;
        else
            CreateSetListsWidget (e, name);
    });
    ReadGroup (section, "Widget-Songs", [this] (auto& e, auto& name) { CreateSongsWidget (e, name); });
    ReadGroup (section, "Widget-Sections", [this] (auto& e, auto& name) { CreateSectionsWidget (e, name); });

    // Fixed in code, whatever the skin holds (the slot numbers take the skin's style when it has one).
    CreateSlotNumbers (slotNumberStyle);
    CreateSetListTable();
    CreateSongsTable();
    // A divider is a label without text: its background colour fills the narrow bounds and so
    // draws the line.
    for (size_t i = 0; i < m_dividers.size(); ++i)
    {
        m_dividers[i] = std::make_unique<juce::Label>();
        m_dividers[i]->setColour (juce::Label::backgroundColourId, juce::Colour (kDividerColour));
        PlaceWidget (*m_dividers[i], kDividerBounds[i], false);
    }

    // The picker gets the full size of the dialog, so it can cover it when shown.
    m_songPicker = std::make_unique<PickerWindow> (kWidth, kHeight, "SetListSongsPicker", skin,
                                                   m_services.comm.configuration, nullptr);
    m_songPicker->setAlwaysOnTop (true);
    // Added without being made visible, unlike the widgets that go through PlaceWidget.
    // ShowSongPicker fills it on demand.
    addChildComponent (*m_songPicker);
}

// Makes the widget that fits the element's name; a name without a branch is ignored, so the skin
// may hold further elements. The same holds for the other three group readers.
void SongSetListDlg::CreateFrameWidget (const juce::XmlElement& e, const juce::String& name)
{
    auto* skin = m_services.skin;
    if (name == "btnClose")
    {
        btnClose = MakeDrawableButton (e);
        // Keeps the skin's width and height but takes the position from kClosePosition. That is a
        // dialog coordinate, hence no shift by the panel's position.
        PlaceWidget (*btnClose, btnClose->getBounds().withPosition (kClosePosition), false);
    }
    else if (name == "progressBar")
    {
        progressBar = std::make_unique<ORNProgressBar>();
        progressBar->setColour (juce::ProgressBar::foregroundColourId,
                                SkinAttributes::Colour (e, "foregroundColor", juce::Colours::darkgrey));
        progressBar->setColour (juce::ProgressBar::backgroundColourId,
                                SkinAttributes::Colour (e, "backgroundColor", juce::Colours::lightgrey));
        // The bar starts out full and hidden; this method only prepares it.
        progressBar->SetProgressValue (1.0);
        PlaceWidget (*progressBar, SkinAttributes::ReadBounds (e), false);
        // Has to follow PlaceWidget, which makes whatever it places visible.
        progressBar->setVisible (false);
    }
    else if (name == "svgHelpText")
    {
        // The skin's vector picture, its right edge against the close button's column.
        if (auto drawing = OstraControlManager::CreateSkinImage (skin, &e))
        {
            // The first call gives the drawing's parallelogram and the second the upright
            // rectangle around it, whose width is needed to align the right edge.
            const auto box = drawing->getBoundingBox().getBoundingBox();
            // The size is kept and only the position changes: a box 300 wide goes to x 1248 - 300
            // = 948, y 31.
            drawing->setBoundingBox (box.withPosition ((float) kHelpRight - box.getWidth(), (float) kHelpTop));
            addAndMakeVisible (*drawing);
            // Moving the pointer hands over ownership without moving the object, so the child
            // added just above stays valid.
            svgHelpText = std::move (drawing);
        }
    }
    else if (name == "svgHelpTextLink")
    {
        // Clicks reach the dialog through the listener that MakeDrawableButton registers; the hand
        // cursor marks the button as a link.
        svgHelpTextLink = MakeDrawableButton (e);
        svgHelpTextLink->setMouseCursor (juce::MouseCursor::PointingHandCursor);
        PlaceWidget (*svgHelpTextLink, svgHelpTextLink->getBounds());
    }
}

void SongSetListDlg::CreateSetListsWidget (const juce::XmlElement& e, const juce::String& name)
{
    if (name == "tableFont")
    {
        // This element makes no widget. It sets the font and text colour that the set-list model
        // uses when it paints its cells, with 14 as the height when the skin gives none.
        m_setListModel.font = FontOf (m_services.skin, e, "font", (float) e.getDoubleAttribute ("fontSize", 14.0));
        // Kept as a plain ARGB number, which paintCell turns back into a colour.
        m_setListModel.textColour = SkinAttributes::Colour (e, "fontColor", juce::Colours::black).getARGB();
    }
    else if (name == "labelTitle")
        labelSetListTitle = MakeLabel (e);
    else if (name == "labelTitleArrow")
        labelSetListTitleArrow = MakeArrowLabel (e);
    else if (name == "fieldSetLists")
        fieldSetLists = MakeField (e);
    else if (name == "editNumber")
        editNumber = MakeReadout (e, 1, kSetListDigits);
    else if (name == "labelNumberArrow")
        labelNumberArrow = MakeArrowLabel (e);
    else if (name == "editName")
        editName = MakeReadout (e, kSongNameLength, READOUT_PROPERTIES::PrintableAscii());
    else if (name == "groupActiveSet")
        groupActiveSet = MakeField (e);
    else if (name == "btnActiveSetList")
        for (int i = 0; i < kSetListCount; ++i)
            btnActiveSetList[(size_t) i] = MakePaintedButton (
                e, { kActiveSetButtons[i].x, kActiveSetButtons[i].y, kActiveSetButtonWidth, kActiveSetButtonHeight },
                juce::String (i + 1), false);
}

// Makes a label for each slot in the style of the skin's "labelSetListItem" element. The labels
// belong to the dialog, not to the table, so they don't move when the table's rows scroll.
void SongSetListDlg::CreateSlotNumbers (const juce::XmlElement* style)
{
    WIDGET_PROPERTIES p;
    // The style is read once and p is then reused; only its text differs from slot to slot.
    ORNLabelComponent::ReadProperties (m_services.skin, style, &p);
    for (int i = 0; i < kSetListSlots; ++i)
    {
        // Slots count from 0 inside the code and from 1 on screen, padded to two digits: slot 0
        // shows "01" and slot 9 shows "10".
        p.text = juce::String (i + 1).paddedLeft ('0', 2);
        auto l = ORNLabelComponent::Create (p);
        l->setText (p.text, juce::dontSendNotification);
        // Number i lies i row heights below the table's top. This matches the rows only because
        // the table has no header and uses the same kRowHeight.
        PlaceWidget (
            *l,
            { kSlotNumberX, kSlotNumberY + SetListTable::kRowHeight * i, kSlotNumberWidth, SetListTable::kRowHeight },
            false);
        m_slotNumbers[(size_t) i] = std::move (l);
    }
}

void SongSetListDlg::CreateSongsWidget (const juce::XmlElement& e, const juce::String& name)
{
    auto* skin = m_services.skin;
    if (name == "tableFont")
    {
        // One size serves both the normal and the bold face, so the two can be mixed in the table
        // without a change in text height.
        const auto height = (float) e.getDoubleAttribute ("fontSize", 14.0);
        m_songsModel.font = FontOf (skin, e, "font", height);
        m_songsModel.boldFont = FontOf (skin, e, "fontBold", height);
        m_songsModel.textColour = SkinAttributes::Colour (e, "fontColor", juce::Colours::black).getARGB();
    }
    else if (name == "labelTitle")
        labelSongsTitle = MakeLabel (e);
    else if (name == "labelTitleArrow")
        labelSongsTitleArrow = MakeArrowLabel (e);
    else if (name == "editSearch")
    {
        editSearch = std::make_unique<juce::TextEditor> (name);
        editSearch->setFont (FontOf (skin, e, "font", (float) e.getDoubleAttribute ("fontSize", 14.0)));
        editSearch->setIndents (kSearchIndentLeft, kSearchIndentTop);
        // The hint comes from the skin and shows only while the box is empty; it is never part of
        // the text that a search would read.
        editSearch->setTextToShowWhenEmpty (e.getStringAttribute ("emptyText"), juce::Colour (kSearchHintColour));
        editSearch->setColour (juce::TextEditor::outlineColourId, juce::Colour (kSearchOutline));
        editSearch->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (kSearchFocusedOutline));
        editSearch->setColour (juce::TextEditor::backgroundColourId,
                               SkinAttributes::Colour (e, "normalBgColor", juce::Colours::white));
        editSearch->setColour (juce::TextEditor::textColourId,
                               SkinAttributes::Colour (e, "normalTextColor", juce::Colours::black));
        // The dialog itself is the listener, so what is typed reaches it through the TextEditor
        // listener callbacks.
        editSearch->addListener (this);
        PlaceWidget (*editSearch, SkinAttributes::ReadBounds (e));
    }
    else if (name == "btnSearchClear")
    {
        btnSearchClear = MakeDrawableButton (e);
        PlaceWidget (*btnSearchClear, btnSearchClear->getBounds(), false);
    }
}

// Tries the two label tables first and returns on a match, then the names that need more than a
// plain label. Elements that occur once per section are described once in the skin and repeated
// here, row k lying k * kSectionRowStep lower.
void SongSetListDlg::CreateSectionsWidget (const juce::XmlElement& e, const juce::String& name)
{
    for (auto& row : kSectionLabels)
        if (name == row.name)
        {
            this->*row.label = MakeLabel (e);
            return;
        }
    for (auto& row : kSectionLabelRows)
        if (name == row.name)
        {
            auto& labels = this->*row.labels;
            // Row 0 stays at the skin's position, row 1 lies one step lower, row 2 two steps, and
            // so on.
            for (int k = 0; k < kSongSections; ++k)
                labels[(size_t) k] = MakeLabel (e, k * kSectionRowStep);
            return;
        }

    if (name == "group")
        groupSections = MakeField (e);
    else if (name == "labelHeaderArrow")
        labelHeaderArrow = MakeArrowLabel (e);
    else if (name == "lineHeader")
    {
        // Lines have no helper like MakeLabel, so the steps are written out: read the properties,
        // create the line, then place it at the bounds just read.
        LINE_PROPERTIES p;
        ORNLine::ReadProperties (m_services.skin, &e, &p);
        lineHeader = ORNLine::Create (p);
        PlaceWidget (*lineHeader, p.bounds);
    }
    else if (name == "editSongNum")
        editSongNum = MakeEditableLabel (e, kSongNumberLength, kDigits);
    else if (name == "editSongName")
        editSongName = MakeEditableLabel (e, kSongNameLength, READOUT_PROPERTIES::PrintableAscii());
    else if (name == "lineSongSection")
        for (int k = 0; k < kSongSections; ++k)
        {
            // The bounds read from the skin stay unshifted in p; the row offset is applied only to
            // the copy passed to PlaceWidget.
            LINE_PROPERTIES p;
            ORNLine::ReadProperties (m_services.skin, &e, &p);
            lineSongSection[(size_t) k] = ORNLine::Create (p);
            PlaceWidget (*lineSongSection[(size_t) k], p.bounds.translated (0, k * kSectionRowStep));
        }
    else if (name == "btns")
    {
        // Read here because MakePaintedButton takes its bounds from the caller and does not use
        // the skin's. The buttons are labelled from "1".
        const auto bounds = SkinAttributes::ReadBounds (e);
        for (int k = 0; k < kSongSections; ++k)
            btns[(size_t) k] = MakePaintedButton (e, bounds.translated (0, k * kSectionRowStep), juce::String (k + 1));
    }
    else if (name == "arrows")
        for (int k = 0; k < kSongSections; ++k)
            arrows[(size_t) k] = MakeArrowLabel (e, k * kSectionRowStep);
    else if (name == "editSectionName")
        for (int k = 0; k < kSongSections; ++k)
            editSectionName[(size_t) k] =
                MakeEditableLabel (e, kSongNameLength, READOUT_PROPERTIES::PrintableAscii(), k * kSectionRowStep);
    else if (name == "ddPreset" || name == "ddScene")
        CreateSectionDropDowns (e, name);
}

// Fills either the preset or the scene lists, one for each section, from a single skin element.
// The name picks the array and also becomes the component name of each list.
void SongSetListDlg::CreateSectionDropDowns (const juce::XmlElement& e, const juce::String& name)
{
    DROPDOWN_PROPERTIES p;
    DropDownCtrl::ReadProperties (m_services.skin, &e, &p);
    // A reference, so the lists made below land in the member itself.
    auto& rows = name == "ddPreset" ? ddPreset : ddScene;
    for (int k = 0; k < kSongSections; ++k)
    {
        auto dd = Z7DropDownCtrl::Create (p);
        dd->setName (name);
        // Set before the dialog is registered as listener, so that a choice is reported at once
        // and not as a posted message.
        dd->m_notifySynchronously = true;
        dd->addChangeListener (this);
        // Only the scene lists also get the dialog as m_listener; the preset lists report through
        // the change listener alone.
        if (name == "ddScene")
            dd->m_listener = this;
        PlaceWidget (*dd, p.bounds.translated (0, k * kSectionRowStep));
        // Comes last because dd is empty after the move and could no longer be placed.
        rows[(size_t) k] = std::move (dd);
    }
}

void SongSetListDlg::CreateSetListTable()
{
    m_setListTable = std::make_unique<SetListTable>();
    // The model needs the table for its slot menu, where it asks for the selected row and for that
    // row's component.
    m_setListModel.table = m_setListTable.get();
    m_setListTable->setModel (&m_setListModel);
    m_setListTable->setRowHeight (SetListTable::kRowHeight);
    // Hides the header but keeps its columns, which still set the cells' widths. It also puts row
    // 0 at the very top, as the slot numbers expect.
    m_setListTable->setHeaderHeight (0);
    auto& setListHeader = m_setListTable->getHeader();
    const int fixed = juce::TableHeaderComponent::notResizableOrSortable;
    // The ids 1 and 2 are what paintCell tests: 1 is the slot's text, 2 the grip. Equal width,
    // minimum and maximum keep the columns fixed.
    setListHeader.addColumn ("NAME", 1, 185, 185, 185, fixed);
    setListHeader.addColumn ("DRAGGER", 2, 46, 46, 46, fixed);
    // The table reports finished drops here, through SongDropped and SlotMoved.
    m_setListTable->m_listener = this;
    PlaceWidget (*m_setListTable, kSetListTableBounds, false);
}

void SongSetListDlg::CreateSongsTable()
{
    const int fixed = juce::TableHeaderComponent::notResizableOrSortable;
    m_songsTable = std::make_unique<juce::TableListBox> ("songs", &m_songsModel);
    // The set-list table's row height is used on purpose, so that the rows of both tables line up.
    m_songsTable->setRowHeight (SetListTable::kRowHeight);
    m_songsTable->setHeaderHeight (0);
    // Here too the ids matter to the model: column 1 shows the song number and column 2 its name.
    m_songsTable->getHeader().addColumn ("NUM", 1, 58, 58, 58, fixed);
    m_songsTable->getHeader().addColumn ("NAME", 2, 156, 156, 156, fixed);
    m_songsModel.lookAndFeel.setColour (juce::ListBox::backgroundColourId, juce::Colour (kSongsListBackground));
    // The scroll bar is a child inside the table and takes its colour from the look and feel it
    // inherits, so the thumb is coloured there and not on the table.
    m_songsModel.lookAndFeel.setColour (juce::ScrollBar::thumbColourId, juce::Colour (kSongsScrollThumb));
    m_songsTable->setColour (juce::ListBox::backgroundColourId, juce::Colour (kSongsListBackground));
    // The table keeps only a pointer to this object, which lives in m_songsModel. It must not be
    // destroyed while the table still uses it.
    m_songsTable->setLookAndFeel (&m_songsModel.lookAndFeel);
    PlaceWidget (*m_songsTable, kSongsTableBounds, false);
}

//==============================================================================
// The widgets as the skin's elements describe them, placed in the panel.
void SongSetListDlg::PlaceWidget (juce::Component& c, juce::Rectangle<int> bounds, bool moved)
{
    // With moved set, the bounds count from the panel's corner and are shifted by its position;
    // otherwise they are already dialog coordinates and are used as they are.
    c.setBounds (moved ? bounds + kPanel.getPosition() : bounds);
    // The dialog becomes the parent but not the owner; ownership stays with the caller's
    // unique_ptr.
    addAndMakeVisible (c);
}

// Creates and places a label from the skin's properties. dy moves it down, which lets one element
// serve several section rows. The label has no listener yet; the arrow and editable variants build
// on it and add one.
std::unique_ptr<ORNLabelComponent> SongSetListDlg::MakeLabel (const juce::XmlElement& e, int dy)
{
    WIDGET_PROPERTIES p;
    ORNLabelComponent::ReadProperties (m_services.skin, &e, &p);
    auto l = ORNLabelComponent::Create (p);
    // Repeated labels all get the same name, so the name alone does not tell the section rows
    // apart.
    l->setName (e.getStringAttribute ("name"));
    PlaceWidget (*l, p.bounds.translated (0, dy));
    return l;
}

std::unique_ptr<ORNLabelComponent> SongSetListDlg::MakeArrowLabel (const juce::XmlElement& e, int dy)
{
    auto l = MakeLabel (e, dy);
    // Replaces any text from the skin with the arrow character, without telling listeners, as
    // nothing was changed by the user.
    l->setText (kMenuArrow, juce::dontSendNotification);
    l->m_notifyListeners = true;
    l->m_notifySynchronously = true; // its menu is shown at once
    // Neither a click nor a double click may open a text editor on the arrow, since a click is
    // meant for its menu.
    l->setEditable (false, false, false);
    // Keeps the arrow above sibling components that are added or brought forward later.
    l->setAlwaysOnTop (true);
    l->addChangeListener (this);
    return l;
}

std::unique_ptr<ORNLabelComponent> SongSetListDlg::MakeEditableLabel (const juce::XmlElement& e, int maxLength,
                                                                      const juce::String& allowed, int dy)
{
    auto l = MakeLabel (e, dy);
    // A single click starts editing. The last argument means that losing the focus keeps the typed
    // text and does not discard it.
    l->setEditable (true, false, false);
    // The length and character limits work together with this switch: song numbers take 3 digits,
    // names up to kSongNameLength printable characters.
    l->m_restrictInput = true;
    l->m_maxLength = maxLength;
    l->m_allowedChars = allowed;
    l->m_notifyListeners = true;
    // The typed text is taken as editing ends: a refresh handled before a
    // posted notice would show the unit's old text in the field, and a click
    // on the field would replace the notice's reason.
    l->m_notifySynchronously = true;
    l->addChangeListener (this);
    return l;
}

std::unique_ptr<ORNControlField> SongSetListDlg::MakeField (const juce::XmlElement& e)
{
    CONTROL_FIELD_PROPERTIES p;
    ORNControlField::ReadProperties (m_services.skin, &e, &p);
    auto f = std::make_unique<ORNControlField> (p);
    PlaceWidget (*f, p.bounds);
    // PlaceWidget adds a component in front of the earlier ones. Sending the field to the back
    // keeps it behind the labels and buttons on it, whatever order the skin lists them in.
    f->toBack();
    return f;
}

std::unique_ptr<KorFxReadout> SongSetListDlg::MakeReadout (const juce::XmlElement& e, int maxLength,
                                                           const juce::String& allowed)
{
    READOUT_PROPERTIES p;
    KorFxReadout::ReadProperties (m_services.skin, &e, &p);
    // The limits are set after the skin is read, so they win over anything the skin says, and
    // before Create, which takes the finished properties.
    p.lengthRestricted = true;
    p.maxLength = maxLength;
    p.allowedChars = allowed;
    auto r = KorFxReadout::Create (p);
    r->setName (e.getStringAttribute ("name"));
    r->addChangeListener (this);
    PlaceWidget (*r, p.bounds);
    return r;
}

// Makes a button whose text serves both as its label and as its parameter name. The caller gives
// the bounds because the same element is used for several buttons, and moved says whether those
// bounds count from the panel.
std::unique_ptr<ORNPaintedButton> SongSetListDlg::MakePaintedButton (const juce::XmlElement& e,
                                                                     juce::Rectangle<int> bounds,
                                                                     const juce::String& text, bool moved)
{
    PAINTED_BUTTON_PROPERTIES p;
    ORNPaintedButton::ReadProperties (m_services.skin, &e, &p);
    // Must follow ReadProperties, so that the caller's text replaces a label from the skin.
    p.labelText = text;
    auto b = ORNPaintedButton::Create (p);
    b->setName (e.getStringAttribute ("name"));
    b->SetParamName (text);
    b->addChangeListener (this);
    PlaceWidget (*b, bounds, moved);
    return b;
}

// Creates the button but does not add it to the dialog. The caller has to pass it to PlaceWidget,
// which lets btnClose replace the skin's position first.
std::unique_ptr<ORNDrawableButton> SongSetListDlg::MakeDrawableButton (const juce::XmlElement& e)
{
    DRAWABLE_BUTTON_PROPERTIES p;
    ORNDrawableButton::ReadProperties (m_services.skin, &e, &p);
    auto b = ORNDrawableButton::Create (p);
    b->setName (e.getStringAttribute ("name"));
    b->addListener (this);
    // The button is for the mouse only and does not take the keyboard focus itself when clicked.
    b->setWantsKeyboardFocus (false);
    b->setAlwaysOnTop (true);
    return b;
}
