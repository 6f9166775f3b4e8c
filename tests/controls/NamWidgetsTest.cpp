/*
 * Checks the NAM model drop-down, from the words in a model's gear text to a dropped file on its
 * way to the unit. The first tests cover the pure helpers that classify gear text, build icon
 * cells, and sort and filter picker entries. The later ones give the drop-down a metadata source,
 * drop files on it with scripted dialog answers, and render the picker. The sort and filter choice
 * is shared between drop-downs, so a test that changes it has to put it back.
 */
#include "ControlsTestSupport.h"
#include "../device/DeviceManagerTestSupport.h"
#include "../media/NamTestSupport.h"
#include "media/NamModel.h"
#include "media/NamSysex.h"
#include "support/InstalledIrNamConversion.h"
#include "support/RecordingDialogs.h"
#include "support/Screenshot.h"
#include "support/TestSupport.h"

#include <filesystem>
#include "skin/ImageDepot.h"

using namespace controlstest;

namespace
{
// Builds a picker entry whose first extra column is the gear text. With withLine false the entry
// has no extra columns, which the sort and filter must handle as well as a column with empty text.
SLC_ITEM Item (const juce::String& name, const juce::String& gear, bool withLine = true)
{
    SLC_ITEM item;
    item.name = name;
    if (withLine)
    {
        SLC_ITEM_LINE line;
        line.text = gear;
        item.extraColumns.push_back (line);
    }
    return item;
}

// A single-colour image, so that comparing one pixel is enough to tell which icon was drawn.
juce::Image Pixel (juce::Colour c)
{
    juce::Image image (juce::Image::ARGB, 16, 16, true);
    image.clear (image.getBounds(), c);
    return image;
}

// Field 0 carries the name and field 4 the gear text. strncpy copies at most 31 characters and
// adds no terminator when the source fills them; the strings used here are shorter.
ORN_NAM::NAM_METADATA Metadata (const char* name, const char* gear)
{
    ORN_NAM::NAM_METADATA m;
    m.Clear();
    std::strncpy (m.texts[0], name, 31);
    std::strncpy (m.texts[4], gear, 31);
    return m;
}

/** A unit that takes NAM models, as models 16 and 18 do. */
struct NamUnit : TK7DeviceManager
{
    using TK7DeviceManager::TK7DeviceManager;
    bool IsNamSupported() override { return namSupported; }
    // Can be switched in the middle of a test, to see that the drop-down asks again for each drag.
    bool namSupported = true;
};
} // namespace

TEST (NamModelDropdown, GearWordsAndCodes)
{
    struct Word { const char* text; const char* word; bool matches; };
    // Case is ignored, and spaces, underscores and runs of hyphens count as one separator. The
    // word may not touch another letter, so "Preamp" and "cabinet" fail, but a digit ends it, so
    // "amp2" matches. An empty word does not match.
    const Word words[] = {
        { "Full Rig", "full-rig", true }, { "full_rig", "full-rig", true }, { "FULL--RIG", "full-rig", true },
        { "fullrig", "full-rig", false }, { "amp_cab", "amp", true }, { "amp_cab", "cab", true },
        { "Preamp", "amp", false }, { "cabinet", "cab", false }, { "amp2", "amp", true }, { "amp", "", false },
        { "Amp Head", "amp", true }, { "camp", "amp", false }, { "full-", "full-rig", false },
    };
    for (auto& w : words)
        EXPECT_EQ (MatchesGearWord (w.text, w.word), w.matches) << w.text << " / " << w.word;

    struct Code { const char* text; int code; };
    // Unlike the word match, the code needs the whole text to fit: "Amp Head" contains the word
    // amp but gives 0. Underscore and hyphen are interchangeable here, while a space is not, so
    // "amp cab" gives 0 as well.
    const Code codes[] = {
        { "amp", 1 }, { "AMP", 1 }, { "amp_cab", 2 }, { "amp-cab", 2 }, { "amp_pedal_cab", 4 }, { "Full-Rig", 4 },
        { "pedal", 3 }, { "amp cab", 0 }, { "", 0 }, { "Amp Head", 0 }, { "cabinet", 0 },
    };
    for (auto& c : codes)
        EXPECT_EQ (NamModelDropdown::GetGearTypeCode (c.text), c.code) << c.text;
}

