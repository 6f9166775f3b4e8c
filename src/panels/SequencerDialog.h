#pragma once
// The Controllers block's 32-step sequencer as an overlay of its own: the
// page's step sliders, rate, tempo, run, step, stages, damping, "Set All"
// and grid-highlight controls, talking to the unit itself with an undo
// history of its own. Three controls live only in the editor (set all steps,
// the set-all value and the grid highlight).
#include "panels/PanelServices.h"
#include "panels/UndoManagerClient.h"
#include "widgets/ORNDrawableButton.h"
#include "widgets/ORNLabelComponent.h"
#include "widgets/ORNResizableComponent.h"
#include "skin/TickWake.h"

#include <memory>
#include <vector>

class EffectPage;
class PageLayout;

class SequencerDialog : public juce::Component,
                        public juce::Button::Listener,
                        public juce::ChangeListener,
                        public ORNResizableComponent,
                        public Z7ComponentComm,
                        public UndoManagerClient
{
public:
    static constexpr uint16_t kEffectId = 2;
    static constexpr uint16_t kStages = 36, kFirstStep = 38, kStepCount = 32;
    static constexpr uint16_t kSetAll = 0xFFF8, kSetAllValue = 0xFFF9, kGridHighlight = 0xFFFA;

    explicit SequencerDialog (const PANEL_SERVICES& services);
    /** Lets the main window's tick skip this panel while it is hidden with nothing to do. */
    TickWake m_tickWake { *this };
    ~SequencerDialog() override;

    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void ApplyScale (bool setTransform) override;
    void OnParamValue (const PARAM_VALUE& value) override;
    void OnModifierId (juce::uint32 effectId, juce::uint32 paramId, int32_t state) override;
    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** What the page builder calls for the Controllers block's "Sequencer" page. */
    void Open (const EffectPage& page, const PageLayout* pageLayout);
    void Close();
    /** The dialog's step of the device tick. */
    void Refresh();
    void SetFocusOrder();

    void ApplyParameterValue (const PARAM_VALUE& value);
    void GetControlValue (ORNEffectParam& control);
    /** Selects g in the grid-highlight drop-down, stores it and shades steps 1, 1 + g, ... */
    void ApplyGridHighlight (ORNEffectParam* control, bool reset);
    void ApplyGridHighlightValue (int g);
    void EditModifier (ORNEffectParam& control);
    void ShowControlMenu (ORNEffectParam& control);
    bool IsAnyControlEditing();

    /** The control of a parameter id, or null. */
    ORNEffectParam* FindControl (uint16_t paramId) const;

    PANEL_SERVICES m_services;
    const juce::Rectangle<int> m_outerBox { 38, 229, 1204, 475 };
    const juce::Rectangle<int> m_innerBox { 39, 256, 1202, 447 };
    uint32_t m_firmwareMajor = 0, m_firmwareMinor = 0;
    uint8_t m_modelByte = 0;
    juce::uint32 m_lastValueRefresh = 0, m_lastModifierRefresh = 0;
    uint16_t m_effectId = 0;

    std::unique_ptr<ORNLabelComponent> labelTitle;
    std::unique_ptr<ORNDrawableButton> btnClose;
    std::vector<std::unique_ptr<ORNEffectParam>> m_controls;

private:
    int32_t CurrentChannel() const;
    void DeleteControls();
};
