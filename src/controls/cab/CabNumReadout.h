#pragma once
// The cab number of one IR slot: a "#" caption beside an editable box that
// shows the number counted from 1. Typed numbers, arrow keys and the wheel are
// reported as reason codes; the page sends them to the unit.
#include "model/ORNEffectParam.h"
#include "widgets/KorFxReadout.h"
#include "widgets/ORNLabelComponent.h"
#include "widgets/ORNResizableComponent.h"

#include <memory>

class SkinManager;

struct CAB_NUMBER_PROPERTIES
{
    juce::Rectangle<int> bounds;
    WIDGET_PROPERTIES label;
    READOUT_PROPERTIES readout;
};

class CabNumReadout : public juce::Component,
                      public juce::ChangeListener,
                      public ORNEffectParam_Impl,
                      public ORNResizableComponent
{
public:
    CabNumReadout() = default;
    ~CabNumReadout() override;

    static void ReadProperties (const SkinManager* skin, const juce::XmlElement* element, CAB_NUMBER_PROPERTIES* properties);
    static std::unique_ptr<CabNumReadout> Create (const CAB_NUMBER_PROPERTIES& properties);

    // Binding: the number shown minus the display offset.
    uint16_t GetRawValue() override;
    float GetFloatValue() override;
    bool IsEditingText() override;
    void ShowValue (int32_t, uint16_t, const juce::String& text) override;
    void GetValueText (juce::String& out) override;
    void ParamNameChanged() override {}

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void ApplyScale (bool setTransform) override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType cause) override;

    KorFxReadout* GetValueBox() const noexcept { return m_readout.get(); }
    ORNLabelComponent* GetCaption() const noexcept { return m_caption.get(); }

    int16_t m_displayOffset = 1;

private:
    juce::String ShownText() const;

    std::unique_ptr<ORNLabelComponent> m_caption;
    std::unique_ptr<KorFxReadout> m_readout;
    juce::String m_lastShownText; // what the unit last reported, restored over a refused entry

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CabNumReadout)
};
