// The manager window's files: imports from disk and from the browser pane into
// the current mode, IR conversion on its own thread, and exports to disk.
#include "manager/KorManageDialog.h"
#include "manager/KorManageDialogParts.h"

#include "commands/CommandTables.h"
#include "commands/KeyBindings.h"
#include "controls/OstraControlManager.h"
#include "controls/nam/NamMetadataPanels.h"
#include "controls/nam/NamModelDropdown.h"
#include "controls/widgets/Z7DropDownCtrl.h"
#include "device/DeviceEvents.h"
#include "device/DeviceManagerThreadOwner.h"
#include "device/IrNamConversion.h"
#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "device/PresetNumbers.h"
#include "files/PresetCabBundleThread.h"
#include "link/DeviceIdentity.h"
#include "link/SysExFileKinds.h"
#include "manager/BrowserChooserDlg.h"
#include "manager/TK7KorManageThread.h"
#include "manager/Z7BrowserList.h"
#include "media/IrSysex.h"
#include "media/NamModel.h"
#include "media/NamSysex.h"
#include "model/ORNEffectParam.h"
#include "model/PresetTranslator.h"
#include "panels/PanelServices.h"
#include "skin/DialogService.h"
#include "skin/ImageDepot.h"
#include "skin/LocalizedText.h"
#include "skin/OrnUtilities.h"
#include "skin/ProductName.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"
#include "widgets/CachedImageDrawable.h"
#include "widgets/CommandTable.h"
#include "widgets/KorFxReadout.h"
#include "widgets/ORNDrawableButton.h"
#include "widgets/ORNLabelComponent.h"
#include "widgets/ORNPaintedButton.h"
#include "widgets/ORNProgressBar.h"
#include "widgets/ORNWindowSplitter.h"
#include "widgets/OrnScrollableListCtrl.h"
#include "widgets/RectTextButton.h"
#include "widgets/SLCStatusLine.h"
#include "widgets/SkinButtonFactory.h"
#include "widgets/WidgetProperties.h"

#include <algorithm>
#include <cmath>
#include <set>

using namespace ManagerWindow;

namespace
{
// A raw IR file must hold at least this many bytes before ReadIrImport lets the sample count in
// its header be read.
constexpr int kRawIrSampleCountEnd = 68;
// Used by ConvertNamImportItem in place of the model id when m_modelId is 0.
constexpr uint8_t kDefaultNamModelByte = 16;

// Gives the name without its folder, for use in messages.
juce::String Quoted (const juce::File& file) { return "\"" + file.getFileName() + "\""; }
} // namespace

