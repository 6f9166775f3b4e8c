/*
 * Maps effect ids to effect types, and both to names and fixed facts, out of constant tables, and
 * converts a few short texts. An effect id becomes a type through FindEffectIdType, and the type
 * leads to its row through GetEffectTypeInfo. The type table is indexed by type number, so a row's
 * position counts; the id map and the unit table are searched from the top to a row marked -1, so
 * the first match wins and that last row must stay. Nothing here keeps state between calls, so
 * they need no lock and no order. The channel and bypass answers come from id ranges written into
 * the code, not from the tables.
 */
#include "model/EffectTypes.h"

#include "skin/OrnUtilities.h"

// clang-format off
const EFFECT_TYPE_INFO kEffectTypeTable[] =
{
    // type   max    ch params  TYPE BYPMODE BYPASS   MIX GLOBALMIX name
    {     0,     1,     1,     0,    -1,    -1,    -1,    -1,    -1, "NULL" },
    {     1,     1,     1, 14882,    -1,    -1,    -1,    -1,    -1, "Global" },
    {     2,     1,     4,   130,    -1,    -1,    -1,    -1,    -1, "Controllers" },
    {     3,    32,     1,    25,     0,    -1,    -1,    -1,    -1, "Modifier" },
    {     4,     1,     1,     7,    -1,    -1,    -1,    -1,    -1, "Tuner" },
    {     5,     0,     1,     2,    -1,    -1,    -1,    -1,    -1, "IR Capture" },
    {     6,    64,     0,     0,    -1,    -1,    -1,    -1,    -1, "Shunt" },
    {     7,     2,     4,    37,    12,    14,     9,    11,    -1, "Compressor" },
    {     8,     2,     4,    20,    15,    13,    18,    10,    14, "Graphic EQ" },
    {     9,     2,     4,    33,    -1,    22,    24,    -1,    23, "Parametric EQ" },
    {    10,     1,     4,   144,     6,     3,     5,    -1,    -1, "Amplifier" },
    {    11,     1,     4,   106,    31,    30,    32,    -1,    -1, "Cabinet" },
    {    12,     1,     4,    71,     0,    16,    22,    13,    17, "Reverb" },
    {    13,     2,     4,    89,     6,     3,     5,     0,     4, "Delay" },
    {    14,     1,     4,   121,     0,    34,    37,    31,    35, "Multi Delay" },
    {    15,     1,     4,    96,     0,    76,    78,    73,    77, "Plex Delay" },
    {    16,     2,     4,    32,     0,    13,    15,    10,    14, "Chorus" },
    {    17,     2,     4,    33,     0,    14,    16,    11,    15, "Flanger" },
    {    18,     2,     4,    21,    -1,     8,    11,     5,    -1, "Rotary" },
    {    19,     2,     4,    36,     0,    14,    16,    11,    15, "Phaser" },
    {    20,     2,     4,    25,     0,     8,    12,     9,    -1, "Wahwah" },
    {    21,     2,     4,    12,    -1,     9,     8,     5,    10, "Formant" },
    {    22,     2,     4,    22,     0,     9,    14,     6,    10, "Tremolo / Panner" },
    {    23,     1,     4,   116,     0,    41,    44,    38,    42, "Pitch Shifter" },
    {    24,     4,     4,    42,     0,     6,     8,    -1,    -1, "Filter" },
    {    25,     2,     4,    44,     0,     5,     7,     4,    -1, "Drive" },
    {    26,     2,     4,    12,     6,    -1,     5,    -1,    -1, "Enhancer" },
    {    27,     0,     0,     0,    -1,    -1,    -1,    -1,    -1, nullptr },
    {    28,     4,     4,    23,    -1,    15,    16,    -1,    -1, "Mixer" },
    {    29,     2,     1,     2,    -1,    -1,    -1,    -1,    -1, "Feedback Send" },
    {    30,     2,     1,     6,    -1,     3,     5,    -1,     4, "Feedback Return" },
    {    31,     1,     4,    42,    -1,    26,    28,    23,    27, "Synth" },
    {    32,     0,     1,    67,    -1,    16,    18,    13,    17, "Vocoder" },
    {    33,     1,     2,    35,    28,    20,    22,    17,    21, "Megatap Delay" },
    {    34,     0,     2,    15,    -1,    13,    14,    10,    -1, "Crossover" },
    {    35,     2,     4,    19,    14,    11,    12,     8,    -1, "Gate / Expander" },
    {    36,     1,     2,    13,    10,     7,     9,     4,     8, "Ring Modulator" },
    {    37,     1,     4,    37,    -1,    26,    27,    23,    -1, "Multiband Compressor" },
    {    38,     1,     4,    48,     0,    43,    45,    40,    44, "Ten-Tap Delay" },
    {    39,     2,     2,    40,     0,    36,    38,    33,    37, "Resonator" },
    {    40,     2,     4,    15,     9,     7,     3,    -1,    -1, "Volume / Pan" },
    {    41,     1,     4,    10,    -1,    -1,     6,    -1,    -1, "Input 1" },
    {    42,     1,     4,    10,    -1,    -1,     6,    -1,    -1, "Input 2" },
    {    43,     0,     4,    10,    -1,    -1,     6,    -1,    -1, "Input 3" },
    {    44,     0,     4,    10,    -1,    -1,     6,    -1,    -1, "Input 4" },
    {    45,     0,     4,    10,    -1,    -1,     6,    -1,    -1, "Input USB" },
    {    46,     1,     4,    26,    -1,    14,    15,    -1,    -1, "Output 1" },
    {    47,     1,     4,    26,    -1,    14,    15,    -1,    -1, "Output 2" },
    {    48,     0,     4,    26,    -1,    14,    15,    -1,    -1, "Output 3" },
    {    49,     0,     4,    26,    -1,    14,    15,    -1,    -1, "Output 4" },
    {    50,     1,     1,    24,    -1,     3,     4,    -1,    -1, "Looper" },
    {    51,     0,     1,    21,    -1,     7,     8,    -1,    -1, "Echoprint" },
    {    52,     0,     1,     6,    -1,    -1,    -1,    -1,    -1, "Realtime Analyzer" },
    {    53,     1,     1,   257,    -1,    -1,    -1,    -1,    -1, "Scene MIDI" },
    {    54,     2,     4,     7,    -1,     4,     5,    -1,    -1, "Multiplex Delay" },
    {    55,     0,     0,    20,    -1,     9,    10,    -1,    -1, "IR Player" },
    {    56,     1,     1,  6509,    -1,    -1,    -1,    -1,    -1, "Foot Controller" },
    {    57,     1,     1,  1525,    -1,    -1,    -1,    -1,    -1, "Preset PB" },
    {    58,     1,     1,   350,    -1,    -1,    -1,    -1,    -1, "Performance" },
    {    -1,     0,     0,     0,    -1,    -1,    -1,    -1,    -1, nullptr },
};

