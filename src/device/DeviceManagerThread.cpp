/*
 * Runs one device job at a time on a background thread and records how it ended. StartJob stores
 * the job and its argument and starts the thread; run checks the transport, Dispatch prepares the
 * lists or does a built-in job itself, and RunBody calls the function that RegisterJob put in a
 * registry shared by all thread objects. The copied blocks, connections and batch values have no
 * lock: while the thread runs they belong to the job, and their accessors here do nothing.
 * Stopping goes through exitSignalSent, which wakes a sleeping or waiting job.
 */
#include "device/DeviceManagerThread.h"

#include "device/FootControllerJobs.h"
#include "device/MultiMsgStreamSender.h"
#include "link/MidiProcessing.h"

#include "device/Jobs.h"

#include <array>
#include <mutex>

//==============================================================================
const DEVICE_JOB_ENTRY kDeviceJobTable[] = {
    { DEVICE_JOB_POLLING, "RestartPollingThread", "status and block polling until the thread is asked to exit" },
    { DEVICE_JOB_PARAM_INFO_ALL, "get_param_info_all", "every parameter definition and value name of every effect type, then the factory and legacy cab names" },
    { DEVICE_JOB_PARAM_INFO, "get_param_info", "one parameter definition and its value names" },
    { DEVICE_JOB_PRESET_NAMES, "get_patch_names", "all preset names" },
    { DEVICE_JOB_CAB_NAMES, "get_user_cabinets, get_scratch_cabinets", "cab names" },
    { DEVICE_JOB_CHANNEL_ALL_SCENES, "effect_set_channel_all_scenes", "the block's channel in all eight scenes" },
    { DEVICE_JOB_BYPASS_ALL_SCENES, "effect_bypass_all_scenes", "the block's bypass in all eight scenes" },
    { DEVICE_JOB_BYPASS_ALL, "effect_bypass_all", "bypass of every grid block" },
    { DEVICE_JOB_SCENE_COPY, "scene_copy_to", "copy a scene" },
    { DEVICE_JOB_SCENE_SWAP, "the swap-scenes step", "swap two scenes" },
    { DEVICE_JOB_BLOCK_LIBRARY_READ, "block_lib_read", "read the block library folder" },
    { DEVICE_JOB_BLOCK_COPY, "block_copy_to_blocklib, block_copy_to_clipboard, channel_copy_to_clipboard", "read the block, or every grid block, into the copied-block list" },
    { DEVICE_JOB_BLOCK_PASTE, "block_paste_from_clipboard", "write the copied blocks" },
    { DEVICE_JOB_CHANNEL_PASTE, "channel_paste_from_clipboard", "write the first copied block's channel" },
    { DEVICE_JOB_CHANNEL_COPY_TO_ALL, "channel_copy_to_all", "copy one channel of a block to all its channels" },
    { DEVICE_JOB_BLOCK_CONNECT, "block_connect", "grid connections" },
    { DEVICE_JOB_PRESET_REVERT, "patch_revert", "reload the preset" },
    { DEVICE_JOB_PRESET_CLEAR, "patch_clear", "clear the current preset" },
    { DEVICE_JOB_SWITCH_COPY, "pb_copy_switch", "read one switch of a layout into the switch list" },
    { DEVICE_JOB_SWITCH_PASTE, "pb_paste_switch", "write the switch list's first entry to the switch" },
    { DEVICE_JOB_SWITCH_CLEAR, "pb_clear_switch", "clear one switch" },
    { DEVICE_JOB_SWITCH_SWAP, "pb_swap_switch", "swap or move switches" },
    { DEVICE_JOB_LAYOUT_COPY, "pb_copy_layout", "read a layout, or layouts 0 to 8, into the layout list" },
    { DEVICE_JOB_LAYOUT_PASTE, "pb_paste_layout", "write from the layout list" },
    { DEVICE_JOB_LAYOUT_CLEAR, "pb_clear_layout", "clear a layout, or layouts 0 to 8" },
    { DEVICE_JOB_PRESET_SWITCH_COPY, "pp_copy_switch", "read a per-preset switch, or switches 0 to 23, into the switch list" },
    { DEVICE_JOB_PRESET_SWITCH_PASTE, "pp_paste_switch", "write from the switch list" },
    { DEVICE_JOB_PRESET_SWITCH_CLEAR, "pp_clear_switch", "clear a per-preset switch, or switches 0 to 23" },
    { DEVICE_JOB_GLOBAL_UNLINK_ALL, "global_block_unlink_all", "unlink every global block" },
    { DEVICE_JOB_BATCH_SET, "patch_batch_set", "set one parameter in a list of presets" },
    { DEVICE_JOB_PRESET_SCENE_NAMES, "patch_scene_names", "text listing of preset and scene names" },
    { DEVICE_JOB_EFFECT_XML_EXPORT, "effect_xml_exporter", "no work" },
    { DEVICE_JOB_NAM_NAMES, "the NAM refresh step", "NAM model names" },
    { DEVICE_JOB_RESAVE_ALL, "patch_resave_all", "change to and store every preset" },
    { -1, nullptr, nullptr }
};

