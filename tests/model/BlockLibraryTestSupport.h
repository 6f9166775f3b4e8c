#pragma once
// Shared pieces of the block library tests: a configuration that names a
// temporary library folder, a writer of block files field by field in any
// version, and a re-sealer that sets a changed image's check byte.
#include "model/BlockLibraryManager.h"
#include "support/RecordingDialogs.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace tk7test
{
struct FolderConfiguration : BlockLibraryConfiguration
{
    juce::File library, translationLog;
    juce::File GetBlockLibraryFolder() const override { return library; }
    juce::File GetTranslationLogFolder() const override { return translationLog; }
};

/** The check byte computed here on its own: XOR of every byte, low 7 bits. */
inline uint8_t XorCheck (const uint8_t* data, size_t size)
{
    uint8_t x = 0;
    for (size_t i = 0; i < size; ++i)
        x ^= data[i];
    return (uint8_t) (x & 0x7F);
}

/** Block file bytes written by hand, little-endian; sealed() appends the check byte. */
struct BlkBytes
{
    std::vector<uint8_t> data;

    BlkBytes& u8 (int v) { data.push_back ((uint8_t) v); return *this; }
    BlkBytes& u16 (int v) { return u8 (v & 0xFF).u8 ((v >> 8) & 0xFF); }
    BlkBytes& u32 (uint32_t v) { return u16 ((int) (v & 0xFFFF)).u16 ((int) (v >> 16)); }
    BlkBytes& raw (std::initializer_list<int> list)
    {
        for (int b : list)
            u8 (b);
        return *this;
    }
    BlkBytes& fill (int count, int value)
    {
        for (int i = 0; i < count; ++i)
            u8 (value);
        return *this;
    }
    BlkBytes& text (const juce::String& s)
    {
        auto size = s.getNumBytesAsUTF8();
        u32 ((uint32_t) size);
        auto* p = s.toRawUTF8();
        data.insert (data.end(), p, p + size);
        return *this;
    }
    BlkBytes& block (const juce::MemoryBlock& b)
    {
        u32 ((uint32_t) b.getSize());
        auto* p = static_cast<const uint8_t*> (b.getData());
        data.insert (data.end(), p, p + b.getSize());
        return *this;
    }
    /** Version, model, firmware, a uuid of bytes 1..16 and the effect type. */
    BlkBytes& header (int version, int model, int major, int minor, int32_t type)
    {
        u16 (version).u16 (model).u8 (major).u8 (minor);
        for (int i = 1; i <= 16; ++i)
            u8 (i);
        return u32 ((uint32_t) type);
    }
    juce::MemoryBlock sealed() const
    {
        auto copy = data;
        copy.push_back (XorCheck (copy.data(), copy.size()));
        return juce::MemoryBlock (copy.data(), copy.size());
    }
};

/** The uuid that BlkBytes::header writes. */
inline juce::Uuid HeaderUuid()
{
    uint8_t raw[16];
    for (int i = 0; i < 16; ++i)
        raw[i] = (uint8_t) (i + 1);
    return juce::Uuid (raw);
}

inline void WriteBytes (const juce::File& file, const juce::MemoryBlock& data)
{
    file.getParentDirectory().createDirectory();
    if (data.getSize() == 0)
        ASSERT_TRUE (file.deleteFile() && file.create());  // replaceWithData deletes for no data
    else
        ASSERT_TRUE (file.replaceWithData (data.getData(), data.getSize()));
}

inline juce::MemoryBlock Block (std::initializer_list<int> list)
{
    auto v = bytes (list);
    return juce::MemoryBlock (v.data(), v.size());
}

/** Byte equality that also holds for empty blocks (the framework's
    comparison hands null to memcmp for them). */
inline bool SameBytes (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
{
    return a.getSize() == b.getSize() && (a.getSize() == 0 || a == b);
}

/** A library over a temporary folder, with the default compatibility rows
    and a connected device of model 17 at firmware 13.00. */
template <typename Manager>
struct LibraryFixture : ::testing::Test
{
    LibraryFixture()
    {
        folders.library = temp.dir.getChildFile ("Blocks");
        folders.translationLog = temp.dir.getChildFile ("Logs");
        library.SetConfiguration (&folders);
        library.AddDefaultCompatibility (kDeviceCompatibilityRows);
        library.AddDefaultCompatibility (kFamilyCompatibilityRows);
        library.SetDevice (17, 13, 0);
    }

    juce::File LogFile() const { return folders.library.getChildFile ("block_library.log"); }

    TempFolder temp;
    FolderConfiguration folders;
    RecordingDialogs dialogs;
    Manager library;
};
} // namespace tk7test
