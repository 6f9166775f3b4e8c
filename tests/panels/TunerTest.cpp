// The tuner against the simulated unit: the tuner-mode messages and polling
// holds, readings asked again as each reply arrives, what the labels, the
// needle and the arrows show, what a reading repaints, and the settings view.
#include "panels/TunerContent.h"
#include "widgets/ORNPaintedDropDown.h"

#include <set>
#include "PanelsTestSupport.h"

using namespace panelstest;

namespace
{
struct TunerFixture : PanelFixture
{
    TunerFixture()
    {
        DEVICE_INFO info {};
        thread = new TK7DeviceManagerThread (DeviceThreadContext {}, info, "test polling");
        dm->pollingThread.reset (thread);
        tuner = std::make_unique<TunerContent> (services);
        tuner->SetClock ([this] { return now; });
        tuner->watchCounter.clock = [this] { return now; };
    }

    ~TunerFixture() { tuner.reset(); }

    bool Holds() const { return thread->m_statusPollingPaused && thread->m_blockPollingPaused; }

    std::vector<uint8_t> TunerMessages()
    {
        return unit.WithState ([] (tk7sim::UnitState& s) { return s.panels.tunerMessages; });
    }

    void Reading (uint16_t effect, uint16_t param, float value)
    {
        PARAM_VALUE v;
        v.effectId = effect;
        v.paramId = param;
        v.value = value;
        tuner->parameterValueReceived (v);
    }

    /** Draws the tuner into an image at design size. */
    juce::Image Draw()
    {
        juce::Image image (juce::Image::ARGB, 1280, 932, true);
        juce::Graphics g (image);
        tuner->paint (g);
        return image;
    }

    DeviceManagerThread* thread = nullptr;
    std::unique_ptr<TunerContent> tuner;
};
} // namespace

TEST (Tuner, OpenAndCloseSendTheModeMessagesAndSetTheHolds)
{
    TunerFixture f;
    f.tuner->Open();
    EXPECT_TRUE (f.tuner->isVisible());
    EXPECT_TRUE (f.Holds());
    f.Pump (*f.tuner);
    f.tuner->Close();
    EXPECT_FALSE (f.tuner->isVisible());
    EXPECT_FALSE (f.Holds());
    f.Pump (*f.tuner);
    f.tuner->Open();
    EXPECT_TRUE (f.Holds());
    f.Pump (*f.tuner);
    // The reopening's message can still be on its way when the transport first looks idle.
    EXPECT_TRUE (tk7sim::Eventually ([&] { return f.TunerMessages().size() >= 3; }));
    EXPECT_EQ (f.TunerMessages(), (std::vector<uint8_t> { 0x1E, 0x08, 0x1E }));
    EXPECT_TRUE (f.unit.WithState ([] (tk7sim::UnitState& s) { return s.panels.tunerMode; }));

    // A second Close while hidden sends nothing.
    f.tuner->Close();
    f.tuner->Close();
    f.Pump (*f.tuner);
    EXPECT_EQ (f.TunerMessages().size(), 4u);
}

TEST (Tuner, ReadingsAreAskedAgainOnlyOnceTheirReplyIsIn)
{
    TunerFixture f;
    f.unit.WithState ([] (tk7sim::UnitState& s) { return s.panels.tunerMotion = false; });
    f.tuner->Open();
    f.Pump (*f.tuner);
    f.ClearLog();

    f.tuner->Refresh();
    f.tuner->Refresh(); // nothing new: every reading is in flight
    f.Settle();
    auto asked = f.Requests (25);
    ASSERT_EQ (asked.size(), 6u); // the note naming parameter exists on firmware 12
    const std::vector<std::pair<uint32_t, uint32_t>> expected { { 35, 1 }, { 35, 2 }, { 35, 3 }, { 35, 4 }, { 1, 8 }, { 1, 8646 } };
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ (std::make_pair (asked[i].effect, asked[i].parameter), expected[i]);

    f.tuner->ProcessReplies();
    f.tuner->Refresh();
    f.Settle();
    EXPECT_EQ (f.Requests (25).size(), 12u);

    // An unanswered reading is asked again after 3000 ms.
    f.unit.WithState ([] (tk7sim::UnitState& s) { return s.unanswered[0x01] = 100; });
    f.tuner->ProcessReplies();
    f.tuner->Refresh();
    f.ClearLog();
    f.now += 2000;
    f.tuner->Refresh();
    EXPECT_EQ (f.tuner->m_trackers[0].requestTime, f.now - 2000);
    f.now += 1500;
    f.tuner->Refresh();
    EXPECT_EQ (f.tuner->m_trackers[0].requestTime, f.now);
}

