// The message sheet: its markup, word wrapping, layout, keys and showing, and
// the pictures of a few sheets over the tool window.
#include "ToolTestSupport.h"
#include "support/MessageLoop.h"
#include "support/Screenshot.h"

#include <cmath>

using namespace tooltest;

namespace
{
// In the table below kind 0 is a title or heading and kind 4 a body or action paragraph. RowArea
// further down relies on the same kinds for the height of a row.
struct ExpectedLine
{
    int kind;
    juce::uint32 colour;
    const char* text;
};

// One title and message with the lines they must become. An empty list means the sheet shows no
// line at all, and the description is printed when a case fails.
struct MarkupCase
{
    const char* what;
    const char* title;
    const char* message;
    std::vector<ExpectedLine> lines;
};

const juce::uint32 grey = twSheet::kGreyColour, action = twSheet::kActionColour, head = twSheet::kTitleColour;

// Titles are put in capitals. A lone Important or Warning loses its punctuation, gains a colon and
// is joined to the next body paragraph, so "Warning!\nThis erases bank 1." becomes "**Warning:**
// This erases bank 1." The asterisks are still in the text at this stage; WrapText is what turns
// them into bold runs.
const std::vector<MarkupCase> markupCases = {
    { "the product name as title is not shown", "TK7-Raze", "", {} },
    { "the tool's name in any case is not shown", "TIDEWELL", "Done.", { { 4, grey, "Done." } } },
    { "another spelling of the product is shown in capitals", "tk7-raze", "", { { 0, head, "TK7-RAZE" } } },
    { "a heading paragraph", "", "[[heading]]TRANSFER COMPLETE", { { 0, head, "TRANSFER COMPLETE" } } },
    { "the heading marker is case-sensitive", "", "[[Heading]]TRANSFER", { { 4, grey, "[[Heading]]TRANSFER" } } },
    { "a lone Important line prefixes the next paragraph", "", "Important:\n\nKeep the unit on.",
      { { 4, grey, "**Important:** Keep the unit on." } } },
    { "a Warning line with its paragraph under it", "", "Warning!\nThis erases bank 1.",
      { { 4, grey, "**Warning:** This erases bank 1." } } },
    { "IMPORTANT and a colon on the same line stay one line", "", "IMPORTANT: keep it on.",
      { { 4, grey, "**IMPORTANT:** keep it on." } } },
    { "an action paragraph loses its marker", "", "[[action]]Press Begin.", { { 4, action, "Press Begin." } } },
    { "carriage returns and blank paragraphs", "", "\r\nOne.\r\n\r\n\r\n\r\nTwo.\r\n",
      { { 4, grey, "One." }, { 4, grey, "Two." } } },
    { "a heading neither takes nor clears the pending prefix", "Title", "Warning\n\n[[heading]]H\n\nBody.",
      { { 0, head, "TITLE" }, { 0, head, "H" }, { 4, grey, "**Warning:** Body." } } },
};

// Sends one key that must be consumed and returns the sheet's result: 1 for the primary button, 0
// for Cancel and -1 while nothing has ended it.
int Result (twSheet& sheet, const juce::KeyPress& key)
{
    EXPECT_TRUE (sheet.keyPressed (key));
    return sheet.GetResult();
}
} // namespace

TEST_F (Fixture, SheetMarkupMakesTheLinesOfEveryParagraphKind)
{
    for (const auto& c : markupCases)
    {
        // A new sheet for each case, so neither lines nor a pending prefix can reach the next one.
        twSheet sheet;
        sheet.SetMarkupText (c.title, c.message);
        const auto& lines = sheet.GetLines();
        // The loop below indexes both lists with one counter, so a different size has to stop the
        // test here.
        ASSERT_EQ (lines.size(), c.lines.size()) << c.what;
        for (size_t i = 0; i < lines.size(); ++i)
        {
            EXPECT_EQ (lines[i].kind, c.lines[i].kind) << c.what;
            EXPECT_EQ (lines[i].colour, c.lines[i].colour) << c.what;
            EXPECT_EQ (lines[i].text, juce::String (c.lines[i].text)) << c.what;
        }
    }
}

