#pragma once
// The application object: the root of ownership of the editor and the one
// place through which every part reaches the process-wide managers.
#include "app/TK7SingletonContainer.h"
#include "app/TextEntryKeyGuard.h"
#include "grid/BlockMenus.h"
#include "skin/OrnLookAndFeel.h"
#include "skin/ProductName.h"
#include "skin/SystemFontList.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class MainAppWindow;
class MainContentComponent;
class SecondInstanceNotice;

/** The nine managers every part of the editor may read. */
struct DEVICE_CONTEXT
{
    TK7SkinManager* skinManager = nullptr;
    MidiProcessing* transport = nullptr;
    TK7GlobalConfiguration* configuration = nullptr;
    TK7EffectLayoutManager* layoutManager = nullptr;
    TK7BlockLibraryManager* blockLibraryManager = nullptr;
    LocalizedText* localizedText = nullptr;
    TK7ImageDepot* imageDepot = nullptr;
    TK7DeviceManager* deviceManager = nullptr;
    /** The control manager does not exist yet; it stays empty. */
    void* controlManager = nullptr;
};

/** The family-level application: name, version, single-instance rule. */
class OstraApplication : public juce::JUCEApplication
{
public:
    OstraApplication();
    ~OstraApplication() override;

    const juce::String getApplicationName() override { return kProductName; }
    const juce::String getApplicationVersion() override { return "1.07.18"; }
    bool moreThanOneInstanceAllowed() override;
    /** One copy per user: a lock named after the user's settings folder, and
        the command line of a refused copy sent to the running one. (The
        framework's own rule holds one lock for every user of the machine and
        cannot reach the running copy on this platform.) */
    bool initialiseApp() override;
    void anotherInstanceStarted (const juce::String& commandLine) override;

    virtual juce::PopupMenu* CreateInsertBlockMenu (juce::PopupMenu* menu) = 0;
    virtual juce::PopupMenu* CreateBlockLibraryMenu() = 0;

    /** The running application when it is the editor's; otherwise none. */
    static OstraApplication* GetInstance();

    /** The system's font list, which the skin's font file and the first
        paint need, is made from the start, beside everything the start-up
        does before the skin; nothing before the skin touches fonts. */
    SystemFontList::Early m_systemFonts;
    /** The default look-and-feel of every window; it also shows the wait
        cursor while device operations run. */
    OrnLookAndFeel m_lookAndFeel;
    juce::ApplicationCommandManager m_commandManager;
    /** The main window's key listener in front of the command shortcuts. */
    std::unique_ptr<TextEntryKeyGuard> m_keyGuard;
    TK7SingletonContainer* m_container = nullptr;
    std::unique_ptr<juce::TooltipWindow> m_tooltipWindow;
    static constexpr int tooltipDelayMs = 1250;
    /** Makes the tooltip window when shown and there is none; deletes it when not. */
    void UpdateTooltipWindow (bool shown);

private:
    std::unique_ptr<juce::InterProcessLock> m_instanceLock;
    bool m_instanceCheckDone = false;

public:

    static constexpr int versionMajor = 1, versionMinor = 7, versionRevision = 18;
};

class TK7RazeApplication : public OstraApplication
{
public:
    /** The command-line argument that opens the firmware tool after start-up. */
    static constexpr const char* toolArgument = "--tool";

    TK7RazeApplication();
    ~TK7RazeApplication() override;

    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void systemRequestedQuit() override;

    juce::PopupMenu* CreateInsertBlockMenu (juce::PopupMenu* menu) override;
    juce::PopupMenu* CreateBlockLibraryMenu() override;

    static TK7RazeApplication* GetInstance();

    /** What the block menus read: the managers, the command manager and the grid's selection. */
    BlockMenuContext MakeBlockMenuContext();

    std::unique_ptr<MainAppWindow> m_mainWindow;
    TK7SingletonContainer m_singletons;
    DEVICE_CONTEXT m_deviceContext;
    /** The two library item icons of the Library menu, made once per run. */
    BLOCK_LIBRARY_ICONS m_libraryIcons;

    /** What quitting does once everything is saved: the framework's quit
        unless a test puts its own here. */
    std::function<void()> m_quitAction;

    /** How start-up ended: false after a resource failure. */
    bool m_started = false;

private:
    std::unique_ptr<SecondInstanceNotice> m_instanceNotice;

    /** The quit after the switch-layout editor has closed: refused while the
        manager shows, else prepared and finished. */
    void ContinueQuit();
    /** Quitting once nothing holds it back: communication put to rest, the
        dialogs and windows closed, the window state and recent presets kept. */
    void PrepareQuit();
    /** The framework's quit, or the test's. */
    void FinishQuit();

    /** Waits, on the message thread, until something is ready or a limit has
        passed, then goes on. */
    class QuitWait final : private juce::Timer
    {
    public:
        static constexpr int kPollMs = 20;
        static constexpr juce::uint32 kLimitMs = 3000;
        void Start (std::function<bool()> ready, std::function<void()> then);
        using juce::Timer::isTimerRunning;

    private:
        void timerCallback() override;
        std::function<bool()> m_ready;
        std::function<void()> m_then;
        juce::uint32 m_started = 0;
    };
    QuitWait m_quitWait;

    // The steps of start-up after the skin, in their order.
    void InstallLookAndControls();
    void AddIdentificationCandidates();
    void LoadSettingsAndMessages();
    void PrepareBlockLibrary();
    MainAppWindow& CreateMainWindow (const juce::String& commandLine);
    void RegisterCommands();
    MainContentComponent& CreateContent (MainAppWindow& window);
    void InstallKeys (MainAppWindow& window, MainContentComponent& content);
    void RestoreWindowAndRecentPresets (MainAppWindow& window);
    /** Opens the device picker when more than one unit is attached. */
    void OfferDeviceChoice (MainContentComponent& content);
};

/** The factory the framework uses. */
juce::JUCEApplicationBase* CreateApplicationInstance();
