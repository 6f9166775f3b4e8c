/*
 * Loads button images from the skin, builds image buttons from them and controls how those buttons
 * react. A property record travels from ReadProperties to Create, while CreateFromSkin reads a
 * different set of attributes and can add a caption. Mouse presses go through Passes before the
 * base class sees them, whereas caption colours follow the mouse on their own. State changes pass
 * through buttonStateChanged, which applies the opacity of the current state. A click also starts
 * a short timer that refreshes the look afterwards.
 */
#include "widgets/ORNDrawableButton.h"

#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"

namespace A = SkinAttributes;

namespace
{
// Indexes into m_labelColours. m_opacity is ordered differently: normal, down, over.
enum { stateNormal = 0, stateOver = 1, stateDown = 2 };

// Clones a drawable so that two records never share one; null stays null.
std::unique_ptr<juce::Drawable> copyOf (const std::unique_ptr<juce::Drawable>& d)
{
    return d != nullptr ? d->createCopy() : nullptr;
}

// Wraps one named skin image. An absent attribute gives null, which lets the caller tell "not
// given" from an image.
std::unique_ptr<juce::Drawable> skinImage (const SkinManager& skin, const juce::XmlElement& e, const char* name)
{
    if (! A::Has (e, name))
        return nullptr;
    auto image = std::make_unique<juce::DrawableImage>();
    image->setImage (skin.GetImage (e.getStringAttribute (name)));
    return image;
}
} // namespace

// Builds one drawable from a list of names separated by commas or semicolons, layered in the order
// given: "a.svg,b.png" puts b over a. An empty string leaves the slot alone; otherwise its content
// is replaced, even if no name yields a layer.
void LoadSkinDrawable (const SkinManager* skin, const juce::String& names, std::unique_ptr<juce::Drawable>& slot)
{
    if (names.isEmpty())
        return;

    juce::StringArray tokens;
    tokens.addTokens (names, ",;", {});
    if (tokens.isEmpty())
        return;

    auto composite = std::make_unique<juce::DrawableComposite>();
    for (auto token : tokens)
    {
        token = token.trim();
        std::unique_ptr<juce::Drawable> part;
        // The kind is told by a case-sensitive search for the extension, and names with neither
        // extension add no layer. Without a skin, a .png name still adds an empty image, but a
        // .svg name adds nothing.
        if (token.contains (".svg"))
        {
            if (skin != nullptr)
                part.reset (skin->GetDrawable (token, true));
        }
        else if (token.contains (".png"))
        {
            auto image = std::make_unique<juce::DrawableImage>();
            if (skin != nullptr)
                image->setImage (skin->GetImage (token));
            part = std::move (image);
        }

        // The composite deletes its children; each new part goes on top.
        if (part != nullptr)
            composite->addAndMakeVisible (part.release());
    }

    // Has to follow the loop, since the composite's area is fitted to the layers it holds at this
    // moment.
    composite->resetContentAreaAndBoundingBoxToFitChildren();
    slot = std::move (composite);
}

// Matches the skin's style name without regard to case; an unknown or empty name gives ImageRaw.
juce::DrawableButton::ButtonStyle DrawableButtonStyleFromName (const juce::String& name)
{
    static const std::pair<const char*, juce::DrawableButton::ButtonStyle> styles[] = {
        { "ImageFitted", juce::DrawableButton::ImageFitted },
        { "ImageRaw", juce::DrawableButton::ImageRaw },
        { "ImageAboveTextLabel", juce::DrawableButton::ImageAboveTextLabel },
        { "ImageOnButtonBackground", juce::DrawableButton::ImageOnButtonBackground },
        { "ImageStretched", juce::DrawableButton::ImageStretched },
    };
    for (auto& [text, style] : styles)
        if (name.equalsIgnoreCase (text))
            return style;
    return juce::DrawableButton::ImageRaw;
}

// Written by hand because the record owns its images through unique pointers, which cannot be
// copied. A field added to the record must be added here too, or assignment silently drops it.
DRAWABLE_BUTTON_PROPERTIES& DRAWABLE_BUTTON_PROPERTIES::operator= (const DRAWABLE_BUTTON_PROPERTIES& other)
{
    // Assigning a record to itself would clone every image for nothing.
    if (this == &other)
        return *this;
    bounds = other.bounds;
    imageNormal = copyOf (other.imageNormal);
    imageOver = copyOf (other.imageOver);
    imageDown = copyOf (other.imageDown);
    imageNormalOn = copyOf (other.imageNormalOn);
    imageOverOn = copyOf (other.imageOverOn);
    imageDownOn = copyOf (other.imageDownOn);
    style = other.style;
    tooltip = other.tooltip;
    accessibilityLabel = other.accessibilityLabel;
    useOpacity = other.useOpacity;
    opacityNormal = other.opacityNormal;
    opacityDown = other.opacityDown;
    opacityOver = other.opacityOver;
    return *this;
}

