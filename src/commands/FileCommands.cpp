// The command target's preset file commands: each hands its work to the file
// commands object (src/files), pointed at the shell's picker, bundle import
// dialog, firmware-tool launch and editor page at the time of the call, and
// sharing the target's received presets and picker purpose, so that the
// target's picker handling finishes a choice among an imported bank's presets.
#include "commands/OstraCommandTarget.h"

#include "commands/CommandTables.h"
#include "files/PresetFileCommands.h"
#include "widgets/CommandIds.h"

namespace
{
using T = OstraCommandTarget;

/** Registers the rows of the file commands with the target's dispatch. */
struct FileCommandRows
{
    FileCommandRows()
    {
        auto& rows = OstraCommandTarget::ExtraDispatchRows();
        rows.add ({ Cmd::saveSnapshot, Cmd::saveSnapshot, [] (T& t, int, uint32_t) { t.ExportPreset (3); } });
        rows.add ({ Cmd::importPreset, Cmd::importPreset, [] (T& t, int, uint32_t) { t.ImportPreset(); } });
        rows.add ({ Cmd::exportPreset, Cmd::exportPreset, [] (T& t, int, uint32_t) { t.ExportPreset (0); } });
        rows.add ({ Cmd::newFromTemplate, Cmd::newFromTemplate, [] (T& t, int, uint32_t) { t.NewFromTemplate(); } });
        rows.add ({ Cmd::saveAsTemplate, Cmd::saveAsTemplate, [] (T& t, int, uint32_t) { t.ExportPreset (4); } });
        rows.add ({ Cmd::exportPresetBundle, Cmd::exportPresetBundle, [] (T& t, int, uint32_t) { t.ExportPreset (5); } });
        rows.add ({ Cmd::sysexFileInfo, Cmd::sysexFileInfo, [] (T& t, int, uint32_t) { t.ShowSysexFileInfo(); } });
        rows.add ({ Cmd::showSnapshotsFolder, Cmd::showSnapshotsFolder, [] (T& t, int, uint32_t) { t.ShowSnapshotsFolder(); } });
        // "Tidewell..." opens the tool without a file, as the import does with one.
        rows.add ({ Cmd::firmwareTool, Cmd::firmwareTool, [] (T& t, int, uint32_t) {
                       if (auto* shell = t.GetShell())
                           shell->LaunchFirmwareTool();
                   } });
        rows.add ({ Cmd::loadSnapshot, Cmd::loadSnapshot, [] (T& t, int, uint32_t argument) { t.LoadSnapshot ((int) argument); } });
    }
};
const FileCommandRows fileCommandRows;
} // namespace

PresetFileCommands& OstraCommandTarget::GetFileCommands()
{
    if (m_fileCommands == nullptr)
        m_fileCommands = std::make_unique<PresetFileCommands> (m_deviceManager, m_configuration, m_localizedText);

    auto& files = *m_fileCommands;
    files.m_texts = m_localizedText;
    files.m_snapshotList = m_snapshotList;
    files.m_state = { &m_receivedPresets, &m_receivedModelId, &m_pickerPurpose, this };
    auto* shell = m_shell;
    files.m_picker = shell != nullptr ? shell->GetPicker() : nullptr;
    files.m_bundleImport = shell != nullptr ? shell->GetBundleImportDialog() : nullptr;
    files.m_hooks.openFirmwareTool = nullptr;
    if (shell != nullptr && shell->HasMainContent())
        files.m_hooks.openFirmwareTool = [shell] (const juce::String& path) { shell->OpenFirmwareTool (path); };
    auto* editor = shell != nullptr ? shell->GetEffectEditor() : nullptr;
    files.m_hooks.scriptTarget = editor != nullptr ? editor->GetPageComm() : nullptr;
    files.m_hooks.scriptUndo = editor != nullptr ? editor->GetPageUndoManager() : nullptr;
    return files;
}

bool OstraCommandTarget::ImportFile (const juce::String& path, bool rememberFolder)
{
    return GetFileCommands().ImportFile (path, rememberFolder);
}

void OstraCommandTarget::ExportPreset (int kind) { GetFileCommands().ExportPreset (kind); }
void OstraCommandTarget::ImportPreset() { GetFileCommands().ImportPreset(); }
void OstraCommandTarget::NewFromTemplate() { GetFileCommands().NewFromTemplate(); }

void OstraCommandTarget::ConfirmImportOverEdited (const juce::MemoryBlock& preset)
{
    GetFileCommands().ConfirmImportOverEdited (preset);
}

void OstraCommandTarget::ShowSnapshotsFolder() { GetFileCommands().ShowSnapshotsFolder(); }
void OstraCommandTarget::LoadSnapshot (int index) { GetFileCommands().LoadSnapshot (index); }
void OstraCommandTarget::ShowSysexFileInfo() { GetFileCommands().ShowSysexFileInfo(); }

void OstraCommandTarget::ClearByteBufferList (juce::OwnedArray<juce::MemoryBlock>& list)
{
    PresetFileCommands::ClearByteBufferList (list);
}
