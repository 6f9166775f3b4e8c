// The exchange's search against the loopback service: one 200-result search
// through the dialog (the fetch, the reply's rows, their installation in the
// table and a paint of the dialog) against the bare fetch of that reply and
// the framework's parse of it. Target (one run, as a ratio): the dialog's
// search at most 1.5 times the bare one.
#include "BenchSupport.h"
#include "exchange/KorChange.h"
#include "exchange/KorChangeClient.h"
#include "net/HttpsFetcher.h"
#include "sim/ExchangeCorpus.h"
#include "skin/GlobalConfiguration.h"
#include "skin/ResourceArchive.h"
#include "skin/SkinManager.h"
#include "support/HttpsTestService.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int kResults = 200;

struct BenchExchange : KorChange
{
    using KorChange::KorChange;
    void SendPresetToUnit (const juce::MemoryBlock&, bool) override {}
    void SendCabToUnit (const juce::MemoryBlock&, bool, uint16_t) override {}
};

/** A corpus of 200 presets, each as the recorded ones look. */
void WriteLargeCorpus (const juce::File& root)
{
    tk7sim::WriteExchangeCorpus (root);
    const auto file = root.getChildFile (tk7sim::kExchangeCorpusFile);
    auto corpus = juce::JSON::parse (file);
    auto* presets = corpus["presets"].getArray();
    const auto recorded = *presets;
    for (int i = recorded.size(); i < kResults; ++i)
    {
        auto copy = juce::JSON::parse (juce::JSON::toString (recorded[i % recorded.size()]));
        copy.getDynamicObject()->setProperty ("id", 2000 + i);
        presets->add (copy);
    }
    file.replaceWithText (juce::JSON::toString (corpus));
}
} // namespace

void BM_ExchangeSearch (benchmark::State& state)
{
    juce::TemporaryFile root;
    WriteLargeCorpus (root.getFile());
    tk7test::HttpsTestService service (tk7test::ServiceCertificate::trusted, root.getFile());
    if (! service.IsRunning())
    {
        state.SkipWithError (service.Error().toRawUTF8());
        return;
    }
    TK7SkinManager skin;
    if (auto zip = ResourceArchive::OpenEditorArchive())
        ResourceArchive::LoadSkin (&skin, *zip);
    GlobalConfiguration configuration { {}, {}, {} };
    KorChangeClient client (service.Url ("/"), tk7test::HttpsTestService::CaFile().getFullPathName());
    BenchExchange dialog (client, &skin, &configuration);
    dialog.SearchState().m_productModelId = 17;
    dialog.SearchState().State (KorChangeProtocol::kindPresets).itemsPerPage = kResults;
    juce::Image canvas (juce::Image::ARGB, dialog.getWidth(), dialog.getHeight(), true);

    net::FetchRequest bare;
    bare.url = service.Url ("/") + KorChangeProtocol::kSearchPath;
    bare.caFile = tk7test::HttpsTestService::CaFile().getFullPathName();
    KorChangeProtocol::SEARCH_QUERY query;
    query.productCode = 12;
    KorChangeProtocol::SEARCH_STATE preset;
    preset.searchType = "preset";
    preset.itemsPerPage = kResults;
    preset.pageNumber = 1;
    bare.postBody = KorChangeProtocol::BuildSearchForm (query, preset);

    constexpr int rounds = 20;
    double throughDialog = 0, direct = 0;
    int rows = 0;
    for (auto _ : state)
    {
        // One untimed round of each first; then they take turns, so a busy machine weighs on both alike.
        dialog.Search (1, KorChangeProtocol::kindPresets, true);
        (void) juce::JSON::parse (net::HttpsFetcher::Fetch (bare).body.toString());
        for (int i = 0; i < rounds; ++i)
        {
            throughDialog += tk7bench::MillisecondsOf (1, [&] {
                dialog.Search (1, KorChangeProtocol::kindPresets, true);
                juce::Graphics g (canvas);
                dialog.paintEntireComponent (g, true);
            }) / rounds;
            direct += tk7bench::MillisecondsOf (1, [&] {
                const auto result = net::HttpsFetcher::Fetch (bare);
                benchmark::DoNotOptimize (juce::JSON::parse (result.body.toString()));
            }) / rounds;
        }
        rows = (int) dialog.SearchState().Rows (KorChangeProtocol::kindPresets).size();
    }
    state.counters["dialog_ms"] = throughDialog;
    state.counters["bare_ms"] = direct;
    state.counters["rows"] = rows;
    state.counters["dialog_over_bare"] = throughDialog / direct;
}
BENCHMARK (BM_ExchangeSearch)->Iterations (1)->Unit (benchmark::kMillisecond);
