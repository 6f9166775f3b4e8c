/*
 * Checks how foot-controller functions, switches and layouts turn into numbered parameters in two
 * blocks, effect 199 for the layouts and effect 200 for the per-preset switches. The tests start
 * at the id arithmetic and move up through ordered read and write steps and the step-by-step
 * reader to the store and load calls for a whole layout or switch. Round trips run against an
 * in-memory block whose write and read callbacks share one value table, so what a store call
 * leaves there is what the load call sees. The last test covers the records themselves and the
 * lists that hold copies of them.
 */
#include "device/FootControllerMap.h"

#include "link/GenericRequest.h"
#include "model/EffectTypes.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
/** The unit's two foot-controller blocks as plain parameter values. */
struct FakeBlocks
{
    // Keyed by effect id, then parameter id, so both blocks share one table without their equal
    // ids colliding.
    std::map<std::pair<int, int>, int32_t> values;
    // Counts write calls, not distinct parameters: writing the same id twice adds two.
    int writes = 0;

    PB_VALUE_WRITE Writer()
    {
        // The callback captures this, so the block must outlive it and must not move while the
        // callback is in use.
        return [this] (uint16_t effect, uint16_t param, int32_t value)
        {
            values[{ effect, param }] = value;
            ++writes;
        };
    }

    /** Reads as the unit answers them: 16-bit values, a missing parameter fails. */
    PB_VALUE_READ Reader() const
    {
        return [this] (uint16_t effect, uint16_t param, int32_t& value)
        {
            auto it = values.find ({ effect, param });
            if (it == values.end())
                return false;
            // A stored -3 comes back as 65533, so a loader has to sign-extend signed fields itself
            // to get the original value.
            value = (int32_t) (uint16_t) it->second;
            return true;
        };
    }
};

// Builds a valid, repeatable record whose fields differ by seed, so that swapped slots show up.
// Seed 3 gives category 4, function 3, display mode 3, layout links 3, 4, 5 and view links 3, 0,
// 1.
PB_FUNCTION MakeFunction (int seed, const juce::String& text)
{
    PB_FUNCTION f;
    f.valid = true;
    f.category = 1 + seed % 13;
    f.function = seed % 5;
    f.displayMode = seed % 7;
    f.customText = text;
    // Even indexes are negated, so seed 3 gives -3, 4, -5, 6, -7, 8. The mix of signs makes a
    // round trip fail if sign extension is lost.
    for (int i = 0; i < kPbValueCount; ++i)
        f.values[i] = (i % 2 == 0 ? -1 : 1) * (seed + i);
    f.ringColour = seed % 13;
    for (int j = 0; j < kPbLinkCount; ++j)
    {
        f.layoutLinks[j] = (seed + j) % 9;
        f.viewLinks[j] = (seed + j) % 4;
    }
    return f;
}

// The texts stay within the 11 characters a function can store, which lets a stored and reloaded
// layout compare equal as a whole.
PB_LAYOUT MakeLayout (const juce::String& name)
{
    PB_LAYOUT layout;
    layout.valid = true;
    layout.name = name;
    for (int s = 0; s < kPbLayoutSwitchCount; ++s)
    {
        layout.switches[s].tap = MakeFunction (s, "Tap " + juce::String (s));
        // Holds use seeds from 20 up, so they differ from the tap of the same switch. Switch 3
        // gets an empty text to cover a label that is nothing but zeros.
        layout.switches[s].hold = MakeFunction (s + 20, s == 3 ? juce::String() : "H" + juce::String (s));
        layout.switches[s].hold.ringColour = 0;          // hold functions have no ring colour
        // Switches 0, 3, 6 and 9 carry no override; the others use their own index, so switch 4
        // overrides with 4.
        layout.switches[s].presetOverride = s % 3 == 0 ? -1 : s;
    }
    return layout;
}

// Keeps the step order, so comparing the result checks the sequence as well as the set of ids.
std::vector<int32_t> ParamIds (const std::vector<PB_PARAM_STEP>& steps)
{
    std::vector<int32_t> ids;
    for (auto& s : steps)
        ids.push_back (s.paramId);
    return ids;
}
} // namespace

