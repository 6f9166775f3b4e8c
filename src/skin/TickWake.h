#pragma once
// Whether a panel has work for the main window's 33 ms tick.
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

/** The flag by which the main window's tick skips a panel with nothing to do.
    The tick lowers it once the panel is hidden with nothing outstanding; it
    rises again when the panel is shown or hidden, when the panel sends a
    request (`Z7ComponentComm::wakeOnRequest`), when the panel starts work of
    its own, and when the connection changes. A hidden, idle panel then costs
    the tick one flag read, and a panel shown again catches up on its first
    tick.

    The flags of all wakes lie side by side in one table, so the tick reads
    them without touching the panels themselves (whose memory is cold between
    ticks). */
class TickWake : private juce::ComponentListener
{
public:
    /** Follows the visibility of `shown` (the panel, or the window it lives in). */
    explicit TickWake (juce::Component& shown);
    ~TickWake() override;

    void Wake() noexcept { *m_flag = 1; }
    void Rest() noexcept { *m_flag = 0; }
    bool IsAwake() const noexcept { return *m_flag != 0; }

    /** This wake's place in the table, or -1 when the table was full (the flag
        is then the wake's own). */
    int GetSlot() const noexcept { return m_slot; }
    /** Whether the wake at `slot` (a `GetSlot()` of a live wake) is up. */
    static bool IsSlotAwake (int slot) noexcept { return Table()[slot] != 0; }

    /** The table's size: more wakes than this keep their flags themselves. */
    static constexpr int kTableSize = 512;

private:
    void componentVisibilityChanged (juce::Component&) override { Wake(); }
    static uint8_t* Table() noexcept;

    juce::Component::SafePointer<juce::Component> m_shown;
    int m_slot = -1;
    uint8_t m_ownFlag = 1;
    uint8_t* m_flag = &m_ownFlag;

    JUCE_DECLARE_NON_COPYABLE (TickWake)
};
