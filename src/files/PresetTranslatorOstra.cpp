/*
 * Converts a packed preset from one grid model to another and holds the index lookups that the
 * per-channel fixups share. A conversion checks and unpacks the source block, translates the grid,
 * then the block records, and finally packs the result and writes its header and checksum. The
 * grid pass must come first: it fills m_grid, which decides which records are carried over and
 * which block references survive. Log lines gathered on the way are written together when the
 * conversion ends, also on failure.
 */
#include "files/PresetTranslatorOstra.h"

#include "files/FamilyParamTables.h"
#include "files/FamilyTables.h"
#include "link/DeviceIdentity.h"
#include "skin/OrnUtilities.h"

#include <algorithm>
#include <cstring>

using namespace packedpreset;

namespace
{
std::span<uint8_t> bytesOf (juce::MemoryBlock& block) noexcept
{
    return { static_cast<uint8_t*> (block.getData()), block.getSize() };
}

// Low word first, matching writeU32: in a grid cell, bytes 0 and 1 hold the block id and the upper
// two the connections.
uint32_t readU32 (std::span<const uint8_t> bytes, size_t offset) noexcept
{
    return (uint32_t) ReadU16 (bytes, offset) | ((uint32_t) ReadU16 (bytes, offset + 2) << 16);
}

void writeU32 (std::vector<uint8_t>& bytes, size_t offset, uint32_t value) noexcept
{
    WriteU16 (bytes, offset, (uint16_t) (value & 0xFFFF));
    WriteU16 (bytes, offset + 2, (uint16_t) (value >> 16));
}

/** The latin-1 name up to its first NUL. */
juce::String nameOf (const uint8_t* name)
{
    int length = 0;
    // A name that fills the whole field has no NUL, so the field size has to end the loop.
    while (length < (int) kNameSize && name[length] != 0)
        ++length;
    return Latin1ToString (name, length);
}

// Size of a block's record in 16-bit words: 30 parameters in 4 channels cost 120 plus the header.
// An id without a type row costs the header alone.
int32_t costOf (int model, int32_t effectId)
{
    const auto* info = family::GetModelTypeInfo (model, family::TypeOfIdForModel (model, effectId));
    const int64_t values = info != nullptr ? (int64_t) info->paramCount * info->channels : 0;
    return (int32_t) values + kRecordHeaderWords;
}
} // namespace

//==============================================================================
PresetTranslatorOstra::PresetTranslatorOstra (const juce::String& logFolder) : m_logFolder (logFolder) {}

PresetTranslatorOstra::~PresetTranslatorOstra()
{
    m_log.reset();
    m_grid.Clear();
}

// An empty or relative folder yields an empty File, which WriteLog takes as logging being switched
// off.
juce::File PresetTranslatorOstra::GetLogFile() const
{
    if (m_logFolder.isEmpty() || ! juce::File::isAbsolutePath (m_logFolder))
        return {};
    return juce::File (m_logFolder).getChildFile (kLogFileName);
}

void PresetTranslatorOstra::WriteLog (const juce::String& line)
{
    if (m_collectLog)
    {
        m_pendingLog.add (line);
        return;
    }
    if (m_log == nullptr)
    {
        const auto file = GetLogFile();
        if (file == juce::File())
            return;
        file.getParentDirectory().createDirectory();
        m_log = std::make_unique<juce::FileLogger> (file, juce::String(), 128 * 1024);
    }
    m_log->logMessage (line);
}

// Collecting must be switched off before WriteLog is called, or the joined text would go straight
// back into m_pendingLog.
void PresetTranslatorOstra::FlushLog()
{
    m_collectLog = false;
    if (m_pendingLog.isEmpty())
        return;
    const auto text = m_pendingLog.joinIntoString (juce::newLine);
    m_pendingLog.clear();
    WriteLog (text);
}

