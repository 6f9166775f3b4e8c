/*
 * Reads a button's look from a skin element, stores it per state and paints the set that fits the
 * moment. Settings travel in a PAINTED_BUTTON_PROPERTIES struct: ReadProperties fills one for
 * Create, while CreateSkinPaintedButton fills its own and adds a second label font. Both ways lead
 * through SetProperties, which ignores a struct not marked valid. Presses, keys, focus and clicks
 * become notifications to listeners. A click on a toggle button only requests a value; ShowValue
 * changes the state that is drawn.
 */
#include "widgets/ORNPaintedButton.h"

#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"

#include <cmath>

namespace A = SkinAttributes;

ORNPaintedButton::ORNPaintedButton (int x, int y, int width, int height)
    : juce::Button ({})
{
    m_paramName = "<No Label>";
    setBounds (x, y, width, height);
    setWantsKeyboardFocus (true);
}

ORNPaintedButton::~ORNPaintedButton() = default;

//==============================================================================
void ORNPaintedButton::ReadProperties (const SkinManager* skin, const juce::XmlElement* element,
                                       PAINTED_BUTTON_PROPERTIES* properties)
{
    if (properties == nullptr)
        return;

    auto& p = *properties;
    // The struct is reset before the skin and element are checked, so a reused one keeps nothing
    // from an earlier element even when either is missing.
    p = PAINTED_BUTTON_PROPERTIES();
    p.opacityNormal = p.opacityDown = 1.0f;
    p.alphaEnabled = p.alphaDisabled = 1.0f;

    if (skin == nullptr || element == nullptr)
        return;

    const auto& e = *element;
    p.bounds = A::ReadBounds (e);
    p.toggleMode = A::Bool (e, "toggleMode", false);
    p.toolTip = A::Text (e, "toolTip");
    p.accessibilityLabel = A::Text (e, "accessibilityLabel");

    // "radius" wins over "buttonCornerSize"; with neither, the struct's own default stays.
    if (A::Has (e, "radius"))
        p.radius = (float) A::Real (e, "radius");
    else if (A::Has (e, "buttonCornerSize"))
        p.radius = (float) A::Real (e, "buttonCornerSize");

    p.borderThickness = (float) A::Real (e, "borderThickness", 0.0);

    // A colour that is absent or empty leaves its field as it is; the normal
    // colour of a group fills every state, an over colour turns the over look on.
    auto colour = [&] (const char* name, std::initializer_list<juce::Colour*> targets, bool setsOver = false)
    {
        if (! A::Has (e, name))
            return;
        for (auto* target : targets)
            *target = A::Colour (e, name);
        if (setsOver)
            p.overColoursGiven = true;
    };

    // The normal colour has to be read first in each group: it writes the over and down fields too
    // and would wipe out their own values if it came later.
    colour ("borderNormalColor", { &p.borderNormalColor, &p.borderOverColor, &p.borderDownColor });
    colour ("borderOverColor", { &p.borderOverColor }, true);
    colour ("borderDownColor", { &p.borderDownColor });

    // The gradient flags follow the same order: the normal flag sets all three states, then the
    // down and over flags may change their own.
    if (A::Has (e, "fillNormalGradient"))
        p.fillNormalGradient = p.fillOverGradient = p.fillDownGradient = A::Bool (e, "fillNormalGradient");
    if (A::Has (e, "fillDownGradient"))
        p.fillDownGradient = A::Bool (e, "fillDownGradient");
    if (A::Has (e, "fillOverGradient"))
        p.fillOverGradient = A::Bool (e, "fillOverGradient");

    colour ("fillNormalColor1", { &p.fillNormalColor1, &p.fillOverColor1, &p.fillDownColor1 });
    colour ("fillOverColor1", { &p.fillOverColor1 }, true);
    colour ("fillDownColor1", { &p.fillDownColor1 });
    colour ("fillNormalColor2", { &p.fillNormalColor2, &p.fillOverColor2, &p.fillDownColor2 });
    colour ("fillOverColor2", { &p.fillOverColor2 }, true);
    colour ("fillDownColor2", { &p.fillDownColor2 });
    colour ("labelNormalColor", { &p.labelNormalColor, &p.labelOverColor, &p.labelDownColor });
    colour ("labelOverColor", { &p.labelOverColor }, true);
    colour ("labelDownColor", { &p.labelDownColor });

    p.labelText = e.getStringAttribute ("labelText");
    if (A::Has (e, "labelFont"))
        p.labelFont = A::Font (*skin, e.getStringAttribute ("labelFont"), p.labelFont);
    if (A::Has (e, "labelJustify"))
        p.labelJustify = JustificationFromSkinName (e.getStringAttribute ("labelJustify"));
    p.labelFontSize = (float) A::Real (e, "labelFontSize", 0.0);
    if (A::Has (e, "labelBounds"))
        p.labelBounds = ParseRectangle (e.getStringAttribute ("labelBounds"));
    if (A::Has (e, "labelLineCount"))
        p.labelLineCount = A::Int (e, "labelLineCount");

    auto drawable = [&] (const char* name) -> const juce::Drawable*
    {
        return A::Has (e, name) ? skin->GetDrawable (e.getStringAttribute (name), false) : nullptr;
    };
    // The struct only borrows these drawables. SetImages makes the button's own copies, so they
    // need to live until SetProperties has run.
    p.imageNormal = drawable ("imageNormal");
    p.imageOver = drawable ("imageOver");
    p.imageDown = drawable ("imageDown");
    if (A::Has (e, "imageBounds"))
        p.imageBounds = ParseRectangleFloat (e.getStringAttribute ("imageBounds"));

    p.useOpacity = A::Bool (e, "useOpacity", false);
    p.opacityNormal = (float) A::Real (e, "opacityNormal", 1.0);
    p.opacityDown = (float) A::Real (e, "opacityDown", 1.0);
    p.opacityOver = (float) A::Real (e, "opacityOver", 1.0);
    p.useAlpha = A::Bool (e, "useAlpha", false);
    // An absent alpha reads as 0, which is fully transparent, so a skin that turns on useAlpha has
    // to give both values.
    p.alphaEnabled = (float) A::Real (e, "alphaEnabled", 0.0);
    p.alphaDisabled = (float) A::Real (e, "alphaDisabled", 0.0);
    p.useFocusRect = A::Bool (e, "useFocusRect", false);
    p.mouseOverChangesLabelOnly = A::Bool (e, "mouseOverChangesLabelOnly", false);

    // Pressed colours are copies of the over colours unless the skin gives them.
    p.borderPressedColor = p.borderOverColor;
    p.fillPressedColor = p.fillOverColor1;
    p.labelPressedColor = p.labelOverColor;
    for (auto [name, target] : { std::pair { "borderPressedColor", &p.borderPressedColor },
                                 std::pair { "fillPressedColor", &p.fillPressedColor },
                                 std::pair { "labelPressedColor", &p.labelPressedColor } })
    {
        if (A::Has (e, name))
        {
            *target = A::Colour (e, name);
            // One given colour turns on the pressed look as a whole; the colours not given stay
            // copies of the over ones.
            p.pressedColoursGiven = true;
        }
    }

    p.overWhenToggledOn = A::Bool (e, "overWhenToggledOn", true);
    // Set only once everything is read, because Create and SetProperties turn away a struct
    // without it.
    p.valid = true;
}

