/*
 * Turns one skin element into a button whose looks are stored under three states: 0 normal, 1
 * over, 2 down. CreateSkinButton sets the bounds and texts, then walks the children in separate
 * passes for shapes, labels, the master label and images, so mixing the tags in the skin does not
 * matter while order within a tag does. PlacementOf chooses the state for shapes, labels and
 * images, and its memory of the last named state runs on from one pass to the next, so the passes
 * cannot be reordered freely.
 */
#include "widgets/SkinButtonFactory.h"

#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"

#include <cmath>

namespace
{
using namespace SkinAttributes;

// Lies outside the state indices 0 to 2, so callers test for it before using a placement as an
// index.
constexpr int allStates = -1;

/** The state a child goes to: a keyword names it, another word repeats the
    last named state, an empty value means every state. */
int PlacementOf (const juce::XmlElement& child, int& lastNamed)
{
    const auto text = child.getStringAttribute ("btnState");

    // Returns before lastNamed is touched: after "buttonOver", an empty value gives every state,
    // and an unknown word following it still gives 1.
    if (text.isEmpty())
        return allStates;

    if (text.equalsIgnoreCase ("buttonNormal"))
        lastNamed = 0;
    else if (text.equalsIgnoreCase ("buttonOver"))
        lastNamed = 1;
    else if (text.equalsIgnoreCase ("buttonDown"))
        lastNamed = 2;

    return lastNamed;
}

// The result is the position in the table, ignoring case: "ellipse_fill" gives 3. An unknown or
// missing type gives 0, the same as "rect_fill".
int ShapeKind (const juce::String& type)
{
    // The positions are the values stored in a shape's kind, so the order must not change and new
    // kinds belong at the end.
    static const char* const kinds[] = { "rect_fill", "rect_line", "rect_path", "ellipse_fill", "ellipse_line", "down_arrow" };

    for (int i = 0; i < (int) std::size (kinds); ++i)
        if (type.equalsIgnoreCase (kinds[i]))
            return i;

    return 0;
}

/** The label fields that "label" and "master_label" children share. */
void ReadLabelCommon (const SkinManager& skin, const juce::XmlElement& e, juce::Rectangle<int> buttonBounds,
                      RECT_BUTTON_LABEL& label)
{
    label.text = e.getStringAttribute ("text");
    const auto bounds = ParseRectangleFloat (e.getStringAttribute ("bounds"));
    // A rectangle without area means the whole button. The fallback starts at 0, 0 because label
    // bounds are relative to the button: a button at 40, 10 sized 80 x 20 gives 0, 0, 80, 20.
    label.bounds = (bounds.getWidth() <= 0.0f || bounds.getHeight() <= 0.0f)
                       ? juce::Rectangle<float> (0.0f, 0.0f, (float) buttonBounds.getWidth(), (float) buttonBounds.getHeight())
                       : bounds;
    label.colour = ColourFromSkinName (e.getStringAttribute ("color"));
    label.justification = JustificationFromSkinName (e.getStringAttribute ("textJustify")).getFlags();
    if (Has (e, "font")) // without one the label keeps the default font
        label.font = Font (skin, e.getStringAttribute ("font"), label.font);
    label.fontSize = (float) Real (e, "fontSize", 12.0);
    // Comes after the font choice, which may replace the whole font and with it the height.
    label.font.setHeight (label.fontSize);
}
} // namespace

