#pragma once
// The manager thread of the edited model: its job 8 soft-resets every channel
// of each preset's first amp block and stores the preset.
#include "manager/KorManageThread.h"

class OstraDeviceManager;

class TK7KorManageThread : public KorManageThread
{
public:
    TK7KorManageThread (const DeviceThreadContext& context, const DEVICE_INFO& identity);
    ~TK7KorManageThread() override;

    /** Per preset: select it, read its amp block's record, soft-reset each
        channel, select the channel that was current again and store. A
        preset is done only when every channel was reset and it was stored;
        a channel that failed is left as it was and the others are stored. */
    void RunAmpSoftReset() override;

private:
    bool SoftResetPreset (int index, int count, int32_t preset);
};

/** The manager thread the edited model's manager window runs its jobs on,
    with the device manager's objects and the unit's identity. */
std::unique_ptr<KorManageThread> MakeTK7KorManageThread (OstraDeviceManager& manager, const DEVICE_INFO& identity);
