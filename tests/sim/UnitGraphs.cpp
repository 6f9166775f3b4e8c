/*
 * Makes up the graph curves, loop picture, spectrum and live levels of the simulated unit from its
 * stored parameters and a few counters. Define picks a CurveKind by effect type, which pairs the
 * parameters that shape a curve with the function that draws it. GraphStamp hashes those
 * parameters into a stamp, and GraphPointsOf draws and encodes the points, so both follow the same
 * definition. The looper and the analyser go around it: reading their stamp moves a counter in the
 * state, and their points are drawn from that counter afterwards. SeedGraphShapes fills a preset
 * with values that give the curves a visible shape.
 */
#include "sim/UnitGraphs.h"

#include "model/EffectTypes.h"
#include "sim/SimulatedUnit.h"
#include "sim/UnitContent.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace tk7sim
{
namespace
{
using Curve = std::array<float, graphPoints>;

constexpr float kPi = 3.14159265f;
/** A response's full scale either side of 0 dB. */
constexpr float kResponseRangeDb = 24.0f;
constexpr float kLowestHz = 20.0f, kHighestHz = 20000.0f;
/** The compressor's curve runs over input levels from this up to 0 dB. */
constexpr float kCompressorFloorDb = -60.0f;
/** How many points a recording looper adds at each read of its curve's stamp. */
constexpr int kLoopPointsPerRead = 8;

// Effect types with graphs.
enum : int32_t
{
    // Compared with what FindEffectIdType returns, so a change to the effect-type table must be
    // followed here.
    controllersType = 2, compressorType = 7, graphicEqType = 8, parametricEqType = 9, cabType = 11,
    reverbType = 12, multiDelayType = 14, chorusType = 16, flangerType = 17, phaserType = 19,
    tremoloType = 22, filterType = 24, megaTapType = 33, looperType = 50, eqMatchType = 51, analyserType = 52
};
// Parameter numbers inside the looper's and the analyser's tables, not effect types.
constexpr uint32_t looperRecord = 8, looperLevel = 22, analyserBands = 1;
constexpr uint32_t compressorInputMark = 28, compressorOutputMark = 29;

// One step in the manner of FNV-1a, but taking a whole word at a time. The unsigned product wraps,
// and the order of calls matters to the result.
uint32_t Mix (uint32_t h, uint32_t v)
{
    h ^= v;
    h *= 16777619u;
    return h;
}

/** A value from -1 to 1 that stays the same for the same two numbers. */
float Noise (uint32_t a, uint32_t b)
{
    uint32_t h = Mix (Mix (2166136261u, a * 0x9E3779B1u), b * 0x85EBCA77u);
    // The shifts carry high bits down, so that the remainder below depends on the whole hash.
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    // The remainder runs from 0 to 20000, which gives -1 to 1 in steps of 0.0001.
    return (float) (h % 20001u) / 10000.0f - 1.0f;
}

/** The block's stored settings as the knobs show them. */
struct Settings
{
    // Held by reference: a Settings must not outlive the state it reads.
    const UnitState& s;
    uint32_t effect;

    // A parameter that was never written reads as 0.
    float Stored (uint32_t p) const
    {
        auto it = s.parameters.find ({ effect, p });
        return it != s.parameters.end() ? it->second : 0.0f;
    }
    /** The value as a fraction of its range (a plain value as kept, within 0 to 1). */
    float Fraction (uint32_t p) const
    {
        ParamDescription d;
        const float v = Stored (p);
        // When the state keeps plain values, the described range is not applied and the stored
        // number itself is the fraction.
        if (DescribeEffectParam (effect, p, d) && d.form != ValueForm::plain && ! s.plainParameterValues)
            return NormalisedValue (d, v);
        return std::clamp (v, 0.0f, 1.0f);
    }
    /** A frequency in hertz: as shown for a parameter kept in kilohertz, else the fraction
        spread over the graphs' axis. */
    float Hz (uint32_t p) const;
    /** A gain in decibels: as shown for a parameter kept in decibels, else the fraction
        spread over the graphs' range, 0 in the middle. */
    float Db (uint32_t p) const;
    /** A list's entry, counted from 0. */
    int Entry (uint32_t p) const
    {
        ParamDescription d;
        const float v = Stored (p);
        if (DescribeEffectParam (effect, p, d) && d.form != ValueForm::plain)
            return (int) (IndexValue (d, v) - d.minimum);
        // Rounded and kept from going below 0, so that the remainders taken by the callers do not
        // turn negative.
        return std::max (0, (int) std::lround (v));
    }
};

// Spaces the points evenly in octaves: the first is 20 Hz, the last 20000 Hz, and halfway lies
// about 632 Hz.
float FrequencyAt (int i)
{
    return kLowestHz * std::pow (kHighestHz / kLowestHz, (float) i / (float) (graphPoints - 1));
}

/** A frequency knob's fraction as hertz on the graphs' axis. */
float Hertz (float fraction)
{
    // SeedHz holds the inverse of this formula; change both together.
    return kLowestHz * std::pow (kHighestHz / kLowestHz, std::clamp (fraction, 0.0f, 1.0f));
}

/** A gain knob's fraction as decibels, 0 in the middle. */
float GainDb (float fraction)
{
    // Fractions 0, 0.5 and 1 give -12, 0 and 12 dB, so one knob reaches half the graph's height
    // and leaves room for bands to add up.
    return (fraction - 0.5f) * kResponseRangeDb;
}

// Both paths end within 20 to 20000, so callers can divide by the result or take its logarithm. A
// stored 0.5 with a display scale of 1000 gives 500 Hz.
float Settings::Hz (uint32_t p) const
{
    ParamDescription d;
    if (DescribeEffectParam (effect, p, d) && d.form == ValueForm::frequency && ! s.plainParameterValues)
        return std::clamp (Stored (p) * d.displayScale, kLowestHz, kHighestHz);
    return Hertz (Fraction (p));
}

// A value kept in decibels may reach 24 either way, while the fallback through GainDb stops at 12.
float Settings::Db (uint32_t p) const
{
    ParamDescription d;
    if (DescribeEffectParam (effect, p, d) && d.form == ValueForm::decibels && ! s.plainParameterValues)
        return std::clamp (Stored (p), -kResponseRangeDb, kResponseRangeDb);
    return GainDb (Fraction (p));
}

float Octaves (float f, float centre)
{
    // 0 at the centre, 1 an octave above it and -1 an octave below; both frequencies must be above
    // 0.
    return std::log2 (f / centre);
}

float Bell (float f, float centre, float q, float gainDb)
{
    // The floor keeps a q of 0 from dividing by zero and limits the width to ten octaves.
    const float width = 1.0f / std::max (0.1f, q); // octaves
    const float x = Octaves (f, centre) / (0.5f * width);
    // A Gaussian over octaves: with q 1 and a gain of 10 dB, half an octave from the centre makes
    // x 1 and leaves about 6.1 dB.
    return gainDb * std::exp (-0.5f * x * x);
}

float Shelf (float f, float corner, float gainDb, bool low)
{
    // The ratio grows toward the shelf's side: at the corner half the gain applies, an octave into
    // the shelf 0.8 of it, an octave outside 0.2.
    const float w = low ? corner / f : f / corner;
    return gainDb * (w * w) / (1.0f + w * w);
}

/** A high-pass (low cut) or low-pass (high cut) of `order` second-order stages, with a bump
    of its resonance `q` at the corner. */
float Cut (float f, float corner, int order, float q, bool lowCut)
{
    const float w2 = (f / corner) * (f / corner);
    // At the corner this is 1 / q, so the magnitude there equals q: 0.707 gives about -3 dB and
    // 1.6 about 4 dB. q must be above 0.
    const float denominator = std::sqrt ((1.0f - w2) * (1.0f - w2) + w2 / (q * q));
    const float magnitude = (lowCut ? w2 : 1.0f) / std::max (1.0e-9f, denominator);
    // The floor of 1.0e-9 keeps the logarithm finite, at -180 dB a stage. Multiplying by the order
    // steepens the slope and raises the resonance bump alike.
    return 20.0f * std::log10 (std::max (1.0e-9f, magnitude)) * (float) order;
}

// Takes the sum in decibels and leaves graph units: 12 dB becomes 0.5, and whatever passes 24 dB
// is cut off at the edge.
void Response (Curve& c, const std::function<float (float)>& decibels)
{
    for (int i = 0; i < graphPoints; ++i)
        c[(size_t) i] = std::clamp (decibels (FrequencyAt (i)) / kResponseRangeDb, -1.0f, 1.0f);
}

/** One cycle of an LFO of the list's `kind`, -1 to 1. */
float Wave (int kind, float t, float duty, uint32_t seed)
{
    // Brings any phase back into one cycle, so callers may add an offset without wrapping it.
    t -= std::floor (t);
    // In order: sine, triangle, pulse, rising ramp, falling ramp, eight random steps, a sine with
    // broadened peaks and one with narrowed peaks. Higher kinds start over, so entry 9 draws a
    // triangle.
    switch (kind % 8)
    {
        case 0: return std::sin (2.0f * kPi * t);
        // The arcsine folds the phase into straight lines between -pi/2 and pi/2; the factor
        // stretches them to -1 and 1.
        case 1: return 2.0f / kPi * std::asin (std::sin (2.0f * kPi * t));
        // Limited so that both levels of the pulse stay visible at the ends of the duty knob.
        case 2: return t < std::clamp (duty, 0.1f, 0.9f) ? 1.0f : -1.0f;
        case 3: return 2.0f * t - 1.0f;
        case 4: return 1.0f - 2.0f * t;
        case 5: return Noise (seed, (uint32_t) (t * 8.0f));
        case 6: { const float v = std::sin (2.0f * kPi * t); return std::copysign (std::sqrt (std::abs (v)), v); }
        default: { const float v = std::sin (2.0f * kPi * t); return v * std::abs (v); }
    }
}

/** A bipolar LFO drawn over one cycle: its shape always shows, its depth scales it. */
void Lfo (Curve& c, int kind, float depth, float duty, float phase, uint32_t seed)
{
    // Runs from 0.25 at no depth to 0.95 at full depth, inside the graph's edges.
    const float amplitude = 0.25f + 0.7f * depth;
    for (int i = 0; i < graphPoints; ++i)
        c[(size_t) i] = amplitude * Wave (kind, (float) i / (float) (graphPoints - 1) + phase, duty, seed);
}

/** Spikes at tap times (0 to 1 across the graph) with their levels. */
void Taps (Curve& c, const std::vector<std::pair<float, float>>& taps)
{
    c.fill (0.0f);
    // Taps that fall outside the graph are left out, so callers need not trim their repeats.
    for (auto [at, level] : taps)
        if (at >= 0.0f && at <= 1.0f)
        {
            auto& v = c[(size_t) std::lround (at * (float) (graphPoints - 1))];
            // Two taps on one point keep the higher level; they do not add up.
            v = std::max (v, std::clamp (level, 0.0f, 1.0f));
        }
}

//------------------------------------------------------------------------------
// The curves, by effect type: the parameters that shape each and how it is drawn.
struct CurveKind
{
    // Must list each parameter that draw reads: GraphStamp hashes just these, so one left out
    // could change the curve while its stamp stays the same.
    std::vector<uint32_t> shaping;
    // Fills the whole curve; captured values must be copies, as the function outlives the call
    // that made it.
    std::function<void (const Settings&, Curve&)> draw;
};

bool GraphicEq (uint32_t curve, CurveKind& k)
{
    if (curve != 0)
        return false;
    k.shaping = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 16 };
    k.draw = [] (const Settings& s, Curve& c) {
        // Parameter 16 sets the sharpness of all ten bells together, from 0.7 to 3.
        const float q = 0.7f + 2.3f * s.Fraction (16);
        Response (c, [&] (float f) {
            float db = 0.0f;
            // The centres double from 31.25 Hz at band 0 to 16000 Hz at band 9; a band's number is
            // also the parameter of its gain.
            for (uint32_t band = 0; band < 10; ++band)
                db += Bell (f, 31.25f * std::pow (2.0f, (float) band), q, s.Db (band));
            return db;
        });
    };
    return true;
}

bool ParametricEq (uint32_t curve, CurveKind& k)
{
    if (curve != 0)
        return false;
    // Four groups of five, one entry a band: frequency, sharpness, gain and type. Parameters 30
    // and 31 add the slopes of the two outer bands.
    for (uint32_t p = 0; p < 20; ++p)
        k.shaping.push_back (p);
    k.shaping.insert (k.shaping.end(), { 30, 31 });
    k.draw = [] (const Settings& s, Curve& c) {
        Response (c, [&] (float f) {
            float db = 0.0f;
            for (uint32_t band = 0; band < 5; ++band)
            {
                // Squaring gives the low part of the knob finer steps: a fraction of 0.5 makes q
                // about 2.7, not halfway to 10.
                const float centre = s.Hz (band), q = 0.3f + 9.7f * std::pow (s.Fraction (5 + band), 2.0f);
                const float gain = s.Db (10 + band);
                const int type = s.Entry (15 + band);
                const bool edge = band == 0 || band == 4;
                // Just the outer bands can be a shelf or a cut, the first toward the lows and the
                // last toward the highs; an inner band draws a bell whatever its type. Slope
                // entries 0 to 3 give one to four stages.
                if (edge && type == 1)
                    db += Shelf (f, centre, gain, band == 0);
                else if (edge && type == 2)
                    db += Cut (f, centre, 1 + s.Entry (band == 0 ? 30 : 31) % 4, 0.707f, band == 0);
                else
                    db += Bell (f, centre, q, gain);
            }
            return db;
        });
    };
    return true;
}

bool Cabinet (uint32_t curve, CurveKind& k)
{
    // Each curve number stands for one of the four cab slots, whose parameters lie at the same
    // offset in each group.
    if (curve > 3)
        return false;
    const uint32_t cab = curve;
    // The cab in the slot, its level, its microphone's proximity and place over the speaker.
    k.shaping = { cab, 4 + cab, 8 + cab, 20 + cab, 93 + cab };
    k.draw = [cab] (const Settings& s, Curve& c) {
        const auto bank = (uint32_t) std::lround (s.Stored (cab)), number = (uint32_t) std::lround (s.Stored (4 + cab));
        // A bank has up to 1024 slots, so bank 1, number 0 gets 1024, just past the last number of
        // bank 0, and no two cabs share a seed.
        const uint32_t seed = bank * 1024u + number;
        // The seed fixes the cab's character, so the same cab draws the same curve each time: the
        // resonance falls within 30 to 110 Hz and the upper corner within 3500 to 6500 Hz.
        const float resonance = 70.0f + 40.0f * Noise (seed, 1), upper = 5000.0f + 1500.0f * Noise (seed, 2);
        const float presence = 2500.0f + 900.0f * Noise (seed, 3), ripple = 3.0f + Noise (seed, 4);
        const float proximity = s.Fraction (20 + cab), level = (s.Fraction (8 + cab) - 0.5f) * 12.0f;
        const float offAxis = std::abs (s.Fraction (93 + cab) - 0.5f) * 2.0f; // 0 on the cone's centre
        Response (c, [&] (float f) {
            // The sum of a low cut, a high cut, a presence peak and the proximity boost below 220
            // Hz. Moving off the centre turns the presence from 5 dB to -1 dB.
            float db = level + Cut (f, resonance, 1, 1.6f, true) + Cut (f, upper, 2, 0.9f, false)
                       + Bell (f, presence, 1.2f, 5.0f - 6.0f * offAxis) + Shelf (f, 220.0f, 7.0f * proximity, true);
            // The ripple fades in over three octaves: nothing up to 400 Hz, full strength from
            // 3200 Hz, which leaves the bass smooth.
            db += ripple * std::sin (Octaves (f, 1000.0f) * (4.0f + Noise (seed, 5)) + 6.0f * Noise (seed, 6))
                  * std::clamp (Octaves (f, 400.0f), 0.0f, 3.0f) / 3.0f;
            return db;
        });
    };
    return true;
}

bool ReverbEq (uint32_t curve, CurveKind& k)
{
    if (curve != 0)
        return false;
    // The low cut takes 10, 49 and 69 as frequency, slope and resonance, the high cut 2, 50 and
    // 70; the pairs from 26, 28 and 30 are the two bells' frequency, sharpness and gain.
    k.shaping = { 2, 10, 26, 27, 28, 29, 30, 31, 49, 50, 69, 70 };
    k.draw = [] (const Settings& s, Curve& c) {
        Response (c, [&] (float f) {
            const float lowQ = 0.5f + 2.0f * s.Fraction (69), highQ = 0.5f + 2.0f * s.Fraction (70);
            float db = Cut (f, s.Hz (10), 1 + s.Entry (49) % 4, lowQ, true)
                       + Cut (f, s.Hz (2), 1 + s.Entry (50) % 4, highQ, false);
            for (uint32_t band = 0; band < 2; ++band)
                db += Bell (f, s.Hz (26 + band), 0.3f + 5.0f * s.Fraction (28 + band), s.Db (30 + band));
            return db;
        });
    };
    return true;
}

bool Filter (uint32_t curve, CurveKind& k)
{
    if (curve != 0)
        return false;
    k.shaping = { 0, 1, 2, 3, 7 };
    k.draw = [] (const Settings& s, Curve& c) {
        const float corner = s.Hz (1), q = 0.5f + 9.5f * std::pow (s.Fraction (2), 2.0f);
        const float gain = s.Db (3);
        const int order = 1 + s.Entry (7) % 4, type = s.Entry (0) % 6;
        Response (c, [&] (float f) {
            // In order: high cut, low cut, band-pass, notch, peak and low shelf. Only the last two
            // use the gain.
            switch (type)
            {
                case 0: return Cut (f, corner, order, q, false);
                case 1: return Cut (f, corner, order, q, true);
                // The two corners lie evenly around the chosen one in octaves, since 0.8 times
                // 1.25 is 1; adding decibels chains the two filters.
                case 2: return Cut (f, corner * 0.8f, order, q, true) + Cut (f, corner * 1.25f, order, q, false);
                // A bell turned downward by 24 dB, with twice the sharpness of the peak type.
                case 3: return -std::abs (Bell (f, corner, q * 2.0f, kResponseRangeDb));
                case 4: return Bell (f, corner, q, gain);
                default: return Shelf (f, corner, gain, true);
            }
        });
    };
    return true;
}

bool EqMatch (uint32_t curve, CurveKind& k)
{
    if (curve > 2)
        return false;
    // The captures, the source, the stored reference's place and level; the match takes the
    // amount and the smoothing too.
    k.shaping = { 2, 3, 9, 18, 19, 20 };
    if (curve == 2)
        k.shaping.insert (k.shaping.end(), { 0, 1 });
    // Parameters 2 and 3 are not read while drawing; they are listed so that a change to them
    // still changes the stamp. Curve 0 is the reference, 1 the source and 2 the match between
    // them.
    k.draw = [curve] (const Settings& s, Curve& c) {
        const auto reference = (uint32_t) (s.Entry (18) * 64 + s.Entry (19)), user = (uint32_t) (1000 + s.Entry (9));
        // Two slow waves over octaves, whose phases come from the seed, on a slope of `tilt`
        // decibels an octave: 1.5 falls toward the highs, -1 rises.
        auto tone = [] (uint32_t seed, float f, float tilt) {
            const float o = Octaves (f, 1000.0f);
            return 5.0f * std::sin (o * 1.3f + 3.0f * Noise (seed, 1)) + 3.0f * std::sin (o * 2.9f + 3.0f * Noise (seed, 2)) - tilt * o;
        };
        const float level = (s.Fraction (20) - 0.5f) * 6.0f;
        // Response has already scaled and clamped both, so their difference below is in graph
        // units, not decibels.
        Curve ref, mine;
        Response (ref, [&] (float f) { return level + tone (reference, f, 1.5f); });
        Response (mine, [&] (float f) { return tone (user, f, -1.0f); });
        if (curve == 0)
            c = ref;
        else if (curve == 1)
            c = mine;
        else
        {
            const int reach = 1 + (int) (12.0f * s.Fraction (1));
            const float amount = s.Fraction (0);
            for (int i = 0; i < graphPoints; ++i)
            {
                float sum = 0.0f;
                int n = 0;
                // The averaging window is cut short at the graph's ends, and n counts what was
                // summed. It includes i itself, so n is at least 1. A smoothing of 0.5 reaches 7
                // points to each side.
                for (int j = std::max (0, i - reach); j <= std::min (graphPoints - 1, i + reach); ++j, ++n)
                    sum += ref[(size_t) j] - mine[(size_t) j];
                c[(size_t) i] = std::clamp (amount * sum / (float) n, -1.0f, 1.0f);
            }
        }
    };
    return true;
}

bool Compressor (uint32_t curve, CurveKind& k)
{
    if (curve != 0)
        return false;
    k.shaping = { 0, 1, 5 };
    k.draw = [] (const Settings& s, Curve& c) {
        // Fraction 0 puts the threshold at -60 dB, 1 at 0 dB. The ratio runs from 1 to 20 and the
        // knee from 0 to 12 dB.
        const float threshold = kCompressorFloorDb * (1.0f - s.Fraction (0));
        const float ratio = 1.0f + 19.0f * std::pow (s.Fraction (1), 2.0f), knee = 12.0f * s.Fraction (5);
        for (int i = 0; i < graphPoints; ++i)
        {
            const float in = kCompressorFloorDb * (1.0f - (float) i / (float) (graphPoints - 1));
            const float over = in - threshold;
            float out = in;
            // Above the knee the slope is 1 / ratio, below it the input passes unchanged, and a
            // parabola joins them without a step. With threshold -30, ratio 4 and knee 6, an input
            // of -18 gives -27, while -30 lies in the knee and gives about -30.6. Testing for a
            // knee above 0 avoids dividing by it.
            if (2.0f * over > knee)
                out = threshold + over / ratio;
            else if (knee > 0.0f && 2.0f * over > -knee)
                out = in + (1.0f / ratio - 1.0f) * std::pow (over + knee / 2.0f, 2.0f) / (2.0f * knee);
            // Maps -60 to 0 dB onto 0 to 1, so an output of -27 dB is drawn at 0.55.
            c[(size_t) i] = std::clamp ((out - kCompressorFloorDb) / -kCompressorFloorDb, 0.0f, 1.0f);
        }
    };
    return true;
}

bool ModulationLfo (int32_t type, uint32_t curve, CurveKind& k)
{
    if (curve != 0)
        return false;
    // LFO type, depth and phase of each block's table.
    struct Params { uint32_t lfoType, depth, phase; };
    const Params p = type == chorusType ? Params { 8, 4, 7 } : type == flangerType ? Params { 8, 3, 7 } : Params { 3, 5, 9 };
    k.shaping = { p.lfoType, p.depth, p.phase };
    // The effect id seeds the random shape, so two blocks of one type can differ there; the even
    // duty matters just to the pulse.
    k.draw = [p] (const Settings& s, Curve& c) {
        Lfo (c, s.Entry (p.lfoType), s.Fraction (p.depth), 0.5f, 0.0f, s.effect);
    };
    return true;
}

bool Tremolo (uint32_t curve, CurveKind& k)
{
    if (curve != 0)
        return false;
    k.shaping = { 1, 3, 4 };
    k.draw = [] (const Settings& s, Curve& c) {
        // The gain over one cycle: full at the top, down by the depth.
        const float depth = 0.2f + 0.75f * s.Fraction (3), duty = s.Fraction (4);
        // A wave of 1 leaves full gain and a wave of -1 leaves 1 minus the depth: a depth fraction
        // of 0.6 makes 0.65, so the gain dips to 0.35.
        for (int i = 0; i < graphPoints; ++i)
            c[(size_t) i] = 1.0f - depth * 0.5f * (1.0f - Wave (s.Entry (1), (float) i / (float) (graphPoints - 1), duty, s.effect));
    };
    return true;
}

bool Controllers (uint32_t curve, CurveKind& k)
{
    if (curve > 3)
        return false;
    if (curve < 2)
    {
        // LFO 1 or 2: type, depth, duty, phase and beta.
        const uint32_t base = curve * 6, beta = 119 + curve;
        k.shaping = { base, base + 2, base + 3, base + 4, beta };
        // Beta enters through the seed, so it alters just the random shape.
        k.draw = [base, beta] (const Settings& s, Curve& c) {
            Lfo (c, s.Entry (base), s.Fraction (base + 2), s.Fraction (base + 3), s.Fraction (base + 4),
                 base + (uint32_t) std::lround (100.0f * s.Fraction (beta)));
        };
        return true;
    }
    // ADSR 1 or 2: attack, decay, sustain, level and release.
    const uint32_t base = curve == 2 ? 14 : 22;
    k.shaping = { base, base + 1, base + 2, base + 3, base + 4 };
    k.draw = [base] (const Settings& s, Curve& c) {
        // Each stage keeps a width of at least 0.04, which keeps it visible and the divisions
        // below away from zero. The hold has no knob and stays 0.3.
        const float a = 0.04f + 0.3f * s.Fraction (base), d = 0.04f + 0.3f * s.Fraction (base + 1), hold = 0.3f;
        const float r = 0.04f + 0.3f * s.Fraction (base + 4), total = a + d + hold + r;
        // The sustain is a share of the peak: a level of 0.9 gives a peak of 0.885, and a sustain
        // of 0.6 then gives 0.531.
        const float peak = 0.3f + 0.65f * s.Fraction (base + 3), sustain = peak * s.Fraction (base + 2);
        for (int i = 0; i < graphPoints; ++i)
        {
            // Time is stretched by the total, so the whole envelope fills the graph; lengthening
            // one stage narrows the others.
            const float t = total * (float) i / (float) (graphPoints - 1);
            float v;
            if (t < a)
                v = peak * t / a;
            else if (t < a + d)
                v = peak + (sustain - peak) * (t - a) / d;
            else if (t < a + d + hold)
                v = sustain;
            else
                v = sustain * (1.0f - (t - a - d - hold) / r);
            c[(size_t) i] = std::clamp (v, 0.0f, 1.0f);
        }
    };
    return true;
}

bool MegaTap (uint32_t curve, CurveKind& k)
{
    if (curve != 0)
        return false;
    k.shaping = { 2, 3, 4, 5, 6, 7, 8, 11 };
    k.draw = [] (const Settings& s, Curve& c) {
        // From 2 to 32 taps; the lower bound keeps count - 1 from being zero.
        const int count = 2 + (int) std::lround (30.0f * s.Fraction (3));
        const float span = 0.2f + 0.75f * s.Fraction (2), predelay = 0.05f * s.Fraction (4);
        // The bend is an exponent from 0.25 to 4 and is 1, an even spacing, with the knob in the
        // middle.
        const float timeBend = std::pow (4.0f, s.Fraction (6) * 2.0f - 1.0f), ampBend = 0.5f + 3.0f * s.Fraction (8);
        const float random = s.Fraction (11);
        std::vector<std::pair<float, float>> taps;
        for (int j = 0; j < count; ++j)
        {
            const float x = (float) j / (float) (count - 1);
            float at;
            // Even, bent, or bent in mirror image: with a bend of 4, the tap at x 0.5 moves to
            // 0.0625 or to 0.9375.
            switch (s.Entry (5) % 3)
            {
                case 0: at = x; break;
                case 1: at = std::pow (x, timeBend); break;
                default: at = 1.0f - std::pow (1.0f - x, timeBend); break;
            }
            // The shift is seeded by the tap's number, so it stays put between drawings. The
            // predelay takes up to 0.05 and the span up to 0.95, which fit the graph's width
            // together.
            at = predelay + span * std::clamp (at + random * 0.05f * Noise ((uint32_t) j, 7), 0.0f, 1.0f);
            float level;
            // Level alike for all taps, falling from the first, or rising to the last; the offset
            // below keeps the weakest visible at 0.1.
            switch (s.Entry (7) % 3)
            {
                case 0: level = 1.0f; break;
                case 1: level = std::pow (1.0f - x, ampBend); break;
                default: level = std::pow (x, ampBend); break;
            }
            taps.push_back ({ at, 0.1f + 0.85f * level });
        }
        Taps (c, taps);
    };
    return true;
}

bool MultiDelay (uint32_t curve, CurveKind& k)
{
    if (curve != 0)
        return false;
    // Each tap's time, level and feedback, and the master time.
    k.shaping = { 1, 2, 3, 4, 9, 10, 11, 12, 13, 14, 15, 16, 41 };
    k.draw = [] (const Settings& s, Curve& c) {
        const float scale = 0.3f + 0.7f * s.Fraction (41);
        std::vector<std::pair<float, float>> taps;
        for (uint32_t tap = 0; tap < 4; ++tap)
        {
            const float at = (0.05f + 0.3f * s.Fraction (1 + tap)) * scale, feedback = 0.85f * s.Fraction (13 + tap);
            float level = s.Fraction (9 + tap);
            // Draws up to four repeats of each tap, until they are too faint to see. A level of
            // 0.9 with a feedback of 0.34 gives 0.9, 0.306, 0.104 and 0.035.
            for (int repeat = 1; repeat <= 4 && level > 0.02f; ++repeat, level *= feedback)
                taps.push_back ({ at * (float) repeat, level });
        }
        Taps (c, taps);
    };
    return true;
}

// False means that the type has no such curve, and k is left as it came. The looper and the
// analyser are not listed, as their callers handle them first.
bool Define (int32_t type, uint32_t curve, CurveKind& k)
{
    switch (type)
    {
        case controllersType: return Controllers (curve, k);
        case compressorType: return Compressor (curve, k);
        case graphicEqType: return GraphicEq (curve, k);
        case parametricEqType: return ParametricEq (curve, k);
        case cabType: return Cabinet (curve, k);
        case reverbType: return ReverbEq (curve, k);
        case multiDelayType: return MultiDelay (curve, k);
        case chorusType: case flangerType: case phaserType: return ModulationLfo (type, curve, k);
        case tremoloType: return Tremolo (curve, k);
        case filterType: return Filter (curve, k);
        case megaTapType: return MegaTap (curve, k);
        case eqMatchType: return EqMatch (curve, k);
        default: return false;
    }
}

/** The analyser's spectrum as powers: a guitar's harmonics over a falling floor, moving
    from frame to frame; as many bands as the analyser shows, nothing beyond. */
void Spectrum (const Settings& s, uint32_t frame, Curve& c)
{
    const int resolution = s.Entry (analyserBands);
    // Entries 0, 1 and 2 give 32, 64 and 128 bands, any other entry the full width.
    const int bands = resolution >= 0 && resolution <= 2 ? 32 << resolution : graphPoints;
    // Parameter 2 calms the movement, down to 0.3 of it at full; each further source entry lowers
    // the spectrum by 4 dB.
    const float settle = 1.0f - 0.7f * s.Fraction (2), source = -4.0f * (float) s.Entry (0);
    c.fill (0.0f);
    for (int j = 0; j < bands; ++j)
    {
        const float f = kLowestHz * std::pow (kHighestHz / kLowestHz, (float) j / (float) (bands - 1));
        // Falls by 10 dB an octave above 500 Hz and by 14 dB an octave below 120 Hz, level in
        // between.
        float db = -30.0f + source - 10.0f * std::max (0.0f, Octaves (f, 500.0f)) - 14.0f * std::max (0.0f, Octaves (120.0f, f));
        // Eight harmonics of 110 Hz, each a narrow peak about a tenth of an octave to either side;
        // the first adds 12 dB, the second 6, the eighth 1.5.
        for (int h = 1; h <= 8; ++h)
        {
            const float x = Octaves (f, 110.0f * (float) h) * 10.0f;
            db += 12.0f / (float) h * std::exp (-x * x);
        }
        db += 5.0f * settle * Noise (frame, (uint32_t) j) + 3.0f * std::sin ((float) frame * 0.21f + (float) j * 0.4f);
        // Power, not amplitude, hence the division by 10: -30 dB becomes 0.001.
        c[(size_t) j] = std::pow (10.0f, db / 10.0f);
    }
}

/** The looper's loop: strums dying away, as far as it is recorded. */
void Loop (uint32_t effect, int points, Curve& c)
{
    for (int i = 0; i < graphPoints; ++i)
    {
        // Unrecorded points are exactly 0, while recorded ones stay above 0.08, so the end of the
        // recording shows.
        if (i >= points)
        {
            c[(size_t) i] = 0.0f;
            continue;
        }
        // A strum starts every 16 points and fades to about a twentieth by its last; the first of
        // each four is accented.
        const float strum = std::exp (-(float) (i % 16) / 5.0f), accent = i % 64 < 16 ? 1.0f : 0.8f;
        c[(size_t) i] = std::clamp (0.08f + 0.8f * accent * strum * (0.85f + 0.15f * Noise (effect, (uint32_t) i)), 0.0f, 1.0f);
    }
}

// A looper not seen before counts as fully recorded, the same default that GraphPointsOf uses when
// it finds no entry.
int& LoopPoints (GraphState& g, uint32_t effect)
{
    return g.loopPoints.try_emplace (effect, graphPoints).first->second;
}

// Four bytes a point, copied in the byte order of the machine it runs on.
Bytes Encode (const Curve& c)
{
    Bytes b ((size_t) graphPoints * 4, 0);
    for (int i = 0; i < graphPoints; ++i)
    {
        const uint32_t bits = FloatBits (c[(size_t) i]);
        std::memcpy (b.data() + 4 * i, &bits, 4);
    }
    return b;
}
} // namespace

