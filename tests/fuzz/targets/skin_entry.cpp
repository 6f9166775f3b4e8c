// One entry of a skin archive: picture, SVG drawable or typeface. The first
// byte chooses the entry's name (and so its reader); the rest is its content.
#include "../FuzzSupport.h"

#include "skin/ResourceArchive.h"
#include "skin/SkinManager.h"

namespace
{
const char* const extensions[] = { ".svg", ".png", ".stf", ".ttf" };
}

void tk7fuzz::Run (const uint8_t* data, size_t size)
{
    if (size == 0)
        return;

    auto zip = ZipOf ({ { juce::String ("x") + extensions[data[0] % 4], juce::MemoryBlock (data + 1, size - 1) } });
    juce::ZipFile archive (new juce::MemoryInputStream (zip, true), true);
    SkinManager skin;
    (void) skin.LoadArchive (archive);
}

std::vector<juce::MemoryBlock> tk7fuzz::Seeds()
{
    // The first entry of each kind in the editor's archive, behind its selector byte.
    std::vector<juce::MemoryBlock> seeds;
    auto archive = ResourceArchive::OpenEditorArchive();

    for (uint8_t kind = 0; kind < 4; ++kind)
        for (int i = 0; i < archive->getNumEntries(); ++i)
            if (archive->getEntry (i)->filename.endsWithIgnoreCase (extensions[kind]))
            {
                juce::MemoryBlock seed (&kind, 1);
                seed.append (ResourceArchive::ReadEntry (*archive, archive->getEntry (i)->filename).getData(),
                             ResourceArchive::ReadEntry (*archive, archive->getEntry (i)->filename).getSize());
                seeds.push_back (seed);
                break;
            }

    return seeds;
}
