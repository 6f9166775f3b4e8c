#pragma once
// Decoders for the skin's PNG and JPEG pictures. The framework's own readers,
// built against the system's libpng and libjpeg, do not leave those libraries'
// error handlers as the libraries require, and crash on a damaged picture;
// these go through the libraries' guarded paths and give a null image instead.
#include <juce_graphics/juce_graphics.h>

/** The picture in a PNG file, or a null image when it cannot be decoded. */
juce::Image DecodePngImage (const juce::MemoryBlock& data);

/** The picture in a JPEG file, or a null image when it cannot be decoded. */
juce::Image DecodeJpegImage (const juce::MemoryBlock& data);
