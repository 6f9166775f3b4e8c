#pragma once
// Renders a component at its own size into a PNG under
// <build>/screenshots/<name>.png, for looking at what a window draws.
#include <juce_gui_basics/juce_gui_basics.h>

namespace tk7test
{
/** The folder screenshots go to (created when missing). */
juce::File ScreenshotFolder();

/** Paints the component (and its children) at its current bounds, scaled by
    `scale`, over an opaque background, and writes it as <name>.png. Returns
    the image, so a test can probe pixels of what was saved. */
juce::Image SaveScreenshot (juce::Component& component, const juce::String& name, float scale = 1.0f,
                            juce::Colour background = juce::Colour (0xFF1E1F22));

/** Draws several components side by side (each with a caption under it) into
    one gallery image named <name>.png. */
juce::Image SaveGallery (const juce::Array<juce::Component*>& components, const juce::StringArray& captions,
                         const juce::String& name, int columns = 4, float scale = 1.0f,
                         juce::Colour background = juce::Colour (0xFF1E1F22));
} // namespace tk7test
