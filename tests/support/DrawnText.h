#pragma once
// What a component writes on the screen: its paint run through a renderer
// that notes every glyph it draws, so a test reads the text a player reads.
#include <juce_gui_basics/juce_gui_basics.h>

namespace tk7test
{
/** The characters the component (with its children) draws, in drawing order,
    each glyph taken back to the printable ASCII character of its typeface
    ('?' for any other glyph). Nothing of the screen is touched. */
juce::String DrawnText (juce::Component& component);
} // namespace tk7test