TEST (NamModelDropdown, IconLines)
{
    // Each kind has its own colour, followed by the icon size of 14 and the gap of 3 that the
    // built line must carry over.
    GEAR_TYPE_ICONS icons { Pixel (juce::Colours::red), Pixel (juce::Colours::green), Pixel (juce::Colours::blue),
                            Pixel (juce::Colours::white), 14, 3 };
    struct Case { const char* gear; bool occupied; std::vector<int> cells; std::vector<int> spans; juce::String text; };
    // Cells: 1 amp, 2 cab, 4 pedal, 8 other, 0 empty.
    const Case cases[] = {
        { "amp_pedal_cab", true, { 1, 2, 4 }, { 1, 1, 1 }, "amp_pedal_cab" },
        { "Full-Rig", true, { 1, 2, 4 }, { 1, 1, 1 }, "Full-Rig" },
        { "amp", true, { 1, 0, 0 }, { 1, 1, 1 }, "amp" },
        { "Amp Head", true, { 1, 0, 0 }, { 1, 1, 1 }, "Amp Head" },
        { "cabinet", true, { 8 }, { 3 }, "cabinet" },
        { "cabinet", false, { 0, 0, 0 }, { 1, 1, 1 }, "" },
    };
    const juce::Image* images[] = { &icons.amp, &icons.cab, &icons.pedal, &icons.other };
    for (auto& c : cases)
    {
        SLC_ITEM_LINE text, line;
        NamModelDropdown::BuildGearTypeIcons (c.gear, c.occupied, icons, text, line);
        EXPECT_EQ (text.text, c.text) << c.gear;
        // Has to stop the test on a mismatch, because the loop below indexes line.icons by the
        // expected cells.
        ASSERT_EQ (line.icons.size(), c.cells.size()) << c.gear;
        EXPECT_EQ (line.iconSpans, std::vector<juce::int32> (c.spans.begin(), c.spans.end())) << c.gear;
        EXPECT_EQ (line.iconSize, 14);
        EXPECT_EQ (line.iconGap, 3);
        for (size_t i = 0; i < c.cells.size(); ++i)
        {
            auto* drawn = dynamic_cast<juce::DrawableImage*> (line.icons[i].get());
            if (c.cells[i] == 0)
            {
                EXPECT_EQ (line.icons[i], nullptr) << c.gear << i;
                continue;
            }
            ASSERT_NE (drawn, nullptr) << c.gear << i;
            // Turns the cell code into a position in images: 1, 2, 4 and 8 become 0, 1, 2 and 3.
            const int which = c.cells[i] == 1 ? 0 : c.cells[i] == 2 ? 1 : c.cells[i] == 4 ? 2 : 3;
            EXPECT_EQ (drawn->getImage().getPixelAt (1, 1), images[which]->getPixelAt (1, 1)) << c.gear << i;
        }
    }
    // An other type without its picture gets three empty cells.
    SLC_ITEM_LINE text, line;
    // With default icons the "other" image is invalid, so the single wide cell from the table
    // above is not used.
    NamModelDropdown::BuildGearTypeIcons ("cabinet", true, GEAR_TYPE_ICONS(), text, line);
    EXPECT_EQ (line.icons.size(), 3u);
}

