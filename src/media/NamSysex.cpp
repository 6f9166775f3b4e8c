/*
 * Turns a NAM model into a run of SysEx messages and back, with one array of 16384 words as the
 * middle form in both directions. Building fills the array from the model's fields and sends it in
 * equal pieces between a header and an end message; parsing collects the words, checks them and
 * only then fills the model. Both sides use the same fixed word positions, so a change in one
 * needs the same change in the other. Reading a name runs the full parser, while retargeting edits
 * messages without unpacking their words.
 */
#include "media/NamSysex.h"

#include "link/SysExFraming.h"
#include "media/NamModel.h"

#include <cstring>
#include <vector>

namespace
{
constexpr int kHeader = 0x54, kData = 0x55, kEnd = 0x56;

// Keeps the bit pattern, so 1.0f becomes 0x3F800000; a numeric cast would cut the weights to whole
// numbers.
uint32_t BitsOf (float f) noexcept
{
    uint32_t w;
    std::memcpy (&w, &f, 4);
    return w;
}

float FloatOf (uint32_t w) noexcept
{
    float f;
    std::memcpy (&f, &w, 4);
    return f;
}

// Both callers pass the raw pointer straight to an OwnedArray, which then deletes the block.
juce::MemoryBlock* NewMessage (int function, const uint8_t* payload, int length, uint8_t model)
{
    juce::MidiMessage m;
    BuildSysEx (m, function, payload, length, model);
    return new juce::MemoryBlock (m.getRawData(), (size_t) m.getRawDataSize());
}

void UnpackText (const uint32_t* words, char field[32])
{
    // Character i sits in word i / 4 at bit 8 * (i % 4): character 5 is bits 8 to 15 of word 1.
    for (int i = 0; i < 32; ++i)
        field[i] = (char) (uint8_t) (words[i / 4] >> (8 * (i % 4)));
    // In the name field this byte arrives as the model marker, so it must be overwritten or the
    // text would lose its terminator.
    field[31] = 0;
}
} // namespace

void BuildNamHeaderMessage (juce::MidiMessage& message, uint8_t bank, uint16_t slot, uint8_t modelByte)
{
    uint8_t payload[6];
    payload[0] = (uint8_t) (bank & 0x7F);
    // Two septets carry 14 bits, so slot 16384 wraps to 0. The word count, 2 to the power 14,
    // needs 15 bits and thus a third septet.
    WriteSeptets (payload + 1, (uint32_t) slot & 0x3FFF, 2);
    WriteSeptets (payload + 3, (uint32_t) kNamBlockWords, 3);
    BuildSysEx (message, kHeader, payload, 6, modelByte);
}

void PackNamString (const char field[32], uint32_t* block, int& position)
{
    // Zero-filled so that nothing behind the terminator is sent and byte 31 stays 0, free for the
    // marker.
    uint8_t bytes[32] {};
    for (int i = 0; i < 31 && field[i] != 0; ++i)
        bytes[i] = (uint8_t) field[i];
    for (int w = 0; w < 8; ++w)
        block[position + w] = (uint32_t) bytes[4 * w] | ((uint32_t) bytes[4 * w + 1] << 8)
                            | ((uint32_t) bytes[4 * w + 2] << 16) | ((uint32_t) bytes[4 * w + 3] << 24);
    position += 8;
}

