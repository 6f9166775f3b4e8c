// The tuner, the scene manager and the performance controls in the running
// editor against the simulated unit: each opens through its command, shows
// what the unit holds, and closes again through the same command (the tuner
// by clearing the stage), leaving the unit as it found it. The performance
// panel's set goes into the block library through the content's name dialog.
#include "e2e/ApplicationFixture.h"

#include "app/MainContentComponent.h"
#include "commands/CommandTables.h"
#include "commands/OstraCommandTarget.h"
#include "device/OstraGlobalConfiguration.h"
#include "editor/BlockLibrarySaveDlg.h"
#include "link/BlockDataTransfer.h"
#include "model/BlockLibraryFile.h"
#include "model/BlockLibraryTK7.h"
#include "panels/PerformCtrlsPanel.h"
#include "widgets/ORNPaintedButton.h"
#include "support/PeerMouse.h"
#include "support/MessageLoop.h"
#include "support/Screenshot.h"
#include "widgets/CommandIds.h"
#include "widgets/ORNLabelComponent.h"

namespace
{
class PopupPanelsEndToEnd : public tk7test::ApplicationEndToEnd
{
protected:
    void SetUp() override
    {
        unit.WithState ([] (tk7sim::UnitState& s) {
            s.sceneNames[0] = "Verse";
            s.sceneNames[1] = "Chorus";
            // Per-preset slot 0: a knob on block 58 parameter 1.
            s.parameters[{ 201, 0 }] = 1.0f;
            s.parameters[{ 201, 10 }] = 58.0f;
            s.parameters[{ 201, 20 }] = 1.0f;
            const std::string top = "Amp1", bottom = "Drive";
            for (uint32_t j = 0; j < 16; ++j)
            {
                s.parameters[{ 201, 30 + j }] = j < top.size() ? (float) top[j] : 0.0f;
                s.parameters[{ 201, 190 + j }] = j < bottom.size() ? (float) bottom[j] : 0.0f;
            }
            return 0;
        });
        ApplicationEndToEnd::SetUp();
    }

    MainContentComponent& Content() { return *Window().m_content; }
    OstraCommandTarget& Target() { return *app->m_singletons.m_commandTarget; }
    bool TunerMode()
    {
        return unit.WithState ([] (tk7sim::UnitState& s) { return s.panels.tunerMode; });
    }
    int TunerReads()
    {
        return unit.WithState ([] (tk7sim::UnitState& s) { return s.panels.tunerReads; });
    }

    /** A press and release of the left button on the middle of a component,
        through its window as the pointer gives them. */
    static void ClickOn (juce::Component& c)
    {
        auto* peer = c.getPeer();
        ASSERT_NE (peer, nullptr);
        const auto at = peer->globalToLocal (c.getScreenBounds().getCentre().toFloat());
        for (auto mods : { juce::ModifierKeys(), juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), juce::ModifierKeys() })
        {
            tk7test::SendPeerMouse (*peer, at, mods);
        }
    }

    /** The block-library files under the configured folder. */
    juce::Array<juce::File> LibraryFiles()
    {
        const juce::File folder (app->m_singletons.m_configuration->m_blockLibraryFolder);
        return folder.findChildFiles (juce::File::findFiles, true, "*.blk");
    }

    /** Slot 0's effect word of the library file, -1 when it cannot be read. */
    static int SlotEffectOf (const juce::File& file, juce::String& name, int32_t& type)
    {
        juce::MemoryBlock bytes;
        BLOCK_DATA record;
        BLOCK_DUMP dump;
        if (! file.loadFileAsData (bytes) || ParseBlockFileImage (bytes.getData(), bytes.getSize(), record) != 0
            || record.channelData.empty()
            || ! ParseBlockDataStream (record.channelData[0].getData(), record.channelData[0].getSize(), dump)
            || dump.words.size() <= 10)
            return -1;
        name = record.name;
        type = record.effectType;
        return (int) dump.words[10];
    }
};
} // namespace

