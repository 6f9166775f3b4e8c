/*
 * Keeps an overlay of controls in step with the modifier that drives one block parameter of the
 * unit. OpenForParameter stores the target and builds the controls; from then on Refresh, run on
 * the device tick, asks for the assignment, the values and the curves, and pumps the replies into
 * the On... methods. The shared state is m_modifierId: while it is 0, no values or curves are
 * requested and only the source control is enabled. Edits run the other way, from
 * changeListenerCallback to SetParameter, which turns changes of the source into attaching or
 * removing a modifier. A source picked before the modifier exists waits in m_pendingSet until
 * OnModifierId receives an id.
 */
#include "editor/ModifierDialog.h"

#include "controls/OstraControlManager.h"
#include "controls/widgets/Z7GraphCtrl.h"
#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "editor/EffectEditorContent.h"
#include "link/GenericRequest.h"
#include "link/MidiProcessing.h"
#include "model/EffectManager.h"
#include "model/EffectTypes.h"
#include "model/LayoutManager.h"
#include "model/LayoutRecords.h"
#include "skin/SkinManager.h"
#include "widgets/KorFxReadout.h"
#include "widgets/ORNDrawableButton.h"
#include "widgets/ORNLabelComponent.h"
#include "widgets/ORNPaintedDropDown.h"
#include "widgets/ORNRotaryKnob.h"
#include "widgets/RectShape.h"

namespace
{
constexpr int kTitleHeight = 28;
// The dialog spans the whole design area, not just the visible panel, so clicks beside the panel
// still arrive in mouseDown and can close it.
constexpr int kDesignWidth = 1280, kDesignHeight = 932;

/** The value a control shows: for a drop-down the shown item's id (or number). */
int32_t ShownValue (ORNEffectParam& control)
{
    if (auto* dropDown = dynamic_cast<ORNPaintedDropDown*> (GetControlComponent (&control)))
    {
        if (dropDown->m_numericMode != 0)
            return dropDown->m_numericValue;
        auto* item = dropDown->m_items[dropDown->m_selectedIndex];
        // No selected item counts as 0, which UpdateEnablement reads as "no source".
        return item != nullptr ? item->id : 0;
    }
    return control.GetRawValue();
}

/** A gate opens once strictly more than its period has passed. */
bool Elapsed (juce::uint32 now, juce::uint32 stamp, int32_t period)
{
    // The unsigned difference stays right when the millisecond counter wraps: stamp 0xFFFFFFF0 and
    // now 0x10 give 32. With period 33 a difference of 33 is still closed and 34 opens. A period
    // of 0 never opens, so a null configuration, for which Period returns 0, turns the polling
    // off.
    return period > 0 && (juce::uint32) (now - stamp) > (juce::uint32) period;
}
} // namespace

const char* const ModifierDialog::minMaxTooltip
    = "Min and Max can not be edited through direct entry.\nTheir range of values are determined by the parameter being "
      "modified.\n\nPlease use the knob below to change the value.";

