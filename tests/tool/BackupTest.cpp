// Backups: the TK7's chooser, the device's steps and the window's driver, the
// driver run on a fake clock with the requests held by the test, so every
// retry, cancel and file can be looked at step by step.
#include "ToolTestSupport.h"

#include "link/PresetDump.h"
#include "link/ReplyTables.h"
#include "link/SysExFraming.h"
#include "sim/SimPackedPreset.h"
#include "sim/SimulatedUnit.h"
#include "support/MessageLoop.h"
#include "support/TestSupport.h"
#include "tool/panels/TK7BackupDialog.h"
#include "tool/transfer/TK7Device.h"
#include "tool/window/TidewellDialog.h"
#include "widgets/ORNSpinControl.h"

#include <gtest/gtest.h>

#include <mutex>

using namespace tooltest;
using tk7sim::Bytes;

namespace
{
/** 2 January 2025, 09:30:15 local time. */
juce::int64 BackupMoment()
{
    // JUCE counts months from 0, so 0 is January. The final true reads the fields as local time,
    // which gives the stamp 250102-093015 expected below.
    return juce::Time (2025, 0, 2, 9, 30, 15, 0, true).toMilliseconds();
}

// The panel and its device without a window. Steps, Driver and LostLink build on this one after
// another; each SetUp sets up its base, and LostLink alone has something to do before that.
struct Chooser : Fixture
{
    void SetUp() override
    {
        Fixture::SetUp();
        device.CreatePanels (&ToolSkin());
        panel = device.GetBackupPanel();
        ASSERT_NE (panel, nullptr);
        SetCabCount (1024);
    }

    // Writes the count into the panel's own system info and tells it of the change. SetUnitCabs in
    // Steps goes through the device instead, which is what the backup steps are planned from.
    void SetCabCount (int count)
    {
        panel->m_systemInfo.values[2] = (juce::uint16) count;
        panel->deviceInfoChanged();
    }

    BACKUP_SELECTION Selection() const
    {
        BACKUP_SELECTION s;
        panel->GetSelection (s);
        return s;
    }

    /** OK pressed: whether it was accepted, and the message shown when not. */
    std::pair<bool, juce::String> Okay()
    {
        // Emptied first, so that a message found afterwards belongs to this press. An accepted
        // choice should give an empty string, and the case table compares that too.
        dialogs.alerts.clear();
        const bool ok = panel->CanOkay();
        return { ok, dialogs.alerts.empty() ? juce::String() : dialogs.alerts.back().message };
    }

    TK7Device device;
    // Borrowed from the device and not deleted here.
    TK7BackupDialog* panel = nullptr;
};
} // namespace

// Positions are checked as sums, to show how the rows follow from each other: 28 from row to row,
// the second column at 309, and everything below the options measured from the divider.
TEST_F (Chooser, ModesShowTheirControlsAndLayTheRowsOut)
{
    // Everything mode: the six options ticked and enabled, the single rows
    // showing only their toggles.
    EXPECT_TRUE (panel->m_backUpAll->getToggleState());
    for (auto* o : { panel->m_bankA.get(), panel->m_bankD.get(), panel->m_userCabBank.get(), panel->m_system.get() })
        EXPECT_TRUE (o->getToggleState() && o->isEnabled());
    EXPECT_FALSE (panel->m_presetNumber->isVisible());
    EXPECT_FALSE (panel->m_editBuffer->isVisible());
    EXPECT_FALSE (panel->m_cabSlot->isVisible());
    EXPECT_FALSE (panel->m_cabBank->isVisible()); // one "USER" item: never shown

    EXPECT_EQ (panel->m_backUpAll->getPosition(), juce::Point<int> (25, 58));
    EXPECT_EQ (panel->m_bankA->getPosition(), juce::Point<int> (47, 96));
    // Bank D is the fourth row, three steps of 28 below bank A: 96 + 84 = 180.
    EXPECT_EQ (panel->m_bankD->getPosition(), juce::Point<int> (47, 96 + 3 * 28));
    EXPECT_EQ (panel->m_userCabBank->getPosition(), juce::Point<int> (309, 96));
    EXPECT_EQ (panel->m_system->getPosition(), juce::Point<int> (309, 124));
    // Below bank D come its row of 22 and a gap of 16, so 180 + 22 + 16 = 218. The single rows
    // then stand at 234 and 262.
    const int divider = 96 + 3 * 28 + 22 + 16;
    EXPECT_EQ (panel->m_middleDividerY, divider);
    EXPECT_EQ (panel->m_singlePreset->getPosition(), juce::Point<int> (25, divider + 16));
    EXPECT_EQ (panel->m_singleCab->getPosition(), juce::Point<int> (25, divider + 16 + 28));

    // A click arrives as a message: its toggle is the sign it has been handled.
    panel->m_singlePreset->triggerClick();
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return panel->m_singlePreset->getToggleState(); }));
    EXPECT_FALSE (panel->m_backUpAll->getToggleState());
    // Outside everything mode the bank options stay in view but are disabled, and the invert
    // button with them.
    EXPECT_FALSE (panel->m_bankA->isEnabled());
    EXPECT_FALSE (panel->m_btnInvert->isEnabled());
    EXPECT_TRUE (panel->m_presetNumber->isVisible() && panel->m_editBuffer->isVisible());
    // The spin control is 26 high beside a row of 22, so it starts 2 above the row to be centred
    // on it: 218 + 16 - 2 = 232.
    EXPECT_EQ (panel->m_presetNumber->getBounds(), juce::Rectangle<int> (309, divider + 16 - 2, 92, 26));
    EXPECT_EQ (panel->m_editBuffer->getX(), 413);

    panel->m_singleCab->triggerClick();
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return panel->m_singleCab->getToggleState(); }));
    EXPECT_FALSE (panel->m_presetNumber->isVisible());
    EXPECT_TRUE (panel->m_cabSlot->isVisible());
    EXPECT_FALSE (panel->m_cabBank->isVisible());
    EXPECT_EQ (panel->m_cabSlot->getBounds(), juce::Rectangle<int> (309, divider + 16 + 28 - 2, 92, 26));
}

