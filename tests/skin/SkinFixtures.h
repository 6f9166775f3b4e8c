#pragma once
// Small archives and resources built inside the tests.
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <utility>
#include <vector>

namespace skintest
{
inline juce::MemoryBlock textBlock (const juce::String& text)
{
    return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

/** A skin document with the given root attributes (and optional children). */
inline juce::MemoryBlock skinXml (const juce::String& rootAttributes, const juce::String& children = {},
                                  const juce::String& tag = "SKIN")
{
    return textBlock ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + tag + " " + rootAttributes + ">" + children + "</"
                      + tag + ">");
}

inline juce::MemoryBlock validSkinXml (const juce::String& children = {})
{
    return skinXml ("name=\"Test\" skinEngineVersion=\"2.0\" skin=\"test.zip\"", children);
}

/** A PNG picture of one colour. */
inline juce::MemoryBlock pngOf (juce::Colour colour, int width = 3, int height = 2)
{
    juce::Image image (juce::Image::ARGB, width, height, false);
    image.clear (image.getBounds(), colour);
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return out.getMemoryBlock();
}

inline juce::MemoryBlock jpegOf (juce::Colour colour)
{
    juce::Image image (juce::Image::RGB, 8, 8, false);
    image.clear (image.getBounds(), colour);
    juce::MemoryOutputStream out;
    juce::JPEGImageFormat().writeImageToStream (image, out);
    return out.getMemoryBlock();
}

/** A 2 × 2 GIF of red, green, blue and white (LZW codes clear, 0, 1, 2, 3, end). */
inline juce::MemoryBlock fourColourGif (bool transparentBlue = false)
{
    juce::MemoryOutputStream out;
    const unsigned char header[] = { 'G', 'I', 'F', '8', '9', 'a', 2, 0, 2, 0, 0x81, 0, 0,
                                     255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255 };
    out.write (header, sizeof (header));

    if (transparentBlue)
    {
        const unsigned char control[] = { 0x21, 0xf9, 4, 1, 0, 0, 2, 0 };
        out.write (control, sizeof (control));
    }

    const unsigned char frame[] = { 0x2c, 0, 0, 0, 0, 2, 0, 2, 0, 0, 2, 3, 0x44, 0x34, 0x05, 0, 0x3b };
    out.write (frame, sizeof (frame));
    return out.getMemoryBlock();
}

inline juce::MemoryBlock svgBlock (const juce::String& body = "<rect x=\"0\" y=\"0\" width=\"10\" height=\"5\" fill=\"#ff0000\"/>")
{
    return textBlock ("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"5\" viewBox=\"0 0 10 5\">" + body
                      + "</svg>");
}

/** A serialised custom typeface with the glyphs A to Z of a DejaVu face. */
inline juce::MemoryBlock stfFrom (const juce::String& faceFile = "DejaVuSans.ttf")
{
    juce::MemoryBlock ttf;
    juce::File ("/usr/share/fonts/truetype/dejavu").getChildFile (faceFile).loadFileAsData (ttf);
    auto face = juce::Typeface::createSystemTypefaceFor (ttf.getData(), ttf.getSize());
    juce::CustomTypeface custom;
    custom.setCharacteristics (face->getName(), face->getStyle(), face->getAscent(), L' ');
    custom.addGlyphsFromOtherTypeface (*face, 'A', 26);
    juce::MemoryOutputStream out;
    custom.writeToStream (out);
    return out.getMemoryBlock();
}

/** A zlib stream that starts like a serialised typeface and then claims
    glyphCount glyphs of which only the given outline bytes follow. */
inline juce::MemoryBlock stfClaiming (juce::int32 glyphCount, const juce::MemoryBlock& rest = {})
{
    juce::MemoryOutputStream out;
    {
        juce::GZIPCompressorOutputStream zipped (out);
        zipped.writeString ("Liar");
        zipped.writeBool (false);
        zipped.writeBool (false);
        zipped.writeFloat (0.8f);
        zipped.writeShort (' ');
        zipped.writeInt (glyphCount);

        if (! rest.isEmpty())
            zipped.write (rest.getData(), rest.getSize());
    }
    return out.getMemoryBlock();
}

/** An archive built in memory, entries in the order given. */
class Archive
{
public:
    Archive& add (const juce::String& name, const juce::MemoryBlock& data)
    {
        entries.emplace_back (name, data);
        return *this;
    }

    juce::ZipFile& zip()
    {
        if (file == nullptr)
        {
            juce::ZipFile::Builder builder;

            for (auto& [name, data] : entries)
            {
                // An empty block has no storage to copy.
                auto* stream = data.isEmpty() ? new juce::MemoryInputStream (nullptr, 0, false)
                                              : new juce::MemoryInputStream (data, true);
                builder.addEntry (stream, 6, name, juce::Time::getCurrentTime());
            }

            juce::MemoryOutputStream out (bytes, false);
            builder.writeToStream (out, nullptr);
            out.flush();
            file = std::make_unique<juce::ZipFile> (new juce::MemoryInputStream (bytes, false), true);
        }
        return *file;
    }

    /** The archive's bytes, for writing it to disk. */
    const juce::MemoryBlock& data()
    {
        zip();
        return bytes;
    }

private:
    std::vector<std::pair<juce::String, juce::MemoryBlock>> entries;
    juce::MemoryBlock bytes;
    std::unique_ptr<juce::ZipFile> file;
};

/** Every pixel of an image, for telling two pictures apart. */
inline juce::MemoryBlock pixelsOf (const juce::Image& image)
{
    juce::MemoryOutputStream out;
    out.writeInt (image.getWidth());
    out.writeInt (image.getHeight());

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            out.writeInt ((int) image.getPixelAt (x, y).getARGB());

    return out.getMemoryBlock();
}
} // namespace skintest
