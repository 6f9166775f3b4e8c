// The worker thread's frame: naming, starting, the job table's dispatch,
// progress text and the hand-over of inputs and results.
#include "WorkerTestSupport.h"

#include <mutex>
#include <vector>

using namespace workertest;

namespace
{
// Bodies are plain functions; these let a test hold a job open and see what it was given.
juce::WaitableEvent bodyEntered, bodyRelease;
// Bodies run on the worker thread, hence the lock around the list. The two plain variables below
// have none because the tests touch them only while no job runs.
std::mutex argumentsLock;
std::vector<juce::uint32> arguments;
juce::uint32 stopAtItem = 0xFFFFFFFF;
int copiedBlocksSeen = -1;

bool HoldingBody (DeviceManagerThread& t, juce::uint32)
{
    bodyEntered.signal();
    // Waiting in 5 ms slices lets the body notice an exit request soon. A wait that succeeds also
    // consumes the signal, so one signal releases one run.
    while (! bodyRelease.wait (5))
        if (t.threadShouldExit())
            return false;
    return true;
}

// The argument is recorded before the exit request, so the item that stops a run still shows in
// the list. The body returns true even then: a stopped result must come from the thread's exit
// flag, not from a failed body.
bool RecordingBody (DeviceManagerThread& t, juce::uint32 argument)
{
    {
        const std::lock_guard<std::mutex> g (argumentsLock);
        arguments.push_back (argument);
    }
    copiedBlocksSeen = t.m_copiedBlocks.size();
    if (argument == stopAtItem)
        t.signalThreadShouldExit();
    return true;
}

bool FailingBody (DeviceManagerThread&, juce::uint32) { return false; }

std::vector<juce::uint32> TakeArguments()
{
    const std::lock_guard<std::mutex> g (argumentsLock);
    auto out = arguments;
    arguments.clear();
    return out;
}

class DeviceManagerThreadFrame : public WorkerFixture
{
protected:
    // The globals outlive a test: a release signal left over would let the next held body go at
    // once, and old arguments would show up in its list.
    void SetUp() override
    {
        WorkerFixture::SetUp();
        bodyEntered.reset();
        bodyRelease.reset();
        TakeArguments();
        stopAtItem = 0xFFFFFFFF;
        copiedBlocksSeen = -1;
    }

    // Uses EXPECT because ASSERT cannot return from a function that has a result. The job's result
    // is read only after the thread has ended.
    DEVICE_JOB_RESULT RunJob (int32_t job, juce::uint32 argument)
    {
        EXPECT_TRUE (thread->StartJob (job, argument));
        EXPECT_TRUE (Ends (*thread));
        return thread->GetJobResult();
    }
};
} // namespace

TEST (DeviceManagerThreadNames, EmptyNameGivesTheDefault)
{
    DeviceThreadContext none;
    TK7DeviceManagerThread unnamed (none, UnitIdentity(), {});
    TK7DeviceManagerThread polling (none, UnitIdentity(), "PollingThread");
    EXPECT_EQ (unnamed.getThreadName(), "DeviceManagerThread");
    EXPECT_EQ (polling.getThreadName(), "PollingThread");
    EXPECT_EQ (unnamed.m_codec.m_modelId, tk7sim::unitModel);
    EXPECT_EQ (unnamed.m_modelId, tk7sim::unitModel);
}

TEST (DeviceManagerThreadNames, WithoutTransportAJobDoesNothing)
{
    DeviceThreadContext none;
    TK7DeviceManagerThread t (none, UnitIdentity(), {});
    ScopedJob job (DEVICE_JOB_PRESET_CLEAR, RecordingBody);
    // No fixture clears the list for a plain TEST, so this does; otherwise arguments of an earlier
    // test could fail the final check.
    TakeArguments();
    ASSERT_TRUE (t.StartJob (DEVICE_JOB_PRESET_CLEAR, 0));
    ASSERT_TRUE (Ends (t));
    EXPECT_EQ (t.GetJobResult(), JOB_RESULT_NO_TRANSPORT);
    EXPECT_TRUE (TakeArguments().empty());
}

