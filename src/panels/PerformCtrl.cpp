/*
 * Implements one performance cell: a selectable button with two name labels and, when assigned, a
 * knob, drop-down or toggle for the assigned parameter. Five tracked values (kind, effect,
 * parameter and two names) describe the slot. RequestValue asks the unit for them, and
 * ApplyDeviceValue takes the answers and rebuilds the bound control when one of the first three
 * changes. The other way, control notifications, edited names and drops become writes. Writing an
 * assignment does not touch the tracked values, so the cell shows a new one only once it is
 * reported; a drop between cells therefore ends with fresh requests.
 */
#include "panels/PerformCtrl.h"

#include "controls/OstraControlManager.h"
#include "device/OstraDeviceManager.h"
#include "link/GenericRequest.h"
#include "model/EffectTypes.h"
#include "model/LayoutNameTables.h"
#include "model/LayoutRecords.h"
#include "panels/PanelControls.h"
#include "skin/ImageDepot.h"
#include "skin/OrnLookAndFeel.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"
#include "widgets/ORNPaintedDropDown.h"
#include "widgets/ORNRotaryKnob.h"

namespace
{
// Both the longest name and the spacing of the name parameters in PartParamId, so changing it also
// moves the addresses of the names.
constexpr int kNameLength = 16;
constexpr int kPerformRadioGroup = 7;
// Drag descriptions that isInterestedInDragSource and itemDropped compare; a drag source must pass
// exactly one of these texts to be accepted.
const char* const kEffectToPerform = "EFFECT_TO_PERFORM";
const char* const kPerformToPerform = "PERFORM_TO_PERFORM";

// Builds the 95 characters from space to tilde that the label editors accept. labelTextChanged
// tests the same range, so the two must change together.
juce::String PrintableAscii()
{
    juce::String s;
    for (int c = 0x20; c <= 0x7E; ++c)
        s << juce::String::charToString ((juce::juce_wchar) c);
    return s;
}

/** The control type of a slot kind (knob 10, drop-down 59, toggle 28); -1 for the others. */
int ControlTypeOfKind (int kind)
{
    switch (kind)
    {
        case 1: return 10;
        case 2: return 59;
        case 7: return 28;
        default: return -1;
    }
}

bool EnabledWithParents (const juce::Component& c)
{
    for (auto* p = &c; p != nullptr; p = p->getParentComponent())
        if (! p->isEnabled())
            return false;
    return true;
}

/** Block types that the unit offers more than once. */
bool HasSeveralInstances (int type)
{
    // A type without an entry in the table counts as having a single instance, so its name gets no
    // number.
    const auto* info = GetEffectTypeInfo (type);
    return info != nullptr && info->maxInstances > 1;
}
} // namespace

//==============================================================================
void PERFORM_CTRL_PROPERTIES::Read (const SkinManager* skin, const juce::XmlElement* e, PERFORM_CTRL_PROPERTIES& out)
{
    // Resetting first means that a missing element, or one that lacks some widgets, leaves
    // defaults and not values from an earlier read.
    out = {};
    if (e == nullptr)
        return;
    out.bounds = ParseRectangle (e->getStringAttribute ("bounds"));
    out.borderWidth = e->getIntAttribute ("borderWidth");
    out.borderColour = ColourFromSkinName (e->getStringAttribute ("borderColor"));
    out.borderWidthOver = e->getIntAttribute ("borderWidthOver");
    out.borderColourOver = ColourFromSkinName (e->getStringAttribute ("borderColorOver"));
    out.borderWidthDown = e->getIntAttribute ("borderWidthDown");
    out.borderColourDown = ColourFromSkinName (e->getStringAttribute ("borderColorDown"));
    out.borderRadius = (float) e->getDoubleAttribute ("borderRadius");
    // Only a non-empty fillColor turns the fill on; otherwise paintButton draws the border alone
    // and whatever lies behind the cell shows through.
    if (e->getStringAttribute ("fillColor").isNotEmpty())
    {
        out.hasFill = true;
        out.fillColour = ColourFromSkinName (e->getStringAttribute ("fillColor"));
    }
    for (auto* w : e->getChildWithTagNameIterator ("Widget"))
    {
        const auto name = w->getStringAttribute ("name");
        const juce::Point<int> at (w->getIntAttribute ("x"), w->getIntAttribute ("y"));
        if (name == "label1")
            ORNLabelComponent::ReadProperties (skin, w, &out.label1);
        else if (name == "label2")
            ORNLabelComponent::ReadProperties (skin, w, &out.label2);
        else if (name == "placementKnob")
            out.knobPlacement = at;
        else if (name == "placementToggle")
            out.togglePlacement = at;
        else if (name == "placementDropdown")
            out.dropdownPlacement = at;
    }
}

