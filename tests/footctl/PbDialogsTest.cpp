// The foot-controller overlays on the panel fixture (shipped skin, layouts and
// control factory, the simulated unit on the loopback port): what each binds,
// polls, sends and shows, and how the shared frame closes.
#include "footctl/PbConfigDlg.h"
#include "footctl/PbCsMidiDlg.h"
#include "footctl/PbDevicesDlg.h"
#include "footctl/PbLayoutLinksDlg.h"
#include "PbEditorTestSupport.h"
#include "panels/PanelsTestSupport.h"
#include "sim/UnitContent.h"
#include "support/MessageLoop.h"
#include "support/Screenshot.h"

#include "widgets/ORNRotaryKnob.h"

using panelstest::FloatOf;

namespace
{
// Fixture for the overlays. A test seeds the simulated unit, opens a dialog, moves time with Tick
// and then reads the request log. The log keeps growing until ClearLog, so a test that counts
// requests clears it just before the step it measures, or the counts include earlier periods.
struct DialogFixture : panelstest::PanelFixture
{
    DialogFixture() { config.RecomputeTimings(); }

    /** A definition of a global with `count` value names ("name 0", ...), or none without names. */
    void Define (uint16_t effect, uint16_t param, int count, float displayScale = 1.0f, const char* prefix = "v")
    {
        // With names, the range runs from 0 to count - 1, so the values index the names. Define
        // (1, p, 3, 1.0f, "Type") gives a maximum of 2 and the names "Type 0", "Type 1" and "Type
        // 2". A count of 0 gives a plain number from 0 to 100, and the loop below adds nothing.
        tk7sim::ParamDescription d;
        d.displayKind = count > 0 ? 1 : 0;
        d.maximum = count > 0 ? (float) (count - 1) : 100.0f;
        d.hasNames = count > 0;
        d.displayScale = displayScale;
        const auto data = tk7sim::DefinitionData (d, 32);
        effects.SetParamDefinition (effect, param, juce::MemoryBlock (data.data(), data.size()));
        for (int i = 0; i < count; ++i)
            effects.AddParamValueName (effect, param, juce::String (prefix) + " " + juce::String (i));
    }

    // Stores a value of effect 1 directly in the unit's state. No change counter moves, so a
    // dialog that already tracks the block has no reason to read it again. A test that changes a
    // global after the first reads must also call panels.Changed (1) or reset the dialog's
    // watchCounter.
    void SetGlobal (uint32_t param, float value)
    {
        unit.WithState ([&] (tk7sim::UnitState& s) { return s.parameters[{ 1u, param }] = value; });
    }

    /** One refresh period later: the dialog's requests go out, are answered and handed to its hooks. */
    template <typename Dialog>
    void Tick (Dialog& d, int times = 1)
    {
        for (int i = 0; i < times; ++i)
        {
            // The clock has to move before the refresh, because the dialog judges what is due, and
            // which requests have timed out, by the time it is given here.
            now += 400;
            d.RefreshValues (now);
            for (int k = 0; k < 3; ++k)
                Pump (d);
        }
    }

    // The logged requests for one effect that change a value, in the order they were sent.
    // Sub-functions 9 to 16 and 82 count as writes. The integer read, 27, falls outside, so
    // polling between two checks does not disturb the result. Call Settle first so that what was
    // sent has reached the log.
    std::vector<tk7sim::Generic> Writes (uint32_t effect)
    {
        std::vector<tk7sim::Generic> out;
        for (auto& q : AllRequests())
            if (q.effect == effect && ((q.subFunction >= 9 && q.subFunction <= 16) || q.subFunction == 82))
                out.push_back (q);
        return out;
    }
};

/** Chooses the entry of `id` in the drop-down's pop-up menu. */
void Choose (tk7test::RecordingDialogs& dialogs, Z7DropDownCtrl& dd, int32_t id)
{
    for (int i = 0; i < dd.m_items.size(); ++i)
        if (dd.m_items[i]->id == id)
        {
            // A pop-up menu reports 0 when it is dismissed, so the entry at index i is answered
            // with i + 1: the first entry, "--" in the layout lists, is answer 1. The answer must
            // be queued before ShowPopup, which takes it while it runs.
            dialogs.menuAnswers.push_back (i + 1);
            dd.ShowPopup();
            tk7test::DeliverPostedMessages(); // the drop-down tells its listeners asynchronously
            return;
        }
    ADD_FAILURE() << "no entry " << id << " in " << dd.getName();
}

/** The id of the entry a drop-down shows; -1 for none. */
int32_t Shown (const Z7DropDownCtrl& dd)
{
    // Here -1 stands for no entry, because 0 is a real id: the "--" of the layout lists.
    return juce::isPositiveAndBelow (dd.m_selectedIndex, dd.m_items.size()) ? dd.m_items[dd.m_selectedIndex]->id : -1;
}

/** Types a text into a numeric drop-down's field, as its editor commits it. */
void Type (Z7DropDownCtrl& dd, const juce::String& text)
{
    // A failed ASSERT leaves this helper but not the test that called it, so the test goes on and
    // its own expectations fail as well.
    ASSERT_NE (dd.m_valueLabel, nullptr);
    dd.m_valueLabel->setText (text, juce::sendNotificationSync);
    tk7test::DeliverPostedMessages();
}
} // namespace

