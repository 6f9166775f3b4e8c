// The exchange dialog from the editor's skin against the loopback service:
// the first Show's searches, the search row, paging with previous and next,
// results per page, filters on focus loss, tabs, auditions that disable the
// controls, save to disk, and the picture a player sees.
#include "exchange/KorChange.h"

#include "ExchangeTestSupport.h"
#include "sim/ExchangeCorpus.h"
#include "skin/GlobalConfiguration.h"
#include "support/FrameworkMenus.h"
#include "support/HttpsTestService.h"
#include "support/MessageLoop.h"
#include "support/RecordingDialogs.h"
#include "support/Screenshot.h"
#include "support/WidgetGallery.h"
#include "widgets/ORNPaginationComponent.h"
#include "widgets/ORNPaintedButton.h"

#include <gtest/gtest.h>

using namespace KorChangeProtocol;
using tk7test::HttpsTestService;
using exchangetest::FormValue;

namespace
{

/** The dialog with the unit's side recorded. */
struct RecordingExchange : KorChange
{
    using KorChange::KorChange;
    struct Sent
    {
        int kind;
        bool audition;
        int target;
        size_t bytes;
    };
    std::vector<Sent> sent;
    void SendPresetToUnit (const juce::MemoryBlock& data, bool audition) override { sent.push_back ({ kindPresets, audition, 0, data.getSize() }); }
    void SendCabToUnit (const juce::MemoryBlock& data, bool audition, uint16_t target) override
    {
        sent.push_back ({ kindCabs, audition, target, data.getSize() });
    }
};

struct Fixture
{
    juce::TemporaryFile root;
    tk7test::EditorSkin skin;
    tk7test::FrameworkMenus dialogs;
    GlobalConfiguration configuration { {}, {}, {} };
    std::unique_ptr<HttpsTestService> service;
    std::unique_ptr<KorChangeClient> client;
    std::unique_ptr<RecordingExchange> dialog;

    Fixture()
    {
        EXPECT_TRUE (tk7sim::WriteExchangeCorpus (root.getFile()));
        service = std::make_unique<HttpsTestService> (tk7test::ServiceCertificate::trusted, root.getFile());
        client = std::make_unique<KorChangeClient> (service->Url ("/"), HttpsTestService::CaFile().getFullPathName());
        dialog = std::make_unique<RecordingExchange> (*client, &skin.skin, &configuration);
        dialog->SearchState().m_productModelId = 17;   // the corpus's presets are the TK7's
    }
    std::vector<juce::String> SearchTypes() const
    {
        std::vector<juce::String> types;
        for (const auto& r : service->Requests())
            if (r.path == "/kor-edit/search2.php")
                types.push_back (FormValue (r.body, "searchType") + ":" + FormValue (r.body, "pageNumber"));
        return types;
    }
    void Notice (int reason)
    {
        dialog->Details()->SetChangeNotice (reason);
        ASSERT_TRUE (tk7test::DeliverPostedMessages());
    }
    int Row() const { return dialog->ActiveTable()->getSelectedRow (0); }

    /** The service's presets from now on: the corpus's first `count`, cycled (with ids of their own) past 40. */
    void ServePresets (int count)
    {
        const auto file = root.getFile().getChildFile (tk7sim::kExchangeCorpusFile);
        auto corpus = juce::JSON::parse (file);
        const auto* all = corpus["presets"].getArray();
        ASSERT_NE (all, nullptr);
        juce::Array<juce::var> presets;
        for (int i = 0; i < count; ++i)
        {
            auto copy = (*all)[i % tk7sim::kExchangePresetCount].clone();
            copy.getDynamicObject()->setProperty ("id", 1000 + i);
            presets.add (copy);
        }
        corpus.getDynamicObject()->setProperty ("presets", presets);
        ASSERT_TRUE (file.replaceWithText (juce::JSON::toString (corpus)));
    }

    /** Each time the dialog shows or hides the wait cursor: which, and what the details and the bar showed then. */
    struct Cursor
    {
        bool on;
        juce::String position;
        int barPage, pageCount, row;
    };
    std::vector<Cursor> cursor;
    void RecordCursor()
    {
        dialog->m_showWaitCursor = [this] (bool on) {
            const auto* bar = dialog->Pagination();
            cursor.push_back ({ on, dialog->Details()->GetPositionText(), bar->m_currentPage, bar->m_pageCount, Row() });
        };
    }
};
} // namespace

