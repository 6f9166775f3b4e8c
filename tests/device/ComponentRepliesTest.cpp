// The component's typed requests and reply hooks, the value index it derives
// from reported values, the watched-value refresh and the grouped writes.
#include "device/ComponentTestSupport.h"
#include "device/ReplyTestHelpers.h"
#include "model/EffectTypes.h"

#include <functional>

using tk7sim::BitsFloat;
using tk7sim::FloatBits;
using tk7test::ComponentFixture;
using tk7test::Written;

namespace
{
/** A request whose only reply is a generic message built by the unit's own codec. */
/** A request that has ended with this one reply (its own bytes do not matter here). */
std::unique_ptr<DeviceMessage> Answered (const tk7sim::Bytes& reply)
{
    // The same bytes serve as the request and as its single reply. The caller owns the result, so
    // a test passes HandleParamReply the bare pointer and the message is freed when its unique_ptr
    // goes out of scope.
    return std::unique_ptr<DeviceMessage> (EndedRequest (reply, { reply }));
}

/** Reply data carrying a text and its ending zero. */
tk7sim::Bytes Text (const std::string& text)
{
    // The block is one longer than the text, so the ending zero is part of the data: "On" gives
    // three bytes, the last of them 0.
    return tk7sim::TextBlock (text, text.size() + 1);
}

/** A request sent to the simulated unit and the one hook its reply reaches. */
struct HookCase
{
    const char* name;
    // Returns the request that was sent. A null result means nothing went out and fails the case.
    std::function<DeviceMessage* (Z7ComponentComm&)> send;
    // A juce::String rather than a plain literal, because one expected text is put together at run
    // time from the IR Player's effect id.
    juce::String hook;
};

// Runs the cases in order against one fixture, so a case sees what earlier ones wrote to the unit;
// reordering a table can change its expected texts. A failed ASSERT leaves this helper but not the
// calling test, so callers keep it as their last step.
template <size_t N>
void ExpectHooks (ComponentFixture& f, const HookCase (&cases)[N])
{
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Cleared for each case, so that the count of one below also proves that a reply does not
        // reach a second hook.
        f.comm->hooks.clear();
        ASSERT_NE (c.send (*f.comm), nullptr);
        ASSERT_TRUE (f.Settle());
        ASSERT_EQ (f.comm->hooks.size(), 1u);
        EXPECT_EQ (f.comm->hooks[0], c.hook);
    }
}

/** A per-scene request (effect id, data: the scene) as a panel sends it. */
DeviceMessage* SendSceneRead (Z7ComponentComm& c, int subFunction, uint16_t effectId, uint8_t scene)
{
    // The request is filled in the component's own generic record. BuildGenericRequest is given
    // nothing but the message to fill, so the fields have to be set before it is called.
    auto& q = c.genericRecord->request;
    q.subFunction = (juce::uint32) subFunction;
    q.effectId = effectId;
    q.paramId = 0;
    // The length has to agree with the data: one byte, the scene number.
    q.dataLength = 1;
    q.data[0] = scene;
    juce::MidiMessage m;
    c.codec.BuildGenericRequest (m);
    return c.SendRequest (m);
}
} // namespace

