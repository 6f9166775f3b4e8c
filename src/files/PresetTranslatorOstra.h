#pragma once
// The family's preset translator: converts the stored preset of one model of
// the family (16 Orbis Neo, 17 TK7, 18 RW2; 20 HB6 and 21 GN2 are only
// copied) into the stored preset of another, and writes what it had to drop
// or approximate to "preset_translator.log".
//
// Typical use (one thread at a time per instance):
//   translator.LoadSysex (dump, dumpModel);      // the base class reads the dump
//   if (translator.Convert (unitModel))          // source block -> target block
//       translator.BuildSysex (outDump);         // target block as a dump of unitModel
// An empty preset of a model: InitTarget (model), then Convert (model).
//
// The block-level operations (channel and parameter counts, parameter-index
// mapping, per-channel translation, version lookups) are static: the block
// library and the bundle code use them without a loaded preset.
#include "files/PackedPreset.h"
#include "model/EffectIdList.h"
#include "model/PresetTranslator.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>
#include <vector>

struct DEVICE_INFO;

/** One cell of the translated grid: the cell word (low 16 bits the effect id,
    high 16 bits the cell's input connections). */
struct GRID_CELL_RECORD : EFFECT_ID_RECORD
{
    explicit GRID_CELL_RECORD (uint32_t word) noexcept : EFFECT_ID_RECORD ((int16_t) (word & 0xFFFF)), cellWord (word) {}
    uint32_t cellWord;
};

/** What a block translation had to guess; the translator logs it after the
    grid's lines. */
struct TRANSLATION_NOTES
{
    bool approximated = false;   ///< a parameter map whose values are placeholders was used
    bool presetPbCleared = false; ///< a footswitch function was cleared for want of its list
};

class PresetTranslatorOstra : public PresetTranslator
{
public:
    /** The translation log goes to "preset_translator.log" in `logFolder`; an
        empty folder writes no log. */
    explicit PresetTranslatorOstra (const juce::String& logFolder);
    ~PresetTranslatorOstra() override;

    /** Targets 16 to 18: TranslatePreset. Targets 20 and 21: a copy of a 20 or
        21 source that keeps the source's model (error 4, 4 otherwise). Other
        targets: the base class. */
    bool Convert (uint8_t targetModel) override;

    /** Models 16 to 21 (not 19): the source becomes an empty block of the
        model's preset size (all 0xFF). Other models: the base class. */
    bool InitTarget (uint8_t model) override;

    /** The block slots of the loaded source (see GetBlockSlots); answers how
        many entries were added. */
    int32_t ListReferences (juce::Array<int32_t>& out) override;

    /** Models 16 to 18: the source grid's cell words; 20 and 21: the four slot
        words of its first record of effect id 206. True for these models even
        when the block is short or its checksum fails (nothing is added then);
        false for any other model. */
    bool GetBlockSlots (juce::Array<int32_t>& out);

    /** The conversion among models 16 to 18. False without touching the error
        pair when the source is short or its checksum fails; false with the
        error pair set when the source is not a model 16-18 block, its packed
        data or records are broken, or the result would not fit the target. */
    bool TranslatePreset (uint8_t sourceModel, uint8_t targetModel);

    /** Appends one line to the translation log (created on first use). */
    void WriteLog (const juce::String& line);

    /** The log file this instance writes to (empty folder: a default File). */
    juce::File GetLogFile() const;

    //==========================================================================
    // Block-level operations; no instance needed.

    /** Preset data version of a model's firmware (bit 6 of the major is cleared). */
    static uint16_t GetPresetVersion (const DEVICE_INFO& firmware);
    static uint16_t GetPresetVersion (int32_t firmwareMajor, int32_t firmwareMinor, uint8_t modelId);

    /** Channel and parameter count of the effect id's type on the model (ids
        from 1024 on 16-18, above 211 on 20-21: the shunt row; unlisted ids: row
        0); 0 for other models. */
    static int32_t GetChannelCountForModel (int model, int32_t effectId);
    static int32_t GetParamCountForModel (int model, int32_t effectId);

    /** The target model's index of a source parameter, or -1. */
    static int32_t MapParamIndex (int targetModel, int sourceModel, uint16_t targetVersion, uint16_t sourceVersion,
                                  int32_t effectType, int32_t sourceIndex);

    /** Whether mapping the type from the source to the target model goes
        through a column whose values are placeholders. */
    static bool UsesPlaceholderMap (int targetModel, int sourceModel, uint16_t targetVersion, uint16_t sourceVersion,
                                    int32_t effectType);

    /** 1 + the largest target index of the source indices 0 to P - 1 (0 when none maps). */
    static int32_t GetTargetParamCount (int targetModel, int sourceModel, uint16_t targetVersion,
                                        uint16_t sourceVersion, int32_t effectType, int32_t paramCount);

    /** Converts one channel: `sourceValues` holds its P values, `targetValues`
        (zero-filled by the caller) takes at most `targetCapacity` values; the
        generic index move, then the type's fix-up. `grid` is the translated
        grid or null; `notes` (optional) tells what was guessed. */
    static void TranslateBlockParams (int targetModel, int sourceModel, uint16_t targetVersion, uint16_t sourceVersion,
                                      uint16_t effectId, int32_t paramCount, const uint16_t* sourceValues,
                                      uint16_t* targetValues, int32_t targetCapacity, const EFFECT_ID_LIST* grid,
                                      TRANSLATION_NOTES* notes = nullptr);

