#include "controls/widgets/Z7GraphCtrl.h"

#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"

#include <cmath>

namespace A = SkinAttributes;

Z7GraphCtrl::~Z7GraphCtrl()
{
    m_captions.clear();
    m_display.reset();
    m_leftShade.reset();
    m_rightShade.reset();
}

void Z7GraphCtrl::ReadProperties (const SkinManager* skin, const juce::XmlElement* element, GRAPH_PROPERTIES* properties)
{
    if (properties == nullptr)
        return;
    auto& p = *properties;
    p = GRAPH_PROPERTIES();
    if (skin == nullptr || element == nullptr)
        return;
    p.bounds = ParseRectangle (element->getStringAttribute ("bounds"));

    const juce::XmlElement* g = nullptr;
    for (auto* child : element->getChildIterator())
        if (child->getTagName().equalsIgnoreCase ("GraphProperties"))
        {
            g = child;
            break;
        }
    if (g != nullptr)
    {
        const auto& e = *g;
        p.graphBounds = ParseRectangle (e.getStringAttribute ("graphBounds"));
        if (A::Has (e, "graphLineColor"))
            p.lineColours.fill (ColourFromSkinName (e.getStringAttribute ("graphLineColor")));
        for (int i = 0; i < 4; ++i)
        {
            const juce::String name ("graphLineColor" + juce::String (i + 1));
            if (A::Has (e, name))
                p.lineColours[(size_t) i] = ColourFromSkinName (e.getStringAttribute (name));
        }
        if (A::Has (e, "graphLineThickness"))
            p.lineThicknesses.fill ((float) e.getStringAttribute ("graphLineThickness").getDoubleValue());
        else
            for (int i = 0; i < 4; ++i)
                p.lineThicknesses[(size_t) i] = (float) A::Real (e, "graphLineThickness" + juce::String (i + 1), 0.0);

        auto exactlyTrue = [&] (const char* name) { return e.getStringAttribute (name) == "true"; };
        p.graphCenterYZero = exactlyTrue ("graphCenterYZero");
        p.graphSnapToRegion = exactlyTrue ("graphSnapToRegion");
        p.graphBar = exactlyTrue ("graphBar");
        p.graphConcatenate = exactlyTrue ("graphConcatenate");
        p.barGraphSpace = (uint8_t) (e.hasAttribute ("barGraphSpace") ? e.getStringAttribute ("barGraphSpace").getIntValue() : 1);
        p.graphLfoColor = ColourFromSkinName (e.getStringAttribute ("graphLfoColor"));
        p.graphLfoFill = A::Bool (e, "graphLfoFill", false);
        p.cursorShow = A::Bool (e, "cursorShow", false);
        p.cursorColor = ColourFromSkinName (e.getStringAttribute ("cursorColor"));
        if (A::Has (e, "cursorFont"))
            if (auto face = skin->GetFont (e.getStringAttribute ("cursorFont")))
                p.cursorFont = juce::Font (face);
        if (A::Has (e, "cursorFontSize"))
            p.cursorFont.setHeight ((float) e.getStringAttribute ("cursorFontSize").getDoubleValue());
        p.cursorLimitLow = (float) A::Real (e, "cursorLimitLow", 0.0);
        p.cursorLimitHigh = (float) A::Real (e, "cursorLimitHigh", 0.0);
        p.cursorStrUnits = e.getStringAttribute ("cursorStrUnits");
        if (A::Has (e, "bgBounds"))
            p.bgBounds = ParseRectangleFloat (e.getStringAttribute ("bgBounds"));
        p.bgRadius = (float) A::Real (e, "bgRadius", 0.0);
        p.bgStroke = (float) A::Real (e, "bgStroke", 0.0);
        p.bgDividerStroke = (float) A::Real (e, "bgDividerStroke", 0.0);
        p.bgFillColor = ColourFromSkinName (e.getStringAttribute ("bgFillColor"));
        p.bgStrokeColor = ColourFromSkinName (e.getStringAttribute ("bgStrokeColor"));
        p.bgDividerColor = ColourFromSkinName (e.getStringAttribute ("bgDividerColor"));
        p.bgDividerHorz = e.getStringAttribute ("bgDividerHorz").getIntValue();
        p.bgDividerVert = e.getStringAttribute ("bgDividerVert").getIntValue();
    }

    // The record holds 20 caption styles; further "Label" children are not kept.
    for (auto* child : element->getChildIterator())
        if (child->getTagName().equalsIgnoreCase ("Label") && p.labelCount < GRAPH_PROPERTIES::kMaxLabels)
            ORNLabelComponent::ReadProperties (skin, child, &p.labels[(size_t) p.labelCount++]);
}

