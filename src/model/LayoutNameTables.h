#pragma once
// Constant name tables of the layout files: control types, effect-id names, the
// message codes of controls, the block names of the layouts and the page-layout
// names. Every table is an array of ID_STRING rows searched in order (the first
// exact match wins), ended by the row with id -1.
#include "skin/OrnUtilities.h"

#include <cstdint>

/** The 117 control types ("knob" 2 ... "textNamNote" 117). */
extern const ID_STRING kControlTypeNames[];

/** The 202 effect-id names ("ID_NULL" 0 ... "ID_PRESET_PB" 200, "ID_SHUNT" 1024). */
extern const ID_STRING kEffectIdNames[];

/** Message codes a control may send ("MESSAGE_EXECUTE" 16, "MESSAGE_TOGGLE" 14). */
extern const ID_STRING kControlMessageNames[];

/** Block names of the layouts by effect type (58 rows). Types 42 to 45 share the name
    "Input" and 46 to 49 "Output", so they share one layout. */
extern const ID_STRING kLayoutBlockNames[];

/** Page-layout names and the ids the skin's page layouts carry (14 rows). */
extern const ID_STRING kPageLayoutNames[];

/** Control types that need no parameter: spacer, slider ticks, section and bold
    labels, separators and the graphs. */
bool IsParameterFreeControlType (int32_t controlType);

/** Id of the first row whose text equals the name exactly; -1 when none. */
int32_t FindIdByName (const ID_STRING* table, const juce::String& name);
