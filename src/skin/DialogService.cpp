#include "skin/DialogService.h"

#include <atomic>

namespace
{
/** The window a box or chooser belongs to: the one holding the modal window
    in use (a dialog, the firmware tool), else the one holding the keyboard
    focus, else the framework's active window, else the front one of the
    application's shown windows. A box is placed over it: left to itself the
    framework centres a box over the window it believes active, and it loses
    that belief whenever the application's window loses the system's focus (a
    pop-up menu that just closed, a window manager's focus rules), and then
    centres it on the screen, away from the editor that asked. */
juce::Component* AskingWindow()
{
    const auto usable = [] (juce::Component* c) -> juce::Component* {
        if (c == nullptr)
            return nullptr;
        c = c->getTopLevelComponent();
        auto* peer = c->getPeer();
        if (peer == nullptr || ! c->isShowing() || c->getBounds().isEmpty()
            || (peer->getStyleFlags() & juce::ComponentPeer::windowIsTemporary) != 0)
            return nullptr; // a pop-up menu or a tooltip asks nothing
        return c;
    };
    if (auto* c = usable (juce::Component::getCurrentlyModalComponent()))
        return c;
    if (auto* c = usable (juce::Component::getCurrentlyFocusedComponent()))
        return c;
    if (auto* c = usable (juce::TopLevelWindow::getActiveTopLevelWindow()))
        return c;
    // The desktop's list runs from the back to the front.
    auto& desktop = juce::Desktop::getInstance();
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* c = usable (desktop.getComponent (i)); c != nullptr && dynamic_cast<juce::TopLevelWindow*> (c) != nullptr)
            return c;
    return nullptr;
}

class FrameworkDialogs final : public DialogService
{
public:
    void ShowAlertAsync (juce::MessageBoxIconType icon, const juce::String& title,
                         const juce::String& message) override
    {
        // A worker (the block library's writer on the manager's export
        // thread) may report too: its alert is shown from the message thread.
        if (! juce::MessageManager::existsAndIsCurrentThread())
        {
            juce::MessageManager::callAsync ([icon, title, message] {
                juce::AlertWindow::showMessageBoxAsync (icon, title, message, {}, AskingWindow());
            });
            return;
        }
        juce::AlertWindow::showMessageBoxAsync (icon, title, message, {}, AskingWindow());
    }

    bool AskOkCancel (juce::MessageBoxIconType icon, const juce::String& title,
                      const juce::String& message) override
    {
        return juce::AlertWindow::showOkCancelBox (icon, title, message, {}, {}, AskingWindow(), nullptr);
    }

    int ShowMenu (const juce::PopupMenu& menu, const juce::PopupMenu::Options& options) override
    {
        auto shown = menu; // running a menu changes it
        return shown.showMenu (options);
    }
};

std::atomic<DialogService*> installed { nullptr };

/** The window a chooser opened now belongs to: the one holding the modal
    window in use (the firmware tool, a dialog), when the chooser fits in it;
    none otherwise. The framework's own chooser box is shown inside that
    window: as a window of its own it would be a second modal window, and
    whenever the owner is clicked or given the focus the framework restacks
    the modal windows with the newest one below, so that under a window
    manager the chooser sinks behind everything and looks closed. */
juce::Component* ChooserOwner()
{
    constexpr int chooserWidth = 600, chooserHeight = 500; // the framework's box without a preview
    auto* modal = juce::Component::getCurrentlyModalComponent();
    auto* owner = modal != nullptr ? modal->getTopLevelComponent() : nullptr;
    if (owner == nullptr || ! owner->isOnDesktop() || owner->getWidth() < chooserWidth || owner->getHeight() < chooserHeight)
        return nullptr;
    return owner;
}

/** Runs a chooser with the framework's browser flags; false when cancelled.
    The system's chooser is used where there is one. The framework's own box
    is built here rather than by its chooser, which would centre it on the
    screen: it is shown inside the modal window in use when it fits there,
    else as a window of its own centred over the window that asked. */
bool RunChooser (int flags, const juce::String& title, const juce::File& initial, const juce::String& patterns,
                 juce::File& result)
{
    using B = juce::FileBrowserComponent;
    const auto filters = patterns.containsNonWhitespaceChars() ? patterns : juce::String ("*");
    if (juce::FileChooser::isPlatformDialogAvailable())
    {
        juce::FileChooser chooser (title, initial, filters, true, false, ChooserOwner());
        const bool chosen = (flags & B::canSelectDirectories) != 0 ? chooser.browseForDirectory()
                            : (flags & B::saveMode) != 0           ? chooser.browseForFileToSave (true)
                                                                   : chooser.browseForFileToOpen();
        if (chosen)
            result = chooser.getResult();
        return chosen;
    }
    const bool files = (flags & B::canSelectFiles) != 0, folders = (flags & B::canSelectDirectories) != 0;
    juce::WildcardFileFilter filter (files ? filters : juce::String(), folders ? "*" : juce::String(), {});
    B browser (flags, initial, &filter, nullptr);
    auto* inside = ChooserOwner();
    juce::FileChooserDialogBox box (title, {}, browser, (flags & B::warnAboutOverwriting) != 0,
                                    browser.findColour (juce::AlertWindow::backgroundColourId), inside);
    bool chosen = false;
    if (inside != nullptr)
        chosen = box.show(); // centred in the window that holds it
    else
    {
        box.centreWithDefaultSize (AskingWindow());
        chosen = box.runModalLoop() != 0;
        box.setVisible (false);
    }
    if (! chosen || browser.getNumSelectedFiles() < 1)
        return false;
    result = browser.getSelectedFile (0);
    return true;
}
} // namespace

