/*
 * Builds a palette of 108 draggable block tiles, fills it from the unit's effects pool and keeps
 * the availability of each tile current. The constructor lays the tiles out from skin values,
 * FillBlocks gives them block records in sorted order, and Update compares them with the cells of
 * the unit's grid. FillBlocks and Update are linked by refreshNeeded: once it is set, the next due
 * Update redraws a tile even if its availability stayed the same.
 */
#include "panels/QuickBuildPanel.h"

#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "model/EffectTypes.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"

QuickBuildPanel::QuickBuildPanel (OstraDeviceManager* deviceManager, OstraGlobalConfiguration* configuration,
                                  SkinManager* skin, ImageDepot* depot)
    : m_deviceManager (deviceManager), m_configuration (configuration)
{
    // These bounds hold when the skin has no fieldGrid widget; the member defaults for tile size
    // and spacing stand in the same way.
    m_fieldGrid.bounds = { 8, 5, 1264, 380 };
    auto* root = skin != nullptr ? skin->GetSkinRoot() : nullptr;
    if (auto* section = root != nullptr ? root->getChildByName ("QuickBuildPanel") : nullptr)
    {
        if (auto* grid = section->getChildByName ("Grid"))
        {
            // The present value is passed as the default, so a missing attribute leaves the
            // spacing as it was.
            m_spacingX = grid->getIntAttribute ("blockSpacingX", m_spacingX);
            m_spacingY = grid->getIntAttribute ("blockSpacingY", m_spacingY);
        }
        for (auto* widget : section->getChildWithTagNameIterator ("Widget"))
        {
            const auto name = widget->getStringAttribute ("name");
            if (name == "fieldGrid")
                ReadRectShapeProperties (widget, &m_fieldGrid);
            else if (name == "gridBlock")
            {
                const auto r = ParseRectangle (widget->getStringAttribute ("bounds"));
                if (! r.isEmpty())
                    m_gridBlock = r;
            }
            else if (name == "labelTitle" || name == "labelDescription")
            {
                WIDGET_PROPERTIES p;
                ORNLabelComponent::ReadProperties (skin, widget, &p);
                auto label = ORNLabelComponent::Create (p);
                label->FitWidthToText();
                addAndMakeVisible (*label);
                (name == "labelTitle" ? m_labelTitle : m_labelDescription) = std::move (label);
            }
        }
        if (auto* property = section->getChildByName ("BlockProperty"))
            ReadBlockProperties (skin, property, m_blockStyle);
    }

    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
        {
            // With the default sizes, row 1 and column 2 give x = 20 + 70 * 2 = 160 and y = 70 +
            // 53 * 1 = 123.
            const juce::Rectangle<int> rect (m_gridBlock.getX() + m_spacingX * c, m_gridBlock.getY() + m_spacingY * r,
                                             m_gridBlock.getWidth(), m_gridBlock.getHeight());
            // The point carries the row in x and the column in y, the reverse of screen
            // coordinates.
            auto cell = std::make_unique<Z7BlockComponent> (juce::Point<int> (r, c), rect, depot);
            cell->ApplyProperties (m_blockStyle, m_blockStyle);
            // One marked tile among the panel's, marked as the button goes down.
            cell->setClickingTogglesState (true);
            cell->setRadioGroupId (2);
            cell->setTriggeredOnMouseDown (true);
            cell->m_dragDescription = "Quick Block";
            cell->m_menuEnabled = false;
            cell->m_acceptsFileDrops = false;
            cell->addMouseListener (this, false);
            addAndMakeVisible (*cell);
            // Row order: row 1, column 2 is index 1 * 18 + 2 = 20, the order in which FillBlocks
            // hands out the blocks.
            m_cells[(size_t) (r * columns + c)].button = std::move (cell);
        }

    m_designBounds = { 0, 522, 1280, 410 };
    setBounds (m_designBounds);
}