// Writes the slots listed in sourceList, whose data must already be in slotStates. One slot goes
// to a file the user names, several go to new files in a chosen folder, and an empty list does
// nothing. The slots give up their data on the way, so a second export needs it filled in again.
void KorManageDialog::WriteExports()
{
    auto& state = *m_current;
    auto* settings = m_services.settings;
    auto& dialogs = DialogService::Get();
    juce::String startFolder = settings != nullptr ? settings->m_lastFileFolder : juce::String();
    GetExistingFolderOrDocuments (startFolder);
    const juce::File folder (startFolder);
    const auto title = CatalogueText (textExportTitle, "Export Preset");
    const int n = (int) state.sourceList.size();

    // Builds the file name from the number and name shown in the list, or from the bare row index
    // if the row has no cell.
    auto baseNameOf = [this] (int r) {
        auto* c = m_deviceList != nullptr ? m_deviceList->GetCell (r) : nullptr;
        return c != nullptr ? ExportBaseName (c->m_item.numberText, c->m_item.name) : juce::String (r);
    };
    // The file holds the unit's stream of a slot: a cab's IR block becomes
    // the stream that loads it, addressed to no slot.
    auto fileDataOf = [this] (const juce::MemoryBlock& held, juce::MemoryBlock& out) {
        auto& conversion = IrNamConversion::Get();
        auto* dm = m_services.deviceManager;
        if (m_mode == ManagerModeUserCabs && dm != nullptr)
            return conversion.BuildIrSysex (held.getData(), held.getSize(), 0, 0, m_device, dm->sysInfo, out);
        // The stream needs a bank that takes long IRs, so the unit's cab banks are searched and
        // the first such bank is used. If there is none, the held bytes are written as they are.
        if (m_mode == ManagerModeLongformCabs && dm != nullptr)
        {
            juce::Array<int32_t> banks;
            dm->AddCabBanks (true, false, false, banks);
            for (auto bank : banks)
                if (dm->IsLongIrBank (bank))
                    return conversion.BuildBankedIrSysex (held.getData(), held.getSize(), m_modelId, bank, 0, out);
        }
        // Reached by presets and NAM models, and by cabs when no device manager is present.
        out = held;
        return true;
    };

    juce::File picked;
    juce::File targetFolder;
    if (n == 1)
    {
        // The proposed name comes from the slot. It is only a suggestion, and the user may change
        // both folder and name.
        const auto proposal = folder.getChildFile (baseNameOf (state.sourceList.front()) + ".syx");
        if (! dialogs.ChooseFileToSave (title, proposal, "*.syx", picked))
            return;
        const auto withExtension = WithSyxExtension (picked);
        // The chooser asked about the name as typed; with the extension added
        // it is another file, which may exist.
        if (withExtension != picked && withExtension.exists()
            && ! dialogs.AskOkCancel (juce::MessageBoxIconType::WarningIcon, kProductName,
                                      "\"" + withExtension.getFileName()
                                          + "\" already exists.\nDo you want to replace it?"))
            return;
        picked = withExtension;
        targetFolder = picked.getParentDirectory();
    }
    else if (n > 1)
    {
        targetFolder = dialogs.ChooseFolder (title, folder);
        if (targetFolder == juce::File())
            return;
    }
    else
        return;

    // The alert is asynchronous, so the loop can end and the last folder be stored without waiting
    // for an answer.
    auto fail = [] (const juce::String& message) {
        DialogService::Get().ShowAlertAsync (juce::MessageBoxIconType::WarningIcon, kProductName, message);
    };
    // Stays true only if every slot was written. The first failure ends the loop, and files
    // written before it remain on disk.
    bool complete = true;
    for (auto r : state.sourceList)
    {
        auto* slot = state.slotStates.GetSlot (r);
        // The row is checked against slotCount as well as for null, so that a list made for a
        // larger set of slots ends the export.
        if (slot == nullptr || r >= state.slotStates.slotCount)
        {
            complete = false;
            break;
        }
        juce::MemoryBlock held;
        held.swapWith (slot->data); // the slot lets go of its data; name and flags stay
        juce::MemoryBlock data;
        // Three cases share one message: the slot held nothing, its stream could not be built, or
        // the stream came out empty. In none of them is a file created.
        if (held.isEmpty() || ! fileDataOf (held, data) || data.isEmpty())
        {
            auto* c = m_deviceList != nullptr ? m_deviceList->GetCell (r) : nullptr;
            const auto shown = c != nullptr ? c->m_item.numberText.trim() + " " + c->m_item.name.trim() : juce::String (r);
            fail ("\"" + shown + "\" holds no data that can be exported.");
            complete = false;
            break;
        }
        // For a single slot this is the picked file, which may exist, because replacing it has
        // been agreed to by now.
        juce::File file = picked;
        if (n > 1)
        {
            // Never over a file the user has: a name that does not exist yet, in the chosen folder.
            juce::String path;
            // The returned path is checked again: one that leads out of the chosen folder, as a
            // slot name with path characters might, or one that already exists counts as a
            // failure.
            if (! MakeUniqueFileName (targetFolder.getFullPathName(), baseNameOf (r), ".syx", false, path)
                || juce::File (path).getParentDirectory() != targetFolder || juce::File (path).exists())
            {
                fail ("No new file name can be made for \"" + baseNameOf (r) + ".syx\" in "
                      + targetFolder.getFullPathName() + ".");
                complete = false;
                break;
            }
            file = juce::File (path);
        }
        // An empty text from WriteFileData means success. Anything else is the reason, shown after
        // the full path.
        if (const auto error = WriteFileData (file, data); error.isNotEmpty())
        {
            fail (file.getFullPathName() + ": " + error);
            complete = false;
            break;
        }
    }
    if (complete && m_services.host != nullptr)
        m_services.host->ShowBubbleMessage ("Export complete.", -1);
    // The folder is remembered even if a slot failed. A cancelled dialog has returned earlier and
    // leaves the setting alone.
    if (settings != nullptr)
        settings->m_lastFileFolder = targetFolder.getFullPathName();
}

