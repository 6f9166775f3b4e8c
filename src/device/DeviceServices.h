#pragma once
// What the device manager needs of the parts of the application around it.
// Each is a small interface that its owner implements, so the device manager
// can be built and tested on its own.
#include <juce_core/juce_core.h>

class MidiProcessing;
class BlockLibraryManager;
class EffectManager;
class OstraGlobalConfiguration;
class PresetTranslator;

/** The process-wide objects the device manager copies at construction; a null
    pointer stands for an object that does not exist. */
struct OstraDeviceContext
{
    MidiProcessing* transport = nullptr;
    BlockLibraryManager* blockLibraryManager = nullptr;
    EffectManager* effectManager = nullptr;
    OstraGlobalConfiguration* configuration = nullptr;
    /** The family's preset translator (any translator of the family will do). */
    PresetTranslator* presetTranslator = nullptr;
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
