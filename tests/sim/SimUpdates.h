#pragma once
// What the simulated unit does with the update streams the firmware tool
// sends (unit firmware 0x7D-0x7F, data updates 0x6D-0x6F, Variobox data
// 0x5D-0x5F, foot-controller firmware 0x04) and with a system restore
// (0x51), and the files of our own image layout that tests send it.
//
// Image layout: a header (function base) carrying the version the image
// installs (major, minor: one septet each), the image size (4 septets) and
// the sum of its bytes (4 septets, modulo 2^28); data messages (base + 1)
// whose payload bytes are the image, 7 bits each; an end message (base + 2)
// without payload. A foot-controller image is 0x04 messages throughout,
// after the tool's lead 0x04 04 04 00 00, which the unit leaves unanswered.
#include "sim/SimWire.h"

#include <chrono>

namespace tk7sim
{
/** After a firmware install the unit goes on programming (answering
    nothing) for unitRestartAfterMs once it acknowledged the image's end, then
    restarts: its link is away for unitRestartDownMs. */
constexpr int unitRestartAfterMs = 1000, unitRestartDownMs = 3000;

struct UpdateState
{
    /** How long programming takes after a whole firmware image arrived; the
        identity reports the new version from then on. */
    int programmingDelayMs = 0;
    std::chrono::steady_clock::time_point programmedAt;
    bool programming = false;
    uint8_t pendingMajor = 0, pendingMinor = 0;
    /** After programming a firmware image the unit restarts, as the unit
        does: its link drops restartAfterMs after the end is acknowledged and
        is back after this many ms, reporting the installed version (-1: the
        unit carries on without a restart). */
    int restartDownMs = unitRestartDownMs;
    int restartAfterMs = unitRestartAfterMs;
    int firmwareInstalls = 0, dataUpdates = 0, varioboxUpdates = 0, footControllerUpdates = 0;
    /** Restarts after a firmware install, counted once the unit is back. */
    int restarts = 0;
    int footControllerLeads = 0;
    /** The settings of the last system restore, as the unit applied them;
        the made-up settings until one arrives (SystemSettings). */
    Bytes systemSettings;
    int systemRestores = 0;
    struct SYSTEM_RESTORE
    {
        bool open = false;
        uint32_t size = 0;
        Bytes data;
    } restore;

    // The image being received
    uint8_t base = 0;
    bool open = false;
    uint8_t major = 0, minor = 0;
    uint32_t size = 0, sum = 0;
    Bytes image;
};

/** The functions of an image kind: firmware 0x7D, data update 0x6D, Variobox 0x5D. */
constexpr uint8_t firmwareBase = 0x7D, dataUpdateBase = 0x6D, varioboxBase = 0x5D, footControllerFunction = 0x04;
constexpr size_t imageBytesPerMessage = 256;

/** The system backup request, answered as a restore sends the settings
    back: a 0x51 header announcing their size in bytes (three septets), 0x52
    data messages of up to 1024 of them (7-bit values) and a 0x53 end. */
constexpr uint8_t systemBackupFunction = 0x43;
constexpr uint8_t systemHeaderFunction = 0x51, systemDataFunction = 0x52, systemEndFunction = 0x53;
constexpr size_t systemBytesPerMessage = 1024;
/** The unit's system settings: the last restore's, else made-up ones of
    this size. */
constexpr size_t systemSettingsSize = 2500;
const Bytes& SystemSettings (UpdateState& state);
/** The replies to a system backup request. */
std::vector<Bytes> SystemBackup (uint8_t model, UpdateState& state);

/** A whole image file of our layout for `model`. */
Bytes BuildUpdateImageFile (uint8_t model, uint8_t base, uint8_t major, uint8_t minor, const Bytes& image);
/** A foot-controller firmware file: 0x04 messages of the image's bytes. */
Bytes BuildFootControllerFile (uint8_t model, const Bytes& image);
/** A made-up image of `size` bytes (7-bit values). */
Bytes MakeImage (size_t size, uint8_t seed);
} // namespace tk7sim
