// The tool window's extras on the simulated unit: the artwork column and its
// help links, the device menu as the framework draws it, the About box, the
// release notes, the footer, the eyes' blink and panels that run their own
// modal loop inside the window.
#include "ToolWindowFixture.h"

#include "app/AboutBoxOverlay.h"
#include "skin/DesktopOpener.h"
#include "support/PeerMouse.h"
#include "tool/panels/twMenuHeading.h"
#include "support/Screenshot.h"
#include "widgets/ORNProgressBar.h"
#include "widgets/RectTextButton.h"

namespace
{
using ToolExtras = tooltest::ToolWindowFixture;

/** The addresses handed to the desktop's opener. */
struct OpenedAddresses
{
    OpenedAddresses()
    {
        DesktopOpener::SetLauncher ([this] (const juce::StringArray& arguments) {
            opened.add (arguments[arguments.size() - 1]);
            return true;
        });
    }
    ~OpenedAddresses() { DesktopOpener::SetLauncher (nullptr); }
    juce::StringArray opened;
};

/** The window on the desktop, as the player sees it. */
struct OnDesktop
{
    explicit OnDesktop (juce::Component& c) : component (c)
    {
        component.addToDesktop (0);
        component.setVisible (true);
    }
    ~OnDesktop() { component.removeFromDesktop(); }
    juce::Component& component;
};

/** The step controls a panel takes the place of. */
std::vector<juce::Component*> StepControls (TidewellDialog& w)
{
    return { w.GetDescriptionLabel (1), w.GetSendTab(), w.GetDeviceDropDown(), w.GetBrowseButton(),
             w.GetDirectoryField(), w.GetBeginButton(), w.GetProgressBar(), w.GetCancelButton() };
}

bool AllVisible (const std::vector<juce::Component*>& controls, bool visible)
{
    for (auto* c : controls)
        if (c == nullptr || c->isVisible() != visible)
            return false;
    return true;
}
} // namespace

