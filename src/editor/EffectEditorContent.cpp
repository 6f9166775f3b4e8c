/*
 * Builds the editor's header from the skin, keeps it in step with the unit's status, and turns
 * clicks, typed names and device events into commands and requests. Notices arrive in
 * changeListenerCallback, which finds out the source and passes it on to the handlers for device
 * events, controls, the picker or preferences. RefreshBlockState fills the library list, and
 * UpdateHeader brings colours, names and channel buttons up to date. What the header last showed
 * is remembered so that unchanged parts are skipped; code that alters widgets directly has to call
 * ForgetShownHeader first, or the next update may leave them as they are.
 */
#include "editor/EffectEditorContent.h"
#include "device/CabBanks.h"
#include "device/DeviceEvents.h"
#include "editor/ModifierDialog.h"

#include "controls/OstraControlManager.h"
#include "controls/Z7PageLayout.h"
#include "controls/picker/PickerWindow.h"
#include "controls/widgets/ParamValueBubble.h"
#include "controls/widgets/Z7DropDownCtrl.h"
#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "link/MidiProcessing.h"
#include "model/BlockLibraryManager.h"
#include "model/EffectManager.h"
#include "model/EffectTypes.h"
#include "model/LayoutManager.h"
#include "skin/DialogService.h"
#include "skin/ImageDepot.h"
#include "skin/LocalizedText.h"
#include "skin/OrnUtilities.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"
#include "widgets/CommandIds.h"
#include "widgets/KorFxReadout.h"
#include "widgets/ORNLabelComponent.h"
#include "widgets/ORNPaintedButton.h"
#include "widgets/ORNRotaryKnob.h"
#include "widgets/PreferenceNoticeSource.h"
#include "device/PresetNumbers.h"

#include <algorithm>
#include <cstring>

namespace
{
/** The characters a preset or scene name typed in place may hold (blank first). */
const char* const kNameCharacters
    = " 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz~!@#$%^&*()_+-=`{}|[]\\\";:<>?./',";
// One less than the 32 bytes that a name takes up in the status.
constexpr int kNameLength = 31;

/** The header's outlines and fills: the element's name and the shape it fills. */
struct HEADER_SHAPE_ROW
{
    const char* name;
    // A pointer to a member, which CreateHeaderWidget applies to the editor at hand. A new outline
    // then needs a row in the table and no further branch.
    RECT_SHAPE EffectEditorContent::*shape;
};
const HEADER_SHAPE_ROW kHeaderShapes[] = {
    { "fieldBlockIcon", &EffectEditorContent::m_fieldBlockIcon },
    { "fieldChannels", &EffectEditorContent::m_fieldChannels },
    { "fieldSeparator", &EffectEditorContent::m_fieldSeparator },
    { "param_field_stroke", &EffectEditorContent::m_paramFieldStroke },
    { "param_page_stroke", &EffectEditorContent::m_paramPageStroke },
    { "param_field_fill", &EffectEditorContent::m_paramFieldFill },
    { "param_page_fill", &EffectEditorContent::m_paramPageFill },
};

/** The status's 32-byte name as the labels show it: trimmed when its first byte is printable, else empty. */
juce::String NameText (const uint8_t (&name)[32])
{
    // The test of the first byte also covers an empty name, as its closing zero is below 0x20.
    if (name[0] < 0x20 || name[0] > 0x7E)
        return {};
    juce::String text;
    // Bounded by the array as well as by the zero byte, so a name that fills its 32 bytes with no
    // zero is read correctly.
    for (int i = 0; i < 32 && name[i] != 0; ++i)
        text += (juce::juce_wchar) name[i];
    return text.trim();
}

// Editing starts on a double click, not a single one, and losing the focus keeps the typed text.
// The label then reports it to labelTextChanged.
void MakeNameEditable (ORNLabelComponent& label)
{
    label.setEditable (false, true, false);
    label.setColour (juce::Label::backgroundWhenEditingColourId, juce::Colours::white);
    label.setColour (juce::Label::textWhenEditingColourId, juce::Colours::black);
    SetLabelInputRestriction (&label, kNameLength, kNameCharacters);
}

// Device events: what each code does beyond the rows with their own handling.
const int32_t kStartCodes[] = {
    DeviceEvent::queryDeviceVersionStarted, DeviceEvent::initializationStarted, DeviceEvent::libraryLoadStarted,
    DeviceEvent::libraryQueryStarted, DeviceEvent::libraryQueryCommandStarted, DeviceEvent::refreshPresetNamesStarted,
    DeviceEvent::refreshCabinetNamesStarted, DeviceEvent::setPresetNameStarted, DeviceEvent::savePresetStarted,
    DeviceEvent::fileSnapshotStarted, DeviceEvent::fileExportToSysexStarted, DeviceEvent::getPresetDataStarted,
    DeviceEvent::fileExportToTemplatesStarted, DeviceEvent::pastePresetStarted, DeviceEvent::importPresetBundleStarted,
    DeviceEvent::exportPresetBundleStarted, DeviceEvent::changeSceneStarted, DeviceEvent::setTempoStarted,
    DeviceEvent::deleteBlockStarted, DeviceEvent::insertBlockStarted, DeviceEvent::setChannelStarted,
    DeviceEvent::moveBlockStarted, DeviceEvent::blockConnectStarted, DeviceEvent::importUserCabStarted,
    DeviceEvent::channelCopyStarted, DeviceEvent::channelPasteStarted, DeviceEvent::batchSetStarted
};
// HandleDeviceEvent enables the header again on these codes. An operation in kStartCodes needs its
// end either here or as a case in that switch, as setChannelDone has; without one, the header
// would stay disabled.
const int32_t kDoneCodes[] = {
    DeviceEvent::queryDeviceVersionDone, DeviceEvent::queryAllParamDefinitionsDone,
    DeviceEvent::refreshPresetNamesDone, DeviceEvent::setPresetNameDone, DeviceEvent::savePresetDone,
    DeviceEvent::fileSnapshotDone, DeviceEvent::fileExportToSysexDone, DeviceEvent::getPresetDataDone,
    DeviceEvent::fileExportToTemplatesDone, DeviceEvent::importPresetBundleDone, DeviceEvent::exportPresetBundleDone,
    DeviceEvent::changeSceneDone, DeviceEvent::setTempoDone, DeviceEvent::deleteBlockDone,
    DeviceEvent::insertBlockDone, DeviceEvent::moveBlockDone, DeviceEvent::blockConnectDone,
    DeviceEvent::channelCopyDone, DeviceEvent::channelPasteDone, DeviceEvent::batchSetDone
};

bool Contains (const int32_t* begin, const int32_t* end, int32_t code)
{
    return std::find (begin, end, code) != end;
}
} // namespace

//==============================================================================
void AddSortedBlockEntry (std::vector<SORTED_BLOCK_ENTRY>& list, const SORTED_BLOCK_ENTRY& entry)
{
    auto less = [] (const SORTED_BLOCK_ENTRY& a, const SORTED_BLOCK_ENTRY& b) {
        const bool aIo = a.effectId >= 37 && a.effectId <= 45, bIo = b.effectId >= 37 && b.effectId <= 45;
        if (aIo || bIo)
            return a.effectId < b.effectId;
        return a.name.compare (b.name) < 0;
    };
    // The list must already be in this order, because upper_bound searches by halves. An entry
    // that equals an existing one goes after it, so equal names keep the order in which they were
    // added.
    list.insert (std::upper_bound (list.begin(), list.end(), entry, less), entry);
}

//==============================================================================
EffectEditorContent::EffectEditorContent (const EFFECT_EDITOR_CONTEXT& context, const ComponentCommContext& comm)
    : Z7ComponentComm (comm), m_context (context)
{
    // The size has to be set before the skin is read: the perform warning is centred with
    // getWidth() while it is created.
    setBounds (designX, designY, designWidth, designHeight);
    InitializeSkinComponents();

    // The ten page tabs, from the control manager's page-label style.
    if (m_context.skinManager != nullptr && m_context.controlManager != nullptr)
        if (const auto* style = m_context.controlManager->FindLabelStyle ("labelPage"))
            for (int n = 0; n < pageTabCount; ++n)
            {
                // The tabs share one style and are stacked by its height: with a height of 20, the
                // third tab sits 40 below the first. They are added hidden, and their index in
                // m_tabs is what FindTabIndex returns later.
                auto label = ORNLabelComponent::Create (*style);
                label->setBounds (style->bounds.getX(), style->bounds.getY() + n * style->bounds.getHeight(),
                                  style->bounds.getWidth(), style->bounds.getHeight());
                label->setText (juce::String::formatted ("Page %d", n + 1), juce::dontSendNotification);
                label->m_notifyListeners = true;
                label->m_notifySynchronously = false;
                label->addChangeListener (this);
                addChildComponent (*label);
                m_tabs[(size_t) n].label = std::move (label);
            }

    if (configuration != nullptr && configuration->m_defaultAmpIdeal)
        m_rememberedTab[10] = 1;
    // Each registration made here has its counterpart in the destructor. The broadcasters belong
    // to the context, and one that outlives the editor must not keep a pointer to it.
    if (m_context.deviceManager != nullptr)
        m_context.deviceManager->addChangeListener (this);
    if (m_context.mainWindow != nullptr)
        m_context.mainWindow->addChangeListener (this);
    if (m_context.modifierDialog != nullptr)
        m_context.modifierDialog->addChangeListener (this);
    SetBlock (0);
}

