/*
 * Answers parameter queries by looking the request's ids up in the maps of ParameterState, mostly
 * with a default for an entry that is not set. A query that fails still returns true and carries
 * its status in `extra`. Sub-functions 58, 87 and 89 change the state, and 57, 88 and 90 read
 * those changes back.
 */
#include "sim/SimParameters.h"

#include <cstring>

namespace tk7sim
{
namespace
{
constexpr uint32_t statusOutOfRange = 2;
constexpr uint32_t firstModifierId = 3, lastModifierId = 34;

// Overwrites four bytes in place without growing `b`, so the record must have its full size
// beforehand.
void Put32 (Bytes& b, size_t offset, uint32_t v)
{
    std::memcpy (b.data() + offset, &v, 4); // the unit's records are little-endian
}

/** The scene a per-scene request names in its one data byte. */
bool SceneOf (const Generic& q, uint32_t& scene)
{
    // `scene` is left as it was when the byte is missing or above 7.
    if (q.data.empty() || q.data[0] > 7)
        return false;
    scene = q.data[0];
    return true;
}
} // namespace

Bytes DefinitionRecord (uint32_t paramId, uint32_t flags, float minimum, float maximum, float displayScale,
                        float fourthValue, bool hasNames, uint16_t attributes)
{
    Bytes b (32, 0);
    Put32 (b, 0, paramId);
    Put32 (b, 4, flags);
    Put32 (b, 8, FloatBits (minimum));
    Put32 (b, 12, FloatBits (maximum));
    Put32 (b, 16, FloatBits (displayScale));
    Put32 (b, 20, FloatBits (fourthValue));
    Put32 (b, 24, hasNames ? 1u : 0u);
    // Low byte first: attributes 0x0102 are stored as 02 01. Bytes 30 and 31 stay zero.
    b[28] = (uint8_t) (attributes & 0xFF);
    b[29] = (uint8_t) (attributes >> 8);
    return b;
}

Bytes GraphCurve (uint32_t effect, uint32_t curve)
{
    Bytes b (512, 0);
    // A straight line from effect % 7, rising by curve + 1, so the curves of one effect differ.
    // Effect 58 with curve 1 runs from 2 to 4.
    for (uint32_t i = 0; i < 128; ++i)
        Put32 (b, 4 * i, FloatBits ((float) i / 127.0f * (float) (curve + 1) + (float) (effect % 7)));
    return b;
}

bool AnswerParameterQuery (ParameterState& s, const Generic& q, Generic& r)
{
    const ParamKey key { q.effect, q.parameter };
    uint32_t scene = 0;
    switch (q.subFunction)
    {
        case 28:
        {
            auto it = s.definitions.find (key);
            r.data = it != s.definitions.end() ? it->second : DefinitionRecord (q.parameter, 0, 0.0f, 1.0f);
            return true;
        }
        case 31:
        {
            auto it = s.valueNames.find (key);
            // A parameter without names gets the same status as an index past its last name.
            if (it == s.valueNames.end() || q.value >= it->second.size())
            {
                r.extra = statusOutOfRange;
                return true;
            }
            r.value = q.value;
            r.data = TextBlock (it->second[q.value], 32);
            return true;
        }
        case 34:
        {
            auto it = s.graphInfo.find (key);
            r.value = it != s.graphInfo.end() ? it->second : 0;
            r.data.assign (12, 0);
            // The value is sent twice, in the reply's value field and in the first data word; 128
            // is the number of points GraphCurve makes.
            Put32 (r.data, 0, r.value);
            Put32 (r.data, 4, 128);
            Put32 (r.data, 8, 4);
            return true;
        }
        case 35:
            // The parameter field is the curve number here, 0 to 3, not a parameter id.
            if (q.parameter > 3)
                r.extra = statusOutOfRange;
            else
                r.data = GraphCurve (q.effect, q.parameter);
            return true;
        case 57:
        {
            auto it = s.modifiers.find (key);
            r.value = it != s.modifiers.end() ? it->second : 0;
            return true;
        }
        case 58:
        {
            // Looking the key up creates an entry of 0 when there is none, and the loop fills it
            // only then, so attaching twice returns the same id. With 3 and 5 taken, the next
            // parameter gets 4. When all ids are taken the entry stays 0, which sub-function 57
            // also answers for a parameter without a modifier.
            auto& id = s.modifiers[key];
            for (uint32_t candidate = firstModifierId; id == 0 && candidate <= lastModifierId; ++candidate)
            {
                bool used = false;
                for (auto& [k, v] : s.modifiers)
                    used = used || v == candidate;
                if (! used)
                    id = candidate;
            }
            r.value = id;
            if (id == 0)
                r.extra = statusOutOfRange; // every modifier is in use
            return true;
        }
        case 75:
        {
            auto it = s.cabNames.find (q.value);
            const std::string name = it != s.cabNames.end() ? it->second.first : "";
            r.value = it != s.cabNames.end() ? it->second.second : 0;
            r.data = name.empty() ? Bytes (32, 0x80) : TextBlock (name, 32); // 0x80 marks an empty slot
            return true;
        }
        case 81:
            r.extra = s.panelStatus;
            return true;
        case 87:
        case 89:
            if (! SceneOf (q, scene))
                r.extra = statusOutOfRange;
            else
                (q.subFunction == 87 ? s.sceneChannels : s.sceneBypass)[{ scene, q.effect }] = q.value;
            return true;
        case 88:
        case 90:
        {
            if (! SceneOf (q, scene))
            {
                r.extra = statusOutOfRange;
                return true;
            }
            // The choice of table must mirror the one for 87 and 89, or a read would not find what
            // was written.
            auto& table = q.subFunction == 88 ? s.sceneChannels : s.sceneBypass;
            auto it = table.find ({ scene, q.effect });
            r.value = it != table.end() ? it->second : 0;
            return true;
        }
        case 131:
        {
            auto it = s.watched.find (q.effect);
            r.value = it != s.watched.end() ? it->second : 0;
            return true;
        }
        default:
            return false;
    }
}
} // namespace tk7sim
