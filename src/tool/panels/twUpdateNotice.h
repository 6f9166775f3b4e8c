#pragma once
// The small rounded box at the right of the tool window that names an offered
// firmware release (state 0, available) or a downloaded one (state 1, done).
// The window builds it from the skin, sets its texts and click action, and
// draws its glow.
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class SkinManager;

class twUpdateNotice : public juce::Component
{
public:
    enum State
    {
        kAvailable = 0,
        kDone = 1
    };

    twUpdateNotice();
    ~twUpdateNotice() override;

    /** Reads the "updateNotice" Widget: bounds, colours, glow, icons, line
        areas and font; what is missing keeps its default. */
    void ReadSkin (const SkinManager* skin, const juce::XmlElement* element);

    void SetState (int state);
    void SetText (const juce::String& title, const juce::String& text);
    int GetState() const noexcept { return m_state; }
    bool IsPressed() const noexcept { return m_pressed; }

    /** The window's share of the glow: where it is drawn around the notice
        (in the parent) while the mouse is over it or it is pressed in the
        available state; nothing otherwise. */
    void DrawGlow (juce::Graphics& parentGraphics) const;
    /** The parent's area that a change repaints: the bounds widened by twice
        the pressed glow radius, clipped to the parent. */
    juce::Rectangle<int> GetGlowArea() const;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics& g) override;

    std::function<void()> m_onClick;
    juce::String m_title, m_text;
    float m_radius = 7.0f;
    juce::Colour m_fill { 0xFF000000 };
    juce::Colour m_fillDown { 0xFF003B3B };
    juce::Colour m_border { 0xFF33FFFF };
    juce::Colour m_borderDone { 0xFF09AD71 };
    juce::Colour m_glow { 0xFF33FFFF };
    juce::Colour m_fontColour { 0xFFFFFFFF };
    float m_glowAlphaOver = 0.45f;
    int m_glowRadiusOver = 8;
    float m_glowAlphaDown = 0.70f;
    int m_glowRadiusDown = 12;
    std::unique_ptr<juce::Drawable> m_icon, m_iconDone;
    juce::Rectangle<float> m_iconArea, m_iconDoneArea, m_line1Area, m_line2Area;
    juce::Font m_font;

private:
    void RepaintWithGlow();

    int m_state = kAvailable;
    bool m_pressed = false;
};
