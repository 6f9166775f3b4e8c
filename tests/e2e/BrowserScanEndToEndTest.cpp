// The browser's folder scan in the running application against the simulated
// unit: the main content's scan dialog scans a tree of files for the unit's
// model, a browser pane collects what OK hands it, and hiding all dialogs
// closes the scan dialog.
#include "app/MainAppWindow.h"
#include "app/MainContentComponent.h"
#include "app/TK7SingletonContainer.h"
#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "skin/SkinManager.h"
#include "link/PresetDump.h"
#include "manager/Z7BrowserList.h"
#include "sim/SimPackedPreset.h"
#include "ApplicationFixture.h"
#include "support/FamilyPresets.h"
#include "support/MessageLoop.h"
#include "widgets/ORNPaintedButton.h"
#include "widgets/OrnScrollableListCtrl.h"

#include <gtest/gtest.h>

namespace
{
// Builds a preset of the given model and wraps it as that model's dump, so the test can lay files
// on disk that differ by model. Model 16 takes 328 as the third argument of FamilyPreset, every
// other model 327.
juce::MemoryBlock Dump (int model, const std::string& name)
{
    auto p = tk7test::FamilyPreset (model, name, model == 16 ? 328 : 327);
    return tk7test::DumpOf (tk7sim::EncodeSimPreset (p), model, 0, 3);
}

// Counts the dialog's change messages, so the test can wait for the one that OK brings.
struct Accepted : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};
} // namespace

class BrowserScanEndToEnd : public tk7test::ApplicationEndToEnd
{
};

TEST_F (BrowserScanEndToEnd, TheContentsScanDialogFillsAPaneWithWhatSuitsTheUnit)
{
    // Waits for identification only, not for the definitions: the scan below is given just the
    // device info and the model id.
    ASSERT_TRUE (Start());
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return Identified(); }, 60000));
    auto* content = Window().m_content;
    ASSERT_NE (content, nullptr);
    auto* dialog = content->m_browserDialog.get();
    ASSERT_NE (dialog, nullptr);
    EXPECT_FALSE (dialog->isVisible());
    EXPECT_EQ (dialog->getParentComponent(), content);
    EXPECT_EQ (dialog->getBounds(), content->getLocalBounds()); // the skin's veil covers the content

    tk7test::TempFolder tree;
    // Creates the parent folder first, as "friends" does not exist yet. A failed ASSERT_TRUE in
    // here leaves only the lambda, not the test.
    auto write = [&] (const char* path, const juce::MemoryBlock& data) {
        const auto f = tree.dir.getChildFile (path);
        f.getParentDirectory().createDirectory();
        ASSERT_TRUE (f.replaceWithData (data.getData(), data.getSize()));
    };
    // Two files should pass: one of the unit's own model, and one of model 16 in a subfolder with
    // an upper-case extension. The other two should not: notes.txt holds a dump under another
    // extension, and junk.syx has the right extension but seven bytes of text.
    write ("mine.syx", Dump (Dm().deviceInfo.modelId, "Own Preset"));
    write ("friends/flagship.SYX", Dump (16, "From The Flagship"));
    write ("friends/notes.txt", Dump (17, "Not A Pattern"));
    write ("junk.syx", juce::MemoryBlock ("garbage", 7));

    // This pane is the test's own, so device, model and dialog are set by hand before the scan.
    // The fixed modifiers keep the real keyboard's state out of the result.
    Z7BrowserList pane (app->m_singletons.m_localizedText, app->m_singletons.m_configuration);
    pane.InitializeSkinComponents (app->m_singletons.m_skinManager);
    pane.m_device = Dm().deviceInfo;
    pane.m_modelId = Dm().deviceInfo.modelId;
    pane.m_scanDialog = dialog;
    pane.m_modifiers = [] { return juce::ModifierKeys(); };
    Accepted accepted;
    dialog->addChangeListener (&accepted);

    pane.ScanDroppedPaths ({ tree.dir.getFullPathName() });
    EXPECT_TRUE (dialog->isVisible());
    EXPECT_TRUE (content->IsPauseBlockingDialogVisible());
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return dialog->GetOkButton()->isEnabled(); }, 20000));
    // triggerClick only posts the click, so the message loop has to run before the listener hears
    // of it.
    dialog->GetOkButton()->triggerClick();
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return accepted.count > 0; }, 20000));
    ASSERT_EQ (dialog->GetResult(), BrowserChooserDlg::resultAccepted);
    pane.CollectScanResults();
    juce::StringArray names;
    for (auto* e : pane.GetEntries (BrowserModePresets))
        names.add (e->name);
    // Sorted so that the comparison does not depend on the order in which the scan found the
    // files.
    names.sort (true);
    EXPECT_EQ (names.joinIntoString ("|"), "From The Flagship|Own Preset");
    EXPECT_EQ (pane.GetEntryCount (false), 2);

    // A scan left open is closed by hiding every dialog.
    dialog->StartScan (pane.m_device, pane.m_modelId, BrowserModePresets, {}, true, false);
    ASSERT_TRUE (dialog->isVisible());
    content->HideAllDialogs (false, false);
    EXPECT_FALSE (dialog->isVisible());
    EXPECT_EQ (dialog->GetResult(), BrowserChooserDlg::resultClosed);
    // The dialog outlives this local listener and must not keep a pointer to it.
    dialog->removeChangeListener (&accepted);
}
