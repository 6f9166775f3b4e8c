/*
 * Turns skin elements into ready buttons and pictures, and gives existing drop-downs their
 * chevrons. Attributes are parsed once at creation: the text button receives a list of shapes and
 * a label for each state, while the picture buttons keep their own copies of the skin's drawables
 * and choose a picture or an opacity when they paint. Skin bounds describe the visible face or
 * picture, so the creating code enlarges the component around it, and the drawing code has to take
 * the same margin off again.
 */
#include "tool/panels/twSkinnedButtons.h"

#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"

#include <cmath>

namespace
{
using namespace twButtonDefaults;

// The two colours that differ between looks; the halo and the bands use fixed black and white.
struct FaceColours
{
    juce::Colour face, outline;
};

// Fills one layer description. In this file kind 1 is used for the outlines and kind 0 for the
// other layers, and corner is the corner radius.
RECT_BUTTON_SHAPE Shape (juce::Rectangle<float> bounds, juce::Colour colour, float opacity, int kind, float corner,
                         bool hover = false)
{
    RECT_BUTTON_SHAPE s;
    s.bounds = bounds;
    s.colour = colour;
    s.opacity = opacity;
    s.kind = kind;
    s.radius = corner;
    s.lineThickness = 1.0f;
    s.mouseOver = hover;
    return s;
}

/** The halo, face, highlight band, shade band and outline of one look. */
juce::Array<RECT_BUTTON_SHAPE> FiveLayers (float w, float h, float m, FaceColours c, bool hover)
{
    // Coordinates are the component's, with the face starting at (3, 3). For a 100 by 30 face and
    // m = 3, the halo is 106 by 36 at the origin, the shade band runs from y = 30 to the face's
    // bottom at 33, and the outline spans 2.5 to 103.5 across, half a pixel outside the face on
    // each side.
    const auto inset = (float) kFaceInset;
    return { Shape ({ 0, 0, w + 2 * inset, h + 2 * inset }, juce::Colours::black, 0.37f, 0, 6.0f, hover),
             Shape ({ inset, inset, w, h }, c.face, 1.0f, 0, 0.0f, hover),
             Shape ({ inset, inset, w, m }, juce::Colours::white, 0.06f, 0, 0.0f, hover),
             Shape ({ inset, h + inset - m, w, m }, juce::Colours::black, 0.16f, 0, 0.0f, hover),
             Shape ({ 2.5f, 2.5f, w + 1, h + 1 }, c.outline, 1.0f, 1, 3.0f, hover) };
}

/** The halo, a rounded face over the outline's rectangle, and the outline. */
juce::Array<RECT_BUTTON_SHAPE> ThreeLayers (float w, float h, FaceColours c)
{
    // There are no bands here, and the face takes the outline's rectangle and radius so that its
    // fill follows the rounded corners.
    const auto inset = (float) kFaceInset;
    return { Shape ({ 0, 0, w + 2 * inset, h + 2 * inset }, juce::Colours::black, 0.37f, 0, 6.0f),
             Shape ({ 2.5f, 2.5f, w + 1, h + 1 }, c.face, 1.0f, 0, 3.0f),
             Shape ({ 2.5f, 2.5f, w + 1, h + 1 }, c.outline, 1.0f, 1, 3.0f) };
}

// The text is centred in the face's rectangle, not in the whole component. A shadow without an
// offset spreads evenly around the letters.
void SetLabel (RECT_BUTTON_LABEL& label, const juce::String& text, const juce::Font& font, float w, float h,
               juce::Colour colour)
{
    label.text = text;
    label.colour = colour;
    label.justification = juce::Justification::centred;
    label.font = font;
    // Repeats the font's own height so that the two sizes in the label agree; set the font's
    // height before calling.
    label.fontSize = font.getHeight();
    label.bounds = { (float) kFaceInset, (float) kFaceInset, w, h };
    label.useDropShadow = true;
    label.shadowColour = juce::Colour (0x80000000);
    label.shadowOffset = {};
    label.shadowRadius = 5;
}
} // namespace

