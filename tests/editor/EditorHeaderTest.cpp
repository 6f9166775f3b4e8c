/*
 * Checks the editor's header and overview: where the skin puts their parts, what they show for a
 * block, preset, scene and channel, and which commands and operations they start. Tests write into
 * the device manager's status under its lock, then call Tick, which carries the change into the
 * labels and buttons. Clicks are imitated with NotifyListeners and end in the recorded commands,
 * while typed names pass through the label's own editor to a simulated unit. Library colours
 * depend on a link between the shown block and an entry number, which has to match an item in the
 * drop-down.
 */
#include "EditorTestSupport.h"
#include "support/MessageLoop.h"
#include "support/RepaintSpy.h"

#include "controls/widgets/Z7DropDownCtrl.h"
#include "device/DeviceEvents.h"
#include "widgets/CommandIds.h"
#include "widgets/ORNLabelComponent.h"
#include "widgets/ORNPaintedButton.h"

using namespace editortest;
namespace E = DeviceEvent;

namespace
{
// Writes a name into one of the status's fixed fields. The text may have at most 31 characters, so
// that a terminating zero remains.
void SetName (uint8_t (&field)[32], const char* text)
{
    // Clearing first removes the tail of a longer earlier name: "Lead" over "Crunch" would
    // otherwise leave a stray "h" after its own end.
    std::memset (field, 0, 32);
    std::memcpy (field, text, std::strlen (text));
}
} // namespace

TEST (EditorHeader, SkinBuildsTheHeaderAndTheOverviewAtTheShippedPlaces)
{
    EditorFixture f;
    auto& e = *f.editor;
    // The editor takes the lower part of the window: 518 + 414 = 932.
    EXPECT_EQ (e.getBounds(), juce::Rectangle<int> (0, 518, 1280, 414));
    ASSERT_NE (e.m_labelInstructions, nullptr);
    ASSERT_NE (e.m_typeDropDown, nullptr);
    ASSERT_NE (e.m_libraryDropDown, nullptr);
    EXPECT_EQ (e.m_typeDropDown->m_pickerThreshold, 25);
    EXPECT_EQ (e.m_libraryMatchColour, juce::Colour (0xffffffff));
    EXPECT_EQ (e.m_libraryChangeColour, juce::Colour (0xff838383));
    EXPECT_EQ (e.m_dropColour, juce::Colour (0xffffcc00));
    EXPECT_EQ (e.m_mixerDividerOffset, -12);
    for (int k = 0; k < 8; ++k)
    {
        ASSERT_NE (e.m_sceneNames[(size_t) k], nullptr);
        // Name and number of a scene share one row, and rows are 24 apart, so the eighth scene
        // lies at 140 + 24 * 7 = 308.
        EXPECT_EQ (e.m_sceneNames[(size_t) k]->getY(), 140 + 24 * k) << k;
        EXPECT_EQ (e.m_sceneNumbers[(size_t) k]->getY(), 140 + 24 * k) << k;
    }
    for (int n = 0; n < 10; ++n)
    {
        ASSERT_NE (e.m_tabs[(size_t) n].label, nullptr);
        // Tabs are stacked without gaps. The tenth starts at 18 + 36 * 9 = 342 and ends at 378,
        // inside the editor's height of 414.
        EXPECT_EQ (e.m_tabs[(size_t) n].label->getBounds(), juce::Rectangle<int> (190, 18 + 36 * n, 110, 36)) << n;
    }
    // The page layouts were read from the skin, the first of each name kept.
    ASSERT_NE (f.layouts.FindPageLayout (2), nullptr);
    EXPECT_EQ (f.layouts.FindPageLayout (2)->m_mixerX, 1179);
    EXPECT_EQ (f.layouts.GetPageLayouts().size(), 14u);
}

