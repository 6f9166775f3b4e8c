/*
 * Turns the entries of an editor layout into widgets that are styled from skin templates and bound
 * to device parameters. The store gives each template name a slot among the records of its kind,
 * LoadGenericControls fills those records from the skin's XML, and CreateWidget and the style
 * getters read them by name. CreateParameterCtrl carries one ControlPlan through a fixed order of
 * steps: resolve, look up, position, create, place, bind and finish, each relying on what the
 * earlier ones left. Load the skin first, because a widget built before that is created from the
 * records' starting values.
 */
#include "controls/OstraControlManager.h"

#include "controls/Z7PageLayout.h"
#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "model/EffectManager.h"
#include "model/EffectTypes.h"
#include "model/LayoutNameTables.h"
#include "skin/DialogService.h"
#include "skin/ImageDepot.h"
#include "skin/OrnUtilities.h"
#include "skin/ProductName.h"
#include "skin/SkinManager.h"

#include <array>
#include <cmath>

//==============================================================================
// The template store: one record per template, by kind, in table order.
struct OstraControlManager::Store
{
    // Works in two passes, counting first and resizing afterwards. Nothing here resizes the
    // vectors again, so the record pointers handed out by Slot and the style getters stay valid as
    // long as the store lives. Growing a vector later would break them.
    Store()
    {
        for (int i = 0; i < kGenericControlTemplateCount; ++i)
        {
            const auto kind = kGenericControlTemplates[i].kind;
            // A template's slot is the number of earlier rows of the same kind. The nine knob rows
            // take table positions 0 to 8 and knob slots 0 to 8; "slider" is at position 9 but
            // gets slot 0, and "hslider" at position 12 gets slot 3. The kind's numeric value
            // indexes counts, which has 16 places, so a kind numbered 16 or higher needs a larger
            // array.
            int& count = counts[(size_t) kind];
            slot[(size_t) i] = count++;
        }
        // Every row gets a value-initialised record here, so a template the skin does not mention
        // still has a style to build from. The cab number, variobox and attributed label kinds
        // have no vector, as each keeps a single record below.
        knobs.resize ((size_t) counts[(size_t) TemplateKind::knob]);
        sliders.resize ((size_t) counts[(size_t) TemplateKind::slider]);
        toggles.resize ((size_t) counts[(size_t) TemplateKind::toggle]);
        paintedButtons.resize ((size_t) counts[(size_t) TemplateKind::paintedButton]);
        meters.resize ((size_t) counts[(size_t) TemplateKind::meter]);
        labels.resize ((size_t) counts[(size_t) TemplateKind::label]);
        readoutCtrls.resize ((size_t) counts[(size_t) TemplateKind::readoutCtrl]);
        readouts.resize ((size_t) counts[(size_t) TemplateKind::readout]);
        expertSliders.resize ((size_t) counts[(size_t) TemplateKind::expertSlider]);
        dropDowns.resize ((size_t) counts[(size_t) TemplateKind::dropDown]);
        bypassButtons.resize ((size_t) counts[(size_t) TemplateKind::bypassButton]);
        graphs.resize ((size_t) counts[(size_t) TemplateKind::graph]);
        namMetadataTexts.resize ((size_t) counts[(size_t) TemplateKind::namMetadataText]);
        // The expert slider records start with the control manager's own values.
        for (auto& e : expertSliders)
        {
            e = EXPERT_SLIDER_PROPERTIES();
            // These are set before any skin is read. LoadGenericControls later hands the same
            // records to ORNSliderBar::ReadProperties, which therefore starts from these values.
            e.style.borderThickness = 1.0f;
            e.style.justification = juce::Justification (36);
            e.style.fontHeight = 10.0f;
        }
    }

    /** Position of a template by exact name; -1 when it is none. */
    static int Find (const juce::String& name)
    {
        // The comparison is case-sensitive and the first match wins, so a second row with the same
        // name could not be reached.
        for (int i = 0; i < kGenericControlTemplateCount; ++i)
            if (name == kGenericControlTemplates[i].name)
                return i;
        return -1;
    }

    // Bounds-checked access to a record. An index of -1, which CreateWidget uses for a name that
    // is not in the table, gives null instead of an out-of-range read, and callers then build
    // nothing.
    template <typename T>
    static T* Slot (std::vector<T>& v, int index) { return index >= 0 && index < (int) v.size() ? &v[(size_t) index] : nullptr; }

    std::array<int, 16> counts {};
    // Indexed by position in the template table, not by control type. "labelSliderTicks" has
    // control type 14, but its slot is 4, because four label rows come before it.
    std::array<int, kGenericControlTemplateCount> slot {};
    std::vector<KNOB_PROPERTIES> knobs;
    std::vector<SLIDER_PROPERTIES> sliders;
    std::vector<TOGGLE_PROPERTIES> toggles;
    std::vector<PAINTED_BUTTON_PROPERTIES> paintedButtons;
    std::vector<METER_PROPERTIES> meters;
    std::vector<WIDGET_PROPERTIES> labels;
    std::vector<READOUT_CTRL_PROPERTIES> readoutCtrls;
    std::vector<READOUT_PROPERTIES> readouts;
    std::vector<EXPERT_SLIDER_PROPERTIES> expertSliders;
    std::vector<DROPDOWN_PROPERTIES> dropDowns;
    std::vector<BYPASS_BUTTON_PROPERTIES> bypassButtons;
    std::vector<GRAPH_PROPERTIES> graphs;
    std::vector<NAM_METADATA_TEXT_PROPERTIES> namMetadataTexts;
    // Kinds with one template each keep one record instead of a vector. Their slot number is not
    // used; a second row of such a kind would be read into the same record.
    CAB_NUMBER_PROPERTIES cabNumber;
    VARIOBOX_PROPERTIES variobox;
    ATTRIBUTED_LABEL_PROPERTIES attributedLabel;
};

namespace
{
// Finds a style by name and checks its kind before using the slot, because a slot only has meaning
// within the vector of its own kind. Without the check, asking for a knob style named "slider"
// would turn slot 0 of the sliders into the "knob" record. The const_cast is there only so that
// Slot can be shared; the result is const again.
template <typename T>
const T* FindStyle (const OstraControlManager::Store* store, std::vector<T> OstraControlManager::Store::*member,
                    TemplateKind kind, const juce::String& name)
{
    const int i = OstraControlManager::Store::Find (name);
    if (store == nullptr || i < 0 || kGenericControlTemplates[i].kind != kind)
        return nullptr;
    auto& v = const_cast<OstraControlManager::Store*> (store)->*member;
    return OstraControlManager::Store::Slot (v, store->slot[(size_t) i]);
}

// The table must end with a row of block type -1. That value is the end mark, so a type of -1
// cannot be matched.
bool InPairs (const BLOCK_PARAM_PAIR* table, int32_t type, int32_t param)
{
    for (; table->blockType != -1; ++table)
        if (table->blockType == type && table->paramId == param)
            return true;
    return false;
}

// Reads the number a text starts with: "3 Out" gives 3, while "Out 3" and an empty text give 0.
// Callers cannot tell a leading "0" from no digits at all. Reading stops once the value passes
// 1000, which keeps long digit strings from overflowing: "12345" gives 1234, and no result exceeds
// 10009.
int LeadingDigits (const juce::String& text)
{
    int value = 0;
    bool any = false;
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (c < '0' || c > '9')
            break;
        any = true;
        value = value * 10 + (int) (c - '0');
        if (value > 1000)
            break;
    }
    return any ? value : 0;
}
} // namespace

