#pragma once
// Whether a panel has work for the main window's 33 ms tick.
#include <juce_gui_basics/juce_gui_basics.h>

/** The flag by which the main window's tick skips a panel with nothing to do.
    The tick lowers it once the panel is hidden with nothing outstanding; it
    rises again when the panel is shown or hidden, when the panel sends a
    request (`Z7ComponentComm::wakeOnRequest`), when the panel starts work of
    its own, and when the connection changes. A hidden, idle panel then costs
    the tick one flag read, and a panel shown again catches up on its first
    tick. */
class TickWake : private juce::ComponentListener
{
public:
    /** Follows the visibility of `shown` (the panel, or the window it lives in). */
    explicit TickWake (juce::Component& shown);
    ~TickWake() override;

    void Wake() noexcept { m_awake = true; }
    void Rest() noexcept { m_awake = false; }
    bool IsAwake() const noexcept { return m_awake; }

private:
    void componentVisibilityChanged (juce::Component&) override { m_awake = true; }

    juce::Component::SafePointer<juce::Component> m_shown;
    bool m_awake = true;

    JUCE_DECLARE_NON_COPYABLE (TickWake)
};
