// The place a window of the editor keeps between runs (under a virtual X
// server): a stored place only when the player can take hold of it on a
// screen; the place the editor gave and the player's moves kept, a move nobody
// asked for (a window manager's) not.
#include "skin/PlacedWindow.h"

#include "support/MessageLoop.h"

#include <gtest/gtest.h>

namespace
{
struct Window : PlacedWindow
{
    Window() : PlacedWindow ("Placed", juce::Colours::black, juce::DocumentWindow::closeButton, true)
    {
        setUsingNativeTitleBar (false);
        setSize (400, 300);
    }
    void closeButtonPressed() override {}
};

/** A change the framework makes while it follows a held mouse button (a drag of the title bar). */
template <typename Change>
void WhileAButtonIsHeld (Change change)
{
    const auto before = juce::ModifierKeys::currentModifiers;
    juce::ModifierKeys::currentModifiers = before.withFlags (juce::ModifierKeys::leftButtonModifier);
    change();
    juce::ModifierKeys::currentModifiers = before;
}

juce::Rectangle<int> Screen()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
}
} // namespace

TEST (PlacedWindow, AStoredPlaceIsUsedOnlyWhereThePlayerCanTakeHoldOfIt)
{
    const auto s = Screen();
    const auto at = [] (int x, int y, int w, int h) {
        return juce::String (x) + " " + juce::String (y) + " " + juce::String (w) + " " + juce::String (h);
    };
    const struct
    {
        juce::String state;
        bool usable;
    } cases[] = {
        { "", false },
        { "none of it", false },
        { "40 50", false },
        { at (40, 50, 0, 300), false },
        { at (40, 50, 400, 300), true },
        { "fs " + at (40, 50, 400, 300), true },
        { at (40, 50, 400, 300) + " frame 0 0 0 0", true },
        { at (-5000, -5000, 400, 300), false },
        { at (40, s.getY() - 290, 400, 300), false },        // its title bar above the screen
        { at (s.getRight() - 20, 100, 400, 300), false },    // a sliver of it at the right edge
        { at (s.getRight() - 60, 100, 400, 300), true },
        { at (40, s.getBottom() - 10, 400, 300), true },    // its title bar at the bottom edge
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.state);
        EXPECT_EQ (PlacedWindow::IsOnScreen (c.state), c.usable);
        Window window;
        const auto before = window.getBounds();
        EXPECT_EQ (window.RestorePlace (c.state), c.usable);
        EXPECT_EQ (window.HasPlace(), c.usable);
        if (c.usable)
        {
            // What is stored is where it stands (the framework's own text of a
            // window restored while hidden still names where it stood before).
            if (! c.state.startsWith ("fs"))
            {
                EXPECT_TRUE (window.PlaceState ("previous").startsWith (window.getBounds().toString()));
            }
        }
        else
        {
            EXPECT_EQ (window.getBounds(), before);
            EXPECT_EQ (window.PlaceState ("previous"), juce::String ("previous")); // nothing of its own to store
        }
    }
}

TEST (PlacedWindow, ThePlaceTheEditorGaveAndThePlayersMovesAreKeptAMoveNobodyAskedForIsNot)
{
    juce::Component editor;
    editor.setBounds (Screen().getRight() - 900, Screen().getBottom() - 700, 880, 680);
    editor.addToDesktop (0);
    editor.setVisible (true);
    Window window;
    window.CentrePlace (&editor);
    window.setVisible (true);
    tk7test::RunMessageLoopUntil ([&] { return window.isShowing(); }, 2000);
    const auto given = window.getBounds();
    EXPECT_LE (given.getCentre().getDistanceFrom (editor.getBounds().getCentre()), 2) << given.toString();
    const auto stored = [&] { return window.PlaceState ({}).upToFirstOccurrenceOf (" frame", false, false); };
    EXPECT_EQ (stored(), given.toString());

    // Moved with no button held, as a window manager places a window: not the window's own place.
    window.setTopLeftPosition (50, 50);
    EXPECT_EQ (stored(), given.toString());
    // Resized by the editor: the new size at the kept place.
    window.setSize (420, 310);
    EXPECT_EQ (stored(), given.withSize (420, 310).toString());
    // Dragged by the player: kept.
    WhileAButtonIsHeld ([&] { window.setTopLeftPosition (given.getX() - 70, given.getY() - 40); });
    EXPECT_EQ (stored(), juce::Rectangle<int> (given.getX() - 70, given.getY() - 40, 420, 310).toString());

    // Full screen, the place kept is the one it returns to.
    window.setFullScreen (true);
    EXPECT_TRUE (window.PlaceState ({}).startsWith ("fs " + juce::Rectangle<int> (given.getX() - 70, given.getY() - 40, 420, 310).toString()));
    window.setFullScreen (false);

    // A window the editor never placed and the player never moved stores nothing new.
    Window unplaced;
    unplaced.setVisible (true);
    unplaced.setTopLeftPosition (50, 50);
    EXPECT_FALSE (unplaced.HasPlace());
    EXPECT_EQ (unplaced.PlaceState ("7 8 400 300"), juce::String ("7 8 400 300"));
}
