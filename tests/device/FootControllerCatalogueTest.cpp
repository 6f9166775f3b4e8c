/*
 * Checks a catalogue of foot-controller functions that differs between three firmware editions. A
 * version number picks an edition, and the edition and a category pick a record, which holds the
 * functions with their display modes and value fields; label texts come from a separate lookup.
 * The helpers walk that path and return plain strings to compare. The tests pin the edition limits
 * and refused arguments, then the entries that change between editions, and at the end walk the
 * whole catalogue to see that records and labels agree.
 */
#include "device/FootControllerCatalogue.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
std::vector<juce::String> Names (const char* const* names, int count)
{
    std::vector<juce::String> out;
    for (int i = 0; i < count; ++i)
        out.push_back (names[i]);
    return out;
}

const PB_FUNCTION_INFO& Function (PB_CATALOGUE_EDITION edition, int category, int function)
{
    // The checks are EXPECT because gtest's ASSERT macros need a function that returns void. They
    // report but do not stop, so callers must pass a category and function that the edition has.
    auto* record = FootControllerCatalogue::GetRecordTable (edition, category);
    EXPECT_NE (record, nullptr);
    EXPECT_LT (function, record->functionCount);
    return record->functions[function];
}

std::vector<juce::String> ValueNames (PB_CATALOGUE_EDITION edition, int category, int function, int field)
{
    auto& info = Function (edition, category, function);
    EXPECT_LT (field, info.paramCount);
    auto& range = info.params[field];
    // A name's index is its value minus the minimum, and both ends count: -10 to 10 gives 10 -
    // (-10) + 1 = 21 names. A field without names is a plain number and comes back as an empty
    // list.
    return range.names == nullptr ? std::vector<juce::String>() : Names (range.names, range.maximum - range.minimum + 1);
}

juce::String Label (PB_CATALOGUE_EDITION edition, int category, int function, int index)
{
    juce::String label;
    // The lookup has to succeed here, so an empty result from this helper means a valid place
    // without a label, not refused arguments.
    EXPECT_TRUE (FootControllerCatalogue::GetLabelText (edition, category, function, index, label));
    return label;
}

using Texts = std::vector<juce::String>;
} // namespace

TEST (FootControllerCatalogue, EditionFollowsFirmwareWithoutBetaBit)
{
    struct Case { uint32_t major, minor; PB_CATALOGUE_EDITION edition; };
    // The limits are 5.2 and 5.4, with minor numbers compared as whole numbers, so 5.10 comes
    // after 5.4. Bit 0x40 of the major number is ignored: 0x45 is 0x40 + 5 and behaves like 5, and
    // 0x44 with minor 99 is still below 5.2.
    for (auto c : { Case { 0, 0, PB_EDITION_A }, Case { 4, 99, PB_EDITION_A }, Case { 5, 1, PB_EDITION_A },
                    Case { 5, 2, PB_EDITION_B }, Case { 5, 3, PB_EDITION_B }, Case { 5, 4, PB_EDITION_C },
                    Case { 5, 10, PB_EDITION_C }, Case { 6, 0, PB_EDITION_C }, Case { 12, 0, PB_EDITION_C },
                    Case { 0x45, 1, PB_EDITION_A }, Case { 0x45, 2, PB_EDITION_B }, Case { 0x45, 4, PB_EDITION_C },
                    Case { 0x44, 99, PB_EDITION_A } })
        EXPECT_EQ (FootControllerCatalogue::GetEdition (c.major, c.minor), c.edition) << c.major << "." << c.minor;
}

TEST (FootControllerCatalogue, RecordTableByFirmwareAndReadiness)
{
    using C = FootControllerCatalogue;

    EXPECT_EQ (C::GetRecordTable (true, 5, 3, 12), nullptr);
    auto* songs = C::GetRecordTable (true, 5, 4, 12);
    ASSERT_NE (songs, nullptr);
    EXPECT_EQ (songs->category, 12);
    EXPECT_EQ (Names (songs->functionNames, (int) songs->functionCount),
               (Texts { "Select in Set", "Toggle in Set", "Inc / Dec in Set" }));

    for (int category : { 11, 12, 13 })
    {
        EXPECT_EQ (C::GetRecordTable (true, 5, 1, category), nullptr);
        EXPECT_NE (C::GetRecordTable (true, 0x46, 0, category), nullptr);
    }

    // The first argument alone decides here: firmware 6.0 has category 1, yet nothing is given out
    // while the flag is false.
    EXPECT_EQ (C::GetRecordTable (false, 6, 0, 1), nullptr);
    EXPECT_NE (C::GetRecordTable (true, 6, 0, 1), nullptr);
    for (int category : { -1, 14, 1000 })
        EXPECT_EQ (C::GetRecordTable (true, 6, 0, category), nullptr);
    EXPECT_EQ (C::GetRecordTable ((PB_CATALOGUE_EDITION) 3, 1), nullptr);
}

