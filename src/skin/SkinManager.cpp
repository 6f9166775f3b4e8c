#include "skin/SkinManager.h"

#include "skin/ResourceArchive.h"
#include "skin/SkinImageDecoding.h"
#include "skin/SvgCheck.h"
#include "skin/SystemFontList.h"
#include "skin/XmlReader.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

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
// Enough for every picture format's signature (the longest, JPEG's, is 24).
constexpr int sniffedBytes = 64;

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

    // The checked bytes are read here in the framework's own order, rather
    // than by its reader, which would unpack the whole stream a second time.
    juce::MemoryInputStream in (plain, false);
    const auto readChar = [&in] {
        auto unit = (juce::uint32) (juce::uint16) in.readShort();
        if (unit >= 0xd800 && unit <= 0xdfff)
            unit = 0x10000 + (((unit - 0xd800) << 10) | ((juce::uint32) (juce::uint16) in.readShort() - 0xdc00));
        return (juce::juce_wchar) unit;
    };

    auto typeface = std::make_unique<juce::CustomTypeface>();
    const auto name = in.readString();
    const bool isBold = in.readBool();
    const bool isItalic = in.readBool();
    const auto ascent = in.readFloat();
    typeface->setCharacteristics (name, ascent, isBold, isItalic, readChar());

    const auto glyphs = in.readInt();
    for (int i = 0; i < glyphs; ++i)
    {
        const auto character = readChar();
        const auto width = in.readFloat();
        juce::Path outline;
        outline.loadPathFromStream (in);
        typeface->addGlyph (character, outline, width);
    }

    const auto pairs = in.readInt();
    for (int i = 0; i < pairs; ++i)
    {
        const auto first = readChar();
        const auto second = readChar();
        typeface->addKerningPair (first, second, in.readFloat());
    }
    return typeface.release();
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

/** A rough measure of the time an entry takes to make: a PNG's pixels (its
    header gives its size), else its bytes, a serialised typeface's weighing
    most for its outlines. Only orders the work. */
juce::uint64 EstimatedMakingCost (const juce::MemoryBlock& data, bool serialisedTypeface)
{
    const auto* bytes = static_cast<const juce::uint8*> (data.getData());
    if (serialisedTypeface)
        return (juce::uint64) data.getSize() * 3;
    if (data.getSize() >= 24 && bytes[0] == 0x89 && bytes[1] == 'P' && bytes[12] == 'I' && bytes[13] == 'H')
        return (juce::uint64) juce::ByteOrder::bigEndianInt (bytes + 16) * juce::ByteOrder::bigEndianInt (bytes + 20);
    return (juce::uint64) data.getSize() * 10;
}

bool isFontFileName (const juce::String& name)
{
    return name.endsWithIgnoreCase (".stf") || name.endsWithIgnoreCase (".ttf") || name.endsWithIgnoreCase (".otf");
}

