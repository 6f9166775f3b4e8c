/*
 * Covers what a device manager knows about the connected unit: its starting values, what a reset
 * wipes, the recent preset rows, the definition cache on disk, and the requests it still owns when
 * destroyed. Where a test needs a particular state it mostly writes the manager's fields directly,
 * calls one method and reads the fields back. Tests that need preset or NAM names use
 * ManagerWithEffects, which joins a transport, a configuration and an effect manager through the
 * context. The others use the shared DeviceManagerFixture.
 */
#include "device/DeviceEvents.h"
#include "device/DeviceManagerTestSupport.h"
#include "model/EffectManager.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
/** An effect manager that also holds the NAM name list, which this model's
    effect table has no block for. */
struct EffectsWithNamList : TK7EffectManager
{
    // Effect 206, parameter 0 is answered here and never reaches the base class, and gives null
    // until a test sets hasNamList. Other addresses go to the base, so the preset names kept under
    // (1, 0xFFFF) still resolve there.
    PARAM_DEFINITION* FindParamDefinition (uint16_t effectId, uint16_t paramId) override
    {
        if (effectId == 206 && paramId == 0)
            return hasNamList ? &namList : nullptr;
        return TK7EffectManager::FindParamDefinition (effectId, paramId);
    }

    bool hasNamList = false;
    PARAM_DEFINITION namList { 0 };
};

/** A device manager with an effect manager that knows some preset names. */
struct ManagerWithEffects
{
    ManagerWithEffects()
    {
        OstraDeviceContext context;
        context.transport = &transport;
        context.configuration = &config;
        context.effectManager = &effects;
        dm = std::make_unique<TK7DeviceManager> (context);
    }

    MidiProcessing transport;
    TK7GlobalConfiguration config;
    EffectsWithNamList effects;
    // Declared last so that it is destroyed first: its destructor may still write changed
    // definitions, which takes the configuration and the effect manager above.
    std::unique_ptr<TK7DeviceManager> dm;
};
} // namespace

// The offset and the number width change only the text, not the preset a row stands for. With
// offset 1, preset 7 reads "008" when the fifth system value is 999 and "0008" when it is 1024.
// Blanks around a name are trimmed, and a preset without a name keeps its number and the colon.
TEST (DeviceState, RecentPresetRowsNumberAndNameEachPreset)
{
    ManagerWithEffects m;
    EXPECT_TRUE (m.dm->GetRecentPresetRows().empty());

    for (int i = 0; i < 10; ++i)
        m.effects.AddParamValueName (1, 0xFFFF, i == 7 ? "  Clean Lead " : "P" + juce::String (i));
    m.dm->recentPresets.Add (130); // beyond the names the unit reported
    // Added last, yet expected as the first row: the newest preset leads.
    m.dm->recentPresets.Add (7);

    struct Case { uint16_t offset; uint16_t fifthSysInfo; const char* first; const char* second; };
    const Case cases[] = {
        { 0, 0, "007: Clean Lead", "130: " },
        { 1, 999, "008: Clean Lead", "131: " },
        { 1, 1024, "0008: Clean Lead", "0131: " },
    };
    for (const auto& c : cases)
    {
        m.config.m_presetNumberOffset = c.offset;
        m.dm->sysInfo.values[4] = c.fifthSysInfo;
        const auto rows = m.dm->GetRecentPresetRows();
        ASSERT_EQ (rows.size(), 2u);
        EXPECT_EQ (rows[0].preset, 7);
        EXPECT_EQ (rows[0].text, c.first);
        EXPECT_EQ (rows[1].preset, 130);
        EXPECT_EQ (rows[1].text, c.second);
    }
}

// Each field gets a value it would not have after a reset, so a field the reset skips makes the
// test fail.
TEST (DeviceState, ResetForgetsTheUnit)
{
    ManagerWithEffects m;
    auto& dm = *m.dm;
    m.effects.hasNamList = true;
    auto* namNames = &m.effects.namList;
    namNames->AddValueName ("Model A");
    // Cleared so that the flag expected at the end can come only from the reset emptying the list.
    namNames->changed = false;

    dm.identified = dm.modelKnown = dm.sysInfoValid = dm.statusValid = dm.initialisationRequested = true;
    dm.discoveredModelId = 0x11;
    dm.sysInfo.values[4] = 512;
    dm.candidateIndex = 2;
    dm.candidateRetries = 1;
    dm.deviceName = "Stage";
    dm.namModels.add (ORN_NAM::NAM_METADATA {});
    dm.namModelPending = true;
    dm.pendingNamModel.gain = 1.0f;

    dm.ResetDeviceState();

    EXPECT_FALSE (dm.identified || dm.modelKnown || dm.sysInfoValid || dm.statusValid || dm.initialisationRequested);
    EXPECT_EQ (dm.discoveredModelId, 0);
    EXPECT_EQ (dm.sysInfo.values[4], 0);
    EXPECT_EQ (dm.candidateIndex + dm.candidateRetries, 0);
    EXPECT_TRUE (dm.deviceName.isEmpty());
    EXPECT_TRUE (dm.namModels.isEmpty());
    EXPECT_FALSE (dm.namModelPending);
    // Levels not yet known are NaN, which compares unequal even to itself, hence isnan instead of
    // EXPECT_EQ.
    EXPECT_TRUE (std::isnan (dm.pendingNamModel.gain) && std::isnan (dm.pendingNamModel.outputLevel));
    EXPECT_EQ (dm.pendingNamModel.texts[0][0], 0);
    EXPECT_EQ (namNames->GetValueNameCount(), 0);
    EXPECT_TRUE (namNames->changed);
}

