#include "panels/PanelControls.h"

#include "controls/widgets/Z7DropDownCtrl.h"
#include "link/GenericRequest.h"
#include "controls/widgets/Z7MeterCtrl.h"
#include "controls/widgets/Z7ToggleCtrl.h"
#include "device/Z7ComponentComm.h"
#include "model/EffectTypes.h"
#include "widgets/ORNDrawableButton.h"
#include "widgets/ORNPaintedButton.h"
#include "widgets/ORNRotaryKnob.h"
#include "widgets/ORNSliderComponent.h"

namespace panelcontrols
{
float KnobProportion (const ORNRotaryKnob& knob)
{
    const float range = knob.m_maxAngle - knob.m_minAngle;
    return range != 0.0f ? juce::jlimit (0.0f, 1.0f, (knob.m_angle - knob.m_minAngle) / range) : 0.0f;
}

void ApplyValue (ORNEffectParam& control, const PARAM_VALUE& v, int32_t integer)
{
    const float proportion = juce::jlimit (0.0f, 1.0f, v.value);
    const auto position = (uint16_t) juce::roundToInt (proportion * 127.0f);
    if (auto* knob = dynamic_cast<ORNRotaryKnob*> (&control))
    {
        // The knob's own rule: no move under the user's hand unless a modifier drives it.
        knob->ShowValue (integer, position, v.displayText);
    }
    else if (auto* dd = dynamic_cast<ORNPaintedDropDown*> (&control))
        dd->SetSelectedId (integer, false);
    else if (auto* slider = dynamic_cast<ORNSliderComponent*> (&control))
        slider->ReceiveValue (proportion, v.displayText);
    else if (auto* meter = dynamic_cast<Z7MeterCtrl*> (&control))
        meter->SetValue ({}, proportion);
    else if (auto* toggle = dynamic_cast<Z7ToggleCtrl*> (&control))
        toggle->SetToggleState ((uint16_t) (integer & 0xFFFF));
    else if (auto* painted = dynamic_cast<ORNPaintedButton*> (&control))
        painted->setToggleState (v.value != 0.0f, juce::dontSendNotification);
    else if (auto* drawable = dynamic_cast<ORNDrawableButton*> (&control))
        drawable->setToggleState (integer != 0, juce::dontSendNotification);
}

bool IsBypassParameter (uint16_t effectId, uint16_t paramId)
{
    if (effectId == 0 || (effectId >= 1024 && effectId <= 1087))
        return false;
    const auto* type = GetEffectTypeInfo (EffectIdToTypeIndex (effectId));
    return type != nullptr && type->bypassParam >= 0 && type->bypassParam == (int32_t) paramId;
}

PARAM_SET ValueWrite (ORNEffectParam& control, bool bypassAsIndex)
{
    PARAM_SET w { control.m_effectId, control.m_paramId, GENERIC_SET_PARAM, 0.0f };
    if (auto* knob = dynamic_cast<ORNRotaryKnob*> (&control))
    {
        w.subFunction = 82;
        w.value = KnobProportion (*knob);
    }
    else if (auto* slider = dynamic_cast<ORNSliderComponent*> (&control))
    {
        w.subFunction = 82;
        w.value = juce::jlimit (0.0f, 1.0f, slider->m_proportion);
    }
    else if (auto* toggle = dynamic_cast<Z7ToggleCtrl*> (&control))
    {
        w.value = toggle->GetToggleState() ? 1.0f : 0.0f;
        w.subFunction = bypassAsIndex && IsBypassParameter (control.m_effectId, control.m_paramId) ? 9 : 82;
    }
    else if (auto* dd = dynamic_cast<ORNPaintedDropDown*> (&control))
        w.value = (float) (dd->m_numericMode != 0 ? dd->m_numericValue : dd->GetSelectedId());
    else
        w.value = (float) control.GetRawValue();
    return w;
}

int StepSubFunction (int reason)
{
    switch (reason)
    {
        case kNotifyStepUp: return 10;
        case kNotifyStepUpAlt: return 12;
        case kNotifyStepDown: return 11;
        case kNotifyStepDownAlt: return 13;
        default: return 0;
    }
}

PARAM_SET TypedWrite (ORNEffectParam& control, EffectManager* effects)
{
    float v = control.GetFloatValue();
    if (effects != nullptr)
        if (const auto* d = effects->FindParamDefinition (control.m_effectId, control.m_paramId); d != nullptr && d->displayScale != 0.0f)
            v /= d->displayScale;
    return { control.m_effectId, control.m_paramId, GENERIC_SET_PARAM, v };
}

bool RequestDue (REFRESH_TRACKER& tracker, juce::uint32 now)
{
    if (tracker.pending && (juce::uint32) (now - tracker.requestTime) > (juce::uint32) tracker.timeoutMs)
        tracker.pending = false;
    return ! tracker.pending;
}

void SendTypedValue (Z7ComponentComm& panel, ORNEffectParam& control)
{
    panel.SetParameter (TypedWrite (control, panel.effectManager), false, nullptr);
}
} // namespace panelcontrols