ModifierDialog::ModifierDialog (const MODIFIER_DIALOG_CONTEXT& context) : Z7ComponentComm (context.comm), m_context (context)
{
    wakeOnRequest = &m_tickWake;
    setName ("ModifierDialog");
    setBounds (0, 0, kDesignWidth, kDesignHeight);
    m_designBounds = getBounds();

    auto* skin = m_context.skin;
    auto* section = skin != nullptr ? skin->FindSection ("ModifierDialog") : nullptr;
    const int width = section != nullptr ? section->getIntAttribute ("width", 760) : 760;
    const int height = section != nullptr ? section->getIntAttribute ("height", 408) : 408;
    // Centres the panel in the design area. The default 760 x 408 gives x = 640 - 380 = 260 and y
    // = 466 - 204 = 262.
    m_panelBounds = { kDesignWidth / 2 - width / 2, kDesignHeight / 2 - height / 2, width, height };
    // Leaves a border of one pixel at the left, right and bottom and a strip of 27 at the top: the
    // default panel gives 261, 289 with size 758 x 380, ending one pixel above the panel's bottom
    // edge at 670.
    m_innerBounds = { m_panelBounds.getX() + 1, m_panelBounds.getY() + 27, width - 2, height - 28 };

    if (section != nullptr)
        for (auto* e : section->getChildIterator())
        {
            const auto name = e->getStringAttribute ("name");
            // The null test makes the first entry of this name win; a duplicate in the skin
            // section is ignored instead of replacing a button that is already a child.
            if (name == "btnClose" && m_btnClose == nullptr)
            {
                DRAWABLE_BUTTON_PROPERTIES p;
                ORNDrawableButton::ReadProperties (skin, e, &p);
                m_btnClose = ORNDrawableButton::Create (p);
                m_btnClose->setName (name);
                // The skin gives the position relative to the panel, while the button is a child
                // of the full-size dialog, so the panel's origin is added.
                m_btnClose->setTopLeftPosition (m_btnClose->getPosition() + m_panelBounds.getPosition());
                m_btnClose->setWantsKeyboardFocus (false);
                m_btnClose->setAlwaysOnTop (true);
                m_btnClose->addListener (this);
                addAndMakeVisible (*m_btnClose);
            }
            else if (name == "labelTitle" && m_labelTitle == nullptr)
            {
                WIDGET_PROPERTIES p;
                ORNLabelComponent::ReadProperties (skin, e, &p);
                m_labelTitle = ORNLabelComponent::Create (p);
                m_labelTitle->setName (name);
                m_labelTitle->setBounds (m_panelBounds.getX(), m_panelBounds.getY(), width, kTitleHeight);
                m_labelTitle->setWantsKeyboardFocus (false);
                // Clicks on the title fall through to the dialog, where mouseDown finds them
                // inside the panel and leaves it open.
                m_labelTitle->setInterceptsMouseClicks (false, false);
                addAndMakeVisible (*m_labelTitle);
            }
        }
    setVisible (false);
}

ModifierDialog::~ModifierDialog()
{
    DeleteControls();
}

//==============================================================================
void ModifierDialog::paint (juce::Graphics& g)
{
    if (! isVisible())
        return;
    PaintOverlayBox (g, getLocalBounds(), m_panelBounds, m_innerBounds, juce::Colour (0xFF2D2D2D));
}

void ModifierDialog::ApplyScale (bool setTransform)
{
    ApplyScaleTo (*this, setTransform);
    if (m_btnClose != nullptr)
        ScalePart (m_btnClose.get(), false);
}

int32_t ModifierDialog::GetState() const
{
    // OpenForParameter and Close write the state under the same lock, so it can be read from
    // another thread.
    const juce::ScopedLock sl (m_stateLock);
    return m_state;
}

int32_t ModifierDialog::Period (int index) const
{
    return configuration != nullptr ? configuration->m_timings[(size_t) index] : 0;
}

ORNEffectParam* ModifierDialog::FindControl (uint16_t paramId) const
{
    for (auto& c : m_controls)
        if (c->m_paramId == paramId)
            return c.get();
    return nullptr;
}

Z7GraphCtrl* ModifierDialog::FindGraph (int curve) const
{
    // Curve numbers from replies reach this test unchecked through OnGraphInfo and OnGraphCurve;
    // anything outside 0 to 3 yields null here instead of indexing past the slots.
    if (! juce::isPositiveAndBelow (curve, 4))
        return nullptr;
    for (auto& c : m_controls)
        if (auto* graph = dynamic_cast<Z7GraphCtrl*> (GetControlComponent (c.get())))
            if (graph->m_slots[(size_t) curve].enabled)
                return graph;
    return nullptr;
}

const EffectPage* ModifierDialog::ChoosePage (uint32_t major, uint32_t minor) const
{
    auto* layouts = m_context.layoutManager;
    const auto* layout = layouts != nullptr ? layouts->GetEffectLayout (modifierBlockType) : nullptr;
    if (layout == nullptr || layout->m_variants.empty() || layout->m_variants.front() == nullptr)
        return nullptr;
    // Only the layout's first variant is searched, and in it the first page numbered 0 that
    // accepts the firmware wins. The returned pointer stays owned by the layout.
    for (auto& page : layout->m_variants.front()->m_pages)
        if (page != nullptr && page->m_pageNumber == 0 && page->IsValidFor (major, minor))
            return page.get();
    return nullptr;
}

