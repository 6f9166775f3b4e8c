#pragma once
// The effect-page layout model: a tree of small records built once at start-up
// from the layout XML files and read by the effect editor, the modifier dialog,
// the sequencer and the control factory. Every record that a layout file can
// restrict to a firmware range derives from VersionControl.
#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace juce { class Drawable; }

/** Optional firmware window of a layout record: a lower bound the firmware must
    reach ("version_gtet") and an upper bound it must stay below ("version_lt"). */
class VersionControl
{
public:
    enum : uint32_t
    {
        kHasUpperBound = 1u << 0,   // version_lt
        kHasLowerBound = 1u << 1    // version_gtet
    };

    virtual ~VersionControl() = default;

    /** Whether a firmware (major, minor) lies inside the window; the caller decides
        whether the beta bit of the major is cleared first. */
    bool IsValidFor (uint32_t major, uint32_t minor) const;

    void SetLowerBound (uint32_t major, uint32_t minor);
    void SetUpperBound (uint32_t major, uint32_t minor);

    uint32_t m_flags = 0;
    uint32_t m_lowerMajor = 0;
    uint32_t m_lowerMinor = 0;
    uint32_t m_upperMajor = 0;
    uint32_t m_upperMinor = 0;
};

/** One control of a page: what to create, where, bound to which parameter. */
class EditorControl : public VersionControl
{
public:
    ~EditorControl() override = default;

    juce::String m_label;                   // "name"; may hold a line break
    juce::String m_longLabel;               // "nameLong"
    bool m_hasEffectId = false;             // "effectName": the control addresses another block
    uint16_t m_effectId = 0;
    bool m_hasParameter = false;            // "parameterName"
    uint16_t m_parameterId = 0xFFFF;
    bool m_hasModifierParam = false;        // "modifierName"
    uint16_t m_modifierParamId = 0;
    int16_t m_builderWords[4] = { 0, 0, 0, 0 };   // page builder's own use
    bool m_dynamicParamInfo = false;        // "dynamicParamInfo"
    int32_t m_controlType = 0;              // "type", through the control-type table
    int32_t m_row = -1;
    int32_t m_column = -1;                  // "col"
    bool m_hasOffsetX = false;              // "offsetX"
    int32_t m_offsetX = 0;
    bool m_hasOffsetY = false;              // "offsetY"
    int32_t m_offsetY = 0;
    bool m_hasExactPosition = false;        // "positionExact"
    int32_t m_exactX = 0;
    int32_t m_exactY = 0;
    int32_t m_builderInts[2] = { 1, 0 };    // page builder's own use
    bool m_hasControllingParam = false;     // "controllingParamName"
    uint16_t m_controllingParamId = 0;
    juce::StringArray m_controllingTexts;   // "controllingParamStrValue"
    std::vector<int16_t> m_controllingValues; // "controllingParamValue", repeats kept
    int32_t m_builderValue = 0;             // page builder's own use
    std::vector<int16_t> m_lockParamIds;    // "lock"
};

/** The family's control record: the graph, meter, label and parameter extras. */
class Z7EditorControl : public EditorControl
{
public:
    enum KnobDirection : int32_t { kKnobForward = 0, kKnobReverse = -1, kKnobBipolar = 1 };

    ~Z7EditorControl() override = default;

    std::vector<int32_t> m_graphIndices;    // "graphIndex"
    bool m_graphOScope = false;             // "graphOScope"
    int16_t m_graphMarkerX = -1;            // "graphMarkerX"
    int16_t m_graphMarkerY = -1;            // "graphMarkerY"
    float m_minDb = 0.0f;                   // "min_dB"
    float m_maxDb = 0.0f;                   // "max_dB"
    bool m_useMarker = false;               // "useMarker"
    uint32_t m_markerColour = 0;            // "markerColor", ARGB
    int32_t m_sectionLabelColumns = 0;      // "sectionLabel_col_count"
    int32_t m_sectionLabelPixels = 0;       // "sectionLabel_pixel_count"
    juce::String m_builderTexts[2];         // page builder's and controls' own use
    int32_t m_builderNumbers[4] = { 0, 0, -1, 0 };
    int32_t m_separatorHeight = 0;          // "seperator_height"
    int32_t m_knobDirection = kKnobForward; // "knobDirection"
    int32_t m_controlInts[2] = { 0, 0 };    // controls' own use
    juce::String m_disabledText;            // "disabledText"
    juce::String m_controlText;             // controls' own use
    int32_t m_messageId = -1;               // "message", through the message table
    bool m_hasSecondaryParam = false;       // "secondaryParameterName"
    uint16_t m_secondaryParamId = 0;
    bool m_hasOffsetParam = false;          // "dynamicParamId"
    uint16_t m_offsetParamId = 0;           // parameter offset + parameter id
    int16_t m_parameterOffset = 0;          // "parameterOffset", never negative
    bool m_hasLabelColour = false;          // "ctrl_label_color"
    uint32_t m_labelColour = 0;
    juce::String m_attributedText;          // "attributedText": an attributed label's markup
    int32_t m_attributedWidth = 0;          // "attributedWidth", below 1: fitted to the text
    int32_t m_attributedHeight = 0;         // "attributedHeight", below 1: fitted to the text
};

