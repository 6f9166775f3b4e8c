// What reaches the songs window: its widgets' notifications, drops on the
// set-list table, the scene lists' opening, the picker's result, keys, the
// device manager's events, and showing and closing it.
#include "songs/SongSetListDlg.h"

#include "controls/picker/PickerWindow.h"
#include "device/DeviceEvents.h"
#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "panels/PanelServices.h"
#include "skin/DesktopOpener.h"
#include "skin/DialogService.h"
#include "skin/ProductName.h"
#include "widgets/KorFxReadout.h"
#include "widgets/ORNDrawableButton.h"
#include "widgets/ORNLabelComponent.h"
#include "widgets/ORNPaintedButton.h"

using namespace songparams;

namespace
{
// Both colours are 0xAARRGGBB: the veil is black at alpha 0x7f, about half transparent, and the
// panel is an opaque light grey.
constexpr juce::uint32 kVeil = 0x7f000000, kPanelColour = 0xffd5d5d5;
constexpr float kPanelRadius = 6.0f;

// Gives the place of the widget that sent a notification, or -1. The comparison is by address
// after a cast to ChangeBroadcaster, because in a class with several bases that subobject may not
// start where the widget does. Entries the skin did not supply are null and are passed over.
template <typename Array>
int IndexOf (const Array& widgets, const juce::ChangeBroadcaster* source)
{
    for (size_t i = 0; i < widgets.size(); ++i)
        if (widgets[i] != nullptr && static_cast<const juce::ChangeBroadcaster*> (widgets[i].get()) == source)
            return (int) i;
    return -1;
}

// The single-widget form of IndexOf. An absent widget matches nothing, not even a null source.
template <typename Widget>
bool Is (const std::unique_ptr<Widget>& widget, const juce::ChangeBroadcaster* source)
{
    return widget != nullptr && static_cast<const juce::ChangeBroadcaster*> (widget.get()) == source;
}
} // namespace

//==============================================================================
void SongSetListDlg::paint (juce::Graphics& g)
{
    if (! isVisible())
        return;
    // The veil covers the whole component first, so the panel must be drawn after it to stay
    // unshaded.
    g.fillAll (juce::Colour (kVeil));
    g.setColour (juce::Colour (kPanelColour));
    g.fillRoundedRectangle (kPanel.toFloat(), kPanelRadius);
}

// Returning true consumes Escape; with false the key goes on to the parent component.
bool SongSetListDlg::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        Close();
        return true;
    }
    return false;
}

void SongSetListDlg::ApplyScale (bool setTransform)
{
    // The design bounds are taken only while they are still empty, so later calls keep the first
    // size and not one set since.
    if (m_designBounds.getWidth() < 1 || m_designBounds.getHeight() < 1)
        m_designBounds = getBounds();
    if (setTransform)
        juce::Component::setTransform (juce::AffineTransform::scale ((float) m_scaleFactor));
    // The close button gets the factor by hand but is asked not to set a transform, since a
    // transform on this window already applies to its children.
    if (btnClose != nullptr)
    {
        btnClose->m_scaleFactor = m_scaleFactor;
        btnClose->ApplyScale (false);
    }
}

void SongSetListDlg::buttonClicked (juce::Button* button)
{
    if (button == btnClose.get())
        Close();
    else if (button == btnSearchClear.get() && editSearch != nullptr)
    {
        // The false argument suppresses the text-changed notification, so the filter has to be
        // applied explicitly on the next line.
        editSearch->setText ({}, false);
        ApplySearchFilter();
    }
    else if (button == svgHelpTextLink.get() && configuration != nullptr)
        DesktopOpener::OpenUrl (configuration->m_songsHelpUrl);
}

void SongSetListDlg::textEditorTextChanged (juce::TextEditor& editor)
{
    if (&editor == editSearch.get())
        ApplySearchFilter();
}

void SongSetListDlg::textEditorReturnKeyPressed (juce::TextEditor& editor)
{
    if (&editor != editSearch.get())
        return;
    ApplySearchFilter();
    // Moves the focus from the search field to the table, so that the arrow keys then walk through
    // the matches.
    if (m_songsTable != nullptr)
        m_songsTable->grabKeyboardFocus();
}

void SongSetListDlg::textEditorEscapeKeyPressed (juce::TextEditor& editor)
{
    // Escape in the search field acts like Return: the search text and its filter stay, and only
    // the focus moves.
    textEditorReturnKeyPressed (editor);
}