EffectEditorContent::~EffectEditorContent()
{
    // The listeners go first, so that no notice reaches the editor while its labels and controls
    // are being taken down.
    if (m_context.deviceManager != nullptr)
        m_context.deviceManager->removeChangeListener (this);
    if (m_context.mainWindow != nullptr)
        m_context.mainWindow->removeChangeListener (this);
    // The picker is not registered in the constructor. Removing a listener that was never added
    // does nothing in JUCE, so no check is needed.
    if (m_context.picker != nullptr)
        m_context.picker->removeChangeListener (this);
    if (m_context.modifierDialog != nullptr)
        m_context.modifierDialog->removeChangeListener (this);
    // Open text editors are closed while their labels still exist; ReleaseSkinDrawables deletes
    // those labels further down.
    HideLabelEditors();
    ClearParameterControls();
    ReleaseSkinDrawables();
    for (auto& tab : m_tabs)
        tab.label.reset();
    PickerWindow::FreeItemLists (m_pickerItems, m_pickerBanks);
}

//==============================================================================
int32_t EffectEditorContent::BlockTypeOf (uint16_t effectId)
{
    // Ids from 1024 up are type 6 without a lookup. A negative answer of the lookup becomes 0, so
    // callers can pass the result on as a type.
    return effectId >= 1024 ? 6 : juce::jmax (0, EffectIdToTypeIndex (effectId));
}

bool EffectEditorContent::IsLibraryBlock (uint16_t effectId)
{
    // Excludes ids 0 and 1, the two single ids and the range from 1024 to 1087, which SetBlock
    // names "Shunt". ShowLibraryControls hides the library drop-down for them.
    return effectId >= 2 && effectId != 199 && effectId != 200 && ! (effectId >= 1024 && effectId <= 1087);
}

void EffectEditorContent::PerformCommand (int commandId)
{
    if (m_context.commandTarget == nullptr)
        return;
    // The command is handed directly to the target's perform, marked as coming from a menu. With
    // no target the request is dropped.
    juce::ApplicationCommandTarget::InvocationInfo info (commandId);
    info.commandFlags = 0;
    info.invocationMethod = juce::ApplicationCommandTarget::InvocationInfo::fromMenu;
    m_context.commandTarget->perform (info);
}

int32_t EffectEditorContent::ShownChannel() const
{
    int32_t channel = 0;
    // A failed lookup may have touched the variable, so it is set to 0 again. The result stays
    // between 0 and 3, also when no block is shown.
    if (m_context.deviceManager != nullptr && m_effectId != 0 && ! m_context.deviceManager->GetBlockChannel (m_effectId, channel))
        channel = 0;
    return juce::jlimit (0, 3, channel);
}

uint16_t EffectEditorContent::TargetEffect (const ORNEffectParam* binding) const
{
    // An own effect id of 0 means that the control follows the shown block. A null binding gives
    // the shown block as well.
    return binding != nullptr && binding->m_effectId != 0 ? binding->m_effectId : m_effectId;
}

void EffectEditorContent::ApplyScale (bool setTransform)
{
    ApplyScaleTo (*this, setTransform);
}

//==============================================================================
// Skin build
void EffectEditorContent::InitializeSkinComponents()
{
    // Widgets that have just been created show nothing yet. Without this, the remembered state
    // could equal the current one and the updates would leave the new widgets blank.
    ForgetShownHeader();
    auto* skin = m_context.skinManager;
    auto* root = skin != nullptr ? skin->GetSkinRoot() : nullptr;
    if (root == nullptr)
        return;

    if (auto* section = root->getChildByName ("EffectEditorSkin"))
        for (auto* e : section->getChildWithTagNameIterator ("Widget"))
            CreateHeaderWidget (*e);

    if (m_context.layoutManager != nullptr)
        LoadPageLayouts (skin, m_context.layoutManager);

    if (auto* bubble = root->getChildByName ("ParamValueBubble"))
    {
        PARAM_VALUE_BUBBLE_PROPERTIES p;
        ParamValueBubble::ReadProperties (skin, bubble, p);
        m_valueBubble = ParamValueBubble::Create (p);
        m_valueBubble->setVisible (false);
        addChildComponent (*m_valueBubble);
    }
}

void EffectEditorContent::CreateHeaderWidget (const juce::XmlElement& e)
{
    const auto name = e.getStringAttribute ("name");
    // A name is looked for among the shapes, then the labels, then the other controls. A name that
    // none of them knows is ignored, so a skin may hold extra widgets.
    for (auto& row : kHeaderShapes)
        if (name == row.name)
        {
            ReadRectShapeProperties (&e, &(this->*row.shape));
            return;
        }
    if (! CreateHeaderLabel (e, name))
        CreateHeaderControl (e, name);
}

bool EffectEditorContent::CreateHeaderLabel (const juce::XmlElement& e, const juce::String& name)
{
    if (name == "blockName")
    {
        AddSkinLabel (e, m_blockName)->setVisible (true);
        m_blockName->setWantsKeyboardFocus (false);
    }
    else if (name == "labelChannel")
        AddSkinLabel (e, m_labelChannel)->setVisible (true);
    else if (name == "labelInstructions")
        AddSkinLabel (e, m_labelInstructions);
    else if (name == "labelPresetNumber")
        AddSkinLabel (e, m_labelPresetNumber);
    else if (name == "labelPerformWarning")
    {
        auto* l = AddSkinLabel (e, m_labelPerformWarning);
        // Centres the label and keeps its height on the page: in an editor 1000 wide, a label of
        // 200 starts at 500 - 100 = 400.
        l->setBounds (getWidth() / 2 - l->getWidth() / 2, l->getY(), l->getWidth(), l->getHeight());
    }
    else if (name == "labelPresetName")
    {
        auto* l = AddSkinLabel (e, m_labelPresetName);
        MakeNameEditable (*l);
        l->addListener (this);
    }
    else if (name == "labelSceneNumber" || name == "labelSceneName")
        CreateSceneLabels (e, name, name == "labelSceneName");
    else
        return false;
    return true;
}

void EffectEditorContent::CreateSceneLabels (const juce::XmlElement& e, const juce::String& name, bool names)
{
    WIDGET_PROPERTIES p;
    ORNLabelComponent::ReadProperties (m_context.skinManager, &e, &p);
    // The eight labels use one set of properties, whose bounds move down by one height after each
    // label. The names end in 1 to 8 while the arrays count from 0.
    for (size_t k = 0; k < 8; ++k)
    {
        auto l = ORNLabelComponent::Create (p);
        l->setName (name + juce::String ((int) k + 1));
        // The two kinds report in different ways: an edited name goes through the label listener
        // to labelTextChanged, a click on a number through changeListenerCallback, which selects
        // the scene.
        if (names)
        {
            MakeNameEditable (*l);
            l->addListener (this);
        }
        else
        {
            l->m_notifyListeners = true;
            l->m_notifySynchronously = false;
            l->addChangeListener (this);
        }
        addChildComponent (*l);
        (names ? m_sceneNames : m_sceneNumbers)[k] = std::move (l);
        p.bounds.translate (0, p.bounds.getHeight());
    }
}

