#pragma once
// The panel below the routing grid that edits the selected block: with no
// block it shows the preset overview (preset and scene names, edited in
// place); with one it shows the block's header (icon, name, channel buttons,
// type and library drop-downs), up to ten page tabs and the parameter
// controls of the chosen page. It keeps the page current by polling the unit
// within the request limit, sends every edit with undo, follows the device
// manager's operation events and, once per connection, loads the block
// definitions from their cache file and queues the follow-up reads.
//
// The concrete unit's editor, TK7EffectEditorContent, supplies the operations
// the base leaves open (block selection, cab picker, pseudo-parameters).
#include "editor/BlockLibrarySaveDlg.h"
#include "editor/EditorOnlyButtons.h"
#include "editor/ParamBatchSetter.h"
#include "editor/MidiRemotePanel.h"
#include "editor/GlobalScaleFile.h"
#include "controls/picker/PickerWindow.h"
#include "device/DeviceRecords.h"
#include "device/Z7ComponentComm.h"
#include "grid/GridServices.h"
#include "link/DeviceIdentity.h"
#include "model/BlockData.h"
#include "model/LayoutRecords.h"
#include "model/ORNEffectParam.h"
#include "widgets/ORNResizableComponent.h"
#include "widgets/RectShape.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class BlockLibraryManager;
class EffectLayoutManager;
class ImageDepot;
class LocalizedText;
class ModifierDialog;
class ORNLabelComponent;
class ORNPaintedButton;
class OstraControlManager;
class ParamValueBubble;
class Z7GraphCtrl;
class PickerWindow;
class SkinManager;
class Z7DropDownCtrl;
struct PAINTED_BUTTON_PROPERTIES;

/** What the editor asks of the application around it; the shell implements it. */
class EffectEditorHost
{
public:
    virtual ~EffectEditorHost() = default;

    /** Shows a transient bubble message of the main content. */
    virtual void ShowBubbleMessage (const juce::String& text, int displayMs) = 0;
    /** Appends an interface task to the main window's list unless it is in it. */
    virtual void AddUiTask (int task) = 0;
    /** The first visible modal dialog of the main content, or none. */
    virtual juce::Component* GetVisibleDialog() { return nullptr; }
    /** Panels whose visibility suspends the editor's polling. */
    virtual bool IsQuickBuildVisible() { return false; }
    virtual bool IsSwitchEditorVisible() { return false; }
    virtual bool IsSceneManagerVisible() { return false; }
    /** The performance-controls panel: whether it exists and whether it is shown. */
    virtual bool HasPerformPanel() { return false; }
    virtual bool IsPerformPanelVisible() { return false; }
    /** While the sequencer dialog is shown, its control that has the keyboard
        focus (none when the focus is elsewhere); false when it is hidden. */
    virtual bool GetSequencerFocusedControl (ORNEffectParam*& control) { control = nullptr; return false; }
    /** The main window's pause notice (1: communication paused or resumed). */
    virtual int GetPauseNotice() { return 0; }
    /** Whether communication with the unit is paused. */
    virtual bool IsCommPaused() { return false; }
    /** The editor's context menus, built from the command tables above this
        layer: 0 the channel menu, 1 the block menu, 2 the library menu of the
        shown block, opened at the arrow that was clicked. */
    enum EditorMenu { channelMenu = 0, blockMenu = 1, libraryMenu = 2 };
    virtual void ShowEditorMenu (EditorMenu /*which*/, juce::Component* /*arrow*/, uint16_t /*effectId*/) {}
};

