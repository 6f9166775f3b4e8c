// Scale files: the bytes an export writes, and what an import sends or refuses.
#include "editor/GlobalScaleFile.h"

#include "device/OstraGlobalConfiguration.h"
#include "support/RecordingDialogs.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// One value sent to the unit. Comparing the floats exactly works because the tests send whole
// numbers, and the operator lets whole vectors be compared in order.
struct Sent
{
    int paramId;
    float value;
    bool operator== (const Sent& o) const { return paramId == o.paramId && value == o.value; }
};

/** A Scales page showing scale `scale`: the scale drop-down, the twelve
    readouts and the editor-only buttons, in page order. */
struct ScalesPage
{
    // The callbacks capture `this` and the host points at `config`, so a page must stay where it
    // was built: a copy would go on calling into the first object.
    explicit ScalesPage (int shown) : scale (shown)
    {
        host.getPageControls = [this] (juce::Array<int>& ids, juce::StringArray& texts) {
            ids.add (GlobalScale::customScaleParam);
            texts.add (juce::String (scale));
            for (int n = 0; n < 12; ++n)
            {
                // Each scale owns twelve consecutive ids, so note 11 of scale 2 is the first shift
                // id plus 35. The texts run from -50 to 60 in tens, which makes a shifted or
                // dropped note visible.
                ids.add (GlobalScale::firstShiftParam + 12 * scale + n);
                texts.add (juce::String (n * 10 - 50));
            }
            // These sit on the page but do not belong to a scale. An export that took them in
            // would show a "7" after its twelve values.
            for (int id : { GlobalScale::setAllParam, GlobalScale::valueAllParam, GlobalScale::contextMenuParam })
            {
                ids.add (id);
                texts.add ("7");
            }
        };
        host.getShownScale = [this] { return scale; };
        // Records the call instead of sending, so that imports can be checked for both content and
        // order.
        host.sendValue = [this] (int id, float v) { sent.push_back ({ id, v }); };
        host.firmwareMajor = 12;
        host.firmwareMinor = 3;
        host.configuration = &config;
    }

    int scale;
    GlobalScale::Host host;
    std::vector<Sent> sent;
    TK7GlobalConfiguration config;
};

juce::File Write (const juce::File& dir, const char* name, const juce::String& text)
{
    auto f = dir.getChildFile (name);
    f.replaceWithText (text);
    return f;
}

TEST (GlobalScaleFile, TheDocumentHasTheFixedLayoutAndLineEnds)
{
    // The whole text is compared, including the blank line after the declaration and the line
    // ends. The builder writes one line per value it is given and does not insist on twelve.
    const auto text = GlobalScale::BuildDocument (17, 12, 3, { "-50", "0" });
    EXPECT_EQ (text,
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
               "<Global-Scale version=\"1\" deviceId=\"17\" deviceMajor=\"12\" deviceMinor=\"3\">\r\n"
               "  <param value=\"-50\"/>\r\n"
               "  <param value=\"0\"/>\r\n"
               "</Global-Scale>\r\n");
}

TEST (GlobalScaleFile, ExportProposesTheShownScaleAndAddsTheExtensionBeforeAsking)
{
    tk7test::TempFolder temp;
    tk7test::RecordingDialogs dialogs;
    // Scales count from zero here but from one in the proposed name, so scale 4 is proposed as
    // "05".
    ScalesPage page (4);
    page.config.m_lastFileFolder = temp.dir.getFullPathName();
    // Occupies the plain name, which forces the proposal on to "(2)".
    temp.dir.getChildFile ("global-scale-05.glblscale").replaceWithText ("taken");

    // The proposal is a free name; a name typed without extension gets it.
    dialogs.saveAnswers.push_back (temp.dir.getChildFile ("mine"));
    GlobalScale::ImportExport (page.host, true);
    ASSERT_EQ (dialogs.saveChoosers.size(), 1u);
    EXPECT_EQ (dialogs.saveChoosers[0].title, "Export Global Scale");
    EXPECT_EQ (dialogs.saveChoosers[0].patterns, "*.glblscale");
    EXPECT_EQ (dialogs.saveChoosers[0].initial.getFileName(), "global-scale-05(2).glblscale");
    const auto written = temp.dir.getChildFile ("mine.glblscale");
    ASSERT_TRUE (written.existsAsFile());
    EXPECT_FALSE (temp.dir.getChildFile ("mine").exists());
    juce::StringArray values;
    EXPECT_EQ (GlobalScale::ReadFile (written, values), "");
    // Just the twelve readouts are written: neither the drop-down's "4" nor the buttons' "7"
    // appears.
    EXPECT_EQ (values, juce::StringArray ({ "-50", "-40", "-30", "-20", "-10", "0", "10", "20", "30", "40", "50", "60" }));
    EXPECT_TRUE (dialogs.questions.empty());

    // The same name again: the file with the extension exists, so the question
    // comes before anything is written, and No keeps the file.
    written.replaceWithText ("keep");
    dialogs.saveAnswers.push_back (temp.dir.getChildFile ("mine"));
    // The answer No to the overwrite question.
    dialogs.answers.push_back (false);
    GlobalScale::ImportExport (page.host, true);
    ASSERT_EQ (dialogs.questions.size(), 1u);
    // The question names the file with its extension although "mine" was typed, so the check for
    // an existing file looks at the final name.
    EXPECT_TRUE (dialogs.questions[0].message.contains ("mine.glblscale"));
    EXPECT_EQ (written.loadFileAsString(), "keep");

    // A folder in the way of the file.
    temp.dir.getChildFile ("blocker.glblscale").createDirectory();
    // A folder of that name cannot be replaced by a file, so the export ends in an alert.
    dialogs.saveAnswers.push_back (temp.dir.getChildFile ("blocker.glblscale"));
    GlobalScale::ImportExport (page.host, true);
    ASSERT_EQ (dialogs.alerts.size(), 1u);
    EXPECT_EQ (dialogs.alerts[0].title, "TK7-Raze");
    EXPECT_EQ (dialogs.alerts[0].message, "Unable to create file.");
    // None of the three exports sent anything to the unit.
    EXPECT_TRUE (page.sent.empty());
}

