#pragma once
// The application's one model of the connected unit: its identity and
// firmware, the polled status and block records, and the queue of device
// operations that the main window's tick runs one step at a time. Whatever
// differs between models of the family is a virtual operation; the edited
// model's answers are in TK7DeviceManager.
//
// Threads: the message thread owns the manager; the polling, job and bundle
// workers read it. Each lock guards the fields declared beside it. The
// device-state lock is innermost: it is taken, the unit's state copied or
// written and let go, with any other lock held or none, and nothing is locked
// under it. A worker never reads the unit's identity or system information
// as plain fields, only through GetDeviceState.
#include "device/DeviceManagerThread.h"
#include "device/DeviceRecords.h"
#include "device/DeviceServices.h"
#include "device/FootControllerCatalogue.h"
#include "device/FootControllerRecords.h"
#include "device/MostRecentPresetList.h"
#include "device/NamDevice.h"
#include "device/OrnStateMachine.h"
#include "device/PresetBundle.h"
#include "device/StepActions.h"
#include "link/DeviceIdentity.h"
#include "link/DeviceLock.h"
#include "link/GenericRequest.h"
#include "model/BlockData.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class DeviceMessage;
class SysExMultiMsgTimer;
struct NAM_MODEL;
struct PARAM_DEFINITION;
struct PARAM_VALUE;


/** Owner flags of requests sent through OstraDeviceManager::SendRequest. */
enum DEVICE_REQUEST_FLAGS : int32_t
{
    REQUEST_KEEP = 1,              // the requester deletes the request itself
    REQUEST_HANDLED = 2,           // set by the reply pump
    REQUEST_ALERT_ON_TIMEOUT = 4
};

/** The identified unit's identity and system information as one consistent
    copy, for threads other than the message thread. */
struct DEVICE_STATE
{
    bool identified = false;
    DEVICE_INFO deviceInfo {};
    bool sysInfoValid = false;
    SYSTEM_INFO sysInfo {};

    /** Identified and system information read: firmware tests may answer. */
    bool IsReady() const noexcept { return identified && sysInfoValid; }
    /** Firmware major with the beta bit cleared. */
    uint32_t FirmwareMajor() const noexcept { return deviceInfo.firmwareMajor & ~kBetaFirmwareBit; }
    /** Major above `major`, or equal with the minor at least `minor`; the beta
        bit is ignored. Says nothing about readiness. */
    bool IsFirmwareAtLeast (uint32_t major, uint32_t minor) const noexcept
    {
        const auto fwMajor = FirmwareMajor();
        return fwMajor > major || (fwMajor == major && deviceInfo.firmwareMinor >= minor);
    }
};

/** The number of presets a unit holds: by model id byte, firmware (beta bit
    cleared) and the count it reports; the TK7, model 17, holds 512. */
int PRESET_COUNT_BY_MODEL (int modelId, int firmwareMajor, int firmwareMinor, int reportedCount);

class OstraDeviceManager : public juce::ChangeBroadcaster, public ORN_NAM::NamDevice
{
public:
    /** Copies the context; none of the objects it names is owned. */
    explicit OstraDeviceManager (const OstraDeviceContext& context);
    ~OstraDeviceManager() override;

    // ---- block commands ----------------------------------------------------
    /** Sends the request about one block whose answer the reply pump discards. */
    virtual void SendBlockCommand (uint16_t effectId) = 0;
    /** Soft-resets the current channel of one block. */
    virtual void SoftResetCurrentChannel (uint16_t effectId) = 0;

