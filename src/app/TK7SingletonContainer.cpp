/*
 * Builds the objects the editor shares, through one SingletonHolder per type, and keeps a plain
 * pointer to each in the container. The constructor makes the stand-alone objects first, then a
 * device context and the preset translator, and finally the device manager, command target and
 * control manager, whose factories copy the pointers already stored. The destructor deletes
 * through the same holders, starting with the command target, and then frees the translator,
 * transport and lock slot directly. Once a container is gone, AllowNewRun resets the holders for
 * the next one.
 */
#include "app/TK7SingletonContainer.h"

#include "app/SingletonHolder.h"
#include "commands/OstraCommandTarget.h"
#include "controls/OstraControlManager.h"
#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "files/FamilyTranslatorSetup.h"
#include "link/MidiProcessing.h"
#include "model/BlockLibraryTK7.h"
#include "model/EffectManager.h"
#include "model/LayoutManagerTK7.h"
#include "model/PresetTranslator.h"
#include "skin/ImageDepot.h"
#include "skin/LocalizedText.h"
#include "skin/ProductName.h"
#include "skin/SkinManager.h"

namespace
{
using SkinHolder = SingletonHolder<TK7SkinManager>;
using DepotHolder = SingletonHolder<TK7ImageDepot>;
using ConfigurationHolder = SingletonHolder<TK7GlobalConfiguration>;
using EffectHolder = SingletonHolder<TK7EffectManager>;
using LayoutHolder = SingletonHolder<TK7EffectLayoutManager>;
using LibraryHolder = SingletonHolder<TK7BlockLibraryManager>;
using TextHolder = SingletonHolder<LocalizedText>;
using PairListHolder = SingletonHolder<STRING_PAIR_LIST>;
using DeviceHolder = SingletonHolder<TK7DeviceManager>;
using CommandHolder = SingletonHolder<OstraCommandTarget>;
using ControlHolder = SingletonHolder<TK7ControlManager>;
} // namespace

// The setting is read on each call, so a folder that arrives with Load() is seen without
// rebuilding this object. A null configuration or an empty setting gives an empty juce::File.
juce::File ConfigurationLibraryFolders::GetBlockLibraryFolder() const
{
    return m_configuration != nullptr && m_configuration->m_blockLibraryFolder.isNotEmpty()
               ? juce::File (m_configuration->m_blockLibraryFolder)
               : juce::File();
}

// Uses the library root folder, not the block library folder.
juce::File ConfigurationLibraryFolders::GetTranslationLogFolder() const
{
    return m_configuration != nullptr && m_configuration->m_libraryRootFolder.isNotEmpty()
               ? juce::File (m_configuration->m_libraryRootFolder)
               : juce::File();
}

