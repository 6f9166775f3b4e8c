// The Help viewers, the name lists written as text files, and Update All
// Presets with its overlay.
#include "device/DeviceEvents.h"
#include "panels/PanelCommands.h"
#include "support/MessageLoop.h"
#include "panels/MetersTestSupport.h"
#include "panels/PanelCommands.h"

#include "device/OperationBench.h"
#include "model/EffectTypes.h"
#include "skin/DesktopOpener.h"

using meterstest::PanelFixture;

namespace
{
// The tests drive the Help and list-export commands and the preset update with no visible dialog
// or viewer. A test first writes device state, name lists or config into the fixture, queues
// dialog answers, and then calls a command or hands it a device event. It reads the outcome from
// the recorded dialogs, from the paths in the opened list, or byte for byte from files in a
// temporary folder. Commands that need fresh names only mark a request as pending, so those tests
// also play the part of the finished refresh. The last test replaces the hand-set state with a
// real device manager running against the simulated unit.
struct CommandsFixture : PanelFixture
{
    CommandsFixture()
    {
        // The base constructor has already made the device manager, so its pointer is valid here.
        commands = std::make_unique<PanelCommands> (deviceManager.get(), &config);
        // Replacing the opener keeps a viewer from starting. Returning true reports success, and
        // the path is kept for the test to compare.
        commands->m_openFile = [this] (const juce::File& f) { opened.add (f.getFullPathName()); return true; };
        // The save choosers start in this folder, which is why their initial path can be
        // predicted.
        config.m_lastFileFolder = folder.getFullPathName();
    }

    /** The definition record of an effect's type (one per type). */
    EFFECT_DEFINITION& TypeOf (uint16_t effectId)
    {
        // This is a reference into the map, so the assignment below stores the new record. A first
        // lookup creates a null entry, and effect ids that share a type index get the same record.
        auto*& type = types[EffectIdToTypeIndex (effectId)];
        if (type == nullptr)
            type = effects.AddEffectDefinition (EffectIdToTypeIndex (effectId));
        return *type;
    }

    /** The preset-name list of the effect manager. */
    void SetPresetNames (const juce::StringArray& names)
    {
        // The definitions are changed under their own lock, from the lookup to the last added
        // name.
        const juce::ScopedLock sl (effects.GetDefinitionsLock());
        auto* def = effects.FindParamDefinition (1, 0xFFFF);
        if (def == nullptr)
            def = TypeOf (1).AddParam (0xFFFF);
        // Clearing makes a second call replace the list. After 100 names and then 512, the list
        // holds 512 and not 612.
        def->ClearValueNames();
        for (auto& n : names)
            def->AddValueName (n);
    }

    /** A cab bank's list (names and their markers). */
    void SetCabList (uint16_t listParam, const juce::StringArray& names, const juce::Array<int32_t>& markers)
    {
        const juce::ScopedLock sl (effects.GetDefinitionsLock());
        auto* def = effects.FindParamDefinition (62, listParam);
        if (def == nullptr)
            def = TypeOf (62).AddParam (listParam);
        // Unlike the preset names, these are appended to whatever the list holds, so call this
        // once per list parameter. Names and markers are parallel: marker i belongs to name i.
        for (auto& n : names)
            def->AddValueName (n);
        for (auto m : markers)
            def->AddInteger (m);
    }

    // A file that was not written gives an empty block, so a comparison with expected text fails
    // instead of passing unnoticed.
    juce::MemoryBlock Bytes (const juce::String& name) const
    {
        juce::MemoryBlock b;
        folder.getChildFile (name).loadFileAsData (b);
        return b;
    }
    // The byte count leaves out the terminating zero, just as the written files do.
    static juce::MemoryBlock Expected (const juce::String& text) { return { text.toRawUTF8(), text.getNumBytesAsUTF8() }; }

