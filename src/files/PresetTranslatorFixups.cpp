// The per-channel block translation of the family translator: the generic
// move into the target's parameter numbering, then the corrections per effect
// type (list values, changed scales, defaults, references to other blocks and
// footswitch functions).
#include "files/FamilyParamTables.h"
#include "files/FamilyTables.h"
#include "files/PresetTranslatorOstra.h"

#include <algorithm>
#include <cmath>

namespace
{
bool inGrid (int model) { return family::IsGridModel (model); }
bool inFamily (int model) { return family::IsFamilyModel (model); }

/** The four version windows of the rescales and of the amplifier's default. */
bool inRescaleWindow (int S, int T, uint16_t VS, uint16_t VT)
{
    // The arguments come source first here, while the map functions take the target first. A
    // window is open when the source predates a scale change and the target does not; model 18
    // counts that change one version later than 16 and 17.
    const bool s1617 = S == 16 || S == 17, t1617 = T == 16 || T == 17;
    if (s1617 && t1617)
        return VT >= 324 && VS <= 323;
    if (s1617 && T == 18)
        return VT >= 325 && VS <= 323;
    if (S == 18 && t1617)
        return VT >= 324 && VS <= 324;
    if (S == 18 && T == 18)
        return VT >= 325 && VS <= 324;
    return false;
}

// A negative mapper result cast straight to uint16_t would turn -1 into 65535; here it becomes 0.
uint16_t orZero (int32_t value) { return (uint16_t) (value < 0 ? 0 : value); }

// Turns a 0..1 position into the stored scale, where 65534 stands for 1.0. Adding 0.5 before
// truncating rounds to the nearest step: 0.625 gives 40958.75 + 0.5, stored as 40959.
uint16_t finishRescale (float z)
{
    const float scaled = z * 65534.0f + 0.5f;
    // Written as a negated comparison so that NaN, which is not greater than 0 either, ends up as
    // 0 and does not reach the integer cast.
    if (! (scaled > 0.0f))
        return 0;
    return (uint16_t) std::min (65535.0f, std::trunc (scaled));
}

constexpr float kUnit = 1.5259254723787308e-05f; // 1 / 65534

/** One channel being fixed up. */
struct Channel
{
    int T, S;
    uint16_t VT, VS;
    int32_t P;
    // src stays in the source's numbering, dst already holds the moved values in the target's.
    // TranslateBlockParams fills this struct by position, so the member order must not change on
    // its own.
    const uint16_t* src;
    uint16_t* dst;
    int32_t n; // the target values' length
    const EFFECT_ID_LIST* grid;
    TRANSLATION_NOTES* notes;

