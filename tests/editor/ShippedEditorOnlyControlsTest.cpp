// The editor-only controls of the shipped effect pages, as the editor builds
// them from the application's layouts and skin, shown with the application's
// picker window in a window of their own and touched through the window's
// peer (mouse and keys), against the simulated unit: the Cab and IR Player
// pickers open from their pages and a choice reaches the unit as bank and
// slot; the cab mute and solo buttons write the mode the press asked for and
// dim the other cab; the cab labels follow the input mode; the amp's Zero EQ
// resets its eight bands once; the Global page's name box renames the unit;
// the MIDI/Remote page's initial values are bars a drag and the keys set;
// and a button taking the focus acts on nothing.
#include "EditorTestSupport.h"

#include "controls/Z7PageLayout.h"
#include "controls/cab/CabNameLabel.h"
#include "controls/cab/CabNumReadout.h"
#include "controls/widgets/Z7DropDownCtrl.h"
#include "controls/widgets/Z7ReadoutCtrl.h"
#include "sim/LoopbackUnit.h"
#include "sim/SimulatedUnit.h"
#include "sim/Waiting.h"
#include "widgets/KorFxReadout.h"
#include "widgets/ORNLabelComponent.h"
#include "widgets/ORNPaintedButton.h"
#include "widgets/ORNSliderBar.h"
#include "widgets/ScrollableListCell.h"
#include "support/PeerMouse.h"
#include "support/Screenshot.h"

using namespace editortest;

namespace
{
constexpr uint16_t kAmp = 58, kCab = 62, kIrPlayer = 195, kGlobal = 1, kControllers = 2, kGeq = 50, kSceneMidi = 190,
                   kPresetPb = 200;
const uint16_t kTenTap = (uint16_t) GetFirstEffectIdOfType (38);
constexpr const char* kPort = "TK7 Editor-Only Controls";

/** The editor and the picker inside a content of the main window's design size, as the main
    content holds them, on the desktop, against the simulated unit on a loopback port. */
struct ShippedPages
{
    ShippedPages()
    {
        unit.WithState ([] (tk7sim::UnitState& s) {
            s.firmwareMajor = 12;
            s.firmwareMinor = 0;
            s.logGeneric = true;
            s.cabNames[CabIdOf (CabBankFactory1, 0)] = "4x12 Brit Green 25";
            s.cabNames[CabIdOf (CabBankFactory1, 1)] = "2x12 Blue Alnico";
            s.cabNames[CabIdOf (CabBankFactory1, 2)] = "1x12 Open Back Jazz";
            s.cabNames[CabIdOf (CabBankFactory1, 3)] = "4x10 Bass Reflex";
            s.cabNames[CabIdOf (CabBankFactory2, 5)] = "2x15 Tweed Low";
            return 0;
        });
        link.RefreshDeviceLists (false, false);
        connected = link.ConnectByNames (kPort, kPort, false);
        f = std::make_unique<EditorFixture> (12, 0, &link);
        LoadPageLayouts (&f->skin, &f->layouts);
        // The main content makes the picker for the editor and holds it among its children.
        picker = std::make_unique<PickerWindow> (1280, 932, "PickerWindow", &f->skin, &f->devices.config, &f->depot);
        picker->m_clock = [this] { return pickerNow; };
        f->picker = picker.get();
        f->Make();
        f->SetLayout ({ { 3, kAmp }, { 4, kCab }, { 5, kIrPlayer }, { 6, kGeq }, { 7, kTenTap }, { 8, kSceneMidi } }, 4, 0);
        f->devices.dm->sysInfoValid = true;
        ReadCabNamesFromUnit (unit, f->effects, f->dm());
        f->editor->SetConnected (true);
        content.setBounds (0, 0, 1280, 932);
        content.addAndMakeVisible (*f->editor);
        content.addChildComponent (*picker);
        content.setVisible (true);
        content.addToDesktop (0);
    }

    ~ShippedPages()
    {
        content.removeFromDesktop();
        content.removeAllChildren();
        f.reset(); // the editor goes before the picker, as in the main content
    }

    /** Shows a block with the unit's definitions and lets the editor poll it. */
    void Show (uint16_t effectId)
    {
        f->DefineBlock (effectId);
        f->editor->ShowBlock (effectId, false);
        TickUntil ([this] { return f->editor->m_pageShown; });
    }

    /** The mouse at a point of the content, the buttons as given, through the window's peer. */
    void Mouse (juce::Point<int> p, juce::ModifierKeys mods)
    {
        auto* peer = content.getPeer();
        ASSERT_NE (peer, nullptr);
        tk7test::SendPeerMouse (*peer, p.toFloat(), mods);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
    }

