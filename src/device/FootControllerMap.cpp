/*
 * Turns a switch of a layout or a preset into the parameter ids that hold its tap and hold
 * functions, and builds the ordered reads and writes that move a function between those parameters
 * and a record. Base tables feed a map, the map feeds step lists, and a reader walks the read
 * steps and decides whether the record is complete. The load and store functions run the same
 * steps through caller-supplied callbacks, so they follow the order the device jobs use. A sorted
 * parameter list built from the same maps answers which text a character parameter belongs to.
 */
#include "device/FootControllerMap.h"

#include "link/GenericRequest.h"

#include <algorithm>

namespace
{
/** First parameter of each field for switch 0 of a function slot. A slot's
    switch n adds n (11n for texts, 6n for values); link j adds j strides. */
struct SLOT_BASES
{
    // Signed, because -1 marks a field the slot does not have; GetParamId passes that on and
    // AddStep then leaves the field out.
    int32_t category, function, displayMode, text, value, ringColour, layoutLink, viewLink;
};

// The number fields and values lie back to back: with 108 switches, category takes 0 to 107,
// function 108 to 215, display mode 216 to 323 and the six values each 324 to 971, so the hold
// slot starts at 972.
constexpr SLOT_BASES kLayoutTap { 0, 108, 216, 2241, 324, 4618, 4730, 5645 };
constexpr SLOT_BASES kLayoutHold { 972, 1080, 1188, 3429, 1296, -1, 5162, 6077 };
// Same scheme with 24 switches, in the other effect's id space: the values run from 72 to 215 and
// the hold slot starts at 216. Ids overlap with the layout slots, so an id means nothing without
// its effect id.
constexpr SLOT_BASES kPresetTap { 0, 24, 48, 432, 72, 1069, 1093, 1333 };
constexpr SLOT_BASES kPresetHold { 216, 240, 264, 696, 288, -1, 1189, 1429 };

// Links are stored link by link, not switch by switch: link 0 of every switch comes first, then
// link 1, so the links of one switch lie this far apart.
constexpr int32_t kLayoutLinkStride = kPbLayoutCount * kPbLayoutSwitchCount;   // 108
constexpr int32_t kPresetLinkStride = kPbPresetSwitchCount;                    // 24
// Belongs to kFootControllerEffectId and follows the layout hold values directly: 1296 + 6 * 108 =
// 1944.
constexpr int32_t kLayoutNameBase = 1944;
// Belongs to kPresetPbEffectId although it is indexed by layout and switch. The 108 overrides take
// 960 to 1067, after the preset hold texts, which end at 959.
constexpr int32_t kOverrideBase = 960;

/** The unit puts a parameter written with this sub-function back to its reset value. */
constexpr int32_t kResetSubFunction = GENERIC_SET_PARAM_DOUBLE_CLICK;

// Does no range check; both callers check the switch first. Example for the layout tap slot with n
// = 27: category 27, text 2241 + 11 * 27 = 2538, values 324 + 6 * 27 = 486, layout link 1 at 4730
// + 108 + 27 = 4865.
PB_FUNCTION_MAP MakeMap (const SLOT_BASES& bases, uint16_t effectId, int32_t n, int32_t linkStride) noexcept
{
    PB_FUNCTION_MAP map;
    map.effectId = effectId;
    map.category = bases.category + n;
    map.function = bases.function + n;
    map.displayMode = bases.displayMode + n;
    map.textStart = bases.text + kPbCustomTextLength * n;
    map.valueStart = bases.value + kPbValueCount * n;
    // The missing marker must not be shifted: -1 + 27 would give 26, the id of another switch's
    // category.
    map.ringColour = bases.ringColour < 0 ? -1 : bases.ringColour + n;

    for (int j = 0; j < kPbLinkCount; ++j)
    {
        map.layoutLinks[j] = bases.layoutLink + linkStride * j + n;
        map.viewLinks[j] = bases.viewLink + linkStride * j + n;
    }
    return map;
}

bool IsLayoutSwitch (int32_t layout, int32_t sw) noexcept
{
    return juce::isPositiveAndBelow (layout, kPbLayoutCount) && juce::isPositiveAndBelow (sw, kPbLayoutSwitchCount);
}

// The number of parameters a field spans. GetParamId and ApplyFunctionRead use it as the bound for
// array indexes, so it must match the array sizes in the map and the record.
int ElementCount (PB_FIELD field) noexcept
{
    switch (field)
    {
        case PB_FIELD_TEXT:        return kPbCustomTextLength;
        case PB_FIELD_VALUE:       return kPbValueCount;
        case PB_FIELD_LAYOUT_LINK:
        case PB_FIELD_VIEW_LINK:   return kPbLinkCount;
        case PB_FIELD_CATEGORY:
        case PB_FIELD_FUNCTION:
        case PB_FIELD_DISPLAY_MODE:
        case PB_FIELD_RING_COLOUR: break;
    }
    return 1;
}

// The id is narrowed to 16 bits, so a caller must have ruled out -1 first; it would otherwise turn
// into 65535.
PB_PARAM_STEP MakeStep (PB_FIELD field, int element, uint16_t effectId, int32_t paramId, int32_t subFunction,
                        int32_t value, bool required) noexcept
{
    return { field, element, effectId, (uint16_t) paramId, subFunction, value, required };
}

/** Appends the single field when the slot has it. */
void AddStep (std::vector<PB_PARAM_STEP>& steps, const PB_FUNCTION_MAP& map, PB_FIELD field, int element,
              int32_t subFunction, int32_t value, bool required)
{
    const auto id = map.GetParamId (field, element);
    if (id >= 0)
        steps.push_back (MakeStep (field, element, map.effectId, id, subFunction, value, required));
}

/** The writes of a function's fields in job order, each with its value from `record`. */
std::vector<PB_PARAM_STEP> MakeWrites (const PB_FUNCTION& record, const PB_FUNCTION_MAP& map, PB_LINKS links,
                                       int32_t subFunction)
{
    // The order of these steps matters to callers: DeviceManagerThread::ClearSwitch detects its
    // groups by comparing neighbouring steps, so the three numbers, the text, the values and the
    // ring colour must each stay together.
    std::vector<PB_PARAM_STEP> steps;
    AddStep (steps, map, PB_FIELD_CATEGORY, 0, subFunction, record.category, true);
    AddStep (steps, map, PB_FIELD_FUNCTION, 0, subFunction, record.function, true);
    AddStep (steps, map, PB_FIELD_DISPLAY_MODE, 0, subFunction, record.displayMode, true);

    // The text is written one character per parameter. Unused positions get 0, so a short text
    // also wipes the tail of a longer one already there.
    int32_t codes[kPbCustomTextLength];
    TextToCodePoints (record.customText, kPbCustomTextLength, codes);
    for (int i = 0; i < kPbCustomTextLength; ++i)
        AddStep (steps, map, PB_FIELD_TEXT, i, subFunction, codes[i], true);

    for (int i = 0; i < kPbValueCount; ++i)
        AddStep (steps, map, PB_FIELD_VALUE, i, subFunction, record.values[i], true);

    // Adds nothing for a hold slot, whose ring colour id is -1.
    AddStep (steps, map, PB_FIELD_RING_COLOUR, 0, subFunction, record.ringColour, true);

    if (links != PB_LINKS_NONE)
    {
        for (int j = 0; j < kPbLinkCount; ++j)
        {
            // A layout link that could not be read has no known value, so it is skipped and the
            // target keeps its own. View links have no such marker: an unread one was recorded as
            // 0 and is written as 0.
            if (record.layoutLinks[j] != kPbUnreadLayoutLink)
                AddStep (steps, map, PB_FIELD_LAYOUT_LINK, j, subFunction, record.layoutLinks[j], true);
            if (links == PB_LINKS_LAYOUT_AND_VIEW)
                AddStep (steps, map, PB_FIELD_VIEW_LINK, j, subFunction, record.viewLinks[j], true);
        }
    }
    return steps;
}

/** Reads `length` character parameters from `first` on as the unit's display text of `first`. */
bool ReadText (const PB_VALUE_READ& read, uint16_t effectId, int32_t first, int length, juce::String& text)
{
    // Sized for the longer of the two kinds of text read here; a larger length would overrun it,
    // and the assertion checks that in debug builds only.
    int32_t codes[kPbLayoutNameLength] {};
    jassert (length <= kPbLayoutNameLength);

    // Only the first character decides success; on failure `text` is left untouched.
    if (! read (effectId, (uint16_t) first, codes[0]))
        return false;

    // A later character that fails becomes 0, which ends the text there: if the third read of
    // "SOLO" fails, the result is "SO".
    for (int i = 1; i < length; ++i)
        if (! read (effectId, (uint16_t) (first + i), codes[i]))
            codes[i] = 0;

    text = TextFromCodePoints (codes, length);
    return true;
}

// Hands on id and value but not the sub-function, so it suits plain writes only; a clear step
// would arrive as an ordinary value.
void WriteSteps (const std::vector<PB_PARAM_STEP>& steps, const PB_VALUE_WRITE& write)
{
    for (auto& step : steps)
        write (step.effectId, step.paramId, step.value);
}

//==============================================================================
void AddParams (std::vector<PB_PARAM_INFO>& params, const PB_FUNCTION_MAP& map)
{
    for (auto field : { PB_FIELD_CATEGORY, PB_FIELD_FUNCTION, PB_FIELD_DISPLAY_MODE, PB_FIELD_TEXT, PB_FIELD_VALUE,
                        PB_FIELD_RING_COLOUR, PB_FIELD_LAYOUT_LINK, PB_FIELD_VIEW_LINK })
    {
        for (int element = 0; element < ElementCount (field); ++element)
        {
            const auto id = map.GetParamId (field, element);
            if (id < 0)
                continue;

            // Each character carries the start and length of its whole text, so the group can be
            // found from any position in it. Other fields carry length 0, which is how a lookup
            // tells them apart.
            if (field == PB_FIELD_TEXT)
                params.push_back ({ (uint16_t) id, 0, (uint16_t) map.textStart, (uint8_t) kPbCustomTextLength });
            else
                params.push_back ({ (uint16_t) id, 0, 0, 0 });
        }
    }
}

std::vector<PB_PARAM_INFO> BuildParams (uint16_t effectId)
{
    std::vector<PB_PARAM_INFO> params;
    PB_FUNCTION_MAP map;

    if (effectId == kFootControllerEffectId)
    {
        for (int layout = 0; layout < kPbLayoutCount; ++layout)
        {
            const auto nameStart = GetLayoutNameParamId (layout);
            for (int i = 0; i < kPbLayoutNameLength; ++i)
                params.push_back ({ (uint16_t) (nameStart + i), 0, (uint16_t) nameStart, (uint8_t) kPbLayoutNameLength });

            for (int sw = 0; sw < kPbLayoutSwitchCount; ++sw)
                for (bool hold : { false, true })
                    if (GetLayoutSwitchMap (layout, sw, hold, map))
                        AddParams (params, map);
        }
    }
    else if (effectId == kPresetPbEffectId)
    {
        for (int p = 0; p < kPbPresetSwitchCount; ++p)
            for (bool hold : { false, true })
                if (GetPresetSwitchMap (p, hold, map))
                    AddParams (params, map);

        for (int layout = 0; layout < kPbLayoutCount; ++layout)
            for (int sw = 0; sw < kPbLayoutSwitchCount; ++sw)
                params.push_back ({ (uint16_t) GetSwitchOverrideParamId (layout, sw), PB_SWITCH::kNoOverride, 0, 0 });
    }

    // The loops above go switch by switch while ids are grouped by field, so the list is out of
    // order here. FindFootControllerTextGroup's binary search needs it ascending.
    std::sort (params.begin(), params.end(),
               [] (const PB_PARAM_INFO& a, const PB_PARAM_INFO& b) { return a.paramId < b.paramId; });
    return params;
}

} // namespace

