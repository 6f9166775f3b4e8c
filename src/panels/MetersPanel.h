#pragma once
// The I/O meters: the unit's analog and USB input and output levels as bar
// meters in four sections, each of which can be switched off to spare the
// link. The panel asks for every meter of the enabled sections once per
// period, shows the level on a dB bar and holds a clip mark for 1500 ms.
#include "device/Z7ComponentComm.h"
#include "widgets/ORNMeter.h"
#include "skin/PlacedWindow.h"
#include "skin/TickWake.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <vector>

class SkinManager;
class Z7ToggleCtrl;

struct METER_ENTRY
{
    int32_t meterId = -1; // -1: no meter in this place
    juce::String label;
    juce::Rectangle<int> labelRect, clipLabelRect;
    std::unique_ptr<ORNMeter> meter;
    bool clipped = false;
    juce::uint32 clipTime = 0;
};

struct METER_PAIR
{
    METER_ENTRY first, second;
};

struct METER_SECTION
{
    juce::String title;
    uint8_t kind = 0; // 1 input (cyan), 0 output (green)
    bool enabled = false;
    bool clipHold = false;
    juce::Rectangle<int> titleRect;
    std::vector<std::unique_ptr<METER_PAIR>> pairs; // at most four
    std::unique_ptr<Z7ToggleCtrl> toggle;
};

class MetersPanel : public juce::Component, public juce::ChangeListener, public Z7ComponentComm
{
public:
    static constexpr float clipLevel = 0.8912f;  // about -1 dB
    static constexpr juce::uint32 clipHoldMs = 1500;
    static constexpr int requestLimit = 49;
    static constexpr int subFunctionMeter = 76;

    explicit MetersPanel (const ComponentCommContext& context);
    ~MetersPanel() override;

    /** Reads the title, meter-label and toggle styles of the skin section. */
    void ReadSkin (SkinManager* skin);
    /** The four sections of the unit's meters with their toggles. */
    void SetUpSections();

    void AddSection (int section, int id1, int id2, const juce::String& label1, const juce::String& label2);
    void ClearMeters();
    void LayoutSections();
    void EnableSection (int section, bool on);
    void UpdateMeterColours (ORNMeter& meter, int section, bool clipped);
    /** The level replies; the base handler runs first. */
    void HandleParamReply (DeviceMessage* request) override;
    void ParseMeterReply (const GENERIC_REQUEST::REPLY_HALF& reply);
    /** The device tick's part while connected. */
    void Update (int outstandingRequests);

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void paint (juce::Graphics& g) override;

    /** dB of a linear level (floor -80) and the bar fraction it shows. */
    static float LevelToDb (float level);
    static float DbToBar (float db);

    std::array<METER_SECTION, 4> m_sections;
    juce::Font m_titleFont, m_meterFont;
    juce::Colour m_titleColour { 0xffb6b6aa }, m_meterColour { 0xff9292aa };
    juce::Rectangle<int> m_toggleBounds;
    SkinManager* m_skin = nullptr;
    const juce::XmlElement* m_toggleStyle = nullptr;
    juce::uint32 m_lastPoll = 0;

private:
    void ForEachMeter (int section, const std::function<void (METER_ENTRY&)>& f);
};

class MetersWindow : public PlacedWindow
{
public:
    MetersWindow (const ComponentCommContext& context, SkinManager* skin, const juce::String& applicationName);
    ~MetersWindow() override;

    /** What the main content's command message does: closes a shown window, or
        opens it for the connected unit's model. */
    void Toggle (uint8_t modelId);

    bool keyPressed (const juce::KeyPress& key) override;
    void closeButtonPressed() override;

    struct PanelComponent : juce::Component
    {
        explicit PanelComponent (const ComponentCommContext& context) : panel (context) { addAndMakeVisible (panel); }
        MetersPanel panel;
    };

    MetersPanel& GetPanel() { return m_content->panel; }
    OstraGlobalConfiguration* m_configuration = nullptr;

    /** Lets the main window's tick skip the panel while the window is hidden and the panel has nothing to do. */
    TickWake m_tickWake { *this };

private:
    std::unique_ptr<PanelComponent> m_content;
};
