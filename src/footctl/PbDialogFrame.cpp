/*
 * Draws and runs overlay dialogs whose controls are built from a layout page chosen by firmware.
 * ShowPage reads the firmware, discards old controls, creates the new ones and fits the panel
 * round them; RefreshValues then requests their values periodically, and ShowReply puts an answer
 * into its control. User changes travel the other way, from the change callback through
 * HandleNotification to the dialog's send methods. The control list is owned by the dialog and
 * lives from ShowPage to CloseDialog, so a pointer taken from it must not be kept beyond that.
 */
#include "footctl/PbDialogFrame.h"

#include "controls/OstraControlManager.h"
#include "device/FootControllerMap.h"
#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "model/EffectTypes.h"
#include "model/LayoutManager.h"
#include "panels/PanelControls.h"
#include "panels/PanelServices.h"
#include "widgets/ORNPaintedDropDown.h"
#include "widgets/ORNRotaryKnob.h"
#include "widgets/ORNSliderComponent.h"
#include "controls/widgets/Z7ToggleCtrl.h"
#include "skin/SkinManager.h"
#include "widgets/RectShape.h"

void PbDialogFrame::SetPanelSize (int width, int height)
{
    // The panel is centred by halving in integers: 573 x 240 lands at x 640 - 286 = 354 and y 466
    // - 120 = 346, so its right edge is 927 and its bottom 586.
    SetPanel ({ kDesignWidth / 2 - width / 2, kDesignHeight / 2 - height / 2, width, height }, {});
}

void PbDialogFrame::SetPanel (juce::Rectangle<int> p, juce::Rectangle<int> c)
{
    panel = designPanel = p;
    // An empty content rectangle asks for the derived one, which leaves a one-pixel rim at the
    // left, right and bottom. For the panel 354, 346, 573 x 240 it is 355, 373, 571 x 212.
    content = c.isEmpty() ? juce::Rectangle<int> (p.getX() + 1, p.getY() + kTitleHeight - 1, p.getWidth() - 2, p.getHeight() - kTitleHeight)
                          : c;
}

void PbDialogFrame::Build (const SkinManager* skin, const juce::XmlElement& section, juce::Component& dialog,
                           juce::Button::Listener* listener, bool sizeFromSection)
{
    // The panel must have its place before the loop, since both the button and the title are
    // positioned from it. A caller passing false has to set the size first.
    if (sizeFromSection)
        SetPanelSize (section.getIntAttribute ("width"), section.getIntAttribute ("height"));
    for (auto* e : section.getChildWithTagNameIterator ("Widget"))
    {
        const auto name = e->getStringAttribute ("name");
        if (name == "btnClose")
        {
            DRAWABLE_BUTTON_PROPERTIES p;
            ORNDrawableButton::ReadProperties (skin, e, &p);
            btnClose = ORNDrawableButton::Create (p);
            btnClose->setName (name);
            btnClose->setTopLeftPosition (btnClose->getPosition() + panel.getPosition());
            // Kept so that FitControls can hold the button's distance from the right edge when the
            // panel grows.
            closeRight = btnClose->getRight();
            btnClose->setWantsKeyboardFocus (false);
            btnClose->setAlwaysOnTop (true);
            if (listener != nullptr)
                btnClose->addListener (listener);
            dialog.addAndMakeVisible (*btnClose);
        }
        else if (name == "labelTitle")
        {
            WIDGET_PROPERTIES p;
            ORNLabelComponent::ReadProperties (skin, e, &p);
            p.bounds = panel.withHeight (kTitleHeight);
            labelTitle = ORNLabelComponent::Create (p);
            labelTitle->setName (name);
            labelTitle->setWantsKeyboardFocus (false);
            // Clicks on the title pass through to the dialog, which finds them inside the panel
            // and stays open.
            labelTitle->setInterceptsMouseClicks (false, false);
            dialog.addAndMakeVisible (*labelTitle);
        }
    }
}

void PbDialogFrame::Paint (juce::Graphics& g, const juce::Component& dialog) const
{
    if (dialog.isVisible())
        PaintOverlayBox (g, dialog.getLocalBounds(), panel, content, juce::Colour (kContentColour), juce::Colour (kPanelColour));
}

void PbDialogFrame::ApplyScale (double scaleFactor)
{
    if (btnClose != nullptr)
    {
        btnClose->m_scaleFactor = scaleFactor;
        btnClose->ApplyScale (false);
    }
}