//==============================================================================
int32_t PB_FUNCTION_MAP::GetParamId (PB_FIELD field, int element) const noexcept
{
    // Must come before the switch, since the link cases index their arrays with `element`
    // directly.
    if (! juce::isPositiveAndBelow (element, ElementCount (field)))
        return -1;

    int32_t base = -1;
    switch (field)
    {
        case PB_FIELD_CATEGORY:     base = category; break;
        case PB_FIELD_FUNCTION:     base = function; break;
        case PB_FIELD_DISPLAY_MODE: base = displayMode; break;
        case PB_FIELD_TEXT:         base = textStart; break;
        case PB_FIELD_VALUE:        base = valueStart; break;
        case PB_FIELD_RING_COLOUR:  base = ringColour; break;
        // Links return at once because their ids are a stride apart and already worked out in the
        // map; the other fields are consecutive and take base + element.
        case PB_FIELD_LAYOUT_LINK:  return layoutLinks[element];
        case PB_FIELD_VIEW_LINK:    return viewLinks[element];
    }
    return base < 0 ? -1 : base + element;
}

bool GetLayoutSwitchMap (int32_t layout, int32_t sw, bool hold, PB_FUNCTION_MAP& map) noexcept
{
    if (! IsLayoutSwitch (layout, sw))
        return false;

    // Switches are numbered through all layouts, 12 to a layout: layout 2, switch 3 gives n = 12 *
    // 2 + 3 = 27. On failure `map` is left unchanged.
    map = MakeMap (hold ? kLayoutHold : kLayoutTap, kFootControllerEffectId, kPbLayoutSwitchCount * layout + sw,
                   kLayoutLinkStride);
    return true;
}

