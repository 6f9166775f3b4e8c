#pragma once
// The per-preset switch editor on the panel tests' fixture: the shipped skin,
// the simulated unit on the loopback port and a clock the test moves.
#include "support/DeviceTickHarness.h"
#include "footctl/PPSwitchEditor.h"
#include "panels/PanelsTestSupport.h"
#include "sim/SimFootController.h"
#include "sim/UnitContent.h"
#include "support/MessageLoop.h"

#include <array>

namespace pptest
{
struct PerPresetFixture : panelstest::PanelFixture
{
    PerPresetFixture()
    {
        DialogService::Install (&dialogs);
        // The category lists of per-preset switch 1 as initialisation leaves them.
        for (uint16_t param : { (uint16_t) PP_PARAM_TAP_CATEGORY, (uint16_t) PP_PARAM_HOLD_CATEGORY })
        {
            tk7sim::ParamDescription d;
            d.displayKind = 1;
            d.maximum = (float) (kPbCategoryCount - 1);
            d.hasNames = true;
            const auto data = tk7sim::DefinitionData (d, 32);
            effects.SetParamDefinition (kPresetPbEffectId, param, juce::MemoryBlock (data.data(), data.size()));
            for (int c = 0; c < kPbCategoryCount; ++c)
                effects.AddParamValueName (kPresetPbEffectId, param, tk7sim::SimCategoryName (c));
        }
        dm->codec.m_modelId = 17; // as identification leaves it
        editor = std::make_unique<PPSwitchEditor> (services);
        editor->SetClock ([this] { return now; });
        editor->watchCounter.clock = [this] { return now; };
        SetPreset (0);
    }

    ~PerPresetFixture() { editor.reset(); }

    /** Opens the editor and lets the constructor's click on switch 1 land. */
    void Open()
    {
        editor->Open();
        tk7test::RunMessageLoopUntil ([this] { return editor->m_footswitches[0]->getToggleState(); }, 2000);
    }

    /** Request passes, each with its replies handed to the hooks. */
    void Passes (int count, int outstanding = 0)
    {
        for (int i = 0; i < count; ++i)
        {
            now += 2000;
            editor->RequestValues (now, outstanding);
            Flush();
        }
    }

    /** Everything sent is answered and handed on; waiting writes go out and are answered too. */
    void Flush()
    {
        for (int i = 0; i < 3; ++i)
        {
            Settle();
            editor->PumpReplies();
        }
    }

    /** A value changed on the unit: its block's change counter moves as the unit's does. */
    void SetValue (uint32_t effect, uint32_t param, int32_t value)
    {
        unit.WithState ([&] (tk7sim::UnitState& s) {
            s.footController.Set (effect, param, value);
            s.panels.Changed (effect);
            return 0;
        });
    }

    /** The id of the item a drop-down shows (not the user's last choice); 0 for none. */
    static int32_t ShownId (const Z7DropDownCtrl& dd)
    {
        auto* item = dd.m_items[dd.m_selectedIndex];
        return item != nullptr ? item->id : 0;
    }

    int32_t UnitValue (uint32_t effect, uint32_t param)
    {
        return unit.WithState ([&] (tk7sim::UnitState& s) { return s.footController.Get (effect, param); });
    }

    /** Per-preset switch p's tap (or hold) category, function and value 1 on the unit. */
    void SetPerPresetSwitch (int p, bool hold, int category, int function, int value1)
    {
        SetValue (200, (uint32_t) ((hold ? PP_PARAM_HOLD_CATEGORY : PP_PARAM_TAP_CATEGORY) + p), category);
        SetValue (200, (uint32_t) ((hold ? PP_PARAM_HOLD_FUNCTION : PP_PARAM_TAP_FUNCTION) + p), function);
        SetValue (200, (uint32_t) ((hold ? PP_PARAM_HOLD_VALUES : PP_PARAM_TAP_VALUES) + kPbValueCount * p), value1);
    }

    /** Per-preset switch p's tap (or hold) category, function and value 1 as the unit holds them. */
    std::array<int32_t, 3> UnitPerPresetSwitch (int p, bool hold = false)
    {
        return { UnitValue (200, (uint32_t) ((hold ? PP_PARAM_HOLD_CATEGORY : PP_PARAM_TAP_CATEGORY) + p)),
                 UnitValue (200, (uint32_t) ((hold ? PP_PARAM_HOLD_FUNCTION : PP_PARAM_TAP_FUNCTION) + p)),
                 UnitValue (200, (uint32_t) ((hold ? PP_PARAM_HOLD_VALUES : PP_PARAM_TAP_VALUES) + kPbValueCount * p)) };
    }

    /** Plays the device tick (the waiting event, the queue, the replies)
        until every queued operation has run against the unit. */
    bool RunQueued (int limitMs = 120000)
    {
        return tk7test::RunQueuedOperations (*dm, limitMs);
    }

    /** The status the polling thread would leave for a current preset. */
    void SetPreset (int preset)
    {
        const juce::ScopedLock sl (dm->statusLock);
        dm->statusValid = true;
        dm->status.presetNumber = preset;
    }

    /** Requests of the log for one block and sub-function whose parameter lies in [low, high). */
    int CountRequests (uint32_t effect, uint32_t subFunction, uint32_t low, uint32_t high)
    {
        int n = 0;
        for (auto& q : AllRequests())
            if (q.effect == effect && q.subFunction == subFunction && q.parameter >= low && q.parameter < high)
                ++n;
        return n;
    }

    std::unique_ptr<PPSwitchEditor> editor;
};
} // namespace pptest
