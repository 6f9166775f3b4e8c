/*
 * Shows a parameter as a value box plus caption and turns user input into reason codes for the
 * parameter's listeners. Create builds both children and hooks the control to them: the box
 * reports through changeListenerCallback, the caption through mouseDown. The control itself
 * handles the wheel, the arrow keys and focus. A step does not change the value here; it only
 * sends a reason, and new text comes in through SetValueText. The free functions at the end send
 * the same step reasons for other bound fields.
 */
#include "controls/widgets/Z7ReadoutCtrl.h"

#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"

bool IsEnabledWithAncestors (const juce::Component& c)
{
    for (auto* p = &c; p != nullptr; p = p->getParentComponent())
        if (! p->isEnabled())
            return false;
    return true;
}

// The swap keys exchange modes 1 and 2 and leave other modes alone; only mode 1 subtracts the 1.
// With mode 1, no reversal and a delta of 0.1 the result is 6 + 2 - 1 = 7; reversing the wheel
// gives 5, and holding the swap keys instead gives 8.
int32_t WheelStepReason (int32_t stepMode, bool wheelReversed, bool swapKeysHeld, float deltaY)
{
    int32_t mode = stepMode;
    if (swapKeysHeld)
        mode = mode == 1 ? 2 : (mode == 2 ? 1 : mode);
    const bool positive = deltaY >= 0.0f;
    return 6 + 2 * ((positive != wheelReversed) ? 1 : 0) - (mode == 1 ? 1 : 0);
}

Z7ReadoutCtrl::Z7ReadoutCtrl() = default;

Z7ReadoutCtrl::~Z7ReadoutCtrl()
{
    // The box holds a plain pointer to this listener, so it is unregistered before anything is
    // torn down.
    if (m_valueBox != nullptr)
        m_valueBox->removeChangeListener (this);
    m_valueBox.reset();
    m_caption.reset();
}

void Z7ReadoutCtrl::ReadProperties (const SkinManager* skin, const juce::XmlElement* element, READOUT_CTRL_PROPERTIES* p)
{
    SkinAttributes::ReadCompound (skin, element, p, [skin, p] (const juce::String& name, const juce::XmlElement* child) {
        if (name == "readout")
            KorFxReadout::ReadProperties (skin, child, &p->readout);
        else if (name == "label")
            ORNLabelComponent::ReadProperties (skin, child, &p->label);
    });
}

std::unique_ptr<Z7ReadoutCtrl> Z7ReadoutCtrl::Create (const READOUT_CTRL_PROPERTIES& p)
{
    auto c = std::make_unique<Z7ReadoutCtrl>();
    c->setWantsKeyboardFocus (true);
    c->setBounds (p.bounds);
    c->m_valueBox = KorFxReadout::Create (p.readout);
    // The box may be absent, which is why the other methods test m_valueBox before using it.
    if (c->m_valueBox != nullptr)
    {
        c->m_valueBox->addChangeListener (c.get());
        c->addAndMakeVisible (*c->m_valueBox);
    }
    c->m_caption = ORNLabelComponent::Create (p.label);
    // Caption clicks reach this control's mouseDown through this registration; without it the
    // caption would take them and no reason would be sent.
    c->m_caption->addMouseListener (c.get(), true);
    c->addAndMakeVisible (*c->m_caption);
    return c;
}

void Z7ReadoutCtrl::SetValueText (const juce::String& text)
{
    if (m_valueBox != nullptr)
        m_valueBox->SetValueText (text);
}

void Z7ReadoutCtrl::GetValueText (juce::String& out)
{
    // Without a box the caller's string is left as it was, not cleared.
    if (m_valueBox != nullptr)
        out = m_valueBox->GetShownText();
}

float Z7ReadoutCtrl::GetValue()
{
    return m_valueBox != nullptr ? m_valueBox->GetFloatValue() : 0.0f;
}

void Z7ReadoutCtrl::CancelEdit()
{
    if (m_valueBox == nullptr)
        return;
    m_valueBox->HideEditor();
    // A box meant to be seen only during editing has to disappear again along with its editor.
    if (m_valueBox->m_showOnlyWhileEditing)
        m_valueBox->setVisible (false);
    m_valueBox->repaint();
}

bool Z7ReadoutCtrl::IsBeingEdited()
{
    return m_valueBox != nullptr && m_valueBox->IsEditingText();
}

void Z7ReadoutCtrl::ShowParamName()
{
    if (m_caption != nullptr)
        m_caption->setText (m_paramName, juce::dontSendNotification);
}

