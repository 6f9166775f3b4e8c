#pragma once
// The switch-layout editor on the panel tests' fixture: the shipped skin, the
// simulated unit on the loopback port and a clock the test moves; the unit's
// category names stand in the effect manager as initialisation leaves them.
#include "support/DeviceTickHarness.h"
#include "footctl/PbSwitchEditor.h"
#include "panels/PanelsTestSupport.h"
#include "sim/SimFootController.h"
#include "sim/UnitContent.h"
#include "support/MessageLoop.h"

#include <array>

namespace pbtest
{
struct EditorFixture : panelstest::PanelFixture
{
    explicit EditorFixture (int pbDevice = 12)
    {
        config.m_pbDevice = pbDevice;
        for (uint16_t param : { (uint16_t) PB_PARAM_TAP_CATEGORY, (uint16_t) PB_PARAM_HOLD_CATEGORY })
        {
            tk7sim::ParamDescription d;
            d.displayKind = 1;
            d.maximum = (float) (kPbCategoryCount - 1);
            d.hasNames = true;
            const auto data = tk7sim::DefinitionData (d, 32);
            effects.SetParamDefinition (kFootControllerEffectId, param, juce::MemoryBlock (data.data(), data.size()));
            for (int c = 0; c < kPbCategoryCount; ++c)
                effects.AddParamValueName (kFootControllerEffectId, param, tk7sim::SimCategoryName (c));
        }
        editor = std::make_unique<TK7PbSwitchEditor> (services);
        editor->SetClock ([this] { return now; });
        editor->watchCounter.clock = [this] { return now; };
    }

    ~EditorFixture() { editor.reset(); }

    void Open()
    {
        editor->OpenEditor();
        // The first opening clicks the first follow target asynchronously.
        tk7test::RunMessageLoopUntil ([this] { return editor->m_switch >= 0 && editor->m_follow; }, 2000);
    }

    /** Refresh passes, each with its replies handed to the hooks. */
    void Passes (int count)
    {
        for (int i = 0; i < count; ++i)
        {
            now += 600;
            editor->Refresh (now, 0);
            Flush();
        }
    }

    /** Everything sent is answered and handed on; waiting writes go out and are answered too. */
    void Flush()
    {
        for (int i = 0; i < 3; ++i)
        {
            Settle();
            editor->ProcessReplies();
        }
    }

    void SetValue (uint32_t effect, uint32_t param, int32_t value)
    {
        unit.WithState ([&] (tk7sim::UnitState& s) {
            s.footController.Set (effect, param, value);
            return 0;
        });
    }

    void SetSwitch (int layout, int sw, bool hold, int category, int function, int value1)
    {
        PB_FUNCTION_MAP map;
        ASSERT_TRUE (GetLayoutSwitchMap (layout, sw, hold, map));
        SetValue (199, (uint32_t) map.category, category);
        SetValue (199, (uint32_t) map.function, function);
        SetValue (199, (uint32_t) map.valueStart, value1);
    }

    /** A switch's category, function and first value as the unit holds them. */
    std::array<int32_t, 3> UnitSwitch (int layout, int sw, bool hold = false)
    {
        PB_FUNCTION_MAP map;
        EXPECT_TRUE (GetLayoutSwitchMap (layout, sw, hold, map));
        return unit.WithState ([&] (tk7sim::UnitState& s) {
            return std::array<int32_t, 3> { s.footController.Get (199, (uint32_t) map.category),
                                            s.footController.Get (199, (uint32_t) map.function),
                                            s.footController.Get (199, (uint32_t) map.valueStart) };
        });
    }

    /** Plays the device tick (the waiting event, the queue, the replies)
        until every queued operation has run against the unit. */
    bool RunQueued (int limitMs = 120000)
    {
        dm->codec.m_modelId = 17; // as the identification leaves it
        return tk7test::RunQueuedOperations (*dm, limitMs);
    }

    /** A click on one of the editor's buttons, as the pointer gives it. */
    static void Click (juce::Button* button)
    {
        ASSERT_NE (button, nullptr);
        button->triggerClick();
        ASSERT_TRUE (tk7test::DeliverPostedMessages());
    }

    /** The status the polling thread would leave for a current preset. */
    void SetPreset (int preset)
    {
        const juce::ScopedLock sl (dm->statusLock);
        dm->statusValid = true;
        dm->status.presetNumber = preset;
    }

    std::unique_ptr<TK7PbSwitchEditor> editor;
};
} // namespace pbtest
