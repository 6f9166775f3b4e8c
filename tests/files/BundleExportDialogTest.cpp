// The bundle export dialog built from the shipped skin and from a skin with
// the optional labels: which items a written bundle keeps, the file name it is
// written under, a write that fails, and the keys.
#include "files/FileDialogsTestSupport.h"

#include "files/PresetBundleFile.h"
#include "files/PresetCabBundleExport.h"
#include "skin/SkinFixtures.h"
#include "skin/SkinParsers.h"
#include "support/Screenshot.h"
#include "widgets/ORNDrawableButton.h"
#include "widgets/ORNLabelComponent.h"
#include "widgets/ORNPaintedButton.h"

using filetest::World;

namespace
{
/** A bundle of the current preset: CAB1 with its channel A slots, channel B slot 1
    twice (the same IR gathered for two scenes) and a muted channel C slot 1. */
PRESET_BUNDLE ExportedBundle()
{
    PRESET_BUNDLE b;
    b.deviceId = 17;
    // The outer spaces, the colon and the slash are there on purpose: the file name offered for
    // saving has to lose all of them.
    b.presetName = "  Crunch: Lead/2  ";
    b.presetLocation = 12;
    // The length is passed because the second byte is zero, which would end the data early if it
    // were read as a C string. F0 and F7 are the start and end bytes of a MIDI SysEx message.
    b.presetData.append ("\xF0\x00\x01\x74\x11\x77\xF7", 7);
    b.presetFile = "Crunch.syx";
    const int cab = filetest::EffectIdOf ("ID_CAB1");
    // Numbers follow two slots per channel: A2 gets 0 * 2 + 1 = 1, B1 gets 2 and C1 gets 4. Both
    // B1 items therefore share cab, channel, slot and number, and differ only in name, file and
    // data.
    auto add = [&] (int channel, int slot, const char* name, int mute = 0) {
        auto* item = b.cabItems.add (new BUNDLE_CAB_ITEM());
        item->cabId = cab;
        item->channel = channel;
        item->slotIndex = slot;
        item->bank = 2;
        item->number = channel * 2 + slot;
        item->muteValue = mute;
        item->name = name;
        item->file = juce::String ("cabs/") + name + ".syx";
        item->data = filetest::IrBlock (name);
    };
    // The order matters: where two items share a position, Fill shows the earlier one and an
    // unticked box removes the earlier one.
    add (0, 0, "Room A1");
    add (0, 1, "Room A2");
    add (1, 0, "Room B1");
    add (1, 0, "Room B1 again");
    add (2, 0, "Muted C1", 1);
    return b;
}

// Puts the dialog on top of World, whose skin, device manager, configuration, temporary folder and
// scripted message boxes the tests reach through the same object.
struct ExportDialog : World
{
    // Builds from the shipped skin's section, which gives the single CAB1 row that Fill and Box
    // rely on.
    ExportDialog() { dialog.InitializeSkinComponents ("PresetCabBundleExport"); }

    /** Fills the dialog as the control bar does: every position of a CAB1 row
        ticked unless the item is muted. */
    void Fill (const PRESET_BUNDLE& bundle)
    {
        // The dialog keeps its own copy, so a test may pass a temporary bundle. The item pointers
        // used below refer to the caller's bundle and are not kept after the loop.
        dialog.m_bundle = bundle;
        auto& row = *dialog.m_rows[0];
        for (int c = 0; c < row.channelCount; ++c)
            for (int s = 0; s < row.slotCount; ++s)
            {
                // Stays null for a position without an item, such as both slots of channel D. The
                // search stops at the first match, so B1 shows "Room B1" and not "Room B1 again".
                const BUNDLE_CAB_ITEM* match = nullptr;
                for (auto* item : bundle.cabItems)
                    if (item->channel == c && item->slotIndex == s)
                    {
                        match = item;
                        break;
                    }
                // The position counts through the slots of one channel before the next: B2 is 1 *
                // 2 + 1 = 3. Muted C1 still passes its name, but its mute value of 1 leaves the
                // box unticked; an empty position passes no name and no tick.
                dialog.SetItemState (0, c * row.slotCount + s, match != nullptr ? match->name : juce::String(),
                                     match != nullptr && match->muteValue != 1, match != nullptr, false);
            }
        dialog.ShowAndFocus();
    }