TEST (EditorHeader, ChannelButtonsAreCentredInTheirFieldForOneToSixChannels)
{
    // x0 = 11 + trunc (152 / 2 - n * 25 / 2); a single channel shows no button.
    const int expectedX[] = { 0, 74, 62, 49, 37, 24, 12 };
    // For three channels 152 / 2 - 75 / 2 is 38.5, cut to 38, so the first button lies at 11 + 38
    // = 49 and the others at 74 and 99. Entry 0 of the table is a filler that lets n be the index.
    for (int n = 1; n <= 6; ++n)
    {
        EditorFixture f;
        // The last two arguments are the number of channels and the current channel.
        f.SetLayout ({ { 0, 58 } }, n, 0);
        f.editor->ShowBlock (58, false);
        f.editor->UpdateChannelButtons();
        for (int k = 0; k < 6; ++k)
        {
            auto& b = *f.editor->m_channelButtons[(size_t) k];
            // The first button follows its own rule: it is hidden for a single channel but stays
            // enabled, while the others are shown and enabled only when their channel exists.
            EXPECT_EQ (b.isVisible(), k == 0 ? n >= 2 : n > k) << n << " " << k;
            EXPECT_EQ (b.isEnabled(), k == 0 ? true : n > k) << n << " " << k;
            // Positions are checked for existing channels only. For n = 1 this includes the hidden
            // first button, which is still laid out at 74.
            if (k < n)
            {
                EXPECT_EQ (b.getX(), expectedX[n] + 25 * k) << n << " " << k;
            }
        }
        // Channel 0 is current in each round, so its button is lit even where it is hidden.
        EXPECT_TRUE (f.editor->m_channelButtons[0]->getToggleState());
    }
}

TEST (EditorHeader, BlockNamesTypeAndLibraryControlsFollowTheBlock)
{
    EditorFixture f;
    f.SetLayout ({ { 0, 58 }, { 1, 1024 }, { 2, 199 } });
    f.editor->SetConnected (true);
    auto& e = *f.editor;

    struct Row { uint16_t id; const char* name; bool typeShown; bool channelCaption; };
    // Id 1 is not in the layout set above, yet showing it still gives a name. Just the amp has a
    // type list and a channel caption.
    const Row rows[] = { { 58, "Amp", true, true }, { 1024, "Shunt", false, false }, { 1, "Global", false, false } };
    for (auto& r : rows)
    {
        e.ShowBlock (r.id, false);
        EXPECT_EQ (e.m_blockName->getText(), r.name) << r.id;
        EXPECT_EQ (e.m_typeDropDown->isVisible(), r.typeShown) << r.id;
        EXPECT_EQ (e.m_labelChannel->isVisible(), r.channelCaption) << r.id;
        EXPECT_FALSE (e.m_labelInstructions->isVisible()) << r.id;
    }
    // These ids have no library list. The amp follows right after as the opposite case, so the
    // check cannot pass because the list is never shown.
    for (uint16_t id : { (uint16_t) 199, (uint16_t) 200, (uint16_t) 1024, (uint16_t) 1 })
    {
        e.ShowBlock (id, false);
        EXPECT_FALSE (e.m_libraryDropDown->isVisible()) << id;
    }
    e.ShowBlock (58, false);
    EXPECT_TRUE (e.m_libraryDropDown->isVisible());
    // A block without a page (the Performance block, one this build has no
    // layout for) keeps no library controls from the amp shown before it.
    for (uint16_t id : { (uint16_t) 201, (uint16_t) 250 })
    {
        // The amp is shown again before each id, since the test is about controls left over from
        // the block before. The assertion makes sure there is something to leave over.
        e.ShowBlock (58, false);
        ASSERT_TRUE (e.m_libraryDropDown->isVisible());
        e.ShowBlock (id, false);
        EXPECT_EQ (e.m_page, nullptr) << id;
        EXPECT_FALSE (e.m_libraryDropDown->isVisible()) << id;
        EXPECT_FALSE (e.m_labelBlockLibArrow->isVisible()) << id;
    }
    e.ShowBlock (58, false);
    EXPECT_TRUE (e.m_labelBlockLibArrow->isVisible());
    // Id 0 means that no block is shown: the instructions take the place of the block's name.
    e.ShowBlock (0, false);
    EXPECT_TRUE (e.m_labelInstructions->isVisible());
    EXPECT_FALSE (e.m_blockName->isVisible());
}