// The type comes first in a row and the effect id second. The rows rise by id, not by type: types
// 41 to 49 follow type 5, and type 15 comes after type 52. Many types own four ids in a row even
// where the type table's max column is lower, as type 10 does with ids 58 to 61 and a max of 1.
// GetFirstEffectIdOfType returns the first row of a type, so the lowest id has to stay first. The
// closing row is recognised by its type of -1.
const EFFECT_ID_TYPE kEffectIdMap[] =
{
    // { type, effect id }
    { 0, 0 },                                               // NULL
    { 1, 1 },                                               // Global
    { 2, 2 },                                               // Controllers
    { 3, 3 }, { 3, 4 }, { 3, 5 }, { 3, 6 }, { 3, 7 }, { 3, 8 }, { 3, 9 }, { 3, 10 },  // Modifier
    { 3, 11 }, { 3, 12 }, { 3, 13 }, { 3, 14 }, { 3, 15 }, { 3, 16 }, { 3, 17 }, { 3, 18 },  // Modifier
    { 3, 19 }, { 3, 20 }, { 3, 21 }, { 3, 22 }, { 3, 23 }, { 3, 24 }, { 3, 25 }, { 3, 26 },  // Modifier
    { 3, 27 }, { 3, 28 }, { 3, 29 }, { 3, 30 }, { 3, 31 }, { 3, 32 }, { 3, 33 }, { 3, 34 },  // Modifier
    { 4, 35 },                                              // Tuner
    { 5, 36 },                                              // IR Capture
    { 41, 37 },                                             // Input 1
    { 42, 38 },                                             // Input 2
    { 43, 39 },                                             // Input 3
    { 44, 40 },                                             // Input 4
    { 45, 41 },                                             // Input USB
    { 46, 42 },                                             // Output 1
    { 47, 43 },                                             // Output 2
    { 48, 44 },                                             // Output 3
    { 49, 45 },                                             // Output 4
    { 7, 46 }, { 7, 47 }, { 7, 48 }, { 7, 49 },             // Compressor
    { 8, 50 }, { 8, 51 }, { 8, 52 }, { 8, 53 },             // Graphic EQ
    { 9, 54 }, { 9, 55 }, { 9, 56 }, { 9, 57 },             // Parametric EQ
    { 10, 58 }, { 10, 59 }, { 10, 60 }, { 10, 61 },         // Amplifier
    { 11, 62 }, { 11, 63 }, { 11, 64 }, { 11, 65 },         // Cabinet
    { 12, 66 }, { 12, 67 }, { 12, 68 }, { 12, 69 },         // Reverb
    { 13, 70 }, { 13, 71 }, { 13, 72 }, { 13, 73 },         // Delay
    { 14, 74 }, { 14, 75 }, { 14, 76 }, { 14, 77 },         // Multi Delay
    { 16, 78 }, { 16, 79 }, { 16, 80 }, { 16, 81 },         // Chorus
    { 17, 82 }, { 17, 83 }, { 17, 84 }, { 17, 85 },         // Flanger
    { 18, 86 }, { 18, 87 }, { 18, 88 }, { 18, 89 },         // Rotary
    { 19, 90 }, { 19, 91 }, { 19, 92 }, { 19, 93 },         // Phaser
    { 20, 94 }, { 20, 95 }, { 20, 96 }, { 20, 97 },         // Wahwah
    { 21, 98 }, { 21, 99 }, { 21, 100 }, { 21, 101 },       // Formant
    { 40, 102 }, { 40, 103 }, { 40, 104 }, { 40, 105 },     // Volume / Pan
    { 22, 106 }, { 22, 107 }, { 22, 108 }, { 22, 109 },     // Tremolo / Panner
    { 23, 110 }, { 23, 111 }, { 23, 112 }, { 23, 113 },     // Pitch Shifter
    { 24, 114 }, { 24, 115 }, { 24, 116 }, { 24, 117 },     // Filter
    { 25, 118 }, { 25, 119 }, { 25, 120 }, { 25, 121 },     // Drive
    { 26, 122 }, { 26, 123 }, { 26, 124 }, { 26, 125 },     // Enhancer
    { 28, 126 }, { 28, 127 }, { 28, 128 }, { 28, 129 },     // Mixer
    { 31, 130 }, { 31, 131 }, { 31, 132 }, { 31, 133 },     // Synth
    { 32, 134 }, { 32, 135 }, { 32, 136 }, { 32, 137 },     // Vocoder
    { 33, 138 }, { 33, 139 }, { 33, 140 }, { 33, 141 },     // Megatap Delay
    { 34, 142 }, { 34, 143 }, { 34, 144 }, { 34, 145 },     // Crossover
    { 35, 146 }, { 35, 147 }, { 35, 148 }, { 35, 149 },     // Gate / Expander
    { 36, 150 }, { 36, 151 }, { 36, 152 }, { 36, 153 },     // Ring Modulator
    { 37, 154 }, { 37, 155 }, { 37, 156 }, { 37, 157 },     // Multiband Compressor
    { 38, 158 }, { 38, 159 }, { 38, 160 }, { 38, 161 },     // Ten-Tap Delay
    { 39, 162 }, { 39, 163 }, { 39, 164 }, { 39, 165 },     // Resonator
    { 50, 166 }, { 50, 167 }, { 50, 168 }, { 50, 169 },     // Looper
    { 51, 170 }, { 51, 171 }, { 51, 172 }, { 51, 173 },     // Echoprint
    { 52, 174 }, { 52, 175 }, { 52, 176 }, { 52, 177 },     // Realtime Analyzer
    { 15, 178 }, { 15, 179 }, { 15, 180 }, { 15, 181 },     // Plex Delay
    { 29, 182 }, { 29, 183 }, { 29, 184 }, { 29, 185 },     // Feedback Send
    { 30, 186 }, { 30, 187 }, { 30, 188 }, { 30, 189 },     // Feedback Return
    { 53, 190 },                                            // Scene MIDI
    { 54, 191 }, { 54, 192 }, { 54, 193 }, { 54, 194 },     // Multiplex Delay
    { 55, 195 }, { 55, 196 }, { 55, 197 }, { 55, 198 },     // IR Player
    { 56, 199 },                                            // Foot Controller
    { 57, 200 },                                            // Preset PB
    { 58, 201 },                                            // Performance
    { 6, 1024 },                                            // Shunt
    { -1, -1 },
};

