/*
 * Runs the small leveling window: a panel of controls polled from the unit, and the window that
 * opens, places and closes it. Toggle builds the controls from the layout for the unit's firmware,
 * and closeButtonPressed deletes them. While the panel shows, Update copies the device status and
 * sends value, modifier and meter requests; UpdateControl and OnModifierId take in the replies,
 * and changeListenerCallback sends the user's changes to the unit. m_controls and m_tracked run in
 * parallel: entry i of one belongs to entry i of the other, so both must grow and be cleared
 * together.
 */
#include "panels/LevelingPanel.h"
#include "panels/PanelServices.h"

#include "controls/OstraControlManager.h"
#include "controls/widgets/Z7DropDownCtrl.h"
#include "controls/widgets/Z7MeterCtrl.h"
#include "controls/widgets/Z7ToggleCtrl.h"
#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "model/EffectManager.h"
#include "model/EffectTypes.h"
#include "model/LayoutManager.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"
#include "widgets/CommandIds.h"
#include "widgets/ORNRotaryKnob.h"
#include "skin/TruncatedInt.h"

namespace
{
constexpr int32_t kOutputBlockType = 46;

juce::Component* ComponentOf (ORNEffectParam* control)
{
    return GetControlComponent (control);
}
} // namespace

LevelingPanel::LevelingPanel (const ComponentCommContext& context) : Z7ComponentComm (context)
{
    setSize (580, 500);
    setWantsKeyboardFocus (true);
}

LevelingPanel::~LevelingPanel()
{
    DeleteControls();
    if (m_btnSave != nullptr)
        m_btnSave->removeChangeListener (this);
}

void LevelingPanel::ReadSkin (SkinManager* skin, const juce::String& saveTooltip)
{
    auto* root = skin != nullptr ? skin->GetSkinRoot() : nullptr;
    auto* section = root != nullptr ? root->getChildByName ("LevelingPanel") : nullptr;
    if (section == nullptr)
        return;
    setSize (section->getIntAttribute ("width", 580), section->getIntAttribute ("height", 500));
    // The lamp becomes a child of the save button, and its element may come first in the skin, so
    // it is kept until the loop has made the button. Without a button there is no lamp.
    const juce::XmlElement* led = nullptr;
    for (auto* e : section->getChildWithTagNameIterator ("Widget"))
    {
        const auto name = e->getStringAttribute ("name");
        if (name == "btnSave")
        {
            PAINTED_BUTTON_PROPERTIES p;
            ORNPaintedButton::ReadProperties (skin, e, &p);
            m_btnSave = ORNPaintedButton::Create (p);
            m_btnSave->setName (name);
            if (saveTooltip.isNotEmpty())
                m_btnSave->setTooltip (saveTooltip);
            m_btnSave->addChangeListener (this);
            addAndMakeVisible (*m_btnSave);
        }
        else if (name == "slotSave")
            ReadRoundRectProperties (e, &m_slotSave);
        else if (name == "ledSave")
            led = e;
    }
    if (led != nullptr && m_btnSave != nullptr)
    {
        m_ledSave = ORNLedComponent::CreateFromSkin (skin, led, "ledSave");
        if (m_ledSave != nullptr)
        {
            // Enabled means lit for this lamp: Update sets it from presetEdited. Clicks on it go
            // through to the button beneath.
            m_ledSave->setEnabled (false);
            m_ledSave->setInterceptsMouseClicks (false, false);
            m_btnSave->addAndMakeVisible (*m_ledSave);
        }
    }
}

bool LevelingPanel::IsOnGrid (uint16_t effectId) const
{
    if (! m_statusValid)
        return false;
    for (auto cell : m_status.cells)
        if ((cell & 0xFFFFu) == effectId)
            return true;
    return false;
}

