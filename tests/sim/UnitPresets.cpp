// The simulated unit's presets, scenes, channels, grid, modifiers and
// parameter descriptions: what the preset, scene and block jobs change and
// the definition jobs read.
#include "sim/SimulatedUnit.h"

#include "model/EffectTypes.h"

#include <algorithm>
#include <cstring>

namespace tk7sim
{
namespace
{

// Keeps the edited preset live in UnitState and swaps parts of it in and out as requests arrive.
// The live maps for parameters, channels and bypass hold what is active now; the values of an
// effect's other channels wait in otherChannels, and the tables of the other scenes in
// sceneChannels and sceneBypass. Channel changes therefore go through SelectChannel, which scene
// changes, scene copies and preset loads also rely on. AnswerContent serves one request by its
// sub-function, changing this state or filling the reply, while TakeBlockWrite gathers a block
// that arrives over several messages.
struct SceneTable
{
    std::map<uint32_t, uint32_t> channels, bypass;
};

SceneTable TableOf (const UnitState& s, int scene)
{
    // The stored entry of the current scene is refreshed only when the scene is left, so until
    // then its table has to come from the live maps.
    if (scene == s.currentScene)
        return { s.channels, s.bypass };
    return { s.sceneChannels[(size_t) scene], s.sceneBypass[(size_t) scene] };
}

void AssignTable (UnitState& s, int scene, const SceneTable& table)
{
    // A scene that is not active only needs its stored table replaced. The current one has to go
    // through SelectChannel, or the live parameters would still be those of the channel that was
    // active before.
    if (scene != s.currentScene)
    {
        s.sceneChannels[(size_t) scene] = table.channels;
        s.sceneBypass[(size_t) scene] = table.bypass;
        return;
    }
    for (auto& [effect, channel] : table.channels)
        SelectChannel (s, effect, channel);
    for (auto& [effect, bypass] : table.bypass)
        s.bypass[effect] = bypass;
}
/** A move of the unit's grid: modes 0-3 shift the one block at `position`
    left, right, up or down by `distance`, modes 4-7 its whole column (left,
    right) or row (up, down). The moved block or line lands on the target and
    the ones in between step one place toward where it came from. Cables of
    every moved cell are dropped, as the unit does. */
void MoveOnGrid (std::array<uint32_t, 48>& grid, uint32_t position, uint32_t mode, uint32_t distance)
{
    // A request that cannot be carried out leaves the grid as it is, and so does a target beyond
    // the edge further down: nothing is clipped or wrapped.
    if (position >= 48 || distance < 1 || mode > 7)
        return;
    // Cells are numbered down the columns, four rows each: position 5 is column 1, row 1.
    const int row = (int) position % 4, column = (int) position / 4, d = (int) distance;
    const bool alongRow = mode == 0 || mode == 1 || mode == 4 || mode == 5; // columns change
    // Odd modes move right or down, toward higher indexes; even modes move left or up.
    const bool toHigher = mode % 2 == 1;
    const int from = alongRow ? column : row;
    const int to = toHigher ? from + d : from - d;
    if (to < 0 || to >= (alongRow ? 12 : 4))
        return;
    const bool line = mode >= 4;

    // The shifting loop overwrites the starting cell first, so the moved block can only be taken
    // from this copy when it lands.
    std::array<uint32_t, 48> before = grid;
    std::array<bool, 48> moved {};
    // The first argument runs along the direction of the move and the second across it, so one
    // loop serves horizontal and vertical moves.
    auto cell = [&] (int line1, int across) { return alongRow ? line1 * 4 + across : across * 4 + line1; };
    // `across` walks the cells of one line: rows of a column, or columns of a row.
    const int acrossCount = alongRow ? 4 : 12;
    for (int across = 0; across < acrossCount; ++across)
    {
        // A single block moves only within its own row or column; a line move repeats the shift
        // for each cell of the line.
        if (! line && across != (alongRow ? row : column))
            continue;
        const int step = toHigher ? 1 : -1;
        // Block 5 moved right by 2 goes from column 1 to 3: cell 5 takes the content of 9, cell 9
        // that of 13, and then 13 receives the old 5.
        for (int k = from; k != to; k += step)
        {
            grid[(size_t) cell (k, across)] = before[(size_t) cell (k + step, across)];
            moved[(size_t) cell (k, across)] = true;
        }
        grid[(size_t) cell (to, across)] = before[(size_t) cell (from, across)];
        moved[(size_t) cell (to, across)] = true;
    }
    for (int i = 0; i < 48; ++i)
        if (moved[(size_t) i])
        {
            // The low 16 bits are the block id and the bits from 16 up are incoming cables, one
            // per row of the column before. Masking removes the cables that run into this cell.
            grid[(size_t) i] &= 0xFFFFu;
            // The cables leaving the cell are stored in the next column, as the bit of this cell's
            // row in each of its four cells. The last column has no next one, so the loop is
            // skipped there.
            for (int r = 0; r < 4 && i / 4 + 1 < 12; ++r)
                grid[(size_t) ((i / 4 + 1) * 4 + r)] &= ~(1u << (16 + i % 4));
        }
}
} // namespace

//==============================================================================
void SelectChannel (UnitState& s, uint32_t effect, uint32_t channel)
{
    // An effect with no entry counts as being on channel 0.
    const uint32_t old = s.channels.count (effect) != 0 ? s.channels[effect] : 0;
    s.channels[effect] = channel;
    if (old == channel)
        return;

    // The live parameters belong to the old channel, so they are parked under it before the new
    // channel's values come in. Anything parked there earlier is dropped first.
    auto& kept = s.otherChannels[{ effect, old }];
    kept.clear();
    // The map is sorted by effect and then parameter, so one effect's values lie next to each
    // other, starting at parameter 0.
    for (auto it = s.parameters.lower_bound ({ effect, 0 }); it != s.parameters.end() && it->first.first == effect;)
    {
        kept[it->first.second] = it->second;
        it = s.parameters.erase (it);
    }
    if (auto back = s.otherChannels.find ({ effect, channel }); back != s.otherChannels.end())
    {
        for (auto& [param, value] : back->second)
            s.parameters[{ effect, param }] = value;
        // The values are live again, so the parked copy goes; each channel's values are kept in
        // one place only. A channel without a parked copy starts with no values of its own.
        s.otherChannels.erase (back);
    }
}

void SelectScene (UnitState& s, int scene)
{
    if (scene == s.currentScene)
        return;
    // The target's table is copied out and the live maps are saved under the old scene before
    // anything is applied, because applying it changes those live maps.
    const auto table = TableOf (s, scene);
    s.sceneChannels[(size_t) s.currentScene] = s.channels;
    s.sceneBypass[(size_t) s.currentScene] = s.bypass;
    s.currentScene = scene;
    // Parameters belong to channels, not scenes: an effect on the same channel in both scenes
    // keeps its values. An effect missing from the table keeps its present channel and bypass.
    for (auto& [effect, channel] : table.channels)
        SelectChannel (s, effect, channel);
    for (auto& [effect, bypass] : table.bypass)
        s.bypass[effect] = bypass;
}

PresetContent TakePresetContent (const UnitState& s)
{
    // LoadPresetContent has to restore the same members; one added here but not there would carry
    // over from the preset loaded before.
    PresetContent c;
    c.sceneNames = s.sceneNames;
    c.grid = s.grid;
    c.parameters = s.parameters;
    c.channels = s.channels;
    c.bypass = s.bypass;
    c.scene = s.currentScene;
    c.sceneChannels = s.sceneChannels;
    c.sceneBypass = s.sceneBypass;
    c.otherChannels = s.otherChannels;
    c.blockData = s.blockData;
    c.modifiers = s.modifiers;
    return c;
}

void LoadPresetContent (UnitState& s, const PresetContent& c)
{
    s.sceneNames = c.sceneNames;
    s.grid = c.grid;
    s.parameters = c.parameters;
    s.channels = c.channels;
    s.bypass = c.bypass;
    // The live maps were saved while this scene was active, so it is restored first. SelectScene
    // then parks them under the right scene number before it brings in scene 0, and does nothing
    // if 0 was already active.
    s.currentScene = c.scene;
    s.sceneChannels = c.sceneChannels;
    s.sceneBypass = c.sceneBypass;
    s.otherChannels = c.otherChannels;
    s.blockData = c.blockData;
    s.modifiers = c.modifiers;
    SelectScene (s, 0); // a preset starts in its first scene
}

void SeedPresets (UnitState& s)
{
    // Each named preset gets stored content, so that a later preset change finds something to
    // load.
    for (int p = 0; p < (int) s.presetNames.size(); ++p)
        s.storedPresets[p] = SyntheticPresetContent (p);
    LoadPresetContent (s, s.storedPresets[s.currentPreset]);
    s.edited = false;
}

//==============================================================================
void SimulatedUnit::TakeBlockWrite (uint8_t function, const uint8_t* m, size_t n, bool accepted)
{
    auto& w = blockWrite;
    if (function == 0x74 && n >= 12)
    {
        // A new start message discards whatever an unfinished transfer had gathered, an earlier
        // refusal included.
        w = {};
        w.open = true;
        w.block = (int) GetSeptets (m, n, 6, 2);
        w.count = GetSeptets (m, n, 8, 2);
    }
    else if (function == 0x75 && w.open && n >= 10)
    {
        const size_t count = GetSeptets (m, n, 6, 2);
        // Words take three bytes each from byte 8 on, and the last two bytes of the message are
        // not data. With n = 16 two words fit, whatever count the message claims.
        for (size_t i = 0; i < count && 8 + 3 * i + 3 <= n - 2; ++i)
            w.words.push_back ((uint16_t) GetSeptets (m, n, 8 + 3 * i, 3));
    }
    // One refused message spoils the whole transfer, since the flag stays set until the next
    // start.
    w.refused = w.refused || ! accepted;
    if (function == 0x76 && w.open)
    {
        // The block is stored only if the number of words received is exactly the number announced
        // at the start; otherwise the old data stays.
        if (! w.refused && w.words.size() == w.count)
        {
            state.blockData[w.block] = w.words;
            if (w.block == (int) cabBlockId)
                SetCabBlockWords (state, w.words);
        }
        w.open = false;
    }
}

bool SimulatedUnit::AnswerContent (const Generic& q, Generic& r)
{
    auto& s = state;
    switch (q.subFunction)
    {
        case 22: // block channel
            if (q.value > 3)
                r.extra = statusOutOfRange;
            else
                SelectChannel (s, q.effect, q.value);
            return true;
        case 36: // scene
            if (q.value > 7)
                r.extra = statusOutOfRange;
            else
                SelectScene (s, (int) q.value);
            return true;
        case 38: // store
            if (q.value >= s.presetNames.size())
                r.extra = statusOutOfRange;
            else
            {
                // The current preset is stored whole, its name with it (the
                // name the status reports), whichever number it goes to.
                const int to = (int) q.value;
                // A loaded edit buffer brings its own name; without one the current preset's name
                // is used. The name is copied here, before the target's entry is overwritten.
                const auto name = s.editBuffer.empty() ? s.presetNames[(size_t) s.currentPreset] : s.editBufferName;
                s.storedPresets[to] = TakePresetContent (s);
                s.storedNumbers.push_back (to);
                if (! s.editBuffer.empty())
                {
                    // With an edit buffer its bytes become the target's dump. Without one the
                    // current preset's dump is copied, or built if it has none, and storing a
                    // preset onto itself leaves its dump alone.
                    s.presetData[to] = s.editBuffer;
                    s.writtenPresets.push_back (to);
                }
                else if (to != s.currentPreset)
                {
                    const auto current = s.presetData.find (s.currentPreset);
                    s.presetData[to] = current != s.presetData.end() ? current->second
                                                                     : NamedSyntheticPreset (s.currentPreset, name);
                }
                s.presetNames[(size_t) to] = name;
                s.edited = false;
                replyHoldMs = s.meters.storeDelayMs;
            }
            return true;
        case 39: // change preset
            if (q.value >= s.presetNames.size())
                r.extra = statusOutOfRange;
            else
            {
                // The foot controller is told both numbers, so this has to come before
                // currentPreset is overwritten.
                s.footController.ChangePreset (s.currentPreset, (int) q.value);
                s.currentPreset = (int) q.value;
                s.editBuffer.clear();
                if (auto stored = s.storedPresets.find (s.currentPreset); stored != s.storedPresets.end())
                    LoadPresetContent (s, stored->second);
                s.edited = false;
            }
            return true;

        case 28: // definition
        case 31: // value name
        {
            ParamDescription d;
            // A withheld definition is answered exactly like a parameter that does not exist.
            if (s.withheldDefinitions.count ({ q.effect, q.parameter }) != 0
                || ! DescribeParam (FindEffectIdType ((int32_t) q.effect), (int32_t) q.parameter, d))
            {
                r.extra = statusOutOfRange;
                return true;
            }
            if (q.subFunction == 28)
            {
                r.data = DefinitionData (d, s.definitionLength);
                return true;
            }
            const auto index = (int32_t) q.value;
            // Only parameters with named values can answer, and only for an index from minimum to
            // maximum, both included.
            if (! d.hasNames || index < (int32_t) d.minimum || index > (int32_t) d.maximum)
            {
                r.extra = statusOutOfRange;
                return true;
            }
            r.value = q.value;
            const auto name = SyntheticValueName (FindEffectIdType ((int32_t) q.effect), (int32_t) q.parameter, index);
            // One byte more than the name is asked for, up to 32 in all: a five-letter name gives
            // a length of 6.
            r.data = TextBlock (name, std::min<size_t> (name.size() + 1, 32));
            return true;
        }

        case 48: // grid position
            // This check keeps gridPosition inside the grid, which insert, delete and move depend
            // on when they use it.
            if (q.value >= s.grid.size())
                r.extra = statusOutOfRange;
            else
                s.gridPosition = q.value;
            return true;
        case 50: // insert a block at the position
            s.grid[s.gridPosition] = q.effect;
            s.edited = true;
            return true;
        case 51: // delete the block at the position
            // Zero clears the whole cell, the bits of its incoming cables included.
            s.grid[s.gridPosition] = 0;
            s.edited = true;
            return true;
        case 52: // reset a block's current channel
            // Only the live values go; those parked for the effect's other channels stay.
            for (auto it = s.parameters.lower_bound ({ q.effect, 0 }); it != s.parameters.end() && it->first.first == q.effect;)
                it = s.parameters.erase (it);
            s.edited = true;
            return true;
        case 165: // soft reset of the current channel, from firmware 10 on
            if (! s.FirmwareAtLeast (10, 0))
            {
                r.extra = statusUnsupported;
                return true;
            }
            for (auto it = s.parameters.lower_bound ({ q.effect, 0 }); it != s.parameters.end() && it->first.first == q.effect;)
                it = s.parameters.erase (it);
            s.softResets.push_back (q.effect);
            s.edited = true;
            return true;
        case 53: // connect two cells
        {
            // A missing byte becomes 0xFF, which fails the range test below, so the request is
            // recorded but changes no cable.
            const uint32_t from = q.data.size() > 0 ? q.data[0] : 0xFF;
            const uint32_t to = q.data.size() > 1 ? q.data[1] : 0xFF;
            s.connections.push_back ({ q.value, from, to });
            // Action 1 connects and 2 disconnects; a cable runs only into the next column.
            if (from < 48 && to < 48 && to / 4 == from / 4 + 1)
            {
                // A cable from cell 5 (row 1) to cell 10 sets bit 17 of cell 10.
                const uint32_t bit = 1u << (16 + from % 4);
                if (q.value == 1)
                    s.grid[to] |= bit;
                else if (q.value == 2)
                    s.grid[to] &= ~bit;
            }
            return true;
        }
        case 54: // move a block or a whole line from the grid position
            // The mode is the low byte and the distance the next one: 0x0201 moves one block right
            // by two.
            MoveOnGrid (s.grid, s.gridPosition, q.value & 0xFF, (q.value >> 8) & 0xFF);
            s.edited = true;
            return true;

        case 57: // modifier of a parameter
        {
            auto it = s.modifiers.find ({ q.effect, q.parameter });
            r.value = it != s.modifiers.end() ? it->second : 0;
            return true;
        }
        case 58: // attach a modifier
        {
            // This creates an entry of 0 when there is none. It never matches an id in the search
            // below, since those start at 3.
            auto& modifier = s.modifiers[{ q.effect, q.parameter }];
            if (modifier != 0)
            {
                r.value = modifier; // already attached: the unit names the one it has
                return true;
            }
            for (uint32_t id = firstModifierBlock; modifier == 0 && id <= lastModifierBlock; ++id)
            {
                const bool used = std::any_of (s.modifiers.begin(), s.modifiers.end(),
                                               [id] (auto& entry) { return entry.second == id; });
                if (! used)
                    modifier = id;
            }
            if (modifier == 0)
            {
                // All 32 modifiers are taken, so the placeholder entry is removed again; the
                // parameter must not look as if it had one.
                s.modifiers.erase ({ q.effect, q.parameter });
                r.extra = statusOutOfRange;
                return true;
            }
            auto words = SyntheticBlock ((int) modifier);
            words[8] = (uint16_t) q.effect;
            s.blockData[(int) modifier] = words;
            // A new modifier starts unassigned with a straight full-range mapping.
            auto& v = s.parameters;
            // A modifier id can be used again after removal, so its earlier settings are cleared
            // before the defaults go in.
            for (uint32_t p = 0; p < 25; ++p)
                v.erase ({ modifier, p });
            v[{ modifier, 2 }] = 1.0f;
            v[{ modifier, 4 }] = 0.5f;
            v[{ modifier, 5 }] = 1.0f;
            v[{ modifier, 6 }] = 0.5f;
            v[{ modifier, 8 }] = (float) q.effect;
            v[{ modifier, 9 }] = (float) q.parameter;
            v[{ modifier, 13 }] = 1.0f;
            v[{ modifier, 18 }] = 0.4f; // where the source stands on the curve
            // The reported point count follows this revision, so a new modifier's curve shows up
            // as changed: revision 1 gives 65 points.
            ++s.panels.modifierCurveRevision[modifier];
            r.value = modifier;
            return true;
        }
        case 59: // remove a modifier (effect id = the modifier)
            if (! IsModifierBlock (q.effect))
            {
                r.extra = statusOutOfRange;
                return true;
            }
            // Dropping the entries is enough to free the id, because attaching rebuilds the block
            // data and parameters.
            for (auto it = s.modifiers.begin(); it != s.modifiers.end();)
                it = it->second == q.effect ? s.modifiers.erase (it) : std::next (it);
            return true;

        case 79:  // copy scene: data = destination, source
        case 156: // swap scenes: data = scene B, scene A
        {
            if (q.data.size() < 2 || q.data[0] > 7 || q.data[1] > 7)
            {
                r.extra = statusOutOfRange;
                return true;
            }
            const int first = q.data[0], second = q.data[1];
            // Both tables are copied before either is assigned; a swap would otherwise read back
            // what it had just written. They hold channels and bypass only, so scene names stay in
            // place.
            const auto a = TableOf (s, first), b = TableOf (s, second);
            AssignTable (s, first, b);
            if (q.subFunction == 156)
                AssignTable (s, second, a);
            s.edited = true; // the status shows the preset changed
            return true;
        }

        case 166: // NAM model name
            // A model written to the slot (value: bank * 1024 + slot) names
            // itself: its block begins with its 272-byte record.
            if (auto written = s.namBlocks.find ({ (int) q.value / 1024, (int) q.value % 1024 });
                written != s.namBlocks.end() && written->second.size() >= 68)
            {
                r.data.resize (272);
                std::memcpy (r.data.data(), written->second.data(), 272);
                r.data[31] = 0; // the block's marker byte ends the name
            }
            else if ((int) q.value >= s.namSlots + 1)
                r.extra = statusOutOfRange;
            else
            {
                r.data = SyntheticNamRecord ((int) q.value);
                if (auto name = s.namNames.find ((int) q.value); name != s.namNames.end())
                {
                    const auto field = TextBlock (name->second, 32);
                    // Only the 32-byte name field at the start is replaced; the rest of the
                    // made-up record stays.
                    std::copy (field.begin(), field.end(), r.data.begin());
                }
            }
            return true;

        default:
            return false;
    }
}
} // namespace tk7sim