TK7SingletonContainer::TK7SingletonContainer()
{
    m_skinManager = SkinHolder::GetInstance();
    m_transport = MidiProcessing::getInstance();
    m_imageDepot = DepotHolder::GetInstance();
    m_configuration = ConfigurationHolder::GetInstance();
    m_effectManager = EffectHolder::GetInstance();
    m_layoutManager = LayoutHolder::GetInstance();
    m_blockLibraryManager = LibraryHolder::GetInstance();
    // A factory is passed because this object takes constructor arguments and loads its file
    // before the pointer is handed out.
    m_localizedText = TextHolder::GetInstance ([] {
        auto* text = new LocalizedText (kProductName, ".laxml");
        text->m_language = 1;
        text->LoadLanguageFile();
        return text;
    });
    m_stringPairList = PairListHolder::GetInstance();
    // The family translator logs into the documents folder the configuration
    // holds (its default: the settings are not loaded yet); the block library
    // gets its per-conversion translators from the same place.
    OstraDeviceContext context;
    context.transport = m_transport;
    context.blockLibraryManager = m_blockLibraryManager;
    context.effectManager = m_effectManager;
    context.configuration = m_configuration;
    context.layoutManager = m_layoutManager;
    {
        // juce::File expects an absolute path, so an empty or relative setting becomes an empty
        // File instead.
        const auto logFolder = m_configuration != nullptr && juce::File::isAbsolutePath (m_configuration->m_libraryRootFolder)
                                   ? juce::File (m_configuration->m_libraryRootFolder)
                                   : juce::File();
        // release() moves ownership to the raw member, which the destructor deletes.
        m_presetTranslator = InstallFamilyTranslator (context, m_blockLibraryManager, logFolder).release();
    }
    // Made before the device manager, whose factory copies this pointer.
    m_deviceLockSlot = new DeviceLockHolder();

    // context is a local captured by reference, so the factory has to run inside this call.
    m_deviceManager = DeviceHolder::GetInstance ([this, &context] {
        auto* manager = new TK7DeviceManager (context);
        manager->deviceLock = m_deviceLockSlot;
        return manager;
    });
    // Reads m_deviceManager when it runs, so it must stay below the device manager's creation.
    m_commandTarget = CommandHolder::GetInstance (
        [this] {
            auto* target = new OstraCommandTarget (m_transport, m_configuration, m_deviceManager);
            target->m_localizedText = m_localizedText;
            target->m_snapshotList = m_stringPairList;
            return target;
        });
    m_controlManager = ControlHolder::GetInstance ([this] {
        CONTROL_MANAGER_CONTEXT services;
        services.skinManager = m_skinManager;
        services.effectManager = m_effectManager;
        services.layoutManager = m_layoutManager;
        services.configuration = m_configuration;
        services.deviceManager = m_deviceManager;
        services.imageDepot = m_imageDepot;
        return new TK7ControlManager (services);
    });

    if (m_transport != nullptr && ! m_transport->IsSerialScanning())
        m_transport->SetSerialScanning (true);

    m_libraryFolders = std::make_unique<ConfigurationLibraryFolders> (m_configuration);
    // The managers above were built with the default settings; the loaded values exist only from
    // here on.
    if (m_configuration != nullptr)
        m_configuration->Load();
}

TK7SingletonContainer::~TK7SingletonContainer()
{
    // The command target listens to the device manager: it goes first.
    CommandHolder::Delete();
    m_commandTarget = nullptr;
    ControlHolder::Delete();
    m_controlManager = nullptr;
    DeviceHolder::Delete();
    m_deviceManager = nullptr;
    EffectHolder::Delete();
    m_effectManager = nullptr;
    LayoutHolder::Delete();
    m_layoutManager = nullptr;
    // The library gets a null configuration while m_libraryFolders and m_configuration still
    // exist; both go only after the library is deleted.
    if (m_blockLibraryManager != nullptr)
        m_blockLibraryManager->SetConfiguration (nullptr);
    LibraryHolder::Delete();
    m_blockLibraryManager = nullptr;
    TextHolder::Delete();
    m_localizedText = nullptr;
    PairListHolder::Delete();
    m_stringPairList = nullptr;
    SkinHolder::Delete();
    m_skinManager = nullptr;
    DepotHolder::Delete();
    m_imageDepot = nullptr;
    m_libraryFolders.reset();
    ConfigurationHolder::Delete();
    m_configuration = nullptr;
    delete m_presetTranslator;
    m_presetTranslator = nullptr;
    delete m_transport;
    m_transport = nullptr;
    // The slot is emptied before it is deleted, when the device manager and the transport are
    // already gone.
    if (m_deviceLockSlot != nullptr)
        m_deviceLockSlot->reset();
    delete m_deviceLockSlot;
    m_deviceLockSlot = nullptr;
}

// Every holder alias declared above has its line here, plus the transport's own singleton; a new
// holder needs one too, or the next container cannot rely on getting a fresh object from it.
void TK7SingletonContainer::AllowNewRun()
{
    SkinHolder::ResetForNextRun();
    DepotHolder::ResetForNextRun();
    ConfigurationHolder::ResetForNextRun();
    EffectHolder::ResetForNextRun();
    LayoutHolder::ResetForNextRun();
    LibraryHolder::ResetForNextRun();
    TextHolder::ResetForNextRun();
    PairListHolder::ResetForNextRun();
    DeviceHolder::ResetForNextRun();
    CommandHolder::ResetForNextRun();
    ControlHolder::ResetForNextRun();
    MidiProcessing::AllowNewInstance();
}
