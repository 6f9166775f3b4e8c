#include "widgets/ORNLine.h"

#include "skin/SkinParsers.h"

namespace A = SkinAttributes;

ORNLine::ORNLine (const LINE_PROPERTIES& properties)
    : m_properties (properties)
{
    setBounds (properties.bounds);
}

ORNLine::~ORNLine() = default;

void ORNLine::ReadProperties (const SkinManager* skin, const juce::XmlElement* element, LINE_PROPERTIES* properties)
{
    if (properties == nullptr)
        return;
    *properties = LINE_PROPERTIES();
    if (skin == nullptr || element == nullptr)
        return;

    const auto& e = *element;
    auto& p = *properties;
    if (A::Has (e, "bounds"))
        p.bounds = ParseRectangle (e.getStringAttribute ("bounds"));
    p.colour = A::Colour (e, "color");
    p.lineThickness = (float) A::Real (e, "lineThickness");
    p.start = { (float) A::Real (e, "ptStartX"), (float) A::Real (e, "ptStartY") };
    p.stop = { (float) A::Real (e, "ptStopX"), (float) A::Real (e, "ptStopY") };

    if (A::Has (e, "dashLengths"))
    {
        // Every separator ends a token, so two in a row give an empty (0) length between them.
        juce::StringArray tokens;
        tokens.addTokens (e.getStringAttribute ("dashLengths"), ",; ", {});
        for (auto& token : tokens)
            p.dashLengths.add ((float) token.getDoubleValue());
    }
}

std::unique_ptr<ORNLine> ORNLine::Create (const LINE_PROPERTIES& properties)
{
    return std::make_unique<ORNLine> (properties);
}

void ORNLine::paint (juce::Graphics& g)
{
    const auto& p = m_properties;
    g.setColour (p.colour);
    const juce::Line<float> line (p.start, p.stop);

    bool anyPositive = false;
    for (auto d : p.dashLengths)
        anyPositive = anyPositive || d > 0.0f;

    // Without a positive length a dash walk would never reach the stop point: draw it solid.
    if (p.dashLengths.isEmpty() || ! anyPositive)
    {
        g.drawLine (line, p.lineThickness);
        return;
    }

    const double total = line.getLength();
    if (total < 0.1)
        return;

    // Lengths are taken in turn, cycling through the list; pieces at even
    // positions of the walk are drawn, odd ones are gaps.
    double at = 0.0;
    for (int64_t step = 0; at < total; ++step)
    {
        const double length = juce::jmax (0.0f, p.dashLengths.getUnchecked ((int) (step % p.dashLengths.size())));
        const double end = juce::jmin (total, at + length);
        if ((step & 1) == 0 && end > at)
            g.drawLine (juce::Line<float> (line.getPointAlongLine ((float) at), line.getPointAlongLine ((float) end)), p.lineThickness);
        at = end;
    }
}
