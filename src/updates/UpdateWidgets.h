#pragma once
// The widget makers the update dialogs share: skinned labels drawn fully
// opaque, image buttons, and the page sizes of a skin group.
#include "skin/SkinParsers.h"
#include "widgets/ORNDrawableButton.h"
#include "widgets/ORNLabelComponent.h"

#include <memory>

namespace UpdateWidgets
{
/** A skinned label, not editable, its text never squeezed, drawn fully
    opaque whatever the skin's opacity; "backgroundColor" fills it. */
inline std::unique_ptr<ORNLabelComponent> MakeLabel (const SkinManager& skin, const juce::XmlElement& widget)
{
    WIDGET_PROPERTIES properties;
    ORNLabelComponent::ReadProperties (&skin, &widget, &properties);
    auto label = ORNLabelComponent::Create (properties);
    label->setEditable (false, false, false);
    label->setMinimumHorizontalScale (1.0f);
    label->setAlpha (1.0f);
    if (SkinAttributes::Has (widget, "backgroundColor"))
        label->setColour (juce::Label::backgroundColourId, SkinAttributes::Colour (widget, "backgroundColor"));
    return label;
}

inline std::unique_ptr<ORNDrawableButton> MakeButton (const SkinManager& skin, const juce::XmlElement& widget,
                                                      juce::Button::Listener* listener)
{
    return ORNDrawableButton::CreateFromSkin (&skin, &widget, widget.getStringAttribute ("name"), listener, false);
}

/** Dims and disables a button, or shows it fully and enables it. */
inline void SetButtonLive (juce::Component* button, bool live)
{
    if (button == nullptr)
        return;
    button->setAlpha (live ? 1.0f : 0.3f);
    button->setEnabled (live);
}

/** The first child group of the section with the tag (any letter case). */
inline const juce::XmlElement* Group (const juce::XmlElement* section, const char* tag)
{
    if (section != nullptr)
        for (auto* child : section->getChildIterator())
            if (child->getTagName().equalsIgnoreCase (tag))
                return child;
    return nullptr;
}
} // namespace UpdateWidgets
