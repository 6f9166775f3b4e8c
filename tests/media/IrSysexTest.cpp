// The device IR block's SysEx forms: the writers' layouts by model, the
// classic header's location, the joiners and what makes them fail, the
// float form, re-addressing, the Longform test, names, the cipher and XORs.
#include "MediaTestSupport.h"

#include "device/CabBanks.h"
#include "media/CipherKeys.h"
#include "media/IrSysex.h"
#include "sim/IrFixtures.h"

#include <gtest/gtest.h>

using namespace mediatest;
using tk7sim::Frame;
using tk7sim::GetSeptets;
using tk7sim::PutSeptets;

// Checks the writers against fixed sizes and against each message's own fields, without using the
// joiner, so an error shared by writer and joiner would still show up.
TEST (IrSysex, WritersLayOutEveryMessageAsTheModelReadsIt)
{
    const struct
    {
        const char* what;
        uint8_t model;
        bool banked;
        size_t words;
        // A data message has 6 leading bytes, 2 for the count, 5 for each word and 2 at the end.
        // With 256 words that is 1290 bytes, and with 32 words it is 170. For model 17, 2048 words
        // make 8 data messages, so the total is 12 + 8 * 1290 + 13 = 10345.
        size_t messages, headerSize, dataSize, totalSize;
    } cases[] = {
        { "model 17 classic", 17, false, 2048, 10, 12, 1290, 10345 },
        { "model 3 classic", 3, false, 2048, 66, 11, 170, 11 + 64 * 170 + 13 },
        { "model 8 classic", 8, false, 2048, 66, 12, 170, 12 + 64 * 170 + 13 },
        { "banked normal", 17, true, 2048, 10, 14, 1290, 10347 },
        { "banked Longform", 16, true, 65536, 258, 14, 1290, 14 + 256 * 1290 + 13 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto block = Block ("Layout", c.words == 65536 ? 0xB0 : 0x80, c.words);
        // The writers have to replace what the buffer holds. Appending would make the total size 5
        // bytes too large.
        juce::MemoryBlock out ("stale", 5);
        ASSERT_TRUE (c.banked ? BuildBankedIrSysex (block.getData(), block.getSize(), c.model, 2, 7, out)
                              : BuildIrSysex (block.getData(), block.getSize(), 2, 7, Device (c.model),
                                              System (0, 16), out));
        const auto messages = Split (out);
        ASSERT_EQ (messages.size(), c.messages);
        EXPECT_EQ (out.getSize(), c.totalSize);
        EXPECT_EQ (messages.front().size(), c.headerSize);
        EXPECT_EQ (messages.back().size(), 13u);
        for (size_t i = 0; i < messages.size(); ++i)
        {
            ASSERT_TRUE (tk7sim::IsValidFrame (messages[i].data(), messages[i].size())) << i;
            EXPECT_EQ (messages[i][4], c.model);
            // The first and last messages are the header and the end, with sizes of their own.
            // Those between them must all have the same length.
            if (i > 0 && i + 1 < messages.size())
            {
                EXPECT_EQ (messages[i].size(), c.dataSize) << i;
            }
        }
        // The end carries the XOR of every word of the block.
        uint32_t x = 0;
        for (size_t i = 0; i < c.words; ++i)
            x ^= WordAt (block, i);
        // Five septets hold 35 bits, enough for a 32-bit word. With 6 bytes before them and 2
        // after, the end message is 13 bytes long.
        EXPECT_EQ (GetSeptets (messages.back().data(), 13, 6, 5), x);
        if (c.banked)
        {
            // The banked header gives the count three septets because two reach only 16383, which
            // is too small for 65536.
            EXPECT_EQ (GetSeptets (messages[0].data(), 14, 9, 3), (uint32_t) c.words);
        }
    }

    // The Longform header carries 65536 as 00 00 04.
    const auto longBlock = Block ("Long", 0xB0, 65536);
    juce::MemoryBlock out;
    ASSERT_TRUE (BuildBankedIrSysex (longBlock.getData(), longBlock.getSize(), 17, 1, 2, out));
    const auto* h = static_cast<const uint8_t*> (out.getData());
    // Bank 1 takes one byte, slot 2 takes two septets with the low one first, and the count
    // follows as 0, 0, 4, since 4 * 16384 = 65536.
    EXPECT_EQ (Bytes (h + 6, h + 12), (Bytes { 1, 2, 0, 0, 0, 4 }));

    // Without a block nothing is written and the buffer keeps its content.
    juce::MemoryBlock kept ("kept", 4);
    EXPECT_FALSE (BuildIrSysex (nullptr, 8192, 2, 0, Device (17), {}, kept));
    EXPECT_FALSE (BuildBankedIrSysex (nullptr, 8192, 17, 2, 0, kept));
    EXPECT_EQ (kept, juce::MemoryBlock ("kept", 4));
}

// The last data message is not shortened when the words run out. Its count says how many words are
// real and zeros fill the rest.
TEST (IrSysex, AShortLastClassicMessageKeepsItsFullLengthAndCount)
{
    const auto block = Block ("Short", 0x80, 600);
    juce::MemoryBlock out;
    ASSERT_TRUE (BuildIrSysex (block.getData(), block.getSize(), 2, 5, Device (17), {}, out));
    const auto messages = Split (out);
    ASSERT_EQ (messages.size(), 5u); // header, 256 + 256 + 88 words, end
    const auto& last = messages[3];
    ASSERT_EQ (last.size(), 1290u);
    EXPECT_EQ (GetSeptets (last.data(), last.size(), 6, 2), 88u);
    // The 88 words end at byte 8 + 5 * 88 = 448. From there to the checksum and the closing byte,
    // every byte must be zero.
    for (size_t i = 8 + 5 * 88; i < last.size() - 2; ++i)
        ASSERT_EQ (last[i], 0) << i;
    // The header announces the 600 real words and not the 768 that three full messages could
    // carry.
    EXPECT_EQ (GetSeptets (messages[0].data(), 12, 8, 2), 600u);
}

TEST (IrSysex, TheClassicHeaderCarriesTheLocationOfKindAndModel)
{
    // For model 17, kind 2 adds 2048 to the location, so 5 becomes 2053. Kind 1 adds both system
    // values: 4080 + 16 + 5 = 4101. Model 3 adds 100 at version 12 and the system's 40 at version
    // 20, giving 105 and 45. A kind without a place becomes 0x3FFF, 127 or 0, depending on the
    // model.
    const struct
    {
        uint8_t model;
        uint32_t major;
        int32_t kind;
        uint16_t location;
        SYSTEM_INFO system;
        int32_t expected;
    } cases[] = {
        { 17, 12, 2, 5, System (0, 16), 2053 },         // a user slot, directly
        { 17, 12, 1, 5, System (4080, 16), 4101 },      // counted from the first scratchpad cab
        { 17, 12, 0, 5, System (4080, 16), 0x3FFF },
        { 16, 22, 3, 9, System (1, 2), 0x3FFF },
        { 18, 12, 1, 0xFFFF, System (0xFFFF, 2), 0 },   // the base sum wraps at 16 bits
        { 3, 12, 1, 5, System (0, 40), 105 },
        { 3, 20, 1, 5, System (0, 40), 45 },
        { 3, 0x40 | 12, 1, 5, System (0, 40), 105 },    // the beta bit is not a version
        { 3, 12, 4, 5, {}, 127 },
        { 6, 12, 1, 5, System (0, 40), 517 },
        { 7, 21, 1, 5, System (0, 40), 45 },
        { 8, 12, 1, 5, System (0, 40), 45 },
        { 8, 12, 2, 300, {}, 300 },
        { 20, 12, 3, 9, {}, 9 },
        { 21, 12, 1, 9, System (100, 20), 129 },
        { 42, 12, 1, 9, System (100, 20), 0 },
    };
    for (const auto& c : cases)
    {
        // The model is cast to int because a stream would print a uint8_t as a character.
        SCOPED_TRACE (testing::Message() << (int) c.model << " kind " << c.kind);
        // The location is checked twice, as the function returns it and as the writer puts it into
        // a header, because the header encodes it differently by model.
        EXPECT_EQ (IrSysexLocation (c.kind, c.location, Device (c.model, c.major), c.system), c.expected);

        const auto block = Block ("Where", 0x80, 64);
        juce::MemoryBlock out;
        ASSERT_TRUE (BuildIrSysex (block.getData(), block.getSize(), c.kind, c.location, Device (c.model, c.major),
                                   c.system, out));
        const auto* m = static_cast<const uint8_t*> (out.getData());
        const auto sent = (uint32_t) c.expected;
        // From model 16 on, the location is two septets with the low one first. Models 6 to 8 send
        // the high one first, so 517 goes out as 4 and 5. The remaining model 3 has a single
        // septet, which its largest value here, 127, just fills.
        if (c.model >= 16)
        {
            EXPECT_EQ (GetSeptets (m, out.getSize(), 6, 2), sent & 0x3FFF);
        }
        else if (c.model >= 6 && c.model <= 8)
        {
            EXPECT_EQ ((uint32_t) (m[6] << 7 | m[7]), sent & 0x3FFF); // high septet first
        }
        else
            EXPECT_EQ (m[6], sent & 0x7F);
    }
}

namespace
{
// The helpers from here on build messages by hand, so a test can combine parts the writers would
// never produce together.
Bytes Header7A (uint32_t location, uint32_t words)
{
    Bytes p;
    PutSeptets (p, location, 2);
    PutSeptets (p, words, 2);
    return Frame (17, 0x7A, p);
}

Bytes Header5A (uint32_t words)
{
    // The bank is one byte and the slot two septets. Both are fixed because the joining tests
    // depend only on the word count.
    Bytes p { 2 };
    PutSeptets (p, 3, 2);
    PutSeptets (p, words, 3);
    return Frame (17, 0x5A, p);
}

Bytes Data (uint8_t function, const std::vector<uint32_t>& words)
{
    Bytes p;
    // The count is taken from the words themselves, so this message is always consistent.
    // DataCounting is the variant for a count that disagrees.
    PutSeptets (p, (uint32_t) words.size(), 2);
    for (auto w : words)
        PutSeptets (p, w, 5);
    return Frame (17, function, p);
}

Bytes End (uint8_t function, uint32_t x)
{
    Bytes p;
    PutSeptets (p, x, 5);
    return Frame (17, function, p);
}

// Fills n words with a scattered but repeatable pattern, so a lost, moved or repeated word changes
// the result. The seed gives different sets of the same length. At least 8 words are needed,
// because word 7 is always written.
std::vector<uint32_t> Words (size_t n, uint32_t seed)
{
    std::vector<uint32_t> w (n);
    for (size_t i = 0; i < n; ++i)
        w[i] = (uint32_t) (i * 2654435761u) ^ seed;
    // The top byte of word 7 is byte 31 of the block, its format byte. It is set to 0x80 so that
    // the random pattern cannot turn the block into another format.
    w[7] = (w[7] & 0x00FFFFFF) | 0x80000000u;
    return w;
}

uint32_t Xor (const std::vector<uint32_t>& w)
{
    uint32_t x = 0;
    for (auto v : w)
        x ^= v;
    return x;
}

/** A data message whose count says `count` words, carrying only `words`. */
Bytes DataCounting (uint8_t function, const std::vector<uint32_t>& words, uint32_t count, uint8_t model = 17)
{
    Bytes p;
    // Writes the given count as it stands, whatever the number of words that follow. The frame
    // around it is still complete with a valid checksum.
    PutSeptets (p, count, 2);
    for (auto w : words)
        PutSeptets (p, w, 5);
    return Frame (model, function, p);
}

/** The data messages of `words`, 256 words each. */
std::vector<Bytes> Chunks (uint8_t function, const std::vector<uint32_t>& words)
{
    std::vector<Bytes> out;
    // The last slice may be shorter than 256 words, and jmin keeps it from running past the end.
    for (size_t first = 0; first < words.size(); first += 256)
        out.push_back (Data (function, std::vector<uint32_t> (words.begin() + (long) first,
                                                             words.begin() + (long) juce::jmin (words.size(), first + 256))));
    return out;
}

// Joins lists of messages in order, which lets each case below be written as header, data and end.
std::vector<Bytes> Cat (std::initializer_list<std::vector<Bytes>> parts)
{
    std::vector<Bytes> out;
    for (const auto& part : parts)
        out.insert (out.end(), part.begin(), part.end());
    return out;
}
} // namespace

// Each refused stream differs from an acceptable one in a single respect where possible, so that a
// case fails for the reason it names. Checksums and XORs are recomputed to match wherever they are
// not the subject.
TEST (IrSysex, JoinersAcceptWholeStreamsAndRefuseBrokenOnes)
{
    const auto all = Words (2048, 1), extra = Words (256, 2), brief = Words (512, 3);
    const auto x = Xor (all);
    const auto classic = Chunks (0x7B, all), banked = Chunks (0x5B, all);
    auto badChecksum = classic[3];
    // The checksum is the byte before the closing one. Changing only its lowest bit keeps it below
    // 0x80, so the message is still framed correctly.
    badChecksum[badChecksum.size() - 2] ^= 0x01;
    // The last message counts its 256 words but carries 255: its last word would be made up.
    auto shortLast = classic;
    shortLast.back() = DataCounting (0x7B, std::vector<uint32_t> (all.end() - 256, all.end() - 1), 256);
    // A joiner that filled the missing word with zero would arrive at exactly these words. The end
    // message in that case carries their XOR, so the XOR check cannot be what refuses the stream.
    auto withoutLastWord = all;
    withoutLastWord.back() = 0;
    auto withBadChecksum = classic;
    withBadChecksum[3] = badChecksum;

    // Header and end are both optional for the classic form, as the case with data alone shows. If
    // an end is present it needs a header of its own form, the header's count must match the
    // joined words, and the XOR must agree. In the last case the XOR is 1 ^ 2 = 3, which leaves
    // only the count to object to.
    const struct
    {
        const char* what;
        std::vector<Bytes> messages;
        bool joins;
    } cases[] = {
        { "classic", Cat ({ { Header7A (2053, 2048) }, classic, { End (0x7C, x) } }), true },
        { "banked", Cat ({ { Header5A (2048) }, banked, { End (0x5C, x) } }), true },
        { "data alone", classic, true },
        { "two classic headers", Cat ({ { Header7A (1, 2048), Header7A (1, 2048) }, classic }), false },
        { "a classic and a banked header", Cat ({ { Header7A (1, 2048), Header5A (2048) }, classic }), false },
        { "end counts other than joined", Cat ({ { Header7A (1, 2304) }, classic, { End (0x7C, x) } }), false },
        { "end without its header", Cat ({ classic, { End (0x7C, x) } }), false },
        { "end of the other form", Cat ({ { Header7A (1, 2048) }, classic, { End (0x5C, x) } }), false },
        { "wrong XOR", Cat ({ { Header7A (1, 2048) }, classic, { End (0x7C, x ^ 1) } }), false },
        { "two ends", Cat ({ { Header7A (1, 2048) }, classic, { End (0x7C, x), End (0x7C, x) } }), false },
        { "bad checksum", Cat ({ { Header7A (1, 2048) }, withBadChecksum, { End (0x7C, x) } }), false },
        { "another function", Cat ({ classic, { Frame (17, 0x77, { 1, 2 }) } }), false },
        // Only a whole block joins: 2048 or 65536 words.
        { "one data message", { Data (0x7B, extra) }, false },
        { "header and end agreeing on a count no block has",
          Cat ({ { Header7A (1, 512) }, Chunks (0x7B, brief), { End (0x7C, Xor (brief)) } }), false },
        { "more data than a block", Cat ({ classic, { Data (0x7B, extra) } }), false },
        { "shorter than a header", { Data (0x7B, { 1, 2, 3, 4, 5, 6, 7 }) }, false },
        { "nothing joined", { Header7A (1, 0), End (0x7C, 0) }, false },
        // The end message closes the block it checked.
        { "data after the end", Cat ({ { Header7A (1, 2048) }, classic, { End (0x7C, x), Data (0x7B, { 5 }) } }), false },
        // A stream cut off before its header's count is reached, end message or not.
        { "a Longform header over a standard block's words", Cat ({ { Header5A (65536) }, banked }), false },
        // Every data message carries the words it counts.
        { "a message counting a word it does not carry",
          Cat ({ { Header7A (1, 2048) }, shortLast, { End (0x7C, Xor (withoutLastWord)) } }), false },
        { "a count far past the message", { Header7A (1, 2048), DataCounting (0x7B, { 1, 2 }, 2048), End (0x7C, 3) }, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto stream = Join (c.messages);
        // Old content shows that a successful join replaces the buffer and does not add to it.
        juce::MemoryBlock out ("stale", 5);
        EXPECT_EQ (ParseIrSysex (stream.getData(), stream.getSize(), out), c.joins);
        if (c.joins)
        {
            ASSERT_EQ (out.getSize(), all.size() * 4);
            EXPECT_EQ (std::memcmp (out.getData(), all.data(), out.getSize()), 0);
        }
    }

    juce::MemoryBlock out;
    // No data is refused either way, whether the pointer is null with a size of 10 or the size is
    // zero.
    EXPECT_FALSE (ParseIrSysex (nullptr, 10, out));
    EXPECT_FALSE (ParseIrSysex ("", 0, out));

    // What the writers make, the joiner gives back for every model and both block lengths.
    for (const uint8_t model : { 3, 8, 17 })
    {
        // Models 3 and 8 send 32 words in a message and model 17 sends 256, so the round trip
        // covers both data message sizes and all three header layouts.
        const auto block = Block ("Round", 0x80, 2048, model);
        juce::MemoryBlock stream, joined;
        ASSERT_TRUE (BuildIrSysex (block.getData(), block.getSize(), 2, 5, Device (model), {}, stream));
        ASSERT_TRUE (ParseIrSysex (stream.getData(), stream.getSize(), joined)) << (int) model;
        EXPECT_EQ (joined, block);
    }
    const auto longform = Block ("Hall", 0xB0, 65536);
    juce::MemoryBlock stream, joined;
    ASSERT_TRUE (BuildBankedIrSysex (longform.getData(), longform.getSize(), 17, 2, 4, stream));
    ASSERT_TRUE (ParseIrSysex (stream.getData(), stream.getSize(), joined));
    EXPECT_EQ (joined, longform);
}

TEST (IrSysex, TheFloatFormIsJoinedAndDeciphered)
{
    std::vector<float> samples (8192);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = std::sin ((float) i * 0.01f) * std::exp (-(float) i / 900.0f);

    // The stream is accepted from two different models, so the float form is not tied to one model
    // byte.
    for (const uint8_t model : { 17, 7 })
    {
        const auto bytes = tk7sim::MakeFloatFormStream (samples, model);
        juce::MemoryBlock out;
        ASSERT_TRUE (ParseFloatIrSysex (bytes.data(), bytes.size(), out)) << (int) model;
        ASSERT_EQ (out.getSize(), 8192u * 4);
        // The comparison is exact because deciphering restores the bits of each word and no
        // arithmetic touches the values.
        for (size_t i = 0; i < samples.size(); ++i)
            ASSERT_EQ (FloatAt (out, i), samples[i]) << i;
    }

    // The float form's messages follow the joiner's rules too. Each broken stream below still
    // joins 8192 words whose XOR its end message carries, so only those rules refuse it.
    const auto whole = tk7sim::MakeFloatFormStream (samples);
    // Splitting a good stream allows single messages to be replaced while the others stay
    // enciphered as they were.
    const auto messages = Split (juce::MemoryBlock (whole.data(), whole.size()));
    ASSERT_GE (messages.size(), 4u);
    // The end message is last, so the final data message is the one before it.
    const auto lastData = messages.size() - 2;
    const auto& tail = messages[lastData];
    const auto tailCount = GetSeptets (tail.data(), tail.size(), 6, 2);
    const auto x = GetSeptets (messages.back().data(), messages.back().size(), 6, 5);
    std::vector<uint32_t> tailWords;
    // Words start at byte 8, after the count, and each takes 5 septets.
    for (uint32_t j = 0; j < tailCount; ++j)
        tailWords.push_back (GetSeptets (tail.data(), tail.size(), 8 + 5 * j, 5));
    // XORing a word into the total a second time removes it, so x ^ dropped is the right XOR for
    // the stream without this word.
    const auto dropped = tailWords.back();
    const std::vector<uint32_t> tailButOne (tailWords.begin(), tailWords.end() - 1);
    // This header orders its three septets high, low, middle. For example, 8192 is sent as 0, 0,
    // 0x40 and 8448 as 0, 0, 0x42. Written low to high, the count would be misread.
    auto header67 = [] (uint32_t count) {
        return Frame (17, 0x67, { (uint8_t) ((count >> 14) & 0x7F), (uint8_t) (count & 0x7F), (uint8_t) ((count >> 7) & 0x7F) });
    };
    // Builds a variant of the good stream: selected messages are replaced by position, the
    // original end is kept or dropped, and further messages follow it. The good messages
    // themselves are copied and not changed.
    auto with = [&] (std::vector<std::pair<size_t, Bytes>> changes, std::vector<Bytes> appended, bool end = true) {
        std::vector<Bytes> out (messages.begin(), messages.end() - 1);
        for (auto& [at, m] : changes)
            out[at] = m;
        if (end)
            out.push_back (messages.back());
        for (auto& m : appended)
            out.push_back (m);
        return out;
    };
    // 8448 is 8192 + 256, one message more than the stream holds. In the last case the header
    // counts 8191 words and the end carries their XOR, so both agree. The dropped word then
    // arrives after the end and brings the total to 8192, which leaves the order as the only thing
    // wrong.
    const struct
    {
        const char* what;
        std::vector<Bytes> messages;
        bool joins;
    } cases[] = {
        { "whole", messages, true },
        { "without its end", with ({}, {}, false), true },
        { "a message counting a word it does not carry",
          with ({ { lastData, DataCounting (0x68, tailButOne, tailCount) } }, { End (0x69, x ^ dropped) }, false), false },
        { "a header counting more than the stream holds, without its end", with ({ { 0, header67 (8448) } }, {}, false), false },
        { "data after the end",
          with ({ { 0, header67 (8191) }, { lastData, Data (0x68, tailButOne) } }, { End (0x69, x ^ dropped), Data (0x68, { dropped }) },
                false),
          false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto stream = Join (c.messages);
        juce::MemoryBlock out;
        EXPECT_EQ (ParseFloatIrSysex (stream.getData(), stream.getSize(), out), c.joins);
    }

    // A join of any other length is not the unit's form.
    const auto half = tk7sim::MakeFloatFormStream (std::vector<float> (4096, 0.25f));
    juce::MemoryBlock out;
    EXPECT_FALSE (ParseFloatIrSysex (half.data(), half.size(), out));
    // The classic form is another form.
    const auto classic = Join ({ Data (0x7B, Words (256, 1)) });
    EXPECT_FALSE (ParseFloatIrSysex (classic.getData(), classic.getSize(), out));
}

// Retargeting has to change the message form, the model byte and the address while the block
// itself stays the same. The last check in the loop joins the result and compares it with the
// original block.
TEST (IrSysex, RetargetingWritesTheFormAndAddressOfTheTarget)
{
    const auto block = Block ("Moved", 0x80);
    juce::MemoryBlock classic, banked;
    ASSERT_TRUE (BuildIrSysex (block.getData(), block.getSize(), 2, 1, Device (17), {}, classic));
    ASSERT_TRUE (BuildBankedIrSysex (block.getData(), block.getSize(), 17, 2, 1, banked));

    const struct
    {
        const char* what;
        // Held by reference, so the two source streams above have to outlive the table.
        const juce::MemoryBlock& source;
        int32_t kind;
        uint16_t location;
        DEVICE_INFO target;
        uint8_t function, model;
        // Model 16 at version 22 gets the banked form, where kind 1 means bank 5 and kind 2 means
        // bank 2. At version 21 it gets the classic form with location 2048 + 9 = 2057. A banked
        // source for model 17 stays banked, and its location splits into bank 3 and slot 7.
        uint32_t first, second; // bank and slot, or the classic location and word count
    } cases[] = {
        { "flagship at 22, kind 1", classic, 1, 9, Device (16, 22), 0x5A, 16, 5, 9 },
        { "flagship at 22, kind 2", classic, 2, 9, Device (16, 22), 0x5A, 16, 2, 9 },
        { "flagship before 22", classic, 2, 9, Device (16, 21), 0x7A, 16, 2057, 2048 },
        { "banked source", banked, 2, CabIdOf (3, 7), Device (17), 0x5A, 17, 3, 7 },
        { "classic for model 3", classic, 2, 9, Device (3), 0x7A, 3, 9, 2048 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::MemoryBlock out, joined;
        ASSERT_TRUE (RetargetIrSysex (c.source.getData(), c.source.getSize(), c.kind, c.location, c.target, {}, out));
        const auto* m = static_cast<const uint8_t*> (out.getData());
        EXPECT_EQ (m[5], c.function);
        EXPECT_EQ (m[4], c.model);
        // The fields sit at different offsets in each form. The banked form has a bank byte and
        // then the slot, the classic form of model 16 and up has a two-septet location, and model
        // 3 has a one-byte location, which moves its word count forward to byte 7.
        if (c.function == 0x5A)
        {
            EXPECT_EQ (m[6], c.first);
            EXPECT_EQ (GetSeptets (m, out.getSize(), 7, 2), c.second);
        }
        else if (c.model >= 16)
        {
            EXPECT_EQ (GetSeptets (m, out.getSize(), 6, 2), c.first);
            EXPECT_EQ (GetSeptets (m, out.getSize(), 8, 2), c.second);
        }
        else
        {
            EXPECT_EQ (m[6], c.first);
            EXPECT_EQ (GetSeptets (m, out.getSize(), 7, 2), c.second);
        }
        ASSERT_TRUE (ParseIrSysex (out.getData(), out.getSize(), joined));
        EXPECT_EQ (joined, block);
    }

    juce::MemoryBlock out;
    // A source that does not join cannot be retargeted. Two headers in a row are enough to make it
    // fail.
    const auto broken = Join ({ Header7A (1, 2), Header7A (1, 2) });
    EXPECT_FALSE (RetargetIrSysex (broken.getData(), broken.getSize(), 2, 1, Device (17), {}, out));
}

// Compares two ways of asking. IsLongIrData returns whether it recognised the data and reports the
// length through a flag, while IsLongformIr gives a single answer.
TEST (IrSysex, LongformIsToldByTheWordCountTheDataAnnounces)
{
    const auto rawFile = [] (int32_t count, size_t size) {
        // The buffer is at least 68 bytes while the count is copied to offset 64, and only then
        // cut to the wanted size. A 67-byte file therefore ends in the middle of the count without
        // the copy running past the buffer.
        Bytes f (std::max<size_t> (size, 68), 0);
        std::memcpy (f.data() + 64, &count, 4);
        f.resize (size);
        return f;
    };
    const struct
    {
        const char* what;
        Bytes data;
        bool result;
        // Where the flag is expected to be written, it starts with the opposite value, so a
        // function that left it alone would fail. Where it is expected to stay, both columns are
        // equal. For the float form the call succeeds with the flag still true, yet IsLongformIr
        // says no.
        bool flagBefore, flagAfter;
        bool longform; // what every importer is told
    } cases[] = {
        { "too short", { 0xF0, 0, 1, 0x74, 17 }, false, true, true, false },
        { "classic", Header7A (1, 2048), true, true, false, false },
        { "banked Longform", Header5A (65536), true, false, true, true },
        { "banked normal block", Header5A (2048), true, true, false, false },
        { "float form", Frame (17, 0x67, { 0, 0, 0x40 }), true, true, true, false },
        { "raw file too short", rawFile (65536, 67), false, false, false, false },
        { "raw Longform file", rawFile (65536, 68), true, false, true, true },
        { "raw normal file", rawFile (2040, 200), true, true, false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        bool flag = c.flagBefore;
        EXPECT_EQ (IsLongIrData (c.data.data(), c.data.size(), flag), c.result);
        EXPECT_EQ (flag, c.flagAfter);
        EXPECT_EQ (IsLongformIr (juce::MemoryBlock (c.data.data(), c.data.size())), c.longform);
    }
}

TEST (IrSysex, NamesAreReadAndWrittenInTheHeader)
{
    // Writes the given bytes over the start of a 64-byte block and reads the name back. The result
    // starts out as "stale", so a reader that returned true without setting it would be noticed.
    const auto named = [] (const Bytes& header) {
        auto block = Block ("", 0x80, 16);
        std::memcpy (block.getData(), header.data(), header.size());
        juce::String name ("stale");
        EXPECT_TRUE (GetIrHeaderName (block.getData(), block.getSize(), name));
        return name;
    };
    EXPECT_EQ (named ({ 0 }), "");
    EXPECT_EQ (named ({ 0x80, 'A' }), "");
    // In a block header, spaces are trimmed on both sides, unlike the raw file's name further
    // down, which keeps its leading spaces.
    EXPECT_EQ (named ({ ' ', ' ', 'R', 'o', 'o', 'm', ' ', ' ', 0 }), "Room");
    // Bytes above 0x7F are taken as Latin-1 characters and not as UTF-8: the single byte 0xE9
    // becomes é, which the expected string writes as two UTF-8 bytes.
    EXPECT_EQ (named ({ 'C', 'a', 'f', 0xE9, 0 }), juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9")));
    {
        Bytes full (32, 'x');
        // The name may fill all 31 bytes without a terminating zero, so the reader has to stop at
        // the format byte by itself.
        full[31] = 0x80; // the format byte is never part of the name
        EXPECT_EQ (named (full), juce::String::repeatedString ("x", 31));
    }
    juce::String untouched ("kept");
    EXPECT_FALSE (GetIrHeaderName (nullptr, 0, untouched));
    // Five bytes cannot hold the 32-byte header. The call fails and leaves the caller's string
    // alone.
    EXPECT_FALSE (GetIrHeaderName ("short", 5, untouched));
    EXPECT_EQ (untouched, "kept");

    auto block = Block ("Old", 0xA0, 16);
    auto* b = static_cast<uint8_t*> (block.getData());
    // The text has 40 characters and the field 31, so it is cut. Writing one more would overwrite
    // the format byte and change how the samples are read.
    SetIrHeaderName (b, block.getSize(), juce::String::repeatedString ("abcd", 10));
    EXPECT_EQ (std::string ((const char*) b, 31), juce::String::repeatedString ("abcd", 10).substring (0, 31).toStdString());
    EXPECT_EQ (b[31], 0xA0);
    SetIrHeaderName (b, block.getSize(), "Nine char");
    // A shorter name is padded with spaces, 9 characters and 22 spaces, so nothing of the longer
    // name before it remains.
    EXPECT_EQ (std::string ((const char*) b, 31), "Nine char" + std::string (22, ' '));
    EXPECT_EQ (b[31], 0xA0);

    Bytes file (64, 0);
    // The trailing spaces and the tab are removed, and the two leading spaces stay.
    std::memcpy (file.data(), "  Hall  \t ", 10);
    juce::String fileName ("stale");
    EXPECT_TRUE (ReadIrFileName (file.data(), file.size(), fileName));
    EXPECT_EQ (fileName, "  Hall");
    // The name field takes 64 bytes, so 63 are refused and the previous name is kept.
    EXPECT_FALSE (ReadIrFileName (file.data(), 63, fileName));
    EXPECT_EQ (fileName, "  Hall");
}

TEST (IrSysex, CipherMatchesThePublishedVectorsAndStepsItsKey)
{
    const struct
    {
        XteaKey key;
        uint32_t plain[2], cipher[2];
    } vectors[] = {
        { { 0, 0, 0, 0 }, { 0, 0 }, { 0xDEE9D4D8u, 0xF7131ED9u } },
        { { 0x00010203u, 0x04050607u, 0x08090A0Bu, 0x0C0D0E0Fu }, { 0x41424344u, 0x45464748u },
          { 0x497DF3D0u, 0x72612CB5u } },
    };
    for (const auto& v : vectors)
    {
        // The cipher works in place on two words, so the second call deciphers what the first
        // produced and has to return to the plain values.
        uint32_t a = v.plain[0], b = v.plain[1];
        XteaEncipher (a, b, v.key);
        EXPECT_EQ (a, v.cipher[0]);
        EXPECT_EQ (b, v.cipher[1]);
        XteaDecipher (a, b, v.key);
        EXPECT_EQ (a, v.plain[0]);
        EXPECT_EQ (b, v.plain[1]);
    }

    // Block b uses every key word plus b; the independent fixture agrees.
    const XteaKey key { 0xFFFFFFFEu, 1, 2, 3 };
    uint32_t words[6] = { 1, 2, 3, 4, 5, 6 }, fixture[6] = { 1, 2, 3, 4, 5, 6 };
    XteaEncipherStepped (words, 3, key);
    tk7sim::FixtureEncipher (fixture, 3, key);
    for (uint32_t b = 0; b < 3; ++b)
    {
        // Block b holds the words 2b + 1 and 2b + 2, for example 3 and 4 for block 1. Enciphering
        // them alone with the stepped key must give the same as the whole run.
        uint32_t x = 2 * b + 1, y = 2 * b + 2;
        XteaEncipher (x, y, { key[0] + b, key[1] + b, key[2] + b, key[3] + b });
        EXPECT_EQ (words[2 * b], x);
        EXPECT_EQ (words[2 * b + 1], y);
    }
    // The fixture's cipher also makes the test streams, so a difference here would make the float
    // form and raw file tests fail as well.
    EXPECT_EQ (std::memcmp (words, fixture, sizeof (words)), 0);
    XteaDecipherStepped (words, 3, key);
    EXPECT_EQ (words[5], 6u);
    EXPECT_EQ (words[0], 1u);

    // Keys from the settings replace the defaults only when they are keys.
    const auto keys = IrCipherKeysFromSettings ("000102030405060708090a0b0c0d0e0f", "not a key", "");
    // The 32 hex digits are read in order, eight to a word, so the first word is 0x00010203
    // whatever the machine's byte order. A setting that is not a key leaves the default of its own
    // cipher only and does not affect the others.
    EXPECT_EQ (keys.floatForm, (XteaKey { 0x00010203u, 0x04050607u, 0x08090A0Bu, 0x0C0D0E0Fu }));
    EXPECT_EQ (keys.rawIrFile, IR_CIPHER_KEYS::Defaults().rawIrFile);
    EXPECT_EQ (keys.finepoint, IR_CIPHER_KEYS::Defaults().finepoint);
}

TEST (IrSysex, XorsOfWordsAndValues)
{
    const uint32_t words[] = { 0xF0F0F0F0u, 0x0F0F0F0Fu, 0x12345678u };
    const uint16_t values[] = { 0xFFFF, 0x00F0, 0x1234 };
    // The first two words cancel to all ones, so the result is the complement of the third,
    // 0xEDCBA987.
    EXPECT_EQ (XorWords32 (words, 3), 0xFFFFFFFFu ^ 0x12345678u);
    EXPECT_EQ (XorWords32 (words, 0), 0u);
    // A null pointer gives 0 even with a count of 3, so the count must not be trusted before the
    // pointer is checked.
    EXPECT_EQ (XorWords32 (nullptr, 3), 0u);
    // The 16-bit values are XORed one by one and not packed in pairs: 0xFFFF ^ 0x00F0 ^ 0x1234 is
    // 0xED3B, with the upper half of the result zero.
    EXPECT_EQ (XorWords16 (values, 3), (uint32_t) (0xFFFF ^ 0x00F0 ^ 0x1234));
    EXPECT_EQ (XorWords16 (values, 0), 0u);
    EXPECT_EQ (XorWords16 (nullptr, 2), 0u);
}
