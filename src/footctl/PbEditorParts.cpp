#include "footctl/PbEditorParts.h"

#include "link/GenericRequest.h"
#include "panels/PanelControls.h"
#include "skin/SkinParsers.h"
#include "widgets/KorFxReadout.h"

namespace pbparts
{
namespace
{
constexpr int kCustomTextTyped = 10;
} // namespace

std::unique_ptr<ORNPaintedButton> CreateColourSwatch (const PAINTED_BUTTON_PROPERTIES& style, const juce::XmlElement& e,
                                                      juce::Point<int> origin, juce::ChangeListener* listener)
{
    auto p = style;
    const auto at = ParseRectangle (e.getStringAttribute ("bounds"));
    p.bounds.setPosition (origin.x + at.getX(), origin.y + at.getY());
    const auto fill = ColourFromSkinName (e.getStringAttribute ("fillColor"));
    p.fillNormalColor1 = p.fillNormalColor2 = p.fillOverColor1 = p.fillOverColor2 = fill;
    p.fillDownColor1 = p.fillDownColor2 = fill;
    p.fillNormalGradient = p.fillOverGradient = p.fillDownGradient = false;
    p.overColoursGiven = true;
    auto swatch = ORNPaintedButton::Create (p);
    swatch->setName (e.getStringAttribute ("name"));
    swatch->setTooltip (e.getStringAttribute ("name"));
    swatch->setWantsKeyboardFocus (true);
    swatch->setHasFocusOutline (true);
    swatch->addChangeListener (listener);
    return swatch;
}

void CreateFunctionDropDowns (const juce::XmlElement& section, const DROPDOWN_PROPERTIES& style, juce::Point<int> origin,
                              juce::ChangeListener* listener, PbSwitchEditor::FUNCTION_CONTROLS& tap,
                              PbSwitchEditor::FUNCTION_CONTROLS& hold, juce::Component& parent)
{
    for (auto* e : section.getChildWithTagNameIterator ("Widget-dd"))
    {
        const auto name = e->getStringAttribute ("name");
        const auto at = ParseRectangle (e->getStringAttribute ("bounds"));
        auto dd = Z7DropDownCtrl::Create (style);
        dd->setTopLeftPosition (origin.x + at.getX(), origin.y + at.getY());
        if (const auto caption = e->getStringAttribute ("label"); caption != dd->GetParamName())
            dd->SetParamName (caption);
        dd->setName (name);
        dd->setHasFocusOutline (true);
        dd->addChangeListener (listener);

        const bool isHold = name.startsWith ("ddHold");
        if (! isHold && ! name.startsWith ("ddTap"))
            continue; // an unexpected name is dropped at once
        auto& controls = isHold ? hold : tap;
        const auto part = name.fromFirstOccurrenceOf (isHold ? "ddHold" : "ddTap", false, false);
        std::unique_ptr<Z7DropDownCtrl>* slot = nullptr;
        bool visible = true;
        if (part == "Category")
            slot = &controls.category;
        else if (part == "Function")
            slot = &controls.function;
        else if (part == "Display")
            slot = &controls.display;
        else if (part == "Custom")
        {
            slot = &controls.custom;
            MakeCustomTextField (*dd);
        }
        else if (part.startsWith ("Value"))
        {
            const int k = part.getTrailingIntValue() - 1;
            if (juce::isPositiveAndBelow (k, kPbValueCount) && part == "Value" + juce::String (k + 1))
                slot = &controls.values[(size_t) k];
            visible = false;
        }
        if (slot == nullptr)
            continue;
        parent.addChildComponent (*dd);
        dd->setVisible (visible);
        *slot = std::move (dd);
    }
}

void MakeCustomTextField (Z7DropDownCtrl& dd)
{
    dd.CancelEdit();
    dd.m_numericMode = 1;
    dd.m_notifySynchronously = true;
    dd.m_disabledText = "  ";
    if (dd.m_valueLabel != nullptr)
    {
        dd.m_valueLabel->setEditable (false, true, false);
        SetLabelInputRestriction (dd.m_valueLabel.get(), kCustomTextTyped, READOUT_PROPERTIES::PrintableAscii());
    }
}

void ShowSelected (Z7DropDownCtrl* dd, int32_t value)
{
    if (dd == nullptr)
        return;
    if (dd->m_numericMode != 0)
    {
        dd->m_numericValue = value;
        dd->m_numericText = juce::String (value);
        dd->UpdateDisplayedText (dd->m_numericText);
    }
    else
        dd->SetSelectedId (value, false);
}

bool SendGesture (Z7ComponentComm& comm, const ORNEffectParam& control, int reason)
{
    PARAM_SET write;
    write.effectId = control.m_effectId;
    write.paramId = control.m_paramId;
    write.value = 0.0f;
    if (const int step = panelcontrols::StepSubFunction (reason); step != 0)
    {
        write.subFunction = step;
        comm.SetParameter (write, true, nullptr);
        return true;
    }
    if (reason != kNotifyDoubleClick)
        return false;
    write.subFunction = GENERIC_SET_PARAM_DOUBLE_CLICK;
    comm.SetParameter (write, false, nullptr);
    return true;
}

void SelectSwitchSoon (juce::Button* button)
{
    if (button == nullptr)
        return;
    juce::MessageManager::callAsync ([target = juce::Component::SafePointer<juce::Button> (button)] {
        if (target == nullptr || ! target->isEnabled())
            return;
        target->setToggleState (false, juce::dontSendNotification);
        target->setToggleState (true, juce::sendNotificationSync);
    });
}
} // namespace pbparts
