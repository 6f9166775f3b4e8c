/*
 * Holds the constant data behind control creation: which skin templates exist, and which knob
 * parameters have a fixed origin for their value arc whatever direction the layout gives. A
 * template row pairs a name with the kind of style record it uses and a control type number. The
 * control manager's store walks the rows to give each name a slot among the records of its kind,
 * and later finds rows by exact name, so two rows must not share one. The pair tables hold a block
 * type and a parameter id per row, and ArcOriginOverride searches them.
 */
#include "controls/OstraControlManager.h"

using K = TemplateKind;

// The template store in construction order.
const GENERIC_CONTROL_TEMPLATE kGenericControlTemplates[] = {
    { "knob", K::knob, 2 }, { "knobCompact", K::knob, 3 }, { "knobSmall", K::knob, 4 }, { "knobMini", K::knob, 5 },
    { "knobMiniWide", K::knob, 6 }, { "knobMiniReadout", K::knob, 7 }, { "knobMiniReadout2", K::knob, 8 },
    { "knobMiniTight", K::knob, 9 }, { "knobPerform", K::knob, 10 },
    { "slider", K::slider, 11 }, { "sliderMiniA", K::slider, 12 }, { "sliderMiniB", K::slider, 13 }, { "hslider", K::slider, 15 },
    { "toggle", K::toggle, 18 }, { "toggleHorz", K::toggle, 19 }, { "toggle-halfwidth", K::toggle, 20 },
    { "toggleCompact", K::toggle, 21 }, { "toggle-looper-record", K::toggle, 22 }, { "toggle-looper-play", K::toggle, 23 },
    { "toggle-looper-overdub", K::toggle, 24 }, { "toggle-looper-once", K::toggle, 25 },
    { "toggle-looper-reverse", K::toggle, 26 }, { "toggle-looper-undo", K::toggle, 27 }, { "togglePerform", K::toggle, 28 },
    { "btnRectangle", K::paintedButton, 29 }, { "btnRectangleLong", K::paintedButton, 30 }, { "btnSquare", K::paintedButton, 31 },
    { "btnBypass", K::bypassButton, 32 }, { "btnIgnoreScene", K::bypassButton, 33 }, { "btnSquareReverse", K::bypassButton, 35 },
    { "dropdown1", K::dropDown, 36 }, { "dropdown1mhz", K::dropDown, 37 }, { "dropdown1LFO", K::dropDown, 38 },
    { "dropdown1LFO-Off", K::dropDown, 39 }, { "dropdown1Tight", K::dropDown, 40 }, { "dropdown1TightXtra", K::dropDown, 41 },
    { "dropdown1Tight1Line", K::dropDown, 42 }, { "dropdown1p5", K::dropDown, 43 }, { "dropdown1p5Tight", K::dropDown, 44 },
    { "dropdown1p5Tight1Line", K::dropDown, 45 }, { "dropdown1p5ThinTight1Line", K::dropDown, 46 },
    { "dropdown1p5NoLabel", K::dropDown, 47 }, { "dropdown1p5Mini", K::dropDown, 48 }, { "dropdownThin1Line", K::dropDown, 49 },
    { "dropdownThin2Line", K::dropDown, 50 }, { "dropdownCompact", K::dropDown, 51 }, { "dropdownCompact2", K::dropDown, 52 },
    { "dropdownCompact3", K::dropDown, 53 }, { "dropdownNoLabel", K::dropDown, 54 }, { "dropdownMini", K::dropDown, 55 },
    { "dropdownMiniReadout", K::dropDown, 56 }, { "dropdownCabBank", K::dropDown, 57 }, { "dropdownCabVario", K::dropDown, 58 },
    { "dropdownPerform", K::dropDown, 59 }, { "dropdownLeftLabel", K::dropDown, 60 },
    { "dropdownLeftLabelShort", K::dropDown, 61 }, { "dropdownLeftLabelLong", K::dropDown, 62 },
    { "dropdownExpert", K::dropDown, 63 }, { "dropdownExpertSmall", K::dropDown, 64 }, { "dropdownNamType", K::dropDown, 65 },
    { "meterRelVertNoReadout", K::meter, 66 }, { "meterVuVert", K::meter, 67 }, { "meterGainVert", K::meter, 68 },
    { "meterGainVertShort", K::meter, 70 }, { "meterGainVertNoReadout", K::meter, 69 },
    { "meterRelHorzNoReadout", K::meter, 71 }, { "meterGainHeadroom", K::meter, 72 },
    { "sectionLabel", K::label, 73 }, { "labelBold", K::label, 74 }, { "labelPage", K::label, -1 },
    { "labelCabName", K::label, 75 }, { "labelSliderTicks", K::label, 14 }, { "labelModifier", K::label, 76 },
    { "labelSeperator", K::label, 77 }, { "emptyControl", K::label, 115 }, { "labelMenuArrow", K::label, 78 },
    { "labelExpertHeader", K::label, 79 },
    { "graph3", K::graph, 81 }, { "graph4", K::graph, 82 }, { "graph_eq", K::graph, 83 }, { "graph_trem", K::graph, 85 },
    { "graph_lfo", K::graph, 84 }, { "graph_phaser", K::graph, 86 }, { "graph_reverb", K::graph, 87 },
    { "graph_filter", K::graph, 88 }, { "graph_megatap", K::graph, 89 }, { "graph_modifier", K::graph, 90 },
    { "graph_comp_studio", K::graph, 91 }, { "graph_peq", K::graph, 92 }, { "graph_adsr", K::graph, 93 },
    { "graph_adsr_marker", K::graph, 94 }, { "graph_rta", K::graph, 95 }, { "graph_eqMatch", K::graph, 96 },
    { "graph_eqMatch2", K::graph, 97 }, { "graph_eqMatch3", K::graph, 98 }, { "graph_looper", K::graph, 99 },
    { "graph_cab", K::graph, 100 }, { "graph_cab_mm", K::graph, 102 }, { "graph_cabZoom", K::graph, 101 },
    { "graph_cabZoom_mm", K::graph, 103 },
    { "readoutCabNumber", K::cabNumber, 106 }, { "varioboxControl", K::variobox, 114 },
    { "readoutCtrl", K::readoutCtrl, 104 }, { "readoutCtrl8", K::readoutCtrl, 105 }, { "readoutNameLong", K::readoutCtrl, 109 },
    { "readoutNameShort", K::readoutCtrl, 110 }, { "readoutNameShortRO", K::readoutCtrl, 111 },
    { "readoutLeftLabel", K::readoutCtrl, 113 },
    { "readoutValueFloat", K::readout, 107 }, { "readoutValueInt", K::readout, 108 }, { "readoutMidiBlock", K::readout, 112 },
    { "sliderExpert", K::expertSlider, 16 }, { "sliderThin2Line", K::expertSlider, 17 },
    { "textNamMetadata", K::namMetadataText, 80 }, { "textNamNote", K::namMetadataText, 117 },
    { "labelAttributed", K::attributedLabel, 116 },
};
// The store sizes its slot array with kGenericControlTemplateCount and loops up to it over this
// table, so a row added or removed without changing the constant has to stop the build: too large
// a constant would read past the last row, too small a one would leave the last templates
// unfindable. Rows need not follow the control type numbers. Type 14 is a label between slider
// types 13 and 15, and labelPage has -1, so CreateParameterCtrl, which accepts types 2 to 117,
// cannot be asked for it.
static_assert (sizeof (kGenericControlTemplates) / sizeof (kGenericControlTemplates[0]) == kGenericControlTemplateCount);

