// The program's entry: the editor, with the firmware tool installed into its
// launcher slot (the tool is a window of the editor, not a program of its own).
#include "app/TK7RazeApplication.h"
#include "tool/window/ToolLauncher.h"

int main (int argc, char* argv[])
{
    ToolLauncher::Install();
    juce::JUCEApplicationBase::createInstance = &CreateApplicationInstance;
    return juce::JUCEApplicationBase::main (argc, (const char**) argv);
}
