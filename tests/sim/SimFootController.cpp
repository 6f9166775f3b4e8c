#include "sim/SimFootController.h"

#include "device/FootControllerMap.h"

#include <algorithm>
#include <string>

namespace tk7sim
{
namespace
{
constexpr uint32_t kResetSubFunction = 15;

bool IsFootControllerBlock (uint32_t effectId) noexcept
{
    return effectId == kFootControllerEffectId || effectId == kPresetPbEffectId;
}

bool IsWrite (uint32_t subFunction) noexcept
{
    return (subFunction >= 9 && subFunction <= 16) || subFunction == 82;
}

int32_t DefaultOf (uint32_t effectId, uint32_t paramId)
{
    const auto& params = GetFootControllerParams ((uint16_t) effectId);
    auto it = std::lower_bound (params.begin(), params.end(), paramId,
                                [] (const PB_PARAM_INFO& info, uint32_t id) { return info.paramId < id; });
    return it != params.end() && it->paramId == paramId ? it->defaultValue : 0;
}
} // namespace

void FootControllerState::Reset()
{
    values.clear();
    for (auto effectId : { kFootControllerEffectId, kPresetPbEffectId })
        for (auto& info : GetFootControllerParams (effectId))
            values[{ effectId, info.paramId }] = (int16_t) info.defaultValue;
}

int32_t FootControllerState::Get (uint32_t effectId, uint32_t paramId) const
{
    auto it = values.find ({ effectId, paramId });
    return it == values.end() ? 0 : it->second;
}

void FootControllerState::Set (uint32_t effectId, uint32_t paramId, int32_t value)
{
    auto it = values.find ({ effectId, paramId });
    if (it != values.end())
        it->second = (int16_t) value;
}

std::string FootControllerState::TextAt (uint32_t effectId, uint32_t paramId) const
{
    uint16_t start = 0;
    int32_t length = 0;
    if (! FindFootControllerTextGroup ((uint16_t) effectId, (uint16_t) paramId, start, length))
        return std::to_string (Get (effectId, paramId));

    std::string text;
    for (uint32_t id = paramId; id < (uint32_t) (start + length); ++id)
    {
        const auto c = Get (effectId, id);
        if (c <= 0 || c > 0x7F)
            break;
        text += (char) c;
    }
    return text;
}

FOOT_CONTROLLER_ANSWER AnswerFootController (FootControllerState& state, const Generic& q, Generic& r, uint32_t failStatus)
{
    const bool write = IsWrite (q.subFunction);
    if (! IsFootControllerBlock (q.effect) || ! (q.subFunction == 26 || q.subFunction == 27 || write))
        return FC_NOT_MINE;

    const FootControllerState::Key key { q.effect, q.parameter };
    if (write && state.unansweredWrites.count (key) != 0)
        return FC_UNANSWERED;
    if (! state.Has (q.effect, q.parameter) || state.failing.count (key) != 0)
    {
        r.extra = failStatus;
        return FC_ANSWERED;
    }

    r.extra = 0;
    if (write)
    {
        const auto value = q.subFunction == kResetSubFunction ? DefaultOf (q.effect, q.parameter)
                                                               : (int32_t) BitsFloat (q.value);
        state.Set (q.effect, q.parameter, value);
    }

    const auto value = state.Get (q.effect, q.parameter);
    if (q.subFunction == 27)
    {
        r.value = (uint16_t) value;
        return FC_ANSWERED;
    }

    r.value = FloatBits ((float) value);
    const auto text = state.TextAt (q.effect, q.parameter);
    r.data = TextBlock (text, std::min<size_t> (text.size() + 1, 32));
    return FC_ANSWERED;
}
} // namespace tk7sim
