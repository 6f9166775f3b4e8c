// The panel base and its panels: the text panel, the info button, the
// firmware offer with its download popup, and the backup chooser's base; each
// with the picture of it in the tool window.
#include "ToolTestSupport.h"
#include "support/MessageLoop.h"
#include "support/Screenshot.h"
#include "tool/panels/twBackupPanel.h"
#include "tool/panels/twFirmwarePanel.h"
#include "updates/FirmwareUpdate.h"
#include "widgets/ORNLabelComponent.h"

using namespace tooltest;

namespace
{
const juce::KeyPress escape (juce::KeyPress::escapeKey), enter (juce::KeyPress::returnKey);

// The over and down states go straight to paintButton as arguments, so a state can be drawn
// without a window or a mouse. The image is as large as the button, so the button must have its
// size before this is called.
juce::Image PaintButton (twInfoButton& button, bool over, bool down)
{
    // The last argument clears the image to transparent, so every colour read from it later was
    // put there by the button.
    juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
    juce::Graphics g (image);
    button.paintButton (g, over, down);
    return image;
}

/** A chooser with nothing of its own, so the base can be seen alone. */
struct PlainChooser : twBackupPanel
{
    // A test can flip the answer between two clicks through allowOkay. The base asks it before it
    // tells the listener about OK.
    bool CanOkay() override { return allowOkay; }
    bool CanCancel() override { return true; }
    void deviceInfoChanged() override {}
    // Keeps the modes in the order they arrive, so both the values and their order can be compared
    // with one vector.
    void SetAllOptions (int mode) override { modes.push_back (mode); }
    bool allowOkay = true;
    std::vector<int> modes;
};

/** The firmware download's progress page, from the tool skin, part way. */
std::unique_ptr<ORNFirmwareUpdate> ProgressPage()
{
    // The page is handed a pointer to these settings, so they are static and outlive it. Two pages
    // made in one test share them.
    static juce::PropertySet settings;
    auto page = std::make_unique<ORNFirmwareUpdate> (&ToolSkin(), 17, 2, 4, &settings);
    // The label can be null, and the page is then still returned, just without its text.
    if (page->m_progressDownloadLabel != nullptr)
        page->m_progressDownloadLabel->setText (juce::String::fromUTF8 ("Downloading TK7 firmware 2.10\xe2\x80\xa6"),
                                                juce::dontSendNotification);
    // Far enough along that the left part of the bar, where the popup test samples its colour, is
    // filled.
    page->m_progress = 0.42;
    return page;
}
} // namespace

