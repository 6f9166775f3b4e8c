#pragma once
// Records the device manager keeps about the connected unit. DEVICE_STATUS and
// BLOCK_INFO are the unit's own data blocks kept byte for byte as received
// (little-endian, the order of the host this runs on).
#include <juce_core/juce_core.h>

#include <cmath>
#include <cstdint>
#include <limits>

/** The unit's status record (the 496-byte reply data of the status request). */
struct DEVICE_STATUS
{
    int32_t presetNumber;
    int32_t presetEdited;
    int32_t scene;
    float cpuLoad; // the preset's processor load in percent
    uint8_t presetName[32];
    uint8_t sceneNames[8][32];
    uint32_t cells[48]; // low 16 bits effect id, high 16 bits the input-row mask
};
static_assert (sizeof (DEVICE_STATUS) == 496);

/** The unit's record of one block (the 80-byte reply data of the block request). */
struct BLOCK_INFO
{
    int32_t effectId;
    int32_t carried[3];
    int32_t channel;
    int32_t bypass;
    int32_t channelCount;
    int32_t paramCount;
    uint8_t carriedBytes[32];
    uint8_t label[8];
    int32_t globalBlock;
    int32_t flag;
};
static_assert (sizeof (BLOCK_INFO) == 80);

/** One identification candidate: the model id asked for the unit's identity. */
struct IDENTIFICATION_CANDIDATE
{
    uint8_t modelId = 0;
};

/** A list of {name, number} pairs: cab names with their format, or names with
    their slot number. */
struct NameSlotArray
{
    struct Slot
    {
        juce::String name;
        int32_t value = 0;
    };

    int GetCount() const noexcept { return slots.size(); }

    /** Moves the pairs into storage of the new size; 0 frees it. Pairs past the
        new size are dropped. */
    void SetAllocatedSize (int size)
    {
        size = juce::jmax (0, size);
        if (slots.size() > size)
            slots.removeRange (size, slots.size() - size);
        slots.minimiseStorageOverheads();
        slots.ensureStorageAllocated (size);
    }

    juce::Array<Slot> slots;
};

namespace ORN_NAM
{
/** The head of a NAM model record: seven 32-byte texts (the name first), a
    digest of the weights and four levels (NaN when absent). */
struct NAM_METADATA
{
    char texts[7][32];
    uint8_t digest[32];
    float loudness;
    float gain;
    float inputLevel;
    float outputLevel;

    /** All zero with the four levels absent. */
    void Clear() noexcept
    {
        std::memset (this, 0, sizeof (*this));
        loudness = gain = inputLevel = outputLevel = std::numeric_limits<float>::quiet_NaN();
    }
};
static_assert (sizeof (NAM_METADATA) == 272);
} // namespace ORN_NAM
