/*
 * Takes files into the preset editor and queues preset exports on the device manager. ImportFile
 * chooses by extension between a parameter script, a bundle and SysEx data, and the menu commands,
 * templates and snapshots all lead into it. A SysEx file holding one preset goes straight to
 * ConfirmImportOverEdited; a bank is kept in the lists m_state points at and offered in the
 * picker, whose change message comes back through changeListenerCallback to ChooseReceivedPreset.
 * The m_state pointers may refer to another object's members, so code here reaches the received
 * presets, their model byte and the picker purpose through m_state and not through this class's
 * own fields. Exports only choose and queue an operation; the device manager carries it out.
 */
#include "files/PresetFileCommands.h"

#include "controls/picker/PickerWindow.h"
#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "device/Z7ComponentComm.h"
#include "files/PresetBundleFile.h"
#include "files/PresetCabBundleImport.h"
#include "link/DeviceIdentity.h"
#include "link/PresetBankReader.h"
#include "link/SysExFileKinds.h"
#include "link/SysExFraming.h"
#include "model/EffectManager.h"
#include "model/EffectTypes.h"
#include "model/LayoutNameTables.h"
#include "model/ParamNameTables.h"
#include "model/PresetTranslator.h"
#include "skin/DesktopOpener.h"
#include "skin/DialogService.h"
#include "skin/LocalizedText.h"
#include "skin/OrnUtilities.h"
#include "skin/ProductName.h"
#include "skin/XmlReader.h"
#include "widgets/CommandIds.h"
#include "widgets/SLC_ITEM.h"

#include <cmath>

namespace
{
constexpr const char* kTitle = kProductName;
// Passed as both bank and slot, this addresses the edit buffer and not a stored preset.
constexpr uint32_t kEditBuffer = 0x7F;
// Compared with byte 5 of a SysEx piece, the byte that follows the four header bytes and the model
// byte.
constexpr int kPresetFunction = 0x77;

/** The effect types whose parameters a script may set. */
bool IsScriptableType (int type)
{
    // Type 0 must stay in this list, because ResolveScriptRow falls back to it for an effect id
    // whose type is out of range.
    static constexpr int types[] = { 0,  1,  2,  3,  4,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
                                     20, 21, 22, 23, 24, 25, 26, 28, 29, 30, 31, 33, 35, 36, 37, 38, 39, 40, 41,
                                     42, 46, 47, 50, 53, 54, 56, 57, 58 };
    for (int t : types)
        if (t == type)
            return true;
    return false;
}

bool LoadWholeFile (const juce::File& file, juce::MemoryBlock& data)
{
    // JUCE appends loaded data to the block, so old contents have to go first.
    data.reset();
    return file.existsAsFile() && file.loadFileAsData (data);
}

/** The folder of a path with its trailing separator: the text before the file's name. */
juce::String FolderOf (const juce::String& path)
{
    // The last occurrence is searched so that a folder with the same name as the file does not cut
    // the path short: "/a/x.syx/x.syx" gives "/a/x.syx/". If the name is not found, or starts the
    // path, the parent directory is used.
    const auto name = juce::File (path).getFileName();
    const int at = path.lastIndexOf (name);
    return at > 0 ? path.substring (0, at) : juce::File (path).getParentDirectory().getFullPathName();
}
} // namespace

juce::String GetSysExFileKindLabel (int kind)
{
    // Indexed by the file kind, so the order must follow the kind numbers. Entry 0 also serves any
    // kind outside the table.
    static const char* const labels[] = { "<unknown file type>", "Cab File",         "Cab-Bank File",
                                          "Preset File",         "Preset-Bank File", "System File",
                                          "Preset Bundle File",  "Preset Bundle Bank File",
                                          "Firmware File",       "NAM Model File",   "NAM Model-Bank File",
                                          "Variobox File" };
    return juce::isPositiveAndBelow (kind, (int) std::size (labels)) ? labels[kind] : labels[0];
}

int GetFileModelByte (const juce::MemoryBlock& data)
{
    if (! BeginsWithSysExFileHeader (data.getData(), data.getSize()))
        return 0;
    return static_cast<const uint8_t*> (data.getData())[4];
}