void EffectEditorContent::CreateHeaderControl (const juce::XmlElement& e, const juce::String& name)
{
    if (name == "fileDropTarget")
    {
        if (SkinAttributes::Has (e, "color"))
            m_dropColour = SkinAttributes::Colour (e, "color", m_dropColour);
    }
    else if (name == "mixerDivider")
    {
        ReadRectShapeProperties (&e, &m_mixerDivider);
        // The skin's position is kept as an offset. When painting, the x of a copy is replaced by
        // m_mixerDividerX, so the shape read here stays as the skin gave it.
        m_mixerDividerOffset = (int) m_mixerDivider.bounds.getX();
        m_mixerDividerRead = true;
    }
    else if (name == "blockIcon")
        CreateBlockIcon (e);
    else if (name == "btnChannel")
    {
        PAINTED_BUTTON_PROPERTIES p;
        ORNPaintedButton::ReadProperties (m_context.skinManager, &e, &p);
        CreateChannelButtons (p);
    }
    else if (name == "labelChannelArrow")
        AddMenuArrow (e, m_labelChannelArrow);
    else if (name == "labelBlockLibArrow")
        AddMenuArrow (e, m_labelBlockLibArrow)->setName (e.getStringAttribute ("accessibilityLabel"));
    else if (name == "labelBlockArrow")
    {
        AddMenuArrow (e, m_labelBlockArrow)->setTooltip (e.getStringAttribute ("tooltip"));
        // Both colours fall back to the same grey. UpdateHeader switches between them according to
        // whether the perform panel is visible.
        m_blockArrowNormal = SkinAttributes::Colour (e, "normalTextColor", juce::Colour (0xFF888888));
        m_blockArrowPerform = SkinAttributes::Colour (e, "performTextColor", juce::Colour (0xFF888888));
        SetLabelNormalTextColour (m_labelBlockArrow.get(), m_blockArrowNormal);
    }
    else if (name == "dropdownType")
        AddHeaderDropDown (e, m_typeDropDown);
    else if (name == "dropdownBlockLib")
    {
        // A colour with full alpha, such as FF00FF00, is larger than a signed 32-bit number can
        // hold, so it is read as 64 bits and then cut to the 32 bits of the colour.
        m_libraryMatchColour = juce::Colour ((juce::uint32) e.getStringAttribute ("colorLibraryMatch").getHexValue64());
        m_libraryChangeColour =
            juce::Colour ((juce::uint32) e.getStringAttribute ("colorLibraryChange").getHexValue64());
        AddHeaderDropDown (e, m_libraryDropDown);
    }
    // This model's skin has no global-block control; its widget is not read.
}

void EffectEditorContent::CreateBlockIcon (const juce::XmlElement& e)
{
    if (SkinAttributes::Has (e, "bounds"))
    {
        m_blockIconBounds = ParseRectangle (e.getStringAttribute ("bounds"));
        // The same size placed at 0, 0: the drawing on top is a child of the icon and needs the
        // icon's own coordinates.
        m_blockIconLocalBounds = { 0, 0, m_blockIconBounds.getWidth(), m_blockIconBounds.getHeight() };
    }
    m_blockIcon = std::make_unique<juce::ImageComponent>();
    m_blockIcon->setImagePlacement (juce::RectanglePlacement::centred);
    m_blockIcon->setBounds (m_blockIconBounds);
    m_blockIcon->setWantsKeyboardFocus (false);
    // Lets mouse events pass through to whatever lies behind the icon.
    m_blockIcon->setInterceptsMouseClicks (false, false);
    addChildComponent (*m_blockIcon);
}

ORNLabelComponent* EffectEditorContent::AddSkinLabel (const juce::XmlElement& e,
                                                      std::unique_ptr<ORNLabelComponent>& slot)
{
    // The label belongs to the slot and the returned pointer is for further setup alone. It is
    // added hidden; the caller or SetBlock decides when it shows.
    WIDGET_PROPERTIES p;
    ORNLabelComponent::ReadProperties (m_context.skinManager, &e, &p);
    slot = ORNLabelComponent::Create (p);
    slot->setName (e.getStringAttribute ("name"));
    addChildComponent (*slot);
    return slot.get();
}

ORNLabelComponent* EffectEditorContent::AddMenuArrow (const juce::XmlElement& e,
                                                      std::unique_ptr<ORNLabelComponent>& slot)
{
    // The shared arrow style is preferred, and the element's own properties are used when the
    // control manager has none. The position comes from the element in both cases.
    const WIDGET_PROPERTIES* style =
        m_context.controlManager != nullptr ? m_context.controlManager->FindLabelStyle ("labelMenuArrow") : nullptr;
    WIDGET_PROPERTIES p;
    if (style != nullptr)
        p = *style;
    else
        ORNLabelComponent::ReadProperties (m_context.skinManager, &e, &p);
    slot = ORNLabelComponent::Create (p);
    slot->setTopLeftPosition (SkinAttributes::Int (e, "positionX"), SkinAttributes::Int (e, "positionY"));
    slot->setTitle (e.getStringAttribute ("accessibilityLabel"));
    slot->m_notifyListeners = true;
    slot->addChangeListener (this);
    addAndMakeVisible (*slot);
    return slot.get();
}

void EffectEditorContent::AddHeaderDropDown (const juce::XmlElement& e, std::unique_ptr<Z7DropDownCtrl>& slot)
{
    DROPDOWN_PROPERTIES p;
    DropDownCtrl::ReadProperties (m_context.skinManager, &e, &p);
    slot = Z7DropDownCtrl::Create (p);
    slot->setName (e.getStringAttribute ("name"));
    slot->setTitle (e.getStringAttribute ("accessibilityLabel"));
    slot->m_pickerThreshold = typePickerThreshold;
    slot->addChangeListener (this);
    addAndMakeVisible (*slot);
}

void EffectEditorContent::CreateChannelButtons (const PAINTED_BUTTON_PROPERTIES& style)
{
    // With no valid style the button array stays empty. UpdateChannelButtons allows for that by
    // returning when the first button is missing.
    if (! style.valid)
        return;
    for (int i = 0; i < 6; ++i)
    {
        auto button = ORNPaintedButton::Create (style);
        // The buttons start side by side: with a width of 30, button C is moved by 60.
        // UpdateChannelButtons later centres the ones in use.
        button->setBounds (style.bounds.translated (i * style.bounds.getWidth(), 0));
        const auto letter = juce::String::charToString ((juce::juce_wchar) ('A' + i));
        button->SetParamName (letter);
        button->setTitle ("Channel " + letter);
        button->setWantsKeyboardFocus (true);
        button->addChangeListener (this);
        addAndMakeVisible (*button);
        m_channelButtons[(size_t) i] = std::move (button);
    }
    // The new buttons were added visible, so the rule is applied at once. It takes effect because
    // InitializeSkinComponents has forgotten the shown state beforehand.
    UpdateChannelButtons();
}

void EffectEditorContent::ReleaseSkinDrawables()
{
    for (int k = 7; k >= 0; --k)
        m_sceneNames[(size_t) k].reset();
    for (int k = 7; k >= 0; --k)
        m_sceneNumbers[(size_t) k].reset();
    m_labelPresetName.reset();
    m_labelPresetNumber.reset();
    m_labelInstructions.reset();
}

//==============================================================================
// Header
void EffectEditorContent::SetBlock (uint16_t effectId)
{
    // Sets up the header for this id alone; building the page belongs to ShowBlock. An id of 0
    // stands for no block and brings up the preset and scene labels when connected.
    m_headerEffectId = effectId;
    if (m_labelBlockArrow != nullptr)
        m_labelBlockArrow->setVisible (m_connected);

    juce::String name;
    if (effectId >= 1024 && effectId <= 1087)
        name = "Shunt";
    else if (effectId != 0)
        GetEffectInstanceName (effectId, name);
    if (m_blockName != nullptr)
    {
        m_blockName->setText (name, juce::dontSendNotification);
        m_blockName->setVisible (effectId != 0);
    }

    if (m_blockIcon != nullptr && m_context.imageDepot != nullptr)
    {
        // Without a block, or without images for it, the branch below drops the overlay and its
        // source too, so that a later block gets a fresh copy of its drawing.
        if (auto* images = effectId != 0 ? m_context.imageDepot->FindBlockImages (effectId) : nullptr)
        {
            if (m_blockIcon->getImage() != images->bgNormal)
                m_blockIcon->setImage (images->bgNormal);
            ShowBlockIconOverlay (images->svgNormal);
            m_blockIcon->setVisible (true);
        }
        else
        {
            m_blockIcon->setVisible (false);
            m_blockIcon->removeAllChildren();
            m_blockIconOverlay.reset();
            m_blockIconOverlaySource = nullptr;
        }
    }

    // While the model is unknown, 17 is used in its place. paint applies the same rule, so the
    // channel label and the field drawn behind it appear together.
    const bool channels = effectId != 0 && HasChannels (effectId, m_modelId != 0 ? m_modelId : 17);
    if (m_labelChannel != nullptr)
        m_labelChannel->setVisible (channels);
    if (m_labelChannelArrow != nullptr)
        m_labelChannelArrow->setVisible (channels);

    if (m_typeDropDown != nullptr)
    {
        const int32_t type = BlockTypeOf (effectId);
        const auto* info = GetEffectTypeInfo (type);
        // No block and ids from 1024 up get -1, which hides the drop-down and gives it the
        // parameter 0xFFFF. RefreshValues takes that as nothing to ask.
        const int32_t typeParam = info != nullptr && effectId != 0 && effectId < 1024 ? info->typeParam : -1;
        if (type != 60 && typeParam >= 0)
        {
            juce::StringArray names, texts;
            juce::Array<int32_t> ids;
            juce::Array<bool> flags;
            if (m_context.controlManager != nullptr
                && m_context.controlManager->GetParameterValueList (effectId, (uint16_t) typeParam, names, texts, ids, flags))
            {
                // An open picker still shows the former block's entries, so it is closed before
                // they are replaced. The focus goes back to the drop-down that had opened it.
                if (m_typeDropDown->m_pickerOpen)
                {
                    m_typeDropDown->ClosePicker();
                    m_typeDropDown->grabKeyboardFocus();
                }
                m_typeDropDown->SetPickerItems (m_context.picker, names, texts, ids, flags, 0);
            }
            m_typeDropDown->m_colorAssign = type == 10 || type == 12 || type == 25;
            m_typeDropDown->m_colorAssignEffectType = type;
            m_typeDropDown->setVisible (true);
        }
        else
        {
            m_typeDropDown->setVisible (false);
        }
        // Set in both cases above. For type 60 the drop-down is hidden but still gets the type
        // parameter, so RefreshValues continues to ask for it.
        m_typeDropDown->m_effectId = effectId;
        m_typeDropDown->m_paramId = typeParam >= 0 ? (uint16_t) typeParam : (uint16_t) 0xFFFF;
    }

    ShowLibraryControls();

    // The instructions, preset and scene labels share their place in time with the blocks: they
    // show when connected with no block selected and are hidden otherwise.
    const bool overview = effectId == 0 && m_connected;
    for (auto* l : { m_labelInstructions.get(), m_labelPresetNumber.get(), m_labelPresetName.get() })
        if (l != nullptr)
            l->setVisible (overview);
    for (size_t k = 0; k < 8; ++k)
    {
        if (m_sceneNumbers[k] != nullptr)
            m_sceneNumbers[k]->setVisible (overview);
        if (m_sceneNames[k] != nullptr)
            m_sceneNames[k]->setVisible (overview);
    }
}