//==============================================================================
void ModifierDialog::OpenForParameter (uint8_t modelId, uint16_t targetEffectId, uint16_t targetParamId,
                                       const juce::String& title)
{
    // A reopening starts from a clean set of controls.
    DeleteControls();

    codec.m_modelId = modelId;
    m_targetEffectId = targetEffectId;
    m_targetParamId = targetParamId;
    // Must not survive from the previous target: until the first reply, edits would be addressed
    // to that target's modifier.
    m_modifierId = 0;
    // Parameter id 0xFFFF means that no write is waiting; id 0 cannot serve for this because it is
    // MOD_CTRLID itself.
    m_pendingSet = { 0, 0xFFFF };
    // Zeroed stamps let the gates in Refresh open on the next tick, provided the clock has already
    // passed the period, rather than after a full period of waiting.
    m_valuesStamp = m_curvesStamp = m_queryStamp = 0;
    m_refreshRequested = false;
    if (m_labelTitle != nullptr)
        m_labelTitle->setText (title, juce::dontSendNotification);
    watchCounter.Clear();

    // The channel a modifier follows goes up to the target block's channel count.
    BLOCK_INFO info {};
    // The maximum is written into the shared definition under firstModifierId, the id with which
    // the controls below are created, and the definitions lock covers both the lookup and the
    // write. If the block information is not available, the maximum stays as it was.
    if (deviceManager != nullptr && effectManager != nullptr && deviceManager->GetBlockInfo (targetEffectId, info))
    {
        const juce::ScopedLock sl (effectManager->GetDefinitionsLock());
        if (auto* definition = effectManager->FindParamDefinition (firstModifierId, MOD_CHANNEL))
            definition->maximum = (float) info.channelCount;
    }

    setVisible (true);
    setWantsKeyboardFocus (true);
    // JUCE expects a component to be on screen when it grabs the keyboard focus.
    if (isShowing())
        grabKeyboardFocus();

    // Clearing the beta bit lets a beta firmware match the same layout entries as its release:
    // 0x45 becomes 5. Without a device manager the version is 0.0.
    const uint32_t major = deviceManager != nullptr ? deviceManager->deviceInfo.firmwareMajor & ~0x40u : 0;
    const uint32_t minor = deviceManager != nullptr ? deviceManager->deviceInfo.firmwareMinor : 0;
    // Without a matching page or a control manager the dialog still opens, but with no controls.
    if (const auto* page = ChoosePage (major, minor); page != nullptr && m_context.controlManager != nullptr)
    {
        // The layout manager needs no null test here, because ChoosePage returns a page only when
        // there is one.
        const auto* pageLayout = m_context.layoutManager->FindPageLayout (page->m_layoutId);
        auto add = [&] (const EditorControlList& list) {
            for (auto& entry : list)
            {
                if (entry == nullptr || ! entry->IsValidFor (major, minor))
                    continue;
                // firstModifierId is just a starting address, as the real modifier is not known
                // yet; OnModifierId later puts the reported id into the controls.
                auto control = m_context.controlManager->CreateParameterCtrl (firstModifierId, entry.get(), pageLayout, false,
                                                                               m_context.picker);
                if (control == nullptr)
                    continue;
                watchCounter.Add ((int16_t) control->m_effectId);
                control->addChangeListener (this);
                auto* component = GetControlComponent (control.get());
                if (component != nullptr)
                {
                    if (auto* scalable = dynamic_cast<ORNResizableComponent*> (component))
                    {
                        // A control created now has not seen earlier scale changes of the dialog,
                        // so it takes over the current factor before it is placed.
                        scalable->m_scaleFactor = m_scaleFactor;
                        scalable->ApplyScale (false);
                    }
                    // The order follows creation and starts at 1, because JUCE treats 0 as "no
                    // explicit order". The size is read before the control is stored, so the third
                    // one gets 3.
                    component->setExplicitFocusOrder ((int) m_controls.size() + 1);
                    // Layout positions count from below the title strip. With the default panel at
                    // 260, 262, a control at 10, 20 lands at 270, 262 + 20 + 28 = 310.
                    component->setBounds (m_panelBounds.getX() + component->getX(),
                                          m_panelBounds.getY() + component->getY() + kTitleHeight, component->getWidth(),
                                          component->getHeight());
                    addAndMakeVisible (*component);
                }
                if (auto* knob = dynamic_cast<ORNRotaryKnob*> (component);
                    knob != nullptr && (control->m_paramId == MOD_MIN || control->m_paramId == MOD_MAX))
                {
                    // Their range follows the modulated parameter, which the typed number cannot know.
                    knob->m_readoutEditable = false;
                    if (knob->m_readout != nullptr)
                    {
                        knob->m_readout->m_editable = false;
                        knob->m_readout->setAlpha (0.6f);
                        knob->m_readout->setTooltip (minMaxTooltip);
                    }
                }
                // The vector owns the control from here on; addAndMakeVisible only gave the dialog
                // a plain pointer to its component.
                m_controls.push_back (std::move (control));
            }
        };
        add (page->m_parameterControls);
        // Runs second, so the mixer controls continue the focus order after the parameter
        // controls.
        add (page->m_mixerControls);
    }
    if (m_btnClose != nullptr)
        m_btnClose->toFront (false);
    SetFocusOrder();

    // Shows no source until the unit has reported one, so the choice of a previous target or a
    // default item is not taken for the current assignment.
    if (auto* source = FindControl (MOD_CTRLID))
    {
        if (auto* dropDown = dynamic_cast<ORNPaintedDropDown*> (GetControlComponent (source)))
            dropDown->SetSelectedId (0, false);
        else
            source->SetRawValue (0);
    }
    UpdateEnablement();

    {
        // The lock covers only the state change and is released before the change message is
        // posted.
        const juce::ScopedLock sl (m_stateLock);
        m_state = MODIFIER_DIALOG_OPEN;
    }
    sendChangeMessage();
}

