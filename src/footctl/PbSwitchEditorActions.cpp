/*
 * Turns menu choices and button presses into queued device operations or direct parameter writes.
 * Copying takes two steps: a menu queues the operation, and its completion event reaches
 * OnClipboardOperationDone, which moves the result from the device manager's clipboard into the
 * editor's own or, when an export is pending, on to a file. Pasting and importing go the other
 * way, loading the device manager's clipboard just before the paste operation runs. Edits of a
 * single field skip the queue and go out through Write and WriteText, addressed by the selected
 * layout and switch.
 */
#include "footctl/PbSwitchEditor.h"

#include "footctl/PbConfigDlg.h"
#include "footctl/PbCsMidiDlg.h"
#include "footctl/PbDevicesDlg.h"
#include "footctl/PbEditorParts.h"
#include "footctl/PbLayoutLinksDlg.h"
#include "footctl/PPSwitchEditor.h"

#include "commands/QueueOperation.h"
#include "controls/OstraControlManager.h"
#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "files/FamilyTables.h"
#include "skin/DialogService.h"
#include "skin/OrnUtilities.h"

// The editor's menus and clipboards, its layout files, and the actions on the
// selected switch, the layout name and the follow targets.

namespace
{
enum LAYOUT_MENU_ITEM
{
    // Item ids start at 1 because a JUCE popup menu reports 0 when it is dismissed without a
    // choice; 0 then lands in the default case and does nothing.
    kCopyLayout = 1,
    kPasteLayout,
    kClearLayout,
    kClearAllLayouts,
    kImportLayout,
    kExportLayout,
    kImportAllLayouts,
    kExportAllLayouts
};

enum SWITCH_MENU_ITEM
{
    kCopySwitch = 1,
    kPasteSwitch,
    kResetSwitch,
    kCopyOverride,
    kPasteOverride,
    kClearOverride
};

// Takes the place of a layout index in a job argument. Real layouts count from 0, so -1 cannot
// clash with one.
constexpr int kAllLayouts = -1;
// Event codes that OnClipboardOperationDone compares against to tell a finished layout copy from a
// finished switch copy.
constexpr int kCopyLayoutDone = 94;
constexpr int kCopySwitchDone = 100;

constexpr const char* kNoLayoutData = "Layout clipboard has no data.";
constexpr const char* kNoSwitchData = "Switch clipboard has no data.";
constexpr const char* kNoOverrideData = "Per-Preset Override clipboard has no data.";
constexpr const char* kNoFunctionData = "Function clipboard has no data.";
constexpr const char* kImportBusy = "The layouts are still being written to the unit. Please try again when it has finished.";
constexpr const char* kCancelled = "Unknown Error";

bool Ask (const juce::String& question)
{
    return DialogService::Get().AskOkCancel (juce::MessageBoxIconType::WarningIcon, PbSwitchEditor::kTitle, question);
}

// Packs both indices into one job argument, the switch in the low 16 bits and the layout above
// them: layout 2, switch 5 gives 5 | 131072 = 131077. Both must be 0 or more, since a switch of -1
// would set every bit and lose the layout.
int SwitchArgument (int layout, int sw) noexcept { return sw | (layout << 16); }

juce::String FolderOf (const juce::File& file) { return file.getParentDirectory().getFullPathName(); }
} // namespace

void PbSwitchEditor::ShowNote (const juce::String& text)
{
    DialogService::Get().ShowAlertAsync (juce::MessageBoxIconType::WarningIcon, kTitle, text);
}

void PbSwitchEditor::ResetMenuButton (juce::Button* button)
{
    // Back to its normal look once the menu is gone.
    if (button == nullptr)
        return;
    // Turning the button off and on makes JUCE work out its over/down state afresh. The button
    // ends up enabled whatever it was before.
    button->setEnabled (false);
    button->setEnabled (true);
}

PbLayoutFile::DEVICE_VERSION PbSwitchEditor::UnitVersion() const
{
    return { m_identity.modelId, m_identity.firmwareMajor, m_identity.firmwareMinor };
}

