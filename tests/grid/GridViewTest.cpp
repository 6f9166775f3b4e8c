// Where the grid puts its cells, jacks, cables and selector handles, which
// jacks show, and how the grid looks at design size with a full preset.
#include "grid/GridTestSupport.h"
#include "support/Screenshot.h"
#include "widgets/CommandIds.h"

#include <cmath>
#include <cstring>

using namespace gridtest;

namespace
{
/** A full preset: inputs, amps, cabs, shunts, cross-row cables, a bypassed and
    a linked block. */
void FullPreset (GridFixture& f)
{
    // Cell gives column * 4 + row, and Word puts the mask above the 16-bit effect id. Bit n of the
    // mask means a cable from row n of the column before. The amp at (0, 2) is therefore index 8
    // with 58 | (2 << 16) = 131130, fed from (1, 1).
    f.SetLayout ({
        { Cell (1, 0), Word (37) },                   // Input 1
        { Cell (1, 1), Word (46, 1u << 1) },          // Compressor 1
        { Cell (0, 2), Word (58, 1u << 1) },          // Amp, fed from row 1
        { Cell (2, 2), Word (1024, 1u << 1) },        // a shunt, fed from row 1
        { Cell (0, 3), Word (62, 1u << 0) },          // Cab
        { Cell (2, 3), Word (118, 1u << 2) },         // Drive 1
        { Cell (0, 4), Word (1025, 1u << 0) },
        { Cell (2, 4), Word (70, 1u << 2) },          // Delay 1
        { Cell (1, 5), Word (126, (1u << 0) | (1u << 2)) }, // Mixer 1
        { Cell (1, 6), Word (66, 1u << 1) },                // Reverb
        { Cell (1, 7), Word (110, 1u << 1) },               // Pitch
        { Cell (1, 8), Word (1026, 1u << 1) },
        { Cell (1, 9), Word (1027, 1u << 1) },
        { Cell (1, 10), Word (1028, 1u << 1) },
        { Cell (1, 11), Word (42, 1u << 1) },         // Output 1
    });
    auto& d = f.dm();
    // SetLayout has to run first, because it resets every block record and would wipe the names
    // and flags written from here on. It has released its own locks by now, so the lock is taken
    // again for these writes.
    const juce::ScopedLock lock (d.blockLock);
    auto name = [&] (int cell, const char* text, const char* label, int instance, int channels) {
        auto& r = d.blocks[cell];
        std::strncpy (reinterpret_cast<char*> (r.carriedBytes), text, 31);
        // At most 8 bytes are copied and no terminator is added. The rest of a shorter label stays
        // zero from the reset in SetLayout.
        std::memcpy (r.label, label, std::min<size_t> (std::strlen (label), 8));
        r.carried[0] = instance;
        r.channelCount = channels;
    };
    // Ten of the fifteen occupied cells get a name and channel count. The shunts, ids 1024 to
    // 1028, keep the zeroed values and only their effect id.
    name (Cell (1, 1), "Compressor 1", "CMP", 0, 4);
    name (Cell (0, 2), "Amp", "AMP", 0, 4);
    name (Cell (2, 3), "Drive 1", "DRV", 0, 4);
    name (Cell (0, 3), "Cab", "CAB", 0, 4);
    name (Cell (2, 4), "Delay 1", "DLY", 0, 4);
    name (Cell (1, 5), "Mixer 1", "MIX", 0, 1);
    name (Cell (1, 6), "Reverb", "REV", 0, 4);
    name (Cell (1, 7), "Pitch", "PIT", 0, 2);
    name (Cell (1, 0), "Input 1", "IN1", 0, 1);
    name (Cell (1, 11), "Output 1", "OUT1", 0, 1);
    d.blocks[Cell (2, 3)].bypass = 1;       // bypassed
    d.blocks[Cell (1, 6)].globalBlock = 2;  // linked to global block 2
    d.blocks[Cell (0, 2)].channel = 1;
}
} // namespace

