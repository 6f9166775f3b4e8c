// The family preset translator on whole presets made by the simulated unit's
// encoder; its output is read back with the simulated unit's decoder.
#include "support/FamilyPresets.h"

#include "files/FamilyTables.h"
#include "files/PresetTranslatorOstra.h"
#include "support/TestSupport.h"

using namespace tk7test;
using tk7sim::SimPreset;

namespace
{
// Bench for one conversion: the translator writes its log into a temporary folder owned by the
// same object, and Run leaves both the raw target bytes and their decoded form here for the test
// to inspect.
struct Translation
{
    Translation() : translator (temp.dir.getFullPathName()) {}

    /** Loads the preset, converts it and decodes the target; false when any step fails. */
    bool Run (const SimPreset& source, int target)
    {
        return Run (tk7sim::EncodeSimPreset (source), source.model, target);
    }

    // Takes raw bytes so that a block can be handed over with a model number of the caller's
    // choice. The size and checksum expectations report a failure of their own but do not change
    // the return value; that depends on loading, converting and decoding only.
    bool Run (const std::vector<uint8_t>& block, int model, int target)
    {
        if (! Load (translator, block, model))
            return false;
        if (! translator.Convert ((uint8_t) target))
            return false;
        out = BytesOf (translator.GetTarget());
        EXPECT_EQ (out.size(), tk7sim::SimPresetSize (target));
        EXPECT_TRUE (tk7sim::SimChecksumHolds (out));
        return tk7sim::DecodeSimPreset (out, target, result);
    }

    // Gives the log from its first "Translating" line on, without blank lines. A log that was
    // never written reads as an empty string, so the result is then an empty list instead of an
    // error.
    juce::StringArray LogLines() const
    {
        juce::StringArray lines;
        lines.addLines (temp.dir.getChildFile ("preset_translator.log").loadFileAsString());
        lines.removeEmptyStrings();
        // The log writer's own banner comes first.
        while (! lines.isEmpty() && ! lines[0].startsWith ("Translating"))
            lines.remove (0);
        return lines;
    }

    // Keeps the order in which the records were stored, so comparing with a list checks the
    // sequence as well as the selection.
    std::vector<uint16_t> RecordIds() const
    {
        std::vector<uint16_t> ids;
        for (const auto& r : result.records)
            ids.push_back (r.effectId);
        return ids;
    }

    // Points into result.records, so the pointer holds only until the next Run replaces them; null
    // when no record has the id.
    const tk7sim::SimBlockRecord* RecordOf (uint16_t id) const
    {
        for (const auto& r : result.records)
            if (r.effectId == id)
                return &r;
        return nullptr;
    }

    // Has to stay declared before the translator: members are built in this order and destroyed in
    // reverse, so the folder exists before its path is passed on and outlives the translator.
    TempFolder temp;
    PresetTranslatorOstra translator;
    std::vector<uint8_t> out;
    SimPreset result;
};

/** Cell index of (column, row) in a grid of `rows` rows. */
size_t At (int column, int row, int rows) { return (size_t) (column * rows + row); }
} // namespace

TEST (PresetTranslatorOstra, TheSameModelIsCopiedByteForByteWithoutChecksOrLog)
{
    auto block = tk7sim::EncodeSimPreset (FamilyPreset (17, "Mine", 327));
    block[100] ^= 0xFF; // a broken checksum is not looked at
    Translation t;
    // Load accepts the damaged block; a checksum is a matter for Convert, and there only when the
    // models differ.
    ASSERT_TRUE (Load (t.translator, block, 17));
    ASSERT_TRUE (t.translator.Convert (17));
    EXPECT_EQ (BytesOf (t.translator.GetTarget()), block);
    EXPECT_EQ (t.translator.GetTargetModel(), 17);
    EXPECT_FALSE (t.temp.dir.getChildFile ("preset_translator.log").exists());
}

