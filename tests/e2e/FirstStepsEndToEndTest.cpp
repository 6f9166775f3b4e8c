// What a player meets first, in the running application against the
// simulated unit on a pseudo-terminal: the definitions cache taken at the
// second connection, the first connection's cab-name reads, the edited mark only for an edited preset, and a name
// typed into an open entry that reaches it even when the window lost the
// keyboard focus, running no command on the way.
#include "app/MainAppWindow.h"
#include "app/MainContentComponent.h"
#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "grid/ControlUnitContent.h"
#include "ApplicationFixture.h"
#include "grid/GridUnitContent.h"
#include "sim/DemoUnit.h"
#include "sim/SimulatedUnit.h"
#include "support/MessageLoop.h"
#include "widgets/KorFxReadout.h"
#include "widgets/ORNLabelComponent.h"
#include "widgets/ORNLedComponent.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
class FirstSteps : public tk7test::ApplicationEndToEnd
{
protected:
    /** The settings of the fixture, with the definitions cache in a folder of this test. */
    void SetUp() override
    {
        ApplicationEndToEnd::SetUp();
        auto xml = juce::parseXML (tk7test::AppSettingsFile());
        ASSERT_NE (xml, nullptr);
        auto* e = xml->createNewChildElement ("VALUE");
        e->setAttribute ("name", "EFFECT_DEFS_DIR");
        e->setAttribute ("val", cacheFolder.getFullPathName() + "/");
        ASSERT_TRUE (xml->writeTo (tk7test::AppSettingsFile()));
        unit.WithState ([] (tk7sim::UnitState& s) { return s.logGeneric = true; });
    }

    std::vector<tk7sim::Generic> Log()
    {
        return unit.WithState ([] (tk7sim::UnitState& s) { return s.genericLog; });
    }

    size_t Count (uint32_t sub)
    {
        size_t n = 0;
        for (auto& g : Log())
            n += g.subFunction == sub ? 1 : 0;
        return n;
    }

    bool DefinitionsRead()
    {
        return Dm().opQueryAllParamDefinitions.result == OPERATION_DONE && ! Dm().opQueryAllParamDefinitions.active;
    }

    void Quit()
    {
        app->shutdownApp();
        app.reset();
        started = false;
    }

    TK7ControlUnitContent& Bar() { return *Window().m_content->m_controlUnit; }

    juce::File cacheFolder = temp.dir.getChildFile ("definitions");
};
} // namespace

TEST_F (FirstSteps, TheSecondConnectionToAnUnchangedUnitTakesTheCacheAndAsksNoDefinition)
{
    ASSERT_TRUE (Start());
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return Identified() && DefinitionsRead(); }, 120000));
    juce::File cache;
    ASSERT_TRUE (tk7test::RunMessageLoopUntil (
        [&] {
            auto files = cacheFolder.findChildFiles (juce::File::findFiles, false, "*.cache");
            if (files.isEmpty())
                return false;
            cache = files[0];
            return true;
        },
        20000));
    EXPECT_GT (Count (28), 0u);
    juce::MemoryBlock written;
    ASSERT_TRUE (cache.loadFileAsData (written));
    Quit();

    unit.WithState ([] (tk7sim::UnitState& s) { s.genericLog.clear(); return 0; });
    ASSERT_TRUE (Start());
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return Identified(); }, 60000));
    // The editor shows the unit's preset from the cached definitions.
    auto* editor = Window().m_effectEditor;
    ASSERT_NE (editor, nullptr);
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return editor->m_statusValid && Count (46) > 3; }, 30000));
    EXPECT_EQ (Count (28), 0u) << "definitions asked again";
    EXPECT_EQ (Count (31), 0u) << "value names asked again";
    EXPECT_FALSE (Dm().opQueryAllParamDefinitions.active);
    EXPECT_NE (Dm().opQueryAllParamDefinitions.result, OPERATION_DONE);
    juce::MemoryBlock after;
    ASSERT_TRUE (cache.loadFileAsData (after));
    EXPECT_EQ (after, written);
}

TEST_F (FirstSteps, TheFirstConnectionReadsTheNameOfEveryCabSlotOnceAndTheScratchpadOnceMore)
{
    ASSERT_TRUE (Start());
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return Identified() && DefinitionsRead(); }, 120000));

    // Counted on the unit's side: the cab-name reads by cab number.
    std::map<uint32_t, int> reads;
    size_t total = 0;
    for (auto& g : Log())
        if (g.subFunction == 75)
            ++reads[g.value], ++total;
    const int userSlots = unit.WithState ([] (tk7sim::UnitState& s) { return (int) s.systemInfo[2]; });
    struct Bank
    {
        const char* name;
        uint32_t firstCab;
        int slots, times;
    };
    // The definitions read takes the fixed banks and its cab-name step the user bank with the
    // scratchpad, which Initialization has read already.
    const Bank banks[] = { { "Factory 1", 0, 1024, 1 },  { "Factory 2", 1024, 1024, 1 }, { "User", 2048, userSlots, 1 },
                           { "Legacy", 3072, 189, 1 }, { "Scratchpad", 4096, 16, 2 } };
    size_t expected = 0;
    for (const auto& bank : banks)
    {
        juce::StringArray wrong;
        for (int slot = 0; slot < bank.slots; ++slot)
            if (const int n = reads[bank.firstCab + (uint32_t) slot]; n != bank.times)
                wrong.add ("slot " + juce::String (slot + 1) + " read " + juce::String (n) + " times");
        EXPECT_TRUE (wrong.isEmpty()) << bank.name << ": " << wrong.joinIntoString (", ");
        expected += (size_t) (bank.slots * bank.times);
    }
    EXPECT_EQ (total, expected) << "cab names read outside the banks";
}

