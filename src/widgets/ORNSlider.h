#pragma once
// The bar slider inside the slider bar. Its text box always shows the text
// the unit reported; a typed entry is handed to the bar listeners and never
// moves the slider itself.
#include <juce_gui_basics/juce_gui_basics.h>

class ORNSlider : public juce::Slider
{
public:
    struct BarListener
    {
        virtual ~BarListener() = default;
        virtual void ValueTyped (ORNSlider* slider) = 0;
    };

    ORNSlider() = default;

    juce::String getTextFromValue (double value) override;
    double getValueFromText (const juce::String& text) override;

    void AddBarListener (BarListener* listener);
    void RemoveBarListener (BarListener* listener);

    juce::String m_text;
    float m_typedValue = 0.0f;

private:
    juce::Array<BarListener*> m_barListeners;
};