//==============================================================================
TEST (PbLayoutLinks, BindsEachSwitchAndTitlesIt)
{
    DialogFixture f;
    PbLayoutLinksDlg d (f.services);
    const struct
    {
        // Layout and switch count from 0, while the titles count from 1. A layout of -1 means a
        // per-preset switch, whose parameters live in effect 200 and are indexed by the switch
        // alone: switch 23 has 1117 + 23 = 1140. A layout switch lives in effect 199 at base + 12
        // * layout + switch, so layout 1, switch 4 has 4838 + 16 = 4854.
        int layout, sw;
        uint16_t effect, tapLayout2, holdView3;
        const char* title;
    } cases[] = {
        { 1, 4, 199, 4838 + 12 + 4, 6293 + 12 + 4, "Layout Links : Layout 2 Switch 5" },
        { 8, 11, 199, 4838 + 96 + 11, 6293 + 96 + 11, "Layout Links : Layout 9 Switch 12" },
        { -1, 23, 200, 1117 + 23, 1477 + 23, "Layout Links : Per-Preset Switch 24" },
        { -1, 0, 200, 1117, 1477, "Layout Links : Per-Preset Switch 1" },
    };
    for (const auto& c : cases)
    {
        // One dialog serves all the cases without being closed in between, so each call must
        // replace both the effect and the parameter ids left by the case before. The step from the
        // second case to the third also changes the effect.
        d.ShowForSwitch (17, c.layout, c.sw);
        EXPECT_TRUE (d.isVisible());
        EXPECT_EQ (d.ddTapLayout[1]->m_effectId, c.effect);
        EXPECT_EQ (d.ddTapLayout[1]->m_paramId, c.tapLayout2) << c.title;
        EXPECT_EQ (d.ddHoldView[2]->m_paramId, c.holdView3) << c.title;
        EXPECT_TRUE (d.ddHoldView[2]->isEnabled());
        EXPECT_EQ (d.m_frame.labelTitle->getText(), juce::String (c.title));
    }
    // The skin places three devices; the titles, captions and lists are the shipped ones.
    EXPECT_EQ (d.ddTapLayout[3], nullptr);
    EXPECT_EQ (d.ddTapLayout[0]->GetParamName(), juce::String ("TK7"));
    EXPECT_EQ (d.ddHoldLayout[2]->GetParamName(), juce::String ("PB #2"));
    // The layout list starts with "--", so there an entry's index equals its layout number. In the
    // view list index 2 is already "View 3", so its positions lie one below the view numbers.
    EXPECT_EQ (d.ddTapLayout[0]->m_items.size(), 10);
    EXPECT_EQ (d.ddTapLayout[0]->m_items[0]->text, juce::String ("--"));
    EXPECT_EQ (d.ddTapView[0]->m_items[2]->text, juce::String ("View 3"));
}

TEST (PbLayoutLinks, ChoicesReachTheUnitAndRepliesShowWithoutTheTracker)
{
    DialogFixture f;
    PbLayoutLinksDlg d (f.services);
    f.unit.WithState ([] (tk7sim::UnitState& s) {
        // Each device has its own run of 108 parameters, nine layouts of twelve switches. The tap
        // layouts start at 4730 for the first device and 4838 for the second. The hold views start
        // at 6077, so the second device's start at 6185. Layout 3, switch 4 is offset 12 * 2 + 3 =
        // 27 in every run.
        s.footController.Set (199, 4730 + 12 * 2 + 3, 4);   // layout 3 switch 4 taps the unit to layout 4
        s.footController.Set (199, 6185 + 12 * 2 + 3, 2);   // and holds PB #1 to view 2
        return 0;
    });
    d.ShowForSwitch (17, 2, 3);
    f.Tick (d);
    EXPECT_EQ (Shown (*d.ddTapLayout[0]), 4);
    EXPECT_EQ (Shown (*d.ddHoldView[1]), 2);
    // Sixteen drop-downs less the fourth devices: twelve integer reads.
    EXPECT_EQ (f.Requests (27).size(), 12u);

    // "--" sends 0, the third view 3, each with sub-function 9.
    f.ClearLog();
    Choose (f.dialogs, *d.ddTapLayout[0], 0);
    Choose (f.dialogs, *d.ddTapView[2], 3);
    f.Settle();
    auto writes = f.Writes (199);
    ASSERT_EQ (writes.size(), 2u);
    EXPECT_EQ (writes[0].parameter, 4730u + 27);
    EXPECT_EQ (FloatOf (writes[0]), 0.0f);
    // The third device's tap views start at 5645 + 2 * 108 = 5861, and the switch adds the same
    // 27. The writes are compared by position, so they must go out in the order the choices were
    // made.
    EXPECT_EQ (writes[1].parameter, 5861u + 27);
    EXPECT_EQ (FloatOf (writes[1]), 3.0f);
    EXPECT_EQ (writes[1].subFunction, 9u);

    // A read the unit never answers holds back only its own drop-down, until its time-out.
    f.unit.WithState ([] (tk7sim::UnitState& s) { return s.silentNext[27] = 1; });
    // The log is cleared before each period so that every count covers one period. The first still
    // sends twelve reads, one of which gets no answer. The second sends eleven, since that
    // drop-down is still waiting. Once the clock has passed requestTimeoutMs the lost read is
    // given up and all twelve go out again.
    f.ClearLog();
    f.Tick (d);
    EXPECT_EQ (f.Requests (27).size(), 12u);
    f.ClearLog();
    f.Tick (d);
    EXPECT_EQ (f.Requests (27).size(), 11u);
    f.now += Z7ComponentComm::requestTimeoutMs;
    f.ClearLog();
    f.Tick (d);
    EXPECT_EQ (f.Requests (27).size(), 12u);
}

