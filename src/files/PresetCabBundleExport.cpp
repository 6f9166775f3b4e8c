/*
 * Builds the bundle export dialog from a skin section, lets the user untick single IRs and NAM
 * models, and writes what is left to a file. InitializeSkinComponents works out the dialog frame
 * first, then places the widgets, reads the shared row style and adds one row per Block element,
 * each step needing the one before it. A row keeps its cells in flat lists indexed by channel *
 * slotCount + slot, and building, SetItemState and WriteBundleFile must agree on that order. Box
 * clicks recount the summary, while the Export button prunes a copy of m_bundle and hands it to
 * the writer. Skin parts may be absent, so code that uses a widget later checks its pointer first.
 */
#include "files/PresetCabBundleExport.h"

#include "device/OstraGlobalConfiguration.h"
#include "files/BundleDialogWidgets.h"
#include "files/PresetBundleFile.h"
#include "model/EffectTypes.h"
#include "model/LayoutNameTables.h"
#include "skin/DialogService.h"
#include "skin/ImageDepot.h"
#include "skin/LocalizedText.h"
#include "skin/OrnUtilities.h"
#include "skin/ProductName.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"
#include "widgets/ORNDrawableButton.h"
#include "widgets/ORNLabelComponent.h"
#include "widgets/ORNPaintedButton.h"

namespace A = SkinAttributes;

namespace
{
// Compared with the type index of a row's effect in AddRow. A match marks the row as NAM, which
// changes its box texts, the counter it adds to and the item list it prunes.
constexpr int kNamPlayerType = 60;

// Skin bounds are relative to the dialog's body, while the widgets are children of the full-size
// component, so the origin has to be added.
void PlaceRelative (juce::Component& c, juce::Rectangle<int> bounds, juce::Point<int> origin)
{
    c.setBounds (bounds + origin);
}
} // namespace

// Returns null without a skin, without an image name or when the skin has no such drawable, so
// callers must test the result. The caller owns what it gets.
std::unique_ptr<juce::Drawable> CreateSkinDrawable (const SkinManager* skin, const juce::String& imageName,
                                                   juce::Colour colour, juce::Rectangle<int> bounds)
{
    if (skin == nullptr || imageName.isEmpty())
        return {};
    std::unique_ptr<juce::Drawable> drawable (skin->GetDrawable (imageName, true));
    if (drawable == nullptr)
        return {};
    // A colour of zero ARGB means "leave the drawing as it is". Otherwise only its white parts are
    // recoloured, so an icon drawn in another colour keeps it.
    if (colour.getARGB() != 0)
        drawable->replaceColour (juce::Colours::white, colour);
    // The drawable is placed by a transform rather than by setBounds; "centred" keeps its
    // proportions inside the rectangle.
    drawable->setTransformToFit (bounds.toFloat(), juce::RectanglePlacement::centred);
    drawable->setInterceptsMouseClicks (false, false);
    return drawable;
}

// Only a count of exactly 1 takes the singular: 1 and 2 give "To Export: Preset with 1 IR, 2 NAM
// models", and 0 gives "0 IRs".
juce::String FormatBundleExportSummary (int irCount, int namCount)
{
    return juce::String::formatted ("To Export: Preset with %d IR%s, %d NAM model%s", irCount, irCount == 1 ? "" : "s",
                                    namCount, namCount == 1 ? "" : "s");
}

// The extension is appended, not substituted: "Lead.v2" becomes "Lead.v2.ornBundle", while
// "Lead.ORNBUNDLE" is kept as typed because case is ignored.
juce::File WithBundleExtension (const juce::File& chosen)
{
    const auto path = chosen.getFullPathName();
    if (path.endsWithIgnoreCase (kBundleFileExtension))
        return chosen;
    return juce::File (path + kBundleFileExtension);
}