TEST (PresetTranslatorOstra, Model17To16PlacesTheGridInTheUpperLeftAndTranslatesTheRecords)
{
    auto p = FamilyPreset (17, "Neo Bound", 327);
    // Cells are stored column by column, so an index depends on the number of rows. Column 11, row
    // 3 is 11 × 4 + 3 = 47 here, the last of 48 cells, but 11 × 6 + 3 = 69 in the six-row grid
    // expected below.
    p.grid[At (0, 0, 4)] = Cell (37);
    p.grid[At (1, 0, 4)] = Cell (46, 1);
    p.grid[At (2, 0, 4)] = Cell (58, 1);
    p.grid[At (3, 0, 4)] = Cell (1030, 1); // a shunt, renumbered
    p.grid[At (11, 3, 4)] = Cell (42, 2);
    p.records = { Record (2, 130, 4), Record (35, 7, 1), Record (36, 2, 1), Record (58, 144, 4),
                  Record (80, 32, 4), Record (199, 10, 1) };

    Translation t;
    ASSERT_TRUE (t.Run (p, 16));
    // The target gets the version that goes with its own model, not the 327 of the source.
    EXPECT_EQ (t.result.version, 328);
    EXPECT_EQ (t.result.magic, 0xAA55);
    EXPECT_EQ (t.result.name, "Neo Bound");
    EXPECT_EQ (t.result.presetWord, p.presetWord);
    EXPECT_EQ (t.result.area, p.area);

    // 14 columns of 6 rows. Cells without a counterpart in the 12 × 4 source must come out as 0.
    std::vector<uint32_t> expected (84, 0);
    expected[At (0, 0, 6)] = Cell (37);
    expected[At (1, 0, 6)] = Cell (46, 1);
    expected[At (2, 0, 6)] = Cell (58, 1);
    expected[At (3, 0, 6)] = Cell (1024, 1);
    expected[At (11, 3, 6)] = Cell (42, 2);
    EXPECT_EQ (t.result.grid, expected);

    // Chorus 3 (80) is on no cell; the fixed blocks and the foot controller stay.
    EXPECT_EQ (t.RecordIds(), (std::vector<uint16_t> { 2, 35, 36, 58, 199 }));
    const auto* controllers = t.RecordOf (2);
    ASSERT_NE (controllers, nullptr);
    EXPECT_EQ (controllers->params, 178);
    EXPECT_EQ (controllers->channels, 4);
    EXPECT_EQ (controllers->header, p.records[0].header);
    // The record grows from 130 to 178 parameters, and the 48 new ones sit before this one: index
    // 110 moves to 110 + 48 = 158.
    EXPECT_EQ (controllers->values[158], 1000 + 110);        // channel 0, 17's index 110
    // Values lie channel after channel, so channel 1 starts at 178, the target's parameter count.
    // Using the source's 130 as the stride would mix up the channels.
    EXPECT_EQ (controllers->values[178 + 158], 1100 + 110);  // channel 1
    EXPECT_EQ (controllers->values[120], 0);                 // flagship-only parameters stay 0
    const auto* amp = t.RecordOf (58);
    ASSERT_NE (amp, nullptr);
    // The expected length comes from the translator's own lookup, which ties Convert to that
    // lookup instead of to a number written here.
    EXPECT_EQ (amp->params, PresetTranslatorOstra::GetTargetParamCount (16, 17, 328, 327, 10, 144));

    // The whole log is compared, so this also shows that Chorus 3 goes without a line: a record
    // that no cell uses is dropped silently, unlike a block taken off the grid.
    EXPECT_EQ (t.LogLines(), juce::StringArray ({ "Translating TK7 preset: Neo Bound",
                                                  "- Approximating Amp 1: parameter map not supplied." }));
}

