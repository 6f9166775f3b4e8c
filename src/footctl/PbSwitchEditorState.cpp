/*
 * Keeps the editor's selection and routes widget events to it. Events are matched by pointer in
 * changeListenerCallback, buttonClicked and mouseDown, then end in a selection method, a parameter
 * write or a queued device operation. Show count sets back the view, the view rearranges the
 * footswitches, and layout plus switch decide which parameter ids the tap and hold controls carry,
 * so m_layout and m_switch must be current before binding. In EZ mode the direction turns round:
 * values reported by the unit drive the selection. OpenEditor pauses block polling and starts
 * listening, and CloseEditor undoes both.
 */
#include "footctl/PbSwitchEditor.h"

#include "commands/QueueOperation.h"
#include "footctl/PbEditorParts.h"
#include "device/DeviceManagerThread.h"
#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "skin/DialogService.h"
#include "skin/LocalizedText.h"

// Opening and closing the editor, the layout, switch, show count and view it
// shows, EZ mode, and what its widgets report.

namespace
{
constexpr int kMessageMasterLayout = 126;
constexpr int kMessageShowAsHelp = 127;
constexpr int kMessageShowEditsHelp = 128;
// Layouts count from 0 in code and from 1 on screen, so layout 9 is index 8 here.
constexpr int kMasterLayout = kPbLayoutCount - 1;
// Masked out of the firmware major number on opening: 0x4B is kept as 0x0B.
constexpr uint8_t kBetaBit = 0x40;

// Sets the look without notifying, so refreshing a button does not come back as a click. A missing
// widget is passed over.
void SetToggle (juce::Button* b, bool on)
{
    if (b != nullptr)
        b->setToggleState (on, juce::dontSendNotification);
}

// Moves a control to another parameter by changing its ids; no value is read or sent here.
void Bind (ORNEffectParam* control, uint16_t effectId, int paramId)
{
    if (control == nullptr)
        return;
    control->m_effectId = effectId;
    control->m_paramId = (uint16_t) paramId;
}

void Enable (juce::Component* c, bool on)
{
    if (c != nullptr)
        c->setEnabled (on);
}
} // namespace

//==============================================================================
void PbSwitchEditor::OpenEditor()
{
    // Without a device the editor still fills its lists, selects a layout and becomes visible.
    if (deviceManager != nullptr)
    {
        m_identity = deviceManager->deviceInfo;
        m_identity.firmwareMajor &= ~(juce::uint32) kBetaBit;
        codec.m_modelId = m_identity.modelId;

        juce::StringArray names;
        deviceManager->GetPresetNames (names, true);
        // A list whose size differs from the preset count is taken as incomplete, and a refresh is
        // queued once the device is ready. The job needs no argument, hence the empty setup.
        if (names.size() != deviceManager->GetPresetCount() && deviceManager->IsDeviceReady())
            commands::Queue (deviceManager, &OstraDeviceManager::opRefreshPresetNames, [] (PresetStateMachine&) {});

        // Stays paused until CloseEditor lifts it, so the two calls must remain a pair.
        if (auto* thread = deviceManager->pollingThread.get())
            thread->SetBlockPollingPaused (true);

        int16_t ea = 0, pa = -1, eb = 0, pb = -1;
        m_specialValid = deviceManager->GetSpecialParamIds (ea, pa, eb, pb);
        // Going through uint16_t keeps high ids positive: -2 becomes 65534 instead of staying
        // negative. That leaves -1 free to mean that there is no parameter.
        m_specialA = { (uint16_t) ea, m_specialValid ? (int32_t) (uint16_t) pa : -1 };
        m_specialB = { (uint16_t) eb, m_specialValid ? (int32_t) (uint16_t) pb : -1 };

        // The flag remembers the registration, so opening twice does not add the listener again
        // and CloseEditor removes it only if it was added.
        if (! m_listening)
        {
            deviceManager->addChangeListener (this);
            m_listening = true;
        }
    }
    FillDropDownFromParam (m_tapControls.category.get(), PB_PARAM_TAP_CATEGORY);
    FillDropDownFromParam (m_holdControls.category.get(), PB_PARAM_HOLD_CATEGORY);
    m_arrangement = {};
    // Forced, because m_layout itself has not changed; otherwise a reopened editor would skip the
    // binding and keep its old function states.
    SelectLayout (m_layout, true);
    setVisible (true);
}