// The count comes from the unit, so the label, the largest slot and the refusal text must all
// follow it rather than a fixed 1024.
TEST_F (Chooser, TheUnitsCabCountSetsTheLabelAndTheRange)
{
    for (int count : { 1024, 512, 16 })
    {
        SetCabCount (count);
        EXPECT_EQ (panel->m_userCabBank->getButtonText(),
                   "User Cab Bank (1" + juce::String::charToString ((juce::juce_wchar) 0x2013) + juce::String (count) + ")");
        EXPECT_EQ (panel->m_cabSlot->GetMaximum(), count);
        // The toggle is as wide as its text.
        EXPECT_GT (panel->m_userCabBank->getWidth(), 24 + 100);
    }
    SetCabCount (512);
    panel->SelectMode (false, false, true);
    // The typed 600 is not trimmed to the maximum of 512; it reaches the check made on OK and is
    // refused there.
    panel->m_cabSlot->GetEditor().setText ("600");
    EXPECT_EQ (Okay(), (std::pair<bool, juce::String> { false, "Please enter a valid user cab number between 1 and 512" }));
}

TEST_F (Chooser, OkIsRefusedWithThePartsTextsAndTheChoiceIsReadBack)
{
    // One press of OK: how the panel is prepared, whether it is accepted, and the exact message,
    // empty when accepted.
    struct Case
    {
        const char* what;
        std::function<void()> set;
        bool accepted;
        const char* message;
    };
    // The cases run in order on one panel and leave their state behind. The edit buffer case
    // leaves its toggle ticked, so the next one clears it, and the last case leaves cab slot 5 for
    // the checks after the loop. In the second case everything is ticked and then inverted, which
    // leaves nothing ticked.
    const std::vector<Case> cases {
        { "nothing ticked", [this] { panel->SetAllOptions (0); }, false, "Select at least one item to back up." },
        { "invert of all ticked", [this] { panel->SetAllOptions (1); panel->SetAllOptions (-1); }, false,
          "Select at least one item to back up." },
        { "one bank", [this] { panel->SetAllOptions (0); panel->m_bankC->setToggleState (true, juce::dontSendNotification); },
          true, "" },
        { "empty preset number",
          [this] { panel->SelectMode (false, true, false); panel->m_presetNumber->GetEditor().setText (""); }, false,
          "Please enter a valid preset number between 0 and 511" },
        { "preset 512", [this] { panel->SelectMode (false, true, false); panel->m_presetNumber->GetEditor().setText ("512"); },
          false, "Please enter a valid preset number between 0 and 511" },
        { "preset 7", [this] { panel->SelectMode (false, true, false); panel->m_presetNumber->GetEditor().setText ("7"); },
          true, "" },
        { "edit buffer with an empty number",
          [this] {
              // With the edit buffer ticked the preset number is not used, so even an empty one
              // must not be refused.
              panel->m_editBuffer->setToggleState (true, juce::dontSendNotification);
              panel->SelectMode (false, true, false);
              panel->m_presetNumber->GetEditor().setText ("");
          },
          true, "" },
        { "empty cab slot", [this] { panel->m_editBuffer->setToggleState (false, juce::dontSendNotification);
                                     panel->SelectMode (false, false, true); panel->m_cabSlot->GetEditor().setText (""); },
          false, "Please enter a valid user cab number between 1 and 1024" },
        { "cab slot 5", [this] { panel->SelectMode (false, false, true); panel->m_cabSlot->GetEditor().setText ("5"); }, true, "" },
    };
    for (const auto& c : cases)
    {
        c.set();
        const auto [ok, message] = Okay();
        EXPECT_EQ (ok, c.accepted) << c.what;
        EXPECT_EQ (message, juce::String (c.message)) << c.what;
    }
    // The last choices read back as the device will see them.
    EXPECT_EQ (Selection().cabId, 2053);
    // Slot 5 reads back as 2048 + 5 = 2053. The request later sent for it carries 2048 + 4, so the
    // selection counts from one and the unit from zero.
    EXPECT_TRUE (Selection().singleCab);
    panel->SelectMode (false, true, false);
    panel->m_presetNumber->GetEditor().setText ("7");
    EXPECT_TRUE (Selection().onePreset);
    EXPECT_EQ (Selection().presetNumber, 7);
    // This also has to leave the single modes: onePreset was true just above and must read false
    // below.
    panel->SetAllOptions (1);
    panel->m_bankB->setToggleState (false, juce::dontSendNotification);
    const auto all = Selection();
    EXPECT_TRUE (all.bankA && ! all.bankB && all.bankC && all.bankD && all.userCabBank && all.system);
    EXPECT_FALSE (all.onePreset || all.singleCab || all.currentPreset);
}

// m_keyboardChange tells the panel where a change came from: 1 for typing, which leaves the mode
// alone, 0 for a click, which selects the control's mode.
TEST_F (Chooser, AClickOnASpinControlOrTheHiddenBankBoxSelectsItsModeButTypingDoesNot)
{
    // Each change is delivered to the panel before its effect is looked at.
    panel->m_presetNumber->m_keyboardChange = 1; // Return pressed in its editor
    panel->m_presetNumber->sendChangeMessage();
    panel->m_presetNumber->dispatchPendingMessages();
    EXPECT_TRUE (panel->m_backUpAll->getToggleState());

    panel->m_presetNumber->m_keyboardChange = 0; // a click on the control
    panel->m_presetNumber->sendChangeMessage();
    panel->m_presetNumber->dispatchPendingMessages();
    EXPECT_TRUE (panel->m_singlePreset->getToggleState());

    // Preset mode is on at this point, so a number typed for the cab must not pull the panel over
    // to cab mode.
    panel->m_cabSlot->m_keyboardChange = 1;
    panel->m_cabSlot->sendChangeMessage();
    panel->m_cabSlot->dispatchPendingMessages();
    EXPECT_TRUE (panel->m_singlePreset->getToggleState());

    // The bank box is hidden; a press where it sits still selects the cab.
    ASSERT_FALSE (panel->m_cabBank->isVisible());
    // A hidden child receives no mouse events, so the press goes to the panel itself, which has to
    // compare the point with the box's bounds.
    panel->mouseDown (MouseAt (*panel, panel->m_cabBank->getBounds().getCentre().toFloat()));
    EXPECT_TRUE (panel->m_singleCab->getToggleState());
    EXPECT_FALSE (panel->m_singlePreset->getToggleState());
    // A press away from the box must change nothing, so cab mode stays on.
    panel->mouseDown (MouseAt (*panel, { 5.0f, 5.0f }));
    EXPECT_TRUE (panel->m_singleCab->getToggleState());
}

