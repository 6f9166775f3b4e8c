/*
 * Checks the skin label by reading a property record from attributes, creating the component and
 * looking at its geometry, colours, painted pixels and notifications. Dimming, group lines and the
 * character mask exist only in the painted result, so those tests render the label and compare
 * alpha values. Expected widths are measured with the label's own font, which keeps the numbers
 * independent of the typeface in use. Several tests write members directly and then trigger the
 * update or the painting that reads them.
 */
#include "widgets/ORNLabelComponent.h"

#include "WidgetTestSupport.h"

#include <gtest/gtest.h>
#include <cmath>

using namespace widgettest;

namespace
{
// Attributes left out of the string get whatever the reader gives them, so a test names only those
// it depends on.
WIDGET_PROPERTIES Read (TestSkin& s, const juce::String& attributes)
{
    WIDGET_PROPERTIES p;
    auto e = Widget (attributes);
    ORNLabelComponent::ReadProperties (&s.skin, e.get(), &p);
    return p;
}

// Outside the image juce::Image::getPixelAt gives a transparent colour, so a wrong coordinate
// reads as 0 and can make an "is empty" check pass by mistake.
int AlphaAt (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y).getAlpha();
}
} // namespace

TEST (ORNLabelComponent, ZeroSizesComeFromTheTextOrThePicture)
{
    TestSkin s;
    auto gain = Read (s, "text=\"Gain\" font=\"w/face.stf\" fontSize=\"13\"");
    auto label = ORNLabelComponent::Create (gain);
    // The text width is rounded up before the 4 pixels are added: a text 25.2 wide gives 26 + 4 =
    // 30. The height is the font size plus 4, here 17.
    const int textWidth = (int) std::ceil (gain.font.getStringWidthFloat ("Gain"));
    EXPECT_EQ (label->getWidth(), textWidth + 4);
    EXPECT_EQ (label->getHeight(), 13 + 4);
    EXPECT_EQ (label->getText(), "Gain");
    EXPECT_EQ (label->m_paramName, "Gain"); // the text is mirrored into the binding

    label->FitWidthToText();
    // This fit works differently from the one at creation: it measures the text with three spaces
    // appended and adds no fixed 4 pixels.
    EXPECT_EQ (label->getWidth(), (int) std::ceil (label->getFont().getStringWidthFloat ("Gain   ")));

    // With no text only the 4 extra pixels remain.
    EXPECT_EQ (ORNLabelComponent::Create (Read (s, "fontSize=\"10\""))->getWidth(), 4);

    // Text and picture are both given and the picture decides: the label becomes 30 x 16 whatever
    // the width of "Gain".
    auto pictured = ORNLabelComponent::Create (Read (s, "text=\"Gain\" backgroundImage=\"w/b30x16.png\""));
    EXPECT_EQ (pictured->getBounds(), juce::Rectangle<int> (0, 0, 30, 16));
    EXPECT_EQ (pictured->m_backgroundRect, juce::Rectangle<int> (0, 0, 30, 16));

    // Without an element the record is not valid: a default label with zero bounds.
    WIDGET_PROPERTIES none;
    ORNLabelComponent::ReadProperties (&s.skin, nullptr, &none);
    auto plain = ORNLabelComponent::Create (none);
    EXPECT_TRUE (plain->getBounds().isEmpty());
    EXPECT_EQ (plain->m_maxLineCount, -1);
    EXPECT_TRUE (plain->m_useDisabledAlpha);
    EXPECT_FLOAT_EQ (plain->m_disabledAlpha, 0.5f);
}

