// The songs window's menus and the commands behind them: clipboards, clears,
// section copies and swaps, set-list choice, exports and imports.
#include "songs/SongSetListDlg.h"

#include "commands/CommandTables.h"
#include "controls/picker/PickerWindow.h"
#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "panels/PanelServices.h"
#include "skin/DialogService.h"
#include "skin/OrnUtilities.h"
#include "skin/ProductName.h"
#include "songs/SongFiles.h"
#include "widgets/CommandTable.h"
#include "widgets/ORNLabelComponent.h"
#include "device/PresetNumbers.h"

using namespace songparams;

namespace
{
const char* const kClipboardEmpty = "[Clipboard empty]";

bool Confirm (juce::MessageBoxIconType icon, const juce::String& question)
{
    return DialogService::Get().AskOkCancel (icon, kProductName, question);
}

void Disable (juce::PopupMenu& menu, const std::function<bool (int)>& disabled)
{
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (disabled (it.getItem().itemID))
            it.getItem().isEnabled = false;
}

int Show (const juce::PopupMenu& menu, juce::Component* anchor)
{
    auto options = juce::PopupMenu::Options();
    if (anchor != nullptr)
        options = options.withTargetComponent (anchor);
    return DialogService::Get().ShowMenu (menu, options);
}
} // namespace

//==============================================================================
void SongSetListDlg::ShowSongMenu (int song, juce::Component* anchor)
{
    // No song row selected gives song -1: the menu has nothing to act on.
    if (! ValidSong (song) || anchor == nullptr)
        return;
    juce::PopupMenu menu;
    BuildPopupMenuFromTable (menu, SongCommandTable, nullptr);
    Disable (menu, [this] (int id) { return id == Cmd::pasteSong && ! m_songClipboardValid; });
    menu.addSeparator();
    menu.addSectionHeader (m_songClipboardValid ? "[Clipboard: " + m_songClipboard.name.trim() + "]"
                                                : juce::String (kClipboardEmpty));
    PerformSongCommand (Show (menu, anchor), song);
}

void SongSetListDlg::PerformSongCommand (int commandId, int song)
{
    if (! ValidSong (song))
        return;
    if (commandId == Cmd::clearSong)
    {
        if (Confirm (juce::MessageBoxIconType::QuestionIcon, "Are you sure you want to clear the current song?"))
            StartJob (SONG_JOB_CLEAR_SONG, [song] (SongSetListThread& t) { t.song = song; });
    }
    else if (commandId == Cmd::copySong)
        StartJob (SONG_JOB_READ_SONG, [song] (SongSetListThread& t) { t.song = song; });
    else if (commandId == Cmd::pasteSong && m_songClipboardValid)
        StartJob (SONG_JOB_WRITE_SONG, [this, song] (SongSetListThread& t) {
            t.song = song;
            t.songRecord = m_songClipboard;
        });
}

void SongSetListDlg::ShowSectionMenu (int section)
{
    if (! ValidSection (section))
        return;
    juce::PopupMenu menu;
    BuildPopupMenuFromTable (menu, SectionCommandTable, nullptr);
    Disable (menu, [section] (int id) { return id == Cmd::copyToSection1 + section || id == Cmd::swapWithSection1 + section; });
    PerformSectionCommand (Show (menu, arrows[(size_t) section].get()), section);
}

void SongSetListDlg::PerformSectionCommand (int commandId, int section)
{
    const int song = m_currentSong.current;
    if (! ValidSong (song) || ! ValidSection (section))
        return;
    if (commandId == Cmd::clearSection)
        StartJob (SONG_JOB_CLEAR_SECTION, [=] (SongSetListThread& t) {
            t.song = song;
            t.section = section;
        });
    else if (commandId >= Cmd::copyToSection1 && commandId < Cmd::copyToSection1 + kSongSections)
        StartJob (SONG_JOB_COPY_SECTION, [=] (SongSetListThread& t) {
            t.song = song;
            t.section = section;
            t.targetSection = commandId - Cmd::copyToSection1;
        });
    else if (commandId >= Cmd::swapWithSection1 && commandId < Cmd::swapWithSection1 + kSongSections)
        StartJob (SONG_JOB_SWAP_SECTIONS, [=] (SongSetListThread& t) {
            t.song = song;
            t.section = section;
            t.targetSection = commandId - Cmd::swapWithSection1;
        });
    else if (commandId == Cmd::copyPresetToAllSections && SectionsAreCurrent())
    {
        // The preset comes from the cache; one of a song shown before would be written here.
        const int preset = m_sectionPresets[(size_t) section].current;
        StartJob (SONG_JOB_SET_ALL_PRESETS, [=] (SongSetListThread& t) {
            t.song = song;
            t.presetValue = preset;
        });
    }
}

