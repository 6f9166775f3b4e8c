#include "skin/TickWake.h"

#include <array>
#include <vector>

namespace
{
/** The flags and their free places; the table itself never moves, so a wake's
    place stays valid while other wakes come and go. */
struct WakeTable
{
    std::array<uint8_t, TickWake::kTableSize> flags {};
    std::vector<int> free;
    int used = 0;
    juce::SpinLock lock;
};

WakeTable& GetWakeTable()
{
    static WakeTable table;
    return table;
}
} // namespace

uint8_t* TickWake::Table() noexcept
{
    return GetWakeTable().flags.data();
}

TickWake::TickWake (juce::Component& shown) : m_shown (&shown)
{
    auto& table = GetWakeTable();
    {
        const juce::SpinLock::ScopedLockType sl (table.lock);
        if (! table.free.empty())
        {
            m_slot = table.free.back();
            table.free.pop_back();
        }
        else if (table.used < kTableSize)
        {
            m_slot = table.used++;
        }
    }
    if (m_slot >= 0)
    {
        m_flag = table.flags.data() + m_slot;
        *m_flag = 1;
    }
    shown.addComponentListener (this);
}

TickWake::~TickWake()
{
    // A component other than the owner itself may have gone first.
    if (auto* shown = m_shown.getComponent())
        shown->removeComponentListener (this);
    if (m_slot >= 0)
    {
        auto& table = GetWakeTable();
        const juce::SpinLock::ScopedLockType sl (table.lock);
        table.free.push_back (m_slot);
    }
}
