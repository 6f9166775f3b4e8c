/*
 * Runs a skinned slider made of pictures, a movable thumb and an optional readout. Pointer input
 * passes through SetPositionFromPixel to SetProportion, which snaps the value, places the thumb
 * and repaints the bar; the change then goes out through NotifyListeners. Received values take the
 * same last step by way of ReceiveValue, unless a drag or a hold is active. GetRawValue works from
 * the thumb's pixel position, so the thumb, not m_proportion, decides what is sent.
 */
#include "widgets/ORNSliderComponent.h"

#include <cmath>

int32_t SLIDER_INDICATOR::ModeFromName (const juce::String& name)
{
    // The index of a name is the mode number used in BarFor, so the order here must match the
    // cases there. An unknown name gives 2, plain horizontal.
    static const char* const names[] = { "vertical", "vertical_inv", "horizontal", "horizontal_inv", "h_center_out", "v_center_out" };
    for (int i = 0; i < 6; ++i)
        if (name.equalsIgnoreCase (names[i]))
            return i;
    return 2;
}

// Modes 4 and 5 grow out from the centre. With x 0, width 100 and centre 0.5, mode 4 fills 25 to
// 50 for p 0.25 and 50 to 80 for p 0.8. Mode 5 measures p from the bottom, so with y 0 and height
// 100, p 0.8 fills 20 to 50. At the centre itself the bar is empty and paint skips it.
juce::Rectangle<float> SLIDER_INDICATOR::BarFor (float p) const
{
    p = juce::jlimit (0.0f, 1.0f, p);
    const float c = centre;
    switch (mode)
    {
        case 0: return { x, y, width, p * height };
        case 1: return { x, y, width, (1.0f - p) * height };
        case 2: return { x, y, p * width, height };
        case 3: return { x, y, (1.0f - p) * width, height };
        case 4: // the horizontal counterpart of mode 5: out from the centre to the left or right
            return p < c ? juce::Rectangle<float> (x + p * width, y, (c - p) * width, height)
                         : juce::Rectangle<float> (x + c * width, y, (p - c) * width, height);
        case 5:
            return p < c ? juce::Rectangle<float> (x, y + (1.0f - c) * height, width, (c - p) * height)
                         : juce::Rectangle<float> (x, y + (1.0f - p) * height, width, (p - c) * height);
        default: return {};
    }
}

//==============================================================================
ORNSliderComponent::ORNSliderComponent (juce::Rectangle<int> bounds, const juce::String& thumbTooltip)
    : juce::Component ("Slider"), m_thumbTooltip (thumbTooltip)
{
    setBounds (bounds);
    CreateThumbButton();
    setWantsKeyboardFocus (true);
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);
}

ORNSliderComponent::~ORNSliderComponent()
{
    if (m_readout != nullptr)
        m_readout->removeChangeListener (this);
    m_readout.reset();
    m_thumb.reset();
}

float ORNSliderComponent::Snap (float p) const
{
    p = juce::jlimit (0.0f, 1.0f, p);
    if (m_steps == 0)
        return p;

    const int n = m_steps;
    const float w = 1.0f / (float) n;
    const float s = n == 1 ? 1.0f : 1.0f / (float) (n - 1);
    int band = n - 1; // above every threshold (rounding at the top end)
    float threshold = 0.0f;
    for (int i = 0; i < n; ++i)
    {
        threshold += w;
        if (threshold >= p)
        {
            band = i;
            break;
        }
    }
    return (float) band * s;
}

void ORNSliderComponent::SetProportion (float proportion)
{
    m_proportion = Snap (proportion);
    if (m_thumb != nullptr)
    {
        const float travel = (float) (m_travelMax - m_travelMin);
        if (m_vertical)
            m_thumb->setTopLeftPosition (m_thumb->getX(), juce::roundToInt ((float) m_travelMax - m_proportion * travel));
        else
            m_thumb->setTopLeftPosition (juce::roundToInt ((float) m_travelMin + m_proportion * travel), m_thumb->getY());
    }
    repaint();
}

