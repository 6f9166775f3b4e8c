// The libFuzzer entry points around a target's Run and Seeds.
//
// With TK7_FUZZ_WRITE_SEEDS set to a folder, the target writes its seeds there
// (one file each) and exits; scripts/fuzz.sh starts every corpus that way.
#include "FuzzSupport.h"

#include "skin/DialogService.h"
#include "skin/ResourceArchive.h"

#include <cstdlib>
#include <unistd.h>

namespace
{
/** Dialogs are answered at once and shown nowhere. */
class QuietDialogs : public DialogService
{
public:
    void ShowAlertAsync (juce::MessageBoxIconType, const juce::String&, const juce::String&) override {}
    bool AskOkCancel (juce::MessageBoxIconType, const juce::String&, const juce::String&) override { return false; }
};
} // namespace

namespace tk7fuzz
{
juce::File ScratchFolder()
{
    static const juce::File folder = []
    {
        auto f = juce::File::getSpecialLocation (juce::File::tempDirectory)
                     .getChildFile ("tk7-fuzz-" + juce::String ((int) getpid()));
        f.deleteRecursively();
        f.createDirectory();
        return f;
    }();
    return folder;
}

juce::MemoryBlock ZipOf (const std::vector<std::pair<juce::String, juce::MemoryBlock>>& entries)
{
    juce::ZipFile::Builder builder;
    for (auto& [name, data] : entries)
        builder.addEntry (data.isEmpty() ? new juce::MemoryInputStream (nullptr, 0, false)   // an empty block cannot be copied
                                         : new juce::MemoryInputStream (data, true),
                          0, name, juce::Time (2024, 0, 1, 0, 0));

    juce::MemoryOutputStream out;
    builder.writeToStream (out, nullptr);
    return out.getMemoryBlock();
}

juce::MemoryBlock EmbeddedEntry (const juce::String& name, bool tool)
{
    auto archive = tool ? ResourceArchive::OpenToolArchive() : ResourceArchive::OpenEditorArchive();
    return ResourceArchive::ReadEntry (*archive, name);
}
} // namespace tk7fuzz

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // Settings, caches and language files go to a folder of this run.
    setenv ("HOME", tk7fuzz::ScratchFolder().getFullPathName().toRawUTF8(), 1);

    // Never torn down: the process ends by exit() from inside libFuzzer, and
    // the framework's shutdown does not survive the order of exit handlers.
    new juce::ScopedJuceInitialiser_GUI();
    static QuietDialogs dialogs;
    DialogService::Install (&dialogs);

    if (const char* seedFolder = std::getenv ("TK7_FUZZ_WRITE_SEEDS"))
    {
        juce::File folder (juce::String::fromUTF8 (seedFolder));
        folder.createDirectory();
        int n = 0;
        for (auto& seed : tk7fuzz::Seeds())
            folder.getChildFile ("seed-" + juce::String (n++)).replaceWithData (seed.getData(), seed.getSize());
        std::_Exit (0);
    }

    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    tk7fuzz::Run (data, size);
    return 0;
}
