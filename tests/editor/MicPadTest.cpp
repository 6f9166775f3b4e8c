// The Cab block's IR page as the editor builds it, shown in a window of its
// own and driven by the mouse through the window's peer, against the
// simulated unit: a drag of a microphone marker writes both of its
// coordinates as fractions of the pointer's place, a double-click resets
// both, the unit's values move the marker, and both coordinates are polled
// with their texts.
#include "EditorTestSupport.h"

#include "controls/Z7PageLayout.h"
#include "controls/cab/VarioboxControl.h"
#include "sim/LoopbackUnit.h"
#include "sim/SimulatedUnit.h"
#include "sim/Waiting.h"
#include "widgets/ORNLabelComponent.h"
#include "widgets/ORNRotaryKnob.h"
#include "support/PeerMouse.h"

using namespace editortest;

namespace
{
constexpr uint16_t kCab = 62;
constexpr uint16_t kMic1X = 93, kMic1Y = 97, kMic2X = 94, kMic2Y = 98;
constexpr int kIrTab = 7;

struct CabPage
{
    explicit CabPage (uint8_t major = 12, uint8_t minor = 0)
    {
        unit.WithState ([major, minor] (tk7sim::UnitState& s) {
            s.firmwareMajor = major;
            s.firmwareMinor = minor;
            s.logGeneric = true;
            return 0;
        });
        link.RefreshDeviceLists (false, false);
        EXPECT_TRUE (link.ConnectByNames ("TK7 Mic Pad", "TK7 Mic Pad", false));
        f = std::make_unique<EditorFixture> (major, minor, &link);
        LoadPageLayouts (&f->skin, &f->layouts);
        f->SetLayout ({ { 3, kCab } }, 4, 0);
        f->DefineBlock (kCab);
        f->editor->SetConnected (true);
        f->editor->ShowBlock (kCab, false);
        f->editor->setVisible (true);
        f->editor->addToDesktop (0);
    }

    ~CabPage()
    {
        if (f != nullptr && f->editor != nullptr)
            f->editor->removeFromDesktop();
    }

    /** The mouse at a point of the editor, the buttons as given, through the window's peer. */
    void Mouse (juce::Point<int> p, juce::ModifierKeys mods)
    {
        auto* peer = f->editor->getPeer();
        ASSERT_NE (peer, nullptr);
        tk7test::SendPeerMouse (*peer, p.toFloat(), mods);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
    }

    void Click (juce::Point<int> p)
    {
        Mouse (p, {});
        Mouse (p, juce::ModifierKeys::leftButtonModifier);
        Mouse (p, {});
    }

    /** Clicks the IR page's tab; true once its pads are built. */
    bool OpenIrPage()
    {
        auto* tab = f->editor->m_tabs[(size_t) kIrTab].label.get();
        if (tab == nullptr || ! tab->isVisible() || tab->getText() != "IR")
            return false;
        Click (f->editor->getLocalPoint (tab, tab->getLocalBounds().getCentre()));
        return Pad (kMic1X) != nullptr && Pad (kMic2X) != nullptr;
    }

    VarioboxControl* Pad (uint16_t across) const
    {
        for (auto& c : f->editor->m_controls)
            if (auto* pad = dynamic_cast<VarioboxControl*> (GetControlComponent (c.get())); pad != nullptr && c->m_paramId == across)
                return pad;
        return nullptr;
    }

    /** A point of the pad in the editor's coordinates. */
    juce::Point<int> At (VarioboxControl& pad, juce::Point<int> inPad) const { return f->editor->getLocalPoint (&pad, inPad); }

    /** Presses on the marker, moves through the points with the button held, releases at the last. */
    void Drag (VarioboxControl& pad, const std::vector<juce::Point<int>>& through)
    {
        const auto start = At (pad, pad.GetMarkerCentre());
        const auto held = juce::ModifierKeys::leftButtonModifier;
        Mouse (start, {});
        Mouse (start, held);
        for (auto p : through)
            Mouse (At (pad, p), held);
        Mouse (At (pad, through.back()), {});
    }

    /** Device ticks on the editor's clock, each one's answers in before the next, until the condition holds. */
    template <typename Condition>
    bool TickUntil (Condition c)
    {
        for (int i = 0; i < 200 && ! c(); ++i)
        {
            f->now += 110;
            f->Tick (link.GetOutstandingRequestCount());
            tk7sim::Eventually ([&] { return link.GetOutstandingRequestCount() == 0; }, 2000);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
            f->editor->ProcessReplies();
        }
        return c();
    }

    std::vector<tk7sim::Generic> Log()
    {
        return unit.WithState ([] (tk7sim::UnitState& s) { return s.genericLog; });
    }
    void ClearLog()
    {
        unit.WithState ([] (tk7sim::UnitState& s) {
            s.genericLog.clear();
            return 0;
        });
    }
    /** The unit's requests for a parameter of the Cab with one sub-function. */
    std::vector<tk7sim::Generic> Asked (uint16_t param, uint32_t sub)
    {
        std::vector<tk7sim::Generic> out;
        for (auto& g : Log())
            if (g.effect == kCab && g.parameter == param && g.subFunction == sub)
                out.push_back (g);
        return out;
    }
    float UnitValue (uint16_t param)
    {
        return unit.WithState ([param] (tk7sim::UnitState& s) { return s.parameters[{ kCab, param }]; });
    }

