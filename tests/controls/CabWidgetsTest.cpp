/*
 * Exercises a cab name label, a cab number readout and a two-axis pad against a simulated device
 * and recorded dialogs. The fixture fills the device with names and resolutions that follow a
 * simple rule, so expected texts and colours can be worked out from bank and slot. Controls come
 * from the factory or are built directly, then receive synthetic mouse, key and drop events. Their
 * reports are collected by a Recorder, and what they ask of the user lands in the dialog lists.
 * Import and export go through operation flags on the device; an import flag left active makes the
 * next import refused.
 */
#include "../media/MediaTestSupport.h"
#include "../widgets/WidgetTestSupport.h"
#include "ControlsTestSupport.h"
#include "device/CabBanks.h"
#include "device/DeviceEvents.h"
#include "link/CabTransfer.h"
#include "media/IrSysex.h"
#include "sim/IrFixtures.h"
#include "support/InstalledIrNamConversion.h"
#include "support/RecordingDialogs.h"
#include "support/Screenshot.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <filesystem>

using namespace controlstest;
using widgettest::Recorder;

namespace
{
// Gives the parameter that holds a bank's cab names. The last two run against the bank order: bank
// 2 is 0xFFF3 and bank 3 is 0xFFF2. The table covers banks 0 to 3; bank 4, the scratch cabs, is
// filled from a list on the device and must not be passed here.
uint16_t ListParam (int bank)
{
    static constexpr uint16_t params[] = { 0xFFF0, 0xFFF1, 0xFFF3, 0xFFF2 };
    return params[bank];
}

/** A control fixture whose unit holds cab names, with the conversion and a scratch folder. */
struct CabFixture : ControlFixture
{
    // A cab is named from its bank and slot and gets resolution slot % 3, so slots 0 to 3 have 0,
    // 1, 2, 0. Slot 3 has a blank name. The other names are padded with spaces that the label has
    // to trim, so bank 2, slot 1 must show as Cab 2-1. Scratch slot 3 differs: its 255 stands for
    // a cab without a reported resolution.
    CabFixture()
    {
        for (int bank = 0; bank < 4; ++bank)
            for (int slot = 0; slot < 4; ++slot)
            {
                effects.AddParamValueName (62, ListParam (bank), slot == 3 ? juce::String ("  ") : "  Cab " + juce::String (bank) + "-" + juce::String (slot) + " ");
                effects.AddCabinetParamValue (ListParam (bank), slot % 3);
            }
        for (int slot = 0; slot < 4; ++slot)
            device->scratchpadCabNames.slots.add ({ "Scratch " + juce::String (slot), slot == 3 ? 255 : slot % 3 });
        folder.createDirectory();
    }
    ~CabFixture() { folder.deleteRecursively(); }

    // Sets up bank and slot as an owner would but does not fill in the text: the caller runs
    // UpdateCabName after changing any flags. The services point into the fixture, so a label must
    // not outlive it. Bank and slot -1 mean not yet assigned.
    std::unique_ptr<CabNameLabel> Label (int bank, int slot)
    {
        CAB_LABEL_SERVICES services { device.get(), &config, nullptr };
        auto label = CabNameLabel::Create (*controls->FindLabelStyle ("labelCabName"), services);
        label->m_bank = bank;
        label->m_cabNumber = slot;
        return label;
    }

    juce::File Write (const juce::String& name, const tk7sim::Bytes& bytes)
    {
        auto file = folder.getChildFile (name);
        file.replaceWithData (bytes.data(), bytes.size());
        return file;
    }

    // Writes a mono 24-bit file with a decaying pulse, 0.9 at the start and about 0.33 after 200
    // frames. The file is complete once this returns, because the writer finishes the header and
    // closes the stream as it is destroyed.
    juce::File Wav (const juce::String& name, int frames)
    {
        auto file = folder.getChildFile (name);
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (new juce::FileOutputStream (file), 48000.0, 1, 24, {}, 0));
        juce::AudioBuffer<float> buffer (1, frames);
        for (int i = 0; i < frames; ++i)
            buffer.setSample (0, i, (float) (0.9 * std::exp (-i / 200.0)));
        writer->writeFromAudioSampleBuffer (buffer, 0, frames);
        return file;
    }

