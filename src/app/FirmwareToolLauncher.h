#pragma once
// The firmware tool lives in the layer above the application: the content only
// asks for it. The program's entry installs the tool's launch here before the
// application starts; a build without it (or a test that installs none) opens
// no tool.
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class MainContentComponent;

struct FirmwareToolLauncher
{
    /** Builds the tool on the content's transport and ports, runs its window
        modally, then hands the unit back (the content's pending file goes to
        the tool). Returns once the window has closed. */
    std::function<void (MainContentComponent&)> launch;

    /** Whether the open tool stays open when the unit goes away: it shows a
        panel over its window, or a transfer has yet to end or to be told. */
    std::function<bool (juce::Component& tool)> staysOpenWithoutUnit;

    /** The launcher installed for this process (empty until one is installed). */
    static FirmwareToolLauncher& Installed();
};
