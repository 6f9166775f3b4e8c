/*
 * Builds the routing grid of 4 rows by 12 columns from the skin and keeps its selection, its marks
 * and the geometry of its cables. The constructor reads the skin first, then makes cells, jacks
 * and selector slots from the values read. CellToggled keeps m_onCell as the one selected cell,
 * while m_jacksOn counts the jacks that are on. Several mark setters share m_marksClear, so that
 * ClearMarks can skip the kinds that nothing has set. Positions are worked out in unscaled skin
 * coordinates, and ApplyScale passes the scale on to the parts.
 */
#include "grid/GridUnitContent.h"

#include "device/OstraDeviceManager.h"
#include "link/MidiProcessing.h"
#include "model/EffectIdList.h"
#include "skin/DialogService.h"
#include "skin/ImageDepot.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"
#include "widgets/CommandIds.h"
#include "widgets/WidgetProperties.h"

#include <cstring>

namespace
{
constexpr int kRows = 4, kColumns = 12;

// Index into the local cell and jack arrays, not the device's cell number, which runs by column:
// row 2, column 5 is 29 here and 5 * 4 + 2 = 22 for the device.
constexpr int RowMajor (int row, int column) noexcept
{
    return row * kColumns + column;
}

bool InGrid (int row, int column) noexcept
{
    return row >= 0 && row < kRows && column >= 0 && column < kColumns;
}
} // namespace

//==============================================================================
GridUnitContent::GridUnitContent (const GridContext& context)
{
    m_commandTarget = context.host;
    m_deviceManager = context.deviceManager;
    m_imageDepot = context.imageDepot;
    m_midiProcessing = context.transport;
    m_skinManager = context.skinManager;
    m_mainWindow = context.pauseBroadcaster;

    // The geometry, styles and selectors used below come from the skin, and the depot is handed
    // its block icons in there, so this runs before LoadImages and before the first CellRect.
    ReadSkin();
    if (m_imageDepot != nullptr)
        m_imageDepot->LoadImages();

    m_designBounds = { 0, 147, 1280, 375 };
    setBounds (m_designBounds);

    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column)
        {
            const auto rect = CellRect (row, column);
            auto cell = std::make_unique<Z7BlockComponent> (juce::Point<int> (row, column), rect, m_imageDepot, &context);
            cell->ApplyProperties (m_emptyBlockStyle, m_effectBlockStyle);
            cell->SetSelectsOnClick();
            cell->setTriggeredOnMouseDown (true);
            cell->addListener (this);
            // Mouse events of the cells also reach this object's mouseDown and mouseDoubleClick,
            // which recognise a cell by eventComponent.
            cell->addMouseListener (this, true);
            cell->m_listener = this;
            cell->m_dragDescription = "Grid Block";
            cell->m_acceptedDescriptions.add ("Grid Block");
            cell->m_acceptedDescriptions.add ("Quick Block");

            auto badge = std::make_unique<GlobalBlockLabel>();
            // The badge covers the upper half of the cell inside a margin of 3: a 60 by 60 cell
            // gives 54 by 27 and a font height of 24.
            const int w = rect.getWidth(), h = rect.getHeight();
            badge->setBounds (3, 3, w - 6, (h - 6) / 2);
            badge->m_fillColor = juce::Colour (0xFF00FFFFu);
            badge->m_ringColor = juce::Colours::black;
            badge->setColour (juce::Label::textColourId, juce::Colours::black);
            auto font = m_effectBlockStyle.font;
            font.setHeight ((float) ((h - 6) / 2 - 3));
            badge->setFont (font);
            badge->setJustificationType (juce::Justification::centredBottom);
            // Clicks go through the badge to the cell below.
            badge->setInterceptsMouseClicks (false, false);
            badge->setBorderSize ({});
            // Added without being made visible, so a new cell shows no badge.
            cell->addChildComponent (badge.get());
            cell->m_badge = std::move (badge);
            cell->setVisible (true);
            addAndMakeVisible (cell.get());

            auto makeJack = [&] (bool input) {
                auto jack = std::make_unique<JackComponent> (cell.get(), input);
                jack->setBounds (JackRect (rect, input));
                jack->ApplyProperties (input ? m_jackInputStyle : m_jackOutputStyle);
                jack->setClickingTogglesState (true);
                // Input and output jacks are siblings in one radio group, so turning one on turns
                // the others off; cables use group 4 and do not disturb them.
                jack->setRadioGroupId (3);
                jack->setTriggeredOnMouseDown (true);
                jack->addListener (this);
                // ClearJackSelection stops when this count reaches 0, so it has to follow each
                // change of state; a missed one could leave a jack on.
                jack->onToggled = [this] (bool on) { m_jacksOn += on ? 1 : -1; };
                addAndMakeVisible (jack.get());
                // JackRect lets the jack overlap the cell by one pixel, which this order hides
                // under the cell.
                jack->toBehind (cell.get());
                return jack;
            };
            // The first column gets no input jack and the last no output jack. Their array entries
            // stay null, so code that walks the arrays must expect that.
            const auto index = RowMajor (row, column);
            if (column >= 1)
                m_inputJacks[(size_t) index] = makeJack (true);
            if (column <= 10)
                m_outputJacks[(size_t) index] = makeJack (false);
            m_cells[(size_t) index] = std::move (cell);
        }

    m_showBlockInfo = false;
    SetShowBlockInfo (0);

    const auto& g = m_gridBlockRect;
    if (m_columnSelector != nullptr)
    {
        juce::Array<juce::Rectangle<int>> slots;
        // Only the drag axis is made relative to the selector, as the handles use no other: with
        // block x 50, spacing 100 and selector x 40, slot 2 starts at 50 + 200 - 40 = 210.
        for (int i = 0; i < kColumns; ++i)
            slots.add ({ g.getX() + i * m_blockSpacing[0] - m_columnSelector->getX(), g.getY(), g.getWidth(), g.getHeight() });
        m_columnSelector->SetSlots (slots);
    }
    if (m_rowSelector != nullptr)
    {
        juce::Array<juce::Rectangle<int>> slots;
        for (int i = 0; i < kRows; ++i)
            slots.add ({ g.getX(), g.getY() + i * m_blockSpacing[1] - m_rowSelector->getY(), g.getWidth(), g.getHeight() });
        m_rowSelector->SetSlots (slots);
    }

    UpdateGlobalBlockLinks();
    setWantsKeyboardFocus (true);
    setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);
}

