#pragma once
// The layout manager of the edited device: the effect type of an effect id, the
// parameter id of a parameter name per effect type, and the reading of one
// EditorControl element into a control record. It holds no data of its own.
#include "model/LayoutManager.h"

class TK7EffectLayoutManager : public EffectLayoutManager
{
public:
    /** The parameter id that types without a name table answer for every name. */
    static constexpr int32_t kAnyParamId = 666;

    TK7EffectLayoutManager() = default;
    ~TK7EffectLayoutManager() override = default;

    /** 6 for shunt ids above 1023, else the effect-id map's type; 0 when the map lacks the id. */
    int32_t GetEffectType (uint16_t effectId) const override;

    /** The id of the first row of the type's name table that equals the name exactly.
        -1 when the name is not in it, and for the tuner, shunt and loop types (4, 6, 27);
        666 for types without a table. */
    int32_t LookupParamId (int32_t type, const juce::String& parameterName) const override;

    /** A Z7EditorControl read from the element, or null when there is no element, its
        type is unknown, or the type needs a parameter that was not found. */
    std::unique_ptr<EditorControl> CreateEditorControl (int32_t type, const juce::XmlElement* element) const override;
};