// The result is the same object seen as a component, so it is not owned by the caller and dies
// with the control. A control that is no component gives null, and the cast is tried again at the
// next call.
juce::Component* GetControlComponent (ORNEffectParam* control)
{
    if (control == nullptr)
        return nullptr;
    // Kept once found: a cast made while the control is still being built finds nothing.
    if (control->m_asComponent == nullptr)
        control->m_asComponent = dynamic_cast<juce::Component*> (control);
    return control->m_asComponent;
}

//==============================================================================
OstraControlManager::OstraControlManager (const CONTROL_MANAGER_CONTEXT& context)
    : m_services (context), m_store (std::make_unique<Store>())
{
    // The manager's one sender object serves all NAM drop-downs: CreateWidget passes its address
    // to each of them as listener. It needs the device manager before the first drop.
    m_namDropSender.deviceManager = context.deviceManager;
}

void OstraControlManager::NamDropSender::namModelDropped (NamModelDropdown& dropDown)
{
    if (deviceManager == nullptr || ! deviceManager->IsNamSupported())
        return;
    juce::MemoryBlock stream;
    // The messages are joined in list order into one block, so the whole model is queued as a
    // single transfer instead of message by message. Null entries are skipped.
    for (auto* message : dropDown.m_outgoing)
        if (message != nullptr)
            stream.append (message->getData(), message->getSize());
    if (! deviceManager->QueueSysexDownload (stream))
        DialogService::Get().ShowAlertAsync (juce::MessageBoxIconType::WarningIcon, kProductName,
                                             "The NAM model could not be sent: another transfer to the unit is still running.");
}

//==============================================================================
std::unique_ptr<ORNLabelComponent> OstraControlManager::CreateMenuArrowLabel (const WIDGET_PROPERTIES* style) const
{
    // The caller's style comes first, then the skin's "labelMenuArrow", then plain defaults.
    // CreateWidget passes null and so gets the skin's style.
    const WIDGET_PROPERTIES* use = style != nullptr ? style : FindLabelStyle ("labelMenuArrow");
    auto label = ORNLabelComponent::Create (use != nullptr ? *use : WIDGET_PROPERTIES());
    label->setText (MenuArrowGlyph(), juce::dontSendNotification);
    label->setAlwaysOnTop (true);
    label->m_notifyListeners = true;
    label->m_notifySynchronously = false;
    return label;
}

std::unique_ptr<juce::DrawableComposite> OstraControlManager::CreateSkinImage (const SkinManager* skin,
                                                                              const juce::XmlElement* element)
{
    if (skin == nullptr || element == nullptr)
        return nullptr;
    std::unique_ptr<juce::Drawable> copy (skin->GetDrawable (element->getStringAttribute ("image"), true));
    auto* composite = dynamic_cast<juce::DrawableComposite*> (copy.get());
    if (composite == nullptr)
        return nullptr;
    // Ownership moves only after the cast has succeeded. On the failing path above, copy still
    // owns the drawable and deletes it; without this release, both pointers would delete the same
    // object.
    copy.release();
    std::unique_ptr<juce::DrawableComposite> drawing (composite);
    const int x = element->getStringAttribute ("positionX").getIntValue();
    const int y = element->getStringAttribute ("positionY").getIntValue();
    // The box gets the drawing's own width and height, so setting it moves the drawing without
    // scaling it. Content of 40 by 20 with positionX 100 and positionY 50 gets the box 100, 50,
    // 40, 20. A missing position attribute reads as empty text and counts as 0.
    const auto own = drawing->getContentArea();
    drawing->setBoundingBox (juce::Rectangle<float> ((float) x, (float) y, own.getWidth(), own.getHeight()));
    return drawing;
}

bool OstraControlManager::GetIrTypeBadge (int32_t type, IR_TYPE_BADGE& badge) const
{
    // Cleared before any check, so a caller that reuses a badge finds no old fields after a false
    // result. The type indexes the depot's arrays, hence the range 0 to 2.
    badge = IR_TYPE_BADGE();
    auto* depot = m_services.imageDepot;
    if (depot == nullptr || type < 0 || type > 2)
        return false;
    const auto& source = depot->m_irBadges[type];
    if (source.letter.isEmpty())
        return false;
    badge.present = true;
    badge.letter = source.letter;
    badge.colour = source.colour.getARGB();
    badge.word = source.word;
    badge.type = type;
    return true;
}

// Marks an item in order of preference: the badge, then the depot's icon, then no picture at all.
// The badge branch also turns showIcon and noMark off, so that the item does not carry two marks.
// The other two branches write only their own fields.
void OstraControlManager::ApplyIrTypeBadge (SLC_ITEM* item, int32_t type) const
{
    if (item == nullptr)
        return;
    IR_TYPE_BADGE badge;
    if (GetIrTypeBadge (type, badge))
    {
        item->showBadge = badge.present;
        item->badgeText = badge.letter;
        item->badgeColour = badge.colour;
        item->badgeAccessibleText = badge.word;
        item->badgeType = badge.type;
        item->showIcon = false;
        item->noMark = false;
        return;
    }
    auto* depot = m_services.imageDepot;
    if (depot != nullptr && type >= 0 && type <= 2 && depot->m_irIcons[type] != nullptr)
    {
        item->showIcon = true;
        // The item gets a copy, so the depot's drawable remains available for the next item of the
        // same type.
        item->icon = depot->m_irIcons[type]->createCopy();
        item->iconSlotWidth = depot->m_irIconWidth;
        return;
    }
    // Reached when the depot offers neither badge nor icon. Only type 0 sets noMark; types 1 and
    // 2, and any type out of range, clear it.
    item->noMark = type == 0;
}

OstraControlManager::~OstraControlManager() = default;

