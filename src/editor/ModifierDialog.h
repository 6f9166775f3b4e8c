#pragma once
// The overlay in which the user edits the modifier of one block parameter:
// it learns from the unit which modifier (if any) drives the parameter,
// creates one when a source is picked, removes it when the source goes back
// to none, and shows the modifier's parameters and live curves with controls
// built from the "Modifier" block layout. It talks to the unit itself.
#include "device/Z7ComponentComm.h"
#include "widgets/ORNResizableComponent.h"
#include "skin/TickWake.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class EffectLayoutManager;
class EffectPage;
class ORNDrawableButton;
class ORNEffectParam;
class ORNLabelComponent;
class OstraControlManager;
class PickerWindow;
class SkinManager;
class Z7GraphCtrl;

enum MODIFIER_DIALOG_STATE : int32_t
{
    MODIFIER_DIALOG_NEVER_OPENED = 0,
    MODIFIER_DIALOG_OPEN = 1,
    MODIFIER_DIALOG_CLOSED = 2
};

/** What the dialog borrows from the application; none is owned, any may be null. */
struct MODIFIER_DIALOG_CONTEXT
{
    ComponentCommContext comm;
    SkinManager* skin = nullptr;
    EffectLayoutManager* layoutManager = nullptr;
    OstraControlManager* controlManager = nullptr;
    PickerWindow* picker = nullptr; // where long drop-down lists open
};

class ModifierDialog : public juce::Component,
                       public juce::Button::Listener,
                       public juce::ChangeBroadcaster,
                       public juce::ChangeListener,
                       public ORNResizableComponent,
                       public Z7ComponentComm
{
public:
    // The modifier block's parameters the dialog treats by itself.
    static constexpr uint16_t MOD_CTRLID = 0, MOD_MIN = 1, MOD_MAX = 2, MOD_CHANNEL = 17, MOD_XMARK = 18;
    /** Block type and the default effect id of the modifier blocks (3 to 34). */
    static constexpr int32_t modifierBlockType = 3;
    static constexpr uint16_t firstModifierId = 3;
    /** How long an unanswered curve-information request blocks the next one. */
    static constexpr int curvePollTimeoutMs = 3000;
    /** A forced curve poll waits while the transport holds this many requests or more. */
    static constexpr int forcedPollQueueLimit = 50;
    static const char* const minMaxTooltip;

    explicit ModifierDialog (const MODIFIER_DIALOG_CONTEXT& context);
    /** Lets the main window's tick skip this panel while it is hidden with nothing to do. */
    TickWake m_tickWake { *this };
    ~ModifierDialog() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void ApplyScale (bool setTransform) override;
    void OnParamValue (const PARAM_VALUE& value) override;
    void OnParamIndex (const PARAM_VALUE& value) override;
    void OnParamFloat (const PARAM_VALUE& value) override;
    /** Curve information: (curve k, point count). */
    void OnGraphInfo (juce::uint32 effectId, juce::uint32 curve, int32_t pointCount) override;
    void OnGraphCurve (juce::uint32 effectId, juce::uint32 curve, const float* values, int count) override;
    /** The modifier driving the target (57), or the one just created for it (58). */
    void OnModifierId (juce::uint32 effectId, juce::uint32 paramId, int32_t modifierId) override;
    void SetParameter (const PARAM_SET& write, bool coalesce, juce::UndoManager* undoManager) override;
    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** Shows the dialog for one parameter of a block. */
    void OpenForParameter (uint8_t modelId, uint16_t targetEffectId, uint16_t targetParamId, const juce::String& title);
    /** Hides the dialog and deletes its controls. */
    void Close();
    int32_t GetState() const;

    /** The dialog's part of the device tick: its requests while visible, then
        (visible or not) its reply pump and the controls' enablement. */
    void Refresh();
    /** Asks for the information of every enabled curve that has none outstanding (all with force). */
    void PollCurves (bool force);

    void ApplyControlValue (const PARAM_VALUE& value);
    void SendControlValue (ORNEffectParam& control);
    void SendTypedValue (ORNEffectParam& control);
    void SetFocusOrder();
    /** Enables the controls as the source and the attached modifier allow. */
    void UpdateEnablement();
    /** Whether one of the controls has its inline text entry open. */
    bool IsAnyControlEditing();

    /** The first control bound to a parameter, or null. */
    ORNEffectParam* FindControl (uint16_t paramId) const;
    /** The first graph with curve k enabled, or null. */
    Z7GraphCtrl* FindGraph (int curve) const;
    /** The page of the Modifier layout for a firmware (beta bit cleared), or null. */
    const EffectPage* ChoosePage (uint32_t major, uint32_t minor) const;

    const juce::Rectangle<int>& GetPanelBounds() const noexcept { return m_panelBounds; }
    const juce::Rectangle<int>& GetInnerBounds() const noexcept { return m_innerBounds; }
    uint16_t GetModifierId() const noexcept { return m_modifierId; }
    uint16_t GetTargetEffectId() const noexcept { return m_targetEffectId; }
    uint16_t GetTargetParamId() const noexcept { return m_targetParamId; }
    const PARAM_SET& GetPendingSet() const noexcept { return m_pendingSet; }

    std::unique_ptr<ORNLabelComponent> m_labelTitle;
    std::unique_ptr<ORNDrawableButton> m_btnClose;
    std::vector<std::unique_ptr<ORNEffectParam>> m_controls;

private:
    void DeleteControls();
    /** Sends a modifier request (58, 59) that exists only for the models speaking the generic function. */
    void SendModifierRequest (int subFunction, uint16_t effectId, uint16_t paramId);
    int32_t Period (int index) const;

    MODIFIER_DIALOG_CONTEXT m_context;
    juce::Rectangle<int> m_panelBounds, m_innerBounds;
    mutable juce::CriticalSection m_stateLock;
    int32_t m_state = MODIFIER_DIALOG_NEVER_OPENED;
    juce::uint32 m_valuesStamp = 0, m_curvesStamp = 0, m_queryStamp = 0;
    bool m_refreshRequested = false;
    PARAM_SET m_pendingSet { 0, 0xFFFF };
    uint16_t m_targetEffectId = 0, m_targetParamId = 0xFFFF;
    uint16_t m_modifierId = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModifierDialog)
};
