/*
 * Builds a skinned label from a property record and paints it in layers: background, picture,
 * text, outline and group lines. Pointer, focus, visibility and enablement events end in SetOver,
 * which keeps the mouse-over flag and has UpdateStateColours write the matching pair into the
 * framework's own colour ids, where paint picks them up. Text changes, typed or set by code, are
 * passed on as the parameter name. Typed edits and presses are also reported to listeners when
 * that is switched on.
 */
#include "widgets/ORNLabelComponent.h"

#include "skin/SkinManager.h"

#include <cmath>

namespace
{
juce::Colour withAlphaFactor (juce::Colour colour, float factor)
{
    // Scales the alpha the colour already has: 200 with a factor of 0.5 becomes 100. The cap
    // matters because a larger number would wrap in the 8-bit cast.
    return colour.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt (colour.getAlpha() * factor)));
}

int textWidth (const juce::Font& font, const juce::String& text)
{
    // Rounded up so that a fraction of a pixel does not cut the text: 40.3 becomes 41.
    return text.isEmpty() ? 0 : (int) std::ceil (font.getStringWidthFloat (text));
}
} // namespace

ORNLabelComponent::ORNLabelComponent()
    : juce::Label ({}, {})
{
}

ORNLabelComponent::~ORNLabelComponent()
{
    // The shadow effect is a member and is destroyed before the component base, which holds a
    // plain pointer to it, so the pointer is cleared first.
    if (m_effectSet)
        setComponentEffect (nullptr);
}

void ORNLabelComponent::ApplyScale (bool setTransform)
{
    ApplyScaleTo (*this, setTransform);
}

void ORNLabelComponent::ReadProperties (const SkinManager* skin, const juce::XmlElement* element, WIDGET_PROPERTIES* properties)
{
    ReadWidgetProperties (skin, element, properties);
}

std::unique_ptr<ORNLabelComponent> ORNLabelComponent::Create (const WIDGET_PROPERTIES& p)
{
    auto label = std::make_unique<ORNLabelComponent>();
    if (! p.valid)
        return label;

    // 1. Size: zero sizes come from the background picture, else from the text.
    auto font = p.font;
    const float h = font.getHeight();
    auto bounds = p.bounds;
    const bool hasImage = p.backgroundImage.isValid();
    // Width and height are settled separately, so a record may fix one and leave the other open. A
    // text 40.3 pixels wide without a picture gives 41 + 4 = 45.
    if (bounds.getWidth() == 0)
        bounds.setWidth (hasImage ? p.backgroundImage.getWidth() : textWidth (font, p.text) + 4);
    if (bounds.getHeight() == 0)
        bounds.setHeight (hasImage ? p.backgroundImage.getHeight() : juce::roundToInt (h) + 4);
    label->setBounds (bounds);

    // 2. Name, text, font, justification and text colour.
    label->setName (p.text);
    // The framework's label listeners stay silent, but textWasChanged still runs for a new text,
    // so the parameter name follows.
    label->setText (p.text, juce::dontSendNotification);
    label->setFont (font.withHeight (h));
    label->setJustificationType (p.justification);
    label->setColour (juce::Label::textColourId, p.textColour);

    // 3. Squeeze, lines and border.
    if (! juce::approximatelyEqual ((float) p.minHorzScale, label->getMinimumHorizontalScale()))
        label->setMinimumHorizontalScale ((float) p.minHorzScale);
    label->m_maxLineCount = p.maxLineCount;
    // A negative size means the record sets no border, and the framework's default stays.
    if (p.borderSize >= 0)
        label->setBorderSize (juce::BorderSize<int> (p.borderSize));

    // 4. Background picture, replaced by a background drawable when one is given too.
    if (hasImage)
    {
        auto image = std::make_unique<juce::DrawableImage>();
        image->setImage (p.backgroundImage);
        image->setVisible (true);
        label->m_backgroundDrawable = std::move (image);
        auto placement = p.backgroundPlacement;
        // A zero size in the placement takes the picture's own size, one dimension at a time,
        // while the position is kept.
        if (placement.getWidth() == 0)
            placement.setWidth (p.backgroundImage.getWidth());
        if (placement.getHeight() == 0)
            placement.setHeight (p.backgroundImage.getHeight());
        label->m_backgroundRect = placement;
    }
    if (p.backgroundDrawable != nullptr)
        label->SetBackgroundDrawable (p.backgroundDrawable, p.backgroundPlacement);

    // 5. to 9.
    if (p.hasBackgroundColour)
        label->setColour (juce::Label::backgroundColourId, p.backgroundColour);

    if (p.groupLines)
    {
        label->m_groupLines = true;
        label->m_groupLinesStyle = p.groupLinesStyle;
        label->m_groupLinesColour = p.groupLinesColour;
        label->m_groupLinesWidth = p.groupLinesWidth;
    }

    // Without this flag the label keeps its default factor for the disabled look.
    if (p.useAlpha)
        label->m_disabledAlpha = p.alpha;

    // Must come after the plain text and background colours are set, since the normal pair
    // replaces both when the record has state colours.
    label->ApplyStateColours (p);

    if (p.hasBgField)
    {
        // A field without area is ignored, and paint then fills the whole label instead.
        label->m_useBgField = p.bgField.getWidth() > 0 && p.bgField.getHeight() > 0;
        label->m_bgFieldRect = p.bgField;
        label->m_bgFieldRadius = p.bgFieldRadius;
    }

    // 10. Drop shadow.
    if (p.useDropShadow)
    {
        // The component stores just a pointer to the effect, so the effect has to live inside the
        // label. The flag set below tells the destructor to detach it.
        label->m_dropShadow.setShadowProperties (juce::DropShadow (p.dropShadowColour, p.dropShadowRadius, p.dropShadowOffset));
        label->setComponentEffect (&label->m_dropShadow);
        label->m_effectSet = true;
    }
    else
    {
        label->setComponentEffect (nullptr);
    }

    // 11. Char mask, empty text, tooltip, accessibility label.
    label->m_useCharMask = p.useCharMask;
    label->m_charMaskIndex = p.charMaskIndex;
    label->m_charMaskAlpha = p.charMaskAlpha;
    label->m_emptyText = p.emptyText;
    label->m_emptyTextAlpha = p.emptyTextAlpha;
    label->setTooltip (p.tooltip);
    label->SetDisplayName (p.accessibilityLabel);
    return label;
}