//==============================================================================
bool PresetTranslatorOstra::Convert (uint8_t targetModel)
{
    // Grid targets go through the full translation, which itself reduces to a copy when source and
    // target model are equal.
    if (family::IsGridModel (targetModel))
        return TranslatePreset (m_sourceModel, targetModel);

    if (targetModel == 20 || targetModel == 21)
    {
        if (m_sourceModel != 20 && m_sourceModel != 21)
            return Fail (TranslatorErrorModel, TranslatorPhaseConversion);
        // Kept as the source's own model: the two are not translated into each other.
        return CopySource (m_sourceModel);
    }
    return PresetTranslator::Convert (targetModel);
}

// For family models this prepares m_source, not m_target: the block gets the model's preset size,
// and Convert later reads both it and m_sourceModel.
bool PresetTranslatorOstra::InitTarget (uint8_t model)
{
    if (! family::IsFamilyModel (model))
        return PresetTranslator::InitTarget (model);
    m_source.setSize ((size_t) family::GetModelConstants (model).presetSize);
    m_source.fillWith (0xFF);
    m_sourceModel = model;
    return true;
}

// Counts just the entries added by this call; out may already hold others, which are kept.
int32_t PresetTranslatorOstra::ListReferences (juce::Array<int32_t>& out)
{
    const int before = out.size();
    GetBlockSlots (out);
    return out.size() - before;
}

// Returns false only for a model outside the family. A block with a bad checksum or one that does
// not unpack gives true and adds nothing, so success does not mean that entries were found.
bool PresetTranslatorOstra::GetBlockSlots (juce::Array<int32_t>& out)
{
    const int model = m_sourceModel;
    if (! family::IsFamilyModel (model))
        return false;
    const auto& c = family::GetModelConstants (model);
    const std::span<const uint8_t> block = bytesOf (m_source);
    if (! ChecksumHolds (block, (size_t) c.presetSize))
        return true;
    std::vector<uint8_t> data;
    if (Unpack (block, data) != PackResult::ok)
        return true;

    if (family::IsGridModel (model))
    {
        // Adds whole cell words, empty cells and connection bits included; the block id is the low
        // 16 bits.
        for (int i = 0; i < c.gridCells; ++i)
            out.add ((int32_t) readU32 (data, kGridOffset + 4 * (size_t) i));
        return true;
    }

    // Walks the records until id 0, block 206 or the end of the data. A record is its header plus
    // params * channels words, so 20 parameters in 2 channels put the next one 40 words behind the
    // header.
    size_t offset = kSmallModelRecordsOffset;
    for (;;)
    {
        if (data.size() < offset + (size_t) kSmallModelHeaderWords * 2)
            return true;
        const auto id = ReadU16 (data, offset);
        if (id == 0)
            return true;
        const size_t params = ReadU16 (data, offset + 10), channels = ReadU16 (data, offset + 12);
        const size_t words = (size_t) kSmallModelHeaderWords + params * channels;
        if (id == 206)
        {
            // Values 15 to 18 are read below, so at least 19 must be present, and the whole record
            // has to lie within the data.
            if (params * channels < 19 || data.size() < offset + words * 2)
                return true;
            for (size_t v = 15; v <= 18; ++v)
                out.add ((int32_t) ReadU16 (data, offset + ((size_t) kSmallModelHeaderWords + v) * 2));
            return true;
        }
        offset += words * 2;
    }
}

//==============================================================================
void PresetTranslatorOstra::ResetTranslation()
{
    // Drops what an earlier conversion derived from its source. m_source and the pending log lines
    // stay.
    m_sourceVersion = m_sourceMagic = m_sourceChecksum = 0;
    m_unpackedSource.clear();
    m_unpackedTarget.clear();
    m_readCursor = m_writeCursor = 0;
    m_sourceGrid.clear();
    m_grid.Clear();
    m_presetWord = 0;
    std::memset (m_name, 0, sizeof (m_name));
    std::memset (m_presetArea, 0, sizeof (m_presetArea));
}

