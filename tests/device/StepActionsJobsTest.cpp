#include "device/CableWord.h"
#include "device/DeviceManagerTestSupport.h"
#include "device/DeviceManagerThreadOwner.h"
#include "device/FootControllerJobs.h"
#include "device/Jobs.h"
#include "device/PresetBundleThreadInterface.h"
#include "device/StepActionsTestSupport.h"
#include "model/BlockLibraryManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <vector>

namespace
{
/** What the stand-in job body saw, and how it is to end. */
struct JobProbe
{
    // Atomic because the job thread and the test thread use these at the same time. The plain
    // members further down are written by the job thread and read by a test only after that thread
    // has been collected.
    std::atomic<int32_t> job { 0 };
    std::atomic<juce::uint32> argument { 0 };
    std::atomic<int> runs { 0 };
    std::atomic<bool> succeed { true };
    std::atomic<bool> block { false };
    // Manual reset: once signalled it stays signalled, so later waits return at once.
    juce::WaitableEvent release { true };

    // Inputs as the thread held them when the job ran.
    juce::Array<int32_t> batchPresets;
    int32_t batchChannel = 0;
    juce::Array<int64_t> connections;
    int copiedBlocks = 0;
    uint16_t firstCopiedId = 0;
    int switches = 0;
    int layouts = 0;
};
// A job body receives only its thread and its argument, so it finds its probe through this
// pointer. That allows one ProbeJobs at a time.
JobProbe* probe = nullptr;

bool ProbeBody (DeviceManagerThread& thread, juce::uint32 argument)
{
    // Everything handed to the thread is recorded before the body changes anything, so a test sees
    // the inputs and not the body's own results.
    probe->job = thread.GetJob();
    probe->argument = argument;
    probe->batchPresets = thread.m_batchPresets;
    probe->batchChannel = thread.m_batchChannel;
    probe->connections = thread.m_connectionList;
    probe->copiedBlocks = thread.m_copiedBlocks.size();
    if (auto* first = thread.m_copiedBlocks.getFirst())
    {
        probe->firstCopiedId = first->effectId;
        // Only the low 16 bits fit the id: argument 106 gives block 106, and 0x30002 gives block
        // 2. A clipboard filled from this block therefore tells which job filled it.
        first->effectId = (uint16_t) (argument & 0xFFFF); // what a copy job reads into it
    }
    thread.m_listingText = "listing";
    // Counted before the two Add calls below. A paste that was handed one switch reports 1,
    // although the list holds 2 when the body ends.
    probe->switches = thread.m_switchList.GetCount();
    probe->layouts = thread.m_layoutList.GetCount();
    thread.m_switchList.Add (PB_SWITCH());
    thread.m_layoutList.Add (PB_LAYOUT());

    thread.SetProgressText ("Working");
    // Waits in slices of 5 ms, because a request to stop the thread does not signal the release
    // event and is noticed only when the loop condition is checked again.
    while (probe->block && ! thread.threadShouldExit())
        probe->release.wait (5);

    // Counted after the wait, so a run that was asked to stop is included as soon as its body
    // ends.
    ++probe->runs;
    return probe->succeed;
}

/** Puts the probe in place of the bodies of the given jobs for one test. */
struct ProbeJobs
{
    // Tests declare this object before their fixture. Locals are destroyed in reverse order, so
    // the device manager and its job thread are gone before the probe and the replaced bodies are.
    explicit ProbeJobs (std::initializer_list<int32_t> jobs)
    {
        // The real bodies first, so that they are what comes back afterwards.
        RegisterStandardDeviceJobs();
        RegisterFootControllerJobs();
        probe = &state;
        for (auto job : jobs)
        {
            // The body found now is kept and put back by the destructor; the job table is shared
            // by all tests, so a probe left in it would reach the next one.
            saved.push_back ({ job, DeviceManagerThread::FindJob (job) });
            DeviceManagerThread::RegisterJob (job, ProbeBody);
        }
    }

    ~ProbeJobs()
    {
        for (auto& [job, body] : saved)
            DeviceManagerThread::RegisterJob (job, body);
        probe = nullptr;
    }