TEST (FootControllerCatalogue, LabelArgumentsAndReadiness)
{
    using C = FootControllerCatalogue;
    // A non-empty start value shows that the lookup empties the label itself, on refusal as well
    // as on success without a text.
    juce::String label = "stale";

    EXPECT_TRUE (C::GetLabelText (true, 5, 4, 5, 0, 0, label));   // Tuner: no labels
    EXPECT_EQ (label, "");
    label = "stale";
    EXPECT_FALSE (C::GetLabelText (true, 5, 4, 5, 6, 0, label));
    EXPECT_EQ (label, "");

    struct Case { int category, function, index; bool result; };
    // The result tells whether the place exists, not whether it has a text. Index 5 of function
    // 1/0 is accepted and empty, index 6 is refused; in the same way function 5 of category 0 is
    // accepted, while function 6 was refused above.
    for (auto c : { Case { -1, 0, 0, false }, Case { 14, 0, 0, false }, Case { 1, -1, 0, false },
                    Case { 1, 0, -1, false }, Case { 1, 0, 6, false }, Case { 0, 5, 5, true },
                    Case { 8, 3, 0, true }, Case { 1, 0, 5, true } })
    {
        label = "stale";
        EXPECT_EQ (C::GetLabelText (true, 5, 4, c.category, c.function, c.index, label), c.result)
            << c.category << "/" << c.function << " #" << c.index;
        EXPECT_EQ (label, "");
    }

    label = "stale";
    EXPECT_FALSE (C::GetLabelText (false, 5, 4, 1, 0, 0, label));
    EXPECT_EQ (label, "");
    EXPECT_TRUE (C::GetLabelText (true, 5, 4, 1, 0, 0, label));
    EXPECT_EQ (label, "Bank");
}

TEST (FootControllerCatalogue, LabelsAtEditionBoundaries)
{
    struct Case { int category, function, index; const char* a; const char* b; const char* c; };
    // An empty column is still a successful lookup, because Label expects one. So categories 11 to
    // 13 give an empty text for editions A and B, although GetRecordTable has no record for them
    // there. In 4/1 edition A has a fourth label, which is gone from B on.
    for (auto c : { Case { 1, 0, 2, "2nd Press = Prev. Bank", "2nd Press = Prev. Bank", "2nd Press = Prev. Bank" },
                    Case { 2, 1, 0, "Preset", "Preset", "Preset" },
                    Case { 2, 1, 1, "", "2nd Press = Prev. Preset", "2nd Press = Prev. Preset" },
                    Case { 4, 1, 2, "Smart Bypass", "2nd Press", "2nd Press" },
                    Case { 4, 1, 3, "2nd Press = Prev. Channel", "", "" },
                    Case { 4, 3, 4, "Upper Limit", "Upper Limit", "Upper Limit" },
                    Case { 5, 4, 0, "Target Output Block(s)", "Target Output Block(s)", "Target Output Block(s)" },
                    Case { 6, 2, 4, "View", "View", "View" },
                    Case { 9, 0, 0, "Per-Preset Switch", "Per-Preset Switch", "Per-Preset Switch" },
                    Case { 11, 0, 0, "", "", "Setlist" },
                    Case { 11, 2, 4, "", "", "Song Load" },
                    Case { 13, 1, 1, "", "", "Secondary Section" } })
    {
        EXPECT_EQ (Label (PB_EDITION_A, c.category, c.function, c.index), c.a) << c.category << "/" << c.function;
        EXPECT_EQ (Label (PB_EDITION_B, c.category, c.function, c.index), c.b) << c.category << "/" << c.function;
        EXPECT_EQ (Label (PB_EDITION_C, c.category, c.function, c.index), c.c) << c.category << "/" << c.function;
    }
}