// Scans up to the closing entry with job -1, so that entry must stay last in the table. An id that
// is not listed gives null.
const DEVICE_JOB_ENTRY* FindDeviceJob (int32_t job)
{
    for (auto* e = kDeviceJobTable; e->job != -1; ++e)
        if (e->job == job)
            return e;
    return nullptr;
}

//==============================================================================
namespace
{
// Sizes the registry, so it must remain the highest id in the table: RegisterJob indexes bodies
// with any id the table knows.
constexpr int kLastJob = DEVICE_JOB_RESAVE_ALL;

struct JobRegistry
{
    // Guards bodies, as registration and lookup can come from different threads.
    std::mutex lock;
    std::array<DeviceManagerThread::JobFunction, kLastJob + 1> bodies {};
};

JobRegistry& Registry()
{
    // Made on first use, so a job can be registered at any time, even during static
    // initialization.
    static JobRegistry registry;
    return registry;
}

/** Jobs whose work the dispatcher does itself. */
bool IsBuiltIn (int32_t job) noexcept
{
    // RegisterJob refuses these, because Dispatch would never call a body stored for them.
    return job == DEVICE_JOB_POLLING || job == DEVICE_JOB_CAB_NAMES || job == DEVICE_JOB_EFFECT_XML_EXPORT;
}
} // namespace

// Stores the function for a job, replacing an earlier one; a null body takes the job out again.
// False means that the id is not in the table or is built in.
bool DeviceManagerThread::RegisterJob (int32_t job, JobFunction body)
{
    if (FindDeviceJob (job) == nullptr || IsBuiltIn (job))
        return false;
    auto& r = Registry();
    const std::lock_guard<std::mutex> g (r.lock);
    r.bodies[(size_t) job] = body;
    return true;
}

// Null covers both an id out of range and a job nobody has registered. The lock is released before
// the caller runs the function, so a long job does not hold up the registry.
DeviceManagerThread::JobFunction DeviceManagerThread::FindJob (int32_t job)
{
    if (job < 0 || job > kLastJob)
        return nullptr;
    auto& r = Registry();
    const std::lock_guard<std::mutex> g (r.lock);
    return r.bodies[(size_t) job];
}

//==============================================================================
DeviceManagerThread::DeviceManagerThread (const DeviceThreadContext& context, const DEVICE_INFO& identity,
                                          const juce::String& threadName)
    : juce::Thread (threadName.isNotEmpty() ? threadName : juce::String ("DeviceManagerThread")),
      m_transport (context.transport),
      m_streamSender (context.streamSender),
      m_effectManager (context.effectManager),
      m_blockLibraryManager (context.blockLibraryManager),
      m_deviceManager (context.deviceManager),
      m_configuration (context.configuration),
      m_genericRecord (std::make_unique<GENERIC_REQUEST>()),
      m_codec (m_genericRecord.get(), identity.modelId),
      m_deviceInfo (identity),
      m_modelId (identity.modelId)
{
    // A sender passed in the context is borrowed; without one the thread makes and owns its own.
    // With no transport either, the pointer stays null, and run ends before any job could use it.
    if (m_streamSender == nullptr && m_transport != nullptr)
    {
        m_ownStreamSender = std::make_unique<MultiMsgStreamSender> (m_transport->GetMultiMsgSender());
        m_streamSender = m_ownStreamSender.get();
    }
    addListener (this);
}