bool GetPresetSwitchMap (int32_t presetSwitch, bool hold, PB_FUNCTION_MAP& map) noexcept
{
    if (! juce::isPositiveAndBelow (presetSwitch, kPbPresetSwitchCount))
        return false;

    map = MakeMap (hold ? kPresetHold : kPresetTap, kPresetPbEffectId, presetSwitch, kPresetLinkStride);
    return true;
}

int32_t GetLayoutNameParamId (int32_t layout, int32_t index) noexcept
{
    if (! juce::isPositiveAndBelow (layout, kPbLayoutCount) || ! juce::isPositiveAndBelow (index, kPbLayoutNameLength))
        return -1;
    return kLayoutNameBase + kPbLayoutNameLength * layout + index;
}

int32_t GetSwitchOverrideParamId (int32_t layout, int32_t sw) noexcept
{
    // Layout 2, switch 3 gives 960 + 27 = 987. The -1 for a bad position must be checked before
    // the id is cast to 16 bits.
    return IsLayoutSwitch (layout, sw) ? kOverrideBase + kPbLayoutSwitchCount * layout + sw : -1;
}

//==============================================================================
void TextToCodePoints (const juce::String& text, int length, int32_t* codes)
{
    auto p = text.getCharPointer();

    // The pointer stops at the end of the text, so the rest fills with 0: "AB" with length 4 gives
    // 65, 66, 0, 0. A longer text is cut, and one that fills the length gets no closing 0.
    for (int i = 0; i < length; ++i)
        codes[i] = p.isEmpty() ? 0 : (int32_t) p.getAndAdvance();
}

