// Throughput of the SysEx codec paths that run for every message sent and
// received, and of splitting whole bank streams.
#include "link/GenericRequest.h"
#include "link/SysExFraming.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace
{
std::vector<juce::uint8> SevenBitNoise (size_t n, int seed)
{
    juce::Random random (seed);
    std::vector<juce::uint8> bytes (n);
    for (auto& b : bytes)
        b = (juce::uint8) random.nextInt (128);
    return bytes;
}

/** A generic message with 1024 data bytes: 1194 bytes on the wire. */
juce::MidiMessage FullGenericMessage()
{
    GENERIC_REQUEST record {};
    record.request.subFunction = GENERIC_BLOCK_WRITE;
    record.request.dataLength = kGenericMaxDataLength;
    juce::Random random (7);
    for (auto& b : record.request.data)
        b = (juce::uint8) random.nextInt (256);

    GenericRequestCodec codec (&record, 0x11);
    juce::MidiMessage message;
    codec.BuildGenericRequest (message);
    return message;
}

/** Bank dumps back to back: a header, data messages of 3072 septets (1024
    words of three septets) and a trailer per preset, up to `size` bytes. */
std::vector<juce::uint8> SyntheticBankStream (size_t size)
{
    std::vector<juce::uint8> stream;
    stream.reserve (size + 4096);
    const auto data = SevenBitNoise (3072, 11);
    const juce::uint8 header[] = { 0x00, 0x05, 0x00, 0x30, 0x00 };

    auto append = [&stream] (int function, const juce::uint8* payload, int length)
    {
        juce::MidiMessage m;
        BuildSysEx (m, function, payload, length, 0x11);
        stream.insert (stream.end(), m.getRawData(), m.getRawData() + m.getRawDataSize());
    };

    while (stream.size() < size)
    {
        append (0x77, header, (int) sizeof (header));
        for (int i = 0; i < 6 && stream.size() < size; ++i)
            append (0x78, data.data(), (int) data.size());
        append (0x79, header, 3);
    }
    stream.resize (size);
    return stream;
}
} // namespace

static void BM_ChecksumGenericMessage (benchmark::State& state)
{
    const auto message = FullGenericMessage();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize (SysExChecksumMatches (message));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed ((int64_t) state.iterations() * message.getRawDataSize());
}
BENCHMARK (BM_ChecksumGenericMessage);

static void BM_BuildSysExGenericMessage (benchmark::State& state)
{
    const auto payload = SevenBitNoise ((size_t) (kGenericFixedPayloadSize + GetPackedSize (kGenericMaxDataLength)), 3);
    juce::MidiMessage message;
    for (auto _ : state)
    {
        BuildSysEx (message, kGenericFunctionId, payload.data(), (int) payload.size(), 0x11);
        benchmark::DoNotOptimize (message.getRawData());
    }
    state.SetBytesProcessed ((int64_t) state.iterations() * message.getRawDataSize());
}
BENCHMARK (BM_BuildSysExGenericMessage);

static void BM_Pack8To7 (benchmark::State& state)
{
    const auto bytes = SevenBitNoise (kGenericMaxDataLength, 5);
    std::vector<juce::uint8> septets ((size_t) GetPackedSize (kGenericMaxDataLength));
    for (auto _ : state)
    {
        benchmark::DoNotOptimize (Pack8To7 (bytes.data(), (int) bytes.size(), septets.data()));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed ((int64_t) state.iterations() * kGenericMaxDataLength);
}
BENCHMARK (BM_Pack8To7);

/** The codec's baseline: a plain copy of the same bytes. */
static void BM_CopyGenericData (benchmark::State& state)
{
    const auto bytes = SevenBitNoise (kGenericMaxDataLength, 5);
    std::vector<juce::uint8> copy (bytes.size());
    for (auto _ : state)
    {
        std::memcpy (copy.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize (copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed ((int64_t) state.iterations() * kGenericMaxDataLength);
}
BENCHMARK (BM_CopyGenericData);

static void BM_SysExSplitMessages (benchmark::State& state)
{
    const auto stream = SyntheticBankStream ((size_t) state.range (0));
    for (auto _ : state)
    {
        juce::OwnedArray<juce::MemoryBlock> pieces;
        SysExSplitMessages (stream.data(), stream.size(), kSelectAnyFunction, 0x11, pieces);
        benchmark::DoNotOptimize (pieces.size());
    }
    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) stream.size());
}
BENCHMARK (BM_SysExSplitMessages)->Arg (4 << 20)->Arg (16 << 20)->Unit (benchmark::kMillisecond);

// The same split with neither the input nor the output in the cache: the
// stream is copied so that the copies together exceed the last-level cache by
// far, each pass reads the next copy, and the pieces of the last passes stay
// alive so that each pass also writes to memory that is not cached. Both sizes
// then pay main-memory bandwidth, which shows how the splitter itself scales.
static void BM_SysExSplitMessagesUncached (benchmark::State& state)
{
    const auto size = (size_t) state.range (0);
    const auto stream = SyntheticBankStream (size);
    const size_t copies = juce::jmax ((size_t) 2, ((size_t) 128 << 20) / size);
    std::vector<std::vector<juce::uint8>> inputs (copies, stream);
    std::vector<juce::OwnedArray<juce::MemoryBlock>> outputs (copies);

    size_t next = 0;
    for (auto _ : state)
    {
        auto& pieces = outputs[next];
        pieces.clear();
        SysExSplitMessages (inputs[next].data(), size, kSelectAnyFunction, 0x11, pieces);
        benchmark::DoNotOptimize (pieces.size());
        next = (next + 1) % copies;
    }
    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) size);
}
BENCHMARK (BM_SysExSplitMessagesUncached)->Arg (4 << 20)->Arg (16 << 20)->Unit (benchmark::kMillisecond);
