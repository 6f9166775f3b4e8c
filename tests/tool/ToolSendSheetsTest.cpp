// The device's send questions as sheets: which bank, which cab location,
// scripted through the sheet's presenter seam.
#include "ToolTestSupport.h"

#include "support/Screenshot.h"
#include "tool/transfer/twSendSheets.h"

namespace
{
// Finds direct children only, in child order, which is why the tests can pick a control by its
// position. Derived types match too. The pointers are not owned and hold only while the component
// keeps those children.
template <typename T>
std::vector<T*> Children (juce::Component& c)
{
    std::vector<T*> found;
    for (auto* child : c.getChildren())
        if (auto* t = dynamic_cast<T*> (child))
            found.push_back (t);
    return found;
}

// The presenters set in these tests capture locals by reference. The base fixture's TearDown
// clears the presenter, so none is left for a later test to call.
struct SendSheets : tooltest::Fixture
{
    twSendSheets sheets;
};
} // namespace

TEST_F (SendSheets, TheBankSheetOffersAChoiceOnlyWhenThereIsOne)
{
    // These starting values cannot pass the checks, so a presenter that is never called shows up
    // as a failure.
    bool primaryEnabled = false;
    int boxes = -1;
    twSheet::SetPresenter ([&] (twSheet& s) {
        boxes = (int) Children<juce::ComboBox> (s).size();
        primaryEnabled = s.GetPrimaryButton() != nullptr && s.GetPrimaryButton()->isEnabled();
        return 1;
    });
    // Starts at 9, which no bank here has, so the 0 found afterwards proves that the sheet wrote
    // its answer.
    int bank = 9;
    EXPECT_EQ (sheets.DisplayDialogBank (17, twDevice::FT_CAB_BANK, "cabs.syx", "overwrite 3 cabs", { "User Bank (1-1024)" }, bank), 1);
    EXPECT_EQ (boxes, 0);
    EXPECT_TRUE (primaryEnabled);
    EXPECT_EQ (bank, 0);

    // With several banks the primary button must stay disabled until one is picked. The
    // synchronous notification makes the sheet react before the next line looks at the button.
    // Index 2 counts from zero, so it is Bank C and comes back as 2.
    twSheet::SetPresenter ([&] (twSheet& s) {
        auto combos = Children<juce::ComboBox> (s);
        boxes = (int) combos.size();
        primaryEnabled = s.GetPrimaryButton()->isEnabled();
        combos[0]->setSelectedItemIndex (2, juce::sendNotificationSync);
        EXPECT_TRUE (s.GetPrimaryButton()->isEnabled());
        return 1;
    });
    const juce::StringArray banks { "Bank A", "Bank B", "Bank C", "Bank D" };
    EXPECT_EQ (sheets.DisplayDialogBank (17, twDevice::FT_PRESET_BANK, "bank.syx", "overwrite 128 presets", banks, bank), 1);
    EXPECT_EQ (boxes, 1);
    EXPECT_FALSE (primaryEnabled);
    EXPECT_EQ (bank, 2);

    // The flag tells a text without a count from a real count of 0. It is still true from the
    // first call when the second runs, so the second must clear it.
    bool found = false;
    EXPECT_EQ (twSendSheets::OverwriteCount ("Warning!\n\nIf you continue, you will permanently overwrite 12 presets", found), 12);
    EXPECT_TRUE (found);
    EXPECT_EQ (twSendSheets::OverwriteCount ("nothing to say", found), 0);
    EXPECT_FALSE (found);
}

