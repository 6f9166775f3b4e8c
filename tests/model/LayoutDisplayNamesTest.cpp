// Parameter display names and modifier labels from the layouts.
#include "LayoutTestHelpers.h"

#include "model/LayoutDisplayNames.h"

namespace
{
using namespace layouttest;

// Each test gets a new fixture object, so stored values, names and firmware set in one test never
// reach the next. The tests change the effect manager and leave the loaded layouts as they are.
class DisplayNames : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The order of the pages matters. "Future" stands before "Tone" and also names
        // DISTORT_BASS, so a search that ignored the version limit would return "Later" at
        // firmware 5.00.
        auto root = Parse (LayoutFile (
            "<EffectLayouts>"
            "<EditorControls name=\"Amp\"><EffectVariants>"
            "  <EffectVariant name=\"Clean\">"
            "    <Page name=\"Future\" layout=\"LAYOUT_AMP_MIXER2\" version_gtet=\"9,0\"><Parameters><Row>"
            "      <EditorControl name=\"Later\" type=\"knob\" parameterName=\"DISTORT_BASS\"/></Row></Parameters></Page>"
            "    <Page name=\"Tone\" layout=\"LAYOUT_AMP_MIXER2\"><Parameters><Row>"
            "      <EditorControl name=\"Other&#10;Block\" type=\"knob\" effectName=\"ID_REVERB1\" parameterName=\"REVERB_HICUT\"/>"
            "      <EditorControl name=\"Gain\" nameLong=\"Input Gain\" type=\"knob\" parameterName=\"DISTORT_DRIVE\"/>"
            "      <EditorControl name=\"Amp&#10;Bass\" type=\"knob\" effectName=\"ID_DISTORT2\" parameterName=\"DISTORT_BASS\"/>"
            "    </Row></Parameters>"
            "    <Mixer><Row><EditorControl name=\"Level\" type=\"knob\" parameterName=\"DISTORT_LEVEL\"/></Row></Mixer></Page>"
            "  </EffectVariant>"
            "  <EffectVariant name=\"Lead\"><Page layout=\"LAYOUT_AMP_MIXER2\"><Parameters><Row>"
            "      <EditorControl name=\"Lead Gain\" type=\"knob\" parameterName=\"DISTORT_DRIVE\"/></Row></Parameters></Page>"
            "  </EffectVariant>"
            "</EffectVariants></EditorControls>"
            "<EditorControls name=\"Delay\"><EffectVariants>"
            "  <EffectVariant name=\"Plain\"><Page layout=\"LAYOUT_MIXER2\"><Parameters><Row>"
            "    <EditorControl name=\"Time\" type=\"knob\" parameterName=\"DELAY_TIME\"/></Row></Parameters></Page></EffectVariant>"
            "  <EffectVariant name=\"Tape\"><Page layout=\"LAYOUT_MIXER2\"><Parameters><Row>"
            "    <EditorControl name=\"Tape Time\" type=\"knob\" parameterName=\"DELAY_TIME\"/></Row></Parameters></Page></EffectVariant>"
            "</EffectVariants></EditorControls>"
            "</EffectLayouts>"));
        layouts->LoadLayouts (*root);
        effects.SetFirmwareVersion (5, 0);
    }

    // The text is taken by value and handed on as the output argument. Getting "unchanged" back
    // therefore means the lookup found no name and left its output alone.
    juce::String Name (int effectId, int paramId, bool useLong = false, juce::String before = "unchanged")
    {
        effects.GetParamDisplayName ((uint16_t) effectId, (uint16_t) paramId, useLong, layouts.get(), before);
        return before;
    }

    // Stores one parameter value as if it had been received. The text matters as much as the
    // index: variants are chosen by the text, modifier sources by the index.
    void StoreValue (int effectId, int paramId, int index, const juce::String& text = {})
    {
        PARAM_VALUE value;
        value.effectId = (uint16_t) effectId;
        value.paramId = (uint16_t) paramId;
        value.valueIndex = index;
        value.displayText = text;
        effects.SetParamValue (0, value);
    }

    TK7EffectManager effects;
    std::unique_ptr<TK7EffectLayoutManager> layouts = MakeManager();
};

TEST_F (DisplayNames, SequencerStepsAreNumbered)
{
    // The step number is the parameter id minus 37, so 38 gives 1 and 69 gives 32. The next id and
    // the same id in effect 3 fall outside the rule.
    EXPECT_EQ (Name (2, 38), "Sequencer 1");
    EXPECT_EQ (Name (2, 69), "Sequencer 32");
    EXPECT_EQ (Name (2, 70), "unchanged");   // not a step, and the controllers have no layout here
    EXPECT_EQ (Name (3, 38), "unchanged");
}