void ModifierDialog::SetFocusOrder()
{
    // Moves the focus to the control with the lowest explicit order; the numbers themselves were
    // assigned in OpenForParameter. Labels and graphs are passed over, and on equal numbers the
    // earlier control wins.
    juce::Component* first = nullptr;
    int firstOrder = 0;
    for (auto& c : m_controls)
    {
        auto* component = GetControlComponent (c.get());
        if (component == nullptr || dynamic_cast<ORNLabelComponent*> (component) != nullptr
            || dynamic_cast<Z7GraphCtrl*> (component) != nullptr)
            continue;
        const int order = component->getExplicitFocusOrder();
        if (first == nullptr || order < firstOrder)
            first = component, firstOrder = order;
    }
    if (first != nullptr && first->isShowing())
        first->grabKeyboardFocus();
}

void ModifierDialog::DeleteControls()
{
    // The order matters: the text entry is cancelled, the listener unhooked and the component
    // taken out of the child list while the control still exists, and only then does clear() free
    // it.
    for (auto& c : m_controls)
    {
        c->CancelEdit();
        c->removeChangeListener (this);
        if (auto* component = GetControlComponent (c.get()))
            removeChildComponent (component);
    }
    m_controls.clear();
}

void ModifierDialog::Close()
{
    setWantsKeyboardFocus (false);
    setVisible (false);
    // m_modifierId and m_pendingSet are left alone. Since Refresh pumps replies for a hidden
    // dialog too, a source picked just before closing still reaches its new modifier.
    DeleteControls();
    {
        const juce::ScopedLock sl (m_stateLock);
        m_state = MODIFIER_DIALOG_CLOSED;
    }
    sendChangeMessage();
}

bool ModifierDialog::IsAnyControlEditing()
{
    for (auto& c : m_controls)
        if (c->IsEditingText())
            return true;
    return false;
}

//==============================================================================
void ModifierDialog::mouseDown (const juce::MouseEvent& e)
{
    // The event may come from a child, so its position is converted to the dialog's coordinates
    // before the panel test. While a text entry is open, the click does not close the dialog.
    if (! m_panelBounds.contains (e.getEventRelativeTo (this).getPosition()) && ! IsAnyControlEditing())
        Close();
}

bool ModifierDialog::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() != juce::KeyPress::escapeKey)
        return false;
    if (! IsAnyControlEditing())
        Close();
    // Escape counts as handled even when an open text entry keeps the dialog from closing, so JUCE
    // does not pass it on to the parent components.
    return true;
}

void ModifierDialog::buttonClicked (juce::Button* button)
{
    if (button == m_btnClose.get() && ! IsAnyControlEditing())
        Close();
}