TEST (PbLayoutLinks, WithoutViewLinksTheViewsReadOffAndAreNeverPolled)
{
    DialogFixture f;
    // The family's answer refuses view links; the TK7's allows them.
    struct FamilyAnswer : TK7DeviceManager
    {
        using TK7DeviceManager::TK7DeviceManager;
        // The qualified call goes past TK7DeviceManager's own answer to the one of its base class,
        // so everything but this single check behaves as in the TK7.
        bool CheckLayoutViewLinks (juce::String& message) override { return OstraDeviceManager::CheckLayoutViewLinks (message); }
    };
    // The second manager gets its own context but shares the fixture's effects, configuration and
    // transport, so the dialog's requests still reach the same simulated unit and the same log.
    OstraDeviceContext dc;
    dc.effectManager = &f.effects;
    dc.configuration = &f.config;
    dc.transport = &f.transport;
    FamilyAnswer family (dc);
    // A copy, so that only this dialog sees the other manager. The copy, the context and the
    // manager are all declared before the dialog and therefore outlive it.
    auto services = f.services;
    services.comm.deviceManager = &family;
    PbLayoutLinksDlg d (services);
    d.ShowForSwitch (17, 0, 0);
    for (auto* group : { &d.ddTapView, &d.ddHoldView })
        for (int n = 0; n < 3; ++n)
        {
            auto* dd = (*group)[(size_t) n].get();
            EXPECT_FALSE (dd->isEnabled());
            // 0xFFFF is the id of an unbound control. It keeps the view drop-downs out of the
            // polling: the count below is 6, tap and hold layouts for three devices, where a
            // dialog with view links sends 12.
            EXPECT_EQ (dd->m_paramId, 0xFFFF);
            EXPECT_EQ (dd->m_valueText, juce::String ("--"));
            EXPECT_EQ (dd->getTooltip(), juce::String ("Layout View Links are not supported by this firmware."));
        }
    f.Tick (d);
    EXPECT_EQ (f.Requests (27).size(), 6u);
    auto image = tk7test::SaveScreenshot (d, "footctl-dialog-links-no-views");
    // The disabled fields wear the darker fill.
    const auto field = tk7test::AreaIn (d, *d.ddTapView[0]).withTrimmedLeft (30).reduced (4);
    EXPECT_GT (tk7test::ShareNear (image, field, juce::Colour (0xff292929), 16), 0.5f);
}

TEST (PbLayoutLinks, ClosesAtOnceOutsideThePanelOrOnEscape)
{
    DialogFixture f;
    PbLayoutLinksDlg d (f.services);
    auto click = [&] (juce::Point<int> at) {
        // The event is built by hand and given straight to mouseDown, so the test needs neither a
        // window nor a real pointer. Its position is relative to the dialog, the same coordinates
        // m_frame.panel uses.
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), at.toFloat(), {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                  &d, &d, juce::Time::getCurrentTime(), at.toFloat(), juce::Time::getCurrentTime(), 1, false);
        d.mouseDown (e);
    };
    d.ShowForSwitch (17, 0, 0);
    click (d.m_frame.panel.getCentre());
    EXPECT_TRUE (d.isVisible());
    click ({ 20, 20 });
    EXPECT_FALSE (d.isVisible());
    // The click outside has closed the dialog, so it has to be shown again before the keys can be
    // tried.
    d.ShowForSwitch (17, 0, 0);
    // Returning false tells JUCE that the key was not used, which lets it travel on to other
    // components. Escape must return true, as it is consumed by closing the dialog.
    EXPECT_FALSE (d.keyPressed (juce::KeyPress ('a')));
    EXPECT_TRUE (d.isVisible());
    EXPECT_TRUE (d.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (d.isVisible());
}

TEST (PbDialogScreenshots, LayoutLinksOfALayoutSwitch)
{
    DialogFixture f;
    PbLayoutLinksDlg d (f.services);
    f.unit.WithState ([] (tk7sim::UnitState& s) {
        s.footController.Set (199, 4730 + 5, 3);
        s.footController.Set (199, 4838 + 5, 7);
        s.footController.Set (199, 5645 + 5, 2);
        // Gives the other five view links a value of 1 so that every view list has an entry to
        // draw. The first device's tap view is skipped because it was set to 2 above and the loop
        // would overwrite it. The last one set is 6077 + 108 * 2 + 5 = 6298.
        for (int device = 0; device < 3; ++device)
            for (int base : { 5645, 6077 })
                if (! (base == 5645 && device == 0))
                    s.footController.Set (199, (uint32_t) (base + 108 * device + 5), 1);
        return 0;
    });
    d.ShowForSwitch (17, 0, 5);
    f.Tick (d);
    auto image = tk7test::SaveScreenshot (d, "footctl-dialog-links");
    ASSERT_EQ (image.getWidth(), 1280);
    EXPECT_EQ (d.ddTapLayout[0]->m_valueText, juce::String ("Layout 3"));
    EXPECT_EQ (d.ddTapLayout[1]->m_valueText, juce::String ("Layout 7"));
    EXPECT_EQ (d.ddTapView[0]->m_valueText, juce::String ("View 2"));
    // Dimmed window around, the title bar's grey, the content's near-black.
    EXPECT_LT (image.getPixelAt (20, 20).getPerceivedBrightness(), 0.2f);
    EXPECT_EQ (image.getPixelAt (d.m_frame.panel.getX() + 10, d.m_frame.panel.getY() + 4), juce::Colour (0xff444444));
    EXPECT_EQ (image.getPixelAt (d.m_frame.content.getCentreX(), d.m_frame.content.getBottom() - 4), juce::Colour (0xff191919));
    // Title, captions and every drop-down stand inside the panel, with something drawn in each.
    EXPECT_TRUE (tk7test::HasInk (image, d.m_frame.panel.withHeight (28)));
    // The list also carries the places of devices the skin does not have, which are null.
    for (auto* dd : d.AllDropDowns())
        if (dd != nullptr)
        {
            const auto area = tk7test::AreaIn (d, *dd);
            EXPECT_TRUE (d.m_frame.content.contains (area)) << dd->getName();
            EXPECT_TRUE (tk7test::HasInk (image, area)) << dd->getName();
        }
    for (auto* label : { d.labelTap.get(), d.labelHold.get(), d.labelTapView.get(), d.labelHoldView.get(), d.labelDescription.get() })
    {
        ASSERT_NE (label, nullptr);
        // (The description spans the panel's width, one pixel past its rim on each side.)
        EXPECT_TRUE (d.m_frame.panel.expanded (2, 0).contains (tk7test::AreaIn (d, *label))) << label->getName();
        EXPECT_TRUE (tk7test::HasInk (image, tk7test::AreaIn (d, *label))) << label->getName();
    }
}

