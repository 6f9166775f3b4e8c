/*
 * Answers questions about models 16, 17, 18, 20 and 21 from constant tables: layout sizes, which
 * ids and types exist, their names, which preset version belongs to which firmware, and how a
 * stored value translates between models. A model number is first turned into a column or a table,
 * and the lookup then scans rows in order, so where a value occurs twice the earlier row wins.
 * Identifier, type, name and larger value tables are expanded from compact runs on first use and
 * then kept as function statics, so returned pointers stay valid. Model 17 takes its identifier
 * and type data from tables defined elsewhere. Unknown models get null, zero, -1 or a fallback
 * row.
 */
#include "files/FamilyTables.h"

#include "model/EffectIdList.h"
#include "skin/OrnUtilities.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace family
{
namespace
{
// Row order must match FamilyModelIndex, with the fallback row last at index 5. Cells is rows
// times cols and bytes is four per cell, so 6 x 14 gives 84 and 336. For 16, 17 and 18 the latest
// version equals the last version in that model's firmware table, so the two change together. The
// final value picks the column of kVersionEquivalence; the -1 in the fallback row is not a usable
// index.
constexpr MODEL_CONSTANTS kConstants[] = {
    // size   unpacked rows cols cells bytes reserve fixed latest column
    { 32768, 65536, 6, 14, 84, 336, 1103, 37, 328, 0 },  // 16
    { 16384, 16384, 4, 12, 48, 192, 1031, 37, 327, 1 },  // 17
    { 16384, 32768, 6, 14, 84, 336, 1103, 37, 328, 2 },  // 18
    { 8192, 8192, 1, 4, 4, 16, 943, 37, 0, 3 },          // 20
    { 8192, 8192, 1, 4, 4, 16, 943, 37, 0, 3 },          // 21
    { 0, 0, 0, 0, 0, 0, 935, 0, 0, -1 },                 // any other model
};

/** A run of ids of one type in an identifier table. */
struct IdRun
{
    // Both ends are inclusive: { 3, 3, 34 } stands for 32 rows of type 3, and a run with equal
    // ends is a single id.
    int32_t type, first, last;
};

// The rows every model lists, ids 0 to 201.
constexpr IdRun kCommonRuns[] = {
    { 0, 0, 0 }, { 1, 1, 1 }, { 2, 2, 2 }, { 3, 3, 34 }, { 4, 35, 35 }, { 5, 36, 36 },
    { 41, 37, 37 }, { 42, 38, 38 }, { 43, 39, 39 }, { 44, 40, 40 }, { 45, 41, 41 },
    { 46, 42, 42 }, { 47, 43, 43 }, { 48, 44, 44 }, { 49, 45, 45 },
    { 7, 46, 49 }, { 8, 50, 53 }, { 9, 54, 57 }, { 10, 58, 61 }, { 11, 62, 65 }, { 12, 66, 69 },
    { 13, 70, 73 }, { 14, 74, 77 }, { 16, 78, 81 }, { 17, 82, 85 }, { 18, 86, 89 }, { 19, 90, 93 },
    { 20, 94, 97 }, { 21, 98, 101 }, { 40, 102, 105 }, { 22, 106, 109 }, { 23, 110, 113 },
    { 24, 114, 117 }, { 25, 118, 121 }, { 26, 122, 125 }, { 28, 126, 129 }, { 31, 130, 133 },
    { 32, 134, 137 }, { 33, 138, 141 }, { 34, 142, 145 }, { 35, 146, 149 }, { 36, 150, 153 },
    { 37, 154, 157 }, { 38, 158, 161 }, { 39, 162, 165 }, { 50, 166, 169 }, { 51, 170, 173 },
    { 52, 174, 177 }, { 15, 178, 181 }, { 29, 182, 185 }, { 30, 186, 189 }, { 53, 190, 190 },
    { 54, 191, 194 }, { 55, 195, 198 }, { 56, 199, 199 }, { 57, 200, 200 }, { 58, 201, 201 },
};

// A tail adds the ids above 201 that differ by model. Here types 59 and 60 take four ids each, and
// the shunt type 6 is entered only by its first id, 1024.
constexpr IdRun kTail16[] = { { 59, 202, 205 }, { 60, 206, 209 }, { 6, 1024, 1024 } };
// Type 59 has no run here, so on model 18 the ids 202 to 205 stay unlisted and TypeOfIdForModel
// reports type 0 for them.
constexpr IdRun kTail18[] = { { 60, 206, 207 }, { 6, 1024, 1024 } };
// Type 6 is listed at id 212 instead of 1024, so FirstIdOfTypeForModel gives 212 for it on this
// model.
constexpr IdRun kTail20[] = { { 59, 202, 205 }, { 60, 206, 206 }, { 61, 207, 207 }, { 6, 212, 212 },
                              { 62, 208, 208 }, { 63, 209, 209 } };
// Differs from the model 20 tail only in the last run: type 63 has ids 209 and 210, matching its
// two instances in the type table against one on model 20.
constexpr IdRun kTail21[] = { { 59, 202, 205 }, { 60, 206, 206 }, { 61, 207, 207 }, { 6, 212, 212 },
                              { 62, 208, 208 }, { 63, 209, 210 } };

// Writes the common runs, then the model's tail, then an end marker. Taking the tail as an array
// reference lets the compiler supply its length, so a tail can grow without a count to maintain.
template <size_t N>
std::vector<EFFECT_ID_TYPE> expand (const IdRun (&tail)[N])
{
    std::vector<EFFECT_ID_TYPE> rows;
    auto add = [&rows] (const IdRun& run) {
        for (int32_t id = run.first; id <= run.last; ++id)
            rows.push_back ({ run.type, id });
    };
    for (const auto& run : kCommonRuns)
        add (run);
    for (const auto& run : tail)
        add (run);
    // GetIdentifierTable hands out a bare pointer with no length, so readers need this row to know
    // where to stop.
    rows.push_back ({ -1, -1 });
    return rows;
}

/** A model's identifier rows with a direct id-to-type index for quick lookups. */
struct IdentifierTable
{
    std::vector<EFFECT_ID_TYPE> rows;
    std::array<int16_t, 1025> typeById {}; // ids 0 to 1024; -1 when unlisted

    // Keeps the rows in their given order, because FirstIdOfTypeForModel depends on it, and
    // derives the index from them once. Later edits to the rows would not reach the index.
    explicit IdentifierTable (std::vector<EFFECT_ID_TYPE> r) : rows (std::move (r))
    {
        // The array starts as zeros, and 0 is a real type, so unlisted ids must be set to -1
        // explicitly.
        typeById.fill (-1);
        // The test for a still negative slot lets the first row win when an id is repeated, which
        // is the same answer a scan from the top would give. The end marker is skipped by its
        // negative type, and ids above 1024 are left to the scan in Find.
        for (const auto& row : rows)
            if (row.type >= 0 && row.id >= 0 && row.id <= 1024 && typeById[(size_t) row.id] < 0)
                typeById[(size_t) row.id] = (int16_t) row.type;
    }

    explicit IdentifierTable (const EFFECT_ID_TYPE* table) : IdentifierTable (copyOf (table)) {}

    // The source must be non-null and end in a row of type -1, which is what stops the loop. The
    // marker itself is not copied, so it is added again afterwards.
    static std::vector<EFFECT_ID_TYPE> copyOf (const EFFECT_ID_TYPE* table)
    {
        std::vector<EFFECT_ID_TYPE> rows;
        for (; table->type != -1; ++table)
            rows.push_back (*table);
        rows.push_back ({ -1, -1 });
        return rows;
    }

    /** The type of the first row with the id, -1 when none. */
    int32_t Find (int32_t id) const noexcept
    {
        // The usual range is answered by one array read, without touching the rows.
        if (id >= 0 && id <= 1024)
            return typeById[(size_t) id];
        // Only ids outside 0 to 1024 get here. The type check keeps a search for id -1 from
        // matching the end marker.
        for (const auto& row : rows)
            if (row.id == id && row.type >= 0)
                return row.type;
        return -1;
    }
};

// The first call builds all five tables, whichever model is asked for; later calls only run the
// switch. Initialisation of function statics is thread-safe in C++, and the tables are constant
// afterwards. Since the function is noexcept, running out of memory during that first build ends
// the program.
const IdentifierTable* identifierTable (int model) noexcept
{
    static const IdentifierTable t16 (expand (kTail16));
    // Model 17 copies the existing map instead of expanding runs, so its rows change with that map
    // and not with kCommonRuns.
    static const IdentifierTable t17 (kEffectIdMap);
    static const IdentifierTable t18 (expand (kTail18));
    static const IdentifierTable t20 (expand (kTail20));
    static const IdentifierTable t21 (expand (kTail21));
    switch (model)
    {
        case 16: return &t16;
        case 17: return &t17;
        case 18: return &t18;
        case 20: return &t20;
        case 21: return &t21;
        default: return nullptr;
    }
}

/** Type tables of the models other than 17, built from the family rows. */
struct TypeTable
{
    std::vector<EFFECT_TYPE_INFO> rows;

    // The column is the position inside each row's models array, in the order 16, 17, 18, 20, 21.
    // It is the same number FamilyModelIndex returns, not the model number.
    explicit TypeTable (int column)
    {
        for (int i = 0; i < kFamilyTypeRowCount; ++i)
        {
            const auto& r = kFamilyTypeRows[i];
            const auto& c = r.models[column];
            // A negative instance count means the type is unknown to the model and gets no row.
            // Zero is kept: on model 18, type 59 has a row with no instances, while type 61 has
            // none at all.
            if (c.instances < 0)
                continue;
            // A model's own name replaces the shared one, so type 60 is "Patch" on model 20 and
            // "NAM Player" on model 16. Where both are null, as for type 27, the row's name is
            // null and readers must allow for that.
            rows.push_back ({ r.type, c.instances, c.channels, c.params, -1, -1, -1, -1, -1,
                              c.name != nullptr ? c.name : r.name });
        }
    }
};

const TypeTable* typeTable (int model) noexcept
{
    // The constructor arguments are columns: 1 is left out because model 17 is answered by
    // GetModelTypeInfo before this function is reached.
    static const TypeTable t16 (0), t18 (2), t20 (3), t21 (4);
    switch (model)
    {
        case 16: return &t16;
        case 18: return &t18;
        case 20: return &t20;
        case 21: return &t21;
        default: return nullptr;
    }
}

//==============================================================================
struct WideNames
{
    // Owns the characters that the pointers in rows refer to. The strings must not be changed,
    // added to or moved once rows is filled, and the two vectors have to live equally long.
    std::vector<std::string> texts;
    std::vector<ID_STRING> rows;

    // Gathers the names in groups, sorts them by id and then builds the pointer list. The groups
    // do not overlap: together they cover ids 0 to 209 once each, plus 1024.
    WideNames()
    {
        struct Fixed
        {
            int32_t id;
            const char* text;
        };
        // Names that belong to exactly one id and carry no number.
        const Fixed fixed[] = { { 0, "NULL" }, { 1, "Global" }, { 2, "Control" }, { 35, "Tuner" }, { 36, "Ircapture" },
                                { 41, "Input USB" }, { 190, "MIDI Block" }, { 199, "Foot Controller" },
                                { 200, "Preset PB" }, { 201, "Performance" } };
        // Each entry gives the first of four consecutive ids, numbered from 1: { 46, "Compressor"
        // } becomes "Compressor 1" at 46 up to "Compressor 4" at 49. The next entry must therefore
        // start at least four higher.
        const Fixed words[] = {
            { 46, "Compressor" }, { 50, "Graphic EQ" }, { 54, "Parametric EQ" }, { 58, "Amp" }, { 62, "Cab" },
            { 66, "Reverb" }, { 70, "Delay" }, { 74, "Multitap Delay" }, { 78, "Chorus" }, { 82, "Flanger" },
            { 86, "Rotary" }, { 90, "Phaser" }, { 94, "Wahwah" }, { 98, "Formant" }, { 102, "Volume/Pan" },
            { 106, "Tremolo/Panner" }, { 110, "Pitch" }, { 114, "Filter" }, { 118, "Drive" }, { 122, "Enhancer" },
            { 126, "Mixer" }, { 130, "Synth" }, { 134, "Vocoder" }, { 138, "Megatap Delay" }, { 142, "Crossover" },
            { 146, "Gate/Expander" }, { 150, "Ring Modulator" }, { 154, "Multiband Comp." }, { 158, "Ten-Tap Delay" },
            { 162, "Resonator" }, { 166, "Looper" }, { 170, "Echoprint" }, { 174, "Realtime Analyzer" },
            { 178, "Plex Delay" }, { 182, "Feedback Send" }, { 186, "Feedback Return" }, { 191, "Multiplexer" },
            { 195, "IR Player" }, { 202, "Dynamic Distortion" }, { 206, "NAM Player" } };

        std::vector<std::pair<int32_t, std::string>> named;
        for (const auto& f : fixed)
            named.push_back ({ f.id, f.text });
        // Fills ids 3 to 34 as "Modifier 1" to "Modifier 32".
        for (int k = 0; k < 32; ++k)
            named.push_back ({ 3 + k, "Modifier " + std::to_string (k + 1) });
        // Inputs take ids 37 to 40 and outputs 42 to 45; id 41 between them is "Input USB" from
        // the fixed list.
        for (int k = 0; k < 4; ++k)
        {
            named.push_back ({ 37 + k, "Input " + std::to_string (k + 1) });
            named.push_back ({ 42 + k, "Output " + std::to_string (k + 1) });
        }
        for (const auto& w : words)
            for (int k = 0; k < 4; ++k)
                named.push_back ({ w.id + k, std::string (w.text) + " " + std::to_string (k + 1) });
        named.push_back ({ 1024, "Shunt" });
        // Pairs compare by id first, and since the ids are unique the text never decides the
        // order. Afterwards the entry at position n has id n up to 209, followed by 1024.
        std::sort (named.begin(), named.end());

        texts.reserve (named.size());
        for (auto& n : named)
            texts.push_back (n.second);
        // The pointers are taken only after the last string is stored. Taking them while texts was
        // still growing could leave them dangling, because a reallocation moves short strings
        // along with their characters.
        for (size_t i = 0; i < named.size(); ++i)
            rows.push_back ({ named[i].first, texts[i].c_str() });
        // The list is passed on as a plain pointer, so a row with id -1 and no text marks its end.
        rows.push_back ({ -1, nullptr });
    }
};

const WideNames& wideNames()
{
    static const WideNames names;
    return names;
}

// In each of the five firmware tables the high byte is the major number and the low byte the
// minor, so 0xB01 is 11.1 and not 1.1. Both columns must rise from row to row, because the lookups
// in either direction stop at the first row that is too high. A gap in the versions means the
// lookup settles on the row below it.
constexpr FIRMWARE_VERSION_ROW kFirmware16[] = { { 0x102, 256 }, { 0x111, 257 }, { 0x200, 259 }, { 0x204, 260 }, { 0x205, 261 }, { 0x301, 262 }, { 0x302, 263 }, { 0x502, 265 }, { 0x601, 266 }, { 0x900, 267 }, { 0xB01, 271 }, { 0xC02, 275 }, { 0xC08, 278 }, { 0xD01, 279 }, { 0xE00, 280 }, { 0xF00, 281 }, { 0x1000, 290 }, { 0x1001, 291 }, { 0x1002, 292 }, { 0x1003, 293 }, { 0x1005, 294 }, { 0x1100, 295 }, { 0x1101, 296 }, { 0x1102, 297 }, { 0x1400, 298 }, { 0x1401, 300 }, { 0x1402, 301 }, { 0x1404, 302 }, { 0x1500, 307 }, { 0x1502, 308 }, { 0x1700, 312 }, { 0x1705, 313 }, { 0x1900, 314 }, { 0x1A00, 315 }, { 0x1B01, 316 }, { 0x1B02, 317 }, { 0x1B04, 318 }, { 0x1C03, 319 }, { 0x1D02, 320 }, { 0x1F00, 322 }, { 0x1F03, 323 }, { 0x1F04, 324 }, { 0x2004, 326 }, { 0x2100, 327 }, { 0x2102, 328 } };
constexpr FIRMWARE_VERSION_ROW kFirmware17[] = { { 0x100, 256 }, { 0x102, 257 }, { 0x104, 258 }, { 0x106, 259 }, { 0x302, 261 }, { 0x400, 262 }, { 0x401, 268 }, { 0x500, 270 }, { 0x600, 274 }, { 0x800, 279 }, { 0x900, 315 }, { 0x901, 316 }, { 0x902, 318 }, { 0xB01, 320 }, { 0xC00, 323 }, { 0xD00, 326 }, { 0xE00, 327 } };
constexpr FIRMWARE_VERSION_ROW kFirmware18[] = { { 0x100, 267 }, { 0x200, 296 }, { 0x201, 297 }, { 0x203, 298 }, { 0x300, 302 }, { 0x400, 307 }, { 0x401, 308 }, { 0x600, 313 }, { 0x601, 314 }, { 0x800, 315 }, { 0x801, 316 }, { 0x802, 318 }, { 0x900, 319 }, { 0xA01, 320 }, { 0xB00, 324 }, { 0xC00, 326 }, { 0xD00, 328 } };
constexpr FIRMWARE_VERSION_ROW kFirmware20[] = { { 0x100, 259 }, { 0x103, 260 } };
constexpr FIRMWARE_VERSION_ROW kFirmware21[] = { { 0x100, 259 }, { 0x300, 267 } };
} // namespace

//==============================================================================
const FAMILY_TYPE_ROW kFamilyTypeRows[] = {
    // type name                        16, 17, 18, 20, 21: { instances, channels, parameters, own name }
    {  0, "NULL",                    { {1, 1, 0, nullptr}, {1, 1, 0, nullptr}, {1, 1, 0, nullptr}, {1, 1, 0, nullptr}, {1, 1, 0, nullptr} } },
    {  1, "Global",                  { {1, 1, 14659, nullptr}, {1, 1, 14882, nullptr}, {1, 1, 14911, nullptr}, {1, 1, 167, nullptr}, {1, 1, 178, nullptr} } },
    {  2, "Controllers",             { {1, 4, 178, nullptr}, {1, 4, 130, nullptr}, {1, 4, 130, nullptr}, {1, 4, 99, nullptr}, {1, 4, 99, nullptr} } },
    {  3, "Modifier",                { {32, 1, 25, nullptr}, {32, 1, 25, nullptr}, {32, 1, 25, nullptr}, {16, 1, 35, nullptr}, {16, 1, 35, nullptr} } },
    {  4, "Tuner",                   { {1, 1, 7, nullptr}, {1, 1, 7, nullptr}, {1, 1, 7, nullptr}, {1, 1, 7, nullptr}, {1, 1, 7, nullptr} } },
    {  5, "IR Capture",              { {1, 1, 3, nullptr}, {0, 1, 2, nullptr}, {0, 1, 2, nullptr}, {1, 1, 13, nullptr}, {1, 1, 13, nullptr} } },
    {  6, "Shunt",                   { {64, 0, 0, nullptr}, {64, 0, 0, nullptr}, {64, 0, 0, nullptr}, {0, 0, 0, nullptr}, {64, 0, 0, nullptr} } },
    {  7, "Compressor",              { {4, 4, 37, nullptr}, {2, 4, 37, nullptr}, {2, 4, 37, nullptr}, {4, 4, 42, nullptr}, {1, 4, 42, nullptr} } },
    {  8, "Graphic EQ",              { {4, 4, 20, nullptr}, {2, 4, 20, nullptr}, {4, 4, 20, nullptr}, {4, 4, 23, nullptr}, {1, 4, 23, nullptr} } },
    {  9, "Parametric EQ",           { {4, 4, 33, nullptr}, {2, 4, 33, nullptr}, {4, 4, 33, nullptr}, {4, 4, 37, nullptr}, {1, 4, 37, nullptr} } },
    { 10, "Amplifier",               { {2, 4, 142, nullptr}, {1, 4, 144, nullptr}, {2, 4, 147, nullptr}, {0, 4, 150, nullptr}, {1, 4, 152, "Amp"} } },
    { 11, "Cabinet",                 { {2, 4, 106, nullptr}, {1, 4, 106, nullptr}, {2, 4, 106, nullptr}, {0, 4, 95, nullptr}, {1, 4, 78, nullptr} } },
    { 12, "Reverb",                  { {2, 4, 71, nullptr}, {1, 4, 71, nullptr}, {2, 4, 73, nullptr}, {2, 4, 73, nullptr}, {1, 4, 73, nullptr} } },
    { 13, "Delay",                   { {4, 4, 89, nullptr}, {2, 4, 89, nullptr}, {2, 4, 91, nullptr}, {4, 4, 90, nullptr}, {1, 4, 90, nullptr} } },
    { 14, "Multi Delay",             { {2, 4, 121, nullptr}, {1, 4, 121, nullptr}, {2, 4, 121, nullptr}, {4, 4, 123, nullptr}, {0, 4, 123, "Multitap Delay"} } },
    { 15, "Plex Delay",              { {2, 4, 96, nullptr}, {1, 4, 96, nullptr}, {1, 4, 96, nullptr}, {4, 4, 98, nullptr}, {0, 4, 98, nullptr} } },
    { 16, "Chorus",                  { {2, 4, 32, nullptr}, {2, 4, 32, nullptr}, {2, 4, 32, nullptr}, {4, 4, 35, nullptr}, {1, 4, 35, nullptr} } },
    { 17, "Flanger",                 { {2, 4, 33, nullptr}, {2, 4, 33, nullptr}, {2, 4, 33, nullptr}, {4, 4, 36, nullptr}, {1, 4, 36, nullptr} } },
    { 18, "Rotary",                  { {2, 4, 21, nullptr}, {2, 4, 21, nullptr}, {2, 4, 21, nullptr}, {4, 4, 24, nullptr}, {1, 4, 24, nullptr} } },
    { 19, "Phaser",                  { {2, 4, 36, nullptr}, {2, 4, 36, nullptr}, {2, 4, 36, nullptr}, {4, 4, 39, nullptr}, {1, 4, 39, nullptr} } },
    { 20, "Wahwah",                  { {2, 4, 25, nullptr}, {2, 4, 25, nullptr}, {2, 4, 25, nullptr}, {4, 4, 30, nullptr}, {1, 4, 30, nullptr} } },
    { 21, "Formant",                 { {2, 4, 12, nullptr}, {2, 4, 12, nullptr}, {2, 4, 12, nullptr}, {4, 4, 15, nullptr}, {0, 4, 15, nullptr} } },
    { 22, "Tremolo / Panner",        { {2, 4, 22, nullptr}, {2, 4, 22, nullptr}, {2, 4, 22, nullptr}, {4, 4, 25, nullptr}, {1, 4, 25, nullptr} } },
    { 23, "Pitch Shifter",           { {2, 4, 116, nullptr}, {1, 4, 116, nullptr}, {1, 4, 116, nullptr}, {2, 4, 140, nullptr}, {1, 4, 140, nullptr} } },
    { 24, "Filter",                  { {4, 4, 42, nullptr}, {4, 4, 42, nullptr}, {4, 4, 42, nullptr}, {4, 4, 41, nullptr}, {1, 4, 41, nullptr} } },
    { 25, "Drive",                   { {4, 4, 44, nullptr}, {2, 4, 44, nullptr}, {3, 4, 44, nullptr}, {4, 4, 51, nullptr}, {2, 4, 51, nullptr} } },
    { 26, "Enhancer",                { {2, 4, 12, nullptr}, {2, 4, 12, nullptr}, {2, 4, 12, nullptr}, {4, 4, 18, nullptr}, {1, 4, 18, nullptr} } },
    { 27, nullptr,                   { {0, 0, 0, nullptr}, {0, 0, 0, nullptr}, {0, 0, 0, nullptr}, {0, 0, 0, nullptr}, {0, 0, 0, nullptr} } },
    { 28, "Mixer",                   { {4, 4, 23, nullptr}, {4, 4, 23, nullptr}, {4, 4, 23, nullptr}, {0, 4, 27, nullptr}, {0, 4, 27, nullptr} } },
    { 29, "Feedback Send",           { {2, 1, 2, nullptr}, {2, 1, 2, nullptr}, {2, 1, 2, nullptr}, {0, 1, 12, nullptr}, {0, 1, 12, nullptr} } },
    { 30, "Feedback Return",         { {2, 1, 6, nullptr}, {2, 1, 6, nullptr}, {2, 1, 6, nullptr}, {0, 1, 16, nullptr}, {0, 1, 16, nullptr} } },
    { 31, "Synth",                   { {2, 4, 42, nullptr}, {1, 4, 42, nullptr}, {1, 4, 42, nullptr}, {2, 4, 45, nullptr}, {0, 4, 45, nullptr} } },
    { 32, "Vocoder",                 { {1, 1, 67, nullptr}, {0, 1, 67, nullptr}, {0, 1, 67, nullptr}, {0, 1, 77, nullptr}, {0, 1, 77, nullptr} } },
    { 33, "Megatap Delay",           { {2, 2, 35, nullptr}, {1, 2, 35, nullptr}, {2, 2, 35, nullptr}, {4, 2, 37, nullptr}, {0, 2, 37, nullptr} } },
    { 34, "Crossover",               { {2, 2, 15, nullptr}, {0, 2, 15, nullptr}, {2, 2, 15, nullptr}, {0, 2, 25, nullptr}, {0, 2, 25, nullptr} } },
    { 35, "Gate / Expander",         { {4, 4, 19, nullptr}, {2, 4, 19, nullptr}, {4, 4, 19, nullptr}, {4, 4, 23, nullptr}, {1, 4, 23, nullptr} } },
    { 36, "Ring Modulator",          { {1, 2, 13, nullptr}, {1, 2, 13, nullptr}, {1, 2, 13, nullptr}, {1, 2, 16, nullptr}, {0, 2, 16, nullptr} } },
    { 37, "Multiband Compressor",    { {2, 4, 37, nullptr}, {1, 4, 37, nullptr}, {2, 4, 37, nullptr}, {0, 4, 41, nullptr}, {0, 4, 41, nullptr} } },
    { 38, "Ten-Tap Delay",           { {2, 4, 48, nullptr}, {1, 4, 48, nullptr}, {2, 4, 48, nullptr}, {0, 4, 58, nullptr}, {0, 4, 58, nullptr} } },
    { 39, "Resonator",               { {2, 2, 40, nullptr}, {2, 2, 40, nullptr}, {2, 2, 40, nullptr}, {4, 2, 44, nullptr}, {0, 2, 44, nullptr} } },
    { 40, "Volume / Pan",            { {4, 4, 15, nullptr}, {2, 4, 15, nullptr}, {4, 4, 15, nullptr}, {4, 4, 21, nullptr}, {1, 4, 21, nullptr} } },
    { 41, "Input 1",                 { {1, 4, 10, nullptr}, {1, 4, 10, nullptr}, {1, 4, 10, nullptr}, {1, 1, 18, nullptr}, {1, 4, 18, nullptr} } },
    { 42, "Input 2",                 { {1, 4, 10, nullptr}, {1, 4, 10, nullptr}, {1, 4, 10, nullptr}, {1, 1, 18, nullptr}, {1, 4, 18, nullptr} } },
    { 43, "Input 3",                 { {1, 4, 10, nullptr}, {0, 4, 10, nullptr}, {1, 4, 10, nullptr}, {1, 1, 18, nullptr}, {1, 4, 18, nullptr} } },
    { 44, "Input 4",                 { {1, 4, 10, nullptr}, {0, 4, 10, nullptr}, {1, 4, 10, "Input USB"}, {1, 1, 18, nullptr}, {1, 4, 18, nullptr} } },
    { 45, "Input USB",               { {1, 4, 10, nullptr}, {0, 4, 10, nullptr}, {0, 4, 10, nullptr}, {1, 1, 18, nullptr}, {1, 4, 18, nullptr} } },
    { 46, "Output 1",                { {1, 4, 26, nullptr}, {1, 4, 26, nullptr}, {1, 4, 26, nullptr}, {1, 1, 38, nullptr}, {1, 4, 38, nullptr} } },
    { 47, "Output 2",                { {1, 4, 26, nullptr}, {1, 4, 26, nullptr}, {1, 4, 26, nullptr}, {1, 1, 38, nullptr}, {1, 4, 38, nullptr} } },
    { 48, "Output 3",                { {1, 4, 26, nullptr}, {0, 4, 26, nullptr}, {1, 4, 26, nullptr}, {1, 1, 38, nullptr}, {1, 4, 38, nullptr} } },
    { 49, "Output 4",                { {1, 4, 26, nullptr}, {0, 4, 26, nullptr}, {0, 4, 26, nullptr}, {1, 1, 38, nullptr}, {1, 4, 38, nullptr} } },
    { 50, "Looper",                  { {1, 1, 24, nullptr}, {1, 1, 24, nullptr}, {1, 1, 24, nullptr}, {0, 1, 34, nullptr}, {0, 1, 34, nullptr} } },
    { 51, "Echoprint",               { {1, 1, 22, nullptr}, {0, 1, 21, nullptr}, {0, 1, 21, nullptr}, {0, 1, 32, nullptr}, {0, 1, 32, nullptr} } },
    { 52, "Realtime Analyzer",       { {1, 1, 6, nullptr}, {0, 1, 6, nullptr}, {0, 1, 6, nullptr}, {0, 1, 16, nullptr}, {0, 1, 16, nullptr} } },
    { 53, "Scene MIDI",              { {1, 1, 257, nullptr}, {1, 1, 257, nullptr}, {1, 1, 257, nullptr}, {0, 1, 139, nullptr}, {0, 1, 139, nullptr} } },
    { 54, "Multiplexer",             { {2, 6, 7, nullptr}, {2, 4, 7, "Multiplex Delay"}, {2, 6, 7, nullptr}, {0, 6, 17, nullptr}, {0, 6, 17, nullptr} } },
    { 55, "IR Player",               { {2, 4, 20, nullptr}, {0, 0, 20, nullptr}, {0, 0, 20, nullptr}, {1, 4, 30, nullptr}, {0, 4, 35, nullptr} } },
    { 56, "Foot Controller",         { {1, 1, 6517, nullptr}, {1, 1, 6509, nullptr}, {1, 1, 6509, nullptr}, {1, 1, 0, nullptr}, {1, 1, 0, nullptr} } },
    { 57, "Preset PB",               { {1, 1, 1525, nullptr}, {1, 1, 1525, nullptr}, {1, 1, 1525, nullptr}, {1, 1, 0, nullptr}, {1, 1, 0, nullptr} } },
    { 58, "Performance",             { {1, 1, 350, nullptr}, {1, 1, 350, nullptr}, {1, 1, 350, nullptr}, {1, 1, 360, nullptr}, {1, 1, 360, nullptr} } },
    { 59, "Dynamic Distortion",      { {2, 4, 14, nullptr}, {-1, -1, -1, nullptr}, {0, 0, 0, nullptr}, {0, 4, 24, nullptr}, {0, 4, 24, nullptr} } },
    { 60, "NAM Player",              { {2, 4, 27, nullptr}, {-1, -1, -1, nullptr}, {2, 4, 32, nullptr}, {1, 1, 113, "Patch"}, {1, 1, 117, "Patch"} } },
    { 61, "Effect Ctrl",             { {-1, -1, -1, nullptr}, {-1, -1, -1, nullptr}, {-1, -1, -1, nullptr}, {1, 1, 0, nullptr}, {1, 1, 0, nullptr} } },
    { 62, "4CM",                     { {-1, -1, -1, nullptr}, {-1, -1, -1, nullptr}, {-1, -1, -1, nullptr}, {1, 1, 0, nullptr}, {1, 1, 0, nullptr} } },
    { 63, "NAM Player",              { {-1, -1, -1, nullptr}, {-1, -1, -1, nullptr}, {-1, -1, -1, nullptr}, {1, 4, 44, nullptr}, {2, 4, 44, nullptr} } },
};

// Ends with id -1 and a null name. The ids are not in ascending order, since 10 stands between 5
// and 6, so a search has to go through the list one by one.
const ID_STRING kFamilyModelNames[] = {
    { 0, "Orbis One" }, { 1, "Orbis Max" }, { 2, "Treadle One" }, { 3, "Orbis Two" }, { 4, "Treadle Two" },
    { 5, "DW4" }, { 10, "DW4 rev B" }, { 6, "Orbis Two L" }, { 7, "Orbis Two L Plus" }, { 8, "PL5" },
    { 16, "Orbis Neo" }, { 17, "TK7" }, { 18, "RW2" }, { 20, "HB6" }, { 21, "GN2" }, { -1, nullptr },
};

// Each row ties together preset versions that correspond, in the columns 16, 17, 18, and 20 with
// 21. Values repeat, and the model 17 column even falls back, from 268 to 266 to 262, so the last
// matching row is not necessarily the one with the highest version. ChooseTargetVersion takes a
// maximum for that reason.
const uint16_t kVersionEquivalence[46][4] = {
    { 275, 257, 259, 257 },
    { 276, 257, 259, 257 },
    { 277, 257, 259, 257 },
    { 278, 258, 259, 257 },
    { 279, 258, 259, 257 },
    { 280, 259, 259, 257 },
    { 281, 266, 259, 257 },
    { 290, 266, 259, 257 },
    { 291, 268, 259, 257 },
    { 292, 266, 259, 257 },
    { 293, 262, 259, 257 },
    { 294, 267, 267, 257 },
    { 295, 267, 267, 257 },
    { 296, 269, 296, 257 },
    { 297, 269, 297, 257 },
    { 297, 269, 298, 257 },
    { 297, 270, 298, 257 },
    { 299, 270, 299, 257 },
    { 300, 271, 299, 257 },
    { 301, 271, 300, 257 },
    { 302, 271, 302, 257 },
    { 303, 273, 304, 257 },
    { 304, 273, 304, 257 },
    { 305, 273, 305, 257 },
    { 306, 273, 306, 257 },
    { 307, 274, 307, 257 },
    { 308, 274, 308, 257 },
    { 309, 274, 308, 257 },
    { 311, 274, 313, 257 },
    { 312, 274, 313, 257 },
    { 313, 278, 313, 257 },
    { 314, 279, 314, 257 },
    { 315, 315, 315, 257 },
    { 316, 316, 316, 257 },
    { 317, 317, 317, 257 },
    { 318, 318, 318, 260 },
    { 319, 319, 319, 260 },
    { 320, 320, 320, 260 },
    { 321, 321, 321, 260 },
    { 322, 322, 322, 260 },
    { 323, 323, 323, 260 },
    { 323, 323, 324, 260 },
    { 324, 323, 325, 260 },
    { 326, 326, 326, 260 },
    { 327, 326, 327, 260 },
    { 328, 327, 328, 260 }
};

// The rows are built on the first call and shared by all later ones; callers must neither free nor
// alter them.
const ID_STRING* WideInstanceNames() { return wideNames().rows.data(); }

//==============================================================================
int FamilyModelIndex (int model) noexcept
{
    switch (model)
    {
        case 16: return 0;
        case 17: return 1;
        case 18: return 2;
        case 20: return 3;
        case 21: return 4;
        default: return -1;
    }
}

const MODEL_CONSTANTS& GetModelConstants (int model) noexcept
{
    const int index = FamilyModelIndex (model);
    // An unknown model gets the fallback row, whose sizes are all 0, so callers always receive a
    // valid reference but must be ready for zero rows and columns.
    return kConstants[index < 0 ? 5 : index];
}

// Null for an unknown model; otherwise the rows end with type -1 and id -1, and they belong to the
// static table.
const EFFECT_ID_TYPE* GetIdentifierTable (int model) noexcept
{
    const auto* t = identifierTable (model);
    return t != nullptr ? t->rows.data() : nullptr;
}

const EFFECT_TYPE_INFO* GetModelTypeInfo (int model, int32_t type) noexcept
{
    // Model 17 has to be handled first, because typeTable returns null for it just as it does for
    // an unknown model.
    if (model == 17)
        return GetEffectTypeInfo (type);
    const auto* t = typeTable (model);
    if (t == nullptr)
        return nullptr;
    for (const auto& row : t->rows)
        if (row.type == type)
            return &row;
    return nullptr;
}

// For models other than 17 this counts rows, including types with zero instances, so it is not the
// number of types a model can actually place. An unknown model gives 0.
int GetModelTypeCount (int model) noexcept
{
    if (model == 17)
        return kEffectTypeCount;
    const auto* t = typeTable (model);
    return t != nullptr ? (int) t->rows.size() : 0;
}

int32_t TypeOfIdForModel (int model, int32_t effectId) noexcept
{
    // Comes before the table lookup, so any id from 1024 up is a shunt even when the model is
    // unknown, and the single shunt row at 1024 is enough for the whole range.
    if (effectId >= 1024)
        return 6;
    const auto* t = identifierTable (model);
    if (t == nullptr)
        return 0;
    const auto type = t->Find (effectId);
    // An unlisted id is reported as type 0, the same as id 0 itself. Callers that need to tell
    // them apart must look at the id too, as IsCompatibleWithModel does.
    return type < 0 ? 0 : type;
}

// Returns the id from the first row of the type in table order, or -1 if there is none. On model
// 16, type 25 gives 118, and adding an instance number counted from zero to that gives the
// instance's id.
int32_t FirstIdOfTypeForModel (int model, int32_t type) noexcept
{
    const auto* t = identifierTable (model);
    if (t == nullptr)
        return -1;
    for (const auto& row : t->rows)
        if (row.type == type)
            return row.id;
    return -1;
}

// Accepts an id when its distance from the first id of its type is below the model's instance
// count. Model 18 has three instances of type 25 starting at 118, so 120 passes with offset 2 and
// 121 fails with offset 3, although the identifier table lists 121 as well.
bool IsCompatibleWithModel (int model, int32_t effectId) noexcept
{
    // Id 0 passes for every model, including unknown ones, before any table is consulted.
    if (effectId == 0)
        return true;
    const auto type = TypeOfIdForModel (model, effectId);
    const auto* info = GetModelTypeInfo (model, type);
    if (info == nullptr || info->maxInstances <= 0)
        return false;
    const auto first = FirstIdOfTypeForModel (model, type);
    if (first < 0)
        return false;
    // An unlisted id arrives here as type 0, whose first id is 0 and which has one instance, so id
    // 203 on model 18 has offset 203 and is refused. The subtraction is done in 64 bits so that a
    // very low negative id cannot overflow.
    const int64_t offset = (int64_t) effectId - first;
    return offset >= 0 && offset < info->maxInstances;
}

// Always reads the model 16 table, whatever model the id came from. Ids from 1024 up give 6, and
// an unlisted id such as 1023 gives 0.
int32_t EffectIdToTypeIndexWide (uint16_t effectId) noexcept
{
    if (effectId > 1023)
        return 6;
    const auto type = identifierTable (16)->Find (effectId);
    return type < 0 || type >= 61 ? 0 : type;
}

juce::String GetEffectInstanceNameWide (int32_t effectId)
{
    // Shunts share one name without a number. The name list holds only id 1024, so the rest of the
    // range has to be answered here.
    if (effectId >= kFirstShuntId && effectId <= kLastShuntId)
        return "Shunt";
    return LookupIdString (WideInstanceNames(), effectId);
}

//==============================================================================
const FIRMWARE_VERSION_ROW* GetFirmwareVersionTable (int model, int& rows) noexcept
{
    switch (model)
    {
        case 16: rows = (int) std::size (kFirmware16); return kFirmware16;
        case 17: rows = (int) std::size (kFirmware17); return kFirmware17;
        case 18: rows = (int) std::size (kFirmware18); return kFirmware18;
        case 20: rows = (int) std::size (kFirmware20); return kFirmware20;
        case 21: rows = (int) std::size (kFirmware21); return kFirmware21;
        default: rows = 0; return nullptr;
    }
}

// Finds the equivalence rows whose source version is not above the given one and returns the
// highest target version among them. Version 297 of model 16 becomes 298 on model 18 and 270 on
// model 17. In the other direction, version 266 of model 17 becomes 293 on model 16, because the
// row { 293, 262, ... } also qualifies.
uint16_t ChooseTargetVersion (int sourceModel, int targetModel, uint16_t sourceVersion) noexcept
{
    const auto& s = GetModelConstants (sourceModel);
    const auto& t = GetModelConstants (targetModel);
    // Both models must have a version column from 0 to 3 to get past this test, since the columns
    // are used as array indexes below.
    if (IsFamilyModel (sourceModel) && IsFamilyModel (targetModel))
    {
        int best = -1;
        for (const auto& row : kVersionEquivalence)
            if (row[s.versionColumn] <= sourceVersion)
                best = std::max (best, (int) row[t.versionColumn]);
        if (best >= 0)
            return (uint16_t) best;
    }
    // Reached when a model is outside the family or the source is older than every row: version
    // 274 of model 16 gives model 18 its latest, 328. The latest version of 20 and 21 is 0 in the
    // constants, so for those targets the fallback is 0.
    return t.latestVersion;
}

uint16_t PresetVersionForFirmware (int model, int32_t major, int32_t minor) noexcept
{
    int rows = 0;
    const auto* table = GetFirmwareVersionTable (model, rows);
    if (table == nullptr || rows == 0)
        return 0;
    // The mask clears bit 6 of the major number and everything above bit 7, so 0x4C counts as
    // 0x0C. The minor number is added unmasked and has to be within 0 to 255, or it would carry
    // into the major part.
    const uint32_t word = ((uint32_t) (major & 0xBF) << 8) + (uint32_t) minor;
    if (word < table[0].firmware)
        return 0;
    uint16_t version = table[0].version;
    for (int i = 0; i < rows && table[i].firmware <= word; ++i)
        version = table[i].version;
    return version;
}

// The reverse of PresetVersionForFirmware, with 0.0 as the answer when there is none. On model 16,
// version 325 has no row, so 324 is used and 0x1F04 gives 31.4.
void FirmwareForPresetVersion (int model, int32_t version, int32_t& major, int32_t& minor) noexcept
{
    // Set before any early return, so the outputs are defined on every path.
    major = minor = 0;
    int rows = 0;
    const auto* table = GetFirmwareVersionTable (model, rows);
    if (table == nullptr || ! IsGridModel (model))
        return;
    // The first row of model 18 has version 267. Without this check an older version would be
    // given that row's firmware, 1.0, instead of 0.0.
    if (model == 18 && version <= 266)
        return;
    // The row with the largest version not above the given one; below the first row, the first row.
    uint16_t firmware = table[0].firmware;
    for (int i = 0; i < rows && table[i].version <= version; ++i)
        firmware = table[i].firmware;
    major = firmware >> 8;
    minor = firmware & 0xFF;
}

//==============================================================================
namespace
{
using Row4 = std::array<int16_t, 4>;

// In the four-column tables a row is one setting and the columns are its number on 16, on 17, on
// 18, and on 20 or 21; -1 means that model has no such setting. Value 8 on model 16 is 6 on 17,
// still 8 on 18 and absent on 20.
constexpr Row4 kCompressorGate[] = { { 0, 0, 0, 0 }, { 1, 1, 1, -1 }, { 2, 2, 2, -1 }, { 3, 3, 3, -1 }, { 4, 4, 4, -1 },
                                     { 5, -1, 5, -1 }, { 6, -1, 6, -1 }, { 7, 5, 7, 1 }, { 8, 6, 8, -1 }, { 9, -1, 9, -1 },
                                     { 10, -1, -1, -1 }, { 11, 7, 10, 2 }, { 12, 8, 11, 3 } };
constexpr Row4 kCompressor[] = { { 0, 0, 0, 0 }, { 1, -1, 1, 1 }, { 2, 1, 2, 2 }, { 3, -1, 3, 3 }, { 4, 2, 4, 4 } };
// The last column is 0 throughout, so any listed value becomes 0 on model 20 or 21, and 0 coming
// back from them takes the first row and gives 0.
constexpr Row4 kControllers[] = { { 0, 0, 0, 0 }, { 1, 1, 1, 0 }, { 2, -1, 2, 0 }, { 3, -1, -1, 0 } };
// The numbering parts where a model lacks entries: 10 on model 16 is 6 on 17 and 9 on 18. The last
// column is empty, so a translation to or from 20 or 21 has no result.
constexpr Row4 kMultiplexer[] = { { 0, 0, 0, -1 }, { 1, 1, 1, -1 }, { 2, 2, 2, -1 }, { 3, 3, 3, -1 }, { 4, -1, 4, -1 },
                                  { 5, -1, 5, -1 }, { 6, 4, 6, -1 }, { 7, 5, 7, -1 }, { 8, -1, 8, -1 }, { 9, -1, -1, -1 },
                                  { 10, 6, 9, -1 }, { 11, 7, 10, -1 } };
// Values 2 and 3 of model 16 both become 2 on 17 and 18. Coming back, 2 finds the earlier row and
// stays 2, so a 3 does not survive the round trip.
constexpr Row4 kCabinet[] = { { 0, 0, 0, -1 }, { 1, 1, 1, -1 }, { 2, 2, 2, -1 }, { 3, 2, 2, -1 }, { 4, 3, 3, -1 },
                              { 5, 4, 4, -1 } };

std::vector<Row4> modifierSourceRows()
{
    // The column for models 20 and 21, indexed by the model 16 number. Several positions share a
    // value: 10, 32, 40, 48 and 56 all hold 11. In the reverse direction 11 therefore gives 10,
    // the first of them.
    static const int16_t small[80] = { 10, 17, 18, -1, -1, 19, -1, 20, 21, 22, 11, 12, 13, 14, 15, 16,
                                       -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, // 16-27
                                       23, 24, 25, 26, 11, 12, -1, -1, -1, -1, -1, -1, // 28-39
                                       11, 12, -1, -1, -1, -1, -1, -1, 11, 12, -1, -1, // 40-51
                                       -1, -1, -1, -1, 11, 12, -1, -1, -1, -1, -1, -1, // 52-63
                                       27, 28, 29, -1, -1, -1, 30, 31, 32, 33, -1, -1, // 64-75
                                       -1, 34, 35, 36 };
    std::vector<Row4> rows;
    for (int k = 0; k < 80; ++k)
    {
        // Model 16's own numbers run from 0 to 74; later rows exist for the other columns only.
        const int16_t c16 = (int16_t) (k <= 74 ? k : -1);
        int16_t c17 = -1, c18 = -1;
        // Up to 11 the numbers agree. From 12 to 47 model 17 is two higher and model 18 one
        // higher, so 12 becomes 14 and 13. Numbers 48 to 63 exist on neither, and from 64 on both
        // continue where they stopped: 47 gave 49 and 48, and 64 gives 50 and 49.
        if (k <= 11)
            c17 = c18 = (int16_t) k;
        else if (k <= 47)
            c17 = (int16_t) (k + 2), c18 = (int16_t) (k + 1);
        else if (k >= 64 && k <= 74)
            c17 = (int16_t) (k - 14), c18 = (int16_t) (k - 15);
        if (k == 75)
            c18 = 11;
        if (k == 76)
            c18 = 12;
        rows.push_back ({ c16, c17, c18, small[k] });
    }
    return rows;
}

// Returns the target cell of the first row whose source cell equals the value, or -1 if a model
// has no column, the value is not listed or the target has no counterpart. The value must not be
// negative, because -1 in a cell marks a gap. Rows can be an array or a vector, as only a range
// loop is needed.
template <typename Rows>
int32_t lookup4 (const Rows& rows, int targetModel, int sourceModel, int32_t value) noexcept
{
    const int t = FourColumnOf (targetModel), s = FourColumnOf (sourceModel);
    if (t < 0 || s < 0)
        return -1;
    for (const auto& row : rows)
        if (row[(size_t) s] == value)
            return row[(size_t) t];
    return -1;
}

using Row2 = std::array<int16_t, 2>;

std::vector<Row2> pitchRows()
{
    std::vector<Row2> rows;
    for (int16_t k = 0; k <= 11; ++k)
        rows.push_back ({ k, k });
    // The first four rows translate 12 to 15 of column 0. The last five serve the way back, giving
    // column 1 values 13 to 17 a counterpart. They must stay behind the identity rows: 8 in column
    // 0 then still finds 8, not 13.
    const Row2 tail[] = { { 12, 3 }, { 13, 5 }, { 14, 12 }, { 15, 0 }, { 8, 13 }, { 2, 14 }, { 4, 15 }, { 3, 16 }, { 3, 17 } };
    rows.insert (rows.end(), std::begin (tail), std::end (tail));
    return rows;
}

std::vector<Row2> multiDelayRows()
{
    std::vector<Row2> rows;
    for (int16_t k = 0; k <= 10; ++k)
        rows.push_back ({ k, k });
    // Several values share a target, and the order decides the way back: 11 and 14 both become 13,
    // and 13 returns to 11 because that row comes first.
    const Row2 middle[] = { { 11, 13 }, { 12, 11 }, { 13, 12 }, { 14, 13 }, { 15, 14 }, { 16, 15 }, { 17, 16 }, { 18, 8 },
                            { 19, 0 }, { 20, 18 }, { 21, 17 }, { 22, 17 }, { 23, 18 }, { 24, 19 }, { 25, 19 } };
    rows.insert (rows.end(), std::begin (middle), std::end (middle));
    // From here the second column is a steady six lower, so 26 becomes 20 and 33 becomes 27.
    for (int16_t k = 26; k <= 33; ++k)
        rows.push_back ({ k, (int16_t) (k - 6) });
    return rows;
}

std::vector<Row2> driveRows()
{
    std::vector<Row2> rows;
    for (int16_t k = 0; k <= 36; ++k)
        rows.push_back ({ k, k });
    // Column 1 values that occur twice return to the earlier row, so 45 gives 49 rather than 51,
    // and 31 gives 31 from the identity rows. No row has 46 in column 1, so that value has no way
    // back.
    const Row2 middle[] = { { 37, 31 }, { 38, 34 }, { 39, 37 }, { 40, 38 }, { 41, 39 }, { 42, 31 }, { 43, 40 }, { 44, 34 },
                            { 45, 41 }, { 46, 42 }, { 47, 43 }, { 48, 44 }, { 49, 45 }, { 50, 47 }, { 51, 45 }, { 52, 47 } };
    rows.insert (rows.end(), std::begin (middle), std::end (middle));
    // The rest is shifted by five: 53 becomes 48 and 67 becomes 62.
    for (int16_t k = 53; k <= 67; ++k)
        rows.push_back ({ k, (int16_t) (k - 5) });
    return rows;
}

/** Two-column lookup: models 16-18 in column 0, model 20 in column 1. */
int32_t lookup2 (const std::vector<Row2>& rows, int targetModel, int sourceModel, int32_t value) noexcept
{
    // The target decides the direction. Any source other than 20 is read from column 0, so callers
    // must pass a source that uses that numbering. Between two models of column 0 a listed value
    // comes back unchanged. A target that is neither a grid model nor 20 gives -1.
    int from = 0, to = 0;
    if (IsGridModel (targetModel))
        from = sourceModel == 20 ? 1 : 0, to = 0;
    else if (targetModel == 20)
        from = 0, to = 1;
    else
        return -1;
    for (const auto& row : rows)
        if (row[(size_t) from] == value)
            return row[(size_t) to];
    return -1;
}
} // namespace

// Models 20 and 21 share a column because the four-column tables do not distinguish them, so this
// index must not be used where FamilyModelIndex is expected.
int FourColumnOf (int model) noexcept
{
    switch (model)
    {
        case 16: return 0;
        case 17: return 1;
        case 18: return 2;
        case 20: case 21: return 3;
        default: return -1;
    }
}

// In this group of functions the target model comes first and the source second. Both are plain
// integers, so swapping them compiles and silently translates the wrong way: target 17, source 16,
// value 11 gives 7, while the swapped call gives -1.
int32_t MapCompressorGateValue (int t, int s, int32_t v) noexcept { return lookup4 (kCompressorGate, t, s, v); }
int32_t MapCompressorValue (int t, int s, int32_t v) noexcept { return lookup4 (kCompressor, t, s, v); }
int32_t MapControllersValue (int t, int s, int32_t v) noexcept { return lookup4 (kControllers, t, s, v); }
int32_t MapMultiplexerValue (int t, int s, int32_t v) noexcept { return lookup4 (kMultiplexer, t, s, v); }
int32_t MapCabinetValue (int t, int s, int32_t v) noexcept { return lookup4 (kCabinet, t, s, v); }

int32_t MapModifierSourceValue (int t, int s, int32_t v) noexcept
{
    // Built on the first call and reused, since the rows depend on neither model nor value.
    static const auto rows = modifierSourceRows();
    return lookup4 (rows, t, s, v);
}

int32_t MapPitchValue (int t, int s, int32_t v) noexcept
{
    static const auto rows = pitchRows();
    return lookup2 (rows, t, s, v);
}

int32_t MapMultiDelayValue (int t, int s, int32_t v) noexcept
{
    static const auto rows = multiDelayRows();
    return lookup2 (rows, t, s, v);
}

// Writes the translated drive to first and, only from a grid model to model 20, a sub-mode to
// second. Either one is -1 when there is nothing to report, so callers must check both separately.
void MapDriveValues (int targetModel, int sourceModel, int32_t value, int32_t subValue, int32_t& first,
                     int32_t& second) noexcept
{
    juce::ignoreUnused (subValue); // not used in the directions the fix-ups call
    static const auto rows = driveRows();
    // Done before the direction is known, so an unsupported pair of models returns with both
    // outputs at -1.
    first = second = -1;
    int from = -1, to = -1;
    // A grid source with any target other than 20 reads and writes column 0, which hands a listed
    // value back unchanged.
    if (IsGridModel (sourceModel))
        from = 0, to = targetModel == 20 ? 1 : 0;
    else if (sourceModel == 20 && IsGridModel (targetModel))
        from = 1, to = 0;
    if (from < 0)
        return;
    for (const auto& row : rows)
        if (row[(size_t) from] == value)
        {
            first = row[(size_t) to];
            break;
        }
    if (IsGridModel (sourceModel) && targetModel == 20 && first >= 0)
    {
        // Drive values that model 20 merges into one carry a sub-mode.
        constexpr std::pair<int32_t, int32_t> subModes[] = { { 31, 2 }, { 34, 1 }, { 37, 0 }, { 38, 0 },
                                                             { 42, 1 }, { 44, 2 }, { 49, 1 }, { 51, 0 } };
        // The match is on the source value, not on the translated one. Sources 31, 37 and 42 all
        // become 31 and are told apart by second being 2, 0 and 1. Source 39 becomes 37 but keeps
        // -1, although 37 is itself a key in the list.
        for (const auto& [drive, mode] : subModes)
            if (drive == value)
                second = mode;
    }
}
} // namespace family
