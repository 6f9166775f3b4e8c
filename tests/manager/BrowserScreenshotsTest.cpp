// Pictures of the browser pane in each mode and of the scan dialog idle,
// mid-scan and done, with probes of what they must show.
#include "BrowserUiSupport.h"
#include "controls/nam/NamModelDropdown.h"
#include "manager/KorManageDialog.h"
#include "skin/ImageDepot.h"
#include "support/Screenshot.h"
#include "widgets/KorFxReadout.h"
#include "widgets/ORNLabelComponent.h"
#include "widgets/ORNPaintedButton.h"
#include "widgets/ORNProgressBar.h"

#include <atomic>

using namespace browsertest;

namespace
{
const juce::Colour kPanel (0xff262626), kField (0xff191919), kAccent (0xffffbc00);

/** Whether some pixel of the area has the colour (within a small tolerance). */
bool AreaHolds (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = image.getPixelAt (x, y);
            if (std::abs (p.getRed() - colour.getRed()) + std::abs (p.getGreen() - colour.getGreen())
                    + std::abs (p.getBlue() - colour.getBlue()) < 24)
                return true;
        }
    return false;
}

void ExpectInside (juce::Component& parent)
{
    for (auto* child : parent.getChildren())
    {
        if (child->isVisible())
        {
            EXPECT_TRUE (parent.getLocalBounds().contains (child->getBounds())) << child->getComponentID();
        }
    }
}

/** What the manager window adds to NAM rows: the model's gear type as text and
    as the depot's gear icons, read from the skin as the main content reads them. */
std::function<void (BROWSER_DATA&, SLC_ITEM&)> GearTypeLines (const SkinManager& skin)
{
    auto depot = std::make_shared<TK7ImageDepot>();
    if (auto* icons = skin.GetSkinRoot()->getChildByName ("CabPickerIcons"))
        depot->ReadCabPickerIcons (skin, *icons);
    return [depot] (BROWSER_DATA& entry, SLC_ITEM& row) {
        const auto icons = KorManageDialog::GearTypeIconsOf (depot.get());
        bool known = false;
        const auto& gear = BrowserListComponent::GetNamGearType (entry, &known);
        SLC_ITEM_LINE text, iconLine;
        NamModelDropdown::BuildGearTypeIcons (gear, known, icons, text, iconLine);
        row.extraColumns.push_back (std::move (text));
        row.extraColumns.push_back (std::move (iconLine));
    };
}
} // namespace

TEST (BrowserScreenshots, ThePaneInEachMode)
{
    BrowserUi ui;
    tk7test::TempFolder temp;
    auto& pane = *ui.pane;

    // Presets, two of them favourites, the second selected.
    for (auto* name : { "Clean Machine", "Crunch Rhythm", "Lead Boost", "Ambient Pad", "Edge Of Breakup", "Tight Metal",
                        "Funk Chop", "Acoustic Sim" })
        ui.Add (BrowserModePresets, name);
    auto& presets = pane.GetEntries (BrowserModePresets);
    presets[0]->favorite = presets[2]->favorite = true;
    pane.RebuildList (0);
    ui.Select ({ 1 });
    auto image = tk7test::SaveScreenshot (pane, "browser-pane-presets");
    EXPECT_TRUE (AreaHolds (image, { 0, 0, kPaneWidth, 6 }, kPanel));
    EXPECT_TRUE (AreaHolds (image, { 0, 44 + 2, 22, 20 }, kAccent));           // the first row's star
    EXPECT_FALSE (AreaHolds (image, { 0, 44 + 24 + 2, 22, 20 }, kAccent)); // the second row has none
    ExpectInside (pane);

    // Cabs from a scan: raw IRs, a mono WAV and both channels of a stereo one.
    Write (temp.dir.getChildFile ("Plate.ir"), RawIr ("Greenback Plate"));
    Write (temp.dir.getChildFile ("v30.syx"), CabStream ("V30 4x12 SM57"));
    WriteWav (temp.dir.getChildFile ("Room Mic.wav"), 2);
    WriteWav (temp.dir.getChildFile ("Close Mic.wav"), 1);
    Scan cabs;
    cabs.Run (BrowserModeUserCabs, { temp.dir.getFullPathName() });
    ASSERT_EQ (cabs.found.size(), 5);
    while (! cabs.found.isEmpty())
        pane.GetEntries (BrowserModeUserCabs).add (cabs.found.removeAndReturn (0));
    pane.m_mode = BrowserModeUserCabs;
    pane.RebuildList (BrowserListComponent::sortByName);
    image = tk7test::SaveScreenshot (pane, "browser-pane-cabs");
    EXPECT_TRUE (ui.Rows().joinIntoString (",").contains ("Room Mic (L),"));
    EXPECT_TRUE (ui.Rows().joinIntoString (",").contains ("Room Mic (R)"));

    // NAM models with their gear types.
    const struct
    {
        const char* file;
        const char* gear;
    } nams[] = { { "Plexi Crunch", "amp" }, { "Tube Screamer", "pedal" }, { "Bassman Clean", "amp" }, { "Cab Sim", "" } };
    juce::StringArray namPaths;
    for (auto& n : nams)
    {
        const auto f = temp.dir.getChildFile (juce::String (n.file) + ".nam");
        f.replaceWithText (NamFile (n.file, n.gear));
        namPaths.add (f.getFullPathName());
    }
    Scan models;
    models.Run (BrowserModeNamModels, namPaths);
    ASSERT_EQ (models.found.size(), 4);
    while (! models.found.isEmpty())
        pane.GetEntries (BrowserModeNamModels).add (models.found.removeAndReturn (0));
    pane.m_rowFormatter = GearTypeLines (ui.skin);
    pane.m_mode = BrowserModeNamModels;
    pane.RebuildList (0);
    image = tk7test::SaveScreenshot (pane, "browser-pane-nam");
    EXPECT_EQ (pane.GetList()->GetCell (1)->m_item.extraColumns.at (0).text, "pedal");

    // Searching the presets: the field shows the text, the clear button shows, numbers keep their gaps.
    pane.m_rowFormatter = nullptr;
    pane.m_mode = BrowserModePresets;
    pane.GetSearchField()->SetValueText ("ch");
    pane.GetSearchField()->NotifyListeners (kNotifyValueTyped, true, 0); // what a typed text reports
    pane.resized();
    image = tk7test::SaveScreenshot (pane, "browser-pane-search");
    EXPECT_EQ (ui.Rows().joinIntoString (","), "1  |Clean Machine,2  |Crunch Rhythm,7  |Funk Chop");
    ASSERT_NE (pane.GetClearButton(), nullptr);
    EXPECT_TRUE (pane.GetClearButton()->isVisible());
    EXPECT_FALSE (pane.GetClearButton()->getBounds().intersects (pane.GetSearchField()->getBounds()));

    // A narrower pane keeps the pill, field and clear button inside its margins.
    pane.setSize (240, kPaneHeight);
    tk7test::SaveScreenshot (pane, "browser-pane-narrow");
    EXPECT_LE (pane.GetClearButton()->getRight(), 240 - pane.m_sideMargin);
    EXPECT_LT (pane.GetSearchField()->getRight(), pane.GetClearButton()->getX());
    EXPECT_FALSE (pane.GetList()->GetViewport().getHorizontalScrollBar().isVisible()); // the rows narrow with the pane
    ExpectInside (pane);
}

