// One effect page's widgets built from skin elements and painted once: 40 knobs
// with readout, caption and button, 20 drop-downs, 20 painted buttons and 20
// labels. The page has to be ready within one 33 ms heartbeat.
#include "support/WidgetGallery.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

namespace
{
using tk7bench::EnsureFramework;

// Builds the whole widget set in its constructor, so creating one object is the build being
// measured. The vectors own the widgets; the page component only refers to them as children.
struct Page
{
    Page (const SkinManager& skin, const juce::XmlElement& doc)
    {
        page.setSize (1200, 720);
        const auto& knobElement = *tk7test::Child (doc, "knob");
        const auto& dropElement = *tk7test::Child (doc, "dropdown");
        const auto& buttonElement = *tk7test::Child (doc, "button");
        const auto& labelElement = *tk7test::Child (doc, "label");

        for (int i = 0; i < 40; ++i)
        {
            auto knob = tk7test::BuildKnob (skin, knobElement, "Knob " + juce::String (i + 1));
            // Fourteen knobs to a row: knob 39 lands in column 11 of row 2, at x = 934 and y =
            // 230.
            knob->setTopLeftPosition (10 + (i % 14) * 84, 10 + (i / 14) * 110);
            // Values run from 0 to 117 in steps of 3, and each readout differs: knob 5 shows
            // "1.25".
            knob->ShowValue (0, (uint16_t) (i * 3), juce::String (i * 0.25, 2));
            page.addAndMakeVisible (*knob);
            // Moving the pointer does not move the widget, so the child registered with the page
            // just before stays valid.
            knobs.push_back (std::move (knob));
        }
        for (int i = 0; i < 20; ++i)
        {
            auto d = tk7test::BuildDropDown (skin, dropElement, "Type " + juce::String (i + 1));
            // The selected index cycles through 0 to 4, matching the five texts.
            d->SetItemTexts ({ "Clean", "Crunch", "Lead", "Bass", "Acoustic" }, i % 5);
            d->setTopLeftPosition (10 + (i % 9) * 130, 350 + (i / 9) * 50);
            page.addAndMakeVisible (*d);
            drops.push_back (std::move (d));
        }
        // The styles are read from the skin once and shared by all twenty buttons and labels, so
        // the loop measures creation and not repeated parsing.
        PAINTED_BUTTON_PROPERTIES buttonStyle;
        ORNPaintedButton::ReadProperties (&skin, &buttonElement, &buttonStyle);
        WIDGET_PROPERTIES labelStyle;
        ORNLabelComponent::ReadProperties (&skin, &labelElement, &labelStyle);
        for (int i = 0; i < 20; ++i)
        {
            auto b = ORNPaintedButton::Create (buttonStyle);
            b->setTopLeftPosition (10 + (i % 10) * 100, 510 + (i / 10) * 34);
            page.addAndMakeVisible (*b);
            buttons.push_back (std::move (b));

            auto l = ORNLabelComponent::Create (labelStyle);
            l->setText ("Label " + juce::String (i + 1), juce::dontSendNotification);
            l->setTopLeftPosition (10 + (i % 10) * 120, 590 + (i / 10) * 24);
            page.addAndMakeVisible (*l);
            labels.push_back (std::move (l));
        }
    }

    // Declared first and so destroyed last: the widgets detach themselves from a parent that still
    // exists.
    juce::Component page;
    std::vector<std::unique_ptr<ORNRotaryKnob>> knobs;
    std::vector<std::unique_ptr<ORNPaintedDropDown>> drops;
    std::vector<std::unique_ptr<ORNPaintedButton>> buttons;
    std::vector<std::unique_ptr<ORNLabelComponent>> labels;
};

void PaintOnce (juce::Component& page)
{
    // A fresh cleared image is made for each paint, so its allocation counts towards both
    // benchmarks.
    juce::Image image (juce::Image::ARGB, page.getWidth(), page.getHeight(), true);
    juce::Graphics g (image);
    page.paintEntireComponent (g, false);
}

void BM_EffectPageBuildAndPaint (benchmark::State& state)
{
    EnsureFramework();
    tk7test::EditorSkin skin;
    auto doc = skin.Gallery();
    // Checked before the loop, because the page constructor dereferences the gallery document.
    if (doc == nullptr || skin.loadError.isNotEmpty())
    {
        state.SkipWithError ("the editor skin did not load");
        return;
    }
    for (auto _ : state)
    {
        // The page lives for one iteration, so the time covers building, painting and destroying
        // all the widgets.
        Page page (skin.skin, *doc);
        PaintOnce (page.page);
    }
}
BENCHMARK (BM_EffectPageBuildAndPaint)->Unit (benchmark::kMillisecond);

void BM_EffectPagePaint (benchmark::State& state)
{
    EnsureFramework();
    tk7test::EditorSkin skin;
    auto doc = skin.Gallery();
    if (doc == nullptr || skin.loadError.isNotEmpty())
    {
        state.SkipWithError ("the editor skin did not load");
        return;
    }
    // Built once outside the loop, which leaves only the painting in the measurement. Anything the
    // widgets cache on their first paint is reused by the later ones.
    Page page (skin.skin, *doc);
    for (auto _ : state)
        PaintOnce (page.page);
}
BENCHMARK (BM_EffectPagePaint)->Unit (benchmark::kMillisecond);
} // namespace
