#pragma once
// What the step actions of device operations remember between the executor's
// calls. The actions themselves are listed by step id in
// OstraDeviceManager::FindStepAction; those beyond the executor's own are in
// the StepActions*.cpp files (see StepActionsInternal.h).
#include <cstdint>
#include <memory>

class MultiMsgStream;

struct STEP_ACTION_STATE
{
    /** The channel entry of the set-channel step in flight, sent again when
        its request timed out: the operation run it belongs to and the retry
        count when it was sent. */
    int64_t channelEntry = 0;
    bool channelEntryPending = false;
    const void* channelOperation = nullptr;
    uint32_t channelQueuedTime = 0;
    uint8_t channelRetriesAtSend = 0;
    /** The stream the running operation's stream step started, until its check has seen its end. */
    std::shared_ptr<const MultiMsgStream> stream;
};
