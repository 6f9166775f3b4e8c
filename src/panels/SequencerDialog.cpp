/*
 * Runs the step sequencer's editor as an overlay box on the main window. The constructor builds
 * only the title and close button from the skin; opening creates the parameter controls from a
 * page and closing destroys them. While the dialog is visible, a periodic refresh requests values
 * and modifier states, and the replies are matched to controls by parameter id. Edits come back as
 * change notifications carrying a reason, which decides whether a write goes out through
 * SetParameter or the value stays in the editor's own store. The grid highlight and the "Set All"
 * value are of the second kind.
 */
#include "panels/SequencerDialog.h"

#include "commands/CommandTables.h"
#include "controls/OstraControlManager.h"
#include "controls/widgets/Z7DropDownCtrl.h"
#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "link/GenericRequest.h"
#include "model/EffectTypes.h"
#include "model/LayoutRecords.h"
#include "panels/PanelControls.h"
#include "skin/DialogService.h"
#include "skin/SkinManager.h"
#include "widgets/ORNRotaryKnob.h"
#include "widgets/ORNSliderComponent.h"
#include "skin/TruncatedInt.h"

namespace
{
// Must differ from 0, which the menu code treats as dismissed, and from the Cmd ids used by the
// other items, since one result variable carries all three.
constexpr int kModifierMenuResult = -1;
} // namespace

SequencerDialog::SequencerDialog (const PANEL_SERVICES& services) : Z7ComponentComm (services.comm), m_services (services)
{
    wakeOnRequest = &m_tickWake;
    setName ("SequencerDialog");
    setBounds (0, 0, 1280, 932);
    m_designBounds = getBounds();

    auto* skin = m_services.skin;
    if (auto* section = skin != nullptr ? skin->FindSection ("SequencerDialog") : nullptr)
        for (auto* e : section->getChildIterator())
        {
            const auto name = e->getStringAttribute ("name");
            if (name == "labelTitle")
            {
                WIDGET_PROPERTIES p;
                ORNLabelComponent::ReadProperties (skin, e, &p);
                labelTitle = ORNLabelComponent::Create (p);
                // The title ends at y = 229 + 28 = 257, which is the top of the area where Open
                // places the controls. The left edge of 38 is shared with them too.
                labelTitle->setBounds (38, 229, 1204, 28);
                labelTitle->setWantsKeyboardFocus (false);
                labelTitle->setInterceptsMouseClicks (false, false);
                addAndMakeVisible (*labelTitle);
            }
            else if (name == "btnClose")
            {
                DRAWABLE_BUTTON_PROPERTIES p;
                ORNDrawableButton::ReadProperties (skin, e, &p);
                btnClose = ORNDrawableButton::Create (p);
                btnClose->setName (name);
                // The skin gives the button's position relative to the outer box, so the box's
                // origin is added to get dialog coordinates.
                btnClose->setTopLeftPosition (btnClose->getPosition() + m_outerBox.getPosition());
                btnClose->setWantsKeyboardFocus (false);
                btnClose->setAlwaysOnTop (true);
                btnClose->addListener (this);
                addAndMakeVisible (*btnClose);
            }
        }
    setVisible (false);
}

SequencerDialog::~SequencerDialog()
{
    // Controls are detached while the dialog is still a complete component, because the cleanup
    // removes it as their mouse listener and parent.
    DeleteControls();
}

void SequencerDialog::ApplyScale (bool setTransform)
{
    ApplyScaleTo (*this, setTransform);
    if (btnClose != nullptr)
        ScalePart (btnClose.get(), false);
}

// The channel under which values are stored and read back. Without a device manager, or when the
// block's channel can't be fetched, it is 0, whatever the failed call left in the variable.
int32_t SequencerDialog::CurrentChannel() const
{
    int32_t channel = 0;
    if (deviceManager == nullptr || ! deviceManager->GetBlockChannel (kEffectId, channel))
        channel = 0;
    return channel;
}

// Returns the first control with this parameter id, or null. The dialog keeps ownership, so the
// pointer is dead after DeleteControls.
ORNEffectParam* SequencerDialog::FindControl (uint16_t paramId) const
{
    for (auto& c : m_controls)
        if (c->m_paramId == paramId)
            return c.get();
    return nullptr;
}