TEST_F (Fixture, SheetWrapSplitsBoldAndHighlightRunsAndNeverBreaksAWord)
{
    twSheet sheet;
    // The same line is wrapped again and again. The row counts below hold only if WrapText
    // replaces the earlier rows instead of adding to them.
    SHEET_TEXT_LINE line;

    sheet.WrapText (line, "{{The file was sent successfully}}", 352.0f, 16.4f);
    ASSERT_EQ (line.rows.size(), 1u);
    // Each word is a run of its own, here The, file, was, sent and successfully. The spaces
    // between them show up as distance between the runs' x values.
    ASSERT_EQ (line.rows[0].size(), 5u);
    for (const auto& run : line.rows[0])
    {
        // The braces enclose the whole sentence, yet each word has to carry the highlight itself
        // because each is a separate run.
        EXPECT_EQ (run.highlight, 1);
        EXPECT_FALSE (run.text.containsAnyOf ("{}"));
    }

    sheet.WrapText (line, "**Warning:** This will permanently overwrite banks 1 through 16 and bank 64!", 352.0f, 16.4f);
    ASSERT_GE (line.rows.size(), 1u);
    // The colon stands inside the asterisks, so it belongs to the bold word. The next run is
    // regular again and starts further right.
    EXPECT_EQ (line.rows[0][0].text, "Warning:");
    EXPECT_EQ (line.rows[0][0].bold, 1);
    EXPECT_EQ (line.rows[0][1].bold, 0);
    EXPECT_GT (line.rows[0][1].x, line.rows[0][0].x);

    // Rows break between words at the wrap width; a word wider than it stands alone.
    const auto longWord = juce::String::repeatedString ("Z", 60);
    // Sixty letters are far wider than 352 pixels. The word gets a row to itself, unbroken, with
    // "short" before it and "tail" after it, which makes three rows.
    sheet.WrapText (line, "short " + longWord + " tail", 352.0f, 16.4f);
    ASSERT_EQ (line.rows.size(), 3u);
    EXPECT_EQ (line.rows[1].size(), 1u);
    EXPECT_EQ (line.rows[1][0].text, longWord);
    EXPECT_EQ (line.rows[1][0].x, 0);
    EXPECT_EQ (line.rows[2][0].x, 0); // no space starts a row

    // A line feed closes a row even when it is empty.
    sheet.WrapText (line, "a\n\nb", 352.0f, 16.4f);
    // The first feed closes the row with "a", the second closes an empty row, and "b" is in the
    // third.
    ASSERT_EQ (line.rows.size(), 3u);
    EXPECT_TRUE (line.rows[1].empty());

    // The text has no bold marks, so the regular font is the right one to measure its runs with.
    const auto font = sheet.GetFont (0, 16.4f);
    sheet.WrapText (line, "one two three four five six seven eight nine ten eleven twelve thirteen", 120.0f, 16.4f);
    for (const auto& row : line.rows)
        if (row.size() > 1)
        {
            // The right edge of the last run is its x plus its width. One pixel is allowed above
            // the wrap width of 120 because x is a whole number. Rows with a single run are left
            // out, since one word may be wider than the limit.
            EXPECT_LE ((float) row.back().x + font.getStringWidthFloat (row.back().text), 121.0f);
        }
}

