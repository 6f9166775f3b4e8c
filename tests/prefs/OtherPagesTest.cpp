// The Workspace, Refresh, Options and Cabinet Import pages.
#include "PrefsTestSupport.h"

#include "device/CabBanks.h"
#include "model/EffectManager.h"
#include "sim/Waiting.h"

#include "skin/DesktopOpener.h"
#include "support/TestSupport.h"
#include "widgets/ORNCheckBox.h"

using namespace prefstest;

//==============================================================================
TEST (WorkspacePage, ShowsTheFoldersAndAChosenLibraryIsReadAgain)
{
    PrefsFixture f;
    tk7test::TempFolder chosen;
    // The folders are set before Open(), because the boxes are expected to show them as soon as
    // the page is there, with no further load.
    f.config.m_snapshotsFolder = "/tmp/tk7-snapshots";
    f.config.m_blockLibraryFolder = "/tmp/tk7-library";
    f.config.m_templatesFolder = "/tmp/tk7-templates";
    f.config.m_effectDefinitionsFolder = "/tmp/tk7-settings";
    f.Open();
    auto& page = f.Workspace();
    EXPECT_EQ (page.m_snapshotEditBox->getText(), "/tmp/tk7-snapshots");
    EXPECT_EQ (page.m_blockLibEditBox->getText(), "/tmp/tk7-library");
    EXPECT_EQ (page.m_templatesEditBox->getText(), "/tmp/tk7-templates");
    EXPECT_EQ (page.m_settingsEditBox->getText(), "/tmp/tk7-settings");
    // The settings folder is only shown: its box takes no typing and has no caret, and the table
    // below has no browse row for it.
    EXPECT_TRUE (page.m_settingsEditBox->isReadOnly());
    EXPECT_FALSE (page.m_settingsEditBox->isCaretVisible());

    // Pointers to members let one loop drive three rows of the page. The button, the setting and
    // the box of a case have to belong to the same row, or the checks after the second press
    // compare different folders.
    struct Case
    {
        std::unique_ptr<ORNPaintedButton> PrefsWorkspaceContent::* button;
        juce::String TK7GlobalConfiguration::* folder;
        std::unique_ptr<juce::TextEditor> PrefsWorkspaceContent::* box;
        const char* title;
        bool readsLibrary;
    };
    // The titles are compared in full, so a changed word in the catalogue shows up here. Only the
    // block library is expected to queue a read when its folder changes.
    const Case cases[] = {
        { &PrefsWorkspaceContent::m_snapshotsBrowse, &TK7GlobalConfiguration::m_snapshotsFolder,
          &PrefsWorkspaceContent::m_snapshotEditBox, "Please choose the directory where Snapshots will be stored.", false },
        { &PrefsWorkspaceContent::m_blockLibBrowse, &TK7GlobalConfiguration::m_blockLibraryFolder,
          &PrefsWorkspaceContent::m_blockLibEditBox, "Please choose the directory where Library entries will be stored.", true },
        { &PrefsWorkspaceContent::m_templatesBrowse, &TK7GlobalConfiguration::m_templatesFolder,
          &PrefsWorkspaceContent::m_templatesEditBox,
          "Please choose the directory where Template Library entries will be stored.", false },
    };
    for (const auto& c : cases)
    {
        // Each case presses its button twice and so adds to the record of choosers. Clearing it
        // first makes entry 0 the chooser of this case's cancelled press.
        f.dialogs.folderChoosers.clear();
        const auto before = f.config.*c.folder;
        // Nothing in this test runs the queue, so entries stay in it from case to case and the
        // checks compare against this count. It goes from 0 to 0 for snapshots, from 0 to 1 for
        // the library and from 1 to 1 for templates.
        const int queued = f.dm->operationQueue.size();
        // Cancelled: nothing changes and nothing is read.
        Trigger (*(page.*c.button));
        // The press counts as cancelled because no answer is waiting. From the second case on,
        // this relies on the answer given to the previous case having been used up by its one
        // press.
        ASSERT_EQ (f.dialogs.folderChoosers.size(), 1u);
        EXPECT_EQ (f.dialogs.folderChoosers[0].title, c.title);
        EXPECT_EQ (f.dialogs.folderChoosers[0].initial, juce::File (before));
        EXPECT_EQ (f.config.*c.folder, before);
        EXPECT_EQ (f.dm->operationQueue.size(), queued);

        f.dialogs.folderAnswers = { chosen.dir };
        Trigger (*(page.*c.button));
        EXPECT_EQ (f.config.*c.folder, chosen.dir.getFullPathName());
        EXPECT_EQ ((page.*c.box)->getText(), chosen.dir.getFullPathName());
        EXPECT_EQ (f.dm->operationQueue.size(), queued + (c.readsLibrary ? 1 : 0));
    }
    // The operation is still active because its queued entry was never processed. The press below
    // needs that state.
    EXPECT_TRUE (f.dm->opLibraryLoad.active);

    // The same folder again while the read is still queued: it is queued once.
    f.dialogs.folderAnswers = { chosen.dir };
    // The library case left one entry and the templates case added none, so a count of 1 here
    // means this press added nothing.
    Trigger (*page.m_blockLibBrowse);
    EXPECT_EQ (f.dm->operationQueue.size(), 1);
}

