#include "controls/widgets/ParamValueBubble.h"

#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"

ParamValueBubble::~ParamValueBubble()
{
    stopTimer();
}

void ParamValueBubble::ReadProperties (const SkinManager* skin, const juce::XmlElement* element,
                                       PARAM_VALUE_BUBBLE_PROPERTIES& p)
{
    p = PARAM_VALUE_BUBBLE_PROPERTIES();
    if (skin == nullptr || element == nullptr)
        return;
    const auto& e = *element;
    p.bounds = ParseRectangle (e.getStringAttribute ("bounds"));

    auto readText = [&] (const char* colour, const char* justify, const char* size, const char* font,
                         const char* bounds, juce::Colour& outColour, juce::Justification& outJustify,
                         float& outSize, juce::Font& outFont, juce::Rectangle<int>& outBounds)
    {
        if (SkinAttributes::Has (e, colour))
            outColour = ColourFromSkinName (e.getStringAttribute (colour));
        if (SkinAttributes::Has (e, justify))
            outJustify = JustificationFromSkinName (e.getStringAttribute (justify));
        outSize = (float) SkinAttributes::Real (e, size, 0.0);
        if (SkinAttributes::Has (e, font))
            if (auto face = skin->GetFont (e.getStringAttribute (font)))
                outFont = juce::Font (face);
        if (SkinAttributes::Has (e, bounds))
            outBounds = ParseRectangle (e.getStringAttribute (bounds));
    };
    readText ("paramFontColor", "paramJustify", "paramFontSize", "paramFont", "paramBounds", p.nameColour,
              p.nameJustification, p.nameFontSize, p.nameFont, p.nameBounds);
    readText ("valueFontColor", "valueJustify", "valueFontSize", "valueFont", "valueBounds", p.valueColour,
              p.valueJustification, p.valueFontSize, p.valueFont, p.valueBounds);
    p.fade = e.getStringAttribute ("fade").equalsIgnoreCase ("true");
    p.fadeInTime = SkinAttributes::Int (e, "fadeInTime", 0);
    p.alwaysOnTop = SkinAttributes::Bool (e, "alwaysOnTop", true);
    if (SkinAttributes::Has (e, "background"))
        p.background = skin->GetDrawable (e.getStringAttribute ("background"), false);
}

std::unique_ptr<ParamValueBubble> ParamValueBubble::Create (const PARAM_VALUE_BUBBLE_PROPERTIES& p)
{
    auto b = std::make_unique<ParamValueBubble>();
    b->setBounds (p.bounds);
    // The sizes are the heights, 0 included: a skin that gives a text no size shows none of it.
    b->m_nameFont = p.nameFont.withHeight (p.nameFontSize);
    b->m_valueFont = p.valueFont.withHeight (p.valueFontSize);
    b->m_nameColour = p.nameColour;
    b->m_valueColour = p.valueColour;
    b->m_nameJustification = p.nameJustification;
    b->m_valueJustification = p.valueJustification;
    b->m_nameBounds = p.nameBounds;
    b->m_valueBounds = p.valueBounds;
    b->m_fade = p.fade;
    b->m_fadeInTime = p.fadeInTime;
    if (p.background != nullptr)
        b->m_background = p.background->createCopy();
    b->setAlwaysOnTop (p.alwaysOnTop);
    return b;
}

void ParamValueBubble::SetTexts (const juce::String& name, const juce::String& value)
{
    bool changed = false;
    if (name != m_nameText)
        m_nameText = name, changed = true;
    if (value != m_valueText)
        m_valueText = value, changed = true;
    if (changed)
        repaint();
}

void ParamValueBubble::RequestVisible (bool visible, int delayMs)
{
    stopTimer();
    m_pending = true;
    m_wantVisible = visible;
    startTimer (juce::jmax (1, delayMs));
}

void ParamValueBubble::timerCallback()
{
    stopTimer();
    if (! m_pending)
        return;
    m_pending = false;
    if (m_wantVisible == isVisible())
    {
        // Already shown: a second fade-in would flicker; a hidden one stays hidden.
        return;
    }
    if (m_wantVisible)
    {
        if (m_fade)
        {
            if (! (isVisible() && getAlpha() >= 1.0f))
            {
                setAlpha (0.0f);
                setVisible (true);
                juce::Desktop::getInstance().getAnimator().animateComponent (this, getBounds(), 1.0f,
                                                                              juce::jmax (0, m_fadeInTime), false,
                                                                              1.0, 1.0);
            }
        }
        else
        {
            setVisible (true);
        }
    }
    else
    {
        juce::Desktop::getInstance().getAnimator().cancelAnimation (this, false);
        setVisible (false);
    }
}

void ParamValueBubble::HideNow()
{
    stopTimer();
    m_pending = false;
    if (! isVisible())
        return;
    juce::Desktop::getInstance().getAnimator().cancelAnimation (this, false);
    setVisible (false);
}

void ParamValueBubble::mouseDown (const juce::MouseEvent&)
{
    if (isVisible())
        HideNow();
}

void ParamValueBubble::paint (juce::Graphics& g)
{
    if (m_background != nullptr)
        m_background->drawWithin (g, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit, 1.0f);
    g.setFont (m_nameFont);
    g.setColour (m_nameColour);
    g.drawFittedText (m_nameText, m_nameBounds, m_nameJustification, 1, 0.0f);
    g.setFont (m_valueFont);
    g.setColour (m_valueColour);
    g.drawFittedText (m_valueText, m_valueBounds, m_valueJustification, 1, 1.0f);
}