/** Whether an SVG entry holds a text element, whose drawing needs a font. */
bool HasSvgText (const juce::MemoryBlock& data)
{
    static constexpr char tag[] = "<text";
    const auto* bytes = static_cast<const char*> (data.getData());
    return std::search (bytes, bytes + data.getSize(), tag, tag + sizeof (tag) - 1) != bytes + data.getSize();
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

/** One resource entry of a skin archive, read whole, and what is made of it
    before it is handed over to the manager. */
struct ArchiveEntry
{
    juce::String name;
    juce::MemoryBlock data;
    juce::ImageFileFormat* imageFormat = nullptr; // set for a picture
    juce::Image image;
    juce::Typeface::Ptr serialisedTypeface;
    std::unique_ptr<juce::Drawable> drawable;
    bool drawableMade = false;
};

/** The picture formats a skin archive may hold, each knowing its own by its first bytes. */
struct PictureFormats
{
    juce::ImageFileFormat* Recognise (juce::MemoryInputStream& head)
    {
        for (auto* format : all)
        {
            const bool understood = format->canUnderstand (head);
            head.setPosition (0);
            if (understood)
                return format;
        }
        return nullptr;
    }

    juce::Image Decode (const ArchiveEntry& entry) const
    {
        return entry.imageFormat == &png    ? DecodePngImage (entry.data)
               : entry.imageFormat == &jpeg ? DecodeJpegImage (entry.data)
                                            : DecodeGifImage (entry.data);
    }

    juce::PNGImageFormat png;
    juce::JPEGImageFormat jpeg;
    juce::GIFImageFormat gif;
    juce::ImageFileFormat* const all[3] = { &png, &jpeg, &gif };
};

/** Reads every entry that is a picture (by its first bytes), a drawable or a
    font (by its name), in the archive's order. An entry that is none of them
    is left unread; one that cannot be read whole within the bound is skipped. */
std::vector<ArchiveEntry> ReadResourceEntries (juce::ZipFile& archive, PictureFormats& formats)
{
    std::vector<ArchiveEntry> entries;
    entries.reserve ((size_t) archive.getNumEntries());

    for (int i = 0; i < archive.getNumEntries(); ++i)
    {
        const auto* zipEntry = archive.getEntry (i);

        if (zipEntry == nullptr)
            continue;

        ArchiveEntry entry;
        entry.name = zipEntry->filename;
        std::unique_ptr<juce::InputStream> stream (archive.createStreamForEntry (i));

        if (stream == nullptr)
            continue;

        char head[sniffedBytes];
        const int headSize = juce::jmax (0, stream->read (head, (int) sizeof (head)));
        juce::MemoryInputStream content (head, (size_t) headSize, false);
        entry.imageFormat = formats.Recognise (content);

        if (entry.imageFormat == nullptr && ! entry.name.endsWithIgnoreCase (".svg") && ! isFontFileName (entry.name))
            continue;

        juce::MemoryBlock rest;
        if (! ResourceArchive::ReadStreamBounded (*stream, rest, maxEntryBytes - (size_t) headSize))
            continue;
        entry.data.append (head, (size_t) headSize);
        entry.data.append (rest.getData(), rest.getSize());
        entries.push_back (std::move (entry));
    }
    return entries;
}

/** The picture entries, in the archive's order. */
std::vector<ArchiveEntry*> PicturesOf (std::vector<ArchiveEntry>& entries)
{
    std::vector<ArchiveEntry*> pictures;
    for (auto& entry : entries)
        if (entry.imageFormat != nullptr)
            pictures.push_back (&entry);
    return pictures;
}

/** The entries made off this thread: the serialised typefaces (plain data)
    and the pictures, the costliest first, so that no thread is left with a
    large one at the end. */
std::vector<ArchiveEntry*> OffThreadOrder (std::vector<ArchiveEntry>& entries)
{
    std::vector<ArchiveEntry*> offThread;
    for (auto& entry : entries)
        if (entry.imageFormat == nullptr && entry.name.endsWithIgnoreCase (".stf"))
            offThread.push_back (&entry);
    const auto pictures = PicturesOf (entries);
    offThread.insert (offThread.end(), pictures.begin(), pictures.end());
    std::stable_sort (offThread.begin(), offThread.end(), [] (const ArchiveEntry* a, const ArchiveEntry* b) {
        return EstimatedMakingCost (a->data, a->imageFormat == nullptr) > EstimatedMakingCost (b->data, b->imageFormat == nullptr);
    });
    return offThread;
}

/** Makes the drawables without text, which need no system font, so they are
    made while the list is being built; a drawable with text would look its
    font up, and is made at the hand-over, after the list. */
void MakeTextFreeDrawables (std::vector<ArchiveEntry>& entries)
{
    for (auto& entry : entries)
        if (entry.imageFormat == nullptr && entry.name.endsWithIgnoreCase (".svg") && ! HasSvgText (entry.data))
        {
            entry.drawable.reset (readSvgDrawable (entry.data));
            entry.drawableMade = true;
        }
}

/** Makes the typefaces and pictures on a few threads of their own (this one
    among them) and the text-free drawables on this thread meanwhile. */
void MakeResources (std::vector<ArchiveEntry>& entries, const PictureFormats& formats)
{
    const auto offThread = OffThreadOrder (entries);
    std::atomic<size_t> nextEntry { 0 };
    const auto makeOffThread = [&] {
        for (size_t k; (k = nextEntry++) < offThread.size();)
        {
            auto& entry = *offThread[k];
            if (entry.imageFormat == nullptr)
                entry.serialisedTypeface = readSerialisedTypeface (entry.data);
            else
                entry.image = formats.Decode (entry);
        }
    };
    std::vector<std::thread> decoders;
    const int spareCores = juce::jlimit (0, 3, (int) std::thread::hardware_concurrency() - 1);
    for (int t = 0; t < juce::jmin (spareCores, (int) offThread.size() / 8); ++t)
        decoders.emplace_back (makeOffThread);

    MakeTextFreeDrawables (entries);

    makeOffThread(); // what the decoders have not taken yet, or all of it without any
    for (auto& decoder : decoders)
        decoder.join();
}
} // namespace

