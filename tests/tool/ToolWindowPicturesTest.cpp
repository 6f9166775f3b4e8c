// The tool window's face from its skin, rendered at design size from the
// simulated unit's state, and what each picture must show.
#include "ToolSendSupport.h"
#include "ToolWindowFixture.h"

#include "support/Screenshot.h"
#include "widgets/ORNProgressBar.h"
#include "widgets/RectTextButton.h"

using ToolPictures = tooltest::ToolWindowFixture;

TEST_F (ToolPictures, SendModeWithALoadedFile)
{
    const auto file = temp.dir.getChildFile ("Crunch Bank.syx");
    const auto bank = tooltest::PresetFile (4);
    file.replaceWithData (bank.data(), bank.size());
    window->OpenFile (file.getFullPathName());
    window->Poll();
    const auto picture = tk7test::SaveScreenshot (*window, "tool-window-send-file");

    // The three step markers in the skin's light grey, their numbers on them.
    for (auto centre : { juce::Point<int> (269, 47), juce::Point<int> (269, 291), juce::Point<int> (269, 403) })
        EXPECT_GT (tk7test::ShareNear (picture, { centre.x - 6, centre.y - 12, 3, 24 }, juce::Colour (0xffd2d2d2), 16), 0.5f);
    EXPECT_TRUE (tk7test::HasInk (picture, { 262, 36, 16, 22 }));
    // The step titles, the connection line and the file name are drawn.
    ASSERT_NE (window->GetDescriptionLabel (3), nullptr);
    EXPECT_EQ (window->GetDescriptionLabel (3)->getText(), "SEND THE FILE");
    EXPECT_TRUE (tk7test::HasInk (picture, { 291, 32, 300, 30 }));
    ASSERT_NE (window->GetConnectedLabel(), nullptr);
    EXPECT_TRUE (window->GetConnectedLabel()->isVisible());
    EXPECT_EQ (window->GetConnectedLabel()->getText(), juce::String::fromUTF8 ("Connected \xe2\x80\x94 Firmware 12.00"));
    EXPECT_TRUE (tk7test::HasInk (picture, { 573, 118, 200, 26 }));
    ASSERT_NE (window->GetDirectoryField(), nullptr);
    EXPECT_EQ (window->GetDirectoryField()->getText(), "Crunch Bank.syx");
    EXPECT_TRUE (tk7test::HasInk (picture, { 392, 322, 200, 18 }));
    // The port drop-downs stay disabled, their text in the skin's disabled colour.
    EXPECT_FALSE (window->GetInputDropDown()->isEnabled());
    EXPECT_EQ (window->GetInputDropDown()->m_masterLabel.colour, juce::Colour (0xff8c8c8c));
    EXPECT_EQ (window->GetDeviceDropDown()->m_masterLabel.colour, juce::Colours::white);
    // The progress field's dark well, Begin enabled, Cancel not.
    EXPECT_GT (tk7test::ShareNear (picture, { 400, 436, 280, 14 }, juce::Colour (0xff0c0c0c), 10), 0.8f);
    ASSERT_NE (window->GetBeginButton(), nullptr);
    EXPECT_TRUE (window->GetBeginButton()->isEnabled());
    EXPECT_FALSE (window->GetCancelButton()->isEnabled());
    // Nothing overlaps: the rows of step 2 and 3 stay apart, all inside the window.
    EXPECT_FALSE (window->GetBrowseButton()->getBounds().intersects (window->GetBeginButton()->getBounds()));
    EXPECT_TRUE (window->getLocalBounds().contains (window->GetCopyrightLink()->getBounds()));
    EXPECT_TRUE (window->GetCopyrightLink()->isEnabled());
    EXPECT_TRUE (tk7test::HasInk (picture, { 229, 514, 300, 20 })); // the footer line
    juce::String footer;
    window->SetCopyrightText (footer);
    EXPECT_TRUE (footer.endsWith (juce::String::fromUTF8 ("Kelvane Audio \xc2\xb7 Tidewell 3.1.1"))) << footer;
}

TEST_F (ToolPictures, ReceiveModeAndTheDropHighlight)
{
    window->SetSendMode (false);
    window->Poll();
    auto picture = tk7test::SaveScreenshot (*window, "tool-window-receive");
    EXPECT_EQ (window->GetDescriptionLabel (1)->getText(), "SET UP TIDEWELL");
    EXPECT_EQ (window->GetDescriptionLabel (2)->getText(), "CHOOSE WHERE TO SAVE FILES");
    EXPECT_EQ (window->GetModeDescriptionLabel()->getText(), "Receive files on your computer.");
    EXPECT_EQ (window->GetDirectoryField()->getText(), window->GetReceiveFolder());
    EXPECT_TRUE (tk7test::HasInk (picture, { 291, 276, 400, 30 }));

    window->SetSendMode (true);
    window->fileDragEnter ({ "/x.syx" }, 0, 0);
    window->Poll();
    picture = tk7test::SaveScreenshot (*window, "tool-window-drop");
    EXPECT_EQ (window->GetProgressLabel()->getText(), "Drop the file to choose it.");
    // The dashed outline in the drop colour along the target's top edge.
    EXPECT_GT (tk7test::ShareNear (picture, { 260, 268, 540, 2 }, juce::Colour (0xff7e90f9), 40), 0.3f);
    window->fileDragExit ({});
}

TEST_F (ToolPictures, AnIdleTickRepaintsNothing)
{
    window->setVisible (true); // repaints of a hidden window are never recorded
    // The clock stands still, so the robot's eyes cannot blink on the set-up's traffic mid-way.
    const auto frozen = juce::Time::getMillisecondCounter();
    window->SetClock ([frozen] { return frozen; });
    window->Poll();
    auto* recorder = new tooltest::RepaintRecorder();
    window->setCachedComponentImage (recorder); // the window owns it from here
    window->Poll();
    recorder->Clear(); // installing it invalidates everything once
    for (int i = 0; i < 5; ++i)
        window->Poll();
    EXPECT_TRUE (recorder->Nothing()) << recorder->area.toString();
    // A change of what the window shows does repaint.
    window->SetSendMode (false);
    window->Poll();
    EXPECT_FALSE (recorder->Nothing());
    window->setCachedComponentImage (nullptr);
}
