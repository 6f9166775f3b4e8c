#pragma once
// Queuing a device operation from a command: once, with its arguments.
#include "device/OstraDeviceManager.h"

#include <utility>

namespace commands
{
/** Queues an operation unless it is already pending, then fills in its
    arguments (queuing resets them). False when nothing was queued. */
template <typename Fill>
bool Queue (OstraDeviceManager* dm, PresetStateMachine OstraDeviceManager::*op, Fill&& fill)
{
    if (dm == nullptr || (dm->*op).active)
        return false;
    dm->PushOperation (&(dm->*op));
    std::forward<Fill> (fill) (dm->*op);
    return true;
}
} // namespace commands