TEST (PresetTranslatorOstra, Model16To17MovesTheLowerRowsIntoEmptyCellsAndRemovesWhatDoesNotFit)
{
    auto p = FamilyPreset (16, "Rows", 328);
    p.grid[At (0, 0, 6)] = Cell (58);
    p.grid[At (2, 3, 6)] = Cell (134, 5); // Vocoder 1: none on 17
    p.grid[At (0, 4, 6)] = Cell (78, 3);  // rows 4-5 and columns 12-13 move in, connections cleared
    p.grid[At (1, 5, 6)] = Cell (70, 1);
    p.grid[At (12, 2, 6)] = Cell (62, 1);
    p.grid[At (13, 0, 6)] = Cell (59, 1); // Amp 2: none on 17
    p.grid[At (13, 1, 6)] = Cell (1024, 1); // shunts outside the 4 × 12 part are dropped
    p.records = { Record (36, 3, 1), Record (58, 142, 4), Record (59, 142, 4), Record (78, 32, 4),
                  Record (70, 89, 4), Record (62, 106, 4), Record (134, 67, 1), Record (200, 1525, 1),
                  Record (201, 350, 1) };
    // A reference into the preset, so these edits have to come before Run encodes it.
    auto& pb = p.records[7].values;
    pb[0] = 4;   // switch 0 calls a function, by an entry of the list that is not known
    pb[72] = 50;

    Translation t;
    ASSERT_TRUE (t.Run (p, 17));
    EXPECT_EQ (t.result.version, 327);
    EXPECT_EQ (t.RecordOf (200)->values[0], 0); // that switch is cleared
    // Outlying blocks fill the free cells in index order. Sources 0 × 6 + 4 = 4, 1 × 6 + 5 = 11
    // and 12 × 6 + 2 = 74 land in cells 1, 2 and 3, the rest of column 0 below the amp. Their
    // connections become 0 because they described neighbours of the old place.
    std::vector<uint32_t> expected (48, 0);
    expected[0] = Cell (58);
    expected[1] = Cell (78);
    expected[2] = Cell (70);
    expected[3] = Cell (62);
    expected[At (2, 3, 4)] = Cell (1024, 5); // the removed block's cell becomes a free shunt
    EXPECT_EQ (t.result.grid, expected);

    // IR Capture stays although model 17 has none: ids below 37 are always kept.
    EXPECT_EQ (t.RecordIds(), (std::vector<uint16_t> { 36, 58, 78, 70, 62, 200, 201 }));
    // Being kept also means keeping its length, and the log below has no line for it.
    EXPECT_EQ (t.RecordOf (36)->params, 3);

    // Removals come first, in cell order: Vocoder 1 at index 2 × 6 + 3 = 15, then Amp 2 at 13 × 6
    // = 78. The remarks on records follow. The dropped shunt is not mentioned.
    EXPECT_EQ (t.LogLines(), juce::StringArray ({ "Translating Orbis Neo preset: Rows",
                                                  "- Removing Vocoder 1: not compatible with device.",
                                                  "- Removing Amp 2: not compatible with device.",
                                                  "- Approximating Amp 1: parameter map not supplied.",
                                                  "- Approximating Delay 1: parameter map not supplied.",
                                                  "- Clearing Preset PB switches: function list not supplied." }));
}

TEST (PresetTranslatorOstra, BlocksFromTheLowerRowsVanishWhenNoCellIsFree)
{
    // Shunts fill all 48 cells that model 17 has, so they count as occupied and the block in row 4
    // has nowhere to go.
    auto p = FamilyPreset (16, "Full", 328);
    for (int c = 0; c < 12; ++c)
        for (int r = 0; r < 4; ++r)
            p.grid[At (c, r, 6)] = Cell (1024, (uint32_t) r);
    p.grid[At (0, 4, 6)] = Cell (78);
    p.records = { Record (78, 32, 4) };

    Translation t;
    ASSERT_TRUE (t.Run (p, 17));
    // The source repeats id 1024 in every one of these cells; the result numbers them 1024 to 1071
    // in index order and keeps each cell's connections.
    for (int i = 0; i < 48; ++i)
        EXPECT_EQ (t.result.grid[(size_t) i], Cell (1024 + (uint32_t) i, (uint32_t) (i % 4))) << i;
    // Without a cell the block's record goes too, and the log says nothing about it.
    EXPECT_TRUE (t.result.records.empty());
    EXPECT_EQ (t.LogLines(), juce::StringArray ({ "Translating Orbis Neo preset: Full" }));
}

TEST (PresetTranslatorOstra, MoreThan64ShuntsLeaveTheRestEmpty)
{
    auto p = FamilyPreset (18, "Shunts", 328);
    for (uint32_t i = 0; i < 70; ++i)
        p.grid[i] = Cell (1050, i);
    Translation t;
    ASSERT_TRUE (t.Run (p, 16));
    for (uint32_t i = 0; i < 84; ++i)
    {
        // Ids run from 1024 to 1087. Cell 63 gets the last one; cells 64 to 69 lose their id but
        // keep their connections, hence Cell (0, i) and not plain 0; from 70 on the source was
        // empty already.
        const uint32_t expected = i < 64 ? Cell (1024 + i, i) : (i < 70 ? Cell (0, i) : 0);
        EXPECT_EQ (t.result.grid[i], expected) << i;
    }
}