GridUnitContent::~GridUnitContent()
{
    RemoveAllCables();
    m_dragImage.reset();
    if (m_columnSelector != nullptr)
        removeChildComponent (m_columnSelector.get());
    if (m_rowSelector != nullptr)
        removeChildComponent (m_rowSelector.get());
    m_columnSelector.reset();
    m_rowSelector.reset();
    // Jacks were given raw pointers to their cells, so they go before the cells do.
    for (auto& jack : m_inputJacks)
        jack.reset();
    for (auto& jack : m_outputJacks)
        jack.reset();
    // m_onCell points into m_cells and must not outlive them.
    m_onCell = nullptr;
    for (auto& cell : m_cells)
    {
        cell->m_listener = nullptr; // no report from a cell going
        cell.reset();
    }
}

// Without a skin manager or a GridUnitSkin section the members keep their initial values, and a
// missing element leaves just its own part untouched. Widgets may come in any order, which is why
// the selectors get their slots in the constructor, once the block rectangle and the spacing are
// known.
void GridUnitContent::ReadSkin()
{
    if (m_skinManager == nullptr)
        return;
    auto* section = m_skinManager->FindSection ("GridUnitSkin");
    if (section == nullptr)
        return;
    using namespace SkinAttributes;

    if (auto* grid = section->getChildByName ("Grid"))
    {
        m_blockSpacing[0] = Int (*grid, "blockSpacingX");
        m_blockSpacing[1] = Int (*grid, "blockSpacingY");
    }
    if (auto* cable = section->getChildByName ("Cable"))
    {
        m_cableStyle.thickness = (float) Real (*cable, "cableThickness");
        m_cableStyle.colour = ColourFromSkinName (cable->getStringAttribute ("cableColor"));
        m_cableStyle.selectedColour = ColourFromSkinName (cable->getStringAttribute ("cableColorSelected"));
        m_cableStyle.tooltip = cable->getStringAttribute ("cableToolTip");
    }
    for (auto* widget : section->getChildWithTagNameIterator ("Widget"))
    {
        const auto name = widget->getStringAttribute ("name");
        if (name == "jackInput")
            JackComponent::ReadProperties (m_skinManager, widget, m_jackInputStyle);
        else if (name == "jackOutput")
            JackComponent::ReadProperties (m_skinManager, widget, m_jackOutputStyle);
        else if (name == "fieldGrid")
            ReadRectShapeProperties (widget, &m_fieldShape);
        else if (name == "gridBlock")
        {
            const auto bounds = ParseRectangle (widget->getStringAttribute ("bounds"));
            // An empty rectangle keeps the earlier block size, since cells, jacks and cable ends
            // are all computed from it.
            if (! bounds.isEmpty())
                m_gridBlockRect = bounds;
        }
        else if (name == "columnSelector" || name == "rowSelector")
        {
            const bool isRow = name == "rowSelector";
            // Rows and columns share this path through a reference to the member. A second widget
            // of the same name takes the place of the first, which leaves the component tree
            // before it is destroyed.
            auto& slot = isRow ? m_rowSelector : m_columnSelector;
            auto selector = CreateSelector (*widget, isRow);
            if (selector == nullptr)
                continue;
            if (slot != nullptr)
                removeChildComponent (slot.get());
            slot = std::move (selector);
            slot->m_listeners.add (this);
            addAndMakeVisible (slot.get());
        }
    }
    if (auto* icons = section->getChildByName ("BlockIcons"))
    {
        for (auto* property : icons->getChildWithTagNameIterator ("BlockProperty"))
        {
            const auto name = property->getStringAttribute ("name");
            if (name == "empty-block")
                ReadBlockProperties (m_skinManager, property, m_emptyBlockStyle);
            else if (name == "effect-block")
                ReadBlockProperties (m_skinManager, property, m_effectBlockStyle);
        }
        if (m_imageDepot != nullptr)
            m_imageDepot->ReadBlockIcons (*m_skinManager, *icons);
    }
    if (auto* cursors = section->getChildByName ("MouseCursors"))
        if (m_imageDepot != nullptr)
            m_imageDepot->ReadMouseCursors (*m_skinManager, *cursors);
}

