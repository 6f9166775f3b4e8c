// The drop-down value lists of the edited model.
#include "controls/OstraControlManager.h"
#include "controls/ValueTextCleanUp.h"

#include "device/OstraDeviceManager.h"
#include "model/EffectManager.h"
#include "model/EffectTypes.h"
#include "skin/OrnUtilities.h"

#include <cmath>

namespace
{
// Pairs of block type and parameter id, scanned from the top by IsTempoParameter. The scan has no
// other bound than the { -1, 0 } row, so that row must stay last and no real row may use block
// type -1.
const BLOCK_PARAM_PAIR kTempoParams[] = {
    { 2, 5 }, { 2, 11 }, { 2, 35 }, { 2, 104 }, { 2, 105 }, { 12, 62 }, { 13, 15 }, { 13, 29 }, { 13, 50 }, { 13, 51 },
    { 13, 55 }, { 14, 5 }, { 14, 6 }, { 14, 7 }, { 14, 8 }, { 14, 27 }, { 14, 28 }, { 14, 69 }, { 15, 26 }, { 15, 27 },
    { 15, 28 }, { 15, 29 }, { 15, 30 }, { 15, 31 }, { 15, 32 }, { 15, 33 }, { 15, 69 }, { 16, 3 }, { 16, 27 }, { 17, 2 },
    { 18, 4 }, { 19, 4 }, { 22, 5 }, { 23, 49 }, { 23, 50 }, { 23, 51 }, { 23, 52 }, { 23, 53 }, { 23, 54 }, { 23, 105 },
    { 24, 35 }, { 38, 4 }, { 38, 9 }, { 38, 37 }, { 38, 38 }, { -1, 0 },
};

// Ids are semitones above C, so 9 gives "A". Parameter 107's fixed list and AddNoteNames both look
// names up here, which keeps a stored tonic and its shown name in agreement. The -1 row ends the
// table.
const ID_STRING kSharpNoteNames[] = {
    { 0, "C" }, { 1, "C#" }, { 2, "D" }, { 3, "D#" }, { 4, "E" }, { 5, "F" }, { 6, "F#" },
    { 7, "G" }, { 8, "G#" }, { 9, "A" }, { 10, "A#" }, { 11, "B" }, { -1, nullptr },
};

/** What the dispatch chose. */
enum class Builder { unsorted, sorted, scaledRange, rawRange, fixed, notes, controllerSources, modChannel, pitchTempo, none };

/** A range end the unit gave that fits 16 bits; anything else has no list. */
bool ToListBound (float v, int& out)
{
    // The test comes before the cast because converting NaN or a float too large for int is
    // undefined in C++. The limits take in both signed and unsigned 16-bit values, from -32768 to
    // 65535. On failure out keeps its old value, so callers must look at the result.
    if (! std::isfinite (v) || v < -32768.0f || v > 65535.0f)
        return false;
    out = (int) v;  // truncation toward zero
    return true;
}

/** The definition's names and range ends, read under the definitions lock. */
struct ListContext
{
    // Null when no definition was found. Most builders that need names or a raw range then fail
    // the whole list.
    PARAM_DEFINITION* def = nullptr;
    juce::StringArray valueNames;
    // The bounds below count only while the matching flag is set: haveRaw for rawLo and rawHi,
    // haveScaled for lo and hi. If only the upper end fails, the lower one has already been
    // written.
    bool haveRaw = false, haveScaled = false;
    int rawLo = 0, rawHi = 0, lo = 0, hi = 0;
    // The display scale as the definition holds it, zero included. The replacement of zero by 1
    // applies to lo and hi alone.
    float multiplier = 0.0f;
};

// Collects names, scale and bounds in one locked pass, so that they belong to the same state of
// the definition. The builders then work on these copies.
ListContext ReadListContext (EffectManager& effects, uint16_t effectId, uint16_t paramId)
{
    ListContext c;
    const juce::ScopedLock sl (effects.GetDefinitionsLock());
    c.def = effects.FindParamDefinition (effectId, paramId);
    if (c.def != nullptr)
    {
        c.valueNames = c.def->GetValueNames();
        c.multiplier = c.def->displayScale;
        // A scale of zero counts as 1; otherwise each scaled range would shrink to 0..0. With a
        // maximum of 10 and a scale of 0, hi is 10.
        const float m = c.multiplier == 0.0f ? 1.0f : c.multiplier;
        c.haveRaw = ToListBound (c.def->minimum, c.rawLo) && ToListBound (c.def->maximum, c.rawHi);
        // The scale is applied before truncation, so fractions survive: a maximum of 0.5 with a
        // scale of 10 gives hi = 5, while rawHi is 0.
        c.haveScaled = ToListBound (c.def->minimum * m, c.lo) && ToListBound (c.def->maximum * m, c.hi);
    }
    else
    {
        // This lets scaledRange still succeed with the single entry "0" and notes with a single
        // note, while builders that test for a definition return false.
        c.haveScaled = true;  // no definition: the range 0..0
    }
    return c;
}

/** Which builder makes a parameter's list, what a fixed list holds and whether the texts are tidied. */
struct ListPlan
{
    // These defaults are a result in themselves: a planner that finds no match for an id leaves
    // them alone, and the list becomes the sorted, tidied value names.
    Builder builder = Builder::sorted;
    bool tidy = true;
    juce::StringArray fixedTexts;
    juce::Array<int32_t> fixedIds;
    // Turns a range value into its text for scaledRange and rawRange. The id stays the untouched
    // value whatever this returns.
    std::function<juce::String (int)> rangeText = [] (int v) { return juce::String (v); };

