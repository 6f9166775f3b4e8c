/*
 * Shows a parameter's text on a skinned background and lets the user type a new value in place.
 * Outside text enters through SetValueText, which handles the unit and does nothing while the
 * editor is open. A click opens the editor of a child label; on closing, editorHidden runs first
 * and labelTextChanged follows if the text changed, and either can lead to Commit, which checks,
 * clamps, stores and notifies. m_discarding silences that path when code closes the editor, and
 * m_editCancelled makes Escape report kNotifyNone.
 */
#include "widgets/KorFxReadout.h"

#include "model/EffectTypes.h"
#include "skin/OrnUtilities.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"

#include <cmath>
#include <cstdio>

namespace A = SkinAttributes;

namespace
{
// The m_unitId for which SetValueText takes the unit text out instead of appending it.
constexpr int kUnitSamples = 14;

/** The label that hosts the inline editor. Escape is seen here first, before
    the label discards the text, so the readout knows the edit was cancelled. */
struct EditLabel : juce::Label
{
    explicit EditLabel (KorFxReadout& o) : owner (o) {}
    void textEditorEscapeKeyPressed (juce::TextEditor& editor) override
    {
        // The base call puts the starting text back and closes the editor at once. Without the
        // mark set first, editorHidden would see unchanged text and, with m_commitUnchanged,
        // commit it.
        owner.textEditorEscapeKeyPressed (editor);
        juce::Label::textEditorEscapeKeyPressed (editor);
    }
    KorFxReadout& owner;
};

// Multiplies the colour's own alpha, where withAlpha alone would replace it: alpha 128 with factor
// 0.5 gives 64. Clamping before the narrowing cast keeps a factor above 1 from wrapping round.
juce::Colour withAlphaFactor (juce::Colour colour, float factor)
{
    return colour.withAlpha ((juce::uint8) juce::jlimit (0, 255, juce::roundToInt (colour.getAlpha() * factor)));
}
} // namespace

juce::String READOUT_PROPERTIES::PrintableAscii()
{
    juce::String s;
    // Codes 32 to 126, 95 characters; ending at '~' keeps the counter within a signed char.
    for (char c = ' '; c <= '~'; ++c)
        s << juce::String::charToString ((juce::juce_wchar) c);
    return s;
}

// %g keeps six significant digits and drops trailing zeros: 2.50 gives "2.5", 1234567 gives
// "1.23457e+06".
juce::String KorFxReadout::FormatGeneral (float value)
{
    char buffer[64];
    std::snprintf (buffer, sizeof (buffer), "%g", (double) value);
    return buffer;
}

KorFxReadout::KorFxReadout (int x, int y, int width, int height, const juce::String& name, float fontSize, const juce::Image& image,
                            const juce::Font* font, juce::Colour textColour, juce::Justification justification,
                            juce::Rectangle<int> textRect)
    : juce::Component (name), m_textColour (textColour), m_textColourOver (textColour), m_justification (justification)
{
    if (font != nullptr)
        m_font = *font;
    // fontSize wins over the height of the font passed in.
    m_font.setHeight (fontSize);
    m_backgroundImage = image;
    // A zero size is taken from the image if there is one. This comes before the text rectangle
    // and the edit label, which both fall back on the resolved size.
    if (width == 0 && image.isValid())
        width = image.getWidth();
    if (height == 0 && image.isValid())
        height = image.getHeight();

    m_textRect = textRect;
    if (m_textRect.getWidth() == 0)
        m_textRect.setWidth (width);
    if (m_textRect.getHeight() == 0)
        m_textRect.setHeight (height);

    // The inline editor covers the whole readout (SetTextArea narrows it).
    m_editLabelBounds = { 0, 0, width, height };
    m_editLabel = std::make_unique<EditLabel> (*this);
    m_editLabel->setBounds (m_editLabelBounds);
    m_editLabel->addListener (this);
    m_editLabel->setFont (m_font);
    // Added hidden; ShowEditor makes it visible.
    addChildComponent (*m_editLabel);
    setBounds (x, y, width, height);
}

