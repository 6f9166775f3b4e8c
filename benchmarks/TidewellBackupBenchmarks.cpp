// A preset bank backed up through the tool (the chooser's choice, the driver
// and its watcher, the file written and read back) against the simulated unit
// on a pseudo-terminal, answering at once, should take at most 1.15 times the
// same 128 dump requests sent back to back through MidiProcessing::SendMessage,
// each waiting for its reply. Both run over one link, in turns, so that the
// counter "backup_per_requests" compares them under the same load.
#include "link/PresetDump.h"
#include "sim/PtyUnit.h"
#include "skin/ResourceArchive.h"
#include "skin/SkinManager.h"
#include "support/RecordingDialogs.h"
#include "tool/panels/TK7BackupDialog.h"
#include "tool/transfer/TK7Device.h"
#include "tool/window/TidewellDialog.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

namespace
{
struct BackupLink
{
    BackupLink()
    {
        ::setenv ("TK7_EXTRA_SERIAL_PORTS", path.getFullPathName().toRawUTF8(), 1);
        transport.RefreshDeviceLists (true, false);
        connected = transport.ConnectByNames (path.getFullPathName(), path.getFullPathName(), false);
        CurrentModelId = kTK7ModelId;
    }
    ~BackupLink() { ::unsetenv ("TK7_EXTRA_SERIAL_PORTS"); }

    juce::File path = tk7bench::TempPath ("tk7-bench-backup");
    tk7sim::SimulatedUnit unit;
    tk7sim::PtyUnit endpoint { unit, path.getFullPathName() };
    MidiProcessing transport;
    bool connected = false;
};

/** The 128 dump requests of bank A, each sent once the one before has its
    replies, through the transport alone; false when one did not complete. */
bool SendBankRequests (MidiProcessing& transport)
{
    for (int p = 0; p < TK7Device::presetsPerBank; ++p)
    {
        DeviceMessage request (TK7Device::backupRequestTimeoutMs);
        const PRESET_LOCATION location { 0, p, 0 };
        BuildPresetDumpRequest (&request, &location, kTK7ModelId);
        transport.SendMessage (&request);
        while (request.GetState() == MESSAGE_PENDING)
            request.WaitForChange (20);
        if (request.GetState() != MESSAGE_COMPLETE)
            return false;
    }
    return true;
}

bool RunUntil (const std::function<bool()>& done)
{
    const auto end = juce::Time::getMillisecondCounter() + 60000;
    while (! done() && (int) (juce::Time::getMillisecondCounter() - end) < 0)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    return done();
}

/** Each backup writes a new file, as a player's does, not over the last one. */
void ClearFolder (const juce::File& folder)
{
    folder.deleteRecursively();
    folder.createDirectory();
}

SkinManager& ToolSkin()
{
    static SkinManager* skin = [] {
        auto* s = new SkinManager();
        if (auto archive = ResourceArchive::OpenToolArchive())
            ResourceArchive::LoadSkin (s, *archive);
        return s;
    }();
    return *skin;
}
} // namespace

static void BM_BankBackupThroughTheTool (benchmark::State& state)
{
    tk7bench::EnsureFramework();
    tk7test::RecordingDialogs ends; // the end sheet is recorded, not shown
    BackupLink link;
    if (! link.connected)
        return state.SkipWithError ("cannot connect");
    const auto folder = tk7bench::TempPath ("tk7-bench-backups");
    TK7Device device;
    device.CreatePanels (&ToolSkin());
    TidewellDialog window (&link.transport, nullptr, tk7bench::TempPath ("tk7-bench-backup-settings"));
    window.AddDevice (device);
    window.SetEditorPortNames (link.path.getFullPathName(), link.path.getFullPathName());
    window.SelectDeviceByHardwareId (kTK7ModelId, "n/a", "n/a", false);
    if (! RunUntil ([&] { return window.IsIdentityMatched() && window.IsSystemInfoValid(); }))
        return state.SkipWithError ("not identified");
    window.SetSendMode (false);
    window.SaveFolder (false, folder.getFullPathName());
    window.BeginTransfer(); // the chooser, with bank A alone
    auto* chooser = device.GetBackupPanel();
    chooser->SetAllOptions (0);
    chooser->m_bankA->setToggleState (true, juce::dontSendNotification);
    // Once each before measuring: the first exchanges over a new link are slow.
    if (! SendBankRequests (link.transport))
        return state.SkipWithError ("warm-up not complete");
    window.StartBackup();
    if (! RunUntil ([&] { return window.GetBackupRequest() == nullptr; }))
        return state.SkipWithError ("warm-up not complete");
    window.DropPendingResult();
    ClearFolder (folder);

    double backupMs = 0, requestsMs = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        const auto bareStart = juce::Time::getMillisecondCounterHiRes();
        if (! SendBankRequests (link.transport))
            return state.SkipWithError ("dump not complete");
        requestsMs += juce::Time::getMillisecondCounterHiRes() - bareStart;
        state.ResumeTiming();

        const auto start = juce::Time::getMillisecondCounterHiRes();
        window.StartBackup();
        if (! RunUntil ([&] { return window.GetBackupRequest() == nullptr; }) || window.GetResultText() != "Backup complete.")
            return state.SkipWithError ("backup not complete");
        backupMs += juce::Time::getMillisecondCounterHiRes() - start;
        state.PauseTiming();
        window.DropPendingResult();
        ClearFolder (folder);
        state.ResumeTiming();
    }
    state.counters["backup_ms"] = backupMs / (double) state.iterations();
    state.counters["requests_ms"] = requestsMs / (double) state.iterations();
    state.counters["backup_per_requests"] = backupMs / requestsMs;
    folder.deleteRecursively();
}
BENCHMARK (BM_BankBackupThroughTheTool)->UseRealTime()->Unit (benchmark::kMillisecond)->Iterations (5);

static void BM_BankDumpRequestsThroughTheTransport (benchmark::State& state)
{
    tk7bench::EnsureFramework();
    BackupLink link;
    if (! link.connected)
        return state.SkipWithError ("cannot connect");
    for (auto _ : state)
        if (! SendBankRequests (link.transport))
            return state.SkipWithError ("dump not complete");
}
BENCHMARK (BM_BankDumpRequestsThroughTheTransport)->UseRealTime()->Unit (benchmark::kMillisecond)->Iterations (5);