//==============================================================================
PerformCtrl::PerformCtrl (const PANEL_SERVICES& services, const PERFORM_CTRL_PROPERTIES& style, uint16_t index, bool global,
                          PerformListener* listener)
    : juce::Button ("Perform Ctrl"), Z7ComponentComm (services.comm), m_services (services), m_listener (listener),
      m_style (style), m_index (index), m_global (global)
{
    // Clicking sets the toggle state within the radio group, and it does so on the press, so a
    // cell is already selected when a drag starts from it.
    setClickingTogglesState (true);
    setRadioGroupId (kPerformRadioGroup);
    setTriggeredOnMouseDown (true);

    // Gives each part its fixed address: one effect id for all of them and a parameter id from the
    // slot index and scope. ApplyDeviceValue recognises reports by these pairs, so m_index and
    // m_global must be set before this loop.
    const uint16_t effect = GroupEffectId();
    for (int p = 0; p < kPartCount; ++p)
    {
        auto& part = m_parts[(size_t) p];
        part.effectId = effect;
        part.paramId = PartParamId ((Part) p);
        part.timeoutMs = 3000;
    }

    m_topLabel = CreateLabel (style.label1);
    m_bottomLabel = CreateLabel (style.label2);
    setBounds (style.bounds);
}

PerformCtrl::~PerformCtrl()
{
    // Dropping the listener first keeps ClearAssignment from calling bindingRemoved while the cell
    // is being destroyed.
    m_listener = nullptr;
    ClearAssignment (false);
}

// Each part has its own range of ids, offset by 8295 for global slots. Slot 3 uses 3, 13 and 23
// for kind, effect and parameter, and its names start at 30 + 48 = 78 and 190 + 48 = 238; the
// global slot 3 has its kind at 8298. The ranges stay apart only for indices 0 to 9: ten top names
// of 16 characters fill 30 to 189 exactly.
uint16_t PerformCtrl::PartParamId (Part part) const
{
    const int base = m_global ? 8295 : 0;
    switch (part)
    {
        case kKind: return (uint16_t) (base + m_index);
        case kEffect: return (uint16_t) (base + 10 + m_index);
        case kParameter: return (uint16_t) (base + 20 + m_index);
        case kTopName: return (uint16_t) (base + 30 + kNameLength * m_index);
        case kBottomName: return (uint16_t) (base + 190 + kNameLength * m_index);
        default: return 0;
    }
}

std::unique_ptr<ORNLabelComponent> PerformCtrl::CreateLabel (const WIDGET_PROPERTIES& style)
{
    auto label = ORNLabelComponent::Create (style);
    label->setInterceptsMouseClicks (true, false);
    // A double click opens the editor, a single click does not, and losing the focus keeps the
    // typed text.
    label->setEditable (false, true, false);
    auto& lf = getLookAndFeel();
    label->setColour (juce::Label::backgroundWhenEditingColourId, lf.findColour (juce::TextEditor::backgroundColourId));
    label->setColour (juce::Label::textWhenEditingColourId, lf.findColour (juce::TextEditor::textColourId));
    label->setColour (juce::Label::outlineWhenEditingColourId, lf.findColour (juce::TextEditor::highlightColourId));
    // At most 16 printable ASCII characters: what a slot's name can hold.
    SetLabelInputRestriction (label.get(), kNameLength, PrintableAscii());
    label->addListener (this);
    // The cell also hears the label's mouse events, so a press on a name selects the cell and
    // mouseDrag can start from it.
    label->addMouseListener (this, true);
    label->setMouseCursor (getMouseCursor());
    addAndMakeVisible (*label);
    return label;
}

void PerformCtrl::ApplyScale (bool setTransform)
{
    ApplyScaleTo (*this, setTransform);
}