    tk7test::InstalledIrNamConversion conversion;
    tk7test::RecordingDialogs dialogs;
    juce::File folder { juce::File::createTempFile ("cabwidgets") }; // a name of its own: tests run side by side
};

// A pulse that starts at 0.8 and falls to about 0.29 after 300 samples. The index is made a double
// before the minus sign, since negating the unsigned size_t would wrap to a huge positive number.
std::vector<float> Impulse (size_t count)
{
    std::vector<float> samples (count);
    for (size_t i = 0; i < count; ++i)
        samples[i] = (float) (0.8 * std::exp (-(double) i / 300.0));
    return samples;
}
} // namespace

TEST (CabNameLabel, ColourAndTooltipByResolutionAndFirmware)
{
    CabFixture f;
    struct Case { int bank, slot; bool byResolution; const char* text; juce::uint32 colour; const char* tooltip; };
    // Resolution 0 is green without a tooltip; 1 and 2 share a violet but differ in tooltip. Bank
    // 3, slot 3 has 3 % 3 = 0 and a blank name, hence the placeholder in green. With colouring by
    // resolution off the text is white, while the tooltip still follows the resolution.
    const Case cases[] = {
        { 2, 0, true, "Cab 2-0", 0xFF008000, "" },
        { 2, 1, true, "Cab 2-1", 0xFF9361E6, "Finepoint (tm)" },
        { 0, 2, true, "Cab 0-2", 0xFF9361E6, "Longform (tm)" },
        { 3, 3, true, "<EMPTY>", 0xFF008000, "" },
        { 4, 3, true, "Scratch 3", 0xFF9361E6, "" }, // the unit reported no resolution
        { 2, 1, false, "Cab 2-1", 0xFFFFFFFF, "Finepoint (tm)" },
    };
    for (auto& c : cases)
    {
        auto label = f.Label (c.bank, c.slot);
        label->m_colourByResolution = c.byResolution;
        label->UpdateCabName();
        EXPECT_EQ (label->getText(), c.text) << c.bank << "/" << c.slot;
        EXPECT_EQ (label->findColour (juce::Label::textColourId), juce::Colour (c.colour)) << c.bank << "/" << c.slot;
        EXPECT_EQ (label->getTooltip(), c.tooltip) << c.bank << "/" << c.slot;
    }
    // Until the owner gives a bank the label keeps its skin text; without device manager nothing happens.
    auto unset = f.Label (-1, -1);
    unset->setText ("skin", juce::dontSendNotification);
    unset->UpdateCabName();
    EXPECT_EQ (unset->getText(), "skin");
    // A label built without services. Updating it is silent, while an import is answered with the
    // message for a bank that cannot be written, which accounts for the single alert.
    CabNameLabel orphan;
    orphan.UpdateCabName();
    orphan.ImportCabFile ("/nowhere.syx");
    ASSERT_EQ (f.dialogs.alerts.size(), 1u);
    EXPECT_EQ (f.dialogs.alerts[0].message, CabNameLabel::kMessageNotWritable);

    // The factory takes the firmware answer: the simulated device without identity answers no.
    auto e = ControlFixture::Entry ("labelCabName", 65282, "CABINET_NAME1");
    e->m_hasSecondaryParam = true;
    e->m_secondaryParamId = 4;
    auto ctrl = f.Make (62, *e);
    auto* label = dynamic_cast<CabNameLabel*> (GetControlComponent (ctrl.get()));
    ASSERT_NE (label, nullptr);
    EXPECT_EQ (label->m_colourByResolution, f.device->SupportsFw303());
    EXPECT_EQ (label->m_altValue, 4);
    EXPECT_EQ (label->getName(), "CABINET_NAME1");
}

