#pragma once
// Start-up wiring of the family preset translator: one shared instance that
// the device manager uses for foreign presets (pasted, bundled, imported) and
// empty presets, and a factory that gives the block library a short-lived
// translator per conversion of a saved block.
//
//   OstraDeviceContext context;            // filled by the application
//   auto shared = InstallFamilyTranslator (context, &blockLibrary, logFolder);
//   OstraDeviceManager manager (context);  // copies context.presetTranslator
//   ... keep `shared` alive until the device manager is gone.
#include "device/DeviceServices.h"
#include "files/PresetTranslatorOstra.h"
#include "model/FamilyTranslator.h"

#include <memory>

class TK7BlockLibraryManager;

/** The block library's view of the family translator. Values that would land
    past the target's parameter count are not written. A block translated
    through a parameter map that is not known yet is reported once in the log. */
class FamilyTranslatorAdapter : public FamilyTranslator
{
public:
    explicit FamilyTranslatorAdapter (const juce::String& logFolder);

    int32_t GetEffectTypeForModel (uint8_t modelId, uint16_t effectId) override;
    uint16_t GetPresetVersion (int32_t firmwareMajor, int32_t firmwareMinor, uint8_t modelId) override;
    bool TranslateBlockParams (uint8_t targetModel, uint8_t sourceModel, uint16_t targetVersion,
                               uint16_t sourceVersion, uint16_t effectId, int32_t valueCount,
                               const uint16_t* sourceValues, uint16_t* targetValues, int32_t targetCount) override;

private:
    PresetTranslatorOstra m_translator; // writes the log
    bool m_approximationLogged = false;
    bool m_presetPbLogged = false;
};

/** A factory for TK7BlockLibraryManager::SetTranslatorFactory. */
FamilyTranslatorFactory MakeFamilyTranslatorFactory();

/** The start-up call of the preset files. Makes the shared translator
    (logging into `logFolder`), puts it into `context.presetTranslator`, gives
    `library` (when not null) the adapter's factory and registers the bundle
    thread with the device manager's bundle steps (InstallPresetBundleThread). The caller owns the result and keeps it until every
    user of the context is gone. */
std::unique_ptr<PresetTranslatorOstra> InstallFamilyTranslator (OstraDeviceContext& context,
                                                                TK7BlockLibraryManager* library,
                                                                const juce::File& logFolder);
