// The shell's own panels: the paused-communication layer, the About box and
// the default keys of the commands.
#include "app/AboutBoxOverlay.h"
#include "support/MessageLoop.h"
#include "commands/KeyBindings.h"
#include "app/PausedCommContent.h"
#include "commands/CommandTables.h"
#include "commands/KeyBindings.h"
#include "skin/DesktopOpener.h"
#include "skin/ResourceArchive.h"
#include "skin/SkinManager.h"
#include "support/EditorLook.h"
#include "support/Screenshot.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
std::unique_ptr<SkinManager> ShippedSkin()
{
    auto skin = std::make_unique<TK7SkinManager>();
    auto archive = ResourceArchive::OpenEditorArchive();
    // LoadSkin reports failure as a non-empty text, so an empty one means the skin is ready to
    // use.
    if (archive == nullptr || ResourceArchive::LoadSkin (skin.get(), *archive).isNotEmpty())
        return nullptr;
    // AboutBoxOverlay is constructed without a skin, so its typefaces are handed over here, before
    // a test builds the box.
    SetAboutTypefaces (skin->GetFont ("_s.stf"), skin->GetFont ("_sb.stf"));
    return skin;
}

// Wraps the given child elements in the root element, so a test spells out just the settings it is
// about. Returns null if the loader reports an error.
std::unique_ptr<SkinManager> SkinFromText (const juce::String& sections)
{
    auto skin = std::make_unique<TK7SkinManager>();
    const juce::String xml = "<SKIN skinEngineVersion=\"2.0\" skin=\"resources.zip\">" + sections + "</SKIN>";
    // The byte count leaves out the terminating null, so the block holds the XML text and nothing
    // after it.
    juce::MemoryBlock block (xml.toRawUTF8(), xml.getNumBytesAsUTF8());
    if (skin->LoadFromXmlText (block).isNotEmpty())
        return nullptr;
    return skin;
}

// Ends the command chain and notes the ID of each command performed, so a test can check both
// which command arrived and how often.
struct PauseTarget : juce::ApplicationCommandTarget
{
    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
    void getAllCommands (juce::Array<juce::CommandID>& c) override { c.add (Cmd::pauseCommunications); }
    // Flags of 0 leave the command enabled; a disabled one would not be passed on to perform.
    void getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& r) override { r.setInfo ("Pause", "", "", 0); }
    bool perform (const InvocationInfo& info) override
    {
        performed.add (info.commandID);
        return true;
    }
    juce::Array<int> performed;
};
} // namespace

TEST (PausedPanel, TheShippedSkinCentresTheBoxAndSetsItsSizes)
{
    auto skin = ShippedSkin();
    ASSERT_NE (skin, nullptr);
    PausedCommContent panel (skin.get(), "Communications paused.\nClick to resume...",
                             "The editor and the unit do not talk until you resume.");
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (0, 0, 1280, 932));
    // The box is centred in the 1280 by 932 background: (1280 - 744) / 2 = 268 and (932 - 260) / 2
    // = 336.
    EXPECT_EQ (panel.m_dialogBounds, juce::Rectangle<int> (268, 336, 744, 260));
    EXPECT_FLOAT_EQ (panel.m_largeSize, 48.0f);
    EXPECT_FLOAT_EQ (panel.m_smallSize, 16.0f);
    EXPECT_EQ (panel.m_dialogColour, juce::Colour (0x9E808080));

    panel.setVisible (true);
    tk7test::EditorLook look (*skin);
    tk7test::SaveScreenshot (panel, "paused_panel");
}

