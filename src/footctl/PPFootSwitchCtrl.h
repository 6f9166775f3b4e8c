#pragma once
// The button of one of the 24 per-preset switches: its number ("PP#1" to
// "PP#24"), one summary line of its tap function and one of its hold
// function, and the LED ring of its colour; the border shows whether it is
// the selected switch. The buttons form one radio group; the editor writes
// every text and the ring, the button holds no device data of its own.
#include "footctl/FootswitchCtrl.h"
#include "widgets/ORNLabelComponent.h"
#include "widgets/ORNResizableComponent.h"
#include "widgets/WidgetProperties.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class SkinManager;

/** The style of the per-preset switch buttons (skin element "PerPresetFootSwitch"). */
struct PP_FOOTSWITCH_PROPERTIES : FOOTSWITCH_FRAME_PROPERTIES
{
    juce::Rectangle<int> ledRing;
    WIDGET_PROPERTIES label, labelTap, labelHold;

    /** Reads the element into this record (from the defaults). */
    void Read (const SkinManager* skin, const juce::XmlElement& element);
};

class PPFootSwitchCtrl : public juce::Button, public ORNResizableComponent
{
public:
    static constexpr const char* kComponentName = "footswitch";

    PPFootSwitchCtrl();
    ~PPFootSwitchCtrl() override;

    /** Copies the style and makes the three labels afresh (texts set on the old ones are lost). */
    void SetProperties (const PP_FOOTSWITCH_PROPERTIES& properties);
    /** Stores the index; the number label, when there is one, reads "PP#" and index + 1. */
    void SetSwitchIndex (uint16_t index);
    /** "TAP: category, function" or "HOLD: category, function" into the target label; nothing without one. */
    void UpdateFunctionText (ORNLabelComponent* target, bool tap);

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
    void ApplyScale (bool setTransform) override;

    /** The border width and colour for the button's state: down when on or pressed, over when highlighted. */
    std::pair<int32_t, juce::Colour> ChooseBorder (bool highlighted, bool down) const;

    PP_FOOTSWITCH_PROPERTIES style;
    uint16_t switchIndex = 0;
    juce::String tapCategoryText, tapFunctionText, holdCategoryText, holdFunctionText;
    std::unique_ptr<ORNLabelComponent> labelIndex, labelTap, labelHold;
    juce::String ringImageName;
    std::unique_ptr<juce::Drawable> ringDrawable;

private:
    void CreateLabel (std::unique_ptr<ORNLabelComponent>& slot, const WIDGET_PROPERTIES& properties);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PPFootSwitchCtrl)
};
