#pragma once
// The worker-thread jobs that read the unit's name lists and parameter
// definitions, copy and paste blocks and channels, and work on whole presets
// and scenes. Their bodies are members of DeviceManagerThread spread over the
// Jobs*.cpp files; this header holds what they share.
#include "device/CabBanks.h"
#include "device/DeviceManagerThread.h"

#include <cstdint>

/** Gives jobs 2 to 4, 7 to 19, 31, 32, 34 and 35 their bodies in the job
    table, each only where the job has none (a body set by other code, a
    test's for one, stays). Every job thread of the edited model calls it when
    it is made. */
void RegisterStandardDeviceJobs();

/** Presets of a unit of that model: 384 for 0x03, 128 for 0x05 and 0x0A, 768
    or 512 for 0x06 and 0x07 by firmware, 512 for 0x08, 0x11 and 0x12; the
    fifth system-information value for 0x10 (512 when it is 0) and for any
    other model. Never more than kMaxPresetCount, whatever the unit says. */
int32_t PresetCountOfModel (const DEVICE_INFO& identity, uint32_t fifthSystemValue);

/** Bounds on loop counts that come from the unit. */
constexpr int32_t kMaxPresetCount = 1024;
constexpr int32_t kMaxParamCount = 16384;   // parameter ids travel in 14 bits
constexpr int32_t kMaxBankSlots = kCabSlotsPerBank;
constexpr int32_t kMaxBlockChannels = 4;

/** What a name that could not be read is listed as. */
extern const char* const kUnknownName;  // "<UNKNOWN>"
extern const char* const kEmptyName;    // "<EMPTY>"