void SongSetListDlg::ShowSetListMenu()
{
    juce::PopupMenu menu;
    BuildPopupMenuFromTable (menu, SetlistCommandTable, nullptr);
    Disable (menu, [this] (int id) { return id == Cmd::pasteSetlist && ! m_setListClipboardValid; });
    menu.addSeparator();
    menu.addSectionHeader (m_setListClipboardValid ? "[Clipboard: Setlist " + juce::String (m_setListClipboardSource + 1) + "]"
                                                   : juce::String (kClipboardEmpty));
    PerformSetListCommand (Show (menu, labelSetListTitleArrow.get()));
}

void SongSetListDlg::PerformSetListCommand (int commandId)
{
    const int t = m_activeSetList.current;
    if (commandId == Cmd::clearSetlist)
    {
        if (Confirm (juce::MessageBoxIconType::QuestionIcon, "Are you sure you want to clear the current setlist?"))
            StartJob (SONG_JOB_CLEAR_SET_LIST, [t] (SongSetListThread& th) { th.setList = t; });
    }
    else if (commandId == Cmd::copySetlist)
    {
        // A cache still holding another set list's slots would copy the wrong list.
        if (! SlotsAreCurrent())
            return;
        m_setListClipboardValid = true;
        m_setListClipboardSource = t;
        m_setListClipboard = CachedSlots();
    }
    else if (commandId == Cmd::pasteSetlist)
    {
        // Only onto the set list the cache knows to be active: an answer still
        // on its way could name another one.
        if (m_setListClipboardValid && SlotsAreCurrent())
            WriteSlots (m_setListClipboard, 0, kSetListSlots - 1);
    }
    else if (commandId == Cmd::exportSetlist)
        StartJob (SONG_JOB_EXPORT_SET_LISTS, [t] (SongSetListThread& th) { th.setList = t; });
    else if (commandId == Cmd::exportAllSetlists)
        StartJob (SONG_JOB_EXPORT_SET_LISTS, [] (SongSetListThread& th) { th.setList = -1; });
    else if (commandId == Cmd::importSetlist)
        ImportSetLists();
}

void SongSetListDlg::ShowSetListChoiceMenu()
{
    juce::PopupMenu menu;
    for (int n = 1; n <= kSetListCount; ++n)
        menu.addItem (n, "Setlist " + juce::String (n) + ": " + m_setListNames[(size_t) n - 1].text1, true,
                      m_activeSetList.current == n - 1);
    const int chosen = Show (menu, labelNumberArrow.get());
    if (chosen >= 1 && chosen <= kSetListCount)
        WriteValue (kActiveSetList, chosen - 1);
}

void SongSetListDlg::ShowSongsMenu()
{
    juce::PopupMenu menu;
    BuildPopupMenuFromTable (menu, AllSongsCommandTable, nullptr);
    PerformSongsCommand (Show (menu, labelSongsTitleArrow.get()));
}

void SongSetListDlg::PerformSongsCommand (int commandId)
{
    if (commandId == Cmd::clearAllSongs)
    {
        if (Confirm (juce::MessageBoxIconType::QuestionIcon, "Are you sure you want to clear all songs?"))
            StartJob (SONG_JOB_CLEAR_ALL_SONGS);
    }
    else if (commandId == Cmd::exportAllSongs)
        StartJob (SONG_JOB_EXPORT_SONGS);
    else if (commandId == Cmd::importAllSongs)
        ImportSongs();
}