TEST_F (Fixture, SheetLayoutFollowsTheGapTableAndCentresTheBox)
{
    // The sheet takes these as children without owning them. They are declared before it and so
    // outlive it.
    juce::ComboBox first, second;
    first.setSize (100, 22);
    second.setSize (60, 24);

    twSheet sheet;
    sheet.AddFileNameLine ("Bank1.syx");
    sheet.AddFileKindLine ("Preset bank");
    sheet.AddNoteLine ("one");
    sheet.AddNoteLine ("two");
    sheet.AddHighlightLine ("Body.", false);
    sheet.AddControlRow ("Bank", { &first, &second });
    sheet.SetButtons ("Send", "Cancel");
    // The sheet is not presented here, so the layout has to be run by hand before any position is
    // read.
    sheet.LayOutLines();

    const auto& lines = sheet.GetLines();
    // The gap depends on the kinds of both neighbours: the file kind follows the name after 20,
    // the first note follows after 34, and the second note comes 28 below the first.
    const int expectedY[] = { 20, 40, 74, 102, 132, 164 };
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ (lines[i].y, expectedY[i]) << "line " << i;
    // The control row starts at 164, is 26 high and has 18 below it, 208 in all. The box adds 46
    // for the buttons, which gives the 254 checked next.
    EXPECT_EQ (sheet.GetContentHeight(), 164 + 26 + 18);
    const auto box = sheet.GetBox();
    // The box is 400 wide and centred on (534, 259): 334 + 200 = 534, and its top is 259 - 127 =
    // 132.
    EXPECT_EQ (box, juce::Rectangle<int> (334, 259 - 254 / 2, 400, 254));

    // The label's width is rounded up to whole pixels. The control then follows after 36, which is
    // the 24 pixel margin plus the same 12 that separates the two controls.
    const int labelWidth = (int) std::ceil (sheet.GetFont (0, 16.4f).getStringWidthFloat ("Bank"));
    EXPECT_EQ (first.getX(), 334 + labelWidth + 36);
    // Controls are centred in the 26 pixel row: (26 - 22) / 2 = 2 for the first and (26 - 24) / 2
    // = 1 for the second.
    EXPECT_EQ (first.getY(), box.getY() + 164 + 2);
    EXPECT_EQ (second.getX(), first.getRight() + 12);
    EXPECT_EQ (second.getY(), box.getY() + 164 + 1);
    EXPECT_EQ (first.getParentComponent(), &sheet);

    // Faces (3 px inside the components) sit on the content's bottom, the pair centred.
    const int faceY = box.getY() + sheet.GetContentHeight();
    // Two 80 pixel faces with 14 between them take 174 of the 400, which leaves 113 on either
    // side; the second face starts at 113 + 80 + 14 = 207.
    EXPECT_EQ (sheet.GetCancelButton()->getBounds(), juce::Rectangle<int> (334 + 113 - 3, faceY - 3, 86, 32));
    EXPECT_EQ (sheet.GetPrimaryButton()->getBounds(), juce::Rectangle<int> (334 + 207 - 3, faceY - 3, 86, 32));

    // An empty sheet is 66 high with only its button, in the middle.
    twSheet empty;
    // The product name as title and an empty message give no lines. The content is then just 20
    // high, and the 46 for the buttons make it 66.
    empty.SetMarkupText ("TK7-Raze", "");
    empty.SetButtons ("OK", {});
    empty.LayOutLines();
    EXPECT_EQ (empty.GetContentHeight(), 20);
    EXPECT_EQ (empty.GetBox().getHeight(), 66);
    // The 80 pixel face in the middle of the 400 pixel box starts at (400 - 80) / 2 = 160; the
    // component itself starts 3 pixels earlier.
    EXPECT_EQ (empty.GetPrimaryButton()->getX() + 3, 334 + 160);
    EXPECT_EQ (empty.GetCancelButton(), nullptr);

    // The controls stay their owner's.
}