    // ---- firmware tests and feature gates ----------------------------------
    // A gate answers whether a feature can be used; when it refuses it may put
    // the reason into `message`. Every test answers false until the unit has
    // been identified and its system information read.
    virtual bool SupportsFw107() { return false; }
    virtual bool QueryCapabilityA() { return false; }
    virtual bool GetFeatureParam (int16_t& effectId, int16_t& paramId);
    virtual bool GetSpecialParamIds (int16_t& firstEffectId, int16_t& firstParamId,
                                     int16_t& secondEffectId, int16_t& secondParamId);
    virtual bool CheckLayoutViewLinks (juce::String& message);
    /** The label beside a value field of a foot-controller function. */
    virtual bool GetLabelText (int32_t category, int32_t function, int32_t index, juce::String& label);
    /** The foot-controller functions of a switch category, or null. */
    virtual const PB_FUNCTION_CATEGORY* GetRecordTable (int32_t category);
    virtual bool CheckSceneManager (juce::String& message);
    virtual bool CheckSceneSwap (juce::String& message);
    virtual bool CheckPerformView (juce::String& message);
    virtual bool SupportsFw303() { return true; }
    virtual bool SupportsLongformCabs() { return false; }
    virtual bool QueryCapabilityB() { return false; }
    virtual bool QueryCapabilityC() { return false; }
    virtual bool SupportsFw107Alt() { return false; }
    virtual bool QueryCapabilityD() { return false; }
    virtual bool CheckPresetBundle (juce::String& message);
    virtual bool CheckSetlistsSongs (juce::String& message);
    virtual bool HasExtraEffectIds() { return false; }
    virtual bool SupportsFw7OnModel17() { return false; }
    virtual bool SupportsFw601() { return false; }
    virtual bool SupportsNamModels() { return false; }
    virtual int32_t GetNamSlotCount() { return 0; }
    virtual bool QueryCapabilityE() { return false; }
    virtual bool SupportsFw10() { return false; }
    virtual bool GetEditorRefreshParam (int16_t& effectId, int16_t& paramId);
    virtual bool SupportsFw12() { return false; }
    virtual bool SupportsFw12Alt() { return false; }
    virtual bool QueryCapabilityF() { return false; }
    virtual bool GetFootControllerParamId (int16_t& paramId);
    /** Whether an effect id may be placed, given the 48 grid cell words. */
    virtual bool IsEffectIdUsable (uint16_t effectId, const uint32_t* cells, int32_t context);

    // ---- cab banks -------------------------------------------------------------
    // Banks 0 "Factory 1", 1 "Factory 2", 2 "User", 3 "Legacy", 4 "Scratchpad";
    // the bank model is the edited model's (TK7DeviceManager).
    /** Whether the user bank's name list is known. */
    virtual bool HasUserCabList() = 0;
    /** The pseudo-definition that holds a bank's cab names (banks 0 to 3), or null. */
    virtual PARAM_DEFINITION* GetCabListHandle (int32_t) { return nullptr; }
    /** Name and format of one slot ("<EMPTY>" and 255 where nothing is known);
        false for a bank that does not exist. */
    virtual bool GetCabName (int32_t bank, int32_t slot, juce::String& name, int32_t& format) = 0;
    /** Appends the names, formats and cab ids of a bank's slots; returns the count. */
    virtual int32_t GetBankItems (int32_t bank, juce::StringArray& names, juce::Array<int32_t>& formats,
                                  juce::Array<int32_t>& ids) = 0;
    virtual bool GetBankName (int32_t bank, bool shortName, juce::String& out) = 0;
    virtual bool IsWritableCabBank (int32_t bank) = 0;
    virtual bool IsUserCabBank (int32_t bank) = 0;
    virtual bool IsScratchpadBank (int32_t bank) = 0;
    /** Whether a bundle's IR target may stay where it is: a user bank of the
        standard (not long) form. */
    virtual bool IsStandardUserBank (int32_t bank) { return IsUserCabBank (bank) && ! IsLongIrBank (bank); }
    virtual bool IsFinepointBank (int bank);
    /** Whether a bank holds long IRs, read and written in the high-resolution form. */
    virtual bool IsLongIrBank (int32_t) { return false; }
    /** Appends the writable banks asked for. */
    virtual void AddCabBanks (bool user, bool unused, bool scratchpad, juce::Array<int32_t>& banks) = 0;
    virtual void SetCabName (int32_t bank, int32_t slot, const juce::String& name, int32_t format) = 0;
    /** The first empty slot of a writable bank from `firstSlot` on; -1 when none. */
    virtual int32_t FindEmptyCabSlot (int32_t bank, int32_t firstSlot) = 0;
    /** The cab format of a slot's flags as the unit reports them. */
    virtual int32_t BankFromFlags (int32_t flags) = 0;
    /** The SysEx that stores a device IR block in a slot; with updateName the
        slot's cached name and format follow (as NameUserCab gives them). */
    virtual bool WriteUserCab (int32_t bank, int32_t slot, const juce::MemoryBlock& block, bool updateName,
                               juce::MemoryBlock& out) = 0;
    /** The slot's cached name and format become those of the IR block written
        there, for a caller that built the SysEx without them. */
    virtual void NameUserCab (int32_t, int32_t, const juce::MemoryBlock&) {}

