// The songs window's cache of the unit's songs and set lists: the refresh
// cycle, the replies that fill it, what it shows, the jobs it collects and the
// exports it writes.
#include "songs/SongSetListDlg.h"

#include "controls/picker/PickerWindow.h"
#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "link/DeviceMessage.h"
#include "link/MidiProcessing.h"
#include "model/EffectManager.h"
#include "skin/DialogService.h"
#include "skin/LocalizedText.h"
#include "skin/ProductName.h"
#include "songs/SongFiles.h"
#include "widgets/KorFxReadout.h"
#include "widgets/ORNDrawableButton.h"
#include "widgets/ORNControlField.h"
#include "widgets/ORNLabelComponent.h"
#include "widgets/ORNLine.h"
#include "widgets/ORNPaintedButton.h"
#include "widgets/ORNProgressBar.h"
#include "device/PresetNumbers.h"

using namespace songparams;

namespace
{
/** The summary request's sub-function, as the unit's reply carries it. */
constexpr int kSummarySubFunctionRow = SUBFUNCTION_SONG_READ;
/** The catalogue text of a job that could not read everything. */
constexpr int kIncompleteReadText = 75;
constexpr const char* kIncompleteReadDefault =
    "The operation was not completed because one or more items could not be read from the device.";
/** Effect 1's parameter whose value names are the preset names. */
constexpr uint16_t kPresetNamesParam = 65535;

bool Lapsed (const FIELD_STATE& s, juce::uint32 now)
{
    return ! s.pending || (juce::uint32) (now - s.requestTime) >= (juce::uint32) s.timeoutMs;
}

void Consume (FIELD_STATE& s)
{
    s.previous = s.current;
    s.text1.clear();
    s.text2.clear();
    s.pending = false;
    s.replyCount = 0;
}
} // namespace

juce::int32 PRESET_SUMMARY::DefaultScene() const noexcept
{
    return (juce::int32) juce::ByteOrder::littleEndianInt (data.data() + kDefaultScene);
}

juce::String PRESET_SUMMARY::SceneName (int n) const
{
    if (n < 1 || n > kSceneCount)
        return {};
    const auto* at = data.data() + kSceneNames + kSceneNameLength * (n - 1);
    juce::String name;
    for (int i = 0; i < kSceneNameLength && at[i] != 0; ++i)
        name += juce::String::charToString ((juce::juce_wchar) at[i]);
    return name;
}

//==============================================================================
SongSetListDlg::SongSetListDlg (const SERVICES& services)
    : Z7ComponentComm (services.comm), m_services (services), m_summaries ((size_t) kPresetCount)
{
    wakeOnRequest = &m_tickWake;
    m_slotSetList.fill (-1);
    m_sectionNameSong.fill (-1);
    m_sectionPresetSong.fill (-1);
    m_sectionSceneSong.fill (-1);
    m_currentSong.current = -1;
    m_setListModel.owner = this;
    m_songsModel.owner = this;
    if (m_services.clock)
        SetClock (m_services.clock);

    setBounds (0, 0, kWidth, kHeight);
    m_designBounds = getBounds();
    InitializeSkinComponents();
    // The first cycle after the window is shown asks for everything (counter 0, seen -1).
    watchCounter.Add ((int16_t) kEffect);
    setVisible (false);
}

SongSetListDlg::~SongSetListDlg()
{
    // A running job is asked to stop and joined; its requests give up on the
    // request, so this does not wait long, and it is never killed.
    if (m_thread != nullptr)
    {
        m_thread->signalThreadShouldExit();
        if (! m_thread->waitForThreadToExit (kJobStopWaitMs))
            m_thread->waitForThreadToExit (-1);
        m_thread.reset();
    }
    if (m_songsTable != nullptr)
        m_songsTable->setLookAndFeel (nullptr);
    if (deviceManager != nullptr)
        deviceManager->removeChangeListener (this); // still registered when the window was open at shutdown
    CancelRequests();
}

juce::uint32 SongSetListDlg::Clock() const
{
    return Now();
}