/** The objects the editor borrows; any may be null. */
struct EFFECT_EDITOR_CONTEXT
{
    OstraDeviceManager* deviceManager = nullptr;
    /** The application's command target; every command goes through its perform. */
    juce::ApplicationCommandTarget* commandTarget = nullptr;
    OstraControlManager* controlManager = nullptr;
    EffectLayoutManager* layoutManager = nullptr;
    ImageDepot* imageDepot = nullptr;
    BlockLibraryManager* blockLibrary = nullptr;
    LocalizedText* texts = nullptr;
    SkinManager* skinManager = nullptr;
    /** The application's picker window. */
    PickerWindow* picker = nullptr;
    EffectEditorHost* host = nullptr;
    /** The main window, as the broadcaster of its pause notice. */
    juce::ChangeBroadcaster* mainWindow = nullptr;
    /** The one block-library name dialog (owned by the main content). */
    BlockLibrarySaveDlg* libraryDialog = nullptr;
    /** The one modifier dialog (owned by the main content); the editor hears when it opens and closes. */
    ModifierDialog* modifierDialog = nullptr;
};

/** One page tab: its label (owned by the editor) and the page it shows (borrowed). */
struct PAGE_TAB
{
    std::unique_ptr<ORNLabelComponent> label;
    EffectPage* page = nullptr;
};

/** One entry of a sorted block list: its name and effect id. */
struct SORTED_BLOCK_ENTRY
{
    juce::String name;
    uint16_t effectId = 0;
};

/** Inserts into a list kept sorted: inputs and outputs (37 to 45) by effect id,
    all others by name; a new entry goes after the entries equal to it. */
void AddSortedBlockEntry (std::vector<SORTED_BLOCK_ENTRY>& list, const SORTED_BLOCK_ENTRY& entry);

/** The value and sub-function a control's plain edit sends. */
struct CONTROL_SEND
{
    int32_t subFunction = 9;
    float value = 0.0f;
};

