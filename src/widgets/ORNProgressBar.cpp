#include "widgets/ORNProgressBar.h"

#include <algorithm>

ORNProgressBar::ORNProgressBar() : juce::ProgressBar (ORNProgressValue::m_progress) {}

ORNProgressBar::~ORNProgressBar()
{
    for (auto* c : m_watched)
        c->removeComponentListener (this);
}

namespace
{
// The framework's bar holds its timer as a private base; the cast reaches it.
juce::Timer& ValueTimer (juce::ProgressBar& bar) { return (juce::Timer&) bar; }
const juce::Timer& ValueTimer (const juce::ProgressBar& bar) { return (const juce::Timer&) bar; }
} // namespace

bool ORNProgressBar::IsFollowingValue() const { return ValueTimer (*this).isTimerRunning(); }

void ORNProgressBar::visibilityChanged() { FollowShowing(); }

void ORNProgressBar::parentHierarchyChanged()
{
    juce::ProgressBar::parentHierarchyChanged();
    WatchAncestors();
    FollowShowing();
}

void ORNProgressBar::componentVisibilityChanged (juce::Component&) { FollowShowing(); }

void ORNProgressBar::componentBeingDeleted (juce::Component& c)
{
    m_watched.erase (std::remove (m_watched.begin(), m_watched.end(), &c), m_watched.end());
}

void ORNProgressBar::WatchAncestors()
{
    for (auto* c : m_watched)
        c->removeComponentListener (this);
    m_watched.clear();
    // The outermost component counts as shown: a picture drawn off screen
    // still follows the value.
    for (auto* p = getParentComponent(); p != nullptr && p->getParentComponent() != nullptr; p = p->getParentComponent())
    {
        p->addComponentListener (this);
        m_watched.push_back (p);
    }
}

void ORNProgressBar::FollowShowing()
{
    bool shown = isVisible();
    for (auto* c : m_watched)
        shown = shown && c->isVisible();
    if (shown || ! isVisible())
        juce::ProgressBar::visibilityChanged(); // starts or stops the timer by the bar's own flag
    else
        ValueTimer (*this).stopTimer();
}

void ORNProgressBar::SetLabel (std::unique_ptr<juce::Label> label)
{
    m_label = std::move (label);
}

void ORNProgressBar::SetDisplayText (const juce::String& text)
{
    m_displayText = text;

    if (m_label != nullptr)
    {
        m_label->setText (text, juce::dontSendNotification);
        setTextToDisplay ({});
    }
    else
    {
        setTextToDisplay (text);
    }
    repaint();
}