TEST (PausedPanel, MissingSizesFollowTheBoxAndAHiddenPanelDrawsNothing)
{
    // No text sizes are given here, and the box position is 0,0, so the checks below show what the
    // panel works out for itself.
    auto skin = SkinFromText ("<PauseCommunicationMode backgroudBounds=\"0,0,1280,932\" dlgBounds=\"0,0,700,260\"/>");
    ASSERT_NE (skin, nullptr);
    PausedCommContent panel (skin.get(), "a", "b");
    // The fallback sizes match a fifth and a fifteenth of the box height: 260 / 5 = 52 and 260 /
    // 15 = 17.33. The shipped skin has the same height but 48 and 16, so its sizes are not these
    // fallbacks.
    EXPECT_FLOAT_EQ (panel.m_largeSize, 52.0f);
    EXPECT_NEAR (panel.m_smallSize, 17.33f, 0.01f);
    // The 0,0 of dlgBounds is replaced by the centred position: (1280 - 700) / 2 = 290.
    EXPECT_EQ (panel.m_dialogBounds.getPosition(), juce::Point<int> (290, 336));

    juce::Image image (juce::Image::ARGB, 1280, 932, true);
    juce::Graphics g (image);
    // Calling paint directly skips JUCE's own visibility check, so the panel itself has to draw
    // nothing. The image starts cleared and the sampled point lies inside the box, so any box
    // drawn there would raise the alpha.
    panel.paint (g); // not visible
    EXPECT_EQ (image.getPixelAt (640, 466).getAlpha(), 0);

    // Without a skin there is no box height to derive from, and fixed sizes and opaque yellow text
    // apply.
    PausedCommContent bare (nullptr, "a", "b");
    EXPECT_FLOAT_EQ (bare.m_largeSize, 18.0f);
    EXPECT_FLOAT_EQ (bare.m_smallSize, 15.0f);
    EXPECT_EQ (bare.m_textColour, juce::Colour (0xFFFFFF00));
}

TEST (PausedPanel, AClickOrSpaceAsksForThePauseCommandOnlyWithACommandManager)
{
    PausedCommContent panel (nullptr, "a", "b");
    panel.setBounds (0, 0, 100, 100);
    EXPECT_FALSE (panel.keyPressed (juce::KeyPress ('x')));
    // Space counts as handled even while m_commandManager is unset; other keys are left for
    // someone else.
    EXPECT_TRUE (panel.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey))); // nothing to ask yet

    juce::ApplicationCommandManager commands;
    PauseTarget target;
    // The manager must know the command and its target before the key is pressed, or the request
    // would find nobody to perform it.
    commands.registerAllCommandsForTarget (&target);
    commands.setFirstCommandTarget (&target);
    panel.m_commandManager = &commands;
    EXPECT_TRUE (panel.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    // The command arrives through the message loop, not during keyPressed, so the loop has to run
    // before the target is checked.
    EXPECT_TRUE (tk7test::RunMessageLoopUntil ([&] { return ! target.performed.isEmpty(); }));
    // Delivering what is still queued lets a second, unwanted request show up in the exact
    // comparison below.
    EXPECT_TRUE (tk7test::DeliverPostedMessages()); // and nothing more
    EXPECT_EQ (target.performed, juce::Array<int> { Cmd::pauseCommunications });
    // The target is destroyed before the manager, so the manager must let go of it first.
    commands.setFirstCommandTarget (nullptr);
}

TEST (AboutBox, VersionsAreFormattedWithTheBetaMarkAndTheirMask)
{
    struct Case
    {
        int first, second, mask;
        const char* text;
    };
    // The mask bits mark a beta and are removed from the first number: 0x47 without 0x40 is 7, and
    // 0x61 without 0x60 is 1. The second number is padded to two digits. If both are zero after
    // masking the result is "--", even with the beta bit set, while 1 and 0 still give "1.00".
    for (auto c : { Case { 0x47, 5, 0x40, "7.05 beta" }, Case { 0x61, 2, 0x60, "1.02 beta" }, Case { 0x40, 0, 0x40, "--" },
                    Case { 1, 0, 0x40, "1.00" }, Case { 0, 0, 0x40, "--" } })
        EXPECT_EQ (FormatAboutVersion (c.first, c.second, c.mask), c.text) << c.first;
}

TEST (AboutBox, TheDeviceLinesFollowTheUnit)
{
    AboutBoxOverlay box (1280, 932);
    auto lines = [&] {
        juce::StringArray out;
        for (auto& line : box.m_lines)
            out.add (line.first + "=" + line.second);
        return out;
    };
    ABOUT_INFO info;
    box.SetAboutInfo (info);
    // With no device the version rows stay as dashes; once a device is present, rows whose version
    // is zero are left out.
    EXPECT_EQ (lines(), juce::StringArray ({ "Device=None", "Firmware=--", "USB Firmware=--", "FPGA=--" }));

    info.hasDevice = true;
    info.deviceName = "TK7";
    info.deviceInfo.firmwareMajor = 2;
    info.deviceInfo.firmwareMinor = 1;
    box.SetAboutInfo (info);
    EXPECT_EQ (lines(), juce::StringArray ({ "Device=TK7", "Firmware=2.01" }));

    info.deviceInfo.firmwareMajor = info.deviceInfo.firmwareMinor = 0;
    box.SetAboutInfo (info);
    EXPECT_EQ (lines(), juce::StringArray ({ "Device=TK7" }));
    // A firmware text brings the row back although both numbers are still zero.
    info.firmwareText = "custom";
    box.SetAboutInfo (info);
    EXPECT_EQ (lines(), juce::StringArray ({ "Device=TK7", "Firmware=custom" }));
}

