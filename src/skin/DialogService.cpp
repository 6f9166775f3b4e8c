#include "skin/DialogService.h"

#include <atomic>

namespace
{
class FrameworkDialogs final : public DialogService
{
public:
    void ShowAlertAsync (juce::MessageBoxIconType icon, const juce::String& title,
                         const juce::String& message) override
    {
        juce::AlertWindow::showMessageBoxAsync (icon, title, message);
    }

    bool AskOkCancel (juce::MessageBoxIconType icon, const juce::String& title,
                      const juce::String& message) override
    {
        return juce::AlertWindow::showOkCancelBox (icon, title, message, {}, {}, nullptr, nullptr);
    }

    int ShowMenu (const juce::PopupMenu& menu, const juce::PopupMenu::Options& options) override
    {
        auto shown = menu; // running a menu changes it
        return shown.showMenu (options);
    }
};

std::atomic<DialogService*> installed { nullptr };
} // namespace

bool DialogService::AskYesNo (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                              const juce::String& yesText, const juce::String& noText)
{
    return juce::AlertWindow::showOkCancelBox (icon, title, message, yesText, noText, nullptr, nullptr);
}

bool DialogService::ChooseFileToSave (const juce::String& title, const juce::File& initial,
                                      const juce::String& patterns, juce::File& result)
{
    juce::FileChooser chooser (title, initial, patterns);
    if (! chooser.browseForFileToSave (true))
        return false;
    result = chooser.getResult();
    return result != juce::File();
}

bool DialogService::ChooseFileToOpen (const juce::String& title, const juce::File& initial,
                                      const juce::String& patterns, juce::File& result)
{
    juce::FileChooser chooser (title, initial, patterns);
    if (! chooser.browseForFileToOpen())
        return false;
    result = chooser.getResult();
    return result.existsAsFile();
}

bool DialogService::ChooseFolder (const juce::String& title, const juce::File& initial, juce::File& result)
{
    juce::FileChooser chooser (title, initial, {});
    if (! chooser.browseForDirectory())
        return false;
    result = chooser.getResult();
    return result.isDirectory();
}

void DialogService::ShowAlertModal (juce::MessageBoxIconType icon, const juce::String& title,
                                    const juce::String& message)
{
    juce::AlertWindow::showMessageBox (icon, title, message);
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