//==============================================================================
void PerformCtrl::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    int width = m_style.borderWidth;
    juce::Colour colour = m_style.borderColour;
    // The selected or pressed look wins over the hover look, so a selected cell does not change
    // its border when the mouse passes over it.
    if (getToggleState() || down)
    {
        width = m_style.borderWidthDown;
        colour = m_style.borderColourDown;
    }
    else if (highlighted)
    {
        width = m_style.borderWidthOver;
        colour = m_style.borderColourOver;
    }
    const auto area = getLocalBounds().toFloat();
    if (m_style.hasFill)
    {
        g.setColour (m_style.fillColour);
        g.fillRoundedRectangle (area, m_style.borderRadius);
    }
    const float w = (float) width;
    if (w > 0.0f)
    {
        g.setColour (colour);
        // The stroke is centred on its outline, so the rectangle is inset by half the width to
        // keep the border inside the cell: a width of 4 insets by 2 on each side. The jmax calls
        // stop a cell smaller than its border from giving a negative size.
        g.drawRoundedRectangle ({ w / 2.0f, w / 2.0f, juce::jmax (area.getWidth() - w, 0.0f), juce::jmax (area.getHeight() - w, 0.0f) },
                                m_style.borderRadius, w);
    }
}

//==============================================================================
void PerformCtrl::SendParamGroup (const PERFORM_CONTROL_GROUP& group)
{
    // The listener hears of the change before the write goes out, with the effect id of the
    // control bound now, or 0 for an unbound cell.
    if (m_listener != nullptr)
        m_listener->assignmentWillChange (m_bound != nullptr ? m_bound->m_effectId : 0);
    Z7ComponentComm::SendParamGroup (group);
}

// Describes the slot as the unit last reported it, not as last written, so it is only as fresh as
// the latest answers.
PERFORM_ASSIGNMENT PerformCtrl::GetAssignment() const
{
    PERFORM_ASSIGNMENT a;
    a.slotIndex = m_index;
    a.global = m_global;
    a.slotValue = m_parts[kKind].current;
    a.effectId = m_parts[kEffect].current;
    a.paramId = m_parts[kParameter].current;
    a.firstText = m_parts[kTopName].text;
    a.secondText = m_parts[kBottomName].text;
    return a;
}

void PerformCtrl::ApplyAssignment (const PERFORM_ASSIGNMENT& assignment)
{
    // Works on a copy and overwrites slot and scope, so an assignment taken from another cell,
    // even one of the other scope, lands in this one.
    auto a = assignment;
    a.slotIndex = m_index;
    a.global = m_global;
    SendParamGroup (a);
}

void PerformCtrl::RequestValue()
{
    const auto now = Now();
    for (auto& part : m_parts)
    {
        // Clears the pending marks and restarts the request times, because all five requests below
        // are sent whether or not earlier ones were answered.
        part.pending = false;
        part.requestTime = now;
    }
    // Kind, effect and parameter are requested as indices, the two names as values, whose display
    // text ApplyDeviceValue keeps.
    RequestParamIndex (m_parts[kKind].effectId, m_parts[kKind].paramId);
    RequestParamIndex (m_parts[kEffect].effectId, m_parts[kEffect].paramId);
    RequestParamIndex (m_parts[kParameter].effectId, m_parts[kParameter].paramId);
    RequestParamValue (m_parts[kTopName].effectId, m_parts[kTopName].paramId);
    RequestParamValue (m_parts[kBottomName].effectId, m_parts[kBottomName].paramId);
}

void PerformCtrl::ResetTrackedValues()
{
    for (auto& part : m_parts)
    {
        part.pending = false;
        // With the count back at 0 the next report is a first one and rebuilds the control even
        // when its value is 0 and so equals the cleared one.
        part.received = 0;
        part.previous = 0;
        part.current = 0;
        part.text.clear();
    }
}