// For the looper and the analyser this moves the state on with each call, so a second read is not
// the same as the first.
bool GraphStamp (UnitState& state, uint32_t effect, uint32_t curve, uint32_t& stamp)
{
    const int32_t type = FindEffectIdType ((int32_t) effect);
    auto& g = state.panels.graphs;
    if (type == looperType && curve == 0)
    {
        // A recording loop grows with every look at it; a new recording starts it afresh.
        const bool recording = Settings { state, effect }.Entry (looperRecord) != 0;
        auto& points = LoopPoints (g, effect);
        if (recording && ! g.recording[effect])
            points = 0;
        // The first look at a new recording gives 8, the next 16, until the graph is full. When
        // the recording stops, the count stays where it was.
        if (recording)
            points = std::min (graphPoints, points + kLoopPointsPerRead);
        g.recording[effect] = recording;
        stamp = (uint32_t) points;
        return true;
    }
    if (type == analyserType && curve == 0)
    {
        stamp = ++g.frames[effect];
        // The counter may wrap around to 0, which is kept for a curve never fetched, so that value
        // is skipped.
        if (stamp == 0)
            stamp = ++g.frames[effect];
        return true;
    }
    CurveKind kind;
    if (! Define (type, curve, kind))
        return false;
    const Settings s { state, effect };
    uint32_t h = Mix (2166136261u, curve);
    // The parameter's number goes in with its value, so two parameters that swap values still
    // change the hash. One never written hashes like a 0.
    for (auto p : kind.shaping)
        h = Mix (Mix (h, p), FloatBits (s.Stored (p)));
    // The result lies within 1 to 0x3FFFFFFF.
    stamp = h % 0x3FFFFFFFu + 1u; // never 0, the stamp of a curve never fetched
    return true;
}

