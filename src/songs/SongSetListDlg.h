#pragma once
// The songs window: the unit's 128 songs (six sections each, every section a
// preset and a scene) and its four set lists of 32 song slots, all parameters
// of the global block. The window keeps a cache of what it shows, refreshes
// it when the unit's change counter of the global block moves, sends single
// edits at once with a read-back, and runs every multi-request operation as a
// job of its worker thread (SongSetListThread). The main window calls Update
// once per tick as the last of its panel refreshes.
//
// Files: SongSetListDlg.cpp (cache, refresh, replies, jobs, exports),
// SongSetListSkin.cpp (construction from the skin), SongSetListTables.cpp
// (the two tables), SongSetListEvents.cpp (widget events, drops, show and
// close) and SongSetListCommands.cpp (menus, clipboards, imports).
#include "controls/widgets/Z7DropDownCtrl.h"
#include "device/DeviceRecords.h"
#include "device/Z7ComponentComm.h"
#include "link/DeviceIdentity.h"
#include "model/ORNEffectParam.h"
#include "songs/SongParams.h"
#include "songs/SongRecords.h"
#include "songs/SongSetListThread.h"
#include "widgets/ORNResizableComponent.h"
#include "skin/TickWake.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class KorFxReadout;
class LocalizedText;
class ORNControlField;
class ORNDrawableButton;
class ORNLabelComponent;
class ORNLine;
class ORNPaintedButton;
class ORNProgressBar;
class OstraControlManager;
class PickerWindow;
class SkinManager;
class SongSetListDlg;
struct PanelHost;

/** The cached state of one unit parameter the window shows: `pending`,
    `requestTime` and `timeoutMs` make a flag that lapses 3000 ms after it was
    set, `replyCount` counts replies since the window last consumed them,
    `previous` is the value before the last reply, `current` the last integer
    reply and `text1` the last text reply. */
using FIELD_STATE = REFRESH_TRACKER;

/** What the unit reports about one stored preset: its default scene and the
    names of its eight scenes. */
struct PRESET_SUMMARY
{
    /** Size of the reply's data block: the preset number, then the stored bytes. */
    static constexpr int kReplyLength = 304;
    static constexpr int kStoredLength = 300;
    static constexpr int kAreaLength = 492;
    /** Places in the stored bytes. */
    static constexpr int kDefaultScene = 4;
    static constexpr int kSceneNames = 44;
    static constexpr int kSceneNameLength = 32;

    FIELD_STATE request; // pending while a summary request is outstanding
    bool valid = false;
    juce::int32 preset = 0;
    std::array<juce::uint8, kAreaLength> data {};

    juce::int32 DefaultScene() const noexcept;
    /** Scene n (1-8) as Latin-1 text, up to the first zero byte. */
    juce::String SceneName (int n) const;
};

/** Where a drop on the set-list table goes. */
enum SETLIST_DROP_MODE : juce::int32
{
    SETLIST_DROP_NONE = 0,
    SETLIST_DROP_ONTO = 1,   // replace or swap
    SETLIST_DROP_BEFORE = 2,
    SETLIST_DROP_AFTER = 3
};

/** The set-list table: the 32 slots of the active set list, a drop target
    for rows of the songs table and of itself. */
class SetListTable : public juce::TableListBox, public juce::DragAndDropTarget
{
public:
    struct Listener
    {
        virtual ~Listener() = default;
        /** A row of the songs table was dropped onto a row. */
        virtual void SongDropped (juce::int32 mode, juce::int32 row) = 0;
        /** A row of this table was dropped onto a row. */
        virtual void SlotMoved (juce::int32 mode, juce::int32 fromRow, juce::int32 toRow) = 0;
    };

    class SetListModel : public juce::TableListBoxModel
    {
    public:
        int getNumRows() override { return kSetListSlots; }
        void paintRowBackground (juce::Graphics& g, int row, int width, int height, bool selected) override;
        void paintCell (juce::Graphics& g, int row, int column, int width, int height, bool selected) override;
        void cellClicked (int row, int column, const juce::MouseEvent& e) override;
        void cellDoubleClicked (int row, int column, const juce::MouseEvent& e) override;
        void deleteKeyPressed (int lastRowSelected) override;
        void returnKeyPressed (int lastRowSelected) override;
        juce::var getDragSourceDescription (const juce::SparseSet<int>& rows) override;

