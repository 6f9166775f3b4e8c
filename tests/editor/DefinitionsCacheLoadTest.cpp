/*
 * Builds definition cache files byte by byte, loads them through the editor and checks what was
 * stored and what was queued. A CacheWriter produces the bytes, and a CacheFixture puts them in a
 * temporary folder under the name derived from the unit's model and firmware.
 * LoadBlockDefinitionsCache then fills f.effects, and a task 1 in f.host.tasks shows that a full
 * query is wanted. Unit name, firmware and settings flags therefore have to be in place before the
 * load, and the firmware also before the write. The last test goes on to run the queued reads
 * against a simulated unit.
 */
#include "EditorTestSupport.h"

#include "support/TestSupport.h"

using namespace editortest;

namespace
{
/** The bytes of a cache file of a format version, with effect records of a few parameters each. */
struct CacheWriter
{
    juce::MemoryOutputStream out;

    // The header is two ints and a short, 10 bytes, and from version 4 also a 32-byte name, 42 in
    // all. Types() must follow once, then as many Type() records as it announced; nothing here
    // checks that the two agree.
    CacheWriter (uint32_t major, uint32_t minor, int version, const char* name = "TK7 Simulated Unit")
    {
        out.writeInt ((int) major);
        out.writeInt ((int) minor);
        out.writeShort ((short) version);
        if (version >= 4)
        {
            // The field is zero-filled first, so a shorter name is padded with zeros. The copy has
            // no bound of its own: a name may have at most 32 bytes.
            uint8_t field[32] = {};
            std::memcpy (field, name, std::strlen (name));
            out.write (field, 32);
        }
    }

    void Types (int count) { out.writeInt (count); }

    // Parameter ids run from 0 to params - 1. With a name of 4 bytes, one parameter takes 42 - 4 =
    // 38 bytes in version 1, 40 in version 2 and 50 from version 3, as the attributes and the
    // integer list are added at its end.
    void Type (int32_t type, int params, int version, int nameLength = 4)
    {
        out.writeInt (type);
        out.writeInt (params);
        for (int p = 0; p < params; ++p)
        {
            out.writeShort ((short) p);
            out.writeInt (0x10);
            for (float v : { 0.0f, 10.0f, 1.0f, 0.0f })
                out.writeFloat (v);
            out.writeInt (1);
            out.writeInt (nameLength);
            for (int i = 0; i < nameLength; ++i)
                out.writeByte ('a');
            if (version >= 2)
                out.writeShort (0x1234);
            if (version >= 3)
            {
                // A count of 2 comes first, then the two integers, 7 and 8.
                out.writeInt (2);
                out.writeInt (7);
                out.writeInt (8);
            }
        }
    }

    // Hands out a copy, so a test can shorten it with setSize and the writer may go out of scope.
    juce::MemoryBlock Data() { return out.getMemoryBlock(); }
};

// An editor whose configuration points at an empty temporary folder and whose unit carries the
// same name that CacheWriter writes by default, so a file from Good() matches unless a test
// changes something.
struct CacheFixture : EditorFixture
{
    CacheFixture (uint32_t major = 12, uint32_t minor = 0) : EditorFixture (major, minor)
    {
        devices.config.m_effectDefinitionsFolder = folder.dir.getFullPathName();
        // Clears all 32 bytes before the 18 of the name, leaving the same zero padding as the
        // file's name field.
        std::memset (dm().deviceInfo.deviceName, 0, 32);
        std::memcpy (dm().deviceInfo.deviceName, "TK7 Simulated Unit", 18);
    }

    // The name is worked out anew at each call from the firmware the unit has at that moment, so
    // changing deviceInfo between two calls can lead to a different file.
    juce::File CacheFile()
    {
        juce::String name;
        GetDefinitionsCacheNameVersioned (0x11, dm().deviceInfo.firmwareMajor, dm().deviceInfo.firmwareMinor, name);
        return folder.dir.getChildFile (name);
    }

