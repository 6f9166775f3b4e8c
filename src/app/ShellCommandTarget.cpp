/*
 * Turns command ids into actions on the window, the main content, the panel commands or the grid.
 * Two tables feed getAllCommands and getCommandInfo, and Perform leads from an id to its handler.
 * SetShell supplies the window and the content and accepts null for either, so both are tested
 * before use. Change messages from the device manager and the device picker arrive in
 * changeListenerCallback, which passes device events to the panel commands and finishes what
 * ShowDevicePicker began.
 */
#include "app/ShellCommandTarget.h"

#include "app/KeyBindings.h"
#include "app/MainAppWindow.h"
#include "app/MainContentComponent.h"
#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "grid/GridCommands.h"
#include "link/MidiProcessing.h"

namespace
{
using T = ShellCommandTarget;

// A task already waiting is not added again, so choosing the same check three times in a row
// leaves one entry.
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
// Used for listing and naming only; Perform sends grid ids to PerformGridCommand, so a row here
// has no handler.
const GridCommand kGridCommands[] = {
    { 2000, "Insert Block" }, { 2001, "Move" },           { 1203, "Delete Block" },
    { 1205, "Disconnect All" }, { 1206, "Bypass/Engage" }, { 2512, "Block Information" },
};
} // namespace

// One row registers, names and runs a command. Lookups stop at the first match, so ids have to be
// unique. Handlers test m_window and m_content because SetShell may set them to null;
// m_panelCommands is made in the constructor and goes untested.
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
    { 2515, "Preset Leveling", "View",
      [] (T& t) {
          if (t.m_content != nullptr)
              t.m_content->ToggleLeveling();
      } },
    { 2405, "Quick Build", "View",
      [] (T& t) {
          if (t.m_content != nullptr)
              t.m_content->ToggleQuickBuild();
      } },
    { 2302, "View Release Notes...", "Help", [] (T& t) { t.m_panelCommands->ShowReleaseNotes(); } },
    { 2548, "Block Library Log...", "Help", [] (T& t) { t.m_panelCommands->ShowBlockLibraryLog(); } },
    { 2549, "Preset Translation Log...", "Help", [] (T& t) { t.m_panelCommands->ShowPresetTranslationLog(); } },
    { 1304, "Preset List...", "Tools", [] (T& t) { t.m_panelCommands->ExportPresetList(); } },
    { 1314, "Preset and Scenes List...", "Tools", [] (T& t) { t.m_panelCommands->ExportPresetSceneList(); } },
    { 1305, "User Cabs List...", "Tools", [] (T& t) { t.m_panelCommands->ExportCabList (false); } },
    { 1306, "Factory Cabs List...", "Tools", [] (T& t) { t.m_panelCommands->ExportCabList (true); } },
    { 2558, "Update All Presets", "Tools", [] (T& t) { t.m_panelCommands->ShowUpdateAllPresetsPopup(); } },
};

ShellCommandTarget::ShellCommandTarget (MidiProcessing* transport, TK7GlobalConfiguration* configuration,
                                        TK7DeviceManager* deviceManager)
    : m_transport (transport), m_configuration (configuration), m_deviceManager (deviceManager)
{
    m_panelCommands = std::make_unique<PanelCommands> (deviceManager, configuration);
}

// Only the picker is let go here. The registration with the device manager ends through SetShell
// with a null window, so that call belongs before destruction.
ShellCommandTarget::~ShellCommandTarget()
{
    if (m_content != nullptr && m_content->m_deviceEnumerator != nullptr)
        m_content->m_deviceEnumerator->removeChangeListener (this);
}

void ShellCommandTarget::SetShell (MainAppWindow* window, MainContentComponent* content)
{
    // The old picker is reached through m_content, so it has to be let go before m_content is
    // replaced, and the old content must still exist at this point.
    if (m_content != nullptr && m_content->m_deviceEnumerator != nullptr)
        m_content->m_deviceEnumerator->removeChangeListener (this);
    // The device events that finish commands are followed while a window
    // exists (the window goes before the device manager does).
    if (m_deviceManager != nullptr)
    {
        // Removing first keeps a single registration however often SetShell is called with a
        // window.
        m_deviceManager->removeChangeListener (this);
        if (window != nullptr)
            m_deviceManager->addChangeListener (this);
    }
    m_window = window;
    m_content = content;
    m_panelCommands->SetMainContent (content);
    if (content != nullptr && content->m_deviceEnumerator != nullptr)
        content->m_deviceEnumerator->addChangeListener (this);
}

