/*
 * Opens the zip archives built into the program, reads their entries and runs the loading of a
 * skin. LoadSkin takes the skin entry's text on the calling thread, parses it on a second one, and
 * gives SkinManager::LoadArchive a callback that collects the parsed tree. The XML is thus
 * accepted or refused in the middle of LoadArchive, before it adds resources.
 */
#include "skin/ResourceArchive.h"

#include "skin/SkinManager.h"
#include "skin/XmlReader.h"

#include <TK7Resources.h>
#include <future>

namespace
{
constexpr size_t maxEntryBytes = 64 * 1024 * 1024;

std::unique_ptr<juce::ZipFile> openFromMemory (const void* data, int size)
{
    // The stream refers to the bytes without copying them, and the ZipFile owns and deletes the
    // stream.
    return std::make_unique<juce::ZipFile> (new juce::MemoryInputStream (data, (size_t) juce::jmax (0, size), false), true);
}
} // namespace

namespace ResourceArchive
{
std::unique_ptr<juce::ZipFile> OpenEditorArchive()
{
    return openFromMemory (TK7Resources::resources_zip, TK7Resources::resources_zipSize);
}

std::unique_ptr<juce::ZipFile> OpenToolArchive()
{
    return openFromMemory (TK7Resources::tool_resources_zip, TK7Resources::tool_resources_zipSize);
}

bool ReadStreamBounded (juce::InputStream& in, juce::MemoryBlock& data, size_t limit)
{
    juce::MemoryOutputStream out (data, false);
    char buffer[65536];

    for (;;)
    {
        const int got = in.read (buffer, (int) sizeof (buffer));

        if (got <= 0)
            return true;

        // Tested before the write, so the block never grows past the limit; a total of exactly the
        // limit passes.
        if (out.getDataSize() + (size_t) got > limit)
            return false;

        out.write (buffer, (size_t) got);
    }
}

std::unique_ptr<juce::XmlElement> ParseXmlText (const juce::String& text)
{
    return XmlReader::Read (text).root;
}

juce::MemoryBlock ReadEntry (juce::ZipFile& archive, const juce::String& entryName)
{
    juce::MemoryBlock data;
    const int index = archive.getIndexOfFileName (entryName);

    if (index < 0)
        return data;

    std::unique_ptr<juce::InputStream> stream (archive.createStreamForEntry (index));

    if (stream == nullptr || ! ReadStreamBounded (*stream, data, maxEntryBytes))
        return {};

    return data;
}

juce::String LoadSkin (SkinManager* skin, juce::ZipFile& archive)
{
    juce::String error ("Unknown Error");

    if (skin != nullptr)
    {
        // The system's font list is made, and the skin's XML parsed, on threads
        // of their own while the archive's entries are read; the entries are
        // added only once the XML has been accepted, and the XML's error comes
        // first, as when one followed the other.
        skin->StartSystemFontList (archive);
        const auto xmlText = ReadEntry (archive, skinEntryName);
        // The task reads xmlText by reference. xmlText is declared first, and the future's
        // destructor waits for the task, so the text outlives it.
        auto parsed = std::async (std::launch::async, [&xmlText] { return XmlReader::Read (xmlText).root; });
        bool xmlTaken = false;
        const auto takeXml = [&] {
            xmlTaken = true;
            return skin->LoadFromXmlRoot (parsed.get());
        };
        error = skin->LoadArchive (archive, takeXml);
        // LoadArchive returns without calling takeXml when the archive has no entries. The flag
        // also keeps parsed.get() to a single call, as a future requires.
        if (! xmlTaken)
            if (auto xmlError = takeXml(); xmlError.isNotEmpty())
                error = xmlError;
        skin->FinishSystemFontList();
    }
    return error;
}
} // namespace ResourceArchive
