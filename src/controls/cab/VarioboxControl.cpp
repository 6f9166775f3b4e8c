/*
 * Maps a marker's place inside a travel rectangle to two fractions and back. mouseDrag turns the
 * pointer position into fractions and notifies listeners; ShowUnitValue turns reported values into
 * marker positions. Both rely on m_travel and m_topIsZero, so a change to the vertical mapping in
 * one must be made in the other. Between mouseDown and mouseUp on the marker, m_dragging keeps
 * reported values from moving it.
 */
#include "controls/cab/VarioboxControl.h"

#include "controls/widgets/Z7ReadoutCtrl.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"

VarioboxControl::~VarioboxControl()
{
    m_marker.reset();
    m_picture.reset();
}

void VarioboxControl::ReadProperties (const SkinManager* skin, const juce::XmlElement* element, VARIOBOX_PROPERTIES* p)
{
    SkinAttributes::ReadCompound (skin, element, p, [skin, p] (const juce::String& name, const juce::XmlElement* child) {
        if (name == "imageSpeaker")
        {
            const auto image = child->getStringAttribute ("image");
            // Cleared first, so an image name with neither extension leaves no picture and paint
            // draws nothing.
            p->image.reset();
            if (image.contains (".svg"))
            {
                // The shared pointer takes ownership of this drawable and deletes it with the last
                // copy of the record.
                p->image.reset (skin->GetDrawable (image, true));
            }
            else if (image.contains (".png"))
            {
                auto drawable = std::make_shared<juce::DrawableImage>();
                drawable->setImage (skin->GetImage (image));
                p->image = drawable;
            }
            p->imagePlacement = ParseRectangle (child->getStringAttribute ("imagePlacement"));
        }
        else if (name == "mic")
        {
            p->travel_bounds = ParseRectangle (child->getStringAttribute ("travel_bounds"));
            p->color = ColourFromSkinName (child->getStringAttribute ("color"));
            // A missing diameter reads as 0 here; it does not keep the record's defaults of 12 and
            // 7.
            p->diameter_ring = child->getStringAttribute ("diameter_ring").getIntValue();
            p->diameter_center = child->getStringAttribute ("diameter_center").getIntValue();
            p->topIsZero = SkinAttributes::Bool (*child, "topIsZero", false);
        }
    });
}

std::unique_ptr<VarioboxControl> VarioboxControl::Create (const VARIOBOX_PROPERTIES& p)
{
    auto c = std::make_unique<VarioboxControl>();
    c->setBounds (p.bounds);
    c->m_picturePlacement = p.imagePlacement;
    if (p.image != nullptr)
        c->m_picture = p.image->createCopy();
    c->m_travel = p.travel_bounds;
    c->m_topIsZero = p.topIsZero;

    // Two extra pixels leave room for the ring's outline. A ring of 12 gives a 14 pixel marker
    // with its middle at 7, so the ring spans 1 to 13 and a centre of 7 spans 3.5 to 10.5.
    const int size = p.diameter_ring + 2;
    c->m_marker = std::make_unique<RectTextButton> (juce::String());
    c->m_marker->setBounds (0, 0, size, size);
    // The marker's mouse events come to this control with the marker as eventComponent; the
    // handlers compare against it to ignore clicks on the bare pad.
    c->m_marker->addMouseListener (c.get(), true);
    const float middle = (float) size / 2.0f;
    // The three button states get identical shapes, so the marker looks the same in each.
    for (int state = 0; state < 3; ++state)
    {
        RECT_BUTTON_SHAPE centre;
        centre.kind = 3;
        centre.colour = p.color;
        const float dc = (float) p.diameter_center;
        centre.bounds = { middle - dc / 2.0f, middle - dc / 2.0f, dc, dc };
        c->m_marker->AddShape (state, centre);
        RECT_BUTTON_SHAPE ring;
        ring.kind = 4;
        ring.colour = p.color;
        ring.lineThickness = 1.0f;
        const float dr = (float) p.diameter_ring;
        ring.bounds = { middle - dr / 2.0f, middle - dr / 2.0f, dr, dr };
        c->m_marker->AddShape (state, ring);
    }
    c->addAndMakeVisible (*c->m_marker);
    // Starts at zero on both axes: the left edge, and the top or bottom edge depending on
    // topIsZero.
    c->SetMarkerCentre ({ c->m_travel.getX(), c->m_topIsZero ? c->m_travel.getY() : c->m_travel.getBottom() });
    return c;
}