void EffectEditorContent::ShowBlockIconOverlay (const juce::Drawable* drawing)
{
    // Copying and fitting the drawing is the dearest part of showing a block:
    // the copy is made again only when the drawing or the frame it fits changes.
    if (drawing == m_blockIconOverlaySource && m_blockIconLocalBounds == m_blockIconOverlayFrame
        && (m_blockIconOverlay == nullptr || m_blockIconOverlay->getParentComponent() == m_blockIcon.get()))
        return;
    m_blockIcon->removeAllChildren();
    m_blockIconOverlay.reset();
    // Recorded before the null check, so a block without a drawing is also recognised the next
    // time and not handled again.
    m_blockIconOverlaySource = drawing;
    m_blockIconOverlayFrame = m_blockIconLocalBounds;
    if (drawing == nullptr)
        return;
    m_blockIconOverlay = drawing->createCopy();
    m_blockIconOverlay->setTransformToFit (m_blockIconLocalBounds.toFloat(), juce::RectanglePlacement::centred);
    m_blockIconOverlay->setInterceptsMouseClicks (false, false);
    m_blockIcon->addAndMakeVisible (*m_blockIconOverlay);
}

void EffectEditorContent::ShowLibraryControls()
{
    // Three conditions must hold: a page is shown, that page allows the library, and the block can
    // have library entries. The arrow follows the drop-down.
    const bool show = m_page != nullptr && m_page->m_showBlockLibrary && IsLibraryBlock (m_effectId);
    if (m_libraryDropDown != nullptr)
        m_libraryDropDown->setVisible (show);
    if (m_labelBlockLibArrow != nullptr)
        m_labelBlockLibArrow->setVisible (show);
}

void EffectEditorContent::ForgetShownHeader()
{
    // Forgets what the widgets show but leaves the prepared texts alone. The next UpdateHeader
    // writes them again without building them from the status anew.
    m_headerShown = {};
    m_headerTexts.shown = HEADER_TEXTS::Shown::nothing;
}

void EffectEditorContent::UpdateChannelButtons()
{
    BLOCK_INFO info {};
    const bool found = m_context.deviceManager != nullptr && m_effectId != 0
                       && m_context.deviceManager->GetBlockInfo (m_effectId, info);
    auto& shown = m_headerShown;
    const int32_t count = found ? juce::jlimit (0, 6, info.channelCount) : 0;
    // When the block cannot be read, m_channel and m_channelCount keep their last values and just
    // the buttons are hidden.
    if (found)
    {
        m_channel = info.channel;
        m_channelCount = count;
    }
    // Runs on each tick, so an unchanged state ends here. The channel and count matter only while
    // a block is found.
    if (shown.channels && shown.blockFound == found && (! found || (shown.channel == info.channel && shown.channelCount == count)))
        return;
    shown.channels = true;
    shown.blockFound = found;
    shown.channel = found ? info.channel : 0;
    shown.channelCount = count;
    if (! found)
    {
        for (auto& b : m_channelButtons)
            if (b != nullptr)
            {
                b->setToggleState (false, juce::dontSendNotification);
                b->setVisible (false);
            }
        return;
    }
    const int n = count;
    auto* first = m_channelButtons[0].get();
    if (first == nullptr)
        return;
    const int w = first->getWidth();
    // Centres the n visible buttons in the channel field. With a field at 100 of width 240, four
    // buttons of 30 start at 100 + 120 - 60 = 160.
    int x = n == 0 ? 0
                   : (int) m_fieldChannels.bounds.getX()
                         + (int) (m_fieldChannels.bounds.getWidth() * 0.5f - (float) n * (float) w * 0.5f);
    const int y = first->getY();
    for (int k = 0; k < 6; ++k)
    {
        auto* b = m_channelButtons[(size_t) k].get();
        if (b == nullptr)
            continue;
        b->setToggleState (m_channel == k, juce::dontSendNotification);
        // A block with one channel has button A enabled but hidden, as there is nothing to choose.
        // With four channels, A to D are shown and E and F are hidden and disabled.
        b->setEnabled (k == 0 ? n >= 1 : n > k);
        b->setVisible (k == 0 ? n >= 2 : n > k);
        b->setBounds (x, y, b->getWidth(), b->getHeight());
        x += w;
    }
}

void EffectEditorContent::RefreshBlockState()
{
    auto* library = m_context.blockLibrary;
    if (m_libraryDropDown == nullptr || library == nullptr)
        return;

    const auto links = library->GetEntryLinks();
    int32_t linked = 0;
    bool haveLink = false;
    // A link with channel -1 is for the whole block and wins over a link for one channel. The
    // second search runs when no such link exists and compares with the channel the unit reports.
    for (auto& link : links)
        if (link.effectId == (int16_t) m_effectId && link.channel == -1)
        {
            linked = link.entryNumber;
            haveLink = true;
            break;
        }
    if (! haveLink)
    {
        int32_t channel = 0;
        if (m_context.deviceManager != nullptr && m_context.deviceManager->GetBlockChannel (m_effectId, channel))
            for (auto& link : links)
                if (link.effectId == (int16_t) m_effectId && link.channel == channel)
                {
                    linked = link.entryNumber;
                    break;
                }
    }

    juce::Array<juce::Uuid> ids;
    library->GetSortedEntryIds (BlockTypeOf (m_effectId), ids);
    juce::OwnedArray<DROPDOWN_ITEM> items;
    {
        // The entry pointers come from the library, so the lock is held until their name, number
        // and kind have been copied into the items.
        const juce::ScopedLock sl (library->GetLock());
        juce::StringArray numbers;
        FillNumberList (1, ids.size(), {}, "  ", numbers);
        // An id whose entry has gone is skipped. The numbers were made for the full list, so the
        // entries after it keep their number.
        for (int i = 0; i < ids.size(); ++i)
            if (auto* entry = library->FindEntryByUuid (ids[i]))
            {
                auto* item = items.add (new DROPDOWN_ITEM());
                item->name = numbers[i];
                item->text = entry->name;
                item->id = entry->entryNumber;
                if (m_context.imageDepot != nullptr)
                    item->icon = ! entry->singleChannel ? m_context.imageDepot->m_blockLibraryMenuBlock.get()
                                                      : m_context.imageDepot->m_blockLibraryMenuChannel.get();
            }
    }
    juce::Array<const DROPDOWN_ITEM*> list;
    for (auto* item : items)
        list.add (item);
    m_libraryDropDown->SetPickerItemList (m_context.picker, list, -1);
    // Entry number 0 stands for no link and clears the selection. UpdateHeader comes last because
    // it picks the text colour from the new selection.
    if (linked != 0)
        m_libraryDropDown->SetSelectedId (linked, false);
    else
        m_libraryDropDown->SetSelectedIndex (-1, false);
    UpdateHeader();
}

