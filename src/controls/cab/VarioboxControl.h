#pragma once
// The movable-microphone pad of the Cab block: a side view of the speaker and
// a microphone marker dragged inside a travel rectangle. Across is the primary
// parameter, up and down the secondary one, both 0 to 1; a double click on the
// marker asks for both defaults.
#include "model/ORNEffectParam.h"
#include "widgets/RectTextButton.h"

#include <memory>

class SkinManager;

struct VARIOBOX_PROPERTIES
{
    juce::Rectangle<int> bounds;
    juce::Rectangle<int> imagePlacement;
    std::shared_ptr<juce::Drawable> image; // the record's own picture, shared by copies
    juce::Rectangle<int> travel_bounds;
    juce::Colour color { 0xFF000000 };
    int32_t diameter_ring = 12;
    int32_t diameter_center = 7;
    bool topIsZero = true;
};

class VarioboxControl : public juce::Component, public ORNEffectParam_Impl
{
public:
    VarioboxControl() = default;
    ~VarioboxControl() override;

    static void ReadProperties (const SkinManager* skin, const juce::XmlElement* element, VARIOBOX_PROPERTIES* properties);
    static std::unique_ptr<VarioboxControl> Create (const VARIOBOX_PROPERTIES& properties);

    /** A value the unit reports for the block; moves the marker unless it is being dragged. */
    void ShowUnitValue (uint16_t paramId, float value);

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void ParamNameChanged() override {}
    ORNEffectParam* GetAttachedParam() override { return this; }

    /** Where the marker's centre is, in the control's coordinates. */
    juce::Point<int> GetMarkerCentre() const;
    /** Whether the pad can move: a travel area without width or height has no fractions. */
    bool HasTravel() const noexcept { return m_travel.getWidth() >= 1 && m_travel.getHeight() >= 1; }

    juce::Rectangle<int> m_travel;
    bool m_topIsZero = true;
    bool m_dragging = false;
    float m_horizontalFraction = 0.0f;
    float m_verticalFraction = 0.0f;
    float m_horizontalUnitValue = 0.0f;
    float m_verticalUnitValue = 0.0f;
    std::unique_ptr<juce::Drawable> m_picture;
    juce::Rectangle<int> m_picturePlacement;
    std::unique_ptr<RectTextButton> m_marker;

private:
    void SetMarkerCentre (juce::Point<int> centre);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VarioboxControl)
};
