// The editor's import dispatcher and the preset file commands: what each kind
// of file becomes or is refused with, parameter scripts, the presets of a bank
// in the picker, the firmware hand-off, the exports, the snapshots and Sysex
// File Info.
#include "files/FileDialogsTestSupport.h"

#include "controls/picker/PickerWindow.h"
#include "device/Z7ComponentComm.h"
#include "files/PresetBundleFile.h"
#include "files/PresetCabBundleImport.h"
#include "files/PresetFileCommands.h"
#include "skin/LocalizedText.h"
#include "skin/OrnUtilities.h"
#include "support/FamilyPresets.h"
#include "widgets/CommandIds.h"
#include "widgets/KorFxReadout.h"

#include <cmath>

using filetest::World;

namespace
{
/** One message of the family: header, function, payload, checksum, F7. */
std::vector<uint8_t> Message (int model, int function, std::initializer_list<int> payload = { 0, 0 })
{
    std::vector<uint8_t> m { 0xF0, 0x00, 0x01, 0x74, (uint8_t) model, (uint8_t) function };
    for (int b : payload)
        m.push_back ((uint8_t) b);
    uint8_t sum = 0;
    for (auto b : m)
        sum ^= b;
    m.push_back (sum & 0x7F);
    m.push_back (0xF7);
    return m;
}

juce::MemoryBlock Join (std::initializer_list<std::vector<uint8_t>> messages)
{
    juce::MemoryBlock out;
    for (const auto& m : messages)
        out.append (m.data(), m.size());
    return out;
}

/** A stored preset of a model, as a .syx file holds it. */
juce::MemoryBlock PresetFile (int model, const std::string& name, int slot = 5)
{
    auto p = tk7test::FamilyPreset (model, name, model == 16 ? 328 : 327);
    return tk7test::DumpOf (tk7sim::EncodeSimPreset (p), model, 0, slot);
}

/** The block editor page: records what a script sends and makes it an undoable edit. */
struct RecordingPage : Z7ComponentComm
{
    void SetParameter (const PARAM_SET& write, bool coalesce, juce::UndoManager* undo) override
    {
        // The undoable edit sends through here again, without an undo manager.
        if (undo != nullptr || ! inEdit)
        {
            writes.push_back (write);
            coalesced = coalesced || coalesce;
        }
        const bool outer = ! inEdit;
        inEdit = true;
        Z7ComponentComm::SetParameter (write, coalesce, undo);
        inEdit = ! outer;
    }
    bool inEdit = false;
    std::vector<PARAM_SET> writes;
    bool coalesced = false;
};

struct Commands : World
{
    Commands()
    {
        commands.m_picker = &picker;
        commands.m_bundleImport = &importDialog;
        commands.m_snapshotList = &snapshots;
        importDialog.m_sharedPicker = &picker;
        commands.m_hooks.openFirmwareTool = [this] (const juce::String& path) { firmwareFiles.add (path); };
        commands.m_hooks.openFolder = [this] (const juce::File& folder) {
            openedFolders.add (folder.getFullPathName());
            return true;
        };
    }

    juce::File Write (const juce::String& name, const juce::MemoryBlock& data)
    {
        auto file = temp.dir.getChildFile (name);
        file.getParentDirectory().createDirectory();
        EXPECT_TRUE (file.replaceWithData (data.getData(), data.getSize()));
        return file;
    }

    juce::File WriteText (const juce::String& name, const juce::String& text)
    {
        auto file = temp.dir.getChildFile (name);
        EXPECT_TRUE (file.replaceWithText (text));
        return file;
    }

    juce::String LastAlert() const { return dialogs.alerts.empty() ? juce::String() : dialogs.alerts.back().message; }

    juce::String Catalogue (int id) const { return LookupIdString (kMessageTextTable, id); }

    PickerWindow picker { 1280, 932, "PickerWindow", &skin, &config, nullptr };
    PresetCabBundleImport importDialog { &skin, dm.get(), &config, nullptr };
    STRING_PAIR_LIST snapshots;
    PresetFileCommands commands { dm.get(), &config, nullptr };
    juce::StringArray firmwareFiles, openedFolders;
};
} // namespace

