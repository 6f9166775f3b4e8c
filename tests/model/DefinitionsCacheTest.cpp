/*
 * Checks how effect definitions are saved to a cache file and loaded back: file names, exact
 * record sizes, older layouts and the refusal of files that do not fit. CacheBytes builds files by
 * hand, independently of the writer under test, while FillRealistic loads a manager through its
 * public calls. Round trips go from one manager through a temporary folder into a second one, and
 * ExpectSameDefinitions compares the two. The bad-file test reuses both helpers to show that a
 * refused file leaves a filled manager as it was.
 */
#include "model/EffectManager.h"
#include "support/RecordingDialogs.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace
{
// The bytes after the text are zero; the header stores the full 32, not a length and a string.
const uint8_t kUnitName[32] = { 'T', 'K', '7', ' ', 'U', 'n', 'i', 't' };
const uint8_t kNoName[32] = {};

/** Writes cache bytes of any format version by hand, field by field. */
struct CacheBytes
{
    juce::MemoryOutputStream out;

    // JUCE's writeShort and writeInt are little-endian, the byte order that the cache uses.
    CacheBytes& u16 (int v) { out.writeShort ((short) v); return *this; }
    CacheBytes& u32 (uint32_t v) { out.writeInt ((int) v); return *this; }
    CacheBytes& f32 (float v)
    {
        // Copying the bits stores the float exactly, NaN included, and avoids reading it through a
        // pointer of another type.
        uint32_t bits;
        std::memcpy (&bits, &v, 4);
        return u32 (bits);
    }
    CacheBytes& text (const juce::String& s)
    {
        auto utf8 = s.toUTF8();
        // sizeInBytes counts the terminating zero, which the file does not hold, so one is taken
        // off both the length and the bytes.
        u32 ((uint32_t) (utf8.sizeInBytes() - 1));
        out.write (utf8.getAddress(), utf8.sizeInBytes() - 1);
        return *this;
    }
    CacheBytes& raw (const void* data, size_t n) { out.write (data, n); return *this; }
    CacheBytes& header (uint32_t major, uint32_t minor, int version, uint32_t typeCount)
    {
        u32 (major).u32 (minor).u16 (version);
        // The identity exists from version 4 on. That makes the header 4 + 4 + 2 + 32 + 4 = 46
        // bytes, and 14 in earlier versions.
        if (version >= 4)
            raw (kUnitName, 32);
        return u32 (typeCount);
    }
    /** One parameter of a list kind with two names, in the given version's layout. */
    CacheBytes& param (int version, int id)
    {
        // In order: id, flags, minimum, maximum, scale, fourth value, name count, then the names.
        // Later versions only append to this, so the two steps below have to stay in this order.
        u16 (id).u32 (0x10).f32 (0.0f).f32 (1.0f).f32 (1.0f).f32 (0.0f).u32 (2).text ("Off").text ("On");
        if (version >= 2)
            u16 (0x8001);
        // An integer count of 1, followed by that one integer.
        if (version >= 3)
            u32 (1).u32 (42);
        return *this;
    }
    juce::MemoryBlock block() const { return out.getMemoryBlock(); }
};

void WriteFile (const juce::File& file, const juce::MemoryBlock& data)
{
    // For empty data replaceWithData deletes the file and still reports success, so an empty block
    // here means that no file exists.
    ASSERT_TRUE (file.replaceWithData (data.getData(), data.getSize()));
}

juce::MemoryBlock DefinitionData (uint32_t flags, float minimum, float maximum, float scale, float fourth, uint32_t hasNames, uint16_t attributes)
{
    // Zeroed first, because bytes 0 to 3 are never written below.
    juce::MemoryBlock block (32, true);
    auto put = [&] (int offset, uint32_t v) { block.copyFrom (&v, offset, 4); };  // the test machines are little-endian
    auto putF = [&] (int offset, float f) { uint32_t v; std::memcpy (&v, &f, 4); put (offset, v); };
    put (4, flags);
    putF (8, minimum);
    putF (12, maximum);
    putF (16, scale);
    putF (20, fourth);
    put (24, hasNames);
    // The 16-bit attributes are widened and fill bytes 28 to 31, the upper two with zero.
    put (28, attributes);
    return block;
}

/** A realistic set: a list parameter with names (two-byte UTF-8 included), a
    continuous one, a shared Global definition and a cab bank with integers. */
void FillRealistic (TK7EffectManager& manager)
{
    manager.SetFirmwareVersion (5, 4);
    manager.SetDeviceIdentity (kUnitName);
    ASSERT_TRUE (manager.SetParamDefinition (58, 6, DefinitionData (0x10, 0, 2, 1, 0, 1, 0x0001)));
    // The two-byte letters make the byte length differ from the character count, which would
    // expose a reader or writer that mixes them up.
    for (auto* name : { "Clean", "Größe Crunch", "Lead" })
        manager.AddParamValueName (58, 6, juce::CharPointer_UTF8 (name));
    // Negative and fractional values, so a sign or fraction lost on the way shows up.
    ASSERT_TRUE (manager.SetParamDefinition (58, 7, DefinitionData (0x60, -60.0f, 12.0f, 10.0f, 0.25f, 0, 0x0001)));
    ASSERT_TRUE (manager.SetParamDefinition (1, 6986, DefinitionData (0xD0, 0, 1, 0, 0, 0, 0)));
    // The integers and the names below end up in one definition, which the comparison looks up as
    // effect 62, parameter 0xFFF0.
    manager.AddCabinetParamValue (0xFFF0, 17);
    manager.AddCabinetParamValue (0xFFF0, -3);
    manager.AddParamValueName (62, 0xFFF0, "Cab A");
    manager.AddParamValueName (62, 0xFFF0, "Cab B");
}

// An ASSERT in here leaves only this helper; the calling test carries on with its next line.
void ExpectSameDefinitions (TK7EffectManager& a, TK7EffectManager& b)
{
    for (auto [e, p] : { std::pair<int, int> { 58, 6 }, { 58, 7 }, { 1, 6986 }, { 62, 0xFFF0 } })
    {
        PARAM_DEFINITION_SNAPSHOT x, y;
        ASSERT_TRUE (a.CopyParamDefinition ((uint16_t) e, (uint16_t) p, x)) << e << "/" << p;
        ASSERT_TRUE (b.CopyParamDefinition ((uint16_t) e, (uint16_t) p, y)) << e << "/" << p;
        EXPECT_EQ (x.flags, y.flags);
        // Exact comparison is right for these floats, since the cache stores their bits and does
        // no rounding.
        EXPECT_EQ (x.minimum, y.minimum);
        EXPECT_EQ (x.maximum, y.maximum);
        EXPECT_EQ (x.displayScale, y.displayScale);
        EXPECT_EQ (x.fourthValue, y.fourthValue);
        EXPECT_EQ (x.attributes, y.attributes);
        EXPECT_EQ (x.valueNames, y.valueNames);
        EXPECT_EQ (x.integers, y.integers);
    }
    // The loop looks only at the four known pairs; equal counts rule out an extra definition in
    // one of the managers.
    EXPECT_EQ (a.GetDefinitionCount(), b.GetDefinitionCount());
}

juce::String CacheName (uint8_t model, uint32_t major, uint32_t minor)
{
    juce::String name;
    GetDefinitionsCacheNameVersioned (model, major, minor, name);
    return name;
}
} // namespace

