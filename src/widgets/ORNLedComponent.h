#pragma once
// An on/off lamp drawn with two pictures or as an outlined ellipse; it is on
// while it and its ancestors are enabled.
#include "widgets/ORNResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class SkinManager;

class ORNLedComponent : public juce::Component, public ORNResizableComponent, public juce::SettableTooltipClient
{
public:
    ORNLedComponent() = default;

    /** A lamp from its skin element; none without a skin manager or element. */
    static std::unique_ptr<ORNLedComponent> CreateFromSkin (const SkinManager* skin, const juce::XmlElement* element,
                                                            const juce::String& name);

    void enablementChanged() override { repaint(); }
    void paint (juce::Graphics& g) override;
    void ApplyScale (bool setTransform) override { ApplyScaleTo (*this, setTransform); }

    /** What lies under the lamp, at `scale` pixels per point, from the parent
        that draws it. When every pixel of it is solid the lamp draws it itself
        and is opaque, so a blink repaints the lamp alone and not the parents
        under it; both looks are then kept as pictures. An empty image gives
        the parents back the area. */
    void SetBackdrop (const juce::Image& backdrop, float scale);
    bool HasBackdrop() const noexcept { return m_backdrop.isValid(); }

    /** A backdrop belongs to one place: moved or resized, the lamp gives the
        area back to its parent until the parent hands it a new one. */
    void moved() override { DropBackdrop(); }
    void resized() override { DropBackdrop(); }

    bool m_imageMode = false;
    juce::Image m_onImage, m_offImage;
    float m_strokeWidth = 0.0f;
    juce::Colour m_strokeColour, m_fillColourOn, m_fillColourOff;

private:
    void DropBackdrop();
    void PaintLook (juce::Graphics& g, bool on, juce::Rectangle<float> area) const;

    juce::Image m_backdrop;
    float m_backdropScale = 1.0f;
    /** The backdrop with the lamp off and on over it, made when first shown. */
    juce::Image m_looks[2];
};
