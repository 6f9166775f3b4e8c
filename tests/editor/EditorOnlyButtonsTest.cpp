// The writes of the editor-only buttons and the name entry.
#include "editor/EditorOnlyButtons.h"

#include <gtest/gtest.h>

namespace
{
using namespace EditorOnlyButtons;

// Whole values print without a decimal point and others with up to three decimals, trailing zeros
// cut: 42.0 gives "42", and 0.75 goes through "0.750" to "0.75". This keeps the expected strings
// in the tests short.
juce::String Number (float v)
{
    if (v == (float) (int) v)
        return juce::String ((int) v);
    auto text = juce::String::formatted ("%.3f", (double) v);
    while (text.endsWithChar ('0'))
        text = text.dropLastCharacters (1);
    return text;
}

/** "id:value" per write, sub-function 9 unless given ("id/sub:value"). */
juce::StringArray Describe (const std::vector<PARAM_SET>& writes)
{
    juce::StringArray out;
    // A write of 7 to parameter 256 with sub-function 16 reads "256/16:7". The effect id is not
    // part of the text, so tests that care about it check it separately.
    for (const auto& w : writes)
        out.add (juce::String (w.paramId) + (w.subFunction == 9 ? juce::String() : "/" + juce::String (w.subFunction))
                 + ":" + Number (w.value));
    return out;
}

// Both ends are included: Zeros (17, 26) gives ten entries, one for each of the learner's ten
// parameters.
juce::StringArray Zeros (int first, int last)
{
    juce::StringArray out;
    for (int p = first; p <= last; ++p)
        out.add (juce::String (p) + ":0");
    return out;
}

TEST (TenTapLearner, TapsSendTheIntervalsBeforeTheNewestAndZerosAfter)
{
    TenTapLearner learner;
    EXPECT_EQ (Describe (learner.Press (false, 1000, 70)), Zeros (17, 26)); // first tap: zeros only
    EXPECT_EQ (Describe (learner.Press (false, 1500, 70)), Zeros (17, 26));
    // Taps at 1000, 1500 and 2250 ms give intervals of 500 and 750 ms. Only the first is sent, as
    // 0.5 seconds; the newest one waits for the next press, which is why the second tap above
    // still sent zeros.
    auto third = Zeros (18, 26);
    third.insert (0, "17:0.5");
    EXPECT_EQ (Describe (learner.Press (false, 2250, 70)), third);
    const auto fourth = Describe (learner.Press (false, 2500, 70));
    EXPECT_EQ (fourth[0], "17:0.5");
    EXPECT_EQ (fourth[1], "18:0.75");
    EXPECT_EQ (fourth[2], "19:0");
    EXPECT_EQ (learner.GetTapCount(), 4);
    // The first argument asks for a reset. Its writes must carry the effect id handed in, like
    // those of a tap.
    for (const auto& w : learner.Press (true, 2600, 70))
        EXPECT_EQ (w.effectId, 70);

    // Reset: zeros to all ten and a new series.
    EXPECT_EQ (learner.GetTapCount(), 0);
}

TEST (TenTapLearner, ALongPauseOrATwelfthTapStartsANewSeries)
{
    TenTapLearner learner;
    learner.Press (false, 0, 70);
    learner.Press (false, 9000, 70);
    EXPECT_EQ (learner.GetTapCount(), 2);
    // Only 1001 ms have passed since the previous tap, so the limit counts from the start of the
    // series and not from the last tap. The late tap itself opens the new series, hence a count of
    // 1.
    learner.Press (false, 10001, 70); // more than ten seconds since the first stamp
    EXPECT_EQ (learner.GetTapCount(), 1);

    TenTapLearner full;
    // The start lies 4096 ms below the wrap, so at 800 ms a step the seventh tap is the first one
    // past it. The intervals must still come out as 0.8 seconds.
    uint32_t t = 0xFFFFF000u; // across a wrap of the counter
    std::vector<PARAM_SET> eleventh;
    for (int i = 0; i < 11; ++i, t += 800)
        eleventh = full.Press (false, t, 70);
    ASSERT_EQ (eleventh.size(), 10u);
    // Eleven taps make ten intervals. With the newest held back, nine values fill 17 to 25 and 26
    // stays zero.
    EXPECT_EQ (Describe (eleventh)[8], "25:0.8");
    EXPECT_EQ (Describe (eleventh)[9], "26:0");
    // This tap comes 8800 ms after the first, inside the ten seconds, so it is the number of taps
    // that ends the series here.
    EXPECT_EQ (Describe (full.Press (false, t, 70)), Zeros (17, 26)); // the twelfth tap
    EXPECT_EQ (full.GetTapCount(), 1);

}

TEST (EditorOnlyButtons, GroupWritesPerButton)
{
    struct Case { const char* what; std::vector<PARAM_SET> writes; int count; const char* first; const char* last; uint16_t effect; };
    const Case cases[] = {
        { "controller 3 set all", ControllerSceneValues (0xFFF2, 42.0f), 8, "88:42", "95:42", 2 },
        { "controller 1 set all", ControllerSceneValues (0xFFF0, 1.5f), 8, "72:1.5", "79:1.5", 2 },
        { "set all last", ScenePbSwitchModes (0xFFF0), 48, "1285/15:0", "1332/15:0", 200 },
        { "set all on", ScenePbSwitchModes (0xFFF1), 48, "1285:0", "1332:0", 200 },
        { "set all off", ScenePbSwitchModes (0xFFF2), 48, "1285:1", "1332:1", 200 },
        { "test row 8", MidiBlockTest (190, 265), 1, "256/16:7", "256/16:7", 190 },
        { "scale set all", GlobalScaleSetAll ({ 96, 926, 927, 0xFFF1, 1285, 1286 }, -3.0f), 3, "926:-3", "1285:-3", 1 },
    };
    for (const auto& c : cases)
    {
        // This has to be an ASSERT: a shorter list would make the indexing of the first and last
        // entries below meaningless.
        ASSERT_EQ ((int) c.writes.size(), c.count) << c.what;
        const auto d = Describe (c.writes);
        EXPECT_EQ (d[0], c.first) << c.what;
        EXPECT_EQ (d[c.count - 1], c.last) << c.what;
        for (const auto& w : c.writes)
            EXPECT_EQ (w.effectId, c.effect) << c.what;
    }
    // Ids outside a button's range give an empty list and no write at all. For the test rows, 257
    // and 266 lie on either side of the accepted 265.
    EXPECT_TRUE (ControllerSceneValues (0xFFF4, 1.0f).empty());
    EXPECT_TRUE (ScenePbSwitchModes (0xFFF3).empty());
    EXPECT_TRUE (MidiBlockTest (190, 257).empty());
    EXPECT_TRUE (MidiBlockTest (190, 266).empty());
}

TEST (EditorOnlyButtons, TheNameTravelsAsThirtyTwoCodePointsThenThirtyTwoReads)
{
    // The surrounding spaces are trimmed, so the first parameter holds the R (82). The literal is
    // split after \xb6 because the c that follows would otherwise be read as another hex digit of
    // the escape.
    const auto five = NameAsParameters (juce::String::fromUTF8 ("  R\xc3\xb6" "ck  "), 1);
    ASSERT_EQ (five.size(), 64u);
    EXPECT_EQ (Describe (five)[0], "1334:82");
    EXPECT_EQ (Describe (five)[1], "1335:246"); // a code point, not a UTF-8 byte
    EXPECT_EQ (Describe (five)[3], "1337:107");
    EXPECT_EQ (Describe (five)[4], "1338:0");
    EXPECT_EQ (Describe (five)[31], "1365:0");
    // The second half addresses the same 32 parameters again, now with sub-function 0 and value 0,
    // so reads follow all the writes.
    EXPECT_EQ (Describe (five)[32], "1334/0:0");
    EXPECT_EQ (Describe (five)[63], "1365/0:0");

    const auto forty = NameAsParameters (juce::String::repeatedString ("A", 39) + "B", 1);
    ASSERT_EQ (forty.size(), 64u);
    EXPECT_EQ (Describe (forty)[31], "1365:65"); // the 33rd character and beyond are not sent

    const auto commit = BuildNameCommitMessage (17);
    const auto* raw = commit.getRawData();
    // The size includes the opening 0xF0 and closing 0xF7 of the SysEx message. Checking it first
    // keeps the byte accesses below in bounds.
    ASSERT_EQ (commit.getRawDataSize(), 9);
    EXPECT_EQ (raw[4], 17);
    EXPECT_EQ (raw[5], 0x12);
    EXPECT_EQ (raw[6], 0x1B);
    EXPECT_EQ (raw[8], 0xF7);
}
} // namespace
