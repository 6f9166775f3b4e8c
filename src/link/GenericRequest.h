#pragma once
// The generic function 0x01: most requests to the unit and every parameter
// edit. A generic message carries a sub-function, an effect id, a parameter id,
// a 32-bit value, a 14-bit extra (request) or status (reply) field and up to
// 1024 data bytes packed 8-to-7. Requests and replies share one layout:
//
//   0      F0 00 01 74 model 01
//   6      sub-function    2 septets (14 bits)
//   8      effect id       2 septets
//   10     parameter id    2 septets
//   12     value           5 septets: bits 0-6, 7-13, 14-20, 21-27, 28-31
//   17     extra / status  2 septets
//   19     data length n   2 septets, at most 1024
//   21     packed data     ceil(8n / 7) septets
//   ..     checksum, F7
//
// so a generic message is 23 + ceil(8n/7) bytes: 23 without data, 60 with a
// 32-byte name, 1194 with 1024 bytes.
//
// Typical use: a holder embeds one GENERIC_REQUEST record and one codec.
// @code
//     GENERIC_REQUEST record {};
//     GenericRequestCodec codec (&record, 0x11);
//     auto* request = new DeviceMessage (3000);
//     codec.BuildPresetChange (request->m_request, 12);
//     ... send, wait ...
//     juce::MidiMessage reply;
//     request->GetReply (reply, 0);
//     ParseGenericReply (reply, record.reply);
//     if (record.reply.status == 0) ...
// @endcode
// Builders fill the request half and build the message; nothing is sent. A
// codec and its record belong to one holder and are used from one thread at a
// time; builders and parsers take no locks.

#include "link/SysExFraming.h"

//==============================================================================
constexpr int kGenericFunctionId = 0x01;
/** The largest data block of a generic message, in bytes before packing. */
constexpr int kGenericMaxDataLength = 1024;
/** Offset of the packed data. */
constexpr int kGenericDataOffset = 21;
/** The bytes of offsets 6 to 20, in front of the packed data in the payload. */
constexpr int kGenericFixedPayloadSize = 15;
/** Preset and scene names travel as this many data bytes. */
constexpr int kGenericNameLength = 32;

/** Length of a generic message carrying `dataLength` bytes. */
constexpr int GetGenericMessageSize (int dataLength) noexcept { return 23 + GetPackedSize (dataLength); }

