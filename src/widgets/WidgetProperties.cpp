/*
 * Reads a widget's style record from its skin element, and separately labels components for screen
 * readers and paints dashed outlines; the three share no state. The reader works from general to
 * specific: it resets the record, then lets broad attributes set several fields before narrower
 * ones override some of them, so the order of its steps decides the result. The record is marked
 * valid at the very end.
 */
#include "widgets/WidgetProperties.h"

#include "model/ORNEffectParam.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"

namespace
{
// The keywords are matched with their case; other text is read as the style number itself, so "2"
// means the same as "none".
int groupLinesStyleFromSkin (const juce::String& text)
{
    if (text == "none")
        return 2;
    if (text == "up")
        return 1;
    if (text == "down")
        return 0;

    return SkipSpaceAtoi (text);
}
} // namespace

void ReadWidgetProperties (const SkinManager* skin, const juce::XmlElement* element, WIDGET_PROPERTIES* properties)
{
    if (properties == nullptr)
        return;

    *properties = WIDGET_PROPERTIES();

    // Checked after the reset, so a failed read leaves defaults with valid false instead of the
    // values of an earlier element.
    if (skin == nullptr || element == nullptr)
        return;

    namespace A = SkinAttributes;
    const auto& e = *element;
    auto& p = *properties;

    p.bounds = A::ReadBounds (e);
    p.text = A::Text (e, "text");
    p.tooltip = A::Text (e, "tooltip");
    p.accessibilityLabel = A::Text (e, "accessibilityLabel");

    if (A::Has (e, "font"))
        p.font = A::Font (*skin, e.getStringAttribute ("font"), p.font);

    // Follows the font, whose replacement would discard the height. Without the attribute
    // p.fontSize stays 0 while the font keeps its own height.
    if (A::Has (e, "fontSize"))
    {
        p.fontSize = (float) A::Real (e, "fontSize");
        p.font.setHeight (p.fontSize);
    }

    // Has to precede the state colours below, which refine it: fontColor red with
    // selectedTextColor blue leaves the text, normal and over colours red. It does not set
    // hasStateColours.
    if (A::Has (e, "fontColor"))
        p.textColour = p.normalTextColour = p.selectedTextColour = p.overTextColour = A::Colour (e, "fontColor");

    if (A::Has (e, "textJustify"))
        p.justification = JustificationFromSkinName (e.getStringAttribute ("textJustify"));

    // The record's current value is passed as the fallback, so the defaults live in the struct
    // alone.
    p.minHorzScale = A::Real (e, "minHorzScale", p.minHorzScale);
    p.maxLineCount = A::Int (e, "maxLineCount", p.maxLineCount);
    p.borderSize = A::Int (e, "borderSize", p.borderSize);

    if (A::Has (e, "backgroundImage"))
        p.backgroundImage = skin->GetImage (e.getStringAttribute ("backgroundImage"));

    if (A::Has (e, "backgroundSvg"))
        p.backgroundDrawable = skin->GetDrawable (e.getStringAttribute ("backgroundSvg"), false);

    // Both attributes fill the same field; when a skin gives both, the image placement is read
    // last and wins.
    for (auto placement : { "backgroundSvgPlacement", "backgroundImagePlacement" })
        if (A::Has (e, placement))
            p.backgroundPlacement = ParseRectangle (e.getStringAttribute (placement));

    // The colour is what switches the lines on; a style or width without it is stored but leaves
    // groupLines false.
    if (A::Has (e, "groupLinesColor"))
    {
        p.groupLines = true;
        p.groupLinesColour = A::Colour (e, "groupLinesColor");
    }

    if (A::Has (e, "groupLinesStyle"))
        p.groupLinesStyle = groupLinesStyleFromSkin (e.getStringAttribute ("groupLinesStyle"));

    p.groupLinesWidth = (float) A::Real (e, "groupLinesWidth", p.groupLinesWidth);

    // The normal colours set all three states; the others override theirs.
    struct StateColour
    {
        const char* attribute;
        std::initializer_list<juce::Colour*> targets;
    };

    // The two normal rows must stay first, because they write the selected and over colours too.
    // With normalBgColor grey and mouseOverBgColor blue, normal and selected end grey and over
    // ends blue; the other way round the blue would be lost.
    const StateColour stateColours[] = {
        { "normalTextColor", { &p.normalTextColour, &p.selectedTextColour, &p.overTextColour } },
        { "normalBgColor", { &p.normalBgColour, &p.selectedBgColour, &p.overBgColour } },
        { "selectedTextColor", { &p.selectedTextColour } },
        { "selectedBgColor", { &p.selectedBgColour } },
        { "mouseOverTextColor", { &p.overTextColour } },
        { "mouseOverBgColor", { &p.overBgColour } },
    };

    for (auto& state : stateColours)
    {
        if (! A::Has (e, state.attribute))
            continue;

        // One state attribute of the six is enough to set the flag.
        p.hasStateColours = true;

        for (auto* target : state.targets)
            *target = A::Colour (e, state.attribute);
    }

    if (A::Has (e, "bgField"))
    {
        p.hasBgField = true;
        p.bgField = ParseRectangle (e.getStringAttribute ("bgField"));
    }

    p.bgFieldRadius = (float) A::Real (e, "bgFieldRadius", p.bgFieldRadius);
    p.useAlpha = A::Bool (e, "useAlpha", p.useAlpha);
    p.alpha = (float) A::Real (e, "alpha", p.alpha);
    p.useCharMask = A::Bool (e, "useCharMask", p.useCharMask);
    p.charMaskIndex = A::Int (e, "charMaskIndex", p.charMaskIndex);
    p.charMaskAlpha = (float) A::Real (e, "charMaskAlpha", p.charMaskAlpha);
    p.emptyTextAlpha = (float) A::Real (e, "emptyTextAlpha", p.emptyTextAlpha);
    p.emptyText = A::Text (e, "emptyText");

    p.useDropShadow = A::Bool (e, "useDropshadow", p.useDropShadow);
    p.dropShadowColour = A::Colour (e, "dropshadowColor", p.dropShadowColour);

    if (A::Has (e, "dropshadowOffset"))
        p.dropShadowOffset = ParseRectangle (e.getStringAttribute ("dropshadowOffset")).getPosition();

    // The fallback here is 0, not the struct's 4, so a record that was read without this attribute
    // has radius 0.
    p.dropShadowRadius = A::Int (e, "dropshadowRadius", 0);

    p.valid = true;
}

