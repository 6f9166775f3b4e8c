/*
 * Converts between device IR blocks and the SysEx streams that carry them, and reads or writes the
 * name in a block's header. The writers cut a block into 32-bit words, send them in numbered
 * groups as septets and close with the XOR of the words. The readers go the other way:
 * ForEachMessage checks each message and hands it to a handler, AppendWords joins the words, and
 * the join is accepted once counts, XOR and length agree. Retargeting chains the two, so a stream
 * is fully checked before it is written again. Nothing is kept here between calls; the float
 * reader takes its key from GetIrCipherKeys.
 */
#include "media/IrSysex.h"

#include "device/CabBanks.h"
#include "link/CabTransfer.h"
#include "link/SysExFileKinds.h"
#include "link/SysExFraming.h"
#include "link/TransferWords.h"
#include "media/CipherKeys.h"

#include <cstring>

namespace
{
constexpr int kHeader7A = 0x7A, kData7B = 0x7B, kEnd7C = 0x7C;
constexpr int kHeader5A = 0x5A, kData5B = 0x5B, kEnd5C = 0x5C;
constexpr int kHeader67 = 0x67, kData68 = 0x68, kEnd69 = 0x69;

// Builds the word byte by byte, so the result is the same on any host byte order and the pointer
// needs no alignment. The index counts words: i = 2 reads bytes 8 to 11.
uint32_t ReadWord (const uint8_t* p, size_t i) noexcept
{
    return (uint32_t) p[4 * i] | ((uint32_t) p[4 * i + 1] << 8) | ((uint32_t) p[4 * i + 2] << 16)
         | ((uint32_t) p[4 * i + 3] << 24);
}

void AppendMessage (juce::MemoryBlock& out, int function, const uint8_t* payload, int length, int model)
{
    juce::MidiMessage message;
    BuildSysEx (message, function, payload, length, model);
    out.append (message.getRawData(), (size_t) message.getRawDataSize());
}

void AppendEnd (juce::MemoryBlock& out, int function, uint32_t xorValue, int model)
{
    // Four septets hold 28 bits and five hold 35, so a 32-bit XOR needs five bytes.
    uint8_t payload[5];
    WriteSeptets (payload, xorValue, 5);
    AppendMessage (out, function, payload, 5, model);
}

uint32_t XorOfBytes (const uint8_t* p, size_t words) noexcept
{
    uint32_t x = 0;
    for (size_t i = 0; i < words; ++i)
        x ^= ReadWord (p, i);
    return x;
}

// Clears the beta bit, so that a beta build compares by its plain major number in the tests
// against 20 and 22.
uint32_t FirmwareMajor (const DEVICE_INFO& device) noexcept
{
    return device.firmwareMajor & ~(uint32_t) kBetaFirmwareBit;
}

/** One message of a stream, with its checksum checked. */
struct Message
{
    // Borrowed from the block ForEachMessage is reading into, so a Message must not outlive the
    // handler call. function() reads byte 5 unchecked and relies on the size test made before the
    // handler runs.
    const uint8_t* bytes;
    int size;
    int function() const noexcept { return bytes[5]; }
    /** The septet word at byte 6 of an end message: 0 unless all five bytes are in the message. */
    uint32_t endWord() const noexcept { return ReadSeptets (bytes, size, 6, 5); }
    juce::MidiMessage midi() const { return juce::MidiMessage (bytes, size); }
};

/** Walks the messages of the stream's own model; `handle` returns false to fail. */
template <typename Handle>
bool ForEachMessage (const void* data, size_t size, Handle&& handle)
{
    const auto* bytes = static_cast<const uint8_t*> (data);
    SysExStream stream;
    // The model byte of the first message, at offset 4, picks the model for the whole stream;
    // input too short for one message uses 0.
    stream.Load (data, size, size >= 6 ? bytes[4] : 0);
    juce::MemoryBlock block;
    while (stream.ReadNext (block))
    {
        const Message m { static_cast<const uint8_t*> (block.getData()), (int) block.getSize() };
        // The length test comes first because the handlers read the function byte at offset 5.
        if (m.size < 6 || ! SysExChecksumMatches (m.bytes, m.size))
            return false;
        if (! handle (m))
            return false;
        block.reset();
    }
    // A stream in which no message was found also ends here with true, so callers must judge the
    // joined length themselves.
    return true;
}

/** Appends the words a data message carries. False for a message that does not
    hold every word it counts (its words would be made up), and for a join that
    would grow past `maxWords`. */
bool AppendWords (const Message& m, juce::MemoryBlock& out, size_t maxWords)
{
    juce::MemoryBlock words;
    int n = 0;
    const bool read = m.function() == CabDataFunction      ? ParseCabData (m.midi(), n, words)
                      : m.function() == HiResCabDataFunction ? ParseHiResCabData (m.midi(), words)
                                                             : transferwords::readDataWords (m.bytes, m.size, m.function(),
                                                                                             transferwords::septetsPerWord32, 4,
                                                                                             n, words, false);
    // Tested before appending, so a stream cannot grow the join past the limit however many
    // messages it holds. Sizes are in bytes, hence the factor 4: with a limit of 8192 words, a
    // join of 8000 words refuses a further 256.
    if (! read || out.getSize() + words.getSize() > maxWords * 4)
        return false;
    out.append (words.getData(), words.getSize());
    return true;
}

uint32_t JoinedXor (const juce::MemoryBlock& out) noexcept
{
    return XorOfBytes (static_cast<const uint8_t*> (out.getData()), out.getSize() / 4);
}

/** Only these lengths are IR blocks: a join of any other is a broken stream,
    whose samples and format byte would be read past what it holds. */
bool IsIrBlockLength (size_t bytes) noexcept
{
    // That is 8192 or 262144 bytes.
    return bytes == kIrBlockWords * 4 || bytes == kLongIrBlockWords * 4;
}
} // namespace