TEST (EditorFileImport, EachKindOfSysExFileIsImportedOrRefusedWithItsMessage)
{
    struct Case
    {
        const char* what;
        juce::MemoryBlock data;
        int message; // 0: imported, no alert
    };
    const Case cases[] = {
        { "cab", Join ({ Message (17, 0x7A), Message (17, 0x7B), Message (17, 0x7C) }), 27 },
        { "cab bank", Join ({ Message (17, 0x7A), Message (17, 0x7C), Message (17, 0x7A), Message (17, 0x7C) }), 27 },
        { "system", Join ({ Message (17, 0x61, { 0, 0, 0 }) }), 26 },
        { "nam", Join ({ Message (17, 0x54), Message (17, 0x55), Message (17, 0x56) }), 67 },
        { "preset with cabs", Join ({ Message (17, 0x46, { 1, 0 }) }), 67 },
        { "text", juce::MemoryBlock ("hello there", 11), 67 },
    };
    for (const auto& c : cases)
    {
        Commands t;
        const auto file = t.Write (juce::String (c.what) + ".syx", c.data);
        EXPECT_FALSE (t.commands.ImportFile (file.getFullPathName(), false)) << c.what;
        ASSERT_EQ (t.dialogs.alerts.size(), 1u) << c.what;
        EXPECT_EQ (t.dialogs.alerts[0].title, "TK7-Raze");
        EXPECT_EQ (t.dialogs.alerts[0].icon, juce::MessageBoxIconType::WarningIcon);
        EXPECT_EQ (t.LastAlert(), t.Catalogue (c.message)) << c.what;
        EXPECT_TRUE (t.dm->operationQueue.isEmpty());
    }

    Commands t;
    const auto missing = t.temp.dir.getChildFile ("gone.syx").getFullPathName();
    EXPECT_FALSE (t.commands.ImportFile (missing, false));
    EXPECT_EQ (t.LastAlert(), "Unable to locate file: " + missing);

    // Without a device manager nothing happens at all.
    PresetFileCommands none (nullptr, &t.config, nullptr);
    t.config.m_lastImportFolder = "unchanged";
    EXPECT_FALSE (none.ImportFile (missing, true));
    EXPECT_EQ (t.config.m_lastImportFolder, "unchanged");
}

TEST (EditorFileImport, PresetFilesOfTheFamilyAreTakenAndOthersNameTheirModel)
{
    struct Case
    {
        int unit;
        int file;
        bool accepted;
        const char* model;
    };
    for (auto c : { Case { 17, 17, true, "" }, Case { 17, 16, true, "" }, Case { 17, 18, true, "" },
                    Case { 20, 16, false, "Orbis Neo" }, Case { 0, 17, false, "TK7" }, Case { 16, 20, false, "HB6" } })
    {
        Commands t;
        t.dm->deviceInfo.modelId = (uint8_t) c.unit;
        t.dm->identified = c.unit != 0;
        const auto file = t.Write ("p.syx", PresetFile (c.file, "One"));
        EXPECT_EQ (t.commands.ImportFile (file.getFullPathName(), false), c.accepted) << c.unit << "/" << c.file;
        if (c.accepted)
        {
            // One preset goes straight into the edit buffer.
            EXPECT_TRUE (t.dialogs.alerts.empty());
            EXPECT_TRUE (t.dm->opPastePreset.active);
            EXPECT_EQ (t.dm->opPastePreset.destinationBank, 0x7F);
            EXPECT_EQ (t.dm->opPastePreset.destinationSlot, 0x7F);
            EXPECT_FALSE (t.picker.isVisible());
            EXPECT_TRUE (t.commands.m_receivedPresets.isEmpty());
        }
        else
        {
            EXPECT_EQ (t.LastAlert(), t.Catalogue (31).replace ("<ORNMODEL>", c.model));
            EXPECT_FALSE (t.dm->opPastePreset.active);
        }
    }
}