//==============================================================================
void SequencerDialog::Open (const EffectPage& page, const PageLayout* pageLayout)
{
    // A second open (the page builder may ask again) starts from a clean set of controls.
    DeleteControls();

    if (deviceManager != nullptr)
    {
        m_modelByte = deviceManager->GetModelId();
        m_firmwareMajor = deviceManager->deviceInfo.firmwareMajor;
        m_firmwareMinor = deviceManager->deviceInfo.firmwareMinor;
        // The codec takes the model id only from an identified unit; before that it keeps the one
        // it had.
        if (deviceManager->identified)
            codec.m_modelId = m_modelByte;
    }
    m_effectId = kEffectId;
    // With both times at zero, the elapsed time seen by the next Refresh is the whole clock value,
    // so the first requests normally go out at once instead of a period later.
    m_lastValueRefresh = m_lastModifierRefresh = 0;

    setVisible (true);
    setWantsKeyboardFocus (true);
    if (isShowing())
        grabKeyboardFocus();

    auto* picker = m_services.host != nullptr ? m_services.host->GetPicker() : nullptr;
    // Emptied before the controls are built, since each control created below adds its block to it
    // again.
    watchCounter.Clear();

    auto* factory = m_services.controlManager;
    auto add = [&] (const EditorControlList& list) {
        for (auto& entry : list)
        {
            // The raw major, beta bit included, decides here.
            if (factory == nullptr || ! entry->IsValidFor (m_firmwareMajor, m_firmwareMinor))
                continue;
            auto control = factory->CreateParameterCtrl (kEffectId, entry.get(), pageLayout, false, picker);
            if (control == nullptr)
                continue;
            watchCounter.Add ((int16_t) control->m_effectId);
            // Removing first leaves the dialog registered exactly once, whether or not the factory
            // had already registered it.
            control->removeChangeListener (this);
            control->addChangeListener (this);
            // A control created while the dialog is already scaled has to take over the current
            // factor here; ApplyScale on the dialog ran before it existed.
            if (auto* resizable = dynamic_cast<ORNResizableComponent*> (control.get()))
            {
                resizable->m_scaleFactor = m_scaleFactor;
                resizable->ApplyScale (false);
            }
            if (auto* comp = dynamic_cast<juce::Component*> (control.get()))
            {
                comp->setMouseClickGrabsKeyboardFocus (false);
                // The control is not in the list yet, so the first one gets 1. JUCE reads 0 as
                // having no explicit order.
                comp->setExplicitFocusOrder ((int) m_controls.size() + 1);
                // Page layouts count from the corner below the title: a control at (10, 5) lands
                // at (48, 262).
                comp->setTopLeftPosition (comp->getPosition() + juce::Point<int> (38, 257));
                addAndMakeVisible (*comp);
                // The true flag includes nested children, so a release inside a control's inner
                // parts also reaches mouseUp, which closes the undo step.
                comp->addMouseListener (this, true);
            }
            m_controls.push_back (std::move (control));
        }
    };
    // Page controls go in before parameter controls, and the tab order follows this sequence.
    add (page.m_pageControls);
    add (page.m_parameterControls);
    if (btnClose != nullptr)
        btnClose->toFront (false);
    SetFocusOrder();
}

// Numbers the controls from 1 in list order and gives the keyboard to the first one that isn't a
// label. Focus is taken only if that control is on screen.
void SequencerDialog::SetFocusOrder()
{
    int order = 1;
    juce::Component* first = nullptr;
    for (auto& c : m_controls)
        if (auto* comp = dynamic_cast<juce::Component*> (c.get()))
        {
            comp->setExplicitFocusOrder (order++);
            if (first == nullptr && dynamic_cast<ORNLabelComponent*> (comp) == nullptr)
                first = comp;
        }
    if (first != nullptr && first->isShowing())
        first->grabKeyboardFocus();
}

// Cancels open edits, detaches each control from the dialog, then destroys them all. Runs before
// each open, on close and on destruction; an empty list is fine. Raw pointers from FindControl
// must not be kept across it.
void SequencerDialog::DeleteControls()
{
    for (auto& c : m_controls)
    {
        c->CancelEdit();
        if (auto* comp = dynamic_cast<juce::Component*> (c.get()))
        {
            comp->removeMouseListener (this);
            removeChildComponent (comp);
        }
    }
    m_controls.clear();
}

// Hiding comes first, and from then on Refresh returns early. The close button is not in the
// control list, so it survives being the source of the click that leads here.
void SequencerDialog::Close()
{
    setVisible (false);
    setWantsKeyboardFocus (false);
    DeleteControls();
}

