// Searches and downloads against the loopback exchange service and its
// recorded pages: paging, terms and filters as the service receives them,
// every failure mode reading as no results, downloads checked before use,
// and the download count and fresh search that follow a download.
#include "exchange/KorChangeSearch.h"

#include "ExchangeTestSupport.h"
#include "sim/ExchangeCorpus.h"
#include "support/HttpsTestService.h"

#include <gtest/gtest.h>

using namespace KorChangeProtocol;
using tk7test::HttpsTestService;
using exchangetest::FormValue;
using tk7test::ServiceCertificate;

namespace
{
::testing::AssertionResult Started (const HttpsTestService& s)
{
    return s.IsRunning() ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << s.Error();
}


struct Corpus
{
    juce::TemporaryFile dir;
    Corpus() { EXPECT_TRUE (tk7sim::WriteExchangeCorpus (dir.getFile())); }
    juce::File Root() const { return dir.getFile(); }
};

struct Exchange
{
    HttpsTestService& service;
    int blockingCalls = 0;
    KorChangeClient client;
    KorChangeSearch search;

    Exchange (HttpsTestService& s, const juce::String& path = "/")
        : service (s), client (s.Url (path), HttpsTestService::CaFile().getFullPathName()), search (client)
    {
        client.SetAfterBlockingCall ([this] { ++blockingCalls; });
    }
    int Run (int page, int kind, const juce::String& terms = {}, const juce::String* filter = nullptr)
    {
        return search.Search (page, kind, terms, filter);
    }
};
} // namespace

TEST (KorChangeSearch, PagesTheRecordedResults)
{
    Corpus corpus;
    HttpsTestService service (ServiceCertificate::trusted, corpus.Root());
    ASSERT_TRUE (Started (service));
    Exchange x (service);
    auto& s = x.search;

    EXPECT_EQ (x.Run (1, kindCabs), kindCabs);
    EXPECT_EQ (s.Total (kindCabs), tk7sim::kExchangeCabCount);
    EXPECT_EQ (s.Rows (kindCabs).size(), 15u);
    EXPECT_EQ (s.PageCount (kindCabs), 2);
    EXPECT_EQ (s.Rows (kindCabs)[0].filename, tk7sim::ExchangeCabFileName (0));
    EXPECT_TRUE (s.Rows (kindCabs)[0].genre.isEmpty());
    EXPECT_TRUE (s.m_searchedOnce);

    // Kind 0 is the current tab's; page 0 keeps the kind's page.
    EXPECT_EQ (x.Run (3, 0), kindPresets);
    EXPECT_EQ (s.Rows (kindPresets).size(), 10u);   // 40 = 15 + 15 + 10
    EXPECT_EQ (s.Results (kindPresets).size(), 10);
    EXPECT_EQ (s.Rows (kindPresets)[0].name, tk7sim::ExchangePresetName (30));
    x.Run (0, kindPresets);
    EXPECT_EQ (FormValue (service.Requests().back().body, "pageNumber"), juce::String ("3"));
    EXPECT_EQ (x.Run (-1, kindPresets), 0);         // below 0: nothing at all
    EXPECT_EQ (service.Requests().size(), 3u);

    s.State (kindPresets).itemsPerPage = kAllResults;
    x.Run (1, kindPresets);
    EXPECT_EQ (FormValue (service.Requests().back().body, "itemsPerPage"), juce::String ("0"));
    EXPECT_EQ (s.Rows (kindPresets).size(), 40u);
    EXPECT_EQ (s.PageSize (kindPresets), 40);
    EXPECT_EQ (s.PageCount (kindPresets), 1);

    // The unit's model picks the product; a preset search of model 17 sends 12, a cab search 0.
    s.m_productModelId = 17;
    x.Run (1, kindPresets);
    EXPECT_EQ (FormValue (service.Requests().back().body, "product"), juce::String ("12"));
    x.Run (1, kindCabs);
    EXPECT_EQ (FormValue (service.Requests().back().body, "product"), juce::String ("0"));
    EXPECT_EQ (x.blockingCalls, (int) service.Requests().size());
}