//==============================================================================
void PbSwitchEditor::ShowLayoutMenu()
{
    juce::PopupMenu menu;
    menu.addItem (kCopyLayout, "Copy Layout");
    menu.addItem (kPasteLayout, "Paste Layout");
    menu.addSeparator();
    menu.addItem (kClearLayout, "Clear Layout");
    menu.addItem (kClearAllLayouts, "Clear All Layouts");
    menu.addSeparator();
    menu.addItem (kImportLayout, "Import Layout...");
    menu.addItem (kExportLayout, "Export Layout...");
    menu.addSeparator();
    menu.addItem (kImportAllLayouts, "Import All Layouts...");
    menu.addItem (kExportAllLayouts, "Export All Layouts...");
    const int choice = DialogService::Get().ShowMenu (
        menu, juce::PopupMenu::Options().withTargetComponent (btnLayoutEditMenu.get()));
    ResetMenuButton (btnLayoutEditMenu.get());

    auto* dm = deviceManager;
    // Read into a local and captured by value, so the queued job keeps the layout that was
    // selected when the choice was made.
    const int layout = m_layout;
    auto argument = [] (int value) { return [value] (PresetStateMachine& m) { m.jobArgument = value; }; };
    switch (choice)
    {
        case kCopyLayout:
            // Emptied before the copy starts: if the operation brings back no layout, a later
            // paste reports an empty clipboard instead of writing the previous content.
            m_layoutClipboard.Clear();
            commands::Queue (dm, &OstraDeviceManager::opCopyLayout, argument (layout));
            break;
        case kPasteLayout:
            // The menu item stays enabled with an empty clipboard, so the test is made here and
            // the user is told why nothing happens.
            if (! m_layoutClipboard.valid)
            {
                ShowNote (kNoLayoutData);
                break;
            }
            commands::Queue (dm, &OstraDeviceManager::opPasteLayout, [dm, layout, this] (PresetStateMachine& m) {
                m.jobArgument = layout;
                // The device manager's clipboard may still hold the layouts of an export or
                // import, so it is replaced by the one layout the editor kept.
                dm->layoutClipboard.Clear();
                dm->layoutClipboard.Add (m_layoutClipboard);
            });
            break;
        case kClearLayout:
            if (Ask ("Are you sure you want to reset ALL tap and hold switches in the current layout?"))
                commands::Queue (dm, &OstraDeviceManager::opClearLayout, argument (layout));
            break;
        case kClearAllLayouts:
            if (Ask ("Are you sure you want to reset ALL tap and hold switches in ALL layouts?"))
                commands::Queue (dm, &OstraDeviceManager::opClearLayout, argument (kAllLayouts));
            break;
        case kImportLayout:
            if (Ask ("Importing a layout will completely overwrite the current layout. Continue?"))
                ImportLayouts (false);
            break;
        case kImportAllLayouts:
            if (Ask ("Importing 'All Layouts' will completely overwrite all 9 layouts. Continue?"))
                ImportLayouts (true);
            break;
        case kExportLayout:
        case kExportAllLayouts:
            // Export is a copy with a different ending. The flag has to be up before the copy can
            // finish, because it sends the result to a file and leaves the editor's own layout
            // clipboard untouched.
            m_exportPending = true;
            commands::Queue (dm, &OstraDeviceManager::opCopyLayout,
                             argument (choice == kExportLayout ? layout : kAllLayouts));
            break;
        default:
            break;
    }
}

void PbSwitchEditor::ShowLayoutChooser()
{
    juce::PopupMenu menu;
    // Ids run one above the layout index to keep 0 free for a dismissed menu: picking "Layout 4"
    // returns 4 and goes to index 3. The shown layout carries the tick.
    for (int k = 1; k <= kPbLayoutCount; ++k)
        menu.addItem (k, "Layout " + juce::String (k) + ": " + m_layoutNames[(size_t) (k - 1)].text1, true, k - 1 == m_layout);
    const int choice = DialogService::Get().ShowMenu (menu, juce::PopupMenu::Options().withTargetComponent (btnLayoutMenu.get()));
    ResetMenuButton (btnLayoutMenu.get());
    if (choice >= 1 && choice <= kPbLayoutCount)
        GoToLayout (choice - 1);
}