TEST (EditorHeader, TheBlockIconShowsTheBlockShownThroughOtherBlocksAndBack)
{
    EditorFixture f;
    f.SetLayout ({ { 0, 58 }, { 4, 62 } });
    f.editor->SetConnected (true);
    auto& e = *f.editor;
    auto* amp = f.depot.FindBlockImages (58);
    auto* cab = f.depot.FindBlockImages (62);
    // Both blocks need their own drawing. If they shared one, showing the wrong icon would go
    // unnoticed.
    ASSERT_TRUE (amp != nullptr && cab != nullptr && amp != cab);
    ASSERT_TRUE (amp->svgNormal != nullptr && cab->svgNormal != nullptr);
    // A drawing as the icon shows it: fitted to the icon's frame and drawn.
    auto fitted = [&e] (const juce::Drawable& d) {
        // Fitting sets a transform on the drawable itself, so it is done on a copy and the depot's
        // drawing, which other users share, stays unchanged.
        auto copy = d.createCopy();
        copy->setTransformToFit (e.m_blockIconLocalBounds.toFloat(), juce::RectanglePlacement::centred);
        return copy;
    };
    auto picture = [&e] (const juce::Drawable& d) {
        // The size is kept at 1 or more because an image without an area has no pixels to draw on.
        // The image starts out transparent, so that only the drawing makes a difference.
        juce::Image image (juce::Image::ARGB, juce::jmax (1, e.m_blockIconLocalBounds.getWidth()),
                           juce::jmax (1, e.m_blockIconLocalBounds.getHeight()), true);
        juce::Graphics g (image);
        d.draw (g, 1.0f);
        return image;
    };
    auto samePixels = [] (const juce::Image& a, const juce::Image& b) {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        // The sizes are compared last. Reading a pixel outside the second image gives a
        // transparent colour, so the loop may run before it is known that they agree.
        return a.getBounds() == b.getBounds();
    };
    // The two icons must differ as pixels too, or the comparison at the end of each step would
    // accept either of them.
    ASSERT_FALSE (samePixels (picture (*fitted (*amp->svgNormal)), picture (*fitted (*cab->svgNormal))));

    struct Step { uint16_t id; BLOCK_IMAGES* images; const char* name; };
    // The order goes from one block to another and back, and returns from no block once to the
    // block shown before and once to a different one.
    const Step steps[] = { { 58, amp, "Amp" }, { 62, cab, "Cab" }, { 58, amp, "Amp" }, { 0, nullptr, "" },
                           { 58, amp, "Amp" }, { 0, nullptr, "" }, { 62, cab, "Cab" } };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.id);
        e.ShowBlock (step.id, false);
        EXPECT_EQ (e.m_blockIcon->isVisible(), step.images != nullptr);
        EXPECT_EQ (e.m_blockName->isVisible(), step.id != 0);
        EXPECT_EQ (e.m_labelInstructions->isVisible(), step.id == 0);
        if (step.images == nullptr)
        {
            // Without a picture the icon carries nothing that a later block could show.
            EXPECT_EQ (e.m_blockIcon->getNumChildComponents(), 0);
            continue;
        }
        EXPECT_EQ (e.m_blockName->getText(), step.name);
        EXPECT_TRUE (e.m_blockIcon->getImage() == step.images->bgNormal);
        ASSERT_NE (e.m_blockIconOverlay, nullptr);
        // The drawing must be the icon's only child. An overlay left from an earlier block would
        // be painted together with the new one.
        EXPECT_EQ (e.m_blockIconOverlay->getParentComponent(), e.m_blockIcon.get());
        EXPECT_EQ (e.m_blockIcon->getNumChildComponents(), 1);
        EXPECT_TRUE (samePixels (picture (*e.m_blockIconOverlay), picture (*fitted (*step.images->svgNormal))));
    }
}