    tk7sim::SimulatedUnit unit;
    tk7sim::LoopbackUnit endpoint { unit, "TK7 Mic Pad" };
    MidiProcessing link;
    std::unique_ptr<EditorFixture> f;
};

/** Where the marker's centre stands for a pair of unit values, as the pad draws them. */
juce::Point<int> MarkerFor (const VarioboxControl& pad, float across, float upDown)
{
    const auto& t = pad.m_travel;
    const int u = juce::roundToInt (upDown * (float) t.getHeight());
    return { juce::roundToInt (across * (float) t.getWidth()) + t.getX(), (pad.m_topIsZero ? u : t.getHeight() - u) + t.getY() };
}
} // namespace

TEST (MicPad, ADragWritesBothCoordinatesAsFractionsOfThePointerWithoutAnUndoStep)
{
    CabPage page;
    ASSERT_TRUE (page.OpenIrPage());
    auto* pad = page.Pad (kMic1X);
    EXPECT_EQ (pad->m_altValue, kMic1Y);
    const auto& t = pad->m_travel;
    page.ClearLog();

    // Across and down in steps; the last point is where the hand stops.
    const juce::Point<int> end { t.getX() + 31, t.getY() + 60 };
    page.Drag (*pad, { { t.getX() + 10, t.getY() + 10 }, { t.getX() + 20, t.getY() + 40 }, end });
    const float across = (float) (end.x - t.getX()) / (float) t.getWidth();
    const float down = (float) (end.y - t.getY()) / (float) t.getHeight();
    EXPECT_EQ (pad->GetMarkerCentre(), end);

    const auto reached = [&] {
        return std::abs (page.UnitValue (kMic1X) - across) < 1.0e-4f && std::abs (page.UnitValue (kMic1Y) - down) < 1.0e-4f;
    };
    ASSERT_TRUE (page.TickUntil (reached)) << page.UnitValue (kMic1X) << ", " << page.UnitValue (kMic1Y);
    // Normalised writes of both parameters, the last of each the pointer's place; no plain set, nothing for the other pad.
    const auto x = page.Asked (kMic1X, 82), y = page.Asked (kMic1Y, 82);
    ASSERT_FALSE (x.empty());
    ASSERT_FALSE (y.empty());
    EXPECT_NEAR (tk7sim::BitsFloat (x.back().value), across, 1.0e-5f);
    EXPECT_NEAR (tk7sim::BitsFloat (y.back().value), down, 1.0e-5f);
    for (auto& g : page.Log())
    {
        EXPECT_FALSE (g.effect == kCab && g.subFunction == 9) << "a plain set of parameter " << g.parameter;
        EXPECT_FALSE (g.effect == kCab && (g.parameter == kMic2X || g.parameter == kMic2Y) && g.subFunction == 82);
    }
    // A microphone's place is not an undo step.
    EXPECT_FALSE (page.f->editor->m_undoManager.canUndo());
    EXPECT_EQ (pad->GetMarkerCentre(), end) << "the unit's echo moved the marker elsewhere";
}

TEST (MicPad, ADoubleClickResetsBothCoordinatesAndTheMarkerFollowsTheUnit)
{
    CabPage page;
    ASSERT_TRUE (page.OpenIrPage());
    auto* pad = page.Pad (kMic2X);
    EXPECT_EQ (pad->m_altValue, kMic2Y);
    const auto& t = pad->m_travel;
    page.Drag (*pad, { { t.getRight(), t.getBottom() } });
    ASSERT_TRUE (page.TickUntil ([&] { return page.UnitValue (kMic2X) == 1.0f && page.UnitValue (kMic2Y) == 1.0f; }));
    page.ClearLog();

    const auto marker = page.At (*pad, pad->GetMarkerCentre());
    page.Click (marker);
    page.Click (marker);
    ASSERT_TRUE (page.TickUntil ([&] { return ! page.Asked (kMic2X, 15).empty() && ! page.Asked (kMic2Y, 15).empty(); }));
    EXPECT_EQ (page.Asked (kMic2X, 15).size(), 1u);
    EXPECT_EQ (page.Asked (kMic2Y, 15).size(), 1u);
    EXPECT_FALSE (page.f->editor->m_undoManager.canUndo());
    for (auto& g : page.Log())
        EXPECT_FALSE (g.effect == kCab && (g.subFunction == 9 || g.subFunction == 82)) << "parameter " << g.parameter;

    // The unit went back to its defaults; the marker shows them.
    const float x = page.UnitValue (kMic2X), y = page.UnitValue (kMic2Y);
    EXPECT_NE (x, 1.0f);
    EXPECT_NE (y, 1.0f);
    EXPECT_TRUE (page.TickUntil ([&] { return pad->GetMarkerCentre() == MarkerFor (*pad, x, y); }))
        << pad->GetMarkerCentre().toString() << " for " << x << ", " << y;
}

