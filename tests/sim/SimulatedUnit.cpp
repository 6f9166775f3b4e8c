/*
 * Plays the unit's side of the link: Answer takes one message and returns the frames sent back, or
 * none when the unit stays silent. Generic messages (function 0x01) go to AnswerGeneric, the other
 * functions through AnswerOther to the dumps, block reads and write streams. They share one
 * UnitState, guarded by the unit's lock while Answer runs, and counters in it order silence,
 * failures, bad checksums or a pulled cable. Stored presets and cabs that nobody has written are
 * made up from their numbers when first asked for, then kept.
 */
#include "sim/SimulatedUnit.h"

#include "device/FootControllerIds.h"
#include "device/FootControllerMap.h"
#include "device/CabBanks.h"
#include "link/BlockDataTransfer.h"
#include "link/PresetDump.h"
#include "model/EffectTypes.h"
#include "sim/SimPackedPreset.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace tk7sim
{
namespace
{
constexpr uint32_t statusOk = 0;
constexpr int32_t ampType = 10;
constexpr uint32_t ampSpeakerModel = 130;
constexpr uint32_t globalBlock = 1;

/** Names of the amp models the simulated unit offers (its own, invented). */
std::string AmpModelName (int index)
{
    constexpr int ampTypeParam = 6, models = 8;
    // An index past either end takes the nearest entry, so 9 reads as entry 7.
    return SyntheticValueName (ampType, ampTypeParam, std::clamp (index, 0, models - 1));
}

std::string ValueText (float v)
{
    char text[32];
    std::snprintf (text, sizeof (text), "%.2f", (double) v);
    return text;
}

/** The text of a value kept as written. The Global block's external controller
    initial values (1318 to 1333) are shown in hundredths, the only place their
    value reaches the editor. */
std::string PlainValueText (uint16_t effect, uint16_t param, float v)
{
    // 0.25 in parameter 1320 of effect 1 reads "25.00"; in any parameter outside that range it
    // reads "0.25".
    return ValueText (effect == 1 && param >= 1318 && param <= 1333 ? v * 100.0f : v);
}

// The caller sizes the block beforehand: four bytes from `offset` on must exist, as nothing here
// grows it.
void PutInt32 (Bytes& b, size_t offset, int32_t v)
{
    std::memcpy (b.data() + offset, &v, 4); // the unit's records are little-endian
}

/** Cuts a stream of whole messages at each F7. */
std::vector<Bytes> SplitMessages (const juce::MemoryBlock& stream)
{
    // Bytes after the last F7 are dropped, so the result holds whole messages. The cut relies on
    // F7 appearing nowhere but at a message's end, which 7-bit payloads ensure.
    std::vector<Bytes> out;
    const auto* d = static_cast<const uint8_t*> (stream.getData());
    Bytes current;
    for (size_t i = 0; i < stream.getSize(); ++i)
    {
        current.push_back (d[i]);
        if (d[i] == 0xF7)
        {
            out.push_back (std::move (current));
            current.clear();
        }
    }
    return out;
}

// A repeatable scramble of a number. Each shift-and-XOR and each odd multiplication can be undone,
// so two different inputs never give the same output, though results cut to fewer bits can
// coincide. Zero stays zero.
uint32_t Mix (uint32_t x)
{
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    return x ^ (x >> 16);
}

// A missing key reads as 0 and, unlike operator[], is not added to the map, so this also works on
// a const state.
template <typename Key, typename Value>
int32_t Find (const std::map<Key, Value>& m, Key key)
{
    auto it = m.find (key);
    return it == m.end() ? 0 : (int32_t) it->second;
}

// Text ends at the first zero byte or after `max` characters, then loses its trailing spaces:
// "Lead  " becomes "Lead", and a block of spaces becomes the empty string.
std::string TextFrom (const Bytes& data, size_t max)
{
    std::string s;
    for (size_t i = 0; i < data.size() && i < max && data[i] != 0; ++i)
        s += (char) data[i];
    while (! s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}
} // namespace

// Fills a SimPreset from hashes of the preset number, has EncodeSimPreset lay it out as a block,
// and returns that block as 16-bit words. The same number and name give the same hashed values
// each time, so a test can build the expected preset itself and compare.
std::vector<uint16_t> NamedSyntheticPreset (int preset, const std::string& name)
{
    const auto content = SyntheticPresetContent (preset);
    SimPreset p;
    p.model = 17;
    p.version = 327;
    p.name = name;
    p.presetWord = Mix ((uint32_t) preset);
    for (size_t i = 0; i < p.area.size(); ++i)
        p.area[i] = (uint8_t) Mix ((uint32_t) (preset * 256 + (int) i));
    p.grid.assign (content.grid.begin(), content.grid.end());
    // Block 2 gets a record whatever the grid holds. The others come from the grid cells, whose
    // low 16 bits are the block id; empty cells and ids from 1024 up get no record.
    std::vector<uint32_t> ids { 2 };
    for (auto cell : content.grid)
        if ((cell & 0xFFFF) != 0 && (cell & 0xFFFF) < 1024)
            ids.push_back (cell & 0xFFFF);
    for (auto id : ids)
    {
        const auto* type = GetEffectTypeInfo (FindEffectIdType ((int32_t) id));
        SimBlockRecord r;
        r.effectId = (uint16_t) id;
        r.header[0] = (uint16_t) (content.channels.count (id) != 0 ? content.channels.at (id) : 0);
        // A block whose type is unknown still gets a record, with one channel, no parameters and
        // therefore no values.
        r.params = type != nullptr ? type->paramCount : 0;
        r.channels = type != nullptr ? std::max (1, type->channels) : 1;
        // The remainder runs from 0 to 65534, so 0xFFFF never occurs as a parameter value. Preset,
        // block and value index all enter the hash input, which makes neighbouring values differ.
        for (int v = 0; v < r.params * r.channels; ++v)
            r.values.push_back ((uint16_t) (Mix ((uint32_t) (preset * 65536 + (int) id * 1024 + v)) % 65535));
        p.records.push_back (std::move (r));
    }
    const auto block = EncodeSimPreset (p);
    std::vector<uint16_t> words (block.size() / 2);
    // The low byte comes first: 0x34, 0x12 in the block is the word 0x1234. AnswerPresetDump takes
    // the words apart in the same order.
    for (size_t i = 0; i < words.size(); ++i)
        words[i] = (uint16_t) (block[2 * i] | (block[2 * i + 1] << 8));
    return words;
}

// Preset numbers count from 0 and names from 1, so preset 0 is "Preset 1", matching the names the
// constructor sets.
std::vector<uint16_t> SyntheticPreset (int preset)
{
    return NamedSyntheticPreset (preset, "Preset " + std::to_string (preset + 1));
}

// Writes 31 characters, four to a word with the first in the lowest byte, and pads with spaces:
// character 5 lands in word 1, bits 8 to 15. It stops short of byte 31, the top byte of word 7, so
// the cab's form survives a rename. A list too short to hold the header is left alone.
void SetCabHeaderName (std::vector<uint32_t>& words, const std::string& name)
{
    if (words.size() < 8)
        return;
    for (size_t i = 0; i < 31; ++i)
    {
        const uint32_t c = i < name.size() ? (uint8_t) name[i] : (uint8_t) ' ';
        const int shift = 8 * (int) (i % 4);
        words[i / 4] = (words[i / 4] & ~(0xFFu << shift)) | (c << shift);
    }
}

void SeedCabResolutions (UnitState& state)
{
    // Byte 31 of the header carries the form: 0x80 standard, 0xA0 Finepoint, 0xB0 Longform.
    const struct { int cab; const char* name; uint32_t form; } seeds[] = {
        { CabIdOf (2, 0), "Green Back 412", 0x80 }, { CabIdOf (2, 1), "Fine Vintage", 0xA0 },
        { CabIdOf (2, 2), "Long Hall", 0xB0 },      { CabIdOf (4, 0), "Scratch Fine", 0xA0 },
        { CabIdOf (4, 1), "Scratch Long", 0xB0 },
    };
    for (const auto& seed : seeds)
    {
        auto words = SyntheticCab (seed.cab);
        SetCabHeaderName (words, seed.name);
        // SyntheticCab has already put the standard form in this byte. The mask clears it first,
        // since an OR alone could add bits but not take any away.
        words[7] = (words[7] & 0x00FFFFFFu) | (seed.form << 24);
        state.cabData[seed.cab] = words;
    }
}

// Makes a cab of 2048 words: an 8-word header, then 2040 float samples shaped like a decaying
// impulse response. The cab number enters both the noise and the decay time, so that a mix-up
// between two cabs shows in their samples.
std::vector<uint32_t> SyntheticCab (int cab)
{
    std::vector<uint32_t> words (2048, 0);
    const int bank = CabAddress::FromPacked (cab).bank;
    SetCabHeaderName (words, (bank == 2 || bank == 4) ? std::string ("EMPTY") : "Cab " + std::to_string (cab));
    // SetCabHeaderName leaves this byte as it was, zero in a fresh list, so the OR sets exactly
    // 0x80.
    words[7] |= 0x80u << 24; // normal form, float samples
    for (size_t i = 8; i < words.size(); ++i)
    {
        const double t = (double) (i - 8);
        const double noise = (double) (Mix ((uint32_t) (cab * 4096 + (int) i) ^ 0xCAB0CAB0u) & 0xFFFF) / 32768.0 - 1.0;
        // The first sample is 0.9 and the noise after it stays within 0.6, so the peak is at word
        // 8. The decay constant runs from 120 samples up in steps of 40: cab 8 leaves remainder 1
        // and gets 160.
        const float sample = (float) ((i == 8 ? 0.9 : 0.6 * noise) * std::exp (-t / (120.0 + cab % 7 * 40.0)));
        words[i] = FloatBits (sample);
    }
    return words;
}

std::vector<uint16_t> SyntheticBlock (int block)
{
    // A block of the effect-id map holds every parameter of every channel:
    // channel k is words k * p to k * p + p - 1.
    size_t size = 64 + (size_t) (block % 5) * 80;
    // Blocks without a usable type keep the made-up size, 64 words plus 80 for each unit of block
    // % 5: block 203 gets 304.
    if (const auto* type = GetEffectTypeInfo (FindEffectIdType (block)); type != nullptr && type->paramCount > 0)
        size = (size_t) std::max (1, type->channels) * (size_t) type->paramCount;
    std::vector<uint16_t> words (size);
    for (size_t i = 0; i < words.size(); ++i)
        words[i] = (uint16_t) Mix ((uint32_t) (block * 1024 + (int) i) ^ 0xB10Cu);
    return words;
}

// Sets up the names, the foot controller, its global parameters and the songs. The cabs of
// SeedCabResolutions are not among them; whoever wants those calls it on the state.
SimulatedUnit::SimulatedUnit()
{
    for (size_t i = 0; i < state.presetNames.size(); ++i)
        state.presetNames[i] = "Preset " + std::to_string (i + 1);
    for (size_t i = 0; i < state.sceneNames.size(); ++i)
        state.sceneNames[i] = "Scene " + std::to_string (i + 1);
    state.footController.Reset();
    state.footController.ResetExtras();
    SeedFootControllerGlobals (state.parameters);
    SeedSongs (state.songs);
}

// Reads the hold and clears it in one step under the lock, so one request for a delay holds back
// one reply. A second call returns 0 until a new hold is set.
int SimulatedUnit::TakeReplyHold()
{
    std::lock_guard<std::recursive_mutex> g (lock);
    return std::exchange (replyHoldMs, 0);
}

// Counts well-framed messages by function, whatever model they address and whether or not they
// were answered, because Answer counts right after the frame check.
int SimulatedUnit::ReceivedCount (uint8_t function) const
{
    std::lock_guard<std::recursive_mutex> g (lock);
    return Find (received, function);
}

// Counted later than ReceivedCount: a generic message must address this model, decode, and not
// have been swallowed by an unplug or by LeaveUnanswered. The two counts can therefore differ.
int SimulatedUnit::ReceivedGenericCount (uint32_t subFunction) const
{
    std::lock_guard<std::recursive_mutex> g (lock);
    return Find (receivedGeneric, subFunction);
}

// Returns a copy made under the lock, so the caller can go through it while more messages arrive.
// The log also holds messages whose frame was rejected, since Answer records before it checks.
std::vector<Bytes> SimulatedUnit::ReceivedMessages() const
{
    std::lock_guard<std::recursive_mutex> g (lock);
    return receivedLog;
}

void SimulatedUnit::KeepMessageLog (bool keep)
{
    std::lock_guard<std::recursive_mutex> g (lock);
    keepLog = keep;
    // Swapping with an empty temporary gives the memory back; clear() would be free to keep the
    // capacity.
    if (! keep)
        std::vector<Bytes>().swap (receivedLog);
}

// Uses up one unit of the function's count: an entry of 2 swallows two messages, and the third is
// answered again. A missing or used-up entry changes nothing.
bool SimulatedUnit::LeaveUnanswered (uint8_t function)
{
    auto it = state.unanswered.find (function);
    if (it == state.unanswered.end() || it->second <= 0)
        return false;
    --it->second;
    return true;
}

// The order of the steps matters: log, frame check, count, unplug, ordered silence, discovery,
// then the model check. A message that pulls the cable is thus still logged and counted, but
// changes no preset, block or parameter.
std::vector<Bytes> SimulatedUnit::Answer (const uint8_t* m, size_t n)
{
    if (m == nullptr)
        return {};
    std::lock_guard<std::recursive_mutex> g (lock);
    if (keepLog)
        receivedLog.emplace_back (m, m + n);
    if (! IsValidFrame (m, n))
        return {};
    const uint8_t model = m[4];
    const uint8_t function = m[5];
    ++received[function];
    // Discovery and messages to other models do not advance this counter, nor does anything while
    // no unplug is set. With unplugAtMessage at 3 the third message pulls the cable. The count
    // then moves past 3, so the equality does not hit again.
    if (model == state.model && function != 0x00 && state.unplugAtMessage > 0
        && ++state.messagesCounted == state.unplugAtMessage)
    {
        unplugRequested = true; // the cable comes out as this message arrives: no answer
        return {};
    }
    // This countdown, unlike the one above, also includes discovery and messages for other models.
    // A value of 1 takes the next message; -1 afterwards disarms it.
    if (state.unplugInMessages > 0 && --state.unplugInMessages == 0)
    {
        state.unplugInMessages = -1;
        unplugRequested = true;
        return {};
    }
    if ((model == anyModel || model == state.model) && LeaveUnanswered (function))
        return {};

    // Discovery is the one request answered under the any-model id. It has to come before the
    // model check below, which turns everything else with that id away.
    if (function == 0x00 && (model == anyModel || model == state.model))
        return { Frame (state.model, 0x64, { 0x00, 0x00 }) }; // discovery: "function 0 acknowledged"
    if (model != state.model)
        return {};

    switch (function)
    {
        case 0x08:
        {
            // Has to run before the version bytes are read, so that an install whose programming
            // time has passed shows in this very reply.
            ApplyProgrammedFirmware();
            if (state.truncatedIdentities > 0)
            {
                // Sends the major version as the whole payload, in a frame whose checksum still
                // holds. The editor thus meets a short identity and not a damaged message.
                --state.truncatedIdentities;
                return { Frame (state.model, 0x08, { (uint8_t) (state.firmwareMajor & 0x7F) }) };
            }
            Bytes p { (uint8_t) (state.firmwareMajor & 0x7F), (uint8_t) (state.firmwareMinor & 0x7F),
                      (uint8_t) (state.further4 & 0x7F), (uint8_t) (state.further5 & 0x7F) };
            for (auto c : TextBlock (state.name, 32))
                p.push_back (c & 0x7F);
            return { Frame (state.model, 0x08, p) };
        }
        case 0x47:
        {
            Bytes p;
            for (auto v : state.systemInfo)
                PutSeptets (p, v, 2);
            return { Frame (state.model, 0x47, p) };
        }
        case 0x01:
        {
            Generic request;
            if (! Generic::Decode (m, n, request))
                return {};
            ++receivedGeneric[request.subFunction];
            Generic reply;
            // The reply repeats the request's sub-function, effect and parameter, which is how a
            // sender can match the two. Value, status and data start at zero or empty, and
            // AnswerGeneric fills in what applies.
            reply.subFunction = request.subFunction;
            reply.effect = request.effect;
            reply.parameter = request.parameter;
            if (state.logGeneric)
                state.genericLog.push_back (request);
            const bool answered = AnswerGeneric (request, reply);
            // Runs after the request has taken effect, even when no reply goes out. The lock is
            // still held; being recursive, it lets the callback use the unit's own locking methods
            // on this thread.
            if (state.afterGeneric)
                state.afterGeneric (request);
            if (! answered)
                return {};
            return { reply.Encode (state.model) };
        }
        default:
            return AnswerOther (function, m, n);
    }
}

std::vector<Bytes> SimulatedUnit::AnswerOther (uint8_t function, const uint8_t* m, size_t n)
{
    switch (function)
    {
        case 0x03: return AnswerPresetDump (m, n);
        case 0x19: return AnswerCabDump (m, n);
        case 0x1F: return AnswerBlockRead (m, n);
        case 0x7A: case 0x7B: case 0x7C: case 0x5A: case 0x5B: case 0x5C:
            return AnswerCabWrite (function, m, n);
        case 0x54: case 0x55: case 0x56:
            return AnswerNamWrite (function, m, n);
        case 0x7D: case 0x7E: case 0x7F: case 0x6D: case 0x6E: case 0x6F: case 0x5D: case 0x5E: case 0x5F:
        case 0x04: case systemHeaderFunction: case systemDataFunction: case systemEndFunction:
            return AnswerUpdateStream (function, m, n);
        case 0x1C:
            return AnswerNamRead (m, n);
        case systemBackupFunction:
            return SystemBackup (state.model, state.updates);
        // Function 0x12: tuner mode on and off, the name commit among others; each acknowledged.
        case 0x12:
            // Keeps the payload alone, from byte 6 up to the checksum. For the shortest frame, 8
            // bytes, both ends are byte 6 and the entry is empty.
            state.functionTwelveLog.emplace_back (m + 6, m + (n > 8 ? n - 2 : 6));
            return AnswerTunerMode (m, n);
        // Streams the editor writes: every message is acknowledged with its
        // own function and the result code; a written block is kept.
        case 0x74: case 0x75: case 0x76: case 0x77: case 0x78: case 0x79:
        {
            // A negative result means silence, and the message is then lost altogether: it does
            // not reach the write handlers. A nonzero result is acknowledged with its code and
            // still passed on, so that the write it belongs to can be refused.
            const int result = StreamResultFor (m, n);
            if (result < 0)
                return {};
            if (function >= 0x74 && function <= 0x76)
                TakeBlockWrite (function, m, n, result == 0);
            else
                TakePresetWrite (function, m, n, result == 0);
            return { Frame (state.model, 0x64, { function, (uint8_t) result }) };
        }
        default: return {};
    }
}

// Numbers stream messages from 1, across writes and functions, as long as the log is not emptied.
// With streamAckLimit 5, messages 1 to 5 are acknowledged and the sixth is not; a negative limit
// means none. With streamResultAfter 2, the third message is the first to get streamResult.
int SimulatedUnit::StreamResultFor (const uint8_t* m, size_t n)
{
    state.streamLog.push_back ({ Bytes (m, m + n), std::chrono::steady_clock::now() });
    const int index = (int) state.streamLog.size();
    if (index == state.unplugAtStreamMessage)
    {
        unplugRequested = true;
        return -1;
    }
    if (state.streamAckLimit >= 0 && index > state.streamAckLimit)
        return -1;
    return index > state.streamResultAfter ? (state.streamResult & 0x7F) : 0;
}

std::vector<Bytes> SimulatedUnit::AnswerPresetDump (const uint8_t* m, size_t n)
{
    if (n < 11)
        return {};
    // Preset n: n / 128, n % 128, 1; the edited preset: 7F 00.
    const int preset = m[6] == 0x7F ? state.currentPreset : m[6] * 128 + m[7];
    // Flag 1 asks for one stored preset, flag 0 for a preset of a bank backup:
    // both are answered with that preset's dump.
    if (preset < 0 || preset >= (int) state.presetNames.size() || (m[6] != 0x7F && m[8] > 1))
        return {};
    // A preset never written carries the name the unit reports for it, so an
    // exported dump imports under the name the player saw.
    auto& stored = state.presetData[preset];
    // `stored` refers into presetData, so the made-up preset is kept and later dumps repeat it.
    // The name inside is the one the unit held at this first request.
    if (stored.empty())
        stored = NamedSyntheticPreset (preset, state.presetNames[(size_t) preset]);
    // A request for the edited preset gets the edit buffer if one was written, else the stored
    // form of the current preset.
    const auto& words = m[6] == 0x7F && ! state.editBuffer.empty() ? state.editBuffer : stored;

    juce::MemoryBlock data (words.size() * 2);
    auto* bytes = static_cast<uint8_t*> (data.getData());
    for (size_t i = 0; i < words.size(); ++i)
    {
        bytes[2 * i] = (uint8_t) (words[i] & 0xFF);
        bytes[2 * i + 1] = (uint8_t) (words[i] >> 8);
    }
    juce::MemoryBlock stream;
    if (! BuildPresetDumpStream (stream, preset / 128, preset % 128, data, state.model))
        return {};
    auto replies = SplitMessages (stream);
    if (state.badDumpChecksums > 0 && ! replies.empty())
    {
        --state.badDumpChecksums;
        auto& trailer = replies.back(); // 0x79: the data's XOR in three septets
        // Flips one bit of the data's XOR and frames the message anew. The envelope checksum
        // holds, so the fault can be noticed just by comparing the XOR with the data.
        trailer = Frame (state.model, 0x79, { (uint8_t) (trailer[6] ^ 0x01), trailer[7], trailer[8] });
    }
    return replies;
}

// Collects one preset across a stream: 0x77 opens it, each 0x78 appends words, 0x79 checks and
// stores them. Progress lives in presetWrite between calls. Nothing reaches the stored presets or
// the edit buffer before the end message, so a broken stream leaves the old preset in place.
void SimulatedUnit::TakePresetWrite (uint8_t function, const uint8_t* m, size_t n, bool accepted)
{
    auto& w = presetWrite;
    const juce::MidiMessage message (m, (int) n);
    if (function == 0x77)
    {
        // Cleared before the header is parsed, so an unreadable header leaves no write open and
        // the data after it is ignored. A new header also discards an unfinished write.
        w = {};
        PRESET_HEADER header;
        if (! ParsePresetHeader (message, header))
            return;
        w.open = true;
        // Bank 127 addresses the current preset whatever the slot: the
        // editor sends 127/127, the tool a single preset file as 127/0, and
        // either stays in the edit buffer until the player stores it.
        w.editBuffer = header.bank == 0x7F;
        // Bank 2, slot 44 is preset 2 * 128 + 44 = 300.
        w.preset = header.bank == 0x7F ? state.currentPreset : (int) header.bank * 128 + (int) header.slot;
        w.count = header.wordCount;
    }
    else if (function == 0x78 && w.open)
    {
        int count = 0;
        juce::MemoryBlock words;
        if (! ParsePresetData (message, count, words))
            w.refused = true;
        const auto* b = static_cast<const uint8_t*> (words.getData());
        for (size_t i = 0; i + 1 < words.getSize(); i += 2)
            w.words.push_back ((uint16_t) (b[i] | (b[i + 1] << 8)));
    }
    // One refused message spoils the whole write, the header and the end message included; the
    // flag stays set until the next header.
    w.refused = w.refused || ! accepted;
    if (function == 0x79 && w.open)
    {
        w.open = false;
        // The words received must match the count the header announced, so a lost data message
        // keeps the preset from being stored.
        if (w.refused || w.words.size() != w.count || w.preset < 0 || w.preset >= (int) state.presetNames.size())
            return;
        if (state.model >= 16)
        {
            std::vector<uint8_t> block (w.words.size() * 2);
            for (size_t i = 0; i < w.words.size(); ++i)
            {
                block[2 * i] = (uint8_t) w.words[i];
                block[2 * i + 1] = (uint8_t) (w.words[i] >> 8);
            }
            // An erased block (every byte 0xFF) is the empty preset: it has no checksum and no name.
            const bool erased = std::all_of (block.begin(), block.end(), [] (uint8_t b) { return b == 0xFF; });
            // From model 16 on the unit takes a block of exactly its model's size, with a good
            // checksum or fully erased. Anything else is dropped without a trace here: the
            // acknowledgement has its result from StreamResultFor, not from this check.
            if (block.size() != SimPresetSize (state.model) || ! (erased || SimChecksumHolds (block)))
                return;
            if (w.editBuffer)
            {
                SimPreset decoded;
                state.editBufferName = DecodeSimPreset (block, state.model, decoded) ? decoded.name : std::string();
                // The return matters: a write to the edit buffer must leave the stored preset, its
                // name and the list of written presets as they were.
                state.editBuffer = w.words;
                return;
            }
            // A stored preset is reported under the name its block carries.
            SimPreset decoded;
            // When the block does not decode, the slot keeps the name it had.
            if (DecodeSimPreset (block, state.model, decoded))
                state.presetNames[(size_t) w.preset] = decoded.name;
        }
        state.presetData[w.preset] = w.words;
        state.writtenPresets.push_back (w.preset);
    }
}

std::vector<Bytes> SimulatedUnit::AnswerCabDump (const uint8_t* m, size_t n)
{
    if (n < 10)
        return {};
    // The dump numbers cabs its own way: 2048 + slot the user bank, 3072 +
    // slot the scratchpad (whose packed ids start at 4096), the factory
    // banks below 2048 by their ids. Nothing answers a number past that.
    const int asked = (int) GetSeptets (m, n, 6, 2);
    if (asked >= 4096)
        return {};
    // Number 3074 is scratchpad slot 2. The packed id finds the cab in the state, while the
    // reply's header repeats the number that was asked for.
    const int cab = asked >= 3072 ? CabIdOf (CabBankScratchpad, asked - 3072) : asked;
    auto& words = state.cabData[cab];
    if (words.empty())
    {
        // The made-up cab is stored through the reference. A name set for it earlier then replaces
        // the default one in its header, so dump and reported name agree.
        words = SyntheticCab (cab);
        if (auto named = state.cabNames.find (cab); named != state.cabNames.end())
            SetCabHeaderName (words, named->second);
    }

    // Header (number, size in words), data messages of up to 256 words of
    // five septets, trailer with the XOR of all words.
    std::vector<Bytes> replies;
    Bytes header;
    PutSeptets (header, (uint32_t) asked, 2);
    PutSeptets (header, (uint32_t) words.size(), 2);
    replies.push_back (Frame (state.model, 0x7A, header));
    // The dump ends after its header, which has already announced the full word count.
    if (state.truncatedCabDumps > 0)
    {
        --state.truncatedCabDumps;
        return replies;
    }
    uint32_t x = 0;
    // A full cab of 2048 words makes eight data messages; a last, shorter run would go out with
    // its own count.
    for (size_t first = 0; first < words.size(); first += 256)
    {
        const size_t count = std::min<size_t> (256, words.size() - first);
        Bytes p;
        PutSeptets (p, (uint32_t) count, 2);
        for (size_t i = first; i < first + count; ++i)
        {
            // Five septets carry 35 bits, enough for any 32-bit word.
            PutSeptets (p, words[i], 5);
            x ^= words[i];
        }
        replies.push_back (Frame (state.model, 0x7B, p));
    }
    if (state.badDumpChecksums > 0)
    {
        --state.badDumpChecksums;
        // Only the XOR over the words is made wrong; the trailer is framed normally and its own
        // checksum holds.
        x ^= 1;
    }
    Bytes trailer;
    PutSeptets (trailer, x, 5);
    replies.push_back (Frame (state.model, 0x7C, trailer));
    return replies;
}

std::vector<Bytes> SimulatedUnit::AnswerBlockRead (const uint8_t* m, size_t n)
{
    if (n < 10)
        return {};
    const int block = (int) GetSeptets (m, n, 6, 2);
    auto& words = state.blockData[block];
    // The cab block and block 201 are rebuilt from the parameters on each read, so a parameter
    // written since shows up. The remaining blocks are filled only while empty, so a block that
    // holds words is returned with them.
    if (block == (int) cabBlockId)
        words = CabBlockWords (state);
    else if (block == 201)
    {
        // The performance block is its 350 slot parameters.
        words.assign (350, 0);
        for (uint32_t p = 0; p < 350; ++p)
            words[p] = (uint16_t) (int) state.parameters[{ 201u, p }];
    }
    else if (words.empty() && (block == 58 || block == 59))
        words = AmpBlockWords (state, (uint32_t) block);
    else if (words.empty())
    {
        words = SyntheticBlock (block);
        // A modifier's word 8 is the block it acts on.
        for (auto& [target, modifier] : state.modifiers)
            if ((int) modifier == block && words.size() > 8)
                words[8] = (uint16_t) target.first;
    }
    juce::Array<uint32_t> list;
    for (auto w : words)
        list.add (w);
    juce::MemoryBlock stream;
    if (! BuildBlockDataStream (stream, block, list, state.model))
        return {};
    return SplitMessages (stream);
}

namespace
{
// CabBlockWords and SetCabBlockWords take their layout from here, which keeps them in step.
// Without a type entry the block has one channel and no parameters, so it is empty.
void CabBlockShape (int32_t& channels, int32_t& params)
{
    const auto* type = GetEffectTypeInfo (EffectIdToTypeIndex ((uint16_t) cabBlockId));
    channels = type != nullptr ? std::max (1, type->channels) : 1;
    params = type != nullptr ? type->paramCount : 0;
}
} // namespace

// Lays the channels one after another: with 50 parameters, parameter 3 of channel 2 would be word
// 103. The values of the channel in use are kept in `parameters`, those of the others in
// `otherChannels`, and a value never set reads as 0.
std::vector<uint16_t> CabBlockWords (const UnitState& s)
{
    int32_t channels = 0, params = 0;
    CabBlockShape (channels, params);
    const auto current = (uint32_t) Find (s.channels, cabBlockId);
    std::vector<uint16_t> words ((size_t) (channels * params), 0);
    for (int32_t k = 0; k < channels; ++k)
    {
        const std::map<uint32_t, float>* others = nullptr;
        if (auto it = s.otherChannels.find ({ cabBlockId, (uint32_t) k }); it != s.otherChannels.end())
            others = &it->second;
        for (int32_t p = 0; p < params; ++p)
        {
            float v = 0.0f;
            if ((uint32_t) k == current)
            {
                if (auto it = s.parameters.find ({ cabBlockId, (uint32_t) p }); it != s.parameters.end())
                    v = it->second;
            }
            else if (others != nullptr)
            {
                if (auto it = others->find ((uint32_t) p); it != others->end())
                    v = it->second;
            }
            // The fraction is cut off. Going through a signed integer gives a negative value a
            // defined result: -1 becomes 65535.
            words[(size_t) (k * params + p)] = (uint16_t) (int32_t) v;
        }
    }
    return words;
}

// The reverse of CabBlockWords: the channel in use at the time of the call decides which words go
// to `parameters` and which to `otherChannels`. A list shorter than the block sets what it covers
// and leaves the other values unchanged.
void SetCabBlockWords (UnitState& s, const std::vector<uint16_t>& words)
{
    int32_t channels = 0, params = 0;
    CabBlockShape (channels, params);
    const auto current = (uint32_t) Find (s.channels, cabBlockId);
    for (int32_t k = 0; k < channels; ++k)
        for (int32_t p = 0; p < params && (size_t) (k * params + p) < words.size(); ++p)
        {
            const float v = (float) words[(size_t) (k * params + p)];
            if ((uint32_t) k == current)
                s.parameters[{ cabBlockId, (uint32_t) p }] = v;
            else
                s.otherChannels[{ cabBlockId, (uint32_t) k }][(uint32_t) p] = v;
        }
}

// Describes one block in one of two layouts, chosen by blockInfoLength: 56 bytes with single-byte
// fields, or else 80 bytes of 32-bit fields brought to the length asked for. Channel, bypass,
// global link and flag read as 0 when never set.
Bytes BlockRecord (const UnitState& s, uint32_t id)
{
    const auto* type = GetEffectTypeInfo (EffectIdToTypeIndex ((uint16_t) id));
    const int32_t channels = type != nullptr ? std::max (1, type->channels) : 1;
    const int32_t params = type != nullptr ? type->paramCount : 0;
    juce::String instance;
    GetEffectInstanceName ((int32_t) id, instance);
    const auto label = TextBlock (instance.substring (0, 8).toStdString(), 8);
    const int32_t channel = Find (s.channels, id);
    const int32_t bypass = Find (s.bypass, id);
    const int32_t global = Find (s.globalBlocks, id);
    const int32_t flag = Find (s.blockFlags, id);

    if (s.blockInfoLength == 56)
    {
        Bytes b (56, 0);
        PutInt32 (b, 0, (int32_t) id);
        PutInt32 (b, 4, params);
        for (size_t i = 0; i < 32; ++i)
            b[8 + i] = (uint8_t) (id + i);
        std::copy (label.begin(), label.end(), b.begin() + 40);
        b[48] = 1;
        b[49] = 2;
        b[50] = 3;
        b[51] = (uint8_t) channel;
        b[52] = (uint8_t) bypass;
        b[53] = (uint8_t) channels;
        // A negative link number keeps its sign in the byte: -1 is stored as 0xFF.
        b[54] = (uint8_t) (int8_t) global;
        b[55] = (uint8_t) flag;
        return b;
    }

    Bytes b (80, 0);
    PutInt32 (b, 0, (int32_t) id);
    // Offset 4: the block's number among the blocks of its type; 32: its name.
    int32_t instanceIndex = 0;
    const auto typeOfId = FindEffectIdType ((int32_t) id);
    // Counts the rows of the same type with a lower id, so the first block of a type gets 0 and
    // the second 1. Stopping at the first id not below this one relies on the map being sorted by
    // id; type -1 marks its end.
    for (const auto* row = kEffectIdMap; row->type != -1 && row->id < (int32_t) id; ++row)
        if (row->type == typeOfId)
            ++instanceIndex;
    PutInt32 (b, 4, instanceIndex);
    PutInt32 (b, 8, 2);
    PutInt32 (b, 12, 3);
    PutInt32 (b, 16, channel);
    PutInt32 (b, 20, bypass);
    PutInt32 (b, 24, channels);
    PutInt32 (b, 28, params);
    const auto name = TextBlock (instance.toStdString(), 32);
    std::copy (name.begin(), name.end(), b.begin() + 32);
    std::copy (label.begin(), label.end(), b.begin() + 64);
    PutInt32 (b, 72, global);
    PutInt32 (b, 76, flag);
    // A length of 72 cuts the record right after the label, 100 adds 20 zero bytes, and a negative
    // length gives an empty record.
    b.resize ((size_t) std::max (0, s.blockInfoLength), 0);
    return b;
}

// A change made at the unit itself: the value is stored as given, without the scaling or the reply
// that a written value gets in AnswerGeneric.
void FrontPanelEdit (UnitState& state, uint32_t effect, uint32_t parameter, float value)
{
    state.parameters[{ effect, parameter }] = value;
    state.panels.Changed (effect);
    state.edited = true;
}

void PressFootswitch (UnitState& state, int sw)
{
    state.footController.PressSwitch (sw);
    state.panels.Changed (kFootControllerEffectId);
}

// Rejects a parameter only when the type table can prove it is too high. Effect 0, ids from 1024
// up, unknown types and types listed without parameters all pass.
bool IsUnitParameter (uint32_t effect, uint32_t parameter)
{
    if (effect == 0 || effect >= 1024)
        return true;
    const auto type = FindEffectIdType ((int32_t) effect);
    const auto* info = GetEffectTypeInfo (type);
    if (type < 0 || info == nullptr || info->paramCount <= 0)
        return true;
    return parameter < (uint32_t) info->paramCount;
}

// Answers one generic request into `r`. False means the unit says nothing; true means `r` goes
// out, with the outcome in r.extra. Handlers are tried in turn and the first that claims the
// request ends the search, so moving one changes who answers. Ordered silence and failures come
// first, before any value is touched, so a request failed that way has no effect.
bool SimulatedUnit::AnswerGeneric (const Generic& q, Generic& r)
{
    auto& s = state;
    const auto key = std::make_pair (q.effect, q.parameter);
    r.extra = statusOk;

    if (auto silent = s.silentNext.find (q.subFunction); silent != s.silentNext.end() && silent->second > 0)
    {
        --silent->second;
        return false;
    }
    if (auto silent = s.silentParam.find ({ q.subFunction, q.effect, q.parameter });
        silent != s.silentParam.end() && silent->second != 0)
    {
        // A positive count runs down; a negative one is never changed, so -1 silences this
        // parameter for good. The failValue entries below work the same way and match the exact
        // value bits as well.
        if (silent->second > 0)
            --silent->second;
        return false;
    }
    if (auto fail = s.failValue.find ({ q.subFunction, q.effect, q.parameter, q.value });
        fail != s.failValue.end() && fail->second != 0)
    {
        if (fail->second > 0)
            --fail->second;
        r.extra = statusFailed;
        return true;
    }
    // Fails by sub-function, whichever block is addressed; failNextFor below narrows that to one
    // block. Since this test comes first and returns, one request uses up just one of the two
    // counts.
    if (auto fail = s.failNext.find (q.subFunction); fail != s.failNext.end() && fail->second > 0)
    {
        --fail->second;
        r.extra = statusFailed;
        return true;
    }
    if (auto fail = s.failNextFor.find ({ q.subFunction, q.effect }); fail != s.failNextFor.end() && fail->second > 0)
    {
        --fail->second;
        r.extra = statusFailed;
        return true;
    }
    if (AnswerSongs (q, r))
        return true;
    if (IsEditorOnlyParam (q.effect, q.parameter))
    {
        r.extra = statusUnsupported;
        return true;
    }
    // Applies to plain value reads in tuner mode. When AnswerTunerReading does not claim the
    // parameter, the request goes on as an ordinary read.
    if (s.panels.tunerMode && q.subFunction == 25 && AnswerTunerReading (q, r))
        return true;
    // A level the unit measures moves before each read of it, which is then answered as any is.
    if (q.subFunction >= 25 && q.subFunction <= 27)
        MeasureLiveLevel (s, q.effect, q.parameter);
    if (q.subFunction == 26 && IsPerformNameStart (q.effect, q.parameter))
    {
        // The whole name answers a read of its first character.
        std::string name;
        for (uint32_t j = 0; j < 16; ++j)
        {
            const auto c = (int) s.parameters[{ q.effect, q.parameter + j }];
            // The name ends at its first unset character or at a code above 0x7E, and at 16
            // characters at the latest.
            if (c <= 0 || c > 0x7E)
                break;
            name.push_back ((char) c);
        }
        r.value = FloatBits (s.parameters[key]);
        r.data = TextBlock (name, name.size() + 1);
        return true;
    }
    // The foot-controller blocks answer their own definitions and value names, so they come first.
    if (const auto fc = AnswerFootController (s.footController, q, r, statusFailed); fc != FC_NOT_MINE)
    {
        // A stored switch or layout value that is written counts as a change of its block; the
        // parameters that only point the unit's display somewhere do not.
        const bool write = (q.subFunction >= 9 && q.subFunction <= 16) || q.subFunction == 82;
        const bool pointer = q.effect == kFootControllerEffectId && q.parameter == (uint32_t) PB_PARAM_MINI_LAYOUT;
        // A failed write changes nothing, so it must not be reported as a change of the block
        // either; hence the test of the status.
        if (fc == FC_ANSWERED && write && r.extra == 0 && ! pointer)
            s.panels.Changed (q.effect);
        return fc == FC_ANSWERED;
    }
    if (AnswerContent (q, r))
        return true;
    if (AnswerGridEdit (s.grid, s.gridEdits, s.model, q, r, statusOutOfRange))
        return true;

    const bool valueRequest = (q.subFunction >= 9 && q.subFunction <= 16) || q.subFunction == 82
                              || (q.subFunction >= 25 && q.subFunction <= 27);
    // Turned away before the switch, because the cases below use operator[] on the parameters,
    // which would create the missing one and answer with 0.
    if (valueRequest && ! IsUnitParameter (q.effect, q.parameter))
    {
        r.extra = statusOutOfRange;
        return true;
    }

    switch (q.subFunction)
    {
        case 1:
            r.data = BlockRecord (s, q.effect);
            return true;
        case 86: // report every value of the block: acknowledged
            return true;
        case 9: case 10: case 11: case 12: case 13: case 14: case 15: case 16: case 82:
        {
            s.panels.Changed (q.effect);
            float v = BitsFloat (q.value);
            // The unit's name is written one code point per parameter from
            // 1334 on; the name the unit reports runs up to the first 0.
            if (q.subFunction == 9 && q.effect == 1 && q.parameter >= 1334 && q.parameter <= 1365)
            {
                // Padded to 32 so that parameters 1334 to 1365 reach characters 0 to 31: with the
                // name "TK", writing 65 to 1336 gives "TKA". The cut at the first zero means a
                // name has to be written from the front, as a character beyond a gap is lost.
                // Codes from 128 up become '?'.
                std::string buffer = s.name;
                buffer.resize (32, '\0');
                const auto c = (uint32_t) v;
                buffer[q.parameter - 1334] = (char) (c < 128 ? c : (uint32_t) '?');
                s.name = buffer.substr (0, buffer.find ('\0'));
            }
            ParamDescription d;
            const bool scaled = DescribeEffectParam (q.effect, q.parameter, d) && d.form != ValueForm::plain
                                && ! s.plainParameterValues;
            // Scaled parameters have their writes and steps worked out from their description. For
            // plain ones sub-functions 10 and 11 step by +0.01 and -0.01, 12 and 13 by +0.1 and
            // -0.1, and the remaining ones store the value as sent.
            if (scaled && (q.subFunction <= 13 || q.subFunction == 82))
                v = ScaledValueAfterWrite (d, q.subFunction, v, s.parameters[key], ! s.FirmwareAtLeast (12, 0));
            else if (scaled && q.subFunction == 15)
                v = ScaledDefaultValue (d);
            else if (q.subFunction >= 10 && q.subFunction <= 13)
                v = s.parameters[key] + (q.subFunction % 2 == 0 ? 0.01f : -0.01f) * (q.subFunction >= 12 ? 10.0f : 1.0f);
            // Compares with the old value, so it has to stand before the store below. Writing the
            // same value again does not count as a new curve.
            if (IsModifierBlock (q.effect) && ShapesModifierCurve (q.parameter) && s.parameters[key] != v)
                ++s.panels.modifierCurveRevision[q.effect];
            s.parameters[key] = v;
            // The Global block's settings belong to the unit, not to the preset.
            if (q.effect != globalBlock)
                s.edited = true;
            // The echo is the value as stored, after stepping or scaling, so the editor learns the
            // result and not what it sent. The text goes without a closing zero here, unlike in
            // the read with text (26).
            r.value = FloatBits (scaled ? NormalisedValue (d, v) : v);
            const auto text = scaled ? ScaledValueText (d, v) : PlainValueText (q.effect, q.parameter, v);
            r.data.assign (text.begin(), text.end());
            return true;
        }
        case 18:
            s.bypass[q.effect] = q.value;
            return true;
        case 20:
            // Any nonzero state turns to 0, and a block never bypassed counts as 0, so its first
            // toggle bypasses it.
            s.bypass[q.effect] = s.bypass[q.effect] == 0 ? 1 : 0;
            return true;
        case 23:
            r.value = s.channels[q.effect];
            return true;
        case 25:
        {
            ParamDescription d;
            const bool scaled = DescribeEffectParam (q.effect, q.parameter, d) && d.form != ValueForm::plain
                                && ! s.plainParameterValues;
            r.value = FloatBits (scaled ? NormalisedValue (d, s.parameters[key]) : s.parameters[key]);
            return true;
        }
        case 26:
        {
            const bool unitName = q.effect == 1 && q.parameter == 1334;
            // The unit's name can be read from 1.07 on, the editor-refresh
            // value from 10.01 on; older firmware does not know them.
            if ((unitName && ! s.FirmwareAtLeast (1, 7)) || (q.effect == 1 && q.parameter == 14877 && ! s.FirmwareAtLeast (10, 1)))
            {
                r.extra = statusUnsupported;
                return true;
            }
            const float v = s.parameters[key];
            ParamDescription d;
            const bool scaled = ! unitName && DescribeEffectParam (q.effect, q.parameter, d) && d.form != ValueForm::plain
                                && ! s.plainParameterValues;
            r.value = FloatBits (scaled ? NormalisedValue (d, v) : v);
            // The amp's speaker model is read with its text as the entry itself
            // (its write echo is a fraction, as every list's is).
            if (scaled && d.type == ampType && q.parameter == ampSpeakerModel && (s.model == 0x10 || s.model == 0x11))
                r.value = FloatBits (IndexValue (d, v));
            auto text = unitName ? s.name : scaled ? ScaledValueText (d, v) : PlainValueText (q.effect, q.parameter, v);
            if ((q.effect == 58 || q.effect == 59) && q.parameter == 6)
                text = AmpModelName ((int) v);
            // The text gets a closing zero as long as it fits: 5 characters make 6 bytes, while 32
            // or more fill the 32 bytes with no zero.
            r.data = TextBlock (text, std::min<size_t> (text.size() + 1, 32));
            return true;
        }
        case 27:
        {
            ParamDescription d;
            const bool described = DescribeEffectParam (q.effect, q.parameter, d) && ! s.plainParameterValues;
            // Here the value is a plain integer, not the bits of a float as in 25 and 26. The step
            // through a signed type keeps negative numbers in two's complement.
            r.value = (uint32_t) (int32_t) (described ? IndexValue (d, s.parameters[key]) : s.parameters[key]);
            return true;
        }
        case 37:
            r.value = (uint32_t) s.currentScene;
            return true;
        // A rename goes to the edit buffer's name when a buffer is held, otherwise to the current
        // preset's name. The status reply (46) picks its name by the same test.
        case 40:
            (s.editBuffer.empty() ? s.presetNames[(size_t) s.currentPreset] : s.editBufferName) = TextFrom (q.data, 32);
            return true;
        case 42:
            if (q.value >= s.presetNames.size())
            {
                r.extra = statusOutOfRange;
                return true;
            }
            r.value = q.value;
            r.data = TextBlock (s.presetNames[q.value], 32);
            return true;
        case 43:
            if (q.parameter > 7)
                r.extra = statusOutOfRange;
            else
                s.sceneNames[q.parameter] = TextFrom (q.data, 32);
            return true;
        case 75:
            AnswerCabName (q, r);
            return true;
        case 46:
        {
            // The record holds preset, edited flag, scene and load in its first 16 bytes, the
            // preset name from 16, eight scene names of 32 bytes from 48, and the grid from 304.
            // That leaves 192 bytes, room for 48 cells of 4.
            Bytes status (496, 0);
            PutInt32 (status, 0, s.currentPreset);
            PutInt32 (status, 4, s.edited ? 1 : 0);
            PutInt32 (status, 8, s.currentScene);
            const auto name = TextBlock (s.editBuffer.empty() ? s.presetNames[(size_t) s.currentPreset] : s.editBufferName, 32);
            std::copy (name.begin(), name.end(), status.begin() + 16);
            for (size_t i = 0; i < 8; ++i)
            {
                const auto scene = TextBlock (s.sceneNames[i], 32);
                std::copy (scene.begin(), scene.end(), status.begin() + 48 + (long) (32 * i));
            }
            PutInt32 (status, 12, (int32_t) FloatBits (s.statusLoad));
            for (size_t cell = 0; cell < s.grid.size(); ++cell)
                PutInt32 (status, 304 + 4 * cell, (int32_t) s.grid[cell]);
            r.data = status;
            // Lets the status go out under another sub-function number; 0 keeps the one that was
            // asked for.
            if (s.statusReplySubFunction != 0)
                r.subFunction = s.statusReplySubFunction;
            return true;
        }
        // A plain read of one character of the unit's name: its code point.
        case 0:
            if (q.effect == 1 && q.parameter >= 1334 && q.parameter <= 1365)
            {
                const size_t at = q.parameter - 1334;
                // A position past the end of the name reads as 0. The cast to an unsigned byte
                // keeps codes from 128 up positive.
                r.value = FloatBits (at < s.name.size() ? (float) (uint8_t) s.name[at] : 0.0f);
                return true;
            }
            r.extra = statusUnsupported;
            return true;
        // Global-block link write and read (the numbers of model 0x11).
        case 114:
            // The link arrives as a float and is kept as an integer. The read (115) returns that
            // integer itself, so a link written as -1.0 reads back as 0xFFFFFFFF.
            s.globalBlocks[q.effect] = (int32_t) BitsFloat (q.value);
            return true;
        case 115:
            r.value = (uint32_t) Find (s.globalBlocks, q.effect);
            return true;
        default:
            // An unknown request is still answered, with the unsupported status, so the sender
            // does not have to wait for a timeout.
            if (! AnswerPanelQuery (q, r))
                r.extra = statusUnsupported;
            return true;
    }
}
} // namespace tk7sim