TEST (EditorHeader, OverviewShowsPresetAndSceneNamesAndBlanksThemWithoutAStatus)
{
    EditorFixture f;
    f.SetLayout ({});
    {
        // The status is shared, so it is changed under its lock. The braces release the lock
        // before Tick reads the status.
        const juce::ScopedLock sl (f.dm().statusLock);
        f.dm().status.presetNumber = 7;
        SetName (f.dm().status.presetName, "  Clean Lead  ");
        SetName (f.dm().status.sceneNames[0], "Verse");
        // The name consists of this one character, so once it is dropped an empty text remains.
        f.dm().status.sceneNames[1][0] = 0x01; // not printable
    }
    // The offset is added to the number shown: 7 + 1 gives "Preset 008:", padded to three digits.
    f.devices.config.m_presetNumberOffset = 1;
    f.editor->SetConnected (true);
    f.Tick();
    auto& e = *f.editor;
    EXPECT_EQ (e.m_labelPresetNumber->getText(), "Preset 008:");
    EXPECT_EQ (e.m_labelPresetName->getText(), "Clean Lead");
    EXPECT_EQ (e.m_sceneNumbers[2]->getText(), "Scene 3:");
    EXPECT_EQ (e.m_sceneNames[0]->getText(), "Verse");
    EXPECT_EQ (e.m_sceneNames[1]->getText(), "");

    {
        const juce::ScopedLock sl (f.dm().statusLock);
        // The old names are still in the status; the flag alone has to blank them.
        f.dm().statusValid = false;
    }
    f.Tick();
    EXPECT_EQ (e.m_labelPresetNumber->getText(), "");
    EXPECT_EQ (e.m_labelPresetName->getText(), "");
    // Without a status a scene's label holds a single space, whereas an empty scene name under a
    // valid status gives an empty text, as checked above.
    for (auto& name : e.m_sceneNames)
        EXPECT_EQ (name->getText(), " ");
}