// Places the entries selected in the browser pane into consecutive slots from t on. Cab entries go
// to the import thread, while presets and NAM models are converted and stored right here.
void KorManageDialog::ImportBrowserEntries (int32_t t)
{
    if (m_browser == nullptr)
        return;
    const auto entries = m_browser->GetSelectedEntries();
    if (entries.isEmpty())
        return;
    // The drop is refused as a whole and not cut short. With 128 slots, 3 entries at t = 125 end
    // at 128 and fit, but at t = 126 they would need 129.
    if (t + entries.size() > m_current->slotStates.slotCount)
        return WarnText (textDropTooLong, "Unable to complete the drop operation.\nThe number of dragged items is greater "
                                          "than the available target items.");
    if (IsCabMode (m_mode))
        return StartIrImport (entries, t);
    // The old selection is cleared first. PlaceConvertedItem then selects each slot it fills, so
    // the selection ends up showing what was imported.
    for (int i = 0; m_deviceList != nullptr && i < m_deviceList->GetCellCount(); ++i)
        m_deviceList->SetItemSelected (i, false, false, false);
    for (int j = 0; j < entries.size(); ++j)
        PlaceConvertedItem (*entries[j], t + j);
}

//==============================================================================
void KorManageDialog::ChooseIrConversion (int& processing, int& format) const
{
    auto* settings = m_services.settings;
    // Without settings the samples are left unprocessed, and the format follows from the mode
    // alone.
    if (settings == nullptr)
    {
        processing = IrProcessNone;
        format = m_mode == ManagerModeLongformCabs ? IrOutputLongform : IrOutputNormal;
        return;
    }
    processing = settings->m_irProcessingMode;
    format = settings->m_irOutputFormat;
    // The Longform bank overrides the user's format, and minimum phase processing is replaced by
    // auto trim. Only the returned values change; the stored settings stay as they are.
    if (m_mode == ManagerModeLongformCabs)
    {
        format = IrOutputLongform;
        if (processing == IrProcessMinimumPhase)
            processing = IrProcessAutoTrim;
    }
}

// Gives a copy of the current mode's empty item. ConvertNamImportItem uses it where an IR cannot
// be converted.
void KorManageDialog::GetEmptySlotData (juce::MemoryBlock& out) const
{
    CopyData (out, m_current->emptyItemData);
}

// Returns true without a message if the file fits the current mode. Otherwise it shows one warning
// that names the nearest reason and returns false.
bool KorManageDialog::CheckSysexImport (const juce::File& file, const juce::MemoryBlock& data, bool several)
{
    const auto ext = file.getFileExtension().toLowerCase();
    // Bundles are recognised by extension and turned away before their content is classified.
    if (ext == ".ornbundle")
    {
        Warn ("You are importing one or more Preset Bundles.\n\nTo import Preset Bundles, please use \"Import Preset\" "
              "from the editor's Preset menu.");
        return false;
    }
    const int kind = ClassifySysExFile (data.getData(), data.getSize());
    const int fileModel = FileModel (data);
    const bool longIr = IsLongformIr (data);
    // A cab file must match its bank in length: a standard IR for the User Cab mode, a long one
    // for the Longform mode. In the other modes this is false, which closes the cab test below to
    // them.
    const bool rightResolution = (m_mode == ManagerModeUserCabs && ! longIr) || (m_mode == ManagerModeLongformCabs && longIr);
    // CanTranslateModels needs somewhere to put this answer, but only its return value counts
    // here.
    bool translate = false;
    if (kind == SysExFileCab && rightResolution && CanTranslateModels (m_modelId, fileModel, translate))
        return true;
    if (kind == SysExFilePreset && m_mode == ManagerModePresets && PresetCabBundleThread::AcceptsPresetFrom (m_modelId, fileModel))
        return true;
    if (kind == SysExFileNamModel && m_mode == ManagerModeNamModels)
        return true;

    // From here on the file is refused, and what remains is to choose the text. That is also why
    // "several" matters only below: a fitting file in a drop of many has already returned true.
    const bool bundle = kind == SysExFilePresetWithCabs || kind == SysExFilePresetWithCabsBank;
    const bool nam = kind == SysExFileNamModel || kind == SysExFileNamModelBank;
    juce::String text;
    // Takes the text from the catalogue, with the English wording as fallback.
    auto use = [&] (int id, const char* fallback) { text = CatalogueText (id, fallback); };
    if (kind == SysExFileSystemBackup)
        use (textSystemBank, "System banks can not be imported here.");
    else if (IsCabMode (m_mode))
    {
        // The tests run from general to particular and the first match wins, so in a drop of
        // several files this text hides the more exact ones.
        if (several)
            use (textSeveralCabs, "Only single cab files can be imported here.");
        else if (kind == SysExFilePreset)
            use (textPresetIntoCabs, "Presets can not be imported here.");
        else if (bundle)
            use (textBundleIntoOthers, "Preset bundles can not be imported here.");
        else if (nam)
            use (textNamIntoCabs, "NAM models can not be imported here.");
        else if (kind == SysExFileCab && ! rightResolution)
            text = m_mode == ManagerModeLongformCabs
                       ? "Standard resolution IR files can not be loaded into the Longform(tm) Cab bank."
                       : "Longform(tm) IR files can not be loaded into the standard resolution User Cab bank.";
        else if (kind == SysExFileUnknown && (ext == ".ir" || ext == ".wav"))
            use (textNotImportable, "The file can not be imported.");
        else
            use (textBadFile, "Unable to read the file.");
    }
    else if (m_mode == ManagerModeNamModels)
    {
        // The same ladder for NAM models. A .nam file is read elsewhere in this mode, so it gets
        // here only when its content is being judged as SysEx.
        if (several)
            use (textSeveralNam, "Only single NAM model files can be imported here.");
        else if (kind == SysExFilePreset)
            use (textPresetIntoCabs, "Presets can not be imported here.");
        else if (bundle)
            use (textBundleIntoOthers, "Preset bundles can not be imported here.");
        else if (kind == SysExFileCab)
            use (textIrIntoPresets, "IR files can not be imported here.");
        else if (kind == SysExFileNamModelBank || (kind == SysExFileUnknown && ext == ".nam"))
            use (textNotImportable, "The file can not be imported.");
        else
            use (textBadFile, "Unable to read the file.");
    }
    else
    {
        // A single preset that reaches this ladder is one whose model was not accepted above, so
        // its text names the model it was made for.
        if (several)
            use (textSeveralPresets, "Only single preset files can be imported here.");
        else if (kind == SysExFileCab)
            use (textIrIntoPresets, "IR files can not be imported here.");
        else if (bundle)
            use (textBundleIntoPresets, "Preset bundles can not be imported here.");
        else if (nam)
            use (textNamIntoCabs, "NAM models can not be imported here.");
        else if (kind == SysExFilePreset)
        {
            use (textPresetModel, "Presets of the <ORNMODEL> can not be imported here.");
            // The name is put in after the catalogue lookup, so a translated text may place the
            // marker wherever its grammar needs it.
            text = text.replace ("<ORNMODEL>", LookupIdString (MODEL_NAME_TABLE, fileModel));
        }
        else if (kind == SysExFilePresetBank)
            use (textNotImportable, "The file can not be imported.");
        else
            use (textBadFile, "Unable to read the file.");
    }
    Warn (text);
    return false;
}

