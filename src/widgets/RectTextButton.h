#pragma once
// A button drawn entirely from data: every state has a look made of shapes,
// one label and images; a master label is drawn over every look.
#include "model/ORNEffectParam.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** One shape of a look. */
struct RECT_BUTTON_SHAPE
{
    juce::Rectangle<float> bounds;
    juce::Colour colour { 0xFF000000 };  // 0 never draws
    float opacity = 1.0f;
    bool mouseOver = false;              // the hover variant of state 0 or 2
    int32_t kind = 0;                    // 0 rect fill ... 6 stroked path
    float lineThickness = 1.0f;
    float radius = 0.0f;
    bool useGradient = false;
    juce::Point<float> gradientStart;
    juce::Colour gradientColour1;
    juce::Point<float> gradientEnd;
    juce::Colour gradientColour2;
    bool gradientRadial = false;
    float cornerWidth = 0.0f, cornerHeight = 0.0f;
    bool roundTopLeft = false, roundTopRight = false, roundBottomLeft = false, roundBottomRight = false;
    juce::Path path;
    juce::AffineTransform pathTransform;
};

/** A look's label, and the master label. */
struct RECT_BUTTON_LABEL
{
    juce::String text;                   // empty: no label
    juce::Colour colour { 0xFF000000 };
    int32_t justification = 36;
    juce::Font font;
    float fontSize = 12.0f;
    juce::Rectangle<float> bounds;
    bool mouseOver = false;
    bool useDropShadow = false;
    juce::Colour shadowColour { 0xFF000000 };
    juce::Point<int> shadowOffset;
    int32_t shadowRadius = 4;
};

struct RECT_BUTTON_IMAGE
{
    std::unique_ptr<juce::Drawable> drawable;
    juce::Rectangle<float> bounds;
    float opacity = 1.0f;
};

struct RECT_BUTTON_LOOK
{
    RECT_BUTTON_LOOK();
    juce::Array<RECT_BUTTON_SHAPE> shapes;
    RECT_BUTTON_LABEL label;
    juce::DropShadowEffect shadow;
    juce::OwnedArray<RECT_BUTTON_IMAGE> images;
};

class RectTextButton : public juce::Button, public ORNEffectParam_Impl
{
public:
    explicit RectTextButton (const juce::String& name);
    ~RectTextButton() override;

    void AddShape (int state, const RECT_BUTTON_SHAPE& shape);
    void SetStateImage (int state, const juce::Drawable* drawable, juce::Rectangle<float> bounds, bool hover,
                        float opacity);
    void SetStateText (int state, const juce::String& text);
    void SetText (const juce::String& text);
    void SetMasterLabel (const juce::String& text);
    void GetStateLabel (int state, RECT_BUTTON_LABEL& out) const;
    /** The look painted for a part: 0 shapes, 1 label, 2 images. */
    const RECT_BUTTON_LOOK& GetLookForPart (int part) const;
    void DrawLabel (juce::Graphics& g, const RECT_BUTTON_LABEL& label, juce::DropShadowEffect& shadow);
    void ClearStateImages (int state);

    /** The label's text area: its rounded bounds, 5 pixels in at the sides and 1 at top and bottom. */
    static juce::Rectangle<int> LabelTextArea (const RECT_BUTTON_LABEL& label);

    void enablementChanged() override;
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
    void ParamNameChanged() override {}

    RECT_BUTTON_LOOK m_normal, m_normalHover, m_over, m_down, m_downHover, m_pressed;
    bool m_dimLabelWhenDisabled = true;
    bool m_usePressedLook = false;
    RECT_BUTTON_LABEL m_masterLabel;
    juce::DropShadowEffect m_masterShadow;


private:
    RECT_BUTTON_LOOK* LookFor (int state, bool hover);
    bool IsToggleable() const { return isToggleable() || getClickingTogglesState(); }
    void DrawShape (juce::Graphics& g, const RECT_BUTTON_SHAPE& shape);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RectTextButton)
};
