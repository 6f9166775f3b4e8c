#pragma once
// Where the unit keeps its foot-controller switches: every field of a switch
// record is a generic parameter of the foot-controller block (effect 199:
// the nine layouts) or of the preset foot-controller block (effect 200: the
// 24 per-preset switches and the per-preset overrides of the layout
// switches). Integers are read with sub-function 27, a text with
// sub-function 26 on its first character (the display text is the whole
// text), and everything is written with sub-function 9 and the value as a
// float. Texts travel one character per parameter, 0 past the end.
//
// With L the layout, S the switch, k = 12L + S, P the per-preset switch,
// i the element and j the link:
//
//   field              layout tap (199)     layout hold (199)    preset tap (200)  preset hold (200)
//   category           k                    972 + k              P                 216 + P
//   function           108 + k              1080 + k             24 + P            240 + P
//   display mode       216 + k              1188 + k             48 + P            264 + P
//   text i (0-10)      2241 + 11k + i       3429 + 11k + i       432 + 11P + i     696 + 11P + i
//   value i (0-5)      324 + 6k + i         1296 + 6k + i        72 + 6P + i       288 + 6P + i
//   ring colour        4618 + k             -                    1069 + P          -
//   layout link j      4730 + 108j + k      5162 + 108j + k      1093 + 24j + P    1189 + 24j + P
//   view link j        5645 + 108j + k      6077 + 108j + k      1333 + 24j + P    1429 + 24j + P
//
//   layout name character i (0-31): effect 199, 1944 + 32L + i
//   per-preset override of layout switch (L, S): effect 200, 960 + k
//
// The jobs of the device manager's job thread walk the step lists below one
// blocking request at a time:
// @code
//     PB_FUNCTION_MAP map;
//     if (GetLayoutSwitchMap (layout, sw, false, map))
//     {
//         PB_FUNCTION_READER reader (map, PbLinksFor (viewLinksSupported));
//         while (auto* step = reader.Next())
//         {
//             if (exitRequested) break;
//             ... request step->subFunction for (map.effectId, step->paramId) ...
//             if (ok) reader.Succeeded (replyValue, replyText); else reader.Failed();
//         }
//         tap = reader.GetRecord();
//     }
//     for (auto& write : GetFunctionWriteSteps (tap, map, links))
//         if (exitRequested || ! SendParamAndWait (write.effectId, write.paramId, write.subFunction, (float) write.value))
//             break;
// @endcode
#include "device/FootControllerRecords.h"

#include <functional>

constexpr uint16_t kFootControllerEffectId = 199;  ///< the nine layouts
constexpr uint16_t kPresetPbEffectId = 200;        ///< the per-preset switches of the current preset

/** Fields of a function record, in the order the jobs read and write them. */
enum PB_FIELD : int32_t
{
    PB_FIELD_CATEGORY = 0,
    PB_FIELD_FUNCTION,
    PB_FIELD_DISPLAY_MODE,
    PB_FIELD_TEXT,          ///< element = character
    PB_FIELD_VALUE,         ///< element = value 0 to 5
    PB_FIELD_RING_COLOUR,
    PB_FIELD_LAYOUT_LINK,   ///< element = link 0 to 2
    PB_FIELD_VIEW_LINK      ///< element = link 0 to 2
};

/** Which links a function's reads and writes include. */
enum PB_LINKS : int32_t
{
    PB_LINKS_NONE = 0,          ///< the per-preset copy and paste
    PB_LINKS_LAYOUT,            ///< layout links only (firmware without view links)
    PB_LINKS_LAYOUT_AND_VIEW    ///< layout and view links
};

/** Links of a layout switch: view links only when the device manager's
    CheckLayoutViewLinks allows them. */
inline PB_LINKS PbLinksFor (bool viewLinks) noexcept { return viewLinks ? PB_LINKS_LAYOUT_AND_VIEW : PB_LINKS_LAYOUT; }

//==============================================================================
/** The parameters of one function slot: the tap or hold function of a layout
    switch or of a per-preset switch. -1 marks a field the slot lacks. */
