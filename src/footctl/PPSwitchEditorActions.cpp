/*
 * Carries out what the user does in the preset switch editor: opening and closing it, changing
 * page, selecting a switch, and copying, pasting or resetting functions and overrides. Widget
 * events arrive in buttonClicked, changeListenerCallback or mouseDown, which work out the source
 * and hand on to one action. Function and override edits go out as parameter writes, while copy,
 * paste and reset of whole switches are queued as device operations whose end returns as a device
 * event. The selected index ties these together: SelectSwitch binds the function controls to that
 * switch's parameter ids, and later writes use the same index.
 */
#include "footctl/PPSwitchEditor.h"

#include "footctl/PbEditorParts.h"
#include "footctl/PbLayoutLinksDlg.h"

#include "commands/QueueOperation.h"
#include "device/DeviceEvents.h"
#include "device/OstraDeviceManager.h"
#include "skin/DialogService.h"

// Showing and hiding the editor, its pages and the selected switch, what its
// widgets report, and its menu, clipboards and resets.

namespace
{
// Ids start at 1 because a JUCE popup menu keeps 0 for being dismissed without a choice, which
// then falls to the default case.
enum SWITCH_MENU_ITEM
{
    kCopySwitch = 1,
    kPasteSwitch,
    kResetSwitch,
    kCopyAllSwitches,
    kPasteAllSwitches,
    kResetAllSwitches
};

// Takes the place of a switch index as the job argument. SelectSwitch clamps real indexes to 0 and
// above, so the two cannot be confused.
constexpr int kAllSwitches = -1;
// Open clears this bit from the firmware major number, so a reported 0x47 is kept as 0x07.
constexpr uint8_t kBetaBit = 0x40;

constexpr const char* kNoSwitchData = "Switch clipboard has no data.";
constexpr const char* kNoFunctionData = "Function clipboard has no data.";
constexpr const char* kNoOverrideData = "Override clipboard has no data.";

// The switch, function and override resets and the override paste ask here first, and send nothing
// when the answer is false.
bool Ask (const juce::String& question)
{
    return DialogService::Get().AskOkCancel (juce::MessageBoxIconType::WarningIcon, PPSwitchEditor::kTitle, question);
}

// Gives a control the two ids that its writes will use and that the reply hooks compare before
// they accept a value for it. A control that was not created is passed over.
void Bind (ORNEffectParam* control, int paramId)
{
    if (control == nullptr)
        return;
    control->m_effectId = kPresetPbEffectId;
    control->m_paramId = (uint16_t) paramId;
}
} // namespace

void PPSwitchEditor::ShowNote (const juce::String& text)
{
    DialogService::Get().ShowAlertAsync (juce::MessageBoxIconType::WarningIcon, kTitle, text);
}

//==============================================================================
void PPSwitchEditor::Open()
{
    // Without a device manager the editor still opens, but it keeps the identity it had and
    // registers no listener.
    if (deviceManager != nullptr)
    {
        m_identity = deviceManager->deviceInfo;
        m_identity.firmwareMajor &= ~(juce::uint32) kBetaBit;
        m_modelByte = deviceManager->GetModelId();
        codec.m_modelId = m_identity.modelId;

        juce::StringArray names;
        deviceManager->GetPresetNames (names, true);
        // A list shorter or longer than the preset count means the names are not all known yet, so
        // a refresh is queued, provided the unit is ready. The operation needs no argument, hence
        // the empty setup function.
        if (names.size() != deviceManager->GetPresetCount() && deviceManager->IsDeviceReady())
            commands::Queue (deviceManager, &OstraDeviceManager::opRefreshPresetNames, [] (PresetStateMachine&) {});
        // Closing during a pending copy leaves the listener registered, so the next opening can
        // find it already in place.
        if (! m_listening)
        {
            deviceManager->addChangeListener (this);
            m_listening = true;
        }
    }
    // Forgets the preset seen last, so RequestValues notices a change and asks for the preset's
    // block again even when the unit has stayed on the same preset.
    m_lastPreset = -1;
    FillDropDownFromParam (m_tapControls.category.get(), PP_PARAM_TAP_CATEGORY);
    FillDropDownFromParam (m_holdControls.category.get(), PP_PARAM_HOLD_CATEGORY);
    setVisible (true);
    // Comes after setVisible because JUCE expects a component to be on screen when it takes the
    // keyboard focus; the list may still be hidden by a parent.
    if (m_page == PAGE_DEFINITIONS && m_tapControls.category != nullptr && m_tapControls.category->isShowing())
        m_tapControls.category->grabKeyboardFocus();
}