// Keyed by effect id, one row per block instance, while the type table names the whole type. The
// two wordings are independent: type 14 is "Multi Delay" there, but its id 74 is "Multitap Delay"
// here. Numbering differs too: some families start without a number ("Amp", then "Amp 2"), others
// with one ("Delay 1"), so an instance number cannot be read from the text reliably. Ids 202 to
// 1023 have no row.
const ID_STRING kEffectInstanceNames[] =
{
    { 0, "NULL" },
    { 1, "Global" },
    { 2, "Control" },
    { 3, "Modifier 1" },
    { 4, "Modifier 2" },
    { 5, "Modifier 3" },
    { 6, "Modifier 4" },
    { 7, "Modifier 5" },
    { 8, "Modifier 6" },
    { 9, "Modifier 7" },
    { 10, "Modifier 8" },
    { 11, "Modifier 9" },
    { 12, "Modifier 10" },
    { 13, "Modifier 11" },
    { 14, "Modifier 12" },
    { 15, "Modifier 13" },
    { 16, "Modifier 14" },
    { 17, "Modifier 15" },
    { 18, "Modifier 16" },
    { 19, "Modifier 17" },
    { 20, "Modifier 18" },
    { 21, "Modifier 19" },
    { 22, "Modifier 20" },
    { 23, "Modifier 21" },
    { 24, "Modifier 22" },
    { 25, "Modifier 23" },
    { 26, "Modifier 24" },
    { 27, "Modifier 25" },
    { 28, "Modifier 26" },
    { 29, "Modifier 27" },
    { 30, "Modifier 28" },
    { 31, "Modifier 29" },
    { 32, "Modifier 30" },
    { 33, "Modifier 31" },
    { 34, "Modifier 32" },
    { 35, "Tuner" },
    { 36, "Ircapture" },
    { 37, "Input 1" },
    { 38, "Input 2" },
    { 39, "Input 3" },
    { 40, "Input 4" },
    { 41, "Input USB" },
    { 42, "Output 1" },
    { 43, "Output 2" },
    { 44, "Output 3" },
    { 45, "Output 4" },
    { 46, "Compressor 1" },
    { 47, "Compressor 2" },
    { 48, "Compressor 3" },
    { 49, "Compressor 4" },
    { 50, "Graphic EQ 1" },
    { 51, "Graphic EQ 2" },
    { 52, "Graphic EQ 3" },
    { 53, "Graphic EQ 4" },
    { 54, "Parametric EQ 1" },
    { 55, "Parametric EQ 2" },
    { 56, "Parametric EQ 3" },
    { 57, "Parametric EQ 4" },
    { 58, "Amp" },
    { 59, "Amp 2" },
    { 60, "Amp 3" },
    { 61, "Amp 4" },
    { 62, "Cab" },
    { 63, "Cab 2" },
    { 64, "Cab 3" },
    { 65, "Cab 4" },
    { 66, "Reverb" },
    { 67, "Reverb 2" },
    { 68, "Reverb 3" },
    { 69, "Reverb 4" },
    { 70, "Delay 1" },
    { 71, "Delay 2" },
    { 72, "Delay 3" },
    { 73, "Delay 4" },
    { 74, "Multitap Delay" },
    { 75, "Multitap Delay 2" },
    { 76, "Multitap Delay 3" },
    { 77, "Multitap Delay 4" },
    { 78, "Chorus 1" },
    { 79, "Chorus 2" },
    { 80, "Chorus 3" },
    { 81, "Chorus 4" },
    { 82, "Flanger 1" },
    { 83, "Flanger 2" },
    { 84, "Flanger 3" },
    { 85, "Flanger 4" },
    { 86, "Rotary 1" },
    { 87, "Rotary 2" },
    { 88, "Rotary 3" },
    { 89, "Rotary 4" },
    { 90, "Phaser 1" },
    { 91, "Phaser 2" },
    { 92, "Phaser 3" },
    { 93, "Phaser 4" },
    { 94, "Wahwah 1" },
    { 95, "Wahwah 2" },
    { 96, "Wahwah 3" },
    { 97, "Wahwah 4" },
    { 98, "Formant 1" },
    { 99, "Formant 2" },
    { 100, "Formant 3" },
    { 101, "Formant 4" },
    { 102, "Volume/Pan 1" },
    { 103, "Volume/Pan 2" },
    { 104, "Volume/Pan 3" },
    { 105, "Volume/Pan 4" },
    { 106, "Tremolo/Panner 1" },
    { 107, "Tremolo/Panner 2" },
    { 108, "Tremolo/Panner 3" },
    { 109, "Tremolo/Panner 4" },
    { 110, "Pitch" },
    { 111, "Pitch 2" },
    { 112, "Pitch 3" },
    { 113, "Pitch 4" },
    { 114, "Filter 1" },
    { 115, "Filter 2" },
    { 116, "Filter 3" },
    { 117, "Filter 4" },
    { 118, "Drive 1" },
    { 119, "Drive 2" },
    { 120, "Drive 3" },
    { 121, "Drive 4" },
    { 122, "Enhancer 1" },
    { 123, "Enhancer 2" },
    { 124, "Enhancer 3" },
    { 125, "Enhancer 4" },
    { 126, "Mixer 1" },
    { 127, "Mixer 2" },
    { 128, "Mixer 3" },
    { 129, "Mixer 4" },
    { 130, "Synth" },
    { 131, "Synth 2" },
    { 132, "Synth 3" },
    { 133, "Synth 4" },
    { 134, "Vocoder 1" },
    { 135, "Vocoder 2" },
    { 136, "Vocoder 3" },
    { 137, "Vocoder 4" },
    { 138, "Megatap Delay" },
    { 139, "Megatap Delay 2" },
    { 140, "Megatap Delay 3" },
    { 141, "Megatap Delay 4" },
    { 142, "Crossover 1" },
    { 143, "Crossover 2" },
    { 144, "Crossover 3" },
    { 145, "Crossover 4" },
    { 146, "Gate/Expander 1" },
    { 147, "Gate/Expander 2" },
    { 148, "Gate/Expander 3" },
    { 149, "Gate/Expander 4" },
    { 150, "Ring Modulator" },
    { 151, "Ring Modulator 2" },
    { 152, "Ring Modulator 3" },
    { 153, "Ring Modulator 4" },
    { 154, "Multiband Comp." },
    { 155, "Multiband Comp. 2" },
    { 156, "Multiband Comp. 3" },
    { 157, "Multiband Comp. 4" },
    { 158, "Ten-Tap Delay" },
    { 159, "Ten-Tap Delay 2" },
    { 160, "Ten-Tap Delay 3" },
    { 161, "Ten-Tap Delay 4" },
    { 162, "Resonator 1" },
    { 163, "Resonator 2" },
    { 164, "Resonator 3" },
    { 165, "Resonator 4" },
    { 166, "Looper" },
    { 167, "Looper 2" },
    { 168, "Looper 3" },
    { 169, "Looper 4" },
    { 170, "Echoprint 1" },
    { 171, "Echoprint 2" },
    { 172, "Echoprint 3" },
    { 173, "Echoprint 4" },
    { 174, "Realtime Analyzer 1" },
    { 175, "Realtime Analyzer 2" },
    { 176, "Realtime Analyzer 3" },
    { 177, "Realtime Analyzer 4" },
    { 178, "Plex Delay" },
    { 179, "Plex Delay 2" },
    { 180, "Plex Delay 3" },
    { 181, "Plex Delay 4" },
    { 182, "Feedback Send 1" },
    { 183, "Feedback Send 2" },
    { 184, "Feedback Send 3" },
    { 185, "Feedback Send 4" },
    { 186, "Feedback Return 1" },
    { 187, "Feedback Return 2" },
    { 188, "Feedback Return 3" },
    { 189, "Feedback Return 4" },
    { 190, "MIDI Block" },
    { 191, "Multiplexer 1" },
    { 192, "Multiplexer 2" },
    { 193, "Multiplexer 3" },
    { 194, "Multiplexer 4" },
    { 195, "IR Player 1" },
    { 196, "IR Player 2" },
    { 197, "IR Player 3" },
    { 198, "IR Player 4" },
    { 199, "Foot Controller" },
    { 200, "Preset PB" },
    { 201, "Performance" },
    { 1024, "Shunt" },
    { -1, nullptr },
};