TEST_F (Fixture, SheetKeysAndButtonsEndTheModalRun)
{
    twSheet single;
    single.SetButtons ("OK", {});
    // With one button there is nothing to cancel, so Escape gives the same result as the button.
    EXPECT_EQ (Result (single, juce::KeyPress (juce::KeyPress::escapeKey)), 1);

    twSheet pair;
    pair.SetButtons ("OK", "Cancel");
    EXPECT_EQ (Result (pair, juce::KeyPress (juce::KeyPress::escapeKey)), 0);
    // The sheet already holds 0 from the Escape before; a later key overwrites the result.
    EXPECT_EQ (Result (pair, juce::KeyPress (juce::KeyPress::returnKey)), 1);
    EXPECT_FALSE (pair.keyPressed (juce::KeyPress ('a')));

    twSheet disabled;
    disabled.SetButtons ("OK", "Cancel");
    // A disabled primary button must not be got round with the keyboard. Return is still consumed,
    // so it does not reach the components behind the sheet.
    disabled.GetPrimaryButton()->setEnabled (false);
    EXPECT_EQ (Result (disabled, juce::KeyPress (juce::KeyPress::returnKey)), -1); // consumed, nothing ends

    twSheet clicks;
    clicks.SetButtons ("OK", "Cancel");
    clicks.GetCancelButton()->triggerClick();
    // triggerClick posts the click, so the result is not there until the messages have been
    // delivered.
    tk7test::DeliverPostedMessages();
    EXPECT_EQ (clicks.GetResult(), 0);
    clicks.GetPrimaryButton()->triggerClick();
    tk7test::DeliverPostedMessages();
    EXPECT_EQ (clicks.GetResult(), 1);

    // Without the skin's buttons Escape still ends with 1 and Return does nothing.
    TidewellHost::Register (&window, nullptr);
    // Made after the null skin is registered, so SetButtons has nothing to build its buttons from.
    twSheet bare;
    bare.SetButtons ("OK", "Cancel");
    EXPECT_EQ (bare.GetPrimaryButton(), nullptr);
    // Return has to be tried before Escape: Escape sets the result to 1, and the -1 of a sheet
    // that has not ended could no longer be seen.
    EXPECT_EQ (Result (bare, juce::KeyPress (juce::KeyPress::returnKey)), -1);
    EXPECT_EQ (Result (bare, juce::KeyPress (juce::KeyPress::escapeKey)), 1);
}

TEST_F (Fixture, SheetPresentsOverTheWindowAndTheStaticBoxesFallBackWithoutIt)
{
    int presented = 0;
    bool wasInWindow = false;
    // Stands in for the modal loop, which would block the test. It notes whether the sheet fills
    // the window, ends it with Escape and hands its result back to the caller.
    twSheet::SetPresenter ([&] (twSheet& sheet) {
        ++presented;
        wasInWindow = sheet.getParentComponent() == &window && sheet.getBounds() == window.getLocalBounds();
        sheet.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
        return sheet.GetResult();
    });

    // Registered but not on screen: the dialog service shows them.
    twSheet::ShowMessageBoxAsync (juce::MessageBoxIconType::InfoIcon, "TK7-Raze", "Hello.", {}, nullptr);
    // The recording dialogs answer this with yes. The empty last text falls back to "Cancel", as
    // the recorded button texts show.
    EXPECT_TRUE (twSheet::ShowOkCancelBox (juce::MessageBoxIconType::QuestionIcon, "Send", "Send it?", "Send", {}, nullptr));
    twSheet::ShowWarningAsync ("Careful", "Warned.", {}, nullptr);
    EXPECT_EQ (presented, 0);
    // Two alerts, not three: the question is recorded through its button texts instead.
    ASSERT_EQ (dialogs.alerts.size(), 2u);
    EXPECT_EQ (dialogs.alerts[0].message, "Hello.");
    EXPECT_EQ (dialogs.alerts[1].icon, juce::MessageBoxIconType::WarningIcon);
    ASSERT_EQ (dialogs.buttonTexts.size(), 1u);
    EXPECT_EQ (dialogs.buttonTexts[0], std::make_pair (juce::String ("Send"), juce::String ("Cancel")));

    // On screen: sheets, removed again when they end.
    ShowWindow();
    twSheet::ShowMessageBoxAsync (juce::MessageBoxIconType::InfoIcon, "TK7-Raze", "Hello.", {}, nullptr);
    // The presenter's Escape ends this two button sheet with 0, which is returned as false.
    EXPECT_FALSE (twSheet::ShowOkCancelBox (juce::MessageBoxIconType::QuestionIcon, "Send", "Send it?", {}, {}, nullptr));
    EXPECT_EQ (presented, 2);
    EXPECT_TRUE (wasInWindow);
    EXPECT_EQ (window.getNumChildComponents(), 0);
    EXPECT_EQ (dialogs.alerts.size(), 2u);

    // The asynchronous sheet deletes itself and reports through its callback.
    int reported = -1;
    // Allocated with new because a sheet shown by ShowAsync deletes itself. It must not be deleted
    // here or used once the loop below has run.
    auto* sheet = new twSheet();
    sheet->SetButtons ("OK", "Cancel");
    // Becomes null when the sheet is deleted, which makes the deletion visible without touching
    // freed memory.
    juce::Component::SafePointer<twSheet> watch (sheet);
    sheet->ShowAsync ([&] (int result) { reported = result; });
    // ShowAsync returns with the sheet still up and does not go through the presenter, whose count
    // is still 2 at the end.
    ASSERT_EQ (window.getNumChildComponents(), 1);
    sheet->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    // The deletion may come after keyPressed has returned, so the loop runs until it has happened
    // or 3 seconds have passed.
    EXPECT_TRUE (tk7test::RunMessageLoopUntil ([&] { return watch == nullptr; }, 3000));
    EXPECT_EQ (reported, 1);

    // No window at all: Present shows nothing and ShowAsync only deletes.
    TidewellHost::Unregister (&window);
    twSheet orphan;
    // The same value as Cancel, so a caller that could not show its question goes on as if it had
    // been declined.
    EXPECT_EQ (orphan.Present(), 0);
    // Stays false: a sheet that was never shown has no result to report, so its callback is
    // dropped.
    bool called = false;
    (new twSheet())->ShowAsync ([&] (int) { called = true; });
    tk7test::DeliverPostedMessages();
    EXPECT_FALSE (called);
    EXPECT_EQ (presented, 2);
}

