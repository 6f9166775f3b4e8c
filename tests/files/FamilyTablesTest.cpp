// The family translator's constant tables and the lookups on them.
#include "files/FamilyParamTables.h"
#include "files/FamilyTables.h"
#include "files/PresetTranslatorOstra.h"

#include <gtest/gtest.h>

using namespace family;

// Walks the family rows and the unit's own lookup side by side, then does the same for the two
// identifier tables. A change to a model 17 figure therefore has to be made in both places, or
// this test fails.
TEST (FamilyTables, TheUnitsOwnTablesAreTheFamilysModel17Column)
{
    // Model 17's type and identifier tables are the unit's own; they must
    // agree with the family's figures for model 17.
    for (int type = 0; type < kFamilyTypeRowCount; ++type)
    {
        SCOPED_TRACE (type);
        const auto& expected = kFamilyTypeRows[type].models[1];
        const auto* row = GetModelTypeInfo (17, type);
        // A negative instance count marks a type the model does not have. The lookup must then
        // answer null, and the loop moves on before anything reads through the row.
        if (expected.instances < 0)
        {
            EXPECT_EQ (row, nullptr);
            continue;
        }
        // Has to be an ASSERT, because the next lines read through the pointer. A null here ends
        // the whole test, so later types and the identifier tables go unchecked in that run.
        ASSERT_NE (row, nullptr);
        EXPECT_EQ (row->maxInstances, expected.instances);
        EXPECT_EQ (row->channels, expected.channels);
        EXPECT_EQ (row->paramCount, expected.params);
    }

    const auto* flagship = GetIdentifierTable (16);
    const auto* unit = GetIdentifierTable (17);
    int i = 0;
    // The index outlives the loop so that the checks below can look at the row it stopped on. Up
    // to id 201 the unit's rows must match the flagship's in order; the next one must be the shunt
    // row, type 6 with id 1024. Stopping at the end marker instead leaves type -1 and fails there.
    for (; unit[i].type != -1 && unit[i].id <= 201; ++i)
    {
        EXPECT_EQ (unit[i].type, flagship[i].type) << i;
        EXPECT_EQ (unit[i].id, flagship[i].id) << i;
    }
    EXPECT_EQ (unit[i].type, 6);
    EXPECT_EQ (unit[i].id, 1024);
}

TEST (FamilyTables, TableSizesPerModel)
{
    // Counts rows up to the type -1 end marker, which is not counted itself. A null table counts
    // as 0, so a missing table shows up as a wrong size and not as a crash.
    auto rows = [] (int model) {
        int n = 0;
        for (const auto* t = GetIdentifierTable (model); t != nullptr && t->type != -1; ++t)
            ++n;
        return n;
    };
    // The three arrays are read by the same index, so a new model needs an entry in each one and a
    // higher loop bound.
    const int models[] = { 16, 17, 18, 20, 21 };
    const int identifierRows[] = { 211, 203, 205, 211, 212 };
    const int typeRows[] = { 61, 59, 61, 64, 64 };
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ (rows (models[i]), identifierRows[i]) << models[i];
        EXPECT_EQ (GetModelTypeCount (models[i]), typeRows[i]) << models[i];
    }
    // An unknown model is handled differently by the two lookups: the identifier table is null,
    // while the constants still come back as a usable row.
    EXPECT_EQ (GetIdentifierTable (19), nullptr);
    EXPECT_EQ (GetModelConstants (19).baseReserve, 935); // unknown models take the last row
    EXPECT_EQ (GetModelConstants (18).unpackedCapacity, 32768);
}

