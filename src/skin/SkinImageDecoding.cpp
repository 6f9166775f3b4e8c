/*
 * Turns the bytes of a PNG, JPEG or GIF file into a juce::Image, and gives a null image when
 * decoding fails. The PNG and JPEG paths hand the work to libpng and libjpeg, whose fatal errors
 * jump back to a setjmp point in the decoding function; what has to survive the jump is kept in a
 * state object on the heap. The GIF path is written out here: a bounds-checked reader walks the
 * blocks up to the first frame, an LZW decoder unpacks its colour indices, and a palette turns
 * them into pixels. The three paths share one size check, made before a picture is allocated.
 */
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
// Tighter than the side limit alone: 8192 x 2048 is exactly 16777216 pixels and passes, while 8192
// x 8192 is four times that and fails.
constexpr juce::uint64 maxPixels = 16 * 1024 * 1024;

bool acceptableSize (juce::uint64 width, juce::uint64 height)
{
    return width > 0 && height > 0 && width <= maxSide && height <= maxSide && width * height <= maxPixels;
}

/** Everything the PNG decoder changes while libpng may jump out lives here,
    reached through a pointer that is fixed before the jump point. */
struct PngState
{
    // Runs on each way out of DecodePngImage, including the return after a jump, so that function
    // needs no clean-up of its own. info may still be null if its creation failed.
    ~PngState()
    {
        if (png != nullptr)
            png_destroy_read_struct (&png, info != nullptr ? &info : nullptr, nullptr);
    }

    png_structp png = nullptr;
    png_infop info = nullptr;
    const juce::uint8* source = nullptr;
    size_t size = 0, pos = 0;
    // Points into the pixels of image, one pointer per row, so it is valid only while image keeps
    // them.
    std::vector<png_bytep> rows;
    juce::Image image;
};

// The framework keeps its pixels blue first on this byte order, so libpng
// writes the rows straight into the picture.
static_assert (juce::PixelARGB::indexB == 0 && juce::PixelARGB::indexG == 1 && juce::PixelARGB::indexR == 2
                   && juce::PixelARGB::indexA == 3 && juce::PixelRGB::indexB == 0 && juce::PixelRGB::indexG == 1
                   && juce::PixelRGB::indexR == 2,
               "the PNG decoder writes blue-first pixels");

/** libpng's fatal errors must not return: leave through libpng's own jump. */
void leavePngOnError (png_structp png, png_const_charp)
{
    png_longjmp (png, 1);
}

void ignorePngWarning (png_structp, png_const_charp) {}

void readPngBytes (png_structp png, png_bytep out, png_size_t length)
{
    auto* state = static_cast<PngState*> (png_get_io_ptr (png));

    // Compared by subtraction because pos + length could wrap; pos never exceeds size. With 100
    // bytes and pos at 90, a request for 20 exceeds the 10 left. png_error does not return, so the
    // copy is not reached.
    if (length > state->size - state->pos)
        png_error (png, "cut off");

    std::memcpy (out, state->source + state->pos, length);
    state->pos += length;
}

/** libjpeg reports a fatal error by calling error_exit, which must not return. */
struct JpegErrors
{
    // Must stay the first member: leaveOnError gets a pointer to the manager and casts it to the
    // whole JpegErrors to reach escape.
    jpeg_error_mgr manager;
    std::jmp_buf escape;
};

void leaveOnError (j_common_ptr info)
{
    std::longjmp (reinterpret_cast<JpegErrors*> (info->err)->escape, 1);
}

// Replaces libjpeg's default, which prints the message to stderr.
void keepQuiet (j_common_ptr) {}

/** Everything the JPEG decoder changes while libjpeg may jump out lives here,
    reached through a pointer that is fixed before the jump point. */
struct JpegState
{
    jpeg_decompress_struct info {};
    JpegErrors errors {};
    // Tells the error path whether info has been set up and must be destroyed.
    bool created = false;
    juce::Image image;
    std::vector<JSAMPLE> row;
};
} // namespace