TEST (WorkspacePage, TheSettingsFolderOpensOnlyWhenItExistsAndChoosersHaveATitleWithoutTheCatalogue)
{
    std::vector<juce::StringArray> launched;
    // The launcher given here records the arguments and reports success, so openings can be
    // counted without starting a desktop program.
    DesktopOpener::SetLauncher ([&] (const juce::StringArray& arguments) {
        launched.push_back (arguments);
        return true;
    });
    PrefsFixture f;
    tk7test::TempFolder settings;
    // Nothing creates this child of the temporary folder, so the path is well formed but does not
    // exist.
    f.config.m_effectDefinitionsFolder = settings.dir.getChildFile ("missing").getFullPathName();
    // The catalogue is taken away before Open(), so the page has to be built without it and the
    // chooser at the end has to fall back to a fixed title.
    f.services.localizedText = nullptr;
    f.Open();
    auto& page = f.Workspace();
    Trigger (*page.m_settingsShow);
    EXPECT_TRUE (launched.empty());

    // The setting changes while the page is open and nothing is reloaded. The button must
    // therefore read the setting when it is pressed, not keep the path it had at opening.
    f.config.m_effectDefinitionsFolder = settings.dir.getFullPathName();
    Trigger (*page.m_settingsShow);
    ASSERT_EQ (launched.size(), 1u);
    // StringArray::contains compares whole entries, so the folder has to be an argument of its
    // own. The other arguments are left open, since they may differ between platforms.
    EXPECT_TRUE (launched[0].contains (settings.dir.getFullPathName()));

    Trigger (*page.m_snapshotsBrowse);
    ASSERT_EQ (f.dialogs.folderChoosers.size(), 1u);
    EXPECT_EQ (f.dialogs.folderChoosers[0].title, "Choose Directory");
    DesktopOpener::SetLauncher (nullptr);
}

