/*
 * Turns one control element of a layout file into a Z7EditorControl and finds the parameter id a
 * name has for an effect type. CreateEditorControl runs a ControlReader over the element in a
 * fixed order: ReadParameters may switch the reader to another block's type, so the linked
 * parameters and the dynamic id are read after it. Parameter names go through LookupParamId, which
 * picks the type's table and searches it with FindIdByName; -1 means not found. Whether the
 * control is kept is settled midway, from its control type and whether its parameter was found.
 */
#include "model/LayoutManagerTK7.h"

#include "model/EffectTypes.h"
#include "model/LayoutNameTables.h"
#include "model/LayoutXmlHelpers.h"
#include "model/ParamNameTables.h"
#include "skin/SkinParsers.h"

using namespace LayoutXml;

// Scans up to the end row, whose type is -1, so asking for type -1 gives null just like a type
// that has no table.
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
    // Answered before the table search: if one of these types had no table, it would otherwise get
    // kAnyParamId and every name would count as found.
    if (type == 4 || type == 6 || type == 27)
        return -1;

    auto* table = FindParamNameTable (type);
    if (table == nullptr)
        return kAnyParamId;

    return FindIdByName (table->rows, parameterName);
}

namespace
{
/** Reads one control element's attributes into its control; parameter names
    resolve in the table of `type`, the block an "effectName" names if any. */
struct ControlReader
{
    // CreateEditorControl fills these four by position, so their order must match its braces. The
    // element and control must outlive the reader; type is a copy, so switching it affects this
    // one control only.
    const TK7EffectLayoutManager& layouts;
    const juce::XmlElement& e;
    Z7EditorControl& control;
    int32_t type;

    juce::String Text (const char* name) const { return e.getStringAttribute (name); }
    int32_t Lookup (const juce::String& name) const { return layouts.LookupParamId (type, name); }

    // Leaves flag and id untouched when the name is not found. For a type without a table the
    // lookup gives 666, which is not -1, so the flag is set and the id becomes 666.
    void LookUp (const juce::String& name, bool& flag, uint16_t& id) const
    {
        auto found = Lookup (name);
        if (found != -1)
        {
            flag = true;
            id = (uint16_t) found;
        }
    }

    /** The labels and the control type; false when the type is unknown. */
    bool ReadLabelsAndType()
    {
        control.m_label = Text ("name");
        control.m_longLabel = Text ("nameLong");

        auto controlType = FindIdByName (kControlTypeNames, Text ("type"));
        if (controlType == -1)
            return false;
        control.m_controlType = controlType;
        return true;
    }

    void ReadParameters()
    {
        if (e.hasAttribute ("effectName"))
        {
            auto id = FindIdByName (kEffectIdNames, Text ("effectName"));
            // An unknown effect name keeps the type passed in. Id 0 is a real row (ID_NULL), so
            // the test is against -1 and not against zero.
            if (id != -1)
            {
                control.m_hasEffectId = true;
                control.m_effectId = (uint16_t) id;
                type = layouts.GetEffectType ((uint16_t) id);   // every name below resolves in that block's table
            }
        }

        if (e.hasAttribute ("parameterName"))
            LookUp (Text ("parameterName"), control.m_hasParameter, control.m_parameterId);

        if (e.hasAttribute ("parameterOffset"))
        {
            // A negative offset is ignored and the field keeps the value it had.
            auto offset = ReadInt (Text ("parameterOffset"));
            if (offset >= 0)
                control.m_parameterOffset = (int16_t) offset;
        }

        if (e.hasAttribute ("secondaryParameterName"))
            LookUp (Text ("secondaryParameterName"), control.m_hasSecondaryParam, control.m_secondaryParamId);

        if (e.hasAttribute ("modifierName"))
            LookUp (Text ("modifierName"), control.m_hasModifierParam, control.m_modifierParamId);

        // Text other than these two words leaves the direction as the control was constructed.
        auto direction = Text ("knobDirection");
        if (direction.equalsIgnoreCase ("reverse"))
            control.m_knobDirection = Z7EditorControl::kKnobReverse;
        else if (direction.equalsIgnoreCase ("bipolar"))
            control.m_knobDirection = Z7EditorControl::kKnobBipolar;
    }

