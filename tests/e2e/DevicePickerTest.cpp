// Discovery and the device picker against two simulated units on
// pseudo-terminals whose names carry "TK7", and one other port.
#include "app/DeviceEnumerator.h"
#include "link/MidiProcessing.h"
#include "sim/PtyUnit.h"
#include "skin/ResourceArchive.h"
#include "skin/SkinManager.h"
#include "support/MessageLoop.h"
#include "support/RecordingDialogs.h"
#include "support/Screenshot.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
// Builds the ports and a transport for each test but no application, so the scanner and the picker
// are driven directly.
class DevicePicker : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The variable takes several ports separated by colons. It is set before the transport
        // refreshes its lists, or the three ports would be missing from them.
        const auto paths = first + ":" + second + ":" + other;
        ::setenv ("TK7_EXTRA_SERIAL_PORTS", paths.toRawUTF8(), 1);
        // One unit has a name and the other an empty one, to cover both forms of the row text.
        unitA.WithState ([] (tk7sim::UnitState& s) { s.name = "Stage Rig"; });
        unitB.WithState ([] (tk7sim::UnitState& s) { s.name = ""; });
        endpointA = std::make_unique<tk7sim::PtyUnit> (unitA, first);
        endpointB = std::make_unique<tk7sim::PtyUnit> (unitB, second);
        // The third port has a working unit behind it too, so it is the name filter and not a lack
        // of reply that keeps it off the list.
        endpointC = std::make_unique<tk7sim::PtyUnit> (unitC, other);
        transport = std::make_unique<MidiProcessing>();
        transport->RefreshDeviceLists (true, true);
    }

    void TearDown() override
    {
        // The transport goes first, while the ports it may hold still exist.
        transport.reset();
        endpointA.reset();
        endpointB.reset();
        endpointC.reset();
        ::unsetenv ("TK7_EXTRA_SERIAL_PORTS");
    }

    // Declared first because the three paths are built from it, and destroyed last, after the
    // endpoints inside it.
    tk7test::TempFolder temp;
    juce::String first = temp.dir.getChildFile ("TK7-A").getFullPathName();
    juce::String second = temp.dir.getChildFile ("TK7-B").getFullPathName();
    juce::String other = temp.dir.getChildFile ("other-port").getFullPathName();
    tk7sim::SimulatedUnit unitA, unitB, unitC;
    std::unique_ptr<tk7sim::PtyUnit> endpointA, endpointB, endpointC;
    std::unique_ptr<MidiProcessing> transport;
};
} // namespace

TEST_F (DevicePicker, AScanProbesOnlyFilteredPairsAndListsEachUnitWithItsName)
{
    OstraDeviceEnumeratorThread thread;
    // Set before Start, so that the thread scans through the fixture's transport from the
    // beginning.
    thread.transportOverride = transport.get();
    thread.Start (DeviceEnumeratorThread::scanMode, "TK7", "TK7");
    thread.Start (DeviceEnumeratorThread::scanMode, "", ""); // ignored while running
    // `found` is read after the thread has ended, so the test and the scan never touch it at the
    // same time.
    ASSERT_TRUE (thread.waitForThreadToExit (60000));

    // Two inputs and two outputs match "TK7", yet two results are expected: each unit with its own
    // port on both sides, and no mixed pair.
    ASSERT_EQ (thread.found.size(), 2);
    EXPECT_EQ (thread.found[0]->inputName, first);
    EXPECT_EQ (thread.found[0]->outputName, first);
    EXPECT_EQ (thread.found[0]->name, "Stage Rig");
    EXPECT_EQ (thread.found[0]->info.modelId, 17);
    EXPECT_EQ (thread.found[1]->inputName, second);
    // Progress counts the output positions of the two inputs that passed the filter.
    juce::Array<PORT_SELECTION> inputs;
    transport->GetInputDevices (inputs);
    // The divisor is every input, not just the filtered ones, and is read at run time because the
    // machine may have ports of its own. With the three test ports alone the value is 2 / 3.
    EXPECT_DOUBLE_EQ (thread.GetProgress(), 2.0 / inputs.size());
    EXPECT_FALSE (transport->IsInputOpen());
    EXPECT_FALSE (transport->IsOutputOpen());

    // A unit without a name is listed by model, firmware and ports only.
    juce::String row;
    DeviceEnumerator::GetDeviceRowText (*thread.found[1], row);
    EXPECT_TRUE (row.startsWith ("TK7 (")) << row;
    EXPECT_TRUE (row.endsWith (") Ports[ " + second + ", " + second + " ]")) << row;
    DeviceEnumerator::GetDeviceRowText (*thread.found[0], row);
    EXPECT_TRUE (row.startsWith ("Stage Rig - TK7 (")) << row;
}

