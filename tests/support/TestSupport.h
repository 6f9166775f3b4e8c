#pragma once
// Small helpers shared by the test binaries.
#include <juce_core/juce_core.h>
#include <cstdint>
#include <vector>

namespace tk7test
{
/** The repository's top folder (set by CTest; falls back to the working folder). */
inline juce::File sourceDir()
{
    auto env = juce::SystemStats::getEnvironmentVariable ("TK7_SOURCE_DIR", {});
    return env.isNotEmpty() ? juce::File (env) : juce::File::getCurrentWorkingDirectory();
}

/** A fresh temporary folder, removed when the object goes. */
struct TempFolder
{
    TempFolder() : dir (juce::File::createTempFile ("tk7test"))
    {
        dir.createDirectory();
    }
    ~TempFolder() { dir.deleteRecursively(); }
    juce::File dir;
};

inline std::vector<uint8_t> bytes (std::initializer_list<int> list)
{
    std::vector<uint8_t> v;
    for (int b : list)
        v.push_back ((uint8_t) b);
    return v;
}
} // namespace tk7test