    int32_t map (int32_t type, int32_t index) const
    {
        return PresetTranslatorOstra::MapParamIndex (T, S, VT, VS, type, index);
    }
    bool has (int32_t i) const { return i >= 0 && i < n; }
    bool hasSource (int32_t i) const { return i >= 0 && i < P; }
    // Silently drops a write outside the channel, so callers may pass fixed positions that a
    // shorter target lacks.
    void set (int32_t i, int32_t v) const
    {
        if (has (i))
            dst[i] = (uint16_t) v;
    }
};

// Remaps one list value whose position depends on the source: 158 on model 16, 110 on 17 and 18.
// It has been moved by then, so the source index goes through map and the correction is made in
// dst.
void fixControllers (const Channel& c)
{
    int32_t w = -1;
    if (c.S == 16)
        w = 158;
    else if (c.S == 17 || c.S == 18)
        w = 110;
    else
        return;
    const int32_t t = c.map (2, w);
    if (t != -1 && t < c.P && c.has (t))
        c.dst[t] = orZero (family::MapControllersValue (c.T, c.S, c.dst[t]));
}

// Repairs one modifier. Source index 0 holds what drives it, 8 the block it acts on and 9 the
// parameter number within that block. If one of them cannot be carried over, the three are cleared
// together, since a partial reference would point at the wrong parameter. Every way out runs
// finish.
void fixModifier (const Channel& c)
{
    auto clear = [&c] {
        for (int32_t k : { 0, 8, 9 })
            if (const auto t = c.map (3, k); t != -1)
                c.set (t, 0);
    };
    auto finish = [&c] {
        if (c.T == 16 && (c.S == 17 || c.S == 18 || c.S == 20 || c.S == 21))
        {
            c.set (21, 65534);
            c.set (22, 65534);
        }
    };

    int32_t m = 0;
    if (inFamily (c.S) && inFamily (c.T))
    {
        const auto t = c.map (3, 0);
        if (t != -1 && t < c.P && c.has (t))
        {
            m = family::MapModifierSourceValue (c.T, c.S, c.dst[t]);
            if (m == -1)
                return clear(), finish();
            c.dst[t] = (uint16_t) m;
        }
    }

    const auto t8 = c.map (3, 8);
    if (t8 == -1 || t8 >= c.P || ! c.has (t8))
        return finish();

    const int32_t V = c.dst[t8];
    const int32_t X = family::EffectIdToTypeIndexWide ((uint16_t) V);
    // With nothing driving it, a modifier passes if it names no block either: m = 0 with V = 0 is
    // kept, m = 0 with V = 58 is cleared.
    bool keep = m != 0 || V == 0;
    // Types 7 to 55 must be present in the target grid, or the modifier would outlive a block the
    // grid pass dropped. The grid therefore has to be complete before records are translated.
    if (c.grid != nullptr && keep && X >= 7 && X <= 55)
        keep = c.grid->Contains ((int16_t) V);
    if (! keep)
        return clear(), finish();

    // MapParamIndex numbers these four types per model, so the parameter number stored here as a
    // value needs the map of type X, not the modifier's own.
    if (X == 10 || X == 12 || X == 13 || X == 60)
    {
        const auto t9 = c.map (3, 9);
        if (t9 != -1 && t9 < c.P && c.has (t9))
        {
            const auto mapped = c.map (X, c.dst[t9]);
            if (mapped == -1)
                return clear(), finish();
            c.dst[t9] = (uint16_t) mapped;
        }
    }
    // Checks the number after remapping against the target's parameter count for block V. With a
    // count of 40, 39 stays and 40 clears the modifier; a block without a type row counts 0 and is
    // cleared too.
    const auto t9 = c.map (3, 9);
    if (t9 == -1 || ! c.has (t9) || c.dst[t9] < PresetTranslatorOstra::GetParamCountForModel (c.T, V))
        return finish();
    clear();
    finish();
}

void fixCompressor (const Channel& c)
{
    if (inGrid (c.S) && inFamily (c.T))
    {
        const int32_t t = inGrid (c.T) ? 10 : 18;
        if (t < c.P && c.has (t))
            c.dst[t] = orZero (family::MapCompressorGateValue (c.T, c.S, c.dst[t]));
    }

    const auto* table = family::FindParamTable (7);
    // Carries a position from one numbering to the other: column 0 is for grid models, column 1
    // for 20 and 21. The -2 for a missing table or row fails the w >= 0 test below, so nothing
    // changes.
    auto firstRow = [table] (int from, int to, int32_t value) -> int32_t {
        for (int32_t r = 0; table != nullptr && r < table->rows; ++r)
            if (table->Cell (r, from) == value)
                return table->Cell (r, to);
        return -2; // no such row
    };

    int32_t w = -1;
    if (c.T == 17 && c.VT < 318)
    {
        if (inGrid (c.S))
            w = 5;
        else if (c.S == 20 || c.S == 21)
            w = firstRow (1, 0, 5);
        else
            return;
    }
    else if (c.S == 17 && c.VS <= 317)
    {
        if (inGrid (c.T))
            w = 5;
        else if (c.T == 20 || c.T == 21)
            w = firstRow (0, 1, 5);
        else
            return;
    }
    else
    {
        return;
    }
    if (w >= 0 && w < c.P && c.has (w))
        c.dst[w] = orZero (family::MapCompressorValue (c.T, c.S, c.dst[w]));
}

void fixAmplifier (const Channel& c)
{
    // TranslateRecords zeroes dst first, so a position that no source value reached reads 0 and
    // becomes 65534, full scale. A 0 stored in the source is replaced as well.
    int32_t a = -1;
    switch (c.T)
    {
        case 16: a = 139; break;
        case 17: a = 141; break;
        case 18: a = 144; break;
        case 21: a = 145; break;
        default: break;
    }
    if (c.has (a) && c.dst[a] == 0)
        c.dst[a] = 65534;

    int32_t U = -1, W = -1;
    switch (c.T)
    {
        case 16: U = 0, W = 68; break;
        case 17: U = 6, W = 70; break;
        case 18: U = 10, W = 74; break;
        default: return;
    }
    if (! inRescaleWindow (c.S, c.T, c.VS, c.VT))
        return;
    const auto v = c.map (10, U), w = c.map (10, W);
    if (v != -1 && c.has (v) && c.dst[v] == 50 && w != -1)
        c.set (w, 25);
}

void fixCabinet (const Channel& c)
{
    for (int32_t k = 0; k < 4 && k < c.P; ++k)
        if (c.has (k))
            c.dst[k] = orZero (family::MapCabinetValue (c.T, c.S, c.dst[k]));

    auto clearHigh = [&c] {
        if (c.P > 70)
            c.set (70, 0);
        if (c.P > 71)
            c.set (71, 0);
    };
    if ((c.S == 17 || c.S == 18) && c.T == 16)
    {
        // From version 295 on, model 16 keeps positions 16 and 17 ten times smaller. Division
        // truncates: 1239 becomes 123 and would return as 1230.
        if (c.VT > 294)
        {
            if (c.P >= 17 && c.has (16))
                c.dst[16] = (uint16_t) (c.dst[16] / 10);
            if (c.P >= 18 && c.has (17))
                c.dst[17] = (uint16_t) (c.dst[17] / 10);
        }
        clearHigh();
        c.set (26, 1);
        c.set (27, 1);
    }
    if (c.S == 16 && (c.T == 17 || c.T == 18))
    {
        if (c.VS >= 295)
        {
            // Capped before scaling, because 6553 * 10 = 65530 still fits 16 bits while 6554 * 10
            // would wrap round to 4.
            if (c.P >= 17 && c.has (16))
                c.dst[16] = (uint16_t) (std::min<int32_t> (c.dst[16], 6553) * 10);
            if (c.P >= 18 && c.has (17))
                c.dst[17] = (uint16_t) (std::min<int32_t> (c.dst[17], 6553) * 10);
        }
        clearHigh();
    }

    if (! inGrid (c.S) || ! inGrid (c.T))
        return;
    // A applies when the conversion crosses from 314 to 315, B from 319 to 320. Going from 314 to
    // 320 crosses both, and A must run first because B compares against the numbering A produces:
    // 18 stays 18 in A and becomes 20 in B, but swapped it would end as 21.
    const bool remapA = c.VT > 314 && c.VS <= 314;
    const bool remapB = c.VT > 319 && c.VS <= 319;
    const bool model17 = c.T == 17 && c.VT >= 318 && c.VT <= 321 && (c.S == 16 || c.S == 18) && c.VS == 319;
    for (int32_t i : { 85, 86, 87, 88 })
    {
        if (! (i < c.P) || ! c.has (i))
            continue;
        int32_t v = c.dst[i];
        // Both comparisons read the old v: 19 stays 19, 20 becomes 21, 28 becomes 29 and 29
        // becomes 31, which leaves 20 and 30 free. Values above 38 pass unchanged.
        if (remapA && v <= 38)
            v = v + (v >= 20 ? 1 : 0) + (v >= 29 ? 1 : 0);
        // Same scheme with gaps at 1 and 6: 0 stays 0, 1 becomes 2, 4 becomes 5 and 5 becomes 7.
        if (remapB && v <= 42)
            v = v + (v >= 1 ? 1 : 0) + (v >= 5 ? 1 : 0);
        // Takes entry 13 out: it falls back to 0 and 14 becomes 13. For target versions 320 and
        // 321 remapB has already run, so an 11 arrives here as 13 and ends as 0.
        if (model17)
        {
            if (v == 13)
                v = 0;
            else if (v > 13)
                v -= 1;
        }
        c.dst[i] = (uint16_t) v;
    }
}

void fixReverb (const Channel& c)
{
    if (c.T == 17 && c.P >= 44)
        c.set (43, 0);
}

// Up to version 265, model 17 holds two delay values at twice the scale. The branches are
// opposites: values double on the way into such a version and halve on the way out.
void fixDelay (const Channel& c)
{
    if (c.T == 17 && (c.S == 16 || c.S == 18) && c.VT <= 265)
    {
        const int32_t pair[2] = { c.S == 16 ? 2 : 12, c.S == 16 ? 26 : 30 };
        // Doubling saturates: 32767 becomes 65534, and from 32768 on the result is 65535 instead
        // of a wrapped value.
        for (auto index : pair)
            if (const auto t = c.map (13, index); t != -1 && c.has (t))
                c.dst[t] = (uint16_t) (c.dst[t] >= 32768 ? 65535 : c.dst[t] * 2);
    }
    if (c.S == 17 && c.VS <= 265 && (c.T == 18 || (c.T == 16 && c.VT > 280)))
        for (int32_t index : { 8, 26 })
            if (const auto t = c.map (13, index); t != -1 && c.has (t))
                c.dst[t] = (uint16_t) (c.dst[t] / 2);
}

// The same list value sits at 118 on model 20 and at 114 on grid models. It is read from src, so
// the result does not depend on what the move left at the target position.
void fixMultiDelay (const Channel& c)
{
    if (c.S == 20 && inGrid (c.T) && c.hasSource (118))
        c.set (114, orZero (family::MapMultiDelayValue (c.T, 20, c.src[118])));
    if (inGrid (c.S) && c.T == 20 && c.hasSource (114))
        c.set (118, orZero (family::MapMultiDelayValue (20, c.S, c.src[114])));
}

void fixPitch (const Channel& c)
{
    if (c.S == 20 && inGrid (c.T) && c.hasSource (10))
        c.set (0, orZero (family::MapPitchValue (c.T, 20, c.src[10])));
    if (inGrid (c.S) && c.T == 20 && c.hasSource (0))
        c.set (10, orZero (family::MapPitchValue (20, c.S, c.src[0])));
    // Unlike the list value above, this one keeps its position between grid models and is rescaled
    // in place.
    if (inGrid (c.S) && inGrid (c.T) && c.VT >= 323 && c.VS <= 322 && c.has (57))
        c.dst[57] = PresetTranslatorOstra::RescalePitch (c.dst[57]);
}

// Model 20 spreads over positions 10 and 46 what a grid model keeps in one value at 0. Toward the
// grid, a missing 46 counts as 0 and second is not stored.
void fixDrive (const Channel& c)
{
    int32_t first = -1, second = -1;
    if (c.S == 20 && inGrid (c.T) && c.hasSource (10))
    {
        family::MapDriveValues (c.T, 20, c.src[10], c.hasSource (46) ? c.src[46] : 0, first, second);
        c.set (0, orZero (first));
    }
    if (inGrid (c.S) && c.T == 20 && c.hasSource (0))
    {
        family::MapDriveValues (20, c.S, c.src[0], 0, first, second);
        c.set (10, orZero (first));
        c.set (46, orZero (second));
    }
}

void fixGate (const Channel& c)
{
    if (! inFamily (c.S))
        return;
    auto columnOf = [] (int model) { return inGrid (model) ? 0 : (model == 20 || model == 21 ? 1 : -1); };
    const int tc = columnOf (c.T), sc = columnOf (c.S);
    if (tc >= 0)
    {
        // Models sharing a column share the numbering, so 5 stays 5. Otherwise the row with 5 in
        // the source's column gives the target position; without a table or row, -2 remains and
        // blocks the write.
        int32_t t = -2;
        if (sc == tc)
            t = 5;
        else if (const auto* table = family::FindParamTable (35))
            for (int32_t r = 0; r < table->rows; ++r)
                if (table->Cell (r, sc) == 5)
                {
                    t = table->Cell (r, tc);
                    break;
                }
        if (t >= 0 && t < c.P && c.has (t))
            c.dst[t] = orZero (family::MapCompressorGateValue (c.T, c.S, c.dst[t]));
    }
    if (inRescaleWindow (c.S, c.T, c.VS, c.VT) && c.has (1))
        c.dst[1] = PresetTranslatorOstra::RescaleGate (c.dst[1]);
}

void fixInput (const Channel& c, int32_t type)
{
    if (! inRescaleWindow (c.S, c.T, c.VS, c.VT))
        return;
    if (const auto t = c.map (type, 3); t != -1 && c.has (t))
        c.dst[t] = PresetTranslatorOstra::RescaleInput (c.dst[t]);
}

void fixMultiplexer (const Channel& c)
{
    if (inFamily (c.S) && inFamily (c.T) && c.P > 0 && c.has (0))
        c.dst[0] = orZero (family::MapMultiplexerValue (c.T, c.S, c.dst[0]));
}

// Rewrites function references in two banks of 24 switches, 216 values apart. In a bank the kinds
// start at 0, the variants at 24 and the values at 72, six apart: switch 2 of the second bank uses
// 218, 242 and 300.
void fixPresetPb (const Channel& c)
{
    for (int32_t base : { 0, 216 })
        for (int32_t j = 0; j < 24; ++j)
        {
            const int32_t kind = base + j, variant = base + 24 + j, value = base + 72 + 6 * j;
            if (! c.has (kind) || c.dst[kind] != 4 || ! c.has (variant) || ! c.has (value))
                continue;
            int32_t index = -1;
            const auto result = PresetTranslatorOstra::MapPresetPbFunctionKnown (c.dst[variant] != 0, c.S, c.VS,
                                                                                 c.dst[value], c.T, c.VT, index);
            if (result == PresetTranslatorOstra::PbMapping::mapped)
            {
                c.dst[value] = (uint16_t) index;
                continue;
            }
            // A function that cannot be placed has its kind reset, while variant and value keep
            // their contents. The note is set for unknown entries alone, so a block the target
            // lacks does not cause the log line.
            c.dst[kind] = 0;
            if (result == PresetTranslatorOstra::PbMapping::unknown && c.notes != nullptr)
                c.notes->presetPbCleared = true;
        }
}

/** Whether a performance slot's block exists on the target. */
bool performanceCompatible (int T, int32_t id)
{
    if (inGrid (T))
        return family::IsCompatibleWithModel (T, id);
    if (T != 20 && T != 21)
        return false;
    if (id <= 211)
        return family::IsCompatibleWithModel (T, id);
    const auto* info = family::GetModelTypeInfo (T, 6);
    const auto first = family::FirstIdOfTypeForModel (T, 6);
    // With a first id of 300 and four instances, 300 to 303 pass. The lower bound rejects ids
    // between 212 and the first one.
    return info != nullptr && first >= 0 && info->maxInstances > 0 && id - first >= 0 && id - first < info->maxInstances;
}

// Ten slots, spread over three groups: slot 3 uses position 3 as its marker, 13 for the block id
// and 23 for the parameter number. A marker of 0 means the slot is skipped.
void fixPerformance (const Channel& c)
{
    for (int32_t i = 0; i < 10; ++i)
    {
        if (! c.has (i) || c.dst[i] == 0 || ! c.has (10 + i) || ! c.has (20 + i))
            continue;
        const int32_t id = c.dst[10 + i];
        // The parameter number is translated with the map of the block it refers to, not with that
        // of this block's own type.
        const int32_t mapped = performanceCompatible (c.T, id)
                                   ? c.map (family::EffectIdToTypeIndexWide ((uint16_t) id), c.dst[20 + i])
                                   : -1;
        if (mapped == -1)
        {
            c.dst[i] = c.dst[10 + i] = c.dst[20 + i] = 0;
            continue;
        }
        c.dst[20 + i] = (uint16_t) mapped;
    }
}
} // namespace