// One listener serves both panels, so its counts carry over: two okays from the single button
// panel, then one cancel from the pair.
TEST_F (Fixture, TextPanelKeysButtonsLinesAndItsOneEditor)
{
    CountingListener listener;
    twTextPanel single;
    single.SetListener (&listener);
    // The empty second text leaves the panel with one button. Escape then has nothing to cancel
    // and counts as okay, just as Return does.
    single.CreateButton ("Close", {}, true);
    ASSERT_NE (single.GetPrimaryButton(), nullptr);
    // Positions are those of the component, which starts 3 pixels left of and above the visible
    // face: 265 - 3 = 262 and 456 - 3 = 453.
    EXPECT_EQ (single.GetPrimaryButton()->getPosition(), juce::Point<int> (262, 453)); // face at (265, 456)
    EXPECT_TRUE (single.keyPressed (escape));
    EXPECT_TRUE (single.keyPressed (enter));
    EXPECT_EQ (listener.okay, 2);
    EXPECT_EQ (listener.cancel, 0);
    // A key the panel has no use for must return false, so that JUCE can offer it to the parent
    // components.
    EXPECT_FALSE (single.keyPressed (juce::KeyPress ('x')));

    twTextPanel pair;
    pair.SetListener (&listener);
    pair.CreateButton ("OK", "Cancel", false);
    // The two buttons lie evenly around the place of the single one: (215 + 309) / 2 = 262.
    EXPECT_EQ (pair.GetSecondaryButton()->getPosition(), juce::Point<int> (215, 453));
    EXPECT_EQ (pair.GetPrimaryButton()->getPosition(), juce::Point<int> (309, 453));
    // With a Cancel button present, Escape goes to cancel instead of okay.
    EXPECT_TRUE (pair.keyPressed (escape));
    EXPECT_EQ (listener.cancel, 1);

    // Modal: the host shows it, keys end the loop, the listener hears nothing.
    std::vector<std::pair<juce::Component*, bool>> hook;
    // Each change of modal state is recorded with its component, so the order can be checked:
    // entry 0 is the entering, entry 1 the leaving.
    ModalStateHook = [&] (juce::Component* c, bool entering) { hook.emplace_back (c, entering); };
    // Takes the place of a blocking loop, which would hang the test. It enters the modal state
    // without taking the keyboard focus, sends Escape and returns 0 if that ended the state, or -1
    // if the panel is still modal.
    twTextPanel::SetModalRunner ([] (twTextPanel& p) -> int {
        p.enterModalState (false);
        p.keyPressed (escape);
        return p.isCurrentlyModal() ? -1 : 0;
    });
    // The count is already 1 from the Escape above, so the modal run is compared with this value
    // and not with zero.
    const int before = listener.cancel;
    pair.RunModal();
    EXPECT_EQ (listener.cancel, before);
    // Asserted rather than expected, because the next check indexes both entries.
    ASSERT_EQ (hook.size(), 2u);
    EXPECT_TRUE (hook[0].first == &pair && hook[0].second && ! hook[1].second);
    EXPECT_FALSE (pair.m_modal);

    // One editor, moved; later lines all at y 58.
    pair.SetText ("first", { 25, 90, 560, 100 });
    // The pointer is kept to compare identity. A second SetText must move this editor and replace
    // its text, not stack another one over it or append to it.
    auto* editor = pair.GetEditor();
    pair.SetText ("second", { 25, 100, 560, 300 });
    EXPECT_EQ (pair.GetEditor(), editor);
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (25, 100, 560, 300));
    EXPECT_EQ (editor->getText(), "second");
    // A property that was never set reads as 0, so a missing radius fails the comparison with 3
    // instead of going unnoticed.
    EXPECT_TRUE ((int) editor->getProperties()["twFieldRadius"] == 3 && editor->isReadOnly());
    pair.AddLine ("Version 1.07.18", 0xFFAAAAAA);
    pair.AddLine ("Version 1.07.19", 0xFFAAAAAA);
    ASSERT_EQ (pair.GetLines().size(), 2u);
    EXPECT_EQ (pair.GetLines()[1].y, twTextPanel::kLineY);
}

TEST_F (Fixture, InfoButtonColoursFollowItsState)
{
    twInfoButton info (juce::Font (14.1f, juce::Font::bold));
    // At 18 by 18 the centre is (9, 9). The circle is sampled at (4, 9), 5 pixels left of the
    // centre, which keeps clear of the letter in the middle.
    info.setSize (18, 18);
    const struct
    {
        bool over, down;
        juce::uint32 circle;
    } cases[] = { { false, false, twInfoButton::kCircle },
                  { true, false, twInfoButton::kCircleOver },
                  { true, true, twInfoButton::kCircleDown } };
    for (const auto& c : cases)
    {
        const auto image = PaintButton (info, c.over, c.down);
        // The two flags are printed as digits on failure, so "10" means hovered but not pressed.
        EXPECT_EQ (image.getPixelAt (4, 9).getARGB(), c.circle) << c.over << c.down;
        // The letter is light in every state.
        bool light = false;
        // Scans the middle column from y 3 to 14 and is content with one light pixel, so the check
        // does not depend on exactly where the font puts the letter.
        for (int y = 3; y < 15; ++y)
            light = light || image.getPixelAt (9, y).getBrightness() > 0.8f;
        EXPECT_TRUE (light);
    }
}