TEST (PresetTranslatorOstra, TheParameterBudgetRefusesABlockThatDoesNotFitAndTakesALaterCheaperOne)
{
    // Costs on model 17 (parameters × channels + 23) from a start of 4226 words:
    // the first eleven bring the total to 8022, Multiband Comp. 1 (171) would
    // reach 8193, Chorus 1 (151) fits with 8173, Chorus 2 would reach 8324.
    const uint32_t row0[] = { 58, 62, 66, 70, 71, 74, 178, 110, 130, 138, 154, 78 };
    auto p = FamilyPreset (16, "Budget", 328);
    // Blocks are charged in index order, column by column, so Chorus 1 at 11 × 4 = 44 is counted
    // before Chorus 2 in the row below it, at 45.
    for (int c = 0; c < 12; ++c)
        p.grid[At (c, 0, 6)] = Cell (row0[c], 1);
    p.grid[At (11, 1, 6)] = Cell (79, 2);

    Translation t;
    ASSERT_TRUE (t.Run (p, 17));
    // A refused block leaves a shunt with the same connections, so the signal path stays whole,
    // and its cost is not added: the total is still 8022 when Chorus 1 is tried.
    EXPECT_EQ (t.result.grid[At (10, 0, 4)], Cell (1024, 1));
    EXPECT_EQ (t.result.grid[At (11, 0, 4)], Cell (78, 1));
    EXPECT_EQ (t.result.grid[At (11, 1, 4)], Cell (1025, 2));
    EXPECT_EQ (t.LogLines(), juce::StringArray ({ "Translating Orbis Neo preset: Budget",
                                                  "- Removing Multiband Comp. 1: effect exceeds parameter space.",
                                                  "- Removing Chorus 2: effect exceeds parameter space." }));

    // Model 18 counts the budget only for flagship presets: 16384 words from
    // 4298, Amp 1 costing 611 there. From model 17 a grid of 48 fits whole;
    // from the flagship the 20th would reach 16518 and it and every later one
    // go, their cells becoming the 64 shunts and then an empty cell.
    auto q = FamilyPreset (17, "Amps", 327);
    // Counted against the budget these would need 4298 + 48 × 611 = 33626 words, far above 16384,
    // so their survival shows that nothing is counted for this source.
    std::fill (q.grid.begin(), q.grid.end(), Cell (58, 1));
    Translation u;
    ASSERT_TRUE (u.Run (q, 18));
    for (int c = 0; c < 12; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_EQ (u.result.grid[At (c, r, 6)], Cell (58, 1));
    EXPECT_EQ (u.LogLines(), juce::StringArray ({ "Translating TK7 preset: Amps" }));

    auto f = FamilyPreset (16, "Amps", 328);
    std::fill (f.grid.begin(), f.grid.end(), Cell (58, 1));
    Translation v;
    ASSERT_TRUE (v.Run (f, 18));
    // Nineteen amps reach 4298 + 19 × 611 = 15907 words. Cells 19 to 82 then take shunts 1024 to
    // 1087, and cell 83 is left with its connections alone.
    for (uint32_t i = 0; i < 84; ++i)
        EXPECT_EQ (v.result.grid[i], i < 19 ? Cell (58, 1) : (i < 83 ? Cell (1024 + i - 19, 1) : Cell (0, 1))) << i;
    const auto lines = v.LogLines();
    // The heading, then one line for each of the 84 - 19 = 65 refused amps, although all share one
    // id.
    ASSERT_EQ (lines.size(), 1 + 65);
    EXPECT_EQ (lines[1], "- Removing Amp 1: effect exceeds parameter space.");
}

TEST (PresetTranslatorOstra, BrokenOrUnsuitableSourcesFail)
{
    auto base = FamilyPreset (16, "Broken", 328);
    base.records = { Record (58, 142, 4) };
    const auto good = tk7sim::EncodeSimPreset (base);
    // The data before packing. Faults placed here are packed and given a matching checksum by
    // withData, so they get past the outer checks and reach the code that reads records.
    const auto unpacked = tk7sim::SimUnpackedData (base);

    auto withData = [] (std::vector<uint8_t> data) { return tk7sim::EncodeSimBlock (16, 328, "Broken", data); };

    struct Case
    {
        const char* what;
        std::vector<uint8_t> block;
        int sourceModel, target;
        int32_t error, phase;
        // Whether a log file must exist afterwards: a conversion refused before the data is opened
        // leaves none.
        bool logs;
    };
    auto shortBlock = good;
    shortBlock.resize (30000);
    auto badChecksum = good;
    // Not resealed, on purpose: the wrong checksum is the fault under test.
    badChecksum[500] ^= 1;
    auto cutTree = good;
    cutTree[74] = 2, cutTree[75] = 0;
    // Has to follow the edit. With the old checksum Convert would stop there, with error 0, and
    // never get to unpacking.
    Reseal (cutTree);
    auto pastLength = unpacked;
    pastLength[260 + 336 + 42] = 0xFF; // the record's parameter count runs past the data
    auto noEnd = unpacked;
    noEnd.resize (noEnd.size() - 2);   // no ending word
    // The grid's 84 four-byte cells take 336 bytes from offset 260 and so end at 596; 300 bytes
    // stop inside it.
    auto tooShort = std::vector<uint8_t> (unpacked.begin(), unpacked.begin() + 300);
    auto huge = base;
    // 9000 values of two bytes make 18000. An id below 37 is always kept, so the record cannot be
    // dropped to make room.
    huge.records = { Record (1, 9000, 1) }; // Global: does not fit model 17's 16384 bytes
    // Listed by how far Convert gets. The first two fail with code and phase both 0, so callers
    // have to go by the return value; the last two set a code but write no log.
    const Case cases[] = {
        { "shorter than the model's preset", shortBlock, 16, 17, 0, 0, false },
        { "checksum", badChecksum, 16, 17, 0, 0, false },
        { "packed tree cut short", cutTree, 16, 17, TranslatorErrorCorruptStream, TranslatorPhaseData, true },
        { "a record past the data", withData (pastLength), 16, 17, TranslatorErrorParse, TranslatorPhaseData, true },
        { "records without their end", withData (noEnd), 16, 17, TranslatorErrorParse, TranslatorPhaseData, true },
        { "data shorter than the grid", withData (tooShort), 16, 17, TranslatorErrorParse, TranslatorPhaseData, true },
        { "a result too large for the target", tk7sim::EncodeSimPreset (huge), 16, 17, TranslatorErrorTooLarge,
          TranslatorPhaseConversion, true },
        { "a model-20 source for model 17", tk7sim::EncodeSimBlock (20, 260, "x", { 1, 2 }), 20, 17,
          TranslatorErrorModel, TranslatorPhaseConversion, false },
        { "a model-17 source for model 20", good, 17, 20, TranslatorErrorModel, TranslatorPhaseConversion, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A new folder and translator for each case, so neither a log nor an error code from the
        // case before can satisfy the checks.
        Translation t;
        // Every one of these blocks loads; it is Convert that refuses them.
        ASSERT_TRUE (Load (t.translator, c.block, c.sourceModel));
        EXPECT_FALSE (t.translator.Convert ((uint8_t) c.target));
        EXPECT_EQ (t.translator.GetErrorCode(), c.error);
        EXPECT_EQ (t.translator.GetErrorPhase(), c.phase);
        EXPECT_EQ (t.temp.dir.getChildFile ("preset_translator.log").exists(), c.logs);
    }
}

TEST (PresetTranslatorOstra, SmallModelsAreCopiedAndEmptyPresetsMadeForEveryModel)
{
    Translation t;
    const auto hb6 = tk7sim::EncodeSimBlock (20, 260, "Small", { 9, 9, 9 });
    ASSERT_TRUE (Load (t.translator, hb6, 20));
    ASSERT_TRUE (t.translator.Convert (21));
    EXPECT_EQ (BytesOf (t.translator.GetTarget()), hb6);
    EXPECT_EQ (t.translator.GetTargetModel(), 20); // still marked as the source's model

    for (const int model : { 16, 17, 18, 20, 21 })
    {
        SCOPED_TRACE (model);
        PresetTranslatorOstra fresh ({});
        ASSERT_TRUE (fresh.InitTarget ((uint8_t) model));
        // No source was loaded here: converting to the model that InitTarget prepared succeeds and
        // leaves the blank preset, all bytes 0xFF, as it was.
        ASSERT_TRUE (fresh.Convert ((uint8_t) model));
        EXPECT_EQ (BytesOf (fresh.GetTarget()), std::vector<uint8_t> (tk7sim::SimPresetSize (model), 0xFF));
        EXPECT_EQ (fresh.GetTargetModel(), model);
        juce::MemoryBlock dump;
        EXPECT_TRUE (fresh.BuildSysex (dump));
    }
    PresetTranslatorOstra other ({});
    // A model number outside the five above is refused instead of getting a preset of some default
    // size.
    EXPECT_FALSE (other.InitTarget (19));
}

TEST (PresetTranslatorOstra, ATranslatedPresetTravelsAsADumpOfTheTargetModel)
{
    auto p = FamilyPreset (16, "Round Trip", 328);
    p.grid[0] = Cell (58);
    p.records = { Record (58, 142, 4), Record (2, 178, 4) };
    Translation t;
    ASSERT_TRUE (t.Run (p, 17));
    juce::MemoryBlock dump;
    ASSERT_TRUE (t.translator.BuildSysex (dump));
    // The dump's model byte has to follow the target; the source's 16 would send the preset to the
    // wrong kind of unit.
    EXPECT_EQ (static_cast<const uint8_t*> (dump.getData())[4], 17);

    PresetTranslatorOstra again ({});
    ASSERT_TRUE (again.LoadSysex (dump, 17));
    // What was the target of the first translator is, byte for byte, the source of the second, so
    // a translated preset can be translated again.
    EXPECT_EQ (BytesOf (again.GetSource()), t.out);
    juce::String name;
    again.GetPresetName (name);
    EXPECT_EQ (name, "Round Trip");
    // And on to model 18, which is 17's sibling too.
    ASSERT_TRUE (again.Convert (18));
    SimPreset back;
    ASSERT_TRUE (tk7sim::DecodeSimPreset (BytesOf (again.GetTarget()), 18, back));
    EXPECT_EQ (back.grid[0], Cell (58));
}

TEST (PresetTranslatorOstra, BlockSlotsOfTheGridOrOfTheSmallModelsPlayer)
{
    auto p = FamilyPreset (16, "Slots", 328);
    p.grid[5] = Cell (58, 3);
    PresetTranslatorOstra t ({});
    ASSERT_TRUE (Load (t, tk7sim::EncodeSimPreset (p), 16));
    juce::Array<int32_t> slots;
    EXPECT_TRUE (t.GetBlockSlots (slots));
    ASSERT_EQ (slots.size(), 84);
    // A slot is the raw cell, connections included, and it is read from the loaded source; no
    // Convert is needed.
    EXPECT_EQ (slots[5], (int32_t) Cell (58, 3));

    // Model 20: records from byte 324 with 7-word headers; the first of id 206 gives its values 15 to 18.
    std::vector<uint8_t> small (324, 0);
    // Appends a 16-bit word, low byte first.
    auto put = [&small] (uint16_t w) { small.push_back ((uint8_t) w), small.push_back ((uint8_t) (w >> 8)); };
    // A record to be skipped. Words 5 and 6 of the header give 2 parameters × 1 channel, so two
    // values follow and the next record starts (7 + 2) × 2 = 18 bytes on, at 342. A reader that
    // ignored the length would miss it.
    for (uint16_t w : { 62, 0, 0, 0, 0, 2, 1, 5, 5 })
        put (w);
    for (uint16_t w : { 206, 0, 0, 0, 0, 20, 1 })
        put (w);
    // Each value names its own index, 100 + v, so values 15 to 18 must read 115 to 118.
    for (uint16_t v = 0; v < 20; ++v)
        put ((uint16_t) (100 + v));
    // A zero in place of an id ends the records.
    put (0);
    auto block = tk7sim::EncodeSimBlock (20, 260, "Player", small);
    ASSERT_TRUE (Load (t, block, 20));
    slots.clear();
    EXPECT_TRUE (t.GetBlockSlots (slots));
    EXPECT_EQ (slots, juce::Array<int32_t> ({ 115, 116, 117, 118 }));

    block[300] ^= 1; // checksum: true, nothing added
    ASSERT_TRUE (Load (t, block, 20));
    slots.clear();
    EXPECT_TRUE (t.GetBlockSlots (slots));
    EXPECT_TRUE (slots.isEmpty());

    // The dump of another model loads, but it has no slots to offer: that is what false means,
    // while a damaged block of a known model gives true and an empty list.
    ASSERT_TRUE (t.LoadSysex (DumpOf (std::vector<uint8_t> (64, 1), 8), 8));
    EXPECT_FALSE (t.GetBlockSlots (slots));
}
