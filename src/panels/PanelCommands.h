#pragma once
// The command target's operations that belong to these panels and files: the
// release notes and the two log files of the Help menu, the name lists of the
// Tools menu written as text files, and Update All Presets with its overlay.
// Each command has one entry point; the device events that finish a command
// (names refreshed, names listed, the update run ended) arrive through
// OnDeviceEvent from its own device-manager listener.
#include "panels/ReleaseNotesView.h"
#include "panels/UpdateAllPresetsPopup.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class OstraDeviceManager;
class OstraGlobalConfiguration;

class PanelCommands : public juce::ChangeListener
{
public:
    /** Listens to the device manager (when there is one) for the events that
        finish its commands. */
    PanelCommands (OstraDeviceManager* deviceManager, OstraGlobalConfiguration* configuration);
    ~PanelCommands() override;

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** The component the update overlay covers (the main content), or none. */
    void SetMainContent (juce::Component* content) { m_mainContent = content; }

    // Help
    void ShowReleaseNotes();                 // Cmd::viewReleaseNotes
    void ShowBlockLibraryLog();              // Cmd::blockLibraryLog
    void ShowPresetTranslationLog();         // Cmd::presetTranslationLog
    /** The release notes as the archive carries them; tests replace the reader. */
    std::function<juce::String()> m_readReleaseNotes;

    // Tools > Export Names As Text
    void ExportPresetList();                 // Cmd::exportPresetList
    void ExportPresetSceneList();            // Cmd::exportPresetSceneList
    void ExportCabList (bool factory);       // Cmd::exportFactoryCabList factory, Cmd::exportUserCabList user
    void ExportNamModelList();               // Cmd::exportNamModelList (only where the unit has NAM models)
    void WritePresetList();
    void WriteNamModelList();
    void WritePresetSceneList();

    // Tools > Utilities
    void ShowUpdateAllPresetsPopup();        // Cmd::updateAllPresets
    void HandleUpdateAllPresetsCancel();

    /** Writes the preset list that waits for a names refresh; false when none
        waits. The command target calls it at the refresh's end in its turn
        among the requests that wait for the same names. */
    bool ServePendingPresetList();

    /** A device event code: 24 and 118 write the waiting lists; 116 and 1
        remove the update overlay. The listener calls it with each delivered code. */
    void OnDeviceEvent (int32_t code);

    /** The texts of the lists, exactly as written. */
    juce::String BuildPresetListText() const;
    juce::String BuildCabListText (bool factory) const;
    juce::String BuildNamModelListText() const;

    /** The preset count of the connected unit. */
    int GetPresetCount() const;

    bool m_exportPresetNamesPending = false;
    bool m_exportNamNamesPending = false;
    std::unique_ptr<ReleaseNotesView> m_releaseNotesView;
    juce::DialogWindow::LaunchOptions m_releaseNotesOptions;
    std::unique_ptr<UpdateAllPresetsPopup> m_updateAllPopup;

    OstraDeviceManager* m_deviceManager = nullptr;
    OstraGlobalConfiguration* m_configuration = nullptr;
    juce::Component* m_mainContent = nullptr;

    /** Asks for the file and writes the text through a temporary file; a
        failed write keeps the old file and says so. */
    void SaveList (const juce::String& title, const juce::String& defaultName, const juce::String& text);
    /** Opens a log file with the desktop's handler (tests replace it). */
    std::function<bool (const juce::File&)> m_openFile;

private:
    void RemoveUpdateAllPopup();
    void ShowLog (const juce::File& file, const juce::String& missingMessage);
};
