#pragma once
// A device manager with its effect manager and block library on a loopback
// port to the simulated unit, every worker job registered, the unit
// identified; the main window's tick and the message loop (where the
// multi-message sender runs) are played in turn.
#include "ExecutorBench.h"

#include "device/FootControllerJobs.h"
#include "device/Jobs.h"
#include "link/PresetDump.h"
#include "model/BlockLibraryManager.h"
#include "model/EffectManager.h"
#include "sim/LoopbackUnit.h"
#include "support/InstalledIrNamConversion.h"
#include "support/TestSupport.h"

#include <unistd.h>

/** A whole preset dump as the unit sends it, as a paste or download carries it. */
inline juce::MemoryBlock PresetStream (int bank, int slot, int model = 0x11)
{
    const auto words = tk7sim::SyntheticPreset (bank * 128 + slot);
    juce::MemoryBlock data (words.data(), words.size() * sizeof (words[0])); // little-endian host
    juce::MemoryBlock stream;
    BuildPresetDumpStream (stream, bank, slot, data, model);
    return stream;
}

struct LibraryFolders : BlockLibraryConfiguration
{
    juce::File GetBlockLibraryFolder() const override { return temp.dir.getChildFile ("library"); }
    juce::File GetTranslationLogFolder() const override { return temp.dir; }
    tk7test::TempFolder temp;
};

struct OperationBench
{
    OperationBench()
    {
        RegisterFootControllerJobs();
        RegisterStandardDeviceJobs();

        unit.WithState ([] (tk7sim::UnitState& s) {
            s.firmwareMajor = 12;
            s.firmwareMinor = 0;
            s.name = "Operations Unit";
        });
        transport.RefreshDeviceLists (false, false);
        connected = transport.ConnectByNames (portName, portName, false);

        library.SetConfiguration (&folders);
        bench = std::make_unique<DeviceBench> (transport);
        bench->dm->effectManager = &effects;
        bench->dm->blockLibraryManager = &library;
    }

    virtual ~OperationBench() { bench.reset(); }

    OstraDeviceManager& dm() { return *bench->dm; }

    /** One tick of the main window, then the messages it left for the message thread. */
    void Tick()
    {
        bench->harness->Tick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }

    /** Ticks until the operation has ended and left the queue, then once more
        so that its last event is delivered; false when `limitMs` ran out. */
    bool RunToEnd (PresetStateMachine& machine, int limitMs = 60000)
    {
        const auto start = juce::Time::getMillisecondCounter();
        while (machine.active || dm().operationQueue.contains (&machine))
        {
            if ((int) (juce::Time::getMillisecondCounter() - start) > limitMs)
                return false;
            Tick();
        }
        Tick();
        return true;
    }

    /** The identification that the first tick queues, run to its end. */
    bool Identify()
    {
        Tick();
        return RunToEnd (dm().opQueryDeviceVersion) && dm().opQueryDeviceVersion.result == OPERATION_DONE;
    }

    /** As the main window does once the unit is identified: Initialization
        queued and the polling thread started; true once the polled status
        has been taken over. */
    bool StartPolling (int limitMs = 10000)
    {
        dm().RestartPollingThread();
        if (! RunToEnd (dm().opInitialization) || dm().opInitialization.result != OPERATION_DONE)
            return false;
        const auto start = juce::Time::getMillisecondCounter();
        for (;;)
        {
            {
                const juce::ScopedLock sl (dm().statusLock);
                if (dm().statusValid)
                    return true;
            }
            if ((int) (juce::Time::getMillisecondCounter() - start) > limitMs)
                return false;
            Tick();
            juce::Thread::sleep (5);
        }
    }

    /** What the unit was sent after the first `skip` messages. */
    std::vector<std::string> RequestsSince (size_t skip) const
    {
        auto all = DescribeRequests (unit);
        return { all.begin() + (std::ptrdiff_t) std::min (skip, all.size()), all.end() };
    }

    tk7test::InstalledIrNamConversion irNamConversion;
    // Named per process: the identification takes the device-in-use lock,
    // which test binaries running side by side must not share.
    const juce::String portName = "TK7 Steps Loopback " + juce::String ((int) ::getpid());
    tk7sim::SimulatedUnit unit;
    tk7sim::LoopbackUnit endpoint { unit, portName };
    MidiProcessing transport;
    bool connected = false;
    TK7EffectManager effects;
    LibraryFolders folders;
    BlockLibraryManager library;
    std::unique_ptr<DeviceBench> bench;
};
