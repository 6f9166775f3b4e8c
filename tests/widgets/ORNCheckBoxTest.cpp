/*
 * Checks the skinned check box from its attributes to its pixels. Attributes are read into a
 * CHECKBOX_PROPERTIES, a box is created from that, and its computed layout or rendered picture is
 * compared with numbers worked out by hand. The direct factory, which goes from the element to a
 * box in one call, is tested separately because its defaults differ.
 */
#include "widgets/ORNCheckBox.h"

#include "WidgetTestSupport.h"

#include <gtest/gtest.h>
#include <cmath>

using namespace widgettest;

namespace
{
// The properties start with their initial values, so a test can tell what the reader overwrites.
CHECKBOX_PROPERTIES Read (TestSkin& s, const juce::String& attributes)
{
    CHECKBOX_PROPERTIES p;
    auto e = Widget (attributes);
    ORNCheckBox::ReadProperties (&s.skin, e.get(), &p);
    return p;
}
} // namespace

TEST (ORNCheckBox, LayoutPlacesTheBoxAndTheText)
{
    struct Case
    {
        bool square, left;
        juce::Rectangle<float> box;
        int textX;
    };
    // With a height of 20 and a font size of 16, the square box lies (20 - 16) / 2 = 2 from the
    // top. The other kind is 1.1 * 16 = 17.6 wide and lies (20 - 17.6) / 2 = 1.2 down.
    const Case cases[] = {
        { true, true, { 2, 2, 16, 16 }, 24 },
        { false, true, { 4, 1.2f, 17.6f, 17.6f }, 22 },
        { true, false, { 200 - 16 - 2, 2, 16, 16 }, 0 },
    };
    for (auto& c : cases)
    {
        CHECKBOX_PROPERTIES p;
        p.text = "Auto";
        p.fontSize = 16;
        p.squareTickBox = c.square;
        p.leftTickBox = c.left;
        p.bounds = { 0, 0, 200, 20 };
        auto box = ORNCheckBox::Create (p);
        juce::Rectangle<float> tick;
        juce::Rectangle<int> text;
        box->ComputeLayout (tick, text);
        EXPECT_NEAR (tick.getX(), c.box.getX(), 1e-4f);
        EXPECT_NEAR (tick.getY(), c.box.getY(), 1e-4f);
        EXPECT_NEAR (tick.getWidth(), c.box.getWidth(), 1e-4f);
        EXPECT_EQ (text.getX(), c.textX);
        EXPECT_EQ (text.getWidth(), (int) std::ceil (p.font.withHeight (16.0f).getStringWidthFloat ("Auto   ")));
    }

    // No width: exactly the box plus the text and three blanks.
    CHECKBOX_PROPERTIES p;
    p.text = "Show tooltips";
    p.fontSize = 12;
    p.bounds = { 5, 5, 0, 18 };
    auto box = ORNCheckBox::Create (p);
    const int text = (int) std::ceil (p.font.withHeight (12.0f).getStringWidthFloat ("Show tooltips   "));
    // 1.1 * 12 = 13.2 rounds to 13, and the measured text width is added to it.
    EXPECT_EQ (box->getWidth(), juce::roundToInt (1.1f * 12.0f) + text);
    EXPECT_EQ (box->getPosition(), juce::Point<int> (5, 5));
}

TEST (ORNCheckBox, ReaderAndDirectFactoryDefaults)
{
    TestSkin s;
    auto p = Read (s, "bounds=\"0,0,100,20\" text=\"A\" textColor=\"fff0f0f0\"");
    EXPECT_EQ (p.fontSize, 0) << "absent fontSize reads 0, not the initial 10";
    EXPECT_EQ (p.tickColour, juce::Colour (0xfff0f0f0)) << "the tick takes the text colour";
    EXPECT_EQ (p.justification.getFlags(), 0);
    EXPECT_TRUE (p.leftTickBox);

    auto e = Widget ("bounds=\"0,0,0,20\" text=\"A\" fontSize=\"12\" fontColor=\"ff102030\"");
    auto direct = ORNCheckBox::CreateFromSkin (&s.skin, e.get());
    ASSERT_NE (direct, nullptr);
    EXPECT_EQ (direct->getWidth(), 0) << "the direct factory does not size itself";
    EXPECT_EQ (direct->m_style.justification.getFlags(), juce::Justification::centredLeft);
    EXPECT_EQ (direct->findColour (juce::ToggleButton::textColourId), juce::Colour (0xff102030));
    EXPECT_FLOAT_EQ (direct->m_style.disabledOpacity, 0.5f);
    // A null element gives no box, whereas ReadProperties below leaves the initial values alone,
    // and those are enough for Create.
    EXPECT_EQ (ORNCheckBox::CreateFromSkin (&s.skin, nullptr), nullptr);

    CHECKBOX_PROPERTIES none;
    ORNCheckBox::ReadProperties (&s.skin, nullptr, &none);
    EXPECT_EQ (none.fontSize, 10);
    EXPECT_NE (ORNCheckBox::Create (none), nullptr);
}

TEST (ORNCheckBox, DisabledTickedSquareBoxIsDimmed)
{
    CHECKBOX_PROPERTIES p;
    p.text = "MM";
    p.fontSize = 18;
    p.squareTickBox = true;
    p.bounds = { 0, 0, 120, 24 };
    p.tickColour = juce::Colour (0xff00ff00);
    p.tickDisabledColour = juce::Colour (0xffff0000);
    p.textColour = juce::Colours::white;
    p.buttonColour = juce::Colour (0xff0000ff);
    auto box = ORNCheckBox::Create (p);
    box->setToggleState (true, juce::dontSendNotification);

    // Renders afresh on each call, so the same lambda sees green while enabled and red once
    // disabled.
    auto tickPixel = [&] { return Render (*box).getPixelAt (2 + 9, 3 + 11); }; // on the tick's lower stroke
    EXPECT_GT (tickPixel().getGreen(), 200);
    box->setEnabled (false);
    const auto disabled = Render (*box);
    EXPECT_GT (tickPixel().getRed(), 200);
    EXPECT_NEAR (disabled.getPixelAt (2 + 14, 3 + 14).getAlpha(), 0x99, 4) << "box fill at alpha 0x99";

    // Takes the strongest alpha in a strip of the text, since glyph edges are blended and weaker.
    // White at half opacity gives about 128.
    int textAlpha = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 30; x < 60; ++x)
            textAlpha = std::max (textAlpha, (int) disabled.getPixelAt (x, y).getAlpha());
    EXPECT_NEAR (textAlpha, 128, 4);
}
