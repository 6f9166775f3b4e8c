// Title bars of document windows without the native title bar, drawn by the
// look-and-feel (under a virtual X server).
#include "skin/OrnLookAndFeel.h"

#include "skin/SkinFixtures.h"
#include "skin/SkinManager.h"
#include "support/Screenshot.h"

#include <gtest/gtest.h>

namespace
{
// Negative positionX values count back from the right edge: -25 on a bar 1000 wide puts the close
// button at 975. Only maximise names On pictures, which the toggle test depends on.
const char* const titlebarSection =
    "<TitlebarSkin gradientTop=\"ff000000\" gradientBtm=\"ff000000\" height=\"30\">"
    "  <Widget name=\"connectedIcon\" iconConnected=\"tb/icon.png\" iconDisconnected=\"tb/icon.png\" positionX=\"4\" "
    "          positionY=\"5\" font=\"tb/face.stf\" fontColor=\"ffffffff\" fontSize=\"16\"/>"
    "  <Widget name=\"closeButton\" toolTip=\"Close\" positionX=\"-25\" positionY=\"6\" upImage=\"tb/b19.png\" "
    "          overImage=\"tb/b19.png\" downImage=\"tb/b19.png\"/>"
    "  <Widget name=\"maximizeButton\" positionX=\"-50\" positionY=\"6\" upImage=\"tb/b19.png\" overImage=\"tb/b19.png\" "
    "          downImage=\"tb/b19.png\" upImageOn=\"tb/on.png\" overImageOn=\"tb/on.png\" downImageOn=\"tb/on.png\"/>"
    "  <Widget name=\"minimizeButton\" positionX=\"-75\" positionY=\"6\" upImage=\"tb/b19.png\"/>"
    "</TitlebarSkin>";

// The look-and-feel holds a pointer to the skin, so it is declared after the skin and destroyed
// before it.
struct TitleBarSkin
{
    TitleBarSkin()
    {
        archive.add ("tb/face.stf", skintest::stfFrom ("DejaVuSans-Bold.ttf"))
            .add (SkinManager::missingImageName, skintest::pngOf (juce::Colours::magenta, 7, 7))
            .add ("tb/icon.png", skintest::pngOf (juce::Colours::red, 20, 20))
            .add ("tb/b19.png", skintest::pngOf (juce::Colours::grey, 19, 19))
            .add ("tb/on.png", skintest::pngOf (juce::Colours::blue, 19, 19));
        skin.LoadFromXmlText (skintest::validSkinXml (titlebarSection));
        skin.LoadArchive (archive.zip());
        lnf.InitializeSkinComponents (&skin);
    }

