#include "app/TK7RazeApplication.h"

#include "grid/GridUnitContent.h"
#include "model/BlockLibraryTK7.h"
#include "skin/ImageDepot.h"

#include "app/AboutBoxOverlay.h"
#include "app/AppCommandShell.h"
#include "app/MainAppWindow.h"
#include "app/MainContentComponent.h"
#include "app/SecondInstanceNotice.h"
#include "exchange/KorChangeWindow.h"
#include "commands/CommandTables.h"
#include "commands/OstraCommandTarget.h"
#include "controls/OstraControlManager.h"
#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "editor/EffectEditorContent.h"
#include "link/MidiProcessing.h"
#include "media/MediaConversion.h"
#include "model/LayoutManagerTK7.h"
#include "skin/DialogService.h"
#include "skin/LocalizedText.h"
#include "skin/ProductName.h"
#include "skin/ResourceArchive.h"
#include "skin/SkinManager.h"
#include "widgets/TitlebarButtonFactory.h"

#include <future>

namespace
{

// Block-library compatibility rows (model, firmware major, minor, flag),
// in their two groups; each group ends with a model of -1.
const int32_t kLibraryCompatibilityFirst[] = { 17, 1, 0, 0, -1, 0, 0, 0 };
const int32_t kLibraryCompatibilitySecond[] = { 17, 1, 0, 0, 18, 1, 0, 1, 16, 12, 0, 1, -1, 0, 0, 0 };

void Alert (const juce::String& title, const juce::String& message)
{
    DialogService::Get().ShowAlertAsync (juce::MessageBoxIconType::WarningIcon, title, message);
}
} // namespace

//==============================================================================
OstraApplication::OstraApplication() = default;
OstraApplication::~OstraApplication() = default;

OstraApplication* OstraApplication::GetInstance()
{
    return dynamic_cast<OstraApplication*> (juce::JUCEApplicationBase::getInstance());
}

bool OstraApplication::moreThanOneInstanceAllowed()
{
    if (m_instanceCheckDone)
        return true;
    if (m_container == nullptr || m_container->m_configuration == nullptr)
        return false;
    return m_container->m_configuration->m_allowMoreThanOne;
}

bool OstraApplication::initialiseApp()
{
    if (! m_instanceCheckDone && ! moreThanOneInstanceAllowed())
    {
        m_instanceLock = std::make_unique<juce::InterProcessLock> (SecondInstanceNotice::GetPipeName() + "-instance");
        if (! m_instanceLock->enter (0))
        {
            SecondInstanceNotice::SendToRunningInstance (getCommandLineParameters());
            return false;
        }
    }
    m_instanceCheckDone = true; // the framework's machine-wide rule is not applied on top
    return juce::JUCEApplicationBase::initialiseApp();
}

void OstraApplication::UpdateTooltipWindow (bool shown)
{
    if (! shown)
        m_tooltipWindow.reset();
    else if (m_tooltipWindow == nullptr)
        m_tooltipWindow = std::make_unique<juce::TooltipWindow> (nullptr, tooltipDelayMs);
}

void OstraApplication::anotherInstanceStarted (const juce::String&)
{
    DialogService::Get().ShowAlertAsync (juce::MessageBoxIconType::WarningIcon, kProductName,
                                         "Another instance of " + juce::String (kProductName)
                                             + " was trying to start.\nOnly one instance can execute at a time.");
}

//==============================================================================
TK7RazeApplication::TK7RazeApplication()
{
    // The container's managers read the application while they are built:
    // the pointer is set first.
    m_container = &m_singletons;
    m_deviceContext.skinManager = m_singletons.m_skinManager;
    m_deviceContext.transport = m_singletons.m_transport;
    m_deviceContext.configuration = m_singletons.m_configuration;
    m_deviceContext.layoutManager = m_singletons.m_layoutManager;
    m_deviceContext.blockLibraryManager = m_singletons.m_blockLibraryManager;
    m_deviceContext.localizedText = m_singletons.m_localizedText;
    m_deviceContext.imageDepot = m_singletons.m_imageDepot;
    m_deviceContext.deviceManager = m_singletons.m_deviceManager;
}

