// The preset lists of both switch editors, filled from the unit for a
// "Select by #" switch, number the presets as the manager and the picker do:
// from the unit's first preset number, padded to the digits of the count.
#include "PPSwitchEditorTestSupport.h"
#include "PbEditorTestSupport.h"

namespace
{
constexpr int kPresets = 512;
constexpr int kSelectByNumber = 0;

void NamePresets (panelstest::PanelFixture& f)
{
    for (int i = 0; i < kPresets; ++i)
        f.effects.AddParamValueName (1, 0xFFFF, "Preset " + juce::String (i));
}

void ExpectNumbered (const Z7DropDownCtrl& list, const char* first, const char* last, const char* editor)
{
    ASSERT_EQ (list.m_items.size(), kPresets) << editor;
    EXPECT_EQ (list.m_items[0]->name, juce::String (first)) << editor;
    EXPECT_EQ (list.m_items[kPresets - 1]->name, juce::String (last)) << editor;
    // The id stays the unit's preset index, the text its name.
    EXPECT_EQ (list.m_items[12]->id, 12) << editor;
    EXPECT_EQ (list.m_items[12]->text, juce::String ("Preset 12")) << editor;
}

TEST (PresetListNumbers, BothSwitchEditorsNumberFromTheUnitsFirstPreset)
{
    const struct
    {
        uint16_t offset;
        const char* first;
        const char* last;
    } cases[] = { { 0, "000  ", "511  " }, { 1, "001  ", "512  " } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "offset " << c.offset);
        {
            pbtest::EditorFixture f;
            NamePresets (f);
            f.config.m_presetNumberOffset = c.offset;
            f.SetSwitch (0, 0, false, kPbPresetCategory, kSelectByNumber, 12);
            f.Open();
            f.editor->FindFootswitch (0)->setToggleState (true, juce::sendNotificationSync);
            f.Passes (4);
            ExpectNumbered (*f.editor->m_tapControls.values[0], c.first, c.last, "switch layouts");
        }
        {
            pptest::PerPresetFixture f;
            NamePresets (f);
            f.config.m_presetNumberOffset = c.offset;
            f.SetPerPresetSwitch (0, false, kPbPresetCategory, kSelectByNumber, 12);
            f.Open();
            f.Passes (4);
            ExpectNumbered (*f.editor->m_tapControls.values[0], c.first, c.last, "per-preset switches");
        }
    }
}
} // namespace
