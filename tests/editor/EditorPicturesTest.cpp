// The editor as the user sees it, filled from the simulated unit on a
// loopback port: the overview and the amplifier, cabinet, graphic EQ and
// Global pages, the cabinet's IR page with its cab headers and microphone
// markers, the IR Player's IR page, and every page with a graph, its curves
// drawn from the unit's.
#include "EditorTestSupport.h"

#include "controls/cab/CabNameLabel.h"
#include "controls/cab/CabNumReadout.h"
#include "controls/cab/VarioboxControl.h"
#include "controls/widgets/Z7GraphCtrl.h"
#include "controls/widgets/Z7ToggleCtrl.h"
#include "device/CabBanks.h"
#include "editor/ParamBatchSetter.h"
#include "sim/LoopbackUnit.h"
#include "sim/SimulatedUnit.h"
#include "support/PeerMouse.h"
#include "support/EditorLook.h"
#include "support/Screenshot.h"
#include "widgets/ORNLabelComponent.h"
#include "widgets/ORNRotaryKnob.h"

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
        fixture->SetLayout ({ { 0, 37 }, { 4, 58 }, { 8, 62 }, { 12, 50 }, { 16, 195 }, { 44, 42 } }, 4, 1, 41);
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

    /** Shows a block with the unit's definitions and lets the editor poll until its values are in;
        `entries` then sets the values of its lists and switches the test looks at. */
    void Show (uint16_t effectId, const std::function<void (tk7sim::UnitState&)>& entries = {})
    {
        fixture->DefineBlock (effectId);
        // Values of the unit's own, spread over their ranges; the cabs played are the test's.
        unit.WithState ([&] (tk7sim::UnitState& s) {
            const auto type = EffectIdToTypeIndex (effectId);
            const auto* info = GetEffectTypeInfo (type);
            tk7sim::ParamDescription cab;
            for (int p = 0; info != nullptr && p < juce::jmin (400, info->paramCount); ++p)
                if (! tk7sim::DescribeCabSelection (type, p, cab))
                    s.parameters[{ effectId, (uint32_t) p }] = (float) ((p * 37 + effectId) % 97) / 96.0f;
            if (entries)
                entries (s);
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

/** The page's control of the parameter, or the header's type drop-down. */
juce::Component* ControlOf (EffectEditorContent& e, uint16_t paramId)
{
    if (e.m_typeDropDown != nullptr && e.m_typeDropDown->m_paramId == paramId)
        return e.m_typeDropDown.get();
    for (auto& c : e.m_controls)
        if (c->m_paramId == paramId)
            return GetControlComponent (c.get());
    return nullptr;
}

/** Every visible child lies inside the editor. */
void ExpectInside (juce::Component& editor, const juce::String& what)
{
    for (auto* c : editor.getChildren())
        if (c->isVisible() && c->getWidth() > 0)
        {
            EXPECT_TRUE (editor.getLocalBounds().contains (c->getBounds())) << what << ": " << c->getName() << " " << c->getBounds().toString();
        }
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

    // The amp plays Ironwood 100 with Bright on and Boost off, bypasses to Mute FX Out and
    // boosts with the second type: entries read with their texts and as indices.
    const auto ampEntries = [] (tk7sim::UnitState& s) {
        s.parameters[{ 58, 6 }] = 4.0f;
        s.parameters[{ 58, 3 }] = 1.0f;
        s.parameters[{ 58, 125 }] = 1.0f;
        s.parameters[{ 58, 41 }] = 1.0f;
        s.parameters[{ 58, 42 }] = 0.0f;
    };
    struct Page { uint16_t id; const char* name; };
    for (auto page : { Page { 58, "effect_editor_amp" }, Page { 62, "effect_editor_cab" }, Page { 50, "effect_editor_geq" },
                       Page { 1, "effect_editor_global" } })
    {
        live.Show (page.id, page.id == 58 ? ampEntries : std::function<void (tk7sim::UnitState&)> {});
        EXPECT_TRUE (e.m_pageShown) << page.name;
        EXPECT_FALSE (e.m_controls.empty()) << page.name;
        int withText = 0;
        for (auto& c : e.m_controls)
            withText += c->m_valueText.isNotEmpty() ? 1 : 0;
        EXPECT_GT (withText, 0) << page.name << ": no value reached the page";
        tk7test::SaveScreenshot (e, page.name, 1.0f, juce::Colour (0xff2a2a2a));
        ExpectInside (e, page.name);
        if (page.id != 58)
            continue;
        struct Shown { uint16_t param; const char* text; };
        for (auto shown : { Shown { 6, "Ironwood 100" }, Shown { 3, "Mute FX Out" }, Shown { 125, "Boost Type 2" } })
        {
            auto* dropDown = dynamic_cast<ORNPaintedDropDown*> (ControlOf (e, shown.param));
            ASSERT_NE (dropDown, nullptr) << shown.param;
            EXPECT_EQ (dropDown->m_valueLabel->getText(), shown.text) << shown.param;
        }
        auto* bright = dynamic_cast<Z7ToggleCtrl*> (ControlOf (e, 41));
        auto* boost = dynamic_cast<Z7ToggleCtrl*> (ControlOf (e, 42));
        ASSERT_NE (bright, nullptr);
        ASSERT_NE (boost, nullptr);
        EXPECT_TRUE (bright->GetToggleState());
        EXPECT_FALSE (boost->GetToggleState());
    }

    // The Cab's IR page: cab 1 plays user cab 2, a Finepoint IR, and cab 2 factory cab 12;
    // each microphone marker stands where the unit's two values put it.
    live.unit.WithState ([] (tk7sim::UnitState& s) {
        tk7sim::SeedCabResolutions (s);
        s.cabNames[CabIdOf (CabBankFactory1, 11)] = "Brit 4x12 Dyn 57";
        s.parameters[{ 62, 0 }] = (float) CabBankUser;
        s.parameters[{ 62, 4 }] = 1.0f;
        s.parameters[{ 62, 1 }] = (float) CabBankFactory1;
        s.parameters[{ 62, 5 }] = 11.0f;
        return 0;
    });
    editortest::ReadCabNamesFromUnit (live.unit, live.fixture->effects, live.fixture->dm());
    // Neither cab muted or soloed; the block splits its input, left to cab 1 and right to cab 2.
    const auto irEntries = [] (tk7sim::UnitState& s) {
        s.parameters[{ 62, 24 }] = 0.0f;
        s.parameters[{ 62, 25 }] = 0.0f;
        s.parameters[{ 62, 42 }] = 0.0f;
    };
    live.Show (62, irEntries);
    auto* irTab = e.m_tabs[7].label.get();
    ASSERT_EQ (irTab->getText(), "IR");
    irTab->NotifyListeners (kNotifyFocus, true, 0);
    live.Show (62, irEntries);
    const auto picture = tk7test::SaveScreenshot (e, "effect_editor_cab_ir", 1.0f, juce::Colour (0xff2a2a2a));
    ExpectInside (e, "effect_editor_cab_ir");
    int pads = 0;
    for (auto& c : e.m_controls)
        if (auto* pad = dynamic_cast<VarioboxControl*> (GetControlComponent (c.get())))
        {
            ++pads;
            const auto unitValue = [&] (int p) { return (float) ((p * 37 + 62) % 97) / 96.0f; };
            const auto& t = pad->m_travel;
            const juce::Point<int> expected { juce::roundToInt (unitValue (c->m_paramId) * (float) t.getWidth()) + t.getX(),
                                              juce::roundToInt (unitValue (c->m_altValue) * (float) t.getHeight()) + t.getY() };
            EXPECT_EQ (pad->GetMarkerCentre(), expected) << c->m_paramId;
            // The marker's dot is drawn there, in the marker's colour, over the speaker.
            const auto dot = e.getLocalPoint (pad, expected);
            EXPECT_EQ (picture.getPixelAt (dot.x, dot.y).getARGB(), live.fixture->controls->GetVarioboxStyle().color.getARGB())
                << c->m_paramId;
        }
    EXPECT_EQ (pads, 2);

    // Each cab's header: its input's label, the picker button and its mute and solo buttons,
    // side by side above its name and number, none covering another.
    struct Header { uint16_t label, picker, mute, solo, name, number; const char* text; };
    for (auto h : { Header { 0xFF04, 0xFF00, 0xFF06, 0xFF08, 0xFF02, 4, "CAB 1L" }, Header { 0xFF05, 0xFF01, 0xFF07, 0xFF09, 0xFF03, 5, "CAB 2R" } })
    {
        SCOPED_TRACE (h.text);
        std::vector<juce::Component*> row;
        for (auto id : { h.label, h.picker, h.mute, h.solo })
        {
            row.push_back (ControlOf (e, id));
            ASSERT_NE (row.back(), nullptr) << id;
            EXPECT_TRUE (row.back()->isVisible()) << id;
            EXPECT_EQ (row.back()->getAlpha(), 1.0f) << id;
        }
        EXPECT_EQ (dynamic_cast<ORNLabelComponent*> (row[0])->getText(), h.text);
        for (size_t i = 1; i < row.size(); ++i)
        {
            EXPECT_LT (row[i - 1]->getRight(), row[i]->getX()) << i;
            EXPECT_EQ (row[i - 1]->getBounds().getCentreY(), row[i]->getBounds().getCentreY()) << i;
        }
        for (auto* c : row)
        {
            EXPECT_LT (c->getBottom(), ControlOf (e, h.name)->getY());
            EXPECT_LE (c->getRight(), ControlOf (e, h.number)->getRight());
        }
    }

    // Each readout shows its cab's number counted from 1, each label the unit's name of
    // that cab, coloured and explained by its resolution, and drawn in that colour.
    struct Slot { uint16_t number, name; const char* shown; const char* cabName; juce::uint32 colour; const char* tip; };
    const Slot slots[] { { 4, 0xFF02, "2", "Fine Vintage", 0xFF9361E6, "Finepoint (tm)" },
                         { 5, 0xFF03, "12", "Brit 4x12 Dyn 57", 0xFF008000, "" } };
    for (const auto& slot : slots)
    {
        SCOPED_TRACE (slot.cabName);
        CabNumReadout* readout = nullptr;
        CabNameLabel* label = nullptr;
        for (auto& c : e.m_controls)
        {
            if (auto* r = dynamic_cast<CabNumReadout*> (GetControlComponent (c.get())); r != nullptr && c->m_paramId == slot.number)
                readout = r;
            if (auto* l = dynamic_cast<CabNameLabel*> (GetControlComponent (c.get())); l != nullptr && c->m_paramId == slot.name)
                label = l;
        }
        ASSERT_NE (readout, nullptr);
        ASSERT_NE (label, nullptr);
        juce::String shown;
        readout->GetValueText (shown);
        EXPECT_EQ (shown, slot.shown);
        EXPECT_EQ (label->getText(), slot.cabName);
        EXPECT_EQ (label->findColour (juce::Label::textColourId).getARGB(), slot.colour);
        EXPECT_EQ (label->getTooltip(), slot.tip);
        int drawn = 0;
        const auto area = e.getLocalArea (label, label->getLocalBounds());
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto px = picture.getPixelAt (x, y);
                const auto want = juce::Colour (slot.colour);
                drawn += std::abs (px.getRed() - want.getRed()) + std::abs (px.getGreen() - want.getGreen())
                                 + std::abs (px.getBlue() - want.getBlue()) < 60 ? 1 : 0;
            }
        EXPECT_GT (drawn, 20) << "the name is not drawn in its colour";
    }

    // The IR Player's IR page: its picker button in the header, level with the caption.
    live.Show (195);
    auto* irPlayerTab = e.m_tabs[1].label.get();
    ASSERT_EQ (irPlayerTab->getText(), "IR");
    irPlayerTab->NotifyListeners (kNotifyFocus, true, 0);
    live.Show (195);
    tk7test::SaveScreenshot (e, "effect_editor_irplayer_ir", 1.0f, juce::Colour (0xff2a2a2a));
    ExpectInside (e, "effect_editor_irplayer_ir");
    auto* irPicker = ControlOf (e, 21);
    ASSERT_NE (irPicker, nullptr);
    EXPECT_LT (irPicker->getBottom(), ControlOf (e, 23)->getY());
    EXPECT_EQ (irPicker->getRight(), ControlOf (e, 1)->getRight());
}

TEST (EditorPictures, EveryPageWithAGraphDrawsTheUnitsCurves)
{
    LiveEditor live;
    ASSERT_TRUE (live.connected);
    auto& f = *live.fixture;
    auto& e = *f.editor;
    struct Page { uint16_t id; int tab; const char* name; };
    const Page pages[] {
        { 2, 0, "controllers_lfo1" },   { 2, 3, "controllers_adsr2" }, { 46, 0, "compressor" },   { 50, 0, "geq" },
        { 54, 0, "peq" },               { 54, 1, "peq_bands45" },      { 62, 7, "cab_ir" },       { 66, 3, "reverb_eq" },
        { 74, 0, "multidelay" },        { 78, 0, "chorus" },           { 82, 0, "flanger" },      { 90, 0, "phaser" },
        { 106, 0, "tremolo" },          { 114, 0, "filter" },          { 138, 0, "megatap" },     { 166, 0, "looper" },
        { 170, 0, "eqmatch" },          { 174, 0, "rta" },
    };
    std::vector<std::pair<int, uint16_t>> cells;
    for (auto& p : pages)
        if (p.id >= 46 && std::none_of (cells.begin(), cells.end(), [&] (auto& c) { return c.second == p.id; }))
            cells.push_back ({ (int) cells.size(), p.id });
    f.SetLayout (cells, 1, 0, 41);
    e.setBounds (0, 0, 1280, 414);
    e.setVisible (true);
    e.addToDesktop (0);
    auto click = [&] (juce::Component& part) {
        auto* peer = e.getPeer();
        ASSERT_NE (peer, nullptr);
        const auto at = e.getLocalPoint (&part, part.getLocalBounds().getCentre()).toFloat();
        for (auto mods : { juce::ModifierKeys(), juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), juce::ModifierKeys() })
        {
            tk7test::SendPeerMouse (*peer, at, mods);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
        }
    };
    // The loop plays between its trims, recorded whole.
    const auto loop = [] (tk7sim::UnitState& s) {
        s.parameters[{ 166, 16 }] = 0.1f;
        s.parameters[{ 166, 17 }] = 0.85f;
        s.parameters[{ 166, 8 }] = 0.0f;
    };
    for (auto& page : pages)
    {
        SCOPED_TRACE (page.name);
        live.Show (page.id, page.id == 166 ? loop : std::function<void (tk7sim::UnitState&)> {});
        if (page.tab > 0)
        {
            ASSERT_GT (e.m_tabs.size(), (size_t) page.tab);
            auto& tab = *e.m_tabs[(size_t) page.tab].label;
            click (tab);
            ASSERT_NE (e.m_page, nullptr);
            ASSERT_EQ (e.m_page->m_name, tab.getText()) << "the tab's page is not shown";
        }
        Z7GraphCtrl* graph = nullptr;
        for (auto& c : e.m_controls)
            if (graph == nullptr)
                graph = dynamic_cast<Z7GraphCtrl*> (GetControlComponent (c.get()));
        ASSERT_NE (graph, nullptr) << "no graph on the page";
        // Every curve the graph asks for comes in with the unit's points.
        auto curvesIn = [&] {
            for (int k = 0; k < 4; ++k)
                if (graph->m_slots[(size_t) k].enabled
                    && (graph->m_display->m_curves.size() <= k || graph->m_display->m_curves[k]->pointCount == 0))
                    return false;
            return true;
        };
        const auto deadline = juce::Time::getMillisecondCounter() + 10000;
        while (! curvesIn() && juce::Time::getMillisecondCounter() < deadline)
        {
            e.RefreshFromDevice (juce::Time::getMillisecondCounter(), live.link.GetOutstandingRequestCount());
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        }
        ASSERT_TRUE (curvesIn()) << "the unit's curves did not reach the graph";
        const auto picture = tk7test::SaveScreenshot (e, juce::String ("effect_editor_graph_") + page.name, 1.0f, juce::Colour (0xff2a2a2a));
        ExpectInside (e, page.name);
        // Each curve is drawn in its own colour over the graph's panel.
        const auto display = tk7test::AreaIn (e, *graph->m_display);
        for (int k = 0; k < 4; ++k)
            if (graph->m_slots[(size_t) k].enabled && graph->m_display->m_curves[k]->visible)
            {
                EXPECT_GT (tk7test::ShareNear (picture, display, graph->m_display->m_curves[k]->colour, 60), 0.002f)
                    << "curve " << k << " is not drawn";
            }
    }
    e.removeFromDesktop();
}

namespace
{
/** The menu window a pop-up menu opened on the desktop, none when it opened none. */
juce::Component* OpenMenuWindow (juce::PopupMenu menu, juce::Rectangle<int> at)
{
    auto& desktop = juce::Desktop::getInstance();
    juce::Array<juce::Component*> before;
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        before.add (desktop.getComponent (i));
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea (at));
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (! before.contains (desktop.getComponent (i)))
            return desktop.getComponent (i);
    return nullptr;
}
} // namespace