// Reads the counters without moving them, so repeated calls give the same points until the next
// GraphStamp. On false, `out` is untouched.
bool GraphPointsOf (const UnitState& state, uint32_t effect, uint32_t curve, Bytes& out)
{
    const int32_t type = FindEffectIdType ((int32_t) effect);
    const Settings s { state, effect };
    Curve c {};
    if (type == looperType && curve == 0)
    {
        auto it = state.panels.graphs.loopPoints.find (effect);
        Loop (effect, it != state.panels.graphs.loopPoints.end() ? it->second : graphPoints, c);
    }
    else if (type == analyserType && curve == 0)
    {
        auto it = state.panels.graphs.frames.find (effect);
        Spectrum (s, it != state.panels.graphs.frames.end() ? it->second : 0, c);
    }
    else
    {
        CurveKind kind;
        if (! Define (type, curve, kind))
            return false;
        kind.draw (s, c);
    }
    out = Encode (c);
    return true;
}

bool MeasureLiveLevel (UnitState& state, uint32_t effect, uint32_t parameter)
{
    const int32_t type = FindEffectIdType ((int32_t) effect);
    const bool looper = type == looperType && parameter == looperLevel;
    const bool compressor = type == compressorType && (parameter == compressorInputMark || parameter == compressorOutputMark);
    if (! looper && ! compressor)
        return false;
    // The counter is kept for each effect, so each compressor and looper plays its phrase
    // independently.
    auto& frame = state.panels.graphs.frames[effect];
    // The output mark stands where the last input mark put the curve.
    if (parameter != compressorOutputMark)
        ++frame;
    // A pluck every 20 frames; three loud ones are followed by a soft one, and then the 80 frames
    // repeat. The input peaks at 0.85 in the loud part and at 0.325 in the soft one.
    const float pluck = std::exp (-(float) (frame % 20) / 5.0f), phrase = frame % 80 < 60 ? 1.0f : 0.3f;
    const float input = std::clamp (0.1f + 0.75f * pluck * phrase, 0.0f, 1.0f);
    float level = input;
    if (parameter == compressorOutputMark)
    {
        CurveKind kind;
        Curve c {};
        Compressor (0, kind);
        kind.draw (Settings { state, effect }, c);
        // The curve's horizontal axis is the input level, so the input's place along it gives the
        // output: 0.85 reads the point 85 percent of the way across.
        level = c[(size_t) std::lround (input * (float) (graphPoints - 1))];
    }
    // The level is handed back through the parameter map; the return value only says whether this
    // parameter is a live level.
    state.parameters[{ effect, parameter }] = level;
    return true;
}

