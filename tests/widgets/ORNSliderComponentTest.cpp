/*
 * Tests a slider whose thumb travels between two pixel positions, with the high value at the top.
 * A proportion from 0 to 1 is the shared state: presses, drags and values from the unit set it,
 * stops snap it, and the thumb position and raw value follow from it. MakeSlider builds one with
 * drawn parts and a thumb, and a Recorder collects the codes. The last test checks the separate
 * value bar, which turns a proportion into a rectangle.
 */
#include "widgets/ORNSliderComponent.h"

#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

using namespace widgettest;

namespace
{
/** A vertical slider with travel 28..205 and a 20-pixel-high thumb over a background 40 × 240. */
std::unique_ptr<ORNSliderComponent> MakeSlider (TestSkin& s)
{
    auto slider = std::make_unique<ORNSliderComponent> (juce::Rectangle<int> (0, 0, 60, 260));
    // The travel limits are positions of the thumb's top edge: 28 is the upper end, proportion 1,
    // and 205 the lower end, proportion 0.
    slider->m_travelMin = 28;
    slider->m_travelMax = 205;
    slider->m_background = { std::unique_ptr<juce::Drawable> (s.skin.GetDrawable ("w/red.svg", true)), { 0, 10, 40, 240 } };
    slider->m_thumbImage = { std::unique_ptr<juce::Drawable> (s.skin.GetDrawable ("w/blue.svg", true)), { 0, 205, 40, 20 } };
    slider->CreateThumbButton();
    slider->setVisible (true);
    return slider;
}
} // namespace

TEST (ORNSliderComponent, StopsSnapToTheNearestBand)
{
    ORNSliderComponent slider;
    struct Case
    {
        int steps;
        float p, snapped;
    };
    // Three stops divide 0..1 into three equal bands, so 0.3 lies in the first and gives 0
    // although 0.5 is the closer stop; 0.34 falls in the second and 0.7 in the third. The end
    // value 1.0 must stay in the last band, here the twelfth. A single stop gives 0, and 0 steps
    // means no snapping, just a limit to 0..1.
    const Case cases[] = { { 3, 0.3f, 0.0f }, { 3, 0.34f, 0.5f }, { 3, 0.7f, 1.0f }, { 12, 1.0f, 1.0f },
                           { 1, 0.9f, 0.0f }, { 0, 0.42f, 0.42f }, { 0, 1.5f, 1.0f }, { 0, -1.0f, 0.0f } };
    for (auto& c : cases)
    {
        slider.m_steps = (uint8_t) c.steps;
        EXPECT_FLOAT_EQ (slider.Snap (c.p), c.snapped) << c.steps << " " << c.p;
    }
}

TEST (ORNSliderComponent, ThumbFollowsProportionAndPointer)
{
    TestSkin s;
    auto slider = MakeSlider (s);
    ASSERT_NE (slider->m_thumb, nullptr);

    slider->SetProportion (1.0f);
    EXPECT_EQ (slider->m_thumb->getY(), 28);
    EXPECT_EQ (slider->GetRawValue(), 65534);
    slider->SetProportion (0.0f);
    EXPECT_EQ (slider->m_thumb->getY(), 205);
    EXPECT_EQ (slider->GetRawValue(), 0);

    struct Pixel
    {
        int y;
        float proportion;
    };
    // The pixel stands for the middle of the 20-pixel thumb: 38 - 10 = 28 is the upper end and 215
    // - 10 = 205 the lower. The pixels 10 and 250 lie beyond the travel and are held at the ends.
    for (auto px : { Pixel { 38, 1.0f }, Pixel { 10, 1.0f }, Pixel { 215, 0.0f }, Pixel { 250, 0.0f } })
    {
        // Starting from the middle makes each pixel a real move, so no case can pass on the result
        // of the one before.
        slider->SetProportion (0.5f);
        EXPECT_TRUE (slider->SetPositionFromPixel (px.y));
        EXPECT_FLOAT_EQ (slider->m_proportion, px.proportion) << px.y;
    }

    slider->m_editable = false; // a binding that takes no input
    EXPECT_FALSE (slider->SetPositionFromPixel (100));
    slider->m_editable = true;

    // A value of 200 counts as the top; a drag holds values from the unit back.
    slider->ShowValue (0, 200, {});
    EXPECT_FLOAT_EQ (slider->m_proportion, 1.0f);
    slider->m_thumb->m_dragging = true;
    slider->ShowValue (0, 0, {});
    EXPECT_FLOAT_EQ (slider->m_proportion, 1.0f);
    slider->m_thumb->m_dragging = false;
    // ReceiveValue takes the proportion directly, and with the drag over it moves the slider
    // again.
    slider->ReceiveValue (0.25f, "-6");
    EXPECT_FLOAT_EQ (slider->m_proportion, 0.25f);
}

TEST (ORNSliderComponent, IntegerValuesWithStopsRoundToTheNearestStop)
{
    TestSkin s;
    auto slider = MakeSlider (s);
    slider->m_displayType = 1;

    struct Case
    {
        int steps;
        float low, high;
    };
    for (auto c : { Case { 11, 0.0f, 10.0f }, Case { 26, 0.0f, 25.0f }, Case { 26, 5.0f, 30.0f } })
    {
        slider->m_steps = (uint8_t) c.steps;
        slider->m_rangeMin = c.low;
        slider->m_rangeMax = c.high;
        for (int stop = 0; stop < c.steps; ++stop)
        {
            // Multiplying by a rounded fraction can land just beside the exact stop, so cutting
            // off decimals could give the number below. Rounding avoids that: in the range 5..30
            // with 26 stops, stop 7 is 0.28, and 0.28 × 25 + 5 = 12.
            slider->SetProportion ((float) stop * (1.0f / (float) (c.steps - 1)));
            EXPECT_EQ (slider->GetRawValue(), (int) c.low + stop) << c.steps << " stops, stop " << stop;
        }
    }
}

