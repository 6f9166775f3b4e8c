// The manager window's life: its making, its workers' end, and the look and
// boxes it shows while it is open.
#include "manager/KorManageDialog.h"
#include "manager/KorManageDialogParts.h"

#include "commands/CommandTables.h"
#include "commands/KeyBindings.h"
#include "controls/OstraControlManager.h"
#include "controls/nam/NamMetadataPanels.h"
#include "controls/nam/NamModelDropdown.h"
#include "controls/widgets/Z7DropDownCtrl.h"
#include "device/DeviceEvents.h"
#include "device/DeviceManagerThreadOwner.h"
#include "device/IrNamConversion.h"
#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "device/PresetNumbers.h"
#include "files/PresetCabBundleThread.h"
#include "link/DeviceIdentity.h"
#include "link/SysExFileKinds.h"
#include "manager/BrowserChooserDlg.h"
#include "manager/TK7KorManageThread.h"
#include "manager/Z7BrowserList.h"
#include "media/IrSysex.h"
#include "media/NamModel.h"
#include "media/NamSysex.h"
#include "model/ORNEffectParam.h"
#include "model/PresetTranslator.h"
#include "panels/PanelServices.h"
#include "skin/DialogService.h"
#include "skin/ImageDepot.h"
#include "skin/LocalizedText.h"
#include "skin/OrnUtilities.h"
#include "skin/ProductName.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"
#include "widgets/CachedImageDrawable.h"
#include "widgets/CommandTable.h"
#include "widgets/KorFxReadout.h"
#include "widgets/ORNDrawableButton.h"
#include "widgets/ORNLabelComponent.h"
#include "widgets/ORNPaintedButton.h"
#include "widgets/ORNProgressBar.h"
#include "widgets/ORNWindowSplitter.h"
#include "widgets/OrnScrollableListCtrl.h"
#include "widgets/RectTextButton.h"
#include "widgets/SLCStatusLine.h"
#include "widgets/SkinButtonFactory.h"
#include "widgets/WidgetProperties.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <set>

using namespace ManagerWindow;

namespace
{
/** The window talks to the unit through its device manager's transport. */
ComponentCommContext CommContextOf (const MANAGER_SERVICES& services)
{
    // The settings are copied even when there is no device manager; transport and effect manager
    // then stay as the context constructs them.
    ComponentCommContext context;
    context.deviceManager = services.deviceManager;
    context.configuration = services.settings;
    if (auto* dm = services.deviceManager)
    {
        context.transport = dm->transport;
        context.effectManager = dm->effectManager;
    }
    return context;
}
} // namespace

bool KorManageDialog::s_firstOpeningShown = false;

//==============================================================================
int32_t PRESET_COUNT_BY_MODEL (uint8_t modelId, uint32_t major, uint32_t minor, int32_t reported)
{
    // The reported count is used only for model 16 and for models the table does not know; the
    // other ids have fixed sizes and ignore it.
    switch (modelId)
    {
        case 3: return 384;
        case 5:
        case 10: return 128;
        case 6:
        // The minor version matters only within major 15: 15.3 gives 512, 15.4 gives 768, and 16.0
        // gives 768 through the first test.
        case 7: return (major > 15 || (major == 15 && minor > 3)) ? 768 : 512;
        case 8:
        case 17:
        case 18: return 512;
        // A reported count of zero falls back to 512 here, while the default branch passes a zero
        // on to the caller.
        case 16: return reported != 0 ? reported : 512;
        default: return reported;
    }
}

//==============================================================================
KorManageDialog::KorManageDialog (const MANAGER_SERVICES& services)
    : Z7ComponentComm (CommContextOf (services)), m_services (services)
{
    wakeOnRequest = &m_tickWake;
    setComponentID ("KorManageDialog");
    setName ("KorManageDialog");
    setSize (kDesignWidth, kDesignHeight);
    for (int m = 0; m < ManagerModeCount; ++m)
        m_modes[m].slotStates.mode = m;
    m_modes[ManagerModeUserCabs].emptyItemData = MakeEmptyCabData (false);
    m_modes[ManagerModeLongformCabs].emptyItemData = MakeEmptyCabData (true);
    BuildEmptyNamModel();
    InitializeSkinComponents();
    setWantsKeyboardFocus (true);
    setVisible (false);
}

void KorManageDialog::StopWorkers()
{
    // The timer goes first, so no tick can try to collect from a worker that is being taken down.
    stopTimer();
    // Asked to stop and joined, never killed, before the records they fill go.
    if (m_thread != nullptr)
    {
        m_thread->Stop();
        // A timeout of -1 waits for as long as the thread needs, so run() must notice the stop
        // request or the message thread stays blocked here.
        m_thread->stopThread (-1);
        // The null pointer makes a second call of StopWorkers pass over this worker, and
        // IsJobRunning reads it as no job.
        m_thread.reset();
    }
    if (m_irImport != nullptr)
    {
        m_irImport->stopThread (-1);
        m_irImport.reset();
    }
}

