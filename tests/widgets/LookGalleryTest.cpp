// Pictures of the application's look and of the second half of the widget
// library, drawn from the editor's own skin, for looking at them.
#include "skin/OrnLookAndFeel.h"
#include "skin/ResourceArchive.h"
#include "skin/SkinManager.h"
#include "support/MessageLoop.h"
#include "support/Screenshot.h"
#include "widgets/ORNCheckBox.h"
#include "widgets/ORNGraphDisplay.h"
#include "widgets/ORNLedComponent.h"
#include "widgets/ORNMeter.h"
#include "widgets/ORNProgressBar.h"
#include "widgets/ORNSpinControl.h"
#include "widgets/ORNWindowSplitter.h"
#include "widgets/SkinButtonFactory.h"
#include "widgets/SkinTextEditor.h"
#include "widgets/TitlebarButtonFactory.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
/** The editor's skin and look-and-feel as the application sets them up. */
struct EditorLook
{
    // Order matters here: the skin is filled from the archive before the look-and-feel is built
    // from it. An empty string from LoadSkin counts as success. EXPECT is used because the ASSERT
    // macros return from the function, which a constructor does not allow, so after a failed load
    // the set-up still runs on.
    EditorLook()
    {
        InstallTitlebarButtonFactory();
        archive = ResourceArchive::OpenEditorArchive();
        EXPECT_EQ (ResourceArchive::LoadSkin (&skin, *archive), "");
        lnf = std::make_unique<OrnLookAndFeel> (skin);
        // From here on each component without a look-and-feel of its own is drawn with this one.
        // That is why the tests create an EditorLook before any widget.
        juce::LookAndFeel::setDefaultLookAndFeel (lnf.get());
    }
    // The body runs before the members are destroyed, so JUCE falls back to its built-in look
    // while lnf still exists.
    ~EditorLook() { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }

    // Members are destroyed in reverse order: the look-and-feel first, then the skin it was built
    // from, then the archive. Keep this order when adding members.
    std::unique_ptr<juce::ZipFile> archive;
    SkinManager skin;
    std::unique_ptr<OrnLookAndFeel> lnf;
};

/** A component that paints with a function (for the look-and-feel's own drawing routines). */
struct Painted : juce::Component
{
    // The size is set at once, since there is no parent or layout pass to give one before the
    // picture is taken.
    Painted (int w, int h, std::function<void (juce::Graphics&)> f) : paintFunction (std::move (f)) { setSize (w, h); }
    void paint (juce::Graphics& g) override { paintFunction (g); }
    // Called on every paint, not once. The lambdas below capture locals by reference, so those
    // locals must still be alive when the last picture is saved.
    std::function<void (juce::Graphics&)> paintFunction;
};

// Only the names matter for the picture. No menu is opened, so the menus themselves stay empty.
struct Menus : juce::MenuBarModel
{
    juce::StringArray getMenuBarNames() override { return { "File", "Edit", "Device", "Help" }; }
    juce::PopupMenu getMenuForIndex (int, const juce::String&) override { return {}; }
    void menuItemSelected (int, int) override {}
};

// The same kind of stub on the other model base class, so that a bar of each kind can be drawn
// side by side.
struct LrMenus : LRMenuBarModel
{
    juce::StringArray getMenuBarNames() override { return { "Presets", "Cabs", "NAM" }; }
    juce::PopupMenu getMenuForIndex (int, const juce::String&) override { return {}; }
    void menuItemSelected (int, int) override {}
};

