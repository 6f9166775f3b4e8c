/*
 * Runs block and preset commands through a fixture's target and checks what they leave behind: a
 * queued device operation with its packed arguments, or a dialog raised in its place. The handlers
 * read the grid, the selection, the clipboards and the preset status, so a test sets those up
 * before it calls Perform. Operations stay queued in the device manager, where their active flag
 * and argument fields are read. Questions take their answers from a scripted list, one after the
 * other.
 */
#include "commands/CommandTables.h"
#include "commands/CommandTestSupport.h"
#include "device/DeviceEvents.h"
#include "model/BlockLibraryTK7.h"
#include "model/EffectManager.h"

#include <gtest/gtest.h>

using tk7test::CommandFixture;

namespace
{
// Row 1, column 2 is cell 9, because cells count down the columns four rows at a time: 2 * 4 + 1.
// The channel is zero-based, so 3 is the last of four.
void SelectedBlock (CommandFixture& f, uint16_t id, int channels = 4, int channel = 0)
{
    f.Place (1, 2, id, channels, channel);
    f.Select (1, 2);
}

// Fills in what a status report would bring, under the lock that guards it. The name has to be
// shorter than 32 bytes, so that a cleared byte still ends it.
void SetStatus (CommandFixture& f, int preset, const char* name, bool edited = false)
{
    const juce::ScopedLock lock (f.dm().statusLock);
    f.dm().statusValid = true;
    f.dm().status.presetNumber = preset;
    f.dm().status.presetEdited = edited ? 1 : 0;
    // The memcpy below brings no terminator. Without this clearing, the tail of a longer earlier
    // name would stay behind a shorter one.
    std::memset (f.dm().status.presetName, 0, 32);
    std::memcpy (f.dm().status.presetName, name, std::strlen (name));
}
} // namespace

// A cut is a copy followed by a delete, and the delete may be queued only when the copy is for the
// very block being cut.
TEST (BlockCommands, CutDeletesOnlyWhenTheCopyIsOnItsWay)
{
    CommandFixture f;
    SelectedBlock (f, 70);
    f.target->Perform (Cmd::cutBlock);
    ASSERT_TRUE (f.dm().opBlockCopy.active);
    EXPECT_EQ (f.dm().opBlockCopy.effectId, 70);
    EXPECT_TRUE (f.dm().opDeleteBlock.active);
    EXPECT_EQ (f.dm().opDeleteBlock.cell, 2 * 4 + 1);

    // Another block's copy still pending: the cut block would never reach the clipboard.
    CommandFixture g;
    SelectedBlock (g, 70);
    // Makes the copy operation active for block 46 before the cut asks for 70. The id staying 46
    // shows that the pending copy is not taken over.
    g.dm().PushOperation (&g.dm().opBlockCopy);
    g.dm().opBlockCopy.effectId = 46;
    g.target->Perform (Cmd::cutBlock);
    EXPECT_EQ (g.dm().opBlockCopy.effectId, 46);
    EXPECT_FALSE (g.dm().opDeleteBlock.active);
}

// The block shown in the editor wins over the grid selection: 70 is selected, 2 is shown, and the
// copy asks for 2.
TEST (BlockCommands, CopyTakesTheEditorsBlockFirst)
{
    CommandFixture f;
    SelectedBlock (f, 70);
    f.shell.editor.shown = 2;
    f.target->Perform (Cmd::copyBlock);
    EXPECT_EQ (f.dm().opBlockCopy.effectId, 2);
}