    // ---- NAM models and the download operation ---------------------------------
    bool IsDeviceConnected() override;
    uint8_t GetModelId() override;
    bool GetNamModel (int32_t index, ORN_NAM::NAM_METADATA& out) override;
    void CopyNamModels (juce::Array<ORN_NAM::NAM_METADATA>& out) override;
    bool QueueSysexDownload (const juce::MemoryBlock& data) override;
    bool IsDownloadActive() override;
    double GetDownloadProgress() override;
    void SetNamOption (bool on) override;
    bool SendNamModel (const NAM_MODEL& model) override;
    bool SendNamFile (const juce::File& file, int32_t& status) override;
    bool SendNamSysex (const juce::MemoryBlock& data) override;
    /** Replaces one entry of the list (its name normalised); false outside the list. */
    virtual bool ReplaceNamModel (int32_t index, const ORN_NAM::NAM_METADATA& entry);
    bool SetPendingNamModel (const ORN_NAM::NAM_METADATA& entry) override;
    virtual void OnNamListChanged() {}
    bool QueueRefreshNamModels() override;

    // ---- user cab transfer -------------------------------------------------------
    /** Queues Import User Cab with the SysEx that stores the block in the slot. */
    virtual bool QueueImportUserCab (int32_t bank, int32_t slot, const juce::MemoryBlock& block);
    /** Queues Export User Cab, which reads the slot's cab into the last cab dump. */
    virtual bool ExportUserCab (int32_t bank, int32_t slot) = 0;
    /** Writes the last cab dump into a .syx file (temporary file, then rename);
        the error text, empty on success. */
    juce::String WriteExportedUserCab (const juce::File& file) const;

    /** Empties the NAM list, the pending entry and the NAM names. */
    void ClearNamModels();
    /** Takes the NAM list of a refresh job that has ended. */
    void CollectNamModels();

    // ---- reply pump ----------------------------------------------------------------
    /** Takes the oldest outstanding request once it has ended, hands its reply
        to the handler of its function and lets go of it; one request per call. */
    virtual void ProcessReplies();
    /** The default effects pool: marks the effect ids every unit of the model offers. */
    virtual void MarkAllEffectsAvailable();
    /** Stores the system information of a finished function-0x47 request; false,
        clearing it, when the reply cannot be read. */
    virtual bool HandleSysInfoReply (DeviceMessage* request);
    /** Hands a finished generic request to the handler of its sub-function;
        false when it holds no usable generic reply. */
    virtual bool HandleParamReply (DeviceMessage* request);

    /** The text a request time-out is reported with. */
    static juce::String FormatRequestTimeout (int functionId, int received, int expected);

    // ---- operation queue and events ------------------------------------------
    /** Queues an operation: resets it, marks it active and appends it. A null
        machine is ignored. */
    void PushOperation (PresetStateMachine* machine);

    /** Sends one request and keeps it for the reply pump; null, sending
        nothing, when there is no transport. */
    DeviceMessage* SendRequest (const juce::MidiMessage& message, int32_t flags, int32_t timeoutMs);

    /** The last posted event code and its two flag bytes. */
    int32_t GetEvent (uint8_t* flagA = nullptr, uint8_t* flagB = nullptr) const;

    /** Puts a code into the one event slot; an undelivered earlier code is lost. */
    void PostEvent (int32_t code, uint8_t flagA, uint8_t flagB);

    /** Start of the main window's tick: when an event is waiting, marks it
        delivered and calls every change listener at once. True when it did. */
    bool DeliverEvent();

    /** The main window's handling of the queue on one tick. Connected: runs one
        step of the head, removes it once it has ended, restarts the
        identification when asked to and reports a failure. Not connected:
        cancels every active operation, winding down one that is under way. */
    void ProcessOperationQueue (bool connected);

    /** The text of the communication time-out alert. */
    static juce::String FormatTimeoutMessage (const juce::String& operationName, int32_t endStep);

    /** Forgets the identified unit. */
    void ResetDeviceState();

    /** Writes the definitions cache when a parameter definition changed. */
    void SaveDefinitionsIfChanged();

    /** Fills the recent-presets menu. */
    /** The recent presets, most recent first, as menus list them: the number
        (display offset added; four digits on a unit of more than 999 presets,
        else three) and the name. */
    std::vector<RECENT_PRESET_ROW> GetRecentPresetRows() const;

    /** Asks the polling, job and bundle threads to exit and waits for them. */
    void StopThreads();

    // ---- step actions ------------------------------------------------------------
    /** Takes the first 16 cab names of a name job that has ended; with fewer
        the list stays as it was. */
    void CollectCabNames (const DeviceManagerThread& thread);
    /** Whether a paste of a block that never reached the grid is to be
        skipped; when it is, the block's library links are removed. */
    bool ShouldSkipPaste (bool pasteFlag, uint16_t effectId);

