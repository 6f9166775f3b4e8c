/*
 * Creates one widget, or fills one shape, from a skin element for the row tables of the switch
 * editors. AddSkinRow picks the overload by the type of the member a row points to; the overload
 * stores the widget in that member, connects it to the listeners in ROW_PLACE and adds it to the
 * parent.
 */
#include "footctl/PbSkinRows.h"

#include "footctl/PbEditorParts.h"

namespace pbparts
{
namespace
{
void AddChild (const ROW_PLACE& place, juce::Component& widget, int options)
{
    place.parent->addChildComponent (widget);
    widget.setVisible ((options & kHidden) == 0);
}
} // namespace

void AddRowWidget (const ROW_PLACE& place, const juce::XmlElement& e, std::unique_ptr<ORNLabelComponent>& slot,
                   int options)
{
    WIDGET_PROPERTIES p;
    ORNLabelComponent::ReadProperties (place.skin, &e, &p);
    // The bounds are moved before creation here, while the drawn button below is moved afterwards.
    p.bounds.translate (place.origin.x, place.origin.y);
    slot = ORNLabelComponent::Create (p);
    slot->setName (e.getStringAttribute ("name"));
    if ((options & kFitText) != 0)
        slot->FitWidthToText();
    AddChild (place, *slot, options);
}

void AddRowWidget (const ROW_PLACE& place, const juce::XmlElement& e, std::unique_ptr<ORNPaintedButton>& slot,
                   int options)
{
    slot = CreatePaintedButton (place.skin, &e, place.origin, true);
    // The slot stays null and nothing is connected, so callers must test it before use.
    if (slot == nullptr)
        return;
    slot->addChangeListener (place.changes);
    AddChild (place, *slot, options);
}

void AddRowWidget (const ROW_PLACE& place, const juce::XmlElement& e, std::unique_ptr<ORNDrawableButton>& slot,
                   int options)
{
    DRAWABLE_BUTTON_PROPERTIES p;
    ORNDrawableButton::ReadProperties (place.skin, &e, &p);
    slot = ORNDrawableButton::Create (p);
    slot->setName (e.getStringAttribute ("name"));
    slot->setTopLeftPosition (slot->getPosition() + place.origin);
    slot->setWantsKeyboardFocus (false);
    slot->setHasFocusOutline (true);
    slot->addListener (place.clicks);
    AddChild (place, *slot, options);
}

// Neither origin nor options apply to a shape.
void AddRowWidget (const ROW_PLACE&, const juce::XmlElement& e, RECT_SHAPE& shape, int)
{
    ReadRectShapeProperties (&e, &shape);
}
} // namespace pbparts