    JobProbe state;
    std::vector<std::pair<int32_t, DeviceManagerThread::JobFunction>> saved;
};

struct JobStepFixture : DeviceManagerFixture
{
    JobStepFixture()
    {
        machine.active = true;
        machine.result = OPERATION_RUNNING;
        // Part of what tells one run of an operation from another; the test with a left-over
        // thread uses a different number.
        machine.queuedTime = 1234;
    }

    /** Puts the step first in the machine, as the operation table would. */
    void place (int32_t step)
    {
        machine.steps.clearQuick();
        machine.steps.add (step);
        machine.currentStep = 0;
    }

    // One pass through the current step. The step stays current whatever it returns, so the same
    // call both starts a job and later looks after it.
    StepFlow run() { return RunTableStep (*dm, machine, machine.GetCurrentStepId()); }

    /** Runs the step until its thread has ended and been collected. */
    StepFlow runToEnd() { return finish (run()); }

    /** Runs the step again while its thread runs, from the outcome of the run before: a
        quick job may have ended and been collected by that run already. */
    StepFlow finish (StepFlow flow)
    {
        // Ends when the thread has been collected or the operation has failed. The limit of 2000
        // rounds, at least 1 ms each, keeps a job that never ends from hanging the test. If the
        // first run already collected the job, the loop is skipped and that run's outcome is
        // returned.
        for (int i = 0; i < 2000 && dm->jobThread != nullptr && machine.active; ++i)
        {
            juce::Thread::sleep (1);
            flow = run();
        }
        return flow;
    }

    PresetStateMachine machine;
};
} // namespace

TEST (JobSteps, EveryJobStepRunsItsJobWithItsArgument)
{
    struct Case
    {
        int32_t step;
        std::function<void (OstraDeviceManager&, PresetStateMachine&)> setup;
        int32_t job;
        juce::uint32 argument;
    };
    // 0x30002 has 3 in the upper 16 bits and 2 in the lower, so losing either half on the way to
    // the job would be noticed.
    auto jobArg = [] (OstraDeviceManager&, PresetStateMachine& m) { m.jobArgument = 0x30002; };
    auto effect = [] (OstraDeviceManager&, PresetStateMachine& m) { m.effectId = 106; };
    // Fills both possible sources with 99. The steps set up this way must still pass 0, so a
    // left-over value is not picked up by mistake.
    auto none = [] (OstraDeviceManager&, PresetStateMachine& m) { m.jobArgument = 99; m.effectId = 99; };
    // The job numbers and arguments are written out as plain numbers, so a renumbered job constant
    // fails here. Several steps share a job: the copies to the library, the block clipboard and
    // the channel clipboard all run job 13 and differ only in where the result goes.
    const Case cases[] = {
        { STEP_BLOCK_LIB_READ, none, 12, 0 },
        { STEP_GET_PARAM_INFO_ALL, none, 2, 0 },
        { STEP_GET_PARAM_INFO, jobArg, 3, 0x30002 },
        { STEP_GET_PATCH_NAMES, none, 4, 0 },
        { STEP_PATCH_REVERT, [] (OstraDeviceManager& dm, PresetStateMachine&) { dm.status.presetNumber = 211; }, 18, 211 },
        { STEP_PATCH_CLEAR, none, 19, 0 },
        { STEP_SCENE_COPY_TO, jobArg, 10, 0x30002 },
        { STEP_SCENE_SWAP, jobArg, 11, 0x30002 },
        { STEP_PATCH_BATCH_SET, none, 31, 0 },
        { STEP_PATCH_RESAVE_ALL, none, 35, 0 },
        { STEP_PATCH_SCENE_NAMES, none, 32, 0 },
        { STEP_EFFECT_BYPASS_ALL_SCENES, jobArg, 8, 0x30002 },
        { STEP_EFFECT_BYPASS_ALL, jobArg, 9, 0x30002 },
        { STEP_EFFECT_SET_CHANNEL_ALL_SCENES, jobArg, 7, 0x30002 },
        { STEP_BLOCK_CONNECT, none, 17, 0 },
        { STEP_BLOCK_COPY_TO_BLOCKLIB, effect, 13, 106 },
        { STEP_BLOCK_COPY_TO_CLIPBOARD, effect, 13, 106 },
        { STEP_BLOCK_PASTE_FROM_CLIPBOARD, effect, 14, 106 },
        { STEP_CHANNEL_COPY_TO_CLIPBOARD, effect, 13, 106 },
        { STEP_CHANNEL_PASTE_FROM_CLIPBOARD, jobArg, 15, 0x30002 },
        { STEP_CHANNEL_COPY_TO_ALL, jobArg, 16, 0x30002 },
        { STEP_PB_CLEAR_LAYOUT, jobArg, 26, 0x30002 },
        { STEP_PB_COPY_LAYOUT, jobArg, 24, 0x30002 },
        { STEP_PB_PASTE_LAYOUT, jobArg, 25, 0x30002 },
        { STEP_PB_CLEAR_SWITCH, jobArg, 22, 0x30002 },
        { STEP_PB_COPY_SWITCH, jobArg, 20, 0x30002 },
        { STEP_PB_PASTE_SWITCH, jobArg, 21, 0x30002 },
        { STEP_PB_SWAP_SWITCH, jobArg, 23, 0x30002 },
        { STEP_PP_CLEAR_SWITCH, jobArg, 29, 0x30002 },
        { STEP_PP_COPY_SWITCH, jobArg, 27, 0x30002 },
        { STEP_PP_PASTE_SWITCH, jobArg, 28, 0x30002 },
        { STEP_GLOBAL_BLOCK_UNLINK_ALL, none, 30, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.step);
        ProbeJobs jobs { c.job };
        JobStepFixture f;
        c.setup (*f.dm, f.machine);
        f.place (c.step);

        EXPECT_EQ (f.runToEnd(), StepFlow::checkRequest);
        EXPECT_EQ (jobs.state.runs, 1);
        EXPECT_EQ (jobs.state.job, c.job);
        EXPECT_EQ (jobs.state.argument, c.argument);
        // The thread has been collected and the hold released, while the operation itself stays
        // active for its next step.
        EXPECT_EQ (f.dm->jobThread, nullptr);
        EXPECT_FALSE (f.machine.hold);
        EXPECT_TRUE (f.machine.active);
    }
}