void BuildNamSysex (const NAM_MODEL& model, uint8_t bank, uint16_t slot, uint8_t modelByte,
                    juce::OwnedArray<juce::MemoryBlock>& out)
{
    // Words 14095 to 16383 are never set below but are still sent, so they must start at zero.
    std::vector<uint32_t> block (kNamBlockWords, 0);
    int position = 0;
    const auto& m = model.metadata;
    PackNamString (m.texts[0], block.data(), position);
    // The name's byte 31 is the top byte of word 7, which packing left at 0, so the OR yields
    // exactly the marker. It is set for every model built, whatever its valid field says.
    block[7] |= (uint32_t) kNamModelMarker << 24;
    for (int i = 1; i < 7; ++i)
        PackNamString (m.texts[i], block.data(), position);
    std::memcpy (block.data() + 56, m.digest, 32); // byte 0 of the digest is the low byte of word 56
    block[64] = BitsOf (m.loudness);
    block[65] = BitsOf (m.gain);
    block[66] = BitsOf (m.inputLevel);
    block[67] = BitsOf (m.outputLevel);
    // The start positions are written out, not derived: a changed count in NAM_MODEL needs new
    // numbers here and in ParseNamSysex.
    for (int i = 0; i < NAM_MODEL::smallWeightCount; ++i)
        block[(size_t) (68 + i)] = BitsOf (model.smallWeights[i]);
    for (int i = 0; i < NAM_MODEL::largeWeightCount; ++i)
        block[(size_t) (1939 + i)] = BitsOf (model.largeWeights[i]);
    for (int i = 0; i < NAM_MODEL::knobCount; ++i)
        block[(size_t) (14085 + i)] = BitsOf (model.knobValues[i]);

    juce::MidiMessage header;
    BuildNamHeaderMessage (header, bank, slot, modelByte);
    out.add (new juce::MemoryBlock (header.getRawData(), (size_t) header.getRawDataSize()));

    // A 32-bit word needs five groups of 7 bits, so 128 words and the two count septets make 642
    // bytes.
    uint8_t payload[2 + 5 * 128];
    uint32_t x = 0;
    for (int i = 0; i < kNamDataMessages; ++i)
    {
        WriteSeptets (payload, 128, 2);
        for (int w = 0; w < 128; ++w)
        {
            const auto word = block[(size_t) (128 * i + w)];
            // Runs on across all messages, because the end message covers the whole block.
            x ^= word;
            WriteSeptets (payload + 2 + 5 * w, word, 5);
        }
        out.add (NewMessage (kData, payload, (int) sizeof (payload), modelByte));
    }

    uint8_t end[5];
    WriteSeptets (end, x, 5);
    out.add (NewMessage (kEnd, end, 5, modelByte));
}

bool ParseNamSysex (const void* data, size_t size, NAM_MODEL& model, uint8_t& bank, uint16_t& slot)
{
    model.Clear();
    if (data == nullptr || size == 0)
        return false;
    const auto* bytes = static_cast<const uint8_t*> (data);

    std::vector<uint32_t> block (kNamBlockWords, 0);
    size_t received = 0;
    bool haveHeader = false, haveEnd = false;

    SysExStream stream;
    // The stream's own byte 4 is handed over as the model byte, so the caller need not know it.
    stream.Load (data, size, size >= 6 ? bytes[4] : 0);
    juce::MemoryBlock message;
    for (;;)
    {
        message.reset(); // ReadNext appends
        if (! stream.ReadNext (message))
            break;
        const auto* m = static_cast<const uint8_t*> (message.getData());
        const int n = (int) message.getSize();
        // Six bytes make the function byte at m[5] readable; each case then tests the length its
        // own fields need.
        if (n < 6 || ! SysExChecksumMatches (m, n))
            return false;

        switch (m[5])
        {
            case kHeader:
                if (haveHeader)
                    break; // a later header is ignored
                if (n < 14)
                    return false;
                haveHeader = true;
                bank = (uint8_t) (m[6] & 0x7F);
                slot = (uint16_t) ReadSeptets (m, n, 7, 2);
                if (ReadSeptets (m, n, 9, 3) != kNamBlockWords)
                    return false;
                break;
            case kData:
            {
                const auto count = (size_t) ReadSeptets (m, n, 6, 2);
                // The count comes from the message, so the length is tested before reading: 128
                // words need 5 * 128 + 10 = 650 bytes. Words are appended in arrival order, as a
                // data message carries no position.
                if ((size_t) n < 5 * count + 10)
                    return false;
                for (size_t w = 0; w < count; ++w)
                {
                    if (received >= kNamBlockWords)
                        return false;
                    block[received++] = ReadSeptets (m, n, 8 + 5 * (int) w, 5);
                }
                break;
            }
            case kEnd:
            {
                if (haveEnd)
                    break; // a later end is ignored
                if (n < 13)
                    return false;
                haveEnd = true;
                uint32_t x = 0;
                for (auto w : block)
                    x ^= w;
                // Words not received are still 0 in the block and leave the XOR unchanged, so a
                // stream that lost a message of zeros would match without the count test. The test
                // also means that all words must come before the end message.
                if (ReadSeptets (m, n, 6, 5) != x || received != kNamBlockWords)
                    return false;
                break;
            }
            default: return false;
        }
    }
    if (! haveHeader || ! haveEnd)
        return false;

    auto& meta = model.metadata;
    for (int i = 0; i < 7; ++i)
        UnpackText (block.data() + 8 * i, meta.texts[i]);
    std::memcpy (meta.digest, block.data() + 56, 32);
    meta.loudness = FloatOf (block[64]);
    meta.gain = FloatOf (block[65]);
    meta.inputLevel = FloatOf (block[66]);
    meta.outputLevel = FloatOf (block[67]);
    for (int i = 0; i < NAM_MODEL::smallWeightCount; ++i)
        model.smallWeights[i] = FloatOf (block[(size_t) (68 + i)]);
    for (int i = 0; i < NAM_MODEL::largeWeightCount; ++i)
        model.largeWeights[i] = FloatOf (block[(size_t) (1939 + i)]);
    for (int i = 0; i < NAM_MODEL::knobCount; ++i)
        model.knobValues[i] = FloatOf (block[(size_t) (14085 + i)]);

    if ((block[7] >> 24) == kNamModelMarker)
    {
        model.valid = 1;
    }
    else
    {
        // The other fields keep what the block held; only the name is replaced. The memset also
        // supplies the terminator.
        std::memset (meta.texts[0], 0, 32);
        std::memcpy (meta.texts[0], "<EMPTY>", 7);
    }
    return true;
}

