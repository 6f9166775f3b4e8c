#include "songs/SongSetListThread.h"

#include "songs/SongFiles.h"
#include "songs/SongParams.h"

using namespace songparams;

namespace
{
/** The write of a value, and the blanking of a name by the clearing jobs. */
constexpr int kWriteSubFunction = GENERIC_SET_PARAM;
constexpr int kBlankSubFunction = GENERIC_SET_PARAM_DOUBLE_CLICK;
} // namespace

SongSetListThread::SongSetListThread (const DeviceThreadContext& context, const DEVICE_INFO& identity)
    : DeviceManagerThread (context, identity, juce::String())
{
}

SongSetListThread::~SongSetListThread()
{
    // Joined, never killed: every wait of the job gives up on the exit request.
    signalThreadShouldExit();
    waitForThreadToExit (-1);
}

void SongSetListThread::run()
{
    failed = false;
    if (m_transport == nullptr)
    {
        failed = true;
        SetJobResult (JOB_RESULT_NO_TRANSPORT);
        return;
    }
    RunJob();
    if (threadShouldExit())
        failed = true;
    SetJobResult (threadShouldExit() ? JOB_RESULT_STOPPED : failed ? JOB_RESULT_FAILED : JOB_RESULT_DONE);
}

void SongSetListThread::RunJob()
{
    // Jobs on one song or section touch nothing when it names none the unit has.
    const bool songJob = job >= SONG_JOB_CLEAR_SECTION && job <= SONG_JOB_WRITE_SONG;
    const bool sectionJob = job >= SONG_JOB_CLEAR_SECTION && job <= SONG_JOB_SWAP_SECTIONS;
    const bool pairJob = job == SONG_JOB_COPY_SECTION || job == SONG_JOB_SWAP_SECTIONS;
    if ((songJob && ! ValidSong (song)) || (sectionJob && ! ValidSection (section))
        || (pairJob && ! ValidSection (targetSection)))
    {
        failed = true;
        return;
    }

    switch (job)
    {
        case SONG_JOB_DELETE_SLOT: DeleteSlot(); break;
        case SONG_JOB_CLEAR_SET_LIST: ClearSetList(); break;
        case SONG_JOB_EXPORT_SET_LISTS: ExportSetLists(); break;
        case SONG_JOB_IMPORT_SET_LISTS: ImportSetLists(); break;
        case SONG_JOB_CLEAR_SECTION: ClearSection (song, section); break;
        case SONG_JOB_COPY_SECTION: CopySection(); break;
        case SONG_JOB_SWAP_SECTIONS: SwapSections(); break;
        case SONG_JOB_SET_ALL_PRESETS: SetAllPresets(); break;
        case SONG_JOB_CLEAR_SONG: ClearSong (song); break;
        case SONG_JOB_READ_SONG: ReadSong (song, songRecord); break;
        case SONG_JOB_WRITE_SONG: WriteSong (song, songRecord); break;
        case SONG_JOB_CLEAR_ALL_SONGS: ClearAllSongs(); break;
        case SONG_JOB_EXPORT_SONGS: ExportSongs(); break;
        case SONG_JOB_IMPORT_SONGS: ImportSongs(); break;
        default: failed = true; break;
    }
}

//==============================================================================
bool SongSetListThread::ReadIndex (uint16_t param, int32_t& value)
{
    return GetParamIndex (kEffect, param, value);
}

void SongSetListThread::Write (uint16_t param, int32_t value)
{
    SendParamAndWait (kEffect, param, kWriteSubFunction, (float) value);
}

void SongSetListThread::SetNameParams (uint16_t effect, uint16_t firstParam, const juce::String& text)
{
    const auto name = SongFiles::MakePrintableAscii (text).trim().substring (0, kSongNameLength);
    uint8_t field[kSongNameLength] {};
    for (int i = 0; i < name.length(); ++i)
        field[i] = (uint8_t) name[i];
    for (int i = 0; i < kNameParams; ++i)
        SendParamAndWait (effect, (uint16_t) (firstParam + i), kWriteSubFunction,
                          (float) (field[2 * i] + 256 * field[2 * i + 1]));
}

void SongSetListThread::ClearSection (int s, int k)
{
    for (int i = 0; i < kNameParams; ++i)
        SendParamAndWait (kEffect, (uint16_t) (SectionName (s, k) + i), kBlankSubFunction, 0.0f);
    Write (SectionPreset (s, k), 0);
    Write (SectionScene (s, k), 0);
}

void SongSetListThread::ClearSong (int s)
{
    for (int k = kSongSections - 1; k >= 0; --k)
    {
        if (threadShouldExit())
            return;
        ClearSection (s, k);
    }
    for (int i = 0; i < kNameParams; ++i)
    {
        if (threadShouldExit())
            return;
        SendParamAndWait (kEffect, (uint16_t) (SongName (s) + i), kBlankSubFunction, 0.0f);
    }
}

void SongSetListThread::ReadSong (int s, SONG_DATA& record)
{
    record = SONG_DATA {};
    record.id = s;
    float value;
    if (! GetParamValue (kEffect, SongName (s), value, record.name))
        failed = true;
    for (int k = 0; k < kSongSections; ++k)
    {
        if (threadShouldExit())
            return;
        auto& section = record.sections[(size_t) k];
        if (! GetParamValue (kEffect, SectionName (s, k), value, section.name))
            failed = true;
        if (! ReadIndex (SectionPreset (s, k), section.preset))
            failed = true;
        if (! ReadIndex (SectionScene (s, k), section.scene))
            failed = true;
    }
}