void ShellCommandTarget::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    for (auto& command : kCommands)
        commands.add (command.id);
    for (auto& command : kGridCommands)
        commands.add (command.id);
}

// An id in neither table leaves the result as it came. Default keys are looked up for the rows of
// kCommands alone.
void ShellCommandTarget::getCommandInfo (juce::CommandID commandId, juce::ApplicationCommandInfo& result)
{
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
    // A negative id means that there is nothing to insert. Otherwise the block id goes above the
    // low 16 bits, which hold command 2000: id 58 gives 58 * 65536 + 2000 = 3803088.
    if (id >= 0)
        Perform ((int) (((uint32_t) id << 16) | 2000u));
}

bool ShellCommandTarget::perform (const InvocationInfo& info)
{
    return Perform (info.commandID);
}

bool ShellCommandTarget::Perform (int commandId)
{
    // Grid commands are sorted out first: an insert that carries a block id in its high bits would
    // match no table row. Without content the grid is passed as null.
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
    // The NAM captures list is not registered: only a unit with NAM models offers it.
    if (commandId == 2557 && m_deviceManager != nullptr && m_deviceManager->SupportsNamModels())
    {
        m_panelCommands->ExportNamModelList();
        return true;
    }
    // Also reached by 2557 on a unit without NAM models. The false return tells the caller that no
    // handler ran.
    m_unhandled.add (commandId);
    return false;
}

void ShellCommandTarget::ImportFile (const juce::String& path, bool rememberFolder)
{
    if (rememberFolder && m_configuration != nullptr)
        m_configuration->m_lastImportFolder = juce::File (path).getParentDirectory().getFullPathName();
    m_unhandledImports.add (path);
}

void ShellCommandTarget::ShowDevicePicker()
{
    if (m_content == nullptr || m_content->m_deviceEnumerator == nullptr)
        return;
    m_content->HideAllDialogs (true, false);
    // The hold is lifted in changeListenerCallback once the picker reports a connection or a
    // cancel, so a change to the picker has to keep reporting one of them when it closes.
    if (m_window != nullptr)
        m_window->m_deviceSearchHold = true;
    const auto inFilter = m_configuration != nullptr ? m_configuration->m_defaultMidiIn : juce::String ("TK7");
    const auto outFilter = m_configuration != nullptr ? m_configuration->m_defaultMidiOut : juce::String ("TK7");
    m_content->m_deviceEnumerator->m_transport = m_transport;
    m_content->m_deviceEnumerator->Open (inFilter, outFilter, m_transport);
}

// A change message carries no data, only its source, so the event or result is fetched from the
// sender.
void ShellCommandTarget::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (m_deviceManager != nullptr && source == m_deviceManager)
    {
        m_panelCommands->OnDeviceEvent (m_deviceManager->GetEvent());
        return;
    }
    if (m_content == nullptr || source != m_content->m_deviceEnumerator.get())
        return;
    auto& picker = *m_content->m_deviceEnumerator;
    const int result = picker.GetResult();
    // Sets the hold also for a picker that was opened without ShowDevicePicker.
    if (result == DeviceEnumerator::resultShown)
    {
        if (m_window != nullptr)
            m_window->m_deviceSearchHold = true;
        return;
    }
    if (result == DeviceEnumerator::resultConnect && m_configuration != nullptr)
    {
        // The choice is stored before the hold is lifted below, so whatever waits for the hold
        // finds the new ports. Both indices start at -1, which stands if GetSelection does not set
        // them.
        juce::String inName, outName;
        int32_t inIndex = -1, outIndex = -1;
        picker.GetSelection (inName, inIndex, outName, outIndex);
        m_configuration->m_midiInPort = inName;
        m_configuration->m_midiOutPort = outName;
        m_configuration->m_pendingPortChoice = { true, inIndex, outIndex };
    }
    // A cancel lifts the hold too but leaves the configured ports as they were; a connection lifts
    // it even when there is no configuration to store the choice in.
    if (result == DeviceEnumerator::resultConnect || result == DeviceEnumerator::resultCancelled)
        if (m_window != nullptr)
        {
            m_window->m_deviceSearchHold = false;
            m_window->m_lastConnectAttempt = 0;
        }
}