TEST (DefinitionsCacheName, PlainAndVersioned)
{
    juce::String name;
    GetDefinitionsCacheName (0x11, name);
    EXPECT_EQ (name, "effectDefinitions_11.cache");
    GetDefinitionsCacheName (0x0A, name);
    EXPECT_EQ (name, "effectDefinitions_0a.cache");
    EXPECT_EQ (CacheName (0x11, 5, 4), "effectDefinitions_11_5p4.cache");
    // The model is two lowercase hex digits but the firmware is decimal, and bit 0x40 is kept:
    // 0x45 becomes 69, so this firmware does not share a file with 5.4.
    EXPECT_EQ (CacheName (0x11, 0x45, 4), "effectDefinitions_11_69p4.cache");
    EXPECT_EQ (CacheName (0x11, 12, 10), "effectDefinitions_11_12p10.cache");
}

TEST (DefinitionsCacheFile, EmptyManagerWritesTheBareHeader)
{
    tk7test::TempFolder temp;
    TK7EffectManager manager;
    manager.SetFirmwareVersion (5, 4);
    manager.SetDeviceIdentity (kUnitName);
    manager.WriteDefinitionsCache (temp.dir.getFullPathName(), 0x11, 5, 4);

    juce::MemoryBlock data;
    ASSERT_TRUE (temp.dir.getChildFile ("effectDefinitions_11_5p4.cache").loadFileAsData (data));
    CacheBytes expected;
    expected.header (5, 4, 4, 0);
    EXPECT_EQ (data.getSize(), 46u);
    EXPECT_EQ (data, expected.block());
}

