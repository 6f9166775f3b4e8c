// The tool window's footer link and file buttons as the player uses them:
// when the release notes can be opened, what Show reveals, what Browse asks
// and keeps, and the files too large to read.
#include "ToolWindowFixture.h"

#include "sim/SimUpdates.h"
#include "skin/DesktopOpener.h"
#include "tool/panels/twBackupPanel.h"
#include "tool/panels/twPanel.h"
#include "ToolSendSupport.h"

#include <filesystem>

namespace
{
using ToolFiles = tooltest::ToolWindowFixture;

// Catches what would be opened on the desktop for as long as it lives. The launcher holds a
// pointer to this object, so the destructor has to take it out again before the object is gone.
struct OpenedPaths
{
    OpenedPaths()
    {
        DesktopOpener::SetLauncher ([this] (const juce::StringArray& arguments) {
            // The last argument is the path to open; what precedes it does not matter here.
            // Returning true reports success although nothing is started.
            opened.add (arguments[arguments.size() - 1]);
            return true;
        });
    }
    ~OpenedPaths() { DesktopOpener::SetLauncher (nullptr); }
    juce::StringArray opened;
};

// triggerClick only posts the click, so the messages are delivered before returning and the caller
// can check the effect at once. A disabled button ignores the click. The assertion for a null
// button leaves this helper, not the test that called it.
void Click (juce::Button* button)
{
    ASSERT_NE (button, nullptr);
    button->triggerClick();
    tk7test::DeliverPostedMessages();
}

tk7sim::Bytes FirmwareFile()
{
    return tk7sim::BuildUpdateImageFile (17, tk7sim::firmwareBase, 13, 1, tk7sim::MakeImage (2000, 4));
}

// Makes the folders on the way first, so a test can name a file in a folder that does not exist
// yet, and hands the file back for use in the same expression.
juce::File Write (const juce::File& file, const tk7sim::Bytes& bytes)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithData (bytes.data(), bytes.size());
    return file;
}
} // namespace

TEST_F (ToolFiles, TheReleaseNotesOpenOnlyWhileNothingCoversOrRuns)
{
    device.CreatePanels (&tooltest::ToolSkin()); // as the launch does: the backup chooser
    const auto firmware = Write (temp.dir.getChildFile ("fw.syx"), FirmwareFile());
    // Each enter brings the one shared window into a state and its leave has to undo it
    // completely, because the next case starts from there.
    const struct
    {
        const char* what;
        std::function<void()> enter, leave;
        bool enabled;
    } cases[] = {
        { "idle", [] {}, [] {}, true },
        // The notes would hide Cancel and the progress line of a send.
        { "a send running",
          [&] {
              // Held back before the send begins: without replies the transfer cannot finish, and
              // the window is still busy when the link is checked.
              endpoint.HoldReplies (true);
              window->OpenFile (firmware.getFullPathName());
              window->Poll();
              Click (window->GetBeginButton());
              ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return window->IsBusy(); }));
          },
          [&] {
              Click (window->GetCancelButton());
              endpoint.HoldReplies (false);
              // No longer being busy is not enough. The result must have been dealt with too, or
              // it would run into the next case.
              ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return ! window->IsBusy() && ! window->IsResultPending(); }));
          },
          false },
        { "the backup chooser shown",
          [&] {
              Click (window->GetReceiveTab());
              window->Poll();
              Click (window->GetBeginButton());
              ASSERT_NE (window->GetBackupPanel(), nullptr);
          },
          [&] {
              // The chooser is needed as its own type to reach its cancel button. Cancelling must
              // close it, and then the window returns to the send tab it started from.
              auto* chooser = dynamic_cast<twBackupPanel*> (window->GetBackupPanel());
              ASSERT_NE (chooser, nullptr);
              Click (chooser->m_btnCancel.get());
              ASSERT_EQ (window->GetBackupPanel(), nullptr);
              Click (window->GetSendTab());
          },
          false },
    };
    for (const auto& c : cases)
    {
        c.enter();
        window->Poll();
        window->Poll();
        EXPECT_EQ (window->GetCopyrightLink()->isEnabled(), c.enabled) << c.what;
        // Clicked even where it is disabled, to show that the disabled link really opens nothing
        // and does not merely look grey.
        Click (window->GetCopyrightLink());
        EXPECT_EQ (window->GetReleaseNotesPanel() != nullptr, c.enabled) << c.what;
        if (window->GetReleaseNotesPanel() != nullptr)
        {
            // The notes are a panel themselves: no second one over them.
            window->Poll();
            EXPECT_FALSE (window->GetCopyrightLink()->isEnabled()) << c.what;
            // Closed before leave, since the notes on top would keep the link disabled and the
            // last check of the case would fail.
            window->CloseReleaseNotesPanel();
        }
        c.leave();
        window->Poll();
        EXPECT_TRUE (window->GetCopyrightLink()->isEnabled()) << c.what << ", after";
    }
    dialogs.alerts.clear();
}