    void Use (Builder b, bool tidyTexts = true)
    {
        builder = b;
        tidy = tidyTexts;
    }
    // Appends instead of replacing, so a call to Numbers can follow to extend the same list. Each
    // row adds to both arrays, which must stay equally long.
    void Fixed (std::initializer_list<std::pair<int, const char*>> rows)
    {
        builder = Builder::fixed;
        for (auto& r : rows)
        {
            fixedIds.add (r.first);
            fixedTexts.add (r.second);
        }
    }
    /** The numbers first..last as texts, ids counted from firstId. */
    void Numbers (int first, int last, int firstId)
    {
        builder = Builder::fixed;
        // Numbers (1, 32, 0) gives "1" the id 0 and "32" the id 31, while Numbers (2, 16, 2) makes
        // each id equal to its number.
        for (int v = first; v <= last; ++v)
        {
            fixedTexts.add (juce::String (v));
            fixedIds.add (firstId + (v - first));
        }
    }
    /** The raw range, each value shown times the display scale. */
    void ScaledRawRange (float multiplier)
    {
        builder = Builder::rawRange;
        // Only the text is scaled: with a multiplier of 10, raw value 3 shows "30" and keeps id 3.
        // The multiplier is captured by value because the function is called after this method has
        // returned.
        rangeText = [multiplier] (int v) { return juce::String ((int) ((float) v * multiplier)); };
    }
};

/** What decides a parameter's list besides its block type and id. */
struct ListQuery
{
    int param = 0;
    // Both flags are filled in by GetParameterValueList and stay false for effect ids that it
    // treats as having no effect.
    bool typeSelector = false;
    bool tempo = false;
    float multiplier = 0.0f;
};

// The choice also changes the ids: unsorted counts them from 0, while sorted adds the low end of
// the scaled range to the name's position.
Builder NamesInOrder (bool tempo)
{
    return tempo ? Builder::unsorted : Builder::sorted;
}

// Chooses by id band for block type 1. An id outside the bands keeps the default plan, so a new
// band needs a branch only if it differs from sorted, tidied names.
void PlanGlobalList (ListPlan& plan, int p)
{
    if ((p >= 134 && p <= 645) || (p >= 1286 && p <= 1317))
        plan.Use (Builder::controllerSources, false);
    else if (p >= 774 && p <= 901)
    {
        // Gives nine entries: "As Saved" with id 0, then "1" to "8" with ids 1 to 8.
        plan.Fixed ({ { 0, "As Saved" } });
        plan.Numbers (1, 8, 1);
        plan.tidy = false;
    }
    else if (p == 56 || p == 57 || p == 58 || p == 59 || p == 63 || p == 64 || p == 99 || p == 122 || p == 132)
        plan.Use (Builder::sorted, false);
    else if (p == 72)
        plan.Fixed ({ { 0, "0" }, { 1, "1" } });
    else if (p == 96)
        plan.Numbers (1, 32, 0);
    else if ((p >= 3602 && p <= 3604) || (p >= 8686 && p <= 8688))
        plan.Use (Builder::scaledRange);
    else if (p == 8647 || p == 8648)
        plan.Use (Builder::unsorted);
    else if (p >= 7010 && p <= 7033)
        plan.Use (Builder::scaledRange);
}

void PlanPitchShifterList (ListPlan& plan, const ListQuery& q)
{
    const int p = q.param;
    // Tested before the single ids, so a type selector or tempo parameter keeps its name list even
    // if its id also appears below.
    if (q.typeSelector || q.tempo)
        plan.Use (NamesInOrder (q.tempo));
    else if (p == 8)
        plan.Use (Builder::unsorted);
    else if (p == 63)
        plan.Use (Builder::scaledRange);
    else if (p >= 64 && p <= 70)
        plan.Use (Builder::notes);
    else if (p == 76)
        plan.Use (Builder::pitchTempo);
    else if (p == 107)
    {
        // The ids 0 to 11 are the values that AddNoteNames later reads back as the tonic, so the
        // two must keep the same numbering.
        plan.builder = Builder::fixed;
        for (int v = 0; v < 12; ++v)
            plan.fixedTexts.add (LookupIdString (kSharpNoteNames, v)), plan.fixedIds.add (v);
    }
}

void PlanSceneMidiList (ListPlan& plan, int p)
{
    // Each test relies on the one before it, which gives the bands 0..63, 64..127, 128..255 and
    // above. In the second band "1" has id 0 and "16" has id 15. "CC" and "PC" pass the tidying
    // unchanged because both are among its kept words.
    if (p <= 63)
        plan.Fixed ({ { 0, "--" }, { 1, "CC" }, { 2, "PC" } });
    else if (p <= 127)
        plan.Numbers (1, 16, 0);
    else if (p <= 255)
        plan.Numbers (0, 127, 0);
    else
        plan.Use (Builder::none);
}

/** The dispatch by block type and parameter; anything not named lists its value names sorted. */
ListPlan PlanList (int32_t blockType, const ListQuery& q)
{
    // A case that matches no id simply breaks and returns this default plan. The ids mean
    // something only together with the block type, so the same number is treated differently from
    // case to case.
    ListPlan plan;
    const int p = q.param;
    switch (blockType)
    {
        case 1:
            PlanGlobalList (plan, p);
            break;
        case 2:
            if (p == 65530)
            {
                // The ids run 0, 2, 3 up to 16. There is no entry with id 1, so a position in this
                // list is not its id.
                plan.Fixed ({ { 0, "Off" } });
                plan.Numbers (2, 16, 2);
            }
            else
                plan.Use (NamesInOrder (q.tempo));
            break;
        case 3:
            if (p == 0 || p == 20)
                plan.Use (Builder::unsorted, false);
            else if (p == 17)
                plan.Use (Builder::modChannel);
            break;
        case 10:
            // Only the tidying varies here; the builder remains the default sorted one.
            plan.tidy = ! (p == 6 || p == 130);
            break;
        case 12:
            if (q.typeSelector || q.tempo)
                plan.Use (NamesInOrder (q.tempo));
            else if (p == 43 || p == 44)
                plan.Use (Builder::unsorted);
            else if (p == 19 || p == 23)
                plan.ScaledRawRange (q.multiplier);
            break;
        case 13:
            // Tempo is tested before the type selector in this block, so a parameter that is both
            // keeps the unit's order and is tidied.
            if (q.tempo)
                plan.Use (Builder::unsorted);
            else if (q.typeSelector)
                plan.Use (Builder::sorted, false);
            else if (p == 27)
                plan.Use (Builder::unsorted);
            break;
        case 14:
            if (p == 59 || p == 60)
            {
                plan.builder = Builder::rawRange;
                // Shown counting from one: raw value 0 appears as "1" and keeps id 0.
                plan.rangeText = [] (int v) { return juce::String (v + 1); };
            }
            else if (p == 0 || p == 114)
                plan.Use (Builder::sorted, false);
            break;
        case 15:
            if (p == 0 || p == 90)
                plan.Use (Builder::sorted, false);
            else if (p == 1)
                plan.ScaledRawRange (q.multiplier);
            else if (p == 88)
                plan.Use (Builder::unsorted);
            break;
        case 17:
            if (q.typeSelector)
                plan.Use (Builder::sorted, false);
            else
                plan.Use (NamesInOrder (q.tempo));
            break;
        case 21:
            plan.tidy = p > 2;
            break;
        case 23:
            PlanPitchShifterList (plan, q);
            break;
        case 24:
            if (q.typeSelector || q.tempo)
                plan.Use (NamesInOrder (q.tempo));
            else if (p == 22)
                plan.Use (Builder::rawRange);
            break;
        case 25:
            if (p == 0)
                plan.Use (Builder::sorted, false);
            else if (p == 33 || p == 35)
                plan.Use (Builder::rawRange);
            break;
        case 53:
            PlanSceneMidiList (plan, p);
            break;
        case 56:
            // The scaled ranges must be tested first, since the last branch takes every other id.
            // The two unsorted bands, 0..107 and 972..1079, are both 108 ids wide.
            if ((p >= 2237 && p <= 2239) || (p >= 5640 && p <= 5642))
                plan.Use (Builder::scaledRange);
            else
                plan.Use ((p < 108 || (p >= 972 && p <= 1079)) ? Builder::unsorted : Builder::sorted);
            break;
        case 57:
            // Same pattern as the case above with bands of 24 ids: 0..23 and 216..239.
            plan.Use ((p < 24 || (p >= 216 && p <= 239)) ? Builder::unsorted : Builder::sorted);
            break;
        default:
            plan.Use (NamesInOrder (q.tempo));
            break;
    }
    return plan;
}

/** A list's texts and ids before the texts are tidied. */
struct ListEntries
{
    juce::StringArray texts;
    juce::Array<int32_t> ids;