// Gives the new selector its image, handle size and tooltip but no slots. SetSlots must follow,
// because the handles take these values when they are made. Only the width and height of boundsBtn
// are used.
std::unique_ptr<GridSliderComponent> GridUnitContent::CreateSelector (const juce::XmlElement& element, bool isRow)
{
    if (m_skinManager == nullptr)
        return {};
    auto selector = std::make_unique<GridSliderComponent> (element.getStringAttribute ("name"), isRow);
    // An element without an image name yields no drawable, and the handles then have a size but no
    // picture.
    const auto* drawable = element.getStringAttribute ("imageButton").isNotEmpty()
                               ? m_skinManager->GetDrawable (element.getStringAttribute ("imageButton"), false)
                               : nullptr;
    selector->SetHandleImage (drawable, ParseRectangle (element.getStringAttribute ("boundsBtn")));
    selector->m_tooltip = element.getStringAttribute ("toolTip");
    selector->setBounds (ParseRectangle (element.getStringAttribute ("bounds")));
    return selector;
}

// Nothing is range-checked here. With the block at (20, 30), 60 by 60, and spacing 100 and 90, row
// 1, column 2 starts at (220, 120).
juce::Rectangle<int> GridUnitContent::CellRect (int row, int column) const
{
    return { m_gridBlockRect.getX() + column * m_blockSpacing[0], m_gridBlockRect.getY() + row * m_blockSpacing[1],
             m_gridBlockRect.getWidth(), m_gridBlockRect.getHeight() };
}

// Places the jack at mid-height, one pixel up, overlapping the cell's side by one pixel. A cell at
// (200, 100), 60 by 60, with a jack 12 wide and 20 high gives y = 100 + 30 - 10 - 1 = 119, and x =
// 189 for the input or 259 for the output.
juce::Rectangle<int> GridUnitContent::JackRect (const juce::Rectangle<int>& cell, bool input) const
{
    const auto& style = input ? m_jackInputStyle : m_jackOutputStyle;
    const int y = cell.getY() + (int) ((double) cell.getHeight() * 0.5 - (style.jackHeight / 2) - 1);
    const int x = input ? cell.getX() - style.jackWidth + 1 : cell.getRight() - 1;
    return { x, y, style.jackWidth, style.jackHeight };
}