TEST (EditorFileImport, ABankOpensThePickerAndAPinnedPickerImportsOneAfterAnother)
{
    Commands t;
    // Three presets of the flagship, the second one damaged in its block.
    auto second = PresetFile (16, "Broken", 1);
    static_cast<uint8_t*> (second.getData())[40] ^= 0x11;
    juce::MemoryBlock bank = PresetFile (16, "Alpha", 0);
    bank.append (second.getData(), second.getSize());
    auto third = PresetFile (16, "Gamma", 2);
    bank.append (third.getData(), third.getSize());
    const auto file = t.Write ("bank.syx", bank);

    EXPECT_TRUE (t.commands.ImportFile (file.getFullPathName(), false));
    EXPECT_TRUE (t.dialogs.alerts.empty());
    ASSERT_EQ (t.commands.m_receivedPresets.size(), 3);
    EXPECT_EQ (t.commands.m_receivedModelId, 16);
    EXPECT_EQ (t.commands.m_pickerPurpose, PickerPurpose::receivedPresets);
    ASSERT_TRUE (t.picker.isVisible());
    EXPECT_EQ (t.picker.GetOwner(), &t.commands);
    // The prompt stands where the search row was.
    ASSERT_NE (t.picker.m_statusMessage, nullptr);
    EXPECT_TRUE (t.picker.m_statusMessage->isVisible());
    EXPECT_TRUE (t.picker.m_statusMessage->getText().isNotEmpty());
    EXPECT_FALSE (t.picker.IsSearchVisible());
    if (t.picker.m_search != nullptr)
    {
        EXPECT_FALSE (t.picker.m_search->isVisible());
    }

    juce::Array<int> ids;
    juce::StringArray names;
    for (auto* item : t.picker.m_items)
    {
        ids.add (item->id);
        names.add (item->numberText + item->name);
    }
    // The preset that does not read is left out; the others keep their places in the file.
    if (ids.size() == 2)
    {
        EXPECT_EQ (ids, (juce::Array<int> { 0, 2 }));
        EXPECT_EQ (names, juce::StringArray ({ "1  Alpha", "3  Gamma" }));
    }
    else
    {
        ADD_FAILURE() << "the damaged preset still read: " << names.joinIntoString (", ");
    }

    // Pinned: a choice imports and the list stays for the next one.
    t.picker.SetPinned (true);
    t.picker.SetResult (PickerWindow::resultChosen, { 2 });
    t.picker.sendSynchronousChangeMessage();
    EXPECT_TRUE (t.dm->opPastePreset.active);
    EXPECT_EQ (t.dm->opPastePreset.data, *t.commands.m_receivedPresets[2]);
    EXPECT_TRUE (t.picker.isVisible());
    t.ClearOperations();
    t.picker.SetResult (PickerWindow::resultChosen, { 0 });
    t.picker.sendSynchronousChangeMessage();
    EXPECT_TRUE (t.dm->opPastePreset.active);
    EXPECT_EQ (t.commands.m_receivedPresets.size(), 3);

    // Closed without a choice: the list goes.
    t.picker.SetResult (PickerWindow::resultClosed, {});
    t.picker.sendSynchronousChangeMessage();
    EXPECT_FALSE (t.picker.isVisible());
    // The next opening has its search row back.
    t.picker.ShowItems (nullptr, {}, {}, 0, false, {});
    EXPECT_TRUE (t.picker.IsSearchVisible());
    EXPECT_FALSE (t.picker.m_statusMessage->isVisible());
    t.picker.Close();
    EXPECT_TRUE (t.commands.m_receivedPresets.isEmpty());
    EXPECT_EQ (t.commands.m_receivedModelId, 254);
    EXPECT_EQ (t.commands.m_pickerPurpose, PickerPurpose::none);
}

