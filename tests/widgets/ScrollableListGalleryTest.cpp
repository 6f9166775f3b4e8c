// Pictures of the list in the editor's look (fonts, palette and drag cursors
// from the embedded skin), and one drag of a cell onto another in a real
// window.
#include "ScrollableListTestSupport.h"
#include "skin/ImageDepot.h"
#include "skin/ResourceArchive.h"
#include "skin/SkinManager.h"
#include "support/PeerMouse.h"
#include "support/MessageLoop.h"
#include "support/Screenshot.h"

#include <map>

using namespace listtest;

namespace
{
/** The editor's skin: its typefaces, its palette (the colour entities at the
    top of the skin) and its drag cursors. */
struct EditorLook
{
    // Everything is read once, in dependent steps: the archive is opened, the skin loaded from it,
    // then the skin's text is scanned for colours and its section tree for cursors. If the archive
    // can't be opened, the rest is skipped and loaded keeps its initial text, which the gallery
    // test checks before it draws.
    EditorLook()
    {
        archive = ResourceArchive::OpenEditorArchive();
        if (archive == nullptr)
            return;
        loaded = ResourceArchive::LoadSkin (&skin, *archive);
        const auto text = ResourceArchive::ReadEntry (*archive, ResourceArchive::skinEntryName).toString();
        for (auto line : juce::StringArray::fromLines (text))
        {
            line = line.trim();
            if (! line.startsWith ("<!ENTITY "))
                continue;
            // The name and the value are split at the space, with a quoted value kept as one
            // token. The tokens keep their quotes, so these and the closing bracket are stripped
            // before the hex digits are read. For example, <!ENTITY field "FF202020"> gives the
            // parts field and "FF202020">, and the palette entry field = 0xFF202020.
            const auto parts = juce::StringArray::fromTokens (line.fromFirstOccurrenceOf ("<!ENTITY ", false, false), " ", "\"");
            if (parts.size() >= 2)
                palette[parts[0]] = (juce::uint32) parts[1].removeCharacters ("\">").getHexValue64();
        }
        // Both lookups may come back null. The depot then gets no cursors from here, and Style
        // passes over each kind for which GetCursor returns null.
        if (auto* grid = skin.FindSection ("GridUnitSkin"))
            if (auto* cursors = grid->getChildByName ("MouseCursors"))
                depot.ReadMouseCursors (skin, *cursors);
    }

    // A typeface the skin doesn't have falls back to JUCE's default font at the same height, so a
    // list can still be laid out and drawn.
    juce::Font FontOf (const juce::String& name, float height) const
    {
        auto face = skin.GetFont (name);
        return (face != nullptr ? juce::Font (face) : juce::Font()).withHeight (height);
    }

    // A name missing from the palette gives opaque magenta instead of failing, so a misspelt or
    // renamed colour stands out in the pictures.
    juce::uint32 Colour (const juce::String& name) const
    {
        auto it = palette.find (name);
        return it != palette.end() ? it->second : 0xFFFF00FF;
    }

    // Sets most of its values by plain assignment to the list's fields, so it has to run before
    // SetItems builds the cells from them. MakeStyledList keeps that order; a test that changes a
    // field afterwards does so before its own SetItems call.
    void Style (OrnScrollableListCtrl& list) const
    {
        const auto regular = FontOf ("_fdn_regular.stf", 13.0f), bold = FontOf ("_fdn_bold.stf", 13.0f);
        const auto italic = FontOf ("_si.stf", 13.0f), boldItalic = FontOf ("_sb.stf", 13.0f);
        const auto number = FontOf ("_fdn_regular.stf", 12.0f);
        list.SetScrollBarThickness();
        list.m_fillBackground = true;
        list.m_backgroundColour = Colour ("field");
        list.SetCellFont (&number, Colour ("textDim"), 12.0f);
        list.m_numberColourSelected = Colour ("black");
        list.SetCellFonts (&regular, &bold, &italic, &boldItalic, Colour ("text"), 13.0f, Colour ("black"));
        list.m_nameColourHover = Colour ("textBright");
        list.SetAltCellFont (&number, Colour ("textDim"), 11.0f);
        list.m_extraColumnColourSelected = Colour ("black");
        // The first colour fills a hovered row and the second a selected one. The pixel checks at
        // the end of the gallery test look for exactly these two, so a change here must be
        // repeated there.
        list.SetCellColours (Colour ("raised"), Colour ("accentDim"), Colour ("accent"));
        list.m_unfocusedSelectionColour = Colour ("frame");
        list.m_minRowHeight = 22;
        list.m_leadingWidth = 6;
        list.m_badgeAreaWidth = 14;
        list.m_rightPadding = 6;
        list.m_emptyTextFont = regular;
        list.m_emptyTextColour = Colour ("textDim");
        list.m_highlightColour = Colour ("accent");
        list.m_insertLineColour = Colour ("accent");
        // Each cursor is copied into an object the list owns, so the list's cursors don't depend
        // on how long this look lives. A kind without a cursor leaves the list's slot as it was.
        for (int kind = 0; kind < ImageDepot::numCursorKinds; ++kind)
            if (auto* cursor = depot.GetCursor ((ImageDepot::CursorKind) kind))
                list.m_dragCursors[kind] = std::make_unique<juce::MouseCursor> (*cursor);
    }