//==============================================================================
namespace
{
// Asks the device for its steps directly, with no window and nothing sent, so that each request
// can be compared byte by byte.
struct Steps : Chooser
{
    void SetUp() override
    {
        Chooser::SetUp();
        CurrentModelId = kTK7ModelId;
        // A fixed clock makes the stamp in the file names predictable.
        device.backupClock = [] { return BackupMoment(); };
        SetUnitCabs (16);
    }
    void TearDown() override
    {
        CurrentModelId = 3;
        Chooser::TearDown();
    }

    // Everything but the model and the cab count stays zero. It has to be called before
    // StartBackup for the steps to be planned with the new count.
    void SetUnitCabs (int count)
    {
        SYSTEM_INFO system {};
        system.values[2] = (juce::uint16) count;
        DEVICE_INFO info {};
        info.modelId = kTK7ModelId;
        device.SetDeviceInfo (kTK7ModelId, info, system);
    }

    // What one call of NextBackupStep hands back. The request is owned here; done marks the last
    // request of an item, after which its file can be written.
    struct STEP
    {
        std::unique_ptr<DeviceMessage> request;
        juce::String prefix, file, text;
        double progress = 0;
        bool done = false;
    };
    // A null request means that no steps are left. The other fields then keep whatever the device
    // put there and are not looked at.
    STEP Next()
    {
        STEP s;
        s.request.reset (device.NextBackupStep (s.prefix, s.file, s.text, s.progress, s.done));
        return s;
    }
    // Copies the whole message, from F0 to F7, so index 5 is the function id and the payload
    // starts at index 6.
    static Bytes BytesOf (const DeviceMessage& r)
    {
        return Bytes (r.m_request.getRawData(), r.m_request.getRawData() + r.m_request.getRawDataSize());
    }
};
} // namespace

// The toggles are set with the system last and bank A after bank C, yet the system must come
// first, then the banks in order, then the cabs.
TEST_F (Steps, RunInTheUnitsOrderWhateverTheChoosersOrder)
{
    panel->SetAllOptions (0);
    for (auto* t : { panel->m_system.get(), panel->m_userCabBank.get(), panel->m_bankC.get(), panel->m_bankA.get() })
        t->setToggleState (true, juce::dontSendNotification);
    device.StartBackup();
    EXPECT_EQ (device.GetBackupSteps(), (juce::Array<int> { 7, 1, 3, 8 }));
    EXPECT_EQ (device.GetBackupStamp(), "250102-093015");

    auto system = Next();
    ASSERT_NE (system.request, nullptr);
    // The byte before F7 is the exclusive-or of the ones before it, cut to seven bits because a
    // MIDI data byte must stay below 0x80. Here the sum gives 0xD7, sent as 0x57. The 0x00 is left
    // out of the sum as it would change nothing.
    EXPECT_EQ (BytesOf (*system.request), (Bytes { 0xF0, 0x00, 0x01, 0x74, 17, 0x43, (uint8_t) ((0xF0 ^ 0x01 ^ 0x74 ^ 17 ^ 0x43) & 0x7F), 0xF7 }));
    EXPECT_EQ (system.file, "TK7-250102-093015-system+gb+pb.syx");
    EXPECT_EQ (system.text, "System + Global Blocks + PB");
    // A single request makes up this item, so there is no fraction to show: progress is negative
    // and the item is done at once.
    EXPECT_LT (system.progress, 0.0);
    EXPECT_TRUE (system.done);
    // The system was done with one request, so the next call already belongs to bank A. Patches
    // count from 0 and requests from 1.
    auto first = Next();
    EXPECT_EQ (first.file, "TK7-250102-093015-bank-A.syx");
    EXPECT_EQ (first.text, "Bank A, patch 0 (1 of 128)");

    // A selection made again replaces the earlier steps.
    panel->SelectMode (false, true, false);
    panel->m_presetNumber->GetEditor().setText ("300");
    device.StartBackup();
    EXPECT_EQ (device.GetBackupSteps(), (juce::Array<int> { 5 }));
}

// Walks one whole bank without answering anything, since the device hands out its steps whether or
// not replies have come.
TEST_F (Steps, ABankAsksForEachOfItsPresetsAndEndsItsItemAfterTheLast)
{
    panel->SetAllOptions (0);
    panel->m_bankB->setToggleState (true, juce::dontSendNotification);
    device.StartBackup();
    for (int i = 0; i < 128; ++i)
    {
        auto s = Next();
        ASSERT_NE (s.request, nullptr);
        const auto bytes = BytesOf (*s.request);
        // Has to stop here on a short request, as bytes 5 to 8 are read next.
        ASSERT_GE (bytes.size(), 9u);
        EXPECT_EQ (bytes[5], PresetDumpRequestFunction);
        // The first payload byte is the bank and the second the preset within it: bank B's patch
        // 138 would be 1, 10.
        EXPECT_EQ (Bytes (bytes.begin() + 6, bytes.begin() + 9), (Bytes { 1, (uint8_t) i, 0 })) << i;
        EXPECT_EQ (s.request->GetExpectedReplies(), GetPresetDumpReplyCount (kTK7ModelId));
        EXPECT_EQ (s.request->GetTimeout(), 3000u);
        // Counts the request being asked for, so the bank starts at 1/128 and its last request
        // already reads 1.
        EXPECT_DOUBLE_EQ (s.progress, (i + 1) / 128.0);
        EXPECT_EQ (s.done, i == 127) << i;
        if (i == 0)
        {
            EXPECT_EQ (s.text, "Bank B, patch 128 (1 of 128)");
        }
        if (i == 127)
        {
            EXPECT_EQ (s.text, "Bank B, patch 255 (128 of 128)");
        }
    }
    // Bank B was the one item chosen, so nothing follows its last preset.
    EXPECT_EQ (Next().request, nullptr);
}