//==============================================================================
ORNDrawableButton::ORNDrawableButton (const juce::String& name, juce::DrawableButton::ButtonStyle style)
    : juce::DrawableButton (name, style)
{
}

ORNDrawableButton::~ORNDrawableButton()
{
    // A recent click may have left the refresh timer running.
    stopTimer();
}

void ORNDrawableButton::ReadProperties (const SkinManager* skin, const juce::XmlElement* element,
                                        DRAWABLE_BUTTON_PROPERTIES* properties)
{
    // A null record is ignored; a null skin or element leaves the record at its defaults.
    if (properties == nullptr)
        return;

    auto& p = *properties;
    p = DRAWABLE_BUTTON_PROPERTIES();
    if (skin == nullptr || element == nullptr)
        return;

    const auto& e = *element;
    const std::pair<const char*, std::unique_ptr<juce::Drawable>*> images[] = {
        { "imageNormal", &p.imageNormal },     { "imageOver", &p.imageOver },     { "imageDown", &p.imageDown },
        { "imageNormalOn", &p.imageNormalOn }, { "imageOverOn", &p.imageOverOn }, { "imageDownOn", &p.imageDownOn },
    };
    // A state whose attribute is absent keeps a null image.
    for (auto& [name, slot] : images)
        if (A::Has (e, name))
            LoadSkinDrawable (skin, e.getStringAttribute (name), *slot);

    // Sizes the skin leaves out come from the normal image.
    const auto imageSize = p.imageNormal != nullptr ? p.imageNormal->getDrawableBounds() : juce::Rectangle<float>();
    // Both sizes are 0 when there is no normal image, so the images have to be loaded before the
    // bounds are worked out.
    const int imageWidth = juce::roundToInt (imageSize.getWidth());
    const int imageHeight = juce::roundToInt (imageSize.getHeight());

    if (A::Has (e, "bounds"))
    {
        p.bounds = ParseRectangle (e.getStringAttribute ("bounds"));
        // Width and height are filled in separately: with a 64 by 32 image, a size of 100 by 0
        // becomes 100 by 32.
        if (p.bounds.getWidth() == 0)
            p.bounds.setWidth (imageWidth);
        if (p.bounds.getHeight() == 0)
            p.bounds.setHeight (imageHeight);
    }
    else
    {
        // Without "bounds" the skin gives just a position, and the size is that of the normal
        // image.
        p.bounds = { A::Int (e, "positionX"), A::Int (e, "positionY"), imageWidth, imageHeight };
    }

    if (A::Has (e, "style"))
        p.style = DrawableButtonStyleFromName (e.getStringAttribute ("style"));
    p.tooltip = A::Text (e, "toolTip");
    p.accessibilityLabel = A::Text (e, "accessibilityLabel");
    p.useOpacity = A::Bool (e, "useOpacity", false);
    // Opacities are stored as read; Create limits them to 0 to 1.
    p.opacityNormal = (float) A::Real (e, "opacityNormal", 1.0);
    p.opacityDown = (float) A::Real (e, "opacityDown", 1.0);
    p.opacityOver = (float) A::Real (e, "opacityOver", 1.0);
}

// Builds a button from a record, which keeps its own images. The record has no disabled images, so
// the normal ones are passed in those places, for the off and the on state.
std::unique_ptr<ORNDrawableButton> ORNDrawableButton::Create (const DRAWABLE_BUTTON_PROPERTIES& p)
{
    auto button = std::make_unique<ORNDrawableButton> (juce::String(), (juce::DrawableButton::ButtonStyle) p.style);
    button->setBounds (p.bounds);
    // The framework copies every image it is given.
    button->setImages (p.imageNormal.get(), p.imageOver.get(), p.imageDown.get(), p.imageNormal.get(),
                       p.imageNormalOn.get(), p.imageOverOn.get(), p.imageDownOn.get(), p.imageNormalOn.get());
    button->setTooltip (p.tooltip);
    button->SetDisplayName (p.accessibilityLabel);

    // The order must match m_opacity: normal, down, over. Out-of-range values are limited, so 1.5
    // becomes 1.
    const float opacities[3] { juce::jlimit (0.0f, 1.0f, p.opacityNormal), juce::jlimit (0.0f, 1.0f, p.opacityDown),
                               juce::jlimit (0.0f, 1.0f, p.opacityOver) };
    if (p.useOpacity != button->m_useOpacity || ! std::equal (std::begin (opacities), std::end (opacities), button->m_opacity))
    {
        button->m_useOpacity = p.useOpacity;
        std::copy (std::begin (opacities), std::end (opacities), button->m_opacity);
        // Called directly because the new opacities would otherwise not show until the next change
        // of state.
        button->buttonStateChanged();
    }
    return button;
}

