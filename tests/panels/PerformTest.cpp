// The performance controls against the simulated unit: slot writes and
// reads, the bound control and its sends, labels, drag and drop, group copy
// and clear with the hold, the clipboard and library sets.
#include "PanelsTestSupport.h"
#include "commands/CommandTables.h"
#include "controls/widgets/Z7ToggleCtrl.h"
#include "model/BlockLibraryTK7.h"
#include "panels/PerformCtrlsPanel.h"
#include "support/Screenshot.h"
#include "widgets/ORNPaintedDropDown.h"
#include "widgets/ORNRotaryKnob.h"

using namespace panelstest;

namespace
{
constexpr uint16_t kAmp = 58, kDelay = 70;

struct LibraryFolder : BlockLibraryConfiguration
{
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("tk7-perform-library");
    juce::File GetBlockLibraryFolder() const override { return folder; }
    juce::File GetTranslationLogFolder() const override { return folder; }
};

struct PerformFixture : PanelFixture
{
    PerformFixture()
    {
        library.SetConfiguration (&libraryFolder);
        services.blockLibrary = &library;
        panel = std::make_unique<PerformCtrlsPanel> (services);
        panel->SetClock ([this] { return now; });
        panel->watchCounter.clock = [this] { return now; };
        for (auto& cell : panel->m_cells)
        {
            cell->SetClock ([this] { return now; });
            cell->watchCounter.clock = [this] { return now; };
        }
        panel->showWaitCursor = [this] (bool on) { waitCursor.push_back (on); };
        SetStatus (0, { kAmp, kDelay });
        EXPECT_TRUE (panel->OpenFromCommand());
    }

    ~PerformFixture() { panel.reset(); libraryFolder.folder.deleteRecursively(); }

    /** Puts an assignment into the unit's slot, as another editor would have. */
    void SetSlot (bool global, int i, int kind, int effect, int param, const std::string& top, const std::string& bottom)
    {
        const uint32_t e = global ? 1 : 201, base = global ? 8295 : 0;
        unit.WithState ([&] (tk7sim::UnitState& s) {
            s.parameters[{ e, base + (uint32_t) i }] = (float) kind;
            s.parameters[{ e, base + 10 + (uint32_t) i }] = (float) effect;
            s.parameters[{ e, base + 20 + (uint32_t) i }] = (float) param;
            for (uint32_t j = 0; j < 16; ++j)
            {
                s.parameters[{ e, base + 30 + 16 * (uint32_t) i + j }] = j < top.size() ? (float) top[j] : 0.0f;
                s.parameters[{ e, base + 190 + 16 * (uint32_t) i + j }] = j < bottom.size() ? (float) bottom[j] : 0.0f;
            }
            return 0;
        });
    }

    /** Reads a cell's slot and hands the replies to it. */
    void Read (PerformCtrl& cell)
    {
        cell.RequestValue();
        Pump (cell);
    }

    /** The (parameter, value) of every write (sub-function 9) the unit received. */
    std::vector<std::pair<int, int>> Writes()
    {
        std::vector<std::pair<int, int>> out;
        for (auto& q : Requests (9))
            out.emplace_back ((int) q.parameter, (int) FloatOf (q));
        return out;
    }

    static std::vector<std::pair<int, int>> SlotWrites (int base, int i, int kind, int effect, int param, const juce::String& top,
                                                        const juce::String& bottom)
    {
        std::vector<std::pair<int, int>> w { { base + i, 0 }, { base + 10 + i, effect }, { base + 20 + i, param } };
        auto name = [&] (int first, const juce::String& t) {
            for (int j = 0; j < juce::jmin (t.length(), 16); ++j)
                w.emplace_back (first + j, (int) t[j]);
            if (t.length() < 16)
                w.emplace_back (first + t.length(), 0);
        };
        name (base + 30 + 16 * i, top);
        name (base + 190 + 16 * i, bottom);
        w.emplace_back (base + i, kind);
        return w;
    }

    LibraryFolder libraryFolder;
    TK7BlockLibraryManager library;
    std::unique_ptr<PerformCtrlsPanel> panel;
    std::vector<bool> waitCursor;
};
} // namespace

