/*
 * Checks how a widget's XML attributes become a filled record, how an accessibility label reaches
 * a component, and where a dashed frame puts its pixels. The reader cases share one path: an
 * in-memory archive is loaded into a skin manager, a one-element XML string is parsed, and the
 * reader gets raw pointers to both plus the record to fill. Skin, element and record are locals of
 * their case, so nothing carries over from one case to the next. Where a case reads twice into one
 * record, the second read has to replace what the first one left.
 */
#include "widgets/WidgetProperties.h"

#include "skin/SkinFixtures.h"
#include "model/ORNEffectParam.h"
#include "skin/SkinManager.h"

#include <gtest/gtest.h>

namespace
{
/** A skin manager holding one typeface, one picture and one drawable. */
struct LabelSkin
{
    LabelSkin()
    {
        // The entry names are the very strings that the font, backgroundImage and backgroundSvg
        // attributes use below. The picture is 7 wide and 5 high, so a width of 7 is enough to
        // recognise it.
        archive.add ("w1/label.stf", skintest::stfFrom ("DejaVuSans-Bold.ttf"))
            .add ("w1/back.png", skintest::pngOf (juce::Colours::teal, 7, 5))
            .add ("w1/back.svg", skintest::svgBlock());
        skin.LoadArchive (archive.zip());
    }

