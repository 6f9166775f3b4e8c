#pragma once
// Parameter-index tables and per-preset footswitch function lists of the
// family translator, generated from tools/family_param_maps.txt. Columns whose
// values are not known yet are marked as placeholders: their cells are the row
// number (or -1 past the model's parameter count) and translations through
// them are reported in the translation log.
#include <cstdint>

namespace family
{
/** One parameter-index table: `rows` × `columns` cells, row-major; a cell is
    that column's index of the flagship parameter of its row, or -1. */
struct FAMILY_PARAM_TABLE
{
    int32_t firstType, lastType;  ///< the types that share the table
    int32_t rows, columns;
    const int16_t* cells;
    uint8_t placeholderColumns;   ///< bit c set: column c holds placeholder values
    const char* name;

    int16_t Cell (int32_t row, int32_t column) const noexcept { return cells[row * columns + column]; }
    bool IsPlaceholder (int32_t column) const noexcept
    {
        return column >= 0 && column < 8 && (placeholderColumns & (1u << column)) != 0;
    }
};

extern const FAMILY_PARAM_TABLE kFamilyParamTables[];
extern const int kFamilyParamTableCount;

/** The table of an effect type, or null when the type has none. */
inline const FAMILY_PARAM_TABLE* FindParamTable (int32_t type) noexcept
{
    for (int i = 0; i < kFamilyParamTableCount; ++i)
        if (type >= kFamilyParamTables[i].firstType && type <= kFamilyParamTables[i].lastType)
            return &kFamilyParamTables[i];
    return nullptr;
}

/** What is known of one footswitch function list: its entry count, its first
    entries and its last entries (the rest is not known). */
struct PRESET_PB_LIST
{
    int32_t model;
    uint16_t firstFirmware, lastFirmware; ///< major × 256 + minor, inclusive
    int32_t list;                         ///< 1: variant word set, 0: not
    int32_t count;
    const int16_t* first;
    int32_t firstCount;
    const int16_t* last;
    int32_t lastCount;

    /** The entry at `index` when it is known; -1 when it is not. */
    int32_t KnownEntry (int32_t index) const noexcept
    {
        if (index >= 0 && index < firstCount)
            return first[index];
        const int32_t fromEnd = count - 1 - index;
        if (index >= 0 && index < count && fromEnd < lastCount)
            return last[lastCount - 1 - fromEnd];
        return -1;
    }
};

extern const PRESET_PB_LIST kPresetPbLists[];
extern const int kPresetPbListCount;

/** The list of a model for a firmware word and list number, or null. */
inline const PRESET_PB_LIST* FindPresetPbList (int32_t model, uint32_t firmware, int32_t list) noexcept
{
    for (int i = 0; i < kPresetPbListCount; ++i)
    {
        const auto& l = kPresetPbLists[i];
        if (l.model == model && l.list == list && firmware >= l.firstFirmware && firmware <= l.lastFirmware)
            return &l;
    }
    return nullptr;
}
} // namespace family