TK7RazeApplication::~TK7RazeApplication()
{
    m_libraryIcons = {};
    m_mainWindow.reset();
    m_tooltipWindow.reset();
    if (m_singletons.m_deviceManager != nullptr)
        m_singletons.m_deviceManager->SetOperationHost (nullptr);
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

TK7RazeApplication* TK7RazeApplication::GetInstance()
{
    return dynamic_cast<TK7RazeApplication*> (juce::JUCEApplicationBase::getInstance());
}

BlockMenuContext TK7RazeApplication::MakeBlockMenuContext()
{
    BlockMenuContext c;
    c.deviceManager = m_singletons.m_deviceManager;
    c.imageDepot = m_singletons.m_imageDepot;
    c.blockLibrary = m_singletons.m_blockLibraryManager;
    c.commandManager = &m_commandManager;
    c.fallbackTarget = this;
    if (m_mainWindow != nullptr && m_mainWindow->m_gridUnit != nullptr)
        c.selectedBlockId = m_mainWindow->m_gridUnit->GetSelectedBlockId();
    c.icons = &m_libraryIcons;
    c.libraryCommands = LibrarySubmenuCommandTable;
    if (c.imageDepot != nullptr)
    {
        c.menuBlockDrawable = m_singletons.m_imageDepot->m_blockLibraryMenuBlock.get();
        c.menuChannelDrawable = m_singletons.m_imageDepot->m_blockLibraryMenuChannel.get();
    }
    return c;
}

juce::PopupMenu* TK7RazeApplication::CreateInsertBlockMenu (juce::PopupMenu* menu)
{
    auto made = ::CreateInsertBlockMenu (MakeBlockMenuContext(), menu);
    return made != nullptr ? made.release() : menu;
}

juce::PopupMenu* TK7RazeApplication::CreateBlockLibraryMenu()
{
    return ::CreateBlockLibraryMenu (MakeBlockMenuContext()).release();
}

void TK7RazeApplication::initialise (const juce::String& commandLine)
{
    auto& c = m_singletons;

    // 1-5. The look, from the archive carried inside the program.
    auto archive = ResourceArchive::OpenEditorArchive();
    // Step 12's files are read, checked and loaded meanwhile on a thread of their
    // own, from an archive of its own, into a manager of their own; the layout
    // manager takes them over and their failures are reported at step 12.
    auto layoutFiles = std::async (std::launch::async, [] {
        auto staged = std::make_pair (std::make_unique<TK7EffectLayoutManager>(), StartupLayoutFailures {});
        const auto own = ResourceArchive::OpenEditorArchive();
        staged.second = LoadStartupLayoutsUnreported (*staged.first, own != nullptr ? ReadStartupLayoutFiles (*own)
                                                                                   : StartupLayoutFiles {});
        return staged;
    });
    juce::String error ("Unknown Error");
    if (archive != nullptr && c.m_skinManager != nullptr)
        error = ResourceArchive::LoadSkin (c.m_skinManager, *archive);
    if (error.isNotEmpty())
    {
        Alert (kProductName, "Unable to load application resources.");
        systemRequestedQuit();
        return;
    }

    InstallLookAndControls();            // 6-7
    AddIdentificationCandidates();       // 8
    LoadSettingsAndMessages();           // 9-10
    PrepareBlockLibrary();               // 11

    // 12. Names and the effect-page layouts.
    if (c.m_layoutManager != nullptr && archive != nullptr)
    {
        const auto staged = layoutFiles.get();
        c.m_layoutManager->TakeLoaded (*staged.first);
        ReportStartupLayoutFailures (staged.second);
    }

    auto& window = CreateMainWindow (commandLine); // 13-14
    RegisterCommands();                            // 15
    auto& content = CreateContent (window);        // 16-17
    InstallKeys (window, content);                 // 18
    RestoreWindowAndRecentPresets (window);        // 19-20
    OfferDeviceChoice (content);                   // 21

    // A second copy's notice reaches this one through the per-user pipe.
    m_instanceNotice = std::make_unique<SecondInstanceNotice> ([this] (const juce::String& line) {
        juce::MessageManager::callAsync ([this, line] { anotherInstanceStarted (line); });
    });

    // 22. Show and start the heartbeat.
    window.setVisible (true);
    window.startTimer (MainAppWindow::heartbeatMs);
    m_started = true;
}

void TK7RazeApplication::InstallLookAndControls()
{
    auto& c = m_singletons;
    // 6. The look-and-feel reads its skin sections (its title-bar buttons are
    // the widget library's drawable buttons) and becomes every window's look;
    // it also shows the wait cursor while device operations run.
    InstallTitlebarButtonFactory();
    m_lookAndFeel.InitializeSkinComponents (c.m_skinManager);
    juce::LookAndFeel::setDefaultLookAndFeel (&m_lookAndFeel);
    SetAboutTypefaces (c.m_skinManager->GetFont ("_s.stf"), c.m_skinManager->GetFont ("_sb.stf"));
    if (c.m_deviceManager != nullptr)
        c.m_deviceManager->SetOperationHost (&m_lookAndFeel);
    // 7. The generic controls.
    if (c.m_controlManager != nullptr)
        c.m_controlManager->LoadGenericControls (c.m_skinManager);
}

void TK7RazeApplication::AddIdentificationCandidates()
{
    // 8. The models the identification addresses in turn.
    if (auto* deviceManager = m_singletons.m_deviceManager)
    {
        // The row's firmware (1.00) and flag are checked after identification.
        auto* row = new IDENTIFICATION_CANDIDATE();
        row->modelId = 17;
        deviceManager->identificationCandidates.add (row);
    }
}

void TK7RazeApplication::LoadSettingsAndMessages()
{
    auto& c = m_singletons;
    // 9. Settings.
    if (c.m_configuration != nullptr)
    {
        c.m_configuration->Load();
        UpdateTooltipWindow (c.m_configuration->m_showTooltips);
    }
    // The IR and NAM conversion, with the cipher keys the settings give.
    InstallIrNamConversion (c.m_configuration);

    // 10. The message catalogue.
    if (c.m_localizedText != nullptr)
    {
        c.m_localizedText->SetTables (kMessageKeyTable, kMessageTextTable);
        if (c.m_configuration != nullptr && c.m_configuration->m_language != c.m_localizedText->m_language)
            c.m_localizedText->SetLanguage (c.m_configuration->m_language);
    }
}

void TK7RazeApplication::PrepareBlockLibrary()
{
    // 11. The block library and its folder.
    auto& c = m_singletons;
    if (c.m_blockLibraryManager == nullptr)
        return;
    c.m_blockLibraryManager->SetConfiguration (c.m_libraryFolders.get());
    c.m_blockLibraryManager->AddDefaultCompatibility (kLibraryCompatibilityFirst);
    c.m_blockLibraryManager->AddDefaultCompatibility (kLibraryCompatibilitySecond);
    if (c.m_configuration == nullptr)
        return;
    const auto path = c.m_configuration->m_blockLibraryFolder;
    const juce::File folder = juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
    if (folder.isDirectory())
        return;
    const auto result = folder == juce::File() ? juce::Result::fail ("The path is empty or not absolute.")
                                               : folder.createDirectory();
    if (result.failed())
        DialogService::Get().ShowAlertAsync (juce::MessageBoxIconType::WarningIcon, "Library",
                                             "Unable to create Library directory: " + result.getErrorMessage()
                                                 + "\n" + "Please correct the Library path in the Preferences::Workspace.");
}

MainAppWindow& TK7RazeApplication::CreateMainWindow (const juce::String& commandLine)
{
    // 13-14. The window at its design size.
    m_mainWindow = std::make_unique<MainAppWindow> (kProductName, &m_singletons);
    auto& window = *m_mainWindow;
    window.UseOwnUpdateTasks();
    // "--tool": the firmware tool opens once the first connection has settled.
    window.m_openToolAfterFirstConnection = juce::StringArray::fromTokens (commandLine, true).contains (toolArgument);
    window.AddTitleBarButtons();
    window.setBackgroundColour (juce::Colours::black);
    window.setResizable (true, true);
    const auto border = window.getBorderThickness();
    const int titleHeight = window.getTitleBarHeight();
    window.m_designWidth = MainAppWindow::designContentWidth + border.getLeftAndRight();
    window.m_designHeight = MainAppWindow::designContentHeight + border.getTopAndBottom() + titleHeight;
    auto& limits = window.m_constrainer;
    limits.setFixedAspectRatio ((double) window.m_designWidth / (double) window.m_designHeight);
    limits.setMinimumOnscreenAmounts (65536, 16, 24, 16);
    juce::Rectangle<int> area (0, 0, window.m_designWidth, window.m_designHeight);
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        area = display->userArea;
    limits.setSizeLimits (window.m_designWidth / 4, window.m_designHeight / 4, juce::jmax (area.getWidth(), window.m_designWidth / 4),
                          juce::jmax (area.getHeight(), window.m_designHeight / 4));
    window.setConstrainer (&limits);
    window.centreWithSize (window.m_designWidth, window.m_designHeight);
    window.KeepPlace();
    return window;
}

void TK7RazeApplication::RegisterCommands()
{
    // 15. The commands.
    if (auto* target = m_singletons.m_commandTarget)
    {
        m_commandManager.setFirstCommandTarget (target);
        m_commandManager.registerAllCommandsForTarget (target);
    }
}

MainContentComponent& TK7RazeApplication::CreateContent (MainAppWindow& window)
{
    // 16-17. The content with every panel, and the wiring.
    auto* content = new MainContentComponent (&window);
    window.setContentOwned (content, false);
    window.SetContent (content);
    content->resized();
    if (m_singletons.m_commandTarget != nullptr)
        m_singletons.m_commandTarget->SetShell (content->m_commandShell.get());
    return *content;
}

void TK7RazeApplication::InstallKeys (MainAppWindow& window, MainContentComponent& content)
{
    // 18. Keys.
    m_commandManager.getKeyMappings()->resetToDefaultMappings();
    m_keyGuard = std::make_unique<TextEntryKeyGuard> (window, *m_commandManager.getKeyMappings());
    window.addKeyListener (m_keyGuard.get());
    // The bar's tooltips name the keys, which exist from here on.
    if (content.m_controlUnit != nullptr)
        content.m_controlUnit->TakeTooltipsFromCommands();
}

void TK7RazeApplication::RestoreWindowAndRecentPresets (MainAppWindow& window)
{
    auto& c = m_singletons;
    // 19. Where the window was.
    if (c.m_configuration != nullptr)
        window.RestorePlace (c.m_configuration->m_mainWindowState);

    // 20. Recent presets, most recent first.
    if (c.m_deviceManager != nullptr && c.m_configuration != nullptr)
    {
        auto& recent = c.m_deviceManager->recentPresets;
        recent.presets.clear();
        recent.FromText (c.m_configuration->m_recentPresets);
    }
}

void TK7RazeApplication::OfferDeviceChoice (MainContentComponent& content)
{
    // 21. Several units: let the user choose.
    auto& c = m_singletons;
    if (content.m_deviceEnumerator == nullptr || c.m_transport == nullptr)
        return;
    // The lists are brought up to date first: the transport's timer has
    // not yet listed the serial ports, where units are found here.
    c.m_transport->RefreshDeviceLists (c.m_transport->IsSerialScanning(), false);
    juce::Array<PORT_SELECTION> inputs;
    c.m_transport->GetInputDevices (inputs);
    int units = 0;
    for (auto& port : inputs)
        if (port.name.contains ("TK7"))
            ++units;
    if (units > 1 && ! content.m_deviceEnumerator->isVisible() && c.m_commandTarget != nullptr)
        c.m_commandTarget->Perform (Cmd::showAvailableDevices);
}

void TK7RazeApplication::systemRequestedQuit()
{
    if (m_mainWindow == nullptr)
    {
        FinishQuit();
        return;
    }
    // A quit already waiting for the switch-layout editor's writes goes on by itself.
    if (m_quitWait.isTimerRunning())
        return;
    // The switch-layout editor closes first: its close hands the switches back
    // to the unit (EZ mode off). Putting communication to rest would cancel
    // that write, so the quit goes on once the editor has heard back.
    if (auto* content = m_mainWindow->m_content; content != nullptr && content->m_pbSwitchEditor != nullptr
                                                 && content->m_pbSwitchEditor->isVisible())
    {
        content->CloseSwitchLayoutEditor();
        auto editorDone = [this] {
            auto* c = m_mainWindow != nullptr ? m_mainWindow->m_content : nullptr;
            return c == nullptr || c->m_pbSwitchEditor == nullptr || c->m_pbSwitchEditor->HasNothingToPump();
        };
        if (! editorDone())
        {
            m_quitWait.Start (editorDone, [this] { ContinueQuit(); });
            return;
        }
    }
    ContinueQuit();
}

void TK7RazeApplication::ContinueQuit()
{
    auto* content = m_mainWindow != nullptr ? m_mainWindow->m_content : nullptr;
    // The manager's work is the player's to save or drop: no quit while it shows.
    if (content != nullptr && content->m_manager != nullptr && content->m_manager->isVisible())
    {
        auto* texts = m_singletons.m_localizedText;
        DialogService::Get().ShowAlertAsync (juce::MessageBoxIconType::WarningIcon, kProductName,
                                             texts != nullptr ? texts->GetText (106) : juce::String());
        return;
    }
    if (m_mainWindow != nullptr)
        PrepareQuit();
    FinishQuit();
}

void TK7RazeApplication::FinishQuit()
{
    if (m_quitAction)
        m_quitAction();
    else
        quit();
}

void TK7RazeApplication::QuitWait::Start (std::function<bool()> ready, std::function<void()> then)
{
    m_ready = std::move (ready);
    m_then = std::move (then);
    m_started = juce::Time::getMillisecondCounter();
    startTimer (kPollMs);
}

void TK7RazeApplication::QuitWait::timerCallback()
{
    // The heartbeat pumps the editor's replies meanwhile; a unit that never
    // answers holds the quit back no longer than the limit.
    if (! m_ready() && juce::Time::getMillisecondCounter() - m_started < kLimitMs)
        return;
    stopTimer();
    auto then = std::move (m_then);
    m_ready = nullptr;
    then();
}

void TK7RazeApplication::PrepareQuit()
{
    auto& c = m_singletons;
    auto* content = m_mainWindow->m_content;

    if (c.m_configuration != nullptr)
        c.m_configuration->ClearTimings();
    if (c.m_transport != nullptr)
    {
        c.m_transport->SetCommPaused (true);
        c.m_transport->RequestFlush();
    }
    if (content != nullptr)
    {
        content->HideAllDialogs (true, true);
        // The desktop windows close as their close buttons do, keeping their places.
        if (auto* exchange = content->m_korChangeWindow.get(); exchange != nullptr && exchange->isVisible())
            exchange->closeButtonPressed();
        if (auto* leveling = content->m_levelingWindow.get(); leveling != nullptr && leveling->isVisible())
            leveling->closeButtonPressed();
        if (auto* meters = content->m_metersWindow.get(); meters != nullptr && meters->isVisible())
            meters->closeButtonPressed();
    }
    // The editor's pickers close before its controls go, so none is left pointing at them.
    if (content != nullptr && content->m_effectEditor != nullptr)
    {
        content->m_effectEditor->ClosePopups (false);
        content->m_effectEditor->ClearParameterControls();
    }
    m_mainWindow->timerCallback();
    // The title-bar buttons belong to the look-and-feel, which outlives the window.
    m_mainWindow->RemoveTitleBarButtons();

    if (c.m_configuration != nullptr)
    {
        c.m_configuration->m_mainWindowState = m_mainWindow->PlaceState (c.m_configuration->m_mainWindowState);
        if (c.m_deviceManager != nullptr)
            c.m_configuration->m_recentPresets = c.m_deviceManager->recentPresets.ToText();
    }
}

void TK7RazeApplication::shutdown()
{
    m_instanceNotice.reset();
    m_mainWindow.reset();
    auto& c = m_singletons;
    if (c.m_deviceManager != nullptr)
        c.m_deviceManager->StopThreads();
    if (c.m_transport != nullptr)
        c.m_transport->Disconnect();
    if (c.m_configuration != nullptr)
        c.m_configuration->Save();
}

juce::JUCEApplicationBase* CreateApplicationInstance()
{
    return new TK7RazeApplication();
}
