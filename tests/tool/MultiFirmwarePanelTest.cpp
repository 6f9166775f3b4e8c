// The multi-file firmware panel: row names, the order rule for Begin, the
// sending, programming and done states, the status line, Close while sending,
// the notes and the shift-click save, and the checks every archive entry must
// pass before it is sent, saved or opened.
#include "ToolTestSupport.h"
#include "link/SysExFraming.h"
#include "skin/DesktopOpener.h"
#include "support/MessageLoop.h"
#include "support/Screenshot.h"
#include "support/TestSupport.h"
#include "tool/core/twFirmwareArchive.h"

#include <juce_cryptography/juce_cryptography.h>

using namespace tooltest;

namespace
{
juce::MemoryBlock SysExFile (int messages, juce::uint8 seed)
{
    juce::MemoryBlock file;
    for (int i = 0; i < messages; ++i)
    {
        const juce::uint8 payload[] = { (juce::uint8) (seed & 0x7F), (juce::uint8) i, 0x10, 0x22 };
        juce::MidiMessage m;
        BuildSysEx (m, 0x7D, payload, (int) sizeof (payload), 17);
        file.append (m.getRawData(), (size_t) m.getRawDataSize());
    }
    return file;
}

juce::String Digest (const juce::MemoryBlock& data)
{
    return juce::SHA256 (data).toHexString();
}

struct ArchiveFile
{
    juce::String name;
    juce::MemoryBlock data;
};

/** A zip with stored (uncompressed) entries, so a test can corrupt one in place. */
juce::MemoryBlock Zip (const std::vector<ArchiveFile>& files)
{
    juce::ZipFile::Builder builder;
    for (const auto& f : files)
        builder.addEntry (new juce::MemoryInputStream (f.data, false), 0, f.name, juce::Time());
    juce::MemoryOutputStream out;
    builder.writeToStream (out, nullptr);
    return out.getMemoryBlock();
}

/** The fixture release: three files, the first with notes. */
struct Release
{
    Release()
    {
        info.modelId = 17;
        info.productName = " TK7 ";
        info.major = 2;
        info.minor = 10;
        info.isZip = true;
        info.zipAssets = { { "TK7/main.syx", "Main firmware 2.10", "The main processor's firmware.", "TK7/notes.pdf" },
                           { "TK7/dsp.syx", "DSP firmware 1.4.2", "The sound processor's firmware.", "" },
                           { "TK7/pedal.syx", "Foot controller", "The foot controller's firmware.", "" } };
        main = SysExFile (3, 1);
        dsp = SysExFile (2, 2);
        pedal = SysExFile (4, 3);
        notes = juce::MemoryBlock ("%PDF-1.4 notes", 14);
    }

    std::vector<ArchiveFile> Files() const
    {
        return { { "TK7/main.syx", main }, { "TK7/main.syx.sha256", Text (Digest (main) + "  main.syx\n") },
                 { "TK7/dsp.syx", dsp }, { "TK7/dsp.sha256", Text ("SHA256 (dsp.syx) = " + Digest (dsp).toUpperCase()) },
                 { "TK7/pedal.syx", pedal }, { "TK7/pedal.syx.sha256", Text (Digest (pedal)) },
                 { "TK7/notes.pdf", notes }, { "TK7/notes.pdf.sha256", Text (Digest (notes)) } };
    }

    static juce::MemoryBlock Text (const juce::String& s) { return juce::MemoryBlock (s.toRawUTF8(), s.getNumBytesAsUTF8()); }

    FIRMWARE_RELEASE_INFO info;
    juce::MemoryBlock main, dsp, pedal, notes;
};

DEVICE_INFO Unit()
{
    DEVICE_INFO unit;
    unit.modelId = 17;
    unit.firmwareMajor = 2;
    unit.firmwareMinor = 4;
    return unit;
}

struct MultiFixture : Fixture
{
    void Build (const juce::MemoryBlock& archive, const DEVICE_INFO& unit = Unit())
    {
        panel = std::make_unique<twMultiFirmwarePanel>();
        panel->InitializeSkin (&ToolSkin());
        panel->Fill (nullptr, archive, release.info, unit);
        panel->SetListener (&listener);
        panel->setVisible (true);
    }