//==============================================================================
Z7BlockComponent* GridUnitContent::GetCell (int row, int column) const
{
    return InGrid (row, column) ? m_cells[(size_t) RowMajor (row, column)].get() : nullptr;
}

JackComponent* GridUnitContent::GetJack (int row, int column, bool input) const
{
    // Null has two meanings for the caller: the place is outside the grid, or it lies in the edge
    // column that lacks this kind of jack.
    if (! InGrid (row, column))
        return nullptr;
    return (input ? m_inputJacks : m_outputJacks)[(size_t) RowMajor (row, column)].get();
}

// -1 is a wildcard for either coordinate: (-1, -1) reaches all cells, (-1, 5) the 4 cells of
// column 5 and (2, -1) the 12 cells of row 2. An index beyond the grid matches nothing. Cells are
// dereferenced unchecked, so they must all have been made.
template <typename Fn>
void GridUnitContent::ForEachCell (int row, int column, Fn&& fn) const
{
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c)
        {
            const bool addressed = (row == -1 && column == -1) || (row == -1 && column == c)
                                   || (column == -1 && row == r) || (row == r && column == c);
            if (addressed)
                fn (*m_cells[(size_t) RowMajor (r, c)]);
        }
}

// Unlike in ForEachCell, only (-1, -1) is a wildcard here; (-1, 5) fails in GetJack and reaches no
// jack, so a whole line has to be addressed jack by jack.
template <typename Fn>
void GridUnitContent::ForEachJack (int row, int column, bool input, Fn&& fn) const
{
    auto& jacks = input ? m_inputJacks : m_outputJacks;
    if (row == -1 && column == -1)
    {
        for (auto& jack : jacks)
            if (jack != nullptr)
                fn (*jack);
        return;
    }
    if (auto* jack = GetJack (row, column, input))
        fn (*jack);
}

uint16_t GridUnitContent::GetSelectedBlockId() const
{
    SELECTED_CELL cell;
    return GetSelectedCell (cell) ? cell.effectId : 0;
}

// On false, out is left as it was; GiveEditorBack counts on that to keep its remembered place.
bool GridUnitContent::GetSelectedCell (SELECTED_CELL& out) const
{
    auto* cell = m_onCell;
    if (cell == nullptr)
        return false;
    jassert (cell->getToggleState());
    out.effectId = cell->GetEffectId();
    out.row = cell->GetRow();
    out.column = cell->GetColumn();
    return true;
}

bool GridUnitContent::GetSelectedCellPosition (int& row, int& column) const
{
    SELECTED_CELL cell;
    if (! GetSelectedCell (cell))
        return false;
    row = cell.row;
    column = cell.column;
    return true;
}

bool GridUnitContent::HasConnections (int row, int column) const
{
    if (row > 3 || m_deviceManager == nullptr)
        return false;
    juce::Array<int32_t> inputs, outputs;
    // The device numbers cells by column, so row 2, column 3 is asked for as 14; a column past the
    // grid goes in as -1. One connection on either side is enough for true.
    m_deviceManager->GetCellConnections (column >= 12 ? -1 : column * 4 + row, inputs, outputs);
    return ! inputs.isEmpty() || ! outputs.isEmpty();
}

CableComponent* GridUnitContent::GetSelectedCable() const
{
    // The toggle state is the record of the selected cable, and null means that none is on.
    for (auto* cable : m_cables)
        if (cable->getToggleState())
            return cable;
    return nullptr;
}

//==============================================================================
void GridUnitContent::ClearBlockSelection()
{
    if (m_onCell != nullptr) // the only cell that is on
        m_onCell->setToggleState (false, juce::dontSendNotification);
    // The editor is told to show no block even when no cell was on.
    if (m_commandTarget != nullptr)
        if (auto* editor = m_commandTarget->GetEffectEditor())
            editor->SelectBlock (0, true);
}