TEST (FootControllerMap, ParameterIdsOfEverySlotKind)
{
    struct Case
    {
        // For a preset case, a is the switch and b goes unused apart from the failure message; for
        // a layout case, a is the layout and b the switch.
        bool preset; int a, b; bool hold;
        int32_t category, function, display, text, value, ring, links[3], views[3];
    };
    // Layout slots count as layout * 12 + switch, so 2/5 is slot 29. Single fields add the slot to
    // a base (function 108 + 29 = 137), texts take 11 ids per slot (2241 + 29 * 11 = 2560) and
    // values take 6 (324 + 29 * 6 = 498). Each further link lies 108 ids on, or 24 in the preset
    // block. A ring colour of -1 marks a hold function, which has no such parameter.
    const Case cases[] = {
        { false, 0, 0, false, 0, 108, 216, 2241, 324, 4618, { 4730, 4838, 4946 }, { 5645, 5753, 5861 } },
        { false, 0, 0, true, 972, 1080, 1188, 3429, 1296, -1, { 5162, 5270, 5378 }, { 6077, 6185, 6293 } },
        { false, 8, 11, false, 107, 215, 323, 3418, 966, 4725, { 4837, 4945, 5053 }, { 5752, 5860, 5968 } },
        { false, 8, 11, true, 1079, 1187, 1295, 4606, 1938, -1, { 5269, 5377, 5485 }, { 6184, 6292, 6400 } },
        { false, 2, 5, false, 29, 137, 245, 2560, 498, 4647, { 4759, 4867, 4975 }, { 5674, 5782, 5890 } },
        { true, 0, 0, false, 0, 24, 48, 432, 72, 1069, { 1093, 1117, 1141 }, { 1333, 1357, 1381 } },
        { true, 23, 0, true, 239, 263, 287, 949, 426, -1, { 1212, 1236, 1260 }, { 1452, 1476, 1500 } },
    };

    for (auto& c : cases)
    {
        PB_FUNCTION_MAP map;
        ASSERT_TRUE (c.preset ? GetPresetSwitchMap (c.a, c.hold, map) : GetLayoutSwitchMap (c.a, c.b, c.hold, map));
        const auto where = juce::String (c.preset ? "preset " : "layout ") + juce::String (c.a) + "/" + juce::String (c.b)
                         + (c.hold ? " hold" : " tap");
        EXPECT_EQ (map.effectId, c.preset ? kPresetPbEffectId : kFootControllerEffectId) << where;
        EXPECT_EQ (map.GetParamId (PB_FIELD_CATEGORY), c.category) << where;
        EXPECT_EQ (map.GetParamId (PB_FIELD_FUNCTION), c.function) << where;
        EXPECT_EQ (map.GetParamId (PB_FIELD_DISPLAY_MODE), c.display) << where;
        EXPECT_EQ (map.GetParamId (PB_FIELD_TEXT, 0), c.text) << where;
        EXPECT_EQ (map.GetParamId (PB_FIELD_TEXT, 10), c.text + 10) << where;
        EXPECT_EQ (map.GetParamId (PB_FIELD_VALUE, 5), c.value + 5) << where;
        EXPECT_EQ (map.GetParamId (PB_FIELD_RING_COLOUR), c.ring) << where;
        for (int j = 0; j < 3; ++j)
        {
            EXPECT_EQ (map.GetParamId (PB_FIELD_LAYOUT_LINK, j), c.links[j]) << where;
            EXPECT_EQ (map.GetParamId (PB_FIELD_VIEW_LINK, j), c.views[j]) << where;
        }
        // One past the last index of a field must give -1; otherwise the sum would land on a
        // parameter belonging to the next slot or field.
        EXPECT_EQ (map.GetParamId (PB_FIELD_TEXT, 11), -1);
        EXPECT_EQ (map.GetParamId (PB_FIELD_VALUE, 6), -1);
        EXPECT_EQ (map.GetParamId (PB_FIELD_LAYOUT_LINK, 3), -1);
        EXPECT_EQ (map.GetParamId (PB_FIELD_CATEGORY, 1), -1);
    }

    // Names take 32 ids per layout: layout 8, character 31 is 1944 + 8 * 32 + 31 = 2231.
    EXPECT_EQ (GetLayoutNameParamId (0), 1944);
    EXPECT_EQ (GetLayoutNameParamId (8, 31), 2231);
    // Overrides take one id per layout switch: 960 + 8 * 12 + 11 = 1067. These ids belong to the
    // per-preset block, although they are indexed by layout.
    EXPECT_EQ (GetSwitchOverrideParamId (0, 0), 960);
    EXPECT_EQ (GetSwitchOverrideParamId (8, 11), 1067);
}