// The expected numbers are pixels at design size, so a change to the skin's layout has to be
// matched here. Two opposite corners and one middle cell are enough to catch a wrong origin or a
// wrong pitch.
TEST (GridView, CellsJacksSelectorsAndCablesSitWhereTheSkinSays)
{
    GridFixture f;
    EXPECT_EQ (f.grid->getBounds(), juce::Rectangle<int> (0, 147, 1280, 375));
    struct Case
    {
        int row, column;
    };
    for (auto c : { Case { 0, 0 }, Case { 3, 11 }, Case { 2, 5 } })
    {
        // Cells are 66 by 49, spaced 106 across and 90 down from (20, 20). Cell (2, 5) lies at x =
        // 20 + 530 = 550 and y = 20 + 180 = 200.
        const juce::Rectangle<int> cell (20 + 106 * c.column, 20 + 90 * c.row, 66, 49);
        EXPECT_EQ (f.CellAt (c.row, c.column).getBounds(), cell);
        auto* input = f.grid->GetJack (c.row, c.column, true);
        auto* output = f.grid->GetJack (c.row, c.column, false);
        // The first column has nothing to its left and the last nothing to its right, so those
        // jacks are null. The null checks below keep these columns from being dereferenced.
        EXPECT_EQ (input != nullptr, c.column >= 1);
        EXPECT_EQ (output != nullptr, c.column <= 10);
        if (input != nullptr)
        {
            // A jack is 16 wide but starts 15 left of the cell, so it overlaps the cell by one
            // pixel. For (2, 5) it covers x 535 to 550, and the output jack starts at 615, the
            // cell's last pixel column.
            EXPECT_EQ (input->getBounds(), juce::Rectangle<int> (cell.getX() - 15, cell.getY() + 16, 16, 15));
        }
        if (output != nullptr)
        {
            EXPECT_EQ (output->getBounds(), juce::Rectangle<int> (cell.getRight() - 1, cell.getY() + 16, 16, 15));
        }
    }
    EXPECT_EQ (f.grid->GetColumnSelector()->getBounds(), juce::Rectangle<int> (10, 360, 1264, 16));
    EXPECT_EQ (f.grid->GetRowSelector()->getBounds(), juce::Rectangle<int> (0, 1, 16, 358));
    ASSERT_EQ (f.grid->GetColumnSelector()->m_handles.size(), 12);
    ASSERT_EQ (f.grid->GetRowSelector()->m_handles.size(), 4);
    // Each handle is centred on its column or row.
    for (int i : { 0, 11 })
        EXPECT_EQ (f.grid->GetColumnSelector()->m_handles[i]->getBounds().getCentreX() + 10,
                   f.CellAt (0, i).getBounds().getCentreX());
    for (int i : { 0, 3 })
        EXPECT_NEAR (f.grid->GetRowSelector()->m_handles[i]->getBounds().getCentreY() + 1,
                     f.CellAt (i, 0).getBounds().getCentreY(), 1);

    // A cable from (1, 2) to (3, 3) runs from the output edge to the input edge at mid height.
    std::unique_ptr<CableComponent> cable (f.grid->CreateCable (1, 2, 3, 3));
    // That is (298, 134) for the start and (338, 314) for the end. The 24 is half of the cell
    // height 49, rounded down.
    EXPECT_EQ (cable->m_fromPoint, juce::Point<int> (20 + 66 + 2 * 106, 20 + 90 + 24));
    EXPECT_EQ (cable->m_toPoint, juce::Point<int> (20 + 3 * 106, 20 + 270 + 24));
    EXPECT_EQ (cable->m_endMargin, 8);
    // A same-row cable is 4m high and straight.
    std::unique_ptr<CableComponent> flat (f.grid->CreateCable (0, 0, 0, 1));
    EXPECT_EQ (flat->getHeight(), 4);
    EXPECT_TRUE (flat->hitTest (flat->getWidth() / 2, 2));
    // The end margin is 8, so x = 2 and x = width - 3 both fall within it, while the middle of the
    // cable is still hit.
    EXPECT_FALSE (flat->hitTest (2, 2)) << "within the end margin the jack takes the click";
    EXPECT_FALSE (flat->hitTest (flat->getWidth() - 3, 2));
}

