#pragma once
// The in-window modal overlay of an Update All Presets run: a dimmed content,
// a box with a title, the run's progress line (followed every 100 ms) and a
// Cancel button; Cancel and Escape call back into whoever shows it.
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class OstraDeviceManager;

class UpdateAllPresetsPopup : public juce::Component, private juce::Timer
{
public:
    UpdateAllPresetsPopup (OstraDeviceManager* deviceManager, std::function<void()> onCancel);
    ~UpdateAllPresetsPopup() override;

    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;
    void parentSizeChanged() override;

    /** The run's current progress text: the job's own, read under its lock,
        while it runs; else the operation's copy. */
    static juce::String ReadProgressText (OstraDeviceManager& deviceManager);

    /** The 100 ms step: follows the progress text (tests call it directly). */
    void timerCallback() override;

    OstraDeviceManager* m_deviceManager = nullptr;
    std::function<void()> m_onCancel;
    juce::Label m_titleLabel, m_progressLabel;
    juce::TextButton m_cancelButton { "Cancel" };
};
