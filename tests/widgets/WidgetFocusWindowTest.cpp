// Keyboard focus in a real window on the (virtual) desktop: a Tab move reports
// the focus reason, a direct grab does not, and the focused face is drawn.
#include "widgets/ORNPaintedButton.h"

#include "WidgetTestSupport.h"
#include "support/Screenshot.h"
#include "support/WidgetGallery.h"

#include <gtest/gtest.h>

using namespace widgettest;
using namespace tk7test;

namespace
{
struct FocusWindow : juce::Component
{
    FocusWindow() { setWantsKeyboardFocus (false); }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xFF1E1F22)); }
};

/** The gallery's painted button (the real skin's palette and faces), focusable. */
std::unique_ptr<ORNPaintedButton> FocusableButton (EditorSkin& editor, const juce::XmlElement& gallery, const juce::String& label, int x)
{
    auto* element = Child (gallery, "button");
    if (element == nullptr)
        return nullptr;
    juce::XmlElement e (*element);
    e.setAttribute ("useFocusRect", "1");
    e.setAttribute ("labelText", label);
    PAINTED_BUTTON_PROPERTIES p;
    ORNPaintedButton::ReadProperties (&editor.skin, &e, &p);
    auto b = ORNPaintedButton::Create (p);
    if (b != nullptr)
    {
        b->setTopLeftPosition (x, 10);
        b->setWantsKeyboardFocus (true);
    }
    return b;
}
} // namespace

TEST (WidgetFocusWindow, TabMoveReportsFocusAndDrawsTheFocusedFace)
{
    EditorSkin editor;
    ASSERT_EQ (editor.loadError, "");
    auto gallery = editor.Gallery();
    ASSERT_NE (gallery, nullptr);
    FocusWindow window;
    auto first = FocusableButton (editor, *gallery, "Bypass", 10);
    auto second = FocusableButton (editor, *gallery, "Engage", 110);
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);
    window.setBounds (0, 0, 210, 46);
    window.addAndMakeVisible (*first);
    window.addAndMakeVisible (*second);
    window.addToDesktop (0);
    window.setVisible (true);
    Pump (50);
    ASSERT_TRUE (window.isShowing());

    Recorder firstRec (*first), secondRec (*second);
    const auto unfocused = Render (*second);

    // The tests share one virtual desktop, where another test's window can take
    // the desktop's focus between two steps: the move is tried again then.
    bool moved = false;
    for (int attempt = 0; attempt < 5 && ! moved; ++attempt)
    {
        window.toFront (true);
        first->grabKeyboardFocus();
        Pump (20);
        ASSERT_TRUE (first->hasKeyboardFocus (false)) << "the virtual desktop must give focus to a shown window";
        EXPECT_TRUE (firstRec.Reasons().empty()) << "a direct grab is not a user's focus move";

        first->moveKeyboardFocusToSibling (true);
        Pump (20);
        moved = second->hasKeyboardFocus (false);
    }
    ASSERT_TRUE (moved);
    ASSERT_FALSE (secondRec.Reasons().empty());
    for (int reason : secondRec.Reasons())
        EXPECT_EQ (reason, (int) kNotifyFocus);

    // The focus outline changes the face, and only while focused.
    const auto focused = Render (*second);
    int changed = 0;
    for (int y = 0; y < focused.getHeight(); ++y)
        for (int x = 0; x < focused.getWidth(); ++x)
            changed += focused.getPixelAt (x, y) != unfocused.getPixelAt (x, y) ? 1 : 0;
    EXPECT_GT (changed, 20);

    tk7test::SaveScreenshot (window, "widgets-basic-focused", 2.0f);
    window.removeFromDesktop();
}
