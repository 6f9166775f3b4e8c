// The unit's cab slots: names and forms as the cab-name read reports them,
// and cabs the editor writes into the user and scratchpad banks.
#include "sim/SimulatedUnit.h"

#include "device/CabBanks.h"

namespace tk7sim
{
namespace
{
// Answers the cab and NAM messages of the simulated unit. A name read prefers stored words and
// falls back to the name and flag maps. Writes arrive as a header, data messages and an end,
// gathered in cabWrite or namWrite, and reach the unit state only when the end message finds the
// word count and XOR right. A NAM read replies in the same three-part form that a NAM write takes.
constexpr size_t headerBytes = 32;

/** The header of stored words: bytes 0-30 the name, byte 31 the form. */
Bytes HeaderOf (const std::vector<uint32_t>& words)
{
    // Words unpack low byte first, so eight of them fill the 32 bytes. Fewer words give a shorter
    // header, and a caller that reads byte 31 must check the length first.
    Bytes header;
    for (size_t i = 0; i < words.size() && header.size() < headerBytes; ++i)
        for (int b = 0; b < 4; ++b)
            header.push_back ((uint8_t) (words[i] >> (8 * b)));
    return header;
}

std::string HeaderName (const Bytes& header)
{
    std::string name;
    // Stopping one short of the end keeps the form byte out of the name: 32 bytes give at most 31
    // characters.
    for (size_t i = 0; i + 1 < header.size() && header[i] != 0; ++i)
        name += (char) header[i];
    while (! name.empty() && name.back() == ' ')
        name.pop_back();
    return name;
}

/** The flags the unit reports for a form byte: high resolution 0x10, full length 0x20. */
uint32_t FormFlags (uint8_t form)
{
    return form == 0xA0 ? 0x10 : form == 0xB0 ? 0x20 : 0;
}

uint32_t XorOf (const std::vector<uint32_t>& words)
{
    uint32_t x = 0;
    for (auto w : words)
        x ^= w;
    return x;
}
} // namespace

int CabSlotCount (const UnitState& state, int bank)
{
    switch (bank)
    {
        // Bank 2 takes its size from the unit's system info, so the range of readable and writable
        // slots follows that state. An unknown bank has no slots.
        case 0: case 1: return 1024;
        case 2: return state.systemInfo[2];
        case 3: return 189;
        case 4: return 16;
        default: return 0;
    }
}

bool IsWritableCab (const UnitState& state, int cab)
{
    const auto place = CabAddress::FromPacked (cab);
    return cab >= 0 && (place.bank == 2 || place.bank == 4) && place.slot < CabSlotCount (state, place.bank);
}

void SimulatedUnit::AnswerCabName (const Generic& q, Generic& r)
{
    const int cab = (int) q.value;
    const auto place = CabAddress::FromPacked (cab);
    if (place.bank > 4 || place.slot >= CabSlotCount (state, place.bank))
    {
        r.extra = statusOutOfRange;
        return;
    }

    std::string name;
    uint32_t flags = 0;
    // Eight words are the least that reach byte 31, where the form sits. A shorter stored cab is
    // described from the maps instead.
    if (auto data = state.cabData.find (cab); data != state.cabData.end() && data->second.size() * 4 >= headerBytes)
    {
        const auto header = HeaderOf (data->second);
        name = HeaderName (header);
        flags = FormFlags (header[headerBytes - 1]);
    }
    else
    {
        // Name and flags are looked up separately, so a cab may have either one without the other.
        if (auto named = state.cabNames.find (cab); named != state.cabNames.end())
            name = named->second;
        else
            name = IsWritableCab (state, cab) ? "EMPTY" : "Cab " + std::to_string (cab);
        if (auto form = state.cabFlags.find (cab); form != state.cabFlags.end())
            flags = form->second;
    }

    r.value = flags;
    r.data = TextBlock (name, 32);
}

std::vector<Bytes> SimulatedUnit::AnswerCabWrite (uint8_t function, const uint8_t* m, size_t n)
{
    const int acknowledged = StreamResultFor (m, n);
    if (acknowledged < 0)
        return {}; // fallen silent
    auto& w = cabWrite;
    auto result = (uint8_t) acknowledged;

    switch (function)
    {
        case 0x7A: // cab number, size in words
        case 0x5A: // bank, slot, 21-bit size
            // Starting afresh drops the words and the refusal of any earlier stream, finished or
            // not.
            w = {};
            w.open = true;
            // 0x7A carries the packed cab number in two septets; 0x5A carries bank and slot apart.
            // That puts the size one byte later in 0x5A, where it also has a third septet.
            w.cab = function == 0x7A ? (int) GetSeptets (m, n, 6, 2)
                                     : CabIdOf ((int32_t) GetSeptets (m, n, 6, 1), (int32_t) GetSeptets (m, n, 7, 2));
            w.size = function == 0x7A ? GetSeptets (m, n, 8, 2) : GetSeptets (m, n, 9, 3);
            // A refused stream stays open: its words are still gathered and its end still checked,
            // but nothing is stored.
            w.refused = ! IsWritableCab (state, w.cab);
            break;

        case 0x7B:
        case 0x5B:
        {
            const uint32_t count = GetSeptets (m, n, 6, 2);
            // The count is checked against the real length before any word is read. Each word
            // takes 5 septets after 8 leading bytes, with 2 bytes behind: 32 words need 8 + 160 +
            // 2 = 170 bytes.
            if (! w.open || 8 + 5 * (size_t) count + 2 > n)
            {
                w.refused = true;
                break;
            }
            for (uint32_t i = 0; i < count; ++i)
                w.words.push_back (GetSeptets (m, n, 8 + 5 * (size_t) i, 5));
            break;
        }

        default: // 0x7C, 0x5C: XOR of all words
            // An error already found for this message is kept; the corrupt result only replaces a
            // 0.
            if (! w.open || w.words.size() != w.size || XorOf (w.words) != GetSeptets (m, n, 6, 5))
                result = result != 0 ? result : cabWriteCorrupt;
            else if (! w.refused && result == 0)
            {
                // A second write to the same cab replaces its words but adds another entry to
                // writtenCabs.
                state.cabData[w.cab] = w.words;
                state.writtenCabs.push_back (w.cab);
            }
            w.open = false;
            break;
    }

    // The refusal lasts until the next header, so each message of such a stream reports it unless
    // it has an error of its own.
    if (w.refused && result == 0)
        result = cabWriteRefused;
    return { Frame (state.model, 0x64, { function, (uint8_t) (result & 0x7F) }) };
}

std::vector<Bytes> SimulatedUnit::AnswerNamWrite (uint8_t function, const uint8_t* m, size_t n)
{
    const int acknowledged = StreamResultFor (m, n);
    if (acknowledged < 0)
        return {};
    auto& w = namWrite;
    auto result = (uint8_t) acknowledged;
    constexpr size_t blockWords = 16384;

    switch (function)
    {
        case 0x54: // bank, slot, 21-bit size
            w = {};
            // A header with any other size is still acknowledged but opens nothing, so the end
            // message then reports the stream as corrupt.
            w.open = GetSeptets (m, n, 9, 3) == blockWords;
            w.bank = (int) GetSeptets (m, n, 6, 1);
            w.slot = (int) GetSeptets (m, n, 7, 2);
            break;
        case 0x55:
        {
            const uint32_t count = GetSeptets (m, n, 6, 2);
            // A data message that is too short or would overfill the block closes the stream. Its
            // own reply does not show this; the end message does.
            if (! w.open || 8 + 5 * (size_t) count + 2 > n || w.words.size() + count > blockWords)
            {
                w.open = false;
                break;
            }
            for (uint32_t i = 0; i < count; ++i)
                w.words.push_back (GetSeptets (m, n, 8 + 5 * (size_t) i, 5));
            break;
        }
        default: // 0x56: XOR of all words
            if (! w.open || w.words.size() != blockWords || XorOf (w.words) != GetSeptets (m, n, 6, 5))
                result = result != 0 ? result : cabWriteCorrupt;
            else if (result == 0)
                state.namBlocks[{ w.bank, w.slot }] = w.words;
            w.open = false;
            break;
    }
    return { Frame (state.model, 0x64, { function, (uint8_t) (result & 0x7F) }) };
}

std::vector<Bytes> SimulatedUnit::AnswerNamRead (const uint8_t* m, size_t n)
{
    // Six leading bytes, one for the bank, two for the slot and two trailing bytes make 11.
    if (n < 11)
        return {};
    const int bank = (int) GetSeptets (m, n, 6, 1), slot = (int) GetSeptets (m, n, 7, 2);
    // A slot never written reads as a full block of zeros, whose XOR is 0.
    std::vector<uint32_t> words (16384, 0);
    if (auto stored = state.namBlocks.find ({ bank, slot }); stored != state.namBlocks.end())
        words = stored->second;

    std::vector<Bytes> replies;
    Bytes header { (uint8_t) (bank & 0x7F) };
    PutSeptets (header, (uint32_t) slot, 2);
    PutSeptets (header, (uint32_t) words.size(), 3);
    replies.push_back (Frame (state.model, 0x54, header));
    // The inner loop reads whole groups of 128, so the size must be a multiple of 128. A block of
    // 16384 words gives 128 data messages, or 130 replies with header and end.
    for (size_t first = 0; first < words.size(); first += 128)
    {
        Bytes p;
        PutSeptets (p, 128, 2);
        for (size_t i = first; i < first + 128; ++i)
            PutSeptets (p, words[i], 5);
        replies.push_back (Frame (state.model, 0x55, p));
    }
    Bytes end;
    PutSeptets (end, XorOf (words), 5);
    replies.push_back (Frame (state.model, 0x56, end));
    return replies;
}
} // namespace tk7sim