using EditorControlList = std::vector<std::unique_ptr<EditorControl>>;

/** A column of controls whose positions the loader computes. */
class ControlTable : public VersionControl
{
public:
    ~ControlTable() override = default;

    EditorControlList m_controls;
    uint16_t m_effectId = 0;                // "effectName"
    int16_t m_selectingParamId = -1;        // "parameterName"
    std::vector<int16_t> m_selectingValues; // "value", each once
};

/** An image drawn on a page, optionally shown only for some values of a parameter. */
class EditorImage : public VersionControl
{
public:
    ~EditorImage() override = default;

    juce::String m_imageName;               // "image"
    juce::Rectangle<float> m_placement;     // "placement"
    bool m_hasControllingParam = false;     // "controllingParamName"
    int16_t m_controllingParamId = 0;
    juce::StringArray m_controllingTexts;   // "controllingParamStrValue"
    std::vector<int16_t> m_controllingValues; // "controllingParamValue", repeats kept
};

/** A drawn field (rounded rectangle) of a page. */
class EditorField : public VersionControl
{
public:
    ~EditorField() override = default;

    juce::Rectangle<float> m_placement;     // "placement"
    float m_radius = 0.0f;                  // "radius"
    float m_strokeWidth = 0.0f;             // "strokeWidth"
    uint32_t m_strokeColour = 0;            // "strokeColor", ARGB
    bool m_hasControllingParam = false;
    int16_t m_controllingParamId = 0;
    juce::StringArray m_controllingTexts;
    std::vector<int16_t> m_controllingValues;
};

/** One page (tab) of a variant. */
class EffectPage : public VersionControl
{
public:
    ~EffectPage() override = default;

    juce::String m_name;                    // "name"
    int32_t m_pageNumber = 0;               // "pageNum", else the position in the variant
    int32_t m_layoutId = 0;                 // "layout", through the layout-name registry
    juce::String m_typeText;                // "typeContains"
    uint16_t m_effectId = 0;                // "effectName"
    uint8_t m_graphIndex = 0;               // "graphIndex"
    EditorControlList m_pageControls;       // the page's own controls, row 0
    EditorControlList m_parameterControls;  // rows of "Parameters"
    EditorControlList m_mixerControls;      // rows of "Mixer"
    std::vector<std::unique_ptr<ControlTable>> m_tables;
    std::vector<std::unique_ptr<EditorImage>> m_images;
    std::vector<std::unique_ptr<EditorField>> m_fields;
    int32_t m_selectingParamId = -1;        // "parameterName"
    std::vector<int16_t> m_selectingValues; // "value", each once
    bool m_showBlockLibrary = true;         // "show_block_library"
};

/** A set of pages that applies to some firmware and some values of the block's type. */
class EffectVariant : public VersionControl
{
public:
    ~EffectVariant() override = default;

    EditorControlList m_controls;           // the variant's own EditorControl children
    juce::String m_name;                    // "name"
    std::vector<int32_t> m_values;          // "value", each once
    std::vector<std::unique_ptr<EffectPage>> m_pages;
};

/** The layout of one effect type. */
struct EFFECT_LAYOUT
{
    int32_t m_effectType = 0;               // block-name registry id
    juce::String m_name;                    // "name" of its first EditorControls element
    std::vector<int16_t> m_parameterIds;    // "parameters": watched parameters
    std::vector<std::unique_ptr<EffectVariant>> m_variants;
};

/** Page geometry read from the skin's page layouts; the effect editor derives its
    own record from it. The two graphic objects are shared with the skin manager
    and released with the record. */
class PageLayout
{
public:
    virtual ~PageLayout() = default;

    int32_t m_layoutId = 0;
    juce::Image m_background;
    std::shared_ptr<juce::Drawable> m_backgroundDrawable;
    int32_t m_backgroundX = 0;
    int32_t m_backgroundY = 0;
    int32_t m_parametersX = 0;
    int32_t m_parametersY = 0;
    int32_t m_parametersSpacingX = 0;
    int32_t m_parametersSpacingY = 0;
    int32_t m_mixerX = 0;
    int32_t m_mixerY = 0;
    int32_t m_mixerSpacingX = 0;
    int32_t m_mixerSpacingY = 0;
};