TEST (FamilyTables, IdsTypesNamesAndCompatibility)
{
    struct Case
    {
        uint16_t id;
        int32_t type;
        const char* name;
    };
    // Instances of one type share the type index and differ in the name's number: ids 58 and 61
    // are both type 10, Amp 1 and Amp 4. Id 210 gives type 0, the same as id 0, so only the empty
    // name tells them apart. Id 1100 still has the shunt type but no longer a name.
    const Case cases[] = {
        { 0, 0, "NULL" }, { 2, 2, "Control" }, { 14, 3, "Modifier 12" }, { 36, 5, "Ircapture" },
        { 41, 45, "Input USB" }, { 45, 49, "Output 4" }, { 58, 10, "Amp 1" }, { 61, 10, "Amp 4" },
        { 105, 40, "Volume/Pan 4" }, { 190, 53, "MIDI Block" }, { 200, 57, "Preset PB" }, { 209, 60, "NAM Player 4" },
        { 210, 0, "" }, { 1024, 6, "Shunt" }, { 1087, 6, "Shunt" }, { 1100, 6, "" },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (EffectIdToTypeIndexWide (c.id), c.type) << c.id;
        EXPECT_EQ (GetEffectInstanceNameWide (c.id), juce::String (c.name)) << c.id;
    }

    struct Compat
    {
        int model;
        int32_t id;
        bool compatible;
    };
    // Compatibility depends on the model as well as the id: 59 (a second amp) fits 16 but not 17,
    // and 36 likewise. Shunt ids are accepted on 18 up to 1087 and refused from 1088, while model
    // 20 refuses even 1024. Model 19 refuses an ordinary block such as 58.
    const Compat compat[] = {
        { 17, 0, true }, { 17, 58, true }, { 17, 59, false }, { 16, 59, true }, { 17, 36, false }, { 16, 36, true },
        { 17, 202, false }, { 16, 205, false }, { 16, 203, true }, { 18, 207, true }, { 18, 208, false },
        { 18, 1087, true }, { 18, 1088, false }, { 20, 1024, false }, { 19, 58, false }, { 17, 199, true },
    };
    for (const auto& c : compat)
        EXPECT_EQ (IsCompatibleWithModel (c.model, c.id), c.compatible) << c.model << " " << c.id;

    // A channel count of 0 has two meanings here: a shunt, as with 1030 on model 17, or an unknown
    // model, as with 19 below. An id without a row, such as 300, gets 1 from row 0 instead.
    EXPECT_EQ (PresetTranslatorOstra::GetChannelCountForModel (17, 1030), 0); // shunt row
    EXPECT_EQ (PresetTranslatorOstra::GetChannelCountForModel (17, 300), 1);  // row 0
    EXPECT_EQ (PresetTranslatorOstra::GetChannelCountForModel (19, 58), 0);
    EXPECT_EQ (PresetTranslatorOstra::GetChannelCountForModel (16, 58), 4);
    EXPECT_EQ (PresetTranslatorOstra::GetChannelCountForModel (20, 37), 1);
    EXPECT_EQ (PresetTranslatorOstra::GetParamCountForModel (21, 58), 152);
    EXPECT_EQ (PresetTranslatorOstra::GetParamCountForModel (20, 300), 0); // above 211: the shunt row
    EXPECT_EQ (PresetTranslatorOstra::GetParamCountForModel (18, 206), 32);
}

