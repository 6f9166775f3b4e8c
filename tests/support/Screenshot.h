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

/** The same picture as SaveScreenshot, written nowhere. */
juce::Image Photograph (juce::Component& component, float scale = 1.0f, juce::Colour background = juce::Colour (0xFF1E1F22));

/** Draws several components side by side (each with a caption under it) into
    one gallery image named <name>.png. */
juce::Image SaveGallery (const juce::Array<juce::Component*>& components, const juce::StringArray& captions,
                         const juce::String& name, int columns = 4, float scale = 1.0f,
                         juce::Colour background = juce::Colour (0xFF1E1F22));

// Probes of what a picture shows, for the assertions beside a screenshot.

/** The mean colour of the picture's pixels in the area (clipped to the picture). */
juce::Colour MeanColour (const juce::Image& image, juce::Rectangle<int> area);

/** The share (0 to 1) of the area's pixels within `tolerance` of the colour in each channel. */
float ShareNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 8);

/** Something is drawn over the area's ground (text, a line, an icon): at least
    `minimum` pixels differ from the area's most common colour by more than
    `tolerance` in some channel. */
bool HasInk (const juce::Image& image, juce::Rectangle<int> area, int tolerance = 32, int minimum = 6);

/** The largest difference of one channel (red, green, blue or alpha) between two
    pictures of one size, for a picture that must show what another shows. */
int LargestDifference (const juce::Image& a, const juce::Image& b);

/** The area of a descendant in the coordinates of the component that was photographed. */
juce::Rectangle<int> AreaIn (const juce::Component& photographed, const juce::Component& part);
} // namespace tk7test
