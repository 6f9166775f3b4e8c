#pragma once
// The family's page geometry: the model's PageLayout plus the places of the
// bypass, ignore-scene and kill-dry buttons, read from the skin's
// "PageLayouts" section.
#include "model/LayoutRecords.h"

class SkinManager;
class EffectLayoutManager;

class Z7PageLayout : public PageLayout
{
public:
    ~Z7PageLayout() override = default;

    juce::Point<int> m_btnBypassPosition;
    juce::Point<int> m_btnIgnoreScenePosition;
    juce::Point<int> m_btnKillDryPosition;
};

/** Reads every "PageLayout" child of the skin's "PageLayouts" section into the
    layout manager's list; the first record of a layout id wins. Returns the
    number of records added. */
int LoadPageLayouts (const SkinManager* skin, EffectLayoutManager* layouts);