TEST (Perform, CellsArePlacedInTwoGroupsFromTheSkin)
{
    PerformFixture f;
    auto& p = *f.panel;
    EXPECT_EQ (p.getBounds(), juce::Rectangle<int> (0, 147, 1280, 375));
    const int xs[] = { 113, 205, 297, 389, 481 };
    for (int i = 0; i < 10; ++i)
    {
        EXPECT_EQ (p.Cell (i, false)->getBounds(), juce::Rectangle<int> (xs[i % 5], i < 5 ? 112 : 236, 85, 112)) << i;
        EXPECT_EQ (p.Cell (i, true)->getX(), xs[i % 5] + 600);
        EXPECT_EQ (p.Cell (i, true)->getName(), "Perform Ctrl");
    }
    for (auto* b : { p.btnCopy.get(), p.btnPaste.get(), p.btnCopyToGlobal.get(), p.btnCopyToPP.get(), p.btnClearPPs.get(),
                     p.btnClearGlobals.get(), p.btnReset.get(), p.btnResetAll.get() })
    {
        ASSERT_NE (b, nullptr);
        EXPECT_EQ (b->getWidth(), 104);
    }
    ASSERT_NE (p.labelTitle1, nullptr);
    EXPECT_EQ (p.labelTitle1->getX(), (1280 - p.labelTitle1->getWidth()) / 2);
}

namespace
{
/** The pixels of the area drawn at least half in the ink over the ground, judged by the green channel. */
std::vector<juce::Point<int>> InkOf (const juce::Image& image, juce::Rectangle<int> area, juce::Colour ink,
                                     juce::Colour ground, bool (*hue) (juce::Colour))
{
    std::vector<juce::Point<int>> out;
    const float span = (float) ink.getGreen() - (float) ground.getGreen();
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            if (hue (c) && ((float) c.getGreen() - (float) ground.getGreen()) / span >= 0.5f)
                out.emplace_back (x, y);
        }
    return out;
}

juce::Rectangle<int> BoxOf (const std::vector<juce::Point<int>>& points)
{
    if (points.empty())
        return {};
    juce::Rectangle<int> box (points.front().x, points.front().y, 1, 1);
    for (auto p : points)
        box = box.getUnion ({ p.x, p.y, 1, 1 });
    return box;
}

bool Cyan (juce::Colour c)
{
    return c.getRed() < 0x40 && std::abs ((int) c.getGreen() - (int) c.getBlue()) < 0x20;
}
bool Grey (juce::Colour c)
{
    return std::abs ((int) c.getRed() - (int) c.getGreen()) < 0x10
           && std::abs ((int) c.getGreen() - (int) c.getBlue()) < 0x10;
}
} // namespace

TEST (Perform, TheSecondTitleLinePointsAtTheMenuArrowDrawnInCyanInItsGap)
{
    // The line tells the player to use the blue triangle of the editor's block
    // menu and shows it between its parentheses: the picture there must be that
    // menu arrow (the glyph every menu arrow draws, at its size), in cyan.
    PerformFixture f;
    auto& p = *f.panel;
    ASSERT_NE (p.labelTitleArrow, nullptr);
    ASSERT_NE (p.labelPresetArrow, nullptr);
    const auto image = tk7test::Photograph (p);
    const juce::Colour ground (0xFF191919);

    const auto arrowArea = tk7test::AreaIn (p, *p.labelTitleArrow);
    EXPECT_EQ (arrowArea.getY(), 36);
    EXPECT_EQ (arrowArea.getHeight(), 20);
    const auto cyan = InkOf (image, arrowArea, juce::Colour (0xFF00FFFF), ground, Cyan);
    ASSERT_GE (cyan.size(), 20u) << "no cyan arrow in " << arrowArea.toString();

    // The shape of the library menu's arrow beside "Per-Preset Performance Controls",
    // which the control manager draws with its own menu-arrow style (grey, same face and size).
    const auto menu = InkOf (image, tk7test::AreaIn (p, *p.labelPresetArrow), juce::Colour (0xFF888888), ground, Grey);
    ASSERT_GE (menu.size(), 20u);
    const auto cyanBox = BoxOf (cyan), menuBox = BoxOf (menu);
    EXPECT_NEAR (cyanBox.getWidth(), menuBox.getWidth(), 1) << cyanBox.toString() << " vs " << menuBox.toString();
    EXPECT_NEAR (cyanBox.getHeight(), menuBox.getHeight(), 1) << cyanBox.toString() << " vs " << menuBox.toString();
    int shared = 0;
    for (auto c : cyan)
        for (auto m : menu)
            if (c - cyanBox.getPosition() == m - menuBox.getPosition())
                ++shared;
    EXPECT_GE ((float) shared, 0.8f * (float) juce::jmax (cyan.size(), menu.size())) << shared << " of " << cyan.size();

    // In the gap: the grey parentheses of the line close in on the arrow from
    // both sides on its own rows, within a few pixels.
    auto titleInk = [&] (int x) {
        for (int y = cyanBox.getY(); y < cyanBox.getBottom(); ++y)
            if (auto c = image.getPixelAt (x, y); Grey (c) && c.getGreen() > 0x50)
                return true;
        return false;
    };
    int left = cyanBox.getX() - 1, right = cyanBox.getRight();
    while (left > cyanBox.getX() - 40 && ! titleInk (left))
        --left;
    while (right < cyanBox.getRight() + 40 && ! titleInk (right))
        ++right;
    EXPECT_GT (left, cyanBox.getX() - 40) << "no text to the arrow's left";
    EXPECT_LT (right, cyanBox.getRight() + 40) << "no text to the arrow's right";
}