//==============================================================================
/** Sub-functions of the generic function that the system uses. */
enum GENERIC_SUBFUNCTION
{
    GENERIC_GET_BLOCK_INFO = 1,         ///< effect id -> data: one block record (80 bytes; 56 on older firmware)
    GENERIC_SET_PARAM = 9,              ///< effect, parameter, float value -> echo with display text
    GENERIC_SET_PARAM_STEP_UP = 10,     ///< as 9: one normal step up
    GENERIC_SET_PARAM_STEP_DOWN = 11,   ///< as 9: one normal step down
    GENERIC_SET_PARAM_ALT_STEP_UP = 12, ///< as 9: one alternate step up
    GENERIC_SET_PARAM_ALT_STEP_DOWN = 13, ///< as 9: one alternate step down
    GENERIC_SET_PARAM_14 = 14,          ///< as 9: meaning is the unit's
    GENERIC_SET_PARAM_DOUBLE_CLICK = 15, ///< as 9: sent on a double-click on a control
    GENERIC_SET_PARAM_16 = 16,          ///< as 9: meaning is the unit's
    GENERIC_SET_BYPASS = 18,            ///< effect id, value = bypass state -> status
    GENERIC_TOGGLE_BYPASS = 20,         ///< effect id -> status
    GENERIC_SET_CHANNEL = 22,           ///< effect id, value = channel 0-3 -> status
    GENERIC_GET_BLOCK_VALUE = 23,       ///< effect id -> value
    GENERIC_GET_NORMALISED_VALUE = 25,  ///< effect, parameter -> float value
    GENERIC_GET_VALUE_WITH_TEXT = 26,   ///< effect, parameter -> float value and display text
    GENERIC_GET_VALUE_INDEX = 27,       ///< effect, parameter -> integer value
    GENERIC_GET_PARAM_DEFINITION = 28,  ///< effect, parameter -> data: definition (32 or 36 bytes)
    GENERIC_GET_VALUE_NAME = 31,        ///< effect, parameter, value = name index -> name
    GENERIC_GET_GRAPH_INFO = 34,        ///< effect, parameter -> three integers
    GENERIC_GET_GRAPH_CURVE = 35,       ///< effect, parameter = curve 0-3 -> data: 512 bytes, 128 floats
    GENERIC_SCENE_CHANGE = 36,          ///< parameter 1, value = scene -> status
    GENERIC_GET_CURRENT_SCENE = 37,     ///< nothing -> value = current scene
    GENERIC_PRESET_SAVE = 38,           ///< value = preset -> status
    GENERIC_PRESET_CHANGE = 39,         ///< value = preset -> status
    GENERIC_SET_PRESET_NAME = 40,       ///< data: 32-byte name -> status
    GENERIC_GET_PRESET_NAME = 42,       ///< value = preset -> value and name
    GENERIC_SET_SCENE_NAME = 43,        ///< parameter = scene, data: 32-byte name -> status
    GENERIC_GET_STATUS = 46,            ///< nothing -> data: the status record (496 bytes)
    GENERIC_GRID_SET_POSITION = 48,     ///< value -> status
    GENERIC_EFFECT_INSERT = 50,         ///< effect id -> status
    GENERIC_EFFECT_DELETE = 51,         ///< -> status
    GENERIC_EFFECT_RESET = 52,          ///< effect id -> status
    GENERIC_GRID_CONNECT = 53,          ///< value, data: the two grid cells -> status
    GENERIC_EFFECT_MOVE = 54,           ///< value -> status
    GENERIC_EFFECT_AVAIL = 56,          ///< value -> status
    GENERIC_GET_MODIFIER = 57,          ///< effect, parameter -> value = modifier id, 0 when none
    GENERIC_ATTACH_MODIFIER = 58,       ///< effect, parameter -> value = new modifier id
    GENERIC_REMOVE_MODIFIER = 59,       ///< effect id = modifier id -> status
    GENERIC_BLOCK_WRITE = 72,           ///< value 0, data: one 1024-byte piece -> status
    GENERIC_GET_CAB_NAME = 75,          ///< value = cab number -> name and value
    GENERIC_GET_METER = 76,             ///< parameter = meter id -> meter data
    GENERIC_CHANNEL_COPY = 78,          ///< effect id, data: channels a, b -> status
    GENERIC_SCENE_COPY = 79,            ///< data: destination scene, source scene -> status
    GENERIC_PANEL_REQUEST = 81,         ///< as sent by its panel -> status
    GENERIC_SET_PARAM_RAW = 82,         ///< as 9, from the raw value (undo of an edit)
    GENERIC_BLOCK_REQUEST = 86,         ///< effect, parameter 10001 (firmware < 5.04) or 16301, value 0
    GENERIC_SET_SCENE_CHANNEL = 87,     ///< effect, value = channel, data: 1 byte scene -> status
    GENERIC_GET_SCENE_CHANNEL = 88,     ///< effect, data: 1 byte scene -> effect id and channel
    GENERIC_SET_SCENE_BYPASS = 89,      ///< effect, value = bypass, data: 1 byte scene -> status
    GENERIC_GET_SCENE_BYPASS = 90,      ///< effect, data: 1 byte scene -> effect id and bypass
    GENERIC_CONTROL_BAR_POLL = 155,     ///< all fields 0; sent for every model
    GENERIC_CONTROL_BAR_READ = 160,     ///< effect 0, parameter 0; 160 only for model 0x11, else 0
    GENERIC_SOFT_RESET_CHANNEL = 165    ///< effect, parameter 16301, value 0 -> status (firmware 10 and later)
};

/** Rows of MODEL_SUBFUNCTION_TABLE: sub-functions whose number depends on the model. */
enum MODEL_SUBFUNCTION_ROW
{
    SUBFUNCTION_SCENE_SWAP = 0,      ///< data: the two scene numbers
    SUBFUNCTION_BLOCK_SWAP,          ///< GenericRequestCodec::BuildEffectSwap
    SUBFUNCTION_LINK_WRITE,          ///< global-block link write: effect, parameter, value
    SUBFUNCTION_LINK_READ,           ///< global-block link read: effect id
    SUBFUNCTION_WATCHED_VALUE_READ,  ///< effect id = watched id
    SUBFUNCTION_SONG_READ,           ///< GenericRequestCodec::BuildGetSongRequest
    SUBFUNCTION_NAM_NAME_READ,       ///< value = model slot
    MODEL_SUBFUNCTION_ROWS
};