// Arc origin at twelve o'clock.
const BLOCK_PARAM_PAIR kArcOriginFixedPairs[] = {
    { 12, 35 }, { 13, 14 }, { 15, 80 }, { 16, 22 }, { 17, 22 }, { 18, 16 }, { 33, 29 }, { 38, 10 }, { -1, 0 },
};

// Rows are block type, then parameter id, in any order, since InPairs compares them one by one.
// The closing row with block type -1 is what ends that search; without it the loop would run off
// the array. A match in this table makes ArcOriginOverride return 0, the same answer as for the
// fixed pairs above. For example, block type 11 with parameter 12 matches the fifth row, and
// FinishKnob then sets the arc origin to 0.0, even for an entry whose layout direction is reverse.
const BLOCK_PARAM_PAIR kArcOriginCentreList1[] = {
    { 8, 12 }, { 9, 21 }, { 10, 2 }, { 11, 29 }, { 11, 12 }, { 11, 13 }, { 11, 14 }, { 11, 15 }, { 12, 15 }, { 12, 61 },
    { 13, 2 }, { 13, 34 }, { 13, 35 }, { 14, 33 }, { 14, 43 }, { 14, 17 }, { 14, 18 }, { 14, 19 }, { 14, 20 },
    { 15, 75 }, { 15, 53 }, { 16, 12 }, { 17, 13 }, { 18, 7 }, { 19, 13 }, { 20, 7 }, { 21, 7 }, { 22, 8 },
    { 23, 40 }, { 23, 23 }, { 23, 24 }, { 23, 25 }, { 23, 26 }, { 23, 61 }, { 24, 5 }, { 24, 9 }, { 24, 10 },
    { 25, 18 }, { 26, 10 }, { 28, 13 }, { 30, 2 }, { 31, 25 }, { 32, 15 }, { 33, 19 }, { 34, 12 }, { 35, 10 },
    { 36, 6 }, { 37, 25 }, { 38, 42 }, { 39, 35 }, { 39, 29 }, { 39, 30 }, { 39, 31 }, { 39, 32 }, { 40, 1 },
    { 40, 4 }, { 40, 5 }, { 46, 13 }, { 47, 13 }, { 48, 13 }, { 49, 13 }, { 50, 2 }, { 51, 6 }, { 54, 3 },
    { 55, 8 }, { 55, 16 }, { 55, 17 }, { -1, 0 },
};