TEST (Perform, SlotWritesInTheirOrderWithNamesOfFifteenAndSixteen)
{
    PerformFixture f;
    PERFORM_ASSIGNMENT a;
    a.slotIndex = 9; // the cell writes its own slot, not the record's
    a.slotValue = 1;
    a.effectId = kAmp;
    a.paramId = 1;
    a.firstText = "ABCDEFGHIJKLMNO";   // 15 characters and a 0
    a.secondText = "ABCDEFGHIJKLMNOPQ"; // 16 of 17 and no 0
    f.panel->Cell (2, false)->ApplyAssignment (a);
    a.firstText = "";
    a.secondText = "Gain";
    f.panel->Cell (4, true)->ApplyAssignment (a);
    f.Settle();
    auto expected = PerformFixture::SlotWrites (0, 2, 1, kAmp, 1, "ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMNOP");
    auto global = PerformFixture::SlotWrites (8295, 4, 1, kAmp, 1, "", "Gain");
    expected.insert (expected.end(), global.begin(), global.end());
    EXPECT_EQ (f.Writes(), expected);
    for (auto& q : f.Requests (9))
        EXPECT_EQ (q.effect, q.parameter >= 8295 ? 1u : 201u);
}

TEST (Perform, ReadingTheSlotBuildsTheControlAndRebuildsOnAKindChange)
{
    PerformFixture f;
    auto& cell = *f.panel->Cell (0, false);
    f.SetSlot (false, 0, 1, kAmp, 1, "Amp 1", "Gain");
    f.Read (cell);
    ASSERT_NE (cell.m_bound, nullptr);
    auto* knob = dynamic_cast<ORNRotaryKnob*> (cell.m_bound.get());
    ASSERT_NE (knob, nullptr);
    EXPECT_EQ (knob->getPosition(), juce::Point<int> (13, 8));
    EXPECT_EQ (cell.m_topLabel->getText(), "Amp 1");
    EXPECT_EQ (cell.m_bottomLabel->getText(), "Gain");
    EXPECT_NE (f.panel->watchCounter.FindEntry (kAmp), nullptr);

    // The same slot read again keeps the control.
    f.Read (cell);
    EXPECT_EQ (cell.m_bound.get(), knob);

    // A toggle now: the knob is replaced.
    f.SetSlot (false, 0, 7, kAmp, 1, "Amp 1", "Gain");
    f.Read (cell);
    ASSERT_NE (cell.m_bound, nullptr);
    EXPECT_NE (dynamic_cast<Z7ToggleCtrl*> (cell.m_bound.get()), nullptr);

    // A list parameter as kind 2: a drop-down of the factory.
    f.SetSlot (false, 0, 2, kAmp, 0, "Amp 1", "Type");
    f.Read (cell);
    ASSERT_NE (cell.m_bound, nullptr);
    EXPECT_NE (dynamic_cast<ORNPaintedDropDown*> (cell.m_bound.get()), nullptr);

    // An empty slot: no control, no labels.
    f.SetSlot (false, 0, 0, 0, 0, "", "");
    f.Read (cell);
    EXPECT_EQ (cell.m_bound, nullptr);
    EXPECT_EQ (cell.m_topLabel->getText(), "");
}

