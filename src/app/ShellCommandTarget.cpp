#include "app/ShellCommandTarget.h"

#include "app/KeyBindings.h"
#include "app/MainAppWindow.h"
#include "app/MainContentComponent.h"
#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "grid/GridCommands.h"
#include "link/MidiProcessing.h"
#include "app/TK7RazeApplication.h"
#include "skin/DesktopOpener.h"

namespace
{
using T = ShellCommandTarget;

void QueueTask (T& t, int task)
{
    if (t.m_window != nullptr && ! t.m_window->m_uiTaskQueue.contains (task))
        t.m_window->m_uiTaskQueue.add (task);
}

/** The grid's commands that this target carries, with their names. */
struct GridCommand
{
    int id;
    const char* name;
};
const GridCommand kGridCommands[] = {
    { 2000, "Insert Block" }, { 2001, "Move" },           { 1203, "Delete Block" },
    { 1205, "Disconnect All" }, { 1206, "Bypass/Engage" }, { 2512, "Block Information" },
};

/** The preset file commands, carried out by PresetFileCommands. */
const GridCommand kFileCommands[] = {
    { 1000, "Save Snapshot" },          { 1001, "Import Preset..." },     { 1002, "Export Preset..." },
    { 1003, "New from Template..." },   { 1004, "Save as Template..." }, { 1005, "Export Preset Bundle..." },
    { 1316, "Sysex File Info" },        { 1900, "Show Folder" },          { 2003, "Load Snapshot" },
};
} // namespace

const ShellCommandTarget::Command ShellCommandTarget::kCommands[] = {
    { 1312, "Show Available Devices...", "Device", [] (T& t) { t.ShowDevicePicker(); } },
    { 1404, "Pause Communications", "View",
      [] (T& t) {
          if (t.m_window != nullptr)
              t.m_window->m_pauseRequested = true;
      } },
    { 1401, "Full Screen", "View",
      [] (T& t) {
          if (t.m_window != nullptr)
              t.m_window->SetFullScreen();
      } },
    { 1402, "Normal Size", "View",
      [] (T& t) {
          if (t.m_window != nullptr)
              t.m_window->SetNormalSize();
      } },
    { 1406, "Reopen MIDI Input Port", "Device",
      [] (T& t) {
          if (t.m_window != nullptr)
              t.m_window->ReopenMidiInputPort();
      } },
    { 1407, "Reopen MIDI Output Port", "Device",
      [] (T& t) {
          if (t.m_window != nullptr)
              t.m_window->ReopenMidiOutputPort();
      } },
    { 2301, "About...", "Help",
      [] (T& t) {
          if (t.m_window != nullptr)
              t.m_window->ShowAboutBox();
      } },
    { 2300, "Check for Updates...", "Help", [] (T& t) { QueueTask (t, 2); } },
    { 2303, "Check for Firmware Update...", "Help", [] (T& t) { QueueTask (t, 3); } },
    { 2304, "Check for Factory Presets Update...", "Help", [] (T& t) { QueueTask (t, 4); } },
    { 2552, "I/O Meters", "View",
      [] (T& t) {
          if (t.m_content != nullptr)
              t.m_content->postCommandMessage (2552);
      } },
};

ShellCommandTarget::ShellCommandTarget (MidiProcessing* transport, TK7GlobalConfiguration* configuration,
                                        TK7DeviceManager* deviceManager)
    : m_transport (transport), m_configuration (configuration), m_deviceManager (deviceManager)
{
    LocalizedText* texts = nullptr;
    if (auto* app = OstraApplication::GetInstance(); app != nullptr && app->m_container != nullptr)
        texts = app->m_container->m_localizedText;
    m_fileCommands = std::make_unique<PresetFileCommands> (deviceManager, configuration, texts);
    m_fileCommands->m_hooks.openFolder = [] (const juce::File& folder) { return DesktopOpener::OpenFile (folder); };
}

ShellCommandTarget::~ShellCommandTarget()
{
    if (m_content != nullptr && m_content->m_deviceEnumerator != nullptr)
        m_content->m_deviceEnumerator->removeChangeListener (this);
}

