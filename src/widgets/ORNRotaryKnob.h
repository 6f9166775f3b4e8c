#pragma once
// The knob: holds the pointer angle, turns drags into angle changes and
// wheel movements, arrow keys, clicks and double clicks into reason codes,
// and owns a value readout, a caption label and an optional toggle button.
// It never talks to the unit; the page reads GetRawValue after a drag and
// writes the confirmed position and text back through ShowValue.
#include "widgets/KorFxReadout.h"
#include "widgets/ORNReadoutParam.h"
#include "widgets/ORNDrawableButton.h"
#include "widgets/ORNLabelComponent.h"

/** The readout part of a knob style. */
struct KNOB_FIELD_PROPERTIES
{
    juce::Rectangle<int> bounds;
    juce::Image backgroundImage;
    juce::Colour backgroundColour;
    juce::Font font;
    float fontSize = 0.0f;
    juce::Colour textColour;
    juce::Justification justification { 0 };
    float minHorzScale = 1.0f;
    juce::Rectangle<int> textRect;
    bool hidden = false;

    /** "fieldRect", "fieldColor", "fieldFont", "fieldFontSize", "fieldFontColor",
        "fieldTextJustify", "fieldMinHorzScaling", "fieldTextRect", "fieldHide". */
    static void Read (const SkinManager& skin, const juce::XmlElement& element, KNOB_FIELD_PROPERTIES& properties);
};

class ORNRotaryKnob : public juce::Component,
                      public juce::ChangeListener,
                      public juce::Button::Listener,
                      public juce::SettableTooltipClient,
                      public ORNReadoutParam,
                      public ORNResizableComponent
{
public:
    ORNRotaryKnob();
    ~ORNRotaryKnob() override;

    virtual void CreateReadout (juce::Rectangle<int> bounds, const juce::Image& image, const juce::Font& font, juce::Colour textColour,
                                juce::Justification justification, float fontSize, float minHorzScale, juce::Rectangle<int> textRect);
    virtual void CreateReadout (const KNOB_FIELD_PROPERTIES& properties);
    /** Half the sweep (degrees, limited to 0..360) either side of straight up. */
    virtual void SetAngleRange (float sweepDegrees);
    virtual void SetAngle (float angle) { m_angle = angle; }

    /** Applies the marker rule, then shows the text in the readout. */
    void SetValueText (const juce::String& text);
    /** The readout is of the pop-up kind: hidden except while a value is typed in. */
    bool HasPopUpReadout() const { return m_readout != nullptr && m_readout->m_showOnlyWhileEditing; }

    // Binding
    void CancelEdit() override;
    void SetRawValue (uint16_t position) override;
    uint16_t GetRawValue() override;
    float GetFloatValue() override;
    uint16_t GetRawValue2() override;
    void SetRawValue2 (uint16_t value) override;
    void ShowValue (int32_t value, uint16_t position, const juce::String& text) override;
    ORNEffectParam* GetAttachedParam() override { return m_button.get(); }
    juce::Component* GetMainComponent() override { return m_label.get(); }
    void ModifierEnabledChanged() override { repaint(); }
    void UnitsChanged() override;
    void ModifierAttachedChanged() override { repaint(); }
    void ParamNameChanged() override;

    void ApplyScale (bool setTransform) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void buttonClicked (juce::Button* button) override;

    // juce::Component
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void enablementChanged() override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void focusGained (FocusChangeType) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    juce::Image m_backgroundImage;
    juce::Rectangle<float> m_backgroundRect;
    juce::Colour m_backgroundColour;
    std::unique_ptr<juce::Drawable> m_baseDrawable;
    juce::Rectangle<float> m_baseRect;
    std::unique_ptr<juce::Drawable> m_pointerDrawable;
    juce::Rectangle<float> m_pointerRect;
    bool m_disableOnMarker = false;
    int32_t m_markerChar = 0;
    juce::String m_disabledTooltip;
    juce::String m_savedTooltip;
    std::unique_ptr<ORNLabelComponent> m_label;
    std::unique_ptr<ORNDrawableButton> m_button;
    bool m_readoutEditable = true;
    juce::Point<int> m_dragOrigin;
    float m_angle = 0.0f;
    float m_dragStartAngle = 0.0f;
    bool m_dragging = false;
    float m_minAngle = -2.3561945f, m_maxAngle = 2.3561945f;
    int32_t m_dragMode = 0;  // the knob's own: 0 linear, 1 circular; the binding's is ORNEffectParam::m_dragMode

private:
    void OpenReadoutEditor();
};