TEST (MicPad, TheUnitsValuesMoveTheMarkerExceptUnderTheHand)
{
    CabPage page;
    ASSERT_TRUE (page.OpenIrPage());
    auto* pad = page.Pad (kMic1X);
    const auto& t = pad->m_travel;

    // A change on the unit (its front panel, a scene, a recalled preset) reaches the marker by polling.
    page.unit.WithState ([] (tk7sim::UnitState& s) {
        tk7sim::FrontPanelEdit (s, kCab, kMic1X, 0.8f);
        tk7sim::FrontPanelEdit (s, kCab, kMic1Y, 0.25f);
        return 0;
    });
    ASSERT_TRUE (page.TickUntil ([&] { return pad->GetMarkerCentre() == MarkerFor (*pad, 0.8f, 0.25f); }))
        << pad->GetMarkerCentre().toString();

    // While the marker is held, what the unit reports does not move it.
    const auto held = juce::ModifierKeys::leftButtonModifier;
    const auto start = page.At (*pad, pad->GetMarkerCentre());
    const juce::Point<int> under { t.getX() + 5, t.getY() + 5 };
    page.ClearLog();
    page.Mouse (start, {});
    page.Mouse (start, held);
    page.Mouse (page.At (*pad, under), held);
    ASSERT_TRUE (page.TickUntil ([&] { return ! page.Asked (kMic1X, 82).empty(); }));
    page.unit.WithState ([] (tk7sim::UnitState& s) {
        tk7sim::FrontPanelEdit (s, kCab, kMic1X, 0.6f);
        return 0;
    });
    // The editor has taken the unit's value (its cache has it) and shown it on the page's controls.
    ASSERT_TRUE (page.TickUntil ([&] {
        PARAM_VALUE v;
        return page.f->effects.GetParamValue (kCab, kMic1X, 0, v) && std::abs (v.value - 0.6f) < 1.0e-4f;
    }));
    EXPECT_EQ (pad->GetMarkerCentre(), under);
    page.Mouse (page.At (*pad, under), {});
}

TEST (MicPad, BothCoordinatesArePolledWithTheirTexts)
{
    // From 1.07 the unit counts changes per block; before, every control paces
    // itself, and the pad's two parameters share its one tracker.
    for (auto fw : { std::pair<uint8_t, uint8_t> { 12, 0 }, { 1, 6 } })
    {
        SCOPED_TRACE (testing::Message() << "firmware " << (int) fw.first << "." << (int) fw.second);
        CabPage page (fw.first, fw.second);
        ASSERT_TRUE (page.OpenIrPage());
        page.ClearLog();
        ASSERT_TRUE (page.TickUntil ([&] {
            return ! page.Asked (kMic1X, 26).empty() && ! page.Asked (kMic1Y, 26).empty() && ! page.Asked (kMic2Y, 26).empty();
        })) << page.Asked (kMic1X, 26).size() << " " << page.Asked (kMic1Y, 26).size();
        for (auto p : { kMic1X, kMic1Y, kMic2X, kMic2Y })
            EXPECT_TRUE (page.Asked (p, 27).empty()) << "parameter " << p << " asked as an index";
    }
}

TEST (MicPad, AControlThatSendsAControllerChangeSetsNoParameter)
{
    CabPage page;
    ORNEffectParam* binding = nullptr;
    ORNRotaryKnob* knob = nullptr;
    for (auto& c : page.f->editor->m_controls)
        if (auto* k = dynamic_cast<ORNRotaryKnob*> (GetControlComponent (c.get())); k != nullptr && k->isVisible())
        {
            binding = c.get();
            knob = k;
            break;
        }
    ASSERT_NE (knob, nullptr);
    binding->m_sendsControlChange = true;
    binding->m_controllerNumber = 74;
    const auto seen = page.unit.ReceivedMessages().size();
    page.ClearLog();

    // Dragged up by the player.
    const auto centre = page.f->editor->getLocalPoint (knob, knob->getLocalBounds().getCentre());
    const auto held = juce::ModifierKeys::leftButtonModifier;
    page.Mouse (centre, {});
    page.Mouse (centre, held);
    for (int i = 1; i <= 5; ++i)
        page.Mouse (centre.translated (0, -8 * i), held);
    page.Mouse (centre.translated (0, -40), {});

    const auto controlChanges = [&] {
        const auto all = page.unit.ReceivedMessages();
        int n = 0;
        for (size_t i = seen; i < all.size(); ++i)
            if (all[i] == tk7sim::Bytes { 0xB0, 74, 0 })
                ++n;
        return n;
    };
    ASSERT_TRUE (tk7sim::Eventually ([&] {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        return controlChanges() > 0;
    })) << "no controller change on channel 1";
    for (auto& g : page.Log())
        EXPECT_FALSE (g.effect == kCab && g.parameter == binding->m_paramId && (g.subFunction == 9 || g.subFunction == 82));
}