class EffectEditorContent : public juce::Component,
                            public juce::ChangeListener,
                            public juce::Label::Listener,
                            public ORNResizableComponent,
                            public Z7ComponentComm,
                            public GridBlockSelection,
                            public BlockLibrarySaveDlg::Listener,
                            public MidiRemotePanel::Listener
{
public:
    static constexpr int designX = 0, designY = 518, designWidth = 1280, designHeight = 414;
    static constexpr int pageTabCount = 10;
    static constexpr int blockTypeCount = 61;
    /** The version code of this editor's settings (major, minor, patch in one byte each). */
    static constexpr int thisEditorVersion = 0x010712;
    /** More outstanding requests than this skip the value and modifier refresh. */
    static constexpr int requestLimit = 49;
    static constexpr int typePickerThreshold = 25;

    EffectEditorContent (const EFFECT_EDITOR_CONTEXT& context, const ComponentCommContext& comm);
    ~EffectEditorContent() override;

    //==============================================================================
    // Slots of the editor, in their order.
    /** Selects the block to edit (0: the preset overview). */
    virtual void ShowBlock (uint16_t effectId, bool requestValues) = 0;
    /** While set, leaving the shown block for none keeps its page with its
        undo steps, left on screen with the header for the panel to cover, and
        showing the same block again on the same unit brings that page back
        instead of building it anew. For a panel that takes the grid's
        selection only while it shows and covers the editor. */
    void SetKeepPageWhileAway (bool keep) noexcept { m_keepPageWhileAway = keep; }
    /** The kept page and its header, left on screen under the panel, leave
        it: the panel went without the block coming back. */
    void HideKeptPage();
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void labelTextChanged (juce::Label* label) override;
    void ApplyScale (bool setTransform) override;
    /** The block-library name dialog was confirmed or dismissed. */
    void libraryNameConfirmed() override;
    void libraryDialogCancelled() override;

    //==============================================================================
    // Library commands and their follow-ups
    /** Save (1) or Save As (2): copies the shown block from the unit first. */
    void SaveToLibrary (int mode);
    /** The copy of a Save or Save As arrived: saves onto the linked entry or asks for a name. */
    void OnLibraryQueryDone();
    /** The copies of "Save All Blocks to Library" arrived: one new entry each. */
    void OnSaveAllBlocksDone();
    void RenameLibraryEntry();
    void DeleteLibraryEntry();
    void ShowLibraryFolder();
    /** "Next Page" and "Previous Page": the neighbouring visible tab, wrapping. */
    void SelectAdjacentPage (bool next);
    /** Whether the library drop-down shows an entry. */
    bool HasLibrarySelection() const;
    /** The shown block's type name on a channel, trimmed; empty otherwise. */
    void GetChannelName (uint16_t effectId, int channel, juce::String& out) const;
    /** The MIDI/Remote panel changed its tab: every echo-tracker entry is asked afresh. */
    virtual void midiRemoteTabChanged();
    /** MidiRemotePanel::Listener. */
    void TabChanged() override { midiRemoteTabChanged(); }
    void OnParamValue (const PARAM_VALUE& value) override;
    void OnParamFloat (const PARAM_VALUE& value) override;
    void OnParamIndex (const PARAM_VALUE& value) override;
    void OnGraphInfo (juce::uint32 effectId, juce::uint32 curve, int32_t stamp) override;
    void OnGraphCurve (juce::uint32 effectId, juce::uint32 curve, const float* values, int count) override;
    void OnModifierId (juce::uint32 effectId, juce::uint32 paramId, int32_t modifierId) override;
    void OnParamDefinition (uint16_t effectId, uint16_t paramId) override;
    /** The reply of the Echoprint export (sub-function 81): its result code. */
    void OnRequestStatus (juce::uint32 status) override;
    void OnBlockData (uint16_t blockId, const BLOCK_DUMP& dump, const juce::MemoryBlock& raw) override;
    /** After each control the page builder added; empty here. */
    virtual void OnControlCreated (ORNEffectParam*) {}
    /** After a value reached a control. */
    virtual void OnValueApplied (ORNEffectParam* control, const PARAM_VALUE& value);
    /** The tab text of a page. */
    virtual void GetPageName (const EffectPage& page, juce::String& out);
    // Parameters above the block type's count that only the editor knows.
    virtual void SetPseudoParamEchoprint (ORNEffectParam*) {}
    virtual void SetPseudoParamAmp (ORNEffectParam*) {}
    virtual void SetPseudoParamCab (ORNEffectParam*) {}
    virtual void SetPseudoParamGeq (ORNEffectParam*) {}
    virtual void SetPseudoParamType60 (ORNEffectParam*) {}
    /** Rebuilds the cab picker's banks and items from the chosen bank groups
        (the fifth flag is kept for the slot's callers and has no effect). */
    virtual void FillCabPicker (bool factory, bool user, bool legacy, bool scratchpad, bool unused, int32_t current) = 0;
    /** Opens the cab picker for a picker parameter of the shown block. */
    virtual void ShowCabPicker (uint16_t paramId) = 0;

    /** GridBlockSelection: the grid's selection shows the block. */
    void SelectBlock (uint16_t effectId, bool refresh) override { ShowBlock (effectId, refresh); }

    //==============================================================================
    // Header and overview
    void InitializeSkinComponents();
    void SetBlock (uint16_t effectId);
    /** The icon's overlay: a fitted copy of the block images' drawing (none: no overlay). */
    void ShowBlockIconOverlay (const juce::Drawable* drawing);
    /** The block the header shows (set by `SetBlock`). */
    uint16_t m_headerEffectId = 0;
    void UpdateChannelButtons();
    void RefreshBlockState();
    void UpdatePresetLabel();
    /** Switches the character mask of the nine name fields (the preset's and
        the eight scenes'), which shows what fits on the foot controller's strips. */
    void SetNameMasking (bool masked);
    void SetHeaderEnabled (bool on);
    void HidePageTabs();
    void ReleaseSkinDrawables();
    void CreateChannelButtons (const PAINTED_BUTTON_PROPERTIES& style);
    void CreateHeaderWidget (const juce::XmlElement& e);
    /** The header's text labels; false when `name` is none of them. */
    bool CreateHeaderLabel (const juce::XmlElement& e, const juce::String& name);
    void CreateSceneLabels (const juce::XmlElement& e, const juce::String& name, bool names);
    void CreateHeaderControl (const juce::XmlElement& e, const juce::String& name);
    void CreateBlockIcon (const juce::XmlElement& e);
    ORNLabelComponent* AddSkinLabel (const juce::XmlElement& e, std::unique_ptr<ORNLabelComponent>& slot);
    ORNLabelComponent* AddMenuArrow (const juce::XmlElement& e, std::unique_ptr<ORNLabelComponent>& slot);
    void AddHeaderDropDown (const juce::XmlElement& e, std::unique_ptr<Z7DropDownCtrl>& slot);
    /** The header's part of the device tick. */
    void UpdateHeader();
    /** The main window's connection change. */
    void SetConnected (bool isConnected);

    //==============================================================================
    // Pages
    void SelectPageVariant();
    void SelectTab (ORNLabelComponent* label);
    void BuildPage();
    /** Opens the sequencer dialog on the controllers block's "Sequencer" page
        (the main content sets it); the editor builds no controls for that page. */
    std::function<void (const EffectPage& page, const PageLayout* pageLayout)> m_openSequencer;
    void ClearParameterControls();
    ORNEffectParam* FindControl (uint16_t effectId, uint16_t paramId) const;
    void CollectControls (uint16_t effectId, uint16_t paramId, juce::Array<ORNEffectParam*>& out) const;
    void ApplyValueToControls (ORNEffectParam* binding, const PARAM_VALUE& value);
    void ApplyControllingVisibility (ORNEffectParam* binding);
    void RefreshDropDownLists (uint16_t paramId);
    /** Chooses the header type parameter and the variant-selecting parameter of a block. */
    static void ChooseTypeParameters (int32_t blockType, uint16_t effectId, int32_t modelId, uint32_t major,
                                      uint32_t minor, uint16_t& headerParam, uint16_t& variantParam);
    /** The variant of a layout for a firmware and a type value (none when none is valid). */
    static EffectVariant* ChooseVariant (const EFFECT_LAYOUT* layout, uint32_t major, uint32_t minor, int32_t typeValue);

    //==============================================================================
    // Value traffic
    /** The editor's part of the device tick (polling, header, reply pump). */
    void RefreshFromDevice (juce::uint32 now, int outstandingRequests);
    void ResetPageRequests();
    void PollGraphControls (bool force);
    /** Asks for every value of the shown block (and the modifiers for the controllers block). */
    void RequestShownBlockValues();
    /** Closes every drop-down's picker and the cab picker; keeping the state
        remembers the cab picker's pin and search text for its reopening. */
    void ClosePopups (bool keepPickerState);
    /** After the NAM models were read again: the shown NAM block's model list and name. */
    void RefreshNamModelValue();
    /** After a cab import: the shown Cabinet block's values are read again. */
    void RefreshCabValues();
    /** The cab value (bank * 1024 + cab number) the value store holds for the
        open picker's parameter pair; -1 when either is unknown. */
    int32_t GetCabPickerValue() const;
    /** Whether a parameter lies in the polled range of its block type. */
    static bool IsPolledParameter (int32_t blockType, uint16_t paramId);
    /** The read sub-function a control's value is polled with (26 or 27; 0: not polled). */
    static int32_t PollSubFunction (int32_t blockType, uint16_t paramId, bool isDropDown, int displayKind,
                                    bool modifierAttached);
    /** The points an analyser curve reply gives: at most min (32 << resolution, count, 128),
        each level in dB (-110 to +10) mapped to 0 to 1. */
    static void ConvertAnalyserPoints (const float* values, int count, int resolution, std::vector<float>& out);
    /** The per-channel type names the last block-data reply gave. */
    const juce::StringArray& GetChannelTypeNames() const { return m_channelTypeNames; }

    //==============================================================================
    // Control handlers
    void SelectPageTab (ORNLabelComponent* label);
    void OnControlClicked (ORNEffectParam* control);
    void SendControlValue (ORNEffectParam* control);
    void SendStepRequest (ORNEffectParam* control, bool up, bool secondMode);
    void ResetControlParameter (ORNEffectParam* control);
    void SendEnteredValue (ORNEffectParam* control);
    void SendSecondaryValue (ORNEffectParam* control);
    /** The value and sub-function a control's plain edit sends. */
    static CONTROL_SEND ComputeControlSend (ORNEffectParam* control);
    /** Assigns a control to performance slot 0-9 of the per-preset or global
        group and writes it to the unit: the sequencer's focused control while
        it is shown, else with either id -1 the last touched control, else the
        page's first control of that parameter. False when nothing is assigned. */
    bool AddPerformControl (int slot, bool global, int effectId, int paramId);
    /** The step sub-function (10 to 13) of a block type and parameter. */
    static int32_t StepSubFunction (int32_t blockType, uint16_t paramId, bool up, bool secondMode);
    /** Opens the modifier editor for the control's parameter (its modifier flag on). */
    virtual void EditControlModifier (ORNEffectParam* control);
    /** The pop-up of a control: set in multiple presets, edit its modifier. */
    virtual void ShowParameterMenu (ORNEffectParam* control);
    /** The editor-only buttons: the Global block's scale buttons and menu, the
        controllers' Set All, the Ten-Tap learn, the Scene MIDI test rows, the
        scene switch modes, and the unit's name typed into its readout. */
    virtual void HandleGlobalPseudoParam (ORNEffectParam* control, uint16_t paramId);
    virtual void SetControllerSceneValues (uint16_t paramId);
    virtual void LearnTapTimes (bool reset);
    virtual void SetScenePbSwitchModes (uint16_t paramId);
    virtual void SendMidiBlockTest (ORNEffectParam* control);
    virtual void SendNameAsParameters (ORNEffectParam* control);
    /** One export (true) or import of the shown custom scale. */
    void ImportExportGlobalScale (bool doExport);
    /** What the scale files need of the shown page. */
    GlobalScale::Host MakeScaleHost();
    /** Opens the modifier dialog with its title; nothing without a modifier dialog. */
    virtual void EditModifier (uint16_t effectId, uint16_t paramId, const juce::String& name);
    /** "Raze Modifier", ": " and the block, " - " and the parameter name. */
    juce::String BuildModifierTitle (uint16_t effectId, uint16_t paramId, const juce::String& name) const;
    /** Opens the modifier dialog (model id, effect id, parameter id, title); the
        main content sets it once the dialog exists. */
    std::function<void (uint8_t, uint16_t, uint16_t, const juce::String&)> m_openModifierDialog;
    /** The modifier dialog's state as its last change message gave it (0 never opened, 1 open, 2 closed). */
    int32_t m_modifierDialogState = 0;
    /** The editor's batch setter, made by the first pop-up. */
    std::unique_ptr<ParamBatchSetter> m_batchSetter;

    void ClearLibraryMatch();
    void HideLabelEditors();
    void ApplyKnobTracking();
    void ApplyKnobContrast();
    void ApplyMouseScrolling();

    //==============================================================================
    // Definitions cache
    void LoadBlockDefinitionsCache();
    void ShowDefinitionsNotice();

    //==============================================================================
    /** Runs a command through the application's command target as a menu invocation. */
    void PerformCommand (int commandId);
    void paint (juce::Graphics& g) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;

    /** The block type of an effect id: 6 for shunts, 0 when not in the table. */
    static int32_t BlockTypeOf (uint16_t effectId);
    /** Whether the id is an effect block that can be saved in the library. */
    static bool IsLibraryBlock (uint16_t effectId);

    //==============================================================================
    // Context
    EFFECT_EDITOR_CONTEXT m_context;
    juce::UndoManager m_undoManager;

    // Block being edited
    uint16_t m_effectId = 0;
    uint16_t m_lastTickEffectId = 0xFFFF;
    int32_t m_blockType = 0;
    uint16_t m_headerTypeParam = 0xFFFF;
    uint16_t m_variantParam = 0xFFFF;
    int32_t m_channel = -1;
    int32_t m_lastTickChannel = -1;
    int32_t m_channelCount = 0;
    bool m_connected = false;

    // Status copies
    DEVICE_STATUS m_status {};
    /** The header's texts as last built, and what they were built from: the
        tick builds them again only when the preset, its names or the number
        offset changed. */
    struct HEADER_TEXTS
    {
        bool built = false;
        int32_t presetNumber = 0;
        int offset = 0;
        uint8_t presetName[32] {};
        uint8_t sceneNames[8][32] {};
        juce::String number, name;
        std::array<juce::String, 8> sceneNumbers, scenes;
        /** What the labels show: nothing known (set them), these texts, or
            the cleared header. A label being edited keeps it unknown. */
        enum class Shown { nothing, texts, cleared } shown = Shown::nothing;
    } m_headerTexts;
    /** What the header's library colour and channel buttons were last set
        from: the tick sets them again only when one of these changed. */
    struct HEADER_SHOWN
    {
        bool library = false;
        int libraryIndex = -1;
        int32_t libraryEntry = 0;
        juce::uint32 linksRevision = 0;
        bool channels = false;
        bool blockFound = false;
        int32_t channel = 0, channelCount = 0;
    } m_headerShown;
    /** The header's widgets were rebuilt, enabled or changed outside the tick. */
    void ForgetShownHeader();
    DEVICE_STATUS m_previousStatus {};
    bool m_statusValid = false;
    bool m_snapshotTaken = false;
    DEVICE_INFO m_deviceInfo {};
    uint8_t m_modelId = 0;

    // Pages
    EFFECT_LAYOUT* m_layout = nullptr;
    EffectVariant* m_variant = nullptr;
    EffectPage* m_page = nullptr;
    EffectPage* m_lastBuiltPage = nullptr;
    bool m_pageShown = false;
    std::array<PAGE_TAB, pageTabCount> m_tabs;
    int m_selectedTab = -1;
    std::array<int, blockTypeCount> m_rememberedTab {};
    std::vector<std::unique_ptr<ORNEffectParam>> m_controls;
    /** Whether every control of `m_controls` is editable (1) or not (0); -1
        once the list changed, so the tick sets each control again. */
    int m_controlsEditable = -1;
    std::vector<std::unique_ptr<ORNEffectParam>> m_extraBindings;
    /** The Global block's MIDI/Remote tabs, while that page is shown. */
    std::unique_ptr<MidiRemotePanel> m_midiRemote;
    /** A page kept while no block is shown (`SetKeepPageWhileAway`). */
    struct KEPT_PAGE
    {
        uint16_t effectId = 0;
        uint8_t modelId = 0;
        uint32_t firmwareMajor = 0, firmwareMinor = 0;
        EFFECT_LAYOUT* layout = nullptr;
        EffectVariant* variant = nullptr;
        EffectPage* page = nullptr;
        EffectPage* lastBuiltPage = nullptr;
        bool pageShown = false;
        /** Still on screen as it was shown (with the header), under the panel. */
        bool onScreen = false;
        std::array<EffectPage*, pageTabCount> tabPages {};
        std::vector<std::unique_ptr<ORNEffectParam>> controls, extraBindings;
        std::vector<bool> controlsVisible;
        std::unique_ptr<MidiRemotePanel> midiRemote;
    } m_keptPage;
    bool m_keepPageWhileAway = false;
    void ClosePagePickers();
    void KeepPage (uint16_t effectId, EFFECT_LAYOUT* layout);
    /** Whether the kept page is the one to show for the block, whose layout is given. */
    bool KeptPageFits (uint16_t effectId, const EFFECT_LAYOUT* layout) const;
    void RestoreKeptPage();
    void ReleaseKeptPage();
    /** The page's controls and those of the MIDI/Remote tab shown, refreshed together. */
    std::vector<ORNEffectParam*> RefreshedControls() const;
    ORNEffectParam* m_lastTouched = nullptr;
    int m_pageStrokeY = 18, m_pageFillY = 19;
    int m_mixerDividerX = 0;
    bool m_mixerDividerShown = false;

    // Request bookkeeping
    juce::uint32 m_lastValueRefresh = 0, m_lastMeterRefresh = 0, m_lastModifierRefresh = 0;
    REFRESH_TRACKER m_blockDataPending;
    juce::StringArray m_channelTypeNames;
    bool m_graphRepoll = false;
    int32_t m_trackerMode = -1; // -1 not yet determined, 0 off, 1 counting
    int m_outstandingAtTick = 0;

    // Library save
    uint16_t m_savingEffectId = 0;
    int m_saveMode = 0; // 0 none, 1 Save, 2 Save As
    std::unique_ptr<BLOCK_DATA> m_pendingBlock;

    // Ten-Tap learn memory
    EditorOnlyButtons::TenTapLearner m_tapLearner;

    // Cab picker
    uint16_t m_cabPickerParam = 0xFFFF;
    uint16_t m_cabPickerEffectId = 0;
    uint16_t m_cabBankParam = 0xFFFF, m_cabNumberParam = 0xFFFF;
    /** The picker's pin and search text, kept while the picker is closed to be reopened. */
    bool m_keptPinState = false;
    juce::String m_keptSearchText;
    /** The lists last handed to the picker (owned). */
    juce::Array<SLC_ITEM*> m_pickerItems;
    juce::Array<PICKER_BANK> m_pickerBanks;

    // Mouse
    juce::uint32 m_lastKnobMouseUp = 0;

    // Drop highlight
    bool m_dropHighlight = false;
    juce::Rectangle<float> m_dropRect;
    juce::Colour m_dropColour { 0xFFFFFF00 };
    float m_dropThickness = 0.75f;

    //==============================================================================
    // Header widgets (each may be absent)
    std::unique_ptr<ORNLabelComponent> m_labelInstructions, m_labelPresetNumber, m_labelPresetName, m_blockName,
        m_labelBlockArrow, m_labelChannel, m_labelChannelArrow, m_labelBlockLibArrow, m_labelPerformWarning;
    std::array<std::unique_ptr<ORNLabelComponent>, 8> m_sceneNumbers, m_sceneNames;
    std::unique_ptr<juce::ImageComponent> m_blockIcon;
    std::unique_ptr<juce::Drawable> m_blockIconOverlay;
    /** What the overlay was copied from and fitted to (`ShowBlockIconOverlay`). */
    const juce::Drawable* m_blockIconOverlaySource = nullptr;
    juce::Rectangle<int> m_blockIconOverlayFrame;
    juce::Rectangle<int> m_blockIconBounds, m_blockIconLocalBounds;
    std::array<std::unique_ptr<ORNPaintedButton>, 6> m_channelButtons;
    std::unique_ptr<Z7DropDownCtrl> m_typeDropDown, m_libraryDropDown;
    std::unique_ptr<ParamValueBubble> m_valueBubble;
    juce::Colour m_libraryMatchColour { 0xFFFFFFFF }, m_libraryChangeColour { 0xFF808080 };
    juce::Colour m_blockArrowNormal { 0xFF888888 }, m_blockArrowPerform { 0xFF888888 };
    RECT_SHAPE m_fieldBlockIcon, m_fieldChannels, m_fieldSeparator, m_paramFieldStroke, m_paramPageStroke,
        m_paramFieldFill, m_paramPageFill, m_mixerDivider;
    int m_mixerDividerOffset = 0;
    bool m_mixerDividerRead = false;

    /** The millisecond counter of the editor's own tests of time (mouse, taps). */
    std::function<juce::uint32()> m_clock { [] { return juce::Time::getMillisecondCounter(); } };

protected:
    /** Shared part of the concrete ShowBlock. */
    void ShowBlockCommon (uint16_t effectId, bool requestValues);
    void HandleDeviceEvent (int32_t code);
    void HandleControlNotice (ORNEffectParam* control, bool isTab, ORNLabelComponent* tab);
    void HandlePickerResult();
    void HandlePreferenceNotice (int notice);
    void AddPageControls (const PageLayout* layout, const EditorControlList& list, bool mixer);
    void RefreshValues (juce::uint32 now);
    void RefreshModifiers (juce::uint32 now);
    void RefreshMeters (juce::uint32 now);
    bool IsSuspended();
    void HandleValueReply (const PARAM_VALUE& value, bool isFloat);
    void SetPageControlsEnabled (bool on);
    int FindTabIndex (const juce::Component* source) const;
    int FindChannelButton (const juce::Component* source) const;
    /** The shown block's current channel as the device manager reports it (0 when unknown). */
    int32_t ShownChannel() const;
    uint16_t TargetEffect (const ORNEffectParam* binding) const;
    void ShowLibraryControls();
    /** The page's graph controls (and the header's type drop-down never is one) that use a curve (0 to 3). */
    void CollectGraphControls (int curve, juce::Array<Z7GraphCtrl*>& out) const;

private:
    JUCE_DECLARE_NON_COPYABLE (EffectEditorContent)
};

