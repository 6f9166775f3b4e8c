// Multi-message transfers through the transport and the pseudo-terminal: the
// header of each reply set tells the transport how many replies to wait for.
#include "TransportFixture.h"

#include "device/CabBanks.h"
#include "link/BlockDataTransfer.h"
#include "link/CabTransfer.h"
#include "files/PresetTranslatorOstra.h"
#include "link/PresetDump.h"
#include "sim/DemoUnit.h"
#include "sim/SimulatedUnit.h"
#include "support/FamilyPresets.h"

using namespace tk7test;

// Each request goes through Exchange on its own and has ended before the next is built, so the
// three kinds of dump share one connection but no message object.
TEST_F (PtyTransportTest, ReadsPresetCabAndBlockDumpsWhole)
{
    DeviceMessage preset;
    const auto location = PRESET_LOCATION::storedPreset (300);
    BuildPresetDumpRequest (&preset, &location, 0x11);
    ASSERT_EQ (Exchange (preset), MESSAGE_COMPLETE);
    PRESET_DUMP dump;
    ASSERT_TRUE (ParsePresetDumpReplies (&preset, dump));
    const auto expected = tk7sim::SyntheticPreset (300);
    // The stored number splits into banks of 128: 300 = 2 * 128 + 44.
    EXPECT_EQ (dump.bank, 2);
    EXPECT_EQ (dump.slot, 44);
    // The dump counts bytes and the synthetic preset 16-bit words. The equal size is asserted
    // because memcmp then reads that many bytes from both.
    ASSERT_EQ (dump.data.getSize(), expected.size() * 2);
    EXPECT_EQ (std::memcmp (dump.data.getData(), expected.data(), dump.data.getSize()), 0); // little-endian host
    // A rounded-up division gives the data messages of at most 1024 words, and header and trailer
    // add two. For example, 3000 words give 4023 / 1024 = 3, so 5 replies.
    EXPECT_EQ (preset.GetReplyCount(), (int) (expected.size() + 1023) / 1024 + 2);

    DeviceMessage cab;
    BuildCabDumpRequest (&cab, CabIdOf (2, 7), 0x11);
    ASSERT_EQ (Exchange (cab), MESSAGE_COMPLETE);
    CAB_DUMP cabDump;
    ASSERT_TRUE (ParseCabDumpReplies (&cab, cabDump));
    EXPECT_EQ (cabDump.number, CabIdOf (2, 7));
    const auto cabWords = tk7sim::SyntheticCab (CabIdOf (2, 7));
    // Cab words take four bytes each, against two for a preset's.
    ASSERT_EQ (cabDump.data.getSize(), cabWords.size() * 4);
    EXPECT_EQ (std::memcmp (cabDump.data.getData(), cabWords.data(), cabDump.data.getSize()), 0);

    DeviceMessage block;
    BuildBlockDataRequest (&block, 203, 0x11);
    ASSERT_EQ (Exchange (block), MESSAGE_COMPLETE);
    BLOCK_DUMP blockDump;
    ASSERT_TRUE (ParseBlockDataReplies (&block, blockDump));
    const auto blockWords = tk7sim::SyntheticBlock (203);
    // Asserted before the loop, which runs to the dump's size and indexes the expected words with
    // the same i.
    ASSERT_EQ (blockDump.words.size(), (int) blockWords.size());
    for (int i = 0; i < blockDump.words.size(); ++i)
        ASSERT_EQ (blockDump.words[i], blockWords[(size_t) i]) << i;
}