// Progress is measured against 1024 slots while the text shows the unit's own count, so a smaller
// bank ends well short of a full bar.
TEST_F (Steps, TheCabBankCountsItsProgressAgainstAFullBank)
{
    struct Case
    {
        int slots;
        int requests;
        double lastProgress;
    };
    // With 16 slots the last progress is 16/1024, about 0.016. A count of 0 still gives one
    // request, whose text then reads slot 1 of 0.
    for (const auto& c : { Case { 1024, 1024, 1.0 }, Case { 16, 16, 16 / 1024.0 }, Case { 0, 1, 1 / 1024.0 } })
    {
        SetUnitCabs (c.slots);
        panel->SetAllOptions (0);
        panel->m_userCabBank->setToggleState (true, juce::dontSendNotification);
        device.StartBackup();
        int count = 0;
        double progress = 0;
        // The device decides when the bank ends, so the loop runs until it returns no request and
        // the count is compared afterwards.
        for (;;)
        {
            auto s = Next();
            if (s.request == nullptr)
                break;
            const auto bytes = BytesOf (*s.request);
            // The slot goes out as two seven-bit bytes, low one first, counted from 2048 = 16 *
            // 128. The first slot is therefore 0, 16 and the fifth 4, 16.
            EXPECT_EQ (ReadSeptets (bytes.data(), (int) bytes.size(), 6, 2), (juce::uint32) (2048 + count)) << c.slots;
            EXPECT_EQ (s.file, "TK7-250102-093015-user-cab-bank-1.syx");
            if (count == 0)
            {
                EXPECT_EQ (s.text, juce::String::formatted ("User Cab Bank 1: slot 1 of %d", c.slots));
            }
            // Kept outside the loop, because the step that ends the loop has no request and no
            // progress worth reading.
            progress = s.progress;
            ++count;
            EXPECT_EQ (s.done, count == c.requests);
        }
        EXPECT_EQ (count, c.requests) << c.slots;
        EXPECT_DOUBLE_EQ (progress, c.lastProgress) << c.slots;
    }
}

TEST_F (Steps, SingleItemsAreNamedAfterTheirContent)
{
    struct Case
    {
        std::function<void()> choose;
        Bytes payload; // after the function id, before the checksum
        int function;
    };
    // Preset 300 is 2 * 128 + 44, hence 2, 44. In the second case the number still says 300 but
    // the ticked edit buffer wins. That tick stays on in the third case, where cab mode must
    // ignore it.
    const std::vector<Case> cases {
        { [this] { panel->SelectMode (false, true, false); panel->m_presetNumber->GetEditor().setText ("300"); },
          { 2, 44, 1 }, PresetDumpRequestFunction },
        { [this] { panel->m_editBuffer->setToggleState (true, juce::dontSendNotification); panel->SelectMode (false, true, false); },
          { 127, 0, 0 }, PresetDumpRequestFunction },
        { [this] { panel->SelectMode (false, false, true); panel->m_cabSlot->GetEditor().setText ("5"); },
          { (uint8_t) ((2048 + 4) & 0x7F), (uint8_t) ((2048 + 4) >> 7) }, 0x19 },
    };
    for (const auto& c : cases)
    {
        c.choose();
        device.StartBackup();
        auto s = Next();
        ASSERT_NE (s.request, nullptr);
        const auto bytes = BytesOf (*s.request);
        EXPECT_EQ (bytes[5], c.function);
        EXPECT_EQ (Bytes (bytes.begin() + 6, bytes.begin() + 6 + (long) c.payload.size()), c.payload);
        // The name depends on what the reply contains, so the step gives a prefix and leaves the
        // file empty; the window completes it once the answer is in.
        EXPECT_TRUE (s.file.isEmpty());
        EXPECT_EQ (s.prefix, "TK7-");
        EXPECT_TRUE (s.done);
        EXPECT_EQ (Next().request, nullptr);
    }
}

//==============================================================================
namespace
{
/** The window's driver with the requests held here and a clock of our own. */
struct Driver : Steps
{
    // The transport is still null here unless LostLink has set it. Without one, the window sends
    // through the function below, which records each request and answers nothing by itself.
    void SetUp() override
    {
        Steps::SetUp();
        window = std::make_unique<TidewellDialog> (transport, nullptr, temp.dir.getChildFile ("Tidewell.settings"));
        window->UseDevice (&device);
        window->SetSendMode (false);
        window->SetClock ([this] { return now; });
        if (transport == nullptr)
            window->SetBackupSender ([this] (DeviceMessage* r) {
                const std::lock_guard<std::mutex> g (sentLock); // the watcher sends too
                sent.push_back (r);
            });
        window->SaveFolder (false, Folder().getFullPathName());
    }
    // The window goes first. Left to the destructor it would outlive sentLock and sent, which are
    // declared after it and which its sender uses.
    void TearDown() override
    {
        window.reset();
        Steps::TearDown();
    }

    // A folder inside the temporary one, so that a test can also look around it for files that
    // ended up outside.
    juce::File Folder() const { return temp.dir.getChildFile ("backups"); }
    // Null when no request is outstanding, which the tests take as the sign that a backup has
    // ended.
    DeviceMessage* Request() const { return window->GetBackupRequest(); }

    // SetAllOptions also brings the panel back from a single mode, so this works whatever the case
    // before it chose.
    void Choose (std::initializer_list<juce::ToggleButton*> options)
    {
        panel->SetAllOptions (0);
        for (auto* o : options)
            o->setToggleState (true, juce::dontSendNotification);
    }

