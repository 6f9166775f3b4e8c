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
#include "support/Screenshot.h"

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

    // Store: the picker takes slot 5 and the unit holds the preset there.
    Notice (KorChangeDetailsComponent::noticeSaveToDevice);
    ASSERT_TRUE (WaitFor ([&] { return d.GetPicker()->isVisible(); }));
    d.GetPicker()->SetResult (PickerWindow::resultChosen, { 5 });
    d.changeListenerCallback (d.GetPicker());
    ASSERT_TRUE (WaitFor ([&] {
        bool stored = false;
        unit.WithState ([&] (tk7sim::UnitState& s) {
            stored = std::find (s.writtenPresets.begin(), s.writtenPresets.end(), 5) != s.writtenPresets.end()
                     && s.presetData[5] == s.editBuffer;   // the same file as the audition's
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