juce::Image DecodePngImage (const juce::MemoryBlock& data)
{
    const auto state = std::make_unique<PngState>();
    state->source = static_cast<const juce::uint8*> (data.getData());
    state->size = data.getSize();

    state->png = png_create_read_struct (PNG_LIBPNG_VER_STRING, nullptr, leavePngOnError, ignorePngWarning);

    if (state->png == nullptr)
        return {};

    state->info = png_create_info_struct (state->png);

    // From here on, a fatal libpng error lands on this line with a non-zero value. The jump point
    // has to be set before the first call below that can fail.
    if (state->info == nullptr || setjmp (png_jmpbuf (state->png)) != 0)
        return {}; // the state's destructor releases libpng's structures

    auto* png = state->png;
    auto* info = state->info;
    png_set_read_fn (png, state.get(), readPngBytes);
    // Makes libpng itself refuse an oversized side while it reads the header; the pixel count is
    // checked separately below.
    png_set_user_limits (png, maxSide, maxSide);
    png_read_info (png, info);

    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colourType = 0;
    png_get_IHDR (png, info, &width, &height, &bitDepth, &colourType, nullptr, nullptr, nullptr);

    if (! acceptableSize (width, height))
        return {};

    // The same conversions as the framework's reader: everything becomes
    // 8-bit rows of colour, with alpha when the picture has transparency.
    if (bitDepth == 16)
        png_set_strip_16 (png);

    // Palette indices become RGB, and grey samples of 1, 2 or 4 bits become 8 bits wide.
    if (colourType == PNG_COLOR_TYPE_PALETTE || bitDepth < 8)
        png_set_expand (png);

    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb (png);

    // A tRNS chunk marks transparency in a picture whose colour type has no alpha bit, so it is
    // looked up separately and expanded into a full alpha channel.
    const bool hasTransparency = png_get_valid (png, info, PNG_INFO_tRNS) != 0;

    if (hasTransparency)
        png_set_expand (png);

    // ARGB (premultiplied) when the picture has transparency, RGB otherwise,
    // as the framework's reader gives it.
    const bool hasAlpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0 || hasTransparency;

    png_set_bgr (png);
    if (hasAlpha)
        png_set_add_alpha (png, 0xff, PNG_FILLER_AFTER);
    // Has to follow all the conversions above: it makes the row size asked for next describe the
    // converted rows, not those in the file.
    png_read_update_info (png, info);

    // libpng will write this many bytes through each row pointer, so a mismatch would overrun or
    // misplace pixels. A width of 100 must give 400 bytes with alpha and 300 without.
    if (png_get_rowbytes (png, info) != (size_t) width * (hasAlpha ? 4 : 3))
        return {};

    // A software picture's rows stay where they are after the bitmap data
    // goes, which goes before libpng can jump out.
    state->image = juce::Image (hasAlpha ? juce::Image::ARGB : juce::Image::RGB, (int) width, (int) height, false,
                                juce::SoftwareImageType());
    state->rows.resize (height);
    {
        const juce::Image::BitmapData pixels (state->image, juce::Image::BitmapData::writeOnly);

        for (png_uint_32 y = 0; y < height; ++y)
            state->rows[y] = pixels.getLinePointer ((int) y);
    }

    png_read_image (png, state->rows.data());
    // Reads the chunks after the pixels, so a file damaged or cut off there also ends in a null
    // image.
    png_read_end (png, nullptr);

    // PNG stores colour independent of alpha, while PixelARGB expects it multiplied in: red 200 at
    // alpha 128 becomes about 100.
    if (hasAlpha)
        for (png_uint_32 y = 0; y < height; ++y)
        {
            auto* row = reinterpret_cast<juce::PixelARGB*> (state->rows[y]);
            for (png_uint_32 x = 0; x < width; ++x)
                row[x].premultiply();
        }

    return std::move (state->image);
}

