#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
TEST (Smoke, JuceLinks) { EXPECT_TRUE (juce::String ("a").isNotEmpty()); }
