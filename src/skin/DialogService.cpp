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


    juce::File ChooseFileToSave (const juce::String& title, const juce::File& start,
                                 const juce::String& patterns, bool warnAboutOverwriting) override
    {
        juce::FileChooser chooser (title, start, patterns);
        if (! chooser.browseForFileToSave (warnAboutOverwriting))
            return {};
        return chooser.getResult();
    }
};

std::atomic<DialogService*> installed { nullptr };
} // namespace

juce::File DialogService::ChooseFileToSave (const juce::String&, const juce::File&, const juce::String&, bool)
{
    return {};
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