//==============================================================================
void ModifierDialog::Refresh()
{
    if (isVisible())
    {
        const auto now = Now();
        if (auto* graph = FindGraph (0))
            graph->SetMarkerVisible (0, m_modifierId != 0);

        const int32_t fast = Period (OstraGlobalConfiguration::refreshPeriodA);      // curves: 33 x the refresh rate
        const int32_t query = Period (OstraGlobalConfiguration::refreshPeriodB);     // the assignment: 33 x the refresh rate
        const int32_t slow = Period (OstraGlobalConfiguration::statusIntakePeriod);  // values: 100 x the refresh rate
        // Asked whether or not an id is known, so OnModifierId also notices when the assignment
        // changes or falls back to 0.
        if (Elapsed (now, m_queryStamp, query))
        {
            m_queryStamp = now;
            RequestFunction57 (m_targetEffectId, m_targetParamId);
        }
        if (m_modifierId != 0)
        {
            if (Elapsed (now, m_valuesStamp, slow))
            {
                m_valuesStamp = now;
                for (auto& c : m_controls)
                {
                    // Controls bound to no parameter have nothing to ask for, and the watch
                    // counter holds back requests it does not consider due.
                    if (c->m_paramId == 0xFFFF || ! watchCounter.IsUpdateAllowed (c.get()))
                        continue;
                    auto* dropDown = dynamic_cast<ORNPaintedDropDown*> (GetControlComponent (c.get()));
                    // A list drop-down asks for the index, because ApplyControlValue selects its
                    // item by valueIndex; knobs and numeric drop-downs ask for the value.
                    if (dropDown != nullptr && dropDown->m_numericMode == 0)
                        RequestParamIndex (m_modifierId, c->m_paramId);
                    else
                        RequestParamValue (m_modifierId, c->m_paramId);
                    // Stays set until ApplyControlValue receives a reply for this parameter.
                    c->m_valueRefresh.pending = true;
                    c->m_valueRefresh.requestTime = now;
                }
                // Marked only after the loop, so the controls, which share one modifier id, are
                // all judged against the same counter state.
                watchCounter.MarkAllSeen();
                RefreshWatchedParams();
            }
            if (Elapsed (now, m_curvesStamp, fast))
            {
                m_curvesStamp = now;
                PollCurves (false);
                RequestParamFloat (m_modifierId, MOD_XMARK);
            }
        }
    }
    // Runs before UpdateEnablement because a reply can change m_modifierId or the shown source,
    // and both decide the enablement.
    ProcessReplies();
    UpdateEnablement();
}

void ModifierDialog::UpdateEnablement()
{
    auto* source = FindControl (MOD_CTRLID);
    // A layout without a source control counts as having a source, so the modifier id alone
    // decides.
    const bool sourceSet = source == nullptr || ShownValue (*source) != 0;
    // Both conditions are needed: modifier 5 with source 0 leaves the other controls disabled. The
    // source control is exempt, since picking a source is what creates a modifier.
    const bool enabled = m_modifierId != 0 && sourceSet;
    for (auto& c : m_controls)
        if (c->m_paramId != MOD_CTRLID)
            if (auto* component = GetControlComponent (c.get()); component != nullptr && component->isEnabled() != enabled)
                component->setEnabled (enabled);
}

void ModifierDialog::PollCurves (bool force)
{
    const auto now = Now();
    // Starts a chain for a curve: request 34 brings OnGraphInfo, which may request the points,
    // which arrive in OnGraphCurve. ClaimCurvePoll decides whether a curve may be asked now, which
    // keeps the fast timer from piling up requests.
    for (auto& c : m_controls)
        if (auto* graph = dynamic_cast<Z7GraphCtrl*> (GetControlComponent (c.get())))
            for (int k = 0; k < 4; ++k)
                if (graph->m_slots[(size_t) k].enabled && graph->ClaimCurvePoll (k, now, force))
                    RequestFunction34 (m_modifierId, (uint16_t) k);
}

//==============================================================================
void ModifierDialog::OnParamValue (const PARAM_VALUE& value) { ApplyControlValue (value); }
void ModifierDialog::OnParamIndex (const PARAM_VALUE& value) { ApplyControlValue (value); }

