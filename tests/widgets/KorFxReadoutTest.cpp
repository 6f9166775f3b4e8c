/*
 * Drives a readout through showing, editing and painting its value, and checks the shown text, the
 * text the user entered and the notifications sent. Most tests build a plain readout, set its
 * behaviour flags directly on the members, and open its editor. A Recorder is attached after the
 * setup whose notifications do not matter, and its codes are cleared between steps. Ending an edit
 * by key is asynchronous, so the message loop has to run before results are read.
 */
#include "widgets/KorFxReadout.h"

#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

using namespace widgettest;

namespace
{
// Sets the box, font size and colour; the rest stays at the record's defaults, such as being
// editable and committing an unchanged text.
std::unique_ptr<KorFxReadout> MakeReadout()
{
    READOUT_PROPERTIES p;
    p.bounds = { 0, 0, 80, 20 };
    p.fontSize = 12.0f;
    p.fontColour = juce::Colours::white;
    return KorFxReadout::Create (p);
}

/** Presses a key in the open editor; the editor reports Return and Escape to its label asynchronously. */
void PressInEditor (KorFxReadout& r, int keyCode)
{
    // The editor exists while an edit is open. A failed ASSERT leaves this helper and not the test
    // that called it.
    auto* editor = r.m_editLabel->getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    editor->keyPressed (juce::KeyPress (keyCode));
    // Runs the message loop until the edit has closed, at most 50 times, so an edit that stays
    // open shows up as a failed expectation and not as a hang.
    for (int i = 0; i < 50 && r.IsEditingText(); ++i)
        Pump (2);
}
const int kReturn = juce::KeyPress::returnKey, kEscape = juce::KeyPress::escapeKey;
} // namespace

// Unit 1 adds " dB" unless the text already ends in it, and unit 0 adds nothing. Unit 14 works the
// other way: its word is removed wherever it stands, so "SAMPLES 4 SAMPLES" becomes "4". A text
// without digits still gets its unit, as in "(off) ms".
TEST (KorFxReadout, ShownTextGainsOrLosesItsUnit)
{
    struct Case
    {
        int unit;
        const char* text;
        const char* shown;
    };
    const Case cases[] = {
        { 1, "-3.5", "-3.5 dB" },      { 1, "12.5 dB", "12.5 dB" }, { 0, "12.5", "12.5" },
        { 14, "480 SAMPLES", "480" }, { 14, "SAMPLES 4 SAMPLES", "4" }, { 4, "(off)", "(off) ms" },
    };
    for (auto& c : cases)
    {
        auto r = MakeReadout();
        r->SetUnits ((uint32_t) c.unit);
        r->SetValueText (c.text);
        EXPECT_EQ (r->GetShownText(), c.shown) << c.text;
    }

    // An equal text changes nothing and sends nothing.
    auto r = MakeReadout();
    r->SetUnits (1);
    Recorder rec (*r);
    // The Recorder is already listening, so even this first text, which does change the readout,
    // must leave no reason behind. The second is the same text once the unit has been added.
    r->SetValueText ("-3.5");
    r->SetValueText ("-3.5 dB");
    EXPECT_TRUE (rec.Reasons().empty());

    // A unit the table does not know is kept as the text itself.
    r->SetUnitText ("Q");
    EXPECT_EQ (r->m_unitText, "Q");
    r->SetUnitText ("Hz");
    // A unit text found in the table sets the id as well, and the readout then takes numeric
    // entry.
    EXPECT_EQ (r->m_unitId, 2u);
    EXPECT_EQ (r->m_unitText, "Hz");
    EXPECT_TRUE (r->m_numericEntry);
}