//==============================================================================
namespace
{
/** The unit's lists of the control-switch MIDI globals, as the definitions job leaves them. */
void DefineCsMidi (DialogFixture& f)
{
    f.Define (1, PbCsMidiDlg::kEditNumberParam, PbCsMidiDlg::kSwitches, 1.0f, "CS");
    for (int s = 0; s < PbCsMidiDlg::kSwitches; ++s)
        f.Define (1, (uint16_t) (PbCsMidiDlg::kEnableParam + s), 2, 1.0f, "Enable");
    // Entries per column: three types, sixteen channels, and 0 for the number, on and off columns,
    // which makes them plain numeric fields. Each column gets one definition, at its base
    // parameter.
    const int counts[PbCsMidiDlg::kColumns] = { 3, 16, 0, 0, 0 };
    for (int c = 0; c < PbCsMidiDlg::kColumns; ++c)
        f.Define (1, (uint16_t) PbCsMidiDlg::kColumnBase[c], counts[c], 1.0f, c == 0 ? "Type" : "Ch");
}
} // namespace

TEST (PbCsMidi, TheUnitsEditNumberBindsTheSwitch)
{
    DialogFixture f;
    DefineCsMidi (f);
    PbCsMidiDlg d (f.services);
    f.SetGlobal (PbCsMidiDlg::kEditNumberParam, 3);
    d.Open (17);
    EXPECT_TRUE (d.isVisible());
    EXPECT_EQ (d.ddControlSwitch->m_items.size(), 6);
    f.Tick (d);
    EXPECT_EQ (d.ddEnable->m_paramId, 6982);
    // A cell's parameter is its column's base + 4 * switch + row, each column covering six
    // switches of four rows. The unit's edit number is 3, so the first row starts at 6986 + 12 =
    // 6998 and the next column at 7010 + 12 = 7022. The enable flag has one parameter per switch:
    // 6979 + 3 = 6982.
    const int row0[] = { 6998, 7022, 7046, 7070, 7094 };
    for (int c = 0; c < PbCsMidiDlg::kColumns; ++c)
        EXPECT_EQ (d.Cell (0, c)->m_paramId, row0[c]) << "column " << c;

    // Choosing the sixth switch writes 5; the unit's answer rebinds the table.
    f.ClearLog();
    Choose (f.dialogs, *d.ddControlSwitch, 5);
    f.Settle();
    auto writes = f.Writes (1);
    ASSERT_EQ (writes.size(), 1u);
    EXPECT_EQ (writes[0].parameter, 6985u);
    EXPECT_EQ (FloatOf (writes[0]), 5.0f);
    f.Tick (d, 3); // the write moves the unit's change counter, which the tracker learns, then the read
    // Switch 5 starts 20 parameters into each column: 6986 + 20 = 7006. The last cell, row 3 of
    // the fifth column, is 7082 + 20 + 3 = 7105.
    for (int r = 0; r < PbCsMidiDlg::kRows; ++r)
        EXPECT_EQ (d.Cell (r, 0)->m_paramId, 7006 + r);
    EXPECT_EQ (d.Cell (3, 4)->m_paramId, 7082 + 23);

    // An edit number outside 0-5 keeps the binding.
    f.SetGlobal (PbCsMidiDlg::kEditNumberParam, 9);
    // SetGlobal moves no change counter, so without this reset the dialog would not read the 9 and
    // the check below would pass without testing anything. Used unchecked, a 9 would bind the
    // first type cell to 6986 + 36 = 7022, which belongs to the channel column.
    d.watchCounter.ResetAll();
    f.Tick (d);
    EXPECT_EQ (d.Cell (0, 0)->m_paramId, 7006);
}

