#pragma once
// The preset commands that meet files: the editor's one import entry for any
// file the user brings (parameter script, bundle, SysEx file), the preset
// exports, Import Preset, New from Template, the snapshots, the question
// before an edited preset is replaced, and Sysex File Info. The command target
// owns one and hands it what it reaches above this layer (the firmware tool
// and the block editor page) through the hooks.
#include "device/ParamSet.h"
#include "widgets/CommandIds.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class LocalizedText;
class OstraDeviceManager;
class OstraGlobalConfiguration;
class PickerWindow;
class PresetCabBundleImport;
class Z7ComponentComm;
struct STRING_PAIR_LIST;

/** The label of a file kind as Sysex File Info names it. */
juce::String GetSysExFileKindLabel (int kind);

/** The model byte of a file: byte 4 when it begins F0 00 01 74 and holds at
    least 6 bytes, else 0. */
int GetFileModelByte (const juce::MemoryBlock& data);

/** How one script row becomes a parameter write (the value conversion of the
    parameter's definition); false when the row names nothing the unit has. */
bool ResolveScriptRow (OstraDeviceManager* deviceManager, const juce::String& effect, const juce::String& param,
                       double value, PARAM_SET& out);

/** What the shared preset picker was opened for; the command target and the
    file commands both answer it, so the purpose says whose choice it is. */
namespace PickerPurpose
{
constexpr int none = 0;
constexpr int changePreset = 1;
constexpr int changePresetAwaitingNames = 2; // asked the unit for the names first
constexpr int saveCopy = 3;
constexpr int saveCopyAwaitingNames = 4; // asked the unit for the names first
constexpr int receivedPresets = 5;       // the presets of an imported bank
} // namespace PickerPurpose

class PresetFileCommands : public juce::ChangeListener
{
public:
    /** What the commands reach outside this layer; each may be empty. */
    struct HOOKS
    {
        /** Opens the firmware tool with the file; empty while there is no main content. */
        std::function<void (const juce::String& path)> openFirmwareTool;
        /** The block editor page that script rows are sent through, with its undo manager. */
        Z7ComponentComm* scriptTarget = nullptr;
        juce::UndoManager* scriptUndo = nullptr;
        /** Opens a folder in the desktop's file browser (an argument vector, never a shell). */
        std::function<bool (const juce::File& folder)> openFolder;
    };

    PresetFileCommands (OstraDeviceManager* deviceManager, OstraGlobalConfiguration* configuration, LocalizedText* texts);
    ~PresetFileCommands() override;

    // ---- the import dispatcher -------------------------------------------------
    /** Imports a parameter script, a bundle or a SysEx file by kind; with
        rememberFolder the file's folder becomes MRU_DIR_IMPORT. False when it
        showed an error or there is no device manager. */
    bool ImportFile (const juce::String& path, bool rememberFolder);

    // ---- commands ----------------------------------------------------------------
    /** Kinds 0 (SysEx file), 3 (snapshot), 4 (template), 5 (bundle). */
    void ExportPreset (int kind);
    void ImportPreset();
    void NewFromTemplate();
    /** Asks first when the preset is edited and the settings say so, then
        queues Paste Preset into the edit buffer. */
    void ConfirmImportOverEdited (const juce::MemoryBlock& preset);
    void ShowSnapshotsFolder();
    void LoadSnapshot (int index);
    void ShowSysexFileInfo();
    static void ClearByteBufferList (juce::OwnedArray<juce::MemoryBlock>& list);

    /** Performs one of the commands Cmd::saveSnapshot to Cmd::exportPresetBundle,
        Cmd::sysexFileInfo, Cmd::showSnapshotsFolder or Cmd::loadSnapshot (its
        entry in the upper 16 bits); false for any other id. */
    bool Perform (int commandId);
    static bool IsPresetFileCommand (int commandId);

    /** The picker's result while it offers the presets of an imported bank. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    /** A preset of the imported bank chosen in the picker: imported, and
        unless the picker is pinned the picker closes and the list goes. */
    void ChooseReceivedPreset (int index);

    OstraDeviceManager* m_deviceManager = nullptr;
    OstraGlobalConfiguration* m_configuration = nullptr;
    LocalizedText* m_texts = nullptr;
    PickerWindow* m_picker = nullptr;
    PresetCabBundleImport* m_bundleImport = nullptr;
    STRING_PAIR_LIST* m_snapshotList = nullptr;
    HOOKS m_hooks;

    /** The presets of the last imported bank, kept while the picker offers them. */
    juce::OwnedArray<juce::MemoryBlock> m_receivedPresets;
    /** Their model byte; 254 when there are none. */
    uint8_t m_receivedModelId = 254;
    /** PickerPurpose::receivedPresets while the picker offers the presets of an imported bank, else none. */
    int m_pickerPurpose = PickerPurpose::none;

    /** Where the received presets, their model, the picker purpose and the
        picker's listener live: these members, or the command target's own
        when it owns this object and answers the picker itself. */
    struct RECEIVED_STATE
    {
        juce::OwnedArray<juce::MemoryBlock>* presets;
        uint8_t* modelId;
        int* pickerPurpose;
        juce::ChangeListener* pickerListener;
    };
    RECEIVED_STATE m_state { &m_receivedPresets, &m_receivedModelId, &m_pickerPurpose, this };

private:
    juce::String Text (int id) const;
    void ShowError (const juce::String& message);
    bool ImportScript (const juce::File& file);
    bool ImportBundle (const juce::File& file);
    bool ImportSysEx (const juce::File& file);
    void OfferReceivedPresets();
    int UnitModel() const;
};
