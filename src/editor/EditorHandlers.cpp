// What the page's controls report: a new value, a step, a reset, a typed
// number, a secondary value or a click becomes a parameter write (with undo)
// or a local action. Also the library-match mark and the preference appliers.
#include "editor/EffectEditorContent.h"

#include "controls/OstraControlManager.h"
#include "controls/cab/VarioboxControl.h"
#include "skin/ProductName.h"
#include "widgets/ORNPaintedButton.h"
#include <cstring>
#include "controls/widgets/Z7DropDownCtrl.h"
#include "controls/widgets/Z7MeterCtrl.h"
#include "controls/widgets/Z7ReadoutCtrl.h"
#include "controls/widgets/Z7RotaryKnob.h"
#include "controls/widgets/Z7ToggleCtrl.h"
#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "model/BlockLibraryManager.h"
#include "model/EffectManager.h"
#include "model/EffectTypes.h"
#include "skin/DialogService.h"
#include "skin/LocalizedText.h"
#include "widgets/KorFxReadout.h"
#include "widgets/ORNLabelComponent.h"
#include "widgets/ORNRotaryKnob.h"
#include "widgets/ORNSliderBar.h"
#include "widgets/ORNSliderComponent.h"
#include "skin/TruncatedInt.h"

#include <cmath>

namespace
{
/** The parameter count of a block type (0 when unknown). */
int32_t ParamCountOf (int32_t type)
{
    const auto* info = GetEffectTypeInfo (type);
    return info != nullptr ? info->paramCount : 0;
}

/** Whether a parameter id lies at or above its block type's count: a parameter only the editor knows. */
bool IsEditorOnly (int32_t type, uint16_t paramId)
{
    // An unknown type has a count of 0 and never passes as editor-only. With a count of 20, ids 0
    // to 19 belong to the unit and 20 upward to the editor, which takes in the unbound id 0xFFFF
    // too.
    const auto count = ParamCountOf (type);
    return count > 0 && (int32_t) paramId >= count;
}

/** Calls `send` (slot, parameter id, fraction) for each of the pad's two
    parameters that is bound: the across one in slot 0, the up-and-down one in slot 1. */
template <typename Send>
void ForEachPadParameter (const VarioboxControl& pad, Send send)
{
    // The two bindings mark "not bound" differently: 0xFFFF for the id in m_paramId, a negative
    // number in m_altValue. Each axis is tested alone, so a pad with just one bound axis still
    // sends that one.
    if (pad.m_paramId != 0xFFFF)
        send (0, pad.m_paramId, pad.m_horizontalFraction);
    if (pad.m_altValue >= 0)
        send (1, (uint16_t) pad.m_altValue, pad.m_verticalFraction);
}

constexpr const char* kBypassModifierText
    = "This block's Bypass parameter is currently controlled by a modifier. Scene bypass states will have no effect until this modifier is removed.";
} // namespace

//==============================================================================
void EffectEditorContent::SelectPageTab (ORNLabelComponent* label)
{
    if (label == nullptr)
        return;
    SelectTab (label);
    ShowLibraryControls();
    // m_page is noted before BuildPage runs, while m_pageShown is set only after the build and the
    // request reset. A null m_page leaves m_pageShown false.
    m_lastBuiltPage = m_page;
    BuildPage();
    ResetPageRequests();
    m_pageShown = m_page != nullptr;
    repaint();
}

// Acts on two kinds of click. Outside effect 2, an editor-only parameter of a type 1 block goes to
// HandleGlobalPseudoParam; in effect 2, a label on the Modifier page opens the modifier it stands
// for. Other clicks end here without effect.
void EffectEditorContent::OnControlClicked (ORNEffectParam* control)
{
    if (control == nullptr)
        return;
    // A button reports this reason when it takes the focus (a click on it or Tab onto it); it
    // acts on its press alone, which it reports as a value (SendControlValue).
    if (dynamic_cast<juce::Button*> (GetControlComponent (control)) != nullptr)
        return;
    const int32_t type = BlockTypeOf (control->m_effectId);
    if (m_effectId != 2)
    {
        if (type == 1 && IsEditorOnly (type, control->m_paramId))
            HandleGlobalPseudoParam (control, control->m_paramId);
        return;
    }
    // The controllers block: a modifier's label on the Modifier page opens the modifier of its target.
    if (m_page == nullptr || m_page->m_name != "Modifier" || dynamic_cast<ORNLabelComponent*> (GetControlComponent (control)) == nullptr
        || effectManager == nullptr)
        return;
    // The clicked label's effect id names the modifier to read: parameter 0 gives its source, 8
    // its target block and 9 its target parameter. The chain stops at the first failed read or
    // unset value, so EditModifier runs only with a complete target. Unset is 0 for source and
    // block but 0xFFFF for the parameter, since 0 is a usable parameter id.
    PARAM_VALUE source, target, targetParam;
    const auto id = control->m_effectId;
    if (effectManager->GetParamValue (id, 0, 0, source) && source.valueIndex != 0
        && effectManager->GetParamValue (id, 8, 0, target) && target.valueIndex != 0
        && effectManager->GetParamValue (id, 9, 0, targetParam) && targetParam.valueIndex != 0xFFFF)
        EditModifier ((uint16_t) target.valueIndex, (uint16_t) targetParam.valueIndex, {});
}

