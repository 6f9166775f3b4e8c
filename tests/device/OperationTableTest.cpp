/*
 * Checks the operation table row by row, first as plain data and then through the machines a
 * device manager fills from it. The data tests hold step ids against the step texts and start
 * codes against done codes. The machine tests build a DeviceManagerFixture, reach a row's machine
 * through the member pointer in that row, and compare its steps, flags and codes with the row. The
 * last test resets a filled machine to show that its table values stay.
 */
#include "device/DeviceEvents.h"
#include "device/DeviceManagerTestSupport.h"
#include "device/OperationTable.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace
{
// Steps that run locally and so never need a text in the time-out alert.
const std::set<int> stepsWithoutText { STEP_DEVICE_IN_USE_CHECK, STEP_NAM_REFRESH, STEP_SCENE_SWAP };
} // namespace

TEST (OperationTable, EveryStepUsedIsInTheVocabulary)
{
    int rowsInStepTable = 0;
    // The step table has no size of its own here: an entry with id -1 ends it, so that entry must
    // stay last.
    for (auto* row = OperationStepNames; row->id != -1; ++row)
    {
        ++rowsInStepTable;
        EXPECT_TRUE (juce::String (row->text).isNotEmpty()) << "step " << row->id;
        // A step is either in the step table or in stepsWithoutText, not in both; otherwise the
        // exception list could hide a text that was added or lost.
        EXPECT_EQ (stepsWithoutText.count (row->id), 0u) << "step " << row->id;
    }
    // The count is pinned, so adding or removing a step text means changing this number too.
    EXPECT_EQ (rowsInStepTable, 72);

    for (int i = 0; i < OperationTableSize; ++i)
    {
        const auto& row = OperationTable[i];
        // Row numbers start at 1 and follow the position: index 0 must hold row 1.
        EXPECT_EQ (row.row, i + 1);
        for (int s = 0; s < row.steps.count; ++s)
        {
            const int id = row.steps.ids[s];
            // STEP_COMPLETE_COMMUNICATIONS itself is out of range, because the closing step is
            // added when a machine is filled and does not belong in a row.
            EXPECT_TRUE (id > STEP_COMPLETE_COMMUNICATIONS && id <= STEP_CLEAR_EDITOR_REFRESH) << row.name << " step " << id;
            EXPECT_TRUE (LookupIdString (OperationStepNames, id).isNotEmpty() || stepsWithoutText.count (id) == 1)
                << row.name << " uses step " << id << " without a text";
        }
        // A negative optionalStep means the row has none. Otherwise it must name one of the row's
        // own steps, or the setting would have no step to act on.
        if (row.optionalStep >= 0)
        {
            bool used = false;
            for (int s = 0; s < row.steps.count; ++s)
                used = used || row.steps.ids[s] == row.optionalStep;
            EXPECT_TRUE (used) << row.name;
        }
    }
}

TEST (OperationTable, EventCodesAreOddStartsWithTheirOwnEvenDones)
{
    std::map<int32_t, int32_t> doneOfStart;
    std::set<int32_t> starts, dones;

    for (int i = 0; i < OperationTableSize; ++i)
    {
        const auto& row = OperationTable[i];
        if (row.startCode == DeviceEvent::none && row.doneCode == DeviceEvent::none)
            continue; // an operation that posts nothing

        // A start code is odd and its done code is the next number, so 11 would pair with 12.
        EXPECT_EQ (row.startCode % 2, 1) << row.name;
        EXPECT_EQ (row.doneCode, row.startCode + 1) << row.name;
        EXPECT_GT (row.startCode, DeviceEvent::deviceInUse) << row.name;
        EXPECT_LE (row.doneCode, DeviceEvent::listPresetSceneNamesDone) << row.name;

        // Operations may share a pair, but a code never means two different things.
        auto [it, fresh] = doneOfStart.emplace (row.startCode, row.doneCode);
        // emplace leaves an existing entry alone, so for a repeated start code this compares with
        // the done code of the first row that used it.
        EXPECT_EQ (it->second, row.doneCode) << row.name;
        starts.insert (row.startCode);
        dones.insert (row.doneCode);
    }
    // Runs after the loop because a later row could bring a done code equal to an earlier row's
    // start code.
    for (auto code : starts)
        EXPECT_EQ (dones.count (code), 0u) << code;
}

