#pragma once
// Human names of parameters and modifiers, taken from the effect-page layouts:
// the label the editor shows on a parameter's control. The parameter lookup is
// the effect manager's GetParamDisplayName (defined with the layouts).
#include "model/EffectManager.h"
#include "model/LayoutManager.h"

/** The one-line label of a modifier block (effect ids 3 to 34): its two-digit number,
    its source ("Not Used" without one) and, when it drives a parameter, the target
    block's name with the parameter's display name: "01 : source : Amp (Gain)".
    Always true. */
bool GetModifierLabel (EffectManager& effects, uint16_t modifierId, EffectLayoutManager* layouts, juce::String& out);