    /** A click at the centre of a component, a moment after whatever came before. */
    void Click (juce::Component& c)
    {
        pickerNow += 250;
        const auto p = content.getLocalPoint (&c, c.getLocalBounds().getCentre());
        Mouse (p, {});
        Mouse (p, juce::ModifierKeys::leftButtonModifier);
        Mouse (p, {});
    }

    void Key (const juce::KeyPress& key)
    {
        auto* peer = content.getPeer();
        ASSERT_NE (peer, nullptr);
        peer->handleKeyPress (key);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
    }

    void Type (const juce::String& text)
    {
        for (auto c : text)
            Key (juce::KeyPress ((int) c, {}, c));
    }

    /** Clicks the page tab with that text; true once it is the page shown. */
    bool OpenTab (const juce::String& text)
    {
        for (auto& tab : f->editor->m_tabs)
            if (tab.label != nullptr && tab.label->isVisible() && tab.label->getText() == text)
            {
                Click (*tab.label);
                return TickUntil ([&] { return f->editor->m_page != nullptr && tab.page == f->editor->m_page; });
            }
        return false;
    }

    /** The shown page's control of an effect's parameter. */
    ORNEffectParam* Control (uint16_t paramId) const
    {
        for (auto& c : f->editor->m_controls)
            if (c->m_paramId == paramId)
                return c.get();
        return nullptr;
    }
    juce::Component* Widget (uint16_t paramId) const { return GetControlComponent (Control (paramId)); }

    /** Device ticks on the editor's clock, each one's answers in before the next, until the
        condition holds; without dispatch the message loop does not run meanwhile, so what it holds
        (a click) is still waiting. */
    template <typename Condition>
    bool TickUntil (Condition c, bool dispatch = true)
    {
        for (int i = 0; i < 200 && ! c(); ++i)
        {
            f->now += 110;
            pickerNow += 110;
            f->Tick (link.GetOutstandingRequestCount());
            tk7sim::Eventually ([&] { return link.GetOutstandingRequestCount() == 0; }, 2000);
            if (dispatch)
                juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
            f->editor->ProcessReplies();
        }
        return c();
    }

    /** Ticks until the unit has been polled again after what it has logged so far: what the
        editor had to send by then has reached the unit before the poll. */
    bool Settle()
    {
        const auto mark = Log().size();
        return TickUntil ([&] {
            const auto log = Log();
            for (auto i = mark; i < log.size(); ++i)
                if (log[i].subFunction == 26 || log[i].subFunction == 27)
                    return true;
            return false;
        });
    }

    /** Ticks, the message loop held, until the unit has been asked for a parameter of a block
        (anew, after the log's start) and its answer is in. */
    bool AnswerPollWithoutDispatch (uint16_t effect, uint16_t param)
    {
        return TickUntil (
            [&] {
                for (auto& g : Log())
                    if (g.effect == effect && g.parameter == param && (g.subFunction == 26 || g.subFunction == 27))
                        return true;
                return false;
            },
            false);
    }

    std::vector<tk7sim::Generic> Log()
    {
        return unit.WithState ([] (tk7sim::UnitState& s) { return s.genericLog; });
    }
    void ClearLog()
    {
        unit.WithState ([] (tk7sim::UnitState& s) {
            s.genericLog.clear();
            s.functionTwelveLog.clear();
            return 0;
        });
    }
    /** Moves the focus onto a control of the page with Tab (Shift+Tab when it is the first of
        the focus order) from its neighbour in that order; true once it has the focus. */
    bool TabOnto (juce::Component& target)
    {
        std::vector<juce::Component*> order;
        for (auto& c : f->editor->m_controls)
            if (auto* component = GetControlComponent (c.get());
                component != nullptr && component->isShowing() && component->isEnabled() && component->getWantsKeyboardFocus())
                order.push_back (component);
        const auto at = std::find (order.begin(), order.end(), &target);
        if (at == order.end() || order.size() < 2)
            return false;
        const bool first = at == order.begin();
        (first ? *(at + 1) : *(at - 1))->grabKeyboardFocus();
        Key (juce::KeyPress (juce::KeyPress::tabKey, first ? juce::ModifierKeys::shiftModifier : 0, 0));
        return target.hasKeyboardFocus (true);
    }

