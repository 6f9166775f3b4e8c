// Start-up and quitting of the application object in this process, without a
// unit or with two: the recent presets, the library folder and the several-units check.
#include "app/MainAppWindow.h"
#include "app/MainContentComponent.h"
#include "app/TK7RazeApplication.h"
#include "controls/picker/PickerWindow.h"
#include "device/OstraDeviceManager.h"
#include "editor/EffectEditorContent.h"
#include "device/OstraGlobalConfiguration.h"
#include "sim/PtyUnit.h"
#include "support/MessageLoop.h"
#include "support/RecordingDialogs.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

namespace
{
void WriteSettings (const std::map<juce::String, juce::String>& values)
{
    juce::XmlElement root ("PROPERTIES");
    for (auto& [key, value] : values)
    {
        auto* e = root.createNewChildElement ("VALUE");
        e->setAttribute ("name", key);
        e->setAttribute ("val", value);
    }
    const auto file = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                          .getChildFile ("Kelvane Audio/TK7-Raze/TK7-Raze.settings");
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE (root.writeTo (file));
}

struct Started
{
    Started()
    {
        TK7SingletonContainer::AllowNewRun();
        juce::JUCEApplicationBase::createInstance = &CreateApplicationInstance;
        app.reset (static_cast<TK7RazeApplication*> (CreateApplicationInstance()));
        app->m_quitAction = [this] { ++quits; };
        started = app->initialiseApp();
    }
    ~Started()
    {
        if (started)
            app->shutdownApp();
        app.reset();
    }
    tk7test::RecordingDialogs dialogs;
    std::unique_ptr<TK7RazeApplication> app;
    bool started = false;
    int quits = 0;
};
} // namespace

TEST (Startup, RecentPresetsAreRestoredInOrderAndSavedBackAndABadLibraryFolderIsReported)
{
    tk7test::TempFolder temp;
    const auto blocker = temp.dir.getChildFile ("file");
    ASSERT_TRUE (blocker.replaceWithText ("x"));
    struct Case
    {
        juce::String stored;
        juce::Array<int32_t> restored;
        juce::String saved;
    };
    const Case cases[] = {
        { "12,5,3,", { 12, 5, 3 }, "12,5,3," },
        { "1,2,3,4,5,6,7,8,9,10,11,12,", { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 }, "1,2,3,4,5,6,7,8,9,10," },
        { ",,x,7,", { 0, 7 }, "0,7," },
    };
    for (auto& c : cases)
    {
        WriteSettings ({ { "PRESET_MRU", c.stored }, { "MIDI_IN", "<< none >>" }, { "MIDI_OUT", "<< none >>" },
                         { "BLOCKS_DEFS_DIR", blocker.getChildFile ("Library").getFullPathName() },
                         { "CHECK_FOR_UPDATE", "0" } });
        Started s;
        ASSERT_TRUE (s.started);
        auto& c2 = s.app->m_singletons;
        EXPECT_EQ (c2.m_deviceManager->recentPresets.presets, c.restored) << c.stored;

        // The library folder lies under a file: start-up says so and goes on.
        ASSERT_FALSE (s.dialogs.alerts.empty());
        EXPECT_EQ (s.dialogs.alerts[0].title, "Library");
        EXPECT_TRUE (s.dialogs.alerts[0].message.startsWith ("Unable to create Library directory: "));
        EXPECT_TRUE (s.dialogs.alerts[0].message.endsWith ("\nPlease correct the Library path in the Preferences::Workspace."));
        EXPECT_TRUE (s.app->m_mainWindow->isVisible());

        // An open cab picker is closed before the editor's controls go.
        auto* editor = s.app->m_mainWindow->m_content->m_effectEditor.get();
        ASSERT_NE (editor, nullptr);
        ASSERT_NE (editor->m_context.picker, nullptr);
        editor->m_effectId = 62;
        editor->m_blockType = 11;
        editor->ShowCabPicker (0xFF00);
        EXPECT_TRUE (editor->m_context.picker->isVisible());

        s.app->systemRequestedQuit();
        EXPECT_EQ (s.quits, 1);
        EXPECT_FALSE (editor->m_context.picker->isVisible());
        EXPECT_EQ (editor->m_cabPickerParam, 0xFFFF);
        EXPECT_TRUE (editor->m_controls.empty());
        EXPECT_EQ (c2.m_configuration->m_recentPresets, c.saved);
        EXPECT_TRUE (c2.m_configuration->m_mainWindowState.isNotEmpty());
    }
}

TEST (Startup, TwoUnitsOpenTheDevicePickerAndOneDoesNot)
{
    tk7test::TempFolder temp;
    const auto a = temp.dir.getChildFile ("TK7-A").getFullPathName();
    const auto b = temp.dir.getChildFile ("TK7-B").getFullPathName();
    tk7sim::SimulatedUnit unitA, unitB;
    for (int units : { 1, 2 })
    {
        auto endpointA = std::make_unique<tk7sim::PtyUnit> (unitA, a);
        std::unique_ptr<tk7sim::PtyUnit> endpointB;
        if (units == 2)
            endpointB = std::make_unique<tk7sim::PtyUnit> (unitB, b);
        ::setenv ("TK7_EXTRA_SERIAL_PORTS", (units == 2 ? a + ":" + b : a).toRawUTF8(), 1);
        WriteSettings ({ { "MIDI_IN", a }, { "MIDI_OUT", a }, { "CHECK_FOR_UPDATE", "0" } });
        {
            Started s;
            ASSERT_TRUE (s.started);
            auto* content = s.app->m_mainWindow->m_content;
            EXPECT_EQ (content->m_deviceEnumerator->isVisible(), units == 2) << units;
            EXPECT_EQ (s.app->m_mainWindow->m_deviceSearchHold, units == 2) << units;
        }
        ::unsetenv ("TK7_EXTRA_SERIAL_PORTS");
    }
}
