#include "app/ShellTestSupport.h"
#include "support/MessageLoop.h"
#include "skin/ImageDepot.h"
#include "skin/ResourceArchive.h"
#include "skin/SkinManager.h"
#include "controls/picker/PickerWindow.h"
#include "app/AppCommandShell.h"
#include "device/DeviceEvents.h"
#include "editor/EffectEditorContent.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <vector>

using tk7test::ShellFixture;
using tk7test::SkinnedShell;

TEST (MainContent, TheZoomIsTheContentWidthOverTheDesignWidth)
{
    ShellFixture s;
    auto& content = *s.content;
    struct Case
    {
        int width, height;
        double zoom;
        juce::Rectangle<int> progress;
    };
    for (auto c : { Case { 1280, 932, 1.0, { 160, 908, 960, 20 } }, Case { 2560, 1864, 2.0, { 320, 1816, 1920, 40 } },
                    Case { 640, 466, 0.5, { 80, 454, 480, 10 } } })
    {
        content.setSize (c.width, c.height);
        EXPECT_DOUBLE_EQ (content.GetZoom(), c.zoom);
        const auto scalable = content.GetScalableChildren();
        // The control bar first, the grid, the editor, the picker, the preferences, the quick-build palette,
        // the amp pop-up, the tuner, the modifier dialog, the sequencer, the shell's three, the bundle dialogs,
        // the browser's scan dialog, the manager, then the scene manager, the two switch editors and the performance
        // controls, then the four foot-controller overlays and the songs window.
        EXPECT_EQ (scalable.size(), 26);
        EXPECT_EQ (scalable[0], content.m_controlUnit.get());
        EXPECT_EQ (scalable[1], content.m_gridUnit.get());
        EXPECT_EQ (scalable[2], static_cast<ORNResizableComponent*> (content.m_effectEditor.get()));
        EXPECT_EQ (scalable[3], static_cast<ORNResizableComponent*> (content.m_pickerWindow.get()));
        EXPECT_EQ (scalable[4], static_cast<ORNResizableComponent*> (content.m_preferences.get()));
        EXPECT_EQ (scalable[5], content.m_quickBuild.get());
        EXPECT_EQ (scalable[6], content.m_ampInfoPopup.get());
        EXPECT_EQ (scalable[7], static_cast<ORNResizableComponent*> (content.m_tuner.get()));
        EXPECT_EQ (scalable[8], static_cast<ORNResizableComponent*> (content.m_modifierDialog.get()));
        EXPECT_EQ (scalable[9], static_cast<ORNResizableComponent*> (content.m_sequencer.get()));
        EXPECT_EQ (scalable[15], static_cast<ORNResizableComponent*> (content.m_browserDialog.get()));
        EXPECT_EQ (scalable[16], static_cast<ORNResizableComponent*> (content.m_manager.get()));
        EXPECT_EQ (scalable[17], static_cast<ORNResizableComponent*> (content.m_sceneManager.get()));
        EXPECT_EQ (scalable[18], static_cast<ORNResizableComponent*> (content.m_pbSwitchEditor.get()));
        EXPECT_EQ (scalable[19], static_cast<ORNResizableComponent*> (content.m_ppSwitchEditor.get()));
        EXPECT_EQ (scalable[20], static_cast<ORNResizableComponent*> (content.m_performCtrls.get()));
        EXPECT_EQ (scalable[24], static_cast<ORNResizableComponent*> (content.m_pbLayoutLinks.get()));
        EXPECT_EQ (scalable[25], static_cast<ORNResizableComponent*> (content.m_songSetList.get()));
        for (auto* child : scalable)
            EXPECT_DOUBLE_EQ (child->m_scaleFactor, c.zoom);
        EXPECT_EQ (content.m_progressBar->getBounds(), c.progress) << c.width;
        // Scaled as a whole: the About box still covers the whole content.
        EXPECT_EQ (content.m_aboutBox->getBoundsInParent(), content.getLocalBounds());
    }
}

