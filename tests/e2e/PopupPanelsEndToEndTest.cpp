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
#include "grid/ControlUnitContent.h"
#include "panels/PerformCtrlsPanel.h"
#include "panels/QuickBuildPanel.h"
#include "support/DrawnText.h"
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

// Quick Build from the control bar's button: each tile writes its block's
// instance number (Delay 1 and Delay 2 tell apart, an input block none), and
// of the tiles pressed one after another only the last stays marked.
TEST_F (PopupPanelsEndToEnd, QuickBuildTilesNameTheirInstanceAndOneTileStaysMarked)
{
    unit.WithState ([] (tk7sim::UnitState& s) {
        s.grid.fill (0);
        s.grid[0] = 37; // Input 1 alone: every delay tile can be taken
    });
    ASSERT_TRUE (Connect());
    auto& content = Content();
    auto& palette = *content.m_quickBuild;
    ASSERT_NE (Window().m_controlUnit, nullptr);
    ASSERT_NE (Window().m_controlUnit->btnQuickBuild, nullptr);
    auto& button = *Window().m_controlUnit->btnQuickBuild;
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return button.isEnabled() && button.isShowing(); }, 20000));
    ClickOn (button);
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return palette.isShowing(); }, 10000));

    auto tileOf = [&] (uint16_t effectId) -> Z7BlockComponent* {
        for (auto& cell : palette.m_cells)
            if (cell.button->GetEffectId() == effectId)
                return cell.button.get();
        return nullptr;
    };
    const struct
    {
        uint16_t effectId;
        const char* caption;
    } tiles[] = { { 70, "1" }, { 71, "2" }, { 58, "1" }, { 37, "" } };
    for (const auto& t : tiles)
    {
        auto* tile = tileOf (t.effectId);
        ASSERT_NE (tile, nullptr) << t.effectId;
        EXPECT_EQ (tk7test::DrawnText (*tile), t.caption) << t.effectId;
    }
    tk7test::SaveScreenshot (palette, "quick_build_instances");

    auto* first = tileOf (70);
    auto* second = tileOf (71);
    ClickOn (*first);
    ClickOn (*second);
    int marked = 0;
    for (auto& cell : palette.m_cells)
        marked += cell.button->getToggleState() ? 1 : 0;
    EXPECT_EQ (marked, 1);
    EXPECT_TRUE (second->getToggleState());
    // On the screen: only the last pressed tile wears the pressed border.
    const auto pressedBorder = palette.m_blockStyle.borderColorDown;
    auto border = [&] (Z7BlockComponent& tile) {
        const auto picture = tk7test::Photograph (tile);
        return tk7test::ShareNear (picture, { 0, tile.getHeight() / 2 - 3, 2, 6 }, pressedBorder, 24);
    };
    EXPECT_LT (border (*first), 0.5f);
    EXPECT_GT (border (*second), 0.5f);

    // A tile is marked as the button goes down, before any release.
    auto& amp = *tileOf (58);
    auto* peer = amp.getPeer();
    const auto at = peer->globalToLocal (amp.getScreenBounds().getCentre().toFloat());
    tk7test::SendPeerMouse (*peer, at, {});
    tk7test::SendPeerMouse (*peer, at, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
    EXPECT_TRUE (amp.getToggleState());
    EXPECT_FALSE (second->getToggleState());
    tk7test::SendPeerMouse (*peer, at, {});
}