//==============================================================================
PresetCabBundleExport::PresetCabBundleExport (SkinManager* skin, OstraDeviceManager* deviceManager,
                                              OstraGlobalConfiguration* configuration, LocalizedText* texts,
                                              ImageDepot* imageDepot)
    : m_skin (skin), m_deviceManager (deviceManager), m_configuration (configuration), m_texts (texts),
      m_imageDepot (imageDepot)
{
    // InitializeSkinComponents centres the dialog on 640, 466, which is half of this size; change
    // them together.
    setBounds (0, 0, 1280, 932);
    m_designBounds = getBounds();
    setVisible (false);
    setWantsKeyboardFocus (false);
}

PresetCabBundleExport::~PresetCabBundleExport()
{
    ClearRows();
}

// Drops the widgets as well as the rows and puts the skin values back to their defaults.
// InitializeSkinComponents appends rows and does not call this itself, so call it before building
// a second time. The bundle and the dialog rectangles are left alone.
void PresetCabBundleExport::ClearRows()
{
    m_rows.clear();
    m_close.reset();
    for (auto* slot : { &m_title, &m_heading, &m_description, &m_preset, &m_presetName, &m_cabs, &m_cabsInfo,
                        &m_factory, &m_exportInfo, &m_warning })
        slot->reset();
    m_footerLock.reset();
    m_warningIcon.reset();
    m_cancel.reset();
    m_export.reset();

    // The two colours serve as fallbacks when a section gives none, so without this reset a new
    // skin would inherit the previous one's.
    m_footerField = RECT_SHAPE();
    m_rowStyle = BUNDLE_EXPORT_PROPERTIES();
    m_titleBarHeight = 28;
    m_dialogColour = juce::Colour (0xFF444444);
    m_viewportColour = juce::Colour (0xFF2D2D2D);
    m_sectionName.clear();
}

// Without a skin or the named section this returns before changing anything, and the dialog stays
// as it was.
void PresetCabBundleExport::InitializeSkinComponents (const juce::String& sectionName)
{
    if (m_skin == nullptr)
        return;
    auto* section = m_skin->FindSection (sectionName, true);
    if (section == nullptr)
        return;
    m_sectionName = sectionName;

    m_titleBarHeight = A::Int (*section, "titleBarHeight", 28);
    m_dialogColour = A::Colour (*section, "dialogColor", m_dialogColour);
    m_viewportColour = A::Colour (*section, "viewportColor", m_viewportColour);
    const int width = A::Int (*section, "width", 0);
    const int height = A::Int (*section, "height", 0);
    // A 600 x 400 dialog gets the frame 340, 266, 600, 400.
    m_frame = { 640 - width / 2, 466 - height / 2, width, height };
    // The body sits one pixel inside the frame at the left, right and bottom, which leaves a thin
    // border in the dialog colour. For 600 x 400 with a title bar of 28 it is 341, 293, 598, 372.
    // Without a title bar the body is the whole frame.
    if (m_titleBarHeight > 0)
        m_body = { 641 - width / 2, 465 - height / 2 + m_titleBarHeight, width - 2, height - m_titleBarHeight };
    else
        m_body = m_frame;

    for (auto* child : section->getChildWithTagNameIterator ("Widget"))
        BuildWidget (*child);

    // The preset name follows the heading's text on the same line.
    if (m_heading != nullptr && m_presetName != nullptr)
    {
        // The text width is rounded up and a quarter of the font height is added as a gap: a
        // heading at x 20 with text 100.3 wide and font height 16 puts the name at 20 + 101 + 4 =
        // 125.
        const auto font = m_heading->getFont();
        const int x = m_heading->getX() + (int) std::ceil (font.getStringWidthFloat (m_heading->getText()))
                      + (int) (font.getHeight() / 4.0f);
        // The right edge stays where the skin put it, so a longer heading narrows the name; the
        // width stops at 0 rather than going negative.
        const int right = m_presetName->getRight();
        m_presetName->setBounds (x, m_presetName->getY(), juce::jmax (0, right - x), m_presetName->getHeight());
    }

    // Must come before the Block loop, because AddRow copies its styles from m_rowStyle.
    if (auto* style = section->getChildByName ("IR_BLOCK_CTRL"))
        ReadRowStyle (*style);

    for (auto* block : section->getChildWithTagNameIterator ("Block"))
        AddRow (*block);

    // The rows were added after the close button and would lie above it. The false keeps it from
    // taking the keyboard focus.
    if (m_close != nullptr)
        m_close->toFront (false);
}

