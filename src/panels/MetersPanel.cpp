/*
 * Polls the device for audio levels and shows them as bars in four sections that can be switched
 * on and off, in a window of its own. Update requests one level per meter of each enabled section;
 * replies pass through HandleParamReply to ParseMeterReply, which sets the bar and the clip mark.
 * A section's index in kSections is also its bit in the saved enabled mask and its place in the
 * two by two layout. ReadSkin has to run before SetUpSections, which uses the fonts and toggle
 * style it stores. Toggle restores the model and the enabled sections at each opening.
 */
#include "panels/MetersPanel.h"
#include "panels/PanelServices.h"

#include "controls/widgets/Z7ToggleCtrl.h"
#include "device/OstraGlobalConfiguration.h"
#include "link/DeviceMessage.h"
#include "skin/SkinManager.h"
#include "widgets/ORNLabelComponent.h"

#include <cmath>

namespace
{
const juce::Colour kBlack { 0xff000000 }, kClipOn { 0xffcc6666 }, kClipOff { 0xff490000 };
const juce::Colour kInputOn { 0xff00dbff }, kInputOff { 0xff004955 };
const juce::Colour kOutputOn { 0xff00db00 }, kOutputOff { 0xff004900 };

// One section of the panel. Indexes 0 and 1 form the top row and 2 and 3 the bottom one, so
// reordering the rows moves the sections and also changes the meaning of the saved enabled bits.
struct SectionRow
{
    const char* title;
    // 1 selects the input colours; any other value selects the output colours.
    uint8_t kind;
    // Turns the whole bar red on clipping, shows the CLIP text and reserves 16 more pixels of
    // height for it.
    bool clipHold;
    struct Pair
    {
        // Meter ids as sent to the device. A negative id leaves that side without a meter, as
        // beside INST, and the remaining one is centred in the pair's space.
        int id1, id2;
        const char *label1, *label2;
    } pairs[2];
};
const SectionRow kSections[4] = {
    { "ANALOG IN", 1, true, { { 0, -1, "INST", "" }, { 2, 3, "2L", "2R" } } },
    { "ANALOG OUT", 0, false, { { 4, 5, "1L", "1R" }, { 6, 7, "2L", "2R" } } },
    { "USB IN", 1, false, { { 16, 17, "1", "2" }, { 18, 19, "3", "4" } } },
    { "USB OUT", 0, false, { { 20, 21, "1", "2" }, { 22, 23, "3", "4" } } },
};

// Leaves colour untouched and returns the plain default font when the element is null, so the
// caller's existing colour survives.
juce::Font StyleFont (SkinManager* skin, const juce::XmlElement* e, float defaultSize, juce::Colour& colour)
{
    juce::Font font (defaultSize);
    if (e == nullptr)
        return font;
    WIDGET_PROPERTIES p;
    ORNLabelComponent::ReadProperties (skin, e, &p);
    font = p.font;
    if (p.fontSize > 0.0f)
        font.setHeight (p.fontSize);
    colour = p.textColour;
    return font;
}

// Rounds up, so that a rectangle of this width never cuts off the last fraction of a pixel of the
// text.
int TextWidth (const juce::Font& font, const juce::String& text)
{
    return (int) std::ceil (font.getStringWidthFloat (text));
}
} // namespace

MetersPanel::MetersPanel (const ComponentCommContext& context) : Z7ComponentComm (context)
{
    setOpaque (true);
}

// The toggles outlive this body as members, so the panel first takes itself off their listener
// lists.
MetersPanel::~MetersPanel()
{
    ClearMeters();
    for (auto& s : m_sections)
        if (s.toggle != nullptr)
            s.toggle->removeChangeListener (this);
}

// Keeps m_toggleStyle as a bare pointer into the skin's XML, which must therefore still exist when
// SetUpSections reads it. Without a MetersPanel section the fonts, colours and toggle style stay
// as they were.
void MetersPanel::ReadSkin (SkinManager* skin)
{
    m_skin = skin;
    auto* root = skin != nullptr ? skin->GetSkinRoot() : nullptr;
    auto* section = root != nullptr ? root->getChildByName ("MetersPanel") : nullptr;
    if (section == nullptr)
        return;
    for (auto* widget : section->getChildWithTagNameIterator ("Widget"))
    {
        const auto name = widget->getStringAttribute ("name");
        if (name == "labelTitle")
            m_titleFont = StyleFont (skin, widget, 17.0f, m_titleColour);
        else if (name == "labelMeter")
            m_meterFont = StyleFont (skin, widget, 13.0f, m_meterColour);
        else if (name == "toggleEnable")
            m_toggleStyle = widget;
    }
}