TEST (Perform, ThePumpAloneHandsOutTheCellsRepliesAndPollsNothing)
{
    // What the tick runs while the unit is away: the replies still reach the
    // cells (a per-preset and a global one); only what their hooks ask for
    // goes out, never the refresh's value polls.
    PerformFixture f;
    auto& local = *f.panel->Cell (0, false);
    auto& global = *f.panel->Cell (3, true);
    f.SetSlot (false, 0, 1, kAmp, 1, "Amp 1", "Gain");
    f.SetSlot (true, 3, 1, kDelay, 2, "Delay 1", "Mix");
    local.RequestValue();
    global.RequestValue();
    ASSERT_TRUE (f.Settle());
    f.ClearLog();

    for (int round = 0; round < 3; ++round)
    {
        f.panel->PumpReplies();
        ASSERT_TRUE (f.Settle());
    }
    EXPECT_TRUE (local.outstandingRequests.isEmpty());
    EXPECT_TRUE (global.outstandingRequests.isEmpty());
    EXPECT_EQ (local.m_topLabel->getText(), "Amp 1");
    EXPECT_EQ (global.m_bottomLabel->getText(), "Mix");
    for (auto& q : f.AllRequests())
        EXPECT_NE (q.subFunction, (uint32_t) GENERIC_GET_VALUE_WITH_TEXT) << q.effect << ":" << q.parameter;
}

TEST (Perform, BackspaceClearsTheSlotAndTheCell)
{
    PerformFixture f;
    auto& cell = *f.panel->Cell (3, false);
    f.SetSlot (false, 3, 1, kAmp, 1, "Amp", "Gain");
    f.Read (cell);
    ASSERT_NE (cell.m_bound, nullptr);
    f.ClearLog();
    EXPECT_TRUE (cell.keyPressed (juce::KeyPress (juce::KeyPress::backspaceKey)));
    EXPECT_EQ (cell.m_bound, nullptr);
    EXPECT_EQ (cell.m_topLabel->getText(), "");
    f.Settle();
    EXPECT_EQ (f.Writes(), PerformFixture::SlotWrites (0, 3, 0, 0, 0, "", ""));
}

TEST (Perform, GroupCopyWritesOnlyAssignedSlotsAndHoldsTheRefresh)
{
    PerformFixture f;
    f.SetSlot (false, 0, 1, kAmp, 1, "Amp", "Gain");
    f.SetSlot (false, 3, 1, kDelay, 2, "Delay", "Time");
    for (int i = 0; i < 10; ++i)
        f.Read (*f.panel->Cell (i, false));
    f.ClearLog();
    f.panel->CopyGroup (true);
    f.Settle();
    auto expected = PerformFixture::SlotWrites (8295, 0, 1, kAmp, 1, "Amp", "Gain");
    auto second = PerformFixture::SlotWrites (8295, 3, 1, kDelay, 2, "Delay", "Time");
    expected.insert (expected.end(), second.begin(), second.end());
    EXPECT_EQ (f.Writes(), expected);

    // No requests while the hold lasts, with the wait cursor; then the refresh resumes.
    f.ClearLog();
    f.now += 1000;
    f.panel->Refresh();
    f.Settle();
    auto reads = [&] { return f.Requests (25).size() + f.Requests (26).size() + f.Requests (27).size(); };
    EXPECT_EQ (reads(), 0u);
    EXPECT_EQ (f.waitCursor, std::vector<bool> { true });
    f.now += 1100;
    f.panel->Refresh();
    f.Settle();
    EXPECT_EQ (f.waitCursor, (std::vector<bool> { true, false }));
    EXPECT_GT (reads(), 0u);
}