TEST_F (SendSheets, TheCabSheetChecksTheTypedSlot)
{
    // The slot is padded to the digits of the highest slot: 1024 has four, so 7 becomes 0007,
    // while 9 has one and 7 stays as it is.
    EXPECT_EQ (twSendSheets::SlotText (7, 1024), "Slot 0007");
    EXPECT_EQ (twSendSheets::SlotText (7, 9), "Slot 7");

    // No user slots: the scratchpad is chosen and the user toggle disabled.
    bool userEnabled = true;
    twSheet::SetPresenter ([&] (twSheet& s) {
        userEnabled = Children<juce::ToggleButton> (s)[0]->isEnabled();
        return 1;
    });
    // Goes in asking for a user slot, so the false found afterwards shows that the sheet changed
    // the choice itself.
    twDevice::DLG_CAB_DATA choice { 0, 3, true };
    EXPECT_EQ (sheets.DisplayDialogCabFile (17, twDevice::FT_CAB, "cab.syx", 0, { "User" }, 16, choice), 1);
    EXPECT_FALSE (userEnabled);
    EXPECT_FALSE (choice.user);

    // A typed slot beyond the unit's: the warning, the sheet again; then 12x
    // is slot 12.
    int shown = 0;
    twSheet::SetPresenter ([&] (twSheet& s) {
        auto combos = Children<juce::ComboBox> (s);
        // The counter rises before it is compared, so the first showing gets 2000 and the second
        // 12x. The second combo box is the one for the slot.
        combos[1]->setText (++shown == 1 ? "2000" : "12x", juce::dontSendNotification);
        return 1;
    });
    choice = { 0, 1, true };
    EXPECT_EQ (sheets.DisplayDialogCabFile (17, twDevice::FT_CAB, "cab.syx", 1024, { "User" }, 16, choice), 1);
    EXPECT_EQ (shown, 2);
    // Stops here unless there is exactly one alert, since the next line indexes it. The count also
    // shows that 12x raised no warning of its own.
    ASSERT_EQ (dialogs.alerts.size(), 1u);
    EXPECT_EQ (dialogs.alerts[0].message, "Please enter a slot between 1 and 1024.");
    EXPECT_TRUE (choice.user);
    EXPECT_EQ (choice.slot, 12);
}

