// A downloaded firmware archive held in memory: its central directory, the
// extraction of an entry and every check an entry must pass.
#include "../FuzzSupport.h"

#include "link/SysExFraming.h"
#include "tool/core/twFirmwareArchive.h"

#include <juce_cryptography/juce_cryptography.h>

// Takes the same bytes as an archive and as bare SysEx, then extracts entries by fixed names and
// by the names the directory gave. No result is compared; every call only has to return.
void tk7fuzz::Run (const uint8_t* data, size_t size)
{
    const juce::MemoryBlock archive (data, size);
    std::vector<twFirmwareArchive::Entry> entries;
    (void) twFirmwareArchive::ReadCentralDirectory (data, size, entries);
    (void) twFirmwareArchive::IsValidSysEx (data, size);

    juce::MemoryBlock out;
    // These names are tried even when the directory could not be read, so the extraction has to
    // refuse a broken archive by itself.
    for (const auto* name : { "TK7/main.syx", "TK7/notes.pdf", "main.syx" })
        (void) twFirmwareArchive::ExtractChecked (archive, name, out);
    // Names found in the input reach entries that the fixed list would miss, including odd or
    // repeated ones.
    for (const auto& entry : entries)
        (void) twFirmwareArchive::ExtractChecked (archive, entry.name, out);
}

std::vector<juce::MemoryBlock> tk7fuzz::Seeds()
{
    juce::MemoryBlock syx;
    for (int i = 0; i < 3; ++i)
    {
        const juce::uint8 payload[] = { (juce::uint8) i, 0x01, 0x02 };
        juce::MidiMessage m;
        BuildSysEx (m, 0x7D, payload, (int) sizeof (payload), 17);
        syx.append (m.getRawData(), (size_t) m.getRawDataSize());
    }
    const auto digest = juce::SHA256 (syx).toHexString();
    const juce::MemoryBlock digestFile (digest.toRawUTF8(), digest.getNumBytesAsUTF8());
    const juce::MemoryBlock notes ("%PDF-1.4", 8);
    const auto notesDigest = juce::SHA256 (notes).toHexString();
    // The first archive names its digest after the whole file name (main.syx.sha256), the second
    // after the stem (main.sha256). The last seed is the bare SysEx, for the check that takes no
    // archive.
    return { ZipOf ({ { "TK7/main.syx", syx }, { "TK7/main.syx.sha256", digestFile },
                      { "TK7/notes.pdf", notes },
                      { "TK7/notes.pdf.sha256", juce::MemoryBlock (notesDigest.toRawUTF8(), notesDigest.getNumBytesAsUTF8()) } }),
             ZipOf ({ { "main.syx", syx }, { "main.sha256", digestFile } }),
             syx };
}
