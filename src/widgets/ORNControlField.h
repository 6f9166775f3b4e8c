#pragma once
// One component that draws a rectangle shape and holds up to two labels: a
// control grouped with its caption.
#include "widgets/ORNLabelComponent.h"
#include "widgets/RectShape.h"

struct CONTROL_FIELD_PROPERTIES
{
    juce::Rectangle<int> bounds;
    bool useAlpha = false;
    float alphaDisabled = 0.66f;
    RECT_SHAPE shape;
    WIDGET_PROPERTIES label;
    WIDGET_PROPERTIES label2;
};

class ORNControlField : public juce::Component
{
public:
    explicit ORNControlField (const CONTROL_FIELD_PROPERTIES& properties);
    ~ORNControlField() override;

    /** Reads "bounds", "useAlpha", "alphaDisabled" and the children "field_control", "label" and "label2". */
    static void ReadProperties (const SkinManager* skin, const juce::XmlElement* element, CONTROL_FIELD_PROPERTIES* properties);
    void SetProperties (const CONTROL_FIELD_PROPERTIES& properties);

    /** The shape as painted now: dimmed while disabled when useAlpha is set. */
    RECT_SHAPE ShapeToDraw() const;

    void enablementChanged() override;
    void paint (juce::Graphics&) override;

    CONTROL_FIELD_PROPERTIES m_properties;
    std::unique_ptr<ORNLabelComponent> m_label;
    std::unique_ptr<ORNLabelComponent> m_label2;
    bool m_useAlpha = false;
    float m_alphaDisabled = 0.66f;
};
