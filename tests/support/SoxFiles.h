#pragma once
// WAV files made at test time by sox, run with an argument vector (no shell).
#include <juce_core/juce_core.h>

namespace tk7test
{
/** Runs `sox <format...> -n <format...> <file> <effects...>` (the null input at
    the output's rate, so sample counts are the file's); true when the file
    exists afterwards. */
inline bool MakeSoxWav (const juce::File& file, const juce::StringArray& format, const juce::StringArray& effects)
{
    juce::StringArray args { "sox" };
    for (int i = 0; i + 1 < format.size(); i += 2)
        if (format[i] == "-r" || format[i] == "-c")
            args.add (format[i]), args.add (format[i + 1]);
    args.add ("-n");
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