// Searches in build order and returns the first match, trying a control's own parameter before its
// secondary one. A negative m_altValue means there is no secondary. The pointer belongs to
// m_controls and dies with DeleteControls, so callers must not keep it.
ORNEffectParam* LevelingPanel::FindControl (juce::uint32 effectId, juce::uint32 paramId, bool& secondary) const
{
    secondary = false;
    for (auto& c : m_controls)
    {
        if (c->m_effectId != effectId)
            continue;
        if (c->m_paramId == paramId)
            return c.get();
        // The secondary parameter (m_altValue), not the modifier's (m_altParamId).
        if (c->m_altValue >= 0 && (uint16_t) c->m_altValue == paramId)
        {
            secondary = true;
            return c.get();
        }
    }
    return nullptr;
}

void LevelingPanel::UpdateControl (const PARAM_VALUE& reply)
{
    bool secondary = false;
    auto* control = FindControl (reply.effectId, reply.paramId, secondary);
    if (control == nullptr)
        return;
    // A reply for the secondary parameter is shown by the attached control when there is one,
    // otherwise by the main control.
    if (secondary && control->GetAttachedParam() != nullptr)
        control = control->GetAttachedParam();
    control->m_valueRefresh.pending = false;
    control->m_valueText = reply.displayText;
    control->SetUnits ((uint32_t) GetUnitId (reply.displayText));
    // The clamped value keeps a knob within its limits: with angles from -135 to 135, a value of
    // 0.5 gives 0 and a value of 1.2 stops at 135.
    const float v = juce::jlimit (0.0f, 1.0f, reply.value);

    if (auto* knob = dynamic_cast<ORNRotaryKnob*> (control))
    {
        // A knob the user holds is not moved by the unit's echo.
        if (knob->m_modifierEnabled || ! knob->m_dragging)
        {
            const float angle = knob->m_minAngle + (knob->m_maxAngle - knob->m_minAngle) * v;
            if (angle != knob->m_angle)
            {
                knob->SetAngle (angle);
                knob->repaint();
            }
        }
        knob->SetValueText (reply.displayText);
    }
    else if (auto* meter = dynamic_cast<Z7MeterCtrl*> (control))
    {
        // A missing output shows silence, whatever the unit answers.
        const bool missing = (reply.effectId == output2 && m_output2Cell < 0) || (reply.effectId == output1 && m_output1Cell < 0);
        meter->SetValue (reply.displayText, missing ? 0.0f : reply.value);
        // Frees the meter for its next request; without a reply Update waits until
        // requestTimeoutMs has passed.
        for (size_t i = 0; i < m_controls.size(); ++i)
            if (m_controls[i].get() == control)
                m_tracked[i].meterPending = false;
    }
    else
        control->ShowValue (TruncatedInt32 (reply.value), (uint16_t) TruncatedInt32 (v * 127.0f), reply.displayText);

    // A value text may enable a control by itself; one whose block is not on
    // the grid stays disabled until the block is placed.
    if (auto* component = ComponentOf (control); component != nullptr && control->m_effectId != 0
                                                 && ! IsOnGrid (control->m_effectId))
        component->setEnabled (false);
}

void LevelingPanel::OnModifierId (juce::uint32 effectId, juce::uint32 paramId, int32_t modifierId)
{
    bool secondary = false;
    auto* control = FindControl (effectId, paramId, secondary);
    if (control == nullptr)
        return;
    const bool enabled = modifierId != 0;
    if (control->m_modifierEnabled != enabled)
    {
        control->m_modifierEnabled = enabled;
        control->ModifierEnabledChanged();
    }
    for (size_t i = 0; i < m_controls.size(); ++i)
        if (m_controls[i].get() == control)
            m_tracked[i].modifierPending = false;
}

