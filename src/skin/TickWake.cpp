#include "skin/TickWake.h"

TickWake::TickWake (juce::Component& shown) : m_shown (&shown)
{
    shown.addComponentListener (this);
}

TickWake::~TickWake()
{
    // The component may have gone first (a base destroyed before this member).
    if (auto* shown = m_shown.getComponent())
        shown->removeComponentListener (this);
}