// Turns the state of a control into a sub-function and a value. Sub-function 82 goes with a
// fraction of the control's travel, 9 with a plain value or item id. The casts are tried from top
// to bottom and the first match decides, so a new control class must come before any base class of
// it that is listed here.
CONTROL_SEND EffectEditorContent::ComputeControlSend (ORNEffectParam* control)
{
    CONTROL_SEND send;
    auto* component = GetControlComponent (control);
    if (auto* knob = dynamic_cast<ORNRotaryKnob*> (component))
    {
        // Equal angle limits would divide by zero, so such a knob sends 0. With limits of -135 and
        // 135, an angle of 0 gives 135 / 270 = 0.5.
        const float range = knob->m_maxAngle - knob->m_minAngle;
        send = { 82, range != 0.0f ? (knob->m_angle - knob->m_minAngle) / range : 0.0f };
    }
    else if (auto* slider = dynamic_cast<ORNSliderComponent*> (component))
    {
        // Screen y grows downward, so a vertical slider is measured back from its far end. With
        // travel from 10 to 110, a thumb at y 35 gives (110 - 35) / 100 = 0.75, while a horizontal
        // one at x 35 gives 0.25. Without a thumb or any travel the fraction stays 0.
        const int travel = slider->m_travelMax - slider->m_travelMin;
        float p = 0.0f;
        if (travel >= 1 && slider->m_thumb != nullptr)
            p = slider->m_vertical ? (float) (slider->m_travelMax - slider->m_thumb->getY()) / (float) travel
                                   : (float) (slider->m_thumb->getX() - slider->m_travelMin) / (float) travel;
        send = { 82, juce::jlimit (0.0f, 1.0f, p) };
    }
    else if (auto* bar = dynamic_cast<ORNSliderBar*> (component))
    {
        // A raw value of 65534 gives exactly 1, so 32767 gives 0.5.
        send = { 82, (float) bar->GetRawValue() / 65534.0f };
    }
    else if (auto* toggle = dynamic_cast<Z7ToggleCtrl*> (component))
    {
        send = { 82, toggle->GetToggleState() ? 1.0f : 0.0f };
    }
    else if (auto* dropDown = dynamic_cast<ORNPaintedDropDown*> (component))
    {
        // m_chosenIndex takes precedence over m_selectedIndex unless it is negative. What goes out
        // is the id of the item, not its position; an index outside the list falls back to the
        // selected id.
        const int index = dropDown->m_chosenIndex >= 0 ? dropDown->m_chosenIndex : dropDown->m_selectedIndex;
        send = { 9, index >= 0 && index < dropDown->m_items.size() ? (float) dropDown->m_items[index]->id
                                                                   : (float) dropDown->GetSelectedId() };
    }
    else if (control != nullptr)
    {
        send = { 9, (float) control->GetRawValue() };
    }
    return send;
}

