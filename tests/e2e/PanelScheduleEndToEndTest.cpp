// The panel phase of the running editor's heartbeat against the simulated
// unit on a pseudo-terminal: the limit on outstanding requests that the
// editor, the leveling window and the meters window share counts, at each
// panel's turn, what the panels before it sent in the same tick; and the
// leveling window asks again for an unanswered reading only once strictly
// more than its time-out has passed.
#include "e2e/ApplicationFixture.h"

#include "app/MainContentComponent.h"
#include "commands/CommandTables.h"
#include "commands/OstraCommandTarget.h"
#include "editor/EffectEditorContent.h"
#include "grid/GridUnitContent.h"
#include "link/DeviceMessage.h"
#include "link/GenericRequest.h"
#include "link/MidiProcessing.h"
#include "panels/LevelingPanel.h"
#include "panels/MetersPanel.h"
#include "sim/SimWire.h"
#include "support/MessageLoop.h"

#include <algorithm>
#include <map>
#include <set>
#include <memory>
#include <vector>

namespace
{
constexpr uint16_t kAmp = 58;

class PanelScheduleEndToEnd : public tk7test::ApplicationEndToEnd
{
protected:
    void SetUp() override
    {
        unit.WithState ([] (tk7sim::UnitState& s) {
            s.grid.fill (0);
            s.grid[1] = kAmp; // row 1, column 0
        });
        ApplicationEndToEnd::SetUp();
    }

    void TearDown() override
    {
        endpoint->HoldReplies (false);
        CancelFiller();
        if (app != nullptr && app->m_mainWindow != nullptr && ! Window().isTimerRunning())
            Window().startTimer (MainAppWindow::heartbeatMs);
        ApplicationEndToEnd::TearDown();
    }

    MainContentComponent& Content() { return *Window().m_content; }
    OstraCommandTarget& Target() { return *app->m_singletons.m_commandTarget; }
    MidiProcessing& Link() { return *Window().m_transport; }
    int Outstanding() { return Link().GetOutstandingRequestCount(); }

    /** Requests of no panel that stand in the link's queue until cancelled. */
    void Fill (int count)
    {
        GENERIC_REQUEST record {};
        record.request.subFunction = 26;
        record.request.effectId = 1;
        record.request.paramId = 1;
        GenericRequestCodec codec (&record, Dm().deviceInfo.modelId);
        for (int i = 0; i < count; ++i)
        {
            auto request = std::make_unique<DeviceMessage> (10000);
            codec.BuildGenericRequest (request->m_request);
            Link().SendMessage (request.get());
            filler.push_back (std::move (request));
        }
    }

    void CancelFiller()
    {
        if (filler.empty() || app == nullptr)
            return;
        juce::Array<DeviceMessage*> queued;
        for (auto& r : filler)
            queued.add (r.get());
        Link().CancelMessages (queued);
        const bool ended = tk7test::RunMessageLoopUntil (
            [&] {
                for (auto& r : filler)
                    if (r->IsQueued() || r->GetState() == MESSAGE_PENDING)
                        return false;
                return true;
            },
            20000);
        EXPECT_TRUE (ended);
        // One the link still holds is left to it rather than deleted under it.
        for (auto& r : filler)
            if (r->IsQueued() || r->GetState() == MESSAGE_PENDING)
                r.release();
        filler.clear();
    }

    /** What one panel step saw and left in the last tick. */
    struct Turn
    {
        int handed = -1;  // the count the step was handed
        int before = -1;  // the link's count as the step began
        int after = -1;   // and as it ended
        /** The generic sub-function of each request the step's panel sent in
            its turn (anyRequest for one of another kind), taken as the step
            ends. */
        std::vector<int> sent;
    };

