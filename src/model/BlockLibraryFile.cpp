/*
 * Converts an effect block record to the bytes of a library file and back, and works out error
 * texts and the path for such a file. The writer picks one of two layouts from the record's device
 * model, while the parser accepts versions 1 to 5 and branches on the number at the front. Fields
 * have no tags, so writer and parser must agree on their order and widths. The last byte is a
 * checksum over everything before it, tested before any field is read. Reading goes through one
 * cursor that remembers an overrun, which lets the parser check for failure once at the end.
 */
#include "model/BlockLibraryFile.h"

#include "link/DeviceIdentity.h"
#include "link/SysExFraming.h"
#include "skin/OrnUtilities.h"

#include <cstring>

const char* const kBlockFileExtension = ".blk";
const char* const kBlockLibraryLogName = "block_library.log";
// Expands to 16 characters, starting with "_" so that it can follow the block's name directly.
const char* const kBlockFileStampFormat = "_%Y%m%d_%H%M%S";

// Rows are keyed by their first number, not by position: 55 has no row, so 56 stands at index 55.
// Code that indexes the table directly would go wrong from there on.
const ID_STRING kBlockFolderNames[] =
{
    { 0, nullptr },
    { 1, nullptr },
    { 2, "Controllers" },
    { 3, nullptr },
    { 4, nullptr },
    { 5, nullptr },
    { 6, nullptr },
    { 7, "Compressor" },
    { 8, "Graphic EQ" },
    { 9, "Parametric EQ" },
    { 10, "Amplifier" },
    { 11, "Cabinet" },
    { 12, "Reverb" },
    { 13, "Delay" },
    { 14, "Multi Delay" },
    { 15, "Plex Delay" },
    { 16, "Chorus" },
    { 17, "Flanger" },
    { 18, "Rotary" },
    { 19, "Phaser" },
    { 20, "Wahwah" },
    { 21, "Formant" },
    { 22, "Tremolo-Panner" },
    { 23, "Pitch Shifter" },
    { 24, "Filter" },
    { 25, "Drive" },
    { 26, "Enhancer" },
    { 27, nullptr },
    { 28, "Mixer" },
    { 29, "Feedback Send" },
    { 30, "Feedback Return" },
    { 31, "Synth" },
    { 32, "Vocoder" },
    { 33, "Megatap Delay" },
    { 34, "Crossover" },
    { 35, "Gate-Expander" },
    { 36, "Ring Modulator" },
    { 37, "Multiband Compressor" },
    { 38, "Ten-Tap Delay" },
    { 39, "Resonator" },
    { 40, "Volume-Pan" },
    { 41, "Input 1" },
    { 42, "Input 2" },
    { 43, "Input 3" },
    { 44, "Input 4" },
    { 45, "Input USB" },
    { 46, "Output 1" },
    { 47, "Output 2" },
    { 48, "Output 3" },
    { 49, "Output 4" },
    { 50, "Looper" },
    { 51, "Echoprint" },
    { 52, "Realtime Analyzer" },
    { 53, "Scene MIDI" },
    { 54, "Multiplex Delay" },
    { 56, "Foot Controller" },
    { 57, "Preset PB" },
    { 58, "Performance" },
    { -1, nullptr }
};

// Ids 4 and 9 lie between the old ones yet take the current layout, as does any id not listed. The
// result decides which fields BuildBlockFileImage keeps.
int GetBlockFileVersion (uint16_t modelId)
{
    switch (modelId)
    {
        case 3: case 5: case 6: case 7: case 8: case 10:
            return kBlockFileVersionOld;
        default:
            return kBlockFileVersionCurrent;
    }
}

juce::String GetBlockFolderName (int32_t effectType)
{
    return LookupIdString (kBlockFolderNames, effectType);
}

//==============================================================================
namespace
{
void WriteBytes (juce::MemoryOutputStream& out, const void* data, size_t size)
{
    // An empty block may hand over a null pointer, so a size of zero writes nothing.
    if (size > 0)
        out.write (data, size);
}

void WriteText (juce::MemoryOutputStream& out, const juce::String& text)
{
    // The size counts UTF-8 bytes without a terminator, not characters: a four-letter name with
    // one accented letter of two bytes is stored as 5.
    auto size = text.getNumBytesAsUTF8();
    out.writeInt ((int) size);
    WriteBytes (out, text.toRawUTF8(), size);
}

void WriteBlock (juce::MemoryOutputStream& out, const juce::MemoryBlock& block)
{
    out.writeInt ((int) block.getSize());
    WriteBytes (out, block.getData(), block.getSize());
}

/** Reads fields front to back; a field is taken only when it ends before the
    check byte, otherwise the reader remembers that it ran past the end. */
class FieldReader
{
public:
    FieldReader (const uint8_t* data, size_t end) : m_data (data), m_end (end) {}