void Z7ReadoutCtrl::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (m_caption != nullptr && source == static_cast<juce::ChangeBroadcaster*> (m_caption.get()))
    {
        NotifyListeners (m_caption->GetNotifyReason(), false, 0);
        return;
    }
    if (m_valueBox != nullptr && source == static_cast<juce::ChangeBroadcaster*> (m_valueBox.get()))
    {
        // The callback carries only its source, so the reason is fetched from the box. Reasons
        // other than focus and a typed value are dropped here.
        const int32_t reason = m_valueBox->GetNotifyReason();
        if (reason == kNotifyFocus || reason == kNotifyValueTyped)
            NotifyListeners (reason, false, 0);
    }
}

void Z7ReadoutCtrl::ApplyScale (bool setTransform)
{
    ApplyScaleTo (*this, setTransform);
    ScalePart (m_valueBox.get(), setTransform);
    ScalePart (m_caption.get(), setTransform);
}

void Z7ReadoutCtrl::mouseDown (const juce::MouseEvent& e)
{
    if (! IsEnabledWithAncestors (*this) || m_caption == nullptr)
        return;
    // A double click sends two reasons: focus for the first press, then the double-click reason
    // for the second. Further rapid presses repeat the latter. Presses on the control's own area
    // are ignored here.
    if (e.eventComponent == m_caption.get())
        NotifyListeners (e.getNumberOfClicks() < 2 ? kNotifyFocus : kNotifyDoubleClick, false, 0);
}

bool Z7ReadoutCtrl::CanStep() const
{
    return m_valueBox != nullptr && m_valueBox->m_editable && IsEnabledWithAncestors (*this);
}

void Z7ReadoutCtrl::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (CanStep() && m_wheelEnabled)
    {
        const bool swap = KeysMatch (e.mods, m_altStepShift, m_altStepCommand, m_altStepAlt);
        NotifyListeners (WheelStepReason (m_stepMode, m_wheelReversed, swap, wheel.deltaY), false, 0);
    }
    // Runs whether or not a step was sent, so an enclosing component can still receive the wheel.
    juce::Component::mouseWheelMove (e, wheel);
}

bool Z7ReadoutCtrl::keyPressed (const juce::KeyPress& key)
{
    // Past this test m_valueBox is known to exist, which the Return branch relies on.
    if (! CanStep())
        return false;
    const int code = key.getKeyCode();
    const bool command = key.getModifiers().isCommandDown();
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey)
    {
        NotifyListeners (command ? kNotifyStepUpAlt : kNotifyStepUp, false, 0);
        return true;
    }
    if (code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey)
    {
        NotifyListeners (command ? kNotifyStepDownAlt : kNotifyStepDown, false, 0);
        return true;
    }
    // Return opens the editor yet still yields false, so JUCE goes on offering the key to other
    // handlers.
    if (code == juce::KeyPress::returnKey)
        m_valueBox->ShowEditor();
    return false;
}

void Z7ReadoutCtrl::focusGained (FocusChangeType cause)
{
    // Focus given directly by code is not reported, only focus from a click or the Tab key.
    if (cause == focusChangedByMouseClick || cause == focusChangedByTabKey)
        NotifyListeners (kNotifyFocus, false, 0);
}

void NotifyWheelStep (ORNEffectParam& binding, const juce::Component& field, const juce::MouseEvent& e,
                      const juce::MouseWheelDetails& wheel)
{
    if (! IsEnabledWithAncestors (field) || ! binding.m_wheelEnabled)
        return;
    const bool swap = ORNEffectParam::KeysMatch (e.mods, binding.m_altStepShift, binding.m_altStepCommand,
                                                 binding.m_altStepAlt);
    binding.NotifyListeners (WheelStepReason (binding.m_stepMode, binding.m_wheelReversed, swap, wheel.deltaY), false, 0);
}

// Tests neither the enabled state nor editability, unlike keyPressed above; a caller that wants
// those conditions applies them before the call.
bool NotifyKeyStep (ORNEffectParam& binding, const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    const bool command = key.getModifiers().isCommandDown();
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey)
    {
        binding.NotifyListeners (command ? kNotifyStepUpAlt : kNotifyStepUp, false, 0);
        return true;
    }
    if (code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey)
    {
        binding.NotifyListeners (command ? kNotifyStepDownAlt : kNotifyStepDown, false, 0);
        return true;
    }
    return false;
}