    /** The writes (sub-function 9) and resets (15) the unit took for a block, in order, as "param=value". */
    std::vector<std::string> Writes (uint16_t effect, uint32_t sub = 9)
    {
        std::vector<std::string> out;
        for (auto& g : Log())
            if (g.effect == effect && g.subFunction == sub)
                out.push_back (std::to_string (g.parameter) + "=" + juce::String (tk7sim::BitsFloat (g.value)).toStdString());
        return out;
    }
    void SetUnit (uint16_t effect, uint16_t param, float value)
    {
        // A change on the unit moves its block's change counter, as the unit's own does.
        unit.WithState ([=] (tk7sim::UnitState& s) {
            s.parameters[{ effect, param }] = value;
            s.panels.Changed (effect);
            return 0;
        });
    }

    /** The picker's first cell that shows a named cab other than the current one. */
    ScrollableListCell* ANamedCell (int current) const
    {
        for (int i = 0; i < picker->m_list->GetCellCount(); ++i)
            if (auto* cell = picker->m_list->GetCell (i);
                cell != nullptr && cell->isShowing() && cell->HasText() && cell->m_item.id != current
                && cell->m_item.name != "<EMPTY>" && cell->m_item.name.isNotEmpty())
                return cell;
        return nullptr;
    }

    tk7sim::SimulatedUnit unit;
    tk7sim::LoopbackUnit endpoint { unit, kPort };
    MidiProcessing link;
    bool connected = false;
    std::unique_ptr<EditorFixture> f;
    std::unique_ptr<PickerWindow> picker;
    juce::uint32 pickerNow = 5000000;
    juce::Component content;
};
} // namespace

TEST (ShippedEditorOnlyControls, EachCabAndTheIrPlayerOpenThePickerFromTheirPageAndAChoiceReachesTheUnit)
{
    ShippedPages pages;
    ASSERT_TRUE (pages.connected);
    struct Case { uint16_t effect; const char* tab; uint16_t pickerParam, bank, slot; bool manage; };
    for (auto c : { Case { kCab, "IR", 0xFF00, 0, 4, true }, Case { kCab, "IR", 0xFF01, 1, 5, true },
                    Case { kIrPlayer, "IR", 21, 0, 1, false } })
    {
        SCOPED_TRACE (c.pickerParam);
        pages.Show (c.effect);
        ASSERT_TRUE (pages.OpenTab (c.tab));
        auto* button = dynamic_cast<ORNPaintedButton*> (pages.Widget (c.pickerParam));
        ASSERT_NE (button, nullptr) << "no picker button on the page";
        EXPECT_TRUE (button->isShowing());

        // The press opens the cab picker over the page: every bank, the cab lists of the unit.
        pages.Click (*button);
        ASSERT_TRUE (pages.TickUntil ([&] { return pages.picker->isVisible() && pages.ANamedCell (-1) != nullptr; }));
        EXPECT_EQ (pages.f->editor->m_cabPickerParam, c.pickerParam);
        EXPECT_EQ (pages.picker->m_manage->isVisible(), c.manage);
        EXPECT_EQ (pages.picker->m_banks.size(), 5);

        // A click on a named cab: the unit is told its bank, then its slot, in the slot's pair.
        const int current = pages.f->editor->GetCabPickerValue();
        auto* cell = pages.ANamedCell (current);
        ASSERT_NE (cell, nullptr);
        const int chosen = cell->m_item.id;
        pages.ClearLog();
        pages.Click (*cell);
        const std::vector<std::string> expected { std::to_string (c.bank) + "=" + std::to_string (chosen >> 10),
                                                  std::to_string (c.slot) + "=" + std::to_string (chosen & 0x3FF) };
        EXPECT_TRUE (pages.TickUntil ([&] { return pages.Writes (c.effect) == expected; }))
            << ::testing::PrintToString (pages.Writes (c.effect));
        EXPECT_FALSE (pages.picker->isVisible());
    }
}

