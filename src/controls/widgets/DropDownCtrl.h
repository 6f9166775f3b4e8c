#pragma once
// The skinned drop-down: the painted drop-down dressed from one style record,
// with a picture chosen by the selected value and the modifier mark.
#include "widgets/IndicatorProperties.h"
#include "widgets/ORNPaintedDropDown.h"
#include "widgets/RectShape.h"
#include "widgets/WidgetProperties.h"

#include <memory>
#include <vector>

class SkinManager;

/** The style of a drop-down template. The label pictures are borrowed from the
    skin manager: copies share them and nothing here deletes one. */
struct DROPDOWN_PROPERTIES
{
    juce::Rectangle<int> bounds;
    RECT_SHAPE field;
    RECT_SHAPE fieldDisabled;
    INDICATOR_PROPERTIES modifier;
    WIDGET_PROPERTIES label;
    WIDGET_PROPERTIES labelValue;
    WIDGET_PROPERTIES labelImage;
    std::vector<const juce::Drawable*> labelImages; // entry n is the picture of value id n; may be null
    juce::String accessibilityLabel;
};

class DropDownCtrl : public ORNPaintedDropDown
{
public:
    DropDownCtrl();
    ~DropDownCtrl() override;

    /** Resets the record and, with both a skin manager and an element, reads the template. */
    static void ReadProperties (const SkinManager* skin, const juce::XmlElement* element, DROPDOWN_PROPERTIES* properties);
    /** A new control built from the style (not yet visible). */
    static std::unique_ptr<DropDownCtrl> Create (const DROPDOWN_PROPERTIES& properties);

    /** Replaces the picture label by a new one of the style. */
    void SetLabelImage (const WIDGET_PROPERTIES& properties);

    void paint (juce::Graphics& g) override;
    void ModifierEnabledChanged() override { repaint(); }
    void ModifierAttachedChanged() override { repaint(); }
    /** The selected index changed: keeps the accessible title and shows the value's picture. */
    void ValueChanged() override;
    void SelectionChanged();

    DROPDOWN_PROPERTIES m_style;
    INDICATOR_PROPERTIES m_modifierMark;
    std::unique_ptr<ORNLabelComponent> m_labelImage;

protected:
    /** Builds this control from the style; Create of derived kinds calls it. */
    void ApplyStyle (const DROPDOWN_PROPERTIES& properties, bool takeAccessibilityLabel);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DropDownCtrl)
};