TEST_F (ToolExtras, TheArtworkColumnAndTheDeviceMenu)
{
    // A legacy model and the catch-all entry, so the menu shows every kind of row.
    auto choices = window->GetDeviceChoices();
    choices.add ({ 16, "Orbis Neo", "Orbis Neo", "Orbis Neo", 0, 0, 1 });
    choices.add ({ 255, "Other Device", {}, {}, 0, 0, 0 });
    window->SetDeviceChoices (choices);
    OnDesktop shown (*window);
    // The set-up's traffic has lit the eyes; they go dark once it is over.
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([this] { return ! window->GetBotEyes()->isVisible(); }, 5000));
    const auto before = tk7test::ChildrenOf (*window);
    dialogs.parent = window.get();
    window->ShowDeviceMenu();
    auto* menu = tk7test::WaitForMenuWindow (*window, before);
    ASSERT_NE (menu, nullptr);
    ASSERT_EQ (dialogs.menus.size(), 1u);
    std::vector<tk7test::RecordingDialogs::MenuItem> items; // the rows with text, separators aside
    for (const auto& item : dialogs.menus[0])
        if (item.text.isNotEmpty())
            items.push_back (item);
    ASSERT_EQ (items.size(), 4u);
    EXPECT_EQ (dialogs.menus[0].size(), 6u); // a separator above the heading and above the last entry
    EXPECT_EQ (items[0].text, "TK7");
    EXPECT_TRUE (items[0].ticked);
    EXPECT_EQ (items[1].text, "LEGACY");
    EXPECT_FALSE (items[1].enabled);
    EXPECT_EQ (items[2].text, "Orbis Neo");
    EXPECT_EQ (items[3].text, "Other Device");

    // The heading is the tool's own row, 20 px high, in the heading's grey.
    twMenuHeading* heading = nullptr;
    std::function<void (juce::Component&)> find = [&] (juce::Component& c) {
        for (auto* child : c.getChildren())
        {
            if (auto* h = dynamic_cast<twMenuHeading*> (child))
                heading = h;
            find (*child);
        }
    };
    find (*menu);
    ASSERT_NE (heading, nullptr);
    EXPECT_EQ (heading->getHeight(), twMenuHeading::headingHeight);

    const auto picture = tk7test::SaveScreenshot (*window, "tool-window-device-menu");
    const auto headingArea = tk7test::AreaIn (*window, *heading);
    EXPECT_GT (tk7test::ShareNear (picture, headingArea, juce::Colour (0xff8c8c8c), 40), 0.02f) << headingArea.toString();
    // The menu opens under the device drop-down, at least as wide, inside the window.
    const auto area = menu->getBounds();
    EXPECT_TRUE (window->getLocalBounds().contains (area)) << area.toString();
    EXPECT_GE (area.getWidth(), window->GetDeviceDropDown()->getWidth()) << area.toString();
    EXPECT_GE (area.getY(), window->GetDeviceDropDown()->getY()) << area.toString();
    const auto menuGround = tk7test::MeanColour (picture, area.reduced (2).withHeight (3));
    EXPECT_GT (tk7test::ShareNear (picture, area.reduced (2).withHeight (3), menuGround, 4), 0.9f);
    EXPECT_GT (std::abs (menuGround.getBrightness() - juce::Colour (0xff1d1d1d).getBrightness()), 0.05f);
    EXPECT_TRUE (tk7test::HasInk (picture, area.reduced (4), 32, 60));

    // The artwork column beside it: the logo, the balloon with its heading and
    // four link lines in the link blue, the robot (its eyes dark at rest) and
    // the title, on a ground of its own left of the steps.
    EXPECT_TRUE (tk7test::HasInk (picture, { 21, 7, 183, 58 }, 32, 200));
    EXPECT_GT (tk7test::ShareNear (picture, { 36, 205, 150, 8 }, juce::Colour (0xff0c0c0c), 6), 0.9f); // the balloon's fill
    EXPECT_TRUE (tk7test::HasInk (picture, { 40, 104, 150, 22 }, 32, 100));                           // "Need help?"
    for (auto* link : { window->GetManualLink(), window->GetVideoLink(), window->GetForumLink(), window->GetSupportLink() })
    {
        ASSERT_NE (link, nullptr);
        EXPECT_TRUE (link->isVisible());
        EXPECT_GT (tk7test::ShareNear (picture, link->getBounds().reduced (0, 4), juce::Colour (0xff75addb), 40), 0.08f)
            << link->getName();
    }
    EXPECT_TRUE (tk7test::HasInk (picture, { 40, 250, 160, 200 }, 32, 2000)); // the robot
    ASSERT_NE (window->GetBotEyes(), nullptr);
    EXPECT_FALSE (window->GetBotEyes()->isVisible());
    EXPECT_TRUE (tk7test::HasInk (picture, { 10, 475, 208, 52 }, 32, 200)); // the title
    EXPECT_GT (tk7test::MeanColour (picture, { 4, 300, 8, 60 }).getBrightness(),
               tk7test::MeanColour (picture, { 830, 300, 8, 60 }).getBrightness());
    EXPECT_GT (tk7test::ShareNear (picture, { 830, 240, 8, 20 }, juce::Colour (0xff1d1d1d), 2), 0.95f);

    juce::PopupMenu::dismissAllActiveMenus();
    tk7test::RunMessageLoopUntil ([&] { return ! window->getChildren().contains (menu); }, 3000);
    dialogs.parent = nullptr;
}