TEST (FootControllerMap, OutOfRangeSlotsHaveNoParameters)
{
    PB_FUNCTION_MAP map;
    // A marker value that shows whether a rejected lookup has touched the caller's map.
    map.effectId = 7;
    for (auto [layout, sw] : { std::pair { 9, 0 }, std::pair { -1, 0 }, std::pair { 0, 12 }, std::pair { 0, -1 } })
    {
        EXPECT_FALSE (GetLayoutSwitchMap (layout, sw, false, map));
        EXPECT_EQ (GetSwitchOverrideParamId (layout, sw), -1);
    }
    EXPECT_FALSE (GetPresetSwitchMap (24, true, map));
    EXPECT_FALSE (GetPresetSwitchMap (-1, false, map));
    EXPECT_EQ (map.effectId, 7);   // left alone
    EXPECT_EQ (GetLayoutNameParamId (9), -1);
    EXPECT_EQ (GetLayoutNameParamId (0, 32), -1);
    EXPECT_TRUE (GetLayoutNameWriteSteps (9, "Name").empty());
}

// The parameter lists are what a simulated unit holds: no two fields may share
// a parameter, every id must exist in its block, and the per-preset block's
// scene switch modes (1285 to 1332) stay clear of the map.
TEST (FootControllerMap, ParameterListsOfBothBlocks)
{
    for (auto [effect, type] : { std::pair { kFootControllerEffectId, 56 }, std::pair { kPresetPbEffectId, 57 } })
    {
        auto& params = GetFootControllerParams (effect);
        ASSERT_FALSE (params.empty());
        EXPECT_EQ (EffectIdToTypeIndex (effect), type);
        // Strictly ascending ids rule out duplicates and also make the last entry the largest,
        // which the bound check after the loop relies on.
        for (size_t i = 1; i < params.size(); ++i)
            ASSERT_LT (params[i - 1].paramId, params[i].paramId) << "effect " << effect << " id " << params[i].paramId;
        EXPECT_LT (params.back().paramId, GetEffectTypeInfo (type)->paramCount);
    }

    auto& preset = GetFootControllerParams (kPresetPbEffectId);
    for (auto& p : preset)
    {
        EXPECT_FALSE (p.paramId >= 1285 && p.paramId <= 1332) << p.paramId;
        // Ids 960 to 1067 hold the 9 * 12 overrides, where -1 means none; a default of 0 would not
        // read as "no override".
        EXPECT_EQ (p.defaultValue, p.paramId >= 960 && p.paramId <= 1067 ? -1 : 0) << p.paramId;
    }
    for (auto& p : GetFootControllerParams (kFootControllerEffectId))
        EXPECT_EQ (p.defaultValue, 0);
    EXPECT_TRUE (GetFootControllerParams (1).empty());

    struct Case { uint16_t effect, param; bool text; uint16_t start; int32_t length; };
    // The cases probe group edges. Id 2246 is the sixth character of the text starting at 2241,
    // and 2007 is the last character of layout 1's name, which starts at 1976. Ids 2232 and 960
    // lie just past the last name and the last preset text, so they belong to no group.
    for (auto c : { Case { 199, 2246, true, 2241, 11 }, Case { 199, 2007, true, 1976, 32 }, Case { 199, 1944, true, 1944, 32 },
                    Case { 199, 4616, true, 4606, 11 }, Case { 200, 442, true, 432, 11 }, Case { 200, 959, true, 949, 11 },
                    Case { 199, 0, false, 0, 0 }, Case { 199, 2232, false, 0, 0 }, Case { 200, 960, false, 0, 0 },
                    Case { 1, 2241, false, 0, 0 } })
    {
        // Both outputs start at zero, because a lookup that finds no group is expected to leave
        // zeros here.
        uint16_t start = 0;
        int32_t length = 0;
        EXPECT_EQ (FindFootControllerTextGroup (c.effect, c.param, start, length), c.text) << c.param;
        EXPECT_EQ (start, c.start) << c.param;
        EXPECT_EQ (length, c.length) << c.param;
    }
}