// The ids have gaps (9 and 11 to 13 are absent), so rows are found by their id field and not by
// position. GetUnitId tries the texts from the top as substrings, which makes the row order part
// of its result. A new unit whose text contains that of an earlier row would be hidden by it.
const ID_STRING kParamUnitNames[] =
{
    { 0, "" },
    { 1, "dB" },
    { 2, "Hz" },
    { 3, "sec" },
    { 4, "ms" },
    { 5, "%" },
    { 6, "deg" },
    { 7, "ct" },
    { 8, "pF" },
    { 10, "cm" },
    { 14, "SAMPLES" },
    { -1, nullptr },
};
// clang-format on

const EFFECT_TYPE_INFO* GetEffectTypeInfo (int32_t type)
{
    // The type is used directly as an array index, so a negative or too large one must be refused
    // first; FindEffectIdType returns -1 for an unknown id, which ends here as null. Rows must
    // stay in type order without gaps: type 27 has a placeholder row with a null name just so that
    // type 28 stays at index 28.
    if (type < 0 || type >= kEffectTypeCount)
        return nullptr;
    return &kEffectTypeTable[type];
}

int32_t FindEffectIdType (int32_t effectId)
{
    // Every id above 1023 counts as type 6, also those past 1087, where the named shunt range of
    // GetEffectInstanceName ends. The map therefore needs only one shunt row, which this function
    // never reaches.
    if (effectId > 1023)
        return 6;
    // The loop ends on the type field before the id is compared, so asking for id -1 does not
    // match the closing row and falls through to -1 like other unknown ids.
    for (auto* row = kEffectIdMap; row->type != -1; ++row)
        if (row->id == effectId)
            return row->type;
    return -1;
}

