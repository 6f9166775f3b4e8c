#pragma once
// The parameter binding that every parameter-bound widget carries: which
// parameter of which block it shows, its name and unit, its modifier state,
// its range as the control factory set it, refresh pacing, and the reason and
// detail of the last user interaction. Listeners register on the widget's one
// change broadcaster (a virtual base) and read the reason when called.
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

/** One pending request of a control, used to pace requests to the unit, with
    what the replies to it brought. */
struct REFRESH_TRACKER
{
    bool pending = false;
    uint32_t requestTime = 0;  // millisecond counter when the request was sent
    int32_t replyCount = 0;    // replies since the last reset
    int32_t previous = 0;      // the value before the last reply
    int32_t timeoutMs = 3000;
    int32_t current = 0;       // the last value received
    juce::String text1;
    juce::String text2;

    /** Takes a reply's value: previous := current, current := value, one more reply, no longer pending. */
    void Receive (int32_t value) noexcept
    {
        previous = current;
        current = value;
        ++replyCount;
        pending = false;
    }

    /** Whether the last reply changed the value: the first reply, or a later one with a new value. */
    bool Changed() const noexcept { return replyCount == 1 || (replyCount >= 2 && current != previous); }
};

/** One value name of a list parameter. */
struct VALUE_NAME
{
    int32_t value = 0;
    juce::String name;
    void* data = nullptr;
};

/** Five state values kept for the widgets; this model never writes them. */
struct WIDGET_STATE
{
    bool flagA = false;
    uint16_t valueA = 0;
    uint16_t valueB = 1;
    int32_t valueC = 1;
    bool flagB = false;
};

/** Reason codes of ORNEffectParam::NotifyListeners (the contract between widgets and panels). */
enum NOTIFY_REASON : int32_t
{
    kNotifyNone = 0,
    kNotifyFocus = 1,
    kNotifyActivated = 2,
    kNotifyModifierRequest = 3,
    kNotifyValueChanged = 4,
    kNotifyStepUp = 5,
    kNotifyStepUpAlt = 6,
    kNotifyStepDown = 7,
    kNotifyStepDownAlt = 8,
    kNotifyDoubleClick = 9,
    kNotifyValueTyped = 10,
    kNotifyAttachedChanged = 11,
    kNotifyPickerCode4 = 12,
    kNotifyContextMenu = 13,
};

class ORNEffectParam : public virtual juce::ChangeBroadcaster
{
public:
    ORNEffectParam() = default;
    virtual ~ORNEffectParam() = default;

    // Virtual operations; ORNEffectParam_Impl gives the defaults.
    virtual void GetValueText (juce::String& out) = 0;
    virtual void RefreshValueText() = 0;
    /** Closes an open inline editor without committing what it holds. */
    virtual void CancelEdit() = 0;
    virtual bool IsEditingText() = 0;
    virtual void UpdateAccessibilityTitle() = 0;
    virtual void SetRawValue (uint16_t value) = 0;
    virtual uint16_t GetRawValue() = 0;
    virtual void SetRawValue2 (uint16_t value) = 0;
    virtual uint16_t GetRawValue2() = 0;
    virtual float GetFloatValue() = 0;
    virtual void GetDisplayText (juce::String& out) = 0;
    /** Shows a value reported by the unit: an integer value, a position 0-127 and
        the display text; each widget uses the arguments it needs. */
    virtual void ShowValue (int32_t value, uint16_t position, const juce::String& text) = 0;
    virtual ORNEffectParam* GetAttachedParam() = 0;
    virtual juce::Component* GetMainComponent() = 0;
    virtual bool IsEventSource (const juce::MouseEvent& event) = 0;
    virtual void ModifierEnabledChanged() = 0;
    virtual void UnitsChanged() = 0;
    virtual void RangeChanged() = 0;
    virtual void ModifierAttachedChanged() = 0;
    virtual void EditableChanged() = 0;
    virtual void DisplayOptionChanged() = 0;
    virtual void ValueChanged() = 0;
    virtual void ParamNameChanged() = 0;
    virtual void NotifyListeners (int32_t reason, bool synchronous, int32_t detail) = 0;
    /** Called after the control factory changed the wheel-enabled or wheel-reversed switch. */
    virtual void WheelSettingsChanged() {}
    /** Whether the control's list is open in the shared picker window; the
        page asks every control before it goes, without a type check each. */
    virtual bool HasOpenPicker() const { return false; }

    int32_t GetNotifyReason() const;
    int32_t GetNotifyDetail() const;

    /** Looks the unit text up; UnitsChanged runs only when the text changes. */
    void SetUnits (uint32_t unitId);
    void SetParamName (const juce::String& name);
    juce::String GetParamName() const;
    void SetDisplayName (const juce::String& label);

    /** The accessible title as UpdateAccessibilityTitle builds it. */
    juce::String BuildAccessibilityTitle() const;