const juce::PopupMenu::Item* FindMenuItem (const juce::PopupMenu& menu, int itemId)
{
    if (itemId == 0)
        return nullptr;
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (const auto& item = it.getItem(); item.itemID == itemId)
            return &item;
    return nullptr;
}

bool IsRunByMenu (const juce::PopupMenu& menu, int result)
{
    const auto* item = FindMenuItem (menu, result);
    return item != nullptr && item->commandManager != nullptr;
}

bool DialogService::AskYesNo (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                              const juce::String& yesText, const juce::String& noText)
{
    return juce::AlertWindow::showOkCancelBox (icon, title, message, yesText, noText, AskingWindow(), nullptr);
}

bool DialogService::ChooseFileToSave (const juce::String& title, const juce::File& initial,
                                      const juce::String& patterns, juce::File& result)
{
    using B = juce::FileBrowserComponent;
    if (! RunChooser (B::saveMode | B::canSelectFiles | B::warnAboutOverwriting, title, initial, patterns, result))
        return false;
    return result != juce::File();
}

bool DialogService::ChooseFileToOpen (const juce::String& title, const juce::File& initial,
                                      const juce::String& patterns, juce::File& result)
{
    using B = juce::FileBrowserComponent;
    if (! RunChooser (B::openMode | B::canSelectFiles, title, initial, patterns, result))
        return false;
    return result.existsAsFile();
}

juce::File DialogService::ChooseFolder (const juce::String& title, const juce::File& initial)
{
    using B = juce::FileBrowserComponent;
    juce::File result;
    if (! RunChooser (B::openMode | B::canSelectDirectories, title, initial, {}, result))
        return {};
    return result.isDirectory() ? result : juce::File();
}

int DialogService::AskYesNoCancel (juce::MessageBoxIconType icon, const juce::String& title,
                                  const juce::String& message, const juce::String& yesText,
                                  const juce::String& noText, const juce::String& cancelText)
{
    return juce::AlertWindow::showYesNoCancelBox (icon, title, message, yesText, noText, cancelText, AskingWindow(),
                                                 nullptr);
}

int DialogService::ShowComponentWindow (const ComponentWindowOptions& options, bool modal)
{
    if (options.content == nullptr)
        return 0;
    juce::DialogWindow::LaunchOptions launch;
    launch.dialogTitle = options.title;
    launch.content.setNonOwned (options.content);
    launch.componentToCentreAround = options.centreAround;
    launch.dialogBackgroundColour = options.background;
    launch.escapeKeyTriggersCloseButton = options.escapeCloses;
    launch.useNativeTitleBar = options.nativeTitleBar;
    launch.resizable = options.resizable;
    if (modal)
        return launch.runModal();
    launch.launchAsync();
    return 0;
}

bool DialogService::CloseComponentWindow (juce::Component& content, int result)
{
    // Only the window this content fills: a page shown inside another
    // window's content (the tool's download popup) must not close that window.
    if (auto* window = content.findParentComponentOfClass<juce::DialogWindow>();
        window != nullptr && window->getContentComponent() == &content)
    {
        window->exitModalState (result);
        return true;
    }
    return false;
}

ToggleQuestionBox::ToggleQuestionBox (juce::MessageBoxIconType icon, const juce::String& title,
                                      const juce::String& message, const juce::String& toggleText, bool toggle)
    : juce::AlertWindow (title, message, icon, AskingWindow())
{
    constexpr int kToggleWidth = 100, kToggleHeight = 24, kTickRoom = 32;
    // Text only, no name: the box writes a custom component's name above it.
    check.setButtonText (toggleText);
    check.setToggleState (toggle, juce::dontSendNotification);
    check.setSize (kToggleWidth, kToggleHeight);
    check.setSize (juce::jmax (kToggleWidth, juce::Font (15.0f).getStringWidth (toggleText) + kTickRoom), kToggleHeight);
    addCustomComponent (&check);
    addButton ("OK", 1, juce::KeyPress (juce::KeyPress::returnKey));
    addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
}

ToggleQuestionBox::~ToggleQuestionBox()
{
    removeCustomComponent (0); // the toggle is a member, not the box's to delete
}

bool DialogService::AskOkCancelWithToggle (juce::MessageBoxIconType icon, const juce::String& title,
                                           const juce::String& message, const juce::String& toggleText, bool& toggle,
                                           const AlertLook& look)
{
    ToggleQuestionBox box (icon, title, message, toggleText, toggle);
    if (look)
        look (box);
    const int result = box.runModalLoop();
    toggle = box.check.getToggleState();
    return result == 1;
}

void DialogService::ShowAlertModal (juce::MessageBoxIconType icon, const juce::String& title,
                                    const juce::String& message, const AlertLook& look)
{
    if (! look)
        return juce::AlertWindow::showMessageBox (icon, title, message, {}, AskingWindow());
    juce::AlertWindow box (title, message, icon, AskingWindow());
    box.addButton ("OK", 1, juce::KeyPress (juce::KeyPress::returnKey), juce::KeyPress (juce::KeyPress::escapeKey));
    look (box);
    box.runModalLoop();
}

DialogService& DialogService::Get()
{
    if (auto* service = installed.load())
        return *service;
    static FrameworkDialogs frameworkDialogs;
    return frameworkDialogs;
}

void DialogService::Install (DialogService* service)
{
    installed.store (service);
}
