// The switch-layout editor against the simulated unit on the loopback port:
// its construction from the shipped skin, the refresh pass and its gates, the
// reply hooks, the layout, show and follow choices, the menus, function
// actions, drops and layout files.
#include "PbEditorTestSupport.h"

#include "sim/SimFootController.h"
#include "support/TestSupport.h"

#include <map>

using namespace pbtest;

namespace
{
TEST (PbSwitchEditor, ConstructionPlacesTheShippedSkin)
{
    EditorFixture f;
    auto& e = *f.editor;
    EXPECT_EQ (e.getBounds(), juce::Rectangle<int> (0, 147, 1280, 789));
    const int xs[] = { 208, 358, 508, 658, 808, 958 };
    for (int k = 0; k < 12; ++k)
    {
        ASSERT_NE (e.m_footswitches[(size_t) k], nullptr);
        EXPECT_EQ (e.m_footswitches[(size_t) k]->getBounds(),
                   juce::Rectangle<int> (xs[k % 6], k < 6 ? 235 : 123, 129, 103)) << "slot " << k;
    }
    ASSERT_NE (e.m_tapControls.category, nullptr);
    EXPECT_EQ (e.m_tapControls.category->getPosition(), juce::Point<int> (278, 406));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (e.btnLayout[(size_t) i]->GetParamName(), juce::String (i + 1));
    ASSERT_EQ (e.m_ringImageNames.size(), 13);
    EXPECT_EQ (e.m_ringImageNames[0], juce::String ("footswitch/led-ring.svg"));
    EXPECT_EQ (e.m_ringImageNames[12], juce::String ("footswitch/led-ring.svg"));
    EXPECT_EQ (e.m_ringImageNames[5], juce::String ("footswitch/led-ring-blue.svg"));
    for (int n = 1; n <= 11; ++n)
        EXPECT_EQ (e.GetColourValue (e.m_swatches[(size_t) (n - 1)].get()), n);
    EXPECT_EQ (e.GetColourValue (e.btnColorOff.get()), 12);
    EXPECT_EQ (e.GetColourValue (e.btnColorDefault.get()), 0);

    ASSERT_EQ (e.ddShowAs->m_items.size(), 2);
    EXPECT_EQ (e.ddShowAs->m_items[0]->text, juce::String ("PB-4"));
    EXPECT_EQ (e.ddShowAs->m_items[0]->id, 1);
    EXPECT_EQ (e.ddShowAs->m_items[1]->id, 3);
    ASSERT_EQ (e.ddOverride->m_items.size(), 25);
    EXPECT_EQ (e.ddOverride->m_items[0]->text, juce::String ("None"));
    EXPECT_EQ (e.ddOverride->m_items[0]->id, -1);
    EXPECT_EQ (e.ddOverride->m_items[24]->text, juce::String ("PP# 24"));
    EXPECT_EQ (e.ddOverride->m_items[24]->id, 23);

    // The shipped omissions stay out; the hidden ones are hidden.
    EXPECT_EQ (e.btnShow3, nullptr);
    EXPECT_EQ (e.btnShowEdits[3], nullptr);
    EXPECT_FALSE (e.labelPPOverlay->isVisible());
    EXPECT_FALSE (e.btnTapPPEdit->isVisible());
    for (auto& v : e.m_tapControls.values)
        EXPECT_FALSE (v->isVisible());

    // Focus runs over the upper footswitch row before the lower one and ends with the override's buttons.
    const auto order = e.GetFocusOrder();
    EXPECT_EQ (order.indexOf (e.m_footswitches[6].get()) + 6, order.indexOf (e.m_footswitches[0].get()));
    EXPECT_EQ (order.getLast(), e.btnOverrideClear.get());
    EXPECT_EQ (order.getFirst(), e.btnLayout[0].get());

    // Once the message loop runs, slot 0's switch is the selected one.
    tk7test::RunMessageLoopUntil ([&] { return e.m_footswitches[0]->getToggleState(); }, 2000);
    EXPECT_TRUE (e.m_footswitches[0]->getToggleState());
    EXPECT_EQ (e.m_switch, 0);
}

TEST (PbSwitchEditor, OnlyTheLayoutNumberStepsUnderTheWheel)
{
    // Opened by a click and typed into: a wheel step moves the layout number on,
    // and leaves a name of digits as it was typed.
    EditorFixture f;
    auto& e = *f.editor;
    struct Case { KorFxReadout* field; const char* typed; const char* afterWheel; };
    for (const auto& c : { Case { e.editLayoutNumber.get(), "3", "4" }, Case { e.editLayoutName.get(), "123", "123" } })
    {
        ASSERT_NE (c.field, nullptr);
        SCOPED_TRACE (c.field->getName());
        const auto now = juce::Time::getCurrentTime();
        const juce::Point<float> at ((float) c.field->getWidth() / 2.0f, (float) c.field->getHeight() / 2.0f);
        const juce::MouseEvent mouse (juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys::leftButtonModifier,
                                      0.0f, 0.0f, 0.0f, 0.0f, 0.0f, c.field, c.field, now, at, now, 1, false);
        c.field->mouseDown (mouse);
        auto* editor = c.field->m_editLabel->getCurrentTextEditor();
        ASSERT_NE (editor, nullptr);
        editor->setText (c.typed);
        juce::MouseWheelDetails wheel {};
        wheel.deltaY = 0.25f;
        c.field->mouseWheelMove (mouse.withNewPosition (at), wheel);
        EXPECT_EQ (editor->getText(), juce::String (c.afterWheel));
        c.field->HideEditor();
    }
}

TEST (PbSwitchEditor, ShowCountFromTheSetting)
{
    const struct { int setting; int mode; } cases[] = { { 3, 0 }, { 6, 1 }, { 9, 2 }, { 12, 3 }, { 0, 3 }, { 7, 3 } };
    for (const auto& c : cases)
    {
        EditorFixture f (c.setting);
        EXPECT_EQ (f.editor->m_showMode, c.mode) << c.setting;
    }
}

TEST (PbSwitchEditor, RefreshFillsTheFootswitchesFromTheUnit)
{
    EditorFixture f;
    f.SetSwitch (0, 0, false, 4, 0, 9);                 // Bypass of Drive 1
    f.SetSwitch (0, 1, false, 9, 0, 3);                 // per-preset switch 3
    f.SetSwitch (0, 1, true, 3, 0, 2);                  // hold: scene 2
    f.SetValue (200, 960 + 2, 5);                       // switch 3 overridden by PP# 6
    f.SetValue (200, 1069 + 2, FS_COLOR_PINK);          // per-preset switch 3's ring
    f.Open();
    f.Passes (4);
    auto& e = *f.editor;
    auto* s0 = e.FindFootswitch (0);
    auto* s1 = e.FindFootswitch (1);
    auto* s2 = e.FindFootswitch (2);
    EXPECT_EQ (s0->labelTap->getText(), juce::String ("Drive 1"));
    EXPECT_EQ (s0->labelTapCategory->getText(), juce::String ("Effect"));
    EXPECT_EQ (s0->labelTapFunction->getText(), juce::String ("Bypass"));
    EXPECT_EQ (s1->labelTapFunction->getText(), juce::String ("PP#3"));
    EXPECT_EQ (s1->labelHold->getText(), juce::String ("Scene 2"));
    EXPECT_EQ (s1->GetRingImageName(), juce::String ("footswitch/led-ring-pink.svg"));
    EXPECT_EQ (s2->labelOverride->getText(), juce::String ("Override: PP# 6"));
    EXPECT_EQ (s0->GetRingImageName(), juce::String ("footswitch/led-ring-red.svg")); // category 4's default
    EXPECT_EQ (e.m_tap.category.current, 4);
    EXPECT_EQ (e.m_tapControls.function->GetSelectedId(), 0);
    EXPECT_TRUE (e.m_tapControls.values[0]->isVisible()); // "Effect"
    EXPECT_FALSE (e.m_tapControls.values[1]->isVisible());
}

TEST (PbSwitchEditor, TheUnitBringsANewFunctionsValuesIntoItsRanges)
{
    // Layout 1, switch 3's tap function; value 1 of "Scene"/"Select" runs 1 to 8, value 2 0 to 1.
    PB_FUNCTION_MAP map;
    ASSERT_TRUE (GetLayoutSwitchMap (1, 3, false, map));
    const auto value1 = (uint32_t) map.valueStart, value2 = value1 + 1;
    struct Case
    {
        const char* what;
        int32_t category, function, before1, before2, after1, after2;
    } const cases[] = {
        { "Scene chosen: 0 is below 1..8", 3, 0, 0, 0, 1, 0 },
        { "a value inside the range stays", 3, 0, 5, 1, 5, 1 },
        { "a value above the range", 3, 0, 12, 4, 1, 0 },
        { "None has no fields: nothing moves", 0, 0, 0, 7, 0, 7 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        tk7sim::FootControllerState unit;
        unit.Reset();
        unit.Set (199, (uint32_t) map.function, c.function);
        unit.Set (199, value1, c.before1);
        unit.Set (199, value2, c.before2);
        tk7sim::Generic write, reply;
        write.subFunction = GENERIC_SET_PARAM;
        write.effect = 199;
        write.parameter = (uint32_t) map.category;
        write.value = tk7sim::FloatBits ((float) c.category);
        ASSERT_EQ (tk7sim::AnswerFootController (unit, write, reply, 1), tk7sim::FC_ANSWERED);
        EXPECT_EQ (unit.Get (199, value1), c.after1);
        EXPECT_EQ (unit.Get (199, value2), c.after2);
    }
}

TEST (PbSwitchEditor, PassGates)
{
    const struct { const char* what; void (*set) (EditorFixture&); int outstanding; int advanceMs; bool sends; } cases[] = {
        { "open and due", [] (EditorFixture&) {}, 0, 600, true },
        { "19 outstanding", [] (EditorFixture&) {}, 19, 600, true },
        { "20 outstanding", [] (EditorFixture&) {}, 20, 600, false },
        { "period not elapsed", [] (EditorFixture&) {}, 0, 400, false },
        { "content dialog shown", [] (EditorFixture& f) { f.host.suspending = true; }, 0, 600, false },
        { "hidden", [] (EditorFixture& f) { f.editor->setVisible (false); }, 0, 600, false },
        { "paused (period 0)", [] (EditorFixture& f) { f.config.m_timings[OstraGlobalConfiguration::refreshPeriodE] = 0; }, 0, 600, false },
    };
    for (const auto& c : cases)
    {
        EditorFixture f;
        f.Open();
        f.Passes (3); // the first replies reset the pass timer once (a new arrangement, the switch clicked again)
        f.ClearLog();
        c.set (f);
        f.now += (juce::uint32) c.advanceMs;
        f.editor->Refresh (f.now, c.outstanding);
        f.Settle();
        EXPECT_EQ (! f.AllRequests().empty(), c.sends) << c.what;
    }
}

TEST (PbSwitchEditor, TimeModeAsksAgainOnlyAfterALostReplyHasTimedOut)
{
    // Firmware that counts no changes: every pass asks again for what is not pending.
    const struct { int advanceMs; bool asked; } steps[] = { { 600, true }, { 600, false }, { 600, false }, { 2000, true } };
    EditorFixture f;
    f.dm->deviceInfo.firmwareMajor = 1;
    f.dm->deviceInfo.firmwareMinor = 0;
    f.Open();
    ASSERT_FALSE (f.editor->watchCounter.IsCountingOn());
    // Integer reads go unanswered (a failure status carries no value).
    f.unit.WithState ([] (tk7sim::UnitState& s) { s.failNext[27] = 100000; return 0; });
    auto askedBankSize = [&] {
        for (auto& q : f.Requests (27))
            if (q.effect == 1 && q.parameter == 67)
                return true;
        return false;
    };
    for (const auto& step : steps)
    {
        f.ClearLog();
        f.now += (juce::uint32) step.advanceMs - 600; // Passes adds one period
        f.Passes (1);
        EXPECT_EQ (askedBankSize(), step.asked) << "after " << step.advanceMs;
    }
    // Answered, it is asked on every pass.
    f.unit.WithState ([] (tk7sim::UnitState& s) { s.failNext.clear(); return 0; });
    f.now += 3000;
    f.Passes (1);
    f.ClearLog();
    f.Passes (1);
    EXPECT_TRUE (askedBankSize());
}

TEST (PbSwitchEditor, APresetChangeReadsEverythingAgain)
{
    EditorFixture f;
    f.Open();
    f.SetPreset (3);
    f.Passes (3);
    f.ClearLog();
    f.Passes (1);
    const auto miniWrites = [&] {
        int n = 0;
        for (auto& q : f.Requests (9))
            n += q.effect == 199 && q.parameter == 5602 ? 1 : 0;
        return n;
    };
    EXPECT_EQ (miniWrites(), 0); // nothing changed: the texts are not read again
    f.SetPreset (4);
    f.Passes (1);
    EXPECT_EQ (miniWrites(), 1);
    int texts = 0;
    for (auto& q : f.Requests (26))
        texts += q.effect == 199 && q.parameter >= 5603 && q.parameter <= 5614 ? 1 : 0;
    EXPECT_EQ (texts, 12);
}

TEST (PbSwitchEditor, ValueRepliesCountOnlyForTheBoundParameter)
{
    EditorFixture f;
    f.Open();
    auto& e = *f.editor;
    e.SelectLayout (0, true);
    e.BindSwitchControls (2);
    // Value 1 of switch 2 of layout 1: the same switch number, another layout.
    PARAM_VALUE stale;
    stale.effectId = 199;
    stale.paramId = (uint16_t) (324 + 6 * (12 * 1 + 2));
    stale.valueIndex = 17;
    e.OnParamIndex (stale);
    EXPECT_EQ (e.m_tap.values[0].replyCount, 0);
    PARAM_VALUE bound = stale;
    bound.paramId = (uint16_t) (324 + 6 * 2);
    e.OnParamIndex (bound);
    EXPECT_EQ (e.m_tap.values[0].current, 17);
}

TEST (PbSwitchEditor, FollowEchoesAreSkippedTwice)
{
    EditorFixture f;
    f.Open();
    auto& e = *f.editor;
    e.btnShowEdits[1]->setToggleState (true, juce::dontSendNotification);
    e.UpdateFollowTargets();
    e.SelectLayout (2, false);
    PARAM_VALUE echo;
    echo.effectId = 199;
    echo.paramId = 2238;
    echo.valueIndex = 6;
    for (int i = 0; i < 2; ++i)
    {
        e.OnParamIndex (echo);
        EXPECT_EQ (e.m_layout, 2) << "echo " << i;
    }
    e.OnParamIndex (echo);
    EXPECT_EQ (e.m_layout, 5); // the controller moved: the editor follows
}

TEST (PbSwitchEditor, ThePassReadsTheFirstFollowingControllersLayoutAndViewOnly)
{
    EditorFixture f;
    f.Open();
    auto& e = *f.editor;
    ASSERT_TRUE (e.btnShowEdits[0]->getToggleState()); // the first opening's TK7
    e.btnShowEdits[1]->setToggleState (true, juce::dontSendNotification);
    e.UpdateFollowTargets();
    int16_t viewBase = 0;
    const bool views = f.dm->GetFootControllerParamId (viewBase);
    f.SetPreset (3);
    f.Passes (2);
    f.ClearLog();
    f.SetPreset (4); // the pass reads everything again
    f.Passes (1);
    std::map<uint32_t, int> asked;
    for (auto& q : f.Requests (27))
        if (q.effect == 199)
            ++asked[q.parameter];
    EXPECT_EQ (asked[2237], 1) << "TK7's layout";
    EXPECT_EQ (asked[2238], 0) << "PB1 follows, but the editor follows the first";
    if (views)
    {
        EXPECT_EQ (asked[(uint32_t) viewBase], 1) << "TK7's view";
        EXPECT_EQ (asked[(uint32_t) viewBase + 1], 0);
    }
}

TEST (PbSwitchEditor, HiddenHoldValuesAreReadWhenThePassReadsEverythingButNotPastTheirPendingRead)
{
    // Firmware that counts no changes: a read is sent whenever none is pending.
    EditorFixture f;
    f.dm->deviceInfo.firmwareMajor = 1;
    f.dm->deviceInfo.firmwareMinor = 0;
    f.SetPreset (3);
    f.Open();
    ASSERT_FALSE (f.editor->watchCounter.IsCountingOn());
    f.Passes (3);
    auto& e = *f.editor;
    PB_FUNCTION_MAP map;
    ASSERT_TRUE (GetLayoutSwitchMap (e.m_layout, e.m_switch, true, map));
    int hidden = -1;
    for (int k = 0; k < kPbValueCount && hidden < 0; ++k)
        if (auto* dd = e.m_holdControls.values[(size_t) k].get(); dd != nullptr && ! dd->isVisible())
            hidden = k;
    ASSERT_GE (hidden, 0);
    const auto param = (uint32_t) (map.valueStart + hidden);
    auto askedFor = [&] {
        int n = 0;
        for (auto& q : f.Requests (27))
            n += q.effect == 199 && q.parameter == param ? 1 : 0;
        return n;
    };

    f.ClearLog();
    f.Passes (1);
    EXPECT_EQ (askedFor(), 0) << "hidden, nothing new";

    // A preset change: read once, and its reply never comes.
    f.unit.WithState ([&] (tk7sim::UnitState& s) { return s.silentParam[{ 27u, 199u, param }] = -1; });
    f.ClearLog();
    f.SetPreset (4);
    f.Passes (1);
    EXPECT_EQ (askedFor(), 1) << "the pass reads everything";
    f.ClearLog();
    f.SetPreset (5);
    f.Passes (1);
    EXPECT_EQ (askedFor(), 0) << "its read is still pending";
}

TEST (PbSwitchEditor, MasterLayoutQuestion)
{
    const juce::String warning ("Layout 9 is the \"Master Layout Menu\" used to access other layouts.\nDo not edit this "
                                "layout unless you understand what it is, how it works, and what you are changing.");
    // How the player gets there: a typed number, or a button (the step up from
    // layout 9 asks nothing and stays).
    enum Way { typed, masterButton, upButton };
    const struct
    {
        Way way;
        const char* number;
        int from;
        bool prompt, answer;
        int asked, layout;
    } cases[] = {
        { typed, "9", 0, true, false, 1, 0 },
        { typed, "9", 0, true, true, 1, 8 },
        { typed, "10", 0, true, false, 1, 0 }, // a number past layout 9 leads there: it asks too
        { typed, "999", 0, true, true, 1, 8 },
        { typed, "9", 0, false, false, 0, 8 },
        { typed, "3", 0, true, false, 0, 2 },
        { typed, "9", 8, true, false, 1, 8 },  // asked although layout 9 is shown already
        { masterButton, "", 8, true, true, 1, 8 },
        { masterButton, "", 3, true, false, 1, 3 },
        { upButton, "", 7, true, true, 1, 8 },
        { upButton, "", 8, true, false, 0, 8 },
    };
    for (const auto& c : cases)
    {
        const auto what = juce::String (c.way) + " " + c.number + " from " + juce::String (c.from);
        EditorFixture f;
        f.text.SetTables (kMessageKeyTable, kMessageTextTable);
        f.Open();
        auto& e = *f.editor;
        f.config.m_promptPbLayoutChange = false;
        e.GoToLayout (c.from);
        f.config.m_promptPbLayoutChange = c.prompt;
        f.dialogs.answers.push_back (c.answer);
        if (c.way == typed)
            e.GoToLayout (juce::String (c.number).getIntValue() - 1);
        else
        {
            auto& button = c.way == masterButton ? static_cast<juce::Button&> (*e.btnLayoutMaster) : *e.btnLayoutUp;
            button.triggerClick();
            tk7test::RunMessageLoopUntil ([&] { return ! f.dialogs.questions.empty() || e.m_layout != c.from; }, 1000);
        }
        ASSERT_EQ ((int) f.dialogs.questions.size(), c.asked) << what;
        EXPECT_EQ (e.m_layout, c.layout) << what;
        EXPECT_EQ (e.btnLayoutMaster->getToggleState(), c.layout == 8) << what;
        if (c.asked > 0)
        {
            EXPECT_EQ (f.dialogs.questions[0].title, juce::String ("TK7-Raze")) << what;
            EXPECT_EQ (f.dialogs.questions[0].message, warning) << what;
        }
    }
}

TEST (PbSwitchEditor, MasterLayoutQuestionTakesItsTextFromTheCatalogue)
{
    // A language file's text; without a catalogue (and without settings, where
    // the question is on as its setting is by default) the built-in text.
    tk7test::TempFolder folder;
    juce::XmlElement file ("PROPERTIES");
    auto* entry = file.createNewChildElement ("VALUE");
    entry->setAttribute ("name", "PROMPT_PB_MLM_WARNING");
    entry->setAttribute ("val", "Layout 9 opens the others.");
    ASSERT_TRUE (file.writeTo (folder.dir.getChildFile ("english.laxml")));
    for (const bool catalogue : { true, false })
    {
        EditorFixture f;
        f.text.SetLanguageFolder (folder.dir);
        f.text.SetLanguage (1);
        f.text.SetTables (kMessageKeyTable, kMessageTextTable);
        if (! catalogue)
        {
            f.services.localizedText = nullptr;
            f.services.comm.configuration = nullptr;
            f.editor = std::make_unique<TK7PbSwitchEditor> (f.services);
            f.editor->SetClock ([&f] { return f.now; });
            f.editor->watchCounter.clock = [&f] { return f.now; };
        }
        f.Open();
        f.dialogs.answers.push_back (false);
        f.editor->GoToLayout (8);
        ASSERT_EQ (f.dialogs.questions.size(), 1u) << catalogue;
        EXPECT_EQ (f.dialogs.questions[0].message, catalogue ? juce::String ("Layout 9 opens the others.")
                                                             : LookupIdString (kMessageTextTable, 126));
        EXPECT_TRUE (f.dialogs.questions[0].message.isNotEmpty());
        EXPECT_EQ (f.editor->m_layout, 0);
    }
}

TEST (PbSwitchEditor, TheHelpButtonsShowTheCataloguesNotes)
{
    // The catalogue as the application sets it up (no language file beside the program) and no catalogue at all.
    for (const bool catalogue : { true, false })
    {
        EditorFixture f;
        f.text.SetTables (kMessageKeyTable, kMessageTextTable);
        if (! catalogue)
        {
            f.services.localizedText = nullptr;
            f.editor = std::make_unique<TK7PbSwitchEditor> (f.services);
            f.editor->SetClock ([&f] { return f.now; });
            f.editor->watchCounter.clock = [&f] { return f.now; };
        }
        f.Open();
        auto& e = *f.editor;
        ASSERT_NE (e.btnShowAsHelp, nullptr);
        ASSERT_NE (e.btnShowEditsHelp, nullptr);
        e.btnShowAsHelp->triggerClick();
        e.btnShowEditsHelp->triggerClick();
        tk7test::RunMessageLoopUntil ([&] { return f.dialogs.alerts.size() >= 2; }, 2000);
        ASSERT_EQ (f.dialogs.alerts.size(), 2u) << catalogue;
        EXPECT_EQ (f.dialogs.alerts[0].title, juce::String ("TK7-Raze"));
        EXPECT_TRUE (f.dialogs.alerts[0].message.startsWith ("Any layout can be used on the TK7 itself")) << catalogue;
        EXPECT_TRUE (f.dialogs.alerts[1].message.startsWith ("These options can be turned on")) << catalogue;
    }
}

// Each item of the layout menu on layout 5, as the player chooses it: what
// the unit's layouts hold after, or the file it wrote.
TEST (PbSwitchEditor, LayoutMenuQueuesOperationsAndCancelQueuesNothing)
{
    using Switch = std::array<int32_t, 3>;
    const Switch seeded { 4, 0, 9 }, other { 3, 0, 2 }, reset { 0, 0, 0 };
    struct Case
    {
        int item;
        bool answer;
        bool queues;
        const char* note;
        std::function<void (EditorFixture&, const juce::File&)> check;
    };
    const Case cases[] = {
        { 1, true, true, nullptr, // Copy Layout, then Paste Layout onto layout 7
          [&] (EditorFixture& f, const juce::File&) {
              f.editor->SelectLayout (6, false);
              f.dialogs.menuAnswers.push_back (2);
              EditorFixture::Click (f.editor->btnLayoutEditMenu.get());
              ASSERT_TRUE (f.RunQueued());
              EXPECT_EQ (f.UnitSwitch (6, 2), seeded) << "layout 5 pasted onto layout 7";
              EXPECT_EQ (f.UnitSwitch (0, 0), other);
          } },
        { 2, true, false, "Layout clipboard has no data.", nullptr },
        { 3, false, false, nullptr, nullptr },
        { 3, true, true, nullptr, // Clear Layout: this one only
          [&] (EditorFixture& f, const juce::File&) {
              EXPECT_EQ (f.UnitSwitch (4, 2), reset);
              EXPECT_EQ (f.UnitSwitch (0, 0), other);
          } },
        { 4, true, true, nullptr, // Clear All Layouts
          [&] (EditorFixture& f, const juce::File&) {
              EXPECT_EQ (f.UnitSwitch (4, 2), reset);
              EXPECT_EQ (f.UnitSwitch (0, 0), reset);
          } },
        { 6, true, true, nullptr, // Export Layout: this one
          [&] (EditorFixture&, const juce::File& file) {
              PbLayoutFile::CONTENT written;
              ASSERT_EQ (PbLayoutFile::Read (file, written), juce::String());
              ASSERT_EQ (written.layouts.GetCount(), 1);
              EXPECT_EQ (written.layouts.Get (0)->switches[2].tap.category, seeded[0]);
          } },
        { 8, true, true, nullptr, // Export All Layouts
          [&] (EditorFixture&, const juce::File& file) {
              PbLayoutFile::CONTENT written;
              ASSERT_EQ (PbLayoutFile::Read (file, written), juce::String());
              ASSERT_EQ (written.layouts.GetCount(), 9);
              EXPECT_EQ (written.layouts.Get (4)->switches[2].tap.category, seeded[0]);
              EXPECT_EQ (written.layouts.Get (0)->switches[0].tap.category, other[0]);
          } },
        { 7, false, false, nullptr, nullptr },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE ("item " + std::to_string (c.item));
        EditorFixture f;
        f.SetSwitch (4, 2, false, seeded[0], seeded[1], seeded[2]);
        f.SetSwitch (0, 0, false, other[0], other[1], other[2]);
        tk7test::TempFolder temp;
        const auto file = temp.dir.getChildFile ("layout.pblayout");
        f.dialogs.saveAnswers.push_back (file);
        f.Open();
        f.editor->SelectLayout (4, false);
        f.dialogs.answers.push_back (c.answer);
        f.dialogs.menuAnswers.push_back (c.item);
        const int queued = f.dm->operationQueue.size();
        EditorFixture::Click (f.editor->btnLayoutEditMenu.get());
        EXPECT_EQ (f.dm->operationQueue.size() - queued, c.queues ? 1 : 0);
        EXPECT_EQ (f.dialogs.alerts.empty(), c.note == nullptr);
        if (c.note != nullptr && ! f.dialogs.alerts.empty())
        {
            EXPECT_EQ (f.dialogs.alerts[0].message, juce::String (c.note));
        }
        ASSERT_TRUE (f.RunQueued());
        if (c.check)
            c.check (f, file);
        EXPECT_EQ (file.existsAsFile(), c.item == 6 || c.item == 8);
    }
}

TEST (PbSwitchEditor, SwitchMenuEnablingAndClipboards)
{
    EditorFixture f;
    f.SetValue (200, 960 + 1, 7);
    f.Open();
    f.Passes (3);
    auto& e = *f.editor;
    e.BindSwitchControls (0);
    f.dialogs.menuAnswers.push_back (1); // Copy Switch
    e.ShowSwitchMenu (nullptr);
    auto enabled = [&] (int id) {
        for (auto& item : f.dialogs.menus.back())
            if (item.id == id)
                return item.enabled;
        return false;
    };
    EXPECT_FALSE (enabled (2)); // empty switch clipboard
    EXPECT_FALSE (enabled (6)); // switch 1 has no override
    EXPECT_FALSE (enabled (5)); // nothing copied
    EXPECT_TRUE (f.dm->opCopySwitch.active);
    EXPECT_EQ (f.dm->opCopySwitch.jobArgument, 0);

    e.ShowSwitchMenu (nullptr);
    EXPECT_FALSE (enabled (2)); // still copying: the clipboard fills with the done event
    f.dm->switchClipboard.Clear();
    PB_SWITCH copied;
    copied.tap.valid = copied.hold.valid = true;
    f.dm->switchClipboard.Add (copied);
    e.OnClipboardOperationDone (100);

    e.BindSwitchControls (1);
    f.dialogs.menuAnswers.push_back (4); // Copy Override: 7
    e.ShowSwitchMenu (nullptr);
    EXPECT_TRUE (enabled (2));
    EXPECT_TRUE (enabled (6));
    EXPECT_EQ (e.m_overrideClipboard, 7);
}

// On layout 4: a switch copied from its menu and pasted onto another, one
// reset, and a drop of one switch onto another, each as the unit has them after.
TEST (PbSwitchEditor, SwitchMenuAndDropsReachTheUnitsLayout)
{
    using Switch = std::array<int32_t, 3>;
    const Switch fifth { 4, 0, 9 }, second { 3, 0, 2 }, reset { 0, 0, 0 };
    EditorFixture f;
    f.SetSwitch (3, 5, false, fifth[0], fifth[1], fifth[2]);
    f.SetSwitch (3, 1, false, second[0], second[1], second[2]);
    f.Open();
    auto& e = *f.editor;
    e.SelectLayout (3, false);
    auto menu = [&] (int sw, int item) {
        EditorFixture::Click (e.FindFootswitch (sw));
        ASSERT_EQ (e.m_switch, sw);
        f.dialogs.menuAnswers.push_back (item);
        f.dialogs.answers.push_back (true);
        EditorFixture::Click (e.btnSwitchEditMenu.get());
        ASSERT_TRUE (f.RunQueued());
    };

    menu (5, 1); // Copy Switch
    menu (6, 2); // Paste Switch
    EXPECT_EQ (f.UnitSwitch (3, 6), fifth);
    EXPECT_EQ (f.UnitSwitch (3, 5), fifth);
    EXPECT_EQ (f.UnitSwitch (6, 3), reset) << "the switch of another layout is left alone";

    menu (5, 3); // Reset Switch
    EXPECT_EQ (f.UnitSwitch (3, 5), reset);
    EXPECT_EQ (f.UnitSwitch (3, 6), fifth);

    // A drop copies switch 2 onto switch 11; one without a source queues nothing.
    e.footswitchDropped (e.FindFootswitch (1), e.FindFootswitch (10), DROP_COPY);
    EXPECT_TRUE (f.dm->opSwapSwitch.active);
    const int queued = f.dm->operationQueue.size();
    e.footswitchDropped (nullptr, e.FindFootswitch (10), DROP_MOVE);
    EXPECT_EQ (f.dm->operationQueue.size(), queued);
    ASSERT_TRUE (f.RunQueued());
    EXPECT_EQ (f.UnitSwitch (3, 10), second);
    EXPECT_EQ (f.UnitSwitch (3, 1), second) << "a copy keeps its source";
}

TEST (PbSwitchEditor, BankPositionsEndAtTheBankSizeNeverPastTheFieldsNames)
{
    EditorFixture f;
    f.Open();
    f.Passes (1);
    auto& e = *f.editor;
    ASSERT_NE (e.deviceManager, nullptr);
    const auto* table = e.deviceManager->GetRecordTable (kPbPresetCategory);
    ASSERT_NE (table, nullptr);
    // Select in Bank: its first field lists the bank positions.
    const auto& range = table->functions[1].params[0];
    const int names = range.maximum - range.minimum + 1;
    const struct
    {
        int bankSize, positions;
    } cases[] = { { 5, 5 }, { names + 40, names } };
    for (const auto& c : cases)
    {
        e.m_bankSize = {};
        e.m_bankSize.Receive (c.bankSize);
        e.m_tap.category.Receive (kPbPresetCategory);
        e.m_tap.function.Receive (1);
        e.FillValueDropdowns (false);
        EXPECT_EQ (e.m_tapControls.values[0]->m_items.size(), c.positions) << "bank size " << c.bankSize;
    }
}

TEST (PbSwitchEditor, FunctionActionsWriteWhatTheyShould)
{
    EditorFixture f;
    f.SetSwitch (0, 0, false, 3, 1, 2);
    f.Open();
    auto& e = *f.editor;
    e.BindSwitchControls (0);

    // Nothing received yet: no function to copy.
    e.CopyFunction (false);
    EXPECT_FALSE (e.m_functionClipboard.valid);
    ASSERT_EQ (f.dialogs.alerts.size(), 1u);
    EXPECT_EQ (f.dialogs.alerts[0].message, juce::String ("Function clipboard has no data."));

    f.Passes (4);
    e.CopyFunction (false);
    EXPECT_TRUE (e.m_functionClipboard.valid);
    EXPECT_EQ (e.m_functionClipboard.category, 3);

    // Into the hold function of switch 5 of layout 2.
    e.SelectLayout (2, false);
    e.BindSwitchControls (5);
    f.ClearLog();
    e.PasteFunction (true);
    f.Flush();
    const int n = 12 * 2 + 5;
    EXPECT_EQ (f.unit.WithState ([&] (tk7sim::UnitState& s) { return s.footController.Get (199, 972 + n); }), 3);
    EXPECT_EQ (f.unit.WithState ([&] (tk7sim::UnitState& s) { return s.footController.Get (199, 1080 + n); }), 1);
    EXPECT_EQ (f.unit.WithState ([&] (tk7sim::UnitState& s) { return s.footController.Get (199, 1296 + 6 * n); }), 2);

    f.ClearLog();
    f.dialogs.answers.push_back (false);
    e.ResetFunction (false);
    f.Flush();
    EXPECT_TRUE (f.Requests (15).empty());
    e.ResetFunction (false);
    f.Flush();
    EXPECT_EQ (f.Requests (15).size(), 9u); // never the custom text
    EXPECT_EQ (f.dialogs.questions.back().message, juce::String ("Reset tap function for switch 6?"));

    // A long name: 31 characters and a closing 0.
    f.ClearLog();
    e.editLayoutName->m_enteredText = juce::String::repeatedString ("x", 40);
    e.WriteLayoutName();
    f.Flush();
    const auto writes = f.Requests (9);
    ASSERT_EQ (writes.size(), 32u);
    EXPECT_EQ (panelstest::FloatOf (writes[30]), (float) 'x');
    EXPECT_EQ (panelstest::FloatOf (writes[31]), 0.0f);
    EXPECT_EQ (writes[0].parameter, 1944u + 64u);

    e.SetRingColour (e.btnColorOff.get());
    f.Flush();
    EXPECT_EQ (f.unit.WithState ([&] (tk7sim::UnitState& s) { return s.footController.Get (199, 4618 + n); }), 12);
}
} // namespace
