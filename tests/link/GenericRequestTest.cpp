/*
 * Tests the generic request messages in both directions: building them from a record, and reading
 * replies back into one. Since requests and replies share one layout, makeGeneric builds with the
 * codec and its result is fed to the parsers as if a unit had answered. Fixed byte strings and
 * sizes pin the layout itself, which a round trip alone could not. The later tests fill records
 * and outputs with marker values first, so a field that was left alone can be told from one that
 * was written.
 */
#include "link/GenericRequest.h"
#include "LinkTestHelpers.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

using namespace linktest;
using tk7test::bytes;

namespace
{
/** A generic message as the unit would send it (requests and replies share the
    layout; the extra field carries the status). */
Bytes makeGeneric (juce::uint32 sub, juce::uint32 effect, juce::int32 param, juce::uint32 value,
                   juce::uint32 status, const Bytes& data = {}, juce::uint8 model = 0x11)
{
    auto request = std::make_unique<GENERIC_REQUEST::REQUEST_HALF>();
    request->subFunction = sub;
    request->effectId = effect;
    request->paramId = param;
    request->value = value;
    request->extra = status;
    request->dataLength = (int) data.size();
    // std::copy does not check the size of the target, so data must fit the record's array; the
    // longest block used here is 1024 bytes.
    std::copy (data.begin(), data.end(), request->data);

    // A codec without a record still builds when the request is passed in explicitly, as it is
    // here.
    GenericRequestCodec codec (nullptr, model);
    juce::MidiMessage m;
    codec.BuildGenericRequest (&m, request.get());
    return toBytes (m);
}

Bytes text (const std::string& s) { return Bytes (s.begin(), s.end()); }

/** Parses into a fresh heap buffer of exactly the given bytes, so reading past
    them is caught by the address sanitizer. */
std::unique_ptr<GENERIC_REQUEST::REPLY_HALF> parse (const Bytes& b)
{
    auto reply = std::make_unique<GENERIC_REQUEST::REPLY_HALF>();
    std::unique_ptr<juce::uint8[]> exact (new juce::uint8[b.size() + 1]);
    std::copy (b.begin(), b.end(), exact.get());
    ParseGenericReply (b.empty() ? nullptr : exact.get(), (int) b.size(), *reply);
    return reply;
}
} // namespace

TEST (GenericRequest, WireLayoutOfARequest)
{
    // Set parameter 5 of effect 37 to 0.5 (0x3F000000).
    auto m = makeGeneric (9, 37, 5, FloatToGenericValue (0.5f), 0);
    ASSERT_EQ (m.size(), 23u);
    // After the 6 header bytes come sub-function, effect and parameter (2 bytes each), value (5),
    // extra (2) and data length (2), 21 in all; checksum and F7 make 23. Numbers go out in groups
    // of 7 bits, lowest first. 0x3F000000 has nothing in its low 21 bits, then 0x78, then 3, hence
    // 00 00 00 78 03.
    EXPECT_EQ (hex (Bytes (m.begin(), m.begin() + 21)),
               "F0 00 01 74 11 01 09 00 25 00 05 00 00 00 00 78 03 00 00 00 00");
    EXPECT_TRUE (SysExChecksumMatches (m.data(), (int) m.size()));
    EXPECT_EQ (m.back(), 0xF7);

    // The largest values that fit: 0x3FFF fills two groups of 7 bits. A 32-bit value fills four
    // groups and leaves 4 bits for the fifth, so its last byte is 0F.
    auto minusOne = makeGeneric (0x3FFF, 0x3FFF, 0x3FFF, 0xFFFFFFFFu, 0);
    EXPECT_EQ (hex (Bytes (minusOne.begin() + 6, minusOne.begin() + 17)), "7F 7F 7F 7F 7F 7F 7F 7F 7F 7F 0F");

    struct Case { int dataLength; size_t size; };
    // Data is packed 8 bits into 7, rounded up, on top of the 23 fixed bytes. One byte takes 2,
    // giving 25; 7 bytes take exactly 8, giving 31; 1024 bytes are 8192 bits and take 1171, giving
    // 1194.
    for (auto c : { Case { 0, 23 }, Case { 1, 25 }, Case { 7, 31 }, Case { 32, 60 }, Case { 1024, 1194 } })
    {
        auto b = makeGeneric (72, 0, 0, 0, 0, Bytes ((size_t) c.dataLength, 0xA5));
        EXPECT_EQ (b.size(), c.size) << c.dataLength;
        // The length field at offset 19 holds the number of bytes before packing, not the packed
        // size on the wire.
        EXPECT_EQ (ReadSeptets (b.data(), (int) b.size(), 19, 2), (juce::uint32) c.dataLength);
    }
}