TEST (PbCsMidi, RowTypesGateTheirFieldsAndOffValuesReadDashes)
{
    DialogFixture f;
    DefineCsMidi (f);
    PbCsMidiDlg d (f.services);
    f.SetGlobal (6986 + 1, 0);     // CS1 row 1: no command
    f.SetGlobal (6986 + 2, 2);     // row 2: a command without a number
    f.SetGlobal (6986 + 3, 1);
    f.SetGlobal (7010 + 3, 130);   // row 3: channel, on and off values of 128 and above
    f.SetGlobal (7058 + 3, 128);
    f.SetGlobal (7082 + 3, 200);
    f.SetGlobal (7058 + 2, 64);
    d.Open (17);
    f.Tick (d);
    // What each type allows: 0 disables the whole row, 2 leaves out the number, 1 enables all four
    // fields. The type cell itself is not gated.
    const struct { int row; bool channel, number, on, off; } rows[] = {
        { 1, false, false, false, false },
        { 2, true, false, true, true },
        { 3, true, true, true, true },
    };
    for (const auto& r : rows)
    {
        EXPECT_EQ (d.Cell (r.row, 1)->isEnabled(), r.channel) << "row " << r.row;
        EXPECT_EQ (d.Cell (r.row, 2)->isEnabled(), r.number) << "row " << r.row;
        EXPECT_EQ (d.Cell (r.row, 3)->isEnabled(), r.on) << "row " << r.row;
        EXPECT_EQ (d.Cell (r.row, 4)->isEnabled(), r.off) << "row " << r.row;
    }
    // Column 2 is left out because row 3 was given no number. The channel of 130, the on value of
    // 128 and the off value of 200 all lie above 127 and read as dashes, although their fields are
    // enabled.
    for (int c = 1; c < PbCsMidiDlg::kColumns; ++c)
        if (c != 2)
        {
            EXPECT_EQ (d.Cell (3, c)->m_valueText, juce::String ("--")) << "column " << c;
        }
    EXPECT_EQ (d.Cell (2, 3)->m_valueText, juce::String ("64"));
    EXPECT_EQ (d.Cell (1, 1)->m_valueText, juce::String ("--")); // disabled

    auto image = tk7test::SaveScreenshot (d, "footctl-dialog-csmidi");
    // A disabled field wears the dark grey, an enabled one black.
    const auto off = tk7test::AreaIn (d, *d.Cell (1, 2)).reduced (6, 3).withHeight (4);
    // Both samples are strips four pixels high, set in from the field's edges and near its top, so
    // that they hold mostly background and little of the rim or the text.
    const auto on = tk7test::AreaIn (d, *d.Cell (3, 2)).reduced (6, 3).withHeight (4);
    EXPECT_GT (tk7test::ShareNear (image, off, juce::Colour (0xff292929), 10), 0.8f);
    EXPECT_GT (tk7test::ShareNear (image, on, juce::Colours::black, 10), 0.8f);
    for (auto& label : d.m_labels)
    {
        ASSERT_NE (label, nullptr);
        EXPECT_TRUE (d.m_frame.content.contains (tk7test::AreaIn (d, *label))) << label->getText();
        EXPECT_TRUE (tk7test::HasInk (image, tk7test::AreaIn (d, *label))) << label->getText();
    }
    EXPECT_TRUE (tk7test::HasInk (image, tk7test::AreaIn (d, *d.btnReset)));
}

TEST (PbCsMidi, OnlyTheValueColumnsTakeDashesForOff)
{
    DialogFixture f;
    DefineCsMidi (f);
    PbCsMidiDlg d (f.services);
    // Type 1 enables every field of the first row, so each of the cells used below can take an
    // entry.
    f.SetGlobal (6986, 1);
    d.Open (17);
    f.Tick (d);
    f.ClearLog();
    Type (*d.Cell (0, 3), "--");     // ON VALUE: off
    Type (*d.Cell (0, 4), "99");     // OFF VALUE: a number
    Type (*d.Cell (0, 2), "7");      // NUMBER
    Choose (f.dialogs, *d.Cell (0, 0), 2);      // TYPE: its id, whatever its text
    f.Settle();
    // Keyed by parameter, so the order of the writes does not matter. A write that was not sent
    // reads as 0 from the map, and since no expected value is 0, it still fails the check.
    std::map<uint32_t, float> sent;
    for (auto& w : f.Writes (1))
        sent[w.parameter] = FloatOf (w);
    EXPECT_EQ (sent[7058], -1.0f);
    EXPECT_EQ (sent[7082], 99.0f);
    EXPECT_EQ (sent[7034], 7.0f);
    EXPECT_EQ (sent[6986], 2.0f);
}

TEST (PbCsMidi, ResetAsksFirstAndCancelSendsNothing)
{
    DialogFixture f;
    DefineCsMidi (f);
    PbCsMidiDlg d (f.services);
    f.SetGlobal (PbCsMidiDlg::kEditNumberParam, 2);
    d.Open (17);
    f.Tick (d);
    f.ClearLog();
    // The answers are used in order: the first press is declined and the second accepted. The log
    // is not cleared between them, so the 21 writes counted below also show that the declined
    // press sent nothing later.
    f.dialogs.answers = { false, true };
    d.btnReset->NotifyListeners (kNotifyActivated, true, 0);
    f.Settle();
    ASSERT_EQ (f.dialogs.questions.size(), 1u);
    EXPECT_EQ (f.dialogs.questions[0].message, juce::String ("Reset all the commands for CS3 External MIDI?"));
    EXPECT_EQ (f.dialogs.questions[0].title, juce::String ("TK7-Raze"));
    EXPECT_TRUE (f.Writes (1).empty());
    d.btnReset->NotifyListeners (kNotifyActivated, true, 0);
    f.Settle();
    const auto resets = f.Writes (1);
    // One enable flag plus four rows of five columns make 21. For switch 2 they start with 6979 +
    // 2 and then go across the first row, 6986 + 8 and 7010 + 8, before the next row. All use
    // sub-function 15, which the settings dialog also sends for a double click.
    ASSERT_EQ (resets.size(), 21u);
    EXPECT_EQ (resets[0].parameter, 6979u + 2);
    EXPECT_EQ (resets[1].parameter, 6986u + 8);
    EXPECT_EQ (resets[2].parameter, 7010u + 8);
    for (auto& r : resets)
        EXPECT_EQ (r.subFunction, 15u);
}

TEST (PbCsMidi, TheTrackerGatesThePolling)
{
    DialogFixture f;
    DefineCsMidi (f);
    PbCsMidiDlg d (f.services);
    // The Global block has changed since the unit started (a counter of 0 asks for everything again).
    f.unit.WithState ([] (tk7sim::UnitState& s) { return s.panels.watched[1] = 5; });
    d.Open (17);
    ASSERT_TRUE (d.watchCounter.IsCountingOn());
    f.Tick (d);
    // Twenty cells, the enable flag and the edit number.
    EXPECT_EQ (f.Requests (27).size(), 22u);
    f.Tick (d); // the first counters the unit reports
    // Nothing changed on the unit: the next periods ask nothing of it.
    f.ClearLog();
    // The check covers effect 1 alone, so integer reads of other effects may still appear in the
    // log.
    f.Tick (d, 2);
    for (auto& q : f.Requests (27))
        EXPECT_NE (q.effect, 1u) << q.parameter;
    // A write moves the Global block's counter: everything is asked again.
    f.SetGlobal (6986, 1);
    // SetGlobal changed the value alone. This call moves the block's counter, which is what the
    // dialog watches. Two periods follow because the new counter has to arrive before the fields
    // are asked for again.
    f.unit.WithState ([] (tk7sim::UnitState& s) { s.panels.Changed (1); return 0; });
    f.ClearLog();
    f.Tick (d, 2);
    EXPECT_GE (f.Requests (27).size(), 21u);
}

