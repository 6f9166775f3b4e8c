// Pictures of the four panels filled from the simulated unit, for looking at
// what they draw: the scene manager, the performance controls with both
// groups, the sequencer and the tuner's two views.
#include "model/LayoutManager.h"
#include "panels/PerformCtrlsPanel.h"
#include "panels/SceneManagerPanel.h"
#include "panels/SequencerDialog.h"
#include "panels/TunerContent.h"
#include "support/Screenshot.h"
#include "PanelsTestSupport.h"

using namespace panelstest;

namespace
{
/** The main content's size, to put an overlay or a docked panel where it goes. */
struct Stage : juce::Component
{
    // Components start out invisible, so the stage has to be shown explicitly.
    Stage() { setSize (1280, 932); setVisible (true); }
    // The opaque backdrop shows wherever a panel leaves the stage uncovered.
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xFF1C1D20)); }
};

// Each pass moves the fixture's clock on by 150, runs the step and then settles the requests it
// caused, so the next pass works on their replies. Panels see this time only through SetClock, and
// no real waiting is involved.
template <typename Step>
void TickUntil (PanelFixture& f, Step step, int ticks)
{
    for (int i = 0; i < ticks; ++i)
    {
        f.now += 150;
        step();
        f.Settle();
    }
}
} // namespace

TEST (PanelScreenshots, SceneManager)
{
    PanelFixture f;
    f.SetStatus (1, { 58, 62, 118, 70, 66, 1030 });
    const char* names[] = { "Clean Intro", "Verse", "Chorus Lead", "", "Bridge", "Solo", "Outro", "Ambient Swell" };
    {
        const juce::ScopedLock sl (f.dm->statusLock);
        for (int s = 0; s < 8; ++s)
        {
            // Clearing 32 bytes and copying at most 31 keeps each name terminated.
            std::memset (f.dm->status.sceneNames[s], 0, 32);
            std::strncpy ((char*) f.dm->status.sceneNames[s], names[s], 31);
        }
    }
    // Cells and effect ids repeat the order given to SetStatus, so the blocks and the grid agree.
    f.SetBlock (0, 58, 4, "Amp");
    f.SetBlock (1, 62, 4, "Cab");
    f.SetBlock (2, 118, 2, "Drive");
    f.SetBlock (3, 70, 4, "Delay");
    f.unit.WithState ([] (tk7sim::UnitState& s) {
        s.currentScene = 1;
        s.channels[58] = 1;
        // The scenes get different states so that the rows can be told apart: block 58 runs
        // through channels 0 to 3 twice, 118 is bypassed in scenes 0, 3 and 6, and 70 only in
        // scene 5.
        for (int k = 0; k < 8; ++k)
        {
            s.sceneChannels[(size_t) k][58] = (uint32_t) (k % 4);
            s.sceneBypass[(size_t) k][118] = (uint32_t) (k % 3 == 0);
            s.sceneBypass[(size_t) k][70] = (uint32_t) (k == 5);
        }
        return 0;
    });
    Stage stage;
    SceneManagerPanel panel (f.services);
    panel.SetClock ([&] { return f.now; });
    // The rows keep clocks of their own, so the panel's clock alone would not move them.
    for (auto& row : panel.m_rows)
        row->SetClock ([&] { return f.now; });
    stage.addAndMakeVisible (panel);
    panel.Show (nullptr, 17);
    TickUntil (f, [&] { panel.Update (0); }, 4);
    auto image = tk7test::SaveScreenshot (panel, "scene_manager");
    EXPECT_EQ (image.getWidth(), 1280);

    // The control bar's masking: each name past its tenth character is dimmed,
    // the first ten as they were; a name that fits shows unchanged (an empty
    // one shows "(No Scene Name)", dimmed the same way).
    panel.SetNameMasking (true);
    auto masked = tk7test::SaveScreenshot (panel, "scene_manager_masked");
    for (int k = 0; k < 8; ++k)
    {
        SCOPED_TRACE (names[k]);
        // Row k shows scene k, so the name's area is cut from both pictures at the same place.
        const auto area = tk7test::AreaIn (panel, *panel.m_rows[(size_t) k]->labelName);
        // "Clean Intro" has 11 characters and must change, "Verse" has 5 and must not, and the
        // empty name must change because of its placeholder.
        EXPECT_EQ (tk7test::LargestDifference (image.getClippedImage (area), masked.getClippedImage (area)) > 0,
                   juce::String (names[k]).length() > 10 || juce::String (names[k]).isEmpty());
    }
    panel.SetNameMasking (false);
    // The clock has not moved since the first picture, so switching the masking off must restore
    // every pixel.
    EXPECT_EQ (tk7test::LargestDifference (image, tk7test::Photograph (panel)), 0);
}