void PPSwitchEditor::Close()
{
    // A copy still running hands its records over on its done event: the
    // editor hears it out before it stops listening.
    if (! m_copyPending)
        StopListening();
    // RequestValues returns at once while the editor is hidden, so no new pass follows the
    // requests cancelled on the next line.
    setVisible (false);
    CancelRequests();
}

// Can be called repeatedly. The flag drops even when there is no device manager, so a later Open
// registers afresh.
void PPSwitchEditor::StopListening()
{
    if (m_listening && deviceManager != nullptr)
        deviceManager->removeChangeListener (this);
    m_listening = false;
}

//==============================================================================
void PPSwitchEditor::SetPage (int page)
{
    // All tabs are walked, not just the chosen one, so that the tab being left loses its selected
    // colours too.
    for (int t = 0; t < (int) m_tabs.size(); ++t)
        if (auto* tab = m_tabs[(size_t) t].get())
        {
            tab->m_selected = t == page;
            tab->UpdateStateColours();
            if (t == page)
            {
                // The stroke and fill rectangles slide under the chosen tab; the fill starts one
                // unit further right, which leaves the stroke's left edge showing.
                m_tabStroke.bounds.setX ((float) tab->getX());
                m_tabFill.bounds.setX ((float) tab->getX() + 1.0f);
            }
        }
    parentDefinitions->setVisible (page == PAGE_DEFINITIONS);
    parentOverrides->setVisible (page == PAGE_OVERRIDES);
    m_page = page;
    // Turns the next request pass into a forced one, so the page just shown asks for its values
    // without waiting until they fall due.
    m_pageChanged = true;
    repaint();
}

// Moves the function fields to another switch. The index is clamped, so -3 selects switch 0. Once
// the controls are rebound, a reply still on its way for the former switch no longer matches their
// ids and is dropped by the hooks.
void PPSwitchEditor::SelectSwitch (int sw)
{
    m_selected = juce::jlimit (0, kPbPresetSwitchCount - 1, sw);
    m_refreshAll = true;
    BindFunctionControls (m_selected);
    // Due again at once; counts and previous values stay, so a first reply
    // for the new switch counts as changed only when it differs.
    for (auto* states : { &m_tap, &m_hold })
    {
        for (auto* state : { &states->category, &states->function, &states->display, &states->customText })
            state->pending = false;
        for (auto& v : states->values)
            v.pending = false;
    }
    // With the last pass at 0, the elapsed time in RequestValues exceeds the refresh period, so
    // the next pass does not wait for it.
    m_lastPass = 0;
    for (int16_t id : { (int16_t) kFootControllerEffectId, (int16_t) kPresetPbEffectId })
        if (auto* entry = watchCounter.FindEntry (id))
            entry->Reset();
    // For the selected switch this also updates the colour buttons, which show the stored colour
    // at once, ahead of any new reply.
    UpdateRingColour (m_selected);
}

// Each kind of parameter is an array ordered by switch. Category, function and display take one id
// per switch, the custom text kPbCustomTextLength ids and the values kPbValueCount ids. For switch
// 2 the value fields therefore start 2 * kPbValueCount after their base. The custom text control
// is bound to its first character alone.
void PPSwitchEditor::BindFunctionControls (int s)
{
    for (bool hold : { false, true })
    {
        auto& c = SideControls (hold);
        Bind (c.category.get(), (hold ? PP_PARAM_HOLD_CATEGORY : (int) PP_PARAM_TAP_CATEGORY) + s);
        Bind (c.function.get(), (hold ? PP_PARAM_HOLD_FUNCTION : (int) PP_PARAM_TAP_FUNCTION) + s);
        Bind (c.display.get(), (hold ? PP_PARAM_HOLD_DISPLAY : PP_PARAM_TAP_DISPLAY) + s);
        Bind (c.custom.get(), (hold ? PP_PARAM_HOLD_TEXT : PP_PARAM_TAP_TEXT) + kPbCustomTextLength * s);
        for (int k = 0; k < kPbValueCount; ++k)
            Bind (c.values[(size_t) k].get(), (hold ? PP_PARAM_HOLD_VALUES : PP_PARAM_TAP_VALUES) + kPbValueCount * s + k);
    }
}

