// The library name dialog: what Setup shows for each mode, what may be typed,
// and how keys and buttons reach its listener.
#include "editor/BlockLibrarySaveDlg.h"

#include "controls/ControlsTestSupport.h"
#include "model/BlockLibraryManager.h"
#include "support/Screenshot.h"
#include "widgets/ORNCheckBox.h"
#include "widgets/ORNDrawableButton.h"
#include "widgets/ORNLabelComponent.h"
#include "widgets/ORNPaintedButton.h"

#include <gtest/gtest.h>

namespace
{
// Counts the two answers separately, so a test can tell a wrong answer from a missing or a doubled
// one.
struct CountingListener : BlockLibrarySaveDlg::Listener
{
    void libraryNameConfirmed() override { ++confirmed; }
    void libraryDialogCancelled() override { ++cancelled; }
    int confirmed = 0;
    int cancelled = 0;
};

// Builds a new dialog on an empty library for each test. The dialog is declared after the skin and
// the library it is constructed with, so it is destroyed before them.
struct LibraryDialogTest : ::testing::Test
{
    void SetUp() override
    {
        ASSERT_EQ (skin.error, "");
        dialog = std::make_unique<BlockLibrarySaveDlg> (skin, library);
        // The tests use these parts without further checks, so a part missing from the skin stops
        // the test here.
        ASSERT_NE (dialog->m_nameEditor, nullptr);
        ASSERT_NE (dialog->m_currentChannel, nullptr);
        ASSERT_NE (dialog->m_entireBlock, nullptr);
        ASSERT_NE (dialog->m_save, nullptr);
        ASSERT_NE (dialog->m_cancel, nullptr);
        ASSERT_NE (dialog->m_close, nullptr);
    }