TEST (GlobalScaleFile, ImportSendsToTheShownScaleAndRefusesBadFiles)
{
    tk7test::TempFolder temp;
    tk7test::RecordingDialogs dialogs;
    ScalesPage page (2);
    // Scale 2 starts 24 ids after the first shift id, twelve for each of scales 0 and 1.
    const int base = GlobalScale::firstShiftParam + 24;

    // A null error means that the file is accepted; otherwise it is the text of the one alert
    // expected.
    struct Case { const char* name; juce::String text; const char* error; std::vector<Sent> sent; };
    const juce::String head = "<?xml version=\"1.0\"?>\n<Global-Scale version=\"1\" deviceId=\"3\">";
    // In the first case the foreign element is skipped without using up a note, so "12 cents" goes
    // to the second note and not to the third.
    const Case cases[] = {
        // Another unit's file is taken; text values send their leading integer, others 0.
        { "mixed.glblscale", head + "<param value=\"-50\"/><other value=\"9\"/><param value=\"12 cents\"/>"
                                    "<param value=\"abc\"/><param/></Global-Scale>",
          nullptr, { { base, -50.0f }, { base + 1, 12.0f }, { base + 2, 0.0f }, { base + 3, 0.0f } } },
        { "v2.glblscale", "<Global-Scale version=\"2\"><param value=\"5\"/></Global-Scale>", "Bad file version.", {} },
        { "nov.glblscale", "<Global-Scale><param value=\"5\"/></Global-Scale>", "Bad file version.", {} },
        { "junk.glblscale", "not xml at all", "Unable to open file.", {} },
        { "cut.glblscale", head + "<param value=\"5\"", "Unable to open file.", {} },
    };
    for (const auto& c : cases)
    {
        // Values and alerts pile up across imports, so both are emptied before each case.
        page.sent.clear();
        dialogs.alerts.clear();
        dialogs.openAnswers.push_back (Write (temp.dir, c.name, c.text));
        GlobalScale::ImportExport (page.host, false);
        // For a refused file the expected list is empty. The cut file does contain a value, so
        // this shows that a file is read and checked as a whole before the first value goes out.
        EXPECT_EQ (page.sent, c.sent) << c.name;
        if (c.error == nullptr)
        {
            EXPECT_TRUE (dialogs.alerts.empty()) << c.name;
        }
        else
        {
            ASSERT_EQ (dialogs.alerts.size(), 1u) << c.name;
            EXPECT_EQ (dialogs.alerts[0].message, c.error) << c.name;
            EXPECT_EQ (dialogs.alerts[0].icon, juce::MessageBoxIconType::WarningIcon);
        }
    }
    // The folder is remembered, not the path of the file.
    EXPECT_EQ (page.config.m_lastImportFolder, temp.dir.getFullPathName());
    EXPECT_EQ (dialogs.openChoosers.back().title, "Import Global Scale");

    // Fifteen values fill the twelve notes; a missing file or a folder is refused.
    juce::String many = head;
    // Each value equals its position, so ending with 11 on the twelfth note proves that the first
    // twelve were used and 12 to 14 dropped.
    for (int i = 0; i < 15; ++i)
        many << "<param value=\"" << i << "\"/>";
    page.sent.clear();
    dialogs.openAnswers.push_back (Write (temp.dir, "many.glblscale", many + "</Global-Scale>"));
    GlobalScale::ImportExport (page.host, false);
    ASSERT_EQ (page.sent.size(), 12u);
    EXPECT_EQ (page.sent.back(), (Sent { base + 11, 11.0f }));

    // The first file was never written and the second is the folder itself; both give the same
    // alert and send nothing.
    for (const auto& f : { temp.dir.getChildFile ("gone.glblscale"), temp.dir })
    {
        dialogs.alerts.clear();
        page.sent.clear();
        dialogs.openAnswers.push_back (f);
        GlobalScale::ImportExport (page.host, false);
        ASSERT_EQ (dialogs.alerts.size(), 1u);
        EXPECT_EQ (dialogs.alerts[0].message, "Unable to open file.");
        EXPECT_TRUE (page.sent.empty());
    }
}

TEST (GlobalScaleFile, TheContextMenuOffersExportAndImport)
{
    tk7test::RecordingDialogs dialogs;
    ScalesPage page (0);
    // Picks the second entry, Import. No answer is queued for the file chooser that follows, which
    // therefore counts as cancelled.
    dialogs.menuAnswers.push_back (2);
    GlobalScale::ShowContextMenu (page.host, nullptr);
    ASSERT_EQ (dialogs.menus.size(), 1u);
    ASSERT_EQ (dialogs.menus[0].size(), 2u);
    EXPECT_EQ (dialogs.menus[0][0].text, "Export..");
    EXPECT_EQ (dialogs.menus[0][1].text, "Import..");
    EXPECT_EQ (dialogs.openChoosers.size(), 1u); // the import's chooser, cancelled
    EXPECT_TRUE (dialogs.saveChoosers.empty());
}
} // namespace
