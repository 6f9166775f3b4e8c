#include "files/BundleDialogWidgets.h"

#include "skin/SkinParsers.h"
#include "widgets/ORNDrawableButton.h"
#include "widgets/ORNPaintedButton.h"

namespace BundleDialogWidgets
{
std::unique_ptr<ORNPaintedButton> CreatePaintedButton (SkinManager* skin, const juce::XmlElement& e,
                                                       juce::Point<int> origin, juce::ChangeListener* listener)
{
    PAINTED_BUTTON_PROPERTIES p;
    ORNPaintedButton::ReadProperties (skin, &e, &p);
    auto button = ORNPaintedButton::Create (p);
    if (button == nullptr)
        return nullptr;
    button->setName (e.getStringAttribute ("name"));
    button->setBounds (button->getBounds() + origin);
    button->addChangeListener (listener);
    return button;
}

std::unique_ptr<ORNDrawableButton> CreateCloseButton (SkinManager* skin, const juce::XmlElement& e,
                                                      juce::Point<int> frame, juce::Button::Listener* listener)
{
    DRAWABLE_BUTTON_PROPERTIES p;
    ORNDrawableButton::ReadProperties (skin, &e, &p);
    auto button = ORNDrawableButton::Create (p);
    button->setName (e.getStringAttribute ("name"));
    button->setWantsKeyboardFocus (false);
    button->setTopLeftPosition (frame + juce::Point<int> (SkinAttributes::Int (e, "positionX"), SkinAttributes::Int (e, "positionY")));
    button->addListener (listener);
    return button;
}
} // namespace BundleDialogWidgets
