// The dialog's frame: building from the skin, the category list and its keys,
// closing, the device events and the change notice.
#include "PrefsTestSupport.h"

using namespace prefstest;

namespace
{
// Reads the labels through the dialog's own index, so one comparison covers the number of
// categories, their order and their texts. An empty dialog gives an empty list.
juce::StringArray CategoryNames (const PreferencesDialog& d)
{
    juce::StringArray names;
    for (int i = 0; i < d.GetCategoryCount(); ++i)
        names.add (d.GetCategory (i)->label->getText());
    return names;
}

// Records the notice as it stands when the callback runs, not when it was set. The listener holds
// a reference to the dialog and unregisters in its destructor, so it must be destroyed first;
// declaring it after the fixture ensures that.
struct NoticeListener : juce::ChangeListener
{
    explicit NoticeListener (PreferencesDialog& d) : dialog (d) { dialog.addChangeListener (this); }
    ~NoticeListener() override { dialog.removeChangeListener (this); }
    void changeListenerCallback (juce::ChangeBroadcaster*) override { notices.push_back (dialog.GetChangeNotice()); }
    PreferencesDialog& dialog;
    std::vector<int> notices;
};
} // namespace

TEST (PreferencesFrame, BuildsFiveCategoriesWithTheirLabelsAndPagesInPlace)
{
    PrefsFixture f;
    auto& d = f.Open();
    // Stops the test on a mismatch, because the loop below relies on this order and on General
    // being at index 0.
    ASSERT_EQ (CategoryNames (d), juce::StringArray ({ "General", "Workspace", "Refresh", "Options", "Cabinet Import" }));
    for (int n = 0; n < d.GetCategoryCount(); ++n)
    {
        auto& entry = *d.GetCategory (n);
        // Rows are 22 pixels apart and labels 18 high, which leaves a gap of 4. The last label, n
        // = 4, starts at 298 + 88 = 386.
        EXPECT_EQ (entry.label->getBounds(), juce::Rectangle<int> (233, 298 + 22 * n, 148, 18)) << n;
        EXPECT_EQ (entry.label->getComponentID(), juce::String (n));
        EXPECT_EQ (entry.page->getBounds(), d.m_pageRect) << n;
        EXPECT_EQ (entry.page->isVisible(), n == 0) << n;
        EXPECT_EQ (entry.label->m_selected, n == 0) << n;
    }
    EXPECT_EQ (d.m_titleLabel->getBounds(), juce::Rectangle<int> (211, 220, 858, 36));
    EXPECT_EQ (d.m_titleLabel->getText(), "Preferences");
    EXPECT_EQ (d.m_descriptionLabel->getPosition(), juce::Point<int> (219, 264));
    EXPECT_GT (d.m_descriptionLabel->getWidth(), 0) << "fitted to its text";
    EXPECT_EQ (d.m_categoryField.bounds, juce::Rectangle<float> (231, 294, 152, 393));
    EXPECT_EQ (d.m_closeButton->getPosition(), juce::Point<int> (1039, 228));
    EXPECT_EQ (d.m_closeButton->getTooltip(), "Close");
    // Every page lies inside the panel, right of the category list.
    for (auto* child : d.getChildren())
        EXPECT_TRUE (d.m_panelRect.contains (child->getBounds())) << child->getName();
}