    // ---- operation starters --------------------------------------------------------
    // Each queues its operation with the call's arguments; while the operation
    // is active a call does nothing (and a starter with a result returns false).
    /** With ask set and an edited preset, asks first when the settings say so. */
    void ChangePreset (int32_t preset, bool ask);
    /** Reverts to the stored state of the status's current preset. */
    void RevertPreset();
    void SetPresetName (const juce::String& name);
    /** Stores the current preset as `preset` and names that entry of the preset-name list. */
    void SavePreset (int32_t preset);
    /** Sends a preset dump to a location (Paste Preset); false when the data is empty. */
    bool ImportPreset (uint8_t bank, uint8_t slot, const juce::MemoryBlock& data);
    void SetSceneName (int32_t scene, const juce::String& name);
    /** Copy Scene: the scene `source` (0-7) onto every scene whose bit is set
        in `destinations` (bit k = scene k). False when one is already pending. */
    bool CopyScene (uint32_t destinations, int32_t source);
    /** Swap Scenes: the scenes `scene` and `other` (0-7). False when one is already pending. */
    bool SwapScenes (int32_t scene, int32_t other);
    /** Nothing for effect id 0 and shunts. */
    void SetBlockChannel (uint16_t effectId, int32_t channel, bool allScenes);
    bool InsertBlock (int32_t cell, uint16_t effectId);
    /** Entries effect id << 16 | cell; an empty list queues nothing and succeeds. */
    bool InsertBlocks (const juce::Array<int32_t>& entries);
    void SwapBlocks (int32_t effectId, int32_t firstCell, int32_t secondCell, bool flag);
    /** Move Block: the cell index (-1 none), the direction code (0-3 shift one
        block left, right, up, down; 4-7 whole column left, right, row up, down)
        and the distance; the request value is direction | distance << 8. */
    bool MoveBlock (int32_t cell, int32_t direction, int32_t distance);
    /** Block Connect with the cable words (source | destination << 8 | action << 32). */
    bool ConnectBlocks (const juce::Array<int64_t>& words);
    /** Delete Block of one cell. */
    bool DeleteBlockAt (int32_t cell);
    /** Bypass Block: mode 0 engage, 1 bypass, 2 toggle. */
    bool BypassBlock (uint16_t effectId, int32_t mode);
    /** Pastes `block`, or the block clipboard when it is null; nothing for id 0 and shunts. */
    void PasteBlock (uint16_t effectId, const BLOCK_DATA* block, bool flag);
    /** Pastes `block`, or the channel clipboard when it is null; nothing for id 0 and shunts. */
    void PasteChannel (uint16_t effectId, int32_t channel, const BLOCK_DATA* block, bool flag);
    /** Queues Initialization (unless active) and starts a new polling thread. */
    void RestartPollingThread();

    // ---- device state ----------------------------------------------------------------
    /** The record of a block by effect id: all zero for 0, the fixed record for 2,
        199 and 201, else the grid record of the first cell holding the id. */
    bool GetBlockInfo (uint16_t effectId, BLOCK_INFO& out);
    /** The current channel of a block; false without a valid status or when the id is not placed. */
    bool GetBlockChannel (uint16_t effectId, int32_t& channel);
    /** Asks the unit to report every current value of a block; the replies reach
        the block table through the reply pump. Nothing for effect id 1, before
        identification, while not connected or without a valid status. */
    void RequestBlockValues (uint16_t effectId);
    /** The 48 grid cell words; the list is left as it is without a valid status. */
    void GetGridCells (juce::Array<int32_t>& cells);
    /** The first available effect id of a type that is not on the grid. */
    bool FindFreeEffectId (int32_t effectType, uint16_t& id);
    /** As FindFreeEffectId, also asking IsEffectIdUsable. */
    bool FindUsableEffectId (int32_t effectType, uint16_t& id, int32_t context);
    /** Whether the preset has room for one more block of the type at the cell
        (-1 any); `id` comes in as a free id and leaves as the one to insert. */
    bool ListEffectIdsOfType (int32_t effectType, uint16_t& id, int32_t cell);
    /** The number of presets of the identified unit (PRESET_COUNT_BY_MODEL). */
    int32_t GetPresetCount() const;
    /** Appends the cells a cell takes input from and the cells it feeds. */
    void GetCellConnections (int32_t cell, juce::Array<int32_t>& inputs, juce::Array<int32_t>& outputs);
    /** The preset names; withCurrent puts in the edited current preset's name. */
    void GetPresetNames (juce::StringArray& names, bool withCurrent);
    /** Appends copies of the blocks the last block-copy job read. */
    void GetCopiedBlocks (juce::OwnedArray<BLOCK_DATA>& out);