//==============================================================================
int32_t IrSysexLocation (int32_t kind, uint16_t location, const DEVICE_INFO& device, const SYSTEM_INFO& systemInfo)
{
    const int model = device.modelId;
    const auto major = FirmwareMajor (device);
    const int32_t loc = location;
    switch (model)
    {
        case 3:
        {
            // For kind 1 and location 5, firmware 19 gives 105, while firmware 20 gives the unit's
            // reported values[2] plus 5. The fallback 127 is the largest number one septet holds.
            const int32_t base = major < 20 ? 100 : systemInfo.values[2];
            return kind == 1 ? base + loc : kind == 2 ? loc : 127;
        }
        case 6: case 7: case 8:
        {
            // Model 8 uses the reported base on any firmware; models 6 and 7 do so from 20 on. The
            // fallback 0x3FFF fills both septets of the location field.
            const int32_t base = (model != 8 && major < 20) ? 512 : systemInfo.values[2];
            return kind == 1 ? base + loc : kind == 2 ? loc : 0x3FFF;
        }
        case 16: case 17: case 18:
        {
            // The base is the sum of two reported values, and both it and the final location wrap
            // at 16 bits.
            const auto base = (uint16_t) (systemInfo.values[1] + systemInfo.values[2]);
            return kind == 1 ? (int32_t) (uint16_t) (base + loc) : kind == 2 ? loc + 2048 : 0x3FFF;
        }
        case 20: case 21:
        {
            const auto base = (uint16_t) (systemInfo.values[1] + systemInfo.values[2]);
            // Kind 3 is taken as a direct location here, and unlike models 16 to 18 no 2048 is
            // added.
            return kind == 1 ? (int32_t) (uint16_t) (base + loc) : (kind == 2 || kind == 3) ? loc : 0x3FFF;
        }
        default: return 0;
    }
}