// Tells the senders apart by address: first the device manager, then the song picker, and anything
// else must be an ORNEffectParam. For those the notify reason picks the group of widgets to
// search, so one widget can send different reasons without setting off the wrong action.
void SongSetListDlg::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (deviceManager != nullptr && source == static_cast<juce::ChangeBroadcaster*> (deviceManager))
    {
        // Of the manager's events only the end of a preset-name refresh matters here, which
        // completes the loading that Open may have started.
        if (deviceManager->GetEvent() == DeviceEvent::refreshPresetNamesDone)
            RefreshSectionPresetLists();
        return;
    }
    if (m_songPicker != nullptr && source == static_cast<juce::ChangeBroadcaster*> (m_songPicker.get()))
    {
        juce::int32 first = 0;
        const auto result = m_songPicker->GetResult (first);
        // Both outcomes close the picker; other results leave it open. The choice was already
        // copied into `first`, so closing before the assignment loses nothing.
        if (result == PickerWindow::resultClosed || result == PickerWindow::resultChosen)
            m_songPicker->Close();
        // The picker counts songs from 0 while a slot stores song + 1, leaving 0 for an empty
        // slot: entry 4 is written as 5.
        if (result == PickerWindow::resultChosen)
            AssignPickedSong (first + 1);
        return;
    }

    auto* param = dynamic_cast<ORNEffectParam*> (source);
    if (param == nullptr)
        return;
    const int reason = param->GetNotifyReason();
    if (reason == kNotifyActivated)
    {
        // Set lists are stored from 0, so the button's place in the array is the value itself.
        if (const int i = IndexOf (btnActiveSetList, source); i >= 0)
            WriteValue (kActiveSetList, i);
        else if (const int k = IndexOf (btns, source); k >= 0)
            RecallSection (k);
    }
    else if (reason == kNotifyFocus)
    {
        // The arrow labels report a click with the focus reason, so this branch is where the menus
        // open.
        if (Is (labelNumberArrow, source))
            ShowSetListChoiceMenu();
        else if (Is (labelSetListTitleArrow, source))
            ShowSetListMenu();
        else if (Is (labelSongsTitleArrow, source))
            ShowSongsMenu();
        else if (Is (labelHeaderArrow, source))
            ShowSongMenu (GetSelectedSong(), labelHeaderArrow.get());
        else if (const int k = IndexOf (arrows, source); k >= 0)
            ShowSectionMenu (k);
    }
    else if (reason == kNotifyValueTyped)
    {
        // The two readouts hand over their text through GetDisplayText; the labels below are read
        // with getText.
        juce::String typed;
        if (Is (editNumber, source))
        {
            editNumber->GetDisplayText (typed);
            SelectSetListByNumber (typed);
        }
        else if (Is (editName, source))
        {
            editName->GetDisplayText (typed);
            CommitSetListName (typed);
        }
        else if (Is (editSongNum, source))
            GoToSongNumber (editSongNum->getText());
        else if (Is (editSongName, source))
            CommitSongName (editSongName->getText());
        else if (const int k = IndexOf (editSectionName, source); k >= 0)
            CommitSectionName (k, editSectionName[(size_t) k]->getText());
    }
    else if (reason == kNotifyValueChanged)
    {
        if (const int k = IndexOf (ddPreset, source); k >= 0)
            SetSectionPreset (k);
        else if (const int k2 = IndexOf (ddScene, source); k2 >= 0)
            SetSectionScene (k2);
    }
}

//==============================================================================
void SongSetListDlg::WriteValue (uint16_t param, juce::int32 value)
{
    // The value travels as a float. The cache is not touched here: the read-back requested next
    // brings the unit's own value, and the display follows that reply.
    SetParameter ({ kEffect, param, GENERIC_SET_PARAM, (float) value }, false, nullptr);
    RequestParamIndex (kEffect, param);
}

void SongSetListDlg::WriteName (uint16_t firstParam, const juce::String& text)
{
    // Surrounding blanks are removed before the text is split over the parameters, so a name of
    // blanks only is written as an empty one.
    SetNameParams (kEffect, firstParam, text.trim());
    RequestParamValue (kEffect, firstParam);
}

void SongSetListDlg::SelectSetListByNumber (const juce::String& typed)
{
    // An emptied field names no set list: nothing is written.
    const int n = typed.trim().getIntValue();
    // Typed numbers start at 1 and stored ones at 0, so "2" writes 1. Text without a leading
    // number reads as 0 and is dropped like any other number out of range.
    if (n >= 1 && n <= kSetListCount)
        WriteValue (kActiveSetList, n - 1);
}