TEST (KorChangeDialog, FirstShowSearchesCabsThenPresetsOnce)
{
    Fixture f;
    ASSERT_TRUE (f.service->IsRunning()) << f.service->Error();
    auto& d = *f.dialog;
    EXPECT_EQ (d.GetSkinBounds(), juce::Rectangle<int> (0, 0, 1024, 646));
    EXPECT_FALSE (d.isVisible());
    d.m_productModelIds = { 16, 17, 18 };
    d.Show (nullptr, 4, 0);
    ASSERT_TRUE (tk7test::DeliverPostedMessages());
    EXPECT_EQ (f.SearchTypes(), (std::vector<juce::String> { "cab:1", "preset:1" }));
    EXPECT_TRUE (d.isVisible() && d.isEnabled());
    EXPECT_EQ (d.WidgetAs<juce::Label> ("labelTabNumPresets")->getText(), juce::String ("(40)"));
    EXPECT_EQ (d.WidgetAs<juce::Label> ("labelTabNumCabs")->getText(), juce::String ("(23)"));
    EXPECT_EQ (d.Details()->GetPositionText(), juce::String ("1 of 40"));
    EXPECT_TRUE (d.Pagination()->isVisible());
    EXPECT_EQ (d.Pagination()->m_pageCount, 3);
    d.Show (nullptr, 4, 0);
    EXPECT_EQ (f.SearchTypes().size(), 2u);   // a second Show only shows

    const auto picture = tk7test::SaveScreenshot (d, "exchange-presets");
    EXPECT_TRUE (tk7test::HasInk (picture, tk7test::AreaIn (d, *d.Widget ("labelTabPresets"))));
    EXPECT_TRUE (tk7test::HasInk (picture, { 70, 141, 180, 20 }));   // the first result's name
    EXPECT_TRUE (tk7test::HasInk (picture, tk7test::AreaIn (d, *d.Details()->m_labelName)));
    EXPECT_GT (tk7test::ShareNear (picture, { 300, 400, 300, 10 }, juce::Colour (0xFFE9EAEA), 12)
                   + tk7test::ShareNear (picture, { 300, 400, 300, 10 }, juce::Colour (0xFFDBDEE3), 12),
               0.5f);
}

TEST (KorChangeDialog, PagingPreviousNextAndResultsPerPage)
{
    Fixture f;
    ASSERT_TRUE (f.service->IsRunning());
    auto& d = *f.dialog;
    d.Show (nullptr, 4, 0);
    ASSERT_TRUE (tk7test::DeliverPostedMessages());

    // Previous on the first row of page 1 does nothing.
    const auto searches = f.SearchTypes().size();
    f.Notice (KorChangeDetailsComponent::noticePrevious);
    EXPECT_EQ (f.SearchTypes().size(), searches);
    EXPECT_EQ (f.Row(), 0);

    // Next on the last row of page 1 loads page 2; previous on its first row loads page 1 at its last row.
    d.ActiveTable()->selectRow (14);
    ASSERT_TRUE (tk7test::DeliverPostedMessages());
    f.Notice (KorChangeDetailsComponent::noticeNext);
    EXPECT_EQ (f.SearchTypes().back(), juce::String ("preset:2"));
    EXPECT_EQ (f.Row(), 0);
    EXPECT_EQ (d.Details()->GetPositionText(), juce::String ("16 of 40"));
    f.Notice (KorChangeDetailsComponent::noticePrevious);
    EXPECT_EQ (f.SearchTypes().back(), juce::String ("preset:1"));
    EXPECT_EQ (f.Row(), 14);

    // On the last page, next on its last result does nothing.
    d.Search (3, 0, true);
    d.Pagination()->m_currentPage = 3;   // where a click on its "3" leaves the bar
    d.ActiveTable()->selectRow (9);
    ASSERT_TRUE (tk7test::DeliverPostedMessages());
    const auto before = f.SearchTypes().size();
    f.Notice (KorChangeDetailsComponent::noticeNext);
    EXPECT_EQ (f.SearchTypes().size(), before);

    // The 37th result at 15 per page (page 3, seventh row); 30 per page shows page 2, seventh row.
    d.ActiveTable()->selectRow (6);
    ASSERT_TRUE (tk7test::DeliverPostedMessages());
    f.dialogs.menuAnswers = { 30 };
    d.ChooseResultsPerPage();
    EXPECT_EQ (f.SearchTypes().back(), juce::String ("preset:2"));
    EXPECT_EQ (f.Row(), 6);
    EXPECT_EQ (d.Details()->GetPositionText(), juce::String ("37 of 40"));

    // All: "All" and the mark, itemsPerPage 0, no page bar; the bar stays hidden across tab switches.
    f.dialogs.menuAnswers = { kAllResults };
    d.ChooseResultsPerPage();
    EXPECT_EQ (FormValue (f.service->Requests().back().body, "itemsPerPage"), juce::String ("0"));
    EXPECT_EQ (d.WidgetAs<ORNPaintedButton> ("btnResultsPerPage")->GetParamName(),
               "All  " + juce::String::charToString ((juce::juce_wchar) 0x00D6));
    EXPECT_FALSE (d.Pagination()->isVisible());
    d.SwitchTab (d.Widget ("labelTabOverlayCab"));
    EXPECT_TRUE (d.Pagination()->isVisible());   // cabs: 23 at 15
    d.SwitchTab (d.Widget ("labelTabOverlayPreset"));
    EXPECT_FALSE (d.Pagination()->isVisible());
}

