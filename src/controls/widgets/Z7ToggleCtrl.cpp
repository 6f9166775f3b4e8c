/*
 * Joins a switch button and a caption into one control and turns presses, clicks and keys on them
 * into listener notifications. ReadProperties fills a record from the skin's XML, and Create
 * builds the control from it, hooking this object up as mouse listener so that presses on either
 * child reach mouseDown. The on/off state lives in the button: SetToggleState and ShowValue write
 * it silently, while a user's click flips it there first and then arrives in buttonClicked. Both
 * paths rebuild the accessibility title, which must follow the state.
 */
#include "controls/widgets/Z7ToggleCtrl.h"

#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"

namespace
{
// Walks from the component itself up to the top of its parent chain, so a single disabled ancestor
// is enough for false.
bool EnabledWithAncestors (const juce::Component& c)
{
    for (auto* p = &c; p != nullptr; p = p->getParentComponent())
        if (! p->isEnabled())
            return false;
    return true;
}
} // namespace

Z7ToggleCtrl::Z7ToggleCtrl()
{
    setWantsKeyboardFocus (true);
}

Z7ToggleCtrl::~Z7ToggleCtrl()
{
    // The button must forget this listener before it goes, and both children go while the control
    // they point back to is still whole.
    if (m_button != nullptr)
        m_button->removeListener (this);
    m_button.reset();
    m_label.reset();
}

void Z7ToggleCtrl::ReadProperties (const SkinManager* skin, const juce::XmlElement* element, TOGGLE_PROPERTIES* p)
{
    // Hands a nested part to the reader of its own type; a child name other than these three is
    // ignored.
    SkinAttributes::ReadCompound (skin, element, p, [skin, p] (const juce::String& name, const juce::XmlElement* child) {
        if (name == "svgButton")
            ORNDrawableButton::ReadProperties (skin, child, &p->svgButton);
        else if (name == "label")
            ORNLabelComponent::ReadProperties (skin, child, &p->label);
        else if (name == "modifier")
            ReadIndicatorProperties (child, &p->modifier);
    });
}

std::unique_ptr<Z7ToggleCtrl> Z7ToggleCtrl::Create (const TOGGLE_PROPERTIES& p)
{
    auto toggle = std::make_unique<Z7ToggleCtrl>();
    toggle->setBounds (p.bounds);
    toggle->SetButton (p.svgButton);
    toggle->m_label = ORNLabelComponent::Create (p.label);
    // The true also covers components nested in the label, which is why mouseDown tests isParentOf
    // as well as the label itself.
    toggle->m_label->addMouseListener (toggle.get(), true);
    toggle->addAndMakeVisible (*toggle->m_label);
    toggle->m_modifier = p.modifier;
    toggle->repaint();
    return toggle;
}

void Z7ToggleCtrl::SetButton (const DRAWABLE_BUTTON_PROPERTIES& p)
{
    // The old button is unhooked and taken out of the component tree before it is destroyed. Its
    // toggle state is not carried over to the new one.
    if (m_button != nullptr)
    {
        m_button->removeListener (this);
        removeChildComponent (m_button.get());
        m_button.reset();
    }
    m_button = ORNDrawableButton::Create (p);
    if (m_button == nullptr)
        return;
    m_button->m_rightClickEnabled = false;
    m_button->m_leftClickEnabled = true;
    // JUCE flips the state before it reports the click, so buttonClicked already reads the new
    // value.
    m_button->setClickingTogglesState (true);
    // Focus stays with the whole control, whose keyPressed handles the return key for the button.
    m_button->setWantsKeyboardFocus (false);
    m_button->setColour (juce::DrawableButton::backgroundColourId, juce::Colours::transparentBlack);
    m_button->setColour (juce::DrawableButton::backgroundOnColourId, juce::Colours::transparentBlack);
    m_button->addListener (this);
    m_button->addMouseListener (this, false);
    addAndMakeVisible (*m_button);
}

void Z7ToggleCtrl::SetToggleState (uint16_t value)
{
    // Any value but 0 means on. Without a notification, a value set from outside cannot come back
    // through buttonClicked as if the user had clicked.
    if (m_button != nullptr)
        m_button->setToggleState (value != 0, juce::dontSendNotification);
    UpdateAccessibilityTitle();
}

