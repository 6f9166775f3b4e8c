#pragma once
// IR data as the unit and its files encipher them, built apart from the
// conversion code (its own cipher loop and layouts) with the shared keys:
// raw .ir files, the float form the unit sends, and the decipher of a
// Finepoint payload.
#include "sim/SimWire.h"

#include <array>
#include <string>
#include <vector>

namespace tk7sim
{
using CipherKey = std::array<uint32_t, 4>;

/** The keys in force (the settings' or the built-in ones). */
CipherKey FloatFormKey();
CipherKey RawIrFileKey();
CipherKey FinepointKey();

/** Enciphers (or deciphers) `blocks` 64-bit blocks; block b uses every key word plus b. */
void FixtureEncipher (uint32_t* words, size_t blocks, CipherKey key);
void FixtureDecipher (uint32_t* words, size_t blocks, CipherKey key);

/** A raw .ir file: 64-byte name, the sample count (or `declaredCount`), the
    flags byte at 112, then the samples enciphered from byte 176. */
Bytes MakeRawIrFile (const std::string& name, const std::vector<float>& samples, uint8_t flags,
                     int32_t declaredCount = -1);

/** The float form the unit sends: 0x67 header, 0x68 data of up to 256 words,
    0x69 XOR, the 8192 samples enciphered. */
Bytes MakeFloatFormStream (const std::vector<float>& samples, uint8_t model = unitModel);
} // namespace tk7sim