// Reads the first GenericControls section of the skin, matching tag names without regard to case
// but template names exactly. Widgets with unknown names are skipped. Records are not reset
// beforehand, so a template that the skin leaves out keeps the values it had, including those of
// an earlier load.
void OstraControlManager::LoadGenericControls (const SkinManager* skin)
{
    if (skin == nullptr || skin->GetSkinRoot() == nullptr)
        return;
    const juce::XmlElement* section = nullptr;
    for (auto* child : skin->GetSkinRoot()->getChildIterator())
        if (child->getTagName().equalsIgnoreCase ("GenericControls"))
        {
            section = child;
            break;
        }
    if (section == nullptr)
        return;

    auto& s = *m_store;
    for (auto* e : section->getChildIterator())
    {
        if (! e->getTagName().equalsIgnoreCase ("Widget"))
            continue;
        const int i = Store::Find (e->getStringAttribute ("name"));
        if (i < 0)
            continue;
        // The slot is valid only in the vector of this row's kind, so each case below must pass
        // the vector that belongs to its kind.
        const int n = s.slot[(size_t) i];
        switch (kGenericControlTemplates[i].kind)
        {
            case TemplateKind::knob: Z7RotaryKnob::ReadProperties (skin, e, Store::Slot (s.knobs, n)); break;
            case TemplateKind::slider: Z7SliderComponent::ReadProperties (skin, e, Store::Slot (s.sliders, n)); break;
            case TemplateKind::toggle: Z7ToggleCtrl::ReadProperties (skin, e, Store::Slot (s.toggles, n)); break;
            case TemplateKind::paintedButton: ORNPaintedButton::ReadProperties (skin, e, Store::Slot (s.paintedButtons, n)); break;
            case TemplateKind::meter: Z7MeterCtrl::ReadProperties (skin, e, Store::Slot (s.meters, n)); break;
            case TemplateKind::label: ORNLabelComponent::ReadProperties (skin, e, Store::Slot (s.labels, n)); break;
            case TemplateKind::readoutCtrl: Z7ReadoutCtrl::ReadProperties (skin, e, Store::Slot (s.readoutCtrls, n)); break;
            case TemplateKind::readout: KorFxReadout::ReadProperties (skin, e, Store::Slot (s.readouts, n)); break;
            case TemplateKind::expertSlider:
                // This reader takes a reference, so the null check has to happen here; most of the
                // other readers are given the pointer itself.
                if (auto* p = Store::Slot (s.expertSliders, n))
                    ORNSliderBar::ReadProperties (skin, e, *p);
                break;
            case TemplateKind::dropDown:
                if (auto* p = Store::Slot (s.dropDowns, n))
                {
                    if (kGenericControlTemplates[i].controlType == kDropDownMhzType)
                    {
                        // The narrow-text copy: dropdown1 as read so far, its label squeezed further.
                        if (auto* source = Store::Slot (s.dropDowns, s.slot[(size_t) Store::Find ("dropdown1")]))
                            *p = *source;
                        // Must follow the copy, which overwrites the whole record. It is the only
                        // value taken from this Widget element, with 0.7 when the attribute is
                        // absent. The copy holds what dropdown1 contains at this moment, so
                        // dropdown1 has to come earlier in the skin section for its values to
                        // arrive here.
                        p->label.minHorzScale = e->getDoubleAttribute ("minHorzScale", 0.7);
                    }
                    else
                    {
                        DropDownCtrl::ReadProperties (skin, e, p);
                    }
                }
                break;
            case TemplateKind::bypassButton: Z7PaintedButton::ReadProperties (skin, e, Store::Slot (s.bypassButtons, n)); break;
            case TemplateKind::graph: Z7GraphCtrl::ReadProperties (skin, e, Store::Slot (s.graphs, n)); break;
            case TemplateKind::cabNumber: CabNumReadout::ReadProperties (skin, e, &s.cabNumber); break;
            case TemplateKind::variobox: VarioboxControl::ReadProperties (skin, e, &s.variobox); break;
            case TemplateKind::namMetadataText:
                if (auto* p = Store::Slot (s.namMetadataTexts, n))
                    NamMetadataText::ReadProperties (skin, e, *p);
                break;
            case TemplateKind::attributedLabel: AttributedLabel::ReadProperties (skin, e, &s.attributedLabel); break;
            default:
                break;
        }
    }
}

// The getters from here on return null for an unknown name and for the name of a template of
// another kind. The pointers lead into the store itself, so a later LoadGenericControls call
// changes what they show.
const KNOB_PROPERTIES* OstraControlManager::FindKnobStyle (const juce::String& n) const { return FindStyle (m_store.get(), &Store::knobs, TemplateKind::knob, n); }
const SLIDER_PROPERTIES* OstraControlManager::FindSliderStyle (const juce::String& n) const { return FindStyle (m_store.get(), &Store::sliders, TemplateKind::slider, n); }
const TOGGLE_PROPERTIES* OstraControlManager::FindToggleStyle (const juce::String& n) const { return FindStyle (m_store.get(), &Store::toggles, TemplateKind::toggle, n); }
const PAINTED_BUTTON_PROPERTIES* OstraControlManager::FindPaintedButtonStyle (const juce::String& n) const { return FindStyle (m_store.get(), &Store::paintedButtons, TemplateKind::paintedButton, n); }
const METER_PROPERTIES* OstraControlManager::FindMeterStyle (const juce::String& n) const { return FindStyle (m_store.get(), &Store::meters, TemplateKind::meter, n); }
const WIDGET_PROPERTIES* OstraControlManager::FindLabelStyle (const juce::String& n) const { return FindStyle (m_store.get(), &Store::labels, TemplateKind::label, n); }
const READOUT_CTRL_PROPERTIES* OstraControlManager::FindReadoutCtrlStyle (const juce::String& n) const { return FindStyle (m_store.get(), &Store::readoutCtrls, TemplateKind::readoutCtrl, n); }
const READOUT_PROPERTIES* OstraControlManager::FindReadoutStyle (const juce::String& n) const { return FindStyle (m_store.get(), &Store::readouts, TemplateKind::readout, n); }
const EXPERT_SLIDER_PROPERTIES* OstraControlManager::FindExpertSliderStyle (const juce::String& n) const { return FindStyle (m_store.get(), &Store::expertSliders, TemplateKind::expertSlider, n); }
const BYPASS_BUTTON_PROPERTIES* OstraControlManager::FindBypassButtonStyle (const juce::String& n) const { return FindStyle (m_store.get(), &Store::bypassButtons, TemplateKind::bypassButton, n); }
const GRAPH_PROPERTIES* OstraControlManager::FindGraphStyle (const juce::String& n) const { return FindStyle (m_store.get(), &Store::graphs, TemplateKind::graph, n); }
const NAM_METADATA_TEXT_PROPERTIES* OstraControlManager::FindNamMetadataTextStyle (const juce::String& n) const { return FindStyle (m_store.get(), &Store::namMetadataTexts, TemplateKind::namMetadataText, n); }
// These three return references, as their single records exist as long as the manager does,
// whether or not a skin was loaded.
const CAB_NUMBER_PROPERTIES& OstraControlManager::GetCabNumberStyle() const { return m_store->cabNumber; }
const VARIOBOX_PROPERTIES& OstraControlManager::GetVarioboxStyle() const { return m_store->variobox; }
const ATTRIBUTED_LABEL_PROPERTIES& OstraControlManager::GetAttributedLabelStyle() const { return m_store->attributedLabel; }
const DROPDOWN_PROPERTIES* OstraControlManager::FindDropDownStyle (const juce::String& n) const { return FindStyle (m_store.get(), &Store::dropDowns, TemplateKind::dropDown, n); }