// Picks the member to fill by the element's name; an unknown name is ignored. Needs m_skin,
// m_frame and m_body to be set already.
void PresetCabBundleExport::BuildWidget (const juce::XmlElement& e)
{
    const auto name = e.getStringAttribute ("name");
    const auto bodyOrigin = m_body.getPosition();

    auto label = [&] (std::unique_ptr<ORNLabelComponent>& slot) {
        WIDGET_PROPERTIES p;
        ORNLabelComponent::ReadProperties (m_skin, &e, &p);
        slot = ORNLabelComponent::Create (p);
        slot->setName (name);
        PlaceRelative (*slot, p.bounds, bodyOrigin);
        addAndMakeVisible (*slot);
    };
    auto painted = [&] (std::unique_ptr<ORNPaintedButton>& slot) {
        // The factory may return null; the slot then stays empty and the dialog works without that
        // button.
        slot = BundleDialogWidgets::CreatePaintedButton (m_skin, e, bodyOrigin, this);
        if (slot != nullptr)
            addAndMakeVisible (*slot);
    };

    if (name == "btnClose")
    {
        // Placed from the frame's corner, not the body's, since the title bar lies outside the
        // body.
        m_close = BundleDialogWidgets::CreateCloseButton (m_skin, e, m_frame.getPosition(), this);
        addAndMakeVisible (*m_close);
    }
    else if (name == "labelTitle")
    {
        label (m_title);
        // Overrides the bounds from the skin so that the title spans the whole title bar.
        m_title->setBounds (m_frame.getX(), m_frame.getY(), m_frame.getWidth(), m_titleBarHeight);
    }
    else if (name == "labelDescription") label (m_description);
    else if (name == "labelPreset") label (m_preset);
    else if (name == "labelCabs") label (m_cabs);
    else if (name == "labelPresetName") label (m_presetName);
    else if (name == "labelCabsInfo") label (m_cabsInfo);
    else if (name == "labelHeading") label (m_heading);
    else if (name == "labelFactory") label (m_factory);
    else if (name == "labelExportInfo") label (m_exportInfo);
    else if (name == "labelWarning") label (m_warning);
    else if (name == "btnCancel") painted (m_cancel);
    else if (name == "btnExport") painted (m_export);
    else if (name == "fieldFooter")
    {
        // The footer is a plain shape that paint() draws, not a child component, so its bounds are
        // moved into this component's coordinates here.
        ReadRectShapeProperties (&e, &m_footerField);
        m_footerField.bounds = m_footerField.bounds + bodyOrigin.toFloat();
    }
    else if (name == "iconFooterLock")
    {
        const auto bounds = ParseRectangle (e.getStringAttribute ("bounds")) + bodyOrigin;
        m_footerLock = CreateSkinDrawable (m_skin, e.getStringAttribute ("image"), A::Colour (e, "color"), bounds);
        if (m_footerLock != nullptr)
            addAndMakeVisible (*m_footerLock);
    }
    else if (name == "iconWarning")
    {
        m_warningIcon = std::make_unique<juce::ImageComponent> (name);
        m_warningIcon->setImage (m_skin->GetImage (e.getStringAttribute ("image")));
        m_warningIcon->setInterceptsMouseClicks (false, false);
        m_warningIcon->setBounds (ParseRectangle (e.getStringAttribute ("bounds")) + bodyOrigin);
        addAndMakeVisible (*m_warningIcon);
    }
}