    /** The same with the index move given: `indexMap[i]` is MapParamIndex of
        source index i (as MapBlockIndices gives), so that the channels of one
        block share one look-up. */
    static void TranslateBlockParams (int targetModel, int sourceModel, uint16_t targetVersion, uint16_t sourceVersion,
                                      uint16_t effectId, int32_t paramCount, const uint16_t* sourceValues,
                                      uint16_t* targetValues, int32_t targetCapacity, const EFFECT_ID_LIST* grid,
                                      TRANSLATION_NOTES* notes, const int32_t* indexMap);

    /** MapParamIndex of every source index 0 to P - 1 into `out`; answers the
        target parameter count (1 + the largest index, 0 when none maps). */
    static int32_t MapBlockIndices (int targetModel, int sourceModel, uint16_t targetVersion, uint16_t sourceVersion,
                                    int32_t effectType, int32_t paramCount, std::vector<int32_t>& out);

    /** How a footswitch function value was mapped. */
    enum class PbMapping
    {
        mapped,   ///< `index` is the target's function value
        failed,   ///< the known entries say the target cannot take it
        unknown   ///< the lists that would decide are not known
    };

    /** The footswitch function value of a switch in the target's list; false
        when it cannot be mapped (or the lists that would decide are not known). */
    static bool MapPresetPbFunction (bool variant, int sourceModel, uint16_t sourceVersion, int32_t value,
                                     int targetModel, uint16_t targetVersion, int32_t& index);
    static PbMapping MapPresetPbFunctionKnown (bool variant, int sourceModel, uint16_t sourceVersion, int32_t value,
                                               int targetModel, uint16_t targetVersion, int32_t& index);

    /** The firmware a model's preset version belongs to (major, minor). */
    static void GetFirmwareForPresetVersion (int model, int32_t presetVersion, int32_t& major, int32_t& minor);

    /** The value maps (target model, source model, value) → value or -1; see FamilyTables.h. */
    static int32_t MapCompressorGateValue (int targetModel, int sourceModel, int32_t value);
    static int32_t MapCompressorValue (int targetModel, int sourceModel, int32_t value);
    static int32_t MapControllersValue (int targetModel, int sourceModel, int32_t value);
    static int32_t MapMultiplexerValue (int targetModel, int sourceModel, int32_t value);
    static int32_t MapModifierSourceValue (int targetModel, int sourceModel, int32_t value);
    static int32_t MapPitchValue (int targetModel, int sourceModel, int32_t value);
    static int32_t MapMultiDelayValue (int targetModel, int sourceModel, int32_t value);
    static void MapDriveValues (int targetModel, int sourceModel, int32_t value, int32_t subValue, int32_t& first,
                                int32_t& second);

    /** The three rescales of values whose scale changed (Pitch Shifter 57, Gate / Expander 1, Input 3). */
    static uint16_t RescalePitch (uint16_t value) noexcept;
    static uint16_t RescaleGate (uint16_t value) noexcept;
    static uint16_t RescaleInput (uint16_t value) noexcept;

    //==========================================================================
    // What the last translation worked with, for callers and tests.
    uint16_t GetTargetVersion() const noexcept { return m_targetVersion; }
    uint16_t GetSourceVersion() const noexcept { return m_sourceVersion; }
    const EFFECT_ID_LIST& GetTranslatedGrid() const noexcept { return m_grid; }
    const std::vector<uint8_t>& GetUnpackedSource() const noexcept { return m_unpackedSource; }
    const std::vector<uint8_t>& GetUnpackedTarget() const noexcept { return m_unpackedTarget; }

    static constexpr const char* kLogFileName = "preset_translator.log";

private:
    struct GridPass;

    void ResetTranslation();
    bool TranslateGrid (int sourceModel, int targetModel, int64_t budgetStart);
    bool TranslateRecords (int sourceModel, int targetModel, size_t recordsOffset, size_t& writeOffset);

    // Source header copies.
    uint16_t m_sourceVersion = 0, m_sourceMagic = 0, m_sourceChecksum = 0;
    std::vector<uint8_t> m_unpackedSource;
    size_t m_readCursor = 0;
    uint16_t m_targetVersion = 0;
    uint32_t m_presetWord = 0;
    uint8_t m_name[packedpreset::kNameSize] {};
    uint8_t m_presetArea[packedpreset::kPresetAreaSize] {};
    std::vector<uint32_t> m_sourceGrid;
    std::vector<uint8_t> m_unpackedTarget;
    size_t m_writeCursor = 0;
    EFFECT_ID_LIST m_grid;
    std::vector<uint16_t> m_scratch;

    juce::String m_logFolder;
    std::unique_ptr<juce::FileLogger> m_log;
    // A translation's lines go to the file together: one write instead of one per line.
    bool m_collectLog = false;
    juce::StringArray m_pendingLog;
    void FlushLog();
    std::vector<int32_t> m_indexMap;

    JUCE_DECLARE_NON_COPYABLE (PresetTranslatorOstra)
};
