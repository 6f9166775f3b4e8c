/*
 * Configures the library slider from a skin style. ReadProperties parses an element into
 * SLIDER_PROPERTIES, and Create hands the pieces to the base class members: track and thumb
 * pictures, travel limits, readout, background, caption and indicator bar. Painting is left to the
 * base class, with the modifier mark added on top. The style has to be marked valid before Create
 * accepts it, and the finished slider keeps its own copies of the skin's drawables.
 */
#include "controls/widgets/Z7SliderComponent.h"

#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"

namespace A = SkinAttributes;

Z7SliderComponent::Z7SliderComponent() = default;
Z7SliderComponent::~Z7SliderComponent() = default;

void Z7SliderComponent::ReadProperties (const SkinManager* skin, const juce::XmlElement* element, SLIDER_PROPERTIES* p)
{
    if (skin == nullptr || element == nullptr || p == nullptr)
        return;
    const auto& e = *element;
    p->ReadCommon (*skin, e);
    // Since the record is not reset, a missing attribute keeps the rectangle already there,
    // whereas the plain assignments below overwrite theirs in any case.
    if (A::Has (e, "backgroundRect"))
    {
        p->backgroundRect = ParseRectangle (e.getStringAttribute ("backgroundRect"));
        // A zero side takes the image's size and the other is kept: 0 x 80 with a 30 x 120 image
        // becomes 30 x 80.
        if (p->backgroundRect.getWidth() == 0)
            p->backgroundRect.setWidth (p->background.isValid() ? p->background.getWidth() : 0);
        if (p->backgroundRect.getHeight() == 0)
            p->backgroundRect.setHeight (p->background.isValid() ? p->background.getHeight() : 0);
    }
    // Without the attribute the pointer becomes null, even if the record held a drawable before,
    // and Create then makes no track picture.
    p->imageSlot = A::Has (e, "imageSlot") ? skin->GetDrawable (e.getStringAttribute ("imageSlot"), false) : nullptr;
    p->slotRect = ParseRectangle (e.getStringAttribute ("slotRect"));
    p->imageFader = A::Has (e, "imageFader") ? skin->GetDrawable (e.getStringAttribute ("imageFader"), false) : nullptr;
    p->faderRect = ParseRectangle (e.getStringAttribute ("faderRect"));
    p->faderTravelMin = A::Int (e, "faderTravelMin");
    p->faderTravelMax = A::Int (e, "faderTravelMax");
    p->vertical = A::Bool (e, "vertical");
    p->fieldRect = ParseRectangle (e.getStringAttribute ("fieldRect"));
    p->fieldColor = ColourFromSkinName (e.getStringAttribute ("fieldColor"));
    // The font already in the record survives when the skin names none.
    if (A::Has (e, "fieldFont"))
        p->fieldFont = A::Font (*skin, e.getStringAttribute ("fieldFont"), p->fieldFont);
    p->fieldFontSize = (float) A::Real (e, "fieldFontSize");
    p->fieldTextJustify = JustificationFromSkinName (e.getStringAttribute ("fieldTextJustify"));
    p->fieldFontColor = ColourFromSkinName (e.getStringAttribute ("fieldFontColor"));
    p->fieldMinHorzScaling = (float) A::Real (e, "fieldMinHorzScaling", 1.0);
    p->fieldTextRect = ParseRectangle (e.getStringAttribute ("fieldTextRect"));
    p->indicatorRect = ParseRectangleFloat (e.getStringAttribute ("indicatorRect"));
    p->indicatorColor = ColourFromSkinName (e.getStringAttribute ("indicatorColor"));
    p->indicatorRadius = (float) A::Real (e, "indicatorRadius", 1.0);
    // A missing attribute gives mode 2, not the 0 a new record starts with.
    p->indicatorType = A::Has (e, "indicatorType") ? SLIDER_INDICATOR::ModeFromName (e.getStringAttribute ("indicatorType")) : 2;
    p->indicatorCenter = (float) A::Real (e, "indicatorCenter", 0.5);
    p->valid = true;
}

