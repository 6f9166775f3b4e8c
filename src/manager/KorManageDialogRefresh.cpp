// The manager window's names refresh: asking the unit for the mode's names, the wait
// for them with the controls held, and the rows refilled in place when they arrive.
#include "manager/KorManageDialog.h"
#include "manager/KorManageDialogParts.h"

#include "device/OstraDeviceManager.h"
#include "skin/DialogService.h"
#include "widgets/KorFxReadout.h"
#include "widgets/ORNPaintedButton.h"
#include "widgets/OrnScrollableListCtrl.h"

using namespace ManagerWindow;

//==============================================================================
void KorManageDialog::RefreshNames()
{
    if (m_listener == nullptr)
        return;
    if (AnyPending())
    {
        if (! DialogService::Get().AskOkCancel (
                juce::MessageBoxIconType::WarningIcon, m_caption,
                "Warning: your unsaved changes will be discarded when refreshing.\n\nDo you want to refresh?"))
        {
            FocusDeviceList();
            return;
        }
        RevertSlots (true, false);
    }
    AskForNames (true);
}

void KorManageDialog::AskForNames (bool holdControls)
{
    if (m_listener == nullptr)
        return;
    static const int kinds[] = { 0, 1, 2, 4 };
    m_awaitingNames = true;
    m_namesHeld = holdControls;
    if (holdControls)
    {
        EnableControls (false);
        // The window itself holds the keys meanwhile, not the first button that takes them.
        if (isShowing())
            grabKeyboardFocus();
    }
    m_listener->manageDialogRequest (kinds[juce::jlimit (0, ManagerModeCount - 1, (int) m_mode)]);
    // Nothing queued (no unit, or none that answers): the wait is over at once.
    if (m_awaitingNames && ! NamesRefreshUnderWay())
        EndNamesWait();
}

bool KorManageDialog::NamesRefreshUnderWay() const
{
    const auto* dm = m_services.deviceManager;
    if (dm == nullptr)
        return false;
    if (IsCabMode (m_mode))
        return dm->opRefreshCabinetNames.active;
    if (m_mode == ManagerModeNamModels)
        return dm->opRefreshNamModels.active;
    return dm->opRefreshPresetNames.active;
}

void KorManageDialog::EndNamesWait()
{
    m_awaitingNames = false;
    if (m_namesHeld)
        EnableControls (! m_countMismatch);
    m_namesHeld = false;
    FocusDeviceList();
}

void KorManageDialog::PostNamesWaitCheck()
{
    if (m_namesCheckPosted)
        return;
    m_namesCheckPosted = true;
    // Run once every listener has had the event: the names' end event serves the window
    // through the application before this looks at what is left.
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<KorManageDialog> (this)] {
        auto* window = safe.getComponent();
        if (window == nullptr)
            return;
        window->m_namesCheckPosted = false;
        if (window->m_awaitingNames && ! window->NamesRefreshUnderWay())
            window->EndNamesWait();
    });
}

void KorManageDialog::ShowRefreshedNames()
{
    if (! m_awaitingNames || ! isVisible())
        return;
    const bool held = m_namesHeld;
    // A job started while the controls were left free owns the rows: they wait for the next opening.
    if (m_thread != nullptr || m_irImport != nullptr)
        return EndNamesWait();
    m_awaitingNames = false;
    m_namesHeld = false;
    // Only a wait that left the controls free can have pending slots here.
    if (AnyPending()
        && ! DialogService::Get().AskOkCancel (
            juce::MessageBoxIconType::WarningIcon, m_caption,
            "Warning: your unsaved changes will be discarded when refreshing.\n\nDo you want to refresh?"))
    {
        if (held)
            EnableControls (! m_countMismatch);
        FocusDeviceList();
        return;
    }
    ReadUnitIdentity (m_listener);
    PrepareModeRows(); // names just read that are still short are not asked for again
    RefillDeviceListInPlace();
    EnableControls (! m_countMismatch);
    UpdateSelectionStatus();
    FocusDeviceList();
}

void KorManageDialog::RefillDeviceListInPlace()
{
    if (m_deviceList == nullptr)
        return;
    const auto selected = SelectedIndices();
    const auto view = m_deviceList->GetViewport().getViewPosition();
    const bool marks = m_btnPbBank != nullptr && m_btnPbBank->isVisible() && m_btnPbBank->getToggleState();
    FillDeviceList();
    if (marks)
        SetSlotGroupMarks (true);
    if (m_editSearch != nullptr && m_editSearch->GetShownText().isNotEmpty())
        SearchSlots (m_editSearch->GetShownText());
    for (int i = 0; i < m_deviceList->GetCellCount(); ++i)
        m_deviceList->SetItemSelected (i, false, false, false);
    for (auto r : selected)
        if (m_deviceList->GetCell (r) != nullptr)
            m_deviceList->SetItemSelected (r, true, false, false);
    m_deviceList->GetViewport().setViewPosition (view);
}