void EffectEditorContent::SetNameMasking (bool masked)
{
    if (m_labelPresetName != nullptr)
        m_labelPresetName->SetCharMask (masked);
    for (auto& name : m_sceneNames)
        if (name != nullptr)
            name->SetCharMask (masked);
}

void EffectEditorContent::UpdatePresetLabel()
{
    using Shown = HEADER_TEXTS::Shown;
    auto& t = m_headerTexts;
    if (m_statusValid)
    {
        const int offset = FirstPresetNumber (configuration);
        // The strings are rebuilt when the preset number, the first-number setting or the bytes of
        // a name change. Setting shown to nothing makes sure that the rebuilt texts are also
        // written to the labels.
        if (! t.built || t.presetNumber != m_status.presetNumber || t.offset != offset
            || std::memcmp (t.presetName, m_status.presetName, sizeof (t.presetName)) != 0
            || std::memcmp (t.sceneNames, m_status.sceneNames, sizeof (t.sceneNames)) != 0)
        {
            t.shown = Shown::nothing;
            t.built = true;
            t.presetNumber = m_status.presetNumber;
            t.offset = offset;
            std::memcpy (t.presetName, m_status.presetName, sizeof (t.presetName));
            std::memcpy (t.sceneNames, m_status.sceneNames, sizeof (t.sceneNames));
            // The number has three digits and includes the offset: preset 0 shows as "Preset 001:"
            // with an offset of 1.
            t.number = juce::String::formatted ("Preset %0.3d:", m_status.presetNumber + offset);
            t.name = NameText (m_status.presetName);
            for (size_t k = 0; k < 8; ++k)
            {
                t.sceneNumbers[k] = juce::String::formatted ("Scene %d:", (int) k + 1);
                t.scenes[k] = NameText (m_status.sceneNames[k]);
            }
        }
        if (t.shown == Shown::texts)
            return;
        // A label being edited keeps its editor; it is set on a later tick.
        bool editing = false;
        auto show = [&editing] (juce::Label* label, const juce::String& text) {
            if (label == nullptr)
                return;
            if (label->isBeingEdited())
                editing = true;
            else
                label->setText (text, juce::dontSendNotification);
        };
        if (m_labelPresetNumber != nullptr)
            m_labelPresetNumber->setText (t.number, juce::dontSendNotification);
        show (m_labelPresetName.get(), t.name);
        for (size_t k = 0; k < 8; ++k)
        {
            if (m_sceneNumbers[k] != nullptr)
                m_sceneNumbers[k]->setText (t.sceneNumbers[k], juce::dontSendNotification);
            show (m_sceneNames[k].get(), t.scenes[k]);
        }
        // If a label was being edited, the state stays at nothing, so the next tick tries again.
        // Once no editor is open, the state becomes texts and later ticks return early.
        t.shown = editing ? Shown::nothing : Shown::texts;
        return;
    }
    if (t.shown == Shown::cleared)
        return;
    // Clearing is done once per loss of the status. A new valid status finds a state other than
    // texts and writes the labels again.
    t.shown = Shown::cleared;
    if (m_labelPresetNumber != nullptr)
        m_labelPresetNumber->setText ({}, juce::dontSendNotification);
    if (m_labelPresetName != nullptr)
    {
        // Closes the editor and discards what was typed before the text is emptied, since the
        // preset it belonged to is no longer known.
        m_labelPresetName->hideEditor (true);
        m_labelPresetName->setText ({}, juce::dontSendNotification);
    }
    for (size_t k = 0; k < 8; ++k)
    {
        if (m_sceneNumbers[k] != nullptr)
            m_sceneNumbers[k]->setText ({}, juce::dontSendNotification);
        if (m_sceneNames[k] != nullptr)
        {
            m_sceneNames[k]->hideEditor (true);
            m_sceneNames[k]->setText (" ", juce::dontSendNotification);
        }
    }
}

void EffectEditorContent::UpdateHeader()
{
    auto* library = m_context.blockLibrary;
    const int index = m_libraryDropDown != nullptr ? m_libraryDropDown->m_selectedIndex : -1;
    // With no valid selection the id is 0. Index and id are both remembered, because a rebuilt
    // list can have another entry at the same index.
    const int32_t id = m_libraryDropDown != nullptr && index >= 0 && index < m_libraryDropDown->m_items.size()
                           ? m_libraryDropDown->m_items[index]->id
                           : 0;
    // The revision tells that the links changed although the selection did not, so a block that no
    // longer matches its entry gets the other colour.
    const juce::uint32 revision = library != nullptr ? library->GetLinksRevision() : 0;
    auto& shown = m_headerShown;
    if (m_libraryDropDown != nullptr
        && ! (shown.library && shown.libraryIndex == index && shown.libraryEntry == id && shown.linksRevision == revision))
    {
        shown.library = true;
        shown.libraryIndex = index;
        shown.libraryEntry = id;
        shown.linksRevision = revision;
        bool match = false;
        if (index >= 0 && library != nullptr)
        {
            // The first link to the selected entry decides. With no selection, no library or no
            // link, match stays false and the change colour is used.
            for (auto& link : library->GetEntryLinks())
                if (link.entryNumber == id)
                {
                    match = link.valid;
                    break;
                }
        }
        const auto colour = match ? m_libraryMatchColour : m_libraryChangeColour;
        if (m_libraryDropDown->m_valueLabel != nullptr && m_libraryDropDown->m_valueLabel->m_normalTextColour != colour)
            SetLabelNormalTextColour (m_libraryDropDown->m_valueLabel.get(), colour);
    }
    UpdatePresetLabel();
    UpdateChannelButtons();
    if (m_labelBlockArrow != nullptr)
    {
        auto* host = m_context.host;
        const auto colour = host != nullptr && host->HasPerformPanel() && host->IsPerformPanelVisible() ? m_blockArrowPerform
                                                                                                       : m_blockArrowNormal;
        // The colour is set on a real change, which saves a repaint on each tick.
        if (m_labelBlockArrow->m_normalTextColour != colour)
        {
            SetLabelNormalTextColour (m_labelBlockArrow.get(), colour);
            m_labelBlockArrow->repaint();
        }
    }
}

// Passing true discards the typed text, so closing an editor here does not send a name to the
// unit.
void EffectEditorContent::HideLabelEditors()
{
    for (auto& l : m_sceneNames)
        if (l != nullptr)
            l->hideEditor (true);
    if (m_labelPresetName != nullptr)
        m_labelPresetName->hideEditor (true);
}

void EffectEditorContent::SetHeaderEnabled (bool on)
{
    ForgetShownHeader(); // the next tick sets the buttons' own rule again
    // Editors are closed before the labels are disabled, so a name half typed when an operation
    // starts is dropped.
    if (! on)
        HideLabelEditors();
    for (auto& b : m_channelButtons)
        if (b != nullptr)
            b->setEnabled (on);
    for (size_t k = 0; k < 8; ++k)
    {
        if (m_sceneNumbers[k] != nullptr)
            m_sceneNumbers[k]->setEnabled (on);
        if (m_sceneNames[k] != nullptr)
            m_sceneNames[k]->setEnabled (on);
    }
    for (juce::Component* c : { (juce::Component*) m_typeDropDown.get(), (juce::Component*) m_libraryDropDown.get(),
                                (juce::Component*) m_labelPresetNumber.get(), (juce::Component*) m_labelPresetName.get() })
        if (c != nullptr)
            c->setEnabled (on);
    for (auto& tab : m_tabs)
        if (tab.label != nullptr)
            tab.label->setEnabled (on);
    SetPageControlsEnabled (on);
    // The loop above enabled the six channel buttons without regard to the block. This puts back
    // their rule, and it works because ForgetShownHeader at the top has removed the remembered
    // state.
    if (on)
        UpdateChannelButtons(); // the buttons' own rule of which are enabled
}

void EffectEditorContent::SetPageControlsEnabled (bool on)
{
    // Components that are plain labels keep their state; the others on the page follow the header.
    for (auto& c : m_controls)
        if (auto* component = GetControlComponent (c.get()); component != nullptr && dynamic_cast<ORNLabelComponent*> (component) == nullptr)
            component->setEnabled (on);
}

void EffectEditorContent::HidePageTabs()
{
    for (auto& tab : m_tabs)
        if (tab.label != nullptr)
        {
            tab.label->setEnabled (false);
            tab.label->setVisible (false);
        }
}