TEST (BrowserScreenshots, TheScanDialogIdleMidScanAndDone)
{
    BrowserUi ui;
    auto& d = *ui.dialog;
    tk7test::TempFolder temp;
    for (int i = 0; i < 6; ++i)
        Write (temp.dir.getChildFile ("Cab " + juce::String (i) + ".syx"), CabStream ("Cab " + juce::String (i)));

    d.StartScan (ui.pane->m_device, kUnitModel, BrowserModeUserCabs, {}, true, false);
    auto image = tk7test::SaveScreenshot (d, "browser-scan-idle");
    EXPECT_LT (image.getPixelAt (10, 10).getBrightness(), 0.1f); // the veil darkens the window
    EXPECT_TRUE (AreaHolds (image, d.m_boxBounds.withSizeKeepingCentre (8, 8).translated (0, -40), kPanel));
    EXPECT_FALSE (d.GetOkButton()->isEnabled());

    juce::WaitableEvent release;
    std::atomic<int> files { 0 };
    d.GetWorker().m_beforeFile = [&] (const juce::File&) {
        if (++files == 4)
            release.wait (10000);
    };
    d.BeginScan ({ temp.dir.getFullPathName() });
    ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return files.load() == 4 && d.GetCountLabel()->getText().startsWith ("3"); }));
    tk7test::RunMessageLoopUntil ([] { return false; }, 150); // the bar follows its value on its own timer
    image = tk7test::SaveScreenshot (d, "browser-scan-scanning");
    EXPECT_EQ (d.GetCountLabel()->getText(), "3 User Cabs Found");
    EXPECT_EQ (d.GetProgressBar()->m_displayText, "Scanning...");
    EXPECT_TRUE (AreaHolds (image, d.GetProgressBar()->getBounds().reduced (4).withWidth (40), juce::Colour (0xff3d3d3d))); // a full bar
    release.signal();
    ASSERT_TRUE (ui.WaitForScan());
    tk7test::RunMessageLoopUntil ([] { return false; }, 150);
    image = tk7test::SaveScreenshot (d, "browser-scan-done");
    EXPECT_FALSE (AreaHolds (image, d.GetProgressBar()->getBounds().reduced (4).withWidth (40), juce::Colour (0xff3d3d3d))); // emptied
    EXPECT_EQ (d.GetCountLabel()->getText(), "6 User Cabs Found");
    EXPECT_EQ (d.GetProgressBar()->m_displayText, "Scan Complete.");
    EXPECT_TRUE (d.GetOkButton()->isEnabled());
    ExpectInside (d);
}

