#include "device/MultiMsgStreamSender.h"

int MultiMsgStreamSender::GetState()
{
    const juce::ScopedLock sl (lock);
    if (! started)
        return sender.GetState();
    return stream != nullptr ? stream->GetState() : MULTIMSG_STOPPED;
}

void MultiMsgStreamSender::LoadStream (const void* bytes, size_t size, juce::uint8 model)
{
    const juce::ScopedLock sl (lock);
    if (bytes == nullptr || size == 0)
        loaded.reset();
    else
        loaded.replaceAll (bytes, size);
    modelId = model;
    stream.reset();
    started = false;
}

void MultiMsgStreamSender::Start (int intervalMs)
{
    const juce::ScopedLock sl (lock);
    stream = sender.TryLoadAndStart (loaded.getData(), loaded.getSize(), modelId, intervalMs);
    started = true;
}
