// The transfer watch on its own, without a window: a send's ticks (one that
// ends, stalls, loses its port, is refused, or installs an update), and a
// backup request's life (answered, retried after its pause, given up,
// cancelled, taken back from a transport that stopped serving it).
#include "link/DeviceMessage.h"
#include "link/SysExMultiMsgTimer.h"
#include "tool/transfer/TransferWatch.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Sheet = TransferWatch::Sheet;
using Changes = TransferWatch::Changes;

// Milliseconds, on the same clock as a step's now. A firmware send that finishes at 1000 is
// therefore still waiting at 8999 and done at 9000.
constexpr juce::uint32 installWait = 8000;

/** One tick of the poll and what the watch must make of it. */
struct SendStep
{
    // The first four values go into WatchSend in this order, followed by the case's device flag
    // and install wait. The cases fill the struct by position, so moving a member shifts the
    // meaning of the rows without a compile error wherever the types convert.
    int senderState;
    bool ready;
    // Messages sent so far. The count decides whether a broken-off send has changed the unit: a
    // preset that times out at 1 reports no change, while a cab bank that times out at 5 reports
    // cabs.
    int sentCount;
    juce::uint32 now;
    // expected
    bool quiet;
    // The sheet is expected in the tick that ends the send and not in the ticks after it, so a
    // caller that drops this verdict will not get it again.
    Sheet sheet;
    bool busy, awaitingRestart;
    bool installEnded = false, stopSender = false, postMessage = false;
    Changes changes {};
};

// One watch lives through the steps of a case, so a step's expectations depend on the steps before
// it. The device flag and the install wait stay the same for the whole case.
struct SendCase
{
    const char* what;
    twDevice::FILE_TYPE kind;
    // Marks a message as owed before the send starts, so a case with this flag also shows that
    // starting a send does not drop the debt.
    bool postMessageOwed;
    bool hasDevice;
    juce::uint32 installWaitMs;
    std::vector<SendStep> steps;
};

// Sets the five flags by position. Calls are easy to misread because the arguments are all bool,
// which is why the cases use the named constants below.
Changes Changed (bool presets, bool cabs, bool namModels, bool system, bool unitUpdated)
{
    Changes c;
    c.presets = presets;
    c.cabs = cabs;
    c.namModels = namModels;
    c.system = system;
    c.unitUpdated = unitUpdated;
    return c;
}
// These constants are filled at run time in the order they are defined, and sendCases copies them.
// They have to stay above the table, or it would copy flags that have not been set yet.
const Changes presets = Changed (true, false, false, false, false);
const Changes cabs = Changed (false, true, false, false, false);
const Changes presetsAndCabs = Changed (true, true, false, false, false);
const Changes system = Changed (false, false, false, true, false);
const Changes updated = Changed (false, false, false, false, true);

