#include "sim/UnitContent.h"

#include "device/CabBanks.h"
#include "device/FootControllerCatalogue.h"
#include "device/FootControllerIds.h"
#include "device/FootControllerRecords.h"
#include "model/EffectTypes.h"
#include "sim/SimFootController.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>
#include <cstring>
#include <mutex>

namespace tk7sim
{
namespace
{
/** The effect type of the foot-controller block (effect 199). */
const int32_t kFootControllerType = FindEffectIdType (kFootControllerEffectId);
/** The effect type of the per-preset block (effect 200): its categories name the
    categories as the layouts' do, its tap functions are lists like theirs. */
const int32_t kPresetPbType = FindEffectIdType (kPresetPbEffectId);
constexpr int32_t kPresetHoldCategory = 216;

bool IsCategoryList (int32_t type, int32_t param)
{
    return (type == kFootControllerType && (param == PB_PARAM_TAP_CATEGORY || param == PB_PARAM_HOLD_CATEGORY))
           || (type == kPresetPbType && (param == PP_PARAM_TAP_CATEGORY || param == kPresetHoldCategory));
}
uint32_t Hash (uint32_t a, uint32_t b)
{
    uint32_t x = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u);
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    return x ^ (x >> 16);
}

enum class Kind
{
    unlisted,
    continuous,
    list,
    toggle,
    meter,
    other // editor-side controls, arrays, texts: described as plain numbers
};

struct KindEntry
{
    Kind kind = Kind::unlisted;
    ValueForm form = ValueForm::plain; // for continuous parameters, from their names
    juce::String name;                 // as the unit's pages show it
};

/** The parameter kinds of tools/param_kinds.tsv by (table type, parameter id). */
using KindTable = std::map<std::pair<int32_t, int32_t>, KindEntry>;

/** Levels and gains are decibels, frequencies and cuts hertz, the rest 0 to 10. */
ValueForm FormOfName (const juce::String& name)
{
    if (name.endsWith ("Level") || name.endsWith ("Gain") || name.endsWith ("Boost"))
        return ValueForm::decibels;
    if (name.endsWith ("Freq") || name.endsWith (" Cut") || name == "Low Cut" || name == "High Cut")
        return ValueForm::frequency;
    return ValueForm::zeroToTen;
}

juce::File FindKindsFile()
{
    // The unit runs from a build folder inside the source tree: the file is
    // found by walking up from the program, or from the tree the test
    // environment names. Without it every parameter gets a made-up kind.
    const juce::String relative ("tools/param_kinds.tsv");
    auto env = juce::SystemStats::getEnvironmentVariable ("TK7_SOURCE_DIR", {});
    if (env.isNotEmpty() && juce::File::isAbsolutePath (env) && juce::File (env).getChildFile (relative).existsAsFile())
        return juce::File (env).getChildFile (relative);
    auto dir = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();
    for (int up = 0; up < 6 && dir.exists(); ++up, dir = dir.getParentDirectory())
        if (dir.getChildFile (relative).existsAsFile())
            return dir.getChildFile (relative);
    return {};
}

const KindTable& Kinds()
{
    static KindTable table;
    static std::once_flag once;
    std::call_once (once, [] {
        juce::StringArray lines;
        if (auto file = FindKindsFile(); file != juce::File())
            file.readLines (lines);
        for (auto& line : lines)
        {
            if (line.startsWithChar ('#') || line.trim().isEmpty())
                continue;
            juce::StringArray cells;
            cells.addTokens (line, "\t", {});
            if (cells.size() < 4)
                continue;
            const auto kind = cells[3].trim();
            Kind k = Kind::other;
            if (kind == "continuous")
                k = Kind::continuous;
            else if (kind == "list")
                k = Kind::list;
            else if (kind == "toggle")
                k = Kind::toggle;
            else if (kind == "meter")
                k = Kind::meter;
            const auto form = k == Kind::continuous ? FormOfName (cells[5].trim()) : ValueForm::plain;
            // The first row of an id is the current name; later ones are older names of it.
            table.emplace (std::make_pair (cells[0].getIntValue(), cells[1].getIntValue()), KindEntry { k, form, cells[5].trim() });
        }
    });
    return table;
}

/** Inputs and outputs share one table each. */
int32_t TableType (int32_t type)
{
    if (type >= 41 && type <= 45)
        return 41;
    if (type >= 46 && type <= 49)
        return 46;
    return type;
}

void PutUint32 (Bytes& b, size_t offset, uint32_t v)
{
    std::memcpy (b.data() + offset, &v, 4);
}

void PutFloat (Bytes& b, size_t offset, float v)
{
    PutUint32 (b, offset, FloatBits (v));
}
} // namespace