TEST (GridView, AddressingMarksWholeLinesAndSkipsMissingJacks)
{
    GridFixture f;
    f.grid->SetCellHighlight (0, 0, true, false);
    // A column of -1 addresses the whole row. Without the exclusive flag the earlier mark on (0,
    // 0) stays, which gives 12 + 1 = 13 lit cells.
    f.grid->SetCellHighlight (2, -1, true, false);
    int lit = 0;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 12; ++c)
            lit += f.CellAt (r, c).m_gridHighlight ? 1 : 0;
    EXPECT_EQ (lit, 13) << "row 2 and the earlier cell";
    f.grid->SetCellHighlight (2, -1, true, true);
    EXPECT_FALSE (f.CellAt (0, 0).m_gridHighlight) << "exclusive clears the others";
    f.grid->SetCellHighlight (7, 40, true, true);
    EXPECT_FALSE (f.CellAt (2, 0).m_gridHighlight) << "out of range addresses nothing, exclusive still clears";

    f.grid->SetJackHighlight (-1, -1, true, true);
    int inputs = 0;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 12; ++c)
            if (auto* j = f.grid->GetJack (r, c, true))
                inputs += j->IsHighlighted() ? 1 : 0;
    // Row and column -1 address every input jack. Four rows by the eleven columns that have one, 1
    // to 11, make 44.
    EXPECT_EQ (inputs, 44);
    EXPECT_FALSE (f.grid->IsJackCableTarget (4, 0, true));
    EXPECT_FALSE (f.grid->IsJackCableTarget (0, 0, true)) << "column 0 has no input jack";
}

