// The simulated unit's presets: its made-up ones are valid stored blocks of
// its content, and a preset written to it is kept only when its block holds.
#include "support/FamilyPresets.h"

#include "files/PresetTranslatorOstra.h"
#include "link/PresetDump.h"
#include "link/SysExFraming.h"
#include "sim/SimulatedUnit.h"
#include "sim/SimPackedPreset.h"
#include "sim/SimWire.h"
#include "sim/UnitContent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace tk7test;

namespace
{
std::vector<uint8_t> BlockOf (const std::vector<uint16_t>& words)
{
    std::vector<uint8_t> b;
    for (auto w : words)
        b.push_back ((uint8_t) w), b.push_back ((uint8_t) (w >> 8));
    return b;
}

/** Sends every message of a preset dump to the unit as the editor's stream. */
void Write (tk7sim::SimulatedUnit& unit, const std::vector<uint8_t>& block, int slot, int bank = 0)
{
    const auto stream = DumpOf (block, 17, bank, slot);
    SysExStream messages;
    messages.Load (stream.getData(), stream.getSize(), 0x11);
    juce::MemoryBlock one;
    while (messages.ReadNext (one))
    {
        const auto acks = unit.Answer (static_cast<const uint8_t*> (one.getData()), one.getSize());
        ASSERT_EQ (acks.size(), 1u);
        one.reset();
    }
}

/** A generic request answered by the unit: the reply's value and data. */
tk7sim::Generic Ask (tk7sim::SimulatedUnit& unit, uint32_t sub, uint32_t value, tk7sim::Bytes data = {})
{
    tk7sim::Generic q;
    q.subFunction = sub;
    q.value = value;
    q.data = std::move (data);
    const auto message = q.Encode (17);
    const auto replies = unit.Answer (message.data(), message.size());
    tk7sim::Generic r;
    if (! replies.empty())
        tk7sim::Generic::Decode (replies.front().data(), replies.front().size(), r);
    return r;
}

std::string Trimmed (const tk7sim::Bytes& data)
{
    std::string text (data.begin(), std::find (data.begin(), data.end(), (uint8_t) 0));
    while (! text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

/** The name the stored preset's dump carries, as the unit sends it. */
std::string DumpedName (tk7sim::SimulatedUnit& unit, int preset)
{
    const auto request = tk7sim::Frame (17, 0x03, { (uint8_t) (preset / 128), (uint8_t) (preset % 128), 1 });
    juce::MemoryBlock stream;
    for (auto& m : unit.Answer (request.data(), request.size()))
        stream.append (m.data(), m.size());
    PRESET_DUMP dump;
    tk7sim::SimPreset decoded;
    if (! ParsePresetDumpStream (stream.getData(), stream.getSize(), dump)
        || ! tk7sim::DecodeSimPreset (BytesOf (dump.data), 17, decoded))
        return "(no dump)";
    return decoded.name;
}
} // namespace

TEST (SimulatedPresets, MadeUpPresetsAreValidBlocksOfTheirContent)
{
    for (const int preset : { 0, 7, 300 })
    {
        SCOPED_TRACE (preset);
        const auto block = BlockOf (tk7sim::SyntheticPreset (preset));
        ASSERT_EQ (block.size(), 16384u);
        EXPECT_TRUE (tk7sim::SimChecksumHolds (block));

        // Read by the product's translator, not only by the unit's own decoder.
        PresetTranslatorOstra translator ({});
        ASSERT_TRUE (Load (translator, block, 17));
        juce::Array<int32_t> cells;
        ASSERT_TRUE (translator.GetBlockSlots (cells));
        const auto content = tk7sim::SyntheticPresetContent (preset);
        ASSERT_EQ (cells.size(), 48);
        for (int i = 0; i < 48; ++i)
            EXPECT_EQ ((uint32_t) cells[i], content.grid[(size_t) i]) << i;
        juce::String name;
        translator.GetPresetName (name);
        EXPECT_EQ (name, "Preset " + juce::String (preset + 1));
    }
}

TEST (SimulatedPresets, AWrittenPresetIsKeptOnlyWhenItsChecksumHolds)
{
    tk7sim::SimulatedUnit unit;
    auto p = FamilyPreset (17, "Written", 327);
    p.grid[0] = Cell (58);
    const auto good = tk7sim::EncodeSimPreset (p);
    auto bad = good;
    bad[2000] ^= 0x10;

    Write (unit, bad, 9);
    unit.WithState ([] (tk7sim::UnitState& s) {
        EXPECT_EQ (s.presetData.count (9), 0u);
        EXPECT_TRUE (s.writtenPresets.empty());
        EXPECT_EQ (s.presetNames[9], "Preset 10");
    });

    // Kept, it is reported under the name its block carries.
    Write (unit, good, 9);
    unit.WithState ([&] (tk7sim::UnitState& s) {
        ASSERT_EQ (s.presetData.count (9), 1u);
        EXPECT_EQ (BlockOf (s.presetData[9]), good);
        EXPECT_EQ (s.writtenPresets, std::vector<int> { 9 });
        EXPECT_EQ (s.presetNames[9], "Written");
    });
}

TEST (SimulatedPresets, AWriteToBank127GoesToTheEditBufferWhateverItsSlot)
{
    // The editor addresses the current preset as 127/127, the tool a single
    // preset file as 127/0: neither is stored until the player saves it.
    for (const int slot : { 127, 0 })
    {
        SCOPED_TRACE (slot);
        tk7sim::SimulatedUnit unit;
        unit.WithState ([] (tk7sim::UnitState& s) { s.currentPreset = 4; });
        const auto block = tk7sim::EncodeSimPreset (FamilyPreset (17, "Auditioned", 327));
        Write (unit, block, slot, 127);
        unit.WithState ([&] (tk7sim::UnitState& s) {
            EXPECT_EQ (BlockOf (s.editBuffer), block);
            EXPECT_EQ (s.editBufferName, "Auditioned");
            EXPECT_TRUE (s.writtenPresets.empty());
            EXPECT_EQ (s.presetData.count (4), 0u);
            EXPECT_EQ (s.presetNames[4], "Preset 5");
        });
    }
}

TEST (SimulatedPresets, AStoreKeepsTheCurrentPresetsNameWhicheverNumberItGoesTo)
{
    // The current preset is 4, "Preset 5"; each case stores it to preset 9
    // after what the editor did first.
    struct Case
    {
        const char* what;
        std::function<void (tk7sim::SimulatedUnit&)> before;
        std::string name;
    };
    const Case cases[] = {
        { "as it is", [] (tk7sim::SimulatedUnit&) {}, "Preset 5" },
        { "renamed", [] (tk7sim::SimulatedUnit& u) { Ask (u, 40, 0, tk7sim::TextBlock ("Stage Lead", 32)); }, "Stage Lead" },
        { "written to the edit buffer",
          [] (tk7sim::SimulatedUnit& u) { Write (u, tk7sim::EncodeSimPreset (FamilyPreset (17, "Auditioned", 327)), 127, 127); },
          "Auditioned" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        tk7sim::SimulatedUnit unit;
        unit.WithState ([] (tk7sim::UnitState& s) { s.currentPreset = 4; });
        c.before (unit);
        EXPECT_EQ (Ask (unit, 38, 9).extra, 0u);

        // The name list, the stored dump and, once the unit changes to it, the status all say it.
        EXPECT_EQ (Trimmed (Ask (unit, 42, 9).data), c.name);
        EXPECT_EQ (DumpedName (unit, 9), c.name);
        EXPECT_EQ (Ask (unit, 39, 9).extra, 0u);
        const auto status = Ask (unit, 46, 0).data;
        ASSERT_GE (status.size(), 48u);
        EXPECT_EQ (Trimmed (tk7sim::Bytes (status.begin() + 16, status.begin() + 48)), c.name);
    }
}
