// One channel of one block through the family translator: the index move and
// the corrections per effect type.
#include "files/FamilyTables.h"
#include "files/PresetTranslatorOstra.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
/** One channel's translation: source values set by index, the rest 0. */
struct Block
{
    int target, source;
    uint16_t targetVersion, sourceVersion;
    uint16_t effectId;
    std::map<int, uint16_t> values; // source index -> value
    int32_t paramCount = -1;        // -1: the source model's count of the type
    const EFFECT_ID_LIST* grid = nullptr;
};

std::vector<uint16_t> translate (const Block& b, TRANSLATION_NOTES* notes = nullptr)
{
    const int32_t P = b.paramCount >= 0 ? b.paramCount : PresetTranslatorOstra::GetParamCountForModel (b.source, b.effectId);
    std::vector<uint16_t> src ((size_t) P, 0);
    for (auto [i, v] : b.values)
        src.at ((size_t) i) = v;
    const auto type = family::EffectIdToTypeIndexWide (b.effectId);
    const auto count = PresetTranslatorOstra::GetTargetParamCount (b.target, b.source, b.targetVersion, b.sourceVersion,
                                                                   type, P);
    std::vector<uint16_t> dst ((size_t) count, 0);
    PresetTranslatorOstra::TranslateBlockParams (b.target, b.source, b.targetVersion, b.sourceVersion, b.effectId, P,
                                                 src.data(), dst.data(), count, b.grid, notes);
    return dst;
}
} // namespace