// Sends typed requests through the simulated unit and checks three things: the one hook the reply
// reaches, the sub-function the unit received, and what the component kept from the reply.
TEST (ComponentReplies, TypedRequestsReachTheirHooks)
{
    ComponentFixture f;
    ASSERT_TRUE (f.connected);
    f.EditUnit ([] (tk7sim::UnitState& s)
    {
        // Parameter 10 holds a fraction and is read as a value, while parameter 12 holds a whole
        // number and is read as an index, so the two kinds of read can be told apart in the hook
        // texts.
        s.parameters[{ 58, 10 }] = 0.25f;
        s.parameters[{ 58, 12 }] = 4.0f;
        s.panels.graphInfo[{ 66, 3 }] = 17;
        s.modifiers[{ 58, 10 }] = 5;
        // 300 equal words with a single different one at position 5, so that the later check of
        // blockWords[5] would notice shifted words.
        s.blockData[3] = std::vector<uint16_t> (300, 0x1234);
        s.blockData[3][5] = 0x0ABC;
        s.sceneChannels[3][58] = 2;
    });

    // A sub of 0 means that the sub-function is not compared, as for the block data request.
    struct Case { const char* name; std::function<DeviceMessage* (Z7ComponentComm&)> send; uint32_t sub; const char* hook; };
    const Case cases[] {
        { "value with text", [] (auto& c) { return c.RequestParamValue (58, 10); }, 26,
          "OnParamValue 58 10 value=0.250 index=0 text=2.50" }, // a 0-10 knob's text
        { "float", [] (auto& c) { return c.RequestParamFloat (58, 10); }, 25,
          "OnParamFloat 58 10 value=0.250 index=0 text=" },
        { "index", [] (auto& c) { return c.RequestParamIndex (58, 12); }, 27,
          "OnParamIndex 58 12 value=0.000 index=4 text=" },
        { "definition", [] (auto& c) { return c.RequestParamDefinition (58, 11); }, 28, "OnParamDefinition 58 11" },
        { "graph information", [] (auto& c) { return c.RequestFunction34 (66, 3); }, 34, "OnGraphInfo 66 3 17" },
        { "graph curve", [] (auto& c) { return c.RequestGraphCurve (66, 2); }, 35, "OnGraphCurve 66 2 128" },
        { "modifier", [] (auto& c) { return c.RequestFunction57 (58, 10); }, 57, "OnModifierId 58 10 5" },
        { "block data", [] (auto& c) { return c.RequestBlockData (3); }, 0, "OnBlockData 3 300 words" },
        { "a per-scene read its panel builds", [] (auto& c) { return SendSceneRead (c, GENERIC_GET_SCENE_CHANNEL, 58, 3); },
          88, "OnSceneChannel 58 2" },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        f.comm->hooks.clear();
        auto* request = c.send (*f.comm);
        ASSERT_NE (request, nullptr);
        ASSERT_TRUE (f.Settle());
        ASSERT_EQ (f.comm->hooks.size(), 1u);
        EXPECT_EQ (f.comm->hooks[0], c.hook);
        if (c.sub != 0)
        {
            // The last request the unit logged is the one just sent, because Settle has run since.
            EXPECT_EQ (f.Requests().back().subFunction, c.sub);
        }
    }

    // The definition was stored as the unit described it, the curve copied,
    // the block's words handed over.
    tk7sim::ParamDescription described;
    // The expected values come from the simulator's own description instead of being written out
    // here, so the check follows the simulator when its definitions change.
    ASSERT_TRUE (tk7sim::DescribeParam (10, 11, described));
    auto* definition = f.effects.FindParamDefinition (58, 11);
    ASSERT_NE (definition, nullptr);
    EXPECT_EQ (definition->GetDisplayKind(), (int) described.displayKind);
    EXPECT_FLOAT_EQ (definition->maximum, described.maximum);
    const auto curve = tk7sim::GraphCurve (66, 2, 1); // a block never written: its counter still at 1
    // The size is asserted first because memcmp then reads 512 bytes, four for each of the 128
    // points. The curve and the block words outlast the loop, which clears nothing but the hook
    // list.
    ASSERT_EQ (f.comm->curve.size(), 128u);
    EXPECT_EQ (std::memcmp (f.comm->curve.data(), curve.data(), 512), 0);
    EXPECT_EQ (f.comm->lastGraphParamId, 2u);
    ASSERT_EQ (f.comm->blockWords.size(), 300);
    EXPECT_EQ (f.comm->blockWords[5], 0x0ABCu);
    EXPECT_GT (f.comm->rawSize, 0u);

    // The link write goes out with this model's number and reaches no hook.
    f.comm->hooks.clear();
    // The arguments 58, 7 and 2 arrive at the unit as effect, value and parameter, in that order.
    // Swapping the last two would still compile, which is why the fields are checked one by one.
    f.comm->RequestModelFunction (58, 7, 2);
    ASSERT_TRUE (f.Settle());
    EXPECT_TRUE (f.comm->hooks.empty());
    const auto link = f.Requests().back();
    EXPECT_EQ (link.subFunction, 114u);
    EXPECT_EQ (link.effect, 58u);
    EXPECT_EQ (link.parameter, 2u);
    EXPECT_EQ (link.value, 7u);
}