TEST (EditorFileImport, FirmwareOfThisModelGoesToTheFirmwareToolAfterTheQuestion)
{
    const auto firmware = Join ({ Message (17, 0x7D, { 1, 2, 3, 4 }), Message (17, 0x7F) });
    const auto variobox = Join ({ Message (17, 0x5D), Message (17, 0x5D) });
    {
        Commands t;
        const auto file = t.Write ("fw.syx", firmware);
        t.dialogs.answers = { false, true };
        EXPECT_TRUE (t.commands.ImportFile (file.getFullPathName(), false));
        EXPECT_TRUE (t.firmwareFiles.isEmpty()); // Cancel
        EXPECT_TRUE (t.commands.ImportFile (file.getFullPathName(), false));
        EXPECT_EQ (t.firmwareFiles, juce::StringArray { file.getFullPathName() });
        ASSERT_EQ (t.dialogs.questions.size(), 2u);
        EXPECT_EQ (t.dialogs.questions[0].icon, juce::MessageBoxIconType::InfoIcon);
        EXPECT_EQ (t.dialogs.questions[0].message, "A firmware file was detected. Tidewell will launch with this file "
                                                   "pre-loaded and ready to send to your device.");
        EXPECT_TRUE (t.dialogs.alerts.empty());

        const auto vb = t.Write ("vb.syx", variobox);
        EXPECT_TRUE (t.commands.ImportFile (vb.getFullPathName(), false));
        EXPECT_TRUE (t.dialogs.questions.back().message.startsWith ("A Variobox file was detected."));
        EXPECT_EQ (t.firmwareFiles.size(), 2);
    }
    {
        // The flagship's firmware is not this unit's, though its presets are taken.
        Commands t;
        const auto file = t.Write ("fw16.syx", Join ({ Message (16, 0x7D), Message (16, 0x7F) }));
        EXPECT_FALSE (t.commands.ImportFile (file.getFullPathName(), false));
        EXPECT_EQ (t.LastAlert(), t.Catalogue (31).replace ("<ORNMODEL>", "Orbis Neo"));
        EXPECT_TRUE (t.dialogs.questions.empty());
    }
    {
        // Without the main content there is nothing to hand it to.
        Commands t;
        t.commands.m_hooks.openFirmwareTool = nullptr;
        const auto file = t.Write ("fw.syx", firmware);
        EXPECT_FALSE (t.commands.ImportFile (file.getFullPathName(), false));
        EXPECT_EQ (t.LastAlert(), t.Catalogue (30));
    }
}

TEST (EditorFileImport, ExtensionsAreComparedIgnoringCaseAndOnlyTheFlagMovesTheImportFolder)
{
    Commands t;
    RecordingPage page;
    t.commands.m_hooks.scriptTarget = &page;
    // SysEx named .XML is taken as a script, refused, and not tried as SysEx.
    const auto sysexAsXml = t.Write ("preset.XML", PresetFile (17, "One"));
    EXPECT_FALSE (t.commands.ImportFile (sysexAsXml.getFullPathName(), true));
    EXPECT_EQ (t.LastAlert(), t.Catalogue (67));
    EXPECT_FALSE (t.dm->opPastePreset.active);
    EXPECT_EQ (t.config.m_lastImportFolder, t.temp.dir.getFullPathName() + "/");

    // A bundle named .OrnBundle is read as a bundle: a map under another case is not found.
    juce::MemoryOutputStream zipped;
    {
        juce::ZipFile::Builder builder;
        juce::MemoryBlock map ("<Bundle version=\"2\"/>", 21);
        builder.addEntry (new juce::MemoryInputStream (map, true), 0, ".Bundle", juce::Time());
        builder.writeToStream (zipped, nullptr);
    }
    auto sub = t.temp.dir.getChildFile ("sub");
    ASSERT_TRUE (sub.createDirectory());
    const auto bundle = sub.getChildFile ("b.OrnBundle");
    ASSERT_TRUE (bundle.replaceWithData (zipped.getData(), zipped.getDataSize()));
    EXPECT_FALSE (t.commands.ImportFile (bundle.getFullPathName(), false));
    EXPECT_EQ (t.LastAlert(), "Bundle map file not found");
    EXPECT_EQ (t.config.m_lastImportFolder, t.temp.dir.getFullPathName() + "/"); // not moved without the flag
    EXPECT_FALSE (t.importDialog.isVisible());
}