TEST (AboutBox, RowsShapeThePanelAndKeysOrOutsideClicksCloseIt)
{
    AboutBoxOverlay box (1280, 932);
    ABOUT_INFO info;
    info.updateLinkText = "Visit";
    box.SetAboutInfo (info);
    const int withLink = box.m_panelRect.getHeight();
    info.updateLinkText = {};
    box.SetAboutInfo (info);
    EXPECT_EQ (withLink - box.m_panelRect.getHeight(), 26);
    EXPECT_FALSE (box.m_link->isVisible());
    info.subtitleText = "beta";
    box.SetAboutInfo (info);
    // The height without the link is withLink - 26, so this measures the subtitle row alone.
    EXPECT_EQ (box.m_panelRect.getHeight() - (withLink - 26), 20);

    info.logoImage = juce::Image (juce::Image::ARGB, 200, 101, true);
    info.logoScale = 0.5f;
    box.SetAboutInfo (info);
    EXPECT_EQ (box.m_logoRect.getWidth(), 100);
    EXPECT_EQ (box.m_logoRect.getHeight(), 50); // 50.5 goes to the even neighbour
    // The panel is exactly 24 above its first row and 24 below the OK button.
    EXPECT_EQ (box.m_titleRect.getY() - box.m_panelRect.getY(), 24);
    EXPECT_EQ (box.m_panelRect.getBottom() - box.m_okButton->getBottom(), 24);

    EXPECT_FALSE (box.keyPressed (juce::KeyPress ('a')));
    EXPECT_TRUE (box.isVisible());
    for (int key : { (int) juce::KeyPress::returnKey, (int) juce::KeyPress::escapeKey, (int) juce::KeyPress::spaceKey })
    {
        // The previous key closed the box, so it is shown again before the next one is tried.
        box.setVisible (true);
        EXPECT_TRUE (box.keyPressed (juce::KeyPress (key)));
        EXPECT_FALSE (box.isVisible());
    }
}

TEST (AboutBox, TheLinkIsDrawnInTheAboutBoxsFourteenPointFont)
{
    AboutBoxOverlay box (1280, 932);
    ABOUT_INFO info;
    info.updateLinkText = "Visit the product page";
    info.updateLinkUrl = "https://tk7-raze.example.invalid/";
    box.SetAboutInfo (info);
    ASSERT_TRUE (box.m_link->isVisible());
    // The ink of the link's colour spans the text's width in that font.
    const auto image = box.m_link->createComponentSnapshot (box.m_link->getLocalBounds(), true, 1.0f);
    // Starting with left beyond right means that finding no matching pixel leaves them crossed,
    // which the assertion after the loop catches.
    int left = image.getWidth(), right = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (const auto c = image.getPixelAt (x, y); c.getAlpha() > 100 && c.getBlue() > c.getRed() + 60)
                left = juce::jmin (left, x), right = juce::jmax (right, x);
    ASSERT_GE (right, left);
    const float expected = MakeAboutFont (false, 14).getStringWidthFloat (info.updateLinkText);
    // Both end columns count, hence the + 1. The tolerance is needed because ink rarely fills the
    // exact advance width of a text.
    EXPECT_NEAR ((float) (right - left + 1), expected, expected * 0.1f);
}

TEST (AboutBox, TheLinkOpensOnlyHttpsAddressesWithoutAShell)
{
    juce::Array<juce::StringArray> launched;
    // Records the arguments and reports success, so the test starts no browser.
    DesktopOpener::SetLauncher ([&] (const juce::StringArray& a) {
        launched.add (a);
        return true;
    });
    AboutBoxOverlay box (1280, 932);
    ABOUT_INFO info;
    info.updateLinkText = "Visit";
    for (auto url : { "https://tk7-raze.example.invalid/", "http://tk7-raze.example.invalid/", "file:///etc/passwd",
                      "https://x.example.invalid/$(touch${IFS}/tmp/x)" })
    {
        info.updateLinkUrl = url;
        box.SetAboutInfo (info);
        box.OpenLink();
    }
    // The launcher refers to the local array, so it is removed before the assertion below, which
    // may leave the test early.
    DesktopOpener::SetLauncher (nullptr);
    // Of the four addresses the http and file ones are refused, so the second entry is the last
    // address of the list.
    ASSERT_EQ (launched.size(), 2);
    EXPECT_EQ (launched[0], juce::StringArray ({ "xdg-open", "https://tk7-raze.example.invalid/" }));
    // Passed as one argument: no shell ever reads it.
    EXPECT_EQ (launched[1][1], "https://x.example.invalid/$(touch${IFS}/tmp/x)");
}

