// The parameter-name tables and the lookups of the device's layout manager.
#include "model/LayoutManagerTK7.h"
#include "model/ParamNameTables.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace
{
// Counts the rows before the terminator, whose id is -1. The table must have that row, as nothing
// else stops the loop. A table holding only the terminator gives 0.
int CountRows (const ID_STRING* rows)
{
    int n = 0;
    while (rows[n].id != -1)
        ++n;
    return n;
}

TEST (ParamNameTables, EveryTypeHasItsListedRowCount)
{
    // Rows per table as the name list gives them; 2,046 in all.
    const std::map<int, int> expected {
        { 1, 176 }, { 2, 141 }, { 3, 25 }, { 5, 3 }, { 7, 37 }, { 8, 21 }, { 9, 33 }, { 10, 143 },
        { 11, 105 }, { 12, 71 }, { 13, 89 }, { 14, 121 }, { 15, 95 }, { 16, 32 }, { 17, 57 },
        { 18, 21 }, { 19, 36 }, { 20, 25 }, { 21, 12 }, { 22, 22 }, { 23, 116 }, { 24, 42 },
        { 25, 44 }, { 26, 12 }, { 28, 23 }, { 29, 2 }, { 30, 6 }, { 31, 42 }, { 32, 67 },
        { 33, 35 }, { 34, 15 }, { 35, 19 }, { 36, 13 }, { 37, 37 }, { 38, 49 }, { 39, 40 },
        { 40, 15 }, { 41, 10 }, { 42, 10 }, { 43, 10 }, { 46, 26 }, { 47, 26 }, { 50, 24 },
        { 51, 25 }, { 52, 6 }, { 53, 13 }, { 54, 7 }, { 55, 13 }, { 56, 29 }, { 57, 51 }, { 58, 0 } };

    std::map<int, int> found;
    // Keyed by row address, so a table shared by several types adds to the total once. The listed
    // counts sum to 2092; types 41 to 43 share 10 rows and types 46 and 47 share 26, which takes
    // off 20 and 26 and leaves 2046.
    std::set<const ID_STRING*> distinct;
    int total = 0;

    for (auto* table = kParamNameTables; table->type != -1; ++table)
    {
        // The stored count is kept apart from the terminator, so adding a row means changing both.
        EXPECT_EQ (CountRows (table->rows), table->rowCount) << "type " << table->type;
        found[table->type] = CountRows (table->rows);
        if (distinct.insert (table->rows).second)
            total += CountRows (table->rows);
    }

    // Comparing whole maps also catches a type that is missing or was added, not just a wrong
    // count.
    EXPECT_EQ (found, expected);
    EXPECT_EQ (total, 2046);
    EXPECT_EQ (FindParamNameTable (41)->rows, FindParamNameTable (43)->rows);
    EXPECT_EQ (FindParamNameTable (46)->rows, FindParamNameTable (47)->rows);
    // A type without a table gives null, which differs from type 58, whose table exists and has no
    // rows.
    EXPECT_EQ (FindParamNameTable (44), nullptr);
}

// One name looked up for one effect type. The expected id is -1 when the name is not found or the
// type is answered without a table, and 666 for other types that have no table.
struct LookupCase
{
    int type;
    const char* name;
    int id;
};

class ParamLookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P (ParamLookup, ResolvesNamesPerEffectType)
{
    // A freshly built manager is enough: no names are registered before the lookup.
    TK7EffectLayoutManager manager;
    auto& c = GetParam();
    EXPECT_EQ (manager.LookupParamId (c.type, c.name), c.id) << "type " << c.type << " " << c.name;
}

// The same name can have different ids under different types, and several names can share an id
// within one type, so neither one alone identifies a parameter.
INSTANTIATE_TEST_SUITE_P (Names, ParamLookup, ::testing::Values (
    LookupCase { 1, "GLOBAL_REVERBMIX", 1 },
    LookupCase { 1, "GLOBAL_EFFECTSMIX", 2 },
    LookupCase { 1, "GLOBAL_TUNER_SOURCE", 100 },
    LookupCase { 1, "GLOBAL_USB_GAIN_78", 14881 },
    LookupCase { 7, "COMP_THRESH", 0 },
    LookupCase { 7, "comp_thresh", -1 },          // exact case only
    LookupCase { 7, " COMP_THRESH", -1 },         // no trimming
    LookupCase { 7, "COMP_THRES", -1 },           // whole names only
    LookupCase { 7, "COMP_THRESHOLD", -1 },
    LookupCase { 7, "", -1 },
    LookupCase { 7, "DISTORT_DRIVE", -1 },        // another type's name
    LookupCase { 10, "DISTORT_TYPE", 6 },
    LookupCase { 10, "DISTORT_LEVEL", 1 },
    LookupCase { 10, "DISTORT_ZEROEQ", 65520 },
    LookupCase { 11, "CABINET_VARIOBOX_MIC4", 92 },
    LookupCase { 17, "FLANGER_TYPE", 0 },
    LookupCase { 17, "OLD_FLANGER_TYPE", 0 },     // the older names reuse ids 0 to 23
    LookupCase { 17, "OLD_FLANGER_LFORESET", 23 },
    LookupCase { 42, "INPUT_MODE", 9 },           // types 41 to 43 share one table
    LookupCase { 43, "INPUT_MODE", 9 },
    LookupCase { 47, "OUTPUT_VUR", 17 },
    LookupCase { 53, "MIDIBLOCK_TEST_ROW8", 265 },
    LookupCase { 56, "PB_PARAM_EZ_WINDOW_ID", 5644 },
    LookupCase { 57, "PRESET_PB_SCENE_CS_ALL_OFF", 65522 },
    LookupCase { 58, "ANYTHING", -1 },            // empty table
    LookupCase { 4, "GLOBAL_TUNERMUTE", -1 },     // tuner, shunt and loop types answer -1
    LookupCase { 6, "X", -1 },
    LookupCase { 27, "X", -1 },
    LookupCase { 44, "ANYTHING", 666 },           // types without a table answer 666
    LookupCase { 45, "INPUT_MODE", 666 },
    LookupCase { 48, "X", 666 },
    LookupCase { 0, "X", 666 },
    LookupCase { 59, "X", 666 },
    LookupCase { -1, "X", 666 }));

// An effect id and the type it must map to. The id is held as int and narrowed to 16 bits at the
// call, so keep new cases within 0 to 65535.
struct TypeCase
{
    int effectId;
    int type;
};

class EffectTypeOfId : public ::testing::TestWithParam<TypeCase> {};

TEST_P (EffectTypeOfId, FollowsTheEffectIdMap)
{
    TK7EffectLayoutManager manager;
    EXPECT_EQ (manager.GetEffectType ((uint16_t) GetParam().effectId), GetParam().type) << GetParam().effectId;
}

// Ids are not ordered by type: 59 gives type 10, while 199 gives 56 and 1050 gives 6. Id 300
// answers 0.
INSTANTIATE_TEST_SUITE_P (Ids, EffectTypeOfId, ::testing::Values (
    TypeCase { 1050, 6 }, TypeCase { 199, 56 }, TypeCase { 300, 0 }, TypeCase { 59, 10 }));
} // namespace
