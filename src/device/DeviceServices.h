#pragma once
// What the device manager needs of the parts of the application around it.
// Each is a small interface that its owner implements, so the device manager
// can be built and tested on its own.
#include "skin/OperationServices.h"

#include <juce_core/juce_core.h>

class MidiProcessing;
class BlockLibraryManager;
class EffectLayoutManager;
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
    /** The effect-page layout model (the manager's amp-channel job reads its pages). */
    EffectLayoutManager* layoutManager = nullptr;
    /** The family's preset translator (any translator of the family will do). */
    PresetTranslator* presetTranslator = nullptr;
};