TEST (ORNSliderComponent, PressesWheelAndKeysReportCodes)
{
    TestSkin s;
    auto slider = MakeSlider (s);
    Recorder rec (*slider);

    // Pixel 38 is the upper end and the slider starts at the lower one, so this press moves the
    // thumb and reports a value.
    slider->mouseDown (Mouse (*slider, { 20, 38 }));
    rec.Flush();
    slider->mouseDown (Mouse (*slider, { 20, 38 })); // already there: the thumb does not move
    rec.Flush();
    // A double click sends its own code and no value change, although the pointer is elsewhere.
    // Four presses thus give three codes.
    slider->mouseDown (Mouse (*slider, { 20, 100 }, juce::ModifierKeys::leftButtonModifier, 2));
    rec.Flush();
    slider->mouseDown (RightMouse (*slider));
    EXPECT_EQ (rec.Reasons(), (std::vector<int> { kNotifyValueChanged, kNotifyDoubleClick, kNotifyContextMenu })) << "a pop-up press sends exactly one code";

    rec.codes.clear();
    auto wheel = [&] (float dy, juce::ModifierKeys mods)
    {
        juce::MouseWheelDetails d {};
        d.deltaY = dy;
        slider->mouseWheelMove (Mouse (*slider, { 5, 5 }, mods), d);
        rec.Flush();
    };
    wheel (1.0f, {});
    wheel (1.0f, juce::ModifierKeys::commandModifier);
    wheel (-1.0f, {});
    EXPECT_EQ (rec.Reasons(), (std::vector<int> { kNotifyStepDown, kNotifyStepDownAlt, kNotifyStepUp }));

    juce::Component& c = *slider;
    EXPECT_FALSE (c.keyPressed (juce::KeyPress (juce::KeyPress::returnKey))) << "no readout";
    EXPECT_TRUE (c.keyPressed (juce::KeyPress (juce::KeyPress::downKey)));

    // A drag of the thumb that ends where it started sends nothing on release.
    rec.Flush();
    rec.codes.clear();
    auto& thumb = *slider->m_thumb;
    juce::Component& t = thumb;
    const auto centre = thumb.getBounds().getCentre().toFloat();
    const auto target = centre + juce::Point<float> (0, 30);
    // A thumb event carries coordinates relative to the thumb, which moves during the drag. The
    // offset is therefore read at each call: the same target gives a different local point for the
    // release than for the drag.
    auto onThumb = [&] (juce::Point<float> inSlider) { return inSlider - thumb.getPosition().toFloat(); };

    t.mouseDown (Mouse (thumb, onThumb (centre)));
    rec.Flush();
    EXPECT_TRUE (rec.codes.empty()) << "pressing the thumb's grab point moves nothing";
    t.mouseDrag (Mouse (thumb, onThumb (target), juce::ModifierKeys::leftButtonModifier, 1, nullptr, {}, {}, true));
    rec.Flush();
    EXPECT_EQ (rec.codes.size(), 1u);
    t.mouseUp (Mouse (thumb, onThumb (target)));
    rec.Flush();
    EXPECT_EQ (rec.codes.size(), 1u) << "the release where the drag ended moves nothing";
    EXPECT_FALSE (thumb.m_dragging);
}

TEST (ORNSliderComponent, ValueBarFollowsItsMode)
{
    SLIDER_INDICATOR bar;
    bar.x = 10.0f;
    bar.y = 20.0f;
    bar.width = 100.0f;
    bar.height = 50.0f;
    struct Case
    {
        const char* name;
        float p;
        juce::Rectangle<float> rect;
    };
    // The plain modes fill from the left or top: 0.4 of the height 50 is 20. The _inv modes show
    // the remaining 0.6, which is 30. The centre modes fill between the middle and the value: for
    // the vertical one the middle is y = 45, so 0.3 reaches 10 down from it and 0.8 reaches 15 up,
    // starting at y = 30.
    const Case cases[] = {
        { "vertical", 0.4f, { 10, 20, 100, 20 } },       { "VERTICAL_INV", 0.4f, { 10, 20, 100, 30 } },
        { "horizontal", 0.4f, { 10, 20, 40, 50 } },      { "horizontal_inv", 0.4f, { 10, 20, 60, 50 } },
        { "v_center_out", 0.3f, { 10, 45, 100, 10 } },   { "v_center_out", 0.8f, { 10, 30, 100, 15 } },
        { "h_center_out", 0.3f, { 40, 20, 20, 50 } },    { "h_center_out", 0.8f, { 60, 20, 30, 50 } },
        { "unknown", 0.4f, { 10, 20, 40, 50 } },
    };
    for (auto& c : cases)
    {
        // Upper and lower case are treated alike, and a name that is not known falls back to the
        // horizontal mode.
        bar.mode = SLIDER_INDICATOR::ModeFromName (c.name);
        const auto r = bar.BarFor (c.p);
        EXPECT_NEAR (r.getX(), c.rect.getX(), 1e-3f) << c.name << c.p;
        EXPECT_NEAR (r.getY(), c.rect.getY(), 1e-3f) << c.name << c.p;
        EXPECT_NEAR (r.getWidth(), c.rect.getWidth(), 1e-3f) << c.name << c.p;
        EXPECT_NEAR (r.getHeight(), c.rect.getHeight(), 1e-3f) << c.name << c.p;
    }
}
