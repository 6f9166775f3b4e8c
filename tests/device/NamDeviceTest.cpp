// The NAM device interface of the device manager: the model list and its
// pending entry, the NAM option, the sends that this model refuses, and the
// sends of a unit that takes NAM models.
#include "device/DeviceManagerTestSupport.h"
#include "device/DeviceManagerThread.h"
#include "model/EffectManager.h"
#include "skin/OrnUtilities.h"
#include "support/FakeIrNamConversion.h"
#include "support/InstalledIrNamConversion.h"
#include "support/TestSupport.h"
#include "media/NamModel.h"
#include "media/NamSysex.h"
#include "../media/NamTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
ORN_NAM::NAM_METADATA Model (const char* name, float gain = 1.0f)
{
    ORN_NAM::NAM_METADATA m;
    m.Clear();
    std::memcpy (m.texts[0], name, std::strlen (name));
    m.gain = gain;
    return m;
}

juce::String NameOf (const ORN_NAM::NAM_METADATA& m)
{
    return Latin1ToString (m.texts[0], 32);
}

/** The edited model has no NAM name list; a family member that has one keeps
    it as the value names of effect 206, parameter 0. */
struct EffectsWithNamNames : TK7EffectManager
{
    PARAM_DEFINITION* FindParamDefinition (uint16_t effectId, uint16_t paramId) override
    {
        return effectId == 206 && paramId == 0 ? &namNames : TK7EffectManager::FindParamDefinition (effectId, paramId);
    }
    PARAM_DEFINITION namNames { 0 };
};
} // namespace

TEST (NamDevice, ModelsOfTheListThenThePendingOne)
{
    DeviceManagerFixture f;
    auto& dm = *f.dm;
    dm.namModels.add (Model ("Plexi"));
    dm.namModels.add (Model ("Fuzz"));

    ORN_NAM::NAM_METADATA out = Model ("untouched");
    EXPECT_TRUE (dm.GetNamModel (1, out));
    EXPECT_EQ (NameOf (out), "Fuzz");
    EXPECT_FALSE (dm.GetNamModel (2, out)); // no pending entry
    EXPECT_FALSE (dm.GetNamModel (-1, out));
    EXPECT_EQ (NameOf (out), "Fuzz");

    dm.namModelPending = true;
    dm.pendingNamModel = Model ("Pending");
    EXPECT_TRUE (dm.GetNamModel (2, out));
    EXPECT_EQ (NameOf (out), "Pending");
    EXPECT_FALSE (dm.GetNamModel (3, out));

    juce::Array<ORN_NAM::NAM_METADATA> copy;
    dm.CopyNamModels (copy);
    ASSERT_EQ (copy.size(), 2); // the pending entry is not part of the list
    dm.CopyNamModels (dm.namModels);
    EXPECT_EQ (dm.namModels.size(), 2);
}

TEST (NamDevice, ReplacedModelsWithABlankNameAreShownEmpty)
{
    DeviceManagerFixture f;
    auto& dm = *f.dm;
    dm.namModels.add (Model ("A"));
    dm.namModels.add (Model ("B"));

    EXPECT_TRUE (dm.ReplaceNamModel (0, Model ("   ", 2.5f)));
    EXPECT_EQ (NameOf (dm.namModels[0]), "<EMPTY>");
    EXPECT_EQ (dm.namModels[0].gain, 2.5f);
    EXPECT_TRUE (dm.ReplaceNamModel (1, Model (" Kept as it is ")));
    EXPECT_EQ (NameOf (dm.namModels[1]), " Kept as it is ");
    EXPECT_FALSE (dm.ReplaceNamModel (2, Model ("C")));
    EXPECT_FALSE (dm.ReplaceNamModel (-1, Model ("C")));
    EXPECT_EQ (dm.namModels.size(), 2);
}