    // Members are built in this order and destroyed in reverse, so the archive exists before the
    // manager loads from it and outlasts the manager.
    skintest::Archive archive;
    SkinManager skin;
};

// The attribute text is pasted into the tag as it stands, so a quote or ampersand inside a value
// needs XML escaping. Text that does not parse yields a null pointer.
std::unique_ptr<juce::XmlElement> widget (const juce::String& attributes)
{
    return juce::parseXML ("<Widget name=\"w\" " + attributes + "/>");
}

TEST (WidgetProperties, ReaderFillsEveryFieldFromItsAttribute)
{
    LabelSkin s;
    // bounds and positionX contradict each other here: the x of 1 expected below, not 99, pins
    // that bounds wins when both are present.
    auto e = widget ("bounds=\"1,2,30,40\" positionX=\"99\" text=\"Gain\" tooltip=\"tip\" accessibilityLabel=\"Gain knob\" "
                     "font=\"w1/label.stf\" fontSize=\"17.5\" fontColor=\"ornYellow\" textJustify=\"centredLeft\" "
                     "minHorzScale=\"0.9\" maxLineCount=\"2\" borderSize=\"3\" backgroundImage=\"w1/back.png\" "
                     "backgroundSvg=\"w1/back.svg\" backgroundSvgPlacement=\"1,1,5,5\" backgroundImagePlacement=\"2,2,6,6\" "
                     "groupLinesColor=\"ff112233\" groupLinesStyle=\"up\" groupLinesWidth=\"1.5\" "
                     "bgField=\"0,0,30,20\" bgFieldRadius=\"4\" useAlpha=\"true\" alpha=\"0.4\" useCharMask=\"1\" "
                     "charMaskIndex=\"3\" charMaskAlpha=\"0.25\" emptyText=\"none yet\" emptyTextAlpha=\"0.5\" "
                     "useDropshadow=\"y\" dropshadowColor=\"80000000\" dropshadowOffset=\"2,3,0,0\" dropshadowRadius=\"6\" "
                     "backgroundColor=\"white\"");
    WIDGET_PROPERTIES p;
    ReadWidgetProperties (&s.skin, e.get(), &p);

    EXPECT_TRUE (p.valid);
    EXPECT_EQ (p.bounds, juce::Rectangle<int> (1, 2, 30, 40));
    EXPECT_EQ (p.text, "Gain");
    EXPECT_EQ (p.tooltip, "tip");
    EXPECT_EQ (p.accessibilityLabel, "Gain knob");
    // Compared by pointer: the record must share the typeface the manager hands out, not hold a
    // second one built from the same entry.
    EXPECT_EQ (p.font.getTypefacePtr(), s.skin.GetFont ("w1/label.stf"));
    EXPECT_FLOAT_EQ (p.fontSize, 17.5f);
    // The size has to arrive twice, in the plain field and in the font itself, since drawing code
    // may use either.
    EXPECT_FLOAT_EQ (p.font.getHeight(), 17.5f);
    EXPECT_EQ (p.textColour.getARGB(), 0xFFFFBC00u);
    EXPECT_EQ (p.justification, juce::Justification::centredLeft);
    EXPECT_DOUBLE_EQ (p.minHorzScale, 0.9);
    EXPECT_EQ (p.maxLineCount, 2);
    EXPECT_EQ (p.borderSize, 3);
    EXPECT_EQ (p.backgroundImage.getWidth(), 7);
    EXPECT_EQ (p.backgroundDrawable, s.skin.GetDrawable ("w1/back.svg", false));
    EXPECT_EQ (p.backgroundPlacement, juce::Rectangle<int> (2, 2, 6, 6)); // the image placement wins
    EXPECT_FALSE (p.hasBackgroundColour);                                    // labels have no background attribute
    EXPECT_TRUE (p.groupLines);
    EXPECT_EQ (p.groupLinesStyle, 1);
    EXPECT_EQ (p.groupLinesColour.getARGB(), 0xFF112233u);
    EXPECT_FLOAT_EQ (p.groupLinesWidth, 1.5f);
    // fontColor alone does not count as a state colour, so the flag stays off although a text
    // colour is set.
    EXPECT_FALSE (p.hasStateColours);
    EXPECT_TRUE (p.hasBgField);
    EXPECT_EQ (p.bgField, juce::Rectangle<int> (0, 0, 30, 20));
    EXPECT_FLOAT_EQ (p.bgFieldRadius, 4.0f);
    EXPECT_TRUE (p.useAlpha);
    EXPECT_FLOAT_EQ (p.alpha, 0.4f);
    // The three switches in this element are spelled "true", "1" and "y", and each must read as
    // on.
    EXPECT_TRUE (p.useCharMask);
    EXPECT_EQ (p.charMaskIndex, 3);
    EXPECT_FLOAT_EQ (p.charMaskAlpha, 0.25f);
    EXPECT_EQ (p.emptyText, "none yet");
    EXPECT_FLOAT_EQ (p.emptyTextAlpha, 0.5f);
    EXPECT_TRUE (p.useDropShadow);
    EXPECT_EQ (p.dropShadowColour.getARGB(), 0x80000000u);
    // The attribute holds four numbers, "2,3,0,0", of which the first two become the point.
    EXPECT_EQ (p.dropShadowOffset, juce::Point<int> (2, 3));
    EXPECT_EQ (p.dropShadowRadius, 6);
}

TEST (WidgetProperties, AbsentAttributesKeepTheDefaults)
{
    LabelSkin s;
    const WIDGET_PROPERTIES defaults;
    auto e = widget ("positionX=\"4\" positionY=\"5\" width=\"6\" text=\"\" font=\"\" fontColor=\"\"");

    // Runs once without skin and element and once with an element that is nearly empty. The casts
    // give both list entries one type, which the braced list needs.
    for (const juce::XmlElement* element : { (const juce::XmlElement*) nullptr, (const juce::XmlElement*) e.get() })
    {
        WIDGET_PROPERTIES p;
        // Filled beforehand so that the checks below prove a reset: even the call without an
        // element must clear the text and turn valid off.
        p.text = "stale";
        p.valid = true;
        ReadWidgetProperties (element != nullptr ? &s.skin : nullptr, element, &p);

        EXPECT_EQ (p.valid, element != nullptr);
        // Without bounds the separate attributes count: 4, 5 and 6 are given, and the absent
        // height becomes 0.
        EXPECT_EQ (p.bounds, element != nullptr ? juce::Rectangle<int> (4, 5, 6, 0) : juce::Rectangle<int>());
        EXPECT_EQ (p.text, "");
        // An attribute that is present but empty, as font and fontColor are here, must act like an
        // absent one.
        EXPECT_EQ (p.font, defaults.font);
        EXPECT_EQ (p.textColour.getARGB(), 0u);
        EXPECT_EQ (p.justification.getFlags(), 0);
        EXPECT_DOUBLE_EQ (p.minHorzScale, 0.7);
        EXPECT_EQ (p.maxLineCount, -1);
        EXPECT_EQ (p.borderSize, -1);
        EXPECT_FALSE (p.backgroundImage.isValid());
        EXPECT_EQ (p.backgroundDrawable, nullptr);
        EXPECT_FALSE (p.groupLines);
        EXPECT_EQ (p.groupLinesStyle, 0);
        EXPECT_FLOAT_EQ (p.alpha, 1.0f);
        EXPECT_FLOAT_EQ (p.charMaskAlpha, 1.0f);
        EXPECT_FLOAT_EQ (p.emptyTextAlpha, 1.0f);
        EXPECT_EQ (p.dropShadowColour.getARGB(), 0xFF000000u);
        // The record's radius is 4, but the label reader stores 0 when the skin gives none.
        EXPECT_EQ (p.dropShadowRadius, element != nullptr ? 0 : 4);
    }
}

TEST (WidgetProperties, StateColoursNormalSetsAllThreeAndOthersOverride)
{
    LabelSkin s;
    WIDGET_PROPERTIES p;

    auto onlyFontColour = widget ("fontColor=\"ff000001\"");
    ReadWidgetProperties (&s.skin, onlyFontColour.get(), &p);
    EXPECT_FALSE (p.hasStateColours);
    // With no state attributes the plain font colour spreads to all three text states.
    EXPECT_EQ (p.normalTextColour.getARGB(), 0xff000001u);
    EXPECT_EQ (p.selectedTextColour.getARGB(), 0xff000001u);
    EXPECT_EQ (p.overTextColour.getARGB(), 0xff000001u);

    auto states = widget ("fontColor=\"ff000001\" normalTextColor=\"ff000002\" normalBgColor=\"ff000003\" "
                          "selectedTextColor=\"ff000004\" mouseOverBgColor=\"ff000005\"");
    ReadWidgetProperties (&s.skin, states.get(), &p);
    EXPECT_TRUE (p.hasStateColours);
    EXPECT_EQ (p.textColour.getARGB(), 0xff000001u);
    EXPECT_EQ (p.normalTextColour.getARGB(), 0xff000002u);
    EXPECT_EQ (p.selectedTextColour.getARGB(), 0xff000004u);
    // No mouse-over text colour is given, so the normal one (...02) fills in, not fontColor
    // (...01). The backgrounds follow the same rule: selected takes ...03 from normal, while
    // mouse-over keeps its own ...05.
    EXPECT_EQ (p.overTextColour.getARGB(), 0xff000002u);
    EXPECT_EQ (p.normalBgColour.getARGB(), 0xff000003u);
    EXPECT_EQ (p.selectedBgColour.getARGB(), 0xff000003u);
    EXPECT_EQ (p.overBgColour.getARGB(), 0xff000005u);

    auto oneState = widget ("mouseOverTextColor=\"white\"");
    ReadWidgetProperties (&s.skin, oneState.get(), &p);
    // One state attribute of any kind is enough to raise the flag, even without a normal colour.
    EXPECT_TRUE (p.hasStateColours);
}

TEST (WidgetProperties, GroupLinesStyleNamesElseNumber)
{
    LabelSkin s;
    // Names match by exact case. "Up" is therefore no name, is read as a number and gives 0, the
    // same value as "down"; "7" passes through without a range check.
    const std::pair<const char*, int> cases[] = { { "none", 2 }, { "up", 1 }, { "down", 0 }, { "7", 7 }, { "Up", 0 } };

    for (auto& [text, style] : cases)
    {
        WIDGET_PROPERTIES p;
        auto e = widget (juce::String ("groupLinesStyle=\"") + text + "\"");
        ReadWidgetProperties (&s.skin, e.get(), &p);
        EXPECT_EQ (p.groupLinesStyle, style) << text;
        EXPECT_FALSE (p.groupLines) << "only a colour turns the lines on";
    }
}

TEST (WidgetProperties, AFontNameTheSkinLacksGivesTheFallbackOrKeepsTheDefault)
{
    // This skin has no missing-font typeface: the record keeps the default font.
    LabelSkin s;
    WIDGET_PROPERTIES p;
    auto e = widget ("font=\"w1/absent.stf\" fontSize=\"12\"");
    ReadWidgetProperties (&s.skin, e.get(), &p);
    // Only the typeface name is compared with the default, because the size of 12 is still applied
    // when the font name finds nothing.
    EXPECT_EQ (p.font.getTypefaceName(), WIDGET_PROPERTIES().font.getTypefaceName());
    EXPECT_FLOAT_EQ (p.font.getHeight(), 12.0f);
}

TEST (WidgetProperties, ACopyOutlivesItsOriginal)
{
    LabelSkin s;
    WIDGET_PROPERTIES copy;
    {
        WIDGET_PROPERTIES original;
        auto e = widget ("font=\"w1/label.stf\" backgroundImage=\"w1/back.png\" text=\"x\"");
        ReadWidgetProperties (&s.skin, e.get(), &original);
        // Original and element are both gone after this block, so the copy has to hold its own
        // references to the picture and the typeface.
        copy = original;
    }
    EXPECT_EQ (copy.backgroundImage.getPixelAt (0, 0), juce::Colours::teal);
    EXPECT_EQ (copy.font.getTypefacePtr()->getName(), "DejaVu Sans");
    EXPECT_GT (copy.font.getStringWidthFloat ("ABC"), 0.0f);
}

// Component and parameter binding in one object, which lets the label case below reach the path
// for bound widgets.
struct BoundWidget : juce::Component, ORNEffectParam_Impl
{
    void ParamNameChanged() override {}
};

TEST (WidgetProperties, AccessibilityLabelOnlyWhereTheSkinGivesNone)
{
    auto noLabel = widget ("accessibilityLabel=\"\"");
    auto skinLabel = widget ("accessibilityLabel=\"From skin\"");

    juce::Component plain;
    // The skin's own label has priority: the call must leave title and properties untouched, not
    // copy the skin's text.
    ApplyAccessibilityLabel (&plain, skinLabel.get(), "Volume");
    EXPECT_EQ (plain.getTitle(), "");
    EXPECT_FALSE (plain.getProperties().contains ("accessibilityLabel"));

    // A missing element and an empty attribute both mean that the skin gives no label, so the
    // caller's text is used.
    for (auto* element : { (const juce::XmlElement*) nullptr, (const juce::XmlElement*) noLabel.get() })
    {
        juce::Component c;
        ApplyAccessibilityLabel (&c, element, "Volume");
        EXPECT_EQ (c.getTitle(), "Volume");
        EXPECT_EQ (c.getProperties()["accessibilityLabel"].toString(), "Volume");
    }

    // A bound widget takes the text as its display name, which leads its title.
    BoundWidget bound;
    bound.SetParamName ("Gain");
    bound.m_valueText = "3 dB";
    ApplyAccessibilityLabel (&bound, noLabel.get(), "Input gain");
    EXPECT_EQ (bound.m_displayLabel, "Input gain");
    EXPECT_EQ (bound.getTitle(), "Input gain: 3 dB");
    EXPECT_FALSE (bound.getProperties().contains ("accessibilityLabel"));

    // Passes by returning: a null component must be tolerated.
    ApplyAccessibilityLabel (nullptr, noLabel.get(), "nothing to label");
}

TEST (WidgetProperties, DashedRectangleAlternatesDashesAndGaps)
{
    juce::Image image (juce::Image::ARGB, 40, 20, true);
    {
        juce::Graphics g (image);
        DrawDashedRectangle (g, { 2, 5, 30, 10 }, juce::Colours::white, 2.0f);
    }

    // Along the top edge (y = 5, the stroke covers rows 4 and 5) the first dash
    // runs from x = 2 to 5 and the first gap from 5 to 8.
    auto litAt = [&] (int x, int y) { return image.getPixelAt (x, y).getAlpha() > 100; };
    // The three probes sit in the first dash (2 to 5), the first gap (5 to 8) and the second dash
    // (8 to 11).
    EXPECT_TRUE (litAt (3, 5));
    EXPECT_FALSE (litAt (6, 5));
    EXPECT_TRUE (litAt (9, 5));
    EXPECT_FALSE (litAt (15, 10)); // inside stays empty
    // Alpha is forced to full first, so that only the colour is compared and not how much of the
    // pixel the stroke covers.
    EXPECT_EQ (image.getPixelAt (3, 5).withAlpha ((juce::uint8) 255), juce::Colours::white);
}
} // namespace