//==============================================================================
void PPSwitchEditor::buttonClicked (juce::Button* button)
{
    // The selection comes from the index stored in the button, not from its place in this array.
    for (auto& f : m_footswitches)
        if (button == f.get() && f != nullptr)
        {
            SelectSwitch (f->switchIndex);
            return;
        }
    // The three override buttons are handled here, in JUCE's click callback; the tap and hold
    // buttons report through changeListenerCallback instead.
    if (button == btnCopyAll.get())
        CopyAllOverrides();
    else if (button == btnPasteAll.get())
        PasteAllOverrides();
    else if (button == btnClearAll.get())
        ClearAllOverrides();
}

// Returns -1 when the source is not a tab. Empty slots are ruled out first, so a null source
// cannot match one.
int PPSwitchEditor::TabIndex (const juce::ChangeBroadcaster* source) const
{
    for (int t = 0; t < (int) m_tabs.size(); ++t)
        if (m_tabs[(size_t) t] != nullptr && source == m_tabs[(size_t) t].get())
            return t;
    return -1;
}

// The two output arguments are written on a match alone, so the caller must look at the result
// before using them.
bool PPSwitchEditor::FindEditLabel (const juce::ChangeBroadcaster* source, int& layout, int& sw) const
{
    for (int L = 0; L < kPbLayoutCount; ++L)
        for (int S = 0; S < kPbLayoutSwitchCount; ++S)
            if (auto* label = m_editLabels[(size_t) L][(size_t) S].get(); label != nullptr && source == label)
            {
                layout = L;
                sw = S;
                return true;
            }
    return false;
}

// Searches the tap and hold fields, then the override grid. The assignment inside the return hands
// the match over and yields true, since the pointer was just found not to be null; without a match
// the argument is left as it was.
bool PPSwitchEditor::FindDropDown (const juce::ChangeBroadcaster* source, Z7DropDownCtrl*& dropDown) const
{
    for (bool hold : { false, true })
    {
        const auto& c = hold ? m_holdControls : m_tapControls;
        for (auto* dd : { c.category.get(), c.function.get(), c.display.get(), c.custom.get() })
            if (dd != nullptr && source == dd)
                return (dropDown = dd) != nullptr;
        for (auto& v : c.values)
            if (v != nullptr && source == v.get())
                return (dropDown = v.get()) != nullptr;
    }
    for (auto& row : m_overrideDropDowns)
        for (auto& dd : row)
            if (dd != nullptr && source == dd.get())
                return (dropDown = dd.get()) != nullptr;
    return false;
}