void EffectEditorContent::SetConnected (bool isConnected)
{
    m_connected = isConnected;
    if (! isConnected)
    {
        // Pending requests are dropped first, then the page and the page kept for reuse, since
        // neither can get an answer now. SetBlock runs after m_connected has changed and therefore
        // hides the overview labels as well.
        CancelRequests();
        ShowBlock (0, false);
        ReleaseKeptPage();
        SetBlock (0);
        HidePageTabs();
        SetHeaderEnabled (false);
        m_statusValid = false;
        m_snapshotTaken = false;
        // Makes ResetPageRequests ask the next unit for its way of reporting changes.
        m_trackerMode = -1;
    }
    else
    {
        // Connecting brings back the header's content but does not enable it; that happens when a
        // later device event, such as initializationDone, arrives.
        SetBlock (m_effectId);
    }
    UpdatePresetLabel();
    UpdateChannelButtons();
}

//==============================================================================
// Events and notices
void EffectEditorContent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == nullptr)
        return;
    if (m_context.deviceManager != nullptr && source == m_context.deviceManager)
    {
        HandleDeviceEvent (m_context.deviceManager->GetEvent());
        return;
    }
    // The preferences tell which display setting the user just changed.
    if (auto* preferences = dynamic_cast<PreferenceNoticeSource*> (source))
    {
        HandlePreferenceNotice (preferences->GetChangeNotice());
        return;
    }
    // The modifier dialog only tells whether it is open; the editor keeps the state and nothing more.
    if (m_context.modifierDialog != nullptr && source == static_cast<juce::ChangeBroadcaster*> (m_context.modifierDialog))
    {
        m_modifierDialogState = m_context.modifierDialog->GetState();
        return;
    }

    // The source is known only as a broadcaster, so it is cast across to the interfaces it may
    // also have. Either cast may give null, and the code below allows for that.
    auto* control = dynamic_cast<ORNEffectParam*> (source);
    const int tabIndex = FindTabIndex (dynamic_cast<juce::Component*> (source));
    // Used as a yes or no: the lambda runs at once and the pointer is null when there is no valid
    // status. The lock is held just for reading the flag.
    auto* statusValid = [this] {
        if (m_context.deviceManager == nullptr)
            return false;
        const juce::ScopedLock sl (m_context.deviceManager->statusLock);
        return m_context.deviceManager->statusValid;
    }() ? this : nullptr;

    auto isArrowClick = [&] (const std::unique_ptr<ORNLabelComponent>& arrow) {
        return arrow != nullptr && source == static_cast<juce::ChangeBroadcaster*> (arrow.get());
    };
    // The channel, block and library menus: the shell builds them from the command tables.
    for (auto [arrow, which] : { std::pair { &m_labelChannelArrow, EffectEditorHost::channelMenu },
                                 std::pair { &m_labelBlockArrow, EffectEditorHost::blockMenu },
                                 std::pair { &m_labelBlockLibArrow, EffectEditorHost::libraryMenu } })
        if (isArrowClick (*arrow))
        {
            if (m_context.host != nullptr)
                m_context.host->ShowEditorMenu (which, arrow->get(), m_effectId);
            return;
        }

    if (const int button = FindChannelButton (dynamic_cast<juce::Component*> (source)); button >= 0)
    {
        // The command ids follow the order of the buttons, so button C is channelA + 2. Without a
        // valid status the click does nothing.
        if (control != nullptr && control->GetNotifyReason() == kNotifyActivated && statusValid != nullptr)
            PerformCommand (Cmd::channelA + button);
        return;
    }
    if (m_libraryDropDown != nullptr && source == static_cast<juce::ChangeBroadcaster*> (m_libraryDropDown.get()))
    {
        if (m_libraryDropDown->GetNotifyReason() == kNotifyValueChanged)
        {
            const int index = m_libraryDropDown->m_chosenIndex;
            // The chosen index is checked against the items, as the list may have been rebuilt
            // before this notice came in. The command gets the entry's id, because an index would
            // mean something else in a new list.
            if (index >= 0 && index < m_libraryDropDown->m_items.size())
            {
                const int32_t id = m_libraryDropDown->m_items[index]->id;
                m_libraryDropDown->SetSelectedIndex (index, false);
                PerformCommand (Cmd::WithArgument (Cmd::insertLibraryBlock, (int) id));
            }
        }
        return;
    }
    for (size_t k = 0; k < 8; ++k)
    {
        if (m_sceneNumbers[k] != nullptr && source == static_cast<juce::ChangeBroadcaster*> (m_sceneNumbers[k].get()))
        {
            if (m_sceneNumbers[k]->GetNotifyReason() == kNotifyFocus)
                PerformCommand (Cmd::selectScene1 + (int) k);
            return;
        }
        // Name labels are recognised so that their notices end here; their edits are handled in
        // labelTextChanged.
        if (m_sceneNames[k] != nullptr && source == static_cast<juce::ChangeBroadcaster*> (m_sceneNames[k].get()))
            return;
    }
    // Accepts tabs, controls of the current page and the header's type drop-down. A notice from
    // another control is not acted on as an edit of this page.
    if (control != nullptr && (tabIndex >= 0 || FindControl (control->m_effectId, control->m_paramId) != nullptr
                               || std::any_of (m_controls.begin(), m_controls.end(),
                                               [control] (auto& c) { return c.get() == control; })
                               || (m_typeDropDown != nullptr && control == m_typeDropDown.get())))
    {
        HandleControlNotice (control, tabIndex >= 0, tabIndex >= 0 ? m_tabs[(size_t) tabIndex].label.get() : nullptr);
        return;
    }
    if (m_context.mainWindow != nullptr && source == m_context.mainWindow)
    {
        // The header is enabled again when the shell reports notice 1 and communication is not
        // paused at that moment.
        if (m_context.host != nullptr && m_context.host->GetPauseNotice() == 1 && ! m_context.host->IsCommPaused())
            SetHeaderEnabled (true);
        return;
    }
    if (m_context.picker != nullptr && source == static_cast<juce::ChangeBroadcaster*> (m_context.picker))
    {
        HandlePickerResult();
        return;
    }
}

int EffectEditorContent::FindTabIndex (const juce::Component* source) const
{
    for (int i = 0; i < pageTabCount; ++i)
        if (source != nullptr && m_tabs[(size_t) i].label.get() == source)
            return i;
    return -1;
}

int EffectEditorContent::FindChannelButton (const juce::Component* source) const
{
    for (int i = 0; i < 6; ++i)
        if (source != nullptr && m_channelButtons[(size_t) i].get() == source)
            return i;
    return -1;
}

void EffectEditorContent::HandleDeviceEvent (int32_t code)
{
    auto* dm = m_context.deviceManager;
    auto clearLinks = [this] {
        if (m_context.blockLibrary != nullptr)
            m_context.blockLibrary->ClearEntryLinks();
    };
    // Cases with work of their own return from here. The other codes go on to the two lists, which
    // just switch the header off or on.
    switch (code)
    {
        case DeviceEvent::initializationDone:
            LoadBlockDefinitionsCache();
            SetHeaderEnabled (true);
            return;
        case DeviceEvent::libraryLoadDone:
            // The entries are listed even after a load with errors; the bubble tells the user
            // about them.
            if (m_context.blockLibrary != nullptr && m_context.blockLibrary->HasLoggedErrors() && m_context.host != nullptr)
                m_context.host->ShowBubbleMessage (m_context.texts != nullptr ? m_context.texts->GetText (16) : juce::String(), 5000);
            RefreshBlockState();
            SetHeaderEnabled (true);
            return;
        case DeviceEvent::libraryQueryDone:
            OnLibraryQueryDone();
            SetHeaderEnabled (true);
            return;
        case DeviceEvent::libraryQueryCommandDone:
            OnSaveAllBlocksDone();
            SetHeaderEnabled (true);
            return;
        case DeviceEvent::queryAllParamDefinitionsStarted:
            ShowDefinitionsNotice();
            SetHeaderEnabled (false);
            return;
        case DeviceEvent::queryAllParamDefinitionsDone:
            // The full query replaced the definitions: the page is built anew from them.
            if (m_effectId != 0)
            {
                // The id is copied first because showing block 0 replaces m_effectId. Going
                // through block 0 makes the second call build the page from the new definitions.
                const auto shown = m_effectId;
                ShowBlock (0, false);
                ShowBlock (shown, true);
            }
            SetHeaderEnabled (true);
            return;
        case DeviceEvent::refreshCabinetNamesDone:
            // The cab names were read again: the open cab picker shows them, as it was.
            if (m_cabPickerParam != 0xFFFF)
            {
                // ClosePopups sets m_cabPickerParam to 0xFFFF, so the parameter is saved before.
                // Passing true keeps the pin and the search text for the picker that opens next.
                const auto param = m_cabPickerParam;
                ClosePopups (true);
                ShowCabPicker (param);
            }
            SetHeaderEnabled (true);
            return;
        case DeviceEvent::refreshNamModelsDone:
            RefreshNamModelValue();
            return;
        case DeviceEvent::importUserCabDone:
            // A cab was written into a slot: the picker starts afresh and the block's names follow.
            if (m_cabPickerParam != 0xFFFF)
            {
                const auto param = m_cabPickerParam;
                ClosePopups (false);
                ShowCabPicker (param);
            }
            RefreshCabValues();
            SetHeaderEnabled (true);
            return;
        case DeviceEvent::changePresetStarted: case DeviceEvent::revertPresetStarted:
        case DeviceEvent::clearPresetStarted:
            // Requests still waiting belong to the preset being left. The header stays off until
            // the matching done event below.
            CancelRequests();
            SetHeaderEnabled (false);
            return;
        case DeviceEvent::changePresetDone: case DeviceEvent::revertPresetDone: case DeviceEvent::clearPresetDone:
            // The links must be gone before RefreshBlockState reads them; otherwise the library
            // list would select the entry of the former preset.
            clearLinks();
            RefreshBlockState();
            RequestShownBlockValues();
            SetHeaderEnabled (true);
            return;
        case DeviceEvent::pastePresetDone:
            clearLinks();
            RequestShownBlockValues();
            SetHeaderEnabled (true);
            return;
        case DeviceEvent::setChannelDone:
            SetHeaderEnabled (true);
            // Another channel has other values. Resetting the request times lets the next tick ask
            // for them without waiting out the period.
            ResetPageRequests();
            return;
        case DeviceEvent::copyChannelDone:
            ClearLibraryMatch();
            return;
        case DeviceEvent::resetBlockDone:
            ResetPageRequests();
            RequestShownBlockValues();
            ClearLibraryMatch();
            return;
        default:
            break;
    }
    juce::ignoreUnused (dm);
    if (Contains (std::begin (kStartCodes), std::end (kStartCodes), code))
        SetHeaderEnabled (false);
    else if (Contains (std::begin (kDoneCodes), std::end (kDoneCodes), code))
        SetHeaderEnabled (true);
}

