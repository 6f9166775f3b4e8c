/*
 * Checks how upper-case value texts become mixed case, for a single text through CleanUpValueText
 * and for a whole list that CleanUpValueTexts changes in place.
 */
#include "controls/ValueTextCleanUp.h"

#include <gtest/gtest.h>

TEST (ValueTextCleanUp, RulesAsTable)
{
    // Near misses sit beside the rule they limit: 1ST gives 1st but a lone ST gives St, 100Us is
    // lowered but 100US stays, and W/ before a word gives w/ while a lone w/ gives W/.
    const std::pair<const char*, const char*> cases[] = {
        { "USA CLEAN", "USA Clean" }, { "BRIT 800", "Brit 800" },
        { "4X12 GREENBACK", "4x12 Greenback" }, { "4 X 12", "4 X 12" },
        { "1ST GEAR", "1st Gear" }, { "ST", "St" }, { "21ND", "21nd" },
        { "100us", "100us" }, { "100Us", "100us" }, { "100US", "100US" },
        { "JOHN'S AMP", "John's Amp" }, { "W/ BOOST", "w/ Boost" }, { "w/", "W/" },
        { "-6 DB", "-6 dB" }, { "db", "Db" }, { "STERE0", "Stereo" }, { "EIGTH NOTE", "Eighth Note" },
        { "FINEPOINT IR", "Finepoint Ir" }, { "FINEPOINT LFO", "Finepoint LFO" }, { "JMPRE-1", "JMPre-1" },
        { "MCDONALD", "Mcdonald" }, { "McDonald", "Mcdonald" }, { "C#", "C#" }, { "--", "--" },
        { "", "" }, { "   ", "   " }, { "LFO RATE", "LFO Rate" }, { "dBu", "dBu" },
    };
    for (auto& [in, out] : cases)
        EXPECT_EQ (CleanUpValueText (in), juce::String (out)) << in;
}

TEST (ValueTextCleanUp, CharactersBeyondAsciiHaveNoClassAndKeepTheirCase)
{
    // A classless character joins the word before it; nothing above 127 is letter-mapped.
    const juce::String in = juce::String (juce::CharPointer_UTF8 ("GR\xc3\x96SSE CRUNCH"));
    EXPECT_EQ (CleanUpValueText (in), juce::String (juce::CharPointer_UTF8 ("Gr\xc3\x96sse Crunch")));

    // The empty entry stays in its place, so the indexes of the list do not shift.
    juce::StringArray list { "HIGH GAIN", "", "TWEED" };
    CleanUpValueTexts (list);
    EXPECT_EQ (list, juce::StringArray ({ "High Gain", "", "Tweed" }));
}
