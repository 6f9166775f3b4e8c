/*
 * Connects PresetTranslatorOstra to its two users. The device context gets a plain pointer to one
 * shared translator, while the block library gets a factory that makes a new adapter on each call.
 * The adapter passes its queries to the translator's static functions and uses its own translator
 * instance only to write the log.
 */
#include "files/FamilyTranslatorSetup.h"

#include "files/FamilyTables.h"
#include "files/PresetCabBundleThread.h"
#include "model/BlockLibraryTK7.h"

FamilyTranslatorAdapter::FamilyTranslatorAdapter (const juce::String& logFolder) : m_translator (logFolder) {}

int32_t FamilyTranslatorAdapter::GetEffectTypeForModel (uint8_t modelId, uint16_t effectId)
{
    return PresetTranslatorOstra::GetChannelCountForModel (modelId, effectId);
}

uint16_t FamilyTranslatorAdapter::GetPresetVersion (int32_t major, int32_t minor, uint8_t modelId)
{
    return PresetTranslatorOstra::GetPresetVersion (major, minor, modelId);
}

bool FamilyTranslatorAdapter::TranslateBlockParams (uint8_t targetModel, uint8_t sourceModel, uint16_t targetVersion,
                                                    uint16_t sourceVersion, uint16_t effectId, int32_t valueCount,
                                                    const uint16_t* sourceValues, uint16_t* targetValues,
                                                    int32_t targetCount)
{
    // Bad pointers or negative counts are the only cause of a false result; a translation that
    // merely approximates still returns true.
    if (sourceValues == nullptr || targetValues == nullptr || valueCount < 0 || targetCount < 0)
        return false;
    TRANSLATION_NOTES notes;
    PresetTranslatorOstra::TranslateBlockParams (targetModel, sourceModel, targetVersion, sourceVersion, effectId,
                                                 valueCount, sourceValues, targetValues, targetCount, nullptr, &notes);
    // The flag belongs to the adapter, so the log names only the first approximated block: if
    // effects 58 and then 62 are both approximated, the line mentions 58 alone.
    if (notes.approximated && ! m_approximationLogged)
    {
        m_approximationLogged = true;
        m_translator.WriteLog ("- Approximating " + family::GetEffectInstanceNameWide (effectId)
                               + ": parameter map not supplied.");
    }
    // Kept apart from the approximation flag, since one call can raise both notes.
    if (notes.presetPbCleared && ! m_presetPbLogged)
    {
        m_presetPbLogged = true;
        m_translator.WriteLog ("- Clearing Preset PB switches: function list not supplied.");
    }
    return true;
}

FamilyTranslatorFactory MakeFamilyTranslatorFactory()
{
    return [] (const juce::String& logFolder) -> std::unique_ptr<FamilyTranslator> {
        return std::make_unique<FamilyTranslatorAdapter> (logFolder);
    };
}

std::unique_ptr<PresetTranslatorOstra> InstallFamilyTranslator (OstraDeviceContext& context,
                                                                TK7BlockLibraryManager* library,
                                                                const juce::File& logFolder)
{
    auto shared = std::make_unique<PresetTranslatorOstra> (logFolder.getFullPathName());
    context.presetTranslator = shared.get();
    // Without a library, the shared translator and the bundle thread are still set up.
    if (library != nullptr)
        library->SetTranslatorFactory (MakeFamilyTranslatorFactory());
    InstallPresetBundleThread();
    return shared;
}
