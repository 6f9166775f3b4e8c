#pragma once
// The connected-controllers overlay: for the unit and each external foot
// controller the current and startup layout and view and the mirrored
// controller, and each controller's firmware version or that it is absent.
// Its controls come from the "Devices" variant of the foot-controller layout
// for the firmware reported at opening and exist only while it shows. (The
// layout names the controllers' parameters with "_FC"/"_PFC" where the unit's
// documents write "_PB"/"_PPB": the same ids.)
#include "device/FootControllerIds.h"
#include "device/FootControllerMap.h"
#include "footctl/PbDialogFrame.h"
#include "panels/PanelServices.h"

class PbDevicesDlg : public PbLayoutPageDialog
{
public:
    explicit PbDevicesDlg (const PANEL_SERVICES& services);

    /** The controllers' version parameters (effect 199), integers on the wire. */
    static constexpr int kFirstVersionParam = PB_PARAM_VERSION_PB1, kLastVersionParam = PB_PARAM_VERSION_PB1 + kPbFollowTargetCount - 1;
    static constexpr int kBetaBit = 0x4000;
    /** The panel when the skin gives no size. */
    static constexpr int kDefaultWidth = 573, kDefaultHeight = 240;

    /** "Version 3.02", "Version 3.05 beta", or "(not connected)" for 0. */
    static juce::String VersionText (int32_t value);
    static bool IsVersionParam (uint16_t effectId, uint16_t paramId)
    {
        return effectId == kFootControllerEffectId && paramId >= kFirstVersionParam && paramId <= kLastVersionParam;
    }

    void ShowDevices (uint8_t modelByte);
    void OnParamValue (const PARAM_VALUE& reply) override;
    void OnParamIndex (const PARAM_VALUE& reply) override { OnParamValue (reply); }

protected:
    bool ReadsAsInteger (const ORNEffectParam& control) const override;
};