bool Z7ToggleCtrl::GetToggleState() const
{
    return m_button != nullptr && m_button->getToggleState();
}

void Z7ToggleCtrl::ShowValue (int32_t value, uint16_t, const juce::String&)
{
    SetToggleState ((uint16_t) value);
}

void Z7ToggleCtrl::ShowParamName()
{
    if (m_label != nullptr)
        m_label->setText (m_paramName, juce::dontSendNotification);
}

void Z7ToggleCtrl::SyncInputEnabled()
{
    if (m_button != nullptr && m_button->m_editable != m_editable)
    {
        m_button->m_editable = m_editable;
        m_button->EditableChanged();
    }
}

void Z7ToggleCtrl::UpdateAccessibilityTitle()
{
    // replaceCharacters pairs the two strings by position, so they must have equal length. A name
    // "Drive\nMode" with the switch on reads as "Drive Mode: On".
    juce::String title = m_paramName.replaceCharacters ("\r\n", "  ") + ": " + (GetToggleState() ? "On" : "Off");
    if (m_hasModifier)
        title << ", " << (m_modifierEnabled ? "Modifier Enabled" : "Modifier Disabled");
    setTitle (title);
}

void Z7ToggleCtrl::buttonClicked (juce::Button* b)
{
    if (b == m_button.get())
    {
        UpdateAccessibilityTitle();
        NotifyListeners (kNotifyActivated, false, 0);
    }
}

void Z7ToggleCtrl::ApplyScale (bool setTransform)
{
    ApplyScaleTo (*this, setTransform);
    ScalePart (m_button.get(), setTransform);
    ScalePart (m_label.get(), setTransform);
}

void Z7ToggleCtrl::mouseDown (const juce::MouseEvent& e)
{
    if (! EnabledWithAncestors (*this) || ! m_editable)
        return;
    if (e.mods.isPopupMenu())
    {
        NotifyListeners (m_modifierCodeEnabled && m_hasModifier ? kNotifyModifierRequest : kNotifyContextMenu, false, 0);
        return;
    }
    // eventComponent is the component that was pressed, not this listener. The first press on the
    // label sends kNotifyFocus and the second of a double click kNotifyDoubleClick; a plain press
    // on the button passes through here unreported, as buttonClicked handles it.
    if (m_label != nullptr && (e.eventComponent == m_label.get() || m_label->isParentOf (e.eventComponent)))
        NotifyListeners (e.getNumberOfClicks() >= 2 ? kNotifyDoubleClick : kNotifyFocus, false, 0);
}

void Z7ToggleCtrl::enablementChanged()
{
    // JUCE also calls this when a parent is enabled or disabled, so the opacity has to follow the
    // ancestors too.
    const float opacity = EnabledWithAncestors (*this) ? m_alphaEnabled : m_alphaDisabled;
    if (std::abs (getAlpha() - opacity) > 1.0e-6f)
        setAlpha (opacity);
}

void Z7ToggleCtrl::paint (juce::Graphics& g)
{
    if (m_hasModifier)
        DrawIndicator (g, m_modifier, m_modifierEnabled);
}

bool Z7ToggleCtrl::keyPressed (const juce::KeyPress& key)
{
    if (! EnabledWithAncestors (*this))
        return false;
    if (key.getKeyCode() == juce::KeyPress::returnKey)
    {
        // triggerClick posts the click, so the flip and buttonClicked happen after this method has
        // returned.
        if (m_button != nullptr)
            m_button->triggerClick();
        return false;
    }
    const auto c = key.getTextCharacter();
    // Both the typed character and the key code are compared, so the key counts in either case;
    // with the command key held it is left to others.
    if ((c == 'm' || c == 'M' || key.getKeyCode() == 'M' || key.getKeyCode() == 'm') && ! key.getModifiers().isCommandDown())
    {
        if (m_hasModifier)
        {
            NotifyListeners (kNotifyModifierRequest, false, 0);
            return true;
        }
    }
    return false;
}

void Z7ToggleCtrl::focusGained (FocusChangeType cause)
{
    if (cause == focusChangedByMouseClick || cause == focusChangedByTabKey)
        NotifyListeners (kNotifyFocus, false, 0);
}

std::unique_ptr<juce::AccessibilityHandler> Z7ToggleCtrl::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::toggleButton);
}
