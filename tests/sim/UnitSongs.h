#pragma once
// The unit's songs and set lists: parameters of the global block (effect 1)
// that the songs window and its jobs read and write one at a time, and the
// preset summaries (scene names, default scene) the window shows beside each
// section. The addresses are the editor's own (songs/SongParams.h).
#include "sim/SimWire.h"
#include "songs/SongParams.h"

#include <array>
#include <map>
#include <set>
#include <string>

namespace tk7sim
{
/** Presets whose summary the unit gives; above them it answers an error. */
constexpr uint32_t summaryPresets = 512;
/** The summary reply: the preset number, then the stored 300 bytes with the
    default scene at 4 and eight 32-byte scene names from 44. */
constexpr size_t summaryLength = 304;
constexpr size_t summaryDefaultScene = 8, summarySceneNames = 48, summarySceneNameLength = 32;

struct SongsState
{
    /** Every song parameter (105 and 8690-14857) as the unit stores it: an
        integer; a name parameter holds two characters, the first in the low byte. */
    std::map<uint32_t, int32_t> values;
    /** Reads and writes (sub-function, parameter) answered with a failure status. */
    std::set<std::pair<uint32_t, uint32_t>> failing;
    /** Parameters whose replies the unit holds back, in ms. */
    std::map<uint32_t, int> delays;
    /** Writes of song parameters received (sub-functions 9 and 15). */
    int writes = 0;

    /** The name stored from `first` on (up to ten characters, to the first zero). */
    std::string Name (uint32_t first) const;
    void SetName (uint32_t first, const std::string& name);
    int32_t Value (uint32_t parameter) const;
    /** Everything the songs window reads, as one comparable picture. */
    bool operator== (const SongsState& other) const { return values == other.values; }
};

/** Whether a parameter of the global block is one of the songs'. */
bool IsSongParameter (uint32_t effect, uint32_t parameter);
/** Gives every song a name, six named sections with presets and scenes, and
    fills the four set lists, the same every time. */
void SeedSongs (SongsState& songs);
/** The scene names and the default scene a preset's summary reports. */
std::string SummarySceneName (int preset, int scene);
int SummaryDefaultScene (int preset);
} // namespace tk7sim
