// The General page: the port selector, the default port and the four display
// and timing choices.
#include "PrefsTestSupport.h"

using namespace prefstest;

namespace
{
// Keeps the menu's order and gives one text per entry, so comparing the result checks order and
// count as well as wording.
std::vector<juce::String> MenuTexts (const std::vector<tk7test::RecordingDialogs::MenuItem>& items)
{
    std::vector<juce::String> texts;
    for (auto& item : items)
        texts.push_back (item.text);
    return texts;
}
} // namespace

TEST (GeneralPage, ShowsTheStoredChoicesAsTheStoreLoadsThem)
{
    // One set of stored settings and the five selector texts the page must show for it.
    struct Case
    {
        const char* what;
        std::vector<std::pair<const char*, juce::var>> stored;
        juce::String port, knob, ring, wheel, rate;
    };
    // A missing value and a bad one don't always end the same way. Without a file the wheel is
    // disabled and the rate is fast, but a stored 7 gives the default wheel action and a stored 9
    // gives the slow rate. A port name of blanks falls back to TK7, whereas the none entry is kept
    // as a real choice.
    const Case cases[] = {
        { "no settings file", {}, "TK7", "Linear Knob Mode", "High", "Disable mouse wheel/scroll action", "Fast (Default)" },
        { "values in range",
          { { "MIDI_IN", "TK7 Unit B" }, { "KNOB_TRACKING", "2" }, { "KNOB_CONTRAST", "2" }, { "MOUSE_SCROLLING", "2" },
            { "GLOBAL_REFRESH_RATE", "2" } },
          "TK7 Unit B", "Circular Knob Mode", "Medium", "Reverse mouse wheel/scroll action", "Medium" },
        { "values out of range",
          { { "MIDI_IN", "   " }, { "KNOB_TRACKING", "5" }, { "KNOB_CONTRAST", "0" }, { "MOUSE_SCROLLING", "7" },
            { "GLOBAL_REFRESH_RATE", "9" } },
          "TK7", "Linear Knob Mode", "High", "Default mouse wheel/scroll action ", "Slow" },
        { "no port chosen", { { "MIDI_IN", "<< none >>" } }, "<< none >>", "Linear Knob Mode", "High",
          "Disable mouse wheel/scroll action", "Fast (Default)" },
    };
    for (const auto& c : cases)
    {
        // A new fixture per case keeps stored values from leaking into the next one. They are
        // loaded before Open because the page takes its texts from the configuration.
        PrefsFixture f;
        f.LoadStored (c.stored);
        f.Open();
        auto& page = f.General();
        EXPECT_EQ (GetSelectorText (*page.m_btnMidiIn), c.port) << c.what;
        EXPECT_EQ (GetSelectorText (*page.m_btnKnobControl), c.knob) << c.what;
        EXPECT_EQ (GetSelectorText (*page.m_btnKnobRing), c.ring) << c.what;
        EXPECT_EQ (GetSelectorText (*page.m_btnMouseWheel), c.wheel) << c.what;
        EXPECT_EQ (GetSelectorText (*page.m_btnParameterRefresh), c.rate) << c.what;
        EXPECT_EQ (page.m_btnMidiIn->m_label->getText(), c.port) << "the selector draws its text";
    }

    PrefsFixture f;
    // The name is cleared in the configuration itself: loading a blank one would replace it with
    // TK7, as the out-of-range case shows, and the prompt would never appear.
    f.config.m_midiInPort.clear();
    f.Open();
    EXPECT_EQ (GetSelectorText (*f.General().m_btnMidiIn), "Select an Input Port");
    EXPECT_EQ (f.General().m_btnMidiOut, nullptr) << "this skin has one selector for both directions";
}

