/*
 * Builds outgoing generic messages from a codec's record and decodes replies back into that same
 * record. The builders funnel through Build, which fills the request half and hands it to
 * BuildGenericRequest for packing and framing. On the way back, ParseGenericReply decodes the raw
 * bytes into a reply half, and the named reply parsers read their outputs from there. The record
 * is shared state: a request field that a builder skips carries over from the request before it,
 * and each parse overwrites reply fields. Two sets of sub-function numbers are in play, fixed ones
 * gated by model and ones looked up per model in the table.
 */
#include "link/GenericRequest.h"
#include "skin/OrnUtilities.h"

#include <cstring>

// Columns: model 0x10, 0x11, 0x12.
const int MODEL_SUBFUNCTION_TABLE[MODEL_SUBFUNCTION_ROWS][3] = {
    { 131, 156, 149 }, // scene swap
    { 122, 122, 129 }, // block swap
    { 114, 114, 121 }, // global-block link write
    { 115, 115, 122 }, // global-block link read
    { 132, 131, 123 }, // watched-value read
    { 104, 159, 164 }, // song read
    { 136, 166, 177 }, // NAM model name read
};

int GetModelSubFunction (int row, int modelId) noexcept
{
    // Both checks must pass before the table is indexed, since neither index is bounded otherwise.
    if (! juce::isPositiveAndBelow (row, (int) MODEL_SUBFUNCTION_ROWS) || ! SpeaksGenericFunction (modelId))
        return 0;
    // Subtracting 0x10 turns the model id into a column: row SUBFUNCTION_BLOCK_SWAP with model
    // 0x12 reads column 2 and gives 129.
    return MODEL_SUBFUNCTION_TABLE[row][modelId - 0x10];
}

juce::uint32 FloatToGenericValue (float value) noexcept
{
    juce::uint32 bits;
    // Copies the bit pattern instead of converting the number: 1.0f becomes 0x3F800000, where a
    // cast would give 1. memcpy does this without breaking the aliasing rules.
    std::memcpy (&bits, &value, sizeof (bits));
    return bits;
}

float GenericValueToFloat (juce::uint32 bits) noexcept
{
    float value;
    // The inverse copy, so a value sent through FloatToGenericValue comes back bit for bit.
    std::memcpy (&value, &bits, sizeof (value));
    return value;
}

//==============================================================================
void GenericRequestCodec::BuildGenericRequest (juce::MidiMessage* message, const GENERIC_REQUEST::REQUEST_HALF* request) const
{
    if (message == nullptr || request == nullptr)
        return;

    // The clamped length is used for the length field, the packing and the buffer bound alike, so
    // the three agree. A length of 2000 goes out as 1024 and -5 as 0; the request itself is not
    // altered.
    const int n = juce::jlimit (0, kGenericMaxDataLength, (int) request->dataLength);

    // Sized for the largest request: 15 fixed bytes plus 1171 packed bytes for 1024 data bytes.
    // Payload offsets are message offsets less 6, so the data length at message offset 19 is
    // written at 13 here.
    juce::uint8 payload[kGenericFixedPayloadSize + GetPackedSize (kGenericMaxDataLength)] {};
    WriteSeptets (payload + 0, request->subFunction, 2);
    WriteSeptets (payload + 2, request->effectId, 2);
    WriteSeptets (payload + 4, (juce::uint32) request->paramId, 2);
    WriteSeptets (payload + 6, request->value, 5);
    WriteSeptets (payload + 11, request->extra, 2);
    WriteSeptets (payload + 13, (juce::uint32) n, 2);

    const int packed = Pack8To7 (request->data, n, payload + kGenericFixedPayloadSize);
    // Only the used part of the buffer is sent. A 32-byte name packs to 37 bytes, giving a payload
    // of 52 and, with the 8 framing bytes, a message of 60.
    BuildSysEx (*message, kGenericFunctionId, payload, kGenericFixedPayloadSize + packed, m_modelId);
}

void GenericRequestCodec::BuildGenericRequest (juce::MidiMessage& message) const
{
    // Reuses whatever the last builder, or the holder itself, left in the request half. Without a
    // record the message is left untouched.
    if (m_record != nullptr)
        BuildGenericRequest (&message, &m_record->request);
}

juce::uint32 GenericRequestCodec::GateSubFunction (int subFunction) const noexcept
{
    // A 0 does not stop the build: on another model the builders still produce a message, with
    // sub-function 0.
    return SpeaksGenericFunction (m_modelId) ? (juce::uint32) subFunction : 0u;
}