// Gives a number from 0 to 60 that needs no further check for a negative value: id 58 gives 10, id
// 1024 gives 6. An unknown id such as 202 gives 0, the same as id 0, so callers that must tell the
// two apart need FindEffectIdType.
int32_t EffectIdToTypeIndex (uint16_t effectId)
{
    auto type = FindEffectIdType (effectId);
    return (type < 0 || type >= 61) ? 0 : type;
}

// The reverse of FindEffectIdType, as far as one answer can be: type 7 gives 46, although 47 to 49
// belong to it too, and type 6 gives 1024. A type without a row, such as 27, gives -1. Test for
// that before narrowing to an unsigned id, where -1 would turn into 65535.
int32_t GetFirstEffectIdOfType (int32_t type)
{
    for (auto* row = kEffectIdMap; row->type != -1; ++row)
        if (row->type == type)
            return row->id;
    return -1;
}

// When the type is out of range or its row has no name, as for type 27, out keeps its old text. A
// caller that reuses a string must clear it first or it will show the previous name.
void GetEffectTypeName (int32_t type, juce::String& out)
{
    if (auto* info = GetEffectTypeInfo (type); info != nullptr && info->name != nullptr)
        out = info->name;
}

void GetEffectInstanceName (int32_t effectId, juce::String& out)
{
    // The whole block of 64 shunt ids shares one name. The range test is needed because the name
    // table has a row for 1024 only, not for 1025 to 1087.
    if (effectId >= 1024 && effectId <= 1087)
        out = "Shunt";
    else
        out = LookupIdString (kEffectInstanceNames, effectId);
}