//==============================================================================
void SequencerDialog::Refresh()
{
    // Two independent polls follow, one for values and one for modifier states. Each has its own
    // period, and a period of 0 or a missing configuration switches it off.
    if (! isVisible())
        return;
    const auto now = Now();
    const int valuePeriod = configuration != nullptr ? configuration->m_timings[OstraGlobalConfiguration::statusIntakePeriod] : 0;
    // Unsigned subtraction keeps the elapsed time right when the millisecond clock wraps: now = 5
    // and last = 0xFFFFFFFB gives 10.
    if (valuePeriod != 0 && (juce::uint32) (now - m_lastValueRefresh) > (juce::uint32) valuePeriod)
    {
        for (auto& c : m_controls)
            if (c->m_paramId != 0xFFFF && watchCounter.IsUpdateAllowed (c.get()))
            {
                RequestParamValue (m_effectId, c->m_paramId);
                // Stays set until ApplyParameterValue handles a reply for this parameter.
                c->m_valueRefresh.pending = true;
                c->m_valueRefresh.requestTime = now;
            }
        // Marked only after the loop, so every control has been tested before the marks change.
        watchCounter.MarkAllSeen();
        RefreshWatchedParams();
        m_lastValueRefresh = now;
    }

    const int modifierPeriod = configuration != nullptr ? configuration->m_timings[OstraGlobalConfiguration::refreshPeriodC] : 0;
    if (modifierPeriod != 0 && (juce::uint32) (now - m_lastModifierRefresh) > (juce::uint32) modifierPeriod)
    {
        // Only controls that can carry a modifier are asked, and RequestDue holds back those whose
        // earlier request still counts. OnModifierId clears the pending flag.
        for (auto& c : m_controls)
        {
            if (c->m_paramId == 0xFFFF || ! c->m_hasModifier || ! panelcontrols::RequestDue (c->m_secondRefresh, now))
                continue;
            RequestFunction57 (m_effectId, c->m_paramId);
            c->m_secondRefresh.pending = true;
            c->m_secondRefresh.requestTime = now;
        }
        m_lastModifierRefresh = now;
    }
}

// Stores the value under the current channel before showing it, so later reads from the effect
// manager agree with the screen.
void SequencerDialog::OnParamValue (const PARAM_VALUE& v)
{
    if (effectManager != nullptr)
        effectManager->SetParamValue (CurrentChannel(), v);
    ApplyParameterValue (v);
}

void SequencerDialog::ApplyParameterValue (const PARAM_VALUE& v)
{
    if (auto* c = FindControl (v.paramId))
    {
        c->m_valueRefresh.pending = false;
        c->SetUnits ((uint32_t) GetUnitId (v.displayText));
        // A nonzero index wins; otherwise the value is truncated to an integer. Index 0 with value
        // 12.0 shows 12.
        panelcontrols::ApplyValue (*c, v, v.valueIndex != 0 ? v.valueIndex : TruncatedInt32 (v.value));
    }
    // The stage count also decides how the steps look. With 8 stages, step indexes 0 to 7 are
    // opaque and index 8 onwards is dimmed; the dimmed steps stay editable.
    if (v.effectId == kEffectId && v.paramId == kStages)
    {
        const int stages = v.valueIndex != 0 ? v.valueIndex : TruncatedInt32 (v.value);
        for (int i = 0; i < kStepCount; ++i)
            if (auto* step = dynamic_cast<juce::Component*> (FindControl ((uint16_t) (kFirstStep + i))))
            {
                const float alpha = i < stages ? 1.0f : 0.66f;
                if (step->getAlpha() != alpha)
                    step->setAlpha (alpha); // repaints
            }
    }
}

void SequencerDialog::OnModifierId (juce::uint32, juce::uint32 paramId, int32_t state)
{
    if (auto* c = FindControl ((uint16_t) paramId))
    {
        // The control is told only when the state flips, while the pending flag is cleared by each
        // matching reply.
        if (c->m_modifierEnabled != (state != 0))
        {
            c->m_modifierEnabled = state != 0;
            c->ModifierEnabledChanged();
        }
        c->m_secondRefresh.pending = false;
    }
}