void ORNPaintedButton::SetProperties (const PAINTED_BUTTON_PROPERTIES& p)
{
    if (! p.valid)
        return;

    setToggleable (p.toggleMode);

    // Kept in the order normal, down, over, which ChooseLook reads by number; a value such as 1.5
    // is cut to 1.
    const float opacities[3] { juce::jlimit (0.0f, 1.0f, p.opacityNormal), juce::jlimit (0.0f, 1.0f, p.opacityDown),
                               juce::jlimit (0.0f, 1.0f, p.opacityOver) };
    m_useOpacity = p.useOpacity;
    std::copy (std::begin (opacities), std::end (opacities), m_opacity);

    m_useAlpha = p.useAlpha;
    m_enabledAlpha = p.alphaEnabled;
    m_disabledAlpha = p.alphaDisabled;

    m_cornerSize = p.radius;
    m_borderThickness = p.borderThickness;
    m_borderColours[normal] = p.borderNormalColor;
    m_borderColours[down] = p.borderDownColor;

    // Every state starts with a plain fill here; the gradient lines further down then replace
    // those that need one.
    m_normalFill.gradient = m_downFill.gradient = false;
    m_normalFill.colour1 = p.fillNormalColor1;
    m_downFill.colour1 = p.fillDownColor1;

    m_labelColours[normal] = p.labelNormalColor;
    m_labelColours[down] = p.labelDownColor;

    m_labelFont = p.labelFont;
    m_labelFontHeight = p.labelFontSize;
    m_labelJustification = p.labelJustify;

    SetParamName (p.labelText);
    SetImages (p.imageNormal, p.imageDown, p.imageOver, p.imageBounds);

    // Empty label bounds are not stored. While m_labelBounds is empty, paintButton uses the area
    // inside the border.
    if (p.labelBounds.getWidth() > 0 && p.labelBounds.getHeight() > 0)
        m_labelBounds = p.labelBounds;

    if (p.overColoursGiven)
    {
        m_borderColours[over] = p.borderOverColor;
        m_overFill.colour1 = p.fillOverColor1;
        m_overFill.gradient = false;
        m_labelColours[over] = p.labelOverColor;
        // Outside opacity mode, ChooseLook uses the over set only with this flag; without it,
        // hovering changes no colours.
        m_useOverColours = true;
    }

    // A gradient fill replaces the plain colour of its state whole.
    if (p.fillNormalGradient)
        m_normalFill = { true, p.fillNormalColor1, p.fillNormalColor2 };
    if (p.fillDownGradient)
        m_downFill = { true, p.fillDownColor1, p.fillDownColor2 };
    if (p.fillOverGradient)
        m_overFill = { true, p.fillOverColor1, p.fillOverColor2 };

    m_showFocusRect = p.useFocusRect;
    m_overChangesLabelOnly = p.mouseOverChangesLabelOnly;

    if (p.pressedColoursGiven)
    {
        // The order border, fill, label is what ChooseLook expects when it builds the pressed
        // look.
        m_pressedColours[0] = p.borderPressedColor;
        m_pressedColours[1] = p.fillPressedColor;
        m_pressedColours[2] = p.labelPressedColor;
        m_usePressedColours = true;
    }

    m_overWhenToggledOn = p.overWhenToggledOn;
    setTooltip (p.toolTip);
    SetDisplayName (p.accessibilityLabel);
    m_labelMaxLines = p.labelLineCount;
    repaint();
}

