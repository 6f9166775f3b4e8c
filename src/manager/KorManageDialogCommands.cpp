// The manager window's keys, buttons and menus, and the broadcasters it hears.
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
// The slot menu's commands.
enum SlotCommand
{
    // These values are the item ids that ShowSlotMenu takes from the rows of ManageCommandTables,
    // so each must equal the id in its table row. An id that RunSlotCommand has no case for does
    // nothing there but refresh the status, and ShowSlotMenu leaves it enabled.
    cmdSelectAll = 2100,
    cmdRename = 2101,
    cmdClear = 2102,
    cmdCopy = 2103,
    cmdPaste = 2104,
    cmdCut = 2105,
    cmdLoad = 2106,
    cmdImport = 2107,
    cmdExport = 2108,
    cmdRevert = 2109,
    cmdAudition = 2538,
    cmdResetAmps = 2539,
    cmdSaveBlocks = 2540,
    cmdAlphabetize = 2541
};
} // namespace

// The mode picks the table: presets and NAM models share one, both cab modes share the other, and
// any other mode opens no menu. The pick comes back as a number and is handed to the host, so no
// command is carried out here.
void KorManageDialog::ShowBrowserMenu()
{
    const COMMAND_TABLE_ENTRY* table = m_mode == ManagerModePresets || m_mode == ManagerModeNamModels
                                           ? BrowserPresetCommandTable
                                       : IsCabMode (m_mode) ? BrowserCabCommandTable
                                                            : nullptr;
    // Both are checked before the menu is built, because the button is also the component the menu
    // is placed against.
    if (table == nullptr || m_btnBrowserMenu == nullptr)
        return;
    auto* commands = m_services.host != nullptr ? m_services.host->GetCommandManager() : nullptr;
    juce::PopupMenu menu;
    BuildPopupMenuFromTable (menu, table, commands);
    // The command manager gives the items their texts, enabling and ticks; the
    // chosen one is performed below, once, whoever ran the menu.
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        it.getItem().commandManager = nullptr;
    if (m_popupLook != nullptr)
        menu.setLookAndFeel (m_popupLook.get());
    const int chosen = DialogService::Get().ShowMenu (menu, juce::PopupMenu::Options().withTargetComponent (m_btnBrowserMenu.get()));
    // A dismissed menu gives 0, which must not reach PerformCommand as an id.
    if (chosen > 0 && m_services.host != nullptr)
        m_services.host->PerformCommand (chosen);
}

// Reached both from the button's click and from the change message of the arrow beside it, so the
// checks that allow the menu are made here and not in the callers.
void KorManageDialog::ShowScratchpadMenu()
{
    if (m_cabScratchpad == nullptr)
        return;
    // The arrow's message does not pass through the button's own click handling, so a disabled
    // button or a disabled component above it has to be noticed here.
    for (juce::Component* c = m_cabScratchpad.get(); c != nullptr; c = c->getParentComponent())
        if (! c->isEnabled())
            return;
    juce::PopupMenu menu;
    if (m_popupLook != nullptr)
        menu.setLookAndFeel (m_popupLook.get());
    // Item ids start at 1 because a popup menu returns 0 when it is dismissed.
    for (int k = 1; k <= kScratchpadCount; ++k)
        menu.addItem (k, juce::String::formatted (" Scratchpad %d", k));
    const auto options = juce::PopupMenu::Options()
                             .withTargetComponent (m_cabScratchpad.get())
                             .withMinimumWidth (m_cabScratchpad->getWidth());
    const int chosen = DialogService::Get().ShowMenu (menu, options);
    if (chosen <= 0 || m_services.host == nullptr)
        return;
    // Scratchpads 1-4 are commands 2217-2220, 5-16 are 2497-2508.
    constexpr int kFirstFour = 2217, kFromFifth = 2497;
    // The command ids come in two runs, so the pick is counted from the start of its own run. Pick
    // 4 gives 2217 + 4 - 1 = 2220, pick 5 gives 2497 + 5 - 5 = 2497, and pick 16 gives 2497 + 16 -
    // 5 = 2508.
    m_services.host->PerformCommand (chosen <= 4 ? kFirstFour + chosen - 1 : kFromFifth + chosen - 5);
}