std::unique_ptr<Z7GraphCtrl> Z7GraphCtrl::Create (const GRAPH_PROPERTIES& p)
{
    auto c = std::make_unique<Z7GraphCtrl>();
    c->setBounds (p.bounds);
    c->m_style = p;
    c->m_skinLineColours = p.lineColours;

    auto d = std::make_unique<ORNGraphDisplay>();
    d->setBounds (p.graphBounds);
    d->m_bipolar = p.graphCenterYZero;
    d->m_clamp = p.graphSnapToRegion;
    d->m_joined = p.graphConcatenate;
    d->m_barMode = p.graphBar;
    d->m_barGap = p.barGraphSpace;
    d->m_markerColour = p.graphLfoColor;
    d->m_markerFilled = p.graphLfoFill;
    d->m_readout = p.cursorShow;
    d->m_readoutMin = p.cursorLimitLow;
    d->m_readoutMax = p.cursorLimitHigh;
    d->m_readoutUnit = p.cursorStrUnits;
    d->m_readoutFont = p.cursorFont;
    d->m_readoutColour = p.cursorColor;
    d->m_readoutPosition = {};
    d->m_pointerX = -1;
    d->setWantsKeyboardFocus (false);
    c->m_display = std::move (d);
    c->addAndMakeVisible (*c->m_display);
    c->repaint();
    c->setWantsKeyboardFocus (false);

    for (int i = 0; i < GRAPH_PROPERTIES::kMaxLabels; ++i)
        if (p.labels[(size_t) i].valid)
        {
            auto* caption = c->m_captions.add (ORNLabelComponent::Create (p.labels[(size_t) i]).release());
            c->addAndMakeVisible (*caption);
        }
    return c;
}

bool Z7GraphCtrl::ClaimCurvePoll (int index, uint32_t now, bool force)
{
    if (! juce::isPositiveAndBelow (index, (int) m_slots.size()))
        return false;
    auto& t = m_slots[(size_t) index].trackers[0];
    if (! force && t.pending && (uint32_t) (now - t.requestTime) <= (uint32_t) juce::jmax (0, t.timeoutMs))
        return false;
    t.pending = true;
    t.requestTime = now;
    return true;
}

bool Z7GraphCtrl::TakeCurveInfo (int index, int32_t stampOrCount)
{
    if (! juce::isPositiveAndBelow (index, (int) m_slots.size()))
        return false;
    auto& t = m_slots[(size_t) index].trackers[0];
    t.pending = false;
    // The count is also how many points an oscilloscope graph draws.
    if (m_sharedPointCount)
        for (auto& s : m_slots)
            s.pointLimit = stampOrCount;
    else
        m_slots[(size_t) index].pointLimit = stampOrCount;
    if (t.replyCount == stampOrCount)
        return false;
    if (m_sharedPointCount)
        for (auto& s : m_slots)
            s.trackers[0].replyCount = stampOrCount;
    else
        t.replyCount = stampOrCount;
    return true;
}

void Z7GraphCtrl::SetCurveColour (int index, juce::Colour colour)
{
    if (index < 0)
        return;
    if (index < 4)
        m_style.lineColours[(size_t) index] = colour;
    if (m_display == nullptr)
        return;
    m_display->EnsureCurveCount (index);
    m_display->m_curves[index]->colour = colour;
    m_display->repaint();
}

juce::Colour Z7GraphCtrl::GetSkinCurveColour (int index) const
{
    return index >= 0 && index < 4 ? m_skinLineColours[(size_t) index] : juce::Colour (0xFF000000);
}

