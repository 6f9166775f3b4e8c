#include "ControlsTestSupport.h"
#include "device/DeviceManagerThread.h"
#include "link/DeviceMessage.h"
#include "sim/Waiting.h"
#include "link/MidiProcessing.h"
#include "sim/PtyUnit.h"
#include "sim/UnitContent.h"
#include "support/Screenshot.h"
#include "support/TestSupport.h"

#include <cstdlib>

using namespace controlstest;

namespace
{
/** One page built the way the effect editor builds it: own controls, parameter rows and mixer rows. */
struct BuiltPage
{
    juce::Component canvas;
    std::vector<std::unique_ptr<ORNEffectParam>> controls;
    std::vector<const EditorControl*> entries; // the layout entry of each control
    std::vector<juce::String> failures;
};

/** The control-type name of a layout entry. */
juce::String TypeName (const EditorControl& e)
{
    for (const ID_STRING* row = kControlTypeNames; row->id != -1; ++row)
        if (row->id == e.m_controlType)
            return row->text;
    return {};
}

/** The simulated unit on a pseudo-terminal, reached through the editor's serial path, and
    the definitions job that fills the fixture's effect manager from it. */
struct UnitOverSerial
{
    explicit UnitOverSerial (ControlFixture& f)
    {
        ::setenv ("TK7_EXTRA_SERIAL_PORTS", linkPath.toRawUTF8(), 1);
        endpoint = std::make_unique<tk7sim::PtyUnit> (unit, linkPath);
        transport = std::make_unique<MidiProcessing>();
        transport->RefreshDeviceLists (true, false);
        connected = endpoint->IsOpen() && transport->ConnectByNames (linkPath, linkPath, false);
        DEVICE_INFO identity;
        identity.modelId = tk7sim::unitModel;
        identity.firmwareMajor = 12;
        f.device->identified = true;
        f.device->deviceInfo = identity;
        DeviceThreadContext context;
        context.transport = transport.get();
        context.effectManager = &f.effects;
        context.deviceManager = f.device.get();
        context.configuration = &config;
        thread = std::make_unique<TK7DeviceManagerThread> (context, identity, juce::String());
    }

    ~UnitOverSerial()
    {
        if (thread != nullptr)
            thread->StopJob (5000);
        thread.reset();
        transport.reset();
        endpoint.reset();
        ::unsetenv ("TK7_EXTRA_SERIAL_PORTS");
    }

    /** Asks the unit for a parameter's value index, as the editor does, and stores the reply. */
    bool ReadValueIndex (ControlFixture& f, uint16_t effectId, uint16_t paramId)
    {
        DeviceMessage m (3000);
        f.device->codec.m_modelId = tk7sim::unitModel;  // as identification leaves it
        f.device->BuildGenericMessage (m.m_request, 27, effectId, paramId, 0);
        transport->SendMessage (&m);
        juce::MidiMessage reply;
        if (tk7sim::WaitForEnd (m) != MESSAGE_COMPLETE || ! m.GetReply (reply, 0))
            return false;
        f.device->HandleParamIndexReply (reply);
        return true;
    }

    bool ReadAllDefinitions()
    {
        return connected && thread->StartJob (DEVICE_JOB_PARAM_INFO_ALL, 0) && thread->waitForThreadToExit (600000)
               && thread->GetJobResult() == JOB_RESULT_DONE;
    }