struct PB_FUNCTION_MAP
{
    uint16_t effectId = 0;
    int32_t category = -1;
    int32_t function = -1;
    int32_t displayMode = -1;
    int32_t textStart = -1;                     ///< first of kPbCustomTextLength characters
    int32_t valueStart = -1;                    ///< first of kPbValueCount values
    int32_t ringColour = -1;                    ///< -1 for hold functions
    int32_t layoutLinks[kPbLinkCount] { -1, -1, -1 };
    int32_t viewLinks[kPbLinkCount] { -1, -1, -1 };

    /** The parameter of one field element; -1 when the slot has no such
        field or the element is out of range. */
    int32_t GetParamId (PB_FIELD field, int element = 0) const noexcept;
};

/** The map of the tap (hold false) or hold function of switch `sw` of
    `layout`; false, leaving `map` alone, for a layout outside 0..8 or a
    switch outside 0..11. */
bool GetLayoutSwitchMap (int32_t layout, int32_t sw, bool hold, PB_FUNCTION_MAP& map) noexcept;

/** The map of a per-preset switch's function; false outside 0..23. */
bool GetPresetSwitchMap (int32_t presetSwitch, bool hold, PB_FUNCTION_MAP& map) noexcept;

/** Effect-199 parameter of character `index` (0 to 31) of a layout's name; -1 out of range. */
int32_t GetLayoutNameParamId (int32_t layout, int32_t index = 0) noexcept;

/** Effect-200 parameter of the per-preset override of a layout switch; -1 out of range. */
int32_t GetSwitchOverrideParamId (int32_t layout, int32_t sw) noexcept;

//==============================================================================
/** The unit's 16-bit integer as a signed number. */
constexpr int32_t SignExtend16 (uint32_t raw) noexcept { return (int32_t) (int16_t) (uint16_t) (raw & 0xFFFFu); }

/** Code points of the first `length` characters of `text`, 0 past its end. */
void TextToCodePoints (const juce::String& text, int length, int32_t* codes);

/** The text that `length` character parameters hold: up to the first 0 (or
    a value that is no character). This is the display text the unit gives
    for a read of the first character. */
juce::String TextFromCodePoints (const int32_t* codes, int length);

//==============================================================================
/** One request of a job: a read of, or a write to, one parameter. */
struct PB_PARAM_STEP
{
    PB_FIELD field;
    int32_t element;        ///< character, value or link index; 0 for single fields
    uint16_t effectId;
    uint16_t paramId;
    int32_t subFunction;    ///< 27 integer read, 26 text read, 9 write, 15 reset
    int32_t value;          ///< writes: sent as a float. Reads: stored when an optional read fails
    bool required;          ///< reads: a failure ends the function's reads and leaves it invalid
};

/** The reads of one function in job order: category, function, display mode,
    the text (one read of the first character), the six values, the ring
    colour (tap only), then for each link j the layout link (-1 when its read
    fails) and, with view links, the view link (0 when its read fails). */
std::vector<PB_PARAM_STEP> GetFunctionReadSteps (const PB_FUNCTION_MAP& map, PB_LINKS links);

/** The writes of one function in job order: category, function, display
    mode, the 11 text characters, the six values, the ring colour (tap only),
    then for each link j the layout link (none for a link the copy could not
    read) and, with view links, the view link. Empty for an invalid record. */
std::vector<PB_PARAM_STEP> GetFunctionWriteSteps (const PB_FUNCTION& record, const PB_FUNCTION_MAP& map, PB_LINKS links);

/** The writes that reset one function's fields on the unit: 0 with
    sub-function 15 to the category, function, display mode, the 11
    characters, the six values and the ring colour (tap only); no links. */
std::vector<PB_PARAM_STEP> GetFunctionClearSteps (const PB_FUNCTION_MAP& map);

/** The 32 writes of a layout name: one code point per character, 0 past the
    end. Empty for a layout outside 0..8. */
std::vector<PB_PARAM_STEP> GetLayoutNameWriteSteps (int32_t layout, const juce::String& name);

