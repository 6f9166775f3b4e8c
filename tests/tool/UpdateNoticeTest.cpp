// The update notice: repaints only on change, runs its action only for a
// release inside it, the glow's repaint area, and pictures of both states.
#include "ToolTestSupport.h"
#include "support/Screenshot.h"
#include "tool/panels/twUpdateNotice.h"

using namespace tooltest;

namespace
{
/** The notice as the tool skin gives it. */
std::unique_ptr<juce::XmlElement> NoticeElement()
{
    // The tests below repeat numbers from this element: the bounds, the rectangles of the icons
    // and lines, and the colours. A change here has to be carried over to them.
    return juce::parseXML (R"(<Widget name="updateNotice" bounds="573,151,246,48" radius="7" fillColor="ff000000"
        fillColorDown="ff003b3b" borderColor="ff33ffff" borderColorDone="ff09ad71" glowColor="ff33ffff"
        fontColor="ffffffff" glowAlphaOver="0.45" glowRadiusOver="8" glowAlphaDown="0.70" glowRadiusDown="12"
        icon="svg/update.svg" iconBounds="9,11,26,26" iconDone="svg/green-check.svg" iconDoneBounds="14,15,16,17"
        line1Bounds="43,6,195,18" line2Bounds="43,24,195,18" font="_regular.stf" fontSize="17.6"/>)");
}

/** Counts what reaches the parent's paint in the notice's neighbourhood. */
struct Host : StandInWindow
{
    // The glow lies outside the notice's own bounds, so the parent draws it. It goes over the
    // window's ground and under the notice, because JUCE paints child components after their
    // parent's paint.
    void paint (juce::Graphics& g) override
    {
        StandInWindow::paint (g);
        if (notice != nullptr)
            notice->DrawGlow (g);
    }
    // Not owned, and null until NoticeInWindow sets it, so paint has to check it.
    twUpdateNotice* notice = nullptr;
};

/** A window of the design size holding a notice built from the skin. */
struct NoticeInWindow
{
    NoticeInWindow()
    {
        host.setSize (kWindowWidth, kWindowHeight);
        notice.ReadSkin (&ToolSkin(), NoticeElement().get());
        host.notice = &notice;
        host.addAndMakeVisible (notice);
    }
    // Declared before the notice, so the notice is destroyed first and leaves its parent while the
    // parent still exists.
    Host host;
    twUpdateNotice notice;
};

// The position is relative to the notice, not to the window, so x from 0 to 245 and y from 0 to 47
// are inside.
juce::MouseEvent At (twUpdateNotice& n, float x, float y)
{
    return MouseAt (n, { x, y });
}
} // namespace

TEST_F (Fixture, NoticeRepaintsOnlyOnChangeAndClicksOnlyOnReleaseInside)
{
    NoticeInWindow shown;
    auto& host = shown.host;
    auto& notice = shown.notice;
    host.setVisible (true);
    // The host takes ownership of the recorder. The plain pointer is good until the image is reset
    // at the end of the test, which deletes it.
    auto* recorder = new RepaintRecorder();
    host.setCachedComponentImage (recorder);

    EXPECT_EQ (notice.getBounds(), juce::Rectangle<int> (573, 151, 246, 48));
    // The area reaches 24 pixels past each side, twice the pressed glow radius of 12: 573 - 24 =
    // 549, 151 - 24 = 127, 246 + 48 = 294 and 48 + 48 = 96. It is then clipped to the window.
    EXPECT_EQ (notice.GetGlowArea(), juce::Rectangle<int> (549, 127, 294, 96).getIntersection (host.getLocalBounds()));

    // Clears the record first, so the area returned belongs to this one change.
    const auto repaintedBy = [&] (const std::function<void()>& change) {
        recorder->Clear();
        change();
        return recorder->area;
    };
    const auto bounds = notice.getBounds();
    // The notice starts out as available, so setting that state again must not repaint.
    EXPECT_TRUE (repaintedBy ([&] { notice.SetState (twUpdateNotice::kAvailable); }).isEmpty());
    const auto text = repaintedBy ([&] { notice.SetText ("TK7 firmware 2.10", "Click for details."); });
    EXPECT_FALSE (text.isEmpty());
    EXPECT_TRUE (bounds.contains (text)); // the notice only
    EXPECT_TRUE (repaintedBy ([&] { notice.SetText ("TK7 firmware 2.10", "Click for details."); }).isEmpty());
    // A change of state has to repaint the surroundings too, or a glow drawn by the parent would
    // be left standing around the box.
    EXPECT_TRUE (repaintedBy ([&] { notice.SetState (twUpdateNotice::kDone); }).contains (notice.GetGlowArea()));
    EXPECT_TRUE (repaintedBy ([&] { notice.SetState (twUpdateNotice::kDone); }).isEmpty());
    EXPECT_EQ (notice.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
    notice.SetState (twUpdateNotice::kAvailable);
    EXPECT_EQ (notice.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));

    int clicks = 0;
    notice.m_onClick = [&] { ++clicks; };
    notice.mouseDown (At (notice, 10, 10));
    EXPECT_TRUE (notice.IsPressed());
    // The notice is 246 wide, so x = 300 is outside: the press ends and the action does not run.
    notice.mouseUp (At (notice, 300, 10)); // released outside
    EXPECT_EQ (clicks, 0);
    EXPECT_FALSE (notice.IsPressed());
    notice.mouseUp (At (notice, 10, 10)); // a release without a press
    EXPECT_EQ (clicks, 0);
    notice.SetState (twUpdateNotice::kDone); // the done state still runs the action
    notice.mouseDown (At (notice, 10, 10));
    // The last pixel inside a box of 246 by 48. The release may be far from the press as long as
    // it is inside.
    notice.mouseUp (At (notice, 245, 47));
    EXPECT_EQ (clicks, 1);

    // Without a parent there is no glow area.
    twUpdateNotice alone;
    EXPECT_TRUE (alone.GetGlowArea().isEmpty());
    host.setCachedComponentImage (nullptr);
}

