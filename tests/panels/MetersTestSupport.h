#pragma once
// What the panel tests share: the shipped skin and a connected component
// fixture (the simulated unit on a loopback port, the real transport) with a
// device manager of the edited model whose status the tests set.
#include "device/ComponentTestSupport.h"
#include "skin/ResourceArchive.h"
#include "skin/SkinManager.h"
#include "support/Screenshot.h"

namespace meterstest
{
inline std::unique_ptr<TK7SkinManager> LoadShippedSkin()
{
    auto s = std::make_unique<TK7SkinManager>();
    if (auto archive = ResourceArchive::OpenEditorArchive())
        ResourceArchive::LoadSkin (s.get(), *archive);
    return s;
}

struct PanelFixture : tk7test::ComponentFixture
{
    PanelFixture()
    {
        AddDeviceManager (true);
        deviceManager->deviceInfo.modelId = 0x11;
        config.RecomputeTimings();
        context.transport = &transport;
    }

    /** Runs a component's pump until nothing of it is outstanding. */
    static bool SettleOf (Z7ComponentComm& c)
    {
        for (int pass = 0; pass < 200 && ! c.outstandingRequests.isEmpty(); ++pass)
        {
            if (tk7sim::WaitForEnd (*c.outstandingRequests.getFirst()) == MESSAGE_PENDING)
                return false;
            c.ProcessReplies();
        }
        return c.outstandingRequests.isEmpty();
    }

    std::unique_ptr<TK7SkinManager> skin = LoadShippedSkin();

    /** A valid status with these blocks on the grid (cell index, effect id). */
    void SetGrid (std::initializer_list<std::pair<int, uint16_t>> blocks, bool edited = false)
    {
        const juce::ScopedLock sl (deviceManager->statusLock);
        deviceManager->statusValid = true;
        deviceManager->status = {};
        deviceManager->status.presetEdited = edited ? 1 : 0;
        for (auto [cell, id] : blocks)
            deviceManager->status.cells[cell] = id;
    }
};

/** A generic reply half as the parser leaves it. */
inline GENERIC_REQUEST::REPLY_HALF LevelReply (int meterId, float level)
{
    GENERIC_REQUEST::REPLY_HALF r;
    r.subFunction = 76;
    r.paramId = (juce::uint32) meterId;
    r.value = FloatToGenericValue (level);
    return r;
}
} // namespace meterstest