    // A failed ASSERT_TRUE leaves only this function; the test that called it runs on, with the
    // failure recorded.
    void Write (juce::MemoryBlock data) { ASSERT_TRUE (CacheFile().replaceWithData (data.getData(), data.getSize())); }

    /** A file whose only records are the cab-name lists and an amplifier type. */
    static juce::MemoryBlock Good (int version, uint32_t major = 12, uint32_t minor = 0)
    {
        CacheWriter cab (major, minor, version);
        cab.Types (2);
        cab.out.writeInt (11);
        cab.out.writeInt (1);
        // The cast keeps the two bytes, so the id is looked up again as 0xFFF3. This record is
        // written by hand because Type() numbers its parameters from 0 and gives them fixed
        // contents.
        cab.out.writeShort ((short) 0xFFF3);
        cab.out.writeInt (0);
        for (float v : { 0.0f, 0.0f, 0.0f, 0.0f })
            cab.out.writeFloat (v);
        cab.out.writeInt (1);
        cab.out.writeInt (3);
        cab.out.write ("Cab", 3);
        if (version >= 2)
            cab.out.writeShort (0);
        if (version >= 3)
        {
            cab.out.writeInt (1);
            cab.out.writeInt (5);
        }
        cab.Type (10, 3, version);
        return cab.Data();
    }

    tk7test::TempFolder folder;
};
} // namespace

TEST (DefinitionsCacheLoad, EveryFormatLoadsWithItsOwnFieldsAndIsAccepted)
{
    for (int version = 1; version <= 4; ++version)
    {
        CacheFixture f;
        f.Write (CacheFixture::Good (version));
        f.editor->LoadBlockDefinitionsCache();
        EXPECT_EQ (f.effects.GetDefinitionCount(), 2) << version;
        // Parameter 2 is the last of three. A reader that took a wrong number of optional bytes
        // for parameter 0 or 1 would be out of step by the time it got here.
        auto* def = f.effects.FindParamDefinition (58, 2);
        ASSERT_NE (def, nullptr) << version;
        EXPECT_EQ (def->attributes, version >= 2 ? 0x1234 : 0) << version;
        EXPECT_EQ (def->GetIntegers().size(), version >= 3 ? 2 : 0) << version;
        EXPECT_EQ (def->GetValueNames(), juce::StringArray { "aaaa" }) << version;
        EXPECT_TRUE (f.host.tasks.empty()) << version; // accepted: no full query
        // A file before version 4 does not say whose names it holds: the unit's
        // own cab and preset names are read (the kept ones emptied meanwhile).
        const bool foreign = version < 4;
        EXPECT_EQ (f.effects.HasChangedDefinitions(), foreign) << version;
        PARAM_DEFINITION_SNAPSHOT cabs;
        ASSERT_TRUE (f.effects.CopyParamDefinition (62, 0xFFF3, cabs)) << version;
        EXPECT_EQ (cabs.valueNames.isEmpty(), foreign) << version;
        EXPECT_EQ (f.dm().opRefreshPresetNames.active, foreign) << version;
        EXPECT_EQ (f.dm().opRefreshCabinetNames.active, foreign) << version;
        EXPECT_EQ (f.editor->codec.m_modelId, 0x11);
    }
}

