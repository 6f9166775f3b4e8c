// The manager window's bridge to the browser pane: its rows, its commands,
// its width beside the device list and its auditioning.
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
// The browser's Audition entry (its menu's own row).
constexpr int kBrowserAudition = 2213;

/** The browser commands' scratchpad: 0-based, or -1 for another command. */
int ScratchpadOf (int id)
{
    // The scratchpad commands come in two separate runs of ids, so each run is tested and rebased
    // on its own. The first run yields 0 to 3.
    if (id >= Cmd::auditionToScratchpad1 && id <= Cmd::auditionToScratchpad4)
        return id - Cmd::auditionToScratchpad1;
    // The second run continues after the four pads of the first: auditionToScratchpad5 gives 0 + 4
    // = 4, the fifth pad counted from 0. Within each run the ids have to stay consecutive, or the
    // subtraction names the wrong pad.
    if (id >= Cmd::auditionToScratchpad5 && id <= Cmd::auditionToScratchpad16)
        return id - Cmd::auditionToScratchpad5 + 4;
    return -1;
}

// Translates a sort command into the list's own order constant, or -1 for another command. Callers
// test the result with >= 0, so the order constants must not be negative.
int SortOrderOf (int id)
{
    switch (id)
    {
        case Cmd::browserSortAlphabetically: return BrowserListComponent::sortByName;
        case Cmd::browserSortInOrderAdded: return BrowserListComponent::sortByOrderAdded;
        case Cmd::browserSortByDate: return BrowserListComponent::sortByDate;
        case Cmd::browserSortByFileName: return BrowserListComponent::sortByFileName;
        default: return -1;
    }
}
} // namespace

//==============================================================================
void KorManageDialog::LayoutPanes()
{
    const auto area = m_deviceListBounds;
    // Without a splitter both edges fall on the left side of the area, so the device list takes
    // the full width and the browser gets none.
    int sx = area.getX(), se = area.getX();
    if (m_splitter != nullptr)
    {
        sx = m_splitter->getX();
        se = m_splitter->getRight();
    }
    if (m_deviceList != nullptr)
        m_deviceList->setBounds (se, area.getY(), area.getRight() - se, area.getHeight());
    // The browser is inset by its offset on every side. With the splitter 300 pixels into the area
    // and an x offset of 4, it is 300 - 8 = 292 wide. With the splitter at the left edge the sum
    // would fall below zero, so it is clamped to 0, the width ApplyBrowserPaneWidth takes to mean
    // closed.
    if (m_browser != nullptr)
        m_browser->setBounds (area.getX() + m_browserXOffset, area.getY() + m_browserYOffset,
                              juce::jmax (0, sx - area.getX() - 2 * m_browserXOffset),
                              area.getHeight() - 2 * m_browserYOffset);
}

// Toggles the pane. There is no separate open flag: the browser's current width decides the
// direction. LayoutPanes has to follow each SetPosition, because it reads the splitter's bounds to
// place both panes.
void KorManageDialog::ApplyBrowserPaneWidth()
{
    if (m_browser == nullptr || m_splitter == nullptr)
        return;
    if (m_browser->getWidth() > 0)
    {
        // The position is saved before the splitter goes to 0, so that the next opening can
        // restore the width the user had.
        m_splitterPosition = m_splitter->GetPosition();
        m_splitter->SetPosition (0.0, false);
        LayoutPanes();
        return;
    }
    // A remembered position outside (0, 1] counts as none and becomes 0, which makes the
    // splitter's default apply. A default out of range gives way to one third: remembered 0.0 with
    // a default of 1.5 opens at 1/3, while a remembered 0.4 is used as it is.
    double proportion = m_splitterPosition > 0.0 && m_splitterPosition <= 1.0 ? m_splitterPosition : 0.0;
    if (proportion == 0.0)
        proportion = m_splitter->m_defaultPosition;
    if (proportion <= 0.0 || proportion > 1.0)
        proportion = 1.0 / 3.0;
    m_splitter->SetPosition (proportion, false);
    LayoutPanes();
}

