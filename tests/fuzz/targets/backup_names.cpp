// A backup item's file name from what the unit sent (first byte: bit 0 a
// partial file, bit 1 a name the device gave, taken from the data's start):
// the name is read and the file never lands outside the receive folder.
#include "../FuzzSupport.h"

#include "tool/core/BackupFiles.h"

void tk7fuzz::Run (const uint8_t* data, size_t size)
{
    if (size == 0)
        return;
    static const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("tk7-fuzz-backups");
    const bool partial = (data[0] & 1) != 0;
    juce::String given;
    size_t skip = 1;
    if ((data[0] & 2) != 0 && size > 1)
    {
        const size_t length = std::min<size_t> (data[1], size - 2);
        given = juce::String::fromUTF8 (reinterpret_cast<const char*> (data + 2), (int) length);
        skip = 2 + length;
    }
    const juce::MemoryBlock item (data + skip, size - skip);
    (void) GetBackupContentName (item);
    const auto file = MakeBackupFilePath (folder, given, "TK7-", item, partial);
    if (file.getParentDirectory() != folder)
        __builtin_trap();
}

std::vector<juce::MemoryBlock> tk7fuzz::Seeds()
{
    std::vector<juce::MemoryBlock> seeds;
    const uint8_t named[] = { 3, 8, '.', '.', '/', '.', '.', '/', 'x', 'y', 0xF0, 0xF7 };
    seeds.emplace_back (named, sizeof (named));
    const uint8_t preset[] = { 0, 0xF0, 0x00, 0x01, 0x74, 0x11, 0x77, 0x00, 0x00, 0x00, 0x08, 0x00, 0x62, 0xF7 };
    seeds.emplace_back (preset, sizeof (preset));
    const uint8_t cab[] = { 1, 0xF0, 0x00, 0x01, 0x74, 0x11, 0x7A, 0x00, 0x10, 0x00, 0x10, 0x0A, 0xF7 };
    seeds.emplace_back (cab, sizeof (cab));
    return seeds;
}