    // The position never passes the end, so the subtraction cannot wrap, whereas position plus a
    // huge count from the file could. Asking does not set the overrun flag; only a failed Take
    // does.
    bool Fits (size_t count) const { return ! m_ranPast && count <= m_end - m_position; }

    const uint8_t* Take (size_t count)
    {
        if (! Fits (count))
        {
            // From here on every Take fails, even for a field small enough to fit. Otherwise the
            // fields after a missing one would be read from the wrong place.
            m_ranPast = true;
            return nullptr;
        }
        auto* p = m_data + m_position;
        m_position += count;
        return p;
    }

    template <typename T>
    bool Read (T& value)
    {
        // On failure the value keeps what it held, so callers must test the result or have a
        // usable value in place.
        if (auto* p = Take (sizeof (T)))
        {
            std::memcpy (&value, p, sizeof (T));
            value = FromLittleEndian (value);
            return true;
        }
        return false;
    }

    /** A u32 size and that many bytes; null when either does not fit. */
    const uint8_t* TakeSized (uint32_t& size)
    {
        size = 0;
        // A stored size of 0 still gives a non-null pointer, even at the very end, which is how an
        // empty field differs from a missing one.
        return Read (size) ? Take (size) : nullptr;
    }

    bool ReadText (juce::String& text)
    {
        uint32_t length = 0;
        auto* p = TakeSized (length);
        if (p == nullptr)
            return false;

        // A text stops at its first zero byte; bytes that are not UTF-8 are
        // taken as Latin-1 rather than trusted to the UTF-8 decoder.
        size_t used = 0;
        // Only the text's own bytes are searched, as the file need not hold a zero byte. The
        // cursor has already moved past the full stored length, so the next field is found even
        // when the text stops early.
        while (used < length && p[used] != 0)
            ++used;

        if (used == 0)
            text.clear();
        else if (juce::CharPointer_UTF8::isValidString (reinterpret_cast<const char*> (p), (int) used))
            text = juce::String::fromUTF8 (reinterpret_cast<const char*> (p), (int) used);
        else
            text = Latin1ToString (p, (int) used);
        return true;
    }

    bool ReadBlock (juce::MemoryBlock& block)
    {
        uint32_t size = 0;
        auto* p = TakeSized (size);
        if (p == nullptr)
            return false;
        block = juce::MemoryBlock (p, size);
        return true;
    }

    size_t Remaining() const { return m_end - m_position; }
    bool AtEnd() const { return m_position == m_end; }
    bool RanPast() const { return m_ranPast; }

private:
    static uint16_t FromLittleEndian (uint16_t v) { return juce::ByteOrder::swapIfBigEndian (v); }
    static uint32_t FromLittleEndian (uint32_t v) { return juce::ByteOrder::swapIfBigEndian (v); }
    static int32_t FromLittleEndian (int32_t v) { return (int32_t) juce::ByteOrder::swapIfBigEndian ((uint32_t) v); }
    static uint8_t FromLittleEndian (uint8_t v) { return v; }

    const uint8_t* m_data;
    size_t m_end;
    size_t m_position = 0;
    bool m_ranPast = false;
};
} // namespace

juce::MemoryBlock BuildBlockFileImage (const BLOCK_DATA& record)
{
    // An empty record gives 47 bytes in the old layout and 55 in the current one, check byte
    // included. The old layout has no place for the channel settings, parameter ids, reserved
    // values or value list, so these do not survive a round trip.
    const int version = GetBlockFileVersion (record.modelId);
    const bool old = version == kBlockFileVersionOld;

    juce::MemoryOutputStream out;
    out.writeShort ((short) version);
    out.writeShort ((short) record.modelId);
    out.writeByte ((char) record.firmwareMajor);
    out.writeByte ((char) record.firmwareMinor);
    WriteBytes (out, record.uuid.getRawData(), 16);
    out.writeInt (record.effectType);

    if (old)
    {
        // Fills the place of the single-channel word, which the parser reads and drops for version
        // 1.
        out.writeInt (0);
    }
    else
    {
        out.writeInt (record.singleChannel ? 1 : 0);
        out.writeInt (record.channel);
    }

    WriteText (out, record.name);
    WriteText (out, record.note);

    if (old)
    {
        // Only the first channel block fits this layout. Without one a size of 0 is written, which
        // reads back as one empty block, not as an empty list.
        if (record.channelData.empty())
            out.writeInt (0);
        else
            WriteBlock (out, record.channelData.front());

        // Version-1 records are exactly 68 bytes: longer data is cut, shorter
        // data is filled with zero bytes so that the file stays readable.
        out.writeInt ((int) record.paramBlocks.size());
        for (auto& param : record.paramBlocks)
        {
            uint8_t fixed[kBlockFileParamRecordSize] = {};
            auto size = juce::jmin (param.data.getSize(), (size_t) kBlockFileParamRecordSize);
            if (size > 0)
                std::memcpy (fixed, param.data.getData(), size);
            out.write (fixed, sizeof (fixed));
        }
    }
    else
    {
        // Each list is preceded by its count, even when empty, since the parser has no other way
        // to tell where the next list starts.
        out.writeInt ((int) record.channelData.size());
        for (auto& block : record.channelData)
            WriteBlock (out, block);

        out.writeInt ((int) record.paramBlocks.size());
        for (auto& param : record.paramBlocks)
        {
            out.writeShort ((short) param.reserved);
            out.writeShort ((short) param.paramId);
            WriteBlock (out, param.data);
        }

        out.writeInt ((int) record.values.size());
        for (auto value : record.values)
            out.writeInt (value);
    }

    juce::MemoryBlock image (out.getData(), out.getDataSize());
    // Computed last, over the finished bytes: any field written after it would make the parser
    // refuse the file.
    auto check = ComputeSysExChecksum (static_cast<const juce::uint8*> (image.getData()), image.getSize());
    image.append (&check, 1);
    return image;
}

