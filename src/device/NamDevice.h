#pragma once
// How the NAM parts of the application (the NAM widgets, the manager's NAM
// mode, the NAM import) reach the unit's store of NAM models: the models on
// the unit, sending a model to it and the progress of that transfer. The
// device manager implements it.
#include "device/DeviceRecords.h"

#include <juce_core/juce_core.h>

#include <cstdint>

struct NAM_MODEL;

namespace ORN_NAM
{
class NamDevice
{
public:
    virtual ~NamDevice() = default;

    virtual bool IsDeviceConnected() = 0;
    virtual int32_t NamDeviceQueryA() { return 0; }
    virtual int32_t NamDeviceQueryB() { return 0; }
    /** The model id byte of the identified unit. */
    virtual uint8_t GetModelId() = 0;
    /** A model of the list, or the pending one at index = count; false otherwise. */
    virtual bool GetNamModel (int32_t index, NAM_METADATA& out) = 0;
    /** The list of models (without the pending one). */
    virtual void CopyNamModels (juce::Array<NAM_METADATA>& out) = 0;
    /** Queues a whole SysEx stream to be sent to the unit; false when it is empty
        or a download is already under way. */
    virtual bool QueueSysexDownload (const juce::MemoryBlock& data) = 0;
    virtual bool QueueRefreshNamModels() = 0;
    virtual bool IsDownloadActive() = 0;
    /** 0 to 1. */
    virtual double GetDownloadProgress() = 0;
    virtual void SetNamOption (bool on) = 0;
    virtual bool IsNamSupported() { return false; }
    /** Whether the manager may import and audition NAM files from the computer. */
    virtual bool AllowsManagerNamFiles() { return false; }
    virtual bool SendNamModel (const NAM_MODEL& model) = 0;
    virtual bool SendNamFile (const juce::File& file, int32_t& status) = 0;
    virtual bool SendNamSysex (const juce::MemoryBlock& data) = 0;
    virtual bool SetPendingNamModel (const NAM_METADATA& entry) = 0;
};
} // namespace ORN_NAM
