/*
 * Runs a full-window tuner overlay: widgets, arrows and meter geometry come from the skin, and the
 * readings come from the device. Open resets the state, holds normal polling and sends the "on"
 * message; Close undoes this in a matching way. While visible, Refresh is the step that sends
 * requests, marking a tracker pending for each reading, and parameterValueReceived clears that
 * tracker, stores the value and updates the label or meter. Turning on the settings view swaps the
 * reading requests for refreshes of controls built from the page layouts. User edits in those
 * controls come back through changeListenerCallback and go out as parameter writes.
 */
#include "panels/TunerContent.h"

#include "controls/OstraControlManager.h"
#include "controls/widgets/Z7DropDownCtrl.h"
#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "link/GenericRequest.h"
#include "link/SysExFraming.h"
#include "model/EffectTypes.h"
#include "model/LayoutManager.h"
#include "panels/PanelControls.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"
#include "widgets/ORNRotaryKnob.h"
#include "skin/TruncatedInt.h"

#include <cmath>

namespace
{
// One-byte payloads for the two tuner messages: Open and Close send them under the same function
// number, so the payload is what tells the device which way to switch.
constexpr uint8_t kTunerOn = 0x1E, kTunerOff = 0x08;
constexpr int kTunerFunction = 0x12;

// Twelve names per style from A; the natural notes of the three styles carry a trailing blank.
const char* const kNoteNames[48] = {
    "A ", "Bb", "B ", "C ", "C#", "D ", "Eb", "E ", "F ", "F#", "G ", "Ab",
    "A ", "Bb", "B ", "C ", "Db", "D ", "Eb", "E ", "F ", "Gb", "G ", "Ab",
    "A ", "A#", "B ", "C ", "C#", "D ", "D#", "E ", "F ", "F#", "G ", "G#",
    "A", "Bb", "B", "C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab",
};

struct READING_ADDRESS
{
    uint16_t effectId, paramId;
};
// The order must follow the Reading values below kOffsets. Refresh marks tracker r pending for
// entry r, while the reply clears the tracker by name, so a swapped entry would leave the wrong
// tracker pending.
constexpr READING_ADDRESS kReadings[4] = { { 35, 1 }, { 35, 2 }, { 35, 3 }, { 35, 4 } };

// Borrows the rectangle parser and keeps just x and y. An empty attribute gives (0, 0), which the
// caller then shifts to the corner of the outer box.
juce::Point<float> ParsePoint (const juce::String& text)
{
    if (text.isEmpty())
        return {};
    const auto r = ParseRectangleFloat (text);
    return { r.getX(), r.getY() };
}

} // namespace

//==============================================================================
TunerContent::TunerContent (const PANEL_SERVICES& services) : Z7ComponentComm (services.comm), m_services (services)
{
    wakeOnRequest = &m_tickWake;
    setName ("TunerContent");
    setBounds (0, 0, 1280, 932);
    m_designBounds = getBounds();
    ReadSkin();

    // The field's shape is given in the field's own coordinates, so it starts at 0, 0 and repeats
    // the 736 x 446 size of the bounds; change both together. The field is added after the skin's
    // widgets, which puts it in front of them, and it stays hidden until SetSettingsView shows it.
    CONTROL_FIELD_PROPERTIES field;
    field.bounds = { 272, 266, 736, 446 };
    field.shape.fillColor = juce::Colour (0xFF2D2D2D);
    field.shape.bounds = { 0.0f, 0.0f, 736.0f, 446.0f };
    m_settings = std::make_unique<ORNControlField> (field);
    m_settings->setBounds (field.bounds);
    addChildComponent (*m_settings);
    setVisible (false);
}

TunerContent::~TunerContent()
{
    // Must run while m_settings still exists, because the controls are detached from it before
    // they are destroyed.
    DeleteSettingsControls();
}

