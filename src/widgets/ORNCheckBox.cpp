/*
 * Builds check boxes from skin XML or from a property record, then measures and paints them.
 * ReadProperties fills a record that Create turns into a box, while CreateFromSkin goes from XML
 * to box in one step and reads fewer settings. Both routes keep the record in m_style and copy its
 * colours into the component's colour table. Painting takes font, layout and opacity from m_style
 * but asks findColour for colours, so a later setColour wins over the record. ComputeLayout serves
 * both measuring and painting, which keeps the two in step.
 */
#include "widgets/ORNCheckBox.h"

#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"
#include "widgets/RectShape.h"

#include <cmath>

namespace A = SkinAttributes;

ORNCheckBox::ORNCheckBox (const juce::String& text)
    : juce::ToggleButton (text)
{
}

void ORNCheckBox::ReadProperties (const SkinManager* skin, const juce::XmlElement* element, CHECKBOX_PROPERTIES* properties)
{
    // A null record is ignored; with a null skin or element the caller still gets a record reset
    // to its defaults.
    if (properties == nullptr)
        return;
    auto& p = *properties;
    // Resetting first keeps values from an earlier read out of a reused record.
    p = CHECKBOX_PROPERTIES();
    if (skin == nullptr || element == nullptr)
        return;

    const auto& e = *element;
    if (A::Has (e, "bounds"))
        p.bounds = ParseRectangle (e.getStringAttribute ("bounds"));
    p.text = e.getStringAttribute ("text");
    p.tooltip = e.getStringAttribute ("toolTip");
    p.maxLines = A::Int (e, "maxLines", 1);
    if (A::Has (e, "font"))
        p.font = A::Font (*skin, e.getStringAttribute ("font"), p.font);
    p.fontSize = A::Int (e, "fontSize", 0);
    p.focusedOutlineColour = A::Colour (e, "focusedOutlineColor", p.focusedOutlineColour);
    p.textColour = A::Colour (e, "textColor", p.textColour);
    p.buttonColour = A::Colour (e, "buttonColor", p.buttonColour);
    // The fallback is the text colour read just above, so textColor has to be read before
    // tickColor.
    p.tickColour = A::Colour (e, "tickColor", p.textColour);
    p.tickDisabledColour = A::Colour (e, "tickDisabledColor", p.tickDisabledColour);
    p.squareTickBox = A::Bool (e, "squareTickBox", false);
    p.leftTickBox = A::Bool (e, "leftTickBox", true);
    p.justification = JustificationFromSkinName (e.getStringAttribute ("textJustify"));
}

// Toggle buttons have no colour ids of their own for the focus outline and the box fill, so ids of
// the text editor and text button are borrowed; paintButton looks them up under the same ids.
void ORNCheckBox::InstallColours (const CHECKBOX_PROPERTIES& p)
{
    setColour (juce::ToggleButton::textColourId, p.textColour);
    setColour (juce::ToggleButton::tickColourId, p.tickColour);
    setColour (juce::ToggleButton::tickDisabledColourId, p.tickDisabledColour);
    setColour (juce::TextEditor::focusedOutlineColourId, p.focusedOutlineColour);
    setColour (juce::TextButton::buttonColourId, p.buttonColour);
}

std::unique_ptr<ORNCheckBox> ORNCheckBox::Create (const CHECKBOX_PROPERTIES& p)
{
    auto box = std::make_unique<ORNCheckBox> (p.text);
    // The style must be stored before the width is measured, because GetTextSize works from
    // m_style.
    box->m_style = p;
    box->setBounds (p.bounds);
    // A width of zero asks for a fitted box: tick box plus text width, with the height from the
    // record kept.
    if (p.bounds.getWidth() == 0)
    {
        int tick = 0, text = 0;
        box->GetTextSize (tick, text);
        box->setSize (tick + text, box->getHeight());
    }
    box->InstallColours (p);
    box->setTooltip (p.tooltip);
    box->setWantsKeyboardFocus (true);
    return box;
}

// Returns null without a skin or element. Settings not read here keep the record's defaults: a
// tick box on the left drawn by the look-and-feel, and one line of text. The width is not fitted
// to the text.
std::unique_ptr<ORNCheckBox> ORNCheckBox::CreateFromSkin (const SkinManager* skin, const juce::XmlElement* element)
{
    if (skin == nullptr || element == nullptr)
        return nullptr;

    const auto& e = *element;
    CHECKBOX_PROPERTIES p;
    p.font = A::Font (*skin, e.getStringAttribute ("font"), p.font);
    p.fontSize = A::Int (e, "fontSize", 0);
    p.disabledOpacity = (float) A::Real (e, "disabledOpacity", 0.5);
    p.text = e.getStringAttribute ("text");

    auto box = std::make_unique<ORNCheckBox> (p.text);
    box->m_style = p;
    box->setBounds (A::ReadBounds (e));
    box->InstallColours (p);
    // These overrides must follow InstallColours, which would otherwise write the defaults over
    // them. An absent attribute leaves the default, so fontColor alone does not change the tick
    // colour, unlike textColor in ReadProperties.
    if (A::Has (e, "fontColor"))
        box->setColour (juce::ToggleButton::textColourId, A::Colour (e, "fontColor"));
    if (A::Has (e, "focusedOutlineColor"))
        box->setColour (juce::TextEditor::focusedOutlineColourId, A::Colour (e, "focusedOutlineColor"));
    if (A::Has (e, "buttonColor"))
        box->setColour (juce::TextButton::buttonColourId, A::Colour (e, "buttonColor"));
    if (A::Has (e, "tickColor"))
        box->setColour (juce::ToggleButton::tickColourId, A::Colour (e, "tickColor"));
    box->setWantsKeyboardFocus (true);
    return box;
}