// Settings 1 and 2 give 0.5 and 0.75, and every other value gives full opacity.
// CreateParameterCtrl passes 3 when there is no configuration and so gets 1.0.
float OstraControlManager::KnobContrastOpacity (int setting)
{
    return setting == 1 ? 0.5f : (setting == 2 ? 0.75f : 1.0f);
}

// Answers 0 for an origin at the centre, 1 for one at the clockwise end and -1 when the layout's
// own direction should stand. Block type 12 with parameter 35 gives 0, with 65 gives 1, and with 3
// gives -1. The parameter id must already be resolved, offsets included.
int OstraControlManager::ArcOriginOverride (int32_t blockType, int32_t paramId)
{
    if (InPairs (kArcOriginFixedPairs, blockType, paramId) || InPairs (kArcOriginCentreList1, blockType, paramId)
        || InPairs (kArcOriginCentreList2, blockType, paramId))
        return 0;
    if (InPairs (kArcOriginEndList, blockType, paramId))
        return 1;
    return -1;
}

//==============================================================================
// Building a control from an editor entry, step by step.

/** What an editor entry asks for, as the steps before the widget work it out. */
struct OstraControlManager::ControlPlan
{
    // The plan only borrows the layout entry. It lives on the stack of CreateParameterCtrl, so
    // nothing that outlives that call may keep a pointer to it.
    const EditorControl* entry = nullptr;
    const Z7EditorControl* family = nullptr; // the family's extras, when the entry has them
    int32_t type = 0;
    uint16_t effectId = 0;
    int32_t blockType = 0;
    uint16_t paramId = 0;
    uint16_t modifierParamId = 0;
    // From the parameter's definition.
    uint32_t displayKind = 0;
    // The definition's range already multiplied by its display scale. Both stay 0 when no
    // definition is found.
    float minimum = 0.0f, maximum = 0.0f;
    bool hasModifier = false;
    /** No effect block behind the entry (effect 0 or a shunt). */
    bool effectLess = false;
    /** The global-mix button's parameter of a mix knob. */
    bool partner = false;
    // 65535 stands for no partner. The type table says the same with -1, which FindMixPartner
    // converts.
    int32_t partnerId = 65535;
    juce::Point<int> position;
    float contrastOpacity = 1.0f;
};

// Two views of one object: control owns it, component only points to it. CreateWidget sets both or
// neither.
struct OstraControlManager::MadeWidget
{
    std::unique_ptr<ORNEffectParam> control;
    juce::Component* component = nullptr;
};

int32_t OstraControlManager::CurrentScene() const
{
    auto* device = m_services.deviceManager;
    if (device == nullptr)
        return 0;
    // The lock covers the validity flag and the scene together, so both come from the same status.
    // Without a device or a valid status the answer is 0, and the clamp keeps the row and scene
    // arithmetic in ResolveParameter within its group.
    const juce::ScopedLock sl (device->statusLock);
    return device->statusValid ? juce::jlimit (0, 7, (int) device->status.scene) : 0;
}

// Works out which effect and parameter the entry addresses; false means that no control should be
// built. The entry's own effect id wins over the argument, and ids above 1023 count as block type
// 6 without a table lookup. It runs before the definition and mix partner lookups because both use
// the resolved ids.
bool OstraControlManager::ResolveParameter (ControlPlan& plan, uint16_t effectIdArg) const
{
    const auto* entry = plan.entry;
    plan.effectId = entry->m_hasEffectId ? entry->m_effectId : effectIdArg;
    plan.blockType = plan.effectId > 1023 ? 6 : EffectIdToTypeIndex (plan.effectId);
    plan.paramId = entry->m_parameterId;
    if (plan.blockType == 53)
    {
        // These four ids are the starts of groups of 64 parameters, laid out as eight scenes of
        // eight rows. Other ids of block type 53 pass unchanged, and the family's parameter offset
        // is not applied to this block type.
        if (plan.paramId == 0 || plan.paramId == 64 || plan.paramId == 128 || plan.paramId == 192)
        {
            // A row outside 1..8 would address another group's parameter: no control.
            const int row = LeadingDigits (entry->m_label);
            if (row < 1 || row > 8)
                return false;
            // Start 64 with a label beginning "3" in scene 2 gives 64 + 3 - 1 + 16 = 82. The
            // highest result is 192 + 7 + 56 = 255. The scene is the one current while the control
            // is being built.
            plan.paramId = (uint16_t) (plan.paramId + row - 1 + 8 * CurrentScene());
        }
    }
    else if (plan.family != nullptr && plan.family->m_parameterOffset != 0)
    {
        plan.paramId = (uint16_t) (plan.paramId + plan.family->m_parameterOffset);
    }
    // Comes after the changes above, so an entry without its own modifier parameter follows the
    // resolved id, not the one written in the layout.
    plan.modifierParamId = entry->m_hasModifierParam ? entry->m_modifierParamId : plan.paramId;
    return true;
}

void OstraControlManager::ReadDefinition (ControlPlan& plan) const
{
    auto* effects = m_services.effectManager;
    if (effects == nullptr)
        return;
    // The definition pointer is used only while this lock is held. Its values are copied into the
    // plan so that the later steps need neither the lock nor the pointer.
    const juce::ScopedLock sl (effects->GetDefinitionsLock());
    if (auto* def = effects->FindParamDefinition (plan.effectId, plan.paramId))
    {
        plan.displayKind = (uint32_t) def->GetDisplayKind();
        plan.minimum = def->minimum * def->displayScale;
        plan.maximum = def->maximum * def->displayScale;
        plan.hasModifier = def->CanTakeModifier();
    }
}

