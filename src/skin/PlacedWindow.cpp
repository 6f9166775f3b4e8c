#include "skin/PlacedWindow.h"

namespace
{
/** How much of a window's top the player needs on a screen to take hold of it. */
constexpr int kTitleStripHeight = 24, kGripWidth = 48;

/** The area of a stored state text ("fs " first when full screen, then x y
    width height, then what the framework adds); empty when it names none. */
juce::Rectangle<int> AreaOf (const juce::String& state, int* firstCoordinate = nullptr)
{
    auto tokens = juce::StringArray::fromTokens (state.trim(), false);
    tokens.removeEmptyStrings();
    const int first = tokens[0] == "fs" ? 1 : 0;
    if (firstCoordinate != nullptr)
        *firstCoordinate = first;
    if (tokens.size() < first + 4)
        return {};
    return { tokens[first].getIntValue(), tokens[first + 1].getIntValue(), tokens[first + 2].getIntValue(),
             tokens[first + 3].getIntValue() };
}

bool PlayerHoldsAButton()
{
    // The framework's own state for drags it follows; the system's for the
    // drags a window manager follows.
    return juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown()
           || juce::ModifierKeys::getCurrentModifiersRealtime().isAnyMouseButtonDown();
}
} // namespace

bool PlacedWindow::IsOnScreen (const juce::String& state)
{
    const auto area = AreaOf (state);
    if (area.isEmpty())
        return false;
    const auto strip = area.withHeight (juce::jmin (area.getHeight(), kTitleStripHeight));
    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        if (display.userArea.getIntersection (strip).getWidth() >= juce::jmin (kGripWidth, strip.getWidth()))
            return true;
    return false;
}

bool PlacedWindow::RestorePlace (const juce::String& state)
{
    if (! IsOnScreen (state) || ! restoreWindowStateFromString (state))
        return false;
    KeepPlace();
    return true;
}

void PlacedWindow::CentrePlace (juce::Component* over)
{
    if (over != nullptr && over->isShowing())
        centreAroundComponent (over, getWidth(), getHeight());
    else
        centreWithSize (getWidth(), getHeight());
    KeepPlace();
}

void PlacedWindow::KeepPlace()
{
    if (isMinimised())
        return;
    // Filling the screen, its place is the one it goes back to.
    m_place = isFullScreen() ? AreaOf (getWindowStateAsString()) : getBounds();
    m_hasPlace = ! m_place.isEmpty();
}

juce::String PlacedWindow::PlaceState (const juce::String& previous)
{
    if (! m_hasPlace)
        return previous;
    const auto state = getWindowStateAsString();
    int first = 0;
    if (AreaOf (state, &first).isEmpty())
        return previous;
    auto tokens = juce::StringArray::fromTokens (state.trim(), false);
    tokens.removeEmptyStrings();
    const int values[] = { m_place.getX(), m_place.getY(), m_place.getWidth(), m_place.getHeight() };
    for (int i = 0; i < 4; ++i)
        tokens.set (first + i, juce::String (values[i]));
    return tokens.joinIntoString (" ");
}

void PlacedWindow::Follow (bool byPlayer)
{
    if (! isShowing() || isFullScreen() || isMinimised())
        return;
    if (byPlayer)
    {
        m_place = getBounds();
        m_hasPlace = true;
    }
    else if (m_hasPlace)
        m_place.setSize (getWidth(), getHeight());
}

void PlacedWindow::moved()
{
    juce::DocumentWindow::moved();
    Follow (PlayerHoldsAButton());
}

void PlacedWindow::resized()
{
    juce::DocumentWindow::resized();
    Follow (PlayerHoldsAButton());
}

void PlacedWindow::mouseDrag (const juce::MouseEvent& e)
{
    juce::DocumentWindow::mouseDrag (e);
    Follow (true); // the title bar dragged: the window follows the player
}
