/*
 * Maps a show mode, view and arrangement to a layout of twelve slots, and picks the colour of a
 * switch's ring. The functions keep no state, so a result depends on the arguments alone.
 * ShownRingColour tries its sources in order and hands FS_COLOR_DEFAULT to DefaultRingColour in
 * the preset override and own colour cases.
 */
#include "footctl/PbSwitchRules.h"

namespace PbSwitchRules
{
SHOW_MODE ShowModeFromSetting (int switchCount) noexcept
{
    switch (switchCount)
    {
        case 3: return SHOW_3;
        case 6: return SHOW_6;
        case 9: return SHOW_9;
        default: return SHOW_12;
    }
}

int SettingFromShowMode (int mode) noexcept
{
    switch (mode)
    {
        case SHOW_3: return 3;
        case SHOW_6: return 6;
        case SHOW_9: return 9;
        default: return 12;
    }
}

SLOT_LAYOUT ArrangeSlots (int showMode, int view, int arrangement) noexcept
{
    SLOT_LAYOUT result;
    auto assign = [&result] (std::initializer_list<int> switches) {
        int slot = 0;
        for (int s : switches)
            result.switchOfSlot[(size_t) slot++] = s;
    };
    auto show = [&result] (std::initializer_list<int> slots) {
        for (int s : slots)
            result.shown[(size_t) s] = true;
    };
    assign ({ 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 });

    switch (showMode)
    {
        case SHOW_3:
            // The view is clamped to 0 to 3, which keeps the index inside the array: view 2 shows
            // slots 6 to 8, and view 7 counts as 3 and shows slots 9 to 11.
            for (int s = 3 * juce::jlimit (0, 3, view); s < 3 * juce::jlimit (0, 3, view) + 3; ++s)
                result.shown[(size_t) s] = true;
            break;
        case SHOW_6:
            // Views 2 and 3 behave as view 0.
            if (arrangement == 0)
                assign ({ 0, 1, 2, 6, 7, 8, 3, 4, 5, 9, 10, 11 });
            // View 1 lights slots 3 to 5 and 9 to 11. Under arrangement 0 these hold switches 6 to
            // 11; in the plain order they hold switches 3 to 5 and 9 to 11.
            if (view == 1)
                show ({ 3, 4, 5, 9, 10, 11 });
            else
                show ({ 0, 1, 2, 6, 7, 8 });
            break;
        case SHOW_9:
            if (view == 1)
            {
                assign ({ 9, 10, 11, 3, 4, 5, 0, 1, 2, 6, 7, 8 });
                show ({ 0, 1, 2 });
            }
            else
            {
                // Switches 9 to 11 move to slots 6 to 8, which stay dimmed, so the nine lit slots
                // hold switches 0 to 8.
                assign ({ 0, 1, 2, 3, 4, 5, 9, 10, 11, 6, 7, 8 });
                show ({ 0, 1, 2, 3, 4, 5, 9, 10, 11 });
            }
            break;
        default:
            result.shown.fill (true);
            break;
    }
    return result;
}

int32_t DefaultRingColour (const RING_CONTEXT& context, int32_t category, int32_t function) noexcept
{
    if (category == kPbLooperCategory)
    {
        static constexpr int32_t kLooper[] = { FS_COLOR_RED, FS_COLOR_GREEN, FS_COLOR_ORANGE,
                                               FS_COLOR_BLUE, FS_COLOR_PURPLE, FS_COLOR_PINK };
        return juce::isPositiveAndBelow (function, 6) ? kLooper[function] : FS_COLOR_OFF;
    }
    // This test also guards the array index below against categories without a default.
    if (GetDefaultColourParam (category) < 0)
        return FS_COLOR_OFF;
    return context.categoryDefault[(size_t) category];
}

int32_t ShownRingColour (const RING_INPUT& input, const RING_CONTEXT& context) noexcept
{
    if (juce::isPositiveAndBelow (input.presetOverride, kPbPresetSwitchCount))
    {
        const auto p = (size_t) input.presetOverride;
        const int32_t colour = context.presetColour[p];
        if (colour != FS_COLOR_DEFAULT)
            return colour;
        return DefaultRingColour (context, context.presetCategory[p], context.presetFunction[p]);
    }
    if (input.tapCategory == kPbPerPresetCategory)
    {
        // tapValue1 counts from 1: value 1 reads entry 0, while 0 becomes -1 and falls back to the
        // switch's own colour.
        const int32_t p = input.tapValue1 - 1;
        return juce::isPositiveAndBelow (p, kPbPresetSwitchCount) ? context.presetColour[(size_t) p] : input.ownColour;
    }
    if (input.ownColour != FS_COLOR_DEFAULT)
        return input.ownColour;
    return DefaultRingColour (context, input.tapCategory, input.tapFunction);
}
} // namespace PbSwitchRules
