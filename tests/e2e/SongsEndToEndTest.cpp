// The songs window in the running application against the simulated unit on
// a pseudo-terminal: through its menus every song and set list is exported,
// every song cleared, and both files imported again; the unit then holds
// what it held at the start. Opened before the preset names are read, the
// window shows every section's preset once the names have come in.
#include "app/MainAppWindow.h"
#include "app/MainContentComponent.h"
#include "commands/CommandTables.h"
#include "commands/OstraCommandTarget.h"
#include "device/DeviceEvents.h"
#include "device/PresetNumbers.h"
#include "sim/SimulatedUnit.h"
#include "songs/SongParams.h"
#include "songs/SongSetListDlg.h"
#include "widgets/ORNLabelComponent.h"
#include "ApplicationFixture.h"
#include "support/MessageLoop.h"
#include "support/PeerMouse.h"
#include "controls/picker/PickerWindow.h"
#include "sim/UnitSongs.h"
#include "skin/OrnUtilities.h"
#include "widgets/KorFxReadout.h"
#include "widgets/OrnScrollableListCtrl.h"
#include "widgets/ScrollableListCell.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace
{
/** Runs a step when the device manager reports an event, as the windows hear
    it: a loaded machine's message loop may come back to the test only
    seconds later, long after a state that lasts a tick. Listeners hear an
    event in the reverse order of their registering: this one before the
    windows made with the application, after the songs window, which
    registers when it opens. */
struct DeviceEventHook : juce::ChangeListener
{
    explicit DeviceEventHook (OstraDeviceManager& d) : dm (d) { dm.addChangeListener (this); }
    ~DeviceEventHook() override { dm.removeChangeListener (this); }
    void changeListenerCallback (juce::ChangeBroadcaster*) override
    {
        if (auto step = on.find (dm.GetEvent()); step != on.end())
            step->second();
    }
    OstraDeviceManager& dm;
    std::map<int, std::function<void()>> on;
};

class SongsEndToEnd : public tk7test::ApplicationEndToEnd
{
protected:
    tk7sim::SongsState Songs() { return unit.WithState ([] (tk7sim::UnitState& s) { return s.songs; }); }

    /** A press and release of the left button on the middle of a component,
        through its window as the pointer gives them. */
    static void ClickOn (juce::Component& c)
    {
        auto* peer = c.getPeer();
        ASSERT_NE (peer, nullptr);
        const auto at = peer->globalToLocal (c.getScreenBounds().getCentre().toFloat());
        for (auto mods : { juce::ModifierKeys(), juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), juce::ModifierKeys() })
            tk7test::SendPeerMouse (*peer, at, mods);
    }

    /** Waits until the window has collected its job (and written what it exports). */
    bool JobCollected (SongSetListDlg& window, int limitMs = 240000)
    {
        return tk7test::RunMessageLoopUntil ([&] { return ! window.IsJobHeld(); }, limitMs);
    }
};
} // namespace

TEST_F (SongsEndToEnd, ExportClearAndImportGiveTheUnitBackItsSongs)
{
    ASSERT_TRUE (Start());
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return Identified(); }, 60000));
    const auto start = Songs();

    ASSERT_TRUE (Window().m_commandTarget->Perform (Cmd::pbSetsSongs));
    auto& window = *Window().m_content->m_songSetList;
    ASSERT_TRUE (window.isVisible());

    const auto songsFile = temp.dir.getChildFile ("all.orn-songs");
    const auto listsFile = temp.dir.getChildFile ("lists.orn-setlist");
    dialogs.saveAnswers = { songsFile, listsFile };

    dialogs.menuAnswers = { Cmd::exportAllSongs };
    window.ShowSongsMenu();
    ASSERT_TRUE (window.IsJobHeld());
    ASSERT_TRUE (JobCollected (window));
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return songsFile.existsAsFile(); }, 20000));

    dialogs.menuAnswers = { Cmd::exportAllSetlists };
    window.ShowSetListMenu();
    ASSERT_TRUE (JobCollected (window));
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return listsFile.existsAsFile(); }, 20000));

    dialogs.menuAnswers = { Cmd::clearAllSongs };
    window.ShowSongsMenu();
    ASSERT_EQ (dialogs.questions.back().message, "Are you sure you want to clear all songs?");
    ASSERT_TRUE (JobCollected (window));
    ASSERT_EQ (Songs().Name (songparams::SongName (127)), "");
    ASSERT_EQ (Songs().Value (songparams::SectionPreset (0, 0)), 0);

    dialogs.openAnswers = { songsFile, listsFile };
    dialogs.menuAnswers = { Cmd::importAllSongs };
    window.ShowSongsMenu();
    EXPECT_EQ (dialogs.questions.back().message, "You are about to overwrite 128 songs.\nDo you want to continue?");
    ASSERT_TRUE (JobCollected (window));
    dialogs.menuAnswers = { Cmd::importSetlist };
    window.ShowSetListMenu();
    EXPECT_EQ (dialogs.questions.back().message, "You are about to overwrite 4 setlists.\nDo you want to continue?");
    ASSERT_TRUE (JobCollected (window));

    EXPECT_TRUE (dialogs.alerts.empty()) << dialogs.alerts.front().message;
    const auto end = Songs();
    EXPECT_EQ (end.values.size(), start.values.size());
    int differing = 0;
    for (const auto& [param, value] : start.values)
        if (end.Value (param) != value && differing++ < 5)
            ADD_FAILURE() << "parameter " << param << ": " << end.Value (param) << " instead of " << value;
    EXPECT_EQ (differing, 0);
}

