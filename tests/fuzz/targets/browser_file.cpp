// One file found by the browser's folder scan: the first byte chooses the
// extension (.syx, .ir, .wav, .nam) and the manager mode, the rest is the file.
#include "../FuzzSupport.h"

#include "manager/BrowserWorkerThread.h"
#include "sim/DumpBuilders.h"
#include "sim/IrFixtures.h"

void tk7fuzz::Run (const uint8_t* data, size_t size)
{
    if (size == 0)
        return;
    static const char* const extensions[] = { ".syx", ".ir", ".wav", ".nam" };
    const auto file = ScratchFolder().getChildFile (juce::String ("found") + extensions[data[0] & 3]);
    file.replaceWithData (data + 1, size - 1);
    BrowserWorkerThread worker;
    worker.SetMode ((data[0] >> 2) & 3);
    worker.SetModelId (17);
    worker.SetPaths ({ file.getFullPathName() }, false, (data[0] & 0x10) == 0);
    worker.run();
    juce::OwnedArray<BROWSER_DATA> found;
    worker.TakeResults (found);
}

std::vector<juce::MemoryBlock> tk7fuzz::Seeds()
{
    std::vector<juce::MemoryBlock> seeds;
    auto seed = [&] (uint8_t selector, const void* bytes, size_t size) {
        juce::MemoryBlock b (&selector, 1);
        b.append (bytes, size);
        seeds.push_back (std::move (b));
    };
    juce::MemoryBlock cab, words (2048 * 4, true);
    sim::BuildCabDumpStream (cab, 2048, words, 17);
    seed (0x04, cab.getData(), cab.getSize()); // .syx in the user-cab mode
    const auto raw = tk7sim::MakeRawIrFile ("Seed", std::vector<float> (256, 0.2f), 0);
    seed (0x05, raw.data(), raw.size()); // .ir in the user-cab mode
    const char nam[] = "{\"version\": \"0.5.4\", \"architecture\": \"SlimmableContainer\", \"config\": {}}";
    seed (0x0F, nam, sizeof (nam) - 1); // .nam in the NAM mode
    return seeds;
}
