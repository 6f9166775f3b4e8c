#pragma once
// A dialog service for tests: records every alert and question instead of
// showing it, and answers questions from a script (OK once the script is used
// up). Installed for the lifetime of the object.
#include "skin/DialogService.h"

#include <deque>
#include <functional>
#include <vector>

namespace tk7test
{
struct RecordingDialogs : DialogService
{
    struct Alert
    {
        juce::MessageBoxIconType icon;
        juce::String title;
        juce::String message;
        bool modal = false;
        AlertLook look; // a modal alert's dressing
    };

    RecordingDialogs() { DialogService::Install (this); }
    ~RecordingDialogs() override { DialogService::Install (nullptr); }

    void ShowAlertAsync (juce::MessageBoxIconType icon, const juce::String& title,
                         const juce::String& message) override
    {
        alerts.push_back ({ icon, title, message });
    }

    bool AskOkCancel (juce::MessageBoxIconType icon, const juce::String& title,
                      const juce::String& message) override
    {
        questions.push_back ({ icon, title, message });
        if (onQuestion)
            onQuestion();
        if (answers.empty())
            return true;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }

    /** Recorded with the questions; answered from the same script. */
    bool AskYesNo (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                   const juce::String& yesText, const juce::String& noText) override
    {
        buttonTexts.push_back ({ yesText, noText });
        return AskOkCancel (icon, title, message);
    }
    std::vector<std::pair<juce::String, juce::String>> buttonTexts;

    /** Recorded with the questions and answered from the same script; the
        toggle takes `toggleAnswer`. */
    bool AskOkCancelWithToggle (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                                const juce::String& toggleText, bool& toggle, const AlertLook& look) override
    {
        toggleTexts.push_back (toggleText);
        toggleLooks.push_back (look);
        toggle = toggleAnswer;
        return AskOkCancel (icon, title, message);
    }
    std::vector<juce::String> toggleTexts;
    std::vector<AlertLook> toggleLooks; // what dressed each box, to try on a real one
    bool toggleAnswer = false;

    /** What a shown menu held: each item's text, id and tick, in order. */
    struct MenuItem
    {
        juce::String text;
        int id;
        bool ticked;
        bool enabled = true;
    };

    /** Where a menu was to open: beside a component, or at a place of the screen. */
    struct MenuPlace
    {
        juce::Component* target = nullptr;
        juce::Rectangle<int> screenArea;
    };

    /** Records the menu and where it was to open, runs `onMenu` while it is "open" and
        answers from the script. A chosen command item is then invoked as the framework's
        menu invokes it: through the item's command manager, as from a menu and
        asynchronously (the command runs once posted messages are delivered), before its
        id is returned. */
    int ShowMenu (const juce::PopupMenu& menu, const juce::PopupMenu::Options& options) override
    {
        menuPlaces.push_back ({ options.getTargetComponent(), options.getTargetScreenArea() });
        const int answer = RecordAndAnswer (menu);
        InvokeCommandItem (menu, answer);
        return answer;
    }

    /** What the framework's menu does with a chosen item that carries a command manager. */
    static void InvokeCommandItem (const juce::PopupMenu& menu, int chosen)
    {
        const auto* item = FindMenuItem (menu, chosen);
        if (item == nullptr || item->commandManager == nullptr)
            return;
        juce::ApplicationCommandTarget::InvocationInfo info (chosen);
        info.invocationMethod = juce::ApplicationCommandTarget::InvocationInfo::fromMenu;
        item->commandManager->invoke (info, true);
    }

    /** Records the menu, runs `onMenu` and takes the script's next answer (0 once it is used up). */
    int RecordAndAnswer (const juce::PopupMenu& menu)
    {
        std::vector<MenuItem> items;
        for (juce::PopupMenu::MenuItemIterator it (menu, searchSubMenus); it.next();)
        {
            const auto& item = it.getItem();
            items.push_back ({ item.text, item.itemID, item.isTicked, item.isEnabled });
        }
        menus.push_back (std::move (items));
        lastMenu = menu;
        std::vector<MenuItem> deep;
        for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        {
            const auto& item = it.getItem();
            deep.push_back ({ item.text, item.itemID, item.isTicked });
        }
        menusWithSubMenus.push_back (std::move (deep));
        if (onMenu)
            onMenu();

        if (menuAnswers.empty())
            return 0;
        auto answer = menuAnswers.front();
        menuAnswers.pop_front();
        return answer;
    }

