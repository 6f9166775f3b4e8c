// The exchange in the running editor against the simulated unit and the
// loopback exchange service: command 1310 opens the window, a search pages
// the recorded results, an auditioned preset lands in the unit's edit buffer,
// a stored one in the picked slot, and an auditioned cab in scratchpad 3.
#include "ApplicationFixture.h"
#include "app/MainAppWindow.h"
#include "app/MainContentComponent.h"
#include "commands/CommandTables.h"
#include "commands/OstraCommandTarget.h"
#include "exchange/KorChangeWindow.h"
#include "exchange/Z7KorChangeDlg.h"
#include "sim/ExchangeCorpus.h"
#include "support/HttpsTestService.h"
#include "support/MessageLoop.h"
#include "support/PeerMouse.h"
#include "support/Screenshot.h"
#include "widgets/ORNLabelComponent.h"
#include "widgets/ORNPaintedButton.h"

#include <gtest/gtest.h>

using namespace KorChangeProtocol;

class ExchangeEndToEnd : public tk7test::ApplicationEndToEnd
{
protected:
    bool WaitFor (std::function<bool()> done) { return tk7test::RunMessageLoopUntil (std::move (done), 60000); }

    /** The settings name the loopback service and its test CA. */
    void NameTheService (const tk7test::HttpsTestService& service)
    {
        auto settings = juce::parseXML (tk7test::AppSettingsFile());
        ASSERT_NE (settings, nullptr);
        for (const auto& [key, value] : { std::pair<const char*, juce::String> { "KORCHANGE_ORIGIN", service.Url ("/") },
                                          { "HTTPS_CA_FILE", tk7test::HttpsTestService::CaFile().getFullPathName() } })
        {
            auto* e = settings->createNewChildElement ("VALUE");
            e->setAttribute ("name", key);
            e->setAttribute ("val", value);
        }
        ASSERT_TRUE (settings->writeTo (tk7test::AppSettingsFile()));
    }
    Z7KorChangeDlg* Dialog()
    {
        auto* window = Window().m_korChangeWindow;
        return window != nullptr ? dynamic_cast<Z7KorChangeDlg*> (window->GetDialog()) : nullptr;
    }
    bool ControlsOn() { return Dialog()->Widget ("btnSearch")->isEnabled(); }
    void Notice (int reason) { Dialog()->Details()->SetChangeNotice (reason); }

    /** Starts the service and the editor and opens the exchange with command 1310. */
    void OpenWithService (const tk7test::HttpsTestService& service)
    {
        NameTheService (service);
        ASSERT_TRUE (Start());
        ASSERT_TRUE (WaitFor ([&] { return Identified() && Dm().operationQueue.isEmpty(); }));
        Reopen();
    }
    void Reopen()
    {
        app->m_singletons.m_commandTarget->Perform (Cmd::korChange);
        ASSERT_TRUE (WaitFor ([&] { return Window().m_korChangeWindow != nullptr && Window().m_korChangeWindow->isVisible(); }));
    }
    bool Open() { return Window().m_korChangeWindow->isVisible(); }

