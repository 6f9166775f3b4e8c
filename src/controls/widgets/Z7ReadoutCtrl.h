#pragma once
// A parameter shown as a value box with a caption; arrows and the wheel step
// it, Return opens the box's editor, and clicks, steps and typed values are
// reported as reason codes.
#include "widgets/KorFxReadout.h"
#include "widgets/ORNLabelComponent.h"

#include <memory>

class SkinManager;

struct READOUT_CTRL_PROPERTIES
{
    juce::Rectangle<int> bounds;
    READOUT_PROPERTIES readout;
    WIDGET_PROPERTIES label;
};

/** The wheel's reason: 5/6 up, 7/8 down (6 and 8 the large step). A delta of 0 counts as positive. */
int32_t WheelStepReason (int32_t stepMode, bool wheelReversed, bool swapKeysHeld, float deltaY);

class Z7ReadoutCtrl : public juce::Component,
                      public juce::ChangeListener,
                      public ORNEffectParam_Impl,
                      public ORNResizableComponent
{
public:
    Z7ReadoutCtrl();
    ~Z7ReadoutCtrl() override;

    static void ReadProperties (const SkinManager* skin, const juce::XmlElement* element, READOUT_CTRL_PROPERTIES* properties);
    static std::unique_ptr<Z7ReadoutCtrl> Create (const READOUT_CTRL_PROPERTIES& properties);

    void SetValueText (const juce::String& text);
    void GetValueText (juce::String& out) override;
    float GetValue();
    void CancelEdit() override;
    bool IsBeingEdited();
    void ShowParamName();

    KorFxReadout* GetValueBox() const { return m_valueBox.get(); }
    ORNLabelComponent* GetCaption() const { return m_caption.get(); }

    // Binding
    void ShowValue (int32_t, uint16_t, const juce::String& text) override { SetValueText (text); }
    float GetFloatValue() override { return GetValue(); }
    bool IsEditingText() override { return IsBeingEdited(); }
    juce::Component* GetMainComponent() override { return m_caption.get(); }
    void ParamNameChanged() override { ShowParamName(); }

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void ApplyScale (bool setTransform) override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void focusGained (FocusChangeType) override;

private:
    bool CanStep() const;
    std::unique_ptr<KorFxReadout> m_valueBox;
    std::unique_ptr<ORNLabelComponent> m_caption;
};

/** Whether the component and every ancestor are enabled. */
bool IsEnabledWithAncestors (const juce::Component& component);

/** The stepping of the cab number and name fields: a wheel turn reports one
    step while the field and its parents are enabled and its wheel is on; the
    up and right keys step up, down and left step down (with Command the second
    pair of reasons). NotifyKeyStep is true when the key was a step key. */
void NotifyWheelStep (ORNEffectParam& binding, const juce::Component& field, const juce::MouseEvent& e,
                      const juce::MouseWheelDetails& wheel);
bool NotifyKeyStep (ORNEffectParam& binding, const juce::KeyPress& key);