int SongSetListDlg::RefreshPeriod() const
{
    auto* config = m_services.comm.configuration;
    return config != nullptr ? config->GetTiming (OstraGlobalConfiguration::timingCount - 1) : 0;
}

//==============================================================================
void SongSetListDlg::Update (juce::uint32 now, int queued)
{
    // An idle tick of the shown window is two comparisons more than one of the hidden window.
    if (isVisible())
    {
        if (m_thread == nullptr && (juce::uint32) (now - m_lastRefresh) > (juce::uint32) juce::jmax (0, m_lastPeriod))
            RunRefreshCycle (now, queued);
        if (m_shownRevision != m_cacheRevision)
            RefreshDisplay();
    }
    if (m_thread != nullptr)
        CollectJob();
    if (m_songsExportPending || m_setListsExportPending)
        WritePendingExport();
    ProcessReplies();
}

bool SongSetListDlg::CanRest() const
{
    return ! isVisible() && m_thread == nullptr && ! m_songsExportPending && ! m_setListsExportPending && HasNothingToPump();
}

void SongSetListDlg::RequestIndex (FIELD_STATE& state, uint16_t param, juce::uint32 now)
{
    state.pending = true;
    state.requestTime = now;
    RequestParamIndex (kEffect, param);
}

void SongSetListDlg::RequestText (FIELD_STATE& state, uint16_t param, juce::uint32 now)
{
    state.pending = true;
    state.requestTime = now;
    RequestParamValue (kEffect, param);
}

void SongSetListDlg::RunRefreshCycle (juce::uint32 now, int queued)
{
    const int period = m_lastPeriod = RefreshPeriod();
    if (period <= 0 || (juce::uint32) (now - m_lastRefresh) <= (juce::uint32) period || queued > kMaxQueuedForRefresh)
        return;
    m_lastRefresh = now;

    auto* entry = watchCounter.FindEntry ((int16_t) kEffect);
    const bool changed = entry != nullptr && entry->current != entry->seen;
    if (changed)
    {
        RequestIndex (m_sceneFallback, kSceneFallback, now);
        for (int s = 0; s < kSongCount; ++s)
            RequestText (m_songNames[(size_t) s], SongName (s), now);
        RequestIndex (m_activeSetList, kActiveSetList, now);
        for (int t = 0; t < kSetListCount; ++t)
            RequestText (m_setListNames[(size_t) t], SetListName (t), now);
    }

    const int active = m_activeSetList.current;
    if ((m_activeSetList.Changed() || changed) && ValidSetList (active))
        for (int j = 0; j < kSetListSlots; ++j)
            RequestIndex (m_slots[(size_t) j], Slot (active, j), now);

    const int song = m_currentSong.current;
    if ((m_currentSong.Changed() || changed) && ValidSong (song))
        for (int k = 0; k < kSongSections; ++k)
        {
            RequestText (m_sectionNames[(size_t) k], SectionName (song, k), now);
            RequestIndex (m_sectionPresets[(size_t) k], SectionPreset (song, k), now);
            RequestIndex (m_sectionScenes[(size_t) k], SectionScene (song, k), now);
        }

    Consume (m_activeSetList);
    Consume (m_currentSong);
    watchCounter.MarkAllSeen();
    RefreshWatchedParams();
}

//==============================================================================
void SongSetListDlg::RefreshDisplay()
{
    if (m_shownRevision == m_cacheRevision)
        return;
    m_shownRevision = m_cacheRevision;
    bool editing = false; // a field being edited is shown once its editing ends
    auto show = [&] (juce::Label* field, const juce::String& text) {
        if (field == nullptr)
            return;
        if (field->isBeingEdited())
            editing = true;
        else
            field->setText (text, juce::dontSendNotification);
    };
    const int active = m_activeSetList.current;
    for (int i = 0; i < kSetListCount; ++i)
        if (auto& b = btnActiveSetList[(size_t) i])
            b->setToggleState (active == i, juce::dontSendNotification);
    if (editNumber != nullptr)
    {
        if (editNumber->IsEditingText())
            editing = true;
        else
            editNumber->SetValueText (juce::String (active + 1));
    }

    if (m_songsTable != nullptr && m_songsTable->getNumSelectedRows() > 0)
        ShowSelectedSong (show);
    if (editing)
        m_shownRevision = m_cacheRevision - 1;
}

