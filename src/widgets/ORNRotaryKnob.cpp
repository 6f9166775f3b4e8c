/*
 * Turns a shown position into a pointer angle, and mouse, wheel and key input into notifications
 * for the listeners. The angle is the shared state: SetRawValue and dragging change it,
 * GetRawValue derives the value from it and paint rotates the pointer by it. Wheel and arrow keys
 * leave the angle alone and only report a step code, so the pointer moves once ShowValue brings a
 * new position. Readout, label and button are optional children, and their events are reported as
 * the knob's own.
 */
#include "widgets/ORNRotaryKnob.h"

#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"

#include <cmath>

namespace A = SkinAttributes;

// Starts from a fresh struct, so nothing of an earlier read survives in a reused one. Rectangles,
// font and justification keep their defaults when the attribute is missing.
void KNOB_FIELD_PROPERTIES::Read (const SkinManager& skin, const juce::XmlElement& e, KNOB_FIELD_PROPERTIES& p)
{
    p = KNOB_FIELD_PROPERTIES();
    if (A::Has (e, "fieldRect"))
        p.bounds = ParseRectangle (e.getStringAttribute ("fieldRect"));
    p.backgroundColour = A::Colour (e, "fieldColor");
    if (A::Has (e, "fieldFont"))
        p.font = A::Font (skin, e.getStringAttribute ("fieldFont"), p.font);
    p.fontSize = (float) A::Real (e, "fieldFontSize");
    p.textColour = A::Colour (e, "fieldFontColor");
    if (A::Has (e, "fieldTextJustify"))
        p.justification = JustificationFromSkinName (e.getStringAttribute ("fieldTextJustify"));
    p.minHorzScale = (float) A::Real (e, "fieldMinHorzScaling", 1.0);
    if (A::Has (e, "fieldTextRect"))
        p.textRect = ParseRectangle (e.getStringAttribute ("fieldTextRect"));
    p.hidden = A::Bool (e, "fieldHide");
}

// Without the wish for keyboard focus keyPressed would get no keys. As a focus container the knob
// keeps Tab traversal among its own children.
ORNRotaryKnob::ORNRotaryKnob()
{
    setBounds (0, 0, 0, 0);
    setWantsKeyboardFocus (true);
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);
}

// The listener goes first, so no change message can reach a knob being torn down. The children are
// then released while the knob is still whole; the readout is held by a base class and would
// otherwise outlive the knob's own members.
ORNRotaryKnob::~ORNRotaryKnob()
{
    if (m_readout != nullptr)
        m_readout->removeChangeListener (this);
    m_readout.reset();
    m_label.reset();
    m_button.reset();
}

//==============================================================================
void ORNRotaryKnob::CreateReadout (juce::Rectangle<int> bounds, const juce::Image& image, const juce::Font& font,
                                   juce::Colour textColour, juce::Justification justification, float fontSize,
                                   float minHorzScale, juce::Rectangle<int> textRect)
{
    KNOB_FIELD_PROPERTIES p;
    p.bounds = bounds;
    p.backgroundImage = image;
    p.backgroundColour = juce::Colours::transparentBlack;
    p.font = font;
    p.fontSize = fontSize;
    p.textColour = textColour;
    p.justification = justification;
    p.minHorzScale = minHorzScale;
    p.textRect = textRect;
    p.hidden = false;
    CreateReadout (p);
}

// Can be called again to replace the readout. The old one must end its edit, lose its listener and
// leave the child list before it is destroyed. The new one gets the knob's scale only with the
// next ApplyScale.
void ORNRotaryKnob::CreateReadout (const KNOB_FIELD_PROPERTIES& p)
{
    if (m_readout != nullptr)
    {
        m_readout->CancelEdit();
        m_readout->removeChangeListener (this);
        removeChildComponent (m_readout.get());
        m_readout.reset();
    }

    m_readout = std::make_unique<KorFxReadout> (p.bounds.getX(), p.bounds.getY(), p.bounds.getWidth(), p.bounds.getHeight(),
                                                juce::String(), p.fontSize, p.backgroundImage, &p.font, p.textColour,
                                                p.justification, p.textRect);
    m_readout->addChangeListener (this);
    m_readout->m_minHorzScale = p.minHorzScale;
    m_readout->m_backgroundColour = p.backgroundColour;
    m_readout->m_showOnlyWhileEditing = p.hidden;
    m_readout->SetInputRestrictions (100, "0123456789.-");
    // Added without being shown, because a field marked hidden appears only while it is edited.
    addChildComponent (*m_readout);
    m_readout->setVisible (! p.hidden);
}

