/*
 * Turns raw parameter and modifier ids into readable text, using the labels of the editor layouts.
 * GetParamDisplayName picks the layout variant named after the block's current model, then takes
 * the label of the first matching control on a page valid for the stored firmware.
 * GetModifierLabel reads the modifier's own parameters and asks GetParamDisplayName for the name
 * of its target. A parameter that can't be named leaves the output string unchanged, so an empty
 * string passed in stays empty.
 */
#include "model/LayoutDisplayNames.h"

#include "model/EffectTypes.h"

namespace
{
int32_t TypeOfEffect (uint16_t effectId)
{
    return EffectIdToTypeIndex (effectId);
}

/** The parameter whose value names the variant of a block, -1 when its type has none.
    The delay's model list is not what its layouts are named after: its type list is. */
int32_t VariantParameter (int32_t type)
{
    if (type == 13)
        return 7;

    auto* info = GetEffectTypeInfo (type);
    return info != nullptr ? info->typeParam : -1;
}

// The page's own controls win over the parameter rows, and those over the mixer rows. A control
// tied to another effect counts only when that effect has the same block type, because parameter
// ids are counted per type.
const EditorControl* FindLabelledControl (const EffectPage& page, uint16_t paramId, int32_t blockType)
{
    for (auto* list : { &page.m_pageControls, &page.m_parameterControls, &page.m_mixerControls })
        for (auto& control : *list)
            if (control->m_hasParameter && control->m_parameterId == paramId
                && (! control->m_hasEffectId || TypeOfEffect (control->m_effectId) == blockType))
                return control.get();

    return nullptr;
}
} // namespace

void EffectManager::GetParamDisplayName (uint16_t effectId, uint16_t paramId, bool useLongLabel,
                                         EffectLayoutManager* layouts, juce::String& out)
{
    if (effectId == 2 && paramId >= 38 && paramId <= 69)
    {
        // Needs no layout: parameter 38 gives "Sequencer 1" and 69 gives "Sequencer 32".
        out = "Sequencer " + juce::String (paramId - 37);
        return;
    }

    auto blockType = TypeOfEffect (effectId);

    juce::String variantName;
    if (effectId >= 1 && effectId <= 1023)
    {
        auto typeParam = VariantParameter (blockType);
        PARAM_VALUE value;
        if (typeParam >= 0 && GetParamValue (effectId, (uint16_t) typeParam, 0, value))
            variantName = value.displayText;
    }

    if (layouts == nullptr)
        return;

    auto* layout = layouts->GetEffectLayout (layouts->GetEffectType (effectId));
    if (layout == nullptr)
        return;

    auto* variant = EffectLayoutManager::FindVariant (*layout, variantName);
    // A display text that matches no variant falls back to the layout's first variant, which an
    // empty name selects.
    if (variant == nullptr)
        variant = EffectLayoutManager::FindVariant (*layout, {});
    if (variant == nullptr)
        return;

    // The stored firmware as it came with the definitions, beta bit included.
    for (auto& page : variant->m_pages)
    {
        if (! page->IsValidFor (GetFirmwareMajor(), GetFirmwareMinor()))
            continue;

        if (auto* control = FindLabelledControl (*page, paramId, blockType))
        {
            auto name = useLongLabel && control->m_longLabel.isNotEmpty() ? control->m_longLabel : control->m_label;
            out = name.replaceCharacter ('\n', ' ');
            return;
        }
    }
}

bool EffectManager::GetModifierLabel (uint16_t modifierId, EffectLayoutManager* layouts, juce::String& out)
{
    // At least two digits, counted from modifier id 2: id 2 reads "00" and id 13 reads "11".
    auto label = juce::String::formatted ("%0.2d", (int) modifierId - 2);
    juce::String source ("Not Used"), effectName, paramName;

    PARAM_VALUE sourceValue;
    // Value 0 of parameter 0 means no source, and the target is then not read.
    if (GetParamValue (modifierId, 0, 0, sourceValue) && sourceValue.valueIndex != 0)
    {
        juce::String name;
        if (auto* definition = FindParamDefinition (modifierId, 0))
            if (definition->GetValueName (sourceValue.valueIndex, name))
                source = name;

        // Parameter 8 holds the target's effect id and parameter 9 the parameter id within that
        // effect.
        PARAM_VALUE target;
        if (GetParamValue (modifierId, 8, 0, target))
        {
            auto targetEffect = target.valueIndex;
            GetEffectInstanceName (targetEffect, effectName);

            PARAM_VALUE targetParam;
            if (GetParamValue (modifierId, 9, 0, targetParam))
                GetParamDisplayName ((uint16_t) targetEffect, (uint16_t) targetParam.valueIndex, false, layouts, paramName);
        }
    }

    out = label + " : " + source;
    if (effectName.isNotEmpty())
        out << " : " << effectName;
    if (paramName.isNotEmpty())
        out << " (" << paramName << ")";
    return true;
}