    // Asked before each addition by the range, channel and note builders, so a very wide range
    // stops at the limit instead of failing.
    bool Full() const { return texts.size() >= TK7ControlManager::kMaxListEntries; }
    // Adding through here keeps the arrays in step: ids[i] belongs to texts[i].
    void Add (const juce::String& text, int32_t id)
    {
        texts.add (text);
        ids.add (id);
    }
};
} // namespace

bool IsTempoParameter (int32_t blockType, int32_t paramId)
{
    // The end row is recognised before it is compared, so a block type of -1 matches nothing.
    for (const auto* p = kTempoParams; p->blockType != -1; ++p)
        if (p->blockType == blockType && p->paramId == paramId)
            return true;
    return false;
}

// The position in this array is the id the list builder hands out, so the order must not change:
// 0..127 are the CC numbers, 128 is "None", 129..132 the four pedal jacks, 133..140 the "PB 1"
// entries and 141..148 the "PB 2" entries, pedals before switches.
juce::StringArray GetControllerSourceNames()
{
    juce::StringArray names;
    for (int i = 0; i < 128; ++i)
        names.add ("CC #" + juce::String (i));
    names.addArray ({ "None", "Pedal 1 (Exp/Sw Tip)", "Pedal 2 (Exp/Sw Tip)", "Pedal 1 (Sw Ring)", "Pedal 2 (Sw Ring)" });
    for (int pb = 1; pb <= 2; ++pb)
    {
        for (int i = 1; i <= 4; ++i)
            names.add ("PB " + juce::String (pb) + " Pedal " + juce::String (i));
        for (int i = 1; i <= 4; ++i)
            names.add ("PB " + juce::String (pb) + " Sw " + juce::String (i));
    }
    return names;
}

