// Pictures of the picker in the editor's skin: the simulated unit's presets in
// banks with stripes, a colour-marked cab list, the other two sections, and a
// row of drop-downs.
#include "PickerTestSupport.h"

#include "controls/widgets/Z7DropDownCtrl.h"
#include "device/CabBanks.h"
#include "sim/SimulatedUnit.h"
#include "skin/ResourceArchive.h"
#include "support/Screenshot.h"

using namespace pickertest;

namespace
{
// Member order matters when this goes away: the depot, settings and skin are destroyed before the
// archive they were loaded from. The tests assert that loaded is empty, which is how LoadSkin
// reports success.
struct EditorSkin
{
    EditorSkin()
    {
        archive = ResourceArchive::OpenEditorArchive();
        if (archive != nullptr)
            loaded = ResourceArchive::LoadSkin (&skin, *archive);
        // Runs after the skin is loaded because the menu section comes from it. The same call is
        // handed the colour assignments of the settings, so the marks made below can be drawn.
        if (auto* menu = skin.FindSection ("ColorFilterMenu"))
            depot.ReadColorFilterMenu (skin, *menu, &config.m_colorAssignments);
    }
    std::unique_ptr<juce::ZipFile> archive;
    // Starts non-empty so that an archive that did not open also fails the tests' isEmpty check.
    juce::String loaded { "not loaded" };
    SkinManager skin;
    TK7GlobalConfiguration config;
    TK7ImageDepot depot;
};

// Takes names from the unit and uses the index as the id, so the id 6 given to ShowItems means the
// seventh item. The index is not checked here: count must stay within the unit's preset names.
std::vector<SLC_ITEM> UnitPresets (tk7sim::SimulatedUnit& unit, int count)
{
    std::vector<SLC_ITEM> items;
    for (int i = 0; i < count; ++i)
    {
        SLC_ITEM item;
        item.numberText = juce::String::formatted ("%03d  ", i);
        // The callback returns a String by value, so no reference into the unit's state outlives
        // the WithState call.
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
    // Set before the picker is shown: with 4 per bank, cells 0 to 3 get a stripe, 4 to 7 none, 8
    // to 11 a stripe again.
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
        // Runs the deferred refill now; without it the list would still be empty when the cells
        // are read and the picture is taken.
        picker.handleAsyncUpdate();
        ASSERT_NE (picker.m_list, nullptr);
        EXPECT_TRUE (picker.m_list->GetCell (0)->m_item.useStripe);
        EXPECT_FALSE (picker.m_list->GetCell (4)->m_item.useStripe);
        // The list itself is left out; the other visible children must lie inside the dialog
        // rectangle.
        for (auto* child : picker.getChildren())
            if (child->isVisible() && child != picker.m_list.get())
            {
                EXPECT_TRUE (picker.m_dlgBounds.contains (child->getBounds())) << child->getTitle() << " " << child->getName();
            }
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
            // Every seventh entry is empty (i = 6, 13, 20); the others alternate in size, so i = 9
            // gives "Cab 10 4x12".
            item.name = i % 7 == 6 ? juce::String ("<EMPTY>") : "Cab " + juce::String (i + 1) + (i % 3 == 0 ? " 4x12" : " 2x12");
            item.id = CabIdOf (2, i);
            item.description = i % 2 == 0 ? "Standard" : "Finepoint";
            item.showDescription = true;
            cabs.push_back (item);
        }
        // Marks are kept by name, not by id. None of these indexes falls on an "<EMPTY>" entry,
        // whose mark would be shared by all entries of that name.
        for (int i : { 1, 4, 9 })
            e.config.m_colorAssignments.AddName (11, cabs[(size_t) i].name, (juce::int32) 0xFF611215);
        e.config.m_colorAssignments.AddName (11, cabs[12].name, (juce::int32) 0xFF0E3565);
        picker.ShowItems (nullptr, listtest::Ptrs (cabs), {}, CabIdOf (2, 4), false, {});
        picker.SetSearchPlaceholder ("Search cabs");
        picker.ShowManageButton (true);
        // The list number has to be the 11 used with AddName, or the marks would not be found.
        picker.SetColorAssignMode (true, 11);
        picker.handleAsyncUpdate();
        EXPECT_TRUE (picker.m_list->GetCell (1)->m_item.useBackgroundColour);
        // The current cab is index 4, which is even, so its description is "Standard".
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

TEST (PickerGallery, APageOfDropDowns)
{
    EditorSkin e;
    ASSERT_TRUE (e.loaded.isEmpty()) << e.loaded;
    auto* generic = e.skin.FindSection ("GenericControls");
    ASSERT_NE (generic, nullptr);

    juce::Component page;
    // Six columns of 85 and two rows of 180 with a margin of 10 all round: 530 by 380.
    page.setSize (85 * 6 + 20, 180 * 2 + 20);
    std::vector<std::unique_ptr<Z7DropDownCtrl>> controls;
    const char* const kinds[] = { "dropdown1", "dropdown1LFO", "dropdown1Tight", "dropdown1p5", "dropdownCompact",
                                  "dropdownNoLabel", "dropdownLeftLabel", "dropdownThin1Line" };
    int slot = 0;
    for (auto* kind : kinds)
    {
        const juce::XmlElement* element = nullptr;
        // There is no break, so the last direct child with the name would win if the skin had it
        // twice.
        for (auto* child : generic->getChildWithTagNameIterator ("Widget"))
            if (child->getStringAttribute ("name") == kind)
                element = child;
        ASSERT_NE (element, nullptr) << kind;
        DROPDOWN_PROPERTIES style;
        DropDownCtrl::ReadProperties (&e.skin, element, &style);
        auto dd = Z7DropDownCtrl::Create (style);
        dd->SetParamName (juce::String (kind).startsWith ("dropdown1LFO") ? "LFO Type" : "Mode");
        juce::StringArray texts { "Sine", "Triangle", "Square", "Saw Up", "Saw Down", "Random" };
        // slot % 6 stays within the six texts. It is read before the row wrap below, so a control
        // moved to the next row keeps the choice of its former slot.
        dd->SetPickerItems (nullptr, {}, texts, { 0, 1, 2, 3, 4, 5 }, {}, slot % 6);
        dd->m_hasModifier = slot == 0;
        // Compares the column plus the columns needed with six. At slot 5 a width of 100 needs
        // (100 + 84) / 85 = 2 columns, 5 + 2 > 6, so slot becomes 6, the start of the second row.
        if (slot % 6 + (dd->getWidth() + 84) / 85 > 6)
            slot += 6 - slot % 6; // a wide one starts the next row
        const int x = 10 + (slot % 6) * 85, y = 10 + (slot / 6) * 180;
        dd->setTopLeftPosition (x, y);
        page.addAndMakeVisible (*dd);
        EXPECT_LE (dd->getRight(), page.getWidth()) << kind;
        if (juce::String (kind) == "dropdown1LFO")
        {
            EXPECT_NE (dd->m_labelImage->m_backgroundDrawable, nullptr) << "the wave of the selected type";
        }
        // The page does not own its children; this vector does. It is declared after the page, so
        // the controls are destroyed first and take themselves off the page.
        controls.push_back (std::move (dd));
        // Rounds the width up to whole columns: 85 takes one, 86 takes two. dd is empty after the
        // move, hence controls.back().
        slot += (controls.back()->getWidth() + 84) / 85;
    }
    EXPECT_EQ (controls[0]->m_modifierMark.bounds.getPosition(), juce::Point<float> (38.5f, 78.0f));
    tk7test::SaveScreenshot (page, "dropdown_page", 2.0f);
}