/** Sub-function numbers per row, one column each for the models 0x10, 0x11
    and 0x12 (the models that speak the generic function). */
extern const int MODEL_SUBFUNCTION_TABLE[MODEL_SUBFUNCTION_ROWS][3];

/** Whether the model speaks the generic function (0x10, 0x11, 0x12). */
inline bool SpeaksGenericFunction (int modelId) noexcept { return modelId >= 0x10 && modelId <= 0x12; }

/** The row's sub-function for the model; 0 for any other model or row. */
int GetModelSubFunction (int row, int modelId) noexcept;

//==============================================================================
/** One generic exchange: the request half and the reply half. The holder keeps
    one, zero-filled, for its lifetime: `GENERIC_REQUEST record {};` */
struct GENERIC_REQUEST
{
    struct REQUEST_HALF
    {
        juce::uint32 subFunction = 0;  ///< 14 bits travel
        juce::uint32 effectId = 0;     ///< 14 bits travel
        juce::int32 paramId = 0;       ///< 14 bits travel
        juce::uint32 value = 0;        ///< raw 32 bits; floats as their IEEE-754 pattern
        juce::uint32 extra = 0;        ///< 14 bits travel; every request the system builds sends 0
        juce::int32 dataLength = 0;    ///< 0 to 1024, bytes before packing
        juce::uint8 data[kGenericMaxDataLength] {};
    };

    struct REPLY_HALF
    {
        juce::uint32 subFunction = 0;
        juce::uint32 effectId = 0;
        juce::uint32 paramId = 0;
        juce::uint32 value = 0;        ///< raw 32 bits; read as unsigned, signed or float
        juce::uint32 status = 0;       ///< the reply's extra field: 0 success; 1 when not a usable reply
        juce::int32 dataLength = 0;    ///< 0 to 1024
        juce::uint8 data[kGenericMaxDataLength] {};
    };

    REQUEST_HALF request;
    REPLY_HALF reply;
};

/** A float as the 32 raw bits of a value field, and back. */
juce::uint32 FloatToGenericValue (float value) noexcept;
float GenericValueToFloat (juce::uint32 bits) noexcept;

//==============================================================================
/** The codec every talking component embeds: the model id written into every
    message it builds (which also picks the per-model sub-function numbers) and
    a pointer to the holder's record, which the codec does not own.

    Fields a builder does not write keep the values of the codec's previous
    request ("not set" below); builders without data send a data length of 0. */
struct GenericRequestCodec
{
    explicit GenericRequestCodec (GENERIC_REQUEST* record = nullptr, juce::uint8 modelId = 0x10) noexcept
        : m_modelId (modelId), m_record (record)
    {
    }

    /** Encodes `request` and builds `message` as function 0x01 with the codec's
        model id. Nothing when either pointer is null. A data length outside
        0 to 1024 is sent as the nearest of the two. */
    void BuildGenericRequest (juce::MidiMessage* message, const GENERIC_REQUEST::REQUEST_HALF* request) const;

    /** Builds the record's request half as it stands. Nothing without a record. */
    void BuildGenericRequest (juce::MidiMessage& message) const;

    /** `subFunction` when the codec's model speaks the generic function, else 0:
        the gate every fixed sub-function number goes through. */
    juce::uint32 GateSubFunction (int subFunction) const noexcept;