TEST (ComponentReplies, CabBanksAndNumbersComeAsListIndicesAndNumbersShowCountedFromOne)
{
    ComponentFixture f;
    ASSERT_TRUE (f.connected);
    // Looked up by effect type, so the test does not depend on the number that effect happens to
    // have. The expected texts below use the same id.
    const auto irPlayer = (uint16_t) GetFirstEffectIdOfType (55);
    // Cab 1 plays user cab 12, cab 2 factory cab 1, the IR Player scratchpad cab 16.
    f.EditUnit ([irPlayer] (tk7sim::UnitState& s) {
        // The unit holds positions counted from 0, while the shown text counts from 1: position 11
        // is shown as 12, and position 15 as 16.
        s.parameters[{ 62, 0 }] = 2.0f;
        s.parameters[{ 62, 4 }] = 11.0f;
        s.parameters[{ 62, 1 }] = 0.0f;
        s.parameters[{ 62, 5 }] = 0.0f;
        s.parameters[{ irPlayer, 0 }] = 4.0f;
        s.parameters[{ irPlayer, 1 }] = 15.0f;
    });
    // The definitions as a full read takes them from the unit.
    for (auto [effect, param] : { std::pair<uint16_t, uint16_t> { 62, 0 }, { 62, 4 }, { 62, 5 }, { irPlayer, 1 } })
        f.comm->RequestParamDefinition (effect, param);
    // The definitions have to be in before the values are read, since the index is worked out from
    // a parameter's range. Without a definition it would come out as 0.
    ASSERT_TRUE (f.Settle());
    const auto* number = f.effects.FindParamDefinition (62, 4);
    ASSERT_NE (number, nullptr);
    EXPECT_EQ (number->GetDisplayKind(), 1);
    EXPECT_FLOAT_EQ (number->minimum, 0.0f);
    EXPECT_FLOAT_EQ (number->maximum, 1023.0f); // the factory banks' 1024 slots

    const juce::String ir (irPlayer);
    // The reported value is the position divided by the range's maximum: 11 / 1023 gives 0.011,
    // and bank 2 of 0 to 4 gives 0.500. The last three cases build on each other: 62/5 starts at
    // 0, is written as 6, steps up to 7, and then falls to 0 in a single step that is held at the
    // start of the list.
    const HookCase cases[] {
        { "a bank with its text", [] (auto& c) { return c.RequestParamValue (62, 0); },
          "OnParamValue 62 0 value=0.500 index=2 text=User" },
        { "a number with its text", [] (auto& c) { return c.RequestParamValue (62, 4); },
          "OnParamValue 62 4 value=0.011 index=11 text=12" },
        { "a number as an index", [] (auto& c) { return c.RequestParamIndex (62, 4); },
          "OnParamIndex 62 4 value=0.000 index=11 text=" },
        { "the first cab of a bank", [] (auto& c) { return c.RequestParamValue (62, 5); },
          "OnParamValue 62 5 value=0.000 index=0 text=1" },
        { "the IR Player's number", [irPlayer] (auto& c) { return c.RequestParamValue (irPlayer, 1); },
          "OnParamValue " + ir + " 1 value=0.015 index=15 text=16" },
        { "a number written as an index", [] (auto& c) { c.SetParameter ({ 62, 5, 9, 6.0f }, false, nullptr); return c.outstandingRequests.getLast(); },
          "OnParamValue 62 5 value=0.006 index=6 text=7" },
        { "a number stepped up", [] (auto& c) { c.SetParameter ({ 62, 5, 10, 0.0f }, false, nullptr); return c.outstandingRequests.getLast(); },
          "OnParamValue 62 5 value=0.007 index=7 text=8" },
        { "a number stepped down in the second step mode, stopping at the first", [] (auto& c) {
             // One request with sub-function 13 takes position 7 to 0, whereas sub-function 10
             // above moved by one entry. SetParameter's request is picked up as the last
             // outstanding one.
             c.SetParameter ({ 62, 5, 13, 0.0f }, false, nullptr);
             return c.outstandingRequests.getLast(); },
          "OnParamValue 62 5 value=0.000 index=0 text=1" },
    };
    ExpectHooks (f, cases);
}

