// The device manager's reading of the unit's replies, and the preparation of
// preset data (another model's preset, another destination) before sending.
#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "link/DeviceMessage.h"
#include "link/PresetDump.h"
#include "model/EffectManager.h"
#include "model/PresetTranslator.h"
#include "ReplyTestHelpers.h"

#include <gtest/gtest.h>

#include <cstring>

using tk7sim::Bytes;

namespace
{
/** "Converts" by taking the source as it is for the target model. */
struct SiblingTranslator : PresetTranslator
{
    // With succeeds false the && stops before CopySource, so nothing is copied and the caller sees
    // a failed conversion.
    bool Convert (uint8_t targetModel) override { return succeeds && CopySource (targetModel); }
    bool succeeds = true;
};

// Holds a device manager together with the objects it is given pointers to. dm is declared last,
// so it is destroyed first, while effects and config still exist.
struct Parsers
{
    // The translator belongs to the caller and has to outlive this object; null stands for a
    // device manager without one.
    explicit Parsers (PresetTranslator* translator = nullptr)
    {
        OstraDeviceContext context;
        context.effectManager = &effects;
        context.configuration = &config;
        context.presetTranslator = translator;
        dm = std::make_unique<TK7DeviceManager> (context);
    }

    /** The status is known and block `effectId` sits in a cell on `channel`. */
    void PlaceBlock (uint16_t effectId, int32_t channel)
    {
        dm->statusValid = true;
        dm->blocks[5].effectId = effectId;
        dm->blocks[5].channel = channel;
    }

    TK7EffectManager effects;
    TK7GlobalConfiguration config;
    std::unique_ptr<TK7DeviceManager> dm;
};

// Builds a complete dump in which payload byte i is i * 7 + 1 modulo 256: byte 0 is 1, byte 1 is 8
// and byte 37 is 4 (260 - 256). No value repeats within 256 bytes, so a moved or lost byte shows
// up in a comparison.
juce::MemoryBlock PresetStream (int model, int bank, int slot, int words = 64)
{
    juce::MemoryBlock data ((size_t) words * 2);
    auto* d = static_cast<uint8_t*> (data.getData());
    for (int i = 0; i < words * 2; ++i)
        d[i] = (uint8_t) (i * 7 + 1);
    juce::MemoryBlock stream;
    EXPECT_TRUE (BuildPresetDumpStream (stream, bank, slot, data, model));
    return stream;
}
} // namespace

TEST (ReplyParsers, DiscoveryRecordsTheModelThatAcknowledged)
{
    // The model comes from the frame of the reply, 0x12, not from the request, which goes out with
    // 0x7F. It counts only if the function is 0x64 and the second payload byte, the error, is 0.
    struct Case
    {
        const char* what;
        Bytes reply;
        bool known;
    };
    const Case cases[] = {
        { "acknowledged", tk7sim::Frame (0x12, 0x64, { 0x00, 0x00 }), true },
        { "acknowledged with an error", tk7sim::Frame (0x12, 0x64, { 0x00, 0x05 }), false },
        { "another function", tk7sim::Frame (0x12, 0x08, { 0x00, 0x00 }), false },
        { "too short", { 0xF0, 0x00, 0x01, 0x74, 0x12, 0x64, 0xF7 }, false },
    };
    for (const auto& c : cases)
    {
        Parsers p;
        std::unique_ptr<DeviceMessage> request (EndedRequest (tk7sim::Frame (0x7F, 0x00, {}), { c.reply }));
        p.dm->HandleDiscoveryReply (request.get());
        EXPECT_EQ (p.dm->modelKnown, c.known) << c.what;
        EXPECT_EQ (p.dm->discoveredModelId, c.known ? 0x12 : 0) << c.what;
    }
}

TEST (ReplyParsers, AnIdentityIsTakenOnlyWhenItCanBeRead)
{
    Parsers p;
    // Four bytes come before the name, and the first of them is the firmware's major number.
    Bytes payload { 0x43, 0x01, 0x00, 0x00 };
    const auto name = tk7sim::TextBlock ("Stage Left", 32);
    payload.insert (payload.end(), name.begin(), name.end());
    std::unique_ptr<DeviceMessage> good (
        EndedRequest (tk7sim::Frame (0x11, 0x08, {}), { tk7sim::Frame (0x11, 0x08, payload) }));
    p.dm->HandleIdentityReply (good.get());
    EXPECT_TRUE (p.dm->identified);
    EXPECT_EQ (p.dm->deviceInfo.firmwareMajor, 0x43u);
    EXPECT_EQ (p.dm->deviceInfo.GetDeviceName(), "Stage Left");

    // A reply of another model that is too short leaves everything as it was.
    Parsers q;
    // The device is set to 0x11 while the reply comes from 0x10, so a handler that stored the
    // model before checking the length would be caught.
    q.dm->deviceInfo.modelId = 0x11;
    std::unique_ptr<DeviceMessage> bad (
        EndedRequest (tk7sim::Frame (0x11, 0x08, {}), { tk7sim::Frame (0x10, 0x08, { 1, 2 }) }));
    q.dm->HandleIdentityReply (bad.get());
    EXPECT_FALSE (q.dm->identified);
    EXPECT_EQ (q.dm->deviceInfo.modelId, 0x11);
}

