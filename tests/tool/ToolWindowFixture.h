#pragma once
// The tool window on a loopback link to the simulated unit, identified, at
// design size: what the window's pictures and its extras' tests start from.
#include "ToolTestSupport.h"

#include "sim/LoopbackUnit.h"
#include "sim/SimulatedUnit.h"
#include "support/MessageLoop.h"
#include "support/FrameworkMenus.h"
#include "support/TestSupport.h"
#include "tool/TK7Device.h"
#include "tool/TidewellDialog.h"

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
        window->m_deviceList.add (&device);
        window->m_deviceChoices.addArray (device.GetDeviceChoices());
        window->ResetConnection (true);
        window->m_editorInputName = window->m_editorOutputName = portName;
        window->SelectDeviceByHardwareId (kTK7ModelId, {}, {}, false);
        window->m_toolVersion[0] = 3; // as the launch sets it
        window->m_toolVersion[1] = window->m_toolVersion[2] = 1;
        window->LayoutFooter();
        ASSERT_TRUE (tk7test::RunMessageLoopUntil ([this] { return window->m_identityMatched && window->m_systemInfoValid; }));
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