    /** The unit answers the outstanding request (all of its replies, or the first `count`). */
    void Answer (int count = -1) { AnswerRequest (Request(), count); }
    // Plays the transport's part: the simulated unit works out the replies, each must fit the row
    // for the request's function id, and each is added to the request. With a count of 3, replies
    // 0 to 2 are added and the loop stops at the fourth. What is added is also appended to
    // answered, to compare with the files.
    void AnswerRequest (DeviceMessage* r, int count = -1)
    {
        ASSERT_NE (r, nullptr);
        const auto& m = r->m_request;
        int n = 0;
        for (const auto& reply : unit.Answer (m.getRawData(), (size_t) m.getRawDataSize()))
        {
            if (count >= 0 && n++ == count)
                break;
            // Counted as the transport counts them (a header may announce more).
            const juce::MidiMessage message (reply.data(), (int) reply.size());
            EXPECT_TRUE (MatchReplyRow (*r, m.getRawData()[5], message));
            r->AddReply (message);
            answered.append (reply.data(), reply.size());
        }
    }
    /** Waits (without stepping the driver) until `count` requests went out. */
    bool WaitForSent (size_t count)
    {
        // Tries for at least ten seconds, a millisecond at a time. More requests than asked for
        // give false at once, so the wait also catches one sent too early.
        for (int i = 0; i < 10000; ++i)
        {
            {
                // The lock is held for the look alone and released before the sleep, otherwise the
                // watcher could not add its request.
                const std::lock_guard<std::mutex> g (sentLock);
                if (sent.size() >= count)
                    return sent.size() == count;
            }
            juce::Thread::sleep (1);
        }
        return false;
    }
    // This can be ahead of Request(), as the watcher sends the next request before the driver has
    // stepped on to it.
    DeviceMessage* LastSent()
    {
        const std::lock_guard<std::mutex> g (sentLock);
        return sent.empty() ? nullptr : sent.back();
    }
    // The clock moves first, so the step sees the new time. Time stands still between steps, which
    // lets the tests stand on either side of a pause.
    void Step (juce::uint32 advance = 0)
    {
        now += advance;
        window->BackupStep();
    }
    // Empty while no result is waiting, so a test can compare the text without asking first.
    juce::String Result() const { return window->IsResultPending() ? window->GetResultText() : juce::String(); }
    // Sorted because a directory search promises no order, and limited to the folder itself.
    juce::StringArray Files() const
    {
        juce::StringArray names;
        for (const auto& f : Folder().findChildFiles (juce::File::findFiles, false))
            names.add (f.getFileName());
        names.sort (false);
        return names;
    }
    // A file that cannot be read leaves the block empty, which then fails the comparison with the
    // expected bytes.
    juce::MemoryBlock Content (const juce::String& name) const
    {
        juce::MemoryBlock b;
        Folder().getChildFile (name).loadFileAsData (b);
        return b;
    }

    tk7test::TempFolder temp;
    tk7sim::SimulatedUnit unit;
    MidiProcessing* transport = nullptr;
    std::unique_ptr<TidewellDialog> window;
    // Guards sent, which both the test and the watcher's thread reach.
    std::mutex sentLock;
    // Pointers as they were sent, not owned here. A retry appears as the same pointer a second
    // time.
    std::vector<DeviceMessage*> sent;
    juce::MemoryBlock answered; // every reply the unit gave, in order
    juce::uint32 now = 100000;
};
} // namespace

// Two parties move a backup on: the watcher sends the next request of a bank as soon as one is
// answered, and the driver collects the answers when it steps. This test lets the first run ahead
// of the second.
TEST_F (Driver, EachRequestOfABankGoesOutAsTheOneBeforeIsAnsweredWithoutWaitingForTheDriver)
{
    Choose ({ panel->m_bankA.get(), panel->m_bankB.get() });
    window->StartBackup();
    ASSERT_TRUE (WaitForSent (1));
    // The unit answers three in a row while the driver sleeps.
    for (size_t i = 1; i <= 3; ++i)
    {
        AnswerRequest (LastSent());
        ASSERT_TRUE (WaitForSent (i + 1)) << i;
    }
    // Three steps take up the three answers one at a time, so the driver arrives at the fourth
    // request, patch 3, which is already out.
    for (int i = 0; i < 3; ++i)
        Step();
    EXPECT_EQ (Request(), LastSent());
    EXPECT_EQ (window->GetBackupStepName(), "Bank A, patch 3 (4 of 128)");
    for (int i = 3; i < 128; ++i)
    {
        AnswerRequest (LastSent());
        // Request i + 2 follows answer i until the bank runs out: at i = 126 and 127 the count
        // stays at 128.
        ASSERT_TRUE (WaitForSent ((size_t) juce::jmin (i + 2, 128))) << i;
        if (i < 127)
            Step();
    }
    // Nothing of bank B goes out before bank A's file is on disk.
    EXPECT_TRUE (Files().isEmpty());
    // The last step was left out, so the driver stands at the bank's final request with its answer
    // in but not yet handled.
    EXPECT_EQ (LastSent(), Request());
    // This one step writes bank A's file and sends bank B's first request, which makes 128 + 1
    // requests in all.
    Step();
    ASSERT_EQ (Files(), juce::StringArray ("TK7-250102-093015-bank-A.syx"));
    EXPECT_EQ (Content ("TK7-250102-093015-bank-A.syx"), answered); // every preset, in order
    EXPECT_EQ (window->GetBackupStepName(), "Bank B, patch 128 (1 of 128)");
    EXPECT_EQ (sent.size(), 129u);
    EXPECT_EQ (Request(), sent.back());
    const auto first = BytesOf (*Request());
    ASSERT_GE (first.size(), 9u);
    EXPECT_EQ (Bytes (first.begin() + 6, first.begin() + 9), (Bytes { 1, 0, 0 })); // bank B, its first preset
}

