#pragma once
// The command manager's first target until the family's command target takes
// the commands over: one table of the shell's own commands (id, name, default
// key, handler), and the device picker's listener.
#include "panels/PanelCommands.h"

#include <juce_gui_basics/juce_gui_basics.h>

class MainAppWindow;
class MainContentComponent;
class MidiProcessing;
class TK7GlobalConfiguration;
class TK7DeviceManager;

class ShellCommandTarget : public juce::ApplicationCommandTarget, public juce::ChangeListener
{
public:
    ShellCommandTarget (MidiProcessing* transport, TK7GlobalConfiguration* configuration, TK7DeviceManager* deviceManager);
    ~ShellCommandTarget() override;

    /** The window and its content, given once both exist. */
    void SetShell (MainAppWindow* window, MainContentComponent* content);

    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo (juce::CommandID commandId, juce::ApplicationCommandInfo& result) override;
    bool perform (const InvocationInfo& info) override;

    /** Performs a command as a menu invocation would; false for one it lacks.
        The grid's commands carry their argument in the upper 16 bits. */
    bool Perform (int commandId);

    /** A file the user dropped or chose for import. With rememberFolder its
        folder becomes MRU_DIR_IMPORT. The import dispatcher (preset, bundle,
        cab and NAM files) is not part of this build: the path waits in
        m_unhandledImports. */
    virtual void ImportFile (const juce::String& path, bool rememberFolder);
    juce::StringArray m_unhandledImports;
    /** Inserts a block at the grid's selected cell: ids 37 to 209 as they are,
        a shunt id as the first free shunt; nothing for any other id. */
    void InsertBlock (uint16_t effectId);

    /** The picker's result: Connect stores the pair for the window to open. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** Commands that no handler of this build carries out are counted here
        (read by tests). */
    juce::Array<int> m_unhandled;

    MidiProcessing* m_transport = nullptr;
    TK7GlobalConfiguration* m_configuration = nullptr;
    TK7DeviceManager* m_deviceManager = nullptr;
    MainAppWindow* m_window = nullptr;
    MainContentComponent* m_content = nullptr;

    struct Command
    {
        int id;
        const char* name;
        const char* category;
        void (*handler) (ShellCommandTarget&);
    };
    static const Command kCommands[];

    void ShowDevicePicker();

    /** The Help, name-list and update-all commands and the device events that
        finish them. */
    std::unique_ptr<PanelCommands> m_panelCommands;
};