std::string CabBankName (int bank)
{
    static const char* const names[kCabBankCount] = { "Factory 1", "Factory 2", "User", "Legacy", "Scratchpad" };
    return bank >= 0 && bank < (int) std::size (names) ? names[bank] : std::string();
}

bool DescribeCabSelection (int32_t type, int32_t param, ParamDescription& out)
{
    // The Cab block's banks are 0-3 and its numbers 4-7; the IR Player's bank 0, its number 1.
    constexpr int32_t cabType = 11, irPlayerType = 55;
    const bool bank = (type == cabType && param >= 0 && param <= 3) || (type == irPlayerType && param == 0);
    const bool number = (type == cabType && param >= 4 && param <= 7) || (type == irPlayerType && param == 1);
    if (! bank && ! number)
        return false;
    out = {};
    out.displayKind = 1;
    out.minimum = 0.0f;
    out.maximum = (float) ((bank ? kCabBankCount : kCabSlotsPerBank) - 1);
    out.hasNames = bank;
    out.form = bank ? ValueForm::cabBank : ValueForm::cabNumber;
    return true;
}

bool DescribeParam (int32_t type, int32_t param, ParamDescription& out)
{
    const auto* info = GetEffectTypeInfo (type);
    if (info == nullptr || param < 0 || param >= info->paramCount)
        return false;
    if (DescribeCabSelection (type, param, out))
        return true;

    // The foot controller's tap and hold categories name the categories; its
    // tap functions are lists of up to six functions.
    if (IsCategoryList (type, param))
    {
        out = {};
        out.displayKind = 1;
        out.maximum = (float) (kPbCategoryCount - 1);
        out.hasNames = true;
        return true;
    }
    if ((type == kFootControllerType && param >= PB_PARAM_TAP_FUNCTION && param < PB_PARAM_TAP_DISPLAY)
        || (type == kPresetPbType && param >= PP_PARAM_TAP_FUNCTION && param < PP_PARAM_TAP_FUNCTION + kPbPresetSwitchCount))
    {
        out = {};
        out.displayKind = 1;
        out.maximum = (float) (kPbMaxFunctions - 1);
        return true;
    }

    // The layout and view each controller shows: lists the devices dialog reads with their texts.
    const bool shownLayout = param >= PB_PARAM_CUR_LAYOUT_PB1 && param < PB_PARAM_CUR_LAYOUT_PB1 + kPbFollowTargetCount;
    const bool shownView = param >= PB_PARAM_CUR_WINDOW_PB1 && param < PB_PARAM_CUR_WINDOW_PB1 + kPbFollowTargetCount;
    if (type == kFootControllerType && (shownLayout || shownView))
    {
        out = {};
        out.displayKind = 1;
        out.maximum = (float) (shownLayout ? kPbLayoutCount : kPbViewCount);
        out.hasNames = true;
        out.form = ValueForm::zeroToTen;
        return true;
    }

    auto kind = Kind::unlisted;
    auto form = ValueForm::zeroToTen;
    const auto& kinds = Kinds();
    if (auto it = kinds.find ({ TableType (type), param }); it != kinds.end())
    {
        kind = it->second.kind;
        if (kind == Kind::continuous)
            form = it->second.form;
    }
    // The Global, Controllers and Performance blocks also hold the editor's
    // own records (performance slots, names) in their parameters: kept as written.
    constexpr int32_t globalType = 1, controllersType = 2, performanceType = 58;
    const bool records = type == globalType || type == controllersType || type == performanceType;
    if (records)
        form = ValueForm::plain;

    const auto h = Hash ((uint32_t) type, (uint32_t) param);
    if (kind == Kind::unlisted)
        kind = h % 5 == 0 ? Kind::list : Kind::continuous;

    out = {};
    switch (kind)
    {
        case Kind::list:
        {
            // Every list kind occurs, kind 2 among them (read by the full
            // definitions job only).
            static constexpr uint32_t listKinds[] = { 1, 2, 10, 11, 12 };
            out.displayKind = listKinds[(h >> 8) % 5];
            out.minimum = 0.0f;
            out.maximum = (float) (1 + (h >> 12) % 7); // 2 to 8 values
            if (type == 3 && param == 17)
                out.maximum = 4.0f; // a modifier's channel: off and A to D
            out.hasNames = true;
            out.form = records ? ValueForm::plain : ValueForm::entries;
            break;
        }
        case Kind::toggle:
            out.displayKind = 13;
            out.maximum = 1.0f;
            out.form = records ? ValueForm::plain : ValueForm::entries;
            break;
        case Kind::continuous:
            out.takesModifier = true;
            out.form = form;
            {
                // Decibels from -80 to 20; kilohertz shown in hertz; 0 to 1 shown 0 to 10; a
                // plain value kept as written.
                struct Range
                {
                    uint32_t kind;
                    float minimum, maximum, scale;
                };
                const Range range = form == ValueForm::decibels    ? Range { 6, -80.0f, 20.0f, 1.0f }
                                    : form == ValueForm::frequency ? Range { 3, 0.02f, 20.0f, 1000.0f }
                                    : form == ValueForm::zeroToTen ? Range { 5, 0.0f, 1.0f, 10.0f }
                                                                   : Range { 3, 0.0f, 10.0f, 0.1f };
                out.displayKind = range.kind;
                out.minimum = range.minimum;
                out.maximum = range.maximum;
                out.displayScale = range.scale;
            }
            break;
        case Kind::meter:
        case Kind::other:
        case Kind::unlisted:
            out.displayKind = 0;
            break;
    }

    // Parameters whose drop-down lists the editor builds from the range itself, or sorts,
    // get the ranges that show each way of building.
    struct Special
    {
        int32_t type, first, last;
        uint32_t displayKind;
        float minimum, maximum, scale;
        bool names;
    };
    static constexpr Special specials[] = {
        { 1, 8647, 8648, 1, 0.0f, 3.0f, 1.0f, true },      // global EQ types: the unit's order
        { 10, 6, 6, 1, 0.0f, 7.0f, 1.0f, true },           // amp type: the eight models
        { 11, 24, 27, 1, 0.0f, 2.0f, 1.0f, true },         // cab mute modes: off, mute, solo
        { 12, 0, 0, 1, 5.0f, 7.0f, 1.0f, true },           // reverb type: sorted, ids from 5
        { 12, 19, 19, 1, 1.0f, 4.0f, 2.0f, false },        // reverb density: 2, 4, 6, 8
        { 14, 59, 60, 1, 0.0f, 3.0f, 1.0f, false },        // feedback send and return: 1 to 4
        { 23, 64, 70, 1, -12.0f, 12.0f, 1.0f, false },     // scale notes around the tonic
        { 23, 76, 76, 10, 2.0f, 5.0f, 1.0f, true },        // arpeggiator tempo: ids from 2
        { 23, 107, 107, 1, 0.0f, 11.0f, 1.0f, false },     // tonic
        { 53, 0, 63, 1, 0.0f, 2.0f, 1.0f, false },         // scene MIDI: message types
        { 53, 64, 127, 1, 0.0f, 15.0f, 1.0f, false },      // channels
        { 53, 128, 255, 1, 0.0f, 127.0f, 1.0f, false },    // numbers and values
    };
    // The foot-controller settings and control-switch MIDI globals: lists and
    // numbers the unit reports normalised, as it does for blocks (the Global
    // block's other parameters are the editor's records, kept as written).
    static constexpr Special footControllerGlobals[] = {
        { 1, 66, 66, 1, 0.0f, 3.0f, 1.0f, true },          // hold timeout
        { 1, 67, 67, 3, 1.0f, 10.0f, 0.0f, false },        // bank size: no display multiplier
        { 1, 110, 111, 5, 0.0f, 1.0f, 100.0f, false },     // ring brightness, shown in percent
        { 1, 6979, 6984, 1, 0.0f, 1.0f, 1.0f, true },      // control-switch MIDI: enables
        { 1, 6985, 6985, 1, 0.0f, 5.0f, 1.0f, true },      // the control switch being edited
        { 1, 6986, 7009, 1, 0.0f, 3.0f, 1.0f, true },      // command types
        { 1, 7010, 7033, 1, 0.0f, 128.0f, 1.0f, false },   // channels; 128 is off
        { 1, 7034, 7057, 1, 0.0f, 127.0f, 1.0f, false },   // numbers
        { 1, 7058, 7105, 1, -1.0f, 255.0f, 1.0f, false },  // on and off values; -1 and 128 and above are off
    };
    auto apply = [&] (const auto& table, bool normalised) {
        for (const auto& sp : table)
            if (type == sp.type && param >= sp.first && param <= sp.last)
            {
                out = {};
                out.displayKind = sp.displayKind;
                out.minimum = sp.minimum;
                out.maximum = sp.maximum;
                out.displayScale = sp.scale;
                out.hasNames = sp.names;
                if (normalised)
                    out.form = ValueForm::zeroToTen;
                else if (! records && (sp.displayKind == 1 || sp.displayKind == 2 || (sp.displayKind >= 10 && sp.displayKind <= 12)))
                    out.form = ValueForm::entries;
            }
    };
    apply (specials, false);
    apply (footControllerGlobals, true);
    if (type == 2 && param == 32)
    {
        // The tempo, in beats per minute.
        out = {};
        out.displayKind = 3;
        out.minimum = 24.0f;
        out.maximum = 250.0f;
        out.displayScale = 1.0f;
    }
    out.type = type;
    out.param = param;
    return true;
}

