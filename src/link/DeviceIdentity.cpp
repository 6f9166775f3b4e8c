/*
 * Builds the identity and system-information requests and turns the replies into numbers and
 * display text. The parsers check start byte, length and function id before they read a payload,
 * and their MidiMessage overloads only forward to the raw-byte versions. A parsed DEVICE_INFO,
 * with an optional SYSTEM_INFO, then goes to GetDeviceDisplayName, which combines it with the
 * model table. Nothing here keeps state between calls.
 */
#include "link/DeviceIdentity.h"

#include <cstring>

// The rows are not sorted by id, and the -1 row must stay last because it marks the end. The ids
// are decimal here but hexadecimal in ParseDeviceInfo: 16 is 0x10 and 21 is 0x15.
const ID_STRING MODEL_NAME_TABLE[] = {
    { 0, "Orbis One" },
    { 1, "Orbis Max" },
    { 2, "Treadle One" },
    { 3, "Orbis Two" },
    { 4, "Treadle Two" },
    { 5, "DW4" },
    { 10, "DW4 rev B" },
    { 6, "Orbis Two L" },
    { 7, "Orbis Two L Plus" },
    { 8, "PL5" },
    { 16, "Orbis Neo" },
    { 17, "TK7" },
    { 18, "RW2" },
    { 20, "HB6" },
    { 21, "GN2" },
    { -1, nullptr },
};

juce::String GetShortModelName (int modelId, const juce::String& tableName)
{
    switch (modelId)
    {
        case 3: case 6: case 7: return "Orbis Two";
        case 2: case 4: return "Treadle";
        case 5: case 10: return "DW4";
        default: return tableName;
    }
}

void BuildDeviceInfoRequest (juce::MidiMessage& message, int modelId)
{
    BuildSysEx (message, kDeviceInfoFunctionId, nullptr, 0, modelId);
}

void BuildSystemInfoRequest (juce::MidiMessage& message, int modelId)
{
    BuildSysEx (message, kSystemInfoFunctionId, nullptr, 0, modelId);
}

//==============================================================================
bool ParseDeviceInfo (const juce::uint8* data, int size, DEVICE_INFO& info)
{
    if (data == nullptr || size < kSysExHeaderSize || data[0] != kSysExStart)
        return false;

    // Stored before the function id is checked, so a false result can still have changed info.
    info.modelId = data[4];
    if (data[5] != kDeviceInfoFunctionId)
        return false;

    switch (info.modelId)
    {
        case 0x10: case 0x12: case 0x14: case 0x15:
            // The last of the five values sits at offset 12, so 13 bytes are the least that hold
            // them all.
            if (size < 13)
                return false;
            info.firmwareMajor = data[6];
            info.firmwareMinor = data[7];
            for (int i = 0; i < 5; ++i)
                info.furtherValues[i] = data[8 + i];
            // The name covers offsets 13 to 44. A shorter reply still succeeds, only without a
            // name.
            if (size >= 46)
                std::memcpy (info.deviceName, data + 13, kDeviceNameLength);
            break;

        case 0x11:
            if (size < 10)
                return false;
            info.firmwareMajor = data[6];
            info.firmwareMinor = data[7];
            // This layout carries just the fourth and fifth values, which go to indices 3 and 4 so
            // that an index means the same for each model. Indices 0 to 2 are not touched.
            info.furtherValues[3] = data[8];
            info.furtherValues[4] = data[9];
            if (size >= 43)
                std::memcpy (info.deviceName, data + 10, kDeviceNameLength);
            break;

        default:
            // Older models: single septets; one beyond the reply reads 0.
            info.firmwareMajor = ReadSeptets (data, size, 6, 1);
            info.firmwareMinor = ReadSeptets (data, size, 7, 1);
            info.furtherValues[0] = ReadSeptets (data, size, 8, 1);
            info.furtherValues[1] = ReadSeptets (data, size, 9, 1);
            info.furtherValues[3] = ReadSeptets (data, size, 10, 1);
            info.furtherValues[4] = ReadSeptets (data, size, 11, 1);
            break;
    }

    // Major 5 and minor 4 give 5.04. With the beta bit set the major is 0x45, which is 69, and the
    // version becomes 69.04, so display code has to mask the bit itself.
    info.version = (float) info.firmwareMajor + (float) info.firmwareMinor / 100.0f;
    return true;
}

bool ParseDeviceInfo (const juce::MidiMessage& reply, DEVICE_INFO& info)
{
    return ParseDeviceInfo (reply.getRawData(), reply.getRawDataSize(), info);
}

bool AcknowledgeMatches (const juce::uint8* data, int size, juce::uint8* functionAndResult)
{
    // Eight bytes are needed because the result code is read at offset 7.
    if (data == nullptr || size < 8 || data[0] != kSysExStart || data[5] != kAcknowledgeFunctionId)
        return false;

    if (functionAndResult != nullptr)
    {
        functionAndResult[0] = data[6];
        functionAndResult[1] = data[7];
    }
    return true;
}

bool AcknowledgeMatches (const juce::MidiMessage& reply, juce::uint8* functionAndResult)
{
    return AcknowledgeMatches (reply.getRawData(), reply.getRawDataSize(), functionAndResult);
}