QuickBuildPanel::~QuickBuildPanel()
{
    // The tiles hold this panel as a mouse listener, so it withdraws while they still exist; they
    // go later, with m_cells.
    for (auto& cell : m_cells)
        if (cell.button != nullptr)
            cell.button->removeMouseListener (this);
}

void QuickBuildPanel::ApplyScale (bool setTransform)
{
    ApplyScaleTo (*this, setTransform);
}

void QuickBuildPanel::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff2a2a2a));
    DrawRectShape (g, m_fieldGrid);
}

void QuickBuildPanel::FillBlocks()
{
    m_blocks.clear();
    if (m_deviceManager != nullptr)
        for (int id = 37; id <= 209; ++id)
            if (m_deviceManager->effectsAvailable[(size_t) id] != 0)
            {
                SORTED_BLOCK_ENTRY entry;
                entry.effectId = (uint16_t) id;
                GetEffectInstanceName (id, entry.name);
                AddSortedBlockEntry (m_blocks, entry);
            }

    // The pool covers up to 173 ids and there are 108 tiles, so the loop ends with whichever runs
    // out first.
    for (int k = 0; k < juce::jmin (cellCount, (int) m_blocks.size()); ++k)
    {
        auto& cell = m_cells[(size_t) k];
        const auto id = m_blocks[(size_t) k].effectId;
        BLOCK_INFO record {};
        record.effectId = id;
        // If the first id of a type were 70, id 71 would give instance index 1. A type without a
        // first id gives 0.
        const int first = GetFirstEffectIdOfType (EffectIdToTypeIndex (id));
        record.carried[0] = first > 0 ? id - first : 0; // the instance index
        record.globalBlock = -1;
        cell.button->SetBlockRecord (record);
        // The tile names its instance (Delay 1, Delay 2) and is never drawn bypassed.
        cell.button->SetDisplayMode (1);
        cell.button->SetEngaged (true, false);
        cell.effectId = id;
        cell.filled = true;
        cell.refreshNeeded = true;
        cell.button->UpdateAccessibleText();
        cell.button->repaint();
    }
}

void QuickBuildPanel::Update (juce::uint32 now)
{
    // Without a configuration the period is 0, which the next test takes as no refreshing at all.
    const int period = m_configuration != nullptr ? m_configuration->m_timings[OstraGlobalConfiguration::refreshPeriodD] : 0;
    if (! isVisible() || period == 0 || (juce::uint32) (now - m_lastRefresh) <= (juce::uint32) period)
        return;
    // The time is taken only when a refresh runs, so calls made too early do not push the next one
    // back.
    m_lastRefresh = now;
    juce::Array<int32_t> cells;
    if (m_deviceManager != nullptr)
        m_deviceManager->GetGridCells (cells);
    // Cells that the unit did not report stay 0, and any beyond 48 are left out.
    uint32_t words[48] {};
    for (int i = 0; i < juce::jmin (48, cells.size()); ++i)
        words[i] = (uint32_t) cells[i];

    for (auto& cell : m_cells)
    {
        // A button without a block is never available: nothing to drop.
        bool placed = false;
        // Only the low 16 bits of a word hold the block id, so the upper half must not take part
        // in the comparison.
        for (auto w : words)
            placed = placed || (w & 0xFFFFu) == cell.effectId;
        const bool available = cell.effectId != 0 && ! placed && m_deviceManager != nullptr
                               && m_deviceManager->IsEffectIdUsable (cell.effectId, words, -1);
        // Nothing visible changed, so the repaint is saved and only the enabled state is set
        // again.
        if (available == cell.available && ! cell.refreshNeeded)
        {
            cell.button->setEnabled (available);
            continue;
        }
        // A block already placed is shown faded as well as disabled.
        cell.button->setAlpha (available ? 1.0f : 0.35f);
        cell.available = available;
        cell.refreshNeeded = false;
        cell.button->UpdateAccessibleText();
        cell.button->repaint();
        cell.button->setEnabled (available);
    }
}
