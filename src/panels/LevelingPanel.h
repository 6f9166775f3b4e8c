#pragma once
// Preset leveling: the amp level and, for outputs 1 and 2, the left and right
// level meters and the output level, beside a Save button, in a window of its
// own. The controls come from the Output layout's "LevelingPanel" variant and
// live only while the window is open.
#include "device/DeviceRecords.h"
#include "device/Z7ComponentComm.h"
#include "widgets/ORNLedComponent.h"
#include "widgets/ORNPaintedButton.h"
#include "widgets/RectShape.h"
#include "skin/PlacedWindow.h"
#include "skin/TickWake.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class EffectLayoutManager;
class OstraControlManager;
class ORNEffectParam;
class SkinManager;

class LevelingPanel : public juce::Component, public juce::ChangeListener, public Z7ComponentComm
{
public:
    static constexpr int requestLimit = 49;
    static constexpr uint16_t output1 = 42, output2 = 43;

    explicit LevelingPanel (const ComponentCommContext& context);
    ~LevelingPanel() override;

    /** The section's size, the Save button (with the command's tooltip), its
        slot and its lamp. */
    void ReadSkin (SkinManager* skin, const juce::String& saveTooltip);

    /** The reply hooks: values, normalised values and indexes alike. */
    void UpdateControl (const PARAM_VALUE& reply);
    void OnParamValue (const PARAM_VALUE& v) override { UpdateControl (v); }
    void OnParamFloat (const PARAM_VALUE& v) override { UpdateControl (v); }
    void OnParamIndex (const PARAM_VALUE& v) override { UpdateControl (v); }
    void OnModifierId (juce::uint32 effectId, juce::uint32 paramId, int32_t modifierId) override;

    void SendControlValue (ORNEffectParam& control);
    void SendTypedValue (ORNEffectParam& control);
    /** The device tick's part while connected. */
    void Update (int outstandingRequests);

    /** Builds the controls of the Output layout's leveling variant for the
        unit's firmware; false when the layout has no such page. */
    bool BuildControls (EffectLayoutManager& layouts, OstraControlManager& controls, uint32_t firmwareMajor,
                        uint32_t firmwareMinor);
    /** Detaches and deletes every control. */
    void DeleteControls();

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void paint (juce::Graphics& g) override;

    /** Whether an effect id stands on the last snapshot's grid. */
    bool IsOnGrid (uint16_t effectId) const;

    std::vector<std::unique_ptr<ORNEffectParam>> m_controls;
    std::unique_ptr<ORNPaintedButton> m_btnSave;
    std::unique_ptr<ORNLedComponent> m_ledSave;
    ROUND_RECT m_slotSave;
    int32_t m_output1Cell = -1, m_output2Cell = -1;
    juce::uint32 m_lastValuePoll = 0, m_lastModifierPoll = 0, m_lastMeterPoll = 0;
    bool m_statusValid = false;
    DEVICE_STATUS m_status {};
    /** Performs a command of the command target (Save Preset, scenes). */
    std::function<void (int commandId)> m_performCommand;

private:
    ORNEffectParam* FindControl (juce::uint32 effectId, juce::uint32 paramId, bool& secondary) const;
    struct Tracked
    {
        bool modifierPending = false;
        juce::uint32 modifierTime = 0;
        bool meterPending = false;
        juce::uint32 meterTime = 0;
    };
    std::vector<Tracked> m_tracked;
};

class PresetLevelingWindow : public PlacedWindow
{
public:
    PresetLevelingWindow (const ComponentCommContext& context, SkinManager* skin, const juce::String& applicationName,
                          const juce::String& saveTooltip);
    ~PresetLevelingWindow() override;

    /** Command 2515: closes a shown window, or builds the controls and shows it. */
    void Toggle (uint8_t modelId, EffectLayoutManager* layouts, OstraControlManager* controls);

    bool keyPressed (const juce::KeyPress& key) override;
    void closeButtonPressed() override;

    struct PanelComponent : juce::Component
    {
        explicit PanelComponent (const ComponentCommContext& context) : panel (context) { addAndMakeVisible (panel); }
        LevelingPanel panel;
    };

    LevelingPanel& GetPanel() { return m_content->panel; }
    OstraGlobalConfiguration* m_configuration = nullptr;
    OstraDeviceManager* m_deviceManager = nullptr;

    /** Lets the main window's tick skip the panel while the window is hidden and the panel has nothing to do. */
    TickWake m_tickWake { *this };

private:
    std::unique_ptr<PanelComponent> m_content;
};
