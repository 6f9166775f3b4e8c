// Saving blocks to the library from the editor: onto the linked entry, under a
// new name through the name dialog, all blocks at once; renaming and deleting.
#include "EditorTestSupport.h"

#include "device/DeviceEvents.h"
#include "editor/BlockLibrarySaveDlg.h"
#include "link/BlockDataTransfer.h"
#include "model/BlockLibraryFile.h"
#include "model/BlockLibraryTestSupport.h"
#include "support/MessageLoop.h"
#include "support/TestSupport.h"
#include "widgets/ORNCheckBox.h"
#include "widgets/ORNPaintedButton.h"

namespace
{
using editortest::EditorFixture;

// The bytes count up from the seed, so Bytes (1) holds 1 to 16. Blocks with neighbouring seeds
// differ in every position, which lets one comparison tell which channel's data ended up where.
// The cast wraps values past 255.
juce::MemoryBlock Bytes (int seed, int size = 16)
{
    juce::MemoryBlock b ((size_t) size);
    for (int i = 0; i < size; ++i)
        static_cast<uint8_t*> (b.getData())[i] = (uint8_t) (seed + i);
    return b;
}

// EditorFixture is the first base, so the editor, the library and the device state already exist
// when the constructor body below wires them up. The members go before the bases on destruction.
struct EditorLibraryTest : EditorFixture, ::testing::Test
{
    EditorLibraryTest()
    {
        // The paths are filled in before SetConfiguration receives the address of this object.
        // Everything a test writes then lands under the temporary folder.
        folder.library = temp.dir.getChildFile ("Library");
        folder.library.createDirectory();
        folder.translationLog = temp.dir;
        library.SetConfiguration (&folder);
        library.SetDevice (17, 12, 0);
        dialog = std::make_unique<BlockLibrarySaveDlg> (skin, library);
        // The editor gets a plain pointer, and the fixture keeps ownership of the dialog.
        editor->m_context.libraryDialog = dialog.get();
        SetLayout ({ { 3, 58 }, { 4, 62 } }, 4, 1);
        SetPresetName ("Crunch");
        // Set directly instead of through ShowBlock: SaveToLibrary takes only a channel and reads
        // the block to save from here.
        editor->m_effectId = 58;
    }

    void SetPresetName (const char* name)
    {
        const juce::ScopedLock sl (dm().statusLock);
        // Clearing first keeps the tail of a longer earlier name from showing after a shorter one.
        // The copy below stops at 31 bytes.
        std::fill (std::begin (dm().status.presetName), std::end (dm().status.presetName), 0);
        std::memcpy (dm().status.presetName, name, std::min<size_t> (std::strlen (name), 31));
    }

    /** An entry of the amplifier type already in the library. */
    BLOCK_DATA* AddEntry (const juce::String& name, bool singleChannel = false)
    {
        auto e = std::make_unique<BLOCK_DATA>();
        e->name = name;
        e->effectType = 10;
        e->effectId = 58;
        e->singleChannel = singleChannel;
        e->AddChannel (Bytes (1), false);
        // The pointer is taken before the move, because the unique_ptr is empty afterwards. The
        // library owns the entry from then on, so the result is good only until that entry is
        // deleted.
        auto* raw = e.get();
        library.AddEntry (std::move (e));
        return raw;
    }

    /** The unit's answer to the block copy: one copy of the shown block with four channels. */
    void CopyArrives (int seed = 100, uint16_t effectId = 58)
    {
        auto* copy = dm().copiedBlocks.add (new BLOCK_DATA());
        copy->effectId = effectId;
        copy->effectType = EffectIdToTypeIndex (effectId);
        // Channel c gets Bytes (seed + c): with seed 100, channel 1 holds Bytes (101) and channel
        // 3 holds Bytes (103).
        for (int c = 0; c < 4; ++c)
            copy->AddChannel (Bytes (seed + c), false);
        // The query has to look finished before its event goes out. It also leaves the way open
        // for a test to start another save afterwards.
        dm().opLibraryQuery.active = false;
        dm().operationQueue.clear();
        dm().PostEvent (DeviceEvent::libraryQueryDone, 0, 0);
        // Delivery happens inside this call, so the editor has reacted by the time CopyArrives
        // returns and the tests can check the outcome at once.
        dm().DeliverEvent();
    }

