// The batch setter: the preset list it offers, when it waits for the names,
// and what a confirmed choice queues.
#include "device/DeviceEvents.h"
#include "editor/ParamBatchSetter.h"

#include "controls/PickerTestSupport.h"
#include "device/DeviceManagerTestSupport.h"
#include "model/EffectManager.h"

#include <gtest/gtest.h>

namespace
{
// Runs a device manager on fake host, progress and transport objects, so what the setter queues
// can be read straight from the manager's operations. Members are destroyed in reverse order of
// declaration, so dm goes before the objects whose addresses it was given; keep it declared after
// them.
struct BatchSetterTest : ::testing::Test
{
    BatchSetterTest()
    {
        OstraDeviceContext context;
        context.transport = &transport;
        context.configuration = &config;
        context.effectManager = &effects;
        dm = std::make_unique<TK7DeviceManager> (context);
        dm->SetOperationHost (&host);
        dm->SetProgressDisplay (&progress);
        // The setter and the picker read world.config, while the manager has its own config, so an
        // offset must be set here to show in the list. With 0, the numbers shown equal the preset
        // ids.
        world.config.m_presetNumberOffset = 0;
    }

    // Sets the manager's state by hand instead of running an identification exchange. Only the
    // test that goes through Begin needs it; the others call PrepareBatch directly.
    void Identify()
    {
        dm->identified = true;
        dm->sysInfoValid = true;
        dm->deviceInfo.modelId = 17;
        dm->deviceInfo.firmwareMajor = 12;
    }

    /** The unit's name list as the name job leaves it. */
    void StoreNames (int count)
    {
        // The definitions lock is held over the whole loop, so the list grows from empty to full
        // in one step for anyone else taking it. Entry 3 carries blanks on both sides to exercise
        // the trimming.
        const juce::ScopedLock sl (effects.GetDefinitionsLock());
        for (int i = 0; i < count; ++i)
            effects.AddParamValueName (1, 0xFFFF, i == 3 ? juce::String ("  Padded  ") : "Preset " + juce::String (i));
    }

    // Posts and delivers in one call, so the setter's reaction can be checked on the next line
    // without a message loop.
    void Deliver (int32_t code)
    {
        dm->PostEvent (code, 0, 0);
        dm->DeliverEvent();
    }

    // Takes preset ids, not the numbers shown. Dispatching the pending message makes the setter
    // handle the choice before this returns.
    void Confirm (const juce::Array<juce::int32>& presets)
    {
        world.picker->SetResult (PickerWindow::resultChosen, presets);
        world.picker->dispatchPendingMessages();
    }