bool PbDialogFrame::AnyEditing (const juce::Array<ORNEffectParam*>& controls)
{
    for (auto* c : controls)
        if (c != nullptr && c->IsEditingText())
            return true;
    return false;
}

bool PbDialogFrame::HandleNotification (Z7ComponentComm& comm, ORNEffectParam& control, const std::function<void()>& sendValue,
                                        const std::function<void()>& sendTyped)
{
    // 0xFFFF marks a control without a parameter, so there is nothing to address on the unit;
    // RequestControls skips the same id.
    if (control.m_paramId == 0xFFFF)
        return false;
    const int reason = control.GetNotifyReason();
    switch (reason)
    {
        case kNotifyActivated:
        case kNotifyValueChanged:
            sendValue();
            return true;
        case kNotifyStepUp: case kNotifyStepUpAlt: case kNotifyStepDown: case kNotifyStepDownAlt:
            // Steps carry their direction in the sub-function, not in the value, and may be
            // coalesced; the double click below is sent uncoalesced.
            comm.SetParameter ({ control.m_effectId, control.m_paramId, panelcontrols::StepSubFunction (reason), 0.0f }, true, nullptr);
            return true;
        case kNotifyDoubleClick:
            comm.SetParameter ({ control.m_effectId, control.m_paramId, GENERIC_SET_PARAM_DOUBLE_CLICK, 0.0f }, false, nullptr);
            return true;
        case kNotifyValueTyped:
            sendTyped();
            return true;
        default:
            return false;
    }
}

bool PbDialogFrame::RefreshDue (const OstraGlobalConfiguration* configuration, juce::uint32 now, juce::uint32 last)
{
    if (configuration == nullptr)
        return false;
    // Strictly more than the period since the last run (0: not run since opened).
    const int period = configuration->m_timings[OstraGlobalConfiguration::statusIntakePeriod];
    // With a period of 100 and a last run at 1000, 1100 is not yet due and 1101 is. The unsigned
    // subtraction stays right when the millisecond counter wraps: now 5 and last 0xFFFFFFF0 give
    // 21. A period of 0 or less stops refreshing, even for the first run.
    return period > 0 && (last == 0 || now - last > (juce::uint32) period);
}

//==============================================================================
void PbDialogFrame::GetFirmware (const OstraDeviceManager* device, uint32_t& major, uint32_t& minor)
{
    // Without a device both numbers are 0, and page bounds are then tested against 0.0.
    major = device != nullptr ? device->GetFirmwareMajor() : 0;
    minor = device != nullptr ? device->GetFirmwareMinor() : 0;
}

const EffectPage* PbDialogFrame::ChoosePage (const PANEL_SERVICES& services, const juce::String& variantName, uint32_t major,
                                             uint32_t minor, const PageLayout*& pageLayout)
{
    // Cleared first so that an early return cannot leave the caller with a stale layout.
    pageLayout = nullptr;
    auto* layouts = services.layoutManager;
    const auto* layout = layouts != nullptr ? layouts->GetEffectLayout (kLayoutBlockType) : nullptr;
    const auto* variant = layout != nullptr ? EffectLayoutManager::FindVariant (*layout, variantName) : nullptr;
    if (variant == nullptr)
        return nullptr;
    for (auto& page : variant->m_pages)
        if (page != nullptr && page->m_pageNumber == 0 && page->IsValidFor (major, minor))
        {
            // The first matching page decides. If its page layout is missing the result is null,
            // and later pages are not tried. The returned page still belongs to the layout
            // manager's variant.
            pageLayout = layouts->FindPageLayout (page->m_layoutId);
            return pageLayout != nullptr ? page.get() : nullptr;
        }
    return nullptr;
}

