// Every reader and factory given absent, empty or garbage attributes, unknown
// pictures and typefaces, or no element at all: defaults and fallbacks, a
// usable widget, never a crash.
#include "support/WidgetGallery.h"

#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

using namespace widgettest;

namespace
{
// Each attribute is broken in its own way: an empty or partial number, a value far out of range,
// an unknown word, or a file name no skin has. The string is spliced into a Widget element, so a
// new attribute belongs here as soon as a reader learns it.
const char* kGarbage = R"(bounds="x,;;-5,abc" positionX="-" width="1e99" height="-7" text="" font="nope.stf"
    fontSize="big" fontColor="zzzz" textJustify="sideways" minHorzScale="" maxLineCount="-9" borderSize="q"
    backgroundImage="nope.png" backgroundSvg="nope.svg" labelText="&#1;" labelFont="missing.stf" labelJustify="?"
    imageNormal="nope.svg; nope.png,,;" imageOver=";" style="Bogus" radius="-3" borderThickness="1000"
    opacityNormal="7" alphaEnabled="-2" upImage="nope.png" labelTextRect="a" fieldRect="," fieldFont="x.stf"
    knobBase="nope.svg" dashLengths="-1,0,;" lineThickness="nan" ptStopX="inf" groupLinesStyle="sideways"
    charMaskIndex="999" input_restrictions_length="-4" squareTickBox="maybe" tickColor="#" indicatorType="?")";

// Calls the check three times: with the garbage element and its children, with an element without
// attributes, and with no element. The elements belong to this function, so a check must not keep
// the pointer after it returns.
template <typename Check>
void ForEachElement (Check check)
{
    // The children are broken too, so a reader that looks for nested parts by name finds them and
    // then meets bad attributes there.
    auto garbage = Widget (kGarbage, R"(<Widget name="slider" bounds="nonsense" font="no.stf"/><Widget name="label"/>
                                       <Widget name="modifier" bounds=";"/><Widget name="field_control" radius="x"/>)");
    auto empty = Widget ("");
    for (auto* e : { (const juce::XmlElement*) garbage.get(), (const juce::XmlElement*) empty.get(), (const juce::XmlElement*) nullptr })
        check (e);
}
} // namespace

// Two skins times three elements make six passes. Most calls have no expectation of their own:
// getting through them is the test.
TEST (BadSkinInput, ReadersAndFactoriesFallBackToTheirDefaults)
{
    TestSkin s;
    for (auto* skin : { &s.skin, (SkinManager*) nullptr })
    {
        // An ASSERT inside this lambda leaves the lambda and not the test, so a failed pass skips
        // its own remaining widgets while the other passes still run.
        ForEachElement ([&] (const juce::XmlElement* e)
        {
            WIDGET_PROPERTIES label;
            ORNLabelComponent::ReadProperties (skin, e, &label);
            auto l = ORNLabelComponent::Create (label);
            ASSERT_NE (l, nullptr);
            // The size comes from garbage, so it is brought into 1 to 400 before rendering: a
            // width of 0 becomes 1 and one of 5000 becomes 400, which keeps the image non-empty
            // and small.
            l->setSize (juce::jlimit (1, 400, l->getWidth()), juce::jlimit (1, 400, l->getHeight()));
            Render (*l);

            PAINTED_BUTTON_PROPERTIES button;
            ORNPaintedButton::ReadProperties (skin, e, &button);
            // No button is an accepted answer here, unlike for the label above, which has to
            // exist.
            if (auto b = ORNPaintedButton::Create (button))
            {
                b->setSize (juce::jlimit (1, 400, b->getWidth()), juce::jlimit (1, 400, b->getHeight()));
                Render (*b);
            }
            // Gives the properties to a button that already exists, a second way in besides
            // Create.
            if (auto b = CreateSkinPaintedButton (skin, e))
                b->SetProperties (button);

            DRAWABLE_BUTTON_PROPERTIES image;
            ORNDrawableButton::ReadProperties (skin, e, &image);
            ORNDrawableButton::Create (image);
            ORNDrawableButton::CreateFromSkin (skin, e, "b", nullptr, true);

            READOUT_PROPERTIES readout;
            KorFxReadout::ReadProperties (skin, e, &readout);
            // Used without a null check, so the factory has to return a readout for each of the
            // six passes.
            auto r = KorFxReadout::Create (readout);
            r->ApplyEditorSkin (e);
            r->SetValueText ("1");

            CHECKBOX_PROPERTIES check;
            ORNCheckBox::ReadProperties (skin, e, &check);
            auto c = ORNCheckBox::Create (check);
            c->setSize (juce::jlimit (1, 400, c->getWidth()), 20);
            Render (*c);
            ORNCheckBox::CreateFromSkin (skin, e);

            LINE_PROPERTIES line;
            ORNLine::ReadProperties (skin, e, &line);
            auto ln = ORNLine::Create (line);
            ln->setSize (50, 10);
            Render (*ln); // a dash list without a positive length ends as a solid line

            CONTROL_FIELD_PROPERTIES field;
            ORNControlField::ReadProperties (skin, e, &field);
            ORNControlField f (field);

            EXPERT_SLIDER_PROPERTIES bar;
            ORNSliderBar::ReadProperties (skin, e, bar);
            auto sb = ORNSliderBar::Create (bar);
            sb->ReceiveValue (2.0f, "(x");

            // These two readers take no skin, so the element is their whole input.
            RECT_SHAPE shape;
            ReadRectShapeProperties (e, &shape);
            INDICATOR_PROPERTIES mark;
            ReadIndicatorProperties (e, &mark);

            // The builders take references and cannot be given a missing skin or element. That
            // leaves two of the six passes: the garbage and the empty element with the test skin.
            if (skin != nullptr && e != nullptr)
            {
                auto knob = tk7test::BuildKnob (*skin, *e, "k");
                knob->ShowValue (0, 65535, "(n/a)");
                auto drop = tk7test::BuildDropDown (*skin, *e, "d");
                drop->ShowValue (123, 0, {});
                auto slider = tk7test::BuildSlider (*skin, *e, "s");
                slider->ShowValue (0, 999, "x");
                EXPECT_EQ (slider->GetRawValue(), 0) << "no thumb: position 0";
            }
        });
    }

    // What the garbage element gives where the rules fix a value.
    PAINTED_BUTTON_PROPERTIES button;
    // From here on the exact fallbacks are pinned, on a garbage element without children.
    auto e = Widget (kGarbage);
    ORNPaintedButton::ReadProperties (&s.skin, e.get(), &button);
    EXPECT_TRUE (button.valid);
    EXPECT_EQ (button.imageNormal, nullptr) << "an unknown drawable gives no image";
    EXPECT_NE (button.labelFont.getTypefacePtr(), nullptr) << "an unknown typeface gives the fallback one";
    DRAWABLE_BUTTON_PROPERTIES image;
    ORNDrawableButton::ReadProperties (&s.skin, e.get(), &image);
    // The style "Bogus" names no known style and ends as the raw image style.
    EXPECT_EQ (image.style, juce::DrawableButton::ImageRaw);
    // Has to stop the test on null, as the next line looks inside the image.
    ASSERT_NE (image.imageNormal, nullptr);
    EXPECT_EQ (image.imageNormal->getNumChildComponents(), 1) << "only the picture name gives a part (the missing-image picture)";
}