TEST (FootControllerCatalogue, RecordsAtEditionBoundaries)
{
    // Firmware below 5.02 names the "2nd Press" switches in capitals and lacks some modes and fields.
    for (int category : { 1, 2, 3 })
    {
        EXPECT_EQ (ValueNames (PB_EDITION_A, category, 0, category == 1 ? 2 : 1), (Texts { "OFF", "ON" }));
        EXPECT_EQ (ValueNames (PB_EDITION_B, category, 0, category == 1 ? 2 : 1), (Texts { "Off", "On" }));
    }
    EXPECT_EQ (Function (PB_EDITION_A, 1, 2).displayModeCount, 3);
    EXPECT_EQ (Names (Function (PB_EDITION_B, 1, 2).displayModes, 4),
               (Texts { "Action", "Destination", "Current", "Custom" }));
    for (int category : { 2, 3 })
    {
        auto& older = Function (PB_EDITION_A, category, category == 2 ? 4 : 2);
        EXPECT_EQ (Names (older.displayModes, (int) older.displayModeCount),
                   (Texts { "Destination Name", "Action", "Destination #", "Custom" }));
        EXPECT_EQ (Function (PB_EDITION_B, category, category == 2 ? 4 : 2).displayModeCount, 6);
    }
    EXPECT_EQ (Function (PB_EDITION_A, 2, 1).paramCount, 1);
    EXPECT_EQ (Function (PB_EDITION_B, 2, 1).paramCount, 2);
    EXPECT_EQ (Function (PB_EDITION_A, 4, 1).paramCount, 4);
    // Names are stored in value order, so these two fields run opposite ways: the lowest value
    // means ON in field 2 and OFF in field 3. Edition C has one field with three choices there.
    EXPECT_EQ (ValueNames (PB_EDITION_A, 4, 1, 2), (Texts { "ON", "OFF" }));
    EXPECT_EQ (ValueNames (PB_EDITION_A, 4, 1, 3), (Texts { "OFF", "ON" }));
    EXPECT_EQ (ValueNames (PB_EDITION_C, 4, 1, 2), (Texts { "Off", "Smart Bypass", "Previous Channel" }));

    // Everything else of the newest edition is edition B's.
    for (int category = 0; category <= 10; ++category)
        EXPECT_EQ (FootControllerCatalogue::GetRecordTable (PB_EDITION_B, category),
                   FootControllerCatalogue::GetRecordTable (PB_EDITION_C, category)) << category;
}

TEST (FootControllerCatalogue, ValueNamesOfTheNewestEdition)
{
    auto steps = ValueNames (PB_EDITION_C, 1, 2, 0);
    ASSERT_EQ (steps.size(), 21u);
    EXPECT_EQ (steps[0], "-10");
    EXPECT_EQ (steps[9], "-1");
    // Index 10 is step 0 (-10 + 10). Its name is empty rather than left out, so the names after it
    // keep their index.
    EXPECT_EQ (steps[10], "");
    EXPECT_EQ (steps[11], "+1");
    EXPECT_EQ (steps[20], "+10");
    EXPECT_EQ (Function (PB_EDITION_C, 1, 2).params[0].minimum, -10);

    auto bypass = ValueNames (PB_EDITION_C, 4, 0, 0);
    auto channels = ValueNames (PB_EDITION_C, 4, 1, 0);
    ASSERT_EQ (bypass.size(), 63u);
    ASSERT_EQ (channels.size(), 63u);
    for (int i = 0; i < 63; ++i)
    {
        // The bypass and channel functions share one numbering of 63 blocks. The seven positions
        // that bypass does not offer have empty names, so a value means the same block in both
        // lists.
        const bool hidden = i == 6 || i == 15 || i == 16 || (i >= 33 && i <= 36);
        EXPECT_EQ (bypass[(size_t) i], hidden ? juce::String() : channels[(size_t) i]) << i;
    }
    EXPECT_EQ (channels[0], "Amp 1");
    EXPECT_EQ (channels[6], "Controllers");
    EXPECT_EQ (channels[36], "Mixer 4");
    EXPECT_EQ (channels[62], "Wah 2");

    EXPECT_EQ (ValueNames (PB_EDITION_C, 4, 2, 1), (Texts { "A", "B", "C", "D" }));
    EXPECT_EQ (ValueNames (PB_EDITION_C, 4, 3, 4), (Texts { "B", "C", "D" }));
    // The order is not numeric, as 0 dB comes last, so a value must be turned into text through
    // its index and not by arithmetic.
    EXPECT_EQ (ValueNames (PB_EDITION_C, 5, 2, 1), (Texts { "-2 dB", "-1 dB", "+1 dB", "+2 dB", "0 dB" }));
    EXPECT_EQ (ValueNames (PB_EDITION_C, 6, 0, 0).back(), "Layout 9");
    EXPECT_EQ (ValueNames (PB_EDITION_C, 7, 1, 0).front(), "CS1");
    EXPECT_EQ (ValueNames (PB_EDITION_C, 9, 0, 0).back(), "PP# 24");
    EXPECT_EQ (ValueNames (PB_EDITION_C, 11, 1, 1), (Texts { "1", "2", "3", "4" }));
    EXPECT_EQ (ValueNames (PB_EDITION_C, 3, 2, 1), (Texts { "Wrap", "No Wrap" }));
    EXPECT_TRUE (ValueNames (PB_EDITION_C, 1, 1, 0).empty());      // banks are numbers
    EXPECT_TRUE (ValueNames (PB_EDITION_C, 6, 2, 2).empty());

    auto* looper = FootControllerCatalogue::GetRecordTable (PB_EDITION_C, 8);
    ASSERT_NE (looper, nullptr);
    EXPECT_EQ (Names (looper->functionNames, 6),
               (Texts { "Record", "Play/Stop", "Reverse", "Once", "Undo/Erase", "Half Speed" }));
    for (int f = 0; f < 6; ++f)
        EXPECT_EQ (looper->functions[f].paramCount, 0);
}