    /** A press and release of the left button at a point of a component, through its window. */
    static void ClickAt (juce::Component& c, juce::Point<int> local)
    {
        auto* peer = c.getPeer();
        ASSERT_NE (peer, nullptr);
        const auto at = peer->globalToLocal (c.localPointToGlobal (local).toFloat());
        for (auto mods : { juce::ModifierKeys(), juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), juce::ModifierKeys() })
            tk7test::SendPeerMouse (*peer, at, mods);
    }
    static void ClickOn (juce::Component& c) { ClickAt (c, c.getLocalBounds().getCentre()); }
    void ClickRow (int row)
    {
        auto& table = *Dialog()->ActiveTable();
        ClickAt (table, table.getRowPosition (row, true).getCentre());
    }
    void Key (const juce::KeyPress& key)
    {
        auto* peer = Window().m_korChangeWindow->getPeer();
        ASSERT_NE (peer, nullptr);
        peer->handleKeyPress (key);
    }
    /** The third line of the details pane: the artist of a preset, the type of a cab. */
    juce::String ThirdLine() { return Dialog()->Details()->m_labelArtist->getText(); }
    /** The cab held in a unit slot, read from its header bytes ("" when empty). */
    juce::String CabName (int number)
    {
        std::string cab;
        unit.WithState ([&] (tk7sim::UnitState& s) {
            const auto it = s.cabData.find (number);
            if (it == s.cabData.end())
                return;
            for (size_t i = 0; i < 31 && i / 4 < it->second.size(); ++i)
                cab += (char) ((it->second[i / 4] >> (8 * (i % 4))) & 0xFF);
        });
        return juce::String (cab.c_str()).trim();
    }
    /** The name of a preset row as the edit buffer holds it (32 characters). */
    juce::String PresetRowName (int row) { return Dialog()->SearchState().Rows (kindPresets)[(size_t) row].name.substring (0, 32).trim(); }
    juce::String EditBufferName()
    {
        std::string edited;
        unit.WithState ([&] (tk7sim::UnitState& s) { edited = s.editBufferName; });
        return juce::String (edited).trim();
    }
};

TEST_F (ExchangeEndToEnd, SearchPageAuditionStoreAndCabIntoScratchpad3)
{
    juce::TemporaryFile root;
    ASSERT_TRUE (tk7sim::WriteExchangeCorpus (root.getFile()));
    tk7test::HttpsTestService service (tk7test::ServiceCertificate::trusted, root.getFile());
    ASSERT_TRUE (service.IsRunning()) << service.Error();
    NameTheService (service);
    ASSERT_TRUE (Start());
    ASSERT_TRUE (WaitFor ([&] { return Identified() && Dm().operationQueue.isEmpty(); }));

    app->m_singletons.m_commandTarget->Perform (Cmd::korChange);
    ASSERT_TRUE (WaitFor ([&] { return Window().m_korChangeWindow != nullptr && Window().m_korChangeWindow->isVisible(); }));
    auto& d = *Dialog();
    EXPECT_EQ (d.SearchState().Total (kindPresets), tk7sim::kExchangePresetCount);
    EXPECT_EQ (d.SearchState().Total (kindCabs), tk7sim::kExchangeCabCount);

    // Page 2 through NEXT on the last row of page 1.
    d.ActiveTable()->selectRow (14);
    ASSERT_TRUE (WaitFor ([&] { return d.Details()->GetPositionText() == "15 of 40"; }));
    Notice (KorChangeDetailsComponent::noticeNext);
    ASSERT_TRUE (WaitFor ([&] { return d.Details()->GetPositionText() == "16 of 40"; }));
    tk7test::SaveScreenshot (*Window().m_korChangeWindow, "exchange-end-to-end");

    // Audition: the preset reaches the edit buffer and the controls come back.
    Notice (KorChangeDetailsComponent::noticeAudition);
    ASSERT_TRUE (WaitFor ([&] { return ! ControlsOn(); }));
    ASSERT_TRUE (WaitFor ([&] { return ControlsOn(); }));
    std::string edited;
    unit.WithState ([&] (tk7sim::UnitState& s) { edited = s.editBufferName; });
    EXPECT_EQ (juce::String (edited).trim(), tk7sim::ExchangePresetName (15).substring (0, juce::jmin (32, (int) edited.size())).trim());

    // Store: the picker takes preset 130 (bank 1, slot 2) and the unit holds the preset there.
    Notice (KorChangeDetailsComponent::noticeSaveToDevice);
    ASSERT_TRUE (WaitFor ([&] { return d.GetPicker()->isVisible(); }));
    const auto audition = unit.WithState ([] (tk7sim::UnitState& s) { return s.editBuffer; });
    d.GetPicker()->SetResult (PickerWindow::resultChosen, { 130 });
    d.changeListenerCallback (d.GetPicker());
    ASSERT_TRUE (WaitFor ([&] {
        bool stored = false;
        unit.WithState ([&] (tk7sim::UnitState& s) {
            stored = std::find (s.writtenPresets.begin(), s.writtenPresets.end(), 130) != s.writtenPresets.end()
                     && s.presetData[130] == audition;   // the same file as the audition's
        });
        return stored;
    }));

    // A cab auditioned into scratchpad 3 (bank 4, slot 2).
    d.SwitchTab (d.Widget ("labelTabOverlayCab"));
    d.ActiveTable()->selectRow (0);
    ASSERT_TRUE (WaitFor ([&] { return d.Details()->GetPositionText() == "1 of 23"; }));
    d.Details()->m_auditionTarget = 2;
    Notice (KorChangeDetailsComponent::noticeAudition);
    ASSERT_TRUE (WaitFor ([&] { return Dm().opImportUserCab.active; }));
    ASSERT_TRUE (WaitFor ([&] { return ! Dm().opImportUserCab.active && ControlsOn(); }));
    EXPECT_EQ (Dm().opImportUserCab.result, OPERATION_DONE);
    std::string cab;
    unit.WithState ([&] (tk7sim::UnitState& s) {
        // The name is in the header bytes of the cab the unit now holds there.
        const auto& words = s.cabData[4 * 1024 + 2];
        for (size_t i = 0; i < 31 && i / 4 < words.size(); ++i)
            cab += (char) ((words[i / 4] >> (8 * (i % 4))) & 0xFF);
    });
    juce::String written;
    unit.WithState ([&] (tk7sim::UnitState& s) {
        for (const auto& [number, words] : s.cabData)
            written << number << ":" << (int) words.size() << " ";
    });
    EXPECT_EQ (juce::String (cab).trim(), juce::String ("Iron 1x12"))
        << written << " result " << Dm().opImportUserCab.result << " rows " << (int) d.SearchState().Rows (kindCabs).size()
        << " tab " << d.SearchState().m_currentTab << " target " << d.Details()->m_auditionTarget;

    int counts = 0;
    for (const auto& r : service.Requests())
        counts += r.path == "/kor-edit/dl-count.php" ? 1 : 0;
    EXPECT_EQ (counts, 3);
    Window().m_korChangeWindow->closeButtonPressed();
}