KorFxReadout::~KorFxReadout()
{
    // hideEditor below still calls editorHidden, which would run this callback. m_discarding keeps
    // the same call from committing or notifying, and the label's listener goes last so that
    // editorHidden can still detach from the text editor.
    onEditingChanged = nullptr; // the owner may be going too
    m_discarding = true;
    m_editLabel->hideEditor (true);
    m_editLabel->setVisible (false);
    m_editLabel->removeListener (this);
}

//==============================================================================
void KorFxReadout::ReadProperties (const SkinManager* skin, const juce::XmlElement* element, READOUT_PROPERTIES* properties)
{
    if (properties == nullptr)
        return;
    auto& p = *properties;
    // Resets first, so a missing skin or element leaves plain defaults and not the values of an
    // earlier read.
    p = READOUT_PROPERTIES();
    if (skin == nullptr || element == nullptr)
        return;

    const auto& e = *element;
    if (A::Has (e, "bounds"))
        p.bounds = ParseRectangle (e.getStringAttribute ("bounds"));
    p.backgroundColour = A::Colour (e, "backgroundColor");
    if (A::Has (e, "font"))
        p.font = A::Font (*skin, e.getStringAttribute ("font"), p.font);
    p.fontSize = (float) A::Real (e, "fontSize");
    if (A::Has (e, "textJustify"))
        p.justification = JustificationFromSkinName (e.getStringAttribute ("textJustify"));
    p.fontColour = A::Colour (e, "fontColor");
    p.minHorzScale = (float) A::Real (e, "minHorzScaling", 1.0);
    if (A::Has (e, "textRect"))
        p.textRect = ParseRectangle (e.getStringAttribute ("textRect"));
    p.strokeWidth = (float) A::Real (e, "strokeWidth");
    p.strokeColour = A::Colour (e, "strokeColor");
    // Falls back on strokeColour, so that has to be read before it.
    p.strokeColourOver = A::Colour (e, "strokeColorFocus", p.strokeColour);
    p.tooltip = A::Text (e, "toolTip");
    p.accessibilityLabel = A::Text (e, "accessibilityLabel");
    p.editable = A::Bool (e, "editable", true);
    p.useAlpha = A::Bool (e, "useAlpha");
    p.alpha = (float) A::Real (e, "alpha", 1.0);
    p.useCharMask = A::Bool (e, "useCharMask");
    p.charMaskIndex = A::Int (e, "charMaskIndex");
    p.charMaskAlpha = (float) A::Real (e, "charMaskAlpha", 1.0);
    if (A::Has (e, "input_restrictions_length"))
    {
        // Records that the attribute was given at all, so Create passes on an explicit length of 0
        // too.
        p.lengthRestricted = true;
        p.maxLength = A::Int (e, "input_restrictions_length");
    }
}

std::unique_ptr<KorFxReadout> KorFxReadout::Create (const READOUT_PROPERTIES& p)
{
    auto r = std::make_unique<KorFxReadout> (p.bounds.getX(), p.bounds.getY(), p.bounds.getWidth(), p.bounds.getHeight(),
                                             juce::String(), p.fontSize, juce::Image(), &p.font, p.fontColour, p.justification,
                                             p.textRect);
    r->m_backgroundColour = p.backgroundColour;
    r->m_textColour = r->m_textColourOver = p.fontColour;
    r->m_strokeWidth = p.strokeWidth;
    r->m_strokeColour = p.strokeColour;
    r->m_strokeColourOver = p.strokeColourOver;
    r->m_minHorzScale = p.minHorzScale;
    // The alpha counts only with useAlpha, and paint applies it only while the readout is
    // disabled.
    if (p.useAlpha)
    {
        r->m_useDisabledAlpha = true;
        r->m_disabledAlpha = p.alpha;
    }
    r->m_useCharMask = p.useCharMask;
    r->m_charMaskIndex = p.charMaskIndex;
    r->m_charMaskAlpha = p.charMaskAlpha;
    if (p.tooltip.isNotEmpty())
        r->setTooltip (p.tooltip);
    r->m_editable = p.editable;
    if (p.lengthRestricted)
        r->SetInputRestrictions (p.maxLength, p.allowedChars);
    r->SetDisplayName (p.accessibilityLabel);
    return r;
}

