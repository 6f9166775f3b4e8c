#include "device/MostRecentPresetList.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
std::vector<int32_t> entries (const MostRecentPresetList& list)
{
    return { list.presets.begin(), list.presets.end() };
}

MostRecentPresetList listOf (std::initializer_list<int32_t> front_first, int32_t limit = 10)
{
    MostRecentPresetList list (limit);
    for (auto p : front_first)
        list.presets.add (p);
    return list;
}
} // namespace

TEST (MostRecentPresetList, AddMovesToTheFrontAndKeepsTheLimit)
{
    struct Case { std::vector<int32_t> before; int32_t limit; int32_t added; std::vector<int32_t> after; };
    const Case cases[] = {
        { {}, 10, 4, { 4 } },
        { { 7, 5, 9 }, 10, 5, { 5, 7, 9 } },
        { { 5, 7, 5, 9, 5 }, 10, 5, { 5, 7, 9 } },
        { { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 }, 10, 42, { 42, 0, 1, 2, 3, 4, 5, 6, 7, 8 } },
        { { 1, 2 }, 0, 3, { 3 } },
        { { 1, 2 }, -4, 3, { 3 } },
        // Already in front: kept as it is unless a copy or the limit says otherwise.
        { { 5, 7, 9 }, 10, 5, { 5, 7, 9 } },
        { { 5, 7, 5 }, 10, 5, { 5, 7 } },
        { { 1, 2, 3 }, 2, 1, { 1, 2 } },
        { { 3, 4 }, 0, 3, { 3 } },
    };
    for (const auto& c : cases)
    {
        MostRecentPresetList list (c.limit);
        for (auto p : c.before)
            list.presets.add (p);
        list.Add (c.added);
        EXPECT_EQ (entries (list), c.after) << "adding " << c.added;
        EXPECT_GE (list.limit, 1);
    }
}

TEST (MostRecentPresetList, StoredTextRoundTripsFrontFirst)
{
    EXPECT_EQ (listOf ({ 12, 5, 130 }).ToText(), "12,5,130,");
    EXPECT_EQ (listOf ({}).ToText(), "");

    struct Case { const char* text; int32_t limit; std::vector<int32_t> restored; };
    const Case cases[] = {
        { "12,5,130,", 10, { 12, 5, 130 } },
        { "", 10, {} },
        { ",,,", 10, {} },
        { "3,,4", 10, { 3, 4 } },
        { " 7,-2,12abc,x", 10, { 7, -2, 12, 0 } },
        { "99999999999,", 10, { std::numeric_limits<int32_t>::max() } },
        { "1,2,3,4,", 2, { 1, 2 } },
        { "1,2,", 0, { 1 } },
    };
    for (const auto& c : cases)
    {
        MostRecentPresetList list (c.limit);
        list.presets.add (77); // replaced, not merged
        list.FromText (c.text);
        EXPECT_EQ (entries (list), c.restored) << "text \"" << c.text << "\"";
    }
}