juce::Image DecodeJpegImage (const juce::MemoryBlock& data)
{
    if (data.getSize() == 0)
        return {};

    const auto state = std::make_unique<JpegState>();
    auto& info = state->info;
    // Fills in the default handlers, so the two replacements must come after it.
    info.err = jpeg_std_error (&state->errors.manager);
    state->errors.manager.error_exit = leaveOnError;
    state->errors.manager.output_message = keepQuiet;

    // Set before the decompressor is created, because creating it can already raise an error;
    // created is still false then, and there is nothing to destroy.
    if (setjmp (state->errors.escape) != 0)
    {
        if (state->created)
            jpeg_destroy_decompress (&info);

        return {};
    }

    jpeg_create_decompress (&info);
    state->created = true;
    // Reads straight from the block, which the caller keeps alive throughout the call.
    jpeg_mem_src (&info, static_cast<const unsigned char*> (data.getData()), (unsigned long) data.getSize());

    if (jpeg_read_header (&info, TRUE) != JPEG_HEADER_OK || ! acceptableSize (info.image_width, info.image_height))
    {
        jpeg_destroy_decompress (&info);
        return {};
    }

    // Must stand between the header, which sets the default output format, and the start of
    // decompression, which fixes it. Greyscale files then also arrive as three components.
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
            // Taken before the read, since jpeg_read_scanlines advances output_scanline.
            const int y = (int) info.output_scanline;
            JSAMPROW rows[] = { state->row.data() };

            if (jpeg_read_scanlines (&info, rows, 1) != 1)
                break;

            for (int x = 0; x < width; ++x)
            {
                const auto* src = state->row.data() + x * 3;
                // The row holds red, green, blue, three bytes per pixel; setARGB puts them in
                // PixelRGB's own order.
                reinterpret_cast<juce::PixelRGB*> (pixels.getPixelPointer (x, y))->setARGB (0xff, src[0], src[1], src[2]);
            }
        }
    }

    jpeg_finish_decompress (&info);
    jpeg_destroy_decompress (&info);
    return state->image;
}

//==============================================================================
namespace
{
/** Reads bytes of a block without ever stepping past its end. */
class ByteReader
{
public:
    explicit ByteReader (const juce::MemoryBlock& block)
        : data (static_cast<const juce::uint8*> (block.getData())), size (block.getSize())
    {
    }

    bool byte (juce::uint8& b)
    {
        if (pos >= size)
            return false;

        b = data[pos++];
        return true;
    }

    // Low byte first: 0x2c followed by 0x01 gives 0x012c, which is 300.
    bool word (int& w)
    {
        juce::uint8 lo = 0, hi = 0;

        if (! byte (lo) || ! byte (hi))
            return false;

        w = lo | (hi << 8);
        return true;
    }

    bool skip (size_t n)
    {
        // pos never passes size, so the subtraction cannot wrap, and a refused skip leaves the
        // position unchanged.
        if (n > size - pos)
            return false;

        pos += n;
        return true;
    }

    const juce::uint8* here() const { return data + pos; }

    /** Skips a run of data sub-blocks up to and including its empty end block. */
    bool skipSubBlocks()
    {
        // The starting 1 only lets the loop begin. A length byte of 0 skips nothing and ends it.
        for (juce::uint8 length = 1; length != 0;)
            if (! byte (length) || ! skip (length))
                return false;

        return true;
    }