TEST (NamModelDropdown, SortsAndFilters)
{
    const std::vector<SLC_ITEM> items = {
        Item ("Zeta", "pedal"), Item ("<EMPTY>", ""), Item ("alpha", "amp_pedal_cab"), Item ("Mid", "amp"),
        Item ("", "", false), Item ("beta", ""), Item ("Gamma", "Amp Head"),
    };
    // Sorts indices and not items, so the results can be written as positions in the list above.
    // The sort is stable, so entries that compare equal keep their order, as sort 0 shows.
    auto order = [&] (int sort)
    {
        std::vector<int> idx (items.size());
        for (size_t i = 0; i < idx.size(); ++i)
            idx[i] = (int) i;
        std::stable_sort (idx.begin(), idx.end(), [&] (int a, int b) { return CompareNamPickerItems (items[(size_t) a], items[(size_t) b], sort) < 0; });
        return idx;
    };
    EXPECT_EQ (order (0), (std::vector<int> { 0, 1, 2, 3, 4, 5, 6 }));
    // By name without regard to case: the blank name, alpha, beta, Gamma, Mid, Zeta. "<EMPTY>"
    // goes last, although its first character would sort before the letters.
    EXPECT_EQ (order (1), (std::vector<int> { 4, 2, 5, 6, 3, 0, 1 }));
    // Untyped entries first, ties by name; "<EMPTY>" last.
    EXPECT_EQ (order (2), (std::vector<int> { 4, 5, 3, 6, 2, 0, 1 }));

    auto kept = [&] (int filter)
    {
        std::vector<int> out;
        for (size_t i = 0; i < items.size(); ++i)
            if (FilterNamPickerItem (items[i], filter))
                out.push_back ((int) i);
        return out;
    };
    EXPECT_EQ (kept (0), (std::vector<int> { 0, 1, 2, 3, 4, 5, 6 }));
    // Entry 6, "Amp Head", is missing here because the filter wants the exact type; it appears
    // under Other, filter 5.
    EXPECT_EQ (kept (1), (std::vector<int> { 3 }));
    EXPECT_EQ (kept (2), (std::vector<int> {}));
    // Filter numbers are not gear codes: filter 3 keeps "amp_pedal_cab", which has code 4, and
    // filter 4 keeps "pedal", which has code 3.
    EXPECT_EQ (kept (3), (std::vector<int> { 2 }));
    EXPECT_EQ (kept (4), (std::vector<int> { 0 }));
    // Other also takes entries without a type, but not "<EMPTY>", which shows up under filter 0
    // alone. An unknown filter such as 9 acts like Other.
    EXPECT_EQ (kept (5), (std::vector<int> { 4, 5, 6 }));
    EXPECT_EQ (kept (9), kept (5));

    // The choice is shared by all NAM drop-downs for the run.
    NamModelDropdown a, b;
    PICKER_SORT_FILTER first, second;
    ASSERT_TRUE (a.GetNamPickerSortFilter (first));
    EXPECT_EQ (first.sortNames, juce::StringArray ("Number", "Name", "Type"));
    EXPECT_EQ (first.filterNames, juce::StringArray ("All", "Amp Head", "Amp+Cab", "Full-Rig", "Pedal", "Other"));
    first.choiceChanged (2, 4);
    ASSERT_TRUE (b.GetNamPickerSortFilter (second));
    EXPECT_EQ (second.sortIndex, 2);
    EXPECT_EQ (second.filterIndex, 4);
    // Puts the shared choice back. Otherwise sorting by type and showing pedals only would carry
    // over to later tests, such as PickerPicture, which expects an amp in the first cell.
    first.choiceChanged (0, 0);
}

TEST (NamModelDropdown, PickerEntriesFromTheUnitsModels)
{
    NamModelDropdown d;
    d.SetGearTypeIcons (Pixel (juce::Colours::red), Pixel (juce::Colours::green), Pixel (juce::Colours::blue), {}, -1, 2);
    // Slot 0 is a real model, slot 1 is empty although its gear field says "amp", and slot 3 has
    // no metadata at all.
    d.m_metadataSource = [] (int slot, ORN_NAM::NAM_METADATA& out)
    {
        if (slot == 3)
            return false;
        out = slot == 0 ? Metadata ("Lead", "amp_cab") : Metadata ("<EMPTY>", "amp");
        return true;
    };
    DROPDOWN_ITEM entry;
    SLC_ITEM occupied;
    occupied.name = "Lead";
    // The id is the slot number that CustomizePickerItem passes to the metadata source.
    entry.id = 0;
    d.CustomizePickerItem (entry, occupied);
    // The first extra column holds the gear text and the second the icons.
    ASSERT_EQ (occupied.extraColumns.size(), 2u);
    EXPECT_EQ (occupied.extraColumns[0].text, "amp_cab");
    EXPECT_FALSE (occupied.useNameColour);

    SLC_ITEM empty;
    // The picker's text is not exactly "<EMPTY>" here; what counts is the name that the metadata
    // source returns. The grey name and the blank gear text follow from that.
    empty.name = "<EMPTY> 2";
    entry.id = 1;
    d.CustomizePickerItem (entry, empty);
    EXPECT_TRUE (empty.useNameColour);
    EXPECT_EQ (empty.nameColour, 0xFF666666u);
    ASSERT_EQ (empty.extraColumns.size(), 2u);
    EXPECT_EQ (empty.extraColumns[0].text, ""); // the unit calls the slot empty

    SLC_ITEM unknown;
    unknown.name = "Odd";
    entry.id = 3;
    d.CustomizePickerItem (entry, unknown);
    // When the source returns false the entry is left without gear columns, so there is nothing to
    // index.
    EXPECT_TRUE (unknown.extraColumns.empty());
}

