// Saving the listed entries as one bank file: the size limit and Shift,
// NAM models re-headed into slots in order, the two count messages, the
// extension, an empty bank and a write error.
#include "BrowserUiSupport.h"
#include "link/SysExFileKinds.h"

using namespace browsertest;

namespace
{
// The result of the load is dropped, so a file that cannot be read comes back as an empty block;
// the callers' comparisons against a known size or content then fail.
juce::MemoryBlock Read (const juce::File& f)
{
    juce::MemoryBlock d;
    f.loadFileAsData (d);
    return d;
}

/** The slot of every NAM header in a stream, in order. */
std::vector<int> NamSlots (const juce::MemoryBlock& bank)
{
    std::vector<int> slots;
    juce::OwnedArray<juce::MemoryBlock> pieces;
    // Pieces that ParseNamSysex rejects add nothing to the list, so its length is the number of
    // NAM headers that parsed, not the number of pieces found.
    SysExSplitMessages (bank.getData(), bank.getSize(), 0x54, kUnitModel, pieces);
    for (auto* p : pieces)
    {
        auto model = std::make_unique<NAM_MODEL>();
        uint8_t b = 0;
        uint16_t slot = 0;
        if (ParseNamSysex (p->getData(), p->getSize(), *model, b, slot))
            slots.push_back (slot);
    }
    return slots;
}
} // namespace

TEST (BrowserBank, TheLimitHoldsUnlessShiftIsHeld)
{
    // 128 is the last size accepted without Shift and 129 the first refused, so the first two
    // cases pin both sides of the limit; the third repeats 129 with the key held.
    struct Case
    {
        int entries;
        bool shift;
        bool written;
    } cases[] = { { 128, false, true }, { 129, false, false }, { 129, true, true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.entries) + (c.shift ? " with shift" : ""));
        BrowserUi ui;
        tk7test::TempFolder temp;
        // One stream serves every entry, which makes the expected bank size a plain product: 129
        // entries give 129 times the size of this stream.
        const auto one = CabStream ("Cab");
        for (int i = 0; i < c.entries; ++i)
            ui.Add (BrowserModeUserCabs, "Cab", BrowserKindCab, {}, one);
        ui.pane->m_mode = BrowserModeUserCabs;
        ui.modifiers = c.shift ? juce::ModifierKeys::shiftModifier : 0;
        const auto target = temp.dir.getChildFile ("cabs.syx");
        // Dialog answers are queued before the call that asks for them. In the refused case this
        // one stays unused.
        ui.dialogs.saveAnswers.push_back (target);
        ui.pane->SaveAsBank();
        EXPECT_EQ (target.existsAsFile(), c.written);
        if (c.written)
        {
            EXPECT_EQ (Read (target).getSize(), one.getSize() * (size_t) c.entries);
            EXPECT_TRUE (ui.dialogs.alerts.empty());
            EXPECT_EQ (ui.dialogs.saveChoosers[0].title, "Save As Bank");
            EXPECT_EQ (ui.settings.m_lastFileFolder, temp.dir.getFullPathName());
        }
        else
        {
            ASSERT_EQ (ui.dialogs.alerts.size(), 1u);
            EXPECT_TRUE (ui.dialogs.alerts[0].message.startsWith ("Banks can contain up to 128 entries."));
            // No chooser was opened, so the refusal comes before the user is asked for a file
            // name.
            EXPECT_TRUE (ui.dialogs.saveChoosers.empty());
        }
    }
}

TEST (BrowserBank, NamModelsTakeSlotsInOrderAndTheRestIsCounted)
{
    BrowserUi ui;
    tk7test::TempFolder temp;
    auto model = std::make_unique<NAM_MODEL>();
    // This entry holds a serialised model instead of a sysex stream, so saving has to build its
    // messages rather than copy them.
    ASSERT_TRUE (ReadNamModel (NamFile ("From File"), *model));
    juce::MemoryBlock serialised;
    model->Serialise (serialised);
    // The streams carry slots 9 and 4, neither of which fits the expected numbering, so a header
    // copied unchanged would show up in the slot list.
    ui.Add (BrowserModeNamModels, "First", BrowserKindNamSysex, {}, NamStream (NamFile ("First"), 9));
    ui.Add (BrowserModeNamModels, "Preset", BrowserKindPreset, {}, PresetDump (17, "Preset"));
    ui.Add (BrowserModeNamModels, "From File", BrowserKindNamFile, {}, serialised);
    ui.Add (BrowserModeNamModels, "Second", BrowserKindNamSysex, {}, NamStream (NamFile ("Second"), 4));
    ui.pane->m_mode = BrowserModeNamModels;
    const auto target = temp.dir.getChildFile ("nams.syx");
    ui.dialogs.saveAnswers.push_back (target);
    ui.pane->SaveAsBank();

    // The preset sits second in the list but uses up no number: First gets 0, From File 1 and
    // Second 2. Counting list positions instead would give 0, 2, 3.
    EXPECT_EQ (NamSlots (Read (target)), (std::vector<int> { 0, 1, 2 }));
    ASSERT_EQ (ui.dialogs.alerts.size(), 1u);
    EXPECT_EQ (ui.dialogs.alerts[0].message, "1 item does not contain a valid NAM model and will not be saved.");
    // The written bank scans back into the three models, in order.
    Scan scan;
    scan.Run (BrowserModeNamModels, { target.getFullPathName() });
    EXPECT_EQ (scan.Listing().joinIntoString ("|"), "10:First|10:From File|10:Second");
}