// Builds all the components first, then photographs and checks them, and saves the galleries last.
// The checks look at areas and mean colours instead of comparing with stored images, so their
// rectangles repeat the geometry used for drawing. Moving something in the drawing code means
// moving its check too.
TEST (LookGallery, MenusTooltipAlertScrollBarsHeaderFocusAndResizer)
{
    EditorLook look;
    auto& lnf = *look.lnf;

    // One row of the menu; the flags are handed one by one to drawPopupMenuItem below.
    struct Item
    {
        const char* text;
        const char* shortcut;
        bool separator, active, highlighted, ticked, subMenu;
    };
    // With rows of 24 pixels, a separator of 12 and a start at 28, these land at y = 28, 52, 76,
    // 100, 124 (the separator) and 136. The checks further down use those numbers, so adding or
    // reordering rows shifts them.
    const Item items[] = {
        { "New Preset", "shortcut: 'Ctrl+N'", false, true, false, false, false },
        { "Save Preset", "shortcut: 'Ctrl+S'", false, true, true, false, false },
        { "Show Meters", "", false, true, false, true, false },
        { "Export Bundle...", "", false, false, false, false, false },
        { "", "", true, true, false, false, false },
        { "Recent Presets", "", false, true, false, false, true },
    };
    // 30 + 6 * 24 gives a height of 174. The last row ends at 160, which leaves a strip of bare
    // background below it.
    Painted menu (220, 30 + 6 * 24, [&] (juce::Graphics& g) {
        lnf.drawPopupMenuBackground (g, 220, 30 + 6 * 24);
        lnf.drawPopupMenuSectionHeader (g, { 0, 4, 220, 24 }, "PRESET");
        int y = 28;
        for (const auto& item : items)
        {
            const juce::Rectangle<int> area (1, y, 218, item.separator ? 12 : 24);
            lnf.drawPopupMenuItem (g, area, item.separator, item.active, item.highlighted, item.ticked, item.subMenu,
                                   item.text, item.shortcut, nullptr, nullptr);
            // Advances by the height just used, so the row after the separator moves up by 12
            // pixels compared with an even grid.
            y += area.getHeight();
        }
    });

    // The models are declared before the bars because a MenuBarComponent keeps a pointer to its
    // model and unregisters from it when destroyed.
    Menus model;
    LrMenus lrModel;
    juce::MenuBarComponent bar (&model), lrBar (&lrModel);
    bar.setSize (300, 24);
    lrBar.setSize (300, 24);
    Painted bars (300, 60, [] (juce::Graphics& g) {
        g.fillAll (juce::Colour (0xff1c1d20));
        g.setColour (juce::Colour (0xffd8d8d8));
        g.fillRect (0, 34, 300, 26); // the manager's light bar
    });
    bars.addAndMakeVisible (bar);
    bars.addAndMakeVisible (lrBar);
    // The light strip covers y = 34 to 60 and this bar 35 to 59, so one pixel of the strip shows
    // above and below it.
    lrBar.setTopLeftPosition (0, 35);

    const juce::String tip ("Double click to disconnect.");
    // Only the width and height of the result are used. The position and the 400 by 300 area are
    // there because the call places the tip within a given area.
    const auto tipBounds = lnf.getTooltipBounds (tip, { 0, 0 }, { 0, 0, 400, 300 });
    Painted tooltip (tipBounds.getWidth(), tipBounds.getHeight(),
                     [&] (juce::Graphics& g) { lnf.drawTooltip (g, tip, tipBounds.getWidth(), tipBounds.getHeight()); });

    // An alert window puts itself on the desktop when built; its look is drawn
    // here from the same colours and fonts.
    Painted alert (360, 150, [&] (juce::Graphics& g) {
        g.fillAll (lnf.findColour (juce::AlertWindow::backgroundColourId));
        g.setColour (lnf.findColour (juce::AlertWindow::outlineColourId));
        g.drawRect (0, 0, 360, 150, 1);
        g.setColour (lnf.findColour (juce::AlertWindow::textColourId));
        g.setFont (lnf.getAlertWindowTitleFont().withHeight (lnf.getAlertWindowFont().getHeight()));
        g.setFont (lnf.getAlertWindowFont());
        g.drawText ("Delete preset", 20, 14, 320, 22, juce::Justification::centredLeft);
        g.setFont (lnf.getAlertWindowMessageFont());
        g.drawFittedText ("The preset \"Crunch Lead\" is replaced. This cannot be undone.", 20, 44, 320, 40,
                          juce::Justification::topLeft, 3);
    });
    juce::TextButton okButton ("OK"), cancelButton ("Cancel");
    alert.addAndMakeVisible (okButton);
    alert.addAndMakeVisible (cancelButton);
    // Both buttons are 80 wide with a gap of 10. Cancel ends at 340, which leaves the same margin
    // of 20 on the right as the texts have on the left.
    okButton.setBounds (170, 106, 80, 26);
    cancelButton.setBounds (260, 106, 80, 26);

    Painted scrollers (220, 140, [] (juce::Graphics& g) { g.fillAll (juce::Colour (0xff191919)); });
    juce::ScrollBar vertical (true), horizontal (false);
    for (auto* s : { &vertical, &horizontal })
    {
        s->setRangeLimits (0.0, 100.0);
        // A start of 30 and a length of 25 put the thumb from 30 % to 55 % of the range. On the
        // 120 pixel bar that is roughly y = 36 to 66, and on the 196 pixel bar x = 59 to 108,
        // leaving any end buttons out of account. The brightness checks sample inside and outside
        // these spans.
        s->setCurrentRange (30.0, 25.0);
        scrollers.addAndMakeVisible (*s);
    }
    vertical.setBounds (200, 0, 14, 120);
    horizontal.setBounds (0, 124, 196, 14);

    juce::TableHeaderComponent header;
    // The widths add up to the header's 260 pixels. Column ids start at 1 because JUCE does not
    // accept 0 as an id.
    header.addColumn ("Name", 1, 140);
    header.addColumn ("Bank", 2, 60);
    header.addColumn ("Slot", 3, 60);
    // Sorts by column id 1, "Name", which puts the arrow in that column. It covers x = 0 to 140.
    header.setSortColumnId (1, true);
    header.setSize (260, 24);

    juce::TextButton focused ("Focused");
    Painted focus (140, 50, [&] (juce::Graphics& g) {
        g.fillAll (juce::Colour (0xff262626));
        WindowProperties outline;
        // The button sits at (20, 15) and measures 100 by 20. An outline of 102 by 22 from (19,
        // 14) therefore runs one pixel outside it on each side. Children are painted after their
        // parent, so anything drawn further in would be hidden by the button.
        g.setOrigin (19, 14);
        outline.drawOutline (g, 102, 22);
    });
    focus.addAndMakeVisible (focused);
    focused.setBounds (20, 15, 100, 20);

    Painted resizer (60, 40, [&] (juce::Graphics& g) {
        g.fillAll (juce::Colour (0xff262626));
        // Moves the origin so that the 13 pixel square ends at (57, 37), near the lower right
        // corner of the 60 by 40 background.
        g.setOrigin (44, 24);
        lnf.drawCornerResizer (g, 13, 13, false, false);
    });

    // A widget of the library's first half that the look-and-feel draws a part of.
    auto checkElement = juce::parseXML ("<Widget bounds=\"0,0,160,24\" text=\"Show meters\" font=\"_fdn_regular.stf\" "
                                        "fontSize=\"13\" fontColor=\"ffc6c6c6\" tickColor=\"ffffbc00\" buttonColor=\"ff191919\"/>");
    // Both boxes are made from the same element, so the toggle state set below is the one thing
    // that can make their pictures differ.
    auto checked = ORNCheckBox::CreateFromSkin (&look.skin, checkElement.get());
    auto unchecked = ORNCheckBox::CreateFromSkin (&look.skin, checkElement.get());
    checked->setToggleState (true, juce::dontSendNotification);

    using tk7test::HasInk, tk7test::MeanColour, tk7test::Photograph;
    // True for a colour whose red is more than 40 above its blue. A neutral grey has equal
    // channels and fails, while the accent ffbc00 passes with 255 against 0.
    const auto warm = [] (juce::Colour c) { return c.getRed() > c.getBlue() + 40; };
    // The menu: the section header and the highlighted item in the accent, a tick only where ticked.
    const auto menuPicture = Photograph (menu);
    // Repeats the row rectangle of the drawing loop: x from 1, 218 wide, 24 high unless told
    // otherwise.
    const auto itemRow = [] (int y, int h = 24) { return juce::Rectangle<int> (1, y, 218, h); };
    // Thin lettering hardly moves the mean colour of a strip, so this counts the share of pixels
    // close to the accent instead, and more than one in a hundred is enough.
    EXPECT_GT (tk7test::ShareNear (menuPicture, { 0, 4, 220, 24 }, juce::Colour (0xffffbc00), 60), 0.01f) << "the header";
    EXPECT_TRUE (warm (MeanColour (menuPicture, itemRow (52)))) << "the highlighted item";
    EXPECT_FALSE (warm (MeanColour (menuPicture, itemRow (28)))) << "a plain item";
    // The separator's y = 124 is left out here, because that row is 12 high and has its own check
    // below.
    for (const int y : { 28, 52, 76, 100, 136 })
        EXPECT_TRUE (HasInk (menuPicture, itemRow (y))) << "item at " << y;
    // Looks at the left end of the "Show Meters" row. The next check takes the same columns in the
    // unticked first row, so a mark drawn on each row regardless would fail there.
    EXPECT_TRUE (HasInk (menuPicture, { 4, 76, 20, 24 })) << "the tick";
    EXPECT_FALSE (HasInk (menuPicture, { 4, 28, 20, 24 })) << "no tick";
    EXPECT_TRUE (HasInk (menuPicture, itemRow (124, 12))) << "the separator";
    // Both menu bars show their names; the manager's bar is light.
    const auto barsPicture = Photograph (bars);
    EXPECT_TRUE (HasInk (barsPicture, bar.getBounds()));
    EXPECT_TRUE (HasInk (barsPicture, lrBar.getBounds()));
    // The strip's d8d8d8 has a brightness of about 0.85, so 0.6 leaves room for the darkening by
    // the names. A bar that painted itself in the dark 1c1d20, about 0.13, would fail.
    EXPECT_GT (MeanColour (barsPicture, lrBar.getBounds()).getBrightness(), 0.6f);
    EXPECT_TRUE (HasInk (Photograph (tooltip), tooltip.getLocalBounds()));
    // The alert's title, message and buttons.
    const auto alertPicture = Photograph (alert);
    // The first two rectangles are the ones the title and the message were drawn into.
    for (const auto& area : { juce::Rectangle<int> (20, 14, 320, 22), juce::Rectangle<int> (20, 44, 320, 40),
                              okButton.getBounds(), cancelButton.getBounds() })
        EXPECT_TRUE (HasInk (alertPicture, area)) << area.toString();
    // Scroll bars: the thumb stands apart from the track where the range says.
    const auto scrollPicture = Photograph (scrollers);
    const auto v = vertical.getBounds(), h = horizontal.getBounds();
    // Offset 50 lies in the thumb and 100 in the bare track. The absolute difference lets the skin
    // make either of them the lighter one.
    EXPECT_GT (std::abs (MeanColour (scrollPicture, { v.getX(), v.getY() + 50, v.getWidth(), 4 }).getBrightness()
                         - MeanColour (scrollPicture, { v.getX(), v.getY() + 100, v.getWidth(), 4 }).getBrightness()),
               0.05f);
    // The same check along the other axis: 80 is in the thumb and 170 beyond it.
    EXPECT_GT (std::abs (MeanColour (scrollPicture, { h.getX() + 80, h.getY(), 4, h.getHeight() }).getBrightness()
                         - MeanColour (scrollPicture, { h.getX() + 170, h.getY(), 4, h.getHeight() }).getBrightness()),
               0.05f);
    // The sorted column carries the arrow at its right, the others none.
    const auto headerPicture = Photograph (header);
    // x = 115 to 137 is the right end of the "Name" column. The area below, 178 to 196, is the
    // matching place in "Bank", which ends at 200.
    EXPECT_TRUE (HasInk (headerPicture, { 115, 4, 22, 16 })) << "the sort arrow";
    EXPECT_FALSE (HasInk (headerPicture, { 178, 4, 18, 16 })) << "no arrow";
    // The focus outline rings the button; the resizer's lines sit in the corner.
    EXPECT_TRUE (HasInk (Photograph (focus), { 16, 11, 4, 28 })) << "the outline's left side";
    // The rectangle is the one the resizer was drawn into, so ink found here comes from its lines.
    EXPECT_TRUE (HasInk (Photograph (resizer), { 44, 24, 13, 13 }, 16)) << "the faint lines";
    // A ticked box differs from an unticked one; both show their text.
    const auto on = Photograph (*checked), off = Photograph (*unchecked);
    // The text area starts at x = 24, right of the box, so the tick cannot make the text checks
    // pass.
    const juce::Rectangle<int> square (0, 0, 24, 24), text (24, 0, 136, 24);
    EXPECT_TRUE (HasInk (on, text));
    EXPECT_TRUE (HasInk (off, text));
    // Counts the pixels of the 24 by 24 box area that differ between the two states. More than 10
    // of the 576 must do so, which a stray pixel or two cannot reach.
    int differing = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
            differing += on.getPixelAt (x, y) != off.getPixelAt (x, y) ? 1 : 0;
    EXPECT_GT (differing, 10) << "the tick";

    // Components and captions are matched by position, so both lists must keep the same order and
    // length.
    tk7test::SaveGallery ({ &menu, &bars, &tooltip, &alert, &scrollers, &header, &focus, &resizer, checked.get(),
                            unchecked.get() },
                          { "popup menu", "menu bars", "tooltip", "alert", "scroll bars", "sorted header",
                            "focus outline", "corner resizer", "check box on", "check box off" },
                          "look-gallery", 4);
    tk7test::SaveScreenshot (menu, "look-popup-menu", 2.0f);
    tk7test::SaveScreenshot (bars, "look-menu-bars", 2.0f);
    tk7test::SaveScreenshot (alert, "look-alert");
}

