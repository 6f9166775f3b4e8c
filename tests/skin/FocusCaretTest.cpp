// The text caret blinks only in the editor that has the keyboard focus: an
// editor in a hidden or unfocused window keeps no timer of its own running.
#include "skin/FocusCaret.h"
#include "skin/OrnLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
FocusCaret* CaretOf (juce::Component& c)
{
    if (auto* caret = dynamic_cast<FocusCaret*> (&c))
        return caret;
    for (auto* child : c.getChildren())
        if (auto* caret = CaretOf (*child))
            return caret;
    return nullptr;
}

/** Runs the message loop until `done` holds or two seconds have passed. */
template <typename Done>
bool PumpUntil (Done done)
{
    const auto end = juce::Time::getMillisecondCounter() + 2000;
    while (! done() && juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    return done();
}

struct CaretWindow : juce::Component
{
    CaretWindow()
    {
        setLookAndFeel (&look);
        for (auto* e : { &first, &second })
        {
            addAndMakeVisible (*e);
            e->setText ("Bluebird Clean");
        }
        first.setBounds (10, 10, 180, 24);
        second.setBounds (10, 44, 180, 24);
        setBounds (0, 0, 200, 80);
    }
    ~CaretWindow() override { setLookAndFeel (nullptr); }

    OrnLookAndFeel look;
    juce::TextEditor first { "first" }, second { "second" };
};
} // namespace

TEST (FocusCaret, BlinksOnlyInTheFocusedEditorAndStopsWhenTheFocusLeaves)
{
    CaretWindow window;
    // Placed but never focused, and in a window that is not on the desktop.
    window.first.setCaretPosition (3);
    ASSERT_NE (CaretOf (window.first), nullptr) << "the look gives every editor its caret";
    EXPECT_FALSE (CaretOf (window.first)->IsBlinking());
    EXPECT_FALSE (CaretOf (window.first)->isVisible());

    // The editors make their carets anew when they reach the desktop.
    window.addToDesktop (0);
    window.setVisible (true);
    auto* firstCaret = CaretOf (window.first);
    auto* secondCaret = CaretOf (window.second);
    ASSERT_NE (firstCaret, nullptr);
    ASSERT_NE (secondCaret, nullptr);
    EXPECT_FALSE (firstCaret->IsBlinking());
    bool focused = false;
    for (int attempt = 0; attempt < 5 && ! focused; ++attempt)
    {
        window.toFront (true);
        window.first.grabKeyboardFocus();
        focused = PumpUntil ([&] { return window.first.hasKeyboardFocus (false); });
    }
    ASSERT_TRUE (focused) << "the virtual desktop must give focus to a shown window";
    EXPECT_TRUE (firstCaret->IsBlinking());
    EXPECT_FALSE (secondCaret->IsBlinking());

    // It blinks: shown and hidden in turn while the focus stays.
    bool seenShown = false, seenHidden = false;
    EXPECT_TRUE (PumpUntil ([&] {
        (firstCaret->isVisible() ? seenShown : seenHidden) = true;
        return seenShown && seenHidden;
    }));

    window.second.grabKeyboardFocus();
    ASSERT_TRUE (PumpUntil ([&] { return window.second.hasKeyboardFocus (false); }));
    EXPECT_FALSE (firstCaret->IsBlinking());
    EXPECT_FALSE (firstCaret->isVisible());
    EXPECT_TRUE (secondCaret->IsBlinking());

    // A hidden window takes the focus with it.
    window.setVisible (false);
    EXPECT_TRUE (PumpUntil ([&] { return ! CaretOf (window.second)->IsBlinking(); }));
    EXPECT_FALSE (CaretOf (window.second)->isVisible());
    window.removeFromDesktop();
}