// Turns the names into ids, checks that the effect is a permitted instance, then converts the
// value from display units to what the unit expects. A false result can leave out untouched, so
// callers must not use it then.
bool ResolveScriptRow (OstraDeviceManager* dm, const juce::String& effect, const juce::String& param, double value,
                       PARAM_SET& out)
{
    if (effect.isEmpty() || param.isEmpty())
        return false;
    const int effectId = FindIdByName (kEffectIdNames, effect);
    if (effectId < 37 || effectId > 209)
        return false;

    // An unknown type is treated as type 0; the instance check below then decides whether the id
    // really belongs there.
    int type = FindEffectIdType (effectId);
    if (type < 0 || type >= 61)
        type = 0;
    if (! IsScriptableType (type))
        return false;

    const auto* info = GetEffectTypeInfo (type);
    const int first = GetFirstEffectIdOfType (type);
    // Instances of a type have consecutive ids. If the first is 58 and maxInstances is 4, ids 58
    // to 61 pass and 62 is refused.
    if (info == nullptr || first < 0 || effectId - first >= info->maxInstances)
        return false;

    const auto* names = FindParamNameTable (type);
    const int paramId = names != nullptr ? FindIdByName (names->rows, param) : -1;
    if (paramId < 0)
        return false;

    // These are the results when no parameter definition is found: the script's value goes out
    // unscaled with sub-function 9.
    const float read = (float) value;
    out = {};
    out.effectId = (uint16_t) effectId;
    out.paramId = (uint16_t) paramId;
    out.subFunction = 9;
    out.value = read;

    PARAM_DEFINITION* definition = nullptr;
    if (dm != nullptr && dm->effectManager != nullptr)
        definition = dm->effectManager->FindParamDefinition ((uint16_t) effectId, (uint16_t) paramId);
    if (definition == nullptr)
        return true;

    // Kind 6 on a unit without SupportsFw12 is given in decibels and sent as a linear factor: -20
    // becomes 0.1, 0 becomes 1 and 20 becomes 10. With SupportsFw12 the same kind takes the
    // display scale branch at the end.
    const int kind = definition->GetDisplayKind();
    const bool fw12 = dm != nullptr && dm->SupportsFw12();
    if (kind == 6 && ! fw12)
        out.value = std::pow (10.0f, read / 20.0f);
    else if (kind == 5)
    {
        // A 0 to 10 reading becomes 0 to 1, so 7.5 gives 0.75 and 12 is held at 1. This kind is
        // also the one that needs a different sub-function.
        out.value = juce::jlimit (0.0f, 1.0f, read / 10.0f);
        out.subFunction = 0x52;
    }
    else
    {
        // The displayed number is the stored value times the scale, so 50 with a scale of 100 is
        // sent as 0.5. A scale of 0 counts as 1 to avoid dividing by zero.
        const float scale = definition->displayScale != 0.0f ? definition->displayScale : 1.0f;
        out.value = read / scale;
    }
    return true;
}

//==============================================================================
PresetFileCommands::PresetFileCommands (OstraDeviceManager* dm, OstraGlobalConfiguration* configuration,
                                        LocalizedText* texts)
    : m_deviceManager (dm), m_configuration (configuration), m_texts (texts)
{
}

PresetFileCommands::~PresetFileCommands()
{
    // The picker is shared, so it is closed only when it names this object as its owner; one
    // opened for somebody else stays up.
    if (m_picker != nullptr && m_picker->GetOwner() == this)
        m_picker->Close();
}

juce::String PresetFileCommands::Text (int id) const
{
    // Without a catalogue (or before its language file is open) the built-in
    // English text stands.
    juce::String text = LookupIdString (kMessageTextTable, id);
    if (m_texts != nullptr)
        m_texts->GetText (id, text);
    return text;
}

void PresetFileCommands::ShowError (const juce::String& message)
{
    auto text = message.isNotEmpty() ? message : Text (30);
    DialogService::Get().ShowAlertAsync (juce::MessageBoxIconType::WarningIcon, kTitle, text);
}

// Gives 0 until a unit has been identified, so the model checks of an import then compare the file
// against model 0.
int PresetFileCommands::UnitModel() const
{
    return m_deviceManager != nullptr && m_deviceManager->identified ? m_deviceManager->GetModelId() : 0;
}