TEST (BrowserScreenshots, AnEmptyPaneDrawsItsHelpTextInTheSkinsAreaAndNoSidewaysScroll)
{
    BrowserUi ui;
    auto& pane = *ui.pane;
    auto* list = pane.GetList();
    ASSERT_NE (list, nullptr);
    // A tab with rows, then a tab with none (its help text shown), as the manager switches them.
    for (auto* name : { "Edge Of Breakup With A Long Name", "Crunch Rhythm", "Lead Boost" })
        ui.Add (BrowserModePresets, name);
    pane.RebuildList (0);
    pane.m_mode = BrowserModeUserCabs;
    pane.RebuildList (0);
    list->m_emptyText = "Drag cab files or folders here, or choose Open Folder, to list the cabs you can audition and "
                        "send to the unit.";
    ASSERT_EQ (list->GetCellCount(), 0);
    const auto area = list->m_emptyTextArea + list->getPosition();
    ASSERT_FALSE (area.isEmpty()) << "the skin's emptyListText gives the area";
    juce::Image atSkinWidth;
    for (const int width : { kPaneWidth, 2 * kPaneWidth, kPaneWidth - 60 })
    {
        SCOPED_TRACE (width);
        pane.setSize (width, kPaneHeight);
        EXPECT_FALSE (list->GetViewport().getHorizontalScrollBar().isVisible());
        const auto image = tk7test::SaveScreenshot (pane, "browser-pane-empty-" + juce::String (width));
        // The text is laid out in the skin's area whatever the pane's width: the
        // same lines in the same places, nothing right of the area.
        EXPECT_TRUE (tk7test::HasInk (image, area.withHeight (60), 32, 6));
        if (width > area.getRight() + 4)
        {
            EXPECT_FALSE (tk7test::HasInk (image, { area.getRight() + 2, area.getY(), width - area.getRight() - 4, area.getHeight() }, 32, 6));
        }
        if (atSkinWidth.isNull())
            atSkinWidth = image;
        const juce::Rectangle<int> shared (area.getX(), area.getY(), juce::jmin (width, kPaneWidth) - area.getX() - 20, 200);
        EXPECT_EQ (tk7test::LargestDifference (image.getClippedImage (shared), atSkinWidth.getClippedImage (shared)), 0);
    }
}

TEST (BrowserScreenshots, TheSearchTextNeverLiesOverItsMagnifier)
{
    // Typed into the field and after Return, at the pane's width, widened and narrowed.
    BrowserUi ui;
    auto& pane = *ui.pane;
    auto* field = pane.GetSearchField();
    ASSERT_NE (field, nullptr);
    ASSERT_TRUE (field->m_overlayImage.isValid());
    for (const int width : { kPaneWidth, 2 * kPaneWidth, kPaneWidth - 60 })
    {
        SCOPED_TRACE (width);
        pane.setSize (width, kPaneHeight);
        const auto icon = field->m_overlayRect + field->getPosition();
        const auto textArea = field->m_textRect + field->getPosition();
        const auto bare = pane.createComponentSnapshot (pane.getLocalBounds());

        // A click opens the field for typing, as the player's does.
        const auto now = juce::Time::getCurrentTime();
        const juce::Point<float> at ((float) field->getWidth() / 2.0f, (float) field->getHeight() / 2.0f);
        field->mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at,
                                            juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, field,
                                            field, now, at, now, 1, false));
        auto* editor = field->m_editLabel->getCurrentTextEditor();
        ASSERT_NE (editor, nullptr);
        EXPECT_GE (editor->getScreenX(), field->getScreenX() + field->m_overlayRect.getRight());
        EXPECT_LE (editor->getScreenBounds().getRight(), field->getScreenBounds().getRight());
        for (const char c : juce::String ("WWWWWWWWWWWWWWWWWWWWWWWW"))
            editor->keyPressed (juce::KeyPress (c, {}, (juce::juce_wchar) c));
        const auto typing = tk7test::SaveScreenshot (pane, "browser-search-typing-" + juce::String (width));
        EXPECT_LE (tk7test::LargestDifference (typing.getClippedImage (icon), bare.getClippedImage (icon)), 8)
            << "the typed text covers the magnifier";
        EXPECT_TRUE (tk7test::HasInk (typing, textArea.withWidth (juce::jmin (60, textArea.getWidth())), 64, 4))
            << "no typed text after the magnifier";

        // Return: the text shown where it was typed, the icon as it was.
        editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return field->m_editLabel->getCurrentTextEditor() == nullptr; }, 2000));
        const auto shown = tk7test::SaveScreenshot (pane, "browser-search-shown-" + juce::String (width));
        EXPECT_LE (tk7test::LargestDifference (shown.getClippedImage (icon), bare.getClippedImage (icon)), 8);
        EXPECT_TRUE (tk7test::HasInk (shown, textArea.withWidth (juce::jmin (60, textArea.getWidth())), 64, 4));
        EXPECT_GE (field->m_textRect.getRight(), field->getWidth() - 2) << "the text does not widen with its field";

        pane.ClearSearch (true);
    }
}
