#pragma once
// WAV files made at test time by sox, run with an argument vector (no shell).
#include <juce_core/juce_core.h>

namespace tk7test
{
/** Runs `sox -n <format...> <file> <effects...>`; true when the file exists afterwards. */
inline bool MakeSoxWav (const juce::File& file, const juce::StringArray& format, const juce::StringArray& effects)
{
    juce::StringArray args { "sox", "-n" };
    args.addArray (format);
    args.add (file.getFullPathName());
    args.addArray (effects);
    juce::ChildProcess sox;
    if (! sox.start (args, juce::ChildProcess::wantStdErr))
        return false;
    sox.readAllProcessOutput();
    return sox.waitForProcessToFinish (20000) && sox.getExitCode() == 0 && file.existsAsFile();
}
} // namespace tk7test