TEST_F (FirstSteps, TheEditedMarkShowsOnlyForAnEditedPresetOfAConnectedUnit)
{
    ASSERT_TRUE (Start());
    auto edited = [&] { return Bar().labelEdited != nullptr && Bar().labelEdited->isVisible(); };
    auto saveLit = [&] { return Bar().ledSave != nullptr && Bar().ledSave->isEnabled(); };
    ASSERT_NE (Bar().labelEdited, nullptr);
    EXPECT_FALSE (edited()) << "before any status";
    EXPECT_FALSE (saveLit());

    // Connected, the definitions read and the editor's own writes to the
    // unit's settings done: the preset is untouched.
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return Identified() && DefinitionsRead(); }, 120000));
    const auto polls = Count (46);
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return Count (46) > polls + 3; }, 20000));
    EXPECT_FALSE (edited());
    EXPECT_FALSE (saveLit());

    // An edit on the unit shows at the next status.
    unit.WithState ([] (tk7sim::UnitState& s) { tk7sim::FrontPanelEdit (s, 58, 7, 0.7f); });
    EXPECT_TRUE (tk7test::RunMessageLoopUntil ([&] { return edited() && saveLit(); }, 20000));

    // The unit goes away: nothing is known to be edited.
    endpoint.reset();
    EXPECT_TRUE (tk7test::RunMessageLoopUntil ([&] { return ! Window().m_connected; }, 30000));
    EXPECT_FALSE (edited());
    EXPECT_FALSE (saveLit());
}

TEST_F (FirstSteps, ANameTypedIntoAnOpenEntryWithoutTheFocusRunsNoCommand)
{
    // A full preset with the Amp selected: "C" alone would switch it to channel C.
    unit.WithState ([] (tk7sim::UnitState& s) { tk7sim::SeedDemonstration (s); });
    ASSERT_TRUE (Start());
    // The first connection's definitions read runs before any operation queued after it.
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return Identified() && DefinitionsRead() && Bar().editPresetName->isEnabled(); },
                                               120000));
    auto& grid = *Window().m_content->m_gridUnit;
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return grid.GetCell (0, 2) != nullptr && grid.GetCell (0, 2)->m_effectId == 58; }, 20000));
    grid.GetCell (0, 2)->setToggleState (true, juce::sendNotificationSync);
    ASSERT_EQ (grid.GetSelectedBlockId(), 58);
    auto* peer = Window().getPeer();
    ASSERT_NE (peer, nullptr);

    // The entry opens as a click opens it, then the window loses the focus
    // (as when another window closed without a window manager).
    auto& name = *Bar().editPresetName;
    name.ShowEditor();
    juce::Component::unfocusAllComponents();
    auto* entry = name.m_editLabel->getCurrentTextEditor();
    ASSERT_NE (entry, nullptr);
    entry->setText ({}, false);
    unit.WithState ([] (tk7sim::UnitState& s) { s.genericLog.clear(); return 0; });
    const auto bypassBefore = unit.WithState ([] (tk7sim::UnitState& s) { return s.bypass; });
    const auto channelsBefore = unit.WithState ([] (tk7sim::UnitState& s) { return s.channels; });

    const juce::String typed ("Crunch Rhythm");
    for (auto c : typed)
    {
        const int code = juce::CharacterFunctions::toUpperCase (c);
        peer->handleKeyPress (juce::KeyPress (code, 0, c));
    }
    EXPECT_EQ (entry->getText(), typed);
    peer->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_TRUE (tk7test::RunMessageLoopUntil ([&] { return Count (40) > 0; }, 30000)) << "the name was not sent";
    tk7test::RunMessageLoopUntil ([] { return false; }, 500);

    // Nothing but the name went to the unit as a write: no bypass, no channel,
    // no block edit (the editor's own writes to the unit's settings aside).
    for (auto& g : Log())
    {
        if (g.effect == 1)
            continue;
        const bool write = g.subFunction == 9 || g.subFunction == 82 || (g.subFunction >= 10 && g.subFunction <= 22)
                           || (g.subFunction >= 35 && g.subFunction <= 39) || (g.subFunction >= 48 && g.subFunction <= 53);
        EXPECT_FALSE (write) << "sub-function " << g.subFunction << " effect " << g.effect;
    }
    EXPECT_EQ (unit.WithState ([] (tk7sim::UnitState& s) { return s.bypass; }), bypassBefore);
    EXPECT_EQ (unit.WithState ([] (tk7sim::UnitState& s) { return s.channels; }), channelsBefore);
    EXPECT_EQ (unit.WithState ([] (tk7sim::UnitState& s) { return s.presetNames[(size_t) s.currentPreset]; }), "Crunch Rhythm");
}