//==============================================================================
namespace
{
// Changes the version the dialogs consult when they build their controls. Call it before opening
// one, as controls that already exist were chosen by the earlier version.
void SetFirmware (DialogFixture& f, uint32_t major, uint32_t minor)
{
    f.dm->deviceInfo.firmwareMajor = major;
    f.dm->deviceInfo.firmwareMinor = minor;
}

/** The control of a parameter in the dialog's list, or null. */
ORNEffectParam* Find (const PbDialogFrame::ControlList& controls, uint16_t effect, uint16_t param)
{
    // The list owns the control, so the pointer is valid until the dialog is closed or opened
    // again. Null is an expected result: the tests use it to show that a firmware does not offer a
    // setting.
    for (auto& c : controls)
        if (c->m_effectId == effect && c->m_paramId == param)
            return c.get();
    return nullptr;
}

juce::Point<int> PlaceOf (ORNEffectParam* control)
{
    auto* component = GetControlComponent (control);
    // A missing control gives (-1, -1), so a comparison of places fails with a readable value
    // instead of following a null pointer.
    return component != nullptr ? component->getPosition() : juce::Point<int> { -1, -1 };
}
} // namespace

TEST (PbConfig, ThePageFollowsTheFirmware)
{
    DialogFixture f;
    PbConfigDlg d (f.services);
    const juce::Point<int> origin (d.m_frame.panel.getX(), d.m_frame.panel.getY() + PbDialogFrame::kTitleHeight);
    EXPECT_EQ (d.m_frame.panel, juce::Rectangle<int> (245, 231, 790, 470));
    const struct
    {
        uint32_t major, minor;
        juce::Point<int> compatibility; // where the PB4 layout mode stands
        bool tunerMode, miniDisplays, invert;
    } cases[] = {
        { 3, 0, { 215, 120 }, false, false, false },
        { 3, 2, { 215, 120 }, true, true, false },
        { 4, 0, { 215, 120 }, true, true, false },
        { 4, 1, { 645, 50 }, true, true, false },
        { 5, 4, { 645, 50 }, true, true, true },
        { 0x40 | 5, 4, { 645, 50 }, true, true, true }, // a beta firmware reads as its release
    };
    for (const auto& c : cases)
    {
        SetFirmware (f, c.major, c.minor);
        d.Open();
        const auto where = juce::String (c.major) + "." + juce::String (c.minor);
        EXPECT_EQ (PlaceOf (Find (d.m_controls, 1, 7425)), origin + c.compatibility) << where;
        EXPECT_EQ (Find (d.m_controls, 1, 8293) != nullptr, c.tunerMode) << where;
        EXPECT_EQ (Find (d.m_controls, 1, 7116) != nullptr, c.miniDisplays) << where;
        EXPECT_EQ (Find (d.m_controls, 1, 8294) != nullptr, c.invert) << where;
        // Closing destroys the controls, and the next Open builds the set for the next firmware.
        // The cases sit on both sides of each change: tuner mode and mini displays are absent at
        // 3.0 and present at 3.2, the layout mode moves between 4.0 and 4.1, and invert appears
        // between 4.1 and 5.4.
        d.CloseDialog();
        EXPECT_TRUE (d.m_controls.empty());
    }
}

TEST (PbConfig, TypedValuesStepsAndResetsReachTheUnit)
{
    DialogFixture f;
    SetFirmware (f, 5, 4);
    PbConfigDlg d (f.services);
    d.Open();
    auto* control = Find (d.m_controls, 1, 66);
    auto* dd = dynamic_cast<ORNPaintedDropDown*> (control);
    ASSERT_NE (dd, nullptr);
    dd->m_numericMode = 1;
    dd->m_numericValue = 50;
    // A typed number is divided by the display scale before it is sent: 50 at a scale of 100 goes
    // out as 0.5. A scale of 0 must not be used as a divisor, so the number goes out unchanged, as
    // it does with 1.
    const struct { float scale, sent; } cases[] = { { 100.0f, 0.5f }, { 0.0f, 50.0f }, { 1.0f, 50.0f } };
    for (const auto& c : cases)
    {
        f.Define (1, 66, 0, c.scale);
        dd->m_numericValue = 50; // the unit's echo of the last write shows in the field
        f.ClearLog();
        control->NotifyListeners (kNotifyValueTyped, true, 0);
        f.Settle();
        auto writes = f.Writes (1);
        ASSERT_EQ (writes.size(), 1u);
        EXPECT_EQ (writes[0].subFunction, 9u);
        EXPECT_FLOAT_EQ (FloatOf (writes[0]), c.sent) << "scale " << c.scale;
        // Takes in the unit's answer to this write now, so that it does not change the field
        // during the next case.
        d.ProcessReplies();
    }
    // Steps go out as 10, 12, 11, 13 with 0; a double click as 15.
    const struct { int reason; uint32_t subFunction; } steps[] = {
        { kNotifyStepUp, 10 }, { kNotifyStepUpAlt, 12 }, { kNotifyStepDown, 11 }, { kNotifyStepDownAlt, 13 }, { kNotifyDoubleClick, 15 },
    };
    for (const auto& s : steps)
    {
        f.ClearLog();
        control->NotifyListeners (s.reason, true, 0);
        f.Pump (d);
        auto writes = f.Writes (1);
        ASSERT_EQ (writes.size(), 1u) << s.reason;
        EXPECT_EQ (writes[0].subFunction, s.subFunction);
        EXPECT_EQ (FloatOf (writes[0]), 0.0f);
    }
}