    /** Appends a run of data sub-blocks to the buffer. */
    bool readSubBlocks (std::vector<juce::uint8>& out)
    {
        for (juce::uint8 length = 1;;)
        {
            if (! byte (length))
                return false;

            if (length == 0)
                return true;

            // Kept before skip moves on; the bytes are copied only once skip has shown that they
            // are all present.
            const auto* start = here();

            if (! skip (length))
                return false;

            out.insert (out.end(), start, start + length);
        }
    }

private:
    const juce::uint8* data;
    size_t size;
    size_t pos = 0;
};

/** The LZW-coded pixel indices of one GIF frame. False when the code stream is
    broken; a stream that ends early leaves the rest of the pixels at 0. */
bool decodeLzw (const std::vector<juce::uint8>& codes, int minCodeSize, std::vector<juce::uint8>& pixels)
{
    constexpr int maxCodes = 4096;
    // With minCodeSize 8, the literals are 0 to 255, clear is 256, end is 257, the first free code
    // is 258 and codes start 9 bits wide.
    const int clearCode = 1 << minCodeSize, endCode = clearCode + 1;

    // A table entry is the string of its prefix code plus one last character, its suffix. Literals
    // stand for themselves and need no prefix.
    std::vector<juce::uint16> prefix (maxCodes);
    std::vector<juce::uint8> suffix (maxCodes), stack (maxCodes + 1);

    for (int i = 0; i < clearCode; ++i)
        suffix[(size_t) i] = (juce::uint8) i;

    // previous is -1 until a code has been read after the start or a clear; a new table entry
    // needs a code before it.
    int codeSize = minCodeSize + 1, nextCode = endCode + 1, previous = -1;
    juce::uint8 firstOfPrevious = 0;
    size_t written = 0, bitPos = 0;
    const size_t totalBits = codes.size() * 8;

    while (written < pixels.size() && bitPos + (size_t) codeSize <= totalBits)
    {
        int code = 0;

        // Codes are packed from the lowest bit up and may cross bytes: bit position 10 is bit 2 of
        // byte 1.
        for (int i = 0; i < codeSize; ++i, ++bitPos)
            code |= ((codes[bitPos >> 3] >> (bitPos & 7)) & 1) << i;

        // The old entries need no wiping, because codes above the reset nextCode are refused
        // below.
        if (code == clearCode)
        {
            codeSize = minCodeSize + 1;
            nextCode = endCode + 1;
            previous = -1;
            continue;
        }

        if (code == endCode)
            break;

        if (previous < 0)
        {
            if (code >= clearCode)
                return false;

            pixels[written++] = (juce::uint8) code;
            previous = code;
            firstOfPrevious = (juce::uint8) code;
            continue;
        }

        if (code > nextCode)
            return false;

        // Unwind the code's string onto the stack, last character first.
        size_t depth = 0;
        int walk = code;

        // The code about to be defined may already be used: it means the previous string followed
        // by its own first character. With minCodeSize 2, the codes 1 then 6 arrive while 6 is the
        // next free one, and give the pixels 1, then 1 1.
        if (code == nextCode)
        {
            stack[depth++] = firstOfPrevious;
            walk = previous;
        }

        // An entry's prefix is a lower code than the entry itself, so the walk ends at a literal.
        while (walk >= clearCode)
        {
            // Leaves one slot for the literal pushed after the loop.
            if (depth >= stack.size() - 1)
                return false;

            stack[depth++] = suffix[(size_t) walk];
            walk = prefix[(size_t) walk];
        }

        stack[depth++] = (juce::uint8) walk;
        const auto first = (juce::uint8) walk;

        while (depth > 0 && written < pixels.size())
            pixels[written++] = stack[--depth];

        // A full table takes no more entries, and codes stay 12 bits wide until a clear. Before
        // that the width grows as soon as the next code no longer fits: at 512, from 9 bits to 10.
        if (nextCode < maxCodes)
        {
            prefix[(size_t) nextCode] = (juce::uint16) previous;
            suffix[(size_t) nextCode] = first;
            ++nextCode;

            if (nextCode == (1 << codeSize) && codeSize < 12)
                ++codeSize;
        }

        previous = code;
        firstOfPrevious = first;
    }
    return true;
}
} // namespace