void ApplyAccessibilityLabel (juce::Component* component, const juce::XmlElement* element, const juce::String& label)
{
    // The reader has applied the skin's own label.
    if (element != nullptr && element->getStringAttribute ("accessibilityLabel").isNotEmpty())
        return;

    if (component == nullptr)
        return;

    // A bound component composes its title from the display name, so the property and title below
    // are left to it.
    if (auto* binding = dynamic_cast<ORNEffectParam*> (component))
    {
        binding->SetDisplayName (label); // rebuilds the title when the label changes
        return;
    }

    component->getProperties().set ("accessibilityLabel", label);
    component->setTitle (label);
}

void DrawDashedRectangle (juce::Graphics& g, juce::Rectangle<int> area, juce::Colour colour, float thickness)
{
    const auto r = area.toFloat();
    juce::Path outline;
    outline.startNewSubPath (r.getX(), r.getY());
    outline.lineTo (r.getRight(), r.getY());
    outline.lineTo (r.getRight(), r.getBottom());
    outline.lineTo (r.getX(), r.getBottom());
    outline.lineTo (r.getX(), r.getY());
    outline.closeSubPath();

    // Lengths alternate between drawn and skipped, so the count passed below must match this array
    // and stay even.
    const float dashes[] = { 3.0f, 3.0f };
    juce::Path dashed;
    // Turns the dashes into closed shapes of the given thickness, which is why the result is
    // filled and not stroked. The stroke is centred on the rectangle's edge: a thickness of 2
    // reaches 1 unit outside the area, where a tight clip would cut it.
    juce::PathStrokeType (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
        .createDashedStroke (dashed, outline, dashes, 2, juce::AffineTransform(), 1.0f);

    g.setColour (colour);
    g.fillPath (dashed);
}
