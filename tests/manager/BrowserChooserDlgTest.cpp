// The folder-scan dialog: its states and controls, progress texts, Cancel
// while the worker runs and when it does not, Browse, OK, Escape and close.
#include "BrowserUiSupport.h"
#include "widgets/ORNCheckBox.h"
#include "widgets/ORNLabelComponent.h"
#include "widgets/ORNPaintedButton.h"
#include "widgets/ORNProgressBar.h"

#include <atomic>

using namespace browsertest;

namespace
{
// Counts the dialog's change messages. JUCE delivers these callbacks on the message thread, the
// thread the test runs its loop on, so a plain int is enough.
struct ChangeCounter : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

juce::String BarText (BrowserChooserDlg& d) { return d.GetProgressBar()->m_displayText; }
} // namespace

TEST (BrowserChooserDlg, OpenedWithoutPathsWaitsForAFolderWithTheModesTexts)
{
    // All cases run on the same dialog, so each StartScan has to replace what the previous one
    // left. The NAM row comes last and expects empty texts, which fails if the cab texts before it
    // stay in the labels.
    struct Case
    {
        int mode;
        const char* title;
        const char* description;
    } cases[] = {
        { BrowserModePresets, "BROWSE FOR PRESETS", "Choose a folder. TK7-Raze will automatically scan it for Presets." },
        { BrowserModeUserCabs, "BROWSE FOR CABS", "Choose a folder. TK7-Raze will automatically scan it for User Cabs." },
        { BrowserModeLongCabs, "BROWSE FOR CABS", "Choose a folder. TK7-Raze will automatically scan it for User Cabs." },
        { BrowserModeNamModels, "", "" },
    };
    BrowserUi ui;
    auto& d = *ui.dialog;
    EXPECT_FALSE (d.isVisible());
    // The box position follows from this size: (1280 - 620) / 2 = 330 and (932 - 300) / 2 = 316.
    EXPECT_EQ (d.getBounds(), juce::Rectangle<int> (0, 0, 1280, 932));
    // The box is centred in the veil and every child moved with it.
    EXPECT_EQ (d.m_boxBounds, juce::Rectangle<int> (330, 316, 620, 300));
    for (auto* child : d.getChildren())
        EXPECT_TRUE (d.m_boxBounds.contains (child->getBounds())) << child->getName();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.mode);
        // With an empty path list there is nothing to scan, so the dialog waits: Browse and Cancel
        // work, OK stays off and the count stays blank.
        d.StartScan (ui.pane->m_device, kUnitModel, c.mode, {}, false, false);
        EXPECT_TRUE (d.isVisible());
        EXPECT_EQ (d.GetTitleLabel()->getText(), juce::String (c.title));
        EXPECT_EQ (d.GetDescriptionLabel()->getText(), juce::String (c.description));
        EXPECT_EQ (d.GetRecursiveBox()->getButtonText(), "Include sub-folders when scanning");
        EXPECT_FALSE (d.GetRecursiveBox()->getToggleState());
        EXPECT_TRUE (d.GetBankFilesBox()->getToggleState());
        EXPECT_TRUE (d.GetBrowseButton()->isEnabled());
        EXPECT_TRUE (d.GetCancelButton()->isEnabled());
        EXPECT_FALSE (d.GetOkButton()->isEnabled());
        EXPECT_EQ (d.GetCountLabel()->getText(), "");
    }
}

TEST (BrowserChooserDlg, AScanReportsItsCountAndOkHandsTheEntriesOn)
{
    BrowserUi ui;
    tk7test::TempFolder temp;
    Write (temp.dir.getChildFile ("bank.syx"),
           Concat ({ PresetDump (17, "One", 0), PresetDump (17, "Two", 1), PresetDump (17, "Three", 2) }));
    auto& d = *ui.dialog;
    ChangeCounter changes;
    d.addChangeListener (&changes);

    // A given path starts the scan at once. The next four checks run before the test turns the
    // message loop again, so they see the dialog as StartScan left it.
    d.StartScan (ui.pane->m_device, kUnitModel, BrowserModePresets, { temp.dir.getFullPathName() }, true, false);
    EXPECT_TRUE (d.GetCancelButton()->isEnabled());
    EXPECT_FALSE (d.GetOkButton()->isEnabled());
    EXPECT_FALSE (d.GetBrowseButton()->isEnabled());
    EXPECT_EQ (d.GetFolderLabel()->getText(), temp.dir.getFullPathName());
    ASSERT_TRUE (ui.WaitForScan());

    EXPECT_EQ (BarText (d), "Scan Complete.");
    EXPECT_EQ (d.GetCountLabel()->getText(), "3 Presets Found");
    EXPECT_TRUE (d.GetOkButton()->isEnabled());
    EXPECT_EQ (d.GetResults().size(), 3);
    // The three entries have moved from the worker to the dialog, so the worker has none left.
    EXPECT_EQ (d.GetWorker().GetResultCount(), 0);

    // triggerClick only posts the click, so the dialog reacts once the message loop runs. That is
    // why the test waits for the change message before it looks at the result.
    d.GetOkButton()->triggerClick();
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return changes.count > 0; }));
    EXPECT_FALSE (d.isVisible());
    EXPECT_EQ (d.GetResult(), BrowserChooserDlg::resultAccepted);
    // Collecting moves the entries into the pane and leaves the dialog's list empty, so an entry
    // is never held in both places.
    ui.pane->CollectScanResults();
    EXPECT_EQ (ui.Names (BrowserModePresets).joinIntoString ("|"), "One|Two|Three");
    EXPECT_TRUE (d.GetResults().isEmpty());
    // The counter is destroyed before the dialog, as it was declared later, so it must be taken
    // off the listener list first.
    d.removeChangeListener (&changes);
}

