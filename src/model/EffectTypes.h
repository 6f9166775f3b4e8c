#pragma once
// Effect ids, effect types and their names on the edited device.
//
// The unit addresses every block of a preset by a 16-bit effect id (device
// blocks 0-201, shunts 1024-1087); every id belongs to an effect type (type
// index 0-58), and definitions, layouts and parameter-name tables are held
// per type. The tables below are the edited device's (model 17).
#include <juce_core/juce_core.h>

#include <cstdint>

struct ID_STRING;

/** One row of the effect-type table; parameter ids are -1 where the type has none. */
struct EFFECT_TYPE_INFO
{
    int32_t type;            // type index, -1 ends the table
    int32_t maxInstances;    // number of effect ids of the type the unit offers
    int32_t channels;        // 1, 2 or 4 (0 for types without a block)
    int32_t paramCount;      // number of parameters of the type
    int32_t typeParam;       // parameter that selects the block's model or type
    int32_t bypassModeParam;
    int32_t bypassParam;
    int32_t mixParam;
    int32_t globalMixParam;
    const char* name;        // null for the unnamed type 27
};

/** One row of the effect-id map: the effect type of one effect id. */
struct EFFECT_ID_TYPE
{
    int32_t type;  // -1 ends the table
    int32_t id;
};

/** The effect-type table, one row per type index 0 to 58, ended by type -1. */
extern const EFFECT_TYPE_INFO kEffectTypeTable[];
constexpr int kEffectTypeCount = 59;

/** The effect-id map of the edited device in ascending id order, ended by type -1. */
extern const EFFECT_ID_TYPE kEffectIdMap[];

/** Instance names by effect id ("Amp", "Amp 2", "Compressor 1", "Shunt" for 1024). */
extern const ID_STRING kEffectInstanceNames[];

/** Parameter units by unit id (1 "dB", 2 "Hz", ... 14 "SAMPLES"). */
extern const ID_STRING kParamUnitNames[];

/** Type-table row of a type index, or null outside 0..58. */
const EFFECT_TYPE_INFO* GetEffectTypeInfo (int32_t type);

/** Type of an effect id: 6 for ids above 1023, else the map's type; 0 when absent or 61 and up. */
int32_t EffectIdToTypeIndex (uint16_t effectId);

/** Type of an effect id by the first map row with it; -1 when the map has no row (ids above 1023 give 6). */
int32_t FindEffectIdType (int32_t effectId);

/** First effect id of a type (the first map row of that type), -1 when the map has none. */
int32_t GetFirstEffectIdOfType (int32_t type);

/** Sets out to the type's name; leaves it unchanged for type 27 and types outside 0..58. */
void GetEffectTypeName (int32_t type, juce::String& out);

/** "Shunt" for ids 1024-1087, else the instance name (empty without a row). */
void GetEffectInstanceName (int32_t effectId, juce::String& out);

/** Whether the commands that set a block's channel in all scenes apply to the block. */
bool HasChannels (uint16_t effectId, int32_t modelId);

/** Whether the bypass and engage commands apply to the block. */
bool IsBypassableBlock (uint16_t effectId, int32_t modelId);

/** Id of the first unit (from "dB" on) whose text occurs in unitText; 0 when none. */
int32_t GetUnitId (const juce::String& unitText);

/** Reads a typed channel number 1-8 (digits only, the rest ignored) as 0-7. */
bool ParseChannelNumber (const juce::String& text, int32_t& channel);

/** Cab location text: bank prefix ("F1:", "F2:", "U:", "L:", "S:") and slot + 1 as four digits. */
void FormatCabLocation (int32_t bank, int32_t slot, juce::String& out);