//==============================================================================
void KorFxReadout::SetValueText (const juce::String& text)
{
    // Keeps outside updates from changing the value under an open editor. Commit still gets
    // through, because the label lets go of its editor before it calls its listeners.
    if (IsEditingText())
        return;

    auto shown = text;
    // With the unit "dB", "3" becomes "3 dB" and "3 dB" stays as it is. An empty text gets no
    // unit.
    if (shown.isNotEmpty() && m_unitText.isNotEmpty())
    {
        if (m_unitId == kUnitSamples)
            shown = shown.replace (m_unitText, {}).trim();
        else if (! shown.endsWith (m_unitText))
            shown << " " << m_unitText;
    }

    if (shown == m_paramName)
        return;
    m_paramName = shown;
    UpdateAccessibilityTitle();
    repaint();
}

void KorFxReadout::ShowEditor()
{
    // A second call while the editor is open must not overwrite what has been typed.
    if (m_editLabel->isVisible())
        return;

    auto text = m_paramName.trimEnd();
    // "-3.5 dB" is offered for editing as "-3.5"; a text with none of these characters, such as
    // "Off", is offered whole.
    if (m_numericEntry)
    {
        const auto digits = text.retainCharacters ("0123456789.-");
        if (digits.isNotEmpty())
            text = digits;
    }

    // The editor takes its starting text from the label, so the text is set before showEditor, and
    // without a notification since nobody has typed yet.
    m_editLabel->setText (text, juce::dontSendNotification);
    // Must be visible before showEditor, because a hidden component cannot take the keyboard
    // focus.
    m_editLabel->setVisible (true);
    m_editLabel->showEditor();
}

void KorFxReadout::HideEditor()
{
    if (m_editLabel->getCurrentTextEditor() != nullptr)
    {
        // hideEditor calls editorHidden before it returns, so the flag is up for exactly that call
        // and the typed text is dropped without a notification.
        const juce::ScopedValueSetter<bool> discarding (m_discarding, true);
        m_editLabel->hideEditor (true);
    }
    // Repeated here because editorHidden does not run when no editor was open.
    m_editLabel->setVisible (false);
    if (m_showOnlyWhileEditing)
        setVisible (false);
    repaint();
}

bool KorFxReadout::IsEditingText()
{
    return m_editLabel->getCurrentTextEditor() != nullptr;
}

void KorFxReadout::ApplyEditorSkin (const juce::XmlElement* element)
{
    if (element == nullptr)
        return;

    // The colours are stored on the readout itself; editorShown copies them to each editor as it
    // opens.
    const std::pair<const char*, int> colours[] = {
        { "editBackgroundColor", juce::TextEditor::backgroundColourId },
        { "editTextColor", juce::TextEditor::textColourId },
        { "editHighlightColor", juce::TextEditor::highlightColourId },
        { "editHighlightedTextColor", juce::TextEditor::highlightedTextColourId },
        { "editCaretColor", juce::CaretComponent::caretColourId },
    };
    for (auto& [name, id] : colours)
        if (A::Has (*element, name))
            setColour (id, A::Colour (*element, name));

    if (A::Has (*element, "placeholderText"))
    {
        m_placeholderText = element->getStringAttribute ("placeholderText");
        m_placeholderColour = A::Colour (*element, "placeholderColor", juce::Colour (0xff999999));
    }
    repaint();
}

void KorFxReadout::SetInputRestrictions (int32_t maxLength, const juce::String& allowedChars)
{
    m_maxLength = maxLength;
    m_allowedChars = allowedChars;
    // An open editor takes the new limits at once, later ones get them in editorShown. A negative
    // length becomes 0, which means no limit.
    if (auto* editor = m_editLabel->getCurrentTextEditor())
        editor->setInputRestrictions (juce::jmax (0, maxLength), allowedChars);
}

void KorFxReadout::SetUnitText (const juce::String& unitName)
{
    // The table ends with a row whose id is -1. A name found in it selects the unit by id; another
    // name is kept as literal unit text.
    for (auto* row = kParamUnitNames; row->id != -1; ++row)
    {
        if (unitName == juce::String (row->text))
        {
            m_unitText.clear();
            SetUnits ((uint32_t) row->id);
            return;
        }
    }
    m_unitText = unitName;
}