// The converter is made on first use and then kept for later imports in the window. IrImportThread
// has one of its own, so the two do not share state across threads.
IrConverter& KorManageDialog::ImportConverter()
{
    if (m_irConverter == nullptr)
        m_irConverter = std::make_unique<IrConverter>();
    return *m_irConverter;
}

// Loads one entry by its kind and converts it. It takes the converter as an argument so that the
// window and the import thread can each pass their own. "out" is written only on success; on false
// it is untouched.
bool ConvertIrImportItem (IrConverter& converter, const BROWSER_DATA& entry, int processing, int format,
                          juce::MemoryBlock& out)
{
    IR_ITEM item;
    item.sourcePath = entry.path;
    switch (entry.kind)
    {
        case BrowserKindIrFile:
        case BrowserKindLongIrFile:
            // Status 1 marks the item as loaded. LoadIrFile does not set it, so it is set here
            // along with the single channel.
            if (LoadIrFile (entry.data, item.firstSamples, item.length, item.skipProcessing, item.name))
            {
                item.status = 1;
                item.channelCount = 1;
                item.loadedFromFile = 1;
            }
            item.sourceKind = IrSourceRawFile;
            break;
        case BrowserKindMonoWav:
        case BrowserKindLeftWav:
        case BrowserKindRightWav:
            // A WAV is read again from its path and not from entry.data, so the file must still be
            // in place when the conversion runs.
            converter.LoadWavFile (juce::File (entry.path), &item);
            item.sourceKind = IrSourceWavFile;
            // Picks the channel to convert: 2 for the right one, 1 for left and mono.
            item.channelChoice = entry.kind == BrowserKindRightWav ? 2 : 1;
            item.name = entry.name;
            break;
        case BrowserKindCab:
        case BrowserKindLongCab:
            converter.LoadSysexIr (entry.data, &item);
            item.sourceKind = IrSourceSysex;
            break;
        default: return false;
    }
    // IrErrorFinepoint is the one load error that does not stop the conversion.
    if (item.status != 1 && item.errorCode != IrErrorFinepoint)
        return false;
    // The result is built in a local block and moved out at the end, so a failed conversion cannot
    // leave half a result with the caller.
    juce::MemoryBlock block;
    if (! converter.ConvertIr (&item, processing, format, block))
        return false;
    out = std::move (block);
    return true;
}