juce::String TextFromCodePoints (const int32_t* codes, int length)
{
    juce::String text;

    for (int i = 0; i < length; ++i)
    {
        const auto c = codes[i];
        // Ends at the first 0, negative or unrepresentable code; whatever follows is ignored, even
        // if it would be readable.
        if (c <= 0 || ! juce::CharPointer_UTF32::canRepresent ((juce::juce_wchar) c))
            break;
        text += juce::String::charToString ((juce::juce_wchar) c);
    }
    return text;
}

//==============================================================================
std::vector<PB_PARAM_STEP> GetFunctionReadSteps (const PB_FUNCTION_MAP& map, PB_LINKS links)
{
    std::vector<PB_PARAM_STEP> steps;
    AddStep (steps, map, PB_FIELD_CATEGORY, 0, GENERIC_GET_VALUE_INDEX, 0, true);
    AddStep (steps, map, PB_FIELD_FUNCTION, 0, GENERIC_GET_VALUE_INDEX, 0, true);
    AddStep (steps, map, PB_FIELD_DISPLAY_MODE, 0, GENERIC_GET_VALUE_INDEX, 0, true);
    // One step fetches the whole text, unlike the write side with its step per character.
    AddStep (steps, map, PB_FIELD_TEXT, 0, GENERIC_GET_VALUE_WITH_TEXT, 0, true);

    for (int i = 0; i < kPbValueCount; ++i)
        AddStep (steps, map, PB_FIELD_VALUE, i, GENERIC_GET_VALUE_INDEX, 0, true);

    AddStep (steps, map, PB_FIELD_RING_COLOUR, 0, GENERIC_GET_VALUE_INDEX, 0, true);

    // Links must stay last and be the only optional steps: PB_FUNCTION_READER marks the record
    // valid once it has passed as many steps as are required.
    if (links != PB_LINKS_NONE)
    {
        for (int j = 0; j < kPbLinkCount; ++j)
        {
            // The value of a read step is the fallback that PB_FUNCTION_READER::Failed stores when
            // the read fails.
            AddStep (steps, map, PB_FIELD_LAYOUT_LINK, j, GENERIC_GET_VALUE_INDEX, kPbUnreadLayoutLink, false);
            if (links == PB_LINKS_LAYOUT_AND_VIEW)
                AddStep (steps, map, PB_FIELD_VIEW_LINK, j, GENERIC_GET_VALUE_INDEX, 0, false);
        }
    }
    return steps;
}