// Runs a drop from the drag check to the unit's download queue. The entry, the control manager and
// the unit are real, and the dialogs are recorded, with their answers set beforehand.
TEST (NamModelDropdown, DropsAreCheckedConfirmedAndSent)
{
    tk7test::InstalledIrNamConversion conversion;
    tk7test::TempFolder temp;
    DeviceManagerFixture dmf;
    auto& dialogs = dmf.dialogs;
    OstraDeviceContext context;
    // The context points into the fixture, and the control manager is given a plain pointer to the
    // unit. Locals are destroyed in reverse order, so each user goes before what it points to.
    context.transport = &dmf.transport;
    context.configuration = &dmf.config;
    auto unit = std::make_unique<NamUnit> (context);
    unit->SetOperationHost (&dmf.host);
    unit->SetProgressDisplay (&dmf.progress);
    // Drops the fixture's own device manager, which leaves the NamUnit to work with the fixture's
    // transport, host and progress display.
    dmf.dm.reset();
    CONTROL_MANAGER_CONTEXT services;
    services.deviceManager = unit.get();
    TK7ControlManager controls (services);
    auto e = ControlFixture::Entry ("dropdownNamType", 0, "Model");
    auto ctrl = controls.CreateParameterCtrl (0, e.get(), nullptr, false, nullptr);
    auto* d = dynamic_cast<NamModelDropdown*> (GetControlComponent (ctrl.get()));
    ASSERT_NE (d, nullptr);
    EXPECT_TRUE (d->m_showManage && d->m_columnDividers && d->m_reorderMode && d->m_nameAndText);
    // The final 2 selects the third entry. That is slot index 2 in the sent data and "slot 3" in
    // the questions below.
    d->SetPickerItems (nullptr, { "01  ", "02  ", "03  " }, { "A", "B", "C" }, { 0, 1, 2 }, {}, 2);

    // What is taken.
    EXPECT_TRUE (d->isInterestedInFileDrag ({ "/x/Model.NAM" }));
    EXPECT_TRUE (d->isInterestedInFileDrag ({ "/x/bank.SYX" }));
    EXPECT_FALSE (d->isInterestedInFileDrag ({ "/x/a.nam", "/x/b.nam" }));
    EXPECT_FALSE (d->isInterestedInFileDrag ({ "/x/model.json" }));
    EXPECT_FALSE (d->isInterestedInFileDrag ({ temp.dir.getFullPathName() }));
    unit->namSupported = false;
    EXPECT_FALSE (d->isInterestedInFileDrag ({ "/x/Model.nam" })); // nothing could send it
    unit->namSupported = true;

    // Refused files and their messages.
    const auto notA2 = temp.dir.getChildFile ("Plain.nam");
    notA2.replaceWithText (namtest::NamText ({ { "1", namtest::Weights (12146, 1) } }, "{\"loudness\": 1}", "\"WaveNet\""));
    const auto junk = temp.dir.getChildFile ("junk.syx");
    junk.replaceWithText ("not sysex");
    auto model = std::make_unique<NAM_MODEL>();
    // Kept for the whole test: it builds the two-model bank here and is the reference for the
    // bytes sent at the end.
    ASSERT_TRUE (ReadNamModel (namtest::FullModel(), *model));
    juce::OwnedArray<juce::MemoryBlock> two;
    // Both calls add their messages to the same array, one model for slot 0 and one for slot 1.
    // Joined into one file, they make a well-formed transfer with more than one model.
    BuildNamSysex (*model, 0, 0, 0x11, two);
    BuildNamSysex (*model, 0, 1, 0x11, two);
    juce::MemoryBlock twoModels;
    for (auto* m : two)
        twoModels.append (m->getData(), m->getSize());
    const auto bank = temp.dir.getChildFile ("two.syx");
    bank.replaceWithData (twoModels.getData(), twoModels.getSize());
    const auto huge = temp.dir.getChildFile ("huge.nam");
    huge.create();
    // Sets the file to one byte over the limit without writing its contents from here.
    std::filesystem::resize_file (huge.getFullPathName().toStdString(), (std::uintmax_t) NamModelDropdown::kMaxDropBytes + 1);
    struct Refusal { juce::File file; juce::String message; };
    for (auto& r : { Refusal { notA2, MakeNotNamA2Message (notA2) }, Refusal { junk, NamModelDropdown::kMessageInvalid },
                     Refusal { bank, NamModelDropdown::kMessageSeveralModels },
                     Refusal { temp.dir.getChildFile ("gone.nam"), NamModelDropdown::kMessageInvalid },
                     Refusal { huge, NamModelDropdown::kMessageInvalid } })
    {
        // Cleared for each file, so a count of 1 means that this drop raised exactly one alert.
        // The questions must stay empty, since a refused file may not reach the confirmation.
        dialogs.alerts.clear();
        d->filesDropped ({ r.file.getFullPathName() }, 0, 0);
        ASSERT_EQ (dialogs.alerts.size(), 1u) << r.file.getFileName();
        EXPECT_EQ (dialogs.alerts[0].message, r.message);
        EXPECT_EQ (dialogs.alerts[0].title, "TK7-Raze");
        EXPECT_TRUE (dialogs.questions.empty());
    }

    // A model without a name is offered under its file's name, cut to 31 characters; Cancel sends nothing.
    const auto unnamed = temp.dir.getChildFile ("A very long model file name that goes on.nam");
    // The metadata has a loudness and a gain but no name, so the drop-down has to fall back to the
    // file name.
    unnamed.replaceWithText (namtest::FullModel ("{\"loudness\": -18.5, \"gain\": 0.75}"));
    dialogs.answers = { false };
    d->filesDropped ({ unnamed.getFullPathName() }, 0, 0);
    ASSERT_EQ (dialogs.questions.size(), 1u);
    EXPECT_EQ (dialogs.questions[0].title, "Install NAM Model?");
    // "A very long model file name tha" is exactly 31 characters, and the extension is not part of
    // it.
    EXPECT_EQ (dialogs.questions[0].message, "Model: A very long model file name tha\nInstall to slot 3?");
    EXPECT_FALSE (unit->IsDownloadActive());

    // OK: the transfer for the selected slot reaches the unit's download queue whole.
    const auto named = temp.dir.getChildFile ("Lead.nam");
    named.replaceWithText (namtest::FullModel());
    dialogs.answers = { true };
    d->filesDropped ({ named.getFullPathName() }, 0, 0);
    // The recorded questions add up over the drops, so this one is at index 1.
    ASSERT_EQ (dialogs.questions.size(), 2u);
    // The name comes from the model's metadata, "Clean", and not from the file, Lead.nam.
    EXPECT_EQ (dialogs.questions[1].message, "Model: Clean\nInstall to slot 3?");
    EXPECT_EQ (d->m_outgoing.size(), 130);
    ASSERT_TRUE (unit->IsDownloadActive());
    const auto& data = unit->opDownload.data;
    auto sent = std::make_unique<NAM_MODEL>();
    // Both start at 9, a value that is not expected, so the checks below pass only if the parser
    // has written them.
    uint8_t sentBank = 9;
    uint16_t sentSlot = 9;
    ASSERT_TRUE (ParseNamSysex (data.getData(), data.getSize(), *sent, sentBank, sentSlot));
    EXPECT_EQ (sentBank, 0);
    EXPECT_EQ (sentSlot, 2);
    // Compares the two models in serialised form, so a difference in any stored byte would show.
    juce::MemoryBlock a, b;
    model->Serialise (a);
    sent->Serialise (b);
    EXPECT_EQ (a, b);
    EXPECT_FALSE (d->m_fileDragHover);

    // The scratchpad target asks to audition.
    d->m_targetBank = NamModelDropdown::kScratchpadBank;
    dialogs.answers = { false };
    d->filesDropped ({ named.getFullPathName() }, 0, 0);
    EXPECT_EQ (dialogs.questions.back().title, "Audition NAM Model?");
    EXPECT_EQ (dialogs.questions.back().message, "Model: Clean\nSend to the scratchpad (TEMP)?");
    // Destroys the control while the control manager and the unit are still there. The pointer d
    // is borrowed from it and must not be used after this.
    ctrl.reset();
}