std::unique_ptr<Z7SliderComponent> Z7SliderComponent::Create (const SLIDER_PROPERTIES& s, const juce::String& paramName)
{
    if (! s.valid)
        return nullptr;
    auto slider = std::make_unique<Z7SliderComponent>();
    slider->setName ("Slider");
    slider->setBounds (s.bounds);
    if (s.imageSlot != nullptr)
    {
        slider->m_trackImage.drawable = s.imageSlot->createCopy();
        slider->m_trackImage.rect = s.slotRect;
    }
    if (s.imageFader != nullptr)
    {
        // Both faces show the same picture, but each needs a copy of its own because each owns its
        // drawable.
        slider->m_thumbImage.drawable = s.imageFader->createCopy();
        slider->m_thumbImage.rect = s.faderRect;
        slider->m_thumbDownImage.drawable = s.imageFader->createCopy();
        slider->m_thumbDownImage.rect = s.faderRect;
        // Pictures, rectangles and orientation are all in place before the thumb button is
        // created. Without a fader picture there is no button, and the style's orientation is not
        // applied.
        slider->m_vertical = s.vertical;
        slider->CreateThumbButton();
    }
    slider->m_travelMin = s.faderTravelMin;
    slider->m_travelMax = s.faderTravelMax;

    auto readout = std::make_unique<KorFxReadout> (s.fieldRect.getX(), s.fieldRect.getY(), s.fieldRect.getWidth(),
                                                   s.fieldRect.getHeight(), juce::String(), s.fieldFontSize, juce::Image(),
                                                   &s.fieldFont, s.fieldFontColor, s.fieldTextJustify, s.fieldTextRect);
    readout->m_minHorzScale = s.fieldMinHorzScaling;
    // Typed text is limited to 100 characters out of digits, dot and minus, so "-12.5" can be
    // entered but "1e3" cannot.
    readout->SetInputRestrictions (100, "0123456789.-");
    readout->m_backgroundColour = s.fieldColor;
    // Ownership passes to the slider here, so the readout has to be fully set up by this point;
    // the local pointer is null afterwards.
    slider->SetReadout (std::move (readout));

    if (s.background.isValid())
    {
        // The style holds a bitmap while the background member takes a drawable, hence the
        // wrapper.
        auto image = std::make_unique<juce::DrawableImage>();
        image->setImage (s.background);
        slider->m_background.drawable = std::move (image);
        slider->m_background.rect = s.backgroundRect;
    }
    auto lr = s.labelTextRect;
    // Zero sides stretch to the slider's own size, which relies on the setBounds call near the
    // top.
    if (lr.getWidth() == 0)
        lr.setWidth (slider->getWidth());
    if (lr.getHeight() == 0)
        lr.setHeight (slider->getHeight());
    // Unlike the knob, no label component is made here; the caption is handed over as bounds,
    // font, colour and justification.
    slider->m_nameBounds = lr;
    slider->m_nameFont = s.labelFont;
    slider->m_nameFontHeight = s.labelFontSize;
    slider->m_nameColour = s.labelFontColor;
    slider->m_nameJustification = s.labelTextJustify;
    slider->m_overlayColour = juce::Colours::transparentBlack;

    slider->SetParamName (paramName);
    slider->setWantsKeyboardFocus (true);

    slider->m_modifier = s.modifier;
    slider->m_indicator.mode = s.indicatorType;
    slider->m_indicator.x = s.indicatorRect.getX();
    slider->m_indicator.y = s.indicatorRect.getY();
    slider->m_indicator.width = s.indicatorRect.getWidth();
    slider->m_indicator.height = s.indicatorRect.getHeight();
    slider->m_indicator.cornerSize = s.indicatorRadius;
    slider->m_indicator.colour = s.indicatorColor;
    // ReadProperties does not read this from the skin, so it is 0.6 unless the caller changed the
    // record.
    slider->m_indicator.disabledAlpha = s.disabledIndicatorAlpha;
    slider->m_indicator.centre = s.indicatorCenter;
    slider->repaint();
    return slider;
}

void Z7SliderComponent::paint (juce::Graphics& g)
{
    // The base drawing goes first; otherwise it could cover the mark.
    ORNSliderComponent::paint (g);
    if (m_hasModifier)
        DrawIndicator (g, m_modifier, m_modifierEnabled);
}