// Writes the default names for the current assignment: the block's name on top and the parameter's
// below. The whole group is sent, with kind, effect and parameter repeated as last reported. The
// labels are not set here; they follow when the names are reported back. Nothing happens for an
// unbound cell.
void PerformCtrl::ResetLabels()
{
    if (m_bound == nullptr || effectManager == nullptr || m_services.layoutManager == nullptr)
        return;
    const int e = m_parts[kEffect].current, p = m_parts[kParameter].current;
    juce::String top;
    BLOCK_INFO info {};
    // Effect ids 37 to 45 take their instance name directly, and the same call is the fallback
    // when the device manager has no record of the block.
    if (e >= 37 && e <= 45)
        GetEffectInstanceName (e, top);
    else if (deviceManager != nullptr && deviceManager->GetBlockInfo ((uint16_t) e, info))
    {
        // The label may fill its whole array without a terminating zero, so the scan is bounded by
        // the array's size.
        size_t n = 0;
        while (n < sizeof (info.label) && info.label[n] != 0)
            ++n;
        top = Latin1Text (info.label, n);
        const int type = e >= 1024 ? 6 : EffectIdToTypeIndex ((uint16_t) e);
        // The record's instance index, as the grid's cells number their blocks.
        if (HasSeveralInstances (type))
            top << juce::String (info.carried[0] + 1);
    }
    else
        GetEffectInstanceName (e, top);

    juce::String bottom;
    effectManager->GetParamDisplayName ((uint16_t) e, (uint16_t) p, false, m_services.layoutManager, bottom);

    PERFORM_ASSIGNMENT a;
    a.slotIndex = m_index;
    a.global = m_global;
    a.slotValue = m_parts[kKind].current;
    a.effectId = e;
    a.paramId = p;
    a.firstText = top;
    a.secondText = bottom;
    SendParamGroup (a);
}

void PerformCtrl::ClearAssignment (bool write)
{
    // The empty assignment goes out while the control is still bound, so SendParamGroup can still
    // name the effect that is losing its slot.
    if (write)
    {
        PERFORM_ASSIGNMENT empty;
        empty.slotIndex = m_index;
        empty.global = m_global;
        SendParamGroup (empty);
    }
    // The ids are copied because the control is gone by the time the listener is told; reporting
    // only after the removal means the listener finds the cell already unbound. The tracked kind,
    // effect and parameter stay as last reported; only ResetTrackedValues clears them.
    uint16_t effect = 0, param = 0;
    if (m_bound != nullptr)
    {
        effect = m_bound->m_effectId;
        param = m_bound->m_paramId;
        m_bound->CancelEdit();
        if (auto* comp = dynamic_cast<juce::Component*> (m_bound.get()))
            removeChildComponent (comp);
        m_bound.reset();
    }
    for (auto* label : { m_topLabel.get(), m_bottomLabel.get() })
        if (label != nullptr)
            label->setText ({}, juce::dontSendNotification);
    for (auto& part : m_parts)
        part.pending = false;
    if (effect != 0 && m_listener != nullptr)
        m_listener->bindingRemoved (effect, param);
}

//==============================================================================
void PerformCtrl::ApplyDeviceValue (const PARAM_VALUE& v, int32_t integer)
{
    for (int p = 0; p < kPartCount; ++p)
    {
        auto& part = m_parts[(size_t) p];
        // The part addresses are distinct, so a report matches at most one part and the loop ends
        // after it.
        if (part.effectId != v.effectId || part.paramId != v.paramId)
            continue;
        part.previous = part.current;
        part.current = integer;
        ++part.received;
        part.pending = false;
        part.text = v.displayText;

        if (p <= kParameter)
        {
            // The first report rebuilds even if it equals the initial value; later ones only on a
            // change, so a periodic repeat does not destroy a control the player is holding.
            if (part.received == 1 || part.current != part.previous)
                RebuildBoundControl();
        }
        else if (m_bound != nullptr)
        {
            auto* label = p == kTopName ? m_topLabel.get() : m_bottomLabel.get();
            // A label being edited keeps the player's text; the reported name is still stored in
            // the part for GetAssignment.
            if (label != nullptr && ! label->isBeingEdited())
                label->setText (part.text, juce::dontSendNotification);
        }
        break;
    }

    // Tested apart from the loop because the assigned parameter's own value has a different
    // address from the slot's five parts. It runs after a possible rebuild, so it reaches the new
    // control.
    if (m_bound != nullptr && v.effectId == m_parts[kEffect].current && v.paramId == m_parts[kParameter].current)
        ApplyToBound (v, integer);
}