juce::Point<int> VarioboxControl::GetMarkerCentre() const
{
    return m_marker != nullptr ? m_marker->getBounds().getCentre() : juce::Point<int>();
}

void VarioboxControl::SetMarkerCentre (juce::Point<int> centre)
{
    if (m_marker != nullptr)
        m_marker->setCentrePosition (centre);
}

void VarioboxControl::mouseDown (const juce::MouseEvent& e)
{
    if (e.eventComponent != m_marker.get())
        return;
    m_dragging = true;
    if (e.getNumberOfClicks() >= 2)
        NotifyListeners (kNotifyDoubleClick, false, 0);
}

void VarioboxControl::mouseDrag (const juce::MouseEvent& e)
{
    if (m_marker == nullptr || e.eventComponent != m_marker.get() || ! IsEnabledWithAncestors (*m_marker))
        return;
    // Without travel the fractions would be 0/0: the pad stays still and says nothing.
    if (! HasTravel())
        return;
    // The event's own coordinates are relative to the marker, which moves during the drag, so they
    // are converted to the pad's.
    const auto pos = e.getEventRelativeTo (this).position;
    const auto t = m_travel.toFloat();

    const float x = juce::jlimit (t.getX(), t.getRight(), pos.x);
    // With travel starting at x 20 and 100 wide, a pointer at 70 gives 0.5 and one at 200 is
    // clamped to 120 and gives 1.
    m_horizontalFraction = (x - t.getX()) / t.getWidth();
    const float h = juce::jlimit (0.0f, 1.0f, m_horizontalFraction);
    SetMarkerCentre ({ juce::roundToInt (h * t.getWidth()) + m_travel.getX(), GetMarkerCentre().y });

    const float y = juce::jlimit (t.getY(), t.getBottom(), pos.y);
    float v = (y - t.getY()) / t.getHeight();
    if (! m_topIsZero)
        v = 1.0f - v;
    m_verticalFraction = v;
    const int u = juce::roundToInt (juce::jlimit (0.0f, 1.0f, v) * t.getHeight());
    // Undoes the flip above so the marker stays under the pointer. With zero at the bottom, travel
    // from y 10 and height 80, a pointer at 30 gives 0.25, flipped to 0.75; u is 60 and the marker
    // lands at 80 - 60 + 10 = 30.
    SetMarkerCentre ({ GetMarkerCentre().x, (m_topIsZero ? u : m_travel.getHeight() - u) + m_travel.getY() });

    // Sent once, after both fractions are stored, so a listener reads a matching pair.
    NotifyListeners (kNotifyValueChanged, false, 0);
}

void VarioboxControl::mouseUp (const juce::MouseEvent& e)
{
    if (e.eventComponent == m_marker.get())
        m_dragging = false;
}

void VarioboxControl::ShowUnitValue (uint16_t paramId, float value)
{
    // The marker never fights the hand: values during a drag are dropped.
    if (m_dragging)
        return;
    if (paramId == m_paramId)
    {
        // The value is stored as reported, while the drawn position uses a limited copy: NaN would
        // pass through jlimit, so non-finite values are drawn as 0. The drag fractions are left
        // untouched.
        m_horizontalUnitValue = value;
        const float v = juce::jlimit (0.0f, 1.0f, std::isfinite (value) ? value : 0.0f);
        SetMarkerCentre ({ juce::roundToInt (v * (float) m_travel.getWidth()) + m_travel.getX(), GetMarkerCentre().y });
    }
    else if (m_altValue >= 0 && paramId == (uint16_t) m_altValue)
    {
        m_verticalUnitValue = value;
        const float v = juce::jlimit (0.0f, 1.0f, std::isfinite (value) ? value : 0.0f);
        const int u = juce::roundToInt (v * (float) m_travel.getHeight());
        SetMarkerCentre ({ GetMarkerCentre().x, (m_topIsZero ? u : m_travel.getHeight() - u) + m_travel.getY() });
    }
}

void VarioboxControl::paint (juce::Graphics& g)
{
    // Stretching fills the placement rectangle without keeping proportions. The marker is a child
    // component, so it is drawn over the picture.
    if (m_picture != nullptr)
        m_picture->drawWithin (g, m_picturePlacement.toFloat(), juce::RectanglePlacement::stretchToFit, getAlpha());
}