void PbDialogFrame::CreateControls (const PANEL_SERVICES& services, const EffectPage& page, const PageLayout* pageLayout,
                                    bool checkVersions, uint32_t major, uint32_t minor, juce::Component& dialog,
                                    juce::ChangeListener* listener, ObjectSetCnt& tracker, double scaleFactor,
                                    ControlList& controls) const
{
    if (services.controlManager == nullptr)
        return;
    auto* picker = services.host != nullptr ? services.host->GetPicker() : nullptr;
    auto add = [&] (const EditorControlList& list) {
        for (auto& entry : list)
        {
            // Entries of other kinds are passed over, and the firmware bounds count only when
            // checkVersions is set.
            if (dynamic_cast<const Z7EditorControl*> (entry.get()) == nullptr || (checkVersions && ! entry->IsValidFor (major, minor)))
                continue;
            auto control = services.controlManager->CreateParameterCtrl (kFootControllerEffectId, entry.get(), pageLayout,
                                                                         false, picker);
            if (control == nullptr)
                continue;
            // Registration with the tracker is what lets RequestControls ask whether this control
            // may be updated.
            tracker.Add ((int16_t) control->m_effectId);
            if (listener != nullptr)
                control->addChangeListener (listener);
            if (auto* component = GetControlComponent (control.get()))
            {
                if (auto* scalable = dynamic_cast<ORNResizableComponent*> (component))
                {
                    // The factor has to be stored before ApplyScale, which takes no factor of its
                    // own.
                    scalable->m_scaleFactor = scaleFactor;
                    scalable->ApplyScale (false);
                }
                component->setHasFocusOutline (true);
                // The control is not in the list yet, so the size plus one numbers the first
                // control 1.
                component->setExplicitFocusOrder ((int) controls.size() + 1);
                // Layout positions are relative to the area below the title: with the panel at
                // 354, 346, a control at 20, 10 moves to 374, 384.
                component->setBounds (panel.getX() + component->getX(), panel.getY() + component->getY() + kTitleHeight,
                                      component->getWidth(), component->getHeight());
                dialog.addAndMakeVisible (*component);
            }
            controls.push_back (std::move (control));
        }
    };
    add (page.m_pageControls);
    add (page.m_parameterControls);
    if (btnClose != nullptr)
        btnClose->toFront (false);
}

void PbDialogFrame::FitControls (const ControlList& controls, int margin)
{
    // Starting from the skin's edges less the margin makes the skin's size the minimum. Working
    // from designPanel instead of panel also lets a panel grown for an earlier page shrink back.
    int right = designPanel.getRight() - margin, bottom = designPanel.getBottom() - margin;
    for (auto& control : controls)
        if (auto* component = GetControlComponent (control.get()))
        {
            right = juce::jmax (right, component->getRight());
            bottom = juce::jmax (bottom, component->getBottom());
        }
    // With a skin right edge of 927 and margin 10, the start is 917. A control ending at 940 moves
    // the edge to 950, and one ending at 920 still moves it to 930 to keep the margin. The left
    // and top edges stay put.
    panel = designPanel.withRight (right + margin).withBottom (bottom + margin);
    // One pixel short of the panel, the same rim that SetPanel leaves.
    content = content.withRight (panel.getRight() - 1).withBottom (panel.getBottom() - 1);
    if (labelTitle != nullptr)
        labelTitle->setBounds (panel.withHeight (kTitleHeight));
    if (btnClose != nullptr)
        btnClose->setTopLeftPosition (btnClose->getX() + panel.getRight() - btnClose->getRight() - (designPanel.getRight() - closeRight), btnClose->getY());
}

void PbDialogFrame::DeleteControls (juce::Component& dialog, ControlList& controls)
{
    for (auto& control : controls)
    {
        // An open editor is cancelled while its control is still a child of the dialog; the
        // component is then detached before clear destroys it.
        control->CancelEdit();
        if (auto* component = GetControlComponent (control.get()))
            dialog.removeChildComponent (component);
    }
    controls.clear();
    controls.shrink_to_fit();
}

void PbDialogFrame::FocusFirstControl (ControlList& controls)
{
    juce::Component* first = nullptr;
    int order = 1;
    for (auto& control : controls)
        if (auto* component = GetControlComponent (control.get()))
        {
            // Numbers advance only for controls that have a component, which closes gaps left by
            // CreateControls. Labels are numbered too but passed over for the initial focus.
            component->setExplicitFocusOrder (order++);
            if (first == nullptr && dynamic_cast<ORNLabelComponent*> (component) == nullptr)
                first = component;
        }
    if (first != nullptr)
        first->grabKeyboardFocus();
}

ORNEffectParam* PbDialogFrame::FindControl (const ControlList& controls, uint16_t paramId)
{
    // The effect id is not compared, so the first control with this parameter id wins. The pointer
    // is borrowed from the list and dies in DeleteControls.
    for (auto& control : controls)
        if (control->m_paramId == paramId)
            return control.get();
    return nullptr;
}