// The ways out of an edit differ in what they report: Return reports a typed value, Escape reports
// kNotifyNone, and CancelEdit reports nothing. Escape and CancelEdit both leave the shown text as
// it was.
TEST (KorFxReadout, EditingCommitsCancelsAndIgnoresArrivingValues)
{
    auto r = MakeReadout();
    r->SetUnits (1);
    r->SetValueText ("12.5");
    Recorder rec (*r);

    // Numeric entry: only the number is offered for editing.
    r->ShowEditor();
    ASSERT_TRUE (r->IsEditingText());
    auto* editor = r->m_editLabel->getCurrentTextEditor();
    EXPECT_EQ (editor->getText(), "12.5");

    r->SetValueText ("99"); // from the unit mid-edit: ignored
    EXPECT_EQ (r->GetShownText(), "12.5 dB");

    PressInEditor (*r, kReturn); // unchanged, still committed
    EXPECT_FALSE (r->IsEditingText());
    EXPECT_EQ (rec.Reasons(), (std::vector<int> { kNotifyValueTyped }));
    // The entered text is the bare number, while the shown text carries the unit.
    EXPECT_EQ (r->m_enteredText, "12.5");

    rec.codes.clear();
    // With this off, Return on an unchanged text closes the editor without a notification.
    r->m_commitUnchanged = false;
    r->ShowEditor();
    PressInEditor (*r, kReturn);
    EXPECT_TRUE (rec.Reasons().empty());

    r->ShowEditor();
    // Fetched again because each edit has an editor of its own; the pointer from the first edit is
    // dead once that edit has closed.
    editor = r->m_editLabel->getCurrentTextEditor();
    editor->setText ("7", false);
    PressInEditor (*r, kEscape);
    EXPECT_EQ (rec.Reasons(), (std::vector<int> { kNotifyNone }));
    EXPECT_EQ (r->GetShownText(), "12.5 dB");

    // Closing by code discards and reports nothing.
    rec.codes.clear();
    r->ShowEditor();
    r->m_editLabel->getCurrentTextEditor()->setText ("8", false);
    r->CancelEdit();
    EXPECT_FALSE (r->IsEditingText());
    EXPECT_TRUE (rec.Reasons().empty());
    EXPECT_EQ (r->GetShownText(), "12.5 dB");

    // A text without digits opens as it is.
    r->SetValueText ("Off");
    r->ShowEditor();
    // The unit was added when the value was set, and with no number to pick out, the whole shown
    // text is offered, unit included.
    EXPECT_EQ (r->m_editLabel->getCurrentTextEditor()->getText(), "Off dB");
    r->CancelEdit();
}

// Validation drops a malformed number, and a minus sign where signs are not allowed. Clamping to 0
// to 10 also rewrites the number: "12" becomes "10", "-1" becomes "0", "007" becomes "7" and
// "2.30" becomes "2.3". Without clamping the text stays as typed, so "007" is kept.
TEST (KorFxReadout, CommittedNumbersAreCheckedAndClamped)
{
    struct Case
    {
        bool validate, sign, clamp;
        const char* typed;
        const char* entered; // null: dropped
    };
    const Case cases[] = {
        { true, false, false, "-5", nullptr },   { true, true, false, "-5", "-5" },  { true, true, false, "1.2.3", nullptr },
        { false, false, false, "abc", "abc" },   { true, true, true, "12", "10" },   { true, true, true, "007", "7" },
        { true, true, false, "007", "007" },     { true, true, true, "2.30", "2.3" }, { true, true, true, "-1", "0" },
    };
    for (auto& c : cases)
    {
        auto r = MakeReadout();
        r->m_validateNumber = c.validate;
        r->m_allowSign = c.sign;
        r->m_clampToRange = c.clamp;
        // The limits are set in each case but take effect only where clamping is on.
        r->m_clampMin = 0.0f;
        r->m_clampMax = 10.0f;
        r->SetValueText ("5");
        Recorder rec (*r);
        r->ShowEditor();
        auto* editor = r->m_editLabel->getCurrentTextEditor();
        editor->setText (c.typed, false);
        PressInEditor (*r, kReturn);

        // A dropped entry sends nothing and brings back the value from before the edit.
        if (c.entered == nullptr)
        {
            EXPECT_TRUE (rec.Reasons().empty()) << c.typed;
            EXPECT_EQ (r->GetShownText(), "5") << c.typed;
        }
        else
        {
            EXPECT_EQ (rec.Reasons(), (std::vector<int> { kNotifyValueTyped })) << c.typed;
            EXPECT_EQ (r->m_enteredText, c.entered) << c.typed;
            EXPECT_EQ (r->GetShownText(), c.entered) << c.typed;
        }
    }

    struct Format
    {
        float value;
        const char* text;
    };
    // Six significant digits without trailing zeros, as printf's %g writes them: 123456 just fits,
    // a million turns to exponent form, and so does a value below 0.0001.
    for (auto& f : { Format { 10.0f, "10" }, Format { 2.5f, "2.5" }, Format { 1e6f, "1e+06" }, Format { 0.0001f, "0.0001" },
                     Format { 0.00001f, "1e-05" }, Format { 123456.0f, "123456" } })
        EXPECT_EQ (KorFxReadout::FormatGeneral (f.value), f.text);
}

