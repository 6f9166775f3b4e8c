// A layout file, through the start-up loading of the layouts into the page model.
#include "../FuzzSupport.h"

#include "model/LayoutManagerTK7.h"

void tk7fuzz::Run (const uint8_t* data, size_t size)
{
    auto zip = ZipOf ({ { kLayoutFileNames[0], juce::MemoryBlock (data, size) } });
    juce::ZipFile archive (new juce::MemoryInputStream (zip, true), true);
    TK7EffectLayoutManager manager;
    LoadStartupLayouts (manager, archive);
}

std::vector<juce::MemoryBlock> tk7fuzz::Seeds()
{
    return { EmbeddedEntry ("__amp_layout.xml"), EmbeddedEntry ("__amp_layout_v08p00.xml") };
}
