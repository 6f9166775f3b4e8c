/*
 * Reads footswitch styles from skin XML, builds and paints the button, and turns timer ticks and
 * drags into repaints and listener calls. A style record filled by Read goes to SetProperties,
 * which creates the labels that the index and view setters then work on. While blinking, the timer
 * moves blinkPhase and ChooseBorder reads it at paint time. In a drag, the source instance handles
 * the mouse events and the cursor while the target instance handles the item callbacks. Both sides
 * take the mode from DropModeFromModifiers, so the cursor and the reported mode follow one rule.
 */
#include "footctl/FootswitchCtrl.h"

#include "skin/ImageDepot.h"
#include "skin/SkinParsers.h"

namespace
{
/** A cycle is five ticks; the fourth cycle of each period stays on. */
constexpr int kTicksPerCycle = 5;
// With ticks of kBlinkPeriodMs (100 ms), a period is 4 cycles of 5 ticks, so 2 seconds.
constexpr int kCyclesPerPeriod = 4;
constexpr int kTicksOn = 3;
} // namespace

void FOOTSWITCH_FRAME_PROPERTIES::ReadFrame (const juce::XmlElement& e)
{
    bounds = ParseRectangle (e.getStringAttribute ("bounds"));
    borderWidth = SkipSpaceAtoi (e.getStringAttribute ("borderWidth"));
    borderWidthOver = SkipSpaceAtoi (e.getStringAttribute ("borderWidthOver"));
    borderWidthDown = SkipSpaceAtoi (e.getStringAttribute ("borderWidthDown"));
    borderColour = ColourFromSkinName (e.getStringAttribute ("borderColor"));
    borderColourOver = ColourFromSkinName (e.getStringAttribute ("borderColorOver"));
    borderColourDown = ColourFromSkinName (e.getStringAttribute ("borderColorDown"));
    // A missing fillColor leaves the fill the record already has. The borders above have no such
    // test: a missing attribute reaches their parsers as an empty string.
    if (const auto fill = e.getStringAttribute ("fillColor"); fill.isNotEmpty())
        fillColour = ColourFromSkinName (fill);
}

void FOOTSWITCH_PROPERTIES::Read (const SkinManager* skin, const juce::XmlElement& e)
{
    ReadFrame (e);
    ledRingLcd = ParseRectangle (e.getStringAttribute ("boundsLedRingLcd"));
    ledRingFunction = ParseRectangle (e.getStringAttribute ("boundsLedRingFunc"));
    borderRadius = (float) SkinAttributes::Real (e, "borderRadius");

    // The tag and the name together choose the destination, so a known name under another tag is
    // skipped, as is an unknown name.
    for (auto* child : e.getChildIterator())
    {
        const auto name = child->getStringAttribute ("name");
        if (child->hasTagName ("Widget"))
        {
            if (name == "labelOverride")
                ORNLabelComponent::ReadProperties (skin, child, &labelOverride);
            else if (name == "labelIndex")
                ORNLabelComponent::ReadProperties (skin, child, &labelIndex);
        }
        else if (child->hasTagName ("Widget-LCD"))
        {
            if (name == "fieldTap")
                ReadRectShapeProperties (child, &tapField.shape);
            else if (name == "fieldHold")
                ReadRectShapeProperties (child, &holdField.shape);
            else if (name == "labelTap")
                ORNLabelComponent::ReadProperties (skin, child, &tapField.label);
            else if (name == "labelHold")
                ORNLabelComponent::ReadProperties (skin, child, &holdField.label);
        }
        else if (child->hasTagName ("Widget-Function"))
        {
            WIDGET_PROPERTIES* target = name == "tagTap"              ? &tagTap
                                        : name == "tagHold"           ? &tagHold
                                        : name == "labelTapCategory"  ? &labelTapCategory
                                        : name == "labelTapFunction"  ? &labelTapFunction
                                        : name == "labelHoldCategory" ? &labelHoldCategory
                                        : name == "labelHoldFunction" ? &labelHoldFunction
                                                                      : nullptr;
            if (target != nullptr)
                ORNLabelComponent::ReadProperties (skin, child, target);
        }
    }
}

// Exactly one of the two keys gives move or copy. Both together fall through to swap, just as no
// key does.
FOOTSWITCH_DROP_MODE DropModeFromModifiers (const juce::ModifierKeys& keys) noexcept
{
    const bool command = keys.isCommandDown(), shift = keys.isShiftDown();
    if (command && ! shift)
        return DROP_MOVE;
    if (shift && ! command)
        return DROP_COPY;
    return DROP_SWAP;
}

//==============================================================================
FootswitchCtrl::FootswitchCtrl (const juce::String& name, ImageDepot* depot) : juce::Button (name), imageDepot (depot) {}

FootswitchCtrl::~FootswitchCtrl()
{
    stopTimer();
}

