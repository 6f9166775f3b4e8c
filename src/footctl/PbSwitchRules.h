#pragma once
// The switch-layout editor's rules that need no widget: which switch each of
// the twelve footswitch slots shows and which slots are dimmed for a show
// count and view, and the ring colour a switch shows.
#include "device/FootControllerCatalogue.h"
#include "device/FootControllerIds.h"

#include <array>

namespace PbSwitchRules
{
/** Show modes: how many switches the chosen controller has. */
enum SHOW_MODE : int32_t
{
    SHOW_3 = 0,
    SHOW_6 = 1,
    SHOW_9 = 2,
    SHOW_12 = 3
};

/** The show mode of a PB_DEVICE setting: 3, 6 and 9 switches, anything else twelve. */
SHOW_MODE ShowModeFromSetting (int switchCount) noexcept;
/** The PB_DEVICE setting of a show mode. */
int SettingFromShowMode (int mode) noexcept;

/** The switch each slot 0 to 11 shows and whether the slot is at full strength. */
struct SLOT_LAYOUT
{
    std::array<int, kPbLayoutSwitchCount> switchOfSlot {};
    std::array<bool, kPbLayoutSwitchCount> shown {};
};

/** The slots for a show mode and view; `arrangement` is the six-switch
    arrangement global (0 groups switches 1-6 and 7-12). */
SLOT_LAYOUT ArrangeSlots (int showMode, int view, int arrangement) noexcept;

/** What the ring colour of a switch depends on. */
struct RING_INPUT
{
    int32_t ownColour = 0;          ///< the switch's ring colour
    int32_t tapCategory = 0;
    int32_t tapFunction = 0;
    int32_t tapValue1 = 0;
    int32_t presetOverride = -1;    ///< -1 none, else p
};

/** What the editor knows of the unit's defaults and per-preset switches. */
struct RING_CONTEXT
{
    /** Default colour by category 0-13 (from the globals; 12 where none). */
    std::array<int32_t, kPbCategoryCount> categoryDefault {};
    std::array<int32_t, kPbPresetSwitchCount> presetColour {};
    std::array<int32_t, kPbPresetSwitchCount> presetCategory {};
    std::array<int32_t, kPbPresetSwitchCount> presetFunction {};
};

/** The default colour of a category: the looper (8) by function, categories
    without a global (0, 9 and unknown ones) Off. */
int32_t DefaultRingColour (const RING_CONTEXT& context, int32_t category, int32_t function) noexcept;

/** The FS_COLOR value the switch's button shows. */
int32_t ShownRingColour (const RING_INPUT& input, const RING_CONTEXT& context) noexcept;
} // namespace PbSwitchRules