TEST (ORNLabelComponent, StateColoursFollowSelectionBeforeHover)
{
    TestSkin s;
    auto label = ORNLabelComponent::Create (Read (s, "bounds=\"0,0,80,20\" text=\"Tab\" normalTextColor=\"ff101010\" "
                                                     "selectedTextColor=\"ff202020\" mouseOverTextColor=\"ff303030\" "
                                                     "mouseOverBgColor=\"ff404040\""));
    juce::Component parent;
    parent.setBounds (0, 0, 100, 40);
    // The parent is declared later and is destroyed first. It does not own its children, so it
    // only lets go of the label, which the test still owns.
    parent.addAndMakeVisible (*label);
    auto text = [&] { return label->findColour (juce::Label::textColourId).getARGB(); };

    EXPECT_EQ (text(), 0xff101010u);
    label->mouseEnter (Mouse (*label, { 5, 5 }));
    EXPECT_EQ (text(), 0xff303030u);
    EXPECT_EQ (label->findColour (juce::Label::backgroundColourId).getARGB(), 0xff404040u);

    label->m_selected = true;
    // Writing m_selected does not recolour anything by itself. The pointer is still over the
    // label, so 202020 instead of 303030 shows that selection outranks hover.
    label->UpdateStateColours();
    EXPECT_EQ (text(), 0xff202020u);

    label->m_selected = false;
    // x = 90 lies outside the 80-pixel label. No explicit update is needed after clearing
    // m_selected, because mouseExit recomputes the colours.
    label->mouseExit (Mouse (*label, { 90, 5 }));
    EXPECT_EQ (text(), 0xff101010u);

    // A disabled label never shows the hover colours.
    label->setEnabled (false);
    label->mouseEnter (Mouse (*label, { 5, 5 }));
    EXPECT_FALSE (label->m_over);
}

TEST (ORNLabelComponent, DisabledAndEmptyTextsAreDimmed)
{
    TestSkin s;
    auto label = ORNLabelComponent::Create (Read (s, "bounds=\"0,0,60,20\" text=\"MMMM\" fontSize=\"16\" "
                                                     "fontColor=\"ffffffff\" textJustify=\"centred\""));
    // Glyph edges are antialiased, so the strongest pixel is what tells the opacity of the text.
    // The first and last columns are left out.
    auto maxAlpha = [] (const juce::Image& image)
    {
        int best = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 1; x < image.getWidth() - 1; ++x)
                best = std::max (best, (int) image.getPixelAt (x, y).getAlpha());
        return best;
    };

    EXPECT_EQ (maxAlpha (Render (*label)), 255);
    label->setEnabled (false); // half opacity without any skin attribute
    EXPECT_NEAR (maxAlpha (Render (*label)), 128, 2);

    label->setText ({}, juce::dontSendNotification);
    label->m_emptyText = "MMMM";
    label->m_emptyTextAlpha = 0.25f; // the empty text's own opacity wins, also while disabled
    // 0.25 * 255 is about 64. If the disabled opacity 0.5 were multiplied in as well, the result
    // would be near 32.
    EXPECT_NEAR (maxAlpha (Render (*label)), 64, 2);
}

TEST (ORNLabelComponent, GroupLinesLeaveRoomForTheTextAndTickTheOuterEnds)
{
    TestSkin s;
    auto label = ORNLabelComponent::Create (Read (s, "bounds=\"0,0,200,20\" text=\"Amp\" fontSize=\"12\" "
                                                     "textJustify=\"centred\" groupLinesColor=\"ffffffff\" "
                                                     "groupLinesWidth=\"2\" groupLinesStyle=\"up\""));
    ASSERT_TRUE (label->m_groupLines);
    // The two extra spaces are the room kept free around the text, half on each side of the centre
    // at 100. With t = 30 the left line ends at 85 and the right one starts at 115, so 82 and 118
    // are on the lines and 87 is in the gap.
    const int t = (int) std::ceil (label->getFont().getStringWidthFloat ("Amp  "));
    const auto image = Render (*label);
    const int left = 100 - t / 2;

    EXPECT_GT (AlphaAt (image, left - 3, 10), 200);  // left line ends before the text
    EXPECT_EQ (AlphaAt (image, left + 2, 10), 0);     // the gap holds only text, which is at
    EXPECT_GT (AlphaAt (image, 200 - left + 3, 10), 200);
    EXPECT_GT (AlphaAt (image, 0, 3), 200);          // ticks go up to the top edge ("up")
    EXPECT_GT (AlphaAt (image, 199, 3), 200);
    EXPECT_EQ (AlphaAt (image, 0, 17), 0) << "no tick below the line";

    // The style is read while painting, so the next Render shows the change without creating the
    // label again.
    label->m_groupLinesStyle = 2; // "none": lines without ticks
    EXPECT_EQ (AlphaAt (Render (*label), 0, 3), 0);
    EXPECT_EQ (Read (s, "groupLinesStyle=\"down\"").groupLinesStyle, 0);
}