TEST (EditorFileImport, ABundleThatReadsOpensTheImportDialogAndAGateThatRefusesSaysWhy)
{
    Commands t;
    PRESET_BUNDLE b;
    b.deviceId = 17;
    b.presetName = "Shared";
    b.presetFile = "Shared.syx";
    b.presetData = PresetFile (17, "Shared");
    auto* ir = b.cabItems.add (new BUNDLE_CAB_ITEM());
    ir->cabId = 62;
    ir->bank = 2;
    ir->number = 3;
    ir->name = "Room";
    ir->file = "cabs/Room.syx";
    ir->data = filetest::IrBlock ("Room");
    const auto file = t.temp.dir.getChildFile ("Shared.ornBundle");
    ASSERT_EQ (WritePresetBundle (b, file), "");

    EXPECT_TRUE (t.commands.ImportFile (file.getFullPathName(), true));
    EXPECT_TRUE (t.dialogs.alerts.empty());
    ASSERT_TRUE (t.importDialog.isVisible());
    EXPECT_EQ (t.importDialog.m_model.m_rows.size(), 2);
    EXPECT_EQ (t.importDialog.m_model.m_bundle.presetName, "Shared");

    struct Gated : TK7DeviceManager
    {
        using TK7DeviceManager::TK7DeviceManager;
        bool CheckPresetBundle (juce::String& message) override
        {
            message = "Bundles need a newer firmware.";
            return false;
        }
    };
    OstraDeviceContext dc;
    Gated gated (dc);
    PresetFileCommands commands (&gated, &t.config, nullptr);
    EXPECT_FALSE (commands.ImportFile (file.getFullPathName(), false));
    EXPECT_EQ (t.LastAlert(), "Bundles need a newer firmware.");
    // The export is gated the same way and says so with the information icon.
    commands.ExportPreset (5);
    EXPECT_FALSE (gated.opExportPresetBundle.active);
    EXPECT_EQ (t.dialogs.alerts.back().icon, juce::MessageBoxIconType::InfoIcon);
}

TEST (ParameterScript, RowsBecomeUndoableEditsAndRowsThatNameNothingAreSkipped)
{
    Commands t;
    RecordingPage page;
    juce::UndoManager undo;
    t.commands.m_hooks.scriptTarget = &page;
    t.commands.m_hooks.scriptUndo = &undo;

    // A decibel parameter and a kind-5 parameter of the first compressor.
    auto* comp = t.effects.AddEffectDefinition (7);
    auto* level = comp->AddParam (4);
    level->flags = 6u << 4;
    level->displayScale = 2.0f;
    comp->AddParam (1)->flags = 5u << 4;
    auto* threshold = comp->AddParam (0);
    threshold->displayScale = 0.0f;

    const auto script = t.WriteText ("s.xml", R"(<?xml version="1.0"?>
<PARAM_IMPORT_SCRIPT anything="ignored">
  <PARAMETER effect="ID_INPUT1" param="INPUT_THRESH" value="3.5 units"/>
  <PARAMETER effect="ID_IRCAPTURE" param="INPUT_THRESH" value="1"/>
  <PARAMETER effect="id_input1" param="INPUT_THRESH" value="1"/>
  <PARAMETER effect="ID_COMP3" param="COMP_LEVEL" value="1"/>
  <PARAMETER effect="ID_COMP1" param="NO_SUCH_PARAM" value="1"/>
  <Other effect="ID_COMP1" param="COMP_LEVEL" value="1"/>
  <Parameter effect="ID_COMP1" param="COMP_LEVEL" value="-6"/>
  <parameter effect="ID_COMP2" param="COMP_RATIO" value="15"/>
  <PARAMETER effect="ID_COMP2" param="COMP_THRESH" value="-20"/>
</PARAM_IMPORT_SCRIPT>)");

    for (bool fw12 : { false, true })
    {
        page.writes.clear();
        t.dm->deviceInfo.firmwareMajor = fw12 ? 12 : 11;
        EXPECT_TRUE (t.commands.ImportFile (script.getFullPathName(), false));
        EXPECT_TRUE (t.dialogs.alerts.empty());
        ASSERT_EQ (page.writes.size(), 4u) << fw12;
        EXPECT_EQ (page.writes[0].effectId, 37);
        EXPECT_EQ (page.writes[0].paramId, 0);
        EXPECT_EQ (page.writes[0].subFunction, 9);
        EXPECT_FLOAT_EQ (page.writes[0].value, 3.5f); // no definition: the value as read
        EXPECT_EQ (page.writes[1].effectId, 46);
        EXPECT_EQ (page.writes[1].subFunction, 9);
        EXPECT_NEAR (page.writes[1].value, fw12 ? -3.0f : std::pow (10.0f, -0.3f), 1e-5f);
        EXPECT_EQ (page.writes[2].subFunction, 0x52);
        EXPECT_FLOAT_EQ (page.writes[2].value, 1.0f); // 15 / 10, clamped
        EXPECT_FLOAT_EQ (page.writes[3].value, -20.0f); // a scale of 0 counts as 1
        EXPECT_FALSE (page.coalesced);
    }
    // Each row is its own undo step.
    int steps = 0;
    while (undo.undo())
        ++steps;
    EXPECT_EQ (steps, 8);

    // A script without rows is taken silently.
    page.writes.clear();
    EXPECT_TRUE (t.commands.ImportFile (t.WriteText ("empty.xml", "<PARAM_IMPORT_SCRIPT/>").getFullPathName(), false));
    EXPECT_TRUE (page.writes.empty());
    EXPECT_TRUE (t.dialogs.alerts.empty());
}