bool HasChannels (uint16_t effectId, int32_t modelId)
{
    if (modelId != 17)
        return false;
    // Id 2 lies below the range tested next, so it has to be accepted before that test.
    if (effectId == 2)
        return true;
    if (effectId < 37 || effectId > 209)
        return false;
    // Within 37 to 209 the answer is yes unless the id is listed here. Id 178 lies between two
    // excluded ranges and gives true, while 177 and 182 give false. An id added to the map inside
    // the range has channels by default, so one without them needs an entry here.
    return ! ((effectId >= 134 && effectId <= 137) || (effectId >= 166 && effectId <= 177)
              || (effectId >= 182 && effectId <= 190) || effectId == 199 || effectId == 200);
}

// Models other than 17 get false for every id. For model 17 the rule is a list of exceptions, so
// an id not named gives true even when the map has no row for it, such as 202. Neighbouring
// families can differ: ids 182 to 185 give false, 186 to 189 give true.
bool IsBypassableBlock (uint16_t effectId, int32_t modelId)
{
    if (modelId != 17)
        return false;
    return ! (effectId == 0 || effectId == 2 || (effectId >= 126 && effectId <= 129)
              || (effectId >= 174 && effectId <= 177) || (effectId >= 182 && effectId <= 185)
              || effectId == 190 || (effectId >= 1024 && effectId <= 1087));
}