//==============================================================================
SkinManager::SkinManager()
    : juce::FileBasedDocument (".xml", "*.xml", "Load Skin", "Save Skin")
{
}

SkinManager::~SkinManager()
{
    FinishSystemFontList();
}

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
    return LoadFromXmlRoot (XmlReader::Read (xmlText).root);
}

juce::String SkinManager::LoadFromXmlRoot (std::unique_ptr<juce::XmlElement> root)
{
    m_skinRoot.reset();
    m_expectedEngineVersion = 2.0;

    auto result = AdoptSkinRoot (std::move (root));
    m_loaded = result.isEmpty();
    return result;
}

juce::String SkinManager::LoadArchive (juce::ZipFile& archive, const std::function<juce::String()>& beforeHandOver)
{
    if (archive.getNumEntries() == 0)
        return notValidSkin;

    // The pictures and the serialised typefaces are made on a few threads of
    // their own, and the framework's list of the system's fonts on another,
    // while this thread reads the entries and makes the drawables. Everything
    // is handed over in the archive's order as before, the pictures last.
    StartSystemFontList (archive);

    PictureFormats formats;
    auto entries = ReadResourceEntries (archive, formats);
    MakeResources (entries, formats);
    FinishSystemFontList();

    if (beforeHandOver != nullptr)
        if (auto refused = beforeHandOver(); refused.isNotEmpty())
            return refused;

    for (auto& entry : entries)
    {
        if (entry.imageFormat != nullptr)
            continue;

        if (entry.name.endsWithIgnoreCase (".svg"))
        {
            m_drawableNames.add (entry.name);
            m_drawables.add (entry.drawableMade ? entry.drawable.release() : readSvgDrawable (entry.data));
        }
        else if (entry.name.endsWithIgnoreCase (".stf"))
        {
            m_fontNames.add (entry.name);
            m_fonts.add (entry.serialisedTypeface);
        }
        else
        {
            LoadTypeface (entry.name, entry.data);
        }
    }

    for (auto* entry : PicturesOf (entries))
    {
        if (entry->image.isValid())
        {
            juce::ImageCache::addImageToCache (entry->image, entry->name.hashCode64());
            m_images.add (entry->image);
        }
    }
    return {};
}

void SkinManager::StartSystemFontList (juce::ZipFile& archive)
{
    // The first font file read from memory makes the list, by opening every
    // font the system has: the longest step of a skin's start-up.
    for (int i = 0; i < archive.getNumEntries(); ++i)
        if (const auto* entry = archive.getEntry (i);
            entry != nullptr && isFontFileName (entry->filename) && ! entry->filename.endsWithIgnoreCase (".stf"))
        {
            SystemFontList::Begin();
            return;
        }
}

void SkinManager::FinishSystemFontList()
{
    SystemFontList::Wait();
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
