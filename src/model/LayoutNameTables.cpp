/*
 * Ties the texts used in layout files to the numeric ids the program stores and compares. Each
 * table is a run of id and text rows closed by a row with id -1 and a null text, and FindIdByName
 * walks it from the top to the first equal text. Row order therefore matters only where a text
 * repeats, and a row placed after the closing one is never reached. IsParameterFreeControlType
 * works on the ids of the control type table, so those ids and its list have to change together.
 */
#include "model/LayoutNameTables.h"

#include <cstring>

// The rows are not sorted by id: 117 follows 80, while 16, 17 and 116 stand at the end. That does
// no harm, because the search goes by text and each id from 1 to 117 occurs once. Ids 81 to 103
// are the graph types and must stay one unbroken block, since IsParameterFreeControlType tests
// them as a range. The texts have to match the layout files exactly, odd spellings such as
// "labelSeperator" included; altering one makes ReadLabelsAndType reject the elements that use it.
const ID_STRING kControlTypeNames[] =
{
    { 1, "spacer" }, { 2, "knob" }, { 3, "knobCompact" }, { 4, "knobSmall" },
    { 5, "knobMini" }, { 6, "knobMiniWide" }, { 7, "knobMiniReadout" }, { 8, "knobMiniReadout2" },
    { 9, "knobMiniTight" }, { 10, "knobPerform" }, { 11, "slider" }, { 12, "sliderMiniA" },
    { 13, "sliderMiniB" }, { 14, "labelSliderTicks" }, { 15, "hslider" }, { 18, "toggle" },
    { 19, "toggleHorz" }, { 20, "toggle-halfwidth" }, { 21, "toggleCompact" }, { 22, "toggle-looper-record" },
    { 23, "toggle-looper-play" }, { 24, "toggle-looper-overdub" }, { 25, "toggle-looper-once" }, { 26, "toggle-looper-reverse" },
    { 27, "toggle-looper-undo" }, { 28, "togglePerform" }, { 29, "btnRectangle" }, { 30, "btnRectangleLong" },
    { 31, "btnSquare" }, { 32, "btnBypass" }, { 33, "btnIgnoreScene" }, { 34, "btnKillDry" },
    { 35, "btnSquareReverse" }, { 36, "dropdown1" }, { 37, "dropdown1mhz" }, { 38, "dropdown1LFO" },
    { 39, "dropdown1LFO-Off" }, { 40, "dropdown1Tight" }, { 41, "dropdown1TightXtra" }, { 42, "dropdown1Tight1Line" },
    { 43, "dropdown1p5" }, { 44, "dropdown1p5Tight" }, { 45, "dropdown1p5Tight1Line" }, { 46, "dropdown1p5ThinTight1Line" },
    { 47, "dropdown1p5NoLabel" }, { 48, "dropdown1p5Mini" }, { 49, "dropdownThin1Line" }, { 50, "dropdownThin2Line" },
    { 51, "dropdownCompact" }, { 52, "dropdownCompact2" }, { 53, "dropdownCompact3" }, { 54, "dropdownNoLabel" },
    { 55, "dropdownMini" }, { 56, "dropdownMiniReadout" }, { 57, "dropdownCabBank" }, { 58, "dropdownCabVario" },
    { 59, "dropdownPerform" }, { 60, "dropdownLeftLabel" }, { 61, "dropdownLeftLabelShort" }, { 62, "dropdownLeftLabelLong" },
    { 63, "dropdownExpert" }, { 64, "dropdownExpertSmall" }, { 65, "dropdownNamType" }, { 66, "meterRelVertNoReadout" },
    { 67, "meterVuVert" }, { 68, "meterGainVert" }, { 69, "meterGainVertNoReadout" }, { 70, "meterGainVertShort" },
    { 71, "meterRelHorzNoReadout" }, { 72, "meterGainHeadroom" }, { 73, "sectionLabel" }, { 74, "labelBold" },
    { 75, "labelCabName" }, { 76, "labelModifier" }, { 77, "labelSeperator" }, { 78, "labelMenuArrow" },
    { 79, "labelExpertHeader" }, { 80, "textNamMetadata" }, { 117, "textNamNote" }, { 81, "graph3" },
    { 82, "graph4" }, { 83, "graph_eq" }, { 84, "graph_lfo" }, { 85, "graph_trem" },
    { 86, "graph_phaser" }, { 87, "graph_reverb" }, { 88, "graph_filter" }, { 89, "graph_megatap" },
    { 90, "graph_modifier" }, { 91, "graph_comp_studio" }, { 92, "graph_peq" }, { 93, "graph_adsr" },
    { 94, "graph_adsr_marker" }, { 95, "graph_rta" }, { 96, "graph_eqMatch" }, { 97, "graph_eqMatch2" },
    { 98, "graph_eqMatch3" }, { 99, "graph_looper" }, { 100, "graph_cab" }, { 101, "graph_cabZoom" },
    { 102, "graph_cab_mm" }, { 103, "graph_cabZoom_mm" }, { 104, "readoutCtrl" }, { 105, "readoutCtrl8" },
    { 106, "readoutCabNumber" }, { 107, "readoutValueFloat" }, { 108, "readoutValueInt" }, { 109, "readoutNameLong" },
    { 110, "readoutNameShort" }, { 111, "readoutNameShortRO" }, { 112, "readoutMidiBlock" }, { 113, "readoutLeftLabel" },
    { 114, "varioboxControl" }, { 115, "emptyControl" }, { 16, "sliderExpert" }, { 17, "sliderThin2Line" },
    { 116, "labelAttributed" },
    { -1, nullptr }
};