bool PresetFileCommands::ImportFile (const juce::String& path, bool rememberFolder)
{
    if (m_deviceManager == nullptr)
        return false;
    // Stored before the import is tried, so the folder is remembered even when the file turns out
    // to be unusable.
    if (rememberFolder && m_configuration != nullptr)
        m_configuration->m_lastImportFolder = FolderOf (path);

    const juce::File file (path);
    // The extension is taken from the last path component only, so a dot in a folder name does not
    // count: "/my.xml/data" has no extension. Anything but the two known extensions is treated as
    // SysEx and judged by its content.
    const auto name = path.fromLastOccurrenceOf (juce::File::getSeparatorString(), false, false);
    const auto extension = name.contains (".") ? name.fromLastOccurrenceOf (".", true, false) : juce::String();
    if (extension.equalsIgnoreCase (".xml"))
        return ImportScript (file);
    if (extension.equalsIgnoreCase (kBundleFileExtension))
        return ImportBundle (file);
    return ImportSysEx (file);
}

bool PresetFileCommands::ImportScript (const juce::File& file)
{
    if (m_hooks.scriptTarget == nullptr)
    {
        ShowError (Text (30));
        return false;
    }
    // The safe reader refuses a document type declaration (and with it any
    // entity definitions), so such a script is refused like a broken one.
    auto read = XmlReader::ReadFile (file);
    const auto& root = read.root;
    if (root == nullptr || root->getTagName() != "PARAM_IMPORT_SCRIPT")
    {
        ShowError (Text (67));
        return false;
    }
    // Rows are sent one by one as they resolve. An unknown element or a row that does not resolve
    // is skipped, and the import still reports success. A missing or non-numeric value attribute
    // reads as 0.
    for (auto* element : root->getChildIterator())
    {
        if (! element->getTagName().equalsIgnoreCase ("PARAMETER"))
            continue;
        PARAM_SET write;
        if (! ResolveScriptRow (m_deviceManager, element->getStringAttribute ("effect"),
                                element->getStringAttribute ("param"),
                                element->getStringAttribute ("value").getDoubleValue(), write))
            continue;
        m_hooks.scriptTarget->SetParameter (write, false, m_hooks.scriptUndo);
    }
    return true;
}

bool PresetFileCommands::ImportBundle (const juce::File& file)
{
    juce::String refusal;
    // Relies on ImportFile having ruled out a null device manager. Asking here first means that
    // the file is not parsed when bundles are refused.
    if (! m_deviceManager->CheckPresetBundle (refusal))
    {
        ShowError (refusal);
        return false;
    }
    PRESET_BUNDLE bundle;
    const auto error = ReadPresetBundle (file, bundle);
    if (error.isNotEmpty())
    {
        ShowError (error);
        return false;
    }
    if (m_bundleImport != nullptr)
        m_bundleImport->SetBundle (bundle);
    return true;
}