std::unique_ptr<RectTextButton> twCreateSkinnedButton (const SkinManager* skin, const juce::XmlElement* element)
{
    // Stands in for a missing element, so the code below can read attributes without null checks
    // and gets the fallbacks.
    static const juce::XmlElement empty ("Widget");
    const auto& e = element != nullptr ? *element : empty;
    const auto col = [&e] (const char* name, juce::Colour fallback) { return SkinAttributes::Colour (e, name, fallback); };

    const auto bounds = ParseRectangleFloat (e.getStringAttribute ("bounds"));
    const float w = bounds.getWidth(), h = bounds.getHeight();
    // Band height: 11% of the face height in whole pixels, so 30 gives 3.3 and then 3. A face 4
    // pixels high gives 0 and has no visible bands.
    const float m = (float) (int) std::nearbyint (0.11f * h);
    const auto text = e.getStringAttribute ("text");

    auto button = std::make_unique<RectTextButton> (text);
    // Moves the corner out by the inset and grows the size by twice that, so the face lands on the
    // skin's bounds. A face at (100, 50) of 80 by 30 gives a component at (97, 47) of 86 by 36.
    button->setBounds ((int) (bounds.getX() - kFaceInset), (int) (bounds.getY() - kFaceInset),
                       juce::roundToInt (w + 2 * kFaceInset), juce::roundToInt (h + 2 * kFaceInset));
    button->setTooltip (e.getStringAttribute ("toolTip"));
    const bool toggle = e.getStringAttribute ("toggleType").contains ("basic");
    button->setClickingTogglesState (toggle);
    // The disabled look fades the button as a whole; dimming the label as well would fade the text
    // twice.
    button->m_alphaEnabled = 1.0f;
    button->m_alphaDisabled = kDisabledOpacity;
    button->m_dimLabelWhenDisabled = false;

    juce::Font font;
    if (skin != nullptr && SkinAttributes::Has (e, "font"))
        font = SkinAttributes::Font (*skin, e.getStringAttribute ("font"));
    // Runs after the font is chosen and replaces its height in every case: without a fontSize
    // attribute the default size applies, whatever height the font attribute gave.
    font.setHeight ((float) SkinAttributes::Real (e, "fontSize", kFontSize));

    const auto fontColour = col ("fontColor", juce::Colour (kFontColour));
    const auto fontOver = col ("fontColorOver", juce::Colour (kFontColourOver));
    const auto fontDown = col ("fontColorDown", juce::Colour (kFontColourDown));
    const auto fontDownOver = col ("fontColorDownOver", juce::Colour (kFontColourDownOver));
    // Falls back to the colour already resolved for the down state, so a skin that sets only
    // fontColorDown changes both.
    const auto fontPressed = col ("fontColorPressed", fontDown);
    SetLabel (button->m_normal.label, text, font, w, h, fontColour);
    SetLabel (button->m_normalHover.label, text, font, w, h, fontOver);
    SetLabel (button->m_over.label, text, font, w, h, fontOver);
    SetLabel (button->m_down.label, text, font, w, h, fontDown);
    SetLabel (button->m_downHover.label, text, font, w, h, fontDownOver);
    // Only a toggle button turns on the separate pressed look below, so only it needs this label.
    if (toggle)
        SetLabel (button->m_pressed.label, text, font, w, h, fontPressed);

    // The fallback is a default-constructed colour, which is fully transparent: without clrBtnFace
    // only the halo, bands and outline show. The hover face inherits this colour, while the hover
    // outline falls back to the fixed default and not to clrBtnMiddle.
    const auto face = col ("clrBtnFace", {});
    const FaceColours normal { face, col ("clrBtnMiddle", juce::Colour (kMiddle)) };
    const FaceColours over { col ("clrBtnFaceOver", face), col ("clrBtnMiddleOver", juce::Colour (kMiddle)) };
    const auto middleDown = col ("clrBtnMiddleDown", juce::Colour (kMiddleDown));
    const FaceColours down { col ("clrBtnFaceDown", juce::Colour (kFaceDown)), middleDown };

    // Shape lists are indexed by state: 0 normal, 1 mouse over, 2 down.
    for (const auto& s : FiveLayers (w, h, m, normal, false))
        button->AddShape (0, s);
    for (const auto& s : FiveLayers (w, h, m, over, false))
        button->AddShape (1, s);

    // A plain button is down only while it is held, so one flat look without bands is enough.
    if (! toggle)
    {
        for (const auto& s : ThreeLayers (w, h, down))
            button->AddShape (2, s);
    }
    else
    {
        // A toggle button can stay down, so it needs separate looks for down, down under the
        // mouse, and held.
        const FaceColours downOver { col ("clrBtnFaceDownOver", juce::Colour (kFaceDown)),
                                     col ("clrBtnMiddleDownOver", juce::Colour (kMiddleDown)) };
        const FaceColours pressed { col ("clrBtnFacePressed", juce::Colour (kFaceDown)),
                                    col ("clrBtnMiddlePressed", middleDown) };
        for (const auto& s : FiveLayers (w, h, m, down, false))
            button->AddShape (2, s);
        // Goes into the same list as the five shapes before it, giving ten for state 2; the hover
        // flag tells the two sets apart.
        for (const auto& s : FiveLayers (w, h, m, downOver, true))
            button->AddShape (2, s);
        for (const auto& s : ThreeLayers (w, h, pressed))
            button->m_pressed.shapes.add (s);
        button->m_usePressedLook = true;
    }
    return button;
}

