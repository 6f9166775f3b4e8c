#pragma once
// The per-preset switch editor: what the unit keeps of the foot controller
// with its current preset. Page 0 shows, for each of the twelve switches of
// the nine layouts, which of the preset's 24 per-preset switches overrides it;
// page 1 shows the 24 per-preset switches and edits the selected one's tap
// and hold functions and ring colour. Every value comes from the unit through
// the request pass and the two reply hooks, every edit goes to the unit at
// once; whole switches are copied, pasted and reset by the device manager's
// operations, functions and the overrides by the editor's own writes.
#include "controls/widgets/Z7DropDownCtrl.h"
#include "device/FootControllerIds.h"
#include "device/FootControllerRecords.h"
#include "device/Z7ComponentComm.h"
#include "footctl/PPFootSwitchCtrl.h"
#include "footctl/PbSwitchEditor.h"
#include "link/DeviceIdentity.h"
#include "panels/PanelServices.h"
#include "skin/ProductName.h"
#include "widgets/CommandIds.h"
#include "widgets/ORNLabelComponent.h"
#include "widgets/ORNPaintedButton.h"
#include "widgets/ORNResizableComponent.h"
#include "widgets/RectShape.h"
#include "skin/TickWake.h"

#include <array>
#include <functional>
#include <memory>

class OstraDeviceManager;
class PbLayoutLinksDlg;
class PresetStateMachine;

/** Parameters of effect 200 beyond those the switch-layout editor reads (p the per-preset switch). */
constexpr int32_t PP_PARAM_TAP_DISPLAY = 48;     ///< + p
constexpr int32_t PP_PARAM_TAP_VALUES = 72;      ///< + 6p + k
constexpr int32_t PP_PARAM_HOLD_CATEGORY = 216;  ///< + p
constexpr int32_t PP_PARAM_HOLD_FUNCTION = 240;
constexpr int32_t PP_PARAM_HOLD_DISPLAY = 264;
constexpr int32_t PP_PARAM_HOLD_VALUES = 288;    ///< + 6p + k
constexpr int32_t PP_PARAM_TAP_TEXT = 432;       ///< + 11p + c
constexpr int32_t PP_PARAM_HOLD_TEXT = 696;      ///< + 11p + c
constexpr int32_t PP_PARAM_TEXT_END = 960;       ///< the first id past the custom texts