TEST (DeviceState, ChangedDefinitionsAreCachedForTheUnitsFirmware)
{
    tk7test::TempFolder folder;
    // The name holds the model in hexadecimal (0x11 gives 11), then the firmware major in decimal
    // (0x45 gives 69), a "p" and the minor.
    const auto cache = folder.dir.getChildFile ("effectDefinitions_11_69p4.cache"); // beta 5.04
    {
        ManagerWithEffects m;
        m.config.m_effectDefinitionsFolder = folder.dir.getFullPathName();
        m.dm->deviceInfo.modelId = 0x11;
        m.dm->deviceInfo.firmwareMajor = 0x45;
        m.dm->deviceInfo.firmwareMinor = 4;
        m.effects.SetFirmwareVersion (0x45, 4);
        m.effects.AddParamValueName (1, 0xFFFF, "Preset");

        m.effects.ClearChangedFlags();
        m.dm->SaveDefinitionsIfChanged();
        EXPECT_FALSE (cache.exists());

        m.effects.FindParamDefinition (1, 0xFFFF)->changed = true;
        m.dm->SaveDefinitionsIfChanged();
        EXPECT_TRUE (cache.existsAsFile());
        // Removed so that the last check can be met only by the write made during destruction.
        ASSERT_TRUE (cache.deleteFile());

        // Leaving with a changed definition writes the cache too.
        m.effects.FindParamDefinition (1, 0xFFFF)->changed = true;
        m.dm.reset();
    }
    EXPECT_TRUE (cache.existsAsFile());
}

TEST (DeviceState, DestructionReleasesOutstandingRequests)
{
    // Finished requests and ones the transport gives back are deleted (the
    // sanitizer's leak check sees the rest); the executor's own request once.
    DeviceManagerFixture f;
    // The bytes leave out the 0xF0 and 0xF7 around them, which createSysExMessage adds.
    const uint8_t body[] = { 0x00, 0x01, 0x74, 0x11, 0x47 };
    const auto message = juce::MidiMessage::createSysExMessage (body, (int) sizeof (body));
    auto* finished = f.dm->SendRequest (message, 0, 3000);
    ASSERT_TRUE (f.transport.TryRemoveMessage (finished)); // the transport is done with it
    f.dm->SendRequest (message, 0, 3000);
    f.dm->currentRequest = f.dm->SendRequest (message, REQUEST_KEEP, 3000);
    // An empty entry in the list must not upset the destructor.
    f.dm->outstandingRequests.push_back (nullptr);
    // Reading the request is still valid here because the manager keeps it until it is destroyed.
    EXPECT_EQ (finished->GetState(), MESSAGE_DROPPED);
    f.dm.reset();
}

TEST (DeviceState, ConstructionStartsFromNothing)
{
    DeviceManagerFixture f;
    auto& dm = *f.dm;
    EXPECT_FALSE (dm.IsConnected() || dm.IsDeviceReady() || dm.statusValid || dm.initialisationRequested);
    // Zero is a preset number, so -1 stands for no preset.
    EXPECT_EQ (dm.windowPresetNumber, -1);
    EXPECT_EQ (dm.codec.m_modelId, 16);
    EXPECT_EQ (dm.codec.m_record, dm.genericRecord.get());
    EXPECT_EQ (dm.recentPresets.limit, 10);
    ASSERT_NE (dm.bundle, nullptr);
    EXPECT_EQ (dm.bundle->version, 2);
    EXPECT_TRUE (std::isnan (dm.pendingNamModel.loudness));
    EXPECT_EQ (dm.GetEvent(), DeviceEvent::none);
    EXPECT_FALSE (dm.DeliverEvent());
    EXPECT_TRUE (dm.operationQueue.isEmpty());

    dm.SetConnectedFlag (true);
    EXPECT_TRUE (dm.IsConnected());
}
