#pragma once
// A static rich-text label of an effect page. Its text carries a small inline
// markup, [font=..., font_size=..., font_color=..., line_spacing=...], that
// switches the font, size, colour and line spacing from that point on; "\n"
// breaks the line. Any bracket that is not such a tag is shown as text.
#include "model/ORNEffectParam.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class SkinManager;

struct ATTRIBUTED_LABEL_PROPERTIES
{
    juce::Font font { 15.0f };
    juce::Colour fontColor { 0xff888888 };
    juce::Colour backgroundColor { 0x00000000 };
    juce::Justification textJustify { 9 };
    bool wordWrap = true;
    float lineSpacing = 1.0f;
};

/** The markup taken apart, without fonts: what each run shows and with which
    settings. A run's font name is empty while the style's font is in effect. */
struct ATTRIBUTED_MARKUP
{
    struct Run
    {
        juce::String text;
        juce::String fontName;
        float size = 0.0f;
        juce::Colour colour;
    };
    std::vector<Run> runs;
    float lineSpacing = 1.0f;   // the factor in effect at the end
    float largestHeight = 0.0f; // of all runs
};

/** Parses the markup from the given starting size, colour and line spacing. */
ATTRIBUTED_MARKUP ParseAttributedMarkup (const juce::String& markup, float size, juce::Colour colour, float lineSpacing);

class AttributedLabel : public juce::Component, public ORNEffectParam_Impl
{
public:
    AttributedLabel() = default;
    ~AttributedLabel() override = default;

    static void ReadProperties (const SkinManager* skin, const juce::XmlElement* element,
                                ATTRIBUTED_LABEL_PROPERTIES* properties);
    /** A new label with the text parsed; a width or height below 1 is fitted to the text. */
    static std::unique_ptr<AttributedLabel> Create (const SkinManager* skin, const ATTRIBUTED_LABEL_PROPERTIES& style,
                                                    const juce::String& markup, int width, int height);

    void paint (juce::Graphics& g) override;
    void ParamNameChanged() override {}

    const juce::AttributedString& GetAttributedText() const noexcept { return m_text; }

    const SkinManager* m_skin = nullptr;
    juce::Font m_styleFont;
    juce::Colour m_fontColour, m_backgroundColour;
    juce::Justification m_justification { 9 };
    bool m_wordWrap = true;
    float m_lineSpacing = 1.0f;
    juce::String m_markup;

private:
    juce::AttributedString m_text;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AttributedLabel)
};