// A control of the shown block dropped on an empty cell of the performance
// panel, from a block the unit reports unchanged since the panel last looked
// (another cell already shows one of its parameters): the new cell's value is
// asked of the unit at once and its knob shows what the editor shows.
TEST_F (PopupPanelsEndToEnd, AControlDroppedFromAnUnchangedBlockGetsItsValue)
{
    unit.WithState ([] (tk7sim::UnitState& s) {
        s.grid.fill (0);
        s.grid[0] = 37;
        s.grid[8] = 58; // row 0, column 2: the amp
        s.parameters[{ 58, 2 }] = 7.5f;
        s.panels.watched[58] = 9; // changed once, long ago
        s.logGeneric = true;
        return 0;
    });
    ASSERT_TRUE (Connect());
    auto& content = Content();
    auto& grid = *content.m_gridUnit;
    auto& editor = *content.m_effectEditor;
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return grid.GetCell (0, 2)->GetEffectId() == 58; }, 20000));
    grid.GetCell (0, 2)->setToggleState (true, juce::sendNotificationSync);
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return editor.m_effectId == 58; }, 20000));

    auto& panel = *content.m_performCtrls;
    ASSERT_TRUE (Target().Perform (Cmd::performControls));
    ASSERT_TRUE (panel.isVisible());
    auto* first = panel.Cell (0, false);
    auto* second = panel.Cell (1, false);
    // The seeded cell of block 58 shows its value: the block is read and seen.
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return first->m_bound != nullptr && first->GetAssignment().paramId == 1; }, 15000));
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return ! panel.watchCounter.entries.isEmpty()
                                                             && panel.watchCounter.FindEntry (58) != nullptr
                                                             && panel.watchCounter.FindEntry (58)->current == 9
                                                             && panel.watchCounter.FindEntry (58)->seen == 9; },
                                               15000));

    // The editor's knob of parameter 2, showing the unit's value.
    ORNEffectParam* source = nullptr;
    for (auto& c : editor.m_controls)
        if (c->m_effectId == 58 && c->m_paramId == 2)
            source = c.get();
    ASSERT_NE (source, nullptr);
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return source->GetFloatValue() != 0.0f; }, 15000));

    unit.WithState ([] (tk7sim::UnitState& s) { s.genericLog.clear(); return 0; });
    // What the framework hands the cell when the editor's control is let go over it.
    juce::DragAndDropTarget::SourceDetails drop ("EFFECT_TO_PERFORM", dynamic_cast<juce::Component*> (source), {});
    second->itemDropped (drop);
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return second->m_bound != nullptr && second->GetAssignment().paramId == 2; }, 15000));

    auto askedFor = [&] {
        bool asked = false;
        unit.WithState ([&] (tk7sim::UnitState& s) {
            for (auto& q : s.genericLog)
                asked = asked || (q.subFunction == 26 && q.effect == 58 && q.parameter == 2);
            return 0;
        });
        return asked;
    };
    EXPECT_TRUE (tk7test::RunMessageLoopUntil (askedFor, 10000)) << "the new cell's value is asked of the unit";
    EXPECT_TRUE (tk7test::RunMessageLoopUntil ([&] {
        return second->m_bound != nullptr && std::abs (second->m_bound->GetFloatValue() - source->GetFloatValue()) < 0.001f;
    }, 10000)) << (second->m_bound != nullptr ? second->m_bound->GetFloatValue() : -1.0f) << " / " << source->GetFloatValue();
}

// "Save to library..." with a taken name, Save pressed with the mouse and the
// question answered Cancel: once the question's window has given the focus
// back, what the player types lands in the name field, not on Save.
TEST_F (PopupPanelsEndToEnd, TypingAfterARefusedNameLandsInTheNameField)
{
    ASSERT_TRUE (Connect());
    auto& content = Content();
    auto& panel = *content.m_performCtrls;
    auto& dialog = *content.m_libraryDialog;
    ASSERT_TRUE (Target().Perform (Cmd::performControls));
    ASSERT_TRUE (panel.isVisible());
    auto saveFromMenu = [&] {
        dialogs.menuAnswers = { Cmd::librarySave };
        const auto menus = dialogs.menus.size();
        ClickOn (*panel.labelPresetArrow);
        return tk7test::RunMessageLoopUntil ([&] { return dialogs.menus.size() > menus && dialog.isVisible(); }, 15000);
    };
    auto* peer = dialog.getPeer();
    ASSERT_NE (peer, nullptr);
    auto typeKeys = [&] (const juce::String& keys) {
        for (auto c : keys)
            peer->handleKeyPress (juce::KeyPress ((int) c, 0, c));
    };

    ASSERT_TRUE (saveFromMenu());
    dialog.m_nameEditor->selectAll();
    dialog.m_nameEditor->insertTextAtCaret ("Taken");
    ClickOn (*dialog.m_save);
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return ! dialog.isVisible(); }, 10000));

    ASSERT_TRUE (saveFromMenu());
    dialog.m_nameEditor->selectAll();
    dialog.m_nameEditor->insertTextAtCaret ("Taken");
    // The question's window takes the keyboard focus while it is open; the
    // main window gets it back later, from the window system, once it closes.
    juce::Component::SafePointer<juce::Component> window (&Window());
    dialogs.onQuestion = [window] {
        if (auto* w = window.getComponent(); w != nullptr && w->getPeer() != nullptr)
        {
            w->getPeer()->handleFocusLoss();
            juce::MessageManager::callAsync ([window] {
                if (auto* again = window.getComponent(); again != nullptr && again->getPeer() != nullptr)
                    again->getPeer()->handleFocusGain();
            });
        }
    };
    dialogs.answers = { false };
    const auto asked = dialogs.questions.size();
    ClickOn (*dialog.m_save);
    ASSERT_EQ (dialogs.questions.size(), asked + 1);
    dialogs.onQuestion = nullptr;
    ASSERT_TRUE (tk7test::DeliverPostedMessages());
    ASSERT_TRUE (dialog.isVisible());

    typeKeys ("Encore");
    EXPECT_EQ (dialog.GetName(), "Encore") << "focused: "
                                           << (juce::Component::getCurrentlyFocusedComponent() != nullptr
                                                   ? juce::Component::getCurrentlyFocusedComponent()->getName()
                                                   : juce::String ("nothing"));
}