TEST_F (ExchangeEndToEnd, ClosedDuringAnAuditionItOpensAgainWithWorkingControls)
{
    juce::TemporaryFile root;
    ASSERT_TRUE (tk7sim::WriteExchangeCorpus (root.getFile()));
    tk7test::HttpsTestService service (tk7test::ServiceCertificate::trusted, root.getFile());
    ASSERT_TRUE (service.IsRunning()) << service.Error();
    OpenWithService (service);
    auto& d = *Dialog();
    auto& window = *Window().m_korChangeWindow;

    // A preset audition, and the title bar's close button while its paste runs.
    ClickRow (3);
    ASSERT_TRUE (WaitFor ([&] { return d.Details()->GetPositionText() == "4 of 40"; }));
    ClickOn (*d.Details()->m_btnAudition);
    ASSERT_TRUE (WaitFor ([&] { return ! ControlsOn(); }));
    ASSERT_TRUE (Dm().opPastePreset.active) << "the paste ended before the window could close";
    ASSERT_NE (window.getCloseButton(), nullptr);
    ClickOn (*window.getCloseButton());
    ASSERT_TRUE (WaitFor ([&] { return ! Open(); }));
    // The paste ends while the window is closed.
    ASSERT_TRUE (WaitFor ([&] { return ! Dm().opPastePreset.active; }));
    EXPECT_EQ (Dm().opPastePreset.result, OPERATION_DONE);
    EXPECT_EQ (EditBufferName(), PresetRowName (3));

    Reopen();
    ASSERT_TRUE (WaitFor ([&] { return ControlsOn(); })) << "the controls stayed off after the close";
    EXPECT_FALSE (d.Widget ("labelTableListBoxHeaderOverlay")->isVisible());
    // They work: another row auditioned reaches the edit buffer.
    ClickRow (5);
    ASSERT_TRUE (WaitFor ([&] { return d.Details()->GetPositionText() == "6 of 40"; }));
    ClickOn (*d.Details()->m_btnAudition);
    ASSERT_TRUE (WaitFor ([&] { return EditBufferName() == PresetRowName (5); }));
    ASSERT_TRUE (WaitFor ([&] { return ControlsOn(); }));

    // A cab audition, and Escape while its import runs.
    ClickOn (*d.Widget ("labelTabOverlayCab"));
    ASSERT_TRUE (WaitFor ([&] { return ThirdLine().startsWith ("Type: "); }));
    ClickRow (0);
    ClickOn (*d.Details()->m_btnAudition);
    ASSERT_TRUE (WaitFor ([&] { return ! ControlsOn(); }));
    ASSERT_TRUE (Dm().opImportUserCab.active) << "the import ended before the window could close";
    // Escape goes to the dialog once it has the focus (a click on its background).
    ClickAt (d, { 4, d.getHeight() - 4 });
    ASSERT_TRUE (d.hasKeyboardFocus (true));
    Key (juce::KeyPress (juce::KeyPress::escapeKey));
    ASSERT_TRUE (WaitFor ([&] { return ! Open(); }));
    ASSERT_TRUE (WaitFor ([&] { return ! Dm().opImportUserCab.active; }));
    EXPECT_EQ (Dm().opImportUserCab.result, OPERATION_DONE);
    EXPECT_EQ (CabName (4 * 1024), juce::String ("Iron 1x12"));

    Reopen();
    ASSERT_TRUE (WaitFor ([&] { return ControlsOn(); })) << "the controls stayed off after the close";
    // The next cab goes to the scratchpad as well.
    ClickRow (1);
    ASSERT_TRUE (WaitFor ([&] { return d.Details()->GetPositionText() == "2 of 23"; }));
    const auto second = d.SearchState().Rows (kindCabs)[1].name;
    ClickOn (*d.Details()->m_btnAudition);
    ASSERT_TRUE (WaitFor ([&] { return CabName (4 * 1024) == second.substring (0, 31).trim(); })) << second;
    ASSERT_TRUE (WaitFor ([&] { return ControlsOn(); }));
    window.closeButtonPressed();
}

