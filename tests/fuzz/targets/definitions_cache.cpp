// The effect definitions cache file.
#include "../FuzzSupport.h"

#include "model/EffectManager.h"

void tk7fuzz::Run (const uint8_t* data, size_t size)
{
    DEFINITIONS_CACHE cache;
    (void) EffectManager::ParseDefinitionsCacheData (data, size, cache);
}

std::vector<juce::MemoryBlock> tk7fuzz::Seeds()
{
    EffectManager manager;
    return { manager.BuildDefinitionsCacheData() };
}