void FootswitchCtrl::CreateLabel (std::unique_ptr<ORNLabelComponent>& slot, const WIDGET_PROPERTIES& labelStyle,
                                  bool visible)
{
    // The old label leaves the child list while it still exists; the assignment below then
    // destroys it.
    if (slot != nullptr)
        removeChildComponent (slot.get());
    slot = ORNLabelComponent::Create (labelStyle);
    // Clicks reach the button; the labels keep full strength when it is disabled.
    slot->setInterceptsMouseClicks (false, false);
    slot->m_useDisabledAlpha = false;
    // Added without being shown, so that only the visible argument decides. Later labels lie above
    // earlier ones, which makes the call order in SetProperties the stacking order.
    addChildComponent (*slot);
    slot->setVisible (visible);
}

void FootswitchCtrl::SetProperties (const FOOTSWITCH_PROPERTIES& newStyle)
{
    // The style is copied first because later paints and view changes read it from the member. The
    // visibility flags below match the LCD view: tags, categories and functions start hidden.
    style = newStyle;
    CreateLabel (labelOverride, style.labelOverride, true);
    CreateLabel (labelIndex, style.labelIndex, true);
    CreateLabel (tagTap, style.tagTap, false);
    CreateLabel (tagHold, style.tagHold, false);
    CreateLabel (labelTapCategory, style.labelTapCategory, false);
    CreateLabel (labelTapFunction, style.labelTapFunction, false);
    CreateLabel (labelHoldCategory, style.labelHoldCategory, false);
    CreateLabel (labelHoldFunction, style.labelHoldFunction, false);
    CreateLabel (labelTap, style.tapField.label, true);
    CreateLabel (labelHold, style.holdField.label, true);
    repaint();
}

// The index counts from 0 and the label from 1, so index 0 shows "1". Before SetProperties there
// is no label and only the number is stored.
void FootswitchCtrl::SetSwitchIndex (int index)
{
    switchIndex = (uint16_t) index;
    if (labelIndex != nullptr)
        labelIndex->setText (juce::String ((int) switchIndex + 1), juce::dontSendNotification);
}

void FootswitchCtrl::SetViewMode (bool lcd)
{
    // Setting the view already shown does nothing, so the index label gets its ring bounds here
    // only on a real change of view.
    if (lcd == lcdView)
        return;
    lcdView = lcd;
    if (labelIndex != nullptr)
        labelIndex->setBounds (lcd ? style.ledRingLcd : style.ledRingFunction);
    for (auto* l : { labelTap.get(), labelHold.get() })
        if (l != nullptr)
            l->setVisible (lcd);
    for (auto* l : { tagTap.get(), tagHold.get(), labelTapCategory.get(), labelTapFunction.get(), labelHoldCategory.get(),
                     labelHoldFunction.get() })
        if (l != nullptr)
            l->setVisible (! lcd);
    repaint();
}

void FootswitchCtrl::SetBlinking (bool on)
{
    if (on == blinking)
        return;
    blinking = on;
    if (on)
    {
        // Restarting both counters makes the first callback fall in the lit part of cycle 0.
        tickCounter = 0;
        cycleCounter = 0;
        startTimer (kBlinkPeriodMs);
    }
    else
        stopTimer();
    repaint();
}

void FootswitchCtrl::timerCallback()
{
    // Callbacks leave tickCounter at 1, 2, 3, 4, 0 and so on; the fifth one wraps it and moves to
    // the next cycle.
    const int t = tickCounter++;
    if (t >= kTicksPerCycle - 1)
    {
        tickCounter = 0;
        if (++cycleCounter >= kCyclesPerPeriod)
            cycleCounter = 0;
    }
    // Lit for counter values 0 to 2, dark for 3 and 4. Counting callbacks from 1, numbers 3, 4, 8,
    // 9, 13 and 14 are dark; 15 to 19 are cycle 3 and stay lit, then the pattern starts again.
    const bool phase = cycleCounter == kCyclesPerPeriod - 1 || tickCounter < kTicksOn;
    // Repaints only when the phase flips, not on each tick.
    if (phase != blinkPhase)
    {
        blinkPhase = phase;
        repaint();
    }
}

void FootswitchCtrl::SetRingImage (const juce::String& name, const juce::Drawable* drawable)
{
    // The name alone identifies the picture: another drawable under the same name is ignored, and
    // a null one keeps the present ring.
    if (drawable == nullptr || name == ringImageName)
        return;
    // The button owns a copy, so it does not depend on the caller's drawable afterwards.
    ringDrawable = drawable->createCopy();
    ringImageName = name;
    repaint();
}

