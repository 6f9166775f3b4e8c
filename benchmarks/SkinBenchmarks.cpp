// The skin part of start-up: opening the embedded archive, parsing and
// checking the skin XML, decoding every picture, drawable and typeface, and
// filling the image depot from the grid's section; beside them, reading the
// archive's bytes alone.
#include "skin/ImageDepot.h"
#include "skin/ResourceArchive.h"
#include "skin/SkinManager.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

namespace
{
using tk7bench::EnsureFramework;

/** Drops the pictures the last run registered, so that every run starts with
    the empty image cache the editor starts with. */
void ForgetImages()
{
    juce::ImageCache::releaseUnusedImages();
}

/** One start-up of a skin from an embedded archive per iteration. */
void RunSkinStartUp (benchmark::State& state, std::unique_ptr<juce::ZipFile> (*openArchive)())
{
    EnsureFramework();

    for (auto _ : state)
    {
        {
            auto archive = openArchive();
            TK7SkinManager skin;
            auto error = ResourceArchive::LoadSkin (&skin, *archive);

            if (error.isNotEmpty())
            {
                state.SkipWithError (error.toRawUTF8());
                break;
            }
            benchmark::DoNotOptimize (skin.GetSkinRoot());

            state.PauseTiming(); // tearing the skin down is shutdown work
        }
        ForgetImages();
        state.ResumeTiming();
    }
}

void BM_SkinStartUp (benchmark::State& state)
{
    RunSkinStartUp (state, &ResourceArchive::OpenEditorArchive);
}
BENCHMARK (BM_SkinStartUp)->Unit (benchmark::kMillisecond);

void BM_ToolSkinStartUp (benchmark::State& state)
{
    RunSkinStartUp (state, &ResourceArchive::OpenToolArchive);
}
BENCHMARK (BM_ToolSkinStartUp)->Unit (benchmark::kMillisecond);

/** The baseline of the skin start-ups: opening the editor's archive and reading
    every entry's bytes, the least a start-up from it can do. */
void BM_ReadEditorArchiveBytes (benchmark::State& state)
{
    EnsureFramework();
    int64_t bytes = 0;
    for (auto _ : state)
    {
        auto archive = ResourceArchive::OpenEditorArchive();
        for (int i = 0; i < archive->getNumEntries(); ++i)
        {
            std::unique_ptr<juce::InputStream> entry (archive->createStreamForEntry (i));
            if (entry == nullptr)
                continue;
            juce::MemoryBlock content;
            bytes += (int64_t) entry->readIntoMemoryBlock (content);
            benchmark::DoNotOptimize (content.getData());
        }
    }
    state.SetBytesProcessed (bytes);
}
BENCHMARK (BM_ReadEditorArchiveBytes)->Unit (benchmark::kMillisecond);

void BM_SkinXmlOnly (benchmark::State& state)
{
    EnsureFramework();
    auto archive = ResourceArchive::OpenEditorArchive();
    const auto xml = ResourceArchive::ReadEntry (*archive, ResourceArchive::skinEntryName);

    for (auto _ : state)
    {
        SkinManager skin;
        benchmark::DoNotOptimize (skin.LoadFromXmlText (xml));
    }
    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) xml.getSize());
}
BENCHMARK (BM_SkinXmlOnly)->Unit (benchmark::kMicrosecond);

void BM_FillImageDepot (benchmark::State& state)
{
    EnsureFramework();
    auto archive = ResourceArchive::OpenEditorArchive();
    TK7SkinManager skin;

    if (ResourceArchive::LoadSkin (&skin, *archive).isNotEmpty())
    {
        state.SkipWithError ("the skin does not load");
        return;
    }

    auto* grid = skin.FindSection ("GridUnitSkin");

    for (auto _ : state)
    {
        TK7ImageDepot depot;
        depot.ReadBlockIcons (skin, *grid->getChildByName ("BlockIcons"));
        depot.ReadMouseCursors (skin, *grid->getChildByName ("MouseCursors"));
        depot.LoadImages();
        benchmark::DoNotOptimize (depot.FindBlockImages (58));
    }
}
BENCHMARK (BM_FillImageDepot)->Unit (benchmark::kMicrosecond);
} // namespace