// Builds a button straight from XML, or returns null without a skin or element. Each state takes a
// single image name rather than a layered list, disabled states have images of their own, and the
// style falls back to ImageStretched. The listener may be null; the button does not own it.
std::unique_ptr<ORNDrawableButton> ORNDrawableButton::CreateFromSkin (const SkinManager* skin, const juce::XmlElement* element,
                                                                      const juce::String& name, juce::Button::Listener* listener,
                                                                      bool rightButtonEnabled)
{
    if (skin == nullptr || element == nullptr)
        return nullptr;

    const auto& e = *element;
    auto up = skinImage (*skin, e, "upImage");
    auto overImage = skinImage (*skin, e, "overImage");
    auto downImage = skinImage (*skin, e, "downImage");
    auto disabled = skinImage (*skin, e, "disabledImage");
    auto upOn = skinImage (*skin, e, "upImageOn");
    auto overOn = skinImage (*skin, e, "overImageOn");
    auto downOn = skinImage (*skin, e, "downImageOn");
    auto disabledOn = skinImage (*skin, e, "disabledImageOn");

    const auto tooltip = A::Text (e, "toolTip");
    auto bounds = A::ReadBounds (e);
    const auto style = A::Has (e, "style") ? DrawableButtonStyleFromName (e.getStringAttribute ("style"))
                                           : juce::DrawableButton::ImageStretched;

    auto button = std::make_unique<ORNDrawableButton> (name, style);
    button->setImages (up.get(), overImage.get(), downImage.get(), disabled.get(), upOn.get(), overOn.get(), downOn.get(),
                       disabledOn.get());
    if (tooltip.isNotEmpty())
        button->setTooltip (tooltip);

    // Missing sizes come from the up image, or stay 0 without one. This must be settled before the
    // caption is placed, because the caption can take over the button's size.
    const auto upSize = up != nullptr ? up->getDrawableBounds() : juce::Rectangle<float>();
    if (bounds.getWidth() == 0)
        bounds.setWidth (juce::roundToInt (upSize.getWidth()));
    if (bounds.getHeight() == 0)
        bounds.setHeight (juce::roundToInt (upSize.getHeight()));
    button->setBounds (bounds);

    if (listener != nullptr)
        button->addListener (listener);

    // This attribute decides whether the button gets a caption at all; the other label attributes
    // have no effect without it.
    if (A::Has (e, "labelTextRect"))
    {
        auto rect = ParseRectangle (e.getStringAttribute ("labelTextRect"));
        const auto justification = A::Has (e, "labelTextJustify") ? JustificationFromSkinName (e.getStringAttribute ("labelTextJustify"))
                                                                 : juce::Justification (0);
        const float size = (float) A::Real (e, "labelFontSize", 0.0);
        // With no labelFontColor the caption is fully transparent. The over and down colours fall
        // back to the normal one, so a skin that gives one colour gets a caption that does not
        // change.
        const auto normalColour = A::Colour (e, "labelFontColor", juce::Colour (0x00000000));
        const auto overColour = A::Colour (e, "labelFontColorOver", normalColour);
        const auto downColour = A::Colour (e, "labelFontColorDown", normalColour);

        if (button->m_label == nullptr)
        {
            button->m_label = std::make_unique<juce::Label> ("label", juce::String());
            // The label lies over the button, so it must let clicks through to it. Staying on top
            // keeps it visible when the base class adds another state's image as a child.
            button->m_label->setInterceptsMouseClicks (false, false);
            button->m_label->setAlwaysOnTop (true);
            button->addAndMakeVisible (*button->m_label);
        }

        // A zero width or height stretches the caption across the button in that direction.
        if (rect.getWidth() == 0)
            rect.setWidth (button->getWidth());
        if (rect.getHeight() == 0)
            rect.setHeight (button->getHeight());
        button->m_label->setBounds (rect);
        button->m_labelBounds = rect;
        button->m_labelFontHeight = size;
        button->m_label->setFont (A::Font (*skin, e.getStringAttribute ("labelFont")).withHeight (size));
        button->m_label->setJustificationType (justification);
        button->m_label->setColour (juce::Label::textColourId, normalColour);
        // Kept so that the mouse handlers can switch colours later. The text itself is still empty
        // and arrives through ParamNameChanged.
        button->m_labelColours[stateNormal] = normalColour;
        button->m_labelColours[stateOver] = overColour;
        button->m_labelColours[stateDown] = downColour;
    }

    // These two flags decide in Passes which mouse buttons get through.
    button->m_leftClickEnabled = true;
    button->m_rightClickEnabled = rightButtonEnabled;
    return button;
}