void SongSetListDlg::ShowSelectedSong (const std::function<void (juce::Label*, const juce::String&)>& show)
{
    const int row = m_songsTable->getSelectedRow (0);
    show (editSongNum.get(), m_songsModel.GetRowNumberText (row));
    show (editSongName.get(), m_songsModel.GetRowNameText (row));

    const auto* presetNames =
        effectManager != nullptr ? effectManager->FindParamDefinition (kEffect, kPresetNamesParam) : nullptr;
    const int offset = FirstPresetNumber (configuration);
    for (int k = 0; k < kSongSections; ++k)
    {
        const auto kk = (size_t) k;
        const int preset = m_sectionPresets[kk].current;
        const int scene = m_sectionScenes[kk].current;
        const int p = preset - 1;
        show (editSectionName[kk].get(), m_sectionNames[kk].text1);
        if (auto& dd = ddPreset[kk])
        {
            dd->SetSelectedId (preset, false);
            dd->UpdateDisplayedText (preset == 0 ? juce::String ("None") : juce::String (p + offset));
        }
        if (auto& dd = ddScene[kk])
            dd->UpdateDisplayedText (scene == 0 ? juce::String ("Default") : "S" + juce::String (scene));
        if (auto& label = labelSceneName[kk])
        {
            juce::String text;
            if (scene == 0)
                text = "(Default Scene)";
            else if (scene <= kSceneCount && p >= 0 && p < kPresetCount && m_summaries[(size_t) p].valid)
                text = m_summaries[(size_t) p].SceneName (scene);
            label->setText (text, juce::dontSendNotification);
        }
        if (auto& label = labelPresetName[kk])
        {
            juce::String name;
            if (preset != 0 && presetNames != nullptr && presetNames->GetValueName (p, name))
                name = name.trim();
            else
                name.clear();
            label->setText (name, juce::dontSendNotification);
        }
    }
}

//==============================================================================
juce::Array<juce::Component*> SongSetListDlg::LockableControls() const
{
    juce::Array<juce::Component*> list;
    auto add = [&] (juce::Component* c) {
        if (c != nullptr)
            list.add (c);
    };
    for (auto& b : btnActiveSetList)
        add (b.get());
    add (labelSetListTitleArrow.get());
    add (labelNumberArrow.get());
    add (editNumber.get());
    add (editName.get());
    add (m_setListTable.get());
    add (m_songsTable.get());
    add (labelSongsTitleArrow.get());
    add (editSearch.get());
    add (btnSearchClear.get());
    add (labelHeaderArrow.get());
    add (editSongNum.get());
    add (editSongName.get());
    for (int k = 0; k < kSongSections; ++k)
    {
        const auto kk = (size_t) k;
        add (btns[kk].get());
        add (arrows[kk].get());
        add (editSectionName[kk].get());
        add (ddPreset[kk].get());
        add (ddScene[kk].get());
    }
    return list;
}

void SongSetListDlg::SetControlsEnabled (bool enabled)
{
    m_controlsEnabled = enabled;
    for (auto* c : LockableControls())
        c->setEnabled (enabled);
}

bool SongSetListDlg::StartJob (SONG_JOB job, const std::function<void (SongSetListThread&)>& setUp)
{
    if (m_thread != nullptr)
        return false;
    auto thread = std::make_unique<SongSetListThread> (m_services.threads, m_deviceInfo);
    thread->job = job;
    if (setUp)
        setUp (*thread);
    if (! thread->startThread())
        return false;
    m_thread = std::move (thread);
    m_tickWake.Wake(); // the tick collects the job, shown or not
    return true;
}

