// The effect definitions cache file.
#include "../FuzzSupport.h"

#include "model/EffectManager.h"

// Parses any bytes into a fresh cache and drops the result, so a run fails only by crashing.
void tk7fuzz::Run (const uint8_t* data, size_t size)
{
    DEFINITIONS_CACHE cache;
    (void) EffectManager::ParseDefinitionsCacheData (data, size, cache);
}

std::vector<juce::MemoryBlock> tk7fuzz::Seeds()
{
    TK7EffectManager empty, filled;
    filled.SetFirmwareVersion (5, 4);
    const uint8_t name[32] = { 'T', 'K', '7', ' ', 'u', 'n', 'i', 't' };
    filled.SetDeviceIdentity (name);
    filled.AddCabinetParamValue (0xFFF0, 17);
    filled.AddParamValueName (62, 0xFFF0, "Cab A");
    // The literal is split before the e because a hex escape takes every hex digit after it: \x9fe
    // would be one escape.
    filled.AddParamValueName (58, 6, juce::CharPointer_UTF8 ("Gr\xc3\xb6\xc3\x9f" "e Crunch"));
    return { empty.BuildDefinitionsCacheData(), filled.BuildDefinitionsCacheData() };
}