//==============================================================================
struct TitleWindow : juce::DocumentWindow
{
    // The last constructor argument keeps the window off the desktop, so a test decides for itself
    // when it goes on. The look-and-feel is set before the title bar height is taken from it, and
    // the native title bar is turned off so that the skin's bar is the one drawn.
    TitleWindow (const juce::String& name, OrnLookAndFeel& lnf, int width)
        : juce::DocumentWindow (name, juce::Colour (0xff1c1d20), juce::DocumentWindow::allButtons, false)
    {
        setLookAndFeel (&lnf);
        setUsingNativeTitleBar (false);
        setTitleBarHeight (lnf.GetTitlebarHeight());
        setSize (width, 80);
        // Only the title bar's own buttons: the framework's start-up badge stays out of the pictures.
        for (auto* child : getChildren())
            if (dynamic_cast<juce::Button*> (child) == nullptr)
                child->setVisible (false);
    }
    // JUCE asserts when a look-and-feel is deleted while components still refer to it, so the
    // window lets go of it here.
    ~TitleWindow() override { setLookAndFeel (nullptr); }
};

TEST (LookGallery, TitleBars)
{
    EditorLook look;
    auto& lnf = *look.lnf;
    // These are ASSERTs because the buttons are dereferenced right below; a null one has to end
    // the test.
    ASSERT_NE (lnf.GetPauseButton(), nullptr);
    ASSERT_NE (lnf.GetSettingsButton(), nullptr);
    ASSERT_NE (lnf.GetNetbookButton(), nullptr);
    // A click does not flip the button by itself, so its toggle state has to be set from code.
    EXPECT_FALSE (lnf.GetPauseButton()->getClickingTogglesState());
    EXPECT_FALSE (lnf.GetNetbookButton()->getWantsKeyboardFocus());

    // Takes one picture of the main window's bar. The three extra buttons belong to the
    // look-and-feel and are lent to the window for the picture, then taken out again before the
    // window is destroyed.
    const auto shoot = [&] (bool connected, const juce::String& name) {
        TitleWindow w ("TK7-Raze", lnf, 1280);
        lnf.SetConnected (connected);
        w.setIcon (connected ? lnf.GetConnectedIcon() : lnf.GetDisconnectedIcon());
        // The qualified call goes to Component directly. JUCE's ResizableWindow hides this method
        // in debug builds with one that warns against adding children straight to a window.
        for (auto* b : { lnf.GetPauseButton(), lnf.GetSettingsButton(), lnf.GetNetbookButton() })
            w.Component::addAndMakeVisible (b);
        tk7test::SaveScreenshot (w, name, 2.0f);
        for (auto* b : { lnf.GetPauseButton(), lnf.GetSettingsButton(), lnf.GetNetbookButton() })
            w.Component::removeChildComponent (b);
    };
    // Off the desktop a window is never the active one: these show the inactive look.
    shoot (true, "titlebar-main-connected-inactive");
    shoot (false, "titlebar-main-disconnected-inactive");

    // On the desktop and brought to the front, the window is the active one and its title bar says so.
    for (bool connected : { true, false })
    {
        TitleWindow w ("TK7-Raze", lnf, 1280);
        lnf.SetConnected (connected);
        w.setIcon (connected ? lnf.GetConnectedIcon() : lnf.GetDisconnectedIcon());
        // The window was built off the desktop, and it needs a native window before it can become
        // active.
        w.addToDesktop (w.getDesktopWindowStyleFlags());
        w.setVisible (true);
        w.toFront (true);
        // Activation is reported by the window system through the message loop, so the loop has to
        // run for it to arrive. The wait ends as soon as the window is active, or after 2000 ms.
        tk7test::RunMessageLoopUntil ([&] { return w.isActiveWindow(); }, 2000);
        // Stops the test here when the window did not get activated, since the comparison below
        // would then set two inactive bars against each other.
        ASSERT_TRUE (w.isActiveWindow());
        // Called on the spot, so the second window is gone again before the active one is
        // photographed. It stays off the desktop and therefore has the inactive look.
        const auto inactive = [&]
        {
            TitleWindow off ("TK7-Raze", lnf, 1280);
            off.setIcon (connected ? lnf.GetConnectedIcon() : lnf.GetDisconnectedIcon());
            return tk7test::SaveScreenshot (off, "titlebar-scratch");
        }();
        // Saved at scale 2, unlike the scratch picture, so the window's middle column 640 is found
        // at pixel column 1280.
        const auto active = tk7test::SaveScreenshot (w, connected ? "titlebar-main-connected" : "titlebar-main-disconnected", 2.0f);
        // The active look differs from the inactive one in the bar's gradient.
        EXPECT_NE (active.getPixelAt (2 * 640, 4), inactive.getPixelAt (640, 4));
        w.removeFromDesktop();
    }
    // Both passes write the scratch picture under the same name, and it served only for the
    // comparison.
    tk7test::ScreenshotFolder().getChildFile ("titlebar-scratch.png").deleteFile();


    TitleWindow dialog ("Preferences", lnf, 600);
    tk7test::SaveScreenshot (dialog, "titlebar-dialog-inactive", 2.0f);

    // A second read of the skin replaces the extra buttons; the old ones leave their window first.
    TitleWindow w ("TK7-Raze", lnf, 1280);
    // Kept as an address to compare with. After ReadTitlebarSkin the old button may not be
    // dereferenced, and the two checks below merely compare pointers. The index -1 is JUCE's
    // answer for a component that is not a child.
    auto* oldPause = lnf.GetPauseButton();
    w.Component::addAndMakeVisible (oldPause);
    lnf.ReadTitlebarSkin();
    EXPECT_NE (lnf.GetPauseButton(), oldPause);
    EXPECT_EQ (w.getIndexOfChildComponent (oldPause), -1);
}

