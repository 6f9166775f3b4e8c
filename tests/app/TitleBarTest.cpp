// The main window's title bar in the editor's own look: the look-and-feel's
// three buttons, their places as the window is resized, their commands and
// the connection text's flag.
#include "app/AppCommandShell.h"
#include "app/ShellTestSupport.h"
#include "commands/CommandTables.h"
#include "commands/OstraCommandTarget.h"
#include "skin/OrnLookAndFeel.h"
#include "skin/ResourceArchive.h"
#include "skin/SkinManager.h"
#include "support/MessageLoop.h"
#include "widgets/TitlebarButtonFactory.h"
#include "../model/BlockLibraryTestSupport.h"
#include "controls/widgets/Z7BubbleMessage.h"
#include "editor/BlockLibrarySaveDlg.h"
#include "model/BlockLibraryTK7.h"
#include "skin/LocalizedText.h"
#include "sim/LoopbackUnit.h"
#include "sim/SimulatedUnit.h"

#include <gtest/gtest.h>

using tk7test::ShellFixture;

namespace
{
// Each test builds its own, so a size, flag or icon set by one test never reaches the next.
struct TitleBarFixture
{
    TitleBarFixture()
    {
        InstallTitlebarButtonFactory();
        archive = ResourceArchive::OpenEditorArchive();
        // An ASSERT_ macro returns from its function and cannot stand in a constructor, so a skin
        // that fails to load is recorded as a failure and the setup goes on.
        EXPECT_EQ (ResourceArchive::LoadSkin (&skin, *archive), "");
        lnf = std::make_unique<OrnLookAndFeel> (skin);
        // The look goes in before the buttons, because the buttons that join the window are the
        // look's own objects.
        s.window->setLookAndFeel (lnf.get());
        s.window->AddTitleBarButtons();
    }
    ~TitleBarFixture()
    {
        s.window->RemoveTitleBarButtons();
        s.window->setLookAndFeel (nullptr);
    }

    // Members are destroyed from last to first: the shell with its window, then the look, then the
    // skin the look was built from, then the archive. Moving s up would let the window outlive
    // them.
    std::unique_ptr<juce::ZipFile> archive;
    SkinManager skin;
    std::unique_ptr<OrnLookAndFeel> lnf;
    ShellFixture s;
};
} // namespace

TEST (MainWindowTitleBar, TheLooksButtonsJoinTheWindowAndTheNormalSizeButtonFollowsTheRightEdge)
{
    TitleBarFixture t;
    auto& window = *t.s.window;
    auto& lnf = *t.lnf;
    ASSERT_NE (lnf.GetPauseButton(), nullptr);
    ASSERT_NE (lnf.GetSettingsButton(), nullptr);
    ASSERT_NE (lnf.GetNetbookButton(), nullptr);
    EXPECT_EQ (window.getTitleBarHeight(), lnf.GetTitlebarHeight());
    EXPECT_EQ (window.m_pauseButton, lnf.GetPauseButton());
    ASSERT_TRUE (lnf.HasNetbookButtonOffset());

    // Adding again neither doubles the listener nor the child.
    const int children = window.getNumChildComponents();
    window.AddTitleBarButtons();
    EXPECT_EQ (window.getNumChildComponents(), children);

    const auto pause = lnf.GetPauseButton()->getBounds();
    const auto settings = lnf.GetSettingsButton()->getBounds();
    for (int contentWidth : { 1280, 960, 1600 })
    {
        const auto border = window.getBorderThickness();
        // setSize() takes the outer size, so the side borders are added to reach the wanted
        // content width: with 4 pixels on either side, 1280 becomes 1288.
        window.setSize (contentWidth + border.getLeftAndRight(), 600);
        for (auto* b : { lnf.GetPauseButton(), lnf.GetSettingsButton(), lnf.GetNetbookButton() })
        {
            EXPECT_EQ (b->getParentComponent(), &window);
            EXPECT_TRUE (b->isVisible());
        }
        // The offset counts from the content's right edge, so the button shifts by as much as the
        // width changes. An offset of -200, say, would give 1080, 760 and 1400 for the three
        // widths.
        EXPECT_EQ (lnf.GetNetbookButton()->getX(), contentWidth + lnf.GetNetbookButtonOffset()) << contentWidth;
        EXPECT_EQ (lnf.GetPauseButton()->getBounds(), pause);
        EXPECT_EQ (lnf.GetSettingsButton()->getBounds(), settings);
    }
    // At the design width the three sit side by side, clear of the window's own buttons.
    window.setSize (1280 + window.getBorderThickness().getLeftAndRight(), 600);
    // Read after the width is back at 1280, since the loop ended at 1600. The other two bounds
    // were taken before the loop, which has shown that they stay put.
    const auto netbook = lnf.GetNetbookButton()->getBounds();
    EXPECT_LE (pause.getRight(), settings.getX());
    EXPECT_LE (settings.getRight(), netbook.getX());
    for (int i = 0; i < window.getNumChildComponents(); ++i)
    {
        // Picks the window's remaining visible buttons from its direct children. They are compared
        // with the netbook button, the rightmost of the three; edges that merely touch do not
        // count as intersecting.
        if (auto* other = dynamic_cast<juce::Button*> (window.getChildComponent (i));
            other != nullptr && other != lnf.GetNetbookButton() && other != lnf.GetPauseButton()
            && other != lnf.GetSettingsButton() && other->isVisible())
        {
            EXPECT_FALSE (other->getBounds().intersects (netbook)) << other->getName();
        }
    }

    // The fixture's destructor makes this call a second time, so removal has to cope with buttons
    // that are already gone.
    window.RemoveTitleBarButtons();
    EXPECT_EQ (lnf.GetNetbookButton()->getParentComponent(), nullptr);
    EXPECT_EQ (window.m_pauseButton, nullptr);
}