void ModifierDialog::ApplyControlValue (const PARAM_VALUE& value)
{
    // After an edit, the first value reply triggers the forced curve poll, even if no control
    // shows that parameter. With 49 requests outstanding it goes out; with 50 the flag stays set
    // and a later reply tries again.
    if (m_refreshRequested && (transport == nullptr || transport->GetOutstandingRequestCount() < forcedPollQueueLimit))
    {
        m_refreshRequested = false;
        PollCurves (true);
    }
    auto* control = FindControl (value.paramId);
    if (control == nullptr)
        return;
    control->m_valueRefresh.pending = false;
    control->SetUnits ((uint32_t) GetUnitId (value.displayText));

    auto* component = GetControlComponent (control);
    if (auto* knob = dynamic_cast<ORNRotaryKnob*> (component))
    {
        // During a drag the reply is dropped for the knob, or an older value from the unit would
        // pull it away from the user's hand.
        if (! knob->m_dragging)
        {
            // Maps the 0 to 1 value onto the knob's travel: with angles from -2 to 2, 0.75 gives
            // -2 + 4 * 0.75 = 1. Values outside the range stop at the ends.
            const float position = knob->m_minAngle + (knob->m_maxAngle - knob->m_minAngle) * juce::jlimit (0.0f, 1.0f, value.value);
            // Only the rotation is skipped when the angle is unchanged; the text is refreshed in
            // any case, as it can differ at the same angle.
            if (position != knob->m_angle)
            {
                knob->SetAngle (position);
                knob->repaint();
            }
            knob->SetValueText (value.displayText);
            knob->RefreshValueText();
        }
    }
    else if (auto* dropDown = dynamic_cast<ORNPaintedDropDown*> (component))
    {
        dropDown->SetSelectedId (value.valueIndex, false);
    }
}

void ModifierDialog::OnParamFloat (const PARAM_VALUE& value)
{
    if (value.paramId != MOD_XMARK)
        return;
    if (auto* graph = FindGraph (0))
    {
        graph->SetMarkerPosition (0, value.value);
        graph->repaint();
    }
}

void ModifierDialog::OnGraphInfo (juce::uint32, juce::uint32 curve, int32_t pointCount)
{
    auto* graph = FindGraph ((int) curve);
    // The points are requested only when the graph accepts the new information; the modifier id
    // comes from the dialog, not from the reply.
    if (graph != nullptr && graph->TakeCurveInfo ((int) curve, pointCount))
        RequestGraphCurve (m_modifierId, (int) curve);
}

void ModifierDialog::OnGraphCurve (juce::uint32, juce::uint32 curve, const float* values, int count)
{
    if (auto* graph = FindGraph ((int) curve))
    {
        // The count is limited to 0 to 128 points, so a negative one becomes an empty curve.
        graph->SetCurvePoints ((int) curve, values, juce::jlimit (0, 128, count));
        graph->repaint();
    }
}

void ModifierDialog::OnModifierId (juce::uint32, juce::uint32, int32_t modifierId)
{
    const auto m = (uint16_t) modifierId;
    if (m != m_modifierId)
    {
        m_modifierId = m;
        // When the id falls to 0 the controls keep their last effect id. That has no effect on
        // writes, which are addressed with m_modifierId, and UpdateEnablement disables them.
        if (m != 0)
        {
            for (auto& c : m_controls)
                c->m_effectId = m;
            watchCounter.Add ((int16_t) m);
            if (deviceManager != nullptr)
                deviceManager->RequestBlockValues (m);
        }
    }
    // Tested on replies with an unchanged id too, so a waiting source goes out with the first
    // reply that names a modifier.
    if (m_modifierId != 0 && m_pendingSet.paramId != 0xFFFF)
    {
        auto write = m_pendingSet;
        // The write was stored while the modifier id was still 0, so it gets its real address only
        // now.
        write.effectId = m_modifierId;
        // Emptied before sending, so that later replies, which keep arriving with the polling, do
        // not send the source again.
        m_pendingSet = { 0, 0xFFFF };
        Z7ComponentComm::SetParameter (write, false, nullptr);
    }
}

//==============================================================================
void ModifierDialog::SendModifierRequest (int subFunction, uint16_t effectId, uint16_t paramId)
{
    auto& request = genericRecord->request;
    request.subFunction = codec.GateSubFunction (subFunction);
    request.effectId = effectId;
    request.paramId = paramId;
    // The request record is a shared one, so the fields this request does not use are cleared
    // instead of keeping values from an earlier request.
    request.value = 0;
    request.extra = 0;
    request.dataLength = 0;
    juce::MidiMessage message;
    codec.BuildGenericRequest (message);
    SendRequest (message);
}