    // ---- state that the tick, the executor, the panels and the workers read ----------
    /** The unit's identity and system information, copied under their lock:
        the one way for a worker thread to read them. */
    DEVICE_STATE GetDeviceState() const;
    // These answer from one copy each, so any thread may ask them.
    bool IsDeviceReady() const { return GetDeviceState().IsReady(); }
    uint32_t GetFirmwareMajor() const { return GetDeviceState().FirmwareMajor(); }
    uint32_t GetFirmwareMinor() const { return GetDeviceState().deviceInfo.firmwareMinor; }
    bool IsFirmwareAtLeast (uint32_t major, uint32_t minor) const
    {
        return GetDeviceState().IsFirmwareAtLeast (major, minor);
    }

    bool IsConnected() const;
    /** The user cab slots the unit reports (its third system-information value); 0 before it is known. */
    int32_t GetUserCabSlotCount() const
    {
        const auto s = GetDeviceState();
        return s.sysInfoValid ? (int32_t) s.sysInfo.values[2] : 0;
    }
    void SetConnectedFlag (bool isConnected);
    /** Whether the unit reported that its definitions changed (read under its lock). */
    bool IsDefinitionsRefreshPending() const
    {
        const juce::ScopedLock sl (editorRefreshLock);
        return editorRefresh;
    }

    void SetProgressDisplay (OperationProgressDisplay* display) noexcept { progressBar = display; }
    void SetOperationHost (OperationHost* newHost) noexcept { host = newHost; }
    OperationHost* GetOperationHost() const noexcept { return host; }

    /** Runs one executor step for a machine: RunOperationStep, unless a test
        puts a stand-in here. */
    std::function<void (PresetStateMachine&)> operationStepRunner;

    // ---- step executor ---------------------------------------------------------------
    /** Advances an operation by at most one step: keeps the progress bar and the
        wait cursor current, ends it when the unit is gone, runs the current
        step's action and then looks at the step's request: a finished one moves
        it on, a timed-out one is tried again, and the third time-out fails the
        operation or skips the step, as the step's must-succeed flag says. */
    void RunOperationStep (PresetStateMachine* machine);

    /** What a step action tells the executor to do next. */
    enum class StepOutcome
    {
        checkRequest, // look at the step's request (the usual case)
        stay,         // end this call; the step runs again next time
        advance,      // move on without looking at the request
        notBuilt      // this build has no action for the step
    };
    using StepAction = StepOutcome (OstraDeviceManager::*) (PresetStateMachine&);

    /** The request steps' sending: unless a request of the step is still
        outstanding, sends the message (kept by the executor) as the current request. */
    void SendStepRequest (const juce::MidiMessage& message, int32_t timeoutMs);
    /** Fills the request half of the generic record (the value field included)
        and builds the message. */
    void BuildGenericMessage (juce::MidiMessage& message, uint32_t subFunction, uint32_t effectId,
                              int32_t paramId, uint32_t value);

    /** The action of a step id; null for an id whose action this build lacks.
        Ids outside the step vocabulary have no action and need none. */
    static StepAction FindStepAction (int32_t stepId);

    // ---- reply parsers and preset data ---------------------------------------------
    void HandleDiscoveryReply (DeviceMessage* request);
    void HandleIdentityReply (DeviceMessage* request);
    /** Keeps a preset dump that passes its checks; one that fails leaves no dump. */
    void HandlePresetDumpReply (DeviceMessage* request);
    /** Keeps a cab dump that passes its checks; one that fails leaves no dump. */
    void HandleCabDumpReply (DeviceMessage* request);
    void HandleParamValueReply (const juce::MidiMessage& reply);
    void HandleParamIndexReply (const juce::MidiMessage& reply);
    void HandleEffectAvailReply (const juce::MidiMessage& reply);

    /** Asks for one preset dump (bank 127, slot 127: the edited preset); the
        previous dump is dropped. None without a transport. */
    DeviceMessage* RequestPresetDump (uint16_t bank, uint16_t slot);
    /** Asks for one cab dump; the previous dump is dropped. None without a transport. */
    DeviceMessage* RequestCabDump (int32_t cabId);

    /** Takes a preset dump of this model as it is and converts one of a sibling
        model; false, leaving the data as it was, for anything else. */
    bool AcceptForeignPreset (juce::MemoryBlock& data);
    /** Points the header of a preset dump at another bank and slot; false,
        leaving the data as it was, when it has no readable header first. */
    bool RetargetPresetDump (uint16_t bank, uint16_t slot, juce::MemoryBlock& data);

    /** The channel under which a value of the effect id is stored: the channel
        of the block that holds it, 0 when none does or the status is not known. */
    int32_t GetReplyChannel (uint16_t effectId);