TEST (DefinitionsCacheLoad, ABadFileLoadsNothingAndTheFullQueryIsQueuedOnce)
{
    // Each row holds a function instead of bytes, so a file is built only when its turn comes.
    struct Row { const char* what; std::function<juce::MemoryBlock()> make; };
    const Row rows[] = {
        { "truncated third record", [] {
              CacheWriter w (12, 0, 4);
              w.Types (3);
              w.Type (10, 2, 4);
              w.Type (12, 2, 4);
              w.Type (13, 2, 4);
              auto d = w.Data();
              // The cut takes the last integer and one byte of the one before it. The first two
              // records are still whole, yet the expected count is 0: nothing of a partly readable
              // file may stay.
              d.setSize (d.getSize() - 5);
              return d; } },
        { "name of 65537 bytes", [] {
              CacheWriter w (12, 0, 4);
              w.Types (1);
              w.Type (10, 1, 4, 65537);
              return w.Data(); } },
        { "format 5", [] { CacheWriter w (12, 0, 5); w.Types (0); return w.Data(); } },
        { "format 0", [] { CacheWriter w (12, 0, 0); w.Types (0); return w.Data(); } },
        { "short header", [] { CacheWriter w (12, 0, 4); auto d = w.Data(); d.setSize (20); return d; } },
    };
    for (auto& r : rows)
    {
        CacheFixture f;
        f.Write (r.make());
        f.editor->LoadBlockDefinitionsCache();
        // The second load meets the same bad file; the task list must still hold a single 1.
        f.editor->LoadBlockDefinitionsCache();
        EXPECT_EQ (f.effects.GetDefinitionCount(), 0) << r.what;
        EXPECT_EQ (f.host.tasks, std::vector<int> { 1 }) << r.what;
    }

    // A name of exactly 65536 bytes is read.
    CacheFixture f;
    CacheWriter w (12, 0, 4);
    w.Types (1);
    w.Type (10, 1, 4, 65536);
    f.Write (w.Data());
    f.editor->LoadBlockDefinitionsCache();
    EXPECT_EQ (f.effects.GetDefinitionCount(), 1);
}

TEST (DefinitionsCacheLoad, ARejectedHeaderStoresNoneOfItsNumbers)
{
    CacheFixture f;
    f.effects.SetFirmwareVersion (12, 0);
    // The file lies under the name for 12.0 while its header says 3.7. Had the loader stored the
    // header's numbers before refusing format 5, the two checks at the end would see 3 and 7.
    CacheWriter w (3, 7, 5); // unknown format with another firmware
    w.Types (0);
    f.Write (w.Data());
    f.effects.AddParamValueName (58, 1, "kept"); // definitions of this unit from before
    f.editor->LoadBlockDefinitionsCache();
    EXPECT_EQ (f.effects.GetFirmwareMajor(), 12u);
    EXPECT_EQ (f.effects.GetFirmwareMinor(), 0u);
}

TEST (DefinitionsCacheLoad, AnotherFirmwareOrUnitOrEditorVersionRejectsTheCache)
{
    {
        CacheFixture f;
        f.Write (CacheFixture::Good (4, 12, 0));
        f.dm().deviceInfo.firmwareMinor = 1; // the unit runs 12.01; the file of 12.00 is not read
        // Written again after the change of firmware, so that a file stands under the name now
        // looked for while its header still says 12.0.
        f.Write (CacheFixture::Good (4, 12, 0));
        f.editor->LoadBlockDefinitionsCache();
        EXPECT_EQ (f.effects.GetDefinitionCount(), 0);
        EXPECT_EQ (f.effects.GetFirmwareMinor(), 1u);
        EXPECT_EQ (f.host.tasks, std::vector<int> { 1 });
    }
    {
        // Below 10.01 the unit's name must match the file's.
        CacheFixture f (9, 0);
        f.Write (CacheFixture::Good (4, 9, 0));
        // Only the first seven bytes change, giving "Anotherulated Unit"; the identity check below
        // needs just the first letter, A against the file's T.
        std::memcpy (f.dm().deviceInfo.deviceName, "Another", 7);
        f.editor->LoadBlockDefinitionsCache();
        EXPECT_EQ (f.effects.GetDefinitionCount(), 0);
        EXPECT_EQ (f.effects.GetDeviceIdentity()[0], 'A');
    }
    {
        // From 10.01 the unit reports changes itself: no name test.
        CacheFixture f (10, 1);
        f.Write (CacheFixture::Good (4, 10, 1));
        std::memcpy (f.dm().deviceInfo.deviceName, "Another", 7);
        f.editor->LoadBlockDefinitionsCache();
        EXPECT_EQ (f.effects.GetDefinitionCount(), 2);
        EXPECT_TRUE (f.host.tasks.empty());
    }
    {
        CacheFixture f;
        f.devices.config.m_editorVersion = 0x010711;
        f.Write (CacheFixture::Good (4));
        f.editor->LoadBlockDefinitionsCache();
        // Unlike the refusals above, the two definitions are loaded here, and the full query is
        // queued as well.
        EXPECT_EQ (f.effects.GetDefinitionCount(), 2);
        EXPECT_EQ (f.host.tasks, std::vector<int> { 1 });
    }
    {
        CacheFixture f;
        f.Write (CacheFixture::Good (4));
        {
            // The inner scope releases the lock before the load begins. The file itself matches
            // the unit, so the queued query comes from editorRefresh.
            const juce::ScopedLock sl (f.dm().editorRefreshLock);
            f.dm().editorRefresh = true;
        }
        f.editor->LoadBlockDefinitionsCache();
        EXPECT_EQ (f.host.tasks, std::vector<int> { 1 });
    }
}