// Finds a unit anywhere in the text, with case respected: "12.0 dB" gives 1 and "10 ms" gives 4.
// If a text holds two units, the one higher in the table wins, so "Hz" is taken before "ms".
int32_t GetUnitId (const juce::String& unitText)
{
    // Row 0 is skipped because 0 is also the answer for no match.
    for (auto* row = kParamUnitNames; row->id != -1; ++row)
        if (row->id != 0 && row->text != nullptr && unitText.contains (row->text))
            return row->id;
    return 0;
}

// Turns a channel number counted from 1 into an index from 0: "Ch 3" gives 2. On false, channel is
// left as it was, so a caller may preset it.
bool ParseChannelNumber (const juce::String& text, int32_t& channel)
{
    // Digits are gathered from the whole text and joined, whatever stands between them: "1.2"
    // becomes "12" and is refused below for its length. A sign is dropped as well, so "-3" reads
    // as 3.
    auto digits = text.trim().retainCharacters ("0123456789");
    // Anything longer than one digit after leading zeros is above 8 anyway;
    // the limit only keeps the conversion from overflowing.
    digits = digits.trimCharactersAtStart ("0");
    // Empty means that the text had no digits or only zeros, so "0" and "00" are refused here,
    // while "003" has become "3" and passes.
    if (digits.isEmpty() || digits.length() > 1)
        return false;
    auto n = digits.getIntValue();
    // One digit from 1 to 9 is left at this point, so in practice this refuses 9.
    if (n < 1 || n > 8)
        return false;
    channel = n - 1;
    return true;
}

// Writes the bank prefix and the slot counted from 1, padded to four digits: bank 0, slot 0 gives
// "F1:0001", and bank 4, slot 41 gives "S:0042".
void FormatCabLocation (int32_t bank, int32_t slot, juce::String& out)
{
    // The position in this array is the bank number, so a new prefix belongs at the end; inserting
    // one earlier would relabel the banks after it.
    static const char* const prefixes[] = { "F1:", "F2:", "U:", "L:", "S:" };
    juce::String prefix;
    // A bank outside 0 to 4 leaves the prefix empty, so bank 7, slot 0 gives plain "0001". The
    // bound follows the array's size, so it needs no edit when a prefix is added.
    if (bank >= 0 && bank < (int32_t) std::size (prefixes))
        prefix = prefixes[bank];
    // Four digits are a minimum width, not a limit: slot 12344 gives "12345" in full.
    out = prefix + juce::String::formatted ("%04d", slot + 1);
}