TEST_F (PtyTransportTest, ADumpMissingAMessageTimesOutWithWhatCame)
{
    unit.WithState ([] (tk7sim::UnitState& s) { s.presetData[1] = std::vector<uint16_t> (3000, 0x1234); });
    endpoint->DropNextReplies (1, 2); // header and first data message, then one lost
    DeviceMessage preset;
    const auto location = PRESET_LOCATION::storedPreset (1);
    BuildPresetDumpRequest (&preset, &location, 0x11);
    // One reply never comes, so a timeout is the only way for this exchange to end.
    preset.SetTimeout (300);

    EXPECT_EQ (Exchange (preset), MESSAGE_TIMED_OUT);
    EXPECT_EQ (preset.GetExpectedReplies(), 5); // header, three data messages, trailer
    // The trailer still arrives after the gap and is counted, but it does not complete the
    // message: the header announced five replies.
    EXPECT_EQ (preset.GetReplyCount(), 4);
    PRESET_DUMP dump;
    EXPECT_FALSE (ParsePresetDumpReplies (&preset, dump));
}

TEST_F (PtyTransportTest, EveryMessageOfAWrittenStreamIsAcknowledged)
{
    juce::MemoryBlock stream;
    juce::Array<uint32_t> words;
    for (uint32_t i = 0; i < 300; ++i)
        words.add (i);
    ASSERT_TRUE (BuildBlockDataStream (stream, 201, words, 0x11));

    // The stream is sent twice, because the result byte must be passed on as the unit set it. A
    // result other than 0 still completes the exchange.
    for (const uint8_t result : { (uint8_t) 0, (uint8_t) 26 })
    {
        unit.WithState ([&] (tk7sim::UnitState& s) { s.streamResult = result; });
        SysExStream messages;
        messages.Load (stream.getData(), stream.getSize(), 0x11);
        juce::MemoryBlock one;
        int sent = 0;
        while (messages.ReadNext (one))
        {
            DeviceMessage m;
            m.m_request = juce::MidiMessage (one.getData(), (int) one.getSize());
            // Each message waits for its own acknowledgement before the next one is read from the
            // stream.
            ASSERT_EQ (Exchange (m), MESSAGE_COMPLETE) << sent;
            const auto ack = ReplyBytes (m, 0);
            ASSERT_GE (ack.size(), 9u);
            EXPECT_EQ (ack[5], 0x64);
            // Byte 5 of the message sent comes back as byte 6 of its acknowledgement, which ties
            // the answer to that message.
            EXPECT_EQ (ack[6], static_cast<const uint8_t*> (one.getData())[5]);
            EXPECT_EQ (ack[7], result);
            // Emptied so that ReadNext starts the next round with no bytes of this message in the
            // buffer.
            one.reset();
            ++sent;
        }
        EXPECT_EQ (sent, 4); // header, two data messages, end
    }
}

TEST_F (PtyTransportTest, ADumpCarriesTheNameTheUnitReportsForThePreset)
{
    // The demonstration's names, and one the player gave a preset on the unit.
    unit.WithState ([] (tk7sim::UnitState& s) {
        tk7sim::SeedDemonstration (s);
        // Set after the seeding, so this name stands whatever the seeding gave preset 9.
        s.presetNames[9] = "Renamed On The Unit";
    });
    const std::pair<int, const char*> cases[] = { { 2, "Granite Lead" }, { 9, "Renamed On The Unit" }, { 0, "Bluebird Clean" } };
    for (const auto& [number, name] : cases)
    {
        SCOPED_TRACE (number);
        DeviceMessage preset;
        const auto location = PRESET_LOCATION::storedPreset (number);
        BuildPresetDumpRequest (&preset, &location, 0x11);
        ASSERT_EQ (Exchange (preset), MESSAGE_COMPLETE);
        PRESET_DUMP dump;
        ASSERT_TRUE (ParsePresetDumpReplies (&preset, dump));
        PresetTranslatorOstra translator ({});
        const auto* bytes = static_cast<const uint8_t*> (dump.data.getData());
        // The name is read from the dumped bytes alone, so it must have travelled inside the dump.
        // 17 is the 0x11 given to the request.
        ASSERT_TRUE (Load (translator, std::vector<uint8_t> (bytes, bytes + dump.data.getSize()), 17));
        juce::String shown;
        translator.GetPresetName (shown);
        EXPECT_EQ (shown, juce::String (name));
    }
}