// Returns whether the thumb moved by at least a pixel, which callers use to avoid reporting the
// same position again. Without a thumb the proportion is still set, but the result is false.
bool ORNSliderComponent::SetPositionFromPixel (int coordinate)
{
    if (! m_editable)
        return false;

    // The distance from the thumb's corner to the point held by the pointer. For a vertical thumb
    // 20 high with travel 10 to 110 it is 10, so the pointer range is 20 to 120; a pointer at 70
    // gives 0.5 and puts the corner at 60, centred on the pointer.
    int c = 0;
    if (m_thumb != nullptr)
    {
        if (m_vertical)
            c = m_thumb->m_grabOffsetY != -1 ? m_thumb->m_grabOffsetY : m_thumb->getHeight() / 2;
        else
            c = m_thumb->m_grabOffsetX != -1 ? m_thumb->m_grabOffsetX : m_thumb->getWidth() / 2;
    }

    int low, high;
    if (m_clickTravelMin != -1 && m_clickTravelMax != -1)
    {
        // Click limits are relative to the background picture, so its origin is added. They apply
        // only when both are set.
        const int o = m_vertical ? m_background.rect.getY() : m_background.rect.getX();
        low = m_clickTravelMin + o;
        high = m_clickTravelMax + o;
    }
    else
    {
        low = m_travelMin + c;
        high = m_travelMax + c;
    }

    const int at = juce::jlimit (juce::jmin (low, high), juce::jmax (low, high), coordinate);
    float p = 0.0f;
    if (high > low)
        p = m_vertical ? (float) (high - at) / (float) (high - low) : (float) (at - low) / (float) (high - low);

    const auto before = m_thumb != nullptr ? m_thumb->getPosition() : juce::Point<int>();
    SetProportion (p);
    return m_thumb != nullptr && m_thumb->getPosition() != before;
}

// Shared by the slider and its thumb, so the event must already be in this component's
// coordinates. The first click of a double click has moved the thumb and reported a change before
// kNotifyDoubleClick is sent.
void ORNSliderComponent::HandleMouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu())
    {
        NotifyListeners ((m_modifierCodeEnabled && m_hasModifier) ? kNotifyModifierRequest : kNotifyContextMenu, false, 0);
        return;
    }

    const auto at = e.position.roundToInt();
    if (e.getNumberOfClicks() == 1)
    {
        const bool onThumb = m_thumb != nullptr && m_thumb->getBounds().contains (at);
        if (m_background.rect.contains (at) || onThumb)
            if (SetPositionFromPixel (m_vertical ? at.y : at.x))
                NotifyListeners (kNotifyValueChanged, false, 0);
        return;
    }
    if (e.getNumberOfClicks() >= 2)
        NotifyListeners (kNotifyDoubleClick, false, 0);
}

void ORNSliderComponent::CreateThumbButton()
{
    if (m_thumb != nullptr)
    {
        removeChildComponent (m_thumb.get());
        m_thumb.reset();
    }
    // Without a picture there is no thumb, so m_thumb can be null anywhere in this class. Call
    // this method again after changing the thumb picture or the orientation.
    if (m_thumbImage.drawable == nullptr)
        return;

    m_thumb = std::make_unique<ORNSliderButton> (*this, m_vertical);
    // The normal picture also serves as the disabled one, because DrawableButton would otherwise
    // fade it by itself, on top of the alpha set in enablementChanged.
    m_thumb->setImages (m_thumbImage.drawable.get(), nullptr, m_thumbDownImage.drawable.get(), m_thumbImage.drawable.get());
    const auto size = m_thumbImage.drawable->getDrawableBounds();
    m_thumb->m_imageSize = { juce::roundToInt (size.getWidth()), juce::roundToInt (size.getHeight()) };
    m_thumb->setBounds (m_thumbImage.rect);
    m_thumb->setTooltip (m_thumbTooltip);
    addAndMakeVisible (*m_thumb);
}

void ORNSliderComponent::SetReadout (std::unique_ptr<KorFxReadout> readout)
{
    if (m_readout != nullptr)
    {
        // The old readout is detached before the assignment below destroys it. Passing null just
        // removes it.
        m_readout->removeChangeListener (this);
        removeChildComponent (m_readout.get());
    }
    m_readout = std::move (readout);
    if (m_readout != nullptr)
    {
        m_readout->addChangeListener (this);
        addAndMakeVisible (*m_readout);
    }
}

void ORNSliderComponent::ReceiveValue (float proportion, const juce::String& text)
{
    const bool dragging = m_thumb != nullptr && m_thumb->m_dragging;
    if (! dragging && ! m_holdPosition)
        SetProportion (proportion);
    if (m_readout != nullptr)
    {
        m_value = text.getFloatValue();
        m_readout->SetValueText (text);
    }
    UpdateAccessibilityTitle();
}

void ORNSliderComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (m_readout == nullptr || source != static_cast<juce::ChangeBroadcaster*> (m_readout.get()))
        return;
    const int reason = m_readout->GetNotifyReason();
    if (reason == kNotifyFocus)
        NotifyListeners (kNotifyFocus, false, 0);
    else if (reason == kNotifyValueTyped)
    {
        // Stored before the notification, so a listener that asks for the value gets the typed
        // number.
        m_value = m_readout->GetFloatValue();
        NotifyListeners (kNotifyValueTyped, false, 0);
    }
}

//==============================================================================
void ORNSliderComponent::SetRawValue (uint16_t value)
{
    // Incoming positions run from 0 to 127 and larger ones count as 127. GetRawValue answers on a
    // different scale, so its result can't be fed back here.
    SetProportion ((float) juce::jmin<int> (value, 127) / 127.0f);
}

// Derives the proportion from the thumb, so without steps it is no finer than one pixel of travel.
// With travel 10 to 110 and a vertical thumb at y 85, p is 0.25 and the full scale gives 16383.5,
// cut to 16383. Without a thumb p is 0.
uint16_t ORNSliderComponent::GetRawValue()
{
    float p = 0.0f;
    const int travel = m_travelMax - m_travelMin;
    if (m_thumb != nullptr && travel > 0)
        p = juce::jlimit (0.0f, 1.0f, m_vertical ? (float) (m_travelMax - m_thumb->getY()) / (float) travel
                                                  : (float) (m_thumb->getX() - m_travelMin) / (float) travel);
    p = Snap (p);

    double result;
    const double L = m_rangeMin, H = m_rangeMax;
    // The final cast truncates, which is why 0.5 is added. A range of 1 to 5 with 5 steps and p
    // 0.75 gives 4 * 0.75 + 1 + 0.5 = 4.5, returned as 4.
    if (m_displayType == 1 && ! (L == 0.0 && H == 0.0))
    {
        const double r = (H - L + 1.0) * p;
        if (L < 0.0)
            result = r + 0.5;
        else if (m_steps >= 2)
            result = (m_steps - 1) * (double) p + L + 0.5; // the nearest stop, so an inexact proportion never lands one low
        else
            result = L + r + 0.5;
    }
    else
    {
        result = (double) p * 65534.0;
    }
    return (uint16_t) (int) result;
}

void ORNSliderComponent::ShowValue (int32_t, uint16_t position, const juce::String& text)
{
    // Going through ReceiveValue keeps the thumb still during a drag, whereas SetRawValue moves it
    // regardless.
    ReceiveValue ((float) juce::jmin<int> (position, 127) / 127.0f, text);
}

void ORNSliderComponent::CancelEdit()
{
    if (m_readout == nullptr)
        return;
    m_readout->HideEditor();
    m_readout->repaint();
}

bool ORNSliderComponent::IsEventSource (const juce::MouseEvent& e)
{
    return m_nameBounds.contains (e.getEventRelativeTo (this).position.roundToInt());
}

void ORNSliderComponent::UnitsChanged()
{
    const auto& size = m_unitText.isNotEmpty() ? m_sizeWithUnits : m_sizeWithoutUnits;
    setSize (size.getWidth(), size.getHeight());
    FollowUnits();
    repaint();
}

void ORNSliderComponent::ApplyScale (bool setTransform)
{
    ApplyScaleTo (*this, setTransform);
    ScalePart (m_readout.get(), setTransform);
    ScalePart (m_thumb.get(), setTransform);
}

//==============================================================================
void ORNSliderComponent::mouseDown (const juce::MouseEvent& e)
{
    if (isEnabled())
        HandleMouseDown (e.getEventRelativeTo (this));
}

void ORNSliderComponent::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (isEnabled() && m_wheelEnabled)
    {
        bool up = wheel.deltaY < 0.0f;
        if (m_wheelReversed)
            up = ! up;
        NotifyListeners (StepCode (up, e.mods), false, 0);
    }
    // The base class passes the event on to the parent, even when a step has been reported.
    juce::Component::mouseWheelMove (e, wheel);
}