TEST_F (Fixture, NoticePicturesOfBothStatesAndTheGlow)
{
    NoticeInWindow shown;
    auto& host = shown.host;
    auto& notice = shown.notice;
    // In window coordinates. Adding the skin's offsets to it gives the places to look at in the
    // picture.
    const auto b = notice.getBounds();

    notice.SetText ("TK7 firmware 2.10 is available", "Click for details.");
    notice.mouseDown (At (notice, 10, 10)); // pressed: the glow shows
    auto picture = tk7test::SaveScreenshot (host, "tool-notice-available");
    EXPECT_TRUE (tk7test::HasInk (picture, { b.getX() + 43, b.getY() + 6, 195, 18 }));
    EXPECT_TRUE (tk7test::HasInk (picture, { b.getX() + 43, b.getY() + 24, 195, 18 }));
    EXPECT_GT (tk7test::ShareNear (picture, { b.getX() + 9, b.getY() + 11, 26, 26 }, juce::Colour (0xff33ffff), 60), 0.1f);
    // One pixel row along the top edge, away from the corners: this is the border, which has the
    // glow colour while an update is available.
    EXPECT_GT (tk7test::ShareNear (picture, { b.getX() + 100, b.getY(), 40, 1 }, juce::Colour (0xff33ffff), 60), 0.8f);
    // Rows 44 and 45 lie below the second text line, which ends at 42, so the pressed fill is seen
    // there without any text.
    EXPECT_GT (tk7test::ShareNear (picture, { b.getX() + 40, b.getY() + 44, 20, 2 }, juce::Colour (0xff003b3b), 6), 0.8f);
    const auto glow = tk7test::MeanColour (picture, { b.getX() + 60, b.getY() - 6, 100, 4 });
    EXPECT_GT (glow.getBlue(), (juce::uint8) (0x1A + 20)); // cyan light above the box
    // Released outside, so the press and its glow end before the done state is pictured.
    notice.mouseUp (At (notice, 300, 300));

    notice.SetState (twUpdateNotice::kDone);
    notice.SetText ("TK7 firmware 2.10 downloaded", "Begin Step 3 to install.");
    picture = tk7test::SaveScreenshot (host, "tool-notice-done");
    EXPECT_GT (tk7test::ShareNear (picture, { b.getX() + 100, b.getY(), 40, 1 }, juce::Colour (0xff09ad71), 60), 0.8f);
    EXPECT_GT (tk7test::ShareNear (picture, { b.getX() + 14, b.getY() + 15, 16, 17 }, juce::Colour (0xff09ad71), 40), 0.1f);
    // The first icon's place must hold no cyan at all, which proves that the icon was exchanged
    // and not drawn over.
    EXPECT_EQ (tk7test::ShareNear (picture, { b.getX() + 9, b.getY() + 11, 26, 26 }, juce::Colour (0xff33ffff), 60), 0.0f);
    EXPECT_GT (tk7test::ShareNear (picture, { b.getX() + 40, b.getY() + 44, 20, 2 }, juce::Colours::black, 4), 0.8f);
    // No glow in the done state.
    EXPECT_GT (tk7test::ShareNear (picture, { b.getX() + 60, b.getY() - 6, 100, 4 }, juce::Colour (kWindowGround), 2), 0.99f);
}

TEST_F (Fixture, NoticeGlowTakesTheGlowColoursOwnOpacityTimesItsAlpha)
{
    // The strongest light just above the pressed notice, for a glow colour of
    // that opacity; the box itself is left out.
    const auto glowPeak = [] (const char* glowColour) {
        auto element = NoticeElement();
        element->setAttribute ("glowColor", glowColour);
        twUpdateNotice notice;
        notice.ReadSkin (&ToolSkin(), element.get());
        // A plain component stands in as the parent, since a notice without one has no glow area.
        juce::Component host;
        host.setSize (kWindowWidth, kWindowHeight);
        host.addAndMakeVisible (notice);
        notice.mouseDown (At (notice, 10, 10));
        // Starts fully transparent and receives nothing but the glow, so a pixel's alpha is the
        // strength of the light.
        juce::Image light (juce::Image::ARGB, kWindowWidth, kWindowHeight, true);
        {
            // The inner block ends the drawing before the pixels are read.
            juce::Graphics g (light);
            notice.DrawGlow (g);
        }
        const auto b = notice.getBounds();
        int peak = 0;
        // Looks at the 12 rows above the box, the pressed radius, and leaves out 20 pixels at
        // either end, where the glow falls off around the corners.
        for (int y = b.getY() - 12; y < b.getY(); ++y)
            for (int x = b.getX() + 20; x < b.getRight() - 20; ++x)
                peak = juce::jmax (peak, (int) light.getPixelAt (x, y).getAlpha());
        return peak;
    };
    const int opaque = glowPeak ("ff33ffff");
    const int half = glowPeak ("8033ffff");
    // The light has to be strong enough for the ratio below to mean something, as alpha is stored
    // in whole steps.
    ASSERT_GT (opaque, 40);
    // 0x80 is 128 of 255, so the half-opaque colour should give about 0.50 of the full light.
    EXPECT_NEAR ((double) half / opaque, 128.0 / 255.0, 0.06) << half << " of " << opaque;
    EXPECT_EQ (glowPeak ("0033ffff"), 0);
}