namespace
{
/** Stores a fraction of a parameter's range as the unit keeps it, unless the preset has a value. */
void Seed (PresetContent& c, uint32_t effect, uint32_t param, float fraction)
{
    ParamDescription d;
    float value = fraction;
    // A list needs a whole entry: fraction 0.4 of a list from 0 to 4 is 1.6 and is kept as 2.
    // Plain or undescribed parameters keep the fraction itself.
    if (DescribeEffectParam (effect, param, d) && d.form != ValueForm::plain)
        value = d.form == ValueForm::entries ? std::round (d.minimum + fraction * (d.maximum - d.minimum))
                                             : d.minimum + fraction * (d.maximum - d.minimum);
    c.parameters.emplace (std::make_pair (effect, param), value);
}

/** A frequency, kept in kilohertz or as its place on the graphs' axis, as the curves read it. */
void SeedHz (PresetContent& c, uint32_t effect, uint32_t param, float hertz)
{
    ParamDescription d;
    // With a display scale of 1000, 120 Hz is kept as 0.12. The other branch undoes Hertz, so
    // about 632 Hz becomes 0.5.
    if (DescribeEffectParam (effect, param, d) && d.form == ValueForm::frequency)
        c.parameters.emplace (std::make_pair (effect, param), hertz / d.displayScale);
    else
        Seed (c, effect, param, std::log (hertz / kLowestHz) / std::log (kHighestHz / kLowestHz));
}

/** A gain in decibels, kept as such or as its place in the curves' range. */
void SeedDb (PresetContent& c, uint32_t effect, uint32_t param, float decibels)
{
    ParamDescription d;
    // The other branch undoes GainDb: 6 dB becomes 0.75.
    if (DescribeEffectParam (effect, param, d) && d.form == ValueForm::decibels)
        c.parameters.emplace (std::make_pair (effect, param), decibels);
    else
        Seed (c, effect, param, 0.5f + decibels / kResponseRangeDb);
}

// Parameter numbers here must match those the drawing functions above read. Types without a case
// get no values and draw from zeros.
void SeedBlock (PresetContent& c, uint32_t effect, int32_t type)
{
    auto seed = [&] (uint32_t param, float fraction) { Seed (c, effect, param, fraction); };
    auto hz = [&] (uint32_t param, float hertz) { SeedHz (c, effect, param, hertz); };
    auto db = [&] (uint32_t param, float decibels) { SeedDb (c, effect, param, decibels); };
    switch (type)
    {
        // Compressor reads these fractions as a threshold of -27 dB, a ratio of about 4.8 and a
        // knee of 4.8 dB.
        case compressorType: seed (0, 0.55f); seed (1, 0.45f); seed (5, 0.4f); break;
        case graphicEqType:
        {
            // Raised lows and highs around a dip in the middle, in decibels for the ten bands.
            const float smile[] = { 3.5f, 2.5f, 1.0f, -0.5f, -1.5f, -1.2f, 0.0f, 1.5f, 3.0f, 2.5f };
            for (uint32_t band = 0; band < 10; ++band)
                db (band, smile[band]);
            seed (16, 0.4f);
            break;
        }
        case parametricEqType:
        {
            const float freqs[] = { 90.0f, 300.0f, 800.0f, 2500.0f, 8000.0f }, gains[] = { 2.5f, -2.0f, 1.5f, 3.0f, -1.5f };
            for (uint32_t band = 0; band < 5; ++band)
            {
                hz (band, freqs[band]);
                seed (5 + band, 0.35f);
                db (10 + band, gains[band]);
            }
            break;
        }
        case cabType: seed (8, 0.5f); seed (9, 0.45f); seed (21, 0.6f); break; // the second cab a little lower, its microphone closer
        case reverbType:
            hz (10, 120.0f); hz (2, 7000.0f); hz (26, 400.0f); hz (27, 3000.0f);
            seed (28, 0.3f); seed (29, 0.4f); db (30, -2.5f); db (31, 2.0f);
            break;
        case multiDelayType:
            // Each tap comes later and softer than the one before: times 0.2 to 0.86, levels 0.9
            // to 0.36.
            for (uint32_t tap = 0; tap < 4; ++tap)
            {
                seed (1 + tap, 0.2f + 0.22f * (float) tap);
                seed (9 + tap, 0.9f - 0.18f * (float) tap);
                seed (13 + tap, 0.4f);
            }
            seed (41, 0.8f);
            break;
        case chorusType: seed (4, 0.5f); break;
        case flangerType: seed (3, 0.6f); seed (8, 0.2f); break;
        case phaserType: seed (5, 0.55f); break;
        case tremoloType: seed (3, 0.6f); seed (4, 0.5f); break;
        case filterType: hz (1, 900.0f); seed (2, 0.5f); db (3, 6.0f); break;
        case megaTapType: seed (2, 0.8f); seed (3, 0.35f); seed (7, 0.4f); seed (8, 0.3f); break;
        case eqMatchType: seed (0, 0.8f); seed (1, 0.35f); seed (20, 0.5f); break;
        default: break;
    }
}
} // namespace

