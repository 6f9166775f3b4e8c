// Job 1: the unit's status every status period, the records of the placed
// blocks and of the three fixed blocks every block period or at once after a
// status change, both published under the hand-over lock for the main window.
#include "device/DeviceManagerThread.h"

#include "device/OstraGlobalConfiguration.h"
#include "device/PollingRecords.h"

#include <atomic>
#include <cstring>

namespace
{
// With nothing due (both periods 0 or paused) the loop still looks now and
// then; every change that makes a request due (a period, a pause flag, the
// exit request) wakes it at once.
constexpr juce::uint32 kLongestSleepMs = 250;

juce::uint32 Now() { return juce::Time::getMillisecondCounter(); }
} // namespace

juce::uint32 DeviceManagerThread::ReadPeriod (int index) const
{
    if (m_configuration == nullptr)
        return 0;
    // The main window rewrites the timing block on its own thread.
    const auto period = m_configuration->GetTiming (index);
    return period > 0 ? (juce::uint32) period : 0;
}

void DeviceManagerThread::RunPollingJob()
{
    bool firstPass = true;
    // Nothing asked yet is due at once: the millisecond counter runs from the
    // machine's start, so "more than a period since 0" would hold back the
    // first requests for as long as a period after a boot.
    bool statusAsked = false, blocksRead = false;
    struct TimingWatch
    {
        OstraGlobalConfiguration* configuration;
        juce::Thread* thread;
        TimingWatch (OstraGlobalConfiguration* c, juce::Thread* t) : configuration (c), thread (t)
        {
            if (configuration != nullptr)
                configuration->WatchTimings (thread);
        }
        ~TimingWatch()
        {
            if (configuration != nullptr)
                configuration->StopWatchingTimings (thread);
        }
    } watch (m_configuration, this);

    for (;;)
    {
        bool statusPaused, blockPaused;
        {
            const juce::ScopedLock hl (m_handOverLock);
            if (threadShouldExit())
            {
                // A consumer must never take stale data from a stopped poller.
                m_publishedStatusValid = false;
                std::memset (&m_publishedStatus, 0, sizeof (m_publishedStatus));
                m_publishedBlocks.clearQuick();
                return;
            }
            statusPaused = m_statusPollingPaused;
            blockPaused = m_blockPollingPaused;
        }
        const auto now = Now();
        const auto statusPeriod = ReadPeriod (OstraGlobalConfiguration::statusPollPeriod);
        const auto blockPeriod = ReadPeriod (OstraGlobalConfiguration::blockPollPeriod);
        m_pollingPasses.fetch_add (1, std::memory_order_release);

        bool publish = firstPass; // the first pass publishes a defined status in any case
        if (! statusPaused && statusPeriod != 0 && (! statusAsked || now - m_lastStatusRequest > statusPeriod))
        {
            RequestStatus (true);
            m_lastStatusRequest = now;
            statusAsked = true;
            publish = true;
        }
        firstPass = false;

        bool changed = false;
        if (publish)
        {
            const juce::ScopedLock hl (m_handOverLock);
            const juce::ScopedLock sl (m_statusLock);
            changed = StatusDiffers (m_status, m_publishedStatus);
            m_publishedStatus = m_status;
            m_publishedStatusValid = m_statusValid;
        }

        // Blocks are read for a status the unit gave: after a lost or refused
        // status reply the cells are unknown, and the records published before
        // stay with the status the consumer keeps.
        bool statusKnown;
        {
            const juce::ScopedLock sl (m_statusLock);
            statusKnown = m_statusValid;
        }
        if (statusKnown && ! blockPaused && blockPeriod != 0 && (changed || ! blocksRead || now - m_lastBlockRead > blockPeriod))
        {
            SetProgressText ({});
            // The cells' blocks in cell order, then the fixed blocks, read as
            // one batch; a failed read leaves a zero record, which the consumer drops.
            m_pollIds.clearQuick();
            {
                const juce::ScopedLock sl (m_statusLock);
                for (int cell = 0; cell < kGridCellCount; ++cell)
                    if (const auto id = GetCellEffectId (m_status, cell); id != 0)
                        m_pollIds.add (id);
            }
            for (auto id : kFixedPolledEffectIds)
                m_pollIds.add (id);
            {
                const juce::ScopedLock bl (m_blockLock);
                m_blocks.clearQuick();
                m_blocks.insertMultiple (0, BLOCK_INFO {}, m_pollIds.size());
                GetBlockInfos (m_pollIds.getRawDataPointer(), m_blocks.getRawDataPointer(), m_pollIds.size());
            }
            m_lastBlockRead = now;
            blocksRead = true;

            const juce::ScopedLock hl (m_handOverLock);
            const juce::ScopedLock bl (m_blockLock);
            m_publishedBlocks = m_blocks;
        }

        if (threadShouldExit())
            continue;

        // Sleep until the next request is due.
        const auto later = Now();
        juce::uint32 sleep = kLongestSleepMs;
        if (! statusPaused && statusPeriod != 0)
        {
            const auto elapsed = statusAsked ? later - m_lastStatusRequest : statusPeriod + 1;
            sleep = juce::jmin (sleep, statusPeriod < elapsed ? 1u : statusPeriod - elapsed + 1);
        }
        if (! blockPaused && blockPeriod != 0)
        {
            const auto elapsed = blocksRead ? later - m_lastBlockRead : blockPeriod + 1;
            sleep = juce::jmin (sleep, blockPeriod < elapsed ? 1u : blockPeriod - elapsed + 1);
        }
        wait ((int) juce::jmax (sleep, 1u));
    }
}