TEST (BrowserBank, FilesThatAreNotSysexAreLeftOutWithTheirCount)
{
    struct Case
    {
        int files;
        const char* message;
    } cases[] = {
        { 1, "1 item is not a sysex file (.ir or .wav) and will not be saved in the bank." },
        { 3, "3 items are not a sysex file (.ir or .wav) and will not be saved in the bank." },
    };
    for (const auto& c : cases)
    {
        BrowserUi ui;
        tk7test::TempFolder temp;
        const auto cab = CabStream ("Kept");
        ui.Add (BrowserModeUserCabs, "Kept", BrowserKindCab, {}, cab);
        // A case's file count indexes this array, so it must not exceed three unless more kinds
        // are added.
        const int kinds[] = { BrowserKindIrFile, BrowserKindMonoWav, BrowserKindRightWav };
        for (int i = 0; i < c.files; ++i)
            ui.Add (BrowserModeUserCabs, "File", kinds[i], {}, RawIr ("File"));
        ui.pane->m_mode = BrowserModeUserCabs;
        ui.dialogs.saveAnswers.push_back (temp.dir.getChildFile ("bank.syx"));
        ui.pane->SaveAsBank();
        ASSERT_EQ (ui.dialogs.alerts.size(), 1u);
        EXPECT_EQ (ui.dialogs.alerts[0].message, juce::String (c.message));
        // Byte equality shows two things: the skipped entries leave no trace in the bank, and the
        // cab's own stream is written unaltered.
        EXPECT_EQ (Read (temp.dir.getChildFile ("bank.syx")), cab);
    }
}

TEST (BrowserBank, TheExtensionIsAddedBeforeTheQuestionAndAnEmptyBankIsWritten)
{
    struct Case
    {
        // The name is what the chooser returns; `existing` refers to the file under the final
        // name, after any extension has been added.
        const char* typed;
        bool existing;
        bool answer;
        bool asked;
        bool replaced;
    } cases[] = {
        { "bank", false, true, false, true },
        { "bank", true, false, true, false },
        { "bank", true, true, true, true },
        { "bank.SYX", true, true, false, true }, // the chooser asked about this very name
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.typed) + (c.existing ? " existing" : ""));
        BrowserUi ui;
        tk7test::TempFolder temp;
        // The check ignores case, so "bank.SYX" keeps its spelling while "bank" becomes
        // "bank.syx".
        const auto written = juce::String (c.typed).endsWithIgnoreCase (".syx") ? temp.dir.getChildFile (c.typed)
                                                                               : temp.dir.getChildFile ("bank.syx");
        // These three bytes are the size expected below when the user declines to overwrite.
        if (c.existing)
            written.replaceWithText ("old");
        ui.dialogs.saveAnswers.push_back (temp.dir.getChildFile (c.typed));
        // Queued in every case, even where no question is expected; the count of recorded
        // questions tells whether it was used.
        ui.dialogs.answers.push_back (c.answer);
        ui.pane->SaveAsBank();
        EXPECT_EQ (ui.dialogs.questions.size(), c.asked ? 1u : 0u);
        if (c.asked)
        {
            EXPECT_TRUE (ui.dialogs.questions[0].message.contains ("\"bank.syx\" already exists"));
        }
        EXPECT_TRUE (written.existsAsFile());
        EXPECT_EQ (written.getSize(), c.replaced ? 0 : 3); // nothing listed: an empty bank
        // Nothing may be left under the bare name that was typed.
        EXPECT_FALSE (temp.dir.getChildFile ("bank").exists());
    }
}

TEST (BrowserBank, AWriteErrorIsShownAndTheFolderIsNotRemembered)
{
    BrowserUi ui;
    tk7test::TempFolder temp;
    ui.Add (BrowserModePresets, "P", BrowserKindPreset, {}, PresetDump (17, "P"));
    // A regular file stands where the target's parent folder would have to be, so the bank cannot
    // be created there.
    const auto blocker = temp.dir.getChildFile ("blocker");
    blocker.replaceWithText ("a file where the folder should be");
    // A recognisable starting value: a successful save would overwrite it with the target's
    // folder, as the size limit test shows.
    ui.settings.m_lastFileFolder = "/somewhere/else";
    ui.dialogs.saveAnswers.push_back (blocker.getChildFile ("bank.syx"));
    ui.pane->SaveAsBank();
    ASSERT_EQ (ui.dialogs.alerts.size(), 1u);
    EXPECT_TRUE (ui.dialogs.alerts[0].message.isNotEmpty());
    EXPECT_EQ (ui.dialogs.alerts[0].title, "TK7-Raze");
    EXPECT_EQ (ui.settings.m_lastFileFolder, "/somewhere/else");
    EXPECT_EQ (blocker.loadFileAsString(), "a file where the folder should be");
}

TEST (BrowserBank, BrowsingForAFileScansItInPlaceOfTheList)
{
    BrowserUi ui;
    tk7test::TempFolder temp;
    const auto file = temp.dir.getChildFile ("one.syx");
    Write (file, PresetDump (17, "Chosen"));
    // This entry has to be gone at the end; if the scan appended to the list, both names would be
    // found.
    ui.Add (BrowserModePresets, "Replaced");
    ui.dialogs.openAnswers.push_back (file);
    ui.pane->BrowseForFiles();
    ASSERT_EQ (ui.dialogs.openChoosers.size(), 1u);
    EXPECT_EQ (ui.dialogs.openChoosers[0].title, "Import Preset");
    EXPECT_EQ (ui.dialogs.openChoosers[0].patterns, "*.syx");
    EXPECT_FALSE (ui.dialog->IsAppend());
    // The scan has to finish before its results are collected, otherwise the list could be read
    // too early.
    ASSERT_TRUE (ui.WaitForScan());
    ui.pane->CollectScanResults();
    EXPECT_EQ (ui.Names (BrowserModePresets).joinIntoString (","), "Chosen");
}