TEST_F (ExchangeEndToEnd, AfterADisconnectOnTheCabsTabItOpensOnThePresetsTab)
{
    juce::TemporaryFile root;
    ASSERT_TRUE (tk7sim::WriteExchangeCorpus (root.getFile()));
    tk7test::HttpsTestService service (tk7test::ServiceCertificate::trusted, root.getFile());
    ASSERT_TRUE (service.IsRunning()) << service.Error();
    OpenWithService (service);
    auto& d = *Dialog();
    ClickOn (*d.Widget ("labelTabOverlayCab"));
    ASSERT_TRUE (WaitFor ([&] { return ThirdLine().startsWith ("Type: "); }));
    ClickRow (2);
    ASSERT_TRUE (WaitFor ([&] { return d.Details()->GetPositionText() == "3 of 23"; }));

    endpoint->Unplug();
    ASSERT_TRUE (WaitFor ([&] { return ! Window().m_connected && ! Open(); }));
    ASSERT_TRUE (endpoint->PlugIn());
    ASSERT_TRUE (WaitFor ([&] { return Identified() && Dm().operationQueue.isEmpty(); }));
    Reopen();

    // The presets tab, its table and its details, as at the first opening.
    ASSERT_TRUE (WaitFor ([&] { return d.Details()->GetPositionText() == "1 of 40"; }));
    EXPECT_TRUE (d.Widget ("tabPreset")->isVisible());
    EXPECT_FALSE (d.Widget ("tabCab")->isVisible());
    EXPECT_TRUE (d.Table (kindPresets)->isVisible());
    EXPECT_FALSE (d.Table (kindCabs)->isVisible());
    EXPECT_FALSE (d.Details()->m_btnAuditionTo->isVisible());
    EXPECT_EQ (d.Details()->m_labelName->getText(), d.SearchState().Rows (kindPresets)[0].name);
    EXPECT_TRUE (ThirdLine().startsWith ("Band/Artist/Player: ")) << ThirdLine();
    tk7test::SaveScreenshot (*Window().m_korChangeWindow, "exchange-after-reconnect");

    // A preset audition takes the preset shown.
    ClickRow (1);
    ASSERT_TRUE (WaitFor ([&] { return d.Details()->GetPositionText() == "2 of 40"; }));
    ClickOn (*d.Details()->m_btnAudition);
    ASSERT_TRUE (WaitFor ([&] { return EditBufferName() == PresetRowName (1); }));
    ASSERT_TRUE (WaitFor ([&] { return ControlsOn(); }));

    // The cabs tab answers its click again, and its audition takes the cab shown.
    ClickOn (*d.Widget ("labelTabOverlayCab"));
    ASSERT_TRUE (WaitFor ([&] { return ThirdLine().startsWith ("Type: "); }));
    EXPECT_TRUE (d.Table (kindCabs)->isVisible());
    EXPECT_FALSE (d.Table (kindPresets)->isVisible());
    ClickRow (1);
    ASSERT_TRUE (WaitFor ([&] { return d.Details()->GetPositionText() == "2 of 23"; }));
    const auto cab = d.SearchState().Rows (kindCabs)[1].name;
    EXPECT_EQ (d.Details()->m_labelName->getText(), cab);
    ClickOn (*d.Details()->m_btnAudition);
    ASSERT_TRUE (WaitFor ([&] { return CabName (4 * 1024) == cab.substring (0, 31).trim(); })) << cab;
    Window().m_korChangeWindow->closeButtonPressed();
}

