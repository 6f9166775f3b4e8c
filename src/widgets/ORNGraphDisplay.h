#pragma once
// Plots curves of normalised values as lines, as one joined line or as bars,
// with optional markers and a pointer readout on a logarithmic axis.
#include <juce_gui_basics/juce_gui_basics.h>

struct GRAPH_CURVE
{
    juce::Array<float> points;
    int32_t pointCount = 0;
    int32_t drawnCount = 0;   // negative: all points
    juce::Colour colour { 0xFFF5F5F5 };
    float lineWidth = 1.0f;
    bool visible = true;
    bool markerShown = false;
    int32_t markerIndex = -1;
    juce::Point<float> markerPosition;
};

class ORNGraphDisplay : public juce::Component
{
public:
    ORNGraphDisplay();

    /** Appends default curves until the index exists. */
    void EnsureCurveCount (int index);

    /** The readout text for a pointer position: the axis value formatted as a
        number, then a blank and the unit. Empty unless 0 < minimum < maximum. */
    juce::String ReadoutText() const;

    void mouseMove (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    juce::OwnedArray<GRAPH_CURVE> m_curves;
    juce::Colour m_markerColour;
    bool m_markerFilled = false;
    bool m_bipolar = false;
    bool m_barMode = false;
    int32_t m_barGap = 1;      // pixels between bars
    bool m_clamp = true;
    bool m_joined = false;
    bool m_readout = false;
    float m_readoutMin = 0.0f;
    float m_readoutMax = 0.0f;
    juce::String m_readoutUnit;
    int32_t m_pointerX = -1;
    juce::Font m_readoutFont;
    juce::Colour m_readoutColour { 0xFFD3D3D3 };
    juce::Point<int> m_readoutPosition;

private:
    float PlotY (float v) const;
    void PaintBars (juce::Graphics& g);
    void PaintLines (juce::Graphics& g);
    void PaintJoined (juce::Graphics& g);
    void PaintMarker (juce::Graphics& g, const GRAPH_CURVE& curve);
    void PaintReadout (juce::Graphics& g);
};