//==============================================================================
void SequencerDialog::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Controls without a real parameter id (0xFFFF) and other broadcasters are ignored. The notify
    // reason then selects the action.
    auto* control = dynamic_cast<ORNEffectParam*> (source);
    if (control == nullptr || control->m_paramId == 0xFFFF)
        return;
    const int reason = control->GetNotifyReason();
    auto* undo = GetUndoManager();
    // Value 0 is only a placeholder: step and double-click writes differ by their sub-function,
    // not by a value.
    PARAM_SET w { m_effectId, control->m_paramId, 0, 0.0f };
    switch (reason)
    {
        case kNotifyActivated:
        case kNotifyValueChanged:
            GetControlValue (*control);
            break;
        case kNotifyModifierRequest:
            EditModifier (*control);
            break;
        case kNotifyStepUp: case kNotifyStepUpAlt: case kNotifyStepDown: case kNotifyStepDownAlt:
            // The grid highlight is an editor setting, so its steps redraw the background and send
            // nothing through SetParameter.
            if (control->m_paramId == kGridHighlight)
                ApplyGridHighlight (control, false);
            else
            {
                w.subFunction = panelcontrols::StepSubFunction (reason);
                SetParameter (w, true, undo);
            }
            break;
        case kNotifyDoubleClick:
            if (control->m_paramId == kGridHighlight)
                ApplyGridHighlight (control, true);
            else
            {
                w.subFunction = GENERIC_SET_PARAM_DOUBLE_CLICK;
                SetParameter (w, false, undo);
            }
            break;
        case kNotifyValueTyped:
        {
            auto typed = panelcontrols::TypedWrite (*control, effectManager);
            typed.effectId = m_effectId;
            if (control->m_paramId == kSetAllValue)
            {
                // Kept in the editor: the value "Set All" sends, in hundredths.
                if (effectManager != nullptr)
                {
                    PARAM_VALUE stored;
                    stored.effectId = m_effectId;
                    stored.paramId = kSetAllValue;
                    // The control counts in hundredths: 50 is stored as 0.5. Nothing is sent until
                    // "Set All" is used.
                    stored.value = control->GetFloatValue() / 100.0f;
                    effectManager->SetParamValue (CurrentChannel(), stored);
                }
            }
            else
                SetParameter (typed, false, undo);
            break;
        }
        case kNotifyContextMenu:
            ShowControlMenu (*control);
            break;
        default:
            break;
    }
}

// Despite its name this acts on the control's value: the grid highlight is applied locally, "Set
// All" writes to every step, and anything else becomes one parameter write.
void SequencerDialog::GetControlValue (ORNEffectParam& control)
{
    auto w = panelcontrols::ValueWrite (control, false);
    w.effectId = m_effectId;
    auto* undo = GetUndoManager();
    if (control.m_paramId == kGridHighlight)
    {
        ApplyGridHighlight (&control, false);
        return;
    }
    if (control.m_paramId == kSetAll)
    {
        PARAM_VALUE stored;
        float value = 0.0f;
        // Reads what the typed-value case stored for this channel. If nothing is stored, value
        // stays 0.0 and the steps are set to that.
        if (effectManager != nullptr && effectManager->GetParamValue (m_effectId, kSetAllValue, CurrentChannel(), stored))
            value = stored.value;
        // Relies on the steps having consecutive parameter ids starting at kFirstStep.
        for (int i = 0; i < kStepCount; ++i)
            SetParameter ({ m_effectId, (uint16_t) (kFirstStep + i), GENERIC_SET_PARAM, value }, false, undo);
        return;
    }
    SetParameter (w, true, undo);
}

// A reset, or a control that isn't a painted dropdown, gives 0, which removes the highlight. In
// numeric mode the dropdown's number counts instead of its selected id.
void SequencerDialog::ApplyGridHighlight (ORNEffectParam* control, bool reset)
{
    int g = 0;
    if (! reset)
        if (auto* dd = dynamic_cast<ORNPaintedDropDown*> (control))
            g = dd->m_numericMode != 0 ? dd->m_numericValue : dd->GetSelectedId();
    ApplyGridHighlightValue (g);
}

