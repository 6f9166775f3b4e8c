/*
 * Answers generic requests for the foot controller's parameters from a FootControllerState. The
 * state has two stores: `values`, filled from the parameter tables for the global and the
 * per-preset block, and `extras`, a short list that is looked up first. A write changes the store,
 * and its reply is then built from what was stored, as for a read. Reset and ResetExtras must run
 * before requests come in, because the keys they create decide which parameters exist.
 * ChangePreset swaps the per-preset block in and out of `values`, and MiniTexts derives switch
 * labels from the same values.
 */
#include "sim/SimFootController.h"

#include "sim/UnitContent.h"

#include "device/FootControllerCatalogue.h"
#include "device/FootControllerIds.h"
#include "device/FootControllerMap.h"
#include "link/GenericRequest.h"

#include <algorithm>
#include <string>

namespace tk7sim
{
namespace
{
constexpr uint32_t kResetSubFunction = 15;
// The length of each tap or hold range in the global block: one entry for every switch of every
// layout.
constexpr int kSwitches = kPbLayoutCount * kPbLayoutSwitchCount;

/** The extras and the unit's value for each. */
const std::vector<std::pair<FootControllerState::Key, int32_t>>& ExtraDefaults()
{
    static const std::vector<std::pair<FootControllerState::Key, int32_t>> defaults = [] {
        std::vector<std::pair<FootControllerState::Key, int32_t>> d;
        auto fc = [&d] (int id, int32_t v) { d.push_back ({ { kFootControllerEffectId, (uint32_t) id }, v }); };
        fc (PB_PARAM_EZ_MODE, 0);
        fc (PB_PARAM_EZ_DEVICE, 0);
        fc (PB_PARAM_EZ_SWITCH, 12);
        fc (PB_PARAM_EZ_SWITCH_ALT, 12);
        fc (PB_PARAM_EZ_DEVICE_COUNT, 1);
        fc (PB_PARAM_EZ_LAYOUT, 0);
        fc (PB_PARAM_EZ_WINDOW_ID, 0);
        fc (PB_PARAM_MINI_LAYOUT, 0);
        for (int sw = 0; sw < kPbLayoutSwitchCount; ++sw)
            fc (PB_PARAM_MINI_TEXT + sw, 0);
        for (int d = 0; d < kPbFollowTargetCount; ++d)
        {
            fc (PB_PARAM_CUR_LAYOUT_PB1 + d, 1);
            fc (PB_PARAM_CUR_WINDOW_PB1 + d, 1);
            fc (PB_PARAM_EZ_SWITCH_COUNT + d, 12);
            fc (PB_PARAM_VERSION_PB1 + d, 0); // no controller attached until a test attaches one
        }
        return d;
    }();
    return defaults;
}

/** The catalogue the simulated unit's firmware has. */
const PB_FUNCTION_CATEGORY* Category (int32_t c)
{
    return FootControllerCatalogue::GetRecordTable (PB_EDITION_C, c);
}

// Empty for an unknown category or a function number outside it, so callers need no check of their
// own.
std::string FunctionName (int32_t c, int32_t f)
{
    const auto* table = Category (c);
    return table != nullptr && f >= 0 && f < table->functionCount ? table->functionNames[f] : "";
}

/** A category parameter (tap or hold, layout or per-preset switch). */
bool IsCategoryParam (uint32_t effectId, uint32_t id)
{
    if (effectId == kFootControllerEffectId)
        return id < (uint32_t) kSwitches || (id >= (uint32_t) PB_PARAM_HOLD_CATEGORY && id < (uint32_t) PB_PARAM_HOLD_CATEGORY + kSwitches);
    // The per-preset block has its tap categories at 0 to 23 and its hold categories at 216 to
    // 239.
    return id < 24 || (id >= 216 && id < 240);
}

/** A function parameter; then its category parameter. */
bool IsFunctionParam (uint32_t effectId, uint32_t id, uint32_t& categoryId)
{
    if (effectId == kFootControllerEffectId)
    {
        for (uint32_t base : { (uint32_t) PB_PARAM_TAP_FUNCTION, (uint32_t) PB_PARAM_HOLD_FUNCTION })
            if (id >= base && id < base + kSwitches)
            {
                // The offset within the function range carries over to the category range of the
                // same press kind: PB_PARAM_HOLD_FUNCTION + 5 belongs to PB_PARAM_HOLD_CATEGORY +
                // 5.
                categoryId = id - base + (base == (uint32_t) PB_PARAM_TAP_FUNCTION ? 0u : (uint32_t) PB_PARAM_HOLD_CATEGORY);
                return true;
            }
        return false;
    }
    for (uint32_t base : { 24u, 240u })
        if (id >= base && id < base + 24)
        {
            // Each function range directly follows its category range of 24, so one subtraction
            // serves both: 30 gives tap category 6, and 245 gives hold category 221.
            categoryId = id - 24;
            return true;
        }
    return false;
}

bool IsFootControllerBlock (uint32_t effectId) noexcept
{
    return effectId == kFootControllerEffectId || effectId == kPresetPbEffectId;
}

// The range includes the reset, 15, so a reset meets the same failing and unanswered checks as a
// plain set.
bool IsWrite (uint32_t subFunction) noexcept
{
    return (subFunction >= 9 && subFunction <= 16) || subFunction == 82;
}

int32_t DefaultOf (uint32_t effectId, uint32_t paramId)
{
    const auto& params = GetFootControllerParams ((uint16_t) effectId);
    // The binary search needs the table sorted by parameter id. It stops at the next higher id
    // when the wanted one is absent, hence the equality test below; an unknown id gives 0.
    auto it = std::lower_bound (params.begin(), params.end(), paramId,
                                [] (const PB_PARAM_INFO& info, uint32_t id) { return info.paramId < id; });
    return it != params.end() && it->paramId == paramId ? it->defaultValue : 0;
}

/** The tap or hold function whose category or function parameter `paramId` is. */
bool FindFunctionOf (uint32_t effectId, uint32_t paramId, PB_FUNCTION_MAP& map)
{
    // Each probe overwrites `map`, so it describes the owner only when the function returns true.
    auto owns = [paramId] (const PB_FUNCTION_MAP& m) {
        return (uint32_t) m.category == paramId || (uint32_t) m.function == paramId;
    };
    for (bool hold : { false, true })
    {
        if (effectId == kFootControllerEffectId)
        {
            for (int layout = 0; layout < kPbLayoutCount; ++layout)
                for (int sw = 0; sw < kPbLayoutSwitchCount; ++sw)
                    if (GetLayoutSwitchMap (layout, sw, hold, map) && owns (map))
                        return true;
        }
        else
            for (int sw = 0; sw < kPbPresetSwitchCount; ++sw)
                if (GetPresetSwitchMap (sw, hold, map) && owns (map))
                    return true;
    }
    return false;
}
} // namespace

// Creates the full set of keys that Set may change later. The extras and the blocks kept for other
// presets are left as they are.
void FootControllerState::Reset()
{
    values.clear();
    for (auto effectId : { kFootControllerEffectId, kPresetPbEffectId })
        for (auto& info : GetFootControllerParams (effectId))
            values[{ effectId, info.paramId }] = (int16_t) info.defaultValue;
}

void FootControllerState::BringValuesIntoRange (uint32_t effectId, uint32_t paramId)
{
    // A newly chosen category or function takes its value fields as the unit
    // does: a value outside a field's range becomes the range's lowest, so a
    // field never shows a value its list does not hold.
    PB_FUNCTION_MAP map;
    // A write to anything but a category or function parameter ends here, so a value field written
    // directly keeps what was sent, in range or not.
    if (! FindFunctionOf (effectId, paramId, map))
        return;
    const auto* table = Category (Get (effectId, (uint32_t) map.category));
    const auto f = Get (effectId, (uint32_t) map.function);
    // A function number the new category does not have leaves the value fields alone, as there are
    // no ranges to hold them to.
    if (table == nullptr || f < 0 || f >= table->functionCount)
        return;
    const auto& info = table->functions[f];
    for (int k = 0; k < info.paramCount && k < kPbValueCount; ++k)
    {
        const auto id = (uint32_t) (map.valueStart + k);
        const auto& range = info.params[k];
        // Not a clamp to the nearest end: with a range of 1 to 8, both 0 and 9 become 1.
        if (const auto v = Get (effectId, id); v < range.minimum || v > range.maximum)
            Set (effectId, id, range.minimum);
    }
}

// An unknown parameter reads as 0, the same as a stored 0; where the difference matters,
// AnswerFootController asks Has first.
int32_t FootControllerState::Get (uint32_t effectId, uint32_t paramId) const
{
    auto it = values.find ({ effectId, paramId });
    return it == values.end() ? 0 : it->second;
}

// Unknown parameters are ignored rather than added, and the value is narrowed to 16 bits.
void FootControllerState::Set (uint32_t effectId, uint32_t paramId, int32_t value)
{
    auto it = values.find ({ effectId, paramId });
    if (it != values.end())
        it->second = (int16_t) value;
}

std::string FootControllerState::TextAt (uint32_t effectId, uint32_t paramId) const
{
    uint16_t start = 0;
    int32_t length = 0;
    if (! FindFootControllerTextGroup ((uint16_t) effectId, (uint16_t) paramId, start, length))
        return std::to_string (Get (effectId, paramId));

    std::string text;
    // Reading starts at the parameter asked for, not at the start of its group: in a group of 8
    // from 100, id 103 gives the characters at 103 to 107. A zero or a non-ASCII value ends the
    // text early.
    for (uint32_t id = paramId; id < (uint32_t) (start + length); ++id)
    {
        const auto c = Get (effectId, id);
        if (c <= 0 || c > 0x7F)
            break;
        text += (char) c;
    }
    return text;
}

const char* SimCategoryName (int category)
{
    static const char* const names[kPbCategoryCount] = { "None",       "Bank",    "Preset", "Scene",    "Effect",
                                                         "Utility",    "Layout",  "Control Sw", "Looper", "Per-Preset",
                                                         "View",       "Setlist", "Song",   "Section" };
    return category >= 0 && category < kPbCategoryCount ? names[category] : "";
}

void SeedFootControllerGlobals (std::map<std::pair<uint32_t, uint32_t>, float>& parameters)
{
    // Categories 1-7, 10-13.
    const int32_t colours[kPbDefaultColourCount] = { FS_COLOR_BLUE,  FS_COLOR_GREEN,  FS_COLOR_CYAN,   FS_COLOR_RED,
                                                     FS_COLOR_WHITE, FS_COLOR_YELLOW, FS_COLOR_PURPLE, FS_COLOR_TEAL,
                                                     FS_COLOR_PINK,  FS_COLOR_YELLOW_GREEN, FS_COLOR_YELLOW_GREEN };
    // Colours and parameter ids are paired by index, so the two arrays must keep the same order
    // and length.
    for (int i = 0; i < kPbDefaultColourCount; ++i)
        parameters[{ kPbGlobalEffectId, (uint32_t) kPbDefaultColourParams[i] }] = (float) colours[i];
}

// A key's presence here is what sends a request to the extras branch of AnswerFootController, so
// until this has run those parameters are looked up among the ordinary values.
void FootControllerState::ResetExtras()
{
    extras.clear();
    for (auto& [key, value] : ExtraDefaults())
        extras[key] = value;
}

void FootControllerState::PressSwitch (int sw)
{
    // The mode starts at 0, so presses leave no trace until it has been set to 1.
    if (extras[{ kFootControllerEffectId, (uint32_t) PB_PARAM_EZ_MODE }] != 1)
        return;
    extras[{ kFootControllerEffectId, (uint32_t) PB_PARAM_EZ_SWITCH }] = sw;
    extras[{ kFootControllerEffectId, (uint32_t) PB_PARAM_EZ_SWITCH_ALT }] = sw;
}

void FootControllerState::ChangePreset (int from, int to)
{
    auto& kept = presetBlocks[from];
    kept.clear();
    for (auto& [key, value] : values)
        if (key.first == kPresetPbEffectId)
            kept[key] = value;
    // Looked up after the save above, so a change to the same preset gets back the values just
    // kept. A preset not kept before starts from the defaults.
    auto it = presetBlocks.find (to);
    for (auto& info : GetFootControllerParams (kPresetPbEffectId))
    {
        const Key key { kPresetPbEffectId, info.paramId };
        int16_t value = (int16_t) info.defaultValue;
        if (it != presetBlocks.end())
            if (auto v = it->second.find (key); v != it->second.end())
                value = v->second;
        values[key] = value;
    }
}

std::pair<std::string, std::string> FootControllerState::MiniTexts (int sw) const
{
    // Clamped because a write to the layout extra is stored unchecked, and the result selects a
    // switch map.
    const int layout = (int) std::clamp<int32_t> (extras.count ({ kFootControllerEffectId, (uint32_t) PB_PARAM_MINI_LAYOUT }) != 0
                                                      ? extras.at ({ kFootControllerEffectId, (uint32_t) PB_PARAM_MINI_LAYOUT })
                                                      : 0,
                                                  0, kPbLayoutCount - 1);
    auto text = [&] (bool hold) -> std::string {
        PB_FUNCTION_MAP map;
        if (! GetLayoutSwitchMap (layout, sw, hold, map))
            return {};
        const auto c = Get (kFootControllerEffectId, (uint32_t) map.category);
        const auto f = Get (kFootControllerEffectId, (uint32_t) map.function);
        const auto mode = Get (kFootControllerEffectId, (uint32_t) map.displayMode);
        const auto* table = Category (c);
        if (c == 0 || table == nullptr || f < 0 || f >= table->functionCount)
            return "";
        const auto& info = table->functions[f];
        std::string result;
        // The first match decides: the switch's own text in the "Custom" display mode, then the
        // effect's name, then the scene number. Whatever comes out empty falls back to the
        // function's name.
        if (mode >= 0 && mode < info.displayModeCount && std::string (info.displayModes[mode]) == "Custom")
            result = TextAt (kFootControllerEffectId, (uint32_t) map.textStart);
        else if (c == kPbEffectCategory && info.paramCount > 0 && info.params[0].names != nullptr)
        {
            const auto v = Get (kFootControllerEffectId, (uint32_t) map.valueStart);
            const auto& range = info.params[0];
            // The names are listed from the range's minimum: with a minimum of 1, value 3 takes
            // names[2].
            if (v >= range.minimum && v <= range.maximum)
                result = range.names[v - range.minimum];
        }
        else if (c == 3)
            result = "Scene " + std::to_string (Get (kFootControllerEffectId, (uint32_t) map.valueStart));
        if (result.empty())
            result = FunctionName (c, f);
        // Cut to the slot length, as the reply places the hold text at a fixed offset right after
        // the tap text.
        return result.substr (0, (size_t) kPbMiniTextLength);
    };
    return { text (false), text (true) };
}

// For FC_NOT_MINE and FC_UNANSWERED the reply `r` is left untouched. With FC_ANSWERED, `r.extra`
// is 0 on success or `failStatus`, and in the latter case no value or text is filled in.
FOOT_CONTROLLER_ANSWER AnswerFootController (FootControllerState& state, const Generic& q, Generic& r, uint32_t failStatus)
{
    const bool write = IsWrite (q.subFunction);
    const bool read = q.subFunction == 26 || q.subFunction == 27;
    // Comes before the block test because the default extras share the global block's effect id.
    // Writes to extras also skip the `unansweredWrites` check.
    if (auto extra = state.extras.find ({ q.effect, q.parameter }); extra != state.extras.end() && (read || write))
    {
        // Decided before the write is applied, so a failing extra keeps its old value.
        r.extra = state.failing.count (extra->first) != 0 ? failStatus : 0;
        if (r.extra != 0)
            return FC_ANSWERED;
        if (write)
        {
            const auto value = (int32_t) BitsFloat (q.value);
            if (q.subFunction == GENERIC_SET_PARAM_STEP_UP || q.subFunction == GENERIC_SET_PARAM_ALT_STEP_UP)
                ++extra->second;
            else if (q.subFunction == GENERIC_SET_PARAM_STEP_DOWN || q.subFunction == GENERIC_SET_PARAM_ALT_STEP_DOWN)
                --extra->second;
            else
                extra->second = value;
        }
        // Sub-function 27 returns the 16-bit word itself, so -1 becomes 65535; the others return
        // the bits of a float.
        r.value = q.subFunction == 27 ? (uint32_t) (uint16_t) extra->second : FloatBits ((float) extra->second);
        // A list read with its text carries the value normalised, as every list does.
        if (ParamDescription d; q.subFunction == 26 && DescribeEffectParam (q.effect, q.parameter, d) && d.form != ValueForm::plain)
            r.value = FloatBits (NormalisedValue (d, (float) extra->second));
        if (q.effect == kFootControllerEffectId && q.parameter >= (uint32_t) PB_PARAM_MINI_TEXT
            && q.parameter < (uint32_t) (PB_PARAM_MINI_TEXT + kPbLayoutSwitchCount))
        {
            // Two texts of eleven bytes, one after the other.
            const auto [tap, hold] = state.MiniTexts ((int) (q.parameter - PB_PARAM_MINI_TEXT));
            // Zero-filled, so a short tap text is padded up to the hold text: "Scene 2" leaves
            // bytes 7 to 10 zero and the hold text still starts at 11.
            r.data = Bytes (32, 0);
            std::copy (tap.begin(), tap.end(), r.data.begin());
            std::copy (hold.begin(), hold.end(), r.data.begin() + kPbMiniTextLength);
        }
        else if (q.subFunction != 27)
        {
            const auto text = std::to_string (extra->second);
            r.data = TextBlock (text, text.size() + 1);
        }
        return FC_ANSWERED;
    }
    if (! IsFootControllerBlock (q.effect) || ! (read || write))
        return FC_NOT_MINE;

    const FootControllerState::Key key { q.effect, q.parameter };
    // Only the write goes unanswered, and it changes nothing; a read of the same parameter still
    // gets its reply.
    if (write && state.unansweredWrites.count (key) != 0)
        return FC_UNANSWERED;
    if (! state.Has (q.effect, q.parameter) || state.failing.count (key) != 0)
    {
        r.extra = failStatus;
        return FC_ANSWERED;
    }

    r.extra = 0;
    if (write)
    {
        // A reset takes the table's default and ignores the value sent with the request.
        auto value = q.subFunction == kResetSubFunction ? DefaultOf (q.effect, q.parameter) : (int32_t) BitsFloat (q.value);
        // The alternate steps move by ten: from 20, a plain step up gives 21 and an alternate one
        // 30. The comparison relies on the alternate step numbers lying above the plain ones.
        const auto step = q.subFunction >= GENERIC_SET_PARAM_ALT_STEP_UP ? 10 : 1;
        if (q.subFunction == GENERIC_SET_PARAM_STEP_UP || q.subFunction == GENERIC_SET_PARAM_ALT_STEP_UP)
            value = state.Get (q.effect, q.parameter) + step;
        else if (q.subFunction == GENERIC_SET_PARAM_STEP_DOWN || q.subFunction == GENERIC_SET_PARAM_ALT_STEP_DOWN)
            value = state.Get (q.effect, q.parameter) - step;
        state.Set (q.effect, q.parameter, value);
        // Must follow Set: the ranges are looked up through the category and function now stored,
        // and before it they would be those of the old choice.
        state.BringValuesIntoRange (q.effect, q.parameter);
    }

    // Read back instead of reusing the written value, so the reply shows what the store holds
    // after narrowing to 16 bits.
    const auto value = state.Get (q.effect, q.parameter);
    if (q.subFunction == 27)
    {
        r.value = (uint16_t) value;
        return FC_ANSWERED;
    }

    r.value = FloatBits ((float) value);
    uint32_t categoryId = 0;
    std::string text;
    // A function number means something only within its category, so its name is looked up under
    // the category stored for the same switch and press kind.
    if (IsCategoryParam (q.effect, q.parameter))
        text = SimCategoryName (value);
    else if (IsFunctionParam (q.effect, q.parameter, categoryId))
        text = FunctionName (state.Get (q.effect, categoryId), value);
    else
        text = state.TextAt (q.effect, q.parameter);
    // One byte more than the text for its terminator, up to 32 in all: "Scene" asks for 6 bytes.
    r.data = TextBlock (text, std::min<size_t> (text.size() + 1, 32));
    return FC_ANSWERED;
}
} // namespace tk7sim
