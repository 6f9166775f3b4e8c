#include "footctl/PbConfigDlg.h"

#include "device/OstraDeviceManager.h"
#include "panels/PanelControls.h"
#include "skin/SkinManager.h"

namespace
{
constexpr const char* kSection = "PbConfigDlg";
constexpr int kPanelMargin = 10;
constexpr const char* kVariant = "Config";
} // namespace

PbConfigDlg::PbConfigDlg (const PANEL_SERVICES& services) : Z7ComponentComm (services.comm), m_services (services)
{
    m_scaleFactor = 1.0;
    setName (kSection);
    setBounds (0, 0, PbDialogFrame::kDesignWidth, PbDialogFrame::kDesignHeight);
    m_designBounds = getBounds();
    if (auto* section = m_services.skin != nullptr ? m_services.skin->FindSection (kSection) : nullptr)
        m_frame.Build (m_services.skin, *section, *this, this);
    setVisible (false);
}

PbConfigDlg::~PbConfigDlg() { PbDialogFrame::DeleteControls (*this, m_controls); }

void PbConfigDlg::Open()
{
    m_modelByte = deviceManager != nullptr ? deviceManager->GetModelId() : 0;
    codec.m_modelId = m_modelByte;
    PbDialogFrame::GetFirmware (deviceManager, m_firmwareMajor, m_firmwareMinor);
    m_lastRefresh = 0;
    PbDialogFrame::DeleteControls (*this, m_controls);
    setVisible (true);
    toFront (false);
    setWantsKeyboardFocus (true);
    if (isShowing())
        grabKeyboardFocus();
    watchCounter.Clear();

    const PageLayout* pageLayout = nullptr;
    if (const auto* page = PbDialogFrame::ChoosePage (m_services, kVariant, m_firmwareMajor, m_firmwareMinor, pageLayout))
        m_frame.CreateControls (m_services, *page, pageLayout, true, m_firmwareMajor, m_firmwareMinor, *this, this, watchCounter,
                                m_scaleFactor, m_controls);
    // Some of the unit's pages reach below the panel the skin gives: it grows to hold them.
    m_frame.FitControls (m_controls, kPanelMargin);
    repaint();
    FocusFirstControl();
}

void PbConfigDlg::CloseDialog()
{
    setVisible (false);
    setWantsKeyboardFocus (false);
    PbDialogFrame::DeleteControls (*this, m_controls);
}

void PbConfigDlg::CloseUnlessEditing()
{
    if (! PbDialogFrame::AnyEditing (PbDialogFrame::Controls (m_controls)))
        CloseDialog();
}

void PbConfigDlg::SendControlValue (ORNEffectParam& control)
{
    SetParameter (panelcontrols::ValueWrite (control, false), true, nullptr);
}

void PbConfigDlg::SendControlValueAsInt (ORNEffectParam& control) { panelcontrols::SendTypedValue (*this, control); }

void PbConfigDlg::RefreshValues (juce::uint32 now)
{
    if (! isVisible() || ! PbDialogFrame::RefreshDue (configuration, now, m_lastRefresh))
        return;
    PbDialogFrame::RequestControls (*this, m_controls, now, [] (const ORNEffectParam&) { return false; });
    m_lastRefresh = now;
}

void PbConfigDlg::OnParamValue (const PARAM_VALUE& reply)
{
    if (auto* control = PbDialogFrame::FindControl (m_controls, reply.paramId))
        PbDialogFrame::ShowReply (*control, reply);
}

void PbConfigDlg::OnModifierId (juce::uint32, juce::uint32 paramId, int32_t value)
{
    PbDialogFrame::SetModifierState (m_controls, (uint16_t) paramId, value);
}

void PbConfigDlg::mouseDown (const juce::MouseEvent& e)
{
    if (m_frame.IsOutsidePanel (e.getEventRelativeTo (this).getPosition()))
        CloseUnlessEditing();
}

void PbConfigDlg::paint (juce::Graphics& g) { m_frame.Paint (g, *this); }

bool PbConfigDlg::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() != PbDialogFrame::kEscapeKey)
        return false;
    CloseUnlessEditing();
    return true;
}

void PbConfigDlg::ApplyScale (bool setTransform)
{
    ApplyScaleTo (*this, setTransform);
    m_frame.ApplyScale (m_scaleFactor);
}

void PbConfigDlg::buttonClicked (juce::Button* button)
{
    if (button == m_frame.btnClose.get())
        CloseUnlessEditing();
}

void PbConfigDlg::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* control = dynamic_cast<ORNEffectParam*> (source);
    if (control == nullptr)
        return;
    PbDialogFrame::HandleNotification (*this, *control, [&] { SendControlValue (*control); },
                                       [&] { SendControlValueAsInt (*control); });
}