    // ---- fields ----------------------------------------------------------------
    MidiProcessing* transport = nullptr;
    BlockLibraryManager* blockLibraryManager = nullptr;
    EffectManager* effectManager = nullptr;
    OstraGlobalConfiguration* configuration = nullptr;
    EffectLayoutManager* layoutManager = nullptr;
    PresetTranslator* presetTranslator = nullptr;

    juce::OwnedArray<IDENTIFICATION_CANDIDATE> identificationCandidates;
    int32_t candidateIndex = 0;
    int32_t candidateRetries = 0;
    bool reidentify = false;

    std::array<uint8_t, 210> effectsAvailable {};

    OperationProgressDisplay* progressBar = nullptr;
    /** Held while this editor drives the unit, so that no other one does. The
        application's container owns the slot and shares it with the main
        window; without one the manager keeps its own. Never null. */
    DeviceLockHolder ownDeviceLock;
    DeviceLockHolder* deviceLock = &ownDeviceLock;
    DeviceMessage* currentRequest = nullptr;
    std::deque<DeviceMessage*> outstandingRequests;

    std::unique_ptr<GENERIC_REQUEST> genericRecord { std::make_unique<GENERIC_REQUEST>() };
    GenericRequestCodec codec { genericRecord.get(), 16 };

    juce::String deviceName;

    // The unit's identity and system information. Written on the message
    // thread only, under deviceStateLock; the message thread reads them as
    // they are, every other thread through GetDeviceState.
    bool identified = false;
    DEVICE_INFO deviceInfo {};
    bool sysInfoValid = false;
    SYSTEM_INFO sysInfo {};
    juce::CriticalSection deviceStateLock;
    // Message thread only.
    bool modelKnown = false;
    uint8_t discoveredModelId = 0;

    bool statusValid = false;
    DEVICE_STATUS status {};
    juce::CriticalSection statusLock;

    int32_t windowPresetNumber = -1;
    juce::String windowPresetName;

    bool editorRefresh = false;
    juce::CriticalSection editorRefreshLock;

    bool initialisationRequested = false;

    NameSlotArray scratchpadCabNames;
    juce::CriticalSection cabNameLock;

    juce::Array<ORN_NAM::NAM_METADATA> namModels;
    ORN_NAM::NAM_METADATA pendingNamModel {};
    bool namModelPending = false;
    juce::CriticalSection namLock;

    BLOCK_INFO blocks[48] {};
    BLOCK_INFO fixedBlocks[3] {}; // effect ids 2, 199 and 201
    juce::CriticalSection blockLock;

    juce::MemoryBlock lastPresetDump;
    juce::MemoryBlock lastCabDump;
    std::unique_ptr<PRESET_BUNDLE> bundle;
    juce::String listingText;
    MostRecentPresetList recentPresets { 10 };

    BLOCK_DATA blockClipboard;
    BLOCK_DATA channelClipboard;
    juce::OwnedArray<BLOCK_DATA> copiedBlocks;
    BLOCK_DATA pasteBuffer;
    PB_SWITCH_LIST switchClipboard;
    PB_LAYOUT_LIST layoutClipboard;

    int32_t insertErrorStatus = 0;
    bool insertAvailable = false;
    int32_t insertAvailabilityStatus = 0;
    juce::Array<uint16_t> notInserted;
    uint32_t lastStatusIntake = 0;
    bool tickInProgress = false;
    STEP_ACTION_STATE stepState;

    /** The transport's multi-message sender, for the progress of stream sends;
        none without a transport. */
    SysExMultiMsgTimer* multiMsgTimer = nullptr;

    /** The status poller; always a device-manager thread, so that the tick's
        intake takes its results without asking the thread's type. */
    std::unique_ptr<DeviceManagerThread> pollingThread;
    std::unique_ptr<juce::Thread> jobThread;
    std::unique_ptr<juce::Thread> bundleThread;
    juce::CriticalSection presetLock;
    juce::CriticalSection presetNameLock;

    juce::Array<PresetStateMachine*> operationQueue;