std::unique_ptr<ORNPaintedButton> ORNPaintedButton::Create (const PAINTED_BUTTON_PROPERTIES& p)
{
    if (! p.valid)
        return nullptr;

    auto button = std::make_unique<ORNPaintedButton> (p.bounds.getX(), p.bounds.getY(), p.bounds.getWidth(), p.bounds.getHeight());
    button->SetProperties (p);
    button->UpdateAccessibilityTitle();
    return button;
}

std::unique_ptr<ORNPaintedButton> CreateSkinPaintedButton (const SkinManager* skin, const juce::XmlElement* element)
{
    // A second reader beside ReadProperties, with its own defaults: an absent over or down colour
    // takes the normal one of its group, and an absent normal colour is transparent. It does not
    // read images, label bounds or pressed colours, so a new attribute may have to be added in
    // both readers.
    if (skin == nullptr || element == nullptr)
        return nullptr;

    const auto& e = *element;
    PAINTED_BUTTON_PROPERTIES p;
    // SetProperties would return without doing anything if this were not set.
    p.valid = true;
    p.toolTip = A::Text (e, "toolTip");
    p.bounds = A::ReadBounds (e);
    p.toggleMode = A::Bool (e, "toggleMode", false);
    p.radius = (float) A::Real (e, "buttonCornerSize", 0.0);
    p.borderThickness = (float) A::Real (e, "borderThickness", 0.0);

    p.borderNormalColor = A::Colour (e, "borderNormalColor", juce::Colour (0x00000000));
    p.borderOverColor = A::Colour (e, "borderOverColor", p.borderNormalColor);
    p.borderDownColor = A::Colour (e, "borderDownColor", p.borderNormalColor);

    p.fillNormalGradient = A::Bool (e, "fillNormalGradient", false);
    p.fillDownGradient = A::Bool (e, "fillDownGradient", false);
    p.fillOverGradient = A::Bool (e, "fillOverGradient", false);
    p.fillNormalColor1 = A::Colour (e, "fillNormalColor1", juce::Colour (0x00000000));
    p.fillNormalColor2 = A::Colour (e, "fillNormalColor2", juce::Colour (0x00000000));
    p.fillOverColor1 = A::Colour (e, "fillOverColor1", p.fillNormalColor1);
    p.fillDownColor1 = A::Colour (e, "fillDownColor1", p.fillNormalColor1);
    p.fillOverColor2 = A::Colour (e, "fillOverColor2", p.fillNormalColor2);
    p.fillDownColor2 = A::Colour (e, "fillDownColor2", p.fillNormalColor2);

    p.labelNormalColor = A::Colour (e, "labelNormalColor", juce::Colour (0x00000000));
    p.labelOverColor = A::Colour (e, "labelOverColor", p.labelNormalColor);
    p.labelDownColor = A::Colour (e, "labelDownColor", p.labelNormalColor);

    // The over fields already hold fallback colours, so only the presence of an attribute can tell
    // whether the skin wants an over look.
    for (auto* name : { "borderOverColor", "fillOverColor1", "fillOverColor2", "labelOverColor" })
        if (A::Has (e, name))
            p.overColoursGiven = true;

    p.labelText = e.getStringAttribute ("labelText");
    const juce::Font defaultFont;
    p.labelFont = A::Has (e, "labelFont") ? A::Font (*skin, e.getStringAttribute ("labelFont"), defaultFont) : defaultFont;
    const auto secondary = A::Has (e, "labelFontSecondary")
                               ? A::Font (*skin, e.getStringAttribute ("labelFontSecondary"), defaultFont)
                               : defaultFont;
    p.labelJustify = A::Has (e, "labelJustify") ? JustificationFromSkinName (e.getStringAttribute ("labelJustify"))
                                                      : juce::Justification (36);
    p.labelFontSize = (float) A::Real (e, "labelFontSize", 0.0);

    p.useOpacity = A::Bool (e, "useOpacity", false);
    p.opacityNormal = (float) A::Real (e, "opacityNormal", 1.0);
    p.opacityDown = (float) A::Real (e, "opacityDown", 1.0);
    p.opacityOver = (float) A::Real (e, "opacityOver", 1.0);
    p.useAlpha = A::Bool (e, "useAlpha", false);
    p.alphaEnabled = (float) A::Real (e, "alphaEnabled", 0.0);
    p.alphaDisabled = (float) A::Real (e, "alphaDisabled", 0.0);
    p.useFocusRect = A::Bool (e, "useFocusRect", false);

    auto button = std::make_unique<ORNPaintedButton> (p.bounds.getX(), p.bounds.getY(), p.bounds.getWidth(), p.bounds.getHeight());
    button->SetProperties (p);
    // SetProperties fills only m_labelFont. These two are what UseSecondaryFont switches between,
    // and the page bar uses that switch to mark the current page.
    button->m_primaryFont = p.labelFont;
    button->m_secondaryFont = secondary;
    return button;
}