bool BuildIrSysex (const void* block, size_t bytes, int32_t kind, uint16_t location, const DEVICE_INFO& device,
                   const SYSTEM_INFO& systemInfo, juce::MemoryBlock& out)
{
    if (block == nullptr)
        return false;

    const int model = device.modelId;
    const bool newer = IsNewerFamilyModel (model);
    const size_t words = bytes / 4;
    const size_t perMessage = newer ? 256 : 32;
    // Two septets of word count plus five per word: 2 + 5 * 256 = 1282 and 2 + 5 * 32 = 162. A
    // change to perMessage must change this too, or the payload buffer no longer fits.
    const int payloadLength = newer ? 1282 : 162;
    const auto number = (uint32_t) IrSysexLocation (kind, location, device, systemInfo);
    const auto* p = static_cast<const uint8_t*> (block);

    // Emptied before the block is read, so the block must not lie inside `out`.
    out.reset();
    uint8_t header[4];
    int headerLength = 4;
    if (newer)
    {
        WriteSeptets (header, number & 0x3FFF, 2);
    }
    else if (model >= 6 && model <= 8)
    {
        // These models take the high septet first, the reverse of WriteSeptets. Location 300 is 2
        // * 128 + 44 and goes out as 2, 44 here but as 44, 2 on the newer family.
        header[0] = (uint8_t) ((number >> 7) & 0x7F);
        header[1] = (uint8_t) (number & 0x7F);
    }
    else
    {
        // The remaining models have a one-byte location, which makes the header one byte shorter.
        header[0] = (uint8_t) (number & 0x7F);
        headerLength = 3;
    }
    // The word count fills the last two bytes whatever the location took: offset 2 in a four-byte
    // header, 1 in a three-byte one. 2048 words go out as 0, 16.
    WriteSeptets (header + headerLength - 2, (uint32_t) words & 0x3FFF, 2);
    AppendMessage (out, kHeader7A, header, headerLength, model);

    juce::HeapBlock<uint8_t> payload ((size_t) payloadLength);
    for (size_t first = 0; first < words; first += perMessage)
    {
        const size_t n = juce::jmin (perMessage, words - first);
        // Classic data messages are sent at full length even when the last group is short.
        // Clearing keeps words of the previous group out of the unused end; the count in the first
        // two bytes tells how many are real.
        std::memset (payload.get(), 0, (size_t) payloadLength);
        WriteSeptets (payload.get(), (uint32_t) n, 2);
        for (size_t i = 0; i < n; ++i)
            WriteSeptets (payload.get() + 2 + 5 * i, ReadWord (p, first + i), 5);
        AppendMessage (out, kData7B, payload.get(), payloadLength, model);
    }

    AppendEnd (out, kEnd7C, XorOfBytes (p, words), model);
    return true;
}

bool BuildBankedIrSysex (const void* block, size_t bytes, uint8_t modelByte, int32_t bank, int32_t slot,
                         juce::MemoryBlock& out)
{
    if (block == nullptr)
        return false;

    const size_t words = bytes / 4;
    const auto* p = static_cast<const uint8_t*> (block);
    out.reset();

    uint8_t header[6];
    header[0] = (uint8_t) (bank & 0x7F);
    WriteSeptets (header + 1, (uint32_t) slot & 0x3FFF, 2);
    // The count needs three septets because 65536 exceeds the 16383 that two can hold; it goes out
    // as 0, 0, 4.
    WriteSeptets (header + 3, (uint32_t) words & 0x1FFFFF, 3);
    AppendMessage (out, kHeader5A, header, 6, modelByte);

    uint8_t payload[2 + 5 * 256];
    for (size_t first = 0; first < words; first += 256)
    {
        const size_t n = juce::jmin ((size_t) 256, words - first);
        WriteSeptets (payload, (uint32_t) n, 2);
        for (size_t i = 0; i < n; ++i)
            WriteSeptets (payload + 2 + 5 * i, ReadWord (p, first + i), 5);
        // Unlike the classic form, a short last group makes a shorter message, so the buffer needs
        // no clearing between rounds.
        AppendMessage (out, kData5B, payload, (int) (2 + 5 * n), modelByte);
    }

    AppendEnd (out, kEnd5C, XorOfBytes (p, words), modelByte);
    return true;
}