float KorFxReadout::GetFloatValue()
{
    // Reads the leading number and ignores the rest: "12.5 dB" gives 12.5, and a text that does
    // not start with a number gives 0.
    return m_paramName.trimEnd().getFloatValue();
}

// Builds a title such as "Gain: 3 dB, Modifier Enabled"; line breaks in the value become spaces so
// that it stays on one line.
void KorFxReadout::UpdateAccessibilityTitle()
{
    juce::String title;
    if (m_displayLabel.isNotEmpty())
        title << m_displayLabel << ": ";
    title << m_paramName.trim().replaceCharacter ('\r', ' ').replaceCharacter ('\n', ' ');
    if (m_hasModifier)
        title << ", " << (m_modifierEnabled ? "Modifier Enabled" : "Modifier Disabled");
    setTitle (title);
}

//==============================================================================
void KorFxReadout::editorShown (juce::Label*, juce::TextEditor& editor)
{
    editor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    // Text and background fall back to black on white when the skin gave no colour. The highlight
    // and caret colours further down are left as the editor has them.
    editor.setColour (juce::TextEditor::textColourId, isColourSpecified (juce::TextEditor::textColourId)
                                                          ? findColour (juce::TextEditor::textColourId)
                                                          : juce::Colours::black);
    editor.setColour (juce::TextEditor::backgroundColourId, isColourSpecified (juce::TextEditor::backgroundColourId)
                                                                ? findColour (juce::TextEditor::backgroundColourId)
                                                                : juce::Colours::white);
    for (int id : { (int) juce::TextEditor::highlightColourId, (int) juce::TextEditor::highlightedTextColourId,
                    (int) juce::CaretComponent::caretColourId })
        if (isColourSpecified (id))
            editor.setColour (id, findColour (id));

    // The placeholder is painted by the readout behind a transparent editor.
    if (m_placeholderText.isNotEmpty())
        editor.setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);

    editor.setBorder ({});
    editor.setInputRestrictions (juce::jmax (0, m_maxLength), m_allowedChars);
    // Brings in the text changes that the placeholder needs; editorHidden removes the listener
    // again.
    editor.addListener (this);
    // The label has already filled the editor, so this is the text editorHidden compares with. The
    // cancel mark of an earlier edit is cleared with it.
    m_textAtEditStart = editor.getText();
    m_editCancelled = false;
    if (onEditingChanged)
        onEditingChanged();
}

void KorFxReadout::editorHidden (juce::Label*, juce::TextEditor& editor)
{
    const auto text = editor.getText();
    editor.removeListener (this);
    // The label no longer has an editor at this point, so IsEditingText already answers false
    // inside the callback, which runs before any commit.
    if (onEditingChanged)
        onEditingChanged();
    m_editLabel->setVisible (false);
    if (m_showOnlyWhileEditing)
        setVisible (false);

    // Escape reports kNotifyNone. An unchanged text is committed here if m_commitUnchanged asks
    // for it; a changed one is left to labelTextChanged, so no edit is committed twice.
    if (! m_discarding)
    {
        if (m_editCancelled)
            NotifyListeners (kNotifyNone, false, 0);
        else if (m_commitUnchanged && text == m_textAtEditStart)
            Commit (text); // the label reports changed texts only
    }

    if (m_placeholderText.isNotEmpty())
        repaint();
}

void KorFxReadout::textEditorEscapeKeyPressed (juce::TextEditor&)
{
    // Only sets the mark; editorHidden acts on it when the label closes the editor.
    m_editCancelled = true;
}

void KorFxReadout::textEditorTextChanged (juce::TextEditor&)
{
    // The placeholder has to vanish with the first character typed and return when the last is
    // deleted, and the readout paints it, not the editor.
    if (m_placeholderText.isNotEmpty())
        repaint();
}

void KorFxReadout::labelTextChanged (juce::Label* label)
{
    if (label == m_editLabel.get() && ! m_discarding)
        Commit (label->getText());
}