TEST (FootControllerMap, TextsTravelOneCharacterPerParameter)
{
    int32_t codes[11];
    TextToCodePoints ("Lead Boost xyz", 11, codes);   // 14 characters: the first 11 travel
    // The cut falls right after the space, and that trailing space is kept rather than trimmed.
    EXPECT_EQ (TextFromCodePoints (codes, 11), "Lead Boost ");
    EXPECT_EQ (codes[10], ' ');

    // The two UTF-8 bytes form one character, so the text fills four codes, not five. The buffer
    // still holds the previous text, so the zeros checked below prove that the unused tail is
    // overwritten.
    TextToCodePoints (juce::String (juce::CharPointer_UTF8 ("Gr\xc3\xbcn")), 11, codes);
    EXPECT_EQ (codes[2], 0xFC);
    EXPECT_EQ (codes[4], 0);
    EXPECT_EQ (codes[10], 0);

    const int32_t held[] = { 'H', 'i', 0, 'x', 'y' };
    // Reading stops at the first zero, so stale characters behind a shorter text do not reappear.
    EXPECT_EQ (TextFromCodePoints (held, 5), "Hi");
    // A negative code ends the text just as a zero does.
    const int32_t broken[] = { 'A', -5, 'B' };
    EXPECT_EQ (TextFromCodePoints (broken, 3), "A");

    auto name31 = juce::String::repeatedString ("n", 31);
    // The write covers all 32 ids even for a shorter name; 31 characters leave one zero at the
    // end, at 1944 + 2 * 32 + 31 = 2039.
    auto steps = GetLayoutNameWriteSteps (2, name31);
    ASSERT_EQ (steps.size(), 32u);
    EXPECT_EQ (steps[0].paramId, 2008);
    EXPECT_EQ (steps[30].value, 'n');
    EXPECT_EQ (steps[31].value, 0);
    EXPECT_EQ (steps[31].paramId, 2039);
    EXPECT_EQ (steps[31].subFunction, GENERIC_SET_PARAM);
    // A name of 32 or more characters fills the group with no closing zero, so a reader must also
    // stop at the length.
    EXPECT_EQ (GetLayoutNameWriteSteps (0, juce::String::repeatedString ("m", 40))[31].value, 'm');

    EXPECT_EQ (SignExtend16 (0xFFFF), -1);
    // Only the low 16 bits count: 0x12FFFD is cut to 0xFFFD, which is -3.
    EXPECT_EQ (SignExtend16 (0x12FFFD), -3);
    EXPECT_EQ (SignExtend16 (0x7FFF), 32767);
}

