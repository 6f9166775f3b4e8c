#pragma once
// Where every list of presets takes the number of the unit's first preset.
#include "device/OstraGlobalConfiguration.h"

/** The number shown for preset 0: the offset the control bar keeps equal to
    the unit's own, 0 without a configuration. */
inline int FirstPresetNumber (const OstraGlobalConfiguration* configuration) noexcept
{
    return configuration != nullptr ? (int) configuration->m_presetNumberOffset : 0;
}
