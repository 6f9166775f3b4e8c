/*
 * Shows label and value pairs in two kinds of panel. NamMetadataInfo paints rows itself in two
 * columns, using string lists and the geometry of its style record, while NamMetadataText hands
 * joined text to two read-only editors. In both, ReadProperties resets a record to defaults and
 * overlays the skin element's attributes, and Create builds the panel from that record. Labels and
 * values are matched by index, so the two lists must be filled in step.
 */
#include "controls/nam/NamMetadataPanels.h"

#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"

namespace A = SkinAttributes;

void NamMetadataInfo::ReadProperties (const SkinManager* skin, const juce::XmlElement* element,
                                      NAM_METADATA_INFO_PROPERTIES& p)
{
    // Reset before the null test, so a caller gets plain defaults, not leftovers from an earlier
    // read, when skin or element is null.
    p = NAM_METADATA_INFO_PROPERTIES();
    if (skin == nullptr || element == nullptr)
        return;
    const auto& e = *element;
    if (A::Has (e, "bounds"))
        p.bounds = ParseRectangle (e.getStringAttribute ("bounds"));
    if (A::Has (e, "font"))
        if (auto face = skin->GetFont (e.getStringAttribute ("font")))
            p.font = juce::Font (face).withHeight (p.font.getHeight());
    if (A::Has (e, "fontSize"))
        p.font.setHeight ((float) e.getStringAttribute ("fontSize").getDoubleValue());
    // An absent attribute keeps the default; an empty one reads as 0.
    auto integer = [&] (const char* name, int& out)
    {
        if (e.hasAttribute (name))
            out = e.getStringAttribute (name).getIntValue();
    };
    integer ("labelWidth", p.labelWidth);
    integer ("labelGap", p.labelGap);
    integer ("column2Offset", p.column2Offset);
    integer ("lineHeight", p.lineHeight);
    if (A::Has (e, "clrLabel"))
        p.labelColour = ColourFromSkinName (e.getStringAttribute ("clrLabel"));
    if (A::Has (e, "clrText"))
        p.textColour = ColourFromSkinName (e.getStringAttribute ("clrText"));
}

std::unique_ptr<NamMetadataInfo> NamMetadataInfo::Create (const NAM_METADATA_INFO_PROPERTIES& p)
{
    auto panel = std::make_unique<NamMetadataInfo>();
    panel->m_style = p;
    // Mouse clicks pass through the panel to whatever lies behind it.
    panel->setInterceptsMouseClicks (false, false);
    panel->setBounds (p.bounds);
    return panel;
}

void NamMetadataInfo::Clear()
{
    bool emptied = false;
    // Testing the labels is enough to know whether a column shows something, since paint draws no
    // more rows than there are labels.
    if (! m_column1Labels.isEmpty())
    {
        m_column1Labels.clear();
        m_column1Values.clear();
        emptied = true;
    }
    if (! m_column2Labels.isEmpty())
    {
        m_column2Labels.clear();
        m_column2Values.clear();
        emptied = true;
    }
    // A panel that was already empty is neither counted nor repainted.
    if (emptied)
    {
        ++m_repaintCount;
        repaint();
    }
}

juce::Rectangle<int> NamMetadataInfo::LabelArea (int column, int row) const
{
    const int x = column == 0 ? 0 : m_style.column2Offset;
    return { x, row * m_style.lineHeight, m_style.labelWidth, m_style.lineHeight };
}

juce::Rectangle<int> NamMetadataInfo::ValueArea (int column, int row) const
{
    const auto& s = m_style;
    const int x = column == 0 ? 0 : s.column2Offset;
    // The first column's values end where the second column begins; the second column's run to the
    // panel's right edge. With labelWidth 80, labelGap 5, column2Offset 200 and a panel 420 wide,
    // the widths are 115 and 135. A panel too narrow for this gets width 0, not a negative one.
    const int width = column == 0 ? s.column2Offset - s.labelWidth - s.labelGap
                                  : getWidth() - s.column2Offset - s.labelWidth - s.labelGap;
    return { x + s.labelWidth + s.labelGap, row * s.lineHeight, juce::jmax (0, width), s.lineHeight };
}

void NamMetadataInfo::paint (juce::Graphics& g)
{
    g.setFont (m_style.font);
    const juce::StringArray* labels[] = { &m_column1Labels, &m_column2Labels };
    const juce::StringArray* values[] = { &m_column1Values, &m_column2Values };
    for (int column = 0; column < 2; ++column)
    {
        // Lists of unequal length are drawn up to the shorter one, so no label appears without its
        // value entry.
        const int n = juce::jmin (labels[column]->size(), values[column]->size());
        for (int row = 0; row < n; ++row)
        {
            const auto& label = (*labels[column])[row];
            g.setColour (m_style.labelColour);
            g.drawText (label, LabelArea (column, row), juce::Justification::centredRight, false);
            // The match is exact, colon included, and recolours the value beside that label, not
            // the label itself.
            g.setColour (label == "Note:" ? juce::Colour (0xFF00CCFF) : m_style.textColour);
            // A value too long for its area ends in an ellipsis, whereas labels are drawn without
            // one.
            g.drawText ((*values[column])[row], ValueArea (column, row), juce::Justification::centredLeft, true);
        }
    }
}