// Fills the template that every row copies. Which elements are present matters too: labelChannel
// and labelLocked each switch on an extra set of components per row.
void PresetCabBundleExport::ReadRowStyle (const juce::XmlElement& style)
{
    for (auto* child : style.getChildWithTagNameIterator ("Widget"))
    {
        const auto name = child->getStringAttribute ("name");
        if (name == "groupCtrl")
            ORNControlField::ReadProperties (m_skin, child, &m_rowStyle.group);
        else if (name == "blockIcon")
            m_rowStyle.iconBounds = ParseRectangle (child->getStringAttribute ("bounds"));
        else if (name == "checkbox")
            ORNCheckBox::ReadProperties (m_skin, child, &m_rowStyle.checkbox);
        else if (name == "labelChannel")
        {
            // With this set, the boxes carry no text and the channel letters and slot numbers
            // become separate labels.
            m_rowStyle.channelLabels = true;
            ORNLabelComponent::ReadProperties (m_skin, child, &m_rowStyle.channelLabel);
        }
        else if (name == "labelSlot")
            ORNLabelComponent::ReadProperties (m_skin, child, &m_rowStyle.slotLabel);
        else if (name == "labelLocked")
        {
            // With this set, each cell also gets a hidden lock icon and label, which SetItemState
            // shows in place of the box.
            m_rowStyle.lockItems = true;
            ORNLabelComponent::ReadProperties (m_skin, child, &m_rowStyle.lockLabel);
        }
        else if (name == "iconLock")
        {
            m_rowStyle.lockIconBounds = ParseRectangle (child->getStringAttribute ("bounds"));
            m_rowStyle.lockImage = child->getStringAttribute ("image");
            m_rowStyle.lockColour = A::Colour (*child, "color");
        }
    }
}