// One wheel step of 1.0 changes the number in the editor by 1 and keeps its fraction: 2.5 goes to
// 1.5. From 9 the first step reaches the maximum of 10 and the second stays there. With the
// direction reversed, a downward step adds.
TEST (KorFxReadout, WheelStepsTheOpenEditorWithinTheClamp)
{
    auto r = MakeReadout();
    r->m_wheelStepping = true;
    r->m_validateNumber = r->m_clampToRange = true;
    r->m_clampMax = 10.0f;
    r->SetValueText ("9");
    r->ShowEditor();
    auto* editor = r->m_editLabel->getCurrentTextEditor();
    auto wheel = [&] (float dy)
    {
        // Zeroed first, so deltaY is the one field that carries anything.
        juce::MouseWheelDetails d {};
        d.deltaY = dy;
        r->mouseWheelMove (Mouse (*r, { 5, 5 }), d);
    };
    wheel (1.0f);
    EXPECT_EQ (editor->getText(), "10");
    wheel (1.0f);
    EXPECT_EQ (editor->getText(), "10");
    editor->setText ("2.5", false);
    wheel (-1.0f);
    EXPECT_EQ (editor->getText(), "1.5");
    r->m_wheelReversed = true;
    wheel (-1.0f);
    EXPECT_EQ (editor->getText(), "2.5");
    EXPECT_EQ (r->GetShownText(), "9") << "nothing is committed until the edit ends";
    r->CancelEdit();
}

TEST (KorFxReadout, ClicksTitlesAndReaderDefaults)
{
    auto r = MakeReadout();
    Recorder rec (*r);
    r->mouseDown (Mouse (*r, { 5, 5 }));
    EXPECT_TRUE (r->IsEditingText());
    // A click does two things: it opens the editor and reports the focus.
    EXPECT_EQ (rec.Reasons(), (std::vector<int> { kNotifyFocus }));
    r->CancelEdit();

    rec.codes.clear();
    r->m_editable = false;
    r->mouseDown (Mouse (*r, { 5, 5 }));
    // Switched back on so that the next click is blocked by the other flag alone.
    r->m_editable = true;
    // The readout's own m_editable hides the base class member of the same name, so the cast is
    // needed to reach it. Either flag being off is enough to refuse the click.
    static_cast<ORNEffectParam&> (*r).m_editable = false; // the binding takes no input
    r->mouseDown (Mouse (*r, { 5, 5 }));
    EXPECT_FALSE (r->IsEditingText());
    EXPECT_TRUE (rec.Reasons().empty());

    r->SetDisplayName ("Preset Name");
    r->SetValueText ("Clean");
    EXPECT_EQ (r->getTitle(), "Preset Name: Clean");
    r->m_hasModifier = true;
    // The modifier flag was written directly, so the title has to be rebuilt by hand.
    r->UpdateAccessibilityTitle();
    EXPECT_EQ (r->getTitle(), "Preset Name: Clean, Modifier Disabled");

    // Reader defaults against the record's own; the factory of a default record is a zero-sized editable box.
    TestSkin s;
    READOUT_PROPERTIES read;
    auto e = Widget ("fontSize=\"11\"");
    KorFxReadout::ReadProperties (&s.skin, e.get(), &read);
    // The reader and a fresh record do not share all defaults: the minimum horizontal scale is 1
    // when read and 0 in the record.
    const READOUT_PROPERTIES fresh;
    EXPECT_FLOAT_EQ (read.minHorzScale, 1.0f);
    EXPECT_FLOAT_EQ (fresh.minHorzScale, 0.0f);
    EXPECT_TRUE (read.editable);
    EXPECT_EQ (fresh.allowedChars.length(), 95);
    EXPECT_FALSE (read.lengthRestricted);
    auto strokes = Widget ("strokeColor=\"ff112233\"");
    KorFxReadout::ReadProperties (&s.skin, strokes.get(), &read);
    // The stroke colour is the one attribute given here, and the mouse-over stroke takes it as
    // well.
    EXPECT_EQ (read.strokeColourOver, juce::Colour (0xff112233));
    auto plain = KorFxReadout::Create (fresh);
    EXPECT_TRUE (plain->getBounds().isEmpty());
    EXPECT_TRUE (plain->m_editable);
}

