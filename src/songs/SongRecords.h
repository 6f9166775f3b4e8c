#pragma once
// The songs window's records of a song, its sections and a set list. Plain
// values: the worker jobs and the songs and set-list files copy them whole.
#include <juce_core/juce_core.h>

#include <array>

/** Songs the unit stores, sections in each song, set lists and their slots. */
constexpr int kSongCount = 128;
constexpr int kSongSections = 6;
constexpr int kSetListCount = 4;
constexpr int kSetListSlots = 32;
/** Characters of a song, section or set-list name. */
constexpr int kSongNameLength = 10;

struct SONG_SECTION
{
    juce::String name;
    juce::int32 preset = 0; ///< 0 no preset, n preset n - 1
    juce::int32 scene = 0;  ///< 0 the preset's default scene, 1-8 scene 1-8

    bool operator== (const SONG_SECTION&) const = default;
};

struct SONG_DATA
{
    juce::int32 id = 0; ///< song number 0-127
    juce::String name;
    std::array<SONG_SECTION, kSongSections> sections {};

    bool operator== (const SONG_DATA&) const = default;
};

struct SETLIST_DATA
{
    juce::int32 id = 0; ///< set-list number 0-3
    juce::String name;
    std::array<juce::int32, kSetListSlots> songs {}; ///< 0 empty, n song n - 1

    bool operator== (const SETLIST_DATA&) const = default;
};