void ORNLabelComponent::UpdateStateColours()
{
    if (! m_useStateColours)
        return;

    // Selection outranks the pointer: a selected label under the mouse shows the selected pair.
    // Setting m_selected changes nothing on screen until this method runs.
    const auto [text, background] = m_selected ? std::pair (m_selectedTextColour, m_selectedBgColour)
                                  : m_over     ? std::pair (m_overTextColour, m_overBgColour)
                                               : std::pair (m_normalTextColour, m_normalBgColour);
    setColour (juce::Label::textColourId, text);
    setColour (juce::Label::backgroundColourId, background);
}

void ORNLabelComponent::SetBackgroundDrawable (const juce::Drawable* drawable, juce::Rectangle<int> placement)
{
    // The label owns a copy, so the caller's drawable may go away afterwards. Null removes the
    // background.
    m_backgroundDrawable = drawable != nullptr ? drawable->createCopy() : nullptr;
    if (m_backgroundDrawable != nullptr)
        m_backgroundDrawable->setVisible (true);
    const auto drawn = m_backgroundDrawable != nullptr ? m_backgroundDrawable->getDrawableBounds() : juce::Rectangle<float>();
    if (placement.getWidth() == 0)
        placement.setWidth (juce::roundToInt (drawn.getWidth()));
    if (placement.getHeight() == 0)
        placement.setHeight (juce::roundToInt (drawn.getHeight()));
    m_backgroundRect = placement;
    repaint();
}

void ORNLabelComponent::FitWidthToText()
{
    setSize ((int) std::ceil (getFont().getStringWidthFloat (getText() + "   ")), getHeight());
}

//==============================================================================
void ORNLabelComponent::SetOver (bool over)
{
    // Many events arrive without a real change; returning here spares the colour updates they
    // would cause.
    if (over == m_over)
        return;
    m_over = over;
    UpdateStateColours();
}