TEST_F (Fixture, FirmwarePanelTextsKeysAndPicture)
{
    CountingListener listener;
    twFirmwarePanel panel;
    panel.SetListener (&listener);
    // The offered version comes first and the installed one second; swapped arguments would show
    // in the sentence checked next.
    panel.Fill ("2.10", "2.04", "What is new in 2.10:\n\n- A new amp model.\n- The tuner reacts faster.\n");
    EXPECT_EQ (panel.m_versionText, "Firmware 2.10 is available. You have 2.04 installed.");
    // These pointers stay null when the skin does not supply their widgets, so the test stops here
    // before it follows them.
    ASSERT_TRUE (panel.m_download && panel.m_skip && panel.m_skipBox && panel.m_releaseNotes);
    EXPECT_EQ (panel.m_releaseNotes->getBounds(), juce::Rectangle<int> (25, 140, 560, 262));
    EXPECT_EQ (panel.m_skipBox->getPosition(), juce::Point<int> (25, 418));
    EXPECT_FALSE (panel.IsSkipTicked());

    // The picture is taken of the whole window, so the panel has to be placed in it first. Its
    // origin there is (229, 8).
    Place (panel);
    const auto picture = tk7test::SaveScreenshot (window, "tool-panel-firmware");
    // Turns panel coordinates into window coordinates, so the numbers below can be read against
    // the panel's own layout: (25, 20) becomes (254, 28).
    const auto at = [] (int x, int y, int w, int h) { return juce::Rectangle<int> (229 + x, 8 + y, w, h); };
    EXPECT_TRUE (tk7test::HasInk (picture, at (25, 20, 300, 22)));
    EXPECT_TRUE (tk7test::HasInk (picture, at (25, 58, 400, 22)));
    // "Important:" in orange, the rest of the warning right after it in grey.
    const int w = juce::roundToInt (panel.GetFont (1, 16.4f).getStringWidthFloat ("Important:")
                                    + panel.GetFont (0, 16.4f).getStringWidthFloat (" "));
    // The split is measured with the panel's own fonts, bold for the word and regular for the
    // space after it. A share of 5% is enough because letters cover little of their rectangle.
    EXPECT_GT (tk7test::ShareNear (picture, at (25, 84, w, 20), juce::Colour (0xFFF47125), 40), 0.05f);
    // Exactly zero, so no orange runs past the word. The ink check after it is needed as well,
    // since an empty area would also contain no orange.
    EXPECT_EQ (tk7test::ShareNear (picture, at (25 + w, 84, 200, 20), juce::Colour (0xFFF47125), 40), 0.0f);
    EXPECT_TRUE (tk7test::HasInk (picture, at (25 + w, 84, 200, 20)));
    // The notes are short and leave the lower right of their editor empty, so this rectangle shows
    // just the field's dark ground.
    EXPECT_GT (tk7test::ShareNear (picture, at (400, 300, 150, 60), juce::Colour (0xFF0C0C0C), 2), 0.95f);
    EXPECT_TRUE (tk7test::HasInk (picture, at (40, 150, 200, 20)));
    // A narrow strip near the left edge of the button's face, where the caption disturbs the green
    // little. The 60% threshold leaves room for what it does cover.
    EXPECT_GT (tk7test::ShareNear (picture, at (314, 460, 8, 18), juce::Colour (0xFF28614C), 12), 0.6f);

    // The return values tell at once that the keys were consumed. The listener's counts are read
    // after the posted messages have been delivered, so a click that is merely posted has arrived
    // by then.
    EXPECT_TRUE (panel.keyPressed (enter));
    EXPECT_TRUE (panel.keyPressed (escape));
    tk7test::DeliverPostedMessages();
    EXPECT_EQ (listener.okay, 1);
    EXPECT_EQ (listener.cancel, 1);


    // Without its skin section the panel has no children and leaves the keys alone.
    TidewellHost::Register (&window, nullptr);
    // The panel picks up the registered skin while it is constructed, so the null skin has to be
    // registered before this line.
    twFirmwarePanel bare;
    EXPECT_EQ (bare.getNumChildComponents(), 0);
    EXPECT_FALSE (bare.keyPressed (enter));
    EXPECT_FALSE (bare.keyPressed (escape));
}