TEST (DefinitionsCacheLoad, FollowUpReadsAreQueuedAsTheSettingsAndTheLibraryAsk)
{
    CacheFixture f;
    tk7sim::SimulatedUnit unit;
    unit.WithState ([] (tk7sim::UnitState& s) {
        s.presetNames[7] = "Seventh Heaven";
        s.cabNames[CabIdOf (CabBankUser, 3)] = "User Three";
        s.cabNames[CabIdOf (CabBankScratchpad, 1)] = "Scratch Two";
        return 0;
    });
    DeviceOnUnit link (f.devices, unit, "TK7 Cache Load");
    ASSERT_TRUE (link.connected);
    f.devices.config.m_readPresetsAtStartup = true;
    f.devices.config.m_readCabsAtStartup = true;
    f.devices.config.m_deviceChanged = true;
    f.dm().SetConnectedFlag (true);
    f.Write (CacheFixture::Good (4));
    // The load only marks the reads as active; their results are there after RunQueued below.
    f.editor->LoadBlockDefinitionsCache();
    auto& dm = f.dm();
    EXPECT_TRUE (dm.opRefreshPresetNames.active);
    EXPECT_TRUE (dm.opRefreshCabinetNames.active);
    EXPECT_TRUE (dm.opLibraryLoad.active);
    EXPECT_EQ (f.library.GetDeviceModel(), 0x11);
    EXPECT_EQ (f.library.GetDeviceMajor(), 12);
    // Another unit was chosen: its name lists are read again.
    EXPECT_FALSE (f.devices.config.m_deviceChanged);
    auto* cabs = f.effects.FindParamDefinition (62, 0xFFF3);
    ASSERT_NE (cabs, nullptr);
    // The file gave this parameter the name "Cab" and the integer 5, and its unit name matches, so
    // both lists are empty because of m_deviceChanged.
    EXPECT_EQ (cabs->GetValueNameCount(), 0);
    EXPECT_TRUE (cabs->GetIntegers().isEmpty());

    // The reads reach the unit: its preset names, and the names of the user bank and the scratchpad.
    ASSERT_TRUE (link.RunQueued());
    EXPECT_EQ (dm.opRefreshPresetNames.result, OPERATION_DONE);
    EXPECT_EQ (dm.opRefreshCabinetNames.result, OPERATION_DONE);
    juce::StringArray presets;
    dm.GetPresetNames (presets, false);
    ASSERT_GT (presets.size(), 7);
    EXPECT_EQ (presets[7], "Seventh Heaven");
    for (auto [bank, slot, name] : { std::tuple { (int) CabBankUser, 3, "User Three" },
                                     std::tuple { (int) CabBankScratchpad, 1, "Scratch Two" } })
    {
        juce::String shown;
        int32_t form = -1;
        ASSERT_TRUE (dm.GetCabName (bank, slot, shown, form)) << bank;
        EXPECT_EQ (shown, name);
    }

    // The same unit again: the library is not loaded a second time.
    dm.opLibraryLoad.active = false;
    // With the flag reset and the queue emptied, an active library load afterwards could only come
    // from the next call.
    dm.operationQueue.clear();
    f.editor->LoadBlockDefinitionsCache();
    EXPECT_FALSE (dm.opLibraryLoad.active);
}
