#pragma once
// The layout-links overlay: the tap and hold layout and view links of one
// switch, either a layout switch (block 199) or a per-preset switch (block
// 200), for the unit itself and its two external controllers. Its sixteen
// drop-downs are built once from the skin; opening binds them to the chosen
// switch. It closes at once (no editing check) and polls every bound
// drop-down that has no request outstanding.
#include "controls/widgets/Z7DropDownCtrl.h"
#include "device/FootControllerMap.h"
#include "footctl/PbDialogFrame.h"
#include "panels/PanelServices.h"

#include <array>

class PbLayoutLinksDlg : public PbOverlayDialog
{
public:
    /** Drop-downs per group: the unit and three controllers (the skin places three). */
    static constexpr int kDevices = 4;
    static constexpr int kLayoutChoices = 10, kViewChoices = 4;
    static constexpr int kPerPresetLayout = -1;

    explicit PbLayoutLinksDlg (const PANEL_SERVICES& services);
    ~PbLayoutLinksDlg() override;

    void InitializeSkinComponents();
    /** Binds to layout `layout` switch `sw` (layout -1: per-preset switch `sw`) and shows. */
    void ShowForSwitch (uint8_t modelByte, int layout, int sw);
    void SendControlValue (ORNEffectParam& control) override;
    void SendControlValueAsInt (ORNEffectParam& control) override;
    void RefreshValues (juce::uint32 now);
    void Close() { setVisible (false); }

    void OnParamIndex (const PARAM_VALUE& reply) override;

    /** The sixteen slots: tap layouts, hold layouts, tap views, hold views. */
    juce::Array<Z7DropDownCtrl*> AllDropDowns() const;

    PANEL_SERVICES m_services;
    juce::uint32 m_lastRefresh = 0;
    std::unique_ptr<ORNLabelComponent> labelDescription, labelTap, labelHold, labelTapView, labelHoldView;
    std::array<std::unique_ptr<Z7DropDownCtrl>, kDevices> ddTapLayout, ddHoldLayout, ddTapView, ddHoldView;

private:
    void ApplyFocusOrder();
    void Dismiss() override { Close(); }
};