//==============================================================================
void ORNPaintedButton::SetImages (const juce::Drawable* normalImage, const juce::Drawable* downImage,
                                  const juce::Drawable* overImage, juce::Rectangle<float> bounds)
{
    // Each image is copied, so the button owns what it draws and the caller keeps its drawables; a
    // null image leaves that state without a picture.
    auto copy = [] (const juce::Drawable* d) { return d != nullptr ? d->createCopy() : nullptr; };
    m_images[down].reset();
    m_images[over].reset();
    m_images[normal].reset();
    m_images[normal] = copy (normalImage);
    m_images[over] = copy (overImage);
    m_images[down] = copy (downImage);
    m_imageBounds = bounds;
    repaint();
}

void ORNPaintedButton::UseSecondaryFont (bool secondary)
{
    // Only the typeface and style change with the font; paintButton sets the height from
    // m_labelFontHeight either way.
    m_labelFont = secondary ? m_secondaryFont : m_primaryFont;
    repaint();
}

void ORNPaintedButton::ShowValue (int32_t value, uint16_t, const juce::String&)
{
    // Showing a value is not a click, so the state changes without telling the button's listeners.
    setToggleState (value != 0, juce::dontSendNotification);
    UpdateAccessibilityTitle();
}

void ORNPaintedButton::UpdateAccessibilityTitle()
{
    // Only a toggle button has a value to announce; for a plain one the text stays empty.
    const juce::String valueText = isToggleable() ? (getToggleState() ? "On" : "Off") : "";
    if (valueText != m_valueText)
        m_valueText = valueText;
    ORNEffectParam_Impl::UpdateAccessibilityTitle();
}

