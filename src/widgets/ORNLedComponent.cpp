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
