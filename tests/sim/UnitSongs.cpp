// The unit's side of the songs traffic: integer and name reads, writes that
// move the global block's change counter, and the preset summaries.
#include "sim/SimulatedUnit.h"

#include <algorithm>

namespace tk7sim
{
using namespace songparams;

// Stores song data as numbered integers in one map and answers requests from it. Names are packed
// into runs of these integers, two characters in each, by SetName and unpacked by Name; SeedSongs
// fills the map through the same helpers. AnswerSongs serves reads, writes and preset summaries,
// and applies the delays and failures set in SongsState before it touches any value. Each write
// also moves the global block's change counter, so a watcher can tell that something changed.
constexpr uint32_t nameParams = kNameParams;

namespace
{
const char* const kSectionTitles[kSongSections] = { "Intro", "Verse", "Chorus", "Bridge", "Solo", "Outro" };
const char* const kSceneNames[8] = { "Clean", "Rhythm", "Crunch", "Lead", "Solo", "Ambient", "Dry", "Boost" };

bool IsNameParameter (uint32_t p)
{
    return (p >= kSongNames && p < kSectionPresets) || (p >= kSetListNames && p < kActiveSetList);
}

/** The first of the five parameters a name parameter belongs to. */
uint32_t NameStart (uint32_t p)
{
    // Offset 7 from the base is the third parameter of the second name, so 7 % 5 = 2 is taken off
    // and the name starts at offset 5.
    const uint32_t base = p >= kSetListNames ? kSetListNames : kSongNames;
    return p - (p - base) % nameParams;
}
} // namespace

std::string SongsState::Name (uint32_t first) const
{
    std::string name;
    for (uint32_t i = 0; i < nameParams; ++i)
    {
        const auto v = Value (first + i);
        // The low byte holds the earlier character. The first zero byte ends the name, but a name
        // that fills all its parameters has none and ends with the loop.
        for (const int c : { v & 0xFF, (v >> 8) & 0xFF })
        {
            if (c == 0)
                return name;
            name.push_back ((char) c);
        }
    }
    return name;
}

void SongsState::SetName (uint32_t first, const std::string& name)
{
    for (uint32_t i = 0; i < nameParams; ++i)
    {
        // Positions past the end give 0, which pads short names and wipes what a longer one left;
        // characters that do not fit are dropped. "In" becomes 73 + 256 * 110 = 28233. The cast to
        // uint8_t keeps characters above 127 from turning negative.
        const auto at = [&] (size_t n) { return n < name.size() ? (int32_t) (uint8_t) name[n] : 0; };
        values[first + i] = at (2 * i) + 256 * at (2 * i + 1);
    }
}

int32_t SongsState::Value (uint32_t parameter) const
{
    const auto it = values.find (parameter);
    // A parameter never written reads as 0, and looking it up adds no entry.
    return it != values.end() ? it->second : 0;
}

bool IsSongParameter (uint32_t effect, uint32_t parameter)
{
    return effect == kEffect
           && (parameter == kSceneFallback || (parameter >= kSongNames && parameter <= kActiveSetList));
}

void SeedSongs (SongsState& songs)
{
    songs.values.clear();
    songs.values[kSceneFallback] = 0;
    for (int s = 0; s < kSongCount; ++s)
    {
        songs.SetName (SongName (s), "Song " + std::to_string (s + 1));
        for (int k = 0; k < kSongSections; ++k)
        {
            songs.SetName (SectionName (s, k), kSectionTitles[k]);
            // Preset numbers are stored from 1 and wrap round after the last preset that has a
            // summary.
            songs.values[SectionPreset (s, k)] = (s * kSongSections + k) % (int) summaryPresets + 1;
            songs.values[SectionScene (s, k)] = (s + k) % 9; // 0: the preset's default scene
        }
    }
    for (int t = 0; t < kSetListCount; ++t)
    {
        songs.SetName (SetListName (t), "Set " + std::to_string (t + 1));
        // The first 24 slots hold song numbers counted from 1, continuing from set to set and
        // wrapping; the remaining slots hold 0.
        for (int j = 0; j < kSetListSlots; ++j)
            songs.values[Slot (t, j)] = j < 24 ? (t * 24 + j) % kSongCount + 1 : 0;
    }
    songs.values[kActiveSetList] = 0;
}

std::string SummarySceneName (int preset, int scene)
{
    // Preset 3, scene 6 gives index 9 % 8 = 1, so "Rhythm 7".
    return std::string (kSceneNames[(preset + scene) % 8]) + " " + std::to_string (scene + 1);
}

int SummaryDefaultScene (int preset)
{
    return preset % 8;
}

bool SimulatedUnit::AnswerSongs (const Generic& q, Generic& r)
{
    auto& songs = state.songs;
    const bool summary = q.subFunction == 159;
    // Returning false leaves the reply untouched and tells the caller that the request is not one
    // for the songs.
    if (! summary && ! IsSongParameter (q.effect, q.parameter))
        return false;
    if (! summary && q.subFunction != 9 && q.subFunction != 15 && q.subFunction != 26 && q.subFunction != 27)
        return false;

    // Set before the failure test, so a failing reply can be held back too. Summaries are left out
    // because they are chosen by value, not by parameter.
    if (auto d = songs.delays.find (q.parameter); ! summary && d != songs.delays.end())
        replyHoldMs = d->second;
    // Failures are listed by sub-function together with the preset or parameter. A failing write
    // returns here, before any value or counter changes.
    if (songs.failing.count ({ q.subFunction, summary ? q.value : q.parameter }) != 0)
    {
        r.extra = statusFailed;
        return true;
    }

    switch (q.subFunction)
    {
        case 159:
        {
            if (q.value >= summaryPresets)
            {
                r.extra = statusOutOfRange;
                return true;
            }
            Bytes data (summaryLength, 0);
            const auto preset = (int) q.value;
            for (size_t i = 0; i < 4; ++i)
            {
                // Both numbers are written low byte first: preset 300 gives 0x2C, 0x01, 0, 0.
                data[i] = (uint8_t) (preset >> (8 * i));
                data[summaryDefaultScene + i] = (uint8_t) (SummaryDefaultScene (preset) >> (8 * i));
            }
            for (int scene = 0; scene < 8; ++scene)
            {
                // A stored preset's own scene names, as the unit reports them for the preset.
                const auto stored = state.storedPresets.find (preset);
                const auto name = stored != state.storedPresets.end() && ! stored->second.sceneNames[(size_t) scene].empty()
                                      ? stored->second.sceneNames[(size_t) scene]
                                      : SummarySceneName (preset, scene);
                // The buffer starts out as zeros, so copying at most one byte less than the field
                // leaves a closing zero.
                const auto length = std::min (name.size(), summarySceneNameLength - 1); // kept zero-ended
                std::copy (name.begin(), name.begin() + (long) length,
                           data.begin() + (long) (summarySceneNames + summarySceneNameLength * (size_t) scene));
            }
            r.value = q.value;
            r.data = data;
            return true;
        }
        case 9:
        case 15:
        {
            // Sub-function 15 ignores the value sent and writes 0. For 9 the value is the bits of
            // a float, cut to a whole number: 2.7 is stored as 2.
            const auto v = q.subFunction == 15 ? 0 : (int32_t) BitsFloat (q.value);
            songs.values[q.parameter] = v;
            ++songs.writes;
            state.panels.Changed (kEffect);
            r.value = FloatBits ((float) v);
            const auto text = std::to_string (v);
            r.data.assign (text.begin(), text.end());
            return true;
        }
        case 26:
        {
            // Any parameter of a name returns the whole name as text, while the value is still
            // that of the single parameter asked for.
            const auto first = IsNameParameter (q.parameter) ? NameStart (q.parameter) : q.parameter;
            const auto text = IsNameParameter (q.parameter) ? songs.Name (first) : std::to_string (songs.Value (q.parameter));
            r.value = FloatBits ((float) songs.Value (q.parameter));
            r.data = TextBlock (text, text.size() + 1);
            return true;
        }
        default: // 27
            // Here the value is the plain integer, not the bits of a float as in sub-function 26.
            r.value = (uint32_t) songs.Value (q.parameter);
            return true;
    }
}
} // namespace tk7sim
