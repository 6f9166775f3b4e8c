#pragma once
// A window of the editor that keeps its place between runs. Its own place is
// the one the editor gives it (a stored place, or centred) and the one the
// player moves or sizes it to; where a window manager puts it on its own is
// not kept, so that place is never taken for the player's choice at the next
// start.
#include <juce_gui_basics/juce_gui_basics.h>

class PlacedWindow : public juce::DocumentWindow
{
public:
    using juce::DocumentWindow::DocumentWindow;

    /** True when a stored state (the framework's window state text) puts the
        window's title strip, by which the player holds it, on a screen. */
    static bool IsOnScreen (const juce::String& state);

    /** Takes a stored state when it is on a screen; true when it was taken. */
    bool RestorePlace (const juce::String& state);
    /** Centres the window over `over` (on the screen when it is none or not
        shown) and keeps that place. */
    void CentrePlace (juce::Component* over);
    /** The editor put the window where it stands: that place is its own. */
    void KeepPlace();
    bool HasPlace() const noexcept { return m_hasPlace; }
    /** The state text to store: the window's own place, and `previous` while
        it has none. */
    juce::String PlaceState (const juce::String& previous);

    void moved() override;
    void resized() override;
    void mouseDrag (const juce::MouseEvent&) override;

private:
    /** A move or a new size reported while the window shows: taken as the
        player's when a mouse button is held (a drag of the title bar or a
        border, whether the window or the window manager follows it); without
        one, only the size is taken (the editor's own sizing). */
    void Follow (bool byPlayer);

    juce::Rectangle<int> m_place;
    bool m_hasPlace = false;
};
