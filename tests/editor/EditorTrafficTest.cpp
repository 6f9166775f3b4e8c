/*
 * Drives an editor against a clock the tests set by hand and checks which requests it queues, when
 * it queues them, and how replies change the cache and the controls. Most cases lay out a grid,
 * show a block, take a mark, tick, and then count what was sent after the mark, so showing the
 * block has to come before the mark. Requests go unanswered in those cases, and the pending flags
 * are cleared by hand where an answer would have cleared them. One case instead links the editor
 * to a simulated unit and measures the spacing of the questions the unit logged.
 */
#include "EditorTestSupport.h"

#include "controls/Z7PageLayout.h"
#include "controls/widgets/Z7DropDownCtrl.h"
#include "device/DeviceEvents.h"
#include "sim/LoopbackUnit.h"
#include "sim/SimulatedUnit.h"
#include "sim/Waiting.h"
#include "support/RequestPeriods.h"

using namespace editortest;

namespace
{
constexpr uint16_t kAmp = 58;

// The number and index default to zero, so a test that passes text alone shows that the stored
// index was worked out from the text.
PARAM_VALUE Value (uint16_t effect, uint16_t param, const juce::String& text, float normalised = 0.0f, int index = 0)
{
    PARAM_VALUE v;
    v.effectId = effect;
    v.paramId = param;
    v.displayText = text;
    v.value = normalised;
    v.valueIndex = index;
    return v;
}

/** The value requests (26 and 27) among the queued ones after `mark`. */
size_t ValueRequests (const EditorFixture& f, size_t mark)
{
    // A control asks with 26 or 27 depending on its block type, parameter and kind, so a check for
    // "some value request" has to add both.
    return f.SentSince (mark, 26).size() + f.SentSince (mark, 27).size();
}
} // namespace

TEST (EditorTraffic, PolledRangeAndSubFunctionFollowTheBlockTypeAndControlKind)
{
    // The inputs of both functions under test, then their expected results. The two are
    // independent: type 53 with parameter 257 is polled although its sub-function is 0.
    struct Row { int32_t type; uint16_t param; bool dropDown; int kind; bool attached; int32_t sub; bool polled; };
    // Ranges are tested on both sides of their edge, as with 19 and 20 for type 55. For type 10
    // and parameter 6, 27 needs a drop-down of kind 1 that is not attached; the three rows after
    // that one change a single input each and fall back to 26.
    const Row rows[] = {
        { 11, 105, false, 0, false, 26, true }, { 11, 106, false, 0, false, 26, false }, // cabinet up to 105
        { 55, 19, false, 0, false, 26, true },  { 55, 20, false, 0, false, 26, false },
        { 2, 129, false, 0, false, 26, true },  { 2, 130, false, 0, false, 26, false },
        { 51, 21, false, 0, false, 26, false }, { 56, 6508, false, 0, false, 26, true },
        { 3, 0, false, 0, false, 27, true },    { 3, 1, true, 1, false, 27, true },   // modifier source by index
        { 1, 96, false, 0, false, 27, true },   { 1, 500, false, 0, false, 27, true }, { 1, 1300, false, 0, false, 27, true },
        { 1, 97, true, 1, false, 26, true },    { 1, 902, false, 0, false, 26, true },
        { 53, 256, false, 0, false, 27, true }, { 53, 257, false, 0, false, 0, true },  // scene MIDI: nothing above 256
        { 10, 130, true, 1, false, 26, true },  { 10, 6, true, 1, false, 27, true },
        { 10, 6, true, 1, true, 26, true },     { 10, 6, true, 2, false, 26, true },  { 10, 6, false, 1, false, 26, true },
        { 12, 0xFFF0, false, 0, false, 26, true },
    };
    for (auto& r : rows)
    {
        EXPECT_EQ (EffectEditorContent::PollSubFunction (r.type, r.param, r.dropDown, r.kind, r.attached), r.sub)
            << r.type << " " << r.param;
        EXPECT_EQ (EffectEditorContent::IsPolledParameter (r.type, r.param), r.polled) << r.type << " " << r.param;
    }
}