// Two failures stay below the limit, so the bank must go on as if nothing had happened and its
// file must show no trace of them.
TEST_F (Driver, ARequestThatTimesOutTwiceIsRetriedAfterItsPauseAndTheBankGoesOn)
{
    Choose ({ panel->m_bankA.get() });
    window->StartBackup();
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_TRUE (window->IsBusy());
    for (int i = 0; i < 128; ++i)
    {
        if (i == 63)
        {
            // Remembered because a retry must send this very request again and not a new one.
            auto* same = Request();
            for (int attempt = 1; attempt <= 2; ++attempt)
            {
                const auto before = sent.size();
                Request()->SetState (MESSAGE_TIMED_OUT);
                Step();
                EXPECT_TRUE (window->GetTransferWatch().IsRetryPending());
                EXPECT_EQ (window->GetTransferWatch().RetryCount(), attempt);
                // Exactly 1500 after the failure nothing may go out yet; the request follows one
                // millisecond later, at 1501.
                Step (1500);
                EXPECT_EQ (sent.size(), before) << "sent again before the pause ended";
                Step (1);
                ASSERT_EQ (sent.size(), before + 1);
                EXPECT_EQ (sent.back(), same);
                // Replies of the failed try are thrown away before sending, or they would be
                // counted together with the new ones.
                EXPECT_EQ (Request()->GetReplyCount(), 0);
                EXPECT_FALSE (window->GetTransferWatch().IsRetryPending());
            }
            EXPECT_EQ (window->GetBackupStepName(), "Bank A, patch 63 (64 of 128)");
        }
        Answer();
        Step();
        if (i == 63)
        {
            EXPECT_EQ (window->GetBackupStepName(), "Bank A, patch 64 (65 of 128)");
            // The count belongs to one request, so a later one has its full number of tries again.
            EXPECT_EQ (window->GetTransferWatch().RetryCount(), 0);
        }
    }
    EXPECT_EQ (Result(), "Backup complete.");
    EXPECT_EQ (Request(), nullptr);
    EXPECT_FALSE (window->IsBusy());
    ASSERT_EQ (Files(), juce::StringArray ("TK7-250102-093015-bank-A.syx"));
    // Equal byte for byte, so the retried preset stands in the file once and in its place.
    EXPECT_EQ (Content ("TK7-250102-093015-bank-A.syx"), answered);
    EXPECT_EQ (unit.ReceivedCount (0x03), 128); // the retries never reached the unit here
}

// Time-outs, drops and answers that end too short share one limit: the first try and three
// retries. The backup then stops and keeps what is whole.
TEST_F (Driver, ARequestThatFailsFourTimesEndsWithItsStepAndThePartialFile)
{
    struct Case
    {
        const char* what;
        int failure; // the state the request ends in; -1: complete but short
    };
    for (const auto& c : { Case { "timed out", MESSAGE_TIMED_OUT }, Case { "dropped", MESSAGE_DROPPED },
                           Case { "incomplete", -1 } })
    {
        // The cases share one window, so the folder, the recorded replies and the result of the
        // case before are cleared first.
        Folder().deleteRecursively();
        answered.reset();
        window->DropPendingResult();
        Choose ({ panel->m_bankA.get(), panel->m_system.get() });
        window->StartBackup();
        // The system item comes out first although bank A is listed first in the choice.
        Answer(); // the system item
        Step();
        const auto systemFile = answered;
        answered.reset();
        for (int i = 0; i < 2; ++i)
        {
            Answer();
            Step();
        }
        const auto before = sent.size();
        for (int attempt = 0; attempt < 4; ++attempt)
        {
            if (c.failure < 0)
            {
                // Answer also appends to the expected bytes, so these are put back to what they
                // were before the failed try.
                const auto whole = answered;
                Answer (3);
                answered = whole; // pieces of a failed attempt are never kept
                // Marked complete with three replies in; the driver has to compare the count with
                // the expected one and not trust the state alone.
                Request()->SetState (MESSAGE_COMPLETE);
            }
            else
                Request()->SetState (c.failure);
            // The first step notices the failure and starts the pause, the second is past the
            // pause and sends again. After the fourth failure the first step ends the backup and
            // the second finds nothing to do.
            Step (1501);
            Step (1501);
        }
        // The first try was sent before counting began, so four tries show up as three more
        // requests.
        EXPECT_EQ (sent.size(), before + 3) << c.what;
        EXPECT_EQ (Result(), "Message timeout: Bank A, patch 2 (3 of 128)\nPartial backup file written to disk.") << c.what;
        EXPECT_EQ (Request(), nullptr) << c.what;
        EXPECT_FALSE (window->IsBusy()) << c.what;
        EXPECT_EQ (Files(), juce::StringArray ({ "TK7-250102-093015-bank-A-partial.syx", "TK7-250102-093015-system+gb+pb.syx" }))
            << c.what;
        EXPECT_EQ (Content ("TK7-250102-093015-system+gb+pb.syx"), systemFile) << c.what;
        // The partial file holds the two whole presets, not the failed one's pieces.
        EXPECT_EQ (Content ("TK7-250102-093015-bank-A-partial.syx"), answered) << c.what;
    }
}