// Values already in the preset win, since the seeding only adds missing ones; calling it again
// changes nothing.
void SeedGraphShapes (PresetContent& c)
{
    for (auto word : c.grid)
    {
        // The low 16 bits of a grid word hold the effect id; 0 and ids from 1024 up are passed
        // over.
        const uint32_t effect = word & 0xFFFFu;
        if (effect != 0 && effect < 1024)
            SeedBlock (c, effect, FindEffectIdType ((int32_t) effect));
    }
    // The controllers belong to every preset: their LFOs swing, their envelopes rise and fall.
    for (uint32_t lfo = 0; lfo < 2; ++lfo)
    {
        // LFO 1 takes the first shape; LFO 2 gets fraction 1, which is the last entry of a
        // described list or entry 1 where the value is plain.
        Seed (c, controllersBlock, lfo * 6, (float) lfo);
        Seed (c, controllersBlock, lfo * 6 + 2, 0.7f - 0.2f * (float) lfo);
        Seed (c, controllersBlock, lfo * 6 + 3, 0.5f);
    }
    // The same two bases as in Controllers, followed by attack, decay, sustain, level and release
    // in that order.
    for (uint32_t base : { 14u, 22u })
    {
        Seed (c, controllersBlock, base, 0.15f);
        Seed (c, controllersBlock, base + 1, 0.35f);
        Seed (c, controllersBlock, base + 2, 0.6f);
        Seed (c, controllersBlock, base + 3, 0.9f);
        Seed (c, controllersBlock, base + 4, 0.45f);
    }
}
} // namespace tk7sim