juce::Image DecodeGifImage (const juce::MemoryBlock& data)
{
    ByteReader in (data);
    int screenWidth = 0, screenHeight = 0;
    juce::uint8 flags = 0, unused = 0;

    if (data.getSize() < 6 || (std::memcmp (data.getData(), "GIF87a", 6) != 0 && std::memcmp (data.getData(), "GIF89a", 6) != 0))
        return {};

    if (! in.skip (6) || ! in.word (screenWidth) || ! in.word (screenHeight) || ! in.byte (flags) || ! in.byte (unused)
        || ! in.byte (unused))
        return {};

    juce::PixelARGB palette[256];
    int paletteSize = 0;

    auto readPalette = [&] (juce::uint8 tableFlags)
    {
        // The low three bits give 2 to 256 entries, so palette cannot overflow; a value of 2 means
        // 8 colours.
        paletteSize = 2 << (tableFlags & 7);

        for (int i = 0; i < paletteSize; ++i)
        {
            juce::uint8 r = 0, g = 0, b = 0;

            if (! in.byte (r) || ! in.byte (g) || ! in.byte (b))
                return false;

            palette[i] = juce::PixelARGB (0xff, r, g, b);
        }
        return true;
    };

    if ((flags & 0x80) != 0 && ! readPalette (flags))
        return {};

    // -1 matches no index and so means that no colour is transparent.
    int transparent = -1;

    for (;;)
    {
        juce::uint8 introducer = 0;

        if (! in.byte (introducer) || introducer == 0x3b)
            return {}; // no picture before the end

        if (introducer == 0x21)
        {
            juce::uint8 label = 0;

            if (! in.byte (label))
                return {};

            if (label == 0xf9)
            {
                juce::uint8 length = 0, packed = 0, index = 0;

                // The first four bytes are the flags, a two-byte delay and the transparent index.
                // A longer block has its remainder skipped, and the end block is left to
                // skipSubBlocks.
                if (! in.byte (length) || length < 4 || ! in.byte (packed) || ! in.skip (2) || ! in.byte (index)
                    || ! in.skip ((size_t) length - 4))
                    return {};

                transparent = (packed & 1) != 0 ? index : -1;
            }

            if (! in.skipSubBlocks())
                return {};

            continue;
        }

        if (introducer != 0x2c)
            return {};

        int left = 0, top = 0, width = 0, height = 0;
        juce::uint8 frameFlags = 0, minCodeSize = 0;

        if (! in.word (left) || ! in.word (top) || ! in.word (width) || ! in.word (height) || ! in.byte (frameFlags))
            return {};

        // Checked before the index buffer and the picture are sized from these values.
        if (! acceptableSize ((juce::uint64) width, (juce::uint64) height))
            return {};

        // A frame's own table overwrites the shared one, which is not needed again because only
        // one frame is decoded.
        if ((frameFlags & 0x80) != 0 && ! readPalette (frameFlags))
            return {};

        std::vector<juce::uint8> codes;

        // The upper bound of 11 keeps the first code width at 12 bits and the clear and end codes
        // inside the 4096-entry tables.
        if (! in.byte (minCodeSize) || minCodeSize < 1 || minCodeSize > 11 || ! in.readSubBlocks (codes))
            return {};

        std::vector<juce::uint8> indices ((size_t) width * (size_t) height, 0);

        if (! decodeLzw (codes, minCodeSize, indices))
            return {};

        const bool hasAlpha = transparent >= 0;
        juce::Image image (hasAlpha ? juce::Image::ARGB : juce::Image::RGB, width, height, true);
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

        // Interlaced frames store their rows in four passes.
        std::vector<int> rowOrder;
        rowOrder.reserve ((size_t) height);

        if ((frameFlags & 0x40) != 0)
        {
            // For a height of 10 the stored order is 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9:
            // each row once, so rowOrder has height entries.
            for (auto [start, step] : { std::pair (0, 8), std::pair (4, 8), std::pair (2, 4), std::pair (1, 2) })
                for (int y = start; y < height; y += step)
                    rowOrder.push_back (y);
        }
        else
        {
            for (int y = 0; y < height; ++y)
                rowOrder.push_back (y);
        }

        for (int row = 0; row < height; ++row)
        {
            const int y = rowOrder[(size_t) row];

            for (int x = 0; x < width; ++x)
            {
                const int index = indices[(size_t) row * (size_t) width + (size_t) x];
                // An index beyond the palette is treated like the transparent one; in a picture
                // without alpha it comes out black.
                const auto colour = (index == transparent || index >= paletteSize) ? juce::PixelARGB (0, 0, 0, 0)
                                                                                   : palette[index];
                if (hasAlpha)
                    *reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (x, y)) = colour;
                else
                    reinterpret_cast<juce::PixelRGB*> (pixels.getPixelPointer (x, y))
                        ->setARGB (0xff, colour.getRed(), colour.getGreen(), colour.getBlue());
            }
        }
        // Returns from inside the block loop, so later frames are not read. The picture has the
        // frame's size, not the screen's.
        return image;
    }
}
