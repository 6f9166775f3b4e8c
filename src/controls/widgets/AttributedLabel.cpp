/*
 * Turns text with bracketed tags such as [font_size=20] into runs of differing font, size and
 * colour, and draws them as a label. ReadProperties takes the base style from a skin element, and
 * Create hands it to ParseAttributedMarkup as the starting state. Create then builds one
 * attributed string from the runs, which paint only draws. A tag applies to the text after it
 * until another changes the same setting, and brackets that hold no valid tag stay visible as
 * text.
 */
#include "controls/widgets/AttributedLabel.h"

#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"

#include <cmath>

namespace
{
bool IsKnownKey (const juce::String& key)
{
    return key == "font" || key == "font_size" || key == "font_color" || key == "line_spacing";
}

/** The text split at commas outside quoted passages, each part trimmed, empty parts dropped. */
juce::StringArray SplitTagParts (const juce::String& inside)
{
    juce::StringArray parts;
    juce::String current;
    juce::juce_wchar quote = 0;
    for (auto p = inside.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (quote != 0)
        {
            // Only the mark that opened the passage closes it. The marks stay in the part for
            // Unquote to remove, so font="A, B", font_size=20 gives two parts.
            if (c == quote)
                quote = 0;
            current << juce::String::charToString (c);
            continue;
        }
        if (c == '"' || c == '\'')
            quote = c;
        if (c == ',')
        {
            parts.add (current.trim());
            current.clear();
            continue;
        }
        current << juce::String::charToString (c);
    }
    parts.add (current.trim());
    parts.removeEmptyStrings (true);
    return parts;
}

/** A number text read whole ("20", "1.5", "-2"); false for anything else. */
bool ReadNumber (const juce::String& text, double& value)
{
    const auto t = text.trim();
    // The character test turns away words such as "inf" before the reader sees them.
    if (t.isEmpty() || ! t.containsOnly ("0123456789.+-eE"))
        return false;
    // The framework's reader is locale-free; the whole text must be the number.
    auto p = t.getCharPointer();
    value = juce::CharacterFunctions::readDoubleValue (p);
    // Leftover text means it was not one number: "1-2" passes the character test but stops after
    // the 1. On false, value may already have been changed, so callers must not use it.
    return p.isEmpty() && std::isfinite (value);
}

// The closing mark need not match the opening one and may be missing. Without an opening mark the
// value is only trimmed.
juce::String Unquote (juce::String value)
{
    value = value.trim();
    if (value.startsWithChar ('"') || value.startsWithChar ('\''))
    {
        value = value.substring (1);
        if (value.endsWithChar ('"') || value.endsWithChar ('\''))
            value = value.dropLastCharacters (1);
    }
    return value;
}
} // namespace

// Size, colour and line spacing come in as the base style and are then changed by the tags. With
// size 15, "A[font_size=20]B" gives the run A at 15 and the run B at 20.
ATTRIBUTED_MARKUP ParseAttributedMarkup (const juce::String& markup, float size, juce::Colour colour, float lineSpacing)
{
    ATTRIBUTED_MARKUP out;
    juce::String fontName;
    juce::String pending;
    // Closes the current run with the style in force, so it must be called before a tag changes
    // that style. Empty text makes no run, so adjacent tags leave nothing behind.
    auto flush = [&]
    {
        if (pending.isEmpty())
            return;
        out.runs.push_back ({ pending, fontName, size, colour });
        out.largestHeight = juce::jmax (out.largestHeight, size);
        pending.clear();
    };

    // Walked by Unicode characters; the framework's strings index in linear time.
    std::vector<juce::juce_wchar> chars;
    for (auto p = markup.getCharPointer(); ! p.isEmpty(); ++p)
        chars.push_back (*p);
    const int length = (int) chars.size();
    auto substring = [&] (int from, int to)
    {
        juce::String t;
        for (int k = from; k < to; ++k)
            t << juce::String::charToString (chars[(size_t) k]);
        return t;
    };
    auto findClose = [&] (int from)
    {
        for (int k = from; k < length; ++k)
            if (chars[(size_t) k] == ']')
                return k;
        return -1;
    };
    for (int i = 0; i < length; ++i)
    {
        const auto c = chars[(size_t) i];
        // The markup writes a line break as two characters, a backslash and an n. Any other
        // backslash is kept as text.
        if (c == '\\' && i + 1 < length && chars[(size_t) i + 1] == 'n')
        {
            pending << "\n";
            ++i;
            continue;
        }
        if (c == '[')
        {
            // The first closing bracket ends the tag, even inside quotes. Without one the result
            // is -1 and the opening bracket is plain text.
            const int close = findClose (i + 1);
            if (close > i)
            {
                const auto parts = SplitTagParts (substring (i + 1, close));
                bool valid = ! parts.isEmpty();
                // Keys and values are collected first and applied only when every part is valid.
                // So "[font_size=20, x=1]" changes nothing and appears as written, and so does
                // "[]".
                juce::StringArray keys, values;
                for (auto& part : parts)
                {
                    const int eq = part.indexOfChar ('=');
                    const auto key = eq < 0 ? juce::String() : part.substring (0, eq).trim().toLowerCase();
                    if (eq < 0 || key.isEmpty() || ! IsKnownKey (key))
                    {
                        valid = false;
                        break;
                    }
                    keys.add (key);
                    values.add (Unquote (part.substring (eq + 1)));
                }
                if (valid)
                {
                    flush();
                    for (int k = 0; k < keys.size(); ++k)
                    {
                        const auto& key = keys[k];
                        const auto& value = values[k];
                        double number = 0.0;
                        if (key == "font")
                            fontName = value;
                        else if (key == "font_size")
                        {
                            // An unreadable, zero or negative size leaves the old one in force,
                            // but the tag is still removed from the text.
                            if (ReadNumber (value, number) && number > 0.0)
                                size = (float) number;
                        }
                        else if (key == "font_color")
                            colour = ColourFromSkinName (value);
                        else if (ReadNumber (value, number))
                            lineSpacing = (float) juce::jmax (0.0, number);
                    }
                    // The loop's own step then moves past the closing bracket.
                    i = close;
                    continue;
                }
            }
        }
        pending << juce::String::charToString (c);
    }
    flush();
    // There is one spacing for the whole text, so the last valid value wins, even for lines before
    // its tag.
    out.lineSpacing = lineSpacing;
    return out;
}