// The sweep is split evenly around angle 0, the pointer's unrotated position: 270 degrees gives
// -135 to +135, about -2.356 to +2.356 radians. The limits keep the minimum from exceeding the
// maximum, which the clamp in mouseDrag relies on. The current angle is not adjusted here.
void ORNRotaryKnob::SetAngleRange (float sweepDegrees)
{
    const float sweep = juce::jlimit (0.0f, 360.0f, sweepDegrees);
    m_maxAngle = juce::degreesToRadians (sweep / 2.0f);
    m_minAngle = -m_maxAngle;
}

//==============================================================================
void ORNRotaryKnob::CancelEdit()
{
    if (m_readout == nullptr)
        return;
    m_readout->HideEditor();
    if (m_readout->m_showOnlyWhileEditing)
        m_readout->setVisible (false);
}

// Maps 0..127 linearly onto the angle range; larger positions count as 127. With a sweep of 270
// degrees, position 0 gives -2.356 and 127 gives +2.356 radians. An unchanged angle causes no
// repaint.
void ORNRotaryKnob::SetRawValue (uint16_t position)
{
    const float p = (float) juce::jmin<int> (position, 127);
    const float angle = m_minAngle + (m_maxAngle - m_minAngle) * p / 127.0f;
    if (angle != m_angle)
    {
        SetAngle (angle);
        repaint();
    }
}

// Works on a different scale from SetRawValue, so the result must not be fed back there. Without
// display type 1 and a range, the proportion is spread over 0..65534: a centred pointer gives
// 32767.
uint16_t ORNRotaryKnob::GetRawValue()
{
    const float range = m_maxAngle - m_minAngle;
    // An empty range gives proportion 0, never a division by zero.
    const double p = range != 0.0f ? (double) (m_angle - m_minAngle) / (double) range : 0.0;
    double v;
    // A negative minimum is left out of the sum, so the result counts steps from the minimum and
    // fits the unsigned return type. For -64..63 a quarter turn of the range gives 0.25 * 128 +
    // 0.5 = 32.5, cut to 32.
    if (m_displayType == 1 && ! (m_rangeMin == 0.0f && m_rangeMax == 0.0f))
        v = p * ((double) m_rangeMax - m_rangeMin + 1.0) + (m_rangeMin < 0.0f ? 0.5 : (double) m_rangeMin + 0.5);
    else
        v = p * 65534.0;
    return (uint16_t) (int) v;
}

float ORNRotaryKnob::GetFloatValue()
{
    return m_readout != nullptr ? m_readout->GetFloatValue() : 0.0f;
}

uint16_t ORNRotaryKnob::GetRawValue2()
{
    return m_button != nullptr && m_button->getToggleState() ? 1 : 0;
}

// Sends no notification, so a value being shown does not come back through buttonClicked as a
// user's change.
void ORNRotaryKnob::SetRawValue2 (uint16_t value)
{
    if (m_button != nullptr)
        m_button->setToggleState (value != 0, juce::dontSendNotification);
}

void ORNRotaryKnob::ShowValue (int32_t, uint16_t position, const juce::String& text)
{
    // A drag under way is not fought by the values the unit echoes.
    if (m_modifierEnabled || (! m_dragging && ! m_holdPosition))
        SetRawValue (position);
    // The text follows even while a drag holds the pointer. It must be set before the accessible
    // title is updated, since that reads the readout's shown text.
    SetValueText (text);
    UpdateAccessibilityTitle();
}

// With m_disableOnMarker set, a text starting with the marker character disables the knob and any
// other text, even an empty one, enables it again.
void ORNRotaryKnob::SetValueText (const juce::String& text)
{
    if (m_disableOnMarker)
    {
        const bool wasEnabled = isEnabled();
        const int at = text.indexOfChar ((juce::juce_wchar) m_markerChar);
        if (at == 0 && text.isNotEmpty())
        {
            // Saved only on the change from enabled to disabled; a second marked text would
            // otherwise overwrite the saved tooltip with the disabled one.
            if (wasEnabled)
            {
                m_savedTooltip = getTooltip();
                setTooltip (m_disabledTooltip);
            }
            setEnabled (false);
        }
        else
        {
            setEnabled (true);
            if (! wasEnabled)
                setTooltip (m_savedTooltip);
        }
    }

    if (m_readout != nullptr)
        m_readout->SetValueText (text);
}

void ORNRotaryKnob::UnitsChanged()
{
    FollowUnits();
    repaint();
}

void ORNRotaryKnob::ParamNameChanged()
{
    if (m_label != nullptr)
        m_label->setText (m_paramName, juce::dontSendNotification);
}

void ORNRotaryKnob::ApplyScale (bool setTransform)
{
    ApplyScaleTo (*this, setTransform);
    ScalePart (m_readout.get(), setTransform);
    ScalePart (m_label.get(), setTransform);
    ScalePart (m_button.get(), setTransform);
}

