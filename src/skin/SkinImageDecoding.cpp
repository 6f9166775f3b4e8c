#include "skin/SkinImageDecoding.h"

#include <csetjmp>
#include <cstdio>
#include <vector>

#include <png.h>

extern "C"
{
#include <jpeglib.h>
}

namespace
{
// Skin pictures are small; a header that claims more is not one of them, and
// no buffer is sized by it.
constexpr juce::uint32 maxSide = 8192;
constexpr juce::uint64 maxPixels = 16 * 1024 * 1024;

bool acceptableSize (juce::uint64 width, juce::uint64 height)
{
    return width > 0 && height > 0 && width <= maxSide && height <= maxSide && width * height <= maxPixels;
}

/** libjpeg reports a fatal error by calling error_exit, which must not return. */
struct JpegErrors
{
    jpeg_error_mgr manager;
    std::jmp_buf escape;
};

void leaveOnError (j_common_ptr info)
{
    std::longjmp (reinterpret_cast<JpegErrors*> (info->err)->escape, 1);
}

void keepQuiet (j_common_ptr) {}

/** Everything the JPEG decoder changes while libjpeg may jump out lives here,
    reached through a pointer that is fixed before the jump point. */
struct JpegState
{
    jpeg_decompress_struct info {};
    JpegErrors errors {};
    bool created = false;
    juce::Image image;
    std::vector<JSAMPLE> row;
};
} // namespace

juce::Image DecodePngImage (const juce::MemoryBlock& data)
{
    png_image png;
    std::memset (&png, 0, sizeof (png));
    png.version = PNG_IMAGE_VERSION;

    if (png_image_begin_read_from_memory (&png, data.getData(), data.getSize()) == 0)
        return {};

    const auto width = png.width, height = png.height;

    if (! acceptableSize (width, height))
    {
        png_image_free (&png);
        return {};
    }

    const bool hasAlpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    png.format = PNG_FORMAT_RGBA;
    std::vector<juce::uint8> rgba ((size_t) width * height * 4);

    if (png_image_finish_read (&png, nullptr, rgba.data(), 0, nullptr) == 0)
    {
        png_image_free (&png);
        return {};
    }

    // Same layout as the framework's reader: ARGB (premultiplied) when the
    // picture has transparency, RGB otherwise.
    juce::Image image (hasAlpha ? juce::Image::ARGB : juce::Image::RGB, (int) width, (int) height, false);
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < (int) height; ++y)
    {
        const auto* src = rgba.data() + (size_t) y * width * 4;

        for (int x = 0; x < (int) width; ++x, src += 4)
        {
            if (hasAlpha)
            {
                auto* argb = reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (x, y));
                argb->setARGB (src[3], src[0], src[1], src[2]);
                argb->premultiply();
            }
            else
            {
                reinterpret_cast<juce::PixelRGB*> (pixels.getPixelPointer (x, y))->setARGB (0xff, src[0], src[1], src[2]);
            }
        }
    }
    return image;
}

juce::Image DecodeJpegImage (const juce::MemoryBlock& data)
{
    if (data.getSize() == 0)
        return {};

    const auto state = std::make_unique<JpegState>();
    auto& info = state->info;
    info.err = jpeg_std_error (&state->errors.manager);
    state->errors.manager.error_exit = leaveOnError;
    state->errors.manager.output_message = keepQuiet;

    if (setjmp (state->errors.escape) != 0)
    {
        if (state->created)
            jpeg_destroy_decompress (&info);

        return {};
    }

    jpeg_create_decompress (&info);
    state->created = true;
    jpeg_mem_src (&info, static_cast<const unsigned char*> (data.getData()), (unsigned long) data.getSize());

    if (jpeg_read_header (&info, TRUE) != JPEG_HEADER_OK || ! acceptableSize (info.image_width, info.image_height))
    {
        jpeg_destroy_decompress (&info);
        return {};
    }

    info.out_color_space = JCS_RGB;
    jpeg_start_decompress (&info);

    if (info.output_components != 3 || ! acceptableSize (info.output_width, info.output_height))
    {
        jpeg_destroy_decompress (&info);
        return {};
    }

    const int width = (int) info.output_width;
    state->image = juce::Image (juce::Image::RGB, width, (int) info.output_height, false);
    state->row.resize ((size_t) width * 3);

    {
        const juce::Image::BitmapData pixels (state->image, juce::Image::BitmapData::writeOnly);

        while (info.output_scanline < info.output_height)
        {
            const int y = (int) info.output_scanline;
            JSAMPROW rows[] = { state->row.data() };

            if (jpeg_read_scanlines (&info, rows, 1) != 1)
                break;

            for (int x = 0; x < width; ++x)
            {
                const auto* src = state->row.data() + x * 3;
                reinterpret_cast<juce::PixelRGB*> (pixels.getPixelPointer (x, y))->setARGB (0xff, src[0], src[1], src[2]);
            }
        }
    }

    jpeg_finish_decompress (&info);
    jpeg_destroy_decompress (&info);
    return state->image;
}
