#pragma once
// The worker of the preset, cab and NAM manager. The window fills its item
// list, sets a job number and starts it; the thread then writes slots into the
// unit, reads them out of it or reworks the amp channels of presets, one item
// after the other, with requests it sends and waits for itself, so that the
// window never waits. The window polls the progress and the items' done
// flags with its timer and takes the items' data once the thread has ended.
//
// Who may touch what:
//   - Item lock: the item list and every done flag. While the thread runs the
//     list cannot change (clear and add do nothing) and only the done flags
//     may be read; once it has ended the items are the window's.
//   - Progress lock: the progress fraction and its text, always together.
//   - Pause lock: the paused flag, set by the window, read before each item.
//
// An item counts as done only when every step of it that counts succeeded; a
// failed item never ends the job, a stop request ends it after the current step.
// The job's result is done only when every item is done, else stopped when
// the user's stop ended it, or failed.
#include "device/CabBanks.h"
#include "device/DeviceManagerThread.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class EffectLayoutManager;
class EditorControl;
class EffectPage;

/** One item of a job: a slot of the window and the unit's location behind it. */
struct MANAGE_ITEM
{
    int32_t listIndex = -1;   // the window's row; -1 when the row has no position
    int32_t slotNumber = 0;   // a preset number, or bank * 1024 + slot for cabs and NAM models
    juce::MemoryBlock data;   // write jobs: what to write; export jobs: the unit's replies
    bool rename = false;      // the slot takes a new name
    juce::String name;
    bool done = false;        // set under the item lock once every counted step succeeded
};

/** The jobs of the manager thread. */
enum MANAGE_JOB : int32_t
{
    MANAGE_JOB_NONE = 0,
    MANAGE_JOB_WRITE_PRESETS = 1,
    MANAGE_JOB_WRITE_CABS = 2,
    MANAGE_JOB_WRITE_NAM_MODELS = 3,
    MANAGE_JOB_EXPORT_PRESETS = 4,
    MANAGE_JOB_EXPORT_CABS = 5,
    MANAGE_JOB_EXPORT_NAM_MODELS = 6,
    MANAGE_JOB_UPDATE_AMP_CHANNELS = 7,
    MANAGE_JOB_SOFT_RESET_AMP_CHANNELS = 8,
    MANAGE_JOB_EXPORT_PRESET_BLOCKS = 9
};

/** The bank and slot of a cab or NAM location (bank * 1024 + slot). */
constexpr int32_t LocationBank (int32_t location) noexcept { return location / kCabSlotsPerBank; }
constexpr int32_t LocationSlot (int32_t location) noexcept { return location % kCabSlotsPerBank; }

/** The first amp block, whose channels jobs 7 and 8 rework. */
constexpr uint16_t kManagedAmpEffectId = 58;

/** One value job 7 reads before an amp channel's reset and writes back after it. */
struct AMP_VALUE_ENTRY
{
    int32_t effectId = 0;
    int32_t paramId = 0;
    bool byIndex = false;
    int32_t index = 0;
    float value = 0.0f;
};

class KorManageThread : public DeviceManagerThread
{
public:
    /** Named "KorManageThread"; the context's objects are borrowed. */
    KorManageThread (const DeviceThreadContext& context, const DEVICE_INFO& identity);
    /** Stops and joins a running job before the items go. */
    ~KorManageThread() override;

    bool NeedsParameter (int32_t, int32_t) override { return false; }
    void RefreshNameLists (bool, bool) override {}
    void ReadCabinetNames (int32_t) override {}

    // ---- the window's side (message thread) ------------------------------------
    /** Nothing while the thread runs. */
    void ClearItems();
    void AddItem (int32_t listIndex, int32_t slotNumber, const juce::MemoryBlock& data, bool rename,
                  const juce::String& name);
    void AddLocation (int32_t listIndex, int32_t slotNumber);
    /** Nothing while the thread runs. */
    void SetJobNumber (int32_t job);
    int32_t GetJobNumber() const noexcept { return m_jobNumber; }
    /** Starts the job at normal priority; false while it runs or when it did not start. */
    bool Start();
    void Stop() { signalThreadShouldExit(); }
    void SetPaused (bool paused);
    /** The job looks at this before each item (and while it waits paused); a
        subclass may hear it look. */
    virtual bool IsPaused() const;
    /** The fraction done and the text of the current step, read together. */
    void GetProgress (double& fraction, juce::String& text) const;
    int GetItemCount() const;
    /** An item's done flag, under the item lock; false for an index with no item. */
    bool IsItemDone (int index) const;
    /** An item's window row, under the item lock; -1 for an index with no item. */
    int32_t GetItemListIndex (int index) const;
    /** The window rows of the items done since the last call (or since the job started), in the
        order they were done, read under the item lock once: the window's tick asks this rather
        than every item's flag. */
    void TakeNewlyDone (std::vector<int32_t>& listIndexes);
    /** An item, for the window once the thread has ended (null while it runs). */
    const MANAGE_ITEM* GetItem (int index) const;

    // ---- request operations (on the thread only) --------------------------------
    bool SetAmpChannel (int32_t channel) { return SetChannel (kManagedAmpEffectId, channel); }