namespace
{
/** Effect-less entries, and the global-mix partner of a block type's mix parameter. */
void FindMixPartner (OstraControlManager::ControlPlan& plan)
{
    // The mask drops the low six bits, so ids 1024 to 1087 count as shunts; 1088 does not,
    // although ResolveParameter gives it block type 6 as well.
    plan.effectLess = plan.effectId == 0 || (plan.effectId & ~0x3F) == 1024;
    if (plan.effectLess)
        return;
    if (const auto* info = GetEffectTypeInfo (plan.blockType))
        if (info->mixParam != -1 && info->mixParam == (int32_t) plan.paramId)
        {
            // A block type can have a mix parameter but no global mix. The table's -1 then means
            // no partner, and the id goes back to 65535.
            plan.partnerId = info->globalMixParam;
            plan.partner = plan.partnerId != -1;
            if (! plan.partner)
                plan.partnerId = 65535;
        }
}

/** The entry's exact place, or its grid place in the page's parameter or mixer area plus its offsets. */
juce::Point<int> EntryPosition (const EditorControl& entry, const PageLayout* pageLayout, bool mixerArea)
{
    // An exact position is final: the offsets below are not added to it. Otherwise column and row
    // count from 0 at the area's origin, so an origin of 20, a spacing of 90, column 2 and an
    // offset of 5 give 20 + 180 + 5 = 205. Without a page layout, only the offsets remain.
    if (entry.m_hasExactPosition)
        return { entry.m_exactX, entry.m_exactY };
    int x = 0, y = 0;
    if (pageLayout != nullptr)
    {
        x = (mixerArea ? pageLayout->m_mixerX : pageLayout->m_parametersX)
            + entry.m_column * (mixerArea ? pageLayout->m_mixerSpacingX : pageLayout->m_parametersSpacingX);
        y = (mixerArea ? pageLayout->m_mixerY : pageLayout->m_parametersY)
            + entry.m_row * (mixerArea ? pageLayout->m_mixerSpacingY : pageLayout->m_parametersSpacingY);
    }
    if (entry.m_hasOffsetX)
        x += entry.m_offsetX;
    if (entry.m_hasOffsetY)
        y += entry.m_offsetY;
    return { x, y };
}

/** Placement, with the exceptions of the bypass kinds and the section and separator labels. */
void PlaceControl (juce::Component& component, const OstraControlManager::ControlPlan& plan, const PageLayout* pageLayout)
{
    const int type = plan.type;
    const auto* family = plan.family;
    component.setTopLeftPosition (plan.position);
    // On a Z7PageLayout, buttons of types 32 to 35 go to the page's own button places, which
    // replaces the grid position set above. Types 32 and 35 share the bypass place. An exact
    // position in the entry still wins.
    if (type >= 32 && type <= 35 && ! plan.entry->m_hasExactPosition)
        if (auto* buttons = dynamic_cast<const Z7PageLayout*> (pageLayout))
            component.setTopLeftPosition (type == 33   ? buttons->m_btnIgnoreScenePosition
                                          : type == 34 ? buttons->m_btnKillDryPosition
                                                       : buttons->m_btnBypassPosition);
    if (type == 73)
    {
        // The width is taken from the columns if it can be, otherwise from the pixel value, and
        // stays as created without a family entry. Three columns at a spacing of 90 give 270. A
        // column count needs a page layout for the spacing, so without one the pixel value is
        // used.
        const int width = family != nullptr && family->m_sectionLabelColumns > 0 && pageLayout != nullptr
                              ? family->m_sectionLabelColumns * pageLayout->m_parametersSpacingX
                              : (family != nullptr ? family->m_sectionLabelPixels : component.getWidth());
        component.setSize (width, component.getHeight());
    }
    else if (type == 77 && family != nullptr)
    {
        component.setSize (component.getWidth(), family->m_separatorHeight);
    }
}

/** The binding's fields. Where the layout's fields land: the controlling
    parameter in m_layoutFlag, m_layoutValue, m_layoutValues and m_layoutTexts;
    the dynamic-info flag in m_layoutOption; the modifier parameter in
    m_altParamId; the secondary parameter in m_altValue; the dynamic parameter
    id in m_entryValueSet and m_entryValue. */
void BindControl (ORNEffectParam& b, const OstraControlManager::ControlPlan& plan)
{
    const auto* entry = plan.entry;
    const auto* family = plan.family;
    b.m_effectId = plan.effectId;
    b.m_paramId = plan.paramId;
    b.m_displayType = plan.displayKind;
    // The ids and the display kind are set before RangeChanged runs, so the widget never handles
    // the new range under its old parameter. An unchanged range skips the call;
    // ModifierAttachedChanged below is treated the same way.
    if (b.m_rangeMin != plan.minimum || b.m_rangeMax != plan.maximum)
    {
        b.m_rangeMin = plan.minimum;
        b.m_rangeMax = plan.maximum;
        b.m_rangeFlag = false;
        b.RangeChanged();
    }
    b.m_layoutOption = entry->m_dynamicParamInfo;
    b.SetParamName (entry->m_label);
    if (b.m_hasModifier != plan.hasModifier)
    {
        b.m_hasModifier = plan.hasModifier;
        b.ModifierAttachedChanged();
    }
    b.m_altParamId = plan.modifierParamId;
    b.m_modifierCodeEnabled = false;
    b.m_layoutFlag = entry->m_hasControllingParam;
    b.m_layoutValue = (int16_t) entry->m_controllingParamId;
    b.m_layoutValues.clearQuick();
    for (auto v : entry->m_controllingValues)
        b.m_layoutValues.add (v);
    b.m_layoutTexts = entry->m_controllingTexts;
    // The plan's partner flag depends on the parameter alone, while CreateWidget asks for a
    // global-mix button only for types 2 and 3. Hence the null check on the attached parameter.
    // The button addresses the same effect as its knob.
    if (plan.partner)
        if (auto* secondary = b.GetAttachedParam())
        {
            secondary->m_effectId = plan.effectId;
            secondary->m_paramId = (uint16_t) plan.partnerId;
        }
    if (family != nullptr)
    {
        // A message id of -1 means the layout gives none, and the widget keeps the code it was
        // created with.
        if (family->m_messageId != -1)
            b.m_messageCode = family->m_messageId;
        b.m_disabledText = family->m_disabledText;
        if (family->m_hasSecondaryParam)
            b.m_altValue = (int16_t) family->m_secondaryParamId;
        if (family->m_hasOffsetParam)
        {
            b.m_entryValueSet = true;
            b.m_entryValue = (int16_t) family->m_offsetParamId;
        }
    }
    b.m_firstUse = false;
}

/** The family's knob: label colour, sweep, tracking, arc opacity and origin. */
void FinishKnob (Z7RotaryKnob& knob, const OstraControlManager::ControlPlan& plan, const OstraGlobalConfiguration* config)
{
    const auto& family = *plan.family;
    if (family.m_hasLabelColour && knob.m_label != nullptr)
        knob.m_label->setColour (juce::Label::textColourId, juce::Colour (family.m_labelColour));
    // Keep this ahead of the reads of m_arcStart and m_arcEnd below, which take the arc's ends as
    // they are at that point.
    knob.SetAngleRange (300.0f);
    if (config != nullptr)
    {
        // Settings 1 and 2 choose drag modes 0 and 1. Any other value leaves the mode the knob was
        // created with.
        if (config->m_knobTracking == 1)
            knob.m_dragMode = 0;
        else if (config->m_knobTracking == 2)
            knob.m_dragMode = 1;
    }
    knob.SetArcValueOpacity (plan.contrastOpacity);
    knob.m_disableOnMarker = true;
    knob.m_markerChar = 40;
    const int direction = family.m_knobDirection;
    knob.SetArcOrigin (direction == Z7EditorControl::kKnobBipolar
                           ? 0.0f
                           : (direction == Z7EditorControl::kKnobReverse ? knob.m_arcEnd : knob.m_arcStart));
    if (! plan.effectLess)
    {
        // Runs after the family's direction has been applied so that the tables have the last
        // word. A reverse knob on block type 12, parameter 35, is first given m_arcEnd and then
        // 0.0. Effect-less entries are left out, as there is no effect block behind them to look
        // up.
        const int override = OstraControlManager::ArcOriginOverride (plan.blockType, plan.paramId);
        if (override == 0)
            knob.SetArcOrigin (0.0f);
        else if (override == 1)
            knob.SetArcOrigin (knob.m_arcEnd);
    }
}

/** The slider bar fills in the knob direction of the family entry. */
void FinishSliderBar (ORNSliderBar& bar, const Z7EditorControl& family)
{
    const int direction = family.m_knobDirection == Z7EditorControl::kKnobBipolar ? 2
                          : family.m_knobDirection == Z7EditorControl::kKnobReverse ? 1 : 0;
    if (bar.m_style.fillMode != direction)
    {
        bar.m_style.fillMode = direction;
        bar.ApplyStyle();
        bar.repaint();
    }
}

/** Meters: the entry's decibel range and marker (not for type 71), the contrast opacity. */
void FinishMeter (Z7MeterCtrl& meter, const OstraControlManager::ControlPlan& plan)
{
    const auto& family = *plan.family;
    if (plan.type != 71)
    {
        // The decibel range goes to the meter's own fields and also to its bar, if it has one, so
        // change both together.
        meter.m_dbLow = family.m_minDb;
        meter.m_dbHigh = family.m_maxDb;
        if (auto* bar = meter.GetMeterBar())
            bar->SetLevel (0.0f, family.m_minDb, family.m_maxDb);
        meter.SetMarker (family.m_useMarker, juce::Colour (family.m_markerColour));
    }
    meter.SetOpacity (plan.contrastOpacity);
}

/** The wheel as the settings ask: normal, reversed or off. */
void ApplyWheelSettings (ORNEffectParam& b, const OstraGlobalConfiguration* config)
{
    if (config == nullptr)
        return;
    // Settings 1 and 2 only choose the direction; they do not switch on a wheel that the widget
    // was created without. Setting 3 turns it off. WheelSettingsChanged runs only when a flag
    // really changed.
    const int scrolling = config->m_mouseScrolling;
    bool changed = false;
    if (scrolling == 1 && b.m_wheelReversed)
        b.m_wheelReversed = false, changed = true;
    else if (scrolling == 2 && ! b.m_wheelReversed)
        b.m_wheelReversed = true, changed = true;
    else if (scrolling == 3 && b.m_wheelEnabled)
        b.m_wheelEnabled = false, changed = true;
    if (changed)
        b.WheelSettingsChanged();
}

/** Graphs: the curves the entry lists, its oscilloscope flag and the markers' parameters. */
void FinishGraph (Z7GraphCtrl& graph, const Z7EditorControl& family)
{
    // Curve numbers outside the four slots are ignored, so a list of 0 and 5 enables slot 0 alone.
    // Slots are only switched on here; one already enabled by its style stays so.
    for (auto index : family.m_graphIndices)
        if (index >= 0 && index <= 3)
            graph.m_slots[(size_t) index].enabled = true;
    graph.m_style.graphOScope = family.m_graphOScope;
    if (family.m_graphMarkerX >= 0)
        for (auto index : family.m_graphIndices)
            if (index >= 0 && index <= 3)
            {
                graph.m_slots[(size_t) index].markerXParam = family.m_graphMarkerX;
                // All listed curves get the same marker parameters. A marker needs its X
                // parameter: without one neither field is touched, while a missing Y alone is
                // written as 0xFFFF.
                graph.m_slots[(size_t) index].markerYParam = family.m_graphMarkerY >= 0 ? family.m_graphMarkerY : 0xFFFF;
            }
}

/** What each kind of widget still needs once bound. */
void FinishControl (ORNEffectParam& b, juce::Component& component, const OstraControlManager::ControlPlan& plan,
                    const OstraGlobalConfiguration* config)
{
    // The casts go by the widget's actual class, so a widget that CreateWidget makes for several
    // type numbers is finished in one place. This must run after BindControl, because the value
    // boxes' start text at the end would otherwise be replaced by the label that SetParamName
    // sets.
    const auto* family = plan.family;
    const int type = plan.type;
    if (family != nullptr)
    {
        if (auto* knob = dynamic_cast<Z7RotaryKnob*> (&component))
            FinishKnob (*knob, plan, config);
        if (auto* bar = dynamic_cast<ORNSliderBar*> (&component))
            FinishSliderBar (*bar, *family);
        if (auto* meter = dynamic_cast<Z7MeterCtrl*> (&component))
            FinishMeter (*meter, plan);
    }

    // The lock list, without repeats.
    for (auto id : plan.entry->m_lockParamIds)
        b.m_valueList.addIfNotAlreadyThere ((uint16_t) id);

    ApplyWheelSettings (b, config);

    // The increment kind; the cab number always steps by one.
    const auto kind = plan.displayKind;
    // The display kind stays 0 when no definition was found, so such a control gets mode 2 unless
    // it is type 106.
    b.m_stepMode = (type == 106 || kind == 1 || kind == 10 || kind == 11 || kind == 12) ? 1 : 2;

    component.setName (plan.entry->m_label);

    if (family != nullptr)
        if (auto* graph = dynamic_cast<Z7GraphCtrl*> (&component))
            FinishGraph (*graph, *family);

    // The cab's bank drop-downs show each entry as its number and name.
    if (plan.blockType == 11 && plan.paramId >= 85 && plan.paramId <= 88)
        if (auto* dropDown = dynamic_cast<Z7DropDownCtrl*> (&component))
        {
            dropDown->m_nameAndText = true;
            // The list was filled in CreateWidget, before the flag above was set. Selecting the
            // current index again brings the entry already shown into the new form; a negative
            // index means nothing is selected and is left alone.
            if (dropDown->m_selectedIndex >= 0)
                dropDown->SetSelectedIndex (dropDown->m_selectedIndex, false);
        }

    // The value box shows its text through the binding's name; its start text wins. The MIDI
    // block's number boxes are named by their row ("1" to "8"), which is no value: they stay
    // empty until the unit's value arrives.
    if (type == 107 || type == 108 || type == 112)
        if (auto* box = dynamic_cast<KorFxReadout*> (&component))
            box->SetValueText (type == 112 ? juce::String() : juce::String ("0"));
}
} // namespace