void PerformCtrl::RebuildBoundControl()
{
    // Kind, effect and parameter arrive as separate reports, so this can run on a mix of old and
    // new values; the next changed part rebuilds once more. The old control is removed in any
    // case.
    ClearAssignment (false);
    const int kind = m_parts[kKind].current;
    const int effect = m_parts[kEffect].current, param = m_parts[kParameter].current;
    const int type = ControlTypeOfKind (kind);
    // An unknown kind, effect 0 or parameter 0xFFFF means an empty slot, which keeps no control.
    if (type < 0 || effect == 0 || param == 0xFFFF || m_services.controlManager == nullptr)
        return;

    // The control manager builds controls from editor layout records, so a temporary one is filled
    // with the control type, ids and the skin's placement for this kind.
    Z7EditorControl record;
    record.m_controlType = type;
    record.m_hasEffectId = true;
    record.m_effectId = (uint16_t) effect;
    record.m_hasParameter = true;
    record.m_parameterId = (uint16_t) param;
    const auto at = kind == 1 ? m_style.knobPlacement : kind == 2 ? m_style.dropdownPlacement : m_style.togglePlacement;
    record.m_hasExactPosition = true;
    record.m_exactX = at.x;
    record.m_exactY = at.y;

    m_bound = m_services.controlManager->CreateParameterCtrl (0, &record, nullptr, false, nullptr);
    if (m_bound == nullptr)
        return;
    // Changes come back through changeListenerCallback; the mouse listener below lets a press on
    // the control select the cell as well.
    m_bound->addChangeListener (this);
    if (auto* comp = dynamic_cast<juce::Component*> (m_bound.get()))
    {
        comp->setMouseCursor (getMouseCursor());
        comp->addMouseListener (this, true);
        addAndMakeVisible (*comp);
        comp->setTopLeftPosition (at);
    }
    // Binds the slot's parameter on the unit (its answer is not used).
    SetParameter ({ (uint16_t) effect, (uint16_t) param, 0, 0.0f }, false, nullptr);
    m_boundUnread = true;
    if (m_listener != nullptr)
        m_listener->bindingAdded ((uint16_t) effect, (uint16_t) param);
}

// The caller must have checked that a control is bound. The units are taken from the reported text
// and set before the value is shown, and the listener gets the value last.
void PerformCtrl::ApplyToBound (const PARAM_VALUE& v, int32_t integer)
{
    m_bound->m_valueRefresh.pending = false;
    m_bound->SetUnits ((uint32_t) GetUnitId (v.displayText));
    panelcontrols::ApplyValue (*m_bound, v, integer);
    if (m_listener != nullptr)
        m_listener->valueReceived (v);
}

void PerformCtrl::OnModifierId (juce::uint32, juce::uint32, int32_t state)
{
    if (m_bound == nullptr)
        return;
    // The control is told only when the on state really changes, while the pending mark is cleared
    // by every answer.
    if (m_bound->m_modifierEnabled != (state != 0))
    {
        m_bound->m_modifierEnabled = state != 0;
        m_bound->ModifierEnabledChanged();
    }
    m_bound->m_secondRefresh.pending = false;
}