//==============================================================================
uint16_t PresetTranslatorOstra::RescalePitch (uint16_t value) noexcept
{
    // Moves a position from a logarithmic 2000..20000 scale to 200..20000. The old range is the
    // upper half of the new one, so 0 becomes about 32767 and 65534 stays 65534.
    const float x = (float) value * kUnit;
    const float y = (float) (std::pow (10.0, (double) x) * 2000.0);
    return finishRescale (std::log10 (y * 0.005f) * 0.5f);
}

uint16_t PresetTranslatorOstra::RescaleGate (uint16_t value) noexcept
{
    // From 0.001..1 to 0.0001..1, three decades to four: 0 becomes about 16384, 32767 about 40959,
    // and 65534 stays.
    const float x = (float) value * kUnit;
    const float y = (float) (std::pow (1000.0, (double) x) * 0.001);
    return finishRescale (std::log10 (y * 10000.0f) * 0.25f);
}

uint16_t PresetTranslatorOstra::RescaleInput (uint16_t value) noexcept
{
    // From 0.001..0.1 to 0.0001..0.1, two decades to three: 0 moves up to a third of the scale,
    // about 21845, and 65534 stays.
    const float x = (float) value * kUnit;
    const float y = (float) (std::pow (100.0, (double) x) * 0.001);
    return finishRescale (std::log10 (y * 10000.0f) / 3.0f);
}