// Can be called again: old toggles are detached and deleted and the old meters cleared before the
// new ones are built. The section fields are filled first because AddSection reads the kind, clip
// hold and title for colours and layout.
void MetersPanel::SetUpSections()
{
    TOGGLE_PROPERTIES toggleStyle;
    Z7ToggleCtrl::ReadProperties (m_skin, m_toggleStyle, &toggleStyle);
    for (int i = 0; i < 4; ++i)
    {
        auto& s = m_sections[(size_t) i];
        s.title = kSections[i].title;
        s.kind = kSections[i].kind;
        s.clipHold = kSections[i].clipHold;
        if (s.toggle != nullptr)
        {
            s.toggle->removeChangeListener (this);
            removeChildComponent (s.toggle.get());
            s.toggle.reset();
        }
        // A skin without a usable toggle size leaves the section without a toggle; the layout then
        // centres the title alone.
        if (toggleStyle.bounds.getWidth() >= 1 && toggleStyle.bounds.getHeight() >= 1)
        {
            s.toggle = Z7ToggleCtrl::Create (toggleStyle);
            s.toggle->setName (s.title);
            if (auto* button = s.toggle->GetButton())
                button->setTooltip ("Show the " + s.title + " meters. Turn off to reduce the communication with the device.");
            s.toggle->addChangeListener (this);
            addAndMakeVisible (*s.toggle);
        }
    }
    ClearMeters();
    for (int i = 0; i < 4; ++i)
        for (auto& p : kSections[i].pairs)
            AddSection (i, p.id1, p.id2, p.label1, p.label2);
}

// Skips entries without a meter, so callbacks may use e.meter unchecked.
void MetersPanel::ForEachMeter (int section, const std::function<void (METER_ENTRY&)>& f)
{
    for (auto& pair : m_sections[(size_t) section].pairs)
        for (auto* e : { &pair->first, &pair->second })
            if (e->meter != nullptr)
                f (*e);
}

// Appends one pair and lays out the whole panel again, since a wider section can move its
// neighbours. A section index outside 0 to 3 or a fifth pair is ignored.
void MetersPanel::AddSection (int section, int id1, int id2, const juce::String& label1, const juce::String& label2)
{
    if (section < 0 || section > 3)
        return;
    auto& s = m_sections[(size_t) section];
    if (s.pairs.size() >= 4)
        return;
    auto pair = std::make_unique<METER_PAIR>();
    auto fill = [&] (METER_ENTRY& e, int id, const juce::String& label) {
        e.meterId = id;
        e.label = label;
        if (id < 0)
            return;
        // The clip zone starts at the clip level on the -80 to 0 dB bar.
        METER_STYLE style;
        style.preClipAt = style.clipAt = DbToBar (LevelToDb (clipLevel));
        e.meter = ORNMeter::Create (style);
        // Mouse clicks pass through the bars to the panel behind them.
        e.meter->setInterceptsMouseClicks (false, false);
        UpdateMeterColours (*e.meter, section, false);
        addAndMakeVisible (*e.meter);
    };
    fill (pair->first, id1, label1);
    fill (pair->second, id2, label2);
    s.pairs.push_back (std::move (pair));
    LayoutSections();
}

// Takes the meters out of the panel before their owners, the pairs, are destroyed. The layout that
// follows finds no pairs, hides the toggles and shrinks the panel to 48 by 32.
void MetersPanel::ClearMeters()
{
    for (int i = 0; i < 4; ++i)
    {
        ForEachMeter (i, [this] (METER_ENTRY& e) { removeChildComponent (e.meter.get()); });
        m_sections[(size_t) i].pairs.clear();
    }
    LayoutSections();
}

// Picks one of three looks: all black when the section is off, all red for a clip mark in a
// section with clip hold, otherwise the input or output colours. It reads s.enabled, so callers
// have to set that first.
void MetersPanel::UpdateMeterColours (ORNMeter& meter, int section, bool clipped)
{
    // The meter keeps its bounds and level; only its zone colours change.
    const auto& s = m_sections[(size_t) juce::jlimit (0, 3, section)];
    if (! s.enabled)
        meter.SetColours (kBlack, kBlack, kBlack, kBlack, kBlack, kBlack);
    else if (s.clipHold && clipped)
        meter.SetColours (kClipOn, kClipOff, kClipOn, kClipOff, kClipOn, kClipOff);
    else
    {
        const auto on = s.kind == 1 ? kInputOn : kOutputOn;
        const auto off = s.kind == 1 ? kInputOff : kOutputOff;
        // Without clip hold the last zone lights red by itself; with it that zone keeps the normal
        // colour, because the whole bar changes instead.
        meter.SetColours (on, off, on, off, s.clipHold ? on : kClipOn, off);
    }
}