TEST (BlockFixups, ListValuesAndScalesPerType)
{
    struct Case
    {
        const char* what;
        Block block;
        int index;          // target index looked at
        uint16_t expected;
    };
    const Case cases[] = {
        { "controllers 16 to 17: the switch value is converted", { 17, 16, 327, 328, 2, { { 158, 2 } } }, 110, 0 },
        { "controllers 17 to 16: index 158 is past P, not converted", { 16, 17, 328, 327, 2, { { 110, 2 } } }, 158, 2 },
        { "compressor 16 to 17, version 317: the gate list", { 17, 16, 317, 328, 46, { { 10, 5 } } }, 10, 0 },
        { "compressor 16 to 17, version 317: the ratio list", { 17, 16, 317, 328, 46, { { 5, 4 } } }, 5, 2 },
        { "compressor 16 to 17, version 317: a value 17 lacks", { 17, 16, 317, 328, 46, { { 5, 1 } } }, 5, 0 },
        { "compressor 16 to 17, version 318: the ratio stays", { 17, 16, 318, 328, 46, { { 5, 4 } } }, 5, 4 },
        { "amplifier to 17: a zero default becomes full", { 17, 16, 327, 328, 58, {} }, 141, 65534 },
        { "amplifier to 17: a set value stays", { 17, 16, 327, 328, 58, { { 141, 9 } } }, 141, 9 },
        { "delay 16 to 17 at version 265: doubled", { 17, 16, 265, 290, 70, { { 2, 20000 } } }, 2, 40000 },
        { "delay 16 to 17 at version 265: capped", { 17, 16, 265, 290, 70, { { 26, 40000 } } }, 26, 65535 },
        { "delay 17 (265) to 18: halved", { 18, 17, 300, 265, 70, { { 8, 1001 } } }, 8, 500 },
        { "cab 16 (295) to 17: scaled up", { 17, 16, 327, 295, 62, { { 16, 7000 } } }, 16, 65530 },
        { "cab 16 to 17: parameter 70 cleared", { 17, 16, 327, 295, 62, { { 70, 7 } } }, 70, 0 },
        { "cab 17 to 16 (version 300): scaled down", { 16, 17, 300, 327, 62, { { 17, 655 } } }, 17, 65 },
        { "cab 17 to 16: parameter 26 set", { 16, 17, 300, 327, 62, {} }, 26, 1 },
        { "cab list value through the map", { 17, 16, 327, 328, 62, { { 1, 3 } } }, 1, 2 },
        { "cab list remap A", { 16, 17, 315, 314, 62, { { 85, 29 } } }, 85, 31 },
        { "cab list remaps A then B", { 16, 17, 320, 314, 62, { { 85, 29 } } }, 85, 33 },
        { "cab list remap B", { 17, 18, 320, 319, 62, { { 86, 5 } } }, 86, 7 },
        { "cab list, model 17 step", { 17, 16, 318, 319, 62, { { 87, 14 } } }, 87, 13 },
        { "reverb to 17: parameter 43 cleared", { 17, 16, 327, 328, 66, { { 43, 77 } } }, 43, 0 },
        { "pitch rescale of 0", { 17, 16, 323, 322, 110, { { 57, 0 } } }, 57, 32767 },
        { "pitch rescale of full", { 17, 16, 323, 322, 110, { { 57, 65534 } } }, 57, 65534 },
        { "pitch outside the window", { 17, 16, 323, 323, 110, { { 57, 0 } } }, 57, 0 },
        { "gate rescale of 0", { 17, 16, 324, 323, 146, { { 1, 0 } } }, 1, 16384 },
        { "gate list value", { 17, 16, 327, 328, 146, { { 5, 10 } } }, 5, 0 },
        { "input rescale of 0", { 18, 16, 325, 323, 37, { { 3, 0 } } }, 3, 21845 },
        { "input rescale of full", { 18, 16, 325, 323, 37, { { 3, 65534 } } }, 3, 65534 },
        { "multiplexer value", { 17, 16, 327, 328, 191, { { 0, 6 } } }, 0, 4 },
        { "drive to model 20", { 20, 16, 260, 328, 118, { { 0, 42 } } }, 10, 31 },
        { "pitch from model 20", { 16, 20, 328, 260, 110, { { 10, 13 } } }, 0, 8 },
        { "multi delay to model 20", { 20, 16, 260, 328, 74, { { 114, 11 } } }, 118, 13 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto dst = translate (c.block);
        ASSERT_LT ((size_t) c.index, dst.size());
        EXPECT_EQ (dst[(size_t) c.index], c.expected);
    }
}

TEST (BlockFixups, ModifiersFollowTheBlockTheyControl)
{
    EFFECT_ID_LIST grid;
    grid.AddBlock (58); // Amp 1 stays, Reverb 1 was dropped

    // Source 1, controlling Amp 1's parameter 68 (70 on model 17).
    auto kept = translate ({ 17, 16, 327, 328, 3, { { 0, 1 }, { 8, 58 }, { 9, 68 } }, -1, &grid });
    EXPECT_EQ (kept[0], 1);
    EXPECT_EQ (kept[8], 58);
    EXPECT_EQ (kept[9], 70);

    auto dropped = translate ({ 17, 16, 327, 328, 3, { { 0, 1 }, { 8, 66 }, { 9, 3 } }, -1, &grid });
    EXPECT_EQ (dropped[0], 0);
    EXPECT_EQ (dropped[8], 0);
    EXPECT_EQ (dropped[9], 0);

    // A modifier source model 17 does not have.
    auto unknownSource = translate ({ 17, 16, 327, 328, 3, { { 0, 50 }, { 8, 58 }, { 9, 3 } }, -1, &grid });
    EXPECT_EQ (unknownSource[0], 0);
    EXPECT_EQ (unknownSource[8], 0);

    // Unused: cleared as well, since parameter 9 is not below type 0's count.
    auto unused = translate ({ 17, 16, 327, 328, 3, { { 9, 4 } }, -1, &grid });
    EXPECT_EQ (unused[9], 0);

    // Into model 16, every modifier gets full values in 21 and 22, cleared or not.
    for (const auto& values : { std::map<int, uint16_t> {}, std::map<int, uint16_t> { { 0, 1 }, { 8, 58 }, { 9, 3 } } })
    {
        auto into16 = translate ({ 16, 17, 328, 327, 3, values, -1, nullptr });
        EXPECT_EQ (into16[21], 65534);
        EXPECT_EQ (into16[22], 65534);
    }
}

TEST (BlockFixups, PerformanceSlotsAndPresetSwitches)
{
    // Slot 0: Dynamic Distortion 1 (none on 17); slot 1: Amp 1's parameter 68.
    auto performance = translate ({ 17, 16, 327, 328, 201,
                                    { { 0, 1 }, { 10, 202 }, { 20, 4 }, { 1, 1 }, { 11, 58 }, { 21, 68 } } });
    EXPECT_EQ (performance[0], 0);
    EXPECT_EQ (performance[10], 0);
    EXPECT_EQ (performance[20], 0);
    EXPECT_EQ (performance[1], 1);
    EXPECT_EQ (performance[11], 58);
    EXPECT_EQ (performance[21], 70);

    // Preset PB from firmware 0x2102 (version 328) of model 16 into 17: switch
    // j has kind 4 at word j, its value at word 72 + 6j.
    auto pb = [] (uint16_t value, bool variant) {
        Block b { 17, 16, 327, 328, 200, { { 0, 4 }, { 72, value } } };
        if (variant)
            b.values[24] = 1;
        TRANSLATION_NOTES notes;
        auto dst = translate (b, &notes);
        return std::make_tuple (dst[0], dst[72], notes.presetPbCleared);
    };
    EXPECT_EQ (pb (0, true), std::make_tuple (4, 0, false));   // Amp 1: first in both lists
    EXPECT_EQ (pb (3, true), std::make_tuple (0, 3, false));   // Cab 2: model 17 has one cab
    EXPECT_EQ (pb (1, true), std::make_tuple (0, 1, false));   // Amp 2: model 17 has one amp
    EXPECT_EQ (pb (104, false), std::make_tuple (0, 104, false)); // past the list
    EXPECT_EQ (pb (50, false), std::make_tuple (0, 50, true)); // not known: cleared and noted

    int32_t index = -1;
    EXPECT_TRUE (PresetTranslatorOstra::MapPresetPbFunction (true, 16, 328, 4, 17, 327, index));
    EXPECT_EQ (index, 2); // Chorus 1
    EXPECT_FALSE (PresetTranslatorOstra::MapPresetPbFunction (false, 17, 327, 6, 16, 328, index)); // list 0 holds 0 there
    EXPECT_FALSE (PresetTranslatorOstra::MapPresetPbFunction (true, 20, 260, 0, 17, 327, index));
}

TEST (BlockFixups, ValuesThatWouldLandPastTheTargetAreNotWritten)
{
    // A guard past the target values must stay untouched, even for fix-ups
    // with fixed indices (modifier 21 and 22, amplifier 141).
    for (const uint16_t id : { (uint16_t) 3, (uint16_t) 58, (uint16_t) 62, (uint16_t) 200 })
    {
        SCOPED_TRACE (id);
        std::vector<uint16_t> src (400, 1);
        std::vector<uint16_t> dst (12, 0);
        PresetTranslatorOstra::TranslateBlockParams (16, 17, 328, 327, id, 400, src.data(), dst.data(), 8, nullptr);
        for (size_t i = 8; i < dst.size(); ++i)
            EXPECT_EQ (dst[i], 0) << i;
    }
    PresetTranslatorOstra::TranslateBlockParams (16, 17, 328, 327, 58, 3, nullptr, nullptr, 8, nullptr);
}
