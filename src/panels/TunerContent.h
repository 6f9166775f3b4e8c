#pragma once
// The tuner overlay: puts the unit into tuner mode while open, keeps six
// readings current by asking for each again as soon as its reply is in, and
// draws the note name, frequency, cents, string, a cents meter with a needle
// and two direction arrows. "Settings" swaps the meter for the unit's tuner
// parameters, built from the Tuner effect layout.
#include "panels/PanelServices.h"
#include "widgets/ORNControlField.h"
#include "widgets/ORNDrawableButton.h"
#include "widgets/ORNLabelComponent.h"
#include "widgets/ORNPaintedButton.h"
#include "widgets/ORNResizableComponent.h"
#include "widgets/RectShape.h"
#include "skin/TickWake.h"

#include <array>
#include <memory>
#include <vector>

class TunerContent : public juce::Component,
                     public juce::Button::Listener,
                     public juce::ChangeListener,
                     public ORNResizableComponent,
                     public Z7ComponentComm
{
public:
    /** The readings in the order they are asked for. */
    enum Reading { kNote = 0, kFrequency, kCents, kString, kOffsets, kNaming, kReadingCount };

    struct ARROW
    {
        std::array<juce::Point<float>, 3> points;
        juce::Colour on, off;
    };

    explicit TunerContent (const PANEL_SERVICES& services);
    /** Lets the main window's tick skip this panel while it is hidden with nothing to do. */
    TickWake m_tickWake { *this };
    ~TunerContent() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void ApplyScale (bool setTransform) override;
    void OnParamValue (const PARAM_VALUE& value) override { UpdateSettingsControl (value); }
    void OnParamIndex (const PARAM_VALUE& value) override { UpdateSettingsControl (value); }
    void OnParamFloat (const PARAM_VALUE& value) override { parameterValueReceived (value); }
    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    void Open();
    void Close();
    /** The tuner's step of the device tick. */
    void Refresh();

    void parameterValueReceived (const PARAM_VALUE& value);
    void UpdateSettingsControl (const PARAM_VALUE& value);

    /** The note label's text for a note index and naming style (without a
        naming parameter the default row). */
    static juce::String NoteName (int noteIndex, bool hasNamingParam, int style);
    /** The region a new cents value repaints: the meter and both arrows. */
    juce::Rectangle<int> MeterRegion() const;
    bool IsAnySettingsControlEditing();
    void DeleteSettingsControls();
    void BuildSettingsControls();
    void SetSettingsView (bool on);

    PANEL_SERVICES m_services;
    uint8_t m_openByte = 0, m_closeByte = 0;
    std::array<REFRESH_TRACKER, kReadingCount> m_trackers;
    juce::uint32 m_lastSettingsRefresh = 0;
    int32_t m_noteIndex = 0;
    double m_frequency = 0.0;
    int32_t m_string = 0;
    float m_cents = 0.0f;
    bool m_hasNamingParam = false;
    uint16_t m_namingEffectId = 0, m_namingParamId = 0;
    int32_t m_namingStyle = 0;
    int32_t m_offsetsActive = 0;
    const juce::Rectangle<int> m_outerBox { 268, 216, 744, 500 };
    const juce::Rectangle<int> m_innerBox { 269, 261, 742, 454 };
    ARROW m_flat, m_sharp;
    juce::Colour m_tickColour;
    float m_tickWidth = 0.0f;
    juce::Colour m_needleColour;
    float m_needleWidth = 0.0f;

    std::unique_ptr<ORNLabelComponent> labelTitle;
    std::unique_ptr<ORNDrawableButton> btnClose;
    std::unique_ptr<ORNPaintedButton> btnSettings;
    std::unique_ptr<ORNLabelComponent> labelNote, labelString, labelFNot, labelUseOffsets, labelCentValue;
    RECT_SHAPE fieldTuner;
    std::unique_ptr<ORNControlField> m_settings;
    std::vector<std::unique_ptr<ORNEffectParam>> m_settingsControls;

    /** Repaints asked for (region), for tests of what a reading repaints. */
    std::function<void (juce::Rectangle<int>)> onRepaint;

private:
    void ReadSkin();
    void AskRepaint (juce::Rectangle<int> area);
};
