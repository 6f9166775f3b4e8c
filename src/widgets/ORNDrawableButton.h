#pragma once
// The image button: the framework's drawable button (normal, over and down
// images, each with a toggled-on variant) with an optional caption whose
// colour follows the state, per-state image opacity, a choice of which mouse
// buttons press it, and a short refresh after a click so that a look left
// over by a dialog the click opened is corrected once the dialog closes.
#include "model/ORNEffectParam.h"
#include "widgets/ORNResizableComponent.h"

#include <memory>

class SkinManager;

/** Turns a list of image names (separated by commas or semicolons) into one
    composite drawable in the slot: ".svg" names are copies of the skin's
    drawables, ".png" names pictures of the skin (the missing-image picture
    for unknown names). An empty list leaves the slot as it is. */
void LoadSkinDrawable (const SkinManager* skin, const juce::String& names, std::unique_ptr<juce::Drawable>& slot);

/** The drawable button's style record; it owns its six drawables. */
struct DRAWABLE_BUTTON_PROPERTIES
{
    DRAWABLE_BUTTON_PROPERTIES() = default;
    DRAWABLE_BUTTON_PROPERTIES (const DRAWABLE_BUTTON_PROPERTIES& other) { *this = other; }
    DRAWABLE_BUTTON_PROPERTIES& operator= (const DRAWABLE_BUTTON_PROPERTIES& other);

    juce::Rectangle<int> bounds;
    // Destroyed in reverse order: the down-on image first, the normal image last.
    std::unique_ptr<juce::Drawable> imageNormal, imageOver, imageDown;
    std::unique_ptr<juce::Drawable> imageNormalOn, imageOverOn, imageDownOn;
    int style = juce::DrawableButton::ImageRaw;
    juce::String tooltip;
    juce::String accessibilityLabel;
    bool useOpacity = false;
    float opacityNormal = 0.0f, opacityDown = 0.0f, opacityOver = 0.0f;
};

/** The image style of a skin name, compared ignoring case; unknown names give ImageRaw. */
juce::DrawableButton::ButtonStyle DrawableButtonStyleFromName (const juce::String& name);

class ORNDrawableButton : public juce::DrawableButton,
                          public juce::Timer,
                          public ORNResizableComponent,
                          public ORNEffectParam_Impl
{
public:
    ORNDrawableButton (const juce::String& name, juce::DrawableButton::ButtonStyle style);
    ~ORNDrawableButton() override;

    static void ReadProperties (const SkinManager* skin, const juce::XmlElement* element, DRAWABLE_BUTTON_PROPERTIES* properties);
    /** Always builds a button from the record. */
    static std::unique_ptr<ORNDrawableButton> Create (const DRAWABLE_BUTTON_PROPERTIES& properties);
    /** The direct factory; none without a skin manager or element. */
    static std::unique_ptr<ORNDrawableButton> CreateFromSkin (const SkinManager* skin, const juce::XmlElement* element,
                                                              const juce::String& name, juce::Button::Listener* listener,
                                                              bool rightButtonEnabled);

    /** Whether a mouse event with these buttons held is one the button handles. */
    bool Passes (const juce::ModifierKeys& mods) const;

    // Binding
    uint16_t GetRawValue() override { return isOver() ? 1 : 0; }
    void ShowValue (int32_t value, uint16_t position, const juce::String& text) override;
    void ParamNameChanged() override;

    void ApplyScale (bool setTransform) override;
    void timerCallback() override;

    bool m_leftClickEnabled = true;
    bool m_rightClickEnabled = true;
    std::unique_ptr<juce::Label> m_label;
    juce::Rectangle<int> m_labelBounds;
    float m_labelFontHeight = 10.0f;
    juce::Colour m_labelColours[3] { juce::Colour (0xFF000000), juce::Colour (0xFF000000), juce::Colour (0xFF000000) };
    bool m_useOpacity = false;
    float m_opacity[3] { 0.0f, 0.0f, 0.0f };  // normal, down, over
    bool m_refreshBlocked = false;
    int m_refreshTicks = 0;

protected:
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void focusGained (FocusChangeType) override;
    void clicked (const juce::ModifierKeys&) override;
    void buttonStateChanged() override;

private:
    void SetCaptionColour (int state);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ORNDrawableButton)
};