TEST (JobSteps, HoldTheOperationWhileTheJobRunsAndShowItsProgress)
{
    ProbeJobs jobs { DEVICE_JOB_PRESET_NAMES };
    jobs.state.block = true;
    JobStepFixture f;
    f.place (STEP_GET_PATCH_NAMES);

    EXPECT_EQ (f.run(), StepFlow::checkRequest);
    EXPECT_TRUE (f.machine.hold);
    auto* started = f.dm->jobThread.get();
    ASSERT_NE (started, nullptr);

    // The text appears only once the job thread has got as far as setting it, which may take
    // several passes of the step.
    for (int i = 0; i < 2000 && f.machine.progressText != "Working"; ++i)
    {
        juce::Thread::sleep (1);
        f.run();
    }
    EXPECT_EQ (f.machine.progressText, "Working");
    EXPECT_EQ (f.dm->jobThread.get(), started); // watched, not started again

    // Clearing block is what ends the body's loop; the signal merely cuts short the wait it is in.
    jobs.state.block = false;
    jobs.state.release.signal();
    f.runToEnd();
    EXPECT_FALSE (f.machine.hold);
    EXPECT_EQ (jobs.state.runs, 1);
}

TEST (JobSteps, AJobThatDidNotDoItsWorkFailsTheOperation)
{
    struct Case
    {
        const char* what;
        bool succeed;
        bool stopped;
        int32_t result;
    };
    // The body returns false in both the second and the third case. Only the request to stop tells
    // them apart: it leaves the operation running, where a plain failure ends it.
    const Case cases[] = {
        { "done", true, false, OPERATION_RUNNING },
        { "failed", false, false, OPERATION_FAILED },
        { "asked to stop", false, true, OPERATION_RUNNING },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ProbeJobs jobs { DEVICE_JOB_SWITCH_CLEAR };
        jobs.state.succeed = c.succeed;
        jobs.state.block = c.stopped;
        JobStepFixture f;
        f.place (STEP_PB_CLEAR_SWITCH);

        auto flow = f.run();
        // jobThread is certain to exist here because this case blocks the body. A job that could
        // end at once might already have been collected by the run above.
        if (c.stopped)
            f.dm->jobThread->signalThreadShouldExit();
        flow = f.finish (flow);

        EXPECT_EQ (f.machine.result, c.result);
        EXPECT_EQ (f.machine.active, c.result == OPERATION_RUNNING);
        // A failure ends the operation and stays on the step, which is also recorded in endStep.
        EXPECT_EQ (flow, c.result == OPERATION_RUNNING ? StepFlow::checkRequest : StepFlow::stay);
        if (c.result == OPERATION_FAILED)
        {
            EXPECT_EQ (f.machine.endStep, STEP_PB_CLEAR_SWITCH);
        }
    }
}

