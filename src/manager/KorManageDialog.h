#pragma once
// The preset, cab and NAM manager: one window-sized overlay that shows the
// unit's slots of one mode as a grid of numbered cells beside the side-panel
// browser. Every edit (copy, cut, paste, clear, drop, rename, import, sort) is
// held as a pending slot; Save turns the pending slots into one job of the
// manager thread, whose results the window's timer collects. Slots whose data
// the window lacks are read from the unit first by a read job, and the
// recorded operation is applied once the data is in.
//
// Message thread only, apart from the two worker threads it owns (the manager
// thread and the IR import thread), both stopped and joined before they go.
//
// One class over one file per part: KorManageDialog.cpp (making and end),
// ...Skin, ...Modes, ...Refresh, ...Slots, ...Files, ...Commands, ...Browser and ...Save,
// with ManagerMainTick.cpp for the main window's tick.
#include "commands/KeyBindings.h"
#include "commands/KorManageDialog.h"
#include "device/Z7ComponentComm.h"
#include "manager/BrowserListComponent.h"
#include "manager/KorManageThread.h"
#include "manager/ManagePopupLookAndFeel.h"
#include "manager/ManagerSave.h"
#include "manager/ManagerSlots.h"
#include "media/IrConverter.h"
#include "widgets/ORNResizableComponent.h"
#include "widgets/RectShape.h"
#include "skin/TickWake.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>
#include <vector>

class BrowserChooserDlg;
struct GEAR_TYPE_ICONS;
class ImageDepot;
class KorFxReadout;
class NamMetadataInfo;
class LocalizedText;
struct MANAGER_LIST_LOOK;
struct ManagerSkinPlacer;
class ORNDrawableButton;
class ORNLabelComponent;
class ORNPaintedButton;
class ORNProgressBar;
class ORNWindowSplitter;
class OrnScrollableListCtrl;
class OstraControlManager;
class OstraDeviceManager;
class OstraGlobalConfiguration;
class PresetTranslator;
class RectTextButton;
class SkinManager;
class SLCStatusLine;
class Z7BrowserList;
class Z7DropDownCtrl;

/** What the window asks of the main content that holds it. */
struct ManagerHost
{
    virtual ~ManagerHost() = default;
    /** The browser's folder-scan dialog, or none. */
    virtual BrowserChooserDlg* GetScanDialog() { return nullptr; }
    /** Performs an application command as a menu would. */
    virtual void PerformCommand (int commandId) {}
    virtual void ShowBubbleMessage (const juce::String& text, int displayMs) {}
    /** The application's main window, which wears the window's popup look while it shows; or none. */
    virtual juce::Component* GetMainWindow() { return nullptr; }
    /** The application's command manager, whose states the browser menu shows; or none. */
    virtual juce::ApplicationCommandManager* GetCommandManager() { return nullptr; }
};

/** The window's borrowed collaborators; any may be null. */
struct MANAGER_SERVICES
{
    SkinManager* skin = nullptr;
    LocalizedText* texts = nullptr;
    OstraGlobalConfiguration* settings = nullptr;
    OstraDeviceManager* deviceManager = nullptr;
    PresetTranslator* translator = nullptr;
    OstraControlManager* controlManager = nullptr;
    ManagerHost* host = nullptr;
};

/** The unit's preset count by its model id byte (the family's table). */
int32_t PRESET_COUNT_BY_MODEL (uint8_t modelId, uint32_t firmwareMajor, uint32_t firmwareMinor, int32_t reported);

/** A dropped or imported file on its way into the current mode. */
class IrImportThread : public juce::Thread
{
public:
    IrImportThread (int32_t mode, int32_t firstSlot, int processing, int format);
    /** Asked to stop and joined, never killed. */
    ~IrImportThread() override;
    void run() override;

    /** Per item: 0 not an IR item, 1 converted, 2 the conversion failed. */
    enum Result
    {
        resultNotIr = 0,
        resultConverted = 1,
        resultFailed = 2
    };

    int32_t m_mode;
    int32_t m_firstSlot;
    int m_processing;
    int m_format;
    IrConverter m_converter;
    juce::OwnedArray<BROWSER_DATA> m_items;
    std::vector<int> m_results;
    juce::OwnedArray<juce::MemoryBlock> m_outputs;
    std::atomic<int> m_progress { 0 };
};

