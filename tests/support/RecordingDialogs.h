#pragma once
// A dialog service for tests: records every alert instead of showing it.
// Installed for the lifetime of the object.
#include "app/DialogService.h"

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
    };

    RecordingDialogs() { DialogService::Install (this); }
    ~RecordingDialogs() override { DialogService::Install (nullptr); }

    void ShowAlertAsync (juce::MessageBoxIconType icon, const juce::String& title,
                         const juce::String& message) override
    {
        alerts.push_back ({ icon, title, message });
    }

    std::vector<Alert> alerts;
};
} // namespace tk7test
