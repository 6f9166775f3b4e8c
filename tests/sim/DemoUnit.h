#pragma once
// The simulated unit as the editor's demonstration starts it: every preset
// filled and named as a player's unit would be, the first ones full presets
// (amp, cab, drive, delay, reverb, named scenes), a block of every type in
// the last one.
#include "sim/SimulatedUnit.h"

namespace tk7sim
{
/** The demonstration's presets, named; preset 0 loaded, unedited. */
void SeedDemonstration (UnitState& state);

/** The name of demonstration preset `preset`. */
std::string DemoPresetName (int preset);
} // namespace tk7sim