TEST (JobSteps, AThreadLeftByAnEndedOperationIsStoppedNotAdopted)
{
    ProbeJobs jobs { DEVICE_JOB_BLOCK_COPY };
    JobStepFixture f;

    // A copy job of an earlier run of the same operation is still reading.
    jobs.state.block = true;
    auto left = CreateTK7JobThread (*f.dm, {});
    // Machine and step match the operation that follows. The middle value is 1 where the fixture's
    // queuedTime is 1234, which marks this thread as belonging to an earlier run.
    left->StartJob (DEVICE_JOB_BLOCK_COPY, 46, { &f.machine, 1, STEP_BLOCK_COPY_TO_CLIPBOARD });
    f.dm->jobThread = std::move (left);

    f.machine.effectId = 106;
    f.place (STEP_BLOCK_COPY_TO_CLIPBOARD);
    EXPECT_EQ (f.run(), StepFlow::checkRequest);
    EXPECT_TRUE (f.machine.hold);

    jobs.state.block = false;
    f.runToEnd();

    // The earlier job ran once and was dropped; ours ran and gave the clipboard.
    EXPECT_EQ (jobs.state.runs, 2);
    EXPECT_EQ (jobs.state.argument, 106u);
    EXPECT_EQ (f.dm->blockClipboard.effectId, 106);
    EXPECT_FALSE (f.machine.hold);
}