//==============================================================================
void KorManageDialog::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // A change message carries nothing but its sender. Each branch therefore finds the sender by
    // its address, asks it for its present event or reason, and returns, so one message is handled
    // by one branch.
    auto* dm = m_services.deviceManager;
    // The address is compared as that of the ChangeBroadcaster base, which is the pointer JUCE
    // passes and need not equal the address of the whole object.
    if (dm != nullptr && source == static_cast<juce::ChangeBroadcaster*> (dm))
    {
        // Done before the visibility test, so a wait for names moves on even while the window is
        // hidden.
        if (m_awaitingNames)
            PostNamesWaitCheck();
        // A refresh of the cab names or a preset change holds the controls while it runs.
        if (! isVisible())
            return;
        // Controls come back through "! m_countMismatch" and not a plain true: while the counts
        // disagree, the end of a refresh or preset change must leave the window locked. The scan
        // results below and CollectIrImport keep the same rule.
        const int32_t event = dm->GetEvent();
        if (event == DeviceEvent::refreshCabinetNamesStarted || event == DeviceEvent::changePresetStarted)
            EnableControls (false);
        else if (event == DeviceEvent::refreshCabinetNamesDone || event == DeviceEvent::changePresetDone)
            EnableControls (! m_countMismatch);
        return;
    }
    auto* scan = m_services.host != nullptr ? m_services.host->GetScanDialog() : nullptr;
    if (scan != nullptr && source == static_cast<juce::ChangeBroadcaster*> (scan))
    {
        // A running scan locks the controls, and both ways of ending it unlock them. Only an
        // accepted scan has its results collected, so closing the dialog leaves the browser pane
        // as it was.
        switch (scan->GetResult())
        {
            case BrowserChooserDlg::resultScanning: EnableControls (false); break;
            case BrowserChooserDlg::resultAccepted:
                EnableControls (! m_countMismatch);
                if (m_browser != nullptr)
                    m_browser->CollectScanResults();
                break;
            case BrowserChooserDlg::resultClosed: EnableControls (! m_countMismatch); break;
            default: break;
        }
        return;
    }
    if (m_cabArrowScratchpad != nullptr && source == static_cast<juce::ChangeBroadcaster*> (m_cabArrowScratchpad.get()))
    {
        if (m_cabArrowScratchpad->GetNotifyReason() == kNotifyFocus)
        {
            // Read before the menu opens, because the chosen command may hide the window. Focus
            // goes to the list if the window was showing beforehand and the list still is
            // afterwards.
            const bool showing = isShowing();
            ShowScratchpadMenu();
            if (showing && m_deviceList != nullptr && m_deviceList->isShowing())
                m_deviceList->grabKeyboardFocus();
        }
        return;
    }
    if (m_deviceList != nullptr && source == m_deviceList.get())
    {
        using L = OrnScrollableListCtrl;
        // Cleared when a rename has begun. Giving the list the keyboard at that moment would take
        // it from the name being edited.
        bool focus = true;
        // The list reports drops, renames, activations and menu requests through this one reason.
        // Whatever the reason, the selection status is refreshed afterwards, since most of these
        // actions can change names or the selection.
        switch (m_deviceList->GetNotifyReason())
        {
            case L::reasonActivated: LoadSelectedPreset(); break;
            case L::reasonSwapDropped:
            case L::reasonMoveDropped:
            case L::reasonCopyDropped: HandleSlotDrop (m_deviceList->GetNotifyReason()); break;
            case L::reasonFilesDroppedOnCell:
            case L::reasonFilesDroppedOnList: ImportFiles(); break;
            case L::reasonRenameRequest: focus = ! BeginRename(); break;
            case L::reasonRenamed: CommitRename(); break;
            case L::reasonPopupReleased: focus = ShowSlotMenu(); break;
            default: break;
        }
        UpdateSelectionStatus();
        if (focus && isShowing() && m_deviceList->isShowing())
            m_deviceList->grabKeyboardFocus();
        return;
    }
    if (m_editSearch != nullptr && source == static_cast<juce::ChangeBroadcaster*> (m_editSearch.get()))
    {
        // A typed value runs the search. Any other reason only updates the clear button, which is
        // told whether the box has just gained focus.
        const int reason = m_editSearch->GetNotifyReason();
        if (reason == kNotifyValueTyped)
        {
            const bool showing = isShowing();
            SearchSlots (m_editSearch->GetShownText());
            UpdateSearchClearButton (false);
            // The list takes the keys back, unless the entry ended because the player went elsewhere.
            auto* focused = juce::Component::getCurrentlyFocusedComponent();
            if (showing && (focused == nullptr || focused == this || m_editSearch->isParentOf (focused)
                            || focused == m_editSearch.get()))
                FocusDeviceList();
        }
        else
            UpdateSearchClearButton (reason == kNotifyFocus);
        return;
    }
    if (m_dropdownJumpTo != nullptr && source == static_cast<juce::ChangeBroadcaster*> (m_dropdownJumpTo.get()))
    {
        const int reason = m_dropdownJumpTo->GetNotifyReason();
        // A changed value jumps and then returns the keys to the list. A focus notice changes
        // nothing in the list and merely opens the entries, provided the dropdown is enabled.
        if (reason == kNotifyValueChanged)
        {
            const bool showing = isShowing();
            JumpToChosen();
            if (showing && m_deviceList != nullptr && m_deviceList->isShowing())
                m_deviceList->grabKeyboardFocus();
        }
        else if (reason == kNotifyFocus && m_dropdownJumpTo->isEnabled())
            m_dropdownJumpTo->ShowPopup(); // a click on the arrow mark opens the entries as one on the value does
        return;
    }
    if (m_splitter != nullptr && source == m_splitter.get())
    {
        // The panes are laid out again even when the window is not showing. Only the focus depends
        // on the state read here.
        const bool showing = isShowing();
        LayoutPanes();
        if (showing)
            FocusDeviceList();
        return;
    }
}