TEST (DeviceManagerThreadNames, OnlyBuildableJobsTakeABody)
{
    // The refused numbers include gaps such as 6, which has no table entry although the later 35
    // has one.
    for (int job : { 1, 5, 6, 33, 0, 36, -1 })
        EXPECT_FALSE (DeviceManagerThread::RegisterJob (job, RecordingBody)) << job;
    EXPECT_EQ (DeviceManagerThread::FindJob (DEVICE_JOB_POLLING), nullptr);
    EXPECT_EQ (FindDeviceJob (6), nullptr);
    ASSERT_NE (FindDeviceJob (35), nullptr);
    EXPECT_STREQ (FindDeviceJob (35)->startedBy, "patch_resave_all");
}

TEST_F (DeviceManagerThreadFrame, JobsEndWithTheirResult)
{
    struct Case
    {
        int32_t job;
        DeviceManagerThread::JobFunction body;
        DEVICE_JOB_RESULT expected;
    };
    // A null body means two things here: for the clear job it takes the body away, while the
    // export job and the unknown numbers are run without registering anything.
    const Case cases[] = {
        { DEVICE_JOB_EFFECT_XML_EXPORT, nullptr, JOB_RESULT_DONE },
        { 6, nullptr, JOB_RESULT_UNKNOWN_JOB },
        { 99, nullptr, JOB_RESULT_UNKNOWN_JOB },
        { DEVICE_JOB_PRESET_CLEAR, nullptr, JOB_RESULT_NOT_AVAILABLE }, // its body taken away
        { DEVICE_JOB_PRESET_CLEAR, RecordingBody, JOB_RESULT_DONE },
        { DEVICE_JOB_PRESET_CLEAR, FailingBody, JOB_RESULT_FAILED },
    };
    for (auto& c : cases)
    {
        std::unique_ptr<ScopedJob> body;
        if (FindDeviceJob (c.job) != nullptr && c.job != DEVICE_JOB_EFFECT_XML_EXPORT)
            body = std::make_unique<ScopedJob> (c.job, c.body);
        EXPECT_EQ (RunJob (c.job, 0), c.expected) << "job " << c.job;
    }
    EXPECT_EQ (unit.ReceivedCount (0x01), 0); // none of them talked to the unit
}

TEST_F (DeviceManagerThreadFrame, ProgressTextAndHandOverOnlyWhileTheRightSideOwnsTheFields)
{
    ScopedJob job (DEVICE_JOB_BLOCK_PASTE, HoldingBody);
    BLOCK_DATA input;
    input.name = "Input";
    thread->SetClipboardBlock (&input);
    thread->SetConnectionList ({ 1, 2 });

    ASSERT_TRUE (thread->StartJob (DEVICE_JOB_BLOCK_PASTE, 37));
    ASSERT_TRUE (bodyEntered.wait (5000));
    EXPECT_FALSE (thread->StartJob (DEVICE_JOB_BLOCK_PASTE, 38)); // one job at a time

    juce::String progress;
    // HoldingBody writes no progress, so this text was put there by the thread's own frame.
    thread->GetProgressText (progress);
    EXPECT_EQ (progress, "Initializing...");

    // Nothing changes under a running job.
    BLOCK_DATA other;
    other.name = "Other";
    // From here to the release, setters must be ignored and getters must leave their outputs as
    // they were. The stored fields are read directly, since the getters give nothing while the job
    // runs.
    thread->SetClipboardBlock (&other);
    thread->SetConnectionList ({ 9 });
    thread->SetBatchParameters ({ 4 }, 2, PARAM_SET {});
    BLOCK_DATA first;
    thread->GetFirstCopiedBlock (first);
    juce::OwnedArray<BLOCK_DATA> copies;
    thread->GetCopiedBlocks (copies);
    EXPECT_EQ (first.name, "");
    EXPECT_TRUE (copies.isEmpty());
    EXPECT_EQ (thread->m_connectionList, (juce::Array<int64_t> { 1, 2 }));
    EXPECT_TRUE (thread->m_batchPresets.isEmpty());
    EXPECT_EQ (thread->m_batchChannel, -1);

    bodyRelease.signal();
    ASSERT_TRUE (Ends (*thread));
    EXPECT_EQ (thread->GetJobResult(), JOB_RESULT_DONE);
    // Still 37: the refused second start did not overwrite the argument with 38.
    EXPECT_EQ (thread->GetArgument(), 37u);

    thread->GetProgressText (progress);
    EXPECT_EQ (progress, ""); // whatever the job last wrote

    thread->GetFirstCopiedBlock (first);
    EXPECT_EQ (first.name, "Input");
    // With this and the next line the list holds Input, null and Other; three entries give two
    // copies.
    thread->m_copiedBlocks.add (nullptr); // empty entries are skipped
    thread->m_copiedBlocks.add (new BLOCK_DATA (other));
    thread->GetCopiedBlocks (copies);
    ASSERT_EQ (copies.size(), 2);
    EXPECT_EQ (copies[1]->name, "Other");
    EXPECT_NE (copies[0], thread->m_copiedBlocks[0]); // deep copies

    thread->SetClipboardBlock (nullptr);
    EXPECT_TRUE (thread->m_copiedBlocks.isEmpty());
}