TEST (JobSteps, ResultsReachTheirClipboardsAndListsAndInputsTheThread)
{
    ProbeJobs jobs { DEVICE_JOB_BLOCK_COPY, DEVICE_JOB_BLOCK_PASTE, DEVICE_JOB_CHANNEL_PASTE, DEVICE_JOB_BATCH_SET,
                     DEVICE_JOB_BLOCK_CONNECT, DEVICE_JOB_PRESET_SCENE_NAMES, DEVICE_JOB_LAYOUT_COPY,
                     DEVICE_JOB_LAYOUT_PASTE, DEVICE_JOB_SWITCH_COPY, DEVICE_JOB_SWITCH_PASTE,
                     DEVICE_JOB_PRESET_SWITCH_COPY, DEVICE_JOB_PRESET_SWITCH_PASTE };
    JobStepFixture f;
    auto& dm = *f.dm;
    auto& m = f.machine;

    m.effectId = 62;
    m.channel = 2;
    // Two old blocks are put in first, so a size of 1 afterwards means that the result replaced
    // the list instead of being added to it.
    dm.copiedBlocks.add (new BLOCK_DATA());
    dm.copiedBlocks.add (new BLOCK_DATA());
    f.place (STEP_BLOCK_COPY_TO_BLOCKLIB);
    f.runToEnd();
    ASSERT_EQ (dm.copiedBlocks.size(), 1);
    EXPECT_EQ (dm.copiedBlocks[0]->effectId, 62);

    f.place (STEP_CHANNEL_COPY_TO_CLIPBOARD);
    f.runToEnd();
    EXPECT_EQ (dm.channelClipboard.effectId, 62);
    EXPECT_TRUE (dm.channelClipboard.singleChannel);
    EXPECT_EQ (dm.channelClipboard.channel, 2);
    EXPECT_TRUE (dm.channelClipboard.modified);

    // The machine's effectId is still 62, so 77 can only come from the paste buffer. The probe
    // overwrites the id in the block it is given, yet the second step sees 77 again: the thread
    // works on a copy.
    dm.pasteBuffer.effectId = 77;
    for (auto step : { STEP_BLOCK_PASTE_FROM_CLIPBOARD, STEP_CHANNEL_PASTE_FROM_CLIPBOARD })
    {
        // Reset so that the second step cannot pass on the count left by the first.
        jobs.state.copiedBlocks = 0;
        f.place (step);
        f.runToEnd();
        EXPECT_EQ (jobs.state.copiedBlocks, 1) << step;
        EXPECT_EQ (jobs.state.firstCopiedId, 77) << step;
    }

    m.batchPresetList.addArray ({ 3, 5, 8 });
    m.intArgument = 1;
    f.place (STEP_PATCH_BATCH_SET);
    f.runToEnd();
    EXPECT_EQ (jobs.state.batchPresets, m.batchPresetList);
    EXPECT_EQ (jobs.state.batchChannel, 1);

    // Checks only that the packed cable reaches the thread unchanged; the probe makes no
    // connection.
    m.connectionList.add (CableWord { 9, 0, 5 }.Packed());
    f.place (STEP_BLOCK_CONNECT);
    f.runToEnd();
    EXPECT_EQ (jobs.state.connections, m.connectionList);

    f.place (STEP_PATCH_SCENE_NAMES);
    f.runToEnd();
    EXPECT_EQ (dm.listingText, "listing");

    // Foot-controller clipboards: a copy fills the clipboard from the thread's
    // list, a paste hands the clipboard to the thread.
    m.jobArgument = 3;
    f.place (STEP_PB_COPY_LAYOUT);
    f.runToEnd();
    EXPECT_EQ (dm.layoutClipboard.GetCount(), 1);
    f.place (STEP_PB_PASTE_LAYOUT);
    f.runToEnd();
    // The copy before it started with an empty list and reported 0, so this 1 comes from the
    // clipboard handed to the paste.
    EXPECT_EQ (jobs.state.layouts, 1);

    for (auto [copy, paste] : { std::pair { STEP_PB_COPY_SWITCH, STEP_PB_PASTE_SWITCH },
                                std::pair { STEP_PP_COPY_SWITCH, STEP_PP_PASTE_SWITCH } })
    {
        // Both pairs use the same switch clipboard. Without clearing it, the second copy could
        // pass on what the first had left there.
        dm.switchClipboard.Clear();
        f.place (copy);
        f.runToEnd();
        EXPECT_EQ (dm.switchClipboard.GetCount(), 1) << copy;
        f.place (paste);
        f.runToEnd();
        EXPECT_EQ (jobs.state.switches, 1) << paste;
    }
}

TEST (JobSteps, CabNamesAreTakenOnlyFromAFullBank)
{
    // A bank has 16 names. Of 20 produced the first 16 are taken and replace the old entry; 10 are
    // too few, and the list keeps what it had.
    for (int produced : { 20, 10 })
    {
        SCOPED_TRACE (produced);
        DeviceManagerFixture f;
        f.dm->scratchpadCabNames.slots.add ({ "before", 1 });
        // Never started: the names are put straight into the thread object, as if a job had just
        // ended.
        auto thread = CreateTK7JobThread (*f.dm, {});
        for (int i = 0; i < produced; ++i)
            thread->m_cabinetNames.slots.add ({ "cab " + juce::String (i), i });

        f.dm->CollectCabNames (*thread);

        const auto& names = f.dm->scratchpadCabNames.slots;
        if (produced >= 16)
        {
            ASSERT_EQ (names.size(), 16);
            EXPECT_EQ (names[15].name, "cab 15");
            EXPECT_EQ (names[15].value, 15);
        }
        else
        {
            ASSERT_EQ (names.size(), 1);
            EXPECT_EQ (names[0].name, "before");
        }
    }
}