// Finds out who sent the notification by trying the device manager first and then one group of
// widgets after another. A branch returns once it knows the source, even if the reason is not one
// it acts on, so a notification cannot fall through to a later group.
void PPSwitchEditor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == deviceManager && deviceManager != nullptr)
    {
        switch (deviceManager->GetEvent())
        {
            // Requests still open were made for the preset as it was before this operation, so
            // their answers would no longer fit.
            case DeviceEvent::changePresetStarted:
            case DeviceEvent::revertPresetStarted:
            case DeviceEvent::clearPresetStarted:
                CancelRequests();
                break;
            // The unit's switches now differ from what the fields show, so the next pass reads
            // them again.
            case DeviceEvent::clearPresetSwitchDone:
            case DeviceEvent::pastePresetSwitchDone:
                m_refreshAll = true;
                break;
            case DeviceEvent::copyPresetSwitchDone:
                // The copy hands its records over on its done event.
                m_switchClipboard = deviceManager->switchClipboard;
                m_copyPending = false;
                if (! isVisible())
                    StopListening();
                break;
            default:
                break;
        }
        return;
    }

    // The cross cast gives null for a source that is not a parameter control, and such a source is
    // treated as having reason 0.
    auto* param = dynamic_cast<ORNEffectParam*> (source);
    const int reason = param != nullptr ? param->GetNotifyReason() : 0;
    const bool press = reason == kNotifyActivated;

    if (const int tab = TabIndex (source); tab >= 0)
    {
        if (reason == kNotifyFocus)
            SetPage (tab);
        return;
    }
    int layout = 0, sw = 0;
    if (FindEditLabel (source, layout, sw))
    {
        // This is the override value that UpdateOverrideCell stored for the cell. A negative one
        // means no override, and the range test rejects it along with values past the last switch.
        const int target = m_editTargets[(size_t) layout][(size_t) sw];
        if (reason == kNotifyFocus && juce::isPositiveAndBelow (target, kPbPresetSwitchCount))
        {
            SetPage (PAGE_DEFINITIONS);
            // JUCE posts a triggered click, so SelectSwitch runs a little later through
            // buttonClicked, the same way as after a real click.
            if (auto* button = m_footswitches[(size_t) target].get())
                button->triggerClick();
        }
        return;
    }
    // GetColourValue tells colour buttons from the rest: a negative result lets other buttons go
    // on to the checks below.
    if (auto* button = dynamic_cast<juce::Button*> (source); button != nullptr && GetColourValue (button) >= 0)
    {
        if (press)
            SetRingColour (button);
        return;
    }
    struct { juce::Component* button; void (PPSwitchEditor::*action) (bool); bool hold; } sideActions[] = {
        { btnTapClear.get(), &PPSwitchEditor::ResetFunction, false }, { btnHoldClear.get(), &PPSwitchEditor::ResetFunction, true },
        { btnTapCopy.get(), &PPSwitchEditor::CopyFunction, false },   { btnHoldCopy.get(), &PPSwitchEditor::CopyFunction, true },
        { btnTapPaste.get(), &PPSwitchEditor::PasteFunction, false }, { btnHoldPaste.get(), &PPSwitchEditor::PasteFunction, true },
    };
    // The table holds Component pointers while the source is a ChangeBroadcaster. These are
    // different bases of one object, so a cross cast is needed before the addresses can be
    // compared.
    for (auto& a : sideActions)
        if (a.button != nullptr && source == dynamic_cast<juce::ChangeBroadcaster*> (a.button))
        {
            if (press)
                (this->*a.action) (a.hold);
            return;
        }
    if (btnLayoutLinks != nullptr && source == btnLayoutLinks.get())
    {
        if (press)
            ShowLayoutLinks();
        return;
    }
    Z7DropDownCtrl* dd = nullptr;
    if (! FindDropDown (source, dd))
        return;
    // A changed value is written to the unit; the remaining reasons are passed on as gestures.
    if (reason == kNotifyValueChanged)
        SendDropDownValue (dd);
    else
        pbparts::SendGesture (*this, *dd, reason);
}

//==============================================================================
void PPSwitchEditor::mouseDown (const juce::MouseEvent& e)
{
    bool enabled = true;
    // One disabled parent anywhere up the chain is enough to keep the menu closed.
    for (auto* c = static_cast<juce::Component*> (this); c != nullptr; c = c->getParentComponent())
        enabled = enabled && c->isEnabled();
    const auto mods = m_modifiers();
    // Besides JUCE's own popup test on the current and the event's modifiers, a left press with
    // Ctrl held opens the menu on all platforms.
    const bool popup = mods.isPopupMenu() || e.mods.isPopupMenu() || (e.mods.isLeftButtonDown() && mods.isCtrlDown());
    if (! enabled || ! popup)
        return;
    // The press may land on a child of the footswitch, such as its label, so descendants count as
    // the switch itself.
    for (auto& f : m_footswitches)
        if (f != nullptr && (e.eventComponent == f.get() || f->isParentOf (e.eventComponent)))
        {
            ShowSwitchMenu();
            return;
        }
}

// Starts a copy, paste or clear job on the device. The argument is a switch index or kAllSwitches,
// and the list is given for a paste alone.
void PPSwitchEditor::QueueSwitchOperation (PresetStateMachine OstraDeviceManager::*op, int argument, const PB_SWITCH_LIST* list)
{
    auto* dm = deviceManager;
    if (dm == nullptr || (dm->*op).active)
        return; // already running: the choice has no effect
    // The device manager's one switch list is handed over just before queuing.
    if (list != nullptr)
        dm->switchClipboard = *list;
    const bool queued = commands::Queue (dm, op, [argument] (PresetStateMachine& m) { m.jobArgument = argument; });
    // Set only if the job was accepted; otherwise Close would stay registered for a done event
    // that does not come.
    if (queued && op == &OstraDeviceManager::opCopyPresetSwitch)
        m_copyPending = true;
}

