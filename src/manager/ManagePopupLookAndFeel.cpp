/*
 * Turns the attributes of one skin element into colours and tooltip measures, and paints buttons,
 * tick boxes and menu backgrounds with them. Create finds the element and runs the constructor,
 * which does all the parsing once; painting parses nothing. Colours set through setColour can be
 * overridden per component, while the rest sit in members or in the window's MANAGE_POPUP_COLOURS.
 * ApplyAlertLook brings both halves together on an alert box.
 */
#include "manager/ManagePopupLookAndFeel.h"

#include "skin/SkinParsers.h"

#include <algorithm>
#include <cmath>

namespace
{
/** Absent and empty attributes both give the default. */
juce::Colour ReadColour (const juce::XmlElement& e, const char* name, juce::Colour fallback)
{
    const auto text = e.getStringAttribute (name);
    return text.isEmpty() ? fallback : ColourFromSkinName (text);
}

/** Alpha scaled by `factor`, rounded half to even, at most 255. */
juce::Colour ScaleAlpha (juce::Colour c, double factor)
{
    // The cast picks the 0 to 255 overload of withAlpha; the float one takes a fraction of 1. An
    // opaque colour at 0.5 gives 127.5, rounded to 128; an alpha of 129 gives 64.5, rounded to 64.
    const auto alpha = std::min (255.0, std::nearbyint (c.getAlpha() * factor));
    return c.withAlpha ((juce::uint8) alpha);
}
} // namespace

ManagePopupLookAndFeel::ManagePopupLookAndFeel (SkinManager* skin, const juce::XmlElement& e,
                                                MANAGE_POPUP_COLOURS& window)
{
    // Runs before the assignments below, so that where both set the same colour, the one from this
    // element stands.
    InitializeSkinComponents (skin);

    // These four come first because they are fallbacks further down. A skin that sets only `text`
    // thereby also colours the tooltip, editor, alert, button and check box text; `checkTick`
    // falls back to `checkText` and then to `text`.
    const auto surface = ReadColour (e, "surface", juce::Colour (0xFF2C2C2C));
    const auto text = ReadColour (e, "text", juce::Colour (0xFFF0F0F0));
    const auto border = ReadColour (e, "border", juce::Colour (0xFF5A5A5A));
    const auto checkText = ReadColour (e, "checkText", text);
    setColour (juce::PopupMenu::backgroundColourId, surface);
    setColour (juce::PopupMenu::textColourId, text);
    m_menuOutline = border;
    setColour (juce::PopupMenu::headerTextColourId, ReadColour (e, "headerText", juce::Colour (0xFFA6A6A6)));
    setColour (juce::PopupMenu::highlightedBackgroundColourId, ReadColour (e, "highlight", juce::Colour (0xFF4A4A4A)));
    setColour (juce::PopupMenu::highlightedTextColourId, ReadColour (e, "highlightedText", juce::Colour (0xFFFFFFFF)));
    setColour (juce::TooltipWindow::backgroundColourId, ReadColour (e, "tooltipBackground", juce::Colour (0xFF3C3C3C)));
    setColour (juce::TooltipWindow::outlineColourId, ReadColour (e, "tooltipBorder", border));
    setColour (juce::TooltipWindow::textColourId, ReadColour (e, "tooltipText", text));
    // Assigned even when the attribute is absent, so a missing one gives 0 and does not keep an
    // earlier value.
    m_tooltipPaddingX = e.getIntAttribute ("tooltipPaddingX", 0);
    m_tooltipPaddingY = e.getIntAttribute ("tooltipPaddingY", 0);
    m_tooltipOffsetY = e.getIntAttribute ("tooltipOffsetY", 0);

    window.editBackground = ReadColour (e, "editBackground", juce::Colour (0xFF0F0F0F));
    window.editText = ReadColour (e, "editText", text);
    window.editBorder = ReadColour (e, "editBorder", juce::Colour (0xFF00FFFF));
    window.editHighlight = ReadColour (e, "editHighlight", juce::Colour (0xFF1D5866));
    // Says that the element existed, not that it had each editor attribute; those left out hold
    // their defaults by now.
    window.read = true;

    setColour (juce::AlertWindow::backgroundColourId, ReadColour (e, "alertBackground", surface));
    setColour (juce::AlertWindow::textColourId, ReadColour (e, "alertText", text));
    setColour (juce::AlertWindow::outlineColourId, ReadColour (e, "alertBorder", border));
    setColour (juce::TextButton::buttonColourId, ReadColour (e, "buttonFill", juce::Colour (0xFF3C3C3C)));
    const auto buttonText = ReadColour (e, "buttonText", text);
    setColour (juce::TextButton::textColourOffId, buttonText);
    setColour (juce::TextButton::textColourOnId, buttonText);
    m_buttonBorder = ReadColour (e, "buttonBorder", border);
    m_buttonFocus = ReadColour (e, "buttonFocus", juce::Colour (0xFFA6A6A6));
    window.primaryButtonFill = ReadColour (e, "primaryButtonFill", juce::Colour (0xFF593B3D));
    window.primaryButtonText = ReadColour (e, "primaryButtonText", text);

    setColour (juce::ToggleButton::textColourId, checkText);
    const auto tick = ReadColour (e, "checkTick", checkText);
    setColour (juce::ToggleButton::tickColourId, tick);
    // Sets the alpha outright and does not halve it, so a translucent tick also gets 0x80 when
    // disabled.
    setColour (juce::ToggleButton::tickDisabledColourId, tick.withAlpha ((juce::uint8) 0x80));
    // Must follow the reading of `buttonFocus`, or the member's initial grey would be used.
    setColour (juce::TextEditor::focusedOutlineColourId, m_buttonFocus);
    m_checkFill = ReadColour (e, "checkFill", juce::Colour (0xFF1F1F1F));
}

