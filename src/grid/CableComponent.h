#pragma once
// The drawn cable between an output jack and an input jack of the next
// column, and the jacks at the edges of a cell through which cables are made
// and broken.
#include "widgets/ORNResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include <mutex>

class SkinManager;
class Z7BlockComponent;

class CableComponent : public juce::Button, public juce::ChangeBroadcaster, public ORNResizableComponent
{
public:
    CableComponent();

    /** Places the cable between two points of the grid and rebuilds its outlines. */
    void SetEndpoints (int x1, int y1, int x2, int y2);

    void mouseDown (const juce::MouseEvent& e) override;
    bool hitTest (int x, int y) override;
    void paintButton (juce::Graphics& g, bool hovered, bool pressed) override;
    void ApplyScale (bool setTransform) override;

    int GetCableState() const;
    void SetCableState (int state);

    int m_fromRow = 0, m_fromColumn = 0, m_toRow = 0, m_toColumn = 0;
    juce::Point<int> m_fromPoint, m_toPoint;
    juce::Path m_outline, m_hitOutline;
    int m_endMargin = 0;
    juce::Colour m_colour, m_selectedColour;
    float m_thickness = 0.0f;

private:
    int m_cableState = 0;
    mutable std::recursive_mutex m_lock;
};

/** A jack style, read from a skin Widget named "jackInput" or "jackOutput". */
struct JACK_PROPERTIES
{
    juce::Colour colorNormal, colorToggled, colorMake, colorBreak, colorOver, colorOverToggled;
    const juce::Drawable* image = nullptr;
    const juce::Drawable* imageMakeCable = nullptr;
    const juce::Drawable* imageBreakCable = nullptr;
    juce::String tooltipNormal, tooltipSelected, tooltipMakeCable, tooltipBreakCable;
    int jackWidth = 0, jackHeight = 0, imageX = 0, imageY = 0;
    float radius = 0.0f;
};

class JackComponent : public juce::Button, public ORNResizableComponent
{
public:
    JackComponent (Z7BlockComponent* cell, bool inputSide);

    static void ReadProperties (const SkinManager* skin, const juce::XmlElement* element, JACK_PROPERTIES& style);
    void ApplyProperties (const JACK_PROPERTIES& style);

    void SetCableTarget (bool on);
    void SetBreakMode (bool on);
    void SetHighlighted (bool on);
    bool IsCableTarget() const noexcept { return m_cableTarget; }
    bool IsBreakMode() const noexcept { return m_breakMode; }
    bool IsHighlighted() const noexcept { return m_highlighted; }
    bool IsInputSide() const noexcept { return m_inputSide != 0; }
    Z7BlockComponent* GetCell() const noexcept { return m_cell; }

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void paintButton (juce::Graphics& g, bool hovered, bool pressed) override;
    void ApplyScale (bool setTransform) override;

    /** The colour and image the jack paints in a state; a transparent colour
        and no image when it is invisible. */
    juce::Colour GetPaintColour (bool hovered, bool pressed, const juce::Drawable** image = nullptr) const;

    /** Told each time the jack's toggle changes, by a click or by code. */
    std::function<void (bool on)> onToggled;
    void buttonStateChanged() override;

private:
    Z7BlockComponent* m_cell = nullptr;
    int m_inputSide = 0;
    bool m_cableTarget = false, m_breakMode = false, m_highlighted = false;
    bool m_reportedOn = false;
    juce::Colour m_colorNormal, m_colorToggled, m_colorMake, m_colorBreak, m_colorOver, m_colorOverToggled;
    juce::String m_tooltipNormal, m_tooltipSelected, m_tooltipMakeCable, m_tooltipBreakCable;
    int m_jackWidth = 0, m_jackHeight = 0, m_imageX = 0, m_imageY = 0;
    float m_radius = 0.0f;
    std::unique_ptr<juce::Drawable> m_image, m_makeImage, m_breakImage;

    void SetCellHighlight (bool on);
};