TEST (EditorTraffic, ValuesMetersAndModifiersAreRefreshedAtTheirPeriodsForEachRate)
{
    for (int rate = 1; rate <= 3; ++rate)
    {
        EditorFixture f (1, 6); // before counting: each control's own request paces it
        // The rate is written first and the timings are recomputed from it before the block is
        // shown, so the first requests already follow the new periods.
        f.devices.config.m_refreshRate = rate;
        f.devices.config.RecomputeTimings();
        f.SetLayout ({ { 0, kAmp } });
        f.editor->SetConnected (true);
        f.editor->ShowBlock (kAmp, false);
        ASSERT_FALSE (f.editor->m_controls.empty());
        // Marks one control as having a modifier, so that the 57 row has something to ask about.
        f.editor->m_controls.front()->m_hasModifier = true;

        // Clears the pending flags as answers would. Otherwise the silence checked below could
        // come from an unanswered request instead of from the period, and the request expected
        // after it might be held back.
        auto expireAll = [&] {
            for (auto& c : f.editor->m_controls)
                c->m_valueRefresh.pending = c->m_secondRefresh.pending = false;
            f.editor->m_typeDropDown->m_valueRefresh.pending = false;
            f.editor->m_blockDataPending.pending = false;
        };
        // (period, sub-functions it sends)
        struct Row { juce::uint32 period; std::vector<int> subs; };
        // Both periods grow in step with the rate: at rate 3 the values are due after 300 and the
        // modifiers after 1800.
        const Row rows[] = { { (juce::uint32) (100 * rate), { 26, 27 } }, { (juce::uint32) (600 * rate), { 57 } } };
        for (auto& r : rows)
        {
            // The reset makes the requests due, and the tick sends them, so that `start` is the
            // moment the period runs from.
            f.editor->ResetPageRequests();
            f.Tick(); // at once after a reset
            const auto start = f.now;
            auto count = [&] (size_t mark) {
                size_t n = 0;
                for (auto sub : r.subs)
                    n += f.SentSince (mark, sub).size();
                return n;
            };
            expireAll();
            auto mark = f.Mark();
            // The period must be exceeded, not just reached. At rate 2 the values stay silent at
            // start + 200 and go out at start + 201.
            f.now = start + r.period;
            f.Tick();
            EXPECT_EQ (count (mark), 0u) << "rate " << rate << " period " << r.period;
            // The mark from before the silent tick still serves, since nothing had been counted
            // after it.
            f.now = start + r.period + 1;
            f.Tick();
            EXPECT_GT (count (mark), 0u) << "rate " << rate << " period " << r.period;
        }
    }
}

// The Amp page shown against the unit over a fixed span of the editor's clock,
// ticked as the main window ticks with each tick's answers in before the next:
// the values at the fourth panel period, the modifiers at the third, the
// watched counters with the values; nothing asked again sooner.
TEST (EditorTraffic, AnOpenPageKeepsItsPeriodsOverAFixedSpanOfItsClock)
{
    struct Case
    {
        uint8_t major, minor; // before 1.07 every control is paced by its own request
        int rate;
    };
    // The two 1.6 rows differ in rate alone, which shows the periods scaling; the 12.0 row covers
    // the mode where the unit counts changes.
    for (const auto& c : { Case { 1, 6, 1 }, Case { 1, 6, 3 }, Case { 12, 0, 1 } })
    {
        SCOPED_TRACE (testing::Message() << "firmware " << (int) c.major << "." << (int) c.minor << ", rate " << c.rate);
        tk7sim::SimulatedUnit unit;
        tk7sim::LoopbackUnit endpoint { unit, "TK7 Editor Span" };
        // The version and the logging are set before the link connects, so whatever the unit
        // reports while connecting already carries the version of this case.
        unit.WithState ([&c] (tk7sim::UnitState& s) {
            s.firmwareMajor = c.major;
            s.firmwareMinor = c.minor;
            s.logGeneric = true;
            return 0;
        });
        MidiProcessing link;
        link.RefreshDeviceLists (false, false);
        ASSERT_TRUE (link.ConnectByNames ("TK7 Editor Span", "TK7 Editor Span", false));
        EditorFixture f (c.major, c.minor, &link);
        LoadPageLayouts (&f.skin, &f.layouts);
        f.devices.config.m_refreshRate = c.rate;
        f.devices.config.RecomputeTimings();
        f.SetLayout ({ { 4, kAmp } }, 2, 0);
        f.DefineBlock (kAmp);
        f.editor->SetConnected (true);
        f.editor->ShowBlock (kAmp, false);
        ASSERT_FALSE (f.editor->m_controls.empty());

        // The helper gets the clock, a step to run and a way to collect the log. It returns the
        // questions asked over the span.
        const auto asked = tk7test::AskedOverSpan (
            f.now,
            [&] {
                // The real outstanding count goes into the tick because a high count holds value
                // requests back. Waiting for it to reach zero and then processing the replies
                // settles one tick's requests before the next tick, so the spacing measured comes
                // from the periods and not from slow answers.
                f.Tick (link.GetOutstandingRequestCount());
                tk7sim::Eventually ([&] { return link.GetOutstandingRequestCount() == 0; }, 5000);
                f.editor->ProcessReplies();
            },
            [&] {
                // Copies and empties the log within one access to the state, so a question is
                // handed over once and none logged in between is lost.
                return unit.WithState ([] (tk7sim::UnitState& s) {
                    auto log = s.genericLog;
                    s.genericLog.clear();
                    return log;
                });
            });
        const auto r = (juce::uint32) c.rate;
        const struct
        {
            int subFunction;
            juce::uint32 period;
        } rates[] = { { 26, 100 * r }, { 27, 100 * r }, { 131, 100 * r }, { 57, 600 * r } };
        // Sums the questions of the four listed sub-functions. Comparing the sum with the whole
        // log below makes a question with any other sub-function fail the test.
        size_t known = 0;
        for (auto& rt : rates)
        {
            const auto of = tk7test::OfSubFunction (asked, rt.subFunction);
            known += of.size();
            EXPECT_GE (tk7test::ShortestRepeat (of), rt.period) << "sub-function " << rt.subFunction;
            // The lower bound on spacing is joined by a ceiling on the total, which allows for the
            // page's controls and one more asker.
            EXPECT_LE (of.size(), tk7test::AllowedOverSpan (rt.period, f.editor->m_controls.size() + 1))
                << "sub-function " << rt.subFunction;
        }
        // A silent page would meet the ceiling and the sum, so at least one value question is
        // demanded.
        EXPECT_FALSE (tk7test::OfSubFunction (asked, 26).empty()) << "the page's values were never asked";
        EXPECT_EQ (known, asked.size()) << "a question of no period";
    }
}

