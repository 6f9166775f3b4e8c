#pragma once
// The flat one-line slider of the expert views: a caption, a modifier mark
// and a bar slider whose text box shows and takes the value text. It reports
// dragging and typing; what it shows comes from the owner.
#include "model/ORNEffectParam.h"
#include "widgets/IndicatorProperties.h"
#include "widgets/ORNLabelComponent.h"
#include "widgets/ORNSlider.h"

struct SLIDER_BAR_STYLE
{
    juce::Rectangle<int> sliderBounds, sliderArea, textBoxArea;
    juce::Colour backgroundColour, trackColour, borderColour;
    float borderThickness = 1.0f;
    juce::Colour textBackgroundColour, textColour, textOutlineColour;
    juce::Colour textEditBackgroundColour, textEditColour, textEditHighlightColour, textEditHighlightedTextColour,
        textEditOutlineColour;
    juce::Justification justification { 36 };
    juce::Font font;
    float fontHeight = 10.0f;
    int32_t fillMode = 0;  // 0 from the start, 1 from the end, 2 from the centre
};

struct EXPERT_SLIDER_PROPERTIES
{
    juce::Rectangle<int> bounds;
    WIDGET_PROPERTIES label;
    INDICATOR_PROPERTIES modifier;
    SLIDER_BAR_STYLE style;
};

class ORNSliderBar : public juce::Component,
                     public juce::SettableTooltipClient,
                     public juce::Slider::Listener,
                     public ORNSlider::BarListener,
                     public ORNEffectParam_Impl
{
public:
    /** Draws the bar, its text box and the numeric editor from the style. */
    class LnF : public juce::LookAndFeel_V4, public juce::Label::Listener
    {
    public:
        LnF();
        void drawLabel (juce::Graphics&, juce::Label&) override;
        void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                               float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
        juce::Label* createSliderTextBox (juce::Slider&) override;
        juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;
        void labelTextChanged (juce::Label*) override {}
        void editorShown (juce::Label*, juce::TextEditor&) override;

        /** The filled part of the bar for a thumb at pixel position p. */
        juce::Rectangle<float> ValueRect (float x, float y, float width, float height, float p, bool horizontal) const;

        SLIDER_BAR_STYLE m_style;
        juce::String m_unitText;
    };

    ORNSliderBar();
    ~ORNSliderBar() override;

    static void ReadProperties (const SkinManager* skin, const juce::XmlElement* element, EXPERT_SLIDER_PROPERTIES& properties);
    static std::unique_ptr<ORNSliderBar> Create (const EXPERT_SLIDER_PROPERTIES& properties);

    /** A value from the effect block editor: v (0..1) and its text. */
    void ReceiveValue (float v, const juce::String& text);
    /** Gives the look-and-feel the bar's style again (after the fill mode changed). */
    void ApplyStyle();

    // Binding
    uint16_t GetRawValue() override;
    float GetFloatValue() override { return m_slider != nullptr ? m_slider->m_typedValue : 0.0f; }
    void ModifierEnabledChanged() override { repaint(); }
    void ModifierAttachedChanged() override { repaint(); }
    void ParamNameChanged() override;
    void UnitsChanged() override { m_lookAndFeel.m_unitText = m_unitText; }

    void sliderValueChanged (juce::Slider*) override;
    void ValueTyped (ORNSlider*) override;

    // juce::Component
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void focusGained (FocusChangeType) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    WIDGET_PROPERTIES m_labelProperties;
    INDICATOR_PROPERTIES m_modifierIndicator;
    SLIDER_BAR_STYLE m_style;
    float m_proportion = 0.0f;
    bool m_disableOnMarker = false;
    int32_t m_markerChar = 0;
    juce::String m_disabledTooltip;
    juce::String m_savedTooltip;
    LnF m_lookAndFeel;
    std::unique_ptr<ORNLabelComponent> m_label;
    std::unique_ptr<ORNSlider> m_slider;

private:
};