// Tries the special routes in a fixed order and returns at the first one that takes the control;
// what is left becomes an undoable SetParameter. The order matters: pads and control changes leave
// before the parameter id is looked at, and editor-only ids must be sorted out before the final
// write to the unit.
void EffectEditorContent::SendControlValue (ORNEffectParam* control)
{
    if (control == nullptr)
        return;
    const uint16_t effect = TargetEffect (control);
    // The microphone pad moves two parameters at once; its writes are not undo steps.
    if (auto* pad = dynamic_cast<VarioboxControl*> (GetControlComponent (control)))
    {
        ForEachPadParameter (*pad, [this, effect] (int slot, uint16_t param, float fraction) {
            SetParameterDirect ({ effect, param, GENERIC_SET_PARAM_RAW, fraction }, slot);
        });
        return;
    }
    auto send = ComputeControlSend (control);
    // A control may carry its own sub-function; -1 means it has none. Only the code is replaced,
    // the value stays as ComputeControlSend worked it out.
    if (control->m_messageCode != -1)
        send.subFunction = control->m_messageCode;
    // Here only the controller number is handed on; the value and sub-function computed above are
    // not used.
    if (control->m_sendsControlChange)
    {
        SendControlChange (control->m_controllerNumber);
        return;
    }

    const int32_t t = BlockTypeOf (effect);
    const uint16_t p = control->m_paramId;
    // Parameters at or above the block type's count exist only in the editor.
    const bool editorOnly = IsEditorOnly (t, p);
    if (editorOnly)
    {
        // Block types with a handler of their own leave here. The others must break out rather
        // than return, because types 38, 2 and 57 are still checked below before the editor-only
        // return drops the rest.
        switch (t)
        {
            case 10: SetPseudoParamAmp (control); return;
            case 11: SetPseudoParamCab (control); return;
            case 8: SetPseudoParamGeq (control); return;
            case 60: SetPseudoParamType60 (control); return;
            case 55: ShowCabPicker (p); return;
            case 51: SetPseudoParamEchoprint (control); return;
            case 53: SendMidiBlockTest (control); return;
            case 1: HandleGlobalPseudoParam (control, p); return;
            default: break;
        }
    }
    // Parameter 46 passes false and 0xFFF0 passes true. Ids such as 0xFFF0 lie above an ordinary
    // parameter count, so this test and the next one have to stand before the editor-only return,
    // which would swallow them.
    if (t == 38 && (p == 46 || p == 0xFFF0))
    {
        LearnTapTimes (p != 46);
        return;
    }
    if (t == 2 && p >= 0xFFF0 && p <= 0xFFF3)
    {
        SetControllerSceneValues (p);
        return;
    }
    if (t == 57 && p >= 1526)
    {
        SetScenePbSwitchModes (p);
        return;
    }
    if (editorOnly)
        return; // the unit does not know it

    const auto* info = GetEffectTypeInfo (t);
    // bypassParam is negative for a type without a bypass, and the sign is tested before the cast:
    // -1 as uint16_t would be 65535 and would match an unbound control. While a modifier holds the
    // bypass, the click shows a message and writes nothing.
    if (info != nullptr && info->bypassParam >= 0 && p == (uint16_t) info->bypassParam && control->m_modifierEnabled)
    {
        DialogService::Get().ShowAlertAsync (juce::MessageBoxIconType::InfoIcon, kProductName,
                                             m_context.texts != nullptr && m_context.texts->GetText (129).isNotEmpty()
                                                 ? m_context.texts->GetText (129)
                                                 : juce::String (kBypassModifierText));
        return;
    }
    SetParameter ({ effect, p, send.subFunction, send.value }, true, &m_undoManager);
}

// Picks 10 for up and 11 for down, or 12 and 13 in the second mode. Parameters 3, 14 and 32 of
// type 31 ignore the second mode: stepping parameter 3 up sends 10 in both modes, where parameter
// 4 sends 12 in the second.
int32_t EffectEditorContent::StepSubFunction (int32_t blockType, uint16_t paramId, bool up, bool secondMode)
{
    if (blockType == 31 && (paramId == 3 || paramId == 14 || paramId == 32))
        secondMode = false;
    return up ? (secondMode ? 12 : 10) : (secondMode ? 13 : 11);
}

void EffectEditorContent::SendStepRequest (ORNEffectParam* control, bool up, bool secondMode)
{
    if (control == nullptr)
        return;
    const uint16_t effect = TargetEffect (control);
    const int32_t t = BlockTypeOf (effect);
    uint16_t p = control->m_paramId;
    // A parameter the unit does not know is replaced by the control's alternative one. With a
    // count of 20, id 25 and m_altValue 7, parameter 7 is stepped; with m_altValue -1 nothing is
    // sent. Unlike IsEditorOnly, an unknown type with count 0 also takes this path.
    if ((int32_t) p >= ParamCountOf (t))
        p = control->m_altValue >= 0 ? (uint16_t) control->m_altValue : (uint16_t) 0xFFFF;
    if (p == 0xFFFF)
        return;
    // The sub-function alone tells the direction and mode of the step, so the value stays 0.
    SetParameter ({ effect, p, StepSubFunction (t, p, up, secondMode), 0.0f }, true, &m_undoManager);
}