TEST (EditorTraffic, MoreThanFortyNineOutstandingOrAVisibleDialogHoldTheValueRefreshBack)
{
    EditorFixture f;
    f.SetLayout ({ { 0, kAmp } });
    f.editor->SetConnected (true);
    f.editor->ShowBlock (kAmp, false);
    auto mark = f.Mark();
    // The argument is the number of requests outstanding: 50 holds the values back, 49 lets them
    // through.
    f.Tick (50);
    EXPECT_EQ (ValueRequests (f, mark), 0u);
    f.Tick (49);
    EXPECT_GT (ValueRequests (f, mark), 0u);

    // Makes the values due again and clears the flags, so that the dialog is what explains the
    // silence that follows.
    f.editor->ResetPageRequests();
    for (auto& c : f.editor->m_controls)
        c->m_valueRefresh.pending = false;
    juce::Component dialog;
    f.host.dialog = &dialog;
    mark = f.Mark();
    f.Tick();
    EXPECT_EQ (ValueRequests (f, mark), 0u);
    f.host.dialog = nullptr;
    // The quick build flag holds the refresh back by itself, with the dialog already gone. The
    // clock stands still throughout, so the last tick also shows that a held tick does not use up
    // the due request.
    f.host.quickBuild = true;
    f.Tick();
    EXPECT_EQ (ValueRequests (f, mark), 0u);
    f.host.quickBuild = false;
    f.Tick();
    EXPECT_GT (ValueRequests (f, mark), 0u);

    // No block shown: nothing at all.
    f.editor->ShowBlock (0, false);
    // Marked after the block is dismissed, so that anything sent by that call is not counted. The
    // jump of 100000 is far beyond the periods tested above.
    mark = f.Mark();
    f.now += 100000;
    f.Tick();
    EXPECT_EQ (f.SentSince (mark).size(), 0u);
}

TEST (EditorTraffic, SetChannelResetsTheRequestsAndResetBlockAlsoAsksForTheValues)
{
    EditorFixture f;
    f.SetLayout ({ { 0, kAmp } });
    f.editor->SetConnected (true);
    f.editor->ShowBlock (kAmp, false);
    f.Tick();
    for (auto& c : f.editor->m_controls)
        c->m_valueRefresh.pending = false;
    // Posts and delivers in one go, so the effect of the event can be checked on the next line.
    auto event = [&] (int code) {
        f.dm().PostEvent (code, 0, 0);
        f.dm().DeliverEvent();
    };
    // Looks at the device's own request list, which is separate from the messages counted with a
    // mark.
    const auto deviceRequests = [&] { return f.dm().outstandingRequests.size(); };

    const auto before = deviceRequests();
    event (DeviceEvent::setChannelDone);
    EXPECT_EQ (deviceRequests(), before); // no request for the block's values
    auto mark = f.Mark();
    f.now += 5; // well inside the period
    f.Tick();
    EXPECT_GT (ValueRequests (f, mark), 0u);

    event (DeviceEvent::resetBlockDone);
    // The earlier baseline still holds, because the value requests of the tick above do not land
    // in this list.
    EXPECT_EQ (deviceRequests(), before + 1); // the block's values asked for
    const auto g = Decode (*f.dm().outstandingRequests.back());
    EXPECT_EQ (g.subFunction, 86u);
    EXPECT_EQ (g.effect, (uint32_t) kAmp);
}