void PbSwitchEditor::CloseEditor()
{
    if (m_listening && deviceManager != nullptr)
        deviceManager->removeChangeListener (this);
    m_listening = false;
    setVisible (false);
    for (auto* r : { editLayoutNumber.get(), editLayoutName.get() })
        if (r != nullptr)
            r->HideEditor();
    if (deviceManager != nullptr)
        if (auto* thread = deviceManager->pollingThread.get())
            thread->SetBlockPollingPaused (false);
    CancelRequests();
    // EZ mode is switched off on the device too, so it does not outlast the editor. The write
    // comes after CancelRequests and so is not among the requests dropped there.
    if (IsEzMode())
        Write (kFootControllerEffectId, PB_PARAM_EZ_MODE, 0.0f, false);
}

//==============================================================================
void PbSwitchEditor::SelectLayout (int layout, bool force)
{
    layout = juce::jlimit (0, kPbLayoutCount - 1, layout);
    // For the layout already shown, and without force, just the buttons and texts below are
    // refreshed. GoToLayout relies on this to put the toggles back after a cancelled prompt.
    if (layout != m_layout || force)
    {
        m_layout = layout;
        // m_layout is stored first because the binding reads it. The switch index carries over to
        // the new layout.
        BindSwitchControls (m_switch);
        ResetFunctionStates();
    }
    for (int i = 0; i < (int) btnLayout.size(); ++i)
        SetToggle (btnLayout[(size_t) i].get(), i == m_layout);
    SetToggle (btnLayoutMaster.get(), m_layout == kMasterLayout);
    if (editLayoutNumber != nullptr)
        editLayoutNumber->SetValueText (juce::String (m_layout + 1));
    if (editLayoutName != nullptr)
        editLayoutName->SetValueText (m_layoutNames[(size_t) m_layout].text1);
}

void PbSwitchEditor::GoToLayout (int layout)
{
    // Stepping down from the first layout gives -1 and stays at 0; a typed 12 arrives as 11 and
    // becomes 8. The unclamped value is still needed for the prompt test.
    const int target = juce::jlimit (0, kPbLayoutCount - 1, layout);
    // Here the layout is just requested from the unit. The editor's own selection moves when
    // ApplyEzMode sees the unit report it.
    if (IsEzMode())
    {
        Write (kFootControllerEffectId, PB_PARAM_EZ_LAYOUT, (float) target, true);
        return;
    }
    // Layout 9 chosen asks, also when it is shown already; so does a number
    // past it that leads there (a typed 10 to 999), but not the step past it
    // from layout 9 itself, which stays where it is.
    const bool master = layout == kMasterLayout || (layout > kMasterLayout && m_layout != kMasterLayout);
    const bool prompt = configuration == nullptr || configuration->m_promptPbLayoutChange; // on by default
    if (master && prompt
        && ! DialogService::Get().AskOkCancel (juce::MessageBoxIconType::WarningIcon, kTitle, CatalogueText (kMessageMasterLayout)))
    {
        SelectLayout (m_layout, false); // the buttons show the layout kept
        return;
    }
    // Not forced, so choosing the current layout again leaves the function states alone, while the
    // follow targets are still sent.
    SelectLayout (target, false);
    SendFollowTargets();
}

juce::String PbSwitchEditor::CatalogueText (int id) const
{
    // The built-in text is the starting value, and it is what the caller gets when there is no
    // localization service.
    auto text = LookupIdString (kMessageTextTable, id);
    if (m_services.localizedText != nullptr)
        m_services.localizedText->GetText (id, text);
    return text;
}