std::vector<PB_PARAM_STEP> GetFunctionWriteSteps (const PB_FUNCTION& record, const PB_FUNCTION_MAP& map, PB_LINKS links)
{
    // An incomplete record yields no steps, so half-read content never reaches a switch.
    if (! record.valid)
        return {};
    return MakeWrites (record, map, links, GENERIC_SET_PARAM);
}

std::vector<PB_PARAM_STEP> GetFunctionClearSteps (const PB_FUNCTION_MAP& map)
{
    // A default-made record is not checked for validity here, as only its field values are used.
    // Links are left out; the clearing code in DeviceManagerThread adds its own link writes.
    return MakeWrites (PB_FUNCTION(), map, PB_LINKS_NONE, kResetSubFunction);
}

std::vector<PB_PARAM_STEP> GetLayoutNameWriteSteps (int32_t layout, const juce::String& name)
{
    std::vector<PB_PARAM_STEP> steps;
    const auto first = GetLayoutNameParamId (layout);
    if (first < 0)
        return steps;

    int32_t codes[kPbLayoutNameLength];
    TextToCodePoints (name, kPbLayoutNameLength, codes);

    for (int i = 0; i < kPbLayoutNameLength; ++i)
        steps.push_back (MakeStep (PB_FIELD_TEXT, i, kFootControllerEffectId, first + i, GENERIC_SET_PARAM, codes[i], true));
    return steps;
}

void ApplyFunctionRead (PB_FUNCTION& record, const PB_PARAM_STEP& step, uint32_t value, const juce::String& displayText)
{
    const auto element = step.element;
    if (! juce::isPositiveAndBelow (element, ElementCount (step.field)))
    {
        jassertfalse;
        return;
    }

    switch (step.field)
    {
        case PB_FIELD_CATEGORY:     record.category = (int32_t) value; break;
        case PB_FIELD_FUNCTION:     record.function = (int32_t) value; break;
        case PB_FIELD_DISPLAY_MODE: record.displayMode = (int32_t) value; break;
        case PB_FIELD_TEXT:         record.customText = displayText; break;
        // Values are signed 16-bit numbers that arrive in an unsigned word: 0xFFFF is stored as
        // -1.
        case PB_FIELD_VALUE:        record.values[element] = SignExtend16 (value); break;
        case PB_FIELD_RING_COLOUR:  record.ringColour = (int32_t) value; break;
        case PB_FIELD_LAYOUT_LINK:  record.layoutLinks[element] = (int32_t) value; break;
        case PB_FIELD_VIEW_LINK:    record.viewLinks[element] = (int32_t) value; break;
    }
}