TEST (ShippedEditorOnlyControls, TheClickedCabIsChosenWhenThePagesPollAnswersBeforeTheClickReachesThePicker)
{
    ShippedPages pages;
    ASSERT_TRUE (pages.connected);
    pages.Show (kCab);
    ASSERT_TRUE (pages.OpenTab ("IR"));
    // The page knows which cab the slot plays before the picker opens on it.
    auto* number = dynamic_cast<CabNumReadout*> (pages.Widget (4));
    ASSERT_NE (number, nullptr);
    ASSERT_TRUE (pages.TickUntil ([&] {
        juce::String shown;
        number->GetValueText (shown);
        return shown.isNotEmpty();
    }));
    ASSERT_TRUE (pages.Settle());
    auto* browse = pages.Widget (0xFF00);
    ASSERT_NE (browse, nullptr);
    pages.Click (*browse);
    ASSERT_TRUE (pages.TickUntil ([&] { return pages.picker->isVisible() && pages.ANamedCell (-1) != nullptr; }));
    const int current = pages.f->editor->GetCabPickerValue();
    ASSERT_GE (current, 0);
    ASSERT_EQ (pages.picker->m_currentValue, current);
    auto* cell = pages.ANamedCell (current);
    ASSERT_NE (cell, nullptr);
    const int chosen = cell->m_item.id;
    pages.ClearLog();

    // The press on a cab; before the message loop hands the click to the picker, the page's poll
    // of the slot's cab number (the block changed on the unit meanwhile) comes back with the value
    // the unit still has.
    pages.pickerNow += 250;
    pages.unit.WithState ([] (tk7sim::UnitState& s) {
        s.panels.Changed (kCab);
        return 0;
    });
    const auto at = pages.content.getLocalPoint (cell, cell->getLocalBounds().getCentre()).toFloat();
    pages.Mouse (at.roundToInt(), {});
    auto* peer = pages.content.getPeer();
    ASSERT_NE (peer, nullptr);
    tk7test::SendPeerMouse (*peer, at, juce::ModifierKeys::leftButtonModifier);
    ASSERT_TRUE (pages.AnswerPollWithoutDispatch (kCab, 4)) << "the page did not poll the slot's cab";
    pages.Mouse (at.roundToInt(), {});

    // The pressed cab, not the slot's own, reaches the unit.
    const std::vector<std::string> expected { "0=" + std::to_string (chosen >> 10), "4=" + std::to_string (chosen & 0x3FF) };
    EXPECT_TRUE (pages.TickUntil ([&] { return pages.Writes (kCab) == expected; })) << ::testing::PrintToString (pages.Writes (kCab));
    EXPECT_FALSE (pages.picker->isVisible());
}

TEST (ShippedEditorOnlyControls, MuteAndSoloWriteTheModeThePressAskedForAndDimTheOtherCab)
{
    ShippedPages pages;
    ASSERT_TRUE (pages.connected);
    pages.SetUnit (kCab, 24, 0.0f);
    pages.SetUnit (kCab, 25, 0.0f);
    pages.Show (kCab);
    ASSERT_TRUE (pages.OpenTab ("IR"));
    auto* mute1 = dynamic_cast<ORNPaintedButton*> (pages.Widget (0xFF06));
    auto* solo1 = dynamic_cast<ORNPaintedButton*> (pages.Widget (0xFF08));
    auto* mute2 = dynamic_cast<ORNPaintedButton*> (pages.Widget (0xFF07));
    auto* solo2 = dynamic_cast<ORNPaintedButton*> (pages.Widget (0xFF09));
    ASSERT_TRUE (mute1 != nullptr && solo1 != nullptr && mute2 != nullptr && solo2 != nullptr);
    // What dims with each cab: its name, its number and its microphone.
    const auto alphaOf = [&] (int cab) {
        std::vector<float> out;
        for (uint16_t p : { (uint16_t) (0xFF02 + cab), (uint16_t) (4 + cab), (uint16_t) (93 + cab) })
            out.push_back (pages.Widget (p)->getAlpha());
        return out;
    };
    const std::vector<float> opaque (3, 1.0f), dimmed (3, 128.0f / 255.0f);
    ASSERT_TRUE (pages.TickUntil ([&] { return alphaOf (0) == opaque && alphaOf (1) == opaque; }));

    // Each press writes the mode it asks for; the button lights once the unit has it.
    struct Step
    {
        const char* what;
        ORNPaintedButton* button;
        const char* written;
        std::vector<bool> lit; // M1, S1, M2, S2
        std::vector<float> cab1, cab2;
    };
    const Step steps[] {
        { "mute cab 1", mute1, "24=1", { true, false, false, false }, dimmed, opaque },
        { "unmute cab 1", mute1, "24=0", { false, false, false, false }, opaque, opaque },
        { "solo cab 2", solo2, "25=2", { false, false, false, true }, dimmed, opaque },
        { "solo cab 1 too", solo1, "24=2", { false, true, false, true }, opaque, opaque },
        { "mute cab 1 over its solo", mute1, "24=1", { true, false, false, true }, dimmed, opaque },
        { "unsolo cab 2", solo2, "25=0", { true, false, false, false }, dimmed, opaque },
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        pages.ClearLog();
        pages.Click (*step.button);
        EXPECT_TRUE (pages.TickUntil ([&] { return pages.Writes (kCab) == std::vector<std::string> { step.written }; }))
            << ::testing::PrintToString (pages.Writes (kCab));
        const auto lit = [&] {
            return std::vector<bool> { mute1->getToggleState(), solo1->getToggleState(), mute2->getToggleState(),
                                       solo2->getToggleState() };
        };
        EXPECT_TRUE (pages.TickUntil ([&] { return lit() == step.lit && alphaOf (0) == step.cab1 && alphaOf (1) == step.cab2; }))
            << ::testing::PrintToString (lit()) << " " << ::testing::PrintToString (alphaOf (0)) << " "
            << ::testing::PrintToString (alphaOf (1));
    }
}