bool PresetFileCommands::ImportSysEx (const juce::File& file)
{
    juce::MemoryBlock data;
    if (! LoadWholeFile (file, data))
    {
        ShowError ("Unable to locate file: " + file.getFullPathName());
        return false;
    }
    // Classified and cut at its preset headers in one pass; the pieces are kept as they are.
    PresetBankReader reader;
    const int kind = reader.Read (data.getData(), data.getSize());
    const int fileModel = GetFileModelByte (data);
    const int unitModel = UnitModel();
    // Names the file's model in the message, not the unit's, and returns false so that a case can
    // return its result directly.
    auto wrongModel = [&] {
        ShowError (Text (31).replace ("<ORNMODEL>", LookupIdString (MODEL_NAME_TABLE, fileModel)));
        return false;
    };

    switch (kind)
    {
        case SysExFileCab:
        case SysExFileCabBank:
            ShowError (Text (27));
            return false;
        case SysExFileSystemBackup:
            ShowError (Text (26));
            return false;
        case SysExFilePreset:
        case SysExFilePresetBank:
        {
            // Presets are allowed from any model that IsPresetModelAccepted takes for this unit, a
            // looser test than the exact match firmware needs below.
            if (! IsPresetModelAccepted (unitModel, fileModel))
                return wrongModel();
            // The previous bank is dropped before the new one is filled in. The pieces are copied
            // into blocks of their own because the file data and the reader end with this call,
            // while the picker may go on offering the presets.
            auto& presets = *m_state.presets;
            ClearByteBufferList (presets);
            *m_state.modelId = (uint8_t) fileModel;
            // A leading piece before the first preset message is no preset.
            for (const auto& piece : reader.GetPieces())
                if (piece.size >= (size_t) kSysExHeaderSize && piece.data[5] == kPresetFunction)
                    presets.add (new juce::MemoryBlock (piece.data, piece.size));
            // A single preset needs no picker. The list is cleared only after the call, since the
            // preset is passed by reference. Declining the question still counts as a handled file
            // and returns true.
            if (presets.size() == 1)
            {
                ConfirmImportOverEdited (*presets[0]);
                ClearByteBufferList (presets);
                return true;
            }
            OfferReceivedPresets();
            return true;
        }
        case SysExFileFirmware:
        case SysExFileVariobox:
        {
            if (! m_hooks.openFirmwareTool)
            {
                ShowError (Text (30));
                return false;
            }
            // Firmware and Variobox files must match the connected model exactly.
            if (fileModel != unitModel)
                return wrongModel();
            const juce::String what = kind == SysExFileFirmware ? "A firmware file" : "A Variobox file";
            // Cancelling is not an error: the file was recognised, so the result is true either
            // way.
            if (DialogService::Get().AskOkCancel (juce::MessageBoxIconType::InfoIcon, kTitle,
                                                  what + " was detected. Tidewell will launch with this file "
                                                         "pre-loaded and ready to send to your device."))
                m_hooks.openFirmwareTool (file.getFullPathName());
            return true;
        }
        default:
            ShowError (Text (67));
            return false;
    }
}

void PresetFileCommands::OfferReceivedPresets()
{
    const auto& presets = *m_state.presets;
    juce::StringArray numbers;
    FillNumberList (1, presets.size(), {}, "  ", numbers);
    juce::Array<SLC_ITEM*> items;
    juce::Array<PICKER_BANK> banks;
    for (int i = 0; i < presets.size(); ++i)
    {
        PresetTranslator reader;
        // A preset that cannot be read is left out of the picker but keeps its place in the list.
        if (! reader.LoadSysex (*presets[i], *m_state.modelId))
            continue;
        juce::String name;
        reader.GetPresetName (name);
        auto* item = new SLC_ITEM();
        // The id is the index into the preset list, not the row in the picker, and
        // ChooseReceivedPreset uses it as such. If the second of three presets is unreadable, the
        // items carry ids 0 and 2.
        item->id = i;
        item->numberText = numbers[i];
        item->name = name.trim();
        items.add (item);
    }
    if (m_picker != nullptr)
    {
        *m_state.pickerPurpose = PickerPurpose::receivedPresets;
        // The purpose is set just before the picker is shown, because ChooseReceivedPreset ignores
        // choices made under any other purpose.
        m_picker->ShowItems (m_state.pickerListener, items, banks, 0, true, {});
        m_picker->ShowManageButton (false);
        m_picker->SetSaveMode (false);
        m_picker->ShowRefreshButton (false);
        m_picker->ShowStatusMessage (true, Text (17));
    }
    // Called with or without a picker, so the items allocated above are also released when there
    // is nothing to show them.
    PickerWindow::FreeItemLists (items, banks);
}

void PresetFileCommands::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (m_picker == nullptr || source != m_picker)
        return;
    juce::int32 value = 0;
    const auto code = m_picker->GetResult (value);
    // The value is the id of the chosen item. Closing the picker ends the offer: the purpose goes
    // back to none, the presets are freed and the model byte returns to 254.
    if (code == PickerWindow::resultChosen)
        ChooseReceivedPreset (value);
    else if (code == PickerWindow::resultClosed)
    {
        m_picker->Close();
        *m_state.pickerPurpose = PickerPurpose::none;
        ClearByteBufferList (*m_state.presets);
        *m_state.modelId = 254;
    }
}