TEST (GeneralPage, EachChoiceIsStoredAndTheEditorOrThePollingFollows)
{
    struct Case
    {
        // A pointer to member lets one loop drive four different selectors. It is applied to the
        // page of the current fixture further down.
        std::unique_ptr<ORNDrawableButton> PrefsGeneralContent::* selector;
        // Menu ids count from 1, so answer 2 picks the second text in menu, and text must be that
        // entry.
        int answer;
        std::vector<juce::String> menu;
        juce::String text;
        int notice; // 0: none
    };
    const Case cases[] = {
        { &PrefsGeneralContent::m_btnKnobControl, 2, { "Linear Knob Mode", "Circular Knob Mode" }, "Circular Knob Mode", 1 },
        { &PrefsGeneralContent::m_btnKnobRing, 1, { "Low", "Medium", "High" }, "Low", 2 },
        { &PrefsGeneralContent::m_btnMouseWheel, 1,
          { "Default mouse wheel/scroll action ", "Reverse mouse wheel/scroll action", "Disable mouse wheel/scroll action" },
          "Default mouse wheel/scroll action ", 3 },
        { &PrefsGeneralContent::m_btnParameterRefresh, 3, { "Fast (Default)", "Medium", "Slow" }, "Slow", 0 },
    };
    for (const auto& c : cases)
    {
        PrefsFixture f;
        auto& d = f.Open();
        auto& page = f.General();
        auto& selector = *(page.*c.selector);
        const auto before = GetSelectorText (selector);
        // Records the notice number at the moment of each callback. The cast relies on the
        // listener being added to the dialog alone, which is a notice source.
        struct Listener : juce::ChangeListener
        {
            void changeListenerCallback (juce::ChangeBroadcaster* b) override
            {
                notices.push_back (dynamic_cast<PreferenceNoticeSource*> (b)->GetChangeNotice());
            }
            std::vector<int> notices;
        } listener;
        // Added after Open, so whatever opening the dialog broadcasts isn't recorded.
        d.addChangeListener (&listener);

        // Dismissed: nothing changes and nobody is told.
        const auto settingsBefore = std::make_tuple (f.config.m_knobTracking, f.config.m_knobContrast,
                                                     f.config.m_mouseScrolling, f.config.m_refreshRate);
        // No answer is queued yet, so this menu counts as dismissed. The answer is set later for
        // the second Trigger.
        Trigger (selector);
        ASSERT_EQ (f.dialogs.menus.size(), 1u);
        EXPECT_EQ (MenuTexts (f.dialogs.menus[0]), c.menu);
        for (auto& item : f.dialogs.menus[0])
            EXPECT_FALSE (item.ticked) << "the menu marks no current choice";
        // The text and the four stored settings are compared separately, since a selector could
        // keep its text while the setting behind it changed.
        EXPECT_EQ (GetSelectorText (selector), before);
        EXPECT_EQ (std::make_tuple (f.config.m_knobTracking, f.config.m_knobContrast, f.config.m_mouseScrolling,
                                    f.config.m_refreshRate),
                   settingsBefore);
        EXPECT_TRUE (listener.notices.empty());

        f.dialogs.menuAnswers = { c.answer };
        Trigger (selector);
        EXPECT_EQ (GetSelectorText (selector), c.text);
        if (c.notice != 0)
        {
            // Comparing the whole list also proves that one choice gives exactly one notice, with
            // none left over from the dismissed menu.
            EXPECT_EQ (listener.notices, std::vector<int> { c.notice });
        }
        else
            EXPECT_TRUE (listener.notices.empty());
        // The listener is destroyed at the end of this pass, before the fixture. The broadcaster
        // holds a plain pointer to it, so it must be removed first.
        d.removeChangeListener (&listener);
    }

    // The refresh rate's periods change at once.
    PrefsFixture f;
    f.Open();
    f.dialogs.menuAnswers = { 3 };
    Trigger (*f.General().m_btnParameterRefresh);
    EXPECT_EQ (f.config.m_refreshRate, 3);
    // The whole table for the slow rate is compared, in order. Changing a single period in the
    // configuration means changing it here too.
    EXPECT_EQ (std::vector<int32_t> (f.config.m_timings.begin(), f.config.m_timings.end()),
               (std::vector<int32_t> { 750, 500, 300, 99, 99, 1800, 300, 1500 }));
    // Three choices are made in one dialog, so a selector that wrote to another's setting would be
    // caught. The stored numbers are the menu ids themselves: 2, 1 and 2.
    f.dialogs.menuAnswers = { 2 };
    Trigger (*f.General().m_btnKnobControl);
    f.dialogs.menuAnswers = { 1 };
    Trigger (*f.General().m_btnKnobRing);
    f.dialogs.menuAnswers = { 2 };
    Trigger (*f.General().m_btnMouseWheel);
    EXPECT_EQ (std::make_tuple (f.config.m_knobTracking, f.config.m_knobContrast, f.config.m_mouseScrolling),
               std::make_tuple (2, 1, 2));
}