// The clipboard's type and the selected cell decide between three outcomes: paste over a block of
// the same type, insert a new block and paste into that, or raise an alert when the type has no
// free block left.
TEST (BlockCommands, PasteIntoTheSameTypeOrIntoANewBlock)
{
    {
        CommandFixture f; // a delay on the clipboard, a delay selected
        SelectedBlock (f, 71);
        f.dm().blockClipboard.effectType = 13;
        f.target->Perform (Cmd::pasteBlock);
        EXPECT_FALSE (f.dm().opInsertBlock.active);
        ASSERT_TRUE (f.dm().opBlockPaste.active);
        EXPECT_EQ (f.dm().opBlockPaste.effectId, 71);
        // False for a block that already stands on the grid, and true in the next case, where the
        // paste follows an insert.
        EXPECT_FALSE (f.dm().opBlockPaste.pasteFlag);
    }
    {
        CommandFixture f; // a compressor onto an empty cell
        f.dm().MarkAllEffectsAvailable();
        f.Place (0, 0, 46);
        f.Select (3, 4);
        f.dm().blockClipboard.effectType = 7;
        f.target->Perform (Cmd::pasteBlock);
        ASSERT_TRUE (f.dm().opInsertBlock.active);
        // The new block's id sits above bit 16 and the cell below it. Block 46 is taken, so 47
        // goes to cell 4 * 4 + 3 = 19.
        EXPECT_EQ (f.dm().opInsertBlock.insertList[0], (47 << 16) | (4 * 4 + 3)) << "the first free compressor";
        ASSERT_TRUE (f.dm().opBlockPaste.active);
        EXPECT_EQ (f.dm().opBlockPaste.effectId, 47);
        EXPECT_TRUE (f.dm().opBlockPaste.pasteFlag);
    }
    {
        CommandFixture f; // every compressor placed
        f.dm().MarkAllEffectsAvailable();
        // Row 0 of the first four columns holds ids 46 to 49, which uses up the type. The alert
        // then has to come before either operation is queued.
        f.cells = { { 0, 46 }, { 4, 47 }, { 8, 48 }, { 12, 49 } };
        f.Place (3, 5, 70);
        f.Select (2, 6);
        f.dm().blockClipboard.effectType = 7;
        f.target->Perform (Cmd::pasteBlock);
        EXPECT_FALSE (f.dm().opInsertBlock.active);
        ASSERT_EQ (f.dialogs().alerts.size(), 1u);
        EXPECT_EQ (f.dialogs().alerts[0].title, "Block Paste");
        EXPECT_EQ (f.dialogs().alerts[0].message, "Unable to complete Block Paste.\nAll available Compressor blocks are in use.");
    }
}

TEST (BlockCommands, NextChannelWrapsAndResetTakesTheToggledCell)
{
    CommandFixture f;
    SelectedBlock (f, 70, 4, 3);
    f.target->Perform (Cmd::nextChannel);
    ASSERT_TRUE (f.dm().opSetChannel.active);
    // An entry holds the channel above bit 32 and the block id below. Channel 3 plus one wraps to
    // 0 with four channels, so the whole value is just 70.
    EXPECT_EQ (f.dm().opSetChannel.channelList[0], (int64_t) 70);

    CommandFixture none;
    // With a channel count of zero there is nothing to step to, and no operation may be queued.
    SelectedBlock (none, 70, 0, 0);
    none.target->Perform (Cmd::nextChannel);
    EXPECT_FALSE (none.dm().opSetChannel.active);

    f.target->Perform (Cmd::resetCurrentChannel);
    EXPECT_TRUE (f.dm().opResetBlock.active);
    EXPECT_EQ (f.dm().opResetBlock.effectId, 70);
}

TEST (BlockCommands, ShuntInsertTakesTheLowestFreeShunt)
{
    CommandFixture f;
    // Ids 1024 to 1070 fill cells 0 to 46. With 1087 in cell 47 the free ids begin in a gap at
    // 1071, which tells a search for the lowest free id from one that adds one to the highest.
    for (int i = 0; i < 47; ++i)
        f.cells.emplace_back (i, 1024 + i);
    f.Place (3, 11, 1087);
    f.target->Perform (Cmd::insertShunt); // no cell selected: nothing, whatever is free
    EXPECT_FALSE (f.dm().opInsertBlock.active);
    // This cell already holds shunt 1087, and the insert is queued for it all the same.
    f.Select (3, 11);
    f.target->Perform (Cmd::insertShunt);
    ASSERT_TRUE (f.dm().opInsertBlock.active);
    EXPECT_EQ ((uint32_t) f.dm().opInsertBlock.insertList[0] >> 16, 1071u) << "the lowest id not on the grid";
}