void SongSetListDlg::CollectJob()
{
    const int job = m_thread->job;
    if (m_thread->isThreadRunning())
    {
        // Deleting a slot and clearing every song lock the window while they run.
        const bool locks = job == SONG_JOB_DELETE_SLOT || job == SONG_JOB_CLEAR_ALL_SONGS;
        if (m_controlsEnabled == locks)
            SetControlsEnabled (! locks);
        if (progressBar != nullptr)
        {
            juce::String text;
            m_thread->GetProgressText (text);
            progressBar->SetDisplayText (text);
            progressBar->setVisible (true);
        }
        return;
    }

    const bool failed = m_thread->failed;
    bool report = false;
    switch (job)
    {
        case SONG_JOB_EXPORT_SET_LISTS:
            m_pendingSetLists.clear();
            if (failed)
                report = true;
            else
            {
                m_pendingSetLists = m_thread->setLists;
                m_setListsExportPending = true;
            }
            break;
        case SONG_JOB_EXPORT_SONGS:
            m_pendingSongs.clear();
            if (failed)
                report = true;
            else
            {
                m_pendingSongs = m_thread->songs;
                m_songsExportPending = true;
            }
            break;
        case SONG_JOB_READ_SONG:
            m_songClipboard = m_thread->songRecord;
            m_songClipboardValid = ! failed;
            report = failed;
            break;
        case SONG_JOB_DELETE_SLOT:
            // A slot read failed and the shift stopped there: say so, as for the reads above.
            report = failed;
            break;
        default:
            break;
    }
    m_thread.reset();
    SetControlsEnabled (true);
    if (progressBar != nullptr)
        progressBar->setVisible (false);
    if (report)
    {
        const auto text = m_services.localizedText != nullptr ? m_services.localizedText->GetText (kIncompleteReadText)
                                                               : juce::String();
        DialogService::Get().ShowAlertAsync (juce::MessageBoxIconType::WarningIcon, kProductName,
                                             text.isNotEmpty() ? text : juce::String (kIncompleteReadDefault));
    }
}

void SongSetListDlg::WritePendingExport()
{
    auto* config = m_services.comm.configuration;
    juce::String fallbackFolder;
    auto& folder = config != nullptr ? config->m_lastFileFolder : fallbackFolder;
    // The flag goes before the dialog: the tick runs on while it is open.
    if (m_songsExportPending)
    {
        m_songsExportPending = false;
        SongFiles::ExportSongs (DialogService::Get(), folder, m_pendingSongs, m_deviceInfo);
    }
    else if (m_setListsExportPending)
    {
        m_setListsExportPending = false;
        SongFiles::ExportSetLists (DialogService::Get(), folder, m_pendingSetLists, m_deviceInfo);
    }
}

//==============================================================================
void SongSetListDlg::RequestSummary (int preset, juce::uint32 now)
{
    auto& summary = m_summaries[(size_t) preset];
    juce::MidiMessage message;
    codec.BuildGetSongRequest (message, preset);
    SendRequest (message);
    summary.valid = false;
    summary.request.pending = true;
    summary.request.requestTime = now;
}

void SongSetListDlg::HandleParamReply (DeviceMessage* request)
{
    juce::MidiMessage reply;
    if (request == nullptr || ! request->GetReply (reply, 0))
        return;
    const auto* raw = reply.getRawData();
    const int size = reply.getRawDataSize();
    const int summarySub = GetModelSubFunction (kSummarySubFunctionRow, codec.m_modelId);
    if (size < 9 || raw[5] != kGenericFunctionId || ((raw[6] & 0x7F) | ((raw[7] & 0x7F) << 7)) != summarySub)
    {
        Z7ComponentComm::HandleParamReply (request);
        return;
    }
    auto& half = genericRecord->reply;
    ParseGenericReply (reply, half);
    if (half.status != 0 || half.dataLength != PRESET_SUMMARY::kReplyLength)
        return;
    const auto n = (juce::int32) juce::ByteOrder::littleEndianInt (half.data);
    if (n < 0 || n >= kPresetCount)
        return;
    auto& summary = m_summaries[(size_t) n];
    summary.request.pending = false;
    summary.preset = n;
    summary.data.fill (0);
    std::memcpy (summary.data.data(), half.data + 4, (size_t) PRESET_SUMMARY::kStoredLength);
    summary.valid = true;
    ++m_cacheRevision;
}

