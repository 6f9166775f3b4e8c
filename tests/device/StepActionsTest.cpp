/*
 * Runs single step actions straight from the table, without the executor or a simulated unit, and
 * inspects what they leave behind. A test fills in a PresetStateMachine, StepFixture::run passes
 * it to the table's action, and decode turns the resulting request back into fields that can be
 * compared. Nothing here ticks the device manager or delivers a reply, so a request that went out
 * stays in currentRequest and blocks the steps that follow it in the same fixture. Tests that need
 * a step to act must therefore run it before any request is sent, or use a new fixture.
 */
#include "device/DeviceManagerTestSupport.h"
#include "device/StepActionsTestSupport.h"
#include "link/GenericRequest.h"
#include "model/EffectTypes.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace
{
/** The fields of a generic request as it went out. */
struct SentGeneric
{
    uint32_t subFunction, effectId, paramId, value;
    std::vector<uint8_t> data;
    uint32_t timeout;
};

SentGeneric decode (const DeviceMessage& m)
{
    GENERIC_REQUEST::REPLY_HALF half;
    // A request has the same field layout as a reply, so the reply parser can read it. The data
    // bytes are copied into the result, which then no longer depends on half.
    ParseGenericReply (m.m_request, half);
    return { half.subFunction, half.effectId, half.paramId, half.value,
             { half.data, half.data + half.dataLength }, m.GetTimeout() };
}

// The text may have at most 32 characters. "Lead" gives its 4 letters followed by 28 spaces.
std::vector<uint8_t> name32 (const char* text)
{
    std::vector<uint8_t> bytes (32, (uint8_t) ' '); // the codec pads names with spaces
    for (size_t i = 0; text[i] != 0; ++i)
        bytes[i] = (uint8_t) text[i];
    return bytes;
}

struct StepFixture : DeviceManagerFixture
{
    StepFixture()
    {
        // The sub function of the block swap depends on the model, so the codec needs the same id
        // that the swap cases pass to GetModelSubFunction.
        dm->codec.m_modelId = 0x11;
        machine.active = true;
    }

    StepFlow run (int32_t step) { return RunTableStep (*dm, machine, step); }

    PresetStateMachine machine;
};
} // namespace

