#include "controls/widgets/Z7MeterCtrl.h"

#include "controls/widgets/Z7RotaryKnob.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"

#include <cmath>

namespace
{
/** How far the marker line reaches past the slot on either side: across a standing meter, and
    above and below a meter that runs across (its template leaves less room). */
constexpr int kMarkerReach = 15, kMarkerReachAcross = 6;
} // namespace

Z7MeterCtrl::Z7MeterCtrl() = default;

Z7MeterCtrl::~Z7MeterCtrl()
{
    if (m_valueBox != nullptr)
        m_valueBox->removeChangeListener (this);
    m_line.reset();
    m_caption.reset();
    m_meterBar.reset();
    m_valueBox.reset();
}

void Z7MeterCtrl::ReadProperties (const SkinManager* skin, const juce::XmlElement* element, METER_PROPERTIES* p)
{
    SkinAttributes::ReadCompound (skin, element, p, [skin, p] (const juce::String& name, const juce::XmlElement* child) {
        if (name == "readout")
            KorFxReadout::ReadProperties (skin, child, &p->readout);
        else if (name == "slotMeter")
            ReadRoundRectProperties (child, &p->slot);
        else if (name == "meter")
            ORNMeter::ReadProperties (child, p->meter);
        else if (name == "label")
            ORNLabelComponent::ReadProperties (skin, child, &p->label);
        else if (name == "lineIndicator")
            ORNLine::ReadProperties (skin, child, &p->lineIndicator);
    });
}

std::unique_ptr<Z7MeterCtrl> Z7MeterCtrl::Create (const METER_PROPERTIES& p)
{
    auto m = std::make_unique<Z7MeterCtrl>();
    m->setBounds (p.bounds);
    m->m_valueBox = KorFxReadout::Create (p.readout);
    if (m->m_valueBox != nullptr)
    {
        m->m_valueBox->m_editable = false;
        m->m_valueBox->addChangeListener (m.get());
        m->addAndMakeVisible (*m->m_valueBox);
    }
    m->m_meterStyle = p.meter;
    m->m_slot = p.slot;
    m->m_meterBar = ORNMeter::Create (m->m_meterStyle);
    if (m->m_meterBar != nullptr)
        m->addAndMakeVisible (*m->m_meterBar);
    m->m_caption = ORNLabelComponent::Create (p.label);
    m->m_caption->addMouseListener (m.get(), true);
    m->addAndMakeVisible (*m->m_caption);
    m->m_line = ORNLine::Create (p.lineIndicator);
    m->m_line->setInterceptsMouseClicks (false, false);
    m->addAndMakeVisible (*m->m_line);
    return m;
}

void Z7MeterCtrl::SetValueText (const juce::String& text)
{
    if (m_valueBox != nullptr)
        m_valueBox->SetValueText (text);
}

void Z7MeterCtrl::SetValue (const juce::String& text, float value)
{
    if (m_meterBar == nullptr)
        return;
    const int type = m_meterBar->GetStyle().type;
    if (type >= 1 && type <= 3)
    {
        const float db = m_meterBar->SetLevel (value, m_dbLow, m_dbHigh);
        // Locale-free: always a point as the decimal separator.
        SetValueText (juce::String (db, 1) + " dB");
        return;
    }
    const float level = juce::jlimit (0.0f, 1.0f, std::isnan (value) ? 0.0f : value);
    if (level != m_meterBar->GetLevel())
    {
        m_meterBar->SetLevelFraction (level);
        m_meterBar->repaint();
    }
    SetValueText (text);
}

void Z7MeterCtrl::SetMarker (bool show, juce::Colour colour)
{
    if (show == m_markerShown && colour == m_markerColour)
        return;
    m_markerShown = show;
    m_markerColour = colour;
    repaint();
}

void Z7MeterCtrl::SetOpacity (float opacity)
{
    const uint8_t alpha = OpacityToAlpha (juce::jlimit (0.0f, 1.0f, opacity));
    m_meterStyle.fillColourOn = m_meterStyle.fillColourOn.withAlpha (alpha);
    m_meterStyle.preClipOn = m_meterStyle.preClipOn.withAlpha (alpha);
    m_meterStyle.clipOn = m_meterStyle.clipOn.withAlpha (alpha);
    if (m_meterBar != nullptr)
    {
        const float level = m_meterBar->GetLevel();
        auto style = m_meterStyle;
        style.clipAt = juce::jlimit (0.0f, 1.0f, style.clipAt);
        auto replacement = ORNMeter::Create (style);
        // The bar keeps its level; only its colours change.
        replacement->SetLevelFraction (level);
        removeChildComponent (m_meterBar.get());
        m_meterBar = std::move (replacement);
        addAndMakeVisible (*m_meterBar);
        m_meterBar->toBack();
    }
}

void Z7MeterCtrl::ShowParamName()
{
    if (m_caption != nullptr)
        m_caption->setText (m_paramName, juce::dontSendNotification);
}

void Z7MeterCtrl::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (m_valueBox != nullptr && source == static_cast<juce::ChangeBroadcaster*> (m_valueBox.get()))
    {
        const int32_t reason = m_valueBox->GetNotifyReason();
        if (reason == kNotifyFocus || reason == kNotifyValueTyped)
            NotifyListeners (reason, false, 0);
    }
    else if (m_caption != nullptr && source == static_cast<juce::ChangeBroadcaster*> (m_caption.get()))
    {
        NotifyListeners (m_caption->GetNotifyReason(), false, 0);
    }
}

void Z7MeterCtrl::ApplyScale (bool setTransform)
{
    ApplyScaleTo (*this, setTransform);
}

void Z7MeterCtrl::paint (juce::Graphics& g)
{
    const auto b = m_meterStyle.bounds;
    if (m_markerShown && markerLevel > 0.0f)
    {
        g.setColour (m_markerColour);
        if (m_meterStyle.horizontal)
        {
            // The bar grows to the right, so the mark stands upright at its level.
            const int e = (int) (markerLevel * (float) b.getWidth() + 0.5f);
            const int x = b.getX() + juce::jmax (1, e) - 1;
            g.fillRect (x, b.getY() - kMarkerReachAcross, 1, b.getHeight() + 2 * kMarkerReachAcross);
        }
        else
        {
            const int e = (int) (markerLevel * (float) b.getHeight() + 0.5f);
            const int y = e == 0 ? b.getBottom() - 1 : b.getBottom() - e;
            g.fillRect (b.getX() - kMarkerReach, y, b.getWidth() + 2 * kMarkerReach, 1);
        }
    }
    DrawRoundRect (g, m_slot);
}

void Z7MeterCtrl::focusGained (FocusChangeType cause)
{
    if (cause == focusChangedByMouseClick || cause == focusChangedByTabKey)
        NotifyListeners (kNotifyFocus, false, 0);
}