void ShellCommandTarget::SetShell (MainAppWindow* window, MainContentComponent* content)
{
    if (m_content != nullptr && m_content->m_deviceEnumerator != nullptr)
        m_content->m_deviceEnumerator->removeChangeListener (this);
    m_window = window;
    m_content = content;
    if (content != nullptr && content->m_deviceEnumerator != nullptr)
        content->m_deviceEnumerator->addChangeListener (this);

    auto& files = *m_fileCommands;
    if (files.m_picker != nullptr && files.m_picker->GetOwner() == &files)
        files.m_picker->Close();
    files.m_picker = content != nullptr ? content->m_picker.get() : nullptr;
    files.m_bundleImport = content != nullptr ? content->m_bundleImport.get() : nullptr;
    files.m_snapshotList = nullptr;
    if (auto* app = OstraApplication::GetInstance(); app != nullptr && app->m_container != nullptr)
        files.m_snapshotList = app->m_container->m_stringPairList;
    if (content != nullptr)
        files.m_hooks.openFirmwareTool = [content] (const juce::String& path) { content->OpenFirmwareTool (path); };
    else
        files.m_hooks.openFirmwareTool = nullptr;
}

void ShellCommandTarget::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    for (auto& command : kCommands)
        commands.add (command.id);
    for (auto& command : kGridCommands)
        commands.add (command.id);
    for (auto& command : kFileCommands)
        commands.add (command.id);
}

void ShellCommandTarget::getCommandInfo (juce::CommandID commandId, juce::ApplicationCommandInfo& result)
{
    for (auto& command : kFileCommands)
        if (command.id == commandId)
        {
            result.setInfo (command.name, command.name, command.id == 1316 ? "Tools" : "File", 0);
            return;
        }
    for (auto& command : kGridCommands)
        if (command.id == commandId)
        {
            result.setInfo (command.name, command.name, "Block", 0);
            if (commandId == 2512 && m_content != nullptr && m_content->m_gridUnit != nullptr)
                result.setTicked (m_content->m_gridUnit->IsShowingBlockInfo());
            return;
        }
    for (auto& command : kCommands)
        if (command.id == commandId)
        {
            result.setInfo (command.name, command.name, command.category, 0);
            juce::KeyPress key;
            if (GetDefaultKeyPress (commandId, key))
                result.addDefaultKeypress (key.getKeyCode(), key.getModifiers());
            return;
        }
}

void ShellCommandTarget::InsertBlock (uint16_t effectId)
{
    if (m_window == nullptr)
        return;
    const auto id = ResolveInsertBlockId (m_deviceManager, effectId);
    if (id >= 0)
        Perform ((int) (((uint32_t) id << 16) | 2000u));
}

bool ShellCommandTarget::perform (const InvocationInfo& info)
{
    return Perform (info.commandID);
}

bool ShellCommandTarget::Perform (int commandId)
{
    if (PresetFileCommands::IsPresetFileCommand (commandId))
        return m_fileCommands->Perform (commandId);
    if (IsGridCommand (commandId))
    {
        auto* grid = m_content != nullptr ? m_content->m_gridUnit.get() : nullptr;
        return PerformGridCommand (grid, m_deviceManager, commandId);
    }
    for (auto& command : kCommands)
        if (command.id == commandId)
        {
            command.handler (*this);
            return true;
        }
    m_unhandled.add (commandId);
    return false;
}

bool ShellCommandTarget::ImportFile (const juce::String& path, bool rememberFolder)
{
    return m_fileCommands->ImportFile (path, rememberFolder);
}

void ShellCommandTarget::ShowDevicePicker()
{
    if (m_content == nullptr || m_content->m_deviceEnumerator == nullptr)
        return;
    m_content->HideAllDialogs (true, false);
    if (m_window != nullptr)
        m_window->m_deviceSearchHold = true;
    const auto inFilter = m_configuration != nullptr ? m_configuration->m_defaultMidiIn : juce::String ("TK7");
    const auto outFilter = m_configuration != nullptr ? m_configuration->m_defaultMidiOut : juce::String ("TK7");
    m_content->m_deviceEnumerator->m_transport = m_transport;
    m_content->m_deviceEnumerator->Open (inFilter, outFilter, m_transport);
}

void ShellCommandTarget::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (m_content == nullptr || source != m_content->m_deviceEnumerator.get())
        return;
    auto& picker = *m_content->m_deviceEnumerator;
    const int result = picker.GetResult();
    if (result == DeviceEnumerator::resultShown)
    {
        if (m_window != nullptr)
            m_window->m_deviceSearchHold = true;
        return;
    }
    if (result == DeviceEnumerator::resultConnect && m_configuration != nullptr)
    {
        juce::String inName, outName;
        int32_t inIndex = -1, outIndex = -1;
        picker.GetSelection (inName, inIndex, outName, outIndex);
        m_configuration->m_midiInPort = inName;
        m_configuration->m_midiOutPort = outName;
        m_configuration->m_pendingPortChoice = { true, inIndex, outIndex };
    }
    if (result == DeviceEnumerator::resultConnect || result == DeviceEnumerator::resultCancelled)
        if (m_window != nullptr)
        {
            m_window->m_deviceSearchHold = false;
            m_window->m_lastConnectAttempt = 0;
        }
}