TEST (Perform, ClearAsksFirstAndWritesTenEmptySlots)
{
    PerformFixture f;
    f.dialogs.answers = { false, true };
    f.panel->ConfirmClear (true);
    f.Settle();
    EXPECT_TRUE (f.AllRequests().empty());
    ASSERT_EQ (f.dialogs.questions.size(), 1u);
    EXPECT_EQ (f.dialogs.questions[0].title, "TK7-Raze");
    EXPECT_EQ (f.dialogs.questions[0].message, "Clear Global Performance Controls?");
    EXPECT_FALSE (f.panel->m_hold);

    f.panel->ConfirmClear (true);
    f.Settle();
    std::vector<std::pair<int, int>> expected;
    for (int i = 0; i < 10; ++i)
    {
        auto slot = PerformFixture::SlotWrites (8295, i, 0, 0, 0, "", "");
        expected.insert (expected.end(), slot.begin(), slot.end());
    }
    EXPECT_EQ (f.Writes(), expected);
    EXPECT_TRUE (f.panel->m_hold);
    EXPECT_EQ (f.dialogs.questions[1].message, "Clear Global Performance Controls?");
}

TEST (Perform, MoveSwapAndDropsOfEditorControls)
{
    PerformFixture f;
    auto& a = *f.panel->Cell (0, false);
    auto& b = *f.panel->Cell (1, false);
    f.SetSlot (false, 0, 1, kAmp, 1, "Amp", "Gain");
    f.SetSlot (false, 1, 7, kDelay, 2, "Delay", "Run");
    f.Read (a);
    f.Read (b);

    using SD = juce::DragAndDropTarget::SourceDetails;
    EXPECT_FALSE (a.isInterestedInDragSource (SD ("PERFORM_TO_PERFORM", &a, {})));
    EXPECT_TRUE (b.isInterestedInDragSource (SD ("PERFORM_TO_PERFORM", &a, {})));
    EXPECT_TRUE (b.isInterestedInDragSource (SD ("EFFECT_TO_PERFORM", &a, {})));
    EXPECT_FALSE (b.isInterestedInDragSource (SD ("Quick Block", &a, {})));

    // Swap (a plain drag): the target's assignment into the source's slot, then the source's into the target's.
    f.ClearLog();
    a.m_dragMode = PerformCtrl::kDragSwap;
    b.itemDropped (SD ("PERFORM_TO_PERFORM", &a, {}));
    f.Settle();
    auto expected = PerformFixture::SlotWrites (0, 0, 7, kDelay, 2, "Delay", "Run");
    auto second = PerformFixture::SlotWrites (0, 1, 1, kAmp, 1, "Amp", "Gain");
    expected.insert (expected.end(), second.begin(), second.end());
    auto writes = f.Writes();
    EXPECT_EQ (writes, expected);
    EXPECT_TRUE (b.getToggleState()); // the target is selected

    // Move (Command held): the source's assignment into the target, the source emptied.
    f.Pump (a);
    f.Pump (b);
    f.ClearLog();
    a.m_dragMode = PerformCtrl::kDragMove;
    b.itemDropped (SD ("PERFORM_TO_PERFORM", &a, {}));
    f.Settle();
    expected = PerformFixture::SlotWrites (0, 1, 7, kDelay, 2, "Delay", "Run");
    second = PerformFixture::SlotWrites (0, 0, 0, 0, 0, "", "");
    expected.insert (expected.end(), second.begin(), second.end());
    EXPECT_EQ (f.Writes(), expected);

    // An editor control dropped on a cell goes to the editor and selects the cell.
    ORNPaintedButton editorControl;
    editorControl.m_effectId = kDelay;
    editorControl.m_paramId = 5;
    auto& c = *f.panel->Cell (6, true);
    c.itemDropped (SD ("EFFECT_TO_PERFORM", &editorControl, {}));
    ASSERT_EQ (f.host.performAdds.size(), 1u);
    EXPECT_EQ (f.host.performAdds[0], (std::array<int, 4> { 6, 1, kDelay, 5 }));
    EXPECT_TRUE (c.getToggleState());
    EXPECT_FALSE (b.getToggleState());
}