TEST_F (DisplayNames, LabelOfTheControlOnTheFirstValidPage)
{
    EXPECT_EQ (Name (58, 7), "Gain");
    EXPECT_EQ (Name (58, 7, true), "Input Gain");
    EXPECT_EQ (Name (58, 1, true), "Level");      // no long label: the label; mixer controls count
    // The control is addressed to ID_DISTORT2, which is effect 59. Effect 58 has the same type and
    // gets this label too, as the firmware test shows.
    EXPECT_EQ (Name (59, 8), "Amp Bass");         // own effect of the same type; the line break is a space
    EXPECT_EQ (Name (58, 40), "unchanged");       // no control for the parameter
}

TEST_F (DisplayNames, ControlsOfAnotherBlockTypeDoNotName)
{
    // REVERB_HICUT is id 2 of the reverb; the amp's parameter 2 has no control of its own.
    EXPECT_EQ (Name (58, 2), "unchanged");
}

TEST_F (DisplayNames, PagesAboveTheStoredFirmwareAreSkipped)
{
    EXPECT_EQ (Name (58, 8), "Amp Bass");   // the "Future" page needs 9.00
    effects.SetFirmwareVersion (9, 0);
    EXPECT_EQ (Name (58, 8), "Later");
    // 0x45 is 69, which is above 9. With the 0x40 bit masked off it would be 5, and the answer
    // would fall back to "Amp Bass".
    effects.SetFirmwareVersion (0x45, 0);   // the stored major is used as it is, beta bit and all
    EXPECT_EQ (Name (58, 8), "Later");
}

TEST_F (DisplayNames, TheStoredTypeTextChoosesTheVariant)
{
    StoreValue (58, 6, 1, "Lead");
    EXPECT_EQ (Name (58, 7), "Lead Gain");
    StoreValue (58, 6, 2, "No Such Amp");
    // A type text that matches no variant falls back to the first variant, "Clean", instead of
    // giving no name.
    EXPECT_EQ (Name (58, 7), "Gain");

    // The delay's variants follow its type parameter (7), not its model (6).
    StoreValue (70, 6, 1, "Plain");
    StoreValue (70, 7, 3, "Tape");
    // Were parameter 6 consulted, its text "Plain" would select the other variant and the answer
    // would be "Time".
    EXPECT_EQ (Name (70, 8), "Tape Time");
}

TEST_F (DisplayNames, WithoutLayoutsNothingChanges)
{
    juce::String out ("before");
    effects.GetParamDisplayName (58, 7, false, nullptr, out);
    EXPECT_EQ (out, "before");
}

TEST_F (DisplayNames, ModifierLabels)
{
    juce::String out;
    // With nothing stored the call still succeeds and gives a complete label. The leading number
    // is the effect id minus 2, in two digits: 3 gives 01, 12 gives 10 and 34 gives 32.
    EXPECT_TRUE (effects.GetModifierLabel (3, layouts.get(), out));
    EXPECT_EQ (out, "01 : Not Used");

    // Names are added in index order, so "LFO 1 A" becomes index 2, the value stored next.
    effects.AddParamValueName (3, 0, "None");
    effects.AddParamValueName (3, 0, "Expression 1");
    effects.AddParamValueName (3, 0, "LFO 1 A");
    StoreValue (3, 0, 2);
    EXPECT_TRUE (effects.GetModifierLabel (3, layouts.get(), out));
    EXPECT_EQ (out, "01 : LFO 1 A");   // no target stored

    // Parameters 8 and 9 of a modifier hold its target: the effect id and the parameter id. Here
    // 58 and 7 become "Amp (Gain)", using the same label the display name lookup gives.
    StoreValue (3, 8, 58);
    StoreValue (3, 9, 7);
    effects.GetModifierLabel (3, layouts.get(), out);
    EXPECT_EQ (out, "01 : LFO 1 A : Amp (Gain)");

    StoreValue (12, 0, 5);   // modifier 10: a source index without a name
    StoreValue (12, 8, 70);
    StoreValue (12, 9, 99);
    effects.GetModifierLabel (12, layouts.get(), out);
    // A nonzero source without a name reads "Not Used" but still shows its target. Parameter 99
    // has no label, so the brackets are left out and only the block name remains.
    EXPECT_EQ (out, "10 : Not Used : Delay 1");

    StoreValue (34, 0, 0);   // index 0 means no source, whatever else is stored
    StoreValue (34, 8, 58);
    // The null layout pointer is allowed here. The target stored in parameter 8 must not appear,
    // because index 0 ends the label after "Not Used".
    effects.GetModifierLabel (34, nullptr, out);
    EXPECT_EQ (out, "32 : Not Used");
}
} // namespace