    REFRESH_TRACKER m_valueRefresh;
    REFRESH_TRACKER m_secondRefresh;
    REFRESH_TRACKER m_definitionRefresh;
    bool m_layoutFlag = false;
    int16_t m_layoutValue = 0;
    juce::StringArray m_layoutTexts;
    juce::Array<int16_t> m_layoutValues;
    WIDGET_STATE m_widgetState;

protected:
    int32_t m_notifyReason = 0;
    int32_t m_notifyDetail = 0;
    juce::CriticalSection m_lock;  // guards the reason and detail only

public:
    uint16_t m_effectId = 0;
    uint16_t m_paramId = 0xFFFF;  // 0xFFFF = not bound
    uint32_t m_displayType = 0;
    uint16_t m_altParamId = 0xFFFF;
    int16_t m_altValue = -1;
    bool m_hasModifier = false;
    bool m_modifierEnabled = false;
    bool m_entryValueSet = false;
    int16_t m_entryValue = 0;
    bool m_extraFlag = false;
    int16_t m_extraValue = 0;
    uint32_t m_unitId = 0;
    juce::String m_unitText;
    bool m_rangeFlag = false;
    float m_rangeMin = 0.0f;
    float m_rangeMax = 0.0f;
    float m_scale = 1.0f;
    bool m_layoutOption = false;
    bool m_styleFlag = false;
    int16_t m_styleValue = 0;
    juce::Array<uint16_t> m_valueList;
    float m_sensitivity = 1.0f;
    float m_fineSensitivity = 0.6f;
    bool m_displayOptionA = true;
    bool m_displayOptionB = false;
    bool m_editable = true;
    int32_t m_dragMode = 1;
    bool m_reservedFlag = false;
    int32_t m_styleNumber = -1;
    juce::String m_paramName;
    juce::String m_styleText;
    juce::Array<VALUE_NAME> m_valueNames;
    bool m_firstUse = true;
    juce::String m_displayLabel;
    juce::String m_valueText;
    uint16_t m_rawValue = 0;
    uint16_t m_rawValue2 = 0;

    // What the widgets read of the binding beyond the model's own fields.
    juce::String m_disabledText;        // shown instead of the value while disabled
    bool m_modifierCodeEnabled = true;  // a pop-up-menu press may ask for the modifier menu
    int32_t m_messageCode = -1;         // the layout's message (16 execute, 14 toggle) replacing the plain set; -1 none
    bool m_sendsControlChange = false;  // a user's change goes out as a MIDI controller change, not a parameter set
    uint16_t m_controllerNumber = 0;    // that controller's number
    bool m_wheelEnabled = true;
    bool m_wheelReversed = false;
    int32_t m_stepMode = 1;             // 1 or 2: which step codes plain and alternate keys send
    // Key combinations as Shift, Command, Option; one matches when all three equal the current keys.
    bool m_altStepShift = false, m_altStepCommand = true, m_altStepAlt = false;
    bool m_swapDragShift = false, m_swapDragCommand = false, m_swapDragAlt = true;
    bool m_notifyClickShift = false, m_notifyClickCommand = false, m_notifyClickAlt = false;
    bool m_holdPosition = false;        // values from the unit do not move the control while set
    int64_t m_lastWheelTime = 0;
    float m_alphaEnabled = 1.0f;
    float m_alphaDisabled = 0.6f;
    /** The control as a component, kept by `GetControlComponent` after its first
        cross-cast: the editor's pages ask it of every control many times. */
    juce::Component* m_asComponent = nullptr;

    /** Whether the current Shift, Command and Option states equal the three flags. */
    static bool KeysMatch (const juce::ModifierKeys& mods, bool shift, bool command, bool alt)
    {
        return mods.isShiftDown() == shift && mods.isCommandDown() == command && mods.isAltDown() == alt;
    }

    /** The reason of a wheel or key step of a knob or slider: the first pair in
        step mode 1, the second otherwise, swapped while the alternate keys are held. */
    int StepCode (bool up, const juce::ModifierKeys& mods) const
    {
        int mode = m_stepMode;
        if (KeysMatch (mods, m_altStepShift, m_altStepCommand, m_altStepAlt))
            mode = mode == 1 ? 2 : 1;
        if (up)
            return mode == 1 ? kNotifyStepUp : kNotifyStepUpAlt;
        return mode == 1 ? kNotifyStepDown : kNotifyStepDownAlt;
    }

    JUCE_DECLARE_NON_COPYABLE (ORNEffectParam)
};

/** Default behaviour of the binding; every widget supplies ParamNameChanged. */
class ORNEffectParam_Impl : public ORNEffectParam
{
public:
    void GetValueText (juce::String& out) override { out.clear(); }
    void RefreshValueText() override {}
    void CancelEdit() override {}
    bool IsEditingText() override { return false; }
    void UpdateAccessibilityTitle() override;
    void SetRawValue (uint16_t value) override { m_rawValue = value; }
    uint16_t GetRawValue() override { return m_rawValue; }
    void SetRawValue2 (uint16_t value) override { m_rawValue2 = value; }
    uint16_t GetRawValue2() override { return m_rawValue2; }
    float GetFloatValue() override { return 0.0f; }
    void GetDisplayText (juce::String& out) override { out.clear(); }
    void ShowValue (int32_t, uint16_t, const juce::String&) override {}
    ORNEffectParam* GetAttachedParam() override { return nullptr; }
    juce::Component* GetMainComponent() override { return nullptr; }
    bool IsEventSource (const juce::MouseEvent& event) override;
    void ModifierEnabledChanged() override { UpdateAccessibilityTitle(); }
    void UnitsChanged() override {}
    void RangeChanged() override {}
    void ModifierAttachedChanged() override { UpdateAccessibilityTitle(); }
    void EditableChanged() override {}
    void DisplayOptionChanged() override {}
    void ValueChanged() override { UpdateAccessibilityTitle(); }
    void NotifyListeners (int32_t reason, bool synchronous, int32_t detail) override;
};