TEST (ParameterScript, AWrongRootADocumentTypeOrNoEditorPageIsRefused)
{
    struct Case
    {
        const char* text;
        int message;
    };
    for (auto c : { Case { "<param_import_script><PARAMETER effect=\"ID_INPUT1\" param=\"INPUT_THRESH\"/></param_import_script>", 67 },
                    Case { "<PARAM_IMPORT_SCRIPT", 67 },
                    Case { "<!DOCTYPE PARAM_IMPORT_SCRIPT [<!ENTITY e \"ID_INPUT1\">]>"
                           "<PARAM_IMPORT_SCRIPT><PARAMETER effect=\"&e;\" param=\"INPUT_THRESH\"/></PARAM_IMPORT_SCRIPT>",
                           67 } })
    {
        Commands t;
        RecordingPage page;
        t.commands.m_hooks.scriptTarget = &page;
        EXPECT_FALSE (t.commands.ImportFile (t.WriteText ("s.xml", c.text).getFullPathName(), false));
        EXPECT_EQ (t.LastAlert(), t.Catalogue (c.message)) << c.text;
        EXPECT_TRUE (page.writes.empty());
    }
    Commands t;
    EXPECT_FALSE (t.commands.ImportFile (t.WriteText ("s.xml", "<PARAM_IMPORT_SCRIPT/>").getFullPathName(), false));
    EXPECT_EQ (t.LastAlert(), t.Catalogue (30));
}

TEST (PresetFileCommands, ExportsAreQueuedOnceForTheEditBuffer)
{
    Commands t;
    struct Case
    {
        int command;
        PresetStateMachine* op;
    };
    for (auto c : { Case { Cmd::saveSnapshot, &t.dm->opFileSnapshot }, Case { Cmd::exportPreset, &t.dm->opFileExportToSysex },
                    Case { Cmd::saveAsTemplate, &t.dm->opFileExportToTemplates }, Case { Cmd::exportPresetBundle, &t.dm->opExportPresetBundle } })
    {
        EXPECT_TRUE (t.commands.Perform (c.command));
        EXPECT_TRUE (t.commands.Perform (c.command)); // a second time before the first has run
        EXPECT_EQ (t.dm->operationQueue.size(), 1) << c.command;
        EXPECT_EQ (c.op->destinationBank, 0x7F);
        EXPECT_EQ (c.op->destinationSlot, 0x7F);
        t.ClearOperations();
    }
    EXPECT_FALSE (t.commands.Perform (1006));
    EXPECT_TRUE (t.dialogs.alerts.empty());
}