// Every record must be readable as far as its counts say (the sanitizer
// checks the array bounds), and the label table must name exactly the value
// fields each function has.
TEST (FootControllerCatalogue, RecordsAndLabelsAgreeInEveryEdition)
{
    for (auto edition : { PB_EDITION_A, PB_EDITION_B, PB_EDITION_C })
    {
        for (int category = 0; category < kPbCategoryCount; ++category)
        {
            auto* record = FootControllerCatalogue::GetRecordTable (edition, category);
            // Only categories from 11 on may be without a record, and only before edition C. Their
            // labels must still read as empty, and the rest of the loop body is skipped because
            // there is no record to look into.
            if (record == nullptr)
            {
                EXPECT_TRUE (edition != PB_EDITION_C && category >= 11) << edition << " " << category;
                for (int function = 0; function < kPbMaxFunctions; ++function)
                    EXPECT_EQ (Label (edition, category, function, 0), "");
                continue;
            }
            EXPECT_EQ (record->category, category);
            // These are ASSERT checks because the loops below index the arrays with these counts;
            // a wrong count ends the test before anything is read with it.
            ASSERT_GE (record->functionCount, 1);
            ASSERT_LE (record->functionCount, kPbMaxFunctions);

            // The loop runs past functionCount up to the maximum. The places beyond the count are
            // treated as having no fields, so their labels must be empty too.
            for (int function = 0; function < kPbMaxFunctions; ++function)
            {
                const auto where = juce::String (edition) + " " + juce::String (category) + "/" + juce::String (function);
                const int fields = function < record->functionCount ? record->functions[function].paramCount : 0;

                if (function < record->functionCount)
                {
                    auto& info = record->functions[function];
                    EXPECT_TRUE (juce::String (record->functionNames[function]).isNotEmpty()) << where;
                    ASSERT_GE (info.displayModeCount, 1) << where;
                    for (int m = 0; m < info.displayModeCount; ++m)
                        EXPECT_TRUE (juce::String (info.displayModes[m]).isNotEmpty()) << where;
                    ASSERT_GE (fields, 0);
                    ASSERT_LE (fields, 5);
                    EXPECT_EQ (info.params == nullptr, fields == 0) << where;
                    for (int p = 0; p < fields; ++p)
                    {
                        auto& range = info.params[p];
                        ASSERT_LE (range.minimum, range.maximum) << where;
                        if (range.names == nullptr)
                            continue;
                        for (int v = 0; v <= range.maximum - range.minimum; ++v)
                            EXPECT_NE (range.names[v], nullptr) << where;
                    }
                }

                // Labels and fields must match slot by slot. For 2/1 edition A has one field, so
                // index 0 needs a text and index 1 must have none; in edition B both need one.
                for (int index = 0; index < kPbMaxValueFields; ++index)
                    EXPECT_EQ (Label (edition, category, function, index).isNotEmpty(), index < fields)
                        << where << " #" << index;
            }
        }
    }
}
