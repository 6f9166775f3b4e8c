#pragma once
// Creates every process-wide manager of the editor in one fixed order, loads
// the settings last, and deletes the managers in a fixed order again. Most
// managers copy pointers to the ones made before them while they are built,
// so a manager always comes after every manager it copies.
#include "link/DeviceLock.h"
#include "model/BlockLibraryManager.h"
#include "skin/OrnUtilities.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <utility>

class MidiProcessing;
class TK7SkinManager;
class TK7ImageDepot;
class TK7EffectManager;
class TK7EffectLayoutManager;
class TK7BlockLibraryManager;
class TK7GlobalConfiguration;
class LocalizedText;
class TK7DeviceManager;
class PresetTranslator;
class OstraCommandTarget;
class TK7ControlManager;

/** The block library's folders, taken from the settings. */
class ConfigurationLibraryFolders : public BlockLibraryConfiguration
{
public:
    explicit ConfigurationLibraryFolders (TK7GlobalConfiguration* configuration) : m_configuration (configuration) {}
    juce::File GetBlockLibraryFolder() const override;
    juce::File GetTranslationLogFolder() const override;

private:
    TK7GlobalConfiguration* m_configuration;
};

class SingletonContainer
{
public:
    virtual ~SingletonContainer() = default;
};

class TK7SingletonContainer : public SingletonContainer
{
public:
    TK7SingletonContainer();
    ~TK7SingletonContainer() override;

    MidiProcessing* m_transport = nullptr;
    TK7SkinManager* m_skinManager = nullptr;
    TK7ImageDepot* m_imageDepot = nullptr;
    TK7EffectManager* m_effectManager = nullptr;
    TK7EffectLayoutManager* m_layoutManager = nullptr;
    TK7BlockLibraryManager* m_blockLibraryManager = nullptr;
    STRING_PAIR_LIST* m_stringPairList = nullptr;
    TK7GlobalConfiguration* m_configuration = nullptr;
    LocalizedText* m_localizedText = nullptr;
    /** The application's command target. */
    OstraCommandTarget* m_commandTarget = nullptr;
    TK7DeviceManager* m_deviceManager = nullptr;
    /** The parameter-control factory and its template store (read once the skin is loaded). */
    TK7ControlManager* m_controlManager = nullptr;
    /** The family's preset translator (owned here, not by a holder). */
    PresetTranslator* m_presetTranslator = nullptr;
    /** The one inter-process device lock, shared by the device manager, the
        command target and the main window; deleted last. */
    DeviceLockHolder* m_deviceLockSlot = nullptr;

    /** The block library's folders as the settings give them. */
    std::unique_ptr<ConfigurationLibraryFolders> m_libraryFolders;

    /** Lets a test process build another container after one was deleted. */
    static void AllowNewRun();

private:
    JUCE_DECLARE_NON_COPYABLE (TK7SingletonContainer)
};
