// A whole skin archive: the start-up sequence of a skin (its document, then
// every entry) on any zip bytes.
#include "../FuzzSupport.h"

#include "skin/ResourceArchive.h"
#include "skin/SkinManager.h"

void tk7fuzz::Run (const uint8_t* data, size_t size)
{
    juce::ZipFile archive (new juce::MemoryInputStream (data, size, false), true);
    SkinManager skin;
    (void) ResourceArchive::LoadSkin (&skin, archive);
}

std::vector<juce::MemoryBlock> tk7fuzz::Seeds()
{
    // The tool's archive is small enough to mutate quickly; one with the editor's skin document too.
    auto tool = ResourceArchive::OpenToolArchive();
    std::vector<std::pair<juce::String, juce::MemoryBlock>> entries;
    for (int i = 0; i < tool->getNumEntries(); ++i)
        if (tool->getEntry (i)->uncompressedSize < 64 * 1024)
            entries.emplace_back (tool->getEntry (i)->filename, ResourceArchive::ReadEntry (*tool, tool->getEntry (i)->filename));

    return { ZipOf (entries), ZipOf ({ { ResourceArchive::skinEntryName, EmbeddedEntry ("__components.xml") } }) };
}