// Rows are stored in the order of the Block elements, and that position is the rowIndex
// SetItemState expects.
void PresetCabBundleExport::AddRow (const juce::XmlElement& block)
{
    auto row = std::make_unique<BUNDLE_EXPORT_ROW>();
    row->effectId = FindIdByName (kEffectIdNames, block.getStringAttribute ("effectId"));
    // Later calls cast the id to 16 bits, where 0x10005 would turn into 5 and pick another effect.
    // Such an id becomes -1, which gets no icon and does not count as NAM.
    if (row->effectId > 0xFFFF)
        row->effectId = -1;
    if (row->effectId >= 0)
    {
        // Ids above 1023 skip the lookup and take type 6, so they are never NAM rows.
        const int type = row->effectId > 1023 ? 6 : EffectIdToTypeIndex ((uint16_t) row->effectId);
        row->nam = type == kNamPlayerType;
    }

    // A copy, so that this row's bounds and text do not leak into the next one. Unlike the body's
    // widgets, rows are placed from the frame's corner.
    auto groupStyle = m_rowStyle.group;
    groupStyle.bounds = ParseRectangle (block.getStringAttribute ("bounds")) + m_frame.getPosition();
    groupStyle.label.text = block.getStringAttribute ("text");
    row->group = std::make_unique<ORNControlField> (groupStyle);
    row->group->setBounds (groupStyle.bounds);
    if (row->group->m_label != nullptr)
        row->group->m_label->setText (groupStyle.label.text, juce::dontSendNotification);
    addAndMakeVisible (*row->group);

    row->blockIcon = std::make_unique<juce::ImageComponent> ("blockIcon");
    row->blockIcon->setWantsKeyboardFocus (false);
    row->blockIcon->setBounds (m_rowStyle.iconBounds);
    if (m_imageDepot != nullptr && row->effectId >= 0)
        if (auto* images = m_imageDepot->FindBlockImages ((juce::uint16) row->effectId))
        {
            row->blockIcon->setImage (images->bgNormal);
            if (images->svgNormal != nullptr)
            {
                // The depot's drawing is shared, and a component can have only one parent and one
                // transform, so each row needs its own copy.
                row->iconOverlay = images->svgNormal->createCopy();
                // The overlay is a child of the icon, hence the rectangle starts at 0, 0.
                row->iconOverlay->setTransformToFit (m_rowStyle.iconBounds.withZeroOrigin().toFloat(),
                                                     juce::RectanglePlacement::stretchToFit);
                row->iconOverlay->setInterceptsMouseClicks (false, false);
                row->blockIcon->addAndMakeVisible (*row->iconOverlay);
            }
        }
    row->group->addAndMakeVisible (*row->blockIcon);

    row->channelCount = juce::jmax (0, A::Int (block, "channelCount", 0));
    row->slotCount = juce::jmax (0, A::Int (block, "slotCount", 0));
    const int rowHeight = A::Int (block, "rowHeight", m_rowStyle.checkbox.bounds.getHeight() + 2);
    const int channelSpacing = A::Int (block, "channelSpacing", 0);

    for (int c = 0; c < row->channelCount; ++c)
        for (int s = 0; s < row->slotCount; ++s)
        {
            // With 2 slots, a row height of 20 and a channel spacing of 6, channel 1 slot 0 has k
            // = 2 and sits 2 * 20 + 6 = 46 pixels below the first cell. Boxes must be added in
            // this order, as they are found again by k.
            const int k = c * row->slotCount + s;
            const juce::Point<int> offset (0, k * rowHeight + c * channelSpacing);

            auto boxStyle = m_rowStyle.checkbox;
            // Channel 1, slot 1 reads "B2: " in an IR row. A NAM row leaves the slot out and reads
            // "B: ".
            if (m_rowStyle.channelLabels)
                boxStyle.text = {};
            else
                boxStyle.text = row->nam ? juce::String::formatted ("%c: ", (char) ('A' + c))
                                         : juce::String::formatted ("%c%d: ", (char) ('A' + c), s + 1);
            auto box = ORNCheckBox::Create (boxStyle);
            box->setBounds (box->getBounds() + offset);
            box->addListener (this);
            row->group->addAndMakeVisible (*box);
            // Adding a child does not pass ownership in JUCE, so the row's list takes it over
            // here.
            row->checkBoxes.add (box.release());

            if (m_rowStyle.channelLabels)
            {
                auto addLabel = [&] (const WIDGET_PROPERTIES& style, const juce::String& text) {
                    auto l = ORNLabelComponent::Create (style);
                    l->setText (text, juce::dontSendNotification);
                    l->setBounds (style.bounds + offset);
                    row->group->addAndMakeVisible (*l);
                    // This list mixes channel and slot labels, so it cannot be indexed by k: an IR
                    // row of 2 channels and 2 slots puts 6 labels in it.
                    row->channelLabels.add (l.release());
                };
                if (s == 0)
                    addLabel (m_rowStyle.channelLabel, juce::String::charToString ((juce::juce_wchar) ('A' + c)));
                if (! row->nam)
                    addLabel (m_rowStyle.slotLabel, juce::String (s + 1));
            }

            if (m_rowStyle.lockItems)
            {
                auto icon = CreateSkinDrawable (m_skin, m_rowStyle.lockImage, m_rowStyle.lockColour,
                                                m_rowStyle.lockIconBounds + offset);
                // An empty placeholder keeps lockIcons in step with the boxes when the skin has no
                // lock image; skipping the entry would shift each later index.
                if (icon == nullptr)
                    icon = std::make_unique<juce::DrawableComposite>();
                // Added hidden; SetItemState shows it once the item is locked.
                row->group->addChildComponent (*icon);
                row->lockIcons.add (icon.release());

                auto l = ORNLabelComponent::Create (m_rowStyle.lockLabel);
                l->setBounds (m_rowStyle.lockLabel.bounds + offset);
                row->group->addChildComponent (*l);
                row->lockLabels.add (l.release());
            }
        }

    m_rows.add (row.release());
}

//==============================================================================
void PresetCabBundleExport::SetItemState (int rowIndex, int k, const juce::String& text, bool ticked, bool enabled,
                                          bool locked)
{
    // An index out of range yields null here and for the box below, so a call for a cell the skin
    // does not have is ignored.
    auto* row = m_rows[rowIndex];
    if (row == nullptr)
        return;
    auto* box = row->checkBoxes[k];
    if (box == nullptr)
        return;
    // No notification is sent, so buttonClicked does not run and the summary stays as it was. Call
    // UpdateSummary after setting the items.
    box->setToggleState (ticked, juce::dontSendNotification);
    box->setEnabled (enabled);
    // A locked item swaps its box for the icon and label. Hiding the box also takes it out of the
    // summary's count, even if it is ticked.
    box->setVisible (! locked);
    box->setButtonText (locked ? juce::String() : text);
    // Null when the skin has no lock items; a locked cell then shows nothing.
    if (auto* icon = row->lockIcons[k])
        icon->setVisible (locked);
    if (auto* l = row->lockLabels[k])
    {
        l->setVisible (locked);
        l->setText (text, juce::dontSendNotification);
    }
}