void PbSwitchEditor::ShowSwitchMenu (juce::Component* target)
{
    // m_switch is -1 while nothing is selected and is used as an array index just below, so this
    // test must come first.
    if (btnSwitchEditMenu == nullptr || m_switch < 0)
        return;
    const auto& overrideState = m_switches[(size_t) m_switch].presetOverride;
    // Before the first reply the stored value says nothing about the unit, so it can be neither
    // copied nor cleared.
    const bool overrideKnown = overrideState.replyCount > 0;
    juce::PopupMenu menu;
    menu.addItem (kCopySwitch, "Copy Switch");
    // A switch is pasted as a whole: both its tap and its hold half must have been copied.
    menu.addItem (kPasteSwitch, "Paste Switch", m_switchClipboard.tap.valid && m_switchClipboard.hold.valid);
    menu.addItem (kResetSwitch, "Reset Switch");
    menu.addSeparator();
    menu.addItem (kCopyOverride, "Copy Override");
    // -1, meaning no override, is a legitimate clipboard value, and pasting it removes the
    // target's override. The initial 65535 lies above the range and so keeps the item disabled
    // until something has been copied.
    menu.addItem (kPasteOverride, "Paste Override", m_overrideClipboard >= -1 && m_overrideClipboard < kPbPresetSwitchCount);
    menu.addItem (kClearOverride, "Clear Override", overrideKnown && overrideState.current >= 0);
    auto options = juce::PopupMenu::Options();
    // Without a target component the menu opens at the mouse position.
    options = target != nullptr ? options.withTargetComponent (target) : options.withMousePosition();
    const int choice = DialogService::Get().ShowMenu (menu, options);
    ResetMenuButton (btnSwitchEditMenu.get());

    auto* dm = deviceManager;
    const int argument = SwitchArgument (m_layout, m_switch);
    const int overrideParam = GetSwitchOverrideParamId (m_layout, m_switch);
    switch (choice)
    {
        case kCopySwitch:
            // As with layouts, the old content goes first, so a copy without a result leaves both
            // halves invalid and Paste Switch disabled.
            m_switchClipboard = PB_SWITCH();
            commands::Queue (dm, &OstraDeviceManager::opCopySwitch, [argument] (PresetStateMachine& m) { m.jobArgument = argument; });
            break;
        case kPasteSwitch:
            if (! (m_switchClipboard.tap.valid && m_switchClipboard.hold.valid))
            {
                ShowNote (kNoSwitchData);
                break;
            }
            commands::Queue (dm, &OstraDeviceManager::opPasteSwitch, [dm, argument, this] (PresetStateMachine& m) {
                m.jobArgument = argument;
                dm->switchClipboard.Clear();
                dm->switchClipboard.Add (m_switchClipboard);
            });
            break;
        case kResetSwitch:
            if (Ask ("Are you sure you want to reset the tap and hold in the current switch?"))
                commands::Queue (dm, &OstraDeviceManager::opClearSwitch, [argument] (PresetStateMachine& m) { m.jobArgument = argument; });
            break;
        case kCopyOverride:
            // A value never received is no override to copy.
            if (overrideKnown)
                m_overrideClipboard = overrideState.current;
            else
                ShowNote (kNoOverrideData);
            break;
        case kPasteOverride:
            if (m_overrideClipboard < -1 || m_overrideClipboard >= kPbPresetSwitchCount)
                ShowNote (kNoOverrideData);
            else
                Write (kPresetPbEffectId, overrideParam, (float) m_overrideClipboard, true);
            break;
        case kClearOverride:
            Write (kPresetPbEffectId, overrideParam, -1.0f, true);
            break;
        default:
            break;
    }
}

void PbSwitchEditor::OnClipboardOperationDone (int eventCode)
{
    if (deviceManager == nullptr)
        return;
    if (eventCode == kCopyLayoutDone)
    {
        // An export takes the whole list from the device manager. The flag drops before the save
        // dialog opens, so the next ordinary copy goes to the clipboard again.
        if (m_exportPending)
        {
            m_exportPending = false;
            ExportCopiedLayouts();
        }
        else if (auto* first = deviceManager->layoutClipboard.Get (0))
            m_layoutClipboard = *first;
    }
    else if (eventCode == kCopySwitchDone)
    {
        if (auto* first = deviceManager->switchClipboard.Get (0))
            m_switchClipboard = *first;
    }
}