// Points the tap, hold and override controls at one switch of the current layout. It changes ids
// and fetches no values, which is why a click on a footswitch calls ResetFunctionStates
// afterwards.
void PbSwitchEditor::BindSwitchControls (int sw)
{
    sw = juce::jlimit (0, kPbLayoutSwitchCount - 1, sw);
    m_switch = sw;
    // Dismissing the overlay holds until the next binding, even when the same switch is bound
    // again.
    m_overlayDismissed = false;
    if (m_layout < 0)
        return;
    // Numbers the switches straight through the layouts: at 12 switches per layout, switch 5 of
    // layout 2 is 12 * 2 + 5 = 29.
    const int n = kPbLayoutSwitchCount * m_layout + sw;
    for (bool hold : { false, true })
    {
        PB_FUNCTION_MAP map;
        GetLayoutSwitchMap (m_layout, sw, hold, map);
        auto& c = SideControls (hold);
        Bind (c.category.get(), kFootControllerEffectId, map.category);
        Bind (c.function.get(), kFootControllerEffectId, map.function);
        Bind (c.display.get(), kFootControllerEffectId, map.displayMode);
        Bind (c.custom.get(), kFootControllerEffectId, map.textStart);
        // A function's values sit in consecutive parameters: with valueStart 100, the fourth
        // control (k = 3) gets 103.
        for (int k = 0; k < kPbValueCount; ++k)
            Bind (c.values[(size_t) k].get(), kFootControllerEffectId, map.valueStart + k);
    }
    // Outside the loop because a switch has one override, shared by tap and hold, and it belongs
    // to the preset effect instead of the foot controller.
    Bind (ddOverride.get(), kPresetPbEffectId, PP_PARAM_OVERRIDE + n);
}

// Forgets what was known about the previous switch, so that its tap and hold states are not taken
// for those of the newly bound one.
void PbSwitchEditor::ResetFunctionStates()
{
    m_reread = true;
    m_tap = {};
    m_hold = {};
    m_lastRefresh = 0;
    // The bound controls belong to these two effects, so both watch entries start afresh; an
    // effect without an entry is skipped.
    for (int16_t id : { (int16_t) kFootControllerEffectId, (int16_t) kPresetPbEffectId })
        if (auto* entry = watchCounter.FindEntry (id))
            entry->Reset();
}

// Stores the mode here and, converted to a setting, in the configuration, then starts again from
// the first view with the layout bound anew.
void PbSwitchEditor::SetShowCount (int mode)
{
    mode = juce::jlimit (0, 3, mode);
    m_showMode = mode;
    if (configuration != nullptr)
        configuration->m_pbDevice = PbSwitchRules::SettingFromShowMode (mode);
    // SHOW_9 has no button of its own and lights the one for 3.
    SetToggle (btnShow3.get(), mode == PbSwitchRules::SHOW_3 || mode == PbSwitchRules::SHOW_9);
    SetToggle (btnShow6.get(), mode == PbSwitchRules::SHOW_6);
    SetToggle (btnShow12.get(), mode == PbSwitchRules::SHOW_12);
    if (ddShowAs != nullptr)
        ddShowAs->SetSelectedId (mode, false);
    for (int v = 0; v < kPbViewCount; ++v)
    {
        // Fewer switches at a time leave more views to page through: SHOW_3 enables each view
        // button, SHOW_6 and SHOW_9 the first two, SHOW_12 none.
        const bool on = mode == PbSwitchRules::SHOW_3 || ((mode == PbSwitchRules::SHOW_6 || mode == PbSwitchRules::SHOW_9) && v < 2);
        Enable (btnView[(size_t) v].get(), on);
    }
    // The old view may not be available in the new mode, so the selection returns to the first.
    SelectView (0);
    SelectLayout (m_layout, true);
    LayoutFootswitches();
}

void PbSwitchEditor::SelectView (int view)
{
    view = juce::jlimit (0, kPbViewCount - 1, view);
    // Another view can put a different switch under the lit button, so its values are marked for
    // rereading.
    if (view != m_view)
        m_reread = true;
    m_view = view;
    for (int v = 0; v < kPbViewCount; ++v)
        SetToggle (btnView[(size_t) v].get(), v == view);
    LayoutFootswitches();
}

