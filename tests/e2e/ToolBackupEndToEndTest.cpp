// Tidewell backs the unit on the pseudo-terminal up (banks A to D, the user
// cabs, the system settings), the unit is scrambled, and the files restored
// through the tool give it back its state byte for byte; an unplug in the
// middle of a bank ends with the time-out text and the partial file.
#include "ApplicationFixture.h"

#include "app/MainContentComponent.h"
#include "sim/SimUpdates.h"
#include "support/MessageLoop.h"
#include "tool/panels/TK7BackupDialog.h"
#include "tool/window/TidewellDialog.h"
#include "tool/panels/twSheet.h"
#include "../tool/ToolSendSupport.h"

namespace
{
/** Steps run one after another inside the tool's modal loop; the last closes it. */
struct BackupScript : juce::Timer
{
    explicit BackupScript (MainContentComponent& c) : content (c) { startTimer (20); }
    ~BackupScript() override { stopTimer(); }

    void timerCallback() override
    {
        auto* tool = dynamic_cast<TidewellDialog*> (content.m_firmwareTool.get());
        if (tool == nullptr)
            return;
        seen = true;
        if (next >= steps.size())
            return;
        last = tool->GetBackupStepName() + (tool->IsBusy() ? ", busy" : ", idle") + (tool->IsConnected() ? ", connected" : ", ports gone");
        if (juce::Time::getMillisecondCounter() > deadline)
        {
            failed = "step " + juce::String ((int) next) + " timed out";
            Close (*tool);
            return;
        }
        if (steps[next] (*tool))
        {
            ++next;
            deadline = juce::Time::getMillisecondCounter() + 240000;
            if (next == steps.size())
                Close (*tool);
        }
    }
    static void Close (TidewellDialog& tool)
    {
        if (auto* w = tool.findParentComponentOfClass<juce::DialogWindow>())
            w->exitModalState (0);
    }

    MainContentComponent& content;
    std::vector<std::function<bool (TidewellDialog&)>> steps;
    size_t next = 0;
    juce::uint32 deadline = juce::Time::getMillisecondCounter() + 240000;
    juce::String failed;
    juce::String last; // what the tool showed at the last tick, for a failure's message
    bool seen = false; // the tool has been open
};

struct Sheets
{
    Sheets()
    {
        twSheet::SetPresenter ([this] (twSheet& sheet) {
            juce::String all;
            for (const auto& line : sheet.GetLines())
                all << line.text << "\n";
            texts.push_back (all.trim());
            return 1;
        });
    }
    ~Sheets() { twSheet::SetPresenter (nullptr); }
    std::vector<juce::String> texts;
};

struct UNIT_SNAPSHOT
{
    std::map<int, std::vector<uint16_t>> presets;
    std::map<int, std::vector<uint32_t>> cabs;
    tk7sim::Bytes system;
    bool operator== (const UNIT_SNAPSHOT& o) const { return presets == o.presets && cabs == o.cabs && system == o.system; }
};

constexpr int userCabs = 16;

class ToolBackupEndToEnd : public tk7test::ApplicationEndToEnd
{
protected:
    UNIT_SNAPSHOT Snapshot()
    {
        return unit.WithState ([] (tk7sim::UnitState& s) {
            UNIT_SNAPSHOT snap;
            for (int p = 0; p < 512; ++p)
                snap.presets[p] = s.presetData[p];
            for (int c = 0; c < userCabs; ++c)
                snap.cabs[2048 + c] = s.cabData[2048 + c];
            snap.system = tk7sim::SystemSettings (s.updates);
            return snap;
        });
    }