TEST (ReplyParsers, ValueRepliesStoreTheValueAndSetTheNameAndTheRefreshFlag)
{
    // Forty characters without a terminator, of which deviceName keeps the first 31.
    Bytes longText (40, 'N');
    struct Case
    {
        const char* what;
        uint32_t effect, param, value, status;
        Bytes data;
        juce::String deviceName;
        bool editorRefresh;
    };
    const Case cases[] = {
        { "the unit's name", 1, 1334, 0, 0, tk7sim::TextBlock ("Studio", 7), "Studio", false },
        { "a name of 40 bytes", 1, 1334, 0, 0, longText, juce::String::repeatedString ("N", 31), false },
        { "an error reply", 1, 1334, 0, 3, tk7sim::TextBlock ("Studio", 7), "unchanged", false },
        { "editor refresh on", 1, 14877, tk7sim::FloatBits (1.0f), 0, {}, "unchanged", true },
        { "editor refresh off", 1, 14877, 0, 0, {}, "unchanged", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Parsers p;
        p.dm->deviceName = "unchanged";
        // In the two editor cases the flag starts at the opposite of what is expected, so the
        // handler has to change it: it begins false for "on" and true for "off". The other cases
        // begin and end at false.
        p.dm->editorRefresh = ! c.editorRefresh && c.status == 0 && c.param == 14877;
        p.dm->HandleParamValueReply (ToMidi (GenericReply (26, c.effect, c.param, c.value, c.data, c.status)));
        EXPECT_EQ (p.dm->deviceName, c.deviceName);
        EXPECT_EQ (p.dm->editorRefresh, c.editorRefresh);
    }

    // Stored under the channel of the block that holds the effect, 0 while the status is unknown.
    for (bool statusKnown : { true, false })
    {
        Parsers p;
        p.PlaceBlock (70, 2);
        // Has to follow PlaceBlock, which sets statusValid to true. With the flag false the block
        // is still listed on channel 2, yet the value must be filed under channel 0.
        p.dm->statusValid = statusKnown;
        p.dm->HandleParamValueReply (ToMidi (GenericReply (26, 70, 5, tk7sim::FloatBits (0.5f),
                                                          tk7sim::TextBlock ("3.5 dB", 7))));
        // An index reply carries the plain integer 4, where the value reply carries the bit
        // pattern of a float.
        p.dm->HandleParamIndexReply (ToMidi (GenericReply (27, 70, 6, 4)));
        PARAM_VALUE value, index;
        ASSERT_TRUE (p.effects.GetParamValue (70, 5, statusKnown ? 2 : 0, value));
        EXPECT_EQ (value.displayText, "3.5 dB");
        EXPECT_STREQ (value.text, "3.5 dB");
        EXPECT_FLOAT_EQ (value.value, 0.5f);
        ASSERT_TRUE (p.effects.GetParamValue (70, 6, statusKnown ? 2 : 0, index));
        EXPECT_EQ (index.valueIndex, 4);
    }
}

TEST (ReplyParsers, AvailabilityFollowsTheSignOfTheValueOrTheError)
{
    // A value of zero or more means available with status 0, and a negative one gives status 2. A
    // non-zero error overrides the value: value 0 with error 7 is unavailable with status 7.
    struct Case
    {
        int32_t value;
        uint32_t status;
        bool available;
        int32_t availabilityStatus;
    };
    for (const auto& c : { Case { -1, 0, false, 2 }, Case { 0, 0, true, 0 }, Case { 17, 0, true, 0 },
                           Case { 0, 7, false, 7 } })
    {
        Parsers p;
        // Both fields start at something the case does not expect, so a handler that wrote nothing
        // would fail.
        p.dm->insertAvailable = ! c.available;
        p.dm->insertAvailabilityStatus = 99;
        p.dm->HandleEffectAvailReply (ToMidi (GenericReply (56, 0, 0, (uint32_t) c.value, {}, c.status)));
        EXPECT_EQ (p.dm->insertAvailable, c.available) << c.value << " status " << c.status;
        EXPECT_EQ (p.dm->insertAvailabilityStatus, c.availabilityStatus) << c.value << " status " << c.status;
    }
}

TEST (ReplyParsers, APresetOfASiblingModelIsConvertedAndAnyOtherRefused)
{
    struct Case
    {
        const char* what;
        uint8_t device, preset;
        bool withTranslator, converts;
        bool accepted;
        uint8_t modelAfter;
    };
    // Model 18 is converted for a device of model 17 only by a translator that succeeds. Device 8
    // refuses the same preset although its translator would succeed, and device 17 refuses preset
    // 6 under the same conditions.
    const Case cases[] = {
        { "the device's own model", 17, 17, true, true, true, 17 },
        { "a sibling, converted", 17, 18, true, true, true, 17 },
        { "a sibling, conversion fails", 17, 18, true, false, false, 18 },
        { "a sibling, no translator", 17, 18, false, true, false, 18 },
        { "an older device takes no foreign preset", 8, 18, true, true, false, 18 },
        { "an unrelated model", 17, 6, true, true, false, 6 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        SiblingTranslator translator;
        translator.succeeds = c.converts;
        Parsers p (c.withTranslator ? &translator : nullptr);
        p.dm->deviceInfo.modelId = c.device;
        auto data = PresetStream (c.preset, 0, 9);
        const auto before = data;

        EXPECT_EQ (p.dm->AcceptForeignPreset (data), c.accepted);
        EXPECT_EQ (static_cast<const uint8_t*> (data.getData())[4], c.modelAfter);
        PRESET_DUMP original, now;
        ASSERT_TRUE (ParsePresetDumpStream (before.getData(), before.getSize(), original));
        ASSERT_TRUE (ParsePresetDumpStream (data.getData(), data.getSize(), now));
        // The payloads are compared after parsing, since a converted stream differs from its
        // source at least in the model byte at offset 4. Where that byte stays, the whole stream
        // must be identical.
        EXPECT_EQ (now.data, original.data);
        if (c.modelAfter == c.preset)
        {
            EXPECT_EQ (data, before);
        }
    }

    Parsers p;
    // The second block has the expected first bytes but ends with the model byte. The sizes are
    // given as numbers because a zero byte inside a literal would end it early as a C string.
    juce::MemoryBlock notOurs ("\xF0\x43\x10\x01\x02\xF7", 6), tooShort ("\xF0\x00\x01\x74\x11", 5);
    EXPECT_FALSE (p.dm->AcceptForeignPreset (notOurs));
    EXPECT_FALSE (p.dm->AcceptForeignPreset (tooShort));
}

TEST (ReplyParsers, RetargetingRewritesOnlyTheHeader)
{
    Parsers p;
    // A count of 1500 is 11 * 128 + 92 and so needs two of the three septets in the header; the
    // default of 64 words would fit in one.
    auto data = PresetStream (0x11, 0, 3, 1500);
    const auto before = data;
    ASSERT_TRUE (p.dm->RetargetPresetDump (1, 5, data));

    PRESET_DUMP dump, original;
    ASSERT_TRUE (ParsePresetDumpStream (data.getData(), data.getSize(), dump));
    ASSERT_TRUE (ParsePresetDumpStream (before.getData(), before.getSize(), original));
    EXPECT_EQ (dump.bank, 1);
    EXPECT_EQ (dump.slot, 5);
    EXPECT_EQ (dump.wordCount, original.wordCount);
    ASSERT_EQ (data.getSize(), before.getSize());
    const int headerSize = 13; // F0 00 01 74 11 77, bank, slot, three septets of word count, checksum, F7
    // Bank, slot and checksum lie within the first 13 bytes, so everything from offset 13 on must
    // be untouched.
    EXPECT_EQ (std::memcmp (data.begin() + headerSize, before.begin() + headerSize, data.getSize() - headerSize), 0);

    // Refused, and left as it was: no end to the first message, or no header first.
    juce::MemoryBlock unended (data.getData(), 10);
    // Ten bytes stop inside the word count, before the F7 at offset 12.
    const auto unendedBefore = unended;
    EXPECT_FALSE (p.dm->RetargetPresetDump (1, 5, unended));
    EXPECT_EQ (unended, unendedBefore);
    juce::MemoryBlock dataFirst (before.begin() + headerSize, before.getSize() - headerSize);
    const auto dataFirstBefore = dataFirst;
    EXPECT_FALSE (p.dm->RetargetPresetDump (1, 5, dataFirst));
    EXPECT_EQ (dataFirst, dataFirstBefore);
}

TEST (ReplyParsers, ABlankNameBecomesEmptyAndAnyOtherStaysAsItIs)
{
    struct Case
    {
        const char* name;
        const char* after;
    };
    for (const auto& c : { Case { "                                ", "<EMPTY>" }, Case { "", "<EMPTY>" },
                           Case { " \t ", "<EMPTY>" }, Case { " A", " A" }, Case { "Lead  ", "Lead  " } })
    {
        char name[32] {};
        // A name of 32 characters fills the field and leaves no room for a terminator, so the copy
        // is capped at 32 and the result is compared as bytes, not as a string.
        std::memcpy (name, c.name, std::min<size_t> (std::strlen (c.name), 32));
        char expected[32] {};
        std::memcpy (expected, c.after, std::strlen (c.after));
        NormalizeBlankName (name);
        // The replacement text takes 7 bytes and the other 25 must be zero, so spaces left behind
        // it would fail the check.
        EXPECT_EQ (std::memcmp (name, expected, 32), 0) << "'" << c.name << "'";
    }
}