bool ParseIrSysex (const void* data, size_t size, juce::MemoryBlock& out)
{
    if (data == nullptr)
        return false;
    out.reset();
    if (size == 0)
        return false;

    // The handler below keeps its state here across messages: which header came, what it counted
    // and whether the end has been seen.
    bool haveHeader = false, haveEnd = false;
    int headerFunction = 0, headerWords = 0;
    const bool ok = ForEachMessage (data, size, [&] (const Message& m) {
        switch (m.function())
        {
            case kHeader7A:
            case kHeader5A:
            {
                if (haveHeader)
                    return false;
                haveHeader = true;
                headerFunction = m.function();
                int number = 0, bank = 0, slot = 0;
                const auto midi = m.midi();
                if (m.function() == kHeader7A)
                    ParseCabHeader (midi, number, headerWords);
                else
                    ParseHiResCabHeader (midi, bank, slot, headerWords);
                return true;
            }
            case kData7B:
            case kData5B:
                // The end message closes the block it checked.
                return ! haveEnd && AppendWords (m, out, kLongIrBlockWords);
            case kEnd7C:
            case kEnd5C:
            {
                if (haveEnd)
                    return false;
                haveEnd = true;
                // The end must belong to the header's form; otherwise the expected count is 0 and
                // any joined words fail the test. The same holds with no header at all: 2048
                // joined words followed by an end message are refused, while the data messages
                // alone pass.
                const int matchingHeader = m.function() == kEnd7C ? kHeader7A : kHeader5A;
                const int expected = headerFunction == matchingHeader ? headerWords : 0;
                return (size_t) expected == out.getSize() / 4 && m.endWord() == JoinedXor (out);
            }
            default: return false;
        }
    });
    // A stream that stops short of the count its header gives is cut off, end message or not.
    if (! ok || (haveHeader && (size_t) headerWords != out.getSize() / 4))
        return false;
    // Catches what the counts cannot, such as data messages without a header that stop halfway.
    return IsIrBlockLength (out.getSize());
}

bool ParseFloatIrSysex (const void* data, size_t size, juce::MemoryBlock& out)
{
    if (data == nullptr)
        return false;
    out.reset();
    if (size == 0)
        return false;

    bool haveHeader = false, haveEnd = false;
    int headerWords = 0;
    const bool ok = ForEachMessage (data, size, [&] (const Message& m) {
        switch (m.function())
        {
            case kHeader67:
            {
                if (haveHeader)
                    return false;
                haveHeader = true;
                TRANSFER_HEADER header;
                ParseTransferHeader67 (m.midi(), header);
                headerWords = header.size;
                return true;
            }
            // The limit is the float form's own length, so an overlong stream fails at the message
            // that would pass 8192 words.
            case kData68: return ! haveEnd && AppendWords (m, out, kFloatIrWords);
            case kEnd69:
            {
                if (haveEnd)
                    return false;
                haveEnd = true;
                return (size_t) headerWords == out.getSize() / 4 && m.endWord() == JoinedXor (out);
            }
            default: return false;
        }
    });
    // The cipher covers exactly 8192 words; any other join is not the unit's form.
    if (! ok || (haveHeader && (size_t) headerWords != out.getSize() / 4) || out.getSize() != kFloatIrWords * 4)
        return false;

    // The joined words are little-endian bytes, while the cipher works on word values. Big-endian
    // hosts swap before and after, which leaves `out` little-endian; elsewhere both loops change
    // nothing.
    auto* words = static_cast<uint32_t*> (out.getData());
    for (size_t i = 0; i < kFloatIrWords; ++i)
        words[i] = juce::ByteOrder::swapIfBigEndian (words[i]);
    // The cipher takes two words at a time, so 8192 words are 4096 cipher blocks.
    XteaDecipherStepped (words, kFloatIrWords / 2, GetIrCipherKeys().floatForm);
    for (size_t i = 0; i < kFloatIrWords; ++i)
        words[i] = juce::ByteOrder::swapIfBigEndian (words[i]);
    return true;
}

bool RetargetIrSysex (const void* data, size_t size, int32_t kind, uint16_t location, const DEVICE_INFO& target,
                      const SYSTEM_INFO& systemInfo, juce::MemoryBlock& out)
{
    // Joining into a block of its own means a refused stream leaves `out` as it was.
    juce::MemoryBlock block;
    if (! ParseIrSysex (data, size, block))
        return false;

    // This case must stay ahead of the banked-source test: here the location is the plain slot
    // number even when the source was banked, while below it would be unpacked as a CabAddress.
    if (target.modelId == 16 && FirmwareMajor (target) >= 22)
        return BuildBankedIrSysex (block.getData(), block.getSize(), 16, kind == 2 ? 2 : 5, location, out);

    if (size < 6)
        return false;
    if (static_cast<const uint8_t*> (data)[5] == kHeader5A)
    {
        const auto place = CabAddress::FromPacked (location);
        return BuildBankedIrSysex (block.getData(), block.getSize(), target.modelId, place.bank, place.slot, out);
    }
    return BuildIrSysex (block.getData(), block.getSize(), kind, location, target, systemInfo, out);
}