    bool BeginEnabled (int row) { return panel->GetRow (row)->m_begin->isEnabled(); }
    void ClickBegin (int row)
    {
        panel->GetRow (row)->m_begin->triggerClick();
        tk7test::DeliverPostedMessages();
    }

    Release release;
    CountingListener listener;
    std::unique_ptr<twMultiFirmwarePanel> panel;
};
} // namespace

TEST (MultiFirmwareRows, DisplayNamesLoseOnlyATrailingDottedNumber)
{
    const struct
    {
        const char* display;
        const char* name;
        const char* version;
    } cases[] = { { "Main firmware 2.10", "Main firmware", "2.10" }, { "  DSP 1.4.2  ", "DSP", "1.4.2" },
                  { "Amp 2.1a", "Amp 2.1a", "" },                   { "Amp ...", "Amp ...", "" },
                  { "2.10", "2.10", "" },                           { "Main   3", "Main", "3" } };
    for (const auto& c : cases)
    {
        juce::String name, version;
        twMultiFirmwarePanel::FileComponent::SplitNameAndVersion (c.display, name, version);
        EXPECT_EQ (name, juce::String (c.name)) << c.display;
        EXPECT_EQ (version, juce::String (c.version)) << c.display;
    }
}

TEST_F (MultiFixture, RowsBeginInOrderSendProgramAndTurnDone)
{
    Build (Zip (release.Files()));
    EXPECT_EQ (panel->GetSummary(), "TK7 firmware 2.10 contains 3 files. Install them in order.");
    ASSERT_EQ (panel->GetRowCount(), 3);
    EXPECT_EQ (panel->GetRow (1)->getBounds(), juce::Rectangle<int> (25, 192, 560, 48));
    EXPECT_EQ (panel->GetRow (0)->m_begin->getBounds().getPosition(), juce::Point<int> (273, 8)); // face at (276, 11)

    panel->UpdateState (false, false, false);
    EXPECT_FALSE (BeginEnabled (0));
    EXPECT_EQ (panel->GetStatus(), juce::String::fromUTF8 ("Not connected \xe2\x80\x94 TK7"));

    panel->UpdateState (true, false, false);
    EXPECT_TRUE (BeginEnabled (0));
    EXPECT_FALSE (BeginEnabled (1) || BeginEnabled (2));
    EXPECT_EQ (panel->GetStatus(), juce::String::fromUTF8 ("Connected \xe2\x80\x94 TK7 firmware 2.04"));

    // Shift with Command lets every row that is not done begin.
    twMultiFirmwarePanel::SetModifierSource ([] { return juce::ModifierKeys (juce::ModifierKeys::shiftModifier | juce::ModifierKeys::commandModifier); });
    panel->UpdateState (true, false, false);
    EXPECT_TRUE (BeginEnabled (1) && BeginEnabled (2));
    twMultiFirmwarePanel::SetModifierSource (nullptr);

    ClickBegin (0);
    ASSERT_EQ (listener.sent.size(), 1u);
    EXPECT_EQ (listener.sent[0], release.main);
    EXPECT_EQ (panel->GetCurrentIndex(), 0);

    double progress = 0.5;
    panel->SetSendProgressSource ([&] { return progress; });
    panel->UpdateState (true, true, false);
    auto& first = *panel->GetRow (0);
    EXPECT_FALSE (first.m_begin->isVisible());
    EXPECT_TRUE (first.m_cancel->isVisible() && first.m_cancel->isEnabled());
    EXPECT_FALSE (BeginEnabled (1));
    EXPECT_DOUBLE_EQ (first.m_bar->m_progress, 0.5);

    // Close while sending asks to cancel first, and the panel stays.
    panel->GetCloseButton()->triggerClick();
    tk7test::DeliverPostedMessages();
    EXPECT_EQ (listener.okay, 0);
    ASSERT_EQ (dialogs.alerts.size(), 1u);
    EXPECT_EQ (dialogs.alerts[0].message,
               "A file is currently being sent to the TK7.\nPlease cancel the transmission before closing the panel.");
    first.m_cancel->triggerClick();
    tk7test::DeliverPostedMessages();
    EXPECT_EQ (listener.cancelTransfer, 1);

    // The unit received it and programs it; afterwards the row is done.
    panel->SetProgrammingIndex (0);
    panel->UpdateState (true, false, true);
    EXPECT_EQ (panel->GetStatus(), juce::String::fromUTF8 ("Please wait \xe2\x80\x94 the TK7 is programming the new firmware\xe2\x80\xa6"));
    EXPECT_DOUBLE_EQ (first.m_bar->m_progress, 1.0);
    EXPECT_FALSE (BeginEnabled (1));
    panel->UpdateState (true, false, false);
    EXPECT_TRUE (first.m_done);
    EXPECT_EQ (first.m_begin->m_normal.label.text, "Done");
    EXPECT_EQ (first.m_bar->m_displayText, "100%");
    EXPECT_FALSE (BeginEnabled (0));
    EXPECT_TRUE (BeginEnabled (1));
    EXPECT_FALSE (BeginEnabled (2));
    EXPECT_EQ (panel->GetCurrentIndex(), -1);

    // Close when idle reports OK; Escape and Return click it.
    EXPECT_TRUE (panel->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    tk7test::DeliverPostedMessages();
    EXPECT_EQ (listener.okay, 1);

    // Without a product name the status says only that nothing is connected.
    release.info.productName = "  ";
    Build (Zip (release.Files()));
    panel->UpdateState (false, false, false);
    EXPECT_EQ (panel->GetStatus(), "Not connected");
    EXPECT_EQ (panel->GetDeviceName(), "device");
}

TEST_F (MultiFixture, AnEntryIsUsedOnlyWhenItsChecksHold)
{
    // The fixture: three files, one of them spoilt in a different way each time.
    const auto spoil = [this] (const std::function<void (std::vector<ArchiveFile>&)>& change) {
        auto files = release.Files();
        change (files);
        return Zip (files);
    };
    auto corrupted = Zip (release.Files());
    {
        // Flip one byte of the stored DSP file inside the archive: its CRC-32 no longer holds.
        const auto* bytes = static_cast<juce::uint8*> (corrupted.getData());
        for (size_t i = 0; i + release.dsp.getSize() <= corrupted.getSize(); ++i)
            if (std::memcmp (bytes + i, release.dsp.getData(), release.dsp.getSize()) == 0)
            {
                corrupted[(int) (i + 8)] = (char) (corrupted[(int) (i + 8)] ^ 0x01);
                break;
            }
    }
    juce::MemoryBlock badChecksum = release.dsp;
    badChecksum[(int) badChecksum.getSize() - 2] = (char) ((badChecksum[(int) badChecksum.getSize() - 2] + 1) & 0x7F);

    const struct
    {
        const char* what;
        juce::MemoryBlock archive;
        const char* check;
    } cases[] = {
        { "a byte changed after packing", corrupted, twFirmwareArchive::kCrcMismatch },
        // A release need not ship digests: the CRC-32 and the SysEx checks hold.
        { "no digest file", spoil ([] (auto& f) { f.erase (f.begin() + 3); }), nullptr },
        { "a digest file named after another file only",
          spoil ([this] (auto& f) { f[3].name = "TK7/other.sha256"; f[3].data = Release::Text (Digest (release.main)); }), nullptr },
        { "a digest file without a digest", spoil ([] (auto& f) { f[3].data = Release::Text ("none"); }), twFirmwareArchive::kNoDigest },
        { "a digest of other bytes", spoil ([this] (auto& f) { f[3].data = Release::Text (Digest (release.main)); }),
          twFirmwareArchive::kDigestMismatch },
        { "a wrong SysEx checksum", spoil ([&] (auto& f) { f[2].data = badChecksum; f[3].data = Release::Text (Digest (badChecksum)); }),
          twFirmwareArchive::kBadSysEx },
        { "an empty entry", spoil ([] (auto& f) { f[2].data.reset(); f[3].data = Release::Text (Digest ({})); }),
          twFirmwareArchive::kEmpty },
        { "an entry missing from the archive", spoil ([] (auto& f) { f.erase (f.begin() + 2); }), twFirmwareArchive::kNotReadable },
    };

    for (const auto& c : cases)
    {
        dialogs.alerts.clear();
        listener.sent.clear();
        Build (c.archive);
        panel->UpdateState (true, false, false);
        twMultiFirmwarePanel::SetModifierSource ([] { return juce::ModifierKeys (juce::ModifierKeys::shiftModifier | juce::ModifierKeys::commandModifier); });
        panel->UpdateState (true, false, false);
        ClickBegin (1);
        if (c.check == nullptr)
        {
            EXPECT_TRUE (dialogs.alerts.empty()) << c.what;
            ASSERT_EQ (listener.sent.size(), 1u) << c.what;
            EXPECT_EQ (listener.sent[0], release.dsp) << c.what;
            continue;
        }
        EXPECT_TRUE (listener.sent.empty()) << c.what;
        ASSERT_EQ (dialogs.alerts.size(), 1u) << c.what;
        EXPECT_TRUE (dialogs.alerts[0].message.contains ("\"TK7/dsp.syx\"")) << c.what;
        EXPECT_TRUE (dialogs.alerts[0].message.contains (c.check)) << c.what << ": " << dialogs.alerts[0].message;
        EXPECT_EQ (panel->GetCurrentIndex(), -1) << c.what;

        // The good files of the same archive still go.
        ClickBegin (2);
        ASSERT_EQ (listener.sent.size(), 1u) << c.what;
        EXPECT_EQ (listener.sent[0], release.pedal) << c.what;
    }

    // Nothing of a spoilt entry is saved either.
    Build (corrupted);
    tk7test::TempFolder folder;
    dialogs.saveAnswers.push_back (folder.dir.getChildFile ("dsp.syx"));
    panel->mouseDown (MouseAt (*panel, { 100.0f, 192.0f + 20.0f }, juce::ModifierKeys::shiftModifier));
    EXPECT_TRUE (dialogs.saveChoosers.empty());
    EXPECT_FALSE (folder.dir.getChildFile ("dsp.syx").exists());
}

TEST_F (MultiFixture, InfoShowsTheDescriptionAndOpensCheckedNotes)
{
    Build (Zip (release.Files()));
    juce::StringArray opened;
    DesktopOpener::SetLauncher ([&] (const juce::StringArray& arguments) {
        opened.add (arguments[arguments.size() - 1]);
        return true;
    });

    panel->GetRow (1)->m_info->triggerClick();
    tk7test::DeliverPostedMessages();
    ASSERT_EQ (dialogs.alerts.size(), 1u);
    EXPECT_EQ (dialogs.alerts[0].message, "The sound processor's firmware.");
    EXPECT_TRUE (dialogs.questions.empty());

    dialogs.answers = { false, true };
    panel->GetRow (0)->m_info->triggerClick();
    tk7test::DeliverPostedMessages();
    EXPECT_TRUE (opened.isEmpty());
    ASSERT_EQ (dialogs.buttonTexts.size(), 1u);
    EXPECT_EQ (dialogs.buttonTexts[0], std::make_pair (juce::String ("Notes"), juce::String ("Close")));
    panel->GetRow (0)->m_info->triggerClick();
    tk7test::DeliverPostedMessages();
    DesktopOpener::SetLauncher (nullptr);
    ASSERT_EQ (opened.size(), 1);
    const juce::File pdf (opened[0]);
    EXPECT_TRUE (pdf.hasFileExtension ("pdf"));
    juce::MemoryBlock written;
    pdf.loadFileAsData (written);
    EXPECT_EQ (written, release.notes);
    pdf.deleteFile();
}

TEST_F (MultiFixture, ShiftClickOnANameSavesThatFile)
{
    Build (Zip (release.Files()));
    tk7test::TempFolder folder;
    const auto target = folder.dir.getChildFile ("saved.syx");
    const juce::Point<float> dspName (100.0f, 192.0f + 20.0f);

    panel->mouseDown (MouseAt (*panel, dspName));
    EXPECT_TRUE (dialogs.saveChoosers.empty());

    dialogs.saveAnswers.push_back (target);
    panel->mouseDown (MouseAt (*panel, dspName, juce::ModifierKeys::shiftModifier));
    ASSERT_EQ (dialogs.saveChoosers.size(), 1u);
    EXPECT_EQ (dialogs.saveChoosers[0].title, "Save File");
    EXPECT_EQ (dialogs.saveChoosers[0].initial.getFileName(), "dsp.syx");
    EXPECT_EQ (dialogs.saveChoosers[0].patterns, "*.syx");
    juce::MemoryBlock saved;
    target.loadFileAsData (saved);
    EXPECT_EQ (saved, release.dsp);

    // A folder where the file should go cannot be replaced.
    dialogs.saveAnswers.push_back (folder.dir);
    panel->mouseDown (MouseAt (*panel, dspName, juce::ModifierKeys::shiftModifier));
    ASSERT_EQ (dialogs.alerts.size(), 1u);
    EXPECT_EQ (dialogs.alerts[0].message, "Unable to save the file:\n" + folder.dir.getFullPathName());

    // Outside every name nothing is offered.
    panel->mouseDown (MouseAt (*panel, { 300.0f, 212.0f }, juce::ModifierKeys::shiftModifier));
    EXPECT_EQ (dialogs.saveChoosers.size(), 2u);
}

TEST_F (MultiFixture, PictureShowsDoneSendingAndPendingRows)
{
    Build (Zip (release.Files()));
    panel->UpdateState (true, false, false);
    ClickBegin (0);
    panel->SetProgrammingIndex (0);
    panel->UpdateState (true, false, true);
    panel->UpdateState (true, false, false);
    ClickBegin (1);
    double progress = 0.37;
    panel->SetSendProgressSource ([&] { return progress; });
    panel->UpdateState (true, true, false);

    Place (*panel);
    const auto at = [] (int x, int y, int w, int h) { return juce::Rectangle<int> (229 + x, 8 + y, w, h); };
    // The bar glides to its value: the picture once it has filled its part.
    EXPECT_TRUE (tk7test::RunMessageLoopUntil ([&] {
        const auto fill = tk7test::MeanColour (tk7test::Photograph (window), at (25 + 368, 192 + 14, 30, 20));
        return fill.getGreen() > fill.getRed() + 30;
    }, 5000));
    const auto picture = tk7test::SaveScreenshot (window, "tool-panel-multi-file");
    // Row 1: the green done mark where its number was.
    EXPECT_GT (tk7test::ShareNear (picture, at (30, 144 + 18, 11, 12), juce::Colour (0xff09ad71), 40), 0.2f);
    EXPECT_EQ (tk7test::ShareNear (picture, at (25, 144 + 13, 22, 22), juce::Colour (0xFFD2D2D2), 8), 0.0f);
    // Row 2: Cancel (grey) in place of Begin, the bar partly filled.
    EXPECT_GT (tk7test::ShareNear (picture, at (25 + 278, 192 + 14, 5, 20), juce::Colour (0xFF444444), 12), 0.6f);
    const auto fill = tk7test::MeanColour (picture, at (25 + 368, 192 + 14, 30, 20));
    EXPECT_GT (fill.getGreen(), fill.getRed() + 30);
    // Row 3: its number in a light circle, and Begin disabled at 35 %.
    EXPECT_GT (tk7test::ShareNear (picture, at (27, 240 + 22, 3, 3), juce::Colour (0xFFD2D2D2), 8), 0.9f);
    EXPECT_TRUE (tk7test::HasInk (picture, at (57, 240 + 11, 150, 26)));
    // Dividers, texts and status line.
    EXPECT_GT (tk7test::ShareNear (picture, at (30, 288, 500, 1), juce::Colour (0xFF2D2D2D), 2), 0.95f);
    EXPECT_TRUE (tk7test::HasInk (picture, at (25, 90, 400, 20)));
    EXPECT_TRUE (tk7test::HasInk (picture, at (150, 418, 300, 22)));
    // The version in grey after the name.
    const int w = juce::roundToInt (panel->GetFont (0, 16.4f).getStringWidthFloat ("DSP firmware "));
    EXPECT_TRUE (tk7test::HasInk (picture, at (57 + w, 192 + 11, 40, 26)));
}

TEST_F (MultiFixture, AnIdleTickRepaintsNothing)
{
    Build (Zip (release.Files()));
    Place (*panel);
    window.setVisible (true);
    panel->UpdateState (true, false, false);
    auto* recorder = new RepaintRecorder();
    window.setCachedComponentImage (recorder);
    recorder->Clear(); // installing it asks for a repaint
    for (int i = 0; i < 3; ++i)
        panel->UpdateState (true, false, false);
    EXPECT_TRUE (recorder->Nothing()) << recorder->area.toString() << recorder->everything;
    panel->UpdateState (false, false, false); // a change does repaint: Begin and the status line
    EXPECT_FALSE (recorder->Nothing());
    window.setCachedComponentImage (nullptr);
}

TEST (MultiFirmwareRows, TheDeviceNameIsTheFamilysShortName)
{
    const struct
    {
        int model;
        const char* product;
        const char* name;
    } cases[] = { { 6, "Orbis Two L", "Orbis Two" }, { 4, "Treadle Two", "Treadle" }, { 10, "DW4 rev B", "DW4" },
                  { 17, " TK7 ", "TK7" },            { 17, "", "device" } };
    for (const auto& c : cases)
    {
        FIRMWARE_RELEASE_INFO release;
        release.modelId = (int16_t) c.model;
        release.productName = c.product;
        twMultiFirmwarePanel panel;
        panel.Fill (nullptr, {}, release, Unit());
        EXPECT_EQ (panel.GetDeviceName(), juce::String (c.name)) << c.model;
    }
}

TEST (FirmwareArchive, BadArchivesReadAsHoldingNothing)
{
    const Release release;
    const auto whole = Zip (release.Files());
    std::vector<twFirmwareArchive::Entry> entries;
    ASSERT_TRUE (twFirmwareArchive::ReadCentralDirectory (whole.getData(), whole.getSize(), entries));
    EXPECT_EQ (entries.size(), 8u);
    EXPECT_EQ (entries[2].crc, twFirmwareArchive::Crc32 (release.dsp.getData(), release.dsp.getSize()));

    juce::MemoryBlock cut (whole.getData(), whole.getSize() / 2);
    juce::MemoryBlock pointsOutside = whole;
    // The end record's directory offset (16 bytes into it) made to point past the data.
    auto* end = static_cast<juce::uint8*> (pointsOutside.getData()) + pointsOutside.getSize() - 22 + 16;
    end[3] = 0x7F;
    static const char noiseText[] = "PK\x05\x06 not a zip at all, only noise";
    const juce::MemoryBlock noise (noiseText, sizeof (noiseText) - 1);
    for (const juce::MemoryBlock* bad : std::initializer_list<const juce::MemoryBlock*> { &cut, &pointsOutside, &noise })
    {
        EXPECT_FALSE (twFirmwareArchive::ReadCentralDirectory (bad->getData(), bad->getSize(), entries));
        EXPECT_TRUE (entries.empty());
        juce::MemoryBlock out ("x", 1);
        EXPECT_EQ (twFirmwareArchive::ExtractChecked (*bad, "TK7/dsp.syx", out), juce::String (twFirmwareArchive::kNotReadable));
        EXPECT_TRUE (out.isEmpty());
    }

    // SysEx: bytes before the first message, a message without its end, a wrong checksum.
    EXPECT_TRUE (twFirmwareArchive::IsValidSysEx (release.main.getData(), release.main.getSize()));
    auto leading = juce::MemoryBlock ("\x01", 1);
    leading.append (release.main.getData(), release.main.getSize());
    EXPECT_FALSE (twFirmwareArchive::IsValidSysEx (leading.getData(), leading.getSize()));
    EXPECT_FALSE (twFirmwareArchive::IsValidSysEx (release.main.getData(), release.main.getSize() - 1));
    EXPECT_EQ (twFirmwareArchive::FindDigest ("SHA256 (x.syx) = " + juce::String::repeatedString ("aB", 32)),
               juce::String::repeatedString ("aB", 32));
    EXPECT_TRUE (twFirmwareArchive::FindDigest (juce::String::repeatedString ("a", 63)).isEmpty());
}
