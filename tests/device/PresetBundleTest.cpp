/*
 * Fills a bundle with values unlike its defaults, assigns it over one that already holds a cab
 * item, and compares the two. Changing the source afterwards shows whether the items were
 * duplicated or shared. Clear is then expected to bring back the starting values, version 2 among
 * them, and to empty both lists.
 */
#include "device/PresetBundle.h"

#include <gtest/gtest.h>

TEST (PresetBundle, CopiesAreDeepAndClearStartsOver)
{
    PRESET_BUNDLE source;
    EXPECT_EQ (source.version, 2);
    source.version = 3;
    source.deviceId = 17;
    source.presetLocation = 12;
    source.presetName = "Lead";
    source.presetData.append ("\xF0\xF7", 2);
    source.presetSelected = true;
    auto* cab = source.cabItems.add (new BUNDLE_CAB_ITEM());
    cab->name = "Cab";
    cab->bank = -1;
    cab->data.append ("ab", 2);
    cab->selected = true;
    source.namItems.add (new BUNDLE_NAM_ITEM())->slot = 4;

    PRESET_BUNDLE copy;
    copy.cabItems.add (new BUNDLE_CAB_ITEM()); // replaced, not kept
    copy = source;

    ASSERT_EQ (copy.cabItems.size(), 1);
    ASSERT_EQ (copy.namItems.size(), 1);
    // The lists hold pointers, so two different addresses show that the item itself was
    // duplicated.
    EXPECT_NE (copy.cabItems[0], source.cabItems[0]);
    EXPECT_EQ (copy.cabItems[0]->name, "Cab");
    EXPECT_EQ (copy.cabItems[0]->bank, -1);
    EXPECT_TRUE (copy.cabItems[0]->selected);
    EXPECT_EQ (copy.cabItems[0]->data, cab->data);
    EXPECT_EQ (copy.namItems[0]->slot, 4);
    EXPECT_EQ (copy.version, 3);
    EXPECT_EQ (copy.presetData, source.presetData);
    EXPECT_TRUE (copy.presetSelected);

    source.cabItems[0]->name = "changed";
    EXPECT_EQ (copy.cabItems[0]->name, "Cab");

    const auto& alias = copy;
    // An assignment that emptied the target's lists before reading the source would leave no cab
    // item here.
    copy = alias; // assigning a bundle to itself keeps everything
    EXPECT_EQ (copy.cabItems.size(), 1);

    copy.Clear();
    EXPECT_EQ (copy.version, 2);
    EXPECT_EQ (copy.deviceId, 0);
    EXPECT_EQ (copy.presetLocation, 0);
    EXPECT_TRUE (copy.presetName.isEmpty());
    EXPECT_EQ (copy.presetData.getSize(), 0u);
    EXPECT_FALSE (copy.presetSelected);
    EXPECT_TRUE (copy.cabItems.isEmpty() && copy.namItems.isEmpty());
}
