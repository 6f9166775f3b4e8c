/*
 * Holds the IR keys in force for the whole process and runs XTEA over single blocks or runs of
 * blocks. The shared set is read and replaced whole under one mutex, so a reader never gets a mix
 * of two sets. The cipher functions use only the key they are passed and take no lock.
 */
#include "media/CipherKeys.h"

#include <mutex>

namespace
{
std::mutex keyLock;
IR_CIPHER_KEYS current = IR_CIPHER_KEYS::Defaults();
} // namespace

IR_CIPHER_KEYS IR_CIPHER_KEYS::Defaults() noexcept
{
    // Our own values; a unit that wants others gets them from the settings.
    return { { 0x54B7F1A2u, 0x0C3E9D58u, 0x7A16E4C9u, 0xB2905F3Du },
             { 0x3F8A61D4u, 0xE52C07B9u, 0x9D4413E6u, 0x21B7CA08u },
             { 0xC6D0392Eu, 0x48F5A17Bu, 0x0E6B8DC3u, 0x935E2714u } };
}

IR_CIPHER_KEYS GetIrCipherKeys() noexcept
{
    const std::lock_guard<std::mutex> g (keyLock);
    return current;
}

void SetIrCipherKeys (const IR_CIPHER_KEYS& keys) noexcept
{
    const std::lock_guard<std::mutex> g (keyLock);
    current = keys;
}

bool ParseXteaKey (const juce::String& text, XteaKey& key)
{
    const auto t = text.trim();
    // Both checks come before the first write, so a rejected text leaves the key as it was.
    if (t.length() != 32 || ! t.containsOnly ("0123456789abcdefABCDEF"))
        return false;
    // Word w comes from the eight digits starting at 8 * w; the digits 0000000A give 10.
    for (int w = 0; w < 4; ++w)
        key[(size_t) w] = (uint32_t) t.substring (w * 8, w * 8 + 8).getHexValue64();
    return true;
}

IR_CIPHER_KEYS IrCipherKeysFromSettings (const juce::String& floatForm, const juce::String& rawIrFile,
                                         const juce::String& finepoint)
{
    auto keys = IR_CIPHER_KEYS::Defaults();
    // The results can be ignored: a failed parse leaves the default in place.
    ParseXteaKey (floatForm, keys.floatForm);
    ParseXteaKey (rawIrFile, keys.rawIrFile);
    ParseXteaKey (finepoint, keys.finepoint);
    return keys;
}

void XteaEncipher (uint32_t& v0, uint32_t& v1, const XteaKey& key) noexcept
{
    uint32_t sum = 0;
    for (int i = 0; i < 32; ++i)
    {
        v0 += (((v1 << 4) ^ (v1 >> 5)) + v1) ^ (sum + key[sum & 3]);
        sum += kXteaDelta;
        v1 += (((v0 << 4) ^ (v0 >> 5)) + v0) ^ (sum + key[(sum >> 11) & 3]);
    }
}

void XteaDecipher (uint32_t& v0, uint32_t& v1, const XteaKey& key) noexcept
{
    // The sum at which enciphering ends, modulo 2^32; the rounds are then undone in reverse order.
    uint32_t sum = kXteaDelta * 32u;
    for (int i = 0; i < 32; ++i)
    {
        v1 -= (((v0 << 4) ^ (v0 >> 5)) + v0) ^ (sum + key[(sum >> 11) & 3]);
        sum -= kXteaDelta;
        v0 -= (((v1 << 4) ^ (v1 >> 5)) + v1) ^ (sum + key[sum & 3]);
    }
}

namespace
{
template <bool encipher>
void Stepped (uint32_t* words, size_t blocks, const XteaKey& key) noexcept
{
    if (words == nullptr)
        return;
    // Stepped locally, so the caller's key stays unchanged.
    auto k = key;
    for (size_t b = 0; b < blocks; ++b)
    {
        if constexpr (encipher)
            XteaEncipher (words[2 * b], words[2 * b + 1], k);
        else
            XteaDecipher (words[2 * b], words[2 * b + 1], k);
        // Each word wraps by itself, with no carry into its neighbour.
        for (auto& w : k)
            ++w;
    }
}
} // namespace

void XteaEncipherStepped (uint32_t* words, size_t blocks, const XteaKey& key) noexcept
{
    Stepped<true> (words, blocks, key);
}

void XteaDecipherStepped (uint32_t* words, size_t blocks, const XteaKey& key) noexcept
{
    Stepped<false> (words, blocks, key);
}