// Changes the display only. The file name proposed on export comes from m_bundle.presetName.
void PresetCabBundleExport::SetPresetTexts (const juce::String& presetName, const juce::String& cabsInfo)
{
    if (m_presetName != nullptr)
        m_presetName->setText (presetName, juce::dontSendNotification);
    if (m_cabsInfo != nullptr)
        m_cabsInfo->setText (cabsInfo, juce::dontSendNotification);
}

void PresetCabBundleExport::ShowAndFocus()
{
    // Shown where the owner placed it: under the shared picker and the progress bar.
    setVisible (true);
    // JUCE gives focus only to a component that is on screen, so the dialog has to be made visible
    // first, and a hidden parent means no focus is taken.
    if (m_cancel != nullptr && m_cancel->isShowing())
        m_cancel->grabKeyboardFocus();
}

// Rows, ticks and texts are kept, so showing the dialog again brings back the same state.
void PresetCabBundleExport::Hide()
{
    if (! isVisible())
        return;
    setVisible (false);
    setWantsKeyboardFocus (false);
}

void PresetCabBundleExport::UpdateSummary()
{
    if (m_exportInfo == nullptr)
        return;
    int irs = 0, nams = 0;
    for (auto* row : m_rows)
        for (auto* box : row->checkBoxes)
        {
            // isVisible() reads the box's own flag, so the count is also right while the dialog
            // itself is still hidden; isShowing() would give 0 then.
            if (! box->isVisible() || ! box->isEnabled() || ! box->getToggleState())
                continue;
            // isEnabled() answers for the parents too.
            if (row->nam)
                ++nams;
            else
                ++irs;
        }
    m_exportInfo->setText (FormatBundleExportSummary (irs, nams), juce::dontSendNotification);
}

// Cancelling the chooser or refusing to replace a file returns early with the dialog still open
// and nothing written.
void PresetCabBundleExport::WriteBundleFile()
{
    // The built-in text is the title when no LocalizedText was given.
    juce::String title = LookupIdString (kMessageTextTable, 37);
    if (m_texts != nullptr)
        m_texts->GetText (37, title);

    juce::String folder = m_configuration != nullptr ? m_configuration->m_lastFileFolder : juce::String();
    GetExistingFolderOrDocuments (folder);
    // A preset name may hold characters such as a slash, which getChildFile would take for a
    // folder. The proposal has no extension; WithBundleExtension adds it below.
    const auto proposed = juce::File (folder).getChildFile (MakeBundleLegalName (m_bundle.presetName));

    auto& dialogs = DialogService::Get();
    juce::File chosen;
    if (! dialogs.ChooseFileToSave (title, proposed, kBundleFilePattern, chosen))
        return;

    // The chooser's overwrite question was about the name as typed; when the
    // extension is added here, the file written is another one, so ask again.
    const auto target = WithBundleExtension (chosen);
    // Typing "Lead" makes the target "Lead.ornBundle", which the chooser never asked about. If the
    // name already had the extension, both files are equal and there is no second question.
    if (target != chosen && target.exists())
        if (! dialogs.AskOkCancel (juce::MessageBoxIconType::WarningIcon, kProductName,
                                   "\"" + target.getFileName() + "\" already exists.\nDo you want to replace it?"))
            return;

    // Items are removed from a copy, so m_bundle stays complete and a later export can include
    // what is unticked now.
    PRESET_BUNDLE copy (m_bundle);
    for (auto* row : m_rows)
        for (int c = 0; c < row->channelCount; ++c)
            for (int s = 0; s < row->slotCount; ++s)
            {
                // Only the tick decides whether the item stays; whether the box is visible or
                // enabled is not looked at.
                auto* box = row->checkBoxes[c * row->slotCount + s];
                if (box == nullptr || box->getToggleState())
                    continue;
                if (row->nam)
                {
                    // A NAM item is matched by id and channel alone. The loop ends at the first
                    // match, because removing shifts the later items down.
                    for (int i = 0; i < copy.namItems.size(); ++i)
                        if (copy.namItems[i]->namId == row->effectId && copy.namItems[i]->channel == c)
                        {
                            copy.namItems.remove (i);
                            break;
                        }
                }
                else
                {
                    for (int i = 0; i < copy.cabItems.size(); ++i)
                    {
                        // An IR also needs the same slot; channel and slotIndex count from 0, as c
                        // and s do.
                        const auto* item = copy.cabItems[i];
                        if (item->cabId == row->effectId && item->channel == c && item->slotIndex == s)
                        {
                            copy.cabItems.remove (i);
                            break;
                        }
                    }
                }
            }

    // Runs after the pruning, so the duplicate marks it sets in the copy cover only the items that
    // are really written.
    const auto error = WritePresetBundle (copy, target);
    if (error.isNotEmpty())
    {
        // The dialog stays open with its ticks, so the user can try another target.
        dialogs.ShowAlertAsync (juce::MessageBoxIconType::WarningIcon, kProductName, error);
        return;
    }
    // Reached only after a successful write, so a failed target does not become the next proposal.
    // The path is stored with a trailing separator.
    if (m_configuration != nullptr)
        m_configuration->m_lastFileFolder = target.getParentDirectory().getFullPathName()
                                            + juce::File::getSeparatorString();
    Hide();
}

