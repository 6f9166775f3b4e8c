#pragma once
// What the simulated unit knows about its parameters beyond their values:
// definitions, value names, graphs, modifiers, cab names, per-scene channels
// and bypass states, and watched values.
#include "sim/SimWire.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tk7sim
{
using ParamKey = std::pair<uint32_t, uint32_t>; // (effect, parameter)

struct ParameterState
{
    /** Definition records (32 or 36 bytes) by parameter; one not set is a
        plain continuous 0-to-1 parameter. */
    std::map<ParamKey, Bytes> definitions;
    std::map<ParamKey, std::vector<std::string>> valueNames;
    /** The value of the graph-information reply by parameter (0 when not set). */
    std::map<ParamKey, uint32_t> graphInfo;
    /** Attached modifiers by parameter; attaching takes the lowest free id from 3. */
    std::map<ParamKey, uint32_t> modifiers;
    /** Cab names and format flags by cab number (bank * 1024 + slot). */
    std::map<uint32_t, std::pair<std::string, uint32_t>> cabNames;
    /** Per scene (0 to 7): channel and bypass state by effect id. */
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> sceneChannels, sceneBypass;
    /** Change counters the unit reports for watched ids. */
    std::map<uint32_t, uint32_t> watched;
    /** The status the panel request (81) is answered with. */
    uint32_t panelStatus = 0;
};

/** A 32-byte definition record: parameter id, flags (display kind in bits 4-7),
    minimum, maximum, display scale, fourth value, has-names word, attributes. */
Bytes DefinitionRecord (uint32_t paramId, uint32_t flags, float minimum, float maximum, float displayScale = 0.0f,
                        float fourthValue = 0.0f, bool hasNames = false, uint16_t attributes = 0);

/** The 128 floats of a synthetic graph curve, as the reply carries them. */
Bytes GraphCurve (uint32_t effect, uint32_t curve);

/** Answers the parameter queries above; false for a sub-function it does not know. */
bool AnswerParameterQuery (ParameterState& state, const Generic& request, Generic& reply);
} // namespace tk7sim
