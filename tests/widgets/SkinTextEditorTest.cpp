/*
 * Builds text editors from skin attributes and checks indents, colours, flags, the choice of
 * typeface and which keys they let through; the last test drives a progress bar through its
 * OperationProgressDisplay interface. Table-driven tests create a new editor for each row, so no
 * setting carries over. Where a property can't be queried, such as the typeface really used or the
 * text on the bar, the widget is rendered and its pixels are compared.
 */
#include "widgets/ORNProgressBar.h"
#include "widgets/SkinTextEditor.h"

#include "widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace
{
TEST (CreateSkinTextEditor, SingleLineEditorsCentreTheirTextVertically)
{
    widgettest::TestSkin s;
    struct Case
    {
        const char* attributes;
        int left, top;
        bool multiline;
    };
    // A single line is centred by its top indent, half of the height left over by the font size
    // and rounded down: (30 - 16) / 2 = 7, (30 - 15) / 2 = 7 and (22 - 12) / 2 = 5. The same sum
    // would push the multiline text down to 34.
    const Case cases[] = {
        { "bounds=\"0,0,200,30\" fontSize=\"16\" font=\"w/face.stf\"", 4, 7, false },
        { "bounds=\"0,0,200,30\" fontSize=\"15\"", 4, 7, false },
        { "bounds=\"0,0,200,22\" fontSize=\"12\"", 4, 5, false },
        { "bounds=\"0,0,200,80\" fontSize=\"12\" multiline=\"1\"", 4, 4, true }, // the framework's own indents
    };
    for (const auto& c : cases)
    {
        auto editor = CreateSkinTextEditor (&s.skin, widgettest::Widget (c.attributes).get(), "Name Box");
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (editor->getLeftIndent(), c.left) << c.attributes;
        EXPECT_EQ (editor->getTopIndent(), c.top) << c.attributes;
        EXPECT_EQ (editor->isMultiLine(), c.multiline);
        EXPECT_EQ (editor->getReturnKeyStartsNewLine(), c.multiline);
        EXPECT_EQ (editor->getName(), "Name Box");
    }
}

TEST (CreateSkinTextEditor, ColoursJustificationAndFlagsComeFromTheSkinOnly)
{
    widgettest::TestSkin s;
    // An empty colour leaves the colour id unset, whereas "00000000" does set it, to transparent.
    // The caret has no attribute of its own here and follows the text colour. The value 33 is
    // JUCE's flag pair for left (1) and vertically centred (32).
    auto editor = CreateSkinTextEditor (
        &s.skin, widgettest::Widget ("bounds=\"1,2,100,24\" colorBackground=\"\" colorText=\"ff00ff00\" "
                                     "colorBoxOutline=\"00000000\" emptyText=\"Search\" textJustify=\"33\"").get(), "e");
    EXPECT_FALSE (editor->isColourSpecified (juce::TextEditor::backgroundColourId));
    EXPECT_EQ (editor->findColour (juce::TextEditor::textColourId).getARGB(), 0xFF00FF00u);
    EXPECT_EQ (editor->findColour (juce::CaretComponent::caretColourId).getARGB(), 0xFF00FF00u);
    EXPECT_EQ (editor->findColour (juce::TextEditor::outlineColourId).getARGB(), 0u);
    EXPECT_TRUE (editor->getTextToShowWhenEmpty().isEmpty()); // no hint without its colour
    EXPECT_EQ (editor->getJustificationType(), juce::Justification::centredLeft);
    EXPECT_FALSE (editor->isCaretVisible());
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (1, 2, 100, 24));

    // The counterpart of the editor above: the hint appears once its colour is given, and without
    // textJustify the text starts at the top left.
    auto plain = CreateSkinTextEditor (&s.skin, widgettest::Widget ("emptyText=\"Name\" emptyTextColor=\"ff808080\" caretVisible=\"y\"").get(), "p");
    EXPECT_EQ (plain->getJustificationType(), juce::Justification::topLeft);
    EXPECT_EQ (plain->getTextToShowWhenEmpty(), "Name");
    EXPECT_TRUE (plain->isCaretVisible());

    // Without a skin there is no editor, so callers have to be ready for a null result.
    EXPECT_EQ (CreateSkinTextEditor (nullptr, widgettest::Widget ("").get(), "x"), nullptr);
}