// No default value is looked up here: the request carries the double-click sub-function with a
// value of 0. A pad resets each bound axis directly, ignoring its fraction and leaving no undo
// step, as in SendControlValue; other controls go through the undo manager.
void EffectEditorContent::ResetControlParameter (ORNEffectParam* control)
{
    if (control == nullptr)
        return;
    const uint16_t effect = TargetEffect (control);
    if (auto* pad = dynamic_cast<VarioboxControl*> (GetControlComponent (control)))
    {
        ForEachPadParameter (*pad, [this, effect] (int slot, uint16_t param, float) {
            SetParameterDirect ({ effect, param, GENERIC_SET_PARAM_DOUBLE_CLICK, 0.0f }, slot);
        });
        return;
    }
    SetParameter ({ effect, control->m_paramId, GENERIC_SET_PARAM_DOUBLE_CLICK, 0.0f }, false, &m_undoManager);
}

// Converts a number typed in display units into the form each parameter takes. Special cases by
// block type and id come first and each returns; the remaining parameters are converted according
// to their definition.
void EffectEditorContent::SendEnteredValue (ORNEffectParam* control)
{
    if (control == nullptr)
        return;
    const uint16_t effect = TargetEffect (control);
    const int32_t t = BlockTypeOf (effect);
    const uint16_t p = control->m_paramId;
    const float typed = control->GetFloatValue();

    // These values are stored in the effect manager for the shown channel instead of going through
    // SetParameter, so they make no undo step. Type 2 is typed as a percentage, so 50 is stored as
    // 0.5; type 1 keeps the number as typed.
    if ((t == 2 && p >= 0xFFF4 && p <= 0xFFF7) || (t == 1 && p == 0xFFF1))
    {
        if (effectManager != nullptr)
        {
            PARAM_VALUE v;
            v.effectId = effect;
            v.paramId = p;
            v.value = t == 2 ? typed / 100.0f : typed;
            v.valueIndex = TruncatedInt32 (v.value);
            effectManager->SetParamValue (ShownChannel(), v);
        }
        return;
    }
    if (t == 1 && p == 1334)
    {
        SendNameAsParameters (control);
        return;
    }
    if (t == 51 && p >= 21)
    {
        SetPseudoParamEchoprint (control);
        return;
    }
    if (t == 23 && p >= 4 && p <= 7)
    {
        // The value sent is the position of a name in the list, not the typed number. The number
        // is rounded and compared with the one each name starts with: for names 10, 20 and 40,
        // typing 20 sends 1. Without a definition or names the index stays 0.
        int index = 0;
        PARAM_DEFINITION_SNAPSHOT def;
        if (effectManager != nullptr && effectManager->CopyParamDefinition (effect, p, def) && ! def.valueNames.isEmpty())
        {
            const int wanted = juce::roundToInt (typed);
            index = -1;
            for (int i = 0; i < def.valueNames.size(); ++i)
                if (def.valueNames[i].trim().getIntValue() == wanted)
                {
                    index = i;
                    break;
                }
            // With no exact match, a number above the last name picks the last entry and anything
            // else the first. For names 10, 20 and 40, typing 50 sends 2 and typing 30 sends 0.
            if (index < 0)
                index = wanted > def.valueNames[def.valueNames.size() - 1].trim().getIntValue() ? def.valueNames.size() - 1 : 0;
        }
        SetParameter ({ m_effectId, p, 9, (float) index }, false, &m_undoManager);
        return;
    }
    if (t == 56 && p >= 1944 && p <= 2231)
    {
        juce::String text;
        if (auto* readout = dynamic_cast<Z7ReadoutCtrl*> (GetControlComponent (control)))
            readout->GetValueText (text);
        else
            control->GetValueText (text);
        text = text.trim();
        // The text is spread over 32 consecutive parameters, one character code in each. All 32
        // are written so that a shorter text clears what a longer one left: "Ab" sends 65, 98 and
        // thirty zeros. Characters past the 32nd are dropped, and no undo steps are made.
        for (int i = 0; i < 32; ++i)
            SetParameter ({ effect, (uint16_t) (p + i), 9, i < text.length() ? (float) text[i] : 0.0f }, false, nullptr);
        return;
    }
    if (t == 34 && p >= 6 && p <= 9)
    {
        // Maps -50 to 50 onto the fraction 0 to 1: -50 gives 0, 0 gives 0.5 and 50 gives 1.
        SetParameter ({ effect, p, 82, (typed + 50.0f) / 100.0f }, false, &m_undoManager);
        return;
    }

    PARAM_DEFINITION_SNAPSHOT def;
    // Without a definition there is no scale to undo, so the number goes out exactly as typed.
    if (effectManager == nullptr || ! effectManager->CopyParamDefinition (effect, p, def))
    {
        SetParameter ({ effect, p, 9, typed }, false, &m_undoManager);
        return;
    }
    // The shown number is the stored value times displayScale, so the scale is divided out again:
    // with a scale of 100, typing 50 sends 0.5. A scale of 0 counts as 1 to avoid dividing by
    // zero.
    const float d = def.displayScale != 0.0f ? def.displayScale : 1.0f;
    const int kind = def.GetDisplayKind();
    // Kind 6 depends on the device: with SupportsFw12 the number is only unscaled, otherwise
    // decibels become a linear factor, so 0 sends 1 and 20 sends 10. Kind 5 is typed on a scale of
    // 0 to 10 and sent as a fraction, so 7.5 gives 0.75 and 12 is held at 1.
    if (kind == 6)
    {
        const bool fw12 = m_context.deviceManager != nullptr && m_context.deviceManager->SupportsFw12();
        SetParameter ({ effect, p, 9, fw12 ? typed / d : std::pow (10.0f, typed / 20.0f) }, false, &m_undoManager);
    }
    else if (kind == 5)
        SetParameter ({ effect, p, 82, juce::jlimit (0.0f, 1.0f, typed / 10.0f) }, false, &m_undoManager);
    else
        SetParameter ({ effect, p, 9, typed / d }, false, &m_undoManager);
}