// The tick sets the header's texts, colours and channel buttons only when what
// they show changed: each change below shows on the next tick, and a tick on
// which nothing changed redraws none of them.
TEST (EditorHeader, TheHeaderFollowsEachChangeOnTheNextTickAndAQuietTickRedrawsNothing)
{
    EditorFixture f;
    f.SetLayout ({ { 0, 58 }, { 4, 62 } }, 3, 0);
    auto& d = f.dm();
    auto withStatus = [&d] (auto change) {
        // Both locks are taken because some of the changes below touch the blocks as well as the
        // status. They are released when the lambda returns, before the next tick.
        const juce::ScopedLock sl (d.statusLock);
        const juce::ScopedLock bl (d.blockLock);
        change (d.status);
    };
    withStatus ([] (DEVICE_STATUS& s) {
        SetName (s.presetName, "Crunch");
        SetName (s.sceneNames[2], "Verse");
    });
    auto& e = *f.editor;
    e.SetConnected (true);
    e.ShowBlock (58, false);
    f.Tick();
    ASSERT_EQ (e.m_labelPresetName->getText(), "Crunch");
    // The block's library entry, as a link recorded after a load.
    e.m_libraryDropDown->AddItem ("1  ", "Crunch", 7);
    e.m_libraryDropDown->SetSelectedIndex (0, false);
    // The link names entry 7, the id of the item just added. With that item selected the value
    // takes the match colour.
    f.library.SetEntryLink (58, -1, 7);
    f.now += 33;
    f.Tick();

    // Pairs each watched component with the counter of its repaints, so that a failure can name
    // the component that was redrawn.
    std::vector<std::pair<juce::Component*, tk7test::RepaintSpy*>> spies;
    auto spy = [&spies] (juce::Component* c) {
        if (c != nullptr)
            spies.emplace_back (c, &tk7test::RepaintSpy::On (*c));
    };
    for (juce::Component* c : { (juce::Component*) e.m_labelPresetNumber.get(), (juce::Component*) e.m_labelPresetName.get(),
                                (juce::Component*) e.m_libraryDropDown->m_valueLabel.get(), (juce::Component*) e.m_labelBlockArrow.get() })
        spy (c);
    for (size_t k = 0; k < 8; ++k)
    {
        spy (e.m_sceneNames[k].get());
        spy (e.m_sceneNumbers[k].get());
    }
    for (auto& b : e.m_channelButtons)
        spy (b.get());
    // Sets the counters to zero, runs three ticks with nothing changed and returns the components
    // that were redrawn. An empty string means none. The y position is added because components of
    // one kind may share a name.
    auto quietTicksRedraw = [&] {
        for (auto& entry : spies)
            entry.second->count = 0;
        for (int i = 0; i < 3; ++i)
        {
            f.now += 33;
            f.Tick();
        }
        juce::StringArray redrawn;
        for (auto& [component, counter] : spies)
            if (counter->count != 0)
                redrawn.add (component->getName() + juce::String (component->getY()));
        return redrawn.joinIntoString (", ");
    };
    auto valueColour = [&e] { return e.m_libraryDropDown->m_valueLabel->m_normalTextColour; };
    // The baseline has to be quiet already, otherwise a redraw reported after a case could not be
    // traced to that case.
    EXPECT_EQ (quietTicksRedraw(), "");
    EXPECT_EQ (valueColour(), e.m_libraryMatchColour);

    // One change to the header's data: a name for the failure trace, the step that makes it and a
    // test of whether the header shows it. The cases share one editor and build on each other:
    // preset 41 reads "041", and the offset of 1 set in the next case makes it "042".
    struct Case
    {
        const char* what;
        std::function<void()> change;
        std::function<bool()> shown;
    };
    auto button = [&e] (int k) -> ORNPaintedButton& { return *e.m_channelButtons[(size_t) k]; };
    // In this order: a new preset or channel lists the library's entries again.
    const Case cases[] = {
        { "library entry edited", [&] { f.library.ClearEntryMatch (7); },
          [&] { return valueColour() == e.m_libraryChangeColour; } },
        { "library entry matched again", [&] { f.library.SetEntryLink (58, -1, 7); },
          [&] { return valueColour() == e.m_libraryMatchColour; } },
        { "preset renamed", [&] { withStatus ([] (DEVICE_STATUS& s) { SetName (s.presetName, "Lead"); }); },
          [&] { return e.m_labelPresetName->getText() == "Lead"; } },
        { "scene renamed", [&] { withStatus ([] (DEVICE_STATUS& s) { SetName (s.sceneNames[2], "Chorus"); }); },
          [&] { return e.m_sceneNames[2]->getText() == "Chorus"; } },
        { "another preset", [&] { withStatus ([] (DEVICE_STATUS& s) { s.presetNumber = 41; }); },
          [&] { return e.m_labelPresetNumber->getText() == "Preset 041:"; } },
        { "number offset", [&] { f.devices.config.m_presetNumberOffset = 1; },
          [&] { return e.m_labelPresetNumber->getText() == "Preset 042:"; } },
        { "channel", [&] { withStatus ([&d] (DEVICE_STATUS&) { d.blocks[0].channel = 2; }); },
          [&] { return button (2).getToggleState() && ! button (0).getToggleState() && e.m_channel == 2; } },
        { "channel count", [&] { withStatus ([&d] (DEVICE_STATUS&) { d.blocks[0].channelCount = 5; }); },
          [&] { return button (4).isVisible() && button (2).getToggleState(); } },
        { "block", [&] {
              // Position 4 is where SetLayout put block 62. Its channels are set before it is
              // shown, so the first tick has to replace the five buttons of the amp with two and
              // light the second.
              withStatus ([&d] (DEVICE_STATUS&) { d.blocks[4].channelCount = 2, d.blocks[4].channel = 1; });
              e.ShowBlock (62, false);
          },
          [&] { return button (1).getToggleState() && ! button (2).isVisible(); } },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The result must not be visible before the change, or the check after the tick would
        // prove nothing.
        ASSERT_FALSE (c.shown());
        c.change();
        f.now += 33;
        f.Tick();
        EXPECT_TRUE (c.shown());
        EXPECT_EQ (quietTicksRedraw(), "");
        // Asked again after the quiet ticks, because a later tick must not put the old state back.
        EXPECT_TRUE (c.shown());
    }

    // A name that changes while its label is being edited shows once the edit
    // ends without a new name of its own.
    e.m_labelPresetName->showEditor();
    ASSERT_TRUE (e.m_labelPresetName->isBeingEdited());
    withStatus ([] (DEVICE_STATUS& s) { SetName (s.presetName, "Solo"); });
    f.now += 33;
    f.Tick();
    // The tick saw the new name but must neither close the editor nor replace the text being
    // typed.
    EXPECT_TRUE (e.m_labelPresetName->isBeingEdited());
    // The argument discards what was typed, so the label goes back to its old text and the next
    // tick has to bring in "Solo".
    e.m_labelPresetName->hideEditor (true);
    f.now += 33;
    f.Tick();
    EXPECT_EQ (e.m_labelPresetName->getText(), "Solo");
}

