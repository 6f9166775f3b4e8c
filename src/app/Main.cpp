// The editor's process entry: the framework's application runner with the
// editor's factory.
#include "app/TK7RazeApplication.h"

int main (int argc, char* argv[])
{
    juce::JUCEApplicationBase::createInstance = &CreateApplicationInstance;
    return juce::JUCEApplicationBase::main (argc, (const char**) argv);
}