TEST (ComponentReplies, ListsAndSwitchesOfTheUnitReachTheHooksAsTheEntriesItHolds)
{
    ComponentFixture f;
    ASSERT_TRUE (f.connected);
    // Being constexpr, these can be named inside the lambdas below without a capture.
    constexpr uint16_t amp = 58, reverb = 66, pitch = 110;
    // The amp plays Ironwood 100 with its Bright switch on and speaker model 2; the reverb
    // is Gamma (entries 5 to 7), the pitch shifter's tonic A#.
    f.EditUnit ([&] (tk7sim::UnitState& s) {
        // List entries are stored by their number, not as a fraction. The fractions in the
        // expected texts come from the ranges: entry 4 of 0 to 7 reads 0.571, tonic 10 of 0 to 11
        // reads 0.909, and entry 7 of a list from 5 to 7 reads 1.000.
        s.parameters[{ amp, 6 }] = 4.0f;
        s.parameters[{ amp, 41 }] = 1.0f;
        s.parameters[{ amp, 130 }] = 1.0f;
        s.parameters[{ reverb, 0 }] = 7.0f;
        s.parameters[{ pitch, 107 }] = 10.0f;
    });
    for (auto [effect, param] : { std::pair<uint16_t, uint16_t> { amp, 6 }, { amp, 41 }, { amp, 130 }, { reverb, 0 }, { pitch, 107 } })
        f.comm->RequestParamDefinition (effect, param);
    // Waits for the definitions, because the indices expected below depend on them.
    ASSERT_TRUE (f.Settle());

    // The reads come before the writes that change the same parameters. The final read of 58/41
    // shows that the unit kept the switch off, beyond merely echoing the write. Lists are written
    // with sub-function 9 and the switch with 82, and both echoes arrive at OnParamValue.
    const HookCase cases[] {
        { "a list with its text", [] (auto& c) { return c.RequestParamValue (amp, 6); },
          "OnParamValue 58 6 value=0.571 index=4 text=Ironwood 100" },
        { "a list as its index", [] (auto& c) { return c.RequestParamIndex (amp, 6); }, "OnParamIndex 58 6 value=0.000 index=4 text=" },
        { "a list from 5", [] (auto& c) { return c.RequestParamValue (reverb, 0); }, "OnParamValue 66 0 value=1.000 index=7 text=Gamma" },
        { "the tonic", [] (auto& c) { return c.RequestParamValue (pitch, 107); }, "OnParamValue 110 107 value=0.909 index=10 text=A#" },
        { "a switch with its text", [] (auto& c) { return c.RequestParamValue (amp, 41); }, "OnParamValue 58 41 value=1.000 index=1 text=On" },
        { "the speaker model, its index with its text", [] (auto& c) { return c.RequestParamValue (amp, 130); },
          "OnParamValue 58 130 value=1.000 index=1 text=Speaker Model 2" },
        { "a list written by its entry", [] (auto& c) { c.SetParameter ({ amp, 6, 9, 6.0f }, false, nullptr); return c.outstandingRequests.getLast(); },
          "OnParamValue 58 6 value=0.857 index=6 text=Kestrel Bass" },
        { "a switch turned off", [] (auto& c) { c.SetParameter ({ amp, 41, 82, 0.0f }, false, nullptr); return c.outstandingRequests.getLast(); },
          "OnParamValue 58 41 value=0.000 index=0 text=Off" },
        { "a switch read off", [] (auto& c) { return c.RequestParamValue (amp, 41); }, "OnParamValue 58 41 value=0.000 index=0 text=Off" },
    };
    ExpectHooks (f, cases);
}

// Hands ready-made replies straight to HandleParamReply, without a round trip to the unit, to
// check how a sub-function and its status choose the hook.
TEST (ComponentReplies, EachRepliedSubFunctionGoesToItsHook)
{
    ComponentFixture f (false);
    struct Case { const char* name; tk7sim::Bytes reply; const char* hook; };
    // The sixth GenericReply argument is the status, and a failure is treated differently by
    // sub-function: 31 still calls its hook but with zeros and no text, 81 passes the status on,
    // and 26 calls nothing. The literal "5\x81" "0" is split because a hex escape takes in every
    // hex digit that follows it, so an unsplit 0 would become part of the escape.
    const Case cases[] {
        { "value name", GenericReply (31, 58, 4, 2, Text ("Bright")), "OnValueName 58 4 0 Bright" },
        { "value name with an error", GenericReply (31, 58, 4, 2, Text ("Bright"), 2), "OnValueName 0 0 0 " },
        { "cab name", GenericReply (75, 0, 0, 16, Text ("Greenback")), "OnCabName Greenback 16" },
        { "panel status, even a failure", GenericReply (81, 0, 0, 0, {}, 5), "OnRequestStatus 5" },
        { "scene channel", GenericReply (88, 58, 0, 2), "OnSceneChannel 58 2" },
        { "scene bypass", GenericReply (90, 58, 0, 1), "OnSceneBypass 58 1" },
        { "global-block link", GenericReply (115, 58, 0, 3), "OnGlobalBlockLink 58 3" },
        { "attached modifier", GenericReply (58, 58, 10, 6), "OnModifierId 58 10 6" },
        { "write echo", GenericReply (82, 58, 10, FloatBits (0.5f), Text ("5.0")), "OnParamValue 58 10 value=0.500 index=0 text=5.0" },
        { "value text, high bytes as spaces", GenericReply (26, 58, 10, FloatBits (0.5f), tk7sim::TextBlock ("5\x81" "0", 4)),
          "OnParamValue 58 10 value=0.500 index=0 text=5 0" },
        { "a failure status", GenericReply (26, 58, 10, FloatBits (0.5f), Text ("5.0"), 2), nullptr },
        { "parse only", GenericReply (89, 58, 0, 1), nullptr },
        { "unknown", GenericReply (200, 58, 0, 1), nullptr },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        f.comm->hooks.clear();
        auto request = Answered (c.reply);
        f.comm->HandleParamReply (request.get());
        // A null hook marks a reply that must be dropped without a call.
        if (c.hook == nullptr)
        {
            EXPECT_TRUE (f.comm->hooks.empty());
            continue;
        }
        ASSERT_EQ (f.comm->hooks.size(), 1u);
        EXPECT_EQ (f.comm->hooks[0], c.hook);
    }

    // Nothing for a request without a reply, or one that is not generic.
    f.comm->hooks.clear();
    // A message with no replies at all: the handler has to check for one before reading it.
    DeviceMessage empty;
    f.comm->HandleParamReply (&empty);
    DeviceMessage other;
    // A three-byte control change is not SysEx and carries no sub-function, so it must be passed
    // over.
    other.AddReply (juce::MidiMessage::controllerEvent (1, 7, 0));
    f.comm->HandleParamReply (&other);
    EXPECT_TRUE (f.comm->hooks.empty());
}

