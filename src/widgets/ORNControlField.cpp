/*
 * Reads a field's shape and captions from skin XML and builds the component from them.
 * ReadProperties fills the record and SetProperties applies it, both at construction and whenever
 * it is called again. Painting draws a shape derived from the stored one, so the stored colours
 * survive disabling.
 */
#include "widgets/ORNControlField.h"

#include "skin/SkinParsers.h"

namespace A = SkinAttributes;

ORNControlField::ORNControlField (const CONTROL_FIELD_PROPERTIES& properties)
{
    SetProperties (properties);
}

ORNControlField::~ORNControlField() = default;

void ORNControlField::ReadProperties (const SkinManager* skin, const juce::XmlElement* element, CONTROL_FIELD_PROPERTIES* properties)
{
    if (properties == nullptr)
        return;
    *properties = CONTROL_FIELD_PROPERTIES();
    if (skin == nullptr || element == nullptr)
        return;

    const auto& e = *element;
    auto& p = *properties;
    if (A::Has (e, "bounds"))
        p.bounds = ParseRectangle (e.getStringAttribute ("bounds"));
    p.useAlpha = A::Bool (e, "useAlpha");
    p.alphaDisabled = (float) A::Real (e, "alphaDisabled", 0.66);

    for (auto* child : e.getChildIterator())
    {
        // Children with another tag or an unknown name are skipped.
        if (! child->getTagName().equalsIgnoreCase ("Widget"))
            continue;
        const auto name = child->getStringAttribute ("name");
        if (name == "field_control")
            ReadRectShapeProperties (child, &p.shape);
        else if (name == "label")
            ORNLabelComponent::ReadProperties (skin, child, &p.label);
        else if (name == "label2")
            ORNLabelComponent::ReadProperties (skin, child, &p.label2);
    }
}

void ORNControlField::SetProperties (const CONTROL_FIELD_PROPERTIES& properties)
{
    m_properties = properties;
    // A shape without a width or height takes the field's own. The stored copy is changed, not the
    // caller's record.
    auto& shape = m_properties.shape.bounds;
    if (shape.getWidth() == 0.0f)
        shape.setWidth ((float) properties.bounds.getWidth());
    if (shape.getHeight() == 0.0f)
        shape.setHeight ((float) properties.bounds.getHeight());

    // Assigning the slot deletes an earlier label, which removes itself from this component.
    // Create may return null, which leaves the field without that label.
    for (auto [record, slot] : { std::pair { &properties.label, &m_label }, std::pair { &properties.label2, &m_label2 } })
    {
        *slot = ORNLabelComponent::Create (*record);
        if (*slot != nullptr)
            addAndMakeVisible (**slot);
    }

    setBounds (properties.bounds);
    m_useAlpha = properties.useAlpha;
    m_alphaDisabled = properties.alphaDisabled;
    repaint();
}

RECT_SHAPE ORNControlField::ShapeToDraw() const
{
    // Dimming a copy lets the full colours return once the field is enabled again.
    auto shape = m_properties.shape;
    if (! isEnabled() && m_useAlpha)
    {
        // Limited to 0 to 255 before the narrowing cast, which would wrap otherwise; 0.66 gives
        // 168.
        const auto alpha = (juce::uint8) (m_alphaDisabled <= 0.0f ? 0 : m_alphaDisabled >= 1.0f ? 255 : juce::roundToInt (m_alphaDisabled * 255.0f));
        // A colour of 0 means "none"; it stays none.
        for (auto* c : { &shape.fillColor, &shape.strokeColor, &shape.dividerColor })
            if (c->getARGB() != 0)
                *c = c->withAlpha (alpha);
    }
    return shape;
}

void ORNControlField::enablementChanged()
{
    // Without useAlpha the shape looks the same in both states, so no repaint is needed.
    if (m_useAlpha)
        repaint();
}

void ORNControlField::paint (juce::Graphics& g)
{
    DrawRectShape (g, ShapeToDraw());
}
