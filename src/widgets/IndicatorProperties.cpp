/*
 * Fills an indicator record from a skin element and draws the mark from it as a filled or outlined
 * ellipse, chosen by the on or off state.
 */
#include "widgets/IndicatorProperties.h"

#include "skin/SkinParsers.h"

namespace A = SkinAttributes;

void ReadIndicatorProperties (const juce::XmlElement* element, INDICATOR_PROPERTIES* properties)
{
    if (element == nullptr || properties == nullptr)
        return;
    const auto& e = *element;
    auto& p = *properties;
    p.onColor = ColourFromSkinName (e.getStringAttribute ("onColor"));
    p.onFill = A::Bool (e, "onFill");
    p.onLineThickness = (float) A::Real (e, "onLineThickness");
    p.offColor = ColourFromSkinName (e.getStringAttribute ("offColor"));
    p.offFill = A::Bool (e, "offFill");
    p.offLineThickness = (float) A::Real (e, "offLineThickness");
    // Without the attribute the bounds set earlier by the caller stay in force.
    if (A::Has (e, "bounds"))
        p.bounds = ParseRectangleFloat (e.getStringAttribute ("bounds"));
}

void DrawIndicator (juce::Graphics& g, const INDICATOR_PROPERTIES& p, bool on)
{
    const auto& e = p.bounds;
    if (on)
    {
        g.setColour (p.onColor);
        if (! p.onFill)
        {
            g.drawEllipse (e, p.onLineThickness);
            return;
        }
        // An outline is centred on the edge, so half its width lies outside. When the off mark is
        // an outline, the filled on mark gets the same one: with bounds 6 wide and thickness 1,
        // both marks measure 7.
        if (! p.offFill)
            g.drawEllipse (e, p.offLineThickness);
        g.fillEllipse (e);
        return;
    }

    g.setColour (p.offColor);
    if (p.offFill)
        g.fillEllipse (e);
    else
        g.drawEllipse (e, p.offLineThickness);
}