// Checks how the index is derived from a reported value. The outcome depends on the display kind,
// the range, the sub-function that carried the value and, for 58/130, the model number.
TEST (ComponentReplies, TheValueIndexFollowsTheDisplayKind)
{
    ComponentFixture f (false);
    // The arguments are effect, parameter, display kind, minimum and maximum.
    f.Define (58, 20, 1, 0.0f, 10.0f);   // list
    f.Define (58, 21, 1, -10.0f, 0.0f);  // list below zero
    f.Define (58, 22, 13, 0.0f, 1.0f);   // on/off
    f.Define (58, 23, 14, 0.0f, 8.0f);   // scaled only when read with its text
    f.Define (58, 130, 1, 0.0f, 100.0f); // the amplifier's type
    f.Define (1, 1320, 1, 0.0f, 10.0f);  // a global parameter that travels in hundredths

    struct Case { const char* name; uint8_t model; tk7sim::Bytes reply; float value; int32_t index; };
    // A list scales by its range and rounds halves away from zero: 0.25 of 0 to 10 is 2.5 and
    // gives 3, while 0.25 of -10 to 0 is -7.5 and gives -8. On/off turns at 0.5, but gives 0 when
    // read through 25. For 58/130, model 0x11 reports the index itself, cut from 7.9 to 7, while
    // model 0x12 reports a fraction, so 0.079 of 100 is 7.9 and rounds to 8. For 1/1320 the text
    // 250 replaces the value with 2.5.
    const Case cases[] {
        { "list 0..10 at 0.25 rounds away from zero", 0x11, GenericReply (9, 58, 20, FloatBits (0.25f), Text ("2")), 0.25f, 3 },
        { "list -10..0 at 0.25", 0x11, GenericReply (9, 58, 21, FloatBits (0.25f), Text ("x")), 0.25f, -8 },
        { "on/off at 0.49", 0x11, GenericReply (9, 58, 22, FloatBits (0.49f), Text ("Off")), 0.49f, 0 },
        { "on/off at 0.5", 0x11, GenericReply (12, 58, 22, FloatBits (0.5f), Text ("On")), 0.5f, 1 },
        { "on/off read with its text", 0x11, GenericReply (26, 58, 22, FloatBits (1.0f), Text ("On")), 1.0f, 1 },
        { "on/off read with its text at 0.49", 0x11, GenericReply (26, 58, 22, FloatBits (0.49f), Text ("Off")), 0.49f, 0 },
        { "on/off read without its text", 0x11, GenericReply (25, 58, 22, FloatBits (1.0f)), 1.0f, 0 },
        { "kind 14 with its text", 0x11, GenericReply (26, 58, 23, FloatBits (0.5f), Text ("4")), 0.5f, 4 },
        { "kind 14 from a write", 0x11, GenericReply (9, 58, 23, FloatBits (0.5f), Text ("4")), 0.5f, 0 },
        { "no definition", 0x11, GenericReply (9, 58, 99, FloatBits (0.7f), Text ("7")), 0.7f, 0 },
        { "amplifier type on this model", 0x11, GenericReply (26, 58, 130, FloatBits (7.9f), Text ("7")), 7.9f, 7 },
        { "amplifier type on another model", 0x12, GenericReply (26, 58, 130, FloatBits (0.079f), Text ("8")), 0.079f, 8 },
        { "hundredths in the text", 0x11, GenericReply (9, 1, 1320, FloatBits (0.3f), Text ("250")), 2.5f, 3 },
        { "hundredths, read without text", 0x11, GenericReply (25, 1, 1320, FloatBits (0.3f)), 0.3f, 3 },
        { "a non-finite report", 0x11, GenericReply (9, 58, 20, 0x7FC00000u, Text ("?")), std::numeric_limits<float>::quiet_NaN(), 0 },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Set for each case, as the codec keeps the model number from the case before.
        f.comm->codec.m_modelId = c.model;
        f.comm->values.clear();
        auto request = Answered (c.reply);
        f.comm->HandleParamReply (request.get());
        ASSERT_EQ (f.comm->values.size(), 1u);
        const auto& v = f.comm->values[0];
        // NaN compares unequal even to itself, so EXPECT_FLOAT_EQ could not pass here. The value
        // is handed on as NaN while its index is held at 0.
        if (std::isnan (c.value))
        {
            EXPECT_TRUE (std::isnan (v.value));
        }
        else
            EXPECT_FLOAT_EQ (v.value, c.value);
        EXPECT_EQ (v.valueIndex, c.index);
    }
}