bool DescribeEffectParam (uint32_t effect, uint32_t param, ParamDescription& out)
{
    if (effect == 0 || effect >= 1024)
        return false;
    return DescribeParam (FindEffectIdType ((int32_t) effect), (int32_t) param, out);
}

namespace
{
/** A list, a switch or a cab selection: kept as a whole entry. */
bool IsEntry (const ParamDescription& d)
{
    return d.form == ValueForm::cabBank || d.form == ValueForm::cabNumber || d.form == ValueForm::entries;
}

/** A list, switch, cab bank or number after a write: a whole entry within its range. */
float EntryAfterWrite (const ParamDescription& d, uint32_t subFunction, float written, float current)
{
    float v = std::clamp (std::round (current), d.minimum, d.maximum);
    if (subFunction == 82)
        v = d.minimum + std::round (written * (d.maximum - d.minimum));
    else if (subFunction == 9)
        v = std::round (written);
    else if (subFunction >= 10 && subFunction <= 13)
        v += (subFunction % 2 == 0 ? 1.0f : -1.0f) * (subFunction >= 12 && d.form == ValueForm::cabNumber ? 10.0f : 1.0f);
    return std::clamp (v, d.minimum, d.maximum);
}
} // namespace

float ScaledValueAfterWrite (const ParamDescription& d, uint32_t subFunction, float written, float current, bool gainsWritten)
{
    if (IsEntry (d))
        return EntryAfterWrite (d, subFunction, written, current);
    const float range = d.maximum - d.minimum;
    float v = current;
    if (subFunction == 82)
        v = d.minimum + written * range;
    else if (subFunction == 9)
        v = d.form == ValueForm::decibels && gainsWritten ? 20.0f * std::log10 (std::max (written, 1.0e-6f)) : written;
    else if (subFunction >= 10 && subFunction <= 13)
        v = current + (subFunction % 2 == 0 ? 0.01f : -0.01f) * range * (subFunction >= 12 ? 10.0f : 1.0f);
    return std::clamp (v, d.minimum, d.maximum);
}