bool PresetTranslatorOstra::TranslatePreset (uint8_t sourceModel, uint8_t targetModel)
{
    m_collectLog = true;
    // The destructor runs on each return below, so the collected lines are written even when the
    // conversion stops early.
    const struct Flush
    {
        PresetTranslatorOstra& t;
        ~Flush() { t.FlushLog(); }
    } flush { *this };

    const auto& cs = family::GetModelConstants (sourceModel);
    const auto& ct = family::GetModelConstants (targetModel);
    ResetTranslation();

    if (sourceModel == targetModel)
        return CopySource (sourceModel);

    if (! family::IsGridModel (sourceModel) || ! family::IsGridModel (targetModel))
        return Fail (TranslatorErrorModel, TranslatorPhaseConversion);

    m_target.setSize ((size_t) ct.presetSize);
    m_target.fillWith (0);

    const std::span<const uint8_t> source = bytesOf (m_source);
    // A short block must be turned away before the header fields and the checksum are read from
    // it.
    if (source.size() < (size_t) cs.presetSize)
        return false;
    const PACKED_PRESET header { source };
    m_sourceVersion = header.Version();
    m_sourceMagic = header.Magic();
    m_sourceChecksum = header.StoredChecksum();
    if (! ChecksumHolds (source, (size_t) cs.presetSize))
        return false;

    // Chosen once, before any block is translated, because the index maps and the version windows
    // of the fixups depend on it.
    m_targetVersion = family::ChooseTargetVersion (sourceModel, targetModel, m_sourceVersion);
    std::memcpy (m_name, header.NameField(), kNameSize);
    WriteLog ("Translating " + LookupIdString (family::kFamilyModelNames, sourceModel) + " preset: " + nameOf (m_name));

    // The stored length may be anything: the block's own preset size bounds the decoding.
    if (Unpack (source.first ((size_t) cs.presetSize), m_unpackedSource) != PackResult::ok)
        return Fail (TranslatorErrorCorruptStream, TranslatorPhaseData);
    if (m_unpackedSource.size() > (size_t) cs.unpackedCapacity)
        return Fail (TranslatorErrorTooLarge, TranslatorPhaseData);

    // The records follow the grid directly. At least the ending 0 word must be there, hence the
    // extra 2 bytes; the reads at fixed offsets further down rely on this size test.
    const size_t recordsOffset = kGridOffset + (size_t) cs.gridBytes;
    if (m_unpackedSource.empty())
    {
        // No packed data: an empty grid and no records.
        m_unpackedSource.assign (recordsOffset + 2, 0);
    }
    else if (m_unpackedSource.size() < recordsOffset + 2)
    {
        return Fail (TranslatorErrorParse, TranslatorPhaseData);
    }

    m_presetWord = readU32 (m_unpackedSource, 0);
    std::memcpy (m_presetArea, m_unpackedSource.data() + kPresetWordSize, kPresetAreaSize);
    m_sourceGrid.resize ((size_t) cs.gridCells);
    for (size_t i = 0; i < m_sourceGrid.size(); ++i)
        m_sourceGrid[i] = readU32 (m_unpackedSource, kGridOffset + 4 * i);
    m_readCursor = recordsOffset;

    auto pairCost = [targetModel] (int32_t id) {
        const auto* info = family::GetModelTypeInfo (targetModel, family::TypeOfIdForModel (targetModel, id));
        return info != nullptr ? (int64_t) info->channels * info->paramCount : 0;
    };
    // Blocks 2, 3, 200 and 201 are charged before any grid cell is looked at, with 3 counted 32
    // times. pairCost leaves out the header words that costOf adds.
    const int64_t budgetStart = ct.baseReserve + pairCost (2) + 32 * pairCost (3) + pairCost (200) + pairCost (201);

    if (! TranslateGrid (sourceModel, targetModel, budgetStart))
        return false;

    // Allocated at full capacity and zeroed: the record pass uses the size as its limit, and the
    // ending word is already in place.
    m_unpackedTarget.assign ((size_t) ct.unpackedCapacity, 0);
    writeU32 (m_unpackedTarget, 0, m_presetWord);
    std::memcpy (m_unpackedTarget.data() + kPresetWordSize, m_presetArea, kPresetAreaSize);
    size_t write = kGridOffset;
    for (auto* record : m_grid.blocks)
    {
        writeU32 (m_unpackedTarget, write, static_cast<GRID_CELL_RECORD*> (record)->cellWord);
        write += 4;
    }

    if (! TranslateRecords (sourceModel, targetModel, recordsOffset, write))
        return false;

    // The ending 0 word (the buffer is zero already).
    if (write + 2 > m_unpackedTarget.size() || write + 2 > 0xFFFF)
        return Fail (TranslatorErrorTooLarge, TranslatorPhaseConversion);
    write += 2;
    m_writeCursor = write;

    auto target = bytesOf (m_target);
    if (Pack (std::span<const uint8_t> (m_unpackedTarget.data(), write), target) != PackResult::ok)
    {
        // Wipes whatever Pack may have written, so that no partial preset is left in m_target.
        m_target.fillWith (0);
        return Fail (TranslatorErrorTooLarge, TranslatorPhaseConversion);
    }
    m_unpackedTarget.resize (write);

    // The checksum is computed last, after version, magic and name are in the block; changing one
    // of them later would make it stale.
    WriteU16 (target, kVersionOffset, m_targetVersion);
    WriteU16 (target, kMagicOffset, m_sourceMagic);
    std::memcpy (target.data() + kNameOffset, m_name, kNameSize);
    WriteU16 (target, kChecksumOffset, Checksum (target, (size_t) ct.presetSize));
    m_targetModel = targetModel;
    return true;
}

