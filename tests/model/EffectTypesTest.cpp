/*
 * Pins down the fixed tables and rules that turn effect ids into types, names, channel and bypass
 * support, and that convert unit, channel and cabinet texts. Most tests run a table of literal
 * cases through one or two free functions, with cases placed at the edges of id ranges. Functions
 * that write into an argument get a recognisable old value first, which shows whether a failed
 * lookup clears it or leaves it alone.
 */
#include "model/EffectTypes.h"
#include "skin/OrnUtilities.h"

#include <gtest/gtest.h>

TEST (EffectTypeTable, OneRowPerTypeInOrder)
{
    // The table ends at a row of type -1, which is not counted. Comparing each type with its
    // position catches a missing, doubled or swapped row.
    int rows = 0;
    for (auto* row = kEffectTypeTable; row->type != -1; ++row, ++rows)
        EXPECT_EQ (row->type, rows);
    EXPECT_EQ (rows, kEffectTypeCount);

    auto* amp = GetEffectTypeInfo (10);
    ASSERT_NE (amp, nullptr);
    EXPECT_EQ (amp->paramCount, 144);
    EXPECT_EQ (amp->typeParam, 6);
    EXPECT_EQ (amp->bypassParam, 5);
    auto* delay = GetEffectTypeInfo (13);
    EXPECT_EQ (delay->mixParam, 0);
    EXPECT_EQ (delay->globalMixParam, 4);
    EXPECT_EQ (GetEffectTypeInfo (56)->paramCount, 6509);
    // The types run from 0 to 58, so 59 is the first one past the end.
    EXPECT_EQ (GetEffectTypeInfo (59), nullptr);
    EXPECT_EQ (GetEffectTypeInfo (-1), nullptr);
}

TEST (EffectIdMap, TypesOfIds)
{
    struct Case { int id; int type; };
    // Type numbers do not rise with the ids: 102 gives 40 and 106 gives 22, so a type cannot be
    // worked out from its neighbours. From 202 to 1023 the answer is 0. From 1024 up it is 6, as
    // far as 65535, although the names below stop at 1087.
    for (auto c : { Case { 0, 0 }, Case { 1, 1 }, Case { 2, 2 }, Case { 3, 3 }, Case { 34, 3 }, Case { 35, 4 },
                    Case { 37, 41 }, Case { 41, 45 }, Case { 45, 49 }, Case { 46, 7 }, Case { 58, 10 },
                    Case { 61, 10 }, Case { 62, 11 }, Case { 102, 40 }, Case { 106, 22 }, Case { 178, 15 },
                    Case { 189, 30 }, Case { 190, 53 }, Case { 191, 54 }, Case { 198, 55 }, Case { 199, 56 },
                    Case { 201, 58 }, Case { 202, 0 }, Case { 1023, 0 }, Case { 1024, 6 }, Case { 1050, 6 },
                    Case { 65535, 6 } })
        EXPECT_EQ (EffectIdToTypeIndex ((uint16_t) c.id), c.type) << "id " << c.id;

    // The way back gives the lowest id of a type, so 10 yields 58 and not 61. No id has type 27,
    // which gives -1.
    EXPECT_EQ (GetFirstEffectIdOfType (10), 58);
    EXPECT_EQ (GetFirstEffectIdOfType (15), 178);
    EXPECT_EQ (GetFirstEffectIdOfType (3), 3);
    EXPECT_EQ (GetFirstEffectIdOfType (6), 1024);
    EXPECT_EQ (GetFirstEffectIdOfType (27), -1);
}

TEST (EffectNames, InstanceAndTypeNames)
{
    struct Case { int id; const char* name; };
    // Single instances such as 74 carry no number, and neither does the first amp, while the
    // second is Amp 2. Each shunt id from 1024 to 1087 shares one name.
    for (auto c : { Case { 0, "NULL" }, Case { 2, "Control" }, Case { 3, "Modifier 1" }, Case { 34, "Modifier 32" },
                    Case { 36, "Ircapture" }, Case { 41, "Input USB" }, Case { 45, "Output 4" },
                    Case { 46, "Compressor 1" }, Case { 47, "Compressor 2" }, Case { 58, "Amp" }, Case { 59, "Amp 2" },
                    Case { 65, "Cab 4" }, Case { 74, "Multitap Delay" }, Case { 102, "Volume/Pan 1" },
                    Case { 157, "Multiband Comp. 4" }, Case { 178, "Plex Delay" }, Case { 189, "Feedback Return 4" },
                    Case { 190, "MIDI Block" }, Case { 191, "Multiplexer 1" }, Case { 197, "IR Player 3" },
                    Case { 201, "Performance" }, Case { 202, "" }, Case { 1024, "Shunt" }, Case { 1087, "Shunt" },
                    Case { 1088, "" } })
    {
        // An unknown id must overwrite this with an empty text, as 202 and 1088 show.
        juce::String name = "old";
        GetEffectInstanceName (c.id, name);
        EXPECT_EQ (name, c.name) << "id " << c.id;
    }

    int rows = 0;
    for (auto* row = kEffectInstanceNames; row->id != -1; ++row)
        ++rows;
    EXPECT_EQ (rows, 203);

    struct TypeCase { int type; const char* name; };
    for (auto c : { TypeCase { 2, "Controllers" }, TypeCase { 22, "Tremolo / Panner" }, TypeCase { 58, "Performance" },
                    TypeCase { 27, "old" }, TypeCase { 59, "old" }, TypeCase { -1, "old" } })
    {
        // Unlike the instance names, an unknown type leaves the text untouched, so 27, 59 and -1
        // still read as old.
        juce::String name = "old";
        GetEffectTypeName (c.type, name);
        EXPECT_EQ (name, c.name) << "type " << c.type;
    }
}

