#include "link/PresetBankReader.h"

#include "link/SysExFileKinds.h"
#include "link/TransferWords.h"

#include <cstring>
#include <limits>
#include <optional>

using namespace transferwords;

namespace
{
/** Bytes from here up are F0, F7 and other status bytes, never a message's septets. */
constexpr int kFirstStatusByte = 0x80;
} // namespace

int PresetBankReader::Read (const void* bytes, size_t size, const PresetFn& onPreset)
{
    pieces.clear();
    if (! BeginsWithSysExFileHeader (bytes, size))
        return SysExFileUnknown;

    auto* data = static_cast<const juce::uint8*> (bytes);
    const int model = data[4];
    if (size > (size_t) std::numeric_limits<int>::max() || model >= kFirstStatusByte || data[5] >= kFirstStatusByte)
        return FinishSeparately (data, size, 0, model, onPreset);

    // The one pass holds while the file is messages of its model back to back: each a
    // header, septets, and an F7 directly followed by the next header, by the end, or
    // by a few trailing septets (a line end). Then the cuts of the separate steps all
    // fall on these message boundaries, and each message is handed to them as they
    // would see it. Anything else finishes with the separate steps.
    const bool reading = onPreset != nullptr;
    SysExKindTally tally;
    std::optional<PresetDumpAssembler> assembler;
    bool refused = false;
    size_t pieceStart = 0;

    auto beginPiece = [&] (size_t at) {
        pieceStart = at;
        refused = false;
        if (reading)
            assembler.emplace (dump);
    };
    auto finishPiece = [&] (size_t end) {
        const BANK_PIECE piece { data + pieceStart, end - pieceStart };
        pieces.push_back (piece);
        if (! reading)
            return;
        const bool read = ! refused && assembler->isWhole();
        if (! read)
            dump.data.reset(); // as a refused dump leaves it
        onPreset (piece, read, dump);
    };

    beginPiece (0);
    for (size_t pos = 0;;)
    {
        const juce::uint8* m = data + pos;
        const int function = m[5];

        // Where the message's F7 is: a data message says so by its word count.
        size_t end = 0;
        int words = -1;
        if (function == PresetDataFunction && pos + firstWordOffset <= size && (m[6] | m[7]) < kFirstStatusByte)
        {
            const int count = m[6] | (m[7] << 7);
            const size_t f7 = pos + firstWordOffset + (size_t) septetsPerWord16 * (size_t) count + 1;
            if (f7 < size && data[f7] == kSysExEnd && data[f7 - 1] < kFirstStatusByte)
            {
                end = f7;
                words = count; // its septets are checked as they are decoded
            }
        }
        if (words < 0)
        {
            size_t at = pos + kSysExHeaderSize;
            while (at < size && data[at] < kFirstStatusByte)
                ++at;
            if (at == size || data[at] != kSysExEnd)
                return FinishSeparately (data, size, pieceStart, model, onPreset);
            end = at;
        }

        // What follows: the next message, the end, or trailing septets that the
        // separate steps take as the end of this message.
        size_t last = end;
        bool more = false;
        if (end + 1 < size)
        {
            const juce::uint8* next = data + end + 1;
            if (next[0] == kSysExStart)
            {
                if (end + 1 + (size_t) kSysExHeaderSize > size
                    || std::memcmp (next + 1, kManufacturerId, sizeof (kManufacturerId)) != 0 || next[4] != model
                    || next[5] >= kFirstStatusByte)
                    return FinishSeparately (data, size, pieceStart, model, onPreset);
                more = true;
            }
            else
            {
                if (! checkSeptets (next, size - end - 1))
                    return FinishSeparately (data, size, pieceStart, model, onPreset);
                last = size - 1;
            }
        }
        const int length = (int) (last - pos + 1);

        if (function == PresetHeaderFunction && pos != pieceStart)
        {
            finishPiece (pos);
            beginPiece (pos);
        }
        tally.Add (m, length);

        bool clean = true;
        if (reading && ! refused)
            refused = words >= 0 ? ! assembler->addCheckedData (m, words, clean) : ! assembler->add (m, length);
        else if (words > 0)
            clean = checkSeptets (m + firstWordOffset, (size_t) septetsPerWord16 * (size_t) words);
        if (! clean)
            return FinishSeparately (data, size, pieceStart, model, onPreset);

        if (! more)
            break;
        pos = end + 1;
    }
    finishPiece (size);
    return tally.Decide();
}

int PresetBankReader::FinishSeparately (const juce::uint8* data, size_t size, size_t from, int model,
                                        const PresetFn& onPreset)
{
    // The pieces before `from` were handed over already; `from` is where a preset header
    // begins (or the file's first byte), so cutting from there cuts as from the start.
    SysExForEachPiece (data + from, size - from, PresetHeaderFunction, model, [&] (const juce::uint8* p, size_t n) {
        const BANK_PIECE piece { p, n };
        pieces.push_back (piece);
        if (onPreset != nullptr)
        {
            const bool read = ParsePresetDumpStream (p, n, dump);
            onPreset (piece, read, dump);
        }
    });
    return ClassifySysExFile (data, size);
}