TEST (Perform, DefaultLabelsFromTheBlockNames)
{
    PerformFixture f;
    // The second Delay: a type the unit offers more than once.
    const int type = EffectIdToTypeIndex (71);
    ASSERT_GT (GetEffectTypeInfo (type)->maxInstances, 1);
    ASSERT_EQ (GetFirstEffectIdOfType (type), 70);
    f.SetStatus (0, { 38, 71 });
    f.SetBlock (1, 71, 4, "Delay");
    {
        // The unit numbers this delay its third: the record's index, not the id's place, gives the digit.
        const juce::ScopedLock sl (f.dm->blockLock);
        f.dm->blocks[1].carried[0] = 2;
    }
    auto& input = *f.panel->Cell (0, false);
    auto& amp = *f.panel->Cell (1, false);
    f.SetSlot (false, 0, 1, 38, 1, "x", "y");
    f.SetSlot (false, 1, 1, 71, 1, "x", "y");
    f.Read (input);
    f.Read (amp);
    ASSERT_NE (input.m_bound, nullptr);
    ASSERT_NE (amp.m_bound, nullptr);
    f.ClearLog();
    input.ResetLabels();
    amp.ResetLabels();
    f.Settle();
    auto writes = f.Writes();
    auto nameAt = [&] (int first) {
        juce::String s;
        for (auto& [param, value] : writes)
            if (param >= first && param < first + 16)
            {
                if (value == 0)
                    break;
                s << juce::String::charToString ((juce::juce_wchar) value);
            }
        return s;
    };
    EXPECT_EQ (nameAt (30), "Input 2");
    EXPECT_EQ (nameAt (46), "Delay3"); // the record's short name and its instance index + 1
}

TEST (Perform, TheBoundControlsSends)
{
    PerformFixture f;
    const auto bypass = (uint16_t) GetEffectTypeInfo (EffectIdToTypeIndex (kDelay))->bypassParam;
    auto& bypassCell = *f.panel->Cell (0, false);
    auto& otherCell = *f.panel->Cell (1, false);
    f.SetSlot (false, 0, 7, kDelay, bypass, "Delay", "Bypass");
    f.SetSlot (false, 1, 7, kDelay, 3, "Delay", "Other");
    f.Read (bypassCell);
    f.Read (otherCell);
    ASSERT_NE (bypassCell.m_bound, nullptr);
    ASSERT_NE (otherCell.m_bound, nullptr);
    f.Settle();
    f.ClearLog();
    bypassCell.m_bound->NotifyListeners (kNotifyValueChanged, true, 0);
    f.Pump (bypassCell);
    otherCell.m_bound->NotifyListeners (kNotifyValueChanged, true, 0);
    f.Pump (otherCell);
    // Steps and a reset.
    otherCell.m_bound->NotifyListeners (kNotifyStepUpAlt, true, 0);
    f.Pump (otherCell);
    otherCell.m_bound->NotifyListeners (kNotifyDoubleClick, true, 0);
    f.Pump (otherCell);
    // A slot read answered late can bind its parameter again (sub-function 0): that is
    // the cell's binding, not a send of its control.
    std::vector<std::pair<int, int>> got;
    for (auto& q : f.AllRequests())
        if (q.subFunction != 0)
            got.emplace_back ((int) q.subFunction, (int) q.parameter);
    EXPECT_EQ (got, (std::vector<std::pair<int, int>> { { 9, bypass }, { 82, 3 }, { 12, 3 }, { 15, 3 } }));

    // A control that sends a controller change sets no parameter for a new
    // value; its steps and reset are parameter writes still.
    auto& bound = *otherCell.m_bound;
    bound.m_sendsControlChange = true;
    bound.m_controllerNumber = 21;
    const auto seen = f.unit.ReceivedMessages().size();
    f.ClearLog();
    bound.NotifyListeners (kNotifyValueChanged, true, 0);
    ASSERT_TRUE (tk7sim::Eventually ([&] {
        const auto all = f.unit.ReceivedMessages();
        return std::find (all.begin() + (long) seen, all.end(), tk7sim::Bytes { 0xB0, 21, 0 }) != all.end();
    })) << "no controller change on channel 1";
    bound.NotifyListeners (kNotifyDoubleClick, true, 0);
    f.Pump (otherCell);
    got.clear();
    for (auto& q : f.AllRequests())
        if (q.subFunction != 0)
            got.emplace_back ((int) q.subFunction, (int) q.parameter);
    EXPECT_EQ (got, (std::vector<std::pair<int, int>> { { 15, 3 } }));
}