    tk7test::TempFolder temp;
    tk7test::FolderConfiguration folder;
    std::unique_ptr<BlockLibrarySaveDlg> dialog;
};

TEST_F (EditorLibraryTest, ALinkedSaveOverwritesTheEntryWithoutTheDialog)
{
    auto* entry = AddEntry ("Lead", true);
    // With this link on channel 1, the save needs no name and the dialog must stay hidden.
    library.SetEntryLink (58, 1, entry->entryNumber);
    editor->SaveToLibrary (1);
    ASSERT_TRUE (dm().opLibraryQuery.active);
    EXPECT_EQ (dm().opLibraryQuery.effectId, 58);

    // A second request while the copy is on its way changes nothing.
    editor->m_effectId = 62;
    // The shown block was switched to 62 so that a wrongly accepted second request would be
    // visible as a changed effectId in the query.
    editor->SaveToLibrary (2);
    EXPECT_EQ (dm().opLibraryQuery.effectId, 58);
    editor->m_effectId = 58;

    CopyArrives (100);
    EXPECT_FALSE (dialog->isVisible());
    // The entry began with one record, Bytes (1). Four records now prove that the copy replaced
    // the old data and was not appended to it.
    ASSERT_EQ (entry->channelData.size(), 4u);
    EXPECT_EQ (entry->channelData[1], Bytes (101));
    EXPECT_EQ (entry->channel, 1);
    EXPECT_FALSE (entry->modified); // written
    EXPECT_TRUE (juce::File (entry->filePath).existsAsFile());
    EXPECT_TRUE (devices.dialogs.alerts.empty());
}

TEST_F (EditorLibraryTest, AnUnlinkedSaveProposesThePresetNameAndLinksTheNewEntry)
{
    editor->SaveToLibrary (1);
    CopyArrives (10);
    ASSERT_TRUE (dialog->isVisible());
    // Mode 1 is the state a new save opens in; the rename test sets the dialog up with mode 3.
    EXPECT_EQ (dialog->GetMode(), 1);
    EXPECT_EQ (dialog->GetName(), "Crunch");

    dialog->m_nameEditor->setText ("Rhythm", false);
    ASSERT_TRUE (dialog->IsCurrentChannelOnly());
    dialog->buttonClicked (dialog->m_save.get());
    EXPECT_FALSE (dialog->isVisible());
    auto* saved = library.FindEntry (10, "Rhythm");
    ASSERT_NE (saved, nullptr);
    EXPECT_TRUE (saved->singleChannel);
    EXPECT_EQ (saved->channel, 1);
    ASSERT_EQ (saved->channelData.size(), 1u);
    // Seed 10 plus channel 1 gives Bytes (11). It sits at index 0 because a single-channel entry
    // stores just that one record, while its channel field remembers where it came from.
    EXPECT_EQ (saved->channelData[0], Bytes (11)); // the current channel only
    const auto links = library.GetEntryLinks();
    ASSERT_EQ (links.size(), 1u);
    EXPECT_EQ (links[0].effectId, 58);
    EXPECT_EQ (links[0].channel, 1);
    EXPECT_EQ (links[0].entryNumber, saved->entryNumber);

    // A link whose entry was deleted since is treated as no link at all.
    library.DeleteEntryFile (saved->uuid, true);
    editor->SaveToLibrary (1);
    CopyArrives (20);
    EXPECT_TRUE (dialog->isVisible());
    EXPECT_EQ (dialog->GetMode(), 1);
}

TEST_F (EditorLibraryTest, TakenAndEmptyNamesKeepTheDialogOpen)
{
    auto* existing = AddEntry ("Lead");
    editor->SaveToLibrary (2);
    CopyArrives (40);
    ASSERT_TRUE (dialog->isVisible());

    // Blank: refused with a message.
    dialog->m_nameEditor->setText ("   ", false);
    dialog->buttonClicked (dialog->m_save.get());
    ASSERT_EQ (devices.dialogs.alerts.size(), 1u);
    EXPECT_EQ (devices.dialogs.alerts[0].message, "Please enter a name for the library entry.");
    EXPECT_TRUE (dialog->isVisible());

    // Taken, Cancel: nothing changes and the dialog stays with its block.
    dialog->m_nameEditor->setText ("Lead", false);
    // The synchronous notification makes the dialog's listeners run before the save is clicked.
    dialog->m_entireBlock->setToggleState (true, juce::sendNotificationSync);
    // Answers are queued ahead of the click, since the question is asked and answered while
    // buttonClicked runs.
    devices.dialogs.answers.push_back (false);
    dialog->buttonClicked (dialog->m_save.get());
    ASSERT_EQ (devices.dialogs.questions.size(), 1u);
    EXPECT_TRUE (devices.dialogs.questions[0].message.contains ("overwrite the existing block entry"));
    EXPECT_TRUE (dialog->isVisible());
    EXPECT_EQ (existing->channelData[0], Bytes (1));

    // Taken, OK: the existing entry takes the whole block.
    devices.dialogs.answers.push_back (true);
    dialog->buttonClicked (dialog->m_save.get());
    EXPECT_FALSE (dialog->isVisible());
    // Still one entry: the overwrite reuses the existing object, so the pointer taken at the start
    // stays usable for the checks below.
    EXPECT_EQ (library.GetEntryCount(), 1);
    ASSERT_EQ (existing->channelData.size(), 4u);
    EXPECT_EQ (existing->channelData[3], Bytes (43));
    EXPECT_FALSE (existing->singleChannel);
    ASSERT_EQ (library.GetEntryLinks().size(), 1u);
    // A whole-block save links with channel -1, even though the save was requested for channel 2.
    // A current-channel save links with its channel number instead.
    EXPECT_EQ (library.GetEntryLinks()[0].channel, -1);
}

// A save of the current channel under a taken name, answered Cancel, keeps the
// whole block: "Save entire block" next writes every channel to the file.
TEST_F (EditorLibraryTest, ACancelledCurrentChannelSaveLeavesTheWholeBlockForTheNextSave)
{
    AddEntry ("Lead");
    editor->SaveToLibrary (1);
    CopyArrives (60);
    ASSERT_TRUE (dialog->isVisible());
    // triggerClick only posts the click, so the posted messages must be delivered before its
    // effect can be checked. A failed ASSERT_TRUE in here leaves the lambda, not the test.
    auto click = [] (juce::Button& b) {
        b.triggerClick();
        ASSERT_TRUE (tk7test::DeliverPostedMessages());
    };

    click (*dialog->m_currentChannel);
    ASSERT_TRUE (dialog->IsCurrentChannelOnly());
    dialog->m_nameEditor->setText ("Lead", false);
    devices.dialogs.answers.push_back (false);
    click (*dialog->m_save);
    ASSERT_EQ (devices.dialogs.questions.size(), 1u);
    ASSERT_TRUE (dialog->isVisible());

    click (*dialog->m_entireBlock);
    ASSERT_FALSE (dialog->IsCurrentChannelOnly());
    dialog->m_nameEditor->setText ("Whole", false);
    click (*dialog->m_save);
    ASSERT_FALSE (dialog->isVisible());
    auto* saved = library.FindEntry (10, "Whole");
    ASSERT_NE (saved, nullptr);

    // What the library file on disk holds.
    juce::MemoryBlock bytes;
    BLOCK_DATA onDisk;
    ASSERT_TRUE (juce::File (saved->filePath).loadFileAsData (bytes));
    // Reading the file back checks what was really written, independently of the entry in memory.
    // A result of 0 means the image was parsed.
    ASSERT_EQ (ParseBlockFileImage (bytes.getData(), bytes.getSize(), onDisk), 0);
    EXPECT_FALSE (onDisk.singleChannel);
    ASSERT_EQ (onDisk.channelData.size(), 4u);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ (onDisk.channelData[(size_t) c], Bytes (60 + c)) << c;
}

TEST_F (EditorLibraryTest, RenameRefusesAnotherEntrysNameAndCancelForgetsThePendingSave)
{
    auto* a = AddEntry ("Alpha");
    AddEntry ("Beta");
    // Mode 3 with an entry's uuid sets the dialog up for a rename, so no block copy is involved.
    dialog->Setup (editor.get(), 3, a->uuid, {});
    EXPECT_EQ (dialog->GetName(), "Alpha");
    dialog->m_nameEditor->setText ("Beta", false);
    editor->libraryNameConfirmed();
    ASSERT_EQ (devices.dialogs.alerts.size(), 1u);
    EXPECT_EQ (devices.dialogs.alerts[0].message,
               "The name you provided is already in use for this block type.\nPlease enter a new name.");
    EXPECT_TRUE (dialog->isVisible());

    dialog->m_nameEditor->setText ("Alpha", false); // its own name is no conflict
    editor->libraryNameConfirmed();
    EXPECT_FALSE (dialog->isVisible());
    // The accepted name closed the dialog, so it is set up again for the next rename.
    dialog->Setup (editor.get(), 3, a->uuid, {});
    dialog->m_nameEditor->setText ("Gamma", false);
    editor->libraryNameConfirmed();
    EXPECT_EQ (a->name, "Gamma");

    editor->SaveToLibrary (1);
    CopyArrives (5);
    dialog->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_FALSE (dialog->isVisible());
    // Both the held block and its effect id must be cleared, so that no later confirmation can
    // write the cancelled block.
    EXPECT_EQ (editor->m_pendingBlock, nullptr);
    EXPECT_EQ (editor->m_savingEffectId, 0);
}

TEST_F (EditorLibraryTest, SaveAllNamesEachBlockAfterThePresetAndKeepsFilesInTheLibrary)
{
    // The name holds a parent step and separators, so used unchanged as a path it would lead out
    // of the library folder.
    SetPresetName ("../x/y");
    for (uint16_t id : { 58, 62 })
    {
        auto* copy = dm().copiedBlocks.add (new BLOCK_DATA());
        copy->effectId = id;
        copy->effectType = EffectIdToTypeIndex (id);
        copy->AddChannel (Bytes (id), false);
    }
    // Both copies are in place before this event, which ends a save of all blocks; the single save
    // ends with libraryQueryDone.
    dm().PostEvent (DeviceEvent::libraryQueryCommandDone, 0, 0);
    dm().DeliverEvent();
    ASSERT_EQ (library.GetEntryCount(), 2);
    const auto* amp = library.GetEntry (0);
    const auto* cab = library.GetEntry (1);
    EXPECT_EQ (amp->name, "../x/y-Amp");
    EXPECT_EQ (amp->note, "../x/y");
    juce::String cabName;
    GetEffectInstanceName (62, cabName);
    EXPECT_EQ (cab->name, "../x/y-" + cabName);
    // The unit's names reach the file system as one name inside the library.
    for (const auto* e : { amp, cab })
        EXPECT_TRUE (juce::File (e->filePath).isAChildOf (folder.library)) << e->filePath;
    // Library lies directly in the temporary folder, so a literal "../x/y" would have created "x"
    // here.
    EXPECT_FALSE (temp.dir.getChildFile ("x").exists());
    const auto links = library.GetEntryLinks();
    ASSERT_EQ (links.size(), 2u);
    EXPECT_EQ (links[1].effectId, 62);
    EXPECT_EQ (links[1].entryNumber, cab->entryNumber);
    ASSERT_FALSE (host.bubbles.empty());
    EXPECT_EQ (host.bubbles.back().first, "Save all Blocks completed.");
}

TEST_F (EditorLibraryTest, DeleteAsksFirstAndRemovesTheEntryItsFileAndItsLinks)
{
    auto* entry = AddEntry ("Doomed");
    library.WriteBlockFile();
    // The path is copied now because the entry no longer exists when the file is checked at the
    // end.
    const juce::File file (entry->filePath);
    ASSERT_TRUE (file.existsAsFile());
    library.SetEntryLink (58, -1, entry->entryNumber);
    editor->m_libraryDropDown = std::make_unique<Z7DropDownCtrl>();
    // DeleteLibraryEntry takes no argument; the selected item carries the entry number that
    // identifies what to delete.
    editor->m_libraryDropDown->AddItem ("Doomed", "Doomed", entry->entryNumber);
    editor->m_libraryDropDown->SetSelectedIndex (0, false);

    devices.dialogs.answers.push_back (false);
    editor->DeleteLibraryEntry();
    ASSERT_EQ (devices.dialogs.questions.size(), 1u);
    EXPECT_EQ (devices.dialogs.questions[0].title, "Confirm Library Delete");
    ASSERT_EQ (devices.dialogs.buttonTexts.size(), 1u);
    EXPECT_EQ (devices.dialogs.buttonTexts[0], std::make_pair (juce::String ("Yes"), juce::String ("No")));
    EXPECT_EQ (library.GetEntryCount(), 1);

    editor->DeleteLibraryEntry();
    EXPECT_EQ (library.GetEntryCount(), 0);
    EXPECT_FALSE (file.exists());
    EXPECT_TRUE (library.GetEntryLinks().empty());
}
} // namespace

