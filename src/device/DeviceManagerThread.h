#pragma once
// The worker thread of the device manager. Everything that needs more than
// one request to the unit and must not hold up the message thread runs as a
// numbered job on one of these: the polling (job 1) for as long as the device
// manager keeps its polling thread, every other job once on a thread made for
// it. A job talks to the unit through the blocking primitives below: one
// request at a time or, where no request depends on the reply before it, as
// one batch with one wait. It reports its progress as a text under a lock and
// leaves its results in the thread's fields, which the owner takes on the
// message thread once the thread has ended.
//
// Who may touch what:
//   - The fields the job works on (codec, lists, work records) belong to the
//     job while the thread runs and to the owner while it does not; the
//     hand-over operations do nothing while it runs.
//   - Status lock: working status and its valid flag. Block lock: the working
//     block list. Hand-over lock: the published status, block list and the two
//     pause flags. Progress lock: the progress text.
//   - Where two are held: hand-over before status, block before status,
//     hand-over before block.
//
// Jobs other than 1, 5 and 33 are bodies registered by the code that builds
// them (RegisterJob); a job without a body ends with JOB_RESULT_NOT_AVAILABLE.
#include "device/DeviceRecords.h"
#include "device/FootControllerRecords.h"
#include "device/ParamSet.h"
#include "link/BlockDataTransfer.h"
#include "link/DeviceIdentity.h"
#include "link/GenericRequest.h"
#include "model/BlockData.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class BlockLibraryManager;
class DeviceMessage;
class EffectLayoutManager;
class EffectManager;
class MidiProcessing;
class OstraDeviceManager;
class OstraGlobalConfiguration;

//==============================================================================
/** Job numbers. 6 is not assigned. */
enum DEVICE_JOB : int32_t
{
    DEVICE_JOB_POLLING = 1,                  // status and block polling until asked to exit
    DEVICE_JOB_PARAM_INFO_ALL = 2,           // every parameter definition and value name, factory and legacy cab names
    DEVICE_JOB_PARAM_INFO = 3,               // lo effect id, hi parameter id: one definition and its value names
    DEVICE_JOB_PRESET_NAMES = 4,             // all preset names
    DEVICE_JOB_CAB_NAMES = 5,                // -1 user bank and scratchpad, -2 scratchpad, else one bank
    DEVICE_JOB_CHANNEL_ALL_SCENES = 7,       // lo effect id, hi channel
    DEVICE_JOB_BYPASS_ALL_SCENES = 8,        // lo effect id, hi bypass state
    DEVICE_JOB_BYPASS_ALL = 9,               // bypass state of every grid block
    DEVICE_JOB_SCENE_COPY = 10,              // lo source scene, hi destination bit mask
    DEVICE_JOB_SCENE_SWAP = 11,              // lo scene A, hi scene B
    DEVICE_JOB_BLOCK_LIBRARY_READ = 12,      // read the block library folder
    DEVICE_JOB_BLOCK_COPY = 13,              // effect id; 0 for every grid block
    DEVICE_JOB_BLOCK_PASTE = 14,             // destination effect id
    DEVICE_JOB_CHANNEL_PASTE = 15,           // lo effect id, hi channel
    DEVICE_JOB_CHANNEL_COPY_TO_ALL = 16,     // lo effect id, hi channel
    DEVICE_JOB_BLOCK_CONNECT = 17,           // the connection list
    DEVICE_JOB_PRESET_REVERT = 18,           // preset number
    DEVICE_JOB_PRESET_CLEAR = 19,            // clear the current preset
    DEVICE_JOB_SWITCH_COPY = 20,             // lo switch, hi layout
    DEVICE_JOB_SWITCH_PASTE = 21,            // lo switch, hi layout
    DEVICE_JOB_SWITCH_CLEAR = 22,            // lo switch, hi layout
    DEVICE_JOB_SWITCH_SWAP = 23,             // packed layout and switch numbers
    DEVICE_JOB_LAYOUT_COPY = 24,             // layout, -1 for all
    DEVICE_JOB_LAYOUT_PASTE = 25,            // layout
    DEVICE_JOB_LAYOUT_CLEAR = 26,            // layout, -1 for all
    DEVICE_JOB_PRESET_SWITCH_COPY = 27,      // switch, -1 for all
    DEVICE_JOB_PRESET_SWITCH_PASTE = 28,     // switch
    DEVICE_JOB_PRESET_SWITCH_CLEAR = 29,     // switch, -1 for all
    DEVICE_JOB_GLOBAL_UNLINK_ALL = 30,       // unlink every global block
    DEVICE_JOB_BATCH_SET = 31,               // the batch-set inputs
    DEVICE_JOB_PRESET_SCENE_NAMES = 32,      // text listing of preset and scene names
    DEVICE_JOB_EFFECT_XML_EXPORT = 33,       // no work
    DEVICE_JOB_NAM_NAMES = 34,               // NAM model names
    DEVICE_JOB_RESAVE_ALL = 35               // change to and store every preset
};

