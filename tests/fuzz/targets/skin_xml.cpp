// The skin document, as the editor's start-up reads it from its archive.
#include "../FuzzSupport.h"

#include "skin/SkinManager.h"

void tk7fuzz::Run (const uint8_t* data, size_t size)
{
    SkinManager skin;
    (void) skin.LoadFromXmlText (juce::MemoryBlock (data, size));
}

std::vector<juce::MemoryBlock> tk7fuzz::Seeds()
{
    return { EmbeddedEntry ("__components.xml"), EmbeddedEntry ("__components.xml", true) };
}