//==============================================================================
TEST (WidgetsRestGallery, EveryKindInItsStates)
{
    // Declared first so that it is destroyed last: the widgets below are made from its skin and
    // drawn with its look-and-feel.
    EditorLook look;
    auto& skin = look.skin;

    // Builds a button of 110 by 30 from the given child elements. The parsed element is freed when
    // the lambda returns.
    const auto button = [&] (const juce::String& children, bool toggle) {
        auto e = juce::parseXML ("<Widget name=\"b\" bounds=\"0,0,110,30\" isToggle=\"" + juce::String ((int) toggle) + "\">"
                                 + children + "</Widget>");
        return CreateSkinButton (&skin, e.get());
    };
    // Three fills carry a btnState and stand for one state each, while the rim, the arrow and the
    // label carry none. The rim is inset by half a pixel so that its one pixel line falls on whole
    // pixels instead of blurring over two.
    const juce::String looks =
        "<shape bounds=\"0,0,110,30\" color=\"ff262626\" radius=\"5\" btnState=\"buttonNormal\"/>"
        "<shape bounds=\"0,0,110,30\" color=\"ff3d3d3d\" radius=\"5\" btnState=\"buttonOver\"/>"
        "<shape bounds=\"0,0,110,30\" color=\"ffa47c16\" radius=\"5\" btnState=\"buttonDown\"/>"
        "<shape bounds=\"0.5,0.5,109,29\" color=\"ff444444\" radius=\"5\" lineThickness=\"1\" type=\"rect_line\"/>"
        "<shape bounds=\"92,12,9,6\" color=\"ffc6c6c6\" type=\"down_arrow\"/>"
        "<label text=\"Browser\" color=\"ffc6c6c6\" textJustify=\"33\" font=\"_fdn_demi.stf\" fontSize=\"13\" "
        "       bounds=\"4,0,90,30\" useDropshadow=\"1\" dropshadowRadius=\"3\" dropshadowColor=\"ff000000\" "
        "       dropshadowOffset=\"1,1\"/>";
    auto normal = button (looks, false), over = button (looks, false), on = button (looks, true), off = button (looks, false);
    // Sets the state directly, as no mouse is over the button during the test.
    over->setState (juce::Button::buttonOver);
    on->setToggleState (true, juce::dontSendNotification);
    off->setEnabled (false);

    const auto led = [&] (const juce::String& attrs) {
        return ORNLedComponent::CreateFromSkin (&skin, juce::parseXML ("<Widget " + attrs + "/>").get(), "led");
    };
    // The LED covers (8, 8) to (22, 22) in a holder of 30 by 30, so its centre is (15, 15), the
    // pixel checked below. The holders are declared before the LEDs, which are thus destroyed
    // first and detach from a parent that still exists.
    juce::Component ledHolder, ledOffHolder;
    auto ledOn = led ("bounds=\"8,8,14,14\" fillColorOn=\"ffffbc00\" fillColorOff=\"ff3d3d3d\" strokeWidth=\"1\" strokeColor=\"ff0c0c0c\"");
    auto ledOff = led ("bounds=\"8,8,14,14\" fillColorOn=\"ffffbc00\" fillColorOff=\"ff3d3d3d\" strokeWidth=\"1\" strokeColor=\"ff0c0c0c\"");
    ledHolder.setSize (30, 30);
    ledOffHolder.setSize (30, 30);
    ledHolder.addAndMakeVisible (*ledOn);
    ledOffHolder.addAndMakeVisible (*ledOff);
    // Both LEDs have the same attributes, so the enabled flag alone makes the difference between
    // lit and unlit.
    ledOff->setEnabled (false);

    // The marks at 0.7 and 0.9 are shared by both meters; the caller adds the bounds and the mode.
    const auto meter = [] (const juce::String& attrs, float level) {
        METER_STYLE style;
        ORNMeter::ReadProperties (juce::parseXML ("<Widget " + attrs
                                                  + " fillColorOn=\"ff4caf50\" fillColorOff=\"ff191919\" fillColorOnPreClip=\"ffffbc00\" "
                                                    "fillColorOffPreClip=\"ff262619\" fillColorOnClip=\"ffe53935\" fillColorOffClip=\"ff2a1919\" "
                                                    "preclipAt=\"0.7\" clipAt=\"0.9\"/>").get(), style);
        auto m = ORNMeter::Create (style);
        m->SetLevelFraction (level);
        return m;
    };
    // On 160 pixels the marks fall at x = 112 and 144 and the level ends at 152. The checks at 80,
    // 128 and 148 thus hit one zone each.
    auto horizontalMeter = meter ("bounds=\"0,0,160,10\" mode=\"horizontal\"", 0.95f);
    // Without a mode attribute the meter stands upright and fills from the bottom. At 0.6 of 100
    // pixels it is lit from y = 40 down, so 90 is green and 20 is dark.
    auto verticalMeter = meter ("bounds=\"0,0,12,100\"", 0.6f);

    ORNGraphDisplay graph;
    graph.setSize (240, 100);
    for (int c = 0; c < 2; ++c)
    {
        // Takes the index about to be used, not a count: after a call with 0, curve 0 can be read.
        graph.EnsureCurveCount (c);
        auto* curve = graph.m_curves[c];
        for (int i = 0; i < 64; ++i)
            curve->points.add (0.5f + 0.35f * std::sin ((float) i / 10.0f + (float) c * 1.5f));
        // The number of points in use is kept apart from the array, so it has to be set to match
        // what was added.
        curve->pointCount = 64;
        curve->drawnCount = -1;
        curve->colour = c == 0 ? juce::Colour (0xffffbc00) : juce::Colour (0xff00ccff);
        curve->lineWidth = 1.5f;
        curve->markerShown = true;
        // Gives markers at points 20 and 30, both within the 64 points.
        curve->markerIndex = 20 + c * 10;
    }
    graph.m_markerColour = juce::Colour (0xfff2f2f2);
    graph.m_markerFilled = true;
    graph.m_readout = true;
    graph.m_readoutMin = 20.0f;
    graph.m_readoutMax = 20000.0f;
    graph.m_readoutUnit = "Hz";
    // Stands in for a mouse over the graph, at x = 150 of 240, so that the readout has a place to
    // read from.
    graph.m_pointerX = 150;
    graph.m_readoutFont = juce::Font (skin.GetFont ("_fdn_regular.stf")).withHeight (12.0f);
    graph.m_readoutPosition = { 4, 2 };

    ORNGraphDisplay bars;
    bars.setSize (240, 100);
    bars.m_barMode = true;
    bars.EnsureCurveCount (0);
    // The absolute value keeps the bars between 0 and 1.
    for (int i = 0; i < 32; ++i)
        bars.m_curves[0]->points.add (std::abs (std::sin ((float) i / 5.0f)));
    bars.m_curves[0]->pointCount = 32;
    bars.m_curves[0]->colour = juce::Colour (0xff4caf50);
    bars.m_curves[0]->markerShown = true;
    bars.m_curves[0]->markerIndex = 12;
    bars.m_markerColour = juce::Colour (0xffffbc00);

    Painted panes (240, 100, [] (juce::Graphics& g) { g.fillAll (juce::Colour (0xff191919)); });
    // The splitter is only shown in the gallery; none of the checks below looks at it.
    auto splitter = ORNWindowSplitter::CreateFromSkin (
        juce::parseXML ("<Widget windowBounds=\"0,0,240,100\" width=\"6\" height=\"100\" vertical=\"1\" defaultPosition=\"0.4\" "
                        "clrBackground=\"ff262626\" clrCenterStripe=\"ff3d3d3d\" clrCenterDot=\"ffc6c6c6\" "
                        "clrCenterDotOver=\"ffffbc00\" centerStripeWidth=\"2\" centerDotWidth=\"4\" centerDotHeight=\"24\"/>").get());
    panes.addAndMakeVisible (*splitter);
    splitter->SetPosition (0.4, false);

    auto editor = CreateSkinTextEditor (&skin, juce::parseXML ("<Widget bounds=\"0,0,200,26\" colorBackground=\"ff0c0c0c\" "
                                                                "colorText=\"ffffffff\" colorBoxOutline=\"ff444444\" font=\"_fdn_regular.stf\" "
                                                                "fontSize=\"14\" emptyText=\"Search presets\" emptyTextColor=\"ff8a8a8a\"/>").get(), "Search");
    auto filled = CreateSkinTextEditor (&skin, juce::parseXML ("<Widget bounds=\"0,0,200,26\" colorBackground=\"ff0c0c0c\" "
                                                                "colorText=\"ffffffff\" colorBoxOutline=\"ff444444\" font=\"_fdn_regular.stf\" "
                                                                "fontSize=\"14\"/>").get(), "Name");
    // The other field stays empty so that its picture shows the placeholder text.
    filled->setText ("Crunch Lead");

    ORNProgressBar progress;
    progress.setSize (200, 20);
    progress.m_progress = 0.6;
    progress.SetDisplayText ("Reading presets 77 of 128");
    // The colours the main content gives it; on the desktop its timer takes the value.
    progress.setColour (juce::ProgressBar::foregroundColourId, juce::Colour (0x60909090));
    progress.setColour (juce::ProgressBar::backgroundColourId, juce::Colour (0xFF222222));
    progress.addToDesktop (0);
    progress.setVisible (true);

    ORNSpinControl inactive (&skin, 0, 511, 1, 7, "1234567890"), active (&skin, 0, 511, 1, 42, "1234567890");
    // The range ends at 511, so three digits are enough for any value in it.
    inactive.SetDigitCount (3);
    active.SetDigitCount (3);
    active.SetControlEnabled (true);

    // The condition is never true, so the loop runs for the whole 300 ms.
    tk7test::RunMessageLoopUntil ([] { return false; }, 300); // lets the progress bar's timer take the value
    progress.removeFromDesktop();

    using tk7test::HasInk, tk7test::MeanColour, tk7test::Photograph;
    // Allows 40 per channel for blending and shading. Alpha is not compared.
    const auto near = [] (juce::Colour a, juce::Colour b) {
        return std::abs (a.getRed() - b.getRed()) <= 40 && std::abs (a.getGreen() - b.getGreen()) <= 40
            && std::abs (a.getBlue() - b.getBlue()) <= 40;
    };
    // Every state of the button looks its own; the toggled one in the accent.
    std::vector<juce::Colour> looksOf;
    // The order matters: looksOf[2] below is the toggled button.
    for (auto* b : { normal.get(), over.get(), on.get(), off.get() })
    {
        const auto picture = Photograph (*b);
        EXPECT_TRUE (HasInk (picture, b->getLocalBounds())) << "its text";
        looksOf.push_back (MeanColour (picture, b->getLocalBounds()));
    }
    // Compares each pair once, six in all for the four states.
    for (size_t i = 0; i < looksOf.size(); ++i)
        for (size_t j = i + 1; j < looksOf.size(); ++j)
            EXPECT_NE (looksOf[i], looksOf[j]) << i << " " << j;
    EXPECT_GT (looksOf[2].getRed(), looksOf[2].getBlue() + 40);
    // The lit LED in its on colour, the other not.
    EXPECT_TRUE (near (Photograph (ledHolder).getPixelAt (15, 15), juce::Colour (0xffffbc00)));
    EXPECT_FALSE (near (Photograph (ledOffHolder).getPixelAt (15, 15), juce::Colour (0xffffbc00)));
    // The meters: green below the pre-clip mark, amber to the clip mark, red past it, dark above the level.
    const auto across = Photograph (*horizontalMeter);
    EXPECT_TRUE (near (across.getPixelAt (80, 5), juce::Colour (0xff4caf50)));
    EXPECT_TRUE (near (across.getPixelAt (128, 5), juce::Colour (0xffffbc00)));
    EXPECT_TRUE (near (across.getPixelAt (148, 5), juce::Colour (0xffe53935)));
    const auto upright = Photograph (*verticalMeter);
    EXPECT_TRUE (near (upright.getPixelAt (6, 90), juce::Colour (0xff4caf50)));
    EXPECT_FALSE (near (upright.getPixelAt (6, 20), juce::Colour (0xff4caf50)));
    // The graphs draw their curves and bars; the fields their texts.
    EXPECT_TRUE (HasInk (Photograph (graph), graph.getLocalBounds()));
    EXPECT_GT (tk7test::ShareNear (Photograph (bars), bars.getLocalBounds(), juce::Colour (0xff4caf50), 30), 0.2f);
    EXPECT_TRUE (HasInk (Photograph (*editor), editor->getLocalBounds())) << "the empty text";
    EXPECT_TRUE (HasInk (Photograph (*filled), filled->getLocalBounds()));
    // The progress bar fills its first 60 %.
    const auto bar = Photograph (progress);
    // The bar is 200 wide, so 0.6 ends at x = 120. The first strip, 5 to 35, lies in the filled
    // part and the second, 170 to 195, in the empty one.
    EXPECT_GT (MeanColour (bar, { 5, 2, 30, 3 }).getBrightness(), MeanColour (bar, { 170, 2, 25, 3 }).getBrightness() + 0.05f);
    // The spin controls show their numbers; the active one looks apart.
    const auto spinOff = Photograph (inactive), spinOn = Photograph (active);
    EXPECT_TRUE (HasInk (spinOff, inactive.getLocalBounds()));
    EXPECT_TRUE (HasInk (spinOn, active.getLocalBounds()));
    EXPECT_NE (MeanColour (spinOff, inactive.getLocalBounds()), MeanColour (spinOn, active.getLocalBounds()));

    // The LEDs go in by their holders, which give them a margin. As above, captions follow the
    // order of the components.
    tk7test::SaveGallery ({ normal.get(), over.get(), on.get(), off.get(), &ledHolder, &ledOffHolder, horizontalMeter.get(),
                            verticalMeter.get() },
                          { "button", "button over", "toggle on", "disabled", "LED on", "LED off", "meter", "meter" },
                          "widgets-rest-buttons-indicators", 4);
    tk7test::SaveGallery ({ &graph, &bars, &panes, editor.get(), filled.get(), &progress, &inactive, &active },
                          { "graph with readout", "bar graph", "splitter", "editor empty", "editor", "progress",
                            "spin inactive", "spin active" },
                          "widgets-rest-fields", 3);
}
} // namespace