    /** Runs the steps in the tool opened from the editor until it closes. */
    /** Runs the steps until the tool closes: after the last step, or earlier
        when the editor closes it (once the unit is gone and the last text
        has been shown, or nothing runs in it). */
    void RunTool (std::vector<std::function<bool (TidewellDialog&)>> steps)
    {
        auto& content = *Window().m_content;
        BackupScript script (content);
        script.steps = std::move (steps);
        content.OpenFirmwareTool ({});
        // The tool opens from the editor's next asynchronous update and runs
        // its own loop: only the script's timer sees it open.
        ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return script.seen && content.m_firmwareTool == nullptr; }, 600000))
            << script.failed;
        // What the steps did is judged by what arrived.
        lastSeen = script.last;
        EXPECT_TRUE (script.failed.isEmpty()) << script.failed;
    }

    /** Receive mode into `folder`, the chooser's OK with `choose`'s choice. */
    std::vector<std::function<bool (TidewellDialog&)>> BackupSteps (const juce::File& folder,
                                                                    std::function<void (TK7BackupDialog&)> choose)
    {
        return {
            [] (TidewellDialog& t) { return t.IsIdentityMatched() && t.IsSystemInfoValid(); },
            [folder] (TidewellDialog& t) {
                t.SetSendMode (false);
                t.SaveFolder (false, folder.getFullPathName());
                t.BeginTransfer();
                return t.IsPanelShown();
            },
            [choose] (TidewellDialog& t) {
                auto* chooser = t.GetDevice()->GetBackupPanel();
                choose (*chooser);
                chooser->buttonClicked (chooser->m_btnOkay.get());
                return t.IsBusy();
            },
        };
    }

    Sheets sheets;
    juce::String lastSeen;
};

juce::Array<juce::File> SyxFiles (const juce::File& folder)
{
    auto files = folder.findChildFiles (juce::File::findFiles, false, "*.syx");
    files.sort();
    return files;
}
} // namespace

TEST_F (ToolBackupEndToEnd, ABackupRestoredThroughTheToolGivesTheUnitBackItsState)
{
    ASSERT_TRUE (Start());
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return Identified(); }, 120000));
    const auto folder = temp.dir.getChildFile ("Backups");
    unit.WithState ([] (tk7sim::UnitState& s) { s.systemInfo[2] = userCabs; return 0; });

    auto steps = BackupSteps (folder, [] (TK7BackupDialog& c) { c.SetAllOptions (1); });
    steps.push_back ([this] (TidewellDialog& t) { return ! t.IsBusy() && ! t.IsResultPending() && ! sheets.texts.empty(); });
    RunTool (steps);
    ASSERT_EQ (sheets.texts.size(), 1u) << lastSeen;
    EXPECT_EQ (sheets.texts[0], "Backup complete.");
    const auto files = SyxFiles (folder);
    ASSERT_EQ (files.size(), 6);
    const auto before = Snapshot();

    // Scramble what the backup holds.
    unit.WithState ([] (tk7sim::UnitState& s) {
        for (int p = 0; p < 512; ++p)
            s.presetData[p] = tk7sim::SyntheticPreset ((p + 7) % 512);
        for (int c = 0; c < userCabs; ++c)
            s.cabData[2048 + c] = tk7sim::SyntheticCab (2048 + (c + 3) % userCabs + 100);
        s.updates.systemSettings = tk7sim::MakeImage (tk7sim::systemSettingsSize, 0x11);
        return 0;
    });
    ASSERT_FALSE (Snapshot() == before);

    // Each file back through the tool, the banks to their own banks.
    tooltest::ScriptedSendDialogs sendDialogs;
    std::vector<std::function<bool (TidewellDialog&)>> restore {
        [] (TidewellDialog& t) { t.SetSendMode (true); return t.IsIdentityMatched() && t.IsSystemInfoValid(); },
    };
    for (const auto& file : files)
    {
        const auto name = file.getFileNameWithoutExtension();
        const int bank = name.contains ("-bank-") ? name.getLastCharacter() - 'A' : 0;
        restore.push_back ([&sendDialogs, file, bank] (TidewellDialog& t) {
            sendDialogs.chosenBank = bank;
            t.OpenFile (file.getFullPathName());
            if (t.GetFileData().isEmpty())
                return false;
            t.BeginTransfer();
            return true;
        });
        restore.push_back ([] (TidewellDialog& t) {
            return ! t.IsBusy() && t.GetTransport()->GetMultiMsgSender().GetState() == MULTIMSG_IDLE && ! t.IsResultPending();
        });
    }
    RunTool (restore);
    const auto after = Snapshot();
    // Closing the tool asked the editor for its names once, every cab slot.
    EXPECT_EQ (std::count (Dm().operationQueue.begin(), Dm().operationQueue.end(), &Dm().opRefreshPresetNames), 1);
    EXPECT_EQ (std::count (Dm().operationQueue.begin(), Dm().operationQueue.end(), &Dm().opRefreshCabinetNames), 1);
    // The cab names the refresh reads are the unit's now, the user bank's and the scratchpad's:
    // renamed on the unit before the refresh runs, the editor shows the new names.
    unit.WithState ([] (tk7sim::UnitState& s) {
        for (int cab : { 2048 + 3, 4096 + 1 })
        {
            auto& words = s.cabData[cab];
            if (words.empty())
                words = tk7sim::SyntheticCab (cab);
            tk7sim::SetCabHeaderName (words, cab < 4096 ? "Renamed User" : "Renamed Scratch");
        }
    });
    ASSERT_TRUE (tk7test::RunMessageLoopUntil (
        [&] { return Dm().opRefreshCabinetNames.result == OPERATION_DONE && ! Dm().opRefreshCabinetNames.active; }, 120000));
    for (auto [bank, slot, name] : { std::tuple { 2, 3, "Renamed User" }, std::tuple { 4, 1, "Renamed Scratch" } })
    {
        juce::String shown;
        int32_t form = -1;
        ASSERT_TRUE (Dm().GetCabName (bank, slot, shown, form));
        EXPECT_EQ (shown, name) << "bank " << bank;
    }
    EXPECT_EQ (sendDialogs.systemDialogs.size(), 1);
    EXPECT_TRUE (sendDialogs.messages.isEmpty()) << sendDialogs.messages.joinIntoString ("\n");
    for (size_t i = 1; i < sheets.texts.size(); ++i)
        EXPECT_TRUE (sheets.texts[i].contains ("TRANSFER COMPLETE")) << sheets.texts[i];

    for (int p = 0; p < 512; ++p)
        ASSERT_EQ (after.presets.at (p), before.presets.at (p)) << "preset " << p;
    for (int c = 0; c < userCabs; ++c)
        EXPECT_EQ (after.cabs.at (2048 + c), before.cabs.at (2048 + c)) << "cab slot " << c + 1;
    EXPECT_EQ (after.system, before.system);
}