void ORNPaintedButton::ParamNameChanged()
{
    UpdateAccessibilityTitle();
    repaint();
}

//==============================================================================
void ORNPaintedButton::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu() && isEnabled())
    {
        // Counts pop-up presses so that clicked() can tell which of them a click came from.
        ++m_popupPresses;
        // The modifier request needs both the feature enabled and a modifier present; otherwise
        // the press asks for the context menu.
        NotifyListeners ((m_modifierCodeEnabled && m_hasModifier) ? kNotifyModifierRequest : kNotifyContextMenu, false, 0);
    }

    // A pop-up press still presses the button, so its release clicks too.
    juce::Button::mouseDown (e);
}

void ORNPaintedButton::enablementChanged()
{
    if (m_useAlpha)
    {
        const float alpha = juce::jlimit (0.0f, 1.0f, isEnabled() ? m_enabledAlpha : m_disabledAlpha);
        // Rounded to a whole step of 255: an alpha of 0.5 becomes 128 / 255, about 0.502.
        setAlpha ((float) juce::roundToInt (alpha * 255.0f) / 255.0f);
    }
    juce::Button::enablementChanged();
    repaint();
}

bool ORNPaintedButton::keyPressed (const juce::KeyPress& key)
{
    // Return works as a click, and M asks for the modifier if there is one. Other keys return
    // false, which lets JUCE offer them to the parent components.
    if (! isEnabled())
        return false;

    if (key.isKeyCode (juce::KeyPress::returnKey))
    {
        triggerClick();
        return true;
    }

    const auto c = key.getTextCharacter();
    const auto code = key.getKeyCode();
    // The letter may arrive as text, as a key code or as both, so each is tested in upper and
    // lower case.
    const bool isM = c == 'M' || c == 'm' || code == 'M' || code == 'm';
    if (isM && ! key.getModifiers().isCommandDown() && m_hasModifier)
    {
        NotifyListeners (kNotifyModifierRequest, false, 0);
        return true;
    }
    return false;
}