    // Answers are used up in the order they were queued. A chooser that finds none waiting counts
    // as cancelled.
    void AnswerSave (const juce::String& name) { dialogs.saveAnswers.push_back (folder.getChildFile (name)); }

    std::map<int32_t, EFFECT_DEFINITION*> types;
    juce::TemporaryFile temp;
    // The folder is built from the temporary file's unused path, so temp has to stay declared
    // before it: members are initialised in declaration order.
    juce::File folder { [this] { auto f = temp.getFile(); f.createDirectory(); return f; }() };
    std::unique_ptr<PanelCommands> commands;
    juce::StringArray opened;
};

// The labels count from one while the list counts from zero, so index 3 holds "Preset 4".
juce::StringArray NumberedNames (int count)
{
    juce::StringArray n;
    for (int i = 0; i < count; ++i)
        n.add ("Preset " + juce::String (i + 1));
    return n;
}
} // namespace

TEST (ReleaseNotes, ReadOnceAndLaidOutPerLine)
{
    CommandsFixture f;
    int reads = 0;
    f.commands->m_readReleaseNotes = [&] {
        ++reads;
        // Five lines result: index 2 holds only blanks and a tab, and index 3 is empty once its
        // carriage return is dropped.
        return juce::String ("Title\n\tindented line\n   \t \n\r\nlast");
    };
    f.commands->ShowReleaseNotes();
    f.commands->ShowReleaseNotes();
    EXPECT_EQ (reads, 1);
    auto& view = *f.commands->m_releaseNotesView;
    EXPECT_EQ (view.getName(), "Release Notes");
    auto& text = view.m_text;
    ASSERT_EQ (text.m_lineTops.size(), 5u);
    // The text starts below a margin of 4 pixels, and the same margin closes it at the bottom.
    EXPECT_EQ (text.m_lineTops[0], 4);
    for (size_t i : { 2u, 3u })
    {
        EXPECT_EQ (text.m_lineHeights[i], 14) << "a blank line takes one font height";
        EXPECT_EQ (text.m_layouts[i].getNumLines(), 0);
    }
    // The lines stack without gaps, so a line's top follows from the top and height of the one
    // before.
    for (size_t i = 1; i < 5; ++i)
        EXPECT_EQ (text.m_lineTops[i], text.m_lineTops[i - 1] + text.m_lineHeights[i - 1]);
    EXPECT_EQ (text.getHeight(), text.m_lineTops[4] + text.m_lineHeights[4] + 4);
    // The text is as wide as the view less the vertical scroll bar, which leaves nothing to scroll
    // sideways.
    EXPECT_EQ (text.getWidth(), 800 - view.m_viewport.getScrollBarThickness());

    // A tab shows as four spaces.
    ReleaseNotesView spaced;
    // The size matches the first view, so that only the tab and the spaces could make the widths
    // differ.
    spaced.setSize (800, 500);
    spaced.SetNotes ("    indented line");
    EXPECT_FLOAT_EQ (spaced.m_text.m_layouts[0].getWidth(), text.m_layouts[1].getWidth());
}

