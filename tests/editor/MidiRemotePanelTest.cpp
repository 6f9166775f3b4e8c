// The MIDI/Remote tabs built from the unit's block list and the fixed rows.
#include "editor/MidiRemotePanel.h"

#include "controls/ControlsTestSupport.h"
#include "controls/widgets/Z7DropDownCtrl.h"
#include "model/ORNEffectParam.h"
#include "support/Screenshot.h"

#include <gtest/gtest.h>

namespace
{
struct Row
{
    juce::String name;
    int paramId;
    int x, y;
};

std::vector<Row> Rows (const MidiRemotePanel::Page& page)
{
    std::vector<Row> rows;
    for (const auto& control : page.controls)
    {
        auto* c = dynamic_cast<juce::Component*> (control.get());
        rows.push_back ({ control->GetParamName(), control->m_paramId == 0xFFFF ? -1 : (int) control->m_paramId,
                          c != nullptr ? c->getX() : -1, c != nullptr ? c->getY() : -1 });
    }
    return rows;
}

struct CountingListener : MidiRemotePanel::Listener
{
    void TabChanged() override { ++calls; }
    int calls = 0;
};

struct MidiRemoteTest : controlstest::ControlFixture, ::testing::Test
{
    void Offer (std::initializer_list<int> ids, uint8_t model = 17, uint32_t major = 12)
    {
        device->effectsAvailable.fill (0);
        for (int id : ids)
            device->effectsAvailable[(size_t) id] = 1;
        device->deviceInfo.modelId = model;
        device->deviceInfo.firmwareMajor = major;
        device->identified = true;
        device->sysInfoValid = true;
    }