namespace
{
/** The value names sorted, each keeping its position in the unit's order (from the range's low end). */
void AddSortedNames (const ListContext& c, ListEntries& out)
{
    // Sorts a copy, because the original order is still needed to find the ids. The natural sort
    // puts "2" before "10".
    juce::StringArray sortedNames (c.valueNames);
    sortedNames.sortNatural();
    // For the names "Room", "Hall" with lo = 1, "Hall" comes first with id 2 and "Room" follows
    // with id 1. The search is case-sensitive and finds the first match, so equal names share one
    // id.
    for (int i = 0; i < sortedNames.size() && i < TK7ControlManager::kMaxListEntries; ++i)
        out.Add (sortedNames[i], c.valueNames.indexOf (sortedNames[i], false) + c.lo);
}

/** The modifier's channels: "All", then one letter for each channel of the range. */
void AddModifierChannels (const ListContext& c, ListEntries& out)
{
    out.Add ("All", 0);
    // The high end is excluded because "All" takes id 0 and shifts the letters by one: a raw range
    // of 0..4 gives "Chan A" to "Chan D" with ids 1 to 4.
    for (int k = c.rawLo; k < c.rawHi && ! out.Full(); ++k)
        out.Add ("Chan " + juce::String::charToString ((juce::juce_wchar) (65 + k)), k + 1);
}

/** The note names of the range counted from the tonic the block holds in its parameter 107. */
void AddNoteNames (const ListContext& c, EffectManager& effects, uint16_t effectId, int32_t channel, ListEntries& out)
{
    // Stays at C when parameter 107 cannot be read.
    int tonic = 0;
    PARAM_VALUE value;
    if (effects.GetParamValue (effectId, 107, channel, value))
        tonic = value.valueIndex;
    for (int v = c.lo; v <= c.hi && ! out.Full(); ++v)
    {
        // With tonic 9 (A) and v = 3 the sum 12 wraps to 0, so "C" is listed with id 3. The 64-bit
        // sum cannot overflow whatever tonic is stored. A value without a name is left out, and
        // the other ids do not move.
        const auto text = LookupIdString (kSharpNoteNames, (int) (((int64_t) tonic + v) % 12));
        if (text.isNotEmpty())
            out.Add (text, v);
    }
}

/** Runs the chosen builder; false when it needs the definition (or a range end) that is not there. */
bool BuildEntries (const ListPlan& plan, const ListContext& c, EffectManager& effects, uint16_t effectId,
                   int32_t channel, ListEntries& out)
{
    const bool haveDef = c.def != nullptr;
    // Both ends are included, and a range whose low end is above its high end adds nothing.
    auto addRange = [&] (int a, int b)
    {
        for (int v = a; v <= b && ! out.Full(); ++v)
            out.Add (plan.rangeText (v), v);
    };

    switch (plan.builder)
    {
        case Builder::unsorted:
            if (! haveDef)
                return false;
            // The id is the bare position; the low end of the range is not added, unlike in the
            // sorted list.
            for (int i = 0; i < c.valueNames.size() && i < TK7ControlManager::kMaxListEntries; ++i)
                out.Add (c.valueNames[i], i);
            return true;
        case Builder::sorted:
            if (! haveDef || ! c.haveScaled)
                return false;
            AddSortedNames (c, out);
            return true;
        case Builder::scaledRange:
            // No test for a definition here: the 0..0 fallback of ReadListContext is enough.
            if (! c.haveScaled)
                return false;
            addRange (c.lo, c.hi);
            return true;
        case Builder::rawRange:
            if (! haveDef || ! c.haveRaw)
                return false;
            addRange (c.rawLo, c.rawHi);
            return true;
        case Builder::fixed:
            out.texts = plan.fixedTexts;
            out.ids = plan.fixedIds;
            return true;
        case Builder::controllerSources:
            out.texts = GetControllerSourceNames();
            for (int i = 0; i < out.texts.size(); ++i)
                out.ids.add (i);
            return true;
        case Builder::modChannel:
            if (! haveDef || ! c.haveRaw)
                return false;
            AddModifierChannels (c, out);
            return true;
        case Builder::notes:
            if (! c.haveScaled)
                return false;
            AddNoteNames (c, effects, effectId, channel, out);
            return true;
        case Builder::pitchTempo:
            // The minimum is checked for size because it is added to the position and cast to int
            // below. With a minimum of -12 the first name gets id -12 and the thirteenth gets 0.
            if (! haveDef || ! std::isfinite (c.def->minimum) || std::abs (c.def->minimum) > 65535.0f)
                return false;
            for (int i = 0; i < c.valueNames.size() && i < TK7ControlManager::kMaxListEntries; ++i)
                out.Add (c.valueNames[i], (int32_t) ((float) i + c.def->minimum));
            return true;
        case Builder::none:
            // Success with no entries, which differs from false: the caller still regards the list
            // as made.
            return true;
    }
    return true;
}
} // namespace