// Places the sections in two columns and two rows and sizes the panel to fit. Each column is as
// wide as its widest section and each row as high as its tallest; a section without pairs counts
// as zero.
void MetersPanel::LayoutSections()
{
    // All toggles are built from the same style, so the first one's size stands for all four.
    const int toggleW = m_sections[0].toggle != nullptr ? m_sections[0].toggle->getWidth() : 0;
    const int toggleH = m_sections[0].toggle != nullptr ? m_sections[0].toggle->getHeight() : 0;
    std::array<int, 4> width {}, height {};
    for (size_t i = 0; i < 4; ++i)
    {
        auto& s = m_sections[i];
        const int n = (int) s.pairs.size();
        const int t = TextWidth (m_titleFont, s.title);
        s.titleRect.setSize (t, 28);
        if (n < 1)
        {
            if (s.toggle != nullptr)
                s.toggle->setVisible (false);
            continue;
        }
        const int header = s.toggle != nullptr ? t + toggleW + 10 : t;
        // A pair takes 52 pixels and pairs start 96 apart, so two need 96 * 2 - 44 = 148. A longer
        // title with its toggle widens the section instead.
        width[i] = std::max (96 * n - 44, header);
        height[i] = 180 + (s.clipHold ? 16 : 0);
    }
    const int L = std::max (width[0], width[2]);
    const int R = std::max (width[1], width[3]);
    // The right column starts 60 pixels after the left one ends: with L = 148 that is 24 + 148 +
    // 60 = 232. With no left column it moves to the left margin.
    const int leftX = 24, rightX = L > 0 ? L + 84 : 24;
    const bool topPresent = width[0] > 0 || width[1] > 0;
    const bool bottomPresent = width[2] > 0 || width[3] > 0;
    // With a top row 196 high, the bottom row starts at 236, which is 24 pixels below the end of
    // the top row at 16 + 196.
    const int topY = 16, bottomY = topPresent ? std::max (height[0], height[1]) + 40 : 16;

    for (size_t i = 0; i < 4; ++i)
    {
        auto& s = m_sections[i];
        if (s.pairs.empty())
            continue;
        const int x = (i == 0 || i == 2) ? leftX : rightX;
        const int y = i < 2 ? topY : bottomY;
        const int t = s.titleRect.getWidth();
        if (s.toggle != nullptr)
        {
            s.titleRect.setPosition (x + (width[i] - t - toggleW - 10) / 2, y);
            s.toggle->setTopLeftPosition (s.titleRect.getX() + t + 10, y + (28 - toggleH) / 2);
            s.toggle->setVisible (true);
        }
        else
            s.titleRect.setPosition (x + (width[i] - t) / 2, y);

        for (size_t j = 0; j < s.pairs.size(); ++j)
        {
            auto& pair = *s.pairs[j];
            // Centre of the pair's right meter; the left one sits 32 pixels before it. For x = 24
            // and the first pair the centres are 34 and 66. A lone meter goes halfway between, at
            // 50.
            const int p = x + 42 + 96 * (int) j;
            auto place = [y] (METER_ENTRY& e, int c) {
                if (e.meter != nullptr)
                    e.meter->setBounds (c - 10, y + 40, 20, 120);
                e.labelRect = { c - 24, y + 164, 48, 16 };
                e.clipLabelRect = { c - 24, y + 180, 48, 16 };
            };
            if (pair.first.meterId < 0)
                place (pair.second, x + 96 * (int) j + 26);
            else
            {
                place (pair.second, p);
                place (pair.first, pair.second.meterId >= 0 ? p - 32 : p - 16);
            }
        }
    }
    const int w = (R > 0 ? R + rightX : L + 24) + 24;
    const int h = bottomY + (bottomPresent ? std::max (height[2], height[3]) : 0) + 16;
    setSize (w, h);
    repaint();
}

// Sets the state on screen but not in the configuration; changeListenerCallback does that for a
// user's click. Level and clip mark are reset both ways, so a section starts empty when switched
// on again.
void MetersPanel::EnableSection (int section, bool on)
{
    if (section < 0 || section > 3)
        return;
    auto& s = m_sections[(size_t) section];
    s.enabled = on;
    if (s.toggle != nullptr)
        s.toggle->SetToggleState (on ? 1 : 0);
    ForEachMeter (section, [&] (METER_ENTRY& e) {
        e.clipped = false;
        e.clipTime = 0;
        if (e.meter->GetLevel() != 0.0f)
            e.meter->SetLevelFraction (0.0f);
        UpdateMeterColours (*e.meter, section, false);
        e.meter->repaint();
    });
    repaint();
}