TEST (EffectBlockRules, ChannelsAndBypass)
{
    struct Case { int id; int model; bool channels; bool bypass; };
    // The two answers are independent: id 2 has channels but no bypass, and 36 has it the other
    // way round. Both depend on the model too, as 58 loses both with model 16. Ids 209 and 210 sit
    // on either side of an edge for channels.
    for (auto c : { Case { 58, 17, true, true }, Case { 58, 16, false, false }, Case { 2, 17, true, false },
                    Case { 0, 17, false, false }, Case { 36, 17, false, true }, Case { 37, 17, true, true },
                    Case { 126, 17, true, false }, Case { 134, 17, false, true }, Case { 166, 17, false, true },
                    Case { 175, 17, false, false }, Case { 183, 17, false, false }, Case { 190, 17, false, false },
                    Case { 199, 17, false, true }, Case { 209, 17, true, true }, Case { 210, 17, false, true },
                    Case { 1030, 17, false, false } })
    {
        EXPECT_EQ (HasChannels ((uint16_t) c.id, c.model), c.channels) << "id " << c.id;
        EXPECT_EQ (IsBypassableBlock ((uint16_t) c.id, c.model), c.bypass) << "id " << c.id;
    }
}

TEST (EffectTexts, UnitsChannelsAndCabLocations)
{
    struct UnitCase { const char* text; int id; };
    // The comparison is case-sensitive, so dB is unit 1 while DB is unknown. Unknown and empty
    // texts give 0.
    for (auto c : { UnitCase { "kHz", 2 }, UnitCase { "msec", 3 }, UnitCase { "ms", 4 }, UnitCase { "Q", 0 },
                    UnitCase { "", 0 }, UnitCase { "dB", 1 }, UnitCase { "DB", 0 }, UnitCase { "cm", 10 },
                    UnitCase { "SAMPLES", 14 } })
        EXPECT_EQ (GetUnitId (c.text), c.id) << c.text;
    // An id without a row in the table gives an empty text.
    EXPECT_EQ (LookupIdString (kParamUnitNames, 9), "");
    EXPECT_EQ (LookupIdString (kParamUnitNames, 14), "SAMPLES");

    struct ChannelCase { const char* text; bool ok; int channel; };
    // Texts count channels from 1 to 8 and the result counts from 0, so Ch 3 becomes 2. The
    // twenty-digit number does not fit into 64 bits and must be refused, not wrapped into the
    // valid range.
    for (auto c : { ChannelCase { "  Ch 3  ", true, 2 }, ChannelCase { "1", true, 0 }, ChannelCase { "8", true, 7 },
                    ChannelCase { "08", true, 7 }, ChannelCase { "9", false, -5 }, ChannelCase { "0", false, -5 },
                    ChannelCase { "1x2", false, -5 }, ChannelCase { "", false, -5 },
                    ChannelCase { "99999999999999999999", false, -5 } })
    {
        // A value no channel can have shows that a refused text leaves the output alone.
        int channel = -5;
        EXPECT_EQ (ParseChannelNumber (c.text, channel), c.ok) << c.text;
        EXPECT_EQ (channel, c.channel) << c.text;
    }

    struct CabCase { int bank; int slot; const char* text; };
    // The slot counts from 0 but is shown from 1, padded to four digits: 15 becomes 0016 and 1023
    // becomes 1024. Banks outside 0 to 4, here 7 and -1, lose the prefix and keep the number.
    for (auto c : { CabCase { 2, 0, "U:0001" }, CabCase { 0, 1023, "F1:1024" }, CabCase { 1, 9, "F2:0010" },
                    CabCase { 3, 0, "L:0001" }, CabCase { 4, 15, "S:0016" }, CabCase { 7, 4, "0005" },
                    CabCase { -1, 4, "0005" } })
    {
        juce::String text;
        FormatCabLocation (c.bank, c.slot, text);
        EXPECT_EQ (text, c.text);
    }
}
