#pragma once
// The foot-controller parameters that are no field of a switch record: the
// ring colours, the globals the switch editors read, the EZ-mode and follow
// parameters that tie the editor to the unit's own display, the mini-display
// texts, and the rules that turn a function's value fields into value lists
// (the unit's presets, bank positions and the chosen block's channels).
// FootControllerMap.h holds the switch records' parameters.
#include "device/FootControllerMap.h"

#include <cstdint>

/** Ring colour of a switch or swatch (parameter 4618 + n of effect 199, 1069 + p of effect 200). */
enum FS_COLOR : int32_t
{
    FS_COLOR_DEFAULT = 0,   ///< the colour follows the function's category
    FS_COLOR_RED,
    FS_COLOR_ORANGE,
    FS_COLOR_YELLOW,
    FS_COLOR_GREEN,
    FS_COLOR_BLUE,
    FS_COLOR_CYAN,
    FS_COLOR_PURPLE,
    FS_COLOR_WHITE,
    FS_COLOR_PINK,
    FS_COLOR_TEAL,
    FS_COLOR_YELLOW_GREEN,
    FS_COLOR_OFF,
    FS_COLOR_COUNT
};

constexpr uint16_t kPbGlobalEffectId = 1;   ///< ID_GLOBAL

/** Parameters of effect 1 that the switch editors read (sub-function 27). */
enum PB_GLOBAL_PARAM : int32_t
{
    GLOBAL_PB_BANKSIZE = 67,                ///< presets per bank: the end of the bank-position lists
    GLOBAL_PB_PB4_PB10_MODE = 7425          ///< six-switch arrangement: 0 groups 1-6 and 7-12
};

/** The globals that hold the default ring colours, one per category that has one. */
constexpr int kPbDefaultColourCount = 11;
extern const int32_t kPbDefaultColourParams[kPbDefaultColourCount];

/** The global holding the default ring colour of a category (1-7, 10-13); -1 for the others. */
int32_t GetDefaultColourParam (int32_t category) noexcept;

/** Parameters of effect 199 outside the switch records. */
enum PB_PARAM : int32_t
{
    PB_PARAM_TAP_CATEGORY = 0,              ///< + n; the switch records' first parameters (FootControllerMap.h)
    PB_PARAM_TAP_FUNCTION = 108,
    PB_PARAM_TAP_DISPLAY = 216,
    PB_PARAM_TAP_VALUES = 324,              ///< + 6n + k
    PB_PARAM_HOLD_CATEGORY = 972,
    PB_PARAM_HOLD_FUNCTION = 1080,
    PB_PARAM_HOLD_DISPLAY = 1188,
    PB_PARAM_HOLD_VALUES = 1296,            ///< + 6n + k
    PB_PARAM_EZ_MODE = 2232,                ///< 1 on, 0 off
    PB_PARAM_EZ_DEVICE = 2233,              ///< the followed controller d
    PB_PARAM_EZ_SWITCH = 2234,              ///< the unit's selected switch; 12 or more: none
    PB_PARAM_EZ_SWITCH_ALT = 2235,          ///< the same, where the device manager names it
    PB_PARAM_EZ_DEVICE_COUNT = 2236,
    PB_PARAM_CUR_LAYOUT_PB1 = 2237,         ///< to 2240: layout (L + 1) shown by controller d
    PB_PARAM_EZ_LAYOUT = 4617,              ///< the unit's current layout
    PB_PARAM_EZ_SWITCH_COUNT = 4726,        ///< + d: switches of controller d (3, 6, 9 or 12)
    PB_PARAM_VERSION_PB1 = 5594,            ///< to 5597: firmware of controller d; 0 not connected
    PB_PARAM_MINI_LAYOUT = 5602,            ///< the layout the mini-display texts report
    PB_PARAM_MINI_TEXT = 5603,              ///< + S: tap and hold text of switch S
    PB_PARAM_CUR_WINDOW_PB1 = 5640,         ///< to 5643: view (v + 1) shown by controller d
    PB_PARAM_EZ_WINDOW_ID = 5644,           ///< the unit's current view 0 to 3
    PB_PARAM_RING_COLOUR = 4618,            ///< + n
    PB_PARAM_TAP_TEXT = 2241,               ///< + 11n + j
    PB_PARAM_HOLD_TEXT = 3429,              ///< + 11n + j
    PB_PARAM_LAYOUT_NAME = 1944             ///< + 32L + i
};

