#include "skin/SkinManager.h"

#include "skin/ResourceArchive.h"
#include "skin/SkinImageDecoding.h"
#include "skin/SvgCheck.h"
#include "skin/XmlReader.h"

#include <limits>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace
{
const juce::String notValidSkin ("Not a valid Skin file");

// Entries are read whole before they are looked at. An entry that would
// unpack to more than this is not a skin resource and is skipped, so a
// damaged or hostile archive cannot exhaust memory.
constexpr size_t maxEntryBytes = 64 * 1024 * 1024;
constexpr size_t maxTypefaceBytes = 16 * 1024 * 1024;

/** Walks a decompressed serialised custom typeface and checks that every
    count and every glyph outline fits in the bytes present, so that the
    framework's reader, which trusts its input, only ever sees sound data. */
class SerialisedTypefaceCheck
{
public:
    explicit SerialisedTypefaceCheck (const juce::MemoryBlock& block)
        : data (static_cast<const juce::uint8*> (block.getData())), size (block.getSize())
    {
    }

    bool isSound()
    {
        if (! skipString() || ! skip (2 + 4) || ! skipChar())
            return false;

        juce::int32 glyphs = 0;

        // A glyph takes at least its character, its width and an end marker.
        if (! readInt (glyphs) || glyphs < 0 || (size_t) glyphs > remaining() / 7)
            return false;

        for (juce::int32 i = 0; i < glyphs; ++i)
            if (! skipChar() || ! skip (4) || ! skipPath())
                return false;

        juce::int32 pairs = 0;

        if (! readInt (pairs) || pairs < 0 || (size_t) pairs > remaining() / 8)
            return false;

        for (juce::int32 i = 0; i < pairs; ++i)
            if (! skipChar() || ! skipChar() || ! skip (4))
                return false;

        return true;
    }

private:
    size_t remaining() const { return size - pos; }

    bool skip (size_t n)
    {
        if (n > remaining())
            return false;

        pos += n;
        return true;
    }

    bool readByte (juce::uint8& b)
    {
        if (remaining() < 1)
            return false;

        b = data[pos++];
        return true;
    }

    bool readInt (juce::int32& v)
    {
        if (remaining() < 4)
            return false;

        v = (juce::int32) juce::ByteOrder::littleEndianInt (data + pos);
        pos += 4;
        return true;
    }

    bool skipString()
    {
        for (juce::uint8 b = 1; b != 0;)
            if (! readByte (b))
                return false;

        return true;
    }

    bool skipChar()
    {
        if (remaining() < 2)
            return false;

        const auto unit = (juce::uint32) juce::ByteOrder::littleEndianShort (data + pos);
        pos += 2;
        return (unit >= 0xd800 && unit <= 0xdfff) ? skip (2) : true;
    }

    bool skipPath()
    {
        for (;;)
        {
            juce::uint8 op = 0;

            if (! readByte (op))
                return false;

            switch (op)
            {
                case 'm': case 'l': if (! skip (8)) return false; break;
                case 'q':           if (! skip (16)) return false; break;
                case 'b':           if (! skip (24)) return false; break;
                case 'c': case 'n': case 'z': break;
                case 'e':           return true;
                default:            return false;
            }
        }
    }

    const juce::uint8* data;
    size_t size;
    size_t pos = 0;
};

juce::Typeface::Ptr readSerialisedTypeface (const juce::MemoryBlock& compressed)
{
    juce::MemoryBlock plain;
    {
        juce::MemoryInputStream source (compressed, false);
        juce::GZIPDecompressorInputStream unzipped (&source, false, juce::GZIPDecompressorInputStream::zlibFormat);

        if (! ResourceArchive::ReadStreamBounded (unzipped, plain, maxTypefaceBytes))
            return nullptr;
    }

    if (plain.getSize() == 0 || ! SerialisedTypefaceCheck (plain).isSound())
        return nullptr;

    // The framework's reader unpacks the zlib stream itself.
    juce::MemoryInputStream source (compressed, false);
    return new juce::CustomTypeface (source);
}

/** Whether FreeType opens the data as a face with a character map. The
    framework makes a typeface from font data without checking that, and
    dereferences the missing face of data it cannot read. */
bool isReadableFontFile (const juce::MemoryBlock& data)
{
    FT_Library library = nullptr;

    if (FT_Init_FreeType (&library) != 0)
        return false;

    FT_Face face = nullptr;
    bool readable = FT_New_Memory_Face (library, static_cast<const FT_Byte*> (data.getData()),
                                        (FT_Long) data.getSize(), 0, &face)
                    == 0;

    if (readable)
    {
        readable = face->num_charmaps > 0 && face->family_name != nullptr;
        FT_Done_Face (face);
    }

    FT_Done_FreeType (library);
    return readable;
}

juce::Typeface::Ptr readFontFile (const juce::MemoryBlock& data)
{
    if (data.getSize() == 0 || data.getSize() > (size_t) std::numeric_limits<FT_Long>::max() || ! isReadableFontFile (data))
        return nullptr;

    auto typeface = juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());

    if (typeface == nullptr || typeface->getName().isEmpty())
        return nullptr;

    return typeface;
}