void PbSwitchEditor::LayoutFootswitches()
{
    // Gives, for each slot, the switch it carries and whether it is shown, from the show mode, the
    // view and the current arrangement.
    const auto slots = PbSwitchRules::ArrangeSlots (m_showMode, m_view, m_arrangement.current);
    for (int k = 0; k < kPbLayoutSwitchCount; ++k)
        if (auto* f = m_footswitches[(size_t) k].get())
        {
            f->SetSwitchIndex (slots.switchOfSlot[(size_t) k]);
            // Dimmed slots keep a third of their strength.
            f->setAlpha (slots.shown[(size_t) k] ? 1.0f : 84.0f / 255.0f);
        }
    // The slots may show other switches now: every button takes its switch's texts and ring.
    for (int sw = 0; sw < kPbLayoutSwitchCount; ++sw)
    {
        UpdateFootswitchTexts (sw);
        UpdateRingColour (sw);
    }
    // The lit button keeps its slot, but the slot may now carry another switch: if it went from
    // switch 0 to switch 3, the controls are bound to 3. The first lit button decides; with none
    // lit, the binding stays.
    for (auto& f : m_footswitches)
        if (f != nullptr && f->getToggleState())
        {
            BindSwitchControls (f->GetSwitchIndex());
            break;
        }
}

// Brings the editor in line with the EZ values last reported, and locks or unlocks the widgets to
// match.
void PbSwitchEditor::ApplyEzMode()
{
    const bool ez = IsEzMode();
    juce::String text;
    if (! ez)
    {
        // Outside EZ mode these go back to their "none" markers, so a position left from an
        // earlier session is not taken up when the mode is next entered.
        m_ez.device.current = kNoDevice;
        m_ez.unitSwitch.current = kNoSwitch;
        m_ez.unitLayout.current = kNoLayout;
        m_ez.unitView.current = kNoView;
        for (auto& c : m_ez.switchCount)
            c.current = kNoSwitchCount;
    }
    else
    {
        // The device index counts from 0, so device 0 of 2 reads "(PB# 1 of 2)". An index not
        // below the count leaves the label empty.
        const int device = m_ez.device.current, count = m_ez.deviceCount.current;
        if (device < count)
            text = juce::String::formatted ("(PB# %d of %d)", device + 1, count);
        if (juce::isPositiveAndBelow (device, (int) m_ez.switchCount.size()))
        {
            // Applied before layout and view because SetShowCount returns the view to 0; the
            // unit's own view is then restored further down. Other counts are ignored.
            const int switches = m_ez.switchCount[(size_t) device].current;
            if (switches == 3 || switches == 6 || switches == 9 || switches == 12)
                SetShowCount (PbSwitchRules::ShowModeFromSetting (switches));
        }
        const int layout = m_ez.unitLayout.current;
        // The range test ignores the "none" marker, and the comparison avoids rebinding a layout
        // that is already shown.
        if (juce::isPositiveAndBelow (layout, kPbLayoutCount) && layout != m_layout)
            SelectLayout (layout, false);
        const int view = m_ez.unitView.current;
        if (juce::isPositiveAndBelow (view, kPbViewCount) && view != m_view)
            SelectView (view);
        // An index past the last switch puts out the footswitches, and a negative one changes
        // nothing. A valid new one is toggled with a synchronous notification, so buttonClicked
        // does the binding just as for a press by the user.
        const int sw = m_ez.unitSwitch.current;
        if (sw > kPbLayoutSwitchCount - 1)
        {
            for (auto& f : m_footswitches)
                SetToggle (f.get(), false);
        }
        else if (sw >= 0 && sw != m_switch)
            if (auto* f = FindFootswitch (sw))
                f->setToggleState (true, juce::sendNotificationSync);
    }
    if (labelEzMode != nullptr)
    {
        labelEzMode->setText (text, juce::dontSendNotification);
        labelEzMode->setVisible (ez);
    }
    if (labelEzModeHelp != nullptr)
        labelEzModeHelp->setVisible (ez);
    SetToggle (btnEZMode.get(), ez);
    // While the unit leads, edit targets, show count and footswitches are locked. The layout
    // buttons are left alone, since GoToLayout has its own EZ path.
    for (auto& b : btnShowEdits)
        Enable (b.get(), ! ez);
    for (auto* b : { btnShow3.get(), btnShow6.get(), btnShow12.get() })
        Enable (b, ! ez);
    for (auto& f : m_footswitches)
        if (f != nullptr)
        {
            f->setEnabled (! ez);
            f->SetBlinking (ez);
        }
}