DeviceManagerThread::~DeviceManagerThread()
{
    // A job must never run on a half-destroyed object: an owner that forgot
    // to stop the thread waits here until the job has seen its exit request.
    StopJob (-1);
    // Comes after the stop, because exitSignalSent is still needed to wake the job that is being
    // waited for.
    removeListener (this);
}

// Called by JUCE from signalThreadShouldExit, so it runs on the thread that asks for the stop and
// not on the job's own.
void DeviceManagerThread::exitSignalSent()
{
    notify(); // a sleeping poller wakes at once
    const juce::ScopedLock sl (m_waitingOnLock);
    if (m_waitingOn != nullptr)
        m_waitingOn->Wake(); // and so does a wait for a reply
}

// Refuses to start while a job is running; the caller has to stop that one first or wait for it.
bool DeviceManagerThread::StartJob (int32_t job, juce::uint32 argument, const JOB_OWNER& owner)
{
    if (isThreadRunning())
        return false;
    // These fields need no lock: the thread is not running yet and reads them only after
    // startThread.
    m_job = job;
    m_argument = argument;
    m_owner = owner;
    m_cancel.store (false);
    // Cleared before the start, so that the last job's result cannot be taken for this one's.
    m_jobResult.store (JOB_RESULT_NONE);
    return startThread (juce::Thread::Priority::normal);
}

// True means the thread is not running, also when it never was. A negative timeout waits without
// limit; otherwise false says that the job was still busy when the time ran out.
bool DeviceManagerThread::StopJob (int timeoutMs)
{
    if (! isThreadRunning())
        return true;
    signalThreadShouldExit();
    return waitForThreadToExit (timeoutMs);
}

void DeviceManagerThread::GetProgressText (juce::String& out) const
{
    // The last text stays stored after a job ends, so an idle thread has to answer with an empty
    // one.
    if (! isThreadRunning())
    {
        out.clear();
        return;
    }
    const juce::ScopedLock sl (m_progressLock);
    out = m_progressText;
}

void DeviceManagerThread::SetProgressText (const juce::String& text)
{
    const juce::ScopedLock sl (m_progressLock);
    m_progressText = text;
}

//==============================================================================
void DeviceManagerThread::GetFirstCopiedBlock (BLOCK_DATA& out) const
{
    // While a job runs, or when nothing was copied, out keeps what the caller had in it.
    if (isThreadRunning())
        return;
    if (auto* first = m_copiedBlocks.getFirst())
        out = *first;
}

void DeviceManagerThread::GetCopiedBlocks (juce::OwnedArray<BLOCK_DATA>& out) const
{
    if (isThreadRunning())
        return;
    // The caller gets copies of its own, since the next copy job empties this list.
    for (auto* block : m_copiedBlocks)
        if (block != nullptr)
            out.add (new BLOCK_DATA (*block));
}

// Replaces the whole list with a copy of one block; null just empties it.
void DeviceManagerThread::SetClipboardBlock (const BLOCK_DATA* block)
{
    if (isThreadRunning())
        return;
    m_copiedBlocks.clear();
    if (block != nullptr)
        m_copiedBlocks.add (new BLOCK_DATA (*block));
}

void DeviceManagerThread::SetConnectionList (const juce::Array<int64_t>& connections)
{
    if (isThreadRunning())
        return;
    m_connectionList = connections;
}

void DeviceManagerThread::SetBatchParameters (const juce::Array<int32_t>& presets, int32_t channel,
                                              const PARAM_SET& value)
{
    if (isThreadRunning())
        return;
    m_batchPresets = presets;
    m_batchChannel = channel;
    m_batchValue = value;
}

// Unlike the list setters this one is meant for a running thread, so it takes a lock instead of
// giving up.
void DeviceManagerThread::SetStatusPollingPaused (bool paused)
{
    const juce::ScopedLock sl (m_handOverLock);
    m_statusPollingPaused = paused;
    notify(); // a sleeping poller looks again at once
}

void DeviceManagerThread::SetBlockPollingPaused (bool paused)
{
    const juce::ScopedLock sl (m_handOverLock);
    m_blockPollingPaused = paused;
    notify(); // a sleeping poller looks again at once
}

