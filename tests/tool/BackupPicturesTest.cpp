// The backup chooser's three modes over the tool window (a unit with 512 user
// cabs), receive mode in the middle of a backup, and the sheets that end one;
// each picture says what it must show.
#include "ToolTestSupport.h"

#include "sim/LoopbackUnit.h"
#include "sim/SimulatedUnit.h"
#include "support/MessageLoop.h"
#include "support/Screenshot.h"
#include "support/TestSupport.h"
#include "tool/panels/TK7BackupDialog.h"
#include "tool/transfer/TK7Device.h"
#include "tool/window/TidewellDialog.h"
#include "widgets/ORNLabelComponent.h"
#include "widgets/ORNProgressBar.h"
#include "widgets/ORNSpinControl.h"

namespace
{
const juce::String portName = "TK7 Backup Pictures";

// Each test runs a real window over a real link to the simulated unit. The window takes the link,
// skin, look and device by address, so they are declared before it and outlive it; TearDown resets
// it first in any case.
struct BackupPictures : ::testing::Test
{
    void SetUp() override
    {
        // The cab count is set before connecting, so the system info the window reads already says
        // 512. The cab bank label checked below depends on it.
        unit.WithState ([] (tk7sim::UnitState& s) { s.systemInfo[2] = 512; return 0; });
        link.RefreshDeviceLists (false, false);
        // The endpoint opens both directions under one name, so the same name serves for input and
        // output.
        ASSERT_TRUE (link.ConnectByNames (portName, portName, false));
        look.LoadSkin();
        // Makes the backup panel that Chooser() dereferences; it has to come before any test opens
        // the chooser.
        device.CreatePanels (&tooltest::ToolSkin());
        window = std::make_unique<TidewellDialog> (&link, &tooltest::ToolSkin(), temp.dir.getChildFile ("Tidewell.settings"));
        window->setLookAndFeel (&look);
        window->AddDevice (device);
        window->ResetConnection (true);
        window->SetEditorPortNames (portName, portName);
        window->SelectDeviceByHardwareId (kTK7ModelId, {}, {}, false);
        window->SaveFolder (false, temp.dir.getFullPathName());
        window->SetSendMode (false);
        // Identity and system info arrive through the message loop, so the loop has to turn until
        // both are in. The Poll after it brings the controls up to date with them.
        ASSERT_TRUE (tk7test::RunMessageLoopUntil ([this] { return window->IsIdentityMatched() && window->IsSystemInfoValid(); }));
        window->Poll();
    }

    void TearDown() override
    {
        // The presenter set by the sheets test refers to locals of the test body, which are gone
        // by now. Clearing it keeps a later sheet from calling into them.
        twSheet::SetPresenter (nullptr);
        if (window->isOnDesktop())
            window->removeFromDesktop();
        // The look is let go before the window is destroyed, as JUCE expects no component to be
        // using a look-and-feel that dies.
        window->setLookAndFeel (nullptr);
        window.reset();
        // This value lives outside the fixture, so it is put back for the tests that follow in the
        // same process.
        CurrentModelId = 3;
    }

    TK7BackupDialog& Chooser() { return *device.GetBackupPanel(); }

    tk7test::TempFolder temp;
    tk7test::RecordingDialogs dialogs;
    tk7sim::SimulatedUnit unit;
    tk7sim::LoopbackUnit endpoint { unit, portName };
    MidiProcessing link;
    TidewellLookAndFeel look { &tooltest::ToolSkin() };
    TK7Device device;
    std::unique_ptr<TidewellDialog> window;
};
} // namespace

