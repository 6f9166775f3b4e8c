// tk7_sim_unit: the simulated unit as a program on a pseudo-terminal.
//
//   tk7_sim_unit [--link PATH] [--delay MS] [--firmware MAJOR.MINOR] [--name TEXT] [--log PATH] [--user-cabs N]
//   tk7_sim_unit --write-exchange-corpus DIR
//   tk7_sim_unit --write-update-feeds DIR ORIGIN
//
// The second form writes the loopback exchange service's recorded pages and
// their files under DIR and ends. The third writes under DIR the update feeds
// of a service at ORIGIN ("https://127.0.0.1:PORT"): an editor release newer
// than this build and the unit's two-file firmware release; it prints the
// editor's settings that point at them, one "NAME VALUE" line each, and ends.
//
// The unit holds the demonstration's presets. With --log, every generic request
// is written to the file as it is answered, one line each: milliseconds since
// the start, sub-function, effect id, parameter id, the value as a float and as
// its 32-bit word in hex, and the first data byte (-1 without data); and every
// preset the editor writes, stored or to the edit buffer, as "<ms> W preset N"
// or "<ms> W edit-buffer N" (N: the current preset); every store of the
// current preset (a save) as "<ms> W store N"; every cab kept as
// "<ms> W cab N" (its number, bank * 1024 + slot); and every firmware or
// data update programmed as "<ms> W firmware N" or "<ms> W data-update N"
// (N: how many of that kind so far); and every restart after a firmware
// install, once the unit is back, as "<ms> W restart N".
//
// Prints "PORT <path>" once the terminal is ready (the link path when one is
// given, else the terminal's own path) and runs until it is terminated or the
// process that started it ends. Point TK7_EXTRA_SERIAL_PORTS at the path so the
// editor lists it.
#include "sim/DemoUnit.h"
#include "sim/ExchangeCorpus.h"
#include "sim/PtyUnit.h"
#include "sim/SimReleases.h"

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace
{
volatile std::sig_atomic_t stopRequested = 0;
void OnSignal (int) { stopRequested = 1; }

int Usage()
{
    std::fprintf (stderr, "usage: tk7_sim_unit [--link PATH] [--delay MS] [--firmware MAJOR.MINOR] [--name TEXT] [--log PATH] [--user-cabs N]\n"
                          "       tk7_sim_unit --write-exchange-corpus DIR\n"
                          "       tk7_sim_unit --write-update-feeds DIR ORIGIN\n");
    return 2;
}

int WriteUpdateFeeds (const juce::String& dir, const juce::String& origin)
{
    if (! origin.startsWith ("https://"))
        return Usage();
    if (! tk7sim::WriteUpdateFeeds (juce::File::getCurrentWorkingDirectory().getChildFile (dir), origin))
    {
        std::fprintf (stderr, "tk7_sim_unit: cannot write the update feeds under %s\n", dir.toRawUTF8());
        return 1;
    }
    const auto settings = tk7sim::FeedSettingsFor (origin);
    std::printf ("UPDATE_FEED_BASE %s\nFIRMWARE_FEED_URL %s\n", settings.feedBase.toRawUTF8(), settings.firmwareFeedUrl.toRawUTF8());
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    juce::String link, name, logPath;
    int delay = 0, major = -1, minor = -1, userCabs = -1;
    if (argc == 4 && juce::String (argv[1]) == "--write-update-feeds")
        return WriteUpdateFeeds (argv[2], argv[3]);
    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);
        if (i + 1 >= argc)
            return Usage();
        const juce::String value (argv[++i]);
        if (arg == "--link")
            link = value;
        else if (arg == "--delay")
            delay = value.getIntValue();
        else if (arg == "--firmware" && value.containsChar ('.'))
        {
            major = value.upToFirstOccurrenceOf (".", false, false).getIntValue();
            minor = value.fromFirstOccurrenceOf (".", false, false).getIntValue();
        }
        else if (arg == "--name")
            name = value;
        else if (arg == "--log")
            logPath = value;
        else if (arg == "--write-exchange-corpus")
            return tk7sim::WriteExchangeCorpus (juce::File::getCurrentWorkingDirectory().getChildFile (value)) ? 0 : 1;
        else if (arg == "--user-cabs" && value.getIntValue() > 0 && value.getIntValue() <= 1024)
            userCabs = value.getIntValue(); // the slots of the user bank (the manager shows a full bank of 1024)
        else
            return Usage();
    }

    std::signal (SIGTERM, OnSignal);
    std::signal (SIGINT, OnSignal);

    std::FILE* log = nullptr;
    if (logPath.isNotEmpty() && (log = std::fopen (logPath.toRawUTF8(), "w")) == nullptr)
    {
        std::fprintf (stderr, "tk7_sim_unit: cannot write %s\n", logPath.toRawUTF8());
        return 1;
    }
    const auto started = juce::Time::getMillisecondCounterHiRes();

    tk7sim::SimulatedUnit unit;
    // It serves for as long as the editor runs: a log of every message would grow without end.
    unit.KeepMessageLog (false);
    unit.WithState ([&] (tk7sim::UnitState& s) {
        tk7sim::SeedDemonstration (s);
        if (log != nullptr)
            s.afterGeneric = [log, started] (const tk7sim::Generic& q) {
                std::fprintf (log, "%.1f %u %u %u %g %08x %d\n", juce::Time::getMillisecondCounterHiRes() - started, q.subFunction,
                              q.effect, q.parameter, (double) tk7sim::BitsFloat (q.value), q.value,
                              q.data.empty() ? -1 : (int) q.data[0]);
                std::fflush (log);
            };
        if (major >= 0)
        {
            s.firmwareMajor = (uint8_t) major;
            s.firmwareMinor = (uint8_t) minor;
        }
        if (name.isNotEmpty())
            s.name = name.toStdString();
        if (userCabs > 0)
            s.systemInfo[2] = (uint16_t) userCabs;
        // User and scratchpad cabs of every resolution, so that cab pages show all three.
        tk7sim::SeedCabResolutions (s);
        // Levels for the meters and the leveling window of a demonstration.
        s.meters.levels = { { 0, 0.35f }, { 2, 0.5f }, { 3, 0.45f }, { 4, 0.6f }, { 5, 0.55f }, { 6, 0.2f }, { 7, 0.2f },
                            { 16, 0.3f }, { 17, 0.3f }, { 20, 0.6f }, { 21, 0.55f } };
        for (uint32_t output : { 42u, 43u })
        {
            s.parameters[{ output, 16 }] = 0.5f;  // left level
            s.parameters[{ output, 17 }] = 0.45f; // right level
            s.parameters[{ output, 12 }] = 0.5f;  // output level
        }
    });

    tk7sim::PtyUnit endpoint (unit, link);
    if (! endpoint.IsOpen())
    {
        std::fprintf (stderr, "tk7_sim_unit: cannot open a pseudo-terminal\n");
        return 1;
    }
    endpoint.SetReplyDelay (delay);
    std::printf ("PORT %s\n", endpoint.GetPortPath().toRawUTF8());
    std::fflush (stdout);

    // The presets the editor wrote (stored or to the edit buffer) go to the
    // log as they land, as lines that begin "<ms> W".
    size_t writtenSeen = 0, storesSeen = 0, cabsSeen = 0;
    int firmwareSeen = 0, dataSeen = 0, restartsSeen = 0;
    std::vector<uint16_t> editBufferSeen;
    const auto logWrites = [&] (tk7sim::UnitState& s) {
        const auto now = juce::Time::getMillisecondCounterHiRes() - started;
        for (; writtenSeen < s.writtenPresets.size(); ++writtenSeen)
            std::fprintf (log, "%.1f W preset %d\n", now, s.writtenPresets[writtenSeen]);
        if (! s.editBuffer.empty() && s.editBuffer != editBufferSeen)
            std::fprintf (log, "%.1f W edit-buffer %d\n", now, s.currentPreset);
        editBufferSeen = s.editBuffer;
        for (; storesSeen < s.storedNumbers.size(); ++storesSeen)
            std::fprintf (log, "%.1f W store %d\n", now, s.storedNumbers[storesSeen]);
        for (; cabsSeen < s.writtenCabs.size(); ++cabsSeen)
            std::fprintf (log, "%.1f W cab %d\n", now, s.writtenCabs[cabsSeen]);
        while (firmwareSeen < s.updates.firmwareInstalls)
            std::fprintf (log, "%.1f W firmware %d\n", now, ++firmwareSeen);
        while (dataSeen < s.updates.dataUpdates)
            std::fprintf (log, "%.1f W data-update %d\n", now, ++dataSeen);
        while (restartsSeen < s.updates.restarts)
            std::fprintf (log, "%.1f W restart %d\n", now, ++restartsSeen);
        std::fflush (log);
    };
    const auto parent = ::getppid();
    while (stopRequested == 0 && ::getppid() == parent)
    {
        ::usleep (50 * 1000);
        if (log != nullptr)
            unit.WithState (logWrites);
    }
    unit.WithState ([] (tk7sim::UnitState& s) { s.afterGeneric = nullptr; });
    if (log != nullptr)
        std::fclose (log);
    return 0;
}