// Ids run without a gap from 0 to 200, then jump to 1024 for the shunt, which puts it in the range
// above 1023 that GetEffectType treats as shunts. Numbered blocks have consecutive ids, so ID_CAB1
// to ID_CAB4 are 62 to 65, and ID_MODIFIER1 is 3, which makes the modifier number the id less 2.
// ControlReader narrows a found id to 16 bits, so a new id has to stay within 65535.
const ID_STRING kEffectIdNames[] =
{
    { 0, "ID_NULL" }, { 1, "ID_GLOBAL" }, { 2, "ID_CONTROL" }, { 3, "ID_MODIFIER1" },
    { 4, "ID_MODIFIER2" }, { 5, "ID_MODIFIER3" }, { 6, "ID_MODIFIER4" }, { 7, "ID_MODIFIER5" },
    { 8, "ID_MODIFIER6" }, { 9, "ID_MODIFIER7" }, { 10, "ID_MODIFIER8" }, { 11, "ID_MODIFIER9" },
    { 12, "ID_MODIFIER10" }, { 13, "ID_MODIFIER11" }, { 14, "ID_MODIFIER12" }, { 15, "ID_MODIFIER13" },
    { 16, "ID_MODIFIER14" }, { 17, "ID_MODIFIER15" }, { 18, "ID_MODIFIER16" }, { 19, "ID_MODIFIER17" },
    { 20, "ID_MODIFIER18" }, { 21, "ID_MODIFIER19" }, { 22, "ID_MODIFIER20" }, { 23, "ID_MODIFIER21" },
    { 24, "ID_MODIFIER22" }, { 25, "ID_MODIFIER23" }, { 26, "ID_MODIFIER24" }, { 27, "ID_MODIFIER25" },
    { 28, "ID_MODIFIER26" }, { 29, "ID_MODIFIER27" }, { 30, "ID_MODIFIER28" }, { 31, "ID_MODIFIER29" },
    { 32, "ID_MODIFIER30" }, { 33, "ID_MODIFIER31" }, { 34, "ID_MODIFIER32" }, { 35, "ID_TUNER" },
    { 36, "ID_IRCAPTURE" }, { 37, "ID_INPUT1" }, { 38, "ID_INPUT2" }, { 39, "ID_INPUT3" },
    { 40, "ID_INPUT4" }, { 41, "ID_INPUT5" }, { 42, "ID_OUTPUT1" }, { 43, "ID_OUTPUT2" },
    { 44, "ID_OUTPUT3" }, { 45, "ID_OUTPUT4" }, { 46, "ID_COMP1" }, { 47, "ID_COMP2" },
    { 48, "ID_COMP3" }, { 49, "ID_COMP4" }, { 50, "ID_GRAPHEQ1" }, { 51, "ID_GRAPHEQ2" },
    { 52, "ID_GRAPHEQ3" }, { 53, "ID_GRAPHEQ4" }, { 54, "ID_PARAEQ1" }, { 55, "ID_PARAEQ2" },
    { 56, "ID_PARAEQ3" }, { 57, "ID_PARAEQ4" }, { 58, "ID_DISTORT1" }, { 59, "ID_DISTORT2" },
    { 60, "ID_DISTORT3" }, { 61, "ID_DISTORT4" }, { 62, "ID_CAB1" }, { 63, "ID_CAB2" },
    { 64, "ID_CAB3" }, { 65, "ID_CAB4" }, { 66, "ID_REVERB1" }, { 67, "ID_REVERB2" },
    { 68, "ID_REVERB3" }, { 69, "ID_REVERB4" }, { 70, "ID_DELAY1" }, { 71, "ID_DELAY2" },
    { 72, "ID_DELAY3" }, { 73, "ID_DELAY4" }, { 74, "ID_MULTITAP1" }, { 75, "ID_MULTITAP2" },
    { 76, "ID_MULTITAP3" }, { 77, "ID_MULTITAP4" }, { 78, "ID_CHORUS1" }, { 79, "ID_CHORUS2" },
    { 80, "ID_CHORUS3" }, { 81, "ID_CHORUS4" }, { 82, "ID_FLANGER1" }, { 83, "ID_FLANGER2" },
    { 84, "ID_FLANGER3" }, { 85, "ID_FLANGER4" }, { 86, "ID_ROTARY1" }, { 87, "ID_ROTARY2" },
    { 88, "ID_ROTARY3" }, { 89, "ID_ROTARY4" }, { 90, "ID_PHASER1" }, { 91, "ID_PHASER2" },
    { 92, "ID_PHASER3" }, { 93, "ID_PHASER4" }, { 94, "ID_WAH1" }, { 95, "ID_WAH2" },
    { 96, "ID_WAH3" }, { 97, "ID_WAH4" }, { 98, "ID_FORMANT1" }, { 99, "ID_FORMANT2" },
    { 100, "ID_FORMANT3" }, { 101, "ID_FORMANT4" }, { 102, "ID_VOLUME1" }, { 103, "ID_VOLUME2" },
    { 104, "ID_VOLUME3" }, { 105, "ID_VOLUME4" }, { 106, "ID_TREMOLO1" }, { 107, "ID_TREMOLO2" },
    { 108, "ID_TREMOLO3" }, { 109, "ID_TREMOLO4" }, { 110, "ID_PITCH1" }, { 111, "ID_PITCH2" },
    { 112, "ID_PITCH3" }, { 113, "ID_PITCH4" }, { 114, "ID_FILTER1" }, { 115, "ID_FILTER2" },
    { 116, "ID_FILTER3" }, { 117, "ID_FILTER4" }, { 118, "ID_FUZZ1" }, { 119, "ID_FUZZ2" },
    { 120, "ID_FUZZ3" }, { 121, "ID_FUZZ4" }, { 122, "ID_ENHANCER1" }, { 123, "ID_ENHANCER2" },
    { 124, "ID_ENHANCER3" }, { 125, "ID_ENHANCER4" }, { 126, "ID_MIXER1" }, { 127, "ID_MIXER2" },
    { 128, "ID_MIXER3" }, { 129, "ID_MIXER4" }, { 130, "ID_SYNTH1" }, { 131, "ID_SYNTH2" },
    { 132, "ID_SYNTH3" }, { 133, "ID_SYNTH4" }, { 134, "ID_VOCODER1" }, { 135, "ID_VOCODER2" },
    { 136, "ID_VOCODER3" }, { 137, "ID_VOCODER4" }, { 138, "ID_MEGATAP1" }, { 139, "ID_MEGATAP2" },
    { 140, "ID_MEGATAP3" }, { 141, "ID_MEGATAP4" }, { 142, "ID_CROSSOVER1" }, { 143, "ID_CROSSOVER2" },
    { 144, "ID_CROSSOVER3" }, { 145, "ID_CROSSOVER4" }, { 146, "ID_GATE1" }, { 147, "ID_GATE2" },
    { 148, "ID_GATE3" }, { 149, "ID_GATE4" }, { 150, "ID_RINGMOD1" }, { 151, "ID_RINGMOD2" },
    { 152, "ID_RINGMOD3" }, { 153, "ID_RINGMOD4" }, { 154, "ID_MULTICOMP1" }, { 155, "ID_MULTICOMP2" },
    { 156, "ID_MULTICOMP3" }, { 157, "ID_MULTICOMP4" }, { 158, "ID_TENTAP1" }, { 159, "ID_TENTAP2" },
    { 160, "ID_TENTAP3" }, { 161, "ID_TENTAP4" }, { 162, "ID_RESONATOR1" }, { 163, "ID_RESONATOR2" },
    { 164, "ID_RESONATOR3" }, { 165, "ID_RESONATOR4" }, { 166, "ID_LOOPER1" }, { 167, "ID_LOOPER2" },
    { 168, "ID_LOOPER3" }, { 169, "ID_LOOPER4" }, { 170, "ID_ECHOPRINT1" }, { 171, "ID_ECHOPRINT2" },
    { 172, "ID_ECHOPRINT3" }, { 173, "ID_ECHOPRINT4" }, { 174, "ID_RTA1" }, { 175, "ID_RTA2" },
    { 176, "ID_RTA3" }, { 177, "ID_RTA4" }, { 178, "ID_PLEX1" }, { 179, "ID_PLEX2" },
    { 180, "ID_PLEX3" }, { 181, "ID_PLEX4" }, { 182, "ID_FBSEND1" }, { 183, "ID_FBSEND2" },
    { 184, "ID_FBSEND3" }, { 185, "ID_FBSEND4" }, { 186, "ID_FBRETURN1" }, { 187, "ID_FBRETURN2" },
    { 188, "ID_FBRETURN3" }, { 189, "ID_FBRETURN4" }, { 190, "ID_MIDIBLOCK" }, { 191, "ID_MULTIPLEXER1" },
    { 192, "ID_MULTIPLEXER2" }, { 193, "ID_MULTIPLEXER3" }, { 194, "ID_MULTIPLEXER4" }, { 195, "ID_IRPLAYER1" },
    { 196, "ID_IRPLAYER2" }, { 197, "ID_IRPLAYER3" }, { 198, "ID_IRPLAYER4" }, { 199, "ID_FOOTCONTROLLER" },
    { 200, "ID_PRESET_PB" }, { 1024, "ID_SHUNT" },
    { -1, nullptr }
};