void SongSetListDlg::CommitSetListName (const juce::String& text)
{
    // The name's parameter is computed from the active set list, so an index out of range must be
    // stopped before it addresses some other parameter.
    if (ValidSetList (m_activeSetList.current))
        WriteName (SetListName (m_activeSetList.current), text);
}

void SongSetListDlg::GoToSongNumber (const juce::String& typed)
{
    if (m_songsTable == nullptr)
        return;
    // Unlike the set-list number, this one is clamped: "200" becomes 128, and an empty field
    // becomes 1.
    const int n = juce::jlimit (1, kSongCount, typed.trim().getIntValue());
    // With fewer rows than the number asks for, the selection stays as it is.
    if (n - 1 < m_songsModel.getNumRows())
        m_songsTable->selectRow (n - 1);
}

void SongSetListDlg::CommitSongName (const juce::String& text)
{
    // The target is the song selected in the table; with no selection this is -1 and nothing is
    // written.
    const int song = GetSelectedSong();
    if (ValidSong (song))
        WriteName (SongName (song), text);
}

void SongSetListDlg::CommitSectionName (int section, const juce::String& text)
{
    const int song = GetSelectedSong();
    if (ValidSong (song) && ValidSection (section))
        WriteName (SectionName (song, section), text);
}

void SongSetListDlg::SetSectionPreset (int section)
{
    // Takes the song from the cached current-song state rather than from the table's selection, as
    // SetSectionScene does too.
    const int song = m_currentSong.current;
    if (ValidSong (song) && ValidSection (section) && ddPreset[(size_t) section] != nullptr)
        WriteValue (SectionPreset (song, section), ddPreset[(size_t) section]->GetSelectedId());
}

void SongSetListDlg::SetSectionScene (int section)
{
    const int song = m_currentSong.current;
    // The id is stored unchanged: 1 and up name a scene, and 0 is the "Default" entry that
    // dropDownAboutToShow adds.
    if (ValidSong (song) && ValidSection (section) && ddScene[(size_t) section] != nullptr)
        WriteValue (SectionScene (song, section), ddScene[(size_t) section]->GetSelectedId());
}

// Tries three sources in order: the section's own scene, the global fallback, then the default
// stored in the preset. The first two count from 1 with 0 for "not set", so a section scene of 3
// gives 2, and a section scene of 0 with a fallback of 5 gives 4. The section must already be
// valid, since it indexes the arrays unchecked.
juce::int32 SongSetListDlg::RecallScene (int section) const
{
    const auto k = (size_t) section;
    const int preset = m_sectionPresets[k].current;
    if (m_sectionScenes[k].current != 0)
        return m_sectionScenes[k].current - 1;
    if (m_sceneFallback.current != 0)
        return m_sceneFallback.current - 1;
    // The preset's own default is known only once its summary has arrived; until then the result
    // is the first scene, 0.
    if (preset >= 1 && preset <= kPresetCount && m_summaries[(size_t) preset - 1].valid)
        return m_summaries[(size_t) preset - 1].DefaultScene();
    return 0;
}

void SongSetListDlg::RecallSection (int section)
{
    if (! ValidSection (section))
        return;
    const int preset = m_sectionPresets[(size_t) section].current;
    // A section without a usable preset sends nothing at all, not even the scene change.
    if (preset < 1 || preset > kPresetCount)
        return;
    juce::MidiMessage message;
    codec.BuildPresetChange (message, preset - 1);
    // Stored presets count from 1 and the message from 0. The preset change goes out first because
    // the scene is one of that preset's scenes.
    SendRequest (message);
    codec.BuildSceneChange (message, RecallScene (section));
    SendRequest (message);
}

void SongSetListDlg::ApplySearchFilter()
{
    if (editSearch == nullptr || m_songsTable == nullptr)
        return;
    // The model filters its own copy of the names, so the copy is renewed from the cache before
    // each search.
    for (int s = 0; s < kSongCount; ++s)
        m_songsModel.songNames[(size_t) s] = m_songNames[(size_t) s].text1;
    m_songsModel.SetSearchText (editSearch->getText());
    m_songsTable->updateContent();
    m_songsTable->repaint();
    // A selection is a row number, and the filter can put another song in the same row. If row 2
    // showed song 2 and the matches are now 10, 40 and 77, it shows 77 with no change of selection
    // to report it, so the current song is set here.
    if (m_songsTable->getNumSelectedRows() > 0)
        SetCurrentSong (GetSelectedSong());
    else
        m_songsTable->selectRow (0);
}