TEST (FamilyTables, PresetVersionsOfFirmwareAndBack)
{
    struct Case
    {
        int model;
        int32_t major, minor;
        uint16_t version;
    };
    // A firmware between two rows takes the nearest row at or below it: on model 17, 1.1 still
    // gives 256 and 1.3 gives 257. Below the first row, or for unknown model 19, the answer is 0.
    // For 0x40 on model 16, clearing the beta bit leaves major 0, which also gives 0.
    const Case cases[] = {
        { 17, 0, 0xFF, 0 }, { 17, 1, 0, 256 }, { 17, 1, 1, 256 }, { 17, 1, 3, 257 }, { 17, 14, 1, 327 },
        { 17, 14 | 0x40, 1, 327 }, // the beta bit is cleared
        { 16, 0x40, 0, 0 }, { 16, 0x21, 2, 328 }, { 16, 0x1F, 3, 323 }, { 18, 0x0D, 0, 328 }, { 18, 0, 0xFF, 0 },
        { 20, 9, 0, 260 }, { 21, 9, 0, 267 }, { 19, 5, 0, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (PresetTranslatorOstra::GetPresetVersion (c.major, c.minor, (uint8_t) c.model), c.version)
            << c.model << " " << c.major << "." << c.minor;

    struct Back
    {
        int model;
        int32_t version, major, minor;
    };
    // The way back is not an exact inverse. Versions outside the table are clamped to its ends, so
    // on model 16 version 100 gives 1.2 and 999 gives 0x21.2. Firmware 9.0 on model 20 maps to
    // 260, yet 260 comes back as 0.0.
    const Back back[] = {
        { 16, 100, 1, 2 }, { 16, 300, 0x14, 1 }, { 16, 999, 0x21, 2 }, { 17, 256, 1, 0 }, { 17, 200, 1, 0 },
        { 17, 400, 14, 0 }, { 17, 317, 9, 1 }, { 18, 266, 0, 0 }, { 18, 300, 2, 3 }, { 18, 400, 13, 0 }, { 20, 260, 0, 0 },
    };
    for (const auto& b : back)
    {
        // No expected value is negative, so an output the call leaves unwritten fails the
        // comparison.
        int32_t major = -1, minor = -1;
        PresetTranslatorOstra::GetFirmwareForPresetVersion (b.model, b.version, major, minor);
        EXPECT_EQ (major, b.major) << b.model << " " << b.version;
        EXPECT_EQ (minor, b.minor) << b.model << " " << b.version;
    }

    // The arguments run source model, target model, source version, and the result is a version of
    // the target. The value maps and index mapping below take the target first, so the order is
    // easy to swap by mistake.
    EXPECT_EQ (ChooseTargetVersion (16, 17, 274), 327); // below every row: the latest
    EXPECT_EQ (ChooseTargetVersion (16, 17, 280), 259);
    EXPECT_EQ (ChooseTargetVersion (16, 18, 297), 298);
    EXPECT_EQ (ChooseTargetVersion (17, 16, 327), 328);
    EXPECT_EQ (ChooseTargetVersion (18, 17, 324), 323);
    EXPECT_EQ (ChooseTargetVersion (19, 17, 300), 327);
}

TEST (FamilyTables, ValueMaps)
{
    struct Case
    {
        // Only used in the failure message, since a function pointer would not say which map went
        // wrong.
        const char* map;
        int32_t (*lookup) (int, int, int32_t) noexcept;
        int target, source;
        int32_t value, expected;
    };
    // A result of -1 means the target has no counterpart, while 0 is a real value, as for pitch 15
    // from 17 to 20. Numbering differs by direction: modifier source 12 on 16 becomes 14 on 17,
    // and 14 on 17 goes back to 12. Gate value 5 has no match going from 16 to 17, yet 5 from 17
    // becomes 7 on 16.
    const Case cases[] = {
        { "gate", MapCompressorGateValue, 17, 16, 5, -1 },
        { "gate", MapCompressorGateValue, 16, 17, 5, 7 },
        { "gate", MapCompressorGateValue, 20, 18, 10, 2 },
        { "gate", MapCompressorGateValue, 19, 16, 1, -1 },
        { "compressor", MapCompressorValue, 17, 16, 4, 2 },
        { "compressor", MapCompressorValue, 17, 16, 1, -1 },
        { "controllers", MapControllersValue, 21, 16, 3, 0 },
        { "multiplexer", MapMultiplexerValue, 17, 16, 6, 4 },
        { "multiplexer", MapMultiplexerValue, 18, 17, 7, 10 },
        { "cabinet", MapCabinetValue, 17, 16, 3, 2 },
        { "cabinet", MapCabinetValue, 16, 17, 2, 2 },
        { "modifier source", MapModifierSourceValue, 17, 16, 12, 14 },
        { "modifier source", MapModifierSourceValue, 16, 17, 14, 12 },
        { "modifier source", MapModifierSourceValue, 17, 16, 50, -1 },
        { "modifier source", MapModifierSourceValue, 17, 16, 70, 56 },
        { "modifier source", MapModifierSourceValue, 16, 18, 11, 11 },
        { "modifier source", MapModifierSourceValue, 20, 16, 79, -1 },
        { "modifier source", MapModifierSourceValue, 20, 16, 64, 27 },
        { "pitch", MapPitchValue, 16, 20, 13, 8 },
        { "pitch", MapPitchValue, 20, 17, 15, 0 },
        { "pitch", MapPitchValue, 21, 17, 1, -1 },
        { "multi delay", MapMultiDelayValue, 20, 16, 11, 13 },
        { "multi delay", MapMultiDelayValue, 17, 20, 13, 11 },
        { "multi delay", MapMultiDelayValue, 20, 18, 33, 27 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.lookup (c.target, c.source, c.value), c.expected)
            << c.map << " " << c.source << "->" << c.target << " " << c.value;

    struct Drive
    {
        int target, source;
        int32_t value, first, second;
    };
    // One drive value can turn into a pair on model 20: 37 from 16 becomes 31 with 0, and 42 from
    // 17 becomes 31 with 1, so the second value keeps them distinct. A second of -1 means there is
    // none; -1 in both means no match at all.
    const Drive drives[] = { { 20, 16, 37, 31, 0 }, { 20, 17, 42, 31, 1 }, { 20, 18, 10, 10, -1 },
                             { 16, 20, 31, 31, -1 }, { 17, 16, 60, 60, -1 }, { 16, 21, 5, -1, -1 } };
    for (const auto& d : drives)
    {
        int32_t first = 0, second = 0;
        MapDriveValues (d.target, d.source, d.value, 0, first, second);
        EXPECT_EQ (first, d.first) << d.source << "->" << d.target << " " << d.value;
        EXPECT_EQ (second, d.second) << d.source << "->" << d.target << " " << d.value;
    }
}

TEST (FamilyTables, ParameterIndexMapping)
{
    struct Case
    {
        int target, source;
        // Versions take part in the lookup because a model's layout can change between them: the
        // same amplifier index 139 has no place on model 18 at 297 but lands on 144 at 298.
        uint16_t targetVersion, sourceVersion;
        int32_t type, index, expected;
    };
    // An index is read in the source's numbering and answered in the target's. For controllers
    // between 17 and 16 the shift is 48: 110 becomes 158, and 159 goes back to 111. Flagship index
    // 120 gives -1 on 17, although 17 has a 120 of its own.
    const Case cases[] = {
        { 16, 17, 328, 327, 2, 110, 158 },  // controllers: the last 20 of 17 are the flagship's 158-177
        { 16, 17, 328, 327, 2, 129, 177 },
        { 17, 16, 327, 328, 2, 120, -1 },
        { 17, 16, 327, 328, 2, 159, 111 },
        { 20, 16, 260, 328, 2, 159, 87 },
        { 18, 16, 297, 328, 10, 139, -1 },  // old model 18 has no amplifier rows 135-141
        { 18, 16, 298, 328, 10, 139, 144 },
        { 17, 16, 327, 328, 10, 68, 70 },
        { 16, 18, 328, 300, 10, 74, 68 },
        { 21, 16, 267, 328, 10, 21, 0 },
        { 20, 16, 260, 328, 10, 5, -1 },    // model 20 has no amplifier parameters
        { 17, 16, 327, 328, 16, 31, 31 },   // two columns: 16, 17 and 18 share one
        { 20, 16, 260, 328, 7, 4, 0 },
        { 16, 20, 328, 260, 7, 14, 5 },
        { 16, 20, 328, 260, 40, 11, 2 },
        { 17, 16, 327, 328, 60, 0, -1 },    // NAM Player: none on 17
        { 18, 16, 300, 328, 60, 0, 10 },
        { 20, 17, 260, 327, 3, 7, 17 },     // modifier: 10 + k
        { 17, 16, 327, 328, 6, 300, 300 },  // shunts keep their indices
        { 17, 16, 327, 328, 1, 14000, 14000 },
        { 19, 16, 0, 328, 10, 3, -1 },      // a model without a column
        { 17, 16, 327, 328, -1, 3, 3 },     // a negative type uses the four columns, without a table
    };
    for (const auto& c : cases)
        EXPECT_EQ (PresetTranslatorOstra::MapParamIndex (c.target, c.source, c.targetVersion, c.sourceVersion, c.type,
                                                         c.index),
                   c.expected)
            << c.source << "->" << c.target << " type " << c.type << " index " << c.index;

    // Target counts: a two-column type keeps P among 16-18, NAM Player to 17 maps nothing.
    EXPECT_EQ (PresetTranslatorOstra::GetTargetParamCount (17, 16, 327, 328, 25, 44), 44);
    EXPECT_EQ (PresetTranslatorOstra::GetTargetParamCount (17, 16, 327, 328, 60, 27), 0);
    // The count is one past the highest index reached: the last of 130 source values, 129, lands
    // on 177, so the target needs 178.
    EXPECT_EQ (PresetTranslatorOstra::GetTargetParamCount (16, 17, 328, 327, 2, 130), 178);

    // Which directions go through placeholder values.
    EXPECT_TRUE (PresetTranslatorOstra::UsesPlaceholderMap (17, 16, 327, 328, 10));
    EXPECT_FALSE (PresetTranslatorOstra::UsesPlaceholderMap (17, 16, 327, 328, 2));  // derived
    EXPECT_FALSE (PresetTranslatorOstra::UsesPlaceholderMap (17, 16, 327, 328, 25)); // same column
    EXPECT_FALSE (PresetTranslatorOstra::UsesPlaceholderMap (17, 16, 327, 328, 60)); // derived: none
    // Type 25 needs no placeholders between 16 and 17, but model 20 lies outside their shared
    // column.
    EXPECT_TRUE (PresetTranslatorOstra::UsesPlaceholderMap (20, 16, 260, 328, 25));
}

TEST (FamilyTables, EveryParameterTableHasTheFlagshipsRowCount)
{
    for (int i = 0; i < kFamilyParamTableCount; ++i)
    {
        const auto& t = kFamilyParamTables[i];
        SCOPED_TRACE (t.name);
        EXPECT_EQ (t.rows, GetModelTypeInfo (16, t.firstType)->paramCount);
        // Because column 0 repeats the row number, a flagship index can serve directly as a row.
        // Inserting or reordering rows would break that for every index after the change.
        for (int32_t r = 0; r < t.rows; ++r)
            EXPECT_EQ (t.Cell (r, 0), r); // column 0 is the flagship's own numbering
    }
}
