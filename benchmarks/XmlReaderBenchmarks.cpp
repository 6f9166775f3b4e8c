// The outside-XML reader against the framework's parser on the shipped block
// layout and skin documents, side by side (the same bytes, the same tree).
#include "skin/ResourceArchive.h"
#include "skin/XmlReader.h"

#include <benchmark/benchmark.h>

namespace
{
juce::MemoryBlock Entry (const char* name)
{
    auto archive = ResourceArchive::OpenEditorArchive();
    return ResourceArchive::ReadEntry (*archive, name);
}

void ReadWithReader (benchmark::State& state, const char* name)
{
    const auto data = Entry (name);

    for (auto _ : state)
    {
        auto result = XmlReader::Read (data);
        if (! result.ok())
        {
            state.SkipWithError (result.error.toRawUTF8());
            break;
        }
        benchmark::DoNotOptimize (result.root.get());
    }
    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) data.getSize());
}

void ReadWithFramework (benchmark::State& state, const char* name)
{
    const auto data = Entry (name);

    for (auto _ : state)
    {
        // The text is made inside the loop: the reader takes the bytes as they are.
        juce::XmlDocument document (juce::String::fromUTF8 (static_cast<const char*> (data.getData()), (int) data.getSize()));
        auto root = document.getDocumentElement();
        if (root == nullptr)
        {
            state.SkipWithError ("not parsed");
            break;
        }
        benchmark::DoNotOptimize (root.get());
    }
    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) data.getSize());
}
} // namespace

BENCHMARK_CAPTURE (ReadWithReader, BlockLayout, "__block_layout.xml")->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (ReadWithFramework, BlockLayout, "__block_layout.xml")->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (ReadWithReader, Skin, "__components.xml")->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (ReadWithFramework, Skin, "__components.xml")->Unit (benchmark::kMicrosecond);
