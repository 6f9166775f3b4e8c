// The pop-up of a parameter control: setting its value in several presets and
// entering the modifier editor.
#include "EditorTestSupport.h"

#include "controls/widgets/Z7ToggleCtrl.h"
#include "editor/ParamBatchSetter.h"
#include "support/MessageLoop.h"
#include "widgets/ORNPaintedButton.h"
#include "widgets/ScrollableListTestSupport.h"

#include <map>

namespace
{
using editortest::EditorFixture;

// Drives the editor's parameter menu with the picker, the shift state and the modifier dialog
// replaced by objects the tests can set or read. The picker member here hides the raw pointer of
// the same name in EditorFixture, which stays null, so calling Make() again would build an editor
// without a picker.
struct EditorPopupTest : EditorFixture, ::testing::Test
{
    EditorPopupTest()
    {
        // The base constructor has already built the editor by this point, so the picker is put
        // straight into the finished editor's context.
        picker = std::make_unique<PickerWindow> (1280, 932, "PickerWindow", &skin, &devices.config, &depot);
        editor->m_context.picker = picker.get();
        // The hook is static and shared by the whole process. It reads mods at each call, so a
        // test can change the keys after construction.
        ParamBatchSetter::modifiers = [this] { return mods; };
        editor->m_openModifierDialog = [this] (uint8_t, uint16_t effect, uint16_t param, const juce::String& title) {
            opened.push_back ({ effect, param, title });
        };
        // Block 58 sits in cell 3 and block 62 in cell 4, each with four channels and channel
        // index 2 (C) current. Store writes to that same channel by default.
        SetLayout ({ { 3, 58 }, { 4, 62 } }, 4, 2);
        editor->m_effectId = 58;
        DefineBlock (58);
    }
    ~EditorPopupTest() override
    {
        // The installed lambda captures this fixture, so it has to be replaced before the fixture
        // is gone, or a later call would read a destroyed object.
        ParamBatchSetter::modifiers = [] { return juce::ModifierKeys::getCurrentModifiersRealtime(); };
        // The editor holds a raw pointer to the picker. Members of this class are destroyed before
        // the base's, so without this reset the picker would go first.
        editor.reset();
    }

    // Puts a current value into the effect manager as if it had been read from the unit. Both
    // forms are given because a knob's write carries value while a list's write carries index.
    void Store (uint16_t effect, uint16_t param, float value, int index, int channel = 2)
    {
        PARAM_VALUE v;
        v.effectId = effect;
        v.paramId = param;
        v.value = value;
        v.valueIndex = index;
        effects.SetParamValue (channel, v);
    }

    void StoreNames (int count)
    {
        const juce::ScopedLock sl (effects.GetDefinitionsLock());
        for (int i = 0; i < count; ++i)
            effects.AddParamValueName (1, 0xFFFF, "Preset " + juce::String (i));
    }

    // Flattens the last menu shown into "text#id" strings, so one comparison covers wording, order
    // and ids. Returns an empty array when no such menu has been shown.
    juce::StringArray MenuTexts() const
    {
        juce::StringArray out;
        if (! devices.dialogs.menusWithSubMenus.empty())
            for (auto& item : devices.dialogs.menusWithSubMenus.back())
                out.add (item.text + "#" + juce::String (item.id));
        return out;
    }