// The sender is matched by address against the window's buttons, and whatever matches none of them
// is tried as a tab. A button that is neither is ignored.
void KorManageDialog::buttonClicked (juce::Button* button)
{
    if (button == nullptr)
        return;
    // The device list takes the keys back after a button that leaves the window open.
    const bool showing = isShowing();
    // The captured flag is the state before the action ran, while FocusDeviceList checks the
    // list's state afterwards. An action that hides the window thus leaves the focus alone.
    auto refocus = [this, showing] {
        if (showing)
            FocusDeviceList();
    };
    if (button == m_btnSave.get())
    {
        SaveChanges();
        refocus();
    }
    else if (button == m_btnCancel.get() || button == m_btnCloseSmallX.get())
        CloseManager();
    else if (button == m_btnAutoAudition.get())
    {
        SetAutoAudition (button->getToggleState());
        refocus();
    }
    else if (button == m_cabScratchpad.get())
    {
        ShowScratchpadMenu();
        refocus();
    }
    else if (button == m_btnPbBank.get())
        ApplySlotGroupButton();
    else if (button == m_btnSearchClear.get())
    {
        ClearSearch();
        FocusDeviceList();
    }
    else if (button == m_btnSearchPrevious.get() || button == m_btnSearchNext.get())
    {
        // Both search buttons share this branch. The argument is true for next and false for
        // previous.
        JumpToMatch (button == m_btnSearchNext.get());
        FocusDeviceList();
    }
    else if (button == m_btnHelp.get())
    {
        if (m_services.host != nullptr)
            m_services.host->PerformCommand (Cmd::browserHelp);
    }
    else if (button == m_btnRefresh.get())
        RefreshNames();
    else if (button == m_btnBrowserPanel.get())
    {
        ApplyBrowserPaneWidth();
        FocusDeviceList();
    }
    else if (button == m_btnBrowserMenu.get())
    {
        ShowBrowserMenu();
        FocusDeviceList();
    }
    else
    {
        // The position in this array is the mode number, so the order must follow the mode values
        // and there must be an entry for each of the ManagerModeCount modes, or the loop would
        // read past the end.
        const ORNPaintedButton* tabs[] = { m_tabPresets.get(), m_tabCabs.get(), m_tabCabsLF.get(), m_tabNam.get() };
        for (int m = 0; m < ManagerModeCount; ++m)
        {
            if (button != tabs[m])
                continue;
            // A click on the tab already open skips both the question and the mode change, and
            // just redraws the tabs and refocuses.
            if (m != m_mode)
            {
                // Pending changes belong to the mode being left, so they are settled before
                // SetMode. On refusal the tabs are updated to show the unchanged mode again, and
                // nothing is reverted.
                if (AnyPending())
                {
                    if (! DialogService::Get().AskOkCancel (
                            juce::MessageBoxIconType::WarningIcon, m_caption,
                            "Warning: your unsaved changes will be discarded when switching tabs.\n\nDo you want to switch tabs?"))
                    {
                        UpdateTabs();
                        refocus();
                        return;
                    }
                    // Reverts every slot, and does so while m_mode still names the old mode.
                    RevertSlots (true, false);
                }
                SetMode (m_listener, m);
            }
            UpdateTabs();
            refocus();
            return;
        }
    }
}

