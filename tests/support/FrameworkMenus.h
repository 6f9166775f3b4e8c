#pragma once
// A recording dialog service that, while `parent` is set, also opens every
// menu through the framework inside that component, so that a picture of the
// parent shows the real menu window. The menu is answered at once as
// dismissed (or from the script): a test never waits on it.
#include "support/MessageLoop.h"
#include "support/RecordingDialogs.h"

namespace tk7test
{
struct FrameworkMenus : RecordingDialogs
{
    int ShowMenu (const juce::PopupMenu& menu, const juce::PopupMenu::Options& options) override
    {
        if (parent == nullptr)
            return RecordingDialogs::ShowMenu (menu, options);
        RecordAndAnswer (menu); // the framework's menu shown below is dismissed: nothing chosen runs
        auto placed = options.withParentComponent (parent);
        if (target != nullptr)
            placed = placed.withTargetScreenArea (target->getScreenBounds());
        juce::PopupMenu shown (menu);
        shown.showMenuAsync (placed);
        return 0;
    }

    juce::Component* parent = nullptr;
    /** Where the menu opens in place of the caller's spot (the mouse, say); none keeps the caller's. */
    juce::Component* target = nullptr;
};

/** The children of `parent` now, to tell a menu window that comes later. */
inline juce::Array<juce::Component*> ChildrenOf (juce::Component& parent)
{
    juce::Array<juce::Component*> children;
    for (auto* child : parent.getChildren())
        children.add (child);
    return children;
}

/** The child the framework's menu window became in `parent` once it shows; null when none came. */
inline juce::Component* WaitForMenuWindow (juce::Component& parent, const juce::Array<juce::Component*>& before,
                                           int limitMs = 3000)
{
    juce::Component* window = nullptr;
    RunMessageLoopUntil ([&] {
        for (auto* child : parent.getChildren())
            if (! before.contains (child) && child->isVisible())
                window = child;
        return window != nullptr;
    }, limitMs);
    return window;
}
} // namespace tk7test