// Takes the typed text as the new value. Without m_validateNumber any text is accepted as it
// stands.
void KorFxReadout::Commit (juce::String text)
{
    if (m_validateNumber)
    {
        if (! IsNumericString (text, m_allowSign, m_allowPoint))
            return; // dropped silently: the shown text stays

        if (m_clampToRange)
        {
            // With a range of 0 to 10, "12" is stored as "10". A value inside the range is
            // reformatted as well, so "2.50" becomes "2.5".
            float value = text.getFloatValue();
            if (value < m_clampMin)
                value = m_clampMin;
            else if (value > m_clampMax)
                value = m_clampMax;
            text = FormatGeneral (value);
        }
    }

    // Keeps the text without the unit, "2.5" where SetValueText shows "2.5 dB", and is set before
    // the listeners are told.
    m_enteredText = text;
    SetValueText (text);
    NotifyListeners (kNotifyValueTyped, false, 0);
}

//==============================================================================
void KorFxReadout::mouseEnter (const juce::MouseEvent&)
{
    // Repaints only when the state changes; paint ignores the hover while the readout is disabled.
    if (! m_mouseOver)
    {
        m_mouseOver = true;
        repaint();
    }
}

void KorFxReadout::mouseExit (const juce::MouseEvent&)
{
    if (m_mouseOver)
    {
        m_mouseOver = false;
        repaint();
    }
}

void KorFxReadout::mouseDown (const juce::MouseEvent& e)
{
    // Two separate flags must both allow editing: the readout's own, which Create sets from the
    // skin, and the one of the ORNEffectParam base, which FollowEditable sets.
    if (e.eventComponent != this || ! isEnabled() || ! m_editable || ! ORNEffectParam::m_editable)
        return;
    ShowEditor();
    NotifyListeners (kNotifyFocus, false, 0);
}

void KorFxReadout::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    auto* editor = m_editLabel->getCurrentTextEditor();
    // The wheel steps the value only while the editor is open.
    if (m_wheelStepping && m_wheelEnabled && e.eventComponent == this && m_editable && editor != nullptr)
    {
        const auto text = editor->getText();
        // A sign is ruled out only when numbers are validated and m_allowSign is off. A text that
        // is not a number is left alone.
        if (IsNumericString (text, ! m_validateNumber || m_allowSign, m_allowPoint))
        {
            bool up = wheel.deltaY > 0.0f;
            if (m_wheelReversed)
                up = ! up;
            // With a maximum of 10, one step up from "9.5" gives 10.5, which is clamped to 10.
            float value = text.getFloatValue() + (up ? 1.0f : -1.0f);
            if (m_validateNumber && m_clampToRange)
                value = value < m_clampMin ? m_clampMin : value > m_clampMax ? m_clampMax : value;
            // Changes the editor's text only; the value is committed when the editor closes.
            editor->setText (FormatGeneral (value), true);
        }
    }
    juce::Component::mouseWheelMove (e, wheel);
}

