#pragma once
// The three 128-bit keys with which the unit's IR data are enciphered: the
// float form it sends, raw .ir files, and the payload of Finepoint blocks.
// They obscure a format, they protect nothing. They live here and only here:
// the settings may replace them (as 32 hexadecimal digits), the simulated
// unit and the test fixtures read the same values. Never log or show them.
#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

using XteaKey = std::array<uint32_t, 4>;

struct IR_CIPHER_KEYS
{
    XteaKey floatForm;
    XteaKey rawIrFile;
    XteaKey finepoint;

    /** The keys the program uses unless the settings give others. */
    static IR_CIPHER_KEYS Defaults() noexcept;
};

/** The keys in force (the defaults until SetIrCipherKeys). Safe from any thread. */
IR_CIPHER_KEYS GetIrCipherKeys() noexcept;
void SetIrCipherKeys (const IR_CIPHER_KEYS& keys) noexcept;

/** Reads a key written as 32 hexadecimal digits (word 0 first, each word high
    nibble first); false, leaving `key` alone, for anything else. */
bool ParseXteaKey (const juce::String& text, XteaKey& key);

/** The keys with every setting text that holds a valid key in place of its
    default; an empty or malformed text keeps the default. */
IR_CIPHER_KEYS IrCipherKeysFromSettings (const juce::String& floatForm, const juce::String& rawIrFile,
                                         const juce::String& finepoint);

//==============================================================================
// The published XTEA block cipher: 32 cycles, delta 0x9E3779B9, a 64-bit
// block as two 32-bit halves (the lower-addressed word first).
constexpr uint32_t kXteaDelta = 0x9E3779B9u;

void XteaEncipher (uint32_t& v0, uint32_t& v1, const XteaKey& key) noexcept;
void XteaDecipher (uint32_t& v0, uint32_t& v1, const XteaKey& key) noexcept;

/** Enciphers or deciphers `blocks` consecutive 64-bit blocks of `words` in
    place; block b uses every key word plus b (modulo 2^32), the key stepping
    the unit's IR forms use. */
void XteaEncipherStepped (uint32_t* words, size_t blocks, const XteaKey& key) noexcept;
void XteaDecipherStepped (uint32_t* words, size_t blocks, const XteaKey& key) noexcept;