TEST_F (PopupPanelsEndToEnd, EachPanelOpensThroughItsCommandAndShowsTheUnit)
{
    ASSERT_TRUE (Connect());
    auto& content = Content();
    ASSERT_NE (content.m_tuner, nullptr);
    ASSERT_NE (content.m_sceneManager, nullptr);
    ASSERT_NE (content.m_performCtrls, nullptr);
    ASSERT_NE (content.m_sequencer, nullptr);
    EXPECT_TRUE (content.m_effectEditor->m_openSequencer != nullptr);

    // Tuner: the unit enters tuner mode and the readings keep coming while it is open.
    ASSERT_TRUE (Target().Perform (Cmd::tuner));
    EXPECT_TRUE (content.m_tuner->isVisible());
    EXPECT_TRUE (content.IsPauseBlockingDialogVisible());
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return TunerMode(); }, 10000));
    const int reads = TunerReads();
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return TunerReads() > reads + 5 && content.m_tuner->m_frequency > 0.0; },
                                               10000));
    tk7test::SaveScreenshot (content, "main-window-tuner");
    // Clearing the stage closes it and the unit leaves tuner mode.
    EXPECT_TRUE (content.HideAllDialogs (false, false));
    EXPECT_FALSE (content.m_tuner->isVisible());
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return ! TunerMode(); }, 10000));

    // Scene manager: the unit's scene names in the rows; the same command hides it.
    ASSERT_TRUE (Target().Perform (Cmd::sceneManager));
    ASSERT_TRUE (content.m_sceneManager->isVisible()) << (dialogs.alerts.empty() ? juce::String() : dialogs.alerts.back().message);
    ASSERT_TRUE (tk7test::RunMessageLoopUntil (
        [&] {
            auto& rows = content.m_sceneManager->m_rows;
            return rows[0]->labelName->getText() == "Verse" && rows[1]->labelName->getText() == "Chorus";
        },
        10000));
    // Let the rows' first bypass and channel replies land before the picture.
    tk7test::RunMessageLoopUntil ([] { return false; }, 800);
    tk7test::SaveScreenshot (content, "main-window-scene-manager");
    ASSERT_TRUE (Target().Perform (Cmd::sceneManager));
    EXPECT_FALSE (content.m_sceneManager->isVisible());

    // Performance controls: opening hides the scene manager's place and reads the slots.
    ASSERT_TRUE (Target().Perform (Cmd::sceneManager));
    ASSERT_TRUE (Target().Perform (Cmd::performControls));
    ASSERT_TRUE (content.m_performCtrls->isVisible()) << (dialogs.alerts.empty() ? juce::String() : dialogs.alerts.back().message);
    EXPECT_FALSE (content.m_sceneManager->isVisible());
    ASSERT_TRUE (tk7test::RunMessageLoopUntil (
        [&] {
            const auto a = content.m_performCtrls->Cell (0, false)->GetAssignment();
            return a.effectId == 58 && a.paramId == 1 && a.slotValue == 1;
        },
        15000));
    ASSERT_TRUE (Target().Perform (Cmd::performControls));
    EXPECT_FALSE (content.m_performCtrls->isVisible());
}

// Performance controls > "Save to library...": the unit's block 201 is read,
// the content's name dialog names it, and its OK writes the set to the library
// folder, linked to block 201; a taken name asks first, and Cancel keeps the
// dialog open with the name selected for another try.
TEST_F (PopupPanelsEndToEnd, TheSceneManagersRowMenuCopiesAndSwapsScenesOnTheUnit)
{
    ASSERT_TRUE (Connect());
    auto& content = Content();
    ASSERT_TRUE (Target().Perform (Cmd::sceneManager));
    auto& panel = *content.m_sceneManager;
    ASSERT_TRUE (panel.isVisible()) << (dialogs.alerts.empty() ? juce::String() : dialogs.alerts.back().message);
    auto& row = *panel.m_rows[2]; // scene 3
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return row.labelSceneArrow->isShowing() && row.labelSceneArrow->isEnabled(); },
                                               10000));

    // The copy and swap requests the unit got: sub-function, then the data bytes (destination, source).
    auto sceneRequests = [&] {
        std::vector<std::vector<int>> got;
        unit.WithState ([&] (tk7sim::UnitState& s) {
            for (auto& q : s.genericLog)
                if (q.subFunction == 79 || q.subFunction == 156)
                {
                    std::vector<int> r { (int) q.subFunction };
                    r.insert (r.end(), q.data.begin(), q.data.end());
                    got.push_back (r);
                }
        });
        return got;
    };
    struct Case
    {
        int item;
        std::vector<std::vector<int>> expected;
    };
    std::vector<std::vector<int>> toEnd;
    for (int d = 3; d < 8; ++d)
        toEnd.push_back ({ 79, d, 2 });
    const Case cases[] = {
        { 5, { { 79, 4, 2 } } },    // "Copy to Scene 5"
        { 105, { { 156, 4, 2 } } }, // "Swap with Scene 5"
        { 10, toEnd },              // "Copy to END": scenes 4 to 8
    };
    for (const auto& c : cases)
    {
        unit.WithState ([] (tk7sim::UnitState& s) {
            s.genericLog.clear();
            s.logGeneric = true;
        });
        dialogs.menuAnswers = { c.item };
        ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return row.labelSceneArrow->isEnabled(); }, 30000));
        ClickOn (*row.labelSceneArrow);
        ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return dialogs.menuAnswers.empty(); }, 10000)) << "no menu at the arrow";
        auto& op = c.item > 100 ? Dm().opSwapScenes : Dm().opCopyScene;
        ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return ! op.active && ! Dm().operationQueue.contains (&op); }, 60000))
            << c.item;
        EXPECT_EQ (op.result, OPERATION_DONE) << c.item;
        EXPECT_EQ (sceneRequests(), c.expected) << "item " << c.item;
    }
    EXPECT_TRUE (dialogs.alerts.empty()) << dialogs.alerts.front().message;
}