TEST (NamModelDropdown, PickerPicture)
{
    ControlFixture f;
    TK7ImageDepot depot;
    depot.ReadCabPickerIcons (f.skin, *f.skin.FindSection ("CabPickerIcons"));
    PickerWindow picker (1280, 932, "PickerWindow", &f.skin, &f.config, &depot);
    const char* const gear[] = { "amp", "amp_cab", "amp_pedal_cab", "pedal", "Full-Rig", "cabinet", "Amp Head" };
    std::vector<ORN_NAM::NAM_METADATA> models;
    juce::StringArray names, texts;
    juce::Array<int32_t> ids;
    for (int i = 0; i < 64; ++i)
    {
        // Every ninth slot is empty, from i = 8 to i = 62, which makes 7 of the 64. The others go
        // through the seven gear texts in turn, so slot 0 is "amp", as the check on the first cell
        // expects.
        const bool empty = i % 9 == 8;
        const juce::String name = empty ? juce::String ("<EMPTY>") : "Capture " + juce::String (i + 1);
        models.push_back (Metadata (name.toRawUTF8(), empty ? "" : gear[i % 7]));
        names.add (juce::String::formatted ("%02d  ", i + 1));
        texts.add (name);
        ids.add (i);
    }
    NamModelDropdown d;
    // Captures models by reference, so the vector must outlive the drop-down; it is declared
    // earlier and therefore destroyed later. Slots outside the list report no metadata.
    d.m_metadataSource = [&] (int slot, ORN_NAM::NAM_METADATA& out)
    {
        if (! juce::isPositiveAndBelow (slot, (int) models.size()))
            return false;
        out = models[(size_t) slot];
        return true;
    };
    d.SetGearTypeIcons (depot.m_namGearImages[ImageDepot::gearAmp], depot.m_namGearImages[ImageDepot::gearCab],
                        depot.m_namGearImages[ImageDepot::gearPedal], depot.m_namGearImages[ImageDepot::gearOther],
                        depot.m_namGearIconSize, depot.m_namGearIconGap);
    d.m_columnDividers = true;
    d.SetPickerItems (&picker, names, texts, ids, {}, 2);
    d.ShowPopup();
    // Carries out the picker's pending update at once, as no message loop runs here to deliver it.
    // The list is read right after this.
    picker.handleAsyncUpdate();
    ASSERT_NE (picker.m_list, nullptr);
    ASSERT_GT (picker.m_list->GetCellCount(), 0);
    // A reference into the list's own cell, so it is read before the picker is closed.
    const auto& first = picker.m_list->GetCell (0)->m_item;
    ASSERT_EQ (first.extraColumns.size(), 2u);
    EXPECT_EQ (first.extraColumns[0].text, "amp");
    tk7test::SaveScreenshot (picker, "picker_nam_models");
    // Closes the picker while the drop-down and its metadata source still exist.
    d.ClosePicker();
}
