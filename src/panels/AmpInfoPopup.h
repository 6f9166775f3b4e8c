#pragma once
// The amp information pop-up: for Amp 1 and, when the unit has it, Amp 2, the
// amp model chosen in each of the channels A to D, read from the blocks' data
// while the pop-up is visible. It opens from the control bar's amp label and
// closes on Escape or on a click anywhere outside it.
#include "device/Z7ComponentComm.h"
#include "model/ORNEffectParam.h"
#include "widgets/ORNResizableComponent.h"
#include "skin/TickWake.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class SkinManager;

class AmpInfoPopup : public juce::Component, public ORNResizableComponent, public Z7ComponentComm
{
public:
    static constexpr const char* launcherName = "AmpInfoPopopLauncher";

    explicit AmpInfoPopup (const ComponentCommContext& context);
    /** Lets the main window's tick skip this panel while it is hidden with nothing to do. */
    TickWake m_tickWake { *this };
    ~AmpInfoPopup() override;

    /** Bounds, colours and label columns from the skin element. */
    void ReadSkin (SkinManager* skin);

    void ApplyScale (bool setTransform) override;

    /** After device changes: the model id, the second-amp flag and the amp
        model names of the amp type's model parameter. */
    void RefreshDeviceInfo();
    /** Fills the four labels of one amp from its block data words. */
    void ShowAmpChannels (int effectId, const juce::Array<uint32_t>& words);
    void OnBlockData (uint16_t blockId, const BLOCK_DUMP& dump, const juce::MemoryBlock& raw) override;
    /** The device tick's part while connected (the pump runs always). */
    void Update();

    void visibilityChanged() override;
    void mouseDown (const juce::MouseEvent& e) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void paint (juce::Graphics& g) override;

    OstraDeviceManager* m_deviceManager = nullptr;
    EffectManager* m_effectManager = nullptr;
    std::array<REFRESH_TRACKER, 2> m_pending;
    uint8_t m_modelId = 0;
    bool m_secondAmp = true;
    /** The model names of the amp type's parameter 6, copied at each refresh. */
    bool m_hasAmpTypeDefinition = false;
    juce::StringArray m_ampModelNames;
    juce::uint32 m_shownTime = 0, m_lastPoll = 0;
    juce::WeakReference<juce::Component> m_listenedTopLevel;
    std::array<juce::Label, 8> m_labels;
    juce::Colour m_backgroundColour { 0xffe7e7e7 };
    int m_xOffsetLabel1 = 23, m_xOffsetLabel2 = 278;

private:
    void LayoutLabels();
    void StopListening();
};