    // Assumes two slots per channel, as in the shipped row, so C1 is box 2 * 2 + 0 = 4. A skin
    // with another slot count needs its own index.
    ORNCheckBox& Box (int channel, int slot) { return *dialog.m_rows[0]->checkBoxes[channel * 2 + slot]; }

    // World is the base class, so the skin, device manager and configuration exist before the
    // dialog takes their addresses and outlive it.
    PresetCabBundleExport dialog { &skin, dm.get(), &config, nullptr, nullptr };
};
} // namespace

TEST (BundleExportDialog, TheShippedSectionBuildsOneCabRowCentredInTheWindow)
{
    ExportDialog d;
    auto& dialog = d.dialog;
    EXPECT_EQ (dialog.m_sectionName, "PresetCabBundleExport");
    // Centred in a 1280 by 932 window: (1280 - 980) / 2 = 150 and (932 - 490) / 2 = 221.
    EXPECT_EQ (dialog.m_frame, juce::Rectangle<int> (150, 221, 980, 490));
    // The body leaves a one-pixel border at the left, right and bottom. It starts 27 pixels down,
    // so it shares one pixel row with the 28-pixel title bar.
    EXPECT_EQ (dialog.m_body, juce::Rectangle<int> (151, 248, 978, 462));
    ASSERT_NE (dialog.m_title, nullptr);
    EXPECT_EQ (dialog.m_title->getBounds(), juce::Rectangle<int> (150, 221, 980, 28));
    EXPECT_EQ (dialog.m_title->getText(), "Export Preset Bundle");
    ASSERT_NE (dialog.m_close, nullptr);
    EXPECT_EQ (dialog.m_close->getPosition(), juce::Point<int> (1100, 227));
    // JUCE draws later children on top and offers them the mouse first. The title spans the full
    // width, so the close button has to be the last child to stay visible and clickable.
    EXPECT_EQ (dialog.getIndexOfChildComponent (dialog.m_close.get()), dialog.getNumChildComponents() - 1);
    ASSERT_NE (dialog.m_cancel, nullptr);
    ASSERT_NE (dialog.m_export, nullptr);
    // Widget positions in the skin are relative to the body, so its origin is added: x is 151 +
    // 867 = 1018 and y is 248 + 408 = 656.
    EXPECT_EQ (dialog.m_export->getBounds(), juce::Rectangle<int> (151 + 867, 248 + 408, 83, 35));
    // The shipped section has no summary label; the pointer stays null, and the dialog has to work
    // without it.
    EXPECT_EQ (dialog.m_exportInfo, nullptr);

    ASSERT_EQ (dialog.m_rows.size(), 1);
    auto& row = *dialog.m_rows[0];
    EXPECT_EQ (row.effectId, filetest::EffectIdOf ("ID_CAB1"));
    EXPECT_FALSE (row.nam);
    ASSERT_EQ (row.checkBoxes.size(), 8);
    // Centred across the window as well: (1280 - 360) / 2 = 460.
    EXPECT_EQ (row.group->getBounds(), juce::Rectangle<int> (460, 421, 360, 270));
    EXPECT_EQ (row.checkBoxes[0]->getButtonText(), "A1: ");
    EXPECT_EQ (row.checkBoxes[3]->getButtonText(), "B2: ");
    // The boxes stand in one column at a step of 26 pixels, so the fourth is 78 pixels below the
    // first.
    EXPECT_EQ (row.checkBoxes[3]->getY(), row.checkBoxes[0]->getY() + 3 * 26);
    // Everything the dialog shows lies inside the frame.
    for (auto* child : dialog.getChildren())
        if (child->isVisible())
        {
            EXPECT_TRUE (dialog.m_frame.contains (child->getBounds())) << child->getName() << " " << child->getBounds().toString();
        }

    // A second build asked for another section starts from nothing.
    dialog.ClearRows();
    EXPECT_TRUE (dialog.m_rows.isEmpty());
    // ClearRows removes the title and the buttons along with the rows; otherwise a rebuild would
    // stack a second set over the first.
    EXPECT_EQ (dialog.getNumChildComponents(), 0);
    dialog.InitializeSkinComponents ("NoSuchSection");
    EXPECT_EQ (dialog.getNumChildComponents(), 0);
    // The name of the earlier section must not survive a failed lookup.
    EXPECT_TRUE (dialog.m_sectionName.isEmpty());
}