//==============================================================================
void PbSwitchEditor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // The device manager is the one source here that is not a widget, so it is handled before the
    // source is examined for a notify reason.
    if (source == deviceManager && deviceManager != nullptr)
    {
        const int code = deviceManager->GetEvent();
        if (code == 25 || code == 27 || code == 29)
            CancelRequests();
        else if (code == 94 || code == 100)
            OnClipboardOperationDone (code);
        return;
    }

    // A change broadcast carries no details, so the reason is read from the source itself; other
    // kinds of source count as reason 0.
    auto* param = dynamic_cast<ORNEffectParam*> (source);
    const int reason = param != nullptr ? param->GetNotifyReason() : 0;
    const bool click = reason == kNotifyActivated;

    // From here on, most matched widgets return even when the reason is not a click, so a focus
    // report does not run on into the drop-down handling at the end.
    if (source == btnFSConfig.get() || source == btnCsMidi.get() || source == btnDevices.get())
    {
        if (click)
            OpenDialog (source);
        return;
    }
    if (source == btnEZMode.get())
    {
        // Toggles from the mode last reported, not from the button's look; ApplyEzMode sets the
        // button later.
        if (click)
            Write (kFootControllerEffectId, PB_PARAM_EZ_MODE, m_ez.mode.current == 0 ? 1.0f : 0.0f, false);
        return;
    }
    for (int i = 0; i < (int) btnLayout.size(); ++i)
        if (source == btnLayout[(size_t) i].get())
        {
            if (click)
                GoToLayout (i);
            else
                SelectLayout (m_layout, false); // a toggle never outlives the reply
            return;
        }
    if (source == btnLayoutMaster.get())
    {
        if (click)
            GoToLayout (kMasterLayout);
        return;
    }
    if (source == editLayoutNumber.get())
    {
        // A typed 3 becomes index 2. Text without a leading number reads as 0, gives -1 and ends
        // at the first layout.
        if (reason == kNotifyValueTyped)
            GoToLayout (editLayoutNumber->m_enteredText.getIntValue() - 1);
        return;
    }
    if (source == editLayoutName.get())
    {
        if (reason == kNotifyValueTyped)
            WriteLayoutName();
        return;
    }
    for (auto& b : btnShowEdits)
        if (source == b.get() && b != nullptr)
        {
            // A button reports the focus too (a click on it or Tab onto it);
            // the targets follow its press alone.
            if (click)
                UpdateFollowTargets();
            return;
        }
    if (source == ddShowAs.get())
    {
        OnShowAsChanged();
        return;
    }
    if (click && (source == btnShow3.get() || source == btnShow6.get() || source == btnShow12.get()))
    {
        SetShowCount (source == btnShow3.get() ? PbSwitchRules::SHOW_3
                      : source == btnShow6.get() ? PbSwitchRules::SHOW_6
                                                 : PbSwitchRules::SHOW_12);
        return;
    }
    for (int v = 0; v < kPbViewCount; ++v)
        if (source == btnView[(size_t) v].get())
        {
            if (click)
                OnViewButton (v);
            return;
        }
    if (source == btnFunctionLcd.get() || source == btnFunctionFuncs.get())
    {
        if (click)
            SetSwitchLabelMode (source == btnFunctionLcd.get() ? 0 : 1);
        return;
    }
    // Ring colour buttons are recognised by having a colour value instead of by pointer. A
    // negative value lets other buttons pass on to the checks below.
    if (auto* button = dynamic_cast<juce::Button*> (source); button != nullptr && GetColourValue (button) >= 0)
    {
        if (click)
            SetRingColour (button);
        return;
    }
    if (source == btnLayoutLinks.get())
    {
        if (click)
            ShowLayoutLinks();
        return;
    }
    // Pairs each button with its action and side, so tap and hold share one method and differ just
    // in the flag.
    struct { juce::Button* button; void (PbSwitchEditor::*action) (bool); bool hold; } sideActions[] = {
        { btnTapCopy.get(), &PbSwitchEditor::CopyFunction, false },  { btnHoldCopy.get(), &PbSwitchEditor::CopyFunction, true },
        { btnTapPaste.get(), &PbSwitchEditor::PasteFunction, false }, { btnHoldPaste.get(), &PbSwitchEditor::PasteFunction, true },
        { btnTapClear.get(), &PbSwitchEditor::ResetFunction, false }, { btnHoldClear.get(), &PbSwitchEditor::ResetFunction, true },
        { btnTapPPEdit.get(), &PbSwitchEditor::EditPerPresetSwitch, false },
        { btnHoldPPEdit.get(), &PbSwitchEditor::EditPerPresetSwitch, true },
    };
    // juce::Button and juce::ChangeBroadcaster are unrelated types, so a dynamic cast across the
    // object is needed before the addresses can be compared.
    for (auto& a : sideActions)
        if (a.button != nullptr && source == dynamic_cast<juce::ChangeBroadcaster*> (a.button))
        {
            if (click)
                (this->*a.action) (a.hold);
            return;
        }
    if (source == btnOverrideEdit.get() || source == btnOverrideClear.get())
    {
        if (click)
            (source == btnOverrideEdit.get() ? (void) EditOverride() : (void) ClearOverride());
        return;
    }
    if (source == btnPPOverlayDismiss.get())
    {
        if (click && labelPPOverlay != nullptr)
        {
            labelPPOverlay->setVisible (false);
            m_overlayDismissed = true;
        }
        return;
    }
    bool hold = false;
    int field = -1;
    // A changed value is sent; other reasons go on as gestures. Sources that match no drop-down
    // end here without effect.
    if (auto* dd = FindDropDown (source, hold, field))
    {
        if (reason == kNotifyValueChanged)
            SendDropDownValue (dd);
        else
            pbparts::SendGesture (*this, *dd, reason);
    }
}

