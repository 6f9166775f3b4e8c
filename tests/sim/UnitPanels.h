#pragma once
// What the simulated unit answers the editor's panels beyond parameter values:
// graph information and curves, the panel request's status, and the change
// counters of watched ids.
#include "sim/SimWire.h"

#include <map>

namespace tk7sim
{
struct PanelState
{
    /** The value of the graph-information reply by (effect, parameter); 0 when not set. */
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> graphInfo;
    /** Change counters reported for watched ids; 0 when not set. */
    std::map<uint32_t, uint32_t> watched;
    /** The status the panel request (81) is answered with. */
    uint32_t panelStatus = 0;
};

/** The 128 floats of a made-up graph curve (0 to 3), as the reply carries them;
    the curve moves with the block's change count (its revision). */
Bytes GraphCurve (uint32_t effect, uint32_t curve, uint32_t revision = 0);
} // namespace tk7sim