TEST (JobSteps, APasteOfABlockThatWasNeverInsertedIsSkippedAndItsLinksGo)
{
    BlockLibraryManager library;
    DeviceManagerFixture f;
    f.dm->blockLibraryManager = &library;
    f.dm->notInserted.add (106);

    // Skipping needs both the paste flag and an id listed in notInserted, so each of these two
    // calls lacks one condition.
    EXPECT_FALSE (f.dm->ShouldSkipPaste (false, 106));
    EXPECT_FALSE (f.dm->ShouldSkipPaste (true, 107));

    // Block 106 gets two links and 107 one, so the skip has to remove both links of 106 and leave
    // the other alone.
    library.SetEntryLink (106, 0, 1);
    library.SetEntryLink (107, 0, 2);
    library.SetEntryLink (106, 2, 3);
    EXPECT_TRUE (f.dm->ShouldSkipPaste (true, 106));
    const auto links = library.GetEntryLinks();
    ASSERT_EQ (links.size(), 1u);
    EXPECT_EQ (links[0].effectId, 107);

    // The paste steps then move on without a job.
    ProbeJobs jobs { DEVICE_JOB_BLOCK_PASTE, DEVICE_JOB_CHANNEL_PASTE };
    JobStepFixture s;
    s.dm->notInserted.add (106);
    s.machine.pasteFlag = true;
    s.machine.effectId = 106;
    // Shift binds tighter than or, so this is 2 in the upper half and effect 106 in the lower,
    // 131178 in all.
    s.machine.jobArgument = 2 << 16 | 106;
    for (auto step : { STEP_BLOCK_PASTE_FROM_CLIPBOARD, STEP_CHANNEL_PASTE_FROM_CLIPBOARD })
    {
        s.place (step);
        EXPECT_EQ (s.run(), StepFlow::advance) << step;
    }
    EXPECT_EQ (jobs.state.runs, 0);
}

TEST (JobSteps, UpdateAllCancelledMovesOnWithoutStartingTheResave)
{
    ProbeJobs jobs { DEVICE_JOB_RESAVE_ALL };
    JobStepFixture f;
    f.dm->updateAllCancel = true;
    // Set beforehand, as if the step had been holding the operation already, so the check below
    // shows that cancelling releases it.
    f.machine.hold = true;
    f.place (STEP_PATCH_RESAVE_ALL);

    EXPECT_EQ (f.run(), StepFlow::advance);
    EXPECT_FALSE (f.machine.hold);
    EXPECT_EQ (f.dm->jobThread, nullptr);
    EXPECT_EQ (jobs.state.runs, 0);
}

namespace
{
/** A bundle thread that reads or writes nothing: an export gives a bundle
    named "exported", an import remembers the bundle it was handed. */
struct FakeBundleThread : juce::Thread, PresetBundleThreadInterface
{
    FakeBundleThread() : juce::Thread ("PresetCabBundleThread") {}
    // A juce::Thread has to be stopped before the derived object goes, since run() still uses it.
    // The loop there checks for the exit request and ends within the time allowed.
    ~FakeBundleThread() override { stopThread (1000); }

    void StartImport (const PRESET_BUNDLE& source) override
    {
        imported = source;
        startThread();
    }
    void StartExport() override
    {
        // Filled before the thread starts and left alone by run(), so no lock is needed. A failed
        // export has this bundle too, which lets a test check that it was not taken.
        exported.Clear();
        exported.presetName = "exported";
        startThread();
    }
    void GetProgressText (juce::String& out) const override { out = isThreadRunning() ? "Bundle" : ""; }
    const PRESET_BUNDLE& GetBundle() const override { return exported; }
    bool Succeeded() const override { return ! fail; }

    void run() override
    {
        while (hold && ! threadShouldExit())
            wait (2);
    }

