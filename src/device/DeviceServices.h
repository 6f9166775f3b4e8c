#pragma once
// What the device manager needs of the parts of the application around it.
// Each is a small interface that its owner implements, so the device manager
// can be built and tested on its own.
#include <juce_core/juce_core.h>

class BlockLibraryManager;
class EffectManager;
class OstraGlobalConfiguration;
class PresetTranslatorOstra;
class DeviceMessage;
class SysExMultiMsgTimer;

/** The sending side of the device transport, as the device manager uses it. */
class DeviceTransport
{
public:
    virtual ~DeviceTransport() = default;
    /** Queues a request; the caller keeps ownership. */
    virtual void SendMessage (DeviceMessage* message) = 0;
    /** Takes a request back while the transport's thread is not running. */
    virtual bool TryRemoveMessage (DeviceMessage* message) = 0;
    virtual bool IsCommPaused() = 0;
    /** The transport's multi-message sender, or null. */
    virtual SysExMultiMsgTimer* GetMultiMsgTimer() = 0;
};

/** The process-wide objects the device manager copies at construction; a null
    pointer stands for an object that does not exist. */
struct OstraDeviceContext
{
    DeviceTransport* transport = nullptr;
    BlockLibraryManager* blockLibraryManager = nullptr;
    EffectManager* effectManager = nullptr;
    OstraGlobalConfiguration* configuration = nullptr;
    PresetTranslatorOstra* presetTranslator = nullptr;
};

/** The progress bar the step executor shows while an operation runs. The main
    content hands one over; it may be absent. */
class OperationProgressDisplay
{
public:
    virtual ~OperationProgressDisplay() = default;
    virtual void SetProgressValue (double value) = 0;
    virtual void SetDisplayText (const juce::String& text) = 0;
    virtual void SetShown (bool shown) = 0;
};

/** The wait cursor of the application's look-and-feel, shown while an
    operation that asks for it runs. */
class OperationHost
{
public:
    virtual ~OperationHost() = default;
    virtual void SetWaitCursor (bool waiting) = 0;
};