// The cases run in order on one window and build on each other: the receive tab chosen in the
// fourth is still active in the fifth, which then deletes that folder.
TEST_F (ToolFiles, ShowRevealsWhereTheFileIsOrSaysItIsOnlyInMemory)
{
    const auto sendFolder = temp.dir.getChildFile ("send");
    const auto receiveFolder = temp.dir.getChildFile ("receive");
    const auto file = Write (sendFolder.getChildFile ("fw.syx"), FirmwareFile());
    receiveFolder.createDirectory();
    const auto downloaded = tooltest::Block (FirmwareFile());

    const struct
    {
        const char* what;
        std::function<void()> arrange;
        juce::String opened; // empty: nothing opened
        const char* told;    // the sheet's text, or none
    } cases[] = {
        { "a downloaded firmware", [&] { window->SetFileData (downloaded, {}, true); }, {},
          "The downloaded firmware file is contained in Tidewell memory. It is not written to disk." },
        { "a file loaded from disk", [&] { window->OpenFile (file.getFullPathName()); }, sendFolder.getFullPathName(), nullptr },
        { "no file: the send folder", [&] { window->ClearLoadedFile(); }, sendFolder.getFullPathName(), nullptr },
        { "receive mode: its folder", [&] { Click (window->GetReceiveTab()); }, receiveFolder.getFullPathName(), nullptr },
        { "receive mode, the folder deleted", [&] { receiveFolder.deleteRecursively(); }, {}, nullptr },
    };
    // Sending and receiving keep a folder each, true for send. They differ here, so the path
    // opened tells which mode was asked.
    window->SaveFolder (true, sendFolder.getFullPathName());
    window->SaveFolder (false, receiveFolder.getFullPathName());
    for (const auto& c : cases)
    {
        // New for each case, so that just this click is counted. Joined with a bar, two openings
        // would not equal the single path expected.
        OpenedPaths paths;
        dialogs.alerts.clear();
        c.arrange();
        window->Poll();
        Click (window->GetShowFileButton());
        EXPECT_EQ (paths.opened.joinIntoString ("|"), c.opened) << c.what;
        // With the receive folder deleted both lists stay empty: no folder is opened and no sheet
        // appears.
        ASSERT_EQ (dialogs.alerts.size(), c.told != nullptr ? 1u : 0u) << c.what;
        if (c.told != nullptr)
        {
            EXPECT_EQ (dialogs.alerts[0].message, c.told) << c.what;
        }
    }
}

