#pragma once
// What the panels that hold parameter controls of their own (performance
// cells, sequencer, tuner settings) do alike: show a value the unit reported
// in a control by its kind, and turn a control's notification into the write
// the unit expects.
#include "device/ParamSet.h"
#include "model/EffectManager.h"
#include "model/ORNEffectParam.h"

class OstraDeviceManager;
class ORNRotaryKnob;
class Z7ComponentComm;

namespace panelcontrols
{
/** The knob's position as a proportion of its travel (0 for an empty travel). */
float KnobProportion (const ORNRotaryKnob& knob);

/** Shows a reported value: a knob moves (unless held, or driven by its
    modifier) and takes the text; a drop-down selects the item whose id is the
    integer; a slider takes the proportion and text; a meter the proportion;
    a toggle, painted button and drawable button the on state. */
void ApplyValue (ORNEffectParam& control, const PARAM_VALUE& value, int32_t integer);

/** The write of a changed value (reasons 2 and 4): knob and slider 82 with
    the proportion, toggle 82 (9 for a block's bypass parameter when
    `bypassAsIndex`) with 1 or 0, drop-down 9 with its number or item id, any
    other control 9 with its 16-bit value. */
PARAM_SET ValueWrite (ORNEffectParam& control, bool bypassAsIndex);

/** The step sub-functions of reasons 5 to 8 (10, 12, 11, 13); 0 for others. */
int StepSubFunction (int reason);

/** The typed-value write of a control (reason 10): its display value divided
    by the definition's display scale when that is not 0, sub-function 9. */
PARAM_SET TypedWrite (ORNEffectParam& control, EffectManager* effects);

/** Whether the parameter is the bypass parameter of its block's type. */
bool IsBypassParameter (uint16_t effectId, uint16_t paramId);

/** Sends the typed-value write (TypedWrite) through the panel's mix-in, not
    coalesced and without undo: the tuner and the foot-controller dialogs. */
void SendTypedValue (Z7ComponentComm& panel, ORNEffectParam& control);

/** Whether a new request of the tracker may go: none is pending, or the
    pending one has outlived its time-out and is given up here. */
bool RequestDue (REFRESH_TRACKER& tracker, juce::uint32 now);
} // namespace panelcontrols