//==============================================================================
std::unique_ptr<juce::Drawable> twRecolouredCopy (const juce::Drawable* drawable, juce::Colour from, juce::Colour to)
{
    // A null drawable gives a null result. The recolouring is done on the copy, so the skin's
    // drawable keeps its colours for other users.
    if (drawable == nullptr)
        return {};
    auto copy = drawable->createCopy();
    copy->replaceColour (from, to);
    return copy;
}

twLinkButton::twLinkButton (const juce::String& name) : juce::Button (name) {}
twLinkButton::~twLinkButton() = default;

std::unique_ptr<twLinkButton> twLinkButton::CreateFromSkin (const SkinManager* skin, const juce::XmlElement* element)
{
    if (skin == nullptr || element == nullptr)
        return {};

    auto button = std::make_unique<twLinkButton> (element->getStringAttribute ("name"));
    // The hover picture is the normal one with this colour exchanged, so the value has to match
    // the colour used inside the drawable for the hover to be visible.
    const auto colour = ColourFromSkinName (element->getStringAttribute ("color"));
    const auto colourOver = ColourFromSkinName (element->getStringAttribute ("colorOver"));
    button->m_hitMargin = SkinAttributes::Int (*element, "hitMargin", 0);

    // When the image isn't found both pictures stay null; the button is still returned with its
    // bounds and paints nothing.
    if (auto* drawable = skin->GetDrawable (element->getStringAttribute ("image"), false))
    {
        button->m_normal = drawable->createCopy();
        button->m_over = twRecolouredCopy (drawable, colour, colourOver);
    }

    button->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    button->setWantsKeyboardFocus (false);
    const auto b = ParseRectangle (element->getStringAttribute ("bounds"));
    const int margin = button->m_hitMargin;
    // The margin extends the hit area up and down only. Bounds at y = 100 with height 20 and
    // margin 4 give y = 96 and height 28; paintButton takes the margin off again, so the picture
    // stays at 100.
    button->setBounds (b.getX(), b.getY() - margin, juce::jmax (0, b.getWidth()), juce::jmax (0, b.getHeight() + 2 * margin));
    const auto label = element->getStringAttribute ("accessibilityLabel");
    button->setTitle (label);
    button->setDescription (label);
    return button;
}

void twLinkButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    // Hover and press share one picture.
    auto* drawable = (highlighted || down) ? m_over.get() : m_normal.get();
    if (drawable == nullptr)
        return;
    const juce::Rectangle<float> area (0.0f, (float) m_hitMargin, (float) getWidth(),
                                       (float) juce::jmax (0, getHeight() - 2 * m_hitMargin));
    drawable->drawWithin (g, area, juce::RectanglePlacement::stretchToFit, 1.0f);
}

