#include "sim/SimulatedUnit.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tk7sim
{
namespace
{
void Put32 (Bytes& b, size_t offset, uint32_t v)
{
    std::memcpy (b.data() + offset, &v, 4); // the unit's records are little-endian
}

/** The scene a per-scene request names in its one data byte. */
bool SceneOf (const Generic& q, int& scene)
{
    if (q.data.empty() || q.data[0] > 7)
        return false;
    scene = q.data[0];
    return true;
}
} // namespace

Bytes ModifierCurve (float start, float mid, float end, float slope)
{
    Bytes b (512, 0);
    const float bend = std::pow (4.0f, (std::clamp (slope, 0.0f, 1.0f) - 0.5f) * 2.0f);
    for (uint32_t i = 0; i < 128; ++i)
    {
        const float x = (float) i / 127.0f;
        const bool first = x < 0.5f;
        const float u = std::pow (first ? x * 2.0f : (x - 0.5f) * 2.0f, bend);
        const float y = first ? start + (mid - start) * u : mid + (end - mid) * u;
        Put32 (b, 4 * i, FloatBits (std::clamp (y, 0.0f, 1.0f)));
    }
    return b;
}

Bytes GraphCurve (uint32_t effect, uint32_t curve, uint32_t revision)
{
    Bytes b (512, 0);
    for (uint32_t i = 0; i < 128; ++i)
        Put32 (b, 4 * i, FloatBits ((float) i / 127.0f * (float) (curve + 1) + (float) (effect % 7) + 0.01f * (float) (revision % 100)));
    return b;
}

std::vector<Bytes> SimulatedUnit::AnswerTunerMode (const uint8_t* m, size_t n)
{
    if (n < 8)
        return {};
    const uint8_t data = m[6];
    auto& p = state.panels;
    p.tunerMessages.push_back (data);
    if (data == 0x1E)
    {
        p.tunerMode = true;
        // Readings the unit starts from: an A# a little flat on the fifth string.
        auto& v = state.parameters;
        v.try_emplace ({ 35u, 1u }, 13.0f);
        v.try_emplace ({ 35u, 2u }, 466.2f);
        v.try_emplace ({ 35u, 3u }, -12.0f);
        v.try_emplace ({ 35u, 4u }, 4.0f);
    }
    else if (data == 0x08)
        p.tunerMode = false;
    // Acknowledged as the unit acknowledges its one-way messages: 0x64 with the function and result 0.
    return { Frame (state.model, 0x64, { 0x12, 0x00 }) };
}

bool SimulatedUnit::AnswerTunerReading (const Generic& q, Generic& r)
{
    auto& s = state;
    const bool tunerBlock = q.effect == 35 && q.parameter >= 1 && q.parameter <= 4;
    const bool global = q.effect == 1 && (q.parameter == 8 || q.parameter == 8646);
    if (! tunerBlock && ! global)
        return false;
    auto& p = s.panels;
    // The reading moves on when its note is read, the first of the four a tuner asks for in
    // turn, so the note, frequency, cents and string it is shown together come from one moment.
    if (tunerBlock && q.parameter == 1 && p.tunerMotion)
    {
        // The string settles towards pitch and starts again: -40 to +40 cents.
        ++p.tunerReads;
        // Every 81 reads the next string is played: its note and number move on.
        const int string = (p.tunerReads / 81) % 6;
        const int notes[6] = { 7, 2, 10, 5, 0, 7 };           // E, B, G, D, A, E (from A)
        const float open[6] = { 329.63f, 246.94f, 196.0f, 146.83f, 110.0f, 82.41f };
        const float cents = (float) ((p.tunerReads * 7) % 81 - 40) * 0.93f;
        s.parameters[{ 35u, 1u }] = (float) notes[string];
        s.parameters[{ 35u, 4u }] = (float) string;
        s.parameters[{ 35u, 3u }] = cents;
        s.parameters[{ 35u, 2u }] = open[string] * std::pow (2.0f, cents / 1200.0f);
    }
    r.value = FloatBits (s.parameters[{ q.effect, q.parameter }]);
    return true;
}

bool SimulatedUnit::AnswerPanelQuery (const Generic& q, Generic& r)
{
    auto& s = state;
    auto& p = s.panels;
    int scene = 0;
    switch (q.subFunction)
    {
        case 34: // graph information
        {
            if (IsModifierBlock (q.effect))
            {
                // A modifier's curve k (the parameter field): its point count.
                if (q.parameter > 3)
                    r.extra = statusOutOfRange;
                else
                    r.value = ModifierCurvePointCount (p.modifierCurveRevision[q.effect]);
                return true;
            }
            // A stamp set by a test, else the stamp of the curve the block draws, else the
            // block's change count: the stamp changes exactly when the curve does.
            auto it = p.graphInfo.find ({ q.effect, q.parameter });
            uint32_t drawn = 0;
            if (it != p.graphInfo.end())
                r.value = it->second;
            else if (q.parameter <= 3 && GraphStamp (s, q.effect, q.parameter, drawn))
                r.value = drawn;
            else
                r.value = p.Watched (q.effect);
            r.data.assign (12, 0);
            Put32 (r.data, 0, r.value);
            Put32 (r.data, 4, 128);
            Put32 (r.data, 8, 4);
            return true;
        }
        case 35: // graph curve
            if (q.parameter > 3)
                r.extra = statusOutOfRange;
            else if (IsModifierBlock (q.effect))
            {
                auto value = [&] (uint32_t parameter, float otherwise) {
                    auto it = s.parameters.find ({ q.effect, parameter });
                    return it != s.parameters.end() ? it->second : otherwise;
                };
                r.data = ModifierCurve (value (3, 0.0f), value (4, 0.5f), value (5, 1.0f), value (6, 0.5f));
            }
            else if (! GraphPointsOf (s, q.effect, q.parameter, r.data))
                r.data = GraphCurve (q.effect, q.parameter, p.graphInfo.count ({ q.effect, q.parameter }) != 0 ? 0 : p.Watched (q.effect));
            return true;
        case 81: // panel request
            r.extra = p.panelStatus;
            return true;
        case 87: // set a block's channel in a scene
        case 89: // set a block's bypass in a scene
            if (! SceneOf (q, scene))
                r.extra = statusOutOfRange;
            else if (scene != s.currentScene)
                (q.subFunction == 87 ? s.sceneChannels : s.sceneBypass)[(size_t) scene][q.effect] = q.value;
            else if (q.subFunction == 87)
                SelectChannel (s, q.effect, q.value);
            else
                s.bypass[q.effect] = q.value;
            return true;
        case 88: // a block's channel in a scene
        case 90: // a block's bypass in a scene
        {
            if (! SceneOf (q, scene))
            {
                r.extra = statusOutOfRange;
                return true;
            }
            const bool current = scene == s.currentScene;
            const auto& table = q.subFunction == 88 ? (current ? s.channels : s.sceneChannels[(size_t) scene])
                                                    : (current ? s.bypass : s.sceneBypass[(size_t) scene]);
            auto it = table.find (q.effect);
            r.value = it != table.end() ? it->second : 0;
            return true;
        }
        case 76: // level of an I/O meter
            if (! IsMeterId ((uint32_t) q.parameter))
                r.extra = statusOutOfRange;
            else
            {
                auto it = s.meters.levels.find ((uint32_t) q.parameter);
                r.value = FloatBits (it != s.meters.levels.end() ? it->second : 0.0f);
            }
            return true;
        case 155: // overload state of the current preset
            r.value = (uint32_t) s.overload;
            return true;
        case 160: // the load from which the editor warns, from firmware 6.01 on
            if (! s.FirmwareAtLeast (6, 1))
                r.extra = statusUnsupported;
            else
                r.value = s.cpuThresholdBits;
            return true;
        case 131: // watched value
        {
            r.value = p.Watched (q.effect);
            return true;
        }
        default:
            return false;
    }
}
} // namespace tk7sim