TEST (PreferencesFrame, ArrowsWrapRoundTheCategoriesAndEscapeCloses)
{
    struct Case { int selected; int key; int expected; };
    // The first two rows wrap at the ends of the list. With nothing selected the keys count from
    // index 0: down gives 0 + 1 = 1, and up wraps from 0 to 4.
    const Case cases[] = {
        { 4, juce::KeyPress::downKey, 0 }, { 0, juce::KeyPress::upKey, 4 }, { 1, juce::KeyPress::downKey, 2 },
        { 3, juce::KeyPress::upKey, 2 },   { -1, juce::KeyPress::downKey, 1 }, { -1, juce::KeyPress::upKey, 4 },
    };
    for (const auto& c : cases)
    {
        PrefsFixture f;
        auto& d = f.Open();
        // Having nothing selected is set up by clearing the flag on every label, because
        // SelectCategory() is only given indices that exist here.
        if (c.selected >= 0)
            d.SelectCategory (c.selected);
        else
            for (int i = 0; i < d.GetCategoryCount(); ++i)
                d.GetCategory (i)->label->m_selected = false;
        EXPECT_TRUE (d.keyPressed (juce::KeyPress (c.key)));
        EXPECT_EQ (d.GetSelectedCategory(), c.expected) << c.selected << " " << c.key;
        // Exactly one page may be visible, also when no category was selected before the key.
        for (int i = 0; i < d.GetCategoryCount(); ++i)
            EXPECT_EQ (d.GetCategory (i)->page->isVisible(), i == c.expected);
    }

    PrefsFixture f;
    auto& d = f.Open();
    d.setVisible (true);
    d.setWantsKeyboardFocus (true);
    // Returning false leaves the key to others: JUCE then offers it to the parent component.
    EXPECT_FALSE (d.keyPressed (juce::KeyPress ('a')));
    EXPECT_TRUE (d.isVisible());
    EXPECT_TRUE (d.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (d.isVisible());
    // Escape does more than hide the dialog: it also withdraws the wish for keyboard focus that
    // was set above.
    EXPECT_FALSE (d.getWantsKeyboardFocus());
    d.SelectCategory (5); // past the list: nothing changes
    EXPECT_EQ (d.GetSelectedCategory(), 0);
}

TEST (PreferencesFrame, APressOutsideThePanelClosesItAndOneInsideDoesNot)
{
    struct Case { juce::Point<int> at; bool closes; };
    // The panel starts at 211, 220 and its right and bottom edges are exclusive: with a width of
    // 858, x = 1068 is the last column inside and 1069 is already outside. In the same way y = 711
    // is inside and 712 outside.
    const Case cases[] = {
        { { 211, 220 }, false }, { { 1068, 711 }, false }, { { 640, 466 }, false },
        { { 1069, 500 }, true }, { { 500, 712 }, true },   { { 210, 220 }, true }, { { 211, 219 }, true },
    };
    PrefsFixture f;
    auto& d = f.Open();
    for (const auto& c : cases)
    {
        // A closing press in the previous case hid the dialog, so it is shown again before each
        // one.
        d.setVisible (true);
        d.mouseDown (Press (d, c.at));
        EXPECT_EQ (d.isVisible(), ! c.closes) << c.at.toString();
    }
    d.setVisible (true);
    Trigger (*d.m_closeButton);
    EXPECT_FALSE (d.isVisible());
}

TEST (PreferencesFrame, ClickingACategoryLabelShowsItsPage)
{
    PrefsFixture f;
    auto& d = f.Open();
    auto& options = *d.GetCategory (3)->label;
    options.mouseDown (Press (options, { 5, 5 }));
    // Pending messages are run first, so that a selection made through them is in place before it
    // is read.
    Deliver();
    EXPECT_EQ (d.GetSelectedCategory(), 3);
    EXPECT_TRUE (d.GetCategory (3)->page->isVisible());
    EXPECT_FALSE (d.GetCategory (0)->page->isVisible());
    EXPECT_EQ (options.findColour (juce::Label::backgroundColourId), juce::Colour (0xFFa2c2f4));
}

TEST (PreferencesFrame, DeviceOperationsDisableTheCategoriesAndTheirEndsReloadThePages)
{
    // From the state the dialog starts in, what an event leaves: categories
    // enabled, and whether the pages were set from the settings again.
    struct Case { int event; bool startDisabled; bool enabled; bool reloaded; };
    // The first five events are starts, which disable the categories. The next five are ends,
    // which enable them and reload the pages. Event 1 enables without reloading, and 15, 16 and 5
    // leave a disabled dialog as it is.
    const Case cases[] = {
        { 3, false, false, false }, { 7, false, false, false }, { 9, false, false, false },
        { 19, false, false, false }, { 21, false, false, false },
        { 4, true, true, true },    { 8, true, true, true },    { 10, true, true, true },
        { 20, true, true, true },   { 22, true, true, true },
        { 1, true, true, false },   { 15, true, false, false }, { 16, true, false, false }, { 5, true, false, false },
    };
    for (const auto& c : cases)
    {
        PrefsFixture f;
        auto& d = f.Open();
        f.dm->addChangeListener (&d);
        if (c.startDisabled)
            f.Event (3);
        // The setting is changed behind the page's back, after the optional event 3, so only the
        // event under test can bring it to the selector. "Low" therefore means that the pages were
        // reloaded, and "High" that they were not.
        f.config.m_knobContrast = 1;
        f.Event (c.event);
        for (int i = 0; i < d.GetCategoryCount(); ++i)
            EXPECT_EQ (d.GetCategory (i)->label->isEnabled(), c.enabled) << c.event;
        EXPECT_EQ (f.General().m_btnKnobRing->isEnabled(), c.enabled) << c.event;
        EXPECT_EQ (f.CabImport().m_btnWavImport->isEnabled(), c.enabled) << c.event;
        EXPECT_EQ (GetSelectorText (*f.General().m_btnKnobRing), c.reloaded ? "Low" : "High") << c.event;

        // A press on a disabled category changes nothing.
        auto& label = *d.GetCategory (2)->label;
        // The handler is called directly, which bypasses the framework's own blocking of mouse
        // input to disabled components. The press has to be ignored by the code behind the label.
        label.mouseDown (Press (label, { 5, 5 }));
        Deliver();
        EXPECT_EQ (d.GetSelectedCategory(), c.enabled ? 2 : 0) << c.event;
        f.dm->removeChangeListener (&d);
    }
}

TEST (PreferencesFrame, AMissingPageLeavesAGapAndTheNumbersCloseUp)
{
    PrefsFixture f;
    auto* root = f.skin.GetSkinRoot();
    // The section is removed before Open(), which builds the pages from the skin.
    root->removeChildElement (root->getChildByName ("PreferencesCache"), true);
    auto& d = f.Open();
    ASSERT_EQ (CategoryNames (d), juce::StringArray ({ "General", "Workspace", "Options", "Cabinet Import" }));
    EXPECT_EQ (d.m_cachePage, nullptr);
    EXPECT_EQ (d.m_cacheLabel, nullptr);
    // Index and position part ways here. Options closes up to index 2 but keeps its fourth row at
    // 298 + 66 = 364, so the row of the absent page stays empty.
    EXPECT_EQ (d.m_promptsLabel->getComponentID(), "2");
    EXPECT_EQ (d.m_promptsLabel->getY(), 298 + 22 * 3);
    EXPECT_EQ (d.m_cabImportLabel->getY(), 298 + 22 * 4);
    d.SelectCategory (3);
    EXPECT_TRUE (d.m_cabImportPage->isVisible());
    // Four categories are left, so index 3 is the last and the down key wraps to 0. A wrap that
    // assumed five would go wrong here.
    d.keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    EXPECT_EQ (d.GetSelectedCategory(), 0);
    d.FollowPorts(); // no Refresh page to enable
    d.LoadAllPages();
}

TEST (PreferencesFrame, WithoutItsSectionNothingIsBuiltAndAnotherOpeningTriesAgain)
{
    PrefsFixture f;
    auto* root = f.skin.GetSkinRoot();
    // A copy is needed because the removal below deletes the original element.
    auto section = std::make_unique<juce::XmlElement> (*root->getChildByName ("PreferencesDialog"));
    root->removeChildElement (root->getChildByName ("PreferencesDialog"), true);
    auto& d = f.Open();
    EXPECT_EQ (d.GetCategoryCount(), 0);
    EXPECT_EQ (d.getNumChildComponents(), 0);
    // There is no index to wrap to in an empty list; the call only has to return.
    d.keyPressed (juce::KeyPress (juce::KeyPress::downKey)); // nothing to select

    // The root element takes ownership of the child, hence release().
    root->addChildElement (section.release());
    d.InitializeSkinComponents();
    EXPECT_EQ (d.GetCategoryCount(), 5);
}

TEST (PreferencesFrame, TheChangeNoticeCarriesTheLastCodeOnly)
{
    PrefsFixture f;
    auto& d = f.Open();
    NoticeListener listener (d);
    d.SetChangeNotice (1);
    d.SetChangeNotice (3);
    // The second code replaces the first at once. Both are set before any message is delivered,
    // and a ChangeBroadcaster merges pending changes into one callback, so the listener sees 3 and
    // never 1.
    EXPECT_EQ (d.GetChangeNotice(), 3);
    Deliver();
    EXPECT_EQ (listener.notices, std::vector<int> { 3 });
    d.SetChangeNotice (2);
    Deliver();
    EXPECT_EQ (listener.notices, (std::vector<int> { 3, 2 }));
}