// Trailing values that a row leaves out mean no install end, no stop, no message and no changes. A
// time-out is judged by the ports: with ready true it gives noResponse and stops the sender, with
// ready false it counts as cancelled and there is no stop. A device error reports no changes even
// after 9 messages. The restart wait runs from the finishing tick and ends once the install wait
// has passed, though the ports may be down then; with a wait of 0 it ends in the finishing tick,
// and with no device it is still on at 99000.
const SendCase sendCases[] = {
    { "a preset bank send that ends", twDevice::FT_PRESET_BANK, false, true, installWait,
      { { MULTIMSG_IDLE, true, 0, 0, true, Sheet::none, false, false },
        { MULTIMSG_RUNNING, true, 1, 100, false, Sheet::none, true, false },
        { MULTIMSG_RUNNING, true, 60, 200, false, Sheet::none, true, false },
        { MULTIMSG_FINISHED, true, 128, 300, false, Sheet::complete, false, false, false, false, false, presets },
        { MULTIMSG_IDLE, true, 0, 400, true, Sheet::none, false, false } } },
    { "a cab bank send that stalls with the ports up", twDevice::FT_CAB_BANK, false, true, installWait,
      { { MULTIMSG_RUNNING, true, 1, 100, false, Sheet::none, true, false },
        { MULTIMSG_TIMED_OUT, true, 5, 3100, false, Sheet::noResponse, false, false, false, true, false, cabs } } },
    { "a send whose first message goes unanswered changes nothing", twDevice::FT_PRESET, false, true, installWait,
      { { MULTIMSG_RUNNING, true, 1, 100, false, Sheet::none, true, false },
        { MULTIMSG_TIMED_OUT, true, 1, 3100, false, Sheet::noResponse, false, false, false, true } } },
    { "an unplug mid-stream ends the sender as closed", twDevice::FT_PRESET_BANK, false, true, installWait,
      { { MULTIMSG_RUNNING, true, 40, 100, false, Sheet::none, true, false },
        { MULTIMSG_OUTPUT_CLOSED, false, 40, 200, false, Sheet::cancelled, false, false, false, false, false, presets } } },
    { "an unplug mid-stream ends the message by its time-out", twDevice::FT_CAB, false, true, installWait,
      { { MULTIMSG_RUNNING, true, 3, 100, false, Sheet::none, true, false },
        { MULTIMSG_TIMED_OUT, false, 3, 3100, false, Sheet::cancelled, false, false, false, false, false, cabs } } },
    { "a cancel after one message changes nothing", twDevice::FT_PRESET_BANK, false, true, installWait,
      { { MULTIMSG_RUNNING, true, 1, 100, false, Sheet::none, true, false },
        { MULTIMSG_STOPPED, true, 1, 200, false, Sheet::cancelled, false, false } } },
    { "a refusal part way through a mixed send", twDevice::FT_PRESETS_AND_CABS, false, true, installWait,
      { { MULTIMSG_RUNNING, true, 1, 100, false, Sheet::none, true, false },
        { MULTIMSG_DEVICE_ERROR, true, 9, 200, false, Sheet::deviceError, false, false } } },
    { "a mixed send that ends", twDevice::FT_PRESETS_AND_CABS, false, true, installWait,
      { { MULTIMSG_FINISHED, true, 9, 200, false, Sheet::complete, false, false, false, false, false, presetsAndCabs } } },
    { "a firmware send waits for the unit's restart", twDevice::FT_FIRMWARE, false, true, installWait,
      { { MULTIMSG_RUNNING, true, 1, 100, false, Sheet::none, true, false },
        { MULTIMSG_FINISHED, true, 900, 1000, false, Sheet::complete, false, true, false, false, false, updated },
        { MULTIMSG_IDLE, true, 0, 1000 + installWait - 1, false, Sheet::none, false, true },
        { MULTIMSG_IDLE, false, 0, 1000 + installWait, false, Sheet::none, false, false, true },
        { MULTIMSG_IDLE, true, 0, 1000 + installWait + 100, true, Sheet::none, false, false } } },
    { "an update with no install wait is done in the tick that ends it", twDevice::FT_DATA_UPDATE, false, true, 0,
      { { MULTIMSG_FINISHED, true, 30, 500, false, Sheet::complete, false, false, true, false, false, updated } } },
    { "a restart wait with no device never ends", twDevice::FT_FIRMWARE, false, false, 0,
      { { MULTIMSG_FINISHED, true, 30, 500, false, Sheet::complete, false, true, false, false, false, updated },
        { MULTIMSG_IDLE, true, 0, 99000, false, Sheet::none, false, true } } },
    { "a foot controller's firmware needs no restart wait", twDevice::FT_FOOT_CONTROLLER_FIRMWARE, false, true,
      installWait,
      { { MULTIMSG_FINISHED, true, 30, 500, false, Sheet::complete, false, false, false, false, false, updated },
        { MULTIMSG_IDLE, true, 0, 600, true, Sheet::none, false, false } } },
    { "the message owed after a send goes out when it ends", twDevice::FT_SYSTEM, true, true, installWait,
      { { MULTIMSG_RUNNING, true, 1, 100, false, Sheet::none, true, false },
        { MULTIMSG_FINISHED, true, 1, 200, false, Sheet::complete, false, false, false, false, true, system },
        { MULTIMSG_IDLE, true, 0, 300, true, Sheet::none, false, false } } },
    { "an owed message goes out even when nothing was streamed", twDevice::FT_NONE, true, true, installWait,
      { { MULTIMSG_IDLE, true, 0, 100, false, Sheet::none, false, false, false, false, true },
        { MULTIMSG_IDLE, true, 0, 200, true, Sheet::none, false, false } } },
    { "an owed message waits for a device", twDevice::FT_NONE, true, false, installWait,
      { { MULTIMSG_IDLE, true, 0, 100, false, Sheet::none, false, false },
        { MULTIMSG_IDLE, true, 0, 200, false, Sheet::none, false, false } } },
};