std::unique_ptr<ManagePopupLookAndFeel> ManagePopupLookAndFeel::Create (SkinManager* skin,
                                                                        const juce::XmlElement* dialogSection,
                                                                        MANAGE_POPUP_COLOURS& windowColours)
{
    const auto* element = dialogSection != nullptr ? dialogSection->getChildByName ("PopupColours") : nullptr;
    // Null is a valid result: ApplyAlertLook accepts it and leaves the alert as it was.
    if (element == nullptr)
        return nullptr;
    return std::make_unique<ManagePopupLookAndFeel> (skin, *element, windowColours);
}

// Pressed wins over hovered, and disabled is applied on top of either. A channel of 60 becomes 42
// when pressed (60 * 0.714) and 92 when hovered (255 - 195 * 0.833), both truncated. Only
// disabling changes the alpha.
juce::Colour ManagePopupLookAndFeel::ButtonFill (juce::Colour c, bool buttonDown, bool mouseOver, bool enabled)
{
    const auto channel = [&] (juce::uint8 v) -> juce::uint8
    {
        if (buttonDown)
            return (juce::uint8) (v * 0.71428573f);
        // Shrinks the distance to 255, so the result cannot leave the byte range: 0 becomes 42 and
        // 255 stays 255.
        if (mouseOver)
            return (juce::uint8) (255.0f - (255 - v) * 0.8333333f);
        return v;
    };
    c = juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
    return enabled ? c : ScaleAlpha (c, 0.5);
}

void ManagePopupLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                                   const juce::Colour& backgroundColour, bool mouseOver,
                                                   bool buttonDown)
{
    // The half-pixel inset puts the 1-pixel outline on whole pixels: a width of 80 gives a path
    // from 0.5 to 79.5, stroked from 0 to 80. The clamp stops an empty button from giving a
    // negative size.
    const juce::Rectangle<float> r (0.5f, 0.5f, (float) std::max (button.getWidth() - 1, 0),
                                    (float) std::max (button.getHeight() - 1, 0));
    g.setColour (ButtonFill (backgroundColour, buttonDown, mouseOver, button.isEnabled()));
    g.fillRoundedRectangle (r, 4.0f);
    g.setColour (button.hasKeyboardFocus (true) ? m_buttonFocus : m_buttonBorder);
    g.drawRoundedRectangle (r, 4.0f, 1.0f);
}

void ManagePopupLookAndFeel::drawTickBox (juce::Graphics& g, juce::Component& component, float x, float y, float w,
                                          float h, bool ticked, bool enabled, bool highlighted, bool)
{
    const double f = enabled ? 1.0 : 0.5;
    const juce::Rectangle<float> inner (x + 1.0f, y + 1.0f, std::max (w - 2.0f, 0.0f), std::max (h - 2.0f, 0.0f));
    g.setColour (ScaleAlpha (m_checkFill, f));
    g.fillRoundedRectangle (inner, 2.0f);
    // Asked of the component, so a colour set on one toggle wins over the look-and-feel's.
    g.setColour (ScaleAlpha (component.findColour (juce::ToggleButton::textColourId), f));
    g.drawRoundedRectangle (inner, 2.0f, highlighted ? 1.5f : 1.0f);
    if (! ticked)
        return;
    // Maps fractions of the inner box to pixels, so the tick scales with it: in a 16-pixel inner
    // box, u = 0.25 lies 4 pixels from the left.
    const auto at = [&] (float u, float v)
    { return juce::Point<float> (inner.getX() + u * inner.getWidth(), inner.getY() + v * inner.getHeight()); };
    juce::Path tick;
    tick.startNewSubPath (at (0.22f, 0.52f));
    tick.lineTo (at (0.42f, 0.72f));
    tick.lineTo (at (0.78f, 0.28f));
    // The disabled tick has its own colour id with the alpha already lowered, so ScaleAlpha is not
    // applied again.
    g.setColour (component.findColour (enabled ? juce::ToggleButton::tickColourId
                                               : juce::ToggleButton::tickDisabledColourId));
    g.strokePath (tick, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void ManagePopupLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.fillAll (findColour (juce::PopupMenu::backgroundColourId));
    // PopupMenu has no colour id for an outline, hence the member. It is drawn after the fill,
    // which would cover it.
    g.setColour (m_menuOutline);
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height), 1.0f);
}

void ApplyAlertLook (ManagePopupLookAndFeel* lookAndFeel, const MANAGE_POPUP_COLOURS& colours,
                     juce::AlertWindow& alert, const juce::String& buttonName)
{
    if (lookAndFeel == nullptr)
        return;
    // The alert does not take ownership; the look-and-feel must stay alive for as long as the
    // alert uses it.
    alert.setLookAndFeel (lookAndFeel);
    if (buttonName.isEmpty())
        return;
    // Searches the children present now, so the buttons must be added before this call. The name
    // must match exactly, case included; without a match the alert keeps plain buttons.
    for (auto* child : alert.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getName() == buttonName)
        {
            // Set on the button itself, which overrides the look-and-feel for this one and leaves
            // its neighbours alone.
            button->setColour (juce::TextButton::buttonColourId, colours.primaryButtonFill);
            button->setColour (juce::TextButton::textColourOffId, colours.primaryButtonText);
            button->setColour (juce::TextButton::textColourOnId, colours.primaryButtonText);
            return;
        }
}