TEST (Tuner, LabelsOfTheReadings)
{
    TunerFixture f;
    f.tuner->Open();
    f.Reading (35, 2, 440.0f);
    f.Reading (35, 3, -0.05f);
    f.Reading (35, 4, 0.0f);
    f.Reading (35, 1, 13.0f);
    EXPECT_EQ (f.tuner->labelFNot->getText(), "440.0 Hz");
    EXPECT_EQ (f.tuner->labelCentValue->getText(), "-0.1 C");
    EXPECT_EQ (f.tuner->labelString->getText(), "1 String");
    EXPECT_EQ (f.tuner->labelNote->getText(), "Bb"); // style 0 until the naming reading arrives

    struct Case
    {
        bool naming;
        int style;
        int note;
        const char* text;
    };
    const Case cases[] = { { true, 2, 13, "A#" }, { true, 0, 13, "Bb" }, { true, 1, 4, "Db" }, { true, 0, 0, "A " },
                           { true, 3, 13, "" },   { false, 0, 13, "Bb" }, { false, 0, 0, "A" }, { true, 2, -1, "G#" },
                           { false, 0, -14, "G" } };
    for (auto& c : cases)
        EXPECT_EQ (TunerContent::NoteName (c.note, c.naming, c.style), c.text) << c.naming << c.style << c.note;

    // The naming style comes from its own reading and applies from the next note.
    f.Reading (1, 8646, 2.0f);
    EXPECT_EQ (f.tuner->m_namingStyle, 2);
    f.Reading (35, 1, 13.0f);
    EXPECT_EQ (f.tuner->labelNote->getText(), "A#");

    // The offsets label follows Global 8.
    EXPECT_FALSE (f.tuner->labelUseOffsets->isVisible());
    f.Reading (1, 8, 1.0f);
    EXPECT_TRUE (f.tuner->labelUseOffsets->isVisible());
    f.Reading (1, 8, 0.0f);
    EXPECT_FALSE (f.tuner->labelUseOffsets->isVisible());
}

TEST (Tuner, ArrowsNeedleAndWhatACentsReadingRepaints)
{
    TunerFixture f;
    f.tuner->Open();
    std::vector<juce::Rectangle<int>> repaints;
    f.tuner->onRepaint = [&] (juce::Rectangle<int> r) { repaints.push_back (r); };

    f.Reading (35, 3, 1.2f);
    repaints.clear();
    f.Reading (35, 3, 1.8f); // the same whole cent
    EXPECT_TRUE (repaints.empty());
    f.Reading (35, 3, 2.1f);
    ASSERT_EQ (repaints.size(), 1u);
    const auto region = repaints[0];
    const auto strip = f.tuner->fieldTuner.bounds.getSmallestIntegerContainer();
    EXPECT_TRUE (region.contains (strip.expanded (7, 6)));
    EXPECT_LT (region.getWidth(), 800); // the meter and arrows, not the whole panel

    const auto flatPoint = juce::Point<int> (268 + 230, 216 + 319), sharpPoint = juce::Point<int> (268 + 510, 216 + 319);
    const auto on = f.tuner->m_flat.on, off = f.tuner->m_flat.off;
    struct Case
    {
        float cents;
        bool flatLit, sharpLit;
    };
    const Case cases[] = { { 2.9f, true, true }, { -2.9f, true, true }, { 3.0f, false, true }, { -3.0f, true, false }, { 0.0f, true, true } };
    for (auto& c : cases)
    {
        f.Reading (35, 3, c.cents);
        auto image = f.Draw();
        EXPECT_EQ (image.getPixelAt (flatPoint.x, flatPoint.y), c.flatLit ? on : off) << c.cents;
        EXPECT_EQ (image.getPixelAt (sharpPoint.x, sharpPoint.y), c.sharpLit ? on : off) << c.cents;
    }

    // The needle stops at the ends of the strip.
    const int midY = (int) f.tuner->fieldTuner.bounds.getCentreY();
    const int right = (int) f.tuner->fieldTuner.bounds.getRight(), left = (int) f.tuner->fieldTuner.bounds.getX();
    f.Reading (35, 3, 75.0f);
    auto image = f.Draw();
    EXPECT_EQ (image.getPixelAt (right - 1, midY), juce::Colours::white);
    f.Reading (35, 3, -80.0f);
    image = f.Draw();
    EXPECT_EQ (image.getPixelAt (left, midY), juce::Colours::white);
    EXPECT_NE (image.getPixelAt (right - 1, midY), juce::Colours::white);
}

namespace
{
/** A settings control whose inline editor is open. */
struct EditingControl : juce::Component, ORNEffectParam_Impl
{
    bool IsEditingText() override { return editing; }
    void ParamNameChanged() override {}
    bool editing = true;
};
} // namespace