void ModifierDialog::SetParameter (const PARAM_SET& write, bool coalesce, juce::UndoManager* undoManager)
{
    if (write.paramId != MOD_CTRLID)
    {
        Z7ComponentComm::SetParameter (write, coalesce, undoManager);
        return;
    }
    // Four cases for the source: set with a modifier writes it, set without one attaches first,
    // none with a modifier removes it, and none without one does nothing. None of them passes the
    // undo manager on, since undoing a plain write would not restore an attachment.
    if (write.value != 0.0f)
    {
        if (m_modifierId != 0)
            Z7ComponentComm::SetParameter (write, coalesce, nullptr);
        else
        {
            // The source goes to the new modifier once the unit has named it.
            SendModifierRequest (GENERIC_ATTACH_MODIFIER, m_targetEffectId, m_targetParamId);
            // Another choice before the reply replaces this one, so the last source picked is the
            // one written.
            m_pendingSet = write;
        }
        return;
    }
    if (m_modifierId != 0)
    {
        // The source is set to none while the modifier still exists, and then it is removed.
        // m_modifierId is not cleared here; it drops to 0 when the assignment reply reports that.
        Z7ComponentComm::SetParameter (write, coalesce, nullptr);
        SendModifierRequest (GENERIC_REMOVE_MODIFIER, m_modifierId, 0);
    }
}

void ModifierDialog::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* control = dynamic_cast<ORNEffectParam*> (source);
    if (control == nullptr || control->m_paramId == 0xFFFF)
        return;
    if (control->m_paramId == MOD_CTRLID)
        watchCounter.ResetAll();
    const int reason = control->GetNotifyReason();
    auto step = [&] (int subFunction, bool coalesce) {
        // A step carries no value: the sub-function tells the unit which way to move, so the 0 is
        // only a filler.
        SetParameter ({ m_modifierId, control->m_paramId, subFunction, 0.0f }, coalesce, nullptr);
    };
    switch (reason)
    {
        case kNotifyActivated:
        case kNotifyValueChanged: SendControlValue (*control); break;
        case kNotifyStepUp: step (GENERIC_SET_PARAM_STEP_UP, true); break;
        case kNotifyStepUpAlt: step (GENERIC_SET_PARAM_ALT_STEP_UP, true); break;
        case kNotifyStepDown: step (GENERIC_SET_PARAM_STEP_DOWN, true); break;
        case kNotifyStepDownAlt: step (GENERIC_SET_PARAM_ALT_STEP_DOWN, true); break;
        case kNotifyDoubleClick: step (GENERIC_SET_PARAM_DOUBLE_CLICK, false); break;
        case kNotifyValueTyped: SendTypedValue (*control); break;
        // Returns so that a notification that sent nothing does not request new curves.
        default: return;
    }
    // The edit may reshape the curves, but they are polled only when a value reply arrives, in
    // ApplyControlValue.
    m_refreshRequested = true;
}

void ModifierDialog::SendControlValue (ORNEffectParam& control)
{
    auto send = EffectEditorContent::ComputeControlSend (&control);
    if (auto* dropDown = dynamic_cast<ORNPaintedDropDown*> (GetControlComponent (&control));
        dropDown != nullptr && dropDown->m_numericMode != 0)
        send.value = (float) dropDown->m_numericValue;
    SetParameter ({ m_modifierId, control.m_paramId, send.subFunction, send.value }, true, nullptr);
}

void ModifierDialog::SendTypedValue (ORNEffectParam& control)
{
    float value = control.GetFloatValue();
    if (effectManager != nullptr)
    {
        // The lock is held just for the lookup and the division and is released before the write
        // is sent.
        const juce::ScopedLock sl (effectManager->GetDefinitionsLock());
        if (auto* definition = effectManager->FindParamDefinition (m_modifierId, control.m_paramId);
            definition != nullptr && definition->displayScale != 0.0f)
            value /= definition->displayScale;
    }
    SetParameter ({ m_modifierId, control.m_paramId, GENERIC_SET_PARAM, value }, false, nullptr);
}
