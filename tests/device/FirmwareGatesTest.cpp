/*
 * Checks which features and message addresses the device manager offers for a given firmware,
 * model and readiness. The tests are mostly tables: each case makes a new manager, sets the unit's
 * identity through the fixture's Identify, asks one question and compares the answer. The same
 * gates are also asked of BaseDeviceManager, which shows what the family class answers when a
 * model overrides nothing. For commands, the queued request is decoded again to see which
 * sub-function and parameter the firmware version selected.
 */
#include "device/DeviceManagerTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// Preset in the message before each gate call, so a gate that should stay silent can be told from
// one that writes an empty text.
const juce::String untouched = "caller's text";

using Gate = bool (OstraDeviceManager::*) (juce::String&);

/** The family's answers, for a model that overrides nothing it may keep. */
struct BaseDeviceManager : OstraDeviceManager
{
    // The context is empty, so the family's answers must come without a transport, a configuration
    // or an effect manager.
    BaseDeviceManager() : OstraDeviceManager (OstraDeviceContext {}) {}
    void SendBlockCommand (uint16_t) override {}
    void SoftResetCurrentChannel (uint16_t) override {}

    // The cab bank model belongs to each model; the family has none.
    bool HasUserCabList() override { return false; }
    // The cab functions from here on only make the class complete. They refuse or do nothing and
    // leave their output arguments as they were.
    bool GetCabName (int32_t, int32_t, juce::String&, int32_t&) override { return false; }
    int32_t GetBankItems (int32_t, juce::StringArray&, juce::Array<int32_t>&, juce::Array<int32_t>&) override { return 0; }
    bool GetBankName (int32_t, bool, juce::String&) override { return false; }
    bool IsWritableCabBank (int32_t) override { return false; }
    bool IsUserCabBank (int32_t) override { return false; }
    bool IsScratchpadBank (int32_t) override { return false; }
    void AddCabBanks (bool, bool, bool, juce::Array<int32_t>&) override {}
    void SetCabName (int32_t, int32_t, const juce::String&, int32_t) override {}
    int32_t FindEmptyCabSlot (int32_t, int32_t) override { return -1; }
    int32_t BankFromFlags (int32_t) override { return 255; }
    bool WriteUserCab (int32_t, int32_t, const juce::MemoryBlock&, bool, juce::MemoryBlock&) override { return false; }
    bool ExportUserCab (int32_t, int32_t) override { return false; }
};

/** A generic request as the unit would read it. */
GENERIC_REQUEST::REPLY_HALF decode (const DeviceMessage* message)
{
    // The parser for replies also reads a request, because both carry these fields in the same
    // places.
    GENERIC_REQUEST::REPLY_HALF half;
    ParseGenericReply (message->m_request, half);
    return half;
}
} // namespace

// Versions compare by major first, then minor, so 1.99 is below 2.00 and 12.0 is above 5.04. A
// beta adds 0x40 to the major, which is ignored in the comparison: 0x43 with minor 1 counts as
// 3.01 and is refused Perform View, while minor 2 passes. A refusal because of the version
// explains itself in the message; a refusal because the unit is not ready does not.
TEST (FirmwareGates, Tk7GatesByFirmwareVersion)
{
    struct Case { Gate gate; uint32_t major; uint32_t minor; bool ready; bool allowed; const char* message; };
    const char* sceneManager = "Please install TK7 firmware 1.02 or greater for Scene Manager support.";
    const char* sceneSwap = "Please install TK7 firmware 2.00 or greater for Scene Swap support.";
    const char* performView = "Please install TK7 firmware 3.02 or greater for Perform View support.";
    const char* setlists = "Please install TK7 firmware 5.04 or greater for Setlists/Songs support.";
    const Case cases[] = {
        { &OstraDeviceManager::CheckSceneManager, 1, 2, true, true, nullptr },
        { &OstraDeviceManager::CheckSceneManager, 1, 1, true, false, sceneManager },
        { &OstraDeviceManager::CheckSceneManager, 0, 99, true, false, sceneManager },
        { &OstraDeviceManager::CheckSceneSwap, 2, 0, true, true, nullptr },
        { &OstraDeviceManager::CheckSceneSwap, 1, 99, true, false, sceneSwap },
        { &OstraDeviceManager::CheckSceneSwap, 0x41, 99, true, false, sceneSwap }, // beta 1.99
        { &OstraDeviceManager::CheckPerformView, 3, 2, true, true, nullptr },
        { &OstraDeviceManager::CheckPerformView, 0x43, 1, true, false, performView }, // beta 3.01
        { &OstraDeviceManager::CheckPerformView, 0x43, 2, true, true, nullptr },
        { &OstraDeviceManager::CheckSetlistsSongs, 5, 4, true, true, nullptr },
        { &OstraDeviceManager::CheckSetlistsSongs, 5, 3, true, false, setlists },
        { &OstraDeviceManager::CheckSetlistsSongs, 4, 99, true, false, setlists },
        { &OstraDeviceManager::CheckSetlistsSongs, 12, 0, true, true, nullptr },
        // Before the unit is ready every gate refuses without a word.
        { &OstraDeviceManager::CheckSceneManager, 12, 0, false, false, nullptr },
        { &OstraDeviceManager::CheckSceneSwap, 12, 0, false, false, nullptr },
        { &OstraDeviceManager::CheckPerformView, 12, 0, false, false, nullptr },
        { &OstraDeviceManager::CheckSetlistsSongs, 12, 0, false, false, nullptr },
        // Two features every firmware of this model has.
        { &OstraDeviceManager::CheckLayoutViewLinks, 0, 0, false, true, nullptr },
        { &OstraDeviceManager::CheckPresetBundle, 0, 0, false, true, nullptr },
    };
    for (const auto& c : cases)
    {
        DeviceManagerFixture f;
        f.Identify (c.major, c.minor, 17, c.ready);
        juce::String message = untouched;
        // The raw pointer is needed because unique_ptr has no ->* operator. The gate is named
        // through the family class, but the call is virtual and runs the model's own version.
        EXPECT_EQ ((f.dm.get()->*c.gate) (message), c.allowed) << c.major << "." << c.minor << " ready " << c.ready;
        // A null expected message means that the caller's text must still be there.
        EXPECT_EQ (message, c.message != nullptr ? juce::String (c.message) : untouched) << c.major << "." << c.minor;
    }
}