// Creates widgets just for the skin entries it finds. With no skin or no section the labels and
// buttons stay null, which is why the other methods test them before use.
void TunerContent::ReadSkin()
{
    auto* skin = m_services.skin;
    auto* section = skin != nullptr ? skin->FindSection ("TunerDialog") : nullptr;
    if (section == nullptr)
        return;
    // Skin positions are relative to the outer box, while children and painting use this
    // component's coordinates, so positions taken from the skin are shifted by this origin.
    const auto origin = m_outerBox.getPosition();
    for (auto* e : section->getChildIterator())
    {
        const auto name = e->getStringAttribute ("name");
        auto label = [&] (std::unique_ptr<ORNLabelComponent>& slot, bool visible) {
            WIDGET_PROPERTIES p;
            ORNLabelComponent::ReadProperties (skin, e, &p);
            p.bounds += origin;
            slot = ORNLabelComponent::Create (p);
            slot->setName (name);
            slot->setInterceptsMouseClicks (false, false);
            if (visible)
                addAndMakeVisible (*slot);
            else
                addChildComponent (*slot);
        };
        // Each corner is shifted separately, since paint and MeterRegion use the points directly
        // in component coordinates.
        auto arrow = [&] (ARROW& a) {
            a.points = { ParsePoint (e->getStringAttribute ("pt1")) + origin.toFloat(),
                         ParsePoint (e->getStringAttribute ("pt2")) + origin.toFloat(),
                         ParsePoint (e->getStringAttribute ("pt3")) + origin.toFloat() };
            a.on = ColourFromSkinName (e->getStringAttribute ("colorOn"));
            a.off = ColourFromSkinName (e->getStringAttribute ("colorOff"));
        };

        if (name == "fieldTuner")
        {
            ReadRectShapeProperties (e, &fieldTuner);
            fieldTuner.bounds += origin.toFloat();
        }
        else if (name == "tunerMarkers")
        {
            m_tickColour = ColourFromSkinName (e->getStringAttribute ("centColor"));
            m_tickWidth = (float) e->getDoubleAttribute ("centWidth");
            m_needleColour = ColourFromSkinName (e->getStringAttribute ("indicatorColor"));
            m_needleWidth = (float) e->getDoubleAttribute ("idicatorWidth");
        }
        else if (name == "arrowFlat")
            arrow (m_flat);
        else if (name == "arrowSharp")
            arrow (m_sharp);
        else if (name == "labelNote")
            label (labelNote, true);
        else if (name == "labelString")
            label (labelString, true);
        else if (name == "labelFNot")
            label (labelFNot, true);
        else if (name == "labelCentValue")
            label (labelCentValue, true);
        else if (name == "labelUseOffsets")
            label (labelUseOffsets, false);
        else if (name == "labelTitle")
        {
            WIDGET_PROPERTIES p;
            ORNLabelComponent::ReadProperties (skin, e, &p);
            labelTitle = ORNLabelComponent::Create (p);
            // The title takes fixed bounds in component coordinates in place of the skin's, so the
            // origin is not added here.
            labelTitle->setBounds (268, 216, 744, 46);
            labelTitle->setInterceptsMouseClicks (false, false);
            addAndMakeVisible (*labelTitle);
        }
        else if (name == "btnClose")
        {
            DRAWABLE_BUTTON_PROPERTIES p;
            ORNDrawableButton::ReadProperties (skin, e, &p);
            btnClose = ORNDrawableButton::Create (p);
            btnClose->setName (name);
            // This button is moved after creation, unlike btnSettings, whose bounds are shifted
            // before it is created. Doing both for one button would add the origin twice.
            btnClose->setTopLeftPosition (btnClose->getPosition() + origin);
            // Keeps a click on the button from taking the keyboard focus that Open grabs for this
            // component.
            btnClose->setWantsKeyboardFocus (false);
            btnClose->addListener (this);
            addAndMakeVisible (*btnClose);
        }
        else if (name == "btnSettings")
        {
            PAINTED_BUTTON_PROPERTIES p;
            ORNPaintedButton::ReadProperties (skin, e, &p);
            p.bounds += origin;
            btnSettings = ORNPaintedButton::Create (p);
            btnSettings->setName (name);
            // The button flips its own state before the click callback, so buttonClicked can read
            // getToggleState as the view now wanted.
            btnSettings->setClickingTogglesState (true);
            btnSettings->setWantsKeyboardFocus (false);
            btnSettings->addListener (this);
            addAndMakeVisible (*btnSettings);
        }
    }
}

void TunerContent::ApplyScale (bool setTransform)
{
    ApplyScaleTo (*this, setTransform);
    if (btnClose != nullptr)
        ScalePart (btnClose.get(), false);
}