TEST (BundleExportDialog, UntickedPositionsLeaveTheFileAndTickedOnesStayEvenWhenDisabled)
{
    ExportDialog d;
    d.config.m_lastFileFolder = d.temp.dir.getFullPathName();
    d.Fill (ExportedBundle());
    // A ticked box that the user cannot change still exports its item.
    d.Box (0, 1).setEnabled (false);
    ASSERT_TRUE (d.Box (0, 1).getToggleState());
    // B1 holds two items of the bundle but has one box, which is the case the list of names below
    // checks. The synchronous notification runs the listeners before the write starts.
    d.Box (1, 0).setToggleState (false, juce::sendNotificationSync);

    // The scripted chooser returns this path instead of opening a window. It has no extension, so
    // the file read back below also shows that one was added.
    d.dialogs.saveAnswers.push_back (d.temp.dir.getChildFile ("My Crunch"));
    d.dialog.WriteBundleFile();
    ASSERT_EQ (d.dialogs.saveChoosers.size(), 1u);
    EXPECT_EQ (d.dialogs.saveChoosers[0].title, "Export Preset");
    EXPECT_EQ (d.dialogs.saveChoosers[0].patterns, "*.ornBundle");
    // The suggestion joins the last used folder and the cleaned preset name: "  Crunch: Lead/2  "
    // becomes "Crunch Lead2".
    EXPECT_EQ (d.dialogs.saveChoosers[0].initial.getFullPathName(), d.temp.dir.getChildFile ("Crunch Lead2").getFullPathName());
    EXPECT_TRUE (d.dialogs.alerts.empty());
    EXPECT_TRUE (d.dialogs.questions.empty());

    PRESET_BUNDLE read;
    // An empty string means success; otherwise the failure text shows up in the test output.
    ASSERT_EQ (ReadPresetBundle (d.temp.dir.getChildFile ("My Crunch.ornBundle"), read), "");
    juce::StringArray names;
    for (auto* item : read.cabItems)
        names.add (item->name);
    // One unticked box takes the first matching item only; the muted C1 was not ticked either.
    EXPECT_EQ (names, juce::StringArray ({ "Room A1", "Room A2", "Room B1 again" }));
    // A successful write stores the folder with a trailing slash, although the test set it without
    // one.
    EXPECT_EQ (d.config.m_lastFileFolder, d.temp.dir.getFullPathName() + "/");
    EXPECT_FALSE (d.dialog.isVisible());
}

TEST (BundleExportDialog, TheExtensionIsAddedOnceAndAReplacedFileIsAskedFor)
{
    struct Case
    {
        const char* chosen;
        const char* written;
    };
    // The ending is compared ignoring case and kept as typed. Only the very end counts, so
    // "d.ornBundle.txt" gets the extension appended, not swapped.
    for (auto c : { Case { "a", "a.ornBundle" }, Case { "b.ornBundle", "b.ornBundle" }, Case { "c.ORNBUNDLE", "c.ORNBUNDLE" },
                    Case { "d.ornBundle.txt", "d.ornBundle.txt.ornBundle" } })
        EXPECT_EQ (WithBundleExtension (juce::File ("/x/" + juce::String (c.chosen))).getFileName(), c.written);

    // "Old" as typed is new to the chooser, but "Old.ornBundle" is there: it is not replaced unasked.
    ExportDialog d;
    const auto existing = d.temp.dir.getChildFile ("Old.ornBundle");
    ASSERT_TRUE (existing.replaceWithText ("keep me"));
    d.Fill (ExportedBundle());
    d.dialogs.saveAnswers.push_back (d.temp.dir.getChildFile ("Old"));
    // The scripted answer to the replace question: no.
    d.dialogs.answers.push_back (false);
    d.dialog.WriteBundleFile();
    ASSERT_EQ (d.dialogs.questions.size(), 1u);
    // The question names the file with its extension, so the check for an existing file has to run
    // after the extension is added.
    EXPECT_EQ (d.dialogs.questions[0].message, "\"Old.ornBundle\" already exists.\nDo you want to replace it?");
    EXPECT_EQ (existing.loadFileAsString(), "keep me");
    EXPECT_TRUE (d.dialog.isVisible());

    // Cancelling the chooser changes nothing either.
    d.dialog.WriteBundleFile();
    // The first call used up the only queued path, so this second chooser came back without a
    // file.
    EXPECT_EQ (existing.loadFileAsString(), "keep me");
    EXPECT_TRUE (d.dialog.isVisible());
}