TEST (MainContent, ChildrenAreBuiltHiddenWithTheProgressBarOnTopAndHandedToTheDeviceManager)
{
    ShellFixture s;
    auto& content = *s.content;
    // Bottom to top: the bubble, the bar, the editor and the grid, the docked panels, then every
    // dialog and overlay above them, the picker and the About box over those, the progress bar on
    // top (the library's name dialog is made only with a block library, which this content lacks).
    const std::vector<juce::Component*> stacked {
        content.m_bubbleMessage.get(),    content.m_controlUnit.get(),    content.m_effectEditor.get(),
        content.m_gridUnit.get(),         content.m_quickBuild.get(),     content.m_sceneManager.get(),
        content.m_pbSwitchEditor.get(),   content.m_ppSwitchEditor.get(), content.m_performCtrls.get(),
        content.m_ampInfoPopup.get(),     content.m_preferences.get(),    content.m_tuner.get(),
        content.m_manager.get(),          content.m_browserDialog.get(),  content.m_pausedComm.get(),
        content.m_sequencer.get(),        content.m_deviceEnumerator.get(), content.m_pbDevices.get(),
        content.m_pbConfig.get(),         content.m_pbCsMidi.get(),       content.m_pbLayoutLinks.get(),
        content.m_bundleExport.get(),     content.m_bundleImport.get(),   content.m_songSetList.get(),
        content.m_modifierDialog.get(),   content.m_pickerWindow.get(),   content.m_aboutBox.get(),
        content.m_progressBar.get(),
    };
    EXPECT_EQ (content.getNumChildComponents(), 28);
    EXPECT_EQ (std::vector<juce::Component*> (content.getChildren().begin(), content.getChildren().end()), stacked);
    // The control bar, the grid and the editor are the panels shown from the start, each at its design place.
    ASSERT_NE (content.m_gridUnit, nullptr);
    ASSERT_NE (content.m_effectEditor, nullptr);
    EXPECT_EQ (content.m_gridUnit->getBounds(), juce::Rectangle<int> (0, 147, 1280, 375));
    EXPECT_EQ (content.m_effectEditor->getBounds(), juce::Rectangle<int> (0, 518, 1280, 414));
    for (int i = 0; i < content.getNumChildComponents(); ++i)
    {
        auto* child = content.getChildComponent (i);
        EXPECT_EQ (child->isVisible(), child == content.m_controlUnit.get() || child == content.m_gridUnit.get()
                                           || child == content.m_effectEditor.get());
    }
    EXPECT_EQ (content.getChildComponent (content.getNumChildComponents() - 1), content.m_progressBar.get());
    EXPECT_EQ (content.m_progressBar->findColour (juce::ProgressBar::foregroundColourId), juce::Colour (0x22909090));
    EXPECT_EQ (s.f.dm->progressBar, content.m_progressBar.get());
    EXPECT_EQ (content.m_bubbleMessage->m_maximumTextWidth, 640);
    EXPECT_EQ (content.m_aboutBox->getBounds(), juce::Rectangle<int> (0, 0, 1280, 932));
    s.window->SetContent (nullptr);
    s.content.reset();
    EXPECT_EQ (s.f.dm->progressBar, nullptr);
}

TEST (MainContent, HidingDialogsLeavesThePickerUnlessAskedAndCancelsIt)
{
    ShellFixture s;
    auto& picker = *s.content->m_deviceEnumerator;
    auto& about = *s.content->m_aboutBox;
    picker.setVisible (true);
    about.setVisible (true);
    EXPECT_TRUE (s.content->HideAllDialogs (false, false));
    EXPECT_TRUE (picker.isVisible());
    EXPECT_FALSE (about.isVisible());
    EXPECT_TRUE (s.content->HideAllDialogs (false, true));
    EXPECT_FALSE (picker.isVisible());
    EXPECT_EQ (picker.GetResult(), DeviceEnumerator::resultCancelled);
}

TEST (MainContent, HidingDialogsSaysFalseWhenOneStaysOpen)
{
    ShellFixture s;
    auto& about = *s.content->m_aboutBox;
    auto& tuner = *s.content->m_tuner;
    // A listener that shows the About box again as soon as it is hidden.
    struct KeepOpen : juce::ComponentListener
    {
        void componentVisibilityChanged (juce::Component& c) override
        {
            if (keep && ! c.isVisible())
                c.setVisible (true);
        }
        bool keep = true;
    } keepOpen;
    about.addComponentListener (&keepOpen);
    about.setVisible (true);
    tuner.setVisible (true);
    EXPECT_FALSE (s.content->HideAllDialogs (false, false));
    EXPECT_TRUE (about.isVisible());
    EXPECT_FALSE (tuner.isVisible()) << "the others are hidden all the same";

    keepOpen.keep = false;
    EXPECT_TRUE (s.content->HideAllDialogs (false, false));
    EXPECT_FALSE (about.isVisible());
    about.removeComponentListener (&keepOpen);
}

