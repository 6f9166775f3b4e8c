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
} // namespace

TEST (QuickBuildPanel, OffersInputsAndOutputsFirstByNumberThenTheBlocksByName)
{
    QuickFixture f;
    EXPECT_EQ (f.panel->getBounds(), juce::Rectangle<int> (0, 522, 1280, 410));
    EXPECT_EQ (f.panel->m_cells[19].button->getBounds(), juce::Rectangle<int> (20 + 70, 70 + 53, 55, 41));
    EXPECT_EQ (f.panel->m_cells[0].button->m_dragDescription, "Quick Block");

    f.Offer ({ 70, 42, 58, 37, 118, 66, 45, 62 });
    f.panel->FillBlocks();
    // Inputs and outputs first, by number; then Amp, Cab, Delay 1, Drive 1, Reverb.
    const std::vector<int> order { 37, 42, 45, 58, 62, 70, 118, 66 };
    ASSERT_EQ (f.panel->m_blocks.size(), order.size());
    for (size_t k = 0; k < order.size(); ++k)
    {
        EXPECT_EQ (f.panel->m_blocks[k].effectId, order[k]) << k;
        EXPECT_EQ (f.panel->m_cells[k].button->GetEffectId(), order[k]) << k;
        EXPECT_EQ (f.panel->m_cells[k].button->GetBlockRecord().globalBlock, -1);
    }
    const int firstAmp = GetFirstEffectIdOfType (EffectIdToTypeIndex (58));
    EXPECT_EQ (f.panel->m_cells[3].button->GetBlockRecord().carried[0], 58 - firstAmp);
    EXPECT_EQ (f.panel->m_cells[8].button->GetEffectId(), 0);
}

TEST (QuickBuildPanel, MoreBlocksThanCellsAndFewerLater)
{
    QuickFixture f;
    f.deviceManager->effectsAvailable.fill (1); // ids 37 to 209: more than 108
    f.panel->FillBlocks();
    EXPECT_GT ((int) f.panel->m_blocks.size(), QuickBuildPanel::cellCount);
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