// ReadLook stores the id found here in the control's m_messageId. The ids are not row positions,
// so a new message needs its own number and not simply the next one down the list.
const ID_STRING kControlMessageNames[] =
{
    { 16, "MESSAGE_EXECUTE" },
    { 14, "MESSAGE_TOGGLE" },
    { -1, nullptr }
};

// The ids are effect types, the same numbers LookupParamId tests: 4, 6 and 27 are the tuner, shunt
// and effects loop rows. Two texts repeat: "Input" stands for 42 to 45 and "Output" for 46 to 49.
// Going from text to id gives the first row, so "Input" yields 42 and "Output" 46; going from id
// to text still works for each of them. Moving a repeated row above its fellows changes which type
// the text yields. "Input1/Instr" is a text of its own, so type 41 is not part of the "Input"
// group.
const ID_STRING kLayoutBlockNames[] =
{
    { 1, "Global" }, { 2, "Controllers" }, { 3, "Modifier" }, { 4, "Tuner" },
    { 5, "IRCapture" }, { 6, "Shunt" }, { 7, "Compressor" }, { 8, "GraphicEQ" },
    { 9, "ParametricEQ" }, { 10, "Amp" }, { 11, "Cab" }, { 12, "Reverb" },
    { 13, "Delay" }, { 14, "MultiDelay" }, { 15, "PlexDelay" }, { 16, "Chorus" },
    { 17, "Flanger" }, { 18, "Rotary" }, { 19, "Phaser" }, { 20, "Wah" },
    { 21, "Formant" }, { 22, "Tremolo" }, { 23, "Pitch" }, { 24, "Filter" },
    { 25, "Drive" }, { 26, "Enhancer" }, { 27, "EffectsLoop" }, { 28, "Mixer" },
    { 29, "FeedbackSend" }, { 30, "FeedbackReturn" }, { 31, "Synth" }, { 32, "Vocoder" },
    { 33, "MegaTap" }, { 34, "Crossover" }, { 35, "GateExpander" }, { 36, "RingMod" },
    { 37, "MultibandComp" }, { 38, "TenTapDelay" }, { 39, "Resonator" }, { 40, "VolPan" },
    { 41, "Input1/Instr" }, { 42, "Input" }, { 43, "Input" }, { 44, "Input" },
    { 45, "Input" }, { 46, "Output" }, { 47, "Output" }, { 48, "Output" },
    { 49, "Output" }, { 50, "Looper" }, { 51, "EQMatch" }, { 52, "RTA" },
    { 53, "MidiBlock" }, { 54, "Multiplexer" }, { 55, "IRPlayer" }, { 56, "FootController" },
    { 57, "PresetPB" }, { 58, "Performance" },
    { -1, nullptr }
};