// Names typed into the header as the player types them (the label's editor,
// then Return) reach the unit; a second name typed while the first is still
// on its way is lost.
TEST (EditorHeader, NameEditsQueueTheirOperationOnceAndAreLimitedToTheNameSet)
{
    EditorFixture f;
    tk7sim::SimulatedUnit unit;
    // Connects the fixture's devices to the simulated unit, so that queued operations have
    // something to run against.
    editortest::DeviceOnUnit link (f.devices, unit, "TK7 Editor Header");
    ASSERT_TRUE (link.connected);
    f.SetLayout ({});
    f.editor->SetConnected (true);
    // Takes the route of a real edit: open the label's editor, set the text, press Return. Labels
    // act on the end of an edit, so setting the label's text directly would not test it.
    auto type = [] (juce::Label& l, const juce::String& text) {
        l.showEditor();
        auto* typing = l.getCurrentTextEditor();
        ASSERT_NE (typing, nullptr);
        typing->setText (text, true);
        typing->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        ASSERT_TRUE (tk7test::DeliverPostedMessages()); // the editor hands its Return on through a message
        EXPECT_FALSE (l.isBeingEdited());
    };
    auto& label = *f.editor->m_labelPresetName;
    type (label, "New Name");
    EXPECT_TRUE (f.dm().opSetPresetName.active);
    type (label, "Second");
    // The first rename is still active, so the second is not queued behind it and the queue stays
    // at one.
    EXPECT_EQ (f.dm().operationQueue.size(), 1);
    // Scene names have an operation of their own, which can wait in the queue beside the preset's
    // rename.
    type (*f.editor->m_sceneNames[3], "Bridge");
    EXPECT_TRUE (f.dm().opSetSceneName.active);
    // Nothing has reached the unit until here; this runs the waiting operations.
    ASSERT_TRUE (link.RunQueued());
    unit.WithState ([] (tk7sim::UnitState& s) {
        EXPECT_EQ (s.presetNames[(size_t) s.currentPreset], "New Name") << "the second text is lost";
        EXPECT_EQ (s.sceneNames[3], "Bridge");
        EXPECT_EQ (std::count (s.sceneNames.begin(), s.sceneNames.end(), "Bridge"), 1);
        int renames = 0;
        for (auto& q : s.genericLog)
            renames += q.subFunction == 40 ? 1 : 0;
        // Sub-function 40 may appear just once in the unit's log, although two preset names and a
        // scene name were typed.
        EXPECT_EQ (renames, 1);
        return 0;
    });

    label.showEditor();
    auto* editor = label.getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    editor->setText ({});
    // Text inserted at the caret passes the editor's input filter, which setText does not use. The
    // letters "ab" alone make 40 characters in 20 repeats, so the limit of 31 is reached even
    // after the control characters are removed.
    editor->insertTextAtCaret (juce::String::repeatedString ("ab\x01\xc3", 20) + juce::String::repeatedString ("x", 40));
    EXPECT_LE (editor->getText().length(), 31);
    EXPECT_FALSE (editor->getText().containsChar (1));
    // Discards the text, so that this part starts no further rename.
    label.hideEditor (true);
}