TEST_F (ToolFiles, BrowseAsksForAFileOrAFolderAndACancelKeepsTheFolder)
{
    const auto before = temp.dir.getChildFile ("before");
    before.createDirectory();
    const auto chosenFile = Write (temp.dir.getChildFile ("picked").getChildFile ("fw.syx"), FirmwareFile());
    const auto chosenFolder = temp.dir.getChildFile ("backups");
    chosenFolder.createDirectory();

    const struct
    {
        const char* what;
        bool send;
        juce::File answer; // none: cancelled
        const char* title;
        const char* patterns;
        juce::File folderAfter;
        bool fileLoaded;
    } cases[] = {
        { "send, a file chosen", true, chosenFile, "Select a file", "*.syx;*.zip;*.nam", chosenFile.getParentDirectory(), true },
        { "send, cancelled", true, {}, "Select a file", "*.syx;*.zip;*.nam", before, false },
        { "receive, a folder chosen", false, chosenFolder, "Choose save location", "", chosenFolder, false },
        { "receive, cancelled", false, {}, "Choose save location", "", before, false },
    };
    for (const auto& c : cases)
    {
        Click (c.send ? window->GetSendTab() : window->GetReceiveTab());
        // Each case starts from the same folder and without a file, whatever the one before chose
        // or loaded.
        window->SaveFolder (c.send, before.getFullPathName());
        window->ClearLoadedFile();
        dialogs.openChoosers.clear();
        dialogs.folderChoosers.clear();
        // An answer is queued for a choice; an empty queue is a cancelled dialog. The conditional
        // yields the list itself and not a copy, so the answer arrives in the dialogs.
        if (c.answer != juce::File())
            (c.send ? dialogs.openAnswers : dialogs.folderAnswers).push_back (c.answer);
        window->Poll();
        Click (window->GetBrowseButton());

        const auto& asked = c.send ? dialogs.openChoosers : dialogs.folderChoosers;
        ASSERT_EQ (asked.size(), 1u) << c.what;
        EXPECT_EQ (asked[0].title, c.title) << c.what;
        EXPECT_EQ (asked[0].patterns, c.patterns) << c.what;
        EXPECT_EQ (asked[0].initial, before) << c.what;
        juce::String folder;
        window->GetFolder (c.send, folder);
        // Choosing a file keeps the folder it lies in: picked/fw.syx gives picked. Choosing a
        // folder keeps that folder, and a cancel leaves the one from before.
        EXPECT_EQ (folder, c.folderAfter.getFullPathName()) << c.what;
        EXPECT_EQ (! window->GetFileData().isEmpty(), c.fileLoaded) << c.what;
    }
    // The receive folder is also what the settings keep.
    Click (window->GetReceiveTab());
    // The loop ended with a cancel and the folder back at "before", so this choice changes it once
    // more ahead of the look at the setting.
    dialogs.folderAnswers.push_back (chosenFolder);
    Click (window->GetBrowseButton());
    EXPECT_EQ (window->ReadSetting ("RCV_DIR"), chosenFolder.getFullPathName());
}

TEST_F (ToolFiles, AFileLargerThanTheUnitTakesIsRefusedBeforeItIsRead)
{
    // What was loaded before stays loaded.
    const auto loaded = Write (temp.dir.getChildFile ("fw.syx"), FirmwareFile());
    // Created empty and then extended to one byte over the limit, the smallest size that must be
    // refused. This way the test needs no 64 MB of data in memory.
    const auto oversized = [&] (const char* name) {
        const auto file = temp.dir.getChildFile (name);
        file.create();
        std::filesystem::resize_file (file.getFullPathName().toStdString(), (std::uintmax_t) TidewellDialog::maxFileBytes + 1);
        return file;
    };
    // Both ways in, browsing and dropping, and three extensions: the limit must hold before the
    // kind of file plays a part.
    const struct
    {
        const char* what;
        juce::File file;
        bool dropped; // else browsed
    } cases[] = {
        { "a browsed .syx", oversized ("huge.syx"), false },
        { "a dropped .syx", oversized ("huge2.syx"), true },
        { "a dropped zip", oversized ("huge.zip"), true },
        { "a browsed NAM model", oversized ("huge.nam"), false },
    };
    for (const auto& c : cases)
    {
        // Loaded again for every case, so the name checked at the end cannot be a leftover from an
        // earlier one.
        window->OpenFile (loaded.getFullPathName());
        ASSERT_EQ (window->GetFileName(), "fw.syx");
        dialogs.alerts.clear();
        if (c.dropped)
            window->filesDropped ({ c.file.getFullPathName() }, 10, 10);
        else
        {
            dialogs.openAnswers.push_back (c.file);
            Click (window->GetBrowseButton());
        }
        ASSERT_EQ (dialogs.alerts.size(), 1u) << c.what;
        EXPECT_TRUE (dialogs.alerts[0].message.startsWith ("The file is too large for the TK7 (more than 64 MB):\n"
                                                           + c.file.getFileName()))
            << c.what << ": " << dialogs.alerts[0].message;
        // Had the refused file taken the place of the loaded one, its own name would stand here.
        EXPECT_EQ (window->GetFileName(), "fw.syx") << c.what;
    }
}