TEST (KorChangeSearch, TermsFiltersAndSortReachTheServiceAsTyped)
{
    Corpus corpus;
    HttpsTestService service (ServiceCertificate::trusted, corpus.Root());
    ASSERT_TRUE (Started (service));
    Exchange x (service);
    auto& s = x.search;

    const juce::String odd ("R&B = 100% +1");
    x.Run (1, kindPresets, odd);
    const auto body = service.Requests().back().body;
    EXPECT_EQ (FormValue (body, "terms"), odd);
    EXPECT_EQ (FormValue (body, "sortBy"), juce::String ("<absent>"));
    EXPECT_EQ (FormValue (body, "filterText"), juce::String ("<absent>"));
    EXPECT_EQ (s.Total (kindPresets), 0);

    s.m_fieldItemId = 6;   // Genre
    x.Run (1, kindPresets, "jazz");
    EXPECT_EQ (FormValue (service.Requests().back().body, "field"), juce::String ("5"));
    EXPECT_EQ (s.Total (kindPresets), 5);   // one in eight of 40
    for (const auto& r : s.Rows (kindPresets))
        EXPECT_EQ (r.genre, juce::String ("Jazz"));

    // A filter and a sort are kept in the kind's state and sent by every later search of it.
    s.m_fieldItemId = 1;
    s.m_sortBy = "downloads";
    s.m_sortForwards = true;
    const juce::String filter ("4x12");
    x.Run (1, kindCabs, {}, &filter);
    EXPECT_EQ (s.State (kindCabs).filterText, filter);
    EXPECT_EQ (s.State (kindCabs).sortBy, juce::String ("downloads"));
    EXPECT_TRUE (s.Total (kindCabs) > 0 && s.Total (kindCabs) < tk7sim::kExchangeCabCount);
    for (size_t i = 1; i < s.Rows (kindCabs).size(); ++i)
        EXPECT_LE (s.Rows (kindCabs)[i - 1].downloads, s.Rows (kindCabs)[i].downloads);
    const auto sorted = service.Requests().back().body;
    EXPECT_LT (sorted.indexOf ("&pageNumber="), sorted.indexOf ("&sortBy="));
    EXPECT_LT (sorted.indexOf ("&isSortedForwards=1"), sorted.indexOf ("&filterText="));
    x.Run (1, kindCabs);
    EXPECT_EQ (FormValue (service.Requests().back().body, "filterText"), filter);

    const auto kept = s.Rows (kindCabs).size();
    s.ResetSearch (true);
    EXPECT_EQ (s.State (kindCabs).pageNumber, 0);
    EXPECT_TRUE (s.State (kindCabs).filterText.isEmpty());
    EXPECT_FALSE (s.m_searchedOnce);
    EXPECT_EQ (s.Rows (kindCabs).size(), kept);   // results stay
}

TEST (KorChangeSearch, EveryFailureClearsTheKindSilently)
{
    Corpus corpus;
    HttpsTestService service (ServiceCertificate::trusted, corpus.Root());
    HttpsTestService foreign (ServiceCertificate::otherCa, corpus.Root());
    HttpsTestService otherHost (ServiceCertificate::otherHost, corpus.Root());
    ASSERT_TRUE (Started (service));
    ASSERT_TRUE (Started (foreign));
    ASSERT_TRUE (Started (otherHost));

    const struct
    {
        const char* what;
        HttpsTestService& at;
        const char* origin;
    } cases[] = {
        { "404", service, "/mode/404/" },
        { "cut", service, "/mode/cut/" },
        { "HTML", service, "/mode/html/" },
        { "bad JSON", service, "/mode/badjson/" },
        { "deep JSON", service, "/mode/deepobject/" },
        { "not an object", service, "/mode/notobject/" },
        { "redirect to http", service, "/mode/redirect-http/" },
        { "oversize", service, "/mode/oversize/" },
        { "another CA", foreign, "/" },
        { "another host", otherHost, "/" },
    };
    Exchange good (service);
    for (const auto& c : cases)
    {
        Exchange x (c.at, c.origin);
        // Rows of an earlier good search are replaced by nothing.
        good.Run (1, kindPresets);
        ASSERT_EQ (good.search.Total (kindPresets), tk7sim::kExchangePresetCount);
        x.search.m_currentTab = 0;
        x.Run (1, kindPresets);
        EXPECT_EQ (x.search.Total (kindPresets), 0) << c.what;
        EXPECT_TRUE (x.search.Rows (kindPresets).empty()) << c.what;
        EXPECT_TRUE (x.search.Results (kindPresets).isVoid()) << c.what;
        EXPECT_EQ (x.blockingCalls, 1) << c.what;
    }

    // After results, a failure clears the same search object's rows and values.
    Exchange x (service);
    x.Run (1, kindCabs);
    ASSERT_FALSE (x.search.Rows (kindCabs).empty());
    corpus.Root().getChildFile (tk7sim::kExchangeCorpusFile).deleteFile();   // the service now answers 404
    x.Run (1, kindCabs);
    EXPECT_TRUE (x.search.Rows (kindCabs).empty());
    EXPECT_EQ (x.search.Total (kindCabs), 0);
}

