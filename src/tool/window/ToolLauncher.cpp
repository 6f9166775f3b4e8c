#include "tool/window/ToolLauncher.h"

#include "app/FirmwareToolLauncher.h"
#include "app/MainAppWindow.h"
#include "app/MainContentComponent.h"
#include "app/TK7RazeApplication.h"
#include "device/OstraDeviceManager.h"
#include "skin/DialogService.h"
#include "skin/ResourceArchive.h"
#include "skin/SkinManager.h"
#include "tool/transfer/TK7Device.h"
#include "tool/window/TidewellDialog.h"
#include "tool/panels/TidewellLookAndFeel.h"

namespace
{
constexpr int toolVersion[3] { 3, 1, 1 };

MidiProcessing* EditorTransport()
{
    auto* app = dynamic_cast<TK7RazeApplication*> (juce::JUCEApplicationBase::getInstance());
    return app != nullptr ? app->m_singletons.m_transport : nullptr;
}

/** Queues the editor's refreshes for what the tool changed on the unit. */
void HandBack (const TidewellDialog& tool, OstraDeviceManager* dm)
{
    if (dm == nullptr || tool.GetChanges().unitUpdated)
        return; // after an update the unit restarts; the editor reads it anew
    if (tool.GetChanges().presets && ! dm->opRefreshPresetNames.active && dm->identified)
        dm->PushOperation (&dm->opRefreshPresetNames);
    if (tool.GetChanges().cabs && ! dm->opRefreshCabinetNames.active && dm->identified)
    {
        dm->PushOperation (&dm->opRefreshCabinetNames);
        dm->opRefreshCabinetNames.jobArgument = -1; // every cab slot
    }
    if (tool.GetChanges().namModels && dm->SupportsNamModels())
        dm->QueueRefreshNamModels();
}
/** While the tool runs, the editor's tooltip window (the one that shows the
    tips of the tool's controls: everything else is behind the modal tool)
    draws them in the tool's look; the editor's look comes back after. */
struct ToolTooltips
{
    explicit ToolTooltips (juce::LookAndFeel& look)
    {
        if (auto* app = OstraApplication::GetInstance(); app != nullptr && app->m_tooltipWindow != nullptr)
        {
            window = app->m_tooltipWindow.get();
            window->setLookAndFeel (&look);
        }
    }
    ~ToolTooltips()
    {
        if (window != nullptr)
        {
            window->hideTip();
            window->setLookAndFeel (nullptr);
        }
    }
    juce::Component::SafePointer<juce::TooltipWindow> window;
};
} // namespace

namespace ToolLauncher
{
void Install()
{
    auto& slot = FirmwareToolLauncher::Installed();
    slot.launch = &Launch;
    slot.staysOpenWithoutUnit = [] (juce::Component& tool) {
        auto* window = dynamic_cast<TidewellDialog*> (&tool);
        return window != nullptr && window->StaysOpenWithoutUnit();
    };
}

void Launch (MainContentComponent& content)
{
    TK7Device device;
    auto* transport = EditorTransport();
    juce::String inputId, outputId, inputName, outputName;
    if (transport != nullptr)
    {
        transport->GetPortHardwareId (true, inputId);
        transport->GetPortHardwareId (false, outputId);
        transport->GetInputPortName (true, inputName);
        transport->GetOutputPortName (true, outputName);
    }

    SkinManager skin;
    auto archive = ResourceArchive::OpenToolArchive();
    const auto error = archive != nullptr ? ResourceArchive::LoadSkin (&skin, *archive) : juce::String ("Unknown Error");
    if (error.isNotEmpty())
    {
        // The pending file stays for the next attempt.
        DialogService::Get().ShowAlertAsync (juce::MessageBoxIconType::WarningIcon, "Tidewell",
                                             "Tidewell could not be opened: its skin could not be loaded (" + error + ").");
        return;
    }
    TidewellLookAndFeel lookAndFeel (&skin);
    lookAndFeel.LoadSkin();
    device.CreatePanels (&skin);

    auto* tool = new TidewellDialog (transport, &skin);
    content.m_firmwareTool.reset (tool);
    if (content.m_mainWindow != nullptr)
        tool->SetUpdateEndpoints (content.m_mainWindow->GetUpdateEndpoints());
    tool->setLookAndFeel (&lookAndFeel);
    tool->AddDevice (device);
    tool->SetToolVersion (toolVersion[0], toolVersion[1], toolVersion[2]);
    tool->ResetConnection (true);
    tool->SetEditorPortNames (inputName, outputName);
    tool->SelectDeviceByHardwareId (kTK7ModelId, inputId, outputId, tool->IsCommandHeld());

    if (content.m_pendingFirmwareFile.isNotEmpty())
    {
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (content.m_pendingFirmwareFile);
        content.m_pendingFirmwareFile.clear();
        juce::MessageManager::callAsync ([weak = juce::WeakReference<TidewellDialog> (tool), file] {
            if (auto* t = weak.get())
                t->OpenFile (file.getFullPathName());
        });
    }

    juce::DialogWindow::LaunchOptions options;
    options.dialogTitle = "Tidewell";
    options.dialogBackgroundColour = juce::Colour (0xffd3d3d3);
    options.content.setNonOwned (tool);
    options.componentToCentreAround = nullptr;
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = false;
    options.resizable = false;
    {
        // The window itself takes the tool's look: its title bar and close
        // button are drawn by the window, not by the content. It is ours to
        // delete, before the look it uses goes.
        std::unique_ptr<juce::DialogWindow> window (options.create());
        window->setLookAndFeel (&lookAndFeel);
        ToolTooltips tooltips (lookAndFeel);
        window->enterModalState (true, nullptr, false);
        window->runModalLoop();
    }

    HandBack (*tool, content.m_deviceManager);
    tool->setLookAndFeel (nullptr);
    content.m_firmwareTool.reset();
}
} // namespace ToolLauncher