TEST (KorChangeDialog, SearchRowFilterAndTabs)
{
    Fixture f;
    ASSERT_TRUE (f.service->IsRunning());
    auto& d = *f.dialog;
    d.Show (nullptr, 4, 0);
    ASSERT_TRUE (tk7test::DeliverPostedMessages());
    d.addToDesktop (0);
    d.setVisible (true);

    // "Genre" then Return searches both kinds, the current tab's last, with field 5.
    f.dialogs.menuAnswers = { 6 };
    d.ChooseSearchField();
    EXPECT_EQ (d.WidgetAs<juce::Label> ("labelSearchFields")->getText(), juce::String ("Genre"));
    auto* terms = d.WidgetAs<juce::TextEditor> ("editSearchTerms");
    terms->setText ("jazz");
    const auto before = d.Details()->m_labelName->getText();
    d.textEditorReturnKeyPressed (*terms);
    // The first row stays selected and the details follow its new result.
    ASSERT_TRUE (tk7test::DeliverPostedMessages());
    ASSERT_EQ (f.Row(), 0);
    ASSERT_NE (d.SearchState().RowAt (kindPresets, 0), nullptr);
    EXPECT_EQ (d.Details()->m_labelName->getText(), d.SearchState().RowAt (kindPresets, 0)->name);
    EXPECT_NE (d.Details()->m_labelName->getText(), before);
    const auto log = f.service->Requests();
    EXPECT_EQ (FormValue (log[log.size() - 2].body, "searchType"), juce::String ("cab"));
    EXPECT_EQ (FormValue (log.back().body, "searchType"), juce::String ("preset"));
    EXPECT_EQ (FormValue (log.back().body, "field"), juce::String ("5"));
    EXPECT_EQ (d.WidgetAs<juce::Label> ("labelTabNumPresets")->getText(), juce::String ("(5)"));
    EXPECT_EQ (d.WidgetAs<juce::Label> ("labelSearchText")->getText(), juce::String ("jazz"));

    // A changed filter is searched when the field loses focus, the same text again is not.
    auto* filter = d.WidgetAs<juce::TextEditor> ("editFilterTerms");
    filter->setText ("Glass");
    d.textEditorFocusLost (*filter);
    const auto afterFilter = f.service->Requests().size();
    EXPECT_EQ (FormValue (f.service->Requests().back().body, "filterText"), juce::String ("Glass"));
    d.textEditorFocusLost (*filter);
    EXPECT_EQ (f.service->Requests().size(), afterFilter);

    // A click on the current tab does nothing; the cabs tab shows the target controls and hides products.
    d.SwitchTab (d.Widget ("labelTabOverlayPreset"));
    EXPECT_EQ (d.SearchState().m_currentTab, 0);
    d.SwitchTab (d.Widget ("labelTabOverlayCab"));
    EXPECT_EQ (d.SearchState().m_currentTab, 1);
    EXPECT_EQ (d.ActiveTable(), d.Table (kindCabs));
    EXPECT_TRUE (d.Details()->m_btnAuditionTo->isVisible());
    EXPECT_FALSE (d.Widget ("labelSearchProducts")->isVisible());
    const auto cabs = tk7test::SaveScreenshot (d, "exchange-cabs");
    EXPECT_TRUE (tk7test::HasInk (cabs, tk7test::AreaIn (d, *d.Details()->m_btnAuditionTo)));   // "Scratchpad 1" and the mark
    EXPECT_TRUE (tk7test::HasInk (cabs, tk7test::AreaIn (d, *d.Details()->m_labelAuditionTo)));
    // "jazz" in the genre finds no cab: blank rows, "(0)" and "0 of 0".
    EXPECT_FALSE (tk7test::HasInk (cabs, { 70, 141, 180, 20 }));
    EXPECT_EQ (d.WidgetAs<juce::Label> ("labelTabNumCabs")->getText(), juce::String ("(0)"));
    EXPECT_EQ (d.Details()->GetPositionText(), juce::String ("0 of 0"));
    d.removeFromDesktop();
}

