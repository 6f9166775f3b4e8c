#pragma once
// Where the unit keeps its songs: parameters of the global block, addressed
// by song s (0-127), section k (0-5), set list t (0-3) and slot j (0-31).
#include "songs/SongRecords.h"

#include <cstdint>

namespace songparams
{
constexpr uint16_t kEffect = 1;
/** 0, or n: a section whose scene is 0 starts in scene n - 1. */
constexpr uint16_t kSceneFallback = 105;
constexpr uint16_t kSongNames = 8690;      // + 5 s
constexpr uint16_t kSectionNames = 9330;   // + 30 s + 5 k
constexpr uint16_t kSectionPresets = 13170; // + 6 s + k: 0 none, n preset n - 1
constexpr uint16_t kSectionScenes = 13939;  // + 6 s + k: 0 default, n scene n
constexpr uint16_t kSlotParams = 14708;   // + 32 t + j: 0 empty, n song n - 1
constexpr uint16_t kSetListNames = 14837;  // + 5 t
constexpr uint16_t kActiveSetList = 14857;
/** A name is five parameters of two characters, the first in the low byte. */
constexpr int kNameParams = 5;
/** The name, preset and scene parameters of one section, in the order the copy jobs walk them. */
constexpr int kSectionParams = kNameParams + 2;
/** The last parameters the reply hooks file as section presets and section scenes. */
constexpr uint16_t kSectionPresetsEnd = 13938, kSectionScenesEnd = 14707;
constexpr uint16_t kSongNamesEnd = 9329, kSectionNamesEnd = 13169, kSlotParamsEnd = 14835, kSetListNamesEnd = 14856;
/** Presets a section can name, and scenes of a preset. */
constexpr int kPresetCount = 1024;
constexpr int kSceneCount = 8;

constexpr bool ValidSong (int s) noexcept { return s >= 0 && s < kSongCount; }
constexpr bool ValidSection (int k) noexcept { return k >= 0 && k < kSongSections; }
constexpr bool ValidSetList (int t) noexcept { return t >= 0 && t < kSetListCount; }
constexpr bool ValidSlot (int j) noexcept { return j >= 0 && j < kSetListSlots; }

constexpr uint16_t SongName (int s) noexcept { return (uint16_t) (kSongNames + kNameParams * s); }
constexpr uint16_t SectionName (int s, int k) noexcept { return (uint16_t) (kSectionNames + 30 * s + kNameParams * k); }
constexpr uint16_t SectionPreset (int s, int k) noexcept { return (uint16_t) (kSectionPresets + kSongSections * s + k); }
constexpr uint16_t SectionScene (int s, int k) noexcept { return (uint16_t) (kSectionScenes + kSongSections * s + k); }
constexpr uint16_t Slot (int t, int j) noexcept { return (uint16_t) (kSlotParams + kSetListSlots * t + j); }
constexpr uint16_t SetListName (int t) noexcept { return (uint16_t) (kSetListNames + kNameParams * t); }

/** Parameter i (0-6) of a section: its five name parameters, its preset, its scene. */
constexpr uint16_t SectionParam (int s, int k, int i) noexcept
{
    return i < kNameParams ? (uint16_t) (SectionName (s, k) + i) : i == kNameParams ? SectionPreset (s, k) : SectionScene (s, k);
}
} // namespace songparams
