/*
 * Fills a unit's state with named presets and cabs and a loaded first preset. SeedDemonstration
 * works over what SeedPresets leaves: the sixteen presets with a name of their own are replaced by
 * FullPreset, while later ones keep their seeded content and get new scene names. Tempo and graph
 * shapes are added after that, and preset 0 becomes the live one last.
 */
#include "sim/DemoUnit.h"
#include "sim/UnitGraphs.h"
#include "sim/UnitSongs.h"

#include <iterator>

namespace tk7sim
{
namespace
{
constexpr uint32_t input1 = 37, output1 = 42, drive1 = 118, amp1 = 58, cab1 = 62, delay1 = 70, reverb1 = 66;
constexpr uint32_t firstShunt = 1024;
constexpr uint32_t tempoParam = 32;
constexpr float demoTempo = 120.0f;

const char* const presetNames[] = { "Bluebird Clean",   "Crunch Rhythm",  "Granite Lead",    "Harbor Twin Verb",
                                    "Ironwood Stack",   "Juniper Blues",  "Kestrel Bass DI", "Lantern Jazz",
                                    "Ambient Swell",    "Slapback Chicken", "Doom Fuzz",     "Shimmer Pad",
                                    "Country Spank",    "Metal Rhythm",   "Solo Boost",      "Acoustic Sim" };
const char* const speakers[] = { "4x12 Greenback", "2x12 Blue Alnico", "1x12 Open Back", "4x10 Bass Ported",
                                 "2x12 Silver Bell", "4x12 Vintage 30", "1x15 Jensen", "2x10 Tweed" };
const char* const microphones[] = { "Dyn 57", "Ribbon 121", "Cond 87", "Dyn 421" };

const char* const sceneNames[] = { "Clean", "Crunch", "Rhythm", "Lead", "Solo", "Ambient", "Dry", "Wet" };

/** Input, drive, amp, cab, delay and reverb along row 0, shunts on to the output. */
PresetContent FullPreset (int preset)
{
    PresetContent c;
    const uint32_t row0[] = { input1, drive1, amp1, cab1, delay1, reverb1 };
    for (size_t column = 0; column < 11; ++column)
    {
        // Columns 0 to 5 take the blocks and 6 to 10 the shunts, numbered upwards: column 7 gets
        // 1024 + 1 = 1025. The grid runs column by column, four cells each, so column * 4 is row
        // 0.
        const uint32_t id = column < std::size (row0) ? row0[column] : firstShunt + (uint32_t) (column - std::size (row0));
        c.grid[column * 4] = id | (column == 0 ? 0u : 0x10000u);
    }
    c.grid[11 * 4] = output1 | 0x10000u;
    // The name table has eight entries, so a preset must not hold more scenes than that.
    for (size_t i = 0; i < c.sceneNames.size(); ++i)
        c.sceneNames[i] = sceneNames[i];
    for (auto id : row0)
        c.channels[id] = 0;
    // A drive that is off in the clean scenes.
    c.bypass[drive1] = 1;
    // Scene 0 gets no entry of its own; scenes 1 to 7 get 0, except scene 6 (Dry), which gets 1
    // again.
    for (int s = 1; s < 8; ++s)
        c.sceneBypass[(size_t) s][drive1] = s == 6 ? 1u : 0u;
    // The amp's tone stack (0 to 1, shown 0 to 10), varied a little per preset.
    const float shift = 0.05f * (float) (preset % 4);
    // Preset 6 has a shift of 0.05 * 2 = 0.10, which gives drive 0.55 and mid 0.45.
    c.parameters[{ amp1, 7 }] = 0.45f + shift; // drive
    c.parameters[{ amp1, 8 }] = 0.5f;          // bass
    c.parameters[{ amp1, 9 }] = 0.55f - shift; // mid
    c.parameters[{ amp1, 10 }] = 0.6f;         // treble
    c.parameters[{ amp1, 11 }] = 0.4f;         // master
    c.parameters[{ amp1, 6 }] = (float) (preset % 8); // amp model
    return c;
}
} // namespace

std::string DemoPresetName (int preset)
{
    if (preset == everyBlockPreset)
        return "Every Block";
    constexpr int named = (int) std::size (presetNames);
    std::string name = presetNames[preset % named];
    // Names repeat every sixteen presets with a counter from 2: preset 35 is 35 % 16 = 3 and 35 /
    // 16 + 1 = 3, "Harbor Twin Verb 3".
    if (preset >= named)
    {
        name += ' ';
        name += std::to_string (preset / named + 1);
    }
    return name;
}

void SeedDemonstration (UnitState& s)
{
    SeedPresets (s);
    for (int p = 0; p < (int) s.presetNames.size(); ++p)
    {
        s.presetNames[(size_t) p] = DemoPresetName (p);
        auto& content = s.storedPresets[p];
        if (p < (int) std::size (presetNames))
            content = FullPreset (p);
        else // the names the songs' preset summaries give, so both agree
            for (int scene = 0; scene < (int) content.sceneNames.size(); ++scene)
                content.sceneNames[(size_t) scene] = SummarySceneName (p, scene);
        // This must follow the assignment of FullPreset, which would discard it. A tempo already
        // present is kept, as emplace does not overwrite.
        content.parameters.emplace (std::make_pair (controllersBlock, tempoParam), demoTempo);
        SeedGraphShapes (content);
    }
    // Factory cabs named as speaker and microphone.
    constexpr int factoryBanks = 2, bankSlots = 1024;
    // The microphone changes with each cab and the speaker every four: cab 5 is "2x12 Blue Alnico
    // Ribbon 121". Names repeat after 32 cabs.
    for (int cab = 0; cab < factoryBanks * bankSlots; ++cab)
        s.cabNames[cab] = std::string (speakers[(size_t) (cab / 4) % std::size (speakers)]) + " " + microphones[(size_t) cab % std::size (microphones)];
    s.currentPreset = 0;
    LoadPresetContent (s, s.storedPresets[0]);
    s.edited = false;
}
} // namespace tk7sim