    // Static, because the thread object is made inside the step and is gone again when a test
    // looks at the outcome. The values carry over from one test to the next.
    static inline std::atomic<bool> hold { false };
    static inline std::atomic<bool> fail { false };
    static inline PRESET_BUNDLE imported;
    PRESET_BUNDLE exported;
};

std::unique_ptr<juce::Thread> MakeFakeBundleThread (OstraDeviceManager&, const DEVICE_INFO&)
{
    return std::make_unique<FakeBundleThread>();
}

// Installs the maker for one test and takes it away again, so that a test without this object
// finds none.
struct BundleMaker
{
    explicit BundleMaker (PresetBundleThreadMaker maker) { SetPresetBundleThreadMaker (maker); }
    ~BundleMaker() { SetPresetBundleThreadMaker (nullptr); }
};
} // namespace

TEST (BundleSteps, ExportHoldsUntilTheThreadEndsThenTakesItsBundle)
{
    BundleMaker maker (MakeFakeBundleThread);
    // Keeps the thread alive through the first checks. Otherwise it could end at once, and neither
    // the hold nor the progress text could be relied on.
    FakeBundleThread::hold = true;
    JobStepFixture f;
    f.place (STEP_BUNDLE_EXPORT);

    EXPECT_EQ (f.run(), StepFlow::checkRequest);
    EXPECT_TRUE (f.machine.hold);
    EXPECT_EQ (f.machine.progressText, "Bundle");

    FakeBundleThread::hold = false;
    for (int i = 0; i < 2000 && f.dm->bundleThread != nullptr; ++i)
    {
        juce::Thread::sleep (1);
        f.run();
    }
    EXPECT_EQ (f.dm->bundleThread, nullptr);
    EXPECT_FALSE (f.machine.hold);
    EXPECT_EQ (f.dm->bundle->presetName, "exported");
    EXPECT_TRUE (f.machine.active);
}

TEST (BundleSteps, ImportHandsOverTheDeviceManagersBundle)
{
    BundleMaker maker (MakeFakeBundleThread);
    FakeBundleThread::hold = false;
    JobStepFixture f;
    f.dm->bundle->presetName = "to import";
    f.place (STEP_BUNDLE_IMPORT);

    // bundleThread is null before the first pass as well as after the collection, so i == 0 forces
    // the run that starts the thread.
    for (int i = 0; i < 2000 && (i == 0 || f.dm->bundleThread != nullptr); ++i)
    {
        f.run();
        juce::Thread::sleep (1);
    }
    EXPECT_EQ (FakeBundleThread::imported.presetName, "to import");
    // Taking the thread's own bundle, as an export does, would leave an empty name here.
    EXPECT_EQ (f.dm->bundle->presetName, "to import"); // an import leaves it
    EXPECT_TRUE (f.machine.active);
}

TEST (BundleSteps, AFailedRunFailsTheOperationAndAFailedExportKeepsThePendingBundle)
{
    BundleMaker maker (MakeFakeBundleThread);
    FakeBundleThread::hold = false;
    FakeBundleThread::fail = true;
    for (const auto step : { STEP_BUNDLE_EXPORT, STEP_BUNDLE_IMPORT })
    {
        JobStepFixture f;
        f.dm->bundle->presetName = "pending";
        f.place (step);
        auto flow = f.run();
        for (int i = 0; i < 2000 && f.dm->bundleThread != nullptr; ++i)
        {
            juce::Thread::sleep (1);
            flow = f.run();
        }
        // The result is collected and the thread dropped as usual, but the operation ends. For the
        // export, "pending" shows that the bundle named "exported" was not copied over it.
        EXPECT_EQ (flow, StepFlow::stay) << step;
        EXPECT_EQ (f.machine.result, OPERATION_FAILED) << step;
        EXPECT_EQ (f.dm->bundleThread, nullptr) << step;
        EXPECT_EQ (f.dm->bundle->presetName, "pending") << step;
    }
    // Put back because the other bundle tests set only hold and would otherwise fail when run
    // after this one.
    FakeBundleThread::fail = false;
}

TEST (BundleSteps, WithoutABundleThreadTheOperationFails)
{
    // No BundleMaker here, so the step has no way to get a thread and must fail the operation at
    // once instead of holding it.
    JobStepFixture f;
    f.place (STEP_BUNDLE_EXPORT);
    EXPECT_EQ (f.run(), StepFlow::stay);
    EXPECT_EQ (f.machine.result, OPERATION_FAILED);
}