// The three events differ in how far the pointer is asked. An enter or press counts as over
// without a check, a release checks the label itself, so a press dragged off the label ends as not
// over, and a state change also accepts child components, such as the open editor, or a button
// still held on the label. A disabled, hidden or modally blocked label is not over in any case.
void ORNLabelComponent::RecomputeOver (OverEvent event)
{
    // The state follows the pointer only while the label could take it.
    bool over = isEnabled() && isVisible() && ! isCurrentlyBlockedByAnotherModalComponent();
    if (over && event == OverEvent::release)
        over = isMouseOver (false);
    else if (over && event == OverEvent::stateChange)
        over = isMouseOver (true) || isMouseButtonDown (false);
    SetOver (over);
}

void ORNLabelComponent::mouseEnter (const juce::MouseEvent& e)
{
    juce::Label::mouseEnter (e);
    RecomputeOver (OverEvent::enterOrPress);
}

void ORNLabelComponent::mouseExit (const juce::MouseEvent& e)
{
    juce::Label::mouseExit (e);
    SetOver (false);
}

void ORNLabelComponent::mouseDown (const juce::MouseEvent& e)
{
    juce::Label::mouseDown (e);
    RecomputeOver (OverEvent::enterOrPress);
    // A disabled label does not report the press, though the mouse-over state has been brought up
    // to date.
    if (isEnabled() && m_notifyListeners)
        NotifyListeners (kNotifyFocus, m_notifySynchronously, 0);
}

void ORNLabelComponent::mouseUp (const juce::MouseEvent& e)
{
    // The framework opens the editor on a plain single click when the label edits that way.
    juce::Label::mouseUp (e);
    RecomputeOver (OverEvent::release);
}

void ORNLabelComponent::visibilityChanged()
{
    juce::Label::visibilityChanged();
    RecomputeOver (OverEvent::stateChange);
}

void ORNLabelComponent::enablementChanged()
{
    juce::Label::enablementChanged();
    RecomputeOver (OverEvent::stateChange);
    // Enablement changes the text's alpha in paint, even when the mouse-over state stays the same
    // or state colours are off.
    repaint();
}

void ORNLabelComponent::focusGained (FocusChangeType cause)
{
    juce::Label::focusGained (cause); // opens the editor on Tab when the label edits on a single click
    RecomputeOver (OverEvent::stateChange);
}

void ORNLabelComponent::focusLost (FocusChangeType cause)
{
    juce::Label::focusLost (cause);
    RecomputeOver (OverEvent::stateChange);
}

juce::TextEditor* ORNLabelComponent::createEditorComponent()
{
    auto* editor = juce::Label::createEditorComponent();
    // The limits are handed over when an editor is created, so later changes to these fields reach
    // the next editor, not one already open. A length of 0, which negative values become, means no
    // limit to the framework.
    if (m_restrictInput && editor != nullptr)
        editor->setInputRestrictions (juce::jmax (0, m_maxLength), m_allowedChars);
    return editor;
}

void ORNLabelComponent::textWasEdited()
{
    // The name is set before the listeners are told. ParamNameChanged is empty in this class, so
    // the new name does not write back into the text and start a loop.
    SetParamName (getText());
    if (m_notifyListeners)
        NotifyListeners (kNotifyValueTyped, m_notifySynchronously, 0);
}

void ORNLabelComponent::textWasChanged()
{
    SetParamName (getText());
}