//==============================================================================
struct PresetTranslatorOstra::GridPass
{
    PresetTranslatorOstra& owner;
    int targetModel;
    // Governs Admit alone; moveIn tests the budget regardless.
    bool budgetApplies;
    // Running cost in 16-bit words, starting at budgetStart. The budget is half the unpacked
    // capacity, which is counted in bytes. A block that would bring total up to the budget exactly
    // is already refused.
    int64_t total;
    int64_t budget;

    void Add (uint32_t word) { owner.m_grid.blocks.add (new GRID_CELL_RECORD (word)); }

    /** A free shunt with the cell's connections, or an empty cell when none is left. */
    uint32_t FreeShunt (uint32_t word) const
    {
        const auto shunt = owner.m_grid.GetFreeShuntId();
        return (word & 0xFFFF0000u) | (uint32_t) (shunt < 0 ? 0 : shunt);
    }

    void Remove (int32_t id, const char* why)
    {
        // Writes the log line and nothing else; the caller decides what becomes of the cell.
        owner.WriteLog ("- Removing " + family::GetEffectInstanceNameWide (id) + why);
    }

    /** Whether a block may go into the target: compatible and within budget; logs why not. */
    bool Admit (int32_t id)
    {
        // Compatibility comes first, so a block the target lacks does not use up budget. The cost
        // is added once the block is accepted, which makes earlier cells win when space runs
        // short.
        if (! family::IsCompatibleWithModel (targetModel, id))
        {
            Remove (id, ": not compatible with device.");
            return false;
        }
        if (budgetApplies)
        {
            const int64_t cost = costOf (targetModel, id);
            if (total + cost >= budget)
            {
                Remove (id, ": effect exceeds parameter space.");
                return false;
            }
            total += cost;
        }
        return true;
    }

    /** The target cell word for a source cell word that keeps its place. */
    uint32_t Place (uint32_t word)
    {
        const int32_t id = (int32_t) (word & 0xFFFF);
        if (id == 0)
            return word;
        // Shunts get a new id from the target grid instead of keeping the source's. A refused
        // block also turns into a shunt, so the connections running through its cell are
        // preserved.
        if (id >= kFirstShuntId && id <= kLastShuntId)
            return FreeShunt (word);
        return Admit (id) ? word : FreeShunt (word);
    }
};

