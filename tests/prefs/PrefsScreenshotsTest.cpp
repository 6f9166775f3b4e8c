// Pictures of the preferences over the main content's area, one per page, set
// from the settings and from the simulated units' ports, and one while a name
// refresh holds every category.
#include "PrefsTestSupport.h"

#include "support/Screenshot.h"
#include "widgets/ORNCheckBox.h"

using namespace prefstest;

namespace
{
/** What lies under the overlay: a plain dark content. */
struct Stage : juce::Component
{
    Stage() { setSize (PreferencesDialog::designWidth, PreferencesDialog::designHeight); setVisible (true); }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff2a2a2a)); }
};

/** A page's picture with the dialog on the stage; the checks every picture shares. */
juce::Image Picture (PrefsFixture& f, int category, const char* name)
{
    Stage stage;
    auto& d = *f.dialog;
    stage.addAndMakeVisible (d);
    d.SelectCategory (category);
    auto image = tk7test::SaveScreenshot (stage, name);
    EXPECT_EQ (image.getWidth(), PreferencesDialog::designWidth);
    // The content is dimmed around the light panel, whose body is lighter than its title strip.
    EXPECT_LT (image.getPixelAt (100, 100).getBrightness(), 0.12f) << name;
    EXPECT_EQ (image.getPixelAt (215, 700), juce::Colour (0xffededed)) << name;
    EXPECT_EQ (image.getPixelAt (300, 224), juce::Colour (0xffcccccc)) << name;
    // The selected category is highlighted in the list.
    const auto selected = d.GetCategory (category)->label->getBounds();
    EXPECT_EQ (image.getPixelAt (selected.getRight() - 3, selected.getCentreY()), juce::Colour (0xFFa2c2f4)) << name;
    // Every widget of the page lies inside the page's area and the panel.
    for (auto* child : d.GetCategory (category)->page->getChildren())
        if (child->isVisible() && dynamic_cast<juce::BubbleMessageComponent*> (child) == nullptr)
        {
            EXPECT_TRUE (d.GetCategory (category)->page->getLocalBounds().contains (child->getBounds()))
                << name << " " << child->getName() << " " << child->getBounds().toString();
        }
    stage.removeChildComponent (&d);
    return image;
}

bool HasInkIn (const juce::Image& image, juce::Rectangle<int> area)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getBrightness() < 0.3f)
                return true;
    return false;
}
} // namespace

TEST (PrefsScreenshots, GeneralWithItsPortTicked)
{
    PrefsFixture f;
    f.config.m_midiInPort = f.config.m_midiOutPort = "TK7 Unit A";
    ASSERT_TRUE (f.transport.ConnectByNames ("TK7 Unit A", "TK7 Unit A", false));
    auto& d = f.Open();
    d.FollowPorts();
    const auto image = Picture (f, 0, "prefs-general");
    // The check mark beside the selector is drawn in green.
    const auto mark = f.General().m_midiInCheck->getBounds() + d.m_pageRect.getPosition();
    bool green = false;
    for (int y = mark.getY(); y < mark.getBottom(); ++y)
        for (int x = mark.getX(); x < mark.getRight(); ++x)
            green = green || (image.getPixelAt (x, y).getGreen() > 140 && image.getPixelAt (x, y).getRed() < 120);
    EXPECT_TRUE (green);
    // The selectors show their texts in dark ink.
    const auto selector = f.General().m_btnMidiIn->getBounds() + d.m_pageRect.getPosition();
    EXPECT_TRUE (HasInkIn (image, selector.reduced (4)));
}

TEST (PrefsScreenshots, WorkspaceOptionsAndCabinetImport)
{
    PrefsFixture f;
    f.config.m_snapshotsFolder = "/home/guitarist/Documents/Kelvane Audio/TK7-Raze/Snapshots";
    f.config.m_blockLibraryFolder = "/home/guitarist/Documents/Kelvane Audio/TK7-Raze/Library";
    f.config.m_templatesFolder = "/home/guitarist/Documents/Kelvane Audio/TK7-Raze/Templates";
    f.config.m_effectDefinitionsFolder = "/home/guitarist/.config/Kelvane Audio/TK7-Raze";
    f.Open();
    auto& d = *f.dialog;
    const auto workspace = Picture (f, 1, "prefs-workspace");
    const auto box = f.Workspace().m_blockLibEditBox->getBounds() + d.m_pageRect.getPosition();
    EXPECT_EQ (workspace.getPixelAt (box.getRight() - 3, box.getCentreY()), juce::Colour (0xffffffff));
    EXPECT_TRUE (HasInkIn (workspace, box.reduced (2)));

    const auto options = Picture (f, 3, "prefs-options");
    const auto last = f.Prompts().FindBox ("checkReadCabsAtStartup")->getBounds() + d.m_pageRect.getPosition();
    EXPECT_TRUE (HasInkIn (options, last));
    EXPECT_LT (last.getBottom(), d.m_panelRect.getBottom());

    const auto cab = Picture (f, 4, "prefs-cabimport");
    EXPECT_TRUE (HasInkIn (cab, f.CabImport().m_btnWavImport->getBounds() + d.m_pageRect.getPosition()));
}

TEST (PrefsScreenshots, RefreshWithItsBubble)
{
    PrefsFixture f;
    f.dm->identified = true;
    ASSERT_TRUE (f.transport.ConnectByNames ("TK7 Unit A", "TK7 Unit A", false));
    auto& d = f.Open();
    d.FollowPorts();
    Stage stage;
    stage.addAndMakeVisible (d);
    d.SelectCategory (2);
    f.Event (19);
    f.Event (20);
    ASSERT_TRUE (f.Cache().m_bubble.isVisible());
    stage.removeChildComponent (&d);
    const auto image = Picture (f, 2, "prefs-refresh");
    // The bubble's grey ground beside the preset-name button.
    const auto bubble = f.Cache().m_bubble.getBounds() + d.m_pageRect.getPosition();
    int grey = 0;
    for (int y = bubble.getY(); y < bubble.getBottom(); ++y)
        for (int x = bubble.getX(); x < bubble.getRight(); ++x)
            grey += image.getPixelAt (x, y) == juce::Colour (0xffbbbbbb) ? 1 : 0;
    EXPECT_GT (grey, 50);
}

TEST (PrefsScreenshots, EverythingHeldDuringANameRefresh)
{
    PrefsFixture f;
    ASSERT_TRUE (f.transport.ConnectByNames ("TK7 Unit A", "TK7 Unit A", false));
    auto& d = f.Open();
    d.FollowPorts();
    f.dm->addChangeListener (&d);
    const auto before = Picture (f, 0, "prefs-general-enabled");
    f.Event (19);
    const auto held = Picture (f, 0, "prefs-disabled");
    f.dm->removeChangeListener (&d);
    // The selectors' texts fade and the category labels with them.
    const auto selector = f.General().m_btnKnobControl->getBounds() + d.m_pageRect.getPosition();
    EXPECT_TRUE (HasInkIn (before, selector.reduced (4)));
    EXPECT_FALSE (HasInkIn (held, selector.reduced (4)));
    const auto label = d.GetCategory (1)->label->getBounds();
    EXPECT_TRUE (HasInkIn (before, label));
    EXPECT_FALSE (HasInkIn (held, label));
}