TEST (CreateSkinTextEditor, WithoutATypefaceTheTextIsDrawnInTheDefaultFont)
{
    widgettest::BlockFallbackSkin s;
    struct Case
    {
        const char* what;
        const char* font;
        bool fallback;
    };
    // An absent or empty font is not a failed lookup; the fallback is expected just where a
    // typeface is named and the skin lacks it.
    const Case cases[] = {
        { "no font attribute", "", false },
        { "an empty font", "font=\"\"", false },
        { "a typeface of the skin", "font=\"w/face.stf\"", false },
        { "a typeface the skin does not hold", "font=\"w/absent.stf\"", true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // White text on a black background with a black outline leaves the glyphs as the only
        // bright pixels, so the measured fill depends on the typeface alone.
        auto editor = CreateSkinTextEditor (
            &s.skin,
            widgettest::Widget (juce::String ("bounds=\"0,0,200,30\" fontSize=\"20\" colorBackground=\"ff000000\" "
                                              "colorText=\"ffffffff\" colorBoxOutline=\"ff000000\" ")
                                + c.font).get(),
            "e");
        ASSERT_NE (editor, nullptr);
        editor->setText ("HELLO");
        const auto fill = widgettest::BrightFill (widgettest::Render (*editor));
        // Without this check an editor that drew nothing would have a fill of 0 and pass the three
        // rows that expect no fallback.
        ASSERT_GT (fill, 0.0); // the text is drawn
        EXPECT_EQ (fill > 0.7, c.fallback) << fill;
    }
}

TEST (CreateSkinTextEditor, ReturnAndEscapeReachTheDialog)
{
    widgettest::TestSkin s;
    // Declared before the editor, so the editor is destroyed first and leaves a parent that still
    // exists.
    struct Dialog : juce::Component
    {
        bool keyPressed (const juce::KeyPress& key) override
        {
            keys.add (key);
            return true;
        }
        juce::Array<juce::KeyPress> keys;
    } dialog;
    auto editor = CreateSkinTextEditor (&s.skin, widgettest::Widget ("bounds=\"0,0,100,24\" fontSize=\"12\"").get(), "e");
    dialog.addAndMakeVisible (*editor);

    // A JUCE text editor consumes both keys by default, which would keep a surrounding dialog from
    // seeing them.
    for (const auto& key : { juce::KeyPress (juce::KeyPress::returnKey), juce::KeyPress (juce::KeyPress::escapeKey) })
        EXPECT_FALSE (editor->keyPressed (key)); // not used: the key goes on to the parents
    editor->keyPressed (juce::KeyPress ('a', {}, 'a'));
    EXPECT_EQ (editor->getText(), "a");
}

TEST (ORNProgressBar, DisplayTextReplacesThePercentageOnTheBarOrInItsLabel)
{
    ORNProgressBar bar;
    bar.setSize (200, 20);
    OperationProgressDisplay& display = bar;
    display.SetProgressValue (0.5);
    EXPECT_EQ (bar.m_progress, 0.5);

    // The three renders share size and progress, so differences come from the text. An empty
    // display text is not the same as none set: it leaves the bar blank and does not bring the
    // percentage back.
    const auto percentage = skintest::pixelsOf (widgettest::Render (bar));
    display.SetDisplayText ("Reading presets");
    EXPECT_EQ (bar.m_displayText, "Reading presets");
    const auto withText = skintest::pixelsOf (widgettest::Render (bar));
    display.SetDisplayText ({});
    const auto blank = skintest::pixelsOf (widgettest::Render (bar));
    EXPECT_NE (withText, blank);
    EXPECT_NE (percentage, blank); // neither the text nor the percentage

    // The bar takes ownership of the label, and from then on the display text has to arrive there.
    bar.SetLabel (std::make_unique<juce::Label>());
    display.SetDisplayText ("Writing");
    EXPECT_EQ (bar.GetLabel()->getText(), "Writing");

    display.SetShown (false);
    EXPECT_FALSE (bar.isVisible());
}
} // namespace