// The lower limit of 0.00001 keeps log10 away from zero and gives -100 dB, which the second limit
// raises to -80, the bottom of the bar.
float MetersPanel::LevelToDb (float level)
{
    const float db = 20.0f * std::log10 (std::max (level, 0.00001f));
    return std::max (db, -80.0f);
}

// Maps -80 to 0 dB linearly onto 0 to 1. A level of 0.5 is about -6 dB and gives 74 / 80, or
// roughly 0.925; levels above 0 dB fill the bar.
float MetersPanel::DbToBar (float db)
{
    return juce::jlimit (0.0f, 1.0f, (std::min (db, 0.0f) + 80.0f) / 80.0f);
}

// Passes the request to the base class first, then takes just successful meter replies; failed
// ones and other sub-functions leave the bars as they are.
void MetersPanel::HandleParamReply (DeviceMessage* request)
{
    Z7ComponentComm::HandleParamReply (request);
    juce::MidiMessage reply;
    if (request == nullptr || ! request->GetReply (reply, 0))
        return;
    GENERIC_REQUEST::REPLY_HALF half;
    ParseGenericReply (reply, half);
    if (half.status == 0 && half.subFunction == (juce::uint32) subFunctionMeter)
        ParseMeterReply (half);
}

void MetersPanel::ParseMeterReply (const GENERIC_REQUEST::REPLY_HALF& reply)
{
    const int id = (int) reply.paramId;
    const float level = GenericValueToFloat (reply.value);
    // A NaN would pass through the limits in LevelToDb and DbToBar unchanged and reach the meter.
    if (! std::isfinite (level))
        return;
    const float bar = DbToBar (LevelToDb (level));
    const bool clipping = level >= clipLevel;
    for (int i = 0; i < 4; ++i)
    {
        auto& s = m_sections[(size_t) i];
        // Replies still under way when a section is switched off must not raise its emptied bars
        // again.
        if (! s.enabled)
            continue;
        ForEachMeter (i, [&] (METER_ENTRY& e) {
            if (e.meterId != id)
                return;
            if (e.meter->GetLevel() != bar)
                e.meter->SetLevelFraction (bar);
            if (clipping && s.clipHold)
            {
                e.clipTime = Now();
                // Recolouring and repainting happen at the first clipping reply; further ones just
                // renew the time.
                if (! e.clipped)
                {
                    e.clipped = true;
                    UpdateMeterColours (*e.meter, i, true);
                    e.meter->repaint();
                    repaint (e.labelRect.getUnion (e.clipLabelRect));
                }
            }
        });
    }
}

void MetersPanel::Update (int outstandingRequests)
{
    const auto now = Now();
    if (isShowing())
    {
        const int period = configuration != nullptr ? configuration->m_timings[OstraGlobalConfiguration::refreshPeriodA] : 0;
        // The unsigned difference stays right when a 32-bit clock wraps: from 0xfffffff0 to 0x10
        // is 32. A period of 0 turns polling off, and a long queue of unanswered requests
        // postpones the round.
        if (period != 0 && (juce::uint32) (now - m_lastPoll) > (juce::uint32) period && outstandingRequests <= requestLimit)
        {
            const bool known = codec.m_modelId >= 16 && codec.m_modelId <= 18;
            for (int i = 0; i < 4; ++i)
            {
                if (! m_sections[(size_t) i].enabled)
                    continue;
                // With all four sections on, a round sends 15 requests. The queue length is
                // checked before the round, not between its requests.
                ForEachMeter (i, [&] (METER_ENTRY& e) {
                    // The one request record is reused for each meter, so every field is set again
                    // before the message is built.
                    auto& q = genericRecord->request;
                    q.subFunction = known ? (juce::uint32) subFunctionMeter : 0;
                    q.effectId = 0;
                    q.paramId = e.meterId;
                    q.value = 0;
                    q.extra = 0;
                    q.dataLength = 0;
                    juce::MidiMessage message;
                    codec.BuildGenericRequest (message);
                    SendRequest (message);
                });
            }
            m_lastPoll = now;
        }
    }
    // Runs even when the panel is hidden, so that replies to earlier requests are still collected.
    ProcessReplies();
    for (int i = 0; i < 4; ++i)
    {
        auto& s = m_sections[(size_t) i];
        if (! s.clipHold || ! s.enabled)
            continue;
        ForEachMeter (i, [&] (METER_ENTRY& e) {
            if (e.clipped && (juce::uint32) (now - e.clipTime) > clipHoldMs)
            {
                e.clipped = false;
                UpdateMeterColours (*e.meter, i, false);
                e.meter->repaint();
                repaint (e.labelRect.getUnion (e.clipLabelRect));
            }
        });
    }
}