    tk7test::TempFolder temp;
    juce::String linkPath = temp.dir.getChildFile ("tk7-unit").getFullPathName();
    tk7sim::SimulatedUnit unit;
    std::unique_ptr<tk7sim::PtyUnit> endpoint;
    std::unique_ptr<MidiProcessing> transport;
    TK7GlobalConfiguration config;
    std::unique_ptr<TK7DeviceManagerThread> thread;
    bool connected = false;
};

/** A value as the unit would report it, so that the pictures show filled fields. */
void ShowSomeValue (ControlFixture& f, ORNEffectParam& c, int n)
{
    const uint16_t position = (uint16_t) ((n * 37 + 20) % 128);
    juce::String text = juce::String ((float) position / 12.7f, 1);
    int32_t value = position;
    if (auto* dropDown = dynamic_cast<ORNPaintedDropDown*> (&c))
    {
        if (dropDown->m_items.isEmpty())
            return;
        const auto* item = dropDown->m_items[n % dropDown->m_items.size()];
        value = item->id;
        text = item->text;
    }
    else if (const auto* def = f.effects.FindParamDefinition (c.m_effectId, c.m_paramId); def != nullptr && def->GetDisplayKind() == 13)
    {
        value = n % 2;
        text = value != 0 ? "ON" : "OFF";
    }
    else if (c.m_effectId == kMidiBlock)
    {
        text = juce::String (position);
    }
    c.ShowValue (value, position, text);
}

void Build (ControlFixture& f, uint16_t effectId, const EffectPage& page, BuiltPage& out, PickerWindow& picker)
{
    out.canvas.setSize (1280, 400);
    const auto* layout = f.layouts.FindPageLayout (page.m_layoutId);
    auto add = [&] (const EditorControlList& list, bool mixer)
    {
        for (auto& e : list)
        {
            if (e->m_controlType == 1)
                continue;
            auto ctrl = f.controls->CreateParameterCtrl (effectId, e.get(), layout, mixer, &picker);
            if (ctrl == nullptr)
            {
                out.failures.push_back (page.m_name + ": no control for " + e->m_label + " type "
                                        + juce::String (e->m_controlType));
                continue;
            }
            out.canvas.addAndMakeVisible (GetControlComponent (ctrl.get()));
            out.controls.push_back (std::move (ctrl));
            out.entries.push_back (e.get());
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
    UnitOverSerial unit (f);
    ASSERT_TRUE (unit.connected);
    // One definition the unit keeps back, as before a read has reached it.
    const uint16_t withheldAmp = (uint16_t) GetFirstEffectIdOfType (10);
    unit.unit.WithState ([&] (tk7sim::UnitState& s) { s.withheldDefinitions.insert ({ withheldAmp, 1 }); });
    ASSERT_TRUE (unit.ReadAllDefinitions());
    EXPECT_EQ (f.effects.FindParamDefinition (withheldAmp, 1), nullptr);
    EXPECT_NE (f.effects.FindParamDefinition (withheldAmp, 2), nullptr);

    // The pitch block's tonic as the unit stores it: A#, so the scale notes count from there.
    ASSERT_TRUE (unit.ReadValueIndex (f, kPitch, 107));

    // The lists built from what the unit sent.
    struct ListCase { uint16_t effect, param; juce::StringArray texts; std::vector<int32_t> ids; };
    const ListCase lists[] = {
        { kReverb, 0, { "Alpha", "Beta", "Gamma" }, { 6, 5, 7 } },             // sorted, ids from the minimum
        { kReverb, 19, { "2", "4", "6", "8" }, { 1, 2, 3, 4 } },                // raw range times the multiplier
        { kMultiDelay, 59, { "1", "2", "3", "4" }, { 0, 1, 2, 3 } },
        { kModifier, 17, { "All", "Chan A", "Chan B", "Chan C", "Chan D" }, { 0, 1, 2, 3, 4 } },
        { kPitch, 76, { "Tempo 3", "Tempo 4", "Tempo 5", "Tempo 6" }, { 2, 3, 4, 5 } },
        // From -12 to 12 around A#: negative sums drop out (below -10), then A# at 0.
        { kPitch, 64, { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B", "C", "C#", "D", "D#", "E", "F",
                        "F#", "G", "G#", "A", "A#" }, { -10, -9, -8, -7, -6, -5, -4, -3, -2, -1, 0, 1, 2, 3, 4, 5, 6, 7, 8,
                        9, 10, 11, 12 } },
    };
    for (auto& l : lists)
    {
        juce::StringArray names, texts;
        juce::Array<int32_t> ids;
        juce::Array<bool> flags;
        EXPECT_TRUE (f.controls->GetParameterValueList (l.effect, l.param, names, texts, ids, flags)) << l.effect << "/" << l.param;
        EXPECT_EQ (texts, l.texts) << l.effect << "/" << l.param;
        EXPECT_EQ (std::vector<int32_t> (ids.begin(), ids.end()), l.ids) << l.effect << "/" << l.param;
    }

    PickerWindow picker (1280, 932, "PickerWindow", &f.skin, &f.config, nullptr);
    auto archive = ResourceArchive::OpenEditorArchive();
    ASSERT_NE (archive, nullptr);
    LoadStartupLayouts (f.layouts, *archive);
    ASSERT_FALSE (f.layouts.GetLayouts().empty());

    // The plot each block's page shows: its template, the curves it asks the unit for, whether
    // it draws only the points the unit counts, and whether one count serves all its curves.
    struct Plot
    {
        juce::String layout, page, type;
        std::vector<int> curves;
        bool oscilloscope = false, sharedCount = false;
        bool operator== (const Plot& o) const
        {
            return layout == o.layout && page == o.page && type == o.type && curves == o.curves
                   && oscilloscope == o.oscilloscope && sharedCount == o.sharedCount;
        }
    };
    const std::vector<Plot> expectedPlots {
        { "Controllers", "LFO 1", "graph_lfo", { 0 } },          { "Controllers", "LFO 2", "graph_lfo", { 1 } },
        { "Controllers", "ADSR 1", "graph_adsr", { 2 } },        { "Controllers", "ADSR 2", "graph_adsr", { 3 } },
        { "Compressor", "Main", "graph_comp_studio", { 0 } },    { "GraphicEQ", "Main", "graph_eq", { 0 } },
        { "ParametricEQ", "Main", "graph_peq", { 0 } },          { "ParametricEQ", "Bands 4-5", "graph_peq", { 0 } },
        { "Cab", "IR", "graph_cab", { 0, 1 } },                  { "Reverb", "EQ", "graph_reverb", { 0 } },
        { "MultiDelay", "Main", "graph_megatap", { 0 }, false, true },
        { "Chorus", "Main", "graph_lfo", { 0 } },                { "Flanger", "Main", "graph_lfo", { 0 } },
        { "Phaser", "Main", "graph_phaser", { 0 } },             { "Tremolo", "Main", "graph_trem", { 0 } },
        { "Filter", "Main", "graph_filter", { 0 }, false, true }, { "MegaTap", "Main", "graph_megatap", { 0 }, false, true },
        { "Looper", "Main", "graph_looper", { 0 }, true },       { "EQMatch", "Main", "graph_eqMatch", { 0, 1, 2 } },
        { "RTA", "Main", "graph_rta", { 0 } },                   { "Modifier", "Modifier", "graph_modifier", { 0 } },
    };
    std::vector<Plot> plots;
    std::vector<std::pair<juce::String, juce::String>> looperMeters; // page and template of meters bound to the loop's level

    int pages = 0, built = 0, withDefinition = 0, dropDowns = 0, withoutDefinition = 0;
    std::map<int, int> stepModes, withModifier;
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
                Build (f, effectId, *page, *p, picker);
                ++pages;
                for (auto& failure : p->failures)
                    ADD_FAILURE() << layout->m_name << " " << failure;
                for (size_t k = 0; k < p->controls.size(); ++k)
                    if (auto* graph = dynamic_cast<Z7GraphCtrl*> (GetControlComponent (p->controls[k].get())))
                    {
                        Plot plot { layout->m_name, page->m_name, TypeName (*p->entries[k]), {}, graph->m_style.graphOScope,
                                    graph->m_sharedPointCount };
                        for (int curve = 0; curve < 4; ++curve)
                            if (graph->m_slots[(size_t) curve].enabled)
                                plot.curves.push_back (curve);
                        plots.push_back (plot);
                    }
                    else if (dynamic_cast<Z7MeterCtrl*> (GetControlComponent (p->controls[k].get())) != nullptr
                             && layout->m_name == "Looper" && p->controls[k]->m_paramId == 22)
                        looperMeters.push_back ({ page->m_name, TypeName (*p->entries[k]) });
                for (auto& c : p->controls)
                {
                    auto* comp = GetControlComponent (c.get());
                    ++built;
                    const bool hasDefinition = c->m_paramId != 0xFFFF && f.effects.FindParamDefinition (c->m_effectId, c->m_paramId) != nullptr;
                    if (hasDefinition)
                        ++withDefinition;
                    // Every parameter the unit has and a full read asks for reaches its control
                    // with its definition (the withheld one aside).
                    const int32_t type = EffectIdToTypeIndex (c->m_effectId);
                    tk7sim::ParamDescription described;
                    const bool unitParameter = c->m_paramId < 0xFF00 && c->m_effectId != 0
                                               && tk7sim::DescribeParam (type, c->m_paramId, described)
                                               && unit.thread->NeedsParameter (type, c->m_paramId);
                    if (unitParameter && ! hasDefinition && ! (c->m_effectId == withheldAmp && c->m_paramId == 1))
                        ADD_FAILURE() << layout->m_name << "/" << page->m_name << ": " << comp->getName() << " ("
                                      << c->m_effectId << "/" << c->m_paramId << ") has no definition";
                    // Every drop-down of a parameter the unit defines gets its list, and a picker.
                    if (auto* dropDown = dynamic_cast<Z7DropDownCtrl*> (comp))
                    {
                        ++dropDowns;
                        if (hasDefinition)
                        {
                            EXPECT_FALSE (dropDown->m_items.isEmpty())
                                << layout->m_name << "/" << page->m_name << ": " << comp->getName() << " has no value list ("
                                << c->m_effectId << "/" << c->m_paramId << " kind " << c->m_displayType << ")";
                            EXPECT_EQ (dropDown->m_picker, &picker) << comp->getName();
                        }
                        else if (! (c->m_effectId == withheldAmp && c->m_paramId == 1))
                        {
                            ++withoutDefinition;
                        }
                    }
                    ++stepModes[c->m_stepMode];
                    withModifier[c->m_hasModifier ? 1 : 0]++;
                    ShowSomeValue (f, *c, built);
                    EXPECT_NE (c->m_paramId == 0xFFFF && comp->isVisible() && dynamic_cast<juce::Label*> (comp) == nullptr
                                   && dynamic_cast<Z7GraphCtrl*> (comp) == nullptr, // a graph is bound only to be found
                               true)
                        << layout->m_name << "/" << page->m_name << ": " << comp->getName() << " is not bound";
                    // The dialogs' grids (modifier, sequencer) and the foot-controller editor lay out
                    // windows of their own.
                    if (page->m_layoutId < 13 && layout->m_name != "FootController")
                    {
                    EXPECT_TRUE (pageArea.contains (comp->getBounds()))
                        << layout->m_name << "/" << page->m_name << ": " << comp->getName() << " at "
                        << comp->getBounds().toString() << " leaves the page (layout " << page->m_layoutId << ")";
                    }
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
                const bool plotted = std::any_of (p->controls.begin(), p->controls.end(), [] (auto& c) {
                    return dynamic_cast<Z7GraphCtrl*> (GetControlComponent (c.get())) != nullptr;
                });
                if ((layout->m_name == "Cab" || layout->m_name == "IRPlayer") && page->m_name == "IR")
                    shots[layout->m_name + "_IR"] = std::move (p);
                else if (plotted)
                    shots[layout->m_name + "_" + page->m_name.retainCharacters ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789")]
                        = std::move (p);
                else if (shots.count (layout->m_name) == 0
                         && (layout->m_name == "Amp" || layout->m_name == "Compressor" || layout->m_name == "GraphicEQ"
                             || layout->m_name == "Looper" || layout->m_name == "MidiBlock" || layout->m_name == "PresetPB"))
                    shots[layout->m_name] = std::move (p);
            }
    }
    EXPECT_GT (pages, 100);
    EXPECT_GT (built, 1000);
    // The unit's definitions reached the controls: most bound controls have one and a range.
    EXPECT_GT (withDefinition, built / 2);
    EXPECT_GT (dropDowns, 200);
    // Fine and large steps, with and without a modifier, all occur.
    EXPECT_GT (stepModes[1], 100);
    EXPECT_GT (stepModes[2], 100);
    EXPECT_GT (withModifier[1], 100);
    EXPECT_GT (withModifier[0], 100);
    // Drop-downs of the editor's own entries (no unit parameter) are the only ones without a list.
    EXPECT_LT (withoutDefinition, dropDowns / 10);

    // Every block whose sound has a picture shows it where its parameters are; the Cab's IR
    // page plots both cabs (the one a mute leaves out among them), the looper draws what it
    // counts, and its input level runs across its page under the loop.
    for (auto& want : expectedPlots)
        EXPECT_EQ (std::count (plots.begin(), plots.end(), want), 1)
            << want.layout << "/" << want.page << ": no " << want.type << " of the expected curves";
    EXPECT_EQ (plots.size(), expectedPlots.size());
    EXPECT_EQ (looperMeters, (std::vector<std::pair<juce::String, juce::String>> { { "Main", "meterRelHorzNoReadout" } }));

    // The cab pages show the simulated unit's user cabs: a standard and a Finepoint one.
    const char* const userCabs[] = { "Green Back 412", "Fine Vintage", "Long Hall" };
    for (int slot = 0; slot < 3; ++slot)
    {
        f.effects.AddParamValueName (62, 0xFFF3, userCabs[slot]);
        f.effects.AddCabinetParamValue (0xFFF3, slot);
    }
    EXPECT_EQ (shots.count ("Cab_IR"), 1u);
    EXPECT_EQ (shots.count ("IRPlayer_IR"), 1u);
    for (auto& [name, page] : shots)
    {
        if (! name.endsWith ("_IR"))
            continue;
        int slot = 0;
        for (auto& c : page->controls)
        {
            auto* comp = GetControlComponent (c.get());
            if (auto* label = dynamic_cast<CabNameLabel*> (comp))
            {
                label->m_bank = 2;
                label->m_cabNumber = slot++;
                label->m_colourByResolution = true;
                label->UpdateCabName();
            }
            else if (auto* number = dynamic_cast<CabNumReadout*> (comp))
                number->ShowValue (0, 0, juce::String (slot));
            else if (auto* pad = dynamic_cast<VarioboxControl*> (comp))
            {
                pad->ShowUnitValue (pad->m_paramId, 0.35f);
                pad->ShowUnitValue ((uint16_t) pad->m_altValue, 0.6f);
            }
        }
    }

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