TEST (KorFxReadout, PaintsPlaceholderDisabledTextAndCharMask)
{
    READOUT_PROPERTIES p;
    p.bounds = { 0, 0, 200, 20 };
    p.fontSize = 16.0f;
    p.fontColour = juce::Colour (0x40FFFFFF); // the colour's own alpha is replaced
    p.justification = juce::Justification::centredLeft;
    auto r = KorFxReadout::Create (p);
    // Gives the strongest alpha in the columns from x0 up to but not including x1, over the full
    // height: 0 means an empty area, and near 255 fully opaque text.
    auto inkIn = [] (const juce::Image& image, int x0, int x1)
    {
        int best = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = x0; x < x1; ++x)
                best = std::max (best, (int) image.getPixelAt (x, y).getAlpha());
        return best;
    };

    r->SetValueText ("MMMMMMMMMMMMMM");
    // The text is made of one repeated letter, so a multiple of its width is the left edge of that
    // character.
    const float m = r->m_font.getStringWidthFloat ("M");
    EXPECT_GT (inkIn (Render (*r), 0, 10), 240);

    r->m_useCharMask = true;
    // Characters 0 to 9 stay opaque and those from 10 on are drawn at half alpha, about 128. The
    // probes stop at 9.5 and start at 10.5 characters to keep clear of the border, and end at
    // 13.5, still inside the 14 letters.
    r->m_charMaskIndex = 10;
    r->m_charMaskAlpha = 0.5f;
    auto image = Render (*r);
    EXPECT_GT (inkIn (image, 0, (int) (m * 9.5f)), 240);
    EXPECT_NEAR (inkIn (image, (int) (m * 10.5f), (int) (m * 13.5f)), 128, 10);
    // Switched off so that the checks below are not dimmed.
    r->m_useCharMask = false;

    r->m_disabledText = "----";
    r->setEnabled (false);
    // Four dashes end well before the sixth letter's width, so any ink to the right of it would be
    // left over from the value.
    EXPECT_EQ (inkIn (Render (*r), (int) (m * 6), 200), 0) << "the short disabled text replaces the value";
    r->setEnabled (true);

    juce::XmlElement skin ("Widget");
    skin.setAttribute ("placeholderText", "Search");
    r->ApplyEditorSkin (&skin);
    r->SetValueText ({});
    EXPECT_GT (inkIn (Render (*r), 0, 20), 100);
    r->ShowEditor();
    EXPECT_GT (inkIn (Render (*r), 0, 20), 100) << "empty editor: placeholder again";
    r->m_editLabel->getCurrentTextEditor()->insertTextAtCaret ("x");
    EXPECT_EQ (r->m_editLabel->getCurrentTextEditor()->findColour (juce::TextEditor::backgroundColourId).getAlpha(), 0);
    r->CancelEdit();
}

// ApplyScale records the unscaled box either way, but the transform and the label's size change
// only when it is told to use the transform. The label sits in the readout's own coordinates, so
// it stays at 0, 0 although the readout is at 10, 4; its width becomes 80 x 1.25 = 100.
TEST (KorFxReadout, ScalingWithTheTransformResizesTheEditLabel)
{
    auto r = MakeReadout();
    r->setTopLeftPosition (10, 4);
    r->m_scaleFactor = 2.0;
    r->ApplyScale (false);
    EXPECT_EQ (r->m_designBounds, juce::Rectangle<int> (10, 4, 80, 20));
    EXPECT_EQ (r->m_editLabel->getBounds(), juce::Rectangle<int> (0, 0, 80, 20)) << "without the transform nothing moves";
    r->m_scaleFactor = 1.25;
    r->ApplyScale (true);
    EXPECT_EQ (r->getTransform(), juce::AffineTransform::scale (1.25f));
    EXPECT_EQ (r->m_editLabel->getBounds(), juce::Rectangle<int> (0, 0, 100, 25)) << "20 x 1.25 = 25; halves go to even";
}