TEST (BlockCommands, MovesAskFirstAndTheChannelClipboardChecksItsType)
{
    CommandFixture f;
    SelectedBlock (f, 70);
    // The answers are used in order: the row move is declined and queues nothing, the column move
    // is accepted.
    f.dialogs().answers = { false, true };
    f.target->Perform (Cmd::moveRowUp);
    EXPECT_FALSE (f.dm().opMoveBlock.active);
    f.target->Perform (Cmd::moveColumnRight);
    ASSERT_TRUE (f.dm().opMoveBlock.active);
    EXPECT_EQ (f.dm().opMoveBlock.cell, 2 * 4 + 1);
    // The direction is in the low bits and the distance starts at bit 8, so one column to the
    // right is 5 + 256 = 261.
    EXPECT_EQ (f.dm().opMoveBlock.intArgument, 5 | 1 << 8);
    EXPECT_TRUE (f.dialogs().questions[0].message.startsWith ("Moving Rows or columns"));

    // Block 70 is of type 13, so type 7 is refused with an alert. Changing just the clipboard's
    // type to 13 lets the same command through.
    f.dm().channelClipboard.effectType = 7;
    f.target->Perform (Cmd::pasteChannelClipboard);
    EXPECT_FALSE (f.dm().opChannelPaste.active);
    ASSERT_EQ (f.dialogs().alerts.size(), 1u);
    EXPECT_EQ (f.dialogs().alerts[0].message,
               "Unable to complete Paste the channel clipboard.\nThe clipboard does not match the selected block type.");
    f.dm().channelClipboard.effectType = 13;
    f.target->Perform (Cmd::pasteChannelClipboard);
    EXPECT_TRUE (f.dm().opChannelPaste.active);

    f.target->Perform (Cmd::copyChannelToClipboard);
    EXPECT_TRUE (f.dm().opChannelCopy.active);
    EXPECT_EQ (f.dm().opChannelCopy.effectId, 70);
    f.target->Perform (Cmd::copyChannelToAll);
    EXPECT_EQ (f.dm().opChannelCopyToAll.jobArgument, 70);
}

TEST (BlockCommands, LibraryInsertFindsItsTargetOrSaysWhy)
{
    CommandFixture f;
    TK7BlockLibraryManager library;
    f.target->m_blockLibrary = &library;
    SelectedBlock (f, 70);
    // The entry number travels as the command's argument. The library is still empty, so 9 cannot
    // be found.
    f.target->Perform (Cmd::WithArgument (Cmd::insertLibraryBlock, 9));
    ASSERT_EQ (f.dialogs().alerts.size(), 1u);
    EXPECT_EQ (f.dialogs().alerts[0].title, "Block Libary Insert");
    EXPECT_EQ (f.dialogs().alerts[0].message, "Unable to complete Library Insert.\nLibrary object not found.");

    auto entry = std::make_unique<BLOCK_DATA>();
    entry->effectType = 58; // a Performance entry goes to block 201 whatever is selected
    entry->channelData.emplace_back (16, true);
    // The move hands the entry to the library and leaves the local pointer empty, so its number is
    // read back through GetEntry.
    library.AddEntry (std::move (entry));
    const int number = library.GetEntry (0)->entryNumber;
    f.target->Perform (Cmd::WithArgument (Cmd::insertLibraryBlock, number));
    ASSERT_TRUE (f.dm().opBlockPaste.active);
    EXPECT_EQ (f.dm().opBlockPaste.effectId, 201);
    EXPECT_FALSE (f.dm().opBlockPaste.pasteFlag);
}

TEST (PresetCommands, StepWrapsAtBothEnds)
{
    // Each row is the current preset, the direction and the expected target. Presets run from 0 to
    // 511, so one step back from 0 is 511.
    for (auto [from, forward, to] : { std::tuple { 0, false, 511 }, { 511, true, 0 }, { 20, true, 21 }, { 20, false, 19 } })
    {
        // A new fixture for each row keeps the operation queued by the row before from satisfying
        // the check.
        CommandFixture f;
        SetStatus (f, from, "Lead");
        f.target->Perform (forward ? Cmd::nextPreset : Cmd::previousPreset);
        ASSERT_TRUE (f.dm().opChangePreset.active);
        EXPECT_EQ (f.dm().opChangePreset.intArgument, to) << from;
    }
    CommandFixture unknown; // no identity: no step
    SetStatus (unknown, 3, "Lead");
    unknown.target->m_identity = {};
    unknown.target->Perform (Cmd::nextPreset);
    EXPECT_FALSE (unknown.dm().opChangePreset.active);
}