namespace
{
using ControlPlan = OstraControlManager::ControlPlan;

/** The expert slider bar: a marker disables it and the wheel leaves it alone. */
std::unique_ptr<ORNSliderBar> MakeExpertSlider (const EXPERT_SLIDER_PROPERTIES& style)
{
    auto bar = ORNSliderBar::Create (style);
    if (bar != nullptr)
    {
        bar->m_disableOnMarker = true;
        bar->m_markerChar = 40;
        if (bar->m_slider != nullptr)
            bar->m_slider->setScrollWheelEnabled (false);
    }
    return bar;
}

std::unique_ptr<ORNPaintedButton> MakePaintedButton (const PAINTED_BUTTON_PROPERTIES& style)
{
    auto button = ORNPaintedButton::Create (style);
    if (button != nullptr)
        button->setWantsKeyboardFocus (true);
    return button;
}

/** Hands the parameter's value list to a drop-down; without one it stays empty and keeps no picker. */
void FillPickerItems (OstraControlManager& manager, Z7DropDownCtrl& dropDown, const ControlPlan& plan, PickerWindow* picker)
{
    juce::StringArray names, texts;
    juce::Array<int32_t> ids;
    juce::Array<bool> flags;
    if (manager.GetParameterValueList (plan.effectId, plan.paramId, names, texts, ids, flags))
        dropDown.SetPickerItems (picker, names, texts, ids, flags, 0);
}

std::unique_ptr<Z7DropDownCtrl> MakeDropDown (OstraControlManager& manager, const DROPDOWN_PROPERTIES& style,
                                              const ControlPlan& plan, PickerWindow* picker)
{
    auto dropDown = Z7DropDownCtrl::Create (style);
    if (dropDown != nullptr)
        FillPickerItems (manager, *dropDown, plan, picker);
    return dropDown;
}

/** The NAM model drop-down: its extras, the unit's models and the gear icons. */
std::unique_ptr<NamModelDropdown> MakeNamDropDown (OstraControlManager& manager, const DROPDOWN_PROPERTIES& style,
                                                   const ControlPlan& plan, PickerWindow* picker,
                                                   NamModelDropdown::Listener* dropSender)
{
    auto nam = NamModelDropdown::Create (style);
    nam->m_showManage = true;
    nam->m_columnDividers = true;
    nam->m_reorderMode = true;
    nam->m_nameAndText = true;
    // The display flags are set first so that the list is filled with them in force. This
    // drop-down therefore needs no second selection like the one FinishControl makes for the cab
    // banks.
    FillPickerItems (manager, *nam, plan, picker);
    if (auto* device = manager.m_services.deviceManager)
    {
        nam->m_modelId = device->GetModelId();
        // This callback and the one below hold the bare device pointer, so the device manager has
        // to outlive the drop-down. Without a device, neither callback nor the drop listener is
        // installed.
        nam->m_metadataSource = [device] (int slotNumber, ORN_NAM::NAM_METADATA& out)
        { return device->GetNamModel (slotNumber, out); };
        nam->m_namGate = [device] { return device->IsNamSupported(); };
        nam->AddListener (dropSender);
    }
    if (auto* depot = manager.m_services.imageDepot)
        nam->SetGearTypeIcons (depot->m_namGearImages[ImageDepot::gearAmp], depot->m_namGearImages[ImageDepot::gearCab],
                               depot->m_namGearImages[ImageDepot::gearPedal],
                               depot->m_namGearImages[ImageDepot::gearOther], depot->m_namGearIconSize,
                               depot->m_namGearIconGap);
    return nam;
}

std::unique_ptr<CabNameLabel> MakeCabNameLabel (const CONTROL_MANAGER_CONTEXT& context, const WIDGET_PROPERTIES& style)
{
    CAB_LABEL_SERVICES services;
    services.deviceManager = context.deviceManager;
    services.configuration = context.configuration;
    services.texts = context.texts;
    return CabNameLabel::Create (style, services);
}

std::unique_ptr<Z7GraphCtrl> MakeGraph (const GRAPH_PROPERTIES& style, int32_t type)
{
    auto graph = Z7GraphCtrl::Create (style);
    // Types 88 and 89 are graph_filter and graph_megatap in the template table.
    graph->m_sharedPointCount = type == 88 || type == 89;
    return graph;
}

std::unique_ptr<Z7MeterCtrl> MakeMeter (const METER_PROPERTIES& style, int32_t type)
{
    auto meter = Z7MeterCtrl::Create (style);
    if (type == 71)
        meter->setWantsKeyboardFocus (false);
    return meter;
}

/** The plain labels: some show the entry's label, fit it, tell their listeners or start hidden. */
std::unique_ptr<ORNLabelComponent> MakeLabel (const WIDGET_PROPERTIES& style, int32_t type, const juce::String& name)
{
    auto label = ORNLabelComponent::Create (style);
    // The text has to be in place before FitWidthToText measures it. Types 14, 77 and 115 do not
    // show the entry's label; 115 is also hidden, yet it is still built and bound like the others.
    if (type == 73 || type == 74 || type == 76 || type == 79)
        label->setText (name, juce::dontSendNotification);
    if (type == 74 || type == 76 || type == 79)
        label->FitWidthToText();
    if (type == 76 || type == 79)
    {
        label->m_notifyListeners = true;
        label->m_notifySynchronously = false;
    }
    if (type == 115)
        label->setVisible (false);
    return label;
}

std::unique_ptr<Z7ReadoutCtrl> MakeReadoutCtrl (const READOUT_CTRL_PROPERTIES& style, int32_t type)
{
    auto readout = Z7ReadoutCtrl::Create (style);
    if (auto* box = readout->GetValueBox())
    {
        // Names may have up to 31 printable characters. Type 113 takes three characters including
        // the sign, so "-12" fits and "-100" does not. The remaining types keep the box as it was
        // created.
        if (type == 109 || type == 110)
            box->SetInputRestrictions (31, READOUT_PROPERTIES::PrintableAscii());
        else if (type == 113)
            box->SetInputRestrictions (3, "-0123456789");
    }
    return readout;
}

/** The value boxes: decimal, whole number or the MIDI block's row numbers. */
std::unique_ptr<KorFxReadout> MakeValueBox (const READOUT_PROPERTIES& style, int32_t type)
{
    auto box = KorFxReadout::Create (style);
    if (box == nullptr)
        return box;
    // Four characters are allowed including sign and point: "-1.5" fits, "-10.5" does not. The
    // MIDI block's box takes digits only and gets no start text. FinishControl sets the start
    // texts again, since binding the label comes in between.
    if (type == 107)
    {
        box->SetValueText ("0");
        box->SetInputRestrictions (4, ".-0123456789");
    }
    else if (type == 108)
    {
        box->SetValueText ("0");
        box->SetInputRestrictions (4, "-0123456789");
    }
    else
    {
        box->SetInputRestrictions (3, "0123456789");
    }
    return box;
}
} // namespace