float ScaledDefaultValue (const ParamDescription& d)
{
    if (IsEntry (d))
        return d.minimum;
    return d.minimum + (d.maximum - d.minimum) / 2.0f;
}

float IndexValue (const ParamDescription& d, float value)
{
    return IsEntry (d) ? std::clamp (std::round (value), d.minimum, d.maximum) : value;
}

float NormalisedValue (const ParamDescription& d, float value)
{
    const float range = d.maximum - d.minimum;
    return range > 0.0f ? std::clamp ((IndexValue (d, value) - d.minimum) / range, 0.0f, 1.0f) : 0.0f;
}

namespace
{
/** How the unit names a list's entry: a switch "On" or "Off", the tonic by its
    note, a named list by its name, any other list by the entry times its scale. */
std::string EntryText (const ParamDescription& d, int entry)
{
    constexpr int32_t pitchType = 23;
    static constexpr const char* notes[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    if (d.displayKind == 13)
        return entry != 0 ? "On" : "Off";
    if (d.type == pitchType && d.param == (int32_t) pitchTonic && entry >= 0 && entry < 12)
        return notes[entry];
    if (d.hasNames)
        return SyntheticValueName (d.type, d.param, entry);
    char text[32];
    std::snprintf (text, sizeof (text), "%g", (double) ((float) entry * d.displayScale));
    return text;
}
} // namespace

std::string ScaledValueText (const ParamDescription& d, float value)
{
    const double shown = (double) (std::clamp (value, d.minimum, d.maximum) * d.displayScale);
    char text[32];
    switch (d.form)
    {
        case ValueForm::decibels: std::snprintf (text, sizeof (text), "%.1f dB", shown); break;
        case ValueForm::frequency: std::snprintf (text, sizeof (text), "%.0f Hz", shown); break;
        case ValueForm::cabBank: return CabBankName ((int) std::lround (shown));
        case ValueForm::cabNumber: std::snprintf (text, sizeof (text), "%ld", std::lround (shown) + 1); break;
        case ValueForm::entries: return EntryText (d, (int) IndexValue (d, value));
        case ValueForm::plain:
        case ValueForm::zeroToTen: std::snprintf (text, sizeof (text), "%.2f", shown); break;
    }
    return text;
}

Bytes DefinitionData (const ParamDescription& d, int length)
{
    Bytes b (length == 36 ? 36 : 32, 0);
    const size_t shift = b.size() == 36 ? 4 : 0;
    PutUint32 (b, 4, d.displayKind << 4);
    PutFloat (b, 8, d.minimum);
    PutFloat (b, 12, d.maximum);
    PutFloat (b, 16 + shift, d.displayScale);
    PutFloat (b, 20 + shift, 0.0f);
    PutUint32 (b, 24 + shift, d.hasNames ? 1u : 0u);
    PutUint32 (b, 28 + shift, d.takesModifier ? 1u : 0u);
    return b;
}

std::string SyntheticValueName (int32_t type, int32_t param, int index)
{
    if (IsCategoryList (type, param))
        return SimCategoryName (index);
    if (ParamDescription d; DescribeCabSelection (type, param, d) && d.form == ValueForm::cabBank)
        return CabBankName (index);
    // Names that sort differently with and without regard to case.
    if (type == 12 && param == 0 && index >= 5 && index <= 7)
        return std::array<const char*, 3> { "Beta", "alpha", "Gamma" }[(size_t) (index - 5)];
    // The modifier's drop-downs read as a player would see them.
    if (type == 3)
    {
        static const std::vector<const char*> sources { "None", "LFO 1A", "LFO 1B", "LFO 2A", "LFO 2B", "ADSR 1",
                                                        "ADSR 2", "Envelope", "Pitch", "Sequencer", "Pedal 1",
                                                        "Pedal 2", "Pedal 3", "Pedal 4" };
        static const std::vector<const char*> offOn { "Off", "On" };
        static const std::vector<const char*> engage { "Off", "Touch Fast", "Touch Slow", "Moving Fast", "Moving Slow" };
        static const std::vector<const char*> rates { "Slow", "Medium", "Fast" };
        static const std::vector<const char*> damping { "Off", "Light", "Medium", "Heavy" };
        const std::vector<const char*>* names = param == 0    ? &sources
                                                : param == 10 ? &engage
                                                : param == 11 ? &offOn
                                                : param == 16 ? &rates
                                                : param == 24 ? &damping
                                                              : nullptr;
        if (names != nullptr && index >= 0 && index < (int) names->size())
            return (*names)[(size_t) index];
    }
    // What a player sees in the drop-downs the demonstration shows.
    static const std::vector<const char*> ampModels { "Bluebird Clean", "Copperhead Crunch", "Granite Lead", "Harbor Twin",
                                                      "Ironwood 100", "Juniper Drive", "Kestrel Bass", "Lantern Jazz" };
    static const std::vector<const char*> bypassModes { "Thru", "Mute FX Out", "Mute Out", "Mute FX In", "Mute In",
                                                        "Mute", "Mute Input", "Mute Output" };
    static const std::vector<const char*> tunerSources { "Input 1", "Input 2", "Output 1", "Output 2" };
    static const std::vector<const char*> cabMutes { "Off", "Mute", "Solo" };
    // The controllers' LFO shapes, in the order their graphs draw them.
    static const std::vector<const char*> lfoShapes { "Sine", "Triangle", "Square", "Saw Up",
                                                      "Saw Down", "Random", "Log", "Exponential" };
    const auto& kinds = Kinds();
    const auto it = kinds.find ({ TableType (type), param });
    const auto name = it != kinds.end() ? it->second.name : juce::String();
    const std::vector<const char*>* names = type == 10 && param == 6                 ? &ampModels
                                            : name == "Bypass Mode"                    ? &bypassModes
                                            : type == 1 && param == 100                ? &tunerSources
                                            : type == 11 && param >= 24 && param <= 27 ? &cabMutes
                                            : type == 2 && (param == 0 || param == 6)  ? &lfoShapes
                                                                                       : nullptr;
    if (names != nullptr && index >= 0 && index < (int) names->size())
        return (*names)[(size_t) index];
    // A caption's "|" only breaks it on the page: a value is named after its last line.
    if (name.isNotEmpty())
        return (name.fromLastOccurrenceOf ("|", false, false) + " " + juce::String (index + 1)).toStdString();
    return "Type " + std::to_string (index + 1);
}

PresetContent SyntheticPresetContent (int preset)
{
    PresetContent c;
    for (size_t i = 0; i < c.sceneNames.size(); ++i)
        c.sceneNames[i] = preset % 3 == 2 ? std::string() : "Scene " + std::to_string (i + 1);

    // Row 0 of columns 0 to 7, then output 1 at the last column; every block
    // after the first takes its input from row 0.
    const uint32_t row0[] = { 37, (uint32_t) (46 + preset % 2), 58, 62, 1024, 70, 66 };
    for (size_t column = 0; column < std::size (row0); ++column)
        c.grid[column * 4] = row0[column] | (column == 0 ? 0u : 0x10000u);
    c.grid[11 * 4] = 42u | 0x10000u;
    // The last preset holds a block of every type the grid takes.
    if (preset == everyBlockPreset)
        c.grid = EveryBlockTypeGrid();

    for (auto id : row0)
        if (id < 1024)
            c.channels[id] = (uint32_t) (preset % 2);

    // Scene levels of the output and the controllers' scene values.
    for (uint32_t s = 0; s < 8; ++s)
    {
        c.parameters[{ 42, outputSceneBase + s }] = 0.5f + 0.01f * (float) s;
        for (auto base : sceneBases)
            c.parameters[{ controllersBlock, base + s }] = (float) (base + s) / 200.0f;
    }
    // The pitch block's tonic: A#.
    c.parameters[{ pitchBlock, pitchTonic }] = 10.0f;
    // A modifier on the amp's drive (parameter 7).
    c.modifiers[{ 58, 7 }] = 3;
    return c;
}

Bytes SyntheticNamRecord (int slot)
{
    Bytes b (272, 0);
    const auto name = "NAM Model " + std::to_string (slot + 1);
    std::copy (name.begin(), name.end(), b.begin());
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (size_t i = 0; i < 4; ++i)
        PutFloat (b, 256 + 4 * i, nan);
    return b;
}
std::array<uint32_t, 48> EveryBlockTypeGrid()
{
    std::array<uint32_t, 48> grid {};
    std::vector<uint32_t> blocks;
    for (int32_t type = 7; type <= 55; ++type)
    {
        const auto* info = GetEffectTypeInfo (type);
        const auto id = GetFirstEffectIdOfType (type);
        if (info == nullptr || info->maxInstances <= 0 || id < 0 || (id >= 37 && id <= 45))
            continue;
        blocks.push_back ((uint32_t) id);
    }
    // Rows 0-3, columns 1-10 for the effects; inputs 1 and 2 in column 0, outputs 1 and 2 in column 11.
    grid[0] = 37;
    grid[1] = 38;
    grid[11 * 4] = 42u | 0x10000u;
    grid[11 * 4 + 1] = 43u | 0x20000u;
    size_t next = 0;
    for (int column = 1; column <= 10 && next < blocks.size(); ++column)
        for (int row = 0; row < 4 && next < blocks.size(); ++row)
            grid[(size_t) (column * 4 + row)] = blocks[next++] | (1u << (16 + row));
    return grid;
}
} // namespace tk7sim