int32_t ParseBlockFileImage (const void* data, size_t size, BLOCK_DATA& record)
{
    // An empty input must be turned away first, because size - 1 would wrap to a huge number
    // below.
    if (data == nullptr || size == 0)
        return BlockFileInvalidFormat;

    auto* bytes = static_cast<const uint8_t*> (data);
    if (ComputeSysExChecksum (bytes, size - 1) != bytes[size - 1])
        return BlockFileBadChecksum;
    // Two version bytes and the check byte make 3, so anything shorter has no version to judge.
    if (size < 3)
        return BlockFileIncompatibleVersion;

    // The end leaves out the check byte, so no field can take it as data.
    FieldReader reader (bytes, size - 1);
    uint16_t version = 0;
    reader.Read (version);
    if (version < 1 || version > 5)
        return BlockFileIncompatibleVersion;

    // Results are mostly not tested here, because an overrun is remembered and turned into an
    // error at the end. The record is filled as reading goes on: after a failure it may be partly
    // changed, and fields its version lacks keep the caller's values. Hand in a fresh record.
    uint32_t word = 0;
    reader.Read (record.modelId);
    reader.Read (record.firmwareMajor);
    reader.Read (record.firmwareMinor);
    if (auto* raw = reader.Take (16))
        record.uuid = juce::Uuid (raw);
    reader.Read (record.effectType);
    // The word is present in all versions and must be consumed, but it has a meaning only from
    // version 3 on.
    if (reader.Read (word) && version >= 3)
        record.singleChannel = word != 0;
    if (version >= 3)
        reader.Read (record.channel);

    reader.ReadText (record.name);
    reader.ReadText (record.note);

    record.channelData.clear();
    // Up to version 3 there is a single block without a count; later versions put a count in
    // front.
    if (version <= 3)
    {
        juce::MemoryBlock block;
        if (reader.ReadBlock (block))
            record.channelData.push_back (std::move (block));
    }
    else if (reader.Read (word))
    {
        // The count is only trusted as far as the blocks are really there.
        for (uint32_t i = 0; i < word; ++i)
        {
            juce::MemoryBlock block;
            // A count larger than the blocks present ends here at the first one that does not fit.
            // That sets the overrun flag, so the file is refused at the end.
            if (! reader.ReadBlock (block))
                break;
            record.channelData.push_back (std::move (block));
        }
    }

    record.paramBlocks.clear();
    if (version == 1)
    {
        // A version 1 file may end before the parameter count and is still accepted, provided that
        // every earlier field was there. Fits is also false after an overrun, so the flag tells
        // the two cases apart.
        if (! reader.Fits (4))
            return reader.RanPast() ? BlockFileInvalidFormat : BlockFileOkay;

        reader.Read (word);
        // Widened to 64 bits because the product can pass 32: a count of 63161284 times 68 would
        // wrap to 16 and seem to fit. Once this holds, no Take in the loop can return null.
        if ((uint64_t) word * kBlockFileParamRecordSize > reader.Remaining())
            return BlockFileInvalidFormat;

        for (uint32_t i = 0; i < word; ++i)
        {
            BLOCK_PARAM_DATA param;
            param.reserved = 0;
            // The old layout stores no parameter id, so the type's default value marks it as
            // unknown.
            param.paramId = 0xFFFF;
            param.data = juce::MemoryBlock (reader.Take (kBlockFileParamRecordSize), kBlockFileParamRecordSize);
            record.paramBlocks.push_back (std::move (param));
        }
        return BlockFileOkay;
    }

    if (reader.Read (word))
    {
        for (uint32_t i = 0; i < word; ++i)
        {
            BLOCK_PARAM_DATA param;
            param.reserved = 0;
            // Versions 2 and 3 go straight to the parameter id; the reserved value came with
            // version 4.
            if (version >= 4 && ! reader.Read (param.reserved))
                break;
            if (! reader.Read (param.paramId) || ! reader.ReadBlock (param.data))
                break;
            record.paramBlocks.push_back (std::move (param));
        }
    }

    // The value list exists only in version 5; for older files the caller's list is left alone.
    if (version == 5 && reader.Read (word))
    {
        record.values.clear();
        for (uint32_t i = 0; i < word; ++i)
        {
            int32_t value = 0;
            if (! reader.Read (value))
                break;
            record.values.push_back (value);
        }
    }

    // Leftover bytes are refused as well as missing ones, since either means that the fields were
    // not where this layout puts them.
    return (reader.RanPast() || ! reader.AtEnd()) ? BlockFileInvalidFormat : BlockFileOkay;
}