//==============================================================================
void TunerContent::Open()
{
    m_openByte = kTunerOn;
    m_closeByte = kTunerOff;
    codec.m_modelId = deviceManager != nullptr ? deviceManager->GetModelId() : 0;

    // Zero makes the first settings refresh due as soon as the clock has passed one period.
    m_lastSettingsRefresh = 0;
    m_noteIndex = 0;
    m_frequency = 0.0;
    m_string = 0;
    m_cents = 0.0f;
    // Cleared along with the ids, because parameterValueReceived compares ids only when this flag
    // is set; otherwise a value for effect 0, parameter 0 would match the reset ids.
    m_hasNamingParam = false;
    m_namingEffectId = m_namingParamId = 0;
    m_namingStyle = 0;
    m_offsetsActive = 0;

    if (deviceManager != nullptr)
    {
        int16_t effect = 0, param = 0;
        m_hasNamingParam = deviceManager->GetFeatureParam (effect, param);
        if (m_hasNamingParam)
        {
            m_namingEffectId = (uint16_t) effect;
            m_namingParamId = (uint16_t) param;
        }
        // The link is left to the tuner's own traffic while it is open.
        SetPollingHolds (deviceManager, true);
    }

    juce::MidiMessage message;
    BuildSysEx (message, kTunerFunction, &m_openByte, 1, codec.m_modelId);
    SendRequest (message);

    setVisible (true);
    if (labelUseOffsets != nullptr)
        labelUseOffsets->setVisible (m_offsetsActive != 0);
    setWantsKeyboardFocus (true);
    // JUCE expects a component to be on screen when it grabs focus, and being visible is not
    // enough if a parent is hidden.
    if (isShowing())
        grabKeyboardFocus();
}

void TunerContent::Close()
{
    // Makes a repeated Close do nothing, so the "off" message is not sent again and the polling
    // holds are not released a second time.
    if (! isVisible())
        return;
    DeleteSettingsControls();
    m_settings->setVisible (false);
    // Set without notification so that the change does not come back through buttonClicked.
    if (btnSettings != nullptr)
        btnSettings->setToggleState (false, juce::dontSendNotification);
    setVisible (false);
    setWantsKeyboardFocus (false);

    juce::MidiMessage message;
    BuildSysEx (message, kTunerFunction, &m_closeByte, 1, codec.m_modelId);
    SendRequest (message);
    SetPollingHolds (deviceManager, false);
}

// Has two exclusive modes: with the settings field showing it refreshes the controls at the
// configured period and returns; otherwise it asks for the tuner readings that are due.
void TunerContent::Refresh()
{
    if (! isVisible())
        return;
    const auto now = Now();
    if (m_settings->isVisible())
    {
        const int period = configuration != nullptr ? configuration->m_timings[OstraGlobalConfiguration::statusIntakePeriod] : 0;
        // A period of 0 turns this refresh off. The unsigned difference stays right when a 32-bit
        // millisecond clock wraps: from 0xFFFFFFF0 to 0x00000010 it gives 32.
        if (period != 0 && (juce::uint32) (now - m_lastSettingsRefresh) > (juce::uint32) period)
        {
            for (auto& c : m_settingsControls)
            {
                // An id of 0xFFFF marks a control with no device parameter to ask for;
                // changeListenerCallback ignores the same id.
                if (c->m_paramId == 0xFFFF || ! watchCounter.IsUpdateAllowed (c.get()))
                    continue;
                // A drop-down with display type 1 is refreshed by index, the others by value.
                auto* dd = dynamic_cast<Z7DropDownCtrl*> (c.get());
                if (dd != nullptr && c->m_displayType == 1)
                    RequestParamIndex (c->m_effectId, c->m_paramId);
                else
                    RequestParamValue (c->m_effectId, c->m_paramId);
                c->m_valueRefresh.pending = true;
                c->m_valueRefresh.requestTime = now;
            }
            // Comes after the loop so that each control in this pass is tested before the counters
            // are marked as seen.
            watchCounter.MarkAllSeen();
            RefreshWatchedParams();
            m_lastSettingsRefresh = now;
        }
        return;
    }

    for (int r = 0; r < kReadingCount; ++r)
    {
        if (r == kNaming && ! m_hasNamingParam)
            continue;
        // Each reading has its own tracker, so a late reply to one does not hold back requests for
        // the others.
        auto& t = m_trackers[(size_t) r];
        if (! panelcontrols::RequestDue (t, now))
            continue;
        t.pending = true;
        t.requestTime = now;
        // Readings below kOffsets take their ids from the table; the offsets reading is effect 1,
        // parameter 8, and the last uses the ids found in Open. parameterValueReceived tests for
        // these same ids, so a change here needs the same change there.
        if (r < kOffsets)
            RequestParamFloat (kReadings[r].effectId, kReadings[r].paramId);
        else if (r == kOffsets)
            RequestParamFloat (1, 8);
        else
            RequestParamFloat (m_namingEffectId, m_namingParamId);
    }
}