TEST (ReleaseNotes, EmptyNarrowAndLongTexts)
{
    ReleaseNotesView view;
    view.setSize (800, 500);
    view.SetNotes ({});
    // With no lines only the two margins of 4 remain.
    EXPECT_EQ (view.m_text.getHeight(), 8);
    EXPECT_TRUE (view.m_text.m_layouts.empty());

    // Narrower than 13 plus the scroll bar: laid out one pixel wide, a long line wraps.
    view.setSize (5, 500);
    view.SetNotes ("a long line of several words");
    ASSERT_EQ (view.m_text.m_lineHeights.size(), 1u);
    // More than three font heights means the single line was wrapped into at least four rows,
    // while it still counts as one entry.
    EXPECT_GT (view.m_text.m_lineHeights[0], 14 * 3);
    EXPECT_GE (view.m_text.getWidth(), -20);

    // A clipped repaint far down the text draws the lines found there.
    juce::String many;
    for (int i = 0; i < 2000; ++i)
        many << "Line " << i << " of the notes\n";
    view.setSize (800, 500);
    view.SetNotes (many);
    auto& t = view.m_text;
    const int top = t.m_lineTops[1500];
    // The image starts out fully transparent, so a pixel with some alpha must have been painted.
    juce::Image image (juce::Image::ARGB, t.getWidth(), t.getHeight(), true);
    juce::Graphics g (image);
    g.reduceClipRegion (0, top, t.getWidth(), 20);
    t.paint (g);
    // Each inked pixel raises one of the two flags, depending on whether its row is in the strip.
    // Scanning the left 120 columns is enough, because the lines start there.
    bool inked = false, outside = false;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < 120; x += 1)
            if (image.getPixelAt (x, y).getAlpha() > 0)
                (y >= top && y < top + 20 ? inked : outside) = true;
    EXPECT_TRUE (inked);
    EXPECT_FALSE (outside);

    // New notes show from their top, wherever the old ones were scrolled to.
    view.m_viewport.setViewPosition (0, top);
    // Without a real scroll beforehand, the check for position zero would hold even if nothing
    // were reset.
    ASSERT_GT (view.m_viewport.getViewPositionY(), 0);
    view.SetNotes (many + "One more line\n");
    EXPECT_EQ (view.m_viewport.getViewPosition(), juce::Point<int> (0, 0));
}

TEST (ReleaseNotes, TheShippedNotesPicture)
{
    CommandsFixture f;
    // The reader is left in place here, so this shows the notes that ship with the program.
    f.commands->ShowReleaseNotes();
    auto& view = *f.commands->m_releaseNotesView;
    // More than ten lines shows that the notes were found and split, before the picture is taken.
    EXPECT_GT (view.m_text.m_lineTops.size(), 10u);
    tk7test::SaveScreenshot (view, "release_notes");
}

TEST (HelpLogs, MissingLogsAreReportedAndPresentOnesOpened)
{
    CommandsFixture f;
    // Both folders point to the empty temporary folder, so a log exists only once the test creates
    // it.
    f.config.m_blockLibraryFolder = f.folder.getFullPathName();
    f.config.m_libraryRootFolder = f.folder.getFullPathName();
    f.commands->ShowBlockLibraryLog();
    f.commands->ShowPresetTranslationLog();
    f.folder.getChildFile ("preset_translator.log").createDirectory(); // a folder is no log
    f.commands->ShowPresetTranslationLog();
    // There is one alert per call: the missing block library log, the missing translator log, and
    // the folder that bears the translator log's name.
    ASSERT_EQ (f.dialogs.alerts.size(), 3u);
    EXPECT_EQ (f.dialogs.alerts[0].message, "The Block Library log has not been created.");
    EXPECT_EQ (f.dialogs.alerts[0].title, "TK7-Raze");
    EXPECT_EQ (f.dialogs.alerts[0].icon, juce::MessageBoxIconType::NoIcon);
    EXPECT_EQ (f.dialogs.alerts[1].message, "The Preset Translator log has not been created.");
    EXPECT_EQ (f.dialogs.alerts[2].message, "The Preset Translator log has not been created.");
    EXPECT_TRUE (f.opened.isEmpty());

    const auto log = f.folder.getChildFile ("block_library.log");
    log.replaceWithText ("x");
    f.commands->ShowBlockLibraryLog();
    // The existing log goes to the opener with its full path.
    EXPECT_EQ (f.opened, juce::StringArray (log.getFullPathName()));

    // The desktop opener hands the path to xdg-open as one argument.
    juce::StringArray launched;
    DesktopOpener::SetLauncher ([&] (const juce::StringArray& a) { launched = a; return true; });
    EXPECT_TRUE (DesktopOpener::OpenFile (log));
    // The launcher holds a reference to the local array, so it must be taken out before that array
    // goes out of scope.
    DesktopOpener::SetLauncher (nullptr);
    // The path is an array element of its own, so spaces in it cannot split it into several
    // arguments.
    EXPECT_EQ (launched, (juce::StringArray { "xdg-open", log.getFullPathName() }));
}