    /** Job 8: nothing here; the edited model's thread soft-resets the amp channels. */
    virtual void RunAmpSoftReset() {}

    /** The layout model job 7 chooses its page from (borrowed, may be null). */
    EffectLayoutManager* m_layoutManager = nullptr;
    /** Time-out of job 1's store and of the dumps, in ms. */
    int m_longRequestTimeoutMs = 10000;

    /** The page whose controls job 7 reads for amp model `model` on firmware
        (major, minor): the variant listing the model, else the first with no
        models, else the first; in it the first page 0 that admits the model
        and the firmware. Null when there is none. */
    static const EffectPage* ChooseAmpPage (const EffectLayoutManager* layouts, int32_t model, uint32_t major,
                                            uint32_t minor);
    /** Whether job 7 reads a control of this type by its index. */
    static bool IsIndexControlType (int32_t controlType);

protected:
    void run() override;

    // ---- the item loop ----------------------------------------------------------
    /** Runs `work` on each item in list order (index, item count, item),
        after the pause wait (with `pauseAfter`: after each item, the last
        one too); an index with no item is passed over, and the loop ends
        after the item in hand once a stop is requested. */
    void ForEachItem (const std::function<void (int index, int count, MANAGE_ITEM& item)>& work,
                      bool pauseAfter = false);
    /** The item at a list index, under the item lock; null past the end. */
    MANAGE_ITEM* ItemAt (int index) const;
    /** Waits while paused; false once a stop is requested. */
    bool WaitWhilePaused();
    void SetProgress (double fraction, const juce::String& text);
    void MarkDone (MANAGE_ITEM& item);
    /** A preset location as the user sees it: the configuration's base added. */
    int32_t ShownPreset (int32_t location) const;
    /** Progress of item i of n in the jobs that never reach 1.0 within the job. */
    static double BatchFraction (int index, int count) noexcept { return (index + 1) / (double) (count + 1); }

    /** A generic request with the long time-out; true when it completed. */
    bool ExchangeLong (int subFunction, juce::uint32 value, juce::MidiMessage* reply);
    /** Reads every item with a dump request of its own (built by `build`,
        with the long time-out), in list order, under the step text `text`:
        once a request completes the item's data becomes its replies and the
        item is done when `accept` takes them; replies it refuses leave the
        data empty. An item `build` refuses is not asked for and fails. Unless the job is paused or stopping, the next item's
        request is queued behind the one in hand before the thread waits, so
        the transport sends it the moment the unit has answered, and the unit
        works on it while these replies are read. A pause or a stop takes that
        request back while it is still queued (a pause asks again once
        resumed); one the unit is already answering ends as every request does. */
    void ReadEachItem (const std::function<juce::String (int index, int count, const MANAGE_ITEM& item)>& text,
                       const std::function<bool (const MANAGE_ITEM& item, DeviceMessage*)>& build,
                       const std::function<bool (const DeviceMessage*)>& accept);

    // ---- the jobs ---------------------------------------------------------------
    void RunWritePresets();
    void RunWriteCabs();
    void RunWriteNamModels();
    void RunExportPresets();
    void RunExportCabs();
    void RunExportNamModels();
    void RunUpdateAmpChannels();
    void RunExportPresetBlocks();

    /** One item of job 7; true when every channel was reworked and the preset stored. */
    bool UpdateAmpChannels (int index, int count, int32_t preset);
    /** Reads one control's value into the entry; false when the read failed. */
    bool ReadControlValue (const EditorControl& control, AMP_VALUE_ENTRY& entry);
    /** One item of job 9 (grid blocks, then Control and Performance, into `blocks`). */
    bool ExportPresetBlocks (int index, int count, int32_t preset, const juce::String& runStamp,
                             std::vector<std::unique_ptr<BLOCK_DATA>>& blocks);

    /** The status job 9 reads, by itself alone. */
    DEVICE_STATUS m_statusSnapshot {};

private:
    int32_t m_jobNumber = MANAGE_JOB_NONE;

    juce::OwnedArray<MANAGE_ITEM> m_items;
    juce::CriticalSection m_itemLock;
    /** Items as they were done since the job started, and how many the window has taken. */
    std::vector<const MANAGE_ITEM*> m_doneItems;
    size_t m_doneTaken = 0;

    double m_progress = 0.0;
    juce::String m_progressText;
    juce::CriticalSection m_progressLock;

    bool m_paused = false;
    juce::CriticalSection m_pauseLock;

    /** Takes the request queued ahead back from the transport while it waits
        there (a pause or a stop; any thread). */
    void CancelAhead();

    /** The next item's request, queued ahead (null when none), under its
        lock so that a pause or a stop can take it back. */
    DeviceMessage* m_ahead = nullptr;
    juce::CriticalSection m_aheadLock;

    /** Hears the exit request, which takes the queued-ahead request back. */
    struct ExitListener : juce::Thread::Listener
    {
        explicit ExitListener (KorManageThread& t) : thread (t) {}
        void exitSignalSent() override { thread.CancelAhead(); }
        KorManageThread& thread;
    } m_exitListener { *this };

    JUCE_DECLARE_NON_COPYABLE (KorManageThread)
};