TEST (OperationTable, FillsEveryOperationOnceWithBeginAndCompleteAroundItsSteps)
{
    DeviceManagerFixture f;
    std::set<const PresetStateMachine*> seen;

    for (int i = 0; i < OperationTableSize; ++i)
    {
        const auto& row = OperationTable[i];
        const auto& m = (*f.dm).*(row.machine);
        // The machine's address is its identity: insert reports false when two rows point at the
        // same member.
        EXPECT_TRUE (seen.insert (&m).second) << "row " << row.row << " fills a machine twice";

        // Two steps in a row give four in the machine: begin, the two, complete. ASSERT ends the
        // test here because the checks below index into these lists.
        ASSERT_EQ (m.steps.size(), row.steps.count + 2) << row.name;
        ASSERT_EQ (m.mustSucceed.size(), m.steps.size()) << row.name;
        EXPECT_EQ (m.steps.getFirst(), STEP_BEGIN_COMMUNICATIONS);
        EXPECT_EQ (m.steps.getLast(), STEP_COMPLETE_COMMUNICATIONS);
        for (int s = 0; s < row.steps.count; ++s)
        {
            EXPECT_EQ (m.steps[s + 1], row.steps.ids[s]) << row.name;
            // Step s of the row sits at s + 1 in the machine, after the begin step. Only the model
            // query in row 1 may fail; the rest must succeed.
            const bool optional = row.row == 1 && row.steps.ids[s] == STEP_QUERY_DEVICE_MODEL;
            EXPECT_EQ (m.mustSucceed[s + 1], optional ? 0 : 1) << row.name << " step " << (int) row.steps.ids[s];
        }
        EXPECT_EQ (m.name, row.name);
        EXPECT_EQ (m.startCode, row.startCode);
        EXPECT_EQ (m.doneCode, row.doneCode);
        EXPECT_TRUE (m.countsBusy);
        EXPECT_TRUE (m.reportFailure);
        EXPECT_EQ (m.result, OPERATION_IDLE);
    }
    // As no row repeats a machine, this also fixes the table at 63 rows.
    EXPECT_EQ (seen.size(), 63u);
}

TEST (OperationTable, DisplayColumnReachesTheMachines)
{
    DeviceManagerFixture f;
    // The case holds a reference, so the fixture must outlive the array.
    struct Case { const PresetStateMachine& m; bool progress; bool cursor; uint32_t delay; };
    // A new machine starts with progress on, wait cursor on and a delay of 125. Change Preset
    // expects just those values, while the other cases differ in at least one.
    const Case cases[] = {
        { f.dm->opQueryParamDefinition, false, false, 125 },
        { f.dm->opBypassBlock, false, false, 125 },
        { f.dm->opResetBlock, false, false, 125 },
        { f.dm->opUpdateAllPresets, false, true, 125 },
        { f.dm->opImportUserCab, true, true, 0 },
        { f.dm->opExportUserCab, true, true, 0 },
        { f.dm->opChangePreset, true, true, 125 },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (c.m.showProgress, c.progress) << c.m.name;
        EXPECT_EQ (c.m.waitCursor, c.cursor) << c.m.name;
        EXPECT_EQ (c.m.progressDelay, c.delay) << c.m.name;
    }
}

TEST (OperationTable, ResetKeepsWhatTheTableFilled)
{
    DeviceManagerFixture f;
    auto& m = f.dm->opImportUserCab;
    // Pushed first, so that Reset runs on a machine that has been through the queue call and not
    // on an untouched one.
    f.dm->PushOperation (&m);
    m.Reset();
    EXPECT_EQ (m.name, "Import User Cab");
    EXPECT_EQ (m.startCode, DeviceEvent::importUserCabStarted);
    // Begin, two steps from the row, and complete.
    EXPECT_EQ (m.steps.size(), 4);
    // Zero differs from the default of 125, so a Reset that went back to defaults would fail here.
    EXPECT_EQ (m.progressDelay, 0u);
}