TEST (EditorTraffic, RepliesAreMappedByTheShownBlockType)
{
    EditorFixture f;
    const auto pitch = (uint16_t) GetFirstEffectIdOfType (23);
    const auto looper = (uint16_t) GetFirstEffectIdOfType (50);
    f.SetLayout ({ { 0, 62 }, { 1, pitch }, { 2, looper } });

    f.editor->ShowBlock (62, false);
    // The index comes from the number in the text, less one: "Cab 12" gives 11, and the 3 carried
    // by the reply is not used.
    f.editor->OnParamValue (Value (62, 5, "Cab 12", 0.2f, 3));
    PARAM_VALUE stored;
    ASSERT_TRUE (f.effects.GetParamValue (62, 5, 0, stored));
    EXPECT_EQ (stored.valueIndex, 11);

    f.editor->ShowBlock (pitch, false);
    // Note names become semitones above C, so "F#" is 6 and "B" is 11. A name outside the twelve,
    // such as "H", gives -1.
    for (auto [text, index] : { std::pair<const char*, int> { "F#", 6 }, { "B", 11 }, { "C", 0 }, { "H", -1 } })
    {
        f.editor->OnParamValue (Value (pitch, 107, text));
        ASSERT_TRUE (f.effects.GetParamValue (pitch, 107, 0, stored));
        EXPECT_EQ (stored.valueIndex, index) << text;
    }

    f.editor->ShowBlock (looper, false);
    // The fraction is dropped, not rounded: 3.7 is stored as 3, although the reply carries index
    // 0.
    f.editor->OnParamFloat (Value (looper, 9, "3.7 s", 3.7f, 0));
    ASSERT_TRUE (f.effects.GetParamValue (looper, 9, 0, stored));
    EXPECT_EQ (stored.valueIndex, 3);
}

TEST (EditorTraffic, AnalyserPointsAreBoundedByTheReplyAndMappedFromDecibels)
{
    std::vector<float> in (128, 1.0f), out;
    struct Row { int count; int resolution; size_t n; };
    // Resolutions 0, 1 and 2 allow 32, 64 and 128 points, and values outside that range also allow
    // 128. The reply's count caps the result, so 40 points at resolution 2 stay 40.
    const Row rows[] = { { 128, 0, 32 }, { 128, 1, 64 }, { 128, 2, 128 }, { 128, 3, 128 }, { 40, 2, 40 }, { 128, -1, 128 } };
    for (auto& r : rows)
    {
        EffectEditorContent::ConvertAnalyserPoints (in.data(), r.count, r.resolution, out);
        EXPECT_EQ (out.size(), r.n) << r.count << " " << r.resolution;
    }
    // A level becomes 10 * log10 (level) decibels, then (dB + 110) / 120 limited to 0..1. So 100
    // is +20 dB, or 130 / 120, and is cut to 1. Zero has no logarithm and must still come out as
    // 0.
    const float levels[] = { 1.0f, 10.0f, 100.0f, 1.0e-11f, 1.0e-12f, 0.0f };
    EffectEditorContent::ConvertAnalyserPoints (levels, 6, 0, out);
    ASSERT_EQ (out.size(), 6u);
    EXPECT_NEAR (out[0], 110.0f / 120.0f, 1e-5);  // 0 dB
    EXPECT_NEAR (out[1], 1.0f, 1e-5);             // +10 dB
    EXPECT_NEAR (out[2], 1.0f, 1e-5);             // clamped
    EXPECT_NEAR (out[3], 0.0f, 1e-5);             // -110 dB
    EXPECT_NEAR (out[4], 0.0f, 1e-5);
    EXPECT_NEAR (out[5], 0.0f, 1e-5);
}

