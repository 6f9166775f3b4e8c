#include "ControlsTestSupport.h"
#include "sim/UnitContent.h"
#include "support/Screenshot.h"

using namespace controlstest;

namespace
{
/** One page built the way the effect editor builds it: own controls, parameter rows and mixer rows. */
struct BuiltPage
{
    juce::Component canvas;
    std::vector<std::unique_ptr<ORNEffectParam>> controls;
    std::vector<juce::String> failures;
    int defined = 0;
};

/** The definition the simulated unit sends for the parameter, through the effect manager's own reader. */
bool DefineFromUnit (ControlFixture& f, uint16_t effectId, uint16_t paramId)
{
    tk7sim::ParamDescription d;
    if (! tk7sim::DescribeParam (EffectIdToTypeIndex (effectId), paramId, d))
        return false;
    const auto bytes = tk7sim::DefinitionData (d, 32);
    return f.effects.SetParamDefinition (effectId, paramId, juce::MemoryBlock (bytes.data(), bytes.size()));
}

void Build (ControlFixture& f, uint16_t effectId, const EffectPage& page, BuiltPage& out)
{
    out.canvas.setSize (1280, 400);
    const auto* layout = f.layouts.FindPageLayout (page.m_layoutId);
    auto add = [&] (const EditorControlList& list, bool mixer)
    {
        for (auto& e : list)
        {
            if (e->m_controlType == 1)
                continue;
            const uint16_t target = e->m_hasEffectId ? e->m_effectId : effectId;
            if (e->m_hasParameter && e->m_parameterId != 0xFFFF)
                out.defined += DefineFromUnit (f, target, e->m_parameterId) ? 1 : 0;
            auto ctrl = f.Make (effectId, *e, layout, mixer);
            if (ctrl == nullptr)
            {
                out.failures.push_back (page.m_name + ": no control for " + e->m_label + " type "
                                        + juce::String (e->m_controlType));
                continue;
            }
            out.canvas.addAndMakeVisible (GetControlComponent (ctrl.get()));
            out.controls.push_back (std::move (ctrl));
        }
    };
    add (page.m_pageControls, false);
    add (page.m_parameterControls, false);
    add (page.m_mixerControls, true);
    for (auto& table : page.m_tables)
        add (table->m_controls, false);
}
} // namespace

TEST (ShippedPages, EveryPageOfEveryLayoutBuildsBoundControlsInsideThePage)
{
    ControlFixture f;
    auto archive = ResourceArchive::OpenEditorArchive();
    ASSERT_NE (archive, nullptr);
    LoadStartupLayouts (f.layouts, *archive);
    ASSERT_FALSE (f.layouts.GetLayouts().empty());

    int pages = 0, built = 0, defined = 0, withDefinition = 0;
    const juce::Rectangle<int> pageArea (0, 0, 1280, 400);
    std::map<juce::String, std::unique_ptr<BuiltPage>> shots;
    for (auto& layout : f.layouts.GetLayouts())
    {
        const int first = GetFirstEffectIdOfType (layout->m_effectType);
        const uint16_t effectId = (uint16_t) juce::jmax (0, first);
        for (auto& variant : layout->m_variants)
            for (auto& page : variant->m_pages)
            {
                auto p = std::make_unique<BuiltPage>();
                Build (f, effectId, *page, *p);
                ++pages;
                for (auto& failure : p->failures)
                    ADD_FAILURE() << layout->m_name << " " << failure;
                defined += p->defined;
                for (auto& c : p->controls)
                {
                    auto* comp = GetControlComponent (c.get());
                    ++built;
                    if (c->m_paramId != 0xFFFF && f.effects.FindParamDefinition (c->m_effectId, c->m_paramId) != nullptr)
                        ++withDefinition;
                    EXPECT_NE (c->m_paramId == 0xFFFF && comp->isVisible() && dynamic_cast<juce::Label*> (comp) == nullptr
                                   && dynamic_cast<Z7GraphCtrl*> (comp) == nullptr, // a graph is bound only to be found
                               true)
                        << layout->m_name << "/" << page->m_name << ": " << comp->getName() << " is not bound";
                    // The dialogs' grids (modifier, sequencer) and the foot-controller editor lay out
                    // windows of their own.
                    if (page->m_layoutId < 13 && layout->m_name != "FootController")
                    EXPECT_TRUE (pageArea.contains (comp->getBounds()))
                        << layout->m_name << "/" << page->m_name << ": " << comp->getName() << " at "
                        << comp->getBounds().toString() << " leaves the page (layout " << page->m_layoutId << ")";
                }
                // Nothing of one page overlaps: hidden placeholders and controls shown only for
                // some values of another parameter (alternatives in one place) aside.
                for (size_t i = 0; i < p->controls.size(); ++i)
                    for (size_t j = i + 1; j < p->controls.size(); ++j)
                    {
                        auto* a = GetControlComponent (p->controls[i].get());
                        auto* b = GetControlComponent (p->controls[j].get());
                        const bool alternatives = p->controls[i]->m_layoutFlag || p->controls[j]->m_layoutFlag;
                        if (page->m_layoutId < 13 && layout->m_name != "FootController" && ! alternatives && a->isVisible() && b->isVisible()
                            && a->getBounds().intersects (b->getBounds()))
                            ADD_FAILURE() << "OVERLAP " << page->m_layoutId << " " << layout->m_name << "/" << page->m_name << ": " << a->getName() << " "
                                          << a->getBounds().toString() << " and " << b->getName() << " " << b->getBounds().toString();
                    }
                if (shots.count (layout->m_name) == 0
                    && (layout->m_name == "Amp" || layout->m_name == "Compressor" || layout->m_name == "GraphicEQ"
                        || layout->m_name == "Looper" || layout->m_name == "MidiBlock"))
                    shots[layout->m_name] = std::move (p);
            }
    }
    EXPECT_GT (pages, 100);
    EXPECT_GT (built, 1000);
    // The unit's definitions reached the controls: most bound controls have one and a range.
    EXPECT_GT (defined, 1000);
    EXPECT_GT (withDefinition, built / 2);

    for (auto& [name, page] : shots)
    {
        auto& canvas = page->canvas;
        canvas.setOpaque (true);
        struct Backdrop : juce::Component
        {
            void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff191919)); }
        } backdrop;
        backdrop.setBounds (canvas.getLocalBounds());
        canvas.addAndMakeVisible (backdrop);
        backdrop.toBack();
        tk7test::SaveScreenshot (canvas, "controls_page_" + name);
        canvas.removeChildComponent (&backdrop);
    }
}