// The knob case reverses UpdateControl: with limits of -135 and 135, an angle of 67.5 is 202.5 /
// 270, so 0.75 is sent. Equal limits give 0 in place of a division by zero. Knobs and toggles send
// their value under sub-function 82, where a toggle is 0 or 1; other controls send their raw value
// under 9.
void LevelingPanel::SendControlValue (ORNEffectParam& control)
{
    PARAM_SET write { control.m_effectId, control.m_paramId };
    if (auto* knob = dynamic_cast<ORNRotaryKnob*> (&control))
    {
        const float range = knob->m_maxAngle - knob->m_minAngle;
        write.subFunction = 82;
        write.value = range != 0.0f ? (knob->m_angle - knob->m_minAngle) / range : 0.0f;
    }
    else if (auto* toggle = dynamic_cast<Z7ToggleCtrl*> (&control))
    {
        write.subFunction = 82;
        write.value = toggle->GetToggleState() ? 1.0f : 0.0f;
    }
    else
    {
        write.subFunction = 9;
        write.value = (float) control.GetRawValue();
    }
    SetParameter (write, true, nullptr);
}

void LevelingPanel::SendTypedValue (ORNEffectParam& control)
{
    PARAM_SET write { control.m_effectId, control.m_paramId };
    write.subFunction = 9;
    float value = control.GetFloatValue();
    if (effectManager != nullptr)
    {
        const juce::ScopedLock sl (effectManager->GetDefinitionsLock());
        // The control's value is in display units, the write is not: 50 with a display scale of
        // 100 is sent as 0.5. A scale of 0 or a missing definition leaves the value as it is. The
        // definition is used inside the lock's scope, and the write goes out after it.
        if (auto* definition = effectManager->FindParamDefinition (control.m_effectId, control.m_paramId);
            definition != nullptr && definition->displayScale != 0.0f)
            value /= definition->displayScale;
    }
    write.value = value;
    SetParameter (write, false, nullptr);
}