    std::unique_ptr<MidiRemotePanel> Build()
    {
        return MidiRemotePanel::Build (controls.get(), &layouts, device.get(), nullptr, nullptr);
    }
};

TEST (MidiRemoteNaturalOrder, DigitRunsCompareByValue)
{
    EXPECT_LT (MidiRemotePanel::CompareNatural ("Compressor 2", "Compressor 10"), 0);
    EXPECT_GT (MidiRemotePanel::CompareNatural ("Compressor 10", "Compressor 2"), 0);
    EXPECT_LT (MidiRemotePanel::CompareNatural ("Amp", "Amp 2"), 0);
    EXPECT_EQ (MidiRemotePanel::CompareNatural ("Amp 02", "Amp 2"), 0);
    EXPECT_LT (MidiRemotePanel::CompareNatural ("Amp 9", "Amp 9a"), 0);
    EXPECT_LT (MidiRemotePanel::CompareNatural ("Amp 99999999999999999999", "Amp 100000000000000000000"), 0);
}

TEST_F (MidiRemoteTest, BypassAndChannelRowsFollowTheOfferedBlocksInNaturalOrder)
{
    // Compressor 2, Compressor 1, Amp 2, Amp, Mixer 1, Scene MIDI, Tuner.
    Offer ({ 47, 46, 59, 58, 126, 190, 35 });
    auto panel = Build();
    ASSERT_EQ (panel->getNumTabs(), 6);
    EXPECT_EQ (panel->getTabNames(), juce::StringArray ({ "Bypass", "Channel", "External", "Looper", "Other", "Mapping" }));

    const auto bypass = Rows (panel->GetPage (MidiRemotePanel::pageBypass));
    ASSERT_EQ (bypass.size(), 4u); // the Mixer and the Scene MIDI block have none; the Tuner is below 37
    const char* bypassNames[] = { "Amp", "Amp 2", "Compressor 1", "Compressor 2" };
    const int bypassIds[] = { 58 + 134, 59 + 134, 46 + 134, 47 + 134 };
    for (size_t i = 0; i < bypass.size(); ++i)
    {
        EXPECT_EQ (bypass[i].name, bypassNames[i]);
        EXPECT_EQ (bypass[i].paramId, bypassIds[i]);
        EXPECT_EQ (bypass[i].x, 10);
        EXPECT_EQ (bypass[i].y, 10 + 26 * (int) i);
    }

    const auto channel = Rows (panel->GetPage (MidiRemotePanel::pageChannel));
    ASSERT_EQ (channel.size(), 5u); // every four-channel block; Scene MIDI has one channel
    EXPECT_EQ (channel[4].name, "Mixer 1");
    EXPECT_EQ (channel[4].paramId, 126 + 390);
    EXPECT_EQ (channel[4].y, 10 + 26 * 4);

    // Another model byte: no bypass rows at all.
    Offer ({ 47, 46, 59, 58, 126 }, 16);
    auto other = Build();
    EXPECT_TRUE (other->GetPage (MidiRemotePanel::pageBypass).controls.empty());
    EXPECT_EQ (other->GetPage (MidiRemotePanel::pageChannel).controls.size(), 5u);
}

TEST_F (MidiRemoteTest, MappingExternalAndLooperRows)
{
    Offer ({});
    auto panel = Build();
    const auto& mappingPage = panel->GetPage (MidiRemotePanel::pageMapping);
    const auto mapping = Rows (mappingPage);
    ASSERT_EQ (mapping.size(), 2u + 3u * 128u);
    EXPECT_EQ (mapping[0].paramId, 97);
    EXPECT_EQ (mapping[1].paramId, -1);
    EXPECT_EQ (mapping[1].y, 38);
    const auto& lastPreset = mapping[2 + 3 * 127 + 1];
    EXPECT_EQ (mapping[2 + 3 * 127].y, 3622);
    EXPECT_EQ (lastPreset.paramId, 646 + 127);
    EXPECT_EQ (lastPreset.x, 70);
    EXPECT_EQ (lastPreset.y, 3625);
    EXPECT_EQ (mapping.back().paramId, 774 + 127);
    EXPECT_EQ (mapping.back().x, 234);

    int bottom = 0;
    for (const auto& control : mappingPage.controls)
        bottom = juce::jmax (bottom, dynamic_cast<juce::Component*> (control.get())->getBottom());
    // Grown to hold the last rows, with the ten-pixel margin below the one that grew it.
    EXPECT_GE (mappingPage.content->getHeight(), bottom);
    EXPECT_LE (mappingPage.content->getHeight(), bottom + 10);
    EXPECT_EQ (mappingPage.content->getName(), "paramView");

    // "To Preset" takes typed numbers; "To Scene" stays a list.
    auto* preset = dynamic_cast<Z7DropDownCtrl*> (mappingPage.controls[3].get());
    auto* scene = dynamic_cast<Z7DropDownCtrl*> (mappingPage.controls[4].get());
    ASSERT_NE (preset, nullptr);
    ASSERT_NE (scene, nullptr);
    EXPECT_EQ (preset->m_numericMode, 1);
    EXPECT_EQ (preset->m_valueLabel->m_allowedChars, "0123456789");
    EXPECT_EQ (scene->m_numericMode, 0);

    const auto external = Rows (panel->GetPage (MidiRemotePanel::pageExternal));
    ASSERT_EQ (external.size(), 34u);
    EXPECT_EQ (external[0].name, "EXTERNAL CONTROL");
    EXPECT_EQ (external[1].paramId, 1302);
    EXPECT_EQ (external[16].paramId, 1317);
    EXPECT_EQ (external[17].name, "INITIAL VALUE");
    EXPECT_EQ (external[17].y, 452);
    EXPECT_EQ (external[18].paramId, 1318);
    EXPECT_EQ (external[18].y, 478);
    EXPECT_EQ (external[33].paramId, 1333);

    const auto looper = Rows (panel->GetPage (MidiRemotePanel::pageLooper));
    ASSERT_EQ (looper.size(), 7u);
    EXPECT_EQ (looper[6].name, "Full/Half Speed");
    EXPECT_EQ (looper[6].paramId, 1292);
    EXPECT_EQ (looper[6].y, 10 + 26 * 6);
}

TEST_F (MidiRemoteTest, TheOtherPageHasTheMetronomeFromFirmwareTwelveAndOnlyTwoInputsAndOutputs)
{
    for (uint32_t major : { 12u, 11u })
    {
        Offer ({}, 17, major);
        auto panel = Build();
        const auto other = Rows (panel->GetPage (MidiRemotePanel::pageOther));
        const bool metronome = major >= 12;
        ASSERT_EQ (other.size(), metronome ? 21u : 20u) << major;
        EXPECT_EQ (other[1].name, metronome ? "Metronome" : "Tuner") << major;
        const size_t io = metronome ? 12 : 11;
        EXPECT_EQ (other[io].name, "I/O");
        EXPECT_EQ (other[io].paramId, -1);
        EXPECT_EQ (other[io + 3].name, "Output 1 Volume"); // inputs 3 and 4 are not this unit's
        EXPECT_EQ (other.back().paramId, 7114);
        EXPECT_EQ (other.back().y, 10 + 26 * (int) (other.size() - 1));
        auto* start = dynamic_cast<Z7DropDownCtrl*> (panel->GetPage (MidiRemotePanel::pageOther).controls[io - 5].get());
        ASSERT_NE (start, nullptr);
        EXPECT_EQ (start->m_paramId, 117);
        EXPECT_EQ (start->m_numericMode, 1);
    }
}

TEST_F (MidiRemoteTest, EachTabSwitchTellsTheListenersOnce)
{
    Offer ({ 58 });
    auto panel = Build();
    CountingListener listener;
    panel->AddListener (&listener);
    panel->setCurrentTabIndex (5);
    panel->setCurrentTabIndex (5);
    panel->setCurrentTabIndex (1);
    EXPECT_EQ (listener.calls, 2);
    panel->RemoveListener (&listener);

    panel->setCurrentTabIndex (0);
    tk7test::SaveScreenshot (*panel, "midi_remote_bypass");
    panel->setCurrentTabIndex (5);
    tk7test::SaveScreenshot (*panel, "midi_remote_mapping");
}
} // namespace