bool ConvertNamFileToSysex (const juce::File& file, uint8_t bank, uint8_t modelByte, juce::MemoryBlock& out,
                            int32_t* result)
{
    // The framework's strings read past their end on malformed UTF-8, so the
    // bytes are checked before they become text; a bad file reads as empty.
    juce::MemoryBlock bytes;
    juce::String text;
    if (file.existsAsFile() && file.loadFileAsData (bytes)
        && juce::CharPointer_UTF8::isValidString (static_cast<const char*> (bytes.getData()), (int) bytes.getSize()))
        text = juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()), (int) bytes.getSize());
    // On the heap because the weights alone take about 56 KB.
    auto model = std::make_unique<NAM_MODEL>();
    if (! ReadNamModel (text, *model, result))
        return false;

    // The file's name serves only when the metadata gave none; its 31 characters at most, one byte
    // each, leave room for the terminator.
    if (model->metadata.texts[0][0] == 0)
    {
        const auto name = NamFieldText (file.getFileNameWithoutExtension());
        std::memset (model->metadata.texts[0], 0, 32);
        name.copyToUTF8 (model->metadata.texts[0], 32);
    }

    juce::OwnedArray<juce::MemoryBlock> messages;
    BuildNamSysex (*model, bank, 0, modelByte, messages);
    for (auto* m : messages)
        out.append (m->getData(), m->getSize());
    return true;
}

bool RetargetNamSysex (const void* data, size_t size, uint8_t bank, uint16_t slot, uint8_t modelByte,
                       juce::MemoryBlock& out)
{
    // Emptied before the source is read, so data must not point into out.
    out.reset();
    const auto* p = static_cast<const uint8_t*> (data);
    if (p == nullptr)
        return false;

    const auto fail = [&] {
        out.reset();
        return false;
    };
    bool haveHeader = false;
    size_t at = 0;
    while (at < size)
    {
        size_t end = at;
        while (end < size && p[end] != 0xF7)
            ++end;
        // Each message must start right after the previous 0xF7. Eight bytes are the least that
        // hold the function byte at offset 5, a checksum and the end byte.
        if (p[at] != 0xF0 || end >= size || end - at + 1 < 8)
            return fail();
        const size_t n = end - at + 1;

        if (p[at + 5] == kHeader)
        {
            if (haveHeader)
                return fail();
            haveHeader = true;
            juce::MidiMessage header;
            BuildNamHeaderMessage (header, bank, slot, modelByte);
            out.append (header.getRawData(), (size_t) header.getRawDataSize());
        }
        else
        {
            const size_t start = out.getSize();
            out.append (p + at, n);
            // Located after the append, because growing the block may move its bytes.
            auto* copy = static_cast<uint8_t*> (out.getData()) + start;
            if (copy[4] != modelByte)
            {
                copy[4] = modelByte;
                // The checksum covers the model byte, so it is redone over all bytes before it;
                // with an equal model byte the message stays as it was.
                copy[n - 2] = ComputeSysExChecksum (copy, n - 2);
            }
        }
        at = end + 1;
    }
    if (! haveHeader)
        return fail();
    return true;
}

bool GetNamSysexName (const void* data, size_t size, juce::String& name)
{
    auto model = std::make_unique<NAM_MODEL>();
    uint8_t bank = 0;
    uint16_t slot = 0;
    // The whole stream must parse although the name lies in its first words; on failure the
    // caller's text is untouched.
    if (! ParseNamSysex (data, size, *model, bank, slot))
        return false;
    name.clear();
    for (int i = 0; i < 32 && model->metadata.texts[0][i] != 0; ++i)
        name += juce::String::charToString ((juce::juce_wchar) (uint8_t) model->metadata.texts[0][i]);
    return true;
}