//==============================================================================
void PbSwitchEditor::ImportLayouts (bool allLayouts)
{
    juce::String folder = configuration != nullptr ? configuration->m_lastImportFolder : juce::String();
    GetExistingFolderOrDocuments (folder);
    juce::File chosen;
    if (! DialogService::Get().ChooseFileToOpen ("Import Layout", juce::File (folder), "*.pblayout", chosen))
        return;
    // Remembered as soon as a file is picked, even if the import is refused further down.
    if (configuration != nullptr)
        configuration->m_lastImportFolder = FolderOf (chosen);

    // From here each check runs only while the error text is empty, so the first failure is the
    // one reported and nothing has been queued by then.
    PbLayoutFile::CONTENT content;
    auto error = PbLayoutFile::Read (chosen, content);
    std::vector<PbLayoutFile::UNMATCHED_BLOCK> unmatched;
    if (error.isEmpty())
    {
        const PbLayoutFile::DEVICE_VERSION file { content.deviceId, (uint32_t) content.deviceMajor, (uint32_t) content.deviceMinor };
        const auto unit = UnitVersion();
        // References are translated before CheckValues runs, so the check sees the values that
        // will be written and not those of the file's own unit.
        if (PbLayoutFile::NeedsTranslation (file, unit))
            unmatched = PbLayoutFile::TranslateBlockReferences (content.layouts, file, unit);
        const auto question = PbLayoutFile::GetCompatibilityQuestion (
            file, unit, LookupIdString (family::kFamilyModelNames, (int) (uint8_t) content.deviceId));
        // An empty question means there is nothing to confirm. Cancelling becomes an error, so it
        // leaves by the same path as a failed check.
        if (question.isNotEmpty() && ! Ask (question))
            error = kCancelled;
    }
    if (error.isEmpty())
        error = PbLayoutFile::CheckLayoutCount (content.layouts.GetCount(), allLayouts);
    const int target = allLayouts ? kAllLayouts : m_layout;
    // CheckValues gets the first layout to be written: 4 when importing into index 4, and 0 for
    // all layouts, where the target is -1.
    if (error.isEmpty())
        error = PbLayoutFile::CheckValues (content.layouts, juce::jmax (0, target));
    // The paste operation is loaded through the device manager's single layout clipboard; queueing
    // another import now would replace that list while the earlier paste is still active.
    if (error.isEmpty() && deviceManager != nullptr && deviceManager->opPasteLayout.active)
        error = kImportBusy;
    if (error.isNotEmpty())
    {
        ShowNote (error);
        return;
    }

    PbLayoutFile::TrimTexts (content.layouts);
    PB_LAYOUT_LIST list;
    // The unit has no place for layouts beyond kPbLayoutCount, so any further ones are left out.
    for (const auto& layout : content.layouts)
        if (list.GetCount() < kPbLayoutCount)
            list.Add (layout);
    // The callback borrows the local list by reference, so it has to run before this function
    // returns. It must not be kept for later.
    commands::Queue (deviceManager, &OstraDeviceManager::opPasteLayout, [this, target, &list] (PresetStateMachine& m) {
        m.jobArgument = target;
        deviceManager->layoutClipboard = list;
    });

    // Comes after queueing: unmatched blocks do not stop the import, they are only listed.
    if (! unmatched.empty())
    {
        juce::String text ("These functions name blocks this unit does not have and were not imported:");
        for (const auto& u : unmatched)
            text << "\nLayout " << juce::jmax (0, target) + u.layout + 1 << ", switch " << u.sw + 1 << (u.hold ? " (hold)" : " (tap)");
        ShowNote (text);
    }
}

void PbSwitchEditor::ExportCopiedLayouts()
{
    if (deviceManager == nullptr)
        return;
    // Works on its own copy, so an operation that refills the device manager's clipboard while the
    // save dialog is open cannot change what gets written.
    const PB_LAYOUT_LIST layouts = deviceManager->layoutClipboard;
    if (layouts.IsEmpty())
    {
        // Not one layout could be read: there is nothing to write.
        ShowNote (kNoLayoutData);
        return;
    }
    juce::String folder = configuration != nullptr ? configuration->m_lastFileFolder : juce::String();
    GetExistingFolderOrDocuments (folder);
    juce::String initial = juce::File::addTrailingSeparator (folder);
    // A single layout suggests its own name, stripped of characters a file name may not hold;
    // several share the "all-layouts" base name.
    if (layouts.GetCount() == 1)
        initial += juce::File::createLegalFileName (layouts.Get (0)->name.trim());
    else
        MakeUniqueFileName (folder, "all-layouts", PbLayoutFile::kExtension, true, initial);

    juce::File chosen;
    if (! DialogService::Get().ChooseFileToSave ("Export Layout", juce::File (initial), "*.pblayout", chosen))
        return;
    if (configuration != nullptr)
        configuration->m_lastFileFolder = FolderOf (chosen);
    // The extension is appended, not substituted, so a name such as "Lead 1.2" keeps its ".2".
    if (! chosen.getFileName().endsWithIgnoreCase (PbLayoutFile::kExtension))
        chosen = chosen.getSiblingFile (chosen.getFileName() + PbLayoutFile::kExtension);
    const auto error = PbLayoutFile::Write (chosen, layouts, UnitVersion());
    if (error.isNotEmpty())
        ShowNote (error);
}