//==============================================================================
void DeviceManagerThread::run()
{
    // Reset once per run and not per item, so an operation found missing in one item also marks
    // the items after it.
    m_operationMissing = false;
    if (m_transport == nullptr)
    {
        m_jobResult.store (JOB_RESULT_NO_TRANSPORT);
        return;
    }
    SetProgressText ("Initializing...");
    m_jobResult.store (Dispatch());
}

// Calls a job's function and turns its bool into a result. The order of the tests matters: a
// missing operation outranks a stop, and a stop outranks what the function returned, so a job that
// returns true after an exit request still counts as stopped.
DEVICE_JOB_RESULT DeviceManagerThread::RunBody (int32_t job, juce::uint32 argument)
{
    auto* body = FindJob (job);
    if (body == nullptr)
        return JOB_RESULT_NOT_AVAILABLE;
    const bool done = body (*this, argument);
    if (m_operationMissing)
        return JOB_RESULT_NOT_AVAILABLE;
    if (threadShouldExit())
        return JOB_RESULT_STOPPED;
    return done ? JOB_RESULT_DONE : JOB_RESULT_FAILED;
}

// Runs a job once for a given argument, or for items 0 to count - 1 when the argument is
// 0xFFFFFFFF, which is -1 when read as signed.
DEVICE_JOB_RESULT DeviceManagerThread::RunForItems (int32_t job, juce::uint32 argument, int count)
{
    if ((int32_t) argument != -1)
        return RunBody (job, argument);
    // Asked once ahead of the loop, so a job without a function is reported without trying a
    // single item.
    if (FindJob (job) == nullptr)
        return JOB_RESULT_NOT_AVAILABLE;

    auto result = JOB_RESULT_DONE;
    for (int item = 0; item < count; ++item)
    {
        const auto one = RunBody (job, (juce::uint32) item);
        // Keeps the first result that is not DONE and goes on: if items 3 and 5 both fail, item
        // 3's result is returned and the items after it have still been tried.
        if (one != JOB_RESULT_DONE && result == JOB_RESULT_DONE)
            result = one;
        // A stop ends the loop and hides an earlier failure.
        if (threadShouldExit())
            return JOB_RESULT_STOPPED;
    }
    return result;
}

// Does what has to happen before a job's function runs, such as emptying the list that it fills,
// and picks how often it runs.
DEVICE_JOB_RESULT DeviceManagerThread::Dispatch()
{
    const auto arg = m_argument;
    switch (m_job)
    {
        case DEVICE_JOB_POLLING:
            RunPollingJob();
            return JOB_RESULT_STOPPED; // polling ends only when asked to

        case DEVICE_JOB_CAB_NAMES:
            // The argument is unsigned, hence the casts: -1 and -2 choose a refresh of the name
            // lists, and any other value goes to ReadCabinetNames, with the old names emptied
            // first.
            if ((int32_t) arg == -1)
                RefreshNameLists (true, true);
            else if ((int32_t) arg == -2)
                RefreshNameLists (false, true);
            else
            {
                m_cabinetNames.slots.clear();
                ReadCabinetNames ((int32_t) arg);
            }
            // These calls do not pass through RunBody, so its tests for a missing operation and a
            // stop are made here.
            if (m_operationMissing)
                return JOB_RESULT_NOT_AVAILABLE;
            return threadShouldExit() ? JOB_RESULT_STOPPED : JOB_RESULT_DONE;

        case DEVICE_JOB_BLOCK_COPY:
            // The body copies every grid block (argument 0) or the block of the
            // low half into the one empty record made here.
            m_copiedBlocks.clear();
            if (arg != 0)
                m_copiedBlocks.add (new BLOCK_DATA());
            return RunBody (m_job, arg);

        case DEVICE_JOB_CHANNEL_PASTE:
            if (m_copiedBlocks.isEmpty())
                return JOB_RESULT_DONE; // nothing to paste, nothing sent
            return RunBody (m_job, arg);

        // The copies fill their list from empty; each body handles one layout
        // or switch, appending what it read.
        case DEVICE_JOB_LAYOUT_COPY:
            m_layoutList.Clear();
            return RunForItems (m_job, arg, kPbLayoutCount);
        case DEVICE_JOB_LAYOUT_CLEAR:
            // The layout list is not emptied here, so layouts copied earlier are still there to
            // paste after a clear.
            return RunForItems (m_job, arg, kPbLayoutCount);

        case DEVICE_JOB_PRESET_SWITCH_COPY:
            m_switchList.Clear();
            return RunForItems (m_job, arg, kPbPresetSwitchCount);
        case DEVICE_JOB_PRESET_SWITCH_CLEAR:
            return RunForItems (m_job, arg, kPbPresetSwitchCount);

        case DEVICE_JOB_EFFECT_XML_EXPORT:
            // Listed in the table as having no work, so it ends well at once.
            return JOB_RESULT_DONE;

        default:
            // Tells an id the table does not have from a listed job without a function, which
            // RunBody reports as JOB_RESULT_NOT_AVAILABLE.
            if (FindDeviceJob (m_job) == nullptr)
                return JOB_RESULT_UNKNOWN_JOB;
            return RunBody (m_job, arg);
    }
}