TEST (NameLists, ThePresetListByteForByteAndItsDeferral)
{
    CommandsFixture f;
    // Three of the 512 names are special: one to be trimmed, an empty one to be shown as <EMPTY>,
    // and one whose accented letter takes two bytes in UTF-8.
    auto names = NumberedNames (512);
    names.set (7, "  Clean  ");
    names.set (8, "");
    names.set (9, juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9")));
    // Fewer names than presets: refreshed first, written at the refresh's end.
    f.SetPresetNames (NumberedNames (100));
    // With 100 of 512 names known, the command only marks the export as pending and starts the
    // refresh. No chooser may open yet.
    f.commands->ExportPresetList();
    EXPECT_TRUE (f.commands->m_exportPresetNamesPending);
    EXPECT_TRUE (f.deviceManager->opRefreshPresetNames.active);
    EXPECT_TRUE (f.dialogs.saveChoosers.empty());

    // The refresh's done event leaves it to the command target, which serves
    // the requests waiting for the names one at a time.
    f.SetPresetNames (names);
    f.AnswerSave ("preset names.txt");
    f.commands->OnDeviceEvent (DeviceEvent::refreshPresetNamesDone);
    EXPECT_TRUE (f.commands->m_exportPresetNamesPending);
    EXPECT_TRUE (f.dialogs.saveChoosers.empty());
    // True means that a waiting request was served. The pending mark is dropped at the same time.
    EXPECT_TRUE (f.commands->ServePendingPresetList());
    EXPECT_FALSE (f.commands->m_exportPresetNamesPending);
    ASSERT_EQ (f.dialogs.saveChoosers.size(), 1u);
    EXPECT_EQ (f.dialogs.saveChoosers[0].title, "Export Preset List");
    EXPECT_EQ (f.dialogs.saveChoosers[0].initial, f.folder.getChildFile ("preset names.txt"));
    EXPECT_EQ (f.dialogs.saveChoosers[0].patterns, "*.txt");

    juce::String expected;
    for (int i = 0; i < 512; ++i)
    {
        auto name = names[i].trim();
        // Each line is the zero-based number in three digits, two spaces, a tab and the trimmed
        // name. Index 7 gives "007", the gap and "Clean".
        expected << juce::String (i).paddedLeft ('0', 3) << "  \t" << (name.isEmpty() ? "<EMPTY>" : name) << "\n";
    }
    const auto bytes = f.Bytes ("preset names.txt");
    // Comparing bytes also catches a changed line ending, since this list ends its lines with a
    // bare line feed.
    EXPECT_EQ (bytes, CommandsFixture::Expected (expected));
    // The literal start pins the format on its own, apart from the loop that built the expected
    // text.
    EXPECT_TRUE (juce::String::fromUTF8 ((const char*) bytes.getData(), 40).startsWith ("000  \tPreset 1\n001  \t"));
    EXPECT_NE (((const uint8_t*) bytes.getData())[0], 0xEF) << "no byte-order mark";
    EXPECT_TRUE (expected.contains ("007  \tClean\n"));

    // Served once: without a waiting list nothing more is written.
    EXPECT_FALSE (f.commands->ServePendingPresetList());
    EXPECT_EQ (f.dialogs.saveChoosers.size(), 1u);

    // The edited preset's slot shows its current name.
    {
        const juce::ScopedLock sl (f.deviceManager->statusLock);
        f.deviceManager->statusValid = true;
        // Slot 3 holds "Preset 4" in the name list. A valid status with the edited flag set makes
        // the list show the status name instead.
        f.deviceManager->status.presetNumber = 3;
        f.deviceManager->status.presetEdited = 1;
        // The copy takes ten characters and the terminating zero.
        std::memcpy (f.deviceManager->status.presetName, "Edited Now", 11);
    }
    // The line feed in front ensures that the match begins at the start of a line.
    EXPECT_TRUE (f.commands->BuildPresetListText().contains ("\n003  \tEdited Now\n"));
}

TEST (NameLists, CabListsWithBanksPrefixesAndMarkers)
{
    CommandsFixture f;
    juce::StringArray f1, f2, user;
    juce::Array<int32_t> m1, m2, mu;
    for (int i = 0; i < 1024; ++i)
    {
        // The leading blank must be trimmed, or the file would show three spaces after the number.
        f1.add (" Factory " + juce::String (i + 1));
        m1.add (i == 1 ? 1 : 0);
        f2.add ("Second " + juce::String (i + 1));
        m2.add (0);
    }
    for (int i = 0; i < 16; ++i)
    {
        user.add (i == 2 ? juce::String() : "Mine " + juce::String (i));
        // A marker of 5 adds the star just as 1 does, so the value only has to differ from zero.
        mu.add (i == 0 ? 5 : 0);
    }
    // The four lists appear under the prefixes F1, F2, L and U1. In the output 1024 entries are
    // numbered with four digits, 16 with two and a single one with one.
    f.SetCabList (0xFFF0, f1, m1);
    f.SetCabList (0xFFF1, f2, m2);
    f.SetCabList (0xFFF2, { "Old" }, { 0 });
    f.SetCabList (0xFFF3, user, mu);

    f.AnswerSave ("factory cabs.txt");
    f.commands->ExportCabList (true);
    const auto factory = f.Bytes ("factory cabs.txt");
    const auto text = juce::String::fromUTF8 ((const char*) factory.getData(), (int) factory.getSize());
    // These lists number from one and end their lines with carriage return and line feed, unlike
    // the preset list.
    EXPECT_TRUE (text.startsWith ("F1.0001  Factory 1\r\nF1.0002  Factory 2 (*)\r\nF1.0003  Factory 3\r\n"));
    // Numbering starts again at the bank change: F1.1024 is followed by F2.0001.
    EXPECT_TRUE (text.contains ("\r\nF1.1024  Factory 1024\r\nF2.0001  Second 1\r\n"));
    EXPECT_TRUE (text.endsWith ("F2.1024  Second 1024\r\nL.1  Old\r\n"));

    f.AnswerSave ("user cabs.txt");
    // False writes the U1 bank alone, as the complete comparison below shows.
    f.commands->ExportCabList (false);
    EXPECT_EQ (f.dialogs.saveChoosers.back().title, "Export Cab List");
    juce::String expected = "U1.01  Mine 0 (*)\r\nU1.02  Mine 1\r\nU1.03  <EMPTY>\r\n";
    for (int i = 3; i < 16; ++i)
        expected << "U1." << juce::String (i + 1).paddedLeft ('0', 2) << "  Mine " << i << "\r\n";
    EXPECT_EQ (f.Bytes ("user cabs.txt"), CommandsFixture::Expected (expected));
}

TEST (NameLists, PresetScenesAskWhenEditedAndAFailedWriteKeepsTheOldFile)
{
    CommandsFixture f;
    {
        const juce::ScopedLock sl (f.deviceManager->statusLock);
        f.deviceManager->statusValid = true;
        f.deviceManager->status.presetEdited = 1;
    }
    // The first question is declined and the second accepted, so the two calls below show both
    // outcomes.
    f.dialogs.answers = { false, true };
    f.commands->ExportPresetSceneList();
    ASSERT_EQ (f.dialogs.questions.size(), 1u);
    EXPECT_EQ (f.dialogs.questions[0].title, "Create Preset-Scene List");
    EXPECT_EQ (f.dialogs.questions[0].icon, juce::MessageBoxIconType::InfoIcon);
    EXPECT_EQ (f.dialogs.questions[0].message,
               "The current preset is edited.\n\nExecuting this command requires stepping through all the presets of the "
               "connected device.\n\nDo you want to continue?");
    EXPECT_FALSE (f.deviceManager->opListPresetSceneNames.active);
    f.commands->ExportPresetSceneList();
    EXPECT_TRUE (f.deviceManager->opListPresetSceneNames.active);

    // The list's end writes the listing text as it is.
    f.deviceManager->listingText = "000: Clean\n\t1: Verse\n001: Lead\n";
    f.AnswerSave ("preset-scene_names.txt");
    // Here the done event itself opens the chooser and writes, with no separate serving call as
    // for the preset names.
    f.commands->OnDeviceEvent (DeviceEvent::listPresetSceneNamesDone);
    EXPECT_EQ (f.dialogs.saveChoosers.back().title, "Export Preset-Scene Names");
    EXPECT_EQ (f.Bytes ("preset-scene_names.txt"), CommandsFixture::Expected ("000: Clean\n\t1: Verse\n001: Lead\n"));

    // A target that cannot be written (a folder stands at its path): it stays
    // as it was, the user is told, and the chosen folder is still remembered.
    const auto locked = f.folder.getChildFile ("locked");
    const auto target = locked.getChildFile ("preset-scene_names.txt");
    target.createDirectory();
    // The file inside keeps the folder from being removed by a plain delete or replaced by a
    // rename, so the write has to fail.
    target.getChildFile ("inside").replaceWithText ("old list");
    f.dialogs.saveAnswers.push_back (target);
    // Emptying the setting first proves that the failed export stored the chosen folder.
    f.config.m_lastFileFolder = {};
    f.commands->OnDeviceEvent (DeviceEvent::listPresetSceneNamesDone);
    EXPECT_EQ (target.getChildFile ("inside").loadFileAsString(), "old list");
    ASSERT_FALSE (f.dialogs.alerts.empty());
    EXPECT_EQ (f.dialogs.alerts.back().message, "Unable to create file.");
    EXPECT_EQ (f.config.m_lastFileFolder, locked.getFullPathName());

    // Cancelling the chooser writes nothing and leaves the folder setting alone.
    const auto alertsBefore = f.dialogs.alerts.size();
    // No save answer is left in the queue, so this chooser is cancelled.
    f.commands->OnDeviceEvent (DeviceEvent::listPresetSceneNamesDone);
    EXPECT_EQ (f.dialogs.alerts.size(), alertsBefore);
    EXPECT_EQ (f.config.m_lastFileFolder, locked.getFullPathName());
}

TEST (NameLists, NamCapturesAreRefreshedFirstOnThisUnit)
{
    CommandsFixture f;
    f.commands->ExportNamModelList();
    // The capture names are fetched before a chooser may appear, so the request waits here as
    // well.
    EXPECT_TRUE (f.commands->m_exportNamNamesPending);
    EXPECT_TRUE (f.dialogs.saveChoosers.empty());
    // Zeroing the record supplies the terminator that the eight-byte copy below leaves out.
    ORN_NAM::NAM_METADATA model {};
    // The last byte is a single-byte accented letter. It must come out as two UTF-8 bytes, and the
    // leading blank must go.
    std::memcpy (model.texts[0], " Tweed \xe9", 8);
    f.deviceManager->namModels.add (model);
    f.AnswerSave ("nam captures.txt");
    f.commands->OnDeviceEvent (DeviceEvent::refreshNamModelsDone);
    EXPECT_EQ (f.dialogs.saveChoosers.back().title, "Export NAM Captures List");
    // Captures are numbered from one, without padding, in contrast to the zero-based presets.
    EXPECT_EQ (f.Bytes ("nam captures.txt"), CommandsFixture::Expected (juce::String (juce::CharPointer_UTF8 ("1  \tTweed \xc3\xa9\n"))));
}

//==============================================================================
TEST (UpdateAllPresets, TheQuestionTheOverlayAndADoubleCancel)
{
    CommandsFixture f;
    juce::Component content;
    content.setSize (1280, 932);
    // The overlay becomes a child of this component and covers it, so it has to be set before the
    // command runs.
    f.commands->SetMainContent (&content);

    f.dialogs.answers = { false };
    f.commands->ShowUpdateAllPresetsPopup();
    const juce::String intro = "This command loads and saves every preset on the connected device, then returns to the current preset.\n\n";
    ASSERT_EQ (f.dialogs.questions.size(), 1u);
    EXPECT_EQ (f.dialogs.questions[0].message, intro + "Do you want to continue?");
    EXPECT_EQ (f.dialogs.questions[0].title, "Update All Presets");
    EXPECT_EQ (f.dialogs.questions[0].icon, juce::MessageBoxIconType::WarningIcon);
    EXPECT_FALSE (f.deviceManager->opUpdateAllPresets.active);
    EXPECT_EQ (f.commands->m_updateAllPopup, nullptr);

    // An empty grid is enough, because only the valid status and its edited flag change the
    // question.
    f.SetGrid ({}, true);
    // A cancel flag left over from an earlier run has to be cleared at the start, or the new run
    // would stop at once.
    f.deviceManager->updateAllCancel = true;
    f.commands->ShowUpdateAllPresetsPopup();
    EXPECT_EQ (f.dialogs.questions[1].message,
               intro + "The current preset is edited. Unsaved changes will be lost.\n\nDo you want to continue?");
    EXPECT_TRUE (f.deviceManager->opUpdateAllPresets.active);
    EXPECT_FALSE (f.deviceManager->updateAllCancel);
    ASSERT_NE (f.commands->m_updateAllPopup, nullptr);
    // This raw pointer is good only until the deletion further down, so nothing may use it after
    // the message loop has run.
    auto* popup = f.commands->m_updateAllPopup.get();
    EXPECT_EQ (popup->getParentComponent(), &content);
    EXPECT_EQ (popup->getBounds(), content.getLocalBounds());
    // Being modal keeps input away from the rest of the content while the presets are rewritten.
    EXPECT_TRUE (popup->isCurrentlyModal());
    EXPECT_EQ (popup->m_progressLabel.getText(), "Starting...");
    // The left edge comes to 430 + 16 + 144 = 590. With half the button's width added that is 640,
    // the middle of the 1280 pixels.
    EXPECT_EQ (popup->m_cancelButton.getBounds(), juce::Rectangle<int> (430 + 16 + (388 - 100) / 2, 391 + 110, 100, 28));
    // Calling the timer by hand makes the label's update independent of real time.
    popup->timerCallback();
    EXPECT_EQ (popup->m_progressLabel.getText(), "Starting...") << "no progress text yet";
    f.deviceManager->opUpdateAllPresets.progressText = "Updating preset 12...";
    popup->timerCallback();
    EXPECT_EQ (popup->m_progressLabel.getText(), "Updating preset 12...");
    tk7test::SaveScreenshot (content, "update_all_overlay");

    // OK while the run is still pending: nothing more.
    f.commands->ShowUpdateAllPresetsPopup();
    EXPECT_EQ (f.commands->m_updateAllPopup.get(), popup);

    // Ctrl+Escape is swallowed and does not cancel; other keys are swallowed too.
    EXPECT_TRUE (popup->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::commandModifier, 0)));
    EXPECT_TRUE (popup->keyPressed (juce::KeyPress ('a')));
    EXPECT_FALSE (f.deviceManager->updateAllCancel);

    // Cancel, then Escape before the deferred deletion: one deletion.
    popup->m_cancelButton.triggerClick();
    EXPECT_TRUE (tk7test::RunMessageLoopUntil ([&] { return f.commands->m_updateAllPopup == nullptr; }));
    EXPECT_TRUE (f.deviceManager->updateAllCancel);
    EXPECT_EQ (f.commands->m_updateAllPopup, nullptr);
    f.commands->HandleUpdateAllPresetsCancel(); // as the Escape that follows would
    // Delivering what is still posted would bring a second deletion to light.
    EXPECT_TRUE (tk7test::DeliverPostedMessages());
    EXPECT_EQ (content.getNumChildComponents(), 0);
}

