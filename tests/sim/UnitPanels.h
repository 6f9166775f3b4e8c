#pragma once
// What the simulated unit answers the editor's panels beyond parameter values:
// graph information and curves, the panel request's status, and the change
// counters of watched ids.
#include "sim/SimWire.h"
#include "sim/UnitGraphs.h"

#include <map>
#include <vector>

namespace tk7sim
{
struct PanelState
{
    /** The value of the graph-information reply by (effect, parameter); 0 when not set. */
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> graphInfo;
    /** Change counters reported for watched ids. A unit's counters start at 1 and never
        come back to 0, which tells a watcher that everything must be read again. */
    std::map<uint32_t, uint32_t> watched;
    uint32_t Watched (uint32_t effect) const
    {
        const auto it = watched.find (effect);
        return it != watched.end() ? it->second : 1;
    }
    /** A change of the block: its counter moves on, skipping 0 when it wraps. */
    void Changed (uint32_t effect)
    {
        auto& counter = watched.try_emplace (effect, 1).first->second;
        if (++counter == 0)
            counter = 1;
    }
    /** The status the panel request (81) is answered with. */
    uint32_t panelStatus = 0;

    /** Tuner mode (function 0x12: 0x1E enters, 0x08 leaves) and, while it is
        on and `tunerMotion` is set, readings of the tuner block 35 (1 note,
        2 frequency, 3 cents, 4 string) that move on with every note read. */
    bool tunerMode = false;
    bool tunerMotion = true;
    int tunerReads = 0;
    /** The data bytes of every 0x12 message, in order. */
    std::vector<uint8_t> tunerMessages;

    /** Per modifier block: how often a parameter that shapes its curves was written. */
    std::map<uint32_t, uint32_t> modifierCurveRevision;

    /** The editor graphs' loops and moving spectra. */
    GraphState graphs;
};

/** The modifier blocks 3 to 34 (block type 3). */
constexpr uint32_t firstModifierBlock = 3, lastModifierBlock = 34;
inline bool IsModifierBlock (uint32_t effect)
{
    return effect >= firstModifierBlock && effect <= lastModifierBlock;
}

/** The modifier parameters that shape its curves: Min, Max, Start, Mid, End,
    Slope, Scale and Offset. */
inline bool ShapesModifierCurve (uint32_t parameter)
{
    return (parameter >= 1 && parameter <= 6) || parameter == 13 || parameter == 14;
}

/** The point count a modifier reports for its curves: it changes whenever a
    curve does (the points themselves always fill the reply's 128 floats). */
inline uint32_t ModifierCurvePointCount (uint32_t revision)
{
    return 64 + revision % 64;
}

/** The 128 floats of a modifier's mapping curve: through Start at 0, Mid at
    0.5 and End at 1 (each 0 to 1), bent by Slope (0.5 straight). */
Bytes ModifierCurve (float start, float mid, float end, float slope);

/** Effect-only ids of the editor that the unit does not know (the
    sequencer's set-all, set-all value and grid highlight). */
inline bool IsEditorOnlyParam (uint32_t effect, uint32_t parameter)
{
    return effect == 2 && parameter >= 0xFFF8 && parameter <= 0xFFFA;
}

/** The first character parameter of a performance slot's name (per-preset:
    block 201, 30 + 16 i and 190 + 16 i; global: block 1, 8325 + 16 i and
    8485 + 16 i); false for any other parameter. */
inline bool IsPerformNameStart (uint32_t effect, uint32_t parameter)
{
    const uint32_t base = effect == 201 ? 0 : effect == 1 ? 8295 : 0xFFFFFFFF;
    if (base == 0xFFFFFFFF || parameter < base + 30 || parameter >= base + 350)
        return false;
    const uint32_t offset = parameter - base - 30; // 0-319 over both names
    return offset % 16 == 0;
}

/** The 128 floats of a made-up graph curve (0 to 3) of a block that draws no such
    curve (UnitGraphs.h has those that do), as the reply carries them; the curve
    moves with the block's change count (its revision). */
Bytes GraphCurve (uint32_t effect, uint32_t curve, uint32_t revision = 0);
} // namespace tk7sim