//==============================================================================
juce::String TunerContent::NoteName (int noteIndex, bool hasNamingParam, int style)
{
    // A negative reading would index before the table: fold it into 0-11.
    const int index = ((noteIndex % 12) + 12) % 12;
    // Without a naming parameter the fourth row is used, the one without trailing blanks: index 3
    // gives entry 39, "C".
    if (! hasNamingParam)
        return kNoteNames[36 + index];
    // Rows 0 to 2 can be chosen by style: style 2 with index 4 gives entry 28, "C#". Any other
    // style returns an empty name, which keeps the lookup inside the table.
    if (style < 0 || style > 2)
        return {};
    return kNoteNames[style * 12 + index];
}

juce::Rectangle<int> TunerContent::MeterRegion() const
{
    // The area has to cover what paint draws outside the strip: half a needle or tick at either
    // end, and the centre mark, which stands 4 above and below and fits in the 6 allowed. The
    // arrows are included because their colours also depend on the cents.
    const float grow = juce::jmax (m_needleWidth, m_tickWidth) + 2.0f;
    auto area = fieldTuner.bounds.expanded (grow, 6.0f);
    auto arrows = juce::Rectangle<float>::findAreaContainingPoints (m_flat.points.data(), 3)
                      .getUnion (juce::Rectangle<float>::findAreaContainingPoints (m_sharp.points.data(), 3))
                      .expanded (2.0f);
    return area.getUnion (arrows).getSmallestIntegerContainer().getIntersection (getLocalBounds());
}

// Passes the area to the optional onRepaint hook before marking it dirty here, both in this
// component's coordinates.
void TunerContent::AskRepaint (juce::Rectangle<int> area)
{
    if (onRepaint)
        onRepaint (area);
    repaint (area);
}

// Routes a value by its effect and parameter ids. Clearing the pending flag records the reply in
// the tracker that Refresh consults before asking again.
void TunerContent::parameterValueReceived (const PARAM_VALUE& v)
{
    const int integer = TruncatedInt32 (v.value); // truncated toward zero
    auto clear = [&] (Reading r) { m_trackers[(size_t) r].pending = false; };
    if (v.effectId == 1 && v.paramId == 8)
    {
        clear (kOffsets);
        m_offsetsActive = integer;
        if (labelUseOffsets != nullptr)
            labelUseOffsets->setVisible (integer != 0);
    }
    else if (v.effectId == 35 && v.paramId == 1)
    {
        clear (kNote);
        // The remainder keeps the sign, so -1 stays -1 here and NoteName folds it to 11, "Ab"; 15
        // becomes 3, "C".
        m_noteIndex = integer % 12;
        if (labelNote != nullptr)
            labelNote->setText (NoteName (m_noteIndex, m_hasNamingParam, m_namingStyle), juce::dontSendNotification);
    }
    else if (v.effectId == 35 && v.paramId == 2)
    {
        clear (kFrequency);
        m_frequency = v.value;
        if (labelFNot != nullptr)
            labelFNot->setText (juce::String::formatted ("%0.1f Hz", m_frequency), juce::dontSendNotification);
    }
    else if (v.effectId == 35 && v.paramId == 3)
    {
        clear (kCents);
        const float previous = m_cents;
        m_cents = v.value;
        if (labelCentValue != nullptr)
            labelCentValue->setText (juce::String::formatted ("%0.1f C", (double) m_cents), juce::dontSendNotification);
        // The meter is drawn from whole cents, so a move from 3.2 to 3.9 changes just the label,
        // while 3.9 to 4.0 repaints. Keep this truncation the same as the one in paint.
        if ((int) m_cents != (int) previous)
            AskRepaint (MeterRegion());
    }
    else if (v.effectId == 35 && v.paramId == 4)
    {
        clear (kString);
        // The device counts strings from 0 and the label from 1, so 0 shows as "1 String".
        m_string = integer;
        if (labelString != nullptr)
            labelString->setText (juce::String::formatted ("%d String", m_string + 1), juce::dontSendNotification);
    }

    // Tested apart from the chain above because these ids are known only at run time. The label is
    // not rewritten here; a new style shows when the next note reading arrives.
    if (m_hasNamingParam && v.effectId == m_namingEffectId && v.paramId == m_namingParamId)
    {
        clear (kNaming);
        m_namingStyle = integer;
    }
}