void GridUnitContent::CellToggled (Z7BlockComponent& cell, bool on)
{
    if (! on)
    {
        if (m_onCell == &cell)
            m_onCell = nullptr;
        return;
    }
    if (m_onCell == &cell)
        return;
    auto* previous = m_onCell;
    // m_onCell already names the new cell when the old one is switched off, so an off report from
    // the old one fails the test above and changes nothing.
    m_onCell = &cell;
    if (previous != nullptr)
        previous->setToggleState (false, juce::dontSendNotification);
}

void GridUnitContent::ClearJackSelection()
{
    // Stops once the count says the rest are off.
    for (auto* jacks : { &m_inputJacks, &m_outputJacks })
        for (size_t i = 0; i < jacks->size() && m_jacksOn > 0; ++i)
            if (auto& jack = (*jacks)[i]; jack != nullptr)
                jack->setToggleState (false, juce::dontSendNotification);
    m_selectedJack = nullptr;
}

void GridUnitContent::CablesOff()
{
    for (auto* cable : m_cables)
        cable->setToggleState (false, juce::dontSendNotification);
}

void GridUnitContent::ClearMarks()
{
    // Each kind of mark loops only when something marked it since the last clearing.
    SetCellHighlight (-1, -1, false, false);
    for (bool input : { true, false })
    {
        SetJackCableTarget (-1, -1, input, false);
        ShowJacks (-1, -1, input, true);
        SetJackHighlight (-1, -1, input, false);
    }
    // The setters only lower these flags; they are raised here, where the whole grid has been
    // cleared. Clearing a single cell or jack says nothing about the rest.
    m_marksClear = { true, true, true, true };
}

void GridUnitContent::ClearSelection()
{
    // In keyboard mode the first call only leaves that mode and keeps the selection; a second call
    // clears it.
    if (m_keyboardMode)
    {
        m_keyboardMode = false;
        repaint();
        return;
    }
    CablesOff();
    ClearJackSelection();
    ClearBlockSelection();
    ClearMarks();
}

void GridUnitContent::GiveEditorBack (int rememberedRow, int rememberedColumn)
{
    SELECTED_CELL cell;
    cell.row = rememberedRow;
    cell.column = rememberedColumn;
    // A cell that is on replaces the remembered place, otherwise the remembered one stays. A
    // remembered place outside the grid gives no button, and the selection is then only cleared.
    const bool cellOn = GetSelectedCell (cell);
    auto* button = GetCell (cell.row, cell.column);
    // Turning the cell on clears cables, jacks and marks as a click does; the
    // whole clearing first is needed only when something holds the selection
    // (a cell already on would not be clicked) or no cell comes back.
    if (cellOn || button == nullptr || m_keyboardMode)
        ClearSelection();
    if (button != nullptr)
        button->setToggleState (true, juce::sendNotification);
}

void GridUnitContent::SetCellHighlight (int row, int column, bool on, bool exclusive)
{
    // A request to clear may leave early: a raised flag says that no cell is lit, so even the
    // exclusive pass would find nothing.
    if (on)
        m_marksClear.cellHighlights = false;
    else if (m_marksClear.cellHighlights)
        return;
    // Exclusive unlights the whole grid first, so the addressed cells end up as the only ones lit.
    if (exclusive)
        ForEachCell (-1, -1, [] (Z7BlockComponent& c) {
            if (c.m_gridHighlight)
                c.m_gridHighlight = false, c.repaint();
        });
    ForEachCell (row, column, [on] (Z7BlockComponent& c) {
        if (c.m_gridHighlight != on)
            c.m_gridHighlight = on, c.repaint();
    });
}

// m_gridSelected is a mark apart from the toggle state, and the toggled selection is dropped
// before it changes. ClearMarks does not touch it and m_marksClear does not record it, so whoever
// sets it must also clear it.
void GridUnitContent::SetCellSelectedMark (int row, int column, bool on, bool exclusive)
{
    ClearBlockSelection();
    if (exclusive)
        ForEachCell (-1, -1, [] (Z7BlockComponent& c) {
            if (c.m_gridSelected)
                c.m_gridSelected = false, c.repaint();
        });
    ForEachCell (row, column, [on] (Z7BlockComponent& c) {
        if (c.m_gridSelected != on)
            c.m_gridSelected = on, c.repaint();
    });
}