// The order matters: the bulk-transfer flag is cleared first if the window is still showing, then
// the workers are joined while all members exist, then the popup look is detached from everything
// that refers to it. Members are destroyed only after this body, so the look outlives these steps.
KorManageDialog::~KorManageDialog()
{
    if (isVisible())
        SetBulkTransfer (false);
    StopWorkers();
    if (m_lookWearer != nullptr)
        TakePopupLookOff (*m_lookWearer);
    if (m_deviceList != nullptr)
        m_deviceList->removeChangeListener (this);
    if (m_browser != nullptr)
        m_browser->m_popupLookAndFeel = nullptr;
    m_browser.reset();
    m_deviceList.reset();
}

// Returns null when there is no device manager, so a caller must test the result before starting a
// job.
std::unique_ptr<KorManageThread> KorManageDialog::CreateManageThread (const DEVICE_INFO& identity)
{
    if (m_services.deviceManager == nullptr)
        return nullptr;
    return std::make_unique<KorManageThread> (MakeDeviceThreadContext (*m_services.deviceManager), identity);
}

TK7KorManageDialog::TK7KorManageDialog (const MANAGER_SERVICES& services) : KorManageDialog (services) {}

std::unique_ptr<KorManageThread> TK7KorManageDialog::CreateManageThread (const DEVICE_INFO& identity)
{
    auto* dm = GetServices().deviceManager;
    if (dm == nullptr)
        return nullptr;
    return MakeTK7KorManageThread (*dm, identity);
}

void KorManageDialog::ApplyScale (bool setTransform)
{
    ApplyScaleTo (*this, setTransform);
    // The divider stays at its share of the range; one outside it goes back to the default.
    if (m_splitter == nullptr)
        return;
    // A position of 0.4 is kept as it is; -1.0 or 1.2 is replaced by the default. The result also
    // becomes the remembered pane width.
    double proportion = m_splitter->GetPosition();
    if (proportion < 0.0 || proportion > 1.0)
        proportion = m_splitter->m_defaultPosition;
    m_splitterPosition = proportion;
    m_splitter->SetPosition (proportion, false);
    // The panes are laid out last, once the splitter holds its corrected position.
    LayoutPanes();
}

// An empty catalogue text counts as missing, so the fallback covers both a null catalogue and an
// id that yields no wording.
juce::String KorManageDialog::CatalogueText (int textId, const char* fallback) const
{
    juce::String text;
    if (m_services.texts != nullptr)
        m_services.texts->GetText (textId, text);
    return text.isNotEmpty() ? text : juce::String (fallback);
}

void KorManageDialog::visibilityChanged()
{
    auto* mainWindow = m_services.host != nullptr ? m_services.host->GetMainWindow() : nullptr;
    if (mainWindow == nullptr || m_popupLook == nullptr)
        return;
    if (! isVisible())
    {
        TakePopupLookOff (*mainWindow);
        return;
    }
    // A top-level window that wears no look of its own shows the default one.
    if (auto* worn = &mainWindow->getLookAndFeel(); worn != m_popupLook.get())
    {
        // The title bar's connection text comes from the look it is drawn with.
        if (auto* appLook = dynamic_cast<OrnLookAndFeel*> (worn))
            m_popupLook->SetConnected (appLook->IsConnected());
        mainWindow->setLookAndFeel (m_popupLook.get()); // tells its components
    }
    // Recorded even if the look was already on, so the destructor can find the wearer; the safe
    // pointer turns null if the main window goes first.
    m_lookWearer = mainWindow;
}

void KorManageDialog::TakePopupLookOff (juce::Component& mainWindow)
{
    // Hiding the window leaves m_lookWearer set, so the destructor calls this again. The test
    // makes that repeat do nothing, and leaves alone any other look the main window has since been
    // given.
    if (&mainWindow.getLookAndFeel() != m_popupLook.get())
        return;
    // After this call getLookAndFeel returns the inherited or default look, which is why the
    // connection state is handed over afterwards.
    mainWindow.setLookAndFeel (nullptr); // tells its components
    // A link change while the popup look was worn reached only it.
    if (auto* appLook = dynamic_cast<OrnLookAndFeel*> (&mainWindow.getLookAndFeel()))
        appLook->SetConnected (m_popupLook->IsConnected());
}

// The leading :: in the body selects the free function; without it the name would resolve to this
// two-argument member.
void KorManageDialog::ApplyAlertLook (juce::AlertWindow& alert, const juce::String& buttonName) const
{
    ::ApplyAlertLook (m_popupLook.get(), m_popupColours, alert, buttonName);
}

// The box is asynchronous: this returns before the player has closed it, so code after a warning
// runs straight away.
void KorManageDialog::Warn (const juce::String& message)
{
    DialogService::Get().ShowAlertAsync (juce::MessageBoxIconType::WarningIcon, m_caption, message);
}

void KorManageDialog::WarnText (int textId, const char* fallback)
{
    Warn (CatalogueText (textId, fallback));
}

// A worker that has finished but is still held counts as not running, so false does not mean its
// results have been collected.
bool KorManageDialog::IsJobRunning() const
{
    return (m_thread != nullptr && m_thread->isThreadRunning()) || (m_irImport != nullptr && m_irImport->isThreadRunning());
}
