/*
 * Keeps a cab number in an editable box in step with the unit and reports edits as reason codes.
 * Text from the unit enters through ShowValue, which also remembers it; typed text arrives through
 * changeListenerCallback, which restores the remembered text over a refused entry. The getters
 * parse the box's text at call time, so that text is the value and no separate number is stored.
 */
#include "controls/cab/CabNumReadout.h"

#include "controls/widgets/Z7ReadoutCtrl.h"
#include "skin/SkinParsers.h"

namespace
{
/** The leading decimal digits of a text; 0 when it starts with none. */
int LeadingNumber (const juce::String& text)
{
    int value = 0;
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        // The bound on value stops the loop before value * 10 can overflow an int: the result is
        // at most 1000009. "12a" gives 12.
        if (c < '0' || c > '9' || value > 100000)
            break;
        value = value * 10 + (int) (c - '0');
    }
    return value;
}
} // namespace

CabNumReadout::~CabNumReadout()
{
    // The box holds a pointer to this object as its listener, so the link is cut before the box is
    // destroyed.
    if (m_readout != nullptr)
        m_readout->removeChangeListener (this);
    m_caption.reset();
    m_readout.reset();
}

void CabNumReadout::ReadProperties (const SkinManager* skin, const juce::XmlElement* element, CAB_NUMBER_PROPERTIES* p)
{
    SkinAttributes::ReadCompound (skin, element, p, [skin, p] (const juce::String& name, const juce::XmlElement* child) {
        if (name == "label")
            ORNLabelComponent::ReadProperties (skin, child, &p->label);
        else if (name == "readout")
            KorFxReadout::ReadProperties (skin, child, &p->readout);
    });
}

std::unique_ptr<CabNumReadout> CabNumReadout::Create (const CAB_NUMBER_PROPERTIES& p)
{
    auto c = std::make_unique<CabNumReadout>();
    c->setBounds (p.bounds);
    c->setWantsKeyboardFocus (true);
    c->m_readout = KorFxReadout::Create (p.readout);
    c->m_readout->SetInputRestrictions (4, "0123456789");
    c->m_readout->addChangeListener (c.get());
    c->m_readout->setAlwaysOnTop (true);
    c->addAndMakeVisible (*c->m_readout);
    c->m_caption = ORNLabelComponent::Create (p.label);
    // Clicks on the caption are delivered here as well, so a right click on it reaches mouseDown.
    c->m_caption->addMouseListener (c.get(), true);
    c->addAndMakeVisible (*c->m_caption);
    return c;
}

juce::String CabNumReadout::ShownText() const
{
    return m_readout != nullptr ? m_readout->GetShownText() : juce::String();
}

uint16_t CabNumReadout::GetRawValue()
{
    // With the offset of 1, a shown "12" gives 11. A shown 0 would wrap to 65535 in the unsigned
    // result, which is why typed entries below 1 are refused before listeners hear of them.
    return (uint16_t) (LeadingNumber (ShownText()) - m_displayOffset);
}

float CabNumReadout::GetFloatValue()
{
    return (float) (ShownText().getDoubleValue() - (double) m_displayOffset);
}

bool CabNumReadout::IsEditingText()
{
    return m_readout != nullptr && m_readout->IsEditingText();
}

void CabNumReadout::ShowValue (int32_t, uint16_t, const juce::String& text)
{
    m_lastShownText = text;
    if (m_readout != nullptr)
        m_readout->SetValueText (text);
}

void CabNumReadout::GetValueText (juce::String& out)
{
    out = ShownText();
}

void CabNumReadout::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (m_readout == nullptr || source != static_cast<juce::ChangeBroadcaster*> (m_readout.get()))
        return;
    const int32_t reason = m_readout->GetNotifyReason();
    if (reason == kNotifyValueTyped)
    {
        // Cabs are counted from 1: a 0 or an emptied box would address cab -1.
        const auto typed = ShownText().trim();
        if (typed.isEmpty() || LeadingNumber (typed) < 1)
        {
            // Returning here means listeners get no notice of the refused entry.
            m_readout->SetValueText (m_lastShownText);
            return;
        }
    }
    if (reason == kNotifyFocus || reason == kNotifyValueTyped)
        NotifyListeners (reason, false, 0);
}

void CabNumReadout::ApplyScale (bool setTransform)
{
    ApplyScaleTo (*this, setTransform);
    ScalePart (m_caption.get(), setTransform);
    ScalePart (m_readout.get(), setTransform);
}

void CabNumReadout::mouseDown (const juce::MouseEvent& e)
{
    if (! IsEnabledWithAncestors (*this) || ! e.mods.isPopupMenu())
        return;
    // The modifier request replaces the context menu when both flags are set; other buttons than
    // the popup one have already returned.
    NotifyListeners (m_modifierCodeEnabled && m_hasModifier ? kNotifyModifierRequest : kNotifyContextMenu, false, 0);
}

void CabNumReadout::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    NotifyWheelStep (*this, *this, e, wheel);
    juce::Component::mouseWheelMove (e, wheel);
}

bool CabNumReadout::keyPressed (const juce::KeyPress& key)
{
    if (! IsEnabledWithAncestors (*this))
        return false;
    if (NotifyKeyStep (*this, key))
        return true;
    // Return opens the editor but still yields false, so the key press stays unconsumed and can
    // travel on to parent components.
    if (key.getKeyCode() == juce::KeyPress::returnKey && m_readout != nullptr)
        m_readout->ShowEditor();
    return false;
}

void CabNumReadout::focusGained (FocusChangeType cause)
{
    // Focus that code grabs directly is not reported.
    if (cause == focusChangedByMouseClick || cause == focusChangedByTabKey)
        NotifyListeners (kNotifyFocus, false, 0);
}