TEST (DefinitionsCacheFile, ParameterRecordSizes)
{
    TK7EffectManager manager;
    ASSERT_TRUE (manager.SetParamDefinition (58, 7, DefinitionData (0x30, 0, 1, 0, 0, 0, 0)));
    // The 46-byte header, 8 bytes for the type's id and parameter count, then 32 for the
    // parameter: id 2, flags 4, four floats 16, name count 4, attributes 2 and integer count 4.
    EXPECT_EQ (manager.BuildDefinitionsCacheData().getSize(), 46u + 8u + 32u);

    // Names are stored with their byte length, not their character count.
    manager.AddParamValueName (58, 7, juce::CharPointer_UTF8 ("\xc3\xa9t\xc3\xa9"));
    // Three characters take 2 + 1 + 2 = 5 bytes, after a 4-byte length.
    EXPECT_EQ (manager.BuildDefinitionsCacheData().getSize(), 46u + 8u + 32u + 4u + 5u);
}

TEST (DefinitionsCacheFile, RoundTripOfARealisticSet)
{
    tk7test::TempFolder temp;
    TK7EffectManager written;
    FillRealistic (written);
    written.WriteDefinitionsCache (temp.dir.getFullPathName(), 0x11, 5, 4);
    written.WriteDefinitionsCache (temp.dir.getFullPathName(), 0x11, 5, 4);  // over the first one
    // The second write replaced the first file and left no temporary or backup file beside it.
    EXPECT_EQ (temp.dir.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
    EXPECT_TRUE (written.HasChangedDefinitions());  // writing leaves the flags alone

    TK7EffectManager read;
    ASSERT_TRUE (read.ReadDefinitionsCache (temp.dir.getFullPathName(), 0x11, 5, 4, kUnitName, false));
    ExpectSameDefinitions (written, read);
    // Loaded definitions count as unchanged, unlike those set by hand in the written manager.
    EXPECT_FALSE (read.HasChangedDefinitions());
    EXPECT_EQ (read.GetFirmwareMajor(), 5u);
    EXPECT_EQ (read.GetFirmwareMinor(), 4u);
    EXPECT_EQ (0, std::memcmp (read.GetDeviceIdentity().data(), kUnitName, 32));

    juce::String name;
    ASSERT_TRUE (read.FindParamDefinition (58, 6)->GetValueName (1, name));
    EXPECT_EQ (name, juce::String (juce::CharPointer_UTF8 ("Größe Crunch")));
    EXPECT_NE (read.FindParamDefinition (1, 7000), nullptr);  // folded onto 6986
}

TEST (DefinitionsCacheFile, UnversionedNameForFirmwareZero)
{
    tk7test::TempFolder temp;
    // Three levels are missing, so the writer has to create the parent folders as well.
    auto folder = temp.dir.getChildFile ("not/yet/there");
    TK7EffectManager written;
    ASSERT_TRUE (written.SetParamDefinition (58, 7, DefinitionData (0x30, 0, 1, 0, 0, 0, 0)));
    written.WriteDefinitionsCache (folder.getFullPathName(), 0x11, 0, 0);
    EXPECT_TRUE (folder.getChildFile ("effectDefinitions_11.cache").existsAsFile());

    TK7EffectManager read;
    EXPECT_TRUE (read.ReadDefinitionsCache (folder.getFullPathName(), 0x11, 0, 0, kNoName, false));
    EXPECT_NE (read.FindParamDefinition (58, 7), nullptr);
}

TEST (DefinitionsCacheFile, FolderThatCannotBeMadeIsReported)
{
    tk7test::TempFolder temp;
    tk7test::RecordingDialogs dialogs;
    // A plain file stands where a parent folder is needed, so creating the folder fails whatever
    // the user's rights are.
    auto blocker = temp.dir.getChildFile ("plain-file");
    ASSERT_TRUE (blocker.replaceWithText ("x"));
    auto folder = blocker.getChildFile ("defs").getFullPathName();

    TK7EffectManager manager;
    manager.WriteDefinitionsCache (folder, 0x11, 5, 4);
    ASSERT_EQ (dialogs.alerts.size(), 1u);
    EXPECT_EQ (dialogs.alerts[0].icon, juce::MessageBoxIconType::WarningIcon);
    EXPECT_EQ (dialogs.alerts[0].title, "Effect Definitions");
    EXPECT_TRUE (dialogs.alerts[0].message.startsWith ("Unable to create default directory: " + folder + "/\n"))
        << dialogs.alerts[0].message;
    // Something has to follow the fixed text, but what it says is left open because the reason for
    // the failure may be worded differently on each system.
    EXPECT_GT (dialogs.alerts[0].message.length(), ("Unable to create default directory: " + folder + "/\n").length());
}

TEST (DefinitionsCacheFile, EarlierFormatVersions)
{
    for (int version = 1; version <= 3; ++version)
    {
        CacheBytes file;
        // One type with id 10 and two parameters, in the layout of the version under test.
        file.header (5, 4, version, 1).u32 (10).u32 (2).param (version, 6).param (version, 9);
        DEFINITIONS_CACHE cache;
        ASSERT_TRUE (EffectManager::ParseDefinitionsCacheData (file.block().getData(), file.block().getSize(), cache))
            << "version " << version;
        EXPECT_EQ (cache.version, version);
        EXPECT_FALSE (cache.hasIdentity);
        ASSERT_EQ (cache.types.size(), 1u);
        ASSERT_EQ (cache.types[0]->params.size(), 2u);
        // The second parameter is the one checked: its id reads as 9 only if the first was
        // consumed at exactly the length of its version.
        auto& p = *cache.types[0]->params[1];
        EXPECT_EQ (p.paramId, 9);
        EXPECT_EQ (p.valueNames, juce::StringArray ({ "Off", "On" }));
        // A field that the version does not have reads as 0, and the integer list below as empty.
        EXPECT_EQ (p.attributes, version >= 2 ? 0x8001 : 0);
        EXPECT_EQ (p.integers.size(), version >= 3 ? 1 : 0);
        EXPECT_FALSE (p.changed);
    }
}

TEST (DefinitionsCacheFile, IdentityRulesOnReading)
{
    tk7test::TempFolder temp;
    auto file = temp.dir.getChildFile (CacheName (0x11, 5, 4));
    CacheBytes v3;
    v3.header (5, 4, 3, 1).u32 (10).u32 (1).param (3, 6);
    WriteFile (file, v3.block());

    // Version 3 has no identity block: below 10.01 a named unit cannot trust it.
    TK7EffectManager oldFirmware;
    EXPECT_FALSE (oldFirmware.ReadDefinitionsCache (temp.dir.getFullPathName(), 0x11, 5, 4, kUnitName, false));
    EXPECT_EQ (oldFirmware.GetDefinitionCount(), 0);
    // The read failed, but the unit's identity was still taken over from the call.
    EXPECT_EQ (0, std::memcmp (oldFirmware.GetDeviceIdentity().data(), kUnitName, 32));

    TK7EffectManager newFirmware;
    // Same file, firmware and unit as above; only the last argument differs, and it alone lets the
    // file without an identity through.
    EXPECT_TRUE (newFirmware.ReadDefinitionsCache (temp.dir.getFullPathName(), 0x11, 5, 4, kUnitName, true));
    EXPECT_EQ (newFirmware.GetDefinitionCount(), 1);

    // No file at all: the checks still put the unit's identity in place.
    TK7EffectManager none;
    EXPECT_FALSE (none.ReadDefinitionsCache (temp.dir.getChildFile ("empty").getFullPathName(), 0x11, 7, 1, kUnitName, false));
    // The firmware of the call is taken over too, even though there was nothing to read.
    EXPECT_EQ (none.GetFirmwareMajor(), 7u);
}

// Whatever is wrong with a file, the definitions held before stay as they were.
TEST (DefinitionsCacheFile, BadFilesChangeNothing)
{
    tk7test::TempFolder temp;
    auto file = temp.dir.getChildFile (CacheName (0x11, 5, 4));

    TK7EffectManager reference;
    FillRealistic (reference);
    auto good = reference.BuildDefinitionsCacheData();
    auto* bytes = static_cast<const uint8_t*> (good.getData());

    std::vector<std::pair<juce::String, juce::MemoryBlock>> bad;
    // Each proper prefix of a good file, from 0 bytes to one short of the end, so a cut inside any
    // field is covered.
    for (size_t length = 0; length < good.getSize(); ++length)
        bad.push_back ({ "cut at " + juce::String ((int) length), juce::MemoryBlock (bytes, length) });
    // The values just outside the readable range of 1 to 4, and the largest one.
    for (int version : { 0, 5, 0xFFFF })
    {
        auto copy = good;
        // The version follows the two 4-byte firmware numbers, low byte first: 5 is stored as 05
        // 00.
        copy[8] = (char) (version & 0xFF);
        copy[9] = (char) (version >> 8);
        bad.push_back ({ "version " + juce::String (version), copy });
    }
    // Starts a file with one type of one parameter; each case then appends its own damaged record.
    auto typeHeader = [] (CacheBytes& c) -> CacheBytes& { return c.header (5, 4, 4, 1).u32 (10).u32 (1); };
    {
        CacheBytes c;
        typeHeader (c).u16 (6).u32 (0x10).f32 (0).f32 (1).f32 (1).f32 (0).u32 (1).u32 (70000);
        // The 70000 bytes are really there and the record is closed properly, so the refusal has
        // to come from the name's length and not from running out of data.
        c.out.writeRepeatedByte ('a', 70000);
        c.u16 (0).u32 (0);
        bad.push_back ({ "overlong name", c.block() });
    }
    {
        CacheBytes c;
        // Only 4 bytes follow this count, so it must be checked against the remaining data before
        // anything is reserved for it.
        typeHeader (c).u16 (6).u32 (0x10).f32 (0).f32 (1).f32 (1).f32 (0).u32 (0xFFFFFFFF).u32 (0);
        bad.push_back ({ "name count beyond the data", c.block() });
    }
    {
        CacheBytes c;
        typeHeader (c).u16 (6).u32 (0x10).f32 (0).f32 (1).f32 (1).f32 (0).u32 (1).u32 (2);
        // Neither 0xFF nor 0xFE can occur in UTF-8, while the stated length of 2 is correct.
        c.raw ("\xff\xfe", 2).u16 (0).u32 (0);
        bad.push_back ({ "name that is not UTF-8", c.block() });
    }
    {
        CacheBytes c;
        typeHeader (c).u16 (6).u32 (0x10).f32 (0).f32 (std::numeric_limits<float>::quiet_NaN()).f32 (1).f32 (0).u32 (0).u16 (0).u32 (0);
        bad.push_back ({ "NaN maximum", c.block() });
    }
    {
        CacheBytes c;
        c.header (5, 4, 4, 0xFFFFFFFF);
        bad.push_back ({ "type count beyond the data", c.block() });
    }
    {
        CacheBytes c;
        // The record is sound and the file name says 5.4; only the firmware inside the header
        // disagrees.
        c.header (6, 0, 4, 1).u32 (10).u32 (1).param (4, 6);
        bad.push_back ({ "other firmware in the header", c.block() });
    }
    {
        TK7EffectManager other;
        FillRealistic (other);
        const uint8_t otherName[32] = { 'O', 't', 'h', 'e', 'r' };
        other.SetDeviceIdentity (otherName);
        bad.push_back ({ "another unit's identity", other.BuildDefinitionsCacheData() });
    }

    for (auto& [what, data] : bad)
    {
        // Failures inside ExpectSameDefinitions do not name the case, so the trace adds it.
        SCOPED_TRACE (what);
        // A new manager for each case, so damage done by one file cannot show up under another.
        TK7EffectManager manager;
        FillRealistic (manager);
        // Filling sets the changed flags; they are cleared so that the check below notices a
        // refused read that sets them.
        manager.ClearChangedFlags();
        WriteFile (file, data);
        EXPECT_FALSE (manager.ReadDefinitionsCache (temp.dir.getFullPathName(), 0x11, 5, 4, kUnitName, false)) << what;
        ExpectSameDefinitions (reference, manager);
        EXPECT_FALSE (manager.HasChangedDefinitions()) << what;
        // Would be 6 if the firmware from the mismatched header had got through.
        EXPECT_EQ (manager.GetFirmwareMajor(), 5u) << what;
    }
}