juce::String GetResultCodeText (int code)
{
    // The position is the result code: entry 19 is the bad image checksum and entry 26 the
    // unsupported command. A new text goes at the end, together with a higher
    // kLastNamedResultCode, or the codes after it shift.
    static const char* const texts[kLastNamedResultCode + 1] = {
        "Success", "Bad checksum", "Wrong SysEx ID", "Wrong Model Number", "Bad Argument",
        "Message not recognized", "Invalid effect id", "Invalid parameter id", "Effect not in use",
        "No Modifiers left", "Wrong count", "Effect not routable", "Bad grid position", "DSP Overload",
        "Function failed", "Invalid patch number", "Illegal message", "Bad message length",
        "Image size incorrect", "Bad image checksum", "Not ready for firmware update", "Buffer overrun",
        "Invalid cab number", "Invalid modifier id", "Invalid bank number", "Firmware already current",
        "Command not supported", "Null data", "Flash write failed", "IR Capture busy",
        "This firmware is not compatible with your unit. It was not installed."
    };
    if (code < 0 || code > kLastNamedResultCode)
        return "Unkown error " + juce::String (code);
    return texts[code];
}

bool ParseAcknowledgeEx (const juce::uint8* data, int size, SYSTEM_INFO& info, juce::uint8* functionAndResult)
{
    info = {};

    if (data == nullptr || size < kSysExHeaderSize || data[0] != kSysExStart)
        return false;

    if (data[5] == kAcknowledgeFunctionId)
    {
        // The match result is ignored, so an acknowledgement under 8 bytes leaves
        // functionAndResult untouched. As false is also returned for unrelated messages, a caller
        // that wants to tell them apart must preset that buffer.
        AcknowledgeMatches (data, size, functionAndResult);
        return false;
    }

    if (data[5] != kSystemInfoFunctionId)
        return false;

    // Value i sits at 6 + 2i; the fifth is read only from a reply longer than 16 bytes.
    const int needed[5] = { 8, 10, 12, 14, 17 };
    // Values the reply is too short for keep the 0 set at the top. For the fifth, bytes 00 08 at
    // offsets 14 and 15 read as 0 + 8 * 128 = 1024.
    for (int i = 0; i < 5; ++i)
        if (size >= needed[i])
            info.values[i] = (juce::uint16) ReadSeptets (data, size, 6 + 2 * i, 2);

    return true;
}

bool ParseAcknowledgeEx (const juce::MidiMessage& reply, SYSTEM_INFO& info, juce::uint8* functionAndResult)
{
    return ParseAcknowledgeEx (reply.getRawData(), reply.getRawDataSize(), info, functionAndResult);
}

//==============================================================================
bool GetDeviceDisplayName (const DEVICE_INFO& info, juce::String& name, juce::String& firmware,
                           const SYSTEM_INFO* systemInfo)
{
    const int model = info.modelId;
    const auto versionText = juce::String (info.version, 2);

    name = LookupIdString (MODEL_NAME_TABLE, model);
    // An id without a table row still gets usable texts; only the false result tells the caller
    // that the model is unknown.
    if (name.isEmpty())
    {
        name = "Device Id " + juce::String (model);
        firmware = versionText;
        return false;
    }

    // Without system information the revision cannot be told, and the plain table name stays.
    if (model == 16 && systemInfo != nullptr && systemInfo->values[4] == 1024)
        name << " rev B";

    const auto major = (int) info.firmwareMajor;
    const auto minor = (int) info.firmwareMinor;

    switch (model)
    {
        case 16: case 17: case 18: case 20: case 21:
            // The beta bit is masked out of the number and shown as a suffix instead: major 0x45
            // with minor 4 becomes "5.04 - beta".
            firmware = juce::String::formatted ("%d.%02d", major & ~(int) kBetaFirmwareBit, minor);
            if (info.IsBeta())
                firmware << " - beta";
            break;

        case 3: case 6: case 7:
            // The major selects the series and is then rebased: 21 with minor 3 gives "Halcyon
            // 1.03", 30 gives "Halcyon 10.03" and 31 gives "Vela 1.03".
            if (major < 21)
                firmware = versionText;
            else if (major <= 30)
                firmware = "Halcyon " + juce::String ((float) (major - 20) + (float) minor / 100.0f, 2);
            else
                firmware = "Vela " + juce::String ((float) (major - 30) + (float) minor / 100.0f, 2);
            break;

        default:
            firmware = versionText;
            break;
    }

    return true;
}

bool CanTranslateModels (int a, int b, bool& needsTranslation)
{
    needsTranslation = false;
    // Equal ids pass without translation even for a model outside the list below, such as 5 with
    // 5.
    if (a == b)
        return true;

    auto translatable = [] (int model)
    {
        switch (model)
        {
            case 3: case 6: case 7: case 8: case 16: case 17: case 18: case 20: case 21: return true;
            default: return false;
        }
    };

    // Both ids must be in the list: 3 and 16 need translation, and so do 3 and 6 although they
    // share a short name, while 5 and 16 are refused.
    if (translatable (a) && translatable (b))
    {
        needsTranslation = true;
        return true;
    }
    return false;
}
