#pragma once
// What every fuzz target of tests/fuzz/targets/ defines, and the helpers they share.
//
// A target is one file: it defines Run (one input, any bytes) and Seeds (valid
// inputs made with the project's own writers or taken from its resources).
// FuzzMain.cpp supplies the libFuzzer entry points around them.
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tk7fuzz
{
/** Reads one input. Must not keep state between calls that changes what the next call does. */
void Run (const uint8_t* data, size_t size);

/** Valid inputs for the start of the corpus. */
std::vector<juce::MemoryBlock> Seeds();

/** A scratch folder of this process, emptied at start (also the home folder of the run). */
juce::File ScratchFolder();

/** A zip archive of the given entries, stored without compression. */
juce::MemoryBlock ZipOf (const std::vector<std::pair<juce::String, juce::MemoryBlock>>& entries);

/** The whole entry of one of the program's embedded archives (editor's unless tool). */
juce::MemoryBlock EmbeddedEntry (const juce::String& name, bool tool = false);
} // namespace tk7fuzz
