/*
 * Checks the static command tables, the command ids the target registers, and the helpers that
 * find a table row, pack an argument into a command and give a preset count. Tables are walked row
 * by row up to CMD_TABLE_END, and both the ids gathered from the registered tables and those the
 * target reports are held to fixed totals. The expected numbers are written out by hand, so adding
 * or removing a row or a command means updating them here as well.
 */
#include "commands/CommandTables.h"
#include "commands/OstraCommandTarget.h"
#include "device/OstraDeviceManager.h"

#include <gtest/gtest.h>

#include <set>

TEST (CommandTables, EveryTableHasItsRowsAndEndsWithTheEndRow)
{
    // Pairs a table with its expected row count. The name goes into each failure message, because
    // the loop alone would not tell which table failed.
    struct Case
    {
        const COMMAND_TABLE_ENTRY* table;
        int rows;
        const char* name;
    };
    const Case cases[] = {
        { PresetCommandTable, 14, "Preset" },         { BlockCommandTable, 41, "Block" },
        { ToolsCommandTable, 37, "Tools" },           { SettingsCommandTable, 9, "Settings" },
        { HelpCommandTable, 11, "Help" },             { SceneCommandTable, 36, "Scene" },
        { ChannelCommandTable, 60, "Channel" },       { BlockLibraryCommandTable, 8, "Blocks Library" },
        { SnapshotCommandTable, 3, "Snapshots" },     { BrowserPresetCommandTable, 31, "Browser presets" },
        { BrowserCabCommandTable, 64, "Browser cabs" }, { PerformCommandTable, 26, "Perform" },
        { SaveCommandTable, 2, "Save" },              { EditorChannelCommandTable, 41, "Editor channel" },
        { GridBlockCommandTable, 30, "Grid block" },  { LibrarySubmenuCommandTable, 8, "Library submenu" },
        { SongCommandTable, 4, "Song" },              { AllSongsCommandTable, 4, "All songs" },
        { SectionCommandTable, 19, "Section" },       { SetlistCommandTable, 8, "Setlist" },
        { ManagePresetCommandTable, 20, "Manage presets" }, { ManageCabCommandTable, 15, "Manage cabs" },
        { ManageNamCommandTable, 14, "Manage NAM" },
    };
    for (auto& c : cases)
    {
        EXPECT_EQ (CountCommandTableRows (c.table), c.rows) << c.name;
        // Submenus open and close in pairs; structure rows carry flag 0 but submenu starts.
        int depth = 0;
        // The end row is the only stop for this walk, so a table without one would be read past
        // its last element.
        for (auto* row = c.table; row->id != CMD_TABLE_END; ++row)
        {
            // A start adds one, an end takes one away and other rows change nothing, so one
            // submenu runs 0, 1, 0. An end without a start gives -1 and the assertion leaves the
            // whole test; a start that is never closed shows as a non-zero depth after the loop.
            depth += row->id == CMD_SUBMENU_START ? 1 : row->id == CMD_SUBMENU_END ? -1 : 0;
            ASSERT_GE (depth, 0) << c.name;
            if (row->id == CMD_SEPARATOR || row->id == CMD_SUBMENU_END)
            {
                EXPECT_EQ (row->flag, 0) << c.name;
            }
            else if (row->id != CMD_SUBMENU_START)
            {
                // An id has to fit in the low 16 bits because the high ones carry the argument. An
                // id of 65536 would read back as id 0 with argument 1.
                EXPECT_LT (row->id, 65536) << c.name;
            }
        }
        EXPECT_EQ (depth, 0) << c.name;
    }
}

TEST (CommandTables, TheRegisteredSetHoldsEachIdOnce)
{
    juce::Array<juce::CommandID> fromTables;
    // One array is passed for all tables, so an id that occurs in several of them must be added at
    // its first occurrence only.
    for (auto* table : RegisteredCommandTables)
        CollectMenuTableCommands (table, &fromTables);
    EXPECT_EQ (fromTables.size(), 205);
    EXPECT_EQ (fromTables[0], Cmd::revertPreset) << "order of first occurrence";

    // Listing the commands must work with no transport, configuration or device manager behind the
    // target.
    OstraCommandTarget target (nullptr, nullptr, nullptr);
    juce::Array<juce::CommandID> all;
    target.getAllCommands (all);
    // The set folds duplicates together, so equal sizes of set and array prove that no id is
    // listed twice.
    const std::set<int> distinct (all.begin(), all.end());
    // The 205 table ids and the 21 ids listed below add up to 226. A new id in a registered table
    // raises both totals.
    EXPECT_EQ (distinct.size(), 226u);
    EXPECT_EQ (all.size(), 226) << "an id registered twice";
    for (int id : { Cmd::insertBlock, Cmd::moveBlocks, Cmd::selectEffect, Cmd::insertLibraryBlock, Cmd::loadSnapshot, Cmd::renamePreset, Cmd::renameScene, Cmd::editSceneNumber, Cmd::editPresetNumber, Cmd::nextPreset, Cmd::previousPreset, Cmd::nextPage, Cmd::previousPage, Cmd::showPresetList, Cmd::focusGrid, Cmd::insertShunt, Cmd::reopenMidiInput,
                    Cmd::reopenMidiOutput, Cmd::tooltipStatus, Cmd::manageLongformCabs, Cmd::softResetAmpChannel })
        EXPECT_EQ (distinct.count (id), 1u) << id;
    // Dispatched but never registered.
    for (int id : { Cmd::manageNamModels, Cmd::browserHelp, Cmd::hideAllDialogs, Cmd::unlinkAllGlobalBlocks, Cmd::namCommandMessage, Cmd::auditionGuidanceEvery, Cmd::auditionGuidanceSession, Cmd::auditionGuidanceNever, Cmd::namCapture, Cmd::exportNamModelList })
        EXPECT_EQ (distinct.count (id), 0u) << id;

    // Missing arguments do nothing.
    CollectMenuTableCommands (nullptr, &all);
    CollectMenuTableCommands (PresetCommandTable, nullptr);
}

