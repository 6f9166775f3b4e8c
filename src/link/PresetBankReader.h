#pragma once
// Reading a .syx file of presets in one scan of its bytes: its kind, its pieces
// (the dumps as the preset headers cut them) and, when asked, each dump read.
// The three steps each took a pass of their own; a bank of 512 presets (10 MB)
// no longer fits in the cache, so each pass paid the memory's bandwidth.
#include "link/PresetDump.h"

#include <cstddef>
#include <functional>
#include <vector>

/** One piece of a preset file: the bytes from one preset header up to the next, in place. */
struct BANK_PIECE
{
    const juce::uint8* data = nullptr;
    size_t size = 0;
};

/** Classifies, cuts and reads a preset .syx file in one pass.

    The results are exactly those of the separate steps on the same bytes:
    the kind is ClassifySysExFile's; the pieces are those SysExForEachPiece cuts
    at the preset headers (0x77) of the first message's model (none when the
    bytes do not begin with a family header); a piece's dump and whether it read
    are ParsePresetDumpStream's. Well-formed files (messages of one model back
    to back) are read in the one pass; at the first irregular byte the reader
    finishes the file with the separate steps, from the piece it was in.

    The reader keeps its piece list and its dump record between files, so reading
    many files allocates only when one has more pieces or larger presets than any
    before it.

    @code
    PresetBankReader reader;
    const int kind = reader.Read (file.getData(), file.getSize(),
                                  [&] (const BANK_PIECE& piece, bool read, const PRESET_DUMP& dump) { ... });
    @endcode
*/
class PresetBankReader
{
public:
    /** Given each piece in file order, whether it read as one whole dump, and the dump
        (held until the next piece). Pieces are handed over before the file's kind is known. */
    using PresetFn = std::function<void (const BANK_PIECE& piece, bool read, const PRESET_DUMP& dump)>;

    /** Reads the file's bytes, which must stay alive while its pieces are used. Without
        `onPreset` the file is classified and cut but no dump is read. Returns the kind. */
    int Read (const void* bytes, size_t size, const PresetFn& onPreset = nullptr);

    /** The pieces of the last Read, in order. */
    const std::vector<BANK_PIECE>& GetPieces() const noexcept { return pieces; }

private:
    int FinishSeparately (const juce::uint8* data, size_t size, size_t from, int model, const PresetFn& onPreset);

    std::vector<BANK_PIECE> pieces;
    PRESET_DUMP dump;
};