TEST (PanelScreenshots, PerformanceControls)
{
    PanelFixture f;
    f.SetStatus (0, { 58, 62, 70, 66 });
    // Writes one control's assignment into the unit. Each group has ten slots, so 16 characters
    // per slot put the second text at 30 + 160 = 190. For global slot 4 the kind is at 8299, the
    // effect at 8309, the parameter at 8319, and the texts start at 8389 and 8549.
    auto slot = [&] (bool global, int i, int kind, int effect, int param, const std::string& top, const std::string& bottom) {
        const uint32_t e = global ? 1 : 201, base = global ? 8295 : 0;
        f.unit.WithState ([&] (tk7sim::UnitState& s) {
            s.parameters[{ e, base + (uint32_t) i }] = (float) kind;
            s.parameters[{ e, base + 10 + (uint32_t) i }] = (float) effect;
            s.parameters[{ e, base + 20 + (uint32_t) i }] = (float) param;
            // Texts are stored as one character code per parameter. The zeros after the end
            // overwrite anything longer that stood there.
            for (uint32_t j = 0; j < 16; ++j)
            {
                s.parameters[{ e, base + 30 + 16 * (uint32_t) i + j }] = j < top.size() ? (float) top[j] : 0.0f;
                s.parameters[{ e, base + 190 + 16 * (uint32_t) i + j }] = j < bottom.size() ? (float) bottom[j] : 0.0f;
            }
            // The value grows with the slot, from 0.3 at slot 0 to 0.79 at slot 7, so the controls
            // show different positions.
            s.parameters[{ (uint32_t) effect, (uint32_t) param }] = 0.3f + 0.07f * (float) i;
            return 0;
        });
    };
    slot (false, 0, 1, 58, 1, "Amp", "Input Drive");
    slot (false, 1, 1, 58, 2, "Amp", "Bass");
    slot (false, 2, 1, 58, 3, "Amp", "Middle");
    slot (false, 3, 7, 70, 3, "Delay", "Bypass Mode");
    slot (false, 5, 1, 70, 1, "Delay", "Time");
    slot (false, 6, 1, 66, 2, "Reverb", "Mix");
    slot (true, 0, 1, 1, 5, "Global", "Tuning Ref");
    slot (true, 1, 7, 1, 8, "Global", "Use Offsets");
    slot (true, 4, 1, 66, 4, "Reverb", "Decay");
    slot (true, 7, 1, 58, 10, "Amp", "Master");

    Stage stage;
    PerformCtrlsPanel panel (f.services);
    panel.SetClock ([&] { return f.now; });
    for (auto& cell : panel.m_cells)
        cell->SetClock ([&] { return f.now; });
    stage.addAndMakeVisible (panel);
    // The panel must have opened before its cells can be filled by the ticks.
    ASSERT_TRUE (panel.OpenFromCommand());
    TickUntil (f, [&] { panel.Refresh(); }, 6);
    panel.Cell (1, false)->Select();
    int bound = 0;
    for (auto& cell : panel.m_cells)
        bound += cell->m_bound != nullptr ? 1 : 0;
    // Six slots were set in one group and four in the other. The remaining cells must stay
    // unbound.
    EXPECT_EQ (bound, 10);
    tk7test::SaveScreenshot (panel, "performance_controls");
}

TEST (PanelScreenshots, Sequencer)
{
    PanelFixture f;
    f.unit.WithState ([] (tk7sim::UnitState& s) {
        // The sine keeps the 32 values between 0.05 and 0.95, which gives a visible curve within
        // the range.
        for (uint32_t i = 0; i < 32; ++i)
            s.parameters[{ 2u, 38u + i }] = 0.5f + 0.45f * std::sin ((float) i * 0.45f);
        s.parameters[{ 2u, 36u }] = 24.0f;
        return 0;
    });
    Stage stage;
    SequencerDialog dialog (f.services);
    dialog.SetClock ([&] { return f.now; });
    stage.addAndMakeVisible (dialog);
    // The pointer refers to a page owned by the layouts, which must stay unchanged while the
    // dialog uses it.
    const EffectPage* page = nullptr;
    if (auto* layout = f.layouts.GetEffectLayout (EffectIdToTypeIndex (2)))
        for (auto& variant : layout->m_variants)
            for (auto& p : variant->m_pages)
                if (p->m_name == "Sequencer")
                    page = p.get();
    // The page is dereferenced next, so the test has to stop here if no such page exists.
    ASSERT_NE (page, nullptr);
    dialog.Open (*page, f.layouts.FindPageLayout (page->m_layoutId));
    TickUntil (f, [&] { dialog.Refresh(); dialog.ProcessReplies(); }, 3);
    // The stage count is handed over directly. With 24 stages and 32 values, eight of the values
    // lie beyond the count.
    PARAM_VALUE stages;
    stages.effectId = 2;
    stages.paramId = SequencerDialog::kStages;
    stages.value = 24.0f;
    dialog.ApplyParameterValue (stages);
    dialog.ApplyGridHighlightValue (4);
    tk7test::SaveScreenshot (stage, "sequencer");
}

TEST (PanelScreenshots, TunerBothViews)
{
    PanelFixture f;
    f.unit.WithState ([] (tk7sim::UnitState& s) {
        // With the motion off the readings stand still, so the text checks below are repeatable.
        s.panels.tunerMotion = false;
        s.parameters[{ 35u, 1u }] = 13.0f;
        s.parameters[{ 35u, 2u }] = 116.1f;
        s.parameters[{ 35u, 3u }] = -12.4f;
        s.parameters[{ 35u, 4u }] = 4.0f;
        s.parameters[{ 1u, 8u }] = 1.0f;
        s.parameters[{ 1u, 8646u }] = 0.0f;
        return 0;
    });
    Stage stage;
    TunerContent tuner (f.services);
    tuner.SetClock ([&] { return f.now; });
    stage.addAndMakeVisible (tuner);
    tuner.Open();
    TickUntil (f, [&] { tuner.Refresh(); tuner.ProcessReplies(); }, 4);
    // The note value 13 must read "Bb", and the frequency is shown with one decimal and its unit.
    EXPECT_EQ (tuner.labelNote->getText(), "Bb");
    EXPECT_EQ (tuner.labelFNot->getText(), "116.1 Hz");
    tk7test::SaveScreenshot (stage, "tuner");

    tuner.SetSettingsView (true);
    // The other view gets ticks of its own, so its values can arrive before the picture is taken.
    TickUntil (f, [&] { tuner.Refresh(); tuner.ProcessReplies(); }, 4);
    tk7test::SaveScreenshot (stage, "tuner_settings");
    // The tuner is closed while the services and the unit still exist.
    tuner.Close();
}