TEST (GenericRequest, DataLengthOutsideTheRangeIsClamped)
{
    auto request = std::make_unique<GENERIC_REQUEST::REQUEST_HALF>();
    GenericRequestCodec codec (nullptr, 0x11);
    juce::MidiMessage m;

    // 5000 is cut to the maximum of 1024, which gives the 1194 bytes of a full message. A negative
    // length counts as 0 and gives the bare 23.
    request->dataLength = 5000;
    codec.BuildGenericRequest (&m, request.get());
    EXPECT_EQ (m.getRawDataSize(), 1194);

    request->dataLength = -3;
    codec.BuildGenericRequest (&m, request.get());
    EXPECT_EQ (m.getRawDataSize(), 23);

    // Nothing is built without a message or a request.
    juce::MidiMessage untouched (0x90, 1, 2);
    codec.BuildGenericRequest (nullptr, request.get());
    codec.BuildGenericRequest (&untouched, nullptr);
    codec.BuildGenericRequest (untouched); // no record
    EXPECT_EQ (untouched.getRawDataSize(), 3);
}

TEST (GenericRequest, BuiltMessagesParseBackUnchanged)
{
    // The lengths lie around multiples of 7, where the packing starts a new byte, and around the
    // limits 0 and 1024.
    for (int n : { 0, 1, 2, 6, 7, 8, 31, 32, 33, 500, 1023, 1024 })
    {
        auto data = noise ((size_t) n, 0xFF, n + 3);
        // The value has its top bit set and uses all 32 bits, so a lost fifth group or a sign
        // extension would show.
        auto m = makeGeneric (0x1234, 201, 0x2ABC, 0x89ABCDEFu, 0, data);
        auto r = parse (m);
        EXPECT_EQ (r->status, 0u) << n;
        EXPECT_EQ (r->subFunction, 0x1234u);
        EXPECT_EQ (r->effectId, 201u);
        EXPECT_EQ (r->paramId, 0x2ABCu);
        EXPECT_EQ (r->value, 0x89ABCDEFu);
        ASSERT_EQ (r->dataLength, n);
        EXPECT_TRUE (std::equal (data.begin(), data.end(), r->data)) << n;
        // The record starts zeroed, so a non-zero byte past n would mean that the parser wrote
        // beyond the announced data.
        EXPECT_TRUE (std::all_of (r->data + n, r->data + kGenericMaxDataLength, [] (auto v) { return v == 0; })) << n;
    }
}

