#pragma once
// A device operation: a list of numbered steps that the step executor walks
// through, one step per tick of the main window, plus the arguments the steps
// read and the bookkeeping the operation queue needs.
#include "device/DeviceEvents.h"
#include "device/ParamSet.h"

#include <juce_core/juce_core.h>

#include <cstdint>

/** Outcome of an operation. */
enum OPERATION_RESULT : int32_t
{
    OPERATION_IDLE = 0,          // never queued since the last reset
    OPERATION_RUNNING = 1,       // queued or running
    OPERATION_DONE = 2,          // reached "complete communications"
    OPERATION_NOT_CONNECTED = 3, // the connection was lost while it ran
    OPERATION_FAILED = 4,        // a must-succeed step ran out of retries
    OPERATION_CANCELLED = 5      // removed from the queue by a lost connection
};

/** Step ids of the operation vocabulary; the texts shown for them are in
    OperationStepNames (OperationTable.h). Ids 4, 15 and 25 have no text. */
enum OPERATION_STEP : int32_t
{
    STEP_BEGIN_COMMUNICATIONS = 0,
    STEP_COMPLETE_COMMUNICATIONS = 1,
    STEP_LOOP_START = 2,
    STEP_LOOP_END = 3,
    STEP_DEVICE_IN_USE_CHECK = 4,
    STEP_QUERY_DEVICE_MODEL = 5,
    STEP_QUERY_DEVICE_VERSION = 6,
    STEP_QUERY_DEVICE_NAME = 7,
    STEP_QUERY_SYS_INFO = 8,
    STEP_BLOCK_LIB_READ = 9,
    STEP_GET_PARAM_INFO_ALL = 10,
    STEP_GET_PARAM_INFO = 11,
    STEP_GET_PATCH_NAMES = 12,
    STEP_GET_USER_CABINETS = 13,
    STEP_GET_SCRATCH_CABINETS = 14,
    STEP_NAM_REFRESH = 15,
    STEP_EFFECTS_POOL = 16,
    STEP_PATCH_SAVE = 17,
    STEP_PATCH_CHANGE = 18,
    STEP_PATCH_REVERT = 19,
    STEP_PATCH_CLEAR = 20,
    STEP_PATCH_NAME = 21,
    STEP_SCENE_CHANGE = 22,
    STEP_SCENE_NAME = 23,
    STEP_SCENE_COPY_TO = 24,
    STEP_SCENE_SWAP = 25,
    STEP_PATCH_DUMP = 26,
    STEP_CAB_DUMP = 27,
    STEP_BUNDLE_IMPORT = 28,
    STEP_BUNDLE_EXPORT = 29,
    STEP_PATCH_BATCH_SET = 30,
    STEP_PATCH_RESAVE_ALL = 31,
    STEP_PATCH_SCENE_NAMES = 32,
    STEP_PRESET_IMPORT = 33,
    STEP_CABIR_IMPORT = 34,
    STEP_DOWNLOAD_SYSEX = 35,
    STEP_MULTIMSG_TIMER_CHECK = 36,
    STEP_SET_TEMPO = 37,
    STEP_GRID_SET_POSITION = 38,
    STEP_EFFECT_DELETE = 39,
    STEP_EFFECT_DELETE_REPEAT = 40,
    STEP_EFFECT_DELETE_ALL = 41,
    STEP_EFFECT_AVAIL = 42,
    STEP_EFFECT_INSERT = 43,
    STEP_EFFECT_INSERT_REPEAT = 44,
    STEP_EFFECT_BYPASS = 45,
    STEP_EFFECT_BYPASS_ALL_SCENES = 46,
    STEP_EFFECT_BYPASS_ALL = 47,
    STEP_EFFECT_SET_CHANNEL = 48,
    STEP_EFFECT_SET_CHANNEL_ALL_SCENES = 49,
    STEP_EFFECT_CHANNEL_COPY_TO = 50,
    STEP_EFFECT_RESET = 51,
    STEP_EFFECT_MOVE = 52,
    STEP_EFFECT_SWAP = 53,
    STEP_BLOCK_CONNECT = 54,
    STEP_BLOCK_COPY_TO_BLOCKLIB = 55,
    STEP_BLOCK_COPY_TO_CLIPBOARD = 56,
    STEP_BLOCK_PASTE_FROM_CLIPBOARD = 57,
    STEP_CHANNEL_COPY_TO_CLIPBOARD = 58,
    STEP_CHANNEL_PASTE_FROM_CLIPBOARD = 59,
    STEP_CHANNEL_COPY_TO_ALL = 60,
    STEP_PB_CLEAR_LAYOUT = 61,
    STEP_PB_COPY_LAYOUT = 62,
    STEP_PB_PASTE_LAYOUT = 63,
    STEP_PB_CLEAR_SWITCH = 64,
    STEP_PB_COPY_SWITCH = 65,
    STEP_PB_PASTE_SWITCH = 66,
    STEP_PB_SWAP_SWITCH = 67,
    STEP_PP_CLEAR_SWITCH = 68,
    STEP_PP_COPY_SWITCH = 69,
    STEP_PP_PASTE_SWITCH = 70,
    STEP_GLOBAL_BLOCK_UNLINK_ALL = 71,
    STEP_EFFECT_XML_EXPORTER = 72,
    STEP_QUERY_EDITOR_REFRESH = 73,
    STEP_CLEAR_EDITOR_REFRESH = 74
};