//==============================================================================
void PresetTranslatorOstra::TranslateBlockParams (int T, int S, uint16_t VT, uint16_t VS, uint16_t effectId,
                                                  int32_t P, const uint16_t* src, uint16_t* dst, int32_t n,
                                                  const EFFECT_ID_LIST* grid, TRANSLATION_NOTES* notes)
{
    TranslateBlockParams (T, S, VT, VS, effectId, P, src, dst, n, grid, notes, nullptr);
}

// Moves one channel from src to dst, then runs its type's fixup on the result. A given indexMap
// must hold at least P entries. The move does not touch positions that no source index reaches, so
// the caller has to zero dst first.
void PresetTranslatorOstra::TranslateBlockParams (int T, int S, uint16_t VT, uint16_t VS, uint16_t effectId,
                                                  int32_t P, const uint16_t* src, uint16_t* dst, int32_t n,
                                                  const EFFECT_ID_LIST* grid, TRANSLATION_NOTES* notes,
                                                  const int32_t* indexMap)
{
    if (src == nullptr || dst == nullptr || P < 0 || n < 0)
        return;
    const int32_t type = family::EffectIdToTypeIndexWide (effectId);
    for (int32_t i = 0; i < P; ++i)
    {
        // Values without a target position, or with one past n, are dropped. If two source indices
        // share a target, the later one wins.
        const auto t = indexMap != nullptr ? indexMap[i] : MapParamIndex (T, S, VT, VS, type, i);
        if (t >= 0 && t < n)
            dst[t] = src[i];
    }
    if (notes != nullptr && UsesPlaceholderMap (T, S, VT, VS, type))
        notes->approximated = true;

    const Channel c { T, S, VT, VS, P, src, dst, n, grid, notes };
    switch (type)
    {
        case 2: fixControllers (c); break;
        case 3: fixModifier (c); break;
        case 7: fixCompressor (c); break;
        case 10: fixAmplifier (c); break;
        case 11: fixCabinet (c); break;
        case 12: fixReverb (c); break;
        case 13: fixDelay (c); break;
        case 14: fixMultiDelay (c); break;
        case 23: fixPitch (c); break;
        case 25: fixDrive (c); break;
        case 35: fixGate (c); break;
        case 41: case 42: case 43: case 44: case 45: fixInput (c, type); break;
        case 54: fixMultiplexer (c); break;
        case 57: fixPresetPb (c); break;
        case 58: fixPerformance (c); break;
        default: break;
    }
}