TEST_F (DevicePicker, OpeningScansAndConnectHandsOverTheChosenPair)
{
    tk7test::RecordingDialogs dialogs;
    TK7SkinManager skin;
    auto archive = ResourceArchive::OpenEditorArchive();
    ASSERT_NE (archive, nullptr);
    // LoadSkin returns an error text, so empty means success.
    ASSERT_TRUE (ResourceArchive::LoadSkin (&skin, *archive).isEmpty());

    juce::Component host;
    host.setSize (1280, 932);
    OstraDeviceEnumerator picker (&skin);
    picker.m_transport = transport.get();
    // addChildComponent leaves the picker hidden, so its being visible later is the work of Open.
    host.addChildComponent (picker);
    ASSERT_NE (picker.m_test, nullptr);

    picker.ButtonClicked ("btnConnect"); // nothing listed yet
    ASSERT_EQ (dialogs.alerts.size(), 1u);
    EXPECT_EQ (dialogs.alerts[0].title, "TK7-Raze");
    EXPECT_EQ (dialogs.alerts[0].message, "Please select a device.");

    picker.Open ("TK7", "TK7", transport.get());
    EXPECT_EQ (picker.GetResult(), DeviceEnumerator::resultShown);
    EXPECT_TRUE (picker.isVisible());
    EXPECT_FALSE (picker.m_test->isVisible()); // hidden while scanning
    EXPECT_TRUE (picker.m_progressBar->isVisible());
    // The thread's address is kept so that the refused second scan can be told from one that
    // replaced the thread.
    auto* scanning = picker.m_thread.get();
    picker.ButtonClicked ("btnScan"); // a second scan is not started
    EXPECT_EQ (picker.m_thread.get(), scanning);

    // The picker drops its thread when the scan is over, and that needs the message loop to run;
    // the null pointer is the sign of the end.
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return picker.m_thread == nullptr; }, 60000));
    ASSERT_EQ (picker.m_model.rows.size(), 2);
    EXPECT_EQ (picker.m_list->getSelectedRow(), 0);
    EXPECT_TRUE (picker.m_test->isVisible());
    EXPECT_FALSE (picker.m_progressBar->isVisible());
    tk7test::SaveScreenshot (picker, "device_picker");

    // Row 0 is selected by default, so choosing row 1 shows that the selection, not the default,
    // is handed over.
    picker.m_list->selectRow (1);
    picker.ButtonClicked ("btnConnect");
    EXPECT_EQ (picker.GetResult(), DeviceEnumerator::resultConnect);
    EXPECT_FALSE (picker.isVisible());
    juce::String in, out;
    // Starting at -1 makes an index that was never filled in fail the range check below, before it
    // is used on the array.
    int32_t inIndex = -1, outIndex = -1;
    picker.GetSelection (in, inIndex, out, outIndex);
    EXPECT_EQ (in, second);
    EXPECT_EQ (out, second);
    juce::Array<PORT_SELECTION> inputs;
    transport->GetInputDevices (inputs);
    ASSERT_TRUE (juce::isPositiveAndBelow (inIndex, inputs.size()));
    EXPECT_EQ (inputs[inIndex].name, second);

    // Escape cancels.
    picker.setVisible (true);
    EXPECT_TRUE (picker.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (picker.GetResult(), DeviceEnumerator::resultCancelled);
    EXPECT_FALSE (picker.isVisible());
}

TEST_F (DevicePicker, NameRepliesAreCutAndHighBytesBecomeSpaces)
{
    // Forty bytes with no terminator, so the expected length of 31 comes from the cut. The byte
    // 0x85 at index 2 turns into a space, which gives "aa a".
    std::vector<juce::uint8> data (40, 'a');
    data[2] = 0x85;
    const auto name = OstraDeviceEnumeratorThread::NameFromReplyData (data.data(), (int) data.size());
    EXPECT_EQ (name.length(), 31);
    EXPECT_EQ (name.substring (0, 4), "aa a");
}
