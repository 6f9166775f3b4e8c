/*
 * Checks how a unit's replies are turned into its model, version, name and system values, and how
 * those become display texts. Most tests are tables of whole or cut-short frames, with the output
 * filled with marker values beforehand, so each case shows which fields a parser sets, clears or
 * leaves alone. A refused reply may still have changed the output: the model id is stored before
 * the rest is checked. The last tests cover which pairs of models can be translated and the bytes
 * of the requests.
 */
#include "link/DeviceIdentity.h"
#include "LinkTestHelpers.h"

#include <gtest/gtest.h>

#include <optional>

using namespace linktest;
using tk7test::bytes;

namespace
{
const std::string kName = "My TK7 on the pedalboard.......!"; // 32 characters

Bytes nameBytes() { return Bytes (kName.begin(), kName.end()); }

/** Parses a copy of exactly `size` bytes of `b`, so the sanitizer sees any read past them. */
bool parseInfo (const Bytes& b, size_t size, DEVICE_INFO& info)
{
    std::unique_ptr<juce::uint8[]> exact (new juce::uint8[size + 1]);
    std::copy (b.begin(), b.begin() + (std::ptrdiff_t) size, exact.get());
    // A size of 0 is passed as a null pointer, so the empty case covers both at once.
    return ParseDeviceInfo (size == 0 ? nullptr : exact.get(), (int) size, info);
}

// Uses one payload for each model. On 0x11 the name starts after four bytes, so the last three
// numbers fall into it; that does no harm, as the display test compares only the texts made from
// model and version.
DEVICE_INFO identify (int model, int major, int minor)
{
    DEVICE_INFO info;
    auto reply = frame (model, 0x08, concat ({ bytes ({ major, minor, 1, 2, 3, 4, 5 }), nameBytes() }));
    EXPECT_TRUE (ParseDeviceInfo (toMessage (reply), info));
    return info;
}
} // namespace

TEST (DeviceIdentity, ParsesEachIdentityLayout)
{
    // Six bytes up to the function, 4 of payload, 32 of name, then checksum and F7: 44. On 0x10
    // the payload has seven bytes before the name, which gives 47.
    const auto tk7 = frame (0x11, 0x08, concat ({ bytes ({ 5, 4, 0x21, 0x22 }), nameBytes() })); // 44 bytes
    const auto neo = frame (0x10, 0x08, concat ({ bytes ({ 3, 2, 11, 12, 13, 14, 15 }), nameBytes() })); // 47 bytes
    const auto tk7Long = frame (0x11, 0x08, concat ({ bytes ({ 5, 4, 0x21, 0x22 }), nameBytes(), Bytes (60, 0x41) }));
    const auto old = frame (0x03, 0x08, bytes ({ 10, 11, 21, 22, 24, 25 }));
    // Stops right after the two version bytes, without further values, checksum or F7.
    const auto oldShort = bytes ({ 0xF0, 0x00, 0x01, 0x74, 0x03, 0x08, 0x0A, 0x0B });
    const auto otherFunction = frame (0x11, 0x09, bytes ({ 5, 4, 0, 0 }));
    auto notSysEx = tk7;
    notSysEx[0] = 0x90;

    struct Case
    {
        const char* what;
        const Bytes* reply;
        size_t size;
        bool ok;
        int model;                 // model id after the call (0x7E: untouched)
        float version;
        std::vector<juce::uint32> further;
        bool hasName;
    };
    // Five different markers, so a value stored in the wrong slot or left alone can be told apart.
    const std::vector<juce::uint32> untouched { 91, 92, 93, 94, 95 };
    // The version is major + minor / 100, so 5 and 4 give 5.04. Model 0x10 fills all five further
    // values, 0x11 only the last two, and the older model all but the third, using 0 where the
    // reply is too short. At 42 bytes on 0x11, and 45 on 0x10, the 32 name bytes are all there,
    // yet the name stays empty because the two closing bytes are missing.
    const Case cases[] = {
        { "0x11 with name", &tk7, 44, true, 0x11, 5.04f, { 91, 92, 93, 0x21, 0x22 }, true },
        { "0x11 over-long", &tk7Long, tk7Long.size(), true, 0x11, 5.04f, { 91, 92, 93, 0x21, 0x22 }, true },
        { "0x11 without name", &tk7, 42, true, 0x11, 5.04f, { 91, 92, 93, 0x21, 0x22 }, false },
        { "0x11 too short", &tk7, 9, false, 0x11, 0.0f, untouched, false },
        { "0x10 with name", &neo, 47, true, 0x10, 3.02f, { 11, 12, 13, 14, 15 }, true },
        { "0x10 without name", &neo, 45, true, 0x10, 3.02f, { 11, 12, 13, 14, 15 }, false },
        { "0x10 too short", &neo, 12, false, 0x10, 0.0f, untouched, false },
        { "older model", &old, old.size(), true, 0x03, 10.11f, { 21, 22, 93, 24, 25 }, false },
        { "older model, short", &oldShort, oldShort.size(), true, 0x03, 10.11f, { 0, 0, 93, 0, 0 }, false },
        { "other function", &otherFunction, otherFunction.size(), false, 0x11, 0.0f, untouched, false },
        { "not F0", &notSysEx, notSysEx.size(), false, 0x7E, 0.0f, untouched, false },
        { "five bytes", &tk7, 5, false, 0x7E, 0.0f, untouched, false },
        { "nothing", &tk7, 0, false, 0x7E, 0.0f, untouched, false },
    };
    for (auto& c : cases)
    {
        DEVICE_INFO info;
        info.modelId = 0x7E;
        for (int i = 0; i < 5; ++i)
            info.furtherValues[i] = untouched[(size_t) i];

        EXPECT_EQ (parseInfo (*c.reply, c.size, info), c.ok) << c.what;
        // Checked for refused replies too. A short 0x11 reply or one of another function still
        // sets the model, while a wrong first byte or only five bytes leave 0x7E.
        EXPECT_EQ (info.modelId, c.model) << c.what;
        EXPECT_FLOAT_EQ (info.version, c.version) << c.what;
        EXPECT_EQ (std::vector<juce::uint32> (info.furtherValues, info.furtherValues + 5), c.further) << c.what;
        EXPECT_EQ (info.GetDeviceName(), c.hasName ? juce::String (kName) : juce::String()) << c.what;
    }
}

