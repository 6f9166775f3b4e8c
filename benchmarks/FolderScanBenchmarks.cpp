// A scan of a library folder the way the block library walks its own (every
// file of one extension, recursively, following links without cycles), and
// beside it `find` on the same tree: the floor a scan of the file system
// stands on, for the librarian's folders to come.
#include "BenchSupport.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int folderCount = 40;
constexpr int filesPerFolder = 100; // 4000 files, a large user library

/** The tree, written once in the run's temporary folder: every third file of
    another extension, so that the filter has work to do. */
const juce::File& LibraryTree()
{
    static const juce::File root = [] {
        auto dir = tk7bench::TempPath ("library");
        for (int f = 0; f < folderCount; ++f)
        {
            auto folder = dir.getChildFile ("Artist " + juce::String (f)).getChildFile ("Presets");
            folder.createDirectory();
            for (int i = 0; i < filesPerFolder; ++i)
                folder.getChildFile ("Preset " + juce::String (i) + (i % 3 == 0 ? ".txt" : ".syx"))
                    .replaceWithText ("x");
        }
        return dir;
    }();
    return root;
}

int ExpectedMatches()
{
    int n = 0;
    for (int i = 0; i < filesPerFolder; ++i)
        n += i % 3 == 0 ? 0 : 1;
    return n * folderCount;
}

void BM_FolderScan (benchmark::State& state)
{
    const auto& root = LibraryTree();
    for (auto _ : state)
    {
        int found = 0;
        for (const auto& entry : juce::RangedDirectoryIterator (root, true, "*.syx", juce::File::findFiles,
                                                                juce::File::FollowSymlinks::noCycles))
        {
            benchmark::DoNotOptimize (entry.getFile());
            ++found;
        }
        if (found != ExpectedMatches())
            state.SkipWithError ("the scan missed files");
    }
}
BENCHMARK (BM_FolderScan)->Unit (benchmark::kMillisecond);

/** The baseline: `find` listing the same files, started and read to its end. */
void BM_FolderScanFind (benchmark::State& state)
{
    const auto& root = LibraryTree();
    for (auto _ : state)
    {
        juce::ChildProcess find;
        if (! find.start (juce::StringArray { "find", root.getFullPathName(), "-follow", "-type", "f", "-name", "*.syx" }))
        {
            state.SkipWithError ("find did not start");
            break;
        }
        const auto lines = juce::StringArray::fromLines (find.readAllProcessOutput().trim());
        if (lines.size() != ExpectedMatches())
            state.SkipWithError ("find listed another count");
    }
}
BENCHMARK (BM_FolderScanFind)->Unit (benchmark::kMillisecond);
} // namespace