TEST (MainContent, TheModifierDialogOpensFromTheEditorAndThePanelsAndHidesWithTheOtherDialogs)
{
    ShellFixture s;
    auto& content = *s.content;
    ASSERT_NE (content.m_modifierDialog, nullptr);
    auto& dialog = *content.m_modifierDialog;
    EXPECT_EQ (dialog.getParentComponent(), &content);
    // Above the sequencer that opens it, below the picker its drop-downs use.
    EXPECT_GT (content.getIndexOfChildComponent (&dialog), content.getIndexOfChildComponent (content.m_sequencer.get()));
    EXPECT_LT (content.getIndexOfChildComponent (&dialog), content.getIndexOfChildComponent (content.m_pickerWindow.get()));
    EXPECT_EQ (dialog.getBounds(), content.getLocalBounds());
    EXPECT_FALSE (dialog.isVisible());

    ASSERT_TRUE (content.m_effectEditor->m_openModifierDialog);
    content.m_effectEditor->m_openModifierDialog (17, 58, 1, "Raze Modifier: Amp - Input Drive");
    EXPECT_TRUE (dialog.isVisible());
    EXPECT_EQ (dialog.GetTargetParamId(), 1);
    EXPECT_TRUE (content.HideAllDialogs (false, false));
    EXPECT_FALSE (dialog.isVisible());
    EXPECT_EQ (dialog.GetState(), MODIFIER_DIALOG_CLOSED);

    // The scene manager's and the sequencer's way in.
    ASSERT_NE (content.m_panelHost, nullptr);
    EXPECT_TRUE (content.m_panelHost->OpenModifierDialog (17, 2, 40, "Raze Modifier: Control - Step 3"));
    EXPECT_TRUE (dialog.isVisible());
    EXPECT_EQ (dialog.GetTargetEffectId(), 2);
    EXPECT_EQ (dialog.GetTargetParamId(), 40);
    dialog.Close();
}

TEST (MainContent, TheBrowsersScanDialogCoversTheContentAndHidesWithTheOtherDialogs)
{
    ShellFixture s;
    auto& content = *s.content;
    ASSERT_NE (content.m_browserDialog, nullptr);
    auto& dialog = *content.m_browserDialog;
    EXPECT_EQ (dialog.getParentComponent(), &content);
    EXPECT_FALSE (dialog.isVisible());
    EXPECT_FALSE (content.IsPauseBlockingDialogVisible());

    dialog.StartScan ({}, 17, BrowserModePresets, {}, true, false);
    ASSERT_TRUE (dialog.isVisible());
    EXPECT_TRUE (content.IsPauseBlockingDialogVisible());
    EXPECT_EQ (content.m_effectEditorHost->GetVisibleDialog(), &dialog);
    EXPECT_TRUE (content.m_commandShell->IsAnyDialogVisible());
    EXPECT_TRUE (content.HideAllDialogs (false, false));
    EXPECT_FALSE (dialog.isVisible());
    EXPECT_EQ (dialog.GetResult(), BrowserChooserDlg::resultClosed);
    EXPECT_FALSE (content.m_commandShell->IsAnyDialogVisible());
}

TEST (MainContent, TheBubbleLaysLongTextOutUpToItsOwnWidth)
{
    ShellFixture s;
    auto& content = *s.content;
    auto& bubble = *content.m_bubbleMessage;
    const juce::String longText ("Communications can only be paused from the TK7-Raze home screen, "
                                 "so close the open dialog first and then pause again.");
    content.ShowBubbleMessage (longText, 0);
    int w = 0, h = 0;
    bubble.getContentSize (w, h);
    // Wider than the framework's 256-pixel layout, never past the 640 given.
    EXPECT_GT (bubble.m_layout.getWidth(), 256.0f);
    EXPECT_LE (bubble.m_layout.getWidth(), 640.0f);
    EXPECT_EQ (w, (int) (20.0f + bubble.m_layout.getWidth()));
    EXPECT_TRUE (bubble.isVisible());

    content.ShowBubbleMessage ("Short.", 0);
    EXPECT_LT (bubble.m_layout.getWidth(), 256.0f);
}