void EffectEditorContent::SendSecondaryValue (ORNEffectParam* control)
{
    auto* knob = dynamic_cast<ORNRotaryKnob*> (GetControlComponent (control));
    if (knob == nullptr || control->m_altValue < 0)
        return;
    // The second value belongs to the parameter in m_altValue, not to m_paramId. The inner cast
    // drops its decimals before it is sent as a plain value.
    SetParameter ({ TargetEffect (control), (uint16_t) control->m_altValue, 9, (float) (int) knob->GetRawValue2() }, true,
                  &m_undoManager);
}

//==============================================================================
void EffectEditorContent::ClearLibraryMatch()
{
    if (m_libraryDropDown == nullptr || m_context.blockLibrary == nullptr)
        return;
    const int index = m_libraryDropDown->m_selectedIndex;
    if (index < 0 || index >= m_libraryDropDown->m_items.size())
        return;
    // The id of a drop-down item is the library's entry number, so no search by name is needed.
    const auto entryNumber = m_libraryDropDown->m_items[index]->id;
    m_context.blockLibrary->ClearEntryMatch (entryNumber);
}

void EffectEditorContent::ApplyKnobTracking()
{
    // Only setting 2 selects circular dragging, which is drag mode 1; any other setting, or no
    // configuration, gives mode 0.
    const bool circular = configuration != nullptr && configuration->m_knobTracking == 2;
    for (auto& c : m_controls)
        if (auto* knob = dynamic_cast<ORNRotaryKnob*> (GetControlComponent (c.get())))
            knob->m_dragMode = circular ? 1 : 0;
}

void EffectEditorContent::ApplyKnobContrast()
{
    const float contrast = OstraControlManager::KnobContrastOpacity (configuration != nullptr ? configuration->m_knobContrast : 3);
    for (auto& c : m_controls)
    {
        auto* component = GetControlComponent (c.get());
        if (auto* knob = dynamic_cast<Z7RotaryKnob*> (component))
        {
            // Knobs that already have this opacity are left alone, which spares a repaint of each
            // on every call. Without a configuration, contrast setting 3 is used.
            if (knob->m_arcValueOpacity != contrast)
            {
                knob->SetArcValueOpacity (contrast);
                knob->repaint();
            }
        }
        else if (auto* meter = dynamic_cast<Z7MeterCtrl*> (component))
            meter->SetOpacity (contrast);
    }
}

void EffectEditorContent::ApplyMouseScrolling()
{
    // Mode 1 is normal, 2 reversed and 3 off; no configuration counts as 1. In mode 3, or any
    // other number, each control keeps the direction it had.
    const int mode = configuration != nullptr ? configuration->m_mouseScrolling : 1;
    for (auto& c : m_controls)
    {
        const bool enabled = mode != 3;
        const bool reversed = mode == 2 ? true : (mode == 1 ? false : c->m_wheelReversed);
        // WheelSettingsChanged runs only for controls where one of the two flags really changes,
        // and after both are stored.
        if (c->m_wheelEnabled != enabled || c->m_wheelReversed != reversed)
        {
            c->m_wheelEnabled = enabled;
            c->m_wheelReversed = reversed;
            c->WheelSettingsChanged();
        }
    }
}