// Resets the list's current item id as well as the flag on the cells, since the two hold the same
// mark separately. Cells that are not marked are skipped and so not repainted.
void KorManageDialog::ClearAuditionMarks()
{
    if (m_deviceList == nullptr)
        return;
    m_deviceList->m_currentItemId = -1;
    for (int i = 0; i < m_deviceList->GetCellCount(); ++i)
        if (auto* cell = m_deviceList->GetCell (i); cell->m_current)
        {
            cell->SetCurrent (false);
            cell->repaint();
        }
}

// Takes a request, not a final state: what takes effect depends on the mode, and both the browser
// and the button are given that result. Asking for on in NAM mode without a device manager
// therefore leaves both off. Passing false switches off in every mode.
void KorManageDialog::SetAutoAudition (bool on)
{
    auto* dm = m_services.deviceManager;
    bool effective = on && (m_mode == ManagerModePresets || IsCabMode (m_mode));
    if (on && m_mode == ManagerModeNamModels)
        effective = dm != nullptr && dm->AllowsManagerNamFiles();
    if (m_browser != nullptr)
        m_browser->m_autoAudition = effective;
    // No notification is sent, so setting the button from here does not call its listeners as a
    // click would.
    if (m_btnAutoAudition != nullptr)
        m_btnAutoAudition->setToggleState (effective, juce::dontSendNotification);
}

//==============================================================================
void KorManageDialog::browserEntryActivated()
{
    // This comes before the checks, so it also runs when nothing is selected and no new request
    // follows.
    DropAudition();
    if (m_browser == nullptr)
        return;
    const auto selected = m_browser->GetSelectedEntries();
    if (selected.isEmpty())
        return;
    // With several entries selected only the first is auditioned. The request carries its sequence
    // id, not the entry pointer.
    RequestAudition (selected.getFirst()->sequenceId);
}

// Leaves the request in members and returns without auditioning anything itself. There is a single
// slot, so a second call before the first is served replaces its entry. Both members are written
// before the wake, so the tick finds them complete.
void KorManageDialog::RequestAudition (int32_t entrySequenceId)
{
    m_auditionEntry = entrySequenceId;
    m_auditionRequested = true;
    m_tickWake.Wake(); // the tick serves it, shown or not
}

void KorManageDialog::DecorateBrowserItem (BROWSER_DATA& entry, SLC_ITEM& item)
{
    // Entries of other kinds keep their columns unchanged; only the two NAM kinds get the extra
    // pair.
    if (m_browser == nullptr || (entry.kind != BrowserKindNamFile && entry.kind != BrowserKindNamSysex))
        return;
    bool known = false;
    const auto gear = BrowserListComponent::GetNamGearType (entry, &known);
    SLC_ITEM_LINE first, second;
    BuildGearTypeLines (gear, known, first, second);
    // The order of the two pushes sets the order of the columns.
    item.extraColumns.push_back (std::move (first));
    item.extraColumns.push_back (std::move (second));
}