    // Thin builders; every sub-function number is gated on the model.
    //                                                 sub   effect  param  value        data
    void BuildSceneChange (juce::MidiMessage& m, int scene);                         // 36   0       1      scene        none
    void BuildPresetSave (juce::MidiMessage& m, int preset);                         // 38   0       0      preset       none
    void BuildPresetChange (juce::MidiMessage& m, int preset);                       // 39   0       0      preset       none
    void BuildPresetName (juce::MidiMessage& m, const juce::String& name);           // 40   0       0      not set      32-byte name
    void BuildSceneName (juce::MidiMessage& m, int scene, const juce::String& name); // 43   0       scene  not set      32-byte name
    void BuildGridSetPosition (juce::MidiMessage& m, juce::uint32 value);            // 48   0       0      value        none
    void BuildEffectInsert (juce::MidiMessage& m, int effect);                       // 50   effect  0      not set      none
    void BuildEffectDelete (juce::MidiMessage& m);                                   // 51   0       0      not set      none
    void BuildEffectReset (juce::MidiMessage& m, int effect);                        // 52   effect  0      not set      none
    void BuildEffectMove (juce::MidiMessage& m, juce::uint32 value);                 // 54   0       0      value        none
    void BuildEffectAvail (juce::MidiMessage& m, juce::uint32 value);                // 56   0       0      value        none
    void BuildEffectSetChannel (juce::MidiMessage& m, int effect, int channel);      // 22   effect  0      channel 0-3  none
    void BuildEffectBypassSet (juce::MidiMessage& m, int effect, juce::uint32 state); // 18  effect  0      state        none
    void BuildEffectBypassToggle (juce::MidiMessage& m, int effect);                 // 20   effect  0      not set      none
    void BuildEffectChannelCopy (juce::MidiMessage& m, int effect, int a, int b);    // 78   effect  0      not set      a, b
    void BuildEffectSwap (juce::MidiMessage& m, int effect, int a, int b, int c);    // swap effect  0      not set      a, b, c
    void BuildGetSongRequest (juce::MidiMessage& m, int song);                       // song 0       0      song 0-1023  none

    /** Parses `reply` into the codec's reply half; on success (status 0) `a` and
        `b` are the reply's effect id and parameter id fields, and `name` the data
        as text: empty when the data length exceeds 32, else up to 32 characters
        up to the first zero byte, bytes 0x80 and above read as spaces. Returns
        the status; outputs are touched only on success. */
    juce::uint32 ParseParamInfoReply (const juce::MidiMessage& reply, juce::uint32& a, juce::uint32& b, juce::String& name);

    juce::uint8 m_modelId;
    GENERIC_REQUEST* m_record;

private:
    void Build (juce::MidiMessage& m, juce::uint32 subFunction, juce::uint32 effectId, juce::int32 paramId,
                const juce::uint32* value, const juce::uint8* data, int dataLength);
};

//==============================================================================
/** Decodes a generic reply into `reply`. The status is set to 1 and the data
    length to 0 first; the message must start with F0, be at least 22 bytes long
    and carry function 0x01 (manufacturer, model and checksum are not looked at:
    the transport checks the checksum). The fields of offsets 6 to 20 are read;
    a data length above 1024, or a message shorter than its packed data, leaves
    status 1 and data length 0. With data, the 1024-byte area is zeroed and the
    data unpacked into it; without data the area is left as it was. */
void ParseGenericReply (const juce::uint8* data, int size, GENERIC_REQUEST::REPLY_HALF& reply);
void ParseGenericReply (const juce::MidiMessage& message, GENERIC_REQUEST::REPLY_HALF& reply);

// The reply parsers below run ParseGenericReply into the codec's reply half,
// return the status (0 = success; 1 when the codec has no record) and touch
// their outputs only on success. Names come from the reply's first 32 data
// bytes (fewer when the data is shorter), each byte one Latin-1 character.

/** value (unsigned); name empty when the first data byte is 0x80 or above, else
    up to 32 characters up to the first zero byte. */
juce::uint32 ParseGenericBlockReply (GenericRequestCodec& codec, const juce::MidiMessage& reply,
                                     juce::uint32& value, juce::String& name);

/** a, b = the reply's effect id and parameter id fields, value as float; name
    empty when the first data byte is 0x80 or above, else up to 31 characters. */
juce::uint32 ParseGenericFloatReply (GenericRequestCodec& codec, const juce::MidiMessage& reply,
                                     juce::uint32& a, juce::uint32& b, float& value, juce::String& name);

/** name, then value (unsigned). When the first data byte is 0x80 or above the
    name is empty and the value is not written; else up to 31 characters, bytes
    0x80 and above read as spaces. */
juce::uint32 ParseGenericNameReply (GenericRequestCodec& codec, const juce::MidiMessage& reply,
                                    juce::String& name, juce::uint32& value);
