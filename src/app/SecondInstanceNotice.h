#pragma once
// Carries a second copy's command line to the running editor over a per-user
// pipe, so that the running one can say that another copy tried to start.
#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

class SecondInstanceNotice
{
public:
    /** The running editor's side: listens on the pipe and hands every command
        line that arrives to `received` on the message thread. */
    explicit SecondInstanceNotice (std::function<void (const juce::String&)> received);
    ~SecondInstanceNotice();

    bool IsListening() const;

    /** The second copy's side: true when a running editor took the command line. */
    static bool SendToRunningInstance (const juce::String& commandLine);

    /** The pipe's name: one per user settings folder. */
    static juce::String GetPipeName();

private:
    class Listener;
    std::unique_ptr<Listener> listener;
};
