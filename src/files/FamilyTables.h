#pragma once
// Constant tables of the device family (models 16 Orbis Neo, 17 TK7, 18 RW2,
// 20 HB6, 21 GN2) that the family preset translator works from: per-model
// constants, identifier and effect-type tables, the wide instance names, the
// version tables and the value maps. Model 17's identifier and type tables are
// the edited unit's own (model/EffectTypes). Lookups are linear and take the
// first matching row.
#include "model/EffectTypes.h"

#include <juce_core/juce_core.h>

#include <cstdint>

namespace family
{
constexpr int kModelNeo = 16, kModelTK7 = 17, kModelRW2 = 18, kModelHB6 = 20, kModelGN2 = 21;

/** One of the family's models the translator handles (16, 17, 18, 20, 21). */
inline bool IsFamilyModel (int model) noexcept
{
    return model == 16 || model == 17 || model == 18 || model == 20 || model == 21;
}
/** One of the three models that translate into one another. */
inline bool IsGridModel (int model) noexcept { return model >= 16 && model <= 18; }

struct MODEL_CONSTANTS
{
    int32_t presetSize;         ///< bytes of the stored block
    int32_t unpackedCapacity;   ///< bytes the unpacked data may take (the budget is half this, in words)
    int32_t rows, columns;      ///< grid shape (rows × columns cells)
    int32_t gridCells;
    int32_t gridBytes;
    int32_t baseReserve;        ///< words the budget starts from before the fixed blocks
    int32_t fixedBlockLimit;    ///< records of ids below this are always kept
    uint16_t latestVersion;
    int32_t versionColumn;      ///< column of the version-equivalence table, -1 none
};

/** The constants of a model; models outside the family take the last row. */
const MODEL_CONSTANTS& GetModelConstants (int model) noexcept;

/** The model's identifier table ({type, id} rows ended by type -1); null for other models. */
const EFFECT_ID_TYPE* GetIdentifierTable (int model) noexcept;

/** The model's type-table row for `type`; null when the model has no such row. */
const EFFECT_TYPE_INFO* GetModelTypeInfo (int model, int32_t type) noexcept;

/** Rows of the model's type table (61, 59, 61, 64, 64; 0 for other models). */
int GetModelTypeCount (int model) noexcept;

/** The id's type in the model's identifier table: ids from 1024 the shunt
    type 6, an id the table does not list type 0 (also for other models). */
int32_t TypeOfIdForModel (int model, int32_t effectId) noexcept;

/** The first id the model's identifier table lists for `type`, -1 when none. */
int32_t FirstIdOfTypeForModel (int model, int32_t type) noexcept;

/** Whether the model offers the effect id: its type has instances there and
    the id is among them. Id 0 always is. */
bool IsCompatibleWithModel (int model, int32_t effectId) noexcept;

/** Type of the id in the flagship's identifier table (0 to 60); ids above
    1023 give 6, an unlisted id or a type of 61 and above gives 0. */
int32_t EffectIdToTypeIndexWide (uint16_t effectId) noexcept;

/** "Shunt" for ids 1024 to 1087, else the wide instance name ("Amp 1",
    "Modifier 12", "NAM Player 2"); empty for an id the table does not list. */
juce::String GetEffectInstanceNameWide (int32_t effectId);

/** The family's wide instance-name table (ended by id -1). */
const ID_STRING* WideInstanceNames();

/** Model names used in the translation log ("Orbis Neo", "TK7", ...). */
extern const ID_STRING kFamilyModelNames[];

//==============================================================================
/** The type table of the family as given, per type, for models 16, 17, 18,
    20 and 21 (a count of -1: the model has no row). Model 17's column is what
    the unit's own table must hold. */
struct FAMILY_TYPE_ROW
{
    struct Counts
    {
        int32_t instances, channels, params;
        const char* name; ///< the model's own name where it differs, else null
    };
    int32_t type;
    const char* name;
    Counts models[5]; // 16, 17, 18, 20, 21
};
extern const FAMILY_TYPE_ROW kFamilyTypeRows[];
constexpr int kFamilyTypeRowCount = 64;

/** Index of a family model in the five-model columns above, -1 for others. */
int FamilyModelIndex (int model) noexcept;

//==============================================================================
// Preset data versions.

/** Version-equivalence rows: versions of models 16 | 17 | 18 | 20-21 that belong together. */
extern const uint16_t kVersionEquivalence[46][4];

struct FIRMWARE_VERSION_ROW
{
    uint16_t firmware; ///< major × 256 + minor
    uint16_t version;
};

/** The model's firmware-to-preset-version table and its row count (0 for other models). */
const FIRMWARE_VERSION_ROW* GetFirmwareVersionTable (int model, int& rows) noexcept;

/** The target version of a translation from S (of version `sourceVersion`) to T. */
uint16_t ChooseTargetVersion (int sourceModel, int targetModel, uint16_t sourceVersion) noexcept;

/** Preset version of a model's firmware (the beta bit 6 of the major is cleared). */
uint16_t PresetVersionForFirmware (int model, int32_t major, int32_t minor) noexcept;

/** The firmware that a model's preset version belongs to. */
void FirmwareForPresetVersion (int model, int32_t version, int32_t& major, int32_t& minor) noexcept;

//==============================================================================
// Value maps: lookups give -1 for a missing value or a model without a column.

/** Column of a model in the four-column maps: 16 → 0, 17 → 1, 18 → 2, 20 and 21 → 3; -1 otherwise. */
int FourColumnOf (int model) noexcept;

int32_t MapCompressorGateValue (int targetModel, int sourceModel, int32_t value) noexcept;
int32_t MapCompressorValue (int targetModel, int sourceModel, int32_t value) noexcept;
int32_t MapControllersValue (int targetModel, int sourceModel, int32_t value) noexcept;
int32_t MapMultiplexerValue (int targetModel, int sourceModel, int32_t value) noexcept;
int32_t MapCabinetValue (int targetModel, int sourceModel, int32_t value) noexcept;
int32_t MapModifierSourceValue (int targetModel, int sourceModel, int32_t value) noexcept;
int32_t MapPitchValue (int targetModel, int sourceModel, int32_t value) noexcept;
int32_t MapMultiDelayValue (int targetModel, int sourceModel, int32_t value) noexcept;

/** The drive-type map: `first` the converted value, `second` the sub-mode for
    model 20 (both -1 when nothing applies). */
void MapDriveValues (int targetModel, int sourceModel, int32_t value, int32_t subValue, int32_t& first,
                     int32_t& second) noexcept;
} // namespace family