void ORNPaintedButton::focusGained (FocusChangeType cause)
{
    // Focus given directly by code is not reported, only focus the user moved with the mouse or
    // the Tab key.
    if (cause == focusChangedByMouseClick || cause == focusChangedByTabKey)
        NotifyListeners (kNotifyFocus, false, 0);
    juce::Button::focusGained (cause);
}

// JUCE delivers a click to this overload, which hands on to the plain one. The stored number is
// the count of the pop-up press behind the click, so a click from the third such press stores 3
// and an ordinary click stores 0.
void ORNPaintedButton::clicked (const juce::ModifierKeys& modifiers)
{
    // A release carries the buttons that were down.
    m_popupPressClicked = modifiers.isPopupMenu() ? m_popupPresses : 0;
    clicked();
}

void ORNPaintedButton::clicked()
{
    // The shown state waits for the owner's confirmation; only the request flips.
    if (isToggleable())
        m_requestedValue = ! getToggleState();
    // A toggle button shown as off sends 1 and stays off until ShowValue is called. A second click
    // before that sends 1 again, because the request is worked out from the shown state and not
    // from the last request.
    NotifyListeners (kNotifyActivated, false, m_requestedValue ? 1 : 0);
    UpdateAccessibilityTitle();
}

//==============================================================================
ORNPaintedButton::Look ORNPaintedButton::ChooseLook (bool isOverNow, bool pressed) const
{
    // Collects border, fill and label of one state at full opacity; only opacity mode lowers that
    // value.
    auto set = [this] (int state) { return Look { m_borderColours[state], state == normal ? m_normalFill : state == over ? m_overFill : m_downFill, m_labelColours[state], 1.0f }; };
    // Border and fill stay those of the base state, and only the label takes its over colour.
    auto labelOnlyOver = [&] (int base)
    {
        auto look = set (base);
        look.label = m_labelColours[over];
        return look;
    };

    const bool toggle = isToggleable();
    const bool on = getToggleState();

    // Opacity mode keeps the normal colours in every state and changes only the strength of the
    // fill. A toggle button then follows its on state alone, while a plain one puts pressed before
    // hovered.
    if (m_useOpacity)
    {
        auto look = set (normal);
        if (toggle)
            look.opacity = on ? m_opacity[1] : m_opacity[0];
        else
            look.opacity = pressed ? m_opacity[1] : isOverNow ? m_opacity[2] : m_opacity[0];
        return look;
    }

    // The order of these tests is the priority: pressed, hovered while on, on, hovered while off,
    // off. With m_overWhenToggledOn false, an on button falls through to the down look under the
    // mouse.
    if (toggle)
    {
        if (pressed && m_usePressedColours)
            return Look { m_pressedColours[0], Fill { false, m_pressedColours[1], m_pressedColours[1] }, m_pressedColours[2], 1.0f };
        if (on && isOverNow && m_useOverColours && m_overWhenToggledOn)
            return m_overChangesLabelOnly ? labelOnlyOver (down) : set (over);
        if (on)
            return set (down);
        if (isOverNow && m_useOverColours)
            return m_overChangesLabelOnly ? labelOnlyOver (normal) : set (over);
        return set (normal);
    }

    // The pressed colours serve toggle buttons only; a plain button shows its down look while
    // held.
    if (pressed)
        return set (down);
    if (isOverNow && m_useOverColours)
        return m_overChangesLabelOnly ? labelOnlyOver (normal) : set (over);
    return set (normal);
}

juce::Colour ORNPaintedButton::FocusRectColour (juce::Colour c)
{
    // Weighs the channels by how bright they look, to give a ring that stands out from the fill:
    // yellow gives about 0.97 and a black ring, pure blue about 0.26 and a white one.
    const float brightness = std::sqrt (0.241f * c.getFloatRed() * c.getFloatRed() + 0.691f * c.getFloatGreen() * c.getFloatGreen()
                                        + 0.068f * c.getFloatBlue() * c.getFloatBlue());
    return brightness >= 0.5f ? juce::Colours::black : juce::Colours::white;
}