TEST_F (DeviceManagerThreadFrame, DispatcherPreparesTheCopyAndPasteLists)
{
    ScopedJob copy (DEVICE_JOB_BLOCK_COPY, RecordingBody);
    ScopedJob paste (DEVICE_JOB_CHANNEL_PASTE, RecordingBody);

    // Job 13: the list is emptied; one fresh record for a single block.
    BLOCK_DATA stale;
    thread->SetClipboardBlock (&stale);
    EXPECT_EQ (RunJob (DEVICE_JOB_BLOCK_COPY, 0), JOB_RESULT_DONE);
    EXPECT_EQ (copiedBlocksSeen, 0);
    thread->SetClipboardBlock (&stale);
    // Argument 37 yields one record where 0 yielded none, and the uuid check below tells it from
    // the stale one put there before.
    EXPECT_EQ (RunJob (DEVICE_JOB_BLOCK_COPY, 37), JOB_RESULT_DONE);
    EXPECT_EQ (copiedBlocksSeen, 1);
    EXPECT_TRUE (thread->m_copiedBlocks[0]->uuid != stale.uuid);
    EXPECT_EQ (TakeArguments(), (std::vector<juce::uint32> { 0, 37 }));

    // The layout and per-preset switch copies start from an empty list.
    ScopedJob layouts (DEVICE_JOB_LAYOUT_COPY, RecordingBody);
    ScopedJob switches (DEVICE_JOB_PRESET_SWITCH_COPY, RecordingBody);
    thread->m_layoutList.Add (PB_LAYOUT());
    thread->m_switchList.Add (PB_SWITCH());
    EXPECT_EQ (RunJob (DEVICE_JOB_LAYOUT_COPY, 4), JOB_RESULT_DONE);
    EXPECT_EQ (RunJob (DEVICE_JOB_PRESET_SWITCH_COPY, 0xFFFFFFFF), JOB_RESULT_DONE);
    EXPECT_TRUE (thread->m_layoutList.IsEmpty());
    EXPECT_TRUE (thread->m_switchList.IsEmpty());
    // One call for layout 4 plus 24 for the all-switches argument.
    EXPECT_EQ (TakeArguments().size(), 25u);

    // Job 15 with nothing to paste sends nothing and runs no body.
    thread->SetClipboardBlock (nullptr);
    // Done, not failed: an empty clipboard counts as success, and only the empty argument list
    // shows that the body was skipped.
    EXPECT_EQ (RunJob (DEVICE_JOB_CHANNEL_PASTE, 0x20025), JOB_RESULT_DONE);
    EXPECT_TRUE (TakeArguments().empty());
    thread->SetClipboardBlock (&stale);
    EXPECT_EQ (RunJob (DEVICE_JOB_CHANNEL_PASTE, 0x20025), JOB_RESULT_DONE);
    EXPECT_EQ (TakeArguments(), (std::vector<juce::uint32> { 0x20025 }));
}