// Returns true when the id is one handled here, even if it changed nothing, for instance a
// settings command with no settings object. False means there is no browser or the id is not
// handled.
bool KorManageDialog::PerformBrowserCommand (int id)
{
    if (m_browser == nullptr)
        return false;
    auto* settings = m_services.settings;
    // Scratchpad and sort ids are recognised by the helpers first, which keeps their many cases
    // out of the switch. PaneCarries follows the same order.
    if (const int pad = ScratchpadOf (id); pad >= 0)
    {
        // The pad is kept in the settings as well as applied; without settings it is still applied
        // to the window.
        if (settings != nullptr)
            settings->m_browserScratchpad = pad;
        SetScratchpadIndex (pad);
        return true;
    }
    if (const int order = SortOrderOf (id); order >= 0)
    {
        SetBrowserSortOrder (order);
        return true;
    }
    switch (id)
    {
        // Goes through the button's own click handler, so the command and the button share one
        // path.
        case Cmd::browserShowHide: buttonClicked (m_btnBrowserPanel.get()); break;
        case Cmd::browserOpenBank: m_browser->BrowseForFiles(); break;
        case Cmd::browserSaveBankAs: m_browser->SaveAsBank(); break;
        // The argument picks the action: 1 selects all, 0 none and -1 inverts the selection.
        case Cmd::browserSelectAll: m_browser->SetSelection (1); break;
        case Cmd::browserSelectNone: m_browser->SetSelection (0); break;
        case Cmd::browserSelectInverse: m_browser->SetSelection (-1); break;
        case Cmd::browserMarkFavorites: m_browser->SetSelectedFavorite (BrowserListComponent::favoriteSet); break;
        case Cmd::browserUnmarkFavorites: m_browser->SetSelectedFavorite (BrowserListComponent::favoriteClear); break;
        case Cmd::browserToggleFavorites: m_browser->SetSelectedFavorite (BrowserListComponent::favoriteToggle); break;
        case Cmd::browserClearFavorites: m_browser->ClearFavorites(); break;
        case kBrowserAudition: m_browser->AuditionSelected(); break;
        case Cmd::browserHelp: ShowNamAuditionHelp(); break;
        case Cmd::browserClearSelected: m_browser->RemoveEntries (false); break;
        case Cmd::browserClearAll: m_browser->RemoveEntries (true); break;
        case Cmd::browserShowInFolder: m_browser->RevealSelectedFiles(); break;
        case Cmd::irProcessingNone:
        case Cmd::irProcessingAutoTrim:
        case Cmd::irProcessingMinPhase:
            // The id's distance from the first of its group is added to the first mode constant,
            // so an id one past irProcessingNone stores IrProcessNone + 1. The commands and the
            // constants must keep the same order without gaps. The output and WAV import groups
            // below work alike.
            if (settings != nullptr)
                settings->m_irProcessingMode = IrProcessNone + id - Cmd::irProcessingNone;
            break;
        case Cmd::irOutputNormal:
        case Cmd::irOutputFinepoint:
            if (settings != nullptr)
                settings->m_irOutputFormat = IrOutputNormal + id - Cmd::irOutputNormal;
            break;
        case Cmd::wavImportLeft:
        case Cmd::wavImportRight:
        case Cmd::wavImportBoth:
            if (settings != nullptr)
                settings->m_wavImportFormat = BrowserStereoLeft + id - Cmd::wavImportLeft;
            break;
        default: return false;
    }
    return true;
}

bool KorManageDialog::GetBrowserCommandState (int id, bool& enabledOut, bool& tickedOut) const
{
    // A command the pane does not carry leaves the caller's values as they were.
    bool enabled = false, ticked = false;
    // The null test has to come first, because PaneCarries uses m_browser without checking it.
    if (m_browser == nullptr || ! PaneCarries (id, enabled, ticked))
        return false;
    enabledOut = enabled;
    tickedOut = ticked;
    return true;
}

