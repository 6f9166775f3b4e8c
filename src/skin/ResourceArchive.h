#pragma once
// The zip archives carried inside the program, and the start-up steps that
// load a skin from one of them.
#include <juce_core/juce_core.h>

#include <memory>

class SkinManager;

namespace ResourceArchive
{
/** Name of the skin entry in every archive. */
constexpr const char* skinEntryName = "__components.xml";

/** The editor's archive, opened from the program's memory. */
std::unique_ptr<juce::ZipFile> OpenEditorArchive();

/** The firmware and backup tool's own archive, opened from the program's memory. */
std::unique_ptr<juce::ZipFile> OpenToolArchive();

/** The whole content of the named entry; empty when the archive has no such
    entry or the entry cannot be read. */
juce::MemoryBlock ReadEntry (juce::ZipFile& archive, const juce::String& entryName);

/** The document element of an XML text, or none when the text is not a
    document the outside-XML reader accepts (skin/XmlReader.h). */
std::unique_ptr<juce::XmlElement> ParseXmlText (const juce::String& text);

/** Reads a stream to its end into the block. False, with the block holding
    what was read, when the stream holds more than the limit. */
bool ReadStreamBounded (juce::InputStream& in, juce::MemoryBlock& data, size_t limit);

/** The start-up sequence of a skin: the skin entry's text goes through
    SkinManager::LoadFromXmlText and, when that succeeds, the archive through
    SkinManager::LoadArchive. Returns the error text, empty on success; without
    a skin manager the result is "Unknown Error". */
juce::String LoadSkin (SkinManager* skin, juce::ZipFile& archive);
} // namespace ResourceArchive
