/*
 * Builds a text editor in two steps: ReadTextEditorProperties resets a plain record and copies the
 * element's attributes into it, then CreateSkinTextEditor applies that record to a new editor.
 * Colours stay skin strings in the record, so an empty one can still mean "not given" when the
 * editor is set up, and they are converted only when applied.
 */
#include "widgets/SkinTextEditor.h"

#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"

void ReadTextEditorProperties (const SkinManager& skin, const juce::XmlElement& e, TEXT_EDITOR_PROPERTIES& p)
{
    using namespace SkinAttributes;
    // Clears what an earlier read left, so a reused record cannot carry one element's values over
    // to another.
    p = TEXT_EDITOR_PROPERTIES();

    if (Has (e, "bounds"))
        p.bounds = ParseRectangle (e.getStringAttribute ("bounds"));

    p.backgroundColour = e.getStringAttribute ("colorBackground");
    p.textColour = e.getStringAttribute ("colorText");
    p.highlightColour = e.getStringAttribute ("colorHighlight");
    p.highlightedTextColour = e.getStringAttribute ("colorHighlightText");
    p.outlineColour = e.getStringAttribute ("colorBoxOutline");
    p.focusedOutlineColour = e.getStringAttribute ("colorFocusOutline");
    p.shadowColour = e.getStringAttribute ("colorBoxShadow");
    // No typeface named keeps the default font; a name the skin does not hold
    // takes the skin manager's fallback typeface.
    if (Has (e, "font"))
        p.font = Font (skin, e.getStringAttribute ("font"), p.font);
    p.fontSize = (float) e.getStringAttribute ("fontSize").getDoubleValue();
    // Must follow the font choice above, since a named typeface replaces the font together with
    // its height.
    p.font.setHeight (p.fontSize);

    if (Has (e, "textJustify"))
        p.justification = JustificationFromSkinName (e.getStringAttribute ("textJustify")).getFlags();

    p.toolTip = e.getStringAttribute ("toolTip");
    p.emptyText = e.getStringAttribute ("emptyText");
    p.emptyTextColour = e.getStringAttribute ("emptyTextColor");
    p.multiline = Bool (e, "multiline", false);
    p.caretVisible = Bool (e, "caretVisible", false);
    p.readOnly = Bool (e, "readOnly", false);
    p.selectAllWhenFocused = Bool (e, "selectAllWhenFocused", false);
}

std::unique_ptr<juce::TextEditor> CreateSkinTextEditor (const SkinManager* skin, const juce::XmlElement* element,
                                                        const juce::String& name)
{
    if (skin == nullptr || element == nullptr)
        return nullptr;

    TEXT_EDITOR_PROPERTIES p;
    ReadTextEditorProperties (*skin, *element, p);

    auto editor = std::make_unique<juce::TextEditor> (juce::String());
    // The second argument is word wrap: a single-line editor must not wrap, so both follow the
    // same flag.
    editor->setMultiLine (p.multiline, p.multiline);
    // JUCE shows the caret by default, so the call is needed even for false: an element that does
    // not ask for a caret gets none.
    editor->setCaretVisible (p.caretVisible);
    editor->setReadOnly (p.readOnly);
    editor->setSelectAllWhenFocused (p.selectAllWhenFocused);
    // Escape and Return reach the parents, so a dialog's default and cancel
    // handling works while the editor has the focus.
    editor->setTabKeyUsedAsCharacter (false);
    editor->setEscapeAndReturnKeysConsumed (false);
    editor->setTooltip (p.toolTip);
    editor->setJustification (juce::Justification (p.justification));

    // The placeholder depends on its colour: emptyText without emptyTextColor is not shown.
    if (p.emptyTextColour.isNotEmpty())
        editor->setTextToShowWhenEmpty (p.emptyText, ColourFromSkinName (p.emptyTextColour));

    // JUCE applies this font to text inserted from here on; the editor is returned empty, so the
    // caller's text will take it.
    editor->setFont (p.font);
    editor->setBounds (p.bounds);

    if (p.multiline)
        editor->setReturnKeyStartsNewLine (true);
    else
        editor->setIndents (4, (int) ((float) p.bounds.getHeight() / 2.0f - p.font.getHeight() / 2.0f));

    // The text colour is listed twice so the caret follows it. The entries point into p, which has
    // to outlive the loop below.
    const std::pair<const juce::String*, int> colours[] = {
        { &p.backgroundColour, juce::TextEditor::backgroundColourId },
        { &p.textColour, juce::TextEditor::textColourId },
        { &p.textColour, juce::CaretComponent::caretColourId },
        { &p.highlightColour, juce::TextEditor::highlightColourId },
        { &p.highlightedTextColour, juce::TextEditor::highlightedTextColourId },
        { &p.outlineColour, juce::TextEditor::outlineColourId },
        { &p.focusedOutlineColour, juce::TextEditor::focusedOutlineColourId },
        { &p.shadowColour, juce::TextEditor::shadowColourId },
    };

    for (const auto& [text, id] : colours)
        if (text->isNotEmpty())
            editor->setColour (id, ColourFromSkinName (*text));

    editor->setName (name);
    return editor;
}
