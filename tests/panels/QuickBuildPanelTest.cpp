// The quick build palette: the offered blocks in their order, more blocks
// than cells, and the availability that follows the grid at each refresh.
#include "panels/MetersTestSupport.h"
#include "panels/QuickBuildPanel.h"

#include "model/EffectTypes.h"
#include "skin/ImageDepot.h"

using meterstest::PanelFixture;

namespace
{
struct QuickFixture : PanelFixture
{
    QuickFixture()
    {
        if (auto* grid = skin->GetSkinRoot()->getChildByName ("GridUnitSkin"))
            if (auto* icons = grid->getChildByName ("BlockIcons"))
                depot.ReadBlockIcons (*skin, *icons);
        depot.LoadImages();
        panel = std::make_unique<QuickBuildPanel> (deviceManager.get(), &config, skin.get(), &depot);
    }
    void Offer (std::initializer_list<int> ids)
    {
        deviceManager->effectsAvailable.fill (0);
        for (int id : ids)
            deviceManager->effectsAvailable[(size_t) id] = 1;
    }
    TK7ImageDepot depot;
    std::unique_ptr<QuickBuildPanel> panel;
};

juce::String Name (int id)
{
    juce::String n;
    GetEffectInstanceName (id, n);
    return n;
}
} // namespace

TEST (QuickBuildPanel, OffersTheBlocksSortedByNameWithInputsAndOutputsByNumber)
{
    QuickFixture f;
    EXPECT_EQ (f.panel->getBounds(), juce::Rectangle<int> (0, 522, 1280, 410));
    EXPECT_EQ (f.panel->m_cells[19].button->getBounds(), juce::Rectangle<int> (20 + 70, 70 + 53, 55, 41));
    EXPECT_EQ (f.panel->m_cells[0].button->m_dragDescription, "Quick Block");

    f.Offer ({ 70, 42, 58, 37, 118, 66, 45, 62 });
    f.panel->FillBlocks();
    juce::Array<int> order;
    for (auto& e : f.panel->m_blocks)
        order.add (e.effectId);
    ASSERT_EQ (order.size(), 8);
    // Inputs and outputs keep their numbering among themselves; the rest follow their names.
    EXPECT_LT (order.indexOf (37), order.indexOf (42));
    EXPECT_LT (order.indexOf (42), order.indexOf (45));
    for (int i = 1; i < order.size(); ++i)
    {
        const bool io = order[i - 1] <= 45 && order[i] <= 45;
        if (! io)
        {
            EXPECT_LE (Name (order[i - 1]).compareNatural (Name (order[i])), 0) << Name (order[i - 1]) << " " << Name (order[i]);
        }
    }
    for (int k = 0; k < 8; ++k)
    {
        EXPECT_EQ (f.panel->m_cells[(size_t) k].button->GetEffectId(), order[k]);
        EXPECT_EQ (f.panel->m_cells[(size_t) k].button->GetBlockRecord().globalBlock, -1);
    }
    const int firstAmp = GetFirstEffectIdOfType (EffectIdToTypeIndex (58));
    EXPECT_EQ (f.panel->m_cells[(size_t) order.indexOf (58)].button->GetBlockRecord().carried[0], 58 - firstAmp);
    EXPECT_EQ (f.panel->m_cells[8].button->GetEffectId(), 0);
}

TEST (QuickBuildPanel, MoreBlocksThanCellsAndFewerLater)
{
    QuickFixture f;
    f.deviceManager->effectsAvailable.fill (1); // ids 37 to 209: more than 108
    f.panel->FillBlocks();
    EXPECT_GT (f.panel->m_blocks.size(), QuickBuildPanel::cellCount);
    EXPECT_EQ (f.panel->m_cells.back().button->GetEffectId(), f.panel->m_blocks[QuickBuildPanel::cellCount - 1].effectId);
    const auto tenth = f.panel->m_cells[10].button->GetEffectId();

    // Fewer offered later: the cells beyond the last entry keep what they held.
    f.Offer ({ 58, 66 });
    f.panel->FillBlocks();
    EXPECT_EQ (f.panel->m_cells[10].button->GetEffectId(), tenth);
    EXPECT_EQ (f.panel->m_cells[0].button->GetEffectId(), 58);
}

TEST (QuickBuildPanel, APlacedBlockIsDisabledAtTheNextRefresh)
{
    QuickFixture f;
    f.Offer ({ 58, 66, 70 });
    f.panel->FillBlocks();
    f.SetGrid ({ { 5, 66 } });
    auto cellOf = [&] (uint16_t id) -> QuickBuildPanel::Cell& {
        for (auto& c : f.panel->m_cells)
            if (c.effectId == id)
                return c;
        return f.panel->m_cells[0];
    };

    juce::uint32 now = 5000;
    f.panel->Update (now);
    EXPECT_TRUE (cellOf (66).button->isEnabled()) << "hidden: nothing is refreshed";

    f.panel->setVisible (true);
    f.panel->Update (now);
    EXPECT_FALSE (cellOf (66).button->isEnabled());
    EXPECT_TRUE (cellOf (58).button->isEnabled());

    // Moved off the grid: enabled again, but only once the period has passed.
    f.SetGrid ({ { 5, 70 } });
    f.panel->Update (now + 100);
    EXPECT_FALSE (cellOf (66).button->isEnabled());
    f.panel->Update (now + 101);
    EXPECT_TRUE (cellOf (66).button->isEnabled());
    EXPECT_FALSE (cellOf (70).button->isEnabled());

    // The unit's own pool, with an amp and a reverb on the grid.
    QuickFixture pool;
    pool.deviceManager->MarkAllEffectsAvailable();
    pool.panel->FillBlocks();
    pool.SetGrid ({ { 4, 58 }, { 8, 66 } });
    pool.panel->setVisible (true);
    pool.panel->Update (now);
    tk7test::SaveScreenshot (*pool.panel, "quick_build");
}