//==============================================================================
void PbSwitchEditor::WriteLayoutName()
{
    if (editLayoutName == nullptr)
        return;
    // What was typed: 31 characters and a closing 0.
    const auto name = editLayoutName->m_enteredText.trim().substring (0, PbLayoutFile::kLayoutNameCharacters);
    WriteText (GetLayoutNameParamId (m_layout), name, kPbLayoutNameLength);
}

void PbSwitchEditor::UpdateFollowTargets()
{
    int16_t viewBase = 0;
    // The view parameters start at a base that the device manager supplies. Without one, the
    // targets follow the layout only.
    const bool views = deviceManager != nullptr && deviceManager->GetFootControllerParamId (viewBase);
    m_follow = false;
    // Built up from nothing each time, so a target whose button was switched off loses its
    // parameter, its tracked state and its echo count.
    for (auto* targets : { &m_followLayouts, &m_followViews })
        for (auto& t : *targets)
            t = FOLLOW_TARGET();
    for (int d = 0; d < kPbFollowTargetCount; ++d)
    {
        auto* b = btnShowEdits[(size_t) d].get();
        if (b == nullptr || ! b->getToggleState())
            continue;
        m_follow = true;
        // The parameters of the targets are consecutive: the third button, d = 2, uses the first
        // id plus 2.
        m_followLayouts[(size_t) d].paramId = PB_PARAM_CUR_LAYOUT_PB1 + d;
        if (views)
            m_followViews[(size_t) d].paramId = viewBase + d;
    }
    SendFollowTargets();
}

void PbSwitchEditor::SendFollowTargets()
{
    // Any mode value other than 0 holds the writes back, a wider test than IsEzMode, which looks
    // for exactly 1.
    if (! m_follow || m_ez.mode.current != 0)
        return;
    for (int d = 0; d < kPbFollowTargetCount; ++d)
        for (bool views : { false, true })
        {
            auto& t = (views ? m_followViews : m_followLayouts)[(size_t) d];
            if (t.paramId < 0)
                continue;
            // Layout and view count from 0 here and from 1 in these parameters: layout index 0 is
            // sent as 1.
            Write (t.effectId, t.paramId, (float) ((views ? m_view : m_layout) + 1), false);
            // Set, not added to, so two sends in quick succession still leave a count of 2.
            t.echoesToSkip = 2;
        }
}

void PbSwitchEditor::OnShowAsChanged()
{
    if (ddShowAs == nullptr)
        return;
    // During the notification m_selectedIndex is still the old choice; a new pick is found through
    // m_chosenIndex.
    const int index = ddShowAs->m_selectedIndex;
    const auto* item = ddShowAs->m_items[index];
    const int current = item != nullptr ? item->id : 0;
    int next = current;
    switch (ddShowAs->GetNotifyReason())
    {
        case kNotifyStepUp:
        case kNotifyStepUpAlt:
            // Past the last entry the lookup yields null, next stays equal to current and the step
            // has no effect. Stepping down stops at the first entry in the same way.
            if (auto* after = ddShowAs->m_items[index + 1])
                next = after->id;
            break;
        case kNotifyStepDown:
        case kNotifyStepDownAlt:
            if (auto* before = ddShowAs->m_items[index - 1]; before != nullptr && index > 0)
                next = before->id;
            break;
        case kNotifyValueChanged:
            if (ddShowAs->m_numericMode != 0)
                next = ddShowAs->m_numericValue;
            else
            {
                const auto* chosen = ddShowAs->m_items[ddShowAs->m_chosenIndex];
                next = chosen != nullptr ? chosen->id : 0;
            }
            break;
        default:
            return;
    }
    if (next != current)
        SetShowCount (next);
}