/** A drawable from an SVG entry: read with the outside-XML reader, then
    drawn by the framework from the tree. None when either refuses it. */
juce::Drawable* readSvgDrawable (const juce::MemoryBlock& data)
{
    auto svg = XmlReader::ReadIfTagMatches (data, "svg", true);

    if (svg == nullptr || ! IsDrawableSvg (*svg))
        return nullptr;

    return juce::Drawable::createFromSVG (*svg).release();
}
} // namespace

//==============================================================================
SkinManager::SkinManager()
    : juce::FileBasedDocument (".xml", "*.xml", "Load Skin", "Save Skin")
{
}

SkinManager::~SkinManager() = default;

juce::String SkinManager::AdoptSkinRoot (std::unique_ptr<juce::XmlElement> root)
{
    if (root == nullptr || ! root->getTagName().equalsIgnoreCase ("SKIN"))
        return notValidSkin;

    m_skinRoot = std::move (root);
    m_archiveName = m_skinRoot->getStringAttribute ("skin");
    m_foundEngineVersion = m_skinRoot->getDoubleAttribute ("skinEngineVersion", 0.0);

    if (m_foundEngineVersion != m_expectedEngineVersion)
    {
        m_skinRoot.reset();
        return "Wrong Skin Engine Version; " + juce::String (m_foundEngineVersion) + " != "
               + juce::String (m_expectedEngineVersion);
    }

    if (m_archiveName.isEmpty())
    {
        m_skinRoot.reset();
        return notValidSkin;
    }

    return {};
}

juce::String SkinManager::LoadFromXmlText (const juce::MemoryBlock& xmlText)
{
    m_skinRoot.reset();
    m_expectedEngineVersion = 2.0;

    auto result = AdoptSkinRoot (XmlReader::Read (xmlText).root);
    m_loaded = result.isEmpty();
    return result;
}

juce::String SkinManager::LoadArchive (juce::ZipFile& archive)
{
    if (archive.getNumEntries() == 0)
        return notValidSkin;

    juce::PNGImageFormat png;
    juce::JPEGImageFormat jpeg;
    juce::GIFImageFormat gif;
    juce::ImageFileFormat* const imageFormats[] = { &png, &jpeg, &gif };

    for (int i = 0; i < archive.getNumEntries(); ++i)
    {
        const auto* entry = archive.getEntry (i);

        if (entry == nullptr)
            continue;

        const auto name = entry->filename;
        std::unique_ptr<juce::InputStream> stream (archive.createStreamForEntry (i));
        juce::MemoryBlock data;

        if (stream == nullptr || ! ResourceArchive::ReadStreamBounded (*stream, data, maxEntryBytes))
            continue;

        juce::MemoryInputStream content (data, false);
        juce::ImageFileFormat* imageFormat = nullptr;

        for (auto* format : imageFormats)
        {
            const bool understood = format->canUnderstand (content);
            content.setPosition (0);

            if (understood)
            {
                imageFormat = format;
                break;
            }
        }

        if (imageFormat != nullptr)
        {
            auto image = imageFormat == &png ? DecodePngImage (data)
                         : imageFormat == &jpeg ? DecodeJpegImage (data)
                                                : DecodeGifImage (data);

            if (image.isValid())
            {
                juce::ImageCache::addImageToCache (image, name.hashCode64());
                m_images.add (image);
            }
        }
        else if (name.endsWithIgnoreCase (".svg"))
        {
            m_drawableNames.add (name);
            m_drawables.add (readSvgDrawable (data));
        }
        else if (name.endsWithIgnoreCase (".stf") || name.endsWithIgnoreCase (".ttf") || name.endsWithIgnoreCase (".otf"))
        {
            LoadTypeface (name, data);
        }
    }
    return {};
}