/** The IR of an import entry as a device IR block; false when it does not convert. */
bool ConvertIrImportItem (IrConverter& converter, const BROWSER_DATA& item, int processing, int format,
                          juce::MemoryBlock& out);

class KorManageDialog : public juce::Component,
                        public juce::ChangeListener,
                        public juce::Button::Listener,
                        public juce::DragAndDropContainer,
                        public juce::Timer,
                        public BrowserListComponent::Listener,
                        public ORNResizableComponent,
                        public Z7ComponentComm
{
public:
    using Listener = KorManageDialogListener;

    static constexpr int kDesignWidth = 1280, kDesignHeight = 932;
    static constexpr int kTimerPeriodMs = 33;
    static constexpr int kNamePanelMinHeight = 59;
    static constexpr int kMaxNameLength = 31;
    static constexpr int kListHeight = 694;
    static constexpr float kPanelCornerSize = 6.0f;
    static constexpr int kScratchpadCount = 16;
    static constexpr int kLargeOperation = 10;
    static constexpr int kSaveKeyCode = 'S'; // with command
    /** The arrow mark of the symbol face (the scratchpad's arrow and the jump-to's). */
    static constexpr juce::juce_wchar kArrowMark = 0x00D6;

    explicit KorManageDialog (const MANAGER_SERVICES& services);
    /** Lets the main window's tick skip this panel while it is hidden with nothing to do. */
    TickWake m_tickWake { *this };
    /** Stops and joins both workers before anything they use goes. */
    ~KorManageDialog() override;

    /** The worker of one job for the unit; the edited model's window makes its own. */
    virtual std::unique_ptr<KorManageThread> CreateManageThread (const DEVICE_INFO& identity);

    void ApplyScale (bool setTransform) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void buttonClicked (juce::Button* button) override;
    void timerCallback() override;
    void browserEntryActivated() override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    /** Puts the popup look on the main window while the window shows, and takes it off again. */
    void visibilityChanged() override;

    //==============================================================================
    // Construction and modes.
    void InitializeSkinComponents();
    void SetMode (Listener* listener, int32_t mode);
    void UpdateTabs();
    void BuildEmptyNamModel();
    void SetScratchpadIndex (int index);
    void EnableControls (bool enable);
    /** The Cancel and close path; without `ask` (the link dropped) nothing is asked.
        False when the player kept the window open. */
    bool CloseManager (bool ask = true);
    /** Opens the browser pane at its remembered width (else the splitter's default, else a
        third), or closes it, remembering the width it had. */
    void ApplyBrowserPaneWidth();
    /** Empties the search field and shows every slot again. */
    void ClearSearch();
    /** The Refresh button: with pending slots of the mode it asks first (they are
        discarded); then the unit's names of the mode are asked for, the controls
        held until they are in (ShowRefreshedNames) or the request ends without them. */
    void RefreshNames();
    /** The names the window asked for are in: the mode's rows are rebuilt from them in
        place, the browser pane, both searches, the clipboards, the selection and the
        view kept. Nothing when the window is not waiting for names. */
    void ShowRefreshedNames();
    /** The window waits for the names it asked the listener for. */
    bool IsAwaitingNames() const noexcept { return m_awaitingNames; }
    /** The browser command table of the mode at the Browser menu button; the chosen
        command runs through the application's command target. */
    void ShowBrowserMenu();
    /** The flag that tells models 16 and 18 a bulk transfer is on; nothing for other models. */
    void SetBulkTransfer (bool on);
    /** Whether the connected model takes the bulk-transfer flag. */
    bool TakesBulkTransferFlag() const;
    void DecorateBrowserItem (BROWSER_DATA& entry, SLC_ITEM& item);
    /** A NAM model's two extra lines: its gear-type text, then its icons from the control manager's image depot. */
    void BuildGearTypeLines (const juce::String& gearType, bool valid, SLC_ITEM_LINE& first, SLC_ITEM_LINE& second) const;
    /** The depot's NAM gear icons as the lists take them; empty images without a depot. */
    static GEAR_TYPE_ICONS GearTypeIconsOf (const ImageDepot* depot);

    // Save and revert.
    void SaveChanges();
    void RevertSlots (bool allSlots, bool ask);
    bool IsCabSlotEmpty (int listIndex);
    bool IsNamSlotEmpty (int listIndex);

    // Slot operations.
    void PrepareOperation();
    /** Applies the recorded operation once its data is in memory. */
    void ApplyPendingOperation();
    void CopySelected (bool copy);
    void PasteClipboard();
    void ClearSelected();
    void ImportIntoSelected();
    void ExportSelected();
    void LoadSelectedPreset();
    void HandleSlotDrop (int listReason);
    bool BeginRename();
    void CommitRename();
    int CountEmptySelectedCabs();
    int CountEmptySelectedNamModels();
    bool SetSlotData (const juce::MemoryBlock& data, int listIndex);
    void UpdateSelectionStatus();
    /** The metadata of a NAM slot: its pending data when it has some, else the unit's; false when empty. */
    bool GetSlotNamMetadata (int listIndex, ORN_NAM::NAM_METADATA& out);
    /** One jump-to entry per entry of the mode, the first selected; hidden without entries. */
    void FillJumpEntries();
    /** Jumps to what the drop-down holds: the chosen entry's row, or the typed number. */
    void JumpToChosen();
    /** Selects and shows row v, at most the last row with text; -1 is the unit's current row. */
    void JumpTo (int32_t value);

    // The slot menu and its batch jobs.
    bool ShowSlotMenu();
    void RunSlotCommand (int commandId);
    void StartBatchJob (int32_t job);
    void AuditionSelectedCab();
    void AlphabetizeSelected();

    // Search.
    void SearchSlots (const juce::String& text);
    void UpdateSearchClearButton (bool hideNow);
    /** Selects the next (or previous) search match after the first selected slot. */
    void JumpToMatch (bool next);

    // Files.
    void ImportFiles();
    bool CheckSysexImport (const juce::File& file, const juce::MemoryBlock& data, bool severalFiles);
    bool ConvertNamImportItem (BROWSER_DATA& item, juce::MemoryBlock& out);
    void GetEmptySlotData (juce::MemoryBlock& out) const;
    void StartIrImport (const juce::Array<BROWSER_DATA*>& items, int32_t firstSlot);
    void ImportBrowserEntries (int32_t target);

    // Browser commands.
    /** Runs a browser-menu command on the pane; false for a command it does not carry. */
    bool PerformBrowserCommand (int commandId);
    /** The enabling and tick of a browser-menu command; false for one it does not carry. */
    bool GetBrowserCommandState (int commandId, bool& enabled, bool& ticked) const;
    bool PaneCarries (int commandId, bool& enabled, bool& ticked) const;
    /** The last sort order chosen still holds for the list the pane shows. */
    bool BrowserSortApplies() const;
    bool CanImport() const;
    void SetBrowserSortOrder (int32_t order);
    void ShowNamAuditionHelp();

    // What the main window's tick does for the window.
    /** While the unit is connected, every tick: the browser button follows the pane, a
        pending audition is served, the replies are handed out, the NAM panel follows
        the selection, then the selection status and the bank marks. */
    void RefreshFromMainTick();
    /** Hidden with nothing outstanding: the main window's tick may skip it until its wake rises. */
    bool CanRest() const;
    /** Sends the pending audition's browser entry to the unit's audition place of the
        mode, or keeps it for a later tick while the unit's queue cannot take it. */
    void ServeAudition();
    /** Forgets the pending audition. */
    void DropAudition();
    /** Queues a unit slot's cab for the scratchpad; while another cab import runs
        the cab is kept and a later tick tries again. */
    void QueueSlotAudition (const juce::MemoryBlock& cab);
    /** Fills the metadata panel from the one selected model of the list holding the
        focus (the browser or the device list); only when that selection changed. */
    void RefreshNamPanel();

    // Pane controls.
    void LayoutPanes();
    void SetAutoAudition (bool on);
    void ShowScratchpadMenu();
    void ApplySlotGroupButton();
    void SetSlotGroupMarks (bool on);
    /** Drops the device list's auditioning (current-row) marks. */
    void ClearAuditionMarks();

    //==============================================================================
    // State other parts (and tests) read.
    int32_t GetMode() const noexcept { return m_mode; }
    MANAGER_MODE_STATE& GetModeState() { return *m_current; }
    MANAGER_MODE_STATE& GetModeState (int32_t mode) { return m_modes[juce::jlimit (0, ManagerModeCount - 1, (int) mode)]; }
    OrnScrollableListCtrl* GetDeviceList() const { return m_deviceList.get(); }
    Z7BrowserList* GetBrowser() const { return m_browser.get(); }
    KorManageThread* GetThread() const { return m_thread.get(); }
    IrImportThread* GetIrImportThread() const { return m_irImport.get(); }
    const juce::String& GetCaption() const noexcept { return m_caption; }
    bool IsJobRunning() const;
    /** The list indices of the selected cells, in cell order. */
    std::vector<int32_t> SelectedIndices() const;

    ManagePopupLookAndFeel* GetPopupLook() const { return m_popupLook.get(); }
    /** Dresses one of the window's boxes in its popup look, `buttonName` (when given) as the primary button. */
    void ApplyAlertLook (juce::AlertWindow& alert, const juce::String& buttonName) const;

    /** The borrowed collaborators the window was made with. */
    const MANAGER_SERVICES& GetServices() const noexcept { return m_services; }
    /** Hands the window another main content to ask things of (none: it asks nothing). */
    void SetHost (ManagerHost* host) noexcept { m_services.host = host; }
    /** Hands the window another text catalogue (none: built-in wording, and no questions on close). */
    void SetTexts (LocalizedText* texts) noexcept { m_services.texts = texts; }

    /** The window's widgets as the skin built them; null where the skin has none. */
    struct WIDGETS
    {
        OrnScrollableListCtrl* deviceList;
        Z7BrowserList* browser;
        KorFxReadout* editSearch;
        ORNDrawableButton* btnSearchClear;
        juce::ArrowButton *btnSearchPrevious, *btnSearchNext;
        ORNLabelComponent *labelSearchStatus, *labelStatusBar, *labelSearchIcon, *cabAuditionLabel, *cabArrowScratchpad,
            *labelTitleBarTabCover, *tabCabsEP, *tabCabsLFEP;
        SLCStatusLine* statusLine;
        RectTextButton *btnRefresh, *btnCloseSmallX, *btnBrowserPanel, *btnBrowserMenu;
        juce::Component* btnHelp;
        ORNPaintedButton *btnSave, *btnCancel, *btnAutoAudition, *cabScratchpad, *btnPbBank, *tabPresets, *tabCabs,
            *tabCabsLF, *tabNam;
        ORNWindowSplitter* splitter;
        ORNProgressBar* progressBar;
        NamMetadataInfo* namPanel;
        Z7DropDownCtrl* dropdownJumpTo;
    };
    WIDGETS Widgets() const;

    /** Where the window put its parts in its design frame, for the mode it shows. */
    struct GEOMETRY
    {
        juce::Rectangle<int> content, deviceListBounds;
        int namPanelHeight, statusBarOffsetY;
    };
    GEOMETRY Geometry() const;

    /** The device list's cell style the skin gave. */
    struct LIST_LOOK
    {
        int cellHeight, cellWidth, columnSpacer;
        juce::uint32 pendingColor, nameSearchMatchColor, stripeColor, bankOutlineColor;
    };
    LIST_LOOK ListLook() const;
    /** How the bank marks are drawn, as the skin gives it: an outline colour (0 stripes the
        banks instead) and the cell height that decides how many rows a column holds.
        The marks laid next follow it. */
    void SetBankMarkLook (juce::uint32 outlineColour, int cellHeight) noexcept;
    const MANAGE_POPUP_COLOURS& GetPopupColours() const noexcept { return m_popupColours; }

    bool AreControlsEnabled() const noexcept { return m_controlsEnabled; }
    /** The list indices of the slots the search text matches, in list order. */
    const std::vector<int32_t>& GetSearchMatches() const noexcept { return m_matchList; }
    int32_t GetBrowserSortOrder() const noexcept { return m_browserSortOrder; }
    /** The browser entries the mode was last filled with; -1 before any. */
    int32_t GetBrowserEntryCount() const noexcept { return m_browserEntryCount; }
    /** The bank size the marks were laid with; 0 without marks. */
    int32_t GetAppliedBankSize() const noexcept { return m_appliedGroupSize; }
    /** Forgets the browser pane's remembered width: the next opening takes the splitter's default. */
    void ForgetBrowserPaneWidth() noexcept { m_splitterPosition = 0.0; }

    /** Asks for a browser entry to be auditioned; the main window's tick serves it. */
    void RequestAudition (int32_t entrySequenceId);
    bool IsAuditionRequested() const noexcept { return m_auditionRequested; }
    /** The requested entry's data is read and waits for the unit's queue. */
    bool IsAuditionPrepared() const noexcept { return m_auditionPrepared; }
    /** A unit slot's cab waits for the scratchpad behind another cab import. */
    bool IsSlotAuditionPending() const noexcept { return m_slotAuditionPending; }

    enum NamPanelSource
    {
        namSourceDeviceList = 0,
        namSourceBrowser = 1
    };
    /** Makes the NAM panel follow one list, as the keyboard focus entering it does. */
    void SetNamPanelSource (NamPanelSource source) noexcept { m_namSource = source; }

protected:
    enum CellLook
    {
        lookNormal = 0,
        lookPending = 1,
        lookSaved = 2
    };
    /** Gives a row one of the looks, as an edit (pending) or a finished job (saved) leaves it. */
    void UpdateCellLook (int listIndex, int look);

private:
    // The window's own state and steps: its callers go through the operations above.
    MANAGER_SERVICES m_services;
    Listener* m_listener = nullptr;
    /** The keys of the slot commands; the menu shows the same table. */
    const KEY_BINDING* m_keyBindings = MANAGER_KEY_BINDINGS;

    // Geometry.
    juce::Rectangle<int> m_content { 24, 90, 978, 808 };
    juce::Point<int> m_contentOrigin { 24, 90 };
    juce::Rectangle<int> m_deviceListBounds { 25, 146, 1232, 694 };
    int m_browserXOffset = 0, m_browserYOffset = 0;
    juce::Rectangle<int> m_statusBarBounds;
    int m_namPanelHeight = 0, m_statusBarOffsetY = 0;
    juce::Rectangle<int> m_namPanelBounds;
    bool m_namPanelEnabled = false;

    // Device-list style.
    int m_cellHeight = 0, m_cellWidth = 0, m_columnSpacer = 0;
    juce::uint32 m_namesColor = 0xFF000000, m_namesColorSelected = 0x00000000, m_nameSearchMatchColor = 0xFF0000FF,
                 m_numbersColor = 0xFF808080, m_stripeColor = 0xFFD3D3D3, m_titleBarColor = 0xFFCCCCCC,
                 m_viewportColor = 0xFFF5F5F5, m_emptyNameColor = 0xFF666666, m_pendingColor = 0xFFFF0000,
                 m_savedColor = 0xFF008000, m_bankOutlineColor = 0x00000000, m_overlayColor = 0x7F000000,
                 m_hintHighlightColor = 0;
    float m_bankOutlineRadius = 4.0f;
    bool m_pendingColorGiven = false;
    /** Rendered once per size and scale: a job marks hundreds of cells at a time. */
    std::unique_ptr<juce::Drawable> m_pendingMark, m_savedMark;
    juce::Image m_redDot;
    juce::String m_placeholderPresets, m_placeholderCabs, m_placeholderNam;
    juce::uint32 m_placeholderColor = 0xFF999999;
    bool m_hideClearWhenEmpty = false;
    MANAGE_POPUP_COLOURS m_popupColours;

    // Mode state.
    int32_t m_mode = ManagerModePresets;
    juce::String m_caption;
    double m_splitterPosition = -1.0;
    DEVICE_INFO m_device {};
    uint8_t m_modelId = 0;
    int32_t m_presetCount = 0;
    bool m_controlsEnabled = true;
    bool m_countMismatch = false; // the names do not match the unit: the controls stay disabled
    bool m_namesShort = false;    // the rows just built differ from the unit's count: its names are asked for
    bool m_awaitingNames = false; // names asked of the listener, not yet shown
    bool m_namesHeld = false;     // the controls are held while they come
    bool m_namesCheckPosted = false;
    std::vector<int32_t> m_matchList;
    int32_t m_appliedGroupSize = 0;
    int32_t m_browserSortOrder = 0;
    int32_t m_browserEntryCount = -1;
    int32_t m_browserSortMode = -1;     // the pane's list that was sorted
    uint32_t m_browserSortChanges = 0;  // the pane's entry changes then

    // Audition request, served by the main window's tick.
    bool m_auditionRequested = false;
    int32_t m_auditionEntry = 0;
    bool m_auditionPrepared = false;
    juce::MemoryBlock m_auditionData;
    // A unit slot's cab waiting for the scratchpad behind another cab import.
    bool m_slotAuditionPending = false;
    juce::MemoryBlock m_slotAuditionData;

    /** What the NAM panel shows: the list it came from, the one selected model's id
        (a slot or a browser entry), name, data and metadata. */
    struct NAM_PANEL_SELECTION
    {
        int32_t source = namSourceDeviceList;
        bool present = false;
        int32_t id = -1;
        juce::String name;
        juce::MemoryBlock data;
        bool hasMetadata = false;
        ORN_NAM::NAM_METADATA metadata {};
    };
    NAM_PANEL_SELECTION m_namShown;
    bool m_namShownValid = false;
    int32_t m_namSource = namSourceDeviceList;

    // Rectangles the window paints: the search pill, and the frames behind Save
    // and Cancel, each drawn only while its button shows.
    RECT_SHAPE m_searchPill;
    ROUND_RECT m_saveSlot, m_cancelSlot;
    bool m_hasSearchPill = false, m_hasSaveSlot = false, m_hasCancelSlot = false;
    /** Repaints a button's frame when the button shows or hides: the frame is wider
        than the button, whose own repaint would leave its edges behind. Declared
        before the buttons, which tell it when they go. */
    struct FrameFollower : juce::ComponentListener
    {
        explicit FrameFollower (KorManageDialog& w) : window (w) {}
        void componentVisibilityChanged (juce::Component& button) override;
        KorManageDialog& window;
    };
    FrameFollower m_frameFollower { *this };

    // Widgets (absent when the skin lacks them).
    std::unique_ptr<OrnScrollableListCtrl> m_deviceList;
    std::unique_ptr<Z7BrowserList> m_browser;
    std::unique_ptr<KorFxReadout> m_editSearch;
    std::unique_ptr<ORNDrawableButton> m_btnSearchClear;
    std::unique_ptr<juce::ArrowButton> m_btnSearchPrevious, m_btnSearchNext;
    std::unique_ptr<ORNLabelComponent> m_labelSearchStatus, m_labelStatusBar, m_labelSearchIcon, m_cabAuditionLabel,
        m_cabArrowScratchpad, m_labelTitleBarTabCover, m_tabCabsEP, m_tabCabsLFEP;
    std::unique_ptr<SLCStatusLine> m_statusLine;
    std::unique_ptr<RectTextButton> m_btnRefresh, m_btnCloseSmallX, m_btnBrowserPanel, m_btnBrowserMenu;
    std::unique_ptr<juce::Component> m_btnHelp;
    std::unique_ptr<ORNPaintedButton> m_btnSave, m_btnCancel, m_btnAutoAudition, m_cabScratchpad, m_btnPbBank,
        m_tabPresets, m_tabCabs, m_tabCabsLF, m_tabNam;
    std::unique_ptr<ORNWindowSplitter> m_splitter;
    std::unique_ptr<ORNProgressBar> m_progressBar;
    std::unique_ptr<NamMetadataInfo> m_namPanel;
    std::unique_ptr<Z7DropDownCtrl> m_dropdownJumpTo;

    /** The clock of the first-opening notice; once per run. */
    static bool s_firstOpeningShown;

    /** The cell of a list index (none outside the list). */
    bool LookupCell (int32_t listIndex, MANAGER_CELL& cell) const;
    CellLookup Cells() const;
    /** Shows the slot's name, colour mark and look in its cell. */
    void ShowSlot (int listIndex, int look);
    void UpdateCabBadge (int listIndex);
    void RebuildModeRows();
    /** Asks the listener for the mode's names and waits for them; `holdControls` keeps the
        controls disabled meanwhile (a refresh), else they stay as they are. */
    void AskForNames (bool holdControls);
    /** The unit's names refresh of the mode is queued or running. */
    bool NamesRefreshUnderWay() const;
    /** The wait for names is over without them (refused, failed, the link lost): the controls come back. */
    void EndNamesWait();
    /** After every listener has seen a device event: a wait whose refresh ended unserved ends. */
    void PostNamesWaitCheck();
    /** The device list filled again in place: its selection, view, bank marks and search kept. */
    void RefillDeviceListInPlace();
    void StartJob (int32_t job);
    void CollectFinishedJob();
    void CollectIrImport();
    bool AnyPending();
    void Warn (const juce::String& message);
    void WarnText (int textId, const char* fallback);
    juce::String CatalogueText (int textId, const char* fallback) const;
    void ChooseIrConversion (int& processing, int& format) const;
    void WriteExports();
    void SelectOnly (int listIndex);
    void FocusDeviceList();
    /** Stops and joins the manager thread and the IR import thread. */
    void StopWorkers();
    juce::Component* MainContentAncestor() const;

    // Construction from the skin, step by step.
    void ReadSkinStyle (const SkinManager& skin, const juce::XmlElement& section, MANAGER_LIST_LOOK& look);
    void BuildSlotMarks();
    void BuildDeviceList (const MANAGER_LIST_LOOK& look);
    void BuildBrowserPane (SkinManager& skin, const MANAGER_LIST_LOOK& look);
    /** One widget of the section, by its name; a name the window does not know is passed over. */
    void BuildSkinWidget (const ManagerSkinPlacer& placer, const juce::XmlElement& e);
    void BuildSearchEditor (const ManagerSkinPlacer& placer, const juce::XmlElement& e);
    void BuildSearchClearButton (const ManagerSkinPlacer& placer, const juce::XmlElement& e);
    void BuildStatusBarLabel (const ManagerSkinPlacer& placer, const juce::XmlElement& e);
    void BuildStatusLine (const ManagerSkinPlacer& placer, const juce::XmlElement& e);
    void BuildSplitter (const ManagerSkinPlacer& placer, const juce::XmlElement& e);
    void BuildHelpButton (const ManagerSkinPlacer& placer, const juce::XmlElement& e);
    void BuildScratchpadArrow (const ManagerSkinPlacer& placer, const juce::XmlElement& e);
    void BuildJumpTo (const ManagerSkinPlacer& placer, const juce::XmlElement& e);
    void BuildProgressBar (const ManagerSkinPlacer& placer, const juce::XmlElement& e);
    void BuildNamPanel (const ManagerSkinPlacer& placer, const juce::XmlElement& e);
    void BuildTabMarks (const SkinManager& skin, const juce::XmlElement& section);

    // Entering a mode, step by step.
    bool IsKnownMode() const noexcept;
    void EnterMode (int32_t mode);
    void ReadUnitIdentity (Listener* listener);
    /** The empty items of the connected model, then the mode's rows and jump entries. */
    void PrepareModeRows();
    void ShowModeControls();
    void ResetBrowserPane (BrowserChooserDlg* scanDialog);
    /** The device list, the NAM panel and the status line laid out for the mode, and the splitter put back. */
    void LayoutModePanels();
    void FillDeviceList();
    /** Selects and shows the unit's current preset. */
    void SelectUnitPreset();

    // Dropped files, one at a time; false (after a warning) stops the import.
    BROWSER_DATA* AddImportItem (const juce::File& file, const juce::String& name, int kind);
    bool ReadImportFile (const juce::String& path, bool several);
    bool ReadNamImport (const juce::File& file);
    bool ReadIrImport (const juce::File& file);
    bool ReadWavImport (const juce::File& file);
    bool ReadSysexImport (const juce::File& file, bool several);
    /** The read items into the slots from `row` on: cabs through the IR import thread, the rest at once. */
    void PlaceImportItems (int32_t row);
    /** One preset or NAM item converted into a slot, which is selected when it
        took the data; a preset whose translation failed is refused with a message. */
    void PlaceConvertedItem (BROWSER_DATA& item, int32_t slot);

    MANAGER_MODE_STATE m_modes[ManagerModeCount];
    MANAGER_MODE_STATE* m_current = &m_modes[ManagerModePresets];
    std::unique_ptr<KorManageThread> m_thread;
    std::vector<int32_t> m_doneRows; // the tick's, kept so it allocates nothing
    std::vector<int> m_cellLooks;    // the look each row was last given, by list index
    std::unique_ptr<IrImportThread> m_irImport;
    std::unique_ptr<ManagePopupLookAndFeel> m_popupLook;
    /** The main window the popup look was put on, to take it off before the look goes. */
    juce::Component::SafePointer<juce::Component> m_lookWearer;
    /** Takes the popup look off `mainWindow` when it is what the main window wears. */
    void TakePopupLookOff (juce::Component& mainWindow);
    /** The converter the window's own imports and auditions use, made at
        their first need: its transform tables take milliseconds to build, on
        the start-up's path when made with the window. */
    IrConverter& ImportConverter();
    std::unique_ptr<IrConverter> m_irConverter;
    juce::OwnedArray<BROWSER_DATA> m_importItems;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorManageDialog)
};

/** The edited model's manager window: its jobs run on the edited model's thread. */
class TK7KorManageDialog : public KorManageDialog
{
public:
    explicit TK7KorManageDialog (const MANAGER_SERVICES& services);
    std::unique_ptr<KorManageThread> CreateManageThread (const DEVICE_INFO& identity) override;
};
