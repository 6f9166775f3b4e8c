#pragma once
// The foot-controller settings overlay: the unit's global foot-controller
// settings (hold timing and mode, master-layout combination, per-preset
// overrides, tuner mode, displays, ring brightness, bank, control-switch
// links). Its controls come from the "Config" variant of the foot-controller
// layout for the firmware reported at opening, are built on every opening
// and destroyed at closing, and are kept current while it shows.
#include "footctl/PbDialogFrame.h"
#include "panels/PanelServices.h"
#include "widgets/ORNResizableComponent.h"

class PbConfigDlg : public juce::Component,
                    public juce::Button::Listener,
                    public juce::ChangeListener,
                    public ORNResizableComponent,
                    public Z7ComponentComm
{
public:
    explicit PbConfigDlg (const PANEL_SERVICES& services);
    ~PbConfigDlg() override;

    void Open();
    void CloseDialog();
    void SendControlValue (ORNEffectParam& control);
    void SendControlValueAsInt (ORNEffectParam& control);
    void FocusFirstControl() { PbDialogFrame::FocusFirstControl (m_controls); }
    void RefreshValues (juce::uint32 now);

    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void ApplyScale (bool setTransform) override;
    void OnParamValue (const PARAM_VALUE& reply) override;
    void OnModifierId (juce::uint32 effectId, juce::uint32 paramId, int32_t value) override;
    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    PANEL_SERVICES m_services;
    PbDialogFrame m_frame;
    juce::uint32 m_lastRefresh = 0;
    uint8_t m_modelByte = 0;
    uint32_t m_firmwareMajor = 0, m_firmwareMinor = 0;
    PbDialogFrame::ControlList m_controls;

private:
    void CloseUnlessEditing();
};
