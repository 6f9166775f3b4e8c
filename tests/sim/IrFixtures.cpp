/*
 * Turns float samples into enciphered IR data, either as a raw file image or as a run of SysEx
 * messages. Both makers copy the samples' bit patterns into words, encipher them in place two at a
 * time and only then lay out the bytes. FixtureDecipher reverses the cipher when given the same
 * starting key.
 */
#include "sim/IrFixtures.h"

#include "media/CipherKeys.h"

#include <cstring>

namespace tk7sim
{
CipherKey FloatFormKey() { return GetIrCipherKeys().floatForm; }
CipherKey RawIrFileKey() { return GetIrCipherKeys().rawIrFile; }
CipherKey FinepointKey() { return GetIrCipherKeys().finepoint; }

void FixtureEncipher (uint32_t* words, size_t blocks, CipherKey key)
{
    // This is XTEA with 32 rounds on each pair of words.
    for (size_t b = 0; b < blocks; ++b, words += 2)
    {
        uint32_t y = words[0], z = words[1], sum = 0;
        for (int round = 0; round < 32; ++round)
        {
            y += (((z << 4) ^ (z >> 5)) + z) ^ (sum + key[sum % 4]);
            sum += 0x9E3779B9u;
            z += (((y << 4) ^ (y >> 5)) + y) ^ (sum + key[(sum >> 11) % 4]);
        }
        words[0] = y;
        words[1] = z;
        // Equal blocks thus encipher differently. The key is a by-value copy, so the caller's
        // stays unchanged, and a run starting at block 2 would need every key word raised by 2.
        for (auto& k : key)
            k += 1;
    }
}

void FixtureDecipher (uint32_t* words, size_t blocks, CipherKey key)
{
    for (size_t b = 0; b < blocks; ++b, words += 2)
    {
        uint32_t y = words[0], z = words[1], sum = 0xC6EF3720u; // 32 * delta
        for (int round = 0; round < 32; ++round)
        {
            // The steps of a round run backwards, z before y, with sum lowered between them so
            // that each uses the value it had when enciphering.
            z -= (((y << 4) ^ (y >> 5)) + y) ^ (sum + key[(sum >> 11) % 4]);
            sum -= 0x9E3779B9u;
            y -= (((z << 4) ^ (z >> 5)) + z) ^ (sum + key[sum % 4]);
        }
        words[0] = y;
        words[1] = z;
        for (auto& k : key)
            k += 1;
    }
}

Bytes MakeRawIrFile (const std::string& name, const std::vector<float>& samples, uint8_t flags, int32_t declaredCount)
{
    Bytes file (176 + 4 * samples.size(), 0);
    std::memcpy (file.data(), name.data(), std::min<size_t> (64, name.size()));
    // Any count from 0 up is written as given, even if it differs from the samples that follow; a
    // negative one means the real number.
    const auto count = (uint32_t) (declaredCount >= 0 ? declaredCount : (int32_t) samples.size());
    for (int b = 0; b < 4; ++b)
        file[64 + (size_t) b] = (uint8_t) (count >> (8 * b));
    file[112] = flags;

    std::vector<uint32_t> words (samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
        words[i] = FloatBits (samples[i]);
    // Only whole pairs are enciphered: of five samples the fifth stays as it is.
    FixtureEncipher (words.data(), words.size() / 2, RawIrFileKey());
    for (size_t i = 0; i < words.size(); ++i)
        for (int b = 0; b < 4; ++b)
            file[176 + 4 * i + (size_t) b] = (uint8_t) (words[i] >> (8 * b));
    return file;
}

Bytes MakeFloatFormStream (const std::vector<float>& samples, uint8_t model)
{
    std::vector<uint32_t> words (samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
        words[i] = FloatBits (samples[i]);
    FixtureEncipher (words.data(), words.size() / 2, FloatFormKey());

    Bytes stream;
    const auto append = [&] (const Bytes& m) { stream.insert (stream.end(), m.begin(), m.end()); };
    const auto count = (uint32_t) words.size();
    Bytes header;
    if (model >= 0x10)
        header = { (uint8_t) ((count >> 14) & 0x7F), (uint8_t) (count & 0x7F), (uint8_t) ((count >> 7) & 0x7F) };
    else
    {
        header = { 0 };
        PutSeptets (header, count, 2);
    }
    append (Frame (model, 0x67, header));
    uint32_t x = 0;
    for (size_t first = 0; first < words.size(); first += 256)
    {
        const size_t n = std::min<size_t> (256, words.size() - first);
        Bytes p;
        PutSeptets (p, (uint32_t) n, 2);
        for (size_t i = first; i < first + n; ++i)
        {
            PutSeptets (p, words[i], 5);
            // The checksum covers the enciphered words, not the samples.
            x ^= words[i];
        }
        append (Frame (model, 0x68, p));
    }
    Bytes end;
    PutSeptets (end, x, 5);
    append (Frame (model, 0x69, end));
    return stream;
}
} // namespace tk7sim