// Each mode is checked twice: by the components' own state and bounds, and by the pixels of the
// saved picture, since a visible control could still be painted over.
TEST_F (BackupPictures, TheChoosersThreeModes)
{
    // In receive mode this opens the chooser instead of starting at once; the backup itself begins
    // with panelOkay.
    window->BeginTransfer();
    ASSERT_TRUE (window->IsPanelShown());
    auto& chooser = Chooser();
    EXPECT_EQ (chooser.getParentComponent(), window.get());
    // The window's step controls give way to the chooser.
    EXPECT_FALSE (window->GetBeginButton()->isVisible());
    EXPECT_FALSE (window->GetDescriptionLabel (3)->isVisible());
    // So does the connection line, which would stand over the chooser's right column.
    ASSERT_NE (window->GetConnectedLabel(), nullptr);
    EXPECT_FALSE (window->GetConnectedLabel()->isVisible());

    // One picture: its file name, the step that brings the chooser into the mode, and controls
    // that must be visible and painted in it.
    struct Shot
    {
        const char* name;
        std::function<void()> select;
        std::vector<juce::Component*> shown;
    };
    const std::vector<Shot> shots {
        { "tool-backup-everything", [&] { chooser.SelectMode (true, false, false); },
          { chooser.m_bankA.get(), chooser.m_bankD.get(), chooser.m_userCabBank.get(), chooser.m_system.get() } },
        { "tool-backup-preset", [&] { chooser.SelectMode (false, true, false); chooser.m_presetNumber->SetValue (42); },
          { chooser.m_presetNumber.get(), chooser.m_editBuffer.get() } },
        { "tool-backup-cab", [&] { chooser.SelectMode (false, false, true); chooser.m_cabSlot->SetValue (7); },
          { chooser.m_cabSlot.get() } },
    };
    for (const auto& shot : shots)
    {
        shot.select();
        const auto picture = tk7test::SaveScreenshot (*window, shot.name);
        // The picture is in window coordinates and a control's bounds are relative to the chooser,
        // so the chooser's position is added before looking for ink.
        EXPECT_TRUE (tk7test::HasInk (picture, chooser.m_heading->getBounds() + chooser.getPosition())) << shot.name;
        for (auto* c : shot.shown)
        {
            // An assertion, because looking for ink under a hidden control would say nothing about
            // it.
            ASSERT_TRUE (c->isVisible()) << shot.name;
            const auto area = c->getBounds() + chooser.getPosition();
            // Both rectangles are in the chooser's own coordinates here, so no offset is added.
            EXPECT_TRUE (chooser.getLocalBounds().contains (c->getBounds())) << shot.name;
            EXPECT_TRUE (tk7test::HasInk (picture, area)) << shot.name;
        }
        // The middle divider under the options, in the divider colour.
        EXPECT_GT (tk7test::ShareNear (picture, { chooser.getX() + 40, chooser.getY() + chooser.m_middleDividerY, 400, 1 },
                                       juce::Colour (0xff2d2d2d), 8),
                   0.9f)
            << shot.name;
        // The rows stay apart.
        EXPECT_FALSE (chooser.m_singlePreset->getBounds().intersects (chooser.m_singleCab->getBounds())) << shot.name;
        EXPECT_LE (chooser.m_singleCab->getBottom(), chooser.yBottomDivider) << shot.name;
    }
    EXPECT_EQ (chooser.m_userCabBank->getButtonText(),
               "User Cab Bank (1" + juce::String::charToString ((juce::juce_wchar) 0x2013) + "512)");
    // The editors pad to three digits, 7 to 007 and 42 to 042. The 42 was entered one shot
    // earlier, so this also shows that changing the mode keeps the number.
    EXPECT_EQ (chooser.m_cabSlot->GetEditor().getText(), "007");
    EXPECT_EQ (chooser.m_presetNumber->GetEditor().getText(), "042");

    // Cancelling closes the chooser without starting a backup; the step controls are looked at
    // after the next Poll.
    window->panelCancel();
    EXPECT_FALSE (window->IsPanelShown());
    window->Poll();
    EXPECT_TRUE (window->GetBeginButton()->isVisible());
}

