// The shell's side of the preset file commands: the command target carries
// them out with the content's picker and import dialog, a file dropped on the
// bar reaches the import dispatcher, and hiding all dialogs hides the bundle
// dialogs and the picker.
#include "app/ShellCommandTarget.h"
#include "app/ShellTestSupport.h"
#include "support/RecordingDialogs.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using tk7test::ShellFixture;

TEST (ShellFileCommands, TheTargetCarriesThemOutWithTheContentsDialogs)
{
    ShellFixture s;
    tk7test::RecordingDialogs dialogs;
    ShellCommandTarget target (&s.f.transport, &s.f.config, s.f.dm.get());
    target.SetShell (s.window.get(), s.content.get());
    ASSERT_NE (target.m_fileCommands, nullptr);
    EXPECT_EQ (target.m_fileCommands->m_picker, s.content->m_picker.get());
    EXPECT_EQ (target.m_fileCommands->m_bundleImport, s.content->m_bundleImport.get());

    juce::Array<juce::CommandID> commands;
    target.getAllCommands (commands);
    for (int id : { 1000, 1001, 1002, 1003, 1004, 1005, 1316, 1900, 2003 })
        EXPECT_TRUE (commands.contains (id)) << id;
    juce::ApplicationCommandInfo info (1316);
    target.getCommandInfo (1316, info);
    EXPECT_EQ (info.shortName, "Sysex File Info");

    EXPECT_TRUE (target.Perform (1000));
    EXPECT_TRUE (s.f.dm->opFileSnapshot.active);
    EXPECT_TRUE (target.m_unhandled.isEmpty());

    // A dropped file goes to the dispatcher through the bar's host, which remembers its folder.
    tk7test::TempFolder temp;
    const auto dropped = temp.dir.getChildFile ("notes.syx");
    ASSERT_TRUE (dropped.replaceWithText ("not sysex"));
    s.content->m_commandTarget = &target;
    s.content->m_controlUnit->services.host->ImportFile (dropped.getFullPathName(), true);
    ASSERT_EQ (dialogs.alerts.size(), 1u);
    EXPECT_EQ (dialogs.alerts[0].message, "Unable to import file.\nThe selected file format is not supported.");
    EXPECT_EQ (s.f.config.m_lastImportFolder, temp.dir.getFullPathName() + "/");

    // The firmware hand-off reaches the content.
    ASSERT_TRUE (target.m_fileCommands->m_hooks.openFirmwareTool);
    target.m_fileCommands->m_hooks.openFirmwareTool ("/tmp/fw.syx");
    EXPECT_EQ (s.content->m_pendingFirmwareFile, "/tmp/fw.syx");
    s.content->m_commandTarget = nullptr;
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
    content.m_picker->ShowItems (nullptr, {}, {}, 0, false, {});
    ASSERT_TRUE (content.m_bundleImport->isVisible());
    ASSERT_TRUE (content.IsPauseBlockingDialogVisible());

    EXPECT_TRUE (content.HideAllDialogs (false, false));
    EXPECT_FALSE (content.m_bundleImport->isVisible());
    EXPECT_FALSE (content.m_bundleExport->isVisible());
    EXPECT_FALSE (content.m_picker->isVisible());
    EXPECT_FALSE (content.IsPauseBlockingDialogVisible());
    // The import dialog no longer follows the device manager.
    s.f.dm->PostEvent (46, 0, 0);
    s.f.dm->DeliverEvent();
    EXPECT_FALSE (s.f.dm->opRefreshPresetNames.active);
}