juce::Array<ORNEffectParam*> PbDialogFrame::Controls (const ControlList& controls)
{
    juce::Array<ORNEffectParam*> all;
    for (auto& control : controls)
        all.add (control.get());
    return all;
}

void PbDialogFrame::RequestControls (Z7ComponentComm& comm, const ControlList& controls, juce::uint32 now,
                                     const std::function<bool (const ORNEffectParam&)>& asInteger)
{
    for (auto& control : controls)
        if (control->m_paramId != 0xFFFF && comm.watchCounter.IsUpdateAllowed (control.get()))
        {
            // The choice decides whether the reply comes as an index or as a value with text, so
            // the dialog must handle the kind it picked here.
            if (asInteger (*control))
                comm.RequestParamIndex (control->m_effectId, control->m_paramId);
            else
                comm.RequestParamValue (control->m_effectId, control->m_paramId);
            // Stays set until ShowReply receives the answer.
            control->m_valueRefresh.pending = true;
            control->m_valueRefresh.requestTime = now;
        }
    // Must follow the loop, whose IsUpdateAllowed checks read the counters that this call marks as
    // seen.
    comm.watchCounter.MarkAllSeen();
    comm.RefreshWatchedParams();
}

void PbDialogFrame::ShowReply (ORNEffectParam& control, const PARAM_VALUE& reply)
{
    control.m_valueRefresh.pending = false;
    control.SetUnits ((uint32_t) GetUnitId (reply.displayText));
    // The low 16 bits are read as a signed number, so 0xFFFF becomes -1 and 0x8000 becomes -32768.
    const int32_t integer = (int32_t) (int16_t) (uint16_t) (reply.valueIndex & 0xFFFF);
    auto* self = &control;
    // Knobs, drop-downs, sliders and toggles are set by value; the cast is tried on the concrete
    // type because ORNEffectParam does not tell the kinds apart here.
    if (dynamic_cast<ORNRotaryKnob*> (self) != nullptr || dynamic_cast<ORNPaintedDropDown*> (self) != nullptr
        || dynamic_cast<ORNSliderComponent*> (self) != nullptr || dynamic_cast<Z7ToggleCtrl*> (self) != nullptr)
        panelcontrols::ApplyValue (control, reply, integer);
    else // readouts take the text
        control.ShowValue (integer, (uint16_t) juce::roundToInt (juce::jlimit (0.0f, 1.0f, reply.value) * 127.0f), reply.displayText);
}

void PbDialogFrame::SetModifierState (const ControlList& controls, uint16_t paramId, int32_t value)
{
    // Any nonzero value counts as attached. An unchanged state is ignored, so repeated replies do
    // not trigger ModifierAttachedChanged again.
    if (auto* control = FindControl (controls, paramId); control != nullptr && control->m_modifierEnabled != (value != 0))
    {
        control->m_modifierEnabled = value != 0;
        control->ModifierAttachedChanged();
    }
}

//==============================================================================
void PbOverlayDialog::mouseDown (const juce::MouseEvent& e)
{
    // Converted to dialog coordinates, in which the panel rectangle is held.
    if (m_frame.IsOutsidePanel (e.getEventRelativeTo (this).getPosition()))
        Dismiss();
}

void PbOverlayDialog::paint (juce::Graphics& g) { m_frame.Paint (g, *this); }

bool PbOverlayDialog::keyPressed (const juce::KeyPress& key)
{
    // Other keys are reported as unhandled so that they can travel on to the parent; Escape is
    // consumed even when Dismiss decides to stay open.
    if (key.getKeyCode() != PbDialogFrame::kEscapeKey)
        return false;
    Dismiss();
    return true;
}

void PbOverlayDialog::ApplyScale (bool setTransform)
{
    ApplyScaleTo (*this, setTransform);
    // The frame passes the factor to its close button only; page controls take the factor when
    // they are created.
    m_frame.ApplyScale (m_scaleFactor);
}

void PbOverlayDialog::buttonClicked (juce::Button* button)
{
    if (button == m_frame.btnClose.get())
        Dismiss();
}

