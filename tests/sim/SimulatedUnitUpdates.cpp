// The simulated unit's side of the firmware tool's update streams and system
// restores; layouts in SimUpdates.h.
#include "sim/SimUpdates.h"
#include "sim/SimulatedUnit.h"

#include "link/DeviceIdentity.h"

#include <algorithm>

namespace tk7sim
{
namespace
{
// Plays the unit's receiving side of update streams and system restores, and builds files and
// backups in the matching layouts. Progress is kept in state.updates: a header opens a stream,
// data messages add to it, and the end applies it if it is complete. Installed firmware first
// waits as a pending version until its programming delay has passed. Restart and unplug requests
// are flags that the Take methods hand out once, under the lock.
constexpr uint32_t sumMask = (1u << 28) - 1;

uint32_t Sum (const Bytes& image)
{
    uint32_t s = 0;
    // The sum wraps at 28 bits, which is what the four septets of an update header can carry.
    for (auto b : image)
        s = (s + b) & sumMask;
    return s;
}

uint32_t Septets (const uint8_t* p, int count)
{
    uint32_t v = 0;
    // The lowest septet comes first: bytes 05 01 give 5 + 128 = 133.
    for (int i = 0; i < count; ++i)
        v |= (uint32_t) (p[i] & 0x7F) << (7 * i);
    return v;
}
} // namespace

Bytes MakeImage (size_t size, uint8_t seed)
{
    Bytes image (size);
    // Masking to seven bits lets the image travel as plain message payload. With seed 0x2B the
    // bytes start 43, 74, 105, 8.
    for (size_t i = 0; i < size; ++i)
        image[i] = (uint8_t) ((i * 31 + seed) & 0x7F);
    return image;
}

const Bytes& SystemSettings (UpdateState& state)
{
    // Made on first use and then kept, until a restore replaces them. The caller gets a reference
    // into the state, so a later restore changes what it sees.
    if (state.systemSettings.empty())
        state.systemSettings = MakeImage (systemSettingsSize, 0x2B);
    return state.systemSettings;
}

std::vector<Bytes> SystemBackup (uint8_t model, UpdateState& state)
{
    const auto& settings = SystemSettings (state);
    Bytes header;
    PutSeptets (header, (uint32_t) settings.size(), 3);
    std::vector<Bytes> replies { Frame (model, systemHeaderFunction, header) };
    // The last message carries whatever is left and may be shorter.
    for (size_t first = 0; first < settings.size(); first += systemBytesPerMessage)
        replies.push_back (Frame (model, systemDataFunction,
                                  Bytes (settings.begin() + (long) first,
                                         settings.begin() + (long) std::min (settings.size(), first + systemBytesPerMessage))));
    replies.push_back (Frame (model, systemEndFunction, {}));
    return replies;
}

Bytes BuildUpdateImageFile (uint8_t model, uint8_t base, uint8_t major, uint8_t minor, const Bytes& image)
{
    // Two version bytes, four septets of size and four of sum make the 10 bytes that
    // AnswerUpdateStream demands of a header.
    Bytes header { (uint8_t) (major & 0x7F), (uint8_t) (minor & 0x7F) };
    PutSeptets (header, (uint32_t) image.size(), 4);
    PutSeptets (header, Sum (image), 4);
    Bytes file = Frame (model, base, header);
    for (size_t at = 0; at < image.size(); at += imageBytesPerMessage)
    {
        const Bytes piece (image.begin() + (long) at, image.begin() + (long) std::min (image.size(), at + imageBytesPerMessage));
        const auto m = Frame (model, (uint8_t) (base + 1), piece);
        file.insert (file.end(), m.begin(), m.end());
    }
    const auto end = Frame (model, (uint8_t) (base + 2), {});
    file.insert (file.end(), end.begin(), end.end());
    return file;
}

Bytes BuildFootControllerFile (uint8_t model, const Bytes& image)
{
    Bytes file;
    for (size_t at = 0; at < image.size(); at += imageBytesPerMessage)
    {
        const size_t count = std::min (image.size(), at + imageBytesPerMessage) - at;
        Bytes piece (1 + count, 0x01); // a data message, never the lead's 04 04 00 00
        std::copy (image.begin() + (long) at, image.begin() + (long) (at + count), piece.begin() + 1);
        const auto m = Frame (model, footControllerFunction, piece);
        file.insert (file.end(), m.begin(), m.end());
    }
    return file;
}

void SimulatedUnit::ApplyProgrammedFirmware()
{
    auto& u = state.updates;
    // Until the delay has passed the old version stays in place. Clearing the flag makes the
    // change happen once per install.
    if (u.programming && std::chrono::steady_clock::now() - u.programmedAt >= std::chrono::milliseconds (u.programmingDelayMs))
    {
        u.programming = false;
        state.firmwareMajor = u.pendingMajor;
        state.firmwareMinor = u.pendingMinor;
    }
}

std::vector<Bytes> SimulatedUnit::AnswerUpdateStream (uint8_t function, const uint8_t* m, size_t n)
{
    auto& u = state.updates;
    const auto* payload = m + 6;
    // Six bytes precede the payload and two follow it. The subtraction is unsigned, so n must be
    // at least 8.
    const size_t payloadSize = n - 8;
    const auto ack = [&] (int code) { return std::vector<Bytes> { Frame (state.model, 0x64, { function, (uint8_t) code }) }; };

    if (function == footControllerFunction)
    {
        static const uint8_t lead[] = { 0x04, 0x04, 0x00, 0x00 };
        // The lead is recognised before StreamResultFor is asked, so it never gets an
        // acknowledgement.
        if (payloadSize == sizeof (lead) && std::memcmp (payload, lead, sizeof (lead)) == 0)
        {
            ++u.footControllerLeads; // the controller enters its loader; no answer
            return {};
        }
        const int result = StreamResultFor (m, n);
        if (result < 0)
            return {};
        // Counts accepted messages, not whole files, and only after a lead: a file of three
        // messages adds 3.
        if (result == 0 && u.footControllerLeads > 0)
            ++u.footControllerUpdates;
        return ack (result);
    }
    if (function == systemHeaderFunction || function == systemDataFunction || function == systemEndFunction)
    {
        // A restore: the header announces the size, the data messages carry
        // it, the end applies it when all of it arrived.
        const int result = StreamResultFor (m, n);
        if (result < 0)
            return {};
        auto& r = u.restore;
        // Any error ends the restore. Later data and end messages are then acknowledged but have
        // no effect until a new header.
        if (result != 0)
            r.open = false;
        else if (function == systemHeaderFunction)
        {
            r = {};
            r.open = payloadSize >= 3;
            r.size = GetSeptets (m, n, 6, 3);
        }
        else if (function == systemDataFunction && r.open)
            r.data.insert (r.data.end(), payload, payload + payloadSize);
        else if (function == systemEndFunction && r.open)
        {
            r.open = false;
            // On a size mismatch the old settings stay and the restore is not counted.
            if (r.data.size() == r.size)
            {
                u.systemSettings = r.data;
                ++u.systemRestores;
            }
        }
        return ack (result);
    }

    // Each kind owns three functions in a row: header, data and end. Whatever lies outside the
    // other two ranges is taken as firmware.
    const uint8_t kindBase = function >= varioboxBase && function <= varioboxBase + 2 ? varioboxBase
                             : function >= dataUpdateBase && function <= dataUpdateBase + 2 ? dataUpdateBase
                                                                                            : firmwareBase;
    const int result = StreamResultFor (m, n);
    if (result < 0)
        return {};
    if (result != 0)
    {
        u.open = false;
        return ack (result);
    }
    const int step = function - kindBase;
    if (step == 0)
    {
        if (payloadSize < 10)
            return ack (kResultBadImageChecksum);
        // All three kinds share one stream, so a new header discards the one in progress. The base
        // is kept to turn away data or an end of another kind.
        u.base = kindBase;
        u.open = true;
        u.major = payload[0];
        u.minor = payload[1];
        u.size = Septets (payload + 2, 4);
        u.sum = Septets (payload + 6, 4);
        u.image.clear();
        return ack (0);
    }
    if (! u.open || u.base != kindBase)
        return ack (kResultBadImageChecksum);
    if (step == 1)
    {
        u.image.insert (u.image.end(), payload, payload + payloadSize);
        return ack (0);
    }
    // Closed before the check, so a repeated end message is answered with an error and cannot
    // install twice.
    u.open = false;
    if (u.image.size() != u.size || Sum (u.image) != u.sum)
        return ack (kResultBadImageChecksum);
    if (kindBase == firmwareBase)
    {
        ++u.firmwareInstalls;
        // The pending version and start time must be set before ApplyProgrammedFirmware runs. With
        // a delay of 0 that call puts the new version in force at once.
        u.pendingMajor = u.major;
        u.pendingMinor = u.minor;
        u.programming = true;
        u.programmedAt = std::chrono::steady_clock::now();
        ApplyProgrammedFirmware();
        // A negative down time means the unit does not restart after an install.
        restartRequested = u.restartDownMs >= 0;
    }
    else if (kindBase == dataUpdateBase)
        ++u.dataUpdates;
    else
        ++u.varioboxUpdates;
    return ack (0);
}

bool SimulatedUnit::TakeRestartRequest (int& afterMs, int& downMs)
{
    std::lock_guard<std::recursive_mutex> g (lock);
    // Both times are filled in even when no restart is due, so the caller must go by the return
    // value.
    afterMs = std::max (0, state.updates.restartAfterMs);
    downMs = state.updates.restartDownMs;
    // Reads and clears the flag in one step: a request is reported once, and the next call returns
    // false.
    return std::exchange (restartRequested, false);
}

bool SimulatedUnit::TakeUnplugRequest()
{
    std::lock_guard<std::recursive_mutex> g (lock);
    return std::exchange (unplugRequested, false);
}
} // namespace tk7sim