// Ids start at 1, so the default id 0 of a LAYOUT_NAME_ID row matches none of these layouts. The
// two dialogs share the numbering with the page layouts, and a new entry must not reuse either of
// their ids, 13 and 14.
const ID_STRING kPageLayoutNames[] =
{
    { 1, "LAYOUT_MIXER0" },
    { 2, "LAYOUT_MIXER1" },
    { 3, "LAYOUT_MIXER2" },
    { 4, "LAYOUT_MIXER2_XTRA" },
    { 5, "LAYOUT_MIXER3" },
    { 6, "LAYOUT_MIXER3_XTRA" },
    { 7, "LAYOUT_GEQ" },
    { 8, "LAYOUT_GEQ_MIXER1" },
    { 9, "LAYOUT_AMP_GEQ" },
    { 10, "LAYOUT_AMP_MIXER2" },
    { 11, "LAYOUT_MBC" },
    { 12, "LAYOUT_LOOPER_MIXER1" },
    { 13, "MODIFIER_DIALOG" },
    { 14, "SEQUENCER_DIALOG" },
    { -1, nullptr }
};

// Tells CreateEditorControl which controls to keep even though no parameter was found for them. A
// type left out here is dropped in that case, whatever its name suggests: labelCabName (75) needs
// a parameter, while labelBold (74) does not.
bool IsParameterFreeControlType (int32_t controlType)
{
    // The single ids are spacer, labelSliderTicks, sectionLabel, labelBold and labelSeperator; the
    // range covers graph3 (81) to graph_cabZoom_mm (103). A graph type added as 118 would fall
    // outside the range and need its own test here.
    return controlType == 1 || controlType == 14 || controlType == 73 || controlType == 74
        || controlType == 77 || (controlType >= 81 && controlType <= 103);
}

// Returns the id of the first row whose text equals the name, or -1 for no match, which is why no
// real row may use -1. Upper and lower case differ: "knob" gives 2, but "Knob" gives -1.
int32_t FindIdByName (const ID_STRING* table, const juce::String& name)
{
    // A null table counts as one without rows, so the caller gets the usual not-found answer.
    if (table == nullptr)
        return -1;

    // Byte for byte: the layouts look up thousands of names at start-up, and
    // equal texts are equal bytes.
    const char* const wanted = name.toRawUTF8();
    // Only the id ends the walk, so a table without its -1 row would be read past its end. The
    // null test lets a row without text be skipped. Comparing first bytes saves most strcmp calls
    // in a table with varied initials, but none in kEffectIdNames, where every text starts with
    // "I". For "knob", the "knobCompact" row would pass that test and be refused by strcmp, so a
    // shared beginning is not a match.
    for (auto* row = table; row->id != -1; ++row)
        if (row->text != nullptr && row->text[0] == wanted[0] && std::strcmp (row->text, wanted) == 0)
            return row->id;

    return -1;
}