void PbOverlayDialog::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* control = dynamic_cast<ORNEffectParam*> (source);
    if (control == nullptr)
        return;
    // Capturing by reference is fine because HandleNotification calls the functions before it
    // returns and does not store them.
    PbDialogFrame::HandleNotification (*this, *control, [&] { SendControlValue (*control); },
                                       [&] { SendControlValueAsInt (*control); });
}

//==============================================================================
namespace
{
// The space FitControls keeps between the outermost control and the panel's right and bottom
// edges.
constexpr int kPanelMargin = 10;
} // namespace

PbLayoutPageDialog::PbLayoutPageDialog (const PANEL_SERVICES& services, const char* section, const char* variant,
                                        bool checkVersions)
    : PbOverlayDialog (services.comm), m_services (services), m_variant (variant), m_checkVersions (checkVersions)
{
    // The variant is kept as a bare pointer, so the string must outlive the dialog, as a literal
    // does.
    m_scaleFactor = 1.0;
    setName (section);
    setBounds (0, 0, PbDialogFrame::kDesignWidth, PbDialogFrame::kDesignHeight);
    m_designBounds = getBounds();
}

// Runs while the dialog is still a live component, so the controls can be detached from it before
// they are destroyed.
PbLayoutPageDialog::~PbLayoutPageDialog() { PbDialogFrame::DeleteControls (*this, m_controls); }

void PbLayoutPageDialog::ShowPage (uint8_t modelByte)
{
    m_modelByte = modelByte;
    codec.m_modelId = m_modelByte;
    PbDialogFrame::GetFirmware (deviceManager, m_firmwareMajor, m_firmwareMinor);
    // Zero makes the next RefreshValues due at once instead of after a full period.
    m_lastRefresh = 0;
    // Opening a dialog that is already open rebuilds it, so the old controls go before the tracker
    // is cleared and the new ones are registered.
    PbDialogFrame::DeleteControls (*this, m_controls);
    setVisible (true);
    toFront (false);
    setWantsKeyboardFocus (true);
    // JUCE expects a component to be on screen when it takes the keyboard focus, and a visible
    // dialog may still have a hidden parent.
    if (isShowing())
        grabKeyboardFocus();
    watchCounter.Clear();

    const PageLayout* pageLayout = nullptr;
    if (const auto* page = PbDialogFrame::ChoosePage (m_services, m_variant, m_firmwareMajor, m_firmwareMinor, pageLayout))
        m_frame.CreateControls (m_services, *page, pageLayout, m_checkVersions, m_firmwareMajor, m_firmwareMinor, *this, this,
                                watchCounter, m_scaleFactor, m_controls);
    // Some of the unit's pages reach below the panel the skin gives: it grows to hold them.
    m_frame.FitControls (m_controls, kPanelMargin);
    repaint();
    FocusFirstControl();
}

void PbLayoutPageDialog::CloseDialog()
{
    // Closes without asking about open editors; that check is in Dismiss. Replies arriving later
    // find no control in the emptied list and are dropped.
    setVisible (false);
    setWantsKeyboardFocus (false);
    PbDialogFrame::DeleteControls (*this, m_controls);
}

void PbLayoutPageDialog::Dismiss()
{
    if (! PbDialogFrame::AnyEditing (PbDialogFrame::Controls (m_controls)))
        CloseDialog();
}

void PbLayoutPageDialog::SendControlValue (ORNEffectParam& control)
{
    // Passes true for coalescing, since dragging a control can produce many values in a row.
    SetParameter (panelcontrols::ValueWrite (control, false), true, nullptr);
}

void PbLayoutPageDialog::SendControlValueAsInt (ORNEffectParam& control) { panelcontrols::SendTypedValue (*this, control); }

void PbLayoutPageDialog::RefreshValues (juce::uint32 now)
{
    if (! isVisible() || ! PbDialogFrame::RefreshDue (configuration, now, m_lastRefresh))
        return;
    // The lambda is needed because ReadsAsInteger is a protected virtual member, while
    // RequestControls is a static function of the frame.
    PbDialogFrame::RequestControls (*this, m_controls, now, [this] (const ORNEffectParam& c) { return ReadsAsInteger (c); });
    m_lastRefresh = now;
}

void PbLayoutPageDialog::OnModifierId (juce::uint32, juce::uint32 paramId, int32_t value)
{
    // The effect id is ignored and the parameter id cut to 16 bits, the width in which controls
    // store it.
    PbDialogFrame::SetModifierState (m_controls, (uint16_t) paramId, value);
}