TEST (KorChangeDialog, CabsTabWithTheTargetMenuOpen)
{
    Fixture f;
    ASSERT_TRUE (f.service->IsRunning());
    auto& d = *f.dialog;
    d.Show (nullptr, 4, 0);
    ASSERT_TRUE (tk7test::DeliverPostedMessages());
    d.addToDesktop (0);
    d.setVisible (true);
    d.SwitchTab (d.Widget ("labelTabOverlayCab"));
    ASSERT_EQ (d.ActiveTable(), d.Table (kindCabs));
    auto& details = *d.Details();
    ASSERT_NE (details.m_btnAuditionTo, nullptr);

    // The same menu a click on the target button opens, shown by the framework inside the dialog.
    const auto before = tk7test::ChildrenOf (d);
    f.dialogs.parent = &d;
    details.ChooseAuditionTarget();
    auto* window = tk7test::WaitForMenuWindow (d, before);
    ASSERT_NE (window, nullptr);
    ASSERT_EQ (f.dialogs.menus.size(), 1u);
    ASSERT_EQ (f.dialogs.menus[0].size(), 4u);
    EXPECT_EQ (f.dialogs.menus[0][0].text, juce::String ("Scratchpad 1"));
    EXPECT_EQ (f.dialogs.menus[0][3].text, juce::String ("Scratchpad 4"));

    const auto picture = tk7test::SaveScreenshot (d, "exchange-cabs-target-menu");
    const auto area = window->getBounds();
    EXPECT_TRUE (d.getLocalBounds().contains (area)) << area.toString();
    EXPECT_GE (area.getHeight(), 4 * 16) << area.toString();   // four items, none cut off
    // Under or beside its button, on the framework's ground, one line of ink per item.
    const auto button = tk7test::AreaIn (d, *details.m_btnAuditionTo);
    EXPECT_TRUE (area.expanded (4).intersects (button) || area.getY() >= button.getBottom() - 4) << area.toString();
    const auto ground = window->getLookAndFeel().findColour (juce::PopupMenu::backgroundColourId);
    EXPECT_NEAR (tk7test::MeanColour (picture, area.reduced (2).withHeight (3)).getPerceivedBrightness(),
                 ground.getPerceivedBrightness(), 0.15f);
    const auto items = area.reduced (6);
    const int line = items.getHeight() / 4;
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE (tk7test::HasInk (picture, items.withY (items.getY() + i * line).withHeight (line), 32, 20)) << "item " << i;
    // The cab results still show beside it.
    EXPECT_TRUE (tk7test::HasInk (picture, { 70, 141, 180, 20 }));

    juce::PopupMenu::dismissAllActiveMenus();
    tk7test::RunMessageLoopUntil ([&] { return ! d.getChildren().contains (window); }, 3000);
    f.dialogs.parent = nullptr;
    d.removeFromDesktop();
}

