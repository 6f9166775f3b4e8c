// The attributed-label markup of effect pages: parsed, laid out at a fitted
// and at a fixed size, and painted.
#include "../FuzzSupport.h"

#include "controls/widgets/AttributedLabel.h"

void tk7fuzz::Run (const uint8_t* data, size_t size)
{
    // Markup reaches the label as text of a layout file the XML reader has checked.
    const auto* chars = reinterpret_cast<const char*> (data);
    if (! juce::CharPointer_UTF8::isValidString (chars, (int) size))
        return;
    const auto markup = juce::String::fromUTF8 (chars, (int) size);
    (void) ParseAttributedMarkup (markup, 15.0f, juce::Colours::white, 1.0f);

    ATTRIBUTED_LABEL_PROPERTIES style;
    style.backgroundColor = juce::Colours::black;
    static juce::Image image (juce::Image::ARGB, 200, 80, true);
    juce::Graphics g (image);
    for (const int width : { 0, 200 })
    {
        auto label = AttributedLabel::Create (nullptr, style, markup, width, width == 0 ? 0 : 80);
        if (label->getWidth() > 0 && label->getHeight() > 0)
            label->paintEntireComponent (g, false);
    }
}

std::vector<juce::MemoryBlock> tk7fuzz::Seeds()
{
    std::vector<juce::MemoryBlock> seeds;
    for (const char* text : { "Gain",
                              "[font=Bold, font_size=20]Drive[font_size=12]\\nlevel",
                              "[font_color=ff00ff00, line_spacing=1.5]Green\\n[font_color='#ff0000']Red",
                              "[not a tag] [font_size=-2] [font_size=1e2]x" })
        seeds.emplace_back (text, std::strlen (text));
    return seeds;
}