TEST (FootControllerMap, ReadAndWriteStepsInJobOrder)
{
    PB_FUNCTION_MAP tap, hold, preset;
    // Layout 1, switch 2 is slot 1 * 12 + 2 = 14, the offset behind the ids expected below.
    ASSERT_TRUE (GetLayoutSwitchMap (1, 2, false, tap));
    ASSERT_TRUE (GetLayoutSwitchMap (1, 2, true, hold));
    ASSERT_TRUE (GetPresetSwitchMap (4, false, preset));

    auto reads = GetFunctionReadSteps (tap, PB_LINKS_LAYOUT_AND_VIEW);
    // The text is fetched whole by one step at its first id, 2241 + 14 * 11 = 2395, while the six
    // values need a step each. Layout and view links alternate, pair by pair.
    EXPECT_EQ (ParamIds (reads), (std::vector<int32_t> { 14, 122, 230, 2395, 408, 409, 410, 411, 412, 413, 4632,
                                                         4744, 5659, 4852, 5767, 4960, 5875 }));
    for (size_t i = 0; i < reads.size(); ++i)
    {
        EXPECT_EQ (reads[i].effectId, kFootControllerEffectId);
        EXPECT_EQ (reads[i].subFunction, i == 3 ? GENERIC_GET_VALUE_WITH_TEXT : GENERIC_GET_VALUE_INDEX) << i;
        // The first 11 steps, up to the ring colour, must succeed for a usable record; the links
        // after them may fail and carry a fallback in the step's value.
        EXPECT_EQ (reads[i].required, i < 11) << i;
    }
    EXPECT_EQ (reads[11].value, -1);   // a failed layout link reads as -1
    EXPECT_EQ (reads[12].value, 0);    // a failed view link as 0

    EXPECT_EQ (GetFunctionReadSteps (tap, PB_LINKS_LAYOUT).size(), 14u);
    EXPECT_EQ (GetFunctionReadSteps (hold, PB_LINKS_LAYOUT_AND_VIEW).size(), 16u);   // no ring colour
    EXPECT_EQ (GetFunctionReadSteps (preset, PB_LINKS_NONE).size(), 11u);

    auto record = MakeFunction (3, "Lead Boost xyz");
    auto writes = GetFunctionWriteSteps (record, tap, PB_LINKS_LAYOUT_AND_VIEW);
    // Three single fields, 11 characters, 6 values, the ring colour and 6 links. Unlike reading,
    // writing spends one step on each character.
    ASSERT_EQ (writes.size(), 3u + 11 + 6 + 1 + 6);
    for (auto& w : writes)
        EXPECT_EQ (w.subFunction, GENERIC_SET_PARAM);
    EXPECT_EQ (writes[0].value, record.category);
    EXPECT_EQ (writes[3].paramId, 2395);
    EXPECT_EQ (writes[3].value, 'L');
    EXPECT_EQ (writes[13].value, ' ');      // the 11th character; the rest stays behind
    EXPECT_EQ (writes[14].value, record.values[0]);
    EXPECT_EQ (writes[20].paramId, 4632);
    EXPECT_EQ (ParamIds ({ writes.begin() + 21, writes.end() }),
               (std::vector<int32_t> { 4744, 5659, 4852, 5767, 4960, 5875 }));
    EXPECT_EQ (writes[22].value, record.viewLinks[0]);

    auto presetWrites = GetFunctionWriteSteps (record, preset, PB_LINKS_NONE);
    EXPECT_EQ (presetWrites.size(), 21u);
    EXPECT_EQ (presetWrites.back().paramId, 1073);

    // An invalid record yields no steps, so copying one leaves the target's parameters as they
    // were.
    record.valid = false;
    EXPECT_TRUE (GetFunctionWriteSteps (record, tap, PB_LINKS_LAYOUT_AND_VIEW).empty());

    auto clears = GetFunctionClearSteps (hold);
    // Three single fields, 11 characters and 6 values make 20. Links are not cleared, and the last
    // id is the sixth value, 1296 + 14 * 6 + 5 = 1385. A tap adds its ring colour for 21.
    ASSERT_EQ (clears.size(), 20u);
    EXPECT_EQ (clears.front().paramId, 986);
    EXPECT_EQ (clears.back().paramId, 1385);
    for (auto& c : clears)
    {
        EXPECT_EQ (c.subFunction, 15);
        EXPECT_EQ (c.value, 0);
    }
    EXPECT_EQ (GetFunctionClearSteps (tap).size(), 21u);
}

