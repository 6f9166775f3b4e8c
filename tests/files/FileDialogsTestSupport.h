#pragma once
// What the bundle dialog and file command tests share: the editor's own skin,
// a device manager of the edited model with preset and user-cab names set as
// the unit would report them, and recorded dialogs.
#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "model/EffectManager.h"
#include "model/LayoutNameTables.h"
#include "skin/ResourceArchive.h"
#include "skin/SkinManager.h"
#include "support/RecordingDialogs.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace filetest
{
inline int EffectIdOf (const char* name)
{
    return FindIdByName (kEffectIdNames, name);
}

/** An IR block of the standard form (2048 words) named in its header. */
inline juce::MemoryBlock IrBlock (const juce::String& name, bool longform = false)
{
    juce::MemoryBlock block ((size_t) (longform ? 65536 : 2048) * 4, true);
    auto* bytes = static_cast<char*> (block.getData());
    for (int i = 0; i < 31; ++i)
        bytes[i] = i < name.length() ? (char) name[i] : ' ';
    bytes[31] = (char) (longform ? 0xB0 : 0x80);
    const uint32_t words = longform ? 65536u : 2048u;
    std::memcpy (bytes + 64, &words, 4);
    return block;
}

struct World
{
    World()
    {
        auto zip = ResourceArchive::OpenEditorArchive();
        EXPECT_NE (zip, nullptr);
        if (zip != nullptr)
        {
            EXPECT_EQ (ResourceArchive::LoadSkin (&skin, *zip), "");
        }
        OstraDeviceContext dc;
        dc.effectManager = &effects;
        dc.configuration = &config;
        dm = std::make_unique<TK7DeviceManager> (dc);
        dm->identified = dm->sysInfoValid = true;
        dm->deviceInfo.modelId = 17;
        dm->deviceInfo.firmwareMajor = 12;
        dm->SetConnectedFlag (true);
    }

    /** The user bank's names as the unit reports them ("" for an empty slot),
        with the IR type of each named slot (0 standard, 1 fine-point) when given. */
    void SetUserCabs (const std::vector<juce::String>& names, const std::vector<int>& types = {})
    {
        for (size_t i = 0; i < names.size(); ++i)
        {
            const auto& name = names[i];
            effects.AddParamValueName (62, 0xFFF3, name.isEmpty() ? juce::String ("<EMPTY>") : name);
            effects.AddCabinetParamValue (0xFFF3, name.isEmpty() ? 255 : i < types.size() ? types[i] : 0x80);
        }
    }

    void SetPresetNames (const std::vector<juce::String>& names)
    {
        for (const auto& name : names)
            effects.AddParamValueName (1, 0xFFFF, name);
    }

    /** Forgets queued operations so that the next case starts clean. */
    void ClearOperations()
    {
        for (auto* op : dm->operationQueue)
            op->active = false;
        dm->operationQueue.clear();
    }

    tk7test::RecordingDialogs dialogs;
    tk7test::TempFolder temp;
    TK7EffectManager effects;
    TK7GlobalConfiguration config;
    SkinManager skin;
    std::unique_ptr<TK7DeviceManager> dm;
};
} // namespace filetest
