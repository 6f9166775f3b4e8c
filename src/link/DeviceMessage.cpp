#include "link/DeviceMessage.h"

namespace
{
template <typename T>
T ReadLocked (const juce::CriticalSection& lock, const T& field)
{
    const juce::ScopedLock sl (lock);
    return field;
}

template <typename T>
void WriteLocked (const juce::CriticalSection& lock, T& field, T value)
{
    const juce::ScopedLock sl (lock);
    field = value;
}
} // namespace

DeviceMessage::DeviceMessage (int timeoutMs)
    : m_timeout ((juce::uint32) juce::jmax (0, timeoutMs))
{
}

DeviceMessage::~DeviceMessage() = default;

//==============================================================================
void DeviceMessage::SetState (int state)
{
    const juce::ScopedLock sl (m_stateLock);
    m_state = state;
    SignalStateSeen();
}

void DeviceMessage::SignalStateSeen()
{
    // While the message is queued its requester reads it as pending whatever
    // the state is, and the transport clears the flag (which signals) once it
    // is done: waking the requester before that would only make it wait again.
    if (! IsQueued())
        m_waitEvent.signal();
}

void DeviceMessage::SetQueued (bool queued)
{
    const juce::ScopedLock sl (m_queuedLock);
    m_queued = queued;
    m_waitEvent.signal();
}

int DeviceMessage::GetState() const
{
    if (IsQueued())
        return MESSAGE_PENDING;
    return GetRawState();
}

int DeviceMessage::GetRawState() const
{
    return ReadLocked (m_stateLock, m_state);
}

bool DeviceMessage::IsQueued() const
{
    return ReadLocked (m_queuedLock, m_queued);
}

//==============================================================================
void DeviceMessage::AddReply (const juce::MidiMessage& reply)
{
    AddReply (juce::MidiMessage (reply));
}

void DeviceMessage::AddReply (juce::MidiMessage&& reply)
{
    const juce::ScopedLock rl (m_replyLock);

    {
        // A complete message takes no further replies, so a unit that sends
        // more than it announced cannot overflow a request.
        const juce::ScopedLock sl (m_stateLock);
        if (m_state == MESSAGE_COMPLETE)
            return;
    }

    m_replies.add (std::move (reply));

    int expected;
    {
        const juce::ScopedLock cl (m_countLock);
        expected = m_expectedReplies;
    }

    if (expected > 0 && m_replies.size() >= expected)
    {
        const juce::ScopedLock sl (m_stateLock);
        m_state = MESSAGE_COMPLETE;
        SignalStateSeen();
    }
    else
    {
        const juce::ScopedLock tl (m_timingLock);
        m_lastActivity = juce::Time::getMillisecondCounter();
    }
}

bool DeviceMessage::GetReply (juce::MidiMessage& reply, unsigned int index) const
{
    const juce::ScopedLock rl (m_replyLock);
    if (index >= (unsigned int) m_replies.size())
        return false;
    reply = m_replies.getReference ((int) index);
    return true;
}

void DeviceMessage::GetAllReplies (juce::MemoryBlock& block) const
{
    const juce::ScopedLock rl (m_replyLock);
    // Sized once: a dump of many replies would otherwise grow the block at every one.
    size_t total = 0;
    for (const auto& reply : m_replies)
        total += (size_t) reply.getRawDataSize();
    auto at = block.getSize();
    block.setSize (at + total);
    for (const auto& reply : m_replies)
    {
        block.copyFrom (reply.getRawData(), (int) at, (size_t) reply.getRawDataSize());
        at += (size_t) reply.getRawDataSize();
    }
}

int DeviceMessage::GetReplyCount() const
{
    const juce::ScopedLock rl (m_replyLock);
    return m_replies.size();
}

//==============================================================================
int DeviceMessage::GetExpectedReplies() const
{
    return ReadLocked (m_countLock, m_expectedReplies);
}

void DeviceMessage::SetExpectedReplies (int count)
{
    const juce::ScopedLock rl (m_replyLock);
    {
        const juce::ScopedLock cl (m_countLock);
        m_expectedReplies = count;
    }

    if (count > 0 && m_replies.size() >= count)
    {
        const juce::ScopedLock sl (m_stateLock);
        if (m_state == MESSAGE_PENDING)
        {
            m_state = MESSAGE_COMPLETE;
            SignalStateSeen();
        }
    }
}

juce::uint32 DeviceMessage::GetTimeout() const
{
    return ReadLocked (m_timingLock, m_timeout);
}

void DeviceMessage::SetTimeout (juce::uint32 timeoutMs)
{
    WriteLocked (m_timingLock, m_timeout, timeoutMs);
}

juce::uint32 DeviceMessage::GetLastActivity() const
{
    return ReadLocked (m_timingLock, m_lastActivity);
}

void DeviceMessage::MarkSent (juce::uint32 now)
{
    const juce::ScopedLock tl (m_timingLock);
    m_lastActivity = now;
    m_sent = true;
}

bool DeviceMessage::WasSent() const
{
    return ReadLocked (m_timingLock, m_sent);
}

bool DeviceMessage::CheckTimeout (juce::uint32 now)
{
    const juce::ScopedLock tl (m_timingLock);
    if (! m_sent || (juce::uint32) (now - m_lastActivity) <= m_timeout)
        return false;

    const juce::ScopedLock sl (m_stateLock);
    if (m_state != MESSAGE_PENDING)
        return false;

    m_state = MESSAGE_TIMED_OUT;
    SignalStateSeen();
    return true;
}

//==============================================================================
bool DeviceMessage::IsCancellable() const
{
    return ReadLocked (m_cancelLock, m_cancellable);
}

void DeviceMessage::SetCancellable (bool cancellable)
{
    WriteLocked (m_cancelLock, m_cancellable, cancellable);
}

bool DeviceMessage::IsCancelled() const
{
    return ReadLocked (m_cancelLock, m_cancelled);
}

bool DeviceMessage::RequestCancel()
{
    const juce::ScopedLock cl (m_cancelLock);
    if (m_cancellable)
        m_cancelled = true;
    return m_cancelled;
}