TEST_F (ToolExtras, TheTabsShowTheModeWhateverTabIsClicked)
{
    OnDesktop shown (*window);
    auto* peer = window->getPeer();
    ASSERT_NE (peer, nullptr);
    auto* send = window->GetSendTab();
    auto* receive = window->GetReceiveTab();
    ASSERT_NE (send, nullptr);
    ASSERT_NE (receive, nullptr);
    const auto tabs = send->getBounds().getUnion (receive->getBounds());
    const auto tabsShown = [&] (bool sendMode) {
        return send->getToggleState() == sendMode && receive->getToggleState() == ! sendMode;
    };
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return tabsShown (true); }));

    // A press and a release through the window, as the player clicks.
    const auto click = [&] (juce::Component* tab) {
        const auto at = tab->getBounds().getCentre().toFloat();
        tk7test::SendPeerMouse (*peer, at, juce::ModifierKeys::leftButtonModifier);
        tk7test::SendPeerMouse (*peer, at, {});
    };
    struct Case
    {
        const char* what;
        bool sendTab;   // the tab clicked
        bool sendMode;  // the mode after the click
    };
    const Case cases[] = {
        { "the current mode's tab", true, true },
        { "the other tab", false, false },
        { "the current mode's tab again", false, false },
        { "back", true, true },
    };
    std::vector<juce::Image> pictures;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        click (c.sendTab ? send : receive);
        EXPECT_EQ (window->IsSendMode(), c.sendMode);
        // Each tick shows the mode on the tabs again.
        EXPECT_TRUE (tk7test::RunMessageLoopUntil ([&] { return tabsShown (c.sendMode); }, 5000))
            << "send tab " << (int) send->getToggleState() << ", receive tab " << (int) receive->getToggleState();
        pictures.push_back (tk7test::Photograph (*window).getClippedImage (tabs).createCopy());
    }
    // The tabs look as they do after a change of mode, with the pointer on the same tab.
    EXPECT_EQ (tk7test::LargestDifference (pictures[0], pictures[3]), 0);
    EXPECT_EQ (tk7test::LargestDifference (pictures[1], pictures[2]), 0);
    EXPECT_GT (tk7test::LargestDifference (pictures[0], pictures[1]), 32);
    tk7test::SaveScreenshot (*window, "tool-window-send-tab-clicked");
}