// Compares flag by flag, so a flag that is added to Changes but not listed here would differ
// without failing a test.
bool SameChanges (const Changes& a, const Changes& b)
{
    return a.presets == b.presets && a.cabs == b.cabs && a.namModels == b.namModels && a.system == b.system
           && a.unitUpdated == b.unitUpdated;
}

// Plays the ticks of a case in order into one watch and compares the whole verdict each time.
// Values that should stay unset are checked too, so a sheet, stop or message that comes a tick
// early or is repeated later fails.
TEST (TransferWatchSend, EachTickOfASendGivesItsVerdict)
{
    for (const auto& c : sendCases)
    {
        // A new watch for each case keeps a restart wait or an owed message from leaking into the
        // next one.
        TransferWatch watch;
        // Called before SendStarted on purpose: the system send that owes a message expects it at
        // 200, in the tick that finishes the send, so the debt has to outlive the start.
        if (c.postMessageOwed)
            watch.PostMessageOwed();
        watch.SendStarted (c.kind);
        int index = 0;
        for (const auto& s : c.steps)
        {
            // Ticks count from 0 in the failure text, matching the position of the row in the
            // case.
            SCOPED_TRACE (juce::String (c.what) + ", tick " + juce::String (index++));
            // WatchSend moves the watch's state on, so it is called once per step and its result
            // is kept for the checks below.
            const auto v = watch.WatchSend ({ s.senderState, s.ready, s.sentCount, s.now, c.hasDevice, c.installWaitMs });
            EXPECT_EQ (v.quiet, s.quiet);
            EXPECT_EQ (v.sheet, s.sheet);
            EXPECT_EQ (v.stopSender, s.stopSender);
            EXPECT_EQ (v.installEnded, s.installEnded);
            EXPECT_EQ (v.sendPostMessage, s.postMessage);
            EXPECT_TRUE (SameChanges (v.changes, s.changes));
            // The sender's end is taken exactly when it has ended.
            EXPECT_EQ (v.clearEnd, ! s.quiet && ! IsMultiMsgBusy (s.senderState));
            // Derived from the sender's state instead of listed in the table: a send that was
            // stopped, refused, closed or timed out must not mark its row as programmed.
            EXPECT_EQ (v.rowProgrammed, s.senderState == MULTIMSG_FINISHED);
            // Read after WatchSend, because these two describe the state the tick leaves behind.
            // In the tick that finishes a firmware send the watch is already not busy but is
            // awaiting the restart.
            EXPECT_EQ (watch.IsBusy(), s.busy);
            EXPECT_EQ (watch.IsAwaitingRestart(), s.awaitingRestart);
        }
    }
}

// Shows that ForgetRestart drops the wait itself: the later tick comes at the very moment the
// install would have been reported as ended.
TEST (TransferWatchSend, ALostIdentityForgetsTheRestartWait)
{
    TransferWatch watch;
    watch.SendStarted (twDevice::FT_FIRMWARE);
    watch.WatchSend ({ MULTIMSG_FINISHED, true, 10, 0, true, installWait });
    // Without a running wait the rest of the test would pass for the wrong reason, so it stops
    // here if there is none.
    ASSERT_TRUE (watch.IsAwaitingRestart());
    watch.ForgetRestart();
    // The send finished at 0, so 8000 is the first tick at which the wait would end. The tick must
    // be quiet instead and must not report an installation.
    const auto v = watch.WatchSend ({ MULTIMSG_IDLE, true, 0, installWait, true, installWait });
    EXPECT_TRUE (v.quiet);
    EXPECT_FALSE (v.installEnded);
}

// Two sends go through one watch. The second must report namModels without the cabs of the first,
// which would show if the kind or the changes were carried over. The table above has no case for
// namModels, so this is where that flag is covered.
TEST (TransferWatchSend, ANewSendIsJudgedByItsOwnKind)
{
    TransferWatch watch;
    watch.SendStarted (twDevice::FT_CAB);
    watch.WatchSend ({ MULTIMSG_FINISHED, true, 1, 0, true, installWait });
    watch.SendStarted (twDevice::FT_NAM_BANK);
    const auto v = watch.WatchSend ({ MULTIMSG_FINISHED, true, 4, 10, true, installWait });
    EXPECT_TRUE (SameChanges (v.changes, Changed (false, false, true, false, false)));
}

