/*
 * Registers a capture-free lambda that forwards the skin, element and name to
 * ORNDrawableButton::CreateFromSkin, so the installed factory keeps no state.
 */
#include "widgets/TitlebarButtonFactory.h"

#include "skin/OrnLookAndFeel.h"
#include "widgets/ORNDrawableButton.h"

void InstallTitlebarButtonFactory()
{
    OrnLookAndFeel::SetTitlebarButtonFactory (
        [] (const SkinManager& skin, const juce::XmlElement& element, const juce::String& name) -> std::unique_ptr<juce::Button> {
            return ORNDrawableButton::CreateFromSkin (&skin, &element, name, nullptr, false);
        });
}