TEST (PresetFileCommands, ImportPresetAndNewFromTemplateChooseFromTheirFolders)
{
    Commands t;
    t.config.m_lastImportFolder = t.temp.dir.getFullPathName();
    const auto templates = t.temp.dir.getChildFile ("templates");
    ASSERT_TRUE (templates.createDirectory());
    t.config.m_templatesFolder = templates.getFullPathName();
    const auto preset = t.Write ("sub/One.syx", PresetFile (17, "One"));

    t.dialogs.openAnswers.push_back (preset);
    t.commands.Perform (Cmd::importPreset);
    ASSERT_EQ (t.dialogs.openChoosers.size(), 1u);
    EXPECT_EQ (t.dialogs.openChoosers[0].title, "Import Preset");
    EXPECT_EQ (t.dialogs.openChoosers[0].patterns, "*.syx;*.ornBundle");
    EXPECT_EQ (t.dialogs.openChoosers[0].initial, t.temp.dir);
    EXPECT_TRUE (t.dm->opPastePreset.active);
    EXPECT_EQ (t.config.m_lastImportFolder, preset.getParentDirectory().getFullPathName() + "/");

    t.ClearOperations();
    t.dialogs.openAnswers.push_back (t.Write ("templates/Clean.syx", PresetFile (17, "Clean")));
    t.commands.Perform (Cmd::newFromTemplate);
    ASSERT_EQ (t.dialogs.openChoosers.size(), 2u);
    EXPECT_EQ (t.dialogs.openChoosers[1].title, "New from Template");
    EXPECT_EQ (t.dialogs.openChoosers[1].patterns, "*.syx");
    EXPECT_EQ (t.dialogs.openChoosers[1].initial, templates);
    EXPECT_TRUE (t.dm->opPastePreset.active);
    EXPECT_EQ (t.config.m_lastImportFolder, preset.getParentDirectory().getFullPathName() + "/"); // unchanged

    // A folder that is gone is replaced by the documents folder; Cancel imports nothing.
    t.ClearOperations();
    t.config.m_lastImportFolder = t.temp.dir.getChildFile ("gone").getFullPathName();
    t.commands.Perform (Cmd::importPreset);
    EXPECT_EQ (t.dialogs.openChoosers[2].initial, juce::File::getSpecialLocation (juce::File::userDocumentsDirectory));
    EXPECT_FALSE (t.dm->opPastePreset.active);
}

TEST (PresetFileCommands, AnEditedPresetIsAskedForOnlyWhenTheSettingSaysSo)
{
    struct Case
    {
        bool statusValid, edited, prompt;
        bool answer;
        bool asked, queued;
    };
    for (auto c : { Case { true, true, true, true, true, true }, Case { true, true, true, false, true, false },
                    Case { true, true, false, true, false, true }, Case { false, true, true, true, false, true },
                    Case { true, false, true, true, false, true } })
    {
        Commands t;
        {
            const juce::ScopedLock sl (t.dm->statusLock);
            t.dm->statusValid = c.statusValid;
            t.dm->status.presetEdited = c.edited ? 1 : 0;
        }
        t.config.m_promptEdited = c.prompt;
        t.dialogs.answers.push_back (c.answer);
        t.commands.ConfirmImportOverEdited (PresetFile (17, "One"));
        EXPECT_EQ (t.dialogs.questions.size(), c.asked ? 1u : 0u);
        if (c.asked)
        {
            EXPECT_EQ (t.dialogs.questions[0].message, "The current preset is edited.\nDo you want to import the preset?");
            EXPECT_EQ (t.dialogs.questions[0].icon, juce::MessageBoxIconType::WarningIcon);
        }
        EXPECT_EQ (t.dm->opPastePreset.active, c.queued);
    }
    // An empty buffer queues nothing, even after OK.
    Commands t;
    t.commands.ConfirmImportOverEdited ({});
    EXPECT_FALSE (t.dm->opPastePreset.active);
}

TEST (PresetFileCommands, SnapshotsFolderAndLoadingASnapshot)
{
    Commands t;
    const auto blocker = t.WriteText ("a file", "x");
    t.config.m_snapshotsFolder = blocker.getChildFile ("snapshots").getFullPathName();
    t.commands.Perform (Cmd::showSnapshotsFolder);
    ASSERT_EQ (t.dialogs.alerts.size(), 1u);
    EXPECT_EQ (t.dialogs.alerts[0].title, "Show Snapshots");
    EXPECT_TRUE (t.LastAlert().startsWith ("Unable to open Snapshots directory: "));
    EXPECT_GT (t.LastAlert().length(), juce::String ("Unable to open Snapshots directory: ").length());
    EXPECT_TRUE (t.openedFolders.isEmpty());

    const auto folder = t.temp.dir.getChildFile ("snaps");
    t.config.m_snapshotsFolder = folder.getFullPathName();
    t.commands.Perform (Cmd::showSnapshotsFolder);
    EXPECT_TRUE (folder.isDirectory());
    EXPECT_EQ (t.openedFolders, juce::StringArray { folder.getFullPathName() });

    const auto kept = t.Write ("snaps/kept.syx", PresetFile (17, "Kept"));
    t.snapshots.Add ("Vanished", folder.getChildFile ("vanished.syx").getFullPathName());
    t.snapshots.Add ("Kept", kept.getFullPathName());
    t.config.m_lastImportFolder = "unchanged";
    t.commands.Perform (Cmd::WithArgument (Cmd::loadSnapshot, 1));
    EXPECT_TRUE (t.dm->opPastePreset.active);
    EXPECT_EQ (t.snapshots.GetCount(), 2);
    EXPECT_EQ (t.config.m_lastImportFolder, "unchanged");

    t.commands.Perform (Cmd::loadSnapshot);
    EXPECT_EQ (t.snapshots.GetCount(), 1);
    EXPECT_EQ (t.snapshots.Get (0)->first, "Kept");

    const auto alerts = t.dialogs.alerts.size();
    t.commands.Perform (Cmd::WithArgument (Cmd::loadSnapshot, 5));
    ASSERT_EQ (t.dialogs.alerts.size(), alerts + 1);
    EXPECT_EQ (t.dialogs.alerts.back().title, "Load Snapshot");
    EXPECT_EQ (t.dialogs.alerts.back().message, "Unable to locate snapshot file:\n");
    EXPECT_TRUE (t.dialogs.alerts.back().modal);
}