    void ReadPlacement()
    {
        // The flag tells an offset of 0 from a missing attribute, which the number alone could
        // not.
        if (e.hasAttribute ("offsetX"))
        {
            control.m_hasOffsetX = true;
            control.m_offsetX = ReadInt (Text ("offsetX"));
        }

        if (e.hasAttribute ("offsetY"))
        {
            control.m_hasOffsetY = true;
            control.m_offsetY = ReadInt (Text ("offsetY"));
        }

        if (e.hasAttribute ("positionExact"))
        {
            auto position = ParseRectangle (Text ("positionExact"));
            control.m_hasExactPosition = true;
            control.m_exactX = position.getX();
            control.m_exactY = position.getY();
        }

        ReadFirmwareBounds (e, control);

        if (e.hasAttribute ("col"))
            control.m_column = ReadInt (Text ("col"));
    }

    /** The parameters that show, lock or mark this control. */
    void ReadLinkedParameters()
    {
        ReadControllingParam (e, [this] (const juce::String& name) { return Lookup (name); }, control);

        // Names that are not found are left out, so the list can be shorter than the text.
        for (auto& name : SplitList (Text ("lock"), ","))
        {
            auto id = Lookup (name);
            if (id != -1)
                control.m_lockParamIds.push_back ((int16_t) id);
        }

        for (auto index : ReadNumberList (Text ("graphIndex")))
            control.m_graphIndices.push_back (index);

        control.m_graphOScope = ReadYesNo (Text ("graphOScope"));

        if (e.hasAttribute ("graphMarkerX"))
        {
            auto id = Lookup (Text ("graphMarkerX"));
            if (id != -1)
                control.m_graphMarkerX = (int16_t) id;
        }

        if (e.hasAttribute ("graphMarkerY"))
        {
            auto id = Lookup (Text ("graphMarkerY"));
            if (id != -1)
                control.m_graphMarkerY = (int16_t) id;
        }
    }

    void ReadLook()
    {
        control.m_minDb = (float) Text ("min_dB").getDoubleValue();
        control.m_maxDb = (float) Text ("max_dB").getDoubleValue();

        control.m_useMarker = ReadYesNo (Text ("useMarker"));
        if (e.hasAttribute ("markerColor"))
            control.m_markerColour = ColourFromSkinName (Text ("markerColor")).getARGB();

        control.m_sectionLabelColumns = ReadInt (Text ("sectionLabel_col_count"));
        control.m_sectionLabelPixels = ReadInt (Text ("sectionLabel_pixel_count"));
        control.m_separatorHeight = ReadInt (Text ("seperator_height"));

        control.m_disabledText = Text ("disabledText");

        control.m_dynamicParamInfo = ReadYesNo (Text ("dynamicParamInfo"));
        // Needs the id and offset that ReadParameters stored: id 40 with offset 3 gives 43.
        if (ReadYesNo (Text ("dynamicParamId")))
        {
            control.m_hasOffsetParam = true;
            control.m_offsetParamId = (uint16_t) (control.m_parameterOffset + control.m_parameterId);
        }

        if (e.hasAttribute ("ctrl_label_color"))
        {
            control.m_hasLabelColour = true;
            control.m_labelColour = ColourFromSkinName (Text ("ctrl_label_color")).getARGB();
        }

        control.m_attributedText = Text ("attributedText");
        control.m_attributedWidth = ReadInt (Text ("attributedWidth"));
        control.m_attributedHeight = ReadInt (Text ("attributedHeight"));

        // A message name that is not in the table stores -1.
        if (e.hasAttribute ("message"))
            control.m_messageId = FindIdByName (kControlMessageNames, Text ("message"));
    }
};
} // namespace

std::unique_ptr<EditorControl> TK7EffectLayoutManager::CreateEditorControl (int32_t type, const juce::XmlElement* element) const
{
    if (element == nullptr)
        return nullptr;

    auto control = std::make_unique<Z7EditorControl>();
    ControlReader reader { *this, *element, *control, type };
    const bool typeKnown = reader.ReadLabelsAndType();
    reader.ReadParameters();
    // Can only be settled after ReadParameters, which sets m_hasParameter. A knob (type 2) whose
    // parameterName is not in its type's table is dropped, while a spacer (type 1) stays without
    // one.
    const bool keep = IsParameterFreeControlType (control->m_controlType) || (typeKnown && control->m_hasParameter);
    reader.ReadPlacement();
    reader.ReadLinkedParameters();
    reader.ReadLook();

    // The record filled above is freed here with its unique_ptr; the caller sees only null.
    if (! keep)
        return nullptr;

    return control;
}
