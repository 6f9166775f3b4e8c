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
const BLOCK_PARAM_PAIR kTempoParams[] = {
    { 2, 5 }, { 2, 11 }, { 2, 35 }, { 2, 104 }, { 2, 105 }, { 12, 62 }, { 13, 15 }, { 13, 29 }, { 13, 50 }, { 13, 51 },
    { 13, 55 }, { 14, 5 }, { 14, 6 }, { 14, 7 }, { 14, 8 }, { 14, 27 }, { 14, 28 }, { 14, 69 }, { 15, 26 }, { 15, 27 },
    { 15, 28 }, { 15, 29 }, { 15, 30 }, { 15, 31 }, { 15, 32 }, { 15, 33 }, { 15, 69 }, { 16, 3 }, { 16, 27 }, { 17, 2 },
    { 18, 4 }, { 19, 4 }, { 22, 5 }, { 23, 49 }, { 23, 50 }, { 23, 51 }, { 23, 52 }, { 23, 53 }, { 23, 54 }, { 23, 105 },
    { 24, 35 }, { 38, 4 }, { 38, 9 }, { 38, 37 }, { 38, 38 }, { -1, 0 },
};

const ID_STRING kSharpNoteNames[] = {
    { 0, "C" }, { 1, "C#" }, { 2, "D" }, { 3, "D#" }, { 4, "E" }, { 5, "F" }, { 6, "F#" },
    { 7, "G" }, { 8, "G#" }, { 9, "A" }, { 10, "A#" }, { 11, "B" }, { -1, nullptr },
};

/** What the dispatch chose. */
enum class Builder { unsorted, sorted, scaledRange, rawRange, fixed, notes, controllerSources, modChannel, pitchTempo, none };

/** A range end the unit gave that fits 16 bits; anything else has no list. */
bool ToListBound (float v, int& out)
{
    if (! std::isfinite (v) || v < -32768.0f || v > 65535.0f)
        return false;
    out = (int) v;  // truncation toward zero
    return true;
}

struct ListContext
{
    PARAM_DEFINITION* def = nullptr;
    juce::StringArray valueNames;
    bool haveRaw = false, haveScaled = false;
    int rawLo = 0, rawHi = 0, lo = 0, hi = 0;
    float multiplier = 0.0f;
};
} // namespace

