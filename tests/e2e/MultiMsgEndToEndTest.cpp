// A preset stream written to the simulated unit through the serial path, one
// acknowledged message at a time.
#include "TransportFixture.h"

#include "link/PresetDump.h"
#include "link/SysExMultiMsgTimer.h"
#include "support/MessageLoop.h"

using namespace tk7test;

namespace
{
juce::MemoryBlock PresetPasteStream (int preset)
{
    const auto words = tk7sim::SyntheticPreset (preset);
    juce::MemoryBlock data (words.data(), words.size() * sizeof (words[0])); // little-endian host
    juce::MemoryBlock stream;
    EXPECT_TRUE (BuildPresetDumpStream (stream, preset / 128, preset % 128, data, 0x11));
    return stream;
}

std::vector<std::vector<uint8_t>> Messages (const juce::MemoryBlock& stream)
{
    SysExStream reader;
    reader.Load (stream.getData(), stream.getSize(), 0x11);
    std::vector<std::vector<uint8_t>> all;
    for (juce::MemoryBlock m; reader.ReadNext (m); m.reset())
        all.emplace_back ((const uint8_t*) m.getData(), (const uint8_t*) m.getData() + m.getSize());
    return all;
}

std::vector<std::vector<uint8_t>> Received (tk7sim::SimulatedUnit& unit)
{
    return unit.WithState ([] (auto& s)
    {
        std::vector<std::vector<uint8_t>> log;
        for (auto& e : s.streamLog)
            log.push_back (e.message);
        return log;
    });
}
} // namespace

TEST_F (PtyTransportTest, APresetStreamIsWrittenMessageByMessage)
{
    const auto stream = PresetPasteStream (300);
    const auto messages = Messages (stream);
    ASSERT_GE (messages.size(), 3u);

    auto& sender = transport->GetMultiMsgSender();
    auto mine = sender.TryLoadAndStart (stream.getData(), stream.getSize(), 0x11, 1);
    ASSERT_NE (mine, nullptr);
    RunMessageLoopUntil ([&] { return mine->HasEnded(); });

    EXPECT_EQ (mine->GetState(), MULTIMSG_FINISHED);
    EXPECT_EQ (mine->GetSentCount(), (int) messages.size());
    EXPECT_DOUBLE_EQ (sender.GetProgress(), 0.999);
    EXPECT_EQ (Received (unit), messages);
}

TEST_F (PtyTransportTest, AStreamWhosePortVanishesEndsAsALostLinkThoughItsMessageTimesOutFirst)
{
    // The unplug comes with the second message, unanswered; its time limit is
    // far shorter than the transport's port watch, so the request is overdue
    // before the watch would run: the unplug must still be what ends it.
    const auto stream = PresetPasteStream (300);
    ASSERT_GE (Messages (stream).size(), 3u);
    unit.WithState ([] (tk7sim::UnitState& s) { s.unplugAtStreamMessage = 2; return 0; });

    auto& sender = transport->GetMultiMsgSender();
    sender.SetMessageTimeout (40);
    auto mine = sender.TryLoadAndStart (stream.getData(), stream.getSize(), 0x11, 1);
    ASSERT_NE (mine, nullptr);
    RunMessageLoopUntil ([&] { return mine->HasEnded(); });

    EXPECT_EQ (mine->GetState(), MULTIMSG_OUTPUT_CLOSED);
    EXPECT_EQ (mine->GetSentCount(), 2);
    EXPECT_FALSE (transport->IsInputOpen());
}

TEST_F (PtyTransportTest, AStreamWhosePortGoesAndComesBackBeforeItsSenderLooksEndsAsALostLink)
{
    // The unit drops off at the second message and is back before the sender
    // takes its next step (its steps run on the message thread, held here while
    // the transport sees the port go and reopens it): the request the transport
    // ended for the lost port is a lost link, though the port shows open again.
    const auto stream = PresetPasteStream (300);
    ASSERT_GE (Messages (stream).size(), 3u);
    unit.WithState ([] (tk7sim::UnitState& s) { s.unplugAtStreamMessage = 2; return 0; });

    auto& sender = transport->GetMultiMsgSender();
    sender.SetMessageTimeout (60000);
    auto mine = sender.TryLoadAndStart (stream.getData(), stream.getSize(), 0x11, 1);
    ASSERT_NE (mine, nullptr);
    ASSERT_TRUE (RunMessageLoopUntil ([&] { return Received (unit).size() >= 2; }));
    ASSERT_TRUE (Eventually ([&] { return ! transport->IsConnected(); }, 20000));
    ASSERT_TRUE (endpoint->PlugIn());
    ASSERT_TRUE (Eventually ([&] { return transport->IsConnected(); }, 20000));
    ASSERT_TRUE (RunMessageLoopUntil ([&] { return mine->HasEnded(); }));

    EXPECT_EQ (mine->GetState(), MULTIMSG_OUTPUT_CLOSED);
    EXPECT_EQ (mine->GetSentCount(), 2);
}
