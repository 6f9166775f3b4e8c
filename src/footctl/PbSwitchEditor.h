#pragma once
// The switch-layout editor: the unit's nine foot-controller layouts, one at a
// time, as twelve footswitch buttons arranged as the chosen controller shows
// them, with the selected switch's tap and hold functions, ring colour,
// per-preset override and layout links below. Every value comes from the
// unit through the refresh pass and the two reply hooks and every edit goes
// to the unit at once; layouts and switches are copied, pasted, cleared and
// swapped by the device manager's operations, by menu or by dragging one
// footswitch onto another, and kept in layout files. The editor can hand its
// selection to the unit (EZ mode) and let up to four controllers follow the
// layout and view it shows.
#include "controls/widgets/Z7DropDownCtrl.h"
#include "device/DeviceRecords.h"
#include "link/DeviceIdentity.h"
#include "device/FootControllerIds.h"
#include "device/Z7ComponentComm.h"
#include "footctl/FootswitchCtrl.h"
#include "footctl/PbLayoutFile.h"
#include "footctl/PbSwitchRules.h"
#include "panels/PanelServices.h"
#include "skin/ProductName.h"
#include "widgets/CommandIds.h"
#include "widgets/KorFxReadout.h"
#include "widgets/ORNDrawableButton.h"
#include "widgets/ORNLabelComponent.h"
#include "widgets/ORNPaintedButton.h"
#include "widgets/ORNResizableComponent.h"
#include "widgets/RectShape.h"
#include "skin/TickWake.h"

#include <array>
#include <functional>
#include <memory>

class PbConfigDlg;
class PbCsMidiDlg;
class PbDevicesDlg;
class PbLayoutLinksDlg;
class PPSwitchEditor;
namespace pbparts
{
struct LIST_FILLERS;
struct ROW_PLACE;
}

/** The overlays the editor's buttons open; the main content fills them in. */
struct PB_DIALOGS
{
    PbConfigDlg* config = nullptr;
    PbCsMidiDlg* csMidi = nullptr;
    PbDevicesDlg* devices = nullptr;
    PbLayoutLinksDlg* links = nullptr;
};

/** One watched foot-controller value. */
using FIELD_STATE = REFRESH_TRACKER;

/** The ring-colour swatches of both switch editors, besides Off and Default. */
constexpr int kPbSwatchCount = 11;

/** A controller that follows the layout or view the editor shows. */
struct FOLLOW_TARGET
{
    uint16_t effectId = kFootControllerEffectId;
    int32_t paramId = -1;           ///< -1: none
    FIELD_STATE state;
    int32_t echoesToSkip = 0;
};