TEST (MainWindowTitleBar, ButtonsPerformTheirCommandsAndTheConnectionReachesTheLook)
{
    TitleBarFixture t;
    auto& s = t.s;
    auto& lnf = *t.lnf;
    // The window holds a plain pointer to this local, which is destroyed before the fixture; the
    // pointer is therefore cleared at the end of the test.
    OstraCommandTarget target (&s.f.transport, &s.f.config, s.f.dm.get());
    target.SetShell (s.content->m_commandShell.get());
    s.window->m_commandTarget = &target;

    // triggerClick() only posts the click, so the message loop has to run before the command
    // arrives. The request then stays set, because no tick follows here to use it up.
    lnf.GetPauseButton()->triggerClick();
    EXPECT_TRUE (tk7test::RunMessageLoopUntil ([&] { return s.window->m_pauseRequested; }));
    // The settings button opens the preferences.
    lnf.GetSettingsButton()->triggerClick();
    EXPECT_TRUE (tk7test::RunMessageLoopUntil ([&] { return s.content->m_preferences->isVisible(); }));
    EXPECT_TRUE (target.m_unhandled.isEmpty());

    // The title bar shows the connection with the look's icons.
    EXPECT_FALSE (lnf.IsConnected());
    EXPECT_EQ (s.window->m_titleBarIcon, lnf.GetDisconnectedIcon());
    s.window->SetConnected (true);
    EXPECT_TRUE (lnf.IsConnected());
    EXPECT_EQ (s.window->m_titleBarIcon, lnf.GetConnectedIcon());
    s.window->SetConnected (false);
    EXPECT_FALSE (lnf.IsConnected());
    EXPECT_EQ (s.window->m_titleBarIcon, lnf.GetDisconnectedIcon());
    s.window->m_commandTarget = nullptr;
}

TEST (MainWindowTitleBar, TheAboutBoxCarriesTheLooksDialogLogo)
{
    TitleBarFixture t;
    auto& s = t.s;
    OstraCommandTarget target (&s.f.transport, &s.f.config, s.f.dm.get());
    target.SetShell (s.content->m_commandShell.get());
    s.window->m_commandTarget = &target;
    EXPECT_TRUE (target.Perform (Cmd::about));
    auto& box = *s.content->m_aboutBox;
    ASSERT_TRUE (box.isVisible());
    const auto& logo = t.lnf->GetGenericDialogSkin().logo;
    // Two null images compare equal, so without this check the comparison below would also pass
    // for a skin that has no logo.
    ASSERT_TRUE (logo.isValid());
    EXPECT_EQ (box.m_info.logoImage, logo);
    EXPECT_TRUE (box.m_info.invertLogo);
    EXPECT_FALSE (box.m_logoRect.isEmpty()) << "the logo takes its row";
    s.window->m_commandTarget = nullptr;
}