// Must be called regularly. While the panel is hidden it does no polling but still runs
// ProcessReplies. The three polls have their own periods and clocks, and a period of 0, also the
// answer without a configuration, turns a poll off.
void LevelingPanel::Update (int outstandingRequests)
{
    const auto now = Now();
    const bool showing = isShowing();
    const auto timing = [this] (int index) { return configuration != nullptr ? configuration->m_timings[(size_t) index] : 0; };
    if (showing)
    {
        m_output1Cell = m_output2Cell = -1;
        if (deviceManager != nullptr)
        {
            const juce::ScopedLock sl (deviceManager->statusLock);
            m_statusValid = deviceManager->statusValid;
            m_status = deviceManager->status;
        }
        // Scanning from 47 down leaves the lowest index when an output is placed twice: found in
        // cells 30 and 12, it ends as 12. The value -1 marks an absent output, for which
        // UpdateControl sets the meter to 0.
        if (m_statusValid)
            for (int i = 47; i >= 0; --i)
            {
                const auto id = m_status.cells[i] & 0xFFFFu;
                if (id == output1)
                    m_output1Cell = i;
                else if (id == output2)
                    m_output2Cell = i;
            }
    }

    const int valuePeriod = timing (OstraGlobalConfiguration::statusIntakePeriod);
    if (showing && valuePeriod != 0 && (juce::uint32) (now - m_lastValuePoll) > (juce::uint32) valuePeriod)
    {
        // Over the limit no request is sent and m_lastValuePoll keeps its old value, so the next
        // call tries again at once. The enabled states below are refreshed either way.
        if (outstandingRequests <= requestLimit)
        {
            // An effect id of 0 or a parameter id of 0xFFFF marks a control with nothing to ask
            // for.
            for (auto& c : m_controls)
                if (c->m_effectId != 0 && c->m_paramId != 0xFFFF && watchCounter.IsUpdateAllowed (c.get()))
                {
                    c->m_valueRefresh.pending = true;
                    c->m_valueRefresh.requestTime = now;
                    RequestParamValue (c->m_effectId, c->m_paramId);
                }
            // Comes after the loop, so that the controls are checked with IsUpdateAllowed before
            // the counters are reset.
            watchCounter.ResetAll();
            RefreshWatchedParams();
            m_lastValuePoll = now;
        }
        for (auto& c : m_controls)
            if (c->m_effectId != 0)
                if (auto* component = ComponentOf (c.get()))
                    component->setEnabled (IsOnGrid (c->m_effectId));
        if (m_btnSave != nullptr)
            m_btnSave->setEnabled (m_statusValid);
    }

    const int modifierPeriod = timing (OstraGlobalConfiguration::refreshPeriodC);
    if (showing && modifierPeriod != 0 && (juce::uint32) (now - m_lastModifierPoll) > (juce::uint32) modifierPeriod
        && outstandingRequests <= requestLimit)
    {
        for (size_t i = 0; i < m_controls.size(); ++i)
        {
            auto& c = *m_controls[i];
            if (c.m_paramId == 0xFFFF || effectManager == nullptr)
                continue;
            // The definition is used while its lock is held and just the answer is kept, so the
            // lock is released before the request goes out.
            bool modifiable = false;
            {
                const juce::ScopedLock sl (effectManager->GetDefinitionsLock());
                auto* definition = effectManager->FindParamDefinition (c.m_effectId, c.m_paramId);
                modifiable = definition != nullptr && definition->CanTakeModifier();
            }
            auto& t = m_tracked[i];
            // Sent again only once strictly more than its time-out has passed.
            if (! modifiable || (t.modifierPending && (juce::uint32) (now - t.modifierTime) <= (juce::uint32) requestTimeoutMs))
                continue;
            RequestFunction57 (c.m_effectId, c.m_paramId);
            t.modifierPending = true;
            t.modifierTime = now;
        }
        m_lastModifierPoll = now;
    }

    const int meterPeriod = timing (OstraGlobalConfiguration::refreshPeriodA);
    if (showing && meterPeriod != 0 && (juce::uint32) (now - m_lastMeterPoll) > (juce::uint32) meterPeriod)
    {
        m_lastMeterPoll = now;
        for (size_t i = 0; i < m_controls.size(); ++i)
        {
            if (dynamic_cast<Z7MeterCtrl*> (m_controls[i].get()) == nullptr)
                continue;
            auto& t = m_tracked[i];
            // A meter with an unanswered request is not asked again until the time-out has passed,
            // so a lost reply delays it but does not stop it. This poll does not look at
            // requestLimit.
            if (t.meterPending && (juce::uint32) (now - t.meterTime) <= (juce::uint32) requestTimeoutMs)
                continue;
            RequestParamFloat (m_controls[i]->m_effectId, m_controls[i]->m_paramId);
            t.meterPending = true;
            t.meterTime = now;
        }
    }

    if (showing && m_statusValid && m_ledSave != nullptr && m_ledSave->isEnabled() != (m_status.presetEdited != 0))
        m_ledSave->setEnabled (m_status.presetEdited != 0);

    ProcessReplies();
}