TEST (FootControllerMap, ReaderFollowsTheCopyRules)
{
    PB_FUNCTION_MAP map;
    ASSERT_TRUE (GetLayoutSwitchMap (0, 0, false, map));

    // Every read succeeds; the values come back sign-extended from 16 bits.
    {
        PB_FUNCTION_READER reader (map, PB_LINKS_LAYOUT_AND_VIEW);
        int count = 0;
        while (auto* step = reader.Next())
        {
            // Value steps get the 16-bit form of -3; the others get a small number derived from
            // their position, so a result can be traced to its step.
            const uint32_t value = step->field == PB_FIELD_VALUE ? 0xFFFDu : (uint32_t) (count % 4);
            reader.Succeeded (value, step->field == PB_FIELD_TEXT ? "Solo" : "");
            ++count;
        }
        EXPECT_EQ (count, 17);
        auto& f = reader.GetRecord();
        EXPECT_TRUE (f.valid);
        EXPECT_EQ (f.customText, "Solo");
        EXPECT_EQ (f.values[5], -3);
        // The ring colour is the eleventh step, so its count is 10 and the value it was given is
        // 2.
        EXPECT_EQ (f.ringColour, 10 % 4);
    }

    // A failed link read stores its fallback and the walk goes on.
    {
        PB_FUNCTION_READER reader (map, PB_LINKS_LAYOUT_AND_VIEW);
        // Each step must be answered by exactly one Succeeded or Failed call, which moves the
        // reader on; Next returns null once the walk is over.
        while (auto* step = reader.Next())
            if (step->field == PB_FIELD_LAYOUT_LINK || step->field == PB_FIELD_VIEW_LINK)
                reader.Failed();
            else
                reader.Succeeded (5, {});
        EXPECT_TRUE (reader.GetRecord().valid);
        EXPECT_EQ (reader.GetRecord().layoutLinks[2], -1);
        EXPECT_EQ (reader.GetRecord().viewLinks[2], 0);
    }

    // A failed required read (the ring colour) ends the walk and leaves the record invalid.
    {
        PB_FUNCTION_READER reader (map, PB_LINKS_LAYOUT_AND_VIEW);
        int sent = 0;
        while (auto* step = reader.Next())
        {
            ++sent;
            if (step->field == PB_FIELD_RING_COLOUR)
                reader.Failed();
            else
                reader.Succeeded (1, {});
        }
        // The ring colour is the last required step, so the six link steps behind it are never
        // handed out.
        EXPECT_EQ (sent, 11);
        EXPECT_FALSE (reader.GetRecord().valid);
        reader.Succeeded (9, {});           // nothing after the end
        EXPECT_EQ (reader.GetRecord().ringColour, 0);
    }

    // A job that stops before the last required read keeps an invalid record.
    {
        PB_FUNCTION_READER reader (map, PB_LINKS_NONE);
        // Five answers cover category, function, display mode, text and the first value. They are
        // stored as they arrive, so a record can hold data while still being invalid.
        for (int i = 0; i < 5; ++i)
            reader.Succeeded (2, {});
        EXPECT_FALSE (reader.GetRecord().valid);
        EXPECT_EQ (reader.GetRecord().category, 2);
    }
}

