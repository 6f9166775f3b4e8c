#pragma once
// The tool window on a loopback link to the simulated unit, identified, at
// design size: what the window's pictures and its extras' tests start from.
#include "ToolTestSupport.h"

#include "sim/LoopbackUnit.h"
#include "sim/SimulatedUnit.h"
#include "support/MessageLoop.h"
#include "support/FrameworkMenus.h"
#include "support/TestSupport.h"
#include "tool/transfer/TK7Device.h"
#include "tool/window/TidewellDialog.h"

namespace tooltest
{

struct ToolWindowFixture : ::testing::Test
{
    inline static const juce::String portName = "TK7 Tool Pictures";

    void SetUp() override
    {
        link.RefreshDeviceLists (false, false);
        ASSERT_TRUE (link.ConnectByNames (portName, portName, false));
        look.LoadSkin();
        window = std::make_unique<TidewellDialog> (&link, &tooltest::ToolSkin(), temp.dir.getChildFile ("Tidewell.settings"));
        window->setLookAndFeel (&look);
        window->AddDevice (device);
        window->ResetConnection (true);
        window->SetEditorPortNames (portName, portName);
        window->SelectDeviceByHardwareId (kTK7ModelId, {}, {}, false);
        window->SetToolVersion (3, 1, 1); // as the launch sets it
        ASSERT_TRUE (tk7test::RunMessageLoopUntil ([this] { return window->IsIdentityMatched() && window->IsSystemInfoValid(); }));
        window->Poll();
    }

    void TearDown() override
    {
        window->setLookAndFeel (nullptr);
        window.reset();
        CurrentModelId = 3;
    }

    tk7test::TempFolder temp;
    tk7test::FrameworkMenus dialogs;
    tk7sim::SimulatedUnit unit;
    tk7sim::LoopbackUnit endpoint { unit, portName };
    MidiProcessing link;
    TidewellLookAndFeel look { &tooltest::ToolSkin() };
    TK7Device device;
    std::unique_ptr<TidewellDialog> window;
};
} // namespace tooltest