TEST (NamDevice, PendingModelAndTheNamNamesFollowTheList)
{
    DeviceManagerFixture f;
    EffectsWithNamNames effects;
    f.dm->effectManager = &effects;
    auto& dm = *f.dm;
    auto* names = &effects.namNames;
    for (auto* n : { "One", "Two", "Temp" })
        names->AddValueName (n);
    dm.namModels.add (Model ("One"));
    dm.namModels.add (Model ("Two"));

    EXPECT_FALSE (dm.SetPendingNamModel (Model ("New"))); // nothing is pending
    dm.namModelPending = true;
    EXPECT_TRUE (dm.SetPendingNamModel (Model ("  New model ")));
    EXPECT_EQ (names->GetValueNames(), juce::StringArray ({ "One", "Two", "New model" }));

    names->changed = false;
    dm.ClearNamModels();
    EXPECT_TRUE (dm.namModels.isEmpty());
    EXPECT_FALSE (dm.namModelPending);
    EXPECT_TRUE (std::isnan (dm.pendingNamModel.loudness));
    EXPECT_EQ (names->GetValueNameCount(), 0);
    EXPECT_TRUE (names->changed.load());
    f.dm.reset(); // before the effect manager it points to
}

TEST (NamDevice, ARefreshTakesTheListOfTheEndedJob)
{
    DeviceManagerFixture f;
    auto& dm = *f.dm;
    dm.namModels.add (Model ("Old"));
    dm.CollectNamModels(); // no job thread: nothing changes
    EXPECT_EQ (dm.namModels.size(), 1);

    auto job = std::make_unique<TK7DeviceManagerThread> (DeviceThreadContext {}, dm.deviceInfo, "");
    job->m_namModels.add (Model ("Slot 0"));
    job->m_namModels.add (Model ("Slot 1"));
    dm.jobThread = std::move (job);
    dm.namModelPending = true;
    dm.CollectNamModels();
    ASSERT_EQ (dm.namModels.size(), 2); // no NAM support: no entry becomes the pending one
    EXPECT_EQ (NameOf (dm.namModels[1]), "Slot 1");
    EXPECT_FALSE (dm.namModelPending);
}

TEST (NamDevice, NamOptionIsSentOnlyToModelsThatHaveIt)
{
    const struct
    {
        uint8_t model;
        uint32_t major, minor;
        bool identified, sent;
    } cases[] = {
        { 16, 1, 13, true, false }, { 16, 1, 14, true, true }, { 16, 0x41, 14, true, true }, // beta bit ignored
        { 18, 0, 1, true, true },   { 17, 12, 0, true, false }, { 18, 12, 0, false, false },
    };
    for (const auto& c : cases)
    {
        for (const bool on : { true, false })
        {
            DeviceManagerFixture f;
            f.Identify (c.major, c.minor, c.model);
            f.dm->identified = c.identified;
            f.dm->SetNamOption (on);
            const auto sent = sentRequests (*f.dm);
            ASSERT_EQ (sent.size(), c.sent ? 1u : 0u) << (int) c.model << " " << c.major << "." << c.minor;
            if (! c.sent)
                continue;
            GENERIC_REQUEST::REPLY_HALF half;
            ParseGenericReply (sent[0]->m_request, half);
            EXPECT_EQ (half.subFunction, 9u);
            EXPECT_EQ (half.effectId, 1u);
            EXPECT_EQ (half.paramId, 114u);
            EXPECT_EQ (GenericValueToFloat (half.value), on ? 1.0f : 0.0f);
            EXPECT_EQ (sent[0]->m_ownerFlags, 0);
        }
    }
}

TEST (NamDevice, ThisModelRefusesEveryNamSendWithoutSideEffects)
{
    DeviceManagerFixture f;
    tk7test::FakeIrNamConversion conversion;
    f.Identify (12, 0);
    EXPECT_FALSE (f.dm->IsNamSupported());
    EXPECT_FALSE (f.dm->SupportsNamModels());

    int32_t status = 77;
    NAM_MODEL model;
    juce::MemoryBlock stream ("\xF0\x00\x01\x74\x11\x54\xF7", 7);
    EXPECT_FALSE (f.dm->SendNamFile (juce::File ("/nonexistent/model.nam"), status));
    EXPECT_EQ (status, 77);
    EXPECT_FALSE (f.dm->SendNamModel (model));
    EXPECT_FALSE (f.dm->SendNamSysex (stream));
    EXPECT_EQ (conversion.namCalls, 0);
    EXPECT_TRUE (f.dm->operationQueue.isEmpty());
    EXPECT_FALSE (f.dm->IsDownloadActive());
}