TEST (ComponentReplies, TheShownTextEndsAtItsZeroKeepsThirtyOneCharactersAndShowsHighBytesAsSpaces)
{
    ComponentFixture f (false);
    f.Define (58, 20, 1, 0.0f, 10.0f);
    struct Case { const char* name; tk7sim::Bytes data; const char* text; };
    // The string with a zero inside is built with an explicit length of 5, as the plain
    // constructor would stop at that zero and leave nothing to test. Of forty characters, 31 are
    // kept. The byte 0xB0 becomes a space rather than being dropped, so the text keeps its length.
    const Case cases[] {
        { "plain", Text ("75 %"), "75 %" },
        { "a high byte", Text ("75\xB0%"), "75 %" },
        { "ends at the first zero", tk7sim::TextBlock (std::string ("ab\0cd", 5), 6), "ab" },
        { "forty characters", Text (std::string (40, 'q')), "qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq" },
        { "empty", Text (""), "" },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        f.comm->values.clear();
        auto request = Answered (GenericReply (GENERIC_GET_VALUE_WITH_TEXT, 58, 20, FloatBits (0.5f), c.data));
        f.comm->HandleParamReply (request.get());
        ASSERT_EQ (f.comm->values.size(), 1u);
        EXPECT_EQ (f.comm->values[0].displayText, juce::String (c.text));
    }
}

//==============================================================================
TEST (ComponentReplies, WatchedValuesAreAskedOnlyWhenTheUnitCountsAndAgainAfterTheirTimeOut)
{
    ComponentFixture f;
    ASSERT_TRUE (f.connected);
    // An identified unit of version 12.0, which is new enough to count.
    f.AddDeviceManager (true, 12, 0);
    f.comm->watchCounter.Add (58);
    f.comm->watchCounter.Add (59);
    // Effect 58 is moved off the starting count, while 59 is left alone for comparison.
    f.EditUnit ([] (tk7sim::UnitState& s) { s.panels.watched[58] = 7; });

    f.comm->RefreshWatchedParams();
    ASSERT_TRUE (f.Settle());
    auto asked = f.Requests (131);
    // One request for each watched effect, in the order they were added.
    ASSERT_EQ (asked.size(), 2u);
    EXPECT_EQ (asked[0].effect, 58u);
    EXPECT_EQ (asked[1].parameter, 0u);
    const auto* changed = f.comm->watchCounter.FindEntry (58);
    const auto* quiet = f.comm->watchCounter.FindEntry (59);
    EXPECT_EQ (changed->current, 7);
    EXPECT_EQ (quiet->current, 1); // a unit's counters start at 1
    // The refresh brings in the current count but leaves seen untouched at -1.
    EXPECT_EQ (quiet->seen, -1);
    EXPECT_FALSE (changed->tracker.pending);
    EXPECT_EQ (f.comm->hooks, (std::vector<juce::String> { "OnWatchedValue 58 7", "OnWatchedValue 59 1" }));

    // A request that got no answer is asked again only once its time-out has run out.
    f.endpoint.DropNextReplies (1);
    // Drops 59, so that the steps below deal with 58 alone and the request counts are easy to
    // follow. The quiet pointer is not used past this point.
    f.comm->watchCounter.entries.removeLast();
    f.comm->RefreshWatchedParams();
    // Waits for the request to reach the unit instead of for an answer, since its reply is being
    // dropped.
    ASSERT_TRUE (tk7sim::Eventually ([&] { return f.Requests (131).size() == 3; }));
    // The limit is exclusive: after exactly 3000 the request is still waited for, and one more
    // makes 3001 and sends it again.
    f.now += 3000;
    f.comm->RefreshWatchedParams();
    EXPECT_EQ (f.comm->outstandingRequests.size(), 1);
    f.now += 1;
    f.comm->RefreshWatchedParams();
    // The unanswered request stays on the list next to the new one, so the count is 2 and not 1.
    EXPECT_EQ (f.comm->outstandingRequests.size(), 2);
    EXPECT_TRUE (changed->tracker.pending);
    // The repeat restarts the clock, so the next time-out is counted from here.
    EXPECT_EQ (changed->tracker.requestTime, f.now);
}