TEST (PresetCommands, SaveToAsksWithNumberAndBothNames)
{
    CommandFixture f;
    TK7EffectManager effects;
    f.target->m_effectManager = &effects;
    // The position in the list is the preset number, so the sixth name added belongs to preset 5.
    for (int i = 0; i < 8; ++i)
        effects.AddParamValueName (1, 0xFFFF, i == 5 ? " Clean " : "");
    ASSERT_NE (effects.FindParamDefinition (1, 0xFFFF), nullptr);
    SetStatus (f, 2, "Lead");
    f.dialogs().answers = { false, true };
    EXPECT_FALSE (f.target->ConfirmSaveTo (5));
    EXPECT_FALSE (f.dm().opSavePreset.active);
    ASSERT_EQ (f.dialogs().questions.size(), 1u);
    EXPECT_EQ (f.dialogs().questions[0].title, "Confirm Save To");
    // The number is padded to three digits and the stored name loses its surrounding spaces. The
    // second name is that of the current preset in the status.
    EXPECT_EQ (f.dialogs().questions[0].message, "Are you sure you want to replace preset (005) \"Clean\" with \"Lead\"?");
    EXPECT_EQ (f.dialogs().buttonTexts[0], (std::pair<juce::String, juce::String> { "Yes", "No" }));
    // ConfirmSaveTo returns the answer and, on a yes, queues the save itself, for the given preset
    // 6 and not the current preset 2.
    EXPECT_TRUE (f.target->ConfirmSaveTo (6));
    EXPECT_TRUE (f.dialogs().questions[1].message.contains ("(006) \"[unnamed]\""));
    EXPECT_EQ (f.dm().opSavePreset.intArgument, 6);
}

TEST (PresetCommands, ClearAsksAndSaveAllNeedsAName)
{
    CommandFixture f;
    f.dialogs().answers = { false, true };
    f.target->Perform (Cmd::clearPreset);
    EXPECT_FALSE (f.dm().opClearPreset.active);
    f.target->Perform (Cmd::clearPreset);
    EXPECT_TRUE (f.dm().opClearPreset.active);
    EXPECT_EQ (f.dialogs().questions[0].message, "Are you sure you want to clear the current preset?");

    // A name made of spaces counts as no name: the command ends at the modal alert before it
    // queries the library.
    SetStatus (f, 1, "   ");
    f.target->Perform (Cmd::saveAllBlocksToLibrary);
    EXPECT_FALSE (f.dm().opLibraryQueryCommand.active);
    ASSERT_EQ (f.dialogs().alerts.size(), 1u);
    EXPECT_EQ (f.dialogs().alerts[0].title, "Library");
    EXPECT_EQ (f.dialogs().alerts[0].message, "You must enter a valid preset name to run this command.");
    EXPECT_TRUE (f.dialogs().alerts[0].modal);
    SetStatus (f, 1, "Lead");
    f.target->Perform (Cmd::saveAllBlocksToLibrary);
    EXPECT_TRUE (f.dm().opLibraryQueryCommand.active);

    // A plain save asks for no target and takes the preset number from the status, here 1.
    f.target->Perform (Cmd::savePreset);
    EXPECT_TRUE (f.dm().opSavePreset.active);
    EXPECT_EQ (f.dm().opSavePreset.intArgument, 1);
}

TEST (PresetCommands, ThePresetListWaitsForTheNamesOnce)
{
    CommandFixture f;
    // The names are not loaded yet, so the command notes what the picker is for, requests them and
    // waits.
    f.target->Perform (Cmd::showPresetList);
    EXPECT_EQ (f.target->m_pickerPurpose, PickerPurpose::changePresetAwaitingNames);
    EXPECT_TRUE (f.dm().opRefreshPresetNames.active);
    // The names' done event opens it with what there is.
    f.dm().PostEvent (DeviceEvent::refreshPresetNamesDone, 0, 0);
    f.dm().DeliverEvent();
    EXPECT_EQ (f.target->m_pickerPurpose, PickerPurpose::changePreset);

    // Cleared so that the purpose checked next can only come from saveCopy, which starts a wait of
    // its own.
    f.target->m_pickerPurpose = PickerPurpose::none;
    f.target->Perform (Cmd::saveCopy);
    EXPECT_EQ (f.target->m_pickerPurpose, PickerPurpose::saveCopyAwaitingNames);
}