TEST (EditorPictures, TheCabPickerAndTheParameterMenuFilledFromTheSimulatedUnit)
{
    LiveEditor live;
    ASSERT_TRUE (live.connected);
    auto& f = *live.fixture;
    auto& e = *f.editor;
    tk7test::EditorLook look (f.skin);

    // The unit's cab names: a few factory and legacy cabs named, user and scratchpad cabs of every form.
    live.unit.WithState ([] (tk7sim::UnitState& s) {
        const char* factory[] = { "4x12 Brit Green 25", "2x12 Blue Alnico", "1x12 Open Back Jazz", "4x10 Bass Reflex",
                                  "2x15 Tweed Low", "4x12 Recto V30", "1x8 Tiny Practice", "2x12 Boutique Gold" };
        for (int i = 0; i < 8; ++i)
        {
            s.cabNames[i] = factory[i];
            s.cabFlags[i] = i % 3 == 1 ? 0x10u : 0u;
        }
        tk7sim::SeedCabResolutions (s);
        return 0;
    });
    editortest::ReadCabNamesFromUnit (live.unit, f.effects, f.dm());

    PickerWindow picker (1280, 932, "PickerWindow", &f.skin, &f.devices.config, &f.depot);
    e.m_context.picker = &picker;
    live.Show (62);
    // The first cab slot holds factory cab 2.
    for (int channel = 0; channel < 4; ++channel)
        for (auto [param, index] : { std::pair { 0, 0 }, std::pair { 4, 1 } })
        {
            PARAM_VALUE v;
            v.effectId = 62;
            v.paramId = (uint16_t) param;
            v.valueIndex = index;
            f.effects.SetParamValue (channel, v);
        }
    e.ShowCabPicker (0xFF00);
    picker.handleAsyncUpdate();
    ASSERT_TRUE (picker.isVisible());
    EXPECT_TRUE (picker.m_manage->isVisible());
    ASSERT_GT (picker.m_list->GetCellCount(), 8);
    for (auto* child : picker.getChildren())
        if (child->isVisible() && child != picker.m_list.get())
        {
            EXPECT_TRUE (picker.m_dlgBounds.contains (child->getBounds())) << child->getTitle() << " " << child->getName();
        }
    tk7test::SaveScreenshot (picker, "editor_cab_picker");
    e.ClosePopups (false);

    // Opened on a user cab, the picker shows that bank: cabs of every form and the dimmed empty slots.
    f.devices.config.m_defaultAllBanks = false;
    for (int channel = 0; channel < 4; ++channel)
        for (auto [param, index] : { std::pair { 0, 2 }, std::pair { 4, 1 } })
        {
            PARAM_VALUE v;
            v.effectId = 62;
            v.paramId = (uint16_t) param;
            v.valueIndex = index;
            f.effects.SetParamValue (channel, v);
        }
    e.ShowCabPicker (0xFF00);
    picker.handleAsyncUpdate();
    EXPECT_EQ (picker.m_bankDropDown->m_selectedIndex, 2);
    tk7test::SaveScreenshot (picker, "editor_cab_picker_user");

    // Choosing user cab 3 writes bank and cab number into the unit's first cab slot; the picker closes.
    picker.SetResult (PickerWindow::resultChosen, { CabIdOf (2, 2) });
    picker.dispatchPendingMessages();
    EXPECT_FALSE (picker.isVisible());
    auto written = [&] {
        return live.unit.WithState ([] (tk7sim::UnitState& s) {
            return s.parameters[{ 62, 0 }] == 2.0f && s.parameters[{ 62, 4 }] == 2.0f;
        });
    };
    for (int i = 0; i < 100 && ! written(); ++i)
    {
        e.RefreshFromDevice (juce::Time::getMillisecondCounter(), live.link.GetOutstandingRequestCount());
        juce::Thread::sleep (10);
    }
    EXPECT_TRUE (written());
    e.m_context.picker = nullptr;

    // Shift and a pop-up click on the amplifier's first knob: the per-parameter menu, drawn as the user sees it.
    live.Show (58);
    ORNEffectParam* knob = nullptr;
    for (auto& c : e.m_controls)
        if (knob == nullptr && dynamic_cast<ORNRotaryKnob*> (GetControlComponent (c.get())) != nullptr)
            knob = c.get();
    ASSERT_NE (knob, nullptr);
    ParamBatchSetter::modifiers = [] { return juce::ModifierKeys (juce::ModifierKeys::shiftModifier); };
    f.devices.dialogs.menuAnswers.push_back (0);
    e.ShowParameterMenu (knob);
    ParamBatchSetter::modifiers = [] { return juce::ModifierKeys::getCurrentModifiersRealtime(); };
    ASSERT_FALSE (f.devices.dialogs.menus.empty());
    // The menu and its channel submenu, side by side as they open.
    auto& menu = f.devices.dialogs.lastMenu;
    const juce::PopupMenu* channels = nullptr;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().subMenu != nullptr && channels == nullptr)
            channels = it.getItem().subMenu.get();
    ASSERT_NE (channels, nullptr);
    auto* window = OpenMenuWindow (menu, { 200, 200, 1, 1 });
    ASSERT_NE (window, nullptr);
    auto* sub = OpenMenuWindow (*channels, { 200 + window->getWidth(), 200, 1, 1 });
    ASSERT_NE (sub, nullptr);
    EXPECT_GT (sub->getHeight(), window->getHeight()); // the channels and "All Channels..."
    tk7test::SaveGallery ({ window, sub }, { "Shift + pop-up click", "Set In Multiple Presets" }, "editor_parameter_menu", 2, 2.0f);
    juce::PopupMenu::dismissAllActiveMenus();
}