bool ORNSliderComponent::keyPressed (const juce::KeyPress& key)
{
    if (! isEnabled())
        return false;

    const bool up = key.isKeyCode (juce::KeyPress::upKey);
    if (up || key.isKeyCode (juce::KeyPress::downKey))
    {
        // The thumb does not move here; it follows when a new value is received.
        NotifyListeners (StepCode (up, key.getModifiers()), false, 0);
        return true;
    }
    if (key.isKeyCode (juce::KeyPress::returnKey))
    {
        if (m_readout == nullptr)
            return false;
        m_readout->ShowEditor();
        return true;
    }
    const auto c = juce::CharacterFunctions::toLowerCase (key.getTextCharacter() != 0 ? key.getTextCharacter()
                                                                                       : (juce::juce_wchar) key.getKeyCode());
    if (c == 'm' && ! key.getModifiers().isCommandDown() && m_hasModifier)
    {
        NotifyListeners (kNotifyModifierRequest, false, 0);
        return true;
    }
    return false;
}

void ORNSliderComponent::focusGained (FocusChangeType cause)
{
    if (cause == focusChangedByMouseClick || cause == focusChangedByTabKey)
        NotifyListeners (kNotifyFocus, false, 0);
}

void ORNSliderComponent::enablementChanged()
{
    if (m_readout != nullptr)
        m_readout->setEnabled (isEnabled());
    const float alpha = isEnabled() ? m_alphaEnabled : m_alphaDisabled;
    // JUCE stores alpha in 8 bits, so 0.5 reads back as 128 / 255. Rounding the same way first
    // lets the comparison recognise an unchanged alpha.
    const float quantised = (float) juce::jlimit (0, 255, juce::roundToInt (alpha * 255.0f)) / 255.0f;
    if (quantised != getAlpha())
        setAlpha (quantised);
}

void ORNSliderComponent::resized()
{
    // Only sizes not yet set are filled in, so the setSize call in UnitsChanged does not overwrite
    // the stored pair.
    for (auto* size : { &m_sizeWithUnits, &m_sizeWithoutUnits })
        if (size->getWidth() <= 0 || size->getHeight() <= 0)
            size->setSize (getWidth(), getHeight());
}

void ORNSliderComponent::paint (juce::Graphics& g)
{
    const float alpha = getAlpha();
    auto draw = [&] (const juce::Drawable* d, juce::Rectangle<int> r)
    {
        if (d != nullptr)
            d->drawWithin (g, r.toFloat(), juce::RectanglePlacement::stretchToFit, alpha);
    };

    if (m_hasModifier)
    {
        const auto* picture = m_modifierEnabled ? m_modifierOnImage.drawable.get() : m_modifierOffImage.drawable.get();
        if (picture == nullptr)
            picture = m_background.drawable.get();
        // The "on" picture's area serves both modifier states; if it has no width or height, the
        // background's area is used.
        const auto r = (m_modifierOnImage.rect.getWidth() != 0 && m_modifierOnImage.rect.getHeight() != 0) ? m_modifierOnImage.rect
                                                                                                           : m_background.rect;
        draw (picture, r);
    }
    else
    {
        draw (m_background.drawable.get(), m_background.rect);
    }

    draw (m_trackImage.drawable.get(), m_trackImage.rect);

    const auto bar = m_indicator.BarFor (m_proportion);
    if (! bar.isEmpty())
    {
        const float a = isEnabled() ? 1.0f : m_indicator.disabledAlpha;
        // This replaces the colour's own alpha, so an enabled bar is fully opaque whatever the
        // colour says.
        g.setColour (m_indicator.colour.withAlpha ((juce::uint8) juce::jlimit (0, 255, juce::roundToInt (255.0f * a))));
        g.fillRoundedRectangle (bar, m_indicator.cornerSize);
    }

    const auto overlay = m_nameBounds.reduced (1);
    if (! overlay.isEmpty())
    {
        g.setColour (m_overlayColour);
        g.fillRoundedRectangle (overlay.toFloat(), 4.0f);
    }

    g.setColour (m_nameColour);
    g.setFont (m_nameFont.withHeight (m_nameFontHeight));
    // At most two lines, and a scale of 1.0 means that a long name is shortened, not squeezed.
    g.drawFittedText (m_paramName, m_nameBounds, m_nameJustification, 2, 1.0f);
}

std::unique_ptr<juce::AccessibilityHandler> ORNSliderComponent::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::slider);
}
