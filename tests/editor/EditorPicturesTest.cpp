// The editor as the user sees it, filled from the simulated unit on a
// loopback port: the overview and the amplifier, cabinet, graphic EQ and
// Global pages.
#include "EditorTestSupport.h"

#include "sim/LoopbackUnit.h"
#include "sim/SimulatedUnit.h"
#include "support/Screenshot.h"
#include "widgets/ORNLabelComponent.h"

using namespace editortest;

namespace
{
struct LiveEditor
{
    LiveEditor()
    {
        link.RefreshDeviceLists (false, false);
        connected = link.ConnectByNames ("TK7 Editor Pictures", "TK7 Editor Pictures", false);
        fixture = std::make_unique<EditorFixture> (12, 0, &link);
        fixture->editor->SetClock ([] { return juce::Time::getMillisecondCounter(); });
        fixture->SetLayout ({ { 0, 37 }, { 4, 58 }, { 8, 62 }, { 12, 50 }, { 44, 42 } }, 4, 1, 41);
        auto& status = fixture->dm().status;
        auto name = [] (uint8_t (&field)[32], const std::string& text) {
            std::memset (field, 0, 32);
            std::memcpy (field, text.data(), std::min<size_t> (31, text.size()));
        };
        name (status.presetName, "Plexi Crunch Rhythm");
        const char* scenes[] = { "Verse", "Chorus", "Solo", "", "Clean Intro", "Ambient Swell", "", "Outro" };
        for (int k = 0; k < 8; ++k)
            name (status.sceneNames[k], scenes[k]);
        fixture->editor->SetConnected (true);
        fixture->editor->setOpaque (false);
    }

    /** Shows a block with the unit's definitions and lets the editor poll until its values are in. */
    void Show (uint16_t effectId)
    {
        fixture->DefineBlock (effectId);
        // Values of the unit's own, spread over their ranges.
        unit.WithState ([&] (tk7sim::UnitState& s) {
            const auto* info = GetEffectTypeInfo (EffectIdToTypeIndex (effectId));
            for (int p = 0; info != nullptr && p < juce::jmin (400, info->paramCount); ++p)
                s.parameters[{ effectId, (uint32_t) p }] = (float) ((p * 37 + effectId) % 97) / 96.0f;
            return 0;
        });
        fixture->editor->ShowBlock (effectId, false);
        for (int i = 0; i < 80; ++i)
        {
            fixture->editor->RefreshFromDevice (juce::Time::getMillisecondCounter(), link.GetOutstandingRequestCount());
            juce::Thread::sleep (15);
            if (i > 20 && link.GetOutstandingRequestCount() == 0)
                break;
        }
    }

    tk7sim::SimulatedUnit unit;
    tk7sim::LoopbackUnit endpoint { unit, "TK7 Editor Pictures" };
    MidiProcessing link;
    bool connected = false;
    std::unique_ptr<EditorFixture> fixture;
};

/** Every visible child lies inside the editor. */
void ExpectInside (juce::Component& editor, const juce::String& what)
{
    for (auto* c : editor.getChildren())
        if (c->isVisible() && c->getWidth() > 0)
            EXPECT_TRUE (editor.getLocalBounds().contains (c->getBounds())) << what << ": " << c->getName() << " " << c->getBounds().toString();
}
} // namespace

TEST (EditorPictures, OverviewAndPagesFilledFromTheSimulatedUnit)
{
    LiveEditor live;
    ASSERT_TRUE (live.connected);
    auto& e = *live.fixture->editor;
    e.RefreshFromDevice (juce::Time::getMillisecondCounter(), 0);
    EXPECT_EQ (e.m_labelPresetNumber->getText(), "Preset 041:");
    tk7test::SaveScreenshot (e, "effect_editor_overview", 1.0f, juce::Colour (0xff2a2a2a));
    ExpectInside (e, "overview");

    struct Page { uint16_t id; const char* name; };
    for (auto page : { Page { 58, "effect_editor_amp" }, Page { 62, "effect_editor_cab" }, Page { 50, "effect_editor_geq" },
                       Page { 1, "effect_editor_global" } })
    {
        live.Show (page.id);
        EXPECT_TRUE (e.m_pageShown) << page.name;
        EXPECT_FALSE (e.m_controls.empty()) << page.name;
        int withText = 0;
        for (auto& c : e.m_controls)
            withText += c->m_valueText.isNotEmpty() ? 1 : 0;
        EXPECT_GT (withText, 0) << page.name << ": no value reached the page";
        tk7test::SaveScreenshot (e, page.name, 1.0f, juce::Colour (0xff2a2a2a));
        ExpectInside (e, page.name);
    }
}
