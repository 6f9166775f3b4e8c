#pragma once
// The curves the simulated unit draws for the editor's graphs: frequency
// responses of the equalisers, filters, reverb and cabs, the shapes of the
// LFOs and envelopes, the compressor's transfer curve, delay taps, the EQ
// match's curves, the analyser's spectrum and the looper's waveform. Each
// curve has a stamp (the graph-information reply) that changes exactly when
// what shapes the curve changes; the looper's stamp is the number of points
// it has recorded, the analyser's moves with every read.
#include "sim/SimWire.h"

#include <map>

namespace tk7sim
{
struct UnitState;
struct PresetContent;

/** What the unit keeps of its graphs between reads. */
struct GraphState
{
    /** Points of each looper's loop recorded so far (all 128 once a loop is held; a
        looper not read yet holds one) and whether it was recording at the last read. */
    std::map<uint32_t, int> loopPoints;
    std::map<uint32_t, bool> recording;
    /** Reads of each analyser's spectrum and of each looper's input level: what moves. */
    std::map<uint32_t, uint32_t> frames;
};

/** The points of every graph curve. */
constexpr int graphPoints = 128;

/** The stamp of curve `curve` of block `effect`; false when the block draws no such curve. */
bool GraphStamp (UnitState& state, uint32_t effect, uint32_t curve, uint32_t& stamp);

/** The 128 floats of that curve as the reply carries them (512 bytes); false when the block
    draws no such curve. Responses run from -1 to 1 (-24 to +24 dB) over 20 Hz to 20 kHz, the
    analyser's values are powers (the editor shows them in decibels), the rest 0 to 1. */
bool GraphPointsOf (const UnitState& state, uint32_t effect, uint32_t curve, Bytes& out);

/** A level the unit measures as it plays, before a read of it: a looper's input level, and
    where the compressor's input and output levels stand on its curve (its cursor), 0 to 1,
    moving with a guitar's plucks rising and dying away. The level is kept as the parameter's
    value; false (nothing kept) for any other parameter. */
bool MeasureLiveLevel (UnitState& state, uint32_t effect, uint32_t parameter);

/** Settings of the blocks with graphs in a preset, where the preset has none of its own, so
    that the demonstration's graphs show shapes rather than flat lines. */
void SeedGraphShapes (PresetContent& content);
} // namespace tk7sim