//==============================================================================
// Each button of the Refresh page against the first simulated unit: a double
// click reads once, the names only from an identified unit, and what is read
// is what the unit has (the preset names; the user bank's and the
// scratchpad's cab names; every definition, then the cab names).
TEST (RefreshPage, EachButtonQueuesItsReadOnceAndTheNamesWaitForAnIdentifiedUnit)
{
    // Names what a case brings in, and so selects which of the checks after the wait apply to it.
    enum class Read { presetNames, cabNames, definitions };
    struct Case
    {
        std::unique_ptr<ORNPaintedButton> PrefsCacheContent::* button;
        PresetStateMachine OstraDeviceManager::* operation;
        bool identified;
        bool queued;
        Read read;
    };
    // The two name reads appear once with and once without an identified unit, and only the
    // identified case may queue. The definitions case runs unidentified and must still queue,
    // which shows that this read does not wait for the identification.
    const Case cases[] = {
        { &PrefsCacheContent::m_presetNamesRefreshBtn, &OstraDeviceManager::opRefreshPresetNames, true, true, Read::presetNames },
        { &PrefsCacheContent::m_presetNamesRefreshBtn, &OstraDeviceManager::opRefreshPresetNames, false, false, Read::presetNames },
        { &PrefsCacheContent::m_cabNamesRefreshBtn, &OstraDeviceManager::opRefreshCabinetNames, true, true, Read::cabNames },
        { &PrefsCacheContent::m_cabNamesRefreshBtn, &OstraDeviceManager::opRefreshCabinetNames, false, false, Read::cabNames },
        { &PrefsCacheContent::m_blockDefsRefreshBtn, &OstraDeviceManager::opQueryAllParamDefinitions, false, true, Read::definitions },
    };
    for (const auto& c : cases)
    {
        TK7EffectManager effects; // outlives the device manager that points to it
        PrefsFixture f;
        f.dm->effectManager = &effects;
        // The names are put into the simulated unit before the connection is made. They are
        // distinctive, so finding them in the manager afterwards shows that they were read from
        // the unit.
        f.unitA.WithState ([] (tk7sim::UnitState& s) {
            s.presetNames[7] = "Seventh Heaven";
            s.cabNames[CabIdOf (CabBankUser, 3)] = "User Three";
            s.cabNames[CabIdOf (CabBankScratchpad, 1)] = "Scratch Two";
            return 0;
        });
        ASSERT_TRUE (f.transport.ConnectByNames ("TK7 Unit A", "TK7 Unit A", false));
        f.dm->codec.m_modelId = 17; // as the identification leaves it
        f.dm->deviceInfo.modelId = 17;
        f.dm->deviceInfo.firmwareMajor = 12;
        f.dm->sysInfo.values[2] = 16; // the user bank's slots
        f.dm->SetConnectedFlag (true);
        // The unit is connected in every case and only this flag varies, so a button that queues
        // nothing is held back by the missing identification and not by a missing connection.
        f.dm->identified = c.identified;
        f.Open();
        auto& button = *(f.Cache().*c.button);
        // A double click queues the read once.
        Trigger (button);
        // Nothing runs the queue between the two presses, so the second one meets a read that is
        // still waiting. The queue must then hold 1 entry, not 2.
        Trigger (button);
        auto& operation = (*f.dm).*c.operation;
        EXPECT_EQ (operation.active, c.queued);
        EXPECT_EQ (f.dm->operationQueue.size(), c.queued ? 1 : 0);
        if (! c.queued)
            continue;
        // The test runs the manager by hand: each round delivers an event, moves the queue on and
        // handles the replies, until the finished operation has left the queue. The last argument
        // limits the wait, so a read that never ends fails the test instead of hanging it.
        ASSERT_TRUE (tk7sim::Eventually (
            [&] {
                f.dm->DeliverEvent();
                f.dm->ProcessOperationQueue (true);
                f.dm->ProcessReplies();
                return f.dm->operationQueue.isEmpty();
            },
            240000));
        // An empty queue says only that the operation has ended, not how, so its result is checked
        // separately.
        EXPECT_EQ (operation.result, OPERATION_DONE);
        juce::StringArray presets;
        f.dm->GetPresetNames (presets, false);
        // This covers the definitions case as well as the preset names case: after a definitions
        // read the preset names are expected to be there too.
        if (c.read != Read::cabNames)
        {
            // StringArray gives an empty string for an index past its end. Checking the size first
            // reports a short list as such and not as a wrong name.
            ASSERT_GT (presets.size(), 7);
            EXPECT_EQ (presets[7], "Seventh Heaven");
        }
        // Both banks are checked after the cab names read and after the definitions read, one
        // planted name in each bank.
        if (c.read != Read::presetNames)
        {
            for (auto [bank, slot, name] : { std::tuple { (int) CabBankUser, 3, "User Three" },
                                             std::tuple { (int) CabBankScratchpad, 1, "Scratch Two" } })
            {
                juce::String shown;
                int32_t form = -1;
                ASSERT_TRUE (f.dm->GetCabName (bank, slot, shown, form)) << bank;
                EXPECT_EQ (shown, name);
            }
        }
        if (c.read == Read::definitions)
        {
            EXPECT_NE (effects.FindParamDefinition (58, 6), nullptr) << "the amp's model definition";
        }
        f.transport.Stop();
    }
}