TEST_F (SendSheets, PicturesOfEachQuestion)
{
    ShowWindow();
    // The name also labels the screenshot and the failures. The first line is checked against the
    // sheet's text, its laid-out words and the pixels.
    struct Shot
    {
        const char* name;
        std::function<int()> ask;
        const char* firstLine;
    };
    // The shots capture these by reference and run in the loop further down, so both must live as
    // long as the vector.
    int bank = 0;
    twDevice::DLG_CAB_DATA choice { 0, 7, true };
    const std::vector<Shot> shots {
        { "tool-dialog-bank",
          [&] { return sheets.DisplayDialogBank (17, twDevice::FT_PRESET_BANK, "Crunch Bank.syx",
                                                 "Warning!\n\nIf you continue, you will permanently overwrite 128 presets in your TK7.",
                                                 { "Bank A (Presets 000 - 127)", "Bank B (Presets 128 - 255)" }, bank); },
          "SEND BANK FILE" },
        { "tool-dialog-cab", [&] { return sheets.DisplayDialogCabFile (17, twDevice::FT_CAB, "Green 4x12.syx", 1024, { "User" }, 16, choice); },
          "SEND CAB FILE" },
        { "tool-dialog-system", [&] { return sheets.DisplayDialogSystem (17, "System 2026.syx"); }, "SEND SYSTEM FILE" },
        { "tool-dialog-refusal",
          [&] {
              // ShowMessage has no result, so the lambda returns 1 itself to fit the loop's check
              // on the answer.
              sheets.ShowMessage (juce::MessageBoxIconType::InfoIcon,
                                  "The selected file cannot be sent.\n\nThe file is cut off: its last message is incomplete.");
              return 1;
          },
          "The selected file cannot be sent." },
        { "tool-dialog-end",
          [&] {
              // The heading mark steers the layout and must not appear in the line's text, which
              // is expected to be just TRANSFER COMPLETE.
              sheets.ShowMessage (juce::MessageBoxIconType::InfoIcon,
                                  "[[heading]]TRANSFER COMPLETE\n\n{{The file was sent successfully}}\nCrunch Bank.syx");
              return 1;
          },
          "TRANSFER COMPLETE" },
    };
    for (const auto& shot : shots)
    {
        juce::Rectangle<int> box;
        juce::String title, laidOut;
        juce::Image picture;
        // The worst possible difference. The presenter's early returns leave it in place, so a
        // sheet without lines or with the wrong number of words fails the limit of 8.
        int headingDifference = 255;
        twSheet::SetPresenter ([&] (twSheet& s) {
            box = s.GetBox();
            // Taken inside the presenter, while the sheet is up; everything the checks need is
            // copied out to locals here for the same reason.
            picture = tk7test::SaveScreenshot (window, shot.name);
            if (s.GetLines().empty() || s.GetLines().front().rows.empty())
                return 1;
            const auto& line = s.GetLines().front();
            title = line.text;
            // The heading's first row as the sheet laid it out, word by word.
            const auto& row = line.rows.front();
            juce::StringArray words;
            for (const auto& run : row)
                words.add (run.text.trim());
            // Runs can carry their own trailing space, so they are trimmed and then joined by
            // single ones: "SEND ", "BANK " and "FILE" give "SEND BANK FILE".
            laidOut = words.joinIntoString (" ");
            // That row in the picture is the expected words drawn at those
            // places in the sheet's font and colour for the line's kind.
            const bool heading = line.kind == SHEET_TEXT_LINE::kTitle;
            const auto font = heading ? s.GetFont (1, twSheet::kTitleFontHeight) : s.GetFont (0, twSheet::kTextFontHeight);
            const int rowHeight = line.height / juce::jmax (1, (int) line.rows.size());
            // Starts 4 pixels left of the text and is 8 wider, leaving room for glyphs that reach
            // over either edge. The drawing below adds the same 4 to each word's x to land in the
            // same place.
            const juce::Rectangle<int> area (box.getX() + twSheet::kTextLeft - 4, box.getY() + line.y,
                                             twSheet::kWrapWidth + 8, rowHeight);
            const auto expected = juce::StringArray::fromTokens (shot.firstLine, " ", {});
            // Words and runs are compared pair by pair, so the counts must match before the
            // expected words are indexed.
            if (expected.size() != (int) row.size())
                return 1;
            headingDifference = tooltest::DifferenceFromDrawn (picture, area, juce::Colour (0xFF262626), [&] (juce::Graphics& g) {
                juce::GlyphArrangement glyphs;
                // Centres the font in the row and steps down to the baseline. For example, a row
                // of 30 with a font 20 high and an ascent of 15 gives 5 + 15 = 20.
                const float baseline = ((float) rowHeight - font.getHeight()) * 0.5f + font.getAscent();
                for (size_t i = 0; i < row.size(); ++i)
                    glyphs.addLineOfText (font, expected[(int) i] + (row[i].text.endsWithChar (' ') ? " " : ""),
                                          (float) (4 + row[i].x), baseline);
                g.setColour (juce::Colour (line.colour));
                glyphs.draw (g);
            });
            return 1;
        });
        // Asking runs the presenter, which fills the locals that the following checks read, so it
        // has to come first.
        EXPECT_EQ (shot.ask(), 1) << shot.name;
        EXPECT_EQ (title, shot.firstLine) << shot.name;
        EXPECT_EQ (laidOut, shot.firstLine) << shot.name;
        EXPECT_LE (headingDifference, 8) << shot.name;
        // The box sits centred on the window and carries its text and buttons.
        EXPECT_TRUE (window.getLocalBounds().contains (box)) << shot.name;
        EXPECT_NEAR (box.getCentreX(), 534, 2) << shot.name;
        // The first strip is 30 pixels high and starts 10 below the box's top, where the text
        // begins. The second lies in the last 50 pixels, where the buttons are.
        EXPECT_TRUE (tk7test::HasInk (picture, box.reduced (20, 10).withHeight (30))) << shot.name;
        EXPECT_TRUE (tk7test::HasInk (picture, box.withTop (box.getBottom() - 50).reduced (20, 5))) << shot.name;
    }
}
