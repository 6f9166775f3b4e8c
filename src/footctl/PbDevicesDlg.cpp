#include "footctl/PbDevicesDlg.h"

#include "device/OstraDeviceManager.h"
#include "panels/PanelControls.h"
#include "skin/SkinManager.h"

namespace
{
constexpr const char* kSection = "PbDevicesDlg";
constexpr int kPanelMargin = 10;
constexpr const char* kVariant = "Devices";
} // namespace

PbDevicesDlg::PbDevicesDlg (const PANEL_SERVICES& services) : Z7ComponentComm (services.comm), m_services (services)
{
    m_scaleFactor = 1.0;
    setName (kSection);
    setBounds (0, 0, PbDialogFrame::kDesignWidth, PbDialogFrame::kDesignHeight);
    m_designBounds = getBounds();
    if (auto* section = m_services.skin != nullptr ? m_services.skin->FindSection (kSection) : nullptr)
    {
        const int width = section->getIntAttribute ("width"), height = section->getIntAttribute ("height");
        m_frame.SetPanelSize (width > 0 ? width : kDefaultWidth, height > 0 ? height : kDefaultHeight);
        m_frame.Build (m_services.skin, *section, *this, this, false);
    }
    setVisible (false);
}

PbDevicesDlg::~PbDevicesDlg() { PbDialogFrame::DeleteControls (*this, m_controls); }

juce::String PbDevicesDlg::VersionText (int32_t v)
{
    if (v == 0)
        return "(not connected)";
    return juce::String::formatted ("Version %d.%0.2d", (v >> 8) & 0x3F, v & 0xFF) + ((v & kBetaBit) != 0 ? " beta" : "");
}

void PbDevicesDlg::ShowDevices (uint8_t modelByte)
{
    m_modelByte = modelByte;
    codec.m_modelId = m_modelByte;
    m_lastRefresh = 0;
    PbDialogFrame::DeleteControls (*this, m_controls);
    setVisible (true);
    toFront (false);
    setWantsKeyboardFocus (true);
    if (isShowing())
        grabKeyboardFocus();
    PbDialogFrame::GetFirmware (deviceManager, m_firmwareMajor, m_firmwareMinor);
    watchCounter.Clear();

    const PageLayout* pageLayout = nullptr;
    if (const auto* page = PbDialogFrame::ChoosePage (m_services, kVariant, m_firmwareMajor, m_firmwareMinor, pageLayout))
        m_frame.CreateControls (m_services, *page, pageLayout, false, m_firmwareMajor, m_firmwareMinor, *this, this, watchCounter,
                                m_scaleFactor, m_controls);
    // Some of the unit's pages reach below the panel the skin gives: it grows to hold them.
    m_frame.FitControls (m_controls, kPanelMargin);
    repaint();
    FocusFirstControl();
}

void PbDevicesDlg::CloseDialog()
{
    setVisible (false);
    setWantsKeyboardFocus (false);
    PbDialogFrame::DeleteControls (*this, m_controls);
}

void PbDevicesDlg::CloseUnlessEditing()
{
    if (! PbDialogFrame::AnyEditing (PbDialogFrame::Controls (m_controls)))
        CloseDialog();
}

void PbDevicesDlg::SendControlValue (ORNEffectParam& control)
{
    SetParameter (panelcontrols::ValueWrite (control, false), true, nullptr);
}

void PbDevicesDlg::SendControlValueAsInt (ORNEffectParam& control) { panelcontrols::SendTypedValue (*this, control); }

void PbDevicesDlg::RefreshValues (juce::uint32 now)
{
    if (! isVisible() || ! PbDialogFrame::RefreshDue (configuration, now, m_lastRefresh))
        return;
    PbDialogFrame::RequestControls (*this, m_controls, now,
                                    [] (const ORNEffectParam& c) { return IsVersionParam (c.m_effectId, c.m_paramId); });
    m_lastRefresh = now;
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

void PbDevicesDlg::OnModifierId (juce::uint32, juce::uint32 paramId, int32_t value)
{
    PbDialogFrame::SetModifierState (m_controls, (uint16_t) paramId, value);
}

void PbDevicesDlg::mouseDown (const juce::MouseEvent& e)
{
    if (m_frame.IsOutsidePanel (e.getEventRelativeTo (this).getPosition()))
        CloseUnlessEditing();
}

void PbDevicesDlg::paint (juce::Graphics& g) { m_frame.Paint (g, *this); }

bool PbDevicesDlg::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() != PbDialogFrame::kEscapeKey)
        return false;
    CloseUnlessEditing();
    return true;
}

void PbDevicesDlg::ApplyScale (bool setTransform)
{
    ApplyScaleTo (*this, setTransform);
    m_frame.ApplyScale (m_scaleFactor);
}

void PbDevicesDlg::buttonClicked (juce::Button* button)
{
    if (button == m_frame.btnClose.get())
        CloseUnlessEditing();
}

void PbDevicesDlg::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* control = dynamic_cast<ORNEffectParam*> (source);
    if (control == nullptr)
        return;
    PbDialogFrame::HandleNotification (*this, *control, [&] { SendControlValue (*control); },
                                       [&] { SendControlValueAsInt (*control); });
}