//==============================================================================
namespace
{
/** The file an import reads, chosen in the import folder (which then follows
    it); none when the chooser was cancelled. */
juce::File ChooseImportFile (OstraGlobalConfiguration* config, const juce::String& title, const juce::String& pattern)
{
    juce::String folder = config != nullptr ? config->m_lastImportFolder : juce::String();
    GetExistingFolderOrDocuments (folder);
    juce::File chosen;
    if (! DialogService::Get().ChooseFileToOpen (title, juce::File (folder), pattern, chosen))
        return {};
    if (config != nullptr)
        config->m_lastImportFolder = chosen.getParentDirectory().getFullPathName();
    return chosen;
}

void ReportBadFile (const juce::String& error)
{
    DialogService::Get().ShowAlertAsync (juce::MessageBoxIconType::WarningIcon, kProductName, error);
}
} // namespace

void SongSetListDlg::ImportSetLists()
{
    const auto file = ChooseImportFile (configuration, "Import Setlists", juce::String ("*") + SongFiles::setListExtension);
    if (file == juce::File())
        return;
    m_pendingSetLists.clear();
    if (const auto error = SongFiles::ReadSetListsFile (file, m_pendingSetLists); error.isNotEmpty())
    {
        ReportBadFile (error);
        return;
    }
    // The question names what will be written: at most the four set lists the unit has.
    const int n = (int) m_pendingSetLists.size();
    const int target = n == 1 ? m_activeSetList.current : -1;
    const auto question = n == 1 ? juce::String ("You are about to overwrite the current setlist.\nDo you want to continue?")
                                 : "You are about to overwrite " + juce::String (juce::jmin (n, kSetListCount))
                                       + " setlists.\nDo you want to continue?";
    if (Confirm (juce::MessageBoxIconType::InfoIcon, question))
        StartJob (SONG_JOB_IMPORT_SET_LISTS, [this, target] (SongSetListThread& t) {
            t.setList = target;
            t.setLists = m_pendingSetLists;
        });
}

void SongSetListDlg::ImportSongs()
{
    const auto file = ChooseImportFile (configuration, "Import Songs", juce::String ("*") + SongFiles::songsExtension);
    if (file == juce::File())
        return;
    m_pendingSongs.clear();
    if (const auto error = SongFiles::ReadSongsFile (file, m_pendingSongs); error.isNotEmpty())
    {
        ReportBadFile (error);
        return;
    }
    if (Confirm (juce::MessageBoxIconType::InfoIcon,
                 "You are about to overwrite " + juce::String ((int) m_pendingSongs.size()) + " songs.\nDo you want to continue?"))
        StartJob (SONG_JOB_IMPORT_SONGS, [this] (SongSetListThread& t) { t.songs = m_pendingSongs; });
}

void SongSetListDlg::RefreshSectionPresetLists()
{
    if (deviceManager == nullptr)
        return;
    juce::StringArray names;
    deviceManager->GetPresetNames (names, true);
    const int count = names.size();
    const int start = FirstPresetNumber (configuration);
    juce::StringArray numbers;
    FillNumberList (start, count, {}, "  ", numbers);

    // The picker shows an item's number column from its name and its name column from its text.
    juce::StringArray itemNumbers { "" }, texts { "None" };
    juce::Array<juce::int32> ids { 0 };
    juce::Array<bool> flags { false };
    for (int i = 0; i < count; ++i)
    {
        itemNumbers.add (numbers[i]);
        texts.add (names[i]);
        ids.add (i + 1);
        flags.add (false);
    }
    auto* picker = m_services.host != nullptr ? m_services.host->GetPicker() : nullptr;
    for (auto& dd : ddPreset)
        if (dd != nullptr)
        {
            dd->ClosePicker();
            dd->ClearItems();
            dd->m_numericMode = 0;
            dd->SetPickerItems (picker, itemNumbers, texts, ids, flags, -1);
        }
    // The new lists select nothing and show no text: every section's preset is
    // shown again now, not only once another reply or a song change comes.
    ++m_cacheRevision;
    m_tickWake.Wake();
    if (isVisible())
        RefreshDisplay();
}
