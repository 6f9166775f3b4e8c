/*
 * Fills the overlay frame from its skin section and leaves page building, refreshing and closing
 * to the base class. Version parameters are requested as integers through ReadsAsInteger, and
 * their replies are turned into text in OnParamValue before the shared display code sees them.
 */
#include "footctl/PbDevicesDlg.h"

#include "device/OstraDeviceManager.h"
#include "model/EffectManager.h"
#include "skin/SkinManager.h"

namespace
{
constexpr const char* kSection = "PbDevicesDlg";
constexpr const char* kVariant = "Devices";
} // namespace

PbDevicesDlg::PbDevicesDlg (const PANEL_SERVICES& services) : PbLayoutPageDialog (services, kSection, kVariant, false)
{
    if (auto* section = m_services.skin != nullptr ? m_services.skin->FindSection (kSection) : nullptr)
    {
        const int width = section->getIntAttribute ("width"), height = section->getIntAttribute ("height");
        // Each dimension falls back on its own, and Build gets false so that it does not replace
        // this size with the raw attributes.
        m_frame.SetPanelSize (width > 0 ? width : kDefaultWidth, height > 0 ? height : kDefaultHeight);
        m_frame.Build (m_services.skin, *section, *this, this, false);
    }
    setVisible (false);
}

juce::String PbDevicesDlg::VersionText (int32_t v)
{
    if (v == 0)
        return "(not connected)";
    // 0x0302 gives "Version 3.02"; 0x4305 gives "Version 3.05 beta", because the 0x3F mask drops
    // the beta bit from the major number.
    return juce::String::formatted ("Version %d.%0.2d", (v >> 8) & 0x3F, v & 0xFF) + ((v & kBetaBit) != 0 ? " beta" : "");
}

void PbDevicesDlg::ShowDevices (uint8_t modelByte) { ShowPage (modelByte); }

bool PbDevicesDlg::ReadsAsInteger (const ORNEffectParam& control) const
{
    return IsVersionParam (control.m_effectId, control.m_paramId);
}

void PbDevicesDlg::OnParamValue (const PARAM_VALUE& reply)
{
    auto* control = PbDialogFrame::FindControl (m_controls, reply.paramId);
    if (control == nullptr)
        return;
    if (IsVersionParam (reply.effectId, reply.paramId))
    {
        auto shown = reply;
        shown.displayText = VersionText ((int32_t) (reply.valueIndex & 0xFFFF));
        PbDialogFrame::ShowReply (*control, shown);
        return;
    }
    PbDialogFrame::ShowReply (*control, reply);
}