TEST (DeviceIdentity, AcknowledgementsAndSystemInformation)
{
    const auto ack = frame (0x11, 0x64, bytes ({ 0x77, 26 }));
    // Five values of two septets each, low first: 7F 7F is 16383, 00 01 is 128 and 00 08 is 8 *
    // 128 = 1024.
    const auto sys = frame (0x11, 0x47, bytes ({ 0x01, 0x00, 0x7F, 0x7F, 0x00, 0x01, 0x10, 0x00, 0x00, 0x08 })); // 18 bytes
    const auto identity = frame (0x11, 0x08, bytes ({ 5, 4, 0, 0 }));

    struct Case
    {
        const char* what;
        const Bytes* reply;
        size_t size;
        bool ackMatches;
        std::optional<std::pair<int, int>> ackBytes;
        bool sysInfo;
        std::vector<int> values;
    };
    // Values that don't fit become 0 and the reply still counts as system information, even at 7
    // bytes with none. At 11 bytes the third value has just one of its septets. At 16 bytes both
    // septets of the fifth are there, but it is not read without the closing bytes.
    const Case cases[] = {
        { "acknowledge", &ack, ack.size(), true, std::pair { 0x77, 26 }, false, { 0, 0, 0, 0, 0 } },
        { "acknowledge, 7 bytes", &ack, 7, false, std::nullopt, false, { 0, 0, 0, 0, 0 } },
        { "system information", &sys, 18, false, std::nullopt, true, { 1, 16383, 128, 16, 1024 } },
        { "16 bytes: no fifth value", &sys, 16, false, std::nullopt, true, { 1, 16383, 128, 16, 0 } },
        { "11 bytes: two values", &sys, 11, false, std::nullopt, true, { 1, 16383, 0, 0, 0 } },
        { "7 bytes: none", &sys, 7, false, std::nullopt, true, { 0, 0, 0, 0, 0 } },
        { "identity", &identity, identity.size(), false, std::nullopt, false, { 0, 0, 0, 0, 0 } },
        { "5 bytes", &sys, 5, false, std::nullopt, false, { 0, 0, 0, 0, 0 } },
    };
    for (auto& c : cases)
    {
        std::unique_ptr<juce::uint8[]> exact (new juce::uint8[c.size + 1]);
        std::copy (c.reply->begin(), c.reply->begin() + (std::ptrdiff_t) c.size, exact.get());

        juce::uint8 pair[2] = { 0xEE, 0xEE };
        EXPECT_EQ (AcknowledgeMatches (exact.get(), (int) c.size, pair), c.ackMatches) << c.what;

        SYSTEM_INFO info;
        for (auto& v : info.values)
            v = 999; // cleared by every call
        juce::uint8 pairEx[2] = { 0xEE, 0xEE };
        // True means system information only. For an acknowledgement the call returns false and
        // still fills pairEx, so a caller has to look at the pair as well as the result.
        EXPECT_EQ (ParseAcknowledgeEx (exact.get(), (int) c.size, info, pairEx), c.sysInfo) << c.what;
        EXPECT_EQ (std::vector<int> (info.values, info.values + 5), c.values) << c.what;

        // Without an acknowledgement both pairs must keep their 0xEE markers.
        auto expected = c.ackBytes.value_or (std::pair { 0xEE, 0xEE });
        EXPECT_EQ (pair[0], expected.first) << c.what;
        EXPECT_EQ (pair[1], expected.second) << c.what;
        EXPECT_EQ (pairEx[0], expected.first) << c.what;
        EXPECT_EQ (pairEx[1], expected.second) << c.what;
    }

    // A caller that only wants the yes or no may pass null for the pair.
    EXPECT_TRUE (AcknowledgeMatches (toMessage (ack), nullptr));
    SYSTEM_INFO info;
    EXPECT_FALSE (ParseAcknowledgeEx (nullptr, 18, info, nullptr));
}