TEST_F (Fixture, APanelTakesTheLastWidgetOfEachName)
{
    // The tool's skin with a second Widget of some names, placed elsewhere.
    auto root = std::make_unique<juce::XmlElement> (*ToolSkin().GetSkinRoot());
    // Copies the first widget of that name, gives the copy new bounds and appends it, which makes
    // it the last of its name in the section. It works on a copy of the skin's tree, so the skin
    // shared by the other tests is not altered.
    const auto addSecond = [] (juce::XmlElement* section, const char* name, const char* bounds) {
        // A failed assertion leaves just this lambda, not the test around it.
        ASSERT_NE (section, nullptr);
        for (auto* w : section->getChildIterator())
            if (w->getStringAttribute ("name") == name)
            {
                // The section takes ownership of the new element in addChildElement, so it is not
                // deleted here.
                auto* second = new juce::XmlElement (*w);
                second->setAttribute ("bounds", bounds);
                section->addChildElement (second);
                return;
            }
        // Reached when no widget has the name. Without it a renamed widget would leave the skin
        // without its duplicate, and the cause of the later failures would be hard to see.
        FAIL() << name;
    };
    addSecond (root->getChildByName ("twFirmwarePanel"), "editorReleaseNotes", "30,150,500,200");
    addSecond (root->getChildByName ("twFirmwarePanel"), "btnSkip", "100,456,80,26");
    // The width is 0 here, so further down the tick box is compared by its position alone.
    addSecond (root->getChildByName ("twFirmwarePanel"), "checkSkip", "25,430,0,22");
    addSecond (root->getChildByName ("twMultiFirmwarePanel"), "btnClose", "300,456,80,26");
    SkinManager skin;
    // The tree is moved into the skin and must not be used afterwards. An empty result means that
    // it loaded without an error.
    ASSERT_TRUE (skin.LoadFromXmlRoot (std::move (root)).isEmpty());
    TidewellHost::Register (&window, &skin);

    // Counts direct children that match the test it is given; grandchildren are not visited.
    const auto count = [] (juce::Component& c, const std::function<bool (juce::Component*)>& is) {
        int n = 0;
        for (auto* child : c.getChildren())
            n += is (child) ? 1 : 0;
        return n;
    };
    twFirmwarePanel panel;
    ASSERT_TRUE (panel.m_releaseNotes && panel.m_skip && panel.m_skipBox);
    EXPECT_EQ (panel.m_releaseNotes->getBounds(), juce::Rectangle<int> (30, 150, 500, 200));
    // Comparing centres leaves out the margin between the component and its face: 100 + 80 / 2 =
    // 140 and 456 + 26 / 2 = 469.
    EXPECT_EQ (panel.m_skip->getBounds().getCentre(), juce::Point<int> (140, 469));
    EXPECT_EQ (panel.m_skipBox->getPosition(), juce::Point<int> (25, 430));
    // The right bounds alone would not show a first widget left behind underneath, so the children
    // are counted by type. The two text buttons are Download and Skip.
    EXPECT_EQ (count (panel, [] (juce::Component* c) { return dynamic_cast<juce::TextEditor*> (c) != nullptr; }), 1);
    EXPECT_EQ (count (panel, [] (juce::Component* c) { return dynamic_cast<juce::ToggleButton*> (c) != nullptr; }), 1);
    EXPECT_EQ (count (panel, [] (juce::Component* c) { return dynamic_cast<RectTextButton*> (c) != nullptr; }), 2);

    twMultiFirmwarePanel files;
    // Unlike the firmware panel above, this one is handed its skin by a call after construction.
    files.InitializeSkin (&skin);
    ASSERT_NE (files.GetCloseButton(), nullptr);
    EXPECT_EQ (files.GetCloseButton()->getBounds().getCentre(), juce::Point<int> (340, 469));
    EXPECT_EQ (count (files, [] (juce::Component* c) { return dynamic_cast<RectTextButton*> (c) != nullptr; }), 1);
    // The skin above is a local that dies with this test, so the registration goes back to the
    // shared one while it is still alive.
    TidewellHost::Register (&window, &ToolSkin());
}