// Here the refusal does not depend on the unit, and a text is written each time.
TEST (FirmwareGates, FamilyGatesAlwaysRefuseWithTheirText)
{
    struct Case { Gate gate; const char* message; };
    const Case cases[] = {
        { &OstraDeviceManager::CheckLayoutViewLinks, "Layout View Links are not supported by this firmware." },
        { &OstraDeviceManager::CheckSceneManager, "Scene Manager is not supported." },
        { &OstraDeviceManager::CheckSceneSwap, "Scene Swap is not supported by this firmware." },
        { &OstraDeviceManager::CheckPerformView, "Performance View is not supported by this firmware." },
        { &OstraDeviceManager::CheckPresetBundle, "Preset Bundle is not supported by this firmware." },
        { &OstraDeviceManager::CheckSetlistsSongs, "Setlists/Songs is not supported by this firmware." },
    };
    BaseDeviceManager dm;
    // Ready and on a high firmware, so neither readiness nor the version can be the cause of the
    // refusals below.
    dm.identified = dm.sysInfoValid = true;
    dm.deviceInfo.firmwareMajor = 12;
    for (const auto& c : cases)
    {
        juce::String message = untouched;
        EXPECT_FALSE ((dm.*c.gate) (message));
        EXPECT_EQ (message, c.message);
    }

    EXPECT_TRUE (dm.SupportsFw303()); // the one family test that answers yes
    EXPECT_FALSE (dm.SupportsFw107() || dm.SupportsFw10() || dm.SupportsFw12() || dm.SupportsFw601());
    // Distinct values, to show that a refusing family method leaves its arguments alone. The
    // model's GetFeatureParam differs: it sets them to zero.
    int16_t a = 5, b = 6;
    EXPECT_FALSE (dm.GetFeatureParam (a, b));
    EXPECT_FALSE (dm.GetFootControllerParamId (a));
    EXPECT_EQ (a, 5);
}

