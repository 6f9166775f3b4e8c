#pragma once
// The unit's foot-controller blocks: every parameter of effect 199 (the nine
// layouts) and effect 200 (the per-preset switches and the overrides) that
// holds a switch or layout field, with the value the unit keeps for it.
#include "sim/SimWire.h"

#include <map>
#include <set>
#include <string>
#include <utility>

namespace tk7sim
{
struct FootControllerState
{
    using Key = std::pair<uint32_t, uint32_t>; // (effect id, parameter id)

    /** Every mapped parameter; the unit keeps 16-bit values. */
    std::map<Key, int16_t> values;
    /** Parameters whose every request (read or write) the unit answers with a failure status. */
    std::set<Key> failing;
    /** Parameters whose writes the unit takes in silence: no reply, so the
        writer's request times out. */
    std::set<Key> unansweredWrites;

    /** Every mapped parameter back to the value the clear jobs leave (0, -1 for the overrides). */
    void Reset();

    bool Has (uint32_t effectId, uint32_t paramId) const { return values.count ({ effectId, paramId }) != 0; }
    /** The value; 0 for a parameter that is not mapped. */
    int32_t Get (uint32_t effectId, uint32_t paramId) const;
    /** Sets a mapped parameter (kept to 16 bits); a parameter that is not mapped is left out. */
    void Set (uint32_t effectId, uint32_t paramId, int32_t value);
    /** After a write of a category or function parameter: its value fields
        that lie outside the new function's ranges take the lowest value. */
    void BringValuesIntoRange (uint32_t effectId, uint32_t paramId);
    /** The text a group of character parameters holds: up to the first 0. */
    std::string TextAt (uint32_t effectId, uint32_t paramId) const;

    // What the switch-layout editor reads of effect 199 besides the switch
    // records: the EZ and follow parameters and the layout the mini-display
    // texts report (5602), each with the unit's value. (The globals of effect 1
    // are in the unit's parameters; SeedFootControllerGlobals fills them.)
    std::map<Key, int32_t> extras;
    /** Block 200 of every preset the unit has left: a preset change keeps the
        current preset's block here and loads the new preset's (or the reset one). */
    std::map<int, std::map<Key, int16_t>> presetBlocks;

    /** The EZ, follow and global parameters back to the unit's values. */
    void ResetExtras();
    /** A press of a footswitch on the unit: in EZ mode it becomes the unit's selected switch. */
    void PressSwitch (int sw);
    /** Block 200 follows a change of the current preset. */
    void ChangePreset (int from, int to);
    /** The two mini-display texts (11 characters each) of switch `sw` of the layout 5602 names. */
    std::pair<std::string, std::string> MiniTexts (int sw) const;
};

/** The default ring colours of the categories, as the unit's globals of effect 1 hold them. */
void SeedFootControllerGlobals (std::map<std::pair<uint32_t, uint32_t>, float>& parameters);

/** The unit's names of the switch categories 0 to 13 (the value names of parameters 0 and 972). */
const char* SimCategoryName (int category);

enum FOOT_CONTROLLER_ANSWER
{
    FC_NOT_MINE,    // not a request of the foot-controller blocks
    FC_ANSWERED,    // `reply` holds the answer
    FC_UNANSWERED   // the unit sends nothing
};

/** Answers reads (26, 27) and writes (9 to 16, 82) of effect 199 or 200 and
    of the extras. (Their definitions are the unit's parameter descriptions.)
    A request for a parameter that is not mapped, or one marked failing, gets
    `failStatus`; a write with sub-function 15 puts the parameter back to its
    reset value, any other write stores the value. An integer read answers the
    16-bit pattern, as the unit does. */
FOOT_CONTROLLER_ANSWER AnswerFootController (FootControllerState& state, const Generic& request, Generic& reply,
                                             uint32_t failStatus);
} // namespace tk7sim
