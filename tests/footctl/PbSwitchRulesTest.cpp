/*
 * Checks the switch rules through tables of inputs and expected results: show-count settings
 * against modes, the arrangement of 12 slots, and the colour a ring shows. Two helpers turn a slot
 * layout into text, so a whole arrangement is compared as one string and a mismatch prints both in
 * full.
 */
#include "footctl/PbSwitchRules.h"

#include <gtest/gtest.h>

namespace
{
using namespace PbSwitchRules;

// Lists the visible slots by index. Each number is followed by a space, the last one too, so
// expected strings must end in a space.
std::string Shown (const SLOT_LAYOUT& slots)
{
    std::string s;
    for (int k = 0; k < 12; ++k)
        if (slots.shown[(size_t) k])
            s += std::to_string (k) + " ";
    return s;
}

// Lists the switch held by each of the 12 slots in slot order, hidden slots included.
std::string Switches (const SLOT_LAYOUT& slots)
{
    std::string s;
    for (int k = 0; k < 12; ++k)
        s += std::to_string (slots.switchOfSlot[(size_t) k]) + " ";
    return s;
}

TEST (PbSwitchRules, SettingToShowMode)
{
    // Settings outside 3, 6, 9 and 12, here 0 and 7, fall back to SHOW_12.
    const struct { int setting; SHOW_MODE mode; } cases[] = {
        { 3, SHOW_3 }, { 6, SHOW_6 }, { 9, SHOW_9 }, { 12, SHOW_12 }, { 0, SHOW_12 }, { 7, SHOW_12 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (ShowModeFromSetting (c.setting), c.mode) << c.setting;
    // The modes are the values 0 to 3, and each must survive the trip to a setting and back.
    for (int mode = 0; mode < 4; ++mode)
        EXPECT_EQ (ShowModeFromSetting (SettingFromShowMode (mode)), mode);
}

TEST (PbSwitchRules, SlotsForEachShowCountAndView)
{
    const std::string straight = "0 1 2 3 4 5 6 7 8 9 10 11 ";
    // Switches and slots both count from 0. For SHOW_9 in view 1, slots 0 to 2 are shown and hold
    // 9 10 11, so the last three switches appear in the top slots; in view 0, slots 9 to 11 hold 6
    // 7 8, which completes switches 0 to 8.
    const struct { int mode, view, arrangement; std::string switches, shown; } cases[] = {
        { SHOW_12, 2, 0, straight, "0 1 2 3 4 5 6 7 8 9 10 11 " },
        { SHOW_3, 0, 0, straight, "0 1 2 " },
        { SHOW_3, 3, 0, straight, "9 10 11 " },
        { SHOW_6, 0, 1, straight, "0 1 2 6 7 8 " },
        { SHOW_6, 1, 1, straight, "3 4 5 9 10 11 " },
        // Arrangement 0: view 1 shows switches 7 to 12 (slots 3 to 5 and 9 to 11 hold 6 to 11).
        { SHOW_6, 1, 0, "0 1 2 6 7 8 3 4 5 9 10 11 ", "3 4 5 9 10 11 " },
        { SHOW_6, 2, 0, "0 1 2 6 7 8 3 4 5 9 10 11 ", "0 1 2 6 7 8 " },  // views 2 and 3 act as 0
        { SHOW_9, 1, 0, "9 10 11 3 4 5 0 1 2 6 7 8 ", "0 1 2 " },
        { SHOW_9, 0, 0, "0 1 2 3 4 5 9 10 11 6 7 8 ", "0 1 2 3 4 5 9 10 11 " },
    };
    for (const auto& c : cases)
    {
        const auto slots = ArrangeSlots (c.mode, c.view, c.arrangement);
        EXPECT_EQ (Switches (slots), c.switches) << c.mode << "/" << c.view;
        EXPECT_EQ (Shown (slots), c.shown) << c.mode << "/" << c.view;
    }
}

TEST (PbSwitchRules, RingColourShown)
{
    RING_CONTEXT context;
    context.categoryDefault.fill (FS_COLOR_OFF);
    context.categoryDefault[4] = FS_COLOR_GREEN;  // from global 6108
    context.categoryDefault[10] = FS_COLOR_TEAL;  // from 7426
    // Entries count from 0: per-preset value 3 and override 2 both reach this one.
    context.presetColour[2] = FS_COLOR_PINK;
    context.presetColour[5] = FS_COLOR_DEFAULT;
    context.presetCategory[5] = 8;
    context.presetFunction[5] = 1;
    context.presetColour[6] = FS_COLOR_DEFAULT;
    context.presetCategory[6] = 9;

    // Input order is colour, category, function, per-preset value, override, where -1 means no
    // override. Override 5 has the default colour, so its own category 8 and function 1 decide the
    // result, not the input's red.
    const struct { RING_INPUT input; int32_t colour; const char* what; } cases[] = {
        { { FS_COLOR_RED, 4, 0, 0, -1 }, FS_COLOR_RED, "own colour" },
        { { FS_COLOR_DEFAULT, 4, 0, 0, -1 }, FS_COLOR_GREEN, "category default" },
        { { FS_COLOR_DEFAULT, 10, 0, 0, -1 }, FS_COLOR_TEAL, "category 10 default" },
        { { FS_COLOR_DEFAULT, 8, 4, 0, -1 }, FS_COLOR_PURPLE, "looper Undo/Erase" },
        { { FS_COLOR_DEFAULT, 8, 7, 0, -1 }, FS_COLOR_OFF, "looper beyond its functions" },
        { { FS_COLOR_DEFAULT, 0, 0, 0, -1 }, FS_COLOR_OFF, "category 0" },
        { { FS_COLOR_BLUE, 9, 0, 3, -1 }, FS_COLOR_PINK, "per-preset switch 3 (value 1 = 3)" },
        { { FS_COLOR_BLUE, 9, 0, 0, -1 }, FS_COLOR_BLUE, "per-preset value 0: own colour" },
        { { FS_COLOR_BLUE, 9, 0, 25, -1 }, FS_COLOR_BLUE, "per-preset value beyond 24" },
        { { FS_COLOR_RED, 4, 0, 0, 2 }, FS_COLOR_PINK, "override's colour" },
        { { FS_COLOR_RED, 4, 0, 0, 5 }, FS_COLOR_GREEN, "override at default: its looper function" },
        { { FS_COLOR_RED, 4, 0, 0, 6 }, FS_COLOR_OFF, "override in category 9 at default" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (ShownRingColour (c.input, context), c.colour) << c.what;
}
} // namespace