void PPSwitchEditor::ShowSwitchMenu()
{
    // The number of records tells what was copied: one allows Paste Switch, two or more allow
    // Paste All Switches, and an empty list disables both.
    const int n = m_switchClipboard.GetCount();
    juce::PopupMenu menu;
    menu.addItem (kCopySwitch, "Copy Switch");
    menu.addItem (kPasteSwitch, "Paste Switch", n == 1);
    menu.addSeparator();
    menu.addItem (kResetSwitch, "Reset Switch");
    menu.addSeparator();
    menu.addItem (kCopyAllSwitches, "Copy All Switches");
    menu.addItem (kPasteAllSwitches, "Paste All Switches", n > 1);
    menu.addSeparator();
    menu.addItem (kResetAllSwitches, "Reset All Switches");
    const int choice = DialogService::Get().ShowMenu (menu, juce::PopupMenu::Options().withMousePosition());

    // Choices for a single switch act on the selection, since this method is not told which switch
    // was clicked.
    const int s = m_selected;
    switch (choice)
    {
        case kCopySwitch:
        case kCopyAllSwitches:
            // Emptying the list first keeps both paste items disabled until a copy's done event
            // fills it again.
            m_switchClipboard.Clear();
            QueueSwitchOperation (&OstraDeviceManager::opCopyPresetSwitch, choice == kCopySwitch ? s : kAllSwitches, nullptr);
            break;
        case kPasteSwitch:
        {
            const auto* first = m_switchClipboard.Get (0);
            // Both halves must be valid: a record with a good tap but an invalid hold gives the
            // note and pastes nothing.
            if (n == 0 || first == nullptr || ! first->tap.valid || ! first->hold.valid)
                ShowNote (kNoSwitchData);
            else
                QueueSwitchOperation (&OstraDeviceManager::opPastePresetSwitch, s, &m_switchClipboard);
            break;
        }
        case kPasteAllSwitches:
            if (n < 2)
                ShowNote (kNoSwitchData);
            else
                QueueSwitchOperation (&OstraDeviceManager::opPastePresetSwitch, kAllSwitches, &m_switchClipboard);
            break;
        case kResetSwitch:
            if (Ask ("Are you sure you want to reset the tap and hold in the current switch?"))
                QueueSwitchOperation (&OstraDeviceManager::opClearPresetSwitch, s, nullptr);
            break;
        case kResetAllSwitches:
            if (Ask ("Are you sure you want to reset the tap and hold of all switches?"))
                QueueSwitchOperation (&OstraDeviceManager::opClearPresetSwitch, kAllSwitches, nullptr);
            break;
        default:
            break;
    }
}

//==============================================================================
void PPSwitchEditor::CopyFunction (bool hold)
{
    // Takes the function from the states and controls already in the editor and sends no request
    // to the unit.
    if (! PbSwitchEditor::CopyShownFunction (SideStates (hold), SideControls (hold), m_functionClipboard))
        ShowNote (kNoFunctionData);
}

// Writes the copied function to the given side of the selected switch. Tap and hold share one
// clipboard, so a tap function can be pasted as a hold function.
void PPSwitchEditor::PasteFunction (bool hold)
{
    if (! m_functionClipboard.valid)
    {
        ShowNote (kNoFunctionData);
        return;
    }
    const int s = m_selected;
    constexpr auto pp = kPresetPbEffectId;
    Write (pp, (hold ? PP_PARAM_HOLD_CATEGORY : (int) PP_PARAM_TAP_CATEGORY) + s, (float) m_functionClipboard.category, false);
    Write (pp, (hold ? PP_PARAM_HOLD_FUNCTION : (int) PP_PARAM_TAP_FUNCTION) + s, (float) m_functionClipboard.function, false);
    Write (pp, (hold ? PP_PARAM_HOLD_DISPLAY : PP_PARAM_TAP_DISPLAY) + s, (float) m_functionClipboard.display, false);
    WriteText ((hold ? PP_PARAM_HOLD_TEXT : PP_PARAM_TAP_TEXT) + kPbCustomTextLength * s, m_functionClipboard.customText);
    const int values = (hold ? PP_PARAM_HOLD_VALUES : PP_PARAM_TAP_VALUES) + kPbValueCount * s;
    for (int k = 0; k < kPbValueCount; ++k)
        Write (pp, values + k, (float) m_functionClipboard.values[(size_t) k], false);
    // Remembers the last id written. When a reply for it arrives, OnParamValue forces a full
    // refresh, so the fields are read again after the paste.
    m_pendingPaste = { true, pp, (uint16_t) (values + kPbValueCount - 1) };
}

