#pragma once
// What the job bodies of the worker thread share.
#include "device/Jobs.h"
#include "skin/OrnUtilities.h"

#include <functional>

namespace jobs
{
/** A job's memory of its last time-out, carried from one request to the next. */
struct RetryPacing
{
    bool afterTimeOut = false;
};

enum ASK_RESULT
{
    ASK_READ,       // an answer that the check took
    ASK_REFUSED,    // the unit answered with a non-zero status every time
    ASK_UNANSWERED, // no answer, or only answers to other questions
    ASK_STOPPED     // the thread was asked to exit
};

/** Looks at a complete, status-0 reply (in the thread's reply half and as
    received); true when it answers the question asked. */
using ReplyCheck = std::function<bool (const juce::MidiMessage& reply)>;

/** Up to three attempts of a gated generic request, each waited for. After a
    time-out the job waits 250 ms, and once more after the next attempt that
    does not time out, also when that is the next question. */
ASK_RESULT AskWithRetries (DeviceManagerThread& t, int subFunction, juce::uint32 effectId, juce::int32 paramId,
                           juce::uint32 value, RetryPacing& pacing, const ReplyCheck& accept);

/** 250 ms on the thread's own event in steps of 10 ms; false when asked to exit. */
bool PauseAfterTimeOut (DeviceManagerThread& t);

/** One gated request whose reply is waited for and not looked at; true when it completed. */
bool WaitedRequest (DeviceManagerThread& t, int subFunction, juce::uint32 effectId, juce::int32 paramId,
                    juce::uint32 value = 0, const juce::uint8* data = nullptr, int dataLength = 0);

/** Value `index` (0 to 4) of the device manager's system information; 0 without one. */
uint32_t SystemValue (const DeviceManagerThread& t, int index);
int32_t PresetCount (const DeviceManagerThread& t);
/** The configuration's preset-number offset, added wherever a preset number is shown. */
int32_t PresetNumberOffset (const DeviceManagerThread& t);

/** A 32-byte name of the status record: bytes of 0x80 and above as spaces, up
    to the first zero, trimmed. */
juce::String StatusName (const uint8_t* bytes);

/** Sets a job's body unless the job already has one. */
void OfferJob (int32_t job, DeviceManagerThread::JobFunction body);

void RegisterDefinitionJobs();
void RegisterNameListJobs();
void RegisterBlockJobs();
void RegisterPresetJobs();

/** The name lists of cab banks 0 to 3 are value names (and the formats
    integers) of these parameters of the first cab block. */
constexpr uint16_t kFirstCabBlock = 62;
constexpr uint16_t kCabListParam[4] = { 0xFFF0, 0xFFF1, 0xFFF3, 0xFFF2 };

/** The low and high halves of a job argument. */
inline uint16_t Low (juce::uint32 argument) noexcept { return (uint16_t) (argument & 0xFFFF); }
inline uint16_t High (juce::uint32 argument) noexcept { return (uint16_t) (argument >> 16); }
} // namespace jobs
