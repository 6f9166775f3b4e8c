#pragma once
// The quick build palette: every block the unit can place, as a cell that the
// user drags onto the routing grid ("Quick Block"). Blocks already on the grid
// are shown disabled; the palette docks over the lower part of the window.
#include "editor/EffectEditorContent.h"
#include "grid/BlockComponent.h"
#include "widgets/ORNLabelComponent.h"
#include "widgets/ORNResizableComponent.h"
#include "widgets/RectShape.h"
#include "skin/TickWake.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class OstraDeviceManager;
class OstraGlobalConfiguration;
class SkinManager;
class ImageDepot;

class QuickBuildPanel : public juce::Component, public ORNResizableComponent
{
public:
    static constexpr int rows = 6, columns = 18, cellCount = rows * columns;

    QuickBuildPanel (OstraDeviceManager* deviceManager, OstraGlobalConfiguration* configuration, SkinManager* skin,
                     ImageDepot* depot);
    /** Lets the main window's tick skip this panel while it is hidden with nothing to do. */
    TickWake m_tickWake { *this };
    ~QuickBuildPanel() override;

    void ApplyScale (bool setTransform) override;
    void paint (juce::Graphics& g) override;

    /** What showing the palette does first: the offered list from the unit's
        effects pool (ids 37 to 209), in the order of every sorted block list
        (`AddSortedBlockEntry`), handed to the cells in row order; cells
        beyond the last entry keep what they held. */
    void FillBlocks();
    /** The device tick's part while connected. */
    void Update (juce::uint32 now);

    struct Cell
    {
        std::unique_ptr<Z7BlockComponent> button;
        uint16_t effectId = 0;
        bool filled = false;
        bool available = false;
        bool refreshNeeded = true;
    };
    std::array<Cell, cellCount> m_cells;
    std::vector<SORTED_BLOCK_ENTRY> m_blocks;
    juce::uint32 m_lastRefresh = 0;

    OstraDeviceManager* m_deviceManager = nullptr;
    OstraGlobalConfiguration* m_configuration = nullptr;
    RECT_SHAPE m_fieldGrid;
    juce::Rectangle<int> m_gridBlock { 20, 70, 55, 41 };
    int m_spacingX = 70, m_spacingY = 53;
    BLOCK_PROPERTIES m_blockStyle;
    std::unique_ptr<ORNLabelComponent> m_labelTitle, m_labelDescription;
};