//==============================================================================
void PresetCabBundleExport::paint (juce::Graphics& g)
{
    if (! isVisible())
        return;
    // Half-transparent black over the whole component dims what lies behind the dialog.
    g.fillAll (juce::Colour (0x7F000000));
    if (m_titleBarHeight > 0)
    {
        // The frame goes first and the body over it; what stays uncovered is the title bar and the
        // thin border.
        g.setColour (m_dialogColour);
        g.fillRoundedRectangle (m_frame.toFloat(), 6.0f);
        g.setColour (m_viewportColour);
        g.fillRoundedRectangle (m_body.toFloat(), 6.0f);
        // Squares off the body's rounded top corners where it meets the title bar. The height is
        // capped so that a body under 100 pixels is not overrun.
        g.fillRect (m_body.withHeight (juce::jmin (100, m_body.getHeight())));
    }
    else
    {
        g.setColour (m_viewportColour);
        // A body that fills the whole component is drawn with square corners, as rounded ones
        // would let the dimmed background show through.
        if (m_body == getLocalBounds())
            g.fillRect (m_body);
        else
            g.fillRoundedRectangle (m_body.toFloat(), 6.0f);
    }
    // The default shape has no area, so a skin without a footer draws nothing here.
    if (m_footerField.bounds.getWidth() > 0.0f && m_footerField.bounds.getHeight() > 0.0f)
        DrawRectShape (g, m_footerField);
}

// Escape closes without exporting and is consumed; false for other keys lets JUCE offer them to
// the parent.
bool PresetCabBundleExport::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() != juce::KeyPress::escapeKey)
        return false;
    Hide();
    return true;
}

void PresetCabBundleExport::ApplyScale (bool setTransform)
{
    ApplyScaleTo (*this, setTransform);
    if (m_close != nullptr)
    {
        // The close button gets the same factor but is asked not to set a transform, since one on
        // this component already applies to its children.
        m_close->m_scaleFactor = m_scaleFactor;
        m_close->ApplyScale (false);
    }
}

// The check boxes register this object as their listener, so a click on anything but the close
// button is taken as a changed tick and recounts the summary.
void PresetCabBundleExport::buttonClicked (juce::Button* button)
{
    if (button != nullptr && button == m_close.get())
        Hide();
    else
        UpdateSummary();
}

void PresetCabBundleExport::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* param = dynamic_cast<ORNEffectParam*> (source);
    // Other sources and other notify reasons are dropped, so only an actual activation can start
    // the export or close the dialog.
    if (param == nullptr || param->GetNotifyReason() != kNotifyActivated)
        return;
    if (m_export != nullptr && source == m_export.get())
        WriteBundleFile();
    else if (m_cancel != nullptr && source == m_cancel.get())
        Hide();
}
