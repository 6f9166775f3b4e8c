// Where the dialog service's own boxes and choosers open (under a virtual X
// server): over the window that asked, also when that window has lost the
// system's focus (as it does when a pop-up menu closes), never centred on the
// screen away from it.
#include "skin/DialogService.h"

#include "support/MessageLoop.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
/** A window of the application away from the screen's centre. */
struct AskingWindow : juce::DocumentWindow
{
    explicit AskingWindow (juce::Rectangle<int> bounds, bool focused)
        : juce::DocumentWindow ("Asking", juce::Colours::darkgrey, 0, true)
    {
        setBounds (bounds);
        setVisible (true);
        toFront (focused);
        if (! focused)
            juce::Component::unfocusAllComponents();
    }
    void closeButtonPressed() override {}
};

/** The box or chooser shown modally while `ask` runs: its bounds, once it
    is on the screen, and then it is dismissed. */
juce::Rectangle<int> ShownWhile (const std::function<void()>& ask)
{
    auto shown = std::make_shared<juce::Rectangle<int>>();
    std::function<void()> look;
    look = [shown, &look] {
        auto* modal = juce::Component::getCurrentlyModalComponent();
        if (modal == nullptr || ! modal->isShowing())
        {
            juce::MessageManager::callAsync (look);
            return;
        }
        *shown = modal->getScreenBounds();
        modal->exitModalState (0);
    };
    juce::MessageManager::callAsync (look);
    ask();
    tk7test::DeliverPostedMessages();
    return *shown;
}

juce::Point<int> ScreenCentre()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea.getCentre();
}
} // namespace

TEST (DialogPlacement, BoxesAndChoosersOpenOverTheWindowThatAsked)
{
    DialogService::Install (nullptr);
    tk7test::TempFolder folder;
    ASSERT_TRUE (folder.dir.getChildFile ("a.syx").replaceWithText ("x"));
    auto& dialogs = DialogService::Get();
    using Icon = juce::MessageBoxIconType;
    const struct
    {
        const char* what;
        std::function<void()> ask;
    } asks[] = {
        { "OK/Cancel", [&] { dialogs.AskOkCancel (Icon::WarningIcon, "Manage Presets", "Save?"); } },
        { "two buttons", [&] { dialogs.AskYesNo (Icon::QuestionIcon, "Manage Presets", "Keep?", "Keep", "Drop"); } },
        { "three buttons",
          [&] { dialogs.AskYesNoCancel (Icon::QuestionIcon, "Manage Presets", "Save first?", "Save", "Discard", "Cancel"); } },
        { "with a toggle",
          [&] {
              bool toggle = false;
              dialogs.AskOkCancelWithToggle (Icon::WarningIcon, "Manage Presets", "Save?", "Don't ask again", toggle);
          } },
        { "a note", [&] { dialogs.ShowAlertModal (Icon::InfoIcon, "Manage Presets", "Done."); } },
        { "a dressed note",
          [&] { dialogs.ShowAlertModal (Icon::InfoIcon, "Manage Presets", "Done.", [] (juce::AlertWindow&) {}); } },
        { "a note that does not wait", [&] { dialogs.ShowAlertAsync (Icon::InfoIcon, "Manage Presets", "Done."); } },
        { "a chooser to open",
          [&] {
              juce::File chosen;
              dialogs.ChooseFileToOpen ("Import Preset", folder.dir, "*.syx", chosen);
          } },
        { "a chooser to save",
          [&] {
              juce::File chosen;
              dialogs.ChooseFileToSave ("Export Preset", folder.dir.getChildFile ("b.syx"), "*.syx", chosen);
          } },
        { "a folder chooser", [&] { dialogs.ChooseFolder ("Choose a folder", folder.dir); } },
    };
    // The window in the screen's lower right quarter, with and without the
    // system's focus (lost, for example, to a pop-up menu that just closed).
    const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    const juce::Rectangle<int> place (screen.getRight() - 820, screen.getBottom() - 640, 800, 620);
    for (const bool focused : { true, false })
    {
        AskingWindow window (place, focused);
        tk7test::RunMessageLoopUntil ([&] { return window.isShowing(); }, 2000);
        for (const auto& a : asks)
        {
            SCOPED_TRACE (juce::String (a.what) + (focused ? ", focused" : ", not focused"));
            if (! focused)
                juce::Component::unfocusAllComponents();
            const auto shown = ShownWhile (a.ask);
            ASSERT_FALSE (shown.isEmpty());
            EXPECT_LE (shown.getCentre().getDistanceFrom (place.getCentre()), 2) << shown.toString();
            EXPECT_GT (shown.getCentre().getDistanceFrom (ScreenCentre()), 100) << shown.toString();
        }
    }
}

TEST (DialogPlacement, AChooserAskedInsideAModalWindowOpensInsideIt)
{
    // A chooser as a second modal window sinks behind its owner under a window
    // manager: inside a modal window that holds it, it is part of that window.
    DialogService::Install (nullptr);
    tk7test::TempFolder folder;
    AskingWindow window ({ 100, 100, 900, 700 }, true);
    window.enterModalState (false);
    const auto shown = ShownWhile ([&] { DialogService::Get().ChooseFolder ("Choose a folder", folder.dir); });
    window.exitModalState (0);
    ASSERT_FALSE (shown.isEmpty());
    EXPECT_TRUE (window.getScreenBounds().contains (shown)) << shown.toString();
    EXPECT_LE (shown.getCentre().getDistanceFrom (window.getScreenBounds().getCentre()), 2) << shown.toString();
}