TEST (MainWindowTitleBar, PauseIsRefusedWithABubbleWhileAnyOfTheFifteenDialogsShows)
{
    TitleBarFixture t;
    auto& s = t.s;
    auto& lnf = *t.lnf;
    tk7test::TempFolder languages;
    LocalizedText texts;
    texts.SetLanguageFolder (languages.dir);
    texts.SetLanguage (1);
    texts.SetTables (kMessageKeyTable, kMessageTextTable);
    const auto refusal = texts.GetText (105);
    // Pins down that entry 105 is the refusal. A wrong entry would otherwise go unnoticed, as the
    // bubble is later compared with whatever was read here.
    ASSERT_TRUE (refusal.startsWith ("Communications can only be paused"));
    tk7test::FolderConfiguration folders;
    folders.library = languages.dir.getChildFile ("library");
    TK7BlockLibraryManager library;
    library.SetConfiguration (&folders);
    // A content built from the shipped skin, with the window's texts, as the application builds it.
    struct SkinnedContent
    {
        SkinnedContent (tk7test::ShellFixture& shell, SkinManager& skin, LocalizedText& texts, juce::LookAndFeel& look)
            : s (shell), lnf (look)
        {
            // The content's constructor is given nothing but the window, so the skin and the texts
            // have to be set on the window first.
            s.window->m_skinManager = &skin;
            s.window->m_localizedText = &texts;
            content = std::make_unique<MainContentComponent> (s.window.get());
            s.window->SetContent (content.get());
        }
        ~SkinnedContent()
        {
            s.window->m_commandTarget = nullptr;
            // The shell's own content goes back in before the skinned one is deleted, so the
            // window is not left pointing at a deleted component. Texts and skin are taken away
            // only after the content made with them is gone.
            s.window->SetContent (s.content.get());
            content.reset();
            s.window->m_localizedText = nullptr;
            s.window->m_skinManager = nullptr;
            s.window->setLookAndFeel (&lnf); // the manager gave the window its own look while it showed
        }
        tk7test::ShellFixture& s;
        juce::LookAndFeel& lnf;
        std::unique_ptr<MainContentComponent> content;
    } skinned (s, t.skin, texts, lnf);
    auto& content = skinned.content;
    // The library-save dialog comes with the application's block library, which
    // this shell has not: it is made here as the content makes it.
    if (content->m_libraryDialog == nullptr)
    {
        content->m_libraryDialog = std::make_unique<BlockLibrarySaveDlg> (t.skin, library);
        // addChildComponent() leaves the child hidden, which matters: a dialog showing from the
        // start would make the other dialogs' refusals prove nothing.
        content->addChildComponent (*content->m_libraryDialog, -1);
    }
    OstraCommandTarget target (&s.f.transport, &s.f.config, s.f.dm.get());
    target.SetShell (content->m_commandShell.get());
    s.window->m_commandTarget = &target;
    // A unit on the ports: the manager closes on every tick while none is there.
    tk7sim::SimulatedUnit unit;
    tk7sim::LoopbackUnit endpoint (unit, "TK7 Pause Loopback");
    // Declared after the unit and its endpoint, so it is destroyed before them: the transport
    // disconnects while the ports still exist, even when an ASSERT_ leaves the test early.
    struct Unplug
    {
        ~Unplug() { transport.Disconnect(); }
        MidiProcessing& transport;
    } unplug { s.f.transport };
    s.f.transport.RefreshDeviceLists (false, false);
    ASSERT_TRUE (s.f.transport.ConnectByNames ("TK7 Pause Loopback", "TK7 Pause Loopback", false));
    for (int i = 0; i < 100 && ! s.window->m_connected; ++i)
        s.Tick();
    ASSERT_TRUE (s.window->m_connected);

    // A press has two stages. The click, delivered by the message loop, only sets the request; the
    // tick after it decides whether to pause and clears the request, so callers can check the
    // outcome at once.
    const auto pressPause = [&] {
        lnf.GetPauseButton()->triggerClick();
        EXPECT_TRUE (tk7test::RunMessageLoopUntil ([&] { return s.window->m_pauseRequested; }));
        s.Tick();
    };
    auto& c = *content;
    const std::pair<const char*, juce::Component*> dialogs[] = {
        { "picker", c.m_pickerWindow.get() },       { "preferences", c.m_preferences.get() },
        { "tuner", c.m_tuner.get() },               { "modifier", c.m_modifierDialog.get() },
        { "sequencer", c.m_sequencer.get() },       { "manager", c.m_manager.get() },
        { "browser scan", c.m_browserDialog.get() }, { "library save", c.m_libraryDialog.get() },
        { "PB devices", c.m_pbDevices.get() },      { "PB settings", c.m_pbConfig.get() },
        { "PB CS MIDI", c.m_pbCsMidi.get() },       { "PB layout links", c.m_pbLayoutLinks.get() },
        { "bundle export", c.m_bundleExport.get() }, { "bundle import", c.m_bundleImport.get() },
        { "songs", c.m_songSetList.get() },
    };
    auto& bubble = *c.m_bubbleMessage;
    for (const auto& [name, dialog] : dialogs)
    {
        ASSERT_NE (dialog, nullptr) << name;
        // One dialog shows at a time, so each has to cause the refusal by itself. The bubble is
        // hidden before the press, or the one from the previous round could pass for this round's.
        dialog->setVisible (true);
        bubble.setVisible (false);
        pressPause();
        EXPECT_FALSE (s.window->m_pauseRequested) << name; // the request is used up
        EXPECT_FALSE (s.f.transport.IsCommPaused()) << name;
        EXPECT_FALSE (s.window->m_pausedComm->isVisible()) << name;
        EXPECT_TRUE (bubble.isVisible()) << name;
        EXPECT_EQ (bubble.m_text, refusal) << name;
        dialog->setVisible (false);
    }

    // With every dialog closed the same press pauses. (The unit goes first: the
    // identification it started would hold a pause until its step is done.)
    s.f.transport.Disconnect();
    s.Tick();
    bubble.setVisible (false);
    pressPause();
    EXPECT_TRUE (s.f.transport.IsCommPaused());
    EXPECT_TRUE (s.window->m_pausedComm->isVisible());
    EXPECT_FALSE (bubble.isVisible());
}