//==============================================================================
void ORNLabelComponent::paint (juce::Graphics& g)
{
    const auto background = findColour (juce::Label::backgroundColourId);
    // The rounded field replaces the full fill, so the label's area outside it gets no background
    // colour.
    if (m_useBgField)
    {
        g.setColour (background);
        g.fillRoundedRectangle (m_bgFieldRect.toFloat(), m_bgFieldRadius);
    }
    else
    {
        g.fillAll (background);
    }

    if (m_backgroundDrawable != nullptr && m_backgroundDrawable->isVisible())
        m_backgroundDrawable->drawWithin (g, m_backgroundRect.toFloat(), juce::RectanglePlacement::stretchToFit, getAlpha());

    const auto font = getFont();
    const auto outline = findColour (juce::Label::outlineColourId);

    // While the editor is open it shows the text itself, so just the outline is prepared here.
    if (! isBeingEdited())
    {
        float factor = (! isEnabled() && m_useDisabledAlpha) ? m_disabledAlpha : 1.0f;
        const auto area = getBorderSize().subtractedFrom (getLocalBounds());
        // A negative maximum means as many lines as fit: an area 50 high with a font height of 15
        // gives 3. At least one line is kept for areas lower than the font.
        const int lines = m_maxLineCount >= 0 ? m_maxLineCount
                                              : juce::jmax (1, (int) ((float) area.getHeight() / font.getHeight()));

        auto text = getText();
        if (text.isEmpty() && m_emptyText.isNotEmpty())
        {
            text = m_emptyText;
            factor = m_emptyTextAlpha;
        }

        const auto textColour = findColour (juce::Label::textColourId);
        g.setColour (withAlphaFactor (textColour, factor));
        g.setFont (font);

        // The mask works on a single line; with more lines allowed the text is drawn undimmed by
        // it.
        if (! m_useCharMask || lines > 1)
        {
            g.drawFittedText (text, area, getJustificationType(), lines, getMinimumHorizontalScale());
        }
        else
        {
            // Index 3 splits "Chorus" into "Cho" and "rus". Below 1 the whole text is tail, and an
            // index past the end leaves the tail empty.
            const auto head = m_charMaskIndex < 1 ? juce::String() : text.substring (0, m_charMaskIndex);
            const auto tail = m_charMaskIndex < 1 ? text : text.substring (m_charMaskIndex);
            g.drawText (head, area, getJustificationType(), false);
            g.setColour (textColour.withAlpha (textColour.getFloatAlpha() * m_charMaskAlpha));
            // The tail is moved right by the measured width of the head, so that it continues
            // where the head stops.
            g.drawText (tail, area.translated (juce::roundToInt (font.getStringWidthFloat (head)), 0), getJustificationType(), false);
        }

        // The outline fades with the text, including the factor taken over from the empty text.
        g.setColour (withAlphaFactor (outline, factor));
    }
    else if (isEnabled())
    {
        g.setColour (outline);
    }

    g.drawRect (getLocalBounds(), 1);

    if (m_groupLines)
    {
        g.setColour (m_groupLinesColour);
        const float w = (float) getWidth(), h = (float) getHeight(), m = h / 2.0f;
        // The two blanks keep the lines off the text. Without text the width is 0, so the lines of
        // a centred label meet in the middle.
        const float t = (float) textWidth (font, getText().isEmpty() ? juce::String() : getText() + "  ");
        const auto justification = getJustificationType();

        auto tick = [&] (float x)
        {
            if (m_groupLinesStyle == 2)
                return;
            // Ticks run from the line at half height to the top edge for style 1, and to the
            // bottom edge for other styles except 2, which has none.
            g.drawLine (x, m_groupLinesStyle == 1 ? 0.0f : h, x, m, m_groupLinesWidth);
        };

        // Lines fill the space the text leaves free. Centred text with t = 60 in a width of 200
        // gives lines from 0 to 70 and from 130 to 200, with ticks at the outer ends. A
        // justification with none of the three flags gets no lines.
        if (justification.testFlags (juce::Justification::horizontallyCentred))
        {
            g.drawLine (0.0f, m, w / 2.0f - t / 2.0f, m, m_groupLinesWidth);
            g.drawLine (w / 2.0f + t / 2.0f, m, w, m, m_groupLinesWidth);
            tick (0.0f);
            tick (w);
        }
        else if (justification.testFlags (juce::Justification::right))
        {
            g.drawLine (0.0f, m, w - t, m, m_groupLinesWidth);
            tick (0.0f);
        }
        else if (justification.testFlags (juce::Justification::left))
        {
            g.drawLine (t, m, w, m, m_groupLinesWidth);
            tick (w);
        }
    }
}

void ORNLabelComponent::ApplyStateColours (const WIDGET_PROPERTIES& p)
{
    // A record without state colours leaves the label's present ones untouched and does not switch
    // them off.
    if (! p.hasStateColours)
        return;
    m_useStateColours = true;
    m_normalTextColour = p.normalTextColour;
    m_normalBgColour = p.normalBgColour;
    m_selectedTextColour = p.selectedTextColour;
    m_selectedBgColour = p.selectedBgColour;
    m_overTextColour = p.overTextColour;
    m_overBgColour = p.overBgColour;
    // Shows the right pair at once instead of at the next mouse-over change.
    UpdateStateColours();
}
