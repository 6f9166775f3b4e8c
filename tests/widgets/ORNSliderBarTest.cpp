/*
 * Tests a labelled slider bar from its skin XML to the codes it sends. ReadProperties turns the
 * XML into a property struct and Create builds the bar from it; MakeBar joins the two and sets a
 * range of 0 to 100. Values from the unit enter through ReceiveValue and send nothing, while typed
 * text, slider changes, keys and presses report codes. The nested LnF prepares the number editor,
 * computes the filled part and draws the label text, and some tests call it directly.
 */
#include "widgets/ORNSliderBar.h"

#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

using namespace widgettest;

namespace
{
// The reader finds the parts by the names of the child widgets: label, modifier and slider.
const char* kBar = R"(<Widget name="sliderExpert" bounds="0,0,370,22">
  <Widget name="label" bounds="0,0,150,22" text="Gain"/>
  <Widget name="modifier" bounds="140,8,6,6" onFill="1" onColor="ornYellow" offColor="ornYellowDim" offLineThickness="1.5"/>
  <Widget name="slider" bounds="151,1,215,20" trackColour="ff00674c" textColour="fff5f5f5" fontSize="11"/>
</Widget>)";

std::unique_ptr<ORNSliderBar> MakeBar (TestSkin& s)
{
    EXPERT_SLIDER_PROPERTIES p;
    auto e = juce::parseXML (kBar);
    ORNSliderBar::ReadProperties (&s.skin, e.get(), p);
    auto bar = ORNSliderBar::Create (p);
    bar->m_slider->setRange (0.0, 100.0);
    bar->setVisible (true);
    return bar;
}
} // namespace

TEST (ORNSliderBar, ReaderFillsTheStyleAndItsDefaults)
{
    TestSkin s;
    EXPERT_SLIDER_PROPERTIES p;
    auto e = juce::parseXML (kBar);
    ORNSliderBar::ReadProperties (&s.skin, e.get(), p);
    EXPECT_EQ (p.bounds, juce::Rectangle<int> (0, 0, 370, 22));
    EXPECT_EQ (p.label.text, "Gain");
    EXPECT_EQ (p.modifier.bounds, juce::Rectangle<float> (140, 8, 6, 6));
    EXPECT_EQ (p.modifier.onColor, juce::Colour (0xFFFFBC00));
    EXPECT_EQ (p.style.sliderBounds, juce::Rectangle<int> (151, 1, 215, 20));
    // The slider area and the text box area are relative to the slider itself, so they keep its
    // size of 215 × 20 but start at 0, 0.
    EXPECT_EQ (p.style.sliderArea, juce::Rectangle<int> (0, 0, 215, 20));
    EXPECT_EQ (p.style.textBoxArea, juce::Rectangle<int> (0, 0, 215, 20));
    EXPECT_FLOAT_EQ (p.style.fontHeight, 11.0f);
    // The XML gives no border thickness, so this is the default.
    EXPECT_FLOAT_EQ (p.style.borderThickness, 1.0f);

    auto noSlider = juce::parseXML ("<Widget name=\"x\"/>");
    // The struct still holds 11 from the first read, so getting 10 shows that the reader sets the
    // default again. A slider child without a fontSize, as in the next case, gives 0 instead.
    ORNSliderBar::ReadProperties (&s.skin, noSlider.get(), p);
    EXPECT_FLOAT_EQ (p.style.fontHeight, 10.0f) << "no slider child keeps the default";
    auto bare = juce::parseXML ("<Widget name=\"x\"><Widget name=\"slider\" bounds=\"0,0,10,10\"/></Widget>");
    ORNSliderBar::ReadProperties (&s.skin, bare.get(), p);
    EXPECT_FLOAT_EQ (p.style.fontHeight, 0.0f);
}

TEST (ORNSliderBar, TypingNeverMovesTheSlider)
{
    TestSkin s;
    auto bar = MakeBar (s);
    Recorder rec (*bar);
    // The first argument is a proportion of the range: 0.25 of 0..100 puts the slider at 25.
    bar->ReceiveValue (0.25f, "25.0 ms");
    EXPECT_DOUBLE_EQ (bar->m_slider->getValue(), 25.0);
    // The slider shows the text received from the unit, whatever number it asks about.
    EXPECT_EQ (bar->m_slider->getTextFromValue (99.0), "25.0 ms");
    EXPECT_TRUE (rec.Reasons().empty()) << "values from the unit send nothing";

    // JUCE moves a slider to whatever getValueFromText returns. Returning the current 25 keeps it
    // in place, while the typed -3.5 is stored for GetFloatValue and reported to the owner.
    EXPECT_DOUBLE_EQ (bar->m_slider->getValueFromText ("-3.5"), 25.0);
    EXPECT_EQ (rec.Reasons(), (std::vector<int> { kNotifyValueTyped }));
    EXPECT_FLOAT_EQ (bar->GetFloatValue(), -3.5f);
    EXPECT_EQ (bar->GetRawValue(), 16384); // 0.25 × 65534, ties to even

    // With synchronous notification the listeners have run before setValue returns, so the code
    // can be checked at once.
    bar->m_slider->setValue (50.0, juce::sendNotificationSync);
    EXPECT_EQ (rec.Reasons(), (std::vector<int> { kNotifyValueTyped, kNotifyValueChanged }));
    EXPECT_FLOAT_EQ (bar->m_proportion, 0.5f);

    bar->m_slider->setRange (5.0, 5.0, 0.0); // an empty range: proportion 0, never NaN
    EXPECT_EQ (bar->GetRawValue(), 0);

    // The marker disables the bar and swaps the tooltips on both.
    bar->m_disableOnMarker = true;
    bar->m_markerChar = '(';
    bar->m_disabledTooltip = "Off in this mode";
    bar->setTooltip ("Delay time");
    bar->ReceiveValue (0.0f, "(off)");
    EXPECT_FALSE (bar->isEnabled());
    EXPECT_EQ (bar->m_slider->getTooltip(), "Off in this mode");
    bar->ReceiveValue (0.0f, "10");
    EXPECT_TRUE (bar->isEnabled());
    EXPECT_EQ (bar->getTooltip(), "Delay time");
}

