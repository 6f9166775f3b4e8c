// Pictures of the picker in the editor's skin: the simulated unit's presets in
// banks with stripes, a colour-marked cab list, the other two sections, and a
// row of drop-downs.
#include "PickerTestSupport.h"

#include "controls/widgets/Z7DropDownCtrl.h"
#include "sim/SimulatedUnit.h"
#include "skin/ResourceArchive.h"
#include "support/Screenshot.h"

using namespace pickertest;

namespace
{
struct EditorSkin
{
    EditorSkin()
    {
        archive = ResourceArchive::OpenEditorArchive();
        if (archive != nullptr)
            loaded = ResourceArchive::LoadSkin (&skin, *archive);
        if (auto* menu = skin.FindSection ("ColorFilterMenu"))
            depot.ReadColorFilterMenu (skin, *menu, &config.m_colorAssignments);
    }
    std::unique_ptr<juce::ZipFile> archive;
    juce::String loaded { "not loaded" };
    SkinManager skin;
    TK7GlobalConfiguration config;
    TK7ImageDepot depot;
};

std::vector<SLC_ITEM> UnitPresets (tk7sim::SimulatedUnit& unit, int count)
{
    std::vector<SLC_ITEM> items;
    for (int i = 0; i < count; ++i)
    {
        SLC_ITEM item;
        item.numberText = juce::String::formatted ("%03d  ", i);
        item.name = unit.WithState ([i] (tk7sim::UnitState& s) { return juce::String (s.presetNames[(size_t) i]); });
        item.id = i;
        items.push_back (item);
    }
    return items;
}
} // namespace

TEST (PickerGallery, EverySectionFilled)
{
    EditorSkin e;
    ASSERT_TRUE (e.loaded.isEmpty()) << e.loaded;
    tk7sim::SimulatedUnit unit;
    e.config.m_footControllerBankSize = 4;
    e.config.m_presetNumberOffset = 0;
    e.config.m_defaultAllBanks = true;

    // The preset picker: 512 presets in four banks, PB Banks on.
    {
        PickerWindow picker (1280, 932, "PickerWindow", &e.skin, &e.config, &e.depot);
        auto items = UnitPresets (unit, 512);
        items[3].name = "<EMPTY>";
        const auto banks = Banks ({ { "Bank A", 128 }, { "Bank B", 128 }, { "Bank C", 128 }, { "Bank D", 128 } });
        picker.ShowItems (nullptr, listtest::Ptrs (items), banks, 6, true, {});
        picker.ShowSortAlphaButton (true, false);
        picker.ShowPbBankButton (true, true);
        picker.handleAsyncUpdate();
        ASSERT_NE (picker.m_list, nullptr);
        EXPECT_TRUE (picker.m_list->GetCell (0)->m_item.useStripe);
        EXPECT_FALSE (picker.m_list->GetCell (4)->m_item.useStripe);
        for (auto* child : picker.getChildren())
            if (child->isVisible() && child != picker.m_list.get())
                EXPECT_TRUE (picker.m_dlgBounds.contains (child->getBounds())) << child->getTitle() << " " << child->getName();
        tk7test::SaveScreenshot (picker, "picker_presets");
    }

    // The cab picker, colour-marked, with a description per cab.
    {
        PickerWindow picker (1280, 932, "PickerWindow", &e.skin, &e.config, &e.depot);
        std::vector<SLC_ITEM> cabs;
        for (int i = 0; i < 60; ++i)
        {
            SLC_ITEM item;
            item.numberText = juce::String::formatted ("%03d  ", i + 1);
            item.name = i % 7 == 6 ? juce::String ("<EMPTY>") : "Cab " + juce::String (i + 1) + (i % 3 == 0 ? " 4x12" : " 2x12");
            item.id = 2 * 1024 + i;
            item.description = i % 2 == 0 ? "Standard" : "Finepoint";
            item.showDescription = true;
            cabs.push_back (item);
        }
        for (int i : { 1, 4, 9 })
            e.config.m_colorAssignments.AddName (11, cabs[(size_t) i].name, (juce::int32) 0xFF611215);
        e.config.m_colorAssignments.AddName (11, cabs[12].name, (juce::int32) 0xFF0E3565);
        picker.ShowItems (nullptr, listtest::Ptrs (cabs), {}, 2 * 1024 + 4, false, {});
        picker.SetSearchPlaceholder ("Search cabs");
        picker.ShowManageButton (true);
        picker.SetColorAssignMode (true, 11);
        picker.handleAsyncUpdate();
        EXPECT_TRUE (picker.m_list->GetCell (1)->m_item.useBackgroundColour);
        EXPECT_EQ (picker.m_status->m_rightText, "Standard");
        tk7test::SaveScreenshot (picker, "picker_cabs");
    }

    for (auto* name : { "PickerWindowKorChange", "SetListSongsPicker" })
    {
        PickerWindow picker (1280, 932, name, &e.skin, &e.config, &e.depot);
        ASSERT_NE (picker.m_list, nullptr) << name;
        auto items = UnitPresets (unit, 128);
        picker.ShowItems (nullptr, listtest::Ptrs (items), {}, 0, false, {});
        picker.ShowTitle (true, "Choose a preset");
        picker.handleAsyncUpdate();
        tk7test::SaveScreenshot (picker, juce::String ("picker_") + name);
    }
}