// Gathers the context, plans, builds into local entries and only then writes to the caller's
// arrays. Each false return comes before that point, so a failed call leaves them untouched. Texts
// and ids are appended, not replaced.
bool TK7ControlManager::GetParameterValueList (uint16_t effectId, uint16_t paramId, juce::StringArray& names,
                                               juce::StringArray& texts, juce::Array<int32_t>& ids, juce::Array<bool>&)
{
    auto* device = m_services.deviceManager;
    auto* effects = m_services.effectManager;
    if (device == nullptr || effects == nullptr)
        return false;

    int32_t channel = 0;
    device->GetBlockChannel (effectId, channel);

    const int32_t blockType = EffectIdToTypeIndex (effectId);
    // True for 0 and for 1024..1087, since the mask clears the low six bits: 1030 becomes 1024.
    const bool effectLess = effectId == 0 || (effectId & ~0x3F) == 1024;
    const auto* info = GetEffectTypeInfo (blockType);

    const auto c = ReadListContext (*effects, effectId, paramId);
    ListQuery query;
    query.param = paramId;
    // A typeParam of -1 never makes a parameter the type selector.
    query.typeSelector = ! effectLess && info != nullptr && info->typeParam != -1 && info->typeParam == (int32_t) paramId;
    query.tempo = ! effectLess && IsTempoParameter (blockType, paramId);
    query.multiplier = c.multiplier;
    const auto plan = PlanList (blockType, query);

    ListEntries entries;
    if (! BuildEntries (plan, c, *effects, effectId, channel, entries))
        return false;

    FillNumberList (1, entries.texts.size(), {}, "  ", names);
    // Tidying keeps count and order, so texts and ids still match index by index. It has to come
    // after building, because the sorted builder finds ids by the unit's own spelling.
    if (plan.tidy)
        CleanUpValueTexts (entries.texts);
    texts.addArray (entries.texts);
    ids.addArray (entries.ids);
    return true;
}
