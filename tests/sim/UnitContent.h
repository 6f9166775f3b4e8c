#pragma once
// What the simulated unit has stored, made up the same way every time: the
// description of every parameter of every effect type (ranges, display kinds
// and value names shaped by the parameter kinds the layout tool keeps in
// tools/param_kinds.tsv), the cab banks, the NAM models and the contents of
// presets that have not been written yet.
#include "sim/SimWire.h"

#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tk7sim
{
/** How the unit keeps and shows a value it scales: a plain value is kept as
    written and shown as a number; the others are kept in the unit's own units
    between minimum and maximum, shown as that value times the display scale,
    and answered as a fraction of the range (0 to 1). */
enum class ValueForm
{
    plain,
    zeroToTen, // display kind 5: 0 to 1 shown as 0 to 10
    decibels,  // display kind 6: decibels, written as gains before firmware 12
    frequency, // display kind 3: kilohertz shown in hertz
    cabBank,   // a list of the cab banks: an index kept as written, shown by the bank's name
    cabNumber, // a cab's number in its bank: an index kept as written, shown counted from 1
    entries    // a list or an on/off switch: the entry kept as written, shown by its name
};

/** How the unit describes one parameter (the fields of its definition). */
struct ParamDescription
{
    uint32_t displayKind = 0; // bits 4-7 of the flags
    float minimum = 0.0f;
    float maximum = 1.0f;
    float displayScale = 1.0f;
    bool hasNames = false;
    bool takesModifier = false;
    ValueForm form = ValueForm::plain;
    /** The type and parameter described: where the names of a list's entries come from. */
    int32_t type = -1, param = -1;
};

/** Parameter `param` of effect type `type`; false when the type has no such
    parameter (the type's count in the effect-type table bounds it). */
bool DescribeParam (int32_t type, int32_t param, ParamDescription& out);

/** The cab selections of the Cab block (banks and numbers of its four slots)
    and of the IR Player: each bank a list of the five cab banks by name, each
    number an index into a bank of up to 1024 slots, without value names (the
    cab-name read names the slots). Both are written as indices and answered as
    every list is, normalised; a number's text is the number counted from 1.
    False for every other parameter. */
bool DescribeCabSelection (int32_t type, int32_t param, ParamDescription& out);
/** The name the unit gives cab bank `bank` (0 to 4). */
std::string CabBankName (int bank);

/** The description of a block's parameter by effect id (the effect-id map gives the type). */
bool DescribeEffectParam (uint32_t effect, uint32_t param, ParamDescription& out);

/** A scaled value (form not plain) after a write: sub-function 82 gives a
    fraction of the range, 9 a value in the unit's units (a gain for decibels
    when `gainsWritten`, as firmware before 12 takes them), 10 to 13 step by a
    hundredth of the range (tenfold in the second step mode). A list, a switch
    and a cab selection stay a whole entry and step by one (a cab number by
    ten in the second step mode). Clamped to the range. */
float ScaledValueAfterWrite (const ParamDescription& d, uint32_t subFunction, float written, float current, bool gainsWritten);
/** What a reset (sub-function 15) leaves in a scaled parameter: its default,
    the middle of its range (the first entry of a list, a switch or a cab
    selection); the written
    value is not looked at. */
float ScaledDefaultValue (const ParamDescription& d);
/** A scaled value as a fraction of its range, 0 to 1. */
float NormalisedValue (const ParamDescription& d, float value);
/** The value an index read answers: a list's or a cab selection's whole entry
    within its range, any other value as it is kept. */
float IndexValue (const ParamDescription& d, float value);
/** The text the unit shows for a scaled value ("5.00", "-3.0 dB", "500 Hz",
    "User", "12"; a list's entry by its name, "On" or "Off" for a switch). */
std::string ScaledValueText (const ParamDescription& d, float value);

/** The data of a definition reply: 32 bytes, or 36 in the longer layout. */
Bytes DefinitionData (const ParamDescription& description, int length);

/** Name of value `index` of a list parameter. */
std::string SyntheticValueName (int32_t type, int32_t param, int index);

/** The per-scene parameters: controllers block parameters 72 + s, 80 + s,
    88 + s and 96 + s, and output-block parameter 18 + s. */
constexpr uint32_t controllersBlock = 2;
constexpr uint32_t sceneBases[4] = { 72, 80, 88, 96 };
constexpr uint32_t outputSceneBase = 18;
/** The first pitch block and its tonic parameter, stored as 10 (A#). */
constexpr uint32_t pitchBlock = 110;
constexpr uint32_t pitchTonic = 107;

/** Everything the unit keeps per preset besides its name. The current
    preset's copy lives in UnitState's own fields while it is loaded. */
struct PresetContent
{
    std::array<std::string, 8> sceneNames;
    std::array<uint32_t, 48> grid {};
    std::map<std::pair<uint32_t, uint32_t>, float> parameters;
    std::map<uint32_t, uint32_t> channels, bypass;
    int scene = 0;
    /** Scene s's channel and bypass of each block (the current scene's are in channels and bypass). */
    std::array<std::map<uint32_t, uint32_t>, 8> sceneChannels, sceneBypass;
    /** Parameter values of the channels that are not selected: (effect, channel) -> parameter -> value. */
    std::map<std::pair<uint32_t, uint32_t>, std::map<uint32_t, float>> otherChannels;
    std::map<int, std::vector<uint16_t>> blockData;
    /** Modifier attached to (effect, parameter). */
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> modifiers;
};

/** The preset whose made-up content is EveryBlockTypeGrid. */
constexpr int everyBlockPreset = 511;

/** A preset as the unit holds it before anything was written to it: input,
    compressor, amp, cab, a shunt, delay, reverb and output along row 0 (the
    last preset: a block of every type), the scene names of every third
    preset left empty. */
PresetContent SyntheticPresetContent (int preset);

/** A full grid holding one block of every type that can stand on the grid
    (the first effect id of each), inputs in column 0 and outputs in column 11,
    each cell fed by the cell before it in its row. */
std::array<uint32_t, 48> EveryBlockTypeGrid();

/** A NAM model record of 272 bytes: the name in the first 32. */
Bytes SyntheticNamRecord (int slot);
} // namespace tk7sim