TEST (MainContent, ReadsTheColourMenuIntoTheImageDepotAndMovesOlderColours)
{
    ShellFixture s;
    TK7SkinManager skin;
    auto archive = ResourceArchive::OpenEditorArchive();
    ASSERT_NE (archive, nullptr);
    ASSERT_TRUE (ResourceArchive::LoadSkin (&skin, *archive).isEmpty());
    TK7ImageDepot depot;
    // A cab marked in the red of older skins takes the red of this one; an unknown colour stays.
    s.f.config.m_colorAssignments.AddName (11, "Old Red Cab", (juce::int32) 0xFFFEBCBC);
    s.f.config.m_colorAssignments.AddName (11, "Own Colour Cab", (juce::int32) 0xFF123456);
    s.window->m_skinManager = &skin;
    s.window->m_imageDepot = &depot;
    {
        MainContentComponent content (s.window.get());
        ASSERT_EQ (depot.m_colorFilterItems.size(), 7);
        EXPECT_EQ (depot.m_colorFilterItems[1]->GetText(), "Red");
        EXPECT_EQ (depot.m_colorFilterItemWidth, 100);
        EXPECT_EQ ((juce::uint32) s.f.config.m_colorAssignments.FindColorIndex (11, "Old Red Cab"), 0xFF611215u);
        EXPECT_EQ ((juce::uint32) s.f.config.m_colorAssignments.FindColorIndex (11, "Own Colour Cab"), 0xFF123456u);
    }
    s.window->m_skinManager = nullptr;
    s.window->m_imageDepot = nullptr;
}

// Undo and Redo act on the history of the dialog that holds the keyboard
// focus: the first of the candidates that shows and has the focus in it. The
// focus elsewhere (the grid) gives none, whatever shows.
TEST (MainContent, TheActiveUndoClientIsTheShownCandidateHoldingTheFocus)
{
    ShellFixture s;
    // In the window, on screen and active, as the application shows it.
    s.window->setContentNonOwned (s.content.get(), false);
    s.window->setVisible (true);
    s.window->toFront (true);
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return s.window->getPeer() != nullptr && s.window->getPeer()->isFocused(); }));
    auto& content = *s.content;
    auto& shell = *content.m_commandShell;
    auto& editor = *content.m_effectEditor;
    auto& sequencer = *content.m_sequencer;
    auto& grid = *content.m_gridUnit;
    auto focus = [] (juce::Component& c) {
        c.setWantsKeyboardFocus (true);
        c.grabKeyboardFocus();
        EXPECT_TRUE (c.hasKeyboardFocus (false)) << c.getName();
    };

    // The sequencer shows over the editor, the focus in the grid: neither history.
    sequencer.setVisible (true);
    focus (grid);
    EXPECT_EQ (shell.GetActiveUndoClient(), nullptr);

    // The focus in the editor: the editor's, though the sequencer shows.
    juce::Component inEditor;
    editor.addAndMakeVisible (inEditor);
    focus (inEditor);
    EXPECT_EQ (shell.GetActiveUndoClient(), &editor.m_undoManager);

    // The focus in the sequencer: the sequencer's.
    focus (sequencer);
    EXPECT_EQ (shell.GetActiveUndoClient(), sequencer.GetUndoManager());

    // A focused candidate without a history of its own is passed over.
    content.m_tuner->setVisible (true);
    focus (*content.m_tuner);
    EXPECT_EQ (shell.GetActiveUndoClient(), nullptr);
    editor.removeChildComponent (&inEditor);
}

TEST (MainContent, TheBarsMaskingButtonMasksTheEditorsAndTheSceneManagersNames)
{
    SkinnedShell shell;
    auto& content = *shell.content;
    auto& bar = *content.m_controlUnit;
    // The bar's buttons take clicks once a read of the unit has ended; the tick delivers its event.
    shell.s.f.dm->PostEvent (DeviceEvent::libraryLoadDone, 0, 0);
    shell.s.Tick();
    ASSERT_TRUE (bar.controlsEnabled);

    std::vector<ORNLabelComponent*> names { content.m_effectEditor->m_labelPresetName.get() };
    for (auto& scene : content.m_effectEditor->m_sceneNames)
        names.push_back (scene.get());
    for (auto& row : content.m_sceneManager->m_rows)
        names.push_back (row != nullptr ? row->labelName.get() : nullptr);
    ASSERT_EQ (names.size(), 17u);
    for (size_t i = 0; i < names.size(); ++i)
        ASSERT_NE (names[i], nullptr) << i;

    for (const bool masked : { true, false })
    {
        bar.btnPbMasking->triggerClick();
        ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return bar.editPresetName->m_useCharMask == masked; }, 5000));
        EXPECT_EQ (bar.btnPbMasking->getToggleState(), masked);
        for (size_t i = 0; i < names.size(); ++i)
        {
            SCOPED_TRACE (names[i]->getName() + " " + juce::String ((int) i));
            EXPECT_EQ (names[i]->m_useCharMask, masked);
            EXPECT_EQ (names[i]->m_charMaskIndex, 10);
            EXPECT_FLOAT_EQ (names[i]->m_charMaskAlpha, 0.5f);
        }
    }
}