bool PresetTranslatorOstra::TranslateGrid (int sourceModel, int targetModel, int64_t budgetStart)
{
    const auto& cs = family::GetModelConstants (sourceModel);
    const auto& ct = family::GetModelConstants (targetModel);
    const bool budget = targetModel == 17 || (targetModel == 18 && sourceModel == 16);
    GridPass pass { *this, targetModel, budget, budgetStart, (int64_t) ct.unpackedCapacity / 2 };

    // The grid is stored column by column: with 6 rows, column 2 row 3 is cell 15. The target
    // cells are added in the same order.
    auto sourceCell = [&] (int column, int row) { return m_sourceGrid[(size_t) (column * cs.rows + row)]; };

    if (targetModel != 17)
    {
        for (int c = 0; c < ct.columns; ++c)
            for (int r = 0; r < ct.rows; ++r)
            {
                if (c < cs.columns && r < cs.rows)
                    pass.Add (pass.Place (sourceCell (c, r)));
                else
                    pass.Add (0);
            }
        return true;
    }

    // Model 17 from a 6 × 14 grid: the cells that have a place first, then the
    // rest moved into empty cells.
    for (int c = 0; c < ct.columns; ++c)
        for (int r = 0; r < ct.rows; ++r)
            pass.Add (pass.Place (sourceCell (c, r)));

    // Finds a new cell for a block from outside the target's area. Shunts are dropped, since they
    // only carried connections at their old place. With no empty cell left, the block is not
    // placed and its cost is not charged.
    auto moveIn = [&] (uint32_t word) {
        const int32_t id = (int32_t) (word & 0xFFFF);
        if (id == 0 || (id >= kFirstShuntId && id <= kLastShuntId))
            return;
        if (! family::IsCompatibleWithModel (targetModel, id))
        {
            pass.Remove (id, ": not compatible with device.");
            return;
        }
        const int64_t cost = costOf (targetModel, id);
        if (pass.total + cost >= pass.budget)
        {
            pass.Remove (id, ": effect exceeds parameter space.");
            return;
        }
        for (auto* record : m_grid.blocks)
        {
            auto* cell = static_cast<GRID_CELL_RECORD*> (record);
            if ((cell->cellWord & 0xFFFF) == 0)
            {
                // Just the id is stored, because the old connection bits describe a different
                // position. cellWord and effectId hold the same id and must change together.
                cell->cellWord = (uint32_t) id;
                cell->effectId = (int16_t) id;
                pass.total += cost;
                return;
            }
        }
    };
    // Runs after the loop above so that blocks keeping their place have first claim on both cells
    // and budget.
    for (int c = 0; c < cs.columns; ++c)
        for (int r = 0; r < cs.rows; ++r)
            if (c >= ct.columns || r >= ct.rows)
                moveIn (sourceCell (c, r));
    return true;
}