//==============================================================================
bool PresetTranslatorOstra::MapPresetPbFunction (bool variant, int S, uint16_t VS, int32_t value, int T, uint16_t VT,
                                                 int32_t& index)
{
    return MapPresetPbFunctionKnown (variant, S, VS, value, T, VT, index) == PbMapping::mapped;
}

// Goes from the index in the source's function list to a block id, and from there to that id's
// index in the target's list. index is written only when the result is mapped.
PresetTranslatorOstra::PbMapping PresetTranslatorOstra::MapPresetPbFunctionKnown (bool variant, int S, uint16_t VS,
                                                                                  int32_t value, int T, uint16_t VT,
                                                                                  int32_t& index)
{
    if (! inGrid (S) || ! inGrid (T))
        return PbMapping::failed;
    int32_t major = 0, minor = 0;
    GetFirmwareForPresetVersion (S, VS, major, minor);
    // The lists are looked up by firmware, packed as major * 256 + minor once bit 0x40 of major is
    // masked off: 2 and 3 give 515. This lookup must precede the next call, which reuses major and
    // minor for the target.
    const auto* source = family::FindPresetPbList (S, (uint32_t) (((major & 0xBF) << 8) + minor), variant ? 1 : 0);
    GetFirmwareForPresetVersion (T, VT, major, minor);
    const auto* target = family::FindPresetPbList (T, (uint32_t) (((major & 0xBF) << 8) + minor), variant ? 1 : 0);
    if (source == nullptr || target == nullptr)
        return PbMapping::failed;

    if (value < 0 || value >= source->count)
        return PbMapping::failed;
    const int32_t id = source->KnownEntry (value);
    if (id == 0)
        return PbMapping::failed;
    if (id < 0)
        return PbMapping::unknown;

    // A block the target does not offer is in none of its lists.
    if (! family::IsCompatibleWithModel (T, id))
        return PbMapping::failed;
    // A miss among the first firstCount entries is reported as unknown, not failed, so that
    // fixPresetPb sets its note.
    for (int32_t k = 0; k < target->firstCount; ++k)
        if (target->first[k] == id)
        {
            index = k;
            return PbMapping::mapped;
        }
    return PbMapping::unknown;
}