void KorManageDialog::FocusDeviceList()
{
    // JUCE expects a component to be showing when it is asked to take the keyboard, hence the
    // test.
    if (m_deviceList != nullptr && m_deviceList->isShowing())
        m_deviceList->grabKeyboardFocus();
}

// Returns true for a key that is used up here and false for one that may travel on to other
// handlers. The order of the tests matters: Escape comes first so that the window can be closed
// even while a job holds it.
bool KorManageDialog::keyPressed (const juce::KeyPress& key)
{
    using KP = juce::KeyPress;
    const int code = key.getKeyCode();
    if (code == KP::escapeKey)
    {
        CloseManager();
        return true;
    }
    // A job owns the window, as does a refresh of its names: every other key is swallowed.
    if (m_thread != nullptr || (m_awaitingNames && m_namesHeld))
        return true;
    const auto mods = key.getModifiers();
    // In JUCE the command modifier is Command on macOS and Ctrl on Windows and Linux.
    const bool command = mods.isCommandDown(), shift = mods.isShiftDown();
    const int selected = (int) SelectedIndices().size();
    // Key codes for letters may arrive in either case, so they are folded to capitals for the
    // switch below: 'c' (99) becomes 99 - 97 + 65 = 67, 'C'. Other codes pass unchanged.
    const int letter = code >= 'a' && code <= 'z' ? code - 'a' + 'A' : code;
    if (code == KP::F2Key)
    {
        // Renaming needs exactly one slot. With none or several selected the key is left for
        // others.
        if (selected != 1)
            return false;
        BeginRename();
        return true;
    }
    // F3 opens the device list's search and Shift+F3 that of the browser pane. Each closes the
    // other first, so the two are not edited at once. With Command held the key falls through to
    // the letter switch, where it matches nothing.
    if (code == KP::F3Key && ! command)
    {
        if (! shift)
        {
            if (m_editSearch == nullptr)
                return false;
            if (m_browser != nullptr)
                m_browser->SetSearchEditing (false);
            m_editSearch->ShowEditor();
            if (m_btnSearchClear != nullptr)
                m_btnSearchClear->setVisible (false);
            return true;
        }
        if (m_browser == nullptr)
            return false;
        if (m_editSearch != nullptr && m_editSearch->IsEditingText())
            m_editSearch->HideEditor();
        m_browser->SetSearchEditing (true);
        return true;
    }
    // Tested before the command check, so these keys clear the selection with or without
    // modifiers.
    if (code == KP::backspaceKey || code == KP::deleteKey)
    {
        if (selected < 1)
            return false;
        ClearSelected();
        UpdateSelectionStatus();
        return true;
    }
    if (! command)
        return false;
    // Ties a shortcut to its precondition. If the condition fails, the key is reported as unused
    // and nothing runs; otherwise the action runs, the status is refreshed and the key is
    // consumed.
    auto needs = [&] (bool condition, auto&& action) {
        if (! condition)
            return false;
        action();
        UpdateSelectionStatus();
        return true;
    };
    // Only Command+Z tells Shift apart: with it every slot is reverted.
    switch (letter)
    {
        // C and X share CopySelected: true keeps the source slots, false makes it a cut.
        case 'C': return needs (selected >= 1, [this] { CopySelected (true); });
        case 'X': return needs (selected >= 1, [this] { CopySelected (false); });
        case 'E': return needs (selected >= 1, [this] { ExportSelected(); });
        case 'I': return needs (selected == 1, [this] { ImportIntoSelected(); });
        case 'V': return needs (! m_current->clipboard.isEmpty(), [this] { PasteClipboard(); });
        case 'S':
            SaveChanges();
            return true;
        case 'Z':
            RevertSlots (shift, true);
            return true;
        default: return false;
    }
}