    pickertest::PickerWorld world;
    tk7test::RecordingDialogs dialogs;
    MidiProcessing transport;
    FakeHost host;
    FakeProgress progress;
    TK7GlobalConfiguration config;
    TK7EffectManager effects;
    std::unique_ptr<TK7DeviceManager> dm;
    // Every field has a different value, so a mix-up between effect, parameter, sub-function and
    // value shows in the queued batch.
    PARAM_SET write { 58, 12, 9, 4.5f };
};

TEST_F (BatchSetterTest, WithoutEveryNameTheSetterWaitsForTheRefreshDoneEvent)
{
    Identify();
    ParamBatchSetter setter (dm.get(), &world.config, world.picker.get());
    setter.Begin (write, 2);
    EXPECT_TRUE (setter.IsWaitingForNames());
    EXPECT_TRUE (dm->opRefreshPresetNames.active);
    EXPECT_FALSE (world.picker->isVisible());

    // Some other operation ending leaves it waiting.
    Deliver (DeviceEvent::queryAllParamDefinitionsDone);
    EXPECT_TRUE (setter.IsWaitingForNames());
    EXPECT_FALSE (setter.IsPickerShown());

    // The names must be in place before the event, since the setter fills the picker while
    // handling it.
    StoreNames (512);
    Deliver (DeviceEvent::refreshPresetNamesDone);
    EXPECT_FALSE (setter.IsWaitingForNames());
    EXPECT_TRUE (setter.IsPickerShown());
    ASSERT_EQ (world.picker->m_items.size(), 512);
    // Numbers are right-aligned with blanks, names trimmed, ids the preset numbers.
    EXPECT_EQ (world.picker->m_items[0]->numberText, "  0");
    EXPECT_EQ (world.picker->m_items[3]->name, "Padded");
    EXPECT_EQ (world.picker->m_items[511]->numberText, "511");
    EXPECT_EQ (world.picker->m_items[42]->id, 42);
    EXPECT_EQ (world.picker->m_items[7]->allowedNameCharacters.length(), 95);
    EXPECT_TRUE (world.picker->m_list->m_multiSelect);
    EXPECT_TRUE (world.picker->m_save->isVisible());
    EXPECT_FALSE (world.picker->m_manage->isVisible());

    // A second start with every name held shows the picker at once.
    world.picker->Close();
    // The first setter's refresh is still marked active. Without clearing it, the last check could
    // not tell whether the second setter started one.
    dm->opRefreshPresetNames.active = false;
    dm->operationQueue.clear();
    ParamBatchSetter again (dm.get(), &world.config, world.picker.get());
    again.m_presetNames = setter.GetPresetNames();
    again.Begin (write, -1);
    EXPECT_TRUE (again.IsPickerShown());
    EXPECT_FALSE (dm->opRefreshPresetNames.active);
}

TEST_F (BatchSetterTest, TheOffsetNumbersTheList)
{
    StoreNames (12);
    // The offset changes the text only: twelve presets read 1 to 12, padded to two characters,
    // while their ids stay 0 to 11.
    world.config.m_presetNumberOffset = 1;
    ParamBatchSetter setter (dm.get(), &world.config, world.picker.get());
    setter.PrepareBatch (true);
    ASSERT_EQ (world.picker->m_items.size(), 12);
    EXPECT_EQ (world.picker->m_items[0]->numberText, " 1");
    EXPECT_EQ (world.picker->m_items[11]->numberText, "12");
    EXPECT_EQ (world.picker->m_items[0]->id, 0);
}

TEST_F (BatchSetterTest, ConfirmingQueuesTheBatchWithThePresetsChannelAndWrite)
{
    StoreNames (8);
    ParamBatchSetter setter (dm.get(), &world.config, world.picker.get());
    // Begin is skipped here, so the write and channel are set directly.
    setter.m_write = write;
    setter.m_channel = 1;
    setter.PrepareBatch (true);

    Confirm ({ 2, 5, 7 });
    const auto& op = dm->opBatchSetParameter;
    ASSERT_TRUE (op.active);
    EXPECT_EQ (op.batchPresetList, juce::Array<int32_t> ({ 2, 5, 7 }));
    EXPECT_EQ (op.intArgument, 1);
    EXPECT_EQ (op.batchValue.effectId, 58);
    EXPECT_EQ (op.batchValue.paramId, 12);
    EXPECT_EQ (op.batchValue.subFunction, 9);
    EXPECT_FLOAT_EQ (op.batchValue.value, 4.5f);
    EXPECT_FALSE (setter.IsPickerShown());
    EXPECT_FALSE (world.picker->isVisible());
}

TEST_F (BatchSetterTest, ConfirmingWhileABatchRunsClosesThePickerAndQueuesNothing)
{
    StoreNames (8);
    dm->PushOperation (&dm->opBatchSetParameter);
    // A marker: had the choice been taken, the list would read 3, 4 instead of 1.
    dm->opBatchSetParameter.batchPresetList = { 1 };
    ParamBatchSetter setter (dm.get(), &world.config, world.picker.get());
    setter.PrepareBatch (true);
    Confirm ({ 3, 4 });
    EXPECT_EQ (dm->opBatchSetParameter.batchPresetList, juce::Array<int32_t> ({ 1 }));
    EXPECT_EQ (dm->operationQueue.size(), 1);
    EXPECT_FALSE (world.picker->isVisible());

    // Closing the picker queues nothing either.
    dm->operationQueue.clear();
    // Emptying the queue does not reset the flag, which the check after closing relies on.
    dm->opBatchSetParameter.active = false;
    setter.PrepareBatch (false);
    world.picker->SetResult (PickerWindow::resultClosed, {});
    world.picker->dispatchPendingMessages();
    EXPECT_FALSE (dm->opBatchSetParameter.active);
    EXPECT_FALSE (world.picker->isVisible());
}
} // namespace