// True means "out" holds newly built data. False is not simply an error: "out" may then hold a
// plain copy of the entry's bytes, or nothing. PlaceConvertedItem tells these cases apart.
bool KorManageDialog::ConvertNamImportItem (BROWSER_DATA& item, juce::MemoryBlock& out)
{
    int processing = 0, format = 0;
    ChooseIrConversion (processing, format);
    switch (item.kind)
    {
        case BrowserKindPreset:
        case BrowserKindCab:
        case BrowserKindLongCab:
        {
            // The content decides here, not the entry's kind, because that kind may merely reflect
            // the mode in which the file was read.
            const int kind = ClassifySysExFile (item.data.getData(), item.data.getSize());
            if (kind == SysExFileCab && IsCabMode (m_mode))
            {
                if (! ConvertIrImportItem (ImportConverter(), item, processing, format, out))
                    GetEmptySlotData (out);
                return true;
            }
            if (kind == SysExFilePreset && m_mode == ManagerModePresets)
            {
                const int fileModel = FileModel (item.data);
                // Translation is needed only if the preset comes from another model, and it is
                // tried only if that model is accepted and a translator exists. A preset of the
                // unit's own model goes on to the plain copy.
                if (fileModel != m_modelId && PresetCabBundleThread::AcceptsPresetFrom (m_modelId, fileModel)
                    && m_services.translator != nullptr)
                {
                    // The translation is checked: a failed one gives no data at all.
                    out.reset();
                    auto* t = m_services.translator;
                    // The steps depend on each other: load, convert, then build. The chain stops
                    // at the first that fails, and "out" is then emptied in case something was
                    // written.
                    if (t->LoadSysex (item.data, (uint8_t) fileModel) && t->Convert (m_modelId) && t->BuildSysex (out))
                        return true;
                    out.reset();
                    return false;
                }
                // The bytes are copied but false is returned, as nothing was converted. The caller
                // compares the file's model with the unit's to see whether the copy may be stored.
                CopyData (out, item.data);
                return false;
            }
            return false;
        }
        case BrowserKindNamSysex: CopyData (out, item.data); return false;
        case BrowserKindNamFile:
        {
            if (m_mode != ManagerModeNamModels)
                return false;
            out.reset();
            auto model = std::make_unique<NAM_MODEL>();
            // The data is a serialised NAM_MODEL, as ReadNamImport writes it, and not the text of
            // the .nam file.
            if (model->Deserialise (item.data.getData(), item.data.getSize()))
            {
                juce::OwnedArray<juce::MemoryBlock> messages;
                BuildNamSysex (*model, 0, 0, m_modelId != 0 ? m_modelId : kDefaultNamModelByte, messages);
                // A model may take several messages. They are joined in order, since a slot holds
                // one block.
                for (auto* m : messages)
                    out.append (m->getData(), m->getSize());
                if (out.getSize() > 0)
                    return true;
            }
            DialogService::Get().ShowAlertAsync (juce::MessageBoxIconType::WarningIcon, kProductName,
                                                 Quoted (juce::File (item.path)) + " does not contain a NAM A2 model.");
            return false;
        }
        case BrowserKindIrFile:
        case BrowserKindLongIrFile:
        case BrowserKindMonoWav:
        case BrowserKindLeftWav:
        case BrowserKindRightWav:
            if (! IsCabMode (m_mode))
                return false;
            // A failed conversion yields the empty item and still returns true, so "out" is filled
            // in either case.
            if (! ConvertIrImportItem (ImportConverter(), item, processing, format, out))
                GetEmptySlotData (out);
            return true;
        default: return false;
    }
}