//==============================================================================
bool PresetTranslatorOstra::TranslateRecords (int sourceModel, int targetModel, size_t recordsOffset, size_t& write)
{
    const auto& ct = family::GetModelConstants (targetModel);
    const std::span<const uint8_t> data (m_unpackedSource);
    juce::StringArray approximated;
    bool presetPbCleared = false;

    size_t offset = recordsOffset;
    std::vector<uint16_t> values;
    for (;;)
    {
        PRESET_BLOCK_RECORD record;
        bool ended = false;
        // A false return has two meanings: with ended set the list finished normally, without it
        // the record is malformed.
        if (! ReadRecord (data, offset, record, ended))
        {
            if (ended)
                break;
            return Fail (TranslatorErrorParse, TranslatorPhaseData);
        }
        // Advanced before the decision to emit, so that a skipped record does not stall the loop.
        offset += record.WordCount() * 2;
        m_readCursor = offset;

        const int32_t id = record.effectId;
        const int32_t type = family::EffectIdToTypeIndexWide (record.effectId);
        const int32_t P = record.paramCount, C = record.channelCount;
        bool emit = false;
        // Low ids are not tied to a grid cell and pass. 199 to 201 depend on the target model, and
        // the rest must have survived the grid pass, so a removed block loses its record too.
        if (id > 0 && id < ct.fixedBlockLimit)
            emit = true;
        else if (id == 199 || id == 200 || id == 201)
            emit = family::IsCompatibleWithModel (targetModel, id);
        else
            emit = m_grid.Contains ((int16_t) id);
        if (! emit)
            continue;

        // One index map serves all channels of the record. count can differ from P, because the
        // target may number the parameters differently.
        const int32_t count = MapBlockIndices (targetModel, sourceModel, m_targetVersion, m_sourceVersion, type, P,
                                               m_indexMap);
        const size_t words = (size_t) kRecordHeaderWords + (size_t) count * (size_t) C;
        // Zeroed so that target positions without a source value hold 0, which fixAmplifier relies
        // on for its default.
        m_scratch.assign (words, 0);
        // The first 21 header words are copied as they are; the two counts after them must
        // describe the new layout instead.
        for (size_t w = 0; w <= 20; ++w)
            m_scratch[w] = record.Word (data, w);
        m_scratch[21] = (uint16_t) count;
        m_scratch[22] = (uint16_t) C;

        TRANSLATION_NOTES notes;
        values.resize ((size_t) P);
        for (int32_t k = 0; k < C; ++k)
        {
            for (int32_t j = 0; j < P; ++j)
                values[(size_t) j] = record.Value (data, k, j);
            // Channels are laid out with the target's stride: with count = 40, channel 2 starts 80
            // words behind the header.
            TranslateBlockParams (targetModel, sourceModel, m_targetVersion, m_sourceVersion, (uint16_t) id, P,
                                  values.data(), m_scratch.data() + kRecordHeaderWords + (size_t) k * (size_t) count,
                                  count, &m_grid, &notes, m_indexMap.data());
        }
        if (notes.approximated)
            approximated.add (family::GetEffectInstanceNameWide (id));
        presetPbCleared = presetPbCleared || notes.presetPbCleared;

        // The extra 2 bytes keep room for the ending word.
        if (write + words * 2 + 2 > m_unpackedTarget.size())
            return Fail (TranslatorErrorTooLarge, TranslatorPhaseConversion);
        for (auto w : m_scratch)
        {
            WriteU16 (m_unpackedTarget, write, w);
            write += 2;
        }
    }

    for (const auto& name : approximated)
        WriteLog ("- Approximating " + name + ": parameter map not supplied.");
    if (presetPbCleared)
        WriteLog ("- Clearing Preset PB switches: function list not supplied.");
    return true;
}

//==============================================================================
uint16_t PresetTranslatorOstra::GetPresetVersion (const DEVICE_INFO& firmware)
{
    return GetPresetVersion ((int32_t) firmware.firmwareMajor, (int32_t) firmware.firmwareMinor, firmware.modelId);
}

uint16_t PresetTranslatorOstra::GetPresetVersion (int32_t major, int32_t minor, uint8_t model)
{
    return family::PresetVersionForFirmware (model, major, minor);
}

void PresetTranslatorOstra::GetFirmwareForPresetVersion (int model, int32_t version, int32_t& major, int32_t& minor)
{
    family::FirmwareForPresetVersion (model, version, major, minor);
}

namespace
{
// Ids above 1023 on grid models, or above 211 on 20 and 21, are taken as type 6 without a lookup.
// For other models the null row makes both count functions return 0.
const EFFECT_TYPE_INFO* typeRowFor (int model, int32_t effectId)
{
    int32_t type = 0;
    if (family::IsGridModel (model))
        type = effectId > 1023 ? 6 : family::TypeOfIdForModel (model, effectId);
    else if (model == 20 || model == 21)
        type = effectId > 211 ? 6 : family::TypeOfIdForModel (model, effectId);
    else
        return nullptr;
    return family::GetModelTypeInfo (model, type);
}
} // namespace

int32_t PresetTranslatorOstra::GetChannelCountForModel (int model, int32_t effectId)
{
    const auto* row = typeRowFor (model, effectId);
    return row != nullptr ? row->channels : 0;
}

int32_t PresetTranslatorOstra::GetParamCountForModel (int model, int32_t effectId)
{
    const auto* row = typeRowFor (model, effectId);
    return row != nullptr ? row->paramCount : 0;
}