    struct Opened
    {
        uint16_t effect, param;
        juce::String title;
    };
    std::unique_ptr<PickerWindow> picker;
    juce::ModifierKeys mods { juce::ModifierKeys::shiftModifier };
    std::vector<Opened> opened;
};

TEST_F (EditorPopupTest, WithoutShiftOnlyAnAttachedModifierOpens)
{
    // Clears the shift key the fixture holds down by default.
    mods = {};
    auto* knob = AddControl (58, "knob", 1);
    ASSERT_NE (knob, nullptr);
    knob->m_hasModifier = knob->m_modifierEnabled = false;
    editor->ShowParameterMenu (knob);
    EXPECT_TRUE (devices.dialogs.menus.empty());
    EXPECT_TRUE (opened.empty());

    knob->m_hasModifier = knob->m_modifierEnabled = true;
    // The line break in the control's name has to become a space in the dialog title.
    knob->SetParamName ("Input\nDrive");
    editor->ShowParameterMenu (knob);
    EXPECT_TRUE (devices.dialogs.menus.empty());
    ASSERT_EQ (opened.size(), 1u);
    EXPECT_EQ (opened[0].title, "Raze Modifier: Amp - Input Drive");

    EXPECT_EQ (editor->BuildModifierTitle (62, 3, "Level"), "Raze Modifier: Cab - Level");
    // With an id that yields no block name and an empty parameter name, the title shrinks to its
    // fixed part, with no colon or dash left over.
    EXPECT_EQ (editor->BuildModifierTitle (600, 0xFFFF, {}), "Raze Modifier");
}

TEST_F (EditorPopupTest, TheMenuOffersOneItemPerChannelAndTheModifierApart)
{
    auto* knob = AddControl (58, "knob", 1);
    knob->m_hasModifier = knob->m_modifierEnabled = false; // no modifier attached
    editor->ShowParameterMenu (knob);
    // The heading and the blank entry before the last item both carry id 0. Channel items count
    // from 1, and 101 stands for all channels.
    EXPECT_EQ (MenuTexts(), juce::StringArray ({ "Set In Multiple Presets#0", "Channel A...#1", "Channel B...#2",
                                                 "Channel C...#3", "Channel D...#4", "#0", "All Channels...#101" }));

    // A modifier that is present but still switched off is enough for the extra item to appear; id
    // 100 picks it.
    knob->m_hasModifier = true;
    devices.dialogs.menuAnswers.push_back (100);
    editor->ShowParameterMenu (knob);
    EXPECT_EQ (MenuTexts()[MenuTexts().size() - 1], "Raze Modifier...#100");
    EXPECT_TRUE (knob->m_modifierEnabled); // switched on before the editor opens
    EXPECT_EQ (opened.size(), 1u);

    // One channel: the single item, for every channel.
    SetLayout ({ { 3, 58 } }, 1, 0);
    knob->m_hasModifier = false;
    editor->ShowParameterMenu (knob);
    EXPECT_EQ (MenuTexts(), juce::StringArray ({ "Set In Multiple Presets...#101" }));
}

TEST_F (EditorPopupTest, EachControlKindWritesItsValueAndThePickerWaitsForTheNames)
{
    auto* knob = AddControl (58, "knob", 1);
    Store (58, 1, 0.25f, 0);
    StoreNames (512);
    devices.dialogs.menuAnswers.push_back (3); // channel C
    editor->ShowParameterMenu (knob);
    ASSERT_NE (editor->m_batchSetter, nullptr);
    // This reference is read again after the second menu below, so the test relies on the editor
    // keeping the same setter object between the two.
    auto& setter = *editor->m_batchSetter;
    EXPECT_TRUE (setter.IsPickerShown()); // all 512 names held: at once
    // Menu ids count from 1 and channels from 0, so item 3 gives channel 2.
    EXPECT_EQ (setter.m_channel, 2);
    EXPECT_EQ (setter.m_write.subFunction, 82);
    EXPECT_FLOAT_EQ (setter.m_write.value, 0.25f);
    // Hidden again so that the visibility check after the second menu speaks for that menu alone.
    picker->Close();

    // Fewer names: the refresh runs first.
    {
        const juce::ScopedLock sl (effects.GetDefinitionsLock());
        effects.FindParamDefinition (1, 0xFFFF)->ClearValueNames();
    }
    StoreNames (20);
    auto* list = AddControl (58, "dropdown1", 2);
    ASSERT_NE (list, nullptr);
    Store (58, 2, 0.4f, 3);
    devices.dialogs.menuAnswers.push_back (101);
    editor->ShowParameterMenu (list);
    EXPECT_FALSE (picker->isVisible());
    EXPECT_TRUE (setter.IsWaitingForNames());
    EXPECT_TRUE (dm().opRefreshPresetNames.active);
    // Item 101 is kept as channel -1, meaning every channel.
    EXPECT_EQ (setter.m_channel, -1);
    EXPECT_EQ (setter.m_write.subFunction, 9);
    // A list writes its index as a float: index 3 gives 3.0, and the stored 0.4 is not used.
    EXPECT_FLOAT_EQ (setter.m_write.value, 3.0f);
}

TEST_F (EditorPopupTest, AnEditedPresetAsksFirstAndAnUnknownValueIsRefused)
{
    // No Store call is made in this test, so the effect manager holds no value for the knob.
    auto* knob = AddControl (58, "knob", 1);
    editor->m_statusValid = true;
    editor->m_status.presetEdited = 1;
    devices.dialogs.menuAnswers.push_back (1);
    devices.dialogs.answers.push_back (false);
    editor->ShowParameterMenu (knob);
    ASSERT_EQ (devices.dialogs.questions.size(), 1u);
    EXPECT_TRUE (devices.dialogs.questions[0].message.startsWith ("Warning: If you use Set in Multiple Presets"));
    EXPECT_EQ (editor->m_batchSetter, nullptr);

    // Confirmed, but the value was never read: a bubble says why and nothing is prepared.
    devices.dialogs.menuAnswers.push_back (1);
    editor->ShowParameterMenu (knob);
    EXPECT_EQ (editor->m_batchSetter, nullptr);
    ASSERT_FALSE (host.bubbles.empty());
    EXPECT_EQ (host.bubbles.back().first, "The value of this parameter is not known yet.");
}

/** The pop-up's fixture with the device manager on the simulated unit. */
struct EditorPopupOnUnit : EditorPopupTest
{
    EditorPopupOnUnit()
    {
        // Gives the simulated unit the same two blocks in the same cells as the editor's layout,
        // so that writes to block 58 find it there.
        unit.WithState ([] (tk7sim::UnitState& s) {
            s.grid[3] = 58;
            s.grid[4] = 62;
            return 0;
        });
    }