TEST (FootControllerMap, LayoutRoundTripThroughParameterValues)
{
    FakeBlocks unit;
    const auto layout = MakeLayout ("Rhythm Rig");
    StoreLayout (layout, 3, PB_LINKS_LAYOUT_AND_VIEW, unit.Writer());

    EXPECT_EQ (unit.values.at ({ 199, GetLayoutNameParamId (3) }), 'R');
    // "Rhythm Rig" has ten characters, so index 10 is the first padding zero.
    EXPECT_EQ (unit.values.at ({ 199, GetLayoutNameParamId (3, 10) }), 0);
    EXPECT_EQ (unit.values.at ({ 200, GetSwitchOverrideParamId (3, 4) }), 4);
    EXPECT_EQ (unit.values.count ({ 199, GetLayoutNameParamId (2) }), 0u);

    PB_LAYOUT back;
    ASSERT_TRUE (LoadLayout (back, 3, PB_LINKS_LAYOUT_AND_VIEW, unit.Reader()));
    // Whole-record equality covers signed values, both kinds of links, the empty hold text and the
    // overrides in the other block.
    EXPECT_TRUE (back == layout);

    // Without view links they are neither written nor read.
    FakeBlocks older;
    StoreLayout (layout, 0, PB_LINKS_LAYOUT, older.Writer());
    EXPECT_EQ (older.values.count ({ 199, 5645 }), 0u);
    ASSERT_TRUE (LoadLayout (back, 0, PB_LINKS_LAYOUT, older.Reader()));
    // The record still holds the layout loaded before, where this link was (5 + 1) % 4 = 2.
    // Getting 0 shows that a load resets fields it does not read.
    EXPECT_EQ (back.switches[5].tap.viewLinks[1], 0);
    EXPECT_EQ (back.switches[5].tap.layoutLinks[1], layout.switches[5].tap.layoutLinks[1]);

    // An unnamed layout is dropped; a missing override reads as none.
    unit.values.erase ({ 199, GetLayoutNameParamId (3) });
    EXPECT_FALSE (LoadLayout (back, 3, PB_LINKS_LAYOUT_AND_VIEW, unit.Reader()));
    EXPECT_FALSE (back.valid);
    // The stored override for switch 4 is still 4, so -1 here shows that a failed load clears the
    // record instead of leaving it half filled.
    EXPECT_EQ (back.switches[4].presetOverride, -1);
    // The name has to be readable again, or the next load would fail for that reason and never
    // reach the missing override.
    unit.values[{ 199, GetLayoutNameParamId (3) }] = 'R';
    unit.values.erase ({ 200, GetSwitchOverrideParamId (3, 4) });
    ASSERT_TRUE (LoadLayout (back, 3, PB_LINKS_LAYOUT_AND_VIEW, unit.Reader()));
    EXPECT_EQ (back.switches[4].presetOverride, -1);

    // Nothing is written for an invalid layout or a target beyond layout 8.
    FakeBlocks untouched;
    // Layouts run from 0 to 8, so 9 is the first index out of range.
    StoreLayout (layout, 9, PB_LINKS_LAYOUT_AND_VIEW, untouched.Writer());
    auto invalid = layout;
    invalid.valid = false;
    StoreLayout (invalid, 0, PB_LINKS_LAYOUT_AND_VIEW, untouched.Writer());
    EXPECT_EQ (untouched.writes, 0);
    EXPECT_FALSE (LoadLayout (back, 9, PB_LINKS_LAYOUT_AND_VIEW, unit.Reader()));
}

TEST (FootControllerMap, PresetSwitchRoundTripWithoutLinks)
{
    FakeBlocks unit;
    PB_SWITCH record;
    record.tap = MakeFunction (7, "Lead Boost xyz");
    record.hold = MakeFunction (8, "Dly");
    record.hold.ringColour = 0;
    record.presetOverride = 5;
    StorePresetSwitch (record, 23, unit.Writer());
    // The tap takes 21 writes and the hold 20, as it has no ring colour. Neither links nor the
    // override add any.
    EXPECT_EQ (unit.writes, 21 + 20);

    PB_SWITCH back;
    ASSERT_TRUE (LoadPresetSwitch (back, 23, unit.Reader()));
    // The override of 5 was not stored, so the loaded record reports none.
    EXPECT_EQ (back.presetOverride, -1);
    // The text was cut to 11 characters, so the tap cannot be compared as a whole and its fields
    // are checked one by one.
    EXPECT_EQ (back.tap.customText, "Lead Boost ");
    for (int i = 0; i < kPbValueCount; ++i)
        EXPECT_EQ (back.tap.values[i], record.tap.values[i]);
    EXPECT_EQ (back.tap.ringColour, record.tap.ringColour);
    EXPECT_EQ (back.tap.layoutLinks[0], 0);
    // Links do not travel with per-preset copies.
    std::copy (std::begin (record.hold.layoutLinks), std::end (record.hold.layoutLinks), back.hold.layoutLinks);
    std::copy (std::begin (record.hold.viewLinks), std::end (record.hold.viewLinks), back.hold.viewLinks);
    // With the links filled in by hand, the rest must match; "Dly" is short enough to survive
    // uncut.
    EXPECT_TRUE (back.hold == record.hold);

    // A hold function that was never written comes back invalid; the tap is unaffected.
    FakeBlocks tapOnly;
    // An invalid hold produces no writes, so its required reads fail later. The load still returns
    // true, which means callers must check the valid flag of tap and hold separately.
    record.hold.valid = false;
    StorePresetSwitch (record, 0, tapOnly.Writer());
    ASSERT_TRUE (LoadPresetSwitch (back, 0, tapOnly.Reader()));
    EXPECT_TRUE (back.tap.valid);
    EXPECT_FALSE (back.hold.valid);
    EXPECT_FALSE (LoadPresetSwitch (back, 24, tapOnly.Reader()));
}