// Works in two stages: all files are read and checked into m_importItems, and only then are slots
// touched. One unreadable file therefore cancels the whole drop and leaves the slots unchanged.
void KorManageDialog::ImportFiles()
{
    if (m_deviceList == nullptr)
        return;
    const int row = m_deviceList->m_dropIndex;
    if (row < 0 || m_deviceList->GetCell (row) == nullptr)
        return;
    // Natural order puts "Cab 2" before "Cab 10", so consecutive slots follow the numbers in the
    // names.
    juce::StringArray paths = m_deviceList->m_droppedFiles;
    paths.sortNatural();
    const int slots = m_current->slotStates.slotCount;
    // An early check by file count, before anything is read. The check after the loop counts items
    // instead.
    if (row + paths.size() > slots)
        return WarnText (textDropTooLong, "Unable to complete the drop operation.\nThe number of dragged items is greater "
                                          "than the available target items.");
    const bool several = paths.size() > 1;
    m_importItems.clear();
    bool failed = false;
    for (const auto& path : paths)
    {
        if (! ReadImportFile (path, several))
        {
            failed = true;
            break;
        }
    }
    // A stereo WAV can become two items, so the first check is not enough. Two such files dropped
    // on row 125 of 128 pass as 127, but give 4 items and would need 129.
    if (! failed && row + m_importItems.size() > slots)
    {
        WarnText (textDropTooLong, "Unable to complete the drop operation.\nThe number of dragged items is greater than "
                                   "the available target items.");
        failed = true;
    }
    if (! failed)
        PlaceImportItems (row);
    // The items can go even while a cab import is running, because StartIrImport has made its own
    // copies.
    m_importItems.clear();
    UpdateSelectionStatus();
}

// The item belongs to m_importItems. The returned pointer is for filling in its data and is valid
// until that array is cleared.
BROWSER_DATA* KorManageDialog::AddImportItem (const juce::File& file, const juce::String& name, int kind)
{
    auto* item = m_importItems.add (new BROWSER_DATA());
    item->path = file.getFullPathName();
    item->name = name;
    item->kind = kind;
    return item;
}

// Chooses the reader by mode and extension together. A file whose extension does not suit the
// mode, such as a .wav among presets, goes to the SysEx reader, which refuses it with a fitting
// text.
bool KorManageDialog::ReadImportFile (const juce::String& path, bool several)
{
    const juce::File file (path);
    const auto ext = file.getFileExtension().toLowerCase();
    if (path.isEmpty() || ! file.existsAsFile())
    {
        WarnText (textBadFile, "Unable to read the file.");
        return false;
    }
    if (m_mode == ManagerModeNamModels && ext == ".nam")
        return ReadNamImport (file);
    if (IsCabMode (m_mode) && ext == ".ir")
        return ReadIrImport (file);
    if (IsCabMode (m_mode) && ext == ".wav")
        return ReadWavImport (file);
    return ReadSysexImport (file, several);
}

bool KorManageDialog::ReadNamImport (const juce::File& file)
{
    auto model = std::make_unique<NAM_MODEL>();
    int32_t result = 0;
    // Result 2 has its own message, saying that the file is not a NAM A2 model. Other failures are
    // reported as an invalid model.
    if (! ReadNamModel (file.loadFileAsString(), *model, &result))
    {
        Warn (result == 2 ? MakeNotNamA2Message (file) : Quoted (file) + " does not contain a valid NAM model.");
        return false;
    }
    // The length is limited to the size of the field, so a name that fills it without a closing
    // zero is not read past its end.
    juce::String name (model->metadata.texts[0], strnlen (model->metadata.texts[0], sizeof (model->metadata.texts[0])));
    // A blank name in the metadata is replaced by the file name, so the item has something to
    // show.
    auto* item = AddImportItem (file, name.trim().isNotEmpty() ? name.trim() : file.getFileNameWithoutExtension(),
                                BrowserKindNamFile);
    // The model is stored in serialised form, which ConvertNamImportItem reads back when the item
    // is placed.
    model->Serialise (item->data);
    return true;
}

bool KorManageDialog::ReadIrImport (const juce::File& file)
{
    // The item is added before the file is known to be good, because the data is read straight
    // into it. On failure ImportFiles discards the whole list.
    auto* item = AddImportItem (file, file.getFileNameWithoutExtension(), BrowserKindIrFile);
    juce::String name;
    // The tests run left to right, so the name is looked for only if the file could be loaded. The
    // name itself is not kept; finding one is part of the check.
    bool ok = file.loadFileAsData (item->data) && ReadIrFileName (item->data.getData(), item->data.getSize(), name)
              && item->data.getSize() >= 6;
    // Data with the family header is sorted into long or standard by IsLongformIr. Raw data has no
    // such header and is judged by its sample count.
    if (ok && HasFamilyHeader (item->data))
        item->kind = IsLongformIr (item->data) ? BrowserKindLongIrFile : BrowserKindIrFile;
    else if (ok)
    {
        // Full length by the header's sample count.
        bool isLong = false;
        // The size is tested first, so a short file is refused before its sample count is read.
        ok = item->data.getSize() >= (size_t) kRawIrSampleCountEnd
             && IsLongIrData (item->data.getData(), item->data.getSize(), isLong);
        item->kind = isLong ? BrowserKindLongIrFile : BrowserKindIrFile;
    }
    if (! ok)
        Warn (Quoted (file) + " is not a valid IR file.");
    return ok;
}

