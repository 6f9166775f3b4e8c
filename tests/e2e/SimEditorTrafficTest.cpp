// What the simulated unit answers the effect editor: each kind of parameter
// answered as the unit answers it, parameters only the editor knows refused,
// every value change moving the block's watched counter, the block-value
// report acknowledged, and held replies letting the editor's requests pile up
// past its limit.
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

std::string TextOf (const tk7sim::Generic& r)
{
    std::string text;
    for (auto b : r.data)
    {
        if (b == 0)
            break;
        text.push_back ((char) b);
    }
    return text;
}
} // namespace

TEST (SimEditorTraffic, EachKindOfParameterIsAnsweredAsTheUnitAnswersIt)
{
    // The amp's type (8 models), its Bright switch, its speaker model, a 0-10
    // knob and a level in decibels; the reverb's type (Beta, alpha and Gamma,
    // entries 5 to 7) and its density (entries 1 to 4 shown doubled); the pitch
    // shifter's tonic; a performance slot of the Global block, the editor's own.
    constexpr uint32_t amp = 58, reverb = 66, pitch = 110;
    struct Case
    {
        const char* name;
        uint32_t effect, param;
        float stored;       // what the unit holds before the request
        uint32_t sub;
        float written;      // the request's value
        float reported;     // the value field, read as a float (except for 27)
        int32_t index;      // the value field of a 27 read, or the entry a write leaves (-1: a continuous value)
        const char* text;
    };
    const Case cases[] {
        // Lists: with a text or as a write's echo a fraction of the range, as an index the entry.
        { "a list with its text", amp, 6, 4.0f, 26, 0.0f, 4.0f / 7, 4, "Ironwood 100" },
        { "a list as its index", amp, 6, 4.0f, 27, 0.0f, 0.0f, 4, nullptr },
        { "a list's fraction alone", amp, 6, 4.0f, 25, 0.0f, 4.0f / 7, 4, nullptr },
        { "a list written by its entry", amp, 6, 4.0f, 9, 6.0f, 6.0f / 7, 6, "Kestrel Bass" },
        { "a list written past its end", amp, 6, 4.0f, 9, 12.0f, 1.0f, 7, "Lantern Jazz" },
        { "a list written by a fraction", amp, 6, 4.0f, 82, 0.3f, 2.0f / 7, 2, "Granite Lead" },
        { "a list stepped up by one entry", amp, 6, 4.0f, 10, 0.0f, 5.0f / 7, 5, "Juniper Drive" },
        { "a list stepped down in the second step mode", amp, 6, 4.0f, 13, 0.0f, 3.0f / 7, 3, "Harbor Twin" },
        { "a list reset to its first entry", amp, 6, 4.0f, 15, 0.0f, 0.0f, 0, "Bluebird Clean" },
        { "a list from 5", reverb, 0, 7.0f, 26, 0.0f, 1.0f, 7, "Gamma" },
        { "a list from 5 as its index", reverb, 0, 7.0f, 27, 0.0f, 0.0f, 7, nullptr },
        { "a list from 5 holding nothing yet: its first entry", reverb, 0, 0.0f, 27, 0.0f, 0.0f, 5, nullptr },
        { "a list without names shows its entry times its scale", reverb, 19, 3.0f, 26, 0.0f, 2.0f / 3, 3, "6" },
        { "the tonic shows its note", pitch, 107, 10.0f, 26, 0.0f, 10.0f / 11, 10, "A#" },
        // The amp's speaker model is read with its text as the index itself; its echo is a fraction.
        { "the speaker model with its text", amp, 130, 1.0f, 26, 0.0f, 1.0f, 1, "Speaker Model 2" },
        // On/off parameters: 0 or 1 and their state.
        { "a switch with its text", amp, 41, 1.0f, 26, 0.0f, 1.0f, 1, "On" },
        { "a switch as its index", amp, 41, 1.0f, 27, 0.0f, 0.0f, 1, nullptr },
        { "a switch turned off by a fraction below one half", amp, 41, 1.0f, 82, 0.4f, 0.0f, 0, "Off" },
        { "a switch turned on", amp, 41, 0.0f, 82, 1.0f, 1.0f, 1, "On" },
        { "a switch written 1", amp, 41, 0.0f, 9, 1.0f, 1.0f, 1, "On" },
        { "a switch stepped down", amp, 41, 1.0f, 11, 0.0f, 0.0f, 0, "Off" },
        // Continuous values: a fraction of the range with the text in the unit's units.
        { "a 0-10 knob", amp, 10, 0.25f, 26, 0.0f, 0.25f, -1, "2.50" },
        { "a level in decibels", amp, 1, -30.0f, 26, 0.0f, 0.5f, -1, "-30.0 dB" },
        { "a level written in decibels", amp, 1, 0.0f, 9, -3.0f, 0.77f, -1, "-3.0 dB" },
        // The editor's own records are kept and answered as written.
        { "a performance slot of the Global block", 1, 8296, 0.0f, 9, 3.0f, 3.0f, 3, "3.00" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        tk7sim::SimulatedUnit unit;
        unit.WithState ([&] (tk7sim::UnitState& s) { s.parameters[{ c.effect, c.param }] = c.stored; return 0; });
        const auto r = Ask (unit, c.sub, c.effect, c.param, c.written);
        ASSERT_EQ (r.extra, 0u);
        if (c.sub == 27)
            EXPECT_EQ ((int32_t) r.value, c.index);
        else
            EXPECT_NEAR (tk7sim::BitsFloat (r.value), c.reported, 1.0e-5f);
        if (c.text != nullptr)
            EXPECT_EQ (TextOf (r), c.text);
        else
            EXPECT_TRUE (r.data.empty());
        // The entry a write leaves is what an index read then answers.
        const bool write = (c.sub >= 9 && c.sub <= 16) || c.sub == 82;
        if (write && c.index >= 0)
        {
            EXPECT_EQ ((int32_t) Ask (unit, 27, c.effect, c.param).value, c.index);
        }
    }
}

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