/** One row of the job table: the job, what starts it (a step of the operation
    table, or the device manager) and the work it does. Ended by job -1. */
struct DEVICE_JOB_ENTRY
{
    int32_t job;
    const char* startedBy;
    const char* work;
};
extern const DEVICE_JOB_ENTRY kDeviceJobTable[];

/** The table row of a job number; null for a number the table does not have. */
const DEVICE_JOB_ENTRY* FindDeviceJob (int32_t job);

/** How a job ended. A job reports failures only here and through missing or
    default data; it never shows a message. */
enum DEVICE_JOB_RESULT : int32_t
{
    JOB_RESULT_NONE = 0,        // not started, or still running
    JOB_RESULT_DONE = 1,        // the job did its work
    JOB_RESULT_FAILED = 2,      // a request or step the job needed failed
    JOB_RESULT_STOPPED = 3,     // asked to exit before it was done
    JOB_RESULT_NO_TRANSPORT = 4, // nothing done: the thread has no transport
    JOB_RESULT_UNKNOWN_JOB = 5, // the number is not in the job table
    JOB_RESULT_NOT_AVAILABLE = 6 // in the table, but no body has been registered for it
};

/** The multi-message sender of the transport as a worker uses it to send a
    whole stream; states: 0 idle, 1 running, 2 restarting, 3 stopped or dropped,
    4 finished, 5 device error, 6 output closed, 7 timed out. */
class StreamSenderControl
{
public:
    virtual ~StreamSenderControl() = default;
    virtual int GetState() = 0;
    virtual void LoadStream (const void* bytes, size_t size, juce::uint8 modelId) = 0;
    virtual void Start (int intervalMs) = 0;
    /** Sleeps until the state may have changed (the stream this object
        started, or before that the one holding the sender, ends), at most
        `timeoutMs`; false when there is nothing to sleep on, and the caller
        then looks again after a millisecond. */
    virtual bool WaitForStateChange (int timeoutMs) { return false; }
};

/** The application's objects a worker thread reaches; null where one does not exist. */
struct DeviceThreadContext
{
    MidiProcessing* transport = nullptr;
    StreamSenderControl* streamSender = nullptr;
    EffectManager* effectManager = nullptr;
    BlockLibraryManager* blockLibraryManager = nullptr;
    OstraDeviceManager* deviceManager = nullptr;
    OstraGlobalConfiguration* configuration = nullptr;
    EffectLayoutManager* layoutManager = nullptr;
};

/** Who started a job: one run of an operation (its queued time tells two runs
    apart) and the step of it. A job thread serves only the step that started it. */
struct JOB_OWNER
{
    const void* operation = nullptr;
    uint32_t queuedTime = 0;
    int32_t step = -1;

    bool operator== (const JOB_OWNER& other) const noexcept
    {
        return operation == other.operation && queuedTime == other.queuedTime && step == other.step;
    }
};