TEST_F (BackupPictures, ReceivingMidBankAndTheEndingSheets)
{
    window->BeginTransfer();
    // Clears the options first, so that bank B is the one item and the counts below run to 128.
    Chooser().SetAllOptions (0);
    Chooser().m_bankB->setToggleState (true, juce::dontSendNotification);
    // Held before OK is pressed, otherwise the unit could answer the first requests before the
    // wait below begins to count them.
    endpoint.HoldReplies (true);
    window->panelOkay();
    ASSERT_FALSE (window->IsPanelShown());
    // Let the first ten presets through, then hold the unit's answer.
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([this] {
        if (window->GetBackupStepName().contains ("(11 of 128)"))
            return true;
        // Opens the gate for a moment and shuts it again, letting waiting replies through. The
        // step name is tested before this, so once the eleventh request is out its answer stays
        // held and the picture stands still.
        endpoint.HoldReplies (false);
        endpoint.HoldReplies (true);
        return false;
    }, 20000));
    window->Poll();
    ASSERT_TRUE (window->IsBusy());
    auto picture = tk7test::SaveScreenshot (*window, "tool-backup-receiving");
    // Bank B starts at patch 128, so its eleventh request, index 10, is patch 128 + 10 = 138.
    EXPECT_EQ (window->GetProgressLabel()->getText(), "Now receiving Bank B, patch 138 (11 of 128)");
    EXPECT_TRUE (window->GetProgressLabel()->isVisible());
    EXPECT_TRUE (tk7test::HasInk (picture, window->GetProgressLabel()->getBounds()));
    EXPECT_TRUE (window->GetCancelButton()->isEnabled());
    EXPECT_FALSE (window->GetBeginButton()->isEnabled());
    // The bar counts the request now being asked for, hence 11 and not the 10 already received.
    EXPECT_NEAR (window->GetProgressBar()->m_progress, 11 / 128.0, 1e-9);
    // A file dragged over the window takes the line while it lasts.
    window->fileDragEnter ({ "/x.syx" }, 0, 0);
    window->Poll();
    EXPECT_EQ (window->GetProgressLabel()->getText(), "Drop the file to choose it.");
    window->fileDragExit ({});
    // The eleventh request is still unanswered, so the cancel can only be noted; the line says so
    // until the reply is released below.
    window->panelCancelTransfer();
    window->Poll();
    EXPECT_TRUE (window->GetProgressLabel()->getText().endsWith (" (Cancel pending)"));
    endpoint.HoldReplies (false);
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([this] { return ! window->IsBusy(); }, 20000));
    // The bank was cut short, so its file carries the -partial ending. The stamp comes from the
    // device because this test runs on the real clock.
    EXPECT_TRUE (temp.dir.getChildFile ("TK7-" + device.GetBackupStamp() + "-bank-B-partial.syx").existsAsFile());

    // The ending sheets over the window.
    window->addToDesktop (0);
    window->setVisible (true);
    for (auto [name, text] : { std::pair { "tool-backup-complete", "Backup complete." },
                               { "tool-backup-cancelled", "Backup has been cancelled.\nPartial backup file written to disk." },
                               { "tool-backup-timeout", "Message timeout: Bank B, patch 138 (11 of 128)\nPartial backup file written to disk." } })
    {
        juce::Rectangle<int> box;
        juce::Image shot;
        // Stands in for showing the sheet: it notes the box, takes the picture while the sheet
        // exists and returns 1 as the answer. It is set anew for each text, as it refers to this
        // round's box and shot.
        twSheet::SetPresenter ([&] (twSheet& s) {
            box = s.GetBox();
            shot = tk7test::SaveScreenshot (*window, name);
            return 1;
        });
        // The update is called by hand, so the sheet comes up here without turning the message
        // loop. A box still empty afterwards means the presenter was not reached.
        window->ShowResult (text);
        window->handleAsyncUpdate();
        ASSERT_FALSE (box.isEmpty()) << name;
        EXPECT_NEAR (box.getCentreX(), 534, 2) << name;
        // Looks at a strip 20 pixels high near the top of the box, inset from its edges so that
        // the border does not count as ink.
        EXPECT_TRUE (tk7test::HasInk (shot, box.reduced (20, 10).withHeight (20))) << name;
    }
}