// Common path of the thin builders. A null value keeps the record's old one, so BuildPresetChange
// for preset 12 followed by BuildPresetName sends 12 in the value field again. The extra field is
// not written here at all.
void GenericRequestCodec::Build (juce::MidiMessage& m, juce::uint32 subFunction, juce::uint32 effectId,
                                 juce::int32 paramId, const juce::uint32* value, const juce::uint8* data,
                                 int dataLength)
{
    if (m_record == nullptr)
        return;

    auto& request = m_record->request;
    request.subFunction = subFunction;
    request.effectId = effectId;
    request.paramId = paramId;
    if (value != nullptr)
        request.value = *value; // otherwise the previous request's value stands
    request.dataLength = dataLength;
    // The length is not clamped before this copy, so callers must pass 0 to 1024 and a data
    // pointer whenever it is above 0; the builders here pass 0, 2, 3 or 32. Bytes past the length
    // keep their earlier contents but are not packed.
    if (dataLength > 0)
        std::memcpy (request.data, data, (size_t) dataLength);

    BuildGenericRequest (&m, &request);
}

void GenericRequestCodec::BuildSceneChange (juce::MidiMessage& m, int scene)
{
    const auto value = (juce::uint32) scene;
    Build (m, GateSubFunction (GENERIC_SCENE_CHANGE), 0, 1, &value, nullptr, 0);
}

void GenericRequestCodec::BuildPresetSave (juce::MidiMessage& m, int preset)
{
    const auto value = (juce::uint32) preset;
    Build (m, GateSubFunction (GENERIC_PRESET_SAVE), 0, 0, &value, nullptr, 0);
}

void GenericRequestCodec::BuildPresetChange (juce::MidiMessage& m, int preset)
{
    const auto value = (juce::uint32) preset;
    Build (m, GateSubFunction (GENERIC_PRESET_CHANGE), 0, 0, &value, nullptr, 0);
}

void GenericRequestCodec::BuildPresetName (juce::MidiMessage& m, const juce::String& name)
{
    juce::uint8 field[kGenericNameLength];
    // The array starts uninitialised and Build copies all 32 bytes of it, so PadRight has to fill
    // the whole field, also for a short or empty name.
    PadRight (name, field);
    Build (m, GateSubFunction (GENERIC_SET_PRESET_NAME), 0, 0, nullptr, field, kGenericNameLength);
}

void GenericRequestCodec::BuildSceneName (juce::MidiMessage& m, int scene, const juce::String& name)
{
    juce::uint8 field[kGenericNameLength];
    PadRight (name, field);
    Build (m, GateSubFunction (GENERIC_SET_SCENE_NAME), 0, scene, nullptr, field, kGenericNameLength);
}

void GenericRequestCodec::BuildGridSetPosition (juce::MidiMessage& m, juce::uint32 value)
{
    Build (m, GateSubFunction (GENERIC_GRID_SET_POSITION), 0, 0, &value, nullptr, 0);
}

void GenericRequestCodec::BuildEffectInsert (juce::MidiMessage& m, int effect)
{
    Build (m, GateSubFunction (GENERIC_EFFECT_INSERT), (juce::uint32) effect, 0, nullptr, nullptr, 0);
}

void GenericRequestCodec::BuildEffectDelete (juce::MidiMessage& m)
{
    Build (m, GateSubFunction (GENERIC_EFFECT_DELETE), 0, 0, nullptr, nullptr, 0);
}

void GenericRequestCodec::BuildEffectReset (juce::MidiMessage& m, int effect)
{
    Build (m, GateSubFunction (GENERIC_EFFECT_RESET), (juce::uint32) effect, 0, nullptr, nullptr, 0);
}

void GenericRequestCodec::BuildEffectMove (juce::MidiMessage& m, juce::uint32 value)
{
    Build (m, GateSubFunction (GENERIC_EFFECT_MOVE), 0, 0, &value, nullptr, 0);
}

void GenericRequestCodec::BuildEffectAvail (juce::MidiMessage& m, juce::uint32 value)
{
    Build (m, GateSubFunction (GENERIC_EFFECT_AVAIL), 0, 0, &value, nullptr, 0);
}