TEST_F (ExchangeEndToEnd, EscapeWhileTypingASearchEndsTheTypingOnly)
{
    juce::TemporaryFile root;
    ASSERT_TRUE (tk7sim::WriteExchangeCorpus (root.getFile()));
    tk7test::HttpsTestService service (tk7test::ServiceCertificate::trusted, root.getFile());
    ASSERT_TRUE (service.IsRunning()) << service.Error();
    OpenWithService (service);
    auto& d = *Dialog();
    auto* label = d.WidgetAs<juce::Label> ("labelSearchText");
    auto* editor = d.WidgetAs<juce::TextEditor> ("editSearchTerms");
    ASSERT_NE (label, nullptr);
    ASSERT_NE (editor, nullptr);

    for (auto* terms : { "Iron", "Clean" })
    {
        ClickOn (*label);
        ASSERT_TRUE (editor->isVisible());
        ASSERT_TRUE (editor->hasKeyboardFocus (false));
        editor->selectAll();
        for (auto c : juce::String (terms))
            Key (juce::KeyPress (juce::CharacterFunctions::toUpperCase (c), 0, c));
        EXPECT_EQ (editor->getText(), juce::String (terms));
        Key (juce::KeyPress (juce::KeyPress::escapeKey));
        ASSERT_TRUE (tk7test::DeliverPostedMessages());
        EXPECT_TRUE (Open()) << "Escape in the search field closed the window";
        EXPECT_FALSE (editor->isVisible());
        EXPECT_TRUE (label->isVisible());
        EXPECT_EQ (label->getText(), juce::String (terms));
    }

    // Escape outside the field still closes the window.
    ClickAt (d, { 4, d.getHeight() - 4 });
    ASSERT_TRUE (d.hasKeyboardFocus (true));
    Key (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_TRUE (WaitFor ([&] { return ! Open(); }));
}