TEST (EditorHeader, ChannelSceneAndLibraryClicksRunTheirCommands)
{
    EditorFixture f;
    f.SetLayout ({ { 0, 58 } }, 4, 1);
    f.editor->SetConnected (true);
    f.editor->ShowBlock (58, false);
    auto& e = *f.editor;

    e.m_channelButtons[2]->NotifyListeners (kNotifyActivated, true, 0);
    // Scene numbers react to the focus notice, while a channel button needs the activated one.
    // That is why the same notice on a channel button in the next line adds no command.
    e.m_sceneNumbers[4]->NotifyListeners (kNotifyFocus, true, 0);
    e.m_channelButtons[0]->NotifyListeners (kNotifyFocus, true, 0); // not a press
    EXPECT_EQ (f.target.commands, (std::vector<int> { Cmd::channelC, Cmd::selectScene5 }));

    {
        const juce::ScopedLock sl (f.dm().statusLock);
        f.dm().statusValid = false;
    }
    e.m_channelButtons[1]->NotifyListeners (kNotifyActivated, true, 0);
    // The count stays at the two commands from above.
    EXPECT_EQ (f.target.commands.size(), 2u); // no channel commands without a status

    e.m_libraryDropDown->AddItem ("1  ", "Crunch", 7);
    // Choosing and selecting are separate: this is the row picked in the list, and the handler
    // makes it the selected one when the notice arrives.
    e.m_libraryDropDown->m_chosenIndex = 0;
    e.m_libraryDropDown->NotifyListeners (kNotifyValueChanged, true, 0);
    // The command carries the item's id, 7, and not its row, 0.
    EXPECT_EQ (f.target.commands.back(), Cmd::WithArgument (Cmd::insertLibraryBlock, 7));
    EXPECT_EQ (e.m_libraryDropDown->m_selectedIndex, 0);
}

TEST (EditorHeader, OperationEventsDisableAndEnableTheHeader)
{
    EditorFixture f;
    f.SetLayout ({ { 0, 58 } });
    f.editor->SetConnected (true);
    f.editor->ShowBlock (58, false);
    auto& e = *f.editor;
    // Posts an event and delivers it at once on this thread, so its effect can be checked in the
    // next line.
    auto event = [&] (int code) {
        f.dm().PostEvent (code, 0, 0);
        f.dm().DeliverEvent();
    };
    struct Row { int code; bool enabled; };
    // The expected state alternates from row to row, so each event has to change something.
    // Started and done events need not belong together: setChannelDone enables the header after
    // setTempoStarted had disabled it.
    const Row rows[] = {
        { E::queryDeviceVersionStarted, false }, { E::queryDeviceVersionDone, true },
        { E::changePresetStarted, false }, { E::changePresetDone, true }, { E::batchSetStarted, false },
        { E::batchSetDone, true }, { E::setTempoStarted, false }, { E::setChannelDone, true },
        { E::channelCopyStarted, false }, { E::channelPasteDone, true }, { E::queryAllParamDefinitionsStarted, false },
        { E::initializationDone, true },
    };
    for (auto& r : rows)
    {
        event (r.code);
        EXPECT_EQ (e.m_typeDropDown->isEnabled(), r.enabled) << r.code;
        EXPECT_EQ (e.m_sceneNames[0]->isEnabled(), r.enabled) << r.code;
    }
    // An unknown code leaves the state as it was, here enabled by the last row.
    event (99); // not in the table
    EXPECT_TRUE (e.m_typeDropDown->isEnabled());
    EXPECT_FALSE (f.host.bubbles.empty());
    // Later events may add bubbles of their own, so the first one is compared. It stays for 10000,
    // longer than the 3000 of the export message in the next test.
    EXPECT_EQ (f.host.bubbles.front().first, "Reading Block Definitions.\n\nThis occurs when saved definitions do not match those in the connected device.\n");
    EXPECT_EQ (f.host.bubbles.front().second, 10000);
}