TEST (CabNameLabel, ImportMessagesByBankKindAndLength)
{
    CabFixture f;
    // The two raw files differ in length: 2048 samples make a standard cab, 65536 a longform one.
    // The endings .IR here and .WAV below check that upper case is recognised too.
    const auto standard = f.Write ("Standard.IR", tk7sim::MakeRawIrFile ("Standard", Impulse (2048), 0));
    const auto longform = f.Write ("Long.ir", tk7sim::MakeRawIrFile ("Long", Impulse (65536), 0));
    const auto text = f.Write ("notes.txt", { 'h', 'i' });
    const auto wav = f.Wav ("room.WAV", 4000);
    const juce::String none;
    struct Case { int bank; juce::File file; const char* message; };
    // Banks 2 and 4 take imports, 0 and 3 do not. A wrong type, a missing file and a folder get
    // the same answer. The longform file is turned away from bank 2 and accepted by bank 4.
    const Case cases[] = {
        { 0, standard, CabNameLabel::kMessageNotWritable },
        { 3, standard, CabNameLabel::kMessageNotWritable },
        { 2, text, CabNameLabel::kMessageNotCabFile },
        { 2, f.folder.getChildFile ("missing.syx"), CabNameLabel::kMessageNotCabFile },
        { 2, f.folder, CabNameLabel::kMessageNotCabFile },
        { 2, longform, CabNameLabel::kMessageNeedsLongformBank },
        { 2, standard, nullptr },
        { 4, longform, nullptr },
        { 2, wav, nullptr },
    };
    for (auto& c : cases)
    {
        f.dialogs.alerts.clear();
        // The import started by an earlier case would still be marked active, and the next valid
        // one would be refused as a second import.
        f.device->opImportUserCab.active = false;
        auto label = f.Label (c.bank, 1);
        label->ImportCabFile (c.file.getFullPathName());
        if (c.message == nullptr)
        {
            EXPECT_TRUE (f.dialogs.alerts.empty()) << c.file.getFileName() << " " << f.dialogs.alerts[0].message;
            EXPECT_TRUE (f.device->opImportUserCab.active) << c.file.getFileName();
        }
        else
        {
            ASSERT_EQ (f.dialogs.alerts.size(), 1u) << c.file.getFileName();
            EXPECT_EQ (f.dialogs.alerts[0].message, c.message) << c.file.getFileName();
            EXPECT_EQ (f.dialogs.alerts[0].title, "TK7-Raze");
            EXPECT_EQ (f.dialogs.alerts[0].icon, juce::MessageBoxIconType::WarningIcon);
        }
    }
    // An oversized file is refused before it is read (a sparse file: nothing is written to disk).
    const auto huge = f.folder.getChildFile ("huge.wav");
    huge.create();
    // One byte over the limit, with an ending that is otherwise accepted, so size is the reason
    // for the refusal.
    std::filesystem::resize_file (huge.getFullPathName().toStdString(), (std::uintmax_t) CabNameLabel::kMaxImportBytes + 1);
    f.dialogs.alerts.clear();
    f.device->opImportUserCab.active = false;
    f.Label (2, 1)->ImportCabFile (huge.getFullPathName());
    ASSERT_EQ (f.dialogs.alerts.size(), 1u);
    EXPECT_EQ (f.dialogs.alerts[0].message, CabNameLabel::kMessageNotCabFile);
    EXPECT_FALSE (f.device->opImportUserCab.active);

    // A second import while one is queued is said, not lost.
    f.Label (2, 1)->ImportCabFile (standard.getFullPathName());
    ASSERT_TRUE (f.device->opImportUserCab.active);
    f.dialogs.alerts.clear();
    auto label = f.Label (2, 2);
    // The same file has just been accepted for this bank, so the refusal comes from the import
    // already queued.
    label->ImportCabFile (standard.getFullPathName());
    ASSERT_EQ (f.dialogs.alerts.size(), 1u);
    EXPECT_EQ (f.dialogs.alerts[0].message, CabNameLabel::kMessageQueueRefused);
}

