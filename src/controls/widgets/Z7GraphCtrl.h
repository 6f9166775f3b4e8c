#pragma once
// The plot area of an effect page: a background panel with divider lines, up
// to four curves with markers, scale captions and two translucent shades. It
// is bound to a parameter only so that its page can find it; it reports
// nothing and takes no keyboard focus.
#include "model/ORNEffectParam.h"
#include "widgets/ORNGraphDisplay.h"
#include "widgets/ORNLabelComponent.h"
#include "widgets/ORNResizableComponent.h"
#include "widgets/WidgetProperties.h"

#include <array>
#include <memory>

class SkinManager;

struct GRAPH_PROPERTIES
{
    static constexpr int kMaxLabels = 20;

    juce::Rectangle<int> bounds;
    std::array<WIDGET_PROPERTIES, kMaxLabels> labels;
    int labelCount = 0; // how many "Label" children were read
    juce::Rectangle<int> graphBounds;
    std::array<juce::Colour, 4> lineColours {};
    std::array<float, 4> lineThicknesses {};
    bool graphCenterYZero = true;
    bool graphBar = false;
    uint8_t barGraphSpace = 1;
    bool graphOScope = false;
    bool graphSnapToRegion = false;
    bool graphConcatenate = false;
    juce::Colour graphLfoColor;
    bool graphLfoFill = false;
    bool cursorShow = false;
    float cursorLimitLow = 0.0f, cursorLimitHigh = 0.0f;
    juce::String cursorStrUnits;
    juce::Font cursorFont;
    juce::Colour cursorColor;
    juce::Rectangle<float> bgBounds;
    float bgRadius = 0.0f;
    juce::Colour bgFillColor;
    float bgStroke = 0.0f;
    juce::Colour bgStrokeColor;
    juce::Colour bgDividerColor;
    float bgDividerStroke = 0.0f;
    int bgDividerVert = 0;
    int bgDividerHorz = 0;
};

/** The page's bookkeeping of one curve index. */
struct GRAPH_CURVE_SLOT
{
    bool enabled = false;
    int pointLimit = -1;
    int markerXParam = 0xFFFF;
    int markerYParam = 0xFFFF;
    REFRESH_TRACKER trackers[3];
};

class Z7GraphCtrl : public juce::Component, public ORNEffectParam_Impl, public ORNResizableComponent
{
public:
    Z7GraphCtrl() = default;
    ~Z7GraphCtrl() override;

    /** Resets the record and reads the template; at most 20 "Label" children
        are kept, further ones are skipped. */
    static void ReadProperties (const SkinManager* skin, const juce::XmlElement* element, GRAPH_PROPERTIES* properties);
    static std::unique_ptr<Z7GraphCtrl> Create (const GRAPH_PROPERTIES& properties);

    /** Copies the points into the curve (non-finite values become 0); none or a
        count of 0 empties it. */
    void SetCurvePoints (int index, const float* points, int count);
    static void SetMarkerVisible (ORNGraphDisplay* display, int index, bool visible);
    static void SetMarkerPosition (ORNGraphDisplay* display, int index, float position);
    void SetMarkerVisible (int index, bool visible) { SetMarkerVisible (m_display.get(), index, visible); }
    void SetMarkerPosition (int index, float position) { SetMarkerPosition (m_display.get(), index, position); }
    /** A curve's colour from now on (curves 0 to 3 keep it through new points). */
    void SetCurveColour (int index, juce::Colour colour);
    /** The skin's colour of a curve (0 to 3), whatever SetCurveColour gave it since. */
    juce::Colour GetSkinCurveColour (int index) const;
    /** The shades cover the background left of, and right of, a position 0 to 1. */
    void SetLeftShade (float position);
    void SetRightShade (float position);

    /** The curve-information pacing of curve k (its slot's first tracker):
        true when a request may go out now, which the tracker then records as
        outstanding. Without force an outstanding request blocks the next one
        until it is answered or its time-out has passed. */
    bool ClaimCurvePoll (int index, uint32_t now, bool force);
    /** Takes an information reply of curve k: the request is answered, and the
        stamp or point count it carries is kept, also as the curve's point limit
        (in every curve when the graph shares one count). True when it differs
        from the one kept before. */
    bool TakeCurveInfo (int index, int32_t stampOrCount);

    void ApplyScale (bool setTransform) override;
    void ParamNameChanged() override {}
    void paint (juce::Graphics& g) override;

    GRAPH_PROPERTIES m_style;
    std::array<juce::Colour, 4> m_skinLineColours {};
    bool m_sharedPointCount = false;
    std::array<GRAPH_CURVE_SLOT, 4> m_slots;
    std::unique_ptr<ORNGraphDisplay> m_display;
    juce::OwnedArray<ORNLabelComponent> m_captions;
    std::unique_ptr<juce::Label> m_leftShade, m_rightShade;

private:
    juce::Label& Shade (std::unique_ptr<juce::Label>& slot);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Z7GraphCtrl)
};