// Fills in the state of one command and returns false for an id it does not know. It expects a
// browser to exist and ticked to arrive as false, since many cases never write it.
bool KorManageDialog::PaneCarries (int id, bool& enabled, bool& ticked) const
{
    // The rows of the command table: apart from the conditions below, a command is
    // enabled while the window shows (the command target's gate).
    const int selected = m_browser->GetEntryCount (true);
    auto* settings = m_services.settings;
    enabled = true;
    if (const int pad = ScratchpadOf (id); pad >= 0)
    {
        ticked = m_browser->m_scratchpadIndex == pad;
        return true;
    }
    if (const int order = SortOrderOf (id); order >= 0)
    {
        // The last chosen order is ticked only while the list is still in it, so after a change to
        // the entries no sort row may be ticked.
        ticked = m_browserSortOrder == order && BrowserSortApplies();
        return true;
    }
    switch (id)
    {
        case Cmd::browserShowHide: enabled = true; break; // a toggle without a tick
        case Cmd::browserOpenBank:
        case Cmd::browserSelectAll:
        case Cmd::browserSelectNone:
        case Cmd::browserSelectInverse:
        case Cmd::browserClearFavorites:
        case Cmd::browserClearAll:
        case Cmd::browserHelp: break;
        // This counts all entries, not just the selected ones, as the whole list is what gets
        // saved.
        case Cmd::browserSaveBankAs: enabled = m_browser->GetEntryCount (false) > 0; break;
        case Cmd::browserMarkFavorites:
        case Cmd::browserUnmarkFavorites:
        case Cmd::browserToggleFavorites:
        case Cmd::browserClearSelected: enabled = selected > 0; break;
        case Cmd::browserShowInFolder: enabled = selected == 1; break;
        case Cmd::browserShowOnlyFavorites: ticked = m_browser->m_favoritesOnly; break;
        case Cmd::browserAutoAudition:
            enabled = CanImport();
            ticked = m_browser->m_autoAudition;
            break;
        case kBrowserAudition:
            // Exactly one entry must be selected, and in NAM mode the browser must also allow
            // auditioning.
            enabled = selected == 1 && (m_mode != ManagerModeNamModels || m_browser->m_namAuditionAllowed);
            break;
        case Cmd::irProcessingNone:
        case Cmd::irProcessingAutoTrim:
        case Cmd::irProcessingMinPhase:
            // The same offset arithmetic as in PerformBrowserCommand, so a change to the ids or
            // constants affects both. Without settings no row of the group is ticked.
            ticked = settings != nullptr && settings->m_irProcessingMode == IrProcessNone + id - Cmd::irProcessingNone;
            break;
        case Cmd::irOutputNormal:
        case Cmd::irOutputFinepoint:
            ticked = settings != nullptr && settings->m_irOutputFormat == IrOutputNormal + id - Cmd::irOutputNormal;
            break;
        case Cmd::wavImportLeft:
        case Cmd::wavImportRight:
        case Cmd::wavImportBoth:
            ticked = settings != nullptr && settings->m_wavImportFormat == BrowserStereoLeft + id - Cmd::wavImportLeft;
            break;
        default: return false;
    }
    return true;
}

bool KorManageDialog::BrowserSortApplies() const
{
    // The list the pane shows is the one sorted, unchanged since.
    return m_browser != nullptr && m_browserSortMode == m_browser->m_mode
           && m_browserSortChanges == m_browser->GetEntryChanges();
}

// A device manager is needed in every mode; NAM mode additionally asks it whether NAM files are
// allowed.
bool KorManageDialog::CanImport() const
{
    auto* dm = m_services.deviceManager;
    if (dm == nullptr)
        return false;
    if (m_mode == ManagerModeNamModels)
        return dm->AllowsManagerNamFiles();
    return true;
}

void KorManageDialog::SetBrowserSortOrder (int32_t order)
{
    if (m_browser == nullptr)
        return;
    // The rebuild comes before the values below are recorded, so that they describe the sorted
    // list. Read earlier, a change count altered by the rebuild itself would make
    // BrowserSortApplies fail at once.
    m_browser->RebuildList (order);
    m_browserSortOrder = order;
    m_browserEntryCount = m_browser->GetEntryCount (false);
    m_browserSortMode = m_browser->m_mode;
    m_browserSortChanges = m_browser->GetEntryChanges();
}

void KorManageDialog::ShowNamAuditionHelp()
{
    // Both strings stay empty in a mode without help text, and the check on the message at the end
    // then shows no alert.
    juce::String title, message;
    if (m_mode == ManagerModePresets)
    {
        title = CatalogueText (textHelpTitlePresets, "");
        message = CatalogueText (textHelpPresets, "");
    }
    else if (IsCabMode (m_mode))
    {
        title = CatalogueText (textHelpTitleCabs, "");
        message = CatalogueText (textHelpCabs, "");
    }
    else if (m_mode == ManagerModeNamModels)
    {
        title = "NAM Audition Help";
        message = "Double clicking a NAM model in the browser pane automatically sends it to the device for auditioning. "
                  "A NAM model is auditioned in the NAM \"Scratchpad\" -- temporary memory designed exactly for this "
                  "purpose. Nothing is stored when you audition.\n\nTo hear it, select \"TEMP\" (the scratchpad) as the "
                  "NAM Player block's model.\n\nAuto-Audition allows you to single click or use the up/down arrows on "
                  "your computer keyboard to make auditioning even easier -- especially with a guitar in your hands.";
    }
    if (message.isNotEmpty())
        DialogService::Get().ShowAlertAsync (juce::MessageBoxIconType::InfoIcon, title, message);
}