TEST (CabNameLabel, MenuDropAndExport)
{
    CabFixture f;
    f.config.m_lastImportFolder = f.folder.getFullPathName();
    // Names a folder that was never created, so the export has to fall back to another place for
    // its proposal.
    f.config.m_lastFileFolder = f.folder.getChildFile ("gone").getFullPathName();
    const auto standard = f.Write ("Standard.ir", tk7sim::MakeRawIrFile ("Standard", Impulse (2048), 0));

    // The menu's items are enabled only for the user bank.
    for (int bank : { 0, 4, 2 })
    {
        auto label = f.Label (bank, 0);
        label->mouseDown (widgettest::RightMouse (*label));
        ASSERT_FALSE (f.dialogs.menus.empty());
        const auto& items = f.dialogs.menus.back();
        ASSERT_EQ (items.size(), 2u);
        EXPECT_EQ (items[0].text, "Import Cab...");
        EXPECT_EQ (items[1].text, "Export Cab...");
        // Bank 4 accepts a file handed straight to ImportCabFile, yet its menu entries stay
        // disabled like those of bank 0.
        EXPECT_EQ (items[0].enabled, bank == 2) << bank;
        EXPECT_EQ (items[1].enabled, bank == 2) << bank;
        // It opens where the pointer is, not hung on the label.
        ASSERT_EQ (f.dialogs.menuPlaces.size(), f.dialogs.menus.size());
        EXPECT_EQ (f.dialogs.menuPlaces.back().target, nullptr);
        EXPECT_EQ (f.dialogs.menuPlaces.back().screenArea.getPosition(), juce::Desktop::getMousePosition());
    }

    // Import from the menu: the chooser starts in the last import folder and remembers the new one.
    f.dialogs.menuAnswers = { 1 };
    f.dialogs.openAnswers = { standard };
    auto label = f.Label (2, 0);
    label->mouseDown (widgettest::RightMouse (*label));
    ASSERT_EQ (f.dialogs.openChoosers.size(), 1u);
    EXPECT_EQ (f.dialogs.openChoosers[0].title, "Import User Cab");
    EXPECT_EQ (f.dialogs.openChoosers[0].patterns, "*.syx");
    EXPECT_EQ (f.dialogs.openChoosers[0].initial, f.folder);
    EXPECT_TRUE (f.device->opImportUserCab.active);

    // Drops: one file of any kind is taken, two are not.
    EXPECT_FALSE (label->isInterestedInFileDrag ({ "/a.syx", "/b.syx" }));
    EXPECT_TRUE (label->isInterestedInFileDrag ({ "/a.doc" }));
    label->fileDragEnter ({ "/a.doc" }, 1, 1);
    EXPECT_TRUE (label->m_dragHover);
    f.dialogs.alerts.clear();
    // The kind of file is not judged while dragging, so the alert comes with the drop. The import
    // from the menu is still marked active, so this message also shows that the file is checked
    // before the queue.
    label->filesDropped ({ f.folder.getChildFile ("a.doc").getFullPathName() }, 1, 1);
    EXPECT_FALSE (label->m_dragHover);
    ASSERT_EQ (f.dialogs.alerts.size(), 1u);
    EXPECT_EQ (f.dialogs.alerts[0].message, CabNameLabel::kMessageNotCabFile);

    // Export: listened for only while its own request runs.
    f.dialogs.menuAnswers = { 2 };
    label->mouseDown (widgettest::RightMouse (*label));
    EXPECT_TRUE (label->IsWaitingForExport());
    auto other = f.Label (2, 3);
    f.dialogs.menuAnswers = { 2 };
    other->mouseDown (widgettest::RightMouse (*other)); // refused: one export at a time
    EXPECT_FALSE (other->IsWaitingForExport());

    // The unit's reply: the dump of the asked-for cab.
    juce::MemoryBlock dump;
    const auto block = mediatest::Block ("Green 4x12", 0x80);
    // Builds a complete reply as one block. Its first message is split off below, both to read the
    // cab number from the header and to serve later as a dump that ends too soon.
    ASSERT_TRUE (BuildIrSysex (block.getData(), block.getSize(), IrLocationDirect, 0, mediatest::Device (tk7sim::unitModel),
                               mediatest::System (1, 2), dump));
    SysExStream stream;
    stream.Load (dump.getData(), dump.getSize(), kSelectAnyModel);
    juce::MemoryBlock first;
    ASSERT_TRUE (stream.ReadNext (first));
    int number = 0, size = 0;
    ASSERT_TRUE (ParseCabHeader (juce::MidiMessage (first.getData(), (int) first.getSize()), number, size));

    // Plays the device's side of a finished export. The dump and the operation's fields are filled
    // before the event goes out, because the label needs them when it is delivered. The label's
    // own cab id is set to the same number so that it takes the reply as the one it asked for.
    // DeliverEvent hands the posted event over at once, so the outcome can be checked on return.
    auto finish = [&] (const juce::MemoryBlock& bytes, int cabId)
    {
        f.device->lastCabDump = bytes;
        f.device->opExportUserCab.active = false;
        f.device->opExportUserCab.result = OPERATION_DONE;
        f.device->opExportUserCab.intArgument = cabId;
        label->m_exportCabId = cabId;
        f.device->PostEvent (DeviceEvent::exportUserCabDone, 0, 0);
        f.device->DeliverEvent();
    };
    // Given without an ending: the label adds .syx, and the file is read back under that name.
    const auto chosen = f.folder.getChildFile ("mine");
    f.dialogs.saveAnswers = { chosen };
    f.device->addChangeListener (label.get());
    finish (dump, number);
    ASSERT_EQ (f.dialogs.saveChoosers.size(), 1u);
    EXPECT_EQ (f.dialogs.saveChoosers[0].title, "Export Cab");
    EXPECT_EQ (f.dialogs.saveChoosers[0].patterns, "*.syx");
    // The unit's name proposes the file, in the documents folder since the last one is gone.
    EXPECT_EQ (f.dialogs.saveChoosers[0].initial.getFileName(), "Green 4x12");
    juce::MemoryBlock written;
    ASSERT_TRUE (chosen.withFileExtension (".syx").loadFileAsData (written));
    EXPECT_EQ (written, dump);
    EXPECT_FALSE (label->IsWaitingForExport());
    EXPECT_EQ (f.config.m_lastFileFolder, f.folder.getFullPathName());

    // A dump that stops after its header is not saved, and no chooser opens.
    f.dialogs.alerts.clear();
    // The finished export ended the label's listening and no new request is made through the menu,
    // so it has to be subscribed again for the reply to reach it.
    f.device->addChangeListener (label.get());
    finish (first, number);
    ASSERT_EQ (f.dialogs.alerts.size(), 1u);
    EXPECT_EQ (f.dialogs.alerts[0].message, CabNameLabel::kMessageExportFailed);
    EXPECT_EQ (f.dialogs.saveChoosers.size(), 1u);

    // A name with path parts proposes a plain file inside the folder.
    f.dialogs.alerts.clear();
    // The cab name inside the dump proposes the file name. Taken as a path, this one would lead
    // two folders up, so the proposal must have no separators and no leading dot.
    const auto sneaky = mediatest::Block ("../../x/y", 0x80);
    juce::MemoryBlock sneakyDump;
    ASSERT_TRUE (BuildIrSysex (sneaky.getData(), sneaky.getSize(), IrLocationDirect, 0, mediatest::Device (tk7sim::unitModel),
                               mediatest::System (1, 2), sneakyDump));
    f.device->addChangeListener (label.get());
    finish (sneakyDump, number);
    ASSERT_EQ (f.dialogs.saveChoosers.size(), 2u);
    const auto proposed = f.dialogs.saveChoosers[1].initial;
    EXPECT_FALSE (proposed.getFileName().containsAnyOf ("/\\"));
    EXPECT_FALSE (proposed.getFileName().startsWith ("."));
}