// Each case starts with two presets stored and the third request out, then cancels at a different
// moment. The number of presets in the partial file shows which replies were kept.
TEST_F (Driver, CancelTakesEffectInEveryStateAndKeepsWhatArrived)
{
    struct Case
    {
        const char* what;
        std::function<void (Driver&)> run; // cancels at some point of bank A's third request
        const char* text;
        int presetsInPartial;
    };
    const std::vector<Case> cases {
        { "while outstanding: its replies are kept",
          [] (Driver& d) {
              // The request is already with the unit, so the cancel waits for its replies and
              // keeps them: 2 + 1 = 3 presets.
              d.window->panelCancelTransfer();
              d.Step();
              EXPECT_NE (d.Request(), nullptr); // waits for the request
              EXPECT_TRUE (d.Result().isEmpty());
              d.Answer();
              d.Step();
          },
          "Backup has been cancelled.\nPartial backup file written to disk.", 3 },
        { "while a retry waits: not sent again",
          [] (Driver& d) {
              d.Request()->SetState (MESSAGE_TIMED_OUT);
              d.Step();
              d.window->panelCancelTransfer();
              const auto before = d.sent.size();
              // Twice beyond the pause of 1500, so a retry that was still planned would have gone
              // out by now.
              d.Step (2000);
              d.Step (2000);
              EXPECT_EQ (d.sent.size(), before);
          },
          "Backup has been cancelled.\nPartial backup file written to disk.", 2 },
        { "while the next is already on its way: it is waited for and kept, nothing more goes out",
          [] (Driver& d) {
              const auto before = d.sent.size();
              d.Answer();
              // The watcher has sent the fourth request before the cancel arrives. Its answer is
              // on the way and is kept as well, which makes four presets.
              ASSERT_TRUE (d.WaitForSent (before + 1));
              d.window->panelCancelTransfer();
              d.AnswerRequest (d.LastSent());
              d.Step();
              d.Step();
              EXPECT_EQ (d.sent.size(), before + 1);
          },
          "Backup has been cancelled.\nPartial backup file written to disk.", 4 },
        { "after a drop",
          [] (Driver& d) {
              d.window->panelCancelTransfer();
              // A dropped request would normally be retried; with a cancel waiting, one step has
              // to end the backup instead.
              d.Request()->SetState (MESSAGE_DROPPED);
              d.Step();
          },
          "Backup has been cancelled.\nPartial backup file written to disk.", 2 },
    };
    for (const auto& c : cases)
    {
        Folder().deleteRecursively();
        window->DropPendingResult();
        Choose ({ panel->m_bankA.get() });
        window->StartBackup();
        for (int i = 0; i < 2; ++i)
        {
            Answer();
            Step();
        }
        c.run (*this);
        EXPECT_EQ (Result(), c.text) << c.what;
        EXPECT_EQ (Request(), nullptr) << c.what;
        // The request to cancel must not survive the backup, or the next one would be cancelled as
        // it starts.
        EXPECT_FALSE (window->GetTransferWatch().IsCancelRequested()) << c.what;
        ASSERT_EQ (Files(), juce::StringArray ("TK7-250102-093015-bank-A-partial.syx")) << c.what;
        const auto partial = Content ("TK7-250102-093015-bank-A-partial.syx");
        int headers = 0;
        const auto* b = static_cast<const juce::uint8*> (partial.getData());
        // Counts the presets by their header messages: an F0 whose function id, five bytes on, is
        // the header's. The bound keeps that look-ahead inside the file.
        for (size_t i = 0; i + 5 < partial.getSize(); ++i)
            headers += b[i] == 0xF0 && b[i + 5] == PresetHeaderFunction ? 1 : 0;
        EXPECT_EQ (headers, c.presetsInPartial) << c.what;
    }

    // A cancel on the item's last request writes the whole file; nothing is left over.
    Folder().deleteRecursively();
    window->DropPendingResult();
    panel->m_editBuffer->setToggleState (true, juce::dontSendNotification);
    panel->SelectMode (false, true, false);
    window->StartBackup();
    // The one request of this item is still out. Once it is answered the item is whole, so the
    // text has no partial line.
    window->panelCancelTransfer();
    Answer();
    Step();
    EXPECT_EQ (Result(), "Backup has been cancelled.");
    EXPECT_EQ (Files().size(), 1);
}

TEST_F (Driver, ItemsNamedAfterTheirContentStayLegalAndInTheFolder)
{
    // Preset 301 without a name, cab slot 5 empty (FFFF), slot 6 named from outside.
    unit.WithState ([] (tk7sim::UnitState& s) {
        // The preset is kept as 16-bit words while the codec works on bytes, low byte first, so it
        // is unpacked, decoded, given an empty name, encoded and packed again.
        auto words = tk7sim::SyntheticPreset (300);
        std::vector<uint8_t> block (words.size() * 2);
        for (size_t i = 0; i < words.size(); ++i)
        {
            block[2 * i] = (uint8_t) (words[i] & 0xFF);
            block[2 * i + 1] = (uint8_t) (words[i] >> 8);
        }
        tk7sim::SimPreset p;
        EXPECT_TRUE (tk7sim::DecodeSimPreset (block, 17, p));
        p.name = "";
        block = tk7sim::EncodeSimPreset (p);
        for (size_t i = 0; i < words.size(); ++i)
            words[i] = (uint16_t) (block[2 * i] | (block[2 * i + 1] << 8));
        s.presetData[300] = words;
        auto empty = tk7sim::SyntheticCab (2048 + 4);
        empty[0] = 0xFFFFFFFF;
        s.cabData[2048 + 4] = empty;
        // A name with parent folders and a colon, which used as it stands would lead out of the
        // backup folder.
        s.cabNames[2048 + 5] = "../../x/Evil:Cab";
        return 0;
    });
    // A single item is one request, so one answer and one step finish it. The result is dropped so
    // that the next backup starts without one waiting.
    const auto backUp = [this] (std::function<void()> choose) {
        choose();
        window->StartBackup();
        Answer();
        Step();
        EXPECT_EQ (Result(), "Backup complete.");
        window->DropPendingResult();
    };
    const auto preset301 = [this] {
        // Cleared so that the typed number counts; with the edit buffer ticked it would be
        // ignored.
        panel->m_editBuffer->setToggleState (false, juce::dontSendNotification);
        panel->SelectMode (false, true, false);
        panel->m_presetNumber->GetEditor().setText ("300");
    };
    backUp (preset301);
    // The same preset again, so its name is already taken and the second file has to get a number
    // instead of replacing the first.
    backUp (preset301);
    backUp ([this] { panel->SelectMode (false, false, true); panel->m_cabSlot->GetEditor().setText ("5"); });
    backUp ([this] { panel->SelectMode (false, false, true); panel->m_cabSlot->GetEditor().setText ("6"); });
    const auto files = Files();
    // The nameless preset gives EMPTY and then EMPTY (2), the empty cab slot gives Unnamed, and
    // the fourth file has the outside name made legal.
    EXPECT_EQ (files.size(), 4);
    EXPECT_TRUE (files.contains ("TK7-EMPTY.syx")) << files.joinIntoString (", ");
    EXPECT_TRUE (files.contains ("TK7-EMPTY (2).syx")) << files.joinIntoString (", ");
    EXPECT_TRUE (files.contains ("TK7-Unnamed.syx")) << files.joinIntoString (", ");
    EXPECT_TRUE (files.contains (juce::String ("TK7-") + juce::File::createLegalFileName ("../../x/Evil:Cab") + ".syx"))
        << files.joinIntoString (", ");
    // Searches from the folder above the backups and downwards, so a file put beside the backup
    // folder would be counted as a fifth.
    EXPECT_EQ (temp.dir.findChildFiles (juce::File::findFiles, true, "*.syx").size(), 4); // none outside the folder
}