TEST (KorChangeDialog, AuditionsDisableTheControlsAndSavesAskForAName)
{
    Fixture f;
    ASSERT_TRUE (f.service->IsRunning());
    auto& d = *f.dialog;
    d.Show (nullptr, 4, 0);
    ASSERT_TRUE (tk7test::DeliverPostedMessages());

    f.Notice (KorChangeDetailsComponent::noticeAudition);
    ASSERT_EQ (d.sent.size(), 1u);
    EXPECT_TRUE (d.sent[0].audition);
    EXPECT_EQ (d.sent[0].kind, kindPresets);
    EXPECT_FALSE (d.Widget ("btnSearch")->isEnabled());
    EXPECT_FALSE (d.ActiveTable()->isEnabled());
    EXPECT_TRUE (d.Widget ("labelTableListBoxHeaderOverlay")->isVisible());
    const auto picture = tk7test::SaveScreenshot (d, "exchange-auditioning");
    d.SetControlsEnabled (true);
    EXPECT_FALSE (d.Widget ("labelTableListBoxHeaderOverlay")->isVisible());

    // A cab audition goes to the chosen scratchpad; a store to device sends without audition.
    d.SwitchTab (d.Widget ("labelTabOverlayCab"));
    d.Details()->m_auditionTarget = 2;
    f.Notice (KorChangeDetailsComponent::noticeAudition);
    d.SetControlsEnabled (true);
    f.Notice (KorChangeDetailsComponent::noticeSaveToDevice);
    ASSERT_EQ (d.sent.size(), 3u);
    EXPECT_EQ (d.sent[1].target, 2);
    EXPECT_FALSE (d.sent[2].audition);
    EXPECT_EQ (d.sent[2].target, 0);

    // Save to disk proposes the last folder and the file name; "b" becomes b.syx and the folder is kept.
    juce::TemporaryFile folder;
    folder.getFile().createDirectory();
    f.configuration.m_lastFileFolder = folder.getFile().getFullPathName();
    f.dialogs.saveAnswers.push_back (folder.getFile().getChildFile ("b"));
    f.Notice (KorChangeDetailsComponent::noticeSaveToDisk);
    ASSERT_EQ (f.dialogs.saveChoosers.size(), 1u);
    EXPECT_EQ (f.dialogs.saveChoosers[0].title, juce::String ("Save Cab to Disk"));
    EXPECT_EQ (f.dialogs.saveChoosers[0].initial, folder.getFile().getChildFile (tk7sim::ExchangeCabFileName (0)));
    EXPECT_TRUE (folder.getFile().getChildFile ("b.syx").existsAsFile());
    EXPECT_EQ (f.configuration.m_lastFileFolder, juce::File::addTrailingSeparator (folder.getFile().getFullPathName()));

    // A failed download changes nothing and says nothing.
    f.root.getFile().getChildFile ("cabs").deleteRecursively();
    f.Notice (KorChangeDetailsComponent::noticeAudition);
    EXPECT_EQ (d.sent.size(), 3u);
    EXPECT_TRUE (d.Widget ("btnSearch")->isEnabled());
    EXPECT_TRUE (f.dialogs.alerts.empty());
}

TEST (KorChangeDialog, ADownloadSearchesThePageAgainAndSetsUpItsBar)
{
    Fixture f;
    ASSERT_TRUE (f.service->IsRunning());
    auto& d = *f.dialog;
    d.Show (nullptr, 4, 0);
    ASSERT_TRUE (tk7test::DeliverPostedMessages());
    ASSERT_EQ (d.Pagination()->m_pageCount, 3);
    f.RecordCursor();

    // The service holds more presets now: the download's search shows five pages.
    f.ServePresets (70);
    const auto before = f.service->Requests().size();
    f.Notice (KorChangeDetailsComponent::noticeSaveToDevice);
    ASSERT_EQ (d.sent.size(), 1u);
    const auto log = f.service->Requests();
    ASSERT_EQ (log.size(), before + 3);
    EXPECT_EQ (log[before].method, juce::String ("GET"));
    EXPECT_EQ (log[before + 1].path, juce::String ("/kor-edit/dl-count.php"));
    EXPECT_EQ (log[before + 2].path, juce::String ("/kor-edit/search2.php"));
    EXPECT_EQ (FormValue (log[before + 2].body, "searchType") + ":" + FormValue (log[before + 2].body, "pageNumber"),
               juce::String ("preset:1"));
    EXPECT_EQ (d.WidgetAs<juce::Label> ("labelTabNumPresets")->getText(), juce::String ("(70)"));
    EXPECT_EQ (d.Pagination()->m_totalItems, 70);
    EXPECT_EQ (d.Pagination()->m_pageCount, 5);
    EXPECT_TRUE (d.Pagination()->isVisible());
    EXPECT_EQ (d.Details()->GetPositionText(), juce::String ("1 of 70"));
    // The search ran under the wait cursor, once.
    ASSERT_EQ (f.cursor.size(), 2u);
    EXPECT_TRUE (f.cursor[0].on);
    EXPECT_FALSE (f.cursor[1].on);
    EXPECT_EQ (f.cursor[1].pageCount, 5);

    // Fewer than a page: the bar goes, at page 1.
    d.Search (2, 0, true);
    d.Pagination()->m_currentPage = 2;
    d.ActiveTable()->selectRow (3);
    ASSERT_TRUE (tk7test::DeliverPostedMessages());
    f.ServePresets (12);
    d.SearchState().State (kindPresets).pageNumber = 1;   // where the bar's "1" would put it
    f.Notice (KorChangeDetailsComponent::noticeSaveToDevice);
    EXPECT_EQ (d.WidgetAs<juce::Label> ("labelTabNumPresets")->getText(), juce::String ("(12)"));
    EXPECT_EQ (d.Pagination()->m_pageCount, 1);
    EXPECT_EQ (d.Pagination()->m_currentPage, 1);
    EXPECT_FALSE (d.Pagination()->isVisible());
}