void SongSetListDlg::AssignPickedSong (juce::int32 value)
{
    const int slot = GetSelectedSlot();
    if (ValidSlot (slot) && ValidSetList (m_activeSetList.current))
        WriteValue (Slot (m_activeSetList.current, slot), value);
}

//==============================================================================
std::array<juce::int32, kSetListSlots> SongSetListDlg::CachedSlots() const
{
    // These are the raw values, song + 1 or 0. Callers that write them back must first check
    // SlotsAreCurrent, or they could copy one set list over another.
    std::array<juce::int32, kSetListSlots> values {};
    for (int j = 0; j < kSetListSlots; ++j)
        values[(size_t) j] = m_slots[(size_t) j].current;
    return values;
}

std::array<juce::int32, kSetListSlots> SongSetListDlg::InsertSlot (const std::array<juce::int32, kSetListSlots>& slots,
                                                                  int position, juce::int32 value)
{
    std::vector<juce::int32> list (slots.begin(), slots.end());
    // The list briefly holds 33 entries and the copy below keeps the first 32. Inserting 7 at
    // position 2 of 5, 9, 12, ... gives 5, 9, 7, 12, ..., and the former last slot drops out.
    list.insert (list.begin() + juce::jlimit (0, (int) list.size(), position), value);
    std::array<juce::int32, kSetListSlots> out {};
    std::copy (list.begin(), list.begin() + kSetListSlots, out.begin());
    return out;
}

std::array<juce::int32, kSetListSlots> SongSetListDlg::MoveSlot (const std::array<juce::int32, kSetListSlots>& slots,
                                                                int from, int to, juce::int32 mode)
{
    std::vector<juce::int32> list (slots.begin(), slots.end());
    // `position` is the gap in the old numbering where the slot goes, so "after" is one further
    // than "before".
    const int position = mode == SETLIST_DROP_AFTER ? to + 1 : to;
    list.insert (list.begin() + juce::jlimit (0, (int) list.size(), position), slots[(size_t) from]);
    // The copy goes in before the original is removed, so an original at or behind the gap has
    // moved up by one. Moving 1 after 3 in a b c d e gives a b c d b e, and erasing 1 leaves a c d
    // b e. Moving 3 before 1 gives a d b c d e, and erasing 4 leaves a d b c e.
    list.erase (list.begin() + (from < position ? from : from + 1));
    std::array<juce::int32, kSetListSlots> out {};
    for (size_t j = 0; j < out.size(); ++j)
        out[j] = j < list.size() ? list[j] : 0;
    return out;
}

void SongSetListDlg::WriteSlots (const std::array<juce::int32, kSetListSlots>& values, int first, int last)
{
    // Both ends are included, and each slot costs a write and a read-back.
    for (int j = first; j <= last; ++j)
        WriteValue (Slot (m_activeSetList.current, j), values[(size_t) j]);
}

void SongSetListDlg::SongDropped (juce::int32 mode, juce::int32 row)
{
    // The dropped song is the one selected in the songs table; the drop itself brings only mode
    // and row.
    const int song = GetSelectedSong();
    const int t = m_activeSetList.current;
    if (! ValidSong (song) || ! ValidSetList (t) || ! ValidSlot (row))
        return;
    const juce::int32 value = song + 1;
    // Replacing one slot needs nothing from the cache. An insertion rewrites all 32 slots from it,
    // so it is ignored until the cache matches the active set list.
    if (mode == SETLIST_DROP_ONTO)
        WriteValue (Slot (t, row), value);
    else if ((mode == SETLIST_DROP_BEFORE || mode == SETLIST_DROP_AFTER) && SlotsAreCurrent())
        WriteSlots (InsertSlot (CachedSlots(), mode == SETLIST_DROP_AFTER ? row + 1 : row, value), 0, kSetListSlots - 1);
}

