/*
 * Checks the parallel lists of texts, names and ids that GetParameterValueList builds for one
 * parameter of an effect. Some lists exist without a definition; for the others a test first adds
 * one to the fixture's effect manager, with its range, multiplier and, where needed, value names.
 * Get then runs the query and hands back the lists with the returned flag. Definitions stay in the
 * fixture for the rest of a test, so a later case can replace an earlier one.
 */
#include "ControlsTestSupport.h"

using namespace controlstest;

namespace
{
struct ValueList
{
    bool ok = false;
    juce::StringArray names, texts;
    juce::Array<int32_t> ids;
};

// Each call starts from empty lists, so entries of an earlier query cannot hide a failure. The
// call also needs an array of flags, which is dropped here.
ValueList Get (ControlFixture& f, uint16_t effectId, uint16_t paramId)
{
    ValueList v;
    juce::Array<bool> flags;
    v.ok = f.controls->GetParameterValueList (effectId, paramId, v.names, v.texts, v.ids, flags);
    return v;
}

juce::Array<int32_t> Ids (std::initializer_list<int32_t> ids) { return juce::Array<int32_t> (ids); }
} // namespace

TEST (ValueLists, BuiltListsOfTheDispatchTable)
{
    ControlFixture f;
    AddDefinition (f.effects, kModifier, 17, 0, 4, 1);
    AddDefinition (f.effects, kMultiDelay, 59, 0, 3, 1);
    // The ids stay the raw values 1 to 4 while the texts show them times the multiplier 2, so id 3
    // reads 6.
    AddDefinition (f.effects, kReverb, 19, 1, 4, 2);
    AddDefinition (f.effects, kPitch, 64, 0, 3, 1);

    struct Case { uint16_t effect, param; juce::StringArray texts; juce::Array<int32_t> ids; };
    const Case cases[] = {
        { kGlobal, 800, { "As Saved", "1", "2", "3", "4", "5", "6", "7", "8" }, Ids ({ 0, 1, 2, 3, 4, 5, 6, 7, 8 }) },
        { kGlobal, 72, { "0", "1" }, Ids ({ 0, 1 }) },
        { kModifier, 17, { "All", "Chan A", "Chan B", "Chan C", "Chan D" }, Ids ({ 0, 1, 2, 3, 4 }) },
        { kMultiDelay, 59, { "1", "2", "3", "4" }, Ids ({ 0, 1, 2, 3 }) },
        { kReverb, 19, { "2", "4", "6", "8" }, Ids ({ 1, 2, 3, 4 }) },
        { kPitch, 64, { "C", "C#", "D", "D#" }, Ids ({ 0, 1, 2, 3 }) },  // no tonic stored: C
        { kMidiBlock, 3, { "--", "CC", "PC" }, Ids ({ 0, 1, 2 }) },
        { kMidiBlock, 256, {}, {} },
        { kGlobal, 3602, { "0" }, Ids ({ 0 }) },  // scaled range without definition
    };
    for (auto& c : cases)
    {
        const auto v = Get (f, c.effect, c.param);
        EXPECT_TRUE (v.ok) << c.effect << "/" << c.param;
        EXPECT_EQ (v.texts, c.texts) << c.effect << "/" << c.param;
        EXPECT_EQ (v.ids, c.ids) << c.effect << "/" << c.param;
        EXPECT_EQ (v.names.size(), v.texts.size());
    }

    const auto sources = Get (f, kGlobal, 300);
    ASSERT_EQ (sources.texts.size(), 149);
    EXPECT_EQ (sources.texts[0], "CC #0");
    EXPECT_EQ (sources.texts[128], "None");
    EXPECT_EQ (sources.texts[148], "PB 2 Sw 4");
    // Names are one-based positions followed by two spaces. The 149 entries are padded to three
    // digits, the nine entries of parameter 800 below are not.
    EXPECT_EQ (sources.names[0], "001  ");
    EXPECT_EQ (sources.names[148], "149  ");
    EXPECT_EQ (Get (f, kGlobal, 800).names[8], "9  ");
}