TEST (ORNSliderBar, EditorTakesOnlyTheNumber)
{
    TestSkin s;
    auto bar = MakeBar (s);
    bar->SetUnits (4);
    EXPECT_EQ (bar->m_lookAndFeel.m_unitText, "ms");
    juce::TextEditor editor;
    editor.setText ("12.0 ms", false);
    // The unit is cut off and the remaining four characters "12.0" are selected, so the first key
    // typed replaces the number. The label argument is null here: the text comes from the editor
    // alone.
    bar->m_lookAndFeel.editorShown (nullptr, editor);
    EXPECT_EQ (editor.getText(), "12.0");
    EXPECT_EQ (editor.getHighlightedRegion().getLength(), 4);
    editor.setText ({}, false);
    // Input stops at eight characters, so the last two of these ten are dropped.
    editor.insertTextAtCaret ("123456789a");
    EXPECT_EQ (editor.getText(), "12345678");

    // With no unit text there is nothing to cut off, and the editor keeps its text as it was.
    bar->m_lookAndFeel.m_unitText.clear();
    juce::TextEditor plain;
    plain.setText ("12.0 ms", false);
    bar->m_lookAndFeel.editorShown (nullptr, plain);
    EXPECT_EQ (plain.getText(), "12.0 ms");
}

TEST (ORNSliderBar, FillModesAndTextShadow)
{
    ORNSliderBar::LnF lnf;
    struct Case
    {
        int mode;
        float p;
        juce::Rectangle<float> rect;
    };
    // Mode 0 fills from the left edge to the value and mode 1 from the value to the right edge.
    // Mode 2 fills between the middle and the value: 25 gives 25..50 and 80 gives 50..80. Exactly
    // in the middle a bar one pixel wide remains, so the value can still be seen.
    const Case cases[] = {
        { 0, 50.0f, { 0, 0, 50, 10 } },  { 1, 50.0f, { 50, 0, 50, 10 } }, { 2, 50.0f, { 50, 0, 1, 10 } },
        { 2, 25.0f, { 25, 0, 25, 10 } }, { 2, 80.0f, { 50, 0, 30, 10 } },
    };
    for (auto& c : cases)
    {
        lnf.m_style.fillMode = c.mode;
        EXPECT_EQ (lnf.ValueRect (0, 0, 100, 10, c.p, true), c.rect) << c.mode << " " << c.p;
    }

    // A light text gets a black shadow one pixel left and down.
    juce::Label label ({}, "8");
    label.setBounds (0, 0, 30, 20);
    label.setBorderSize ({});
    label.setJustificationType (juce::Justification::centred);
    label.setColour (juce::Label::textColourId, juce::Colours::white);
    label.setColour (juce::Label::backgroundColourId, juce::Colour (0xff808080));
    label.setFont (juce::Font (16.0f));
    juce::Image image (juce::Image::ARGB, 30, 20, true);
    {
        juce::Graphics g (image);
        lnf.drawLabel (g, label);
    }
    int darkest = 255;
    for (int y = 1; y < 19; ++y)
        for (int x = 1; x < 29; ++x)
            darkest = std::min (darkest, (int) (image.getPixelAt (x, y).getBrightness() * 255));
    // The grey background has a brightness of 128 and the text is white, so a pixel below 60
    // belongs to the shadow.
    EXPECT_LT (darkest, 60);
}

TEST (ORNSliderBar, PressesKeysAndTheModifierMark)
{
    TestSkin s;
    auto bar = MakeBar (s);
    Recorder rec (*bar);
    // The event names a child as its component but is handed to the bar, as happens when the bar
    // listens to the mouse events of its children.
    bar->mouseDown (Mouse (*bar->m_label, { 3, 3 }, juce::ModifierKeys::leftButtonModifier, 2));
    rec.Flush();
    bar->mouseDown (RightMouse (*bar->m_slider));
    rec.Flush();
    juce::Component& c = *bar;
    EXPECT_TRUE (c.keyPressed (juce::KeyPress (juce::KeyPress::rightKey)));
    rec.Flush();
    EXPECT_TRUE (c.keyPressed (juce::KeyPress (juce::KeyPress::leftKey, juce::ModifierKeys::commandModifier, 0)));
    EXPECT_EQ (rec.Reasons(), (std::vector<int> { kNotifyDoubleClick, kNotifyContextMenu, kNotifyStepUp, kNotifyStepDownAlt }));

    // The mark is drawn only with a modifier attached.
    auto inkAt = [&] { return Render (*bar).getPixelAt (143, 11).getAlpha(); };
    // The pixel (143, 11) is the centre of the mark, whose bounds are 140, 8, 6, 6; alpha 0 means
    // that nothing was painted there.
    EXPECT_EQ (inkAt(), 0);
    bar->m_hasModifier = true;
    bar->m_modifierEnabled = true;
    EXPECT_GT (inkAt(), 200);
}
