#pragma once
// Opens a file, a folder or a web address with the desktop's handler. The
// framework's own openers hand the target to a shell; this one runs xdg-open
// with the target as one argument, so no character of it is ever interpreted,
// and detached, so no finished handler stays behind as a child of ours.
#include <juce_core/juce_core.h>

#include <functional>

namespace DesktopOpener
{
/** Whether a web address may be opened: https only (loopback http is for tests
    and never comes from a setting). */
bool IsAcceptableUrl (const juce::String& url);

/** Starts the handler for an existing file or folder; false when it does not
    exist or the handler could not be started. */
bool OpenFile (const juce::File& target);

/** Shows an existing file or folder in the desktop's file browser: a folder
    opens itself, a file opens the folder that holds it (xdg-open has no way to
    select the file, and the file's own handler is never started). False when
    it does not exist or the browser could not be started. */
bool RevealInFolder (const juce::File& target);

/** Starts the handler for an https address; false for any other address. */
bool OpenUrl (const juce::String& url);

/** What runs the handler: the argument vector, true when it started. Tests put
    a recorder here; null restores xdg-open. */
using Launcher = std::function<bool (const juce::StringArray& arguments)>;
void SetLauncher (Launcher launcher);
} // namespace DesktopOpener