TEST (ShippedEditorOnlyControls, TheCabLabelsNameTheInputsOfTheInputMode)
{
    ShippedPages pages;
    ASSERT_TRUE (pages.connected);
    pages.Show (kCab);
    ASSERT_TRUE (pages.OpenTab ("IR"));
    auto* label1 = dynamic_cast<ORNLabelComponent*> (pages.Widget (0xFF04));
    auto* label2 = dynamic_cast<ORNLabelComponent*> (pages.Widget (0xFF05));
    ASSERT_TRUE (label1 != nullptr && label2 != nullptr);
    for (auto [mode, first, second] : { std::tuple { 0.0f, "CAB 1L", "CAB 2R" }, std::tuple { 1.0f, "CAB 1", "CAB 2" },
                                        std::tuple { 0.0f, "CAB 1L", "CAB 2R" } })
    {
        pages.SetUnit (kCab, 42, mode);
        EXPECT_TRUE (pages.TickUntil ([&] { return label1->getText() == first && label2->getText() == second; }))
            << label1->getText() << ", " << label2->getText();
        // Fitted to its text: all of it shows, and nothing of the buttons beside it is covered.
        const auto font = label1->getFont();
        EXPECT_GE (label1->getWidth(), juce::roundToInt (font.getStringWidthFloat (first)));
        EXPECT_LT (label1->getRight(), pages.Widget (0xFF00)->getX());
    }
}

TEST (ShippedEditorOnlyControls, ZeroEqOnTheAmpsEqPageResetsTheEightBandsOnceInOrder)
{
    ShippedPages pages;
    ASSERT_TRUE (pages.connected);
    pages.Show (kAmp);
    ASSERT_TRUE (pages.OpenTab ("EQ"));
    auto* zero = dynamic_cast<ORNPaintedButton*> (pages.Widget (0xFFF0));
    ASSERT_NE (zero, nullptr);
    EXPECT_EQ (zero->GetParamName(), "Zero EQ");
    pages.ClearLog();
    pages.Click (*zero);
    const std::vector<std::string> resets { "57=1", "58=1", "59=1", "60=1", "61=1", "62=1", "63=1", "64=1" };
    EXPECT_TRUE (pages.TickUntil ([&] { return pages.Writes (kAmp, 15) == resets; }))
        << ::testing::PrintToString (pages.Writes (kAmp, 15));
    // Nothing more follows, and nothing else was written.
    ASSERT_TRUE (pages.Settle());
    EXPECT_EQ (pages.Writes (kAmp, 15), resets);
    EXPECT_TRUE (pages.Writes (kAmp).empty());
}