TEST (PresetFileCommands, SysexFileInfoNamesTheDeviceAndTheKind)
{
    Commands t;
    t.config.m_lastSysExFolder = t.temp.dir.getFullPathName();
    struct Case
    {
        juce::File file;
        const char* device;
        const char* kind;
    };
    const Case cases[] = {
        { t.Write ("dump.syx", PresetFile (17, "One")), "TK7", "Preset File" },
        { t.WriteText ("notes.syx", "just words"), "<unknown device>", "<unknown file type>" },
        { t.Write ("neo.syx", Join ({ Message (16, 0x7A), Message (16, 0x7C) })), "Orbis Neo", "Cab File" },
    };
    for (const auto& c : cases)
    {
        t.dialogs.openAnswers.push_back (c.file);
        t.commands.Perform (Cmd::sysexFileInfo);
        ASSERT_FALSE (t.dialogs.alerts.empty());
        EXPECT_EQ (t.dialogs.alerts.back().title, "Sysex Information");
        EXPECT_EQ (t.dialogs.alerts.back().icon, juce::MessageBoxIconType::InfoIcon);
        EXPECT_EQ (t.LastAlert(), c.file.getFullPathName() + "\n\nDevice:        " + c.device + "\nFile Type:    " + c.kind);
    }
    EXPECT_EQ (t.dialogs.openChoosers[0].title, "Select File");
    EXPECT_EQ (t.dialogs.openChoosers[0].patterns, "*.syx");
    EXPECT_EQ (t.config.m_lastSysExFolder, t.temp.dir.getFullPathName() + "/");

    // Cancelled, nothing is shown.
    const auto shown = t.dialogs.alerts.size();
    t.commands.Perform (Cmd::sysexFileInfo);
    EXPECT_EQ (t.dialogs.alerts.size(), shown);
}

TEST (EditorFileImport, AMessageWhoseTextIsEmptyGivesTheInvalidFileMessage)
{
    Commands t;
    // A language file that empties the cab message and words the fallback its own way.
    juce::XmlElement root ("PROPERTIES");
    for (auto [key, value] : { std::pair { "PROMPT_FILE_IMPORT_WARN_CAB_IR", "" },
                               std::pair { "PROMPT_FILE_IMPORT_WARN_INVALID", "Not a preset file." } })
    {
        auto* e = root.createNewChildElement ("VALUE");
        e->setAttribute ("name", key);
        e->setAttribute ("val", value);
    }
    ASSERT_TRUE (root.writeTo (t.temp.dir.getChildFile ("english.laxml")));
    LocalizedText texts;
    texts.SetLanguageFolder (t.temp.dir);
    texts.SetLanguage (1);
    texts.SetTables (kMessageKeyTable, kMessageTextTable);
    ASSERT_EQ (texts.GetText (30), "Not a preset file.");
    t.commands.m_texts = &texts;

    const auto cab = t.Write ("cab.syx", Join ({ Message (17, 0x7A), Message (17, 0x7C) }));
    EXPECT_FALSE (t.commands.ImportFile (cab.getFullPathName(), false));
    EXPECT_EQ (t.LastAlert(), "Not a preset file.");
    t.commands.m_texts = nullptr;
}