TEST (GenericRequest, BadRepliesYieldStatusOneAndNoData)
{
    const auto good = makeGeneric (42, 0, 0, 7, 0, text ("Name"));
    auto badFunction = good;
    badFunction[5] = 0x02;
    auto notSysEx = good;
    notSysEx[0] = 0x90;
    auto announces1025 = makeGeneric (72, 0, 0, 0, 0, Bytes (1024, 0x11));
    // The length is patched in after building, because the builder would clamp 1025 to 1024 and
    // the bad announcement would never reach the parser.
    WriteSeptets (announces1025.data() + 19, 1025, 2);
    auto big = makeGeneric (72, 0, 0, 0, 0, Bytes (1024, 0x11));

    struct Case { const char* what; Bytes message; };
    // The last two cases announce 1024 bytes, which need 1171 packed bytes after the first 21. One
    // has 1079 and the other 1170, so even a single missing byte rejects the whole reply.
    const Case cases[] = {
        { "empty", {} },
        { "21 bytes", Bytes (good.begin(), good.begin() + 21) },
        { "function 0x02", badFunction },
        { "not F0", notSysEx },
        { "announces 1025 bytes", announces1025 },
        { "shorter than its data", Bytes (big.begin(), big.begin() + 1100) },
        { "one septet missing", Bytes (big.begin(), big.begin() + 21 + 1170) },
    };
    for (auto& c : cases)
    {
        auto r = parse (c.message);
        EXPECT_EQ (r->status, 1u) << c.what;
        EXPECT_EQ (r->dataLength, 0) << c.what;
    }

    GENERIC_REQUEST::REPLY_HALF reply;
    // Starts at 0 so that the 1 checked below can only come from the parser. The length of 100
    // must not make it read through the null pointer.
    reply.status = 0;
    ParseGenericReply (nullptr, 100, reply);
    EXPECT_EQ (reply.status, 1u);

    // Without checksum and F7 the packed data is still all there: accepted.
    auto r = parse (Bytes (big.begin(), big.begin() + 21 + 1171));
    EXPECT_EQ (r->status, 0u);
    EXPECT_EQ (r->dataLength, 1024);
}

TEST (GenericRequest, ReplyWithoutDataLeavesTheDataArea)
{
    auto reply = std::make_unique<GENERIC_REQUEST::REPLY_HALF>();
    // Marks the data area. A reply without data sets dataLength to 0 but leaves the old bytes in
    // place, so a caller has to go by dataLength and not by the contents.
    std::fill (std::begin (reply->data), std::end (reply->data), 0x5A);
    reply->dataLength = 9;
    auto m = makeGeneric (23, 40, 0, 12, 0);
    ParseGenericReply (m.data(), (int) m.size(), *reply);
    EXPECT_EQ (reply->status, 0u);
    EXPECT_EQ (reply->value, 12u);
    EXPECT_EQ (reply->dataLength, 0);
    EXPECT_EQ (reply->data[0], 0x5A);

    m = makeGeneric (23, 40, 0, 12, 26);
    ParseGenericReply (m.data(), (int) m.size(), *reply);
    EXPECT_EQ (reply->status, 26u); // a unit's error code comes through
}