// A null element leaves the default properties, so earlier contents of p never survive the call.
void AttributedLabel::ReadProperties (const SkinManager* skin, const juce::XmlElement* element,
                                      ATTRIBUTED_LABEL_PROPERTIES* p)
{
    if (p == nullptr)
        return;
    *p = ATTRIBUTED_LABEL_PROPERTIES();
    if (element == nullptr)
        return;
    const auto& e = *element;
    if (skin != nullptr && SkinAttributes::Has (e, "font"))
        if (auto face = skin->GetFont (e.getStringAttribute ("font")))
            p->font = juce::Font (face);
    // Set after the face, because replacing the font also replaces its height.
    p->font.setHeight ((float) SkinAttributes::Real (e, "fontSize", 15.0));
    if (SkinAttributes::Has (e, "fontColor"))
        p->fontColor = ColourFromSkinName (e.getStringAttribute ("fontColor"));
    if (SkinAttributes::Has (e, "backgroundColor"))
        p->backgroundColor = ColourFromSkinName (e.getStringAttribute ("backgroundColor"));
    if (SkinAttributes::Has (e, "textJustify"))
        p->textJustify = JustificationFromSkinName (e.getStringAttribute ("textJustify"));
    p->wordWrap = SkinAttributes::Bool (e, "wordWrap", true);
    p->lineSpacing = juce::jmax (0.0f, (float) SkinAttributes::Real (e, "lineSpacing", 1.0));
}

// A width or height below 1 asks for that side to be measured from the text.
std::unique_ptr<AttributedLabel> AttributedLabel::Create (const SkinManager* skin, const ATTRIBUTED_LABEL_PROPERTIES& style,
                                                          const juce::String& markup, int width, int height)
{
    auto l = std::make_unique<AttributedLabel>();
    l->m_skin = skin;
    l->m_styleFont = style.font;
    l->m_fontColour = style.fontColor;
    l->m_backgroundColour = style.backgroundColor;
    l->m_justification = style.textJustify;
    l->m_wordWrap = style.wordWrap;
    l->m_lineSpacing = style.lineSpacing;
    // Clicks go through to whatever lies beneath the label.
    l->setInterceptsMouseClicks (false, false);
    l->m_markup = markup;

    auto& text = l->m_text;
    text.clear();
    text.setJustification (style.textJustify);
    text.setWordWrap (style.wordWrap ? juce::AttributedString::byWord : juce::AttributedString::none);
    text.setReadingDirection (juce::AttributedString::natural);

    const auto parsed = ParseAttributedMarkup (markup, style.font.getHeight(), style.fontColor, style.lineSpacing);
    for (const auto& run : parsed.runs)
    {
        juce::Font font = style.font;
        // A font name the skin cannot resolve falls back to the style's font.
        if (run.fontName.isNotEmpty() && skin != nullptr)
            if (auto face = skin->GetFont (run.fontName))
                font = juce::Font (face);
        text.append (run.text, font.withHeight (run.size), run.colour);
    }
    // The string expects extra space in pixels, not a factor. Factor 1.5 with a largest height of
    // 20 adds 10, and factor 1 adds nothing.
    text.setLineSpacing ((parsed.lineSpacing - 1.0f) * parsed.largestHeight);
    l->repaint();

    if (width < 1 || height < 1)
    {
        juce::TextLayout layout;
        // Without a given width the text is laid out almost unbounded, so only its own line breaks
        // split it. Rounding up afterwards keeps the last fraction of a pixel inside the bounds.
        layout.createLayout (text, width >= 1 ? (float) width : 100000.0f);
        if (width < 1)
            width = (int) std::ceil (layout.getWidth());
        if (height < 1)
            height = (int) std::ceil (layout.getHeight());
    }
    l->setBounds (l->getX(), l->getY(), width, height);
    return l;
}

void AttributedLabel::paint (juce::Graphics& g)
{
    if (m_backgroundColour.getAlpha() != 0)
        g.fillAll (m_backgroundColour);
    if (m_text.getText().isNotEmpty() && g.getClipBounds().intersects (getLocalBounds()))
        m_text.draw (g, getLocalBounds().toFloat());
}
