#pragma once
#include <cstdint>

/** One parameter write: the block, the parameter, the generic sub-function
    that carries it (9 to 16 or 82) and the value. */
struct PARAM_SET
{
    uint16_t effectId = 0;
    uint16_t paramId = 0;
    int32_t subFunction = 0;
    float value = 0.0f;
};