void PbSwitchEditor::OnViewButton (int view)
{
    // In EZ mode the choice is written to the unit and the view shown here is not changed by this
    // method. Otherwise the view changes at once, and must do so before the follow targets are
    // sent, as they read m_view.
    if (IsEzMode())
        Write (kFootControllerEffectId, PB_PARAM_EZ_WINDOW_ID, (float) view, true);
    else
        SelectView (view);
    SendFollowTargets();
}

void PbSwitchEditor::SetSwitchLabelMode (int mode)
{
    m_labelMode = mode;
    // Mode 0 lights the LCD button and anything else the functions button. Notifications are off
    // so that setting the toggles does not come back as clicks.
    if (btnFunctionLcd != nullptr)
        btnFunctionLcd->setToggleState (mode == 0, juce::dontSendNotification);
    if (btnFunctionFuncs != nullptr)
        btnFunctionFuncs->setToggleState (mode != 0, juce::dontSendNotification);
    for (auto& f : m_footswitches)
        if (f != nullptr)
            f->SetViewMode (mode == 0);
}

bool PbSwitchEditor::CopyShownFunction (const FUNCTION_FIELD_STATES& s, const FUNCTION_CONTROLS& c, FUNCTION_CLIPBOARD& clipboard)
{
    bool received = s.category.replyCount > 0 && s.function.replyCount > 0 && s.display.replyCount > 0
                    && s.customText.replyCount > 0;
    for (int k = 0; k < kPbValueCount; ++k)
        if (auto* dd = c.values[(size_t) k].get(); dd != nullptr && dd->isVisible())
            received = received && s.values[(size_t) k].replyCount > 0;
    if (! received)
        return false;
    // Nothing is stored until the checks have passed, so a refused copy leaves the earlier
    // clipboard intact.
    clipboard.valid = true;
    clipboard.category = s.category.current;
    clipboard.function = s.function.current;
    clipboard.display = s.display.current;
    clipboard.customText = s.customText.text1;
    for (int k = 0; k < kPbValueCount; ++k)
        clipboard.values[(size_t) k] = s.values[(size_t) k].current;
    return true;
}

void PbSwitchEditor::CopyFunction (bool hold)
{
    if (! CopyShownFunction (SideStates (hold), SideControls (hold), m_functionClipboard))
        ShowNote (kNoFunctionData);
}

void PbSwitchEditor::PasteFunction (bool hold)
{
    if (! m_functionClipboard.valid)
    {
        ShowNote (kNoFunctionData);
        return;
    }
    PB_FUNCTION_MAP map;
    // Without a parameter map for this switch there is no address to write to, and the paste ends
    // before its first write.
    if (! GetLayoutSwitchMap (m_layout, m_switch, hold, map))
        return;
    constexpr auto fc = kFootControllerEffectId;
    Write (fc, map.category, (float) m_functionClipboard.category, false);
    Write (fc, map.function, (float) m_functionClipboard.function, false);
    Write (fc, map.displayMode, (float) m_functionClipboard.display, false);
    WriteText (map.textStart, m_functionClipboard.customText.trim(), kPbCustomTextLength);
    // Writes the hidden values too, so the target keeps no leftovers from its former function.
    for (int k = 0; k < kPbValueCount; ++k)
        Write (fc, map.valueStart + k, (float) m_functionClipboard.values[(size_t) k], false);
    // Records the final write of the loop with the value expected there: for a run of 6 values
    // that is valueStart + 5. Keep it in step with the last write if the order changes.
    m_pendingConfirmation = { true, fc, (uint16_t) (map.valueStart + kPbValueCount - 1),
                              (float) m_functionClipboard.values[kPbValueCount - 1] };
}

void PbSwitchEditor::ResetFunction (bool hold)
{
    const auto question = juce::String::formatted (hold ? "Reset hold function for switch %d?" : "Reset tap function for switch %d?",
                                                   m_switch + 1);
    if (! Ask (question))
        return;
    auto& c = SideControls (hold);
    juce::Array<Z7DropDownCtrl*> controls { c.category.get(), c.function.get(), c.display.get() };
    for (auto& v : c.values)
        controls.add (v.get());
    // 0xFFFF marks a control bound to no parameter. The 0 goes out under the double-click
    // sub-function, not as a plain set.
    for (auto* dd : controls)
        if (dd != nullptr && dd->m_paramId != 0xFFFF)
            Write (dd->m_effectId, dd->m_paramId, 0.0f, false, GENERIC_SET_PARAM_DOUBLE_CLICK);
}