//==============================================================================
enum class Op
{
    start,        // BackupStarted
    sent,         // NewRequest when arg != 0, then RequestSent (now)
    state,        // OnRequestState (requestState, all, now) -> expected Reply
    retry,        // TakeRetryTurn (now) -> expected RetryTurn
    cancel,       // CancelBackup
    takeBack,     // ShouldTakeBack (now, connected = all, timeout = arg) -> expected bool
    endsOnCancel, // EndsOnCancel (arg) -> expected bool
    end           // BackupEnded
};

using Reply = TransferWatch::Reply;
using Turn = TransferWatch::RetryTurn;

// One row type serves every operation, and each operation reads just the fields named beside it in
// Op. The last three fields are compared after every step, so they have to be written out for as
// long as they differ from their defaults, even in steps that do not touch them.
struct BackupStep
{
    Op op;
    int requestState = MESSAGE_PENDING;
    // For a state step this says whether the replies came in full; for a takeBack step it says
    // whether the ports are connected.
    bool all = false;
    juce::uint32 now = 0;
    // Nonzero marks a new request in a sent step. It is the time-out in milliseconds for takeBack,
    // and the number of requests still on their way for endsOnCancel.
    int arg = 0;
    int expected = 0; // the Reply, RetryTurn or bool, as an int
    // afterwards
    bool retryPending = false;
    // Counts the retries granted to the current request. It stays up after the request is
    // collected and returns to 0 when the next new request is sent.
    int retryCount = 0;
    bool cancelRequested = false;
};

struct BackupCase
{
    const char* what;
    std::vector<BackupStep> steps;
};

// The expected column holds replies, turns and bools alike, so the enums are turned into int for
// the table and again for the comparison.
constexpr int R (Reply r) { return (int) r; }
constexpr int T (Turn t) { return (int) t; }

// The pause has to be exceeded, not just reached: a failure at 100 still waits at 1600 and is sent
// again at 1601. Three retries are granted and the fourth failure gives up with the count left at
// 3. Taking back works the same way: sent at 1000 with a time-out of 500, a request stays at 1500
// and is taken back at 1501 if the ports are gone. With the ports up it stays even at 9000, until
// a cancel takes it back at once.
const BackupCase backupCases[] = {
    { "a request answered whole is collected",
      { { Op::start }, { Op::sent, 0, false, 0, 1 },
        { Op::state, MESSAGE_PENDING, false, 10, 0, R (Reply::waiting) },
        { Op::state, MESSAGE_COMPLETE, true, 20, 0, R (Reply::collect) } } },
    { "complete with another number of replies is a failed attempt",
      { { Op::start }, { Op::sent, 0, false, 0, 1 },
        { Op::state, MESSAGE_COMPLETE, false, 20, 0, R (Reply::retryLater), true, 1 } } },
    { "a request is retried after its pause, three times, then given up",
      { { Op::start }, { Op::sent, 0, false, 0, 1 },
        { Op::state, MESSAGE_TIMED_OUT, false, 100, 0, R (Reply::retryLater), true, 1 },
        { Op::retry, 0, false, 100 + 1500, 0, T (Turn::wait), true, 1 },
        { Op::retry, 0, false, 100 + 1501, 0, T (Turn::resend), false, 1 },
        { Op::sent, 0, false, 1601, 0, 0, false, 1 },
        { Op::state, MESSAGE_DROPPED, false, 2000, 0, R (Reply::retryLater), true, 2 },
        { Op::retry, 0, false, 3501, 0, T (Turn::resend), false, 2 },
        { Op::state, MESSAGE_TIMED_OUT, false, 4000, 0, R (Reply::retryLater), true, 3 },
        { Op::retry, 0, false, 5501, 0, T (Turn::resend), false, 3 },
        { Op::state, MESSAGE_TIMED_OUT, false, 6000, 0, R (Reply::giveUp), false, 3 } } },
    { "the next request starts its retries anew",
      { { Op::start }, { Op::sent, 0, false, 0, 1 },
        { Op::state, MESSAGE_TIMED_OUT, false, 100, 0, R (Reply::retryLater), true, 1 },
        { Op::retry, 0, false, 2000, 0, T (Turn::resend), false, 1 },
        { Op::state, MESSAGE_COMPLETE, true, 2100, 0, R (Reply::collect), false, 1 },
        { Op::sent, 0, false, 2100, 1, 0, false, 0 } } },
    { "a cancel while a retry waits abandons it without sending again",
      { { Op::start }, { Op::sent, 0, false, 0, 1 },
        { Op::state, MESSAGE_TIMED_OUT, false, 100, 0, R (Reply::retryLater), true, 1 },
        { Op::cancel, 0, false, 0, 0, 0, true, 1, true },
        { Op::retry, 0, false, 200, 0, T (Turn::abandon), false, 1, true } } },
    { "under a cancel a failed request is skipped and the backup ends once nothing is on its way",
      { { Op::start }, { Op::sent, 0, false, 0, 1 }, { Op::cancel, 0, false, 0, 0, 0, false, 0, true },
        { Op::state, MESSAGE_DROPPED, false, 10, 0, R (Reply::skip), false, 0, true },
        { Op::endsOnCancel, 0, false, 0, 1, false, false, 0, true },
        { Op::endsOnCancel, 0, false, 0, 0, true, false, 0, true },
        { Op::end },
        { Op::endsOnCancel, 0, false, 0, 0, false } } },
    { "an answer that came whole is kept under a cancel",
      { { Op::start }, { Op::sent, 0, false, 0, 1 }, { Op::cancel, 0, false, 0, 0, 0, false, 0, true },
        { Op::state, MESSAGE_COMPLETE, true, 10, 0, R (Reply::collect), false, 0, true } } },
    { "a request is taken back past its time-out with the ports gone, or at once on a cancel",
      { { Op::start }, { Op::sent, 0, false, 1000, 1 },
        { Op::takeBack, 0, false, 1500, 500, false },
        { Op::takeBack, 0, false, 1501, 500, true },
        { Op::takeBack, 0, true, 9000, 500, false },
        { Op::cancel, 0, false, 0, 0, 0, false, 0, true },
        { Op::takeBack, 0, true, 1000, 500, true, false, 0, true } } },
    { "a new backup forgets the last one's cancel and retries",
      { { Op::start }, { Op::sent, 0, false, 0, 1 },
        { Op::state, MESSAGE_TIMED_OUT, false, 100, 0, R (Reply::retryLater), true, 1 },
        { Op::cancel, 0, false, 0, 0, 0, true, 1, true },
        { Op::start } } },
};