TEST (FootControllerRecords, ClearedRecordsAndClipboards)
{
    auto layout = MakeLayout ("Main");
    layout.Clear();
    EXPECT_FALSE (layout.valid);
    EXPECT_TRUE (layout.name.isEmpty());
    for (auto& s : layout.switches)
    {
        EXPECT_EQ (s.presetOverride, -1);
        EXPECT_TRUE (s.tap == PB_FUNCTION());
        EXPECT_TRUE (s.hold.customText.isEmpty());
        EXPECT_EQ (s.tap.layoutLinks[2], 0);
    }

    PB_SWITCH_LIST list;
    for (int i = 0; i < 10; ++i)
    {
        PB_SWITCH s;
        s.tap = MakeFunction (i, "T" + juce::String (i));
        s.presetOverride = i;
        list.Add (s);
    }
    EXPECT_EQ (list.GetEntry (9).presetOverride, 9);
    // An index out of range gives an empty entry rather than an error, so the caller has to look
    // at its valid flags.
    auto beyond = list.GetEntry (10);
    EXPECT_EQ (beyond.presetOverride, -1);
    EXPECT_FALSE (beyond.tap.valid);
    EXPECT_EQ (list.GetEntry (-1).presetOverride, -1);

    PB_SWITCH_LIST copy;
    copy = list;
    EXPECT_EQ (copy.GetCount(), 10);
    // For 10 entries: 15, rounded down to 8, plus 8 gives 16.
    EXPECT_GE (copy.GetCapacity(), 16u);          // one and a half times, rounded down to 8, plus 8
    // Changing an entry through the copy's pointer must not reach the source list, so assignment
    // has to duplicate the entries rather than share them.
    copy.Get (0)->tap.customText = "changed";
    EXPECT_EQ (list.GetEntry (0).tap.customText, "T0");

    auto& same = copy;
    // Assigning a list to itself must keep its entries; an assignment that released the old
    // storage before copying would lose them.
    copy = same;
    EXPECT_EQ (copy.GetCount(), 10);
    EXPECT_EQ (copy.GetEntry (0).tap.customText, "changed");

    EXPECT_EQ (PB_SWITCH_LIST::GetCopyCapacity (0), 8u);
    // 17 entries give 25, rounded down to 24, plus 8 is 32; an empty list still gets room for 8.
    EXPECT_EQ (PB_SWITCH_LIST::GetCopyCapacity (17), 32u);

    PB_LAYOUT_LIST layouts;
    layouts.Add (MakeLayout ("A"));
    PB_LAYOUT_LIST layoutsCopy (layouts);
    // Clearing the source after copy construction shows that the new list owns its entries.
    layouts.Clear();
    EXPECT_TRUE (layouts.IsEmpty());
    ASSERT_EQ (layoutsCopy.GetCount(), 1);
    EXPECT_EQ (layoutsCopy.Get (0)->name, "A");
    // Get returns null past the end, unlike GetEntry, so its result needs a check before use.
    EXPECT_EQ (layoutsCopy.Get (1), nullptr);
}