//==============================================================================
namespace
{
enum class ColumnSet
{
    six,
    four,
    two
};

// Picks how finely a type's numbering is split: per model for 10, 12, 13 and 60, into four columns
// for 2, 3 and negative types, and into grid models against 20 and 21 for the rest.
ColumnSet columnSetOf (int32_t type) noexcept
{
    if (type == 10 || type == 12 || type == 13 || type == 60)
        return ColumnSet::six;
    if (type == 2 || type == 3 || type < 0)
        return ColumnSet::four;
    return ColumnSet::two;
}

int columnOf (ColumnSet set, int model, uint16_t version) noexcept
{
    switch (set)
    {
        case ColumnSet::six:
            switch (model)
            {
                case 16: return 0;
                case 17: return 1;
                // Model 18 has two columns here, so even 18 to 18 needs the table when the
                // versions lie on both sides of 297.
                case 18: return version <= 297 ? 2 : 3;
                case 20: return 4;
                case 21: return 5;
                default: return -1;
            }
        case ColumnSet::four: return family::FourColumnOf (model);
        case ColumnSet::two: return family::IsGridModel (model) ? 0 : (model == 20 || model == 21 ? 1 : -1);
    }
    return -1;
}
} // namespace

// Finds the first row with sourceIndex in the source's column and returns the target's cell; -1
// means no counterpart. Equal columns or a missing table leave the index unchanged: type 7 from
// model 16 to 18 uses column 0 on both sides, so 5 stays 5.
int32_t PresetTranslatorOstra::MapParamIndex (int targetModel, int sourceModel, uint16_t targetVersion,
                                              uint16_t sourceVersion, int32_t type, int32_t sourceIndex)
{
    const auto set = columnSetOf (type);
    const int t = columnOf (set, targetModel, targetVersion);
    const int s = columnOf (set, sourceModel, sourceVersion);
    if (t < 0 || s < 0)
        return -1;
    if (t == s)
        return sourceIndex;
    const auto* table = type >= 0 && type <= 60 ? family::FindParamTable (type) : nullptr;
    if (table == nullptr)
        return sourceIndex;
    for (int32_t row = 0; row < table->rows; ++row)
        if (table->Cell (row, s) == sourceIndex)
            return table->Cell (row, t);
    return -1;
}

// Repeats the column and table choice of MapParamIndex to tell whether that lookup reads a
// placeholder column, so the two must be changed together.
bool PresetTranslatorOstra::UsesPlaceholderMap (int targetModel, int sourceModel, uint16_t targetVersion,
                                                uint16_t sourceVersion, int32_t type)
{
    const auto set = columnSetOf (type);
    const int t = columnOf (set, targetModel, targetVersion);
    const int s = columnOf (set, sourceModel, sourceVersion);
    if (t < 0 || s < 0 || t == s)
        return false;
    const auto* table = type >= 0 && type <= 60 ? family::FindParamTable (type) : nullptr;
    return table != nullptr && (table->IsPlaceholder (t) || table->IsPlaceholder (s));
}

// Returns the target's channel length, one past the highest mapped index: results 0, 2, -1 and 5
// give 6. Entries of -1 stay in out and are skipped during the move. If nothing maps, the length
// is 0.
int32_t PresetTranslatorOstra::MapBlockIndices (int targetModel, int sourceModel, uint16_t targetVersion,
                                                uint16_t sourceVersion, int32_t type, int32_t paramCount,
                                                std::vector<int32_t>& out)
{
    out.resize ((size_t) std::max (0, paramCount));
    int32_t largest = -1;
    for (int32_t j = 0; j < paramCount; ++j)
    {
        out[(size_t) j] = MapParamIndex (targetModel, sourceModel, targetVersion, sourceVersion, type, j);
        largest = std::max (largest, out[(size_t) j]);
    }
    return largest + 1;
}

// Same length as MapBlockIndices gives, for callers that do not need the map itself.
int32_t PresetTranslatorOstra::GetTargetParamCount (int targetModel, int sourceModel, uint16_t targetVersion,
                                                    uint16_t sourceVersion, int32_t type, int32_t paramCount)
{
    int32_t largest = -1;
    for (int32_t j = 0; j < paramCount; ++j)
        largest = std::max (largest, MapParamIndex (targetModel, sourceModel, targetVersion, sourceVersion, type, j));
    return largest + 1;
}