// Picks the widget class from the control type and its style from the template of that type's
// name. The result is empty when no style is found, when a Create call gives null, or when type
// 116 comes without a family entry.
OstraControlManager::MadeWidget OstraControlManager::CreateWidget (const ControlPlan& plan, PickerWindow* picker)
{
    const int32_t type = plan.type;
    const auto* family = plan.family;
    // The kill-dry button looks like the bypass button.
    const juce::String templateName = type == 34 ? juce::String ("btnBypass") : LookupIdString (kControlTypeNames, type);
    auto& s = *m_store;
    const int ti = Store::Find (templateName);
    // The slot counts within the template's own kind, so the branch taken below must use that
    // kind's vector. That is why type 14 is missing from the slider branch: its template is a
    // label with slot 4, and the four sliders end at slot 3.
    const int slot = ti >= 0 ? s.slot[(size_t) ti] : -1;
    const juce::String& name = plan.entry->m_label;
    MadeWidget made;
    auto keep = [&made] (auto widget)
    {
        if (widget == nullptr)
            return;
        // The component pointer is taken before the release, while the widget's full class is
        // still known. Assigning both here spares the later steps a cast from the binding back to
        // the component.
        made.component = widget.get();
        made.control.reset (widget.release());
    };

    if (type >= 2 && type <= 10)
    {
        // Only types 2 and 3 can carry the global-mix button. Other knobs are created without one
        // and with parameter 0, even if the plan has a partner.
        if (auto* style = Store::Slot (s.knobs, slot))
            keep (Z7RotaryKnob::Create (*style, name, type <= 3 && plan.partner, type <= 3 && plan.partner ? (int16_t) plan.partnerId : (int16_t) 0));
    }
    else if (type == 11 || type == 12 || type == 13 || type == 15)
    {
        if (auto* style = Store::Slot (s.sliders, slot))
            keep (Z7SliderComponent::Create (*style, name));
    }
    else if (type == 16 || type == 17)
    {
        if (auto* style = Store::Slot (s.expertSliders, slot))
            keep (MakeExpertSlider (*style));
    }
    else if (type >= 18 && type <= 28)
    {
        if (auto* style = Store::Slot (s.toggles, slot))
            keep (Z7ToggleCtrl::Create (*style));
    }
    else if (type >= 29 && type <= 31)
    {
        if (auto* style = Store::Slot (s.paintedButtons, slot))
            keep (MakePaintedButton (*style));
    }
    else if (type >= 36 && type <= 64)
    {
        if (auto* style = Store::Slot (s.dropDowns, slot))
            keep (MakeDropDown (*this, *style, plan, picker));
    }
    else if (type >= 32 && type <= 35)
    {
        if (auto* style = Store::Slot (s.bypassButtons, slot))
            keep (Z7PaintedButton::Create (*style));
    }
    else if (type == 65)
    {
        // Type 65 shares the drop-downs' records but needs its own class, so it is kept out of the
        // 36 to 64 range above. The cab name label below does the same with the labels' records.
        if (auto* style = Store::Slot (s.dropDowns, slot))
            keep (MakeNamDropDown (*this, *style, plan, picker, &m_namDropSender));
    }
    else if (type == 75)
    {
        if (auto* style = Store::Slot (s.labels, slot))
            keep (MakeCabNameLabel (m_services, *style));
    }
    else if (type == 78)
    {
        keep (CreateMenuArrowLabel (nullptr));
    }
    else if (type == 80 || type == 117)
    {
        if (auto* style = Store::Slot (s.namMetadataTexts, slot))
            keep (NamMetadataText::Create (*style));
    }
    else if (type >= 81 && type <= 103)
    {
        if (auto* style = Store::Slot (s.graphs, slot))
            keep (MakeGraph (*style, type));
    }
    else if (type == 106)
    {
        // Uses the kind's single record directly, so neither the template name nor the slot
        // matters. The variobox and the attributed label do likewise.
        keep (CabNumReadout::Create (s.cabNumber));
    }
    else if (type == 114)
    {
        keep (VarioboxControl::Create (s.variobox));
    }
    else if (type == 116)
    {
        // The markup and size are the family entry's; a plain entry gives no label.
        if (family != nullptr)
            keep (AttributedLabel::Create (m_services.skinManager, s.attributedLabel, family->m_attributedText,
                                           family->m_attributedWidth, family->m_attributedHeight));
    }
    else if (type >= 66 && type <= 72)
    {
        if (auto* style = Store::Slot (s.meters, slot))
            keep (MakeMeter (*style, type));
    }
    else if (type == 14 || type == 73 || type == 74 || type == 76 || type == 77 || type == 79 || type == 115)
    {
        if (auto* style = Store::Slot (s.labels, slot))
            keep (MakeLabel (*style, type, name));
    }
    else if (type == 104 || type == 105 || type == 109 || type == 110 || type == 111 || type == 113)
    {
        if (auto* style = Store::Slot (s.readoutCtrls, slot))
            keep (MakeReadoutCtrl (*style, type));
    }
    else if (type == 107 || type == 108 || type == 112)
    {
        if (auto* style = Store::Slot (s.readouts, slot))
            keep (MakeValueBox (*style, type));
    }

    return made;
}

