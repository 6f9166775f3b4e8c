#pragma once
// What the benchmarks that build components share.
#include "grid/GridServices.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace tk7bench
{
/** Starts the framework once for the whole run and never shuts it down: the
    skins, depots and panels the benchmarks keep outlive main, and the
    framework's own statics may already be gone when a static initialiser
    would shut it down at exit. */
inline void EnsureFramework()
{
    static auto* framework = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (framework);
}

/** A grid host that takes every command and offers no menus. */
struct NoGridHost : GridHost
{
    bool PerformCommand (int) override { return true; }
    void InsertBlock (uint16_t) override {}
    std::unique_ptr<juce::PopupMenu> CreateInsertBlockMenu (juce::PopupMenu*) override { return {}; }
    std::unique_ptr<juce::PopupMenu> CreateBlockLibraryMenu() override { return {}; }
};
} // namespace tk7bench
