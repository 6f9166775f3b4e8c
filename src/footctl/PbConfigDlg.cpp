/*
 * Picks the page by the device's model id at opening and routes each parameter reply to the
 * control bound to that id.
 */
#include "footctl/PbConfigDlg.h"

#include "device/OstraDeviceManager.h"
#include "model/EffectManager.h"
#include "skin/SkinManager.h"

namespace
{
constexpr const char* kSection = "PbConfigDlg";
constexpr const char* kVariant = "Config";
} // namespace

PbConfigDlg::PbConfigDlg (const PANEL_SERVICES& services) : PbLayoutPageDialog (services, kSection, kVariant, true)
{
    if (auto* section = m_services.skin != nullptr ? m_services.skin->FindSection (kSection) : nullptr)
        m_frame.Build (m_services.skin, *section, *this, this);
    setVisible (false);
}

void PbConfigDlg::Open()
{
    // Without a device manager the page opens for model id 0.
    ShowPage (deviceManager != nullptr ? deviceManager->GetModelId() : 0);
}

void PbConfigDlg::OnParamValue (const PARAM_VALUE& reply)
{
    // A reply whose id has no control here is dropped.
    if (auto* control = PbDialogFrame::FindControl (m_controls, reply.paramId))
        PbDialogFrame::ShowReply (*control, reply);
}

