// Notes read as text through the verified fetcher, with the reason an empty
// read leaves in the log, and the served folders the update tests read from.
#include "updates/UpdateFetch.h"

#include "updates/UpdateTestSupport.h"

#include <gtest/gtest.h>

#include <latch>
#include <set>
#include <thread>
#include <vector>

using updatetest::Served;

namespace
{
/** The log's lines while it lives. */
struct LogCapture : juce::Logger
{
    juce::StringArray lines;
    LogCapture() { juce::Logger::setCurrentLogger (this); }
    ~LogCapture() override { juce::Logger::setCurrentLogger (nullptr); }
    void logMessage (const juce::String& message) override { lines.add (message); }
};
} // namespace

TEST (UpdateFetch, NotesReadAsEmptyLeaveTheirReasonInTheLog)
{
    Served served, untrusted (tk7test::ServiceCertificate::otherCa);
    ASSERT_TRUE (served.Started());
    ASSERT_TRUE (untrusted.Started());
    served.Put ("notes/tk7.txt", juce::String ("Tighter low end."));
    served.Put ("notes/blank.txt", juce::MemoryBlock());
    const auto ca = tk7test::HttpsTestService::CaFile().getFullPathName();

    struct Case
    {
        const char* what;
        juce::String url;
        const char* text;
        const char* logged; // what the one line says, or nothing logged
    };
    const Case cases[] = {
        { "read", served.Url ("/notes/tk7.txt"), "Tighter low end.", nullptr },
        { "missing", served.Url ("/notes/none.txt"), "", "(none.txt) read as empty: status, HTTP 404" },
        { "blank", served.Url ("/notes/blank.txt"), "", "(blank.txt) read as empty: the body was empty" },
        { "another service's certificate", untrusted.Url ("/notes/tk7.txt"), "", "read as empty: TLS, HTTP 0" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        LogCapture log;
        EXPECT_EQ (UpdateNet::ReadUrlText (juce::URL (c.url), 10000, ca), c.text);
        if (c.logged == nullptr)
        {
            EXPECT_TRUE (log.lines.isEmpty()) << log.lines.joinIntoString ("\n");
            continue;
        }
        ASSERT_EQ (log.lines.size(), 1) << log.lines.joinIntoString ("\n");
        EXPECT_TRUE (log.lines[0].contains (c.logged)) << log.lines[0];
        // The service is named by its port: a notes address can point at another one.
        EXPECT_TRUE (log.lines[0].contains (":" + juce::String (juce::URL (c.url).getPort()) + " ")) << log.lines[0];
    }

    // A cancelled read was wanted empty: it logs nothing.
    const std::atomic<bool> cancel { true };
    LogCapture log;
    EXPECT_EQ (UpdateNet::ReadUrlText (juce::URL (served.Url ("/notes/tk7.txt")), 10000, ca, &cancel), "");
    EXPECT_TRUE (log.lines.isEmpty()) << log.lines.joinIntoString ("\n");
}

TEST (UpdateFetch, ServedFoldersMadeAtTheSameMomentAreEachTheirOwn)
{
    // Test processes side by side make their folders at about the same
    // moment; threads let go together race for the names the same way.
    constexpr int kMakers = 8, kRounds = 10;
    std::vector<juce::File> made;
    for (int round = 0; round < kRounds; ++round)
    {
        std::latch go (kMakers);
        std::vector<juce::File> folders (kMakers);
        std::vector<std::thread> makers;
        for (int i = 0; i < kMakers; ++i)
            makers.emplace_back ([&, i] {
                go.arrive_and_wait();
                folders[(size_t) i] = updatetest::FreshFolder ("tk7-served");
            });
        for (auto& m : makers)
            m.join();
        made.insert (made.end(), folders.begin(), folders.end());
    }
    std::set<juce::String> names;
    for (const auto& folder : made)
    {
        EXPECT_TRUE (folder.isDirectory()) << folder.getFullPathName();
        names.insert (folder.getFullPathName());
    }
    EXPECT_EQ (names.size(), made.size());
    for (const auto& folder : made)
        folder.deleteRecursively();
}