void PresetFileCommands::ChooseReceivedPreset (int index)
{
    // The same picker serves other commands, so a choice counts here only while it offers received
    // presets.
    if (*m_state.pickerPurpose != PickerPurpose::receivedPresets)
        return;
    auto& presets = *m_state.presets;
    if (juce::isPositiveAndBelow (index, presets.size()))
        ConfirmImportOverEdited (*presets[index]);
    // A pinned picker keeps its list, so further presets of the bank can be tried one after
    // another. Otherwise the list is freed, which must come after the import above because that
    // still reads from it.
    if (m_picker != nullptr && ! m_picker->IsPinned())
    {
        m_picker->Close();
        *m_state.pickerPurpose = PickerPurpose::none;
        ClearByteBufferList (presets);
        *m_state.modelId = 254;
    }
}

//==============================================================================
void PresetFileCommands::ExportPreset (int kind)
{
    auto* dm = m_deviceManager;
    if (dm == nullptr)
        return;
    // The operations are members of the device manager, one for each kind of export, so this
    // pointer only selects one and owns nothing.
    PresetStateMachine* op = nullptr;
    switch (kind)
    {
        case 0: op = &dm->opFileExportToSysex; break;
        case 3: op = &dm->opFileSnapshot; break;
        case 4: op = &dm->opFileExportToTemplates; break;
        case 5:
        {
            juce::String message;
            if (! dm->CheckPresetBundle (message))
            {
                DialogService::Get().ShowAlertAsync (juce::MessageBoxIconType::InfoIcon, kTitle, message);
                return;
            }
            op = &dm->opExportPresetBundle;
            break;
        }
        default: return;
    }
    // The operation object is reused from one export to the next, so one that is still active must
    // not be queued a second time.
    if (op->active)
        return;
    dm->PushOperation (op);
    op->destinationBank = kEditBuffer;
    op->destinationSlot = kEditBuffer;
}

void PresetFileCommands::ImportPreset()
{
    juce::String folder = m_configuration != nullptr ? m_configuration->m_lastImportFolder : juce::String();
    GetExistingFolderOrDocuments (folder);
    juce::File chosen;
    // Parameter scripts are not offered in this dialog, although ImportFile accepts them.
    if (DialogService::Get().ChooseFileToOpen (Text (22), juce::File (folder), "*.syx;*.ornBundle", chosen))
        ImportFile (chosen.getFullPathName(), true);
}

void PresetFileCommands::NewFromTemplate()
{
    juce::String folder = m_configuration != nullptr ? m_configuration->m_templatesFolder : juce::String();
    GetExistingFolderOrDocuments (folder);
    juce::File chosen;
    if (DialogService::Get().ChooseFileToOpen (Text (23), juce::File (folder), "*.syx", chosen))
        ImportFile (chosen.getFullPathName(), false);
}

void PresetFileCommands::ConfirmImportOverEdited (const juce::MemoryBlock& preset)
{
    auto* dm = m_deviceManager;
    if (dm == nullptr)
        return;
    // The flag is copied under the lock and the lock is released before the question, so it is not
    // held while the user decides. Without a valid status the preset counts as unedited.
    bool edited = false;
    {
        const juce::ScopedLock sl (dm->statusLock);
        edited = dm->statusValid && dm->status.presetEdited != 0;
    }
    if (edited && m_configuration != nullptr && m_configuration->m_promptEdited)
        if (! DialogService::Get().AskOkCancel (juce::MessageBoxIconType::WarningIcon, kTitle,
                                                "The current preset is edited.\nDo you want to import the preset?"))
            return;
    // An empty block would leave nothing to import, and a paste that is still running must not be
    // disturbed by a second one.
    if (preset.isEmpty() || dm->opPastePreset.active)
        return;
    dm->ImportPreset ((uint8_t) kEditBuffer, (uint8_t) kEditBuffer, preset);
}

void PresetFileCommands::ShowSnapshotsFolder()
{
    const juce::File folder (m_configuration != nullptr ? m_configuration->m_snapshotsFolder : juce::String());
    if (! folder.isDirectory())
    {
        // An unset path gets its own message; any other missing folder is created first.
        const auto result = folder.getFullPathName().isEmpty() ? juce::Result::fail ("No folder is set")
                                                                : folder.createDirectory();
        if (result.failed())
        {
            DialogService::Get().ShowAlertAsync (juce::MessageBoxIconType::WarningIcon, "Show Snapshots",
                                                 "Unable to open Snapshots directory: " + result.getErrorMessage());
            return;
        }
    }
    if (! folder.isDirectory())
        return;
    if (m_hooks.openFolder)
        m_hooks.openFolder (folder);
    else
        DesktopOpener::OpenFile (folder);
}