    controlstest::EmbeddedSkinManager skin;
    BlockLibraryManager library;
    std::unique_ptr<BlockLibrarySaveDlg> dialog;
    CountingListener listener;
};

TEST_F (LibraryDialogTest, EachModeShowsItsTitleAndOnlySavingShowsTheScope)
{
    EXPECT_FALSE (dialog->isVisible());
    struct Case { int mode; const char* title; bool scopeShown; };
    for (const auto& c : { Case { 1, "Library: Save", true }, Case { 2, "Library: Save As", true },
                           Case { 3, "Library: Rename", false } })
    {
        // Switched on before each Setup, so the checks below pass only if Setup itself returns the
        // choice to the current channel.
        dialog->m_entireBlock->setToggleState (true, juce::sendNotificationSync);
        dialog->Setup (&listener, c.mode, juce::Uuid::null(), "Lead");
        EXPECT_TRUE (dialog->isVisible());
        EXPECT_EQ (dialog->m_title->getText(), c.title);
        EXPECT_EQ (dialog->GetMode(), c.mode);
        for (juce::Component* part : { (juce::Component*) dialog->m_entireBlock.get(),
                                       (juce::Component*) dialog->m_currentChannel.get(),
                                       (juce::Component*) dialog->m_channelIcon.get(),
                                       (juce::Component*) dialog->m_blockIcon.get() })
            EXPECT_EQ (part->isVisible(), c.scopeShown) << c.title << " " << part->getName();
        // The scope starts at the current channel whatever was chosen last time.
        EXPECT_TRUE (dialog->IsCurrentChannelOnly()) << c.title;
        EXPECT_FALSE (dialog->m_entireBlock->getToggleState()) << c.title;
    }
    // The two boxes are one radio group.
    dialog->m_entireBlock->setToggleState (true, juce::sendNotificationSync);
    // Only the other box was touched, so this answer changes only if the group switched the
    // current channel box off.
    EXPECT_FALSE (dialog->IsCurrentChannelOnly());
}

TEST_F (LibraryDialogTest, AKnownEntryWithoutANameShowsTheEntrysNameSelected)
{
    auto entry = std::make_unique<BLOCK_DATA>();
    entry->name = "Crunch Rhythm";
    // The id is copied before the move, which leaves entry null.
    const auto id = entry->uuid;
    library.AddEntry (std::move (entry));

    dialog->Setup (&listener, 3, id, {});
    EXPECT_EQ (dialog->GetName(), "Crunch Rhythm");
    // The range covers the whole name: "Crunch Rhythm" has 13 characters, so typing replaces all
    // of it.
    EXPECT_EQ (dialog->m_nameEditor->getHighlightedRegion(), juce::Range<int> (0, 13));
    EXPECT_EQ (dialog->GetEntryId(), id);

    // A given name wins; an unknown id leaves the empty name.
    dialog->Setup (&listener, 2, id, "Other");
    EXPECT_EQ (dialog->GetName(), "Other");
    // A default juce::Uuid is a new random id, unlike Uuid::null(), so the library holds no entry
    // for it.
    dialog->Setup (&listener, 3, juce::Uuid(), {});
    EXPECT_EQ (dialog->GetName(), "");
}

TEST_F (LibraryDialogTest, TypingKeepsToThirtyOneCharactersOfTheNameSet)
{
    dialog->Setup (&listener, 1, juce::Uuid::null(), {});
    auto& editor = *dialog->m_nameEditor;
    // The tab and the accented letter are dropped one by one and the rest of the text is kept. The
    // spaces on both sides of the accented letter remain, hence the two spaces in the result.
    editor.insertTextAtCaret (juce::String::fromUTF8 ("Tab\there \xc3\xa9 ok~,"));
    EXPECT_EQ (editor.getText(), "Tabhere  ok~,");

    // Cleared first, so that all 31 places are free for the 40 characters inserted next.
    editor.setText ({}, false);
    editor.insertTextAtCaret (juce::String::repeatedString ("x", 40));
    EXPECT_EQ (editor.getText().length(), 31);

    // The printable ASCII characters run from 32 to 126, which makes 126 - 32 + 1 = 95.
    EXPECT_EQ (BlockLibrarySaveDlg::nameCharacters.length(), 95);
    for (juce::juce_wchar c = 32; c < 127; ++c)
        EXPECT_TRUE (BlockLibrarySaveDlg::nameCharacters.containsChar (c)) << (int) c;
}

TEST_F (LibraryDialogTest, ReturnConfirmsAndEscapeCancelsAlsoFromTheNameField)
{
    // A component on the desktop has a peer. Keys given to the peer take the normal route through
    // the focused component, which a direct call of keyPressed would skip.
    dialog->addToDesktop (0);
    dialog->Setup (&listener, 1, juce::Uuid::null(), "Name");
    auto* peer = dialog->getPeer();
    ASSERT_NE (peer, nullptr);
    // With the focus in the name field, the editor is offered each key first and has to let Return
    // and Escape through to the dialog.
    dialog->m_nameEditor->grabKeyboardFocus();

    peer->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_EQ (listener.confirmed, 1);
    peer->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_EQ (listener.cancelled, 1);
    EXPECT_EQ (dialog->GetName(), "Name"); // neither key reached the text

    // Without a listener both keys are still used up.
    dialog->Dismiss();
    EXPECT_FALSE (dialog->isVisible());
    EXPECT_TRUE (dialog->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_TRUE (dialog->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    // Other keys are reported as unused, so they stay available to whoever is asked next.
    EXPECT_FALSE (dialog->keyPressed (juce::KeyPress ('a')));
    EXPECT_EQ (listener.confirmed, 1);
    dialog->removeFromDesktop();
}

TEST_F (LibraryDialogTest, SaveConfirmsWhileCloseAndCancelBothCancel)
{
    dialog->Setup (&listener, 2, juce::Uuid::null(), "A");
    // The handler is called directly, so no message loop has to run before the counts are read.
    dialog->buttonClicked (dialog->m_save.get());
    EXPECT_EQ (listener.confirmed, 1);
    dialog->buttonClicked (dialog->m_cancel.get());
    dialog->buttonClicked (dialog->m_close.get());
    EXPECT_EQ (listener.cancelled, 2);
    // The scope boxes are no answer.
    dialog->buttonClicked (dialog->m_entireBlock.get());
    // One confirmation and two cancellations came before; the sum stays 3 only if the scope box
    // calls neither.
    EXPECT_EQ (listener.confirmed + listener.cancelled, 3);
    // The dialog never hides itself.
    EXPECT_TRUE (dialog->isVisible());
}

TEST_F (LibraryDialogTest, ScreenshotsOfSaveAndRename)
{
    dialog->Setup (&listener, 1, juce::Uuid::null(), "Clean Pushed");
    tk7test::SaveScreenshot (*dialog, "library_dialog_save");
    dialog->Setup (&listener, 3, juce::Uuid::null(), "Clean Pushed");
    // The returned image is the one sampled below, so the pixel check covers the rename form.
    const auto image = tk7test::SaveScreenshot (*dialog, "library_dialog_rename");
    // The panel is painted over the dimmed cover.
    EXPECT_EQ (image.getPixelAt (410, 360).getARGB(), 0xFF444444u);
}
} // namespace