TEST (RefreshPage, OperationsDisableTheButtonsAndTheirEndsSaySoInABubble)
{
    struct Case { int start, done; std::unique_ptr<ORNPaintedButton> PrefsCacheContent::* at; const char* text; };
    // A case with a null button and text is an operation that holds the buttons but ends without a
    // bubble. Such a case stops after the visibility check, so the null pointers are never used.
    const Case cases[] = {
        { 19, 20, &PrefsCacheContent::m_presetNamesRefreshBtn, "Preset names refreshed." },
        { 21, 22, &PrefsCacheContent::m_cabNamesRefreshBtn, "Cab names refreshed." },
        { 15, 16, &PrefsCacheContent::m_blockDefsRefreshBtn, "Block Definition file refreshed." },
        { 3, 4, nullptr, nullptr },
        { 7, 8, nullptr, nullptr },
    };
    for (const auto& c : cases)
    {
        PrefsFixture f;
        auto& d = f.Open();
        d.setVisible (true);
        auto& page = f.Cache();
        // Index 2 is the Refresh page, after General at 0 and Workspace at 1.
        d.SelectCategory (2);
        f.Event (c.start);
        // The buttons are held by unique_ptr, which cannot be copied into an initializer list, so
        // the loop runs over the raw pointers.
        for (auto* b : { page.m_presetNamesRefreshBtn.get(), page.m_cabNamesRefreshBtn.get(), page.m_blockDefsRefreshBtn.get() })
            EXPECT_FALSE (b->isEnabled()) << c.start;
        // This arrives while the buttons are held. A page that enabled them on just any event
        // would fail the next check.
        f.Event (9); // the library load is none of the page's
        EXPECT_FALSE (page.m_presetNamesRefreshBtn->isEnabled());
        f.Event (c.done);
        for (auto* b : { page.m_presetNamesRefreshBtn.get(), page.m_cabNamesRefreshBtn.get(), page.m_blockDefsRefreshBtn.get() })
            EXPECT_TRUE (b->isEnabled()) << c.done;
        // The fixture is new for each case, so a visible bubble comes from this operation and not
        // from an earlier one.
        EXPECT_EQ (page.m_bubble.isVisible(), c.text != nullptr) << c.done;
        if (c.text == nullptr)
            continue;
        EXPECT_EQ (page.m_bubbleText, c.text);
        // The bubble points at its button: it stands beside it, inside the page.
        const auto button = (page.*c.at)->getBounds();
        const auto bubble = page.m_bubble.getBounds();
        // Both rectangles are relative to the page and can be compared directly. Only the vertical
        // distance counts: for a button 20 pixels high, the centres must be less than 60 pixels
        // apart.
        EXPECT_LT (std::abs (bubble.getCentreY() - button.getCentreY()), button.getHeight() * 3) << c.text;
    }
}

TEST (RefreshPage, TheBubbleTakesTheSkinsStyleOrPlainDefaultsAndTheNotesComeFromTheCatalogue)
{
    PrefsFixture f;
    f.Open();
    auto& page = f.Cache();
    // These colours come from the skin's snapshotBubble entry; the second fixture below removes
    // that entry and gets others. The display time is 2000 in both, so it is the colours that tell
    // the two apart.
    EXPECT_EQ (page.m_bubbleTextColour, juce::Colour (0xff222222));
    EXPECT_EQ (page.m_bubbleBackgroundColour, juce::Colour (0xffbbbbbb));
    EXPECT_EQ (page.m_bubbleDisplayMs, 2000);
    EXPECT_TRUE (page.m_bubbleFont.isBold());
    EXPECT_FLOAT_EQ (page.m_bubbleFont.getHeight(), 12.0f);
    EXPECT_EQ (page.m_presetNamesNotes->getText(),
               "Select the Refresh button below to refresh all preset names from the TK7.");
    EXPECT_EQ (page.m_cabNamesNotes->getText(),
               "Select the Refresh button below to refresh User and Scratchpad Cab names from the TK7.");
    EXPECT_EQ (page.m_blockDefsNotes->getText(),
               "Select the Refresh button below to refresh the Block Definitions and all Cab names from the TK7.");
    EXPECT_EQ (page.m_presetNamesLabel->getText(), "Preset Names");

    PrefsFixture g;
    auto* section = g.skin.GetSkinRoot()->getChildByName ("PreferencesCache");
    // The entry has to go before Open(), because the page takes its style from the skin when it is
    // built. The true argument also deletes the removed element.
    section->removeChildElement (section->getChildByAttribute ("name", "snapshotBubble"), true);
    g.Open();
    EXPECT_EQ (g.Cache().m_bubbleTextColour, juce::Colour (0xff000000));
    EXPECT_EQ (g.Cache().m_bubbleBackgroundColour, juce::Colour (0xffffffff));
    EXPECT_EQ (g.Cache().m_bubbleDisplayMs, 2000);
}