TEST (GeneralPage, ThePortMenuListsTheUnitsAndOneChoiceServesBothDirections)
{
    PrefsFixture f;
    f.Open();
    auto& page = f.General();

    // Dismissed: no name changes and no port is reopened.
    Trigger (*page.m_btnMidiIn);
    ASSERT_EQ (f.dialogs.menus.size(), 1u);
    // A reference into the recorded menus, so it is read in full before another Trigger can add to
    // that list.
    const auto& menu = f.dialogs.menus[0];
    ASSERT_EQ (menu.size(), 4u);
    EXPECT_EQ (menu[0].text, "<< none >>");
    // The none entry needs an id of its own other than 0, because a JUCE menu returns 0 when it is
    // dismissed. The units are numbered from 1 in list order.
    EXPECT_EQ (menu[0].id, -1);
    EXPECT_EQ (menu[1].id, 0) << "a separator";
    EXPECT_EQ (menu[2].text, "TK7 Unit A");
    EXPECT_EQ (menu[2].id, 1);
    EXPECT_EQ (menu[3].text, "TK7 Unit B");
    EXPECT_EQ (menu[3].id, 2);
    EXPECT_EQ (f.config.m_midiInPort, "TK7");
    EXPECT_TRUE (f.shell.commands.empty());

    struct Case { int answer; juce::String stored; };
    // Every choice differs from the one before it, starting from TK7, so a name that isn't updated
    // shows up. The last case also proves that a unit can be chosen again after none.
    for (const auto& c : { Case { 2, "TK7 Unit B" }, Case { -1, "<< none >>" }, Case { 1, "TK7 Unit A" } })
    {
        // Cleared on each pass, so the pair of commands checked below belongs to this choice
        // alone.
        f.shell.commands.clear();
        f.dialogs.menuAnswers = { c.answer };
        Trigger (*page.m_btnMidiIn);
        EXPECT_EQ (GetSelectorText (*page.m_btnMidiIn), c.stored);
        EXPECT_EQ (f.config.m_midiInPort, c.stored);
        EXPECT_EQ (f.config.m_midiOutPort, c.stored);
        EXPECT_EQ (f.shell.commands, (std::vector<int> { 1406, 1407 })) << "both directions follow the one choice";
    }

    // The family's page keeps the output port as it is.
    PrefsFixture g;
    // The base dialog is built directly, as Open would give the model's own page.
    // InitializeSkinComponents has to run first, since the test looks for the general page after
    // it.
    PreferencesDialog family (g.services);
    family.InitializeSkinComponents();
    ASSERT_NE (family.m_generalPage, nullptr);
    // A null cast shows that this is the base page and not the derived one tested above.
    EXPECT_EQ (dynamic_cast<TK7PrefsGeneralContent*> (family.m_generalPage.get()), nullptr);
    g.dialogs.menuAnswers = { 2 };
    Trigger (*family.m_generalPage->m_btnMidiIn);
    EXPECT_EQ (g.config.m_midiInPort, "TK7 Unit B");
    EXPECT_EQ (g.config.m_midiOutPort, "TK7");
    // Changing just the input sends 1406 alone, so 1407 goes with the output port in the pairs
    // checked above.
    EXPECT_EQ (g.shell.commands, std::vector<int> { 1406 });
}

TEST (GeneralPage, UseDefaultPortReturnsToTheModelsPortAndReopensBoth)
{
    PrefsFixture f;
    // Both names start away from the model's port, so the button has something to change in each
    // direction.
    f.config.m_midiInPort = f.config.m_midiOutPort = "<< none >>";
    f.Open();
    auto& page = f.General();
    ASSERT_NE (page.m_btnResetPort, nullptr);
    EXPECT_TRUE (page.m_btnResetPort->getWantsKeyboardFocus());
    Trigger (*page.m_btnResetPort);
    EXPECT_EQ (f.config.m_midiInPort, "TK7");
    EXPECT_EQ (f.config.m_midiOutPort, "TK7");
    EXPECT_EQ (GetSelectorText (*page.m_btnMidiIn), "TK7");
    // The same two commands in the same order as after a choice from the port menu: storing the
    // names alone wouldn't reopen anything.
    EXPECT_EQ (f.shell.commands, (std::vector<int> { 1406, 1407 }));
}

TEST (GeneralPage, TheCheckMarkFollowsTheOpenPort)
{
    PrefsFixture f;
    auto& d = f.Open();
    auto& mark = *f.General().m_midiInCheck;
    d.FollowPorts();
    EXPECT_FALSE (mark.isVisible());
    // The ports are opened on the transport itself while the configured name stays as it was, so
    // the mark has to follow the connection and not the setting.
    ASSERT_TRUE (f.transport.ConnectByNames ("TK7 Unit A", "TK7 Unit A", false));
    d.FollowPortChanges();
    EXPECT_TRUE (mark.isVisible());
    // A new connection also enables the refresh buttons of the cache page, which is why the next
    // step has to disable them by hand.
    EXPECT_TRUE (f.Cache().m_presetNamesRefreshBtn->isEnabled());

    // A running refresh keeps its buttons disabled while the ports stay as they are.
    f.Cache().EnableControls (false);
    // Nothing has changed since the last call, so this one must leave the buttons alone. Enabling
    // them on every call would let a second refresh start during a running one.
    d.FollowPortChanges();
    EXPECT_FALSE (f.Cache().m_presetNamesRefreshBtn->isEnabled());
    // Losing the port is a change too, and the next call must take the mark away.
    f.transport.Disconnect();
    d.FollowPortChanges();
    EXPECT_FALSE (mark.isVisible());
}
