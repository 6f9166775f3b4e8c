/*
 * Holds the settings of one line and the component that draws it; ReadProperties fills the
 * settings and the constructor copies them.
 */
#pragma once
// A straight or dashed line component; its points are in its own coordinates.
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class SkinManager;

struct LINE_PROPERTIES
{
    juce::Rectangle<int> bounds;
    juce::Point<float> start, stop;
    // Drawn and gap lengths in turn, a drawn one first; with none above zero the line is solid.
    juce::Array<float> dashLengths;
    juce::Colour colour { 0xFF000000 };
    float lineThickness = 1.0f;
};

class ORNLine : public juce::Component
{
public:
    explicit ORNLine (const LINE_PROPERTIES& properties);
    ~ORNLine() override;

    static void ReadProperties (const SkinManager* skin, const juce::XmlElement* element, LINE_PROPERTIES* properties);
    static std::unique_ptr<ORNLine> Create (const LINE_PROPERTIES& properties);

    void paint (juce::Graphics&) override;

    LINE_PROPERTIES m_properties;
};