//==============================================================================
namespace
{
/** The performance kind of a control: 7 toggles and buttons, 2 drop-downs, 1 knobs and sliders, 0 none. */
int PerformKind (juce::Component* c)
{
    if (dynamic_cast<Z7ToggleCtrl*> (c) != nullptr || dynamic_cast<ORNPaintedButton*> (c) != nullptr)
        return 7;
    if (dynamic_cast<ORNPaintedDropDown*> (c) != nullptr)
        return 2;
    if (dynamic_cast<ORNRotaryKnob*> (c) != nullptr || dynamic_cast<ORNSliderComponent*> (c) != nullptr
        || dynamic_cast<ORNSliderBar*> (c) != nullptr)
        return 1;
    return 0;
}
} // namespace

// Finds a control, checks that it can be assigned, builds its two labels and sends the group for
// the slot. It returns false, with nothing sent, for a slot outside 0 to 9, for no matching
// control, and for a control or parameter that cannot be assigned.
bool EffectEditorContent::AddPerformControl (int slot, bool global, int effectId, int paramId)
{
    if (slot < 0 || slot > 9)
        return false;
    ORNEffectParam* control = nullptr;
    ORNEffectParam* sequencerControl = nullptr;
    // A control focused in the sequencer wins over the ids passed in, even while this page is
    // hidden.
    if (m_context.host != nullptr && m_context.host->GetSequencerFocusedControl (sequencerControl))
        control = sequencerControl;
    else if (isVisible())
    {
        // An id of -1 for either argument means the control touched last. In the search, pads are
        // passed over and the loop goes on, so another control bound to the same parameter can
        // still be found.
        if (effectId == -1 || paramId == -1)
            control = m_lastTouched;
        else
            for (auto& c : m_controls)
                if (c->m_effectId == effectId && c->m_paramId == paramId
                    && dynamic_cast<VarioboxControl*> (GetControlComponent (c.get())) == nullptr)
                {
                    control = c.get();
                    break;
                }
    }
    if (control == nullptr)
        return false;

    const int kind = PerformKind (GetControlComponent (control));
    if (kind == 0)
        return false;
    const int type = EffectIdToTypeIndex (control->m_effectId);
    const auto* info = GetEffectTypeInfo (type);
    // Editor-only parameters are refused. Parameter 46 of type 38 is refused as well:
    // SendControlValue uses it to learn tap times and does not write it as a value.
    if ((info != nullptr && control->m_paramId >= info->paramCount) || (type == 38 && control->m_paramId == 46))
        return false;

    // Line breaks in the name become spaces, and the label is cut to 15 characters, the same limit
    // as the block label below.
    auto paramLabel = control->GetParamName().replaceCharacter ('\n', ' ').replaceCharacter ('\r', ' ').substring (0, 15);

    juce::String blockLabel;
    BLOCK_INFO block {};
    // Effect ids 37 to 45 skip the device's label and take the instance name, as do blocks whose
    // information cannot be read.
    const bool io = control->m_effectId >= 37 && control->m_effectId <= 45;
    if (! io && deviceManager != nullptr && deviceManager->GetBlockInfo (control->m_effectId, block))
    {
        // The length is bounded by the size of the field, because a label that fills it may have
        // no terminating zero.
        blockLabel = juce::String (juce::CharPointer_ASCII ((const char*) block.label),
                                   (size_t) strnlen ((const char*) block.label, sizeof (block.label)))
                         .trim();
        const int first = GetFirstEffectIdOfType (type);
        // The instance number is counted from the type's first effect id: with a first id of 58,
        // block 59 gets "2". A type with a single instance gets no number.
        if (info != nullptr && info->maxInstances >= 2 && first >= 0)
            blockLabel << juce::String (control->m_effectId - first + 1);
    }
    else
        GetEffectInstanceName (control->m_effectId, blockLabel);

    PERFORM_CONTROL_GROUP group;
    group.slotIndex = slot;
    group.global = global;
    group.slotValue = kind;
    group.effectId = control->m_effectId;
    group.paramId = control->m_paramId;
    group.firstText = blockLabel.substring (0, 15);
    group.secondText = paramLabel;
    SendParamGroup (group);
    return true;
}