std::pair<int32_t, juce::Colour> FootswitchCtrl::ChooseBorder (bool highlighted, bool down) const
{
    // Tested first, so a selected, blinking switch alternates between the down and normal borders
    // even while pressed or hovered. An unselected one takes the steady rules below.
    if (blinking && getToggleState())
        return blinkPhase ? std::pair { style.borderWidthDown, style.borderColourDown }
                          : std::pair { style.borderWidth, style.borderColour };
    if (down || getToggleState())
        return { style.borderWidthDown, style.borderColourDown };
    if (highlighted)
        return { style.borderWidthOver, style.borderColourOver };
    return { style.borderWidth, style.borderColour };
}

void PaintFootswitchFrame (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour fill, float radius, int32_t borderWidth,
                           juce::Colour border)
{
    g.setColour (fill);
    g.fillRoundedRectangle (area, radius);
    if (borderWidth <= 0)
        return;
    const float w = (float) borderWidth;
    // A stroke is centred on its path, so half the width is taken off each side. Width 4 on a 100
    // by 50 button gives a path at 2, 2 of 96 by 46, and the stroke ends at the edge. The clamp
    // stops a border wider than the button from giving a negative size.
    const juce::Rectangle<float> inset (w * 0.5f, w * 0.5f, juce::jmax (0.0f, area.getWidth() - w), juce::jmax (0.0f, area.getHeight() - w));
    g.setColour (border);
    g.drawRoundedRectangle (inset, radius, w);
}

void FootswitchCtrl::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto [width, colour] = ChooseBorder (highlighted, down);
    PaintFootswitchFrame (g, getLocalBounds().toFloat(), style.fillColour, style.borderRadius, width, colour);
    if (lcdView)
    {
        DrawRectShape (g, style.tapField.shape);
        DrawRectShape (g, style.holdField.shape);
    }
    if (ringDrawable != nullptr)
        ringDrawable->drawWithin (g, (lcdView ? style.ledRingLcd : style.ledRingFunction).toFloat(),
                                  juce::RectanglePlacement::stretchToFit, getAlpha());
}

//==============================================================================
void FootswitchCtrl::SetCursorForMode (FOOTSWITCH_DROP_MODE mode)
{
    // Runs on each drag event, so the cursor is touched only when the mode changes.
    if (mode == lastDropMode)
        return;
    if (imageDepot != nullptr)
    {
        const auto kind = mode == DROP_MOVE ? ImageDepot::Move : mode == DROP_COPY ? ImageDepot::Copy : ImageDepot::Swap;
        if (auto* cursor = imageDepot->GetCursor (kind))
            setMouseCursor (*cursor);
    }
    lastDropMode = mode;
}

void FootswitchCtrl::mouseDrag (const juce::MouseEvent& e)
{
    // isEnabled asks the parents too.
    if (! isEnabled() || ! e.mouseWasDraggedSinceMouseDown())
        return;
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this);
    if (container == nullptr)
        return;
    // Drag events keep coming during one drag; only the first starts it. With a null image, JUCE
    // uses a snapshot of this component.
    if (! container->isDragAndDropActive())
        container->startDragging (kDragDescription, this, juce::ScaledImage(), false);
    SetCursorForMode (DropModeFromModifiers (modifiers()));
}

void FootswitchCtrl::mouseUp (const juce::MouseEvent& e)
{
    juce::Button::mouseUp (e);
    if (auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this);
        container != nullptr && container->isDragAndDropActive())
    {
        setMouseCursor (juce::MouseCursor::NormalCursor);
        // Forgetting the mode matters because the cursor was just reset: with the old value kept,
        // a next drag in the same mode would return early in SetCursorForMode and show the normal
        // cursor.
        lastDropMode = DROP_NONE;
    }
}

bool FootswitchCtrl::isInterestedInDragSource (const SourceDetails& details)
{
    if (details.sourceComponent.get() == this)
        return false;
    // The description string marks footswitch drags; other drags are refused here, and the test
    // above refuses a switch dropped on itself.
    return details.description.toString() == kDragDescription;
}

// The over state makes the target draw its hover border, unless it is selected.
void FootswitchCtrl::itemDragEnter (const SourceDetails&) { setState (buttonOver); }
void FootswitchCtrl::itemDragMove (const SourceDetails&) { setState (buttonOver); }
void FootswitchCtrl::itemDragExit (const SourceDetails&) { setState (buttonNormal); }

void FootswitchCtrl::itemDropped (const SourceDetails& details)
{
    auto* source = dynamic_cast<FootswitchCtrl*> (details.sourceComponent.get());
    if (source == this || dragListener == nullptr)
        return;
    // The keys are read again at the drop, so what is held at release decides, not what was held
    // when the drag began.
    dragListener->footswitchDropped (source, this, DropModeFromModifiers (modifiers()));
}

void FootswitchCtrl::ApplyScale (bool setTransform)
{
    ApplyScaleTo (*this, setTransform);
}