    bool searchSubMenus = false; // record the items of sub-menus too
    std::vector<std::vector<MenuItem>> menus;
    std::vector<MenuPlace> menuPlaces; // one per menu shown
    juce::PopupMenu lastMenu; // the last menu shown, submenus and enabled states included
    std::vector<std::vector<MenuItem>> menusWithSubMenus; // the same menus, submenu items included
    std::deque<int> menuAnswers; // item ids to choose; 0 (dismissed) once the script is used up
    std::function<void()> onMenu; // runs while the menu is "open" (before it returns)
    /** Runs while a question is "open" (before it returns): a test plays there
        what the question's own window does, such as taking the keyboard focus. */
    std::function<void()> onQuestion;

    /** Records the save chooser's title and starting file; answers from the
        script (cancelled once it is used up). */
    bool ChooseFileToSave (const juce::String& title, const juce::File& initial, const juce::String& patterns,
                           juce::File& result) override
    {
        saveChoosers.push_back ({ title, initial, patterns });
        if (onSaveChooser)
            onSaveChooser();
        if (saveAnswers.empty())
            return false;
        result = saveAnswers.front();
        saveAnswers.pop_front();
        return true;
    }

    std::function<void()> onSaveChooser; // runs while the save chooser is "open" (before it returns)

    /** Records the open chooser like the save chooser; answers from its own
        script (cancelled once it is used up). */
    bool ChooseFileToOpen (const juce::String& title, const juce::File& initial, const juce::String& patterns,
                           juce::File& result) override
    {
        openChoosers.push_back ({ title, initial, patterns });
        if (openAnswers.empty())
            return false;
        result = openAnswers.front();
        openAnswers.pop_front();
        return true;
    }

    /** Records the folder chooser like the save chooser (no patterns);
        answers from its own script (cancelled once it is used up). */
    juce::File ChooseFolder (const juce::String& title, const juce::File& initial) override
    {
        folderChoosers.push_back ({ title, initial, {} });
        if (folderAnswers.empty())
            return {};
        auto answer = folderAnswers.front();
        folderAnswers.pop_front();
        return answer;
    }

    /** Recorded with the questions (their three button texts in
        threeButtonTexts); answered from its own script (3: the third button,
        0 once the script is used up). */
    int AskYesNoCancel (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                        const juce::String& yesText, const juce::String& noText,
                        const juce::String& cancelText) override
    {
        questions.push_back ({ icon, title, message });
        threeButtonTexts.push_back ({ yesText, noText, cancelText });
        if (threeButtonAnswers.empty())
            return 0;
        const int answer = threeButtonAnswers.front();
        threeButtonAnswers.pop_front();
        return answer;
    }
    std::vector<juce::StringArray> threeButtonTexts;
    std::deque<int> threeButtonAnswers;

    /** Records the window and runs `onWindow` while it is "open". A modal one
        answers with what its content closed it with, else from its own script
        (0, closed, once the script is used up). */
    int ShowComponentWindow (const ComponentWindowOptions& options, bool modal) override
    {
        windows.push_back ({ options, modal });
        openWindows.push_back (options.content);
        auto* const outer = modalContent;
        const int outerResult = modalResult;
        if (modal)
        {
            modalContent = options.content;
            modalResult = -1;
        }
        if (onWindow)
            onWindow (options);
        if (! modal)
            return 0;
        std::erase (openWindows, options.content);
        const int closedWith = modalResult;
        modalContent = outer;
        modalResult = outerResult;
        if (closedWith >= 0)
            return closedWith;
        if (windowAnswers.empty())
            return 0;
        const int answer = windowAnswers.front();
        windowAnswers.pop_front();
        return answer;
    }

    /** Closes a window shown without waiting; false when none holds it. */
    bool CloseComponentWindow (juce::Component& content, int result) override
    {
        closedWindows.push_back ({ &content, result });
        if (&content == modalContent)
            modalResult = result;
        return std::erase (openWindows, &content) > 0;
    }

    struct Window
    {
        ComponentWindowOptions options;
        bool modal = false;
    };
    std::vector<Window> windows;
    std::vector<juce::Component*> openWindows; // shown without waiting and not closed yet
    std::vector<std::pair<juce::Component*, int>> closedWindows;
    std::deque<int> windowAnswers;
    std::function<void (const ComponentWindowOptions&)> onWindow;
    juce::Component* modalContent = nullptr;
    int modalResult = -1;

    void ShowAlertModal (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                         const AlertLook& look) override
    {
        alerts.push_back ({ icon, title, message, true, look });
    }

    struct SaveChooser
    {
        juce::String title;
        juce::File initial;
        juce::String patterns;
    };
    std::vector<SaveChooser> saveChoosers;
    std::deque<juce::File> saveAnswers;
    std::vector<SaveChooser> openChoosers;
    std::deque<juce::File> openAnswers;
    std::vector<SaveChooser> folderChoosers;
    std::deque<juce::File> folderAnswers;

    std::vector<Alert> alerts;
    std::vector<Alert> questions;
    std::deque<bool> answers; // true = OK
};
} // namespace tk7test