void SongSetListThread::WriteSong (int s, const SONG_DATA& record)
{
    SetNameParams (kEffect, SongName (s), record.name);
    for (int k = 0; k < kSongSections; ++k)
    {
        if (threadShouldExit())
            return;
        const auto& section = record.sections[(size_t) k];
        SetNameParams (kEffect, SectionName (s, k), section.name);
        Write (SectionPreset (s, k), section.preset);
        Write (SectionScene (s, k), section.scene);
    }
}

//==============================================================================
void SongSetListThread::DeleteSlot()
{
    SetProgressText ("SetList: deleting song from setlist");
    if (! ValidSlot (slot) || ! ValidSetList (setList))
        return;
    // A failed read stops the shift where it is: going on would write one
    // song twice and lose the one behind it.
    for (int k = slot; k < kSetListSlots - 1; ++k)
    {
        int32_t next = 0;
        if (! ReadIndex (Slot (setList, k + 1), next))
        {
            failed = true;
            return;
        }
        Write (Slot (setList, k), next);
        if (threadShouldExit())
            return;
    }
    Write (Slot (setList, kSetListSlots - 1), 0);
}

void SongSetListThread::ClearSetList()
{
    if (! ValidSetList (setList))
    {
        failed = true;
        return;
    }
    for (int j = 0; j < kSetListSlots; ++j)
    {
        SetProgressText ("Clearing SetList Song: " + juce::String (j + 1) + " of " + juce::String (kSetListSlots));
        Write (Slot (setList, j), 0);
        if (threadShouldExit())
            return;
    }
}

std::vector<int> SongSetListThread::TargetSetLists() const
{
    if (setList < 0)
        return { 0, 1, 2, 3 };
    if (ValidSetList (setList))
        return { setList };
    return {};
}

void SongSetListThread::ExportSetLists()
{
    setLists.clear();
    for (const int t : TargetSetLists())
    {
        if (threadShouldExit())
            break;
        SETLIST_DATA record;
        record.id = t;
        float value;
        if (! GetParamValue (kEffect, SetListName (t), value, record.name))
            failed = true;
        for (int j = 0; j < kSetListSlots; ++j)
        {
            if (threadShouldExit())
                break;
            SetProgressText ("Exporting Setlist " + juce::String (t + 1) + ": Song " + juce::String (j + 1) + " of "
                             + juce::String (kSetListSlots));
            int32_t v = 0;
            if (! ReadIndex (Slot (t, j), v))
            {
                failed = true;
                v = 0;
            }
            record.songs[(size_t) j] = v;
        }
        setLists.push_back (record);
    }
    SetProgressText ("Export complete.");
}

void SongSetListThread::ImportSetLists()
{
    const auto targets = TargetSetLists();
    for (size_t p = 0; p < targets.size() && p < setLists.size(); ++p)
    {
        if (threadShouldExit())
            break;
        const int t = targets[p];
        const auto& record = setLists[p];
        SetNameParams (kEffect, SetListName (t), record.name);
        for (int j = 0; j < kSetListSlots; ++j)
        {
            if (threadShouldExit())
                break;
            SetProgressText ("Importing Setlist to " + juce::String (t + 1) + ": Song " + juce::String (j + 1) + " of "
                             + juce::String (kSetListSlots));
            Write (Slot (t, j), record.songs[(size_t) j]);
        }
    }
    SetProgressText ("Import complete.");
}

void SongSetListThread::CopySection()
{
    // Raw integer reads carry a name parameter's two characters exactly.
    for (int i = 0; i < kSectionParams; ++i)
    {
        int32_t v = 0;
        if (ReadIndex (SectionParam (song, section, i), v))
            Write (SectionParam (song, targetSection, i), v);
    }
}

void SongSetListThread::SwapSections()
{
    SetProgressText ("Swapping song sections...");
    // A pair of which either read failed is left as it is: writing it would
    // put a value on the unit that was never read.
    for (int i = 0; i < kSectionParams; ++i)
    {
        int32_t a = 0, b = 0;
        const bool readA = ReadIndex (SectionParam (song, section, i), a);
        const bool readB = ReadIndex (SectionParam (song, targetSection, i), b);
        if (! readA || ! readB)
            continue;
        Write (SectionParam (song, targetSection, i), a);
        Write (SectionParam (song, section, i), b);
    }
}

void SongSetListThread::SetAllPresets()
{
    SetProgressText ("Setting song sections to preset...");
    for (int k = 0; k < kSongSections; ++k)
        Write (SectionPreset (song, k), presetValue);
}

void SongSetListThread::ClearAllSongs()
{
    for (int s = 0; s < kSongCount; ++s)
    {
        if (threadShouldExit())
            break;
        SetProgressText ("Clearing Song: " + juce::String (s + 1) + " of " + juce::String (kSongCount));
        ClearSong (s);
    }
    SetProgressText ("Clear complete.");
}

void SongSetListThread::ExportSongs()
{
    songs.clear();
    for (int s = 0; s < kSongCount; ++s)
    {
        if (threadShouldExit())
            break;
        SetProgressText ("Exporting Song: " + juce::String (s + 1) + " of " + juce::String (kSongCount));
        SONG_DATA record;
        ReadSong (s, record);
        songs.push_back (record);
    }
    SetProgressText ("Export complete.");
}

void SongSetListThread::ImportSongs()
{
    for (size_t p = 0; p < songs.size(); ++p)
    {
        if (threadShouldExit())
            break;
        SetProgressText ("Importing Song: " + juce::String ((int) p + 1) + " of " + juce::String ((int) songs.size()));
        if (ValidSong (songs[p].id))
            WriteSong (songs[p].id, songs[p]);
    }
    SetProgressText ("Import complete.");
}