std::unique_ptr<RectTextButton> CreateSkinButton (const SkinManager* skin, const juce::XmlElement* element)
{
    if (skin == nullptr || element == nullptr)
        return nullptr;

    const auto& e = *element;
    auto button = std::make_unique<RectTextButton> (e.getStringAttribute ("name"));

    const auto widgetBounds = ParseRectangleFloat (e.getStringAttribute ("bounds"));
    // Rounds to the nearest whole number, with halves going to the even one in the default
    // rounding mode: 10.5 becomes 10 and 11.5 becomes 12. The unrounded widgetBounds is still
    // needed for the images below.
    const juce::Rectangle<int> bounds ((int) std::nearbyint (widgetBounds.getX()), (int) std::nearbyint (widgetBounds.getY()),
                                       (int) std::nearbyint (widgetBounds.getWidth()),
                                       (int) std::nearbyint (widgetBounds.getHeight()));
    button->setBounds (bounds);

    const auto tooltip = e.getStringAttribute ("toolTip");
    button->setTooltip (tooltip);
    // The tooltip doubles as the accessible description until the skin's own description, read
    // next, takes its place.
    button->setDescription (tooltip);

    if (Has (e, "accessibility_description"))
        button->setDescription (e.getStringAttribute ("accessibility_description"));

    if (Has (e, "accessibilityLabel"))
    {
        const auto label = e.getStringAttribute ("accessibilityLabel");
        button->setTitle (label);
        // Kept as the property the paint composes its title from, so the
        // skin's label survives the first paint ("label: text").
        button->getProperties().set ("accessibilityLabel", label);
    }

    button->setToggleable (Bool (e, "isToggle", false));

    // Starts at normal, so an unrecognised state word before any keyword lands there. Declared
    // outside the loops because the shape, label and image passes continue the same memory.
    int lastNamed = 0;

    for (auto* child : e.getChildIterator())
    {
        if (! child->getTagName().equalsIgnoreCase ("shape"))
            continue;

        RECT_BUTTON_SHAPE shape;
        shape.bounds = ParseRectangleFloat (child->getStringAttribute ("bounds"));
        shape.mouseOver = Bool (*child, "mouseOver", false);
        shape.colour = ColourFromSkinName (child->getStringAttribute ("color"));
        shape.opacity = (float) Real (*child, "opacity", 1.0);
        shape.radius = (float) Real (*child, "radius", 0.0);
        shape.lineThickness = (float) Real (*child, "lineThickness", 0.0);
        shape.kind = ShapeKind (child->getStringAttribute ("type"));

        const int state = PlacementOf (*child, lastNamed);

        if (state == allStates)
            for (int s = 0; s < 3; ++s)
                button->AddShape (s, shape);
        else
            button->AddShape (state, shape);
    }

    for (auto* child : e.getChildIterator())
    {
        if (! child->getTagName().equalsIgnoreCase ("label"))
            continue;

        RECT_BUTTON_LABEL label;
        ReadLabelCommon (*skin, *child, bounds, label);
        label.mouseOver = Bool (*child, "mouseOver", false);
        label.useDropShadow = Bool (*child, "useDropshadow", false);
        label.shadowRadius = SkipSpaceAtoi (child->getStringAttribute ("dropshadowRadius"));
        // Without the attribute the label keeps the shadow colour it was constructed with; the
        // offset below works the same way.
        if (Has (*child, "dropshadowColor"))
            label.shadowColour = ColourFromSkinName (child->getStringAttribute ("dropshadowColor"));
        if (Has (*child, "dropshadowOffset"))
            label.shadowOffset = ParseRectangle (child->getStringAttribute ("dropshadowOffset")).getPosition();

        const int state = PlacementOf (*child, lastNamed);
        // A state holds one label for each look, so a later label for the same look replaces the
        // earlier one. The over state has no separate hover look: a mouseOver label with an empty
        // btnState fills m_normalHover, m_over and m_downHover and leaves m_normal and m_down
        // alone.
        const auto place = [&] (int s) {
            auto& look = s == 0 ? (label.mouseOver ? button->m_normalHover : button->m_normal)
                       : s == 1 ? button->m_over
                                : (label.mouseOver ? button->m_downHover : button->m_down);
            look.label = label;
        };

        if (state == allStates)
            for (int s = 0; s < 3; ++s)
                place (s);
        else
            place (state);
    }

    for (auto* child : e.getChildIterator())
    {
        // The first master label wins and ends the search. It is read straight into the button's
        // own record, so without a font attribute the font already there stays.
        if (child->getTagName().equalsIgnoreCase ("master_label"))
        {
            ReadLabelCommon (*skin, *child, bounds, button->m_masterLabel);
            break;
        }
    }

    // Lives outside the loop so that an image without imageBounds takes those of the image before
    // it; until one gives its own, the widget's bounds serve.
    juce::Rectangle<float> imageBounds = widgetBounds;

    for (auto* child : e.getChildIterator())
    {
        if (! child->getTagName().equalsIgnoreCase ("image"))
            continue;

        if (Has (*child, "imageBounds"))
            imageBounds = ParseRectangleFloat (child->getStringAttribute ("imageBounds"));

        const float opacity = (float) Real (*child, "opacityNormal", 1.0);
        const bool hover = Bool (*child, "mouseOver", false);
        // Evaluated before the drawable is checked, so an image that cannot be found still sets
        // the state, as well as the bounds, that later images inherit.
        const int state = PlacementOf (*child, lastNamed);
        const auto* drawable = skin->GetDrawable (child->getStringAttribute ("image"), false);

        if (drawable == nullptr)
            continue;

        if (state == allStates)
            for (int s = 0; s < 3; ++s)
                button->SetStateImage (s, drawable, imageBounds, hover, opacity);
        else
            button->SetStateImage (state, drawable, imageBounds, hover, opacity);
    }

    return button;
}
