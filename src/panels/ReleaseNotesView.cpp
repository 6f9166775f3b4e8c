/*
 * Lays a text out once, one layout per line, and paints the lines that the clip region touches.
 * SetNotes fills three parallel vectors (layouts, tops and heights), which must keep the same
 * length and order because paint and LineImage use one index for all of them. At one pixel per
 * unit, paint takes finished pictures from a bounded cache that drops the line unused for longest.
 * Since the pictures are found by line number alone, a new text has to clear them.
 */
#include "panels/ReleaseNotesView.h"

#include <algorithm>
#include <cmath>

namespace
{
// Gives accessibility clients the raw notes, read from the component at the time of the call, and
// ignores attempts to set them.
class TextValue : public juce::AccessibilityTextValueInterface
{
public:
    explicit TextValue (ReleaseNotesText& t) : text (t) {}
    bool isReadOnly() const override { return true; }
    juce::String getCurrentValueAsString() const override { return text.m_notes; }
    void setValueAsString (const juce::String&) override {}

private:
    ReleaseNotesText& text;
};

/** The lines of a text: CR, LF and CR LF each end a line, and a break at the very end starts
    no further line. */
juce::StringArray SplitLines (const juce::String& text)
{
    // For example, "a", LF, "b", LF first gives three entries, the last one empty, and ends as
    // two. An empty text gives no line.
    juce::StringArray lines;
    lines.addLines (text);
    // addLines gives a closing break an empty line of its own.
    if (text.endsWithChar ('\n') || text.endsWithChar ('\r'))
        lines.remove (lines.size() - 1);
    return lines;
}
} // namespace

ReleaseNotesText::ReleaseNotesText()
{
    setWantsKeyboardFocus (true);
}

ReleaseNotesText::~ReleaseNotesText() = default;

void ReleaseNotesText::ClearLineImages()
{
    m_lineImages.clear();
    m_lineOrder.clear();
}

const juce::Image& ReleaseNotesText::LineImage (size_t line)
{
    if (auto it = m_lineImages.find (line); it != m_lineImages.end())
    {
        // splice moves the list node to the front without invalidating the iterator stored in the
        // map.
        m_lineOrder.splice (m_lineOrder.begin(), m_lineOrder, it->second.second);
        return it->second.first;
    }
    // Making room comes before the insertion, so the cache stays within its limit. The requested
    // line is not in it yet and cannot be the one dropped.
    if (m_lineImages.size() >= maxLineImages)
    {
        m_lineImages.erase (m_lineOrder.back());
        m_lineOrder.pop_back();
    }
    auto& layout = m_layouts[line];
    // An image needs at least one pixel each way, even for an empty layout. A width of 100.3 gives
    // 101 + 2 = 103.
    const int w = std::max (1, (int) std::ceil (layout.getWidth()) + 2);
    // Opaque pictures on the page's own background: drawing one is a copy.
    juce::Image image (juce::Image::RGB, w, std::max (1, m_lineHeights[line]), false);
    {
        juce::Graphics lg (image);
        lg.fillAll (m_background);
        // The width follows the same formula as in paint, so the cached and the direct drawing
        // agree.
        layout.draw (lg, { 0.0f, 0.0f, (float) std::max (getWidth(), 13) - 12, (float) m_lineHeights[line] });
    }
    // The line goes to the front of the list first, because begin() is then the iterator that the
    // map entry has to keep.
    m_lineOrder.push_front (line);
    auto& slot = m_lineImages[line];
    slot = { std::move (image), m_lineOrder.begin() };
    return slot.first;
}