void ORNCheckBox::ComputeLayout (juce::Rectangle<float>& tickBox, juce::Rectangle<int>& textArea) const
{
    const float H = (float) getHeight(), W = (float) getWidth();
    const auto font = m_style.font.withHeight ((float) m_style.fontSize);
    const auto text = getButtonText();
    // The width is rounded up to whole pixels so the last glyph keeps its room. Empty text takes
    // no width, not even that of the three blanks.
    const int T = text.isEmpty() ? 0 : (int) std::ceil (font.getStringWidthFloat (text + "   "));
    const float b = m_style.squareTickBox ? (float) m_style.fontSize : 1.1f * (float) m_style.fontSize;

    // With font size 10 and height 20, a square box is 10 wide at (2, 5) with text from x = 18;
    // the other kind is 11 wide at (4, 4.5) with text from x = 16.
    if (m_style.leftTickBox)
    {
        tickBox = { m_style.squareTickBox ? 2.0f : 4.0f, (H - b) / 2.0f, b, b };
        textArea = { (int) (b + (m_style.squareTickBox ? 8.0f : 5.0f)), 0, T, getHeight() };
    }
    else
    {
        textArea = { 0, 0, T, getHeight() };
        tickBox = { W - b - 2.0f, (H - b) / 2.0f, b, b };
    }
}

void ORNCheckBox::GetTextSize (int& tickBoxSize, int& textWidth) const
{
    juce::Rectangle<float> tick;
    juce::Rectangle<int> text;
    // The component's current size affects positions and the text height but neither result, so
    // this works before the box has a width.
    ComputeLayout (tick, text);
    tickBoxSize = juce::roundToInt (tick.getWidth());
    textWidth = text.getWidth();
}

void ORNCheckBox::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const bool enabled = isEnabled();
    if (hasKeyboardFocus (true))
    {
        g.setColour (findColour (juce::TextEditor::focusedOutlineColourId));
        g.drawRect (getLocalBounds(), 1);
    }

    juce::Rectangle<float> tickBox;
    juce::Rectangle<int> textArea;
    ComputeLayout (tickBox, textArea);
    const auto textColour = findColour (juce::ToggleButton::textColourId);

    if (m_style.squareTickBox)
    {
        RECT_SHAPE shape;
        shape.bounds = tickBox;
        shape.radius = 2.0f;
        const auto button = findColour (juce::TextButton::buttonColourId);
        // withAlpha replaces the button colour's own alpha, here with 153 of 255, or 60 percent.
        shape.fillColor = enabled ? button : button.withAlpha ((juce::uint8) 0x99);
        shape.strokeColor = textColour;
        // Being disabled outranks hovering and pressing, so a disabled box keeps the thinnest
        // outline under the mouse.
        shape.stroke = ! enabled ? 0.3f : (highlighted || down) ? 1.1f : 0.5f;
        DrawRectShape (g, shape);

        if (getToggleState())
        {
            juce::Path tick;
            // The tick is laid out in a 9 by 9 space and stretched to the box: at 18 pixels, the
            // point (3, 7) lands 6 right and 14 down from the box's corner. The outline is made
            // before the transform, so its thickness grows with the box too.
            tick.startNewSubPath (1.5f, 3.0f);
            tick.lineTo (3.0f, 7.0f);
            tick.lineTo (7.0f, 1.0f);
            const auto transform = juce::AffineTransform::scale (tickBox.getWidth() / 9.0f, tickBox.getHeight() / 9.0f)
                                       .translated (tickBox.getX(), tickBox.getY());
            juce::Path stroked;
            juce::PathStrokeType (2.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt).createStrokedPath (stroked, tick);
            g.setColour (findColour (enabled ? juce::ToggleButton::tickColourId : juce::ToggleButton::tickDisabledColourId));
            g.fillPath (stroked, transform);
        }
    }
    else
    {
        getLookAndFeel().drawTickBox (g, *this, tickBox.getX(), tickBox.getY(), tickBox.getWidth(), tickBox.getHeight(),
                                      getToggleState(), enabled, highlighted, down);
    }

    // Multiplying keeps a translucent text colour in proportion: alpha 0.8 at opacity 0.5 becomes
    // 0.4.
    g.setColour (enabled ? textColour : textColour.withMultipliedAlpha (m_style.disabledOpacity));
    g.setFont (m_style.font.withHeight ((float) m_style.fontSize));
    // A minimum scale of 1 stops JUCE from squeezing the glyphs to make long text fit.
    g.drawFittedText (getButtonText(), textArea, m_style.justification, m_style.maxLines, 1.0f);
}