// Each threshold is tried at the first version that passes and at one below it. Being ready is a
// condition of its own, so 12.0 fails the 3.03 test while the unit is not ready. The test for
// firmware 7 also depends on the model: 7.0 passes on 17 but not on 16.
TEST (FirmwareGates, Tk7FirmwareTests)
{
    using Test = std::function<bool (OstraDeviceManager&)>;
    const Test fw107 = [] (OstraDeviceManager& d) { return d.SupportsFw107(); };
    const Test fw107alt = [] (OstraDeviceManager& d) { return d.SupportsFw107Alt(); };
    const Test fw303 = [] (OstraDeviceManager& d) { return d.SupportsFw303(); };
    const Test fw601 = [] (OstraDeviceManager& d) { return d.SupportsFw601(); };
    const Test fw7 = [] (OstraDeviceManager& d) { return d.SupportsFw7OnModel17(); };
    const Test fw10 = [] (OstraDeviceManager& d) { return d.SupportsFw10(); };
    // Firmware 12 has two methods that must agree. Requiring both for a yes and using either for a
    // no catches one of them drifting from the other, which a single combination would miss.
    const Test fw12 = [] (OstraDeviceManager& d) { return d.SupportsFw12() && d.SupportsFw12Alt(); };
    const Test fw12any = [] (OstraDeviceManager& d) { return d.SupportsFw12() || d.SupportsFw12Alt(); };

    struct Case { const char* what; Test test; uint32_t major; uint32_t minor; uint8_t model; bool ready; bool expected; };
    const Case cases[] = {
        { "1.07", fw107, 1, 7, 17, true, true },
        { "1.07", fw107, 1, 6, 17, true, false },
        { "1.07 alt", fw107alt, 1, 7, 17, true, true },
        { "1.07 alt", fw107alt, 1, 6, 17, true, false },
        { "3.03", fw303, 3, 3, 17, true, true },
        { "3.03", fw303, 0x43, 1, 17, true, false },
        { "3.03", fw303, 12, 0, 17, false, false },
        { "6.01", fw601, 6, 1, 17, true, true },
        { "6.01", fw601, 6, 0, 17, true, false },
        { "7 on 17", fw7, 7, 0, 17, true, true },
        { "7 on 17", fw7, 7, 0, 16, true, false },
        { "7 on 17", fw7, 6, 99, 17, true, false },
        { "10", fw10, 10, 0, 17, true, true },
        { "10", fw10, 0x4A, 0, 17, true, true },
        { "10", fw10, 9, 99, 17, true, false },
        { "10", fw10, 10, 0, 17, false, false },
        { "12", fw12, 12, 0, 17, true, true },
        { "12", fw12any, 11, 99, 17, true, false },
    };
    for (const auto& c : cases)
    {
        DeviceManagerFixture f;
        f.Identify (c.major, c.minor, c.model, c.ready);
        EXPECT_EQ (c.test (*f.dm), c.expected) << c.what << " on " << c.major << "." << c.minor << " model " << (int) c.model;
    }

    // Identified but no system information yet: still not ready.
    DeviceManagerFixture f;
    f.Identify (12, 0);
    // Readiness takes both flags; with the identity alone, even 12.0 supports none of these.
    f.dm->sysInfoValid = false;
    EXPECT_FALSE (f.dm->SupportsFw107() || f.dm->SupportsFw303() || f.dm->SupportsFw12());
}

// Each address has its own condition: the feature parameter needs 3.02, the editor refresh 10.01,
// and the special pair only a ready unit. The beta major 0x4A counts as 10, so with minor 1 it has
// the refresh address.
TEST (FirmwareGates, Tk7ParameterAddresses)
{
    struct Case { uint32_t major; uint32_t minor; bool ready; bool feature; bool refresh; bool special; };
    const Case cases[] = {
        { 3, 1, true, false, false, true },
        { 3, 2, true, true, false, true },
        { 10, 0, true, true, false, true },
        { 10, 1, true, true, true, true },
        { 0x4A, 1, true, true, true, true },
        { 12, 0, false, false, false, false },
    };
    for (const auto& c : cases)
    {
        DeviceManagerFixture f;
        f.Identify (c.major, c.minor, 17, c.ready);
        // Starting from 9 makes the two kinds of refusal visible: one method overwrites with zero,
        // the other leaves the 9.
        int16_t e = 9, p = 9;
        EXPECT_EQ (f.dm->GetFeatureParam (e, p), c.feature);
        EXPECT_EQ (e, c.feature ? 1 : 0); // zeroed when refused
        EXPECT_EQ (p, c.feature ? 8646 : 0);

        e = p = 9;
        EXPECT_EQ (f.dm->GetEditorRefreshParam (e, p), c.refresh);
        // Unlike the feature parameter, a refused refresh address is not zeroed, so callers must
        // go by the return value.
        EXPECT_EQ (e, c.refresh ? 1 : 9);
        EXPECT_EQ (p, c.refresh ? 14877 : 9);

        int16_t e1 = 9, p1 = 9, e2 = 9, p2 = 9;
        EXPECT_EQ (f.dm->GetSpecialParamIds (e1, p1, e2, p2), c.special);
        if (c.special)
        {
            EXPECT_TRUE (e1 == 1 && p1 == 7425 && e2 == 199 && p2 == 2235);
        }

        // Answered in every case, including the one where the unit is not ready.
        int16_t fc = 0;
        EXPECT_TRUE (f.dm->GetFootControllerParamId (fc));
        EXPECT_EQ (fc, 5640);
    }

    // No identity is set on this manager, so these answers must hold before any unit is known.
    DeviceManagerFixture f;
    uint32_t cells[48] {};
    for (uint16_t id : { 0, 37, 58, 209 })
        EXPECT_TRUE (f.dm->IsEffectIdUsable (id, cells, 0));
    EXPECT_FALSE (f.dm->IsFinepointBank (2));
}

