#include "sim/SimulatedUnit.h"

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

Bytes GraphCurve (uint32_t effect, uint32_t curve, uint32_t revision)
{
    Bytes b (512, 0);
    for (uint32_t i = 0; i < 128; ++i)
        Put32 (b, 4 * i, FloatBits ((float) i / 127.0f * (float) (curve + 1) + (float) (effect % 7) + 0.01f * (float) (revision % 100)));
    return b;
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
            // A stamp set by a test, else the block's change count: the stamp
            // changes exactly when the curve does.
            auto it = p.graphInfo.find ({ q.effect, q.parameter });
            r.value = it != p.graphInfo.end() ? it->second : p.watched[q.effect];
            r.data.assign (12, 0);
            Put32 (r.data, 0, r.value);
            Put32 (r.data, 4, 128);
            Put32 (r.data, 8, 4);
            return true;
        }
        case 35: // graph curve
            if (q.parameter > 3)
                r.extra = statusOutOfRange;
            else
                r.data = GraphCurve (q.effect, q.parameter, p.graphInfo.count ({ q.effect, q.parameter }) != 0 ? 0 : p.watched[q.effect]);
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
            auto it = p.watched.find (q.effect);
            r.value = it != p.watched.end() ? it->second : 0;
            return true;
        }
        default:
            return false;
    }
}
} // namespace tk7sim