// Shades every g-th step, starting with the first. With g = 4, indexes 0, 4, 8 and so on are
// shaded; with g = 1 all are; 0 or less clears them.
void SequencerDialog::ApplyGridHighlightValue (int g)
{
    if (auto* dd = dynamic_cast<ORNPaintedDropDown*> (FindControl (kGridHighlight)))
        dd->SetSelectedId (g, false);
    if (effectManager != nullptr)
    {
        PARAM_VALUE stored;
        stored.effectId = m_effectId;
        stored.paramId = kGridHighlight;
        stored.value = (float) g;
        stored.valueIndex = g;
        // Stored under channel 0 whatever channel is current, unlike the "Set All" value, so one
        // highlight serves all channels.
        effectManager->SetParamValue (0, stored);
    }
    int counter = 0;
    for (int i = 0; i < kStepCount; ++i)
    {
        auto* slider = dynamic_cast<ORNSliderComponent*> (FindControl ((uint16_t) (kFirstStep + i)));
        juce::Colour background = juce::Colours::transparentBlack;
        // This test also keeps the modulo below from dividing by zero.
        if (g > 0)
        {
            if (counter == 0)
                background = juce::Colour (0xFF393939);
            // Advances even if a step has no slider, so the later shaded steps keep their places.
            counter = (counter + 1) % g;
        }
        if (slider != nullptr && slider->m_overlayColour != background)
        {
            slider->m_overlayColour = background;
            slider->repaint();
        }
    }
}

// Hands over to the host's modifier dialog, titled with the block and parameter names. Without an
// effect manager the parameter name is left empty.
void SequencerDialog::EditModifier (ORNEffectParam& control)
{
    if (control.m_paramId == 0xFFFF || m_services.host == nullptr)
        return;
    juce::String blockName, paramName;
    GetEffectInstanceName (kEffectId, blockName);
    if (effectManager != nullptr)
        effectManager->GetParamDisplayName (kEffectId, control.m_paramId, false, m_services.layoutManager, paramName);
    m_services.host->OpenModifierDialog (m_modelByte, kEffectId, control.m_paramId, BuildModifierTitle (blockName, paramName));
}

void SequencerDialog::ShowControlMenu (ORNEffectParam& control)
{
    // Each group uses ten consecutive command ids: first to first + 4 for Top A to E, first + 5 to
    // first + 9 for Bottom A to E. The command table must keep that order without gaps.
    auto group = [] (int first) {
        juce::PopupMenu m;
        const char* letters = "ABCDE";
        for (int i = 0; i < 5; ++i)
            m.addItem (first + i, juce::String ("Top ") + letters[i]);
        m.addSeparator();
        for (int i = 0; i < 5; ++i)
            m.addItem (first + 5 + i, juce::String ("Bottom ") + letters[i]);
        return m;
    };
    juce::PopupMenu menu;
    menu.addSubMenu ("Add Performance Controls: Per-Preset", group (Cmd::performPresetTopA));
    menu.addSubMenu ("Add Performance Controls: Global", group (Cmd::performGlobalTopA));
    menu.addSeparator();
    menu.addItem (kModifierMenuResult, "Raze Modifier...", control.m_hasModifier);

    // The dialog may be destroyed while the menu is open, so the pointer is checked before any
    // member is touched.
    juce::Component::SafePointer<SequencerDialog> self (this);
    const int result = DialogService::Get().ShowMenu (menu, juce::PopupMenu::Options());
    if (self == nullptr || result == 0)
        return;
    if (result == kModifierMenuResult)
    {
        // The controls may have been rebuilt or deleted meanwhile, leaving the reference dangling.
        // Only its address is compared, and it is used only if that control is still in the list.
        for (auto& c : m_controls)
            if (c.get() == &control)
            {
                EditModifier (control);
                break;
            }
    }
    else if (m_services.host != nullptr)
        m_services.host->PerformCommand (result);
}

//==============================================================================
bool SequencerDialog::IsAnyControlEditing()
{
    // Asked by both ways of closing, because Close would discard a text edit in progress.
    for (auto& c : m_controls)
        if (c->IsEditingText())
            return true;
    return false;
}

void SequencerDialog::buttonClicked (juce::Button* button)
{
    if (button == btnClose.get() && ! IsAnyControlEditing())
        Close();
}

bool SequencerDialog::keyPressed (const juce::KeyPress& key)
{
    if (key != juce::KeyPress::escapeKey)
        return false;
    // During a text edit Escape doesn't close the dialog, but the key still counts as handled and
    // isn't passed on to the parent.
    if (! IsAnyControlEditing())
        Close();
    return true;
}

void SequencerDialog::mouseUp (const juce::MouseEvent&)
{
    // Each release ends the edit under way: one drag, one undo step.
    m_undoManager.beginNewTransaction();
}

void SequencerDialog::paint (juce::Graphics& g)
{
    if (! isVisible())
        return;
    PaintOverlayBox (g, getLocalBounds(), m_outerBox, m_innerBox, juce::Colour (0xFF191919));
}