// Two thresholds act independently. The sub-function changes from 0 to 86 at 1.04, and the
// parameter from 10001 to 16301 at 5.04. So 5.03 already sends 86 but still with 10001, and beta
// 0x45 with minor 3 does the same.
TEST (FirmwareGates, BlockCommandFollowsTheFirmware)
{
    struct Case { uint32_t major; uint32_t minor; uint32_t subFunction; int32_t paramId; };
    const Case cases[] = {
        { 1, 3, 0, 10001 },
        { 1, 4, 86, 10001 },
        { 5, 3, 86, 10001 },
        { 5, 4, 86, 16301 },
        { 0x45, 3, 86, 10001 },
        { 12, 0, 86, 16301 },
    };
    for (const auto& c : cases)
    {
        DeviceManagerFixture f;
        f.Identify (c.major, c.minor);
        f.dm->SendBlockCommand (37);
        const auto sent = sentRequests (*f.dm);
        // Stops the test here if nothing was sent, since the first entry is read next.
        ASSERT_EQ (sent.size(), 1u) << c.major << "." << c.minor;
        auto* request = sent[0];
        EXPECT_TRUE (request->IsQueued());
        const auto half = decode (request);
        EXPECT_EQ (half.subFunction, c.subFunction) << c.major << "." << c.minor;
        EXPECT_EQ (half.effectId, 37u);
        EXPECT_EQ ((int32_t) half.paramId, c.paramId);
        EXPECT_EQ (half.value, 0u);
        EXPECT_EQ (half.dataLength, 0);
        // The offset counts from the leading 0xF0, which is part of the raw data.
        EXPECT_EQ (request->m_request.getRawData()[4], 16); // the codec's model byte
        EXPECT_EQ (request->m_ownerFlags, 0);
        EXPECT_EQ (request->GetTimeout(), 3000u);
    }

    // Nothing is sent for the global block, before the unit is ready or without a transport.
    DeviceManagerFixture f;
    // Firmware and readiness are both fine for the first call, so only block number 1 can be the
    // reason nothing is sent. The second call uses a normal block and takes readiness away
    // instead. Both are covered by the one check that follows.
    f.Identify (5, 4);
    f.dm->SendBlockCommand (1);
    f.Identify (5, 4, 17, false);
    f.dm->SendBlockCommand (37);
    EXPECT_TRUE (sentRequests (*f.dm).empty());
    DeviceManagerFixture none (false);
    none.Identify (5, 4);
    none.dm->SendBlockCommand (37);
    // Without a transport, no request may be left in the manager's own list either.
    EXPECT_TRUE (none.dm->outstandingRequests.empty());
}

// Major 9 must send nothing at all, and major 10 exactly one request. It carries the given block
// number as its effect and the same parameter, 16301, that block commands use from 5.04 on.
TEST (FirmwareGates, SoftResetNeedsFirmwareTen)
{
    for (uint32_t major : { 9u, 10u })
    {
        DeviceManagerFixture f;
        f.Identify (major, 0);
        f.dm->SoftResetCurrentChannel (42);
        if (major < 10)
        {
            EXPECT_TRUE (sentRequests (*f.dm).empty());
            continue;
        }
        const auto sent = sentRequests (*f.dm);
        ASSERT_EQ (sent.size(), 1u);
        const auto half = decode (sent[0]);
        EXPECT_EQ (half.subFunction, 165u);
        EXPECT_EQ (half.effectId, 42u);
        EXPECT_EQ (half.paramId, 16301u);
        EXPECT_EQ (half.value, 0u);
    }
}

// Table 11 exists only from 5.04 on, while table 0 and the labels need just a ready unit. The last
// case has firmware 12 but is not ready, and gets none of them.
TEST (FirmwareGates, FootControllerCatalogueFollowsTheUnit)
{
    struct Case { uint32_t major; uint32_t minor; bool ready; bool songCategory; };
    const Case cases[] = {
        { 5, 4, true, true },   // setlist and song categories from 5.04 on
        { 5, 3, true, false },
        { 0x45, 4, true, true },
        { 12, 0, false, false },
    };
    for (const auto& c : cases)
    {
        DeviceManagerFixture f;
        f.Identify (c.major, c.minor, 17, c.ready);
        EXPECT_EQ (f.dm->GetRecordTable (11) != nullptr, c.songCategory) << c.major << "." << c.minor;
        EXPECT_EQ (f.dm->GetRecordTable (0) != nullptr, c.ready);
        juce::String label = "x";
        EXPECT_EQ (f.dm->GetLabelText (0, 0, 0, label), c.ready);
    }

    // The family class has no catalogue: it returns no table, and a label request fails without
    // touching the caller's text.
    BaseDeviceManager family;
    juce::String label = "kept";
    EXPECT_FALSE (family.GetLabelText (0, 0, 0, label));
    EXPECT_EQ (label, "kept");
    EXPECT_EQ (family.GetRecordTable (0), nullptr);
}