// Only a typed value and a focus change are passed on; the readout's other reasons end here.
void ORNRotaryKnob::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (m_readout == nullptr || source != static_cast<juce::ChangeBroadcaster*> (m_readout.get()))
        return;
    const int reason = m_readout->GetNotifyReason();
    if (reason == kNotifyValueTyped || reason == kNotifyFocus)
        NotifyListeners (reason, false, 0);
}

void ORNRotaryKnob::buttonClicked (juce::Button* button)
{
    if (button == m_button.get())
        NotifyListeners (kNotifyAttachedChanged, false, 0);
}

//==============================================================================
void ORNRotaryKnob::OpenReadoutEditor()
{
    if (m_readout == nullptr || ! m_readoutEditable)
        return;
    // A readout shown only while editing has to be visible before its editor opens; CancelEdit
    // hides it again.
    if (m_readout->m_showOnlyWhileEditing)
        m_readout->setVisible (true);
    m_readout->ShowEditor();
}

void ORNRotaryKnob::mouseDown (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;

    // Tested before the label and the pointer area, so a context click on the label also asks for
    // the menu.
    if (e.mods.isPopupMenu())
    {
        NotifyListeners ((m_modifierCodeEnabled && m_hasModifier) ? kNotifyModifierRequest : kNotifyContextMenu, false, 0);
        return;
    }

    if (m_label != nullptr && e.eventComponent == m_label.get())
    {
        NotifyListeners (e.getNumberOfClicks() >= 2 ? kNotifyDoubleClick : kNotifyFocus, false, 0);
        return;
    }

    // The event may come from a child, so its position is converted to the knob's coordinates
    // first. A single click starts a drag only inside the pointer rectangle, with the right and
    // bottom edges excluded.
    const auto at = e.getEventRelativeTo (this).position;
    if (e.getNumberOfClicks() < 2)
    {
        const auto& r = m_pointerRect;
        if (at.x >= r.getX() && at.x < r.getRight() && at.y >= r.getY() && at.y < r.getBottom())
        {
            m_dragging = true;
            m_dragOrigin = at.roundToInt();
            m_dragStartAngle = m_angle;
        }
        return;
    }

    // The configured keys turn a double click into a notification; without them it opens the
    // readout's editor.
    if (KeysMatch (e.mods, m_notifyClickShift, m_notifyClickCommand, m_notifyClickAlt))
        NotifyListeners (kNotifyDoubleClick, false, 0);
    else
        OpenReadoutEditor();
}

void ORNRotaryKnob::mouseDrag (const juce::MouseEvent& e)
{
    if (! m_dragging || ! isEnabled() || ! ORNEffectParam::m_editable)
        return;

    int mode = m_dragMode;
    // The swap keys exchange modes 0 and 1 for as long as they are held; any other mode stays as
    // it is.
    if (KeysMatch (e.mods, m_swapDragShift, m_swapDragCommand, m_swapDragAlt))
        mode = mode == 0 ? 1 : mode == 1 ? 0 : mode;
    const float factor = KeysMatch (e.mods, m_altStepShift, m_altStepCommand, m_altStepAlt) ? 0.1f : 1.5f;
    const auto at = e.getEventRelativeTo (this).position.roundToInt();

    float angle = 0.0f;
    if (mode == 0)
    {
        // Right and up both increase the angle. Moving up 60 pixels adds 1.5 * 60 / 180 = 0.5
        // radians, or about 0.033 with the fine-step keys.
        angle = m_dragStartAngle + factor * (float) ((at.x - m_dragOrigin.x) + (m_dragOrigin.y - at.y)) / 180.0f;
    }
    else if (mode == 1)
    {
        const int dx = at.x - getWidth() / 2, dy = at.y - getHeight() / 2;
        if (dx * dx + dy * dy >= 26)
        {
            constexpr float twoPi = juce::MathConstants<float>::twoPi;
            // The swapped arguments measure clockwise from the top: a pointer straight to the
            // right gives pi / 2.
            angle = std::atan2 ((float) dx, (float) -dy);
            if (angle < 0.0f)
                angle += twoPi;
            // Picks the equivalent angle within half a turn of the start, so crossing the top or
            // bottom does not throw the knob to its other end. From -2.0, a pointer at the left
            // gives 4.712, which becomes -1.571.
            if (std::abs (angle - m_dragStartAngle) > juce::MathConstants<float>::pi)
                angle += angle >= m_dragStartAngle ? -twoPi : twoPi;
        }
    }

    angle = juce::jlimit (m_minAngle, m_maxAngle, angle);
    if (angle == m_angle)
        return; // past the end the origin stays where the angle last moved

    SetAngle (angle);
    // Restarting from here makes each movement relative to the last change, so switching the step
    // keys in mid-drag alters the speed without a jump.
    m_dragOrigin = at;
    m_dragStartAngle = m_angle;
    NotifyListeners (kNotifyValueChanged, false, 0);
    repaint();
}