//==============================================================================
class DeviceManagerThread : public juce::Thread, private juce::Thread::Listener
{
public:
    /** The body of a job: runs on the thread with the job's argument; false
        when the job could not do its work. */
    using JobFunction = bool (*) (DeviceManagerThread& thread, juce::uint32 argument);

    /** Sets (or, with null, removes) the body of a job for every thread of the
        process. Job 1 and the jobs the dispatcher does itself (5, 33) cannot be
        replaced; false for those and for numbers outside the table. */
    static bool RegisterJob (int32_t job, JobFunction body);
    static JobFunction FindJob (int32_t job);

    /** Named by `threadName`, or "DeviceManagerThread" when it is empty. */
    DeviceManagerThread (const DeviceThreadContext& context, const DEVICE_INFO& identity,
                         const juce::String& threadName);
    /** Stops and joins a thread still running, then frees everything. */
    ~DeviceManagerThread() override;

    // ---- the subclass's operations -------------------------------------------
    /** Whether the definitions job reads this parameter's definition. */
    virtual bool NeedsParameter (int32_t effectType, int32_t paramId) = 0;
    /** Re-reads the cab name lists. */
    virtual void RefreshNameLists (bool userBank, bool scratchpad) = 0;
    /** Reads the names of one cab bank (0 to 4) into the cabinet-name list. */
    virtual void ReadCabinetNames (int32_t bank) = 0;

    // ---- starting, stopping, results -----------------------------------------
    /** Only while the thread is not running: sets the job and its argument,
        clears the cancel flag and the result and starts the thread at normal
        priority. False when it was running or did not start. */
    bool StartJob (int32_t job, juce::uint32 argument, const JOB_OWNER& owner = {});
    /** Asks the job to end at its next check and waits up to `timeoutMs` for
        the thread; true once it is no longer running. */
    bool StopJob (int timeoutMs);

    int32_t GetJob() const noexcept { return m_job; }
    juce::uint32 GetArgument() const noexcept { return m_argument; }
    const JOB_OWNER& GetOwner() const noexcept { return m_owner; }
    DEVICE_JOB_RESULT GetJobResult() const noexcept { return m_jobResult.load(); }

    /** Empty while the thread does not run; otherwise a copy of the progress text. */
    void GetProgressText (juce::String& out) const;
    void SetProgressText (const juce::String& text);

    // ---- hand-over (owner, message thread; nothing while the thread runs) ----
    void GetFirstCopiedBlock (BLOCK_DATA& out) const;
    void GetCopiedBlocks (juce::OwnedArray<BLOCK_DATA>& out) const;
    void SetClipboardBlock (const BLOCK_DATA* block);
    void SetConnectionList (const juce::Array<int64_t>& connections);
    void SetBatchParameters (const juce::Array<int32_t>& presets, int32_t channel, const PARAM_SET& value);

    // ---- pause flags (any thread, under the hand-over lock) ------------------
    void SetStatusPollingPaused (bool paused);
    void SetBlockPollingPaused (bool paused);

    // ---- blocking request primitives (on the thread only) --------------------
    /** Waits until the message has ended: 1 complete, 2 timed out, 3 dropped;
        0 without a message or transport. A time-out while the transport is no
        longer connected asks this thread to exit; an exit request while the
        message is pending takes it back from the transport. */
    int WaitForReply (DeviceMessage* message);
    /** Waits until every one of `count` messages handed to the transport in
        this order has ended, sleeping on the last one still pending: one wake
        for the lot while they end in order. A time-out while the transport is
        no longer connected asks this thread to exit; an exit request takes
        back or cancels those not yet sent, and the wait goes on until the one
        being answered has ended too. */
    void WaitForAll (DeviceMessage* const* messages, int count);

