// Test entry point: every test binary runs with the framework initialised and
// with HOME pointing at a private temporary folder, so no test ever reads or
// writes the real user's settings.
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace tk7test { void InternWindowManagerAtoms(); }

int main (int argc, char** argv)
{
    std::string home = "/tmp/tk7-test-home-XXXXXX";
    if (::mkdtemp (home.data()) != nullptr)
        ::setenv ("HOME", home.c_str(), 1);

    tk7test::InternWindowManagerAtoms(); // before the framework connects to the X server
    ::testing::InitGoogleTest (&argc, argv);
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }
    juce::File (juce::String (home)).deleteRecursively();
    return result;
}
