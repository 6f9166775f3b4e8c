// The skin's picture decoders.
#include "../FuzzSupport.h"

#include "skin/SkinImageDecoding.h"

// Hands the same bytes to all three decoders without looking at the signature, so each one also
// meets the other formats: the PNG seed goes through the JPEG and GIF decoders too.
void tk7fuzz::Run (const uint8_t* data, size_t size)
{
    juce::MemoryBlock bytes (data, size);
    (void) DecodePngImage (bytes);
    (void) DecodeJpegImage (bytes);
    (void) DecodeGifImage (bytes);
}

std::vector<juce::MemoryBlock> tk7fuzz::Seeds()
{
    // A tiny picture keeps the seeds short, which leaves more of the fuzzer's changes to land in
    // headers.
    juce::Image image (juce::Image::ARGB, 5, 3, true);
    image.setPixelAt (1, 1, juce::Colours::orange);
    juce::MemoryOutputStream png, jpeg;
    juce::PNGImageFormat().writeImageToStream (image, png);
    juce::JPEGImageFormat().writeImageToStream (image, jpeg);
    // A 2 x 2 GIF of four colours.
    const unsigned char gif[] = { 'G', 'I', 'F', '8', '9', 'a', 2, 0, 2, 0, 0x81, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255,
                                  255, 255, 255, 0x2c, 0, 0, 0, 0, 2, 0, 2, 0, 0, 2, 3, 0x84, 0x1d, 0x05, 0, 0x3b };
    return { png.getMemoryBlock(), jpeg.getMemoryBlock(), juce::MemoryBlock (gif, sizeof (gif)) };
}