TEST (DeviceIdentity, DisplayNamesAndFirmwareTexts)
{
    SYSTEM_INFO revB;
    // 1024 in the fifth value is what selects the rev B name on model 16.
    revB.values[4] = 1024;
    SYSTEM_INFO revA;

    struct Case { int model; int major; int minor; const SYSTEM_INFO* sys; const char* name; const char* firmware; bool known; };
    // On model 17, 0x45 is 0x40 + 5: the 0x40 bit adds the beta suffix and 5 is the major version.
    // Models 6 and 7 carry a firmware family in the major number: 25 is Halcyon 25 - 20 = 5, 32 is
    // Vela 32 - 30 = 2, and 30 still counts as Halcyon 10. Model 3 shows its 20 unchanged. An
    // unknown model returns false but gets a usable name and version all the same.
    const Case cases[] = {
        { 17, 5, 4, nullptr, "TK7", "5.04", true },
        { 17, 0x45, 2, nullptr, "TK7", "5.02 - beta", true },
        { 17, 12, 0, nullptr, "TK7", "12.00", true },
        { 16, 1, 5, &revB, "Orbis Neo rev B", "1.05", true },
        { 16, 1, 5, &revA, "Orbis Neo", "1.05", true },
        { 16, 1, 5, nullptr, "Orbis Neo", "1.05", true },
        { 21, 2, 30, &revB, "GN2", "2.30", true },          // rev B is for model 16 only
        { 7, 25, 10, nullptr, "Orbis Two L Plus", "Halcyon 5.10", true },
        { 7, 32, 0, nullptr, "Orbis Two L Plus", "Vela 2.00", true },
        { 6, 21, 0, nullptr, "Orbis Two L", "Halcyon 1.00", true },
        { 6, 30, 99, nullptr, "Orbis Two L", "Halcyon 10.99", true },
        { 3, 20, 5, nullptr, "Orbis Two", "20.05", true },
        { 10, 2, 3, nullptr, "DW4 rev B", "2.03", true },
        { 9, 1, 50, nullptr, "Device Id 9", "1.50", false },
    };
    for (auto& c : cases)
    {
        auto info = identify (c.model, c.major, c.minor);
        juce::String name, firmware;
        EXPECT_EQ (GetDeviceDisplayName (info, name, firmware, c.sys), c.known) << c.model;
        EXPECT_EQ (name, c.name) << c.model;
        EXPECT_EQ (firmware, c.firmware) << c.model << " " << c.major << "." << c.minor;
    }
}

TEST (DeviceIdentity, TranslatableModels)
{
    struct Case { int a; int b; bool usable; bool translate; };
    // Two different models work only if both can be translated; equal models need no translation,
    // so 5 with 5 is usable although 5 with 17 is not.
    const Case cases[] = {
        { 17, 18, true, true },
        { 3, 21, true, true },
        { 17, 5, false, false },
        { 5, 17, false, false },
        { 5, 5, true, false },
        { 17, 17, true, false },
        { 0, 1, false, false },
    };
    for (auto& c : cases)
    {
        // Starts as the opposite of the expected value, so the call has to write the flag even
        // when it refuses the pair.
        bool translate = ! c.translate;
        EXPECT_EQ (CanTranslateModels (c.a, c.b, translate), c.usable) << c.a << " -> " << c.b;
        EXPECT_EQ (translate, c.translate) << c.a << " -> " << c.b;
    }
}

TEST (DeviceIdentity, RequestsCarryTheGivenModel)
{
    juce::MidiMessage m;
    BuildDeviceInfoRequest (m, 0x11);
    // 1C is the checksum: F0, 00, 01, 74, 11 and 08 combined with XOR give 9C, and the low seven
    // bits are 1C.
    EXPECT_EQ (hex (toBytes (m)), "F0 00 01 74 11 08 1C F7");
    // The same message object is used again, so the second build must replace the first one's
    // bytes.
    BuildSystemInfoRequest (m, 0x12);
    EXPECT_EQ (hex (toBytes (m)), hex (frame (0x12, 0x47)));
}
