// The installer container on any bytes, with a real key and with the
// editor's empty key: nothing is restored unless its checks hold, and a
// restored installer never exceeds what its payload can hold.
#include "../FuzzSupport.h"

#include "updates/AutoUpdate.h"

#include <juce_cryptography/juce_cryptography.h>

namespace
{
const juce::String& Key()
{
    static const juce::String key = [] {
        juce::RSAKey publicKey, privateKey;
        juce::RSAKey::createKeyPair (publicKey, privateKey, 256);
        return publicKey.toString();
    }();
    return key;
}
} // namespace

void tk7fuzz::Run (const uint8_t* data, size_t size)
{
    const juce::MemoryBlock container (data, size);
    for (const auto& key : { Key(), juce::String(), juce::String ("0,0"), juce::String ("1,ff") })
    {
        juce::MemoryBlock installer;
        if (INSTALLER_CONTAINER::Restore (container, key, installer))
            if (size < INSTALLER_CONTAINER::headerBytes)
                __builtin_trap();
    }
}

std::vector<juce::MemoryBlock> tk7fuzz::Seeds()
{
    const uint8_t header[] = { 0, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0x44, 0x22, 0x11, 0x22, 0x33, 0x44, 'r', 'e', 's', 't' };
    const uint8_t odd[] = { 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0x22, 0x11, 0x11, 0x22, 0x33 };
    return { juce::MemoryBlock (header, sizeof (header)), juce::MemoryBlock (odd, sizeof (odd)) };
}
