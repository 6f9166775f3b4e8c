#pragma once
// One preset together with the user IRs and NAM models its blocks refer to,
// as handed between the bundle thread, the device manager and the bundle
// dialogs. Copies are deep.
#include <juce_core/juce_core.h>

#include <cstdint>

struct BUNDLE_CAB_ITEM
{
    int32_t cabId = 0;
    int32_t channel = 0;
    int32_t slotIndex = 0;
    int32_t bank = 0; // -1 for a selection that is not a stored IR
    int32_t number = 0;
    int32_t muteValue = 0;
    juce::MemoryBlock data;
    bool duplicate = false;
    juce::String name;
    juce::String file;
    bool selected = false;
};

struct BUNDLE_NAM_ITEM
{
    int32_t namId = 0;
    int32_t channel = 0;
    int32_t slot = 0;
    juce::MemoryBlock data;
    bool duplicate = false;
    juce::String name;
    juce::String file;
    bool selected = false;
};

struct PRESET_BUNDLE
{
    PRESET_BUNDLE() = default;
    PRESET_BUNDLE (const PRESET_BUNDLE& other) { *this = other; }

    PRESET_BUNDLE& operator= (const PRESET_BUNDLE& other)
    {
        if (this == &other)
            return *this;

        Clear();
        version = other.version;
        deviceId = other.deviceId;
        deviceMajor = other.deviceMajor;
        deviceMinor = other.deviceMinor;
        presetLocation = other.presetLocation;
        presetName = other.presetName;
        presetFile = other.presetFile;
        // Assigning an empty block would copy from a null pointer.
        if (other.presetData.isEmpty())
            presetData.reset();
        else
            presetData = other.presetData;
        presetSelected = other.presetSelected;
        for (auto* item : other.cabItems)
            cabItems.add (new BUNDLE_CAB_ITEM (*item));
        for (auto* item : other.namItems)
            namItems.add (new BUNDLE_NAM_ITEM (*item));
        return *this;
    }

    /** Back to the empty bundle of version 2. */
    void Clear()
    {
        cabItems.clear();
        namItems.clear();
        version = 2;
        deviceId = 0;
        deviceMajor = 0;
        deviceMinor = 0;
        presetLocation = 0;
        presetName.clear();
        presetFile.clear();
        presetData.reset();
        presetSelected = false;
    }

    uint16_t version = 2;
    uint16_t deviceId = 0;
    int32_t deviceMajor = 0;
    int32_t deviceMinor = 0;
    int32_t presetLocation = 0;
    juce::String presetName;
    juce::String presetFile;
    juce::MemoryBlock presetData;
    bool presetSelected = false;
    juce::OwnedArray<BUNDLE_CAB_ITEM> cabItems;
    juce::OwnedArray<BUNDLE_NAM_ITEM> namItems;
};