    /** Sub-function 46 into the working status; true when the status is valid.
        Without force a valid status is kept and nothing is sent. */
    bool RequestStatus (bool force);
    bool ChangePreset (int32_t preset);
    bool StorePreset (int32_t preset);
    /** One block's record, in up to m_blockInfoAttempts attempts while the
        thread is not asked to exit. The older 56-byte record is converted. */
    bool GetBlockInfo (uint16_t effectId, BLOCK_INFO& out);
    /** The records of `count` blocks as one batch: every request handed to
        the transport together and one wait for them all; the reads that
        failed are asked for again together after the batch, up to
        m_blockInfoAttempts rounds while the thread is not asked to exit. A
        record that could not be read is left as it was; true when all were read. */
    bool GetBlockInfos (const uint16_t* effectIds, BLOCK_INFO* out, int count);
    bool ReadBlockChannel (uint16_t effectId, int32_t& channel);
    bool SetChannel (uint16_t effectId, int32_t channel);
    bool GetParamIndex (uint16_t effectId, uint16_t paramId, int32_t& value);
    /** The value as a float and its display text (at most 31 characters). */
    bool GetParamValue (uint16_t effectId, uint16_t paramId, float& value, juce::String& text);
    /** The output is 0 unless the read succeeds. */
    bool ReadModifierId (uint16_t effectId, uint16_t paramId, int32_t& modifierId);
    /** Any sub-function, sent for every model; true when the message completed,
        whatever the unit's status. */
    bool SendParamAndWait (uint16_t effectId, uint16_t paramId, int32_t subFunction, float value);
    void SetSceneName (int32_t scene, const juce::String& name);
    /** A block's data words (function 0x1F), at most three attempts; on
        success the raw replies are appended to `raw` when given. */
    bool ReadBlockData (uint16_t blockId, BLOCK_DUMP& dump, juce::MemoryBlock* raw = nullptr);
    /** A whole stream through the multi-message sender; true when it finished. */
    bool SendSysexStream (const juce::MemoryBlock& bytes);
    /** The output blocks (effect ids 42 to 45) placed in the working status's grid, each once. */
    void GetPlacedOutputIds (juce::Array<int32_t>& ids);

    /** The standard exchange: fills the request half, sends, waits and parses
        the reply into the reply half. True when the message completed; `wait`
        gets WaitForReply's result and `reply`, when given, the reply itself.
        `meanwhile`, when given, runs once the request is queued and before the
        wait, so work the thread needs next is done while the unit answers. */
    bool Exchange (juce::uint32 subFunction, juce::uint32 effectId, juce::int32 paramId, juce::uint32 value,
                   const juce::uint8* data, int dataLength, int& wait, juce::MidiMessage* reply = nullptr,
                   const std::function<void()>& meanwhile = {});
    /** Exchange with a gated sub-function; true on a complete reply with status 0. */
    bool ExchangeOk (int subFunction, juce::uint32 effectId, juce::int32 paramId, juce::uint32 value = 0,
                     const juce::uint8* data = nullptr, int dataLength = 0);
    /** The request half filled and built into a new message, not yet sent. */
    std::unique_ptr<DeviceMessage> BuildRequest (juce::uint32 subFunction, juce::uint32 effectId, juce::int32 paramId,
                                                 juce::uint32 value, const juce::uint8* data, int dataLength);
    /** Parses a completed message's first reply into the reply half (`reply`,
        when given, gets the reply itself); false, with status 1, without one. */
    bool TakeReply (const DeviceMessage& message, juce::MidiMessage* reply);

    // ---- block copy and paste (JobsBlocks.cpp) ---------------------------------
    /** Reads a block (shunts: nothing) into the record: its type and id, its
        dump as the one channel-data block and the dump of every modifier on a
        parameter that takes one. False when a part could not be read. */
    bool ReadBlock (BLOCK_DATA& record, uint16_t effectId);
    /** ReadBlock, saying "Copying block: <instance name>" first. */
    bool CopyBlock (BLOCK_DATA& record, uint16_t effectId);
    /** Appends a copy of every block of the grid, then of blocks 2 and 201, to the copied-block list. */
    bool CopyAllBlocks();
    /** Writes every copied block onto the destination block, with its modifiers. */
    bool PasteBlocks (uint16_t destination);
    /** Writes the record's channel into one channel of the destination (-1: into every channel). */
    bool PasteChannel (const BLOCK_DATA& record, uint16_t destination, int32_t channel);
    /** Recreates the record's modifiers on the destination's parameters. */
    bool AssignModifiers (const BLOCK_DATA& record, uint16_t destination);