TEST (UpdateAllPresets, TheRunEndsOrIsCancelledMidwayAndTheOverlayGoes)
{
    // The real device manager against the simulated unit, each store held back.
    struct Bench : OperationBench
    {
        Bench()
        {
            // A constructor cannot use the fatal assertions, which return from the function, so
            // these checks only record a failure.
            EXPECT_TRUE (connected);
            EXPECT_TRUE (Identify());
        }
    } b;
    // The commands keep pointers to the device manager and the config, so both are declared first
    // and outlive them.
    auto& dm = b.dm();
    TK7GlobalConfiguration config;
    PanelCommands commands (&dm, &config);
    juce::Component content;
    content.setSize (1280, 932);
    commands.SetMainContent (&content); // it listens to the device manager by itself
    tk7test::RecordingDialogs dialogs;

    // Holding each store back by 40 ms stretches 512 presets to over 20 seconds, which leaves time
    // to cancel near the start.
    b.unit.WithState ([] (tk7sim::UnitState& s) { s.meters.storeDelayMs = 40; return 0; });
    commands.ShowUpdateAllPresetsPopup();
    ASSERT_NE (commands.m_updateAllPopup, nullptr);
    auto& op = dm.opUpdateAllPresets;
    // Some presets in, Cancel: the job stops after the preset under way.
    const bool started = [&] {
        const auto start = juce::Time::getMillisecondCounter();
        // Waiting for three stored presets makes sure that the cancel lands in the middle of the
        // run.
        while (b.unit.WithState ([] (tk7sim::UnitState& s) { return s.storedPresets.size(); }) < 3)
        {
            // The unsigned difference stays correct if the millisecond counter wraps. After 20
            // seconds the wait gives up.
            if (juce::Time::getMillisecondCounter() - start > 20000)
                return false;
            b.Tick();
        }
        return true;
    }();
    // The lambda returns a bool, so it cannot hold a fatal assertion itself. The verdict is
    // checked out here.
    ASSERT_TRUE (started);
    commands.m_updateAllPopup->timerCallback();
    EXPECT_TRUE (commands.m_updateAllPopup->m_progressLabel.getText().isNotEmpty());
    commands.HandleUpdateAllPresetsCancel();
    ASSERT_TRUE (b.RunToEnd (op));
    const auto stored = b.unit.WithState ([] (tk7sim::UnitState& s) { return s.storedPresets.size(); });
    // Three presets were stored before the cancel. The limit of ten leaves room for the one under
    // way and a little delay.
    EXPECT_LT (stored, 10u) << "stopped long before the 512th preset";
    // The overlay is deleted by a posted message, so it may outlast the end of the job until the
    // loop has run.
    EXPECT_TRUE (tk7test::RunMessageLoopUntil ([&] { return content.getNumChildComponents() == 0; }));
    EXPECT_EQ (content.getNumChildComponents(), 0);

    // A run that ends by itself removes the overlay on its done event.
    b.unit.WithState ([] (tk7sim::UnitState& s) { s.meters.storeDelayMs = 0; return 0; });
    commands.ShowUpdateAllPresetsPopup();
    ASSERT_NE (commands.m_updateAllPopup, nullptr);
    // The cancelled run raised this flag. It must be down, or the second run would stop early too.
    dm.updateAllCancel = false;
    // The larger limit gives the run time to go through all the presets.
    ASSERT_TRUE (b.RunToEnd (op, 120000));
    EXPECT_EQ (commands.m_updateAllPopup, nullptr);
    EXPECT_EQ (content.getNumChildComponents(), 0);
}
