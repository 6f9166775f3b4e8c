#pragma once
// The painted fader: background and track pictures, a draggable thumb, an
// optional value bar, the parameter's name and a readout for typed values.
// Its position is a proportion 0..1, optionally snapped to stops; it moves
// only when the owner hands it a value.
#include "widgets/KorFxReadout.h"
#include "widgets/ORNReadoutParam.h"
#include "widgets/ORNSliderButton.h"

/** The value bar of a slider. Modes: 0 vertical, 1 vertical_inv, 2 horizontal,
    3 horizontal_inv, 4 h_center_out, 5 v_center_out. */
struct SLIDER_INDICATOR
{
    int32_t mode = 0;
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    float cornerSize = 1.0f;
    juce::Colour colour { 0xFF000000 };
    float disabledAlpha = 0.6f;
    float centre = 0.5f;

    /** The mode of a skin name, ignoring case; names not in the list give 2. */
    static int32_t ModeFromName (const juce::String& name);
    /** The bar's rectangle at proportion p. */
    juce::Rectangle<float> BarFor (float p) const;
};

class ORNSliderComponent : public juce::Component, public juce::ChangeListener, public ORNReadoutParam, public ORNResizableComponent
{
public:
    struct Picture
    {
        std::unique_ptr<juce::Drawable> drawable;
        juce::Rectangle<int> rect;
    };

    explicit ORNSliderComponent (juce::Rectangle<int> bounds = {}, const juce::String& thumbTooltip = {});
    ~ORNSliderComponent() override;

    /** Clamps, snaps and stores the proportion, then moves the thumb. */
    void SetProportion (float proportion);
    /** Snaps a proportion to the stops. */
    float Snap (float proportion) const;
    /** Moves the thumb's grab point to the coordinate; true when it moved. */
    bool SetPositionFromPixel (int coordinate);
    /** The press handling of the body and the thumb (event in this slider's coordinates). */
    void HandleMouseDown (const juce::MouseEvent& e);
    void CreateThumbButton();
    /** A value from the effect block editor: a proportion and its text. */
    void ReceiveValue (float proportion, const juce::String& text);
    /** Sets the readout that shows and takes typed values (owned). */
    void SetReadout (std::unique_ptr<KorFxReadout> readout);

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    // Binding
    void SetRawValue (uint16_t value) override;
    uint16_t GetRawValue() override;
    float GetFloatValue() override { return m_value; }
    void ShowValue (int32_t value, uint16_t position, const juce::String& text) override;
    void CancelEdit() override;
    juce::Component* GetMainComponent() override { return nullptr; }
    bool IsEventSource (const juce::MouseEvent& e) override;
    void ModifierEnabledChanged() override { repaint(); }
    void UnitsChanged() override;
    void ModifierAttachedChanged() override { repaint(); }
    void ParamNameChanged() override { repaint(); }

    void ApplyScale (bool setTransform) override;

    // juce::Component
    void mouseDown (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void enablementChanged() override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void focusGained (FocusChangeType) override;
    void resized() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    bool m_vertical = true;
    uint8_t m_steps = 0;
    juce::Rectangle<int> m_sizeWithUnits, m_sizeWithoutUnits;
    float m_value = 0.0f;
    float m_proportion = 0.0f;
    int32_t m_travelMin = 0, m_travelMax = 0;
    int32_t m_clickTravelMin = -1, m_clickTravelMax = -1;
    juce::String m_thumbTooltip;
    juce::Rectangle<int> m_nameBounds;
    juce::Justification m_nameJustification { 36 };
    juce::Font m_nameFont;
    juce::Colour m_nameColour { 0xFFFFFFFF };
    float m_nameFontHeight = 12.0f;
    juce::Colour m_overlayColour;
    SLIDER_INDICATOR m_indicator;
    std::unique_ptr<ORNSliderButton> m_thumb;
    Picture m_background, m_trackImage, m_thumbImage, m_thumbDownImage, m_modifierOnImage, m_modifierOffImage;

    /** The step code of an up or down step under the current keys. */
};