namespace
{
TEST (EditorPageStepping, NextAndPreviousWrapOverTheShownTabsAndWaitForOpenDialogs)
{
    editortest::EditorFixture f;
    f.SetLayout ({ { 0, 58 } });
    f.editor->ShowBlock (58, false);
    auto& e = *f.editor;
    // The visible tabs are counted, so the expectations below follow from the block's own page
    // count. With three tabs the steps go from 2 to 0, back to 2, then to 1.
    int shown = 0;
    for (auto& tab : e.m_tabs)
        if (tab.label != nullptr && tab.label->isVisible())
            ++shown;
    ASSERT_GE (shown, 2);

    // Index 10 is the effect type of block 58. Stepping starts from the remembered tab, here the
    // last one, so the first step forward must wrap.
    e.m_rememberedTab[10] = shown - 1;
    e.SelectAdjacentPage (true);
    EXPECT_EQ (e.m_selectedTab, 0);
    EXPECT_EQ (e.m_rememberedTab[10], 0);
    e.SelectAdjacentPage (false);
    EXPECT_EQ (e.m_selectedTab, shown - 1);
    e.SelectAdjacentPage (false);
    EXPECT_EQ (e.m_selectedTab, shown - 2);

    // While the host reports an open dialog, the step must leave the selected tab alone.
    juce::Component dialog;
    f.host.dialog = &dialog;
    e.SelectAdjacentPage (true);
    EXPECT_EQ (e.m_selectedTab, shown - 2);
}
} // namespace