TEST (ShippedEditorOnlyControls, TheGlobalConfigPagesNameBoxRenamesTheUnit)
{
    ShippedPages pages;
    ASSERT_TRUE (pages.connected);
    pages.f->DefineParams (kGlobal, 1334, 1365);
    pages.Show (kGlobal);
    ASSERT_TRUE (pages.OpenTab ("Config"));
    auto* readout = dynamic_cast<Z7ReadoutCtrl*> (pages.Widget (1334));
    ASSERT_NE (readout, nullptr) << "no name box on the Config page";
    juce::String shown;
    EXPECT_TRUE (pages.TickUntil ([&] { readout->GetValueText (shown); return shown == "TK7 Simulated Unit"; })) << shown;

    // Typed into the box: 32 character writes, 32 reads, the commit, and the name read back.
    pages.ClearLog();
    pages.Click (*readout->GetValueBox());
    pages.Type ("Stage Left");
    pages.Key (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_TRUE (pages.TickUntil ([&] {
        return pages.unit.WithState ([] (tk7sim::UnitState& s) { return s.name == "Stage Left" && ! s.functionTwelveLog.empty(); });
    }));
    std::vector<std::string> writes, reads;
    for (int i = 0; i < 32; ++i)
    {
        writes.push_back (std::to_string (1334 + i) + "=" + std::to_string (i < 10 ? (int) juce::String ("Stage Left")[i] : 0));
        reads.push_back (std::to_string (1334 + i) + "=0");
    }
    EXPECT_EQ (pages.Writes (kGlobal), writes);
    EXPECT_EQ (pages.Writes (kGlobal, 0), reads);
    EXPECT_EQ (pages.unit.WithState ([] (tk7sim::UnitState& s) { return s.functionTwelveLog; }),
               std::vector<std::vector<uint8_t>> { { 0x1B } });
    // The device manager reads the name the unit now holds.
    EXPECT_TRUE (pages.f->dm().operationQueue.contains (&pages.f->dm().opQueryDeviceName));
    EXPECT_TRUE (pages.TickUntil ([&] { readout->GetValueText (shown); return shown == "Stage Left"; })) << shown;
}

TEST (ShippedEditorOnlyControls, TabOntoSetAllWritesNothingAndAPressWritesTheTwelveNotesOnce)
{
    ShippedPages pages;
    ASSERT_TRUE (pages.connected);
    pages.f->DefineParams (kGlobal, 902, 1285);
    pages.Show (kGlobal);
    ASSERT_TRUE (pages.OpenTab ("Scales"));
    auto* scale = dynamic_cast<Z7DropDownCtrl*> (pages.Widget (96));
    auto* setAll = dynamic_cast<ORNPaintedButton*> (pages.Widget (0xFFF0));
    auto* value = dynamic_cast<KorFxReadout*> (pages.Widget (0xFFF1));
    ASSERT_TRUE (scale != nullptr && setAll != nullptr && value != nullptr);
    // The shown scale is the unit's; its twelve notes are on the page.
    ASSERT_TRUE (pages.TickUntil ([&] { return pages.Control (96)->m_valueRefresh.replyCount > 0; }));
    int first = 1285;
    for (auto& c : pages.f->editor->m_controls)
        if (c->m_paramId >= 902 && c->m_paramId <= 1285)
            first = std::min<int> (first, c->m_paramId);

    // The value to set: typed into its box.
    pages.Click (*value);
    pages.Type ("3");
    pages.Key (juce::KeyPress (juce::KeyPress::returnKey));

    // A click on the scale drop-down's caption gives it the focus; Tab moves on to Set All.
    ASSERT_NE (scale->m_label, nullptr);
    pages.Click (*scale->m_label);
    ASSERT_TRUE (scale->hasKeyboardFocus (true));
    pages.ClearLog();
    pages.Key (juce::KeyPress (juce::KeyPress::tabKey));
    ASSERT_TRUE (setAll->hasKeyboardFocus (false));
    ASSERT_TRUE (pages.Settle());
    EXPECT_TRUE (pages.Writes (kGlobal).empty()) << ::testing::PrintToString (pages.Writes (kGlobal));

    // A press: the twelve notes of the shown scale, once.
    pages.Click (*setAll);
    std::vector<std::string> notes;
    for (int n = 0; n < 12; ++n)
        notes.push_back (std::to_string (first + n) + "=3");
    EXPECT_TRUE (pages.TickUntil ([&] { return pages.Writes (kGlobal) == notes; })) << ::testing::PrintToString (pages.Writes (kGlobal));
    ASSERT_TRUE (pages.Settle());
    EXPECT_EQ (pages.Writes (kGlobal), notes);
}

TEST (ShippedEditorOnlyControls, EveryEditorOnlyButtonActsOncePerPressAndNeverOnTheFocus)
{
    // Each button of the shipped pages; what one press writes to its block (sub-function,
    // first and last parameter, count): Tab onto it writes nothing, a click writes that once.
    struct Case
    {
        const char* what;
        uint16_t effect;
        const char* tab;
        uint16_t param;
        uint32_t sub;
        int first, last, count;
    };
    const Case cases[] {
        { "controller 1 Set All", kControllers, "Scene Ctrl 1/2", 0xFFF0, 9, 72, 79, 8 },
        { "controller 4 Set All", kControllers, "Scene Ctrl 3/4", 0xFFF3, 9, 96, 103, 8 },
        { "Ten-Tap learn reset", kTenTap, "Main 2", 0xFFF0, 9, 17, 26, 10 },
        { "Ten-Tap learn", kTenTap, "Main 2", 46, 9, 17, 26, 10 },
        { "Scene MIDI test row 1", kSceneMidi, "Commands", 258, 16, 256, 256, 1 },
        { "Preset PB Reset", kPresetPb, "Control Switches", 0xFFF0, 15, 1285, 1332, 48 },
        { "Preset PB All On", kPresetPb, "Control Switches", 0xFFF1, 9, 1285, 1332, 48 },
        { "Preset PB All Off", kPresetPb, "Control Switches", 0xFFF2, 9, 1285, 1332, 48 },
        { "graphic EQ Zero EQ", kGeq, "Main", 0xFFF0, 15, 0, 9, 10 },
        { "amp Zero EQ", kAmp, "EQ", 0xFFF0, 15, 57, 64, 8 },
        { "cab 2 solo", kCab, "IR", 0xFF09, 9, 25, 25, 1 },
    };
    ShippedPages pages;
    ASSERT_TRUE (pages.connected);
    // The first command row of scene 1 sends something, so its test button is live.
    pages.SetUnit (kSceneMidi, 0, 1.0f);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        pages.f->DefineParams (c.effect, 0, 1400);
        pages.Show (c.effect);
        ASSERT_TRUE (pages.OpenTab (c.tab));
        auto* button = pages.Widget (c.param);
        ASSERT_NE (button, nullptr);
        ASSERT_TRUE (pages.TickUntil ([&] { return button->isShowing() && button->isEnabled(); }));
        const auto written = [&] {
            std::vector<tk7sim::Generic> out;
            for (auto& g : pages.Log())
                if (g.effect == c.effect && (g.subFunction == 9 || g.subFunction == 15 || g.subFunction == 16))
                    out.push_back (g);
            return out;
        };

        pages.ClearLog();
        ASSERT_TRUE (pages.TabOnto (*button));
        ASSERT_TRUE (pages.Settle());
        EXPECT_TRUE (written().empty()) << written().size() << " writes when it took the focus";

        pages.Click (*button);
        EXPECT_TRUE (pages.TickUntil ([&] { return (int) written().size() >= c.count; }));
        ASSERT_TRUE (pages.Settle());
        const auto w = written();
        ASSERT_EQ ((int) w.size(), c.count) << "writes of one press";
        EXPECT_EQ (w.front().subFunction, c.sub);
        EXPECT_EQ ((int) w.front().parameter, c.first);
        EXPECT_EQ ((int) w.back().parameter, c.last);
    }
}