TEST (PbConfig, ReopeningBuildsFreshControlsAndAnOpenEditorHoldsTheDialog)
{
    DialogFixture f;
    SetFirmware (f, 5, 4);
    PbConfigDlg d (f.services);
    d.Open();
    const auto count = d.m_controls.size();
    ASSERT_GT (count, 20u);
    // A SafePointer turns null when its component is deleted, so it can show that the second Open
    // destroyed the old controls. The unchanged child count below shows that none of them stayed
    // behind in the dialog.
    juce::Component::SafePointer<juce::Component> first (GetControlComponent (d.m_controls.front().get()));
    const int children = d.getNumChildComponents();
    d.Open();
    EXPECT_EQ (first.getComponent(), nullptr);
    EXPECT_EQ (d.m_controls.size(), count);
    EXPECT_EQ (d.getNumChildComponents(), children);

    // Escape is used but closes nothing while a value editor is open.
    d.addToDesktop (0);
    // This rebuilds the controls once more, so the knob has to be looked up after it; a pointer
    // taken earlier would dangle.
    d.Open();
    auto* knob = dynamic_cast<ORNRotaryKnob*> (Find (d.m_controls, 1, 67));
    ASSERT_NE (knob, nullptr);
    ASSERT_NE (knob->m_readout, nullptr);
    // A text editor needs keyboard focus, which JUCE gives only to components showing in a desktop
    // window. That is why the dialog was put on the desktop first.
    knob->m_readout->ShowEditor();
    ASSERT_TRUE (knob->IsEditingText());
    // The key counts as used although the dialog stays open, so it does not travel on to another
    // component. Only after HideEditor does the same key close the dialog and destroy its
    // controls.
    EXPECT_TRUE (d.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_TRUE (d.isVisible());
    knob->m_readout->HideEditor();
    EXPECT_TRUE (d.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (d.isVisible());
    EXPECT_TRUE (d.m_controls.empty());
    d.removeFromDesktop();
}

TEST (PbDialogScreenshots, SettingsAtTwoFirmwares)
{
    for (const auto& [major, minor, name] : { std::tuple { 4u, 0u, "footctl-dialog-config-400" }, std::tuple { 5u, 4u, "footctl-dialog-config-504" } })
    {
        DialogFixture f;
        SetFirmware (f, major, minor);
        f.Define (1, 66, 4, 1.0f, "Timeout");
        f.Define (1, 67, 0, 1.0f);
        // The other lists as the definitions job leaves them: each shows its first entry.
        for (uint16_t param : { 5995, 7422, 6113, 8293, 7425, 108, 109, 7389, 8682, 8294, 7107, 7108, 7109, 7110, 7111, 7112 })
            f.Define (1, param, 2, 1.0f, param >= 7107 && param <= 7112 ? "CS" : "Mode");
        f.SetGlobal (66, 2);
        f.SetGlobal (67, 5);
        PbConfigDlg d (f.services);
        d.Open();
        f.Tick (d, 2);
        auto image = tk7test::SaveScreenshot (d, name);
        EXPECT_EQ (image.getPixelAt (d.m_frame.panel.getX() + 10, d.m_frame.panel.getY() + 4), juce::Colour (0xff444444));
        EXPECT_TRUE (tk7test::HasInk (image, d.m_frame.panel.withHeight (28)));
        auto* timeout = Find (d.m_controls, 1, 66);
        ASSERT_NE (timeout, nullptr);
        EXPECT_EQ (dynamic_cast<ORNPaintedDropDown*> (timeout)->m_valueText, juce::String ("Timeout 2"));
        // Every control lies inside the panel's content and none overlaps another.
        juce::Array<juce::Rectangle<int>> placed;
        for (auto& c : d.m_controls)
        {
            auto* component = GetControlComponent (c.get());
            ASSERT_NE (component, nullptr);
            const auto area = component->getBounds();
            EXPECT_TRUE (d.m_frame.content.contains (area)) << c->GetParamName() << " at " << area.toString();
            EXPECT_TRUE (tk7test::HasInk (image, area)) << c->GetParamName();
            // Both rectangles shrink by 4 pixels on each side, so neighbours may share up to 8
            // pixels of their margins: an overlap of 8 passes and one of 9 fails.
            for (auto& other : placed)
                EXPECT_FALSE (other.reduced (4).intersects (area.reduced (4)))
                    << c->GetParamName() << " " << area.toString() << " over " << other.toString() << " " << name;
            placed.add (area);
        }
    }
}

//==============================================================================
TEST (PbDevices, VersionsAndColumnsByFirmware)
{
    // The high byte is the major number and the low byte the minor one, padded to two digits: 770
    // is 0x0302 and reads 3.02. The bit 0x4000 marks a beta and is not part of the major number,
    // so 0x4305 reads 3.05 beta. A value of 0 means that no controller is there.
    const struct { int32_t value; const char* text; } versions[] = {
        { 770, "Version 3.02" }, { 0x4000 | 0x0305, "Version 3.05 beta" }, { 0, "(not connected)" }, { 0x0A01, "Version 10.01" },
    };
    for (const auto& v : versions)
        EXPECT_EQ (PbDevicesDlg::VersionText (v.value), juce::String (v.text));

    DialogFixture f;
    PbDevicesDlg d (f.services);
    EXPECT_EQ (d.m_frame.panel, juce::Rectangle<int> (310, 346, 660, 240));
    const int top = d.m_frame.panel.getY() + PbDialogFrame::kTitleHeight;
    const struct { uint32_t major; bool startupView; int mirrorX; } cases[] = { { 4, false, 348 }, { 5, true, 433 }, { 0x40 | 5, true, 433 } };
    for (const auto& c : cases)
    {
        SetFirmware (f, c.major, 0);
        d.ShowDevices (17);
        for (int n = 1; n <= 3; ++n)
        {
            // The startup view column exists from major 5 on and pushes the mirror column from 348
            // to 433. The version column, at 5593 + n, is there in every case.
            EXPECT_EQ (Find (d.m_controls, 1, (uint16_t) (8685 + n)) != nullptr, c.startupView) << c.major;
            EXPECT_EQ (PlaceOf (Find (d.m_controls, 1, (uint16_t) (3605 + n))).x, d.m_frame.panel.getX() + c.mirrorX) << c.major;
            EXPECT_NE (Find (d.m_controls, 199, (uint16_t) (5593 + n)), nullptr);
        }
        EXPECT_EQ (PlaceOf (Find (d.m_controls, 199, 2237)).y, top + 61);
        d.CloseDialog();
    }
}

TEST (PbDialogScreenshots, DevicesWithABetaAndAnAbsentController)
{
    DialogFixture f;
    SetFirmware (f, 5, 4);
    f.unit.WithState ([] (tk7sim::UnitState& s) {
        s.footController.extras[{ 199u, 5594u }] = 0x0A01;          // the unit's own controller
        s.footController.extras[{ 199u, 5595u }] = 0x4000 | 0x0305; // PB #1: a beta
        s.footController.extras[{ 199u, 5596u }] = 0;               // PB #2: absent
        return 0;
    });
    for (int n = 1; n <= 3; ++n)
    {
        f.Define (199, (uint16_t) (2236 + n), 10, 1.0f, "Layout");
        f.Define (199, (uint16_t) (5639 + n), 5, 1.0f, "View");
        f.Define (1, (uint16_t) (3601 + n), 9, 1.0f, "Layout");
        f.Define (1, (uint16_t) (8685 + n), 4, 1.0f, "View");
        f.Define (1, (uint16_t) (3605 + n), 3, 1.0f, "PB");
    }
    PbDevicesDlg d (f.services);
    d.ShowDevices (17);
    f.Tick (d, 2);
    // Versions are read as integers, the rest with their texts.
    for (auto& q : f.AllRequests())
        if (q.effect == 199 && q.parameter >= 5594 && q.parameter <= 5597)
        {
            EXPECT_EQ (q.subFunction, 27u);
        }
    auto text = [&] (uint16_t param) {
        juce::String shown;
        // If the control is missing the text stays empty, which fails the comparisons below
        // without following a null pointer.
        if (auto* c = Find (d.m_controls, 199, param))
            c->GetValueText (shown);
        return shown;
    };
    EXPECT_EQ (text (5595), juce::String ("Version 3.05 beta"));
    EXPECT_EQ (text (5596), juce::String ("(not connected)"));
    auto image = tk7test::SaveScreenshot (d, "footctl-dialog-devices");
    for (auto& c : d.m_controls)
    {
        auto* component = GetControlComponent (c.get());
        EXPECT_TRUE (d.m_frame.content.contains (component->getBounds())) << c->GetParamName();
        EXPECT_TRUE (tk7test::HasInk (image, component->getBounds())) << c->GetParamName() << " " << c->m_paramId;
    }
}


//==============================================================================
TEST (PbSwitchEditorDialogs, TheEditorsButtonsOpenTheirOverlays)
{
    pbtest::EditorFixture f;
    PbConfigDlg config (f.services);
    PbCsMidiDlg csMidi (f.services);
    PbDevicesDlg devices (f.services);
    PbLayoutLinksDlg links (f.services);
    auto& e = *f.editor;
    // The editor keeps plain pointers to overlays that are declared after the fixture and so are
    // destroyed before it. Emptying this set at the end also leaves the editor with none of them
    // when it is destroyed itself.
    e.m_dialogs = { &config, &csMidi, &devices, &links };
    f.Open();
    e.SelectLayout (2, false);
    e.FindFootswitch (4)->setToggleState (true, juce::sendNotificationSync);
    ASSERT_EQ (e.m_switch, 4);
    const struct
    {
        ORNPaintedButton* button;
        juce::Component* dialog;
    } cases[] = {
        { e.btnFSConfig.get(), &config }, { e.btnCsMidi.get(), &csMidi }, { e.btnDevices.get(), &devices }, { e.btnLayoutLinks.get(), &links },
    };
    for (const auto& c : cases)
    {
        ASSERT_NE (c.button, nullptr);
        c.button->NotifyListeners (kNotifyActivated, true, 0);
        EXPECT_TRUE (c.dialog->isVisible()) << c.dialog->getName();
        // Hides the overlay again. For the MIDI overlay this matters at the end, where it must
        // still be hidden after its button is pressed without overlays.
        c.dialog->setVisible (false);
    }
    // The links are those of the editor's switch: layout 3, switch 5.
    EXPECT_EQ (links.ddTapLayout[0]->m_paramId, 4730 + 12 * 2 + 4);
    EXPECT_EQ (links.m_frame.labelTitle->getText(), juce::String ("Layout Links : Layout 3 Switch 5"));
    // Without its overlays the buttons do nothing.
    e.m_dialogs = {};
    e.btnCsMidi->NotifyListeners (kNotifyActivated, true, 0);
    EXPECT_FALSE (csMidi.isVisible());
}