bool KorManageDialog::ReadWavImport (const juce::File& file)
{
    const auto base = file.getFileNameWithoutExtension();
    // The converter's check of the chunk table comes before the framework's reader sees the file.
    const int channels = ReadableWavChannels (file);
    // Zero stands for a file that cannot be used, whether it is damaged or has more than two
    // channels.
    if (channels == 0)
    {
        Warn (Quoted (file) + " is not a mono or stereo WAV file.");
        return false;
    }
    if (channels == 1)
        AddImportItem (file, base, BrowserKindMonoWav);
    else
    {
        // A stereo file gives left, right or both, by the user's setting, and both if there are no
        // settings. With both, left is added first and so takes the lower slot.
        const int choice = m_services.settings != nullptr ? m_services.settings->m_wavImportFormat : BrowserStereoBoth;
        if (choice != BrowserStereoRight)
            AddImportItem (file, base + " (L)", BrowserKindLeftWav);
        if (choice == BrowserStereoRight || choice == BrowserStereoBoth)
            AddImportItem (file, base + " (R)", BrowserKindRightWav);
    }
    return true;
}

bool KorManageDialog::ReadSysexImport (const juce::File& file, bool several)
{
    // The kind follows from the mode, not from the content. CheckSysexImport then makes sure that
    // the content agrees.
    const int kind = m_mode == ManagerModePresets        ? BrowserKindPreset
                     : m_mode == ManagerModeUserCabs     ? BrowserKindCab
                     : m_mode == ManagerModeLongformCabs ? BrowserKindLongCab
                                                         : BrowserKindNamSysex;
    auto* item = AddImportItem (file, file.getFileNameWithoutExtension(), kind);
    if (! file.loadFileAsData (item->data))
    {
        WarnText (textBadFile, "Unable to read the file.");
        return false;
    }
    // The item stays in the list even if it is refused here; the false result makes ImportFiles
    // drop them all.
    return CheckSysexImport (file, item->data, several);
}

// Called once all files have passed their checks and the item count is known to fit from "row" on.
void KorManageDialog::PlaceImportItems (int32_t row)
{
    if (IsCabMode (m_mode))
    {
        // The list holds plain pointers into m_importItems. That is enough, as they are copied
        // before StartIrImport returns.
        juce::Array<BROWSER_DATA*> items;
        for (auto* i : m_importItems)
            items.add (i);
        StartIrImport (items, row);
        return;
    }
    for (int i = 0; i < m_deviceList->GetCellCount(); ++i)
        m_deviceList->SetItemSelected (i, false, false, false);
    for (int i = 0; i < m_importItems.size(); ++i)
        PlaceConvertedItem (*m_importItems[i], row + i);
}

// Converts one item and stores it. A slot is selected only if SetSlotData took the data, so the
// selection does not claim an import that failed.
void KorManageDialog::PlaceConvertedItem (BROWSER_DATA& item, int32_t slot)
{
    juce::MemoryBlock out;
    // For a preset, false can mean either "copied unchanged" or "translation failed". The model
    // test that follows separates them: a file of the unit's own model is good as it is.
    const bool converted = ConvertNamImportItem (item, out);
    // A preset whose translation failed is refused, not stored foreign.
    if (m_mode == ManagerModePresets && ! converted && FileModel (item.data) != m_modelId)
    {
        WarnText (textBadFile, "Unable to read the file.");
        return;
    }
    if (SetSlotData (out, slot) && m_deviceList != nullptr)
        m_deviceList->SetItemSelected (slot, true, false, false);
}

//==============================================================================
IrImportThread::IrImportThread (int32_t mode, int32_t firstSlot, int processing, int format)
    : juce::Thread ("IrImportThread"), m_mode (mode), m_firstSlot (firstSlot), m_processing (processing), m_format (format)
{
}

// Waits without a time limit, so run() has surely finished with the members before they are
// destroyed. A conversion in progress is completed first, and the caller is held up for that long.
IrImportThread::~IrImportThread()
{
    signalThreadShouldExit();
    waitForThreadToExit (-1);
}