    // The operations, in the order the device manager has always held them.
    PresetStateMachine opQueryDeviceVersion;
    PresetStateMachine opInitialization;
    PresetStateMachine opQueryDeviceName;
    PresetStateMachine opLibraryLoad;
    PresetStateMachine opLibraryQuery;
    PresetStateMachine opLibraryQueryCommand;
    PresetStateMachine opQueryAllParamDefinitions;
    PresetStateMachine opQueryParamDefinition;
    PresetStateMachine opRefreshPresetNames;
    PresetStateMachine opRefreshCabinetNames;
    PresetStateMachine opRefreshNamModels;
    PresetStateMachine opSavePreset;
    PresetStateMachine opChangePreset;
    PresetStateMachine opRevertPreset;
    PresetStateMachine opClearPreset;
    PresetStateMachine opSetPresetName;
    PresetStateMachine opChangeScene;
    PresetStateMachine opSetSceneName;
    PresetStateMachine opCopyScene;
    PresetStateMachine opSwapScenes;
    PresetStateMachine opFileSnapshot;
    PresetStateMachine opFileExportToSysex;
    PresetStateMachine opGetPresetData;
    PresetStateMachine opFileExportToTemplates;
    PresetStateMachine opImportPresetBundle;
    PresetStateMachine opExportPresetBundle;
    PresetStateMachine opPastePreset;
    PresetStateMachine opImportUserCab;
    PresetStateMachine opExportUserCab;
    PresetStateMachine opDeleteBlock;
    PresetStateMachine opInsertBlock;
    PresetStateMachine opBypassBlock;
    PresetStateMachine opBypassAllBlocks;
    PresetStateMachine opBypassAllScenes;
    PresetStateMachine opSetChannel;
    PresetStateMachine opSetChannelAllScenes;
    PresetStateMachine opCopyChannel;
    PresetStateMachine opMoveBlock;
    PresetStateMachine opSwapBlocks;
    PresetStateMachine opResetBlock;
    PresetStateMachine opBlockConnect;
    PresetStateMachine opSetTempo;
    PresetStateMachine opBlockCopy;
    PresetStateMachine opBlockPaste;
    PresetStateMachine opChannelCopy;
    PresetStateMachine opChannelPaste;
    PresetStateMachine opChannelCopyToAll;
    PresetStateMachine opClearLayout;
    PresetStateMachine opCopyLayout;
    PresetStateMachine opPasteLayout;
    PresetStateMachine opClearSwitch;
    PresetStateMachine opCopySwitch;
    PresetStateMachine opPasteSwitch;
    PresetStateMachine opSwapSwitch;
    PresetStateMachine opClearPresetSwitch;
    PresetStateMachine opCopyPresetSwitch;
    PresetStateMachine opPastePresetSwitch;
    PresetStateMachine opDownload;
    PresetStateMachine opUnlinkAllGlobalBlocks;
    PresetStateMachine opBatchSetParameter;
    PresetStateMachine opUpdateAllPresets;
    bool updateAllCancel = false;
    PresetStateMachine opListPresetSceneNames;
    PresetStateMachine opEffectXmlExport;

protected:
    /** Fills every operation from the operation table. */
    void BuildOperationTable();

    // ---- step actions (FindStepAction lists which exist) --------------------------
    StepOutcome StepBeginCommunications (PresetStateMachine& machine);
    StepOutcome StepCompleteCommunications (PresetStateMachine& machine);
    StepOutcome StepMarker (PresetStateMachine& machine);
    StepOutcome StepLoopEnd (PresetStateMachine& machine);
    StepOutcome StepDeviceInUseCheck (PresetStateMachine& machine);
    StepOutcome StepQueryDeviceModel (PresetStateMachine& machine);
    StepOutcome StepQueryDeviceVersion (PresetStateMachine& machine);
    StepOutcome StepQueryDeviceName (PresetStateMachine& machine);
    StepOutcome StepQuerySysInfo (PresetStateMachine& machine);
    StepOutcome StepEffectsPool (PresetStateMachine& machine);
    StepOutcome StepPatchDump (PresetStateMachine& machine);
    StepOutcome StepCabDump (PresetStateMachine& machine);
    StepOutcome StepQueryEditorRefresh (PresetStateMachine& machine);
    StepOutcome StepClearEditorRefresh (PresetStateMachine& machine);
    /** Every other step with an action: runs the current step's entry of the
        table in StepActionsInternal.h. */
    StepOutcome StepFromTable (PresetStateMachine& machine);


private:
    /** The executor's look at the current step's request, once the action ran. */
    void CheckStepRequest (PresetStateMachine& machine, int32_t step);
    /** Reads a generic reply's effect and parameter into a value record; false
        for an error reply. */
    bool ReadGenericValue (const juce::MidiMessage& reply, PARAM_VALUE& record);
    /** Stores a value under the channel of the block it belongs to. */
    void StoreParamValue (const PARAM_VALUE& record);

    void CancelOperation (int queueIndex);
    /** Takes an operation that has ended off the queue, with the pending-send
        count and its progress display. */
    void RemoveEndedOperation (int queueIndex);
    void LowerPendingSends();
    void EndOperationDisplay (const PresetStateMachine& machine);
    void DrainOutstandingRequests();
    /** How long a tick waits for a worker asked to stop while disconnected. */
    static constexpr int stopPollMs = 20;
    /** Asks a worker to stop (waiting a few ms at most) and deletes it once it
        has; false while it keeps running. */
    static bool StopWorkerOf (std::unique_ptr<juce::Thread>& worker);
    bool ReleaseRequest (DeviceMessage* request);
    juce::String GetRecentPresetName (int32_t preset) const;
    /** The first available id of a type, in effect-id-table order, that no cell
        word holds (none placed without cells) and that `usable` accepts. */
    bool FirstFreeEffectId (int32_t effectType, const uint32_t* cells, uint16_t& id,
                            const std::function<bool (uint16_t)>& usable) const;

