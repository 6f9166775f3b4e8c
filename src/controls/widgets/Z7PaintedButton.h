#pragma once
// The bypass-kind button: a painted button bound to an on/off parameter (a
// block's bypass, its ignore-scene switch) that also draws the parameter's
// modifier mark, filled when the attached modifier is enabled.
#include "widgets/IndicatorProperties.h"
#include "widgets/ORNPaintedButton.h"

#include <memory>

class SkinManager;

/** The painted part (child Widget "btn") and the modifier mark (child "modifier"). */
struct BYPASS_BUTTON_PROPERTIES
{
    PAINTED_BUTTON_PROPERTIES button;
    INDICATOR_PROPERTIES modifier;
};

class Z7PaintedButton : public ORNPaintedButton
{
public:
    Z7PaintedButton() = default;
    ~Z7PaintedButton() override = default;

    /** Resets the record; reads the element's "btn" and "modifier" children. */
    static void ReadProperties (const SkinManager* skin, const juce::XmlElement* element,
                                BYPASS_BUTTON_PROPERTIES* properties);
    /** A new button, or none when the record's painted part is not valid. */
    static std::unique_ptr<Z7PaintedButton> Create (const BYPASS_BUTTON_PROPERTIES& properties);

    INDICATOR_PROPERTIES m_modifierMark;

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Z7PaintedButton)
};