namespace
{
/** The library fixture with its device manager on the simulated unit. */
struct EditorLibraryOnUnit : EditorLibraryTest
{
    // The unit and its link are members, so both are constructed before this body fills in the
    // unit's state.
    EditorLibraryOnUnit()
    {
        unit.WithState ([] (tk7sim::UnitState& s) {
            tk7sim::SeedPresets (s);
            // SeedPresets runs first and the grid is emptied after it, leaving only blocks 58 and
            // 62, in the same cells as the fixture's SetLayout.
            s.grid.fill (0);
            s.grid[3] = 58;
            s.grid[4] = 62;
            return 0;
        });
    }

    // Declared before the link that refers to it, so the unit is built first and destroyed last.
    tk7sim::SimulatedUnit unit;
    editortest::DeviceOnUnit link { devices, unit, "TK7 Editor Library" };
};

// A save onto the entry the block is linked to copies the block from the unit:
// the entry then holds the unit's words of the block, written to its file.
TEST_F (EditorLibraryOnUnit, ALinkedSaveTakesTheUnitsBlock)
{
    ASSERT_TRUE (link.connected);
    auto* entry = AddEntry ("Lead");
    library.SetEntryLink (58, 1, entry->entryNumber);
    editor->SaveToLibrary (1);
    editor->m_effectId = 62;
    editor->SaveToLibrary (2); // while the copy is on its way: nothing more
    editor->m_effectId = 58;
    // Here the queued copy really runs against the simulated unit, where the tests above fake its
    // arrival with CopyArrives.
    ASSERT_TRUE (link.RunQueued());
    EXPECT_EQ (dm().opLibraryQuery.result, OPERATION_DONE);
    EXPECT_FALSE (dialog->isVisible());

    // The lambda returns the words by value, so they can be used after the state is released. If
    // the unit stores no data for block 58, its synthetic block is the expectation.
    const auto words = unit.WithState ([] (tk7sim::UnitState& s) {
        auto it = s.blockData.find (58);
        return it != s.blockData.end() ? it->second : tk7sim::SyntheticBlock (58);
    });
    // The words of all channel records are joined in order, so a missing, repeated or swapped
    // channel makes the single comparison fail.
    std::vector<uint16_t> held;
    for (const auto& channel : entry->channelData)
    {
        BLOCK_DUMP dump;
        ASSERT_TRUE (ParseBlockDataStream (channel.getData(), channel.getSize(), dump));
        EXPECT_EQ (dump.blockId, 58);
        for (auto w : dump.words)
            held.push_back ((uint16_t) w);
    }
    EXPECT_EQ (held, words) << entry->channelData.size() << " channel records";
    EXPECT_FALSE (entry->modified); // written
    EXPECT_TRUE (juce::File (entry->filePath).existsAsFile());
    EXPECT_TRUE (devices.dialogs.alerts.empty());
}
} // namespace
