/*
 * Checks the PNG, JPEG and GIF decoders against JUCE's own readers, pixel by pixel, or against
 * known colours. The pictures come from the skintest helpers, from patternPng, which writes PNG
 * kinds through libpng, and from the editor's archive. The last two tests feed damaged data and
 * false sizes, where a null image is a valid answer. The shared function pointer type lets one
 * loop run all three decoders.
 */
#include "skin/SkinImageDecoding.h"
#include "skin/ResourceArchive.h"

#include "SkinFixtures.h"

#include <gtest/gtest.h>

#include <png.h>

namespace
{
using Decoder = juce::Image (*) (const juce::MemoryBlock&);

TEST (SkinImageDecoding, DecodesWhatTheFormatsHold)
{
    // Half-transparent red, opaque white and fully transparent pixels are mixed here. The result
    // is compared with the framework's decoding, not with this image, because JUCE stores ARGB
    // colours premultiplied and may round them.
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

    // JPEG is lossy, so the exact colour drawn cannot be expected back. Both readers get the same
    // bytes instead.
    const auto jpeg = skintest::jpegOf (juce::Colour (0xff2040c0));
    auto fromJpeg = DecodeJpegImage (jpeg);
    ASSERT_EQ (fromJpeg.getWidth(), 8);
    EXPECT_EQ (fromJpeg.getFormat(), juce::Image::RGB);
    juce::MemoryInputStream jpegStream (jpeg, false);
    EXPECT_EQ (skintest::pixelsOf (fromJpeg), skintest::pixelsOf (juce::JPEGImageFormat().decodeImage (jpegStream)));

    auto fromGif = DecodeGifImage (skintest::fourColourGif());
    ASSERT_EQ (fromGif.getBounds(), juce::Rectangle<int> (2, 2));
    EXPECT_EQ (fromGif.getPixelAt (0, 0), juce::Colours::red);
    // Written as a number because juce::Colours::green is the darker 0xff008000.
    EXPECT_EQ (fromGif.getPixelAt (1, 0), juce::Colour (0xff00ff00));
    EXPECT_EQ (fromGif.getPixelAt (0, 1), juce::Colours::blue);
    EXPECT_EQ (fromGif.getPixelAt (1, 1), juce::Colours::white);

    // The control block marks palette index 2, the blue at (0, 1), as transparent. Only its alpha
    // is checked, and the other entries must stay opaque.
    auto transparent = DecodeGifImage (skintest::fourColourGif (true));
    EXPECT_TRUE (transparent.hasAlphaChannel());
    EXPECT_EQ (transparent.getPixelAt (0, 1).getAlpha(), 0);
    EXPECT_EQ (transparent.getPixelAt (0, 0), juce::Colours::red);
}

void appendPngBytes (png_structp png, png_bytep data, png_size_t length)
{
    // The pointer is the stream handed to png_set_write_fn, so that stream has to live until the
    // last chunk is written.
    static_cast<juce::MemoryOutputStream*> (png_get_io_ptr (png))->write (data, length);
}

/** A 5 by 3 PNG of the colour type and depth, its samples a pattern, with a
    transparency chunk when asked. */
juce::MemoryBlock patternPng (int colourType, int bitDepth, bool withTransparency)
{
    constexpr int width = 5, height = 3;
    juce::MemoryOutputStream out;
    auto* png = png_create_write_struct (PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    auto* info = png_create_info_struct (png);
    // With no error handlers given, libpng reports an error by jumping back to this point, so it
    // must be set before the calls that may fail. The empty block returned then trips the caller's
    // size check.
    if (setjmp (png_jmpbuf (png)) != 0)
    {
        png_destroy_write_struct (&png, &info);
        return {};
    }
    png_set_write_fn (png, &out, appendPngBytes, nullptr);
    png_set_IHDR (png, info, width, height, bitDepth, colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
                  PNG_FILTER_TYPE_BASE);
    // Four entries are as many as a 2-bit index can reach.
    png_color palette[4] = { { 255, 0, 0 }, { 0, 255, 0 }, { 0, 0, 255 }, { 250, 240, 10 } };
    if (colourType == PNG_COLOR_TYPE_PALETTE)
        png_set_PLTE (png, info, palette, 4);
    png_byte alphas[4] = { 0, 128, 255, 40 };
    png_color_16 key {};
    key.red = key.green = key.blue = key.gray = 1;
    // Transparency takes two forms: a palette gets one alpha per entry, while grey and RGB name a
    // single colour that counts as transparent, here with 1 in each channel.
    if (withTransparency)
        png_set_tRNS (png, info, colourType == PNG_COLOR_TYPE_PALETTE ? alphas : nullptr, 4, &key);
    // This writes the chunks that precede the pixels, so palette and transparency must be set
    // before it.
    png_write_info (png, info);
    if (bitDepth == 16)
        png_set_swap (png); // the rows below are written in this machine's order

    const int channels = colourType == PNG_COLOR_TYPE_RGB_ALPHA ? 4 : colourType == PNG_COLOR_TYPE_RGB ? 3
                         : colourType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2 : 1;
    // Sized for two bytes per sample, the 16-bit case: RGBA needs 5 * 4 * 2 = 40 bytes. Smaller
    // depths use only the front of it.
    std::vector<png_byte> row ((size_t) (width * channels * 2 + 1));
    for (int y = 0; y < height; ++y)
    {
        // The 2-bit branch ORs its samples into the bytes, so bits of the previous row would
        // otherwise remain. Its leftmost pixel takes the top two bits, and pixel 4 starts the
        // second byte at shift 6.
        std::fill (row.begin(), row.end(), 0);
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c)
            {
                // Sums divisible by 4 become 1, the value of the transparent key, so the grey
                // picture with a key has transparent pixels, the first being (0, 0). For 16 bits
                // the factor 257 repeats a byte: 53 becomes 0x3535. Larger sums wrap in the cast,
                // as 505 becomes 249 in 8 bits.
                const int sample = (x * 53 + y * 91 + c * 37) % 4 == 0 ? 1 : (x * 53 + y * 91 + c * 37);
                if (bitDepth == 16)
                    reinterpret_cast<juce::uint16*> (row.data())[x * channels + c] = (juce::uint16) (sample * 257);
                else if (bitDepth == 8)
                    row[(size_t) (x * channels + c)] = (png_byte) sample;
                else // 2 bits per index or grey level
                    row[(size_t) x / 4] |= (png_byte) ((sample & 3) << (6 - 2 * (x % 4)));
            }
        png_write_row (png, row.data());
    }
    png_write_end (png, info);
    png_destroy_write_struct (&png, &info);
    return out.getMemoryBlock();
}

TEST (SkinImageDecoding, EveryKindOfPngDecodesAsTheFrameworksReaderDecodesIt)
{
    struct Kind
    {
        const char* name;
        int colourType, bitDepth;
        bool transparency;
    };
    const Kind kinds[] = {
        { "rgba", PNG_COLOR_TYPE_RGB_ALPHA, 8, false },  { "rgb", PNG_COLOR_TYPE_RGB, 8, false },
        { "rgb key", PNG_COLOR_TYPE_RGB, 8, true },      { "grey", PNG_COLOR_TYPE_GRAY, 8, false },
        { "grey key", PNG_COLOR_TYPE_GRAY, 8, true },    { "grey alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false },
        { "palette", PNG_COLOR_TYPE_PALETTE, 2, false }, { "palette alpha", PNG_COLOR_TYPE_PALETTE, 2, true },
        { "grey 2-bit", PNG_COLOR_TYPE_GRAY, 2, false }, { "rgba 16-bit", PNG_COLOR_TYPE_RGB_ALPHA, 16, false },
        { "rgb 16-bit", PNG_COLOR_TYPE_RGB, 16, false },
    };
    for (const auto& kind : kinds)
    {
        const auto png = patternPng (kind.colourType, kind.bitDepth, kind.transparency);
        ASSERT_GT (png.getSize(), 0u) << kind.name;
        juce::MemoryInputStream stream (png, false);
        const auto framework = juce::PNGImageFormat().decodeImage (stream);
        const auto ours = DecodePngImage (png);
        ASSERT_TRUE (ours.isValid()) << kind.name;
        // The format needs its own check: pixelsOf reads colours only, so an opaque ARGB image and
        // an RGB one would look the same to it.
        EXPECT_EQ (ours.getFormat(), framework.getFormat()) << kind.name;
        EXPECT_EQ (skintest::pixelsOf (ours), skintest::pixelsOf (framework)) << kind.name;
    }
}

TEST (SkinImageDecoding, EveryPictureOfTheEditorsArchiveDecodesAsTheFrameworksReaderDecodesIt)
{
    const auto archive = ResourceArchive::OpenEditorArchive();
    ASSERT_NE (archive, nullptr);
    int pictures = 0;
    for (int i = 0; i < archive->getNumEntries(); ++i)
    {
        const auto name = archive->getEntry (i)->filename;
        if (! name.endsWithIgnoreCase (".png"))
            continue;
        const auto data = ResourceArchive::ReadEntry (*archive, name);
        juce::MemoryInputStream stream (data, false);
        const auto framework = juce::PNGImageFormat().decodeImage (stream);
        const auto ours = DecodePngImage (data);
        ASSERT_TRUE (ours.isValid()) << name;
        EXPECT_EQ (ours.getFormat(), framework.getFormat()) << name;
        EXPECT_EQ (skintest::pixelsOf (ours), skintest::pixelsOf (framework)) << name;
        ++pictures;
    }
    // Without this an archive with no PNG entries would pass with nothing compared.
    EXPECT_GT (pictures, 0);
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
        // The undamaged sample must decode first, or the null images below would prove nothing
        // about the damage.
        ASSERT_TRUE (decode (good).isValid()) << what;
        const auto* bytes = static_cast<const juce::uint8*> (good.getData());

        // Every cut, and every byte flipped once.
        for (size_t cut = 0; cut < good.getSize(); ++cut)
        {
            // The cuts run from an empty block to one byte short. A partly decoded picture is
            // accepted, but cutting does not alter the stored size, so it can be no wider than the
            // 8 pixels of the widest sample.
            auto image = decode (juce::MemoryBlock (bytes, cut));
            EXPECT_TRUE (! image.isValid() || image.getWidth() <= 8) << what << " cut at " << cut;
        }

        for (size_t at = 0; at < good.getSize(); ++at)
        {
            // A fresh copy each time keeps the damage to a single byte.
            juce::MemoryBlock damaged (good);
            static_cast<juce::uint8*> (damaged.getData())[at] ^= 0xa5;
            auto image = decode (damaged);
            // A flipped byte may lie in a size field, where 2 becomes 0xa7, or 167, so the
            // original width is no bound here. Whatever is decoded must stay within 8192 each way.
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
    // The header and palette take 25 bytes. The frame block follows with its marker at 25, its
    // position at 26 to 29, and width and height at 30 to 33. This holds only without the
    // transparency block, which would shift the frame by 8 bytes. At four bytes a pixel the claim
    // would need about 17 GB.
    bytes[30] = bytes[31] = bytes[32] = bytes[33] = 0xff;
    EXPECT_FALSE (DecodeGifImage (gif).isValid());
}
} // namespace