TEST (NamDevice, DownloadIsActiveFromQueueingUntilItEnds)
{
    DeviceManagerFixture f;
    EXPECT_EQ (f.dm->GetDownloadProgress(), 0.0);
    juce::MemoryBlock stream ("\xF0\x00\x01\x74\x11\x7A\xF7", 7);
    ASSERT_TRUE (f.dm->QueueSysexDownload (stream));
    EXPECT_TRUE (f.dm->IsDownloadActive());
    EXPECT_FALSE (f.dm->QueueSysexDownload (stream)); // refused while it runs; the caller keeps its data
    f.dm->opDownload.Finish (OPERATION_DONE);
    EXPECT_FALSE (f.dm->IsDownloadActive());
    EXPECT_TRUE (f.dm->QueueSysexDownload (stream));
}

TEST (NamDevice, AUnitThatTakesNamModelsIsSentThemInItsTemporarySlot)
{
    // As models 16 and 18 do; the edited model does not.
    struct NamUnit : TK7DeviceManager
    {
        using TK7DeviceManager::TK7DeviceManager;
        bool IsNamSupported() override { return true; }
    };
    DeviceManagerFixture f;
    OstraDeviceContext context;
    context.transport = &f.transport;
    context.configuration = &f.config;
    f.dm = std::make_unique<NamUnit> (context);
    f.dm->SetOperationHost (&f.host);
    f.dm->SetProgressDisplay (&f.progress);
    f.Identify (12, 0, 16);
    tk7test::InstalledIrNamConversion conversion;
    tk7test::TempFolder temp;

    const auto file = temp.dir.getChildFile ("Lead.nam");
    ASSERT_TRUE (file.replaceWithText (namtest::FullModel()));
    auto model = std::make_unique<NAM_MODEL>();
    ASSERT_TRUE (ReadNamModel (file.loadFileAsString(), *model));
    juce::MemoryBlock expected;
    model->Serialise (expected);
    juce::MemoryBlock elsewhere;
    ASSERT_TRUE (ConvertNamFileToSysex (file, 3, 16, elsewhere));

    int32_t status = -1;
    const struct
    {
        const char* what;
        std::function<bool()> send;
    } sends[] = {
        { "file", [&] { return f.dm->SendNamFile (file, status); } },
        { "model", [&] { return f.dm->SendNamModel (*model); } },
        { "stream of another slot", [&] { return f.dm->SendNamSysex (elsewhere); } },
    };
    for (const auto& s : sends)
    {
        SCOPED_TRACE (s.what);
        ASSERT_TRUE (s.send());
        ASSERT_TRUE (f.dm->IsDownloadActive());
        const auto& data = f.dm->opDownload.data;
        auto sent = std::make_unique<NAM_MODEL>();
        uint8_t bank = 0;
        uint16_t slot = 9;
        ASSERT_TRUE (ParseNamSysex (data.getData(), data.getSize(), *sent, bank, slot));
        EXPECT_EQ (bank, 127);
        EXPECT_EQ (slot, 0);
        EXPECT_EQ (static_cast<const uint8_t*> (data.getData())[4], 16);
        juce::MemoryBlock got;
        sent->Serialise (got);
        EXPECT_EQ (got, expected);
        f.dm->opDownload.Finish (OPERATION_DONE);
        f.dm->operationQueue.clearQuick();
    }
    EXPECT_EQ (status, 0);

    // A file of another architecture is refused with its result and nothing is queued.
    const auto plain = temp.dir.getChildFile ("Plain.nam");
    ASSERT_TRUE (plain.replaceWithText (
        namtest::NamText ({ { "1", namtest::Weights (12146, 1) } }, "{\"loudness\": 1, \"gain\": 1}", "\"WaveNet\"")));
    EXPECT_FALSE (f.dm->SendNamFile (plain, status));
    EXPECT_EQ (status, 2);
    EXPECT_FALSE (f.dm->IsDownloadActive());
}