//==============================================================================
TK7DeviceManagerThread::TK7DeviceManagerThread (const DeviceThreadContext& context, const DEVICE_INFO& identity,
                                                const juce::String& threadName)
    : DeviceManagerThread (context, identity, threadName)
{
    // Done in the constructor, so both calls come ahead of any StartJob on this object.
    RegisterStandardDeviceJobs();
    RegisterFootControllerJobs();
}

// The base destructor stops the thread as well, but by then this class's overrides can no longer
// be reached by a running job.
TK7DeviceManagerThread::~TK7DeviceManagerThread()
{
    StopJob (-1); // before this class's part of the object goes
}

namespace
{
// Both ends belong to the range, so { 63, 63 } stands for the single id 63.
struct ParamRange
{
    int32_t first, last;
};

// The parameters of the three very large types that the definitions job reads.
constexpr ParamRange kGlobalParams[] = {
    { 1, 36 }, { 39, 41 }, { 44, 45 }, { 48, 49 }, { 52, 53 }, { 56, 57 }, { 60, 61 }, { 63, 63 },
    { 66, 73 }, { 80, 81 }, { 84, 85 }, { 88, 95 }, { 97, 97 }, { 99, 100 }, { 104, 113 }, { 115, 121 },
    { 123, 126 }, { 131, 131 }, { 3598, 3600 }, { 3602, 3604 }, { 3606, 3608 }, { 3610, 3618 },
    { 5995, 5995 }, { 6113, 6113 }, { 6979, 6979 }, { 6985, 6986 }, { 7010, 7010 }, { 7107, 7116 },
    { 7389, 7389 }, { 7422, 7425 }, { 7427, 7427 }, { 8292, 8294 }, { 8645, 8684 }, { 8686, 8688 },
    { 14873, 14875 }, { 14878, 14881 }
};
constexpr ParamRange kFootControllerParams[] = { { 0, 0 }, { 972, 972 }, { 2237, 2239 }, { 5640, 5642 } };
constexpr ParamRange kPresetFootControllerParams[] = { { 0, 0 }, { 216, 216 }, { 1285, 1332 } };

// N is taken from the array, so a table can grow without a count to update. All ranges are tried
// in turn, so their order does not matter.
template <size_t N>
bool InRanges (const ParamRange (&ranges)[N], int32_t id) noexcept
{
    for (auto& r : ranges)
        if (id >= r.first && id <= r.last)
            return true;
    return false;
}
} // namespace

// Tells whether a parameter's definition is worth reading. Types 1, 56 and 57 answer from their
// tables, so for type 1 the id 36 is read and 37 is left out; every other type needs all its
// parameters.
bool TK7DeviceManagerThread::NeedsParameter (int32_t effectType, int32_t paramId)
{
    switch (effectType)
    {
        case 1: return InRanges (kGlobalParams, paramId);
        case 56: return InRanges (kFootControllerParams, paramId);
        case 57: return InRanges (kPresetFootControllerParams, paramId);
        default: return true;
    }
}

// RefreshNameLists and ReadCabinetNames are with the name-list jobs (JobsNameLists.cpp).