/** Parameters of effect 200 that the switch-layout editor reads. */
enum PB_PRESET_PARAM : int32_t
{
    PP_PARAM_TAP_CATEGORY = 0,              ///< + p
    PP_PARAM_TAP_FUNCTION = 24,             ///< + p
    PP_PARAM_OVERRIDE = 960,                ///< + n: -1 none, else p
    PP_PARAM_RING_COLOUR = 1069             ///< + p
};

constexpr int kPbFollowTargetCount = 4;     ///< controllers d = 0 to 3
constexpr int kPbViewCount = 4;             ///< views 0 to 3
constexpr int kPbMiniTextLength = 11;       ///< characters of one mini-display text

/** The category whose value 1 names a per-preset switch (p + 1). */
constexpr int32_t kPbPerPresetCategory = 9;
/** The category whose value 1 names a block of the effect list. */
constexpr int32_t kPbEffectCategory = 4;
/** The category whose value fields name presets. */
constexpr int32_t kPbPresetCategory = 2;
/** The looper category, whose default ring colour follows the function. */
constexpr int32_t kPbLooperCategory = 8;

/** Splits the 32-byte text field of a mini-display reply (5603 + S): the tap
    text in bytes 0 to 10, the hold text in bytes 11 to 21, each ending at its
    first zero byte. */
void DecodeMiniDisplayTexts (const char (&raw)[32], juce::String& tap, juce::String& hold);

//==============================================================================
/** The blocks behind the 63 positions of the effect lists of category 4 (the
    channel functions' list B; list A names the same blocks, leaving some
    empty). This is also the TK7's block list of the layout files. */
constexpr int kPbEffectListCount = 63;
extern const uint16_t kPbEffectListIds[kPbEffectListCount];

/** The block behind a position of the effect list; 0 outside it. */
uint16_t GetPbEffectListId (int32_t position) noexcept;

/** Channels (1, 2 or 4) of the block behind a position of the effect list;
    1 outside the list or for a block the type table does not know. */
int32_t GetPbEffectChannelCount (int32_t position) noexcept;

//==============================================================================
/** What a value field of a function offers. */
enum PB_VALUE_LIST_KIND : int32_t
{
    PB_VALUES_CATALOGUE = 0,    ///< the field's range and names
    PB_VALUES_PRESETS,          ///< the unit's preset names, values 0 to the last preset
    PB_VALUES_BANK_POSITIONS,   ///< the field's lowest value up to the bank size (global 67)
    PB_VALUES_CHANNELS          ///< channel names, only as many as the chosen block has
};

/** The value list of field `field` (0 to 5) of a function. Category 2:
    field 0 of functions 0 and 2, field 1 of function 2 and fields 2 and 3 of
    function 4 name presets; field 0 of functions 1 and 3 and field 1 of
    function 3 are bank positions. Category 4: the channel fields of
    functions 1 to 3. */
PB_VALUE_LIST_KIND GetPbValueListKind (int32_t category, int32_t function, int32_t field) noexcept;

/** For a channel field: the number of channel entries offered when the chosen
    block has `channelCount` channels, and the value of the first one (0 "A",
    1 "B"). The upper limit of "Chan Inc / Dec" starts at "B" and offers one
    less (at least 1). False for a field that lists no channels. */
bool GetPbChannelFieldRange (int32_t function, int32_t field, int32_t channelCount, int32_t& first, int32_t& count) noexcept;