/** The edited unit's editor. */
class TK7EffectEditorContent : public EffectEditorContent
{
public:
    TK7EffectEditorContent (const EFFECT_EDITOR_CONTEXT& context, const ComponentCommContext& comm);
    ~TK7EffectEditorContent() override;

    void ShowBlock (uint16_t effectId, bool requestValues) override;
    void OnValueApplied (ORNEffectParam* control, const PARAM_VALUE& value) override;
    void GetPageName (const EffectPage& page, juce::String& out) override;
    void SetPseudoParamAmp (ORNEffectParam* control) override;
    void SetPseudoParamCab (ORNEffectParam* control) override;
    void SetPseudoParamGeq (ORNEffectParam* control) override;
    void FillCabPicker (bool factory, bool user, bool legacy, bool scratchpad, bool unused, int32_t current) override;
    void ShowCabPicker (uint16_t paramId) override;
    /** The reply pump, then a fresh read of every block a re-binding asked for. */
    void ProcessReplies() override;

    /** Blocks whose values are read again after the current reply pump (no duplicates). */
    std::vector<uint16_t> m_refreshList;

private:
    void ApplyGlobalRules (ORNEffectParam* control, const PARAM_VALUE& value);
    void ApplyControllersRules (const PARAM_VALUE& value);
    void ApplyParametricEqRules (const PARAM_VALUE& value);
    void ApplyAmplifierRules (ORNEffectParam* control, const PARAM_VALUE& value);
    void ApplyCabinetRules (const PARAM_VALUE& value);
    void ApplyCabDimming (const PARAM_VALUE& value);
    void ApplyDropDownTextRule (ORNEffectParam* control, const PARAM_VALUE& value);
    void ApplyPitchFormantRule (const PARAM_VALUE& value);
    void ApplyOutputSceneRule (const PARAM_VALUE& value);
    void ApplyLooperRules (const PARAM_VALUE& value);
    void ApplySceneMidiRules (ORNEffectParam* control, const PARAM_VALUE& value);
    void SetCabLabel (uint16_t labelParam, int bank, int cabNumber);
    /** Sends parameters first..last of the shown block with sub-function 15 (reset to default). */
    void SendResets (uint16_t first, uint16_t last);
    /** An integer value of the shown block on its channel from the value store; fallback when unknown. */
    int32_t StoredIndex (uint16_t paramId, int32_t fallback) const;
    void AddToRefreshList (uint16_t effectId);
};