//==============================================================================
twTitleBarButton::twTitleBarButton (const juce::String& toolTip, const juce::Drawable* drawable, float opacityNormal,
                                    float opacityOver, float opacityDown)
    : juce::Button (toolTip), m_opacityNormal (opacityNormal), m_opacityOver (opacityOver), m_opacityDown (opacityDown)
{
    // The button owns a copy, so the caller's drawable need not outlive it.
    if (drawable != nullptr)
        m_drawable = drawable->createCopy();
    setTooltip (toolTip);
    setWantsKeyboardFocus (false);
}

twTitleBarButton::~twTitleBarButton() = default;

void twTitleBarButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    if (m_drawable == nullptr)
        return;
    // Down is tested first because a pressed button is usually under the mouse too.
    const float opacity = down ? m_opacityDown : highlighted ? m_opacityOver : m_opacityNormal;
    m_drawable->drawWithin (g, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit, opacity);
}

//==============================================================================
std::unique_ptr<juce::Drawable> twDrawableImage::CreateFromSkin (const SkinManager* skin, const juce::XmlElement* element)
{
    if (element == nullptr)
        return {};

    const auto name = element->getStringAttribute ("image");
    std::unique_ptr<juce::Drawable> result;
    juce::Rectangle<float> natural;

    if (name.endsWithIgnoreCase (".png"))
    {
        // Without a skin manager this still returns a picture, one that holds no image.
        auto picture = std::make_unique<twDrawableImage>();
        if (skin != nullptr)
            picture->setImage (skin->GetImage (name));
        // Read before the move below, which leaves the pointer null.
        natural = { (float) picture->getImage().getWidth(), (float) picture->getImage().getHeight() };
        result = std::move (picture);
    }
    else
    {
        if (skin == nullptr)
            return {};
        // Passing true asks for a drawable that the caller owns; the unique_ptr also frees it when
        // the group check fails.
        std::unique_ptr<juce::Drawable> copy (skin->GetDrawable (name, true));
        if (dynamic_cast<juce::DrawableComposite*> (copy.get()) == nullptr)
            return {};
        natural = { (float) copy->getWidth(), (float) copy->getHeight() };
        result = std::move (copy);
    }

    const auto b = ParseRectangle (element->getStringAttribute ("bounds"));
    // Bounds of at least 1 by 1 stretch the picture to fit them. Otherwise it keeps its natural
    // size at the given position: a 64 by 32 image at (10, 20) reaches to (74, 52).
    if (b.getWidth() >= 1 && b.getHeight() >= 1)
        result->setTransformToFit (b.toFloat(), juce::RectanglePlacement::stretchToFit);
    else
        result->setTransformToFit ({ (float) SkinAttributes::Int (*element, "positionX"),
                                     (float) SkinAttributes::Int (*element, "positionY"), natural.getWidth(),
                                     natural.getHeight() },
                                   juce::RectanglePlacement::stretchToFit);

    const auto label = element->getStringAttribute ("accessibilityLabel");
    if (label.isNotEmpty())
        result->setDescription (label);
    return result;
}

void twDrawableImage::paint (juce::Graphics& g)
{
    // Must come before the base class draws, since the quality is a setting of the graphics
    // context.
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    juce::DrawableImage::paint (g);
}

//==============================================================================
void twStyleDropDown (RectTextButton& button, const twDropDownChevron& style)
{
    // Turns an x counted from the right edge into a button coordinate: with a width of 120, x =
    // -20 becomes 100. It uses the width at the time of the call, so size the button first.
    const auto area = style.bounds.translated ((float) button.getWidth(), 0.0f);
    // Old images are cleared first so that styling a button again replaces its chevrons.
    button.ClearStateImages (0);
    button.ClearStateImages (1);
    button.ClearStateImages (2);
    button.SetStateImage (0, style.chevron, area, false, 1.0f);
    button.SetStateImage (1, style.chevronOver, area, false, 1.0f);
    button.SetStateImage (2, style.chevronOver, area, false, 1.0f);
    button.m_alphaEnabled = 1.0f;
    button.m_alphaDisabled = style.disabledOpacity;
    button.m_dimLabelWhenDisabled = false;
    // Applies the opacity for the current enabled state at once, without waiting for that state to
    // change.
    button.setAlpha (button.isEnabled() ? 1.0f : style.disabledOpacity);
    button.repaint();
}