//==============================================================================
void PerformCtrl::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* control = dynamic_cast<ORNEffectParam*> (source);
    // Anything but the control bound at this moment is ignored, such as one that has since been
    // replaced.
    if (control == nullptr || control != m_bound.get())
        return;
    const int reason = control->GetNotifyReason();
    const uint16_t effect = control->m_effectId, param = control->m_paramId;
    // Ids above 1023 get type -1, so none of the type-specific cases below apply to them.
    const int type = effect > 1023 ? -1 : EffectIdToTypeIndex (effect);
    // For these three parameters of type 31 the alternative steps use the plain codes 10 and 11
    // where others use 12 and 13.
    const bool synthStep = type == 31 && (param == 3 || param == 14 || param == 32);
    PARAM_SET w { effect, param, 0, 0.0f };
    switch (reason)
    {
        case kNotifyActivated:
        case kNotifyValueChanged:
        {
            w = panelcontrols::ValueWrite (*control, true);
            // A message code set on the control replaces the sub-function that ValueWrite chose
            // but keeps its value; -1 means none is set.
            if (control->m_messageCode != -1)
                w.subFunction = control->m_messageCode;
            // Such a control sends a control change in place of the parameter write, never both.
            if (control->m_sendsControlChange)
                SendControlChange (control->m_controllerNumber);
            else
                SetParameter (w, true, nullptr);
            return;
        }
        case kNotifyStepUp: w.subFunction = 10; SetParameter (w, true, nullptr); return;
        case kNotifyStepUpAlt: w.subFunction = synthStep ? 10 : 12; SetParameter (w, true, nullptr); return;
        case kNotifyStepDown: w.subFunction = 11; SetParameter (w, true, nullptr); return;
        case kNotifyStepDownAlt: w.subFunction = synthStep ? 11 : 13; SetParameter (w, true, nullptr); return;
        case kNotifyDoubleClick: w.subFunction = GENERIC_SET_PARAM_DOUBLE_CLICK; SetParameter (w, false, nullptr); return;
        case kNotifyValueTyped:
        {
            const float v = control->GetFloatValue();
            w.subFunction = GENERIC_SET_PARAM;
            // These parameters are typed as -50 to 50 and sent as a proportion: 0 becomes 0.5 and
            // 25 becomes 0.75. The result is not limited here.
            if (type == 34 && param >= 6 && param <= 9)
            {
                w.subFunction = 82;
                w.value = (v + 50.0f) / 100.0f;
            }
            else if (const auto* d = effectManager != nullptr ? effectManager->FindParamDefinition (effect, param) : nullptr)
            {
                // A display scale of 0 counts as 1, which avoids a division by zero. With a scale
                // of 1000, a typed 250 is sent as 0.25.
                const float scale = d->displayScale != 0.0f ? d->displayScale : 1.0f;
                const int kind = d->GetDisplayKind();
                // Kind 6 is divided by the scale only when a ready device supports Fw12; otherwise
                // the number is converted from decibels to a linear factor, so 20 becomes 10 and
                // -20 becomes 0.1. Kind 5 maps 0 to 10 onto a proportion and limits it: 7.5 gives
                // 0.75 and 12 gives 1.
                if (kind == 6)
                    w.value = deviceManager != nullptr && deviceManager->IsDeviceReady() && deviceManager->SupportsFw12()
                                  ? v / scale
                                  : std::pow (10.0f, v / 20.0f);
                else if (kind == 5)
                {
                    w.subFunction = 82;
                    w.value = juce::jlimit (0.0f, 1.0f, v / 10.0f);
                }
                else
                    w.value = v / scale;
            }
            else
                w.value = v;
            SetParameter (w, false, nullptr);
            return;
        }
        default:
            return;
    }
}

void PerformCtrl::WriteName (Part part, const juce::String& text)
{
    // A name takes 16 consecutive parameters, one character code each. Zeros fill the rest, so a
    // shorter name leaves nothing of the old one: "Gain" is sent as 71, 97, 105, 110 and twelve
    // zeros.
    const uint16_t first = PartParamId (part);
    for (int j = 0; j < kNameLength; ++j)
        SetParameter ({ GroupEffectId(), (uint16_t) (first + j), GENERIC_SET_PARAM, j < text.length() ? (float) text[j] : 0.0f },
                      false, nullptr);
}

void PerformCtrl::labelTextChanged (juce::Label* label)
{
    // The editor refuses anything else; a pasted text is checked again here.
    auto text = label->getText();
    // One character out of range, or a text that is too long, drops the whole write; nothing is
    // cut or replaced. An empty text passes and clears the name.
    for (int i = 0; i < text.length(); ++i)
        if (text[i] < 0x20 || text[i] > 0x7E)
            return;
    if (text.length() > kNameLength)
        return;
    if (label == m_topLabel.get())
        WriteName (kTopName, text);
    else if (label == m_bottomLabel.get())
        WriteName (kBottomName, text);
}

//==============================================================================
bool PerformCtrl::keyPressed (const juce::KeyPress& key)
{
    // Returning false leaves the key unhandled, so a disabled cell lets it travel on to its
    // parents.
    if (! EnabledWithParents (*this))
        return false;
    if (key.getKeyCode() == juce::KeyPress::backspaceKey || key.getKeyCode() == juce::KeyPress::deleteKey)
    {
        // Empties the slot on the unit as well as in the cell.
        ClearAssignment (true);
        return true;
    }
    if (key.getKeyCode() == juce::KeyPress::returnKey)
    {
        Select();
        return true;
    }
    return false;
}

void PerformCtrl::ChooseDragMode()
{
    // Holding the command key moves the assignment, otherwise the two cells swap. It is evaluated
    // on each drag event and on modifier changes, so the player can switch during the drag, and
    // the cursor is set only when the mode changes.
    const int mode = isCommandDown() ? kDragMove : kDragSwap;
    if (mode == m_dragMode)
        return;
    m_dragMode = mode;
    if (auto* depot = m_services.imageDepot)
        if (auto* cursor = depot->GetCursor (mode == kDragMove ? ImageDepot::Move : ImageDepot::Swap))
            setMouseCursor (*cursor);
}