void ORNRotaryKnob::mouseUp (const juce::MouseEvent&)
{
    m_dragging = false;
}

void ORNRotaryKnob::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const auto stamp = e.eventTime.toMilliseconds();
    if (stamp == m_lastWheelTime)
        return; // the same movement reaches the knob once more through a child
    m_lastWheelTime = stamp;

    if (isEnabled() && m_wheelEnabled)
    {
        bool up = wheel.deltaY < 0.0f;
        if (m_wheelReversed)
            up = ! up;
        NotifyListeners (StepCode (up, e.mods), false, 0);
    }
    // The base class hands the event to the parent, so a surrounding view can still scroll. A
    // repeated event has already returned above and is not passed on twice.
    juce::Component::mouseWheelMove (e, wheel);
}

// Returning false lets the key travel on to the parent, so a key is claimed only when the knob
// acts on it: Return needs an editable readout, G a button and M a modifier.
bool ORNRotaryKnob::keyPressed (const juce::KeyPress& key)
{
    if (! isEnabled())
        return false;

    const auto mods = key.getModifiers();
    if (key.isKeyCode (juce::KeyPress::upKey) || key.isKeyCode (juce::KeyPress::downKey))
    {
        NotifyListeners (StepCode (key.isKeyCode (juce::KeyPress::upKey), mods), false, 0);
        return true;
    }
    if (key.isKeyCode (juce::KeyPress::returnKey))
    {
        if (m_readout == nullptr || ! m_readoutEditable)
            return false;
        OpenReadoutEditor();
        return true;
    }

    // Falls back to the key code when the press carries no text character.
    const auto c = juce::CharacterFunctions::toLowerCase (key.getTextCharacter() != 0 ? key.getTextCharacter()
                                                                                       : (juce::juce_wchar) key.getKeyCode());
    if (c == 'g')
    {
        if (m_button == nullptr)
            return false;
        m_button->triggerClick();
        return true;
    }
    if (c == 'm' && ! mods.isCommandDown() && m_hasModifier)
    {
        NotifyListeners (kNotifyModifierRequest, false, 0);
        return true;
    }
    return false;
}

// Focus given directly by code is not reported, only focus the user moved by mouse or Tab.
void ORNRotaryKnob::focusGained (FocusChangeType cause)
{
    if (cause == focusChangedByMouseClick || cause == focusChangedByTabKey)
        NotifyListeners (kNotifyFocus, false, 0);
}

void ORNRotaryKnob::enablementChanged()
{
    const bool enabled = isEnabled();
    // A readout that is not editable by configuration is left alone, so enabling the knob cannot
    // unlock it.
    if (m_readout != nullptr && m_readoutEditable)
        m_readout->m_editable = enabled;
    const float alpha = enabled ? m_alphaEnabled : m_alphaDisabled;
    // Limits the alpha to 0..1 and rounds it to 1/255 steps: 0.5 becomes 128 / 255.
    setAlpha ((float) juce::jlimit (0, 255, juce::roundToInt (alpha * 255.0f)) / 255.0f);
}

void ORNRotaryKnob::paint (juce::Graphics& g)
{
    g.fillAll (m_backgroundColour);

    if (m_backgroundImage.isValid())
        g.drawImage (m_backgroundImage, m_backgroundRect);

    if (m_baseDrawable != nullptr)
        m_baseDrawable->drawWithin (g, m_baseRect, juce::RectanglePlacement::stretchToFit, getAlpha());

    if (m_pointerDrawable != nullptr)
    {
        const auto b = m_pointerDrawable->getDrawableBounds();
        // An empty drawing is skipped, because its size is the divisor of the scale below.
        if (b.getWidth() > 0.0f && b.getHeight() > 0.0f)
        {
            // The order matters: rotate about the drawing's own centre, move its corner to the
            // origin, scale it to the pointer rectangle, then move it into place. A 100 by 100
            // drawing in a 50 by 50 rectangle is scaled by 0.5.
            const auto transform = juce::AffineTransform::rotation (m_angle, b.getCentreX(), b.getCentreY())
                                       .translated (-b.getX(), -b.getY())
                                       .scaled (m_pointerRect.getWidth() / b.getWidth(), m_pointerRect.getHeight() / b.getHeight())
                                       .translated (m_pointerRect.getX(), m_pointerRect.getY());
            m_pointerDrawable->draw (g, getAlpha(), transform);
        }
    }
}

std::unique_ptr<juce::AccessibilityHandler> ORNRotaryKnob::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::slider);
}