TEST (CommandTables, FindingARowTakesTheGivenTablesTextsOrLeavesTheStrings)
{
    juce::String text, description, category;
    ASSERT_TRUE (FindMenuTableCommandInfo (BlockCommandTable, Cmd::resetCurrentChannel, text, description, category));
    EXPECT_EQ (text, "Reset Current Channel");
    EXPECT_EQ (category, "Block");
    ASSERT_TRUE (FindMenuTableCommandInfo (ChannelCommandTable, Cmd::copyChannelAToB, text, description, category));
    // The text is that of the row alone, so it names just the target channel and the source has to
    // come from the submenu around it.
    EXPECT_EQ (text, "Channel B");
    EXPECT_EQ (category, "Channel");
    ASSERT_TRUE (FindMenuTableCommandInfo (PresetCommandTable, Cmd::saveSnapshot, text, description, category));
    EXPECT_EQ (description, "Exports the current preset to the Snapshots folder set in the Workspace Preferences");

    // A marker value shows that a failed search leaves the caller's text as it was.
    text = "kept";
    description = category = {};
    EXPECT_FALSE (FindMenuTableCommandInfo (ToolsCommandTable, 1313, text, description, category));
    // The end row closes the search and must not itself count as a match.
    EXPECT_FALSE (FindMenuTableCommandInfo (ToolsCommandTable, CMD_TABLE_END, text, description, category));
    EXPECT_FALSE (FindMenuTableCommandInfo (nullptr, Cmd::firmwareTool, text, description, category));
    EXPECT_EQ (text, "kept");

    // The channel-copy ids: source s owns 2414 + 6 (s - 1), its targets the other channels in order.
    for (int source = 0; source < 6; ++source)
        for (int position = 0; position < 5; ++position)
        {
            // The source channel is skipped in its own list. For source 2 (C), positions 0 to 4
            // give targets 0, 1, 3, 4 and 5, so position 2 is id 2414 + 12 + 2 = 2428 with the
            // text "Channel D".
            const int target = position < source ? position : position + 1;
            ASSERT_TRUE (FindMenuTableCommandInfo (ChannelCommandTable, Cmd::copyChannelAToB + 6 * source + position, text, description,
                                                   category));
            // Adding to 'A' yields an int, and the cast turns it back into a letter.
            EXPECT_EQ (text, juce::String ("Channel ") + (char) ('A' + target));
        }
    // Five targets leave the sixth id of a source's block free, as 2414 + 5 = 2419 for channel A,
    // and a lookup must not find it.
    for (int unused : { 2419, 2425, 2431, 2437, 2443 })
        EXPECT_FALSE (FindMenuTableCommandInfo (ChannelCommandTable, unused, text, description, category));
}

TEST (CommandTables, AnArgumentTravelsInTheHigh16BitsOfACommand)
{
    // The packed value is argument * 65536 + command, so 7 with id 2002 gives 460754, and argument
    // 0 leaves the plain id. Both halves must come back unchanged.
    struct Case { int command, argument, packed; };
    const Case cases[] = {
        { Cmd::insertLibraryBlock, 7, 7 * 65536 + 2002 },
        { Cmd::recentPreset, 130, 130 * 65536 + 2545 },
        { Cmd::loadSnapshot, 0, 2003 },
        { Cmd::recentPreset, 0xFFFF, (int) 0xFFFF09F1u }, // the top argument bit makes the int negative
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (Cmd::WithArgument (c.command, c.argument), c.packed) << c.command << " " << c.argument;
        EXPECT_EQ (Cmd::IdOf (c.packed), c.command);
        EXPECT_EQ (Cmd::ArgumentOf (c.packed), c.argument) << "no sign from the top bit";
    }
}

TEST (CommandTables, PresetCountFollowsTheModelAndFirmware)
{
    struct Case
    {
        int model, major, minor, reported, count;
    };
    // Model 6 goes from 512 to 768 between firmware 15.3 and 15.4. For model 16 a reported count
    // of 1024 replaces the 512 given when 0 is reported, and model 99 takes the reported 300.
    for (auto c : { Case { 17, 1, 0, 0, 512 }, Case { 3, 1, 0, 0, 384 }, Case { 5, 1, 0, 0, 128 }, Case { 10, 1, 0, 0, 128 },
                    Case { 6, 15, 3, 0, 512 }, Case { 6, 15, 4, 0, 768 }, Case { 7, 16, 0, 0, 768 }, Case { 16, 1, 0, 0, 512 },
                    Case { 16, 1, 0, 1024, 1024 }, Case { 99, 1, 0, 300, 300 } })
        EXPECT_EQ (PRESET_COUNT_BY_MODEL (c.model, c.major, c.minor, c.reported), c.count) << c.model;
}
