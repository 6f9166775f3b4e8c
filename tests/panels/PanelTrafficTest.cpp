// What each open panel asks of the unit over a fixed span of its injected
// clock, ticking as the main window does (every 33 ms, each tick's answers in
// before the next): never the same question again within the panel's period,
// and no more questions than the period allows.
#include "panels/SceneManagerPanel.h"
#include "panels/TunerContent.h"
#include "PanelsTestSupport.h"

#include <map>
#include <tuple>

using namespace panelstest;

namespace
{
constexpr juce::uint32 kTickMs = 33, kSpanMs = 3000;

/** Every question the unit received, with the panel clock's time of the tick that sent it. */
struct Asked
{
    juce::uint32 at;
    tk7sim::Generic request;
};

template <typename TickFn>
std::vector<Asked> Ticked (PanelFixture& f, TickFn tick)
{
    std::vector<Asked> asked;
    f.ClearLog();
    for (juce::uint32 elapsed = 0; elapsed < kSpanMs; elapsed += kTickMs)
    {
        f.now += kTickMs;
        tick();
        f.Settle();
        for (auto& q : f.AllRequests())
            asked.push_back ({ f.now, q });
        f.ClearLog();
    }
    return asked;
}

/** The shortest time between two equal questions (sub-function, block, parameter, data). */
juce::uint32 ShortestRepeat (const std::vector<Asked>& asked)
{
    std::map<std::tuple<uint32_t, uint32_t, uint32_t, tk7sim::Bytes>, juce::uint32> last;
    juce::uint32 shortest = kSpanMs;
    for (auto& a : asked)
    {
        const auto key = std::make_tuple (a.request.subFunction, a.request.effect, a.request.parameter, a.request.data);
        if (auto it = last.find (key); it != last.end())
            shortest = std::min (shortest, a.at - it->second);
        last[key] = a.at;
    }
    return shortest;
}
} // namespace

TEST (PanelTraffic, EachOpenPanelKeepsItsPeriodOverAFixedSpanOfItsClock)
{
    struct Case
    {
        const char* panel;
        int refreshRate;
        juce::uint32 period;  // ms between two equal questions at least
        size_t perPeriod;     // questions one period may hold at most
    };
    const Case cases[] = {
        { "scene manager", 1, 100, 8 * 4 * 3 }, // eight rows, four columns, three values
        { "scene manager", 3, 300, 8 * 4 * 3 },
        { "tuner", 1, 33, 6 },                   // six readings, each asked again once answered
        { "tuner", 3, 33, 6 },
    };
    for (const auto& c : cases)
    {
        PanelFixture f;
        f.config.m_refreshRate = c.refreshRate;
        f.config.RecomputeTimings();
        f.SetStatus (0, { 58, 62, 118, 70, 66 });
        f.SetBlock (0, 58, 4, "Amp");
        f.SetBlock (1, 62, 4, "Cab");
        f.SetBlock (2, 118, 2, "Drive");
        f.SetBlock (3, 70, 4, "Delay");
        std::vector<Asked> asked;
        if (juce::String (c.panel) == "tuner")
        {
            TunerContent tuner (f.services);
            tuner.SetClock ([&f] { return f.now; });
            tuner.Open();
            asked = Ticked (f, [&] {
                tuner.Refresh();
                f.Settle();
                tuner.ProcessReplies();
            });
            tuner.Close();
        }
        else
        {
            SceneManagerPanel panel (f.services);
            panel.SetClock ([&f] { return f.now; });
            for (auto& row : panel.m_rows)
                row->SetClock ([&f] { return f.now; });
            panel.Show (nullptr, 17);
            asked = Ticked (f, [&] {
                panel.Update (0);
                f.Settle();
                panel.Update (0);
            });
        }
        ASSERT_FALSE (asked.empty()) << c.panel << " asked nothing";
        EXPECT_GE (ShortestRepeat (asked), c.period) << c.panel << " at refresh rate " << c.refreshRate;
        const size_t periods = kSpanMs / c.period + 1;
        EXPECT_LE (asked.size(), periods * c.perPeriod) << c.panel << " at refresh rate " << c.refreshRate;
    }
}