TEST_F (SongsEndToEnd, ANamesRefreshEndingWithTheWindowOpenLeavesEverySectionsPresetShown)
{
    ASSERT_TRUE (Start());
    auto& op = Dm().opRefreshPresetNames;
    auto& window = *Window().m_content->m_songSetList;
    // What each preset drop-down and name label shows: its selected item's id, its text, the name.
    auto look = [&] (int k) {
        const auto& dd = *window.ddPreset[(size_t) k];
        const auto* item = dd.m_items[dd.m_selectedIndex];
        return juce::String (item != nullptr ? item->id : -1) + " \"" + dd.m_valueLabel->getText() + "\" \""
               + window.labelPresetName[(size_t) k]->getText() + "\"";
    };

    // The songs command as the unit's initialisation is reported, as a click
    // between the tick that ends it and the next: the start-up's own reads are
    // queued on that next tick (and while any is queued the window does not
    // refresh), so only then does the window's first refresh read the sections
    // before the names read that the command asks for ends.
    DeviceEventHook events (Dm());
    juce::StringArray namesAtOpen, names, atRebuild;
    int presets = 0;
    bool initialised = false, performed = false, shown = false, namesAsked = false, listsEmpty = false;
    bool rebuilt = false, listsBuilt = false, sectionsFirst = false;
    events.on[DeviceEvent::initializationDone] = [&] {
        if (initialised)
            return;
        initialised = true;
        presets = Dm().GetPresetCount();
        Dm().GetPresetNames (namesAtOpen, false);
        performed = Window().m_commandTarget->Perform (Cmd::pbSetsSongs);
        shown = window.isVisible();
        namesAsked = op.active || Dm().operationQueue.contains (&op);
        listsEmpty = window.ddPreset[0]->m_items.isEmpty();
    };
    // The names read done: the window, which hears the event first, has just
    // rebuilt its lists; what they show then.
    events.on[DeviceEvent::refreshPresetNamesDone] = [&] {
        if (rebuilt)
            return;
        rebuilt = true;
        listsBuilt = window.ddPreset[0]->m_items.size() == presets + 1;
        sectionsFirst = window.SectionsAreCurrent();
        for (int k = 0; k < kSongSections; ++k)
            atRebuild.add (look (k));
        Dm().GetPresetNames (names, false);
    };
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return initialised; }, 60000));
    ASSERT_TRUE (performed);
    ASSERT_TRUE (shown);
    ASSERT_NE (namesAtOpen.size(), presets) << "the names are to be read by the songs command";
    ASSERT_TRUE (namesAsked);
    ASSERT_TRUE (listsEmpty);
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return rebuilt; }, 120000));
    ASSERT_TRUE (listsBuilt);
    ASSERT_TRUE (sectionsFirst) << "the names came in before the sections: this test shows nothing";
    ASSERT_EQ (op.result, OPERATION_DONE);
    ASSERT_EQ (names.size(), presets);

    // Every drop-down selects and shows its section's preset at once, with the name beside it.
    const auto songs = Songs();
    const int song = window.GetSelectedSong();
    ASSERT_EQ (song, 0);
    juce::StringArray expected;
    for (int k = 0; k < kSongSections; ++k)
    {
        const int preset = songs.Value (songparams::SectionPreset (song, k));
        ASSERT_GT (preset, 0);
        expected.add (juce::String (preset) + " \"" + juce::String (preset - 1 + FirstPresetNumber (window.configuration))
                      + "\" \"" + names[preset - 1].trim() + "\"");
    }
    EXPECT_EQ (atRebuild.joinIntoString (", "), expected.joinIntoString (", "));
    // And they keep showing it while the window goes on refreshing, through
    // the start-up's reads that follow (the definitions read empties the names
    // and reads them again).
    auto& definitions = Dm().opQueryAllParamDefinitions;
    ASSERT_TRUE (tk7test::RunMessageLoopUntil (
        [&] { return definitions.result == OPERATION_DONE && ! definitions.active && Dm().operationQueue.isEmpty(); }, 240000));
    ASSERT_TRUE (tk7test::DeliverPostedMessages());
    for (int k = 0; k < kSongSections; ++k)
        EXPECT_EQ (look (k), expected[k]) << "section " << k + 1;
}