void SongSetListDlg::OnParamValue (const PARAM_VALUE& v)
{
    if (v.effectId != kEffect)
        return;
    ++m_cacheRevision;
    const int id = v.paramId;
    const auto text = v.displayText;
    if (id >= kSetListNames && id <= kSetListNamesEnd)
    {
        const int t = (id - kSetListNames) / kNameParams;
        auto& state = m_setListNames[(size_t) t];
        state.text1 = text;
        state.pending = false;
        if (t == m_activeSetList.current && editName != nullptr && ! editName->IsEditingText())
            editName->SetValueText (text);
    }
    else if (id >= kSongNames && id <= kSongNamesEnd)
    {
        const int s = (id - kSongNames) / kNameParams;
        auto& state = m_songNames[(size_t) s];
        state.text1 = text;
        state.pending = false;
        m_songsModel.songNames[(size_t) s] = text;
        if (m_songsTable != nullptr)
            m_songsTable->repaintRow (s);
    }
    else if (id >= kSectionNames && id <= kSectionNamesEnd)
    {
        const int k = ((id - kSectionNames) % 30) / kNameParams;
        auto& state = m_sectionNames[(size_t) k];
        state.text1 = text;
        state.pending = false;
        m_sectionNameSong[(size_t) k] = (id - kSectionNames) / 30;
    }
}

void SongSetListDlg::OnParamIndex (const PARAM_VALUE& v)
{
    if (v.effectId != kEffect)
        return;
    ++m_cacheRevision;
    const int id = v.paramId;
    const auto value = v.valueIndex;
    if (id == kActiveSetList)
        m_activeSetList.Receive (value);
    else if (id == kSceneFallback)
        m_sceneFallback.Receive (value);
    else if (id >= kSlotParams && id <= kSlotParamsEnd)
    {
        const int j = (id - kSlotParams) % kSetListSlots;
        m_slots[(size_t) j].Receive (value);
        m_slotSetList[(size_t) j] = (id - kSlotParams) / kSetListSlots;
        if (value == 0)
            m_setListModel.slotTexts[(size_t) j].clear();
        else if (value >= 1 && value <= kSongCount)
            m_setListModel.slotTexts[(size_t) j] = m_songNames[(size_t) value - 1].text1;
        if (m_setListTable != nullptr)
            m_setListTable->repaintRow (j);
    }
    else if (id >= kSectionPresets && id <= kSectionPresetsEnd)
    {
        const int k = (id - kSectionPresets) % kSongSections;
        m_sectionPresets[(size_t) k].Receive (value);
        m_sectionPresetSong[(size_t) k] = (id - kSectionPresets) / kSongSections;
        if (value >= 1 && value <= kPresetCount && Lapsed (m_summaries[(size_t) value - 1].request, Clock()))
            RequestSummary (value - 1, Clock());
    }
    else if (id >= kSectionScenes && id <= kSectionScenesEnd)
    {
        const int k = (id - kSectionScenes) % kSongSections;
        m_sectionScenes[(size_t) k].Receive (value);
        m_sectionSceneSong[(size_t) k] = (id - kSectionScenes) / kSongSections;
    }
}

bool SongSetListDlg::SlotsAreCurrent() const
{
    const int active = m_activeSetList.current;
    if (! ValidSetList (active))
        return false;
    for (int j = 0; j < kSetListSlots; ++j)
        if (m_slotSetList[(size_t) j] != active || (m_slots[(size_t) j].pending && ! Lapsed (m_slots[(size_t) j], Clock())))
            return false;
    return true;
}

bool SongSetListDlg::SectionsAreCurrent() const
{
    const int song = m_currentSong.current;
    if (! ValidSong (song))
        return false;
    for (int k = 0; k < kSongSections; ++k)
    {
        const auto kk = (size_t) k;
        if (m_sectionNameSong[kk] != song || m_sectionPresetSong[kk] != song || m_sectionSceneSong[kk] != song)
            return false;
    }
    return true;
}

void SongSetListDlg::SetCurrentSong (int song)
{
    m_currentSong.Receive (song);
    ++m_cacheRevision;
}