    // ---- foot-controller work (FootControllerJobs.cpp; on the thread only) ---
    // L is a layout 0 to 8, S a switch 0 to 11, P a per-preset switch 0 to 23;
    // anything outside does nothing. Writes go on only while the one before
    // completed and the thread is not asked to exit.
    /** Reads layout L's name and switches and appends the layout to the
        layout list; left out when its name read failed or the exit request
        cut it short. */
    void CopyLayout (int32_t layout);
    /** Writes the layout list from layout `firstTarget` on (0 when outside 0..8), up to layout 8. */
    void PasteLayout (int32_t firstTarget);
    void ClearLayout (int32_t layout);
    /** Reads a tap or hold function; invalid unless every required read succeeded. */
    void ReadSwitchFunction (int32_t layout, int32_t sw, bool hold, PB_FUNCTION& out);
    /** Writes a valid function; true when every write completed. */
    bool WriteSwitchFunction (int32_t layout, int32_t sw, bool hold, const PB_FUNCTION& record);
    /** The per-preset override of (L, S), sign-extended; -1 when it cannot be read. */
    int32_t ReadSwitchOverride (int32_t layout, int32_t sw);
    bool WriteSwitchOverride (int32_t layout, int32_t sw, int32_t value);
    /** Resets a switch's fields, its override (always) and, when every reset
        completed, its links; true when every write completed. */
    bool ClearSwitch (int32_t layout, int32_t sw);
    void ReadPresetSwitchFunction (int32_t presetSwitch, bool hold, PB_FUNCTION& out);
    bool WritePresetSwitchFunction (int32_t presetSwitch, bool hold, const PB_FUNCTION& record);
    /** Writes entry i of the switch list to switch `firstTarget` + i (i when
        the first target is outside 0..23), up to switch 23. */
    void PastePresetSwitches (int32_t firstTarget);
    bool ClearPresetSwitch (int32_t presetSwitch);
    /** Unlinks every block of the grid from its global block. */
    bool UnlinkAllGlobalBlocks();
    /** Whether switch functions carry view links (the device manager's gate). */
    bool UsesLayoutViewLinks();

    //==============================================================================
    // Fields, in the order the device manager's parts know them.
    MidiProcessing* m_transport = nullptr;
    StreamSenderControl* m_streamSender = nullptr;
    /** This thread's own way to the transport's sender, when the context names none. */
    std::unique_ptr<StreamSenderControl> m_ownStreamSender;
    EffectManager* m_effectManager = nullptr;
    BlockLibraryManager* m_blockLibraryManager = nullptr;
    OstraDeviceManager* m_deviceManager = nullptr;
    OstraGlobalConfiguration* m_configuration = nullptr;

    std::unique_ptr<GENERIC_REQUEST> m_genericRecord;
    GenericRequestCodec m_codec;

    std::atomic<bool> m_cancel { false }; // set by the update-all pop-up; only job 35 reads it

    DEVICE_INFO m_deviceInfo {};
    juce::uint8 m_modelId = 0;

    juce::CriticalSection m_statusLock;
    bool m_statusValid = false;
    DEVICE_STATUS m_status {};
    juce::uint32 m_lastStatusRequest = 0;

    juce::CriticalSection m_blockLock;
    juce::Array<BLOCK_INFO> m_blocks;
    juce::Array<uint16_t> m_pollIds; // the polling job's work list: the blocks of one pass
    juce::uint32 m_lastBlockRead = 0;

