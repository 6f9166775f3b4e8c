#pragma once
// The button drawn entirely from skin values: a filled, optionally rounded
// body inside a border, per-state colours and gradients, a text label, an
// optional image and focus rectangle, momentary or toggle behaviour. It never
// flips its own toggle state: a click reports the requested value and the
// shown state follows what the owner confirms through ShowValue.
#include "model/ORNEffectParam.h"

#include <memory>

class SkinManager;

/** The painted button's style record. Images are borrowed from the skin manager. */
struct PAINTED_BUTTON_PROPERTIES
{
    bool valid = false;
    juce::Rectangle<int> bounds;
    bool toggleMode = false;
    bool overColoursGiven = false;
    bool useFocusRect = false;
    juce::String toolTip;
    juce::String accessibilityLabel;
    float radius = 0.0f;
    float borderThickness = 0.0f;
    juce::Colour borderNormalColor, borderOverColor, borderDownColor;
    bool fillNormalGradient = false;
    juce::Colour fillNormalColor1, fillNormalColor2;
    bool fillOverGradient = false;
    juce::Colour fillOverColor1, fillOverColor2;
    bool fillDownGradient = false;
    juce::Colour fillDownColor1, fillDownColor2;
    juce::Colour labelNormalColor, labelOverColor, labelDownColor;
    juce::String labelText;
    juce::Justification labelJustify { 36 };
    juce::Font labelFont;
    float labelFontSize = 0.0f;
    int labelLineCount = 1;
    juce::Rectangle<int> labelBounds;
    const juce::Drawable* imageNormal = nullptr;
    const juce::Drawable* imageOver = nullptr;
    const juce::Drawable* imageDown = nullptr;
    juce::Rectangle<float> imageBounds;
    bool useOpacity = false;
    float opacityNormal = 0.0f, opacityDown = 0.0f, opacityOver = 0.0f;
    bool useAlpha = false;
    float alphaEnabled = 0.0f, alphaDisabled = 0.0f;
    bool mouseOverChangesLabelOnly = false;
    bool pressedColoursGiven = false;
    juce::Colour borderPressedColor, fillPressedColor, labelPressedColor;
    bool overWhenToggledOn = true;
};

class ORNPaintedButton : public juce::Button, public ORNEffectParam_Impl
{
public:
    /** One state's fill: a plain colour, or a vertical gradient from colour 1 to colour 2. */
    struct Fill
    {
        bool gradient = false;
        juce::Colour colour1, colour2;
    };

    ORNPaintedButton (int x = 0, int y = 0, int width = 0, int height = 0);
    ~ORNPaintedButton() override;

    /** Resets the record and, with both arguments given, reads the element into it. */
    static void ReadProperties (const SkinManager* skin, const juce::XmlElement* element, PAINTED_BUTTON_PROPERTIES* properties);
    /** Applies a valid record; an invalid one changes nothing. */
    void SetProperties (const PAINTED_BUTTON_PROPERTIES& properties);
    /** A new button from a valid record, else none. */
    static std::unique_ptr<ORNPaintedButton> Create (const PAINTED_BUTTON_PROPERTIES& properties);

    /** Keeps copies of the three drawables (a missing one leaves that image empty). */
    void SetImages (const juce::Drawable* normal, const juce::Drawable* down, const juce::Drawable* over,
                    juce::Rectangle<float> bounds);
    /** Paints with the secondary font (true) or the primary one (false). */
    void UseSecondaryFont (bool secondary);

    // The colours chosen for the current state (what paintButton uses).
    struct Look
    {
        juce::Colour border;
        Fill fill;
        juce::Colour label;
        float opacity = 1.0f;
    };
    Look ChooseLook (bool over, bool pressed) const;
    /** Black on a fill whose perceived brightness is 0.5 or more, else white. */
    static juce::Colour FocusRectColour (juce::Colour fill);

    // Binding
    uint16_t GetRawValue() override { return m_requestedValue ? 1 : 0; }
    float GetFloatValue() override { return m_requestedValue ? 1.0f : 0.0f; }
    void ShowValue (int32_t value, uint16_t position, const juce::String& text) override;
    void UpdateAccessibilityTitle() override;
    void ModifierEnabledChanged() override { repaint(); }
    void ModifierAttachedChanged() override { repaint(); }
    void ParamNameChanged() override;

    float m_cornerSize = 6.0f;
    float m_borderThickness = 2.0f;
    juce::Colour m_borderColours[3] { juce::Colour (0xFF00674C), juce::Colour (0xFF00674C), juce::Colour (0xFF00674C) };
    Fill m_normalFill { false, juce::Colour (0xFF113A2F), juce::Colour (0xFF113A2F) };
    Fill m_overFill { false, juce::Colour (0xFF113A2F), juce::Colour (0xFF113A2F) };
    Fill m_downFill { false, juce::Colour (0xFF113A2F), juce::Colour (0xFF113A2F) };
    juce::Colour m_labelColours[3] { juce::Colour (0xFFF5F5F5), juce::Colour (0xFFF5F5F5), juce::Colour (0xFFF5F5F5) };
    bool m_useOverColours = false;
    bool m_usePressedColours = false;
    juce::Colour m_pressedColours[3];  // border, fill, label
    bool m_overWhenToggledOn = true;
    juce::Justification m_labelJustification { 36 };
    float m_labelFontHeight = 12.0f;
    int m_labelMaxLines = 1;
    juce::Font m_labelFont, m_primaryFont, m_secondaryFont;
    juce::Rectangle<int> m_labelBounds;
    bool m_useOpacity = false;
    float m_opacity[3] { 1.0f, 1.0f, 1.0f };  // normal, down, over
    bool m_useAlpha = false;
    float m_enabledAlpha = 1.0f, m_disabledAlpha = 1.0f;
    bool m_showFocusRect = false;
    bool m_overChangesLabelOnly = false;
    bool m_requestedValue = false;
    /** The pop-up-menu presses so far, and the one whose release made the
        last click (0: that click released a plain press, or came from a key
        or a program). Notifications collapse while they wait, so a quick
        secondary click can reach the owner as its release's click alone; by
        these the owner tells it apart. */
    int m_popupPresses = 0;
    int m_popupPressClicked = 0;
    std::unique_ptr<juce::Drawable> m_images[3];  // normal, over, down
    juce::Rectangle<float> m_imageBounds;

    enum { normal = 0, over = 1, down = 2 };

protected:
    void mouseDown (const juce::MouseEvent&) override;
    void enablementChanged() override;
    bool keyPressed (const juce::KeyPress&) override;
    void focusGained (FocusChangeType) override;
    void clicked() override;
    void clicked (const juce::ModifierKeys& modifiers) override;
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ORNPaintedButton)
};

/** The direct factory: a button read straight from a skin element; none when either is missing. */
std::unique_ptr<ORNPaintedButton> CreateSkinPaintedButton (const SkinManager* skin, const juce::XmlElement* element);