//==============================================================================
void KorFxReadout::paint (juce::Graphics& g)
{
    const bool disabled = ! isEnabled();
    auto text = m_paramName;
    if (disabled && m_disabledText.isNotEmpty())
        text = m_disabledText;
    const float opacity = (disabled && m_useDisabledAlpha) ? m_disabledAlpha : 1.0f;
    const auto bounds = getLocalBounds().toFloat();

    if (m_backgroundColour.getAlpha() != 0)
    {
        g.setColour (m_backgroundColour);
        g.fillRoundedRectangle (bounds, 1.0f);
    }

    if (m_backgroundImage.isValid())
        g.drawImageTransformed (m_backgroundImage,
                                juce::AffineTransform::scale (bounds.getWidth() / (float) m_backgroundImage.getWidth(),
                                                              bounds.getHeight() / (float) m_backgroundImage.getHeight()));

    const bool hot = m_mouseOver && ! disabled;
    if (m_strokeWidth != 0.0f)
    {
        g.setColour (hot ? m_strokeColourOver : m_strokeColour);
        // Inset by one pixel on each side; jmax keeps a very small readout from giving a negative
        // size.
        g.drawRoundedRectangle (1.0f, 1.0f, juce::jmax (0.0f, bounds.getWidth() - 2.0f), juce::jmax (0.0f, bounds.getHeight() - 2.0f),
                                1.0f, m_strokeWidth);
    }

    g.setFont (m_font);
    // withAlpha replaces the alpha of the skin colour, so enabled text is drawn fully opaque. The
    // placeholder colour below keeps its own alpha, multiplied by the opacity.
    const auto colour = (hot ? m_textColourOver : m_textColour).withAlpha (opacity);
    const bool editing = m_editLabel->getCurrentTextEditor() != nullptr;

    // With a placeholder the editor is transparent, and the readout's own text would show through
    // behind the typed one.
    if (m_placeholderText.isNotEmpty() && editing)
        text.clear();

    // Shown while the open editor is empty or, with no editor, while there is no value. It then
    // replaces the text, m_disabledText included.
    const bool showPlaceholder = m_placeholderText.isNotEmpty()
                                 && ((editing && m_editLabel->getCurrentTextEditor()->isEmpty()) || (! editing && m_paramName.isEmpty()));
    if (showPlaceholder)
    {
        g.setColour (withAlphaFactor (m_placeholderColour, opacity));
        g.drawFittedText (m_placeholderText, m_textRect, m_justification, 1, m_minHorzScale);
    }
    else if (! m_useCharMask)
    {
        g.setColour (colour);
        g.drawFittedText (text, m_textRect, m_justification, 1, m_minHorzScale);
    }
    else
    {
        // Splits the text at the mask index: "007" with index 2 gives "00" in the normal colour
        // and "7" at m_charMaskAlpha. An index below 1 puts the whole text in the tail.
        const auto head = m_charMaskIndex < 1 ? juce::String() : text.substring (0, m_charMaskIndex);
        const auto tail = m_charMaskIndex < 1 ? text : text.substring (m_charMaskIndex);
        g.setColour (colour);
        g.drawText (head, m_textRect, m_justification, false);
        g.setColour (colour.withAlpha (m_charMaskAlpha));
        // Moved right by the width of the head, which joins the two parts when the text is
        // left-justified.
        g.drawText (tail, m_textRect.translated (juce::roundToInt (m_font.getStringWidthFloat (head)), 0), m_justification, false);
    }

    if (m_overlayImage.isValid())
        g.drawImage (m_overlayImage, m_overlayRect.toFloat());
}

std::unique_ptr<juce::AccessibilityHandler> KorFxReadout::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::editableText);
}

void KorFxReadout::ApplyScale (bool setTransform)
{
    ApplyScaleTo (*this, setTransform);
    if (setTransform)
        PlaceEditLabel();
}

void KorFxReadout::SetTextArea (juce::Rectangle<int> area)
{
    m_textRect = area;
    // Only the horizontal extent follows the area; the editor keeps the full height. An area at x
    // 20, 60 wide, in a readout 24 high gives { 20, 0, 60, 24 }.
    m_editLabelBounds = { area.getX(), 0, area.getWidth(), getHeight() };
    PlaceEditLabel();
    repaint();
}

void KorFxReadout::PlaceEditLabel()
{
    // Scales from the unscaled m_editLabelBounds each time, so rounding never adds up. Ties go to
    // the even number in the default rounding mode: at factor 1.5, 5 gives 7.5 and then 8, while 3
    // gives 4.5 and then 4.
    auto scaled = [this] (int v) { return (int) std::nearbyint ((double) v * m_scaleFactor); };
    m_editLabel->setBounds (scaled (m_editLabelBounds.getX()), scaled (m_editLabelBounds.getY()),
                            scaled (m_editLabelBounds.getWidth()), scaled (m_editLabelBounds.getHeight()));
}

void KorFxReadout::FollowUnits (const juce::String& unitName)
{
    SetUnitText (unitName);
    // Any named unit makes ShowEditor offer just the number for editing.
    m_numericEntry = unitName.isNotEmpty();
}

void KorFxReadout::FollowRange (bool clamp, float minimum, float maximum)
{
    // Typed text must be a number from now on even when clamp is false; the limits are then stored
    // but not applied.
    m_validateNumber = m_allowPoint = m_allowSign = true;
    m_clampToRange = clamp;
    m_clampMin = minimum;
    m_clampMax = maximum;
}

void KorFxReadout::FollowEditable (bool editable)
{
    // Both the readout and its base have an m_editable; the cast picks the base's one, where the
    // plain name would mean the readout's own.
    auto& binding = static_cast<ORNEffectParam&> (*this);
    if (binding.m_editable != editable)
    {
        binding.m_editable = editable;
        binding.EditableChanged();
    }
}
