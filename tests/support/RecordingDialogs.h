#pragma once
// A dialog service for tests: records every alert and question instead of
// showing it, and answers questions from a script (OK once the script is used
// up). Installed for the lifetime of the object.
#include "skin/DialogService.h"

#include <deque>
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

    bool AskOkCancel (juce::MessageBoxIconType icon, const juce::String& title,
                      const juce::String& message) override
    {
        questions.push_back ({ icon, title, message });
        if (answers.empty())
            return true;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::vector<Alert> alerts;
    std::vector<Alert> questions;
    std::deque<bool> answers; // true = OK
};
} // namespace tk7test