//==============================================================================
bool KorManageDialog::ShowSlotMenu()
{
    // The result tells the caller whether the list may take the keyboard back. It is false only
    // when a rename has begun, since the name editor then needs the keys.
    if (m_deviceList == nullptr)
        return true;
    const auto selected = SelectedIndices();
    const int s = (int) selected.size();
    // Selected rows 3, 4, 5 are contiguous, while 3, 5 are not. The test compares neighbours and
    // so needs the indices in ascending order. Both flags stay true for an empty selection, which
    // is why the rules below also test the count.
    bool contiguous = true, queryable = true;
    for (size_t i = 0; i < selected.size(); ++i)
    {
        contiguous = contiguous && (i == 0 || selected[i] == selected[i - 1] + 1);
        queryable = queryable && m_deviceList->GetCell (selected[i])->m_item.userFlag;
    }
    const bool renamable = s == 1 && m_deviceList->GetCell (selected.front())->m_item.renamable;
    const bool clipboard = ! m_current->clipboard.isEmpty();
    // Each count is taken only in its own mode and is 0 elsewhere, so the rules below can test
    // both without asking for the mode again.
    const int emptyCabs = IsCabMode (m_mode) ? CountEmptySelectedCabs() : 0;
    const int emptyNam = m_mode == ManagerModeNamModels ? CountEmptySelectedNamModels() : 0;
    // Null when nothing is selected. The load rule checks it before reading the flags.
    auto* first = s > 0 ? m_current->slotStates.GetSlot (selected.front()) : nullptr;

    // Decides which rows are greyed. In a cab mode clearing needs at least one slot that is not
    // empty: 3 selected with 2 empty allows it, 3 with 3 empty does not. Loading is refused for a
    // slot marked SLOT_CHANGED, and alphabetizing needs two or more neighbouring slots.
    auto enabled = [&] (int id) {
        switch (id)
        {
            case cmdRename: return renamable && emptyCabs == 0 && emptyNam == 0;
            case cmdClear: return IsCabMode (m_mode) ? s > emptyCabs : s > 0;
            case cmdCut:
            case cmdCopy:
            case cmdExport:
            case cmdSaveBlocks: return s > 0 && queryable;
            case cmdPaste: return clipboard;
            case cmdLoad: return s == 1 && first != nullptr && (first->flags & SLOT_CHANGED) == 0;
            case cmdImport: return s == 1;
            case cmdAudition: return s == 1 && emptyCabs == 0 && queryable;
            case cmdRevert:
            case cmdResetAmps: return s > 0;
            case cmdAlphabetize: return s >= 2 && contiguous;
            default: return true;
        }
    };

    juce::PopupMenu menu;
    if (m_popupLook != nullptr)
        menu.setLookAndFeel (m_popupLook.get());
    // The mode is clamped so that it cannot index outside the tables. Each table must end with
    // CMD_TABLE_END, the loop's only stop.
    const auto* table = ManageCommandTables[juce::jlimit (0, ManagerModeCount - 1, (int) m_mode)];
    for (int i = 0; table[i].id != CMD_TABLE_END; ++i)
    {
        const auto& row = table[i];
        if (row.id == CMD_SEPARATOR)
            menu.addSeparator();
        else if (row.id != CMD_SUBMENU_END)
        {
            juce::PopupMenu::Item item (row.text);
            item.itemID = row.id;
            item.isEnabled = enabled (row.id);
            // This text is for display only. The shortcuts themselves are acted on in keyPressed,
            // so a changed binding has to be matched there.
            if (const auto* key = FindKeyBinding (m_keyBindings, row.id))
                item.shortcutKeyDescription = ToKeyPress (*key).getTextDescriptionWithIcons();
            menu.addItem (item);
        }
    }
    const int chosen = DialogService::Get().ShowMenu (menu, juce::PopupMenu::Options().withMousePosition());
    if (chosen == 0)
        return true;
    // Handled here and not through RunSlotCommand, because that returns nothing and the outcome of
    // BeginRename decides who gets the keyboard.
    if (chosen == cmdRename)
        return ! BeginRename();
    RunSlotCommand (chosen);
    return true;
}