class PbSwitchEditor : public juce::Component,
                       public juce::ChangeListener,
                       public juce::Button::Listener,
                       public FootswitchCtrl::DragListener,
                       public ORNResizableComponent,
                       public Z7ComponentComm,
                       public juce::DragAndDropContainer
{
public:
    static constexpr const char* kTitle = kProductName;
    static constexpr int kMaxOutstandingRequests = 19;
    static constexpr int kFootswitchRadioGroup = 6;
    static constexpr int kNoOverrideClipboard = 65535;
    static constexpr int kColourValueOff = FS_COLOR_OFF;
    static constexpr int kCommandPerPresetEditor = Cmd::pbPerPreset;
    /** The main content's EZ and unit "none" values while EZ mode is off. */
    static constexpr int kNoDevice = 3, kNoSwitch = 12, kNoLayout = 9, kNoView = 4, kNoSwitchCount = 13;

    explicit PbSwitchEditor (const PANEL_SERVICES& services);
    /** Lets the main window's tick skip this panel while it is hidden with nothing to do. */
    TickWake m_tickWake { *this };
    ~PbSwitchEditor() override;

    // ---- opening and closing -------------------------------------------------
    virtual void OpenEditor();
    virtual void CloseEditor();

    // ---- juce callbacks ---------------------------------------------------------
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void buttonClicked (juce::Button* button) override;
    void footswitchDropped (FootswitchCtrl* source, FootswitchCtrl* target, int mode) override;
    void ApplyScale (bool setTransform) override;
    void OnParamValue (const PARAM_VALUE& reply) override;
    void OnParamIndex (const PARAM_VALUE& reply) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    // ---- construction -------------------------------------------------------------
    void InitializeSkinComponents();
    /** The skin's groups, one element at a time. */
    void CreateLayoutWidget (const juce::XmlElement& e);
    void CreateSwitchesWidget (const juce::XmlElement& e);
    void CreateFunctionsWidget (const juce::XmlElement& section, const juce::XmlElement& e);
    void CreateLayoutReadout (const juce::XmlElement& e, std::unique_ptr<KorFxReadout>& slot, int maxLength,
                              const juce::String& allowed, bool wheelStepping);
    void CreateOverrideDropDown (const juce::XmlElement& e, juce::Point<int> origin);
    void CreateOverlayDismiss (const juce::XmlElement& e);
    void CreateFootswitches (const juce::XmlElement& footElement);
    /** The editor as the parent and listener of a group's widgets, placed from `origin`. */
    pbparts::ROW_PLACE RowPlace (juce::Point<int> origin);
    void CreateLayoutButtons (const PAINTED_BUTTON_PROPERTIES& style);
    void CreateFunctionDropDowns (const juce::XmlElement& section, const DROPDOWN_PROPERTIES& style);
    void CreateColourButtons (const juce::XmlElement& section, const PAINTED_BUTTON_PROPERTIES& style);

    // ---- the editor's state -----------------------------------------------------
    void SelectLayout (int layout, bool force);
    void GoToLayout (int layout);
    void BindSwitchControls (int sw);
    void SetShowCount (int mode);
    void SelectView (int view);
    void LayoutFootswitches();
    void ResetFunctionStates();
    void ApplyEzMode();

    // ---- refresh and replies ------------------------------------------------------
    /** The main window's tick: the refresh pass when due (`now` in ms, the
        transport's outstanding requests), skipped while a content dialog shows. */
    void Refresh (juce::uint32 now, int outstandingRequests);

    void FillValueDropdowns (bool hold);
    void ApplyFunction (bool hold);
    void ApplyDisplayLabel (bool hold);
    void ApplyValue (bool hold, int field, int32_t oldValue);
    void ApplyHoldCategory();
    void UpdateFootswitchTexts (int sw);
    void UpdateRingColour (int sw);
    void FillValueDropdown (Z7DropDownCtrl* dropDown, const char* const* names, int count, int first, int current);
    void FillPresetDropdown (Z7DropDownCtrl* dropDown, int current);

    // ---- menus and clipboards -------------------------------------------------------
    void ShowLayoutMenu();
    void ShowLayoutChooser();
    void ShowSwitchMenu (juce::Component* target);
    void OnClipboardOperationDone (int eventCode);

    // ---- layout files ---------------------------------------------------------------
    void ImportLayouts (bool allLayouts);
    void ExportCopiedLayouts();

    // ---- function actions -----------------------------------------------------------
    void WriteLayoutName();
    void UpdateFollowTargets();
    void SendFollowTargets();
    void OnShowAsChanged();
    void OnViewButton (int view);
    void SetSwitchLabelMode (int mode);
    void CopyFunction (bool hold);
    void ResetFunction (bool hold);
    void PasteFunction (bool hold);
    void SetRingColour (juce::Button* button);
    void ShowLayoutLinks();
    /** The settings, control-switch MIDI or devices overlay of the button. */
    void OpenDialog (const juce::ChangeBroadcaster* button);
    uint8_t UnitModel() const;
    void EditOverride();
    void ClearOverride();
    void EditPerPresetSwitch (bool hold);
    /** Opens the per-preset editor's Definitions page on per-preset switch `p` (0-23; none beyond). */
    void OpenPerPresetSwitch (int p);
    void SendDropDownValue (Z7DropDownCtrl* dropDown);
    void FillDropDownFromParam (Z7DropDownCtrl* dropDown, int paramId);

    //==============================================================================
    /** The field states of one switch of the shown layout. */
    struct FOOTSWITCH_FIELD_STATES
    {
        FIELD_STATE miniText, ringColour, tapCategory, tapFunction, holdCategory, holdFunction, tapValue1, holdValue1,
            presetOverride;
        bool rereadDefinition = false;
    };
    /** The field states of the selected switch's tap or hold function. */
    struct FUNCTION_FIELD_STATES
    {
        FIELD_STATE category, function, display, customText;
        std::array<FIELD_STATE, kPbValueCount> values;
    };
    struct PRESET_SWITCH_STATES
    {
        FIELD_STATE ringColour, tapCategory, tapFunction;
    };
    struct EZ_STATES
    {
        FIELD_STATE mode, deviceCount, device, unitLayout, unitView, unitSwitch;
        std::array<FIELD_STATE, 3> switchCount;
    };
    struct FUNCTION_CLIPBOARD
    {
        bool valid = false;
        int32_t category = 0, function = 0, display = 0;
        juce::String customText;
        std::array<int32_t, kPbValueCount> values {};
    };
    struct PENDING_CONFIRMATION
    {
        bool set = false;
        uint16_t effectId = 0;
        uint16_t paramId = 0;
        float value = 0.0f;
    };
    /** A special parameter of the device manager: effect and parameter. */
    struct SPECIAL_ID
    {
        uint16_t effectId = 0;
        int32_t paramId = -1;
    };

    PANEL_SERVICES m_services;
    PB_DIALOGS m_dialogs;
    /** The per-preset switch editor the override jumps open; the main content fills it in. */
    PPSwitchEditor* m_perPresetEditor = nullptr;

    // State
    int m_layout = -1;
    int m_showMode = PbSwitchRules::SHOW_12;
    int m_labelMode = 0;
    int m_view = 0;
    int m_switch = -1;
    bool m_overlayDismissed = false;
    bool m_reread = false;
    DEVICE_INFO m_identity {};
    SPECIAL_ID m_specialA, m_specialB;
    bool m_specialValid = false;
    juce::uint32 m_lastRefresh = 0;
    bool m_listening = false;

    FIELD_STATE m_bankSize, m_arrangement;
    std::array<FIELD_STATE, kPbDefaultColourCount> m_defaultColours;
    std::array<FIELD_STATE, kPbLayoutCount> m_layoutNames;
    std::array<FOOTSWITCH_FIELD_STATES, kPbLayoutSwitchCount> m_switches;
    std::array<PRESET_SWITCH_STATES, kPbPresetSwitchCount> m_presetSwitches;
    FUNCTION_FIELD_STATES m_tap, m_hold;
    EZ_STATES m_ez;
    std::array<FOLLOW_TARGET, kPbFollowTargetCount> m_followLayouts, m_followViews;
    bool m_follow = false;
    bool m_hasStatus = false;
    DEVICE_STATUS m_status {};

    FUNCTION_CLIPBOARD m_functionClipboard;
    PB_LAYOUT m_layoutClipboard;
    PB_SWITCH m_switchClipboard;
    int32_t m_overrideClipboard = kNoOverrideClipboard;
    bool m_exportPending = false;
    PENDING_CONFIRMATION m_pendingConfirmation;

    // Widgets
    RECT_SHAPE m_layoutsField, m_layoutNameField, m_switchesField, m_functionsField;
    juce::Point<int> m_functionsOrigin;
    juce::StringArray m_ringImageNames;
    juce::String m_selectionImage;
    juce::String m_offImage;            ///< the Off swatch's own picture, shown while it is not chosen
    int m_markedSwitch = -1, m_markedColour = -1; ///< what the swatches show now
    juce::Rectangle<float> m_selectionPlacement;

    std::array<std::unique_ptr<ORNPaintedButton>, 8> btnLayout;
    std::unique_ptr<ORNPaintedButton> btnLayoutMaster;
    std::unique_ptr<ORNDrawableButton> btnLayoutUp, btnLayoutDown, btnLayoutEditMenu, btnLayoutMenu, btnShowEditsHelp;
    std::unique_ptr<KorFxReadout> editLayoutNumber, editLayoutName;
    std::unique_ptr<ORNLabelComponent> labelLayoutTitle, labelShowEdits, labelEzMode, labelEzModeHelp;
    std::unique_ptr<ORNPaintedButton> btnEZMode, btnDevices, btnCsMidi, btnFSConfig;
    std::array<std::unique_ptr<ORNPaintedButton>, kPbFollowTargetCount> btnShowEdits;

    std::unique_ptr<ORNLabelComponent> labelSwitchesTitle, labelShowCount, labelShowView, labelShowFunction;
    std::unique_ptr<ORNDrawableButton> btnSwitchEditMenu, btnShowAsHelp;
    std::unique_ptr<Z7DropDownCtrl> ddShowAs;
    std::unique_ptr<ORNPaintedButton> btnShow3, btnShow6, btnShow12;
    std::array<std::unique_ptr<ORNPaintedButton>, kPbViewCount> btnView;
    std::unique_ptr<ORNPaintedButton> btnFunctionLcd, btnFunctionFuncs;
    std::array<std::unique_ptr<FootswitchCtrl>, kPbLayoutSwitchCount> m_footswitches;

    std::unique_ptr<ORNLabelComponent> labelFunctionsTitle, labelColor, labelTap, labelHold, labelLayoutLinks,
        labelLayoutLinksHelp, labelOverride, labelOverrideHelp, labelPPOverlay;
    std::unique_ptr<ORNPaintedButton> btnLayoutLinks, btnOverrideEdit, btnOverrideClear, btnTapCopy, btnTapPaste,
        btnTapClear, btnHoldCopy, btnHoldPaste, btnHoldClear, btnTapPPEdit, btnHoldPPEdit, btnColorOff,
        btnColorDefault, btnPPOverlayDismiss;
    std::unique_ptr<Z7DropDownCtrl> ddOverride;
    std::array<std::unique_ptr<ORNPaintedButton>, kPbSwatchCount> m_swatches;

    /** The twenty function drop-downs: tap side then hold side. */
    struct FUNCTION_CONTROLS
    {
        std::unique_ptr<Z7DropDownCtrl> category, function, display, custom;
        std::array<std::unique_ptr<Z7DropDownCtrl>, kPbValueCount> values;
    } m_tapControls, m_holdControls;

    /** Into the clipboard when every field the side shows has a reply (a field never read would copy a 0). */
    static bool CopyShownFunction (const FUNCTION_FIELD_STATES& states, const FUNCTION_CONTROLS& controls,
                                   FUNCTION_CLIPBOARD& clipboard);

    /** The keys a drop or a menu gesture reads; tests put their own in. */
    std::function<juce::ModifierKeys()> m_modifiers = [] { return juce::ModifierKeys::getCurrentModifiersRealtime(); };

    /** The colour value a ring-colour button carries; -1 for other buttons. */
    int GetColourValue (const juce::Button* button) const;
    /** The footswitch button showing switch `sw`, or null. */
    FootswitchCtrl* FindFootswitch (int sw) const;
    /** Slots in keyboard focus order, as the constructor numbered them. */
    juce::Array<juce::Component*> GetFocusOrder() const;

protected:
    /** Whether EZ mode is on (the unit's value of 2232 is 1). */
    bool IsEzMode() const noexcept { return m_ez.mode.current == 1; }
    int SwitchParam (int base) const noexcept { return base + kPbLayoutSwitchCount * m_layout + m_switch; }
    FUNCTION_FIELD_STATES& SideStates (bool hold) noexcept { return hold ? m_hold : m_tap; }
    FUNCTION_CONTROLS& SideControls (bool hold) noexcept { return hold ? m_holdControls : m_tapControls; }

private:
    /** A message of the catalogue: the language file's text, else the built-in one. */
    juce::String CatalogueText (int id) const;
    void Write (uint16_t effectId, int paramId, float value, bool coalesce, int subFunction = GENERIC_SET_PARAM);
    void WriteText (int firstParamId, const juce::String& text, int length);
    /** Sends a state-gated request: when the set counter allows it or, forced, while re-reading. */
    void RequestState (FIELD_STATE& state, uint16_t effectId, int paramId, bool withText, bool forced);
    void RefreshPass (juce::uint32 now);
    void HandleFollowReply (const PARAM_VALUE& reply, int32_t value);
    // The index replies, by the block they come from.
    void OnGlobalIndex (int id, int32_t value);
    void OnFootControllerIndex (const PARAM_VALUE& reply, int32_t value);
    /** A tap or hold field of the selected switch; false when the reply is none of them. */
    bool OnSideFieldIndex (const PARAM_VALUE& reply, int32_t value);
    /** The EZ mode state; false when the reply is none of it. */
    bool OnEzIndex (int id, int32_t value);
    void OnPresetSwitchIndex (int id, int32_t value);
    void OnSpecialIndex (const PARAM_VALUE& reply, int32_t value);
    void ApplyOverrideNotes();
    void UpdateDefaultColour (int paramId, int32_t value);
    PbSwitchRules::RING_CONTEXT BuildRingContext() const;
    void ShowNote (const juce::String& text);
    void ResetMenuButton (juce::Button* button);
    void ReadPresetNames (juce::StringArray& names) const;
    PbLayoutFile::DEVICE_VERSION UnitVersion() const;
    void ApplyFocusOrder();
    /** How this editor fills its function fields' lists. */
    pbparts::LIST_FILLERS ListFillers();
    Z7DropDownCtrl* FindDropDown (const juce::ChangeBroadcaster* source, bool& hold, int& field) const;
    juce::Array<Z7DropDownCtrl*> AllParameterDropDowns() const;

    friend class PbSwitchEditorTestAccess;
};

/** The concrete editor of the TK7: on its first opening it offers the unit
    itself among the show-as choices, follows the first target and shows three switches. */
class TK7PbSwitchEditor : public PbSwitchEditor
{
public:
    using PbSwitchEditor::PbSwitchEditor;
    void OpenEditor() override;

    bool m_firstOpen = true;
};