void ReleaseNotesText::paint (juce::Graphics& g)
{
    const auto clip = g.getClipBounds();
    const int C = clip.getY(), K = clip.getHeight();
    // Finds the last line that starts at or above the clip's top. With tops 4, 20 and 36 and a
    // clip from 25, upper_bound points to 36 and the index becomes 1. This needs the tops in
    // ascending order.
    auto it = std::upper_bound (m_lineTops.begin(), m_lineTops.end(), C);
    size_t i = it == m_lineTops.begin() ? 0 : (size_t) (it - m_lineTops.begin()) - 1;
    const float w = (float) (std::max (getWidth(), 13) - 12);
    // Lines are kept as pictures only at one pixel per unit; a scaled window
    // draws them afresh so that the text stays sharp.
    const bool cached = g.getInternalContext().getPhysicalPixelScaleFactor() == 1.0f;
    for (; i < m_lineTops.size() && m_lineTops[i] < C + K; ++i)
    {
        // Blank lines were given no layout by SetNotes; they only take up height.
        if (m_layouts[i].getNumLines() == 0)
            continue;
        if (cached)
            g.drawImageAt (LineImage (i), 6, m_lineTops[i]);
        else
            m_layouts[i].draw (g, { 6.0f, (float) m_lineTops[i], w, (float) m_lineHeights[i] });
    }
}

std::unique_ptr<juce::AccessibilityHandler> ReleaseNotesText::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (
        *this, juce::AccessibilityRole::staticText, juce::AccessibilityActions(),
        juce::AccessibilityHandler::Interfaces { std::make_unique<TextValue> (*this) });
}

ReleaseNotesView::ReleaseNotesView()
{
    setName ("Release Notes");
    m_viewport.setScrollBarsShown (true, false);
    // The false leaves ownership with this class: m_text is a member and must not be deleted by
    // the viewport.
    m_viewport.setViewedComponent (&m_text, false);
    const int h = juce::roundToInt (m_text.m_font.getHeight());
    m_viewport.setSingleStepSizes (h, 3 * h);
    addAndMakeVisible (m_viewport);
}

ReleaseNotesView::~ReleaseNotesView()
{
    // m_text is declared after the viewport and so destroyed before it; detaching it first leaves
    // the viewport without a reference to it.
    m_viewport.setViewedComponent (nullptr, false);
}

void ReleaseNotesView::SetNotes (const juce::String& notes)
{
    const int h = juce::roundToInt (m_text.m_font.getHeight());
    const int T = getWidth() - m_viewport.getScrollBarThickness();
    // Six units of margin on each side: a width of 500 leaves 488 for the text, and the lower
    // limit of 13 leaves at least 1.
    const float L = (float) (std::max (T, 13) - 12);
    const auto colour = getLookAndFeel().findColour (juce::TextEditor::textColourId);

    m_text.m_notes = notes;
    m_text.m_background = getLookAndFeel().findColour (juce::TextEditor::backgroundColourId);
    m_text.ClearLineImages();
    m_text.m_layouts.clear();
    m_text.m_lineTops.clear();
    m_text.m_lineHeights.clear();

    // Tabs become four spaces for the layout only; m_notes keeps the text as it was given.
    const auto lines = SplitLines (notes.replace ("\t", "    "));

    int y = 4;
    m_text.m_layouts.resize ((size_t) lines.size());
    for (int i = 0; i < lines.size(); ++i)
    {
        // A blank line is as high as the font, and a wrapped line grows with its layout.
        int height = h;
        if (lines[i].trim().isNotEmpty())
        {
            juce::AttributedString text;
            text.append (lines[i], m_text.m_font, colour);
            text.setJustification (juce::Justification::left);
            text.setWordWrap (juce::AttributedString::byWord);
            text.setLineSpacing (0.0f);
            auto& layout = m_text.m_layouts[(size_t) i];
            layout.createLayout (text, L);
            height = std::max ((int) std::ceil (layout.getHeight()), h);
        }
        m_text.m_lineTops.push_back (y);
        m_text.m_lineHeights.push_back (height);
        y += height;
    }
    // Four units above and four below: two lines of 14 give 4 + 28 + 4 = 36.
    const int total = lines.isEmpty() ? 8 : y + 4;
    m_text.setBounds (m_text.getX(), m_text.getY(), T, total);
    // The new text may have the same size as the old one, in which case setBounds alone would
    // cause no redraw.
    m_text.repaint();
    m_viewport.setViewPosition (0, 0);
}

void ReleaseNotesView::paint (juce::Graphics& g)
{
    g.fillAll (getLookAndFeel().findColour (juce::TextEditor::backgroundColourId));
}

void ReleaseNotesView::resized()
{
    m_viewport.setBounds (getLocalBounds());
}
