#include "sim/SimulatedUnit.h"

#include <cstdio>
#include <cstring>

namespace tk7sim
{
namespace
{
constexpr uint32_t statusOk = 0;
constexpr uint32_t statusOutOfRange = 2;

std::string ValueText (float v)
{
    char text[32];
    std::snprintf (text, sizeof (text), "%.2f", (double) v);
    return text;
}

void PutInt32 (Bytes& b, size_t offset, int32_t v)
{
    std::memcpy (b.data() + offset, &v, 4); // the unit's records are little-endian
}

std::string TextFrom (const Bytes& data, size_t max)
{
    std::string s;
    for (size_t i = 0; i < data.size() && i < max && data[i] != 0; ++i)
        s += (char) data[i];
    while (! s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}
} // namespace

SimulatedUnit::SimulatedUnit()
{
    for (size_t i = 0; i < state.presetNames.size(); ++i)
        state.presetNames[i] = "Preset " + std::to_string (i + 1);
    for (size_t i = 0; i < state.sceneNames.size(); ++i)
        state.sceneNames[i] = "Scene " + std::to_string (i + 1);
}

int SimulatedUnit::ReceivedCount (uint8_t function) const
{
    std::lock_guard<std::recursive_mutex> g (lock);
    auto it = received.find (function);
    return it == received.end() ? 0 : it->second;
}

std::vector<Bytes> SimulatedUnit::Answer (const uint8_t* m, size_t n)
{
    if (m == nullptr || ! IsValidFrame (m, n))
        return {};
    std::lock_guard<std::recursive_mutex> g (lock);
    const uint8_t model = m[4];
    const uint8_t function = m[5];
    ++received[function];

    if (function == 0x00 && (model == anyModel || model == state.model))
        return { Frame (state.model, 0x64, { 0x00, 0x00 }) }; // discovery: "function 0 acknowledged"
    if (model != state.model)
        return {};

    switch (function)
    {
        case 0x08:
        {
            Bytes p { (uint8_t) (state.firmwareMajor & 0x7F), (uint8_t) (state.firmwareMinor & 0x7F),
                      (uint8_t) (state.further4 & 0x7F), (uint8_t) (state.further5 & 0x7F) };
            for (auto c : TextBlock (state.name, 32))
                p.push_back (c & 0x7F);
            return { Frame (state.model, 0x08, p) };
        }
        case 0x47:
        {
            Bytes p;
            for (auto v : state.systemInfo)
                PutSeptets (p, v, 2);
            return { Frame (state.model, 0x47, p) };
        }
        case 0x01:
        {
            Generic request;
            if (! Generic::Decode (m, n, request))
                return {};
            Generic reply;
            reply.subFunction = request.subFunction;
            reply.effect = request.effect;
            reply.parameter = request.parameter;
            if (! AnswerGeneric (request, reply))
                return {};
            return { reply.Encode (state.model) };
        }
        default:
            return AnswerOther (function, m, n);
    }
}

std::vector<Bytes> SimulatedUnit::AnswerOther (uint8_t, const uint8_t*, size_t)
{
    return {};
}

bool SimulatedUnit::AnswerGeneric (const Generic& q, Generic& r)
{
    auto& s = state;
    const auto key = std::make_pair (q.effect, q.parameter);
    r.extra = statusOk;

    switch (q.subFunction)
    {
        case 9: case 10: case 11: case 12: case 13: case 14: case 15: case 16: case 82:
        {
            float v = BitsFloat (q.value);
            if (q.subFunction >= 10 && q.subFunction <= 13)
                v = s.parameters[key] + (q.subFunction % 2 == 0 ? 0.01f : -0.01f) * (q.subFunction >= 12 ? 10.0f : 1.0f);
            s.parameters[key] = v;
            s.edited = true;
            r.value = FloatBits (v);
            const auto text = ValueText (v);
            r.data.assign (text.begin(), text.end());
            return true;
        }
        case 18:
            s.bypass[q.effect] = q.value;
            return true;
        case 20:
            s.bypass[q.effect] = s.bypass[q.effect] == 0 ? 1 : 0;
            return true;
        case 22:
            if (q.value > 3)
                r.extra = statusOutOfRange;
            else
                s.channels[q.effect] = q.value;
            return true;
        case 23:
            r.value = s.channels[q.effect];
            return true;
        case 25:
            r.value = FloatBits (s.parameters[key]);
            return true;
        case 26:
        {
            const bool unitName = q.effect == 1 && q.parameter == 1334;
            const float v = s.parameters[key];
            r.value = FloatBits (v);
            const auto text = unitName ? s.name : ValueText (v);
            r.data = TextBlock (text, std::min<size_t> (text.size() + 1, 32));
            return true;
        }
        case 27:
            r.value = (uint32_t) (int32_t) s.parameters[key];
            return true;
        case 36:
            if (q.value > 7)
                r.extra = statusOutOfRange;
            else
                s.currentScene = (int) q.value;
            return true;
        case 37:
            r.value = (uint32_t) s.currentScene;
            return true;
        case 38:
            if (q.value >= s.presetNames.size())
                r.extra = statusOutOfRange;
            else
                s.edited = false;
            return true;
        case 39:
            if (q.value >= s.presetNames.size())
                r.extra = statusOutOfRange;
            else
            {
                s.currentPreset = (int) q.value;
                s.edited = false;
            }
            return true;
        case 40:
            s.presetNames[(size_t) s.currentPreset] = TextFrom (q.data, 32);
            return true;
        case 42:
            if (q.value >= s.presetNames.size())
            {
                r.extra = statusOutOfRange;
                return true;
            }
            r.value = q.value;
            r.data = TextBlock (s.presetNames[q.value], 32);
            return true;
        case 43:
            if (q.parameter > 7)
                r.extra = statusOutOfRange;
            else
                s.sceneNames[q.parameter] = TextFrom (q.data, 32);
            return true;
        case 46:
        {
            Bytes status (496, 0);
            PutInt32 (status, 0, s.currentPreset);
            PutInt32 (status, 4, s.edited ? 1 : 0);
            PutInt32 (status, 8, s.currentScene);
            const auto name = TextBlock (s.presetNames[(size_t) s.currentPreset], 32);
            std::copy (name.begin(), name.end(), status.begin() + 16);
            for (size_t i = 0; i < 8; ++i)
            {
                const auto scene = TextBlock (s.sceneNames[i], 32);
                std::copy (scene.begin(), scene.end(), status.begin() + 48 + (long) (32 * i));
            }
            r.data = status;
            return true;
        }
        default:
            r.extra = statusUnsupported;
            return true;
    }
}
} // namespace tk7sim