/** Stores a successful read into the record: the display text for the text,
    the value sign-extended from 16 bits for the six values, else the value. */
void ApplyFunctionRead (PB_FUNCTION& record, const PB_PARAM_STEP& step, uint32_t value, const juce::String& displayText);

/** Follows the reads of one function as a job performs them: the next step,
    then Succeeded or Failed. The record starts cleared and becomes valid
    once every required read has succeeded; a failed required read ends the
    walk and leaves it invalid, a failed link read stores the link's fallback. */
class PB_FUNCTION_READER
{
public:
    PB_FUNCTION_READER (const PB_FUNCTION_MAP& map, PB_LINKS links);

    /** The next read; null when the walk has ended. */
    const PB_PARAM_STEP* Next() const noexcept;
    void Succeeded (uint32_t value, const juce::String& displayText);
    void Failed();

    const PB_FUNCTION& GetRecord() const noexcept { return record; }

private:
    void Advance();

    std::vector<PB_PARAM_STEP> steps;
    size_t next = 0;
    size_t requiredCount = 0;
    PB_FUNCTION record;
};

//==============================================================================
// Records to parameter values and back, in one sweep: what the unit holds
// after a paste of the record, and the record a copy reads back. A read
// answers false when the unit has no value there (the read fails).

using PB_VALUE_READ = std::function<bool (uint16_t effectId, uint16_t paramId, int32_t& value)>;
using PB_VALUE_WRITE = std::function<void (uint16_t effectId, uint16_t paramId, int32_t value)>;

/** Writes a function's parameter values (nothing for an invalid record). */
void StoreFunction (const PB_FUNCTION& record, const PB_FUNCTION_MAP& map, PB_LINKS links, const PB_VALUE_WRITE& write);

/** Reads a function as the copy jobs do; the text is the text of its
    characters. Returns whether the record came back valid. */
bool LoadFunction (PB_FUNCTION& record, const PB_FUNCTION_MAP& map, PB_LINKS links, const PB_VALUE_READ& read);

/** Writes a valid layout to layout `target`: its name, each switch's tap and
    hold functions with links, and each switch's override. Nothing for an
    invalid layout or a target outside 0..8. */
void StoreLayout (const PB_LAYOUT& layout, int32_t target, PB_LINKS links, const PB_VALUE_WRITE& write);

/** Reads layout `source` as the layout copy does: the name, every switch's
    functions with links and its override (-1 when its read fails). False,
    with `layout` cleared, when the source is outside 0..8 or the name read
    fails; else the layout is valid. */
bool LoadLayout (PB_LAYOUT& layout, int32_t source, PB_LINKS links, const PB_VALUE_READ& read);

/** Writes a per-preset switch's tap and hold functions (no links, no override). */
void StorePresetSwitch (const PB_SWITCH& record, int32_t presetSwitch, const PB_VALUE_WRITE& write);

/** Reads a per-preset switch's functions as the switch copy does (no links;
    the override stays -1). False outside 0..23. */
bool LoadPresetSwitch (PB_SWITCH& record, int32_t presetSwitch, const PB_VALUE_READ& read);

//==============================================================================
/** One parameter of effect 199 or 200 that holds a switch or layout field,
    with the value the unit holds after the clear jobs (0; -1 for the
    overrides). Character parameters name their text group. */
struct PB_PARAM_INFO
{
    uint16_t paramId;
    int32_t defaultValue;
    uint16_t textStart;     ///< first character of the text the parameter belongs to
    uint8_t textLength;     ///< 0 when the parameter is no character
};

/** Every mapped parameter of effect 199 or 200 in ascending id order; empty
    for any other effect. This is what a simulated unit seeds its blocks with.
    The list is built once and lives as long as the program. */
const std::vector<PB_PARAM_INFO>& GetFootControllerParams (uint16_t effectId);

/** Whether `paramId` is a character of a layout name or custom text of the
    effect; then the text's first parameter and its length. */
bool FindFootControllerTextGroup (uint16_t effectId, uint16_t paramId, uint16_t& textStart, int32_t& textLength);