TEST (BundleExportDialog, AFailedWriteIsReportedAndKeepsTheDialogOpen)
{
    ExportDialog d;
    d.Fill (ExportedBundle());
    // Taken before the attempt, because the last used folder may change only after a write that
    // succeeded.
    const auto folderBefore = d.config.m_lastFileFolder;
    const auto taken = d.temp.dir.getChildFile ("a folder.ornBundle"); // the name belongs to a folder
    ASSERT_TRUE (taken.createDirectory());
    d.dialogs.saveAnswers.push_back (taken);
    d.dialog.WriteBundleFile();
    ASSERT_EQ (d.dialogs.alerts.size(), 1u);
    EXPECT_EQ (d.dialogs.alerts[0].title, "TK7-Raze");
    EXPECT_EQ (d.dialogs.alerts[0].icon, juce::MessageBoxIconType::WarningIcon);
    // Only the presence of a message is checked, so its wording may change freely.
    EXPECT_TRUE (d.dialogs.alerts[0].message.isNotEmpty());
    EXPECT_TRUE (d.dialog.isVisible());
    EXPECT_EQ (d.config.m_lastFileFolder, folderBefore);
}

TEST (BundleExportDialog, ButtonsAndEscapeHideIt)
{
    ExportDialog d;
    d.Fill (ExportedBundle());
    d.dialog.m_cancel->NotifyListeners (kNotifyFocus, true, 0); // not a click
    EXPECT_TRUE (d.dialog.isVisible());
    d.dialog.m_cancel->NotifyListeners (kNotifyActivated, true, 0);
    EXPECT_FALSE (d.dialog.isVisible());

    d.dialog.ShowAndFocus();
    // Returning false lets JUCE offer the key to the parent component.
    EXPECT_FALSE (d.dialog.keyPressed (juce::KeyPress ('a')));
    EXPECT_TRUE (d.dialog.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (d.dialog.isVisible());
    // Hidden, Escape is still taken and changes nothing.
    EXPECT_TRUE (d.dialog.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (d.dialog.isVisible());

    d.dialog.ShowAndFocus();
    // The close button reports through JUCE's button listener, unlike Cancel above, which uses the
    // notification call; both paths have to hide the dialog.
    d.dialog.buttonClicked (d.dialog.m_close.get());
    EXPECT_FALSE (d.dialog.isVisible());
}

TEST (BundleExportDialog, ASkinWithTheOptionalItemsShowsTheSummaryAndTheLocks)
{
    World w;
    SkinManager skin;
    const auto xml = skintest::validSkinXml (R"(
  <PresetCabBundleExport width="600" height="400" titleBarHeight="0" viewportColor="ff101010">
    <Widget name="labelHeading" bounds="10,10,200,20" text="PRESET:" font="_fdn_demi.stf" fontSize="16"/>
    <Widget name="labelPresetName" bounds="10,10,400,20" text=""/>
    <Widget name="labelExportInfo" bounds="10,40,400,20" text=""/>
    <IR_BLOCK_CTRL>
      <Widget name="checkbox" bounds="10,50,200,20"/>
      <Widget name="labelChannel" bounds="0,50,10,20"/>
      <Widget name="labelSlot" bounds="220,50,10,20"/>
      <Widget name="labelLocked" bounds="30,50,150,20"/>
      <Widget name="iconLock" bounds="10,50,16,16" image="svg/info.svg"/>
    </IR_BLOCK_CTRL>
    <Block bounds="10,80,300,200" text="CAB" effectId="ID_CAB1" channelCount="2" slotCount="2"/>
    <Block bounds="320,80,250,100" text="NAM" effectId="ID_CAB2" channelCount="2" slotCount="1"/>
    <Block bounds="10,290,250,100" text="?" effectId="ID_NOT_A_BLOCK" channelCount="1" slotCount="1"/>
  </PresetCabBundleExport>)");
    ASSERT_EQ (skin.LoadFromXmlText (xml), "");
    PresetCabBundleExport dialog (&skin, w.dm.get(), &w.config, nullptr, nullptr);
    dialog.InitializeSkinComponents ("presetcabbundleexport"); // found ignoring case
    ASSERT_EQ (dialog.m_rows.size(), 3);
    // With a title bar height of 0 the body fills the whole frame.
    EXPECT_EQ (dialog.m_body, dialog.m_frame);
    // An unknown effect name still gives a row, marked with -1, so the row numbers keep following
    // the order of the blocks in the skin.
    EXPECT_EQ (dialog.m_rows[2]->effectId, -1);
    EXPECT_FALSE (dialog.m_rows[1]->nam);
    dialog.m_rows[1]->nam = true; // this unit has no NAM Player id: the second row stands in for one
    // Channel labels on: the boxes carry no text; the preset name starts after the heading's text.
    EXPECT_EQ (dialog.m_rows[0]->checkBoxes[0]->getButtonText(), "");
    // The array holds both kinds of label: one for each of the 2 channels and one for each of the
    // 2 * 2 slots.
    EXPECT_EQ (dialog.m_rows[0]->channelLabels.size(), 2 + 4);
    EXPECT_GT (dialog.m_presetName->getX(), dialog.m_heading->getX());
    // Making room for the heading moves only the left edge; the right edge stays where the skin
    // put it, so the label gets narrower.
    EXPECT_EQ (dialog.m_presetName->getRight(), 10 + 400 + dialog.m_body.getX());
    ASSERT_EQ (dialog.m_rows[0]->lockLabels.size(), 4);

    dialog.setVisible (true);
    dialog.SetItemState (0, 0, "U:0001: Room", true, true, false);
    dialog.SetItemState (0, 1, "F1:0002: Factory", false, false, true);
    dialog.SetItemState (0, 2, "U:0003: Other", true, true, false);
    dialog.SetItemState (1, 0, "001: Amp", true, true, false);
    dialog.SetItemState (0, 3, "U:0004: Off", false, true, false);
    auto& locked = *dialog.m_rows[0];
    // A locked position swaps its box for an icon and a label, and the label then carries the
    // item's name.
    EXPECT_FALSE (locked.checkBoxes[1]->isVisible());
    EXPECT_TRUE (locked.lockIcons[1]->isVisible());
    EXPECT_TRUE (locked.lockLabels[1]->isVisible());
    EXPECT_EQ (locked.lockLabels[1]->getText(), "F1:0002: Factory");
    EXPECT_FALSE (locked.lockLabels[0]->isVisible());

    dialog.UpdateSummary();
    // Boxes 0 and 2 of the first row count. Position 1 is locked and unticked and box 3 is
    // unticked, which leaves 2 IRs; the second row adds the one NAM model.
    EXPECT_EQ (dialog.m_exportInfo->getText(), "To Export: Preset with 2 IRs, 1 NAM model");
    // A click on a box rewrites the summary.
    locked.checkBoxes[2]->setToggleState (false, juce::sendNotificationSync);
    EXPECT_EQ (dialog.m_exportInfo->getText(), "To Export: Preset with 1 IR, 1 NAM model");
    // A disabled row does not count.
    dialog.m_rows[1]->group->setEnabled (false);
    // Disabling the group does not rewrite the text by itself here, so the summary is asked for. A
    // count of zero takes the plural.
    dialog.UpdateSummary();
    EXPECT_EQ (dialog.m_exportInfo->getText(), "To Export: Preset with 1 IR, 0 NAM models");
}

TEST (BundleExportDialog, Screenshot)
{
    ExportDialog d;
    d.Fill (ExportedBundle());
    d.dialog.SetPresetTexts ("0012 - Crunch: Lead/2", "(This preset uses 4 Cabs, detailed below)");
    const auto picture = tk7test::SaveScreenshot (d.dialog, "bundle-export-dialog");

    using namespace tk7test;
    // The box stands lighter over the darkened editor.
    const auto& box = d.dialog.m_frame;
    const auto veil = MeanColour (picture, { 0, 0, d.dialog.getWidth(), box.getY() });
    // The sample is the middle half of the box in each direction, which keeps its border and title
    // bar out of the mean.
    EXPECT_GT (MeanColour (picture, box.reduced (box.getWidth() / 4, box.getHeight() / 4)).getBrightness(),
               veil.getBrightness() + 0.05f);
    // The preset's name and cab count in the accent colour over the grey box.
    for (auto* label : { d.dialog.m_presetName.get(), d.dialog.m_cabsInfo.get() })
    {
        const auto area = AreaIn (d.dialog, *label);
        ASSERT_TRUE (HasInk (picture, area)) << label->getText();
        // At least 2% of the label's pixels must be near the accent colour; text covers little of
        // its area, so a higher share could fail on thin glyphs.
        EXPECT_GT (ShareNear (picture, area, juce::Colour (0xffffbc00), 40), 0.02f) << label->getText();
    }
    // A ticked box shows its tick: its square differs from an unticked one's.
    auto& row = *d.dialog.m_rows[0];
    const auto square = [&] (int box) {
        const auto area = AreaIn (d.dialog, *row.checkBoxes[box]);
        // Only a square at the left end, as wide as the box is high, is compared, to keep most of
        // the differing item names out of the mean.
        return area.withWidth (area.getHeight());
    };
    // Box 0 is A1 and box 4 is the muted C1. The two asserts make sure that the pictures compared
    // really show different states.
    ASSERT_TRUE (row.checkBoxes[0]->getToggleState());
    ASSERT_FALSE (row.checkBoxes[4]->getToggleState());
    const auto ticked = MeanColour (picture, square (0)), unticked = MeanColour (picture, square (4));
    // The sign is left open, since a skin may draw the tick lighter or darker than its square.
    EXPECT_GT (std::abs (ticked.getBrightness() - unticked.getBrightness()), 0.05f);
    // The element type is spelled out because the list mixes pointers to different component
    // classes, which the compiler could not deduce.
    for (auto* part : std::initializer_list<juce::Component*> { row.checkBoxes[0], d.dialog.m_export.get(),
                                                               d.dialog.m_cancel.get(), d.dialog.m_description.get() })
        EXPECT_TRUE (HasInk (picture, AreaIn (d.dialog, *part))) << part->getName();
    // The close button stands 6 pixels down in the 28-pixel title bar; the texts stay inside the frame.
    const auto close = AreaIn (d.dialog, *d.dialog.m_close);
    EXPECT_EQ (close.getY() - box.getY(), 6);
    EXPECT_LE (close.getBottom() - box.getY(), 28);
    for (auto* label : { d.dialog.m_description.get(), d.dialog.m_presetName.get(), d.dialog.m_cabsInfo.get() })
        EXPECT_TRUE (box.contains (AreaIn (d.dialog, *label))) << label->getName();
}

TEST (BundleExportDialog, TwoUntickedBoxesOfOnePositionRemoveTwoItems)
{
    // Two blocks of the skin stand for the same cab block, so position A1 has two boxes.
    World w;
    SkinManager skin;
    const auto xml = skintest::validSkinXml (R"(
  <PresetCabBundleExport width="600" height="400">
    <IR_BLOCK_CTRL><Widget name="checkbox" bounds="10,50,200,20"/></IR_BLOCK_CTRL>
    <Block bounds="10,40,250,100" text="CAB" effectId="ID_CAB1" channelCount="1" slotCount="1"/>
    <Block bounds="300,40,250,100" text="CAB again" effectId="ID_CAB1" channelCount="1" slotCount="1"/>
  </PresetCabBundleExport>)");
    ASSERT_EQ (skin.LoadFromXmlText (xml), "");
    PresetCabBundleExport dialog (&skin, w.dm.get(), &w.config, nullptr, nullptr);
    dialog.InitializeSkinComponents ("PresetCabBundleExport");
    ASSERT_EQ (dialog.m_rows.size(), 2);

    dialog.m_bundle = ExportedBundle();
    // The copy keeps cab, channel and slot, and goes directly behind its original, so position A1
    // now has two items for its two boxes.
    auto* twin = dialog.m_bundle.cabItems.insert (1, new BUNDLE_CAB_ITEM (*dialog.m_bundle.cabItems[0]));
    twin->name = "Room A1 twin";
    // No listener has to run here: the write reads the state of the boxes itself.
    for (auto* row : dialog.m_rows)
        row->checkBoxes[0]->setToggleState (false, juce::dontSendNotification);
    dialog.ShowAndFocus();

    w.dialogs.saveAnswers.push_back (w.temp.dir.getChildFile ("Two.ornBundle"));
    dialog.WriteBundleFile();
    PRESET_BUNDLE read;
    ASSERT_EQ (ReadPresetBundle (w.temp.dir.getChildFile ("Two.ornBundle"), read), "");
    juce::StringArray names;
    for (auto* item : read.cabItems)
        names.add (item->name);
    // Each unticked box removes the first match still in the list: the first takes "Room A1", the
    // second then finds the twin. Removing once per position would leave the twin in the file.
    EXPECT_FALSE (names.contains ("Room A1"));
    EXPECT_FALSE (names.contains ("Room A1 twin"));
    // This skin has no box for A2, and an item without a box stays in the bundle.
    EXPECT_TRUE (names.contains ("Room A2"));
}