TEST_F (Fixture, DownloadPopupReplacesItsPredecessorAndKeepsTheContent)
{
    // The popup shows the pages without owning them. They are declared before it and so are
    // destroyed after it, which keeps its pointer valid while it is taken down.
    auto firstPage = ProgressPage(), secondPage = ProgressPage();
    auto& first = *firstPage;
    auto& second = *secondPage;
    std::unique_ptr<twDownloadPopup> popup;
    twDownloadPopup::Show (popup, window, &first, {});
    EXPECT_EQ (popup->getBounds(), window.getLocalBounds());
    // The 300 by 84 page is centred in the window: 384 + 150 = 534 and 217 + 42 = 259.
    EXPECT_EQ (first.getBounds(), juce::Rectangle<int> (384, 217, 300, 84));
    EXPECT_TRUE (popup->keyPressed (escape)); // consumed without a callback

    int cancels = 0;
    // The same owning pointer is passed again, so Show has a predecessor to remove before it puts
    // the new popup up.
    twDownloadPopup::Show (popup, window, &second, [&] { ++cancels; });
    EXPECT_EQ (first.getParentComponent(), nullptr); // the old popup let it go, undeleted
    // A single child proves that the old popup has left the window and is not merely covered by
    // the new one.
    EXPECT_EQ (window.getNumChildComponents(), 1);
    EXPECT_TRUE (popup->keyPressed (escape));
    EXPECT_FALSE (popup->keyPressed (enter));
    EXPECT_EQ (cancels, 1);

    // The bar glides to its value: the picture once it has filled its part.
    EXPECT_TRUE (tk7test::RunMessageLoopUntil ([&] {
        // A fresh photograph is taken on each pass, because the bar moves while the message loop
        // runs. Green leading red by more than 30 marks the sampled strip as filled.
        const auto fill = tk7test::MeanColour (tk7test::Photograph (window), { 410, 266, 60, 14 });
        return fill.getGreen() > fill.getRed() + 30;
    }, 5000));
    const auto picture = tk7test::SaveScreenshot (window, "tool-panel-popup");
    // This square starts 6 pixels right of and 5 below the page's corner at (384, 217), so it
    // shows the page's ground and no text.
    EXPECT_GT (tk7test::ShareNear (picture, { 390, 222, 10, 10 }, juce::Colours::black, 2), 0.9f);
    EXPECT_GT (tk7test::ShareNear (picture, { 20, 20, 100, 100 }, juce::Colour (kWindowGround), 2), 0.99f); // not dimmed
    EXPECT_TRUE (tk7test::HasInk (picture, { 404, 229, 200, 24 }));
    const auto fill = tk7test::MeanColour (picture, { 410, 266, 60, 14 });
    EXPECT_GT (fill.getGreen(), fill.getRed() + 30);
    // Reset by hand so the page can be examined afterwards: it must have lost its parent and still
    // exist.
    popup.reset();
    EXPECT_EQ (second.getParentComponent(), nullptr);
}

TEST_F (Fixture, BackupPanelBaseReadsTheSkinAndDispatchesItsButtons)
{
    CountingListener listener;
    PlainChooser chooser;
    chooser.SetListener (&listener);
    chooser.InitializeSkinComponents (&ToolSkin());
    ASSERT_TRUE (chooser.m_btnOkay && chooser.m_btnCancel && chooser.m_heading && chooser.m_btnInvert);
    EXPECT_EQ (chooser.m_btnSelectAll->getBounds(), juce::Rectangle<int> (306, 55, 90, 28));
    EXPECT_EQ (chooser.m_heading->getText(), "CHOOSE WHAT TO BACK UP");

    // triggerClick posts its click, so nothing happens until the messages are delivered below.
    // Five clicks are queued first and then handled in this order.
    chooser.m_btnSelectAll->triggerClick();
    chooser.m_btnDeselectAll->triggerClick();
    chooser.m_btnInvert->triggerClick();
    chooser.m_btnCancel->triggerClick();
    // The answer has to stay false until the posted OK click has been delivered, because that is
    // when it is asked for. It is set back to true after the counts are checked.
    chooser.allowOkay = false;
    chooser.m_btnOkay->triggerClick();
    tk7test::DeliverPostedMessages();
    // Select all arrives as 1, deselect all as 0 and invert as -1.
    EXPECT_EQ (chooser.modes, (std::vector<int> { 1, 0, -1 }));
    EXPECT_EQ (listener.cancel, 1);
    EXPECT_EQ (listener.okay, 0);
    chooser.allowOkay = true;
    chooser.m_btnOkay->triggerClick();
    tk7test::DeliverPostedMessages();
    EXPECT_EQ (listener.okay, 1);

    // A layout that sets only the pitch keeps every other number.
    auto skin = std::make_unique<SkinManager>();
    const juce::String xml = "<?xml version=\"1.0\"?><SKIN name=\"t\" version=\"3.00\" skinEngineVersion=\"2.0\" skin=\"t.zip\">"
                             "<twBackupPanel><Widget name=\"layout\" pitch=\"31\"/></twBackupPanel></SKIN>";
    // The byte count leaves out the terminating zero, so the block holds the XML text and nothing
    // after it.
    ASSERT_TRUE (skin->LoadFromXmlText (juce::MemoryBlock (xml.toRawUTF8(), xml.getNumBytesAsUTF8())).isEmpty());
    PlainChooser custom;
    custom.InitializeSkinComponents (skin.get());
    // Just the pitch comes from the layout above; the grid start and divider colour keep the
    // values the base already had. The skin has no button or heading widgets, so no children are
    // made.
    EXPECT_EQ (custom.pitch, 31);
    EXPECT_EQ (custom.yGrid, 96);
    EXPECT_EQ (custom.dividerColor, juce::Colour (0xff2d2d2d));
    EXPECT_EQ (custom.getNumChildComponents(), 0);

    // Only the bottom divider until the chooser places the middle one.
    Place (chooser);
    auto picture = tk7test::SaveScreenshot (window, "tool-panel-backup-base");
    // The strip is one pixel high, so a divider drawn even one row off fails.
    EXPECT_GT (tk7test::ShareNear (picture, { 229 + 30, 8 + 440, 500, 1 }, juce::Colour (0xff2d2d2d), 2), 0.95f);
    EXPECT_TRUE (tk7test::HasInk (picture, { 229 + 25, 8 + 20, 300, 22 }));
    // This is the face of the select all button: its bounds (306, 55, 90, 28) less 3 pixels on
    // each side.
    EXPECT_TRUE (tk7test::HasInk (picture, { 229 + 309, 8 + 58, 84, 22 }));
    chooser.m_middleDividerY = 250;
    picture = tk7test::Photograph (window);
    EXPECT_GT (tk7test::ShareNear (picture, { 229 + 30, 8 + 250, 500, 1 }, juce::Colour (0xff2d2d2d), 2), 0.95f);
}