// The custom text control is left out, so a reset does not write to it. Entries can be null and
// the caller has to check them.
juce::Array<ORNEffectParam*> PPSwitchEditor::SideDropDowns (bool hold) const
{
    const auto& c = hold ? m_holdControls : m_tapControls;
    juce::Array<ORNEffectParam*> controls { c.category.get(), c.function.get(), c.display.get() };
    for (auto& v : c.values)
        controls.add (v.get());
    return controls;
}

// Writes 0 to the fields of one side once the user agrees. Switches are numbered from 1 in the
// question, so index 0 is asked about as switch 1.
void PPSwitchEditor::ResetFunction (bool hold)
{
    const auto question = juce::String::formatted (hold ? "Reset hold function for switch %d?" : "Reset tap function for switch %d?",
                                                   m_selected + 1);
    if (! Ask (question))
        return;
    // The ids come from BindFunctionControls and so already point at the selected switch; a
    // control whose id is 0xFFFF is skipped.
    for (auto* control : SideDropDowns (hold))
        if (control != nullptr && control->m_paramId != 0xFFFF)
            Write (control->m_effectId, control->m_paramId, 0.0f, false, GENERIC_SET_PARAM_DOUBLE_CLICK);
}

// Asks the callback for a value per cell and writes it at the cell's flat index, which runs
// through the switches of one layout before the next. Layout 2, switch 3 lands at 3 + 2 *
// kPbLayoutSwitchCount.
void PPSwitchEditor::WriteOverrides (const std::function<int32_t (int, int)>& value)
{
    for (int L = 0; L < kPbLayoutCount; ++L)
        for (int S = 0; S < kPbLayoutSwitchCount; ++S)
            Write (kPresetPbEffectId, PP_PARAM_OVERRIDE + S + kPbLayoutSwitchCount * L, (float) value (L, S), false);
}

// All or nothing: a single unreported cell ends the copy with a note and leaves the earlier
// clipboard contents as they were.
void PPSwitchEditor::CopyAllOverrides()
{
    // Only overrides the unit has reported: one never read would paste as PP# 1.
    for (auto& row : m_cells)
        for (auto& cell : row)
            if (cell.presetOverride.replyCount < 1)
            {
                ShowNote (kNoOverrideData);
                return;
            }
    for (int L = 0; L < kPbLayoutCount; ++L)
        for (int S = 0; S < kPbLayoutSwitchCount; ++S)
            m_overrideClipboard.values[(size_t) (S + kPbLayoutSwitchCount * L)] = m_cells[(size_t) L][(size_t) S].presetOverride.current;
    m_overrideClipboard.valid = true;
}

// An invalid clipboard ends this before the question is put, so the user is not asked about a
// paste that cannot happen.
void PPSwitchEditor::PasteAllOverrides()
{
    if (! m_overrideClipboard.valid || ! Ask ("Are you sure you want to overwrite all the overrides?"))
        return;
    WriteOverrides ([this] (int L, int S) { return m_overrideClipboard.values[(size_t) (S + kPbLayoutSwitchCount * L)]; });
}

void PPSwitchEditor::ClearAllOverrides()
{
    if (Ask ("Are you sure you want to clear all the overrides?"))
        WriteOverrides ([] (int, int) { return PB_SWITCH::kNoOverride; });
}

void PPSwitchEditor::ShowLayoutLinks()
{
    if (m_linksDialog != nullptr)
        m_linksDialog->ShowForSwitch (m_modelByte, -1, m_selected);
}