//==============================================================================
juce::String GetBlockFileErrorMessage (int32_t code, const BLOCK_DATA& record)
{
    switch (code)
    {
        case BlockFileOkay:                 return "Okay";
        case BlockFileCannotOpen:           return "Unable to open file";
        case BlockFileInvalidFormat:        return "Invalid file format";
        case BlockFileIncompatibleVersion:  return "Incompatible file version";
        case BlockFileBadChecksum:          return "Not a valid block file (bad checksum)";
        case BlockFileInvalidEffectType:    return "Invalid effect type Id";
        case BlockFileInvalidXYState:       return "Invalid XY state value";
        case BlockFileDeviceMismatch:       return "The block's device Id did not match the connected device's Id.";
        case BlockFileFirmwareIncompatible:
        {
            DEVICE_INFO info;
            info.modelId = (juce::uint8) record.modelId;
            info.firmwareMajor = record.firmwareMajor;
            info.firmwareMinor = record.firmwareMinor;
            // The minor number counts hundredths: major 5 and minor 7 give 5.07. Only this message
            // uses the record, which must then hold the model and firmware read from the file.
            info.version = (float) record.firmwareMajor + (float) record.firmwareMinor / 100.0f;
            juce::String model, firmware;
            GetDeviceDisplayName (info, model, firmware);
            return "The block was saved using " + model + " firmware version " + firmware
                   + " and is not compatible with the connected device's firmware.";
        }
        case BlockFileTypeIncompatible:     return "Effect type is incompatible with the connected device.";
        default:                            return "Unknown error (0x" + juce::String::toHexString (code) + ")";
    }
}

bool MakeBlockFilePath (const juce::File& libraryFolder, const BLOCK_DATA& record,
                        const juce::String& timeStamp, juce::File& result)
{
    // An unset library folder must stop here, before its empty path is joined with the rest. The
    // result is assigned only on success.
    if (libraryFolder == juce::File())
        return false;

    // Folder and name come from what the user typed or from a preset name. A
    // folder of one component is made one legal name; one of several ("a/b",
    // as an export run names its preset folders) has each component made
    // legal alone, and one that then is empty, "." or ".." refuses the path.
    auto folder = juce::File::createLegalFileName (record.folder);
    if (record.folder.containsChar ('/'))
    {
        juce::StringArray parts;
        for (auto& part : juce::StringArray::fromTokens (record.folder, "/", {}))
        {
            // Split first, because making a name legal removes the slashes: "a/b" taken whole
            // would become "ab". An empty component, as in "a//b", is refused rather than skipped.
            const auto legal = juce::File::createLegalFileName (part);
            if (legal.isEmpty() || legal == "." || legal == "..")
                return false;
            parts.add (legal);
        }
        folder = parts.joinIntoString (juce::File::getSeparatorString());
    }
    else if (folder.isEmpty())
        folder = juce::File::createLegalFileName (GetBlockFolderName (record.effectType));

    auto name = juce::File::createLegalFileName (record.name.trim());
    // Tested after the clean-up, since a name made only of illegal characters ends up empty too.
    // The stamp is added later, so unnamed blocks also get one.
    if (name.isEmpty())
        name = "unnamed";
    if (record.stampFileName)
        name += timeStamp;

    // Joined as text: getChildFile would take a component that starts with
    // "~" as a path of its own.
    auto separator = juce::File::getSeparatorString();
    juce::File target (libraryFolder.getFullPathName() + separator + folder + separator + name + kBlockFileExtension);
    // Checks the joined path as a whole, which also covers a folder of one component, for which
    // ".." was not refused above.
    if (! target.isAChildOf (libraryFolder))
        return false;

    result = target;
    return true;
}