TEST (BrowserChooserDlg, CancelDuringAScanKeepsWhatWasFoundAndCancelAfterwardsCloses)
{
    BrowserUi ui;
    tk7test::TempFolder temp;
    for (int i = 0; i < 5; ++i)
        Write (temp.dir.getChildFile ("p" + juce::String (i) + ".syx"), PresetDump (17, "P" + std::to_string (i)));
    auto& d = *ui.dialog;
    juce::WaitableEvent release;
    // Raised on the worker thread and read on the message thread, hence atomic.
    std::atomic<int> files { 0 };
    // Called before each file is read. At the third call two files are done, which fixes the count
    // at 2 of 5 while the worker is held.
    d.GetWorker().m_beforeFile = [&] (const juce::File&) {
        if (++files == 3)
            release.wait (10000); // held between the second and the third file
    };
    d.StartScan (ui.pane->m_device, kUnitModel, BrowserModePresets, { temp.dir.getFullPathName() }, true, false);
    // Both conditions are needed: the worker may already be held while the label, which the
    // message loop updates, is still blank.
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return files.load() == 3 && d.GetCountLabel()->getText().isNotEmpty(); }));
    EXPECT_EQ (d.GetCountLabel()->getText(), "2 Presets Found");
    // The bar holds 1.0 after two of five files, so its value is not the share of files read.
    EXPECT_EQ (d.GetProgressBar()->m_progress, 1.0);

    d.Cancel(); // asks the worker to stop and returns at once
    EXPECT_TRUE (d.WasCancelled());
    EXPECT_TRUE (d.IsScanning());
    // The worker is still held when Cancel returns, so it can only notice the request after this
    // signal. Waiting for the scan before it would stall.
    release.signal();
    ASSERT_TRUE (ui.WaitForScan());
    EXPECT_EQ (BarText (d), "Scan Canceled.");
    EXPECT_TRUE (d.isVisible());
    EXPECT_EQ (d.GetResults().size(), 2);

    // With no worker running, the same call closes the dialog and drops the two entries the first
    // Cancel had kept.
    d.Cancel();
    EXPECT_FALSE (d.isVisible());
    EXPECT_TRUE (d.GetResults().isEmpty());
    EXPECT_EQ (d.GetResult(), BrowserChooserDlg::resultClosed);
}

TEST (BrowserChooserDlg, BrowseScansTheChosenFolderAfterDroppingTheLastScan)
{
    BrowserUi ui;
    tk7test::TempFolder first, second;
    Write (first.dir.getChildFile ("a.syx"), PresetDump (17, "First"));
    Write (second.dir.getChildFile ("b.syx"), PresetDump (17, "Second"));
    Write (second.dir.getChildFile ("c.syx"), PresetDump (17, "Third"));
    auto& d = *ui.dialog;
    d.StartScan (ui.pane->m_device, kUnitModel, BrowserModePresets, { first.dir.getFullPathName() }, true, false);
    ASSERT_TRUE (ui.WaitForScan());
    ASSERT_EQ (d.GetResults().size(), 1);

    // The queued answer serves one Browse. The second Browse below finds the queue empty, which
    // stands for a cancelled chooser.
    ui.dialogs.folderAnswers.push_back (second.dir);
    d.Browse();
    ASSERT_EQ (ui.dialogs.folderChoosers.size(), 1u);
    EXPECT_EQ (ui.dialogs.folderChoosers[0].title, "Choose a folder. TK7-Raze will automatically scan it for Presets.");
    EXPECT_EQ (ui.settings.m_lastImportFolder, second.dir.getFullPathName());
    ASSERT_TRUE (ui.WaitForScan());
    // Two entries and not three: the one from the first folder was dropped before the new scan.
    EXPECT_EQ (d.GetResults().size(), 2);
    EXPECT_EQ (d.GetCountLabel()->getText(), "2 Presets Found");

    // A cancelled chooser changes nothing.
    d.Browse();
    EXPECT_EQ (d.GetResults().size(), 2);
}

TEST (BrowserChooserDlg, EscapeAndCloseEndTheDialogWithResultThree)
{
    BrowserUi ui;
    auto& d = *ui.dialog;
    // Both ways out must leave the same state: hidden, no entries and resultClosed.
    struct Case
    {
        const char* what;
        std::function<void()> end;
    } cases[] = {
        { "escape", [&] { EXPECT_TRUE (d.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey))); } },
        { "close", [&] { d.Close(); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        d.StartScan (ui.pane->m_device, kUnitModel, BrowserModeUserCabs, {}, true, false);
        // StartScan got no paths, so the list would be empty anyway. An entry added by hand gives
        // the check after closing something to prove.
        d.GetResults().add (new BROWSER_DATA());
        c.end();
        EXPECT_FALSE (d.isVisible());
        EXPECT_TRUE (d.GetResults().isEmpty());
        EXPECT_EQ (d.GetResult(), BrowserChooserDlg::resultClosed);
    }
    // A key the dialog does not use returns false, which lets JUCE offer it to the parent
    // components.
    EXPECT_FALSE (d.keyPressed (juce::KeyPress ('a')));
}