TEST (EditorHeader, EchoprintExportResultsShowTheirTexts)
{
    EditorFixture f;
    // Status 0 is success and shows a passing bubble. Other codes raise an alert: 7 has a text of
    // its own, and 42, which is unknown, is named by its number.
    f.editor->OnRequestStatus (0);
    ASSERT_EQ (f.host.bubbles.size(), 1u);
    EXPECT_EQ (f.host.bubbles[0].first, "Echoprint successfully exported.");
    EXPECT_EQ (f.host.bubbles[0].second, 3000);
    f.editor->OnRequestStatus (7);
    f.editor->OnRequestStatus (42);
    // Keeps size() - 2 from wrapping around below when fewer than two alerts were raised.
    ASSERT_GE (f.devices.dialogs.alerts.size(), 2u);
    EXPECT_EQ (f.devices.dialogs.alerts[f.devices.dialogs.alerts.size() - 2].message, "Error: Echoprint Export failed due to excessive CPU.");
    EXPECT_EQ (f.devices.dialogs.alerts.back().title, "Echoprint Export");
    EXPECT_EQ (f.devices.dialogs.alerts.back().message, "Error: Echoprint Export encountered unknown error (42).");
}

TEST (EditorHeader, SortedBlockEntriesPutInputsAndOutputsByIdAndTheRestByName)
{
    std::vector<SORTED_BLOCK_ENTRY> list;
    // The entries are added out of order, so each call has to find its place. "Input 1" goes in
    // front of "Amp" although it comes later in the alphabet, and "Output 1" lands behind "Input
    // 1" because 42 is greater than 37.
    AddSortedBlockEntry (list, { "Amp", 58 });
    AddSortedBlockEntry (list, { "Input 1", 37 });
    AddSortedBlockEntry (list, { "Cab", 62 });
    AddSortedBlockEntry (list, { "Output 1", 42 });
    std::vector<juce::String> names;
    for (auto& e : list)
        names.push_back (e.name);
    EXPECT_EQ (names, (std::vector<juce::String> { "Input 1", "Output 1", "Amp", "Cab" }));
}

TEST (EditorHeader, LibraryDropDownColoursItsValueByTheLinksMatchAtTheNextTick)
{
    EditorFixture f;
    f.SetLayout ({ { 0, 58 } });
    f.editor->SetConnected (true);
    auto entry = std::make_unique<BLOCK_DATA>();
    entry->name = "Crunch";
    entry->effectType = 10;
    entry->effectId = 58;
    // The library takes over ownership, so the local pointer is empty from here on and the entry
    // is read back through GetEntry.
    f.library.AddEntry (std::move (entry));
    const auto number = f.library.GetEntry (0)->entryNumber;
    // The link must exist before ShowBlock, which fills the list and selects the linked entry.
    f.library.SetEntryLink (58, -1, number);
    f.editor->ShowBlock (58, false);
    auto& d = *f.editor->m_libraryDropDown;
    ASSERT_EQ (d.m_items.size(), 1);
    EXPECT_EQ (d.m_items[0]->text, "Crunch");
    ASSERT_EQ (d.m_selectedIndex, 0);
    // Items are identified by the library's entry number, which is what a link refers to, and not
    // by their row.
    EXPECT_EQ (d.m_items[0]->id, number);
    EXPECT_EQ (d.m_valueLabel->m_normalTextColour, f.editor->m_libraryMatchColour);

    // An edit of a control clears the match; the colour follows at the next tick.
    f.editor->ClearLibraryMatch();
    // The link itself stays in the list and is only marked as no longer valid, so the entry's name
    // can remain selected in the other colour.
    EXPECT_FALSE (f.library.GetEntryLinks().front().valid);
    f.Tick();
    EXPECT_EQ (d.m_valueLabel->m_normalTextColour, f.editor->m_libraryChangeColour);
}