void Z7GraphCtrl::SetCurvePoints (int index, const float* points, int count)
{
    if (m_display == nullptr || index < 0)
        return;
    juce::Colour colour (0xFF000000);
    float thickness = 1.0f;
    int limit = -1;
    if (index < 4)
    {
        colour = m_style.lineColours[(size_t) index];
        thickness = m_style.lineThicknesses[(size_t) index];
        limit = m_style.graphOScope ? m_slots[(size_t) index].pointLimit : -1;
    }
    m_display->EnsureCurveCount (index);
    auto& curve = *m_display->m_curves[index];
    curve.colour = colour;
    curve.lineWidth = thickness;
    curve.drawnCount = limit;

    if (points == nullptr || count <= 0)
    {
        curve.points.clearQuick();
        curve.pointCount = 0;
    }
    else
    {
        if (curve.points.size() == count)
            curve.points.fill (0.0f);
        else
            curve.points.resize (count);
        for (int i = 0; i < count; ++i)
            curve.points.set (i, std::isfinite (points[i]) ? points[i] : 0.0f);
        curve.pointCount = count;
    }
    m_display->repaint();
}

void Z7GraphCtrl::SetMarkerVisible (ORNGraphDisplay* display, int index, bool visible)
{
    if (display == nullptr || index < 0)
        return;
    display->EnsureCurveCount (index);
    display->m_curves[index]->markerShown = visible;
}

void Z7GraphCtrl::SetMarkerPosition (ORNGraphDisplay* display, int index, float position)
{
    if (display == nullptr || index < 0)
        return;
    display->EnsureCurveCount (index);
    auto& curve = *display->m_curves[index];
    const float p = juce::jlimit (0.0f, 1.0f, std::isfinite (position) ? position : 0.0f);
    const int count = curve.pointCount;
    const int marker = count <= 0 ? -1 : juce::jmin (count - 1, (int) ((float) count * p + 0.5f));
    if (marker != curve.markerIndex)
    {
        curve.markerIndex = marker;
        display->repaint();
    }
}

juce::Label& Z7GraphCtrl::Shade (std::unique_ptr<juce::Label>& slot)
{
    if (slot == nullptr)
    {
        const auto& b = m_style.bgBounds;
        slot = std::make_unique<juce::Label>();
        slot->setBounds ((int) b.getX(), (int) b.getY(), (int) b.getWidth(), (int) b.getHeight());
        slot->setColour (juce::Label::backgroundColourId, m_style.bgStrokeColor.withAlpha ((uint8_t) 0x7F));
        slot->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (*slot);
    }
    return *slot;
}

namespace
{
/** The pixel a shade's edge stands at across a background of width bw. */
int ShadeEdge (int bw, float position)
{
    const float p = std::isfinite (position) ? juce::jlimit (0.0f, 1.0f, position) : 0.0f;
    return (int) ((float) bw * p + 0.5f);
}
} // namespace

void Z7GraphCtrl::SetLeftShade (float position)
{
    auto& shade = Shade (m_leftShade);
    const int bx = (int) m_style.bgBounds.getX(), bw = (int) m_style.bgBounds.getWidth();
    shade.setTopLeftPosition (bx - bw + ShadeEdge (bw, position), (int) m_style.bgBounds.getY());
}

void Z7GraphCtrl::SetRightShade (float position)
{
    auto& shade = Shade (m_rightShade);
    const int bx = (int) m_style.bgBounds.getX(), bw = (int) m_style.bgBounds.getWidth();
    shade.setTopLeftPosition (bx + ShadeEdge (bw, position), (int) m_style.bgBounds.getY());
}

void Z7GraphCtrl::ApplyScale (bool setTransform)
{
    ApplyScaleTo (*this, setTransform);
}

void Z7GraphCtrl::paint (juce::Graphics& g)
{
    const auto& s = m_style;
    const auto b = s.bgBounds;
    if (s.bgFillColor.getARGB() != 0)
    {
        g.setColour (s.bgFillColor);
        g.fillRoundedRectangle (b, s.bgRadius);
    }
    if (s.bgStrokeColor.getARGB() != 0)
    {
        g.setColour (s.bgStrokeColor);
        g.drawRoundedRectangle (b, s.bgRadius, s.bgStroke);
    }
    if (s.bgDividerColor.getARGB() != 0)
    {
        g.setColour (s.bgDividerColor);
        const int n = s.bgDividerHorz, m = s.bgDividerVert;
        for (int k = 1; k <= n; ++k)
        {
            const float y = b.getY() + (float) k * b.getHeight() / (float) (n + 1);
            g.drawLine (b.getX(), y, b.getRight(), y, s.bgDividerStroke);
        }
        for (int k = 1; k <= m; ++k)
        {
            const float x = b.getX() + (float) k * b.getWidth() / (float) (m + 1);
            g.drawLine (x, b.getY(), x, b.getBottom(), s.bgDividerStroke);
        }
    }
}
