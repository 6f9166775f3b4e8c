#include "footctl/PPFootSwitchCtrl.h"

#include "skin/SkinParsers.h"

void PP_FOOTSWITCH_PROPERTIES::Read (const SkinManager* skin, const juce::XmlElement& e)
{
    ReadFrame (e);
    ledRing = ParseRectangle (e.getStringAttribute ("boundsLedRing"));
    borderRadius = (float) SkinAttributes::Real (e, "borderRadius");
    for (auto* child : e.getChildWithTagNameIterator ("Widget"))
    {
        const auto name = child->getStringAttribute ("name");
        auto* target = name == "label" ? &label : name == "labelTap" ? &labelTap : name == "labelHold" ? &labelHold : nullptr;
        if (target != nullptr)
            ORNLabelComponent::ReadProperties (skin, child, target);
    }
}

PPFootSwitchCtrl::PPFootSwitchCtrl() : juce::Button (kComponentName)
{
    m_scaleFactor = 1.0;
}

PPFootSwitchCtrl::~PPFootSwitchCtrl() = default;

void PPFootSwitchCtrl::CreateLabel (std::unique_ptr<ORNLabelComponent>& slot, const WIDGET_PROPERTIES& properties)
{
    if (slot != nullptr)
        removeChildComponent (slot.get());
    slot = ORNLabelComponent::Create (properties);
    slot->setInterceptsMouseClicks (false, false);
    slot->m_useDisabledAlpha = false;
    addAndMakeVisible (*slot);
}

void PPFootSwitchCtrl::SetProperties (const PP_FOOTSWITCH_PROPERTIES& properties)
{
    style = properties;
    CreateLabel (labelIndex, style.label);
    CreateLabel (labelTap, style.labelTap);
    CreateLabel (labelHold, style.labelHold);
    repaint();
}

void PPFootSwitchCtrl::SetSwitchIndex (uint16_t index)
{
    switchIndex = index;
    if (labelIndex != nullptr)
        labelIndex->setText (juce::String::formatted ("PP#%d", index + 1), juce::dontSendNotification);
}

void PPFootSwitchCtrl::UpdateFunctionText (ORNLabelComponent* target, bool tap)
{
    if (target == nullptr)
        return;
    const auto line = tap ? "TAP: " + tapCategoryText + ", " + tapFunctionText : "HOLD: " + holdCategoryText + ", " + holdFunctionText;
    target->setText (line, juce::dontSendNotification);
}

std::pair<int32_t, juce::Colour> PPFootSwitchCtrl::ChooseBorder (bool highlighted, bool down) const
{
    if (getToggleState() || down)
        return { style.borderWidthDown, style.borderColourDown };
    if (highlighted)
        return { style.borderWidthOver, style.borderColourOver };
    return { style.borderWidth, style.borderColour };
}

void PPFootSwitchCtrl::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto [width, colour] = ChooseBorder (highlighted, down);
    PaintFootswitchFrame (g, getLocalBounds().toFloat(), style.fillColour, style.borderRadius, width, colour);
    if (ringDrawable != nullptr)
        ringDrawable->drawWithin (g, style.ledRing.toFloat(), juce::RectanglePlacement::stretchToFit, getAlpha());
}

void PPFootSwitchCtrl::ApplyScale (bool setTransform) { ApplyScaleTo (*this, setTransform); }