// Both dimming and undimming drop the block selection and empty the editor. ClearMarks leaves the
// dimming alone, so it takes a call with false to end it.
void GridUnitContent::SetCellsDimmed (bool dimmed)
{
    ClearBlockSelection();
    ForEachCell (-1, -1, [dimmed] (Z7BlockComponent& c) {
        if (c.m_dimmed != dimmed)
            c.m_dimmed = dimmed, c.repaint();
    });
}

void GridUnitContent::SetJackCableTarget (int row, int column, bool input, bool on)
{
    // Setting a target lowers the flag for the whole grid, even if the place holds no jack; that
    // costs at most a needless pass in ClearMarks.
    if (on)
        m_marksClear.cableTargets = false;
    else if (m_marksClear.cableTargets)
        return;
    ForEachJack (row, column, input, [on] (JackComponent& j) { j.SetCableTarget (on); });
}

// Break mode has no flag in m_marksClear and is not part of ClearMarks, so it has to be switched
// off by its own call.
void GridUnitContent::SetJackBreakMode (int row, int column, bool input, bool on)
{
    ForEachJack (row, column, input, [on] (JackComponent& j) { j.SetBreakMode (on); });
}

void GridUnitContent::ShowJacks (int row, int column, bool input, bool on)
{
    // Hiding is the mark here, so on and off trade places against the other setters, and
    // ClearMarks passes true to clear it.
    if (! on)
        m_marksClear.jacksShown = false;
    else if (m_marksClear.jacksShown)
        return;
    ForEachJack (row, column, input, [on] (JackComponent& j) {
        if (j.isVisible() != on)
            j.setVisible (on);
    });
}

void GridUnitContent::SetJackHighlight (int row, int column, bool input, bool on)
{
    // Were the cell flag not lowered as well, ClearMarks could skip the cells that these jacks
    // lit.
    if (on)
        m_marksClear.jackHighlights = m_marksClear.cellHighlights = false; // a lit jack lights its cell
    else if (m_marksClear.jackHighlights)
        return;
    ForEachJack (row, column, input, [on] (JackComponent& j) { j.SetHighlighted (on); });
}

// The caller takes over the new cable: it is neither added to m_cables nor made a child here. Rows
// and columns are stored as given, even outside the grid.
CableComponent* GridUnitContent::CreateCable (int srcRow, int srcColumn, int dstRow, int dstColumn)
{
    auto* cable = new CableComponent();
    cable->m_fromRow = srcRow;
    cable->m_fromColumn = srcColumn;
    cable->m_toRow = dstRow;
    cable->m_toColumn = dstColumn;
    cable->m_endMargin = m_jackInputStyle.jackWidth / 2;
    cable->m_colour = m_cableStyle.colour;
    cable->m_selectedColour = m_cableStyle.selectedColour;
    cable->m_thickness = m_cableStyle.thickness;
    cable->setTooltip (m_cableStyle.tooltip);
    cable->setClickingTogglesState (true);
    cable->setRadioGroupId (4);
    cable->setTriggeredOnMouseDown (true);
    cable->addListener (this);
    cable->addChangeListener (this);
    // ApplyScale reaches only the cables in m_cables at the time, so a new one takes the current
    // factor here.
    cable->m_scaleFactor = m_scaleFactor;
    cable->ApplyScale (false);

    const auto& g = m_gridBlockRect;
    // Halves go to the even neighbour.
    const int h2 = (int) std::nearbyint ((double) g.getHeight() * 0.5);
    // The cable runs from the right edge of the source cell to the left edge of the destination.
    // With the block at (20, 30), 60 by 60, and spacing 100 and 90, a cable from row 0, column 0
    // to row 1, column 1 goes from (80, 60) to (120, 150). A source column or a destination
    // outside the grid leaves that point at (0, 0).
    juce::Point<int> start, end;
    if (srcColumn >= 0 && srcColumn < kColumns)
        start = { g.getX() + g.getWidth() + srcColumn * m_blockSpacing[0], g.getY() + srcRow * m_blockSpacing[1] + h2 };
    if (InGrid (dstRow, dstColumn))
        end = { g.getX() + dstColumn * m_blockSpacing[0], g.getY() + dstRow * m_blockSpacing[1] + h2 };
    cable->SetEndpoints (start.x, start.y, end.x, end.y);
    cable->repaint();
    return cable;
}