void MetersPanel::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    for (int i = 0; i < 4; ++i)
    {
        auto* toggle = m_sections[(size_t) i].toggle.get();
        if (toggle == nullptr || source != static_cast<juce::ChangeBroadcaster*> (toggle))
            continue;
        // Notifications for any other reason change neither the section nor the saved mask.
        if (toggle->GetNotifyReason() != kNotifyActivated)
            return;
        const bool on = toggle->GetToggleState();
        EnableSection (i, on);
        if (configuration != nullptr)
        {
            // With sections 0 and 2 on the mask is 5; switching section 0 off leaves 4.
            if (on)
                configuration->m_metersEnabledSections |= (1 << i);
            else
                configuration->m_metersEnabledSections &= ~(1 << i);
        }
        return;
    }
}

void MetersPanel::paint (juce::Graphics& g)
{
    // The panel is declared opaque, so it has to fill its whole area itself.
    g.fillAll (juce::Colour (0xff191919));
    for (auto& s : m_sections)
    {
        if (s.pairs.empty())
            continue;
        g.setColour (m_titleColour);
        g.setFont (m_titleFont);
        g.drawText (s.title, s.titleRect, juce::Justification::centredLeft, false);
        for (auto& pair : s.pairs)
            for (auto* e : { &pair->first, &pair->second })
            {
                if (e->meter == nullptr)
                    continue;
                g.setColour (m_meterColour);
                g.setFont (m_meterFont);
                g.drawText (e->label, e->labelRect, juce::Justification::centredTop, false);
                if (s.clipHold && e->clipped)
                {
                    g.setColour (kClipOn);
                    g.drawText ("CLIP", e->clipLabelRect, juce::Justification::centredTop, false);
                }
                if (! s.enabled)
                {
                    g.setColour (juce::Colour (0xff555555));
                    // The meter is a child and paints over the panel, so the frame is drawn just
                    // outside its bounds.
                    g.drawRect (e->meter->getBounds().toFloat().expanded (0.75f), 0.75f);
                }
            }
    }
}

//==============================================================================
MetersWindow::MetersWindow (const ComponentCommContext& context, SkinManager* skin, const juce::String& applicationName)
    : PlacedWindow ("I/O Meters - " + applicationName, juce::Colour (0xff000000), juce::DocumentWindow::closeButton, false),
      m_configuration (context.configuration)
{
    m_content = std::make_unique<PanelComponent> (context);
    m_content->panel.wakeOnRequest = &m_tickWake; // the window's showing wakes the panel
    auto& panel = m_content->panel;
    panel.ReadSkin (skin);
    // Sets the panel's size, which the content and then the window take over in the next steps.
    panel.SetUpSections();
    m_content->setSize (panel.getWidth(), panel.getHeight());
    setResizable (false, false);
    setContentNonOwned (m_content.get(), true);
    if (m_configuration != nullptr)
        RestorePlace (m_configuration->m_metersWindowState);
}

// Lets go of the content, which the window does not own, before m_content deletes it.
MetersWindow::~MetersWindow()
{
    clearContentComponent();
}

void MetersWindow::Toggle (uint8_t modelId)
{
    if (isShowing())
    {
        closeButtonPressed();
        return;
    }
    auto& panel = m_content->panel;
    panel.codec.m_modelId = modelId;
    // Makes the period count as long past, so the first Update need not wait for it.
    panel.m_lastPoll = 0;
    // Without a configuration all sections start switched off.
    const int bits = m_configuration != nullptr ? m_configuration->m_metersEnabledSections : 0;
    for (int i = 0; i < 4; ++i)
        panel.EnableSection (i, (bits & (1 << i)) != 0);
    panel.setVisible (true);
    m_content->setSize (panel.getWidth(), panel.getHeight());
    setContentComponentSize (panel.getWidth(), panel.getHeight());
    if (! HasPlace())
        CentrePlace (nullptr);
    ShowOwnWindow (*this);
}

bool MetersWindow::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::escapeKey)
    {
        closeButtonPressed();
        return true;
    }
    return false;
}

// Escape and a second Toggle also end here, so each of these ways of closing stores the window's
// place before hiding it. The panel and its meters are kept for the next opening.
void MetersWindow::closeButtonPressed()
{
    if (m_configuration != nullptr)
        m_configuration->m_metersWindowState = PlaceState (m_configuration->m_metersWindowState);
    m_content->panel.setVisible (false);
    HideOwnWindow (*this);
}