void EffectEditorContent::RequestShownBlockValues()
{
    auto* dm = m_context.deviceManager;
    if (dm == nullptr || m_effectId == 0)
        return;
    dm->SendBlockCommand (m_effectId);
    // Block 2 also asks for the 32 blocks from 3 to 34 and for 200, so one call sends 34 commands.
    // Other blocks send one.
    if (m_effectId == 2)
    {
        for (uint16_t id = 3; id <= 34; ++id)
            dm->SendBlockCommand (id);
        dm->SendBlockCommand (200);
    }
}

void EffectEditorContent::ClosePopups (bool keepPickerState)
{
    auto closeDropDown = [] (Z7DropDownCtrl* dropDown) {
        if (dropDown != nullptr && dropDown->m_pickerOpen)
            dropDown->ClosePicker();
    };
    for (auto* c : RefreshedControls())
        closeDropDown (dynamic_cast<Z7DropDownCtrl*> (GetControlComponent (c)));
    closeDropDown (m_typeDropDown.get());
    closeDropDown (m_libraryDropDown.get());

    if (m_cabPickerParam == 0xFFFF)
        return;
    // Reset before the picker is closed, so a notice from the closing picker finds no open cab
    // picker and HandlePickerResult ignores it.
    m_cabPickerParam = 0xFFFF;
    if (auto* picker = m_context.picker)
    {
        // The pin state and the search text have to be read before Close below. Callers that pass
        // false leave the values kept earlier as they are.
        if (keepPickerState)
        {
            m_keptPinState = picker->IsPinned();
            m_keptSearchText = picker->m_search != nullptr ? picker->m_search->GetShownText() : juce::String();
        }
        picker->Close();
    }
}

void EffectEditorContent::RefreshNamModelValue()
{
    if (m_blockType != 60 || m_effectId == 0)
        return;
    RefreshDropDownLists (0);
    if (effectManager == nullptr)
        return;
    // Prefers the channel last read by UpdateChannelButtons and falls back to ShownChannel when
    // that is negative.
    const int32_t channel = m_channel >= 0 ? m_channel : ShownChannel();
    PARAM_VALUE value;
    if (! effectManager->GetParamValue (m_effectId, 0, channel, value))
        return;
    // The shown name is looked up again in the definition that holds the model names, because the
    // stored text may come from before the refresh. If the lookup fails, the stored text is shown.
    if (auto* names = effectManager->FindParamDefinition (206, 0))
    {
        juce::String name;
        if (names->GetValueName (value.valueIndex, name))
            value.displayText = name.trim();
    }
    ApplyValueToControls (nullptr, value);
}

void EffectEditorContent::RefreshCabValues()
{
    auto* host = m_context.host;
    if (host != nullptr && host->IsQuickBuildVisible())
        return;
    if (m_blockType != 11 || m_effectId == 0 || m_context.deviceManager == nullptr)
        return;
    // Does nothing while a dialog, the switch editor or quick build is in front; the values then
    // come in through later polling.
    if (host != nullptr && (host->GetVisibleDialog() != nullptr || host->IsSwitchEditorVisible()))
        return;
    m_context.deviceManager->RequestBlockValues (m_effectId);
}

int32_t EffectEditorContent::GetCabPickerValue() const
{
    // A result of -1 means that there is no cab to mark in the picker: a parameter is unset or one
    // of the two values is not known yet.
    if (effectManager == nullptr || m_cabBankParam == 0xFFFF || m_cabNumberParam == 0xFFFF)
        return -1;
    int32_t channel = 0;
    if (m_context.deviceManager != nullptr && ! m_context.deviceManager->GetBlockChannel (m_cabPickerEffectId, channel))
        channel = 0;
    PARAM_VALUE bank, cab;
    if (! effectManager->GetParamValue (m_cabPickerEffectId, m_cabBankParam, channel, bank)
        || ! effectManager->GetParamValue (m_cabPickerEffectId, m_cabNumberParam, channel, cab))
        return -1;
    return CabAddress { (int32_t) bank.valueIndex, (int32_t) cab.valueIndex }.Packed();
}

void EffectEditorContent::HandleControlNotice (ORNEffectParam* control, bool isTab, ORNLabelComponent* tab)
{
    if (control == nullptr)
        return;
    // Tabs have no parameter and are let through; an unbound control has nothing to send. Tabs are
    // also kept out of m_lastTouched, which holds parameter controls.
    if (! isTab && control->m_paramId == 0xFFFF)
        return;
    if (! isTab)
        m_lastTouched = control;
    const int reason = control->GetNotifyReason();
    switch (reason)
    {
        case kNotifyFocus:
            if (isTab)
                SelectPageTab (tab);
            else
                OnControlClicked (control);
            break;
        case kNotifyModifierRequest:
            EditControlModifier (control);
            ClearLibraryMatch();
            break;
        case kNotifyStepUp: case kNotifyStepUpAlt: case kNotifyStepDown: case kNotifyStepDownAlt:
            // The two flags are direction and kind: a plain step up gives true and false, an
            // alternative step down gives false and true.
            SendStepRequest (control, reason == kNotifyStepUp || reason == kNotifyStepUpAlt,
                             reason == kNotifyStepUpAlt || reason == kNotifyStepDownAlt);
            // The new value may change a curve, but the unit has not taken it yet. The flag lets
            // HandleValueReply poll the graphs after a reply has arrived.
            m_graphRepoll = true;
            ClearLibraryMatch();
            break;
        case kNotifyDoubleClick:
            if (! isTab)
            {
                ResetControlParameter (control);
                m_graphRepoll = true;
            }
            ClearLibraryMatch();
            break;
        case kNotifyValueTyped:
            SendEnteredValue (control);
            m_graphRepoll = true;
            ClearLibraryMatch();
            break;
        case kNotifyAttachedChanged:
            SendSecondaryValue (control);
            ClearLibraryMatch();
            break;
        case kNotifyPickerCode4:
            // This opens the model manager and changes no value, so the library match is left as
            // it is.
            if (control->GetNotifyDetail() == 1 && m_blockType == 60 && control->m_paramId == 0)
                PerformCommand (Cmd::manageNamModels);
            break;
        case kNotifyContextMenu:
            ShowParameterMenu (control);
            ClearLibraryMatch();
            break;
        case kNotifyActivated: case kNotifyValueChanged:
            SendControlValue (control);
            m_graphRepoll = true;
            ClearLibraryMatch();
            break;
        default:
            ClearLibraryMatch();
            break;
    }
}