void PbSwitchEditor::SetRingColour (juce::Button* button)
{
    const int value = GetColourValue (button);
    if (value < 0 || m_switch < 0)
        return;
    // Each layout occupies a run of twelve ids: layout 2, switch 5 is the base plus 12 * 2 + 5 =
    // 29.
    Write (kFootControllerEffectId, PB_PARAM_RING_COLOUR + kPbLayoutSwitchCount * m_layout + m_switch, (float) value, false);
}

void PbSwitchEditor::ShowLayoutLinks()
{
    if (m_dialogs.links != nullptr && m_switch >= 0)
        m_dialogs.links->ShowForSwitch (UnitModel(), m_layout, m_switch);
}

uint8_t PbSwitchEditor::UnitModel() const { return deviceManager != nullptr ? deviceManager->GetModelId() : 0; }

void PbSwitchEditor::OpenDialog (const juce::ChangeBroadcaster* button)
{
    if (button == btnFSConfig.get() && m_dialogs.config != nullptr)
        m_dialogs.config->Open();
    else if (button == btnCsMidi.get() && m_dialogs.csMidi != nullptr)
        m_dialogs.csMidi->Open (UnitModel());
    else if (button == btnDevices.get() && m_dialogs.devices != nullptr)
        m_dialogs.devices->ShowDevices (UnitModel());
}

void PbSwitchEditor::ClearOverride()
{
    // -1 stands for no override. The address comes from the drop-down, which is bound to the
    // selected switch.
    if (ddOverride != nullptr)
        Write (ddOverride->m_effectId, ddOverride->m_paramId, -1.0f, true);
}

void PbSwitchEditor::OpenPerPresetSwitch (int p)
{
    if (auto* editor = m_perPresetEditor)
    {
        editor->SetPage (PPSwitchEditor::PAGE_DEFINITIONS);
        // An index out of range skips the selection but still opens the editor on its Definitions
        // page.
        if (juce::isPositiveAndBelow (p, kPbPresetSwitchCount) && editor->m_footswitches[(size_t) p] != nullptr)
            editor->m_footswitches[(size_t) p]->triggerClick();
    }
    if (m_services.host != nullptr)
        m_services.host->PerformCommand (kCommandPerPresetEditor);
}

void PbSwitchEditor::EditOverride()
{
    if (m_switch < 0 || m_switches[(size_t) m_switch].presetOverride.current < 0)
        return;
    // The override is already a 0-based switch index and is passed on unchanged, unlike the value
    // in EditPerPresetSwitch.
    OpenPerPresetSwitch (m_switches[(size_t) m_switch].presetOverride.current);
}

void PbSwitchEditor::EditPerPresetSwitch (bool hold)
{
    const auto& s = SideStates (hold);
    // The first value names a per-preset switch only under this category, counted from 1: a value
    // of 5 opens index 4, and anything below 1 names none.
    if (s.category.current != kPbPerPresetCategory || s.values[0].current < 1)
        return;
    OpenPerPresetSwitch (s.values[0].current - 1);
}

void PbSwitchEditor::SendDropDownValue (Z7DropDownCtrl* dd)
{
    if (dd == nullptr || dd->m_paramId == 0xFFFF)
        return;
    const int id = dd->m_paramId;
    // Ids in this span hold custom label text and are sent as a string of fixed length; they must
    // be caught before the numeric write below.
    if (id >= PB_PARAM_TAP_TEXT && id < PB_PARAM_EZ_LAYOUT)
    {
        WriteText (id, dd->m_numericText.trim(), kPbCustomTextLength);
        return;
    }
    Write (dd->m_effectId, id, (float) pbparts::ChosenValue (*dd), true, pbparts::SetSubFunction (*dd));
}

void PbSwitchEditor::FillDropDownFromParam (Z7DropDownCtrl* dd, int paramId)
{
    if (dd == nullptr || m_services.controlManager == nullptr)
        return;
    juce::StringArray names, texts;
    juce::Array<int32_t> ids;
    juce::Array<bool> flags;
    m_services.controlManager->GetParameterValueList (kFootControllerEffectId, (uint16_t) paramId, names, texts, ids, flags);
    // Closed first, so that no open picker is left showing entries that SetItems is about to
    // replace.
    dd->ClosePicker();
    dd->SetItems (names, texts, ids, flags, -1);
}
