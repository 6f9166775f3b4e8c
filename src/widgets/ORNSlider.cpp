/*
 * Stores the bar's text and passes typed numbers on to listeners.
 */
#include "widgets/ORNSlider.h"

juce::String ORNSlider::getTextFromValue (double)
{
    return m_text;
}

double ORNSlider::getValueFromText (const juce::String& text)
{
    m_typedValue = text.getFloatValue();
    for (auto* listener : m_barListeners)
        listener->ValueTyped (this);
    // Read after the listeners ran, so a position they set is kept.
    return getValue();
}

void ORNSlider::AddBarListener (BarListener* listener)
{
    m_barListeners.addIfNotAlreadyThere (listener);
}

void ORNSlider::RemoveBarListener (BarListener* listener)
{
    m_barListeners.removeAllInstancesOf (listener);
}