    /** Records each named step's turn as the tick runs it; when `fillTo` is
        set, the link is filled up to it just before the editor's turn (after
        the grid's), whatever the steps before have sent. */
    void Watch (std::initializer_list<const char*> names, std::map<juce::String, const Z7ComponentComm*> comms = {})
    {
        for (auto& step : Window().m_panelSteps)
        {
            for (auto* name : names)
                if (step.name == name)
                {
                    const auto* comm = comms.count (name) != 0 ? comms[name] : nullptr;
                    step.refresh = [this, name = juce::String (name), comm, refresh = step.refresh] (juce::uint32 now, int outstanding) {
                        auto& turn = turns[name];
                        turn.handed = outstanding;
                        turn.before = Outstanding();
                        const auto was = comm != nullptr ? Outstanding (*comm) : Sent {};
                        refresh (now, outstanding);
                        turn.after = Outstanding();
                        if (comm != nullptr)
                            for (auto* request : comm->outstandingRequests)
                                if (was.count (request) == 0)
                                    turn.sent.push_back (SubFunctionOf (*request));
                    };
                }
            if (step.name == "grid")
                step.refresh = [this, refresh = step.refresh] (juce::uint32 now, int outstanding) {
                    refresh (now, outstanding);
                    if (fillTo > 0)
                        Fill (juce::jmax (0, fillTo - Outstanding()));
                    fillTo = 0;
                };
        }
    }
    int fillTo = 0;

    /** One heartbeat, by hand, once every panel's period has passed. */
    void Beat()
    {
        const auto from = juce::Time::getMillisecondCounter();
        ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return juce::Time::getMillisecondCounter() - from > 700; }, 5000));
        turns.clear();
        Window().timerCallback();
    }

    using Sent = std::set<const DeviceMessage*>;

    /** The requests a comm has outstanding. */
    static Sent Outstanding (const Z7ComponentComm& comm)
    {
        Sent out;
        for (auto* request : comm.outstandingRequests)
            out.insert (request);
        return out;
    }

    static constexpr int anyRequest = -1;

    /** A request's generic sub-function, anyRequest for one of another kind. */
    static int SubFunctionOf (const DeviceMessage& request)
    {
        tk7sim::Generic q;
        const auto& m = request.m_request;
        return tk7sim::Generic::Decode (m.getRawData(), (size_t) m.getRawDataSize(), q) ? (int) q.subFunction : anyRequest;
    }

    /** How many requests of a generic sub-function (or of any kind) a step's panel sent in its turn. */
    int SentInTurn (const char* name, int subFunction)
    {
        const auto& sent = turns[name].sent;
        return subFunction == anyRequest ? (int) sent.size() : (int) std::count (sent.begin(), sent.end(), subFunction);
    }

    std::vector<std::unique_ptr<DeviceMessage>> filler;
    std::map<juce::String, Turn> turns;
    juce::uint32 panelClock = 0;
};
} // namespace

