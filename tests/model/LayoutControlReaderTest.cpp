// Reading one EditorControl element into a control record.
#include "LayoutTestHelpers.h"

#include "model/LayoutNameTables.h"

namespace
{
using layouttest::Parse;

// Every call builds its own manager, so no test sees state left by another. The result is null
// when the manager refuses the element, and also when the object it makes is not a
// Z7EditorControl, so tests check for null with ASSERT_NE before they read a field.
std::unique_ptr<Z7EditorControl> Read (int type, const juce::String& xml)
{
    // Manager and parsed element are local to this call. The tests read the record after both have
    // gone out of scope.
    TK7EffectLayoutManager manager;
    auto element = Parse (xml);
    auto control = manager.CreateEditorControl (type, element.get());
    return std::unique_ptr<Z7EditorControl> (dynamic_cast<Z7EditorControl*> (control.release()));
}

TEST (ControlReader, TwoLineKnobOfTheGlobalBlock)
{
    // The character reference &#10; yields a real line feed in the attribute value. A literal line
    // break would be normalised to a space by the XML parser, and the label check below would
    // fail.
    auto c = Read (1, "<EditorControl name=\"Reverb&#10;Mix\" type=\"knob\" parameterName=\"GLOBAL_REVERBMIX\"/>");
    ASSERT_NE (c, nullptr);
    EXPECT_EQ (c->m_controlType, 2);
    EXPECT_TRUE (c->m_hasParameter);
    EXPECT_EQ (c->m_parameterId, 1);
    EXPECT_EQ (c->m_label, "Reverb\nMix");
    EXPECT_FALSE (c->m_hasEffectId);
    // Minus one stands for "no position given". Row numbers and running columns come from the
    // surrounding Row element, and this control is read on its own.
    EXPECT_EQ (c->m_row, -1);
    EXPECT_EQ (c->m_column, -1);
}

TEST (ControlReader, KeepsOnlyControlsItCanBind)
{
    // The flag kept is false where the reader must return null. A knob needs a parameter name that
    // resolves and a type must be known, while a spacer, a section label, a bold label and a
    // modifier graph stand without any parameter.
    struct Case { const char* xml; bool kept; };
    const Case cases[] = {
        { "<EditorControl type=\"knob\" parameterName=\"NO_SUCH_PARAM\"/>", false },
        { "<EditorControl type=\"knob\"/>", false },
        { "<EditorControl type=\"noSuchType\" parameterName=\"GLOBAL_REVERBMIX\"/>", false },
        { "<EditorControl type=\"sectionLabel\" name=\"OFFSETS\"/>", true },
        { "<EditorControl type=\"spacer\"/>", true },
        { "<EditorControl type=\"labelBold\" name=\"TK7\"/>", true },
        { "<EditorControl type=\"graph_modifier\" graphIndex=\"0\"/>", true },
        { "<EditorControl type=\"toggle\" parameterName=\"GLOBAL_USETUNEOFFSETS\"/>", true },
        // An attributed label is a bound control like the other labels of its kind.
        { "<EditorControl type=\"labelAttributed\" attributedText=\"Note\"/>", false },
        { "<EditorControl type=\"labelAttributed\" parameterName=\"NO_SUCH_PARAM\" attributedText=\"Note\"/>", false },
        { "<EditorControl type=\"labelAttributed\" parameterName=\"GLOBAL_REVERBMIX\" attributedText=\"Note\"/>", true },
    };

    for (auto& c : cases)
        EXPECT_EQ (Read (1, c.xml) != nullptr, c.kept) << c.xml;

    // A null element has to be answered with null, not dereferenced.
    TK7EffectLayoutManager manager;
    EXPECT_EQ (manager.CreateEditorControl (1, nullptr), nullptr);
}

TEST (ControlReader, KnobDirectionIgnoresCase)
{
    struct Case { const char* value; int direction; };
    // Three results are possible here: -1 for reverse, 1 for bipolar and 0 for forward. An unknown
    // word such as "sideways" also ends at 0 and does not cost the control its place.
    const Case cases[] = { { "Reverse", -1 }, { "reverse", -1 }, { "BIPOLAR", 1 }, { "forward", 0 }, { "sideways", 0 } };

    for (auto& c : cases)
    {
        auto control = Read (1, juce::String ("<EditorControl type=\"knob\" parameterName=\"GLOBAL_REVERBMIX\" knobDirection=\"")
                                    + c.value + "\"/>");
        ASSERT_NE (control, nullptr);
        EXPECT_EQ (control->m_knobDirection, c.direction) << c.value;
    }
}

TEST (ControlReader, EffectNameMovesLookupsToThatBlock)
{
    // Inside the global layout, a control addressing the second amplifier names amp parameters.
    auto c = Read (1, "<EditorControl type=\"knob\" effectName=\"ID_DISTORT2\" parameterName=\"DISTORT_DRIVE\""
                      " controllingParamName=\"DISTORT_TYPE\" controllingParamValue=\"1, 2,2\" lock=\"DISTORT_BASS, NOPE,DISTORT_MID\"/>");
    ASSERT_NE (c, nullptr);
    EXPECT_TRUE (c->m_hasEffectId);
    // The layout type passed in is 1, yet effect 59 uses the amplifier's names: DISTORT_DRIVE
    // gives 7 here just as it does when a control is read with type 10.
    EXPECT_EQ (c->m_effectId, 59);
    EXPECT_EQ (c->m_parameterId, 7);
    EXPECT_TRUE (c->m_hasControllingParam);
    EXPECT_EQ (c->m_controllingParamId, 6);
    // Spaces around a piece are ignored and the repeated 2 stays. Variant and page value lists
    // differ, since they keep a number once.
    EXPECT_EQ (c->m_controllingValues, (std::vector<int16_t> { 1, 2, 2 }));
    // NOPE resolves to nothing and is left out, so three names give two ids. The order of the
    // remaining names is kept.
    EXPECT_EQ (c->m_lockParamIds, (std::vector<int16_t> { 8, 9 }));

    // The same name without the override is not a global parameter.
    EXPECT_EQ (Read (1, "<EditorControl type=\"knob\" parameterName=\"DISTORT_DRIVE\"/>"), nullptr);
}

TEST (ControlReader, ControllingValuesNeedAKnownControllingParameter)
{
    auto c = Read (7, "<EditorControl type=\"knob\" parameterName=\"COMP_RATIO\" controllingParamName=\"NOPE\""
                      " controllingParamValue=\"3\" controllingParamStrValue=\"a,b\"/>");
    ASSERT_NE (c, nullptr);
    // COMP_RATIO resolves, so the control itself survives. The unknown controlling name drops the
    // condition as a whole, and the numbers and texts listed for it must go too, or they would
    // have no parameter to be compared with.
    EXPECT_FALSE (c->m_hasControllingParam);
    EXPECT_TRUE (c->m_controllingValues.empty());
    EXPECT_TRUE (c->m_controllingTexts.isEmpty());

    auto d = Read (7, "<EditorControl type=\"knob\" parameterName=\"COMP_RATIO\" controllingParamName=\"COMP_TYPE\""
                      " controllingParamStrValue=\"Opto, FET,\"/>");
    ASSERT_NE (d, nullptr);
    // Texts are cut at the commas and not trimmed: "Opto, FET," gives "Opto", " FET" with its
    // leading space, and an empty text after the last comma.
    EXPECT_EQ (d->m_controllingTexts, juce::StringArray ({ "Opto", " FET", "" }));
}

TEST (ControlReader, OffsetParameterAddsTheOffset)
{
    auto c = Read (1, "<EditorControl type=\"readoutCtrl\" parameterName=\"GLOBAL_OFFSET2\" parameterOffset=\"3\" dynamicParamId=\"true\"/>");
    ASSERT_NE (c, nullptr);
    // The base id stays as the name resolved it. The sum is stored apart: 10 + 3 = 13 goes to
    // m_offsetParamId.
    EXPECT_EQ (c->m_parameterId, 10);
    EXPECT_EQ (c->m_parameterOffset, 3);
    EXPECT_TRUE (c->m_hasOffsetParam);
    EXPECT_EQ (c->m_offsetParamId, 13);

    auto negative = Read (1, "<EditorControl type=\"readoutCtrl\" parameterName=\"GLOBAL_OFFSET2\" parameterOffset=\"-2\" dynamicParamId=\"no\"/>");
    ASSERT_NE (negative, nullptr);
    // A negative offset is stored as 0, so no id below the named parameter (10 - 2 = 8) can come
    // out of it.
    EXPECT_EQ (negative->m_parameterOffset, 0);
    EXPECT_FALSE (negative->m_hasOffsetParam);
}

TEST (ControlReader, ReadsEveryAttributeOfTheFamilyRecord)
{
    // Type 10 supplies the name table, so every DISTORT name in this element resolves without an
    // effectName.
    auto c = Read (10, "<EditorControl name=\"Gain\" nameLong=\"Input Gain\" type=\"meterGainVert\" parameterName=\"DISTORT_GAINMON\""
                       " modifierName=\"DISTORT_DRIVE\" secondaryParameterName=\"DISTORT_LEVEL\" offsetX=\"7\" offsetY=\"x\""
                       " positionExact=\"100,50\" version_gtet=\"5,03\" version_lt=\"11.3\" col=\"4\""
                       " graphIndex=\"0, 3\" graphOScope=\"yes\" graphMarkerX=\"DISTORT_BASS\" graphMarkerY=\"NOPE\""
                       " min_dB=\"-40\" max_dB=\"10.5\" useMarker=\"1\" markerColor=\"white\" sectionLabel_col_count=\"3\""
                       " sectionLabel_pixel_count=\"294\" seperator_height=\"12\" disabledText=\"--\" dynamicParamInfo=\"T\""
                       " ctrl_label_color=\"ff102030\" message=\"MESSAGE_TOGGLE\"/>");
    ASSERT_NE (c, nullptr);
    EXPECT_EQ (c->m_longLabel, "Input Gain");
    EXPECT_EQ (c->m_controlType, 68);
    EXPECT_EQ (c->m_parameterId, 121);
    EXPECT_TRUE (c->m_hasModifierParam);
    EXPECT_EQ (c->m_modifierParamId, 7);
    EXPECT_TRUE (c->m_hasSecondaryParam);
    EXPECT_EQ (c->m_secondaryParamId, 1);
    EXPECT_TRUE (c->m_hasOffsetX);
    EXPECT_EQ (c->m_offsetX, 7);
    // The flag records that the attribute is present, not that it holds a number. "x" therefore
    // sets the flag and reads as 0.
    EXPECT_TRUE (c->m_hasOffsetY);
    EXPECT_EQ (c->m_offsetY, 0);
    EXPECT_TRUE (c->m_hasExactPosition);
    EXPECT_EQ (c->m_exactX, 100);
    EXPECT_EQ (c->m_exactY, 50);
    // A version is split at the comma, so "5,03" is major 5 and minor 3.
    EXPECT_EQ (c->m_lowerMajor, 5u);
    EXPECT_EQ (c->m_lowerMinor, 3u);
    EXPECT_EQ (c->m_upperMajor, 11u);   // "11.3" is 11.00
    EXPECT_EQ (c->m_upperMinor, 0u);
    EXPECT_EQ (c->m_column, 4);
    EXPECT_EQ (c->m_graphIndices, (std::vector<int32_t> { 0, 3 }));
    EXPECT_TRUE (c->m_graphOScope);
    EXPECT_EQ (c->m_graphMarkerX, 8);
    // An unknown marker name leaves -1, the same value as a missing attribute (see the plain knob
    // below), and the control is still kept.
    EXPECT_EQ (c->m_graphMarkerY, -1);
    EXPECT_FLOAT_EQ (c->m_minDb, -40.0f);
    EXPECT_FLOAT_EQ (c->m_maxDb, 10.5f);
    EXPECT_TRUE (c->m_useMarker);
    // Colours may be given by name; white becomes opaque ARGB. The label colour further down is
    // given as eight hex digits without a prefix, alpha first.
    EXPECT_EQ (c->m_markerColour, 0xFFFFFFFFu);
    EXPECT_EQ (c->m_sectionLabelColumns, 3);
    EXPECT_EQ (c->m_sectionLabelPixels, 294);
    EXPECT_EQ (c->m_separatorHeight, 12);
    EXPECT_EQ (c->m_disabledText, "--");
    EXPECT_TRUE (c->m_dynamicParamInfo);
    EXPECT_TRUE (c->m_hasLabelColour);
    EXPECT_EQ (c->m_labelColour, 0xFF102030u);
    EXPECT_EQ (c->m_messageId, 14);

    // A bare knob shows the defaults: no flags, no offset, no marker. Its unknown message name
    // yields -1 instead of an error.
    auto plain = Read (10, "<EditorControl type=\"knob\" parameterName=\"DISTORT_DRIVE\" message=\"MESSAGE_OTHER\"/>");
    ASSERT_NE (plain, nullptr);
    EXPECT_EQ (plain->m_messageId, -1);
    EXPECT_EQ (plain->m_flags, 0u);
    EXPECT_FALSE (plain->m_hasOffsetX);
    EXPECT_EQ (plain->m_graphMarkerX, -1);
}
TEST (ControlReader, EmptyPiecesOfNumberAndLockListsAreSkipped)
{
    // Type 44 has no name table: every name, the empty one too, resolves, so an
    // empty lock piece kept would lock a parameter that is not there.
    auto c = Read (44, "<EditorControl type=\"knob\" parameterName=\"IN\" controllingParamName=\"TYPE\""
                       " controllingParamValue=\"3,, 4,\" controllingParamStrValue=\"a,,b\" lock=\"A,,B, \" graphIndex=\",1,,2\"/>");
    ASSERT_NE (c, nullptr);
    EXPECT_EQ (c->m_controllingValues, (std::vector<int16_t> { 3, 4 }));
    // Both A and B resolve to 666 in this type, so the count is what matters: "A,,B, " has four
    // pieces, and an empty or blank one kept would add another 666.
    EXPECT_EQ (c->m_lockParamIds, (std::vector<int16_t> { 666, 666 }));
    EXPECT_EQ (c->m_graphIndices, (std::vector<int32_t> { 1, 2 }));
    // The controlling texts are split as they stand: an empty text is one of them.
    EXPECT_EQ (c->m_controllingTexts, juce::StringArray ({ "a", "", "b" }));
}
} // namespace

TEST (ControlReader, AttributedLabelTextAndSize)
{
    auto c = Read (10, "<EditorControl name=\"Note\" type=\"labelAttributed\" parameterName=\"DISTORT_DRIVE\""
                       " attributedText=\"Low [font_size=20]High\\nnext\" attributedWidth=\"300\" positionExact=\"10,20\"/>");
    ASSERT_NE (c, nullptr);
    EXPECT_EQ (c->m_controlType, 116);
    // The reader stores the markup untouched. The doubled backslash in the C++ literal puts a
    // backslash and an n into the XML, and neither that pair nor the font_size tag is interpreted
    // at this stage.
    EXPECT_EQ (c->m_attributedText, "Low [font_size=20]High\\nnext");
    EXPECT_EQ (c->m_attributedWidth, 300);
    // Width and height are independent: the missing attributedHeight leaves 0 while the width is
    // kept.
    EXPECT_EQ (c->m_attributedHeight, 0);
}