// Searched after the two tables above and with the same result, so it makes no difference to a
// knob which of the three holds its pair. All three come before kArcOriginEndList, so a pair
// entered both here and there would get the centre origin. Block type 7 shows the possible
// answers: parameter 4 is listed here and gives 0, parameter 20 is in the end list and gives 1,
// and parameter 5 is in no table, gives -1 and keeps the direction from the layout.
const BLOCK_PARAM_PAIR kArcOriginCentreList2[] = {
    { 7, 4 }, { 9, 10 }, { 9, 11 }, { 9, 12 }, { 9, 13 }, { 9, 14 }, { 12, 30 }, { 12, 31 }, { 12, 54 }, { 12, 55 },
    { 13, 10 }, { 13, 12 }, { 13, 30 }, { 13, 31 }, { 13, 65 }, { 13, 66 }, { 14, 81 }, { 14, 82 }, { 14, 83 },
    { 14, 84 }, { 14, 109 }, { 17, 4 }, { 19, 6 }, { 23, 2 }, { 23, 4 }, { 23, 5 }, { 23, 6 }, { 23, 7 },
    { 23, 11 }, { 23, 12 }, { 23, 13 }, { 23, 14 }, { 23, 15 }, { 23, 16 }, { 23, 17 }, { 23, 18 }, { 23, 77 },
    { 23, 78 }, { 23, 79 }, { 23, 80 }, { 23, 81 }, { 23, 82 }, { 23, 83 }, { 23, 84 }, { 23, 85 }, { 23, 86 },
    { 23, 87 }, { 23, 88 }, { 23, 89 }, { 23, 90 }, { 23, 91 }, { 23, 92 }, { 24, 3 }, { 24, 15 }, { -1, 0 },
};

// Arc origin at the clockwise end.
const BLOCK_PARAM_PAIR kArcOriginEndList[] = {
    { 2, 121 }, { 2, 122 }, { 2, 118 }, { 7, 20 }, { 10, 85 }, { 11, 39 }, { 11, 66 }, { 11, 67 }, { 11, 68 },
    { 11, 69 }, { 12, 65 }, { 12, 2 }, { 13, 17 }, { 14, 62 }, { 15, 61 }, { 16, 5 }, { 17, 9 }, { 17, 19 },
    { 19, 27 }, { 19, 33 }, { 23, 57 }, { 24, 13 }, { 25, 9 }, { 26, 3 }, { 33, 27 }, { 35, 7 }, { 38, 14 },
    { 50, 6 }, { 55, 3 }, { -1, 0 },
};