void GenericRequestCodec::BuildEffectSetChannel (juce::MidiMessage& m, int effect, int channel)
{
    const auto value = (juce::uint32) channel;
    Build (m, GateSubFunction (GENERIC_SET_CHANNEL), (juce::uint32) effect, 0, &value, nullptr, 0);
}

void GenericRequestCodec::BuildEffectBypassSet (juce::MidiMessage& m, int effect, juce::uint32 state)
{
    Build (m, GateSubFunction (GENERIC_SET_BYPASS), (juce::uint32) effect, 0, &state, nullptr, 0);
}

void GenericRequestCodec::BuildEffectBypassToggle (juce::MidiMessage& m, int effect)
{
    Build (m, GateSubFunction (GENERIC_TOGGLE_BYPASS), (juce::uint32) effect, 0, nullptr, nullptr, 0);
}

void GenericRequestCodec::BuildEffectChannelCopy (juce::MidiMessage& m, int effect, int a, int b)
{
    // Each argument is narrowed to its low 8 bits; the order a, b is the order on the wire.
    const juce::uint8 data[] = { (juce::uint8) a, (juce::uint8) b };
    Build (m, GateSubFunction (GENERIC_CHANNEL_COPY), (juce::uint32) effect, 0, nullptr, data, 2);
}

void GenericRequestCodec::BuildEffectSwap (juce::MidiMessage& m, int effect, int a, int b, int c)
{
    const juce::uint8 data[] = { (juce::uint8) a, (juce::uint8) b, (juce::uint8) c };
    // No GateSubFunction here: the table lookup already yields 0 for a model outside 0x10 to 0x12.
    Build (m, (juce::uint32) GetModelSubFunction (SUBFUNCTION_BLOCK_SWAP, m_modelId), (juce::uint32) effect, 0,
           nullptr, data, 3);
}

void GenericRequestCodec::BuildGetSongRequest (juce::MidiMessage& m, int song)
{
    const auto value = (juce::uint32) song;
    Build (m, (juce::uint32) GetModelSubFunction (SUBFUNCTION_SONG_READ, m_modelId), 0, 0, &value, nullptr, 0);
}

//==============================================================================
void ParseGenericReply (const juce::uint8* data, int size, GENERIC_REQUEST::REPLY_HALF& reply)
{
    // Failure is the starting state, so an early return reports status 1 with no data. The other
    // fields then still hold the previous reply, which is why callers must look at the status
    // first.
    reply.status = 1;
    reply.dataLength = 0;

    // The null and size tests come first because the later ones read bytes 0 and 5.
    if (data == nullptr || size < 22 || data[0] != kSysExStart || data[5] != kGenericFunctionId)
        return;

    reply.subFunction = ReadSeptets (data, size, 6, 2);
    reply.effectId = ReadSeptets (data, size, 8, 2);
    reply.paramId = ReadSeptets (data, size, 10, 2);
    reply.value = ReadSeptets (data, size, 12, 5);
    // Replaces the provisional 1 with the unit's own status, so the length check further down has
    // to set it back to 1 on failure.
    reply.status = ReadSeptets (data, size, 17, 2);
    const int n = (int) ReadSeptets (data, size, 19, 2);

    const int packed = GetPackedSize (n);
    // The length field holds 14 bits and can claim up to 16383 bytes, so it is tested before
    // anything is unpacked into the 1024-byte area. For 32 data bytes the message must have at
    // least 21 + 37 = 58 bytes; the checksum and F7 are not counted.
    if (n > kGenericMaxDataLength || size < kGenericDataOffset + packed)
    {
        reply.status = 1;
        reply.dataLength = 0;
        return;
    }

    // A reply without data keeps its decoded status and a data length of 0, which is a normal
    // success when the status is 0.
    if (n == 0)
        return;

    std::memset (reply.data, 0, sizeof (reply.data));
    Unpack7To8 (data + kGenericDataOffset, packed, reply.data);
    reply.dataLength = n;
}

void ParseGenericReply (const juce::MidiMessage& message, GENERIC_REQUEST::REPLY_HALF& reply)
{
    ParseGenericReply (message.getRawData(), message.getRawDataSize(), reply);
}

namespace
{
/** The reply's first 32 data bytes (fewer when shorter) in a zero-filled buffer.
    Only the bytes of this reply count: the data area is not cleared for a reply
    without data, so anything beyond the data length is stale. */
struct NameBytes
{
    explicit NameBytes (const GENERIC_REQUEST::REPLY_HALF& reply)
    {
        // The member initialiser zeroes the buffer before this copy, so a 5-byte name is followed
        // by 27 zeros and a reply without data reads as an empty name. A longer data block is cut
        // at 32 bytes.
        std::memcpy (bytes, reply.data, (size_t) juce::jlimit (0, kGenericNameLength, (int) reply.dataLength));
    }

