// The pickers' texts stand out from every fill they are drawn on: numbers and
// names on the list, on the selected row with and without the keyboard focus,
// and the number of an item on each colour mark a player can assign.
#include "skin/ResourceArchive.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"

#include <gtest/gtest.h>

namespace
{
double Luminance (juce::Colour c)
{
    auto channel = [] (juce::uint8 v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow ((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel (c.getRed()) + 0.7152 * channel (c.getGreen()) + 0.0722 * channel (c.getBlue());
}

/** The contrast ratio of two opaque colours, 1 (none) to 21. */
double Contrast (juce::Colour a, juce::Colour b)
{
    const double la = Luminance (a), lb = Luminance (b);
    return (std::max (la, lb) + 0.05) / (std::min (la, lb) + 0.05);
}
} // namespace

TEST (PickerColours, TextsStandOutFromEveryFillTheyAreDrawnOn)
{
    TK7SkinManager skin;
    auto archive = ResourceArchive::OpenEditorArchive();
    ASSERT_NE (archive, nullptr);
    ASSERT_EQ (ResourceArchive::LoadSkin (&skin, *archive), "");
    const auto* menu = skin.FindSection ("ColorFilterMenu");
    ASSERT_NE (menu, nullptr);
    constexpr double legible = 3.0;

    for (const char* section : { "PickerWindow", "PickerWindowKorChange", "SetListSongsPicker" })
    {
        const auto* s = skin.FindSection (section);
        ASSERT_NE (s, nullptr) << section;
        auto colour = [&] (const char* name) { return ColourFromSkinName (s->getStringAttribute (name)); };
        struct Pair
        {
            const char* text;
            const char* fill;
        };
        for (auto p : { Pair { "numbersColor", "viewportColor" }, Pair { "namesColor", "viewportColor" },
                        Pair { "numbersColor", "selectionColor" }, Pair { "namesColorSelected", "selectionColor" },
                        Pair { "numbersColor", "selectionColorUnfocused" }, Pair { "namesColor", "selectionColorUnfocused" } })
            EXPECT_GE (Contrast (colour (p.text), colour (p.fill)), legible) << section << ": " << p.text << " on " << p.fill;

        for (auto* mark : menu->getChildWithTagNameIterator ("Widget"))
        {
            const auto fill = ColourFromSkinName (mark->getStringAttribute ("color"));
            if (fill.getAlpha() == 0)
                continue; // "None" marks nothing
            EXPECT_GE (Contrast (colour ("assignedNumberColor"), fill), legible)
                << section << ": a number on the " << mark->getStringAttribute ("name") << " mark";
        }
    }
}