TEST (CabNumReadout, TypedNumbersStepsAndFocus)
{
    CabFixture f;
    auto e = ControlFixture::Entry ("readoutCabNumber", 4, "Cab 1");
    auto ctrl = f.Make (62, *e);
    auto* readout = dynamic_cast<CabNumReadout*> (GetControlComponent (ctrl.get()));
    ASSERT_NE (readout, nullptr);
    EXPECT_EQ (readout->getBounds(), juce::Rectangle<int> (0, 0, 80, 24));
    EXPECT_EQ (readout->GetCaption()->getText(), "#");
    EXPECT_EQ (ctrl->m_stepMode, 1);

    struct Case { const char* text; uint16_t raw; float real; };
    // The readout shows cabs counted from 1 while the parameter counts from 0, so 12 becomes 11. 0
    // and an empty text give -1, which is 0xFFFF as a raw 16-bit value. Digits are read up to the
    // first other character, so 7x counts as 7 and gives 6.
    for (auto c : { Case { "12", 11, 11.0f }, Case { "0", 0xFFFF, -1.0f }, Case { "", 0xFFFF, -1.0f }, Case { "7x", 6, 6.0f } })
    {
        readout->ShowValue (0, 0, c.text);
        EXPECT_EQ (ctrl->GetRawValue(), c.raw) << c.text;
        EXPECT_FLOAT_EQ (ctrl->GetFloatValue(), c.real) << c.text;
    }

    Recorder r (*ctrl);
    // Typed numbers below 1 are refused: the shown number comes back, nothing is reported.
    readout->ShowValue (0, 0, "5");
    auto* box = readout->GetValueBox();
    for (const char* typed : { "0", "", "12" })
    {
        box->SetValueText (typed);
        box->NotifyListeners (kNotifyValueTyped, true, 0);
    }
    EXPECT_EQ (r.Reasons(), std::vector<int> { kNotifyValueTyped });
    EXPECT_EQ (box->GetShownText(), "12");
    box->SetValueText ("0");
    box->NotifyListeners (kNotifyValueTyped, true, 0);
    // The refusal brings back 5, the last number given through ShowValue, and not the typed 12.
    // Typing reports a wish; it does not replace the number the readout falls back to.
    EXPECT_EQ (box->GetShownText(), "5");

    // Other reasons of the box are not passed on; keys step; a right click asks for the menu.
    r.codes.clear();
    box->NotifyListeners (kNotifyContextMenu, true, 0);
    r.Flush();
    readout->keyPressed (juce::KeyPress (juce::KeyPress::upKey));
    r.Flush();
    readout->keyPressed (juce::KeyPress (juce::KeyPress::downKey, juce::ModifierKeys::commandModifier, 0));
    r.Flush();
    EXPECT_FALSE (readout->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    readout->mouseDown (widgettest::RightMouse (*readout->GetCaption()));
    EXPECT_EQ (r.Reasons(), (std::vector<int> { kNotifyStepUp, kNotifyStepDownAlt, kNotifyContextMenu }));
    EXPECT_TRUE (box->IsEditingText());
}

TEST (VarioboxControl, FractionsAtCornersAndPastTheEdges)
{
    CabFixture f;
    auto e = ControlFixture::Entry ("varioboxControl", 93, "Mic 1");
    e->m_hasSecondaryParam = true;
    e->m_secondaryParamId = 97;
    auto ctrl = f.Make (62, *e);
    auto* pad = dynamic_cast<VarioboxControl*> (GetControlComponent (ctrl.get()));
    ASSERT_NE (pad, nullptr);
    EXPECT_EQ (pad->getBounds(), juce::Rectangle<int> (0, 0, 249, 184));
    // The marker's centre moves between (124, 92) and (242, 176), so the horizontal fraction is (x
    // - 124) / 118 and the vertical one (y - 92) / 84.
    EXPECT_EQ (pad->m_travel, juce::Rectangle<int> (124, 92, 118, 84));
    // The speaker picture is the drawn PNG of the template.
    auto* picture = dynamic_cast<juce::DrawableImage*> (pad->m_picture.get());
    ASSERT_NE (picture, nullptr);
    EXPECT_EQ (picture->getImage().getBounds(), juce::Rectangle<int> (0, 0, 249, 184));
    EXPECT_EQ (pad->m_picturePlacement, juce::Rectangle<int> (0, 0, 249, 184));
    EXPECT_EQ (pad->GetMarkerCentre(), juce::Point<int> (124, 92));
    auto* marker = pad->m_marker.get();

    // Targets are given in pad coordinates, but the event is relative to the marker, so the
    // marker's position is subtracted. It is read anew on each call because the marker moves with
    // every drag.
    auto drag = [&] (float x, float y)
    {
        const auto local = juce::Point<float> (x, y) - marker->getPosition().toFloat();
        pad->mouseDrag (widgettest::Mouse (*marker, local, juce::ModifierKeys::leftButtonModifier, 1, marker));
    };
    struct Case { bool topIsZero; float x, y, h, v; juce::Point<int> centre; };
    // (183, 134) is 59 / 118 and 42 / 84, half way on both axes. (10, 400) lies outside and is
    // held at the left and bottom edges, giving 0 and 1. With m_topIsZero off the vertical axis is
    // turned over: y 176 is 0 and y 92 is 1.
    const Case cases[] = {
        { true, 124, 92, 0, 0, { 124, 92 } },   { true, 242, 176, 1, 1, { 242, 176 } },
        { true, 10, 400, 0, 1, { 124, 176 } },  { true, 183, 134, 0.5f, 0.5f, { 183, 134 } },
        { false, 124, 176, 0, 0, { 124, 176 } }, { false, 124, 92, 0, 1, { 124, 92 } },
    };
    Recorder r (*ctrl);
    for (auto& c : cases)
    {
        pad->m_topIsZero = c.topIsZero;
        pad->mouseDown (widgettest::Mouse (*marker, { 5, 5 }, juce::ModifierKeys::leftButtonModifier, 1, marker));
        drag (c.x, c.y);
        r.Flush();
        EXPECT_NEAR (pad->m_horizontalFraction, c.h, 1e-4f) << c.x << "," << c.y;
        EXPECT_NEAR (pad->m_verticalFraction, c.v, 1e-4f) << c.x << "," << c.y;
        EXPECT_EQ (pad->GetMarkerCentre(), c.centre) << c.x << "," << c.y;
        // Unit values during the drag are dropped, and not applied after it either.
        pad->ShowUnitValue (93, 0.9f);
        EXPECT_EQ (pad->GetMarkerCentre(), c.centre);
        pad->mouseUp (widgettest::Mouse (*marker, { 5, 5 }, juce::ModifierKeys(), 1, marker));
        EXPECT_EQ (pad->GetMarkerCentre(), c.centre);
    }
    // One report per case, so the unit value shown in the middle of a drag adds none.
    EXPECT_EQ (r.Reasons(), std::vector<int> (std::size (cases), kNotifyValueChanged));

    pad->m_topIsZero = true;
    pad->ShowUnitValue (93, 0.5f);
    // Parameter 93 drives the horizontal axis and 97 the vertical. 2.0 is beyond the range, so the
    // marker stops at the bottom edge, y 176, while the value is kept as received.
    pad->ShowUnitValue (97, 2.0f);
    EXPECT_EQ (pad->GetMarkerCentre(), juce::Point<int> (124 + 59, 176));
    EXPECT_FLOAT_EQ (pad->m_verticalUnitValue, 2.0f);
    pad->ShowUnitValue (50, 0.0f); // not the pad's
    EXPECT_EQ (pad->GetMarkerCentre(), juce::Point<int> (183, 176));

    // The second click of a double click resets; a press beside the marker does nothing.
    r.codes.clear();
    pad->mouseDown (widgettest::Mouse (*marker, { 5, 5 }, juce::ModifierKeys::leftButtonModifier, 2, marker));
    pad->mouseDown (widgettest::Mouse (*pad, { 10, 10 }));
    EXPECT_EQ (r.Reasons(), std::vector<int> { kNotifyDoubleClick });

    // A pad without travel stays still and says nothing.
    VARIOBOX_PROPERTIES flat = f.controls->GetVarioboxStyle();
    // With a travel 0 wide, (x - 124) / 0 has no usable result, so the drag must leave the marker
    // where it is and the fraction a finite number.
    flat.travel_bounds = { 124, 92, 0, 84 };
    auto still = VarioboxControl::Create (flat);
    Recorder quiet (*still);
    const auto before = still->GetMarkerCentre();
    still->mouseDrag (widgettest::Mouse (*still->m_marker, { 30, 30 }, juce::ModifierKeys::leftButtonModifier, 1, still->m_marker.get()));
    EXPECT_EQ (still->GetMarkerCentre(), before);
    EXPECT_TRUE (quiet.Reasons().empty());
    EXPECT_TRUE (std::isfinite (still->m_horizontalFraction));
}

TEST (CabNameLabel, StepsByKeysAndWheelAndReportsFocus)
{
    CabFixture f;
    auto e = ControlFixture::Entry ("labelCabName", 65282, "CABINET_NAME1");
    f.config.m_mouseScrolling = 3; // the default: the wheel steps nothing
    auto quiet = f.Make (62, *e);
    auto* quietLabel = dynamic_cast<CabNameLabel*> (GetControlComponent (quiet.get()));
    ASSERT_NE (quietLabel, nullptr);
    Recorder silent (*quiet);
    juce::MouseWheelDetails wheel { 0.0f, -1.0f, false, false, false };
    quietLabel->mouseWheelMove (widgettest::Mouse (*quietLabel, { 2, 2 }), wheel);
    EXPECT_TRUE (silent.Reasons().empty());

    f.config.m_mouseScrolling = 1;
    auto ctrl = f.Make (62, *e);
    auto* label = dynamic_cast<CabNameLabel*> (GetControlComponent (ctrl.get()));
    Recorder r (*ctrl);
    auto step = [&] (auto action)
    {
        action();
        r.Flush();
    };
    step ([&] { label->mouseWheelMove (widgettest::Mouse (*label, { 2, 2 }), wheel); });
    wheel.deltaY = 0.0f; // a horizontal swipe counts as down
    step ([&] { label->mouseWheelMove (widgettest::Mouse (*label, { 2, 2 }), wheel); });
    step ([&] { EXPECT_TRUE (label->keyPressed (juce::KeyPress (juce::KeyPress::rightKey, juce::ModifierKeys::commandModifier, 0))); });
    step ([&] { EXPECT_TRUE (label->keyPressed (juce::KeyPress (juce::KeyPress::leftKey))); });
    step ([&] { EXPECT_FALSE (label->keyPressed (juce::KeyPress ('a'))); });
    step ([&] { label->focusGained (juce::Component::focusChangedByTabKey); });
    step ([&] { label->focusGained (juce::Component::focusChangedDirectly); });
    // A wheel step uses the base code in step mode 1 and the code after it in other modes; a
    // negative deltaY is the up step. Keys do not shift this way: plain left is kNotifyStepDown in
    // either mode.
    const auto stepKind = ctrl->m_stepMode == 1 ? 0 : 1; // fine or large by the parameter's display kind
    // Seven actions give five reasons: the letter a is not handled, and focus gained without the
    // Tab key is not reported.
    EXPECT_EQ (r.Reasons(), (std::vector<int> { kNotifyStepUp + stepKind, kNotifyStepDown + stepKind, kNotifyStepUpAlt,
                                                kNotifyStepDown, kNotifyFocus }));
}