    bool StartsHigh() const noexcept { return bytes[0] >= 0x80; }

    // Replaces high bytes in this object's own buffer, leaving the reply half intact. StartsHigh
    // must therefore be asked first, as it would be false after a call with highAsSpace set.
    // maxCharacters must not exceed 32.
    juce::String Text (int maxCharacters, bool highAsSpace)
    {
        for (int i = 0; i < maxCharacters; ++i)
            if (highAsSpace && bytes[i] >= 0x80)
                bytes[i] = ' ';
        return Latin1ToString (bytes, maxCharacters);
    }

    juce::uint8 bytes[kGenericNameLength] {};
};

/** Parses into the codec's reply half; the half when its status is 0, else
    null with `status` set (1 when the codec has no record). */
const GENERIC_REQUEST::REPLY_HALF* ParseSuccessfulReply (GenericRequestCodec& codec, const juce::MidiMessage& reply,
                                                         juce::uint32& status)
{
    // Set before the record test, so a null result goes with a nonzero status and callers can
    // return that status directly.
    status = 1;
    if (codec.m_record == nullptr)
        return nullptr;
    // The returned pointer refers to the codec's record, so its contents last only until the next
    // parse through that codec.
    ParseGenericReply (reply, codec.m_record->reply);
    status = codec.m_record->reply.status;
    return status == 0 ? &codec.m_record->reply : nullptr;
}
} // namespace

juce::uint32 ParseGenericBlockReply (GenericRequestCodec& codec, const juce::MidiMessage& reply,
                                     juce::uint32& value, juce::String& name)
{
    juce::uint32 status;
    auto* half = ParseSuccessfulReply (codec, reply, status);
    if (half == nullptr)
        return status;

    value = half->value;
    NameBytes bytes (*half);
    // A first byte such as 0xFF marks the name as unusable here, while the value is still
    // delivered. High bytes later in the name are kept as Latin-1 characters.
    name = bytes.StartsHigh() ? juce::String() : bytes.Text (32, false);
    return 0;
}

juce::uint32 GenericRequestCodec::ParseParamInfoReply (const juce::MidiMessage& reply, juce::uint32& a,
                                                       juce::uint32& b, juce::String& name)
{
    juce::uint32 status;
    auto* half = ParseSuccessfulReply (*this, reply, status);
    if (half == nullptr)
        return status;

    a = half->effectId;
    b = half->paramId;
    NameBytes bytes (*half);
    // The data length decides here, not the first byte: 32 bytes starting with 0x80 give a name
    // that begins with a space, while 33 bytes give an empty name.
    name = half->dataLength > kGenericNameLength ? juce::String() : bytes.Text (32, true);
    return 0;
}

juce::uint32 ParseGenericFloatReply (GenericRequestCodec& codec, const juce::MidiMessage& reply,
                                     juce::uint32& a, juce::uint32& b, float& value, juce::String& name)
{
    juce::uint32 status;
    auto* half = ParseSuccessfulReply (codec, reply, status);
    if (half == nullptr)
        return status;

    a = half->effectId;
    b = half->paramId;
    // The same 32 bits that other parsers return as an integer are read as a float: 0x3F000000
    // gives 0.5.
    value = GenericValueToFloat (half->value);
    NameBytes bytes (*half);
    // With a limit of 31, the 32nd byte of a full-length name is dropped.
    name = bytes.StartsHigh() ? juce::String() : bytes.Text (31, false);
    return 0;
}

juce::uint32 ParseGenericNameReply (GenericRequestCodec& codec, const juce::MidiMessage& reply,
                                    juce::String& name, juce::uint32& value)
{
    juce::uint32 status;
    auto* half = ParseSuccessfulReply (codec, reply, status);
    if (half == nullptr)
        return status;

    NameBytes bytes (*half);
    // Tested before Text turns high bytes into spaces. This path returns 0 without writing the
    // value, so a caller that needs to tell the cases apart should set the value beforehand.
    if (bytes.StartsHigh())
    {
        name = {};
        return 0;
    }

    name = bytes.Text (31, true);
    value = half->value;
    return 0;
}