// Follows supportAnswer through its three values: -1 while undecided, 0 for a unit that does not
// count and 1 for one that does. An undecided answer must not be stored as 0, or a unit identified
// later would not be asked.
TEST (ComponentReplies, TheCountingAnswerIsKeptOnlyOnceTheUnitIsIdentified)
{
    ComponentFixture f;
    ASSERT_TRUE (f.connected);
    f.comm->watchCounter.Add (58);

    // Without a device manager: no, and not asked.
    f.comm->RefreshWatchedParams();
    EXPECT_EQ (f.comm->watchCounter.supportAnswer, -1);

    // Before identification: no, and asked again later.
    f.AddDeviceManager (false);
    f.comm->watchCounter.Add (58);
    f.comm->RefreshWatchedParams();
    EXPECT_EQ (f.comm->watchCounter.supportAnswer, -1);
    EXPECT_TRUE (f.comm->outstandingRequests.isEmpty());

    f.Identify (true, 1, 7);
    f.comm->RefreshWatchedParams();
    // Version 1.7 is enough to count, while 1.6 below is not.
    EXPECT_EQ (f.comm->watchCounter.supportAnswer, 1);
    EXPECT_EQ (f.comm->outstandingRequests.size(), 1);

    // A unit too old to count is asked once; the answer stays while it is connected.
    f.Identify (true, 1, 6);
    // The answer 1 reached above would otherwise be kept for this connection. After Recreate the
    // question is open again, and 58 has to be added to the watch list once more.
    f.Recreate();
    f.comm->watchCounter.Add (58);
    f.comm->RefreshWatchedParams();
    EXPECT_EQ (f.comm->watchCounter.supportAnswer, 0);
    f.Identify (true, 12, 0);
    // The unit now reports 12.0 but has not been away in between, so the 0 found for 1.6 still
    // holds.
    EXPECT_FALSE (f.comm->watchCounter.IsCountingOn());
    // Once that unit has gone, the next one is asked for itself.
    f.Identify (false, 12, 0);
    EXPECT_FALSE (f.comm->watchCounter.IsCountingOn());
    f.Identify (true, 12, 0);
    EXPECT_TRUE (f.comm->watchCounter.IsCountingOn());
    ASSERT_TRUE (f.Settle());
}

//==============================================================================
TEST (ComponentReplies, NamesTravelAsFiveParametersOfTwoCharacters)
{
    struct Case { const char* text; std::vector<float> values; };
    // Two characters share one value, the first in the low byte: 'V' is 0x56 and 'e' is 0x65,
    // giving 0x6556. An odd last character stands alone, as in 0x65. Spaces around the name are
    // trimmed, and ten characters are kept, so "Chorus Part Two" ends after "Chorus Par".
    const Case cases[] {
        { "Verse", { 0x6556, 0x7372, 0x65, 0, 0 } },
        { "  Intro  ", { 0x6E49, 0x7274, 0x6F, 0, 0 } },
        { "Chorus Part Two", { 0x6843, 0x726F, 0x7375, 0x5020, 0x7261 } },
        { "", { 0, 0, 0, 0, 0 } },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        // A new fixture for each name keeps earlier writes out of the log, so the count of five
        // belongs to this call.
        ComponentFixture f;
        ASSERT_TRUE (f.connected);
        f.comm->SetNameParams (199, 40, c.text);
        ASSERT_TRUE (f.Settle());
        const auto writes = f.Requests (GENERIC_SET_PARAM);
        // Five writes go out even for an empty name, and the zeros overwrite what a longer name
        // left behind.
        ASSERT_EQ (writes.size(), 5u);
        for (size_t i = 0; i < 5; ++i)
        {
            EXPECT_EQ (writes[i].effect, 199u);
            EXPECT_EQ (writes[i].parameter, 40u + i);
            EXPECT_FLOAT_EQ (BitsFloat (writes[i].value), c.values[i]);
        }
    }
}

