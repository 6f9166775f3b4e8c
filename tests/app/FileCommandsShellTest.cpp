// The shell's side of the preset file commands: the command target carries
// them out with the content's picker and import dialog, a file dropped on the
// bar reaches the import dispatcher, a bank's preset chosen in the picker is
// finished by the target, and hiding all dialogs hides the bundle dialogs and
// the picker; "Tidewell..." and the import reach the firmware tool's launcher slot.
#include "app/AppCommandShell.h"
#include "app/FirmwareToolLauncher.h"
#include "app/MainAppWindow.h"
#include "app/MainContentComponent.h"
#include "commands/CommandTables.h"
#include "support/MessageLoop.h"
#include "app/ShellTestSupport.h"
#include "commands/OstraCommandTarget.h"
#include "device/DeviceEvents.h"
#include "files/PresetFileCommands.h"
#include "support/RecordingDialogs.h"
#include "support/TestSupport.h"
#include "widgets/CommandIds.h"

#include <gtest/gtest.h>

using tk7test::ShellFixture;

TEST (ShellFileCommands, TheTargetCarriesThemOutWithTheContentsDialogs)
{
    ShellFixture s;
    tk7test::RecordingDialogs dialogs;
    OstraCommandTarget target (&s.f.transport, &s.f.config, s.f.dm.get());
    target.SetShell (s.content->m_commandShell.get());
    auto& files = target.GetFileCommands();
    EXPECT_EQ (files.m_picker, s.content->m_pickerWindow.get());
    EXPECT_EQ (files.m_bundleImport, s.content->m_bundleImport.get());

    juce::Array<juce::CommandID> commands;
    target.getAllCommands (commands);
    for (int id : { Cmd::saveSnapshot, Cmd::importPreset, Cmd::exportPreset, Cmd::newFromTemplate, Cmd::saveAsTemplate, Cmd::exportPresetBundle, Cmd::sysexFileInfo, Cmd::showSnapshotsFolder, Cmd::loadSnapshot })
        EXPECT_TRUE (commands.contains (id)) << id;
    juce::ApplicationCommandInfo info (Cmd::sysexFileInfo);
    target.getCommandInfo (Cmd::sysexFileInfo, info);
    EXPECT_EQ (info.shortName, "Sysex File Info");

    for (int id : { Cmd::importPreset, Cmd::newFromTemplate, Cmd::sysexFileInfo, Cmd::loadSnapshot })
        EXPECT_TRUE (target.Perform (id)) << id; // choosers cancelled, an empty snapshot list
    EXPECT_EQ (dialogs.alerts.size(), 1u); // the missing snapshot entry
    dialogs.alerts.clear();
    EXPECT_TRUE (target.Perform (Cmd::saveSnapshot));
    EXPECT_TRUE (s.f.dm->opFileSnapshot.active);
    EXPECT_TRUE (target.m_unhandled.isEmpty());

    // A dropped file goes to the dispatcher through the bar's host, which remembers its folder.
    tk7test::TempFolder temp;
    const auto dropped = temp.dir.getChildFile ("notes.syx");
    ASSERT_TRUE (dropped.replaceWithText ("not sysex"));
    struct Attach
    {
        Attach (MainContentComponent& c, OstraCommandTarget& t) : content (c) { content.m_commandTarget = &t; }
        ~Attach() { content.m_commandTarget = nullptr; }
        MainContentComponent& content;
    } attach (*s.content, target);
    s.content->m_controlUnit->services.host->ImportFile (dropped.getFullPathName(), true);
    ASSERT_EQ (dialogs.alerts.size(), 1u);
    EXPECT_EQ (dialogs.alerts[0].message, "Unable to import file.\nThe selected file format is not supported.");
    EXPECT_EQ (s.f.config.m_lastImportFolder, temp.dir.getFullPathName() + "/");

    // The firmware hand-off reaches the content.
    ASSERT_TRUE (target.GetFileCommands().m_hooks.openFirmwareTool);
    target.GetFileCommands().m_hooks.openFirmwareTool ("/tmp/fw.syx");
    EXPECT_EQ (s.content->m_pendingFirmwareFile, "/tmp/fw.syx");

    // Detached, the file commands no longer reach the content's dialogs.
    target.SetShell (nullptr);
    EXPECT_EQ (target.GetFileCommands().m_picker, nullptr);
    EXPECT_FALSE (target.GetFileCommands().m_hooks.openFirmwareTool);
}

