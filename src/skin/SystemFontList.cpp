/*
 * Runs the framework's font scan on one background thread per process, started at most once by
 * Begin and joined by Wait, both under one lock.
 */
#include "skin/SystemFontList.h"

#include <juce_graphics/juce_graphics.h>

#include <mutex>
#include <thread>

namespace
{
struct Maker
{
    std::mutex lock;
    std::thread thread;
    bool begun = false;

    ~Maker()
    {
        // Destroying a std::thread that is still joinable ends the program, so one nobody waited
        // for is joined here.
        if (thread.joinable())
            thread.join();
    }
};

Maker& TheMaker()
{
    static Maker maker;
    return maker;
}
} // namespace

namespace SystemFontList
{
void Begin()
{
    auto& maker = TheMaker();
    const std::lock_guard<std::mutex> hold (maker.lock);
    if (maker.begun)
        return;
    maker.begun = true;
    maker.thread = std::thread ([] { juce::Font::findAllTypefaceNames(); });
}

void Wait()
{
    auto& maker = TheMaker();
    const std::lock_guard<std::mutex> hold (maker.lock);
    if (maker.thread.joinable())
        maker.thread.join();
}
} // namespace SystemFontList
