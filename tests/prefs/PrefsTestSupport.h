#pragma once
// What the preference tests share: the editor's skin and message catalogue, a
// settings store, a device manager of the edited model on a transport whose
// port lists hold two simulated units, and a command target whose shell
// records the commands the pages run.
#include "commands/OstraCommandTarget.h"
#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "link/MidiProcessing.h"
#include "prefs/PreferencesDialog.h"
#include "prefs/PrefsCabImport.h"
#include "prefs/PrefsCacheContent.h"
#include "prefs/PrefsGeneralContent.h"
#include "prefs/PrefsPromptsContent.h"
#include "prefs/PrefsWorkspaceContent.h"
#include "sim/LoopbackUnit.h"
#include "sim/SimulatedUnit.h"
#include "skin/LocalizedText.h"
#include "skin/ResourceArchive.h"
#include "skin/SkinManager.h"
#include "support/RecordingDialogs.h"
#include "support/TestSupport.h"
#include "widgets/ORNDrawableButton.h"
#include "widgets/ORNLabelComponent.h"
#include "widgets/ORNPaintedButton.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace prefstest
{
/** The commands the pages run, as the application would receive them. */
struct RecordingShell : CommandShell
{
    bool HasMainWindow() const override { return true; }
    void ReopenMidiInputPort() override { commands.push_back (1406); }
    void ReopenMidiOutputPort() override { commands.push_back (1407); }
    void UpdateTooltipWindow() override { commands.push_back (1408); }
    std::vector<int> commands;
};

struct PrefsFixture
{
    PrefsFixture()
    {
        auto zip = ResourceArchive::OpenEditorArchive();
        EXPECT_EQ (ResourceArchive::LoadSkin (&skin, *zip), "");
        text.SetLanguageFolder (languages.dir); // no language file: the built-in texts
        text.LoadLanguageFile();
        text.SetTables (kMessageKeyTable, kMessageTextTable);
        EXPECT_EQ (text.GetText (49), "Preset names refreshed.");
        transport.RefreshDeviceLists (false, false);

        OstraDeviceContext dc;
        dc.configuration = &config;
        dc.transport = &transport;
        dm = std::make_unique<TK7DeviceManager> (dc);
        target = std::make_unique<OstraCommandTarget> (&transport, &config, dm.get());
        target->SetShell (&shell);

        services.deviceManager = dm.get();
        services.skinManager = &skin;
        services.configuration = &config;
        services.transport = &transport;
        services.localizedText = &text;
        services.commandTarget = target.get();
    }

    ~PrefsFixture()
    {
        dialog.reset();
        target->SetShell (nullptr);
    }

    /** The dialog as its first opening leaves it: built, General selected, set from the settings. */
    TK7PreferencesDialog& Open()
    {
        dialog = std::make_unique<TK7PreferencesDialog> (services);
        dialog->InitializeSkinComponents();
        dialog->SelectCategory (0);
        dialog->LoadAllPages();
        return *dialog;
    }

    /** The store loads a settings file holding only these values. */
    void LoadStored (const std::vector<std::pair<const char*, juce::var>>& stored)
    {
        config.getUserSettings()->clear();
        for (auto& [key, value] : stored)
            config.getUserSettings()->setValue (key, value);
        config.Load();
    }

    /** Delivers a device event to every listener, as the heartbeat does. */
    void Event (int code)
    {
        dm->PostEvent (code, 0, 0);
        dm->DeliverEvent();
    }

    PrefsGeneralContent& General() { return *dialog->m_generalPage; }
    PrefsWorkspaceContent& Workspace() { return *dialog->m_workspacePage; }
    PrefsCacheContent& Cache() { return *dialog->m_cachePage; }
    PrefsPromptsContent& Prompts() { return *dialog->m_promptsPage; }
    PrefsCabImport& CabImport() { return *dialog->m_cabImportPage; }

    tk7test::RecordingDialogs dialogs;
    tk7test::TempFolder languages;
    tk7sim::SimulatedUnit unitA, unitB;
    tk7sim::LoopbackUnit endpointA { unitA, "TK7 Unit A" }, endpointB { unitB, "TK7 Unit B" };
    TK7SkinManager skin;
    LocalizedText text;
    TK7GlobalConfiguration config;
    MidiProcessing transport;
    std::unique_ptr<TK7DeviceManager> dm;
    RecordingShell shell;
    std::unique_ptr<OstraCommandTarget> target;
    PREFERENCES_CONTEXT services;
    std::unique_ptr<TK7PreferencesDialog> dialog;
};
} // namespace prefstest

namespace prefstest
{
/** A press of the left button at a point of the component. */
inline juce::MouseEvent Press (juce::Component& c, juce::Point<int> position)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position.toFloat(),
                             juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now,
                             position.toFloat(), now, 1, false);
}

/** Lets the asynchronous change messages arrive. */
inline void Deliver()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}

/** A click of a button, delivered with what it posts. */
inline void Trigger (juce::Button& button)
{
    button.triggerClick();
    Deliver();
}
} // namespace prefstest
