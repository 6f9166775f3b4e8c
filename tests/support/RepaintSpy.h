#pragma once
// Counts the repaints a component asks for, on or off the desktop: a cached
// image sees every invalidation of its component (and keeps it from the
// parent, so each component counts only its own).
#include <juce_gui_basics/juce_gui_basics.h>

namespace tk7test
{
struct RepaintSpy : juce::CachedComponentImage
{
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override
    {
        ++count;
        return false;
    }
    bool invalidate (const juce::Rectangle<int>&) override
    {
        ++count;
        return false;
    }
    void releaseResources() override {}

    /** Puts a spy on the component (which owns it) and returns it. */
    static RepaintSpy& On (juce::Component& c)
    {
        auto* spy = new RepaintSpy();
        c.setCachedComponentImage (spy);
        return *spy;
    }

    int count = 0;
};
} // namespace tk7test