TEST (GenericRequest, ThinBuildersFillTheirFields)
{
    using Builder = std::function<void (GenericRequestCodec&, juce::MidiMessage&)>;
    struct Case
    {
        const char* name;
        Builder build;
        // Expected sub-functions for models 0x11, 0x10 and 0x12, in this order, not in ascending
        // order. Swapping columns would go unnoticed in most rows, where all three are equal.
        juce::uint32 sub11, sub10, sub12;
        juce::uint32 effect;
        juce::uint32 param;
        std::optional<juce::uint32> value; // empty: not set by the builder
        Bytes data;
    };
    // Names go out as 32 characters padded with spaces: 4 letters and 28 spaces. The preset case
    // passes "Lead \t" and expects the same bytes, so whitespace at the end is trimmed before
    // padding.
    const auto name32 = text ("Lead" + std::string (28, ' '));
    // Only EffectSwap and GetSongRequest have numbers that depend on the model. An empty value
    // column means that the builder leaves the record's value as it was.
    const Case cases[] = {
        { "SceneChange", [] (auto& c, auto& m) { c.BuildSceneChange (m, 5); }, 36, 36, 36, 0, 1, 5, {} },
        { "PresetSave", [] (auto& c, auto& m) { c.BuildPresetSave (m, 300); }, 38, 38, 38, 0, 0, 300, {} },
        { "PresetChange", [] (auto& c, auto& m) { c.BuildPresetChange (m, 511); }, 39, 39, 39, 0, 0, 511, {} },
        { "PresetName", [] (auto& c, auto& m) { c.BuildPresetName (m, "Lead \t"); }, 40, 40, 40, 0, 0, {}, name32 },
        { "SceneName", [] (auto& c, auto& m) { c.BuildSceneName (m, 6, "Lead"); }, 43, 43, 43, 0, 6, {}, name32 },
        { "GridSetPosition", [] (auto& c, auto& m) { c.BuildGridSetPosition (m, 77); }, 48, 48, 48, 0, 0, 77, {} },
        { "EffectInsert", [] (auto& c, auto& m) { c.BuildEffectInsert (m, 101); }, 50, 50, 50, 101, 0, {}, {} },
        { "EffectDelete", [] (auto& c, auto& m) { c.BuildEffectDelete (m); }, 51, 51, 51, 0, 0, {}, {} },
        { "EffectReset", [] (auto& c, auto& m) { c.BuildEffectReset (m, 102); }, 52, 52, 52, 102, 0, {}, {} },
        { "EffectMove", [] (auto& c, auto& m) { c.BuildEffectMove (m, 0x1234); }, 54, 54, 54, 0, 0, 0x1234, {} },
        { "EffectAvail", [] (auto& c, auto& m) { c.BuildEffectAvail (m, 46); }, 56, 56, 56, 0, 0, 46, {} },
        { "EffectSetChannel", [] (auto& c, auto& m) { c.BuildEffectSetChannel (m, 37, 3); }, 22, 22, 22, 37, 0, 3, {} },
        { "EffectBypassSet", [] (auto& c, auto& m) { c.BuildEffectBypassSet (m, 38, 1); }, 18, 18, 18, 38, 0, 1, {} },
        { "EffectBypassToggle", [] (auto& c, auto& m) { c.BuildEffectBypassToggle (m, 39); }, 20, 20, 20, 39, 0, {}, {} },
        { "EffectChannelCopy", [] (auto& c, auto& m) { c.BuildEffectChannelCopy (m, 40, 0, 2); }, 78, 78, 78, 40, 0, {}, bytes ({ 0, 2 }) },
        { "EffectSwap", [] (auto& c, auto& m) { c.BuildEffectSwap (m, 41, 1, 2, 3); }, 122, 122, 129, 41, 0, {}, bytes ({ 1, 2, 3 }) },
        { "GetSongRequest", [] (auto& c, auto& m) { c.BuildGetSongRequest (m, 1023); }, 159, 104, 164, 0, 0, 1023, {} },
    };

    for (auto& c : cases)
    {
        // 0x14 and 0x03 have no column in the table: for them the message is still built, with
        // sub-function 0.
        for (auto model : { 0x10, 0x11, 0x12, 0x14, 0x03 })
        {
            // The previous request leaves a value and a long data block behind.
            auto record = std::make_unique<GENERIC_REQUEST>();
            // The markers show what each builder resets. A builder that does not set the value
            // sends 0xDEAD on, but the old data length of 100 must never survive, or stale 0xEE
            // bytes would go out.
            record->request.value = 0xDEAD;
            record->request.dataLength = 100;
            std::fill (std::begin (record->request.data), std::end (record->request.data), 0xEE);

            GenericRequestCodec codec (record.get(), (juce::uint8) model);
            juce::MidiMessage m;
            c.build (codec, m);
            auto b = toBytes (m);
            ASSERT_GE (b.size(), 23u) << c.name;
            EXPECT_EQ (b[4], model) << c.name;
            EXPECT_TRUE (SysExChecksumMatches (b.data(), (int) b.size())) << c.name;

            auto r = parse (b);
            const juce::uint32 expectedSub = model == 0x10 ? c.sub10 : model == 0x11 ? c.sub11 : model == 0x12 ? c.sub12 : 0;
            EXPECT_EQ (r->subFunction, expectedSub) << c.name << " model " << model;
            EXPECT_EQ (r->effectId, c.effect) << c.name;
            EXPECT_EQ (r->paramId, c.param) << c.name;
            EXPECT_EQ (r->value, c.value.value_or (0xDEAD)) << c.name;
            EXPECT_EQ (r->status, 0u) << c.name; // the extra field stays 0
            // Has to stop the test on a mismatch, since the comparison below relies on both
            // lengths being equal.
            ASSERT_EQ (r->dataLength, (int) c.data.size()) << c.name;
            EXPECT_TRUE (std::equal (c.data.begin(), c.data.end(), r->data)) << c.name;
        }
    }

    // Without a record nothing is built.
    GenericRequestCodec none (nullptr, 0x11);
    juce::MidiMessage untouched (0x90, 1, 2);
    none.BuildPresetChange (untouched, 3);
    EXPECT_EQ (untouched.getRawDataSize(), 3);
}

