/*
 * Builds a lamp from a skin element and draws its on or off look, chosen by whether the component
 * is enabled. With a backdrop set, each look is painted once over a copy of it and kept as a
 * picture, and later paints only copy that picture to the screen. Setting or dropping the backdrop
 * clears both pictures, so a look is not reused over pixels it was not made from.
 */
#include "widgets/ORNLedComponent.h"

#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"

std::unique_ptr<ORNLedComponent> ORNLedComponent::CreateFromSkin (const SkinManager* skin,
                                                                  const juce::XmlElement* element,
                                                                  const juce::String& name)
{
    if (skin == nullptr || element == nullptr)
        return nullptr;

    using namespace SkinAttributes;
    const auto& e = *element;
    auto led = std::make_unique<ORNLedComponent>();
    const auto bounds = ReadBounds (e);
    juce::Image on, off;

    if (Has (e, "imageOn"))
        on = skin->GetImage (e.getStringAttribute ("imageOn"));
    if (Has (e, "imageOff"))
        off = skin->GetImage (e.getStringAttribute ("imageOff"));

    if (on.isValid())
    {
        led->m_imageMode = true;
        led->m_onImage = on;
        led->m_offImage = off;
        led->setName (name);
        // A picture lamp takes only its position from the skin bounds; its size is that of the on
        // picture.
        led->setBounds (bounds.getX(), bounds.getY(), on.getWidth(), on.getHeight());
    }
    else
    {
        led->m_strokeWidth = (float) Real (e, "strokeWidth", 0.0);
        led->m_strokeColour = Colour (e, "strokeColor");
        led->m_fillColourOn = Colour (e, "fillColorOn");
        led->m_fillColourOff = Colour (e, "fillColorOff");
        led->setBounds (bounds);
    }

    if (Has (e, "toolTip"))
        led->setTooltip (e.getStringAttribute ("toolTip"));

    return led;
}

void ORNLedComponent::paint (juce::Graphics& g)
{
    const bool on = isEnabled();
    const auto area = getLocalBounds().toFloat();
    if (! m_backdrop.isValid())
    {
        PaintLook (g, on, area);
        return;
    }

    // Index 1 is the on look and 0 the off look; an invalid picture has yet to be drawn over the
    // present backdrop.
    auto& look = m_looks[on ? 1 : 0];
    if (! look.isValid())
    {
        look = m_backdrop.createCopy();
        juce::Graphics lg (look);
        // PaintLook draws in points, while the picture has m_backdropScale pixels per point: at
        // scale 2, a 10-point lamp covers 20 pixels.
        lg.addTransform (juce::AffineTransform::scale (m_backdropScale));
        PaintLook (lg, on, area);
    }
    if (m_backdropScale == 1.0f && look.getWidth() == getWidth() && look.getHeight() == getHeight())
        g.drawImageAt (look, 0, 0);
    else
        g.drawImage (look, area, juce::RectanglePlacement::stretchToFit);
}

void ORNLedComponent::PaintLook (juce::Graphics& g, bool on, juce::Rectangle<float> area) const
{
    if (m_imageMode)
    {
        const auto& image = on ? m_onImage : m_offImage;
        if (image.isValid())
            g.drawImage (image, area, juce::RectanglePlacement::stretchToFit);
        return;
    }

    g.setColour (on ? m_fillColourOn : m_fillColourOff);
    g.fillEllipse (area);
    g.setColour (m_strokeColour);
    g.drawEllipse (area, m_strokeWidth);
}

void ORNLedComponent::SetBackdrop (const juce::Image& backdrop, float scale)
{
    bool solid = backdrop.isValid() && scale > 0.0f;
    if (solid)
    {
        const juce::Image::BitmapData pixels (backdrop, juce::Image::BitmapData::readOnly);
        // One pixel with alpha below 255 ends both loops and rejects the backdrop, because an
        // opaque component must cover its whole area itself.
        for (int y = 0; solid && y < pixels.height; ++y)
            for (int x = 0; solid && x < pixels.width; ++x)
                solid = pixels.getPixelColour (x, y).getAlpha() == 0xFF;
    }
    // juce::Image shares its pixels on assignment, so a real copy keeps later drawing into the
    // caller's image out of the lamp.
    m_backdrop = solid ? backdrop.createCopy() : juce::Image();
    m_backdropScale = solid ? scale : 1.0f;
    m_looks[0] = m_looks[1] = juce::Image();
    setOpaque (solid);
}

void ORNLedComponent::DropBackdrop()
{
    if (m_backdrop.isValid())
        SetBackdrop ({}, 1.0f);
}