TEST (EditorTraffic, BlockDataGivesEachChannelsTypeNameFromTheFirstWordOfItsRecord)
{
    EditorFixture f;
    f.SetLayout ({ { 0, kAmp } }, 4, 0);
    juce::StringArray models { "Clean", "Crunch", "Lead", "Heavy" };
    f.effects.AddParamValueName (kAmp, 6, models[0]);
    for (int i = 1; i < models.size(); ++i)
        f.effects.AddParamValueName (kAmp, 6, models[i]);
    f.editor->ShowBlock (kAmp, false);
    // The length in words of one channel's record; six other words come before the first record.
    const int k = 144;

    BLOCK_DUMP dump;
    for (int i = 0; i < 6; ++i)
        dump.words.add (0);
    const int types[] = { 2, 0, 9, 3 }; // 9 is not a valid index
    // Only a record's first word holds the type. The filler 77 is no valid index either, so
    // reading at a wrong offset would lose names.
    for (int j = 0; j < 4; ++j)
        for (int w = 0; w < k; ++w)
            dump.words.add (w == 0 ? (uint32_t) types[j] : 77u);
    f.editor->OnBlockData (kAmp, dump, {});
    // Index 9 is skipped without a placeholder, so four channels give three names and "Heavy"
    // moves up to third place.
    EXPECT_EQ (f.editor->GetChannelTypeNames(), (juce::StringArray { "Lead", "Clean", "Heavy" }));

    // A reply that ends inside the second channel's record gives only the first name.
    dump.words.removeRange (6 + k, dump.words.size());
    // Of the 582 words 150 are left, the leading six and the first record, so the type index 2 is
    // still read as "Lead".
    f.editor->OnBlockData (kAmp, dump, {});
    EXPECT_EQ (f.editor->GetChannelTypeNames(), (juce::StringArray { "Lead" }));
}

TEST (EditorTraffic, ModifierAndDefinitionRepliesReachTheControl)
{
    EditorFixture f;
    f.SetLayout ({ { 0, kAmp } });
    f.editor->ShowBlock (kAmp, false);
    auto* knob = f.AddControl (kAmp, "knob", 143); // a parameter the shipped page has no control for
    ASSERT_NE (knob, nullptr);
    // Replies carry an effect and a parameter, not a control, so this lookup has to lead to the
    // new knob.
    ASSERT_EQ (f.editor->FindControl (kAmp, 143), knob);
    // Set by hand so that the reply can be seen to clear it. A modifier id other than zero then
    // enables the modifier, and zero disables it.
    knob->m_secondRefresh.pending = true;
    f.editor->OnModifierId (kAmp, 143, 5);
    EXPECT_TRUE (knob->m_modifierEnabled);
    EXPECT_FALSE (knob->m_secondRefresh.pending);
    f.editor->OnModifierId (kAmp, 143, 0);
    EXPECT_FALSE (knob->m_modifierEnabled);

    // Adding a value name also creates the parameter's definition, which the lookup below relies
    // on.
    f.effects.AddParamValueName (kAmp, 143, "x");
    auto* def = f.effects.FindParamDefinition (kAmp, 143);
    ASSERT_NE (def, nullptr);
    def->minimum = -12.0f;
    def->maximum = 12.0f;
    knob->m_definitionRefresh.pending = true;
    // The call passes ids alone; the control takes its range from the definition filled in above,
    // so the definition has to be written first.
    f.editor->OnParamDefinition (kAmp, 143);
    EXPECT_EQ (knob->m_rangeMin, -12.0f);
    EXPECT_EQ (knob->m_rangeMax, 12.0f);
    EXPECT_FALSE (knob->m_definitionRefresh.pending);
}

TEST (EditorTraffic, CountingModeAsksOnlyAfterTheUnitCountedAChange)
{
    EditorFixture f (12, 0);
    f.SetLayout ({ { 0, kAmp } });
    f.editor->SetConnected (true);
    f.editor->ShowBlock (kAmp, false);
    ASSERT_EQ (f.editor->m_trackerMode, 1);
    // The block needs a watch entry, since a change in its count is what releases the value
    // requests in this mode.
    ASSERT_NE (f.editor->watchCounter.FindEntry (kAmp), nullptr);
    auto mark = f.Mark();
    f.Tick();
    EXPECT_FALSE (f.SentSince (mark, 131).empty()); // the watch is read
    const auto first = ValueRequests (f, mark);

    mark = f.Mark();
    // 1000 is past the value period even at rate 3, so time alone would have made the values due.
    f.now += 1000;
    f.Tick();
    EXPECT_EQ (ValueRequests (f, mark), 0u); // nothing counted since
    // Raises the count by hand, as a reading of the watch would after a change on the unit.
    f.editor->watchCounter.FindEntry (kAmp)->current += 1;
    f.now += 1000;
    f.Tick();
    EXPECT_GT (ValueRequests (f, mark), 0u);
    juce::ignoreUnused (first);
}