/** The generic step-list part of an operation. */
class OrnStateMachine
{
public:
    OrnStateMachine() = default;
    virtual ~OrnStateMachine() = default;

    /** Appends one step and its must-succeed flag, keeping both lists parallel. */
    void AddState (int32_t stepId, uint8_t mustSucceedFlag);

    virtual void Reset();
    virtual void Advance();

    /** Ends the operation with the given OPERATION_RESULT. */
    void Finish (int32_t finalResult);

    /** The step id at the current index: 1 ("complete") once the index has run
        past the list, 0 ("begin") while it is negative. */
    int32_t GetCurrentStepId() const;

    bool active = false;
    int32_t currentStep = 0;
    DeviceEvent::Code startCode = DeviceEvent::none;
    DeviceEvent::Code doneCode = DeviceEvent::none;
    juce::Array<int32_t> steps;
    juce::Array<uint8_t> mustSucceed;
    juce::String name;
    juce::String progressText { "Please wait... Communicating" };
    bool showProgress = true;
    uint32_t progressDelay = 125;
    bool waitCursor = true;
    bool reportFailure = true;
    uint32_t queuedTime = 0;
    uint32_t endTime = 0;
    uint32_t queuedTimeAtEnd = 0;
    uint8_t retryCount = 0;
    int32_t result = OPERATION_IDLE;
    int32_t endStep = 0;

    JUCE_DECLARE_NON_COPYABLE (OrnStateMachine)
};

/** A device operation with the arguments its steps read. */
class PresetStateMachine : public OrnStateMachine
{
public:
    PresetStateMachine();
    ~PresetStateMachine() override = default;

    /** Clears the arguments and the run state; the steps, codes, name, texts,
        display flags, channel-copy arguments and counts-busy flag stay. */
    void Reset() override;

    /** Moves on one step, except where the current step says to stay: a held
        machine, a channel-set step with channels left, or a loop end whose
        counter is still below its limit (which jumps back into the loop). */
    void Advance() override;

    bool hold = false;
    bool progressComplete = true;
    int32_t loopCounter = 0;
    int32_t loopLimit = 0;
    uint16_t destinationBank = 0;
    uint16_t destinationSlot = 0;
    uint16_t effectId = 0;
    uint32_t channel = 0;
    int32_t cell = 0;
    juce::Array<int32_t> cellList;
    juce::Array<int32_t> batchPresetList;
    PARAM_SET batchValue;
    juce::Array<int32_t> insertList;     // effect id << 16 | cell
    juce::Array<int64_t> connectionList;
    juce::Array<int64_t> channelList;    // low 32 bits effect id, high 32 bits channel

    // Arguments of the channel copy; a reset leaves them alone.
    uint16_t copyEffectId = 0;
    uint32_t copySecondValue = 0;
    uint32_t copyFirstValue = 0;

    juce::MemoryBlock data;
    bool flagArgument = false;
    int32_t jobArgument = 0;
    int32_t intArgument = 0;
    float tempo = 0.0f;
    juce::String textArgument;
    bool pasteFlag = false;
    bool countsBusy = true;

    JUCE_DECLARE_NON_COPYABLE (PresetStateMachine)
};