class PPSwitchEditor : public juce::Component,
                       public juce::ChangeListener,
                       public juce::Button::Listener,
                       public ORNResizableComponent,
                       public Z7ComponentComm
{
public:
    static constexpr const char* kTitle = kProductName;
    static constexpr int kMaxOutstandingRequests = 19;
    static constexpr int kFootswitchRadioGroup = 6;
    static constexpr int kCommand = Cmd::pbPerPreset;

    /** The two pages (the skin's VIEW_MODE). */
    enum VIEW_MODE : int32_t
    {
        PAGE_OVERRIDES = 0,
        PAGE_DEFINITIONS = 1
    };

    using FIELD_STATE = REFRESH_TRACKER;
    using FUNCTION_FIELD_STATES = PbSwitchEditor::FUNCTION_FIELD_STATES;
    using FUNCTION_CLIPBOARD = PbSwitchEditor::FUNCTION_CLIPBOARD;
    using FUNCTION_CONTROLS = PbSwitchEditor::FUNCTION_CONTROLS;

    /** What a per-preset switch button shows: ring, tap and hold category and function. */
    struct PP_SWITCH_SUMMARY
    {
        FIELD_STATE ringColour, tapCategory, tapFunction, holdCategory, holdFunction;
        bool definitionNeeded = false;
    };
    /** One layout switch of the Overrides page: its tap function and its override. */
    struct OVERRIDE_CELL
    {
        FIELD_STATE tapCategory, tapFunction, presetOverride;
    };
    struct OVERRIDE_CLIPBOARD
    {
        bool valid = false;
        std::array<int32_t, kPbLayoutCount * kPbLayoutSwitchCount> values {};
    };
    struct PENDING_PASTE
    {
        bool pending = false;
        uint16_t effectId = 0, paramId = 0;
    };

    explicit PPSwitchEditor (const PANEL_SERVICES& services);
    /** Lets the main window's tick skip this panel while it is hidden with nothing to do. */
    TickWake m_tickWake { *this };
    ~PPSwitchEditor() override;

    // ---- showing and hiding (command 2513) ---------------------------------------
    void Open();
    void Close();

    // ---- juce callbacks ------------------------------------------------------------
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void buttonClicked (juce::Button* button) override;
    void ApplyScale (bool setTransform) override;
    void OnParamValue (const PARAM_VALUE& reply) override;
    void OnParamIndex (const PARAM_VALUE& reply) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    // ---- construction ----------------------------------------------------------------
    void InitializeSkinComponents();
    /** The tabs, their highlight and the two page containers. */
    void CreatePageWidgets (const juce::XmlElement& section);
    void CreateOverridesWidget (const juce::XmlElement& section, const juce::XmlElement& e);
    void CreateLayoutHeaders (const juce::XmlElement& section, const juce::XmlElement& e);
    /** One kind of the overrides table's cells, for every switch of every layout. */
    void CreateOverrideCells (const juce::XmlElement& section, const juce::XmlElement& e, const juce::String& name);
    /** The choices of the first override drop-down, which the others share. */
    struct OVERRIDE_CHOICES
    {
        juce::Array<const DROPDOWN_ITEM*> items;
        juce::String tooltip;
    };
    void CreateOverrideDropDown (const DROPDOWN_PROPERTIES& style, juce::Point<int> at, int L, int S,
                                 OVERRIDE_CHOICES& choices);
    void CreateOverrideLabel (const WIDGET_PROPERTIES& style, const juce::String& name, juce::Point<int> at, int L,
                              int S);
    void ReadSwitchesField (const juce::XmlElement& section);
    void CreateFunctionsWidget (const juce::XmlElement& section, const juce::XmlElement& e);
    void CreateFootswitches (const juce::XmlElement& footElement);
    void CreateColourButtons (const juce::XmlElement& section, const PAINTED_BUTTON_PROPERTIES& style);
    void FillDropDownFromParam (Z7DropDownCtrl* dropDown, uint16_t paramId);

    // ---- pages and selection ---------------------------------------------------------
    void SetPage (int page);
    void SelectSwitch (int sw);

    // ---- the main window's tick ------------------------------------------------------
    /** The request pass while connected (`now` in ms, the transport's outstanding requests). */
    void RequestValues (juce::uint32 now, int outstandingRequests);
    /** Every tick, also hidden or disconnected: the override paste's button, the
        overrides group and the reply pump. */
    void PumpReplies();

    // ---- replies and function fields -------------------------------------------------
    void UpdateOverrideCell (int layout, int sw);
    void UpdateFunctionControls (bool hold);
    void UpdateFunctionField (bool hold);
    void UpdateDisplayField (bool hold);
    void UpdateChannelLists (bool hold, int field);
    void UpdateHoldCategory();
    void UpdateHoldValue (int field);
    void FillDropDownFromTable (Z7DropDownCtrl* dropDown, const char* const* names, int count, int firstId, int selected);
    void FillPresetList (Z7DropDownCtrl* dropDown, int selected);
    void SendDropDownValue (Z7DropDownCtrl* dropDown);
    void SetRingColour (juce::Button* button);
    void UpdateRingColour (int sw);
    void UpdateSwitchTexts (int sw);

    // ---- menus and clipboards --------------------------------------------------------
    void ShowSwitchMenu();
    void CopyFunction (bool hold);
    void PasteFunction (bool hold);
    void ResetFunction (bool hold);
    void CopyAllOverrides();
    void PasteAllOverrides();
    void ClearAllOverrides();
    void ShowLayoutLinks();

    /** The colour value a ring-colour button carries; -1 for other buttons. */
    int GetColourValue (const juce::Button* button) const;
    /** Slots in keyboard focus order, as the constructor numbered them. */
    juce::Array<juce::Component*> GetFocusOrder() const;

    PANEL_SERVICES m_services;
    PbLayoutLinksDlg* m_linksDialog = nullptr; ///< the main content's, filled in after construction

    // State
    int m_selected = 0;
    int m_page = PAGE_DEFINITIONS;
    bool m_pageChanged = false;
    bool m_refreshAll = false;
    int m_lastPreset = -1;
    juce::uint32 m_lastPass = 0;
    DEVICE_INFO m_identity {};
    uint8_t m_modelByte = 0;
    bool m_listening = false;
    /** A copy of switches queued by the editor has not reported its end yet. */
    bool m_copyPending = false;

    FIELD_STATE m_bankSize;
    std::array<FIELD_STATE, kPbDefaultColourCount> m_defaultColours;
    std::array<PP_SWITCH_SUMMARY, kPbPresetSwitchCount> m_summaries;
    FUNCTION_FIELD_STATES m_tap, m_hold;
    std::array<std::array<OVERRIDE_CELL, kPbLayoutSwitchCount>, kPbLayoutCount> m_cells;
    std::array<FIELD_STATE, kPbLayoutCount> m_layoutNames;

    FUNCTION_CLIPBOARD m_functionClipboard;
    PB_SWITCH_LIST m_switchClipboard;
    OVERRIDE_CLIPBOARD m_overrideClipboard;
    PENDING_PASTE m_pendingPaste;

    // Skin-derived data
    RECT_SHAPE m_tabStroke, m_tabFill, m_overridesStroke, m_overridesFill, m_switchesStroke, m_switchesFill, m_functionsField;
    juce::Point<int> m_overridesOrigin, m_functionsOrigin;
    juce::Rectangle<int> m_switchArea;
    juce::StringArray m_ringImageNames;
    juce::String m_selectionImage;
    juce::Rectangle<float> m_selectionPlacement;

    // Widgets
    std::array<std::unique_ptr<ORNLabelComponent>, 2> m_tabs;
    std::unique_ptr<juce::Component> parentOverrides, parentDefinitions;

    template <typename W>
    using CellArray = std::array<std::array<std::unique_ptr<W>, kPbLayoutSwitchCount>, kPbLayoutCount>;
    std::array<std::unique_ptr<ORNLabelComponent>, kPbLayoutCount> m_layoutHeaders;
    CellArray<ORNLabelComponent> m_numberLabels, m_typeLabels, m_editLabels;
    CellArray<Z7DropDownCtrl> m_overrideDropDowns;
    std::array<std::array<int, kPbLayoutSwitchCount>, kPbLayoutCount> m_editTargets {};
    std::unique_ptr<ORNPaintedButton> btnCopyAll, btnPasteAll, btnClearAll;

    std::array<std::unique_ptr<PPFootSwitchCtrl>, kPbPresetSwitchCount> m_footswitches;

    std::unique_ptr<ORNLabelComponent> labelTitle, labelColor, labelTap, labelHold, labelLayoutLinks, labelLayoutLinksHelp,
        labelHelp;
    std::unique_ptr<ORNPaintedButton> btnTapClear, btnTapCopy, btnTapPaste, btnHoldClear, btnHoldCopy, btnHoldPaste,
        btnLayoutLinks, btnColorOff, btnColorDefault;
    std::array<std::unique_ptr<ORNPaintedButton>, kPbSwatchCount> m_swatches;
    FUNCTION_CONTROLS m_tapControls, m_holdControls;

    /** The keys a menu gesture reads; tests put their own in. */
    std::function<juce::ModifierKeys()> m_modifiers = [] { return juce::ModifierKeys::getCurrentModifiersRealtime(); };

protected:
    FUNCTION_FIELD_STATES& SideStates (bool hold) noexcept { return hold ? m_hold : m_tap; }
    FUNCTION_CONTROLS& SideControls (bool hold) noexcept { return hold ? m_holdControls : m_tapControls; }

private:
    void Write (uint16_t effectId, int paramId, float value, bool coalesce, int subFunction = GENERIC_SET_PARAM);
    void WriteText (int firstParamId, const juce::String& text);
    void WriteOverrides (const std::function<int32_t (int layout, int sw)>& value);
    /** A state-gated request: when the set counter allows it or, forced, on a forced pass. */
    void RequestState (FIELD_STATE& state, uint16_t effectId, int paramId, bool withText, bool forced, bool force);
    void RequestDefinitions (bool force);
    void RequestOverrides (bool force);
    void BindFunctionControls (int sw);
    void StoreReply (FIELD_STATE& state, const PARAM_VALUE& reply, int32_t value);
    void ShowNote (const juce::String& text);
    void QueueSwitchOperation (PresetStateMachine OstraDeviceManager::*op, int argument, const PB_SWITCH_LIST* list);
    void StopListening();
    void ApplyFocusOrder();
    /** How this editor fills its function fields' lists. */
    pbparts::LIST_FILLERS ListFillers();
    bool FindDropDown (const juce::ChangeBroadcaster* source, Z7DropDownCtrl*& dropDown) const;
    juce::Array<ORNEffectParam*> SideDropDowns (bool hold) const;
    int TabIndex (const juce::ChangeBroadcaster* source) const;
    bool FindEditLabel (const juce::ChangeBroadcaster* source, int& layout, int& sw) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PPSwitchEditor)
};