TEST (StepActions, EveryRequestStepBuildsItsMessage)
{
    struct Case
    {
        const char* what;
        int32_t step;
        std::function<void (PresetStateMachine&)> setup;
        uint32_t subFunction, effectId, paramId;
        std::optional<uint32_t> value; // none: a field the builder leaves as it was
        std::vector<uint8_t> data;
        uint32_t timeout = 3000;
    };
    // Some rows pin down how an argument is read. Bypass sets the state for 1 but toggles for 2,
    // and -1 toggles too because it is compared as a large unsigned number. Swap sends two cells
    // and a flag as single bytes, so 0x1FF goes out as 0xFF, and a missing cell becomes 0.
    const Case cases[] = {
        { "save", STEP_PATCH_SAVE, [] (auto& m) { m.intArgument = 300; }, 38, 0, 0, 300u, {}, 10000 },
        { "change", STEP_PATCH_CHANGE, [] (auto& m) { m.intArgument = 17; }, 39, 0, 0, 17u, {} },
        { "preset name", STEP_PATCH_NAME, [] (auto& m) { m.textArgument = "Lead"; }, 40, 0, 0, {}, name32 ("Lead") },
        { "scene change", STEP_SCENE_CHANGE, [] (auto& m) { m.intArgument = 5; }, 36, 0, 1, 5u, {} },
        { "scene name", STEP_SCENE_NAME, [] (auto& m) { m.intArgument = 2; m.textArgument = "Verse"; }, 43, 0, 2, {}, name32 ("Verse") },
        { "tempo", STEP_SET_TEMPO, [] (auto& m) { m.tempo = 121.5f; }, 9, 2, 32, FloatToGenericValue (121.5f), {} },
        { "grid position", STEP_GRID_SET_POSITION, [] (auto& m) { m.cell = 13; }, 48, 0, 0, 13u, {} },
        { "delete", STEP_EFFECT_DELETE, [] (auto&) {}, 51, 0, 0, {}, {} },
        { "availability", STEP_EFFECT_AVAIL, [] (auto& m) { m.effectId = 106; }, 56, 0, 0, (uint32_t) EffectIdToTypeIndex (106), {} },
        { "bypass set", STEP_EFFECT_BYPASS, [] (auto& m) { m.effectId = 46; m.intArgument = 1; }, 18, 46, 0, 1u, {} },
        { "bypass toggle", STEP_EFFECT_BYPASS, [] (auto& m) { m.effectId = 46; m.intArgument = 2; }, 20, 46, 0, {}, {} },
        { "bypass toggle (negative is large)", STEP_EFFECT_BYPASS, [] (auto& m) { m.effectId = 46; m.intArgument = -1; }, 20, 46, 0, {}, {} },
        { "set channel", STEP_EFFECT_SET_CHANNEL, [] (auto& m) { m.channelList.add ((int64_t) 3 << 32 | 58); }, 22, 58, 0, 3u, {} },
        { "channel copy", STEP_EFFECT_CHANNEL_COPY_TO, [] (auto& m) { m.copyEffectId = 62; m.copyFirstValue = 1; m.copySecondValue = 3; }, 78, 62, 0, {}, { 1, 3 } },
        { "reset", STEP_EFFECT_RESET, [] (auto& m) { m.effectId = 70; }, 52, 70, 0, {}, {} },
        { "move", STEP_EFFECT_MOVE, [] (auto& m) { m.intArgument = 0x0102; }, 54, 0, 0, 0x0102u, {} },
        { "swap two cells", STEP_EFFECT_SWAP, [] (auto& m) { m.effectId = 46; m.cellList.add (0x1FF); m.cellList.add (9); m.flagArgument = true; },
          (uint32_t) GetModelSubFunction (SUBFUNCTION_BLOCK_SWAP, 0x11), 46, 0, {}, { 0xFF, 9, 1 } },
        { "swap one cell", STEP_EFFECT_SWAP, [] (auto& m) { m.effectId = 46; m.cellList.add (4); },
          (uint32_t) GetModelSubFunction (SUBFUNCTION_BLOCK_SWAP, 0x11), 46, 0, {}, { 4, 0, 0 } },
        { "swap no cell", STEP_EFFECT_SWAP, [] (auto& m) { m.effectId = 46; },
          (uint32_t) GetModelSubFunction (SUBFUNCTION_BLOCK_SWAP, 0x11), 46, 0, {}, { 0, 0, 0 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The request of the previous case would still be outstanding in a shared fixture, and the
        // step would send nothing.
        StepFixture f;
        c.setup (f.machine);

        EXPECT_EQ (f.run (c.step), StepFlow::checkRequest);

        const auto sent = sentRequests (*f.dm);
        ASSERT_EQ (sent.size(), 1u);
        // The same object, not an equal one: the check that follows a step watches currentRequest
        // for the outcome of the very request that was sent.
        ASSERT_EQ (f.dm->currentRequest, sent[0]);
        EXPECT_EQ (sent[0]->m_ownerFlags, REQUEST_KEEP);
        const auto g = decode (*sent[0]);
        EXPECT_EQ (g.subFunction, c.subFunction);
        EXPECT_EQ (g.effectId, c.effectId);
        EXPECT_EQ (g.paramId, c.paramId);
        if (c.value)
        {
            EXPECT_EQ (g.value, *c.value);
        }
        EXPECT_EQ (g.data, c.data);
        EXPECT_EQ (g.timeout, c.timeout);
    }
}

// The test name's rule is what lets the executor call a step again on each tick without sending
// its request twice.
TEST (StepActions, RequestStepsWaitForTheOutstandingRequest)
{
    StepFixture f;
    f.machine.intArgument = 4;
    f.run (STEP_PATCH_CHANGE);
    ASSERT_NE (f.dm->currentRequest, nullptr);

    // Later calls of the same step, and steps that reset state before they
    // send, change nothing while the request is out.
    f.dm->insertAvailable = true;
    f.dm->insertAvailabilityStatus = 0;
    f.machine.channelList.add (58);
    for (auto step : { STEP_PATCH_CHANGE, STEP_EFFECT_AVAIL, STEP_EFFECT_SET_CHANNEL })
        EXPECT_EQ (f.run (step), StepFlow::checkRequest);

    EXPECT_EQ (sentRequests (*f.dm).size(), 1u);
    EXPECT_TRUE (f.dm->insertAvailable);
    EXPECT_EQ (f.dm->insertAvailabilityStatus, 0);
    EXPECT_EQ (f.machine.channelList.size(), 1);
}

TEST (StepActions, WithoutTransportRequestStepsSendNothingAndMoveOn)
{
    DeviceManagerFixture f (false);
    PresetStateMachine m;
    // The step returns the same flow as after a real send, and only the null currentRequest tells
    // that nothing went out.
    EXPECT_EQ (RunTableStep (*f.dm, m, STEP_PATCH_CHANGE), StepFlow::checkRequest);
    EXPECT_EQ (f.dm->currentRequest, nullptr);
}

TEST (StepActions, AvailabilityStartsUnavailableUntilTheUnitAnswers)
{
    StepFixture f;
    f.dm->insertAvailable = true;
    f.dm->insertAvailabilityStatus = 0;
    f.machine.effectId = 46;
    f.run (STEP_EFFECT_AVAIL);
    // The pessimistic values are written before any answer arrives, so a lost reply leaves the
    // block unavailable and the insert step skips it.
    EXPECT_FALSE (f.dm->insertAvailable);
    EXPECT_EQ (f.dm->insertAvailabilityStatus, 2);
}

TEST (StepActions, InsertOfAnUnavailableBlockSendsNothingAndRemembersIt)
{
    StepFixture f;
    f.dm->insertAvailable = false;
    f.dm->insertAvailabilityStatus = 2;
    f.machine.effectId = 106;

    EXPECT_EQ (f.run (STEP_EFFECT_INSERT), StepFlow::checkRequest);
    EXPECT_TRUE (sentRequests (*f.dm).empty());
    EXPECT_EQ (f.dm->insertErrorStatus, 2);

    // The first error status stays; each id is listed once.
    f.dm->insertAvailabilityStatus = 7;
    f.run (STEP_EFFECT_INSERT);
    f.machine.effectId = 107;
    f.run (STEP_EFFECT_INSERT);
    EXPECT_EQ (f.dm->insertErrorStatus, 2);
    EXPECT_EQ (f.dm->notInserted, (juce::Array<uint16_t> { 106, 107 }));

    // An available block is inserted.
    f.dm->insertAvailable = true;
    f.run (STEP_EFFECT_INSERT);
    ASSERT_EQ (sentRequests (*f.dm).size(), 1u);
    EXPECT_EQ (decode (*sentRequests (*f.dm)[0]).subFunction, 50u);
    EXPECT_EQ (decode (*sentRequests (*f.dm)[0]).effectId, 107u);
}

TEST (StepActions, RepeatStepsMoveToTheNextListEntry)
{
    StepFixture f;
    auto& m = f.machine;

    m.cellList.addArray ({ 4, 9, 13 });
    // The first entry stands for the cell just handled. The step removes it and loads the new
    // front, so { 4, 9, 13 } becomes { 9, 13 } with cell 9.
    m.cell = 4;
    f.run (STEP_EFFECT_DELETE_REPEAT);
    EXPECT_EQ (m.cellList, (juce::Array<int32_t> { 9, 13 }));
    EXPECT_EQ (m.cell, 9);

    m.insertList.addArray ({ 46 << 16 | 5, 106 << 16 | 0x1A });
    f.run (STEP_EFFECT_INSERT_REPEAT);
    EXPECT_EQ (m.cell, 0x1A);
    EXPECT_EQ (m.effectId, 106);

    // The last entry goes without changing the arguments.
    f.run (STEP_EFFECT_INSERT_REPEAT);
    EXPECT_TRUE (m.insertList.isEmpty());
    EXPECT_EQ (m.cell, 0x1A);
    EXPECT_EQ (m.effectId, 106);

    // Nothing moves while a request is out.
    f.machine.intArgument = 1;
    f.run (STEP_PATCH_CHANGE);
    f.run (STEP_EFFECT_DELETE_REPEAT);
    EXPECT_EQ (m.cellList.size(), 2);
}