TEST_F (PopupPanelsEndToEnd, APerformanceSetIsSavedToTheLibraryThroughTheNameDialog)
{
    ASSERT_TRUE (Connect());
    auto& content = Content();
    auto& panel = *content.m_performCtrls;
    ASSERT_NE (content.m_libraryDialog, nullptr);
    auto& dialog = *content.m_libraryDialog;
    ASSERT_TRUE (Target().Perform (Cmd::performControls));
    ASSERT_TRUE (panel.isVisible());
    ASSERT_NE (panel.labelPresetArrow, nullptr);
    ASSERT_TRUE (LibraryFiles().isEmpty());

    auto saveFromMenu = [&] {
        dialogs.menuAnswers = { Cmd::librarySave };
        const auto menus = dialogs.menus.size();
        ClickOn (*panel.labelPresetArrow);
        return tk7test::RunMessageLoopUntil ([&] { return dialogs.menus.size() > menus && dialog.isVisible(); }, 15000);
    };
    auto typeName = [&] (const juce::String& text) {
        dialog.m_nameEditor->selectAll();
        dialog.m_nameEditor->insertTextAtCaret (text);
    };

    ASSERT_TRUE (saveFromMenu()) << "the unit's block 201 opens the name dialog";
    EXPECT_EQ (dialogs.menus.back().front().text, "Save to library...");
    EXPECT_EQ (dialog.GetMode(), BLOCK_LIBRARY_MODE_SAVE);
    EXPECT_EQ (dialog.m_title->getText(), "Library: Save");
    EXPECT_EQ (dialog.GetName(), "Performance");
    typeName ("  Live Set ");
    // The dialog stands in front of the panel: its name field takes what the pointer touches.
    const auto field = dialog.m_nameEditor->getBounds().getCentre();
    auto* touched = content.getComponentAt (content.getLocalPoint (&dialog, field));
    EXPECT_TRUE (touched == dialog.m_nameEditor.get() || dialog.m_nameEditor->isParentOf (touched));
    tk7test::SaveScreenshot (content, "main-window-perform-library-save");
    dialog.m_save->triggerClick();
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return ! dialog.isVisible(); }, 10000));
    EXPECT_EQ (dialog.GetListener(), nullptr);

    auto& library = *app->m_singletons.m_blockLibraryManager;
    auto* entry = library.FindEntry (58, "Live Set");
    ASSERT_NE (entry, nullptr);
    const auto entryNumber = entry->entryNumber;
    const auto links = library.GetEntryLinks();
    ASSERT_EQ (links.size(), 1u);
    EXPECT_EQ (links[0].effectId, 201);
    EXPECT_EQ (links[0].channel, -1);
    EXPECT_EQ (links[0].entryNumber, entryNumber);
    auto files = LibraryFiles();
    ASSERT_EQ (files.size(), 1);
    juce::String name;
    int32_t type = 0;
    EXPECT_EQ (SlotEffectOf (files[0], name, type), 58) << "slot 0 as the unit holds it";
    EXPECT_EQ (name, "Live Set");
    EXPECT_EQ (type, 58);

    // The same name again: Cancel keeps the dialog, with the name selected to be typed over.
    unit.WithState ([] (tk7sim::UnitState& s) { return s.parameters[{ 201, 10 }] = 59.0f; });
    ASSERT_TRUE (saveFromMenu());
    typeName ("Live Set");
    dialogs.answers = { false };
    const auto asked = dialogs.questions.size();
    dialog.m_save->triggerClick();
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return dialogs.questions.size() > asked; }, 10000));
    EXPECT_EQ (dialogs.questions.back().message,
               "The name you provided is already in use for this block type.\nDo you want to overwrite the existing block entry?");
    EXPECT_TRUE (dialog.isVisible());
    EXPECT_EQ (dialog.m_nameEditor->getHighlightedRegion(), juce::Range<int> (0, 8));
    EXPECT_EQ (SlotEffectOf (files[0], name, type), 58);

    // OK replaces the entry's data and keeps its name, number and file.
    dialogs.answers = { true };
    dialog.m_save->triggerClick();
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return ! dialog.isVisible(); }, 10000));
    EXPECT_EQ (library.FindEntry (58, "Live Set"), entry);
    EXPECT_EQ (entry->entryNumber, entryNumber);
    files = LibraryFiles();
    ASSERT_EQ (files.size(), 1);
    EXPECT_EQ (SlotEffectOf (files[0], name, type), 59);
    EXPECT_EQ (name, "Live Set");
}