    juce::CriticalSection m_handOverLock;
    bool m_publishedStatusValid = false;
    DEVICE_STATUS m_publishedStatus {};
    juce::Array<BLOCK_INFO> m_publishedBlocks;
    bool m_statusPollingPaused = false;
    bool m_blockPollingPaused = false;
    /** Passes of the polling loop, each counted once it has read the pause
        flags and the periods: whoever changes them can wait for the loop to
        have acted on the change. */
    std::atomic<juce::uint32> m_pollingPasses { 0 };

    juce::Array<int64_t> m_connectionList;              // input of job 17
    juce::StringArray m_presetNames;                    // work list of job 4
    NameSlotArray m_cabinetNames;                       // result of job 5, work list of job 2
    juce::OwnedArray<BLOCK_DATA> m_copiedBlocks;        // result of job 13, input of jobs 14 and 15
    PB_SWITCH_LIST m_switchList;                        // input and result of the switch jobs
    PB_LAYOUT_LIST m_layoutList;                        // input and result of the layout jobs
    juce::Array<ORN_NAM::NAM_METADATA> m_namModels;     // result of job 34
    juce::String m_listingText;                         // result of job 32
    PB_SWITCH m_switchRecord;                           // work record of the switch jobs

    juce::Array<int32_t> m_batchPresets;                // inputs of job 31
    int32_t m_batchChannel = -1;                        // -1: every channel
    PARAM_SET m_batchValue;

    /** Time-out of every request the primitives send, in ms. */
    int m_requestTimeoutMs = 3000;
    /** How often GetBlockInfo asks before it gives up. */
    int m_blockInfoAttempts = 2;

protected:
    void run() override;

    /** The job itself, once the thread has a transport and has said "Initializing...". */
    DEVICE_JOB_RESULT Dispatch();
    /** Job 1: status and block polling until asked to exit, then clears what it published. */
    void RunPollingJob();

    /** Called by an operation of the subclass that has not been built: the
        job then ends with JOB_RESULT_NOT_AVAILABLE. */
    void MarkOperationMissing() noexcept { m_operationMissing = true; }

    /** For a subclass that runs its own work in place of a job. */
    void SetJobResult (DEVICE_JOB_RESULT result) noexcept { m_jobResult.store (result); }

private:
    void exitSignalSent() override;

    /** The request WaitForReply sleeps on, so that an exit request wakes it
        at once; guarded by its own lock against the message's deletion. */
    DeviceMessage* m_waitingOn = nullptr;
    /** One wait of SendSysexStream for the sender's state to change. */
    void WaitForSender();
    /** After an exit request: takes back or cancels the messages still pending. */
    void CancelPending (DeviceMessage* const* messages, int count);
    juce::CriticalSection m_waitingOnLock;

    /** Runs a registered body; the exit request turns its outcome into STOPPED. */
    DEVICE_JOB_RESULT RunBody (int32_t job, juce::uint32 argument);
    /** Runs a body for one item, or for each of `count` items when the argument is -1. */
    DEVICE_JOB_RESULT RunForItems (int32_t job, juce::uint32 argument, int count);
    /** A polling period from the configuration's timing block; 0 without one. */
    juce::uint32 ReadPeriod (int index) const;

    bool m_operationMissing = false;

    int32_t m_job = 0;
    juce::uint32 m_argument = 0;
    JOB_OWNER m_owner;
    std::atomic<DEVICE_JOB_RESULT> m_jobResult { JOB_RESULT_NONE };

    juce::String m_progressText;
    juce::CriticalSection m_progressLock;

    JUCE_DECLARE_NON_COPYABLE (DeviceManagerThread)
};

//==============================================================================
/** The worker thread of the edited model. */
class TK7DeviceManagerThread : public DeviceManagerThread
{
public:
    TK7DeviceManagerThread (const DeviceThreadContext& context, const DEVICE_INFO& identity,
                            const juce::String& threadName);
    ~TK7DeviceManagerThread() override;

    bool NeedsParameter (int32_t effectType, int32_t paramId) override;
    void RefreshNameLists (bool userBank, bool scratchpad) override;
    void ReadCabinetNames (int32_t bank) override;
};
