#pragma once
// Two passive panels of a NAM model's descriptive data: NamMetadataInfo draws
// up to two columns of label and value rows; NamMetadataText is a bound
// control of two read-only text areas (label and value), or only the value
// area in its note-only form.
#include "model/ORNEffectParam.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class SkinManager;

struct NAM_METADATA_INFO_PROPERTIES
{
    juce::Rectangle<int> bounds;
    int labelWidth = 110;
    int labelGap = 12;
    int column2Offset = 440;
    int lineHeight = 24;
    juce::Colour labelColour { 0xFF888888 };
    juce::Colour textColour { 0xFFFFFFFF };
    juce::Font font;
};

class NamMetadataInfo : public juce::Component
{
public:
    NamMetadataInfo() = default;
    ~NamMetadataInfo() override = default;

    static void ReadProperties (const SkinManager* skin, const juce::XmlElement* element,
                                NAM_METADATA_INFO_PROPERTIES& properties);
    static std::unique_ptr<NamMetadataInfo> Create (const NAM_METADATA_INFO_PROPERTIES& properties);

    /** Empties the columns that have rows; repaints when one was emptied. */
    void Clear();
    void paint (juce::Graphics& g) override;

    /** The label and value rectangles of a row (for the painting and its checks). */
    juce::Rectangle<int> LabelArea (int column, int row) const;
    juce::Rectangle<int> ValueArea (int column, int row) const;

    NAM_METADATA_INFO_PROPERTIES m_style;
    juce::StringArray m_column1Labels, m_column2Labels, m_column1Values, m_column2Values;
    int m_repaintCount = 0; // how often Clear asked for a repaint

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NamMetadataInfo)
};

struct NAM_METADATA_TEXT_PROPERTIES
{
    juce::Rectangle<int> bounds;
    juce::Colour backgroundColour { 0x00000000 };
    juce::Colour labelTextColour { 0x00000000 };
    juce::Colour valueTextColour { 0x00000000 };
    juce::Font font;
    bool noteOnly = false;
    juce::Justification textJustify { 9 };
};

class NamMetadataText : public juce::Component, public ORNEffectParam_Impl
{
public:
    NamMetadataText() = default;
    ~NamMetadataText() override;

    static void ReadProperties (const SkinManager* skin, const juce::XmlElement* element,
                                NAM_METADATA_TEXT_PROPERTIES& properties);
    static std::unique_ptr<NamMetadataText> Create (const NAM_METADATA_TEXT_PROPERTIES& properties);

    /** Fills both areas from a model's metadata (note-only: its notes only). */
    void ShowMetadata (const juce::StringArray& labels, const juce::StringArray& values);

    void ParamNameChanged() override {}

    std::unique_ptr<juce::TextEditor> m_labelArea;
    std::unique_ptr<juce::TextEditor> m_valueArea;
    bool m_noteOnly = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NamMetadataText)
};