    // Makes a new drawable on each call, because an item line owns its icons through unique
    // pointers and two items can't share one.
    std::unique_ptr<juce::Drawable> Icon (const juce::String& name) const
    {
        auto image = std::make_unique<juce::DrawableImage>();
        image->setImage (skin.GetImage (name));
        return image;
    }

    // Declared first and so destroyed last: the depot and the skin, both filled from this
    // archive's contents, are gone before it closes.
    std::unique_ptr<juce::ZipFile> archive;
    juce::String loaded = "not loaded";
    SkinManager skin;
    TK7ImageDepot depot;
    std::map<juce::String, juce::uint32> palette;
};

const char* const presetNames[] = { "Clean Machine", "Edge of Breakup", "Plexi Crunch", "Modern Lead", "Ambient Swell",
                                    "Funk Rhythm", "Doom Fuzz", "Country Twang", "Jazz Box", "Shimmer Verb" };

// Builds n items whose ids run from 100, so the item at index 4 has id 104. The names repeat after
// ten while ids and numbers stay distinct. Rows 1, 5, 9 and so on carry a badge, and even and odd
// rows differ in their extra column, so one list shows these variants side by side.
std::vector<SLC_ITEM> PresetItems (const EditorLook& look, int n)
{
    std::vector<SLC_ITEM> items;
    for (int i = 0; i < n; ++i)
    {
        SLC_ITEM item = MakeItem (i + 1, presetNames[i % 10], 100 + i);
        // Replaces the number text with a three-digit one: item 1 becomes 001 followed by two
        // spaces. The spaces are part of the measured number, which is what sets the name apart
        // from it.
        item.numberText = juce::String (i + 1).paddedLeft ('0', 3) + "  "; // the owner's gap before the name
        if (i % 4 == 1)
        {
            item.showBadge = true;
            item.badgeText = "U";
            item.badgeColour = look.Colour ("info");
        }
        SLC_ITEM_LINE amp;
        amp.text = i % 2 == 0 ? "Amp" : "Drive";
        amp.icons.push_back (look.Icon (i % 2 == 0 ? "blocks/icon/icon_amp.png" : "blocks/icon/icon_cab.png"));
        amp.iconSize = 14;
        item.extraColumns.push_back (std::move (amp));
        items.push_back (std::move (item));
    }
    return items;
}

// Returns a list that is styled but still empty, so the caller can adjust fields before SetItems.
// The count is the number of columns in mode 1 and of rows in mode 2; mode 0 works out its rows
// from the height, and its caller passes 0.
std::unique_ptr<OrnScrollableListCtrl> MakeStyledList (const EditorLook& look, int width, int height, int mode, int count)
{
    auto list = std::make_unique<OrnScrollableListCtrl> (0, 0, width, height);
    look.Style (*list);
    list->m_layoutMode = mode;
    list->m_layoutCount = count;
    return list;
}

// Draws the states and layouts without user input: focus, hover and drop marks are set straight on
// the list and its cells after SetItems, since the cells don't exist before. The pictures are
// saved for looking at; the two pixel comparisons at the end are what can fail by colour.
TEST (ScrollableListGallery, CellStatesLayoutsAndStatusLine)
{
    EditorLook look;
    // Stops here if the skin didn't load, as the pictures would otherwise be made of fallback
    // fonts and magenta.
    ASSERT_EQ (look.loaded, "");

    // Every cell state, one per row.
    auto states = MakeStyledList (look, 300, 200, 1, 1);
    states->m_stretchSingleColumn = true;
    // Set by hand because this list is in no window and so can't receive the keyboard focus.
    states->m_hasFocus = true;
    auto items = PresetItems (look, 8);
    items[6].useNumberBox = true;
    items[6].numberBoxColour = look.Colour ("frame");
    items[7].useNameBox = true;
    items[7].nameBoxColour = look.Colour ("raised");
    items[7].insertOnMove = true;
    states->SetItems (Ptrs (items));
    // Id 104 is row 4. The selection is reset right after, so that this row shows the look of the
    // current item by itself, and rows 2 and 3 are then selected on top of that.
    states->SelectItemById (104, false); // current: bold and underlined
    states->SetItemSelected (-1, false, false, false);
    states->GetCell (1)->SetHover (true);
    states->SetItemSelected (2, true, false, false);
    states->SetItemSelected (3, true, false, false);
    states->GetCell (3)->SetHover (true);
    // The marks a drag would leave on its target: position 1 draws the insertion before the cell
    // and 2 after it. The drag test in this file reaches the same values with the mouse.
    states->GetCell (5)->m_dropHighlight = true;
    states->GetCell (5)->m_insertPosition = 1;
    states->GetCell (6)->m_dropHighlight = true;
    states->GetCell (6)->m_insertPosition = 2;

    // Selected with the accent bar, and the same list without the focus.
    auto accent = MakeStyledList (look, 300, 200, 1, 1);
    accent->m_accentColour = look.Colour ("accent");
    accent->m_accentWidth = 3;
    accent->m_fillInset = 2;
    accent->m_fillRadius = 4.0f;
    accent->m_hasFocus = true;
    auto accentItems = PresetItems (look, 8);
    accent->SetItems (Ptrs (accentItems));
    // Two neighbouring rows are selected, so the picture also shows how their inset, rounded fills
    // look next to each other.
    accent->SetItemSelected (1, true, false, false);
    accent->SetItemSelected (2, true, false, false);

    auto unfocused = MakeStyledList (look, 300, 200, 1, 1);
    // The colour itself was set by Style; this switch together with the missing focus brings it
    // into use.
    unfocused->m_useUnfocusedSelectionColour = true;
    unfocused->m_hasFocus = false;
    unfocused->m_accentColour = look.Colour ("accent");
    unfocused->m_accentWidth = 3;
    auto unfocusedItems = PresetItems (look, 8);
    unfocused->SetItems (Ptrs (unfocusedItems));
    unfocused->SetItemSelected (1, true, false, false);
    unfocused->SetItemSelected (2, true, false, false);

    // Rename editor open over the name only.
    auto rename = MakeStyledList (look, 300, 200, 1, 1);
    rename->addToDesktop (0); // the editor takes the keyboard focus, which needs a window
    rename->setVisible (true);
    rename->m_renameNameOnly = true;
    rename->m_editorColours = { { juce::Label::backgroundWhenEditingColourId, juce::Colour (look.Colour ("black")) },
                                { juce::Label::textWhenEditingColourId, juce::Colour (look.Colour ("textBright")) },
                                { juce::TextEditor::highlightColourId, juce::Colour (look.Colour ("accentDim")) } };
    auto renameItems = PresetItems (look, 8);
    rename->SetItems (Ptrs (renameItems));
    rename->SetItemSelected (2, true, true, false);
    auto& label = rename->GetCell (2)->RenameLabel();
    // Fills the label without a notification. A notified change counts as a finished rename, as
    // the rename test of the layout tests shows, and would alter the item while only the open
    // editor is wanted.
    label.setText (rename->GetCell (2)->m_item.name, juce::dontSendNotification);
    label.setVisible (true);
    label.showEditor();
    ASSERT_TRUE (label.isBeingEdited());

    auto empty = MakeStyledList (look, 300, 200, 1, 1);
    empty->m_emptyText = "No presets here yet. Drop .tk7p files or press Import.";
    empty->m_highlightWords = { ".tk7p", "Import" };
    empty->m_emptyTextArea = { 20, 60, 260, 80 };
    empty->SetItems ({});

    // Lists and captions are paired by position, five of each, so a new list needs its caption at
    // the same place.
    tk7test::SaveGallery ({ states.get(), accent.get(), unfocused.get(), rename.get(), empty.get() },
                          { "states: normal, hover, selected, hover+selected, current, drop before/after",
                            "accent bar, rounded fill", "unfocused selection", "rename editor", "empty list" },
                          "list-cells", 3);
    // Closes the editor once its picture is taken and while its window still exists. Passing true
    // throws the edited text away, so no rename follows.
    label.hideEditor (true);
    rename->removeFromDesktop();

    // Layout modes.
    auto mode0 = MakeStyledList (look, 640, 200, 0, 0);
    mode0->m_dividerColour = look.Colour ("frame");
    mode0->m_groupSize = 4;
    mode0->m_groupOutlineColour = look.Colour ("textDim");
    // The same forty items fill the three layout lists, so the pictures can be compared cell by
    // cell. They are handed over as pointers and therefore stay alive for the rest of the test.
    auto many = PresetItems (look, 40);
    mode0->SetItems (Ptrs (many));
    mode0->SetItemSelected (9, true, true, false);
    tk7test::SaveScreenshot (*mode0, "list-layout-0");

    auto mode1 = MakeStyledList (look, 640, 200, 1, 2);
    mode1->m_dividerColour = look.Colour ("frame");
    // Lets each column take the width of its own content. Set before SetItems, so the first layout
    // already uses it.
    mode1->SetAutoColumnWidths (true);
    mode1->SetItems (Ptrs (many));
    tk7test::SaveScreenshot (*mode1, "list-layout-1");

    auto mode2 = MakeStyledList (look, 640, 200, 2, 4);
    mode2->m_dividerColour = look.Colour ("frame");
    mode2->m_groupSize = 2;
    mode2->m_groupOutlineColour = look.Colour ("textDim");
    mode2->SetItems (Ptrs (many));
    tk7test::SaveScreenshot (*mode2, "list-layout-2");

    // Status line: three texts (the middle one too long) and the override.
    SLCStatusLine three, over;
    // Both lines get the same bounds and style, so the two pictures differ just in the text:
    // SetTexts fills the three places, SetText shows the override in its own colour.
    for (auto* line : { &three, &over })
    {
        line->setBounds (0, 0, 420, 22);
        line->m_font = look.FontOf ("_fdn_regular.stf", 13.0f);
        line->m_fontHeight = 13.0f;
        line->m_rightFontHeight = 11.0f;
        line->m_leftColour = look.Colour ("textDim");
        line->m_middleColour = look.Colour ("text");
        line->m_rightColour = look.Colour ("textDim");
        line->m_overrideColour = look.Colour ("accent");
    }
    three.SetTexts ("40 presets", "Bank A - a long description of what this bank holds for the evening's set", "2 selected");
    over.SetText ("Reading presets from the unit...");
    tk7test::SaveGallery ({ &three, &over }, { "three texts", "override" }, "list-status", 1);

    // Sanity: the pictures hold the look's colours where the states are.
    const auto picture = tk7test::SaveScreenshot (*states, "list-states");
    // Cell bounds are relative to the list's inner area, and serve as picture coordinates because
    // the list isn't scrolled. The probe lies 4 pixels inside the right edge, within the 6 pixels
    // of right padding from Style, where no text can cover the fill.
    const auto selectedRow = states->GetCell (2)->getBoundsInParent();
    EXPECT_EQ (picture.getPixelAt (selectedRow.getRight() - 4, selectedRow.getCentreY()).getARGB(), look.Colour ("accentDim"));
    const auto hoverRow = states->GetCell (1)->getBoundsInParent();
    EXPECT_EQ (picture.getPixelAt (hoverRow.getRight() - 4, hoverRow.getCentreY()).getARGB(), look.Colour ("raised"));
}

//==============================================================================
TEST (ScrollableListWindow, DraggingACellOntoAnotherInARealWindowReportsTheDrop)
{
    // Sends mouse events through the window's peer, so press, drag and release take the path of
    // real input. Each case drags cell 1 onto cell 4 with other keys held or at another height,
    // and the list is used again for the next one.
    ShownList shown (300, 240);
    auto& list = *shown.list;
    list.m_layoutMode = 1;
    list.m_layoutCount = 1;
    list.m_minRowHeight = 24;
    list.m_dragEnabled = true;
    list.m_dragDescription = "presets";
    shown.Fill (6);
    // Set on the cells' own items after Fill has made them. It makes a move onto the top or bottom
    // third of a cell insert beside it.
    for (int i = 0; i < list.GetCellCount(); ++i)
        list.GetCell (i)->m_item.insertOnMove = true;
    ReasonRecorder recorder (list);
    auto* peer = list.getPeer();
    ASSERT_NE (peer, nullptr);

    // Points are in the list's coordinates, which are also the peer's, since the list is the
    // window's component. Flush runs the message loop after the event, so work posted by it is
    // done before the next step.
    auto send = [&] (juce::Point<int> p, juce::ModifierKeys mods)
    {
        tk7test::SendPeerMouse (*peer, p.toFloat(), mods);
        Flush();
    };
    struct Case
    {
        const char* what;
        int keys, yInCell, reason, position;
    };
    // Cells are 24 high, so a third is 8: y 3 is in the top third, 12 in the middle and 21 in the
    // bottom one. The last case also uses y 3 but expects position 0, because a swap replaces and
    // doesn't insert.
    const Case cases[] = {
        { "copy onto the middle", 0, 12, OrnScrollableListCtrl::reasonCopyDropped, 0 },
        { "move onto the top third inserts before", juce::ModifierKeys::commandModifier, 3, OrnScrollableListCtrl::reasonMoveDropped, 1 },
        { "move onto the bottom third inserts after", juce::ModifierKeys::commandModifier, 21, OrnScrollableListCtrl::reasonMoveDropped, 2 },
        { "swap", juce::ModifierKeys::shiftModifier, 3, OrnScrollableListCtrl::reasonSwapDropped, 0 },
    };
    for (auto& c : cases)
    {
        const auto from = list.getLocalPoint (list.GetCell (1), list.GetCell (1)->getLocalBounds().getCentre());
        const auto to = list.getLocalPoint (list.GetCell (4), juce::Point<int> (40, c.yInCell));
        const juce::ModifierKeys keys (c.keys), held (c.keys | juce::ModifierKeys::leftButtonModifier);
        // First a move without a button, to bring the pointer over the cell, then the same point
        // with the left button down, which is the press that selects cell 1.
        send (from, keys);
        send (from, held);
        EXPECT_EQ (SelectedIndexes (list), std::vector<int> { 1 }) << c.what;
        // Ten steps let the drag start and follow the pointer. Multiplying before dividing makes
        // the last step land on the target: in the first case the way down is 72, and 72 * 10 / 10
        // is 72, while 72 / 10 * 10 in whole numbers would stop at 70.
        for (int i = 1; i <= 10; ++i)
            send (from + (to - from) * i / 10, held);
        EXPECT_TRUE (list.isDragAndDropActive()) << c.what;
        EXPECT_TRUE (list.GetCell (4)->m_dropHighlight) << c.what;
        EXPECT_EQ (list.GetCell (4)->m_insertPosition, c.position) << c.what;
        // Drops what the press and the drag reported, so the next Take holds just the reports of
        // the release.
        recorder.Take();
        // The hand rests on the target and lets go: the last move and the release come
        // together, with no turn of the message loop between them in which the framework's
        // own pointer check could move the drag elsewhere.
        tk7test::SendPeerMouse (*peer, to.toFloat(), held);
        send (to, keys);

        EXPECT_EQ (recorder.Take(), std::vector<int> { c.reason }) << c.what;
        EXPECT_EQ (list.m_dropIndex, 4) << c.what;
        EXPECT_EQ (list.m_dropPosition, c.position) << c.what;
        EXPECT_TRUE (list.m_internalDrop) << c.what;
        EXPECT_EQ (list.m_draggedIndexes, juce::Array<int> ({ 1 })) << c.what;
        EXPECT_FALSE (list.GetCell (4)->m_dropHighlight) << c.what;
        EXPECT_FALSE (list.GetCell (1)->m_dragging) << c.what;
        // The drag's picture fades out before the next drag can start; on a loaded machine that takes a while.
        ASSERT_TRUE (tk7test::RunMessageLoopUntil ([&] { return ! list.isDragAndDropActive(); }, 30000)) << c.what;
    }
    // This state is shared by the whole process and the last case held shift, so it is cleared for
    // the tests that run afterwards.
    juce::ModifierKeys::currentModifiers = {};
}
} // namespace