void SongSetListDlg::SlotMoved (juce::int32 mode, juce::int32 from, juce::int32 to)
{
    // Every move writes from the cache: a cache of another set list (or one
    // still being read) would be written over this one, so it waits.
    if (! ValidSlot (from) || ! ValidSlot (to) || ! SlotsAreCurrent())
        return;
    const auto slots = CachedSlots();
    // Dropping onto a row swaps the two slots, both taken from the snapshot above. Dropping
    // between rows changes nothing outside the span from `from` to `to`, so only that span is
    // written.
    if (mode == SETLIST_DROP_ONTO)
    {
        WriteValue (Slot (m_activeSetList.current, from), slots[(size_t) to]);
        WriteValue (Slot (m_activeSetList.current, to), slots[(size_t) from]);
    }
    else if (mode == SETLIST_DROP_BEFORE || mode == SETLIST_DROP_AFTER)
        WriteSlots (MoveSlot (slots, from, to, mode), juce::jmin (from, to), juce::jmax (from, to));
}

void SongSetListDlg::dropDownAboutToShow (Z7DropDownCtrl& dropDown)
{
    int k = -1;
    for (int i = 0; i < kSongSections; ++i)
        if (ddScene[(size_t) i].get() == &dropDown)
            k = i;
    // Preset lists also report here; only the scene lists are rebuilt on opening, because their
    // names depend on the section's preset.
    if (k < 0)
        return;
    const int preset = m_sectionPresets[(size_t) k].current;
    const int scene = m_sectionScenes[(size_t) k].current;
    // Without a valid summary the entries are just "S1", "S2" and so on.
    const bool named = preset >= 1 && preset <= kPresetCount && m_summaries[(size_t) preset - 1].valid;

    // `owned` deletes the items when this method returns; `items` merely points at them.
    juce::OwnedArray<DROPDOWN_ITEM> owned;
    juce::Array<const DROPDOWN_ITEM*> items;
    // This is a place in the list, not an id. "Default" comes after the scenes, at index
    // kSceneCount, so scene 0 keeps this start value while scene 3 selects index 2.
    int selected = kSceneCount;
    for (int n = 1; n <= kSceneCount; ++n)
    {
        auto* item = owned.add (new DROPDOWN_ITEM());
        item->id = n;
        // The list opens as the drop-down's own pop-up, which shows each item's text.
        item->text = "S" + juce::String (n) + (named ? ": " + m_summaries[(size_t) preset - 1].SceneName (n) : juce::String());
        items.add (item);
        if (scene == n)
            selected = n - 1;
    }
    auto* fallback = owned.add (new DROPDOWN_ITEM());
    fallback->id = 0;
    fallback->text = "Default";
    items.add (fallback);
    dropDown.SetPickerItemList (nullptr, items, selected);
}

//==============================================================================
void SongSetListDlg::Open (const DEVICE_INFO& device, bool presetNamesComplete)
{
    m_deviceInfo = device;
    // The codec must know the model before any message is built for this device.
    codec.m_modelId = device.modelId;
    // Exports still waiting from an earlier showing are dropped.
    m_songsExportPending = m_setListsExportPending = false;
    setVisible (true);
    toFront (false);
    if (m_songsTable != nullptr)
    {
        m_songsTable->updateContent();
        // A selection left from the last showing is kept; the first row is chosen only when there
        // is none.
        if (m_songsTable->getNumSelectedRows() == 0)
            m_songsTable->selectRow (0);
    }
    if (deviceManager != nullptr)
    {
        // Listening starts before the refresh below is queued, so its completion event cannot be
        // missed.
        deviceManager->addChangeListener (this);
        // Block polling rests while the window is open; Close must resume it.
        if (auto* polling = deviceManager->pollingThread.get())
            polling->SetBlockPollingPaused (true);
        // With all names present the preset lists are filled now. Otherwise a refresh is queued,
        // unless one is already active, and changeListenerCallback fills them when it ends.
        if (presetNamesComplete)
            RefreshSectionPresetLists();
        else if (! deviceManager->opRefreshPresetNames.active)
            deviceManager->PushOperation (&deviceManager->opRefreshPresetNames);
    }
    else if (presetNamesComplete)
        RefreshSectionPresetLists();
    setWantsKeyboardFocus (true);
    // JUCE gives focus only to a component that wants it and is on screen, hence the order and the
    // check.
    if (isShowing())
        grabKeyboardFocus();
}

void SongSetListDlg::Close()
{
    // Undoes what Open set up: polling resumes and the manager's events no longer arrive. The
    // cache and the table's selection are left for the next showing.
    if (deviceManager != nullptr)
    {
        if (auto* polling = deviceManager->pollingThread.get())
            polling->SetBlockPollingPaused (false);
        deviceManager->removeChangeListener (this);
    }
    setVisible (false);
    setWantsKeyboardFocus (false);
}