TEST_F (SongsEndToEnd, ASectionsPresetAndSceneListsShowNumbersNamesAndSceneNames)
{
    // After the start-up's reads: the definitions read of a first start empties
    // the preset names before it reads them again.
    ASSERT_TRUE (Connect());
    ASSERT_TRUE (Window().m_commandTarget->Perform (Cmd::pbSetsSongs));
    auto& content = *Window().m_content;
    auto& window = *content.m_songSetList;
    ASSERT_TRUE (window.isVisible());
    const int presets = Dm().GetPresetCount();
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return window.ddPreset[0]->m_items.size() == presets + 1; }, 120000));
    juce::StringArray names;
    Dm().GetPresetNames (names, true);
    ASSERT_EQ (names.size(), presets);
    juce::StringArray numbers;
    FillNumberList (FirstPresetNumber (window.configuration), presets, {}, "  ", numbers);

    // The first section's preset list opens in the application's picker: the
    // numbers in the number column, the names in the name column, "None" first.
    ASSERT_NE (content.m_pickerWindow, nullptr);
    auto& picker = *content.m_pickerWindow;
    ClickOn (*window.ddPreset[0]->m_valueLabel);
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return picker.isVisible() && picker.m_list->GetCellCount() > 3; }, 60000));
    auto row = [&] (int i) {
        const auto* cell = picker.m_list->GetCell (i);
        return cell == nullptr ? juce::String ("-") : cell->m_item.numberText.trim() + "|" + cell->m_item.name.trim();
    };
    EXPECT_EQ (row (0), "|None");
    for (int i : { 1, 2, 12, presets })
        EXPECT_EQ (row (i), numbers[i - 1].trim() + "|" + names[i - 1].trim()) << "preset " << i;

    // A search by name finds the preset by its name, shown with its number.
    const int wanted = 12;
    const auto name = names[wanted - 1].trim();
    ASSERT_TRUE (name.isNotEmpty());
    picker.m_search->SetValueText (name);
    picker.m_search->NotifyListeners (kNotifyValueTyped, true, 0);
    juce::StringArray found;
    for (int i = 0; i < picker.m_list->GetCellCount(); ++i)
        if (picker.m_list->GetCell (i)->HasText())
            found.add (row (i));
    EXPECT_TRUE (found.contains (numbers[wanted - 1].trim() + "|" + name)) << found.joinIntoString (", ");
    for (auto& entry : found)
        EXPECT_TRUE (entry.fromFirstOccurrenceOf ("|", false, false).containsIgnoreCase (name)) << entry;
    picker.Close();

    // The first section's scene list: its preset's scene names as the unit holds them, then "Default".
    const auto songs = Songs();
    const int song = window.GetSelectedSong();
    const int preset = songs.Value (songparams::SectionPreset (song, 0));
    ASSERT_GT (preset, 0);
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return window.m_summaries[(size_t) preset - 1].valid; }, 60000));
    const auto menus = dialogs.menus.size();
    ClickOn (*window.ddScene[0]->m_valueLabel);
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return dialogs.menus.size() > menus; }, 60000));
    juce::StringArray listed, expected;
    for (auto& item : dialogs.menus.back())
        listed.add (item.text);
    for (int n = 1; n <= 8; ++n)
        expected.add ("S" + juce::String (n) + ": " + juce::String (tk7sim::SummarySceneName (preset - 1, n - 1)));
    expected.add ("Default");
    EXPECT_EQ (listed.joinIntoString ("|"), expected.joinIntoString ("|"));
}