TEST (GridView, AJackClickOffersOnlyItsPartnersAndAQuietJackIsInvisible)
{
    GridFixture f;
    // The mask 1 << 1 on (2, 3) means it is fed from row 1 of column 2, so a cable already joins
    // (1, 2) to it. That is what later puts its input jack in break mode.
    f.SetLayout ({ { Cell (1, 2), Word (46) }, { Cell (2, 3), Word (62, 1u << 1) } });
    f.Refresh();
    auto* quiet = f.grid->GetJack (0, 7, true);
    EXPECT_EQ (quiet->GetPaintColour (false, false).getAlpha(), 0) << "not highlighted, hovered or toggled";
    EXPECT_GT (quiet->GetPaintColour (true, false).getAlpha(), 0) << "hovered";

    f.grid->GetJack (1, 2, false)->setToggleState (true, juce::sendNotificationSync);
    EXPECT_EQ (f.grid->GetSelectedJack(), f.grid->GetJack (1, 2, false));
    // Partners: the rest of row 1 and every row of column 3, as input jacks.
    for (int c = 3; c < 12; ++c)
        EXPECT_TRUE (f.grid->GetJack (1, c, true)->IsCableTarget()) << c;
    for (int r = 0; r < 4; ++r)
        EXPECT_TRUE (f.grid->GetJack (r, 3, true)->isVisible()) << r;
    EXPECT_TRUE (f.grid->GetJack (2, 3, true)->IsBreakMode()) << "joined already";
    EXPECT_FALSE (f.grid->GetJack (0, 3, true)->IsBreakMode());
    // Jack (0, 5) is neither in row 1 nor in column 3, and (1, 1) lies to the left of the source,
    // so neither can be the other end and both are hidden.
    EXPECT_FALSE (f.grid->GetJack (0, 5, true)->isVisible());
    EXPECT_FALSE (f.grid->GetJack (1, 1, true)->isVisible());
    EXPECT_TRUE (f.CellAt (1, 2).getToggleState()) << "the jack's own cell is selected";

    // Painted, a make mark and a break mark each show their own colour with their picture over it.
    auto* make = f.grid->GetJack (0, 3, true);
    auto* cut = f.grid->GetJack (2, 3, true);
    // The pixel counts below tell a jack's fill from its picture by colour alone. If both marks
    // had one colour, they would not show that each has its own.
    ASSERT_NE (make->GetPaintColour (false, false), cut->GetPaintColour (false, false));
    for (auto* jack : { make, cut })
    {
        const auto fill = jack->GetPaintColour (false, false);
        const auto picture = jack->createComponentSnapshot (jack->getLocalBounds(), true, 1.0f);
        // Drawing through alpha can round a channel slightly, so a difference of up to 3 per
        // channel still counts as the fill colour.
        auto near = [] (juce::Colour a, juce::Colour b) {
            return std::abs (a.getRed() - b.getRed()) <= 3 && std::abs (a.getGreen() - b.getGreen()) <= 3
                && std::abs (a.getBlue() - b.getBlue()) <= 3 && std::abs (a.getAlpha() - b.getAlpha()) <= 3;
        };
        int filled = 0, drawn = 0;
        for (int y = 0; y < picture.getHeight(); ++y)
            for (int x = 0; x < picture.getWidth(); ++x)
            {
                const auto pixel = picture.getPixelAt (x, y);
                if (near (pixel, fill))
                    ++filled;
                else if (pixel.getAlpha() > 0)
                    ++drawn;
            }
        // A jack is 16 by 15, or 240 pixels at scale 1, so more than 60 must show the fill. Fully
        // transparent pixels count as neither fill nor picture.
        EXPECT_GT (filled, picture.getWidth() * picture.getHeight() / 4) << (jack == make ? "make" : "break");
        EXPECT_GT (drawn, 0) << (jack == make ? "make" : "break") << ": its picture";
    }

    // A press on the field clears it all again; one outside the field changes nothing.
    f.grid->mouseDown (Mouse (*f.grid, { 1279, 372 }));
    EXPECT_NE (f.grid->GetSelectedJack(), nullptr);
    // The event goes straight to the grid's mouseDown. The point lies inside the rectangle of cell
    // (0, 4), x 444 to 510 and y 20 to 69, but no child component gets a chance to take it.
    f.grid->mouseDown (Mouse (*f.grid, { 500, 60 }));
    EXPECT_EQ (f.grid->GetSelectedJack(), nullptr);
    EXPECT_TRUE (f.grid->GetJack (0, 5, true)->isVisible());
    EXPECT_FALSE (f.grid->GetJack (1, 4, true)->IsCableTarget());
}