TEST_F (ToolBackupEndToEnd, AnUnplugMidBankEndsWithTheTimeOutAndThePartialFile)
{
    ASSERT_TRUE (Start());
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return Identified(); }, 120000));
    const auto folder = temp.dir.getChildFile ("Backups");
    auto steps = BackupSteps (folder, [] (TK7BackupDialog& c) {
        c.SetAllOptions (0);
        c.m_bankC->setToggleState (true, juce::dontSendNotification);
    });
    steps.push_back ([this] (TidewellDialog& t) {
        // The script looks between its timer's ticks, while the driver may
        // take several presets at a wake: from the 41st on.
        const int number = t.GetBackupStepName().fromLastOccurrenceOf ("(", false, false).getIntValue();
        if (! t.GetBackupStepName().startsWith ("Bank C") || number < 41)
            return false;
        endpoint->Unplug();
        return true;
    });
    steps.push_back ([this] (TidewellDialog& t) { return ! t.IsBusy() && ! t.IsResultPending() && ! sheets.texts.empty(); });
    RunTool (steps);
    ASSERT_EQ (sheets.texts.size(), 1u);
    EXPECT_TRUE (sheets.texts[0].startsWith ("Message timeout: Bank C, patch ")) << sheets.texts[0];
    EXPECT_TRUE (sheets.texts[0].endsWith ("Partial backup file written to disk.")) << sheets.texts[0];
    const auto files = SyxFiles (folder);
    ASSERT_EQ (files.size(), 1);
    EXPECT_TRUE (files[0].getFileName().endsWith ("-bank-C-partial.syx")) << files[0].getFileName();
    juce::MemoryBlock partial;
    ASSERT_TRUE (files[0].loadFileAsData (partial));
    int headers = 0;
    const auto* b = static_cast<const juce::uint8*> (partial.getData());
    for (size_t i = 0; i + 6 < partial.getSize(); ++i)
        headers += b[i] == 0xF0 && b[i + 5] == 0x77 && b[i + 6] == 2 ? 1 : 0;
    EXPECT_GE (headers, 40);
    EXPECT_LT (headers, 128);
}
