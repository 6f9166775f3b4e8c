#pragma once
// Human names of parameters and modifiers, taken from the effect-page layouts:
// the label the editor shows on a parameter's control. Both lookups are the
// effect manager's: GetParamDisplayName and GetModifierLabel, defined with the layouts.
#include "model/EffectManager.h"
#include "model/LayoutManager.h"