// Takes the first page of the LevelingPanel variant that is valid for the firmware version. False
// means that no layout, variant or page fits, and is returned before a control is made. True does
// not promise any controls, since entries can be skipped.
bool LevelingPanel::BuildControls (EffectLayoutManager& layouts, OstraControlManager& controls, uint32_t major,
                                   uint32_t minor)
{
    auto* layout = layouts.GetEffectLayout (kOutputBlockType);
    auto* variant = layout != nullptr ? EffectLayoutManager::FindVariant (*layout, "LevelingPanel") : nullptr;
    if (variant == nullptr)
        return false;
    const EffectPage* page = nullptr;
    for (auto& p : variant->m_pages)
        if (p->IsValidFor (major, minor))
        {
            page = p.get();
            break;
        }
    if (page == nullptr)
        return false;
    // The page's layout is found by its layout id.
    const auto* pageLayout = layouts.FindPageLayout (page->m_layoutId);

    // Numbers start at 1 because JUCE treats 0 as no explicit order, and they run on through both
    // lists, so page controls come before parameter controls.
    int focusOrder = 1;
    auto build = [&] (const EditorControlList& list) {
        for (auto& entry : list)
        {
            if (dynamic_cast<const Z7EditorControl*> (entry.get()) == nullptr || ! entry->IsValidFor (major, minor))
                continue;
            const uint16_t effectId = entry->m_hasEffectId ? entry->m_effectId : output1;
            auto control = controls.CreateParameterCtrl (effectId, entry.get(), pageLayout, false, nullptr);
            if (control == nullptr)
                continue;
            watchCounter.Add ((int16_t) control->m_effectId);
            control->addChangeListener (this);
            if (auto* component = ComponentOf (control.get()))
            {
                component->setExplicitFocusOrder (focusOrder++);
                // Moves the control 28 pixels down from where it was created, so one at y 10 ends
                // at y 38. This must happen once per control.
                component->setTopLeftPosition (component->getX(), component->getY() + 28);
                addAndMakeVisible (*component);
            }
            if (auto* knob = dynamic_cast<ORNRotaryKnob*> (control.get()))
            {
                // No value bubble and no drag-out in this small window.
                knob->m_holdPosition = false;
                knob->m_dragMode = 0;
            }
            // The move empties control, so this must stay its last use. m_tracked gets its entry
            // in the same step to keep the indexes equal.
            m_controls.push_back (std::move (control));
            m_tracked.push_back ({});
        }
    };
    build (page->m_pageControls);
    build (page->m_parameterControls);
    return true;
}

// The listener and the child component are detached before clear destroys the controls. Replies
// that come in afterwards find no control in FindControl and are dropped.
void LevelingPanel::DeleteControls()
{
    for (auto& c : m_controls)
    {
        c->removeChangeListener (this);
        if (auto* component = ComponentOf (c.get()))
            removeChildComponent (component);
    }
    m_controls.clear();
    m_tracked.clear();
}

void LevelingPanel::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Both sides are compared as ChangeBroadcaster pointers, since the base parts of one object
    // can lie at different addresses.
    if (m_btnSave != nullptr && source == static_cast<juce::ChangeBroadcaster*> (m_btnSave.get()))
    {
        if (m_btnSave->GetNotifyReason() == kNotifyActivated && m_performCommand)
            m_performCommand (Cmd::savePreset);
        return;
    }
    for (auto& c : m_controls)
    {
        if (source != static_cast<juce::ChangeBroadcaster*> (c.get()) || c->m_paramId == 0xFFFF)
            continue;
        switch (c->GetNotifyReason())
        {
            case kNotifyActivated:
            case kNotifyValueChanged: SendControlValue (*c); break;
            case kNotifyStepUp:
            case kNotifyStepUpAlt:
            case kNotifyStepDown:
            case kNotifyStepDownAlt:
            {
                // Indexed by the distance from kNotifyStepUp, which itself picks 10, so the four
                // reasons must remain consecutive values in the table's order. The sub-function
                // alone tells the step apart; the value sent is 0.
                static const int codes[] = { 10, 12, 11, 13 };
                PARAM_SET write { c->m_effectId, c->m_paramId };
                write.subFunction = codes[c->GetNotifyReason() - kNotifyStepUp];
                write.value = 0.0f;
                SetParameter (write, true, nullptr);
                break;
            }
            case kNotifyDoubleClick:
            {
                PARAM_SET write { c->m_effectId, c->m_paramId };
                write.subFunction = 15;
                write.value = 0.0f;
                SetParameter (write, false, nullptr);
                break;
            }
            case kNotifyValueTyped: SendTypedValue (*c); break;
            default: break;
        }
        return;
    }
}

// Keys not taken here go on to the parents, where PresetLevelingWindow handles Escape, L and the
// digits. The save key is consumed even when m_performCommand is not set.
bool LevelingPanel::keyPressed (const juce::KeyPress& key)
{
    if (key.getModifiers().isCommandDown() && (key.getKeyCode() == 'S' || key.getKeyCode() == 's'))
    {
        if (m_performCommand)
            m_performCommand (Cmd::savePreset);
        return true;
    }
    return false;
}

