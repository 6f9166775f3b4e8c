#pragma once
// What the device manager's bundle steps need of the bundle thread, the worker
// that reads a preset with its IRs and NAM models into a bundle, or writes one
// into the unit. The thread itself belongs with the preset files and bundles;
// it registers its maker here, and the bundle steps create one thread per
// step through it.
#include "device/PresetBundle.h"
#include "link/DeviceIdentity.h"

#include <juce_core/juce_core.h>

#include <memory>

class OstraDeviceManager;

/** Implemented by the bundle thread object (a juce::Thread) next to its thread. */
class PresetBundleThreadInterface
{
public:
    virtual ~PresetBundleThreadInterface() = default;

    /** Copies the bundle into the thread and starts writing it; nothing while it runs. */
    virtual void StartImport (const PRESET_BUNDLE& source) = 0;
    /** Empties the thread's bundle and starts reading one; nothing while it runs. */
    virtual void StartExport() = 0;
    /** The progress text; empty while the thread does not run. */
    virtual void GetProgressText (juce::String& out) const = 0;
    /** The bundle an export read; only after the thread has ended. */
    virtual const PRESET_BUNDLE& GetBundle() const = 0;
    /** Only after the thread has ended: whether every read or write it tried
        succeeded. A failed run ends its operation as failed, and a failed
        export's bundle is not taken. */
    virtual bool Succeeded() const { return true; }
};

/** Makes a bundle thread for the device manager and the unit's identity: a
    juce::Thread that also implements PresetBundleThreadInterface. */
using PresetBundleThreadMaker = std::unique_ptr<juce::Thread> (*) (OstraDeviceManager& dm, const DEVICE_INFO& identity);

/** Sets (or with null removes) the maker for the whole process. */
void SetPresetBundleThreadMaker (PresetBundleThreadMaker maker);

/** A new bundle thread, or null when no maker is set. */
std::unique_ptr<juce::Thread> CreatePresetBundleThread (OstraDeviceManager& dm, const DEVICE_INFO& identity);
