/*
 * Turns the skin's page layout elements into records and hands them to the layout manager, which
 * takes ownership. Missing sections or attributes are not errors: they give no records or zero
 * coordinates.
 */
#include "controls/Z7PageLayout.h"

#include "model/LayoutManager.h"
#include "model/LayoutNameTables.h"
#include "skin/OrnUtilities.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"

namespace
{
// The comparison is exact and case-sensitive. A name not in the table gives 0, and the row with id
// -1 ends the search.
int LayoutIdOf (const juce::String& name)
{
    for (const ID_STRING* row = kPageLayoutNames; row->id != -1; ++row)
        if (name == row->text)
            return row->id;
    return 0;
}

juce::Point<int> ReadPosition (const juce::XmlElement& e, const char* name)
{
    if (! SkinAttributes::Has (e, name))
        return {};
    // Only the corner of the parsed rectangle is used; any size in the attribute is ignored.
    const auto r = ParseRectangle (e.getStringAttribute (name));
    return { r.getX(), r.getY() };
}
} // namespace

int LoadPageLayouts (const SkinManager* skin, EffectLayoutManager* layouts)
{
    if (skin == nullptr || layouts == nullptr || skin->GetSkinRoot() == nullptr)
        return 0;
    const auto* section = skin->GetSkinRoot()->getChildByName ("PageLayouts");
    if (section == nullptr)
        return 0;
    int added = 0;
    for (auto* e : section->getChildWithTagNameIterator ("PageLayout"))
    {
        auto layout = std::make_unique<Z7PageLayout>();
        layout->m_layoutId = LayoutIdOf (e->getStringAttribute ("name"));
        if (SkinAttributes::Has (*e, "background"))
            layout->m_background = skin->GetImage (e->getStringAttribute ("background"));
        // A missing or non-numeric attribute reads as 0, because JUCE returns an empty string for
        // it and converts that to 0.
        auto number = [e] (const char* name) { return e->getStringAttribute (name).getIntValue(); };
        layout->m_backgroundX = number ("backgroundX");
        layout->m_backgroundY = number ("backgroundY");
        layout->m_parametersX = number ("parametersX");
        layout->m_parametersY = number ("parametersY");
        layout->m_parametersSpacingX = number ("parametersSpacingX");
        layout->m_parametersSpacingY = number ("parametersSpacingY");
        layout->m_mixerX = number ("mixerX");
        layout->m_mixerY = number ("mixerY");
        layout->m_mixerSpacingX = number ("mixerSpacingX");
        layout->m_mixerSpacingY = number ("mixerSpacingY");
        layout->m_btnBypassPosition = ReadPosition (*e, "btnBypassPosition");
        layout->m_btnIgnoreScenePosition = ReadPosition (*e, "btnIgnoreScenePosition");
        layout->m_btnKillDryPosition = ReadPosition (*e, "btnKillDryPosition");
        // The record is moved away here, so it must be completely filled in before this call and
        // not used after it. Refused records are not counted.
        if (layouts->AddPageLayout (std::move (layout)))
            ++added;
    }
    return added;
}
