#include "skin/SkinImageDecoding.h"

#include "SkinFixtures.h"

#include <gtest/gtest.h>

namespace
{
using Decoder = juce::Image (*) (const juce::MemoryBlock&);

TEST (SkinImageDecoding, DecodesWhatTheFormatsHold)
{
    juce::Image drawn (juce::Image::ARGB, 3, 2, true);
    drawn.setPixelAt (0, 0, juce::Colour (0x80ff0000));
    drawn.setPixelAt (2, 1, juce::Colours::white);
    juce::MemoryOutputStream png;
    juce::PNGImageFormat().writeImageToStream (drawn, png);

    auto fromPng = DecodePngImage (png.getMemoryBlock());
    ASSERT_TRUE (fromPng.isValid());
    EXPECT_TRUE (fromPng.hasAlphaChannel());
    EXPECT_EQ (fromPng.getBounds(), drawn.getBounds());
    // On sound data the framework's own reader is the reference.
    juce::MemoryInputStream pngStream (png.getData(), png.getDataSize(), false);
    EXPECT_EQ (skintest::pixelsOf (fromPng), skintest::pixelsOf (juce::PNGImageFormat().decodeImage (pngStream)));

    juce::Image rgb (juce::Image::RGB, 3, 2, false);
    rgb.clear (rgb.getBounds(), juce::Colours::orange);
    juce::MemoryOutputStream opaquePng;
    juce::PNGImageFormat().writeImageToStream (rgb, opaquePng);
    auto opaque = DecodePngImage (opaquePng.getMemoryBlock());
    EXPECT_EQ (opaque.getFormat(), juce::Image::RGB); // as the framework's reader gives it
    EXPECT_EQ (opaque.getPixelAt (2, 1), juce::Colours::orange);

    const auto jpeg = skintest::jpegOf (juce::Colour (0xff2040c0));
    auto fromJpeg = DecodeJpegImage (jpeg);
    ASSERT_EQ (fromJpeg.getWidth(), 8);
    EXPECT_EQ (fromJpeg.getFormat(), juce::Image::RGB);
    juce::MemoryInputStream jpegStream (jpeg, false);
    EXPECT_EQ (skintest::pixelsOf (fromJpeg), skintest::pixelsOf (juce::JPEGImageFormat().decodeImage (jpegStream)));

    auto fromGif = DecodeGifImage (skintest::fourColourGif());
    ASSERT_EQ (fromGif.getBounds(), juce::Rectangle<int> (2, 2));
    EXPECT_EQ (fromGif.getPixelAt (0, 0), juce::Colours::red);
    EXPECT_EQ (fromGif.getPixelAt (1, 0), juce::Colour (0xff00ff00));
    EXPECT_EQ (fromGif.getPixelAt (0, 1), juce::Colours::blue);
    EXPECT_EQ (fromGif.getPixelAt (1, 1), juce::Colours::white);

    auto transparent = DecodeGifImage (skintest::fourColourGif (true));
    EXPECT_TRUE (transparent.hasAlphaChannel());
    EXPECT_EQ (transparent.getPixelAt (0, 1).getAlpha(), 0);
    EXPECT_EQ (transparent.getPixelAt (0, 0), juce::Colours::red);
}

TEST (SkinImageDecoding, DamagedPicturesGiveNullImagesNotCrashes)
{
    const std::pair<const char*, std::pair<Decoder, juce::MemoryBlock>> samples[] = {
        { "png", { &DecodePngImage, skintest::pngOf (juce::Colours::red, 5, 4) } },
        { "jpeg", { &DecodeJpegImage, skintest::jpegOf (juce::Colours::green) } },
        { "gif", { &DecodeGifImage, skintest::fourColourGif (true) } },
    };

    for (auto& [what, sample] : samples)
    {
        auto& [decode, good] = sample;
        ASSERT_TRUE (decode (good).isValid()) << what;
        const auto* bytes = static_cast<const juce::uint8*> (good.getData());

        // Every cut, and every byte flipped once.
        for (size_t cut = 0; cut < good.getSize(); ++cut)
        {
            auto image = decode (juce::MemoryBlock (bytes, cut));
            EXPECT_TRUE (! image.isValid() || image.getWidth() <= 8) << what << " cut at " << cut;
        }

        for (size_t at = 0; at < good.getSize(); ++at)
        {
            juce::MemoryBlock damaged (good);
            static_cast<juce::uint8*> (damaged.getData())[at] ^= 0xa5;
            auto image = decode (damaged);
            EXPECT_TRUE (! image.isValid() || (image.getWidth() <= 8192 && image.getHeight() <= 8192))
                << what << " flipped at " << at;
        }
    }
}

TEST (SkinImageDecoding, HugeClaimedSizesAreRefused)
{
    // A frame that claims 65535 × 65535 pixels in a file of a few bytes.
    auto gif = skintest::fourColourGif();
    auto* bytes = static_cast<juce::uint8*> (gif.getData());
    bytes[30] = bytes[31] = bytes[32] = bytes[33] = 0xff;
    EXPECT_FALSE (DecodeGifImage (gif).isValid());
}
} // namespace
