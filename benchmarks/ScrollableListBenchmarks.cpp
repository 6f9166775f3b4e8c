// The scrollable list: repainting a visible page of a 640 by 400 view (and
// the page after one scroll step) should cost the same for 100 items as for
// 10,000, and rebuilding the cells should grow linearly with the item count.
#include "widgets/OrnScrollableListCtrl.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

namespace
{
using tk7bench::EnsureFramework;

std::vector<SLC_ITEM> MakeItems (int n)
{
    std::vector<SLC_ITEM> items ((size_t) n);
    juce::DrawableRectangle icon;
    icon.setRectangle (juce::Parallelogram<float> (juce::Rectangle<float> (0, 0, 10, 10)));
    icon.setFill (juce::Colours::orange);
    for (int i = 0; i < n; ++i)
    {
        auto& item = items[(size_t) i];
        item.id = i;
        // Texts of one width at every list size, so that sizes compare like for like.
        item.numberText = juce::String (i % 1000 + 1).paddedLeft ('0', 4);
        item.name = "Preset name " + juce::String (i % 90 + 10);
        item.showBadge = i % 3 == 0;
        item.badgeText = "U";
        item.badgeColour = 0xFFFFBC00;
        SLC_ITEM_LINE line;
        line.text = "Amp " + juce::String (i % 7);
        line.icons.push_back (icon.createCopy());
        item.extraColumns.push_back (std::move (line));
    }
    return items;
}

juce::Array<SLC_ITEM*> Ptrs (std::vector<SLC_ITEM>& items)
{
    juce::Array<SLC_ITEM*> out;
    for (auto& item : items)
        out.add (&item);
    return out;
}

std::unique_ptr<OrnScrollableListCtrl> MakeList (int mode)
{
    auto list = std::make_unique<OrnScrollableListCtrl> (0, 0, 640, 400);
    list->SetScrollBarThickness();
    list->m_layoutMode = mode;
    list->m_layoutCount = 1;
    list->m_minRowHeight = 20;
    list->m_minColumnWidth = 200;
    list->m_leadingWidth = 4;
    list->m_badgeAreaWidth = 12;
    list->m_dividerColour = 0xFF444444;
    list->m_groupSize = 8;
    list->m_groupOutlineColour = 0xFF8A8A8A;
    list->m_fillBackground = true;
    list->m_backgroundColour = 0xFF191919;
    list->SetCellFont (nullptr, 0xFF8A8A8A, 12.0f);
    list->SetCellFonts (nullptr, nullptr, nullptr, nullptr, 0xFFC6C6C6, 13.0f, 0xFFFFFFFF);
    return list;
}

/** Arguments: item count, layout mode (0 columns grow sideways, 1 one column),
    scrolled (0 the first page, 1 alternating one step on and back). */
void BM_ScrollableListRepaint (benchmark::State& state)
{
    EnsureFramework();
    const int count = (int) state.range (0), mode = (int) state.range (1);
    const bool scroll = state.range (2) != 0;
    auto items = MakeItems (count);
    auto list = MakeList (mode);
    list->SetItems (Ptrs (items));
    list->SetItemSelected (2, true, true, false);
    juce::Image image (juce::Image::ARGB, 640, 400, true);
    const auto step = mode == 0 ? juce::Point<int> (list->m_columnWidth, 0) : juce::Point<int> (0, list->m_rowHeight);
    bool forward = true;
    for (auto _ : state)
    {
        if (scroll)
        {
            auto& viewport = list->GetViewport();
            viewport.setViewPosition (viewport.getViewPosition() + (forward ? step : -step));
            forward = ! forward;
        }
        juce::Graphics g (image);
        list->paintEntireComponent (g, false);
        benchmark::DoNotOptimize (image.getPixelAt (10, 10));
    }
}
BENCHMARK (BM_ScrollableListRepaint)
    ->ArgsProduct ({ { 100, 1000, 10000 }, { 0, 1 }, { 0, 1 } })
    ->ArgNames ({ "items", "mode", "scrolled" })
    ->Unit (benchmark::kMicrosecond);

/** Hit test from the grid, the way drops and the overlay find their cells. */
void BM_ScrollableListHitTest (benchmark::State& state)
{
    EnsureFramework();
    auto items = MakeItems ((int) state.range (0));
    auto list = MakeList (0);
    list->SetItems (Ptrs (items));
    const auto area = list->GetListArea().getBounds();
    juce::Random random (1);
    for (auto _ : state)
        benchmark::DoNotOptimize (list->GetCellAtAreaPoint ({ random.nextInt (area.getWidth()), random.nextInt (area.getHeight()) }));
}
BENCHMARK (BM_ScrollableListHitTest)->Arg (100)->Arg (10000)->Unit (benchmark::kMicrosecond);

/** The framework's own routing of a pointer to the component under it; it
    visits the area's children one by one, so it grows with the list. */
void BM_ScrollableListFrameworkComponentAt (benchmark::State& state)
{
    EnsureFramework();
    auto items = MakeItems ((int) state.range (0));
    auto list = MakeList (1);
    list->setVisible (true);
    list->SetItems (Ptrs (items));
    for (auto _ : state)
        benchmark::DoNotOptimize (list->getComponentAt (100, 100));
}
BENCHMARK (BM_ScrollableListFrameworkComponentAt)->Arg (100)->Arg (10000)->Unit (benchmark::kMicrosecond);

/** Rebuilding every cell with SetItems. */
void BM_ScrollableListSetItems (benchmark::State& state)
{
    EnsureFramework();
    auto items = MakeItems ((int) state.range (0));
    auto list = MakeList (0);
    const auto ptrs = Ptrs (items);
    for (auto _ : state)
        list->SetItems (ptrs);
}
BENCHMARK (BM_ScrollableListSetItems)->Arg (1000)->Arg (10000)->Unit (benchmark::kMillisecond);
} // namespace