// Finds which drop-down sent an event. Value controls report field 0 upward; category, function,
// display and custom report -1, -2, -3 and -4.
Z7DropDownCtrl* PbSwitchEditor::FindDropDown (const juce::ChangeBroadcaster* source, bool& hold, int& field) const
{
    for (bool h : { false, true })
    {
        const auto& c = h ? m_holdControls : m_tapControls;
        const Z7DropDownCtrl* parts[] = { c.category.get(), c.function.get(), c.display.get(), c.custom.get() };
        for (int i = 0; i < 4; ++i)
            if (parts[i] != nullptr && source == parts[i])
            {
                hold = h;
                field = -1 - i;
                return const_cast<Z7DropDownCtrl*> (parts[i]);
            }
        for (int k = 0; k < kPbValueCount; ++k)
            if (c.values[(size_t) k] != nullptr && source == c.values[(size_t) k].get())
            {
                hold = h;
                field = k;
                return c.values[(size_t) k].get();
            }
    }
    // The override has no side or field, so hold and field keep what the caller put in them.
    if (ddOverride != nullptr && source == ddOverride.get())
        return ddOverride.get();
    return nullptr;
}

// Lists tap before hold and the override last. Missing widgets are left out, so callers get no
// null entries.
juce::Array<Z7DropDownCtrl*> PbSwitchEditor::AllParameterDropDowns() const
{
    juce::Array<Z7DropDownCtrl*> all;
    for (bool h : { false, true })
    {
        const auto& c = h ? m_holdControls : m_tapControls;
        for (auto* dd : { c.category.get(), c.function.get(), c.display.get(), c.custom.get() })
            if (dd != nullptr)
                all.add (dd);
        for (auto& v : c.values)
            if (v != nullptr)
                all.add (v.get());
    }
    if (ddOverride != nullptr)
        all.add (ddOverride.get());
    return all;
}