TEST (KorChangeDialog, TheWaitCursorStaysUpUntilAPageStepHasEnded)
{
    Fixture f;
    ASSERT_TRUE (f.service->IsRunning());
    auto& d = *f.dialog;
    d.Show (nullptr, 4, 0);
    ASSERT_TRUE (tk7test::DeliverPostedMessages());
    f.RecordCursor();

    // Each step shows the cursor once and hides it once, when the bar, the
    // selection and the position already show where the step went.
    struct Step
    {
        const char* what;
        std::function<void()> run;
        juce::String position;
        int barPage, row;
    };
    const std::vector<Step> steps {
        { "next on the last row of page 1",
          [&] {
              d.ActiveTable()->selectRow (14);
              ASSERT_TRUE (tk7test::DeliverPostedMessages());
              f.Notice (KorChangeDetailsComponent::noticeNext);
          },
          "16 of 40", 2, 0 },
        { "previous on the first row of page 2", [&] { f.Notice (KorChangeDetailsComponent::noticePrevious); },
          "15 of 40", 1, 14 },
        { "30 per page", [&] { f.dialogs.menuAnswers = { 30 }; d.ChooseResultsPerPage(); }, "15 of 40", 1, 14 },
    };
    for (const auto& step : steps)
    {
        f.cursor.clear();
        step.run();
        ASSERT_EQ (f.cursor.size(), 2u) << step.what;
        EXPECT_TRUE (f.cursor[0].on) << step.what;
        EXPECT_FALSE (f.cursor[1].on) << step.what;
        EXPECT_EQ (f.cursor[1].position, step.position) << step.what;
        EXPECT_EQ (f.cursor[1].barPage, step.barPage) << step.what;
        EXPECT_EQ (f.cursor[1].row, step.row) << step.what;
    }
}

