#pragma once
// The foot-controller function catalogue: which functions each switch
// category offers, with their display modes, value fields, value ranges,
// value names and the labels shown beside the value fields.
//
// A switch (of a layout or a per-preset switch) is programmed with a category
// 0 to 13, a function of that category, a display mode and up to six values.
// The unit's firmware decides which edition of the catalogue applies:
//   edition A  below 5.02
//   edition B  5.02 and 5.03 (A with changed modes and fields)
//   edition C  5.04 and later (B plus the setlist, song and section
//              categories 11 to 13)
// The tables are immutable static data, safe to read from any thread.
//
// The device manager's GetLabelText and GetRecordTable answer with
// FootControllerCatalogue::GetLabelText / GetRecordTable, passing whether the
// unit is ready and its firmware version:
// @code
//     bool TK7DeviceManager::GetLabelText (int32_t c, int32_t f, int32_t i, juce::String& label)
//     {
//         return FootControllerCatalogue::GetLabelText (IsDeviceReady(), deviceInfo.firmwareMajor,
//                                                       deviceInfo.firmwareMinor, c, f, i, label);
//     }
// @endcode
#include <juce_core/juce_core.h>

#include <cstdint>

/** One value field of a function: its range and, when the field shows names,
    maximum - minimum + 1 names for the values minimum to maximum. An empty
    name stands for a value that is never offered (the 0 of a step list, the
    blocks a function cannot address). */
struct PB_VALUE_RANGE
{
    int32_t minimum;
    int32_t maximum;
    const char* const* names;   ///< null: the value is shown as a number
};

/** One function of a category. */
struct PB_FUNCTION_INFO
{
    int64_t displayModeCount;
    const char* const* displayModes;
    const PB_VALUE_RANGE* params;   ///< paramCount fields, null when there are none
    int32_t paramCount;             ///< 0 to 5
};

/** One category with its functions. */
struct PB_FUNCTION_CATEGORY
{
    int64_t category;
    const PB_FUNCTION_INFO* functions;
    const char* const* functionNames;
    int64_t functionCount;
};

/** Catalogue editions, in firmware order. */
enum PB_CATALOGUE_EDITION : int32_t
{
    PB_EDITION_A = 0,   ///< firmware below 5.02
    PB_EDITION_B = 1,   ///< 5.02 up to, not including, 5.04
    PB_EDITION_C = 2,   ///< 5.04 and later
    PB_EDITION_COUNT
};

constexpr int kPbCategoryCount = 14;        ///< categories 0 to 13
constexpr int kPbMaxFunctions = 6;          ///< functions 0 to 5 (label table width)
constexpr int kPbMaxValueFields = 6;        ///< value fields 0 to 5 (label table width)

/** Category records per edition; null for the categories an edition lacks. */
extern const PB_FUNCTION_CATEGORY* const kFootControllerCategories[PB_EDITION_COUNT][kPbCategoryCount];

/** The labels of one category's value fields: per function null or six
    labels, null past the function's labelled fields. Latin-1. */
struct PB_CATEGORY_LABELS
{
    const char* const* functions[kPbMaxFunctions];
};

/** Label table per edition; null for a category without labels. */
extern const PB_CATEGORY_LABELS* const kFootControllerLabels[PB_EDITION_COUNT][kPbCategoryCount];

struct FootControllerCatalogue
{
    /** The edition for a firmware version; the beta bit (0x40) of the major
        is ignored. Versions compare by major, then minor. */
    static PB_CATALOGUE_EDITION GetEdition (uint32_t firmwareMajor, uint32_t firmwareMinor) noexcept;

    /** Sets `label` empty, then false for a category outside 0..13, a
        function outside 0..5 or an index outside 0..5. Otherwise true with the
        edition's label, or empty when the edition has none there. */
    static bool GetLabelText (PB_CATALOGUE_EDITION edition, int32_t category, int32_t function,
                              int32_t index, juce::String& label);

    /** As above for the connected unit: false (with an empty label) while
        the unit is not ready, else for the edition of its firmware. */
    static bool GetLabelText (bool deviceReady, uint32_t firmwareMajor, uint32_t firmwareMinor,
                              int32_t category, int32_t function, int32_t index, juce::String& label);

    /** The edition's category record; null for a category outside 0..13 and
        for categories 11 to 13 in editions A and B. */
    static const PB_FUNCTION_CATEGORY* GetRecordTable (PB_CATALOGUE_EDITION edition, int32_t category) noexcept;

    /** As above for the connected unit: null while the unit is not ready. */
    static const PB_FUNCTION_CATEGORY* GetRecordTable (bool deviceReady, uint32_t firmwareMajor,
                                                       uint32_t firmwareMinor, int32_t category) noexcept;
};