TEST (ORNLabelComponent, CharMaskDimsTheTailOnOneLineOnly)
{
    TestSkin s;
    auto label = ORNLabelComponent::Create (Read (s, "bounds=\"0,0,200,20\" text=\"MMMMM\" fontSize=\"16\" fontColor=\"ffffffff\" "
                                                     "textJustify=\"left\" borderSize=\"0\" useCharMask=\"1\" "
                                                     "charMaskIndex=\"2\" charMaskAlpha=\"0.5\" maxLineCount=\"1\""));
    // Left-justified and without a border, letter n (from 0) spans about n * m to (n + 1) * m. So
    // 0.5 * m is the middle of the first letter, before the mask index 2, and 3.5 * m the middle
    // of the fourth, behind it.
    const float m = label->getFont().getStringWidthFloat ("M");
    auto columnAlpha = [] (const juce::Image& image, int x)
    {
        int best = 0;
        for (int y = 1; y < image.getHeight() - 1; ++y)
            best = std::max (best, (int) image.getPixelAt (x, y).getAlpha());
        return best;
    };
    auto image = Render (*label);
    EXPECT_GT (columnAlpha (image, (int) (m * 0.5f)), 240);
    // A mask alpha of 0.5 gives at most about 128. The limits 100 and 130 tell that from both full
    // and missing text.
    EXPECT_LT (columnAlpha (image, (int) (m * 3.5f)), 130);
    EXPECT_GT (columnAlpha (image, (int) (m * 3.5f)), 100);

    label->m_maxLineCount = 2; // two lines: fitted, no mask
    image = Render (*label);
    EXPECT_GT (columnAlpha (image, (int) (m * 3.5f)), 240);
}

TEST (ORNLabelComponent, ClicksAndEditsAreReportedOnlyWhenAsked)
{
    TestSkin s;
    auto label = ORNLabelComponent::Create (Read (s, "bounds=\"0,0,80,20\" text=\"Name\""));
    Recorder rec (*label);

    label->mouseDown (Mouse (*label, { 5, 5 }));
    // Reporting is off unless it is switched on, so this press leaves no trace in the recorder.
    EXPECT_TRUE (rec.Reasons().empty());

    label->m_notifyListeners = true;
    label->m_notifySynchronously = true;
    label->mouseDown (Mouse (*label, { 5, 5 }));
    EXPECT_EQ (rec.codes.size(), 1u) << "synchronous: the listener ran before mouseDown returned";

    // An edit through the in-place editor: restricted, mirrored into the binding, reported as 10.
    label->m_restrictInput = true;
    label->m_maxLength = 3;
    label->m_allowedChars = "abc";
    juce::Component parent;
    parent.setBounds (0, 0, 100, 40);
    parent.addAndMakeVisible (*label);
    label->showEditor();
    auto* editor = label->getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    // Starting from an empty editor leaves all three permitted characters to the insertion.
    editor->setText ({}, false);
    // Characters are filtered before the length is cut: "abxcab" becomes "abcab" and then "abc".
    // Cutting first would leave "ab".
    editor->insertTextAtCaret ("abxcab");
    EXPECT_EQ (editor->getText(), "abc");
    // False keeps the typed text. The editor is deleted here, so its pointer must not be used
    // afterwards.
    label->hideEditor (false);
    EXPECT_EQ (label->m_paramName, "abc");
    // The focus entry comes from the mouse press above and the typed value is reported once, when
    // the editor closes.
    EXPECT_EQ (rec.Reasons(), (std::vector<int> { kNotifyFocus, kNotifyValueTyped }));
}
