#include "device/MultiMsgStreamSender.h"

int MultiMsgStreamSender::GetState()
{
    if (startFailed)
        return MULTIMSG_TIMED_OUT;
    return stream != nullptr ? stream->GetState() : sender.GetState();
}

void MultiMsgStreamSender::LoadStream (const void* bytes, size_t size, juce::uint8 modelId)
{
    pending.replaceAll (bytes, size);
    pendingModel = modelId;
    stream.reset();
    startFailed = false;
}

void MultiMsgStreamSender::Start (int intervalMs)
{
    stream.reset();
    startFailed = false;
    if (pending.isEmpty())
    {
        startFailed = true;
        return;
    }
    // Another thread's stream may have begun since the caller saw the sender idle.
    const auto begin = juce::Time::getMillisecondCounter();
    while ((stream = sender.TryLoadAndStart (pending.getData(), pending.getSize(), pendingModel, intervalMs)) == nullptr)
    {
        if (juce::Time::getMillisecondCounter() - begin >= (juce::uint32) kStartWaitMs)
        {
            startFailed = true;
            return;
        }
        // Free again when the stream holding it ends; a refused load with
        // nothing running is looked at again a millisecond later.
        if (auto running = sender.GetRunningStream())
            running->WaitForEnd (juce::jmax (1, kStartWaitMs - (int) (juce::Time::getMillisecondCounter() - begin)));
        else
            juce::Thread::sleep (1);
    }
}

bool MultiMsgStreamSender::WaitForStateChange (int timeoutMs)
{
    if (startFailed)
        return false;
    auto which = stream != nullptr ? stream : sender.GetRunningStream();
    if (which == nullptr)
        return false;
    which->WaitForEnd (timeoutMs);
    return true;
}
