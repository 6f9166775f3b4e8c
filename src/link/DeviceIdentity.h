#pragma once
// What the unit says about itself: the function-0x08 identity reply, the
// function-0x64 acknowledgement, the function-0x47 system information, the
// display name and firmware text of a model, and which models' presets
// translate into one another.
//
// Reply layouts (offsets from F0; every message ends with checksum and F7):
//   0x08, models 0x10 0x12 0x14 0x15: 6 major, 7 minor, 8-12 further values 1-5,
//                                     13-44 device name (32 bytes)
//   0x08, model 0x11:                 6 major, 7 minor, 8 further value 4,
//                                     9 further value 5, 10-41 device name
//   0x08, every other model:          6 major, 7 minor, 8 value 1, 9 value 2,
//                                     10 value 4, 11 value 5
//   0x64: 6 the acknowledged function id, 7 the result code (0 = success)
//   0x47: 6-7, 8-9, 10-11, 12-13, 14-15 the five values, 14-bit little-endian

#include "skin/OrnUtilities.h"
#include "link/SysExFraming.h"

constexpr int kDeviceInfoFunctionId = 0x08;
constexpr int kSystemInfoFunctionId = 0x47;
constexpr int kAcknowledgeFunctionId = 0x64;

/** Bit of the firmware major that marks a beta build. */
constexpr juce::uint32 kBetaFirmwareBit = 0x40;

/** Length of the device name in DEVICE_INFO. */
constexpr int kDeviceNameLength = 32;

/** What the unit reports about itself. */
struct DEVICE_INFO
{
    juce::uint32 firmwareMajor = 0;     ///< bit 0x40 marks a beta firmware
    juce::uint32 firmwareMinor = 0;
    juce::uint32 furtherValues[5] {};   ///< as the unit reports them; index 0 is the first
    juce::uint8 deviceName[kDeviceNameLength] {}; ///< not necessarily zero-terminated
    float version = 0.0f;               ///< major + minor / 100; the beta bit stays in the major
    juce::uint8 modelId = 0;

    /** The device name as text, up to its first zero byte (Latin-1). */
    juce::String GetDeviceName() const { return Latin1ToString (deviceName, kDeviceNameLength); }
    bool IsBeta() const noexcept { return (firmwareMajor & kBetaFirmwareBit) != 0; }
};

/** The five values of a function-0x47 reply. The fifth tells the hardware
    revision of model 0x10: 1024 means the second revision. */
struct SYSTEM_INFO
{
    juce::uint16 values[5] {};
};

/** Display names of the models, ended by id -1. */
extern const ID_STRING MODEL_NAME_TABLE[];

/** The name the firmware tool uses in its sentences: the family name for the
    models that share one ("Orbis Two" for 3, 6 and 7, "Treadle" for 2 and 4,
    "DW4" for 5 and 10), otherwise the table name given. */
juce::String GetShortModelName (int modelId, const juce::String& tableName);

//==============================================================================
/** The identity request: function 0x08 without payload, to `modelId`. */
void BuildDeviceInfoRequest (juce::MidiMessage& message, int modelId);

/** The system-information request: function 0x47 without payload, to `modelId`. */
void BuildSystemInfoRequest (juce::MidiMessage& message, int modelId);

/** True when the reply is a usable function-0x08 reply (layouts above). The
    model id is written from offset 4 first, whatever follows; fields a layout
    does not carry are left as they were, and so is the name when the reply is
    too short for it (46 bytes for the long layout, 43 for model 0x11). The
    version is computed on success. */
bool ParseDeviceInfo (const juce::uint8* data, int size, DEVICE_INFO& info);
bool ParseDeviceInfo (const juce::MidiMessage& reply, DEVICE_INFO& info);

/** True when the message starts with F0, is at least 8 bytes long and carries
    function 0x64; then `functionAndResult` (when given) receives the
    acknowledged function id and the result code. */
bool AcknowledgeMatches (const juce::uint8* data, int size, juce::uint8* functionAndResult);
bool AcknowledgeMatches (const juce::MidiMessage& reply, juce::uint8* functionAndResult);

/** Result codes of an acknowledgement that the tool names. */
enum : int
{
    kResultSuccess = 0,
    kResultBadImageChecksum = 19,
    kResultCommandNotSupported = 26,
    kLastNamedResultCode = 30
};

/** The text of an acknowledgement's result code (0 to 30); "Unkown error <n>"
    (so spelt, as the unit's tools always showed it) for any other code. */
juce::String GetResultCodeText (int code);

/** Clears `info`; for a function-0x64 message fills `functionAndResult` as
    AcknowledgeMatches does and returns false; for a function-0x47 reply fills
    `info` (each value only when the reply is long enough for it, else 0) and
    returns true; false for anything else. */
bool ParseAcknowledgeEx (const juce::uint8* data, int size, SYSTEM_INFO& info, juce::uint8* functionAndResult);
bool ParseAcknowledgeEx (const juce::MidiMessage& reply, SYSTEM_INFO& info, juce::uint8* functionAndResult);

/** Fills the display name and the firmware text of the unit; true when its
    model id is in MODEL_NAME_TABLE. Unknown models are named "Device Id <n>".
    Model 16 with a fifth system value of 1024 gets " rev B". Firmware texts:
    models 16, 17, 18, 20, 21 "5.04" (" - beta" appended for a beta build);
    models 3, 6, 7 the version, "Halcyon x.yy" from major 21, "Vela x.yy" from
    major 31; others the version with two decimals. */
bool GetDeviceDisplayName (const DEVICE_INFO& info, juce::String& name, juce::String& firmware,
                           const SYSTEM_INFO* systemInfo = nullptr);

/** True when presets of model `a` can be used on model `b`; `needsTranslation`
    tells whether they must be translated first (false when not usable). */
bool CanTranslateModels (int a, int b, bool& needsTranslation);