// Gives the value to the first control with this parameter id and stops. The effect id is not
// compared, so parameter ids need to be distinct among the settings controls.
void TunerContent::UpdateSettingsControl (const PARAM_VALUE& v)
{
    for (auto& c : m_settingsControls)
    {
        if (c->m_paramId != v.paramId)
            continue;
        c->m_valueRefresh.pending = false;
        c->SetUnits ((uint32_t) GetUnitId (v.displayText));
        panelcontrols::ApplyValue (*c, v, v.valueIndex);
        return;
    }
}

//==============================================================================
void TunerContent::paint (juce::Graphics& g)
{
    if (! isVisible())
        return;
    PaintOverlayBox (g, getLocalBounds(), m_outerBox, m_innerBox, juce::Colour (0xFF2D2D2D));
    DrawRectShape (g, fieldTuner);

    const auto strip = fieldTuner.bounds;
    // The half width stands for 50 cents and s for 10. A strip at x = 100 and 500 wide gives cx =
    // 350, hw = 250 and s = 50, with ticks from 100 to 600.
    const float cx = strip.getX() + strip.getWidth() / 2.0f, hw = strip.getWidth() / 2.0f, s = hw / 5.0f;
    const float tw = m_tickWidth, y = strip.getY(), h = strip.getHeight();
    g.setColour (m_tickColour);
    for (int k = 1; k <= 5; ++k)
    {
        g.fillRect (cx + (float) k * s - tw / 2.0f, y, tw, h);
        g.fillRect (cx - (float) k * s - tw / 2.0f, y, tw, h);
    }
    g.fillRect (cx - tw / 2.0f, y - 4.0f, tw, h + 8.0f);

    const int t = (int) m_cents;
    // Limits the needle to the strip: 73 cents is drawn at the right end. With a half width of
    // 250, 20 cents moves it 100 from the centre, onto the second tick.
    const float c = (float) juce::jlimit (-50, 50, t);
    g.setColour (m_needleColour);
    g.fillRect (cx + c * hw / 50.0f - m_needleWidth / 2.0f, y, m_needleWidth, h);

    auto triangle = [&] (const ARROW& a, bool lit) {
        juce::Path p;
        p.addTriangle (a.points[0], a.points[1], a.points[2]);
        g.setColour (lit ? a.on : a.off);
        g.fillPath (p);
    };
    // The two ranges overlap, so both arrows light from -2 to 2 cents, which shows the note as in
    // tune. At 3 only the sharp arrow is lit, at -3 only the flat one.
    triangle (m_flat, t <= 2);
    triangle (m_sharp, t >= -2);
}

//==============================================================================
bool TunerContent::IsAnySettingsControlEditing()
{
    // Consulted by the outside click, Escape and the close button, so that none of them closes the
    // tuner and drops text still being typed.
    for (auto& c : m_settingsControls)
        if (c->IsEditingText())
            return true;
    return false;
}

void TunerContent::mouseDown (const juce::MouseEvent& e)
{
    if (! m_outerBox.contains (e.getPosition()) && ! IsAnySettingsControlEditing())
        Close();
}

bool TunerContent::keyPressed (const juce::KeyPress& key)
{
    if (key != juce::KeyPress::escapeKey)
        return false;
    if (! IsAnySettingsControlEditing())
        Close();
    // Escape counts as handled even when an open edit prevents closing, so it does not travel on
    // to a parent component.
    return true;
}

void TunerContent::buttonClicked (juce::Button* button)
{
    if (button == btnClose.get())
    {
        if (! IsAnySettingsControlEditing())
            Close();
    }
    else if (button == btnSettings.get())
        SetSettingsView (btnSettings->getToggleState());
}

// The settings controls live only while the view is on: they are built on entry and destroyed on
// exit. The button is synchronised without notification, which avoids a second call through
// buttonClicked.
void TunerContent::SetSettingsView (bool on)
{
    if (on)
        BuildSettingsControls();
    else
        DeleteSettingsControls();
    m_settings->setVisible (on);
    if (btnSettings != nullptr)
        btnSettings->setToggleState (on, juce::dontSendNotification);
}

void TunerContent::DeleteSettingsControls()
{
    for (auto& c : m_settingsControls)
    {
        // An open edit is cancelled while the control is still alive and attached; the list that
        // owns the controls is cleared after the loop.
        c->CancelEdit();
        if (auto* comp = dynamic_cast<juce::Component*> (c.get()))
            m_settings->removeChildComponent (comp);
    }
    m_settingsControls.clear();
}

