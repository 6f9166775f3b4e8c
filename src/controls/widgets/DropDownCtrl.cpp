#include "controls/widgets/DropDownCtrl.h"

#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"
#include "widgets/ORNLabelComponent.h"

DropDownCtrl::DropDownCtrl() = default;

DropDownCtrl::~DropDownCtrl()
{
    if (m_labelImage != nullptr)
        removeChildComponent (m_labelImage.get());
}

void DropDownCtrl::ReadProperties (const SkinManager* skin, const juce::XmlElement* element, DROPDOWN_PROPERTIES* properties)
{
    if (properties == nullptr)
        return;
    *properties = DROPDOWN_PROPERTIES();
    if (skin == nullptr || element == nullptr)
        return;

    const auto boundsText = element->getStringAttribute ("bounds");
    if (boundsText.isNotEmpty())
        properties->bounds = ParseRectangle (boundsText);
    properties->accessibilityLabel = element->getStringAttribute ("accessibilityLabel");

    for (auto* child : element->getChildIterator())
    {
        if (child->hasTagNameIgnoringNamespace ("Widget") || child->getTagName().equalsIgnoreCase ("Widget"))
        {
            const auto name = child->getStringAttribute ("name");
            if (name == "label")
                ORNLabelComponent::ReadProperties (skin, child, &properties->label);
            else if (name == "labelValue")
                ORNLabelComponent::ReadProperties (skin, child, &properties->labelValue);
            else if (name == "labelImage")
                ORNLabelComponent::ReadProperties (skin, child, &properties->labelImage);
            else if (name == "field")
                ReadRectShapeProperties (child, &properties->field);
            else if (name == "fieldDisabled")
                ReadRectShapeProperties (child, &properties->fieldDisabled);
            else if (name == "modifier")
                ReadIndicatorProperties (child, &properties->modifier);
        }
        else if (child->getTagName().equalsIgnoreCase ("LabelImage"))
        {
            const auto image = child->getStringAttribute ("image");
            const juce::Drawable* drawable = nullptr;
            // Only an exact name counts: a missing picture leaves its place empty.
            if (image.isNotEmpty() && skin->GetDrawableNames().contains (image))
                drawable = skin->GetDrawable (image, false);
            properties->labelImages.push_back (drawable);
        }
    }
}

std::unique_ptr<DropDownCtrl> DropDownCtrl::Create (const DROPDOWN_PROPERTIES& properties)
{
    auto control = std::make_unique<DropDownCtrl>();
    control->ApplyStyle (properties, true);
    return control;
}

void DropDownCtrl::ApplyStyle (const DROPDOWN_PROPERTIES& properties, bool takeAccessibilityLabel)
{
    m_style = properties;
    m_modifierMark = {};
    m_labelImage.reset();

    setBounds (properties.bounds);
    m_field = properties.field;
    repaint();
    m_disabledField = properties.fieldDisabled;
    repaint();

    SetLabel (properties.label);
    SetSecondLabel (properties.labelValue);
    SetLabelImage (properties.labelImage);

    m_modifierMark = properties.modifier;
    if (m_modifierMark.bounds.getX() == 0.0f && m_modifierMark.bounds.getY() == 0.0f)
    {
        const auto& field = properties.field.bounds;
        m_modifierMark.bounds.setPosition (field.getX() + field.getWidth() / 2.0f - m_modifierMark.bounds.getWidth() / 2.0f,
                                           field.getY() + field.getHeight() - m_modifierMark.bounds.getHeight() / 2.0f);
    }
    repaint();

    if (takeAccessibilityLabel && properties.accessibilityLabel != m_displayLabel)
        SetDisplayName (properties.accessibilityLabel);
}

void DropDownCtrl::SetLabelImage (const WIDGET_PROPERTIES& properties)
{
    if (m_labelImage != nullptr)
    {
        removeChildComponent (m_labelImage.get());
        m_labelImage.reset();
    }
    m_labelImage = ORNLabelComponent::Create (properties);
    m_labelImage->addMouseListener (this, true);
    // Clicks on the picture belong to the drop-down.
    m_labelImage->setInterceptsMouseClicks (false, false);
    m_labelImage->setVisible (true);
    addAndMakeVisible (m_labelImage.get());
    m_labelImage->toFront (false);
}

void DropDownCtrl::ValueChanged()
{
    ORNPaintedDropDown::ValueChanged();
    SelectionChanged();
}

void DropDownCtrl::SelectionChanged()
{
    int32_t id = 0;
    if (m_selectedIndex >= 0 && m_selectedIndex < m_items.size() && m_items[m_selectedIndex] != nullptr)
        id = m_items[m_selectedIndex]->id;
    if (id >= (int32_t) m_style.labelImages.size())
        return; // the picture shown last stays
    if (m_labelImage == nullptr)
        return;
    const juce::Drawable* drawable = id >= 0 ? m_style.labelImages[(size_t) id] : nullptr;
    m_labelImage->SetBackgroundDrawable (drawable, { 0, 0, m_style.labelImage.bounds.getWidth(), m_style.labelImage.bounds.getHeight() });
    m_labelImage->repaint();
}

void DropDownCtrl::paint (juce::Graphics& g)
{
    const bool useDisabled = m_disabledField.bounds.getWidth() > 0 && m_disabledField.bounds.getHeight() > 0 && ! isEnabled();
    DrawRectShape (g, useDisabled ? m_disabledField : m_field);
    if (m_hasModifier)
        DrawIndicator (g, m_modifierMark, m_modifierEnabled);
}
