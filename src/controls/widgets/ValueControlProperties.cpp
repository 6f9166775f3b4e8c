#include "controls/widgets/ValueControlProperties.h"

#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"

namespace A = SkinAttributes;

void VALUE_CONTROL_PROPERTIES::ReadCommon (const SkinManager& skin, const juce::XmlElement& e)
{
    if (A::Has (e, "bounds"))
        bounds = ParseRectangle (e.getStringAttribute ("bounds"));
    else
        bounds = { 0, 0, e.getStringAttribute ("controlWidth").getIntValue(), e.getStringAttribute ("controlHeight").getIntValue() };
    if (A::Has (e, "background"))
        background = skin.GetImage (e.getStringAttribute ("background"));
    if (A::Has (e, "labelFont"))
        labelFont = A::Font (skin, e.getStringAttribute ("labelFont"), labelFont);
    labelFontColor = ColourFromSkinName (e.getStringAttribute ("labelFontColor"));
    labelFontSize = (float) A::Real (e, "labelFontSize");
    labelTextJustify = JustificationFromSkinName (e.getStringAttribute ("labelTextJustify"));
    labelTextRect = ParseRectangle (e.getStringAttribute ("labelTextRect"));
    for (auto* child : e.getChildIterator())
        if (child->hasTagNameIgnoringNamespace ("Widget") && child->getStringAttribute ("name") == "modifier")
            ReadIndicatorProperties (child, &modifier);
}
