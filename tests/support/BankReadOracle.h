#pragma once
// What a preset .syx file reads as, by the separate steps (classify, cut at the
// preset headers, read each piece) and by the one-pass PresetBankReader, in one
// form both can be compared in. Shared by the link tests and the fuzz target.
#include "link/PresetBankReader.h"
#include "link/PresetDump.h"
#include "link/SysExFileKinds.h"

#include <cstdint>
#include <vector>

namespace bankread
{
struct PIECE_RESULT
{
    size_t offset = 0; // into the file
    size_t size = 0;
    bool read = false;
    int32_t bank = 0, slot = 0, wordCount = 0;
    std::vector<uint8_t> data;

    bool operator== (const PIECE_RESULT&) const = default;
};

struct FILE_RESULT
{
    int kind = SysExFileUnknown;
    std::vector<PIECE_RESULT> pieces;

    bool operator== (const FILE_RESULT&) const = default;
};

inline PIECE_RESULT Describe (const uint8_t* file, const uint8_t* piece, size_t size, bool reading, bool read,
                              const PRESET_DUMP& dump)
{
    PIECE_RESULT r;
    r.offset = (size_t) (piece - file);
    r.size = size;
    if (reading)
    {
        r.read = read;
        r.bank = dump.bank;
        r.slot = dump.slot;
        r.wordCount = dump.wordCount;
        auto* d = static_cast<const uint8_t*> (dump.data.getData());
        r.data.assign (d, d + dump.data.getSize());
    }
    return r;
}

/** The separate steps, as the imports took them; pieces only for bytes that begin with a family header. */
inline FILE_RESULT ReadSeparately (const uint8_t* bytes, size_t size, bool reading)
{
    FILE_RESULT result;
    result.kind = ClassifySysExFile (bytes, size);
    if (! BeginsWithSysExFileHeader (bytes, size))
        return result;
    PRESET_DUMP dump;
    SysExForEachPiece (bytes, size, PresetHeaderFunction, bytes[4], [&] (const juce::uint8* p, size_t n) {
        const bool read = reading && ParsePresetDumpStream (p, n, dump);
        result.pieces.push_back (Describe (bytes, p, n, reading, read, dump));
    });
    return result;
}

/** The one-pass reader; `reader` may have read other files before. */
inline FILE_RESULT ReadInOnePass (PresetBankReader& reader, const uint8_t* bytes, size_t size, bool reading)
{
    FILE_RESULT result;
    if (reading)
        result.kind = reader.Read (bytes, size, [&] (const BANK_PIECE& piece, bool read, const PRESET_DUMP& dump) {
            result.pieces.push_back (Describe (bytes, piece.data, piece.size, true, read, dump));
        });
    else
    {
        result.kind = reader.Read (bytes, size);
        PRESET_DUMP none;
        for (const auto& piece : reader.GetPieces())
            result.pieces.push_back (Describe (bytes, piece.data, piece.size, false, false, none));
    }
    return result;
}
} // namespace bankread