// Carries out a slot command by its id. The selection status is refreshed after each one,
// including ids that match no case.
void KorManageDialog::RunSlotCommand (int commandId)
{
    switch (commandId)
    {
        case cmdSelectAll:
            // Rows without text are passed over. Rows selected earlier stay selected, as nothing
            // is deselected first.
            if (m_deviceList != nullptr)
                for (int i = 0; i < m_deviceList->GetCellCount(); ++i)
                    if (m_deviceList->GetCell (i)->HasText())
                        m_deviceList->SetItemSelected (i, true, false, false);
            break;
        case cmdRename: BeginRename(); break;
        case cmdClear: ClearSelected(); break;
        case cmdCopy: CopySelected (true); break;
        case cmdPaste: PasteClipboard(); break;
        case cmdCut: CopySelected (false); break;
        case cmdLoad: LoadSelectedPreset(); break;
        case cmdImport: ImportIntoSelected(); break;
        case cmdExport: ExportSelected(); break;
        // The first argument limits the revert to the selection; Command+Shift+Z passes true there
        // to revert every slot.
        case cmdRevert: RevertSlots (false, false); break;
        case cmdAudition: AuditionSelectedCab(); break;
        case cmdResetAmps:
        {
            // The job depends on what the connected unit supports. With no device manager the
            // choice falls to MANAGE_JOB_UPDATE_AMP_CHANNELS.
            auto* dm = m_services.deviceManager;
            StartBatchJob (dm != nullptr && dm->SupportsFw10() ? MANAGE_JOB_SOFT_RESET_AMP_CHANNELS
                                                               : MANAGE_JOB_UPDATE_AMP_CHANNELS);
            break;
        }
        case cmdSaveBlocks: StartBatchJob (MANAGE_JOB_EXPORT_PRESET_BLOCKS); break;
        case cmdAlphabetize: AlphabetizeSelected(); break;
        default: break;
    }
    UpdateSelectionStatus();
}
