// The editor's load of the block-definitions cache once per connection, the
// checks that what it read belongs to the connected unit, and the follow-up
// reads it queues.
#include "editor/EffectEditorContent.h"

#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "model/BlockLibraryManager.h"
#include "model/EffectManager.h"

#include <cstring>

namespace
{
/** Reads the whole cache file through the effect model's reader. A file that
    is missing, short, corrupt or of an unknown format gives nothing at all: a
    partial load could pass the acceptance test while effect types are
    missing, so the full query would never run. */
bool ReadCacheFile (const juce::File& file, DEFINITIONS_CACHE& out)
{
    if (! file.existsAsFile())
        return false;
    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes))
        return false;
    return EffectManager::ParseDefinitionsCacheData (bytes.getData(), bytes.getSize(), out);
}

void EmptyList (PARAM_DEFINITION* definition, bool alsoIntegers)
{
    if (definition == nullptr)
        return;
    definition->ClearValueNames();
    if (alsoIntegers)
        definition->ClearIntegers();
    definition->changed = true;
}
} // namespace

void EffectEditorContent::LoadBlockDefinitionsCache()
{
    auto* dm = m_context.deviceManager;
    if (dm == nullptr || ! dm->identified)
        return;
    m_deviceInfo = dm->deviceInfo;
    m_modelId = dm->deviceInfo.modelId != 0 ? dm->deviceInfo.modelId : dm->GetModelId();
    codec.m_modelId = m_modelId;

    auto* effects = effectManager;
    // The preset and cab names in the definitions describe one unit: the one
    // whose name the definitions carry, and only while no other was picked.
    bool foreignNames = false;
    const uint32_t major = m_deviceInfo.firmwareMajor, minor = m_deviceInfo.firmwareMinor;
    if (effects != nullptr)
    {
        // The name carries the major as the unit reports it, as the cache writer names it.
        juce::String name;
        if (major != 0 || minor != 0)
            GetDefinitionsCacheNameVersioned (m_modelId, major, minor, name);
        else
            GetDefinitionsCacheName (m_modelId, name);
        const auto folder = configuration != nullptr ? configuration->m_effectDefinitionsFolder : juce::String();
        if (folder.isNotEmpty() && juce::File::isAbsolutePath (folder))
        {
            DEFINITIONS_CACHE cache;
            if (ReadCacheFile (juce::File (folder).getChildFile (name), cache))
            {
                // Only an accepted file stores its numbers.
                effects->SetFirmwareVersion (cache.firmwareMajor, cache.firmwareMinor);
                if (cache.hasIdentity)
                    effects->SetDeviceIdentity (cache.identity.data());
                const juce::ScopedLock sl (effects->GetDefinitionsLock());
                effects->ClearDefinitions();
                for (auto& type : cache.types)
                    if (type != nullptr)
                        if (auto* record = effects->AddEffectDefinition (type->effectType))
                            record->params = std::move (type->params);
                effects->ClearChangedFlags();
            }
        }

        dm->ClearNamModels();

        if (effects->GetFirmwareMajor() != major || effects->GetFirmwareMinor() != minor)
        {
            effects->SetFirmwareVersion (major, minor);
            effects->ClearDefinitions();
        }

        int16_t refreshEffect = 0, refreshParam = 0;
        const auto& stored = effects->GetDeviceIdentity();
        const bool sameName = std::memcmp (stored.data(), m_deviceInfo.deviceName, 32) == 0;
        foreignNames = ! sameName;
        if (! sameName)
        {
            effects->SetDeviceIdentity (m_deviceInfo.deviceName);
            // Units that report definition changes themselves need no name test.
            if (! dm->GetEditorRefreshParam (refreshEffect, refreshParam))
                effects->ClearDefinitions();
        }
    }
    else
    {
        dm->ClearNamModels();
    }

    const bool accepted = effects != nullptr && effects->GetDefinitionCount() > 0 && dm->GetCabListHandle (2) != nullptr
                          && configuration != nullptr && configuration->m_editorVersion == thisEditorVersion
                          && ! dm->IsDefinitionsRefreshPending();
    if (! accepted && m_context.host != nullptr)
        m_context.host->AddUiTask (1);

    if (configuration != nullptr && configuration->m_deviceChanged)
    {
        configuration->m_deviceChanged = false;
        foreignNames = true;
    }
    if (foreignNames)
    {
        if (effects != nullptr)
        {
            if (auto* presets = effects->FindParamDefinition (1, 0xFFFF))
                EmptyList (presets, false);
            for (uint16_t list : { (uint16_t) 0xFFF3, (uint16_t) 0xFFF4 })
                EmptyList (effects->FindParamDefinition (62, list), true);
        }
    }

    // Names of a unit the definitions are not known to belong to are read as
    // at a first connection (whose full read reads them when not accepted).
    if (accepted && configuration != nullptr)
    {
        if ((configuration->m_readPresetsAtStartup || foreignNames) && ! dm->opRefreshPresetNames.active)
            dm->PushOperation (&dm->opRefreshPresetNames);
        if ((configuration->m_readCabsAtStartup || foreignNames) && ! dm->opRefreshCabinetNames.active)
        {
            dm->PushOperation (&dm->opRefreshCabinetNames);
            dm->opRefreshCabinetNames.jobArgument = -1;
        }
    }

    dm->QueueRefreshNamModels();

    if (auto* library = m_context.blockLibrary)
        if (library->GetDeviceModel() != (uint16_t) m_modelId || library->GetDeviceMajor() != (uint8_t) major
            || library->GetDeviceMinor() != (uint8_t) minor)
        {
            library->SetDevice ((uint16_t) m_modelId, (uint8_t) major, (uint8_t) minor);
            if (! dm->opLibraryLoad.active)
                dm->PushOperation (&dm->opLibraryLoad);
        }
}

void EffectEditorContent::ShowDefinitionsNotice()
{
    if (m_context.host != nullptr)
        m_context.host->ShowBubbleMessage (juce::String ("Reading Block Definitions.\n") + "\n"
                                               + "This occurs when saved definitions do not match those in the connected device.\n",
                                           10000);
}