//==============================================================================
bool ORNDrawableButton::Passes (const juce::ModifierKeys& mods) const
{
    // A button that is not editable passes no press on, whatever the flags say.
    if (! m_editable)
        return false;
    // With left clicks enabled, a left press passes, and other buttons pass as well once right
    // clicks are enabled. With left clicks off, a press needs both the right button and its flag.
    if (m_leftClickEnabled)
        return mods.isLeftButtonDown() || m_rightClickEnabled;
    return m_rightClickEnabled && mods.isRightButtonDown();
}

void ORNDrawableButton::SetCaptionColour (int state)
{
    // The state is one of the three indexes at the top; a button without a caption has nothing to
    // recolour.
    if (m_label != nullptr)
        m_label->setColour (juce::Label::textColourId, m_labelColours[state]);
}

void ORNDrawableButton::mouseEnter (const juce::MouseEvent& e)
{
    SetCaptionColour (stateOver);
    juce::DrawableButton::mouseEnter (e);
}

void ORNDrawableButton::mouseExit (const juce::MouseEvent& e)
{
    SetCaptionColour (stateNormal);
    juce::DrawableButton::mouseExit (e);
}

void ORNDrawableButton::mouseDown (const juce::MouseEvent& e)
{
    // The caption changes colour before the check, so it reacts even to a press that Passes holds
    // back.
    SetCaptionColour (stateDown);
    if (Passes (e.mods))
        juce::DrawableButton::mouseDown (e);
}

void ORNDrawableButton::mouseDrag (const juce::MouseEvent& e)
{
    if (Passes (e.mods))
        juce::DrawableButton::mouseDrag (e);
}

void ORNDrawableButton::mouseUp (const juce::MouseEvent& e)
{
    if (Passes (e.mods))
        juce::DrawableButton::mouseUp (e);
}

void ORNDrawableButton::focusGained (FocusChangeType cause)
{
    // A click that the button ignores still focuses it: show it hovered, not pressed.
    if (cause == focusChangedByMouseClick && ! Passes (juce::ModifierKeys::getCurrentModifiers()))
        setState (buttonOver);
    else
        juce::DrawableButton::focusGained (cause);
    repaint();
}

void ORNDrawableButton::clicked (const juce::ModifierKeys& mods)
{
    // Clearing both values lets a second click during the wait start the count afresh. From then
    // on the timer fires every 100 ms until timerCallback stops it.
    m_refreshBlocked = false;
    m_refreshTicks = 0;
    startTimer (100);
    juce::DrawableButton::clicked (mods);
}

void ORNDrawableButton::timerCallback()
{
    // A dialog opened by the click leaves the look wrong; correct it once the dialog is gone.
    if (isCurrentlyBlockedByAnotherModalComponent())
    {
        // The tick count stands still while the dialog is open, so the wait lasts as long as the
        // dialog does.
        m_refreshBlocked = true;
        return;
    }

    // After a dialog, the first free tick refreshes. Without one, nine ticks are counted and the
    // tenth refreshes, about one second after the click.
    if (m_refreshBlocked || m_refreshTicks >= 9)
    {
        stopTimer();
        // Nothing has been enabled or disabled; the base handler is used because it works out the
        // state's image again, which also leads back into buttonStateChanged below.
        juce::DrawableButton::enablementChanged();
        return;
    }
    ++m_refreshTicks;
}

void ORNDrawableButton::buttonStateChanged()
{
    // The base class must go first: it picks the image for the new state and sets that image's
    // alpha itself, which would overwrite ours.
    juce::DrawableButton::buttonStateChanged();

    // A disabled button keeps the alpha the base class gave it.
    if (! m_useOpacity || ! isEnabled())
        return;

    if (auto* image = getCurrentImage())
    {
        const auto state = getState();
        // With m_opacity holding 1.0, 0.6 and 0.8, a hovered button gets 0.8 and a pressed one
        // 0.6.
        const float opacity = state == buttonDown ? m_opacity[1] : state == buttonOver ? m_opacity[2] : m_opacity[0];
        image->setAlpha (opacity);
    }
}

void ORNDrawableButton::ShowValue (int32_t value, uint16_t, const juce::String&)
{
    // A value is shown through the pressed look, not the toggle state, and no click is triggered.
    // Any value other than 0, negative ones included, counts as pressed.
    setState (value != 0 ? buttonDown : buttonNormal);
}

void ORNDrawableButton::ParamNameChanged()
{
    // The caption shows the parameter's name. Listeners of the label are not told, since this is
    // not an edit by the user.
    if (m_label != nullptr)
        m_label->setText (m_paramName, juce::dontSendNotification);
}

void ORNDrawableButton::ApplyScale (bool setTransform)
{
    ApplyScaleTo (*this, setTransform);
}