TEST (AboutBox, DrawsTheShippedLook)
{
    auto skin = ShippedSkin();
    ASSERT_NE (skin, nullptr);
    tk7test::EditorLook look (*skin);
    AboutBoxOverlay box (1280, 932);
    ABOUT_INFO info;
    info.productName = "TK7-Raze";
    info.versionText = "Version 1.07.18";
    info.copyrightText = "Copyright 2026 Kelvane Audio. All rights reserved.";
    info.updateLinkText = "Visit the product page for updates";
    info.hasDevice = true;
    info.deviceName = "TK7";
    info.deviceInfo.firmwareMajor = 1;
    info.deviceInfo.firmwareMinor = 4;
    info.deviceInfo.furtherValues[0] = 2;
    info.deviceInfo.furtherValues[1] = 10;
    info.deviceInfo.furtherValues[2] = 7;
    info.logoImage = look.lnf->GetGenericDialogSkin().logo; // as the window hands it over
    ASSERT_TRUE (info.logoImage.isValid());
    box.SetAboutInfo (info);
    auto image = tk7test::SaveScreenshot (box, "about_box");
    // The logo row holds the logo, between the title and the version.
    ASSERT_FALSE (box.m_logoRect.isEmpty());
    // The - 1 lets the rows touch but not overlap; the + 1 below does the same for the version
    // row.
    EXPECT_GT (box.m_logoRect.getY(), box.m_titleRect.getBottom() - 1);
    EXPECT_LT (box.m_logoRect.getBottom(), box.m_versionRect.getY() + 1);
    // The OK button is drawn in its own fill inside the panel.
    const auto ok = box.m_okButton->getBounds().getCentre();
    // Alpha is forced to opaque so that the colour channels alone decide.
    EXPECT_EQ (image.getPixelAt (ok.x - 30, ok.y).withAlpha ((juce::uint8) 255), juce::Colour (0xFF0D1B2E));
}

TEST (KeyBindings, DefaultKeysComeFromEitherTableAndCollisionsAreResolved)
{
    struct Case
    {
        int command;
        bool hasKey;
        juce::KeyPress key;
    };
    const auto cmd = juce::ModifierKeys::commandModifier, shift = juce::ModifierKeys::shiftModifier,
               alt = juce::ModifierKeys::altModifier;
    const Case cases[] = {
        { Cmd::nextPreset, true, juce::KeyPress (juce::KeyPress::pageUpKey, cmd, 0) },
        { Cmd::nextPage, true, juce::KeyPress (juce::KeyPress::pageDownKey, 0, 0) },
        { Cmd::pauseCommunications, true, juce::KeyPress (juce::KeyPress::F8Key, 0, 0) },
        { Cmd::showAvailableDevices, true, juce::KeyPress ('K', cmd, 0) },
        { Cmd::saveSnapshot, true, juce::KeyPress ('S', cmd | shift, 0) },
        { Cmd::saveCopy, true, juce::KeyPress ('S', cmd | shift | alt, 0) },
        { Cmd::bypassInAllScenes, true, juce::KeyPress (juce::KeyPress::spaceKey, shift | alt, 0) },
        { Cmd::undo, true, juce::KeyPress ('Z', cmd, 0) },
        { Cmd::firmwareTool, true, juce::KeyPress (juce::KeyPress::F10Key, 0, 0) },
        { Cmd::insertBlock, false, {} },
    };
    for (auto& c : cases)
    {
        // A fresh key for each case keeps a result from the previous command out of the
        // comparison.
        juce::KeyPress key;
        EXPECT_EQ (GetDefaultKeyPress (c.command, key), c.hasKey) << c.command;
        if (c.hasKey)
        {
            EXPECT_EQ (key, c.key) << c.command;
        }
    }
    // Once command is Ctrl the two save commands keep apart.
    juce::KeyPress snapshot, copy;
    GetDefaultKeyPress (Cmd::saveSnapshot, snapshot);
    GetDefaultKeyPress (Cmd::saveCopy, copy);
    // Two untouched KeyPress objects are equal, so this also fails if neither call fills in its
    // key.
    EXPECT_NE (snapshot, copy);
}
