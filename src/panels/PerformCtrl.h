#pragma once
// One performance-control cell: a selectable tile mirroring one slot of the
// unit (per-preset slots in the Performance block 201, global ones in the
// Global block 1). It reads the slot, shows a control bound to the assigned
// parameter with two labels, sends the control's edits, lets the labels be
// renamed, and takes part in drag and drop (an editor control dropped on it,
// or one cell moved or swapped onto another).
#include "device/Z7ComponentComm.h"
#include "model/EffectManager.h"
#include "panels/PanelServices.h"
#include "widgets/ORNLabelComponent.h"
#include "widgets/ORNResizableComponent.h"
#include "widgets/WidgetProperties.h"
#include "skin/TruncatedInt.h"

#include <array>
#include <memory>

/** One slot as Z7ComponentComm::SendParamGroup writes it. */
using PERFORM_ASSIGNMENT = PERFORM_CONTROL_GROUP;

/** One part of a slot as the cell tracks it. */
struct TRACKED_PARAM
{
    uint16_t effectId = 0;
    uint16_t paramId = 0;
    bool pending = false;
    juce::uint32 requestTime = 0;
    int32_t received = 0;
    int32_t previous = 0;
    int32_t timeoutMs = 3000;
    int32_t current = 0;
    juce::String text;
};

/** The cell style, read from the skin's top-level PerformCtrl element. */
struct PERFORM_CTRL_PROPERTIES
{
    juce::Rectangle<int> bounds;
    int32_t borderWidth = 0;
    juce::Colour borderColour;
    int32_t borderWidthOver = 0;
    juce::Colour borderColourOver;
    int32_t borderWidthDown = 0;
    juce::Colour borderColourDown;
    float borderRadius = 0.0f;
    bool hasFill = false;
    juce::Colour fillColour;
    WIDGET_PROPERTIES label1, label2;
    juce::Point<int> knobPlacement, togglePlacement, dropdownPlacement;

    static void Read (const class SkinManager* skin, const juce::XmlElement* element, PERFORM_CTRL_PROPERTIES& out);
};

class PerformCtrl : public juce::Button,
                    public juce::ChangeListener,
                    public juce::Label::Listener,
                    public juce::DragAndDropTarget,
                    public ORNResizableComponent,
                    public Z7ComponentComm
{
public:
    /** What the cell tells its panel. */
    struct PerformListener
    {
        virtual ~PerformListener() = default;
        virtual void effectControlDropped (uint16_t index, bool global, ORNEffectParam* control) = 0;
        virtual void valueReceived (const PARAM_VALUE& value) = 0;
        virtual void assignmentWillChange (uint16_t effectId) = 0;
        virtual void bindingRemoved (uint16_t effectId, uint16_t paramId) = 0;
        virtual void bindingAdded (uint16_t effectId, uint16_t paramId) = 0;
    };

    enum Part { kKind = 0, kEffect, kParameter, kTopName, kBottomName, kPartCount };
    enum DragMode { kDragNone = 0, kDragMove = 1, kDragSwap = 2 };

    PerformCtrl (const PANEL_SERVICES& services, const PERFORM_CTRL_PROPERTIES& style, uint16_t index, bool global,
                 PerformListener* listener);
    ~PerformCtrl() override;

    // ---- framework -------------------------------------------------------------
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void modifierKeysChanged (const juce::ModifierKeys& modifiers) override;
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void labelTextChanged (juce::Label* label) override;
    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDragEnter (const SourceDetails& details) override;
    void itemDragMove (const SourceDetails& details) override;
    void itemDragExit (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;
    void ApplyScale (bool setTransform) override;

    // ---- the slot ----------------------------------------------------------------
    void SendParamGroup (const PERFORM_CONTROL_GROUP& group) override;
    void OnParamValue (const PARAM_VALUE& value) override { ApplyDeviceValue (value, TruncatedInt32 (value.value)); }
    void OnParamIndex (const PARAM_VALUE& value) override { ApplyDeviceValue (value, value.valueIndex); }
    void OnModifierId (juce::uint32 effectId, juce::uint32 paramId, int32_t state) override;
    /** A value of a slot part or of the bound parameter arrived (`integer`: its integer value). */
    void ApplyDeviceValue (const PARAM_VALUE& value, int32_t integer);

    void RequestValue();
    void ResetLabels();
    void ClearAssignment (bool write);
    void ApplyAssignment (const PERFORM_ASSIGNMENT& assignment);
    /** The cell's assignment as its tracked parts hold it. */
    PERFORM_ASSIGNMENT GetAssignment() const;
    /** Forgets what was read of the slot, so the next read rebuilds the cell. */
    void ResetTrackedValues();
    /** What a click does: the cell becomes the selected one. */
    void Select();

    /** The first parameter of a part (names: the first character). */
    uint16_t PartParamId (Part part) const;
    uint16_t GroupEffectId() const { return m_global ? 1 : 201; }

    PANEL_SERVICES m_services;
    std::array<TRACKED_PARAM, kPartCount> m_parts;
    PerformListener* m_listener = nullptr;
    PERFORM_CTRL_PROPERTIES m_style;
    uint16_t m_index = 0;
    bool m_global = false;
    std::unique_ptr<ORNEffectParam> m_bound;
    /** Set when a control is newly bound: its value is read at the next value
        refresh even when its block's change counter has not moved. */
    bool m_boundUnread = false;
    int32_t m_dragMode = kDragNone;
    bool m_dragging = false;
    std::unique_ptr<ORNLabelComponent> m_topLabel, m_bottomLabel;

    /** What a drop names as its source cell; tests hand one in. */
    std::function<bool()> isCommandDown = [] { return juce::ModifierKeys::currentModifiers.isCommandDown(); };

private:
    std::unique_ptr<ORNLabelComponent> CreateLabel (const WIDGET_PROPERTIES& style);
    void RebuildBoundControl();
    void ApplyToBound (const PARAM_VALUE& value, int32_t integer);
    void ChooseDragMode();
    void WriteName (Part part, const juce::String& text);
};