//==============================================================================
PB_FUNCTION_READER::PB_FUNCTION_READER (const PB_FUNCTION_MAP& map, PB_LINKS links)
    : steps (GetFunctionReadSteps (map, links))
{
    // A tap slot has 11 required steps (three numbers, the text, six values, the ring colour), a
    // hold slot 10.
    requiredCount = (size_t) std::count_if (steps.begin(), steps.end(), [] (const PB_PARAM_STEP& s) { return s.required; });
}

// Does not advance. The caller must answer each step with one call of Succeeded or Failed, or it
// gets the same step again.
const PB_PARAM_STEP* PB_FUNCTION_READER::Next() const noexcept
{
    return next < steps.size() ? &steps[next] : nullptr;
}

void PB_FUNCTION_READER::Succeeded (uint32_t value, const juce::String& displayText)
{
    if (next >= steps.size())
        return;

    ApplyFunctionRead (record, steps[next], value, displayText);
    // Reached only if no required step failed, since such a failure jumps to the end. The record
    // is thus valid before any link is read, and a failed link does not undo that.
    if (++next == requiredCount)
        record.valid = true;
}

void PB_FUNCTION_READER::Failed()
{
    if (next >= steps.size())
        return;

    const auto& step = steps[next];
    if (step.required)
    {
        // Ends the walk: Next returns null from here on, and the record keeps what was read but
        // stays invalid.
        next = steps.size();
        return;
    }

    ApplyFunctionRead (record, step, (uint32_t) step.value, {});
    ++next;
}

//==============================================================================
void StoreFunction (const PB_FUNCTION& record, const PB_FUNCTION_MAP& map, PB_LINKS links, const PB_VALUE_WRITE& write)
{
    WriteSteps (GetFunctionWriteSteps (record, map, links), write);
}

bool LoadFunction (PB_FUNCTION& record, const PB_FUNCTION_MAP& map, PB_LINKS links, const PB_VALUE_READ& read)
{
    PB_FUNCTION_READER reader (map, links);

    while (auto* step = reader.Next())
    {
        // The step names only the first character, so the text is gathered here from its single
        // parameters instead of being asked for as display text.
        if (step->field == PB_FIELD_TEXT)
        {
            juce::String text;
            if (ReadText (read, step->effectId, step->paramId, kPbCustomTextLength, text))
                reader.Succeeded (0, text);
            else
                reader.Failed();
            continue;
        }

        int32_t value = 0;
        if (read (step->effectId, step->paramId, value))
            reader.Succeeded ((uint32_t) value, {});
        else
            reader.Failed();
    }

    // Replaces the caller's record even on failure, possibly with partly read fields; `valid`
    // tells whether they may be used.
    record = reader.GetRecord();
    return record.valid;
}

void StoreLayout (const PB_LAYOUT& layout, int32_t target, PB_LINKS links, const PB_VALUE_WRITE& write)
{
    if (! layout.valid || ! juce::isPositiveAndBelow (target, kPbLayoutCount))
        return;

    WriteSteps (GetLayoutNameWriteSteps (target, layout.name), write);

    for (int sw = 0; sw < kPbLayoutSwitchCount; ++sw)
    {
        const auto& record = layout.switches[sw];
        PB_FUNCTION_MAP map;

        if (GetLayoutSwitchMap (target, sw, false, map))
            StoreFunction (record.tap, map, links, write);
        if (GetLayoutSwitchMap (target, sw, true, map))
            StoreFunction (record.hold, map, links, write);

        // Written even when tap or hold is invalid and was skipped. The target was checked above,
        // so the id cannot be -1.
        write (kPresetPbEffectId, (uint16_t) GetSwitchOverrideParamId (target, sw), record.presetOverride);
    }
}

