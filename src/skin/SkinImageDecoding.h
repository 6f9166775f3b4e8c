#pragma once
// Decoders for the skin's PNG, JPEG and GIF pictures. The framework's own
// readers crash on damaged pictures: built against the system's libpng and
// libjpeg, they return from those libraries' fatal-error handlers, which the
// libraries do not allow, and its GIF reader trusts the sizes in the file.
// These go through the libraries' guarded paths (and a bounded GIF reader of
// our own) and give a null image for anything they cannot decode.
#include <juce_graphics/juce_graphics.h>

/** The picture in a PNG file, or a null image when it cannot be decoded. */
juce::Image DecodePngImage (const juce::MemoryBlock& data);

/** The picture in a JPEG file, or a null image when it cannot be decoded. */
juce::Image DecodeJpegImage (const juce::MemoryBlock& data);

/** The first picture in a GIF file, or a null image when it cannot be decoded. */
juce::Image DecodeGifImage (const juce::MemoryBlock& data);