TEST (GenericRequest, ModelSubFunctionTable)
{
    struct Case { int row; int model; int expected; };
    // MODEL_SUBFUNCTION_ROWS is one past the last row and -1 lies before the first; like the
    // models 0x13 and 0x0F, they yield 0 instead of reading outside the table.
    const Case cases[] = {
        { SUBFUNCTION_SCENE_SWAP, 0x11, 156 },
        { SUBFUNCTION_WATCHED_VALUE_READ, 0x10, 132 },
        { SUBFUNCTION_NAM_NAME_READ, 0x12, 177 },
        { SUBFUNCTION_LINK_READ, 0x13, 0 },
        { SUBFUNCTION_LINK_WRITE, 0x0F, 0 },
        { MODEL_SUBFUNCTION_ROWS, 0x11, 0 },
        { -1, 0x11, 0 },
    };
    for (auto& c : cases)
        EXPECT_EQ (GetModelSubFunction (c.row, c.model), c.expected) << c.row << " / " << c.model;
}

TEST (GenericRequest, ReplyParsersReadNamesByTheirRules)
{
    std::string thirtyTwo = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";
    // The same reply goes through four parsers that differ in how they treat a missing terminator,
    // high bytes and overlong data. Each has its own expected column.
    struct Case
    {
        const char* what;
        Bytes data;
        std::string block;     // ParseGenericBlockReply
        std::string paramInfo; // ParseParamInfoReply
        std::string floatName; // ParseGenericFloatReply
        std::optional<std::string> name; // ParseGenericNameReply; none: empty and value not written
    };
    // Without a terminator, two parsers keep all 32 characters and two stop at 31. A high byte
    // inside the name is read as a character by the block and float parsers (0xE9 becomes C3 A9 in
    // UTF-8) and turned into a space by the others. With more than 32 bytes, only
    // ParseParamInfoReply gives up the name entirely. The literal "A\xC3\xA9" "B" is split because
    // a hex escape would otherwise swallow the B.
    const Case cases[] = {
        { "zero-terminated", concat ({ text ("Clean"), bytes ({ 0, 'x' }) }), "Clean", "Clean", "Clean", "Clean" },
        { "no zero in 32", text (thirtyTwo), thirtyTwo, thirtyTwo,
          thirtyTwo.substr (0, 31), thirtyTwo.substr (0, 31) },
        { "first byte high", concat ({ bytes ({ 0x80 }), text ("AB") }), "", " AB", "", std::nullopt },
        { "high byte inside", bytes ({ 'A', 0xE9, 'B' }), "A\xC3\xA9" "B", "A B", "A\xC3\xA9" "B", "A B" },
        { "longer than 32", text (thirtyTwo + "6789"), thirtyTwo, "", thirtyTwo.substr (0, 31),
          thirtyTwo.substr (0, 31) },
        { "no data", {}, "", "", "", "" },
    };

    for (auto& c : cases)
    {
        // Effect 7, parameter 8 and value 2.5 are the same for each case, so only the data decides
        // the name.
        auto reply = toMessage (makeGeneric (42, 7, 8, FloatToGenericValue (2.5f), 0, c.data));
        auto record = std::make_unique<GENERIC_REQUEST>();
        // Stale bytes of an earlier reply must not leak into a shorter one.
        std::fill (std::begin (record->reply.data), std::end (record->reply.data), 'Z');
        GenericRequestCodec codec (record.get(), 0x11);

        juce::uint32 value = 1;
        juce::String name = "old";
        EXPECT_EQ (ParseGenericBlockReply (codec, reply, value, name), 0u);
        EXPECT_EQ (name, juce::String::fromUTF8 (c.block.c_str())) << c.what;
        EXPECT_EQ (value, FloatToGenericValue (2.5f));

        juce::uint32 a = 0, b = 0;
        // All parsers write into the one reply area of the record, so the filler is laid again
        // before each call; otherwise leftovers of the previous parse could pass for a right
        // result.
        std::fill (std::begin (record->reply.data), std::end (record->reply.data), 'Z');
        EXPECT_EQ (codec.ParseParamInfoReply (reply, a, b, name), 0u);
        EXPECT_EQ (name, juce::String::fromUTF8 (c.paramInfo.c_str())) << c.what;
        EXPECT_EQ (a, 7u);
        EXPECT_EQ (b, 8u);

        float f = 0;
        std::fill (std::begin (record->reply.data), std::end (record->reply.data), 'Z');
        EXPECT_EQ (ParseGenericFloatReply (codec, reply, a, b, f, name), 0u);
        EXPECT_EQ (name, juce::String::fromUTF8 (c.floatName.c_str())) << c.what;
        // 2.5 has an exact binary form and travels as its bit pattern, so a plain comparison is
        // enough.
        EXPECT_EQ (f, 2.5f);

        // Reset so that the checks below can tell written from untouched. When the first byte is
        // high, the name is emptied but value stays 1; with no data at all, the name is also
        // empty, yet value is written.
        value = 1;
        name = "old";
        std::fill (std::begin (record->reply.data), std::end (record->reply.data), 'Z');
        EXPECT_EQ (ParseGenericNameReply (codec, reply, name, value), 0u);
        EXPECT_EQ (name, juce::String::fromUTF8 (c.name.value_or ("").c_str())) << c.what;
        EXPECT_EQ (value, c.name.has_value() ? FloatToGenericValue (2.5f) : 1u) << c.what;
    }
}

