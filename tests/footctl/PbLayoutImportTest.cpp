// Layout files through the editor: the import's checks and what reaches the
// unit's layouts, and the export after the layout copy is done.
#include "PbEditorTestSupport.h"

using namespace pbtest;

namespace
{
// Each layout gets twelve switches with a valid tap and an invalid hold. The first switch's
// parameter is 40 and the other eleven hold 1, so a test can find either kind by plain text
// replacement. The defaults describe a file that imports without an alert; a case changes just the
// value it wants refused.
juce::String LayoutXml (int count, int category = 4, int override = -1, int deviceId = 17, int major = 12)
{
    juce::String xml;
    xml << "<PB-Layouts version=\"2\" deviceId=\"" << deviceId << "\" deviceMajor=\"" << major << "\" deviceMinor=\"0\">";
    for (int l = 0; l < count; ++l)
    {
        xml << "<PB-Layout valid=\"1\" name=\"Song " << l + 1 << "\">";
        for (int s = 0; s < 12; ++s)
            xml << "<Switch><tap valid=\"1\" category=\"" << category << "\" function=\"1\" displayFunc=\"0\" displayCustom=\"\" ringColor=\"2\">"
                << "<param value=\"" << (s == 0 ? 40 : 1) << "\"/></tap><hold valid=\"0\"/>"
                << "<per-preset-override value=\"" << override << "\"/></Switch>";
        xml << "</PB-Layout>";
    }
    return xml + "</PB-Layouts>";
}

struct ImportCase
{
    const char* what;
    juce::String xml;
    // Passed to ImportLayouts as the player's choice, which need not fit the file: three layouts
    // with false, or one with true, must be refused.
    bool allLayouts;
    bool answer;        // to the compatibility question
    bool busy;          // a paste of layouts already runs
    const char* alert;  // the start of the one alert, or none
    int pasted;         // layouts handed to the paste, -1 for none
};

TEST (PbLayoutImport, ChecksComeBeforeAnythingReachesTheUnit)
{
    const ImportCase cases[] = {
        { "one layout", LayoutXml (1), false, true, false, nullptr, 1 },
        { "twelve layouts write nine", LayoutXml (12), true, true, false, nullptr, 9 },
        { "all layouts as one", LayoutXml (3), false, true, false, "The selected layout file is an 'All Layouts' file.", -1 },
        { "one as all", LayoutXml (1), true, true, false, "The selected layout file contains only 1 layout.", -1 },
        { "bad category", LayoutXml (1, 20), false, true, false, "The selected layout file holds a value", -1 },
        { "bad override", LayoutXml (2, 4, 30), true, true, false, "The selected layout file holds a value", -1 },
        { "a name the editor would not take", LayoutXml (1).replace ("Song 1", juce::String (juce::CharPointer_UTF8 ("Song \xf0\x9f\x98\x80"))),
          false, true, false, "The selected layout file holds a character the editor does not accept.\nLayout 3, name", -1 },
        { "a custom text the editor would not take", LayoutXml (2).replace ("displayCustom=\"\"", "displayCustom=\"&#233;\""),
          true, true, false, "The selected layout file holds a character the editor does not accept.\nLayout 1, switch 1 (tap)", -1 },
        { "newer firmware, cancelled", LayoutXml (1, 4, -1, 17, 13), false, false, false, "Unknown Error", -1 },
        { "newer firmware, taken", LayoutXml (1, 4, -1, 17, 13), false, true, false, nullptr, 1 },
        { "busy", LayoutXml (1), false, true, true, "The layouts are still being written", -1 },
        { "not XML", "<PB-Layouts", false, true, false, "Unable to open file.", -1 },
        { "version 3", "<PB-Layouts version=\"3\"/>", false, true, false, "Bad file version.", -1 },
    };
    for (const auto& c : cases)
    {
        // A new fixture for each row keeps alerts, queued answers and the unit's layouts from
        // carrying over; the count of exactly one alert below depends on that.
        EditorFixture f;
        f.Open();
        // Index 2 is layout 3 to the player. A single import is reported by its target, so the
        // refused name reads "Layout 3, name" although it is the file's first layout, while an
        // import of all layouts counts from layout 1.
        f.editor->SelectLayout (2, false);
        juce::TemporaryFile temp (".pblayout");
        ASSERT_TRUE (temp.getFile().replaceWithText (c.xml));
        f.dialogs.openAnswers.push_back (temp.getFile());
        // Queued for every row; where no compatibility question comes up it simply stays unused.
        f.dialogs.answers.push_back (c.answer);
        if (c.busy)
            f.dm->opPasteLayout.active = true;
        // Taken before the import, from the layout right after the target, to show later that a
        // single import does not run over into it.
        const auto untouched = f.UnitSwitch (3, 0);
        f.editor->ImportLayouts (c.allLayouts);
        if (c.alert == nullptr)
        {
            // The message after << is evaluated only when the expectation fails, so alerts[0] is
            // not touched while the list is empty.
            EXPECT_TRUE (f.dialogs.alerts.empty()) << c.what << ": " << f.dialogs.alerts[0].message;
        }
        else
        {
            // Must stop the test on a mismatch, because the next line indexes the first alert.
            ASSERT_EQ (f.dialogs.alerts.size(), 1u) << c.what;
            EXPECT_TRUE (f.dialogs.alerts[0].message.startsWith (c.alert)) << c.what << ": " << f.dialogs.alerts[0].message;
        }
        if (c.pasted < 0)
        {
            // In the busy row the test itself set the flag, so it is still up and says nothing
            // about this import.
            EXPECT_TRUE (c.busy || ! f.dm->opPasteLayout.active) << c.what;
        }
        else
        {
            EXPECT_TRUE (f.dm->opPasteLayout.active) << c.what;
            // The clipboard holds what will be written, already cut to the unit's nine layouts:
            // twelve in the file give 9 here.
            EXPECT_EQ (f.dm->layoutClipboard.GetCount(), c.pasted) << c.what;
            // The file's switches (tap: category 4, function 1) stand in the layout
            // chosen, or in every layout, on the unit.
            ASSERT_TRUE (f.RunQueued()) << c.what;
            for (int layout = 0; layout < 9; ++layout)
            {
                // Switch index 5 is one of the eleven alike. Its category and function are
                // compared, not its parameter value.
                const auto sw = f.UnitSwitch (layout, 5);
                const bool written = c.allLayouts || layout == 2;
                if (written)
                {
                    EXPECT_EQ (sw[0], 4) << c.what << ", layout " << layout + 1;
                    EXPECT_EQ (sw[1], 1) << c.what << ", layout " << layout + 1;
                }
            }
            if (! c.allLayouts)
            {
                EXPECT_EQ (f.UnitSwitch (3, 0), untouched) << c.what << ": the next layout is left alone";
            }
        }
        // Expected in every row: the folder is remembered even when the file is refused, the
        // question is cancelled or a paste is running.
        EXPECT_EQ (f.config.m_lastImportFolder, temp.getFile().getParentDirectory().getFullPathName()) << c.what;
    }
}

TEST (PbLayoutImport, ABlockTheUnitLacksDropsItsFunctionAndSaysSo)
{
    EditorFixture f;
    f.Open();
    juce::TemporaryFile temp (".pblayout");
    // Model 16 firmware 19: position 17 is block 120, which this unit does not have.
    // The other switches name position 10, block 2 there.
    auto xml = LayoutXml (1, 4, -1, 16, 19).replace ("<param value=\"1\"/>", "<param value=\"10\"/>")
                   .replace ("<param value=\"40\"/>", "<param value=\"17\"/>");
    ASSERT_TRUE (temp.getFile().replaceWithText (xml));
    f.dialogs.openAnswers.push_back (temp.getFile());
    // No answer to the compatibility question is queued, yet the paste is expected to start: the
    // fixture takes an unqueued question as a yes.
    f.editor->ImportLayouts (false);
    ASSERT_EQ (f.dialogs.questions.size(), 1u);
    EXPECT_TRUE (f.dialogs.questions[0].message.startsWith ("The selected layout is from the Orbis Neo"));
    ASSERT_TRUE (f.dm->opPasteLayout.active);
    const auto& pasted = *f.dm->layoutClipboard.Get (0);
    // A block with no counterpart makes the function invalid instead of pointing it at some other
    // block; the rest of the layout is still pasted.
    EXPECT_FALSE (pasted.switches[0].tap.valid);
    EXPECT_TRUE (pasted.switches[1].tap.valid);
    EXPECT_EQ (pasted.switches[1].tap.values[0], 6); // block 2 is position 6 here
    // Here the alert accompanies a running paste, unlike the refusals above. It counts from 1, so
    // switches[0] is named switch 1.
    ASSERT_EQ (f.dialogs.alerts.size(), 1u);
    EXPECT_TRUE (f.dialogs.alerts[0].message.contains ("Layout 1, switch 1 (tap)"));
}

TEST (PbLayoutImport, ExportWritesWhatTheLayoutCopyRead)
{
    EditorFixture f;
    f.Open();
    auto& e = *f.editor;
    juce::TemporaryFile folder;
    ASSERT_TRUE (folder.getFile().createDirectory());
    f.config.m_lastFileFolder = folder.getFile().getFullPathName();
    const auto chosen = folder.getFile().getChildFile ("gig");
    f.dialogs.saveAnswers.push_back (chosen);
    f.dialogs.menuAnswers.push_back (6); // Export Layout...
    e.ShowLayoutMenu();
    // Choosing the menu item just marks the export as pending. The file is written when the copy's
    // done event arrives.
    ASSERT_TRUE (e.m_exportPending);
    PB_LAYOUT layout;
    layout.valid = true;
    layout.name = "  Gig: Night/1 ";
    // The clipboard is filled by hand with what the copy would have read, so the event can be
    // delivered without running the queued operation.
    f.dm->layoutClipboard.Clear();
    f.dm->layoutClipboard.Add (layout);
    e.OnClipboardOperationDone (94);
    // The flag has to fall with the first event, or a later plain copy would be taken for an
    // export.
    EXPECT_FALSE (e.m_exportPending);
    ASSERT_EQ (f.dialogs.saveChoosers.size(), 1u);
    // The suggested name comes from the layout's name: outer spaces are trimmed and ':' and '/'
    // dropped, while the space inside stays.
    EXPECT_EQ (f.dialogs.saveChoosers[0].initial.getFileName(), juce::String ("Gig Night1"));
    // The chosen name "gig" has no extension; the export adds it.
    const auto written = chosen.withFileExtension (".pblayout");
    ASSERT_TRUE (written.existsAsFile());
    PbLayoutFile::CONTENT content;
    // Read returns an error text, so an empty string means success.
    ASSERT_EQ (PbLayoutFile::Read (written, content), juce::String());
    EXPECT_EQ (content.layouts.GetCount(), 1);
    // The test's layout sets no device id; the export supplies it.
    EXPECT_EQ (content.deviceId, 17);
    EXPECT_TRUE (f.dialogs.alerts.empty());

    // Without the flag the same event fills the editor's layout clipboard.
    e.OnClipboardOperationDone (94);
    EXPECT_TRUE (e.m_layoutClipboard.valid);
    // The temporary file object would not remove a directory that still has the exported file in
    // it.
    folder.getFile().deleteRecursively();
}
} // namespace
