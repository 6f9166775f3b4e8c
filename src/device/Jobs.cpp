/*
 * Holds the helpers that the job bodies share, and the entry point that registers those jobs.
 * Questions to the unit go through the thread's Exchange, which leaves its answer in
 * m_genericRecord, so a caller must use that reply before it asks again. AskWithRetries adds
 * retries and pacing on top, while WaitedRequest asks once. Loops and waits here watch for the
 * thread's stop request.
 */
#include "device/Jobs.h"

#include "device/JobsInternal.h"
#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "link/DeviceMessage.h"
#include "device/PresetNumbers.h"

const char* const kUnknownName = "<UNKNOWN>";
const char* const kEmptyName = "<EMPTY>";

//==============================================================================
int32_t PresetCountOfModel (const DEVICE_INFO& identity, uint32_t fifth)
{
    // Bit 0x40 of the major version is masked off before the lookup, so 0x42 counts as 2.
    const auto count = PRESET_COUNT_BY_MODEL (identity.modelId, (int) (identity.firmwareMajor & ~0x40u),
                                              (int) identity.firmwareMinor, (int) fifth);
    return juce::jlimit (0, kMaxPresetCount, count);
}

namespace jobs
{
uint32_t SystemValue (const DeviceManagerThread& t, int index)
{
    // Index 4 is the last valid one; without a manager the value reads as 0, the same as a value
    // the unit reports as 0.
    if (t.m_deviceManager == nullptr || index < 0 || index >= 5)
        return 0;
    return t.m_deviceManager->GetDeviceState().sysInfo.values[index];
}

int32_t PresetCount (const DeviceManagerThread& t)
{
    return PresetCountOfModel (t.m_deviceInfo, SystemValue (t, 4));
}

int32_t PresetNumberOffset (const DeviceManagerThread& t)
{
    return FirstPresetNumber (t.m_configuration);
}

bool PauseAfterTimeOut (DeviceManagerThread& t)
{
    // 25 waits of 10 ms on the thread's own event: a stop request ends it early.
    for (int i = 0; i < 25; ++i)
    {
        if (t.threadShouldExit())
            return false;
        // Something else that signals the event cuts short one 10 ms wait, not the whole pause.
        t.wait (10);
    }
    return ! t.threadShouldExit();
}

ASK_RESULT AskWithRetries (DeviceManagerThread& t, int subFunction, juce::uint32 effectId, juce::int32 paramId,
                           juce::uint32 value, RetryPacing& pacing, const ReplyCheck& accept)
{
    // The last attempt decides the result: two refusals followed by a time-out end as
    // ASK_UNANSWERED.
    auto result = ASK_UNANSWERED;
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        if (t.threadShouldExit())
            return ASK_STOPPED;

        int wait = 0;
        juce::MidiMessage reply;
        const bool completed = t.Exchange (t.m_codec.GateSubFunction (subFunction), effectId, paramId, value,
                                           nullptr, 0, wait, &reply);
        // A busy unit gets 250 ms after a time-out, and once more after the
        // first answer that follows one.
        const bool timedOut = ! completed;
        if (timedOut || pacing.afterTimeOut)
        {
            // The caller's pacing outlives this call. A time-out sets the flag and pauses, the
            // next answer clears it and pauses once more, and the answer after that goes ahead at
            // once, even if it belongs to a later question.
            pacing.afterTimeOut = timedOut;
            PauseAfterTimeOut (t);
        }

        if (timedOut)
            result = ASK_UNANSWERED;
        else if (t.m_genericRecord->reply.status != 0)
            result = ASK_REFUSED;
        else if (accept (reply))
            return ASK_READ;
        else
            result = ASK_UNANSWERED; // an answer to another question: ask again
    }
    return t.threadShouldExit() ? ASK_STOPPED : result;
}

bool WaitedRequest (DeviceManagerThread& t, int subFunction, juce::uint32 effectId, juce::int32 paramId,
                    juce::uint32 value, const juce::uint8* data, int dataLength)
{
    int wait = 0;
    // The result is only what Exchange returns; the status in the reply is not examined, unlike in
    // AskWithRetries.
    return t.Exchange (t.m_codec.GateSubFunction (subFunction), effectId, paramId, value, data, dataLength, wait);
}

void OfferJob (int32_t job, DeviceManagerThread::JobFunction body)
{
    if (DeviceManagerThread::FindJob (job) == nullptr)
        DeviceManagerThread::RegisterJob (job, body);
}

juce::String StatusName (const uint8_t* bytes)
{
    // Exactly 32 bytes are read, so the caller must supply a full field even for a short name.
    juce::uint8 field[32];
    ToAsciiSpaces (bytes, 32, field);
    return Latin1ToString (field, 32).trim();
}
} // namespace jobs

//==============================================================================
void RegisterStandardDeviceJobs()
{
    using namespace jobs;
    RegisterDefinitionJobs();
    RegisterNameListJobs();
    RegisterBlockJobs();
    RegisterPresetJobs();
}