TEST (GenericRequest, ReplyParsersLeaveOutputsAloneOnFailure)
{
    struct Case { const char* what; Bytes message; juce::uint32 status; };
    // The first status is the unit's own code from the extra field; the others are the parser's 1.
    // The 1025 is again patched in after building, past the builder's clamp.
    const Case cases[] = {
        { "unit error", makeGeneric (42, 7, 8, 9, 26, text ("Name")), 26 },
        { "malformed", Bytes (21, 0xF0), 1 },
        { "1025 announced", [] { auto b = makeGeneric (42, 7, 8, 9, 0, Bytes (1024, 'a')); WriteSeptets (b.data() + 19, 1025, 2); return b; }(), 1 },
    };
    for (auto& c : cases)
    {
        auto record = std::make_unique<GENERIC_REQUEST>();
        GenericRequestCodec codec (record.get(), 0x11);
        auto reply = toMessage (c.message);
        // Each output starts with a different number, so a write to any of them, or a mix-up
        // between two, is visible after the four calls.
        juce::uint32 value = 111, a = 222, b = 333;
        float f = 4.0f;
        juce::String name = "old";

        EXPECT_EQ (ParseGenericBlockReply (codec, reply, value, name), c.status) << c.what;
        EXPECT_EQ (codec.ParseParamInfoReply (reply, a, b, name), c.status) << c.what;
        EXPECT_EQ (ParseGenericFloatReply (codec, reply, a, b, f, name), c.status) << c.what;
        EXPECT_EQ (ParseGenericNameReply (codec, reply, name, value), c.status) << c.what;
        EXPECT_EQ (value, 111u);
        EXPECT_EQ (a, 222u);
        EXPECT_EQ (b, 333u);
        EXPECT_EQ (f, 4.0f);
        EXPECT_EQ (name, "old");
    }

    // With no record to parse into, even a well-formed reply returns status 1 and leaves value
    // untouched.
    GenericRequestCodec none;
    juce::uint32 value = 5;
    juce::String name = "old";
    EXPECT_EQ (ParseGenericBlockReply (none, toMessage (makeGeneric (42, 0, 0, 1, 0)), value, name), 1u);
    EXPECT_EQ (value, 5u);
}