// Runs the rows of a case against one watch. The state is compared after calls that return nothing
// as well, which is how the effects of a cancel, a start and an end are seen.
TEST (TransferWatchBackup, EachStepOfARequestGivesItsVerdict)
{
    for (const auto& c : backupCases)
    {
        TransferWatch watch;
        int index = 0;
        for (const auto& s : c.steps)
        {
            SCOPED_TRACE (juce::String (c.what) + ", step " + juce::String (index++));
            switch (s.op)
            {
                // Also used in mid-case: a second start has to clear the pending retry, the retry
                // count and the cancel, since that step expects the defaults.
                case Op::start: watch.BackupStarted(); break;
                case Op::sent:
                    // A resend leaves out NewRequest and so keeps its retry count. Calling it for
                    // a resend would reset the count, and a request that keeps failing would not
                    // reach giveUp.
                    if (s.arg != 0)
                        watch.NewRequest();
                    watch.RequestSent (s.now);
                    break;
                case Op::state: EXPECT_EQ ((int) watch.OnRequestState (s.requestState, s.all, s.now), s.expected); break;
                case Op::retry: EXPECT_EQ ((int) watch.TakeRetryTurn (s.now), s.expected); break;
                case Op::cancel: watch.CancelBackup(); break;
                case Op::takeBack:
                    EXPECT_EQ ((int) watch.ShouldTakeBack (s.now, s.all, (juce::uint32) s.arg), s.expected);
                    break;
                case Op::endsOnCancel: EXPECT_EQ ((int) watch.EndsOnCancel (s.arg), s.expected); break;
                // Ending the backup clears the cancel, so EndsOnCancel (0), which was true just
                // before, is false afterwards.
                case Op::end: watch.BackupEnded(); break;
            }
            EXPECT_EQ (watch.IsRetryPending(), s.retryPending);
            EXPECT_EQ (watch.RetryCount(), s.retryCount);
            EXPECT_EQ (watch.IsCancelRequested(), s.cancelRequested);
        }
    }
}
} // namespace
