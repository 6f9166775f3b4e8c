/*
 * Dims the whole parent and follows a running preset update in a centred box. The timer pulls the
 * text through ReadProgressText into the progress label, while the Cancel button and plain Escape
 * both end in m_onCancel. Neither hides the popup nor stops the run here: both are left to that
 * callback. paint and resized each work out the box geometry on their own, so a change to one has
 * to be matched in the other.
 */
#include "panels/UpdateAllPresetsPopup.h"

#include "device/DeviceManagerThread.h"
#include "device/OstraDeviceManager.h"

UpdateAllPresetsPopup::UpdateAllPresetsPopup (OstraDeviceManager* deviceManager, std::function<void()> onCancel)
    : m_deviceManager (deviceManager), m_onCancel (std::move (onCancel))
{
    m_titleLabel.setText ("Updating All Presets", juce::dontSendNotification);
    m_titleLabel.setFont (juce::Font (18.0f, juce::Font::bold));
    m_titleLabel.setJustificationType (juce::Justification::centred);
    m_titleLabel.setColour (juce::Label::textColourId, juce::Colour (0xFFFFFFFF));
    m_progressLabel.setText ("Starting...", juce::dontSendNotification);
    m_progressLabel.setFont (juce::Font (14.0f));
    m_progressLabel.setJustificationType (juce::Justification::centred);
    m_progressLabel.setColour (juce::Label::textColourId, juce::Colour (0xFFD3D3D3));
    m_cancelButton.onClick = [this] {
        if (m_onCancel)
            m_onCancel();
    };
    addAndMakeVisible (m_titleLabel);
    addAndMakeVisible (m_progressLabel);
    addAndMakeVisible (m_cancelButton);
    setInterceptsMouseClicks (true, true);
    setWantsKeyboardFocus (true);
    startTimer (100);
}

UpdateAllPresetsPopup::~UpdateAllPresetsPopup()
{
    // Ends the callbacks while the labels they write to still exist; the Timer base is destroyed
    // only after the members.
    stopTimer();
}

void UpdateAllPresetsPopup::paint (juce::Graphics& g)
{
    const int W = getWidth(), H = getHeight();
    g.fillAll (juce::Colour (0x99000000));
    // At least 10 pixels stay free on both sides: a width of 1280 gives a box 420 wide at x 430, a
    // width of 400 one 380 wide at x 10.
    const int boxWidth = std::min (W, 440) - 20;
    const juce::Rectangle<int> box ((W - boxWidth) / 2, (H - 150) / 2, boxWidth, 150);
    g.setColour (juce::Colour (0xFF2A2A2A));
    g.fillRoundedRectangle (box.toFloat(), 6.0f);
    g.setColour (juce::Colour (0xFF808080));
    // The half-pixel offset puts the one-pixel outline on pixel centres, which keeps its straight
    // edges sharp.
    g.drawRoundedRectangle ((float) box.getX() + 0.5f, (float) box.getY() + 0.5f, (float) std::max (0, boxWidth - 1),
                            149.0f, 6.0f, 1.0f);
}

bool UpdateAllPresetsPopup::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    if (key.getKeyCode() == juce::KeyPress::escapeKey && ! mods.isShiftDown() && ! mods.isCtrlDown() && ! mods.isAltDown()
        && ! mods.isCommandDown() && m_onCancel)
        m_onCancel();
    return true; // no key reaches the window behind the overlay
}

void UpdateAllPresetsPopup::resized()
{
    const int W = getWidth(), H = getHeight();
    const int a = std::min (W, 440);
    const int bx = (W - a + 20) / 2, by = (H - 150) / 2;
    // The box width less a 16 pixel margin on each side: 440 - 52 = 388 = 420 - 32. The clamp
    // keeps a very narrow parent from giving a negative width.
    const int d = std::max (0, a - 52);
    m_titleLabel.setBounds (bx + 16, by + 12, d, 28);
    m_cancelButton.setBounds (bx + 16 + (d - 100) / 2, by + 110, 100, 28);
    m_progressLabel.setBounds (bx + 16, by + 40, d, 70);
}

void UpdateAllPresetsPopup::parentSizeChanged()
{
    if (auto* parent = getParentComponent())
        setBounds (0, 0, parent->getWidth(), parent->getHeight());
}

juce::String UpdateAllPresetsPopup::ReadProgressText (OstraDeviceManager& dm)
{
    if (! dm.opUpdateAllPresets.active)
        return {};
    // The job writes its text under its progress lock; GetProgressText copies
    // it out under that lock.
    if (auto* worker = dynamic_cast<DeviceManagerThread*> (dm.jobThread.get()); worker != nullptr && worker->isThreadRunning())
    {
        juce::String text;
        worker->GetProgressText (text);
        if (text.isNotEmpty())
            return text;
    }
    // Reached when no job thread is running or when the job has not yet written a text.
    return dm.opUpdateAllPresets.progressText;
}

void UpdateAllPresetsPopup::timerCallback()
{
    if (m_deviceManager == nullptr)
        return;
    const auto text = ReadProgressText (*m_deviceManager);
    // An empty text, as after the run has ended, leaves the last line standing.
    if (text.isNotEmpty() && text != m_progressLabel.getText())
        m_progressLabel.setText (text, juce::dontSendNotification);
}
