// What each open panel asks of the unit over a fixed span of its injected
// clock, ticking as the main window does (every 33 ms, each tick's answers in
// before the next): never the same question again within the panel's period,
// and no more questions than the period allows.
#include "panels/LevelingPanel.h"
#include "panels/MetersPanel.h"
#include "panels/SceneManagerPanel.h"
#include "panels/TunerContent.h"
#include "PanelsTestSupport.h"
#include "support/RequestPeriods.h"

using namespace panelstest;
using namespace tk7test;

namespace
{
template <typename TickFn>
std::vector<AskedAt> Ticked (PanelFixture& f, TickFn tick)
{
    return AskedOverSpan (
        f.now,
        [&] {
            tick();
            f.Settle();
        },
        [&] {
            auto log = f.AllRequests();
            f.ClearLog();
            return log;
        });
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
        std::vector<AskedAt> asked;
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
        EXPECT_LE (asked.size(), AllowedOverSpan (c.period, c.perPeriod)) << c.panel << " at refresh rate " << c.refreshRate;
    }
}

// The windows of their own: the I/O meters ask every meter of the enabled
// sections once a panel period; the leveling window its values at the intake
// period, the modifiers at the third panel period and its level meters, each
// once answered, at the first.
TEST (PanelTraffic, TheMetersAndLevelingWindowsKeepTheirPeriods)
{
    struct Rate
    {
        int subFunction;
        juce::uint32 period;
    };
    for (int rate : { 1, 3 })
    {
        SCOPED_TRACE (testing::Message() << "refresh rate " << rate);
        const auto r = (juce::uint32) rate;
        {
            PanelFixture f;
            f.config.m_refreshRate = rate;
            f.config.RecomputeTimings();
            f.config.m_metersEnabledSections = 0b1111;
            MetersWindow window (f.services.comm, &f.skin, "TK7-Raze");
            auto& panel = window.GetPanel();
            panel.SetClock ([&f] { return f.now; });
            window.Toggle (17);
            ASSERT_TRUE (window.isShowing());
            size_t meters = 0;
            for (auto& section : panel.m_sections)
                for (auto& pair : section.pairs)
                    meters += (pair->first.meterId >= 0 ? 1 : 0) + (pair->second.meterId >= 0 ? 1 : 0);
            const auto asked = Ticked (f, [&] { panel.Update (0); });
            ASSERT_FALSE (OfSubFunction (asked, MetersPanel::subFunctionMeter).empty()) << "the meters asked nothing";
            EXPECT_EQ (OfSubFunction (asked, MetersPanel::subFunctionMeter).size(), asked.size());
            EXPECT_GE (ShortestRepeat (asked), 33 * r);
            EXPECT_LE (asked.size(), AllowedOverSpan (33 * r, meters));
            window.closeButtonPressed();
        }
        {
            PanelFixture f;
            f.config.m_refreshRate = rate;
            f.config.RecomputeTimings();
            f.SetStatus (0, { 58, 62, 42, 43 });
            PresetLevelingWindow window (f.services.comm, &f.skin, "TK7-Raze", "Save");
            auto& panel = window.GetPanel();
            panel.SetClock ([&f] { return f.now; });
            window.Toggle (17, &f.layouts, f.controls.get());
            ASSERT_TRUE (window.isShowing());
            ASSERT_FALSE (panel.m_controls.empty());
            const auto asked = Ticked (f, [&] { panel.Update (0); });
            const Rate rates[] = { { 26, 100 * r }, { 131, 100 * r }, { 57, 600 * r }, { 25, 33 * r } };
            size_t known = 0;
            for (auto& rt : rates)
            {
                const auto of = OfSubFunction (asked, rt.subFunction);
                known += of.size();
                EXPECT_GE (ShortestRepeat (of), rt.period) << "sub-function " << rt.subFunction;
                // At most one question per control and period.
                EXPECT_LE (of.size(), AllowedOverSpan (rt.period, panel.m_controls.size())) << "sub-function " << rt.subFunction;
            }
            EXPECT_FALSE (OfSubFunction (asked, 26).empty()) << "the leveling values were never asked";
            EXPECT_FALSE (OfSubFunction (asked, 25).empty()) << "the leveling meters were never asked";
            EXPECT_EQ (known, asked.size()) << "a question of no period";
            window.closeButtonPressed();
        }
    }
}