    skintest::Archive archive;
    SkinManager skin;
    OrnLookAndFeel lnf;
};

struct Window : juce::DocumentWindow
{
    Window (const juce::String& name, OrnLookAndFeel& lnf)
        : juce::DocumentWindow (name, juce::Colours::black, juce::DocumentWindow::allButtons, false)
    {
        // Comes first, because a change of look-and-feel makes the window build its title bar
        // buttons anew, and those must be the skin's.
        setLookAndFeel (&lnf);
        setUsingNativeTitleBar (false);
        setTitleBarHeight (lnf.GetTitlebarHeight());
        const auto border = getBorderThickness();
        // The border is added on top so that the title bar area itself is 1000 wide, the number
        // the expected button positions start from.
        setSize (1000 + border.getLeftAndRight(), 200);
    }
    ~Window() override { setLookAndFeel (nullptr); }
};

/** The title bar as the look-and-feel paints it for the window. */
juce::Image TitleBar (OrnLookAndFeel& lnf, juce::DocumentWindow& w, const juce::Image* icon)
{
    // The buttons are child components and are not painted by this call, so they cannot be taken
    // for text.
    const auto area = w.getTitleBarArea();
    juce::Image image (juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
    juce::Graphics g (image);
    lnf.drawDocumentWindowTitleBar (w, g, area.getWidth(), area.getHeight(), 0, area.getWidth(), icon, false);
    return image;
}

/** The rightmost column holding a bright pixel (the text), -1 for none. */
int TextRightEdge (const juce::Image& image, int fromX)
{
    // Columns run left to right without an early exit, so the last hit is the rightmost.
    // Brightness is that of the strongest channel, so a red icon counts as bright too; a search
    // for text has to start beyond it.
    int right = -1;
    for (int x = fromX; x < image.getWidth(); ++x)
        for (int y = 0; y < image.getHeight(); ++y)
            if (image.getPixelAt (x, y).getBrightness() > 0.5f)
                right = x;
    return right;
}

TEST (TitleBar, WindowButtonsSitFromTheRightEdgeAtTheirPicturesSize)
{
    TitleBarSkin s;
    Window w ("TK7-Raze", s.lnf);
    ASSERT_EQ (w.getTitleBarArea().getWidth(), 1000);

    struct Case
    {
        juce::Button* button;
        juce::Rectangle<int> bounds;
    };
    // x is 1000 less the distance in the skin: 975, 950 and 925. The 19 by 19 size comes from the
    // picture, as the skin gives none.
    const Case cases[] = {
        { w.getCloseButton(), { 975, 6, 19, 19 } },
        { w.getMaximiseButton(), { 950, 6, 19, 19 } },
        { w.getMinimiseButton(), { 925, 6, 19, 19 } },
    };
    for (const auto& c : cases)
    {
        ASSERT_NE (c.button, nullptr);
        EXPECT_EQ (c.button->getBounds(), c.bounds) << c.button->getName();
    }
    EXPECT_EQ (w.getCloseButton()->getName(), "Close");
}

TEST (TitleBar, MaximiseShowsItsOnPicturesWhileToggledOnAndCloseLooksTheSame)
{
    TitleBarSkin s;
    Window w ("TK7-Raze", s.lnf);
    // Gives the picture drawn in the button's present state, or a null image if that is no plain
    // picture. juce::Image compares by shared pixel data, so the checks below ask for the very
    // same picture, not one that looks alike.
    const auto shown = [] (juce::Button* b) {
        auto* image = dynamic_cast<juce::DrawableImage*> (dynamic_cast<juce::DrawableButton*> (b)->getCurrentImage());
        return image != nullptr ? image->getImage() : juce::Image();
    };

    // Without a notification the toggle does not count as a click, so nothing is maximised or
    // closed.
    for (auto* b : { w.getMaximiseButton(), w.getCloseButton() })
        b->setToggleState (true, juce::dontSendNotification);

    EXPECT_TRUE (shown (w.getMaximiseButton()) == s.lnf.GetWindowButtonImages (juce::DocumentWindow::maximiseButton).upOn.getImage());
    EXPECT_TRUE (shown (w.getCloseButton()) == s.lnf.GetWindowButtonImages (juce::DocumentWindow::closeButton).up.getImage());
    // The close button's on slot was never given: the missing-image picture, never shown.
    EXPECT_TRUE (s.lnf.GetWindowButtonImages (juce::DocumentWindow::closeButton).upOn.getImage()
                 == s.skin.GetImage (SkinManager::missingImageName));
}

TEST (TitleBar, MainWindowShowsTheConnectionAndDimsWhileInactive)
{
    TitleBarSkin s;
    Window w ("TK7-Raze", s.lnf); // not on the desktop: never the active window
    const auto icon = s.lnf.GetConnectedIcon();

    s.lnf.SetConnected (true);
    const auto connected = TitleBar (s.lnf, w, &icon);
    s.lnf.SetConnected (false);
    const auto disconnected = TitleBar (s.lnf, w, &icon);

    // The icon starts at x 4 and is 20 wide, so the text is looked for from column 25 on.
    const int textStart = 4 + icon.getWidth() + 1;
    EXPECT_GT (TextRightEdge (connected, textStart), textStart);
    EXPECT_GT (TextRightEdge (disconnected, textStart), TextRightEdge (connected, textStart) + 10);

    // Inactive: the icon at 60% over the contrasting (lighter) gradient.
    const auto iconPixel = connected.getPixelAt (10, 12);
    // Pixel (10, 12) lies inside the icon. Full red at 60% gives 153 and the background adds 40%
    // of its own red; an undimmed icon would give 255.
    EXPECT_GT (iconPixel.getRed(), 140);
    EXPECT_LT (iconPixel.getRed(), 200);
    // The skin's gradient is pure black, so red above 20 here shows that the lighter inactive
    // colours were used.
    EXPECT_GT (connected.getPixelAt (500, 2).getRed(), 20);

    // Without an icon only the gradient.
    EXPECT_EQ (TextRightEdge (TitleBar (s.lnf, w, nullptr), 0), -1);

    tk7test::SaveScreenshot (w, "titlebar-main-inactive");
}

TEST (TitleBar, OtherWindowsShowTheirNameCentredWithoutConnectionText)
{
    TitleBarSkin s;
    Window w ("Preferences", s.lnf);
    const auto icon = s.lnf.GetConnectedIcon();
    const auto image = TitleBar (s.lnf, w, &icon);

    // The name in whitesmoke around the centre; nothing at the left where the connection text would be.
    EXPECT_EQ (TextRightEdge (image.getClippedImage ({ 0, 0, 300, 30 }), 0), -1);
    const int right = TextRightEdge (image, 0);
    // A centred name straddles column 500, so its right end lies past the centre but, for a short
    // word, well before 700.
    EXPECT_GT (right, 500);
    EXPECT_LT (right, 700);
    EXPECT_EQ (image.getPixelAt (10, 12).getRed(), image.getPixelAt (10, 12).getBlue()); // no icon drawn
}
} // namespace