TEST_F (Fixture, TextPanelPicture)
{
    twTextPanel panel;
    panel.SetTitle ("RELEASE NOTES");
    panel.AddLine ("Tidewell 1.07.18", 0xFFAAAAAA);
    panel.SetText ("1.07.18\n\n- Firmware files of several parts install in order.\n- Backups name their files after the presets.\n",
                   { 25, 90, 560, 350 });
    panel.CreateButton ("Close", {}, true);
    Place (panel);
    const auto picture = tk7test::SaveScreenshot (window, "tool-panel-text");
    // The heading and the version line are those texts in their fonts and
    // colours, pixel for pixel: a wrong word, font or colour shows.
    const struct
    {
        // One expected text with its font, colour and top edge, the last in panel coordinates.
        const char* text;
        juce::Font font;
        juce::uint32 colour;
        int y;
    } lines[] = {
        { "RELEASE NOTES", panel.GetFont (1, twPanelStyle::kHeadingHeight), twPanelStyle::kTextColour, 20 },
        { "Tidewell 1.07.18", panel.GetFont (0, twPanelStyle::kTextHeight), 0xFFAAAAAA, twTextPanel::kLineY },
    };
    for (const auto& line : lines)
    {
        // The panel's text area moved to window coordinates by the panel's origin (229, 8).
        const juce::Rectangle<int> area (229 + 25, 8 + line.y, 560, 22);
        // Draws the same text on the plain window ground and compares it with that part of the
        // picture. A small difference of up to 8 is accepted.
        EXPECT_LE (tooltest::DifferenceFromDrawn (picture, area, juce::Colour (kWindowGround), [&] (juce::Graphics& g) {
            // The reference is drawn from (0, 0) because the drawing covers just the area, not the
            // whole window.
            g.setColour (juce::Colour (line.colour));
            g.setFont (line.font);
            g.drawText (line.text, 0, 0, area.getWidth(), area.getHeight(), juce::Justification::centredLeft, true);
        }), 8) << line.text;
    }
    EXPECT_TRUE (tk7test::HasInk (picture, { 229 + 40, 8 + 98, 100, 20 }));
    // A strip just inside the grey Close button, 3 pixels in from its face at (265, 456) and left
    // of the caption.
    EXPECT_GT (tk7test::ShareNear (picture, { 229 + 268, 8 + 459, 6, 20 }, juce::Colour (0xFF444444), 12), 0.6f);
}

TEST_F (Fixture, PanelTextDrawsItsLinesAndLetsClicksThrough)
{
    // At a line height of 16 the first line fills y 0 to 15 and the second 16 to 31. The component
    // is 40 high, so the rows from 33 down must stay empty.
    twPanelText text ({ "First line", "Second line" }, juce::Font (14.1f), 0xFFD2D2D2, 16);
    text.setSize (200, 40);
    // Both start as true, so the check passes only if the call has written false to them.
    bool self = true, children = true;
    text.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self || children);
    const auto picture = tk7test::Photograph (text);
    EXPECT_TRUE (tk7test::HasInk (picture, { 0, 0, 100, 16 }));
    EXPECT_TRUE (tk7test::HasInk (picture, { 0, 16, 100, 16 }));
    EXPECT_FALSE (tk7test::HasInk (picture, { 0, 33, 200, 7 }, 32, 1));
}
