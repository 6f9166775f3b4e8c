#include "skin/DesktopOpener.h"

namespace
{
DesktopOpener::Launcher& CurrentLauncher()
{
    static DesktopOpener::Launcher launcher;
    return launcher;
}

bool Launch (const juce::String& target)
{
    const juce::StringArray arguments { "xdg-open", target };
    if (auto& launcher = CurrentLauncher())
        return launcher (arguments);
    // The child is left to run on its own; the object only starts it.
    juce::ChildProcess child;
    return child.start (arguments, 0);
}
} // namespace

namespace DesktopOpener
{
bool IsAcceptableUrl (const juce::String& url)
{
    const juce::URL parsed (url);
    return url.startsWithIgnoreCase ("https://") && parsed.getDomain().isNotEmpty()
           && ! url.containsAnyOf ("\r\n\t ");
}

bool OpenFile (const juce::File& target)
{
    if (! target.exists())
        return false;
    return Launch (target.getFullPathName());
}

bool OpenUrl (const juce::String& url)
{
    if (! IsAcceptableUrl (url))
        return false;
    return Launch (url);
}

void SetLauncher (Launcher launcher)
{
    CurrentLauncher() = std::move (launcher);
}
} // namespace DesktopOpener