// A file counts as stored once it has been written and read back equal. The first case fails in
// the writing, the second in the reading back.
TEST_F (Driver, AFileThatCannotBeWrittenOrReadBackStopsTheBackupAndKeepsTheEarlierFiles)
{
    struct Case
    {
        const char* what;
        // Returns the error text, which the window builds into its own message.
        std::function<juce::String (const juce::File&, const juce::MemoryBlock&)> writer;
        const char* contains;
    };
    const std::vector<Case> cases {
        { "refused", [] (const juce::File&, const juce::MemoryBlock&) { return juce::String ("The disk is full."); },
          "The disk is full." },
        { "written wrong",
          [] (const juce::File& f, const juce::MemoryBlock& data) {
              auto spoilt = data;
              // Flips one bit in the middle, so the length stays right and just a comparison of
              // the contents can tell. The writer itself reports what WriteFileData returned.
              static_cast<juce::uint8*> (spoilt.getData())[spoilt.getSize() / 2] ^= 0x01;
              return WriteFileData (f, spoilt);
          },
          "could not be read back as it was written." },
    };
    for (const auto& c : cases)
    {
        Folder().deleteRecursively();
        window->DropPendingResult();
        // Put back for the system file, because the case before left its own writer in place.
        window->SetBackupWriter (WriteFileData);
        Choose ({ panel->m_system.get(), panel->m_bankA.get(), panel->m_bankB.get() });
        window->StartBackup();
        Answer();
        Step(); // the system file is written
        window->SetBackupWriter (c.writer);
        // The file is written on the step after the 128th answer, so the failing writer is first
        // met at the very end of bank A.
        for (int i = 0; i < 128; ++i)
        {
            Answer();
            Step();
        }
        const auto text = Result();
        EXPECT_TRUE (text.contains (c.contains)) << c.what << ": " << text;
        EXPECT_TRUE (text.contains ("The backup has been stopped")) << c.what;
        EXPECT_FALSE (text.contains ("Backup complete.")) << c.what;
        EXPECT_EQ (Request(), nullptr) << c.what; // bank B is never asked for
        EXPECT_FALSE (window->IsBusy()) << c.what;
        EXPECT_EQ (Files(), juce::StringArray ("TK7-250102-093015-system+gb+pb.syx")) << c.what; // no spoilt file left
    }
    // Two cases of bank A's 128 presets each; had bank B been asked for, the unit would have
    // counted more.
    EXPECT_EQ (unit.ReceivedCount (0x03), 2 * 128);
}

// There are two ways of counting: a bank shows which request it is at, a single preset how many of
// its replies are in.
TEST_F (Driver, TheProgressLineCountsRepliesExceptForTheSystem)
{
    double value = 0;
    Choose ({ panel->m_system.get(), panel->m_bankA.get() });
    window->StartBackup();
    EXPECT_EQ (window->BackupProgressLine (value), "Now receiving System + Global Blocks + PB");
    Answer();
    Step();
    EXPECT_EQ (window->BackupProgressLine (value), "Now receiving Bank A, patch 0 (1 of 128)");
    EXPECT_DOUBLE_EQ (value, 1 / 128.0);
    window->panelCancelTransfer();
    EXPECT_EQ (window->BackupProgressLine (value), "Now receiving Bank A, patch 0 (1 of 128) (Cancel pending)");
    // The cancelled backup is played to its end so that the next one can start.
    Answer();
    Step();

    window->DropPendingResult();
    panel->m_editBuffer->setToggleState (true, juce::dontSendNotification);
    panel->SelectMode (false, true, false);
    window->StartBackup();
    // Three replies and no step, so the line has to read the count from the request itself while
    // it is still being answered.
    Answer (3);
    const int expected = Request()->GetExpectedReplies();
    EXPECT_EQ (window->BackupProgressLine (value), "Now receiving Preset (3 of " + juce::String (expected) + ")");
    EXPECT_DOUBLE_EQ (value, 3.0 / expected);
}

//==============================================================================
namespace
{
/** A transport whose ports are gone: its thread does not run, so the requests
    wait in its queue. */
struct LostLink : Driver
{
    void SetUp() override
    {
        // Has to come first: Driver::SetUp hands the transport to the window and, finding one,
        // does not install the test's own sender.
        transport = &link;
        Driver::SetUp();
    }
    // Dies before Driver's members do, but TearDown has already reset the window that uses it.
    MidiProcessing link;
};
} // namespace

// Nobody takes the requests from the queue here, so the driver has to notice the time-out by its
// own clock.
TEST_F (LostLink, ABackupWithoutItsPortsEndsAfterItsRetriesAndCancelActsAtOnce)
{
    Choose ({ panel->m_bankA.get() });
    window->StartBackup();
    ASSERT_NE (Request(), nullptr);
    EXPECT_EQ (Request()->GetState(), MESSAGE_PENDING);
    // Well within the request's 3000 milliseconds, so it must still be waiting.
    Step (2000);
    EXPECT_EQ (Request()->GetState(), MESSAGE_PENDING); // within its time-out
    for (int attempt = 0; attempt < 4; ++attempt)
    {
        // Beyond the time-out of 3000, then beyond the pause of 1500, after which the request is
        // queued again. Four rounds use up the first try and the three retries.
        Step (3001);
        Step (1501);
    }
    // Nothing at all arrived, so there is no partial file and the text has no second line about
    // one.
    EXPECT_EQ (Result(), "Message timeout: Bank A, patch 0 (1 of 128)");
    EXPECT_EQ (Request(), nullptr);
    // The request that was given up must also be gone from the link's queue, not just from the
    // window.
    EXPECT_EQ (link.GetOutstandingRequestCount(), 0);

    window->DropPendingResult();
    window->StartBackup();
    window->panelCancelTransfer();
    // One step is enough here: the request never left the queue, so there is no answer to wait for
    // as there is when the unit has it.
    Step();
    EXPECT_EQ (Result(), "Backup has been cancelled.");
    EXPECT_EQ (link.GetOutstandingRequestCount(), 0);
    EXPECT_FALSE (window->IsBusy());
}