bool IsTempoParameter (int32_t blockType, int32_t paramId)
{
    for (const auto* p = kTempoParams; p->blockType != -1; ++p)
        if (p->blockType == blockType && p->paramId == paramId)
            return true;
    return false;
}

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
    const bool effectLess = effectId == 0 || (effectId & ~0x3F) == 1024;
    const auto* info = GetEffectTypeInfo (blockType);
    const bool typeSelector = ! effectLess && info != nullptr && info->typeParam != -1 && info->typeParam == (int32_t) paramId;
    const bool tempo = ! effectLess && IsTempoParameter (blockType, paramId);

    ListContext c;
    {
        const juce::ScopedLock sl (effects->GetDefinitionsLock());
        c.def = effects->FindParamDefinition (effectId, paramId);
        if (c.def != nullptr)
        {
            c.valueNames = c.def->GetValueNames();
            c.multiplier = c.def->displayScale;
            const float m = c.multiplier == 0.0f ? 1.0f : c.multiplier;
            c.haveRaw = ToListBound (c.def->minimum, c.rawLo) && ToListBound (c.def->maximum, c.rawHi);
            c.haveScaled = ToListBound (c.def->minimum * m, c.lo) && ToListBound (c.def->maximum * m, c.hi);
        }
        else
        {
            c.haveScaled = true;  // no definition: the range 0..0
        }
    }
    const bool haveDef = c.def != nullptr;

    // Dispatch by block type and parameter.
    Builder builder = Builder::sorted;
    bool tidy = true;
    juce::StringArray fixedTexts;
    juce::Array<int32_t> fixedIds;
    std::function<juce::String (int)> rangeText = [] (int v) { return juce::String (v); };
    const int p = paramId;
    auto fixed = [&] (std::initializer_list<std::pair<int, const char*>> rows)
    {
        builder = Builder::fixed;
        for (auto& r : rows)
        {
            fixedIds.add (r.first);
            fixedTexts.add (r.second);
        }
    };
    auto decimals = [&] (int first, int last, int firstId)
    {
        builder = Builder::fixed;
        for (int v = first; v <= last; ++v)
        {
            fixedTexts.add (juce::String (v));
            fixedIds.add (firstId + (v - first));
        }
    };

    switch (blockType)
    {
        case 1:
            if ((p >= 134 && p <= 645) || (p >= 1286 && p <= 1317))
                builder = Builder::controllerSources, tidy = false;
            else if (p >= 774 && p <= 901)
            {
                fixed ({ { 0, "As Saved" } });
                for (int v = 1; v <= 8; ++v)
                    fixedTexts.add (juce::String (v)), fixedIds.add (v);
                tidy = false;
            }
            else if (p == 56 || p == 57 || p == 58 || p == 59 || p == 63 || p == 64 || p == 99 || p == 122 || p == 132)
                builder = Builder::sorted, tidy = false;
            else if (p == 72)
                fixed ({ { 0, "0" }, { 1, "1" } });
            else if (p == 96)
                decimals (1, 32, 0);
            else if ((p >= 3602 && p <= 3604) || (p >= 8686 && p <= 8688))
                builder = Builder::scaledRange;
            else if (p == 8647 || p == 8648)
                builder = Builder::unsorted;
            else if (p >= 7010 && p <= 7033)
                builder = Builder::scaledRange;
            else
                builder = Builder::sorted;
            break;
        case 2:
            if (p == 65530)
            {
                fixed ({ { 0, "Off" } });
                for (int v = 2; v <= 16; ++v)
                    fixedTexts.add (juce::String (v)), fixedIds.add (v);
            }
            else
                builder = tempo ? Builder::unsorted : Builder::sorted;
            break;
        case 3:
            if (p == 0 || p == 20)
                builder = Builder::unsorted, tidy = false;
            else if (p == 17)
                builder = Builder::modChannel;
            else
                builder = Builder::sorted;
            break;
        case 10:
            builder = Builder::sorted;
            tidy = ! (p == 6 || p == 130);
            break;
        case 12:
            if (typeSelector || tempo)
                builder = tempo ? Builder::unsorted : Builder::sorted;
            else if (p == 43 || p == 44)
                builder = Builder::unsorted;
            else if (p == 19 || p == 23)
            {
                builder = Builder::rawRange;
                const float m = c.multiplier;
                rangeText = [m] (int v) { return juce::String ((int) ((float) v * m)); };
            }
            else
                builder = Builder::sorted;
            break;
        case 13:
            if (tempo)
                builder = Builder::unsorted;
            else if (typeSelector)
                builder = Builder::sorted, tidy = false;
            else if (p == 27)
                builder = Builder::unsorted;
            else
                builder = Builder::sorted;
            break;
        case 14:
            if (p == 59 || p == 60)
            {
                builder = Builder::rawRange;
                rangeText = [] (int v) { return juce::String (v + 1); };
            }
            else if (p == 0 || p == 114)
                builder = Builder::sorted, tidy = false;
            else
                builder = Builder::sorted;
            break;
        case 15:
            if (p == 0 || p == 90)
                builder = Builder::sorted, tidy = false;
            else if (p == 1)
            {
                builder = Builder::rawRange;
                const float m = c.multiplier;
                rangeText = [m] (int v) { return juce::String ((int) ((float) v * m)); };
            }
            else if (p == 88)
                builder = Builder::unsorted;
            else
                builder = Builder::sorted;
            break;
        case 17:
            if (typeSelector)
                builder = Builder::sorted, tidy = false;
            else
                builder = tempo ? Builder::unsorted : Builder::sorted;
            break;
        case 21:
            builder = Builder::sorted;
            tidy = p > 2;
            break;
        case 23:
            if (typeSelector || tempo)
                builder = tempo ? Builder::unsorted : Builder::sorted;
            else if (p == 8)
                builder = Builder::unsorted;
            else if (p == 63)
                builder = Builder::scaledRange;
            else if (p >= 64 && p <= 70)
                builder = Builder::notes;
            else if (p == 76)
                builder = Builder::pitchTempo;
            else if (p == 107)
            {
                builder = Builder::fixed;
                for (int v = 0; v < 12; ++v)
                    fixedTexts.add (LookupIdString (kSharpNoteNames, v)), fixedIds.add (v);
            }
            else
                builder = Builder::sorted;
            break;
        case 24:
            if (typeSelector || tempo)
                builder = tempo ? Builder::unsorted : Builder::sorted;
            else if (p == 22)
                builder = Builder::rawRange;
            else
                builder = Builder::sorted;
            break;
        case 25:
            if (p == 0)
                builder = Builder::sorted, tidy = false;
            else if (p == 33 || p == 35)
                builder = Builder::rawRange;
            else
                builder = Builder::sorted;
            break;
        case 53:
            if (p <= 63)
                fixed ({ { 0, "--" }, { 1, "CC" }, { 2, "PC" } });
            else if (p <= 127)
                decimals (1, 16, 0);
            else if (p <= 255)
                decimals (0, 127, 0);
            else
                builder = Builder::none;
            break;
        case 56:
            if ((p >= 2237 && p <= 2239) || (p >= 5640 && p <= 5642))
                builder = Builder::scaledRange;
            else
                builder = (p < 108 || (p >= 972 && p <= 1079)) ? Builder::unsorted : Builder::sorted;
            break;
        case 57:
            builder = (p < 24 || (p >= 216 && p <= 239)) ? Builder::unsorted : Builder::sorted;
            break;
        default:
            builder = tempo ? Builder::unsorted : Builder::sorted;
            break;
    }

    // Build texts and ids; a builder that needs the definition answers false without one.
    juce::StringArray outTexts;
    juce::Array<int32_t> outIds;
    auto addRange = [&] (int a, int b)
    {
        for (int v = a; v <= b && outTexts.size() < kMaxListEntries; ++v)
        {
            outTexts.add (rangeText (v));
            outIds.add (v);
        }
    };

    switch (builder)
    {
        case Builder::unsorted:
            if (! haveDef)
                return false;
            for (int i = 0; i < c.valueNames.size() && i < kMaxListEntries; ++i)
                outTexts.add (c.valueNames[i]), outIds.add (i);
            break;
        case Builder::sorted:
        {
            if (! haveDef)
                return false;
            if (! c.haveScaled)
                return false;
            juce::StringArray sortedNames (c.valueNames);
            sortedNames.sortNatural();
            for (int i = 0; i < sortedNames.size() && i < kMaxListEntries; ++i)
            {
                outTexts.add (sortedNames[i]);
                outIds.add (c.valueNames.indexOf (sortedNames[i], false) + c.lo);
            }
            break;
        }
        case Builder::scaledRange:
            if (! c.haveScaled)
                return false;
            addRange (c.lo, c.hi);
            break;
        case Builder::rawRange:
            if (! haveDef || ! c.haveRaw)
                return false;
            addRange (c.rawLo, c.rawHi);
            break;
        case Builder::fixed:
            outTexts = fixedTexts;
            outIds = fixedIds;
            break;
        case Builder::controllerSources:
        {
            outTexts = GetControllerSourceNames();
            for (int i = 0; i < outTexts.size(); ++i)
                outIds.add (i);
            break;
        }
        case Builder::modChannel:
            if (! haveDef || ! c.haveRaw)
                return false;
            outTexts.add ("All");
            outIds.add (0);
            for (int k = c.rawLo; k < c.rawHi && outTexts.size() < kMaxListEntries; ++k)
            {
                outTexts.add ("Chan " + juce::String::charToString ((juce::juce_wchar) (65 + k)));
                outIds.add (k + 1);
            }
            break;
        case Builder::notes:
        {
            if (! c.haveScaled)
                return false;
            int tonic = 0;
            PARAM_VALUE value;
            if (effects->GetParamValue (effectId, 107, channel, value))
                tonic = value.valueIndex;
            for (int v = c.lo; v <= c.hi && outTexts.size() < kMaxListEntries; ++v)
            {
                const auto text = LookupIdString (kSharpNoteNames, (int) (((int64_t) tonic + v) % 12));
                if (text.isEmpty())
                    continue;
                outTexts.add (text);
                outIds.add (v);
            }
            break;
        }
        case Builder::pitchTempo:
            if (! haveDef || ! std::isfinite (c.def->minimum) || std::abs (c.def->minimum) > 65535.0f)
                return false;
            for (int i = 0; i < c.valueNames.size() && i < kMaxListEntries; ++i)
            {
                outTexts.add (c.valueNames[i]);
                outIds.add ((int32_t) ((float) i + c.def->minimum));
            }
            break;
        case Builder::none:
            break;
    }

    FillNumberList (1, outTexts.size(), {}, "  ", names);
    if (tidy)
        CleanUpValueTexts (outTexts);
    texts.addArray (outTexts);
    ids.addArray (outIds);
    return true;
}