//==============================================================================
NamMetadataText::~NamMetadataText()
{
    m_labelArea.reset();
    m_valueArea.reset();
}

void NamMetadataText::ReadProperties (const SkinManager* skin, const juce::XmlElement* element,
                                      NAM_METADATA_TEXT_PROPERTIES& p)
{
    p = NAM_METADATA_TEXT_PROPERTIES();
    if (element == nullptr)
        return;
    const auto& e = *element;
    p.bounds = ParseRectangle (e.getStringAttribute ("bounds"));
    // Unlike in the other panel, a null skin skips just the font; the remaining attributes are
    // still read.
    if (skin != nullptr && A::Has (e, "font"))
        if (auto face = skin->GetFont (e.getStringAttribute ("font")))
            p.font = juce::Font (face).withHeight (p.font.getHeight());
    if (A::Has (e, "fontSize"))
        p.font.setHeight ((float) e.getStringAttribute ("fontSize").getDoubleValue());
    if (A::Has (e, "clrBackground"))
        p.backgroundColour = ColourFromSkinName (e.getStringAttribute ("clrBackground"));
    if (A::Has (e, "clrTextLabel"))
        p.labelTextColour = ColourFromSkinName (e.getStringAttribute ("clrTextLabel"));
    if (A::Has (e, "clrTextValue"))
        p.valueTextColour = ColourFromSkinName (e.getStringAttribute ("clrTextValue"));
    p.noteOnly = A::Bool (e, "noteOnly", false);
    if (A::Has (e, "textJustify"))
        p.textJustify = JustificationFromSkinName (e.getStringAttribute ("textJustify"));
}

std::unique_ptr<NamMetadataText> NamMetadataText::Create (const NAM_METADATA_TEXT_PROPERTIES& p)
{
    auto c = std::make_unique<NamMetadataText>();
    // Builds one editor and adds it to the panel, which the returned pointer then owns. Sharing
    // font and line spacing keeps label and value lines level as long as no line wraps.
    auto makeArea = [&] (juce::Justification justification, juce::Colour text)
    {
        auto area = std::make_unique<juce::TextEditor>();
        area->setMultiLine (true, true);
        area->setReadOnly (true);
        area->setCaretVisible (false);
        area->setLineSpacing (1.75f);
        area->setMouseCursor (juce::MouseCursor::NormalCursor);
        area->setColour (juce::TextEditor::outlineColourId, juce::Colour (0x00000000));
        area->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0x00000000));
        area->setColour (juce::TextEditor::highlightColourId, juce::Colour (0xFF000000));
        area->setColour (juce::TextEditor::highlightedTextColourId, juce::Colour (0xFFFFFFFF));
        area->setJustification (justification);
        // Font and text colour apply to text inserted later, so they are set here, before
        // ShowMetadata supplies the text.
        area->setFont (p.font);
        area->setColour (juce::TextEditor::backgroundColourId, p.backgroundColour);
        area->setColour (juce::TextEditor::textColourId, text);
        c->addAndMakeVisible (*area);
        return area;
    };
    c->m_labelArea = makeArea (juce::Justification::topRight, p.labelTextColour);
    c->m_valueArea = makeArea (juce::Justification::topLeft, p.valueTextColour);
    c->setBounds (p.bounds);
    c->m_noteOnly = p.noteOnly;
    const int w = p.bounds.getWidth(), h = p.bounds.getHeight();
    // A panel 400 wide gives the labels 60 pixels and the values 340, starting at x 60.
    const int w15 = juce::roundToInt ((double) w * 0.15), w85 = juce::roundToInt ((double) w * 0.85);
    c->m_labelArea->setBounds (0, 0, w15, h);
    c->m_valueArea->setBounds (w15, 0, w85, h);
    if (p.noteOnly)
    {
        // The label editor is hidden but kept, so ShowMetadata can fill both editors in either
        // mode. The value editor takes the whole panel, and the skin's justification replaces the
        // top left one.
        c->m_labelArea->setVisible (false);
        c->m_valueArea->setBounds (0, 0, w, h);
        c->m_valueArea->setJustification (p.textJustify);
    }
    return c;
}

void NamMetadataText::ShowMetadata (const juce::StringArray& labels, const juce::StringArray& values)
{
    // Needs a panel from Create, which makes both editors. Line n of one editor belongs to line n
    // of the other, so an entry containing a line break would shift the lines after it. An empty
    // list empties its editor, and the false argument suppresses the text change notification.
    m_labelArea->setText (labels.joinIntoString ("\n"), false);
    m_valueArea->setText (values.joinIntoString ("\n"), false);
}