//==============================================================================
bool GridUnitContent::IsJackCableTarget (int row, int column, bool input)
{
    if (row > 3 || column > 11)
        return false;
    // The answer is also false for a jack that does not exist, such as an input in column 0.
    auto* jack = GetJack (row, column, input);
    return jack != nullptr && jack->IsCableTarget();
}

void GridUnitContent::SelectCell (int row, int column, bool later)
{
    if (later)
    {
        SetPendingCell (row, column);
        return;
    }
    // The notification is synchronous, so the button's listeners have run when this returns. A
    // cell that is already on sends nothing.
    if (auto* cell = GetCell (row, column))
        cell->setToggleState (true, juce::sendNotificationSync);
}

void GridUnitContent::SelectBlock (int effectId, bool later)
{
    if (later)
    {
        SetPendingBlock ((uint16_t) effectId);
        return;
    }
    // Takes the first match by rows from the top; when no cell holds the id, the selection stays
    // as it is.
    for (auto& cell : m_cells)
        if (cell->GetEffectId() == effectId)
        {
            cell->setToggleState (true, juce::sendNotificationSync);
            return;
        }
}

// At most one request waits: storing a cell cancels a waiting block and the reverse, so the latest
// one wins.
void GridUnitContent::SetPendingCell (int row, int column)
{
    m_pendingCell = { true, row, column };
    m_pendingBlock.set = false;
}

void GridUnitContent::SetPendingBlock (uint16_t effectId)
{
    m_pendingBlock = { true, effectId };
    m_pendingCell.set = false;
}

//==============================================================================
void GridUnitContent::mouseDown (const juce::MouseEvent& e)
{
    // Presses on cells also arrive here through addMouseListener; the cell's own toggle deals with
    // them, and clearing here would undo the selection.
    for (auto& cell : m_cells)
        if (e.eventComponent == cell.get())
            return;
    // The event may carry another component's coordinates, so it is converted before the
    // comparison with the field. Presses outside the field change nothing.
    const auto p = e.getEventRelativeTo (this).position;
    if (! m_fieldShape.bounds.contains (p))
        return;
    // These are the steps of ClearSelection without its keyboard mode exit, so one press clears
    // selection and marks at once and leaves m_keyboardMode as it is.
    CablesOff();
    ClearJackSelection();
    ClearBlockSelection();
    ClearMarks();
}

void GridUnitContent::mouseDoubleClick (const juce::MouseEvent& e)
{
    for (auto& cell : m_cells)
        if (e.eventComponent == cell.get())
        {
            // Cells trigger on mouse down, so the first press has acted before the double click
            // arrives; the command itself is sent without naming a cell.
            if (m_commandTarget != nullptr)
                m_commandTarget->PerformCommand (Cmd::bypassEngage);
            return;
        }
}

void GridUnitContent::paint (juce::Graphics& g)
{
    DrawRectShape (g, m_fieldShape);
    // The frame comes and goes only with a repaint, so code that changes m_keyboardMode must ask
    // for one, as ClearSelection does.
    if (m_keyboardMode)
        DrawDashedRectangle (g, m_fieldShape.bounds.toNearestInt(), juce::Colour (0xFFFFCC00u), 0.75f);
}

void GridUnitContent::ApplyScale (bool setTransform)
{
    ApplyScaleTo (*this, setTransform);
    for (auto& cell : m_cells)
        ScalePart (cell.get(), false);
    // Entries for the edge columns without a jack are null, as are selectors that the skin did not
    // define, so ScalePart has to accept null.
    for (auto* jacks : { &m_inputJacks, &m_outputJacks })
        for (auto& jack : *jacks)
            ScalePart (jack.get(), false);
    for (auto* cable : m_cables)
        ScalePart (cable, false);
    ScalePart (m_columnSelector.get(), false);
    ScalePart (m_rowSelector.get(), false);
}