//==============================================================================
TEST (OptionsPage, TwelveBoxesFitTheirTextsAndMirrorTheirSettings)
{
    PrefsFixture f;
    // Three settings are given values before the page opens. The other nine rows expect what the
    // fixture's configuration already holds.
    f.config.m_checkForUpdate = false;
    f.config.m_promptEdited = true;
    f.config.m_readCabsAtStartup = true;
    f.Open();
    auto& page = f.Prompts();
    struct Case { const char* name; const char* text; bool ticked; };
    // The rows stand in the order of the boxes on the page, from top to bottom, because the loop
    // requires each box to lie lower than the one before. A new box has to be entered at its
    // place.
    const Case cases[] = {
        { "checkCheckForUpdate", "Automatically check for a new version at startup.", false },
        { "checkShowTooltips", "Show tooltips when the mouse hovers over buttons.", true },
        { "checkSearchNumberAndName", "Search returns matches from number and name fields in picker windows.", true },
        { "checkPromptLRLoad", "Warn about making backups before Manage Presets/Cabs/NAM.", true },
        { "checkPromptLRSave", "Confirm before saving changes in Manage Presets/Cabs/NAM.", true },
        { "checkPromptEdited", "Prompt on edited preset when changing or importing a preset from TK7-Raze.", true },
        { "checkDefaultAllBanks", "Default to <All Banks> when launching the Cabinet Picker.", true },
        { "checkPromptPbMlm", "Warn when editing the PB Master Layout Menu.", true },
        { "checkDefaultAmpIdeal", "Default the Amp block to \"Ideal\" upon initial view.", false },
        { "checkRefreshScratchpads", "Refresh the Scratchpad names each time the CAB block is selected.", true },
        { "checkReadPresetsAtStartup", "Read the Preset names at startup.", false },
        { "checkReadCabsAtStartup", "Read the User Cab names at startup.", true },
    };
    // Starts below zero so that a first box at y 0 still passes the strict comparison.
    int previousY = -1;
    for (const auto& c : cases)
    {
        auto* box = page.FindBox (c.name);
        ASSERT_NE (box, nullptr) << c.name;
        EXPECT_EQ (box->getButtonText(), c.text);
        EXPECT_EQ (box->getToggleState(), c.ticked) << c.name;
        int tick = 0, text = 0;
        box->GetTextSize (tick, text);
        // The box is exactly as wide as its tick and its text: a tick of 20 and a text of 300 give
        // 320. Two widths of zero would satisfy this as well, which is why the next check demands
        // a real text width.
        EXPECT_EQ (box->getWidth(), tick + text) << c.name;
        EXPECT_GT (text, 100) << c.name;
        EXPECT_LE (box->getRight(), page.getWidth()) << c.name;
        EXPECT_GT (box->getY(), previousY) << "one under another";
        previousY = box->getY();
    }
    for (const char* absent : { "checkExportStripGlobals", "checkSnapshotStripGlobals", "checkAllowMoreThanOneInstance" })
        EXPECT_EQ (page.FindBox (absent), nullptr) << absent;
    for (auto& widget : page.m_widgets)
        EXPECT_EQ (widget.note, nullptr);
    EXPECT_TRUE (f.shell.commands.empty()) << "loading stores nothing and runs nothing";
}

