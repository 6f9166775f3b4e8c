// What the simulated unit answers the effect editor: parameters only the
// editor knows are refused, every value change moves the block's watched
// counter, the block-value report is acknowledged, and held replies let the
// editor's requests pile up past its limit.
#include "device/Z7ComponentComm.h"
#include "device/OstraGlobalConfiguration.h"
#include "link/DeviceMessage.h"
#include "link/MidiProcessing.h"
#include "sim/LoopbackUnit.h"
#include "sim/SimulatedUnit.h"
#include "sim/Waiting.h"
#include "support/RecordingDialogs.h"

#include <gtest/gtest.h>

namespace
{
tk7sim::Generic Ask (tk7sim::SimulatedUnit& unit, uint32_t sub, uint32_t effect, uint32_t param, float value = 0.0f)
{
    tk7sim::Generic q;
    q.subFunction = sub;
    q.effect = effect;
    q.parameter = param;
    q.value = tk7sim::FloatBits (value);
    const auto message = q.Encode (tk7sim::unitModel);
    const auto replies = unit.Answer (message.data(), message.size());
    tk7sim::Generic r;
    if (! replies.empty())
        tk7sim::Generic::Decode (replies.front().data(), replies.front().size(), r);
    return r;
}
} // namespace

TEST (SimEditorTraffic, EditorOnlyParametersAreRefusedAndValueChangesAreCounted)
{
    tk7sim::SimulatedUnit unit;
    // The amplifier has 144 parameters: 143 is the unit's, 144 and 0xFFF0 are not.
    for (uint32_t sub : { 9u, 82u, 25u, 26u, 27u })
    {
        EXPECT_EQ (Ask (unit, sub, 58, 143).extra, 0u) << sub;
        EXPECT_NE (Ask (unit, sub, 58, 144).extra, 0u) << sub;
        EXPECT_NE (Ask (unit, sub, 58, 0xFFF0).extra, 0u) << sub;
    }
    EXPECT_EQ (Ask (unit, 86, 58, 16301).extra, 0u);

    const auto watched = [&] { return Ask (unit, 131, 58, 0).value; };
    const auto start = watched();
    Ask (unit, 82, 58, 10, 0.5f);
    Ask (unit, 10, 58, 10);
    EXPECT_EQ (watched(), start + 2);
    unit.WithState ([] (tk7sim::UnitState& s) { tk7sim::FrontPanelEdit (s, 58, 11, 0.25f); return 0; });
    EXPECT_EQ (watched(), start + 3);
    EXPECT_FLOAT_EQ (tk7sim::BitsFloat (Ask (unit, 25, 58, 11).value), 0.25f);
}

TEST (SimEditorTraffic, HeldRepliesLetMoreThanFortyNineRequestsWait)
{
    tk7test::RecordingDialogs dialogs;
    tk7sim::SimulatedUnit unit;
    tk7sim::LoopbackUnit endpoint { unit, "TK7 Held Replies" };
    MidiProcessing link;
    link.RefreshDeviceLists (false, false);
    ASSERT_TRUE (link.ConnectByNames ("TK7 Held Replies", "TK7 Held Replies", false));
    TK7GlobalConfiguration config;
    ComponentCommContext context;
    context.transport = &link;
    context.configuration = &config;
    Z7ComponentComm comm (context);
    comm.codec.m_modelId = 0x11;

    endpoint.HoldReplies (true);
    for (uint16_t p = 0; p < 60; ++p)
        comm.RequestParamValue (58, p);
    ASSERT_TRUE (tk7sim::Eventually ([&] { return endpoint.HeldReplyCount() >= 1; }));
    EXPECT_GT (link.GetOutstandingRequestCount(), 49);
    endpoint.HoldReplies (false);
    EXPECT_NE (tk7sim::WaitForEnd (*comm.outstandingRequests.getLast(), 20000), MESSAGE_PENDING);
    EXPECT_TRUE (tk7sim::Eventually ([&] { return link.GetOutstandingRequestCount() == 0; }, 20000));
}