TEST_F (PanelScheduleEndToEnd, EachPanelsLimitCountsWhatThePanelsBeforeItSentInTheTick)
{
    ASSERT_TRUE (Connect());
    auto& content = Content();
    ASSERT_TRUE (Target().Perform (Cmd::presetLeveling));
    ASSERT_TRUE (Target().Perform (Cmd::ioMeters));
    auto& leveling = content.m_levelingWindow->GetPanel();
    auto& meters = content.m_metersWindow->GetPanel();
    ASSERT_TRUE (tk7test::RunMessageLoopUntil (
        [&] {
            return leveling.isShowing() && meters.isShowing() && Dm().operationQueue.isEmpty()
                   && content.m_gridUnit->GetCell (1, 0)->GetEffectId() == kAmp;
        },
        30000));
    ASSERT_FALSE (leveling.m_controls.empty());
    Watch ({ "editor", "leveling", "meters" }, { { "leveling", &leveling }, { "meters", &meters } });

    // The heartbeat by hand from here; the unit holds its answers, so that what
    // is sent stays outstanding through the tick. The polling thread's next
    // request is held too, and it waits on it.
    Window().stopTimer();
    endpoint->HoldReplies (true);
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return Outstanding() >= 1; }, 10000));
    // The amp selected: the editor asks for its whole page at the next tick,
    // with the link a few requests short of the limit at its turn.
    content.m_gridUnit->GetCell (1, 0)->setToggleState (true, juce::sendNotificationSync);
    fillTo = 44;
    Beat();

    const auto& editor = turns["editor"];
    ASSERT_LE (editor.handed, MainAppWindow::editorRequestLimit);
    ASSERT_GT (editor.after, MainAppWindow::editorRequestLimit) << "the editor's page takes the link past the limit";
    for (const char* name : { "leveling", "meters" })
    {
        SCOPED_TRACE (name);
        const auto& turn = turns[name];
        EXPECT_EQ (turn.handed, turn.before);
        EXPECT_GE (turn.handed, editor.after);
    }
    // Past the limit the leveling window asks for no value and no modifier
    // (its level meters have no limit), the meters window for nothing.
    EXPECT_EQ (SentInTurn ("leveling", 26), 0);
    EXPECT_EQ (SentInTurn ("leveling", 57), 0);
    EXPECT_EQ (turns["meters"].after, turns["meters"].before);
    EXPECT_EQ (SentInTurn ("meters", anyRequest), 0);

    // With room again, both ask at the next tick: their gates kept their times.
    // The unit holds its answers through that tick again: a panel sweeps what
    // was answered before its turn ends.
    endpoint->HoldReplies (false);
    CancelFiller();
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return Outstanding() <= 2; }, 20000));
    endpoint->HoldReplies (true);
    Beat();
    EXPECT_LE (turns["leveling"].handed, MainAppWindow::editorRequestLimit);
    EXPECT_GT (SentInTurn ("leveling", 26), 0);
    EXPECT_GT (SentInTurn ("meters", anyRequest), 0);
}

TEST_F (PanelScheduleEndToEnd, LevelingAsksAgainForAnUnansweredReadingOnlyPastItsTimeOut)
{
    ASSERT_TRUE (Connect());
    ASSERT_TRUE (Target().Perform (Cmd::presetLeveling));
    auto& leveling = Content().m_levelingWindow->GetPanel();
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return leveling.isShowing() && Dm().operationQueue.isEmpty(); }, 30000));
    Watch ({ "leveling" }, { { "leveling", &leveling } });

    // The heartbeat by hand on the panel's own clock; the unit holds its
    // answers, so that every reading asked for from here stays unanswered.
    Window().stopTimer();
    endpoint->HoldReplies (true);
    auto& now = panelClock; // outlives this body: the panel keeps the clock
    now = juce::Time::getMillisecondCounter() + 100000;
    leveling.SetClock ([this] { return panelClock; });
    struct Asked
    {
        int meters, modifiers;
    };
    auto tick = [&] (juce::uint32 at) -> Asked {
        now = at;
        turns.clear();
        Window().timerCallback();
        return { SentInTurn ("leveling", 25), SentInTurn ("leveling", 57) };
    };
    const auto timeOut = (juce::uint32) Z7ComponentComm::requestTimeoutMs;
    // The first tick takes in what was answered before; past the time-out every
    // reading is asked for again, and from then on nothing answers it.
    tick (now);
    const auto t0 = now + timeOut + 1;
    const auto first = tick (t0);
    ASSERT_GT (first.meters, 0);

    const auto atTimeOut = tick (t0 + timeOut);
    EXPECT_EQ (atTimeOut.meters, 0) << "exactly the time-out: not yet";
    EXPECT_EQ (atTimeOut.modifiers, 0);

    const auto past = tick (t0 + timeOut + 601); // the slow gate's period has passed again too
    EXPECT_EQ (past.meters, first.meters);
    if (turns["leveling"].handed <= LevelingPanel::requestLimit)
    {
        EXPECT_EQ (past.modifiers, first.modifiers);
    }
}