bool LoadLayout (PB_LAYOUT& layout, int32_t source, PB_LINKS links, const PB_VALUE_READ& read)
{
    layout.Clear();
    if (! juce::isPositiveAndBelow (source, kPbLayoutCount))
        return false;

    const bool named = ReadText (read, kFootControllerEffectId, GetLayoutNameParamId (source), kPbLayoutNameLength,
                                 layout.name);

    for (int sw = 0; sw < kPbLayoutSwitchCount; ++sw)
    {
        auto& record = layout.switches[sw];
        PB_FUNCTION_MAP map;

        if (GetLayoutSwitchMap (source, sw, false, map))
            LoadFunction (record.tap, map, links, read);
        if (GetLayoutSwitchMap (source, sw, true, map))
            LoadFunction (record.hold, map, links, read);

        int32_t value = 0;
        // An unreadable override counts as none, and storing the layout later writes that to the
        // target.
        record.presetOverride = read (kPresetPbEffectId, (uint16_t) GetSwitchOverrideParamId (source, sw), value)
                                  ? SignExtend16 ((uint32_t) value)
                                  : PB_SWITCH::kNoOverride;
    }

    // Only the name decides whether the layout counts as read. A switch function that failed stays
    // invalid inside a valid layout, and StoreLayout then leaves that function of the target
    // alone.
    if (! named)
    {
        layout.Clear();
        return false;
    }

    layout.valid = true;
    return true;
}

// Writes neither links nor the override; an invalid tap or hold is skipped on its own.
void StorePresetSwitch (const PB_SWITCH& record, int32_t presetSwitch, const PB_VALUE_WRITE& write)
{
    PB_FUNCTION_MAP map;

    if (GetPresetSwitchMap (presetSwitch, false, map))
        StoreFunction (record.tap, map, PB_LINKS_NONE, write);
    if (GetPresetSwitchMap (presetSwitch, true, map))
        StoreFunction (record.hold, map, PB_LINKS_NONE, write);
}

bool LoadPresetSwitch (PB_SWITCH& record, int32_t presetSwitch, const PB_VALUE_READ& read)
{
    record.Clear();
    PB_FUNCTION_MAP map;

    if (! GetPresetSwitchMap (presetSwitch, false, map))
        return false;

    LoadFunction (record.tap, map, PB_LINKS_NONE, read);
    if (GetPresetSwitchMap (presetSwitch, true, map))
        LoadFunction (record.hold, map, PB_LINKS_NONE, read);
    // True means the switch number was in range, not that anything was read; check `valid` of tap
    // and hold.
    return true;
}

//==============================================================================
const std::vector<PB_PARAM_INFO>& GetFootControllerParams (uint16_t effectId)
{
    // All lists are built once, on the first call whatever the effect id, and live until the
    // process ends, so callers may keep the reference. An unknown effect gets the empty list.
    static const std::vector<PB_PARAM_INFO> footController = BuildParams (kFootControllerEffectId);
    static const std::vector<PB_PARAM_INFO> presetPb = BuildParams (kPresetPbEffectId);
    static const std::vector<PB_PARAM_INFO> none;

    return effectId == kFootControllerEffectId ? footController : effectId == kPresetPbEffectId ? presetPb : none;
}

bool FindFootControllerTextGroup (uint16_t effectId, uint16_t paramId, uint16_t& textStart, int32_t& textLength)
{
    const auto& params = GetFootControllerParams (effectId);
    auto it = std::lower_bound (params.begin(), params.end(), paramId,
                                [] (const PB_PARAM_INFO& info, uint16_t id) { return info.paramId < id; });

    // lower_bound yields the first id not below the one sought, so equality must still be checked.
    // Example: foot controller id 2541 lies in the text that starts at 2538 with length 11. The
    // outputs stay untouched on failure.
    if (it == params.end() || it->paramId != paramId || it->textLength == 0)
        return false;

    textStart = it->textStart;
    textLength = it->textLength;
    return true;
}
