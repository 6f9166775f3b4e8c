#pragma once
// The skinned buttons the two bundle dialogs build alike from their sections.
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class SkinManager;
class ORNDrawableButton;
class ORNPaintedButton;

namespace BundleDialogWidgets
{
/** A painted button from its Widget element, moved by `origin`, named and
    heard by `listener`; none when the element does not describe one. */
std::unique_ptr<ORNPaintedButton> CreatePaintedButton (SkinManager* skin, const juce::XmlElement& e,
                                                       juce::Point<int> origin, juce::ChangeListener* listener);

/** The close button: placed by its "positionX"/"positionY" from the frame's
    corner, never taking the keyboard focus. */
std::unique_ptr<ORNDrawableButton> CreateCloseButton (SkinManager* skin, const juce::XmlElement& e,
                                                      juce::Point<int> frame, juce::Button::Listener* listener);
} // namespace BundleDialogWidgets