TEST (KorChangeSearch, DownloadIsCheckedAndCounted)
{
    Corpus corpus;
    HttpsTestService service (ServiceCertificate::trusted, corpus.Root());
    ASSERT_TRUE (Started (service));
    Exchange x (service);
    auto& s = x.search;
    x.Run (1, kindPresets);
    x.Run (1, kindCabs);
    const auto before = service.Requests().size();

    juce::MemoryBlock data;
    juce::String name;
    // No selection, or a row beyond the list: nothing is sent.
    EXPECT_FALSE (s.DownloadItem (kindPresets, -1, data, name, false));
    EXPECT_FALSE (s.DownloadItem (kindPresets, 15, data, name, false));
    EXPECT_EQ (service.Requests().size(), before);

    // The name with characters that need encoding fetches its own file.
    EXPECT_TRUE (s.DownloadItem (kindPresets, 6, data, name, true));
    EXPECT_EQ (name, tk7sim::ExchangePresetFileName (6));
    EXPECT_TRUE (IsUsableDownload (kindPresets, data));
    EXPECT_TRUE (s.m_suppressNextAudition);
    auto log = service.Requests();
    ASSERT_EQ (log.size(), before + 2);   // the dialog searches again itself
    EXPECT_EQ (log[before].method, juce::String ("GET"));
    EXPECT_EQ (log[before].path, juce::String ("/presets/Blues%20%26%20Cream%20%237.syx"));
    EXPECT_EQ (log[before + 1].path, juce::String ("/kor-edit/dl-count.php"));
    EXPECT_EQ (log[before + 1].body, juce::String ("id=1006&searchType=preset"));

    s.m_currentTab = 1;
    EXPECT_TRUE (s.DownloadItem (kindCabs, 2, data, name, false));
    EXPECT_TRUE (IsUsableDownload (kindCabs, data));
    EXPECT_EQ (service.Requests()[before + 3].body, juce::String ("id=5002&searchType=cab"));

    // A file that is not what its kind must be is a failed download: nothing counted, nothing kept.
    const auto fetched = service.Requests().size();
    corpus.Root().getChildFile ("cabs").getChildFile (tk7sim::ExchangeCabFileName (3)).replaceWithText ("<html>gone</html>");
    corpus.Root().getChildFile ("presets").getChildFile (tk7sim::ExchangePresetFileName (0)).replaceWithData (
        data.getData(), data.getSize());   // a cab where a preset should be
    corpus.Root().getChildFile ("cabs").getChildFile (tk7sim::ExchangeCabFileName (4)).deleteFile();
    EXPECT_FALSE (s.DownloadItem (kindCabs, 3, data, name, false));
    EXPECT_TRUE (data.isEmpty());
    EXPECT_FALSE (s.DownloadItem (kindPresets, 0, data, name, false));
    EXPECT_FALSE (s.DownloadItem (kindCabs, 4, data, name, false));
    EXPECT_EQ (service.Requests().size(), fetched + 3);   // the three GETs alone

    // A row without a file name sends nothing.
    corpus.Root().getChildFile (tk7sim::kExchangeCorpusFile)
        .replaceWithText (R"({"presets":[{"id":3,"name":"no file"}],"cabs":[]})");
    s.m_currentTab = 0;
    x.Run (1, kindPresets);
    ASSERT_EQ (s.Rows (kindPresets).size(), 1u);
    const auto searched = service.Requests().size();
    EXPECT_FALSE (s.DownloadItem (kindPresets, 0, data, name, false));
    EXPECT_EQ (service.Requests().size(), searched);
}
