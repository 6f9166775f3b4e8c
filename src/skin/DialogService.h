#pragma once
// Every alert and question of the application goes through this one service,
// so that the texts can be checked and no test ever blocks on a window. The
// default shows the framework's boxes and choosers, each placed over the
// window that asked; a test installs its own recorder.
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** How a component is shown in a dialog window of its own. The window never
    owns the content. */
struct ComponentWindowOptions
{
    juce::String title;
    juce::Component* content = nullptr;
    /** Centred over this component; the screen when none. */
    juce::Component* centreAround = nullptr;
    juce::Colour background { 0xffd3d3d3 };
    bool escapeCloses = true;
    bool nativeTitleBar = true;
    bool resizable = false;
};

/** The OK/Cancel box with a toggle below its message: "OK" (1, Return) and
    "Cancel" (0, Escape). The toggle is created 100 x 24 and widened to fit
    its text. */
class ToggleQuestionBox : public juce::AlertWindow
{
public:
    ToggleQuestionBox (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                       const juce::String& toggleText, bool toggle);
    ~ToggleQuestionBox() override;

    juce::ToggleButton check;
};

/** The item of a menu that a menu's result names, submenus searched; none
    for 0 or an id no item has. */
const juce::PopupMenu::Item* FindMenuItem (const juce::PopupMenu& menu, int itemId);

/** Whether choosing the item that a menu's result names has run it already:
    the framework's menu invokes a command item (one added with its command
    manager) through that manager itself, so the one who showed the menu
    performs a result only when this is false. */
bool IsRunByMenu (const juce::PopupMenu& menu, int result);

class DialogService
{
public:
    virtual ~DialogService() = default;

    /** Shows an alert with one button (the framework's default) and returns at once. */
    virtual void ShowAlertAsync (juce::MessageBoxIconType icon, const juce::String& title,
                                 const juce::String& message) = 0;

    /** Asks an OK/Cancel question and waits for the answer; true for OK. */
    virtual bool AskOkCancel (juce::MessageBoxIconType icon, const juce::String& title,
                              const juce::String& message) = 0;

    /** Asks a question with two buttons of the given texts and waits for the
        answer; true for the first. */
    virtual bool AskYesNo (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                           const juce::String& yesText, const juce::String& noText);

    /** Runs a pop-up menu modally and returns the chosen item's id, 0 when it
        was dismissed. A chosen command item (one that carries a command
        manager) has been handed to its manager already, which runs it once
        the posted messages are delivered, as the framework's menu does: see
        IsRunByMenu. */
    virtual int ShowMenu (const juce::PopupMenu& menu, const juce::PopupMenu::Options& options) = 0;

    /** Asks for a file to save to, starting at `initial`, with the file
        patterns shown ("*.syx"); the chooser itself asks before an existing
        file is chosen. False when cancelled. */
    virtual bool ChooseFileToSave (const juce::String& title, const juce::File& initial,
                                   const juce::String& patterns, juce::File& result);

    /** Asks for one existing file to open, starting at `initial`, with the
        file patterns shown ("*.syx;*.ornBundle"). False when cancelled. */
    virtual bool ChooseFileToOpen (const juce::String& title, const juce::File& initial,
                                   const juce::String& patterns, juce::File& result);

    /** Asks for one existing folder, starting at `initial`; none (an empty
        file) when cancelled. */
    virtual juce::File ChooseFolder (const juce::String& title, const juce::File& initial);

    /** Asks a question with three buttons; 1 for the first, 2 for the second,
        0 for the third (and for a dismissed box). */
    virtual int AskYesNoCancel (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                                const juce::String& yesText, const juce::String& noText,
                                const juce::String& cancelText);

    /** Shows a component in a dialog window. Modal: waits and returns the
        window's modal result (0 when closed by Escape or its close button).
        Otherwise returns 0 at once; the window then goes when its content
        ends the modal state (CloseComponentWindow) or the user closes it. */
    virtual int ShowComponentWindow (const ComponentWindowOptions& options, bool modal);

    /** Ends the window that holds `content` with the result (as its buttons
        do); false when no such window is showing. */
    virtual bool CloseComponentWindow (juce::Component& content, int result);

    /** Dresses a box before it shows (its look-and-feel, a primary button);
        may be empty. */
    using AlertLook = std::function<void (juce::AlertWindow&)>;

    /** Asks an OK/Cancel question with a toggle below the message and waits
        for the answer; `toggle` comes in as the toggle's state and leaves as
        the user left it. The box is a ToggleQuestionBox, dressed by `look`.
        True for OK. */
    virtual bool AskOkCancelWithToggle (juce::MessageBoxIconType icon, const juce::String& title,
                                        const juce::String& message, const juce::String& toggleText, bool& toggle,
                                        const AlertLook& look = {});
    /** Shows a message with one button "OK" (Return and Escape) dressed by
        `look`, and waits until it is dismissed. */
    virtual void ShowAlertModal (juce::MessageBoxIconType icon, const juce::String& title,
                                 const juce::String& message, const AlertLook& look = {});

    /** The service in use: the installed one, else the framework's boxes. */
    static DialogService& Get();
    /** Installs a replacement (not owned); null restores the default. */
    static void Install (DialogService* service);
};