// The page bar after a search of the page shown (a download searches it
// again) marks the page among the numbers of the new count, laid out for
// their widths, and enables no number past the last page; its dividers are
// drawn between the numbers and leave every click on a number to it.
TEST (KorChangeDialog, ThePageBarIsSetUpAnewByEachSearch)
{
    Fixture f;
    ASSERT_TRUE (f.service->IsRunning());
    auto& d = *f.dialog;
    auto& bar = *d.Pagination();
    const auto click = [&] (ORNPaintedButton& button) {
        button.triggerClick();
        ASSERT_TRUE (tk7test::DeliverPostedMessages());
    };
    const auto labels = [&] {
        juce::String text;
        for (auto* b : bar.m_pageButtonList)
            text << b->GetParamName() << (b == bar.m_markedButton ? "*" : "") << (b->isEnabled() ? " " : "- ");
        return text.trim();
    };
    /** Where the bar's buttons stand, which a fresh layout must not move. */
    const auto places = [&] {
        juce::String text;
        for (auto* b : { bar.m_firstButton.get(), bar.m_prevButton.get(), bar.m_pageButtons[0].get(), bar.m_pageButtons[1].get(),
                         bar.m_pageButtons[2].get(), bar.m_pageButtons[3].get(), bar.m_pageButtons[4].get(),
                         bar.m_nextButton.get(), bar.m_lastButton.get() })
            text << b->getBounds().toString() << "; ";
        return text + bar.getBounds().toString();
    };
    const auto laidOut = [&] {
        const auto before = places();
        bar.ArrangeButtons();
        return places() == before;
    };
    f.ServePresets (200);
    d.Show (nullptr, 4, 0);
    ASSERT_TRUE (tk7test::DeliverPostedMessages());
    d.addToDesktop (0);
    d.setVisible (true);

    // Page 9 of 14, then a download while the service holds fewer presets.
    click (*bar.m_lastButton);
    click (*bar.m_pageButtons[0]);   // "10"
    click (*bar.m_prevButton);
    ASSERT_EQ (labels(), juce::String ("7 8 9* 10 11"));
    f.ServePresets (150);
    f.Notice (KorChangeDetailsComponent::noticeSaveToDevice);
    EXPECT_EQ (f.SearchTypes().back(), juce::String ("preset:9"));
    EXPECT_EQ (bar.m_pageCount, 10);
    EXPECT_EQ (labels(), juce::String ("6 7 8 9* 10"));
    EXPECT_TRUE (laidOut()) << "the buttons keep the widths of the numbers before";
    EXPECT_TRUE (bar.m_nextButton->isEnabled());

    // Fewer than the page: the numbers stay, and none past the last page may be chosen.
    f.ServePresets (40);
    f.Notice (KorChangeDetailsComponent::noticeSaveToDevice);
    EXPECT_EQ (bar.m_pageCount, 3);
    EXPECT_EQ (labels(), juce::String ("6- 7- 8- 9*- 10-"));
    EXPECT_TRUE (laidOut());
    click (*bar.m_firstButton);
    EXPECT_EQ (f.SearchTypes().back(), juce::String ("preset:1"));
    EXPECT_EQ (labels(), juce::String ("1* 2 3 4- 5-"));
    // The numbers past the last page show that they cannot be chosen.
    const auto picture = tk7test::SaveScreenshot (d, "exchange-page-bar");
    const auto darkest = [&] (int i) {
        float least = 1.0f;
        const auto area = tk7test::AreaIn (d, *bar.m_pageButtons[i]).getIntersection (picture.getBounds());
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                least = juce::jmin (least, picture.getPixelAt (x, y).getPerceivedBrightness());
        return least;
    };
    EXPECT_GT (darkest (3), darkest (1) + 0.15f) << "a page past the last looks like one to choose";

    // Prev | 1 | 2 | 3 | 4 | 5 | Next: a divider drawn in each gap, under the buttons.
    const ORNPaintedButton* row[] = { bar.m_prevButton.get(),     bar.m_pageButtons[0].get(), bar.m_pageButtons[1].get(),
                                      bar.m_pageButtons[2].get(), bar.m_pageButtons[3].get(), bar.m_pageButtons[4].get(),
                                      bar.m_nextButton.get() };
    for (int i = 0; i < 6; ++i)
    {
        const auto* divider = bar.m_dividers[i].get();
        ASSERT_NE (divider, nullptr) << i;
        const auto after = row[i]->GetParamName();
        EXPECT_TRUE (divider->isShowing()) << "after " << after;
        EXPECT_TRUE (bar.getLocalBounds().contains (divider->getBounds())) << "after " << after;
        const int centre = divider->getBounds().getCentreX();
        EXPECT_TRUE (centre >= row[i]->getRight() && centre < row[i + 1]->getX())
            << "the divider after " << after << " at " << divider->getBounds().toString() << " is not in the gap from "
            << row[i]->getRight() << " to " << row[i + 1]->getX();

        const auto line = tk7test::AreaIn (d, *divider).getIntersection (picture.getBounds());
        float least = 1.0f, most = 0.0f;
        for (int y = line.getY(); y < line.getBottom(); ++y)
            for (int x = tk7test::AreaIn (d, *row[i]).getRight(); x < tk7test::AreaIn (d, *row[i + 1]).getX(); ++x)
            {
                const float b = picture.getPixelAt (x, y).getPerceivedBrightness();
                least = juce::jmin (least, b);
                most = juce::jmax (most, b);
            }
        EXPECT_GT (most - least, 0.15f) << "no divider drawn after " << after;
    }
    for (auto* button : bar.m_pageButtonList)
    {
        juce::String missed;
        for (int x = button->getX(); x < button->getRight(); ++x)
            if (bar.getComponentAt (x, button->getBounds().getCentreY()) != button)
                missed << x << " ";
        EXPECT_TRUE (missed.isEmpty()) << "clicks at " << missed << "miss the number " << button->GetParamName();
    }
    d.removeFromDesktop();
}