void LevelingPanel::paint (juce::Graphics& g)
{
    if (! isVisible())
        return;
    g.fillAll (juce::Colour (0xff2a2a2a));
    DrawRoundRect (g, m_slotSave);
}

//==============================================================================
PresetLevelingWindow::PresetLevelingWindow (const ComponentCommContext& context, SkinManager* skin,
                                            const juce::String& applicationName, const juce::String& saveTooltip)
    : PlacedWindow ("Preset Leveling - " + applicationName, juce::Colour (0xff000000), juce::DocumentWindow::closeButton,
                    false),
      m_configuration (context.configuration), m_deviceManager (context.deviceManager)
{
    m_content = std::make_unique<PanelComponent> (context);
    m_content->panel.wakeOnRequest = &m_tickWake; // the window's showing wakes the panel
    auto& panel = m_content->panel;
    // The panel needs its size from the skin before the content and the window can take theirs.
    // RestorePlace comes last, once the window has been sized.
    panel.ReadSkin (skin, saveTooltip);
    m_content->setSize (panel.getWidth(), panel.getHeight());
    setResizable (false, false);
    // The window does not own the content; m_content does, so the destructor detaches it before
    // the member is destroyed.
    setContentNonOwned (m_content.get(), true);
    if (m_configuration != nullptr)
        RestorePlace (m_configuration->m_levelingWindowState);
}

PresetLevelingWindow::~PresetLevelingWindow()
{
    clearContentComponent();
}

void PresetLevelingWindow::Toggle (uint8_t modelId, EffectLayoutManager* layouts, OstraControlManager* controls)
{
    if (isVisible())
    {
        closeButtonPressed();
        return;
    }
    auto& panel = m_content->panel;
    panel.codec.m_modelId = modelId;
    // The lamp shows what the unit reports from now, not what it last said before the close.
    if (panel.m_ledSave != nullptr)
        panel.m_ledSave->setEnabled (false);
    panel.setVisible (true);
    panel.setWantsKeyboardFocus (true);
    // Controls are built anew at each opening, so they follow the firmware version read at that
    // moment. The old watch entries are cleared first because BuildControls adds one for each
    // control it makes. With a missing manager the window opens without controls.
    panel.watchCounter.Clear();
    panel.DeleteControls();
    if (layouts != nullptr && controls != nullptr && m_deviceManager != nullptr)
        panel.BuildControls (*layouts, *controls, m_deviceManager->GetFirmwareMajor(), m_deviceManager->GetFirmwareMinor());
    panel.repaint();
    m_content->setSize (panel.getWidth(), panel.getHeight());
    setContentComponentSize (panel.getWidth(), panel.getHeight());
    if (! HasPlace())
        CentrePlace (nullptr);
    ShowOwnWindow (*this);
    // The panel's own keys (Command-S) work from the opening, not only after a click in it.
    if (panel.isShowing())
        panel.grabKeyboardFocus();
}

bool PresetLevelingWindow::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    if (key == juce::KeyPress::escapeKey)
    {
        closeButtonPressed();
        return true;
    }
    if (! mods.isCommandDown())
        return false;
    const int code = key.getKeyCode();
    if (code == 'L' || code == 'l')
    {
        closeButtonPressed();
        return true;
    }
    // The digit becomes a distance from the first command: 3 gives selectScene1 + 2. The eight
    // scene commands must therefore have consecutive ids.
    if (code >= '1' && code <= '8')
    {
        if (m_content->panel.m_performCommand)
            m_content->panel.m_performCommand (Cmd::selectScene1 + (code - '1'));
        return true;
    }
    return false;
}

void PresetLevelingWindow::closeButtonPressed()
{
    // The place is stored before the window is hidden, and the constructor restores it for the
    // next window.
    if (m_configuration != nullptr)
        m_configuration->m_levelingWindowState = PlaceState (m_configuration->m_levelingWindowState);
    auto& panel = m_content->panel;
    panel.setVisible (false);
    panel.DeleteControls();
    HideOwnWindow (*this);
}