TEST (OptionsPage, ABoxWritesItsSettingAndTheTooltipsFollowAtOnce)
{
    PrefsFixture f;
    f.Open();
    auto& page = f.Prompts();
    Trigger (*page.FindBox ("checkPromptPbMlm"));
    EXPECT_FALSE (f.config.m_promptPbLayoutChange);
    // Most settings are only stored. The empty list shows that this box runs no shell command,
    // unlike the tooltips box below.
    EXPECT_TRUE (f.shell.commands.empty());
    Trigger (*page.FindBox ("checkShowTooltips"));
    EXPECT_FALSE (f.config.m_showTooltips);
    EXPECT_EQ (f.shell.commands, std::vector<int> { 1408 });
    Trigger (*page.FindBox ("checkShowTooltips"));
    EXPECT_TRUE (f.config.m_showTooltips);
    // The same command runs for switching off and for switching on, so the new state is in the
    // setting and not in the command. The extra parentheses keep the comma in the braces from
    // splitting the macro's arguments.
    EXPECT_EQ (f.shell.commands, (std::vector<int> { 1408, 1408 }));

    // The identification and the initialisation hold the boxes.
    for (auto [start, done] : { std::pair { 3, 4 }, std::pair { 7, 8 } })
    {
        // Both pairs run on the same page, so the second one also shows that the boxes can be held
        // again after a release.
        f.Event (start);
        EXPECT_FALSE (page.FindBox ("checkPromptPbMlm")->isEnabled()) << start;
        f.Event (done);
        EXPECT_TRUE (page.FindBox ("checkPromptPbMlm")->isEnabled()) << done;
    }
}

//==============================================================================
TEST (CabImportPage, ShowsTheStoredChoicesAndAChoiceIsStored)
{
    struct Case { const char* what; std::vector<std::pair<const char*, juce::var>> stored; const char* processing; const char* output; const char* wav; };
    // For the processing mode, a missing value and an invalid one end differently: nothing stored
    // gives "Min Phase", while 7 gives "None". The other two selectors fall back to the same
    // choice either way. Valid choices count from 1, so a stored 0 is already out of range.
    const Case cases[] = {
        { "no settings file", {}, "Min Phase", "Finepoint", "Both Left and Right (default)" },
        { "out of range", { { "IR_PROCESSING_MODE", 7 }, { "IR_OUTPUT_FORMAT", 0 }, { "WAV_IMPORT_FORMAT", 9 } },
          "None", "Finepoint", "Both Left and Right (default)" },
        { "in range", { { "IR_PROCESSING_MODE", 2 }, { "IR_OUTPUT_FORMAT", 1 }, { "WAV_IMPORT_FORMAT", 1 } },
          "Auto Trim", "Normal", "Left Only" },
    };
    for (const auto& c : cases)
    {
        PrefsFixture f;
        // The stored values are loaded before Open(), since the selectors are expected to show
        // them without another load.
        f.LoadStored (c.stored);
        f.Open();
        auto& page = f.CabImport();
        EXPECT_EQ (GetSelectorText (*page.m_btnIrProcessing), c.processing) << c.what;
        EXPECT_EQ (GetSelectorText (*page.m_btnIrOutput), c.output) << c.what;
        EXPECT_EQ (GetSelectorText (*page.m_btnWavImport), c.wav) << c.what;
    }

    PrefsFixture f;
    f.Open();
    auto& page = f.CabImport();
    Trigger (*page.m_btnWavImport); // dismissed
    ASSERT_EQ (f.dialogs.menus.size(), 1u);
    ASSERT_EQ (f.dialogs.menus[0].size(), 3u);
    // Menu entries are indexed from 0 but choices are stored from 1, so entry 1 is the choice
    // stored as 2.
    EXPECT_EQ (f.dialogs.menus[0][1].text, "Right Only");
    // The dismissed menu leaves the setting at 3, the choice shown as "Both Left and Right
    // (default)".
    EXPECT_EQ (f.config.m_wavImportFormat, 3);
    // The answers are used in order, one per menu: 2 goes to the WAV selector and 3 to the
    // processing selector.
    f.dialogs.menuAnswers = { 2, 3 };
    Trigger (*page.m_btnWavImport);
    EXPECT_EQ (f.config.m_wavImportFormat, 2);
    EXPECT_EQ (GetSelectorText (*page.m_btnWavImport), "Right Only");
    Trigger (*page.m_btnIrProcessing);
    EXPECT_EQ (f.config.m_irProcessingMode, 3);
    EXPECT_EQ (GetSelectorText (*page.m_btnIrProcessing), "Min Phase");
    f.dialogs.menuAnswers = { 1 };
    Trigger (*page.m_btnIrOutput);
    EXPECT_EQ (f.config.m_irOutputFormat, 1);
    // The last recorded menu belongs to the output selector, which was pressed last.
    EXPECT_EQ (f.dialogs.menus.back().size(), 2u);
}