//==============================================================================
int32_t PresetTranslatorOstra::MapCompressorGateValue (int t, int s, int32_t v) { return family::MapCompressorGateValue (t, s, v); }
int32_t PresetTranslatorOstra::MapCompressorValue (int t, int s, int32_t v) { return family::MapCompressorValue (t, s, v); }
int32_t PresetTranslatorOstra::MapControllersValue (int t, int s, int32_t v) { return family::MapControllersValue (t, s, v); }
int32_t PresetTranslatorOstra::MapMultiplexerValue (int t, int s, int32_t v) { return family::MapMultiplexerValue (t, s, v); }
int32_t PresetTranslatorOstra::MapModifierSourceValue (int t, int s, int32_t v) { return family::MapModifierSourceValue (t, s, v); }
int32_t PresetTranslatorOstra::MapPitchValue (int t, int s, int32_t v) { return family::MapPitchValue (t, s, v); }
int32_t PresetTranslatorOstra::MapMultiDelayValue (int t, int s, int32_t v) { return family::MapMultiDelayValue (t, s, v); }

void PresetTranslatorOstra::MapDriveValues (int t, int s, int32_t value, int32_t subValue, int32_t& first, int32_t& second)
{
    family::MapDriveValues (t, s, value, subValue, first, second);
}