// Rebuilds the list from nothing on each call. If a manager, layout, variant, matching page or
// page layout is missing, it returns early and the settings field is shown empty.
void TunerContent::BuildSettingsControls()
{
    DeleteSettingsControls();
    auto* picker = m_services.host != nullptr ? m_services.host->GetPicker() : nullptr;
    watchCounter.Clear();
    auto* layouts = m_services.layoutManager;
    auto* controls = m_services.controlManager;
    if (layouts == nullptr || controls == nullptr)
        return;
    auto* layout = layouts->GetEffectLayout (4);
    if (layout == nullptr)
        return;
    auto* variant = EffectLayoutManager::FindVariant (*layout, {});
    if (variant == nullptr)
        return;
    // Bit 0x40 is removed from the major number before it is compared with the pages' version
    // limits: 0x42 becomes 2. Without a device both numbers are 0.
    const uint32_t major = deviceManager != nullptr ? (uint32_t) (deviceManager->deviceInfo.firmwareMajor & ~0x40u) : 0;
    const uint32_t minor = deviceManager != nullptr ? (uint32_t) deviceManager->deviceInfo.firmwareMinor : 0;
    const EffectPage* page = nullptr;
    // The first page valid for this firmware wins, so the order of the pages matters if more than
    // one fits.
    for (auto& p : variant->m_pages)
        if (p->IsValidFor (major, minor))
        {
            page = p.get();
            break;
        }
    if (page == nullptr)
        return;
    auto* pageLayout = layouts->FindPageLayout (page->m_layoutId);
    if (pageLayout == nullptr)
        return;

    // Starts at 1 because JUCE treats 0 as no explicit order. The count runs on across both lists,
    // so page controls come before parameter controls in the focus order.
    int order = 1;
    auto add = [&] (const EditorControlList& list) {
        for (auto& entry : list)
        {
            if (! entry->IsValidFor (major, minor))
                continue;
            auto control = controls->CreateParameterCtrl (3, entry.get(), pageLayout, false, picker);
            if (control == nullptr)
                continue;
            watchCounter.Add ((int16_t) control->m_effectId);
            control->removeChangeListener (this);
            control->addChangeListener (this);
            if (auto* resizable = dynamic_cast<ORNResizableComponent*> (control.get()))
            {
                // The scale must be copied before ApplyScale, as a control built now has missed
                // the scaling already applied to this component.
                resizable->m_scaleFactor = m_scaleFactor;
                resizable->ApplyScale (false);
            }
            if (auto* comp = dynamic_cast<juce::Component*> (control.get()))
            {
                comp->setMouseClickGrabsKeyboardFocus (false);
                comp->setExplicitFocusOrder (order++);
                m_settings->addAndMakeVisible (*comp);
            }
            // Ownership moves to the list last, after the setup that still reaches the control
            // through the local pointer.
            m_settingsControls.push_back (std::move (control));
        }
    };
    add (page->m_pageControls);
    add (page->m_parameterControls);
}

// Turns a control's notification into a device write, chosen by its notify reason; reasons not
// listed send nothing.
void TunerContent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* control = dynamic_cast<ORNEffectParam*> (source);
    if (control == nullptr || control->m_paramId == 0xFFFF)
        return;
    const int reason = control->GetNotifyReason();
    // A change to parameter 0 resets the watch counters for the settings controls, and does so
    // before the write is sent.
    if (control->m_paramId == 0)
        watchCounter.ResetAll();
    // Steps and double-clicks keep this zero value and set just the sub-function, while an
    // activated or changed control replaces the whole structure with its current value.
    PARAM_SET w { control->m_effectId, control->m_paramId, 0, 0.0f };
    switch (reason)
    {
        case kNotifyActivated:
        case kNotifyValueChanged:
            w = panelcontrols::ValueWrite (*control, false);
            SetParameter (w, true, nullptr);
            break;
        case kNotifyStepUp: case kNotifyStepUpAlt: case kNotifyStepDown: case kNotifyStepDownAlt:
            w.subFunction = panelcontrols::StepSubFunction (reason);
            SetParameter (w, true, nullptr);
            break;
        case kNotifyDoubleClick:
            w.subFunction = GENERIC_SET_PARAM_DOUBLE_CLICK;
            SetParameter (w, false, nullptr);
            break;
        case kNotifyValueTyped:
            panelcontrols::SendTypedValue (*this, *control);
            break;
        default:
            break;
    }
}