    // Event slot.
    bool eventUndelivered = false;
    int32_t eventCode = 0;
    uint8_t eventFlagA = 0;
    uint8_t eventFlagB = 0;
    juce::CriticalSection eventLock;

    bool connected = false;
    juce::CriticalSection connectedLock;

    OperationHost* host = nullptr;

    JUCE_DECLARE_NON_COPYABLE (OstraDeviceManager)
};

/** The device manager of the edited model. */
class TK7DeviceManager : public OstraDeviceManager
{
public:
    explicit TK7DeviceManager (const OstraDeviceContext& context);
    ~TK7DeviceManager() override;

    void SendBlockCommand (uint16_t effectId) override;
    void SoftResetCurrentChannel (uint16_t effectId) override;

    bool SupportsFw107() override;
    bool GetFeatureParam (int16_t& effectId, int16_t& paramId) override;
    bool GetSpecialParamIds (int16_t& firstEffectId, int16_t& firstParamId,
                             int16_t& secondEffectId, int16_t& secondParamId) override;
    bool CheckLayoutViewLinks (juce::String& message) override;
    bool GetLabelText (int32_t category, int32_t function, int32_t index, juce::String& label) override;
    const PB_FUNCTION_CATEGORY* GetRecordTable (int32_t category) override;
    bool CheckSceneManager (juce::String& message) override;
    bool CheckSceneSwap (juce::String& message) override;
    bool CheckPerformView (juce::String& message) override;
    bool SupportsFw303() override;
    bool SupportsFw107Alt() override;
    bool CheckPresetBundle (juce::String& message) override;
    bool CheckSetlistsSongs (juce::String& message) override;
    bool SupportsFw7OnModel17() override;
    bool SupportsFw601() override;
    bool SupportsFw10() override;
    bool GetEditorRefreshParam (int16_t& effectId, int16_t& paramId) override;
    bool SupportsFw12() override;
    bool SupportsFw12Alt() override;
    bool GetFootControllerParamId (int16_t& paramId) override;

    bool HasUserCabList() override;
    PARAM_DEFINITION* GetCabListHandle (int32_t bank) override { return FindCabList (bank); }
    bool GetCabName (int32_t bank, int32_t slot, juce::String& name, int32_t& format) override;
    int32_t GetBankItems (int32_t bank, juce::StringArray& names, juce::Array<int32_t>& formats,
                          juce::Array<int32_t>& ids) override;
    bool GetBankName (int32_t bank, bool shortName, juce::String& out) override;
    bool IsWritableCabBank (int32_t bank) override;
    bool IsUserCabBank (int32_t bank) override;
    bool IsScratchpadBank (int32_t bank) override;
    void AddCabBanks (bool user, bool unused, bool scratchpad, juce::Array<int32_t>& banks) override;
    void SetCabName (int32_t bank, int32_t slot, const juce::String& name, int32_t format) override;
    int32_t FindEmptyCabSlot (int32_t bank, int32_t firstSlot) override;
    int32_t BankFromFlags (int32_t flags) override;
    bool WriteUserCab (int32_t bank, int32_t slot, const juce::MemoryBlock& block, bool updateName,
                       juce::MemoryBlock& out) override;
    void NameUserCab (int32_t bank, int32_t slot, const juce::MemoryBlock& block) override;
    bool ExportUserCab (int32_t bank, int32_t slot) override;

private:
    /** The cab-list definition that holds the names of banks 0 to 3; null for other banks. */
    PARAM_DEFINITION* FindCabList (int32_t bank);
    /** Device ready and firmware at least major.minor. */
    bool ReadyAndAtLeast (uint32_t major, uint32_t minor) const;
    /** The firmware gates: false without a word before the unit is ready. */
    bool Gate (uint32_t major, uint32_t minor, const char* refusal, juce::String& message) const;
    void SendBlockRequest (int32_t subFunction, uint16_t effectId, int32_t paramId);
};

/** A name of blanks (or none) becomes "<EMPTY>", zero-padded; a name with any
    visible character is left exactly as it is. */
void NormalizeBlankName (uint8_t (&name)[32]);
void NormalizeBlankName (char (&name)[32]);