void ORNPaintedButton::paintButton (juce::Graphics& g, bool highlighted, bool pressed)
{
    const auto look = ChooseLook (highlighted, pressed);
    const float w = (float) getWidth(), h = (float) getHeight(), t = m_borderThickness;
    // A negative corner size asks for square corners; 0 still takes the rounded calls, with a
    // radius of 0.
    const bool rounded = m_cornerSize >= 0.0f;

    // The border is not a stroke: the whole area is filled with its colour and the body is laid on
    // top, so a translucent fill lets the border colour show through.
    g.setColour (look.border);
    if (rounded)
        g.fillRoundedRectangle (0.0f, 0.0f, w, h, m_cornerSize);
    else
        g.fillRect (0.0f, 0.0f, w, h);

    // The clamp stops a thick border from turning the body inside out: a 10-point width with a
    // border of 6 gives 0, not -2.
    const juce::Rectangle<float> body (t, t, juce::jmax (w - 2.0f * t, 0.0f), juce::jmax (h - 2.0f * t, 0.0f));
    juce::FillType fill = look.fill.gradient
                              ? juce::FillType (juce::ColourGradient (look.fill.colour1, 0.0f, 0.0f, look.fill.colour2, 0.0f, h - 2.0f * t, false))
                              : juce::FillType (look.fill.colour1);
    // Multiplied in, so that a fill colour that is already translucent keeps its own alpha as
    // well.
    if (m_useOpacity)
        fill.setOpacity (fill.getOpacity() * look.opacity);
    g.setFillType (fill);
    if (! body.isEmpty())
    {
        // The inner radius shrinks by the border thickness, so a corner of 6 with a border of 2
        // gets 4 and the border keeps an even width around the bend.
        if (rounded)
            g.fillRoundedRectangle (body, juce::jmax (m_cornerSize - t, 0.0f));
        else
            g.fillRect (body);
    }

    const bool on = getToggleState();
    // A toggle button's picture follows its on state and ignores hover and press. There is no
    // fallback: a state without a picture draws none.
    const juce::Drawable* image = isToggleable() ? m_images[on ? down : normal].get()
                                  : pressed      ? m_images[down].get()
                                  : highlighted  ? m_images[over].get()
                                                 : m_images[normal].get();
    if (image != nullptr)
        image->drawWithin (g, m_imageBounds, juce::RectanglePlacement::stretchToFit, getAlpha());

    g.setColour (look.label);
    g.setFont (m_labelFont.withHeight (m_labelFontHeight));
    const auto labelArea = (m_labelBounds.getWidth() > 0 && m_labelBounds.getHeight() > 0)
                               ? m_labelBounds
                               : juce::Rectangle<int> (juce::roundToInt (t), juce::roundToInt (t),
                                                       juce::roundToInt (body.getWidth()), juce::roundToInt (body.getHeight()));
    g.drawFittedText (m_paramName, labelArea, m_labelJustification, m_labelMaxLines, 0.0f);

    if (m_showFocusRect && hasKeyboardFocus (true))
    {
        g.setColour (FocusRectColour (look.fill.colour1));
        // The ring sits one point inside the border: a 40 by 20 button with a border of 1 gets a
        // ring at 2, 2 that is 36 by 16.
        const juce::Rectangle<float> focus (t + 1.0f, t + 1.0f, juce::jmax (w - 2.0f * t - 2.0f, 0.0f), juce::jmax (h - 2.0f * t - 2.0f, 0.0f));
        if (rounded)
            g.drawRoundedRectangle (focus, m_cornerSize, 0.75f);
        else
            g.drawRect (focus, 0.75f);
    }
}