TEST (Perform, LabelEditsWriteSixteenCharactersAndRefuseMore)
{
    PerformFixture f;
    auto& cell = *f.panel->Cell (2, true);
    f.ClearLog();
    cell.m_bottomLabel->setText ("Lead", juce::dontSendNotification);
    cell.labelTextChanged (cell.m_bottomLabel.get());
    f.Settle();
    auto writes = f.Writes();
    ASSERT_EQ (writes.size(), 16u);
    EXPECT_EQ (writes[0], std::make_pair (8485 + 32, (int) 'L'));
    EXPECT_EQ (writes[4], std::make_pair (8485 + 32 + 4, 0));
    EXPECT_EQ (writes[15], std::make_pair (8485 + 32 + 15, 0));

    f.ClearLog();
    for (auto text : { juce::String ("ABCDEFGHIJKLMNOPQ"), juce::String::fromUTF8 ("Caf\xc3\xa9") })
    {
        cell.m_topLabel->setText (text, juce::dontSendNotification);
        cell.labelTextChanged (cell.m_topLabel.get());
    }
    f.Settle();
    EXPECT_TRUE (f.AllRequests().empty());
    EXPECT_EQ (cell.m_topLabel->m_maxLength, 16);
}

TEST (Perform, ClipboardAndTheButtonsItEnables)
{
    PerformFixture f;
    auto& full = *f.panel->Cell (0, false);
    auto& empty = *f.panel->Cell (5, false);
    f.SetSlot (false, 0, 1, kAmp, 1, "Amp", "Gain");
    f.Read (full);

    full.Select();
    f.panel->CopySelected();
    EXPECT_TRUE (f.panel->m_clipboardValid);
    empty.Select();
    f.panel->Refresh();
    EXPECT_TRUE (f.panel->btnPaste->isEnabled());
    EXPECT_FALSE (f.panel->btnCopy->isEnabled());
    f.ClearLog();
    f.panel->PasteToSelected();
    f.Settle();
    EXPECT_EQ (f.Writes(), PerformFixture::SlotWrites (0, 5, 1, kAmp, 1, "Amp", "Gain"));

    // Copy on an empty cell empties the clipboard: Paste goes grey at the next tick.
    f.panel->CopySelected();
    EXPECT_FALSE (f.panel->m_clipboardValid);
    f.panel->Refresh();
    EXPECT_FALSE (f.panel->btnPaste->isEnabled());
}

TEST (Perform, SavingASetToTheLibrary)
{
    PerformFixture f;
    f.dialogs.menuAnswers = { Cmd::librarySave };
    f.panel->ShowLibraryMenu();
    f.Pump (*f.panel);
    ASSERT_EQ (f.host.libraryShows, 1);
    EXPECT_EQ (f.host.libraryTypeName, "Performance");
    ASSERT_NE (f.panel->m_pendingBlock, nullptr);

    // A blank name is refused and the dialog stays open.
    f.panel->libraryNameConfirmed ("   ");
    EXPECT_EQ (f.host.libraryFocus, 1);
    EXPECT_EQ (f.host.libraryHides, 0);
    EXPECT_NE (f.panel->m_pendingBlock, nullptr);

    f.panel->libraryNameConfirmed ("  Live Set ");
    EXPECT_EQ (f.host.libraryHides, 1);
    auto* entry = f.library.FindEntry (58, "Live Set");
    ASSERT_NE (entry, nullptr);
    EXPECT_EQ (f.panel->m_pendingBlock, nullptr);

    // The same name again: asked, and Cancel keeps the dialog open for another name.
    f.dialogs.menuAnswers = { Cmd::librarySave };
    f.panel->ShowLibraryMenu();
    f.Pump (*f.panel);
    f.dialogs.answers = { false };
    f.panel->libraryNameConfirmed ("Live Set");
    EXPECT_EQ (f.host.libraryFocus, 2);
    EXPECT_NE (f.panel->m_pendingBlock, nullptr);

    // The load submenu lists the set; choosing it runs the insert command.
    f.dialogs.menuAnswers = { Cmd::WithArgument (Cmd::insertLibraryBlock, entry->entryNumber) };
    f.panel->ShowLibraryMenu();
    EXPECT_EQ (f.host.commands.back(), Cmd::WithArgument (Cmd::insertLibraryBlock, entry->entryNumber));
}