void SkinManager::LoadTypeface (const juce::String& name, const juce::MemoryBlock& data)
{
    m_fontNames.add (name);
    m_fonts.add (name.endsWithIgnoreCase (".stf") ? readSerialisedTypeface (data) : readFontFile (data));
}

juce::Image SkinManager::GetImage (const juce::String& name) const
{
    auto image = juce::ImageCache::getFromHashCode (name.hashCode64());

    if (image.isValid())
        return image;

    return juce::ImageCache::getFromHashCode (juce::String (missingImageName).hashCode64());
}

juce::Typeface::Ptr SkinManager::GetFont (const juce::String& name) const
{
    const int index = m_fontNames.indexOf (name);

    if (index >= 0 && m_fonts[index] != nullptr)
        return m_fonts[index];

    const int fallback = m_fontNames.indexOf (missingFontName);
    return fallback >= 0 ? m_fonts[fallback] : nullptr;
}

juce::Drawable* SkinManager::GetDrawable (const juce::String& name, bool copyWanted) const
{
    const int index = m_drawableNames.indexOf (name);
    auto* drawable = index >= 0 ? m_drawables[index] : nullptr;

    if (drawable == nullptr)
        return nullptr;

    return copyWanted ? drawable->createCopy().release() : drawable;
}

juce::XmlElement* SkinManager::FindSection (const juce::String& tag, bool ignoreCase) const
{
    if (m_skinRoot == nullptr)
        return nullptr;

    for (auto* section : m_skinRoot->getChildIterator())
        if (ignoreCase ? section->getTagName().equalsIgnoreCase (tag) : section->getTagName() == tag)
            return section;

    return nullptr;
}

//==============================================================================
juce::String SkinManager::getDocumentTitle()
{
    const auto file = getFile();

    if (file != juce::File() && file.exists())
        return file.getFileName();

    return "Unnamed";
}

juce::Result SkinManager::loadDocument (const juce::File& file)
{
    // Checked against the engine version expected at this moment; the loaded
    // flag stays as it is.
    auto result = AdoptSkinRoot (XmlReader::ReadFile (file).root);

    if (result.isNotEmpty())
        return juce::Result::fail (result);

    // The archive lies beside the skin file. A name that leads out of that
    // folder is treated as an archive that cannot be opened.
    const auto folder = file.getParentDirectory();
    const auto archiveFile = folder.getChildFile (m_archiveName);

    if (! archiveFile.isAChildOf (folder))
    {
        juce::MemoryInputStream nothing (nullptr, 0, false);
        juce::ZipFile empty (nothing);
        result = LoadArchive (empty);
    }
    else
    {
        juce::ZipFile archive (archiveFile);
        result = LoadArchive (archive);
    }

    return result.isEmpty() ? juce::Result::ok() : juce::Result::fail (result);
}

juce::Result SkinManager::saveDocument (const juce::File&)
{
    return juce::Result::fail ("Couldn't create Skin file.");
}

juce::File SkinManager::getLastDocumentOpened()
{
    return {};
}

void SkinManager::setLastDocumentOpened (const juce::File&)
{
}