TEST (GridView, SelectorHandlesStopAtTheEdgesMarkTheirTargetAndReturnHome)
{
    GridFixture f;
    auto* rows = f.grid->GetRowSelector();
    // Without an animation the handle is home as soon as mouseUp returns, so its bounds can be
    // compared right away.
    rows->m_returnAnimationMs = 0;
    auto* handle = rows->m_handles[1];
    const auto home = handle->getBounds();
    struct Listener : GridSliderComponent::Listener
    {
        void selectorDragStarted (GridSliderButton*) override { ++started; }
        void selectorDragged (GridSliderButton* h) override { targets.push_back (h->m_targetIndex); }
        void selectorDragEnded (GridSliderButton* h) override { endedAt = h->m_targetIndex; }
        int started = 0, endedAt = -1;
        std::vector<int> targets;
    } listener;
    // The grid is taken off the list so that the drags reach only the recorder and do not make the
    // grid act on a drop.
    rows->m_listeners.remove (f.grid.get());
    rows->m_listeners.add (&listener);
    auto drag = [&] (int dy) {
        const auto now = juce::Time::getCurrentTime();
        const juce::Point<float> down (8, 8);
        // Moves the handle to `dy` below its home (the event is in the handle's current coordinates).
        const auto at = down + juce::Point<float> (0, (float) (dy - (handle->getY() - home.getY())));
        handle->mouseDrag (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at,
                                             juce::ModifierKeys::leftButtonModifier, 0, 0, 0, 0, 0, handle, handle, now,
                                             down, now, 1, true));
    };

    // A disabled selector starts nothing.
    f.grid->SetGridEnabled (false);
    handle->mouseDown (Mouse (*handle, { 8, 8 }));
    EXPECT_EQ (listener.started, 0);
    f.grid->SetGridEnabled (true);

    handle->mouseDown (Mouse (*handle, { 8, 8 }));
    EXPECT_EQ (listener.started, 1);
    // Rows are 90 apart, so 90 down from slot 1 lands on slot 2, and the 180 used further down
    // lands on slot 3.
    drag (90);
    EXPECT_EQ (handle->getX(), 0);
    EXPECT_EQ (listener.targets.back(), 2);
    EXPECT_TRUE (rows->m_handles[2]->m_marked);
    drag (0);
    EXPECT_EQ (listener.targets.back(), 1);
    EXPECT_FALSE (rows->m_handles[2]->m_marked) << "back on its own slot nothing is marked";
    drag (-500);
    EXPECT_EQ (handle->getY(), 0) << "stops at the top edge";
    EXPECT_EQ (listener.targets.back(), 1) << "above every slot the target stays";
    drag (900);
    EXPECT_EQ (handle->getBottom(), rows->getHeight()) << "stops at the bottom edge";
    EXPECT_EQ (listener.targets.back(), 1) << "below every slot the target stays";
    drag (180);
    handle->mouseUp (Mouse (*handle, { 8, 8 }));
    // The listener must be called before the handle resets its target. It sees 3, while the handle
    // itself is back at 1 once mouseUp has returned.
    EXPECT_EQ (listener.endedAt, 3) << "the listener sees the drop slot";
    EXPECT_EQ (handle->getBounds(), home) << "the handle always returns home";
    EXPECT_EQ (handle->m_targetIndex, 1);
    // The recorder is a local that is destroyed before the fixture, so its pointer must not stay
    // in the selector's list.
    rows->m_listeners.remove (&listener);

    // Edges touching two slots take the lower-numbered one.
    const auto& slot0 = rows->m_slots.getReference (0);
    // The top of the handle is put exactly on the bottom edge of slot 0, the boundary case. It is
    // set directly, without a drag, so FindTargetSlot is tested by itself.
    handle->setBounds (handle->getBounds().withY (slot0.getBottom()));
    EXPECT_EQ (rows->FindTargetSlot (*handle), 0);
}

TEST (GridView, ScreenshotsOfAFullPresetWithIconsAndBlockInformation)
{
    GridFixture f;
    FullPreset (f);
    f.grid->SetConnected (true);
    f.Refresh();
    f.CellAt (1, 5).setToggleState (true, juce::sendNotificationSync);
    // There is one cable for each set mask bit. Input 1 has none, the mixer at (1, 5) has two, and
    // the other thirteen cells have one each, so 2 + 13 = 15.
    EXPECT_EQ (f.grid->GetCables().size(), 15);
    // FullPreset links the reverb at (1, 6) to a global block, and the badge is what shows it.
    EXPECT_TRUE (f.CellAt (1, 6).m_badge->isVisible());
    tk7test::SaveScreenshot (*f.grid, "grid_full_preset");

    // With performCommands at its default, the host records the command and also runs it on the
    // grid. The refresh comes before the picture so that the cells are brought up to date first.
    f.host.PerformCommand (Cmd::blockInformation);
    f.Refresh();
    tk7test::SaveScreenshot (*f.grid, "grid_block_information");

    f.host.PerformCommand (Cmd::blockInformation);
    // The notification is synchronous, so the partner jacks are already marked when the last
    // picture is taken.
    f.grid->GetJack (1, 1, false)->setToggleState (true, juce::sendNotificationSync);
    tk7test::SaveScreenshot (*f.grid, "grid_jack_offers");
}