TEST (ValueLists, DefinitionListsSortedAndUnsorted)
{
    ControlFixture f;
    // Ids count up from the minimum 5 in the order given, so Beta is 5, alpha 6 and Gamma 7.
    // Sorting then moves each id along with its text, which is why 6 comes first.
    AddDefinition (f.effects, kAmp, 20, 5, 7, 1, 0, false, { "Beta", "alpha", "Gamma" });
    auto sorted = Get (f, kAmp, 20);
    ASSERT_TRUE (sorted.ok);
    EXPECT_EQ (sorted.texts, juce::StringArray ({ "Alpha", "Beta", "Gamma" }));
    EXPECT_EQ (sorted.ids, Ids ({ 6, 5, 7 }));

    AddDefinition (f.effects, kAmp, 21, 5, 7, 1, 0, false, { "LOW", "LOW", "HIGH" });
    EXPECT_EQ (Get (f, kAmp, 21).ids, Ids ({ 7, 5, 5 }));  // equal names share the first one's id

    // Unsorted lists count from 0 whatever the minimum; Global EQ types are unsorted.
    AddDefinition (f.effects, kGlobal, 8647, 5, 7, 1, 0, false, { "PEAK", "SHELF" });
    const auto unsorted = Get (f, kGlobal, 8647);
    EXPECT_EQ (unsorted.texts, juce::StringArray ({ "Peak", "Shelf" }));
    EXPECT_EQ (unsorted.ids, Ids ({ 0, 1 }));

    // A controllers tempo parameter keeps the unit's order.
    AddDefinition (f.effects, 2, 5, 0, 2, 1, 0, false, { "1/8", "1/4", "1/2" });
    EXPECT_EQ (Get (f, 2, 5).texts, juce::StringArray ({ "1/8", "1/4", "1/2" }));
}

TEST (ValueLists, MissingOrBadDefinitionsAndServices)
{
    ControlFixture f;
    // A list that needs the definition answers false without one, lists untouched.
    EXPECT_FALSE (Get (f, kAmp, 30).ok);
    EXPECT_FALSE (Get (f, kModifier, 17).ok);

    // Range ends beyond 16 bits or not finite give no list; long ranges stop.
    AddDefinition (f.effects, kMultiDelay, 59, -2.0e9f, 2.0e9f, 1);
    EXPECT_FALSE (Get (f, kMultiDelay, 59).ok);
    AddDefinition (f.effects, kMultiDelay, 60, 0, std::numeric_limits<float>::quiet_NaN(), 1);
    EXPECT_FALSE (Get (f, kMultiDelay, 60).ok);
    // 60000 still fits 16 bits, so this range is accepted and its list is cut at kMaxListEntries.
    AddDefinition (f.effects, kMultiDelay, 59, 0, 60000, 1);
    EXPECT_EQ (Get (f, kMultiDelay, 59).texts.size(), TK7ControlManager::kMaxListEntries);

    // Reverb density with multiplier 0 shows 0 for every entry.
    AddDefinition (f.effects, kReverb, 19, 1, 3, 0);
    EXPECT_EQ (Get (f, kReverb, 19).texts, juce::StringArray ({ "0", "0", "0" }));

    // Without a device or effect manager there is no list.
    CONTROL_MANAGER_CONTEXT none;
    TK7ControlManager bare (none);
    juce::StringArray n, t;
    juce::Array<int32_t> ids;
    juce::Array<bool> flags;
    // The first test gets this list without adding a definition for it, so the refusal here comes
    // from the empty context.
    EXPECT_FALSE (bare.GetParameterValueList (kGlobal, 800, n, t, ids, flags));
    EXPECT_TRUE (t.isEmpty());
}

TEST (ValueLists, RelativeNotesFollowTheStoredTonic)
{
    ControlFixture f;
    AddDefinition (f.effects, kPitch, 64, -12, 3, 1);
    PARAM_VALUE tonic;
    tonic.effectId = kPitch;
    tonic.paramId = 107;
    // The stored 10 is added to v and the sum modulo 12 picks the note: v = -10 gives 0, which is
    // C.
    tonic.valueIndex = 10;
    f.effects.SetParamValue (0, tonic);
    const auto v = Get (f, kPitch, 64);
    ASSERT_TRUE (v.ok);
    // v from -12: the sums below 0 (v < -10) are left out.
    EXPECT_EQ (v.ids.getFirst(), -10);
    EXPECT_EQ (v.texts[0], "C");
    EXPECT_EQ (v.texts[v.texts.size() - 1], "C#");  // 10 + 3 = 13 -> C#
    // The ids hold v itself and not the sum, so the last one is 3.
    EXPECT_EQ (v.ids.getLast(), 3);
}
