/*
 * Answers lookups in the static catalogue tables in two steps: the firmware version picks an
 * edition, then the edition and category pick a record or label. The overloads that take the
 * unit's readiness only add that check and the edition choice before passing on to the others. No
 * state is kept, so calls may come in any order.
 */
#include "device/FootControllerCatalogue.h"

#include "link/DeviceIdentity.h"
#include "skin/OrnUtilities.h"

#include <cstring>

PB_CATALOGUE_EDITION FootControllerCatalogue::GetEdition (uint32_t firmwareMajor, uint32_t firmwareMinor) noexcept
{
    // Without clearing the beta bit, major 0x45 would compare as 69 and always give edition C.
    // Cleared it is 5, so 0x45 with minor 3 gives edition B.
    const auto major = firmwareMajor & ~kBetaFirmwareBit;

    if (major > 5 || (major == 5 && firmwareMinor >= 4))
        return PB_EDITION_C;
    if (major == 5 && firmwareMinor >= 2)
        return PB_EDITION_B;
    return PB_EDITION_A;
}

bool FootControllerCatalogue::GetLabelText (PB_CATALOGUE_EDITION edition, int32_t category, int32_t function,
                                            int32_t index, juce::String& label)
{
    label = {};

    if (! juce::isPositiveAndBelow ((int) edition, (int) PB_EDITION_COUNT)
        || ! juce::isPositiveAndBelow (category, kPbCategoryCount)
        || ! juce::isPositiveAndBelow (function, kPbMaxFunctions)
        || ! juce::isPositiveAndBelow (index, kPbMaxValueFields))
        return false;

    // Each level of the table may be null, and that is no error: the label stays empty and the
    // result is still true.
    if (auto* labels = kFootControllerLabels[edition][category])
        if (auto* fields = labels->functions[function])
            if (auto* text = fields[index])
                label = Latin1ToString (text, (int) std::strlen (text));

    return true;
}

bool FootControllerCatalogue::GetLabelText (bool deviceReady, uint32_t firmwareMajor, uint32_t firmwareMinor,
                                            int32_t category, int32_t function, int32_t index, juce::String& label)
{
    label = {};

    if (! deviceReady)
        return false;

    return GetLabelText (GetEdition (firmwareMajor, firmwareMinor), category, function, index, label);
}

const PB_FUNCTION_CATEGORY* FootControllerCatalogue::GetRecordTable (PB_CATALOGUE_EDITION edition, int32_t category) noexcept
{
    if (! juce::isPositiveAndBelow ((int) edition, (int) PB_EDITION_COUNT)
        || ! juce::isPositiveAndBelow (category, kPbCategoryCount))
        return nullptr;

    // The entry itself can be null for a category in range, such as 12 in edition B, so callers
    // must test the result. It points to static data and is not to be freed.
    return kFootControllerCategories[edition][category];
}

const PB_FUNCTION_CATEGORY* FootControllerCatalogue::GetRecordTable (bool deviceReady, uint32_t firmwareMajor,
                                                                     uint32_t firmwareMinor, int32_t category) noexcept
{
    if (! deviceReady)
        return nullptr;

    return GetRecordTable (GetEdition (firmwareMajor, firmwareMinor), category);
}