void EffectEditorContent::HandlePickerResult()
{
    auto* picker = m_context.picker;
    if (picker == nullptr)
        return;
    juce::int32 value = 0;
    const auto result = picker->GetResult (value);
    // Cab choices and the picker's refresh and manage buttons belong to the cab picker.
    if (m_cabPickerParam == 0xFFFF)
        return;
    switch (result)
    {
        case PickerWindow::resultChosen:
        {
            // One packed number holds the choice. It is split into bank and slot, which are sent
            // as two parameters with the bank first.
            const auto chosen = CabAddress::FromPacked (value);
            SetParameter ({ m_cabPickerEffectId, m_cabBankParam, 9, (float) chosen.bank }, false, nullptr);
            SetParameter ({ m_cabPickerEffectId, m_cabNumberParam, 9, (float) chosen.slot }, false, nullptr);
            // A pinned picker stays open for the next choice.
            if (! picker->IsPinned())
                ClosePopups (false);
            break;
        }
        case PickerWindow::resultClosed:
            ClosePopups (false);
            break;
        case PickerWindow::resultRefresh:
            // The refresh is not queued twice while one is running, and not without a connection.
            // refreshCabinetNamesDone later opens the picker again with the new names.
            if (auto* dm = m_context.deviceManager; dm != nullptr && ! dm->opRefreshCabinetNames.active && dm->IsConnected())
            {
                dm->PushOperation (&dm->opRefreshCabinetNames);
                dm->opRefreshCabinetNames.jobArgument = -1;
            }
            break;
        case PickerWindow::resultManage:
            // The picker is closed before the manager opens, so the two do not compete for the
            // screen.
            ClosePopups (false);
            PerformCommand (Cmd::manageCabs);
            break;
        default:
            break;
    }
}

void EffectEditorContent::HandlePreferenceNotice (int notice)
{
    if (notice == 1)
        ApplyKnobTracking();
    else if (notice == 2)
        ApplyKnobContrast();
    else if (notice == 3)
        ApplyMouseScrolling();
}

void EffectEditorContent::labelTextChanged (juce::Label* label)
{
    // An edited name shows what the unit reports next, not what was typed.
    m_headerTexts.shown = HEADER_TEXTS::Shown::nothing;
    auto* dm = m_context.deviceManager;
    if (dm == nullptr || label == nullptr)
        return;
    if (label == m_labelPresetName.get())
    {
        // A name typed while an earlier rename is still running is not sent. The label then goes
        // back to the name in the status, as its shown state was reset above.
        if (! dm->opSetPresetName.active)
            dm->SetPresetName (label->getText());
        return;
    }
    for (size_t k = 0; k < 8; ++k)
        if (label == m_sceneNames[k].get())
        {
            if (! dm->opSetSceneName.active)
                dm->SetSceneName ((int32_t) k, label->getText());
            return;
        }
}

void EffectEditorContent::midiRemoteTabChanged()
{
    for (auto* entry : watchCounter.entries)
        if (entry != nullptr)
        {
            entry->Reset();
        }
}

void EffectEditorContent::OnRequestStatus (juce::uint32 status)
{
    if (status == 0)
    {
        if (m_context.host != nullptr)
            m_context.host->ShowBubbleMessage ("Echoprint successfully exported.", 3000);
        return;
    }
    static const char* const texts[] = {
        "Error: Echoprint Export encountered an invalid message.",  "Error: Echoprint Export encountered an invalid id.",
        "Error: Echoprint Export encountered an invalid parameter.", "Error: Echoprint Export encountered an invalid value.",
        "Error: Echoprint Export encountered an invalid argument.",  "Error: Echoprint Export encountered a function failure.",
        "Error: Echoprint Export failed due to excessive CPU."
    };
    // The range check keeps the index inside the table: status 1 takes the first text and 7 the
    // last, while 8 gets the message with its number.
    const juce::String text = status >= 1 && status <= 7
                                  ? juce::String (texts[status - 1])
                                  : juce::String::formatted ("Error: Echoprint Export encountered unknown error (%d).", (int) status);
    DialogService::Get().ShowAlertAsync (juce::MessageBoxIconType::WarningIcon, "Echoprint Export", text);
}

//==============================================================================
// Painting and the mouse
void EffectEditorContent::paint (juce::Graphics& g)
{
    if (m_effectId != 0)
    {
        DrawRectShape (g, m_fieldBlockIcon);
        if (m_pageShown)
        {
            // Copies are moved to the page's position, so the shapes read from the skin stay
            // unchanged for the next page. The fills come after their strokes and are drawn over
            // them.
            auto stroke = m_paramPageStroke, fill = m_paramPageFill;
            stroke.bounds.setY ((float) m_pageStrokeY);
            fill.bounds.setY ((float) m_pageFillY);
            DrawRectShape (g, m_fieldSeparator);
            DrawRectShape (g, m_paramFieldStroke);
            DrawRectShape (g, stroke);
            DrawRectShape (g, m_paramFieldFill);
            DrawRectShape (g, fill);
            if (m_mixerDividerShown)
            {
                auto divider = m_mixerDivider;
                divider.bounds.setX ((float) m_mixerDividerX);
                DrawRectShape (g, divider);
            }
        }
        if (HasChannels (m_effectId, m_modelId != 0 ? m_modelId : 17))
            DrawRectShape (g, m_fieldChannels);
    }
    if (m_dropHighlight)
    {
        juce::Path outline;
        outline.addRectangle (m_dropRect);
        const float dashes[] = { 3.0f, 3.0f };
        juce::Path dashed;
        // Dashes and gaps are 3 long. The result is an outline of the dashes themselves, which is
        // why it is filled and not stroked.
        juce::PathStrokeType (m_dropThickness).createDashedStroke (dashed, outline, dashes, 2);
        g.setColour (m_dropColour);
        g.fillPath (dashed);
    }
}

void EffectEditorContent::mouseUp (const juce::MouseEvent& e)
{
    // A value of 0 means that the last release was not on a knob. mouseEnter uses the time to keep
    // the bubble away just after a knob is let go.
    m_lastKnobMouseUp = dynamic_cast<ORNRotaryKnob*> (e.eventComponent) != nullptr ? m_clock() : 0;
}

void EffectEditorContent::mouseEnter (const juce::MouseEvent& e)
{
    auto* knob = dynamic_cast<ORNRotaryKnob*> (e.eventComponent);
    if (knob == nullptr || m_valueBubble == nullptr)
        return;
    // Just after the knob was let go its own readout shows the value; a knob whose readout
    // always shows needs no bubble, and entering it hides the one over another knob.
    const bool recentlyReleased = m_lastKnobMouseUp != 0 && (juce::uint32) (m_clock() - m_lastKnobMouseUp) <= 10;
    bool placed = false;
    if (! recentlyReleased && knob->HasPopUpReadout() && ! knob->IsEditingText() && knob->getParentComponent() == this)
    {
        auto& b = *m_valueBubble;
        // Centres the bubble above the knob: a knob at 100 with width 60 and a bubble of 40 give
        // 130 - 20 = 110. These are the editor's coordinates, so knobs with another parent are
        // excluded above.
        b.setTopLeftPosition (knob->getX() + knob->getWidth() / 2 - b.getWidth() / 2, knob->getY() - b.getHeight());
        b.setAlwaysOnTop (true);
        b.toFront (false);
        juce::String text;
        knob->GetValueText (text);
        if (text.isEmpty())
            text = knob->m_valueText;
        b.SetTexts ({}, text);
        b.m_effectId = TargetEffect (knob);
        b.m_paramId = knob->m_paramId;
        placed = true;
    }
    // Also called when no bubble was placed; the false then hides one that still shows for another
    // knob.
    m_valueBubble->RequestVisible (placed, 250);
}

void EffectEditorContent::mouseExit (const juce::MouseEvent& e)
{
    if (m_valueBubble != nullptr && dynamic_cast<ORNRotaryKnob*> (e.eventComponent) != nullptr)
        m_valueBubble->RequestVisible (false, 250);
}

void EffectEditorContent::mouseDrag (const juce::MouseEvent& e)
{
    // Dragging a control out makes sense only while the perform panel is there to receive it.
    // Movement too small to count as a drag is ignored.
    if (! e.mouseWasDraggedSinceMouseDown() || m_context.host == nullptr || ! m_context.host->HasPerformPanel()
        || ! m_context.host->IsPerformPanelVisible())
        return;
    for (auto* p = getParentComponent(); p != nullptr; p = p->getParentComponent())
        if (! p->isEnabled())
            return;
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this);
    if (container == nullptr)
        return;
    for (auto& c : m_controls)
    {
        auto* component = GetControlComponent (c.get());
        // The event may come from a child of the control, such as a label inside it, so parents
        // are checked as well.
        if (component != nullptr && (component == e.eventComponent || component->isParentOf (e.eventComponent)))
        {
            // An editable control, for instance with Shift held, uses the drag to change its
            // value, so no drag and drop is started. The search ends at the first match in both
            // cases.
            if (! c->m_editable)
                container->startDragging ("EFFECT_TO_PERFORM", component, juce::ScaledImage(), false);
            return;
        }
    }
}
