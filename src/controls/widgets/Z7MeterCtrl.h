#pragma once
// A level that only the unit changes (gain reduction, levels, a relative
// amount): a bar in a slot with a read-only value box, a caption and an
// optional marker line. Hosts push values with SetValue.
#include "controls/widgets/Z7ReadoutCtrl.h"
#include "widgets/ORNLine.h"
#include "widgets/ORNMeter.h"
#include "widgets/RectShape.h"

#include <memory>

struct METER_PROPERTIES
{
    juce::Rectangle<int> bounds;
    READOUT_PROPERTIES readout;
    ROUND_RECT slot;
    METER_STYLE meter;
    WIDGET_PROPERTIES label;
    LINE_PROPERTIES lineIndicator;
};

class Z7MeterCtrl : public juce::Component,
                    public juce::ChangeListener,
                    public ORNEffectParam_Impl,
                    public ORNResizableComponent
{
public:
    Z7MeterCtrl();
    ~Z7MeterCtrl() override;

    static void ReadProperties (const SkinManager* skin, const juce::XmlElement* element, METER_PROPERTIES* properties);
    static std::unique_ptr<Z7MeterCtrl> Create (const METER_PROPERTIES& properties);

    void SetValueText (const juce::String& text);
    /** Decibel types show the clamped decibels ("%.1f dB"); others the value as a fraction with the given text. */
    void SetValue (const juce::String& text, float value);
    void SetMarker (bool show, juce::Colour colour);
    void SetOpacity (float opacity);
    void ShowParamName();

    ORNMeter* GetMeterBar() const { return m_meterBar.get(); }
    KorFxReadout* GetValueBox() const { return m_valueBox.get(); }
    ORNLabelComponent* GetCaption() const { return m_caption.get(); }
    const METER_STYLE& GetMeterStyle() const { return m_meterStyle; }

    void ShowValue (int32_t, uint16_t, const juce::String& text) override { SetValueText (text); }
    juce::Component* GetMainComponent() override { return m_caption.get(); }
    void ParamNameChanged() override { ShowParamName(); }
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void ApplyScale (bool setTransform) override;

    void paint (juce::Graphics&) override;
    void focusGained (FocusChangeType) override;
    void resized() override {}

    float m_dbLow = 0.0f, m_dbHigh = 0.0f;
    bool m_markerShown = false;
    juce::Colour m_markerColour { 0xFFFF0000 };
    float markerLevel = 0.0f;

private:
    ROUND_RECT m_slot;
    METER_STYLE m_meterStyle;
    std::unique_ptr<KorFxReadout> m_valueBox;
    std::unique_ptr<ORNMeter> m_meterBar;
    std::unique_ptr<ORNLabelComponent> m_caption;
    std::unique_ptr<ORNLine> m_line;
};