        /** The slot's text as a cell shows it: trimmed, "<Empty>" when empty. */
        juce::String GetCellText (int row) const;

        std::array<juce::String, kSetListSlots> slotTexts;
        juce::Font font;
        juce::uint32 textColour = 0;
        juce::int32 dropMode = SETLIST_DROP_NONE;
        juce::int32 hoverRow = -1;
        juce::int32 draggedRow = -1;
        SongSetListDlg* owner = nullptr;
        /** The table the model paints (for the first selected row and the repaint). */
        SetListTable* table = nullptr;
    };

    /** The drag sources the table takes. */
    static constexpr const char* kSongSource = "SongTable";
    static constexpr const char* kSetListSource = "SetlistTable";
    static constexpr int kRowHeight = 26;

    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDragEnter (const SourceDetails& details) override;
    void itemDragMove (const SourceDetails& details) override;
    void itemDragExit (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;

    /** The row under a point of the table and the drop mode its place in the
        row gives; row -1 outside the table's width or below the last row. */
    void FindDropTarget (juce::Point<int> position, juce::int32& row, juce::int32& mode);
    /** The mode of a vertical offset inside a row of this height. */
    static juce::int32 DropModeOf (int offsetInRow, int rowHeight, int row);

    Listener* m_listener = nullptr;

private:
    SetListModel* Model() const;
    void ShowDrag (const SourceDetails& details);
};

class SongSetListDlg : public juce::Component,
                       public juce::Button::Listener,
                       public juce::TextEditor::Listener,
                       public juce::ChangeListener,
                       public juce::DragAndDropContainer,
                       public ORNResizableComponent,
                       public Z7ComponentComm,
                       public SetListTable::Listener,
                       public Z7DropDownCtrl::Listener
{
public:
    /** The songs table's model: the 128 names, the search filter and its matches. */
    class SongsModel : public juce::TableListBoxModel
    {
    public:
        int getNumRows() override;
        void paintRowBackground (juce::Graphics& g, int row, int width, int height, bool selected) override;
        void paintCell (juce::Graphics& g, int row, int column, int width, int height, bool selected) override;
        void cellClicked (int row, int column, const juce::MouseEvent& e) override;
        void selectedRowsChanged (int lastRowSelected) override;
        juce::var getDragSourceDescription (const juce::SparseSet<int>& rows) override;

        /** The song a row shows: the row itself, or the row-th match while a
            search text is set (song 0 beyond the matches). */
        int SongOfRow (int row) const;
        /** "%0.3d" of the row's song + 1. */
        juce::String GetRowNumberText (int row) const;
        /** The song's name trimmed, "<Empty>" when empty; empty for a song above 127. */
        juce::String GetRowNameText (int row) const;
        /** Keeps the songs whose names contain the text (any case); an empty text switches the filter off. */
        void SetSearchText (const juce::String& text);

        std::array<juce::String, kSongCount> songNames;
        juce::Font font, boldFont;
        juce::uint32 textColour = 0;
        SongSetListDlg* owner = nullptr;
        juce::String searchText;
        juce::Array<juce::int32> matches;
        juce::LookAndFeel_V4 lookAndFeel;
    };

    /** What the window borrows; none of it is owned and any may be null. */
    struct SERVICES
    {
        ComponentCommContext comm;
        SkinManager* skin = nullptr;
        OstraControlManager* controlManager = nullptr;
        LocalizedText* localizedText = nullptr;
        PanelHost* host = nullptr;              // the application's picker window
        DeviceThreadContext threads;            // what a job thread talks through
        std::function<juce::uint32()> clock;    // the millisecond counter; the system's when empty
    };

    /** The design size, and the panel inside it. */
    static constexpr int kWidth = 1280, kHeight = 932;
    static inline const juce::Rectangle<int> kPanel { 13, 6, 1255, 920 };
    /** Refresh cycles start only while at most this many messages wait in the transport. */
    static constexpr int kMaxQueuedForRefresh = 19;
    /** Longest wait for a job at destruction before the window gives it up. */
    static constexpr int kJobStopWaitMs = 1000;
    /** The section rows' spacing. */
    static constexpr int kSectionRowStep = 58;

    explicit SongSetListDlg (const SERVICES& services);
    /** Lets the main window's tick skip this panel while it is hidden with nothing to do. */
    TickWake m_tickWake { *this };
    ~SongSetListDlg() override;

    //==============================================================================
    // Refresh, cache and jobs (SongSetListDlg.cpp)
    /** Once per main-window tick: `now` the millisecond counter, `queued` the
        transport's waiting messages. Refresh cycle, display, job collection,
        exports, reply pump. */
    void Update (juce::uint32 now, int queued);
    /** Hidden with nothing outstanding: the main window's tick may skip it until its wake rises. */
    bool CanRest() const;
    void HandleParamReply (DeviceMessage* request) override;
    void OnParamValue (const PARAM_VALUE& value) override;
    void OnParamIndex (const PARAM_VALUE& value) override;

    /** Whether the cached slots are those of the active set list, every one
        answered; multi-slot writes from the cache need it. */
    bool SlotsAreCurrent() const;
    /** Whether the cached sections are those of the current song. */
    bool SectionsAreCurrent() const;
    /** Stores a song as the current one the way a reply would (previous kept,
        one more reply, not pending), so the next cycle reads its sections. */
    void SetCurrentSong (int song);

    /** Starts a job when no thread is held: `setUp` fills its arguments. False
        when a thread is still held or would not start. */
    bool StartJob (SONG_JOB job, const std::function<void (SongSetListThread&)>& setUp = {});
    bool IsJobHeld() const noexcept { return m_thread != nullptr; }
    /** Enables or disables the controls a running job locks. */
    void SetControlsEnabled (bool enabled);

    //==============================================================================
    // Construction (SongSetListSkin.cpp)
    void InitializeSkinComponents();
    /** The skin's four groups, one element at a time. */
    void CreateFrameWidget (const juce::XmlElement& e, const juce::String& name);
    void CreateSetListsWidget (const juce::XmlElement& e, const juce::String& name);
    void CreateSongsWidget (const juce::XmlElement& e, const juce::String& name);
    void CreateSectionsWidget (const juce::XmlElement& e, const juce::String& name);
    /** The 32 slot numbers, in the skin's style of them (none: a plain label). */
    void CreateSlotNumbers (const juce::XmlElement* style);
    void CreateSectionDropDowns (const juce::XmlElement& e, const juce::String& name);
    void CreateSetListTable();
    void CreateSongsTable();
    /** Sets the bounds, moved into the panel unless `moved` is false, and shows it. */
    void PlaceWidget (juce::Component& c, juce::Rectangle<int> bounds, bool moved = true);
    std::unique_ptr<ORNLabelComponent> MakeLabel (const juce::XmlElement& e, int dy = 0);
    /** A label showing the menu arrow, reporting a click at once. */
    std::unique_ptr<ORNLabelComponent> MakeArrowLabel (const juce::XmlElement& e, int dy = 0);
    std::unique_ptr<ORNLabelComponent> MakeEditableLabel (const juce::XmlElement& e, int maxLength,
                                                          const juce::String& allowed, int dy = 0);
    /** A group's frame, behind the widgets made before it. */
    std::unique_ptr<ORNControlField> MakeField (const juce::XmlElement& e);
    std::unique_ptr<KorFxReadout> MakeReadout (const juce::XmlElement& e, int maxLength, const juce::String& allowed);
    /** `bounds` from the skin are moved by the panel's origin; fixed ones (moved false) are the window's. */
    std::unique_ptr<ORNPaintedButton> MakePaintedButton (const juce::XmlElement& e, juce::Rectangle<int> bounds,
                                                         const juce::String& text, bool moved = true);
    /** A drawn button on top, out of the focus order; its caller places it. */
    std::unique_ptr<ORNDrawableButton> MakeDrawableButton (const juce::XmlElement& e);

    //==============================================================================
    // Events (SongSetListEvents.cpp)
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void ApplyScale (bool setTransform) override;
    void buttonClicked (juce::Button* button) override;
    void textEditorTextChanged (juce::TextEditor& editor) override;
    void textEditorReturnKeyPressed (juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed (juce::TextEditor& editor) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void SongDropped (juce::int32 mode, juce::int32 row) override;
    void SlotMoved (juce::int32 mode, juce::int32 fromRow, juce::int32 toRow) override;
    void dropDownAboutToShow (Z7DropDownCtrl& dropDown) override;

    /** What the songs command does before it shows the window. */
    void Open (const DEVICE_INFO& device, bool presetNamesComplete);
    void Close();

    /** Write P = v: the write (sub-function 9), then a read-back of P. */
    void WriteValue (uint16_t param, juce::int32 value);
    /** The trimmed name as five parameters, then a read-back of the first. */
    void WriteName (uint16_t firstParam, const juce::String& text);

    void SelectSetListByNumber (const juce::String& typed);
    void CommitSetListName (const juce::String& text);
    void GoToSongNumber (const juce::String& typed);
    void CommitSongName (const juce::String& text);
    void CommitSectionName (int section, const juce::String& text);
    void SetSectionPreset (int section);
    void SetSectionScene (int section);
    /** The preset-change and scene-change requests of a section's test button. */
    void RecallSection (int section);
    /** The scene a section's recall selects (0-based). */
    juce::int32 RecallScene (int section) const;
    void ApplySearchFilter();
    void AssignPickedSong (juce::int32 value);
    /** The song of the first selected row of the songs table, -1 when none. */
    int GetSelectedSong() const;
    /** The first selected slot of the set-list table, -1 when none. */
    int GetSelectedSlot() const;

    /** The 32 slots after a song (raw value) is inserted before `position`. */
    static std::array<juce::int32, kSetListSlots> InsertSlot (const std::array<juce::int32, kSetListSlots>& slots,
                                                             int position, juce::int32 value);
    /** The 32 slots after slot `from` is moved before (mode 2) or after (mode 3) `to`. */
    static std::array<juce::int32, kSetListSlots> MoveSlot (const std::array<juce::int32, kSetListSlots>& slots, int from,
                                                           int to, juce::int32 mode);

    //==============================================================================
    // Tables (SongSetListTables.cpp)
    void ShowSongPicker();
    void DeleteSelectedSlot();

    //==============================================================================
    // Commands (SongSetListCommands.cpp)
    void ShowSongMenu (int song, juce::Component* anchor);
    void ShowSectionMenu (int section);
    void ShowSetListMenu();
    void ShowSetListChoiceMenu();
    void ShowSongsMenu();
    void RefreshSectionPresetLists();
    /** The song and set-list commands behind the menus, one per menu id. */
    void PerformSongCommand (int commandId, int song);
    void PerformSectionCommand (int commandId, int section);
    void PerformSetListCommand (int commandId);
    void PerformSongsCommand (int commandId);
    void ImportSetLists();
    void ImportSongs();

    //==============================================================================
    SERVICES m_services;
    DEVICE_INFO m_deviceInfo {};

    // The cache, by the parameters it mirrors.
    FIELD_STATE m_sceneFallback;
    FIELD_STATE m_activeSetList;
    std::array<FIELD_STATE, kSetListCount> m_setListNames;
    std::array<FIELD_STATE, kSetListSlots> m_slots;
    std::array<FIELD_STATE, kSongCount> m_songNames;
    FIELD_STATE m_currentSong;
    std::array<FIELD_STATE, kSongSections> m_sectionNames, m_sectionPresets, m_sectionScenes;
    std::vector<PRESET_SUMMARY> m_summaries;
    /** The set list each cached slot and the song each cached section field
        was read for (-1: none yet), so that a stale cache is never written back. */
    std::array<juce::int32, kSetListSlots> m_slotSetList;
    std::array<juce::int32, kSongSections> m_sectionNameSong, m_sectionPresetSong, m_sectionSceneSong;

    SONG_DATA m_songClipboard;
    bool m_songClipboardValid = false;
    bool m_setListClipboardValid = false;
    juce::int32 m_setListClipboardSource = 0;
    std::array<juce::int32, kSetListSlots> m_setListClipboard {};

    std::vector<SONG_DATA> m_pendingSongs;
    bool m_songsExportPending = false;
    std::vector<SETLIST_DATA> m_pendingSetLists;
    bool m_setListsExportPending = false;

    std::unique_ptr<SongSetListThread> m_thread;
    juce::uint32 m_lastRefresh = 0;
    /** The period the last look at the configuration found; the tick compares with it first. */
    int m_lastPeriod = 0;
    /** Moves on with every change of what the window shows; the display step
        runs only when it differs from the one last shown, so an idle tick
        builds no text. */
    juce::uint32 m_cacheRevision = 1, m_shownRevision = 0;
    bool m_controlsEnabled = true;

    // Widgets (absent when the skin lacks them).
    std::unique_ptr<ORNDrawableButton> btnClose, svgHelpTextLink, btnSearchClear;
    std::unique_ptr<ORNProgressBar> progressBar;
    std::unique_ptr<juce::Drawable> svgHelpText;
    std::unique_ptr<ORNLabelComponent> labelSetListTitle, labelSetListTitleArrow, labelNumberArrow;
    std::unique_ptr<ORNControlField> fieldSetLists, groupActiveSet, groupSections;
    std::unique_ptr<KorFxReadout> editNumber, editName;
    std::array<std::unique_ptr<ORNPaintedButton>, kSetListCount> btnActiveSetList;
    std::unique_ptr<ORNLabelComponent> labelSongsTitle, labelSongsTitleArrow;
    std::unique_ptr<juce::TextEditor> editSearch;
    std::unique_ptr<ORNLabelComponent> labelHeaderArrow, labelHeaderHelp, labelSongNum, editSongNum, labelSongName,
        editSongName, labelSectionNum, labelSectionName, labelSectionPreset;
    std::unique_ptr<ORNLine> lineHeader;
    std::array<std::unique_ptr<ORNLine>, kSongSections> lineSongSection;
    std::array<std::unique_ptr<ORNPaintedButton>, kSongSections> btns;
    std::array<std::unique_ptr<ORNLabelComponent>, kSongSections> arrows, editSectionName, labelPresetTag, labelSceneTag,
        labelPresetName, labelSceneName;
    std::array<std::unique_ptr<Z7DropDownCtrl>, kSongSections> ddPreset, ddScene;

    // Fixed in code.
    SetListTable::SetListModel m_setListModel;
    SongsModel m_songsModel;
    std::unique_ptr<SetListTable> m_setListTable;
    std::unique_ptr<juce::TableListBox> m_songsTable;
    std::array<std::unique_ptr<ORNLabelComponent>, kSetListSlots> m_slotNumbers;
    std::array<std::unique_ptr<juce::Label>, 2> m_dividers;
    std::unique_ptr<PickerWindow> m_songPicker;

private:
    void RunRefreshCycle (juce::uint32 now, int queued);
    void RefreshDisplay();
    /** The selected song's number, name and sections, through `show` for the text fields. */
    void ShowSelectedSong (const std::function<void (juce::Label*, const juce::String&)>& show);
    void CollectJob();
    void WritePendingExport();
    void RequestIndex (FIELD_STATE& state, uint16_t param, juce::uint32 now);
    void RequestText (FIELD_STATE& state, uint16_t param, juce::uint32 now);
    void RequestSummary (int preset, juce::uint32 now);
    juce::uint32 Clock() const;
    /** The configuration's panel period, 0 while communication is paused. */
    int RefreshPeriod() const;
    /** The widgets a running job locks. */
    juce::Array<juce::Component*> LockableControls() const;
    /** The cached name of a song, for a slot's text; empty outside 1-128. */
    juce::String SlotText (juce::int32 value) const;
    /** Writes a whole set of slots of the active set list from computed values. */
    void WriteSlots (const std::array<juce::int32, kSetListSlots>& values, int first, int last);
    std::array<juce::int32, kSetListSlots> CachedSlots() const;

    JUCE_DECLARE_NON_COPYABLE (SongSetListDlg)
};