TEST (Perform, TheShowCommandsGateAndResetOfEveryCell)
{
    PerformFixture f;
    auto& cell = *f.panel->Cell (0, false);
    f.SetSlot (false, 0, 1, kAmp, 1, "Amp", "Gain");
    f.Read (cell);
    ASSERT_NE (cell.m_bound, nullptr);
    f.panel->HidePanel();
    ASSERT_TRUE (f.panel->OpenFromCommand());
    EXPECT_EQ (cell.m_bound, nullptr); // forgotten: the first refresh reads both groups again
    EXPECT_EQ (cell.m_parts[PerformCtrl::kKind].received, 0);
    f.ClearLog();
    f.now += 500;
    f.panel->Refresh();
    f.Settle();
    EXPECT_EQ (f.Requests (27).size(), 60u); // kind, effect and parameter of twenty slots
    EXPECT_EQ (f.Requests (26).size(), 40u); // both names of twenty slots

    f.panel->HidePanel();
    f.dm->deviceInfo.firmwareMajor = 3;
    f.dm->deviceInfo.firmwareMinor = 1;
    EXPECT_FALSE (f.panel->OpenFromCommand());
    EXPECT_FALSE (f.panel->isVisible());
    ASSERT_EQ (f.dialogs.alerts.size(), 1u);
    EXPECT_EQ (f.dialogs.alerts[0].title, "Perform View");
}

TEST (Perform, TheValueBubbleOverKnobsWithAHiddenField)
{
    PerformFixture f;
    auto& cell = *f.panel->Cell (2, false);
    f.SetSlot (false, 2, 1, kAmp, 1, "Amp", "Gain");
    f.Read (cell);
    auto* knob = dynamic_cast<ORNRotaryKnob*> (cell.m_bound.get());
    ASSERT_NE (knob, nullptr);
    ASSERT_NE (knob->m_readout, nullptr);
    ASSERT_FALSE (knob->m_readout->isVisible()); // the perform knob hides its value field
    auto event = [&] (juce::Component* c) {
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, juce::ModifierKeys(), 0.0f, 0.0f, 0.0f,
                                 0.0f, 0.0f, c, c, juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), 1, false);
    };
    auto& bubble = *f.panel->m_bubble;

    // Entering within 10 ms of a release on the knob shows nothing; later it does.
    f.panel->mouseUp (event (knob));
    f.now += 5;
    f.panel->mouseEnter (event (knob));
    bubble.timerCallback();
    EXPECT_FALSE (bubble.isVisible());
    f.now += 20;
    f.panel->mouseEnter (event (knob));
    bubble.timerCallback();
    EXPECT_TRUE (bubble.isVisible());
    EXPECT_EQ (bubble.getX(), cell.getX() + cell.getWidth() / 2 - bubble.getWidth() / 2);
    EXPECT_EQ (bubble.getBottom(), cell.getY());

    // A value of the same parameter updates the text; another parameter's does not.
    PARAM_VALUE v;
    v.effectId = kAmp;
    v.paramId = 1;
    v.displayText = "7.5";
    f.panel->valueReceived (v);
    EXPECT_EQ (bubble.m_valueText, "7.5");
    v.paramId = 2;
    v.displayText = "1.0";
    f.panel->valueReceived (v);
    EXPECT_EQ (bubble.m_valueText, "7.5");

    f.panel->mouseExit (event (knob));
    bubble.timerCallback();
    juce::Desktop::getInstance().getAnimator().cancelAllAnimations (true);
    EXPECT_FALSE (bubble.isVisible());

    // While a value is typed into the knob its field shows, and the bubble stays away.
    ASSERT_TRUE (knob->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    ASSERT_TRUE (knob->IsEditingText());
    f.now += 100;
    f.panel->mouseEnter (event (knob));
    bubble.timerCallback();
    EXPECT_FALSE (bubble.isVisible());
}
