#pragma once
// The shown state of the content's panels and dialogs for the questions that
// the bar and the editor ask on every tick.
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <vector>

/** Follows the visibility of the components it is asked about, so that a
    question on a tick reads one small table rather than every component
    (whose memory is cold between ticks). A component is followed from the
    first question about it until it is deleted; its visibility callback keeps
    the answer equal to `isVisible()`. */
class ShownPanels final : private juce::ComponentListener
{
public:
    ShownPanels() = default;
    ~ShownPanels() override
    {
        for (auto& e : m_followed)
            e.component->removeComponentListener (this);
    }

    /** Whether `c` is visible; false for none. */
    bool IsVisible (juce::Component* c)
    {
        if (c == nullptr)
            return false;
        for (auto& e : m_followed)
            if (e.component == c)
                return e.visible;
        c->addComponentListener (this);
        m_followed.push_back ({ c, c->isVisible() });
        return m_followed.back().visible;
    }

private:
    struct Followed
    {
        juce::Component* component;
        bool visible;
    };

    void componentVisibilityChanged (juce::Component& c) override
    {
        for (auto& e : m_followed)
            if (e.component == &c)
                e.visible = c.isVisible();
    }

    void componentBeingDeleted (juce::Component& c) override
    {
        m_followed.erase (std::remove_if (m_followed.begin(), m_followed.end(),
                                          [&c] (const Followed& e) { return e.component == &c; }),
                          m_followed.end());
    }

    std::vector<Followed> m_followed;

    JUCE_DECLARE_NON_COPYABLE (ShownPanels)
};