void PerformCtrl::mouseDrag (const juce::MouseEvent& e)
{
    // An empty slot (kind 0) has nothing to carry, so it cannot be dragged, though it can still
    // receive a drop.
    if (! EnabledWithParents (*this) || ! e.mouseWasDraggedSinceMouseDown() || m_parts[kKind].current == 0)
        return;
    // Dragging the bound control turns it; only the labels carry the cell.
    if (e.originalComponent != m_topLabel.get() && e.originalComponent != m_bottomLabel.get())
        return;
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this);
    if (container == nullptr)
        return;
    // Drag events keep arriving, but the drag may start only once. Resetting the mode to none
    // makes ChooseDragMode see a change and set the cursor for this drag.
    if (! m_dragging)
    {
        container->startDragging (kPerformToPerform, this, juce::ScaledImage(), false, nullptr, &e.source);
        m_dragging = true;
        m_dragMode = kDragNone;
    }
    ChooseDragMode();
}

void PerformCtrl::modifierKeysChanged (const juce::ModifierKeys& modifiers)
{
    if (m_dragging)
        ChooseDragMode();
    // Passing the event on is needed because this override replaces the default forwarding to the
    // parent.
    if (auto* parent = getParentComponent())
        parent->modifierKeysChanged (modifiers);
}

void PerformCtrl::mouseUp (const juce::MouseEvent& e)
{
    juce::Button::mouseUp (e);
    if (m_dragging)
    {
        setMouseCursor (juce::MouseCursor::NormalCursor);
        m_dragging = false; // the mode stays for the drop
    }
}

bool PerformCtrl::isInterestedInDragSource (const SourceDetails& details)
{
    if (details.sourceComponent.get() == this)
        return false;
    const auto d = details.description.toString();
    return d == kEffectToPerform || d == kPerformToPerform;
}

void PerformCtrl::itemDragEnter (const SourceDetails&) { setState (juce::Button::buttonOver); }
void PerformCtrl::itemDragMove (const SourceDetails&) { setState (juce::Button::buttonOver); }
void PerformCtrl::itemDragExit (const SourceDetails&) { setState (juce::Button::buttonNormal); }

void PerformCtrl::itemDropped (const SourceDetails& details)
{
    const auto d = details.description.toString();
    if (d == kEffectToPerform)
    {
        // The cell writes nothing for an editor control; the listener gets the slot, scope and
        // control and makes the assignment.
        if (auto* control = dynamic_cast<ORNEffectParam*> (details.sourceComponent.get()); control != nullptr && m_listener != nullptr)
            m_listener->effectControlDropped (m_index, m_global, control);
    }
    else if (d == kPerformToPerform)
    {
        auto* source = dynamic_cast<PerformCtrl*> (details.sourceComponent.get());
        if (source != nullptr && source != this)
        {
            // Both assignments are read before anything is sent, so a swap cannot copy a slot onto
            // itself. The lambda stamps the receiving slot's index and scope on each, which lets a
            // global and a local slot trade places.
            const auto s = source->GetAssignment();
            const auto t = GetAssignment();
            auto into = [this] (const PERFORM_ASSIGNMENT& what, const PerformCtrl& slot) {
                auto a = what;
                a.slotIndex = slot.m_index;
                a.global = slot.m_global;
                SendParamGroup (a);
            };
            // The mode is read from the source cell, where the drag began. A swap writes both
            // slots; a move fills this one and then writes an empty assignment to the source.
            if (source->m_dragMode == kDragSwap)
            {
                into (t, *source);
                into (s, *this);
            }
            else if (source->m_dragMode == kDragMove)
            {
                into (s, *this);
                into ({}, *source);
            }
            // Both cells ask the unit for their slots again, since the writes alone leave their
            // tracked values and controls unchanged.
            source->RequestValue();
        }
        RequestValue();
    }
    setState (juce::Button::buttonNormal);
    Select();
}

// The notification is synchronous, so the button's listeners have run by the time this returns.
void PerformCtrl::Select()
{
    // The cells form one radio group: selecting one clears the others.
    setToggleState (true, juce::sendNotificationSync);
}
