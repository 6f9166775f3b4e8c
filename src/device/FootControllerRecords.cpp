/*
 * Compares foot-controller records by value, a layout through its switches and a switch through
 * its two functions, and stops a 64-bit build if a record's size changes.
 */
#include "device/FootControllerRecords.h"

#include <algorithm>

// The sizes the records have in memory on 64-bit builds; the clipboards'
// storage rule is counted in these records.
static_assert (sizeof (void*) != 8 || sizeof (PB_FUNCTION) == 80);
// Two functions of 80 bytes plus the 4-byte override make 164, padded to 168 for 8-byte alignment.
static_assert (sizeof (void*) != 8 || sizeof (PB_SWITCH) == 168);
static_assert (sizeof (void*) != 8 || sizeof (PB_LAYOUT) == 2032);

bool PB_FUNCTION::operator== (const PB_FUNCTION& other) const
{
    // The whole text counts, so records differing only past the 11th character are unequal
    // although the same characters travel.
    return valid == other.valid && category == other.category && function == other.function
        && displayMode == other.displayMode && customText == other.customText
        && std::equal (std::begin (values), std::end (values), std::begin (other.values))
        && ringColour == other.ringColour
        && std::equal (std::begin (layoutLinks), std::end (layoutLinks), std::begin (other.layoutLinks))
        && std::equal (std::begin (viewLinks), std::end (viewLinks), std::begin (other.viewLinks));
}

bool PB_SWITCH::operator== (const PB_SWITCH& other) const
{
    return tap == other.tap && hold == other.hold && presetOverride == other.presetOverride;
}

bool PB_LAYOUT::operator== (const PB_LAYOUT& other) const
{
    // Switches are compared position by position, so the same switches in another order are
    // unequal.
    return valid == other.valid && name == other.name
        && std::equal (std::begin (switches), std::end (switches), std::begin (other.switches));
}