void PbSwitchEditor::buttonClicked (juce::Button* button)
{
    if (auto* f = dynamic_cast<FootswitchCtrl*> (button))
    {
        // Bind first: the reset then applies to the switch just chosen.
        BindSwitchControls (f->GetSwitchIndex());
        ResetFunctionStates();
        UpdateRingColour (f->GetSwitchIndex());
        return;
    }
    // The step may run off either end, as GoToLayout does the clamping.
    if (button == btnLayoutUp.get())
        GoToLayout (m_layout + 1);
    else if (button == btnLayoutDown.get())
        GoToLayout (m_layout - 1);
    else if (button == btnLayoutEditMenu.get())
        ShowLayoutMenu();
    else if (button == btnLayoutMenu.get())
        ShowLayoutChooser();
    else if (button == btnSwitchEditMenu.get())
        ShowSwitchMenu (btnSwitchEditMenu.get());
    else if (button == btnShowEditsHelp.get() || button == btnShowAsHelp.get())
    {
        // With no text for the id, no dialog opens.
        const auto text = CatalogueText (button == btnShowEditsHelp.get() ? kMessageShowEditsHelp : kMessageShowAsHelp);
        if (text.isNotEmpty())
            DialogService::Get().ShowAlertAsync (juce::MessageBoxIconType::InfoIcon, kTitle, text);
    }
}

void PbSwitchEditor::mouseDown (const juce::MouseEvent& e)
{
    auto* f = dynamic_cast<FootswitchCtrl*> (e.eventComponent);
    // The press may land on a child of a footswitch, so the search climbs through the parents
    // until it finds one or runs out.
    if (f == nullptr)
        for (auto* c = e.eventComponent; c != nullptr && f == nullptr; c = c->getParentComponent())
            f = dynamic_cast<FootswitchCtrl*> (c);
    if (f == nullptr || ! e.mods.isPopupMenu() || ! isEnabled()) // isEnabled asks the parents too
        return;
    // Null because the menu was opened by a press on a footswitch, not from the edit menu button.
    ShowSwitchMenu (nullptr);
}

void PbSwitchEditor::footswitchDropped (FootswitchCtrl* source, FootswitchCtrl* target, int mode)
{
    if (source == nullptr || target == nullptr || deviceManager == nullptr)
        return;
    // Four fields packed into one int, eight bits each: layout 1, source 2, target 5 and mode 0
    // give 0x01020500. Each value must stay below 256 or it spills into its neighbour.
    const int argument = (m_layout << 24) | (source->GetSwitchIndex() << 16) | (target->GetSwitchIndex() << 8) | mode;
    // The argument is captured by value, so the job does not depend on this call's locals.
    commands::Queue (deviceManager, &OstraDeviceManager::opSwapSwitch,
                     [argument] (PresetStateMachine& m) { m.jobArgument = argument; });
}

//==============================================================================
void TK7PbSwitchEditor::OpenEditor()
{
    PbSwitchEditor::OpenEditor();
    // The setup below runs once, so a later opening keeps the show count chosen since.
    if (! m_firstOpen)
        return;
    m_firstOpen = false;
    if (ddShowAs != nullptr)
    {
        // The items carry show modes as their ids, which lets SetShowCount select the matching
        // entry. SHOW_9 has no entry in this list.
        ddShowAs->ClearItems();
        ddShowAs->AddItem ("1", "TK7", PbSwitchRules::SHOW_3);
        ddShowAs->AddItem ("2", "PB-4", PbSwitchRules::SHOW_6);
        ddShowAs->AddItem ("3", "PB-10", PbSwitchRules::SHOW_12);
    }
    // Goes through the normal press, so the follow targets are updated as for a user's click. JUCE
    // delivers it asynchronously, after this method has returned.
    if (btnShowEdits[0] != nullptr)
        btnShowEdits[0]->triggerClick();
    // Comes after the list is filled, so that the entry to be selected exists.
    SetShowCount (PbSwitchRules::SHOW_3);
}
