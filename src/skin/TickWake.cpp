#include "skin/TickWake.h"

TickWake::TickWake (juce::Component& shown) : m_shown (&shown)
{
    shown.addComponentListener (this);
}

TickWake::~TickWake()
{
    // A component other than the owner itself may have gone first.
    if (auto* shown = m_shown.getComponent())
        shown->removeComponentListener (this);
}