void PresetFileCommands::LoadSnapshot (int index)
{
    const auto* entry = m_snapshotList != nullptr ? m_snapshotList->Get (index) : nullptr;
    if (entry == nullptr)
    {
        DialogService::Get().ShowAlertModal (juce::MessageBoxIconType::InfoIcon, "Load Snapshot",
                                             "Unable to locate snapshot file:\n");
        return;
    }
    // An entry whose import failed for any reason, a wrong model included, is taken off the list.
    // Declining the edited-preset question counts as success and keeps it. The entry pointer must
    // not be used after the erase.
    if (! ImportFile (entry->second, false))
        m_snapshotList->pairs.erase (m_snapshotList->pairs.begin() + index);
}

void PresetFileCommands::ShowSysexFileInfo()
{
    juce::String folder = m_configuration != nullptr ? m_configuration->m_lastSysExFolder : juce::String();
    GetExistingFolderOrDocuments (folder);
    juce::File chosen;
    if (! DialogService::Get().ChooseFileToOpen ("Select File", juce::File (folder), "*.syx", chosen))
        return;
    if (m_configuration != nullptr)
        m_configuration->m_lastSysExFolder = FolderOf (chosen.getFullPathName());

    juce::MemoryBlock data;
    if (! LoadWholeFile (chosen, data))
        return;
    const auto kind = GetSysExFileKindLabel (ClassifySysExFile (data.getData(), data.getSize()));
    juce::String device = "<unknown device>";
    const auto* d = static_cast<const uint8_t*> (data.getData());
    // Byte 4 names the model only behind the full four-byte header, so other files keep the
    // unknown device text.
    if (data.getSize() > 5 && d[0] == 0xF0 && d[1] == 0x00 && d[2] == 0x01 && d[3] == 0x74)
        device = LookupIdString (MODEL_NAME_TABLE, d[4]);
    DialogService::Get().ShowAlertModal (juce::MessageBoxIconType::InfoIcon, "Sysex Information",
                                         chosen.getFullPathName() + "\n\nDevice:        " + device
                                             + "\nFile Type:    " + kind);
}

void PresetFileCommands::ClearByteBufferList (juce::OwnedArray<juce::MemoryBlock>& list)
{
    // The array owns its blocks, so this deletes them and any reference to one of them becomes
    // invalid.
    list.clear();
}

bool PresetFileCommands::IsPresetFileCommand (int commandId)
{
    // Must list the same commands as Perform, so that a command claimed here is also carried out
    // there.
    switch (Cmd::IdOf (commandId))
    {
        case Cmd::saveSnapshot: case Cmd::importPreset: case Cmd::exportPreset: case Cmd::newFromTemplate:
        case Cmd::saveAsTemplate: case Cmd::exportPresetBundle: case Cmd::sysexFileInfo: case Cmd::showSnapshotsFolder:
        case Cmd::loadSnapshot:
            return true;
        default:
            return false;
    }
}

bool PresetFileCommands::Perform (int commandId)
{
    // IdOf separates the command from the argument in the upper 16 bits, so loadSnapshot matches
    // whichever entry it carries. True means that the command belongs here, not that it succeeded.
    switch (Cmd::IdOf (commandId))
    {
        case Cmd::saveSnapshot: ExportPreset (3); return true;
        case Cmd::importPreset: ImportPreset(); return true;
        case Cmd::exportPreset: ExportPreset (0); return true;
        case Cmd::newFromTemplate: NewFromTemplate(); return true;
        case Cmd::saveAsTemplate: ExportPreset (4); return true;
        case Cmd::exportPresetBundle: ExportPreset (5); return true;
        case Cmd::sysexFileInfo: ShowSysexFileInfo(); return true;
        case Cmd::showSnapshotsFolder: ShowSnapshotsFolder(); return true;
        case Cmd::loadSnapshot: LoadSnapshot (Cmd::ArgumentOf (commandId)); return true;
        default: return false;
    }
}