TEST_F (ToolExtras, TheLogoOpensTheAboutBox)
{
    OnDesktop shown (*window);
    ASSERT_NE (window->GetAboutButton(), nullptr);
    EXPECT_EQ (window->GetAboutButton()->getBounds(), juce::Rectangle<int> (21, 7, 183, 58));
    EXPECT_EQ (window->GetAboutButton()->getTooltip(), "About Tidewell");
    ASSERT_NE (window->GetAboutBox(), nullptr);
    EXPECT_FALSE (window->GetAboutBox()->isVisible());
    const auto plain = tk7test::Photograph (*window);

    window->GetAboutButton()->onClick();
    auto& box = *window->GetAboutBox();
    ASSERT_TRUE (box.isVisible());
    EXPECT_EQ (box.m_info.productName, "Tidewell");
    EXPECT_EQ (box.m_info.versionText, "Version 3.1.01");
    EXPECT_EQ (box.m_info.updateLinkText, "For updates please visit https://tidewell.example.invalid/");
    EXPECT_TRUE (box.m_info.copyrightText.endsWith ("Kelvane Audio")) << box.m_info.copyrightText;
    EXPECT_FLOAT_EQ (box.m_info.logoScale, 0.5f);
    ASSERT_GE (box.m_lines.size(), 2);
    EXPECT_EQ (box.m_lines[0].first, "Device");
    EXPECT_EQ (box.m_lines[0].second, "TK7");
    EXPECT_EQ (box.m_lines[1].second, "12.00");
    EXPECT_TRUE (box.m_info.showUsbFirmware && box.m_info.showFpga);

    const auto picture = tk7test::SaveScreenshot (*window, "tool-window-about");
    // The box in front, its logo (half the artwork's size), title and lines
    // drawn; the window behind it dimmed.
    EXPECT_EQ (box.m_logo.getWidth(), window->GetLogoImage().getWidth());
    EXPECT_TRUE (tk7test::HasInk (picture, box.m_logoRect, 32, 100)) << box.m_logoRect.toString();
    EXPECT_LE (box.m_logoRect.getWidth(), window->GetLogoImage().getWidth() / 2 + 1);
    EXPECT_TRUE (tk7test::HasInk (picture, box.m_titleRect, 32, 20));
    EXPECT_TRUE (tk7test::HasInk (picture, box.m_linesRect, 32, 40));
    EXPECT_TRUE (window->getLocalBounds().contains (box.m_panelRect));
    EXPECT_LT (tk7test::MeanColour (picture, { 830, 20, 8, 8 }).getBrightness(),
               tk7test::MeanColour (plain, { 830, 20, 8, 8 }).getBrightness());

    // Escape, wherever the focus is, closes the box and leaves the tool open;
    // with nothing over the window it is the window's own again.
    EXPECT_TRUE (window->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (box.isVisible());
    EXPECT_FALSE (window->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    // OK closes it too; without the unit's identity it names no device.
    window->GetAboutButton()->onClick();
    box.m_okButton->onClick();
    EXPECT_FALSE (box.isVisible());
    window->ClearDeviceInfo(); // the unit's identity is gone
    window->GetAboutButton()->onClick();
    EXPECT_EQ (box.m_lines[0].second, "None");
    EXPECT_FALSE (box.m_info.hasDevice);
}

TEST_F (ToolExtras, TheFooterLinkOpensTheReleaseNotes)
{
    OnDesktop shown (*window);
    ASSERT_NE (window->GetCopyrightLink(), nullptr);
    window->buttonClicked (window->GetCopyrightLink());
    ASSERT_NE (window->GetReleaseNotesPanel(), nullptr);
    EXPECT_EQ (window->GetOverlayPanel(), window->GetReleaseNotesPanel());
    auto* panel = dynamic_cast<twTextPanel*> (window->GetReleaseNotesPanel());
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (panel->getParentComponent(), window.get());
    ASSERT_EQ (panel->GetLines().size(), 1u);
    EXPECT_EQ (panel->GetLines()[0].text, "Tidewell 3.1.1");
    ASSERT_NE (panel->GetEditor(), nullptr);
    EXPECT_EQ (panel->GetEditor()->getBounds(), juce::Rectangle<int> (25, 94, 560, 346));
    EXPECT_TRUE (panel->GetEditor()->getText().startsWith ("Tidewell 3.1.1")) << panel->GetEditor()->getText();
    ASSERT_NE (panel->GetPrimaryButton(), nullptr);
    EXPECT_EQ (panel->GetSecondaryButton(), nullptr);
    // The panel stands in for the steps: their controls and markers go, and
    // the poll keeps the connection line and checks hidden.
    window->Poll();
    EXPECT_TRUE (AllVisible (StepControls (*window), false));
    EXPECT_FALSE (window->GetConnectedLabel()->isVisible());
    EXPECT_FALSE (window->GetConnectedCheck()->isVisible());
    EXPECT_TRUE (window->IsPanelShown());

    const auto picture = tk7test::SaveScreenshot (*window, "tool-window-notes");
    EXPECT_LT (tk7test::ShareNear (picture, { 262, 53, 14, 8 }, juce::Colour (0xffd2d2d2), 16), 0.05f); // no step marker
    EXPECT_TRUE (tk7test::HasInk (picture, { 254, 28, 200, 22 }, 32, 60));                              // "RELEASE NOTES"
    EXPECT_TRUE (tk7test::HasInk (picture, { 254, 66, 200, 22 }, 32, 40));                              // the version line
    const auto notes = panel->GetEditor()->getBounds().translated (panel->getX(), panel->getY());
    EXPECT_GT (tk7test::ShareNear (picture, notes.withTrimmedTop (notes.getHeight() - 30), juce::Colour (0xff0c0c0c), 8), 0.8f);
    EXPECT_TRUE (tk7test::HasInk (picture, notes.withHeight (60), 32, 100)); // the notes' first lines
    EXPECT_TRUE (tk7test::HasInk (picture, tk7test::AreaIn (*window, *panel->GetPrimaryButton()), 32, 20)); // "Close"
    EXPECT_TRUE (tk7test::HasInk (picture, { 21, 7, 183, 58 }, 32, 200)); // the artwork column stays

    // Escape reaching the window closes the notes, not the tool.
    EXPECT_TRUE (window->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (window->GetReleaseNotesPanel(), nullptr);
    window->buttonClicked (window->GetCopyrightLink());
    // A second click replaces the panel; Escape closes it and the steps return.
    window->buttonClicked (window->GetCopyrightLink());
    int panels = 0;
    for (auto* child : window->getChildren())
        panels += dynamic_cast<twTextPanel*> (child) != nullptr ? 1 : 0;
    EXPECT_EQ (panels, 1);
    juce::Component::SafePointer<juce::Component> second (window->GetReleaseNotesPanel());
    ASSERT_TRUE (second->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (second.getComponent(), nullptr);
    EXPECT_EQ (window->GetReleaseNotesPanel(), nullptr);
    EXPECT_EQ (window->GetOverlayPanel(), nullptr);
    window->Poll();
    EXPECT_TRUE (AllVisible (StepControls (*window), true));
    EXPECT_TRUE (window->GetConnectedLabel()->isVisible());
}

TEST_F (ToolExtras, HelpLinksOpenTheirPagesFromTheSettings)
{
    OpenedAddresses desktop;
    struct Case
    {
        juce::Button* link;
        const char* key;
        juce::String setting, expected;
    };
    const std::vector<Case> cases {
        { window->GetManualLink(), "MANUAL_URL", {}, "https://tidewell.example.invalid/manual.pdf" },
        { window->GetVideoLink(), "VIDEO_URL", {}, "https://tidewell.example.invalid/video" },
        { window->GetForumLink(), "FORUM_URL", "https://forum.example.invalid/other", "https://forum.example.invalid/other" },
        { window->GetSupportLink(), "SUPPORT_URL", {}, "https://support.example.invalid/" },
        // Only https addresses reach the desktop.
        { window->GetSupportLink(), "SUPPORT_URL", "file:///etc/passwd", {} },
        { window->GetManualLink(), "MANUAL_URL", "http://tidewell.example.invalid/x.pdf", {} },
    };
    for (const auto& c : cases)
    {
        ASSERT_NE (c.link, nullptr) << c.key;
        window->WriteSetting (c.key, c.setting);
        desktop.opened.clear();
        window->buttonClicked (c.link);
        EXPECT_EQ (desktop.opened, c.expected.isEmpty() ? juce::StringArray() : juce::StringArray (c.expected)) << c.key;
    }
    // The About box's link goes to the product page of the same settings.
    window->WriteSetting ("PRODUCT_PAGE_URL", "https://tidewell.example.invalid/page");
    window->GetAboutButton()->onClick();
    desktop.opened.clear();
    window->GetAboutBox()->OpenLink();
    EXPECT_EQ (desktop.opened, juce::StringArray ("https://tidewell.example.invalid/page"));
}

TEST_F (ToolExtras, TheFooterLineIsCentredAndTheUpdateLinkStaysAway)
{
    auto& copyright = *window->GetCopyrightLink();
    const auto footer = window->GetFooterBounds();
    EXPECT_NEAR (copyright.getBounds().getCentreX(), footer.getCentreX(), 1);
    EXPECT_EQ (copyright.getY(), footer.getY());
    EXPECT_EQ (copyright.getHeight(), footer.getHeight());
    // The text fits the link's text area (5 pixels in at each side).
    RECT_BUTTON_LABEL label;
    copyright.GetStateLabel (0, label);
    EXPECT_LE (label.font.getStringWidthFloat (label.text), (float) copyright.getWidth() - 10.0f) << label.text;
    EXPECT_EQ (label.bounds, copyright.getLocalBounds().toFloat());
    EXPECT_TRUE (window->GetFooterSeparatorArea().isEmpty());
    // Inside the editor the tool never checks for a newer version of itself.
    ASSERT_NE (window->GetCheckUpdateLink(), nullptr);
    EXPECT_FALSE (window->GetCheckUpdateLink()->isVisible());
    EXPECT_FALSE (window->GetCheckUpdateLink()->isEnabled());
    EXPECT_EQ (window->GetCheckUpdateLink()->getTooltip(), "Click to Check for New Version.");
    // A disabled footer link fades as a whole; its label is not dimmed again.
    copyright.setEnabled (false);
    EXPECT_NEAR (copyright.getAlpha(), 0.35f, 0.005f);
    EXPECT_FALSE (copyright.m_dimLabelWhenDisabled);
    copyright.setEnabled (true);
    EXPECT_FLOAT_EQ (copyright.getAlpha(), 1.0f);

    // A separator area, once given, is drawn in the footer colour, and fades with the link.
    const juce::Rectangle<int> separator { 700, 514, 24, 20 };
    window->SetFooterSeparatorArea (separator);
    const auto lit = tk7test::Photograph (*window);
    copyright.setEnabled (false);
    const auto faded = tk7test::Photograph (*window);
    EXPECT_TRUE (tk7test::HasInk (lit, separator, 32, 2));
    EXPECT_GT (tk7test::ShareNear (lit, separator, juce::Colour (0xff979797), 24), 0.0f);
    EXPECT_EQ (tk7test::ShareNear (faded, separator, juce::Colour (0xff979797), 24), 0.0f);
}

TEST_F (ToolExtras, TheEyesBlinkOnTraffic)
{
    juce::uint32 now = 1000000;
    window->SetClock ([&] { return now; });
    auto& eyes = *window->GetBotEyes();
    window->Poll();
    now += 100;
    window->Poll(); // whatever the set-up sent has been shown and is over
    now += 100;
    window->Poll();
    ASSERT_FALSE (eyes.isVisible());
    const auto traffic = [&] {
        const auto note = juce::MidiMessage::noteOn (1, 60, (juce::uint8) 1);
        link.GetPorts().SendToOutput (note.getRawData(), note.getRawDataSize());
    };
    const auto tick = [&] (juce::uint32 step) {
        now += step;
        window->Poll();
        return eyes.isVisible();
    };
    traffic();
    EXPECT_TRUE (tick (10));   // lit on traffic
    EXPECT_TRUE (tick (40));   // for 50 ms
    EXPECT_FALSE (tick (10));  // then dark
    traffic();
    EXPECT_FALSE (tick (30));  // and dark for at least 50 ms
    EXPECT_TRUE (tick (20));   // before the waiting traffic lights them again
    EXPECT_FALSE (tick (50));
    EXPECT_FALSE (tick (100)); // no traffic, no blink
}

TEST_F (ToolExtras, APanelRunsItsModalLoopInsideTheWindow)
{
    twTextPanel panel;
    panel.SetTitle ("RELEASE NOTES");
    panel.CreateButton ("Close", {}, false);
    bool inside = false, stepsHidden = false, covered = false;
    twTextPanel::SetModalRunner ([&] (twTextPanel& p) {
        inside = p.getParentComponent() == window.get() && p.isVisible();
        stepsHidden = AllVisible (StepControls (*window), false);
        covered = window->IsPanelShown() && window->StaysOpenWithoutUnit();
        return 1;
    });
    EXPECT_EQ (panel.RunModal(), 1);
    twTextPanel::SetModalRunner (nullptr);
    EXPECT_TRUE (inside);
    EXPECT_TRUE (stepsHidden);
    EXPECT_TRUE (covered);
    // Handed back: the panel is gone from the window and the steps return.
    EXPECT_EQ (panel.getParentComponent(), nullptr);
    EXPECT_TRUE (AllVisible (StepControls (*window), true));
    EXPECT_FALSE (window->IsPanelShown());
    // The hook lives as long as the window.
    EXPECT_TRUE ((bool) ModalStateHook);
    window->setLookAndFeel (nullptr);
    window.reset();
    EXPECT_FALSE ((bool) ModalStateHook);
    window = std::make_unique<TidewellDialog> (&link, &tooltest::ToolSkin(), temp.dir.getChildFile ("Tidewell.settings"));
}
