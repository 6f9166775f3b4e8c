#pragma once
// The tool's own settings file (~/.config/<maker>/Tidewell/Tidewell.settings
// on Linux): the folders of the two modes and the skipped firmware releases.
// The file is read by the safe XML reader; one it refuses leaves the defaults
// and is never overwritten.
#include <juce_data_structures/juce_data_structures.h>

/** One skipped firmware release; entries of model 0 are never kept. */
struct SKIPPED_FIRMWARE
{
    juce::uint8 modelId = 0;
    juce::int32 major = 0, minor = 0;
    bool operator== (const SKIPPED_FIRMWARE& o) const { return modelId == o.modelId && major == o.major && minor == o.minor; }
};

namespace ToolSettings
{
constexpr const char* sendFolderKey = "SEND_DIR";
constexpr const char* receiveFolderKey = "RCV_DIR";
constexpr const char* skipListKey = "SKIP_FW";
constexpr const char* hideLegacyKey = "HIDE_LEGACY";
constexpr int saveDelayMs = 3000;

/** Where the settings live for this user. */
juce::File DefaultFile();

/** The properties object over `file`, filled from it; none when the file
    exists but cannot be read (the window then keeps its values in memory). */
std::unique_ptr<juce::PropertiesFile> Open (const juce::File& file, juce::InterProcessLock* lock);

/** "[m,a,b];" per entry, in order. */
juce::String FormatSkipList (const juce::Array<SKIPPED_FIRMWARE>& list);
/** The entries of a stored list (pieces at ";", brackets removed, three
    numbers each; model 0 and malformed pieces dropped). */
juce::Array<SKIPPED_FIRMWARE> ParseSkipList (const juce::String& text);
} // namespace ToolSettings