bool IsLongIrData (const void* data, size_t size, bool& isLong)
{
    if (data == nullptr || size < 6)
        return false;
    const auto* p = static_cast<const uint8_t*> (data);
    // The SysEx start byte and maker ID tell a stream from a raw file, whose first bytes are its
    // name.
    if (p[0] == 0xF0 && p[1] == 0x00 && p[2] == 0x01 && p[3] == 0x74)
    {
        if (p[5] == kHeader7A)
            isLong = false;
        else if (p[5] == kHeader5A)
        {
            // The flagship sends every block banked from firmware 22 on: only
            // the header's word count tells a Longform block.
            int bank = 0, slot = 0, words = 0;
            // Six bytes up to the function, six of payload, the checksum and the end byte make 14,
            // so the samples that follow need not be copied into the message.
            const int headerLength = (int) juce::jmin (size, (size_t) 14);
            ParseHiResCabHeader (juce::MidiMessage (p, headerLength), bank, slot, words);
            isLong = (size_t) words == kLongIrBlockWords;
        }
        // Reached with `isLong` unwritten for other functions, so callers must set it beforehand.
        return true;
    }
    if (size < 68)
        return false;
    // Word 16 is bytes 64 to 67, directly after the 64-byte name, which is why 68 bytes are
    // required.
    isLong = ReadWord (p, 16) == kLongIrBlockWords;
    return true;
}

bool IsLongformIr (const juce::MemoryBlock& data)
{
    bool isLong = false;
    return IsLongIrData (data.getData(), data.getSize(), isLong) && isLong;
}

bool GetIrHeaderName (const void* block, size_t size, juce::String& out)
{
    if (block == nullptr || size < kIrHeaderBytes)
        return false;
    const auto* p = static_cast<const uint8_t*> (block);
    // A block that does not begin with printable text has no name, which is still a success; false
    // is kept for a block too short to hold the header.
    if (p[0] < 0x20 || p[0] > 0x7E)
    {
        out.clear();
        return true;
    }
    juce::String name;
    // Stops before byte 31, which is the format byte and not text. The bytes after the first may
    // be any Latin-1 character.
    for (int i = 0; i < 31 && p[i] != 0; ++i)
        name += juce::String::charToString ((juce::juce_wchar) p[i]);
    out = name.trim();
    return true;
}

bool ReadIrFileName (const void* data, size_t size, juce::String& out)
{
    if (data == nullptr || size < 64)
        return false;
    const auto* p = static_cast<const uint8_t*> (data);
    juce::String name;
    // A name that fills the field has no closing zero, so the count of 64 must end the loop too.
    for (int i = 0; i < 64 && p[i] != 0; ++i)
        name += juce::String::charToString ((juce::juce_wchar) p[i]);
    out = name.trimEnd();
    return true;
}

void SetIrHeaderName (void* block, size_t size, const juce::String& name)
{
    if (block == nullptr || size < kIrHeaderBytes)
        return;
    auto* p = static_cast<uint8_t*> (block);
    auto t = name.getCharPointer();
    for (int i = 0; i < 31; ++i)
    {
        // The end of the text is tested for every position, so the pointer stays on the terminator
        // and the rest becomes spaces: "Cab" is followed by 28 of them.
        const auto c = t.isEmpty() ? (juce::juce_wchar) ' ' : t.getAndAdvance();
        p[i] = (uint8_t) (c & 0xFF);
    }
}

uint32_t XorWords32 (const uint32_t* words, size_t count) noexcept
{
    uint32_t x = 0;
    if (words != nullptr)
        for (size_t i = 0; i < count; ++i)
            x ^= words[i];
    return x;
}

uint32_t XorWords16 (const uint16_t* values, size_t count) noexcept
{
    // Each value is widened with zeros, so the upper 16 bits of the result stay clear.
    uint32_t x = 0;
    if (values != nullptr)
        for (size_t i = 0; i < count; ++i)
            x ^= values[i];
    return x;
}
