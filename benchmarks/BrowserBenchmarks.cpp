// The browser's folder scan and list: a tree of 10,000 files in nested
// folders scanned in the cab mode against `find` reading the same files, the
// message thread's 33 ms timer during the scan against the idle process,
// collecting 10,000 entries against handing their rows to the list alone,
// and Sort by Date against reading the modification times once.
#include "BenchSupport.h"
#include "device/OstraGlobalConfiguration.h"
#include "manager/BrowserChooserDlg.h"
#include "manager/BrowserListComponent.h"
#include "sim/DumpBuilders.h"
#include "sim/IrFixtures.h"
#include "skin/LocalizedText.h"
#include "skin/ResourceArchive.h"
#include "skin/SkinManager.h"
#include "widgets/OrnScrollableListCtrl.h"

#include <benchmark/benchmark.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace
{
// Measures the browser's work against a plainer way of doing the same thing in the same run, so
// the limits are ratios and not absolute times. A tree of generated files on disk feeds the scan
// and the sort, while the collecting benchmark uses entries made in memory. BrowserBench wires a
// scan dialog and a list pane over one skin, and each benchmark drives them directly, keeping its
// own millisecond totals beside the library's timing. After the loop the totals become counters,
// and a ratio over its limit is reported through SkipWithError.
constexpr int kTreeFiles = 10000;
constexpr int kTimerMs = 33;

/** The tree, written once per run: 20 folders of 5 sub-folders of 100 files,
    a quarter each IR SysEx, raw IR, WAV and files the patterns leave out. */
const juce::File& Tree()
{
    // The folder has a fixed name and is left on disk, so a later process finds it and skips the
    // writing. A change to the layout or the file contents shows only after an existing folder is
    // deleted.
    static const juce::File root = [] {
        auto dir = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("tk7-browser-bench-tree");
        if (dir.getChildFile ("done").existsAsFile())
            return dir;
        // Without the marker the folder may hold a half-written tree from an interrupted run, so
        // it is built again from nothing.
        dir.deleteRecursively();
        juce::MemoryBlock cab, words (2048 * 4, true);
        sim::BuildCabDumpStream (cab, 2048, words, 17);
        const auto raw = tk7sim::MakeRawIrFile ("Bench IR", std::vector<float> (2048, 0.1f), 0);
        juce::MemoryBlock wavBytes;
        {
            // The inner scope matters: the writer owns the stream, and only its destruction
            // completes the WAV header and trims wavBytes to the bytes written. Reading wavBytes
            // before the closing brace would give an unfinished file.
            juce::WavAudioFormat wav;
            std::unique_ptr<juce::AudioFormatWriter> w (wav.createWriterFor (new juce::MemoryOutputStream (wavBytes, false),
                                                                              48000.0, 1, 24, {}, 0));
            juce::AudioBuffer<float> buffer (1, 2048);
            buffer.clear();
            w->writeFromAudioSampleBuffer (buffer, 0, 2048);
        }
        // n runs on across the folders, 20 * 5 * 100 = 10,000 in all, so names are unique in the
        // whole tree and each folder gets 25 of each type. bank0/set1 starts at file100, and
        // file101 there is an .ir because 101 % 4 is 1.
        int n = 0;
        for (int a = 0; a < 20; ++a)
            for (int b = 0; b < 5; ++b)
            {
                auto folder = dir.getChildFile ("bank" + juce::String (a)).getChildFile ("set" + juce::String (b));
                folder.createDirectory();
                for (int i = 0; i < 100; ++i, ++n)
                {
                    const auto name = "file" + juce::String (n);
                    switch (n % 4)
                    {
                        case 0: folder.getChildFile (name + ".syx").replaceWithData (cab.getData(), cab.getSize()); break;
                        case 1: folder.getChildFile (name + ".ir").replaceWithData (raw.data(), raw.size()); break;
                        case 2: folder.getChildFile (name + ".wav").replaceWithData (wavBytes.getData(), wavBytes.getSize()); break;
                        default: folder.getChildFile (name + ".txt").replaceWithText ("not for the browser"); break;
                    }
                }
            }
        // Created last, since its presence vouches for every file before it.
        dir.getChildFile ("done").create();
        return dir;
    }();
    return root;
}

/** `find <tree> -type f` with the cab mode's patterns, each file read by cat, output dropped. */
double FindAndCatMs()
{
    // The clock starts before Tree() is evaluated below, so the caller must have built the tree
    // already or its writing would be counted.
    const auto start = juce::Time::getMillisecondCounterHiRes();
    juce::ChildProcess find;
    find.start (juce::StringArray { "find", Tree().getFullPathName(), "-type", "f", "(", "-iname", "*.syx", "-o", "-iname",
                                    "*.wav", "-o", "-iname", "*.ir", ")", "-exec", "cat", "{}", "+" },
                juce::ChildProcess::wantStdOut);
    std::vector<char> sink (1 << 16);
    // The output has to be drained until the pipe ends, or cat would block once the pipe is full
    // and never finish.
    while (find.readProcessOutput (sink.data(), (int) sink.size()) > 0)
    {
    }
    find.waitForProcessToFinish (60000);
    return juce::Time::getMillisecondCounterHiRes() - start;
}

/** Records the longest gap between the callbacks of a 33 ms timer. */
struct GapTimer : juce::Timer
{
    // A gap needs two callbacks: the first after Begin only sets `last`. Callbacks at 100, 133 and
    // 190 ms give gaps of 33 and 57, so `longest` is 57. A wait still open when the timer stops is
    // not counted.
    void timerCallback() override
    {
        const auto now = juce::Time::getMillisecondCounterHiRes();
        if (last > 0.0)
            longest = juce::jmax (longest, now - last);
        last = now;
    }
    // Clearing `last` keeps the time between two phases from counting as a gap of the new one.
    void Begin()
    {
        last = 0.0;
        longest = 0.0;
        startTimer (kTimerMs);
    }
    double last = 0.0, longest = 0.0;
};

// Returns on the condition or on the time limit without saying which, so callers must check the
// outcome themselves. The condition is tested between slices of about 2 ms.
template <typename Done>
void RunLoopUntil (Done done, int limitMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) limitMs;
    while (! done() && juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
}

struct BrowserBench
{
    BrowserBench()
    {
        tk7bench::EnsureFramework();
        auto zip = ResourceArchive::OpenEditorArchive();
        ResourceArchive::LoadSkin (&skin, *zip);
        texts.SetLanguageFolder (juce::File::getSpecialLocation (juce::File::tempDirectory));
        texts.SetLanguage (1);
        texts.SetTables (kMessageKeyTable, kMessageTextTable);
        dialog = std::make_unique<BrowserChooserDlg> (&texts, &config, &skin);
        pane = std::make_unique<BrowserListComponent> (&texts, &config);
        pane->InitializeSkinComponents (&skin);
        pane->setSize (320, 760);
        pane->m_scanDialog = dialog.get();
        pane->m_mode = BrowserModeUserCabs;
    }

    // The dialog and the pane hold pointers to the three members above them, and the pane one to
    // the dialog. Declared in this order, they are destroyed first, the pane before the dialog.
    SkinManager skin;
    LocalizedText texts;
    TK7GlobalConfiguration config;
    std::unique_ptr<BrowserChooserDlg> dialog;
    std::unique_ptr<BrowserListComponent> pane;
};

void BrowserScanAgainstFind (benchmark::State& state)
{
    BrowserBench bench;
    DEVICE_INFO device;
    device.modelId = 17;
    // Builds the tree before anything is timed.
    Tree();
    GapTimer gaps;
    double scanMs = 0.0, findMs = 0.0, idleGap = 0.0, scanGap = 0.0;
    int found = 0;
    for (auto _ : state)
    {
        findMs += FindAndCatMs();

        gaps.Begin();
        // The condition is never true, so the loop idles for the full 1.5 s, about 45 timer
        // periods, to find this machine's own worst gap.
        RunLoopUntil ([] { return false; }, 1500);
        idleGap = juce::jmax (idleGap, gaps.longest);

        const auto start = juce::Time::getMillisecondCounterHiRes();
        gaps.Begin();
        bench.dialog->StartScan (device, 17, BrowserModeUserCabs, { Tree().getFullPathName() }, true, false);
        // The scan counts as over only when the dialog's timer has stopped as well as the
        // scanning.
        RunLoopUntil ([&] { return ! bench.dialog->IsScanning() && ! bench.dialog->isTimerRunning(); }, 120000);
        scanMs += juce::Time::getMillisecondCounterHiRes() - start;
        scanGap = juce::jmax (scanGap, gaps.longest);
        gaps.stopTimer();
        found = bench.dialog->GetResults().size();
        // Emptied so that the next iteration's count starts from zero.
        bench.dialog->ClearResults();
    }
    const auto n = (double) state.iterations();
    state.counters["scan_ms"] = scanMs / n;
    state.counters["find_ms"] = findMs / n;
    state.counters["scan_per_find"] = scanMs / findMs;
    // Both gaps are the worst over all iterations, unlike the times above, which are means.
    state.counters["timer_gap_idle_ms"] = idleGap;
    state.counters["timer_gap_scan_ms"] = scanGap;
    state.counters["entries"] = found;
    // A quarter of the tree is .txt, so 7,500 entries are expected. This is checked first because
    // the time of an incomplete scan says nothing.
    if (found != kTreeFiles * 3 / 4)
        state.SkipWithError ("the scan did not find every IR and WAV");
    else if (scanMs > 2.0 * findMs)
        state.SkipWithError ("the scan took more than twice what find and cat take");
    else if (scanGap > 1.5 * idleGap)
        state.SkipWithError ("the 33 ms timer waited longer during the scan than 1.5 times its idle gap");
}
BENCHMARK (BrowserScanAgainstFind)->Unit (benchmark::kMillisecond)->Iterations (2);

// Makes kTreeFiles entries owned by the returned array, with paths into the tree only when asked
// for.
juce::OwnedArray<BROWSER_DATA> MakeEntries (bool withPaths)
{
    juce::OwnedArray<BROWSER_DATA> out;
    juce::Array<juce::File> files;
    // The walk also meets the "done" marker, 10,001 files in all, so one file in iteration order
    // goes unused.
    if (withPaths)
        for (const auto& e : juce::RangedDirectoryIterator (Tree(), true, "*", juce::File::findFiles))
            files.add (e.getFile());
    for (int i = 0; i < kTreeFiles; ++i)
    {
        auto* e = out.add (new BROWSER_DATA());
        // 7919 shares no factor with 10,000, so every number comes up once but out of order: 0,
        // 7919, 5838 and so on.
        e->name = "Entry " + juce::String ((i * 7919) % kTreeFiles);
        e->kind = BrowserKindCab;
        e->sequenceId = i;
        if (withPaths && i < files.size())
            e->path = files[i].getFullPathName();
    }
    return out;
}

void BrowserCollectAgainstSetItems (benchmark::State& state)
{
    BrowserBench bench;
    // The rows the pane builds, handed to a list of the same skin alone.
    auto entries = MakeEntries (false);
    // Lets the pane build its rows once, then copies each cell's item. `rows` owns the copies and
    // `items` only points at them, so they outlast the pane's own rows, which are removed before
    // the loop.
    bench.pane->GetEntries (BrowserModeUserCabs).addCopiesOf (entries);
    bench.pane->RebuildList (0);
    juce::OwnedArray<SLC_ITEM> rows;
    juce::Array<SLC_ITEM*> items;
    for (int i = 0; i < bench.pane->GetList()->GetCellCount(); ++i)
        items.add (rows.add (new SLC_ITEM (bench.pane->GetList()->GetCell (i)->m_item)));
    bench.pane->RemoveEntries (true);
    double collectMs = 0.0, setItemsMs = 0.0;
    for (auto _ : state)
    {
        state.PauseTiming();
        // The dialog gets fresh copies, untimed, so `entries` stays intact for the next iteration.
        for (auto* e : entries)
            bench.dialog->GetResults().add (new BROWSER_DATA (*e));
        state.ResumeTiming();
        auto start = juce::Time::getMillisecondCounterHiRes();
        bench.pane->CollectScanResults();
        collectMs += juce::Time::getMillisecondCounterHiRes() - start;
        start = juce::Time::getMillisecondCounterHiRes();
        // Also inside the library's timing, so the reported time is the sum of both steps and only
        // the counters tell them apart.
        bench.pane->GetList()->SetItems (items);
        setItemsMs += juce::Time::getMillisecondCounterHiRes() - start;
    }
    state.counters["collect_ms"] = collectMs / (double) state.iterations();
    state.counters["set_items_ms"] = setItemsMs / (double) state.iterations();
    state.counters["collect_per_set_items"] = collectMs / setItemsMs;
    if (collectMs > 2.0 * setItemsMs)
        state.SkipWithError ("collecting took more than twice handing the rows to the list");
}
BENCHMARK (BrowserCollectAgainstSetItems)->Unit (benchmark::kMillisecond)->Iterations (5);

void BrowserSortByDateAgainstReadingTimes (benchmark::State& state)
{
    BrowserBench bench;
    auto entries = MakeEntries (true);
    double sortMs = 0.0, readMs = 0.0;
    for (auto _ : state)
    {
        auto start = juce::Time::getMillisecondCounterHiRes();
        juce::int64 sum = 0;
        for (auto* e : entries)
            sum += juce::File (e->path).getLastModificationTime().toMilliseconds();
        // Keeps the compiler from dropping the reads, whose sum is otherwise unused.
        benchmark::DoNotOptimize (sum);
        readMs += juce::Time::getMillisecondCounterHiRes() - start;
        start = juce::Time::getMillisecondCounterHiRes();
        bench.pane->SortEntries (entries, BrowserListComponent::sortByDate);
        sortMs += juce::Time::getMillisecondCounterHiRes() - start;
        state.PauseTiming();
        // Puts the entries in another order, untimed, so that the next date sort does not start
        // from a list already sorted by date.
        bench.pane->SortEntries (entries, BrowserListComponent::sortByOrderAdded);
        state.ResumeTiming();
    }
    state.counters["sort_ms"] = sortMs / (double) state.iterations();
    state.counters["read_times_ms"] = readMs / (double) state.iterations();
    state.counters["sort_per_read"] = sortMs / readMs;
    // Both totals cover the same number of iterations, so their ratio equals that of the means.
    if (sortMs > 1.5 * readMs)
        state.SkipWithError ("Sort by Date took more than 1.5 times reading the times once");
}
BENCHMARK (BrowserSortByDateAgainstReadingTimes)->Unit (benchmark::kMillisecond)->Iterations (5);
} // namespace