void IrImportThread::run()
{
    for (int i = 0; i < m_items.size(); ++i)
    {
        // A stop request is noticed between items, not within a conversion.
        if (threadShouldExit())
            return;
        const auto& item = *m_items[i];
        // The range test relies on the raw and WAV kinds standing next to each other in the enum.
        // Cab entries are checked by content as well, since their kind alone does not prove that
        // they hold a cab.
        const bool isIr = (item.kind >= BrowserKindIrFile && item.kind <= BrowserKindRightWav)
                          || ((item.kind == BrowserKindCab || item.kind == BrowserKindLongCab)
                              && ClassifySysExFile (item.data.getData(), item.data.getSize()) == SysExFileCab);
        // Other items keep the resultNotIr they were given at the start, and are skipped when the
        // results are collected.
        if (isIr)
            m_results[(size_t) i] = ConvertIrImportItem (m_converter, item, m_processing, m_format, *m_outputs[i])
                                        ? resultConverted
                                        : resultFailed;
        // Stored last, after the item's result and output. A progress of 3 thus promises that
        // items 0 to 2 are complete and may be read by another thread.
        m_progress.store (i + 1);
    }
}

// Hands cab items to a new IrImportThread and returns at once; CollectIrImport stores the results
// later. While a job or another import is running, the call does nothing.
void KorManageDialog::StartIrImport (const juce::Array<BROWSER_DATA*>& items, int32_t firstSlot)
{
    if (m_thread != nullptr || m_irImport != nullptr)
        return;
    int processing = 0, format = 0;
    // The choice is read here, before the thread starts, so the thread works with fixed values and
    // does not touch the settings.
    ChooseIrConversion (processing, format);
    m_irImport = std::make_unique<IrImportThread> (m_mode, firstSlot, processing, format);
    for (auto* item : items)
    {
        // The items are copied because the caller's may be gone before the thread reaches them.
        // Items, results and outputs share one index, so all three must be filled before
        // startThread.
        m_irImport->m_items.add (new BROWSER_DATA (*item));
        m_irImport->m_results.push_back (IrImportThread::resultNotIr);
        m_irImport->m_outputs.add (new juce::MemoryBlock());
    }
    // The controls stay locked until CollectIrImport, so the slots are not edited under the
    // running import.
    EnableControls (false);
    if (m_progressBar != nullptr)
    {
        m_progressBar->SetProgressValue (0.0);
        m_progressBar->SetDisplayText ({});
        m_progressBar->setVisible (true);
    }
    m_irImport->startThread();
    startTimer (kTimerPeriodMs);
}

// Ends an import on the window's side: it releases the controls, stores what was converted and
// disposes of the thread.
void KorManageDialog::CollectIrImport()
{
    stopTimer();
    EnableControls (! m_countMismatch);
    // Taken out of the member first, so the window no longer counts as importing while the results
    // are being stored.
    auto thread = std::move (m_irImport);
    // The results belong to the mode the import began in. If another mode is open by now they are
    // dropped, as the slot numbers would point into the wrong set.
    if (thread->m_mode == m_mode && m_deviceList != nullptr)
    {
        for (int i = 0; i < m_deviceList->GetCellCount(); ++i)
            m_deviceList->SetItemSelected (i, false, false, false);
        juce::StringArray failed;
        // Goes only as far as the thread has reported, so outputs still being written are not
        // touched.
        for (int i = 0; i < thread->m_progress.load() && i < thread->m_items.size(); ++i)
        {
            const int result = thread->m_results[(size_t) i];
            if (result == IrImportThread::resultNotIr)
                continue;
            if (result == IrImportThread::resultFailed)
            {
                // A failed conversion leaves its slot as it was and names the file.
                failed.add (juce::File (thread->m_items[i]->path).getFileName());
                continue;
            }
            // Item i belongs to slot m_firstSlot + i. Failed and skipped items leave a gap and do
            // not move the later ones up: with first slot 10 and item 1 failed, item 2 still goes
            // to 12.
            if (SetSlotData (*thread->m_outputs[i], thread->m_firstSlot + i))
                m_deviceList->SetItemSelected (thread->m_firstSlot + i, true, false, false);
        }
        // Failures are gathered into one message, so a large import does not bring up a warning
        // for each file.
        if (! failed.isEmpty())
            Warn ("Unable to convert:\n" + failed.joinIntoString ("\n"));
    }
    UpdateSelectionStatus();
    // Runs the destructor, which waits for the thread to end.
    thread.reset();
    if (m_progressBar != nullptr)
        m_progressBar->setVisible (false);
}