TEST_F (DeviceManagerThreadFrame, AllLayoutsOrSwitchesRunItemByItemUntilAskedToExit)
{
    ScopedJob layouts (DEVICE_JOB_LAYOUT_CLEAR, RecordingBody);
    ScopedJob switches (DEVICE_JOB_PRESET_SWITCH_CLEAR, RecordingBody);

    // 0xFFFFFFFF selects all items and is split into one body call per index, 0 to 8 for layouts;
    // 3 gives a single call.
    EXPECT_EQ (RunJob (DEVICE_JOB_LAYOUT_CLEAR, 0xFFFFFFFF), JOB_RESULT_DONE);
    EXPECT_EQ (TakeArguments(), (std::vector<juce::uint32> { 0, 1, 2, 3, 4, 5, 6, 7, 8 }));
    EXPECT_EQ (RunJob (DEVICE_JOB_LAYOUT_CLEAR, 3), JOB_RESULT_DONE);
    EXPECT_EQ (TakeArguments(), (std::vector<juce::uint32> { 3 }));

    EXPECT_EQ (RunJob (DEVICE_JOB_PRESET_SWITCH_CLEAR, 0xFFFFFFFF), JOB_RESULT_DONE);
    EXPECT_EQ (TakeArguments().size(), 24u);

    stopAtItem = 2;
    // Item 2 asks for the exit and finishes, item 3 never starts, and the result is stopped
    // although each body returned true.
    EXPECT_EQ (RunJob (DEVICE_JOB_PRESET_SWITCH_CLEAR, 0xFFFFFFFF), JOB_RESULT_STOPPED);
    EXPECT_EQ (TakeArguments(), (std::vector<juce::uint32> { 0, 1, 2 }));
}

TEST_F (DeviceManagerThreadFrame, StoppingEndsAJobAtItsNextCheck)
{
    ScopedJob job (DEVICE_JOB_RESAVE_ALL, HoldingBody);
    ASSERT_TRUE (thread->StartJob (DEVICE_JOB_RESAVE_ALL, 0));
    ASSERT_TRUE (bodyEntered.wait (5000));
    // HoldingBody returns false here, yet the result is stopped rather than failed: the exit
    // request takes precedence.
    EXPECT_TRUE (thread->StopJob (5000));
    EXPECT_EQ (thread->GetJobResult(), JOB_RESULT_STOPPED);

    // A new start clears what the last run left.
    bodyRelease.signal();
    // The release given ahead stays set until the body's wait takes it, so this run ends by
    // itself.
    EXPECT_EQ (RunJob (DEVICE_JOB_RESAVE_ALL, 0), JOB_RESULT_DONE);
}

TEST (TK7DeviceManagerThreadTable, DefinitionsJobReadsOnlyTheListedParametersOfTheLargeTypes)
{
    DeviceThreadContext none;
    TK7DeviceManagerThread t (none, UnitIdentity(), {});
    struct Case
    {
        int32_t type, param;
        bool needed;
    };
    // Several cases sit on both sides of an edge: for type 1, 36 is needed and 37 is not, 63 is
    // and 64 is not. The last two cases are types to which no such list applies.
    const Case cases[] = { { 1, 0, false },      { 1, 1, true },        { 1, 36, true },      { 1, 37, false },
                           { 1, 63, true },      { 1, 64, false },      { 1, 14881, true },   { 1, 14882, false },
                           { 56, 0, true },      { 56, 1, false },      { 56, 2238, true },   { 56, 5643, false },
                           { 57, 216, true },    { 57, 1284, false },   { 57, 1332, true },   { 57, 1333, false },
                           { 7, 1000, true },    { 0, 5, true } };
    for (auto& c : cases)
        EXPECT_EQ (t.NeedsParameter (c.type, c.param), c.needed) << c.type << "/" << c.param;
}
