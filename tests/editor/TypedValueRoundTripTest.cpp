// A value typed into a readout of the Amp page, as a player types it, on its
// way to the simulated unit and back: the text typed, what the unit receives,
// and the text the readout shows after the unit's reply, for every display
// kind the typed-value rule tells apart and both firmware branches.
#include "EditorTestSupport.h"

#include "controls/Z7PageLayout.h"
#include "sim/LoopbackUnit.h"
#include "sim/SimulatedUnit.h"
#include "sim/Waiting.h"
#include "widgets/KorFxReadout.h"
#include "widgets/ORNRotaryKnob.h"

using namespace editortest;

namespace
{
constexpr uint16_t kAmp = 58;

struct LiveEditor
{
    explicit LiveEditor (uint8_t major)
    {
        unit.WithState ([major] (tk7sim::UnitState& s) {
            s.firmwareMajor = major;
            s.logGeneric = true;
            return 0;
        });
        link.RefreshDeviceLists (false, false);
        EXPECT_TRUE (link.ConnectByNames ("TK7 Typed Values", "TK7 Typed Values", false));
        editor = std::make_unique<EditorFixture> (major, 0, &link);
        LoadPageLayouts (&editor->skin, &editor->layouts);
        editor->SetLayout ({ { 4, kAmp } }, 2, 0);
        editor->DefineBlock (kAmp);
        editor->editor->ShowBlock (kAmp, false);
        // On screen, where the readout's entry can take the keyboard focus.
        editor->editor->setVisible (true);
        editor->editor->addToDesktop (0);
    }

    ~LiveEditor()
    {
        if (editor != nullptr && editor->editor != nullptr)
            editor->editor->removeFromDesktop();
    }

    /** The readout of the page's knob for a parameter. */
    KorFxReadout* Readout (uint16_t param) const
    {
        auto* knob = dynamic_cast<ORNRotaryKnob*> (GetControlComponent (editor->editor->FindControl (kAmp, param)));
        return knob != nullptr ? knob->m_readout.get() : nullptr;
    }

    /** Opens the readout's entry, types the text and presses Return. */
    static void TypeInto (KorFxReadout& readout, const juce::String& text)
    {
        readout.ShowEditor();
        auto* label = readout.m_editLabel.get();
        ASSERT_NE (label, nullptr);
        auto* entry = label->getCurrentTextEditor();
        ASSERT_NE (entry, nullptr);
        entry->setText (text, true);
        entry->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    }

    std::vector<tk7sim::Generic> Writes (uint16_t param)
    {
        std::vector<tk7sim::Generic> out;
        for (auto& g : unit.WithState ([] (tk7sim::UnitState& s) { return s.genericLog; }))
            if (g.effect == kAmp && g.parameter == param && (g.subFunction == 9 || g.subFunction == 82))
                out.push_back (g);
        return out;
    }

    /** Device ticks on the editor's clock until the condition holds. */
    template <typename Condition>
    bool TickUntil (Condition c)
    {
        for (int i = 0; i < 400 && ! c(); ++i)
        {
            editor->now += 50;
            editor->Tick (link.GetOutstandingRequestCount());
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        }
        return c();
    }

    tk7sim::SimulatedUnit unit;
    tk7sim::LoopbackUnit endpoint { unit, "TK7 Typed Values" };
    MidiProcessing link;
    std::unique_ptr<EditorFixture> editor;
};
} // namespace

TEST (TypedValueRoundTrip, TheUnitReceivesWhatWasTypedAndTheReadoutShowsItBack)
{
    // Drive and Mid are 0 to 10 knobs, Level is in decibels, High Cut in hertz
    // kept by the unit in kilohertz.
    struct Row
    {
        uint8_t major;
        uint16_t param;
        const char* typed;
        uint32_t sub;
        float onWire;
        const char* shown;
    };
    const Row rows[] = {
        { 12, 7, "5", 82, 0.5f, "5.00" },         // Drive
        { 12, 9, "0.25", 82, 0.025f, "0.25" },    // Mid
        { 12, 9, "25", 82, 1.0f, "10.00" },       // beyond the scale: its end
        { 12, 1, "-3", 9, -3.0f, "-3.0 dB" },     // Level from firmware 12: decibels
        { 11, 1, "-6", 9, 0.50118723f, "-6.0 dB" }, // before: the gain
        { 11, 7, "2.5", 82, 0.25f, "2.50" },
        { 12, 85, "500", 9, 0.5f, "500 Hz" },     // High Cut
        { 11, 85, "120", 9, 0.12f, "120 Hz" },
    };
    for (const auto& r : rows)
    {
        LiveEditor live (r.major);
        auto* readout = live.Readout (r.param);
        ASSERT_NE (readout, nullptr) << "no readout for parameter " << r.param;
        LiveEditor::TypeInto (*readout, r.typed);
        ASSERT_TRUE (live.TickUntil ([&] { return ! live.Writes (r.param).empty(); })) << r.typed;
        const auto w = live.Writes (r.param).back();
        EXPECT_EQ (w.subFunction, r.sub) << r.typed << " into " << r.param << " fw " << (int) r.major;
        EXPECT_NEAR (tk7sim::BitsFloat (w.value), r.onWire, 1.0e-4f) << r.typed << " into " << r.param << " fw " << (int) r.major;
        EXPECT_TRUE (live.TickUntil ([&] { return readout->GetShownText() == r.shown; }))
            << r.typed << " into " << r.param << " fw " << (int) r.major << " shows " << readout->GetShownText();
    }
}