// Builds one finished control, or returns null for a missing entry, a type outside 2 to 117, a row
// label that cannot be resolved or a widget that could not be made. The caller owns the result;
// the picker is only passed on to drop-downs.
std::unique_ptr<ORNEffectParam> OstraControlManager::CreateParameterCtrl (uint16_t effectIdArg, const EditorControl* entry,
                                                                          const PageLayout* pageLayout, bool mixerArea,
                                                                          PickerWindow* picker)
{
    if (entry == nullptr)
        return nullptr;
    ControlPlan plan;
    plan.entry = entry;
    plan.family = dynamic_cast<const Z7EditorControl*> (entry);
    plan.type = entry->m_controlType;
    if (plan.type < 2 || plan.type > 117)
        return nullptr;
    if (! ResolveParameter (plan, effectIdArg))
        return nullptr;
    // Needs the ids from ResolveParameter, as does the partner lookup after it. Both must precede
    // CreateWidget, which uses the partner to build mix knobs.
    ReadDefinition (plan);
    FindMixPartner (plan);
    plan.position = EntryPosition (*entry, pageLayout, mixerArea);
    plan.contrastOpacity = KnobContrastOpacity (m_services.configuration != nullptr ? m_services.configuration->m_knobContrast : 3);

    auto made = CreateWidget (plan, picker);
    if (made.control == nullptr || made.component == nullptr)
        return nullptr;
    // Placing comes first, then binding, then finishing. FinishControl relies on the binding's
    // fields being set and overrides some of what binding shows.
    PlaceControl (*made.component, plan, pageLayout);
    BindControl (*made.control, plan);
    FinishControl (*made.control, *made.component, plan, m_services.configuration);
    // The explicit move is required: control is a member of a local object, which a return
    // statement does not move by itself.
    return std::move (made.control);
}

//==============================================================================
TK7ControlManager::TK7ControlManager (const CONTROL_MANAGER_CONTEXT& context) : OstraControlManager (context) {}

TK7ControlManager::~TK7ControlManager() = default;

// Builds the control as the base class does and then sets one flag on cab name labels. A null
// result from the base passes through, since the cast of a null pointer is null as well.
std::unique_ptr<ORNEffectParam> TK7ControlManager::CreateParameterCtrl (uint16_t effectId, const EditorControl* entry,
                                                                        const PageLayout* pageLayout, bool mixerArea,
                                                                        PickerWindow* picker)
{
    // Colour by resolution needs firmware 3.03; the cab name label takes the answer.
    const bool colourByResolution = m_services.deviceManager != nullptr && m_services.deviceManager->SupportsFw303();
    auto control = OstraControlManager::CreateParameterCtrl (effectId, entry, pageLayout, mixerArea, picker);
    if (auto* label = dynamic_cast<CabNameLabel*> (control.get()))
        label->m_colourByResolution = colourByResolution;
    return control;
}