TEST (ShippedEditorOnlyControls, TheMidiRemoteInitialValuesAreBarsThatADragAndTheKeysSetOnTheUnit)
{
    ShippedPages pages;
    ASSERT_TRUE (pages.connected);
    pages.f->DefineParams (kGlobal, 0, 1400);
    pages.Show (kGlobal);
    ASSERT_TRUE (pages.OpenTab ("MIDI/Remote"));
    auto* remote = pages.f->editor->m_midiRemote.get();
    ASSERT_NE (remote, nullptr) << "no MIDI/Remote tabs";

    // The External tab, clicked.
    auto& tabs = remote->getTabbedButtonBar();
    ASSERT_NE (tabs.getTabButton (MidiRemotePanel::pageExternal), nullptr);
    pages.Click (*tabs.getTabButton (MidiRemotePanel::pageExternal));
    ASSERT_EQ (remote->getCurrentTabIndex(), (int) MidiRemotePanel::pageExternal);
    const auto& page = remote->GetPage (MidiRemotePanel::pageExternal);

    // Sixteen bars, one a row, each inside the page with a bar of its own to drag.
    std::vector<ORNSliderBar*> bars;
    for (auto& c : page.controls)
        if (c->m_paramId >= 1318 && c->m_paramId <= 1333)
            if (auto* bar = dynamic_cast<ORNSliderBar*> (GetControlComponent (c.get())))
            {
                EXPECT_EQ ((int) c->m_paramId, 1318 + (int) bars.size());
                bars.push_back (bar);
            }
    ASSERT_EQ (bars.size(), 16u);
    for (auto* bar : bars)
    {
        SCOPED_TRACE (bar->m_label != nullptr ? bar->m_label->getText() : juce::String ("?"));
        ASSERT_NE (bar->m_slider, nullptr);
        EXPECT_GE (bar->getWidth(), 200);
        EXPECT_GE (bar->getHeight(), 16);
        EXPECT_TRUE (page.content->getLocalBounds().contains (bar->getBounds()));
        EXPECT_GE (bar->m_slider->getWidth(), 100);
        EXPECT_TRUE (bar->getLocalBounds().contains (bar->m_slider->getBounds()));
        ASSERT_NE (bar->m_label, nullptr);
        EXPECT_FALSE (bar->m_label->getBounds().intersects (bar->m_slider->getBounds()));
    }
    EXPECT_EQ (bars[0]->m_label->getText(), "External Control 1");

    // Scrolled down with the wheel until the first bar shows whole.
    auto& viewport = *page.viewport;
    auto* peer = pages.content.getPeer();
    ASSERT_NE (peer, nullptr);
    auto* first = bars[0];
    const auto inView = [&] (juce::Component& c) {
        return viewport.getViewArea().contains (c.getBounds());
    };
    for (int i = 0; i < 60 && ! inView (*first); ++i)
    {
        juce::MouseWheelDetails wheel { 0.0f, -0.25f, false, false, false };
        peer->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse,
                                pages.content.getLocalPoint (&viewport, viewport.getLocalBounds().getCentre()).toFloat(),
                                juce::Time::currentTimeMillis(), wheel);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
    }
    ASSERT_TRUE (inView (*first)) << viewport.getViewPositionY();
    ASSERT_TRUE (first->m_slider->isShowing());

    // The unit's value reaches the bar.
    auto* binding = dynamic_cast<ORNEffectParam*> (first);
    ASSERT_NE (binding, nullptr);
    EXPECT_TRUE (pages.TickUntil ([&] { return binding->m_valueRefresh.replyCount > 0; }));
    EXPECT_TRUE (tk7test::HasInk (tk7test::Photograph (*remote), tk7test::AreaIn (*remote, *first->m_label)));

    // A drag along the bar, from its left edge to three quarters: the unit takes the value.
    const auto unitValue = [&] (uint16_t param) {
        return pages.unit.WithState ([&] (tk7sim::UnitState& s) { return s.parameters[{ kGlobal, param }]; });
    };
    pages.ClearLog();
    const auto area = first->m_slider->getLocalBounds();
    const auto from = pages.content.getLocalPoint (first->m_slider.get(), juce::Point<int> (area.getX() + 2, area.getCentreY()));
    const auto to = pages.content.getLocalPoint (first->m_slider.get(),
                                                 juce::Point<int> (area.getX() + area.getWidth() * 3 / 4, area.getCentreY()));
    pages.Mouse (from, {});
    pages.Mouse (from, juce::ModifierKeys::leftButtonModifier);
    for (int step = 1; step <= 8; ++step)
        pages.Mouse (from + (to - from) * step / 8, juce::ModifierKeys::leftButtonModifier);
    pages.Mouse (to, {});
    EXPECT_TRUE (pages.TickUntil ([&] { return std::abs (unitValue (1318) - 0.75f) < 0.02f; })) << unitValue (1318);
    bool wrote = false;
    for (auto& g : pages.Log())
        wrote = wrote || (g.effect == kGlobal && g.parameter == 1318 && g.subFunction == 82);
    EXPECT_TRUE (wrote) << "no write of 1318 on the wire";
    // The bar shows it: filled in the track colour to three quarters, the unit's text over it.
    ASSERT_TRUE (pages.Settle());
    const auto picture = tk7test::SaveScreenshot (*remote, "midi_remote_external_initial_values");
    const auto bar = tk7test::AreaIn (*remote, *first->m_slider).reduced (2);
    const auto track = first->m_style.trackColour;
    const auto filled = bar.withWidth (bar.getWidth() * 7 / 10), empty = bar.withLeft (bar.getX() + bar.getWidth() * 8 / 10);
    EXPECT_GT (tk7test::ShareNear (picture, filled, track), 0.5f);
    EXPECT_LT (tk7test::ShareNear (picture, empty, track), 0.1f);
    EXPECT_TRUE (tk7test::HasInk (picture, bar.withSizeKeepingCentre (60, bar.getHeight()), 64, 10));

    // Keys on the focused bar step the next controller's value.
    auto* second = bars[1];
    ASSERT_TRUE (pages.TickUntil ([&] { return dynamic_cast<ORNEffectParam*> (second)->m_valueRefresh.replyCount > 0; }));
    const float before = unitValue (1319);
    second->grabKeyboardFocus();
    ASSERT_TRUE (second->hasKeyboardFocus (true));
    pages.ClearLog();
    for (int i = 0; i < 3; ++i)
        pages.Key (juce::KeyPress (juce::KeyPress::upKey));
    EXPECT_TRUE (pages.TickUntil ([&] { return unitValue (1319) > before; })) << unitValue (1319);
    bool stepped = false;
    for (auto& g : pages.Log())
        stepped = stepped || (g.effect == kGlobal && g.parameter == 1319);
    EXPECT_TRUE (stepped) << "no request for 1319 on the wire";
}