    tk7sim::SimulatedUnit unit;
    // Declared after unit, so it is destroyed first and stops the transport while the unit still
    // exists.
    editortest::DeviceOnUnit link { devices, unit, "TK7 Editor Popup" };
};

// Shift and the menu on a control, a channel item, three presets chosen in the
// picker and Save: each chosen preset is loaded, given the control's value in
// the channels asked for and stored, and the unit goes back to its preset.
TEST_F (EditorPopupOnUnit, SetInMultiplePresetsWritesTheValueIntoEveryChosenPreset)
{
    ASSERT_TRUE (link.connected);
    // With all 512 names held, the picker opens at once and no name refresh joins the queued
    // operations.
    StoreNames (512);
    juce::uint32 clock = 1000;
    picker->m_clock = [&] { return clock; };
    struct Case
    {
        const char* what;
        const char* type;
        uint16_t param;
        float value;
        int index;
        int item;              // of the menu
        uint32_t subFunction;  // of the writes
        float written;         // the value they carry
        std::vector<uint32_t> channels;
    };
    const Case cases[] = {
        { "a knob, channel C", "knob", 1, 0.25f, 0, 3, 82, 0.25f, { 2 } },
        { "a list, all channels", "dropdown1", 2, 0.4f, 3, 101, 9, 3.0f, { 0, 1, 2, 3 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto* control = AddControl (58, c.type, c.param);
        ASSERT_NE (control, nullptr);
        Store (58, c.param, c.value, c.index);
        // Each case starts from empty logs, so the first case's writes cannot count for the
        // second. Preset 9 lies outside the chosen 2 to 4, which makes the return to it
        // observable.
        unit.WithState ([] (tk7sim::UnitState& s) {
            s.genericLog.clear();
            s.storedNumbers.clear();
            s.currentPreset = 9;
            return 0;
        });
        devices.dialogs.menuAnswers.push_back (c.item);
        editor->ShowParameterMenu (control);
        ASSERT_TRUE (picker->isVisible());
        // The list gets its cells while messages run, so the clicks must wait until they exist.
        ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return picker->m_list->GetCellCount() >= 512; }, 20000))
            << picker->m_list->GetCellCount() << " cells";

        // Presets 2 to 4, a moment after the picker opened: a click, then a shift-click; then Save.
        clock += 1000;
        listtest::Click (*picker->m_list->GetCell (2));
        listtest::Click (*picker->m_list->GetCell (4), listtest::With (juce::ModifierKeys::shiftModifier));
        ASSERT_EQ (picker->m_list->GetSelectedCount(), 3);
        picker->m_save->NotifyListeners (kNotifyActivated, true, 0);
        // Delivers what Save posted before the picker's state is checked and the queue is run.
        ASSERT_TRUE (tk7test::DeliverPostedMessages());
        EXPECT_FALSE (picker->isVisible());
        ASSERT_TRUE (link.RunQueued());
        EXPECT_EQ (dm().opBatchSetParameter.result, OPERATION_DONE);

        const auto log = unit.WithState ([] (tk7sim::UnitState& s) { return s.genericLog; });
        // Per preset: the channel each write went to, and the value it carried.
        std::map<uint32_t, std::vector<std::pair<uint32_t, float>>> writes;
        // The starting values match no expected entry, so a write logged before a preset or
        // channel was selected fails the comparison.
        uint32_t preset = 0, channel = 99;
        for (auto& q : log)
        {
            // Replays the log in order: 39 sets the current preset, 22 the channel of block 58,
            // and each parameter write is filed under both.
            if (q.subFunction == 39)
                preset = q.value;
            else if (q.subFunction == 22 && q.effect == 58)
                channel = q.value;
            else if (q.subFunction == c.subFunction && q.effect == 58 && q.parameter == c.param)
                writes[preset].emplace_back (channel, tk7sim::BitsFloat (q.value));
        }
        std::vector<std::pair<uint32_t, float>> each;
        for (auto k : c.channels)
            each.emplace_back (k, c.written);
        // Comparing whole maps also catches extra presets, repeated writes and a wrong channel
        // order. For the list, presets 2, 3 and 4 must each hold (0, 3.0), (1, 3.0), (2, 3.0), (3,
        // 3.0).
        EXPECT_EQ (writes, (std::map<uint32_t, std::vector<std::pair<uint32_t, float>>> { { 2, each }, { 3, each }, { 4, each } }));
        EXPECT_EQ (unit.WithState ([] (tk7sim::UnitState& s) { return s.storedNumbers; }), (std::vector<int> { 2, 3, 4 }));
        EXPECT_EQ (unit.WithState ([] (tk7sim::UnitState& s) { return s.currentPreset; }), 9) << "back to the preset it was in";
    }
}
} // namespace