TEST (ComponentReplies, APerformanceSlotIsWrittenInItsOrder)
{
    ComponentFixture f;
    ASSERT_TRUE (f.connected);

    PERFORM_CONTROL_GROUP group;
    group.slotIndex = 2;
    group.slotValue = 9;
    group.effectId = 58;
    group.paramId = 130;
    group.firstText = "Fifteen Chars!!";        // 15: sixteen parameters ending in 0
    group.secondText = "Twenty characters ok"; // 20: its first sixteen
    f.comm->SendParamGroup (group);
    ASSERT_TRUE (f.Settle());

    // For slot 2 the single fields lie ten apart, at 2, 12 and 22, and the texts start at 30 and
    // 190 with sixteen parameters a slot, hence the 32. The slot's value is first written as 0 and
    // gets its real 9 as the very last write, so the slot does not carry that value while its
    // other fields are being replaced.
    std::vector<std::pair<uint32_t, float>> expected { { 2, 0 }, { 12, 58 }, { 22, 130 } };
    for (int j = 0; j < 15; ++j)
        expected.emplace_back (30 + 32 + j, (float) group.firstText[j]);
    expected.emplace_back (30 + 32 + 15, 0.0f);
    // The longer text fills its sixteen parameters completely, so no zero follows it.
    for (int j = 0; j < 16; ++j)
        expected.emplace_back (190 + 32 + j, (float) group.secondText[j]);
    expected.emplace_back (2, 9.0f);
    const auto writes = f.Requests (GENERIC_SET_PARAM);
    // Compares parameter and value pairs as a sequence, so a changed order fails as well as a
    // wrong value.
    EXPECT_EQ (Written (writes), expected);
    for (auto& w : writes)
        EXPECT_EQ (w.effect, 201u);

    // The global slot uses the global block from 8295 on; no slot past 9.
    group.global = true;
    group.slotIndex = 0;
    // A short text is written up to and including its zero: "A" takes two writes, 65 and 0, and
    // the empty text takes one.
    group.firstText = "A";
    group.secondText = "";
    f.comm->SendParamGroup (group);
    // Index 10 is past the last slot. The expected list ends with the writes of the group before
    // it, which proves that this call sends nothing.
    group.slotIndex = 10;
    f.comm->SendParamGroup (group);
    ASSERT_TRUE (f.Settle());
    const auto global = f.Requests (GENERIC_SET_PARAM);
    // The layout is the same as for the ordinary slots, moved up by 8295: 30 becomes 8325 and 190
    // becomes 8485.
    const std::vector<std::pair<uint32_t, float>> expectedGlobal {
        { 8295, 0 }, { 8305, 58 }, { 8315, 130 }, { 8325, 65 }, { 8326, 0 }, { 8485, 0 }, { 8295, 9 }
    };
    // The log still holds the writes of the first group, so the comparison starts after them.
    EXPECT_EQ (Written ({ global.begin() + (long) writes.size(), global.end() }), expectedGlobal);
    EXPECT_EQ (global.back().effect, 1u);
}

TEST (ComponentReplies, AControlChangeGoesOutOnTheConfiguredChannelAndExpectsNothing)
{
    struct Case { uint8_t channel; uint8_t status; };
    // Channels count from 1 and are held to 1 to 16 before being placed in the status byte: 5
    // gives 0xB4, 0 is treated as 1, and 200 as 16.
    for (auto c : { Case { 0, 0xB0 }, Case { 1, 0xB0 }, Case { 5, 0xB4 }, Case { 16, 0xBF }, Case { 200, 0xBF } })
    {
        SCOPED_TRACE ((int) c.channel);
        ComponentFixture f;
        ASSERT_TRUE (f.connected);
        f.config.m_midiChannel = c.channel;
        // 0x85 has its top bit set, which a MIDI data byte may not have. It goes out as 0x05.
        f.comm->SendControlChange (0x85);
        ASSERT_EQ (f.comm->outstandingRequests.size(), 1);
        // The message is examined before Settle, which takes ended requests off the outstanding
        // list.
        auto* request = f.comm->outstandingRequests.getFirst();
        const auto* raw = request->m_request.getRawData();
        ASSERT_EQ (request->m_request.getRawDataSize(), 3);
        EXPECT_EQ (raw[0], c.status);
        EXPECT_EQ (raw[1], 0x05);
        EXPECT_EQ (raw[2], 0x00);
        // The request completes without a reply from the unit, and its end is still reported once,
        // through OnOtherReply.
        EXPECT_EQ (tk7sim::WaitForEnd (*request), MESSAGE_COMPLETE);
        ASSERT_TRUE (f.Settle());
        EXPECT_EQ (f.comm->hooks, (std::vector<juce::String> { "OnOtherReply 0 0" }));
    }
}