//==============================================================================
namespace
{
/** Photographs the window while the sheet is presented over it. */
juce::Image PhotographSheet (juce::Component& window, twSheet& sheet, const juce::String& name)
{
    // Filled in by the presenter; it stays a null image if the sheet is never presented.
    juce::Image picture;
    // The photograph has to be taken in here, because the sheet is in the window only while
    // Present runs. The Escape afterwards ends the run, and the sheet keeps its layout for the
    // caller to read.
    twSheet::SetPresenter ([&] (twSheet& shown) {
        picture = tk7test::SaveScreenshot (window, name);
        shown.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
        return shown.GetResult();
    });
    sheet.Present();
    return picture;
}

/** The area of a line's first row, in window coordinates. */
juce::Rectangle<int> RowArea (const twSheet& sheet, size_t line)
{
    // A line's y counts from the top of the box, so the box's corner is added. The 24 pixel
    // margins leave 400 - 48 = 352 for the text, the width the wrapping test uses too.
    const auto box = sheet.GetBox();
    const auto& l = sheet.GetLines()[line];
    return { box.getX() + 24, box.getY() + l.y, 352, l.kind == 0 ? 22 : 20 };
}
} // namespace

TEST_F (Fixture, SheetPicturesShowTheDimmedWindowTheBoxTextsAndButtons)
{
    // Black laid over the window ground at 140 / 255, about 55%. This is the colour expected
    // wherever the sheet leaves the window uncovered.
    const auto dim = juce::Colour (kWindowGround).interpolatedWith (juce::Colours::black, 0x8C / 255.0f);

    {
        twSheet sheet;
        sheet.SetMarkupText ("TK7-Raze", "{{The file was sent successfully}}");
        sheet.SetButtons ("OK", {});
        const auto picture = PhotographSheet (window, sheet, "tool-sheet-plain");
        const auto box = sheet.GetBox();
        EXPECT_GT (tk7test::ShareNear (picture, { 20, 20, 200, 100 }, dim, 3), 0.95f);
        // A patch in the box's top left corner. It ends at y 12, above the first line at y 20, so
        // no text falls in it.
        EXPECT_GT (tk7test::ShareNear (picture, { box.getX() + 4, box.getY() + 4, 16, 8 }, juce::Colour (0xFF262626), 2), 0.9f);
        EXPECT_TRUE (tk7test::HasInk (picture, RowArea (sheet, 0)));
        // The single green button, centred.
        const auto face = sheet.GetPrimaryButton()->getBounds().reduced (3).translated (0, 0);
        // The strip starts 6 pixels inside the face and is 6 wide, which keeps it off the rounded
        // edge and the centred caption.
        EXPECT_GT (tk7test::ShareNear (picture, face.reduced (6, 8).withWidth (6), juce::Colour (0xFF28614C), 12), 0.6f);
        EXPECT_EQ (face.getCentreX(), box.getCentreX());
    }
    {
        twSheet sheet;
        sheet.SetMarkupText ("Send file", "");
        sheet.AddFileNameLine ("TK7 Factory Bank A.syx");
        sheet.AddFileKindLine ("Preset bank (128 presets)");
        sheet.AddNoteLine ("The presets of bank A are replaced.");
        sheet.AddNoteLine ("Your own presets should be backed up first.");
        sheet.AddHighlightLine ("**Warning:** This will permanently overwrite banks 1 through 16 and bank 64!", false);
        sheet.SetButtons ("Send", "Cancel");
        const auto picture = PhotographSheet (window, sheet, "tool-sheet-two-buttons");
        for (size_t i = 0; i < sheet.GetLines().size(); ++i)
            EXPECT_TRUE (tk7test::HasInk (picture, RowArea (sheet, i))) << "line " << i;
        // The file name in blue, the warning word in orange, the bullets grey.
        EXPECT_GT (tk7test::ShareNear (picture, RowArea (sheet, 1), juce::Colour (twSheet::kFileNameColour), 40), 0.01f);
        // Cut to the first 80 pixels, where the bold warning word stands, so its orange is not
        // diluted by the grey text that follows.
        EXPECT_GT (tk7test::ShareNear (picture, RowArea (sheet, 5).withWidth (80), juce::Colour (twSheet::kActionColour), 40), 0.02f);
        const auto box = sheet.GetBox();
        // A 7 pixel square at the left of the first note's row, where its bullet is drawn.
        EXPECT_TRUE (tk7test::HasInk (picture, { box.getX() + 26, box.getY() + sheet.GetLines()[3].y + 7, 7, 7 }, 32, 4));
        // Cancel grey left of the green primary, neither leaving the box.
        const auto cancel = sheet.GetCancelButton()->getBounds().reduced (3);
        const auto primary = sheet.GetPrimaryButton()->getBounds().reduced (3);
        EXPECT_LT (cancel.getRight(), primary.getX());
        EXPECT_TRUE (box.contains (cancel) && box.contains (primary));
        // A 5 pixel strip at the left of the face, clear of most of the caption, tells the grey
        // Cancel from the green button.
        EXPECT_GT (tk7test::ShareNear (picture, cancel.reduced (4, 8).withWidth (5), juce::Colour (0xFF444444), 12), 0.6f);
    }
    {
        // Declared before the sheet that borrows it, so that it is still alive when the sheet
        // goes.
        juce::ComboBox bank;
        bank.addItemList ({ "Bank A (Presets 000 - 127)", "Bank B (Presets 128 - 255)" }, 1);
        bank.setSelectedId (1, juce::dontSendNotification);
        bank.setSize (240, 24);
        juce::ToggleButton keep ("Keep names");
        keep.setSize (110, 22);
        twSheet sheet;
        sheet.SetMarkupText ("Send preset bank", "Choose the bank to write.");
        sheet.AddControlRow ("Bank", { &bank });
        // An empty label takes no room: the control then starts at the 24 pixel margin itself, as
        // checked below.
        sheet.AddControlRow ({}, { &keep });
        sheet.SetButtons ("Send", "Cancel");
        const auto picture = PhotographSheet (window, sheet, "tool-sheet-control-row");
        const auto box = sheet.GetBox();
        // The controls are children of the sheet and the sheet fills the window, so their bounds,
        // the box and the picture share one coordinate system.
        EXPECT_TRUE (box.contains (bank.getBounds()));
        EXPECT_TRUE (box.contains (keep.getBounds()));
        EXPECT_EQ (keep.getX(), box.getX() + 24);
        // The drop-down's dark field and its label to the left of it.
        EXPECT_GT (tk7test::ShareNear (picture, bank.getBounds().reduced (6).withWidth (4), juce::Colour (0xFF0C0C0C), 6), 0.8f);
        // Runs from the margin to 6 pixels short of the drop-down, so the ink found here is the
        // label's and not the field's edge.
        EXPECT_TRUE (tk7test::HasInk (picture, { box.getX() + 24, bank.getY(), bank.getX() - box.getX() - 30, 24 }));
        // The selected entry's text; the inset keeps the field's border from passing as ink.
        EXPECT_TRUE (tk7test::HasInk (picture, bank.getBounds().reduced (8, 2).withWidth (120)));
    }
}