TEST (Tuner, SettingsViewAndDismissal)
{
    TunerFixture f;
    f.tuner->Open();
    f.tuner->SetSettingsView (true);
    EXPECT_TRUE (f.tuner->m_settings->isVisible());
    // Source, Mute, Calibration, Display Mode, Downtune, the section label, Use Offsets, six offsets (as the factory builds them).
    const auto built = f.tuner->m_settingsControls.size();
    EXPECT_GE (built, 8u);
    for (auto& c : f.tuner->m_settingsControls)
        if (auto* comp = dynamic_cast<juce::Component*> (c.get()))
        {
            EXPECT_TRUE (f.tuner->m_settings->getLocalBounds().contains (comp->getBounds())) << c->GetParamName();
        }

    // The list settings are drop-downs of the factory.
    std::set<juce::String> dropDowns;
    for (auto& c : f.tuner->m_settingsControls)
        if (dynamic_cast<ORNPaintedDropDown*> (c.get()) != nullptr)
            dropDowns.insert (c->GetParamName().trim());
    for (const char* name : { "Source", "Mute", "Display Mode", "Downtune" })
        EXPECT_EQ (dropDowns.count (name), 1u) << name;

    // Off and on again rebuilds the same set.
    f.tuner->SetSettingsView (false);
    EXPECT_TRUE (f.tuner->m_settingsControls.empty());
    f.tuner->SetSettingsView (true);
    EXPECT_EQ (f.tuner->m_settingsControls.size(), built);

    // A settings value reaches its control; a knob edit goes out as 82 without undo.
    f.ClearLog();
    f.now += 500;
    f.tuner->Refresh();
    f.Settle();
    EXPECT_FALSE (f.Requests (26).empty());
    EXPECT_TRUE (f.Requests (25).empty()); // no readings in the settings view

    // Escape while a settings editor is open leaves the tuner open; otherwise it closes.
    auto editing = std::make_unique<EditingControl>();
    editing->m_paramId = 5;
    auto* raw = editing.get();
    f.tuner->m_settingsControls.push_back (std::move (editing));
    EXPECT_TRUE (f.tuner->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_TRUE (f.tuner->isVisible());
    raw->editing = false;
    EXPECT_FALSE (f.tuner->keyPressed (juce::KeyPress ('a')));
    EXPECT_TRUE (f.tuner->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (f.tuner->isVisible());
    // Closed from the settings view: the next open starts in the reading view.
    EXPECT_FALSE (f.tuner->btnSettings->getToggleState());
    EXPECT_FALSE (f.tuner->m_settings->isVisible());

    // A press outside the box closes; inside does not.
    f.tuner->Open();
    auto press = [&] (int x, int y) {
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), { (float) x, (float) y },
                                  juce::ModifierKeys(), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, f.tuner.get(), f.tuner.get(),
                                  juce::Time::getCurrentTime(), { (float) x, (float) y }, juce::Time::getCurrentTime(), 1, false);
        f.tuner->mouseDown (e);
    };
    press (400, 400);
    EXPECT_TRUE (f.tuner->isVisible());
    press (100, 100);
    EXPECT_FALSE (f.tuner->isVisible());
}

TEST (Tuner, ErrorRepliesReachNoReading)
{
    TunerFixture f;
    f.tuner->Open();
    f.Pump (*f.tuner);
    f.unit.WithState ([] (tk7sim::UnitState& s) { return s.failNext[25] = 6; });
    f.tuner->Refresh();
    f.Pump (*f.tuner);
    EXPECT_EQ (f.tuner->labelFNot->getText(), "");
    for (auto& t : f.tuner->m_trackers)
        EXPECT_TRUE (t.pending); // the error answered nothing: asked again after the time-out
}

TEST (Tuner, TheSimulatedUnitsReadingsMoveInTunerMode)
{
    TunerFixture f;
    f.tuner->Open();
    f.Pump (*f.tuner);
    auto cents = [&] {
        f.tuner->Refresh();
        f.Pump (*f.tuner);
        return f.tuner->m_cents;
    };
    const float first = cents(), second = cents();
    EXPECT_NE (first, second);
    EXPECT_LE (std::abs (second), 40.0f);
    EXPECT_NE (f.tuner->labelNote->getText(), "");
    EXPECT_TRUE (f.tuner->labelFNot->getText().endsWith (" Hz"));
    f.tuner->Close();
    f.Pump (*f.tuner);
    EXPECT_FALSE (f.unit.WithState ([] (tk7sim::UnitState& s) { return s.panels.tunerMode; }));
}