TEST (ShellFileCommands, TheTargetFinishesAChoiceAmongABanksPresets)
{
    ShellFixture s;
    tk7test::RecordingDialogs dialogs;
    OstraCommandTarget target (&s.f.transport, &s.f.config, s.f.dm.get());
    target.SetShell (s.content->m_commandShell.get());
    auto& picker = *s.content->m_pickerWindow;

    // As a bank import leaves it: three presets offered with purpose 5.
    for (int i = 0; i < 3; ++i)
    {
        const auto text = "preset " + std::to_string (i);
        target.m_receivedPresets.add (new juce::MemoryBlock (text.data(), text.size()));
    }
    target.m_receivedModelId = 16;
    target.m_pickerPurpose = PickerPurpose::receivedPresets;
    picker.ShowItems (&target, {}, {}, 0, true, {});

    picker.SetPinned (true);
    picker.SetResult (PickerWindow::resultChosen, { 1 });
    picker.sendSynchronousChangeMessage();
    EXPECT_TRUE (s.f.dm->opPastePreset.active);
    EXPECT_EQ (s.f.dm->opPastePreset.data, *target.m_receivedPresets[1]);
    EXPECT_EQ (target.m_receivedPresets.size(), 3);
    EXPECT_EQ (target.m_pickerPurpose, PickerPurpose::receivedPresets);

    picker.SetPinned (false);
    for (auto* op : s.f.dm->operationQueue)
        op->active = false;
    s.f.dm->operationQueue.clear();
    picker.SetResult (PickerWindow::resultChosen, { 2 });
    picker.sendSynchronousChangeMessage();
    EXPECT_TRUE (s.f.dm->opPastePreset.active);
    EXPECT_FALSE (picker.isVisible());
    EXPECT_TRUE (target.m_receivedPresets.isEmpty());
    EXPECT_EQ (target.m_pickerPurpose, PickerPurpose::none);
    EXPECT_EQ (target.m_receivedModelId, 254);
}

TEST (ShellFileCommands, HidingAllDialogsHidesTheBundleDialogsAndThePicker)
{
    ShellFixture s;
    tk7test::RecordingDialogs dialogs;
    auto& content = *s.content;
    PRESET_BUNDLE bundle;
    bundle.deviceId = 17;
    content.m_bundleImport->SetBundle (bundle);
    content.m_bundleExport->ShowAndFocus();
    content.m_pickerWindow->ShowItems (nullptr, {}, {}, 0, false, {});
    ASSERT_TRUE (content.m_bundleImport->isVisible());
    ASSERT_TRUE (content.IsPauseBlockingDialogVisible());

    EXPECT_TRUE (content.HideAllDialogs (false, false));
    EXPECT_FALSE (content.m_bundleImport->isVisible());
    EXPECT_FALSE (content.m_bundleExport->isVisible());
    EXPECT_FALSE (content.m_pickerWindow->isVisible());
    EXPECT_FALSE (content.IsPauseBlockingDialogVisible());
    // The import dialog no longer follows the device manager.
    s.f.dm->PostEvent (DeviceEvent::importPresetBundleDone, 0, 0);
    s.f.dm->DeliverEvent();
    EXPECT_FALSE (s.f.dm->opRefreshPresetNames.active);
}

TEST (ShellFileCommands, TidewellOpensThroughTheLauncherSlotWithThePendingFile)
{
    ShellFixture s;
    tk7test::RecordingDialogs dialogs;
    OstraCommandTarget target (&s.f.transport, &s.f.config, s.f.dm.get());
    target.SetShell (s.content->m_commandShell.get());

    // The slot holds what the tool's entry installs; a stand-in records the launches.
    auto& slot = FirmwareToolLauncher::Installed();
    const auto saved = slot;
    std::vector<juce::String> launched;
    slot.launch = [&] (MainContentComponent& c) {
        launched.push_back (c.m_pendingFirmwareFile);
        c.m_pendingFirmwareFile.clear();
    };
    EXPECT_TRUE (target.Perform (Cmd::firmwareTool));
    s.content->OpenFirmwareTool ("/tmp/later.syx"); // before the update runs: one launch, the last path
    ASSERT_TRUE (tk7test::DeliverPostedMessages());
    EXPECT_EQ (launched, std::vector<juce::String> { "/tmp/later.syx" });

    // Without a tool in the program, a request only clears the pending file.
    slot = {};
    s.content->OpenFirmwareTool ("/tmp/fw.syx");
    ASSERT_TRUE (tk7test::DeliverPostedMessages());
    EXPECT_TRUE (s.content->m_pendingFirmwareFile.isEmpty());
    EXPECT_EQ (launched.size(), 1u);
    slot = saved;
}

TEST (ShellFileCommands, ALostUnitClosesTheToolUnlessItStaysOpen)
{
    auto& slot = FirmwareToolLauncher::Installed();
    const auto saved = slot;
    bool staysOpen = true;
    slot.staysOpenWithoutUnit = [&] (juce::Component&) { return staysOpen; };

    juce::Component tool;
    tool.setSize (200, 100);
    juce::DialogWindow window ("Tidewell", juce::Colours::grey, true, false);
    window.setContentNonOwned (&tool, true);
    window.enterModalState (false);
    MainAppWindow::CloseFirmwareToolWithoutPanel (&tool);
    EXPECT_TRUE (window.isCurrentlyModal (false));
    staysOpen = false;
    MainAppWindow::CloseFirmwareToolWithoutPanel (&tool);
    EXPECT_FALSE (window.isCurrentlyModal (false));
    window.clearContentComponent();
    slot = saved;
}
