#include "model/LayoutManagerTK7.h"

#include "model/EffectTypes.h"
#include "model/LayoutNameTables.h"
#include "model/LayoutXmlHelpers.h"
#include "model/ParamNameTables.h"
#include "skin/SkinParsers.h"

using namespace LayoutXml;

const PARAM_NAME_TABLE* FindParamNameTable (int32_t type)
{
    for (auto* table = kParamNameTables; table->type != -1; ++table)
        if (table->type == type)
            return table;

    return nullptr;
}

int32_t TK7EffectLayoutManager::GetEffectType (uint16_t effectId) const
{
    return EffectIdToTypeIndex (effectId);
}

int32_t TK7EffectLayoutManager::LookupParamId (int32_t type, const juce::String& parameterName) const
{
    if (type == 4 || type == 6 || type == 27)
        return -1;

    auto* table = FindParamNameTable (type);
    if (table == nullptr)
        return kAnyParamId;

    return FindIdByName (table->rows, parameterName);
}

std::unique_ptr<EditorControl> TK7EffectLayoutManager::CreateEditorControl (int32_t type, const juce::XmlElement* element) const
{
    if (element == nullptr)
        return nullptr;

    auto control = std::make_unique<Z7EditorControl>();
    auto& e = *element;

    auto text = [&e] (const char* name) { return e.getStringAttribute (name); };
    auto lookUp = [this, &type] (const juce::String& name, bool& flag, uint16_t& id)
    {
        auto found = LookupParamId (type, name);
        if (found != -1)
        {
            flag = true;
            id = (uint16_t) found;
        }
    };

    control->m_label = text ("name");
    control->m_longLabel = text ("nameLong");

    auto controlType = FindIdByName (kControlTypeNames, text ("type"));
    bool typeKnown = controlType != -1;
    if (typeKnown)
        control->m_controlType = controlType;

    if (e.hasAttribute ("effectName"))
    {
        auto id = FindIdByName (kEffectIdNames, text ("effectName"));
        if (id != -1)
        {
            control->m_hasEffectId = true;
            control->m_effectId = (uint16_t) id;
            type = GetEffectType ((uint16_t) id);   // every name below resolves in that block's table
        }
    }

    if (e.hasAttribute ("parameterName"))
        lookUp (text ("parameterName"), control->m_hasParameter, control->m_parameterId);

    if (e.hasAttribute ("parameterOffset"))
    {
        auto offset = ReadInt (text ("parameterOffset"));
        if (offset >= 0)
            control->m_parameterOffset = (int16_t) offset;
    }

    if (e.hasAttribute ("secondaryParameterName"))
        lookUp (text ("secondaryParameterName"), control->m_hasSecondaryParam, control->m_secondaryParamId);

    if (e.hasAttribute ("modifierName"))
        lookUp (text ("modifierName"), control->m_hasModifierParam, control->m_modifierParamId);

    auto direction = text ("knobDirection");
    if (direction.equalsIgnoreCase ("reverse"))
        control->m_knobDirection = Z7EditorControl::kKnobReverse;
    else if (direction.equalsIgnoreCase ("bipolar"))
        control->m_knobDirection = Z7EditorControl::kKnobBipolar;

    bool keep = IsParameterFreeControlType (control->m_controlType) || (typeKnown && control->m_hasParameter);

    if (e.hasAttribute ("offsetX"))
    {
        control->m_hasOffsetX = true;
        control->m_offsetX = ReadInt (text ("offsetX"));
    }

    if (e.hasAttribute ("offsetY"))
    {
        control->m_hasOffsetY = true;
        control->m_offsetY = ReadInt (text ("offsetY"));
    }

    if (e.hasAttribute ("positionExact"))
    {
        auto position = ParseRectangle (text ("positionExact"));
        control->m_hasExactPosition = true;
        control->m_exactX = position.getX();
        control->m_exactY = position.getY();
    }

    ReadFirmwareBounds (e, *control);

    if (e.hasAttribute ("col"))
        control->m_column = ReadInt (text ("col"));

    ReadControllingParam (e, [this, &type] (const juce::String& name) { return LookupParamId (type, name); }, *control);

    for (auto& name : SplitList (text ("lock"), ","))
    {
        auto id = LookupParamId (type, name);
        if (id != -1)
            control->m_lockParamIds.push_back ((int16_t) id);
    }

    for (auto index : ReadNumberList (text ("graphIndex")))
        control->m_graphIndices.push_back (index);

    control->m_graphOScope = ReadYesNo (text ("graphOScope"));

    if (e.hasAttribute ("graphMarkerX"))
    {
        auto id = LookupParamId (type, text ("graphMarkerX"));
        if (id != -1)
            control->m_graphMarkerX = (int16_t) id;
    }

    if (e.hasAttribute ("graphMarkerY"))
    {
        auto id = LookupParamId (type, text ("graphMarkerY"));
        if (id != -1)
            control->m_graphMarkerY = (int16_t) id;
    }

    control->m_minDb = (float) text ("min_dB").getDoubleValue();
    control->m_maxDb = (float) text ("max_dB").getDoubleValue();

    control->m_useMarker = ReadYesNo (text ("useMarker"));
    if (e.hasAttribute ("markerColor"))
        control->m_markerColour = ColourFromSkinName (text ("markerColor")).getARGB();

    control->m_sectionLabelColumns = ReadInt (text ("sectionLabel_col_count"));
    control->m_sectionLabelPixels = ReadInt (text ("sectionLabel_pixel_count"));
    control->m_separatorHeight = ReadInt (text ("seperator_height"));

    control->m_disabledText = text ("disabledText");

    control->m_dynamicParamInfo = ReadYesNo (text ("dynamicParamInfo"));
    if (ReadYesNo (text ("dynamicParamId")))
    {
        control->m_hasOffsetParam = true;
        control->m_offsetParamId = (uint16_t) (control->m_parameterOffset + control->m_parameterId);
    }

    if (e.hasAttribute ("ctrl_label_color"))
    {
        control->m_hasLabelColour = true;
        control->m_labelColour = ColourFromSkinName (text ("ctrl_label_color")).getARGB();
    }

    control->m_attributedText = text ("attributedText");
    control->m_attributedWidth = ReadInt (text ("attributedWidth"));
    control->m_attributedHeight = ReadInt (text ("attributedHeight"));

    if (e.hasAttribute ("message"))
        control->m_messageId = FindIdByName (kControlMessageNames, text ("message"));

    if (! keep)
        return nullptr;

    return control;
}
